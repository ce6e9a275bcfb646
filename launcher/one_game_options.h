// The launcher's options, edition choice and settings-file rewrite, kept apart from the run loop
// so that they can be tested without an edition.
#pragma once

#include <string>
#include <vector>

namespace one_game {

enum Edition { base_edition = 0, expansion_edition = 1 };

const char* edition_word(int edition);  // "tv2" / "qm"
const char* edition_title(int edition); // "Tarvos 2" / "Morvane"

struct Options {
    int game = -1;                     // edition named by "--game=", -1 when none
    std::vector<std::string> pass;     // pass-through list, starting with the program path
    bool has_scripts = false;          // "--engine-scripts=" was given
    std::vector<std::string> scripts;  // its pieces, empty ones kept
    long run_seconds = 0;              // from the last "--run-seconds="
    bool automated = false;            // a "--run-to=" argument was seen
};

Options parse_options(int argc, char** argv);

struct Choice {
    int edition = base_edition;
    // The "one-game: starting ..." line, after a line on a settings file that was left alone.
    std::string message;
    bool remember = false; // false also when the settings file is left alone
};

// Chooses the edition as the launcher does before SDL starts; writes the settings file when the
// choice is remembered. `settings_env` is TV2_NATIVE_SETTINGS (null when unset).
Choice choose_edition(const Options& options, const char* settings_env, const std::string& path);

std::string settings_path();
// The value of the last "game=" line, with `opened` telling whether the file could be read;
// `refused` (may be null) receives the log line of a file that exists but is left alone.
std::string read_game_setting(const std::string& path, bool* opened, std::string* refused = nullptr);
// Rewrites the file's game line. A file that exists but cannot be read, is no regular file or is
// too large is left as it is: the result is then its log line, else empty.
std::string write_setting(const std::string& path, const char* word);

// The argument copy for one run: "--run-seconds=" recomputed from the time elapsed since SDL started.
std::vector<std::string> run_arguments(const Options& options, long elapsed_ms);

// TV2_NATIVE_INPUT_SCRIPT for run `run` of an "--engine-scripts=" list.
void apply_engine_script(const Options& options, size_t run);

} // namespace one_game
