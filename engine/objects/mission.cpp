// Mission names and the rules records of the missions.
#include "objects/mission.h"

#include <strings.h>

#include "files/hxini.h"
#include "foundation/globals.h"

namespace {

bool Is_Mission(MissionType mission) {
    return mission >= MISSION_SLEEP && mission < MISSION_COUNT;
}

// Truncates towards zero; a rate beyond the int range stops at its edge, and a rate that is no
// number gives 0.
int Frames_From_Minutes(double minutes) {
    const double frames = minutes * 900.0;
    if (!(frames == frames)) return 0;
    if (frames >= 2147483647.0) return 2147483647;
    if (frames <= -2147483648.0) return -2147483647 - 1;
    return int(frames);
}

} // namespace

bool MissionClass::Is_Recruitable_Mission(MissionType mission) {
    if (!Is_Mission(mission)) return true;
    return MissionControl[mission].Recruitable;
}

MissionType MissionClass::Mission_From_Name(char const* name) {
    if (name == nullptr) return MISSION_NONE;
    for (int i = 0; i < MISSION_COUNT; i++) {
        if (Missions[i] != nullptr && strcasecmp(Missions[i], name) == 0) return MissionType(i);
    }
    return MISSION_NONE;
}

char const* MissionClass::Mission_Name(MissionType mission) {
    if (!Is_Mission(mission) || Missions[mission] == nullptr) return "<none>";
    return Missions[mission];
}

MissionControlClass::MissionControlClass()
    : Mission(MISSION_NONE), NoThreat(false), Zombie(false), Recruitable(true), Paralyzed(false),
      Retaliate(true), Scatter(true), Rate(0.016), AARate(0.016) {}

char const* MissionControlClass::Name() const {
    return MissionClass::Mission_Name(Mission);
}

bool MissionControlClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    char const* section = Name();
    if (ini.Find_Section(section) == nullptr) return false;
    NoThreat = ini.Get_Bool(section, "NoThreat", NoThreat);
    Zombie = ini.Get_Bool(section, "Zombie", Zombie);
    Recruitable = ini.Get_Bool(section, "Recruitable", Recruitable);
    Paralyzed = ini.Get_Bool(section, "Paralyzed", Paralyzed);
    Retaliate = ini.Get_Bool(section, "Retaliate", Retaliate);
    Scatter = ini.Get_Bool(section, "Scatter", Scatter);
    Rate = ini.Get_Float(section, "Rate", Rate);
    AARate = ini.Get_Float(section, "AARate", 0.0);
    if (AARate == 0.0) AARate = Rate;
    return true;
}

int MissionControlClass::Normal_Delay() const {
    return Frames_From_Minutes(Rate);
}

int MissionControlClass::AA_Delay() const {
    return Frames_From_Minutes(AARate);
}
