// The readers of the rules sections whose keys are rows of the member table; the crate power-ups
// and the land types, which fill tables outside the rules object; and the command bar's layout.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "combat/warhead.h"
#include "display/mouse.h"
#include "effects/animtype.h"
#include "files/hxini.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "foundation/defines.h"
#include "foundation/globals.h"
#include "foundation/wstring.h"
#include "rules/rules.h"

bool RulesClass::Jumpjet_Controls(HXINIClass const& ini) {
    return Read_Section(ini, "JumpjetControls");
}

bool RulesClass::MPlayer(HXINIClass const& ini) {
    return Read_Section(ini, "MultiplayerDialogSettings");
}

bool RulesClass::AI(HXINIClass const& ini) {
    return Read_Section(ini, "AI");
}

bool RulesClass::IQ(HXINIClass const& ini) {
    return Read_Section(ini, "IQ");
}

// [General]; the secret-lab items are counted once their three lists are read.
bool RulesClass::General(HXINIClass const& ini) {
    if (!Read_Section(ini, "General")) return false;
#if TV2_EDITION_QM
    SecretTotal = SecretInfantry.Count() + SecretUnits.Count() + SecretBuildings.Count();
#endif
    return true;
}

bool RulesClass::Audio_Visual_Rules(HXINIClass const& ini) {
    return Read_Section(ini, "AudioVisual");
}

bool RulesClass::Crate_Rules(HXINIClass const& ini) {
    return Read_Section(ini, "CrateRules");
}

bool RulesClass::Combat_Damage(HXINIClass const& ini) {
    if (!Read_Section(ini, "CombatDamage")) return false;
    // The shapes come between two keys in the reading order; nothing read depends on them.
    Fetch_Shapes();
    return true;
}

void RulesClass::Fetch_Shapes() {
#if TV2_EDITION_QM
    BombCursor = FileSystem::LoadFile("BOMBCURS.SHP", false);
    ChronoSpark = FileSystem::LoadFile("CHRONOSK.SHP", false);
#else
    BombCursor = MixFileClass::Retrieve("BOMBCURS.SHP");
#endif
}

bool RulesClass::Radiation(HXINIClass const& ini) {
    return Read_Section(ini, "Radiation");
}

bool RulesClass::Elevation_Model(HXINIClass const& ini) {
    return Read_Section(ini, "ElevationModel");
}

bool RulesClass::Wall_Model(HXINIClass const& ini) {
    return Read_Section(ini, "WallModel");
}

// Warheads that readers after Objects made in this pass get their keys here; the others read
// theirs again.
bool RulesClass::Special_Weapons(HXINIClass& ini) {
    if (!Read_Section(ini, "SpecialWeapons")) return false;
    for (int i = 0; i < Warheads.Count(); ++i) Warheads[i]->Read_INI(ini);
    return true;
}

namespace {

// The leading number of a text, saturated at the ends of int, 0 for none.
int Leading_Int(char const* text) {
    long const value = std::strtol(text, nullptr, 10);
    if (value > 2147483647L) return 2147483647;
    if (value < -2147483647L - 1) return -2147483647 - 1;
    return int(value);
}

} // namespace

// Each kind's entry is "weight,animation,naval,argument"; an absent entry reads as "0,NONE", and
// a piece that is missing leaves its table as it was.
bool RulesClass::Powerups(HXINIClass const& ini) {
    static char const POWERUPS[] = "Powerups";
    if (ini.Find_Section(POWERUPS) == nullptr) return false;
    for (int kind = 0; kind < CRATE_COUNT; ++kind) {
        char buffer[128];
        if (ini.Get_String(POWERUPS, CrateNames[kind], "0,NONE", buffer, sizeof buffer) == 0) continue;
        char* rest = buffer;
        char* piece = INI_Token(rest);
        if (piece == nullptr) continue;
        CrateWeightTable[kind] = Leading_Int(strtrim(piece));
        if ((piece = INI_Token(rest)) == nullptr) continue;
        CrateAnimTable[kind] = Anim_From_Name(strtrim(piece));
        if ((piece = INI_Token(rest)) == nullptr) continue;
        strtrim(piece);
        if (strcasecmp(piece, "yes") == 0) CrateNavalTable[kind] = true;
        if (strcasecmp(piece, "no") == 0) CrateNavalTable[kind] = false;
        if ((piece = INI_Token(rest)) == nullptr) continue;
        double const amount = std::atof(strtrim(piece));
        CrateArgumentTable[kind] = std::strchr(piece, '%') != nullptr ? amount * 0.01 : amount;
    }
    return true;
}

// A land's section gives every speed key a fixed default of 1 and limits it to 1; flying costs
// the same everywhere. A land without a section keeps its entry.
bool RulesClass::Land_Types(HXINIClass const& ini) {
    static SpeedType const FIRST[] = {SPEED_HOVER, SPEED_FOOT, SPEED_TRACK, SPEED_WHEEL};
    static SpeedType const LAST[] = {SPEED_FLOAT, SPEED_AMPHIBIOUS, SPEED_FLOAT_BEACH};
    for (int land = 0; land < LAND_COUNT; ++land) {
        char const* section = LandName[land];
        if (section == nullptr || ini.Find_Section(section) == nullptr) continue;
        GroundType& ground = Ground[land];
        auto read = [&](SpeedType speed) {
            double const value = ini.Get_Float(section, SpeedName[speed], 1.0);
            ground.Cost[speed] = value < 1.0 ? float(value) : 1.0f;
        };
        for (SpeedType speed : FIRST) read(speed);
        ground.Cost[SPEED_WINGED] = 1.0f;
        for (SpeedType speed : LAST) read(speed);
        ground.Build = ini.Get_Bool(section, "Buildable", false);
    }
    return true;
}

// The bar starts empty each time its section is found; every piece of the list takes the next
// slot, whether it names a command or not.
bool RulesClass::Read_AdvancedCommandBar(HXINIClass& ini, bool multiplayer) {
    char const* const section = multiplayer ? "MultiplayerAdvancedCommandBar" : "AdvancedCommandBar";
    if (ini.Find_Section(section) == nullptr) return false;
    for (int command = 0; command < COMMAND_SLOT_COUNT; ++command) {
        TabClass::Set_Command_Position(command, NoAdvancedCommand);
    }
    char buffer[512];
    if (ini.Get_String(section, "ButtonList", "", buffer, sizeof buffer) == 0) return true;
    int pieces = 0;
    char* rest = buffer;
    while (char* piece = INI_Token(rest)) {
        if (pieces < COMMAND_SLOT_COUNT) {
            int const command = TabClass::Command_From_Name(piece);
            if (command != NoAdvancedCommand) TabClass::Set_Command_Position(command, pieces);
        }
        ++pieces;
    }
    if (pieces > COMMAND_SLOT_COUNT) {
        std::fprintf(stderr,
                     "rules: [%s] ButtonList names %d pieces; the bar has %d slots, the rest is left out\n",
                     section, pieces, COMMAND_SLOT_COUNT);
        pieces = COMMAND_SLOT_COUNT;
    }
    TabClass::Set_Button_Count(pieces);
    return true;
}
