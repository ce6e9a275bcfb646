// A house wins, loses and leaves: the end flags and their timer, the multiplayer defeat with its
// survivors' test, the mass destruction that triggers and defeat use, the capture-the-flag
// bookkeeping, the takeover of a departed player's house and the whole-army commands.
#include "buildings/beacon.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/capturemanager.h"
#include "combat/temporal.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/msgloop.h"
#include "game/init.h"
#include "game/mainloop.h"
#include "game/multiscn.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "graphics/dsurface.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/msglist.h"
#include "input/planning.h"
#include "lobby/multiplayer.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "objects/factory.h"
#include "objects/waypoint.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "triggers/tag.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"
#include "units/unit.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <strings.h>

namespace {

// Ends a house's game or hands the house to the computer. Flag_To_Win and Flag_To_Lose set a
// result, start BorrowedTime and announce it to the local player; MPlayer_Defeated cleans up after
// a beaten house, tests whether the survivors form one alliance and then flags the local player's
// house. Blowup_All and its sister methods share the walk in Destroy_Qualifying, while Clobber_All
// deletes objects outright and has the other houses Detach the dying one. AI_Takeover drops
// production first, then makes a base plan and fits it to the standing buildings. Walks whose
// calls can shrink a global list recheck the index or start again.
bool End_Campaign() {
    return Session.Type == GAME_NORMAL;
}

bool End_Passive(HouseClass const* house) {
    return house != nullptr && house->Class != nullptr && house->Class->MultiplayPassive;
}

// The victory or defeat delay: the rules' savour time, which a network game stretches to its
// lag and to the next frame of its ten-frame grid so every machine ends on the same frame.
void Start_End_Timer(HouseClass& house) {
    int delay = Rule != nullptr ? int(Rule->SavourDelay * 900.0) : 0;
    if (Session.Type != GAME_NORMAL && Session.Type != GAME_SKIRMISH) {
        // The wait is at least MaxAhead frames and never negative, even when there are no rules to
        // give a delay.
        int const wait = std::max(0, std::max(delay, Session.MaxAhead));
        int const start = Frame;
        // Adding 9 before cutting to a multiple of ten rounds the end up, so the delay is never
        // shorter than the wait. From frame 1003 with a wait of 45, end is 1057, cut to 1050, and
        // the delay becomes 47; from frame 1000 with a wait of 50 it stays 50.
        int const end = start + wait + 9;
        delay = end - end % 10 - start;
    }
    house.BorrowedTime = delay;
}

// The caption shows the string table's text of the label; the view keeps its own wide copy.
void End_Caption(char const* label, int style) {
    if (TacticalMap == nullptr) return;
    WCHAR const* const text = StringTable::LoadString(label);
    // The zeroed buffer and the loop's stop one short of its length keep the text terminated.
    // Characters are copied one by one because wchar_t may be wider than WCHAR. A missing text
    // sets an empty caption.
    wchar_t wide[Tactical::CAPTION_LENGTH] = {};
    for (int i = 0; text != nullptr && i < Tactical::CAPTION_LENGTH - 1 && text[i] != 0; i++)
        wide[i] = wchar_t(text[i]);
    TacticalMap->Set_Caption_Text(wide, style);
}

void End_Announce(char const* caption, int style, char const* speech) {
    End_Caption(caption, style);
    if (speech != nullptr) VoxClass::Play(speech);
    Map.Flag_To_Redraw(1);
}

// Two houses are allied both ways, or one and the same; a house without an index has no ally.
bool Mutually_Allied(HouseClass const* a, HouseClass const* b) {
    // This comes before the comparison of IDs, or two houses that both hold -1 would pass for the
    // same house.
    if (a->ID == -1 || b->ID == -1) return false;
    if (a->ID == b->ID) return true;
    auto holds = [](HouseClass const* house, int id) {
        // Allies is a mask with one bit per house ID, so an ID outside 0 to 31 has no bit and a
        // shift by it would be undefined. It counts as not allied.
        return id >= 0 && id < 32 && (house->Allies & (1u << id)) != 0;
    };
    return holds(a, b->ID) && holds(b, a->ID);
}

// The defeat notice, formatted with the house's name; the message list keeps the text it is
// given, so it lives until the next notice.
void Defeat_Notice(HouseClass const& house, int scheme) {
    static WCHAR notice[int(MessageListClass::EDIT_LENGTH) + int(HouseClass::NAME_LENGTH) + 64];
    WCHAR const* format = StringTable::LoadString("TXT_PLAYER_DEFEATED");
    if (format == nullptr) format = u"";
    Format_One_String(notice, int(sizeof notice / sizeof notice[0]), format, house.UINameText);
    int const timeout = Rule != nullptr ? int(Rule->MessageDelay * 900.0) : 0;
    Session.Messages.Add_Message(nullptr, 0, notice, scheme, 0x4046, timeout, false);
}

// The house an object is counted for when a house is destroyed. In the base edition an object
// under mind control is looked up in its controller's capture manager, and one without a
// controller belongs to its present House.
HouseClass* Original_Owner(TechnoClass const* techno) {
#if TV2_EDITION_QM
    return techno->GetOriginalOwner();
#else
    if (techno->MindControlledBy != nullptr && techno->MindControlledBy->CaptureManager != nullptr)
        return techno->MindControlledBy->CaptureManager->GetOriginalOwner(techno);
    return techno->House;
#endif
}

// Every qualifying techno takes a C4 hit of its whole strength. The array may shrink under a
// hit, so the index stays; an object that survived its hit is passed over, so nothing holds the
// walk.
template <class Qualifies> void Destroy_Qualifying(Qualifies qualifies) {
    TechnoClass* last = nullptr;
    // With A, B and C in the list, a hit that removes A slides B into place 0, and the unchanged
    // index finds it next. If A survives, the next pass meets it again as `last` and moves on to
    // place 1.
    for (int i = 0; i < Technos.Count();) {
        TechnoClass* const techno = Technos[i];
        if (techno == nullptr || techno == last || !qualifies(techno)) {
            i++;
            continue;
        }
        int damage = techno->Strength;
        // This has to precede the hit, after which the object may no longer exist.
        if (techno->Temporal != nullptr) techno->Temporal->JustLetGo();
        techno->Take_Damage(damage, 0, Rule != nullptr ? Rule->C4Warhead : nullptr, nullptr, true, true
#if TV2_EDITION_QM
                            ,
                            nullptr
#endif
        );
        // Kept for comparing addresses alone; it must not be dereferenced, since the object may be
        // gone.
        last = techno;
    }
}

// Removes each entry that points at the thing, duplicates included. Walking backwards keeps a
// deletion from shifting an unvisited entry past the index. Both sides are compared as
// AbstractClass pointers, so the addresses match whatever class the list holds.
template <class T> void Leave_By_Lookup(DynamicVectorClass<T*>& list, AbstractClass const* thing) {
    for (int i = list.Count() - 1; i >= 0; i--) {
        if (static_cast<AbstractClass const*>(list[i]) == thing) list.Delete_Index(i);
    }
}

#if !TV2_EDITION_QM
// A placeholder node has type -1 and gives null here, so it adds nothing to the planned power.
BuildingTypeClass const* Node_Type(int index) {
    return index >= 0 && index < BuildingTypes.Count() ? BuildingTypes[index] : nullptr;
}

// A power plant joins the plan at the first place, from `start` and past the first node, where
// the planned drain with the computer's reserve outgrows the planned output; the answer is where
// the next one may go.
int Insert_Power_Node(HouseClass& house, BuildingTypeClass const* type, Cell const& cell, int start) {
    // Example: the reserve is 50, start is 2 and the nodes give nothing, 200 output, 50 drain and
    // 120 drain. After the third node 50 + 50 still fits in 200; after the fourth 170 + 50 does
    // not, so the plant goes in at index 4 and 5 is returned.
    int const reserve = Rule != nullptr ? Rule->PowerSurplus : 0;
    DynamicVectorClass<BaseNodeClass>& nodes = house.Base.Nodes;
    int output = 0;
    int drain = 0;
    for (int i = 0; i < nodes.Count(); i++) {
        if (BuildingTypeClass const* const planned = Node_Type(nodes[i].Type)) {
            output += planned->PowerBonus;
            drain += planned->PowerDrain;
        }
        int const at = i + 1;
        // Nodes before `start` still count towards both sums; they merely cannot be the place of
        // the insertion.
        if (at < start || drain + reserve <= output) continue;
        return nodes.Insert(at, BaseNodeClass(type->Fetch_Heap_ID(), cell)) ? at + 1 : start;
    }
    // Without a shortage nothing is added and `start` comes back unchanged, as it does after a
    // failed insertion.
    return start;
}

// The player's power plants keep their places in the computer's plan.
void Takeover_Power_Pass(HouseClass& house) {
    if (Rule == nullptr) return;
    BuildingTypeClass const* const plants[] = {Rule->AegisPowerPlant, Rule->VeilRegularPower,
                                               Rule->VeilAdvancedPower};
    // Index 0 stays out of reach, because AI_Takeover has put the construction yard's cell there.
    int start = 1;
    for (int i = 0; i < house.Buildings.Count(); i++) {
        BuildingClass const* const building = house.Buildings[i];
        if (building == nullptr || building->IsInLimbo || building->Class == nullptr) continue;
        BuildingTypeClass const* const type = building->Class;
        if (std::find(std::begin(plants), std::end(plants), type) == std::end(plants)) continue;
        Cell const cell = building->Get_Cell();
        // The caller has already given plan nodes the cells of owned buildings. If node 1 stands
        // on this plant's cell, the plan has the plant and a second entry would claim the same
        // cell.
        if (house.Base.Nodes.Count() > 1 && house.Base.Nodes[1].Cell == cell) continue;
        if (type->Who_Can_Build_Me(true, false, true, &house) == nullptr) continue;
        // Carrying `start` on puts each new plant behind the one before, in the order of
        // Buildings.
        start = Insert_Power_Node(house, type, cell, start);
    }
    if (house.Class == nullptr || strcasecmp(house.Class->IDName, "Aegis") != 0 ||
        Rule->AegisPowerPlant == nullptr || Rule->AegisPowerTurbine == nullptr)
        return;
    for (int i = 0; i < house.Buildings.Count(); i++) {
        BuildingClass const* const building = house.Buildings[i];
        if (building == nullptr || building->IsInLimbo || building->Class != Rule->AegisPowerPlant) continue;
        // An upgrade has no cell of its own, so its node takes the plant's cell, one node for each
        // upgrade fitted. `start` carries on from the plants, so the turbines come after them in
        // the plan.
        for (int u = 0; u < building->UpgradeCount; u++)
            start = Insert_Power_Node(house, Rule->AegisPowerTurbine, building->Get_Cell(), start);
    }
}
#endif

} // namespace

