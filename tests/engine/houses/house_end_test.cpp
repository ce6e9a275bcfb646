// A house's end: the win, loss and death flags with the savour timer, the multiplayer defeat and
// its survivors' test, the mass destruction, the flag, the takeover by the computer, the
// whole-army commands, what a house forgets of a leaving object and the scripted operations of
// the triggers on whole houses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/capturemanager.h"
#include "combat/warhead.h"
#include "files/hxini.h"
#include "display/mouse.h"
#include "display/radar.h"
#include "foundation/globals.h"
#include "game/multiscn.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/msglist.h"
#include "lobby/multiplayer.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "objects/factory.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "techno/techno.h"
#include "tests/engine/input/message_lines.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "triggers/tag.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/fixtures/game_sound.h"

using tv2test::Announcer;
namespace {
auto* const house_end_test_speech = ::testing::AddGlobalTestEnvironment(new tv2test::SuiteSpeechEnvironment);
} // namespace

// The game mode's first team predicate as the test sets it; -1 asks the mode itself.
int ModeTeamPredicate = -1;

namespace house_end_test {

// A team game mode whose second predicate the test sets.
struct TeamMode : MultiplayerGameMode {
    TeamMode() : MultiplayerGameMode("TEAMS", "", "", "", true, 7) {}
    bool IsCooperative() const override { return ModeTeamPredicate >= 0 ? ModeTeamPredicate != 0 : true; }
    bool IsCampaign() const override { return Teams; }
    bool Teams = true;
};

// A vehicle that takes no harm: its hits are counted.
class Unbreakable : public UnitClass {
public:
    using UnitClass::UnitClass;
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

#if TV2_EDITION_QM
// A vehicle whose warp is noted, not carried out; one cell may be refused it, and every warp.
class Warped : public UnitClass {
public:
    using UnitClass::UnitClass;
    MoveType Can_Enter_Cell(CellClass const* cell, FacingType, int, CellClass const*, bool) const override {
        return cell->CellID == Blocked ? MOVE_NO : MOVE_OK;
    }
    bool ChronoWarpTo(Coord coord) override {
        Tries++;
        if (Refuse) return false;
        To = coord;
        return true;
    }
    Cell Blocked = CELL_NONE;
    bool Refuse = false;
    int Tries = 0;
    Coord To;
};
#endif

struct HouseEnd : RulesWorld {
    std::unique_ptr<message_lines::Stage> messages;
    void SetUp() override {
        RulesWorld::SetUp();
        scenario.Start();
        tv2test::Make_Map(40, 40);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 38, 38));
        tv2test::Clear_Land();
        Session.Type = GAME_NORMAL;
        Session.MaxAhead = 15;
        Session.GameMode = nullptr;
        Session.SawCompletion = false;
        for (bool& recipient : Session.ChatRecipients) recipient = false;
        MuteSWLaunches = 0;
        ObserverHouse = nullptr;
        ModeTeamPredicate = -1;
        Map.IsRadarExisting = false;
        Map.Mode = 0;
        Map.ActivationState = 0;
        Announcer().Clear();
        tv2test::HeardSounds.Clear();
        messages = std::make_unique<message_lines::Stage>();
        Rule->SavourDelay = 0.5;
        Rule->MessageDelay = 0.6;
        Rule->MaxIQLevels = 5;
        Rule->CheerSound = 17;
        C4 = new WarheadTypeClass("ENDC4");
        for (double& v : C4->Verses) v = 1.0;
        Rule->C4Warhead = C4;
        Tank = UnitTypeClass::Find_Or_Make("ENDTANK");
        Tank->Strength = 200;
        Tank->SpeedType = SPEED_TRACK;
        Tank->MovementZone = MZONE_NORMAL;
        Boat = UnitTypeClass::Find_Or_Make("ENDBOAT");
        Boat->Strength = 150;
        Boat->Naval = true;
        Hut = Building_Type("ENDHUT", 400);
        Land = new HouseTypeClass("ENDLAND");
        Sea = new HouseTypeClass("ENDSEA");
        Own = new HouseClass(Land);
        Other = new HouseClass(Sea);
        PlayerPtr = Own;
    }
    void TearDown() override {
        Process_Deferred_Deletion();
        for (int i = 0; i < Map.Cells.Length(); i++) {
            if (Map.Cells[i] != nullptr) Map.Cells[i]->OccupierPtr = Map.Cells[i]->AltOccupierPtr = nullptr;
        }
        while (Factories.Count() > 0) {
            Factories[0]->Object = nullptr;
            delete Factories[0];
        }
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        for (int i = 0; i < Houses.Count(); ++i) {
            Houses[i]->Buildings.Clear();
            Houses[i]->ConYards.Clear();
#if TV2_EDITION_QM
            Houses[i]->FactoryPlants.Clear();
#endif
        }
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        delete Mode;
        Mode = nullptr;
        Session.GameMode = nullptr;
        Session.Type = GAME_NORMAL;
        PlayerPtr = nullptr;
        ObserverHouse = nullptr;
        MuteSWLaunches = 0;
        ModeTeamPredicate = -1;
        Announcer().Clear();
        messages.reset();
        scenario.Stop();
        Frame = 0;
        Map.Free_Cells();
        RulesWorld::TearDown();
    }

