// The build sidebar's strips: tabs and adding, the game's order, rechecks that keep the view,
// factory links, the production clicks as events on the outgoing list, the local estimate, the
// strips' tick, the five-item queue, tooltips and the drawing of cameos into a memory surface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "display/mouse.h"
#include "enhancements/enhance.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "frontend/sidebar_art.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "graphics/convert.h"
#include "graphics/d3d.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/keyboard.h"
#include "input/uicmnds.h"
#include "objects/factory.h"
#include "rules/rules.h"
#include "session/queue.h"
#include "session/session.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "save/swizzle.h"
#include "files/ramfile.h"
#include "gadgets/tooltip.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "tests/engine/graphics/one_font.h"
#include "tests/fixtures/font_files.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/shape_files.h"
#include "winport/user32/input.h"

namespace display_strip_test {

// Gates the recording in the wrapped speech function below: while it is false, calls go on to the
// real one. SetUp turns it on near its end and TearDown turns it off first, so speech caused by
// building or tearing down the world does not reach the recorded list.
bool Watching = false;
// The names stand in the order they were spoken. The tests compare the whole list, so a line
// spoken twice or an extra line fails as surely as a missing one; a test that has several steps
// clears the list between them.
std::vector<std::string>& Said() {
    static std::vector<std::string> said;
    return said;
}

} // namespace display_strip_test

// The strips speak through each edition's own call; the suite hears the names.
#if TV2_EDITION_QM
extern "C" int __real__ZN8VoxClass4PlayEPKcii(char const*, int, int);
// The name follows the GNU linker's wrap option: calls to the mangled symbol arrive here, and the
// __real_ name reaches the function itself. The mangled part spells the signature, so a changed
// parameter list needs both names changed. A null name is recorded as an empty string, because a
// std::string cannot be built from null.
extern "C" int __wrap__ZN8VoxClass4PlayEPKcii(char const* name, int type, int priority) {
    if (!display_strip_test::Watching) return __real__ZN8VoxClass4PlayEPKcii(name, type, priority);
    display_strip_test::Said().push_back(name != nullptr ? name : "");
    return 1;
}
#else
extern "C" int __real__Z12Queue_SpeechPKcii(char const*, int, int);
// The same hook for the edition that speaks through a free function instead of a class member.
// Both record into the same list, so the tests compare spoken names without asking which edition
// they run in.
extern "C" int __wrap__Z12Queue_SpeechPKcii(char const* name, int type, int priority) {
    if (!display_strip_test::Watching) return __real__Z12Queue_SpeechPKcii(name, type, priority);
    display_strip_test::Said().push_back(name != nullptr ? name : "");
    return 1;
}
#endif

namespace display_strip_test {

using Strip = SidebarClass::StripClass;

struct Strips : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        // The rectangles, the option and the lead are globals that outlive the test, so their old
        // values are kept here and put back in TearDown.
        saved_tactical = TacticalRect;
        saved_sidebar = SidebarRect;
        saved_right = Options.SidebarOnRight;
        Options.SidebarOnRight = true;
        Session.Type = GAME_NORMAL;
        saved_ahead = Session.MaxAhead;
        // The estimate is worked out from this lead. With 16 the numbers in the estimate tests
        // hold, such as (16 + 15) / 54 and the limit of 160 credits; another value would shift
        // them.
        Session.MaxAhead = 16;
        Game::RecordingFlag = 0;
        VideoModeWidth = 800;
        VideoModeHeight = 600;
        // The playfield is 632 wide on an 800 screen, which leaves 168 for the sidebar, the width
        // of the surface the drawing tests use. The tab bar takes the remaining 32 lines, 568 + 32
        // being 600.
        TacticalRect = TRect<int>(0, 0, 632, 568);
        TabBarRect = TRect<int>(0, 568, 632, 32);
        house_type = new HouseTypeClass("StripOwn");
        PlayerPtr = new HouseClass(house_type);
        // Types made by the tests have tech level 1 unless told otherwise, so this house may build
        // them. The recheck test takes a type away by raising its level to 99, above this 10.
        PlayerPtr->Static.TechLevel = 10;
        PlayerPtr->Balance = 100000;
        // Map is a global that keeps its strips from one test to the next, so each strip is
        // emptied before anything is added.
        for (Strip& strip : Map.Column) strip.Init_Clear();
        Map.ActiveColumn = 0;
        Map.Init_IO();
        OutList.Clear();
        Rule->GUIBuildSound = -1;
        keyboard = new BKKeyboardClass;
        Keyboard = keyboard;
        // Key 16 is Shift in the Windows virtual key codes. It is released here and again in
        // TearDown, since a Shift left down would turn a later test's single click into five when
        // the queue is on.
        tv2port::set_key_state(16, false);
        Said().clear();
        Watching = true;
        // Flash ends, estimate stages and the tab flash are all timed against Frame, so a test
        // begins from a known number and moves it on by hand.
        Frame = 1000;
    }
    void TearDown() override {
        Watching = false;
        tv2port::set_key_state(16, false);
        tv2_enh_set_queue_five(false);
        Keyboard = nullptr;
        delete keyboard;
        Map.Activate(0);
        // The entries hold plain pointers to factories, so the strips are emptied before the
        // factories are deleted further down.
        for (Strip& strip : Map.Column) strip.Init_Clear();
        Map.PendingObject = nullptr;
        Map.PendingObjectType = nullptr;
        for (TechnoClass* object : objects) {
            object->IsInLimbo = true;
            delete object;
        }
        objects.clear();
        // This list must name buildings that still exist. A test in which the game itself frees a
        // building has to take it off the list first, or it would be deleted twice here.
        for (BuildingClass* building : made) {
            building->IsOnMap = false;
            building->IsInLimbo = true;
            delete building;
        }
        made.clear();
        // The slots of each house are cleared before the factories go, so that no house still
        // points at a deleted factory when the houses themselves are destroyed below.
        for (int i = 0; i < Houses.Count(); ++i)
            for (FactoryClass*& slot : Houses[i]->Factories) slot = nullptr;
        // The loop ends because deleting a factory takes it off the global list, and it works from
        // the end for that reason. Object is cleared first: the units and buildings made by the
        // tests are already deleted, and the factory must not touch them from its destructor.
        while (::Factories.Count() > 0) {
            ::Factories[::Factories.Count() - 1]->Object = nullptr;
            delete ::Factories[::Factories.Count() - 1];
        }
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        PlayerPtr = nullptr;
        Map.IsOpen = false;
        Map.Buttons = nullptr;
        OutList.Clear();
        TacticalRect = saved_tactical;
        SidebarRect = saved_sidebar;
        TabBarRect = TRect<int>(0, 0, 0, 0);
        Options.SidebarOnRight = saved_right;
        Session.MaxAhead = saved_ahead;
        delete Scen;
        Scen = nullptr;
        RulesWorld::TearDown();
    }

    // A type's index in its list follows the order of creation, so tests name the first unit or
    // infantry type as 0 and the second as 1. Building types are looked up with Fetch_Heap_ID
    // instead, because Builder adds building types of its own.
    template <class T> T* Type(char const* id, char16_t const* name, int cost, int tech = 1) {
        T* type = new T(id);
        type->Cost = cost;
        type->TechLevel = tech;
        type->Owner = -1;
        type->UINameText = reinterpret_cast<WCHAR const*>(name);
        return type;
    }
    // A building of the player's that builds the kind.
    BuildingClass* Builder(RTTIType kind, bool naval = false) {
        // The counter is static and runs on through the whole suite, giving STRIPFAC0, STRIPFAC1
        // and so on. Find_Or_Make therefore meets a new name at each call and two builders never
        // share a type whose Factory or Naval would be overwritten.
        static int n = 0;
        std::string const id = "STRIPFAC" + std::to_string(n++);
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id.c_str());
        type->Strength = 100;
        type->Factory = kind;
        type->Owner = -1;
        type->Naval = naval;
        BuildingClass* building = new BuildingClass(type, PlayerPtr);
        // The building is never placed on the map. Taking it out of limbo and adding it to the
        // house's list by hand is enough for the strips to find a builder, as the recheck and
        // placing tests show.
        building->IsInLimbo = false;
        PlayerPtr->Buildings.Add(building);
        made.push_back(building);
        return building;
    }
    // A factory of the player's for the kind, running or not, with copies of the type queued.
    FactoryClass* Line(RTTIType kind, int category, bool running, TechnoTypeClass const* queued = nullptr,
                       int copies = 0) {
        FactoryClass* factory = new FactoryClass;
        factory->House = PlayerPtr;
        // A line that is not running keeps the rate it was built with and counts as suspended. In
        // neither case is there an Object: a test that needs an item in production or finished
        // sets one itself.
        if (running) factory->Production.Set_Rate(3);
        factory->IsSuspended = !running;
        for (int i = 0; i < copies; ++i) factory->QueuedObjects.Add(queued);
        // This gives the line to the house, not to a cameo. Some tests rely on that and let the
        // strip find the queue through the house; the others call Factory_Link afterwards to tie
        // an entry to the line. For buildings the category picks the line, so it must match the
        // type's BuildCat.
        PlayerPtr->Set_Factory(factory, kind, false, category);
        return factory;
    }
    // The cameo in slot `slot` of the shown strip clicked with the gadget's flags.
    void Click(int column, int slot, unsigned flags, int modifiers = 0) {
        // The buttons of all strips lie in one flat array, so the column is multiplied by the
        // buttons per column before the slot is added. Set_Owner ties the button to its strip and
        // slot, after which Action can be called directly, without a mouse or a gadget list.
        Strip::SelectClass& button = Strip::SelectButton[column * SidebarClass::BUTTONS_PER_COLUMN + slot];
        button.Set_Owner(Map.Column[column], slot);
        KeyNumType key = KN_NONE;
        EXPECT_TRUE(button.Action(flags, key, modifiers));
    }
    // The outgoing events as "TYPE kind index flag" with the house checked.
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (int i = 0; i < OutList.Count; ++i) {
            EventClass const& event = OutList[i];
            // The house is checked here for each event, so the strings compared by the tests need
            // not carry it.
            EXPECT_EQ(event.ID, PlayerPtr->ID);
            // A type with no name here shows as its number, so an unexpected event still appears
            // in the failure message instead of being dropped.
            std::string name = event.Type == EVENT_PRODUCE   ? "PRODUCE"
                               : event.Type == EVENT_SUSPEND ? "SUSPEND"
                               : event.Type == EVENT_ABANDON ? "ABANDON"
                               : event.Type == EVENT_PLACE   ? "PLACE"
#if TV2_EDITION_QM
                               : event.Type == EVENT_ABANDON_ALL ? "ABANDON_ALL"
#endif
                                                                 : std::to_string(int(event.Type));
            // The payload is copied out byte by byte, which works however the data is aligned
            // inside the event. This reading suits the events that carry a kind and an index; the
            // test of a placed unit reads its event as PlaceData instead.
            EventClass::SpecificData data;
            std::memcpy(&data, &event.EventData.Specific, sizeof data);
            out.push_back(name + " " + std::to_string(data.RTTI) + " " + std::to_string(data.ID));
        }
        return out;
    }
    // Builds the text exactly as Events does, name, kind number and index parted by blanks; a
    // change of the format there has to be made here as well.
    static std::string E(char const* type, RTTIType kind, int index) {
        return std::string(type) + " " + std::to_string(int(kind)) + " " + std::to_string(index);
    }

    HouseTypeClass* house_type = nullptr;
    BKKeyboardClass* keyboard = nullptr;
    // Both lists hold what the tests created and TearDown deletes: buildings here, units and
    // infantry in the next.
    std::vector<BuildingClass*> made;
    std::vector<TechnoClass*> objects;
    TRect<int> saved_tactical, saved_sidebar;
    bool saved_right = true;
    int saved_ahead = 15;
};

