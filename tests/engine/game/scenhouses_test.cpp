// The scenario's houses with the demo rules' two countries: the houses [Houses] makes, what each
// section gives its house, the writer's key order and round trip, the radar and laser colours, and
// the expansion's start-position houses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "files/hxini.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "game/scenario.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/scheme.h"
#include "houses/base.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "session/session.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/rules_texts.h"
#include "windows.h"

namespace {

// Runs the house reader and writer on top of the demo rules. SetUp loads the rules, then makes the
// record; a test calls Read to turn scenario text into Houses, compares Houses_Now, the captured
// log or Written, and uses Clear_Houses before reading again. Clearing matters because indexes,
// ally bits and counts are checked from zero.
struct HousesSection : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Load_Rules_Text(rules, fixtures::rules_demo(TV2_EDITION_QM != 0).rules);
        testing::internal::CaptureStderr();
        Rule->Initialize(rules);
        testing::internal::GetCapturedStderr();
        // The rules must leave no houses behind, or each index used by the tests would be shifted.
        ASSERT_EQ(Houses.Count(), 0);
        Scen = new ScenarioClass;
        Scen->Difficulty = DIFF_NORMAL;
        Scen->ComputerDifficulty = DIFF_NORMAL;
        Session.Type = GAME_NORMAL;
        // Options is shared by the whole program, so the setting is kept here and put back in
        // TearDown.
        difficulty = Options.Difficulty;
        Options.Difficulty = 1;
        // Appended after any delays the loaded rules left; a test that depends on particular
        // entries clears the list first.
        for (int delay : {900, 600, 300}) Rule->TeamDelays.Add(delay);
    }
    void TearDown() override {
        // The houses go while Scen and the rules still exist, and Scen goes before the rules world
        // is taken down.
        Clear_Houses();
        delete Scen;
        Scen = nullptr;
        Options.Difficulty = difficulty;
        Session.Type = GAME_NORMAL;
        RulesWorld::TearDown();
    }
    // Deletes from the end until the list is empty, which relies on a house removing itself from
    // Houses in its destructor.
    static void Clear_Houses() {
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
    }

    // The houses the text's sections make.
    void Read(std::string const& text) {
        // The text goes into the member ini, not a local one, so that a test can later run
        // Read_INI on a single house against the same sections.
        Load_Rules_Text(ini, text);
        testing::internal::CaptureStderr();
        // As the scenario reader reads them: while the scenario is set up (alliances among
        // the houses read are allowed then).
        ++ScenarioInit;
        HouseClass::Read_All(ini);
        --ScenarioInit;
        // Replaced on each read, so it holds the messages of the latest one alone.
        log = testing::internal::GetCapturedStderr();
    }
    // One word per house in list order, section name then country, as in "Rebels:DemoHouse
    // Loyal:DemoHouse". A dash stands for a house without a country.
    static std::string Houses_Now() {
        std::string text;
        for (int i = 0; i < Houses.Count(); ++i) {
            HouseClass const* house = Houses[i];
            text += (i ? " " : "") + std::string(house->IniName) + ":" +
                    (house->Class != nullptr ? house->Class->IDName : "-");
        }
        return text;
    }
    static std::string Written() {
        HXINIClass out;
        HouseClass::Write_All(out);
        return Saved_Text(out);
    }

    HXINIClass rules;
    HXINIClass ini;
    std::string log;
    int difficulty = 1;
};

// ---- reading ----

