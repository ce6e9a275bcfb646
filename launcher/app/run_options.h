// The engine entry's options and environment, the choice of run mode and the write folder of an
// automated run. Kept apart from the entry so that every rule can be tested without SDL.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace app {

struct RunOptions {
    const char* data_dir = nullptr; // "--data-dir PATH", "--data-dir=PATH" or TV2_DATA_DIR
    const char* mod = nullptr;      // "--mod=" or TV2_NATIVE_MOD
    const char* run_to = nullptr;   // milestone of an automated run
    int run_seconds = 5;
    const char* write_dir = nullptr;
    const char* skirmish = nullptr;
    int skirmish_frames = 1;
    const char* play = nullptr;
    int net_seat = -1;               // "--net-seat=N": a seat of a network skirmish
    const char* net_peers = nullptr; // "--net-peers=HOST:PORT[,...]": the other seats
    const char* game_args = "";
    bool smoke_test = false;
    bool app = false;
    bool setup = false;
    // The first argument that looks like an option ("--...") and is none of these.
    const char* unknown = nullptr;
};

// The options that act as soon as they are read. Tests replace them; the defaults call the port.
struct OptionActions {
    std::function<void(const char*)> skirmish_order;
    std::function<void(int)> frames;
    std::function<void(const char*)> input_script;
    std::function<void(const char*)> load_save;
    std::function<void(long)> after_pid;
};
OptionActions port_option_actions();

// Reads argv[1..] in order into `options` (defaults from the environment first) and appends every
// argument but "--mod=" and "--after-pid=" ones to `restart`.
void read_run_options(int argc, char** argv, RunOptions& options, std::vector<std::string>& restart,
                      const OptionActions& actions);

// Exactly "--crash-report" and a path after the program path.
bool crash_report_requested(int argc, char** argv);

enum class RunMode { interactive, automated };

// The mode, or false with the conflict (or the option that is not known) written to the standard
// error stream (result 64).
bool choose_run_mode(const RunOptions& options, bool launched_as_app, RunMode& mode);

// Makes and announces the write folder; with a run-to milestone and none given, a fresh one under
// TMPDIR. Then the run-to checks and the watchdog. Returns 0 to go on, or the entry's result.
int prepare_write_folder_and_run_to(RunOptions& options);

// Decimal leading digits; none reads as 0, too many saturate.
int read_count(const char* text);

} // namespace app
