// The map selection between campaign missions, made without showing the map: the won stage's
// first selection, or the selection that leads to the successor the scenario names.
#include "screens/mapsel.h"

#include <cstdio>
#include <cstring>

#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/msgbox.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "screens/msfont.h"
#include "sound/theme.h"

namespace {

// Goes from the scenario's house type to its side through two tables and checks each index before
// it is used. A type of -1, or one equal to HouseTypes.Count(), gives null, which Load_Choices
// reports. The scenario must not be null here; Init and Advance_Progression test that before they
// load.
SideClass* Player_Side(ScenarioClass const* scenario) {
    int const type = scenario->PlayerHouseType;
    if (type < 0 || type >= HouseTypes.Count() || HouseTypes[type] == nullptr) return nullptr;
    int const side = HouseTypes[type]->Side;
    if (side < 0 || side >= Sides.Count()) return nullptr;
    return Sides[side];
}

bool Load_Choices(MapChoice& choices, ScenarioClass const* scenario) {
    SideClass const* const side = Player_Side(scenario);
    if (side == nullptr) {
        Debug_Line("MapSelect: Invalid side!\n");
        std::fprintf(stderr, "mapsel: the player's house type has no side\n");
        return false;
    }
    Debug_Line("MapSelect: Side %s\n", side->ID_Name());
    if (!choices.Initialize(Wstring(side->ID_Name()))) {
        // Cleaning up here lets a caller that gets false return at once.
        choices.Deinit();
        Debug_Line("MapSelect: Unable to initialize choices!\n");
        return false;
    }
    return true;
}

void Unable_To_Select() {
    BKMessageBox::Process(StringTable::LoadString("MSG:UnableMapSelect"), StringTable::LoadString("TXT_OK"));
}

} // namespace

MapSelect::MapSelect() : Font(nullptr), VoiceTimer(0) {}

MapSelect::~MapSelect() {
    Deinit();
}

#if TV2_EDITION_QM
void MapSelect::Do_Custom_Draw(Surface*) {}
#endif

void MapSelect::Process_Idle() {
    // An empty Voice means nothing is queued. Clearing the name after the start makes each queued
    // voice fire once, not on every idle frame after the timer has reached 0.
    if (Voice.length() != 0 && VoiceTimer.Value() == 0) {
        Start_Voice();
        Voice.clear();
    }
}

// After true, Choices stays loaded and Font belongs to this object until Deinit. Font is set
// without deleting an earlier one, so call Init only on a fresh object or after Deinit.
bool MapSelect::Init(ScenarioClass* scenario) {
    Font = nullptr;
    if (scenario == nullptr) {
        Debug_Line("MapSelect: Invalid Scenario pointer!\n");
        return false;
    }
    if (!Load_Choices(Choices, scenario)) return false;
    if (Choices.Find_Stage_By_Scenario(Wstring(scenario->FileName)) == nullptr) {
        Choices.Deinit();
        Debug_Line("MapSelect: Invalid stage!\n");
        std::fprintf(stderr, "mapsel: no stage plays %s\n", scenario->FileName);
        return false;
    }
    Font = new MSFont(true);
    Voice.clear();
    VoiceTimer = 0;
    return true;
}

// Can run twice without harm: SetNextScenario calls it and the destructor calls it again, when
// Font is already null.
void MapSelect::Deinit() {
    delete Font;
    Font = nullptr;
    Choices.Deinit();
}

