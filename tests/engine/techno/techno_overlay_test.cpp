// The health row, selection bracket and veterancy badge drawn on a memory surface, against the
// python3 rendition of the bar rules beside this file: each pip set is one-pixel frames, so the
// model's positions and the blitter's ink for each frame give the whole expected picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "frontend/options.h"
#include "display/tactical.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/palette.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "objects/objtype.h"
#include "objects/tracker.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/shape_files.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "combat/bomb.h"
#include "combat/capturemanager.h"
#include "combat/weapon.h"

namespace techno_overlay_test {

constexpr int SW = 200, SH = 200;
constexpr int BACKGROUND = 0x7BEF;

PaletteClass Ramp() {
    PaletteClass palette;
    for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i) {
        palette[i] = RGBClass(static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                              static_cast<unsigned char>(i / 2));
    }
    return palette;
}

// Frames of one pixel each in a set 32 wide: frame f's pixel, in ink `first` + f, lies f pixels
// right of the set's left edge, so a centred frame lands at (x - 16 + f, y) and its place names it.
constexpr int SET_WIDTH = 32;
std::vector<uint8_t> Dots(int frames, int first) {
    std::vector<fixtures::ShapeFrame> list;
    for (int f = 0; f < frames; ++f) {
        fixtures::ShapeFrame frame;
        frame.x = f;
        frame.width = 1;
        frame.height = 1;
        frame.pixels = {static_cast<uint8_t>(first + f)};
        list.push_back(frame);
    }
    return fixtures::make_shape_file(SET_WIDTH, 1, list);
}

Point2D Dot_Of(int frame, int x, int y) {
    return Point2D{x - SET_WIDTH / 2 + frame, y};
}

struct Overlay : Battlefield {
    void SetUp() override {
        Battlefield::SetUp();
        Rule->ConditionRed = 0.25;
        Rule->ConditionYellow = 0.5;
        saved_logical = LogicalSurface;
        saved_normal = NormalDrawer;
        saved_pips = ObjectTypeClass::PipShapes;
        saved_select = ObjectTypeClass::SelectShapes;
        saved_pip2 = ObjectTypeClass::Pip2Shapes;
        saved_talk = ObjectTypeClass::TalkBubbleShapes;
        ObjectTypeClass::Pip2Shapes = reinterpret_cast<ShapeSet const*>(pip2.data());
        ObjectTypeClass::TalkBubbleShapes = reinterpret_cast<ShapeSet const*>(bubbles.data());
        drawer = std::make_unique<ConvertClass>(palette, palette, ours, 1, false);
        NormalDrawer = drawer.get();
        ObjectTypeClass::PipShapes = reinterpret_cast<ShapeSet const*>(pips.data());
        ObjectTypeClass::SelectShapes = reinterpret_cast<ShapeSet const*>(brackets.data());
        LogicalSurface = &ours;
    }
    void TearDown() override {
        LogicalSurface = saved_logical;
        NormalDrawer = saved_normal;
        ObjectTypeClass::PipShapes = saved_pips;
        ObjectTypeClass::SelectShapes = saved_select;
        ObjectTypeClass::Pip2Shapes = saved_pip2;
        ObjectTypeClass::TalkBubbleShapes = saved_talk;
        TechnoClass::TalkBubbleOwner = nullptr;
        TechnoClass::TalkBubbleType = 0;
        TechnoClass::TalkBubbleTimer = 0;
        Battlefield::TearDown();
    }

    // The ink a frame leaves when drawn with the flags.
    int Ink(ShapeSet const* shapes, int frame, unsigned flags) {
        BSurface scratch{2 * SET_WIDTH, 4, 2};
        scratch.Fill(BACKGROUND);
        Draw_Shape(scratch, *NormalDrawer, shapes, frame, Point2D{SET_WIDTH, 1}, scratch.Get_Rect(),
                   ShapeFlags_Type(flags));
        return scratch.Get_Pixel(Dot_Of(frame, SET_WIDTH, 1));
    }

    // The model's answer drawn by hand into `theirs`; the number of its pixels on the surface.
    int Paint(std::string const& words) {
        std::set<std::pair<int, int>> placed;
        theirs.Fill(BACKGROUND);
        std::istringstream in(words);
        std::string word;
        while (in >> word) {
            if (word == "-") break;
            std::vector<std::string> part;
            std::istringstream fields(word);
            std::string field;
            while (std::getline(fields, field, ':')) part.push_back(field);
            EXPECT_EQ(part.size(), 5u) << word;
            if (part.size() != 5u) break;
            ShapeSet const* shapes = part[0] == "pip"    ? ObjectTypeClass::PipShapes
                                     : part[0] == "pip2" ? ObjectTypeClass::Pip2Shapes
                                                         : ObjectTypeClass::SelectShapes;
            int const frame = std::stoi(part[1]);
            Point2D const at = Dot_Of(frame, std::stoi(part[2]), std::stoi(part[3]));
            if (at.X < 0 || at.Y < 0 || at.X >= SW || at.Y >= SH) continue;
            theirs.Put_Pixel(at, Ink(shapes, frame, unsigned(std::stoi(part[4]))));
            placed.insert({at.X, at.Y});
        }
        return int(placed.size());
    }

    int Drawn() {
        int count = 0;
        for (int y = 0; y < SH; ++y) {
            for (int x = 0; x < SW; ++x) count += ours.Get_Pixel({x, y}) != BACKGROUND ? 1 : 0;
        }
        return count;
    }

    int Differences() {
        int count = 0;
        for (int y = 0; y < SH; ++y) {
            for (int x = 0; x < SW; ++x) count += ours.Get_Pixel({x, y}) != theirs.Get_Pixel({x, y}) ? 1 : 0;
        }
        return count;
    }

