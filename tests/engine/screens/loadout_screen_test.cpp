// The loadout screen played through the keyboard buffer and the gadget list on the fake clock:
// adds, removes, scrolling, the lockout, the budget and the limits, and the hand-over at Space;
// then the effects' timing and the readout and panel texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/bkmous.h"
#include "display/viewhooks.h"
#include "enhancements/enhancements.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/init.h"
#include "game/loadout.h"
#include "game/scenario.h"
#include "frontend/winstub.h"
#include "gadgets/gadget.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/videomode.h"
#include "graphics/zbuffer.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/keyboard.h"
#include "rules/rules.h"
#include "screens/loadout.h"
#include "tests/engine/screens/screens_test.h"
#include "tests/fixtures/memory_meter.h"
#include "tests/fixtures/palette_files.h"
#include "tests/fixtures/shape_files.h"
#include "units/infatype.h"
#include "units/unittype.h"

namespace {

using namespace screentest;

constexpr int SCREEN_W = 640, SCREEN_H = 400;

std::vector<uint8_t> Solid_Shape(int width, int height, int frames, uint8_t colour) {
    std::vector<fixtures::ShapeFrame> list;
    for (int f = 0; f < frames; f++) {
        fixtures::ShapeFrame frame;
        frame.width = width;
        frame.height = height;
        frame.pixels.assign(size_t(width) * size_t(height), uint8_t(colour + f));
        frame.transparent = false;
        list.push_back(frame);
    }
    return fixtures::make_shape_file(width, height, list);
}

// One press and release at a point, at a time on the screen's clock (ms after its start).
struct Click {
    unsigned at;
    int x, y;
};

struct LoadoutScreen : Stage {
    void SetUp() override {
        Stage::SetUp();
        delete HiddenSurface;
        delete AlternateSurface;
        HiddenSurface = new DSurface(SCREEN_W, SCREEN_H, true);
        AlternateSurface = new DSurface(SCREEN_W, SCREEN_H, true);
        visible = std::make_unique<ScreenSurface>(SCREEN_W, SCREEN_H);
        VisibleSurface = visible.get();
        // The game's cameo drawer, which the cells and slots draw with.
        saved_cameo_drawer = CameoDrawer;
        std::vector<uint8_t> cameo = fixtures::palette_file(5);
        for (uint8_t& b : cameo) b = uint8_t((b & 63) * 4);
        CameoDrawer = new ConvertClass(PaletteClass(cameo.data()), GamePalette, *VisibleSurface, 1, false);
        saved_alpha = AlphaBuffer;
        saved_depth = DepthBuffer;
        AlphaBuffer = new ABuffer(TRect<int>{0, 0, 320, 200});
        DepthBuffer = new ZBuffer(TRect<int>{0, 0, 320, 200});
        keyboard = std::make_unique<BKKeyboardClass>();
        saved_keyboard = Keyboard;
        Keyboard = keyboard.get();
        if (Rule == nullptr) Rule = new RulesClass;
        Scen = new ScenarioClass;
        country = new HouseTypeClass("LOADCOUNTRY");
        stranger = new HouseTypeClass("LOADSTRANGER");
        PlayerPtr = new HouseClass(country);
        for (int i = 1; i <= 3; i++)
            Put("DROP000" + std::to_string(i) + ".SHP", Solid_Shape(SCREEN_W, SCREEN_H, 1, 20));
        for (int i = 1; i <= 4; i++) Put("DGREEN" + std::to_string(i) + ".SHP", Solid_Shape(20, 20, 3, 40));
        Put("LOADOUT.SHP", Solid_Shape(100, 40, 4, 50));
        Put("PILOTLIT.SHP", Solid_Shape(16, 16, 3, 60));
        Put("XXICON.SHP", Solid_Shape(64, 48, 1, 70));
        Put("DROPUP.SHP", Solid_Shape(24, 20, 2, 80));
        Put("DROPDOWN.SHP", Solid_Shape(24, 20, 2, 90));
        Put("DROPSHIP.PAL", fixtures::palette_file(3));
        Put("CAMEO.PAL", fixtures::palette_file(4));
    }
    void TearDown() override {
        record().after_call_back = nullptr;
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        PlayerPtr = nullptr;
        HXINIClass empty;
        Rule->Initialize(empty);
        delete Scen;
        Scen = nullptr;
        delete AlphaBuffer;
        delete DepthBuffer;
        delete CameoDrawer;
        CameoDrawer = saved_cameo_drawer;
        AlphaBuffer = saved_alpha;
        DepthBuffer = saved_depth;
        Keyboard = saved_keyboard;
        keyboard.reset();
        Stage::TearDown();
    }

    UnitTypeClass* Type(char const* name, int cost, bool owned = true) {
        auto* type = new UnitTypeClass(name);
        type->Cost = cost;
        type->TechLevel = 1;
        type->Owner = 1 << (owned ? HouseTypes.ID(country) : HouseTypes.ID(stranger));
        return type;
    }
    void Offer(std::vector<UnitTypeClass*> const& types, std::vector<int> const& maximums = {}) {
        for (size_t i = 0; i < types.size(); i++) {
            Scen->AllowableUnits.Add(types[i]);
            Scen->AllowableUnitMaximums.Add(i < maximums.size() ? maximums[i] : -1);
            Scen->DropshipCounts.Add(0);
        }
    }
    static Click Cell(unsigned at, int k) { return {at, 491 + 32 + 68 * (k % 2), 25 + 24 + 50 * (k / 2)}; }
    // Slot j of dropship d's centre for n dropships (the slots hold the 64 × 48 empty cameo).
    static Click Slot(unsigned at, int n, int slot) {
        int const xs[5] = {53, 119, 53, 119, 185};
        int const ys[3][15] = {{69, 69, 119, 119, 119},
                               {69, 69, 119, 119, 119, 209, 209, 259, 259, 259},
                               {39, 39, 89, 89, 89, 159, 159, 209, 209, 209, 279, 279, 329, 329, 329}};
        return {at, xs[slot % 5] + 32, ys[n - 1][slot] + 24};
    }
    static Click Down(unsigned at) { return {at, 557 + 12, 229 + 10}; }

