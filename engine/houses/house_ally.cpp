// Alliances, anger and threat: who a house counts as a friend, how alliances are made and
// broken, whom it is angriest at, its grid of threat per map region, and its warnings when its
// buildings are hit.
#include <cstdio>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/logic.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "input/msglist.h"
#include "lobby/multiplayer.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "triggers/tag.h"

namespace {

bool Ally_Multiplayer() {
    return Session.Type != GAME_NORMAL;
}

// The bit of a house index in a house mask; 0 for an index no mask holds.
unsigned Ally_Bit(int index) {
    return index >= 0 && index < 32 ? 1u << index : 0u;
}

bool Ally_Passive(HouseClass const* house) {
    return house != nullptr && house->Class != nullptr && house->Class->MultiplayPassive;
}

// A human plays the house: in a multiplayer game its human flag; in a campaign that or player
// control.
bool Ally_Human_Controlled(HouseClass const* house) {
    if (Ally_Multiplayer()) return house->IsHuman;
    return house->IsHuman || house->PlayerControl;
}

// The first record with the greatest anger above 0 of a live house outside the alliance.
void Ally_Pick_Enemy(HouseClass& house) {
    int best = 0;
    HouseClass const* enemy = nullptr;
    for (int i = 0; i < house.AngerNodes.Count(); i++) {
        AngerStruct const& node = house.AngerNodes[i];
        HouseClass const* const other = node.House;
        if (other == nullptr || other == &house || other->IsDefeated || other->ID == house.ID) continue;
        if ((house.Allies & Ally_Bit(other->ID)) != 0) continue;
        if (node.Anger > best) {
            best = node.Anger;
            enemy = other;
        }
    }
    house.Enemy = enemy != nullptr ? enemy->ID : -1;
}

// A text with up to two "%s" filled in turn; a missing argument leaves its mark out.
void Ally_Format(WCHAR* out, int size, WCHAR const* format, WCHAR const* first, WCHAR const* second) {
    int at = 0;
    int used = 0;
    auto put = [&](WCHAR c) {
        if (at + 1 < size) out[at++] = c;
    };
    for (int i = 0; format != nullptr && format[i] != 0; i++) {
        if (format[i] == u'%' && format[i + 1] == u'%') {
            put(u'%');
            i++;
        } else if (format[i] == u'%' && format[i + 1] == u's' && used < 2) {
            WCHAR const* const argument = used++ == 0 ? first : second;
            for (int j = 0; argument != nullptr && argument[j] != 0; j++) put(argument[j]);
            i++;
        } else {
            put(format[i]);
        }
    }
    out[at] = 0;
}

// The alliance notice in the house's colour; the message list keeps the text it is given, so it
// lives until the next notice.
void Ally_Notice(HouseClass const& house, HouseClass const& other, char const* label) {
    static WCHAR notice[MessageListClass::EDIT_LENGTH + 2 * HouseClass::NAME_LENGTH + 64];
    Ally_Format(notice, int(sizeof notice / sizeof notice[0]), StringTable::LoadString(label),
                house.UINameText, other.UINameText);
    int const timeout = Rule != nullptr ? int(Rule->MessageDelay * 900.0) : 0;
    Session.Messages.Add_Message(nullptr, 0, notice, house.ColorScheme, 0x4046, timeout, false);
}

// The house's own techno targets no friend of the house any more.
void Ally_Drop_Friendly_Targets(HouseClass const& house) {
    for (int i = 0; i < Logic.Count(); i++) {
        ObjectClass* const object = Logic[i];
        if (object == nullptr || object->IsInLimbo || !object->Is_Techno_Kind()) continue;
        TechnoClass* const techno = static_cast<TechnoClass*>(object);
        if (techno->Owner_HouseClass() != &house) continue;
        AbstractClass const* const target = techno->Target;
        if (target == nullptr || !target->Is_Techno_Kind()) continue;
        if (house.Is_Ally(target->Owner_HouseClass())) techno->Assign_Target(nullptr);
    }
}

// The grid's cell of a region number, which the caller has checked.
int& Ally_Threat_Cell(HouseClass& house, int region) {
    return house
        .RegionThreat[region / HouseClass::THREAT_REGIONS_ACROSS][region % HouseClass::THREAT_REGIONS_ACROSS];
}

void Ally_Play_Warning(char const* speech, bool sound) {
    VoxClass::Play(speech);
    if (sound && Rule != nullptr) VocClass::PlayGlobal(Rule->BaseUnderAttackSound, 1.0f, 8192, nullptr);
}

} // namespace