    PaletteClass palette = Ramp();
    BSurface ours{SW, SH, 2};
    BSurface theirs{SW, SH, 2};
    std::unique_ptr<ConvertClass> drawer;
    std::vector<uint8_t> pips = Dots(21, 20);
    std::vector<uint8_t> brackets = Dots(2, 120);
    std::vector<uint8_t> pip2 = Dots(24, 150);
    std::vector<uint8_t> bubbles = Dots(4, 200);
    ShapeSet const* saved_pip2 = nullptr;
    ShapeSet const* saved_talk = nullptr;
    Surface* saved_logical = nullptr;
    ConvertClass* saved_normal = nullptr;
    ShapeSet const* saved_pips = nullptr;
    ShapeSet const* saved_select = nullptr;
};

TEST_F(Overlay, HealthRowsAndBracketsMatchThePythonRendition) {
    InfantryTypeClass* soldier_type = new InfantryTypeClass("TSOLDIER");
    soldier_type->Strength = 120;
    BuildingTypeClass* hut_type = new BuildingTypeClass("THUT");
    hut_type->Strength = 300;
    hut_type->BuildingHeight = 4;
#if TV2_EDITION_QM
    soldier_type->PixelSelectionBracketDelta = 4;
    char const* edition = "qm";
#else
    char const* edition = "tv2";
#endif
    // Objects of the enemy's: the player sees no pips of theirs, so only the rows are drawn.
    struct Case {
        char const* kind;
        bool selected;
        int strength;
        Point2D at;
    } const cases[] = {
        {"vehicle", true, 3, {100, 100}},     {"vehicle", false, 300, {100, 100}},
        {"vehicle", true, 75, {60, 40}},      {"vehicle", false, 150, {100, 100}},
        {"vehicle", false, 180, {10, 30}},    {"infantry", true, 60, {50, 60}},
        {"infantry", false, 14, {120, 150}},  {"infantry", true, 120, {5, 30}},
        {"building", false, 100, {100, 100}}, {"building", false, 300, {100, 120}},
        {"building", false, 10, {100, 120}},
    };
    std::vector<std::string> argv = {"/usr/bin/python3",
                                     std::string(TV2_SOURCE_DIR) + "/tests/engine/techno/overlay_model.py"};
    for (Case const& c : cases) {
        std::ostringstream questions;
        std::string const kind = c.kind;
        int const full = kind == "infantry" ? 120 : 300;
        questions << c.kind << ' ' << (c.selected ? 1 : 0) << ' ' << c.strength << ' ' << full << " 0.25 0.5 "
                  << (kind == "infantry" ? 4 : 0) << ' ' << c.at.X << ' ' << c.at.Y << ' ' << edition;
        if (kind == "building") {
            Coord const size = hut_type->Lepton_Dimensions();
            questions << ' ' << size.X << ' ' << size.Y << ' ' << size.Z;
        }
        argv.push_back(questions.str());
    }
    auto model = tv2test::run_child(argv);
    ASSERT_EQ(model.status, 0) << model.output;
    std::istringstream answers(model.output);
    for (Case const& c : cases) {
        std::string line;
        ASSERT_TRUE(std::getline(answers, line));
        std::string const kind = c.kind;
        TechnoClass* techno = nullptr;
        if (kind == "vehicle") {
            techno = new UnitClass(Tank, Enemy);
        } else if (kind == "infantry") {
            techno = new InfantryClass(soldier_type, Enemy);
        } else {
            techno = new BuildingClass(hut_type, Enemy);
        }
        techno->Strength = c.strength;
        techno->IsSelected = c.selected;
        ours.Fill(BACKGROUND);
        techno->Draw_Health_Bar(c.at, ours.Get_Rect(), false);
        int const expected = Paint(line);
        EXPECT_EQ(Differences(), 0) << c.kind << " at " << c.strength << ": " << line;
        EXPECT_EQ(Drawn(), expected) << line;
        EXPECT_GT(expected, 0) << line;
        delete techno;
    }
}

TEST_F(Overlay, TheVeterancyBadge) {
    UnitClass* unit = new UnitClass(Tank, Enemy);
    struct Case {
        float level;
        int frame;
    } const cases[] = {
#if TV2_EDITION_QM
        {-0.25f, 19},
#else
        {-0.25f, 18},
#endif
        {0.0f, -1},
        {0.99f, -1},
        {1.0f, 14},
        {1.99f, 14},
        {2.0f, 15},
        {3.5f, 15},
    };
    ASSERT_NE(Ink(ObjectTypeClass::PipShapes, 14, 0xE00), BACKGROUND);
    for (Case const& c : cases) {
        unit->Veterancy.Veterancy = c.level;
        ours.Fill(BACKGROUND);
        unit->DrawVeterancyPips(Point2D{50, 50}, ours.Get_Rect());
        theirs.Fill(BACKGROUND);
        if (c.frame >= 0)
            theirs.Put_Pixel(Dot_Of(c.frame, 60, 56), Ink(ObjectTypeClass::PipShapes, c.frame, 0xE00));
        EXPECT_EQ(Differences(), 0) << c.level;
    }
    delete unit;
}

