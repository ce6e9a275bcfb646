// The scenario-life suites' view of the calls the endings and the load wait make: each is
// recorded, and the start and the message box answer as a test asks.
#include <windows.h>

#include "display/mouse.h"
#include "locomotion/astar.h"
#include "session/session.h"
#include "tests/engine/game/front_calls.h"
#include "tests/engine/game/scenlife_calls.h"

// Stands between the engine and a set of its functions through the linker's symbol wrapping: a
// call to a wrapped function arrives at its __wrap_ version, and the __real_ name reaches the
// function itself. Each wrapper notes the call in this one shared record before passing it on. The
// start, the message box and the lobby can return a test's answer instead, and the first two go to
// the front suite's handlers while that suite is active.
LifeCalls Life;

namespace {

// Copies up to the terminating zero, one unit at a time; a null pointer gives an empty string.
std::u16string Text(WCHAR const* text) {
    std::u16string out;
    for (; text != nullptr && *text != 0; text++) out += char16_t(*text);
    return out;
}

} // namespace

extern "C" {

// These declarations spell out mangled names under C linkage, so the compiler leaves them as
// written. A changed signature in the engine needs a matching change to the name here.
bool __real__Z14Start_ScenarioPKcb12CampaignType(char const* name, bool action, CampaignType campaign);
int __real__ZN12BKMessageBox7ProcessEPKDsS1_S1_S1_b(WCHAR const* message, WCHAR const* b1, WCHAR const* b2,
                                                    WCHAR const* b3, bool preserve);
void __real__Z10Play_MoviePKc9ThemeTypebbbb(char const* name, ThemeType theme, bool a, bool b, bool c,
                                            bool d);
void __real__Z12Show_Creditsv();
void __real__ZN14STLScoreScreen7PresentEv();
void __real__Z18Destroy_Connectionii(int id, int error);
void __real__ZN13MPScoreScreen7PresentEv();
// A wrapped member function takes its object as an explicit first parameter, which is where the
// member call passes it.
void __real__ZN11ScrollClass17Abort_Drag_SelectEv(ScrollClass* self);
void __real__ZN10AStarClass21Update_Map_DimensionsERK5TRectIiE(AStarClass* self, TRect<int> const& rect);
bool __real__Z16Net2Init_Networkv();
void __real__ZN12SessionClass18Create_ConnectionsEv(SessionClass* self);

bool __wrap__Z14Start_ScenarioPKcb12CampaignType(char const* name, bool action, CampaignType campaign) {
    // Checked before recording, so starts made for the front suite never appear in Life.
    if (Front.Active) return Front_Start_Scenario(name, campaign);
    // A null name is stored as an empty string, since a std::string cannot be built from a null
    // pointer. The call is recorded even when the start is faked.
    Life.Starts.push_back({name != nullptr ? name : "", action, int(campaign)});
    if (Life.FakeStart) return Life.StartAnswer;
    return __real__Z14Start_ScenarioPKcb12CampaignType(name, action, campaign);
}

int __wrap__ZN12BKMessageBox7ProcessEPKDsS1_S1_S1_b(WCHAR const* message, WCHAR const* b1, WCHAR const* b2,
                                                    WCHAR const* b3, bool preserve) {
    if (Front.Active) return Front_Message_Box();
    Life.Boxes.push_back(Text(message));
    // The text is already recorded here, so a test can count boxes that were never shown.
    if (Life.FakeBox) return Life.BoxAnswer;
    return __real__ZN12BKMessageBox7ProcessEPKDsS1_S1_S1_b(message, b1, b2, b3, preserve);
}

void __wrap__Z10Play_MoviePKc9ThemeTypebbbb(char const* name, ThemeType theme, bool a, bool b, bool c,
                                            bool d) {
    Life.Movies.push_back(name != nullptr ? name : "");
    __real__Z10Play_MoviePKc9ThemeTypebbbb(name, theme, a, b, c, d);
}

void __wrap__Z12Show_Creditsv() {
    Life.Credits++;
    __real__Z12Show_Creditsv();
}

void __wrap__ZN14STLScoreScreen7PresentEv() {
    Life.ScoreScreens++;
    __real__ZN14STLScoreScreen7PresentEv();
}

void __wrap__ZN13MPScoreScreen7PresentEv() {
    Life.MultiplayerScoreScreens++;
    __real__ZN13MPScoreScreen7PresentEv();
}

void __wrap__ZN11ScrollClass17Abort_Drag_SelectEv(ScrollClass* self) {
    Life.DragAborts++;
    __real__ZN11ScrollClass17Abort_Drag_SelectEv(self);
}

void __wrap__ZN10AStarClass21Update_Map_DimensionsERK5TRectIiE(AStarClass* self, TRect<int> const& rect) {
    Life.SearchSizes.push_back({rect.X, rect.Y, rect.Width, rect.Height});
    __real__ZN10AStarClass21Update_Map_DimensionsERK5TRectIiE(self, rect);
}

void __wrap__Z18Destroy_Connectionii(int id, int error) {
    // In the load wait the id is the player's house index, such as 12 for the third player.
    Life.Dropped.push_back(id);
    __real__Z18Destroy_Connectionii(id, error);
}

bool __wrap__Z16Net2Init_Networkv() {
    Life.Lobbies++;
    // The lobby run is counted whether it is faked or real, so a failing answer still shows as one
    // lobby.
    if (Life.FakeLobby) return Life.LobbyAnswer;
    return __real__Z16Net2Init_Networkv();
}

void __wrap__ZN12SessionClass18Create_ConnectionsEv(SessionClass* self) {
    Life.Connections++;
    __real__ZN12SessionClass18Create_ConnectionsEv(self);
}
}
