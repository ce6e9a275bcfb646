// What the frame suites' wrapped calls saw, and how the wrapped dialogs answer.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/vanquel.h"

struct FrameCalls {
    int WaitBlits = 0;
    std::vector<std::string> Endings;
    std::vector<std::pair<std::string, std::u16string>> Saves;
    bool SaveAnswer = false;
    std::vector<std::string> Dialogs;
    int AbortAnswer = 0;
    bool SurrenderAnswer = false;
    // The requests the options menu and the game-controls dialog leave behind, one per opening.
    std::vector<int> OptionsNext;
    std::vector<int> ControlsNext;

    void Reset();
};

extern FrameCalls Calls;
