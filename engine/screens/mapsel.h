// The campaign's map selection between two missions: it names the next scenario from the side's
// map-selection file and moves the scenario's stage number to it.
#pragma once

#include "foundation/timer.h"
#include "foundation/wstring.h"
#include "screens/mapchoice.h"
#include "screens/msengine.h"

class MSFont;
class ScenarioClass;

class MapSelect : public MSEngine {
public:
    MapSelect();
    ~MapSelect() override;

#if TV2_EDITION_QM
    void Do_Custom_Draw(Surface* surface) override;
#endif
    void Process_Idle() override;

    // Takes the current stage's first selection; false when the side's file or stage is missing.
    bool SetNextScenario(ScenarioClass* scenario);
#if !TV2_EDITION_QM
    bool Set_Next_Scenario(ScenarioClass* scenario) {
        return SetNextScenario(scenario);
    }
#endif
    // Moves to the selection of the current stage (by stage number) whose scenario is `next`.
    bool Advance_Progression(ScenarioClass* scenario, Wstring const& next);
    bool Init(ScenarioClass* scenario);
    void Deinit();
    void Queue_Voice(Wstring const& name, int delay);
    void Play_Sound(Wstring const& name);

    MapChoice Choices;
    MSFont* Font;
    Wstring Voice;
    CDTimerClass<SystemTimerClass> VoiceTimer;

private:
    // Voice-overs are not played.
    void Start_Voice() {}
    void Stop_Voice() {}
};

// The next mission's file name after a won campaign mission, or null (a message box said why).
char const* Map_Selection(ScenarioClass* scenario);
// The same when the won mission names its successor itself.
char const* Map_Select_Advance(ScenarioClass* scenario, char const* next);
