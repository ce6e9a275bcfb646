// The game INI from outside (the player's copy, one a mod or an older build left): the rewrite
// of the play resolution keeps every other line in order, byte for byte, NULs included.
#include <cstdlib>
#include <string>
#include <strings.h>
#include <cstdio>
#include <vector>

#include "launcher/app/resolution.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

#if TV2_EDITION_QM
const char* const ini_name = "TV2MD.INI";
const char* const template_name = "tv2md.ini";
#else
const char* const ini_name = "TV2.INI";
const char* const template_name = "tv2.ini";
#endif

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

// Lines as the rewrite reads them, one at a time: split at line feeds, the carriage returns
// before one dropped.
struct Lines {
    const std::string& text;
    size_t at = 0;
    bool next(std::string& line) {
        if (at >= text.size()) return false;
        size_t end = text.find('\n', at);
        const size_t after = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos) end = text.size();
        while (end > at && text[end - 1] == '\r') --end;
        line.assign(text, at, end - at);
        at = after;
        return true;
    }
};

bool resolution_key(const std::string& line) {
    for (const char* key : {"ScreenWidth=", "ScreenHeight=", "AllowHiResModes="})
        if (strncasecmp(line.c_str(), key, std::char_traits<char>::length(key)) == 0) return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string write = fuzz_folder().mkdir("write"), game = fuzz_folder().mkdir("game");
    std::remove((write + "/" + ini_name).c_str());
    fuzz_folder().write(std::string("game/") + template_name, text);
    app::set_ini_resolution(write, game, 1040, 720);
    const std::string out = tv2test::read_file(write + "/" + ini_name);
    fuzz_check(out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0);
    fuzz_check(out.find("ScreenWidth=1040\r\n") != std::string::npos);
    fuzz_check(out.find("ScreenHeight=720\r\n") != std::string::npos);
    // Every line of the input but the resolution keys is in the output, in its order.
    Lines before{text}, after{out};
    std::string line, other;
    while (before.next(line)) {
        if (resolution_key(line)) continue;
        bool found = false;
        while (!found && after.next(other)) found = other == line;
        fuzz_check(found);
    }
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    const std::vector<std::string> texts = {
        "",
        "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n[Sound]\r\nVolume=5\r\n",
        "[Options]\nGameSpeed=3\n[video]\nscreenwidth=640\nAllowHiResModes=no\nStretch=yes\n",
        std::string("[Video]\nName=a\0b\nScreenWidth=1\0x\n\n[Video]x\n", 40),
        "\r\r\n[Video]\rScreenWidth=3\n" + std::string(5000, 'k') + "\nlast",
    };
    return fuzz_texts(texts);
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    return {
        {"counts: empty lines", repeated_text("", "\n", n)},
        {"counts: keys of many [Video] sections", repeated_text("", "[Video]\nScreenWidth=1\nx=y\n", n)},
        {"sizes: one line", repeated_text("[Video]\n", "v", n)},
    };
}