// The rows of pips of the player's own objects, each case drawn by Draw_Pips and by the model.
TEST_F(Overlay, PipRowsMatchThePythonRendition) {
#if TV2_EDITION_QM
    char const* edition = "qm";
#else
    char const* edition = "tv2";
#endif
    InfantryTypeClass* small = new InfantryTypeClass("TPIPA");
    small->Size = 1.0;
    small->PhysicalSize = 1.0;
    small->Pip = PIP_PERSON_GREEN;
    InfantryTypeClass* broad = new InfantryTypeClass("TPIPB");
    broad->Size = 1.0;
    broad->PhysicalSize = 2.0;
    broad->Pip = PIP_PERSON_RED;
    struct Case {
        char const* name;
        char const* kind;
        PipScaleType scale;
        int ammo_cap, wrap, ammo, passengers, storage, spawns;
        bool gunner;
        float a, b;
        std::vector<InfantryTypeClass*> cargo;
        char const* scale_word;
    };
    std::vector<Case> const cases = {
        {"ammo dealt over three columns", "vehicle", PIP_AMMO, 6, 3, 4, 0, 0, 0, false, 0, 0, {}, "ammo"},
        {"ammo in one column", "vehicle", PIP_AMMO, 5, 1, 5, 0, 0, 0, false, 0, 0, {}, "ammo"},
        {"empty magazine, rounds wider than the columns",
         "vehicle",
         PIP_AMMO,
         2,
         3,
         0,
         0,
         0,
         0,
         false,
         0,
         0,
         {},
         "ammo"},
        {"stored resource of both kinds",
         "vehicle",
         PIP_VERDITE,
         0,
         0,
         0,
         0,
         20,
         0,
         false,
         8,
         4,
         {},
         "verdite"},
        {"two passengers, one broad",
         "vehicle",
         PIP_PASSENGERS,
         0,
         0,
         0,
         5,
         0,
         0,
         false,
         0,
         0,
         {small, broad},
         "passengers"},
        {"gunner seat apart",
         "vehicle",
         PIP_PASSENGERS,
         0,
         0,
         0,
         4,
         0,
         0,
         true,
         0,
         0,
         {small, small},
         "passengers"},
        {"hold overflowing its row",
         "vehicle",
         PIP_PASSENGERS,
         0,
         0,
         0,
         2,
         0,
         0,
         false,
         0,
         0,
         {small, small, small},
         "passengers"},
        {"spawned aircraft places", "building", PIP_NONE, 0, 0, 0, 0, 0, 3, false, 0, 0, {}, "none"},
        {"stored resource on a building",
         "building",
         PIP_VERDITE,
         0,
         0,
         0,
         0,
         20,
         2,
         false,
         8,
         4,
         {},
         "verdite"},
        {"soldier's spawns", "infantry", PIP_NONE, 0, 0, 0, 0, 0, 2, false, 0, 0, {}, "none"},
    };
    Point2D const at{100, 100};
    std::vector<std::string> argv = {"/usr/bin/python3",
                                     std::string(TV2_SOURCE_DIR) + "/tests/engine/techno/overlay_model.py"};
    std::vector<TechnoClass*> objects;
    for (Case const& c : cases) {
        std::string const kind = c.kind;
        TechnoTypeClass* type = nullptr;
        TechnoClass* techno = nullptr;
        std::string const name = "TPIPS" + std::to_string(objects.size());
        if (kind == "vehicle") {
            UnitTypeClass* t = new UnitTypeClass(name.c_str());
            type = t;
            techno = new UnitClass(t, Own);
        } else if (kind == "infantry") {
            InfantryTypeClass* t = new InfantryTypeClass(name.c_str());
            type = t;
            techno = new InfantryClass(t, Own);
        } else {
            BuildingTypeClass* t = new BuildingTypeClass(name.c_str());
            type = t;
            techno = new BuildingClass(t, Own);
        }
        type->Strength = 100;
        type->PipScale = c.scale;
        type->Ammo = c.ammo_cap;
        type->PipWrap = c.wrap;
        type->Passengers = c.passengers;
        type->Storage = c.storage;
        type->SpawnsNumber = c.spawns;
        type->Gunner = c.gunner;
        techno->Strength = 100;
        techno->Ammo = c.ammo;
        techno->VerditeStorage.Amounts[0] = c.a * 0.75f;
        techno->VerditeStorage.Amounts[2] = c.a * 0.25f;
        techno->VerditeStorage.Amounts[1] = c.b;
        for (auto it = c.cargo.rbegin(); it != c.cargo.rend(); ++it)
            techno->Cargo.Attach(new InfantryClass(*it, Own));
        objects.push_back(techno);
        std::ostringstream q;
        q << "pips " << c.kind << ' ' << at.X << ' ' << at.Y << ' ' << edition << ' ' << c.spawns << " 0 "
          << c.scale_word << ' ' << type->Max_Pips() << ' ' << c.storage << ' ' << c.wrap << ' ' << c.ammo
          << ' ' << c.a << ' ' << c.b << ' ' << c.passengers << ' ' << (c.gunner ? 1 : 0);
        for (InfantryTypeClass* p : c.cargo) q << " inf:" << int(p->Pip) << ':' << p->PhysicalSize;
        argv.push_back(q.str());
    }
    // The rounds per column must come out as worked by hand too: 4 rounds over 3 columns of 2.
    auto model = tv2test::run_child(argv);
    ASSERT_EQ(model.status, 0) << model.output;
    std::istringstream answers(model.output);
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string line;
        ASSERT_TRUE(std::getline(answers, line));
        ours.Fill(BACKGROUND);
        objects[i]->Draw_Pips(at, at, ours.Get_Rect());
        int const expected = Paint(line);
        EXPECT_EQ(Differences(), 0) << cases[i].name << ": " << line;
        EXPECT_EQ(Drawn(), expected) << cases[i].name << ": " << line;
    }
    int const single = TV2_EDITION_QM ? 13 : 12;
    EXPECT_EQ(model.output.substr(0, model.output.find('\n')),
              "pip2:" + std::to_string(single + 3) + ":95:97:1536 pip2:" + std::to_string(single + 2) +
                  ":99:97:1536 pip2:" + std::to_string(single + 2) + ":103:97:1536");
    for (TechnoClass* t : objects) {
        while (FootClass* f = t->Cargo.Detach_Object()) delete f;
        delete t;
    }
}

