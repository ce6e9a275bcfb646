// What the scenario-life suites' wrapped calls saw, and how the wrapped start and message box
// answer.
#pragma once

#include <string>
#include <vector>

#include "foundation/defines.h"

struct LifeCalls {
    struct Start {
        std::string Name;
        bool ActionMovie;
        int Campaign;
    };
    // Unless a test sets it, the start and the message box run as built.
    bool FakeStart = false;
    bool StartAnswer = true;
    std::vector<Start> Starts;
    std::vector<std::string> Movies;
    int Credits = 0;
    int ScoreScreens = 0;
    int MultiplayerScoreScreens = 0;
    int DragAborts = 0;
    std::vector<std::vector<int>> SearchSizes;
    bool FakeBox = false;
    int BoxAnswer = -1;
    std::vector<std::u16string> Boxes;
    std::vector<int> Dropped;
    // Unless a test sets it, the lobby runs as built.
    bool FakeLobby = false;
    bool LobbyAnswer = true;
    int Lobbies = 0;
    int Connections = 0;

    void Reset() { *this = LifeCalls{}; }
};

extern LifeCalls Life;