    // Runs the screen: each pass moves the clock 10 ms; the clicks go into the keyboard buffer at
    // their times, and Space follows the last one after `space_after` ms.
    void Run(int dropships, int budget, std::vector<Click> clicks, unsigned space_after = 50) {
        Scen->StartingDropships = dropships;
        PlayerPtr->Balance = budget;
        unsigned elapsed = 0;
        size_t next = 0;
        unsigned const space_at = (clicks.empty() ? 0 : clicks.back().at) + space_after;
        bool space_put = false;
        passes = 0;
        record().on = true;
        record().after_call_back = [&] {
            passes++;
            clock.advance_ms(10);
            elapsed += 10;
            while (next < clicks.size() && clicks[next].at <= elapsed) {
                // A pointer presses where it is.
                if (MouseCursor != nullptr) MouseCursor->Set_Mouse_Point(clicks[next].x, clicks[next].y);
                Keyboard->Put_Mouse_Message(KN_LMOUSE, clicks[next].x, clicks[next].y, false);
                Keyboard->Put_Mouse_Message(KN_LMOUSE, clicks[next].x, clicks[next].y, true);
                next++;
            }
            if (probe) probe(elapsed);
            if (!space_put && (elapsed >= space_at || passes > 100000)) {
                Keyboard->Put_Key_Message(0x20, false);
                space_put = true;
            }
        };
        testing::internal::CaptureStderr();
        Dropship_Screen();
        log = testing::internal::GetCapturedStderr();
        // The screen's end is a marker line for the live checks, not a message of the screen.
        std::string const end_line = "loadout: the screen ends\n";
        for (size_t at; (at = log.find(end_line)) != std::string::npos;) log.erase(at, end_line.size());
        record().after_call_back = nullptr;
        record().on = false;
    }
    std::vector<TechnoTypeClass*> Loaded(int d) const {
        DropshipLoadoutClass const& list = PlayerPtr->Loadouts[d];
        return std::vector<TechnoTypeClass*>(list.Types, list.Types + list.Count);
    }

