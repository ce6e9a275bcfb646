// The texts over combat objects in a generated font: the group digit beside the pips and the
// power and primary-factory texts in their boxes, in the owner's colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "files/ramfile.h"
#include "foundation/filesource.h"
#include "foundation/strtable.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/surface.h"
#include "houses/house.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/font_files.h"
#include "tests/fixtures/game_strings.h"
#include "tests/fixtures/string_file.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace techno_texts_test {

constexpr int SW = 200, SH = 200;
constexpr int BACKGROUND = 0x7BEF;

// Digit d is a solid block 1 + d % 7 wide (glyphs are at most 8), so 0, 1 and 9 light different
// counts; capitals are 3 wide, '/' 1; lines are 4 high, glyphs 3.
std::vector<uint8_t> Digit_Font() {
    std::vector<fixtures::FontGlyph> glyphs;
    auto solid = [&](int w) {
        std::string const row(size_t(w), '#');
        glyphs.push_back({w, {row, row, row}});
    };
    for (int d = 0; d < 10; ++d) solid(1 + d % 7);
    for (int i = 0; i < 26; ++i) solid(3);
    solid(1);
    return fixtures::font_file_ranged(fixtures::FontShape{}, {{0, '0', '9'}, {10, 'A', 'Z'}, {36, '/', '/'}},
                                      glyphs);
}

// The advance of a text of digits, capitals and '/' in that font.
int Advance(std::string const& text) {
    int x = 0;
    for (char c : text) x += (c >= '0' && c <= '9' ? 1 + (c - '0') % 7 : c == '/' ? 1 : 3) + 1;
    return x;
}

int Ink(std::string const& text) {
    int n = 0;
    for (char c : text) n += 3 * (c >= '0' && c <= '9' ? 1 + (c - '0') % 7 : c == '/' ? 1 : 3);
    return n;
}

struct Texts : Battlefield {
    void SetUp() override {
        Battlefield::SetUp();
        saved_logical = LogicalSurface;
        LogicalSurface = &ours;
        ours.Fill(BACKGROUND);
        saved_font = BitFont::Instance;
        saved_printer = BitText::Instance;
        BitFont::Instance = nullptr;
        printer = new BitText;
        Release_Font(BitFont::Instance);
        BitFont::Instance = new BitFont(nullptr);
        std::vector<uint8_t> bytes = Digit_Font();
        RAMFileClass file(bytes.data(), int(bytes.size()));
        ASSERT_TRUE(BitFont::Instance->Load(file));
        BitText::Instance = printer;
        tv2test::CsfFile table = tv2test::simple_csf({});
        table.labels.push_back({"TXT_PRIMARY", {tv2test::CsfValue(u"AB")}});
        table.labels.push_back({"TXT_PRI", {tv2test::CsfValue(u"A")}});
        table.labels.push_back({"TXT_POWER_DRAIN2", {tv2test::CsfValue(u"%d/%d")}});
        strings.csf = table.bytes();
        saved_files = FoundationFiles;
        FoundationFiles = &strings;
        ASSERT_TRUE(StringTable::LoadFile("game.str"));
        Own->LaserColor = RGBClass(255, 0, 0);
        colour = int(DSurface::Pack(255, 0, 0));
    }
    void TearDown() override {
        StringTable::Unload();
        FoundationFiles = saved_files;
        delete printer;
        BitFont::Instance = saved_font;
        BitText::Instance = saved_printer;
        LogicalSurface = saved_logical;
        Battlefield::TearDown();
    }
    int Count(int value) {
        int n = 0;
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x) n += ours.Get_Pixel({x, y}) == value ? 1 : 0;
        return n;
    }
    // The lit box of a value: left, top, right, bottom; all -1 without one.
    std::vector<int> Bounds(int value) {
        std::vector<int> b{-1, -1, -1, -1};
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x) {
                if (ours.Get_Pixel({x, y}) != value) continue;
                if (b[0] < 0 || x < b[0]) b[0] = x;
                if (b[1] < 0) b[1] = y;
                b[2] = std::max(b[2], x);
                b[3] = y;
            }
        return b;
    }
    BSurface ours{SW, SH, 2};
    Surface* saved_logical = nullptr;
    BitFont* saved_font = nullptr;
    BitText* saved_printer = nullptr;
    BitText* printer = nullptr;
    tv2test::MemoryStrings strings;
    FileSourceClass* saved_files = nullptr;
    int colour = 0;
};