// Enemy pips: a vehicle keeps them hidden whatever its type says; a building that asks to show
// them to all does (the base edition shows neither).
TEST_F(Overlay, PipsOfTheEnemyShowOnlyOnBuildingsThatDrawForAll) {
    UnitTypeClass* carrier = new UnitTypeClass("TPIPCAR");
    carrier->Strength = 100;
    carrier->SpawnsNumber = 2;
#if TV2_EDITION_QM
    carrier->PipsDrawForAll = true;
#endif
    BuildingTypeClass* pad = new BuildingTypeClass("TPIPPAD");
    pad->Strength = 100;
    pad->BuildingHeight = 4;
    pad->SpawnsNumber = 2;
#if TV2_EDITION_QM
    pad->PipsDrawForAll = true;
#endif
    UnitClass* unit = new UnitClass(carrier, Enemy);
    unit->Strength = 100;
    BuildingClass* building = new BuildingClass(pad, Enemy);
    building->Strength = 100;
    int const dot = Ink(ObjectTypeClass::Pip2Shapes, 0, 0x600);
    ASSERT_NE(dot, BACKGROUND);
    // The enemy's vehicle: its full health row of 17 and nothing at its two spawn places.
    ours.Fill(BACKGROUND);
    unit->Draw_Health_Bar(Point2D{100, 100}, ours.Get_Rect(), false);
    EXPECT_EQ(Drawn(), 17);
    EXPECT_EQ(ours.Get_Pixel(Dot_Of(0, 85, 110)), BACKGROUND);
    EXPECT_EQ(ours.Get_Pixel(Dot_Of(0, 89, 110)), BACKGROUND);
    ours.Fill(BACKGROUND);
    building->Draw_Health_Bar(Point2D{100, 120}, ours.Get_Rect(), false);
    // Two empty spawn places, frame 0 of the plain set, beside the health column's own empty pips.
    Coord const size = pad->Lepton_Dimensions();
    Point2D const p3 =
        Tactical::Coord_To_Pixel_Absolute(Coord(-(size.X - size.X / 2), size.Y - size.Y / 2, 0));
    int const ink0 = Ink(ObjectTypeClass::PipShapes, 0, 0x600);
    for (int i = 0; i < 2; ++i) {
        Point2D const spot = Dot_Of(0, 100 + p3.X + 6 + 4 * i, 120 + p3.Y - 1 + 2 * i);
        EXPECT_EQ(ours.Get_Pixel(spot), TV2_EDITION_QM ? ink0 : BACKGROUND) << i;
    }
    // And the player's own vehicle shows its spawn places.
    unit->House = Own;
    ours.Fill(BACKGROUND);
    unit->Draw_Health_Bar(Point2D{100, 100}, ours.Get_Rect(), false);
    EXPECT_EQ(Drawn(), 19);
    EXPECT_EQ(ours.Get_Pixel(Dot_Of(0, 85, 110)), dot);
    EXPECT_EQ(ours.Get_Pixel(Dot_Of(0, 89, 110)), dot);
    delete unit;
    delete building;
}

// The bubble shows over its speaker only, and only while the system-clock timer runs.
TEST_F(Overlay, TheTalkBubble) {
    UnitClass* speaker = new UnitClass(Tank, Enemy);
    UnitClass* other = new UnitClass(Tank, Enemy);
    speaker->Strength = other->Strength = 300;
    TechnoClass::TalkBubbleOwner = speaker;
    TechnoClass::TalkBubbleType = 3;
    TechnoClass::TalkBubbleTimer = 600;
    int const ink = Ink(ObjectTypeClass::TalkBubbleShapes, 2, 0x600);
    ASSERT_NE(ink, BACKGROUND);
    ours.Fill(BACKGROUND);
    speaker->Draw_Post_Render(Point2D{80, 90}, ours.Get_Rect());
    EXPECT_EQ(ours.Get_Pixel(Dot_Of(2, 80, 90)), ink);
    ours.Fill(BACKGROUND);
    other->Draw_Post_Render(Point2D{80, 90}, ours.Get_Rect());
    EXPECT_EQ(Drawn(), 0);
    // Logic frames passing (a paused game) do not keep it: only the clock's timer does.
    Frame += 1000;
    ours.Fill(BACKGROUND);
    speaker->Draw_Post_Render(Point2D{80, 90}, ours.Get_Rect());
    EXPECT_EQ(ours.Get_Pixel(Dot_Of(2, 80, 90)), ink);
    Frame -= 1000;
    TechnoClass::TalkBubbleTimer = 0;
    ours.Fill(BACKGROUND);
    speaker->Draw_Post_Render(Point2D{80, 90}, ours.Get_Rect());
    EXPECT_EQ(Drawn(), 0);
    TechnoClass::TalkBubbleTimer = 600;
    TechnoClass::TalkBubbleType = 0;
    ours.Fill(BACKGROUND);
    speaker->Draw_Post_Render(Point2D{80, 90}, ours.Get_Rect());
    EXPECT_EQ(Drawn(), 0);
    delete speaker;
    EXPECT_EQ(TechnoClass::TalkBubbleOwner, nullptr);
    delete other;
}

