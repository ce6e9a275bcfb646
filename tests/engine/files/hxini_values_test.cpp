// The game's kinds of INI value: the text each getter takes and each putter writes, for the
// values that need no type list.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "files/hxini.h"
#include "tests/engine/files/ini_test.h"

namespace {

// A database whose one entry S/e holds the value (none for a null value).
struct Valued : HXINIClass {
    // A null value adds nothing, so the getter meets an absent entry and must return its default;
    // an empty or malformed text is a different case.
    explicit Valued(char const* value) {
        if (value != nullptr) Put_String("S", "e", value);
    }
};

// Copies only the Count() items in use, relying on the list keeping them side by side in memory.
std::vector<int> Items(TypeList<int> const& list) {
    return std::vector<int>(&list.Vector[0], &list.Vector[0] + list.Count());
}

TypeList<int> List_Of(std::vector<int> const& items) {
    TypeList<int> list;
    for (int item : items) list.Add(item);
    return list;
}

} // namespace

// A cell is 256 leptons and the product is cut, not rounded: 2.999 * 256 = 767.7 gives 767.
// Exactly -1 counts as unset, as does text that is no number, while -0.5 is a real value. Results
// too large for an int stop at its limits; 8388607 * 256 = 2147483392 still fits.
TEST(GameValues, LeptonsFromCells) {
    struct Case {
        char const* text;
        int expected;
    } const cases[] = {
        {"1", 256},         {"0.25", 64},
        {"50%", 128},       {"-1", 77},
        {nullptr, 77},      {"2.999", 767},
        {"-0.5", -128},     {"1e30", INT_MAX},
        {"-1e30", INT_MIN}, {"nan", 77},
        {"inf", INT_MAX},   {"-1.0", 77},
        {"x", 77},          {"8388607", 2147483392},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Valued(c.text).Get_Lepton("S", "e", 77), c.expected) << (c.text ? c.text : "absent");
    }
    HXINIClass out;
    // Written back as cells with six decimals: 128 / 256 = 0.5 and -384 / 256 = -1.5.
    out.Put_Lepton("S", "e", 128);
    EXPECT_EQ(Value_Of(out, "S", "e"), "0.500000");
    out.Put_Lepton("S", "e", -384);
    EXPECT_EQ(Value_Of(out, "S", "e"), "-1.500000");
}

// The speed is percent * 256 / 100, cut and held to 0..255: 1 gives 2, 99 gives 253, and 100 would
// be 256 but stops at 255. -1 yields the default while -5 becomes 0. A dollar sign marks
// hexadecimal, so $10 is 16 percent, or 40.
TEST(GameValues, SpeedsFromPercent) {
    struct Case {
        char const* text;
        int expected;
    } const cases[] = {{"1", 2},  {"50", 128},  {"100", 255}, {"-5", 0},  {"250", 255},
                       {"-1", 9}, {nullptr, 9}, {"99", 253},  {"$10", 40}};
    for (Case const& c : cases) {
        EXPECT_EQ(Valued(c.text).Get_MPHType("S", "e", MPHType(9)), c.expected)
            << (c.text ? c.text : "absent");
    }
    HXINIClass out;
    out.Put_MPHType("S", "e", MPH_LIGHT_SPEED);
    // The top speed does not survive a round trip: it is written as 99, which reads back as 253.
    EXPECT_EQ(Value_Of(out, "S", "e"), "99");
    out.Put_MPHType("S", "e", MPHType(128));
    EXPECT_EQ(Value_Of(out, "S", "e"), "50");
}