// ---- tabs and adding ----

TEST_F(Strips, EachKindHasItsTab) {
    BuildingTypeClass* plain = Type<BuildingTypeClass>("STPLAIN", u"Plain", 100);
    // Both types are buildings, so the category alone decides between the tabs: 4 goes to tab 0
    // and 5 to tab 1. This is why Which_Tab needs an index as well as a kind.
    plain->BuildCat = BuildCat(4);
    BuildingTypeClass* combat = Type<BuildingTypeClass>("STCOMBAT", u"Combat", 100);
    combat->BuildCat = BuildCat(5);
    struct Case {
        RTTIType kind;
        int index;
        int tab;
    } const cases[] = {
        {RTTI_INFANTRYTYPE, 0, 2},
        {RTTI_INFANTRY, 0, 2},
        {RTTI_UNITTYPE, 0, 3},
        {RTTI_UNIT, 0, 3},
        {RTTI_AIRCRAFTTYPE, 0, 3},
        {RTTI_AIRCRAFT, 0, 3},
        {RTTI_BUILDINGTYPE, plain->Fetch_Heap_ID(), 0},
        {RTTI_BUILDING, plain->Fetch_Heap_ID(), 0},
        {RTTI_BUILDINGTYPE, combat->Fetch_Heap_ID(), 1},
        {RTTI_SPECIAL, 0, 1},
        {RTTI_SUPERWEAPONTYPE, 0, 1},
        {RTTI_SUPERWEAPON, 0, 1},
        {RTTI_ANIM, 0, -1},
        {RTTI_NONE, 0, -1},
    };
    // Pins the two enumerators as numbers, so a value inserted before them in the enumeration
    // fails here.
    EXPECT_EQ(int(RTTI_SPECIAL), 31);
    EXPECT_EQ(int(RTTI_SUPERWEAPON), 57);
    // A type's kind and its object's kind give the same tab, for instance 2 for both infantry
    // kinds. A kind that no strip lists gives -1, and Add refuses it.
    for (Case const& c : cases) EXPECT_EQ(SidebarClass::Which_Tab(c.kind, c.index), c.tab) << int(c.kind);
    EXPECT_FALSE(Map.Add(RTTI_ANIM, 0));
}

TEST_F(Strips, TheFirstAddSelectsItsTabAndShowsTheSidebarAndALaterOneLeavesIt) {
    Type<InfantryTypeClass>("STGI", u"Soldier", 100);
    BuildingTypeClass* power = Type<BuildingTypeClass>("STPOWR", u"Power", 300);
    // Map may still be open from an earlier test, and the test is about the change from closed to
    // open, so it closes the sidebar and makes sure of it.
    Map.Activate(0);
    ASSERT_FALSE(Map.IsOpen);
    EXPECT_TRUE(Map.Add(RTTI_INFANTRYTYPE, 0));
    EXPECT_TRUE(Map.IsOpen);
    EXPECT_EQ(Map.ActiveColumn, 2);
    // One add, one announcement. The comparison with a list of one also shows that selecting the
    // tab and opening the sidebar speak nothing.
    EXPECT_EQ(Said(), std::vector<std::string>{"EVA_NewConstructionOptions"});
    EXPECT_TRUE(Map.Add(RTTI_BUILDINGTYPE, power->Fetch_Heap_ID()));
    EXPECT_EQ(Map.ActiveColumn, 2);
    EXPECT_EQ(Map.Column[0].CameoCount, 1);
    // The structure tab is not the one shown, yet its button is enabled as soon as its strip has
    // an entry, so the player can go to it.
    EXPECT_FALSE(SidebarClass::TabButtons[0].IsDisabled);
    // The same item twice keeps one entry.
    EXPECT_FALSE(Map.Add(RTTI_INFANTRYTYPE, 0));
    EXPECT_EQ(Map.Column[2].CameoCount, 1);
}

TEST_F(Strips, AStripHoldsSeventyFiveAndASpecialSpeaksNothing) {
    // There are 76 types, one more than a strip holds, so index 75 is a real type and its refusal
    // can come from the full strip and not from a missing type.
    for (int i = 0; i < 76; ++i)
        Type<InfantryTypeClass>(("STI" + std::to_string(i)).c_str(), u"Soldier", 100 + i);
    for (int i = 0; i < 75; ++i) ASSERT_TRUE(Map.Add(RTTI_INFANTRYTYPE, i)) << i;
    EXPECT_FALSE(Map.Add(RTTI_INFANTRYTYPE, 75));
    EXPECT_EQ(Map.Column[2].CameoCount, 75);
    // The adds above have spoken, so the list is emptied before the silent ones are tried.
    Said().clear();
    EXPECT_TRUE(Map.Add(RTTI_SPECIAL, 0));
    EXPECT_TRUE(Said().empty());
    // Scenario set-up speaks nothing either.
    Type<UnitTypeClass>("STTANK", u"Tank", 700);
    // ScenarioInit is a counter, not a flag, so the raise needs its matching lowering or later
    // tests would run as if a scenario were still being set up.
    ++ScenarioInit;
    EXPECT_TRUE(Map.Add(RTTI_UNITTYPE, 0));
    --ScenarioInit;
    EXPECT_TRUE(Said().empty());
}

// ---- the order ----

TEST_F(Strips, SpecialsComeFirstByRechargeTimeThenName) {
    SuperWeaponTypeClass* slow = new SuperWeaponTypeClass("STSLOW");
    SuperWeaponTypeClass* fast = new SuperWeaponTypeClass("STFAST");
    SuperWeaponTypeClass* same_b = new SuperWeaponTypeClass("STSAMEB");
    SuperWeaponTypeClass* same_a = new SuperWeaponTypeClass("STSAMEA");
    // The expected order follows from these numbers: 100, then the two at 500 parted by name,
    // Alpha before Beta, then 900. The slowest and the fastest share the name Alpha, so a name
    // cannot explain their order.
    slow->RechargeTime = 900;
    fast->RechargeTime = 100;
    same_a->RechargeTime = same_b->RechargeTime = 500;
    same_a->UINameText = reinterpret_cast<WCHAR const*>(u"Alpha");
    same_b->UINameText = reinterpret_cast<WCHAR const*>(u"Beta");
    slow->UINameText = fast->UINameText = reinterpret_cast<WCHAR const*>(u"Alpha");
    // This building is cheap, has tech level 0 and a name that sorts before the others, and it is
    // inserted first. It still ends last, which shows that being a special outranks the rest.
    BuildingTypeClass* defence = Type<BuildingTypeClass>("STGUN", u"Aaa", 10, 0);
    defence->BuildCat = BuildCat(5);
    Strip& strip = Map.Column[1];
    strip.Insert_Buildable(RTTI_BUILDINGTYPE, defence->Fetch_Heap_ID());
    for (SuperWeaponTypeClass* type : {slow, same_b, fast, same_a})
        strip.Insert_Buildable(RTTI_SPECIAL, type->HeapIndex);
    std::vector<int> order;
    for (int i = 0; i < strip.CameoCount; ++i) order.push_back(strip.Cameos[i].TypeIndex);
    EXPECT_EQ(order, (std::vector<int>{fast->HeapIndex, same_a->HeapIndex, same_b->HeapIndex, slow->HeapIndex,
                                       defence->Fetch_Heap_ID()}));
    // Equal time and name: the candidate goes first.
    SuperWeaponTypeClass* twin = new SuperWeaponTypeClass("STTWIN");
    twin->RechargeTime = 100;
    twin->UINameText = fast->UINameText;
    // On a full tie the answer is true both ways round. That suits finding the place of one new
    // entry, which then goes in front of its equal, but it is not the strict ordering std::sort
    // requires.
    EXPECT_TRUE(Strip::SortsBefore(RTTI_SPECIAL, twin->HeapIndex, RTTI_SPECIAL, fast->HeapIndex));
    EXPECT_TRUE(Strip::SortsBefore(RTTI_SPECIAL, fast->HeapIndex, RTTI_SPECIAL, twin->HeapIndex));
    EXPECT_FALSE(
        Strip::SortsBefore(RTTI_BUILDINGTYPE, defence->Fetch_Heap_ID(), RTTI_SPECIAL, fast->HeapIndex));
}

