// A house's turn in the logic tick: the timers on frames worked out by hand, production at the IQ
// level, the end of the game by game kind, the flag cell, the player's warnings, the multiplayer
// defeat test, and the order and periods of the tags and the computer player's steps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/warhead.h"
#include "display/mouse.h"
#include "display/radar.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/msglist.h"
#include "lobby/multiplayer.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "techno/techno.h"
#include "tests/engine/input/message_lines.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/tag_springs.h"
#include "triggers/tag.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/fixtures/game_sound.h"

using tv2test::Announcer;
namespace {
auto* const house_ai_test_speech = ::testing::AddGlobalTestEnvironment(new tv2test::SuiteSpeechEnvironment);
} // namespace

// The game mode's first team predicate (house_end_test.cpp wraps it); -1 asks the mode itself.
extern int ModeTeamPredicate;

// The computer player's expert step and choices, noted in order instead of run while a turn's
// case asks (the folder's CMakeLists wraps them at the link): the expert step looks again in 900
// frames, a choice answers 15. Other suites run them as they are.
struct HouseChoiceCall {
    HouseClass const* House;
    RTTIType Kind;
    bool operator==(HouseChoiceCall const& other) const { return House == other.House && Kind == other.Kind; }
};
DynamicVectorClass<HouseClass const*> ExpertAICalls;
DynamicVectorClass<HouseChoiceCall> ProductionChoiceCalls;
bool NoteChoices = false;

extern "C" {
int __real__ZN10HouseClass9Expert_AIEv(HouseClass* house);
int __real__ZN10HouseClass11AI_BuildingEv(HouseClass* house);
int __real__ZN10HouseClass7AI_UnitEv(HouseClass* house);
int __real__ZN10HouseClass11AI_InfantryEv(HouseClass* house);
int __real__ZN10HouseClass11AI_AircraftEv(HouseClass* house);

int __wrap__ZN10HouseClass9Expert_AIEv(HouseClass* house) {
    if (!NoteChoices) return __real__ZN10HouseClass9Expert_AIEv(house);
    ExpertAICalls.Add(house);
    return 900;
}
int __wrap__ZN10HouseClass11AI_BuildingEv(HouseClass* house) {
    if (!NoteChoices) return __real__ZN10HouseClass11AI_BuildingEv(house);
    ProductionChoiceCalls.Add({house, RTTI_BUILDINGTYPE});
    return 15;
}
int __wrap__ZN10HouseClass7AI_UnitEv(HouseClass* house) {
    if (!NoteChoices) return __real__ZN10HouseClass7AI_UnitEv(house);
    ProductionChoiceCalls.Add({house, RTTI_UNITTYPE});
    return 15;
}
int __wrap__ZN10HouseClass11AI_InfantryEv(HouseClass* house) {
    if (!NoteChoices) return __real__ZN10HouseClass11AI_InfantryEv(house);
    ProductionChoiceCalls.Add({house, RTTI_INFANTRYTYPE});
    return 15;
}
int __wrap__ZN10HouseClass11AI_AircraftEv(HouseClass* house) {
    if (!NoteChoices) return __real__ZN10HouseClass11AI_AircraftEv(house);
    ProductionChoiceCalls.Add({house, RTTI_AIRCRAFTTYPE});
    return 15;
}
}