    // A one-cell building type of that strength.
    static BuildingTypeClass* Building_Type(char const* id, int strength) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        Load_Rules_Text(ArtINI, "[" + std::string(id) + "]\r\nFoundation=1x1\r\n");
        HXINIClass ini;
        Load_Rules_Text(ini, "[" + std::string(id) + "]\r\nStrength=" + std::to_string(strength) + "\r\n");
        EXPECT_TRUE(type->Read_INI(ini));
        return type;
    }
    static Coord Centre(int x, int y) {
        return Coord(x * 256 + 128, y * 256 + 128, 0);
    }
    UnitClass* Vehicle(int x, int y, HouseClass* house, UnitTypeClass* type = nullptr) {
        UnitClass* unit = new UnitClass(type != nullptr ? type : Tank, house);
        EXPECT_TRUE(unit->Unlimbo(Centre(x, y), DirType{0, 0}));
        return unit;
    }
    BuildingClass* Building(int x, int y, HouseClass* house, BuildingTypeClass* type = nullptr) {
        BuildingClass* building = new BuildingClass(type != nullptr ? type : Hut, house);
        EXPECT_TRUE(building->Unlimbo(Centre(x, y), DirType{0, 0}));
        return building;
    }
    // Gone from the game or left without strength.
    static bool Destroyed(TechnoClass const* techno) {
        int const index = Technos.ID(const_cast<TechnoClass*>(techno));
        return index < 0 || Technos[index]->Strength <= 0;
    }
    static bool Heard(char const* line) {
        for (int i = 0; i < Announcer().Count(); i++)
            if (std::string(Announcer()[i]) == line) return true;
        return false;
    }
    HouseClass* Make_House(char const* country, bool human) {
        HouseClass* house = new HouseClass(new HouseTypeClass(country));
        house->IsHuman = human;
        return house;
    }
    static void Ally_Both(HouseClass* a, HouseClass* b) {
        a->Allies |= 1u << b->ID;
        b->Allies |= 1u << a->ID;
    }

    tv2test::ScenarioInPlay scenario;
    WarheadTypeClass* C4 = nullptr;
    UnitTypeClass* Tank = nullptr;
    UnitTypeClass* Boat = nullptr;
    BuildingTypeClass* Hut = nullptr;
    HouseTypeClass* Land = nullptr;
    HouseTypeClass* Sea = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Other = nullptr;
    TeamMode* Mode = nullptr;
};

// ---- Who plays a house ----

TEST_F(HouseEnd, ThePredicatesOfAPlayedHouseFollowTheGameType) {
    struct Case {
        GameType Type;
        bool Human, Control, Local;
        bool PlayerControl, HumanPlayer;
    } const cases[] = {
        {GAME_NORMAL, false, true, false, true, true},    {GAME_NORMAL, true, false, false, true, true},
        {GAME_NORMAL, false, false, true, false, false},  {GAME_SKIRMISH, false, true, false, false, false},
        {GAME_SKIRMISH, true, false, false, false, true}, {GAME_INTERNET, false, false, true, true, false},
    };
    for (Case const& c : cases) {
        Session.Type = c.Type;
        Other->IsHuman = c.Human;
        Other->PlayerControl = c.Control;
        PlayerPtr = c.Local ? Other : Own;
        EXPECT_EQ(Other->Is_Player_Control(), c.PlayerControl)
            << int(c.Type) << c.Human << c.Control << c.Local;
        EXPECT_EQ(Other->Is_Human_Player(), c.HumanPlayer) << int(c.Type) << c.Human << c.Control << c.Local;
    }
}

// ---- End flags ----

TEST_F(HouseEnd, ALostGameOutranksAWonOneAndDeathWaitsOnNeither) {
    Session.Type = GAME_SKIRMISH;
    EXPECT_TRUE(Own->Flag_To_Lose(true));
    EXPECT_FALSE(Own->Flag_To_Win(true)) << "a win after a loss changes nothing";
    EXPECT_FALSE(Own->IsToWin);
    EXPECT_TRUE(Own->IsToLose);

    EXPECT_TRUE(Other->Flag_To_Win(true));
    EXPECT_TRUE(Other->Flag_To_Lose(true)) << "a loss after a win wins";
    EXPECT_FALSE(Other->IsToWin);
    EXPECT_TRUE(Other->IsToLose);

    HouseClass* winner = Make_House("ENDWIN", false);
    ASSERT_TRUE(winner->Flag_To_Win(true));
    EXPECT_FALSE(winner->Flag_To_Die()) << "a house flagged to win does not die";
    EXPECT_FALSE(winner->IsToDie);
    EXPECT_FALSE(Own->Flag_To_Die()) << "nor one that already lost";

    HouseClass* doomed = Make_House("ENDDIE", false);
    Frame = 300;
    EXPECT_TRUE(doomed->Flag_To_Die());
    EXPECT_TRUE(doomed->IsToDie);
    EXPECT_EQ(doomed->BorrowedTime.Value(), 0) << "death comes at once";
    EXPECT_TRUE(doomed->Flag_To_Die()) << "asked again it stays";

    HouseClass* ending = Make_House("ENDEND", false);
    ending->Flag_To_End();
    EXPECT_TRUE(ending->IsToWin) << "neither flag: the house wins";
    EXPECT_EQ(ending->BorrowedTime.Delay, 450);
}

TEST_F(HouseEnd, TheSavourTimerKeepsToTheNetworksFrameGrid) {
    struct Case {
        GameType Type;
        double Savour;
        int MaxAhead, Frame, Delay;
    } const cases[] = {
        {GAME_IPX, 0.5, 15, 1234, 456},      {GAME_IPX, 0.5, 15, 1230, 450},
        {GAME_INTERNET, 0.5, 600, 100, 600}, {GAME_IPX, 0.25, 15, 7, 233},
        {GAME_SKIRMISH, 0.5, 15, 1234, 450}, {GAME_NORMAL, 0.5, 15, 1234, 450},
    };
    for (Case const& c : cases) {
        HouseClass* house = Make_House("ENDTIMER", false);
        Session.Type = c.Type;
        Session.MaxAhead = c.MaxAhead;
        Rule->SavourDelay = c.Savour;
        Frame = c.Frame;
        ASSERT_TRUE(house->Flag_To_Win(false));
        EXPECT_EQ(house->BorrowedTime.Delay, c.Delay) << int(c.Type) << " at " << c.Frame;
        EXPECT_EQ(house->BorrowedTime.StartedAt, c.Frame);
        Frame = c.Frame + c.Delay - 1;
        EXPECT_EQ(house->BorrowedTime.Value(), 1);
        Frame = c.Frame + c.Delay;
        EXPECT_EQ(house->BorrowedTime.Value(), 0);
        delete house;
    }
    // A quick flag leaves the timer as it was.
    HouseClass* quick = Make_House("ENDQUICK", false);
    quick->BorrowedTime = 77;
    ASSERT_TRUE(quick->Flag_To_Lose(true));
    EXPECT_EQ(quick->BorrowedTime.Delay, 77);
}