// In a campaign this covers a human house and one under player control. In other games it is true
// for the local player's house alone, so the answer differs from machine to machine.
bool HouseClass::Is_Player_Control() const {
    if (End_Campaign()) return IsHuman || PlayerControl;
    return this == PlayerPtr;
}

// Unlike Is_Player_Control, this is also true for remote players outside a campaign. The
// survivors' test and AI_Takeover depend on that.
bool HouseClass::Is_Human_Player() const {
    if (End_Campaign()) return IsHuman || PlayerControl;
    return IsHuman;
}

// ---- End flags ----

bool HouseClass::Flag_To_Win(bool quick) {
    // A result already flagged stands: the call changes nothing and returns true only if that
    // result is a win.
    if (IsToWin || IsToDie || IsToLose) return IsToWin;
    IsToWin = true;
    // A quick win leaves BorrowedTime as it was; the flag and the announcement are the same.
    if (!quick) Start_End_Timer(*this);
    if (End_Campaign()) {
        if (IsHuman || PlayerControl) {
            Lock_Scenario_Input();
            End_Announce("TXT_SCENARIO_WON", 0, "EVA_MissionAccomplished");
        }
    } else if (this == PlayerPtr) {
        End_Announce("TXT_VICTORIOUS", 2, "EVA_YouAreVictorious");
    }
    return IsToWin;
}