    HouseTypeClass* country = nullptr;
    HouseTypeClass* stranger = nullptr;
    std::unique_ptr<BKKeyboardClass> keyboard;
    BKKeyboardClass* saved_keyboard = nullptr;
    ABuffer* saved_alpha = nullptr;
    ConvertClass* saved_cameo_drawer = nullptr;
    ZBuffer* saved_depth = nullptr;
    int passes = 0;
    std::string log;
    // Runs after each pass's Call_Back, with the screen's time.
    std::function<void(unsigned)> probe;
};

unsigned short Alpha_At(int x, int y) {
    return *static_cast<unsigned short*>(AlphaBuffer->Get_Buffer_Offset(Point2D{x, y}));
}

// The frames drawn at a place (relative to the background, which covers the screen here).
std::vector<int> Frames_At(Point2D const& at) {
    std::vector<int> out;
    for (Drawn const& d : record().drawn)
        if (d.at == at && d.surface == HiddenSurface) out.push_back(d.frame);
    return out;
}

Point2D const PILOT{284, 151};

struct Cursor : BKMouseClass {
    Cursor() : BKMouseClass(nullptr, nullptr) {}
    void Draw_Mouse(Surface*, bool) override {}
    void Erase_Mouse(Surface*, bool) override {}
};

using Types = std::vector<TechnoTypeClass*>;

TEST_F(LoadoutScreen, OneDropshipTakesFiveAndThreeTakeTheSixthIntoTheSecond) {
    UnitTypeClass* a = Type("LOADA", 100);
    UnitTypeClass* b = Type("LOADB", 200);
    Offer({a, b});
    std::vector<Click> clicks;
    for (int i = 0; i < 6; i++) clicks.push_back(Cell(400 * unsigned(i + 1), i == 5 ? 1 : 0));
    Run(1, 10000, clicks);
    EXPECT_EQ(Loaded(0), (Types{a, a, a, a, a})) << "adds stop after five";
    EXPECT_TRUE(Loaded(1).empty());
    EXPECT_EQ(PlayerPtr->Loadouts[0].TotalCost, 500);
    EXPECT_EQ(PlayerPtr->Balance, 10000) << "nothing is charged";
    for (DropshipLoadoutClass& list : PlayerPtr->Loadouts) list.Clear();

    Run(3, 10000, clicks);
    EXPECT_EQ(Loaded(0), (Types{a, a, a, a, a}));
    EXPECT_EQ(Loaded(1), (Types{b})) << "the sixth goes to the second dropship's first slot";
    EXPECT_EQ(PlayerPtr->Loadouts[1].TotalCost, 200);
}

TEST_F(LoadoutScreen, TheBudgetAcceptsAnExactCostAndRefusesOneCreditMore) {
    UnitTypeClass* a = Type("LOADA", 300);
    Offer({a});
    Run(1, 300, {Cell(400, 0), Cell(800, 0)});
    EXPECT_EQ(Loaded(0), (Types{a}));
    EXPECT_TRUE(log.empty()) << "no message: " << log;
    PlayerPtr->Loadouts[0].Clear();
    Run(1, 299, {Cell(400, 0)});
    EXPECT_TRUE(Loaded(0).empty());
}

TEST_F(LoadoutScreen, PressesWithinTheLockoutAreIgnored) {
    UnitTypeClass* a = Type("LOADA", 100);
    UnitTypeClass* b = Type("LOADB", 100);
    Offer({a, b});
    Run(1, 10000, {Cell(400, 0), Cell(600, 1), Cell(1000, 1)});
    EXPECT_EQ(Loaded(0), (Types{a, b})) << "the press 200 ms after the first is ignored";
    PlayerPtr->Loadouts[0].Clear();
    // A press on an empty cell adds nothing but starts the lockout.
    Run(1, 10000, {Cell(400, 7), Cell(550, 0), Cell(1000, 1)});
    EXPECT_EQ(Loaded(0), (Types{b}));
}

TEST_F(LoadoutScreen, NineTypesScrollOnceAndEightNever) {
    std::vector<UnitTypeClass*> types;
    for (int i = 0; i < 9; i++) types.push_back(Type(("LOADT" + std::to_string(i)).c_str(), 10 + i * 10 + 1));
    Offer(types);
    // Down: the cells show entries 2 to 9; the last cell is empty; a second down does nothing.
    Run(1, 10000, {Down(400), Cell(800, 7), Cell(1200, 6), Down(1600), Cell(2000, 0)});
    EXPECT_EQ(Loaded(0), (Types{types[8], types[2]}));
    PlayerPtr->Loadouts[0].Clear();

    Scen->AllowableUnits.Clear();
    Scen->AllowableUnitMaximums.Clear();
    Scen->DropshipCounts.Clear();
    types.pop_back();
    Offer(types);
    Run(1, 10000, {Down(400), Cell(800, 0)});
    EXPECT_EQ(Loaded(0), (Types{types[0]})) << "eight types never scroll";
}

TEST_F(LoadoutScreen, ALimitedTypeChosenToItsMaximumIsRefusedUntilOneIsRemoved) {
    UnitTypeClass* a = Type("LOADA", 100);
    UnitTypeClass* b = Type("LOADB", 100);
    Offer({a, b}, {2, -1});
    Run(1, 10000, {Cell(400, 0), Cell(800, 0), Cell(1200, 0), Cell(1600, 1)});
    EXPECT_EQ(Loaded(0), (Types{a, a, b})) << "the third add is refused";
    EXPECT_EQ(Scen->DropshipCounts[0], 2);
    EXPECT_EQ(Scen->DropshipCounts[1], 0) << "an unlimited type is not counted";
    PlayerPtr->Loadouts[0].Clear();
    EXPECT_EQ(Scen->DropshipCounts[0], 0);
    // Removing one brings the count below the maximum again: the next add is taken.
    Run(1, 10000, {Cell(400, 0), Cell(800, 0), Slot(1200, 1, 0), Cell(1600, 0), Cell(2000, 0)});
    EXPECT_EQ(Loaded(0), (Types{a, a}));
    EXPECT_EQ(Scen->DropshipCounts[0], 2);
}

TEST_F(LoadoutScreen, RemovingTheFirstOfThreeKeepsTheOrder) {
    UnitTypeClass* a = Type("LOADA", 100);
    UnitTypeClass* b = Type("LOADB", 200);
    UnitTypeClass* c = Type("LOADC", 300);
    Offer({a, b, c});
    Run(2, 10000, {Cell(400, 0), Cell(800, 1), Cell(1200, 2), Slot(1600, 2, 0), Slot(2000, 2, 2)});
    EXPECT_EQ(Loaded(0), (Types{b, c})) << "the emptied third slot cannot be pressed";
    EXPECT_EQ(PlayerPtr->Loadouts[0].TotalCost, 500);
}

// Removing the first of three: the two after it move one slot left, each with a dissolve from its
// old cameo, and the third slot dissolves into the background, all from the remove's pass.
TEST_F(LoadoutScreen, RemovingTheFirstOfThreeDissolvesEverySlotFromItOn) {
    UnitTypeClass* a = Type("LOADA", 100);
    UnitTypeClass* b = Type("LOADB", 200);
    UnitTypeClass* c = Type("LOADC", 300);
    Offer({a, b, c});
    Point2D const slots[3] = {{53 + 10, 69 + 10}, {119 + 10, 69 + 10}, {53 + 10, 119 + 10}};
    std::vector<std::pair<unsigned, std::vector<int>>> alpha;
    probe = [&](unsigned t) {
        std::vector<int> values;
        for (Point2D const& at : slots) values.push_back(Alpha_At(at.X, at.Y));
        alpha.emplace_back(t, values);
    };
    // The adds' dissolves have ended (the last at 1210 + 1093) when the remove comes at 2600.
    Run(1, 10000, {Cell(400, 0), Cell(800, 1), Cell(1200, 2), Slot(2600, 1, 0)}, 2000);
    auto at = [&](unsigned t) {
        for (auto const& [when, values] : alpha)
            if (when >= t) return values;
        return std::vector<int>(3, -1);
    };
    EXPECT_EQ(at(2500), (std::vector<int>{127, 127, 127})) << "all three shown before the remove";
    for (unsigned t : {2700u, 3000u, 3500u}) {
        std::vector<int> const values = at(t);
        for (int q = 0; q < 3; q++)
            EXPECT_NEAR(values[size_t(q)], Dissolve_Level(t - 2610), 3) << "slot " << q << " at " << t;
    }
    EXPECT_EQ(at(3800), (std::vector<int>{127, 127, 127})) << "each ended 1093 ms after the remove";
    EXPECT_EQ(Loaded(0), (Types{b, c}));
}

TEST_F(LoadoutScreen, SpaceAtOnceHandsTheUnitsOverDropshipByDropship) {
    UnitTypeClass* a = Type("LOADA", 100);
    UnitTypeClass* b = Type("LOADB", 250);
    Offer({a, b}, {-1, 3});
    std::vector<Click> clicks;
    for (int i = 0; i < 7; i++) clicks.push_back(Cell(400 * unsigned(i + 1), i % 2));
    // Space 10 ms after the last add, while its dissolve and fade still run.
    Run(2, 10000, clicks, 10);
    EXPECT_EQ(Loaded(0), (Types{a, b, a, b, a}));
    EXPECT_EQ(Loaded(1), (Types{b, a}));
    EXPECT_EQ(PlayerPtr->Loadouts[0].TotalCost, 300 + 500);
    EXPECT_EQ(PlayerPtr->Loadouts[1].TotalCost, 350);
    EXPECT_EQ(Scen->DropshipCounts[1], 3) << "the chosen count of the limited type";
    EXPECT_EQ(Scen->DropshipCounts[0], 0);
}

TEST_F(LoadoutScreen, TheOfferedListFollowsTheScenarioOrTheHouse) {
    UnitTypeClass* a = Type("LOADA", 100);
    UnitTypeClass* foreign = Type("LOADF", 100, false);
    UnitTypeClass* none = Type("LOADN", 100);
    // Listed twice, offered twice; a foreign type and one of maximum 0 are left out.
    Offer({foreign, none, a, a}, {-1, 0, -1, -1});
    Run(1, 10000, {Cell(400, 0), Cell(800, 1), Cell(1200, 2)});
    EXPECT_EQ(Loaded(0), (Types{a, a}));
    PlayerPtr->Loadouts[0].Clear();

    // Without a list: infantry first, then vehicles, of the house's tech level or below, costing
    // 11 or more, not of level -1, not civilians, owned. The types made above stay listed.
    Scen->AllowableUnits.Clear();
    Scen->AllowableUnitMaximums.Clear();
    Scen->DropshipCounts.Clear();
    Type("LOADCHEAP", 10);
    UnitTypeClass* eleven = Type("LOADELEVEN", 11);
    Type("LOADHIGH", 100)->TechLevel = 5;
    Type("LOADNEVER", 100)->TechLevel = -1;
    UnitTypeClass* level = Type("LOADLEVEL", 100);
    level->TechLevel = 4;
    auto* soldier = new InfantryTypeClass("LOADSOLDIER");
    soldier->Cost = 50;
    soldier->TechLevel = 1;
    soldier->Owner = 1 << HouseTypes.ID(country);
    auto* civilian = new InfantryTypeClass("LOADCIVILIAN");
    civilian->Cost = 50;
    civilian->TechLevel = 1;
    civilian->Owner = soldier->Owner;
    civilian->Category = CATEGORY_CIVILIAN;
    PlayerPtr->Static.TechLevel = 4;
    std::vector<Click> clicks;
    for (int k = 0; k < 6; k++) clicks.push_back(Cell(400 * unsigned(k + 1), k));
    Run(2, 10000, clicks);
    EXPECT_EQ(Loaded(0), (Types{soldier, a, none, eleven, level}));
    EXPECT_TRUE(Loaded(1).empty()) << "the sixth cell is empty";
}

TEST_F(LoadoutScreen, ABadBackgroundKeepsTheScreenShutAndMoreThanThreeDropshipsUseThree) {
    UnitTypeClass* a = Type("LOADA", 100);
    Offer({a});
    std::vector<fixtures::ShapeFrame> packed(1);
    packed[0].width = 64;
    packed[0].height = 40;
    packed[0].pixels.assign(64 * 40, 5);
    packed[0].compressed = true;
    Put("DROP0001.SHP", fixtures::make_shape_file(64, 40, packed));
    Run(1, 1000, {Cell(400, 0)});
    EXPECT_NE(log.find("loadout: DROP0001.SHP is no whole unpacked picture: the screen does not open"),
              std::string::npos)
        << log;
    EXPECT_EQ(passes, 0);
    EXPECT_TRUE(Loaded(0).empty());
    EXPECT_EQ(AlphaBuffer->Area.Width, 320) << "the buffers stay as they were";

    std::vector<Click> clicks;
    for (int i = 0; i < 11; i++) clicks.push_back(Cell(400 * unsigned(i + 1), 0));
    Run(7, 100000, clicks);
    EXPECT_NE(log.find("loadout: 7 dropships; 3 used"), std::string::npos) << log;
    EXPECT_EQ(Loaded(2), (Types{a}));
}

// The enlarged game screen of render scale 2 (an 800 x 600 mode rendered at 1432 x 1168): the
// screen lies centred in the mode's own 800 x 600 at the top left, which the host is told to show,
// so a click at the background's corner plus a cell's centre adds that cell's type. At scale 1 the
// same surface centres it on the whole screen.
TEST_F(LoadoutScreen, OnTheEnlargedScreenItLiesInTheModesOwnSizeAtTheTopLeft) {
    struct Case {
        int scale;
        Point2D corner;
        bool shown_whole;
    };
    Case const cases[] = {{2, {(800 - SCREEN_W) / 2, (600 - SCREEN_H) / 2}, true},
                          {1, {(1432 - SCREEN_W) / 2, (1168 - SCREEN_H) / 2}, false}};
    UnitTypeClass* a = Type("LOADA", 100);
    UnitTypeClass* b = Type("LOADB", 200);
    Offer({a, b});
    int const saved_scale = MapZoom.RenderScale;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.scale);
        delete HiddenSurface;
        HiddenSurface = new DSurface(1432, 1168, true);
        visible = std::make_unique<ScreenSurface>(1432, 1168);
        VisibleSurface = visible.get();
        MapZoom.RenderScale = c.scale;
        bool shown_whole = false;
        probe = [&](unsigned) { shown_whole = shown_whole || tv2_enh_dialog_screen(); };
        Click const second = Cell(400, 1);
        Run(1, 1000, {{400, c.corner.X + second.x, c.corner.Y + second.y}});
        MapZoom.RenderScale = saved_scale;
        EXPECT_EQ(Loaded(0), (Types{b}));
        EXPECT_EQ(shown_whole, c.shown_whole);
        EXPECT_FALSE(tv2_enh_dialog_screen()) << "the host's usual layout is back after Space";
        PlayerPtr->Loadouts[0].Clear();
    }
}

