// The interactive app's start-up, step by step in the order the game relies on.
#include "launcher/app/startup.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "engine/enhancements/enhancements.h"
#include "launcher/app/app_files.h"
#include "launcher/app/crash.h"
#include "launcher/app/import.h"
#include "launcher/app/main.h"
#include "launcher/app/mod_folders.h"
#include "launcher/app/mods.h"
#include "launcher/app/resolution.h"
#include "launcher/app/setup.h"
#include "launcher/hostos.h"
#include "winport/core/hold.h"
#include "winport/core/paths.h"
#include "winport/core/run_progress.h"
#include "winport/include/ddraw.h"

// The SDL host's set-up calls, with the host's C linkage; absent from programs without the host.
extern "C" {
// A weak function that no linked part defines has a null address, so each one is tested before its
// call.
void tv2_sdl_host_use_window(SDL_Window* window) __attribute__((weak));
void tv2_sdl_host_options(bool app, bool fullscreen, void (*before_exit)()) __attribute__((weak));
void tv2_sdl_host_touch_options(int seconds) __attribute__((weak));
}
// The enhancement settings' installers and sidebar rows; absent from programs without the engine.
extern "C" int tv2_enh_sidebar_height(int screen_rows) __attribute__((weak));
void tv2_enhancements_store(EnhancementGet get, EnhancementSet set) __attribute__((weak));
void tv2_enhancements_mods(ModListFunction list, const char* running, ModSwitchFunction switch_to,
                           bool restarts) __attribute__((weak));
void tv2_enhancements_mod_info(ModInfoFunction info) __attribute__((weak));

