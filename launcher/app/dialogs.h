// The start-up question box, the folder and executable pickers, and the scripted answers that
// stand in for the player in automated runs.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace app {

struct Pick {
    std::atomic<bool> done{false}; // set last by the dialog's callback
    std::string path;              // empty on cancel and on error
};

// True when TV2_NATIVE_SETUP_ANSWERS is set; `answer` then holds the next answer ("" once used up).
bool scripted_answer(std::string& answer);
// Forgets the answers read so far, as the restore of an edition's globals does before each start.
void reset_scripted_answers();

// The chosen button's index, or -1 when none was chosen.
int ask(const char* title, const std::string& message, const std::vector<const char*>& buttons, bool warning);

// The dialog callback: `user` is the Pick, `files` the null-ended list of chosen paths (null on error).
void picked(void* user, const char* const* files, int filter);
std::string wait_pick(Pick& pick);

std::string pick_folder(const std::string& start);
std::string pick_exe(const std::string& start);

} // namespace app
