// The engine entry's options, its run modes and the write folder of an automated run.
#include "launcher/app/run_options.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/hostos.h"
#include "winport/core/hold.h"
#include "winport/core/paths.h"
#include "winport/core/run_progress.h"

namespace {

// The run-to folder's name lives as long as the port keeps its pointer: the whole run.
char write_template[1024];

// Prefixes passed here end in "=", so an option without its value part does not match and falls
// through to the unknown-option case.
bool starts_with(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// A variable set to an empty string counts as unset. The pointer leads into the environment, and
// RunOptions keeps it without a copy.
const char* non_empty_env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// A folder that exists already is fine; anything else that is not a folder is not.
bool make_folder(const char* path) {
    // One level only: a missing parent folder makes this fail.
    if (mkdir(path, 0755) == 0) return true;
    struct stat st {};
    // stat follows links, so a link that leads to a folder passes too. For a plain file of that
    // name errno is still EEXIST, which the caller's message then prints.
    return errno == EEXIST && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

namespace app {

// Reading stops at the first character that is not a digit: "12x" gives 12, "-5" and an empty text
// give 0. The text must not be null.
int read_count(const char* text) {
    long long n = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        // Tested after each digit, so n is at most INT_MAX before the next multiplication and the
        // long long cannot overflow, however many digits follow.
        if (n > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(n);
}

// These run while the arguments are still being read, before choose_run_mode can refuse the
// combination, and in the order the arguments were given.
OptionActions port_option_actions() {
    OptionActions a;
    a.skirmish_order = [](const char* text) { tv2port_set_skirmish_order(text); };
    a.frames = [](int n) { tv2port_set_frames(n); };
    a.input_script = [](const char* file) { setenv("TV2_NATIVE_INPUT_SCRIPT", file, 1); };
    a.load_save = [](const char* file) { tv2port::request_resume(file); };
    a.after_pid = [](long pid) { hostos::wait_for_process(pid); };
    return a;
}

// The environment is read first, so an argument overrides it, and a later argument overrides an
// earlier one of the same name. The options hold pointers into argv and the environment, not
// copies, so both must stay unchanged as long as the options are used.
void read_run_options(int argc, char** argv, RunOptions& o, std::vector<std::string>& restart,
                      const OptionActions& actions) {
    o.data_dir = non_empty_env("TV2_DATA_DIR");
    o.mod = non_empty_env("TV2_NATIVE_MOD");
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // The two-argument form takes the next argument whatever it looks like, so a path that
        // starts with "--" is not read as an option. Without a following argument the folder stays
        // as it was.
        if (std::strcmp(a, "--data-dir") == 0) {
            restart.emplace_back(a);
            if (i + 1 < argc) {
                o.data_dir = argv[++i];
                restart.emplace_back(o.data_dir);
            }
            continue;
        }
        // choose_mod puts options.mod ahead of the stored "mod" setting, so a restart that
        // inherited "--mod=" could not start with another mod from the settings. The process id to
        // wait for likewise concerns one start only.
        bool keep = true;
        if (starts_with(a, "--data-dir="))
            o.data_dir = a + 11;
        else if (std::strcmp(a, "--smoke-test") == 0)
            o.smoke_test = true;
        else if (starts_with(a, "--run-to=")) o.run_to = a + 9;
        else if (starts_with(a, "--run-seconds=")) o.run_seconds = read_count(a + 14);
        else if (starts_with(a, "--write-dir=")) o.write_dir = a + 12;
        else if (starts_with(a, "--skirmish=")) o.skirmish = a + 11;
        else if (starts_with(a, "--game-args=")) o.game_args = a + 12;
        else if (starts_with(a, "--skirmish-frames=")) o.skirmish_frames = read_count(a + 18);
        else if (starts_with(a, "--skirmish-order=")) actions.skirmish_order(a + 17);
        else if (starts_with(a, "--play=")) o.play = a + 7;
        else if (starts_with(a, "--net-seat=")) o.net_seat = a[11] >= '0' && a[11] <= '9' ? read_count(a + 11) : INT_MAX;
        else if (starts_with(a, "--net-peers=")) o.net_peers = a + 12;
        else if (starts_with(a, "--frames=")) actions.frames(read_count(a + 9));
        else if (starts_with(a, "--input-script=")) actions.input_script(a + 15);
        else if (std::strcmp(a, "--app") == 0) o.app = true;
        else if (std::strcmp(a, "--setup") == 0) o.setup = true;
        else if (starts_with(a, "--load-save=")) actions.load_save(a + 12);
        else if (starts_with(a, "--mod=")) o.mod = a + 6, keep = false;
        else if (starts_with(a, "--after-pid=")) actions.after_pid(read_count(a + 12)), keep = false;
        else if (starts_with(a, "--") && !o.unknown)
            o.unknown = a;
        // Unknown options and arguments without "--" are passed on as well; the latter are
        // otherwise ignored.
        if (keep) restart.emplace_back(a);
    }
}

// In any other position or with more arguments "--crash-report" is an ordinary argument, which
// read_run_options records as unknown and choose_run_mode then refuses.
bool crash_report_requested(int argc, char** argv) {
    return argc == 3 && std::strcmp(argv[1], "--crash-report") == 0;
}

// The port's skirmish and seat are set only after every check has passed, and `mode` is written
// only when the result is true.
bool choose_run_mode(const RunOptions& o, bool launched_as_app, RunMode& mode) {
    if (o.unknown) {
        std::fprintf(stderr, "app: %s is not an option of this program\n", o.unknown);
        return false;
    }
    // --play is left out on purpose of this test's result: a program launched as an app with
    // --play stays interactive, and interactive_startup hands the map to the port.
    const bool harness = o.run_to || o.skirmish || o.smoke_test;
    // --app asks for the interactive game from any launch; without it, one of the harness options
    // is enough to make an app launch automated.
    if (o.app || (!harness && launched_as_app)) {
        if (o.app && harness) {
            std::fputs("--app is the interactive game: not with --run-to, --skirmish or --smoke-test\n",
                       stderr);
            return false;
        }
        mode = RunMode::interactive;
        return true;
    }
    if (o.skirmish && !o.run_to) {
        std::fputs("--skirmish is a test harness: use it with --run-to=<milestone> (e.g. frame)\n",
                   stderr);
        return false;
    }
    if (o.play && (o.skirmish || o.run_to)) {
        std::fputs("--play is interactive: not with --skirmish or --run-to\n", stderr);
        return false;
    }
    // Peers alone name the machines a local-network lobby reaches without broadcasts.
    if (o.net_seat >= 0 && !o.skirmish) {
        std::fputs("--net-seat and --net-peers seat a network skirmish: use them with --skirmish=<map>\n",
                   stderr);
        return false;
    }
    // Both sides are yes or no, so they differ when just one of the two options was given. Peers
    // without a skirmish pass, as the seat check above does.
    if (o.skirmish && (o.net_seat >= 0) != (o.net_peers != nullptr)) {
        std::fputs("--net-seat=N and --net-peers=HOST:PORT[,...] go together\n", stderr);
        return false;
    }
    // A seat that does not begin with a digit was read as INT_MAX, so "--net-seat=x" or
    // "--net-seat=-1" ends here instead of passing as seat 0 or as no seat.
    if (o.net_seat > 7) {
        std::fputs("--net-seat: a seat from 0 to 7\n", stderr);
        return false;
    }
    if (o.skirmish) tv2port_set_skirmish(o.skirmish, o.skirmish_frames);
    // With peers alone the seat passed on is still -1.
    if (o.net_seat >= 0 || o.net_peers) tv2port_set_net_seat(o.net_seat, o.net_peers);
    if (o.net_seat < 0 && o.play) tv2port_set_skirmish(o.play, 0);
    mode = RunMode::automated;
    return true;
}

// interactive_startup calls this too when a write folder was given; without a milestone only the
// folder part takes effect.
int prepare_write_folder_and_run_to(RunOptions& o) {
    if (o.run_to && !o.write_dir) {
        const char* tmp = std::getenv("TMPDIR");
        if (!tmp || !*tmp) tmp = "/tmp";
        // mkdtemp replaces the six X in place, so the name must be in a writable buffer, and that
        // same buffer then becomes the write folder's name.
        const int n = std::snprintf(write_template, sizeof write_template, "%s/tv2-native-run-XXXXXX", tmp);
        // Without a write folder the game's writes would land in the player's game folder.
        if (n < 0 || n >= static_cast<int>(sizeof write_template) || !mkdtemp(write_template)) {
            // A name cut short by snprintf leaves no meaningful errno, so that case has a text of
            // its own.
            std::fprintf(stderr, "run-to: cannot make a write folder under %s: %s\n", tmp,
                         n >= static_cast<int>(sizeof write_template) ? "name too long" : std::strerror(errno));
            return 1;
        }
        o.write_dir = write_template;
    }
    if (o.write_dir) {
        // A folder just made by mkdtemp passes here as one that exists already.
        if (!make_folder(o.write_dir)) {
            std::fprintf(stderr, "run-to: cannot make the write folder %s: %s\n", o.write_dir,
                         std::strerror(errno));
            return 1;
        }
        tv2port::set_write_dir(o.write_dir);
        std::fprintf(stderr, "run-to: writes go to %s\n", o.write_dir);
    }
    if (!o.run_to) return 0;
    if (o.smoke_test) {
        std::fputs("--run-to and --smoke-test exclude each other\n", stderr);
        return 64;
    }
    if (!o.data_dir) {
        std::fputs("--run-to needs --data-dir or TV2_DATA_DIR (the game installation, read only)\n", stderr);
        return 64;
    }
    // The last argument 0 keeps a value the caller has set, so a run can still be made with output
    // or with real sound. Both are set before the run is armed below.
    setenv("TV2_PORT_QUIET", "1", 0);
    setenv("SDL_AUDIO_DRIVER", "dummy", 0);
    tv2port_run_to(o.run_to, o.run_seconds);
    return 0;
}

} // namespace app