TEST_F(HousesSection, TheListMakesOneHousePerEntryInFileOrder) {
    // List order comes from the position of the entries, not from their numbers: 3=Neutral written
    // above 1=DemoHouse makes Neutral house 0. With no [Houses] section at all, each country gets
    // a house of its own.
    struct Case {
        char const* What;
        char const* Text;
        char const* Houses;
    } const cases[] = {
        {"the demo map's house", "[Houses]\n0=DemoHouse\n[DemoHouse]\nCountry=DemoHouse\n",
         "DemoHouse:DemoHouse"},
        {"keys out of order", "[Houses]\n3=Neutral\n1=DemoHouse\n[Neutral]\nCountry=Neutral\n",
         "Neutral:Neutral DemoHouse:DemoHouse"},
        {"an unknown country, or none, is the first",
         "[Houses]\n0=Rebels\n1=Loyal\n[Rebels]\nCountry=Nobody\n", "Rebels:DemoHouse Loyal:DemoHouse"},
        {"two sections of one country", "[Houses]\n0=A\n1=B\n[A]\nCountry=Neutral\n[B]\nCountry=Neutral\n",
         "A:Neutral B:Neutral"},
        {"no list: a house per country", "[DemoHouse]\nCredits=3\n", "DemoHouse:DemoHouse Neutral:Neutral"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.What);
        Read(c.Text);
        EXPECT_EQ(Houses_Now(), c.Houses);
        Clear_Houses();
    }
    // The section read is the name cut to nineteen characters.
    Read("[Houses]\n0=ABCDEFGHIJKLMNOPQRSTUVWXYZ\n[ABCDEFGHIJKLMNOPQRS]\nCountry=Neutral\n");
    // A to S are nineteen letters, so the shortened name finds its section and gets Neutral rather
    // than the first country. The message quotes the full name as well as the shortened one.
    EXPECT_EQ(Houses_Now(), "ABCDEFGHIJKLMNOPQRS:Neutral");
    EXPECT_EQ(log, "house: [Houses] ABCDEFGHIJKLMNOPQRSTUVWXYZ is longer than 19 characters; its house reads "
                   "[ABCDEFGHIJKLMNOPQRS]\n");
}

// Credits=25 stands for 2500. In a campaign the player's balance then takes the difficulty's delta
// and is held at 0 from below: easy gives 2500 + 2000 = 4500, and hard gives 2500 - 5000, which
// becomes 0. Computer houses take no delta.
TEST_F(HousesSection, CreditsAreHundredsAndThePlayersBalanceFollowsTheCampaignDifficulty) {
    Rule->CampaignMoneyDeltaEasy = 2000;
    Rule->CampaignMoneyDeltaHard = -5000;
    struct Case {
        char const* What;
        int Difficulty;
        bool Player;
        int Balance;
    } const cases[] = {
        {"a player on hard, held at 0", 2, true, 0},
        {"a player on easy", 0, true, 4500},
        {"a player on normal", 1, true, 2500},
        {"a computer house on hard", 2, false, 2500},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.What);
        Options.Difficulty = c.Difficulty;
        Read(
            std::string("[Houses]\n0=DemoHouse\n[DemoHouse]\nCountry=DemoHouse\nCredits=25\nPlayerControl=") +
            (c.Player ? "yes" : "no") + "\n");
        ASSERT_EQ(Houses.Count(), 1);
        // Static.Credits keeps the figure from the section in each case; the delta goes into
        // Balance alone.
        EXPECT_EQ(Houses[0]->Static.Credits, 2500);
        EXPECT_EQ(Houses[0]->Balance, c.Balance);
        EXPECT_EQ(Houses[0]->PlayerControl, c.Player);
        Clear_Houses();
    }
    // Outside a campaign the balance is the credits.
    Session.Type = GAME_SKIRMISH;
    // On hard a campaign would bring this balance to 0, so 2500 shows that the session type
    // switches the delta off.
    Options.Difficulty = 2;
    Read("[Houses]\n0=DemoHouse\n[DemoHouse]\nCredits=25\nPlayerControl=yes\n");
    EXPECT_EQ(Houses[0]->Balance, 2500);
    Clear_Houses();
    // Hundreds past the 32 bits stop at their limit.
    Read("[Houses]\n0=DemoHouse\n[DemoHouse]\nCredits=30000000\n");
    // 30000000 hundreds are 3000000000, more than a signed 32-bit number holds, so the largest
    // such value is stored instead of a wrapped one.
    EXPECT_EQ(Houses[0]->Static.Credits, 2147483647);
    EXPECT_EQ(log, "house: [DemoHouse] Credits=30000000 is past the credits' range; 2147483647 serves\n");
}