TEST_F(Texts, TheGroupDigitBesideThePips) {
    // The digit stands at (pips.x - 4, pips.y - 36), 3 higher for a soldier; its measured box is
    // a line less 2 above and below, so nothing of it is filled: only the digit is drawn.
    UnitTypeClass* truck = new UnitTypeClass("TTXTCAR");
    truck->Strength = 100;
    InfantryTypeClass* rifle = new InfantryTypeClass("TTXTGI");
    rifle->Strength = 100;
    UnitClass* unit = new UnitClass(truck, Own);
    InfantryClass* soldier = new InfantryClass(rifle, Own);
    struct Case {
        char const* name;
        TechnoClass* techno;
        int group;
        char const* digit; // null: nothing drawn
        int top;
    } const cases[] = {
        {"group 0 shows 1", unit, 0, "1", 100 - 36}, {"group 8 shows 9", unit, 8, "9", 100 - 36},
        {"group 9 shows 0", unit, 9, "0", 100 - 36}, {"a soldier's stands higher", soldier, 9, "0", 100 - 39},
        {"no group", unit, -1, nullptr, 0},          {"past the groups", unit, 10, nullptr, 0},
    };
    for (auto const& c : cases) {
        ours.Fill(BACKGROUND);
        c.techno->GroupNumber = c.group;
        c.techno->Draw_Pips(Point2D{100, 100}, Point2D{100, 100}, ours.Get_Rect());
        if (c.digit == nullptr) {
            EXPECT_EQ(Count(BACKGROUND), SW * SH) << c.name;
            continue;
        }
        int const w = 1 + (c.digit[0] - '0') % 7;
        EXPECT_EQ(Count(colour), 3 * w) << c.name;
        EXPECT_EQ(Count(BACKGROUND), SW * SH - 3 * w) << c.name;
        EXPECT_EQ(Bounds(colour), (std::vector<int>{96, c.top, 96 + w - 1, c.top + 2})) << c.name;
    }
}

TEST_F(Texts, AnOverfullHoldEndsThePipsBeforeTheGroupDigit) {
    // Two passengers in a hold of one: no passenger pips and nothing after them, the digit
    // included; with one aboard the digit shows.
    UnitTypeClass* carrier = new UnitTypeClass("TTXTAPC");
    carrier->Strength = 100;
    carrier->Passengers = 1;
    carrier->PipScale = PIP_PASSENGERS;
    InfantryTypeClass* rifle = new InfantryTypeClass("TTXTPAS");
    rifle->Strength = 100;
    rifle->Size = 1.0;
    rifle->PhysicalSize = 1.0;
    UnitClass* unit = new UnitClass(carrier, Own);
    unit->Strength = 100;
    unit->GroupNumber = 0;
    unit->Cargo.Attach(new InfantryClass(rifle, Own));
    unit->Draw_Pips(Point2D{100, 100}, Point2D{100, 100}, ours.Get_Rect());
    EXPECT_EQ(Count(colour), Ink("1"));
    unit->Cargo.Attach(new InfantryClass(rifle, Own));
    ours.Fill(BACKGROUND);
    unit->Draw_Pips(Point2D{100, 100}, Point2D{100, 100}, ours.Get_Rect());
    EXPECT_EQ(Count(BACKGROUND), SW * SH);
    while (FootClass* f = unit->Cargo.Detach_Object()) delete f;
}