bool HouseClass::Flag_To_Lose(bool quick) {
    // A loss overrides a win, while a win never overrides a loss. The win is cleared even if the
    // house is already flagged to die and the call goes no further.
    IsToWin = false;
    if (IsToDie || IsToLose) return IsToLose;
    IsToLose = true;
    if (!quick) Start_End_Timer(*this);
    if (End_Campaign()) {
        if (IsHuman || PlayerControl) {
            Lock_Scenario_Input();
            End_Announce("TXT_SCENARIO_LOST", 1, "EVA_MissionFailed");
        }
    } else if (this == PlayerPtr) {
        // An observer sees the caption but hears no speech.
        End_Announce("TXT_LOST", 3, PlayerPtr == ObserverHouse ? nullptr : "EVA_YouHaveLost");
    }
    return IsToLose;
}

// Dying gives way to a win or loss already flagged. It has no savour time and no announcement:
// BorrowedTime is set to 0 at once. The result tells whether the house is now flagged to die.
bool HouseClass::Flag_To_Die() {
    if (IsToWin) return IsToDie;
    if (IsToDie) return true;
    if (IsToLose) return false;
    IsToDie = true;
    BorrowedTime = 0;
    return true;
}

void HouseClass::Flag_To_End() {
    // With neither result pending, ending the game counts as a win with the usual delay. Otherwise
    // the pending result is kept and its timer is started.
    if (!IsToLose && !IsToWin) {
        Flag_To_Win(false);
    } else {
        BorrowedTime.Start();
    }
}

// ---- Multiplayer defeat ----