// True means that the side's file and the current stage were found. When the stage has no
// selection, or the selected stage is unknown or has no scenario, the scenario keeps its name and
// stage number.
bool MapSelect::SetNextScenario(ScenarioClass* scenario) {
    if (!Init(scenario)) return false;
#if TV2_EDITION_QM
    ScenarioClass::WasGameSaved = false;
#else
    ScenarioSaveNameSet = false;
#endif
    MapStage* const stage = Choices.Find_Stage_By_Scenario(Wstring(scenario->FileName));
    if (stage != nullptr) Debug_Line("MapSelect: Stage: %s\n", stage->Name.text());
    Theme.Play_Song(Theme.From_Name("LOADING"));
    MapSelection const* const chosen =
        stage != nullptr && stage->Selections.Count() > 0 ? stage->Selections[0] : nullptr;
    if (chosen != nullptr) {
        Debug_Line("Selected %s\n", chosen->Name.text());
        // A selection holds the name of a stage, not of a scenario, so a second lookup is needed
        // to reach the file to play.
        MapStage* const target = Choices.Find_Stage_By_Name(chosen->Name);
        if (target != nullptr && target->Scenario.length() != 0) {
            scenario->Set_Scenario_Name(target->Scenario.text());
            // Name and stage number must move together, because Advance_Progression later finds
            // the current stage by this number alone.
            scenario->MapStageID = static_cast<unsigned short>(Choices.Get_Stage_ID(target));
        }
    }
    Deinit();
    return true;
}

bool MapSelect::Advance_Progression(ScenarioClass* scenario, Wstring const& next) {
    if (scenario == nullptr) return false;
    if (!Load_Choices(Choices, scenario)) return false;
    MapStage* const stage = Choices.Find_Stage_By_ID(scenario->MapStageID);
    if (stage == nullptr) {
        Choices.Deinit();
        Debug_Line("MapSelect: Invalid stage!\n");
        std::fprintf(stderr, "mapsel: no stage %u\n", unsigned(scenario->MapStageID));
        return false;
    }
    // The blank name marks "no match yet". Only a match in the loop fills it, and the test after
    // the loop reads a blank as failure, so a failed call leaves the scenario without a name.
    scenario->Set_Scenario_Name("");
    Wstring const wanted = next.toLower();
    for (int i = 0; i < stage->Selections.Count(); ++i) {
        MapStage const* const target = Choices.Find_Stage_By_Name(stage->Selections[i]->Name);
        if (target == nullptr) continue;
        // Both sides are in lower case, so a `next` of "ABC.MAP" matches a stage that lists
        // "abc.map". The first match wins.
        if (std::strcmp(target->Scenario.toLower().text(), wanted.text()) == 0) {
            scenario->Set_Scenario_Name(target->Scenario.text());
            scenario->MapStageID = static_cast<unsigned short>(Choices.Get_Stage_ID(target));
            break;
        }
    }
    Choices.Deinit();
    if (scenario->FileName[0] == '\0') {
        std::fprintf(stderr, "mapsel: no selection of stage %u leads to %s\n", unsigned(scenario->MapStageID),
                     next.text());
        return false;
    }
    return true;
}

// There is one slot: a second call before the first voice has started replaces both its name and
// its delay.
void MapSelect::Queue_Voice(Wstring const& name, int delay) {
    Voice = name;
    VoiceTimer = delay;
}

void MapSelect::Play_Sound(Wstring const& name) {
    MSSfxEntry* const entry = Choices.Find_Sound(name);
    if (entry != nullptr) entry->Play();
}

char const* Map_Selection(ScenarioClass* scenario) {
    bool ok;
    {
        // The inner block destroys the MapSelect, and its choices with it, before a message box
        // can open.
        MapSelect select;
        ok = select.SetNextScenario(scenario);
    }
    if (!ok) {
        Unable_To_Select();
        return nullptr;
    }
    Debug_Line("MapSelect: Scenario - %s, Stage - %ld\n", scenario->FileName, long(scenario->MapStageID));
    // One line a mission's end in either edition: where a campaign went on.
    std::fprintf(stderr, "mapsel: next %s, stage %u\n", scenario->FileName, unsigned(scenario->MapStageID));
    // The result points into the scenario, so it is valid only as long as the scenario and its
    // name are. An empty name gives null too, here without a message box.
    return scenario->FileName[0] != '\0' ? scenario->FileName : nullptr;
}

char const* Map_Select_Advance(ScenarioClass* scenario, char const* next) {
    bool ok;
    {
        MapSelect select;
        ok = select.Advance_Progression(scenario, Wstring(next != nullptr ? next : ""));
    }
    if (!ok) {
        Unable_To_Select();
        return nullptr;
    }
    // Returns the caller's own pointer, so its spelling can differ in case from the name now set
    // in the scenario.
    return next;
}