TEST(GameValues, ColoursAndOffsets) {
    RGBClass const grey(1, 2, 3);
    EXPECT_EQ(Valued("255,128,7").Get_RGBClass("S", "e", grey), RGBClass(255, 128, 7));
    EXPECT_EQ(Valued(nullptr).Get_RGBClass("S", "e", grey), grey);
    // Parts are not clamped but cut to a byte: 300 - 256 = 44, and -1 becomes 255.
    EXPECT_EQ(Valued("300,-1,9").Get_RGBClass("S", "e", grey), RGBClass(44, 255, 9)); // low bytes
    EXPECT_EQ(Valued("12").Get_RGBClass("S", "e", grey), RGBClass(12, 0, 0));
    // An empty part ends the reading, so the 5 is lost and the rest stay 0. Once the entry exists,
    // the default fills no gaps.
    EXPECT_EQ(Valued("12,,5").Get_RGBClass("S", "e", grey), RGBClass(12, 0, 0));
    EXPECT_EQ(Valued("40, 50,60").Get_HSVClass("S", "e", HSVClass(9, 9, 9)), HSVClass(40, 50, 60));
    EXPECT_EQ(Valued(nullptr).Get_HSVClass("S", "e", HSVClass(9, 8, 7)), HSVClass(9, 8, 7));
    EXPECT_EQ(Valued("x").Get_HSVClass("S", "e", HSVClass(9, 8, 7)), HSVClass(0, 0, 0));

    HXINIClass out;
    out.Put_RGBClass("S", "c", RGBClass(0, 10, 255));
    out.Put_HSVClass("S", "h", HSVClass(3, 2, 1));
    EXPECT_EQ(Value_Of(out, "S", "c"), "0,10,255");
    EXPECT_EQ(Value_Of(out, "S", "h"), "3,2,1");

    TPoint3D<int> const start(7, 8, 9);
    // Offsets differ from colours here: parts the text does not reach keep the default's values,
    // such as the 9 below, while a part that is no number becomes 0.
    EXPECT_EQ(Valued("1,-2,3").Get_Offset("S", "e", start), TPoint3D<int>(1, -2, 3));
    EXPECT_EQ(Valued(",,4,5").Get_Offset("S", "e", start), TPoint3D<int>(4, 5, 9)); // a run of commas is one
    EXPECT_EQ(Valued("a,12b").Get_Offset("S", "e", start), TPoint3D<int>(0, 12, 9));
    EXPECT_EQ(Valued(nullptr).Get_Offset("S", "e", start), start);
}

TEST(GameValues, IntegerLists) {
    TypeList<int> const fallback = List_Of({5, 6});
    struct Case {
        char const* text;
        // Empty items are skipped, but an item that is no number still takes a place, as 0. Too
        // large a number stops at INT_MAX.
        std::vector<int> expected;
    } const cases[] = {
        {"1,2,3", {1, 2, 3}},
        {",,1,,-2,", {1, -2}},
        {" 4, x,99999999999", {4, 0, INT_MAX}},
        {nullptr, {5, 6}},
    };
    for (Case const& c : cases) {
        TypeList<int> list = Valued(c.text).Get_IntList("S", "e", fallback);
        EXPECT_EQ(Items(list), c.expected) << (c.text ? c.text : "absent");
    }
    // A copy: changing it leaves the default alone.
    TypeList<int> copy = Valued(nullptr).Get_IntList("S", "e", fallback);
    copy[0] = 50;
    EXPECT_EQ(fallback[0], 5);
    // The list read has a growth step of 10, even when the text holds a single item.
    EXPECT_EQ(Valued("1").Get_IntList("S", "e", fallback).GrowthStep, 10);

    HXINIClass out;
    out.Put_IntList("S", "e", List_Of({-1, 0, 25}));
    EXPECT_EQ(Value_Of(out, "S", "e"), "-1,0,25");
    // Only whole items that fit the reader's 511 characters are written.
    std::vector<int> many(200, 123456);
    out.Put_IntList("S", "e", List_Of(many));
    std::string const written = Value_Of(out, "S", "e");
    // Each item takes 7 characters with its comma, and the last has no comma: 73 items make 510
    // characters, while 74 would make 517 and pass 511.
    EXPECT_EQ(written.size(), 7u * 73 - 1);
    EXPECT_EQ(Items(out.Get_IntList("S", "e", {})).size(), 73u);
}

