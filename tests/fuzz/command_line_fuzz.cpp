// The game's command line and the bridged network's dotted number, from arbitrary text: every
// input is split into its words and read without touching memory it does not own.
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/filesource.h"
#include "foundation/strtable.h"
#include "game/init.h"
#include "game/startup.h"
#include "tests/fixtures/string_file.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// The texts a refused or help command line prints.
class StringFiles : public FileSourceClass {
public:
    bool Read_File(char const*, bool, std::vector<unsigned char>& contents, size_t max_size) override {
        static std::vector<unsigned char> const bytes =
            tv2test::simple_csf({"TXT_INVALID", "TXT_OPTION_HELP_01", "TXT_OPTION_HELP_02",
                                 "TXT_OPTION_HELP_03", "TXT_OPTION_HELP_04", "TXT_OPTION_HELP_05",
                                 "TXT_OPTION_HELP_06"})
                .bytes();
        if (bytes.size() > max_size) return false;
        contents = bytes;
        return true;
    }
    bool Is_Available(char const*, bool) override { return true; }
};

StringFiles Files;

} // namespace

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    for (char const* line : {"-ATTRACT -SPEEDCONTROL", "-XQA", "-XQQ -WIN -1024x768",
                             "-DESTNET0a.0.0.1.5 -SOCKET100 -DROP=25", "  -noaudio   -record -play -? -NOSTR",
                             "-480 -16 -MPDEBUG -NETGEAR -DLINK1 -NOROUTER -STEALTH -MESSAGES",
                             "-DESTNETff.ff -SOCKET -DROP= -X -9"}) {
        seeds.emplace_back(line, line + std::strlen(line));
    }
    return seeds;
}

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The printed texts go nowhere: the fuzzer reports on the error output.
    static bool const quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    FoundationFiles = &Files;
    // WinMain keeps at most 1,023 characters of the line.
    std::string text(reinterpret_cast<char const*>(data), size < 1023 ? size : 1023);
    text = text.c_str();
    Parse_Destination_Network(text.c_str());

    char* argv[21] = {};
    argv[0] = const_cast<char*>("game.exe");
    int const argc = Split_Command_Line(text.data(), argv, 20);
    Parse_Command_Line(argc, argv);
    return 0;
}
#endif

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    return {{"counts: a word for every two bytes", repeated_text("", " -X", n)},
            {"sizes: one long option", repeated_text("-DROP=", "9", n)},
            {"sizes: a long dotted number", repeated_text("-DESTNET", "ff.", n)}};
}
