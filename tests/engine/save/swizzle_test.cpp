// The swizzle manager: queued fields, announced objects, the matching and its reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <vector>

#include "com/app.h"
#include "save/swizzle.h"
#include "winerror.h"

// Takes the one global manager, Swizzler, through its cycle: Swizzle queues a field that holds a
// saved pointer value and nulls it, Here_I_Am announces the object saved under a value, and
// Process_Tables writes object addresses into the fields whose values match. The manager and its
// two tables outlive a case, so the fixture empties both before and after each one. The cases then
// look at the fields, the table counts and the text the matching writes to stderr.
class Swizzling : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
    }
};

namespace {

// Gives a field the bits a save would have left in it. The result is a number in a pointer's type:
// it is queued and compared, and nothing here dereferences it.
void* As_Id(uintptr_t value) {
    return reinterpret_cast<void*>(value);
}

} // namespace

TEST_F(Swizzling, TheManagerIsTheApplicationsOwn) {
    // Fatal on purpose: the next line calls through this link, so a null must end the case first.
    ASSERT_NE(ApplicationLinks.Swizzle_Manager, nullptr);
    EXPECT_EQ(ApplicationLinks.Swizzle_Manager(), static_cast<IUnknown*>(&Swizzler));
}

TEST_F(Swizzling, InterfaceAnswers) {
    void* out = nullptr;
    EXPECT_EQ(Swizzler.QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    ASSERT_EQ(Swizzler.QueryInterface(IID_IUnknown, &out), S_OK);
    // Both sides go through the ISwizzle base before becoming void*, so raw addresses are compared
    // and no base adjustment can hide a wrong interface pointer.
    EXPECT_EQ(out, static_cast<void*>(static_cast<ISwizzle*>(&Swizzler)));
    // The variable now holds its own address, a non-null mark: a refused query that cleared or
    // wrote its output would be seen.
    out = &out;
    EXPECT_EQ(Swizzler.QueryInterface(IID_IPersistStream, &out), E_NOINTERFACE);
    EXPECT_EQ(out, static_cast<void*>(&out)) << "left as it was";
    // The count stays at 1 whatever is asked of it; the manager is a global that no Release may
    // end.
    EXPECT_EQ(Swizzler.AddRef(), 1u);
    EXPECT_EQ(Swizzler.Release(), 1u);

    int object = 0;
    LONGLONG id = 0;
    EXPECT_EQ(Swizzler.Fetch_Swizzle_ID(nullptr, &id), E_POINTER);
    EXPECT_EQ(Swizzler.Fetch_Swizzle_ID(&object, nullptr), E_POINTER);
    ASSERT_EQ(Swizzler.Fetch_Swizzle_ID(&object, &id), S_OK);
    // The id is the object's address widened to 64 bits, the same number a saved pointer to that
    // object holds. This equality is what the matching rests on.
    EXPECT_EQ(id, LONGLONG(reinterpret_cast<uintptr_t>(&object)));
    LONG size = 0;
    EXPECT_EQ(Swizzler.Get_Save_Size(nullptr), E_POINTER);
    ASSERT_EQ(Swizzler.Get_Save_Size(&size), S_OK);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(Swizzler.Save_Interface(nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(Swizzler.Load_Interface(nullptr, IID_IUnknown, nullptr), E_NOTIMPL);
}

TEST_F(Swizzling, ANullFieldQueuesNothing) {
    void* field = nullptr;
    // No field at all is an error; a field that holds null is a valid saved value with nothing to
    // resolve, so it succeeds and leaves no request.
    EXPECT_EQ(Swizzler.Swizzle(nullptr), E_POINTER);
    EXPECT_EQ(Swizzler.Swizzle(&field), S_OK);
    EXPECT_EQ(field, nullptr);
    EXPECT_EQ(Swizzler.Requests.Count(), 0);
}

TEST_F(Swizzling, EveryFieldOfOneValueGetsTheObject) {
    int object = 0;
    void* fields[3] = {As_Id(0x1234), As_Id(0x1234), As_Id(0x1234)};
    // Taken by reference because Swizzle keeps the field's address for the later write; a loop
    // copy would be gone by then.
    for (void*& field : fields) {
        ASSERT_EQ(Swizzler.Swizzle(&field), S_OK);
        EXPECT_EQ(field, nullptr) << "null until the matching";
    }
    Swizzler.Here_I_Am(0x1234, &object);
    Swizzler.Process_Tables();
    for (void* field : fields) EXPECT_EQ(field, &object);
    EXPECT_EQ(Swizzler.Requests.Count(), 0);
    EXPECT_EQ(Swizzler.Registrations.Count(), 0);
}

// Each field is reported on its own and counted for the load to refuse; the report reads the
// announced object's first word as its dispatch table.
TEST_F(Swizzling, EveryUnannouncedFieldIsReportedCountedAndLeftNull) {
    // Two null words and not an int: the first is read as the table pointer, and with a null there
    // the expected line ends in "?".
    void* object[2] = {nullptr, nullptr};
    void* lost[2] = {As_Id(0x99), As_Id(0x99)};
    void* found = As_Id(0x50);
    Swizzler.Swizzle(&lost[0]);
    // The field that will match is queued between the two that will not, so the pass has to go on
    // past both outcomes.
    Swizzler.Swizzle(&found);
    Swizzler.Swizzle(&lost[1]);
    Swizzler.Here_I_Am(0x50, object);
    testing::internal::CaptureStderr();
    Swizzler.Process_Tables();
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Swizzler.Unmatched_Count(), 2);
    for (void** field : {&lost[0], &lost[1]}) {
        char head[96];
        // The distance is the lost value less the announced one: 0x99 - 0x50 = 0x49.
        std::snprintf(head, sizeof head, "swizzle: unmatched id 0x99 field %p | id-1 0x50 (+0x49) ?",
                      static_cast<void*>(field));
        EXPECT_NE(log.find(head), std::string::npos) << log;
    }
    EXPECT_EQ(lost[0], nullptr);
    EXPECT_EQ(lost[1], nullptr);
    EXPECT_EQ(found, object);
}

TEST_F(Swizzling, RegistrationsWaitForRequests) {
    int object = 0;
    Swizzler.Here_I_Am(0x70, &object);
    // With nothing queued the pass keeps the announcement, so an object may be announced before
    // any field asks for it.
    Swizzler.Process_Tables();
    EXPECT_EQ(Swizzler.Registrations.Count(), 1);
    void* field = As_Id(0x70);
    Swizzler.Swizzle(&field);
    // Reset runs the matching itself: the field is filled without a call to Process_Tables.
    EXPECT_EQ(Swizzler.Reset(), S_OK);
    EXPECT_EQ(field, &object);
}

TEST_F(Swizzling, ValuesAboveTheSignedTopSortFirstAndStillMatch) {
    int high = 0, low = 0;
    // With its top bit set the first value is negative as a LONGLONG and sorts before 0x10.
    // Requests and announcements both arrive with 0x10 first, the reverse of that order.
    void* fields[2] = {As_Id(uintptr_t(0x8000000000000010ull)), As_Id(0x10)};
    Swizzler.Swizzle(&fields[1]);
    Swizzler.Swizzle(&fields[0]);
    Swizzler.Here_I_Am(0x10, &low);
    Swizzler.Here_I_Am(LONGLONG(0x8000000000000010ull), &high);
    Swizzler.Process_Tables();
    EXPECT_EQ(fields[0], &high);
    EXPECT_EQ(fields[1], &low);
}

TEST_F(Swizzling, ARepeatedAnnouncementIsLoggedAndTheFirstKept) {
    int first = 0, second = 0, third = 0;
    Swizzler.Here_I_Am(0x44, &first);
    Swizzler.Here_I_Am(0x44, &second);
    Swizzler.Here_I_Am(0x44, &third);
    void* field = As_Id(0x44);
    Swizzler.Swizzle(&field);
    // Capture starts after the three announcements, so the line comes from the matching pass.
    testing::internal::CaptureStderr();
    Swizzler.Process_Tables();
    char expected[160];
    std::snprintf(expected, sizeof expected, "swizzle: saved value 0x44 announced again by %p: %p holds it\n",
                  static_cast<void*>(&second), static_cast<void*>(&first));
    // The whole text is compared, not searched: one line naming the second object is all that may
    // appear, and the third announcement adds none.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
    EXPECT_EQ(field, &first);
}

TEST_F(Swizzling, TypedFieldsQueueToo) {
    int object = 0;
    int* field = reinterpret_cast<int*>(As_Id(0x88));
    // The typed pointer itself is passed, not its address; that it is null afterwards shows it was
    // taken by reference.
    ASSERT_EQ(Swizzle_Field(field), S_OK);
    EXPECT_EQ(field, nullptr);
    Swizzler.Here_I_Am(0x88, &object);
    Swizzler.Process_Tables();
    EXPECT_EQ(field, &object);
}

// A save holds as many pointers as its bytes allow: the tables double, so that taking them costs
// a few moves of each rather than one move of all for every thousand.
TEST_F(Swizzling, TablesGrowInDoublingSteps) {
    // Sized once up front: the manager holds addresses of elements, which a growing vector would
    // move.
    std::vector<void*> fields(5000);
    std::vector<int> objects(5000);
    for (size_t i = 0; i < fields.size(); ++i) {
        fields[i] = As_Id(0x1000 + 16 * i);
        ASSERT_EQ(Swizzler.Swizzle(&fields[i]), S_OK);
        Swizzler.Here_I_Am(LONGLONG(0x1000 + 16 * i), &objects[i]);
    }
    // 10 * 2^9 = 5120 is the first step that holds 5000 entries; the one before, 2560, does not.
    EXPECT_EQ(Swizzler.Requests.Length(), 5120) << "10 doubled nine times";
    EXPECT_EQ(Swizzler.Registrations.Length(), 5120);
    Swizzler.Process_Tables();
    // The stride of 997 samples indices 0, 997, 1994, 2991, 3988 and 4985, from the first entry to
    // near the last.
    for (size_t i = 0; i < fields.size(); i += 997) EXPECT_EQ(fields[i], &objects[i]) << i;
}

namespace {

// The trace switch is read once, at the first request of the run: it is on for this program.
int const TraceOn = (setenv("TV2_NATIVE_SWIZZLE_TRACE", "1", 1), 0);

// Kept out of line so that the routine has an address and a body of its own, in which the reported
// caller can be looked for.
__attribute__((noinline)) void Queue_Saved_Field(void** field) {
    Swizzler.Swizzle(field);
    // An empty statement after the call keeps it from becoming a tail jump, which would leave the
    // return address in this routine's caller.
    asm volatile("");
}

} // namespace

// Three fields without their object: three reports, each naming the code that queued the field,
// and a count of 3 for the load; the continue switch prints the pass's count and goes on.
TEST_F(Swizzling, UnmatchedFieldsAreTracedToTheirCallerAndCounted) {
    (void)TraceOn;
    void* fields[3] = {As_Id(0x301), As_Id(0x302), As_Id(0x303)};
    for (void*& field : fields) Queue_Saved_Field(&field);
    // The switch may be set in the environment the tests run in, and would add the count line that
    // is refused below.
    unsetenv("TV2_NATIVE_SWIZZLE_CONTINUE");
    testing::internal::CaptureStderr();
    Swizzler.Process_Tables();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Swizzler.Unmatched_Count(), 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(fields[i], nullptr);
        char head[64];
        std::snprintf(head, sizeof head, "swizzle: unmatched id %#x field %p", 0x301 + i,
                      static_cast<void*>(&fields[i]));
        size_t const at = log.find(head);
        ASSERT_NE(at, std::string::npos) << log;
        // Cut to the one line, so that the checks below cannot be met by another field's report.
        std::string const line = log.substr(at, log.find('\n', at) - at);
        EXPECT_NE(line.find(" | caller "), std::string::npos) << line;
        // The caller's place in its image lies inside the routine that queued the field.
        size_t const image = line.find("(image +");
        ASSERT_NE(image, std::string::npos) << line;
        // "(image +" is 8 characters long; the hexadecimal offset starts right after it.
        unsigned long const offset = std::strtoul(line.c_str() + image + 8, nullptr, 16);
        Dl_info info{};
        ASSERT_NE(dladdr(reinterpret_cast<void*>(&Queue_Saved_Field), &info), 0);
        // Taking the image's load base away gives an offset that can be compared with the reported
        // one wherever the image was loaded.
        unsigned long const start =
            reinterpret_cast<uintptr_t>(&Queue_Saved_Field) - reinterpret_cast<uintptr_t>(info.dli_fbase);
        // Strictly greater, because a return address lies behind the call and never on the
        // routine's first byte. The 256 bytes above it are a generous bound for so small a body.
        EXPECT_GT(offset, start) << line;
        EXPECT_LT(offset, start + 256) << line;
    }
    EXPECT_EQ(log.find("unmatched fields"), std::string::npos) << "the count is the load's to judge";

    // With the switch the pass ends with its count and the game goes on with the fields null.
    setenv("TV2_NATIVE_SWIZZLE_CONTINUE", "1", 1);
    void* again = As_Id(0x404);
    Swizzler.Swizzle(&again);
    testing::internal::CaptureStderr();
    Swizzler.Process_Tables();
    log = testing::internal::GetCapturedStderr();
    unsetenv("TV2_NATIVE_SWIZZLE_CONTINUE");
    EXPECT_NE(log.find("swizzle: 1 unmatched fields\n"), std::string::npos) << log;
    // 1 and not 4: each pass counts afresh, without the three fields of the pass before.
    EXPECT_EQ(Swizzler.Unmatched_Count(), 1);
    EXPECT_EQ(again, nullptr);
}