TEST_F(HouseEnd, TheEndIsAnnouncedToThePlayerItConcerns) {
    // A campaign announces a player-controlled house's end, whoever the local house is.
    Other->PlayerControl = true;
    ASSERT_TRUE(Other->Flag_To_Win(false));
    EXPECT_TRUE(Heard("EVA_MissionAccomplished"));
    ASSERT_NE(Scen, nullptr);
    EXPECT_TRUE(Scen->InputLocked);
    Announcer().Clear();
    HouseClass* computer = Make_House("ENDCPU", false);
    computer->Flag_To_Lose(false);
    EXPECT_EQ(Announcer().Count(), 0) << "a computer house's end is nobody's news";
    Own->IsHuman = true;
    Own->Flag_To_Lose(false);
    EXPECT_TRUE(Heard("EVA_MissionFailed"));

    // A multiplayer game tells only the local player, and the onlooker is not told it lost.
    Session.Type = GAME_SKIRMISH;
    Announcer().Clear();
    HouseClass* rival = Make_House("ENDRIVAL", true);
    rival->Flag_To_Win(false);
    EXPECT_EQ(Announcer().Count(), 0);
    HouseClass* local = Make_House("ENDLOCAL", true);
    PlayerPtr = local;
    local->Flag_To_Win(false);
    EXPECT_TRUE(Heard("EVA_YouAreVictorious"));
    HouseClass* watcher = Make_House("ENDWATCH", true);
    PlayerPtr = watcher;
    ObserverHouse = watcher;
    Announcer().Clear();
    EXPECT_TRUE(watcher->Flag_To_Lose(false));
    EXPECT_EQ(Announcer().Count(), 0);
}

// ---- Multiplayer defeat ----

TEST_F(HouseEnd, TheGameGoesOnWhileTwoSurvivorsAreNotMutualAllies) {
    struct Case {
        char const* Name;
        int Survivors;
        // Bits: 1 ally of 0 and 0 of 1 both, 2 only 0 of 1, 4 the third allied both ways with both.
        int Alliances;
        bool Ends;
    } const cases[] = {
        {"three survivors, two allied", 3, 1, false},
        {"two survivors allied one way", 2, 2, false},
        {"two mutual allies", 2, 1, true},
        {"three mutual allies", 3, 1 | 4, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        Session.Type = GAME_SKIRMISH;
        Session.SawCompletion = false;
        std::vector<HouseClass*> alive;
        for (int i = 0; i < c.Survivors; i++)
            alive.push_back(Make_House(("ENDALIVE" + std::to_string(i)).c_str(), i == 0));
        HouseClass* loser = Make_House("ENDLOSER", false);
        PlayerPtr = alive[0];
        if (c.Alliances & 1) Ally_Both(alive[0], alive[1]);
        if (c.Alliances & 2) alive[0]->Allies |= 1u << alive[1]->ID;
        if (c.Alliances & 4) {
            Ally_Both(alive[2], alive[0]);
            Ally_Both(alive[2], alive[1]);
        }
        loser->MPlayer_Defeated();
        EXPECT_TRUE(loser->IsDefeated);
        EXPECT_EQ(Session.SawCompletion, c.Ends);
        EXPECT_EQ(PlayerPtr->IsToWin, c.Ends);
    }
    Own = Other = nullptr;
}

// The local player's defeat folds the command bar while it is handled and opens it again after;
// a bar the player had folded stays folded.
TEST_F(HouseEnd, TheLocalPlayersDefeatFoldsTheCommandBarAndOpensItAgain) {
    auto listed = [](GadgetClass const& gadget) {
        for (GadgetClass* g = Map.Buttons; g != nullptr; g = g->Get_Next())
            if (g == &gadget) return true;
        return false;
    };
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "open" : "folded");
        Session.Type = GAME_SKIRMISH;
        Session.SawCompletion = false;
        MuteSWLaunches = 0;
        Own->IsDefeated = false;
        Own->IsHuman = true;
        PlayerPtr = Own;
        Map.IsThumbOpen = open;
        Map.IsTabToRedraw = false;
        Own->MPlayer_Defeated();
        EXPECT_TRUE(Session.SawCompletion);
        EXPECT_EQ(MuteSWLaunches, 1);
        EXPECT_EQ(Map.IsThumbOpen, open);
        // Folded and opened again: the open thumb is listed, the folded one is not.
        EXPECT_EQ(listed(CommandBarStatics::ButtonA), open);
        EXPECT_FALSE(listed(CommandBarStatics::ButtonB));
        EXPECT_EQ(Map.IsTabToRedraw, open);
        for (ShapeButtonClass& button : CommandBarStatics::Buttons) Map.Remove_A_Button(button);
        Map.Remove_A_Button(CommandBarStatics::ButtonA);
    }
    Map.IsThumbOpen = true;
    MuteSWLaunches = 0;
}

TEST_F(HouseEnd, WithoutAHumanLeftTheLocalPlayerLoses) {
    Session.Type = GAME_SKIRMISH;
    Own->IsHuman = true;
    Own->IsDefeated = true;
    Make_House("ENDTHIRD", false);
    HouseClass* fourth = Make_House("ENDFOURTH", false);
    Other->MPlayer_Defeated();
    EXPECT_FALSE(Session.SawCompletion) << "two computer enemies fight on, but nobody watches";
    EXPECT_TRUE(Own->IsToLose);
    Own->IsToLose = false;
    fourth->MPlayer_Defeated();
    EXPECT_TRUE(Session.SawCompletion) << "one survivor";
    EXPECT_TRUE(Own->IsToLose) << "a defeated player loses";
}

TEST_F(HouseEnd, AnInternetTeamGameIsWonByTheDefeatedPlayersAllies) {
    Session.Type = GAME_INTERNET;
    Mode = new TeamMode;
    Session.GameMode = Mode;
    ModeTeamPredicate = 1;
    Own->IsHuman = true;
    HouseClass* friendly = Make_House("ENDFRIEND", true);
    HouseClass* computer = Make_House("ENDCOMP", false);
    Ally_Both(friendly, computer);
    Ally_Both(Own, friendly);
    Ally_Both(Own, computer);
    Other->IsHuman = false;
    Own->IsDefeated = true;
    Other->MPlayer_Defeated();
    EXPECT_TRUE(Session.SawCompletion);
    EXPECT_TRUE(Own->IsToWin) << "a human ally survives";

    // Without a human survivor the allies' win is the computer's: the player loses.
    Own->IsToWin = false;
    friendly->IsHuman = false;
    friendly->MPlayer_Defeated();
    EXPECT_TRUE(Own->IsToLose);

    // A mode without team victory leaves the defeated player lost whatever survives.
    HouseClass* partner = Make_House("ENDPARTNER", true);
    Ally_Both(partner, computer);
    Own->IsToLose = false;
    Own->IsToWin = false;
    Mode->Teams = false;
    HouseClass* last = Make_House("ENDLAST", false);
    Ally_Both(last, computer);
    Ally_Both(last, partner);
    last->MPlayer_Defeated();
    EXPECT_TRUE(Own->IsToLose);
}

