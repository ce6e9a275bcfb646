// Options, edition choice and the settings rewrite of the launcher.
#include "launcher/one_game_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "launcher/settings_file.h"

namespace one_game {

namespace {

// Written just when the file is new; an existing file keeps its own lines.
constexpr const char* settings_header = "# Tarvos 2 (native) settings: written by the app";

// rfind with position 0 can match at the start alone, so it does not search the rest of the
// string.
bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A line longer than the readers' 4095 bytes is kept whole and never taken for a setting.
bool is_game_line(const std::string& line) {
    return line.size() <= app::settings_max_line && starts_with(line, "game=");
}

std::string left_alone(const std::string& path, const std::string& reason) {
    return "one-game: settings file " + path + " " + reason + "; left as it is\n";
}

// Creates the missing folders from the top down: "/a/b/file" gives "/a", then "/a/b". The loop
// starts at 1, so the root is not attempted. The results of mkdir are ignored, as a folder that
// already exists fails too.
void make_parent_dirs(const std::string& path) {
    size_t last = path.find_last_of("/\\");
    if (last == std::string::npos) return;
    for (size_t i = 1; i <= last; ++i) {
        if (i == last || path[i] == '/' || path[i] == '\\') {
            std::string prefix = path.substr(0, i);
            if (!prefix.empty()) mkdir(prefix.c_str(), 0755);
        }
    }
}

} // namespace

// The word goes into the settings file and must match what choose_edition compares with. A number
// other than expansion_edition counts as the base edition.
const char* edition_word(int edition) { return edition == expansion_edition ? "qm" : "tv2"; }
const char* edition_title(int edition) { return edition == expansion_edition ? "Morvane" : "Tarvos 2"; }

// Options for the launcher alone are taken out; what remains goes to the engine in its order, with
// the program name first. When --game is repeated, the last one wins.
Options parse_options(int argc, char** argv) {
    Options o;
    o.pass.push_back(argc > 0 && argv[0] ? argv[0] : "");
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        if (arg == "--game=tv2") {
            o.game = base_edition;
        } else if (arg == "--game=qm") {
            o.game = expansion_edition;
        } else if (starts_with(arg, "--engine-dir=")) {
            // accepted for compatibility; the engine is linked in
        } else if (starts_with(arg, "--engine-scripts=")) {
            o.has_scripts = true;
            // A repeated option replaces the earlier list instead of adding to it.
            o.scripts.clear();
            std::string list = arg.substr(std::strlen("--engine-scripts="));
            size_t start = 0;
            for (;;) {
                size_t comma = list.find(',', start);
                // Empty entries are kept because the position is the run number: "a,,b" gives "a",
                // "" and "b", so the second run has no script.
                o.scripts.push_back(list.substr(start, comma == std::string::npos ? comma : comma - start));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else {
            if (starts_with(arg, "--run-seconds="))
                o.run_seconds = std::strtol(arg.c_str() + std::strlen("--run-seconds="), nullptr, 10);
            if (starts_with(arg, "--run-to=")) o.automated = true;
            // The run options read above are passed on as well; run_arguments later finds
            // --run-seconds in this list and rewrites it.
            o.pass.push_back(arg);
        }
    }
    return o;
}

// The one path the app uses too, so that both always name one file.
std::string settings_path() { return app::settings_path(); }

// Returns the value of the last game line, or an empty string without one. Both output pointers
// may be null. refused receives a ready message, or is emptied when the file was not refused.
std::string read_game_setting(const std::string& path, bool* opened, std::string* refused) {
    std::vector<std::string> lines;
    std::string reason;
    app::SettingsState state = app::read_settings_lines(path, lines, &reason);
    if (opened) *opened = state == app::SettingsState::readable;
    if (refused) *refused = state == app::SettingsState::refused ? left_alone(path, reason) : std::string();
    std::string value;
    for (const std::string& line : lines)
        if (is_game_line(line)) value = line.substr(5);
    return value;
}

// Changes the game line and keeps the others. The result is empty unless the file was refused;
// then it is the message to print.
std::string write_setting(const std::string& path, const char* word) {
    std::vector<std::string> lines;
    const std::string game_line = std::string("game=") + word;
    std::string reason;
    switch (app::read_settings_lines(path, lines, &reason)) {
    case app::SettingsState::refused:
        // Not the program's file, or not readable: rewriting it would lose what it holds.
        return left_alone(path, reason);
    case app::SettingsState::missing:
        lines = {settings_header, game_line};
        break;
    case app::SettingsState::readable: {
        bool replaced = false;
        for (std::string& line : lines) {
            if (is_game_line(line)) {
                // All game lines are replaced, not just the first, because the reader takes the
                // last one.
                line = game_line;
                replaced = true;
            }
        }
        if (!replaced) lines.push_back(game_line);
        break;
    }
    }
    make_parent_dirs(path);
    app::write_settings_lines(path, lines);
    return {};
}

Choice choose_edition(const Options& options, const char* settings_env, const std::string& path) {
    Choice c;
    char line[256];
    // An automated run without a settings variable neither reads nor writes the settings file, so
    // it does not depend on the last choice or change it.
    if (options.automated && (!settings_env || !*settings_env)) {
        c.edition = options.game >= 0 ? options.game : base_edition;
        std::snprintf(line, sizeof line, "one-game: starting %s (%s)\n", edition_title(c.edition),
                      options.game >= 0 ? "--game" : "default");
        c.message = line;
        c.remember = false;
        return c;
    }
    if (options.game >= 0) {
        c.edition = options.game;
        std::snprintf(line, sizeof line, "one-game: starting %s (--game)\n", edition_title(c.edition));
    } else {
        bool opened = false;
        std::string refused;
        std::string value = read_game_setting(path, &opened, &refused);
        // A missing or unknown value falls back to the base edition.
        c.edition = value == "qm" ? expansion_edition : base_edition;
        std::snprintf(line, sizeof line, "one-game: starting %s (%s)\n", edition_title(c.edition),
                      opened && !value.empty() ? "the game chosen last" : "default");
        if (!refused.empty()) {
            // Left alone for the whole run: neither now nor at a swap is it rewritten.
            c.message = refused + line;
            return c;
        }
    }
    // The choice is stored at the start too, so a default or a --game is what the next start
    // finds.
    std::string refused = write_setting(path, edition_word(c.edition));
    c.message = refused + line;
    c.remember = refused.empty();
    return c;
}

// The limit covers the whole process, so each run gets what is left: 60 seconds with 12500 ms
// elapsed gives 60 - 12 = 48. Without a positive limit the arguments pass unchanged.
std::vector<std::string> run_arguments(const Options& options, long elapsed_ms) {
    std::vector<std::string> args = options.pass;
    if (options.run_seconds > 0) {
        long left = options.run_seconds - elapsed_ms / 1000;
        // A swap after the time is used up still passes a positive limit of 1 second.
        if (left <= 1) left = 1;
        char text[64];
        std::snprintf(text, sizeof text, "--run-seconds=%ld", left);
        for (std::string& arg : args)
            if (starts_with(arg, "--run-seconds=")) arg = text;
    }
    return args;
}

// Without --engine-scripts an inherited variable stays as it is. With it, a run that has no entry
// or an empty one gets the variable removed, or it would replay the script of the run before.
void apply_engine_script(const Options& options, size_t run) {
    if (!options.has_scripts) return;
    if (run < options.scripts.size() && !options.scripts[run].empty())
        setenv("TV2_NATIVE_INPUT_SCRIPT", options.scripts[run].c_str(), 1);
    else
        unsetenv("TV2_NATIVE_INPUT_SCRIPT");
}

} // namespace one_game