// ---- Ally tests. ----

bool HouseClass::Is_Ally(HouseClass const* house) const {
    if (house == nullptr) return false;
    if (house == this || house->ID == ID) return true;
    if (house->ID == -1) return false;
    return (Allies & Ally_Bit(house->ID)) != 0;
}

bool HouseClass::Is_Ally(HousesType index) const {
    if (index == ID) return true;
    if (index == -1) return false;
    return (Allies & Ally_Bit(index)) != 0;
}

bool HouseClass::Is_Ally(ObjectClass const* object) const {
    return object != nullptr && Is_Ally(object->Owner_HouseClass());
}

#if TV2_EDITION_QM
bool HouseClass::CanOverpower(AbstractClass const* object) const {
#else
bool HouseClass::Is_Ally(AbstractClass const* object) const {
#endif
    if (object == nullptr || !object->Is_Object_Kind()) return false;
    return Is_Ally(object->Owner_HouseClass());
}

bool HouseClass::Is_Allowed_To_Ally(HouseClass const* house) const {
    if (house == nullptr || house == this || Is_Ally(house)) return false;
    if (Ally_Multiplayer() && house->Class != nullptr) {
        int const civilian = SideClass::From_Name("Civilian");
        if (civilian != -1 && house->Class->Side == civilian) return false;
    }
    if (ScenarioInit) return true;
    if (IsDefeated) return false;
    // Refused when only one live house would be left outside the alliance.
    int live = 0;
    int friends = 0;
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass const* const other = Houses[i];
        if (other == nullptr || other->IsDefeated || Ally_Passive(other)) continue;
        live++;
        if (other == this || other->ID == ID || (Allies & Ally_Bit(other->ID)) != 0) friends++;
    }
    return friends + 1 != live;
}

// ---- Making and breaking alliances. ----

void HouseClass::Make_Ally(HouseClass* house, bool announce) {
    if (!Is_Allowed_To_Ally(house)) return;
    Map.Update_Technos_Visibility(false, false);

    Allies |= Ally_Bit(house->ID);
    Recalc_Threat_Regions();
    Clear_Anger(house);
    if (Enemy == house->ID) Enemy = -1;

    if (ScenarioInit) {
        Static.Allies = int(unsigned(Static.Allies) | Ally_Bit(house->ID));
        if (Session.Type != GAME_INTERNET) Map.Reveal_Technos(false, false);
        return;
    }

    bool const passive = Ally_Passive(house);
    if (Ally_Multiplayer() && IsHuman && Rule != nullptr && Rule->Paranoid && !passive) Computer_Paranoid();

    Ally_Drop_Friendly_Targets(*this);

    if (Ally_Multiplayer() && IsHuman && !passive) {
        Ally_Notice(*this, *house, "TXT_HAS_ALLIED");
        if (announce) {
            if (house->Is_Ally(this)) {
                if (!MuteSWLaunches) {
                    bool const friends =
                        PlayerPtr != nullptr && PlayerPtr->Is_Ally(this) && PlayerPtr->Is_Ally(house);
                    VoxClass::Play(friends ? "EVA_AllianceFormed" : "EVA_EnemyAllianceFormed");
                }
            } else if (this == PlayerPtr) {
                VoxClass::Play("EVA_RequestingAlliance");
            } else if (house == PlayerPtr) {
                VoxClass::Play("EVA_AllianceRequested");
            }
        }
    }
    Map.Flag_To_Redraw(1);
    Map.Reveal_Technos(false, false);
}

void HouseClass::Make_Ally(HousesType index, bool announce) {
    if (index < 0 || index >= Houses.Count()) return;
    Make_Ally(Houses[index], announce);
}

void HouseClass::Make_Ally(ObjectClass* object, bool announce) {
    if (object == nullptr) return;
    Make_Ally(object->Owner_HouseClass(), announce);
}