TEST_F(Texts, PrimaryAndPowerTextsInTheirBoxes) {
    // Centred on the text point: the box is the text's measure grown by 4 across and 2 down,
    // filled black and outlined in the owner's colour, with the text in that colour.
    BuildingTypeClass* wide = new BuildingTypeClass("TTXTWAR");
    wide->Strength = 100;
    wide->Foundation = BSIZE_22;
    BuildingTypeClass* narrow = new BuildingTypeClass("TTXTPIL");
    narrow->Strength = 100;
    BuildingTypeClass* plant = new BuildingTypeClass("TTXTPOW");
    plant->Strength = 100;
    plant->PowerBonus = 100;
    UnitTypeClass* truck = new UnitTypeClass("TTXTMCV");
    truck->Strength = 100;
    BuildingClass* factory = new BuildingClass(wide, Own);
    BuildingClass* pillar = new BuildingClass(narrow, Own);
    BuildingClass* power = new BuildingClass(plant, Own);
    UnitClass* unit = new UnitClass(truck, Own);
    factory->IsPrimaryFactory = pillar->IsPrimaryFactory = unit->IsPrimaryFactory = true;
    std::string const drain = std::to_string(Own->Power_Output()) + "/" + std::to_string(Own->Power_Drain());
    struct Case {
        char const* name;
        TechnoClass* techno;
        std::string text; // empty: nothing drawn
    } const cases[] = {
        {"a primary factory", factory, "AB"},
        {"a primary one cell wide", pillar, "A"},
        {"a primary vehicle", unit, "AB"},
        {"a power plant", power, drain},
    };
    Point2D const at{100, 100};
    for (auto const& c : cases) {
        ours.Fill(BACKGROUND);
        c.techno->Draw_Text_Overlay(Point2D{0, 0}, at, ours.Get_Rect());
        int const advance = Advance(c.text);
        int const left = at.X - advance / 2 - 4;
        int const width = advance + 8, height = 4 + 4;
        std::vector<int> const box{left, at.Y - 2, left + width - 1, at.Y - 2 + height - 1};
        EXPECT_EQ(Bounds(colour), box) << c.name;
        int const outline = 2 * (width + height) - 4;
        EXPECT_EQ(Count(colour), outline + Ink(c.text)) << c.name;
        EXPECT_EQ(Count(0), width * height - outline - Ink(c.text)) << c.name;
        EXPECT_EQ(ours.Get_Pixel({at.X - advance / 2, at.Y}), colour) << c.name;
    }
    // Neither: no text.
    factory->IsPrimaryFactory = false;
    ours.Fill(BACKGROUND);
    factory->Draw_Text_Overlay(Point2D{0, 0}, at, ours.Get_Rect());
    EXPECT_EQ(Count(BACKGROUND), SW * SH);
}

TEST_F(Texts, APowerTextAskingForMoreThanNumbersIsShownAsItStands) {
    // A string table's text is outside data: "%s" with the two numbers would read a number as a
    // text. It is printed unformatted: its box is as wide as the raw text measures, glyphs the
    // font lacks included, and only the '/' is inked in the owner's colour.
    StringTable::Unload();
    tv2test::CsfFile table = tv2test::simple_csf({});
    table.labels.push_back({"TXT_POWER_DRAIN2", {tv2test::CsfValue(u"%s/%d")}});
    strings.csf = table.bytes();
    ASSERT_TRUE(StringTable::LoadFile("game.str"));
    BuildingTypeClass* plant = new BuildingTypeClass("TTXTPW2");
    plant->Strength = 100;
    plant->PowerBonus = 100;
    BuildingClass* power = new BuildingClass(plant, Own);
    power->Draw_Text_Overlay(Point2D{0, 0}, Point2D{100, 100}, ours.Get_Rect());
    char16_t const raw[] = u"%s/%d";
    int const advance = BitFont::Instance->String_Pixel_Width(reinterpret_cast<unsigned short const*>(raw));
    EXPECT_GT(advance, Advance("/"));
    EXPECT_EQ(Count(colour), 2 * (advance + 8 + 8) - 4 + Ink("/"));
}

} // namespace techno_texts_test
