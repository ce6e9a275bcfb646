// Stand-ins of the rules sections whose readers come later: each answers that its section is
// absent and changes nothing.
#include "foundation/standin.h"
#include "rules/rules.h"

bool RulesClass::Jumpjet_Controls(HXINIClass const&) {
    STAND_IN("RulesClass::Jumpjet_Controls");
    return false;
}

bool RulesClass::MPlayer(HXINIClass const&) {
    STAND_IN("RulesClass::MPlayer");
    return false;
}

bool RulesClass::AI(HXINIClass const&) {
    STAND_IN("RulesClass::AI");
    return false;
}

bool RulesClass::Powerups(HXINIClass const&) {
    STAND_IN("RulesClass::Powerups");
    return false;
}

bool RulesClass::Land_Types(HXINIClass const&) {
    STAND_IN("RulesClass::Land_Types");
    return false;
}

bool RulesClass::IQ(HXINIClass const&) {
    STAND_IN("RulesClass::IQ");
    return false;
}

bool RulesClass::General(HXINIClass const&) {
    STAND_IN("RulesClass::General");
    return false;
}

bool RulesClass::Crate_Rules(HXINIClass const&) {
    STAND_IN("RulesClass::Crate_Rules");
    return false;
}

bool RulesClass::Combat_Damage(HXINIClass const&) {
    STAND_IN("RulesClass::Combat_Damage");
    return false;
}

bool RulesClass::Radiation(HXINIClass const&) {
    STAND_IN("RulesClass::Radiation");
    return false;
}

bool RulesClass::Elevation_Model(HXINIClass const&) {
    STAND_IN("RulesClass::Elevation_Model");
    return false;
}

bool RulesClass::Wall_Model(HXINIClass const&) {
    STAND_IN("RulesClass::Wall_Model");
    return false;
}

bool RulesClass::Audio_Visual_Rules(HXINIClass const&) {
    STAND_IN("RulesClass::Audio_Visual_Rules");
    return false;
}

bool RulesClass::Special_Weapons(HXINIClass&) {
    STAND_IN("RulesClass::Special_Weapons");
    return false;
}

bool RulesClass::Read_AdvancedCommandBar(HXINIClass&, bool) {
    STAND_IN("RulesClass::Read_AdvancedCommandBar");
    return false;
}