TEST(GameValues, Abilities) {
    // The empty braces clear every flag, so cloak is the only one set in the default.
    AbilityFlagsType fallback{};
    fallback[ABILITY_CLOAK] = true;
    AbilityFlagsType const read = Valued("faster,,C4,NONSENSE, SIGHT").Get_Abilities("S", "e", fallback);
    for (int i = 0; i < ABILITY_COUNT; ++i) {
        // A present entry replaces the whole set: cloak from the default is gone. Case does not
        // matter, and unknown names are passed over.
        EXPECT_EQ(read[i], i == ABILITY_FASTER || i == ABILITY_C4) << i; // " SIGHT" keeps its blank
    }
    AbilityFlagsType const kept = Valued(nullptr).Get_Abilities("S", "e", fallback);
    EXPECT_TRUE(kept[ABILITY_CLOAK]);
    EXPECT_FALSE(kept[ABILITY_FASTER]);
}

TEST(GameValues, NamesFromTheTables) {
    EXPECT_EQ(Valued("power").Get_PipScaleType("S", "e", PIP_AMMO), PIP_POWER);
    // An unknown name gives the none value, not the caller's default; the default is for an absent
    // entry only. Zones, categories, speeds and armor below follow the same rule.
    EXPECT_EQ(Valued("Rainbow").Get_PipScaleType("S", "e", PIP_AMMO), PIP_NONE);
    EXPECT_EQ(Valued(nullptr).Get_PipScaleType("S", "e", PIP_VERDITE), PIP_VERDITE);
#if TV2_EDITION_QM
    EXPECT_EQ(Valued("MindControl").Get_PipScaleType("S", "e", PIP_AMMO), PIP_MIND_CONTROL);
#else
    // This name is in the table of the other edition only, so here it counts as unknown.
    EXPECT_EQ(Valued("MindControl").Get_PipScaleType("S", "e", PIP_AMMO), PIP_NONE);
#endif

    // Strong gives 2 even with None after it. A text of nothing but commas names nothing and
    // leaves the default.
    EXPECT_EQ(Valued("Strong,None").Get_VHPScan("S", "e", 1), 2);
    EXPECT_EQ(Valued("weak").Get_VHPScan("S", "e", 1), 1);
    EXPECT_EQ(Valued(",,,").Get_VHPScan("S", "e", 2), 2);
    EXPECT_EQ(Valued(nullptr).Get_VHPScan("S", "e", 0), 0);

    EXPECT_EQ(Valued("waterbeach").Get_MZoneType("S", "e", MZONE_NORMAL), MZONE_WATER_BEACH);
    EXPECT_EQ(Valued("Subterannean").Get_MZoneType("S", "e", MZONE_NORMAL), MZONE_SUBTERRANEAN);
    EXPECT_EQ(Valued("Swim").Get_MZoneType("S", "e", MZONE_FLY), MZONE_NONE); // not the default
    EXPECT_EQ(Valued(nullptr).Get_MZoneType("S", "e", MZONE_FLY), MZONE_FLY);
    EXPECT_EQ(Valued(nullptr).Get_MZoneType("S", "e", MZONE_NONE), MZONE_NONE);

    EXPECT_EQ(Valued("Armored Fighting Vehicle").Get_CategoryType("S", "e", CATEGORY_NONE), CATEGORY_AFV);
    EXPECT_EQ(Valued("airlift").Get_CategoryType("S", "e", CATEGORY_NONE), CATEGORY_AIRLIFT);
    EXPECT_EQ(Valued("Tank").Get_CategoryType("S", "e", CATEGORY_VIP), CATEGORY_NONE);
    EXPECT_EQ(Valued(nullptr).Get_CategoryType("S", "e", CATEGORY_VIP), CATEGORY_VIP);

    EXPECT_EQ(Valued("floatbeach").Get_SpeedType("S", "e", SPEED_FOOT), SPEED_FLOAT_BEACH);
    EXPECT_EQ(Valued("Crawl").Get_SpeedType("S", "e", SPEED_FOOT), SPEED_NONE);
    EXPECT_EQ(Valued(nullptr).Get_SpeedType("S", "e", SPEED_HOVER), SPEED_HOVER);
    EXPECT_EQ(Valued(nullptr).Get_SpeedType("S", "e", SPEED_NONE), SPEED_NONE);

    EXPECT_EQ(Valued("Concrete").Get_ArmorType("S", "e", ARMOR_FLAK), ARMOR_CONCRETE);
    EXPECT_EQ(Valued("paper").Get_ArmorType("S", "e", ARMOR_FLAK), ARMOR_NONE);
    EXPECT_EQ(Valued(nullptr).Get_ArmorType("S", "e", ARMOR_HEAVY), ARMOR_HEAVY);

    EXPECT_EQ(Valued("ionstorm").Get_CrateType("S", "e", CRATE_UNIT), CRATE_ION_STORM);
    // Crates are the exception among these tables: an unknown name falls back to money.
    EXPECT_EQ(Valued("Nothing").Get_CrateType("S", "e", CRATE_UNIT), CRATE_MONEY);
    EXPECT_EQ(Valued(nullptr).Get_CrateType("S", "e", CRATE_UNIT), CRATE_UNIT);
}