TEST_F(LoadoutScreen, TeardownPutsTheBuffersBackOverTheirRectangle) {
    Offer({Type("LOADA", 100)});
    // The pointer rests on a cell, so the gadget chain names one of the screen's buttons.
    Cursor cursor;
    BKMouseClass* const saved = MouseCursor;
    MouseCursor = &cursor;
    cursor.Set_Mouse_Point(491 + 30, 25 + 20);
    int const mode[2] = {VideoModeWidth, VideoModeHeight};
    VideoModeWidth = SCREEN_W;
    VideoModeHeight = SCREEN_H;
    GadgetClass const* over = nullptr;
    probe = [&](unsigned) { over = GadgetClass::MouseOver; };
    Run(1, 1000, {});
    MouseCursor = saved;
    VideoModeWidth = mode[0];
    VideoModeHeight = mode[1];
    EXPECT_NE(over, nullptr);
    EXPECT_EQ(GadgetClass::MouseOver, nullptr) << "no freed button stays named";
    EXPECT_EQ(GadgetClass::LastList, nullptr);
    ASSERT_NE(AlphaBuffer, nullptr);
    ASSERT_NE(DepthBuffer, nullptr);
    EXPECT_EQ(AlphaBuffer->Area.Width, 320);
    EXPECT_EQ(AlphaBuffer->Area.Height, 200);
    EXPECT_EQ(DepthBuffer->Area.Width, 320);
    EXPECT_EQ(DepthBuffer->Area.Height, 200);
    EXPECT_EQ(LogicalSurface, HiddenSurface);
}