// The drawn marker around a hidden techno: corner pieces and a cross, wider every other 8 frames.
TEST_F(Overlay, TheDrawnHiddenBehindMarker) {
    Rule->Behind = nullptr;
    UnitClass* unit = new UnitClass(Tank, Own);
    unit->Strength = 300;
    struct Case {
        int frame, a, b;
    } const cases[] = {{0, 10, 6}, {7, 10, 6}, {8, 12, 8}, {24, 12, 8}, {16, 10, 6}};
    int const saved = Frame;
    for (Case const& c : cases) {
        Frame = c.frame;
        ours.Fill(BACKGROUND);
        unit->Draw_Behind_Marker(Point2D{60, 70}, ours.Get_Rect());
        int const marker = ours.Get_Pixel({60, 70});
        EXPECT_NE(marker, BACKGROUND);
        int const x = 60, y = 70, a = c.a, b = c.b;
        // The top left corner's arms and the gap between the top corners.
        EXPECT_EQ(ours.Get_Pixel({x - a, y - a}), marker) << c.frame;
        EXPECT_EQ(ours.Get_Pixel({x - b, y - a}), marker) << c.frame;
        EXPECT_EQ(ours.Get_Pixel({x - b + 2, y - a}), BACKGROUND) << c.frame;
        EXPECT_EQ(ours.Get_Pixel({x + a, y + a}), marker) << c.frame;
        EXPECT_EQ(ours.Get_Pixel({x + a, y}), BACKGROUND) << c.frame;
        // The second pass one pixel right and down, the cross's ends.
        EXPECT_EQ(ours.Get_Pixel({x + a + 1, y + a + 1}), marker) << c.frame;
        EXPECT_EQ(ours.Get_Pixel({x - a - 1, y - a - 1}), BACKGROUND) << c.frame;
        EXPECT_EQ(ours.Get_Pixel({x - 4, y}), marker) << c.frame;
        EXPECT_EQ(ours.Get_Pixel({x + 5, y + 1}), marker) << c.frame;
        EXPECT_EQ(ours.Get_Pixel({x + 6, y + 1}), BACKGROUND) << c.frame;
        // Ten lines twice: eight corner arms of a - b + 1 pixels meeting at four corners and a cross
        // of 17; the second pass crosses the first at two corners and twice in the cross.
        int const pass = 8 * (a - b + 1) - 4 + 17;
        EXPECT_EQ(Drawn(), 2 * pass - 4) << c.frame;
    }
    Frame = saved;
    delete unit;
}

// With a "Behind" animation the marker is an animation that takes no number from the shared
// counter and is left out of the frame's check; it is made once.
TEST_F(Overlay, TheHiddenBehindAnimationStaysOutOfTheSharedCounter) {
    AnimTypeClass* behind = new AnimTypeClass("TBEHIND");
    Rule->Behind = behind;
    UnitClass* unit = Place(5, 5);
    int const before = Scen->UniqueIDCounter;
    unit->Draw_Behind_Marker(Point2D{0, 0}, ours.Get_Rect());
    ASSERT_NE(unit->BehindAnim, nullptr);
    EXPECT_EQ(Scen->UniqueIDCounter, before);
    EXPECT_EQ(unit->BehindAnim->Fetch_ID(), -2);
    EXPECT_EQ(unit->BehindAnim->IsInvisible, !Options.ShowHidden);
    // The base game also lists the techno to hear of the animation's end.
    EXPECT_EQ(AnimPtrTracker.ID(unit) >= 0, !TV2_EDITION_QM);
    AnimClass* first = unit->BehindAnim;
    unit->Draw_Behind_Marker(Point2D{0, 0}, ours.Get_Rect());
    EXPECT_EQ(unit->BehindAnim, first);
    EXPECT_EQ(Scen->UniqueIDCounter, before);
    // It lives among the move flashes, the list its end leaves, so no freed pointer stays behind.
    EXPECT_EQ(Anims.ID(first), -1);
    EXPECT_GE(MoveFlashes.ID(first), 0);
    unit->BehindAnim = nullptr;
    delete first;
    EXPECT_EQ(Anims.ID(first), -1);
    EXPECT_EQ(MoveFlashes.ID(first), -1);
    Rule->Behind = nullptr;
}

TEST_F(Overlay, DisguiseAndParalysisOfTheTechnoLayer) {
    BuildingTypeClass* hut = new BuildingTypeClass("TPIPHUT");
    BuildingClass* building = new BuildingClass(hut, Enemy);
    EXPECT_FALSE(building->TechnoClass::IsDisguised());
    EXPECT_FALSE(building->TechnoClass::IsDisguisedAs(Own));
    building->Disguised = true;
    EXPECT_TRUE(building->TechnoClass::IsDisguised());
    EXPECT_TRUE(building->TechnoClass::IsDisguisedAs(Own));
    EXPECT_TRUE(building->TechnoClass::IsDisguisedAs(nullptr));
    EXPECT_FALSE(building->TechnoClass::IsParalyzed());
    delete building;
}

// A vehicle whose disguise and clear visibility the case sets.
class Masked : public UnitClass {
public:
    using UnitClass::UnitClass;
    ObjectTypeClass const* GetDisguise(bool as_player_sees) const override {
        return as_player_sees ? seen : worn;
    }
    bool IsClearlyVisibleTo(HouseClass*) const override { return clear; }
    ObjectTypeClass const* seen = nullptr;
    ObjectTypeClass const* worn = nullptr;
    bool clear = true;
};

// The image a moving object shows: its disguise's to a player who cannot sense it, else its own
// when clearly seen, else what the player takes it for.
TEST_F(Overlay, TheImageOfADisguisedMovingObject) {
    UnitTypeClass* own_type = new UnitTypeClass("TIMGOWN");
    UnitTypeClass* worn_type = new UnitTypeClass("TIMGWORN");
    UnitTypeClass* seen_type = new UnitTypeClass("TIMGSEEN");
    static uint8_t const images[3] = {1, 2, 3};
    own_type->ImageData = reinterpret_cast<ShapeSet const*>(&images[0]);
    worn_type->ImageData = reinterpret_cast<ShapeSet const*>(&images[1]);
    seen_type->ImageData = reinterpret_cast<ShapeSet const*>(&images[2]);
    struct Case {
        char const* name;
        bool enemy, disguised, sensed, clear;
        UnitTypeClass const* shows;
    } const cases[] = {
        {"ally in disguise, clearly seen", false, true, false, true, own_type},
        {"ally in disguise, not clearly seen", false, true, false, false, seen_type},
        {"enemy in disguise where it is not sensed", true, true, false, true, worn_type},
        {"enemy in disguise where it is sensed, clearly seen", true, true, true, true, own_type},
        {"enemy in disguise where it is sensed, not clearly seen", true, true, true, false, seen_type},
        {"enemy without disguise, clearly seen", true, false, false, true, own_type},
    };
    int column = 3;
    for (Case const& c : cases) {
        Masked* unit = new Masked(own_type, c.enemy ? Enemy : Own);
        ASSERT_TRUE(unit->Unlimbo(Centre(column, 7), DirType{0, 0}));
        if (c.sensed) At(column, 7).Disguise_Sensed_By(HousesType(Own->ID));
        ++column;
        unit->Disguised = c.disguised;
        unit->worn = worn_type;
        unit->seen = seen_type;
        unit->clear = c.clear;
        EXPECT_EQ(unit->FootClass::Get_Image_Data(), c.shows->ImageData) << c.name;
    }
}