TEST_F(Strips, TheSideThenPlainAircraftAndNavalThenTechCostAndName) {
    house_type->Side = 1;
    // The type of the player's own side is the dearest, has the highest tech level and the last
    // name, and is naval as well. It would come last by the later rules, so its first place can be
    // due to the side alone.
    UnitTypeClass* own = Type<UnitTypeClass>("STOWN", u"Zed", 5000, 9);
    own->AIBasePlanningSide = 1;
    own->Naval = true;
    UnitTypeClass* ship = Type<UnitTypeClass>("STSHIP", u"Ship", 100);
    ship->Naval = true;
    UnitTypeClass* jet = Type<UnitTypeClass>("STJET", u"Jet", 100);
    // Jet and ship cost 100 at tech level 1, less than any plain unit at that level, and still
    // sort behind them, even behind the one of level 5. The group is therefore compared before
    // tech level and cost.
    jet->ConsideredAircraft = true;
    jet->Naval = true;
    UnitTypeClass* dear = Type<UnitTypeClass>("STDEAR", u"Dear", 900);
    UnitTypeClass* cheap_b = Type<UnitTypeClass>("STCHEAPB", u"Bee", 300);
    UnitTypeClass* cheap_a = Type<UnitTypeClass>("STCHEAPA", u"Ant", 300);
    // It costs 10, the least of all, but stands behind the unit of 900 because its tech level is 5
    // against 1. Tech level is compared before cost, and name settles equal costs, Ant before Bee.
    UnitTypeClass* high = Type<UnitTypeClass>("STHIGH", u"High", 10, 5);
    for (UnitTypeClass* type : {ship, jet, dear, cheap_b, cheap_a, high, own})
        type->AIBasePlanningSide = type == own ? 1 : 0;
    Strip& strip = Map.Column[3];
    // The order of insertion is deliberately unlike the expected one, so each type has to be moved
    // to its place.
    for (UnitTypeClass* type : {ship, high, jet, dear, own, cheap_b, cheap_a})
        strip.Insert_Buildable(RTTI_UNITTYPE, type->Fetch_Heap_ID());
    std::vector<int> order;
    for (int i = 0; i < strip.CameoCount; ++i) order.push_back(strip.Cameos[i].TypeIndex);
    std::vector<int> expected;
    for (UnitTypeClass* type : {own, cheap_a, cheap_b, dear, high, jet, ship})
        expected.push_back(type->Fetch_Heap_ID());
    EXPECT_EQ(order, expected);
    // Only buildings keep a category.
    for (int i = 0; i < strip.CameoCount; ++i) EXPECT_EQ(strip.Cameos[i].BuildCategory, 0);
}

// ---- rechecks ----

TEST_F(Strips, ARecheckWhileScrolledKeepsTheFirstSurvivingCameoInView) {
    int const rows = SidebarClass::Max_Visible();
    ASSERT_EQ(rows, 6);
    // Recalc drops whatever the house cannot build, so without this builder all thirty entries
    // would go, not just the chosen three.
    Builder(RTTI_INFANTRYTYPE);
    std::vector<InfantryTypeClass*> types;
    for (int i = 0; i < 30; ++i)
        types.push_back(Type<InfantryTypeClass>(("STR" + std::to_string(i)).c_str(), u"Soldier", 100 + i));
    Strip& strip = Map.Column[2];
    // Costs rise from 100 with the index, so at the start an entry's position equals its type
    // index and the arithmetic below can use either.
    for (int i = 0; i < 30; ++i) strip.Insert_Buildable(RTTI_INFANTRYTYPE, i);
    // Entries 0, 1 and the cameo of old slot 0 (position 6) go: old slot 1, position 7, moves to 4
    // and stays in the top row.
    strip.TopRow = 3;
    // Level 99 is above the house's 10, which makes these types unbuildable while the builder
    // stays.
    for (int gone : {0, 1, 6}) types[size_t(gone)]->TechLevel = 99;
    ASSERT_TRUE(strip.Recalc());
    EXPECT_EQ(strip.CameoCount, 27);
    // Type 7 had three dropped entries in front of it, so it moves from 7 to 4. With two cameos to
    // a row that is row 2, the expected TopRow.
    EXPECT_EQ(strip.Cameos[4].TypeIndex, 7);
    EXPECT_EQ(strip.TopRow, 2);
    // Nothing of the shown cameos survives: back to the top.
    strip.TopRow = 2;
    // From row 2, six rows of two show positions 4 to 15. Those hold types 7 to 18, since three
    // earlier types are gone, and exactly these twelve are taken away here.
    for (int i = 3; i < 30; ++i)
        if (i >= 7 && i < 19) types[size_t(i)]->TechLevel = 99;
    ASSERT_TRUE(strip.Recalc());
    EXPECT_EQ(strip.TopRow, 0);
    // With nothing more to drop, a second recheck reports no change. The return value tells
    // whether the strip was altered, not whether it is valid.
    EXPECT_FALSE(strip.Recalc());
}

TEST_F(Strips, ADroppedLinkedCameoCancelsItsProductionAndEveryQueuedCopy) {
    UnitTypeClass* tank = Type<UnitTypeClass>("STTANK", u"Tank", 700);
    Strip& strip = Map.Column[3];
    strip.Insert_Buildable(RTTI_UNITTYPE, 0);
    // One tank is being built and two more wait, so three items have to be cancelled when the
    // cameo goes.
    FactoryClass* line = Line(RTTI_UNITTYPE, 0, true, tank, 2);
    ASSERT_TRUE(strip.Factory_Link(line, RTTI_UNITTYPE, 0));
    EXPECT_TRUE(strip.IsBuilding);
    ASSERT_TRUE(strip.Recalc()) << "no building builds the tank";
#if TV2_EDITION_QM
    // Here one event ends the item in production and a single second one takes all the waiting
    // copies, however many there are.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{E("ABANDON", RTTI_UNITTYPE, 0), E("ABANDON_ALL", RTTI_UNITTYPE, 0)}));
#else
    // Without an event for the whole queue, each copy needs its own: one for production and two
    // for the queue make three.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{E("ABANDON", RTTI_UNITTYPE, 0), E("ABANDON", RTTI_UNITTYPE, 0),
                                        E("ABANDON", RTTI_UNITTYPE, 0)}));
#endif
    EXPECT_EQ(strip.CameoCount, 0);
    // The strip is empty after the drop, so its tab can no longer be chosen.
    EXPECT_TRUE(SidebarClass::TabButtons[3].IsDisabled);
}

TEST_F(Strips, AbandoningUnlinksEveryEntryOfTheFactory) {
    Type<UnitTypeClass>("STTANK", u"Tank", 700);
    Type<UnitTypeClass>("STJEEP", u"Jeep", 300);
    Strip& strip = Map.Column[3];
    strip.Insert_Buildable(RTTI_UNITTYPE, 0);
    strip.Insert_Buildable(RTTI_UNITTYPE, 1);
    FactoryClass* line = Line(RTTI_UNITTYPE, 0, true);
    // The line itself is fine, but no strip lists that infantry type, so there is no entry to link
    // and the call reports failure.
    EXPECT_FALSE(Map.Factory_Link(line, RTTI_INFANTRYTYPE, 0)) << "not listed";
    ASSERT_TRUE(Map.Factory_Link(line, RTTI_UNITTYPE, 0));
    strip.Cameos[strip.Find(RTTI_UNITTYPE, 0)].RequestState = 1;
    // The link is looked up by the factory, not just by kind and index: a null factory matches
    // nothing and leaves the entry linked for the next call.
    EXPECT_FALSE(Map.Abandon_Production(RTTI_UNITTYPE, 0, nullptr));
    EXPECT_TRUE(Map.Abandon_Production(RTTI_UNITTYPE, 0, line));
    SidebarClass::StripEntry const& entry = strip.Cameos[strip.Find(RTTI_UNITTYPE, 0)];
    EXPECT_EQ(entry.Factory, nullptr);
    EXPECT_EQ(entry.RequestState, 0);
    EXPECT_FALSE(strip.IsBuilding);
    // The first call has already cut the link, so repeating it finds nothing. A caller may abandon
    // twice without harm and can tell from the result.
    EXPECT_FALSE(Map.Abandon_Production(RTTI_UNITTYPE, 0, line));
}

// ---- clicks ----

struct Clicks : Strips {
    void SetUp() override {
        Strips::SetUp();
        tank = Type<UnitTypeClass>("STTANK", u"Tank", 700);
        soldier = Type<InfantryTypeClass>("STGI", u"Soldier", 100);
        yard_type = Type<BuildingTypeClass>("STPOWR", u"Power", 300);
        // Inserting straight into the strips speaks nothing and selects no tab, unlike Map.Add, so
        // a test sees just what its own clicks cause. Tank and soldier are the first types of
        // their lists, hence index 0.
        Map.Column[3].Insert_Buildable(RTTI_UNITTYPE, 0);
        Map.Column[2].Insert_Buildable(RTTI_INFANTRYTYPE, 0);
        Map.Column[0].Insert_Buildable(RTTI_BUILDINGTYPE, yard_type->Fetch_Heap_ID());
    }
    // The tank is the unit strip's one entry in these tests, so it stays at position 0. The
    // reference names a position, not a type, and would mean another cameo if a type sorting
    // earlier were inserted.
    SidebarClass::StripEntry& Tank_Cameo() { return Map.Column[3].Cameos[0]; }
    UnitTypeClass* tank = nullptr;
    InfantryTypeClass* soldier = nullptr;
    BuildingTypeClass* yard_type = nullptr;
};