namespace {

// A house by its country's name: a house the computer took over is called "Computer".
char const* House_Label(HouseClass const& house) {
    return house.Class != nullptr ? house.Class->IDName : house.IniName;
}

// The game's end in one line: the houses left standing and the frame, for whoever watches the run.
void Announce_Winner(HouseClass const& defeated) {
    std::string winners;
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass const* const house = Houses[i];
        if (house == nullptr || house->IsDefeated || End_Passive(house)) continue;
        if (!winners.empty()) winners += " and ";
        winners += House_Label(*house);
    }
    // One name, or "nobody", takes "wins"; a list such as "A and B" contains the joining word and
    // takes "win".
    std::fprintf(stderr, "game: %s %s at frame %d: %s defeated\n",
                 winners.empty() ? "nobody" : winners.c_str(),
                 winners.find(" and ") == std::string::npos ? "wins" : "win", Frame, House_Label(defeated));
}

} // namespace

bool HouseClass::Demo_Plays_Itself() {
    return DemoAITakeover && (Session.RecordingFlag & 2) != 0;
}

void HouseClass::MPlayer_Defeated() {
    // Set before anything else, because the survivors' test and the winners' line below pass over
    // defeated houses and must not count this one.
    IsDefeated = true;
    bool const multiplayer = Session.Type != GAME_NORMAL;
    if (Rule != nullptr && CurrentIQ == Rule->MaxIQLevels && multiplayer && !IsHuman && Rule->Paranoid)
        Computer_Paranoid();
    if (Scen != nullptr && Scen->Special.IsCaptureTheFlag) {
        // The present holder gives up the flag if there is one; otherwise the home cell is tried.
        // Either call passes true, which also clears FlagHome and its overlay.
        if (FlagHolder != nullptr) {
            Flag_Remove(FlagHolder, true);
        } else if (FlagHome != CELL_NONE) {
            Flag_Remove(&Map[FlagHome], true);
        }
    }
    if (multiplayer && Scen != nullptr && Scen->Special.IsHarvesterImmune) {
        for (int i = Units.Count() - 1; i >= 0; i--) {
            // Delete_Me may take more than one unit off the list, so the index is checked again
            // before each use.
            if (i < Units.Count() && Units[i] != nullptr && Units[i]->House == this) Units[i]->Delete_Me();
        }
    }

    // The thumb is reopened further down only if the game ends with this defeat. While others play
    // on, it stays closed.
    bool thumb_was_open = false;
    bool const onlooker = PlayerPtr != nullptr && PlayerPtr == ObserverHouse;
    // The local player's own defeat turns the screen into an onlooker's: beacons and planning end,
    // the map is revealed, the radar is switched on and chat goes to all recipients.
    if (this == PlayerPtr) {
        BeaconManager.DeleteAllBeacons(ID);
        if (Map.IsThumbOpen) {
            Map.Close_Thumb();
            thumb_was_open = true;
        }
        Planning_End();
        Map.Place_Beacon_Mode_Control(0);
        MuteSWLaunches = 1;
        Map.Reveal_The_Map(this);
        if (!Map.Is_Radar_Existing()) Map.Toggle_Radar(true);
        if (HiddenSurface != nullptr) HiddenSurface->Fill(0);
        Map.Flag_To_Redraw(2);
        for (bool& recipient : Session.ChatRecipients) recipient = true;
        if (_ModelessDialogs.Count() > 0)
            Map.Update_Diplomacy_Rows(_ModelessDialogs[_ModelessDialogs.Count() - 1]);
        if (!onlooker) {
            // The local player's colour comes from the session and has to be turned into a scheme;
            // for another house, below, ColorScheme is used as it is.
            Defeat_Notice(*this, Session.Color_Index_To_Scheme(Session.ColorIdx));
            VoxClass::Play("EVA_YouHaveLost");
        }
        Map.Flag_To_Redraw(1);
    } else if (!End_Passive(this)) {
#if TV2_EDITION_QM
        IsMapRevealed = true;
#endif
        if (this != ObserverHouse) {
            Defeat_Notice(*this, ColorScheme);
            VoxClass::Play("EVA_PlayerDefeated");
        }
        Map.Flag_To_Redraw(1);
    }

    // The survivors: not defeated and not passive; the base edition's skirmish also asks the
    // passive houses whether they are allied.
    bool any_human_alive = false;
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass const* const house = Houses[i];
        if (house == nullptr || house->IsDefeated || End_Passive(house)) continue;
        if (house->Is_Human_Player()) any_human_alive = true;
    }
#if TV2_EDITION_QM
    bool const passive_pairs = false;
#else
    bool const passive_pairs = Session.Type == GAME_SKIRMISH;
