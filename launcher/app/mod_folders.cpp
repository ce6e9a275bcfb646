// Mod roots and the Mods folder in each, lookup of a mod by name or path, the settings screen's
// mod list and info, and the mod switch with the relaunch that follows it.
#include "launcher/app/mod_folders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "launcher/app/main.h"
#include "launcher/app/mods.h"
#include "launcher/hostos.h"
#include "launcher/sdl3_adapter.h"

extern "C" bool tv2_sdl_host_fullscreen() __attribute__((weak));

bool restart_wanted = false;
SDL_Window* app_window = nullptr;
bool (*mod_relaunch)(const std::string&, const std::vector<std::string>&) = hostos::relaunch;

namespace {

bool is_dir(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The sub-folders of one Mods folder that are not yet in `out` (compared without letter case).
void mods_in(const std::string& folder, std::vector<std::string>& out) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.') continue;
        if (!is_dir(folder + "/" + name)) continue;
        const bool seen = std::any_of(out.begin(), out.end(), [&](const std::string& kept) {
            return strcasecmp(kept.c_str(), name) == 0;
        });
        if (!seen) out.emplace_back(name);
    }
    closedir(dir);
}

} // namespace

std::vector<std::string> mod_roots(const char* game_folder) {
    std::vector<std::string> roots{hostos::settings_dir()};
    if (hostos::imports_game_files()) {
        const std::string write = hostos::game_write_dir();
        const size_t slash = write.rfind('/');
        if (slash != std::string::npos) roots.push_back(write.substr(0, slash));
    }
    if (game_folder) roots.emplace_back(game_folder);
    return roots;
}

std::string child_any_case(const std::string& folder, const std::string& name) {
    const std::string exact = folder + "/" + name;
    if (is_dir(exact)) return exact;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return "";
    std::string found;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) != 0) continue;
        const std::string path = folder + "/" + entry->d_name;
        if (is_dir(path)) {
            found = path;
            break;
        }
    }
    closedir(dir);
    return found;
}

std::string find_mod(const char* name, const char* game_folder) {
    if (!name) return "";
    if (std::strchr(name, '/') || std::strchr(name, '\\')) return is_dir(name) ? name : "";
    // "." and ".." would name the Mods folder or its parent, which would then take the game's writes.
    if (!*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return "";
    for (const std::string& root : mod_roots(game_folder)) {
        const std::string folder = child_any_case(root, "Mods");
        if (folder.empty()) continue;
        std::string found = child_any_case(folder, name);
        if (!found.empty()) return found;
    }
    return "";
}

std::string mod_folder_name(const std::string& folder) {
    char* real = realpath(folder.c_str(), nullptr);
    if (!real) return "";
    const std::string path = real;
    std::free(real);
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> app_mods() {
    std::vector<std::string> names;
    for (const std::string& root : mod_roots(mods_data_dir.empty() ? nullptr : mods_data_dir.c_str())) {
        const std::string folder = child_any_case(root, "Mods");
        if (!folder.empty()) mods_in(folder, names);
    }
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    return names;
}

void switch_mod(const char* name) {
    app_settings["mod"] = name ? name : "";
    app_settings.save();
    const char* shown = name && *name ? name : "none";
    if (hostos::relaunch_supported()) {
        restart_wanted = true;
        SDL_Event quit{};
        quit.type = SDL_EVENT_QUIT;
        SDL_PushEvent(&quit);
        std::fprintf(stderr, "app: mod %s chosen: restarting\n", shown);
        return;
    }
    std::fprintf(stderr, "app: mod %s chosen: used at the next start\n", shown);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Mod",
                             "The mod you chose is used the next time you open TV2.", app_window);
}

bool app_mod_info(const char* name, std::string* title, std::string* description) {
    const std::string folder = find_mod(name, mods_data_dir.empty() ? nullptr : mods_data_dir.c_str());
    if (folder.empty()) return false;
    return mods::manifest(folder, title, description);
}

void restart_if_wanted() {
    if (!restart_wanted) return;
    restart_wanted = false;
    char path[2048];
    std::snprintf(path, sizeof path, "%s", hostos::executable_path().c_str());
    if (std::getenv("TV2_NATIVE_NO_RELAUNCH")) {
        std::fprintf(stderr, "app: restarting for the mod: not started (TV2_NATIVE_NO_RELAUNCH)\n");
    } else {
        // The new program waits for this one to end, so that the two never share the window
        // or the settings file.
        std::vector<std::string> arguments = restart_args;
        arguments.push_back("--after-pid=" + std::to_string(static_cast<long>(getpid())));
        const bool started = mod_relaunch && mod_relaunch(path, arguments);
        std::fprintf(stderr, "app: restarting for the mod: %s\n", started ? "started" : "could not start");
    }
    std::fflush(stderr);
}

void save_and_restart() {
    save_app_settings();
    restart_if_wanted();
}

// The window's full-screen state is remembered for the next start; a program without the SDL host
// has no window and keeps the stored value.
void save_app_settings() {
    if (tv2_sdl_host_fullscreen) app_settings["fullscreen"] = tv2_sdl_host_fullscreen() ? "1" : "0";
    app_settings.save();
}