namespace house_ai_test {

// The radar's opening and closing sounds: every real switch of the radar plays one of them.
int const RADAR_ON_SOUND = 41;
int const RADAR_OFF_SOUND = 42;

int Radar_Toggles() {
    int count = 0;
    for (int i = 0; i < tv2test::HeardSounds.Count(); ++i) {
        int const sound = tv2test::HeardSounds[i].Sound;
        if (sound == RADAR_ON_SOUND || sound == RADAR_OFF_SOUND) ++count;
    }
    return count;
}

// A team game mode whose second predicate the test sets.
struct TeamMode : MultiplayerGameMode {
    TeamMode() : MultiplayerGameMode("AITEAMS", "", "", "", true, 7) {}
    bool IsCooperative() const override { return ModeTeamPredicate >= 0 ? ModeTeamPredicate != 0 : true; }
    bool IsCampaign() const override { return Teams; }
    bool Teams = true;
};

// A vehicle with nowhere to go: told to scatter, it stays; the orders are counted.
class Stuck : public UnitClass {
public:
    using UnitClass::UnitClass;
    void Scatter(Coord const&, bool, bool) override { Scatters++; }
    int Scatters = 0;
};

// A stuck vehicle that takes no harm: its hits are counted.
class Unbreakable : public Stuck {
public:
    using Stuck::Stuck;
#if TV2_EDITION_QM
    ResultType Take_Damage(int&, int, WarheadTypeClass const*, TechnoClass*, bool, bool,
                           HouseClass*) override {
#else
    ResultType Take_Damage(int&, int, WarheadTypeClass const*, TechnoClass*, bool, bool) override {
#endif
        Hits++;
        return RESULT_NONE;
    }
    int Hits = 0;
};

// A building whose refresh of its buildables is counted.
class Counting : public BuildingClass {
public:
    using BuildingClass::BuildingClass;
    void Update_Buildables() override { Updates++; }
    int Updates = 0;
};

struct HouseTurn : RulesWorld {
    std::unique_ptr<message_lines::Stage> messages;
    void SetUp() override {
        RulesWorld::SetUp();
        scenario.Start();
        tv2test::Make_Map(40, 40);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 38, 38));
        tv2test::Clear_Land();
        Session.Type = GAME_NORMAL;
        Session.GameMode = nullptr;
        Session.Options.ShortGame = false;
        MuteSWLaunches = 0;
        ModeTeamPredicate = -1;
        Map.IsRadarExisting = false;
        Map.Mode = 0;
        Map.ActivationState = 0;
        Rule->RadarOn = RADAR_ON_SOUND;
        Rule->RadarOff = RADAR_OFF_SOUND;
        tv2test::HeardSounds.Clear();
        Announcer().Clear();
        ExpertAICalls.Clear();
        ProductionChoiceCalls.Clear();
        NoteChoices = true;
        Announcer().Set_Playing(false);
        PlayerWins = PlayerLoses = false;
        Map.MoneyFlashTimer = 0;
        for (SidebarClass::StripClass& strip : Map.Column) strip.Init_Clear();
        saved_speed = Options.GameSpeed;
        Options.GameSpeed = 3;
        messages = std::make_unique<message_lines::Stage>();
        Rule->SavourDelay = 0.5;
        Rule->MessageDelay = 0.6;
        Rule->SpeakDelay = 2.0;
        Rule->Production = 3;
        Rule->TeamDelays.Clear();
        for (int delay : {300, 200, 100}) Rule->TeamDelays.Add(delay);
        C4 = new WarheadTypeClass("AIC4");
        for (double& v : C4->Verses) v = 1.0;
        Rule->C4Warhead = C4;
        Tank = UnitTypeClass::Find_Or_Make("AITANK");
        Tank->Strength = 200;
        Tank->SpeedType = SPEED_TRACK;
        Tank->MovementZone = MZONE_NORMAL;
        Land = new HouseTypeClass("AILAND");
        Sea = new HouseTypeClass("AISEA");
        Own = new HouseClass(Land);
        Own->IsHuman = true;
        Other = new HouseClass(Sea);
        PlayerPtr = Own;
        for (HouseClass* house : {Own, Other}) {
            house->IsPowerRecalcNeeded = house->IsRadarRecalcNeeded = house->IsRecalcNeeded = false;
            house->IsToRevealTechnos = false;
        }
    }
    void TearDown() override {
        NoteChoices = false;
        tag_springs::Delete_Made();
        Process_Deferred_Deletion();
        for (int i = 0; i < Map.Cells.Length(); i++) {
            if (Map.Cells[i] != nullptr) Map.Cells[i]->OccupierPtr = Map.Cells[i]->AltOccupierPtr = nullptr;
        }
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        for (int i = 0; i < Houses.Count(); ++i) Houses[i]->Buildings.Clear();
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        delete Mode;
        Mode = nullptr;
        Session.GameMode = nullptr;
        Session.Type = GAME_NORMAL;
        Session.Options.ShortGame = false;
        PlayerPtr = nullptr;
        ModeTeamPredicate = -1;
        Announcer().Set_Playing(false);
        PlayerWins = PlayerLoses = false;
        Announcer().Clear();
        Options.GameSpeed = saved_speed;
        messages.reset();
        scenario.Stop();
        Frame = 0;
        Map.Free_Cells();
        RulesWorld::TearDown();
    }

    // The house's turns from the next frame up to and including `last`.
    static void Turns_To(HouseClass* house, int last) {
        while (Frame < last) {
            Frame++;
            house->AI();
        }
    }
    static Coord Centre(int x, int y) { return Coord(x * 256 + 128, y * 256 + 128, 0); }
    UnitClass* Vehicle(int x, int y, HouseClass* house) {
        UnitClass* unit = new UnitClass(Tank, house);
        EXPECT_TRUE(unit->Unlimbo(Centre(x, y), DirType{0, 0}));
        return unit;
    }
    // The object is listed in its cell, as the cell search of the flag step finds it.
    static void Stand(TechnoClass* techno) {
        CellClass& cell = Map[Cell(short(techno->Location.X / 256), short(techno->Location.Y / 256))];
        if (cell.OccupierPtr == nullptr) cell.Occupy_Down(techno, false);
    }
    static bool Destroyed(TechnoClass const* techno) {
        int const index = Technos.ID(const_cast<TechnoClass*>(techno));
        return index < 0 || Technos[index]->Strength <= 0;
    }
    static int Heard(char const* line) {
        int count = 0;
        for (int i = 0; i < Announcer().Count(); i++)
            if (std::string(Announcer()[i]) == line) count++;
        return count;
    }
    // A factory of that kind among the house's buildings, standing and switched on.
    static BuildingClass* Factory_Of(HouseClass* house, RTTIType kind, char const* id) {
        BuildingTypeClass* const type = BuildingTypeClass::Find_Or_Make(id);
        type->Factory = kind;
        type->Owner = -1;
        BuildingClass* const building = new BuildingClass(type, house);
        building->IsInLimbo = false;
        house->Buildings.Add(building);
        return building;
    }
    // The kinds the computer player's choices ran for the house, in order.
    static std::vector<RTTIType> Choices(HouseClass const* house) {
        std::vector<RTTIType> kinds;
        for (int i = 0; i < ProductionChoiceCalls.Count(); i++)
            if (ProductionChoiceCalls[i].House == house) kinds.push_back(ProductionChoiceCalls[i].Kind);
        return kinds;
    }

