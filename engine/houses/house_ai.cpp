// A house's turn in the logic tick: its timers and recounts, the end of a won or lost game, the
// flag cell, teams, the player's warnings, super weapons, the multiplayer defeat test, tag events
// and the computer player's thinking, each step on its own frames and conditions.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "game/scenario.h"
#include "game/vanquel.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/msglist.h"
#include "lobby/multiplayer.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/audio.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "triggers/tag.h"
#include "triggers/teamtype.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"

namespace {

// The player's low-power notice stays said while the shortage lasts: one latch for every house,
// not saved, so a loaded game may say it once more.
bool low_power_notice = false;

bool Multiplayer() {
    return Session.Type != GAME_NORMAL;
}

bool Passive(HouseClass const& house) {
    return house.Class != nullptr && house.Class->MultiplayPassive;
}

bool Every(int frames) {
    return Frame % frames == 0;
}

bool Run_Out(CDTimerClass<FrameTimerClass> const& timer) {
    return timer.Value() <= 0;
}

// The last speech line may finish before the game ends, for about two seconds at most; nothing
// of the game's state moves meanwhile, so a silent machine stays in step.
void Wait_For_Speech() {
    CDTimerClass<SystemTimerClass> wait = 120;
    while (Is_Speaking() && wait.Value() > 0) Call_Back();
}

// The speech delay of the rules in frames at the game's speed.
int Speech_Delay() {
    return Options.Normalize_Delay(Rule != nullptr ? int(900.0 * Rule->SpeakDelay) : 0);
}

// The entry of a per-difficulty list; a short list's last entry serves the harder settings.
int By_Difficulty(TypeList<int> const& list, DiffType difficulty) {
    if (list.Count() == 0) return 0;
    int const index = int(difficulty) < 0 ? 0 : int(difficulty);
    return list[index < list.Count() ? index : list.Count() - 1];
}

// The house's count of a type in one of its counters; 0 for a missing type.
int Count_Of(CounterClass const& counter, ObjectTypeClass const* type) {
    if (type == nullptr) return 0;
    int const index = type->Fetch_Heap_ID();
    return index < 0 ? 0 : counter.Value(index);
}

template <class T> int Sum_First_Three(CounterClass const& counter, TypeList<T const*> const& list) {
    int sum = 0;
    for (int i = 0; i < 3 && i < list.Count(); i++) sum += Count_Of(counter, list[i]);
    return sum;
}

bool Foot_Has_Destination(TechnoClass const* techno) {
    return techno->Is_Foot_Kind() && static_cast<FootClass const*>(techno)->Destination != nullptr;
}

bool Off_Map(TechnoClass const* techno) {
    return !techno->IsAlive || techno->IsInLimbo;
}

// No factory of the house can make the type (a missing type cannot be made either).
bool Unbuildable(ObjectTypeClass const* type, HouseClass* house) {
    return type == nullptr || type->Who_Can_Build_Me(true, true, true, house) == nullptr;
}

template <class T> T const* Type_At(DynamicVectorClass<T*> const& types, int index) {
    return index >= 0 && index < types.Count() ? types[index] : nullptr;
}

} // namespace

bool HouseClass::Is_Computer_Controlled() const {
    return !Is_Human_Player();
}

void HouseClass::AI() {
    Update_Power_And_Radar();
    Fade_Anger();
    // An outside computer player would think here; nothing makes one, so AIHouse stays null.
    Start_Production_At_IQ();
    Savour_Win();
    Savour_Loss();
    if (IsToDie && Run_Out(BorrowedTime)) {
        IsToDie = false;
        Blowup_All();
    }
    if (PowerOutput < 0) PowerOutput = 0;
    if (PowerDrain < 0) PowerDrain = 0;
    Clear_Flag_Cell();
    Make_Teams();
    if (this == PlayerPtr) Warn_Player();
    if (FlagHolder != nullptr && FlagHolder->Fetch_RTTI() == RTTI_UNIT)
        static_cast<ObjectClass*>(FlagHolder)->Mark(MARK_CHANGE);
    if (Run_Out(BuiltTimer) || IsJustBuilt) {
        BuiltTimer = 90;
        IsJustBuilt = false;
    }
    Super_Weapon_Handler();
    Check_MPlayer_Defeat();
    if (Every(8)) {
        for (int i = Tags.Count() - 1; i >= 0; i--) {
            if (i < Tags.Count() && Tags[i] != nullptr)
                Tags[i]->Spring(8, nullptr, CELL_NONE, false, nullptr);
        }
    }
    if (Run_Out(AITimer) && Is_Computer_Controlled() && !Passive(*this)) AITimer = Expert_AI();
    if (Every(8) && Is_Computer_Controlled() && !Passive(*this)) Choose_Production();
    Refresh_After_Building_Changes();
    if (IsRepairLocked && Run_Out(RepairTimer)) IsRepairLocked = false;
    if (this == PlayerPtr && IsToRevealTechnos) {
        IsToRevealTechnos = false;
        Map.Reveal_Technos(false, false);
    }
}