TEST_F(HousesSection, TheSectionGivesIqEdgeSideNameAndRatios) {
    // With 5 levels an IQ of 99 drops to 1 rather than to 5. The check is on the upper side alone,
    // so 4 passes and -3 is stored unchanged.
    Rule->MaxIQLevels = 5;
    Read("[Houses]\n0=DemoHouse\n1=Neutral\n2=Rebels\n"
         "[DemoHouse]\nCountry=DemoHouse\nIQ=99\nEdge=EastEdge\nTechLevel=7\nRatioTeamUnits=40\n"
         "RatioAITriggerTeam=20\n"
         "[Neutral]\nCountry=Neutral\nIQ=-3\n"
         "[Rebels]\nCountry=DemoHouse\nIQ=4\n");
    ASSERT_EQ(Houses.Count(), 3);
    HouseClass const* player = Houses[0];
    EXPECT_EQ(player->Static.IQ, 1) << "past the levels is the lowest";
    EXPECT_EQ(player->CurrentIQ, 1);
    EXPECT_EQ(player->Static.Edge, 1);
    EXPECT_EQ(player->Static.TechLevel, 7);
    EXPECT_EQ(player->RatioTeamUnits, 40);
    // The section gives no infantry ratio, so this one stays at 75 while its neighbours take their
    // keys.
    EXPECT_EQ(player->RatioTeamInfantry, 75);
    EXPECT_EQ(player->RatioAITriggerTeam, 20);
    EXPECT_EQ(Houses[1]->Static.IQ, -3) << "a negative IQ is kept";
    EXPECT_EQ(Houses[2]->CurrentIQ, 4);
    // For a house without an Edge key the editions differ: one stores -1, the other 0, which the
    // writer puts out as NorthEdge.
    EXPECT_EQ(Houses[1]->Static.Edge, TV2_EDITION_QM ? -1 : 0) << "no edge";
    EXPECT_EQ(Houses[1]->Static.TechLevel, 1);
    // The country's side, and 0 for a country without one.
    EXPECT_EQ(player->Side, HouseTypes[0]->Side);
    // The houses hold their country as const, hence the cast. The side is copied when the section
    // is read, so the house has to be read again to see the change.
    const_cast<HouseTypeClass*>(Houses[1]->Class)->Side = -1;
    Houses[1]->Read_INI(ini);
    EXPECT_EQ(Houses[1]->Side, 0);
    // No label: the country's name.
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t const*>(Houses[2]->UINameText)),
              std::u16string(reinterpret_cast<char16_t const*>(HouseTypes[0]->UINameText)).substr(0, 20));
}

// The house keeps the label itself in UIName and the looked-up text, cut to twenty characters, in
// UINameText.
TEST_F(HousesSection, ALongLabelShowsTwentyCharacters) {
    // A string table of one label whose text has forty characters.
    static CSFLabelType label = {"Name:Long", 1, 0};
    // Static, as are the arrays around it, so that the addresses given to the string table do not
    // end with a stack frame.
    static std::u16string text = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    static WCHAR* values[1] = {reinterpret_cast<WCHAR*>(text.data())};
    static char* extras[1] = {nullptr};
    // These are references to the table's own members, so the assignments below swap the live
    // table.
    auto& labels = StringTable::STRING_TABLE_NAME(Labels, StringLabels);
    auto& texts = StringTable::STRING_TABLE_NAME(Values, StringValues);
    auto& more = StringTable::STRING_TABLE_NAME(ExtraValues, StringExtraValues);
    auto& label_count = StringTable::STRING_TABLE_NAME(LabelCount, StringLabelCount);
    auto& value_count = StringTable::STRING_TABLE_NAME(ValueCount, StringValueCount);
    // make_tuple copies the present values, not the references, which is what makes them available
    // for putting back.
    auto const saved = std::make_tuple(labels, texts, more, label_count, value_count);
    labels = &label;
    texts = values;
    more = extras;
    label_count = 1;
    value_count = 1;
    Read("[Houses]\n0=DemoHouse\n[DemoHouse]\nUIName=Name:Long\n");
    // Restored before the first ASSERT, since a failing ASSERT leaves the test and would let later
    // ones run with the one-label table.
    std::tie(labels, texts, more, label_count, value_count) = saved;
    ASSERT_EQ(Houses.Count(), 1);
    EXPECT_STREQ(Houses[0]->UIName, "Name:Long");
    // Of the forty characters the house shows A to T.
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t const*>(Houses[0]->UINameText)), text.substr(0, 20));
}

