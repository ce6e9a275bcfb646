// The class registry: registration, replacement, revocation and creation by class identifier.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "blockcipher.h"
#include "objbase.h"
#include "winport/core/unimplemented.h"
#include "winport/ole32/blowfish_object.h"

namespace {

// IUnknown and IClassFactory differ in the first field alone, 0 against 1; the tail bytes are the
// shared COM ones.
constexpr IID iid_unknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID iid_class_factory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Each test takes class identifiers of its own, so the registry's leftovers never meet it.
CLSID test_class(uint32_t n) {
    // Adds n to the first field and keeps the rest fixed, so distinct numbers give distinct
    // classes: test_class(20) starts with 0x7A11E014. A new test should pick numbers that no
    // registration left in place is using.
    return {0x7A11E000u + n, 0x51D0, 0x4E2B, {0x90, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};
}

// A factory that counts its references and hands out its tag through CreateInstance.
class CountingFactory : public IClassFactory {
public:
    // With answers_factory false, QueryInterface refuses even IUnknown, which lets a test register
    // an object that has no factory interface to offer.
    explicit CountingFactory(int tag, bool answers_factory = true)
        : tag(tag), answers_factory(answers_factory) {}
    // Follows the COM contract the registry relies on: success stores the pointer and adds one
    // reference, refusal stores null and leaves the count alone. The cast fixes which base pointer
    // goes into the void*, so tests can compare it with static_cast<IClassFactory*>(&factory).
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (answers_factory && (riid == iid_class_factory || riid == iid_unknown)) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Reaching zero deletes nothing. That is why factories can live on the stack or in static
    // storage, and why tests can still read refs after the last release.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    // The requested interface is ignored and the object is just the tag cast to a pointer, so
    // callers may compare it but must not dereference or release it. The outer pointer is stored
    // before on_create runs, and the out pointer is written after it.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID, void** object) override {
        last_outer = outer;
        creates++;
        if (on_create) on_create();
        *object = reinterpret_cast<void*>(static_cast<intptr_t>(tag));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    int tag;
    bool answers_factory;
    std::atomic<long> refs{0}; // registration asks for the factory face outside the lock
    int creates = 0;
    IUnknown* last_outer = nullptr;
    // A plain function pointer, so a lambda assigned here cannot capture; whatever it needs must
    // have static storage.
    void (*on_create)() = nullptr;
};

// Returns the tag of the factory that served the class, or 0 if creation nulled the pointer. The
// pointer starts at 1, so a 0 proves that CoCreateInstance wrote it and did not just leave it
// untouched.
intptr_t create_tag(const CLSID& clsid, HRESULT* result = nullptr) {
    void* object = reinterpret_cast<void*>(1);
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid_unknown, &object);
    if (result) *result = hr;
    return reinterpret_cast<intptr_t>(object);
}

TEST(ClassRegistry, RegisterCreateAndRevoke) {
    CountingFactory factory(41);
    DWORD cookie = 0;
    ASSERT_EQ(
        CoRegisterClassObject(test_class(1), &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
        S_OK);
    // The variable started at 0, so this shows that a cookie was stored and that 0 is not handed
    // out as one.
    EXPECT_NE(cookie, 0u);
    EXPECT_EQ(factory.refs, 1) << "the registry keeps the reference its QueryInterface added";
    HRESULT hr = E_FAIL;
    EXPECT_EQ(create_tag(test_class(1), &hr), 41);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(factory.refs, 0);
    EXPECT_EQ(create_tag(test_class(1), &hr), 0) << "an unregistered class nulls the out pointer";
    EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoRevokeClassObject(cookie), E_POINTER) << "a cookie is forgotten once revoked";
}

TEST(ClassRegistry, SecondRegistrationReplacesTheFirstAndEitherCookieRevokesTheClass) {
    struct Case {
        const char* name;
        bool revoke_newer_first;
    };
    const Case cases[] = {{"newer cookie first", true}, {"stale cookie first", false}};
    // The two passes use classes 10 and 11, so what the first pass leaves behind cannot affect the
    // second.
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CLSID clsid = test_class(id++);
        CountingFactory first(1), second(2);
        DWORD first_cookie = 0, second_cookie = 0;
        ASSERT_EQ(CoRegisterClassObject(clsid, &first, 0, 0, &first_cookie), S_OK);
        ASSERT_EQ(CoRegisterClassObject(clsid, &second, 0, 0, &second_cookie), S_OK);
        // Cookies come from one running count, so this holds as long as nothing else registers
        // between the two calls.
        EXPECT_EQ(second_cookie, first_cookie + 1);
        EXPECT_EQ(create_tag(clsid), 2);
        EXPECT_EQ(first.refs, 1) << "the replaced factory is not released";
        EXPECT_EQ(second.refs, 1);

        // Whichever cookie goes first takes the current (second) factory and the class with it.
        EXPECT_EQ(CoRevokeClassObject(c.revoke_newer_first ? second_cookie : first_cookie), S_OK);
        EXPECT_EQ(second.refs, 0);
        // Revoking by either cookie releases the factory currently held for the class. The
        // replaced one keeps the reference its registration added, so its count stays at 1 to the
        // end.
        EXPECT_EQ(first.refs, 1);
        HRESULT hr = S_OK;
        create_tag(clsid, &hr);
        EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
        // The other cookie is still known: it is forgotten without releasing anything.
        EXPECT_EQ(CoRevokeClassObject(c.revoke_newer_first ? first_cookie : second_cookie), S_OK);
        EXPECT_EQ(first.refs, 1);
        EXPECT_EQ(second.refs, 0);
        // By now both cookies have been used once, and a second use is refused whichever order the
        // pass took.
        EXPECT_EQ(CoRevokeClassObject(first_cookie), E_POINTER);
        EXPECT_EQ(CoRevokeClassObject(second_cookie), E_POINTER);
    }
}

