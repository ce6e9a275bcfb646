// The player's orders to buildings on the demo map, from the click to the frame that executes
// them: a power plant sold for its refund, a repair, the power switch, the primary war factory and
// its rally point.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "files/gamefiles.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "game/helpers.h"
#include "game/init.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/startup.h"
#include "game/vanquel.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/keyboard.h"
#include "objects/factory.h"
#include "rules/techtype.h"
#include "units/infantry.h"
#include "map/cell.h"
#include "session/queue.h"
#include "combat/weapon.h"
#include "display/revent.h"
#include "tests/engine/display/radar_events_probe.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/engine/game/scenlife_calls.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"

namespace demo_orders {

constexpr bool QM = TV2_EDITION_QM != 0;

// The demo data's game after the whole start-up, with the demo map started in play.
class DemoOrders : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Write_Demo_Tree(tree));
        Init_Keys();
        AudioAllowed = 0;
        GameInFocus = true;
        Life.Reset();
        screen = std::make_unique<DemoScreen>(QM ? 800 : 640, QM ? 600 : 480);
        LastTheater = THEATER_NONE;
        testing::internal::CaptureStderr();
        int const result = Init_Game(0, nullptr);
        FoundationFiles = &GameFiles;
        bool const texts = StringTable::LoadFile(STRING_TABLE_FILE);
        std::string output = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(texts) << output;
        ASSERT_EQ(result, 0) << output;
        GameActive = true;
        testing::internal::CaptureStderr();
        bool const started = Start_Scenario("DEMO20.MAP", true, CAMPAIGN_NONE);
        output = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(started) << output;
        ASSERT_NE(PlayerPtr, nullptr);
        ASSERT_STREQ(PlayerPtr->Class->IDName, "DemoHouse");
        // Frames as fast as they come.
        Options.GameSpeed = 0;
        OutList.Clear();
    }
    void TearDown() override {
        OutList.Clear();
        Life.Reset();
        ScenarioActive = TacticalActive = false;
        screen.reset();
        Prog_End();
        GameActive = false;
        GameInFocus = false;
        AudioAllowed = 1;
    }

    // The player's building of that type.
    static BuildingClass* Own(char const* type) {
        for (int i = 0; i < Buildings.Count(); i++) {
            BuildingClass* building = Buildings[i];
            if (building->House == PlayerPtr && building->Class != nullptr &&
                std::strcmp(building->Class->IDName, type) == 0)
                return building;
        }
        return nullptr;
    }
    static bool Standing(BuildingClass const* building) {
        for (int i = 0; i < Buildings.Count(); i++)
            if (Buildings[i] == building && building->IsAlive && !building->IsInLimbo) return true;
        return false;
    }
    // The click on the building with the action that the pointer's mode gives it.
    static void Click(BuildingClass* building, ActionType action) {
        Map.Mouse_Left_Release(building->Center_Coord(), building->Get_Cell(), building, action, false);
    }
    // Frames of the game until the condition holds; false when it did not within the frames.
    template <class F> bool Play_Until(F done, int frames) {
        testing::internal::CaptureStderr();
        bool held = false;
        for (int i = 0; i < frames && GameActive && !(held = done()); i++) Main_Loop();
        log = testing::internal::GetCapturedStderr();
        return held || done();
    }

    tv2test::FakeClock clock;
    tv2test::GameTree tree{false, true};
    std::unique_ptr<DemoScreen> screen;
    std::string log;
};

// The plant leaves the map through its selling steps, and the house gets the refund they give.
TEST_F(DemoOrders, ASellClickSellsThePowerPlantForItsRefund) {
    BuildingClass* plant = Own("DEMOPOWR");
    ASSERT_NE(plant, nullptr);
    // The demo's plant is free; priced here, the sale refunds the rules' share of the price.
    plant->Class->Cost = 600;
    ASSERT_NE(Rule, nullptr);
    int const refund = int(600 * Rule->RefundPercent);
    ASSERT_GT(refund, 0);
    EXPECT_EQ(plant->Refund_Amount(), refund);
    int const credits = PlayerPtr->Available_Money();
    Click(plant, ACTION_SELL);
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].Type, EVENT_SELL);
    // The next frame's execution starts the sale.
    EXPECT_TRUE(Play_Until([&] { return plant->Get_Mission() == MISSION_SELLING; }, 1)) << log;
    EXPECT_TRUE(Play_Until([&] { return !Standing(plant); }, 600)) << log;
    EXPECT_EQ(Own("DEMOPOWR"), nullptr);
    EXPECT_EQ(PlayerPtr->Available_Money(), credits + refund);
    EXPECT_EQ(log.find("standin: EventClass::Execute"), std::string::npos) << log;
}

