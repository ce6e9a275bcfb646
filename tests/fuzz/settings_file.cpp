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
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/fuzz_target.h"

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

bool is_game_line(const std::string& line) {
    return line.size() <= app::settings_max_line && line.rfind("game=", 0) == 0;
}

std::string one_line(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\n' && c != '\r') out += c;
    return out;
}

// The bytes the lines take in a file.
size_t text_size(const std::vector<std::string>& lines) {
    size_t size = 0;
    for (const std::string& line : lines) size += line.size() + 1;
    return size;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz_folder().write("settings", text);

    // A file past the size limit is refused whole, and left as it is.
    std::vector<std::string> before;
    if (size > app::settings_max_bytes) {
        fuzz_check(app::read_settings_lines(path, before, nullptr) == app::SettingsState::refused);
        fuzz_check(before.empty());
        return 0;
    }
    // The launcher: the game line is rewritten, every other line kept as it was.
    fuzz_check(app::read_settings_lines(path, before, nullptr) == app::SettingsState::readable);
    bool opened = false;
    one_game::read_game_setting(path, &opened);
    fuzz_check(opened);
    fuzz_check(one_game::write_setting(path, "qm").empty());
    std::vector<std::string> after;
    fuzz_check(app::read_settings_lines(path, after, nullptr) == app::SettingsState::readable);
    std::vector<std::string> expected = before;
    bool replaced = false;
    for (std::string& line : expected)
        if (is_game_line(line)) {
            line = "game=qm";
            replaced = true;
        }
    if (!replaced) expected.push_back("game=qm");
    // A line's own carriage returns before its end are removed by the reader, so compare what
    // the reader sees of both files; a file that would grow past the limit stays as it was.
    if (text_size(expected) > app::settings_max_bytes) {
        fuzz_check(after == before);
    } else {
        fuzz_check(after == expected);
        fuzz_check(one_game::read_game_setting(path, nullptr) == "qm");
    }

    // The app: what it saves loads back as the map it held, as far as a line can carry it.
    fuzz_folder().write("settings", text);
    setenv("TV2_NATIVE_SETTINGS", path.c_str(), 1);
    app::Settings loaded;
    loaded.load();
    loaded.save();
    app::Settings back;
    back.load();
    std::vector<std::string> saved{"#"};
    for (const auto& [key, value] : loaded.values) saved.push_back(one_line(key) + "=" + one_line(value));
    if (text_size(saved) + 64 > app::settings_max_bytes) return 0; // its header too: the save may be refused
    std::map<std::string, std::string> carried;
    for (const auto& [key, value] : loaded.values) {
        std::string k = one_line(key), v = one_line(value);
        if (!k.empty() && k[0] == '#') continue;
        if (k.size() + 1 + v.size() > app::settings_max_line) continue;
        carried[k] = v;
    }
    fuzz_check(back.values == carried);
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
    return fuzz_texts(texts);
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