TEST(ClassRegistry, StaleCookieRevokesANewerRegistrationOfItsClass) {
    const CLSID clsid = test_class(20);
    CountingFactory old_factory(5), new_factory(6);
    DWORD old_cookie = 0, new_cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(clsid, &old_factory, 0, 0, &old_cookie), S_OK);
    ASSERT_EQ(CoRevokeClassObject(old_cookie), S_OK);
    // Registered again, then revoked through a cookie that was given out after the first went.
    ASSERT_EQ(CoRegisterClassObject(clsid, &old_factory, 0, 0, &old_cookie), S_OK);
    ASSERT_EQ(CoRegisterClassObject(clsid, &new_factory, 0, 0, &new_cookie), S_OK);
    // old_cookie was overwritten by the second registration, so it names that one, which
    // new_factory has since replaced. Revocation goes from cookie to class and drops whatever
    // factory the class holds now.
    ASSERT_EQ(CoRevokeClassObject(old_cookie), S_OK);
    HRESULT hr = S_OK;
    create_tag(clsid, &hr);
    EXPECT_EQ(hr, REGDB_E_CLASSNOTREG) << "the stale cookie removed the newer registration";
    EXPECT_EQ(new_factory.refs, 0);
    // The class is already gone, yet its newer cookie is still on record and is accepted once.
    EXPECT_EQ(CoRevokeClassObject(new_cookie), S_OK);
}

TEST(ClassRegistry, ObjectWithoutFactoryFaceIsItsOwnFactoryWithoutAReference) {
    const CLSID clsid = test_class(30);
    CountingFactory plain(9, false);
    // Registration asks for the factory interface, is refused, and falls back to the object as it
    // stands without AddRef. The count therefore stays at 1 through registration and creation, and
    // the release on revocation takes it to 0: a caller registering such an object gives up one
    // reference.
    plain.refs = 1; // the caller's own reference
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(clsid, &plain, 0, 0, &cookie), S_OK);
    EXPECT_EQ(plain.refs, 1);
    EXPECT_EQ(create_tag(clsid), 9);
    ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(plain.refs, 0) << "revoking releases it once";
}

TEST(ClassRegistry, CookiesCountUpAndAreNeverReused) {
    CountingFactory factory(3);
    std::vector<DWORD> cookies;
    for (uint32_t i = 0; i < 4; i++) {
        DWORD cookie = 0;
        ASSERT_EQ(CoRegisterClassObject(test_class(40 + i), &factory, 0, 0, &cookie), S_OK);
        cookies.push_back(cookie);
        // Revoking before the next registration shows that a freed number does not come back.
        ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
    }
    for (std::size_t i = 1; i < cookies.size(); i++) EXPECT_EQ(cookies[i], cookies[i - 1] + 1);
    // A null cookie pointer is allowed; the number it would have had is still used up.
    ASSERT_EQ(CoRegisterClassObject(test_class(44), &factory, 0, 0, nullptr), S_OK);
    DWORD next = 0;
    ASSERT_EQ(CoRegisterClassObject(test_class(45), &factory, 0, 0, &next), S_OK);
    // If the loop ended with cookie c, the registration without a cookie pointer took c + 1 and
    // this one got c + 2.
    EXPECT_EQ(next, cookies.back() + 2);
    // next - 1 is the number that was not reported; it still names the registration of class 44
    // and is the way to remove it.
    EXPECT_EQ(CoRevokeClassObject(next - 1), S_OK);
    EXPECT_EQ(CoRevokeClassObject(next), S_OK);
    EXPECT_EQ(factory.refs, 0);
}

