// Settings files from outside (left by an older build, edited by hand, damaged): both readers stay
// inside the file, the launcher's rewrite keeps every line but the game line byte for byte, and
// the app's save reads back as the map it wrote.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "launcher/app/settings.h"
#include "launcher/one_game_options.h"
#include "launcher/settings_file.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fuzz/fuzz_target.h"

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

const tv2test::TempDir& folder() {
    static bool memory = (tv2test::prefer_memory_folders(), true);
    (void)memory;
    static tv2test::TempDir dir;
    return dir;
}

bool is_game_line(const std::string& line) {
    return line.size() <= app::settings_max_line && line.rfind("game=", 0) == 0;
}

std::string one_line(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\n' && c != '\r') out += c;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = folder().write("settings", text);

    // The launcher: the game line is rewritten, every other line kept as it was.
    std::vector<std::string> before;
    check(app::read_settings_lines(path, before, nullptr) == app::SettingsState::readable);
    bool opened = false;
    one_game::read_game_setting(path, &opened);
    check(opened);
    check(one_game::write_setting(path, "qm").empty());
    std::vector<std::string> after;
    check(app::read_settings_lines(path, after, nullptr) == app::SettingsState::readable);
    std::vector<std::string> expected = before;
    bool replaced = false;
    for (std::string& line : expected)
        if (is_game_line(line)) {
            line = "game=qm";
            replaced = true;
        }
    if (!replaced) expected.push_back("game=qm");
    // A line's own carriage returns before its end are removed by the reader, so compare what
    // the reader sees of both files.
    check(after == expected);
    check(one_game::read_game_setting(path, nullptr) == "qm");

    // The app: what it saves loads back as the map it held, as far as a line can carry it.
    folder().write("settings", text);
    setenv("TV2_NATIVE_SETTINGS", path.c_str(), 1);
    app::Settings loaded;
    loaded.load();
    loaded.save();
    app::Settings back;
    back.load();
    std::map<std::string, std::string> carried;
    for (const auto& [key, value] : loaded.values) {
        std::string k = one_line(key), v = one_line(value);
        if (!k.empty() && k[0] == '#') continue;
        if (k.size() + 1 + v.size() > app::settings_max_line) continue;
        carried[k] = v;
    }
    check(back.values == carried);
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    const std::vector<std::string> texts = {
        "",
        "# Tarvos 2 (native) settings: written by the app\ngame=qm\ninstall_id=0badc0de\nmod=\n",
        "game=qm\r\n\r\ndata_dir=/games/one\r\nfullscreen=1\r\n",
        "a=b=c\n k = v \n=v\nno sign\n#game=qm\ngame=tv2\ngame=qm",
        std::string(4095, 'x') + "game=qm\n" + std::string(4090, 'y') + "\ngame=" + std::string(4090, 'q') +
            "\n",
        std::string("mod=a\0b\ngame=qm\0\n", 17),
        "\r\r\n\n\rgame=qm\r",
    };
    FuzzSeeds seeds;
    for (const std::string& t : texts) seeds.emplace_back(t.begin(), t.end());
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale) / 4;
    std::string lines;
    for (size_t i = 0; lines.size() < n; ++i) lines += "key" + std::to_string(i) + "=value\n";
    return {{"counts: lines", text(lines)},
            {"counts: game lines", repeated_text("", "game=qm\n", n)},
            {"sizes: one line", repeated_text("game=", "q", n)}};
}