void HouseClass::Make_Enemy(HouseClass* house, bool announce) {
    // A house is always its own ally: turning on itself would only clear its own records (and,
    // during set-up, the alliances the scenario stores for it).
    if (house == nullptr || house == this) return;
    if (Ally_Multiplayer() && (Ally_Passive(this) || Ally_Passive(house))) return;
    Map.Update_Technos_Visibility(false, false);

    Add_Anger(1, house);

    bool broken = false;
    bool mutual = false;
    if (Is_Ally(house)) {
        broken = true;
        Allies &= ~Ally_Bit(house->ID);
        Recalc_Threat_Regions();
        if (house->Is_Ally(this)) {
            mutual = true;
            house->Allies &= ~Ally_Bit(ID);
            house->Recalc_Threat_Regions();
            house->Add_Anger(1, this);
        }
        // The scenario writer stores this mask: a break during set-up empties this house's (its
        // own bit with it, which a mutual break clears in any case) and leaves the other's.
        if (ScenarioInit) Static.Allies = 0;
    }

    // Only a broken alliance is announced: a house that was never an ally gets no notice.
    if (broken && Ally_Multiplayer() && !ScenarioInit && IsHuman) {
        Ally_Notice(*this, *house, "TXT_AT_WAR");
        Map.Flag_To_Redraw(1);
        if (mutual && announce && (this == PlayerPtr || house == PlayerPtr))
            VoxClass::Play("EVA_AllianceBroken");
    }
    Map.Reveal_Technos(false, false);
}

void HouseClass::Make_Enemy(HousesType index, bool announce) {
    if (index < 0 || index >= Houses.Count()) return;
    Make_Enemy(Houses[index], announce);
}

void HouseClass::Make_Enemy(ObjectClass* object, bool announce) {
    if (object == nullptr) return;
    Make_Enemy(object->Owner_HouseClass(), announce);
}

void HouseClass::Computer_Paranoid() {
    bool const allowed = Session.GameMode != nullptr ? Session.GameMode->IsCooperative()
                                                     : Rule != nullptr && Rule->AlliesAllowed;
    if (!allowed) return;
#if TV2_EDITION_QM
    // The set-up put the computer players into teams when the game's options gave a played
    // computer slot a team.
    GameOptionsType const& options = Session.Options;
    for (int slot = 0; slot < GameOptionsType::AI_SLOTS; slot++) {
        int const country = options.AICountries[slot];
        if (country != HOUSE_NONE && country != HOUSE_RANDOM_ALT && options.AITeams[slot] != -1) return;
    }
#endif
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass* const house = Houses[i];
        if (house == nullptr || house->IsDefeated || Ally_Human_Controlled(house)) continue;
        house->IsParanoid = true;
        for (int j = 0; j < Houses.Count(); j++) {
            HouseClass* const other = Houses[j];
            if (other == nullptr || other->IsDefeated) continue;
            if (Ally_Human_Controlled(other)) {
                house->Make_Enemy(other, false);
            } else {
                house->Make_Ally(other, false);
            }
        }
    }
}

// ---- Anger. ----

void HouseClass::Add_Anger(int anger, HouseClass const* house) {
    for (int i = 0; i < AngerNodes.Count(); i++) {
        if (AngerNodes[i].House == house) AngerNodes[i].Anger += anger;
    }
    Ally_Pick_Enemy(*this);
}

void HouseClass::Clear_Anger(HouseClass const* house) {
    int first = -1;
    for (int i = 0; i < AngerNodes.Count() && first == -1; i++) {
        if (AngerNodes[i].House == house) first = i;
    }
    if (first == -1) return;
    int const level = AngerNodes[first].Anger;
    for (int i = 0; i < AngerNodes.Count(); i++) {
        if (AngerNodes[i].House == house) AngerNodes[i].Anger -= level;
    }
    Ally_Pick_Enemy(*this);
}

HouseClass* HouseClass::Enemy_House() const {
    return Enemy >= 0 && Enemy < Houses.Count() ? Houses[Enemy] : nullptr;
}

// ---- The threat grid. ----

void HouseClass::Adjust_Threat(int region, int amount) {
    enum { ACROSS = THREAT_REGIONS_ACROSS };
    // Every neighbour of a region in this range lies on the grid.
    if (region < ACROSS + 1 || region > ACROSS * (ACROSS - 1) - 2) {
        static bool said;
        if (!said) {
            said = true;
            std::fprintf(stderr,
                         "house: threat region %d lies on the grid's border; its threat is not changed\n",
                         region);
        }
        return;
    }
    struct Share {
        int Offset;
        int Divisor;
    };
    static Share const shares[] = {
        {-ACROSS - 1, 4}, {-ACROSS, 2},    {-ACROSS + 1, 4}, {-1, 2},         {0, 1},
        {1, 2},           {ACROSS - 1, 4}, {ACROSS, 2},      {ACROSS + 1, 4},
    };
    for (Share const& share : shares) {
        int& cell = Ally_Threat_Cell(*this, region + share.Offset);
        cell += amount / share.Divisor;
        if (cell < 0) cell = 0;
    }
}