TEST_F(Clicks, ALeftPressOnAnIdleCameoStartsProduction) {
    Builder(RTTI_UNITTYPE);
    Click(3, 0, INPUT_LEFT_PRESS);
    EXPECT_EQ(Events(), std::vector<std::string>{E("PRODUCE", RTTI_UNITTYPE, 0)});
    EXPECT_EQ(Said(), std::vector<std::string>{"EVA_Building"});
    // The cameo's state and the house's pending mark change with the click itself, while the event
    // is still waiting on the outgoing list. This is what lets the sidebar answer at once.
    EXPECT_EQ(Tank_Cameo().RequestState, 1);
    EXPECT_TRUE(PlayerPtr->Is_Production_Pending(RTTI_UNITTYPE, false, 0));
    EXPECT_EQ(Tank_Cameo().EstimateStage.Rate, Strip::Estimate_Delay(tank->Time_To_Build()));
    OutList.Clear();
    Said().clear();
    // There is no builder of infantry here, yet the request goes out. The click on an idle cameo
    // does not depend on one, while placing a finished unit does, as a later test shows.
    Click(2, 0, INPUT_LEFT_PRESS);
    EXPECT_EQ(Events(), std::vector<std::string>{E("PRODUCE", RTTI_INFANTRYTYPE, 0)});
    EXPECT_EQ(Said(), std::vector<std::string>{"EVA_Training"});
    // A slot past the last cameo does nothing.
    OutList.Clear();
    Click(2, 1, INPUT_LEFT_PRESS);
    EXPECT_TRUE(Events().empty());
}

TEST_F(Clicks, ABuildingCameoIsRefusedWhileTheBuildingFactoryWorks) {
    // The line is not linked to the cameo. The refusal comes from the house's factory for this
    // building category, and state 0 afterwards shows that the cameo was not marked as requested.
    Line(RTTI_BUILDINGTYPE, int(yard_type->BuildCat), true);
    Click(0, 0, INPUT_LEFT_PRESS);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(Said(), std::vector<std::string>{"EVA_UnableToComply"});
    EXPECT_EQ(Map.Column[0].Cameos[0].RequestState, 0);
}

TEST_F(Clicks, RightPressesHoldThenCancel) {
    FactoryClass* line = Line(RTTI_UNITTYPE, 0, true);
    ASSERT_TRUE(Map.Factory_Link(line, RTTI_UNITTYPE, 0));
    Click(3, 0, INPUT_RIGHT_PRESS);
    EXPECT_EQ(Events(), std::vector<std::string>{E("SUSPEND", RTTI_UNITTYPE, 0)});
    EXPECT_EQ(Said(), std::vector<std::string>{"EVA_OnHold"});
    // The house holds the line; the next right press cancels.
    line->IsSuspended = true;
    OutList.Clear();
    Said().clear();
    Click(3, 0, INPUT_RIGHT_PRESS);
    EXPECT_EQ(Events(), std::vector<std::string>{E("ABANDON", RTTI_UNITTYPE, 0)});
    EXPECT_EQ(Said(), std::vector<std::string>{"EVA_Canceled"});
    OutList.Clear();
    // The line is still linked and suspended, because the cancel was not carried out either. The
    // same press with modifier 1 therefore starts from the same state, and a difference can only
    // come from the modifier.
    Click(3, 0, INPUT_RIGHT_PRESS, 1);
#if TV2_EDITION_QM
    EXPECT_EQ(Events(), std::vector<std::string>{E("ABANDON_ALL", RTTI_UNITTYPE, 0)});
#else
    EXPECT_EQ(Events(), std::vector<std::string>{E("ABANDON", RTTI_UNITTYPE, 0)});
#endif
}

TEST_F(Clicks, ARightPressOnAnIdleCameoCancelsOneQueuedCopyAtATime) {
    Click(3, 0, INPUT_RIGHT_PRESS);
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(Said().empty());
    // This line is not linked to the cameo, so the queued copies are found through the house. As
    // the events are not carried out, both copies stay queued and a second press simply sends a
    // second event.
    Line(RTTI_UNITTYPE, 0, false, tank, 2);
    Click(3, 0, INPUT_RIGHT_PRESS);
    EXPECT_EQ(Events(), std::vector<std::string>{E("ABANDON", RTTI_UNITTYPE, 0)});
    Click(3, 0, INPUT_RIGHT_PRESS);
    EXPECT_EQ(Events().size(), 2u);
    // A request not yet met is held instead.
    OutList.Clear();
    // Queued copies are cancelled before a request is looked at, so the queue has to be empty for
    // the press to reach the pending request.
    PlayerPtr->Fetch_Factory(RTTI_UNITTYPE, false, 0)->QueuedObjects.Clear();
    Tank_Cameo().RequestState = 1;
    Click(3, 0, INPUT_RIGHT_PRESS);
    EXPECT_EQ(Events(), std::vector<std::string>{E("SUSPEND", RTTI_UNITTYPE, 0)});
    // The states run from 0 for idle over 1 for requested to 2 for held. The picture tests draw
    // state 2 darkened and with its hold text.
    EXPECT_EQ(Tank_Cameo().RequestState, 2);
}

TEST_F(Clicks, AFinishedUnitLeavesAndAFinishedObjectWithoutABuilderIsAbandoned) {
    FactoryClass* line = Line(RTTI_UNITTYPE, 0, false);
    UnitClass* unit = new UnitClass(tank, PlayerPtr);
    objects.push_back(unit);
    line->Object = unit;
    // Has_Completed needs both the object and the last stage, which the test confirms before it
    // clicks.
    line->Production.Set_Stage(FactoryClass::STEP_COUNT);
    ASSERT_TRUE(line->Has_Completed());
    ASSERT_TRUE(Map.Factory_Link(line, RTTI_UNITTYPE, 0));
    // No building of the house can let the unit out, so the click gives the item up. The same
    // click after a builder is added sends the placing event instead.
    Click(3, 0, INPUT_LEFT_PRESS);
    EXPECT_EQ(Events(), std::vector<std::string>{E("ABANDON", RTTI_UNITTYPE, 0)});
    EXPECT_EQ(Said(), std::vector<std::string>{"EVA_UnableToComply"});
    OutList.Clear();
    Builder(RTTI_UNITTYPE);
    Click(3, 0, INPUT_LEFT_PRESS);
    ASSERT_EQ(OutList.Count, 1);
    EventClass::PlaceData place;
    std::memcpy(&place, &OutList[0].EventData.Place, sizeof place);
    EXPECT_EQ(OutList[0].Type, EVENT_PLACE);
    // The event names the kind of the object, not of its type, and has neither an index nor a
    // cell: unlike a building, a unit is not put on a spot the player picks.
    EXPECT_EQ(place.RTTI, int(RTTI_UNIT));
    EXPECT_EQ(place.ID, -1);
    EXPECT_EQ(Cell(place.Cell.X, place.Cell.Y), CELL_NONE);
}

TEST_F(Clicks, TheFiveItemQueueAddsWhatFitsAndAFullListTakesNothing) {
    tv2_enh_set_queue_five(true);
    tv2port::set_key_state(16, true);
    EventClass const filler(PlayerPtr->ID, EVENT_EMPTY);
    // The outgoing list holds 128 events. With 126 taken, a press that asks for five copies can
    // add two, and those two are kept.
    for (int i = 0; i < 126; ++i) OutList.Add(filler);
    Click(3, 0, INPUT_LEFT_PRESS);
    EXPECT_EQ(OutList.Count, 128);
    EXPECT_EQ(OutList[126].Type, EVENT_PRODUCE);
    EXPECT_EQ(OutList[127].Type, EVENT_PRODUCE);
    // Full: nothing added and the cameo unchanged.
    Tank_Cameo().RequestState = 0;
    Said().clear();
    Click(3, 0, INPUT_LEFT_PRESS);
    EXPECT_EQ(OutList.Count, 128);
    EXPECT_EQ(Tank_Cameo().RequestState, 0);
    // The result is false when not even one copy could be added. The click relies on such an
    // answer to leave the cameo as it was, since a cameo marked as requested would wait for an
    // event nobody sent.
    EXPECT_FALSE(RB_Queue_Five_Add(filler));
    // Off, or without Shift: one copy.
    OutList.Clear();
    tv2_enh_set_queue_five(false);
    // Shift is still down here and the option is off, then the option is on and Shift is up. Each
    // adds one copy, so both conditions are needed; with both met the count goes from 2 to 7.
    EXPECT_TRUE(RB_Queue_Five_Add(filler));
    EXPECT_EQ(OutList.Count, 1);
    tv2_enh_set_queue_five(true);
    tv2port::set_key_state(16, false);
    EXPECT_TRUE(RB_Queue_Five_Add(filler));
    EXPECT_EQ(OutList.Count, 2);
    tv2port::set_key_state(16, true);
    EXPECT_TRUE(RB_Queue_Five_Add(filler));
    EXPECT_EQ(OutList.Count, 7);
}

// ---- the estimate ----

