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
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/palette.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "objects/objtype.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/shape_files.h"
#include "units/infantry.h"
#include "units/infatype.h"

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
            ShapeSet const* shapes =
                part[0] == "pip" ? ObjectTypeClass::PipShapes : ObjectTypeClass::SelectShapes;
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

} // namespace techno_overlay_test