void HouseClass::Recalc_Threat_Regions() {
    for (auto& row : RegionThreat) {
        for (int& cell : row) cell = 0;
    }
    bool const human = Ally_Human_Controlled(this);
    for (int i = Technos.Count() - 1; i >= 0; i--) {
        TechnoClass const* const techno = Technos[i];
        if (techno == nullptr || techno->IsInLimbo || !techno->IsAlive) continue;
        int const risk = techno->Risk();
        if (risk < 1) continue;
        Cell cell;
        if (techno->Is_Foot_Kind()) {
            cell = static_cast<FootClass const*>(techno)->CountedCell;
            if (cell == CELL_NONE) continue;
            HouseClass const* const owner = techno->Owner_HouseClass();
            if (owner == this) continue;
            if (human && owner != nullptr && Is_Ally(owner)) continue;
        } else {
            cell = techno->Get_Cell();
        }
        Adjust_Threat(Map.Cell_Region(cell), risk);
    }
}

// ---- Attacks on the house's buildings. ----

void HouseClass::Attacked(BuildingClass* building) {
    if (building == nullptr) return;
#if TV2_EDITION_QM
    if (building->IsStrange()) return;
#else
    if (building->Considered_Vehicle()) return;
#endif
    bool const players = Ally_Multiplayer() ? this == PlayerPtr : IsHuman || PlayerControl;
    Coord const centre = building->Center_Coord();
    Cell const cell(short(centre.X / 256), short(centre.Y / 256));
    if (players) {
#if TV2_EDITION_QM
        BuildingTypeClass const* const type = building->Class;
        if (type != nullptr && type->UndeploysInto != nullptr && type->ResourceGatherer) {
            if (Submit_Radar_Event(RADAREVENT_HARVESTER_UNDER_ATTACK, cell))
                Ally_Play_Warning("EVA_OreMinerUnderAttack", false);
        } else
#endif
            if (Submit_Radar_Event(RADAREVENT_BASE_UNDER_ATTACK, cell)) {
            Ally_Play_Warning("EVA_OurBaseIsUnderAttack", true);
        }
    } else if (PlayerPtr != nullptr && this != PlayerPtr && (Allies & Ally_Bit(PlayerPtr->ID)) != 0) {
        if (!Ally_Multiplayer() || !Ally_Passive(building->House)) {
            if (Submit_Radar_Event(RADAREVENT_ALLY_BASE_UNDER_ATTACK, cell))
                Ally_Play_Warning("EVA_OurAllyIsUnderAttack", true);
        }
    }
    // A sprung trigger may take a tag away: the list is walked as it stands at each step.
    for (int i = 0; i < Tags.Count(); i++) {
        TagClass* const tag = Tags[i];
        if (tag != nullptr) tag->Spring(6, nullptr, CELL_NONE);
    }
}

namespace {

// A house that still counts among the players when another leaves.
bool Still_Playing(HouseClass const* house, HouseClass const* except) {
    return house != nullptr && house != except && !house->IsDefeated && house->Class != nullptr &&
           !house->Class->MultiplayPassive;
}

} // namespace

int HouseClass::CountAliveTeams() {
    // Each group of mutual allies counts once, through its lowest-numbered member.
    int teams = 0;
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass const* const house = Houses[i];
        if (!Still_Playing(house, this)) continue;
        int first_ally = -1;
        for (int j = 0; j < Houses.Count() && first_ally < 0; j++) {
            HouseClass const* const other = Houses[j];
            if (j == i || !Still_Playing(other, this)) continue;
            if (house->Is_Ally(other) && other->Is_Ally(house)) first_ally = j;
        }
        if (first_ally < 0 || first_ally > i) teams++;
    }
    return teams;
}

#if TV2_EDITION_QM
int HouseClass::CountOtherUndefeatedHumanHouses() {
    int count = 0;
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass const* const house = Houses[i];
        if (house != nullptr && house != this && house->IsHuman && !house->IsDefeated) count++;
    }
    return count;
}
#endif