TEST_F(HouseEnd, TheDefeatedHearOfItAsTheirPlaceInTheGameDecides) {
    Session.Type = GAME_SKIRMISH;
    Own->IsHuman = true;
    Make_House("ENDSURVIVOR", true);
    // The local player's own defeat: it stays on to watch the whole map with radar.
    Own->MPlayer_Defeated();
    EXPECT_EQ(MuteSWLaunches, 1);
    EXPECT_TRUE(Own->MapRevealed);
    EXPECT_TRUE(Map.IsRadarExisting);
    for (bool recipient : Session.ChatRecipients) EXPECT_TRUE(recipient);
    EXPECT_TRUE(Heard("EVA_YouHaveLost"));
    ASSERT_EQ(int(message_lines::Stage::Lines().size()), 1);
    EXPECT_EQ(message_lines::Stage::Lines()[0].Style, 0x4046u);
    EXPECT_EQ(message_lines::Stage::Lines()[0].Timeout, 540) << "0.6 minutes of 900 frames";

    // Another house that is not passive gets the notice in its own colours.
    Announcer().Clear();
    message_lines::Stage::Clear();
    Other->ColorScheme = 6;
    Other->MPlayer_Defeated();
    EXPECT_TRUE(Heard("EVA_PlayerDefeated"));
    ASSERT_EQ(int(message_lines::Stage::Lines().size()), 1);
    EXPECT_EQ(message_lines::Stage::Lines()[0].Scheme, 6);
#if TV2_EDITION_QM
    EXPECT_TRUE(Other->IsMapRevealed);
#endif

    // A passive house goes unmentioned.
    Announcer().Clear();
    message_lines::Stage::Clear();
    HouseTypeClass* neutral = new HouseTypeClass("ENDNEUTRAL");
    neutral->MultiplayPassive = true;
    HouseClass* passive = new HouseClass(neutral);
    passive->MPlayer_Defeated();
    EXPECT_EQ(Announcer().Count(), 0);
    EXPECT_EQ(int(message_lines::Stage::Lines().size()), 0);
#if TV2_EDITION_QM
    EXPECT_FALSE(passive->IsMapRevealed);
#endif
}

// ---- Mass destruction ----

TEST_F(HouseEnd, BlowupDestroysWhatTheHouseOriginallyOwned) {
    UnitClass* mine = Vehicle(30, 30, Own);
    UnitClass* theirs = Vehicle(33, 30, Other);
    BuildingClass* hut = Building(37, 37, Own);
    Own->Blowup_All();
    EXPECT_TRUE(Destroyed(mine));
    EXPECT_TRUE(Destroyed(hut));
    EXPECT_FALSE(Destroyed(theirs));
    EXPECT_EQ(theirs->Strength, 200);
}

TEST_F(HouseEnd, AnObjectThatSurvivesItsHitEndsTheWalkOverIt) {
    Unbreakable* rock = new Unbreakable(Tank, Own);
    ASSERT_TRUE(rock->Unlimbo(Centre(31, 31), DirType{0, 0}));
    UnitClass* after = Vehicle(34, 34, Own);
    Own->Blowup_All();
    EXPECT_EQ(rock->Hits, 1) << "hit once, then passed over";
    EXPECT_TRUE(Destroyed(after)) << "the walk goes on past it";
}

