// The base edition's debug and frame-CRC output, each case in a child process so that the
// switches are read on first use as in a run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tests/fixtures/child_process.h"
#include "winport/native/debug_output.h"

#if !TV2_EDITION_QM

namespace {

const char* const child_case = "TV2_TEST_DEBUG_OUTPUT_CASE";

tv2test::ChildResult run_case(const std::string& which, std::map<std::string, std::string> env) {
    env[child_case] = which;
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return {};
    return tv2test::run_child({self}, env);
}

// What the child wrote between its markers, without the sanitizers' or the runtime's own lines.
std::string written(const tv2test::ChildResult& r) {
    const std::string begin = "<<", end = ">>";
    size_t from = r.output.find(begin);
    size_t to = r.output.find(end, from == std::string::npos ? 0 : from);
    if (from == std::string::npos || to == std::string::npos) return "(no markers)";
    return r.output.substr(from + begin.size(), to - from - begin.size());
}

// Started as the child of a case below, the program makes that case's calls between two markers
// and ends before the tests run.
[[maybe_unused]] const bool child_done = [] {
    const char* which = std::getenv(child_case);
    if (!which) return false;
    const std::string c = which;
    fprintf(stderr, "<<");
    fflush(stderr);
    if (c == "hello") DebugString("hello %d %s\n", 42, "x");
    if (c == "long") DebugString("%s", std::string(3000, 'q').c_str());
    if (c == "null") DebugString(nullptr);
    if (c == "crc") RB_Log_Frame_CRC(17, 0xBEEF);
    fprintf(stderr, ">>");
    fflush(stderr);
    _exit(0);
}();

} // namespace

TEST(DebugOutput, SwitchesAndLimits) {
    struct Case {
        const char* name;
        const char* which;
        std::map<std::string, std::string> env;
        std::string output;
    };
    const std::string unset = tv2test::unset_env;
    const Case cases[] = {
        {"on", "hello", {{"TV2_NATIVE_DEBUG_LOG", "1"}}, "hello 42 x\n"},
        {"on by the first character", "hello", {{"TV2_NATIVE_DEBUG_LOG", "1yes"}}, "hello 42 x\n"},
        {"2 is off", "hello", {{"TV2_NATIVE_DEBUG_LOG", "2"}}, ""},
        {"unset is off", "hello", {{"TV2_NATIVE_DEBUG_LOG", unset}}, ""},
        {"a long text is cut at 2047", "long", {{"TV2_NATIVE_DEBUG_LOG", "1"}}, std::string(2047, 'q')},
        {"a null format", "null", {{"TV2_NATIVE_DEBUG_LOG", "1"}}, ""},
        {"frame CRC",
         "crc",
         {{"TV2_NATIVE_DEBUG_LOG", "1"}, {"TV2_NATIVE_CRC_LOG", ""}},
         "crc 17 0000beef\n"},
        {"frame CRC without debug output",
         "crc",
         {{"TV2_NATIVE_DEBUG_LOG", unset}, {"TV2_NATIVE_CRC_LOG", "1"}},
         ""},
        {"debug output without frame CRC",
         "crc",
         {{"TV2_NATIVE_DEBUG_LOG", "1"}, {"TV2_NATIVE_CRC_LOG", unset}},
         ""},
    };
    for (const Case& c : cases) {
        tv2test::ChildResult r = run_case(c.which, c.env);
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.output;
        EXPECT_EQ(written(r), c.output) << c.name;
    }
}

#endif