    tv2test::ScenarioInPlay scenario;
    int saved_speed = 0;
    WarheadTypeClass* C4 = nullptr;
    UnitTypeClass* Tank = nullptr;
    HouseTypeClass* Land = nullptr;
    HouseTypeClass* Sea = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Other = nullptr;
    TeamMode* Mode = nullptr;
};

constexpr RTTIType B = RTTI_BUILDINGTYPE, U = RTTI_UNITTYPE, I = RTTI_INFANTRYTYPE, A = RTTI_AIRCRAFTTYPE;

// ---- Timers ----

TEST_F(HouseTurn, APowerOutageEndsOnTheFrameWithOneLeftAndRecountsPowerAndRadar) {
    Scen->FreeRadar = true;
    Frame = 100;
    Own->CreatePowerOutage(30);
    Own->IsPowerRecalcNeeded = Own->IsRadarRecalcNeeded = false;
    // Stale totals show when the recount comes: nothing of the house counts in them.
    Own->PowerOutput = 50;
    Own->PowerDrain = 20;
    Turns_To(Own, 128);
    EXPECT_EQ(Own->PowerBlackoutTimer.Value(), 2) << "30 frames from frame 100: 2 left at 128";
    EXPECT_EQ(Own->PowerOutput, 50);
    EXPECT_TRUE(Radar_Toggles() == 0);
    Turns_To(Own, 129);
    EXPECT_EQ(Own->PowerOutput, 0) << "recounted on the frame with 1 left";
    EXPECT_EQ(Own->PowerDrain, 0);
    ASSERT_EQ(Radar_Toggles(), 1) << "the radar is worked out again the same frame";
    EXPECT_TRUE(Map.IsRadarExisting);
    EXPECT_FALSE(Own->IsPowerRecalcNeeded);
    EXPECT_FALSE(Own->IsRadarRecalcNeeded);
    Turns_To(Own, 200);
    EXPECT_EQ(Own->PowerBlackoutTimer.Value(), 0);
    EXPECT_EQ(Radar_Toggles(), 1);
}

TEST_F(HouseTurn, ARadarOutageEndsOnTheFrameWithOneLeft) {
    Scen->FreeRadar = true;
    Frame = 10;
    Own->Create_Radar_Outage(5);
    Own->IsRadarRecalcNeeded = false;
    Turns_To(Own, 13);
    EXPECT_EQ(Radar_Toggles(), 0);
    Turns_To(Own, 14);
    ASSERT_EQ(Radar_Toggles(), 1) << "5 frames from frame 10: 1 left at 14";
    EXPECT_EQ(Own->RadarBlackoutTimer.Value(), 0);
}

TEST_F(HouseTurn, AnOutageStartedWithNoFramesIsNotEndedHere) {
    Own->CreatePowerOutage(0);
    Own->IsPowerRecalcNeeded = false;
    Own->PowerOutput = 50;
    Turns_To(Own, 10);
    EXPECT_EQ(Own->PowerOutput, 50) << "it never has 1 frame left; its starter asks for the recount";
}

TEST_F(HouseTurn, AngerFadesEveryHundredFramesDownToOne) {
    Own->AngerNodes.Clear();
    for (int anger : {0, 1, 5, 2}) Own->AngerNodes.Add(AngerStruct{Other, anger});
    Turns_To(Own, 99);
    EXPECT_EQ(Own->AngerNodes[2].Anger, 5);
    Turns_To(Own, 100);
    EXPECT_EQ(Own->AngerNodes[2].Anger, 4);
    EXPECT_EQ(Own->AngerNodes[3].Anger, 1);
    Turns_To(Own, 399);
    EXPECT_EQ(Own->AngerNodes[2].Anger, 2) << "frames 100, 200 and 300";
    Turns_To(Own, 400);
    EXPECT_EQ(Own->AngerNodes[2].Anger, 1);
    Turns_To(Own, 1000);
    EXPECT_EQ(Own->AngerNodes[0].Anger, 0);
    EXPECT_EQ(Own->AngerNodes[1].Anger, 1);
    EXPECT_EQ(Own->AngerNodes[2].Anger, 1);
    EXPECT_EQ(Own->AngerNodes[3].Anger, 1);
}

TEST_F(HouseTurn, TheBuiltTimerRestartsWithNinetyAfterABuildAndWhenItRunsOut) {
    Frame = 50;
    Own->BuiltTimer = 500;
    Own->IsJustBuilt = true;
    Own->AI();
    EXPECT_FALSE(Own->IsJustBuilt);
    EXPECT_EQ(Own->BuiltTimer.Value(), 90);
    Turns_To(Own, 139);
    EXPECT_EQ(Own->BuiltTimer.Value(), 1);
    Turns_To(Own, 140);
    EXPECT_EQ(Own->BuiltTimer.Value(), 90) << "run out on frame 140 and started again";
}

TEST_F(HouseTurn, TheRepairLockClearsWhenItsTimerRunsOut) {
    Own->IsRepairLocked = true;
    Own->RepairTimer = 10;
    Turns_To(Own, 9);
    EXPECT_TRUE(Own->IsRepairLocked);
    Turns_To(Own, 10);
    EXPECT_FALSE(Own->IsRepairLocked);
}

// ---- Production at the IQ level ----