#if TV2_EDITION_QM
TEST_F(HouseEnd, TheThreeDestroyAllsPickTheirClass) {
    struct Case {
        char const* Name;
        int Operation;
        bool Building, Vehicle, Ship;
    } const cases[] = {
        {"buildings", 0, true, false, false},
        {"off the water", 1, false, true, false},
        {"naval", 2, false, false, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        BuildingClass* hut = Building(37, 37, Own);
        UnitClass* tank = Vehicle(30, 30, Own);
        UnitClass* boat = Vehicle(45, 45, Own, Boat);
        UnitClass* foreign = Vehicle(50, 50, Other);
        if (c.Operation == 0) Own->Destroy_All_Buildings();
        if (c.Operation == 1) Own->Destroy_All_Non_Buildings_Non_Naval();
        if (c.Operation == 2) Own->Destroy_All_Non_Buildings_Naval();
        EXPECT_EQ(Destroyed(hut), c.Building);
        EXPECT_EQ(Destroyed(tank), c.Vehicle);
        EXPECT_EQ(Destroyed(boat), c.Ship);
        EXPECT_FALSE(Destroyed(foreign));
        Process_Deferred_Deletion();
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        for (int i = 0; i < Map.Cells.Length(); i++) {
            if (Map.Cells[i] != nullptr) Map.Cells[i]->OccupierPtr = nullptr;
        }
        Own->Buildings.Clear();
    }
}

// Another house's mind control hands the object to the civilians rather than lose it; with no
// civilian house it goes down with its original owner.
TEST_F(HouseEnd, AMindControlledObjectGoesToTheCiviliansWhenThereAreAny) {
    for (bool civilians : {true, false}) {
        SCOPED_TRACE(civilians);
        HouseClass* town = civilians ? new HouseClass(new HouseTypeClass("Civilian")) : nullptr;
        UnitClass* master = Vehicle(30, 30, Other);
        master->CaptureManager = new CaptureManagerClass(master, 3, false);
        UnitClass* held = Vehicle(35, 35, Own);
        ASSERT_TRUE(master->CaptureManager->CaptureUnit(held));
        ASSERT_EQ(held->House, Other);
        ASSERT_EQ(held->GetOriginalOwner(), Own);
        Own->Blowup_All();
        EXPECT_EQ(Destroyed(held), !civilians);
        if (civilians) {
            EXPECT_EQ(held->GetOriginalOwner(), town);
        }
        EXPECT_FALSE(Destroyed(master));
        Process_Deferred_Deletion();
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        for (int i = 0; i < Map.Cells.Length(); i++) {
            if (Map.Cells[i] != nullptr) Map.Cells[i]->OccupierPtr = nullptr;
        }
        delete town;
    }
}

TEST_F(HouseEnd, ABuildingTakenOverStillBlowsUpWithItsOldHouse) {
    BuildingClass* taken = Building(35, 35, Other);
    BuildingClass* kept = Building(45, 45, Own);
    Own->MindControlBuildings(Other);
    ASSERT_EQ(taken->House, Own);
    EXPECT_EQ(taken->GetOriginalOwner(), Other);
    Other->Blowup_All();
    EXPECT_TRUE(Destroyed(taken));
    EXPECT_FALSE(Destroyed(kept));
}

TEST_F(HouseEnd, TakenBuildingsGoBackAndTheTakersOwnStay) {
    BuildingClass* first = Building(35, 35, Other);
    BuildingClass* second = Building(39, 35, Other);
    BuildingClass* own = Building(45, 45, Own);
    HouseClass* third = Make_House("ENDTHIRDB", false);
    BuildingClass* elsewhere = Building(51, 51, third);
    Own->MindControlBuildings(Other);
    Own->MindControlBuildings(third);
    ASSERT_EQ(first->House, Own);
    ASSERT_EQ(second->House, Own);
    ASSERT_EQ(elsewhere->House, Own);
    Own->RelinquishBuildings(Other);
    EXPECT_EQ(first->House, Other);
    EXPECT_EQ(second->House, Other);
    EXPECT_EQ(own->House, Own);
    EXPECT_EQ(elsewhere->House, Own) << "taken from another house";
    EXPECT_EQ(first->ControllingHouse, nullptr);
    EXPECT_EQ(first->GetOriginalOwner(), Other);
}
#endif

// ---- Clobbering ----

TEST_F(HouseEnd, ClobberDeletesTheHousesObjectsAndTheHouseLast) {
    Vehicle(30, 30, Own);
    Vehicle(31, 30, Own);
    UnitClass* theirs = Vehicle(34, 34, Other);
    ASSERT_EQ(Houses.Count(), 2);
    Own->Clobber_All();
    Own = nullptr;
    PlayerPtr = nullptr;
    EXPECT_EQ(Houses.Count(), 1);
    ASSERT_EQ(Units.Count(), 1);
    EXPECT_EQ(Units[0], theirs);
}

// ---- What a house forgets of a leaving object ----

TEST_F(HouseEnd, ALeavingObjectIsForgottenInEverySlot) {
    BuildingClass* yard = Building(35, 35, Own);
    Own->ConYards.Add(yard);
    Own->CapturedBuilding = yard;
    Own->CaptureTarget = yard;
    FactoryClass* factory = new FactoryClass;
    Own->Factories[2] = factory;
    Own->Factories[5] = factory;
    Own->Detach(yard, false);
    EXPECT_EQ(Own->CapturedBuilding, nullptr);
    EXPECT_EQ(Own->CaptureTarget, nullptr);
    EXPECT_EQ(Own->ConYards.Count(), 1) << "only a building leaving the game leaves the lists";
    Own->Detach(yard, true);
    EXPECT_EQ(Own->ConYards.Count(), 0);
    EXPECT_EQ(Own->Buildings.ID(yard), -1);
    Own->Detach(factory, true);
    EXPECT_EQ(Own->Factories[2], nullptr);
    EXPECT_EQ(Own->Factories[5], nullptr);
}

#if TV2_EDITION_QM
TEST_F(HouseEnd, ALeavingFactoryPlantTakesItsBonusAlong) {
    BuildingTypeClass* plant = Building_Type("ENDPLANT", 300);
    plant->UnitsCostBonus = 0.75f;
    BuildingClass* first = Building(35, 35, Own, plant);
    BuildingClass* second = Building(45, 45, Own, plant);
    Own->FactoryPlants.Clear();
    Own->FactoryPlants.Add(first);
    Own->FactoryPlants.Add(second);
    Own->CalculateCostMultipliers();
    ASSERT_FLOAT_EQ(Own->CostBonus[COSTBONUS_UNITS], 0.5625f);
    Own->Detach(second, true);
    EXPECT_FLOAT_EQ(Own->CostBonus[COSTBONUS_UNITS], 0.75f);
    EXPECT_FLOAT_EQ(Own->CostBonus[COSTBONUS_INFANTRY], 1.0f);
}
#endif

// ---- Capture the flag ----

TEST_F(HouseEnd, TheFlagGoesFromUnitToCellAndFailsOffTheMap) {
    UnitClass* carrier = Vehicle(33, 33, Own);
    ASSERT_TRUE(Own->Flag_Attach(carrier, true));
    EXPECT_EQ(Own->FlagHolder, carrier);
    EXPECT_EQ(carrier->FlagHouse, Own->ID);

    Cell const spot(37, 37);
    ASSERT_TRUE(Own->Flag_Attach(spot, false));
    EXPECT_EQ(carrier->FlagHouse, -1) << "taken from its carrier";
    EXPECT_EQ(Own->FlagHolder, &Map[spot]);
    EXPECT_NE(Map[spot].Flags & CellClass::FLAG_HOUSE_FLAG, 0u);

    // Off the map: refused, and the flag has left its former holder all the same.
    EXPECT_FALSE(Own->Flag_Attach(Cell(225, 225), false));
    EXPECT_EQ(Own->FlagHolder, nullptr);
    EXPECT_EQ(Map[spot].Flags & CellClass::FLAG_HOUSE_FLAG, 0u);

    // A unit in limbo cannot carry it, nor can no unit; the flag leaves its holder either way.
    ASSERT_TRUE(Own->Flag_Attach(carrier, false));
    UnitClass* waiting = new UnitClass(Tank, Own);
    EXPECT_FALSE(Own->Flag_Attach(waiting, false));
    EXPECT_EQ(waiting->FlagHouse, -1);
    EXPECT_EQ(carrier->FlagHouse, -1);
    EXPECT_EQ(Own->FlagHolder, nullptr);
    EXPECT_FALSE(Own->Flag_Attach(static_cast<UnitClass*>(nullptr), false));
    EXPECT_FALSE(Own->Flag_Remove(nullptr, false));

    // The home cell is cleared when asked, even without a holder.
    Own->FlagHome = spot;
    EXPECT_FALSE(Own->Flag_Remove(nullptr, true));
    EXPECT_EQ(Own->FlagHome, CELL_NONE);
}

TEST_F(HouseEnd, AVehicleLeavingTheMapPutsItsFlagDownOnItsCell) {
    UnitClass* carrier = Vehicle(33, 33, Own);
    ASSERT_TRUE(Other->Flag_Attach(carrier, false));
    EXPECT_TRUE(carrier->Limbo());
    EXPECT_EQ(carrier->FlagHouse, -1);
    EXPECT_EQ(Other->FlagHolder, &Map[Cell(33, 33)]);
    EXPECT_NE(Map[Cell(33, 33)].Flags & CellClass::FLAG_HOUSE_FLAG, 0u);
}

// ---- The computer takes over ----

TEST_F(HouseEnd, ADepartedPlayersHouseBecomesAComputerPlayer) {
    Session.Type = GAME_SKIRMISH;
    BuildingTypeClass* yard_type = Building_Type("ENDYARD", 1000);
    Rule->BuildConst.Add(yard_type);
    Own->IsHuman = true;
    Own->PlayerControl = true;
    Own->Difficulty = DIFF_EASY;
    Own->Balance = 1000;
    Tank->Cost = 800;
    FactoryClass* factory = new FactoryClass;
    ASSERT_TRUE(factory->Set(*Tank, *Own));
    factory->Balance = 500;
    FactoryClass* foreign = new FactoryClass;
    foreign->House = Other;
    BuildingClass* yard = Building(35, 35, Own, yard_type);
    BuildingClass* hut = Building(45, 39, Own);
    if (Own->Buildings.ID(yard) < 0) Own->Buildings.Add(yard);
    if (Own->Buildings.ID(hut) < 0) Own->Buildings.Add(hut);
    // The plan the player's house kept: the yard's node, and a hut's node the standing hut takes.
    Own->Base.Nodes.Add(BaseNodeClass(BuildingTypes.ID(yard_type), CELL_NONE));
    Own->Base.Nodes.Add(BaseNodeClass(BuildingTypes.ID(Hut), CELL_NONE));

    Own->AI_Takeover();
    EXPECT_FALSE(Own->IsHuman);
    EXPECT_FALSE(Own->PlayerControl);
    EXPECT_EQ(Own->CurrentIQ, 5);
    EXPECT_STREQ(Own->IniName, "Computer");
    EXPECT_EQ(Own->Difficulty, DIFF_HARD) << "mirrored";
    EXPECT_EQ(Factories.Count(), 1) << "the house's factory is gone";
    EXPECT_EQ(Factories[0], foreign);
    EXPECT_EQ(Own->Balance, 1000 + 300) << "what was paid comes back";
#if TV2_EDITION_QM
    EXPECT_EQ(Own->BaseCenter, Cell(35, 35));
#endif
    EXPECT_EQ(Own->Base.Center, Cell(35, 35));
    ASSERT_GE(Own->Base.Nodes.Count(), 2);
    EXPECT_EQ(Own->Base.Nodes[0].Cell, Cell(35, 35));
    EXPECT_EQ(Own->Base.Nodes[1].Cell, Cell(45, 39)) << "the node takes the owned building's place";
    EXPECT_TRUE(Own->ProductionStarted);
    EXPECT_TRUE(Own->AITriggersActive);
    EXPECT_TRUE(Own->IsAIActive);

    // A computer house is left as it is.
    Other->CurrentIQ = 2;
    std::snprintf(Other->IniName, sizeof Other->IniName, "%s", "Keep");
    Other->AI_Takeover();
    EXPECT_EQ(Other->CurrentIQ, 2);
    EXPECT_STREQ(Other->IniName, "Keep");
}

// The player's walls stay with the house taken over: they are a computer house's now, which
// sells no wall.
TEST_F(HouseEnd, ATakenOverHouseKeepsItsWalls) {
    Session.Type = GAME_SKIRMISH;
    BuildingTypeClass* yard_type = Building_Type("ENDYARDW", 1000);
    Rule->BuildConst.Add(yard_type);
    OverlayTypeClass* stone = OverlayTypeClass::Find_Or_Make("ENDSTONE");
    stone->IsWall = true;
    BuildingTypeClass* wall = Building_Type("ENDWALL", 100);
    wall->Wall = true;
    wall->ToOverlay = stone;
    Own->IsHuman = true;
    BuildingClass* yard = Building(35, 35, Own, yard_type);
    if (Own->Buildings.ID(yard) < 0) Own->Buildings.Add(yard);
    Cell const at(38, 35);
    Map[at].OverlayTypeIndex = OverlayTypes.ID(stone);
    Map[at].WallOwner = Own->ID;
    int const balance = Own->Balance;
    tv2test::HeardSounds.Clear();
    Own->AI_Takeover();
    EXPECT_FALSE(Own->IsHuman);
    EXPECT_TRUE(Own->IsAIActive);
    EXPECT_EQ(Map[at].OverlayTypeIndex, OverlayTypes.ID(stone));
    EXPECT_EQ(Map[at].WallOwner, Own->ID);
    EXPECT_EQ(Own->Balance, balance);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    // Now the computer's, it keeps the wall against a sale too.
    EXPECT_FALSE(Own->Sell_Wall(at, false));
    EXPECT_EQ(Map[at].WallOwner, Own->ID);
    Map[at].OverlayTypeIndex = -1;
    Map[at].WallOwner = -1;
    wall->Wall = false;
    wall->ToOverlay = nullptr;
}

TEST_F(HouseEnd, ATakeoverWithoutAYardStopsAfterTheHandicap) {
    Session.Type = GAME_SKIRMISH;
    Own->IsHuman = true;
    Own->Difficulty = DIFF_HARD;
    Building(35, 35, Own);
    Own->AI_Takeover();
    EXPECT_EQ(Own->Difficulty, DIFF_EASY);
    EXPECT_FALSE(Own->ProductionStarted);
    EXPECT_FALSE(Own->IsAIActive);
}

// The player's defences fill the computer plan's placeholders in turn; a wall tower brings its
// upgrade along right after it.
TEST_F(HouseEnd, TheTakenOverDefencesFillThePlansPlaceholders) {
    Session.Type = GAME_SKIRMISH;
    BuildingTypeClass* yard_type = Building_Type("ENDYARD2", 1000);
    yard_type->Factory = RTTI_BUILDINGTYPE;
    Rule->BuildConst.Add(yard_type);
    BuildingTypeClass* guard = Building_Type("ENDGUARD", 300);
    guard->IsBaseDefense = true;
    BuildingTypeClass* tower = Building_Type("ENDTOWER", 300);
    BuildingTypeClass* gun = Building_Type("ENDTOWERGUN", 100);
    Rule->WallTower = tower;
    for (BuildingTypeClass* type : {yard_type, guard, tower, gun, Hut}) {
        type->TechLevel = 1;
        type->Owner = -1;
    }
    Own->Static.TechLevel = 10;
    Own->IsHuman = true;
    BuildingClass* yard = Building(35, 35, Own, yard_type);
    BuildingClass* post = Building(40, 35, Own, guard);
    BuildingClass* corner = Building(45, 35, Own, tower);
    corner->Upgrades[0] = gun;
    corner->UpgradeCount = 1;
    for (BuildingClass* building : {yard, post, corner})
        if (Own->Buildings.ID(building) < 0) Own->Buildings.Add(building);
    int const yard_index = BuildingTypes.ID(yard_type);
    int const hut_index = BuildingTypes.ID(Hut);
    Own->Base.Nodes.Add(BaseNodeClass(yard_index, CELL_NONE));
    Own->Base.Nodes.Add(BaseNodeClass(-1, CELL_NONE));
    Own->Base.Nodes.Add(BaseNodeClass(hut_index, Cell(50, 50)));
    Own->Base.Nodes.Add(BaseNodeClass(-1, CELL_NONE));

    Own->AI_Takeover();
    std::vector<BaseNodeClass> const expected{
        BaseNodeClass(yard_index, Cell(35, 35)), BaseNodeClass(BuildingTypes.ID(guard), Cell(40, 35)),
        BaseNodeClass(hut_index, Cell(50, 50)), BaseNodeClass(BuildingTypes.ID(tower), Cell(45, 35)),
        BaseNodeClass(BuildingTypes.ID(gun), Cell(45, 35))};
    std::vector<BaseNodeClass> plan;
    for (int i = 0; i < Own->Base.Nodes.Count(); i++) plan.push_back(Own->Base.Nodes[i]);
    EXPECT_EQ(plan, expected);
}

#if !TV2_EDITION_QM
// The base edition keeps the player's power plants where the plan runs short of power.
TEST_F(HouseEnd, TheBaseEditionsTakeoverPutsThePlayersPlantsWherePowerRunsShort) {
    Session.Type = GAME_SKIRMISH;
    BuildingTypeClass* yard_type = Building_Type("ENDYARD3", 1000);
    yard_type->Factory = RTTI_BUILDINGTYPE;
    Rule->BuildConst.Add(yard_type);
    BuildingTypeClass* plant = Building_Type("ENDPOWER", 300);
    plant->PowerBonus = 100;
    BuildingTypeClass* drainer = Building_Type("ENDDRAIN", 300);
    drainer->PowerDrain = 50;
    BuildingTypeClass* barracks = Building_Type("ENDBARR", 300);
    barracks->PowerDrain = 30;
    Rule->AegisPowerPlant = plant;
    for (BuildingTypeClass* type : {yard_type, plant, drainer, barracks}) {
        type->TechLevel = 1;
        type->Owner = -1;
    }
    struct Case {
        int Reserve;
        bool SecondPlanted;
    } const cases[] = {{0, false}, { 30, true }};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Reserve);
        HouseClass* house = Make_House("ENDPOWERLAND", true);
        house->Static.TechLevel = 10;
        Rule->PowerSurplus = c.Reserve;
        BuildingClass* yard = Building(35, 35, house, yard_type);
        BuildingClass* first = Building(40, 35, house, plant);
        BuildingClass* second = Building(45, 35, house, plant);
        for (BuildingClass* building : {yard, first, second})
            if (house->Buildings.ID(building) < 0) house->Buildings.Add(building);
        int const yard_index = BuildingTypes.ID(yard_type);
        int const plant_index = BuildingTypes.ID(plant);
        house->Base.Nodes.Add(BaseNodeClass(yard_index, CELL_NONE));
        house->Base.Nodes.Add(BaseNodeClass(BuildingTypes.ID(drainer), Cell(50, 50)));
        house->Base.Nodes.Add(BaseNodeClass(BuildingTypes.ID(barracks), Cell(52, 50)));
        house->AI_Takeover();
        // Without a reserve the plan first falls short after the drainer's 50: the first plant
        // goes there, and its 100 then cover the 80 drawn. The reserve of 30 falls short at once
        // after the yard, and again after the barracks (80 and 30 against 100).
        BaseNodeClass const yard_node(yard_index, Cell(35, 35));
        BaseNodeClass const drain_node(BuildingTypes.ID(drainer), Cell(50, 50));
        BaseNodeClass const barracks_node(BuildingTypes.ID(barracks), Cell(52, 50));
        BaseNodeClass const first_plant(plant_index, Cell(40, 35));
        std::vector<BaseNodeClass> expected{yard_node, drain_node, first_plant, barracks_node};
        if (c.SecondPlanted)
            expected = {yard_node, first_plant, drain_node, barracks_node,
                        BaseNodeClass(plant_index, Cell(45, 35))};
        std::vector<BaseNodeClass> plan;
        for (int i = 0; i < house->Base.Nodes.Count(); i++) plan.push_back(house->Base.Nodes[i]);
        EXPECT_EQ(plan, expected);
        Process_Deferred_Deletion();
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        for (int i = 0; i < Map.Cells.Length(); i++) {
            if (Map.Cells[i] != nullptr) Map.Cells[i]->OccupierPtr = nullptr;
        }
        house->Buildings.Clear();
        house->ConYards.Clear();
    }
}
#endif