// The screen gives back all it took, its effects still running at Space included. A first run
// fills what the process keeps once made.
TEST_F(LoadoutScreen, TeardownGivesBackEveryByteTheScreenTook) {
    UnitTypeClass* a = Type("LOADA", 100);
    UnitTypeClass* b = Type("LOADB", 200);
    Offer({a, b}, {-1, 1});
    std::vector<Click> const clicks{Cell(400, 0), Cell(800, 1), Cell(1200, 0), Slot(1600, 2, 0),
                                    Cell(2000, 0)};
    Run(2, 10000, clicks, 10);
    for (int d = 0; d < 2; d++) PlayerPtr->Loadouts[d].Clear();
    // The test's record of the run keeps its room: what it notes again takes nothing new.
    auto keep_room = [](auto& list) {
        size_t const size = list.size();
        list.clear();
        list.reserve(2 * size);
    };
    keep_room(record().drawn);
    keep_room(record().calls);
    keep_room(record().debug_lines);
    keep_room(record().sounds);
    std::string const first_log = log;
    tv2test::MemoryMeter meter;
    // Space 10 ms after the last add: its dissolve and the limited type's fade are still running.
    Run(2, 10000, clicks, 10);
    long long const held = meter.held();
    EXPECT_GT(meter.peak(), size_t(SCREEN_W) * SCREEN_H) << "the background image at least";
    EXPECT_EQ(log, first_log);
    EXPECT_EQ(held, 0);
    EXPECT_EQ(Loaded(0), (Types{b, a, a}));
}

// A change of focus sets SurfacesRestored: the next pass draws the whole background again and
// clears the flag; without it nothing outside the screen's pieces is drawn over.
TEST_F(LoadoutScreen, RestoredSurfacesAreDrawnAgainWhole) {
    Offer({Type("LOADA", 100)});
    Point2D const spot{300, 350};
    unsigned const mark = DSurface::Pack(255, 0, 255);
    unsigned shown = 0, unflagged = 0, repainted = 0;
    bool cleared = false;
    probe = [&](unsigned t) {
        if (t == 500) {
            shown = unsigned(HiddenSurface->Get_Pixel(spot));
            HiddenSurface->Put_Pixel(spot, int(mark));
        }
        if (t == 800) {
            unflagged = unsigned(HiddenSurface->Get_Pixel(spot));
            SurfacesRestored = true;
        }
        if (t == 810) {
            repainted = unsigned(HiddenSurface->Get_Pixel(spot));
            cleared = !SurfacesRestored;
        }
    };
    Run(1, 1000, {Cell(400, 0)}, 1000);
    EXPECT_NE(shown, mark);
    EXPECT_EQ(unflagged, mark) << "no redraw without the flag";
    EXPECT_EQ(repainted, shown) << "the background again, the pass after the flag was set";
    EXPECT_TRUE(cleared);
}