// Occupant places of a building and the mind-control row with its overload pip, worked by hand:
// a building's row starts at (pip point.x + 6, pip point.y - 1) and steps 4 right and 2 down in the
// plain set; a vehicle's starts at (pip point.x - 5, pip point.y) and steps 4 right in the second set.
TEST_F(Overlay, OccupantPlacesAndTheMindControlRow) {
    BuildingTypeClass* bunker = new BuildingTypeClass("TPIPBNK");
    bunker->Strength = 100;
    bunker->MaxNumberOccupants = 3;
    bunker->ShowOccupantPips = true;
    InfantryTypeClass* rifle = new InfantryTypeClass("TPIPOCC");
    rifle->Strength = 100;
#if TV2_EDITION_QM
    rifle->OccupyPip = PIP_PERSON_YELLOW;
#endif
    BuildingClass* building = new BuildingClass(bunker, Own);
    building->Strength = 100;
    InfantryClass* inside = new InfantryClass(rifle, Own);
    Point2D const at{100, 100};
    auto place = [&](int i) { return Point2D{at.X + 6 + 4 * i, at.Y - 1 + 2 * i}; };
    ShapeSet const* const plain = ObjectTypeClass::PipShapes;
    struct Case {
        char const* name;
        int occupants;
        std::vector<int> frames; // per place; empty: nothing drawn
    } const cases[] = {
#if TV2_EDITION_QM
        {"one of three seats taken", 1, {int(PIP_PERSON_YELLOW), 6, 6}},
        {"no one inside still shows the seats", 0, {6, 6, 6}},
#else
        {"one of three seats taken", 1, {7, 6, 6}},
        {"no one inside shows no seats", 0, {}},
#endif
    };
    for (auto const& c : cases) {
        building->Occupants.Clear();
        if (c.occupants > 0) building->Occupants.Add(inside);
        ours.Fill(BACKGROUND);
        building->Draw_Pips(at, at, ours.Get_Rect());
        EXPECT_EQ(Drawn(), int(c.frames.size())) << c.name;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            Point2D const spot = place(int(i));
            EXPECT_EQ(ours.Get_Pixel(Dot_Of(c.frames[i], spot.X, spot.Y)), Ink(plain, c.frames[i], 0x600))
                << c.name << " place " << i;
        }
    }
    building->Occupants.Clear();
    delete inside;
    delete building;

#if TV2_EDITION_QM
    // A controller of capacity 3 (its weapon's damage): one slave fills place 0; four overload it,
    // all three places full and a fourth pip after them, 3 while the overload flashes, else 4.
    WeaponTypeClass* beam = new WeaponTypeClass("TPIPMCB");
    beam->Damage = 3;
    UnitTypeClass* master = new UnitTypeClass("TPIPMC");
    master->Strength = 100;
    master->PipScale = PIP_MIND_CONTROL;
    master->Weapon[0].WeaponType = beam;
    UnitClass* unit = new UnitClass(master, Own);
    unit->Strength = 100;
    ASSERT_EQ(master->Max_Pips(), 3);
    CaptureManagerClass* manager = new CaptureManagerClass(unit, 3, true);
    unit->CaptureManager = manager;
    ShapeSet const* const row = ObjectTypeClass::Pip2Shapes;
    auto slot = [&](int i) { return Point2D{at.X - 5 + 4 * i, at.Y}; };
    struct Control {
        char const* name;
        int slaves, flash;
        std::vector<int> frames;
        int overload; // -1: none
    } const controls[] = {
        {"one slave of three", 1, 0, {1, 0, 0}, -1},
        {"four slaves, flashing", 4, 5, {1, 1, 1}, 3},
        {"four slaves, steady", 4, 0, {1, 1, 1}, 4},
    };
    for (auto const& c : controls) {
        for (int i = manager->ControlNodes.Count() - 1; i >= 0; --i) delete manager->ControlNodes[i];
        manager->ControlNodes.Clear();
        for (int i = 0; i < c.slaves; ++i)
            manager->ControlNodes.Add(new CaptureManagerClass::ControlNode{nullptr, nullptr, {}});
        manager->OverloadFlashFrames = c.flash;
        ours.Fill(BACKGROUND);
        unit->Draw_Pips(at, at, ours.Get_Rect());
        for (size_t i = 0; i < c.frames.size(); ++i) {
            Point2D const spot = slot(int(i));
            EXPECT_EQ(ours.Get_Pixel(Dot_Of(c.frames[i], spot.X, spot.Y)), Ink(row, c.frames[i], 0x600))
                << c.name << " place " << i;
        }
        if (c.overload >= 0) {
            EXPECT_EQ(ours.Get_Pixel(Dot_Of(c.overload, slot(3).X, slot(3).Y)), Ink(row, c.overload, 0x600))
                << c.name;
        }
        EXPECT_EQ(Drawn(), 3 + (c.overload >= 0 ? 1 : 0)) << c.name;
    }
    unit->CaptureManager = nullptr;
    delete manager;
    delete unit;
#endif
}

// A surface that keeps the depth-shaded lines it is asked for.
struct LineLog : BSurface {
    LineLog() : BSurface(SW, SH, 2) {}
    struct Line {
        Point2D from, to;
        unsigned colour;
        int z1, z2;
    };
    bool Draw_Depth_Shaded_Line(Point2D const& start, Point2D const& end, TRect<int> const&, unsigned color,
                                int z1, int z2, bool) override {
        lines.push_back(Line{start, end, color, z1, z2});
        return true;
    }
    std::vector<Line> lines;
};