// A PlayerControl house takes the record's Difficulty and the others its ComputerDifficulty. The
// difficulty also picks the entry of TeamDelays that starts the team timer.
TEST_F(HousesSection, ACampaignGivesThePlayerAndTheComputerTheirDifficulties) {
    Scen->Difficulty = DIFF_EASY;
    Scen->ComputerDifficulty = DIFF_HARD;
    // SetUp's delays may follow others from the rules. Clearing first makes 900, 600 and 300
    // entries 0, 1 and 2, for easy, normal and hard.
    Rule->TeamDelays.Clear();
    for (int delay : {900, 600, 300}) Rule->TeamDelays.Add(delay);
    Frame = 0;
    Read("[Houses]\n0=DemoHouse\n1=Neutral\n[DemoHouse]\nPlayerControl=yes\n[Neutral]\nCountry=Neutral\n");
    ASSERT_EQ(Houses.Count(), 2);
    EXPECT_EQ(Houses[0]->Difficulty, DIFF_EASY);
    EXPECT_EQ(Houses[1]->Difficulty, DIFF_HARD);
    EXPECT_EQ(Houses[0]->TeamTimer.Value(), 900);
    // The hard computer house starts from the last delay, 300, with 175 more on top; the player's
    // easy timer is the bare 900.
    EXPECT_EQ(Houses[1]->TeamTimer.Value(), 300 + 175);
    EXPECT_EQ(Houses[0]->Base.House, Houses[0]);
}

TEST_F(HousesSection, AlliesAreHousesOfTheListAndUnknownNamesAllyNobody) {
    Read("[Houses]\n0=DemoHouse\n1=Neutral\n2=Rebels\n"
         "[DemoHouse]\nAllies=Rebels,Nobody\n[Neutral]\nCountry=Neutral\n[Rebels]\nAllies=DemoHouse\n");
    ASSERT_EQ(Houses.Count(), 3);
    // Bit n stands for house n and a house is its own ally. DemoHouse has bit 0 for itself and bit
    // 2 for Rebels, which comes later in the list, so the names are matched against the complete
    // set of houses.
    EXPECT_EQ(Houses[0]->Static.Allies, 0b101);
    // Neutral names no allies and keeps just its own bit.
    EXPECT_EQ(Houses[1]->Static.Allies, 0b010);
    EXPECT_EQ(Houses[2]->Static.Allies, 0b101);
    EXPECT_EQ(log, "ini: [DemoHouse] Allies: \"Nobody\" is no house with a bit of its own; ignored\n");
}

// ---- writing ----