TEST_F(HouseTurn, AComputerHouseProducesFromItsProductionIqOnAndKeepsOnAfterItIsLowered) {
    Other->CurrentIQ = 2;
    Turns_To(Other, 1);
    EXPECT_FALSE(Other->ProductionStarted);
    EXPECT_FALSE(Other->IsAIActive);
    EXPECT_FALSE(Other->AutocreateAllowed);
    Other->CurrentIQ = 3;
    Turns_To(Other, 2);
    EXPECT_TRUE(Other->IsAIActive);
    EXPECT_TRUE(Other->ProductionStarted);
    EXPECT_TRUE(Other->AutocreateAllowed);
    Other->CurrentIQ = 0;
    Other->ProductionStarted = Other->AutocreateAllowed = false;
    Turns_To(Other, 3);
    EXPECT_TRUE(Other->ProductionStarted) << "once reached, the level holds";
    EXPECT_TRUE(Other->AutocreateAllowed);
}

TEST_F(HouseTurn, HousesThatPeoplePlayDoNotStartProducingByThemselves) {
    struct Case {
        GameType Type;
        bool Human, Control, Starts;
    } const cases[] = {
        {GAME_NORMAL, true, false, false},   {GAME_NORMAL, false, true, false},
        {GAME_NORMAL, false, false, true},   {GAME_SKIRMISH, false, true, true},
        {GAME_SKIRMISH, true, false, false},
    };
    for (Case const& c : cases) {
        Session.Type = c.Type;
        Other->IsHuman = c.Human;
        Other->PlayerControl = c.Control;
        Other->IsAIActive = Other->ProductionStarted = false;
        Other->CurrentIQ = 5;
        Other->BuildingCount = 1;
        Frame = 0;
        Other->AI();
        EXPECT_EQ(Other->ProductionStarted, c.Starts) << int(c.Type) << c.Human << c.Control;
    }
}

// ---- The end of the game ----

TEST_F(HouseTurn, AWinTakesEffectByGameKindOnceItsTimeRunsOut) {
    Mode = new TeamMode;
    struct Case {
        GameType Type;
        bool Human, Control, Player;
        int WinHold;
        bool WithMode, Predicate, Teams;
        int Flag; // 0 none, 1 PlayerWins, 2 PlayerLoses
    } const cases[] = {
        {GAME_NORMAL, true, false, true, 2, false, false, false, 0},
        {GAME_NORMAL, true, false, true, 1, false, false, false, 0},
        {GAME_NORMAL, true, false, true, 0, false, false, false, 1},
        {GAME_NORMAL, false, true, false, 0, false, false, false, 1},
        {GAME_NORMAL, false, false, false, 0, false, false, false, 2},
        {GAME_SKIRMISH, false, false, true, 2, false, false, false, 1},
        {GAME_SKIRMISH, true, false, false, 0, true, true, true, 2},
        {GAME_IPX, true, false, false, 0, true, true, true, 1},
        {GAME_INTERNET, true, false, false, 0, true, true, true, 1},
        {GAME_IPX, true, false, false, 0, true, true, false, 2},
        {GAME_IPX, true, false, false, 0, true, false, true, 2},
        {GAME_IPX, true, false, false, 0, false, true, true, 2},
        {GAME_IPX, false, false, false, 0, true, true, true, 2},
    };
    for (Case const& c : cases) {
        Session.Type = c.Type;
        Session.GameMode = c.WithMode ? Mode : nullptr;
        ModeTeamPredicate = c.Predicate ? 1 : 0;
        Mode->Teams = c.Teams;
        Other->IsHuman = c.Human;
        Other->PlayerControl = c.Control;
        Other->WinHold = c.WinHold;
        Other->BuildingCount = 1;
        PlayerPtr = c.Player ? Other : Own;
        PlayerWins = PlayerLoses = false;
        Frame = 0;
        Other->IsToWin = true;
        Other->BorrowedTime = 2;
        Other->AI();
        EXPECT_FALSE(PlayerWins || PlayerLoses) << "the savour time has not run out";
        Frame = 2;
        Other->AI();
        std::string const row = std::to_string(int(c.Type)) + " " + std::to_string(c.Human) +
                                std::to_string(c.Control) + std::to_string(c.Player) + " hold " +
                                std::to_string(c.WinHold) + " mode " + std::to_string(c.WithMode) +
                                std::to_string(c.Predicate) + std::to_string(c.Teams);
        EXPECT_EQ(PlayerWins, c.Flag == 1) << row;
        EXPECT_EQ(PlayerLoses, c.Flag == 2) << row;
        EXPECT_EQ(Other->IsToWin, c.Flag == 0) << row << ": the flag stays set only while the win is held";
    }
}

TEST_F(HouseTurn, ALossTakesEffectByGameKindAndIsRaisedAgainEveryFrame) {
    struct Case {
        GameType Type;
        bool Human, Control, Player;
        bool Loses;
    } const cases[] = {
        {GAME_SKIRMISH, false, false, true, true}, {GAME_INTERNET, true, false, false, false},
        {GAME_NORMAL, true, false, false, true},   {GAME_NORMAL, false, true, false, true},
        {GAME_NORMAL, false, false, true, false},
    };
    for (Case const& c : cases) {
        Session.Type = c.Type;
        Other->IsHuman = c.Human;
        Other->PlayerControl = c.Control;
        Other->BuildingCount = 1;
        PlayerPtr = c.Player ? Other : Own;
        Frame = 0;
        Other->IsToLose = true;
        Other->BorrowedTime = 0;
        for (int frame = 1; frame <= 3; frame++) {
            PlayerWins = PlayerLoses = false;
            Frame = frame;
            Other->AI();
            EXPECT_EQ(PlayerLoses, c.Loses)
                << int(c.Type) << c.Human << c.Control << c.Player << " frame " << frame;
            EXPECT_EQ(PlayerWins, !c.Loses) << int(c.Type) << c.Human << c.Control << c.Player;
            EXPECT_TRUE(Other->IsToLose);
        }
    }
}