// ---- Whole-army commands ----

TEST_F(HouseEnd, AFireSaleSellsEveryStandingBuilding) {
    EXPECT_EQ(Own->Fire_Sale(), 1) << "nothing to sell";
    BuildingClass* hut = Building(35, 35, Own);
    hut->HasBuildup = true;
    BuildingClass* wreck = Building(45, 45, Own);
    wreck->HasBuildup = true;
    wreck->Strength = 0;
    for (BuildingClass* building : {hut, wreck})
        if (Own->Buildings.ID(building) < 0) Own->Buildings.Add(building);
    Own->BuildingCount = 2;
    EXPECT_EQ(Own->Fire_Sale(), 0);
    EXPECT_TRUE(hut->Mission == MISSION_SELLING || hut->MissionQueue == MISSION_SELLING);
    EXPECT_FALSE(wreck->Mission == MISSION_SELLING || wreck->MissionQueue == MISSION_SELLING)
        << "nothing left to sell";
}

TEST_F(HouseEnd, AllToHuntSendsEveryMoverAndCheeringIsHeardOnce) {
    UnitClass* tank = Vehicle(30, 30, Own);
    UnitClass* foreign = Vehicle(34, 34, Other);
    TeamClass team;
    tank->Team = &team;
    team.Member = tank;
    team.Total = 1;
    EXPECT_EQ(Own->All_To_Hunt(), 0);
    EXPECT_TRUE(Own->IsAllToHunt);
    EXPECT_EQ(tank->MissionQueue, MISSION_HUNT);
    EXPECT_NE(foreign->MissionQueue, MISSION_HUNT);
    EXPECT_EQ(tank->Team, nullptr) << "out of its team";
    EXPECT_TRUE(tank->LeftTeam);
    EXPECT_EQ(team.Member, nullptr);
    EXPECT_EQ(team.Total, 0);

    Own->Cheer();
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 17);
}