TEST_F(HousesSection, TheWriterPutsTheKeysInItsOrderAndReadsBackTheSame) {
    // The keys are given in another order than the writer's, and the Neutral section leaves most
    // of them out, so both the ordering and the defaults can be seen in the output.
    Read("[Houses]\n0=Rebels\n1=Neutral\n"
         "[Rebels]\nCountry=DemoHouse\nCredits=25\nIQ=3\nEdge=WestEdge\nPlayerControl=yes\nColor=DemoTeal\n"
         "UIName=Name:Rebels\nRatioTeamUnits=10\nAllies=Neutral\nTechLevel=4\n"
         "[Neutral]\nCountry=Neutral\nCredits=7\n");
    std::string const text = Written();
    // Credits return to hundreds, and Allies lists the house itself first because the names follow
    // the bits. RatioTeamUnits is read but not written, and UIName appears just for the house that
    // has one. Neutral's colour is looked up because its section sets none.
    EXPECT_EQ(text, "[Houses]\r\n0=Rebels\r\n1=Neutral\r\n\r\n"
                    "[Rebels]\r\nCountry=DemoHouse\r\nTechLevel=4\r\nCredits=25\r\nIQ=3\r\nEdge=WestEdge\r\n"
                    "PlayerControl=yes\r\nColor=DemoTeal\r\nAllies=Rebels,Neutral\r\nUIName=Name:Rebels\r\n"
                    "PercentBuilt=0\r\nNodeCount=0\r\n\r\n"
                    "[Neutral]\r\nCountry=Neutral\r\nTechLevel=1\r\nCredits=7\r\nIQ=0\r\nEdge=" +
                        std::string(TV2_EDITION_QM ? "None" : "NorthEdge") +
                        "\r\nPlayerControl=no\r\nColor=" + ColorSchemes[Houses[1]->ColorScheme]->Name +
                        "\r\nAllies=Neutral\r\nPercentBuilt=0\r\nNodeCount=0\r\n");
    // The written copy makes the same houses, which write the same bytes.
    Clear_Houses();
    // The first text can't be compared with the output directly, as its order and key set differ.
    // The written text can: reading and writing it again must change no byte.
    Read(text);
    EXPECT_EQ(log, "");
    EXPECT_EQ(Houses_Now(), "Rebels:DemoHouse Neutral:Neutral");
    EXPECT_EQ(Houses[0]->Static.Credits, 2500);
    EXPECT_EQ(Written(), text);
}

// A section's base plan comes and goes with its house: the nodes and the share built are read
// with the section, written after the house's own keys and read back the same, and the plan
// knows its house.
TEST_F(HousesSection, AHousesBasePlanIsReadAndWrittenWithItsSection) {
    Read("[Houses]\n0=Rebels\n1=Neutral\n"
         "[Rebels]\nCountry=DemoHouse\nCredits=7\nPercentBuilt=30\nNodeCount=2\n000=-1,3,4\n001=-1,5,6\n"
         "[Neutral]\nCountry=Neutral\n");
    EXPECT_EQ(log, "");
    ASSERT_EQ(Houses.Count(), 2);
    ASSERT_EQ(Houses[0]->Base.Nodes.Count(), 2);
    // A node line is a building number followed by the cell's X and Y, so -1,3,4 is building -1 at
    // (3, 4).
    EXPECT_EQ(Houses[0]->Base.Nodes[0], BaseNodeClass(-1, Cell(3, 4)));
    EXPECT_EQ(Houses[0]->Base.Nodes[1], BaseNodeClass(-1, Cell(5, 6)));
    EXPECT_EQ(Houses[0]->Base.PercentBuilt, 30);
    EXPECT_EQ(Houses[0]->Base.House, Houses[0]);
    EXPECT_EQ(Houses[1]->Base.Nodes.Count(), 0);
    // The plan's House is set even for a house whose section has no nodes.
    EXPECT_EQ(Houses[1]->Base.House, Houses[1]);
    std::string const text = Written();
    // The searched text runs on into the next section's heading, which proves that the nodes close
    // the Rebels section.
    EXPECT_NE(text.find("\r\nPercentBuilt=30\r\nNodeCount=2\r\n000=-1,3,4\r\n001=-1,5,6\r\n\r\n[Neutral]"),
              std::string::npos)
        << text;
    Clear_Houses();
    Read(text);
    EXPECT_EQ(log, "");
    ASSERT_EQ(Houses.Count(), 2);
    ASSERT_EQ(Houses[0]->Base.Nodes.Count(), 2);
    EXPECT_EQ(Houses[0]->Base.Nodes[1], BaseNodeClass(-1, Cell(5, 6)));
    EXPECT_EQ(Written(), text);
}

// ---- colours ----