TEST_F(Strips, TheEstimateDelayFollowsTheBuildTimeAndTheLead) {
    // The delay is the build time over 54 steps, rounded down: 900 / 54 gives 16. A time of 20
    // would give 0 and is raised to 1, and 20000 would give 370 and is cut to 255.
    EXPECT_EQ(Strip::Estimate_Delay(900), 16);
    EXPECT_EQ(Strip::Estimate_Delay(20), 1);
    EXPECT_EQ(Strip::Estimate_Delay(20000), 255);
    // 54 steps never run quicker than the lead: (16 + 15) / 54 is 0, one more for the rest.
    EXPECT_EQ(Strip::Estimate_Delay(0), 1);
    // 108 / 54 is 2, just above the 1 the lead asks for, so here the build time decides again.
    EXPECT_EQ(Strip::Estimate_Delay(108), 2);
}

TEST_F(Clicks, TheEstimateStartsOnlyWhenTheLeadsShareIsPaid) {
    Builder(RTTI_UNITTYPE);
    // The limit comes from these numbers: 540 over 54 steps is 10 a step, and 16 steps of lead
    // make 160. One credit less and the estimate does not start.
    tank->Cost = 540;
    // Makes sure that the house pays the plain cost, since a discount or surcharge would move the
    // limit.
    ASSERT_EQ(tank->Cost_Of(PlayerPtr), 540);
    for (int money : {160, 159}) {
        SCOPED_TRACE(money);
        PlayerPtr->Balance = money;
        ASSERT_EQ(PlayerPtr->Available_Money(), money);
        // The first pass leaves the cameo requested and the house with a pending mark, and either
        // would change what the second click does. Both are reset, and the kind is set again
        // because a fresh entry has none of its own.
        Tank_Cameo() = SidebarClass::StripEntry();
        Tank_Cameo().Kind = RTTI_UNITTYPE;
        PlayerPtr->Clear_Production_Pending(RTTI_UNITTYPE, false, 0);
        Click(3, 0, INPUT_LEFT_PRESS);
        // Lack of money holds back the estimate alone: the request is made in both passes.
        EXPECT_EQ(Tank_Cameo().RequestState, 1);
        EXPECT_EQ(Tank_Cameo().EstimateStage.Rate != 0, money == 160);
    }
}

TEST_F(Strips, TheProgressMeetsTheEstimateHalfWayAndTheEstimateStopsAt53) {
    Type<UnitTypeClass>("STTANK", u"Tank", 700);
    Strip& strip = Map.Column[3];
    strip.Insert_Buildable(RTTI_UNITTYPE, 0);
    FactoryClass* line = Line(RTTI_UNITTYPE, 0, true);
    strip.Factory_Link(line, RTTI_UNITTYPE, 0);
    SidebarClass::StripEntry& entry = strip.Cameos[0];
    entry.RequestState = 1;
    entry.EstimateStage.Stage = 30;
    line->Production.Set_Stage(10);
    EXPECT_EQ(line->Completion(), 10);
    // The line is at 10 and the estimate at 30, and the cameo shows the middle, 20. Once the line
    // is ahead, 40 against 30, its own progress is shown and not the mean of 35; without a request
    // the estimate does not count.
    EXPECT_EQ(strip.Get_Progress(0), 20);
    line->Production.Set_Stage(40);
    EXPECT_EQ(strip.Get_Progress(0), 40);
    entry.RequestState = 0;
    line->Production.Set_Stage(10);
    EXPECT_EQ(strip.Get_Progress(0), 10);
    // Without a factory the estimate runs one step per delay and stops at 53.
    strip.Abandon_Production(line);
    entry.RequestState = 1;
    entry.EstimateStage.Stage = 50;
    entry.EstimateStage.Rate = 1;
    // The timer starts run out with a delay of 1, so the estimate can move on each tick. Ten ticks
    // from 50 would reach 60, but it halts at 53, one short of the 54 steps, so an estimate alone
    // never shows a finished item.
    entry.EstimateStage.FramesLeft = 0;
    int key = 0;
    for (int i = 0; i < 10; ++i) {
        // Frame has to move before each tick, as the estimate's timer is measured against it.
        ++Frame;
        strip.AI(key, Point2D{0, 0});
    }
    EXPECT_EQ(entry.EstimateStage.Stage, 53);
    EXPECT_EQ(entry.EstimateStage.Rate, 0);
}

// ---- the strip's tick ----

TEST_F(Strips, AFinishedSoldierLeavesOnceAndAFinishedBuildingWaits) {
    InfantryTypeClass* soldier = Type<InfantryTypeClass>("STGI", u"Soldier", 100);
    Strip& infantry = Map.Column[2];
    infantry.Insert_Buildable(RTTI_INFANTRYTYPE, 0);
    FactoryClass* line = Line(RTTI_INFANTRYTYPE, 0, false);
    InfantryClass* man = new InfantryClass(soldier, PlayerPtr);
    objects.push_back(man);
    line->Object = man;
    line->Production.Set_Stage(FactoryClass::STEP_COUNT);
    line->IsDifferent = true;
    infantry.Factory_Link(line, RTTI_INFANTRYTYPE, 0);
    infantry.Cameos[0].RequestState = 1;
    int key = 0;
    // Two ticks and one event: the soldier is still in the factory after the first tick, because
    // the placing event is not carried out here, and the strip must not ask for it again.
    infantry.AI(key, Point2D{0, 0});
    infantry.AI(key, Point2D{0, 0});
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].Type, EVENT_PLACE);
    EXPECT_EQ(infantry.Cameos[0].RequestState, 0);

    OutList.Clear();
    BuildingTypeClass* power = Type<BuildingTypeClass>("STPOWR", u"Power", 300);
    Strip& buildings = Map.Column[0];
    buildings.Insert_Buildable(RTTI_BUILDINGTYPE, power->Fetch_Heap_ID());
    FactoryClass* site = Line(RTTI_BUILDINGTYPE, int(power->BuildCat), false);
    BuildingClass* house = new BuildingClass(power, PlayerPtr);
    // It has to remain the last entry of the list, because the end of this test takes it off again
    // with pop_back.
    made.push_back(house);
    site->Object = house;
    site->Production.Set_Stage(FactoryClass::STEP_COUNT);
    site->IsDifferent = true;
    buildings.Factory_Link(site, RTTI_BUILDINGTYPE, power->Fetch_Heap_ID());
    Said().clear();
    buildings.AI(key, Point2D{0, 0});
    // A building needs a spot from the player, so its completion is announced and its tab flashes,
    // but no placing event is sent.
    EXPECT_EQ(OutList.Count, 0);
    EXPECT_EQ(Said(), std::vector<std::string>{"EVA_ConstructionComplete"});
    EXPECT_TRUE(SidebarClass::TabButtons[0].IsFlashing());
    // It waits on the structure tab's key until its production is abandoned, which frees it.
    EXPECT_EQ(Structure_Tab_Building(), house);
    EXPECT_TRUE(Map.Abandon_Production(RTTI_BUILDINGTYPE, power->Fetch_Heap_ID(), site));
    EXPECT_EQ(Structure_Tab_Building(), nullptr);
    EXPECT_EQ(site->Get_Object(), nullptr);
    // Abandoning has already freed the building, so TearDown must not find it in the list.
    made.pop_back();
    line->Object = nullptr;
}

TEST_F(Strips, AQueuedSlideMovesOneRowPerTick) {
    for (int i = 0; i < 30; ++i)
        Type<InfantryTypeClass>(("STS" + std::to_string(i)).c_str(), u"Soldier", 100 + i);
    Strip& strip = Map.Column[2];
    for (int i = 0; i < 30; ++i) strip.Insert_Buildable(RTTI_INFANTRYTYPE, i);
    // A tick slides the strip by the edge step. As that equals the cameo height here, each tick
    // finishes a whole row and IsSliding is false again after it; a smaller step would leave the
    // strip between rows.
    ASSERT_EQ(SidebarClass::SidebarEdgeStep, 50);
    ASSERT_EQ(SidebarClass::CameoHeight, 50);
    strip.RowsToScroll = 2;
    int key = 0;
    strip.AI(key, Point2D{0, 0});
    EXPECT_EQ(strip.TopRow, 1);
    EXPECT_FALSE(strip.IsSliding);
    strip.AI(key, Point2D{0, 0});
    EXPECT_EQ(strip.TopRow, 2);
    strip.RowsToScroll = -1;
    strip.AI(key, Point2D{0, 0});
    EXPECT_EQ(strip.TopRow, 1);
    // Past the last row nothing moves.
    strip.TopRow = 9;
    // Thirty cameos make 15 rows of two, of which 6 show, so 9 is the last top row. The request is
    // not kept for later but dropped to 0.
    strip.RowsToScroll = 1;
    strip.AI(key, Point2D{0, 0});
    EXPECT_EQ(strip.TopRow, 9);
    EXPECT_EQ(strip.RowsToScroll, 0);
}