TEST(ClassRegistry, ClassObjectIsTheRegisteredFactoryWithTheCallersReference) {
    CountingFactory factory(43);
    DWORD cookie = 0;
    ASSERT_EQ(
        CoRegisterClassObject(test_class(40), &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
        S_OK);
    void* got = nullptr;
    EXPECT_EQ(CoGetClassObject(test_class(40), CLSCTX_INPROC_SERVER, nullptr, iid_class_factory, &got), S_OK);
    EXPECT_EQ(got, static_cast<IClassFactory*>(&factory));
    EXPECT_EQ(factory.refs, 2) << "the registry's and the caller's";
    // Gives back the caller's reference, so the later count of 1 is the registry's alone.
    factory.Release();
    // A face the factory lacks is its own answer.
    constexpr IID other = {0x11111111, 0x2222, 0x3333, {4, 5, 6, 7, 8, 9, 10, 11}};
    // A non-null start value makes the null check below prove that the failing call cleared the
    // pointer.
    got = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoGetClassObject(test_class(40), CLSCTX_INPROC_SERVER, nullptr, other, &got), E_NOINTERFACE);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(factory.refs, 1);
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    got = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoGetClassObject(test_class(40), CLSCTX_INPROC_SERVER, nullptr, iid_class_factory, &got),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(got, nullptr);
    // The built-in cipher class is made without a factory object.
    EXPECT_EQ(CoGetClassObject(tv2port::clsid_blowfish_object, CLSCTX_INPROC_SERVER, nullptr,
                               iid_class_factory, &got),
              REGDB_E_CLASSNOTREG);
    // Class 40 is no longer registered at this point, so E_POINTER also shows that the null out
    // pointer is reported ahead of the missing class.
    EXPECT_EQ(CoGetClassObject(test_class(40), CLSCTX_INPROC_SERVER, nullptr, iid_class_factory, nullptr),
              E_POINTER);
}

TEST(ClassRegistry, BadArguments) {
    CountingFactory factory(1);
    EXPECT_EQ(CoRegisterClassObject(test_class(50), nullptr, 0, 0, nullptr), E_INVALIDARG);
    // Cookies count up one at a time, so a value this high has not been given out.
    EXPECT_EQ(CoRevokeClassObject(0xFFFFFFF0u), E_POINTER);
    // The class is unregistered as well; the null out pointer decides the result.
    EXPECT_EQ(CoCreateInstance(test_class(50), nullptr, 0, iid_unknown, nullptr), E_POINTER);
    EXPECT_EQ(factory.refs, 0);
}

TEST(ClassRegistry, FactoryGetsTheOuterObjectAndMayCallBackIntoTheRegistry) {
    // These are static because on_create takes a captureless lambda, which can still name objects
    // of static storage.
    static const CLSID inner_class = test_class(61);
    static CountingFactory inner(62);
    static DWORD inner_cookie = 0;
    CountingFactory outer_factory(60);
    // Registering and creating from inside CreateInstance would deadlock under the lock.
    outer_factory.on_create = [] {
        // ASSERT_EQ returns from the lambda alone, so a failure here is recorded while the outer
        // creation carries on.
        ASSERT_EQ(CoRegisterClassObject(inner_class, &inner, 0, 0, &inner_cookie), S_OK);
        EXPECT_EQ(create_tag(inner_class), 62);
    };
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(test_class(60), &outer_factory, 0, 0, &cookie), S_OK);
    // Any recognisable pointer would do: it is handed through to CreateInstance and compared
    // afterwards, not called.
    IUnknown* aggregate = reinterpret_cast<IUnknown*>(&outer_factory);
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(test_class(60), aggregate, CLSCTX_ALL, iid_unknown, &object), S_OK);
    // The nested creation yielded 62 while this one yields 60, so the inner call did not disturb
    // the outer result.
    EXPECT_EQ(reinterpret_cast<intptr_t>(object), 60);
    EXPECT_EQ(outer_factory.last_outer, aggregate);
    EXPECT_EQ(CoRevokeClassObject(inner_cookie), S_OK);
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
}

