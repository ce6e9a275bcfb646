// Question boxes through SDL's message box; pickers through the platform's dialogs where SDL has
// them, and scripted answers for automated runs.
#include "launcher/app/dialogs.h"

#include <cstdio>
#include <cstdlib>

#include "launcher/sdl3_adapter.h"

namespace app {

namespace {

// Puts questions and path requests to the player, or answers them from an environment variable
// when it is set. pick_folder and pick_exe share pick_path, which tries scripted_answer first and
// otherwise opens a dialog and waits in wait_pick until the picked callback marks the Pick as
// done. ask draws on the same scripted list before it shows a box. That list is shared state: it
// is split on first use, and `next` advances with each question, so answers must stand in the
// order the questions come.
struct ScriptedAnswers {
    bool loaded = false;
    std::vector<std::string> answers;
    unsigned next = 0;
};

ScriptedAnswers scripted;

#if SDL_VERSION_ATLEAST(3, 0, 0)
constexpr bool have_file_dialogs = true;
#else
constexpr bool have_file_dialogs = false;
#endif

// SDL2 has no file or folder dialogs: the request fails the way a failed dialog does.
void open_dialog(Pick& pick, bool folder, const std::string& start) {
    if constexpr (have_file_dialogs) {
#if SDL_VERSION_ATLEAST(3, 0, 0)
        // Static because the dialog call can return before the dialog has finished with the
        // filters.
        static const SDL_DialogFileFilter filters[] = {{"Windows programs (game.exe)", "exe"},
                                                       {"All files", "*"}};
        if (folder)
            SDL_ShowOpenFolderDialog(picked, &pick, nullptr, start.empty() ? "/Applications" : start.c_str(),
                                     false);
        else
            SDL_ShowOpenFileDialog(picked, &pick, nullptr, filters, 2, start.c_str(), false);
#endif
    } else {
        (void)folder;
        (void)start;
        SDL_SetError("this system has no file dialogs; set TV2_NATIVE_SETUP_ANSWERS or TV2_NATIVE_IMPORT");
        // Calling the callback directly with a null list marks the pick as done, so wait_pick
        // returns an empty path at once.
        picked(&pick, nullptr, -1);
    }
}

std::string pick_path(bool folder, const std::string& start) {
    std::string path;
    if (!scripted_answer(path)) {
        // The callback writes into this local, so the function must not return before wait_pick
        // has seen it finish.
        Pick pick;
        open_dialog(pick, folder, start);
        path = wait_pick(pick);
    }
    std::fprintf(stderr, folder ? "app: folder chosen: %s\n" : "app: file chosen: %s\n",
                 path.empty() ? "(cancelled)" : path.c_str());
    return path;
}

} // namespace

bool scripted_answer(std::string& answer) {
    const char* value = std::getenv("TV2_NATIVE_SETUP_ANSWERS");
    if (!value) return false;
    if (!scripted.loaded) {
        scripted.loaded = true;
        std::string text(value);
        size_t start = 0;
        for (;;) {
            // "1|/games|" splits into "1", "/games" and ""; an empty variable still gives one
            // empty answer.
            size_t bar = text.find('|', start);
            scripted.answers.push_back(
                text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
    }
    if (scripted.next < scripted.answers.size())
        answer = scripted.answers[scripted.next++];
    else
        answer.clear();
    // Still true when the answers are used up, so an automated run gets an empty answer and no
    // real dialog opens.
    return true;
}

void reset_scripted_answers() {
    scripted = ScriptedAnswers{};
}

int ask(const char* title, const std::string& message, const std::vector<const char*>& buttons,
        bool warning) {
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        SDL_MessageBoxButtonData b{};
        // Return picks the first button and Escape the last. A single button gets Return, because
        // this test comes first.
        if (i == 0)
            b.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        else if (i + 1 == buttons.size())
            b.flags = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        b.buttonid = static_cast<int>(i);
        b.text = buttons[i];
        data.push_back(b);
    }
    SDL_MessageBoxData box{};
    box.flags = warning ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
    box.window = nullptr;
    box.title = title;
    box.message = message.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    box.colorScheme = nullptr;
    int result = -1;
    std::string answer;
    if (scripted_answer(answer)) {
        // An empty answer leaves -1, as if the box had been closed.
        if (!answer.empty()) result = std::atoi(answer.c_str());
    } else if (SDL_ShowMessageBox(&box, &result) != 0) {
        std::fprintf(stderr, "app: message box: %s\n", SDL_GetError());
        result = -1;
    }
    std::string line = message;
    for (char& c : line)
        if (c == '\n') c = ' ';
    // A scripted number can lie outside the list, so the range is checked before it is used as an
    // index.
    const bool chosen = result >= 0 && static_cast<size_t>(result) < buttons.size();
    std::fprintf(stderr, "app: dialog \"%s\" -> %s\n", line.c_str(), chosen ? buttons[result] : "(closed)");
    return result;
}

void picked(void* user, const char* const* files, int) {
    Pick& pick = *static_cast<Pick*>(user);
    if (!files)
        std::fprintf(stderr, "app: file dialog: %s\n", SDL_GetError());
    else if (files[0])
        pick.path = files[0];
    // The callback may run on another thread. The release store pairs with the acquire load in
    // wait_pick, so whoever sees `done` also sees the finished path.
    pick.done.store(true, std::memory_order_release);
}

std::string wait_pick(Pick& pick) {
    while (!pick.done.load(std::memory_order_acquire)) {
        SDL_Event event;
        // Waiting for events keeps SDL running while the dialog is open; the 50 ms limit gets
        // `done` checked even when no event arrives.
        SDL_WaitEventTimeout(&event, 50);
    }
    return pick.path;
}

std::string pick_folder(const std::string& start) {
    return pick_path(true, start);
}
std::string pick_exe(const std::string& start) {
    return pick_path(false, start);
}

} // namespace app