TEST_F(Strips, TwoTabsStartedOnDifferentFramesBlinkTogether) {
    ShapeButtonClass& first = SidebarClass::TabButtons[0];
    ShapeButtonClass& second = SidebarClass::TabButtons[1];
    first.Enable();
    second.Enable();
    Frame = 1003;
    Map.Start_Tab_Flash(0);
    EXPECT_EQ(first.FlashRate, 10);
    // The first change comes after the rate and the delay, on a multiple of ten: the state held
    // until then is the one of the decade after the start.
    EXPECT_FALSE(first.IsFlashOn());
    // Brings the frame to 1017, still within the same ten, so the first button has not changed yet
    // when the second one starts.
    while (Frame < 1017) {
        ++Frame;
        first.AI();
    }
    Map.Start_Tab_Flash(1);
    // The second flash starts in the ten from 1010, and the one after it, from 1020, is an on
    // phase, so it begins lit. The first started in the ten from 1000 and took the off phase from
    // 1010. The phase follows from Frame and not from the start, which keeps them in step.
    EXPECT_TRUE(second.IsFlashOn());
    for (; Frame < 1020; ++Frame) {
        first.AI();
        second.AI();
    }
    // Forty ticks from 1020 cover two off and two on phases. The state after a tick is that of the
    // next frame, hence the 1 added below: at 1028 it is 1029 / 10 = 102, on, and at 1029 it is
    // 103, off.
    for (int i = 0; i < 40; ++i) {
        first.AI();
        second.AI();
        EXPECT_EQ(first.IsFlashOn(), second.IsFlashOn()) << Frame;
        // Both change together every ten ticks.
        EXPECT_EQ(first.IsFlashOn(), ((Frame + 1) / 10) % 2 == 0) << Frame;
        ++Frame;
    }
    // The result tells whether a flash was running, so stopping twice is harmless and the second
    // call says so.
    EXPECT_TRUE(Map.Stop_Tab_Flash(0));
    EXPECT_FALSE(Map.Stop_Tab_Flash(0));
}

// ---- tooltips ----

TEST_F(Strips, ACameosTooltipNeedsAnEntryAndARunningGame) {
    Type<UnitTypeClass>("STTANK", u"Tank", 700);
    Strip& strip = Map.Column[3];
    strip.Insert_Buildable(RTTI_UNITTYPE, 0);
    bool const active = GameActive;
    GameActive = false;
    EXPECT_EQ(strip.Help_Text(0), nullptr);
    GameActive = true;
    // The game is running now, so the null is due to slot 1 having no entry, while the null above
    // came from GameActive alone.
    EXPECT_EQ(strip.Help_Text(1), nullptr);
    WCHAR const* text = strip.Help_Text(0);
    ASSERT_NE(text, nullptr);
    // Without a string table the format is its own label, a blank turned into a line break.
    for (WCHAR const* c = text; *c != 0; ++c) EXPECT_NE(*c, u' ');
    GameActive = active;
}

// ---- saving ----

struct SavedStrips : Strips {
    // Two linked cameos, a held one, a blinking special and a scrolled strip.
    void Fill() {
        Type<UnitTypeClass>("STTANK", u"Tank", 700);
        Type<UnitTypeClass>("STJEEP", u"Jeep", 300);
        Type<InfantryTypeClass>("STGI", u"Soldier", 100);
        new SuperWeaponTypeClass("STNUKE");
        Strip& units = Map.Column[3];
        units.Insert_Buildable(RTTI_UNITTYPE, 0);
        units.Insert_Buildable(RTTI_UNITTYPE, 1);
        line = Line(RTTI_UNITTYPE, 0, true);
        units.Factory_Link(line, RTTI_UNITTYPE, 0);
        // The jeep is cheaper and sorts in front of the tank, so type index 0 is not at position
        // 0. Entries of this strip are looked up with Find for that reason.
        SidebarClass::StripEntry& tank = units.Cameos[units.Find(RTTI_UNITTYPE, 0)];
        tank.RequestState = 1;
        tank.EstimateStage.Stage = 20;
        units.Cameos[units.Find(RTTI_UNITTYPE, 1)].RequestState = 2;
        units.TopRow = 1;
        units.RowsToScroll = -2;
        Map.Column[2].Insert_Buildable(RTTI_INFANTRYTYPE, 0);
        Map.Column[1].Insert_Buildable(RTTI_SPECIAL, 0);
        Map.Column[1].Cameos[0].FlashUntil = Frame + 40;
    }
    std::vector<unsigned char> Saved() {
        tv2test::MemoryStream stream;
        // Gives the bytes a save would hold for the strips as they stand now. Tests that need a
        // bad save alter an entry, call this and then put the entry back.
        EXPECT_TRUE(Map.Save_Strips(&stream));
        return stream.bytes();
    }
    FactoryClass* line = nullptr;
};

TEST_F(SavedStrips, ALoadGivesTheSameEntriesAndLinks) {
    Fill();
    std::vector<unsigned char> const bytes = Saved();
    // A copy from before the strips are cleared, for comparing the loaded entries. Its factory
    // pointer is the old one, so the link is checked separately below.
    Strip const saved = Map.Column[3];
    // Plays the part of the factory that a load creates at a new address. The saved entry knows
    // just the old address.
    FactoryClass* const loaded_line = new FactoryClass;
    for (Strip& strip : Map.Column) strip.Init_Clear();
    Swizzler.Reset();
    tv2test::MemoryStream stream(bytes);
    ASSERT_TRUE(Map.Load_Strips(&stream));
    // The load leaves the saved pointer to be resolved later. This line says which new object
    // belongs to the old address, and Process_Tables then writes it into the entry, so both have
    // to come after Load_Strips and before the links are read.
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<intptr_t>(line)), loaded_line);
    Swizzler.Process_Tables();
    Swizzler.Reset();
    Strip const& units = Map.Column[3];
    EXPECT_EQ(units.CameoCount, 2);
    EXPECT_EQ(units.TopRow, 1);
    // The scroll still to be done is saved with its sign, so a strip saved while moving up goes on
    // moving up.
    EXPECT_EQ(units.RowsToScroll, -2);
    EXPECT_TRUE(units.IsBuilding);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(units.Cameos[i].Kind, saved.Cameos[i].Kind);
        EXPECT_EQ(units.Cameos[i].TypeIndex, saved.Cameos[i].TypeIndex);
        EXPECT_EQ(units.Cameos[i].RequestState, saved.Cameos[i].RequestState);
    }
    SidebarClass::StripEntry const& tank = units.Cameos[units.Find(RTTI_UNITTYPE, 0)];
    EXPECT_EQ(tank.Factory, loaded_line);
    EXPECT_EQ(tank.RequestState, 1);
    EXPECT_EQ(units.Cameos[units.Find(RTTI_UNITTYPE, 1)].Factory, nullptr);
    EXPECT_EQ(tank.EstimateStage.Stage, 0) << "the estimate starts again";
    EXPECT_EQ(Map.Column[1].Cameos[0].FlashUntil, Frame + 40);
    EXPECT_EQ(Map.Column[2].CameoCount, 1);
}

TEST_F(SavedStrips, ACutOrABadEntryFailsAndChangesNothing) {
    Fill();
    std::vector<unsigned char> const bytes = Saved();
    testing::internal::CaptureStderr();
    // Tries each shorter length, from nothing to one byte missing, so the load is cut inside each
    // field in turn. The strips must stay as they were, link included, which means a load may not
    // write into them before it has read everything.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        tv2test::MemoryStream stream(std::vector<unsigned char>(bytes.begin(), bytes.begin() + long(cut)));
        ASSERT_FALSE(Map.Load_Strips(&stream)) << cut;
        ASSERT_EQ(Map.Column[3].CameoCount, 2) << cut;
        ASSERT_EQ(Map.Column[3].Cameos[Map.Column[3].Find(RTTI_UNITTYPE, 0)].Factory, line) << cut;
    }
    // The first strip's count, then the unit strip's first kind made a building's.
    std::vector<unsigned char> bad = bytes;
    // One more than the 75 entries a strip can hold, so it is the smallest count that has to be
    // refused.
    int const too_many = 76;
    // Seven integers come before the first strip's count in the saved bytes. A field added in
    // front of it changes this offset.
    std::memcpy(&bad[7 * sizeof(int)], &too_many, sizeof too_many);
    tv2test::MemoryStream count_stream(bad);
    EXPECT_FALSE(Map.Load_Strips(&count_stream));
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("a sidebar strip's count"), std::string::npos);
    EXPECT_EQ(Map.Column[3].CameoCount, 2);
    // Clears whatever the refused loads left in the global swizzle tables, so that nothing is
    // resolved into these strips later on.
    Swizzler.Reset();
}

TEST_F(SavedStrips, TheTypesACameoNamesAreCheckedOnceTheyAreIn) {
    Fill();
    EXPECT_TRUE(Map.Strips_Fit_Types());
    // A game's load reads the strips before the type lists: an index the lists do not hold yet
    // passes the strips' own read and is refused when the lists are in.
    Strip& units = Map.Column[3];
    int const kept = units.Cameos[0].TypeIndex;
    // Equal to the number of unit types, this is the first index outside the list, the tightest
    // case for the check.
    units.Cameos[0].TypeIndex = UnitTypes.Count();
    EXPECT_FALSE(Map.Strips_Fit_Types());
    units.Cameos[0].TypeIndex = kept;
    // An infantry cameo on the unit strip is refused by its kind alone.
    RTTIType const kind = units.Cameos[0].Kind;
    units.Cameos[0].Kind = RTTI_INFANTRYTYPE;
    std::vector<unsigned char> const bad = Saved();
    // Put back before the load, so that the check at the end compares with a good entry and not
    // with the altered one.
    units.Cameos[0].Kind = kind;
    testing::internal::CaptureStderr();
    tv2test::MemoryStream stream(bad);
    EXPECT_FALSE(Map.Load_Strips(&stream));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("a sidebar cameo's kind or index"),
              std::string::npos);
    EXPECT_EQ(units.Cameos[0].Kind, kind) << "a refused load changes nothing";
    Swizzler.Reset();
}

// ---- drawing ----