TEST(ClassRegistry, CipherClassNeedsNoRegistration) {
    IBlockCipher* cipher = nullptr;
    ASSERT_EQ(CoCreateInstance(tv2port::clsid_blowfish_object, nullptr, CLSCTX_ALL, tv2port::iid_block_cipher,
                               reinterpret_cast<void**>(&cipher)),
              S_OK);
    ASSERT_NE(cipher, nullptr);
    int size = 0;
    EXPECT_EQ(cipher->get_Block_Size(&size), S_OK);
    EXPECT_EQ(size, 8);
    // A return of 0 shows that creation handed over exactly one reference.
    EXPECT_EQ(cipher->Release(), 0u);
    void* other = reinterpret_cast<void*>(1);
    // The class itself is known, so an unsupported interface gives E_NOINTERFACE here and not the
    // "not registered" result that CoGetClassObject gives for it.
    EXPECT_EQ(
        CoCreateInstance(tv2port::clsid_blowfish_object, nullptr, CLSCTX_ALL, iid_class_factory, &other),
        E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

TEST(ClassRegistry, UnregisteredClassIsTracedWhenTracing) {
    const char* had = std::getenv("TV2_PORT_TRACE");
    // Copied before setenv, which may invalidate the pointer getenv returned. The separate null
    // check on had lets the end of the test tell an unset variable from an empty one.
    std::string old = had ? had : "";
    setenv("TV2_PORT_TRACE", "1", 1);
    testing::internal::CaptureStderr();
    HRESULT hr = S_OK;
    // The leading zeros check the padding of the printed identifier: 0x12 must appear as 0012. Of
    // the eight tail bytes, AB CD form the fourth group and the other six the last.
    create_tag({0x0000ABCD, 0x0012, 0x3400, {0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89}}, &hr);
    const std::string out = testing::internal::GetCapturedStderr();
    if (had)
        setenv("TV2_PORT_TRACE", old.c_str(), 1);
    else
        unsetenv("TV2_PORT_TRACE");
    EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
    EXPECT_NE(
        out.find("tv2_port: CoCreateInstance {0000ABCD-0012-3400-ABCD-EF0123456789}: class not registered"),
        std::string::npos)
        << out;
}

TEST(ClassRegistry, ConcurrentRegistrationsGetDistinctCookies) {
    CountingFactory factory(7);
    constexpr int threads = 4, each = 50;
    // Sized before the threads start and indexed by thread number, so each worker appends to its
    // own list and no lock is needed.
    std::vector<std::vector<DWORD>> given(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; t++) {
        // t is captured by value because the loop changes it while workers run. With t * each + i
        // the classes cover 100 to 299 without overlap.
        workers.emplace_back([&, t] {
            for (int i = 0; i < each; i++) {
                DWORD cookie = 0;
                CoRegisterClassObject(test_class(100 + static_cast<uint32_t>(t * each + i)), &factory, 0, 0,
                                      &cookie);
                given[t].push_back(cookie);
            }
        });
    }
    for (auto& w : workers) w.join();
    std::set<DWORD> distinct;
    for (auto& list : given)
        for (DWORD cookie : list) distinct.insert(cookie);
    // A set drops duplicates, so 200 entries from 4 times 50 registrations mean that no two
    // threads got the same cookie.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(threads * each));
    for (DWORD cookie : distinct) EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(factory.refs, 0);
}

TEST(AutomationStandIns, TypeLibraryFailsAndActiveObjectsGetNumbers) {
    ITypeLib* library = reinterpret_cast<ITypeLib*>(1);
    EXPECT_EQ(LoadTypeLib(u"game.tlb", &library), E_NOTIMPL);
    EXPECT_EQ(library, nullptr);
    // At least one, not exactly one, since the counter may also hold calls made elsewhere in the
    // process.
    EXPECT_GE(tv2port::unimplemented_calls("LoadTypeLib"), 1u);
    EXPECT_EQ(LoadTypeLib(u"game.tlb", nullptr), E_NOTIMPL);

    DWORD first = 0, second = 0;
    CountingFactory object(1);
    EXPECT_EQ(RegisterActiveObject(&object, test_class(90), ACTIVEOBJECT_WEAK, &first), S_OK);
    EXPECT_EQ(RegisterActiveObject(&object, test_class(90), ACTIVEOBJECT_WEAK, nullptr), S_OK);
    EXPECT_EQ(RegisterActiveObject(&object, test_class(90), ACTIVEOBJECT_WEAK, &second), S_OK);
    // This differs from CoRegisterClassObject, where a null cookie pointer still uses up a number.
    EXPECT_EQ(second, first + 1) << "a call without a place for the number uses none";
    EXPECT_EQ(object.refs, 0) << "nothing is recorded";
}

} // namespace