TEST_F(DemoOrders, RepairPowerPrimaryAndRallyPointTakeEffectOnTheNextFrame) {
    BuildingClass* weap = Own("DEMOWEAP");
    ASSERT_NE(weap, nullptr);
    weap->Strength = weap->Class->Strength / 2;

    Click(weap, ACTION_EATEN);
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].Type, EVENT_REPAIR);
    EXPECT_TRUE(Play_Until([&] { return weap->IsRepairing; }, 1)) << log;

    // The demo's factory draws no power, and a building that draws none has no switch.
    weap->Class->PowerDrain = 20;
    bool const was_on = weap->IsOn;
    Click(weap, ACTION_TOGGLE_POWER);
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].Type, was_on ? EVENT_POWEROFF : EVENT_POWERON);
    EXPECT_TRUE(Play_Until([&] { return weap->IsOn != was_on; }, 1)) << log;
    Click(weap, ACTION_TOGGLE_POWER);
    EXPECT_TRUE(Play_Until([&] { return weap->IsOn == was_on; }, 1)) << log;

    bool const was_primary = weap->IsPrimaryFactory;
    weap->Active_Click_With(ACTION_SELF, weap, false);
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].Type, EVENT_PRIMARY);
    EXPECT_TRUE(Play_Until([&] { return weap->IsPrimaryFactory != was_primary; }, 1)) << log;

    // A rally point on open ground near the factory.
    Cell const factory = weap->Get_Cell();
    Cell const rally(short(factory.X + 3), short(factory.Y + 3));
    weap->Assign_Rally_Point(rally, true);
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].Type, EVENT_ARCHIVE);
    EXPECT_TRUE(Play_Until([&] { return weap->ArchiveTarget != nullptr; }, 1)) << log;
    ASSERT_NE(weap->ArchiveTarget, nullptr);
    EXPECT_EQ(weap->ArchiveTarget->What_Am_I(), RTTI_CELL);
    EXPECT_EQ(log.find("refused"), std::string::npos) << log;
}

// The first hit on one of the player's buildings points the radar at it; a second hit within
// eight cells while that event lives is folded into it, as is a second hit on the same building.
TEST_F(DemoOrders, TheFirstHitOnThePlayersBaseIsARadarEventAndNearbyHitsAreFoldedIntoIt) {
    BuildingClass* weap = Own("DEMOWEAP");
    BuildingClass* plant = Own("DEMOPOWR");
    ASSERT_NE(weap, nullptr);
    ASSERT_NE(plant, nullptr);
    Cell const first = Cell(short(weap->Center_Coord().X / 256), short(weap->Center_Coord().Y / 256));
    Cell const second = Cell(short(plant->Center_Coord().X / 256), short(plant->Center_Coord().Y / 256));
    ASSERT_LE(std::abs(first.X - second.X), 8);
    ASSERT_LE(std::abs(first.Y - second.Y), 8);
    ASSERT_NE(first, second);
    TechnoClass* shooter = nullptr;
    for (int i = 0; i < Technos.Count() && shooter == nullptr; i++) {
        TechnoClass* techno = Technos[i];
        WeaponDataStruct const* gun = techno->Get_Class_Weapon_Data(0);
        if (techno->House != PlayerPtr && !PlayerPtr->Is_Ally(techno->House) && gun != nullptr &&
            gun->WeaponType != nullptr && gun->WeaponType->Warhead != nullptr)
            shooter = techno;
    }
    ASSERT_NE(shooter, nullptr);
    WarheadTypeClass const* warhead = shooter->Get_Class_Weapon_Data(0)->WeaponType->Warhead;
    tv2test::LiveRadarEvents.Clear();
    auto hit = [&](BuildingClass* building) {
        // Enough to get through the buildings' armour (a quarter of it for the rival's guns).
        int damage = 50;
        EXPECT_EQ(building->Take_Damage(damage, 0, warhead, shooter, false), RESULT_DAMAGED);
    };
    hit(weap);
    ASSERT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    EXPECT_EQ(tv2test::LiveRadarEvents[0], (tv2test::RadarEventAt{RADAREVENT_BASE_UNDER_ATTACK, first}));
    hit(plant);
    hit(weap);
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    EXPECT_TRUE(weap->IsAlive);
    EXPECT_TRUE(plant->IsAlive);
    tv2test::LiveRadarEvents.Clear();
}

} // namespace demo_orders