// The unit strip shown on a memory sidebar surface: generated cameos of one colour, a darkening
// overlay of another, no clock, the solid test font.
struct CameoPicture : Strips, gfxtest::OneFont {
    void SetUp() override {
        // The world comes first, since the types, the builder and the strip entries made below
        // need it.
        Strips::SetUp();
        saved_format = DSurface::PixelFormat;
        // These masks describe 16-bit pixels with five bits of red, six of green and five of blue.
        // The format is set before the surface is made and restored after it is deleted.
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        saved_dd = DirectDrawObject;
        // Surfaces are made through this global, so the fake has to be in place before the surface
        // below is created.
        DirectDrawObject = &dd;
        saved_focus = GameInFocus;
        GameInFocus = true;
        saved_surface = SidebarSurface;
        surface = new DSurface(168, 600, 1);
        surface->Fill(0);
        SidebarSurface = surface;
        // The low five bits of an index become red and the top three green, and both survive the
        // 16-bit format, so each index has a colour of its own: 100 gives red 32 and green 96.
        // Blue is 0 throughout, so no cameo pixel can be taken for white text.
        for (int i = 0; i < 256; ++i)
            palette[i] = RGBClass(uint8_t((i & 31) << 3), uint8_t((i >> 5) << 5), 0);
        drawer = new ConvertClass(palette, palette, *surface, 1, false);
        saved_cameo_drawer = CameoDrawer;
        CameoDrawer = drawer;
        fixtures::ShapeFrame frame;
        frame.width = 60;
        frame.height = 48;
        frame.pixels.assign(60 * 48, CAMEO);
        cameo = fixtures::make_shape_file(60, 48, {frame});
        frame.pixels.assign(60 * 48, SHADE);
        darken = fixtures::make_shape_file(60, 48, {frame});
        // The shape pointers lead straight into the two byte vectors. These are members of the
        // fixture and must not be changed or resized while a strip may draw from them.
        Strip::DarkenShapes = reinterpret_cast<ShapeSet const*>(darken.data());
        saved_clock = SidebarClass::ClockShapes;
        // Without clock shapes no progress clock is painted over the cameos, so a sampled pixel
        // shows the cameo or its darkening and nothing else.
        SidebarClass::ClockShapes = nullptr;
        ASSERT_TRUE(Put_In_Font(fixtures::font_file_solid()));
        saved_tip = TooltipColor;
        TooltipColor = RGBClass(255, 255, 255);
        tank = Type<UnitTypeClass>("STTANK", u"Tank", 700);
        // The jeep costs 900 against the tank's 700, so here the tank is cameo 0 and the jeep
        // cameo 1. The drawing tests count on these positions.
        jeep = Type<UnitTypeClass>("STJEEP", u"Jeep", 900);
        tank->CameoData = jeep->CameoData = reinterpret_cast<ShapeSet const*>(cameo.data());
        Builder(RTTI_UNITTYPE);
        Map.Column[3].Insert_Buildable(RTTI_UNITTYPE, 0);
        Map.Column[3].Insert_Buildable(RTTI_UNITTYPE, 1);
        Map.Select_Tab(3);
        ASSERT_TRUE(Map.Column[3].IsActive);
    }
    void TearDown() override {
        TooltipColor = saved_tip;
        Take_Out_Font();
        SidebarClass::ClockShapes = saved_clock;
        // The bytes it points to go away with this fixture, so the shared pointer must not outlive
        // them. The other globals are put back before the surface and the converter are deleted,
        // for the same reason.
        Strip::DarkenShapes = nullptr;
        CameoDrawer = saved_cameo_drawer;
        SidebarSurface = saved_surface;
        Strips::TearDown();
        delete drawer;
        delete surface;
        GameInFocus = saved_focus;
        DirectDrawObject = saved_dd;
        DSurface::Set_Pixel_Format(saved_format);
    }
    // Packs the palette colour in the current pixel format, which is how the converter's output
    // can be compared as a plain number.
    int Pixel_Of(int index) const {
        return int(DSurface::Pack(palette[index].Red, palette[index].Green, palette[index].Blue));
    }
    // The cell of cameo c (0 left, 1 right) in the first row on the surface.
    Point2D Cell_Of(int c) const {
        Strip const& strip = Map.Column[3];
        // The strip's origin is in screen coordinates while the surface begins at the sidebar's
        // left edge, so the sidebar's X is taken off.
        return Point2D{strip.Origin.X + c * SidebarClass::CameoWidth - SidebarRect.X, strip.Origin.Y + 1};
    }
    int Drawn(int c, int dx, int dy) const {
        Point2D const at = Cell_Of(c);
        return int(surface->Get_Pixel({at.X + dx, at.Y + dy}));
    }
    // Pixels of the text colour inside part of a cell.
    int Text_Pixels(int c, TRect<int> const& part) const {
        Point2D const at = Cell_Of(c);
        // White is the tooltip colour set in SetUp and cannot come from the palette, so counting
        // white pixels counts text.
        int const white = int(DSurface::Pack(255, 255, 255));
        int n = 0;
        for (int y = part.Y; y < part.Y + part.Height; ++y)
            for (int x = part.X; x < part.X + part.Width; ++x)
                n += int(surface->Get_Pixel({at.X + x, at.Y + y})) == white;
        return n;
    }
    void Draw(bool complete) {
        // The surface is wiped first, so a picture left from an earlier draw cannot pass for the
        // new one. Where nothing is painted, a pixel reads 0.
        surface->Fill(0);
        Map.Column[3].IsToRedraw = true;
        Map.Column[3].Draw_It(complete);
    }

    static constexpr int CAMEO = 100;
    static constexpr int SHADE = 3;
    UnitTypeClass* tank = nullptr;
    UnitTypeClass* jeep = nullptr;
    std::vector<uint8_t> cameo, darken;
    PaletteClass palette;
    DSurface* surface = nullptr;
    ConvertClass* drawer = nullptr;
    ConvertClass* saved_cameo_drawer = nullptr;
    DSurface* saved_surface = nullptr;
    ShapeSet const* saved_clock = nullptr;
    RGBClass saved_tip;
    gfxtest::FakeDirectDraw dd;
    DSurfacePixelFormat saved_format{};
    decltype(DirectDrawObject) saved_dd = nullptr;
    bool saved_focus = false;
};

TEST_F(CameoPicture, ABlinkingCameoIsDimmedOnFrames9To15OfEvery16) {
    Map.Column[3].Cameos[0].FlashUntil = 5000;
    // Thirty-two frames from a multiple of 16 make two full cycles. The sampled point, 40 lines
    // down, lies below the text at the cameo's top, so text cannot disturb it.
    for (int frame = 1600; frame < 1632; ++frame) {
        Frame = frame;
        Draw(true);
        bool const dim = frame % 16 > 8;
        EXPECT_EQ(Drawn(0, 30, 40) != Pixel_Of(CAMEO), dim) << frame;
        EXPECT_EQ(Drawn(1, 30, 40), Pixel_Of(CAMEO)) << "the other cameo does not blink";
    }
    Frame = 5009;
    Draw(true);
    EXPECT_EQ(Drawn(0, 30, 40), Pixel_Of(CAMEO)) << "past its end";
}

TEST_F(CameoPicture, QueuedCopiesAreCountedAtTheTopRight) {
    // The line is not linked to a cameo: the count is taken from the house's queue for the type.
    // The clock plays no part, so any white pixels in the corner are the number.
    FactoryClass* line = Line(RTTI_UNITTYPE, 0, true, tank, 2);
    Draw(true);
    // Two tanks queued: a count at the top right of the tank; no count on the jeep.
    TRect<int> const right(40, 1, 20, 12);
    EXPECT_GT(Text_Pixels(0, right), 0);
    EXPECT_EQ(Text_Pixels(1, right), 0);
    EXPECT_EQ(Text_Pixels(0, TRect<int>(0, 14, 60, 34)), 0) << "nothing below the count";
    // One jeep queued while a tank is built shows "1" on the jeep.
    line->QueuedObjects.Clear();
    // The count depends on what is in production. A single queued copy of another type is shown,
    // while the tank being built, with no copy waiting, gets no number.
    line->QueuedObjects.Add(jeep);
    UnitClass* unit = new UnitClass(tank, PlayerPtr);
    objects.push_back(unit);
    line->Object = unit;
    Draw(true);
    EXPECT_GT(Text_Pixels(1, right), 0);
    EXPECT_EQ(Text_Pixels(0, right), 0) << "the one in production alone is not counted";
    line->Object = nullptr;
}

TEST_F(CameoPicture, AHeldRequestIsDarkenedWithItsHoldTextCentred) {
    SidebarClass::StripEntry& entry = Map.Column[3].Cameos[0];
    entry.RequestState = 2;
    Draw(true);
    EXPECT_NE(Drawn(0, 30, 40), Pixel_Of(CAMEO)) << "darkened";
    EXPECT_GT(Text_Pixels(0, TRect<int>(10, 1, 40, 12)), 0) << "the hold text at the top centre";
    // A partial redraw leaves a held cameo's pixels alone.
    surface->Fill(0);
    Map.Column[3].IsToRedraw = true;
    Map.Column[3].Draw_It(false);
    // The surface was wiped before the partial redraw, so 0 means that nothing was painted there.
    // Darkening the same pixels again with each partial redraw would make them darker and darker.
    EXPECT_EQ(Drawn(0, 30, 40), 0);
}