TEST_F(HousesSection, LaserColoursAreTheRadarColoursBrightened) {
    // The laser colour is the radar colour scaled as a vector to length 240 and cut to whole
    // numbers: 100,100,100 gives 240 / 1.732, or 138 each. Parts that are small beside the largest
    // are dropped first, so 200,50,0 becomes pure red and 10,200,100 loses its red, while a half
    // as in 255,128,0 stays. Black has no direction and gives the same grey.
    struct Case {
        int Red, Green, Blue;
        int LaserRed, LaserGreen, LaserBlue;
    } const cases[] = {
        {255, 0, 0, 240, 0, 0},       {100, 100, 100, 138, 138, 138}, {0, 0, 0, 138, 138, 138},
        {255, 255, 0, 169, 169, 0},   {200, 50, 0, 240, 0, 0},        {0, 0, 255, 0, 0, 240},
        {128, 128, 255, 98, 98, 195}, {255, 128, 0, 214, 107, 0},     {10, 200, 100, 0, 214, 107},
    };
    // The constructor enters the house in Houses, so TearDown deletes it; the reference here owns
    // nothing.
    HouseClass& house = *new HouseClass(nullptr);
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.Red) + "," + std::to_string(c.Green) + "," + std::to_string(c.Blue));
        house.RadarColor = RGBClass((unsigned char)c.Red, (unsigned char)c.Green, (unsigned char)c.Blue);
        house.Update_Laser_Color();
        EXPECT_EQ(house.LaserColor, RGBClass((unsigned char)c.LaserRed, (unsigned char)c.LaserGreen,
                                             (unsigned char)c.LaserBlue));
    }
    // The function works in place on its three arguments. The vector 3,4,0 has length 5, so each
    // part is multiplied by 240 / 5 = 48, giving 144 and 192.
    double red = 3, green = 4, blue = 0;
    Normalize_Color(red, green, blue);
    EXPECT_EQ(red, 144.0);
    EXPECT_EQ(green, 192.0);
    EXPECT_EQ(blue, 0.0);
}

// The dots a house leaves on the radar are its own colour: the first entry of its scheme's ramp,
// drawn at full light, whatever shade rows the drawer keeps.
TEST_F(HousesSection, EachSchemeGivesItsHouseTheRampsOwnColourOnTheRadar) {
    ASSERT_GT(ColorSchemes.Count(), 1);
    HouseClass& house = *new HouseClass(nullptr);
    // Counts the schemes really checked, because the loop skips empty entries and ones without a
    // drawer and could otherwise pass having tested nothing.
    int coloured = 0;
    for (int i = 0; i < ColorSchemes.Count(); ++i) {
        ColorScheme const* scheme = ColorSchemes[i];
        if (scheme == nullptr || scheme->Drawer == nullptr) continue;
        SCOPED_TRACE(scheme->Name != nullptr ? scheme->Name : "?");
        RGBClass const own = scheme->RemapPalette[16];
        // The colour makes a round trip through the screen's pixel format, which can lose low
        // bits. The expected value takes the same trip, so the comparison holds in whatever format
        // is active.
        unsigned const packed = DSurface::Pack(own.Red, own.Green, own.Blue);
        RGBClass const expected((unsigned char)DSurface::Red_Of(packed),
                                (unsigned char)DSurface::Green_Of(packed),
                                (unsigned char)DSurface::Blue_Of(packed));
        house.ColorScheme = i;
        house.Initialize_Radar_Color();
        EXPECT_EQ(house.RadarColor, expected);
        // A scheme whose own colour is black may show as black; any other must not.
        if (own.Red + own.Green + own.Blue > 0) {
            EXPECT_NE(house.RadarColor, RGBClass(0, 0, 0));
            ++coloured;
        }
    }
    EXPECT_GT(coloured, 1) << "the rules name coloured schemes";
}