#if TV2_EDITION_QM
// ---- The triggers' house operations ----

TEST_F(HouseEnd, RespawningHealsStandingStartingBuildingsAndBuildsOnlyWhereOneCanStand) {
    BuildingClass* hut = Building(35, 35, Own);
    Own->RecordStartingTechnos();
    ASSERT_EQ(Own->StartingTechnos.Count(), 1);
    EXPECT_EQ(Own->StartingTechnos[0]->Cell, Cell(35, 35));
    hut->Strength = 150;
    int const standing = Buildings.Count();
    Own->RespawnStartingBuildings();
    EXPECT_EQ(hut->Strength, 400) << "healed to full";
    EXPECT_EQ(Buildings.Count(), standing) << "nothing new";

    // Now another house's: a new one is made, but only kept where it can stand.
    hut->Captured(Other, false);
    Own->RespawnStartingBuildings();
    Process_Deferred_Deletion();
    int mine = 0;
    for (int i = 0; i < Buildings.Count(); i++)
        if (Buildings[i]->House == Own && !Buildings[i]->IsInLimbo) mine++;
    EXPECT_EQ(mine, 0) << "the cell is taken";
    EXPECT_EQ(hut->House, Other);

    Own->ClearStartingTechnos();
    ASSERT_NE(Own->AddStartingTechno(Hut, Cell(45, 45)), nullptr);
    Own->RespawnStartingBuildings();
    BuildingClass* made = Map[Cell(45, 45)].Cell_Building();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->House, Own);
}