#endif
    auto in_search = [passive_pairs](HouseClass const* house) {
        return house != nullptr && !house->IsDefeated && (passive_pairs || !End_Passive(house));
    };
    // A single survivor has no partner to compare with, so it counts as fully allied, and so does
    // an empty field. One pair that is not allied both ways is enough to settle the question,
    // which is why both loops stop there.
    bool unallied_pair = false;
    for (int i = 0; i < Houses.Count() && !unallied_pair; i++) {
        if (!in_search(Houses[i])) continue;
        for (int j = 0; j < Houses.Count(); j++) {
            if (j == i || !in_search(Houses[j])) continue;
            if (!Mutually_Allied(Houses[i], Houses[j])) {
                unallied_pair = true;
                break;
            }
        }
    }
    bool all_allied = false;
    // The game goes on only while two survivors are not allied and a human is among the survivors.
    // If only computer houses remain it ends even though they are still at war, but then
    // SawCompletion is not set here and all_allied stays false.
    if (unallied_pair) {
        if (any_human_alive) return;
    } else {
        Session.SawCompletion = true;
        all_allied = true;
    }

    if (thumb_was_open) Map.Open_Thumb();
    Announce_Winner(*this);
    if (PlayerPtr == nullptr) return;
    // Only the local player's house is flagged, so each machine settles its own player's result.
    if (!PlayerPtr->IsDefeated) {
        PlayerPtr->Flag_To_Win(false);
        return;
    }
    MultiplayerGameMode const* const mode = Session.GameMode;
    if ((Session.Type == GAME_IPX || Session.Type == GAME_INTERNET) && mode != nullptr &&
        mode->IsCooperative() && all_allied && mode->IsCampaign()) {
        // In a cooperative campaign over a network a beaten player shares the partner's victory.
        // If two humans play, one falls and the other outlives the enemies, the fallen one is
        // flagged to win; with no human left it is a loss.
        bool human_left = false;
        for (int i = 0; i < Houses.Count(); i++) {
            if (Houses[i] != nullptr && !Houses[i]->IsDefeated && Houses[i]->Is_Human_Player())
                human_left = true;
        }
        if (human_left) {
            PlayerPtr->Flag_To_Win(false);
        } else {
            PlayerPtr->Flag_To_Lose(false);
        }
        return;
    }
    PlayerPtr->Flag_To_Lose(false);
}

// ---- Mass destruction ----

void HouseClass::Blowup_All() {
    // Objects in limbo are hit too, unlike in the three narrower methods below, which leave them
    // out.
    Destroy_Qualifying([this](TechnoClass* techno) {
        if (Original_Owner(techno) != this) return false;
#if TV2_EDITION_QM
        // Another house's mind control passes the object on to the civilians rather than lose it.
        TechnoClass const* const controller = techno->MindControlledBy;
        if (controller != nullptr && controller->House != this && controller->CaptureManager != nullptr &&
            CaptureManagerClass::SetOriginalOwnerToCivilian(techno))
            return false;
#endif
        return true;
    });
}

#if TV2_EDITION_QM
void HouseClass::Destroy_All_Buildings() {
    Destroy_Qualifying([this](TechnoClass* techno) {
        return Original_Owner(techno) == this && techno->Fetch_RTTI() == RTTI_BUILDING && !techno->IsInLimbo;
    });
}

namespace {
// An object without a type counts as not naval, so it falls to the land method and not to the
// naval one.
bool Naval_Techno(TechnoClass const* techno) {
    TechnoTypeClass const* const type = techno->Techno_Type_Class();
    return type != nullptr && type->Naval;
}
} // namespace

void HouseClass::Destroy_All_Non_Buildings_Non_Naval() {
    Destroy_Qualifying([this](TechnoClass* techno) {
        return Original_Owner(techno) == this && techno->Fetch_RTTI() != RTTI_BUILDING &&
               !techno->IsInLimbo && !Naval_Techno(techno);
    });
}

// Same test as the method above with the naval answer reversed. Together with
// Destroy_All_Buildings the two cover what the house owns outside limbo, and no object qualifies
// for more than one of them.
void HouseClass::Destroy_All_Non_Buildings_Naval() {
    Destroy_Qualifying([this](TechnoClass* techno) {
        return Original_Owner(techno) == this && techno->Fetch_RTTI() != RTTI_BUILDING &&
               !techno->IsInLimbo && Naval_Techno(techno);
    });
}
#endif

