// The front-end suites' view of the calls the menus make into the dialogs, the online service,
// the scenario start and the music: each is recorded, and each answers as a test asks.
#include <windows.h>

#include <string>

#include "foundation/timer.h"
#include "game/scenario.h"
#include "tests/engine/game/front_calls.h"
#include "winport/core/hold.h"

// Lets a test drive the front end without its real menus, dialogs or online service. While
// Front.Active is set, the wrapped calls take their answers from Front and most add a line to
// Front.Steps, which a test compares with the expected way; otherwise they pass straight on to the
// real routines. Answers must be queued before the front end is entered.
FrontCalls Front;

// Active goes back to false as well, so a test that resets between cases must set it again.
void FrontCalls::Reset() {
    *this = FrontCalls{};
}

namespace {
// Takes the answers from the front, one for each call, and falls back to the given value once they
// are used up.
template <class T> T Next(std::deque<T>& answers, T otherwise) {
    if (answers.empty()) return otherwise;
    T const answer = answers.front();
    answers.pop_front();
    return answer;
}
} // namespace

// The scenario start and the message box are wrapped by the scenario-life suites, which hand them
// here while a front-end test runs.
bool Front_Start_Scenario(char const* name, CampaignType campaign) {
    // A null name is written as an empty one, so a start without a file and with campaign -1 reads
    // "start  -1", with two spaces.
    Front.Steps.push_back(std::string("start ") + (name != nullptr ? name : "") + " " +
                          std::to_string(campaign));
    return Front.ScenarioStarts;
}

int Front_Message_Box() {
    // An unanswered box gives -1, which differs from both button numbers the tests queue, 0 and 1.
    int const answer = Next(Front.Boxes, -1);
    Front.Steps.push_back("box " + std::to_string(answer));
    return answer;
}

extern "C" {

int __real__Z9Main_Menuv();
int __real__Z10Dialog_BoxiPFlP6HWND__jmlEb(int, DLGPROC, bool);
int __real__Z12Zonline_Mainb(bool);
bool __real__Z20Skirmish_Mode_Dialogv();
// Member functions are declared here as plain functions whose first parameter is the object, which
// matches how the platform's C++ calling convention passes it.
bool __real__ZN9ModemHost6DialogEv(void*);
bool __real__ZN10ModemGuest6DialogEv(void*);
bool __real__ZN16LoadOptionsClass4LoadEv(void*);
bool __real__Z14Start_ScenarioPKcb12CampaignType(char const*, bool, CampaignType);
int __real__ZN12BKMessageBox7ProcessEPKDsS1_S1_S1_b(WCHAR const*, WCHAR const*, WCHAR const*, WCHAR const*,
                                                    bool);
void __real__ZN12OptionsClass13Save_SettingsEv(void*);
bool __real__Z13Save_Settingsv();
bool __real__ZNK10ThemeClass13Still_PlayingEv(void const*);
bool __real__Z11Is_Speakingv();
void __real__Z9Call_Backv();
void __real__ZN8TabClass8ActivateEi(void* self, int control);

int __wrap__Z9Main_Menuv() {
    if (!Front.Active) return __real__Z9Main_Menuv();
    int const answer = Next(Front.Menus, 7);
    Front.Steps.push_back("menu " + std::to_string(answer));
    return answer;
}

int __wrap__Z10Dialog_BoxiPFlP6HWND__jmlEb(int id, DLGPROC procedure, bool flag) {
    if (!Front.Active) return __real__Z10Dialog_BoxiPFlP6HWND__jmlEb(id, procedure, flag);
    int const answer = Next<int>(Front.Dialogs, 0);
    Front.Steps.push_back("dialog " + std::to_string(id) + " " + std::to_string(answer));
    return answer;
}

int __wrap__Z12Zonline_Mainb(bool after_game) {
    if (!Front.Active) return __real__Z12Zonline_Mainb(after_game);
    Front.Steps.push_back(after_game ? "online after a game" : "online");
    return Front.Online;
}

bool __wrap__Z20Skirmish_Mode_Dialogv() {
    if (!Front.Active) return __real__Z20Skirmish_Mode_Dialogv();
    Front.Steps.push_back("skirmish");
    return Front.Skirmish;
}

bool __wrap__ZN9ModemHost6DialogEv(void* self) {
    if (!Front.Active) return __real__ZN9ModemHost6DialogEv(self);
    Front.Steps.push_back("serial host lobby");
    return Front.Modem;
}

bool __wrap__ZN10ModemGuest6DialogEv(void* self) {
    if (!Front.Active) return __real__ZN10ModemGuest6DialogEv(self);
    Front.Steps.push_back("serial guest lobby");
    return Front.Modem;
}

bool __wrap__ZN16LoadOptionsClass4LoadEv(void* self) {
    if (!Front.Active) return __real__ZN16LoadOptionsClass4LoadEv(self);
    // The pending resume is handed out once, as the real load takes it.
    char const* const resume = tv2port_take_resume();
    // The name becomes part of the step, so a test can tell a resumed save from a plain load.
    Front.Steps.push_back(resume != nullptr ? std::string("load ") + resume : std::string("load"));
    return Front.Loaded;
}

void __wrap__ZN12OptionsClass13Save_SettingsEv(void* self) {
    if (!Front.Active) return __real__ZN12OptionsClass13Save_SettingsEv(self);
    Front.Steps.push_back("settings saved");
}

bool __wrap__Z13Save_Settingsv() {
    if (!Front.Active) return __real__Z13Save_Settingsv();
    Front.Steps.push_back("settings file");
    // Answers success without calling the real routine.
    return true;
}

bool __wrap__ZNK10ThemeClass13Still_PlayingEv(void const* self) {
    if (!Front.Active) return __real__ZNK10ThemeClass13Still_PlayingEv(self);
    // Adds no step: a waiting loop may ask any number of times, and the expected steps must not
    // depend on that.
    return Front.MusicPlays;
}

bool __wrap__Z11Is_Speakingv() {
    if (!Front.Active) return __real__Z11Is_Speakingv();
    return Front.Speaking;
}

void __wrap__ZN8TabClass8ActivateEi(void* self, int control) {
    if (!Front.Active) return __real__ZN8TabClass8ActivateEi(self, control);
    Front.Steps.push_back("sidebar " + std::to_string(control));
}

void __wrap__Z9Call_Backv() {
    // Runs in both modes, unlike the other wrapped routines here. With Active set the clock then
    // jumps, so a wait measured on TickCount ends quickly: at 100 ticks a call, 3000 ticks take 30
    // calls.
    __real__Z9Call_Backv();
    if (!Front.Active) return;
    Front.CallBacks++;
    TickCount.Accumulated += Front.TicksPerCallBack;
}

} // extern "C"