// The box brackets of a selected building: quarter pieces of the box's edges from each corner,
// each handed on with its higher end first (its inner end when level). The expected pieces are
// the corners the rules name, worked in leptons and put through the view's transform.
TEST_F(Overlay, TheBoxBracketsOfASelectedBuilding) {
    Tactical view;
    LineLog log;
    LogicalSurface = &log;
    // The ramp's entries 12 and 15 pack alike in 5-6-5: given apart for the colour check.
    auto* table = static_cast<unsigned short*>(NormalDrawer->MidShadeTable);
    unsigned short const saved12 = table[12], saved15 = table[15];
    table[12] = 0x1111;
    table[15] = 0x2222;
    BuildingTypeClass* depot = new BuildingTypeClass("TPIPBOX");
    depot->Strength = 100;
    depot->Foundation = BSIZE_22;
    depot->BuildingHeight = 2;
    BuildingClass* building = new BuildingClass(depot, Own);
    building->Strength = 100;
    building->Set_Coord(Coord(10 * 256 + 128, 12 * 256 + 128, 0));
    Coord const size = depot->Lepton_Dimensions();
    Coord const c = building->Center_Coord();
    int const x0 = c.X - size.X / 2, x1 = c.X + size.X / 2, y0 = c.Y - size.Y / 2, y1 = c.Y + size.Y / 2;
    int const z0 = c.Z, z1 = c.Z + size.Z;
    ASSERT_GT(z1, z0);
    auto P = [&](int x, int y, int z) {
        return Tactical::Coord_To_Pixel_Absolute(Coord(x, y, z)) - view.TacticalPos;
    };
    struct Piece {
        Coord from, to;
    };
    // From a corner a quarter of the way along an edge: integer division of each coordinate.
    auto quarter = [](Coord const& a, Coord const& b) {
        return Coord((3 * a.X + b.X) / 4, (3 * a.Y + b.Y) / 4, (3 * a.Z + b.Z) / 4);
    };
    auto higher_first = [](Coord const& corner, Coord const& inner) {
        return corner.Z > inner.Z ? Piece{corner, inner} : Piece{inner, corner};
    };
    auto both = [&](std::vector<Piece>& out, Coord const& a, Coord const& b) {
        out.push_back(higher_first(a, quarter(a, b)));
        out.push_back(higher_first(b, quarter(b, a)));
    };
    Coord const back0(x0, y0, z0), back1(x0, y0, z1);
    std::vector<Piece> behind;
    both(behind, back0, back1);
    both(behind, back0, Coord(x1, y0, z0));
    both(behind, back0, Coord(x0, y1, z0));
    both(behind, back1, Coord(x0, y1, z1));
    both(behind, back1, Coord(x1, y0, z1));
    Coord const front0(x1, y1, z0);
    std::vector<Piece> before;
    both(before, front0, Coord(x0, y1, z0));
    both(before, front0, Coord(x1, y0, z0));
    both(before, Coord(x0, y1, z0), Coord(x0, y1, z1));
    both(before, Coord(x1, y0, z0), Coord(x1, y0, z1));
    // The front edge up to a quarter of the height, and the two top edges a quarter toward the
    // front top corner, which itself has no bracket.
    before.push_back(Piece{Coord(x1, y1, (z1 + 3 * z0) / 4), front0});
    before.push_back(higher_first(Coord(x1, y0, z1), quarter(Coord(x1, y0, z1), Coord(x1, y1, z1))));
    before.push_back(higher_first(Coord(x0, y1, z1), quarter(Coord(x0, y1, z1), Coord(x1, y1, z1))));

    auto check = [&](std::vector<Piece> const& want, char const* name) {
        ASSERT_EQ(log.lines.size(), want.size()) << name;
        for (size_t i = 0; i < want.size(); ++i) {
            Point2D const from = P(want[i].from.X, want[i].from.Y, want[i].from.Z);
            Point2D const to = P(want[i].to.X, want[i].to.Y, want[i].to.Z);
            EXPECT_EQ(log.lines[i].from, from) << name << " piece " << i;
            EXPECT_EQ(log.lines[i].to, to) << name << " piece " << i;
            EXPECT_EQ(log.lines[i].z1, 14 - Tactical::Z_Lepton_To_Pixel(want[i].from.Z))
                << name << " piece " << i;
            EXPECT_EQ(log.lines[i].colour, log.lines[0].colour) << name << " piece " << i;
        }
    };
    building->Draw_Pre_Render(Point2D{0, 0}, log.Get_Rect());
    EXPECT_TRUE(log.lines.empty()) << "not selected";
    building->IsSelected = true;
    building->Draw_Pre_Render(Point2D{0, 0}, log.Get_Rect());
    check(behind, "behind");
    unsigned const ground = log.lines.empty() ? 0 : log.lines[0].colour;
    log.lines.clear();
    building->Draw_Post_Render(Point2D{0, 0}, log.Get_Rect());
    // The health bar after the brackets draws shapes, not lines.
    check(before, "before");
    // A building sunk more than 4 leptons below the ground takes palette entry 12, else 15.
    log.lines.clear();
    building->Set_Height(-5);
    building->Draw_Pre_Render(Point2D{0, 0}, log.Get_Rect());
    EXPECT_EQ(ground, 0x2222u);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0].colour, 0x1111u);
    table[12] = saved12;
    table[15] = saved15;
    // Not a building: no brackets.
    log.lines.clear();
    UnitClass* unit = new UnitClass(Tank, Own);
    unit->Strength = 300;
    unit->IsSelected = true;
    unit->Draw_Pre_Render(Point2D{0, 0}, log.Get_Rect());
    EXPECT_TRUE(log.lines.empty());
    LogicalSurface = &ours;
    delete unit;
    delete building;
}