// Goes by the present House, not the original owner, so objects taken from others are deleted as
// well. The house deletes itself at the end, and the caller must not touch it afterwards.
void HouseClass::Clobber_All() {
    for (int i = 0; i < Technos.Count();) {
        TechnoClass* const techno = Technos[i];
        if (techno != nullptr && techno->House == this) {
            delete techno;
            // Deleting one object can take others off the list at any place, so the walk starts
            // again from the front.
            i = 0;
        } else {
            i++;
        }
    }
    for (int i = Triggers.Count() - 1; i >= 0; i--) {
        if (i >= Triggers.Count()) continue;
        TriggerClass* const trigger = Triggers[i];
        // Triggers name a house type rather than a house, so they are matched by Class; a house
        // without one deletes no triggers.
        if (trigger != nullptr && trigger->Class != nullptr && Class != nullptr &&
            static_cast<HouseTypeClass const*>(trigger->Class->House) == Class)
            delete trigger;
    }
    // The other houses keep records of this one, which go with it.
    for (int i = 0; i < Houses.Count(); i++) {
        // This must come before the deletion, or the other houses' anger and scouting records
        // would point at freed memory.
        if (Houses[i] != nullptr && Houses[i] != this) Houses[i]->Detach(this, true);
    }
    delete this;
}

// ---- An object leaves the game ----

void HouseClass::Detach(AbstractClass const* thing, bool all) {
    if (thing == nullptr) return;
    if (static_cast<AbstractClass const*>(CaptureTarget) == thing) CaptureTarget = nullptr;
    if (static_cast<AbstractClass const*>(CapturedBuilding) == thing) CapturedBuilding = nullptr;
    Leave_By_Lookup(Tags, thing);
    // A house that leaves (a clobbered one) takes its anger and scouting records along: the enemy
    // pick reads them.
    for (int i = AngerNodes.Count() - 1; i >= 0; i--)
        if (static_cast<AbstractClass const*>(AngerNodes[i].House) == thing) AngerNodes.Delete_Index(i);
    for (int i = ScoutNodes.Count() - 1; i >= 0; i--)
        if (static_cast<AbstractClass const*>(ScoutNodes[i].House) == thing) ScoutNodes.Delete_Index(i);
    // The thing is asked for its kind here, so it must still exist when Detach is called. With
    // `all` false a building stays in the lists below.
    if (all && thing->Fetch_RTTI() == RTTI_BUILDING) {
        Leave_By_Lookup(ConYards, thing);
        Leave_By_Lookup(UnitRepairStations, thing);
#if TV2_EDITION_QM
        Leave_By_Lookup(Grinders, thing);
        Leave_By_Lookup(Absorbers, thing);
        Leave_By_Lookup(Bunkers, thing);
        Leave_By_Lookup(Occupiables, thing);
        Leave_By_Lookup(SecretLabs, thing);
        Leave_By_Lookup(FactoryPlants, thing);
#endif
        Leave_By_Lookup(CloningVats, thing);
        Leave_By_Lookup(PsychicDetectors, thing);
        Leave_By_Lookup(Buildings, thing);
#if TV2_EDITION_QM
        // Called after the building has left the lists, so that the multipliers no longer count
        // it.
        CalculateCostMultipliers();
#endif
    }
    // The slots of both arrays are emptied and not removed, so the other paths and factories keep
    // their positions.
    for (WaypointPathClass*& path : WaypointPaths) {
        if (static_cast<AbstractClass const*>(path) == thing) path = nullptr;
    }
    for (FactoryClass*& factory : Factories) {
        if (static_cast<AbstractClass const*>(factory) == thing) factory = nullptr;
    }
}

// ---- Capture the flag ----

bool HouseClass::Flag_Remove(AbstractClass* holder, bool set_home) {
    // The result speaks of the holder alone: it is false for a null holder, even if the home was
    // cleared.
    bool removed = false;
    if (holder != nullptr) {
        if (holder->Fetch_RTTI() == RTTI_UNIT) {
            removed = static_cast<UnitClass*>(holder)->Flag_Remove();
        } else {
            // Any holder that is not a unit is taken for the cell under its centre. At 256 leptons
            // to a cell, X 2688 gives cell 10.
            Coord const centre = holder->Center_Coord();
            Cell const cell(short(centre.X / 256), short(centre.Y / 256));
            if (Map.In_Radar(cell)) removed = Map[cell].Flag_Remove();
        }
        if (removed && FlagHolder == holder) FlagHolder = nullptr;
    }
    if (set_home && FlagHome != CELL_NONE) {
        Map[FlagHome].OverlayTypeIndex = -1;
        FlagHome = CELL_NONE;
    }
    return removed;
}

// A refused attachment still takes the flag from its holder.
bool HouseClass::Flag_Attach(Cell const& cell, bool set_home) {
    Flag_Remove(FlagHolder, set_home);
    if (!Map.In_Radar(cell)) return false;
    Cell at = cell;
    HousesType const country = Class != nullptr ? Class->CountryIndex : HousesType(ID);
    if (!Map[at].Flag_Place(country)) {
        // A refused cell is replaced by a nearby one suited to tracked movement. The new one must
        // lie in the radar area and accept the flag as well, or the attachment fails.
        at = Map.Nearby_Location(cell, SPEED_TRACK, -1, MZONE_NORMAL, false, Point2D{1, 1}, false, false,
                                 false, true, CELL_NONE, false, false);
        if (at == CELL_NONE || !Map.In_Radar(at) || !Map[at].Flag_Place(country)) return false;
    }
    FlagHolder = &Map[at];
    return true;
}

