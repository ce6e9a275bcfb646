// Connection points and their enumerators: advising, removing, growing, snapshots and references.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "com/com.h"
#include "com/cpoint.h"
#include "tests/engine/com/com_fakes.h"

namespace {

using comtest::CountedObject;

// Advises counting sinks on a connection point and checks, by their reference counts, who holds
// them at each step. The point keeps one reference for each sink, an enumerator keeps another in
// its snapshot, and every entry returned by Next carries one more for the caller. The fixture
// replaces the global id hook so that cookies are predictable. Sinks are mostly locals of a test,
// so the point must drop them, by Unadvise or its own destruction, before the test body ends. This
// identifier is the event interface the sinks answer.
const GUID event_iid = {0x3E0A7C10, 0x51F2, 0x4A8B, {0x9D, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD}};

int test_ids = 0;
// Counts before returning, so after a reset to 0 the first cookie is 1.
int Next_Test_ID() {
    return ++test_ids;
}

// Cookies 1, 2, 3 ... for each test; the point is made with one reference held by the test.
class ConnectionPoints : public testing::Test {
protected:
    // The old hook is saved before it is replaced. A new point has no references of its own, so
    // the AddRef here makes the fixture its owner.
    void SetUp() override {
        saved_hook = Scenario_Unique_ID_Hook;
        Scenario_Unique_ID_Hook = Next_Test_ID;
        test_ids = 0;
        point = new ConnectionPointClass(event_iid, &container);
        point->AddRef();
    }
    // Skips the point if the test has already released it. The container is a member of the
    // fixture and still exists here, so the point can give its reference back.
    void TearDown() override {
        if (point) point->Release();
        Scenario_Unique_ID_Hook = saved_hook;
    }

    // Advises a sink that is expected to be accepted and returns its cookie, or 0 if the call
    // failed.
    DWORD advise(IUnknown* sink) {
        DWORD cookie = 0;
        EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
        return cookie;
    }

    // For tests whose sinks live on their own stack: the point goes before they do.
    void release_point() {
        point->Release();
        point = nullptr;
    }

    // Reads the connections one at a time through a fresh enumerator. The loop ends because Next
    // reports the end with a failing code; a success code such as S_FALSE would keep it running.
    // Each returned sink is released at once, so the counts end as they began.
    std::vector<DWORD> enumerated_cookies() {
        IEnumConnections* e = nullptr;
        EXPECT_EQ(point->EnumConnections(&e), S_OK);
        std::vector<DWORD> cookies;
        CONNECTDATA data;
        while (SUCCEEDED(e->Next(1, &data, nullptr))) {
            cookies.push_back(data.dwCookie);
            data.pUnk->Release();
        }
        e->Release();
        return cookies;
    }