void HouseClass::Fade_Anger() {
    if (!Every(100)) return;
    for (int i = 0; i < AngerNodes.Count(); i++) {
        if (AngerNodes[i].Anger >= 2) AngerNodes[i].Anger--;
    }
}

// Once reached, the level holds: a house lowered in IQ later keeps producing.
void HouseClass::Start_Production_At_IQ() {
    if (!Is_Computer_Controlled()) return;
    if (!IsAIActive && (Rule == nullptr || CurrentIQ < Rule->Production)) return;
    IsAIActive = true;
    ProductionStarted = true;
    AutocreateAllowed = true;
}

void HouseClass::Savour_Win() {
    if (!IsToWin || !Run_Out(BorrowedTime)) return;
    if (!Multiplayer() && WinHold >= 1) return;
    Wait_For_Speech();
    IsToWin = false;
    bool wins = false;
    if (!Multiplayer()) {
        wins = IsHuman || PlayerControl;
    } else if (this == PlayerPtr) {
        wins = true;
    } else {
        MultiplayerGameMode const* const mode = Session.GameMode;
        wins = (Session.Type == GAME_IPX || Session.Type == GAME_INTERNET) && mode != nullptr &&
               mode->IsCooperative() && mode->IsCampaign() && IsHuman;
    }
    (wins ? PlayerWins : PlayerLoses) = true;
}

// The flag stays set: the loss is raised again every frame until the game loop ends the game.
void HouseClass::Savour_Loss() {
    if (!IsToLose || !Run_Out(BorrowedTime)) return;
    Wait_For_Speech();
    // The demo that plays itself has no person's house: as a computer house's win ends a campaign
    // mission lost, so does the player's house's loss, and the played-back mission ends either way.
    bool const loses = Multiplayer() || Demo_Plays_Itself() ? this == PlayerPtr : IsHuman || PlayerControl;
    (loses ? PlayerLoses : PlayerWins) = true;
}

// Nothing may sit on the flag's home cell: a vehicle parked there is chased off, and blown up if
// it stays. Five hits at most, so an object that shrugs them off does not hold the frame.
void HouseClass::Clear_Flag_Cell() {
    if (!Every(15) || FlagHome == CELL_NONE) return;
    TechnoClass* const techno = Map[FlagHome].Cell_Techno(Point2D{0, 0}, false, nullptr);
    if (techno == nullptr || Foot_Has_Destination(techno)) return;
    techno->Scatter(COORD_NONE, true, false);
    if (Foot_Has_Destination(techno)) return;
    WarheadTypeClass const* const warhead = Rule != nullptr ? Rule->C4Warhead : nullptr;
    for (int hit = 0; hit < 5 && !Off_Map(techno); hit++) {
        int damage = techno->Strength;
        techno->Take_Damage(damage, 0, warhead, nullptr, true, false);
    }
}

void HouseClass::Make_Teams() {
    if (!Run_Out(TeamTimer) || !Is_Computer_Controlled() || Passive(*this)) return;
    TypeList<TeamTypeClass*> const teams = TeamTypeClass::Suggested_New_Team(this, false);
    for (int i = 0; i < teams.Count(); i++) {
        if (teams[i] != nullptr) teams[i]->Create_One_Of(this);
    }
    TeamTimer = Rule != nullptr ? By_Difficulty(Rule->TeamDelays, Difficulty) : 0;
}