TEST_F(CameoPicture, EveryBuildingCameoDarkensWhileABuildingIsProduced) {
    BuildingTypeClass* power = Type<BuildingTypeClass>("STPOWR", u"Power", 300);
    BuildingTypeClass* refinery = Type<BuildingTypeClass>("STREFN", u"Refinery", 600);
    power->CameoData = refinery->CameoData = reinterpret_cast<ShapeSet const*>(cameo.data());
    Builder(RTTI_BUILDINGTYPE);
    Strip& strip = Map.Column[0];
    strip.Insert_Buildable(RTTI_BUILDINGTYPE, power->Fetch_Heap_ID());
    // The refinery is dearer and goes to slot 1, behind the power building in slot 0, which is the
    // one requested below.
    strip.Insert_Buildable(RTTI_BUILDINGTYPE, refinery->Fetch_Heap_ID());
    Map.Select_Tab(0);
    surface->Fill(0);
    strip.Draw_It(true);
    // Cell_Of works from the unit strip's origin. That serves for the structure strip too, because
    // the strips are drawn in the same place and one shows at a time.
    int const plain = int(surface->Get_Pixel({Cell_Of(1).X + 30, Cell_Of(1).Y + 40}));
    EXPECT_EQ(plain, Pixel_Of(CAMEO));
    strip.Cameos[0].RequestState = 1;
    surface->Fill(0);
    strip.Draw_It(true);
    // The other building is darkened by the request alone, before any factory exists. It matches
    // the click test, in which a building cameo is refused while the building line works.
    EXPECT_NE(int(surface->Get_Pixel({Cell_Of(1).X + 30, Cell_Of(1).Y + 40})), Pixel_Of(CAMEO));
    EXPECT_EQ(int(surface->Get_Pixel({Cell_Of(0).X + 30, Cell_Of(0).Y + 40})), Pixel_Of(CAMEO))
        << "the one requested shows its estimate, not darkened";
}

TEST_F(CameoPicture, AFinishedItemSaysReadyAndIsNotRepaintedByPartialRedraws) {
    FactoryClass* line = Line(RTTI_UNITTYPE, 0, false);
    UnitClass* unit = new UnitClass(tank, PlayerPtr);
    objects.push_back(unit);
    line->Object = unit;
    line->Production.Set_Stage(FactoryClass::STEP_COUNT);
    Map.Factory_Link(line, RTTI_UNITTYPE, 0);
    // The position is looked up, so the test does not depend on how tank and jeep are sorted.
    int const at = Map.Column[3].Find(RTTI_UNITTYPE, 0);
    Draw(true);
    EXPECT_EQ(Drawn(at, 30, 40), Pixel_Of(CAMEO));
    EXPECT_GT(Text_Pixels(at, TRect<int>(10, 1, 40, 12)), 0);
    surface->Fill(0);
    Map.Column[3].IsToRedraw = true;
    Map.Column[3].Draw_It(false);
    // As with a held cameo, the wiped pixel stays 0: the partial redraw skips an item that is
    // finished and no longer changes.
    EXPECT_EQ(Drawn(at, 30, 40), 0);
    line->Object = nullptr;
}

TEST_F(CameoPicture, TheNameUnderACameoIsPrintedOnlyWhenAsked) {
    ASSERT_FALSE(Map.IsCameoTextShown);
    Draw(true);
    EXPECT_EQ(Text_Pixels(0, TRect<int>(0, 30, 60, 18)), 0);
    Map.IsCameoTextShown = true;
    Draw(true);
    // The flag belongs to the global Map, so it is turned off before the checks, and a later test
    // finds it as this one did.
    Map.IsCameoTextShown = false;
    // No colour schemes here: the name prints in white, low in the cameo.
    EXPECT_GT(Text_Pixels(0, TRect<int>(0, 30, 60, 18)), 0);
    EXPECT_EQ(Text_Pixels(0, TRect<int>(0, 0, 60, 30)), 0);
}

// ---- the observer's panel ----

#if TV2_EDITION_QM
TEST_F(CameoPicture, TheObserverPanelDrawsHalfTheRowsInHousesAndScrollsByHouses) {
    Session.Type = GAME_IPX;
    for (int i = 0; i < 8; ++i) {
        // Together with the player there are nine houses, and the observer is left out, which
        // gives the eight expected below.
        HouseClass* house = new HouseClass(house_type);
        house->IsHuman = true;
    }
    HouseClass* const player = PlayerPtr;
    ObserverPtr = PlayerPtr;
    Map.Gather_Observer_Statistics();
    ASSERT_EQ(Map.ObserverCount, 8) << "the observer is not watched";
    Strip& strip = Map.Column[3];
    Draw(true);
    int const rows = SidebarClass::Max_Visible();
    ASSERT_EQ(rows, 6);
    // A house takes two cameo rows of 50, so block n starts 100 * n below the strip's origin. The
    // limit of 600 keeps the reading inside the surface for the fourth block.
    auto block_text = [&](int block) {
        int n = 0;
        int const white = int(DSurface::Pack(255, 255, 255));
        for (int y = strip.Origin.Y + 100 * block + 1; y < strip.Origin.Y + 100 * (block + 1) + 1 && y < 600;
             ++y)
            for (int x = 0; x < 168; ++x) n += int(surface->Get_Pixel({x, y})) == white;
        return n;
    };
    // Six rows at two to a house leave room for three houses, blocks 0 to 2.
    for (int block = 0; block < 3; ++block) EXPECT_GT(block_text(block), 0) << block;
    EXPECT_EQ(block_text(3), 0) << "rows / 2 houses at most";
    // One house less than fits: its block stays empty.
    Map.ObserverCount = 2;
    Draw(true);
    EXPECT_GT(block_text(1), 0);
    EXPECT_EQ(block_text(2), 0);
    // A page is one house, and the list stops when the last house shows.
    Map.Gather_Observer_Statistics();
    // Ten steps are asked for, but with eight houses and three in view the last useful top is 8 -
    // 3 = 5. The rest of the request is dropped, as on an ordinary strip.
    strip.RowsToScroll = 10;
    int key = 0;
    for (int i = 0; i < 10; ++i) strip.AI(key, Point2D{0, 0});
    EXPECT_EQ(strip.TopRow, 5);
    EXPECT_EQ(strip.RowsToScroll, 0);
    // The observer and the session type are globals, and the observer is a house that TearDown
    // deletes, so the pointer is cleared here.
    ObserverPtr = nullptr;
    PlayerPtr = player;
    Session.Type = GAME_NORMAL;
}
#endif

// A whole game's load reads the strips with the display chain, before the saved type lists: the
// entries name types that do not exist yet. A building's tab follows its category, known only then.
TEST_F(SavedStrips, EntriesLoadBeforeTheirTypesButNotInAnotherKindsTab) {
    Fill();
    // Makes sure that indexes 3 and 4 used below really name nothing yet.
    ASSERT_EQ(BuildingTypes.Count(), 0);
    Strip& structures = Map.Column[0];
    structures.Cameos[0] = SidebarClass::StripEntry();
    structures.Cameos[0].Kind = RTTI_BUILDINGTYPE;
    structures.Cameos[0].TypeIndex = 3;
    structures.CameoCount = 1;
    Strip& specials = Map.Column[1];
    specials.Cameos[1] = SidebarClass::StripEntry();
    specials.Cameos[1].Kind = RTTI_BUILDINGTYPE;
    specials.Cameos[1].TypeIndex = 4;
    // The category is saved with the entry, so a building on tab 1 can be told from one on tab 0
    // while its type is still missing.
    specials.Cameos[1].BuildCategory = 5;
    specials.CameoCount = 2;
    // Far beyond the two unit types there are. The strips' own read lets it pass; Strips_Fit_Types
    // is the check that refuses such an index once the types are in.
    Map.Column[3].Cameos[1].TypeIndex = 40;
    std::vector<unsigned char> const bytes = Saved();
    for (Strip& strip : Map.Column) strip.Init_Clear();
    Swizzler.Reset();
    tv2test::MemoryStream stream(bytes);
    ASSERT_TRUE(Map.Load_Strips(&stream));
    Swizzler.Reset();
    ASSERT_EQ(Map.Column[0].CameoCount, 1);
    EXPECT_EQ(Map.Column[0].Cameos[0].Kind, RTTI_BUILDINGTYPE);
    EXPECT_EQ(Map.Column[0].Cameos[0].TypeIndex, 3);
    ASSERT_EQ(Map.Column[1].CameoCount, 2);
    EXPECT_EQ(Map.Column[1].Cameos[1].TypeIndex, 4);
    EXPECT_EQ(Map.Column[3].Cameos[1].TypeIndex, 40);

    // A soldier in the vehicles' tab, a building among the soldiers, a kind no strip lists and a
    // negative index are refused, and the strips stay as they were.
    struct Bad {
        int column;
        RTTIType kind;
        int index;
    } const bad[] = {
        {3, RTTI_INFANTRYTYPE, 0}, {2, RTTI_BUILDINGTYPE, 0}, {3, RTTI_UNIT, 0},
        {3, RTTI_NONE, 0},         {3, RTTI_UNITTYPE, -1},
    };
    // Each case spoils one entry, saves, puts the entry back and then loads, so the state to be
    // kept is the good one. A kind is held to its exact strip: the unit object's kind is refused
    // here, though Which_Tab gives it tab 3, because entries name types.
    for (Bad const& b : bad) {
        SidebarClass::StripEntry& entry = Map.Column[b.column].Cameos[0];
        SidebarClass::StripEntry const kept = entry;
        entry.Kind = b.kind;
        entry.TypeIndex = b.index;
        std::vector<unsigned char> const wrong = Saved();
        entry = kept;
        testing::internal::CaptureStderr();
        tv2test::MemoryStream refused(wrong);
        EXPECT_FALSE(Map.Load_Strips(&refused)) << b.column << " " << int(b.kind) << " " << b.index;
        std::string const said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("a sidebar cameo's kind or index"), std::string::npos) << said;
        EXPECT_EQ(Map.Column[b.column].Cameos[0].Kind, kept.Kind);
        EXPECT_EQ(Map.Column[b.column].Cameos[0].TypeIndex, kept.TypeIndex);
        // The counts of two strips, not just the spoiled entry, are checked, since a load that
        // failed halfway could have changed a strip it had already read.
        EXPECT_EQ(Map.Column[3].CameoCount, 2);
        EXPECT_EQ(Map.Column[0].CameoCount, 1);
        Swizzler.Reset();
    }
}

} // namespace display_strip_test