// Writes known pixels into two schemes' shade tables under a fixed pixel layout, then checks the
// unpacked colours. The tables and the layout are shared, so the old values are saved first and
// put back afterwards.
TEST_F(HousesSection, TheRadarColourUnpacksTheSchemesPixel) {
    ASSERT_GT(ColorSchemes.Count(), 5);
    ColorScheme* scheme = ColorSchemes[3];
    ASSERT_NE(scheme->Drawer, nullptr);
    // The table is untyped; two bytes per pixel is what makes the cast to unsigned short right.
    ASSERT_EQ(scheme->Drawer->BytesPerPixel, 2);
    auto* pixels = static_cast<unsigned short*>(scheme->Drawer->ShadeTable);
    int const index = Scheme_Colour_Index(*scheme);
    // A shade table has 256 entries for each shade, so this keeps the write below inside it.
    ASSERT_LT(index, scheme->Drawer->ShadeCount * 256);
    unsigned short const was = pixels[index];
    // The six shifts describe the layout for the whole program; their order here must match the
    // order in which they are put back.
    int const shifts[6] = {DSurface::RedRight,  DSurface::RedLeft,   DSurface::GreenRight,
                           DSurface::GreenLeft, DSurface::BlueRight, DSurface::BlueLeft};
    // Five, six and five bits: full red, half green, no blue.
    DSurface::RedRight = 11, DSurface::RedLeft = 3, DSurface::GreenRight = 5, DSurface::GreenLeft = 2;
    DSurface::BlueRight = 0, DSurface::BlueLeft = 3;
    // Red 31 shifted left by 3 is 248, green 32 shifted left by 2 is 128, and blue is 0.
    pixels[index] = (31 << 11) | (32 << 5);
    HouseClass& house = *new HouseClass(nullptr);
    house.ColorScheme = 3;
    house.Initialize_Radar_Color();
    EXPECT_EQ(house.RadarColor, RGBClass(248, 128, 0));
    // A negative scheme, or one the list lacks, is the fifth.
    ColorScheme* fifth = ColorSchemes[5];
    auto* fifth_pixels = static_cast<unsigned short*>(fifth->Drawer->ShadeTable);
    // The same index serves for this scheme's table, so its pixel is saved and replaced in the
    // same way.
    unsigned short const fifth_was = fifth_pixels[index];
    // Just the five blue bits are set, giving 31 << 3 = 248, a colour that can't be mistaken for
    // scheme 3's.
    fifth_pixels[index] = 31;
    for (int scheme_index : {-4, 9999}) {
        house.ColorScheme = scheme_index;
        house.Initialize_Radar_Color();
        // The bad number is replaced in the house too, not merely looked up as 5.
        EXPECT_EQ(house.ColorScheme, 5);
        EXPECT_EQ(house.RadarColor, RGBClass(0, 0, 248));
    }
    // Nothing since the first change can leave the test early, because the checks in between are
    // EXPECTs; an ASSERT added there could skip these restores.
    fifth_pixels[index] = fifth_was;
    pixels[index] = was;
    DSurface::RedRight = shifts[0], DSurface::RedLeft = shifts[1], DSurface::GreenRight = shifts[2];
    DSurface::GreenLeft = shifts[3], DSurface::BlueRight = shifts[4], DSurface::BlueLeft = shifts[5];
    // A section's negative colour stores 5.
    Clear_Houses();
    Read("[Houses]\n0=DemoHouse\n[DemoHouse]\nColor=Nowhere\n");
    // The negative number is planted after the first read, so the second one has to deal with it.
    Houses[0]->ColorScheme = -2;
    Houses[0]->Read_INI(ini);
    EXPECT_EQ(Houses[0]->ColorScheme, 5);
}

#if TV2_EDITION_QM
// ---- start positions ----

