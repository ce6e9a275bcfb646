// The crash report: the texts of the exception codes, unreadable code and stack words, and a
// real fault of a child process written to except.txt in the write folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "game/except.h"
#include "game/startup.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_tree.h"

namespace {

// Checks the crash report from three sides: the code-to-text lookup by itself, the whole dump from
// hand-built exception and context records, and a real fault in a forked child. Dumps made in this
// process leave their text in the global ExceptionText, so each test copies it right after its
// dump. A child's memory does not come back to the parent, so the last test reads the report from
// except.txt instead.
TEST(CrashReportTest, CodesHaveTheirTexts) {
    EXPECT_STREQ(Exception_Code_Text(0x12345678), "Error code: ?????\r\r\nDescription: Unknown exception.");
    EXPECT_STREQ(Exception_Code_Text(0xC00000FD),
                 "Error code: EXCEPTION_STACK_OVERFLOW\r\r\nDescription: The thread used up its stack.");
    // The 41 characters are 12 of label, 28 of name and the carriage return. The return makes a
    // longer name with the same start fail, while the description after it stays open.
    EXPECT_EQ(std::strncmp(Exception_Code_Text(0xC0000094), "Error code: EXCEPTION_INT_DIVIDE_BY_ZERO\r", 41),
              0);
}

TEST(CrashReportTest, UnreadableWordsAreMarked) {
    long const page = sysconf(_SC_PAGESIZE);
    // Two pages, the second made unreadable: the stack ends two words before it.
    void* memory = mmap(nullptr, static_cast<size_t>(page) * 2, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char*>(memory) + page, static_cast<size_t>(page), PROT_NONE), 0);
    // Sixteen bytes hold exactly two 8-byte words, so the word at stack + 16 is the first one in
    // the protected page.
    uintptr_t const stack = reinterpret_cast<uintptr_t>(memory) + static_cast<uintptr_t>(page) - 16;
    // The first word has a non-zero upper half to show that all 16 digits are printed; the zero
    // shows the minimum of eight.
    uintptr_t const words[2] = {0x1111222233334444ull, 0};
    std::memcpy(reinterpret_cast<void*>(stack), words, sizeof words);

    EXCEPTION_RECORD record{};
    record.ExceptionCode = 0x12345678;
    record.ExceptionAddress = reinterpret_cast<PVOID>(uintptr_t{0x40});
    CONTEXT context{};
    context.Eip = 0x40; // in the never-mapped first page
    context.Esp = stack;
    context.Eax = 0xABCDEF01;
    EXCEPTION_POINTERS pointers{&record, &context};
    Dump_Exception_Info(&pointers);
    // The dump reads the stack through these pages, so they may go only after it; the checks below
    // need just the text.
    munmap(memory, static_cast<size_t>(page) * 2);

    std::string const report = ExceptionText;
    // A reverse search limited to position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(report.rfind("Error code: ?????\r\r\nDescription: Unknown exception.\r\n", 0), 0u);
    EXPECT_NE(report.find("Exception occurred at 00000040\r\n"), std::string::npos);
    EXPECT_NE(report.find("Eax:ABCDEF01\t"), std::string::npos);
    std::string unreadable_code = "Bytes at CS:EIP (00000040)  : ";
    for (int i = 0; i < 32; ++i) unreadable_code += "?? ";
    EXPECT_NE(report.find(unreadable_code + "\r\n"), std::string::npos);

    char line[64];
    std::snprintf(line, sizeof line, "%08llX: 1111222233334444 DATA_PTR\r\n",
                  static_cast<unsigned long long>(stack));
    EXPECT_NE(report.find(line), std::string::npos);
    std::snprintf(line, sizeof line, "%08llX: 00000000 DATA_PTR\r\n",
                  static_cast<unsigned long long>(stack + 8));
    EXPECT_NE(report.find(line), std::string::npos);
    // An unreadable word still gets its line and address, but question marks for its value and no
    // DATA_PTR mark.
    std::snprintf(line, sizeof line, "%08llX: ????????\r\n", static_cast<unsigned long long>(stack + 16));
    EXPECT_NE(report.find(line), std::string::npos);
    EXPECT_LE(report.size(), 65535u);
    EXPECT_EQ(report.substr(report.size() - 4), "\r\n\r\n");
}

TEST(CrashReportTest, NoPointersStillGiveAReport) {
    Dump_Exception_Info(nullptr);
    std::string const report = ExceptionText;
    EXPECT_EQ(report.rfind("Error code: ?????", 0), 0u);
    EXPECT_NE(report.find("Exception occurred at 00000000\r\n"), std::string::npos);
}

// A call into a page that was never mapped: the fault's code address cannot be read.
using Routine = void (*)();
// Kept out of line, and the pointer volatile, so that the compiler must load the address and make
// a real indirect call.
__attribute__((noinline)) void Call_Into_Nothing(uintptr_t address) {
    Routine volatile const routine = reinterpret_cast<Routine>(address);
    routine();
}

TEST(CrashReportTest, FaultWritesTheReport) {
    tv2test::GameTree tree(false, true);
    tv2test::ForkResult const result = tv2test::run_forked([] {
        // Not the main thread: the report is written and the fault goes on to end the child.
        MainThread = GetCurrentThreadId() + 1;
        // The filter belongs to the process, so it is set inside the child, before the fault. Were
        // the call to return, the child would end with 0 and the status check would fail.
        SetUnhandledExceptionFilter(Top_Level_Exception_Filter);
        Call_Into_Nothing(0x1000);
        return 0;
    });
    EXPECT_FALSE(result.timed_out);
    EXPECT_NE(result.status, 0);

    std::string const report = tv2test::read_file(tree.write_dir() + "/except.txt");
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.rfind("Error code: EXCEPTION_ACCESS_VIOLATION\r\r\n", 0), 0u);
    // The instruction fetch itself faults, so the access address and the code address are both
    // 1000.
    EXPECT_NE(report.find("Access address:00001000 was read from.\r\n"), std::string::npos);
    EXPECT_NE(report.find("Exception occurred at 00001000\r\n"), std::string::npos);
    EXPECT_NE(report.find("Eip:00001000\tEsp:"), std::string::npos);
    EXPECT_NE(report.find("\tEbx:"), std::string::npos);
    EXPECT_NE(report.find("EFlags:"), std::string::npos);
    std::string unreadable = "Bytes at CS:EIP (00001000)  : ";
    for (int i = 0; i < 32; ++i) unreadable += "?? ";
    EXPECT_NE(report.find(unreadable), std::string::npos);
    EXPECT_NE(report.find("Stack dump (* indicates possible code address) :\r\n"), std::string::npos);
    EXPECT_FALSE(tv2test::exists(tree.write_dir() + "/except.$$$"));
}

} // namespace