TEST_F(HouseTurn, TheWaitForSpeechEndsWithinItsTicksAndDrawsNothing) {
    Announcer().Set_Playing(true);
    Own->IsToWin = true;
    Own->BorrowedTime = 0;
    Random2Class const before = Scen->RandomNumber;
    unsigned const start = GetTickCount();
    Turns_To(Own, 1);
    unsigned const waited = (GetTickCount() - start) >> 4;
    EXPECT_TRUE(PlayerWins);
    EXPECT_GE(waited, 119u) << "speech still playing: it waits its 120 ticks";
    EXPECT_LT(waited, 400u);
    Random2Class copy = before;
    EXPECT_EQ(copy(0, 1 << 20), Scen->RandomNumber(0, 1 << 20)) << "the wait draws nothing";
}

TEST_F(HouseTurn, DeathBlowsTheHouseUpOnce) {
    UnitClass* first = Vehicle(5, 5, Other);
    Other->IsToDie = true;
    Other->BorrowedTime = 3;
    Turns_To(Other, 2);
    EXPECT_FALSE(Destroyed(first));
    Turns_To(Other, 3);
    EXPECT_FALSE(Other->IsToDie);
    EXPECT_TRUE(Destroyed(first));
    UnitClass* later = Vehicle(7, 7, Other);
    Turns_To(Other, 6);
    EXPECT_FALSE(Destroyed(later)) << "the flag is cleared: one blow-up";
}

// ---- The flag cell ----

TEST_F(HouseTurn, AnObjectStandingOnTheFlagCellIsDestroyedOnTheFifteenthFrame) {
    Own->FlagHome = Cell(10, 10);
    Stuck* parked = new Stuck(Tank, Other);
    ASSERT_TRUE(parked->Unlimbo(Centre(10, 10), DirType{0, 0}));
    Stand(parked);
    ASSERT_EQ(Map[Own->FlagHome].Cell_Techno(Point2D{0, 0}, false, nullptr), parked);
    Turns_To(Own, 14);
    EXPECT_FALSE(Destroyed(parked));
    EXPECT_EQ(parked->Scatters, 0);
    Turns_To(Own, 15);
    EXPECT_EQ(parked->Scatters, 1) << "told to leave first";
    EXPECT_TRUE(Destroyed(parked));
}

TEST_F(HouseTurn, AnObjectThatScattersOffTheFlagCellIsSpared) {
    Own->FlagHome = Cell(10, 10);
    UnitClass* parked = Vehicle(10, 10, Other);
    Stand(parked);
    Turns_To(Own, 15);
    EXPECT_NE(parked->Destination, nullptr) << "the scatter found it a cell to go to";
    EXPECT_EQ(parked->Strength, 200);
    parked->Destination = nullptr;
}

TEST_F(HouseTurn, AnObjectDrivingAcrossTheFlagCellIsLeftAlone) {
    Own->FlagHome = Cell(10, 10);
    UnitClass* driving = Vehicle(10, 10, Other);
    Stand(driving);
    driving->Destination = &Map[Cell(20, 20)];
    Turns_To(Own, 30);
    EXPECT_FALSE(Destroyed(driving));
    driving->Destination = nullptr;
}

TEST_F(HouseTurn, TheFlagCellHitsAnObjectFiveTimesAtMost) {
    Own->FlagHome = Cell(12, 12);
    Unbreakable* stubborn = new Unbreakable(Tank, Other);
    ASSERT_TRUE(stubborn->Unlimbo(Centre(12, 12), DirType{0, 0}));
    Stand(stubborn);
    Turns_To(Own, 15);
    EXPECT_EQ(stubborn->Hits, 5);
    EXPECT_FALSE(Destroyed(stubborn));
    Turns_To(Own, 29);
    EXPECT_EQ(stubborn->Hits, 5);
    Turns_To(Own, 30);
    EXPECT_EQ(stubborn->Hits, 10) << "every 15 frames";
}

// ---- The player's warnings ----

TEST_F(HouseTurn, TheFundsWarningNeedsAFactoryThatIsNotForAircraft) {
    // D = 900 x 2.0 minutes at game speed 3: 1800 x 8 / 4.
    int const d = 3600;
    Own->Balance = 99;
    Own->AircraftFactories = 1;
    Turns_To(Own, 1);
    EXPECT_EQ(Heard("EVA_InsufficientFunds"), 0) << "aircraft factories do not count";
    Own->InfantryFactories = 1;
    Turns_To(Own, 2);
    EXPECT_EQ(Heard("EVA_InsufficientFunds"), 1);
    EXPECT_EQ(Map.MoneyFlashTimer.Value(), 7) << "the money flashes";
    EXPECT_EQ(Own->FundsSpeechTimer.Value(), d);
    Turns_To(Own, 2 + d - 1);
    EXPECT_EQ(Heard("EVA_InsufficientFunds"), 1) << "not again before the timer runs out";
    Turns_To(Own, 2 + d);
    EXPECT_EQ(Heard("EVA_InsufficientFunds"), 2);
    Own->Balance = 100;
    Own->FundsSpeechTimer = 0;
    Turns_To(Own, 2 + d + 1);
    EXPECT_EQ(Heard("EVA_InsufficientFunds"), 2) << "100 credits are enough";
}