namespace {

#if TV2_EDITION_QM
constexpr const char* window_title = "Morvane";
constexpr const char* exe_variable = "TV2_GAMEMD_EXE";
// Keeps Morvane's writes in a subfolder of the common write folder, apart from those of Tarvos 2.
constexpr const char* write_suffix = "/QM";
#else
constexpr const char* window_title = "Tarvos 2";
constexpr const char* exe_variable = "TV2_GAME_EXE";
constexpr const char* write_suffix = "";
#endif

// The port keeps pointers to these for the whole run.
std::string mod_folder, mod_label, default_write_dir;

void save_settings_at_exit() {
    save_app_settings();
}

// Needs the settings loaded. 0 stands for no id, so a missing, empty or unreadable entry gets a
// new one, saved at once so that it lasts even if the setup is cancelled.
void take_install_id() {
    unsigned long id = app::read_install_id(app_settings.get("install_id"));
    if (id == 0) {
        std::random_device device;
        while (id == 0) id = device() & 0xFFFFFFFFul;
        char text[16];
        std::snprintf(text, sizeof text, "%08lx", id);
        app_settings["install_id"] = text;
        app_settings.save();
    }
    tv2port::set_install_id(static_cast<uint32_t>(id));
}

// Runs before choose_mod, so a mod that arrives as a zip can be used in the same start. On hosts
// that import game files a Mods folder is made first, in the last of the app's own roots.
void import_mod_zips(const std::string& game_folder) {
    if (hostos::imports_game_files()) {
        const std::vector<std::string> own = mod_roots(nullptr);
        if (!own.empty()) app::make_dirs(own.back() + "/Mods");
    }
    for (const std::string& root : mod_roots(game_folder.empty() ? nullptr : game_folder.c_str())) {
        const std::string mods = child_any_case(root, "Mods");
        if (!mods.empty()) mods::import_zips(mods);
    }
}

// The command line or environment goes before the stored setting. On every failure both strings
// end up empty and the game starts without a mod; the setting itself is left alone.
void choose_mod(const app::RunOptions& options, const std::string& game_folder) {
    std::string name = options.mod && *options.mod ? options.mod : app_settings.get("mod");
    mod_folder.clear();
    mod_label.clear();
    if (name.empty()) return;
    mod_folder = find_mod(name.c_str(), game_folder.empty() ? nullptr : game_folder.c_str());
    if (mod_folder.empty()) {
        std::fprintf(
            stderr,
            "mod: %s not found (a folder, or Mods/%s in the app's folder or the game folder); none used\n",
            name.c_str(), name.c_str());
        return;
    }
    // The label names the mod's write folder, so a path ending in "/" or ".." is named by the
    // folder it leads to; a mod without a name of its own would write into the game's own folder.
    mod_label = mod_folder_name(mod_folder);
    if (mod_label.empty()) {
        std::fprintf(stderr, "mod: %s has no folder name of its own; none used\n", mod_folder.c_str());
        mod_folder.clear();
        return;
    }
    tv2port::set_mod_dir(mod_folder.c_str());
    std::fprintf(stderr, "mod: %s from %s\n", mod_label.c_str(), mod_folder.c_str());
}

void screen_step(const std::string& game_folder) {
    // A window just created can get its real size only through events, so these are handled before
    // the size is read.
    for (int i = 0; i < 10; ++i) SDL_PumpEvents();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(app_window, &ww, &wh);
    double uw = ww, uh = wh;
    hostos::Rect usable;
    // The usable area, where the host knows it, replaces the whole window's size.
    if (hostos::usable_rect(app_window, &usable)) uw = usable.width, uh = usable.height;
    // The sizes below are for a landscape screen, even if the device is still held upright.
    if (uw < uh) std::swap(uw, uh);
    // Written as "1024x768" and used as given, after the swap; a text that does not parse or has a
    // size below 1 is ignored.
    if (const char* points = std::getenv("TV2_NATIVE_USABLE_POINTS")) {
        int w = 0, h = 0;
        if (std::sscanf(points, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) uw = w, uh = h;
    }
    int pw = 0, ph = 0;
    app::game_resolution(uw, uh, pw, ph);
    // Without the engine's function the height is 0, which leaves the width uncut.
    pw = app::sidebar_play_width(pw, ph, tv2_enh_sidebar_height ? tv2_enh_sidebar_height(ph) : 0);
    const bool large = app::large_screen(uw, uh);
    std::fprintf(stderr, "app: usable %.0fx%.0f points (window %dx%d): %s screen, play %dx%d\n", uw, uh, ww,
                 wh, large ? "large" : "phone-sized", pw, ph);
    // The write folder is set by now, so the INI goes where the game writes, with the same
    // resolution the port gets below.
    const char* ini_folder = tv2port::write_dir();
    const std::string fallback = hostos::game_write_dir();
    app::set_ini_resolution(ini_folder ? ini_folder : fallback, game_folder, pw, ph);
    tv2port_set_play_mode(pw, ph);
    if (tv2_sdl_host_touch_options) tv2_sdl_host_touch_options(180);
    app::offer_resume();
}

} // namespace

namespace app {

// Leading hexadecimal digits, cut to 32 bits: "0000002a" gives 42, text without such digits gives
// 0, which take_install_id treats as no id.
unsigned long read_install_id(const std::string& text) {
    return std::strtoul(text.c_str(), nullptr, 16) & 0xFFFFFFFFul;
}

// A height `h` below 1 or not below the play height leaves the width alone. Otherwise the width
// shrinks by 168 times the share by which the play height exceeds h. For 1280x720 and h = 600 that
// is 168 * 0.2 = 33.6, so 1246.9 with the rounding half, cut to 1246 and then down to 1240, a
// multiple of 8.
int sidebar_play_width(int play_width, int play_height, int h) {
    if (h < 1 || h >= play_height) return play_width;
    const double w = play_width - 168.0 * (double(play_height) / h - 1.0) + 0.5;
    const int cut = static_cast<int>(w) & ~7;
    // 800 is the least result, also when the subtraction leaves a negative number.
    return cut <= 800 ? 800 : cut;
}

// Returns null when nothing was offered, otherwise the answer as a constant string. Needs the
// write folder set, as the checkpoint is looked for there.
const char* offer_resume() {
    const std::string marker = hostos::settings_dir() + "/resume.pending";
    if (access(marker.c_str(), R_OK) != 0) return nullptr;
    // Removed before the question and before the checkpoint is looked for, so one marker leads to
    // one offer at most, even if the resumed game ends badly.
    unlink(marker.c_str());
    const char* folder = tv2port::write_dir();
    const std::string checkpoint = (folder ? std::string(folder) : hostos::game_write_dir()) + "/CHECKPT.SAV";
    if (access(checkpoint.c_str(), R_OK) != 0) return nullptr;
    bool resume = false;
    if (const char* answer = std::getenv("TV2_NATIVE_RESUME_ANSWER")) {
        // Only the exact word resumes; any other value, an empty one included, means the main
        // menu.
        resume = std::strcmp(answer, "resume") == 0;
    } else {
        SDL_MessageBoxButtonData buttons[2] = {};
        buttons[0].flags = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons[0].buttonid = 0;
        buttons[0].text = "Main Menu";
        buttons[1].flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        buttons[1].buttonid = 1;
        buttons[1].text = "Resume";
        SDL_MessageBoxData box{};
        box.flags = SDL_MESSAGEBOX_INFORMATION;
        box.window = app_window;
        box.title = "Resume your game?";
        box.message = "TV2 was closed while a game was running. Resume from the checkpoint saved then?";
        box.numbuttons = 2;
        box.buttons = buttons;
        int chosen = 0;
        // A message box that cannot be shown, or that is left with Escape, leads to the main menu.
        resume = SDL_ShowMessageBox(&box, &chosen) == 0 && chosen == 1;
    }
    const char* answer = resume ? "resume" : "main menu";
    std::fprintf(stderr, "app: resume offered: %s\n", answer);
    if (resume) tv2port::request_resume("CHECKPT.SAV");
    return answer;
}

void use_mod_of_automated_run(const char* name, const char* data_dir) {
    // Static because the port keeps the pointer after this function has returned.
    static std::string folder;
    // Without a data folder there is no game folder to search: an empty one would be the root.
    folder = find_mod(name, data_dir && *data_dir ? data_dir : nullptr);
    if (folder.empty()) {
        std::fprintf(
            stderr,
            "mod: %s not found (a folder, or Mods/%s in the app's folder or the game folder); none used\n",
            name, name);
        return;
    }
    tv2port::set_mod_dir(folder.c_str());
    std::fprintf(stderr, "mod: %s from %s\n", name, folder.c_str());
}

// False means that the program should not go on to the game, and `result` then holds the entry's
// result: 0 for a cancelled setup, 1 when SDL fails, or that of the write folder's preparation. On
// true `result` is untouched. The order matters: settings, setup, mod, write folder, then the
// screen, each using what came before.
bool interactive_startup(RunOptions& options, std::string& game_folder, int& result) {
    install_crash_handler();
    if (!std::getenv("TV2_NATIVE_LOG_STDERR")) {
        if (engine && engine->after_swap) {
            adopt_log();
        } else {
            std::fprintf(stderr, "app: logging to %s/tv2-native.log\n", hostos::log_dir().c_str());
            open_log();
        }
    }
    SDL_SetHint(SDL_HINT_APP_NAME, "TV2");
    if (options.play) tv2port_set_skirmish(options.play, 0);
    // Only a folder given by the player is prepared here; the default one has to wait until the
    // mod is known.
    if (options.write_dir) {
        if (const int r = prepare_write_folder_and_run_to(options)) {
            result = r;
            return false;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        result = 1;
        return false;
    }
    app_settings.load();
    take_install_id();

    const char* forced_env = std::getenv("TV2_NATIVE_SETUP");
    const bool forced = options.setup || (forced_env && forced_env[0] == '1');
    // Given to setup through the settings, so the folder passes the same checks as a stored one
    // and is remembered once setup succeeds. A forced setup keeps the stored folder instead.
    if (!forced && options.data_dir) app_settings["data_dir"] = options.data_dir;

    std::string folder, exe;
    bool ready;
    if (hostos::imports_game_files()) {
        // The setup shows its folder picker over a window, so one must exist before it; a window
        // the engine already has is used again.
        app_window = engine ? engine->window : nullptr;
        if (!app_window) {
            app_window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800,
                                          600, SDL_WINDOW_FULLSCREEN | SDL_WINDOW_ALLOW_HIGHDPI);
            if (!app_window) std::fprintf(stderr, "app: window: %s\n", SDL_GetError());
        }
        if (app_window && tv2_sdl_host_use_window) tv2_sdl_host_use_window(app_window);
        // On Linux the window itself stands for the platform window the setup shows itself over.
        ready = setup_imported(app_window, forced, folder, exe);
    } else {
        ready = setup(app_settings, forced, folder, exe);
    }
    if (!ready) {
        if (other_game_ready()) {
            std::fputs("app: setup cancelled: back to the other game\n", stderr);
            // With the other game ready, cancelling asks the engine to swap instead of just
            // ending; the result is 0 either way.
            if (engine) engine->swap_requested = 1;
        } else {
            std::fputs("app: setup cancelled\n", stderr);
        }
        result = 0;
        return false;
    }
    game_folder = folder;
    // Points into the caller's string, which must stay alive and unchanged while the options are
    // in use.
    options.data_dir = game_folder.c_str();
    // Replaces an inherited value: the executable that setup has checked is the one to be read.
    setenv(exe_variable, exe.c_str(), 1);
    std::fprintf(stderr, "app: game folder %s, game.exe %s\n", game_folder.c_str(), exe.c_str());
    mods_data_dir = game_folder;

    import_mod_zips(game_folder);
    choose_mod(options, game_folder);
    // The label's pointer is handed over, so this comes after choose_mod has settled the string.
    if (tv2_enhancements_mods)
        tv2_enhancements_mods(app_mods, mod_label.c_str(), switch_mod, hostos::relaunch_supported());
    if (tv2_enhancements_mod_info) tv2_enhancements_mod_info(app_mod_info);
    std::atexit(restart_if_wanted);

    if (!options.write_dir) {
        // Morvane with a mod labelled "Foo" writes to "/QM/Mods/Foo" below the host's write
        // folder, so saved games and settings of a mod do not mix with those of the plain game.
        default_write_dir = hostos::game_write_dir() + write_suffix;
        if (!mod_label.empty()) default_write_dir += "/Mods/" + mod_label;
        make_dirs(default_write_dir);
        tv2port::set_write_dir(default_write_dir.c_str());
        std::fprintf(stderr, "app: writes go to %s\n", default_write_dir.c_str());
    }
    if (tv2_sdl_host_options)
        tv2_sdl_host_options(true, app_settings.get("fullscreen") == "1", save_and_restart);
    if (tv2_enhancements_store) tv2_enhancements_store(enhancement_get, enhancement_set);
    // Functions given to atexit run in reverse order, so registering this after restart_if_wanted
    // has the settings saved before a restart begins.
    std::atexit(save_settings_at_exit);

    // Comes after the write folder is set, as both the INI and the checkpoint are sought there.
    if (hostos::imports_game_files() && app_window) screen_step(game_folder);

    // Only a stored "0" has an effect, and a variable that is already set goes before the setting.
    if (app_settings.get("lan") == "0" && !std::getenv("TV2_NATIVE_LAN")) setenv("TV2_NATIVE_LAN", "0", 1);
    return true;
}

} // namespace app

// A key that is not stored reads as empty text, and a null key is looked up as an empty one.
std::string enhancement_get(const char* key) {
    return app_settings.get(key ? key : "");
}

void enhancement_set(const char* key, const char* value) {
    if (!key) return;
    // A null value stores an empty text; the key stays in the file. Saving on each change keeps it
    // even if the game does not exit normally.
    app_settings[key] = value ? value : "";
    app_settings.save();
}