void HouseClass::Warn_Player() {
    if (BuildingCount == 0 && Map.IsSellMode) Map.Sell_Mode_Control(0);
    // Aircraft factories do not count: they build nothing a house short of money needs first.
    int const factories = InfantryFactories + UnitFactories + BuildingFactories + NavalFactories;
    if (Run_Out(FundsSpeechTimer) && Available_Money() <= 99 && factories >= 1) {
        VoxClass::Play("EVA_InsufficientFunds");
        Map.Flash_Money();
        FundsSpeechTimer = Speech_Delay();
    }
    // A store about to overflow holds the funds warning back: money is on its way.
    if (Run_Out(FundsSpeechTimer) && Capacity >= 51 &&
        float(Capacity) - OwnedVerdite.Get_Total_Amount() <= 29.0f)
        FundsSpeechTimer = Speech_Delay();

    if (Power_Fraction() >= 1.0) {
        low_power_notice = false;
        return;
    }
    bool yard = false;
    if (Rule != nullptr) yard = Sum_First_Three(Counters[COUNTER_ACTIVE], Rule->BuildConst) > 0;
    if (!yard) return;
    if (!low_power_notice) {
        VoxClass::Play("EVA_LowPower");
        int const timeout = Rule != nullptr ? int(900.0 * Rule->MessageDelay) : 0;
        WCHAR const* text = StringTable::LoadString("TXT_LOW_POWER");
        Session.Messages.Add_Message(nullptr, 0, text != nullptr ? text : u"", ColorScheme, 0x4046, timeout,
                                     false);
        low_power_notice = true;
    }
    LowPowerSpeechTimer = Speech_Delay();
}

void HouseClass::Check_MPlayer_Defeat() {
    if (!(Multiplayer() || Demo_Plays_Itself()) || IsDefeated || Frame < 1 || Passive(*this)) return;
    bool beaten = false;
    if (Session.Options.ShortGame) {
        int const base_units =
            Rule != nullptr ? Sum_First_Three(Counters[COUNTER_OWNED + 1], Rule->BaseUnit) : 0;
        beaten = BuildingCount <= 0 && base_units < 1;
    } else {
        int left = BuildingCount + Counters[COUNTER_ACTIVE + 1].Total() +
                   Counters[COUNTER_ACTIVE + 2].Total() + Counters[COUNTER_ACTIVE + 3].Total();
        if (Rule != nullptr && Rule->BuildRefinery.Count() >= 3)
            left += Count_Of(Counters[COUNTER_ACTIVE], Rule->BuildRefinery[2]);
        beaten = left == 0;
    }
    if (!beaten) return;
    Blowup_All();
    MPlayer_Defeated();
}

void HouseClass::Choose_Production() {
    if (!Multiplayer() || ProductionMode == 0) {
        AI_Building();
        AI_Unit();
        AI_Infantry();
        AI_Aircraft();
        return;
    }
    switch (ProductionMode) {
    case 1:
        AI_Building();
        if (BuildStructure == -1 || Unbuildable(Type_At(BuildingTypes, BuildStructure), this)) {
            AI_Unit();
            AI_Infantry();
            AI_Aircraft();
        }
        break;
    case 2: {
        AI_Unit();
        UnitTypeClass const* const harvester =
            Rule != nullptr ? Get_First_Ownable(Rule->HarvesterUnit) : nullptr;
        UnitTypeClass const* const unit = Type_At(UnitTypes, BuildUnit);
        if (harvester == nullptr || unit != harvester) {
            AI_Infantry();
            AI_Aircraft();
        }
        bool const none = BuildUnit == -1 && BuildInfantry == -1 && BuildAircraft == -1;
        bool const stuck =
            (BuildUnit != -1 && Unbuildable(unit, this)) ||
            (BuildInfantry != -1 && Unbuildable(Type_At(InfantryTypes, BuildInfantry), this)) ||
            (BuildAircraft != -1 && Unbuildable(Type_At(AircraftTypes, BuildAircraft), this));
        if (none || stuck) AI_Building();
        break;
    }
    default:
        break;
    }
}

void HouseClass::Refresh_After_Building_Changes() {
    if (IsRecalcNeeded) {
        IsRecalcNeeded = false;
        if (this == PlayerPtr) {
            for (int i = 0; i < ::Buildings.Count(); i++) {
                BuildingClass* const building = ::Buildings[i];
                if (building == nullptr || building->Is_Inactive() || building->Strength <= 0 ||
                    building->House != this)
                    continue;
                if (building->Get_Mission() == MISSION_SELLING || building->MissionQueue == MISSION_SELLING)
                    continue;
                building->Update_Buildables();
            }
            Map.Recalc();
        }
    }
    Update_Present_Super_Weapons();
#if TV2_EDITION_QM
    AISupers();
#else
    Enable_Available_Super_Weapons();
#endif
}
