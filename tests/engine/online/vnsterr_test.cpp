// The campaign map's territories as the map's INI file describes them.
#include <gtest/gtest.h>

#include <string>

#include "files/gamefiles.h"
#include "files/ini.h"
#include "foundation/filesource.h"
#include "foundation/strtable.h"
#include "graphics/videomode.h"
#include "online/vnsterr.h"
#include "screens/msanim.h"
#include "screens/msengine.h"
#include "tests/fixtures/game_strings.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/stream_helpers.h"
#include "tests/fixtures/string_file.h"
#include "winport/core/paths.h"

namespace {

// Checks how a campaign territory is put together from an index and an INI section: its two points
// for the current screen width, its art file name, its name text and its lookup in a list. The
// fixture loads the strings and the INI text, and its make helper builds each territory from them.
// The screen width is a global, so a case has to set it before it makes a territory whose points
// depend on it. The last case has no art at all and shows that the overlay calls then leave the
// engine empty.
std::string Territory_Name_Text(WideWstring const& text) {
    std::string out;
    for (unsigned i = 0; i < text.length(); i++) out += char(text[i]);
    return out;
}

} // namespace

class VnsMapTerritory : public ::testing::Test {
protected:
    void SetUp() override {
        SavedWidth = VideoModeWidth;
        // Only two labels exist, so index 12 can show what a missing one gives.
        ASSERT_TRUE(tv2test::load_game_strings(tree, tv2test::simple_csf({"Name:T03", "Name:T04"})));
        SourceStraw straw("[Only800]\nTarget_800=10,20\nOrigin_800=30,40\n"
                          "[Both]\nTarget_800=1,2\nOrigin_800=3,4\nTarget_1024=5,6\nTarget_640=7,8\n");
        ini.Load(straw, false);
    }
    void TearDown() override {
        StringTable::Unload();
        VideoModeWidth = SavedWidth;
    }
    rc_ptr<Ventralis::Territory> make(int index, char const* section) {
        // "terr" and "Name:T" are prefixes: index 3 is added as two digits and gives "terr03.shp"
        // and "Name:T03".
        return Ventralis::Territory::Create(index, ini, section, "terr", "Name:T");
    }
    tv2test::GameTree tree;
    INIClass ini;
    int SavedWidth = 0;
};

TEST_F(VnsMapTerritory, PointsByScreenWidth) {
    struct Case {
        int width;
        char const* section;
        // At 1024 each point falls back to its 800 key separately: "Both" has its own target 5,6
        // but takes origin 3,4 from Origin_800. At 640 there is no fallback, so the origin stays
        // 0,0.
        TPoint2D<int> target, origin;
    } const cases[] = {
        {1024, "Only800", {10, 20}, {30, 40}}, {800, "Only800", {10, 20}, {30, 40}},
        {640, "Only800", {0, 0}, {0, 0}},      {1024, "Both", {5, 6}, {3, 4}},
        {640, "Both", {7, 8}, {0, 0}},         {1024, "Absent", {0, 0}, {0, 0}},
    };
    for (Case const& c : cases) {
        VideoModeWidth = c.width;
        rc_ptr<Ventralis::Territory> t = make(3, c.section);
        EXPECT_EQ(t->Target, c.target) << c.width << " " << c.section;
        EXPECT_EQ(t->Origin, c.origin) << c.width << " " << c.section;
    }
}

TEST_F(VnsMapTerritory, NameArtAndLookup) {
    rc_ptr<Ventralis::Territory> three = make(3, "Both");
    rc_ptr<Ventralis::Territory> four = make(4, "Both");
    rc_ptr<Ventralis::Territory> twelve = make(12, "Both");
    EXPECT_STREQ(three->ArtName.get(), "terr03.shp");
    EXPECT_STREQ(twelve->ArtName.get(), "terr12.shp");
    EXPECT_EQ(Territory_Name_Text(three->Name), "Name:T03");
    EXPECT_EQ(Territory_Name_Text(twelve->Name), "MISSING:'Name:T12'");
    Ventralis::TerritoryList list;
    list.Add(three);
    list.Add(four);
    list.Add(make(4, "Only800"));
    EXPECT_EQ(Ventralis::Find_Territory_By_ID(list, 4).Get(), four.Get()) << "the first of that index";
    EXPECT_EQ(Ventralis::Find_Territory(list, 3).Get(), three.Get());
    // Twelve was made but not added to the list, so the lookup comes back empty.
    EXPECT_FALSE(Ventralis::Find_Territory_By_ID(list, 12));
}

TEST_F(VnsMapTerritory, WithoutArtNoOverlays) {
    MSEngine engine;
    rc_ptr<Ventralis::Territory> t = make(3, "Both");
    t->Create_Owner_Anim(engine, nullptr, TPoint2D<int>{0, 50});
    t->Create_Highlight_Anim(engine, nullptr, TPoint2D<int>{0, 50});
    EXPECT_EQ(t->OwnerAnim, nullptr);
    EXPECT_EQ(t->HighlightAnim, nullptr);
    EXPECT_EQ(engine.Anims.Count(), 0);
    // Nothing to show: nothing happens.
    t->Set_Owner_State(2, engine);
    t->Set_Highlight(true, engine);
    EXPECT_EQ(engine.Anims.Count(), 0);
    EXPECT_EQ(t->Remove_Target_Anim(), nullptr);
    MSShapeAnim marker(Wstring("none.shp"), 0, 0, nullptr, 1, false, ShapeFlags_Type(0));
    t->Set_Target_Anim(&marker);
    EXPECT_EQ(t->Remove_Target_Anim(), &marker);
    EXPECT_EQ(t->TargetAnim, nullptr);
}