bool HouseClass::Flag_Attach(UnitClass* unit, bool set_home) {
    Flag_Remove(FlagHolder, set_home);
    if (unit == nullptr || unit->IsInLimbo) return false;
    unit->Flag_Attach(HousesType(ID));
    FlagHolder = unit;
    return true;
}

// ---- A departed player's house ----

void HouseClass::AI_Takeover() {
    // A second call does nothing, since IsHuman and PlayerControl are cleared next.
    if (!Is_Human_Player()) return;
    IsHuman = false;
    PlayerControl = false;
    CurrentIQ = Rule != nullptr ? Rule->MaxIQLevels : CurrentIQ;
    std::snprintf(IniName, sizeof IniName, "%s", "Computer");
    WCHAR const* const name = StringTable::LoadString("TXT_COMPUTER");
    int n = 0;
    // The copy stops one short of NAME_LENGTH to leave room for the closing zero. A missing text
    // leaves an empty name.
    for (; name != nullptr && n < NAME_LENGTH - 1 && name[n] != 0; n++) UINameText[n] = name[n];
    UINameText[n] = 0;

    // The global list is walked, not the house's own Factories array, which the leading colons
    // tell apart. What the player was building is abandoned before the computer makes its plan.
    for (int i = ::Factories.Count() - 1; i >= 0; i--) {
        if (i >= ::Factories.Count()) continue;
        FactoryClass* const factory = ::Factories[i];
        if (factory == nullptr || factory->House != this) continue;
        factory->Suspend(false);
        factory->Abandon();
        delete factory;
    }
    // Mirrors the difficulty: 0 becomes 2, 1 stays 1 and 2 becomes 0.
    Assign_Handicap(DiffType(2 - int(Difficulty)));

    BuildingClass* yard = nullptr;
    for (int i = Buildings.Count() - 1; i >= 0 && yard == nullptr; i--) {
        BuildingClass* const building = Buildings[i];
        if (building == nullptr || building->IsInLimbo || Rule == nullptr) continue;
        for (int t = 0; t < Rule->BuildConst.Count(); t++) {
            if (Rule->BuildConst[t] == building->Class) {
                yard = building;
                break;
            }
        }
    }
    // Without a standing yard the house is already the computer's by name and flags, but it gets
    // no base plan, and the production and trigger switches below stay as they were.
    if (yard == nullptr) return;

    Cell const yard_cell = yard->Get_Cell();
#if TV2_EDITION_QM
    BaseCenter = yard_cell;
#else
    BaseCenter = yard->Center_Coord();
#endif
    {
        // A plan made now is the game's, not the scenario's.
        int const init = ScenarioInit;
        ScenarioInit = 0;
        Ensure_Base_Nodes();
        ScenarioInit = init;
    }
    if (Base.Nodes.Count() > 0) Base.Nodes[0].Cell = yard_cell;
    Base.Center = yard_cell;
    ProductionStarted = true;
    AITriggersActive = true;
    IsAIActive = true;

    // The plan's entries whose type the house owns take the place of such a building.
    for (int n = Base.Nodes.Count() - 1; n >= 0; n--) {
        BaseNodeClass& node = Base.Nodes[n];
        // Placeholders with a negative type are skipped first, since the type is used to index the
        // counter.
        if (node.Type < 0 || Counters[COUNTER_ACTIVE].Value(node.Type) < 1) continue;
        for (int i = 0; i < Buildings.Count(); i++) {
            BuildingClass const* const building = Buildings[i];
            if (building == nullptr || building->IsInLimbo || building->Class == nullptr) continue;
            bool matches = building->Class->Fetch_Heap_ID() == node.Type;
            // A type may stand as an upgrade on another building; the node then takes the cell of
            // the building that carries it.
            for (BuildingTypeClass const* upgrade : building->Upgrades)
                if (upgrade != nullptr && upgrade->Fetch_Heap_ID() == node.Type) matches = true;
            if (matches) {
                node.Cell = building->Get_Cell();
                break;
            }
        }
    }

    // The player's walls go: the computer plans its own.
    for (int i = 0; i < Map.Cells.Length(); i++) {
        CellClass const* const cell = Map.Cells[i];
        if (cell == nullptr || cell->WallOwner != ID) continue;
        int const overlay = cell->OverlayTypeIndex;
        if (overlay < 0 || overlay >= OverlayTypes.Count() || !OverlayTypes[overlay]->IsWall) continue;
        Sell_Wall(cell->CellID, true);
    }

    // The player's defences fill the plan's placeholders in turn.
    int p = 0;
    // `p` is where the search for the next placeholder begins. With node types 5, 7, -1, 9, -1 the
    // first defence fills index 2 and moves p to 3, and the second fills index 4. A third finds
    // none and ends the walk.
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass const* const building = Buildings[i];
        if (building == nullptr || building->IsInLimbo || building->Class == nullptr) continue;
        BuildingTypeClass const* const type = building->Class;
        // A wall tower counts as a defence only once it carries an upgrade.
        bool const tower = Rule != nullptr && type == Rule->WallTower && building->UpgradeCount > 0;
        if (!type->IsBaseDefense && !tower) continue;
        if (type->Who_Can_Build_Me(true, false, true, this) == nullptr) continue;
        int slot = -1;
        for (int n = p; n < Base.Nodes.Count(); n++) {
            if (Base.Nodes[n].Type == -1) {
                slot = n;
                break;
            }
        }
        if (slot < 0) break;
        Base.Nodes[slot].Type = type->Fetch_Heap_ID();
        Base.Nodes[slot].Cell = building->Get_Cell();
        p = slot + 1;
        if (tower) {
            // The tower's last upgrade gets a node of its own straight after the tower, on the
            // same cell. The insertion moves later nodes up by one, so p must pass both; if it
            // fails, p stays just behind the tower.
            BuildingTypeClass const* last = nullptr;
            for (BuildingTypeClass const* upgrade : building->Upgrades)
                if (upgrade != nullptr) last = upgrade;
            if (last != nullptr &&
                Base.Nodes.Insert(slot + 1, BaseNodeClass(last->Fetch_Heap_ID(), building->Get_Cell())))
                p = slot + 2;
        }
    }