// The wrench over a building under repair steps through frames 0 to 6 in r frames, with
// r = max(Normalize_Delay(14) / 4, 2); not while its cell is unmapped, not for a sinking techno.
TEST_F(Overlay, TheWrenchMarkOfABuildingUnderRepair) {
    Tactical view;
    ShapeSet const* const saved_wrench = BuildingTypeClass::WrenchShapes;
    ConvertClass* const saved_mouse = MouseDrawer;
    std::vector<uint8_t> wrench = Dots(7, 60);
    BuildingTypeClass::WrenchShapes = reinterpret_cast<ShapeSet const*>(wrench.data());
    MouseDrawer = NormalDrawer;
    BuildingTypeClass* shop = new BuildingTypeClass("TPIPFIX");
    shop->Strength = 100;
    BuildingClass* building = new BuildingClass(shop, Own);
    building->Strength = 100;
    building->Set_Coord(Coord(5 * 256 + 128, 4 * 256 + 128, 0));
    building->IsRepairing = true;
    Point2D spot{0, 0};
    view.Coord_To_Pixel(building->Render_Coord(), spot);
    ASSERT_TRUE(spot.X >= 16 && spot.Y >= 0 && spot.X + 16 < SW && spot.Y < SH) << spot.X << "," << spot.Y;
    int const r = std::max(Options.Normalize_Delay(14) / 4, 2);
    ASSERT_GE(r, 2);
    int const saved_frame = Frame;
    for (int y = 2; y <= 6; ++y)
        for (int x = 3; x <= 7; ++x) At(x, y).VisFlags |= CellClass::VIS_MAPPED;
    struct Case {
        char const* name;
        int frame, shown; // -1: nothing
    } const cases[] = {
        {"the cycle's start", 0, 0},
        {"its last frame", r - 1, 6},
        {"the next cycle", r, 0},
        {"a cycle later, one in", 3 * r + 1, 6 / (r - 1)},
    };
    for (auto const& c : cases) {
        Frame = c.frame;
        ours.Fill(BACKGROUND);
        building->Draw_Post_Render(spot, ours.Get_Rect());
        EXPECT_EQ(Drawn(), 1) << c.name;
        EXPECT_EQ(ours.Get_Pixel(Dot_Of(c.shown, spot.X, spot.Y)),
                  Ink(BuildingTypeClass::WrenchShapes, c.shown, 0xE00))
            << c.name;
    }
    struct Quiet {
        char const* name;
        bool repairing, sinking, mapped;
    } const quiet[] = {
        {"not under repair", false, false, true},
        {"sinking", true, true, true},
        {"its cell unmapped", true, false, false},
    };
    for (auto const& q : quiet) {
        building->IsRepairing = q.repairing;
        building->IsSinking = q.sinking;
        for (int y = 2; y <= 6; ++y)
            for (int x = 3; x <= 7; ++x) {
                if (q.mapped)
                    At(x, y).VisFlags |= CellClass::VIS_MAPPED;
                else
                    At(x, y).VisFlags &= ~CellClass::VIS_MAPPED;
            }
        ours.Fill(BACKGROUND);
        building->Draw_Post_Render(spot, ours.Get_Rect());
        EXPECT_EQ(Drawn(), 0) << q.name;
    }
    Frame = saved_frame;
    building->IsSinking = false;
    delete building;
    BuildingTypeClass::WrenchShapes = saved_wrench;
    MouseDrawer = saved_mouse;
}

// The bomb on a techno shows its flicker frame (12 for a death bomb) at the techno's render
// point, clipped to the view, while the player has seen it planted and its cell is mapped.
TEST_F(Overlay, TheBombMark) {
    Tactical view;
    TRect<int> const saved_rect = TacticalRect;
    TacticalRect = ours.Get_Rect();
    void const* const saved_cursor = Rule->BombCursor;
    ConvertClass* const saved_mouse = MouseDrawer;
    std::vector<uint8_t> marks = Dots(13, 70);
    Rule->BombCursor = marks.data();
    MouseDrawer = NormalDrawer;
    UnitClass* unit = new UnitClass(Tank, Own);
    unit->Strength = 300;
    unit->Set_Coord(Coord(5 * 256 + 128, 4 * 256 + 128, 0));
    BombClass bomb;
    bomb.BombType = BombClass::BOMB_DEATH;
    unit->AttachedBomb = &bomb;
    Point2D spot{0, 0};
    view.Coord_To_Pixel(unit->Render_Coord(), spot);
    struct Case {
        char const* name;
        bool seen, mapped;
        int drawn;
    } const cases[] = {
        {"seen on a mapped cell", true, true, 1},
        {"not seen planted", false, true, 0},
        {"on an unmapped cell", true, false, 0},
    };
    for (auto const& c : cases) {
        unit->IsBombVisible = c.seen;
        for (int y = 2; y <= 6; ++y)
            for (int x = 3; x <= 7; ++x) {
                if (c.mapped)
                    At(x, y).VisFlags |= CellClass::VIS_MAPPED;
                else
                    At(x, y).VisFlags &= ~CellClass::VIS_MAPPED;
            }
        ours.Fill(BACKGROUND);
        unit->Draw_Post_Render(spot, ours.Get_Rect());
        EXPECT_EQ(Drawn(), c.drawn) << c.name;
        if (c.drawn) {
            EXPECT_EQ(ours.Get_Pixel(Dot_Of(12, spot.X, spot.Y)),
                      Ink(static_cast<ShapeSet const*>(Rule->BombCursor), 12, 0xE00))
                << c.name;
        }
    }
    unit->AttachedBomb = nullptr;
    delete unit;
    Rule->BombCursor = saved_cursor;
    MouseDrawer = saved_mouse;
    TacticalRect = saved_rect;
}

} // namespace techno_overlay_test