TEST(GameValues, PuttersWriteTheTableNames) {
    HXINIClass out;
    struct Case {
        char const* entry;
        bool written;
        char const* text;
    };
    std::vector<Case> const cases = {
        {"pip", out.Put_PipScaleType("S", "pip", PIP_PASSENGERS), "Passengers"},
        {"nopip", out.Put_PipScaleType("S", "nopip", PIP_NONE), ""},
        {"badpip", out.Put_PipScaleType("S", "badpip", PipScaleType(40)), ""},
        {"zone", out.Put_MZoneType("S", "zone", MZONE_INFANTRY_DESTROYER), "InfantryDestroyer"},
        {"nozone", out.Put_MZoneType("S", "nozone", MZONE_NONE), ""},
        {"cat", out.Put_CategoryType("S", "cat", CATEGORY_LRFS), "LRFS"},
        {"firstcat", out.Put_CategoryType("S", "firstcat", CATEGORY_SOLDIER), ""},
        {"speed", out.Put_SpeedType("S", "speed", SPEED_AMPHIBIOUS), "Amphibious"},
        {"nospeed", out.Put_SpeedType("S", "nospeed", SPEED_NONE), "<none>"},
        {"armor", out.Put_ArmorType("S", "armor", ARMOR_SPECIAL_2), "special_2"},
        {"crate", out.Put_CrateType("S", "crate", CRATE_POD), "Pod"},
        {"badcrate", out.Put_CrateType("S", "badcrate", CrateType(19)), ""},
    };
    for (Case const& c : cases) {
        // The putter's result must agree with what it did: true exactly when the entry was
        // written.
        EXPECT_EQ(c.written, c.text[0] != '\0') << c.entry;
        EXPECT_EQ(Value_Of(out, "S", c.entry), c.text) << c.entry;
    }
    // What is written reads back as the value.
    EXPECT_EQ(out.Get_MZoneType("S", "zone", MZONE_NORMAL), MZONE_INFANTRY_DESTROYER);
    // The default differs from the expected value, so a failed lookup cannot pass as a good one.
    EXPECT_EQ(out.Get_CrateType("S", "crate", CRATE_MONEY), CRATE_POD);
#if TV2_EDITION_QM
    // The expansion's thirteenth zone has a name that writes and reads back.
    EXPECT_TRUE(out.Put_MZoneType("S", "z12", MZONE_TWELVE));
    // The default is another zone, so only a name found in the table can give this result.
    EXPECT_EQ(out.Get_MZoneType("S", "z12", MZONE_NORMAL), MZONE_TWELVE);
#endif
}