TEST_F(HouseEnd, TwoPoweredCentresSwitchTheVehiclesOnlyAtTheEnds) {
    UnitTypeClass* robot = UnitTypeClass::Find_Or_Make("ENDROBOT");
    robot->Strength = 100;
    UnitClass* first = Vehicle(30, 30, Own, robot);
    UnitClass* second = Vehicle(32, 30, Own, robot);
    GameActive = true;
    Own->IsHuman = true;
    Own->PoweredCenterOnline(robot);
    Own->PoweredCenterOnline(robot);
    Announcer().Clear();
    Own->LostPoweredCenter(robot);
    EXPECT_FALSE(first->Deactivated) << "one centre still runs";
    EXPECT_EQ(Announcer().Count(), 0);
    Own->LostPoweredCenter(robot);
    EXPECT_TRUE(first->Deactivated);
    EXPECT_TRUE(second->Deactivated);
    ASSERT_EQ(Announcer().Count(), 1);
    EXPECT_EQ(Announcer()[0], "EVA_RobotTanksOffline");

    // Back online: the first centre reactivates, one coming back beside it does nothing again.
    Own->PoweredCenterOnline(robot);
    EXPECT_FALSE(first->Deactivated);
    first->Deactivated = true;
    Own->PoweredCenterOnline(robot);
    EXPECT_TRUE(first->Deactivated) << "not reactivated a second time";
}

TEST_F(HouseEnd, TeleportingAnArmyStopsAtTheSpreadTablesEnd) {
    Map.Free_Cells();
    tv2test::Make_Map(120, 120);
    Map.Set_Local_Dimensions(TRect<int>(1, 1, 118, 118));
    Cell const target(85, 85);
    std::vector<Warped*> army;
    for (int i = 0; i < 400; i++) army.push_back(new Warped(Tank, Own));
    Own->TeleportUnitsTo(target);
    // The list is walked from its end: the last made goes first, to the spread's first cell.
    for (int i = 0; i < 400; i++) {
        Warped const* unit = army[399 - i];
        if (i <= 350) {
            Cell const& offset = Unsorted::CellSpreadTable[i];
            Cell const cell(short(target.X + offset.X), short(target.Y + offset.Y));
            EXPECT_EQ(unit->To, Map[cell].Center_Coord()) << "unit " << i;
        } else {
            EXPECT_EQ(unit->Tries, 0) << "unit " << i << " is past the table's reach";
        }
    }
}

TEST_F(HouseEnd, ATeleportSkipsRefusedCellsAndRetriesAfterAFailedWarp) {
    Cell const target(45, 45);
    Cell const& second = Unsorted::CellSpreadTable[1];
    Cell const blocked(short(target.X + second.X), short(target.Y + second.Y));
    Warped* third = new Warped(Tank, Own);
    Warped* failing = new Warped(Tank, Own);
    Warped* first = new Warped(Tank, Own);
    for (Warped* unit : {first, failing, third}) unit->Blocked = blocked;
    failing->Refuse = true;
    Warped* carried = new Warped(Tank, Own);
    carried->Transporter = first;
    new Warped(Tank, Other);
    Own->TeleportUnitsTo(target);
    EXPECT_EQ(carried->Tries, 0) << "a passenger rides along";
    EXPECT_EQ(first->To, Map[target].Center_Coord());
    EXPECT_EQ(failing->Tries, 1);
    Cell const& next = Unsorted::CellSpreadTable[2];
    EXPECT_EQ(third->To, Map[Cell(short(target.X + next.X), short(target.Y + next.Y))].Center_Coord())
        << "the refused cell is skipped, the failed warp's cell tried again";
    carried->Transporter = nullptr;
    Own->TeleportUnitsTo(CELL_NONE);
    EXPECT_EQ(carried->Tries, 0);
}
#endif

} // namespace house_end_test