TEST_F(LoadoutScreen, ALimitedCellDimsAtItsMaximumAndBrightensWhenOneIsRemoved) {
    UnitTypeClass* a = Type("LOADA", 100);
    Offer({a}, {2});
    std::vector<std::pair<unsigned, int>> alpha;
    probe = [&](unsigned t) { alpha.emplace_back(t, Alpha_At(491 + 10, 25 + 10)); };
    // Two adds reach the maximum; the second, once the first's blink has ended, starts a fade that
    // stops at half. The remove brightens the cell again.
    Run(1, 10000, {Cell(400, 0), Cell(1500, 0), Slot(2600, 1, 0)}, 1000);
    auto at = [&](unsigned t) {
        for (auto const& [when, value] : alpha)
            if (when >= t) return int(value);
        return -1;
    };
    EXPECT_EQ(at(300), 127);
    EXPECT_LT(at(600), 127) << "the first add's blink dims";
    EXPECT_GT(at(600), 63);
    EXPECT_EQ(at(1450), 127) << "and comes back";
    EXPECT_EQ(at(2400), 63) << "dimmed at the maximum";
    int const brightening = at(2700);
    EXPECT_GT(brightening, 63);
    EXPECT_LT(brightening, 127);
    EXPECT_EQ(at(3400), 127);
}

TEST_F(LoadoutScreen, RowLightsTheLoopingAnimationAndTheHoverFrame) {
    UnitTypeClass* a = Type("LOADA", 100);
    UnitTypeClass* b = Type("LOADB", 100);
    Offer({a, b}, {-1, 1});
    Cursor cursor;
    BKMouseClass* const saved = MouseCursor;
    MouseCursor = &cursor;
    cursor.Set_Mouse_Point(491 + 68 + 30, 25 + 20);
    unsigned const green = DSurface::Pack(0, 255, 0), red = DSurface::Pack(255, 0, 0);
    std::vector<std::pair<unsigned, unsigned>> frame;
    probe = [&](unsigned t) {
        frame.emplace_back(t, unsigned(HiddenSurface->Get_Pixel(Point2D{491 + 68, 25 + 10})));
        if (t == 2500) cursor.Set_Mouse_Point(300, 300);
    };
    // Row 0's light starts at the first add; the second add, 350 ms later, does not restart it.
    Run(1, 10000, {Cell(400, 1), Cell(750, 0)}, 2600);
    MouseCursor = saved;
    std::vector<int> const light = Frames_At(Point2D{371, 10});
    ASSERT_GE(light.size(), 4u);
    EXPECT_EQ(light[0], 0);
    EXPECT_EQ(light[1], 0);
    EXPECT_EQ(light[2], 1);
    for (size_t i = 2; i < light.size(); i++) EXPECT_NE(light[i], 0) << "not restarted";
    EXPECT_TRUE(Frames_At(Point2D{371, 60}).empty()) << "the other rows stay dark";
    // The loop: frame (t / 250) mod 4, each drawn once as it comes.
    std::vector<int> const loop = Frames_At(Point2D{45, 0});
    ASSERT_GE(loop.size(), 8u);
    for (size_t i = 0; i < loop.size(); i++) EXPECT_EQ(loop[i], int(i + 1) % 4) << i;
    auto at = [&](unsigned t) {
        for (auto const& [when, value] : frame)
            if (when >= t) return value;
        return 0u;
    };
    unsigned const left = unsigned(HiddenSurface->Get_Pixel(Point2D{491, 25 + 10}));
    EXPECT_EQ(at(300), green) << "the hovered cell's frame while its type is available";
    EXPECT_EQ(at(600), red) << "at its maximum";
    EXPECT_NE(at(1000), red) << "the pointer moved on to the first cell";
    EXPECT_NE(at(2700), red) << "gone once the pointer left the grid";
    EXPECT_NE(at(2700), green);
    EXPECT_NE(left, green) << "and the first cell's frame with it";
}

TEST_F(LoadoutScreen, AMinuteOnTheScreenLeavesTheScenariosGeneratorAsItWas) {
    Offer({Type("LOADA", 100)});
    Scen->RandomNumber = Random2Class(77);
    Random2Class untouched = Scen->RandomNumber;
    Run(1, 1000, {}, 60000);
    EXPECT_GT(passes, 5000);
    for (int i = 0; i < 5; i++) EXPECT_EQ(Scen->RandomNumber(0, 1000000), untouched(0, 1000000));
    // The pilot light ran on its own generator: some light was drawn in a minute at 2 % odds.
    EXPECT_FALSE(Frames_At(Point2D{284, 151}).empty());
}

