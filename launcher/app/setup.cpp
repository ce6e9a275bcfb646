// The two forms of the first-run setup and their questions.
#include "launcher/app/setup.h"

#include <cstdio>
#include <cstdlib>

#include "launcher/app/app_files.h"
#include "launcher/app/dialogs.h"
#include "launcher/app/exe_check.h"
#include "launcher/app/import.h"
#include "launcher/hostos.h"
#include "launcher/sdl3_adapter.h"

namespace app {

namespace {

#if TV2_EDITION_QM
constexpr const char* title = "Morvane";
constexpr const char* exe_name = "gamemd.exe";
// The settings file is shared by both editions, so each keeps its chosen executable under its own
// key; the folder key "data_dir" is common to both.
constexpr const char* exe_key = "qm_game_exe";
#else
constexpr const char* title = "Tarvos 2";
constexpr const char* exe_name = "game.exe";
constexpr const char* exe_key = "game_exe";
#endif

constexpr tv2build::Game game = tv2build::edition_game();

// "/Games/TV2//" becomes "/Games/TV2". A lone "/" is kept by the size test and "C:\" by the colon
// test, since without their separator they would no longer name the root.
std::string strip_separators(std::string path) {
    while (path.size() >= 2 && (path.back() == '/' || path.back() == '\\') && path[path.size() - 2] != ':')
        path.pop_back();
    return path;
}

// Only the first 16 digits of the digest are shown; a shorter or empty digest is shown as it is.
std::string describe(long long size, const std::string& digest) {
    return size_text(size) + ", SHA-256 " + digest.substr(0, 16) + "\u2026: " + exe_reason();
}

} // namespace

std::string size_text(long long bytes) {
    std::string digits = std::to_string(bytes < 0 ? -bytes : bytes);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, this one included, are a multiple of
        // three: 1234567 gets one at i = 1 (six left) and one at i = 4 (three left). The sign is
        // kept out of the count and added at the end.
        if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return (bytes < 0 ? "-" : "") + out + " bytes";
}

const char* setup_notice() {
    return "This app is an unofficial native port. It is not affiliated with or endorsed by the games' "
           "publisher; "
           "the names of the game family and of Tarvos 2 are the publisher's trademarks. No game data is "
           "included: "
           "you need your own, legally obtained copy (version 1.006, or a release sold in online stores).";
}

// Two stages: first a folder that holds the needed files, then an executable that check_exe
// accepts. The settings are saved only when both are found; false means that the player quit or
// cancelled a picker. `data_dir` may already be set by then, so callers use the outputs only on
// true.
bool setup(Settings& settings, bool force, std::string& data_dir, std::string& exe) {
    std::string folder = settings.get("data_dir");
    std::string note;
    // Said separately from a folder with missing files: a drive that is not connected needs no new
    // choice, only to be plugged in.
    if (!force && !folder.empty() && !is_dir(folder))
        note =
            "The game folder chosen before is not available:\n" + folder + "\n(Is its drive connected?)\n\n";
    // A forced setup skips the stored folder's check once, so the question appears even when that
    // folder is complete.
    bool check = !force;
    for (;;) {
        if (check && !folder.empty() && is_dir(folder)) {
            std::string missing = missing_mix(folder, game);
            // The only way on to the executable stage: a newly picked folder comes round to this
            // test as well.
            if (missing.empty()) break;
            if (note.empty())
                note = folder + "\nno longer looks like a Tarvos 2 folder (missing " + missing + ").\n\n";
        }
        const std::string message =
            note +
            "Choose the folder where Tarvos 2 is installed (it holds tv2.mix and game.exe).\n\n"
            "The game reads its files from there and never changes them; settings and saved "
            "games are kept in your Library.\n\n" +
            setup_notice();
        if (ask(title, message, {"Choose Folder\u2026", "Quit"}, false) != 0) return false;
        // The picker starts in the current folder if it still exists.
        std::string chosen = strip_separators(pick_folder(is_dir(folder) ? folder : ""));
        if (chosen.empty()) return false;
        folder = chosen;
        std::string missing = missing_mix(folder, game);
        if (!missing.empty()) {
            // `missing` separates several names by commas, so a comma selects the plural.
            note = folder + "\ndoes not look like a Tarvos 2 installation: " + missing +
                   (missing.find(',') != std::string::npos ? " are" : " is") + " missing.\n\n";
            // The next question then starts without the rejected folder, and there is nothing to
            // test again before it.
            folder.clear();
            check = false;
        } else {
            note.clear();
            check = true;
        }
    }

    data_dir = folder;
    settings["data_dir"] = folder;

    std::string digest;
    int64_t size = 0;
    const std::string stored = settings.get(exe_key);
    // An executable chosen earlier goes before the one in the folder. The result 1 means usable, 0
    // that there is no file to read, and anything else a build that is not supported; digest and
    // size serve the messages below.
    if (!stored.empty() && check_exe(stored, digest, size, game) == 1) {
        exe = stored;
        settings.save();
        return true;
    }
    const std::string own = find_file(folder, exe_name);
    const int verdict = check_exe(own, digest, size, game);
    if (verdict == 1) {
        exe = own;
        // The stored path was empty or failed its check above; without the key, later starts go
        // straight to the folder's own executable.
        settings.values.erase(exe_key);
        settings.save();
        return true;
    }
    std::string first =
        verdict == 0 ? "There is no game.exe in\n" + folder + "\n\n"
                     : "The game.exe in this folder is a build of Tarvos 2 the native game cannot read (" +
                           describe(size, digest) + ").\n\n" + exe_advice(game, digest) + "\n\n";
    const std::string second =
        "The native game reads its tables and dialogs from " + tv2build::supported_sentence(game) +
        ". Any other build is refused: its data may sit at other addresses, and reading it "
        "there would give wrong tables.\n\nIf you have a supported game.exe elsewhere (for "
        "example a backup), choose it. Otherwise the game cannot start.";
    // Each refused pick replaces `first`, so the next question speaks of the file picked last,
    // while `second` stays the same. The loop ends with a usable file or when the player gives up.
    for (;;) {
        if (ask(title, first + second, {"Choose game.exe\u2026", "Quit"}, true) != 0) return false;
        const std::string chosen = pick_exe(folder);
        if (chosen.empty()) return false;
        const int result = check_exe(chosen, digest, size, game);
        if (result == 1) {
            exe = chosen;
            settings[exe_key] = chosen;
            settings.save();
            return true;
        }
        first = result == 0 ? chosen + "\ncannot be read.\n\n"
                            : chosen + "\nis not a supported game.exe either (" + describe(size, digest) +
                                  ").\n\n" + exe_advice(game, digest) + "\n\n";
    }
}

// `user` must point to an ImportPick that is still alive. A null or empty path is a cancelled pick
// and leaves the folder empty. The import runs inside this call.
void import_picked(void* user, const char* path) {
    ImportPick& pick = *static_cast<ImportPick*>(user);
    if (path && *path) {
        pick.folder = path;
        pick.error = import_game_files(path);
    }
    // Set last: the wait loop in setup_imported reads folder and error as soon as it sees this.
    pick.done = true;
}

// The files are judged in the app's own copy, not in the picked folder, and the question repeats
// until imported_problem has nothing to report or the player declines.
bool setup_imported(void* window, bool force, std::string& data_dir, std::string& exe) {
    recover_import();
    const std::string g = game_data_dir();
    const char* requested = std::getenv("TV2_NATIVE_IMPORT");
    // Without force the variable acts only while files are missing, so leaving it set does not
    // import again on every start.
    if (requested && *requested && (force || !imported_problem(g, game).empty())) {
        std::string from = requested;
        // A relative path starts from the folder that holds the game's write folder: with
        // "/a/b/TV2" as write folder, "in" becomes "/a/b/in".
        if (from[0] != '/') {
            const std::string write = hostos::game_write_dir();
            const size_t slash = write.rfind('/');
            from = (slash == std::string::npos ? std::string() : write.substr(0, slash + 1)) + from;
        }
        const std::string result = import_game_files(from);
        if (!result.empty()) std::fprintf(stderr, "app: TV2_NATIVE_IMPORT failed: %s\n", result.c_str());
    }
    // The text stands in for a real problem so that a forced setup asks at least once, even with
    // complete files.
    std::string problem = force ? "import requested" : imported_problem(g, game);
    std::string note;
    for (;;) {
        if (problem.empty()) {
            data_dir = g;
            exe = g + "/" + exe_name;
            return true;
        }
        std::fprintf(stderr, "app: game files: %s\n", problem.c_str());
        // The Morvane edition asks for Morvane's files alone if those of Tarvos 2 are complete;
        // otherwise the text asks for both.
        const bool base_missing = !imported_problem(g, tv2build::Game::tv2).empty();
        const char* body =
            game == tv2build::Game::qm && !base_missing
                ? "Morvane needs its own files once. Your Tarvos 2 files are already imported: choose the "
                  "folder "
                  "where Morvane is installed (it holds tv2md.mix and gamemd.exe), for example on a Mac "
                  "shared in "
                  "Files or copied to On My iPhone.\n\nThe app adds Morvane's data files (about 1 GB) to the "
                  "ones "
                  "it has and never changes the folder."
                : "Tarvos 2 and Morvane need your game files once. Choose the folder where Tarvos 2 is "
                  "installed, "
                  "with Morvane if you have it (it holds tv2.mix and game.exe, and tv2md.mix and "
                  "gamemd.exe), for "
                  "example on a Mac shared in Files or copied to On My iPhone.\n\nThe app copies the games' "
                  "data "
                  "files (about 1 GB for each game) into its own storage and never changes the folder.";
        if (ask(title, note + body + "\n\n" + setup_notice(), {"Choose Folder\u2026", "Not Now"}, false) != 0)
            return false;
        // The host gets a pointer to this local object, so the function must not go on before the
        // callback has set `done`. A scripted answer calls the same callback directly, and the
        // wait loop then ends at once.
        ImportPick pick;
        std::string answer;
        if (scripted_answer(answer))
            import_picked(&pick, answer.c_str());
        else if (!hostos::pick_import_folder(window, import_picked, &pick))
            return false;
        // Events keep being processed while the picker is open, and `done` is looked at again
        // after 50 ms at the latest if none arrives.
        while (!pick.done) {
            SDL_Event event;
            SDL_WaitEventTimeout(&event, 50);
        }
        // An import error is shown as it is; otherwise the copy is examined again. After a
        // cancelled pick in a forced setup with complete files this is empty, so the game starts
        // with the files it has.
        problem = !pick.folder.empty() && !pick.error.empty() ? pick.error : imported_problem(g, game);
        note = problem.empty() ? "" : "The import did not work: " + problem + ".\n\n";
    }
}

} // namespace app
