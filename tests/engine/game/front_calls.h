// What the front-end suites' wrapped calls saw, and how the wrapped menus and dialogs answer.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct FrontCalls {
    // Off, every wrapped call goes to the real routine.
    bool Active = false;
    std::vector<std::string> Steps;
    // Answers in order; an empty list gives the leaving answer (7 for the menu, 0 elsewhere).
    std::deque<int> Menus;
    std::deque<int> Dialogs;
    std::deque<int> Boxes;
    int Online = 0;
    bool Skirmish = false;
    // The serial lobbies' answer (true: their game starts).
    bool Modem = false;
    bool Loaded = false;
    bool ScenarioStarts = true;
    bool MusicPlays = false;
    bool Speaking = false;
    // Ticks each wrapped Call_Back moves TickCount on.
    int TicksPerCallBack = 0;
    int CallBacks = 0;

    void Reset();
};

extern FrontCalls Front;

enum CampaignType : int;
// The answers of the scenario start and the message box while Front.Active is set.
bool Front_Start_Scenario(char const* name, CampaignType campaign);
int Front_Message_Box();