// The readout counts to the budget and then stands: it restores its strip of 110 pixels from the
// readout's point, also when the number's text shrinks (1000, then 300 after an add), and leaves
// the rest of the row alone. A budget of 0 is never drawn.
TEST_F(LoadoutScreen, TheReadoutRestoresItsStripAndABudgetOfNothingIsNeverDrawn) {
    UnitTypeClass* a = Type("LOADA", 700);
    for (int budget : {0, 1000}) {
        SCOPED_TRACE(budget);
        Scen->AllowableUnits.Clear();
        Scen->AllowableUnitMaximums.Clear();
        Scen->DropshipCounts.Clear();
        Offer({a});
        Point2D const marks[] = {{500, 390}, {609, 390}, {610, 390}};
        int marked[3] = {};
        std::vector<std::pair<unsigned, std::vector<bool>>> kept;
        probe = [&](unsigned t) {
            if (t == 2400) {
                for (int i = 0; i < 3; i++) {
                    marked[i] = HiddenSurface->Get_Pixel(marks[i]) ^ 0x5A5A;
                    HiddenSurface->Put_Pixel(marks[i], marked[i]);
                }
            }
            if (t > 2400) {
                std::vector<bool> now;
                for (int i = 0; i < 3; i++) now.push_back(HiddenSurface->Get_Pixel(marks[i]) == marked[i]);
                kept.emplace_back(t, now);
            }
        };
        Run(1, budget, {Cell(2500, 0)}, 2000);
        auto at = [&](unsigned t) {
            for (auto const& [when, value] : kept)
                if (when >= t) return value;
            return std::vector<bool>{};
        };
        ASSERT_FALSE(at(2490).empty());
        EXPECT_EQ(at(2490), (std::vector<bool>{true, true, true})) << "the readout stands at its budget";
        if (budget == 0) {
            EXPECT_EQ(at(4400), (std::vector<bool>{true, true, true})) << "nothing drawn";
            EXPECT_TRUE(Loaded(0).empty());
        } else {
            EXPECT_EQ(at(4400), (std::vector<bool>{false, false, true})) << "the strip, and not beyond it";
            EXPECT_EQ(Loaded(0), Types{a});
        }
    }
}

// The hovered cell's panel is drawn once: moving within the cell leaves it, moving to another
// cell draws it again.
TEST_F(LoadoutScreen, MovingWithinACellDoesNotRedrawThePanel) {
    Offer({Type("LOADA", 100), Type("LOADB", 200)});
    Cursor cursor;
    BKMouseClass* const saved = MouseCursor;
    MouseCursor = &cursor;
    cursor.Set_Mouse_Point(491 + 10, 25 + 10);
    Point2D const mark{455, 375};
    int marked = 0;
    std::vector<std::pair<unsigned, bool>> kept;
    probe = [&](unsigned t) {
        if (t == 500) {
            marked = HiddenSurface->Get_Pixel(mark) ^ 0x5A5A;
            HiddenSurface->Put_Pixel(mark, marked);
            cursor.Set_Mouse_Point(491 + 50, 25 + 40);
        }
        if (t == 1000) cursor.Set_Mouse_Point(491 + 68 + 10, 25 + 10);
        if (t > 500) kept.emplace_back(t, HiddenSurface->Get_Pixel(mark) == marked);
    };
    Run(1, 1000, {}, 1500);
    MouseCursor = saved;
    auto at = [&](unsigned t) {
        for (auto const& [when, value] : kept)
            if (when >= t) return int(value);
        return -1;
    };
    EXPECT_EQ(at(990), 1) << "the same cell: the panel stays as it was";
    EXPECT_EQ(at(1100), 0) << "another cell: the panel is drawn again";
}

// An add and, 400 ms later, the remove of the same unit: two dissolves on slot 0. The later one
// blends its own level over the earlier one, goes on when the earlier ends, and ends 1093 ms after
// its own start, when the slot's alpha is 127 again.
TEST_F(LoadoutScreen, ASecondDissolveOnASlotBlendsOverTheFirstAndEndsOnItsOwn) {
    Offer({Type("LOADA", 100)});
    std::vector<std::pair<unsigned, int>> alpha;
    probe = [&](unsigned t) { alpha.emplace_back(t, Alpha_At(53 + 10, 69 + 10)); };
    Run(1, 1000, {Cell(400, 0), Slot(800, 1, 0)}, 2000);
    auto at = [&](unsigned t) {
        for (auto const& [when, value] : alpha)
            if (when >= t) return value;
        return -1;
    };
    // Each press is handled in the pass after it is put in the buffer: the dissolves start at 410
    // and 810 (one pass of 10 ms either way).
    EXPECT_NEAR(at(700), Dissolve_Level(700 - 410), 3) << "the add's dissolve alone";
    EXPECT_NEAR(at(1000), Dissolve_Level(1000 - 810), 3) << "the remove's, over it";
    EXPECT_NEAR(at(1530), Dissolve_Level(1530 - 810), 3) << "on after the first ended at 1503";
    EXPECT_EQ(at(1930), 127) << "ended 1093 ms after its own start";
    EXPECT_TRUE(Loaded(0).empty());
}

// The pilot light shows its frames 150 ms apart, restores its place after the last, and rests
// 60 ticks (960 ms) before it may start again.
TEST_F(LoadoutScreen, ThePilotLightStepsEvery150MsAndRestsSixtyTicks) {
    Offer({Type("LOADA", 100)});
    std::vector<std::pair<unsigned, int>> shown;
    size_t seen = 0;
    probe = [&](unsigned t) {
        std::vector<Drawn> const& drawn = record().drawn;
        for (; seen < drawn.size(); seen++) {
            if (drawn[seen].at == PILOT && drawn[seen].surface == HiddenSurface)
                shown.emplace_back(t, drawn[seen].frame);
        }
    };
    Run(1, 1000, {}, 60000);
    // Runs of the fixture's three frames.
    ASSERT_GE(shown.size(), 6u);
    unsigned last_start = 0;
    int runs = 0;
    for (size_t i = 0; i + 2 < shown.size(); i += 3) {
        SCOPED_TRACE(i);
        ASSERT_EQ(shown[i].second, 0);
        EXPECT_EQ(shown[i + 1].second, 1);
        EXPECT_EQ(shown[i + 2].second, 2);
        EXPECT_EQ(shown[i + 1].first - shown[i].first, 150u);
        EXPECT_EQ(shown[i + 2].first - shown[i].first, 300u);
        // Put back at 450 ms, then 60 ticks of the clock that counts 16 ms a tick.
        if (runs++ > 0) {
            EXPECT_GE(shown[i].first - last_start, 450u + 960u - 16u);
        }
        last_start = shown[i].first;
    }
    EXPECT_GE(runs, 2);
}

