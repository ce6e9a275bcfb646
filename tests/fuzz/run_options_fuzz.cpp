// Program arguments (a relaunch passes saved ones back, a shell passes the player's): both option
// readers take any list of arguments, NUL-separated in the input, without fault.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/app/run_options.h"
#include "launcher/one_game_options.h"
#include "tests/fuzz/fuzz_target.h"

// Splits the input at its NUL bytes into an argument list and gives the same list to every reader
// in turn: read_run_options, crash_report_requested, one_game::parse_options and, word by word,
// read_count. The words own the text that argv points into, so they must stay unchanged until the
// last reader is done.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words(1, "tv2-native");
    words.emplace_back();
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back() += static_cast<char>(data[i]);
    }
    std::vector<char*> argv;
    // Pointers are taken only once the list is complete, because a growing vector moves its
    // strings.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    app::RunOptions options;
    std::vector<std::string> restart;
    app::OptionActions actions;
    // These handlers do nothing, so options that ask for an action are parsed without one being
    // carried out.
    actions.skirmish_order = [](const char*) {};
    actions.frames = [](int) {};
    actions.input_script = [](const char*) {};
    actions.load_save = [](const char*) {};
    actions.after_pid = [](long) {};
    app::read_run_options(argc, argv.data(), options, restart, actions);
    if (restart.size() > size_t(argc)) std::abort();
    // An option that is not known is one of the arguments, and looks like an option.
    if (options.unknown != nullptr) {
        bool listed = false;
        // Compares addresses, not text: unknown has to point at one of the arguments themselves.
        for (const char* a : argv) listed = listed || a == options.unknown;
        if (!listed || std::strncmp(options.unknown, "--", 2) != 0) std::abort();
    }
    app::crash_report_requested(argc, argv.data());
    const one_game::Options parsed = one_game::parse_options(argc, argv.data());
    if (parsed.pass.size() > size_t(argc)) std::abort();
    for (const std::string& w : words) (void)app::read_count(w.c_str());
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    // The lengths are explicit because a string made from a bare literal would end at its first
    // NUL.
    const std::vector<std::string> lists = {
        std::string("--game=qm\0--mod=Tanks\0--run-to=frame\0--run-seconds=9", 53),
        std::string("--data-dir\0/games/one\0--skirmish=map01\0--frames=20\0--after-pid=123", 67),
        std::string("--engine-scripts=a,,b\0--play=1\0--app\0--setup\0--smoke-test", 58),
        std::string("--crash-report\0-", 16),
        std::string("--data-dir", 10),
        std::string("--data-dir=/games/two\0--no-such-option\0--run-to=menu-return", 59),
    };
    return fuzz_texts(lists);
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale) / 4;
    // The 29 characters include both NULs, so repeated pieces stay separate arguments. The frame
    // count is too large for a 32-bit int.
    return {
        {"counts: arguments", repeated_text("", std::string("--mod=a\0--frames=99999999999\0", 29), n)},
        {"counts: script pieces", repeated_text("--engine-scripts=", ",a", n)},
        {"sizes: one long argument", repeated_text("--run-to=", "9", n)},
    };
}