    int (*saved_hook)() = nullptr;
    // Counts references but does not delete itself at 0, so its count can still be read after the
    // point has gone.
    CountedObject container{IID_IConnectionPointContainer};
    ConnectionPointClass* point = nullptr;
};

TEST_F(ConnectionPoints, InterfaceContainerAndLifetime) {
    EXPECT_EQ(container.refs, 1) << "the point holds its container";
    IID iid{};
    EXPECT_EQ(point->GetConnectionInterface(&iid), S_OK);
    EXPECT_TRUE(iid == event_iid);
    EXPECT_EQ(point->GetConnectionInterface(nullptr), E_POINTER);

    IConnectionPointContainer* answered = nullptr;
    EXPECT_EQ(point->GetConnectionPointContainer(&answered), S_OK);
    EXPECT_EQ(static_cast<void*>(answered), static_cast<void*>(&container));
    // The answer comes with a reference for the caller, on top of the one held by the point.
    EXPECT_EQ(container.refs, 2);
    container.Release();

    void* face = reinterpret_cast<void*>(1);
    EXPECT_EQ(point->QueryInterface(IID_IConnectionPoint, &face), S_OK);
    EXPECT_EQ(face, static_cast<void*>(static_cast<IConnectionPoint*>(point)));
    // Gives back the reference that QueryInterface added, leaving only the fixture's.
    EXPECT_EQ(point->Release(), 1u);
    EXPECT_EQ(point->QueryInterface(IID_IUnknown, &face), S_OK);
    EXPECT_EQ(point->Release(), 1u);
    EXPECT_EQ(point->QueryInterface(IID_IEnumConnections, &face), E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
    EXPECT_EQ(point->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

    EXPECT_EQ(point->Release(), 0u);
    // Keeps TearDown from releasing a destroyed point.
    point = nullptr;
    EXPECT_EQ(container.refs, 0) << "destruction gives the container back";
}

TEST_F(ConnectionPoints, CountsMoveTheEngineWideCounter) {
    // The counter is shared by the process, so only its change is checked and not its value.
    const int before = COMRefCount;
    point->AddRef();
    EXPECT_EQ(COMRefCount, before + 1);
    point->Release();
    EXPECT_EQ(COMRefCount, before);
}

TEST_F(ConnectionPoints, AdviseThenUnadviseGivesTheSinkBack) {
    CountedObject sink(event_iid);
    const DWORD cookie = advise(&sink);
    EXPECT_EQ(cookie, 1u);
    EXPECT_EQ(sink.refs, 1);
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    EXPECT_EQ(sink.refs, 0);
    // The cookie went with its connection, so using it twice is answered like 99, which was never
    // given out.
    EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point->Unadvise(99), CONNECT_E_NOCONNECTION);
}

TEST_F(ConnectionPoints, RefusedAdvicesRecordNothing) {
    CountedObject deaf(IID_IPersist); // answers another interface only
    // Starts at 77 to show that a refused call leaves the caller's cookie as it was.
    DWORD cookie = 77;
    EXPECT_EQ(point->Advise(nullptr, &cookie), E_POINTER);
    EXPECT_EQ(point->Advise(&deaf, nullptr), E_POINTER);
    EXPECT_EQ(point->Advise(&deaf, &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 77u);
    EXPECT_EQ(deaf.refs, 0);
    EXPECT_EQ(point->Sinks.Count(), 0);
    // The refused call used its id up; the null-pointer calls did not take one.
    CountedObject sink(event_iid);
    EXPECT_EQ(advise(&sink), 2u);
    // The sink is a local and would be gone before TearDown releases the point.
    point->Unadvise(2);
}

TEST_F(ConnectionPoints, TwelveSinksGrowTheListByTensAndEnumerateInOrder) {
    std::vector<std::unique_ptr<CountedObject>> sinks;
    std::vector<DWORD> cookies;
    std::vector<int> capacities;
    // Recorded before the first advice, so the list holds 13 lengths for 12 sinks: 0 at first, 10
    // for the first ten sinks, and 20 from the eleventh on.
    capacities.push_back(point->Sinks.Length());
    for (int i = 0; i < 12; i++) {
        sinks.push_back(std::make_unique<CountedObject>(event_iid));
        cookies.push_back(advise(sinks.back().get()));
        capacities.push_back(point->Sinks.Length());
    }
    EXPECT_EQ(capacities, (std::vector<int>{0, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 20, 20}));
    EXPECT_EQ(enumerated_cookies(), cookies);
    for (int i = 0; i < 12; i++) EXPECT_EQ(point->Sinks[i].pUnk, sinks[static_cast<std::size_t>(i)].get());
    // The point is released while the sinks still exist, so their counts can be checked
    // afterwards.
    point->Release();
    point = nullptr;
    for (auto& sink : sinks) EXPECT_EQ(sink->refs, 0) << "destruction releases every sink";
}

TEST_F(ConnectionPoints, RemovingTheMiddleKeepsTheOrder) {
    CountedObject a(event_iid), b(event_iid), c(event_iid);
    const DWORD ca = advise(&a), cb = advise(&b), cc = advise(&c);
    EXPECT_EQ(point->Unadvise(cb), S_OK);
    // Cookies 1 and 3 remain in that order: the gap is closed by moving later entries down, not by
    // putting the last one into it.
    EXPECT_EQ(enumerated_cookies(), (std::vector<DWORD>{ca, cc}));
    EXPECT_EQ(b.refs, 0);
    // Removes the two remaining local sinks before they go out of scope.
    EXPECT_EQ(point->Unadvise(ca), S_OK);
    EXPECT_EQ(point->Unadvise(cc), S_OK);
}

// Stops the list from growing in two ways and fills whatever room is left; the next advice must
// then be refused.
TEST_F(ConnectionPoints, AFullListThatCannotGrowRefuses) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture. That is why the
        // borrowed array is static.
        void (*limit)(DynamicVectorClass<tagCONNECTDATA>&);
        // How many sinks fit before the refusal. The list starts with no storage, so a growth step
        // of 0 leaves no room, while the borrowed array holds two.
        int room;
    };
    static tagCONNECTDATA borrowed[2];
    const Case cases[] = {
        {"growth step 0", [](DynamicVectorClass<tagCONNECTDATA>& v) { v.Set_Growth_Step(0); }, 0},
        {"borrowed storage", [](DynamicVectorClass<tagCONNECTDATA>& v) { v.Resize(2, borrowed); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null container is accepted, so a point can stand alone.
        auto* limited = new ConnectionPointClass(event_iid, nullptr);
        limited->AddRef();
        c.limit(limited->Sinks);
        std::vector<std::unique_ptr<CountedObject>> sinks;
        for (int i = 0; i < c.room; i++) {
            sinks.push_back(std::make_unique<CountedObject>(event_iid));
            DWORD cookie = 0;
            EXPECT_EQ(limited->Advise(sinks.back().get(), &cookie), S_OK);
        }
        CountedObject extra(event_iid);
        DWORD cookie = 5;
        EXPECT_EQ(limited->Advise(&extra, &cookie), CONNECT_E_ADVISELIMIT);
        EXPECT_EQ(cookie, 5u);
        // Advise takes a reference when it asks the sink for the event interface, so the refusal
        // has to give it back.
        EXPECT_EQ(extra.refs, 0) << "the refused sink keeps no reference";
        EXPECT_EQ(limited->Sinks.Count(), c.room);
        limited->Release();
        for (auto& sink : sinks) EXPECT_EQ(sink->refs, 0);
    }
}

TEST_F(ConnectionPoints, NextReportsEndWithEFail) {
    IEnumConnections* empty = nullptr;
    ASSERT_EQ(point->EnumConnections(&empty), S_OK);
    CONNECTDATA data[5];
    // Starts at 9 to show that the count is written even when nothing is fetched.
    ULONG fetched = 9;
    EXPECT_EQ(empty->Next(1, data, &fetched), E_FAIL);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(empty->Release(), 0u);

    CountedObject a(event_iid), b(event_iid), c(event_iid);
    advise(&a);
    advise(&b);
    advise(&c);
    IEnumConnections* e = nullptr;
    ASSERT_EQ(point->EnumConnections(&e), S_OK);
    // One reference belongs to the point and one to the enumerator.
    EXPECT_EQ(a.refs, 2) << "the snapshot holds each sink";
    EXPECT_EQ(e->Next(1, data, nullptr), S_OK);
    EXPECT_EQ(data[0].pUnk, &a);
    EXPECT_EQ(a.refs, 3) << "each returned entry carries a reference for the caller";
    a.Release();
    // Five are asked for and two are left. A short answer still succeeds, so the caller must go by
    // the fetched count and not by the result.
    EXPECT_EQ(e->Next(5, data, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(data[0].pUnk, &b);
    EXPECT_EQ(data[1].pUnk, &c);
    EXPECT_EQ(data[1].dwCookie, 3u);
    b.Release();
    c.Release();
    EXPECT_EQ(e->Next(5, data, &fetched), E_FAIL);
    EXPECT_EQ(fetched, 0u);
    // The fetched count may be left out only when asking for a single entry, as the call for one
    // entry above did.
    EXPECT_EQ(e->Next(2, data, nullptr), E_INVALIDARG);
    EXPECT_EQ(e->Next(1, nullptr, &fetched), E_POINTER);
    EXPECT_EQ(e->Release(), 0u);
    // With the enumerator gone, only the point's reference is left on each sink.
    EXPECT_EQ(a.refs, 1);
    EXPECT_EQ(b.refs, 1);
    EXPECT_EQ(c.refs, 1);
    release_point();
    EXPECT_EQ(a.refs + b.refs + c.refs, 0);
}

TEST_F(ConnectionPoints, EnumeratorIsASnapshot) {
    CountedObject a(event_iid), b(event_iid), later(event_iid);
    const DWORD ca = advise(&a);
    advise(&b);
    IEnumConnections* e = nullptr;
    ASSERT_EQ(point->EnumConnections(&e), S_OK);
    // Changes the point after the snapshot was taken: one sink is added and the first removed, and
    // neither change may show in the enumerator.
    advise(&later);
    EXPECT_EQ(point->Unadvise(ca), S_OK);
    EXPECT_EQ(a.refs, 1) << "the removed sink lives on in the snapshot";
    CONNECTDATA data[4];
    ULONG fetched = 0;
    EXPECT_EQ(e->Next(4, data, &fetched), S_OK);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(data[0].pUnk, &a);
    EXPECT_EQ(data[1].pUnk, &b);
    for (ULONG i = 0; i < fetched; i++) data[i].pUnk->Release();
    // Held by the point alone, as it came too late for the snapshot.
    EXPECT_EQ(later.refs, 1);
    e->Release();
    EXPECT_EQ(a.refs, 0) << "releasing the last reference releases every entry once";
    EXPECT_EQ(b.refs, 1);
    release_point();
}

TEST_F(ConnectionPoints, CloneStartsWhereItsSourceIsAndMovesApart) {
    CountedObject sinks[4] = {CountedObject(event_iid), CountedObject(event_iid), CountedObject(event_iid),
                              CountedObject(event_iid)};
    for (auto& sink : sinks) advise(&sink);
    IEnumConnections* e = nullptr;
    ASSERT_EQ(point->EnumConnections(&e), S_OK);
    CONNECTDATA data;
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(e->Next(1, &data, nullptr), S_OK);
        data.pUnk->Release();
    }
    IEnumConnections* copy = nullptr;
    ASSERT_EQ(e->Clone(&copy), S_OK);
    // The point, the source and the clone each hold one; the entry fetched earlier has already
    // been released.
    EXPECT_EQ(sinks[0].refs, 3) << "the clone holds its own references";
    ASSERT_EQ(copy->Next(1, &data, nullptr), S_OK);
    // The source had passed two entries, so its clone goes on with the third.
    EXPECT_EQ(data.pUnk, &sinks[2]);
    data.pUnk->Release();
    // Moves the clone to the start; the two reads that follow show that each enumerator keeps its
    // own position.
    EXPECT_EQ(copy->Reset(), S_OK);
    ASSERT_EQ(e->Next(1, &data, nullptr), S_OK);
    EXPECT_EQ(data.pUnk, &sinks[2]) << "resetting the clone leaves its source";
    data.pUnk->Release();
    ASSERT_EQ(copy->Next(1, &data, nullptr), S_OK);
    EXPECT_EQ(data.pUnk, &sinks[0]);
    data.pUnk->Release();
    EXPECT_EQ(e->Clone(nullptr), E_POINTER);
    EXPECT_EQ(copy->Release(), 0u);
    EXPECT_EQ(e->Release(), 0u);
    // Both enumerators have returned their references, leaving the point's.
    for (auto& sink : sinks) EXPECT_EQ(sink.refs, 1);
    release_point();
}

TEST_F(ConnectionPoints, SkipSaturatesAndPassingTheEndIsNoError) {
    CountedObject a(event_iid), b(event_iid);
    advise(&a);
    advise(&b);
    IEnumConnections* e = nullptr;
    ASSERT_EQ(point->EnumConnections(&e), S_OK);
    CONNECTDATA data;
    EXPECT_EQ(e->Skip(1), S_OK);
    ASSERT_EQ(e->Next(1, &data, nullptr), S_OK);
    // Skipping one entry moves past the first sink without fetching it, so there is no reference
    // to release for it.
    EXPECT_EQ(data.pUnk, &b);
    data.pUnk->Release();
    EXPECT_EQ(e->Reset(), S_OK);
    // Two skips of the largest count would wrap a plain sum round to a position before the start.
    EXPECT_EQ(e->Skip(UINT32_MAX), S_OK);
    EXPECT_EQ(e->Skip(UINT32_MAX), S_OK);
    EXPECT_EQ(e->Skip(INT_MAX), S_OK);
    EXPECT_EQ(e->Next(1, &data, nullptr), E_FAIL);
    EXPECT_EQ(e->Reset(), S_OK);
    // Reset works from the stopped position too and brings the first sink back.
    ASSERT_EQ(e->Next(1, &data, nullptr), S_OK);
    EXPECT_EQ(data.pUnk, &a);
    data.pUnk->Release();
    e->Release();
    release_point();
    EXPECT_EQ(a.refs + b.refs, 0);
}

// The same rules for an enumerator over points instead of sinks, with a second point whose count
// can be followed from creation to destruction.
TEST_F(ConnectionPoints, ConnectionPointEnumerator) {
    auto* other = new ConnectionPointClass(IID_IPowerEvents, &container);
    other->AddRef();
    DynamicVectorClass<IConnectionPoint*> list;
    list.Add(point);
    list.Add(other);
    // Starts without references; the QueryInterface below adds the first, which is the one
    // released at the end.
    auto* e = new EnumConnectionPointsClass(list);
    IEnumConnectionPoints* face = nullptr;
    ASSERT_EQ(e->QueryInterface(IID_IEnumConnectionPoints, reinterpret_cast<void**>(&face)), S_OK);
    // One reference is the test's own and one is the enumerator's; putting the pointer in the list
    // added none.
    EXPECT_EQ(other->RefCount.load(), 2);
    void* wrong = reinterpret_cast<void*>(1);
    EXPECT_EQ(face->QueryInterface(IID_IEnumConnections, &wrong), E_NOINTERFACE);
    EXPECT_EQ(wrong, nullptr);

    IConnectionPoint* got[3] = {};
    ULONG fetched = 0;
    // Leaving out the fetched count for more than one entry gives E_POINTER here, where the
    // connection enumerator gives E_INVALIDARG.
    EXPECT_EQ(face->Next(2, got, nullptr), E_POINTER);
    EXPECT_EQ(face->Next(3, got, &fetched), S_OK);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(got[0], point);
    EXPECT_EQ(got[1], other);
    EXPECT_EQ(other->RefCount.load(), 3);
    got[0]->Release();
    got[1]->Release();
    EXPECT_EQ(face->Next(1, got, &fetched), E_FAIL);
    IEnumConnectionPoints* copy = nullptr;
    ASSERT_EQ(face->Clone(&copy), S_OK);
    // The source had reached its end, so the clone has nothing to return. Asking for one entry
    // without a fetched count is allowed.
    EXPECT_EQ(copy->Next(1, got, nullptr), E_FAIL) << "the clone starts at its source's position";
    EXPECT_EQ(copy->Release(), 0u);
    EXPECT_EQ(face->Release(), 0u);
    EXPECT_EQ(other->RefCount.load(), 1);
    other->Release();
    // Destroying the second point gave its hold on the container back, so only the fixture's point
    // is left.
    EXPECT_EQ(container.refs, 1);
}

// Runs without the fixture, so it calls the hook that is normally installed. The counter may
// already have been used, so the later values are measured from the first.
TEST(ConnectionCookies, OwnCounterCountsUpByOne) {
    const int first = Scenario_Unique_ID_Hook();
    EXPECT_EQ(Scenario_Unique_ID_Hook(), first + 1);
    EXPECT_EQ(Scenario_Unique_ID_Hook(), first + 2);
}

} // namespace