TEST_F(HouseTurn, ANearlyFullStoreHoldsTheFundsWarningBackWithoutASpeech) {
    struct Case {
        int Capacity;
        float Stored;
        bool Held;
    } const cases[] = {{51, 22.0f, true}, {51, 21.0f, false}, {50, 50.0f, false}, {200, 180.0f, true}};
    for (Case const& c : cases) {
        Own->Balance = 1000;
        Own->Capacity = c.Capacity;
        Own->OwnedVerdite = StorageClass();
        Own->OwnedVerdite.Increase_Amount(c.Stored, 0);
        Own->FundsSpeechTimer = 0;
        Frame++;
        Own->AI();
        EXPECT_EQ(Own->FundsSpeechTimer.Value(), c.Held ? 3600 : 0) << c.Capacity << " " << c.Stored;
    }
    EXPECT_EQ(Heard("EVA_InsufficientFunds"), 0);
}

TEST_F(HouseTurn, TheLowPowerNoticeIsSaidOncePerShortage) {
    BuildingTypeClass* yard = BuildingTypeClass::Find_Or_Make("AIYARD");
    BuildingTypeClass* hut = BuildingTypeClass::Find_Or_Make("AIHUT");
    Rule->BuildConst.Clear();
    Rule->BuildConst.Add(hut);
    Rule->BuildConst.Add(hut);
    Rule->BuildConst.Add(hut);
    Rule->BuildConst.Add(yard);
    Own->Counters[HouseClass::COUNTER_ACTIVE].Increment(yard->Fetch_Heap_ID());
    Own->PowerOutput = 50;
    Own->PowerDrain = 100;
    Turns_To(Own, 1);
    EXPECT_EQ(Heard("EVA_LowPower"), 0) << "a yard of the fourth type does not count";
    Rule->BuildConst[2] = yard;
    Own->PowerOutput = 100;
    Turns_To(Own, 2); // the latch is shared: start from sufficient power
    Own->PowerOutput = 50;
    Turns_To(Own, 3);
    EXPECT_EQ(Heard("EVA_LowPower"), 1);
    ASSERT_EQ(int(message_lines::Stage::Lines().size()), 1);
    EXPECT_EQ(message_lines::Stage::Lines()[0].Timeout, 540) << "0.6 minutes of 900 frames";
    EXPECT_EQ(message_lines::Stage::Lines()[0].Scheme, Own->ColorScheme);
    EXPECT_EQ(Own->LowPowerSpeechTimer.Value(), 3600);
    Turns_To(Own, 10);
    EXPECT_EQ(Heard("EVA_LowPower"), 1) << "not again while the shortage lasts";
    EXPECT_EQ(Own->LowPowerSpeechTimer.Value(), 3600) << "restarted every frame of the shortage";
    Own->PowerOutput = 100;
    Turns_To(Own, 11);
    Own->PowerOutput = 50;
    Turns_To(Own, 12);
    EXPECT_EQ(Heard("EVA_LowPower"), 2) << "again after a frame of sufficient power";
    EXPECT_EQ(int(message_lines::Stage::Lines().size()), 2);
}

TEST_F(HouseTurn, SellModeEndsWithTheLastBuilding) {
    Map.IsSellMode = true;
    Own->BuildingCount = 1;
    Turns_To(Own, 1);
    EXPECT_TRUE(Map.IsSellMode);
    Own->BuildingCount = 0;
    Turns_To(Own, 2);
    EXPECT_FALSE(Map.IsSellMode);
}

TEST_F(HouseTurn, TheFirstLookRevealsThePlayersSurroundingsOnce) {
    Own->IsToRevealTechnos = true;
    Other->IsToRevealTechnos = true;
    Turns_To(Own, 1);
    Other->AI();
    EXPECT_FALSE(Own->IsToRevealTechnos);
    EXPECT_TRUE(Other->IsToRevealTechnos) << "only the player looks";
}

// ---- Multiplayer defeat ----