// The light's own generator, seeded as the screen seeds it, says which of its draws first falls
// below 2 % of its range: the light starts at that draw, one every 5 ticks of 16 ms (64 to 80 ms
// after the last, at the next 10 ms pass), and at no earlier one.
TEST_F(LoadoutScreen, ThePilotLightStartsAtTheFirstDrawBelowTwoPercent) {
    auto first_low_draw = [](unsigned seed) {
        Random2Class oracle(seed);
        for (int k = 0; k < 3; ++k)
            if (double(oracle(0, 2147483646)) < 0.02 * 2147483646.0) return k;
        return -1;
    };
    // A seed whose first draw starts the light, and one whose first does not but whose second does.
    unsigned seeds[2] = {0, 0};
    bool found[2] = {false, false};
    for (unsigned seed = 1; seed < 100000 && !(found[0] && found[1]); ++seed) {
        int const k = first_low_draw(seed);
        if ((k == 0 || k == 1) && !found[k]) {
            seeds[k] = seed;
            found[k] = true;
        }
    }
    ASSERT_TRUE(found[0] && found[1]);
    unsigned const saved_seed = Seed;
    struct Case {
        int draw;
        unsigned earliest, latest;
    } const cases[] = {{0, 64, 90}, {1, 128, 170}};
    Offer({Type("LOADA", 100)});
    for (Case const& c : cases) {
        SCOPED_TRACE(c.draw);
        Seed = seeds[c.draw];
        unsigned start = 0;
        size_t seen = record().drawn.size();
        probe = [&](unsigned t) {
            std::vector<Drawn> const& drawn = record().drawn;
            for (; seen < drawn.size(); seen++)
                if (start == 0 && drawn[seen].at == PILOT && drawn[seen].surface == HiddenSurface &&
                    drawn[seen].frame == 0)
                    start = t;
        };
        Run(1, 1000, {}, 400);
        EXPECT_GE(start, c.earliest);
        EXPECT_LE(start, c.latest);
    }
    Seed = saved_seed;
}

// ---- Effects on the fake clock ----

TEST(LoadoutEffects, ABlinkTurnsAt455AndEndsAt127) {
    ButtonFadeEffect fade{1000, 0, 127.0f, -1.0f, false};
    EXPECT_EQ(Fade_Value(fade, 1000), 127);
    EXPECT_EQ(Fade_Value(fade, 1000 + 454), 127 - 454 / 7);
    EXPECT_LT(fade.FadeDirection, 0.0f);
    EXPECT_EQ(Fade_Value(fade, 1000 + 455), 63);
    EXPECT_GT(fade.FadeDirection, 0.0f);
    EXPECT_EQ(fade.StartTime, 1455u);
    EXPECT_EQ(Fade_Value(fade, 1455 + 447), 126);
    EXPECT_EQ(Fade_Value(fade, 1455 + 448), 127);
    EXPECT_EQ(Fade_Value(fade, 1455 + 5000), 127);
    ButtonFadeEffect up{0, 0, 63.0f, 1.0f, false};
    EXPECT_EQ(Fade_Value(up, 0), 63);
    EXPECT_EQ(Fade_Value(up, 70), 73);
}

TEST(LoadoutEffects, ADissolvesLevelIsSevenThirtiethsOfItsTime) {
    EXPECT_EQ(Dissolve_Level(0), 0);
    EXPECT_EQ(Dissolve_Level(30), 7);
    EXPECT_EQ(Dissolve_Level(1092), 254);
    EXPECT_EQ(Dissolve_Level(1093), 255);
    EXPECT_EQ(Dissolve_Level(4000000000u), 255);
}

TEST(LoadoutEffects, TheReadoutStepsTowardsTheBudget) {
    // 0.04 × √1000 × 50 = 63.2.
    EXPECT_EQ(Readout_Step(0, 1000, 50), 63);
    EXPECT_EQ(Readout_Step(1000, 0, 50), -63);
    EXPECT_EQ(Readout_Step(990, 1000, 500), 10) << "never past the budget";
    EXPECT_EQ(Readout_Step(0, 0, 50), 0);
}

TEST(LoadoutEffects, ThePanelsLines) {
    if (Rule == nullptr) Rule = new RulesClass;
    auto* type = new UnitTypeClass("LOADINFO");
    type->Cost = 700;
    std::string const sixty(60, 'N');
    std::snprintf(type->Name, sizeof type->Name, "%s", sixty.c_str());
    unsigned short lines[4][40];
    Unit_Info_Lines(type, true, lines);
    auto text = [](unsigned short const* line) {
        std::string out;
        for (; *line != 0; line++) out += char(*line);
        return out;
    };
    EXPECT_EQ(text(lines[0]), "Name: " + std::string(33, 'N')) << "cut at the 40-unit buffer";
    EXPECT_EQ(text(lines[1]), "Armament: NONE");
    EXPECT_EQ(text(lines[2]).rfind("Armor: ", 0), 0u);
    EXPECT_EQ(text(lines[3]), "Cost: 700");
    Unit_Info_Lines(type, false, lines);
    EXPECT_EQ(text(lines[3]), "Cost: N/A");
    std::snprintf(type->Name, sizeof type->Name, "%s", "Per %d %s cent");
    Unit_Info_Lines(type, true, lines);
    EXPECT_EQ(text(lines[0]), "Name: Per %d %s cent") << "a name is no format";
    HXINIClass empty;
    Rule->Initialize(empty);
}

} // namespace