namespace demo_orders {

// The player's cameos on the demo map, clicked through the keyboard buffer and the gadget list.
class DemoCameos : public DemoOrders {
protected:
    void SetUp() override {
        DemoOrders::SetUp();
        if (Keyboard == nullptr) {
            keyboard = std::make_unique<BKKeyboardClass>();
            Keyboard = keyboard.get();
        }
    }
    void TearDown() override {
        if (keyboard != nullptr) Keyboard = nullptr;
        keyboard.reset();
        DemoOrders::TearDown();
    }
    // The type let in at the house's level for every owner, whatever the demo's data gives it, and
    // the house looks at its buildings again.
    void Offer(RTTIType kind, char const* name) {
        for (int i = 0; i < TechnoTypes.Count(); ++i) {
            if (TechnoTypes[i]->Fetch_RTTI() != kind || std::strcmp(TechnoTypes[i]->IDName, name) != 0)
                continue;
            TechnoTypes[i]->TechLevel = PlayerPtr->Static.TechLevel;
            TechnoTypes[i]->Owner = -1;
            // The demo's tech tree would hold the later types back until their buildings stand.
            TechnoTypes[i]->Prerequisite.Clear();
        }
        PlayerPtr->IsRecalcNeeded = true;
    }
    // The strip and entry of the type of that kind and name, once the strips list it.
    bool Listed(RTTIType kind, char const* name, int& tab, int& at) {
        TechnoTypeClass const* type = nullptr;
        for (int i = 0; i < TechnoTypes.Count() && type == nullptr; ++i)
            if (TechnoTypes[i]->Fetch_RTTI() == kind && std::strcmp(TechnoTypes[i]->IDName, name) == 0)
                type = TechnoTypes[i];
        if (type == nullptr) return false;
        index = type->Fetch_Heap_ID();
        tab = SidebarClass::Which_Tab(kind, index);
        if (tab < 0) return false;
        at = Map.Column[tab].Find(kind, index);
        return at >= 0;
    }
    // A left press on the cameo, as the mouse gives it.
    void Press(int tab, int at) {
        Map.Select_Tab(tab);
        SidebarClass::StripClass& strip = Map.Column[tab];
        // A cameo below the strip's visible rows is brought up first, as the scroll buttons do.
        int const rows = SidebarClass::Get_Doubled_Row_Count() / 2;
        if (at / 2 >= strip.TopRow + rows) strip.TopRow = at / 2 - rows + 1;
        if (at / 2 < strip.TopRow) strip.TopRow = at / 2;
        int const slot = at - 2 * strip.TopRow;
        ASSERT_GE(slot, 0);
        ASSERT_LT(slot, SidebarClass::Get_Doubled_Row_Count());
        GadgetClass const& button = SidebarClass::StripClass::SelectButton[tab * 60 + slot];
        ASSERT_NE(Keyboard, nullptr);
        Keyboard->Put_Mouse_Message(KN_LMOUSE, button.X + 10, button.Y + 10, false);
        ASSERT_NE(Map.Buttons, nullptr);
        Map.Buttons->Input();
    }
    int index = -1;
    std::unique_ptr<BKKeyboardClass> keyboard;
};

TEST_F(DemoCameos, TheRefineryCameoStartsItsProductionShowsItsClockAndEntersPlacement) {
    int tab = -1, at = -1;
    Offer(RTTI_BUILDINGTYPE, "DEMOREFN");
    ASSERT_TRUE(Play_Until([&] { return Listed(RTTI_BUILDINGTYPE, "DEMOREFN", tab, at); }, 30)) << log;
    OutList.Clear();
    Press(tab, at);
    ASSERT_EQ(OutList.Count, 1);
    EventClass const& order = OutList[0];
    EXPECT_EQ(order.Type, EVENT_PRODUCE);
    EXPECT_EQ(order.ID, PlayerPtr->ID);
    SidebarClass::StripEntry& entry = Map.Column[tab].Cameos[at];
    EXPECT_EQ(entry.RequestState, 1);
    // The order runs: the house's factory is tied to the cameo, whose clock follows it.
    ASSERT_TRUE(Play_Until([&] { return entry.Factory != nullptr; }, 60)) << log;
    FactoryClass* const factory = entry.Factory;
    EXPECT_EQ(factory, PlayerPtr->Fetch_Factory(RTTI_BUILDINGTYPE, false, entry.BuildCategory));
    ASSERT_TRUE(Play_Until([&] { return factory->Has_Completed(); }, 4000)) << log;
    EXPECT_EQ(Map.Column[tab].Get_Progress(at), FactoryClass::STEP_COUNT);
    // A finished building waits for the click that picks it up.
    OutList.Clear();
    EXPECT_EQ(Map.PendingObject, nullptr);
    Press(tab, Map.Column[tab].Find(RTTI_BUILDINGTYPE, index));
    EXPECT_EQ(OutList.Count, 0);
    EXPECT_NE(Map.PendingObject, nullptr);
    EXPECT_EQ(Map.PendingObject, factory->Get_Object());
}

TEST_F(DemoCameos, AFinishedSoldierLeavesWithOnePlace) {
    int tab = -1, at = -1;
    Offer(RTTI_INFANTRYTYPE, "DGI");
    ASSERT_TRUE(Play_Until([&] { return Listed(RTTI_INFANTRYTYPE, "DGI", tab, at); }, 30)) << log;
    int soldiers = 0;
    for (int i = 0; i < Infantry.Count(); ++i) soldiers += Infantry[i]->House == PlayerPtr;
    OutList.Clear();
    Press(tab, at);
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].Type, EVENT_PRODUCE);
    SidebarClass::StripEntry& entry = Map.Column[tab].Cameos[at];
    ASSERT_TRUE(Play_Until([&] { return entry.Factory != nullptr; }, 60)) << log;
    // The strips' tick sends the soldier out with a PLACE, which a later frame executes; the cameo
    // is idle again and one soldier more stands on the map.
    auto out = [&] {
        int now = 0;
        for (int i = 0; i < Infantry.Count(); ++i)
            now += Infantry[i]->House == PlayerPtr && !Infantry[i]->IsInLimbo;
        return now;
    };
    EXPECT_TRUE(Play_Until([&] { return out() > soldiers; }, 4000)) << log;
    EXPECT_EQ(entry.RequestState, 0);
    Play_Until([] { return false; }, 30);
    EXPECT_EQ(out(), soldiers + 1) << "one soldier for one order";
}