TEST_F(HousesSection, StartPositionNamesAndValues) {
    // Eight positions, A to H, map to the values 4475 to 4482 and back; the neighbours 4474 and
    // 4483 belong to no position.
    char const* const names[] = {"<Player @ A>", "<Player @ B>", "<Player @ C>", "<Player @ D>",
                                 "<Player @ E>", "<Player @ F>", "<Player @ G>", "<Player @ H>"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Player_Position_House_From_Name(names[i]), 4475 + i);
        EXPECT_TRUE(Is_Player_Position_House(4475 + i));
        char back[16];
        Player_Position_House_Name(4475 + i, back, sizeof back);
        EXPECT_STREQ(back, names[i]);
    }
    // The lookup heeds case, stops at H and does not take an empty name.
    for (char const* other : {"<player @ a>", "<Player @ I>", ""})
        EXPECT_EQ(Player_Position_House_From_Name(other), -1);
    EXPECT_FALSE(Is_Player_Position_House(4474));
    EXPECT_FALSE(Is_Player_Position_House(4483));
    struct Size {
        int Bytes;
        char const* Written;
    } const sizes[] = {{12, ""}, {13, "<Player @ A>"}, {16, "<Player @ A>"}};
    // The name has twelve characters and needs thirteen bytes with its terminator. A buffer of
    // twelve gets an empty string rather than a shortened name.
    for (Size const& s : sizes) {
        char buffer[20];
        // Filled with a letter so that a terminator found afterwards must have been written by the
        // call.
        std::memset(buffer, 'x', sizeof buffer);
        Player_Position_House_Name(4475, buffer, s.Bytes);
        EXPECT_STREQ(buffer, s.Written) << s.Bytes;
    }
    char untouched[4] = "xyz";
    // A size of 0 means not even the terminator may be written, so the old text stays.
    Player_Position_House_Name(4475, untouched, 0);
    EXPECT_STREQ(untouched, "xyz");
    char outside[16] = "xyz";
    // A value outside the range still writes an empty string, so the old text is not mistaken for
    // a name.
    Player_Position_House_Name(4483, outside, sizeof outside);
    EXPECT_STREQ(outside, "");

    // The houses recorded at the positions.
    Read("[Houses]\n0=DemoHouse\n1=Neutral\n[Neutral]\nCountry=Neutral\n");
    // Position 0 records house 1. Position 1 has none, and position 2 records 7 although two
    // houses exist; both must give null instead of indexing the list.
    Scen->StartPositionHouses[0] = 1;
    Scen->StartPositionHouses[1] = -1;
    Scen->StartPositionHouses[2] = 7;
    EXPECT_EQ(House_At_Player_Position(4475), Houses[1]);
    EXPECT_EQ(House_At_Player_Position(4476), nullptr);
    EXPECT_EQ(House_At_Player_Position(4477), nullptr);
    EXPECT_EQ(House_At_Player_Position(4474), nullptr);
    EXPECT_EQ(House_At_Player_Position(4483), nullptr);

    // The combo box of the editor's house lists: the eight names, each with its value.
    HWND combo = CreateWindowExA(0, "ComboBox", "", WS_POPUP | 0x3, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                 nullptr);
    // The rest sends messages to this window, so the test stops here if it was not made.
    ASSERT_NE(combo, nullptr);
    Player_Position_House_List(combo);
    ASSERT_EQ(SendMessageA(combo, 0x146, 0, 0), 8);
    for (int i = 0; i < 8; ++i) {
        // The value is attached to the entry itself, so list code can read it without parsing the
        // name.
        EXPECT_EQ(SendMessageA(combo, 0x150, WPARAM(i), 0), 4475 + i);
        char text[32] = {};
        SendMessageA(combo, 0x148, WPARAM(i), reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, names[i]);
    }
    DestroyWindow(combo);

    // House values read and written by name.
    HXINIClass names_ini;
    Load_Rules_Text(names_ini, "[T]\nA=<Player @ C>\nB=Neutral\nC=<player @ c>\n");
    // A position name gives its value, 4475 + 2 for C, and a country name gives its index. The
    // lower-case spelling is neither, so the caller's default comes back.
    EXPECT_EQ(names_ini.Get_HousesType("T", "A", HOUSE_NONE), 4477);
    EXPECT_EQ(names_ini.Get_HousesType("T", "B", HOUSE_NONE), 1);
    EXPECT_EQ(names_ini.Get_HousesType("T", "C", HOUSE_NONE), HOUSE_NONE);
    HXINIClass out;
    // Writing picks the form by the value: 4482 is 4475 + 7 and becomes the name with H, while 0
    // is the first country's name.
    out.Put_HousesType("T", "A", HousesType(4482));
    out.Put_HousesType("T", "B", HousesType(0));
    EXPECT_EQ(Saved_Text(out), "[T]\r\nA=<Player @ H>\r\nB=DemoHouse\r\n");
}
#endif

} // namespace