TEST_F(HouseTurn, AMultiplayerHouseWithNothingLeftIsDefeated) {
    UnitTypeClass* mcv = UnitTypeClass::Find_Or_Make("AIMCV");
    BuildingTypeClass* refinery = BuildingTypeClass::Find_Or_Make("AIREF");
    Rule->BaseUnit.Clear();
    Rule->BaseUnit.Add(mcv);
    Rule->BuildRefinery.Clear();
    struct Case {
        bool Short, Passive;
        int Buildings, OwnedMcv, ActiveUnits, ActiveInfantry, ActiveAircraft, Refineries, RefineryEntries;
        bool Beaten;
    } const cases[] = {
        {true, false, 0, 1, 0, 0, 0, 0, 0, false},  {true, false, 0, 0, 0, 0, 0, 0, 0, true},
        {true, false, 0, 0, 5, 5, 5, 0, 0, true},   {true, false, 1, 0, 0, 0, 0, 0, 0, false},
        {false, false, 0, 1, 0, 0, 0, 0, 0, true},  {false, false, 0, 0, 1, 0, 0, 0, 0, false},
        {false, false, 0, 0, 0, 1, 0, 0, 0, false}, {false, false, 0, 0, 0, 0, 1, 0, 0, false},
        {false, false, 1, 0, 0, 0, 0, 0, 0, false}, {false, false, 0, 0, 0, 0, 0, 1, 3, false},
        {false, false, 0, 0, 0, 0, 0, 1, 2, true},  {true, true, 0, 0, 0, 0, 0, 0, 0, false},
        {false, true, 0, 0, 0, 0, 0, 0, 0, false},
    };
    int row = 0;
    for (Case const& c : cases) {
        Session.Type = GAME_SKIRMISH;
        Session.Options.ShortGame = c.Short;
        HouseTypeClass* country = new HouseTypeClass(("AIMP" + std::to_string(row++)).c_str());
        country->MultiplayPassive = c.Passive;
        HouseClass* house = new HouseClass(country);
        house->IsHuman = true;
        house->BuildingCount = c.Buildings;
        for (int i = 0; i < c.OwnedMcv; i++)
            house->Counters[HouseClass::COUNTER_OWNED + 1].Increment(mcv->Fetch_Heap_ID());
        for (int i = 0; i < c.ActiveUnits; i++) house->Counters[HouseClass::COUNTER_ACTIVE + 1].Increment(0);
        for (int i = 0; i < c.ActiveInfantry; i++)
            house->Counters[HouseClass::COUNTER_ACTIVE + 2].Increment(0);
        for (int i = 0; i < c.ActiveAircraft; i++)
            house->Counters[HouseClass::COUNTER_ACTIVE + 3].Increment(0);
        for (int i = 0; i < c.Refineries; i++)
            house->Counters[HouseClass::COUNTER_ACTIVE].Increment(refinery->Fetch_Heap_ID());
        Rule->BuildRefinery.Clear();
        for (int i = 0; i < c.RefineryEntries; i++) Rule->BuildRefinery.Add(i == 2 ? refinery : nullptr);
        Frame = 0;
        house->AI();
        EXPECT_FALSE(house->IsDefeated) << "frame 0 tests nobody";
        Frame = 1;
        house->AI();
        EXPECT_EQ(house->IsDefeated, c.Beaten) << "row " << row - 1;
    }
    Session.Type = GAME_NORMAL;
    Other->AI();
    EXPECT_FALSE(Other->IsDefeated) << "a campaign's houses are never tested";
}

// ---- Order and periods ----

TEST_F(HouseTurn, TagsAreSprungLastToFirstEveryEightFramesWithEventEight) {
    TagClass* tags[3] = {tag_springs::Make("AITAG0", {8}), tag_springs::Make("AITAG1", {8}),
                         tag_springs::Make("AITAG2", {8})};
    for (TagClass* tag : tags) Own->Tags.Add(tag);
    TagSprings.Clear();
    Turns_To(Own, 16);
    std::vector<TagSpringRecord> const want = {
        {tags[2], 8, nullptr, CELL_NONE}, {tags[1], 8, nullptr, CELL_NONE}, {tags[0], 8, nullptr, CELL_NONE},
        {tags[2], 8, nullptr, CELL_NONE}, {tags[1], 8, nullptr, CELL_NONE}, {tags[0], 8, nullptr, CELL_NONE},
    };
    std::vector<TagSpringRecord> got;
    for (int i = 0; i < TagSprings.Count(); i++) got.push_back(TagSprings[i]);
    EXPECT_EQ(got, want) << "frames 8 and 16 only";
    Own->Tags.Clear();
}

TEST_F(HouseTurn, TheExpertStepRunsWhenItsTimerRunsOutAndRestartsItWithItsAnswer) {
    Other->BuildingCount = 1;
    Turns_To(Other, 1);
    ASSERT_EQ(ExpertAICalls.Count(), 1);
    EXPECT_EQ(Other->AITimer.Value(), 900);
    Turns_To(Other, 900);
    EXPECT_EQ(ExpertAICalls.Count(), 1);
    Turns_To(Other, 901);
    EXPECT_EQ(ExpertAICalls.Count(), 2) << "900 frames from frame 1";
    Own->AI();
    EXPECT_EQ(ExpertAICalls.Count(), 2) << "nobody thinks for a human";
}