#if !TV2_EDITION_QM
    // Runs last, so the power sums include the defences just written into the plan.
    Takeover_Power_Pass(*this);
#endif
}

// ---- Whole-army commands ----

HRESULT HouseClass::Fire_Sale() {
    if (BuildingCount <= 0) return 1;
    // The buildings are gathered first because a sale may change the house's list during the walk.
    DynamicVectorClass<BuildingClass*> selling;
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass* const building = Buildings[i];
        if (building != nullptr && !building->IsInLimbo && building->Strength > 0) selling.Add(building);
    }
    for (int i = 0; i < selling.Count(); i++) selling[i]->Sell_Back(1);
    return 0;
}

HRESULT HouseClass::All_To_Hunt() {
    for (int i = Technos.Count() - 1; i >= 0; i--) {
        if (i >= Technos.Count()) continue;
        TechnoClass* const techno = Technos[i];
        if (techno == nullptr || techno->House != this || !techno->IsOnMap || techno->IsInLimbo) continue;
#if TV2_EDITION_QM
        TechnoTypeClass const* const type = techno->Techno_Type_Class();
        // A computer house does not send such objects hunting but destroys them with a hit of
        // their type's full strength.
        if (techno->MindControlFlag && type != nullptr && type->Insignificant && !IsHuman) {
            int damage = type->Strength;
            techno->Take_Damage(damage, 0, Rule != nullptr ? Rule->C4Warhead : nullptr, nullptr, true, true,
                                nullptr);
            continue;
        }
#endif
        if (techno->Is_Foot_Kind()) {
            FootClass* const foot = static_cast<FootClass*>(techno);
            // The unit leaves its team before it gets the hunt order, so it hunts on its own.
            if (foot->Team != nullptr) foot->Team->Remove(foot, -1, false);
            foot->QueueMission(MISSION_HUNT, false);
        } else if (techno->Fetch_RTTI() == RTTI_BUILDING) {
            BuildingClass* const building = static_cast<BuildingClass*>(techno);
            // A building cannot hunt, so it sends out its occupants instead.
            if (building->Occupants.Count() > 0) {
#if TV2_EDITION_QM
                building->Eject_Occupants(true, false);
#else
                building->Eject_Occupants(true);
#endif
            }
        }
    }
    IsAllToHunt = true;
    return 0;
}

void HouseClass::Cheer() {
    for (int i = Technos.Count() - 1; i >= 0; i--) {
        if (i < Technos.Count() && Technos[i] != nullptr && Technos[i]->House == this)
            Technos[i]->Cheer(false);
    }
    // Played once for the whole house, not once per object.
    if (Rule != nullptr) VocClass::PlayGlobal(Rule->CheerSound, 1.0f, 8192, nullptr);
}