// The player's strips list the demo's buildings and units with the cameos the demo data name for
// them: each its own 60 x 48 picture from the cameo archive, none the missing default.
TEST_F(DemoCameos, TheStripsShowTheDemoTypesOwnCameos) {
    struct Row {
        RTTIType kind;
        char const* type;
        char const* cameo;
    };
    Row const rows[] = {
        {RTTI_BUILDINGTYPE, "DEMOPOWR", "POWRICON"}, {RTTI_BUILDINGTYPE, "DEMOBARR", "BARRICON"},
        {RTTI_BUILDINGTYPE, "DEMOWEAP", "WEAPICON"}, {RTTI_BUILDINGTYPE, "DEMOREFN", "REFNICON"},
        {RTTI_BUILDINGTYPE, "DEMOYARD", "YARDICON"}, {RTTI_INFANTRYTYPE, "DGI", "DGIICON"},
        {RTTI_UNITTYPE, "DTANK", "DTANKICON"},       {RTTI_UNITTYPE, "DHARV", "DHARVICON"}};
    for (Row const& row : rows) Offer(row.kind, row.type);
    for (Row const& row : rows) {
        SCOPED_TRACE(row.type);
        int tab = -1, at = -1;
        ASSERT_TRUE(Play_Until([&] { return Listed(row.kind, row.type, tab, at); }, 30)) << log;
        TechnoTypeClass const* const type = Fetch_Techno_Type(row.kind, index);
        ASSERT_NE(type, nullptr);
        EXPECT_STREQ(type->CameoName, row.cameo);
        ShapeSet const* const cameo = type->Get_Cameo_Data();
        ASSERT_NE(cameo, nullptr);
        EXPECT_EQ(cameo, ObjectTypeClass::Load_Cached_Shape((std::string(row.cameo) + ".SHP").c_str()));
        int frames = 0;
        ASSERT_TRUE(cameo->Count_Frames(frames));
        EXPECT_EQ(frames, 1);
        EXPECT_EQ(cameo->Width, 60);
        EXPECT_EQ(cameo->Height, 48);
    }
}

} // namespace demo_orders