TEST_F(HouseTurn, ProductionChoicesRunEveryEightFramesInTheModesOrder) {
    BuildingTypeClass* tower = BuildingTypeClass::Find_Or_Make("AITOWER");
    UnitTypeClass* harvester = UnitTypeClass::Find_Or_Make("AIHARV");
    Rule->HarvesterUnit.Clear();
    Rule->HarvesterUnit.Add(harvester);
    harvester->Owner = -1;
    tower->Owner = -1;
    Tank->Owner = -1;
    BuildingClass* yard = Factory_Of(Other, RTTI_BUILDINGTYPE, "AIYARDF");
    BuildingClass* plant = Factory_Of(Other, RTTI_UNITTYPE, "AIPLANT");
    ASSERT_NE(tower->Who_Can_Build_Me(true, true, true, Other), nullptr)
        << tower->BuildLimit << " " << Other->Can_Build(tower, true, true) << " " << yard->IsOn << " "
        << tower->Get_Ownable() << " " << yard->Class->Get_Ownable() << " " << yard->Get_Mission() << " "
        << tower->Naval << yard->Class->Naval;
    ASSERT_NE(Tank->Who_Can_Build_Me(true, true, true, Other), nullptr);
    struct Case {
        GameType Type;
        int Mode;
        int Structure; // -1, 0 buildable, 1 not
        int Unit;      // -1, 0 the harvester, 1 a buildable tank, 2 an unbuildable harvester
        std::vector<RTTIType> Order;
    } const cases[] = {
        {GAME_SKIRMISH, 0, -1, -1, {B, U, I, A}}, {GAME_NORMAL, 2, -1, -1, {B, U, I, A}},
        {GAME_SKIRMISH, 1, -1, -1, {B, U, I, A}}, {GAME_SKIRMISH, 1, 0, -1, {B}},
        {GAME_SKIRMISH, 1, 1, -1, {B, U, I, A}},  {GAME_SKIRMISH, 2, -1, -1, {U, I, A, B}},
        {GAME_SKIRMISH, 2, -1, 0, {U}},           {GAME_SKIRMISH, 2, -1, 1, {U, I, A}},
        {GAME_SKIRMISH, 2, -1, 2, {U, B}},        {GAME_SKIRMISH, 3, -1, -1, {}},
        {GAME_SKIRMISH, 7, -1, -1, {}},
    };
    for (Case const& c : cases) {
        Session.Type = c.Type;
        Other->ProductionMode = c.Mode;
        Other->BuildStructure = c.Structure == -1 ? -1 : (c.Structure == 0 ? tower->Fetch_Heap_ID() : 9999);
        plant->IsOn = c.Unit != 2;
        Other->BuildUnit =
            c.Unit == -1 ? -1 : (c.Unit == 1 ? Tank->Fetch_Heap_ID() : harvester->Fetch_Heap_ID());
        Other->BuildingCount = 1;
        ProductionChoiceCalls.Clear();
        Frame = 0;
        Turns_To(Other, 7);
        EXPECT_TRUE(Choices(Other).empty()) << "frames 1 to 7";
        Turns_To(Other, 8);
        EXPECT_EQ(Choices(Other), c.Order)
            << int(c.Type) << " mode " << c.Mode << " structure " << c.Structure << " unit " << c.Unit;
    }
    (void)yard;
}

TEST_F(HouseTurn, NoChoicesForAPassiveOrAHumanHouse) {
    Session.Type = GAME_SKIRMISH;
    HouseTypeClass* neutral = new HouseTypeClass("AINEUTRAL");
    neutral->MultiplayPassive = true;
    HouseClass* passive = new HouseClass(neutral);
    Own->BuildingCount = passive->BuildingCount = 1;
    Turns_To(passive, 16);
    Frame = 0;
    Turns_To(Own, 16);
    EXPECT_EQ(ProductionChoiceCalls.Count(), 0);
    EXPECT_EQ(ExpertAICalls.Count(), 0);
}

TEST_F(HouseTurn, ThePlayersBuildingsRefreshTheirBuildablesAfterAChange) {
    BuildingTypeClass* hut = BuildingTypeClass::Find_Or_Make("AIHUTR");
    Counting* working = new Counting(hut, Own);
    Counting* selling = new Counting(hut, Own);
    Counting* wrecked = new Counting(hut, Own);
    Counting* theirs = new Counting(hut, Other);
    for (Counting* b : {working, selling, wrecked, theirs}) {
        b->IsInLimbo = false;
        b->Strength = 100;
    }
    selling->QueueMission(MISSION_SELLING, false);
    wrecked->Strength = 0;
    // A special the player does not hold: a recheck of the sidebar drops it.
    SidebarClass::StripClass& specials = Map.Column[1];
    specials.Insert_Buildable(RTTI_SPECIAL, 99);
    Turns_To(Own, 1);
    EXPECT_EQ(working->Updates, 0) << "nothing changed";
    EXPECT_EQ(specials.CameoCount, 1);
    Own->IsRecalcNeeded = true;
    Turns_To(Own, 2);
    EXPECT_FALSE(Own->IsRecalcNeeded);
    EXPECT_EQ(working->Updates, 1);
    EXPECT_EQ(selling->Updates, 0);
    EXPECT_EQ(wrecked->Updates, 0);
    EXPECT_EQ(theirs->Updates, 0);
    EXPECT_EQ(specials.CameoCount, 0);
    specials.Insert_Buildable(RTTI_SPECIAL, 99);
    Other->IsRecalcNeeded = true;
    Other->BuildingCount = 1;
    Other->AI();
    EXPECT_FALSE(Other->IsRecalcNeeded);
    EXPECT_EQ(theirs->Updates, 0) << "only the player's sidebar";
    EXPECT_EQ(specials.CameoCount, 1);
    specials.Init_Clear();
}

TEST_F(HouseTurn, NegativePowerTotalsAreSetToZero) {
    Own->PowerOutput = -5;
    Own->PowerDrain = -7;
    Turns_To(Own, 1);
    EXPECT_EQ(Own->PowerOutput, 0);
    EXPECT_EQ(Own->PowerDrain, 0);
}

TEST_F(HouseTurn, TeamsComeOnTheTeamTimerForComputerHouses) {
    Other->Difficulty = DIFF_HARD;
    Other->BuildingCount = 1;
    Other->TeamTimer = 0;
    Turns_To(Other, 1);
    EXPECT_EQ(Other->TeamTimer.Value(), 100) << "the hard entry of TeamDelays";
    Own->TeamTimer = 0;
    Own->AI();
    EXPECT_EQ(Own->TeamTimer.Value(), 0) << "a human's house makes no teams by itself";
}

} // namespace house_ai_test
