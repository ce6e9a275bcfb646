// Graphic menus: building a menu from INI texts, the shortcut key names, the presentation driven
// by the keyboard buffer and the mouse, and what its end leaves on the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/ini.h"
#include "gadgets/graphmenu.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "screens/msanim.h"
#include "screens/mspicture.h"
#include "tests/engine/gadgets/graphmenu_stage.h"

namespace {

using graphmenu_stage::CLICK;
using graphmenu_stage::ENTER;
using graphmenu_stage::record;
using graphmenu_stage::Step;

// Colours of the generated pictures.
constexpr int BACK = 0x0841, NORMAL = 0x1F00, LIT = 0x07E0, GREY = 0x4208, OTHER = 0x001F;

// Writes small INI files and generated pictures into the stage's game folder, builds menus from
// them with Do_Graphic_Menu and checks the items, the run and the end. Three_Items writes its
// pictures at once and returns only text, which Menu then stores as GMTEST.INI and loads. Over and
// Off make the script steps that Present plays, one for each read of the mouse; -1 is the result
// when the application closes without a choice. ReadyToQuit and the record outlive one menu, so
// cases that present several reset what they need between runs.
class GraphicMenuCase : public graphmenu_stage::MenuStage {
public:
    std::unique_ptr<GraphicMenu> Menu(std::string const& ini, char const* section = "Menu") {
        // The same file is written over on each call, so a menu built later sees only the new
        // text. The result belongs to the caller and is null when no menu could be made.
        Put("GMTEST.INI", ini);
        return std::unique_ptr<GraphicMenu>(Do_Graphic_Menu("GMTEST.INI", section));
    }
    // Three image items over a centred 400 x 300 background at (200, 150): ids 1 to 3, each
    // 100 x 50 at y 0, 100 and 200 of the background; a shortcut item 9 on "b" and "esc", and a
    // shortcut on "c" for item 3.
    std::string Three_Items(std::string const& extra_item2 = "", std::string const& extra_menu = "") {
        Put_Picture("GMBACK.PCX", 400, 300, BACK);
        for (char const* n : {"1", "2", "3"}) {
            Put_Picture(std::string("GMN") + n + ".PCX", 100, 50, NORMAL);
            Put_Picture(std::string("GMH") + n + ".PCX", 100, 50, LIT);
            Put_Picture(std::string("GMD") + n + ".PCX", 100, 50, GREY);
        }
        // The text ends inside [Menu], so extra_menu can add further numbered entries there; the
        // item sections must come after it.
        std::string ini =
            "[Menu]\nBackground=GMBACK\nTheme=GMTHEME\n0=Item1\n1=Item2\n2=Item3\n3=Keys\n4=Keys3\n" +
            extra_menu;
        for (int n = 1; n <= 3; ++n) {
            std::string const s = std::to_string(n), y = std::to_string((n - 1) * 100);
            // For item 2 this gives an active rectangle of 0,100,100,50, which on the screen is
            // 200..299 by 250..299. extra_item2 lands at the end of [Item2] alone.
            ini += "[Item" + s + "]\nType=Image\nID=" + s + "\nOrigin=0," + y + "\nActiveRect=0," + y +
                   ",100,50\nImage=GMN" + s + ".PCX\nHighlighted=GMH" + s + ".PCX\nDisabled=GMD" + s +
                   ".PCX\nHighlightSound=Lit" + s + "\n" + (n == 2 ? extra_item2 : "");
        }
        ini += "[Keys]\nType=Shortcut\nID=9\nKeys=b,esc\n[Keys3]\nType=Shortcut\nID=3\nKeys=c\n";
        return ini;
    }
    static GraphicMenuImageItem* Image_Item(GraphicMenu& menu, int id) {
        for (int i = 0; i < menu.Items.Count(); ++i)
            if (menu.Items[i]->ID == id)
                if (auto* image = dynamic_cast<GraphicMenuImageItem*>(menu.Items[i])) return image;
        return nullptr;
    }
    // Inside item n's picture on the screen (the background's corner is at 200, 150).
    static Step Over(int n, unsigned short key = 0) {
        Step step;
        // The middle of the item: 200 + 50 across and 150 + 25 down, then 100 more for each
        // further item, so item 2 is at 250,275.
        step.x = 250;
        step.y = 175 + (n - 1) * 100;
        step.key = key;
        return step;
    }
    static Step Off(unsigned short key = 0, bool ctrl = false) {
        Step step;
        // 20,20 lies outside the centred background, which starts at 200,150, and so over no item.
        step.x = 20;
        step.y = 20;
        step.key = key;
        step.ctrl = ctrl;
        return step;
    }
};

// ---- building ----

TEST_F(GraphicMenuCase, NoMenuWithoutTheFileItsEntriesOrTheSection) {
    EXPECT_EQ(Do_Graphic_Menu("GMNONE.INI", "Menu"), nullptr) << "missing file";
    EXPECT_EQ(Menu("no header here\nKey=Value\n"), nullptr) << "an INI that loads nothing";
    EXPECT_EQ(Menu("[Other]\n0=Item\n"), nullptr) << "missing section";
    // [menu] in lower case does not stand in for [Menu], although it has an entry.
    EXPECT_EQ(Menu("[Other]\n0=Item\n[menu]\n0=Item\n"), nullptr) << "section names are matched exactly";
    std::unique_ptr<GraphicMenu> const found = Menu("[Other]\n[Menu]\nTheme=GMQUIET\n");
    // Only the section decides whether there is a menu; a caller must be ready for one with no
    // items.
    ASSERT_NE(found, nullptr) << "a section without items is a menu without items";
    EXPECT_EQ(found->Items.Count(), 0);
}

TEST_F(GraphicMenuCase, WithoutBackgroundTheOriginIsTheCornerAndNoIntroPlays) {
    std::unique_ptr<GraphicMenu> const menu =
        Menu("[Menu]\n0=A\n[A]\nType=Image\nID=4\nOrigin=10,20\nActiveRect=10,20,30,40\n");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Background, nullptr);
    // The theme name used when the section gives none.
    EXPECT_STREQ(menu->ThemeName.get(), "Intro");
    EXPECT_STREQ(menu->BackgroundName.get(), ".PCX");
    GraphicMenuImageItem* const item = Image_Item(*menu, 4);
    ASSERT_NE(item, nullptr);
    // Without a background nothing is added to the coordinates, so the rectangle is the one in the
    // file.
    EXPECT_EQ(item->ActiveRect, TRect<int>(10, 20, 30, 40));
    EXPECT_EQ(item->Image, nullptr) << "no Image name: no picture";
    // Nothing here chooses an item: the script runs out after two steps, the cursor closes the
    // application and the result is -1.
    EXPECT_EQ(Present(*menu, {Off(), {}}), -1);
    EXPECT_TRUE(record().movies.empty());
}

TEST_F(GraphicMenuCase, BackgroundIsTheMovieOfItsNameBeforeTheBinkMovieBeforeThePicture) {
    Put_Picture("GMBG.PCX", 400, 300, BACK);
    std::string const ini =
        "[Menu]\nBackground=GMBG\n0=A\n[A]\nType=Image\nID=1\nOrigin=10,20\nActiveRect=10,20,5,5\n";
    {
        std::unique_ptr<GraphicMenu> const menu = Menu(ini);
        ASSERT_NE(menu, nullptr);
        auto* const picture = dynamic_cast<MSPCXAnim*>(menu->Background);
        ASSERT_NE(picture, nullptr) << "neither movie: the picture";
        // (800 - 400) / 2 = 200 and (600 - 300) / 2 = 150. The item below at 10,20 moves by the
        // same amount to 210,170.
        EXPECT_EQ(picture->Get_Rect(), TRect<int>(200, 150, 400, 300)) << "centred on the 800 x 600 surface";
        EXPECT_STREQ(menu->BackgroundName.get(), "GMBG.PCX");
        EXPECT_EQ(Image_Item(*menu, 1)->ActiveRect, TRect<int>(210, 170, 5, 5)) << "moved by the menu origin";
    }
    // The content is no movie at all: the file's presence is enough to pick the Bink background
    // over the picture.
    Put("GMBG.BIK", "not a movie");
    {
        std::unique_ptr<GraphicMenu> const menu = Menu(ini);
        ASSERT_NE(menu, nullptr);
        EXPECT_NE(dynamic_cast<MSBinkAnim*>(menu->Background), nullptr) << "only the Bink movie";
        EXPECT_EQ(Image_Item(*menu, 1)->ActiveRect, TRect<int>(10, 20, 5, 5))
            << "the movie covers the screen";
    }
    Put("GMBG.VQA", "a movie");
    {
        std::unique_ptr<GraphicMenu> const menu = Menu(ini);
        ASSERT_NE(menu, nullptr);
        EXPECT_NE(dynamic_cast<MSVQAnim*>(menu->Background), nullptr) << "both: the VQA movie";
        ASSERT_EQ(record().movies, std::vector<std::string>{"GMBG.VQA"});
        // A 640 x 400 movie centred on the 800 x 600 screen.
        EXPECT_EQ(Image_Item(*menu, 1)->ActiveRect, TRect<int>(90, 120, 5, 5));
    }
}

TEST_F(GraphicMenuCase, ItemsAreReadFromZeroToItemMaxSkippingGapsAndWhatMakesNoItem) {
    // ItemMax is the last number read, not a count: 2 reads three entries, and the default of 100
    // reads entry 100 but not 101. Keys must be plain decimal numbers, so "00" and "0x1" are not
    // taken for 0 and 1. An entry that makes no item is passed over and the reading goes on, as
    // the item after it shows.
    struct Case {
        char const* what;
        std::string ini;
        std::vector<int> ids;
    } const cases[] = {
        {"ItemMax=2 reads 0, 1 and 2", "[Menu]\nItemMax=2\n0=S1\n1=S2\n2=S3\n3=S4\n", {1, 2, 3}},
        {"a gap is skipped", "[Menu]\n0=S1\n2=S3\n5=S4\n", {1, 3, 4}},
        {"default ItemMax 100", "[Menu]\n100=S1\n101=S2\n", {1}},
        {"numbers are decimal", "[Menu]\n00=S1\n0x1=S2\n1=S3\n", {3}},
        {"missing ID", "[Menu]\n0=NoID\n1=S1\n", {1}},
        {"ID -1", "[Menu]\n0=Minus\n1=S1\n", {1}},
        {"Type is case-sensitive", "[Menu]\n0=Lower\n1=S2\n", {2}},
        {"any other Type", "[Menu]\n0=Button\n1=S2\n", {2}},
        {"anim without Image", "[Menu]\n0=NoImage\n1=S3\n", {3}},
        {"anim without Palette", "[Menu]\n0=NoPalette\n1=S3\n", {3}},
        {"a section that does not exist", "[Menu]\n0=Nowhere\n1=S1\n", {1}},
    };
    // These sections are appended to each case's text, so a case only has to name the ones it
    // wants.
    std::string const items =
        "[S1]\nType=Shortcut\nID=1\n[S2]\nType=Shortcut\nID=2\n[S3]\nType=Shortcut\nID=3\n"
        "[S4]\nType=Shortcut\nID=4\n[NoID]\nType=Shortcut\n[Minus]\nType=Image\nID=-1\n"
        "[Lower]\nType=image\nID=7\n[Button]\nType=Button\nID=7\n[NoImage]\nType=Anim\nID=7\nPalette=P.PAL\n"
        "[NoPalette]\nType=Anim\nID=7\nImage=A.SHP\n";
    for (Case const& c : cases) {
        std::unique_ptr<GraphicMenu> const menu = Menu(c.ini + items);
        ASSERT_NE(menu, nullptr) << c.what;
        std::vector<int> ids;
        for (int i = 0; i < menu->Items.Count(); ++i) ids.push_back(menu->Items[i]->ID);
        EXPECT_EQ(ids, c.ids) << c.what;
    }
}

TEST_F(GraphicMenuCase, AnimItemsWithAndWithoutTheirFiles) {
    std::string const ini = "[Menu]\n0=A\n[A]\nType=Anim\nID=5\nImage=GMSPIN.SHP\nPalette=GMSPIN.PAL\n"
                            "Origin=30,40\nActiveRect=30,40,20,10\nRate=7\nLoop=no\n";
    {
        std::unique_ptr<GraphicMenu> const menu = Menu(ini);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->Items.Count(), 1) << "missing files: the item without a picture";
        auto* const item = dynamic_cast<GraphicMenuAnimItem*>(menu->Items[0]);
        ASSERT_NE(item, nullptr);
        // Without its files the item still exists, with no drawer and nothing in the engine. The
        // hit test needs only the active rectangle: 30,40,20,10 covers x 30..49 and y 40..49.
        EXPECT_EQ(item->Drawer, nullptr);
        EXPECT_EQ(menu->Engine.Anims.Count(), 0);
        EXPECT_TRUE(item->Is_Mouse_Over(Point2D{30, 40}));
        EXPECT_FALSE(item->Is_Mouse_Over(Point2D{50, 40})) << "right edge is outside";
        EXPECT_FALSE(item->Is_Mouse_Over(Point2D{30, 50})) << "bottom edge is outside";
    }
    // The files are added only now and the same text is loaded again, so the difference in the
    // item comes from the files alone.
    Put_Shape("GMSPIN.SHP", 8, 8);
    Put_Palette("GMSPIN.PAL");
    std::unique_ptr<GraphicMenu> const menu = Menu(ini);
    ASSERT_NE(menu, nullptr);
    auto* const item = dynamic_cast<GraphicMenuAnimItem*>(menu->Items[0]);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->Drawer, nullptr);
    ASSERT_EQ(menu->Engine.Anims.Count(), 1);
    auto* const shape = dynamic_cast<MSShapeAnim*>(menu->Engine.Anims[0]);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->X, 30);
    EXPECT_EQ(shape->Y, 40);
    EXPECT_EQ(shape->Rate, 7);
    EXPECT_FALSE(shape->Loop);
    // The item and its animation hold the same drawer pointer, not one each.
    EXPECT_EQ(shape->Drawer, item->Drawer);
}

TEST_F(GraphicMenuCase, RefusedValuesLeaveOneLineEachAndNothingElseChanges) {
    std::string const long_name(300, 'N');
    // A value out of range is cut to the nearest limit and the menu is still built: 5000 becomes
    // 1000, so entry 1000 is read and 1001 is not, and -4 becomes 0, which still reads entry 0. A
    // name of 300 characters counts as no name, and its item stays.
    struct Case {
        char const* what;
        std::string ini;
        char const* line;
        int items;
    } const cases[] = {
        {"ItemMax above 1000 is 1000", "[Menu]\nItemMax=5000\n1000=S\n1001=S\n", "[Menu] ItemMax: 5000", 1},
        {"ItemMax below 0 is 0", "[Menu]\nItemMax=-4\n0=S\n1=S\n", "[Menu] ItemMax: -4", 1},
        {"Rate below 1 is 1", "[Menu]\n0=R\n[R]\nType=Anim\nID=2\nImage=X.SHP\nPalette=X.PAL\nRate=0\n",
         "[R] Rate: 0", 1},
        {"a long picture name is a missing picture",
         "[Menu]\n0=L\n[L]\nType=Image\nID=2\nImage=" + long_name + "\n", "[L] Image:", 1},
        {"a long background name is no background", "[Menu]\nBackground=" + long_name + "\n",
         "[Menu] Background:", 0},
    };
    for (Case const& c : cases) {
        // The capture is closed before the checks, so a failed ASSERT cannot leave it running.
        testing::internal::CaptureStderr();
        std::unique_ptr<GraphicMenu> const menu = Menu(c.ini + "[S]\nType=Shortcut\nID=1\n");
        std::string const log = testing::internal::GetCapturedStderr();
        ASSERT_NE(menu, nullptr) << c.what;
        EXPECT_EQ(menu->Items.Count(), c.items) << c.what;
        EXPECT_NE(log.find("graphmenu: " + std::string(c.line)), std::string::npos) << c.what << "\n" << log;
    }
    std::unique_ptr<GraphicMenu> const menu =
        Menu("[Menu]\n0=L\n[L]\nType=Image\nID=2\nImage=" + long_name + "\nActiveRect=0,0,-5,10\n");
    GraphicMenuImageItem* const item = Image_Item(*menu, 2);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Image, nullptr);
    EXPECT_EQ(menu->Background, nullptr);
    // x -3 would be inside if the width of -5 were taken as reaching left from 0; such a rectangle
    // is empty instead.
    EXPECT_FALSE(item->Is_Mouse_Over(Point2D{-3, 5})) << "a negative width reacts to no point";
}

TEST_F(GraphicMenuCase, ImageItemsShowTheirStateWithOrWithoutAHighlightedPicture) {
    Put_Picture("GMN.PCX", 10, 10, NORMAL);
    Put_Picture("GMD.PCX", 10, 10, GREY);
    std::unique_ptr<GraphicMenu> const menu =
        Menu("[Menu]\n0=A\n[A]\nType=Image\nID=1\nImage=GMN.PCX\nDisabled=GMD.PCX\nActiveRect=0,0,10,10\n");
    GraphicMenuImageItem* const item = Image_Item(*menu, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Highlighted, nullptr);
    // Only pictures with a file name in the section reach the engine, and their order there is
    // fixed. With no highlighted picture there are two.
    ASSERT_EQ(menu->Engine.Anims.Count(), 2) << "normal, then disabled";
    EXPECT_EQ(menu->Engine.Anims[0], item->Image);
    EXPECT_TRUE(item->Image->Active);
    EXPECT_FALSE(item->Disabled->Active);
    item->Set_Selected(true);
    EXPECT_TRUE(item->Selected) << "it still highlights";
    // Selecting hides the normal picture even though no highlighted one takes its place, so code
    // that reads the state must not expect an active picture.
    EXPECT_FALSE(item->Image->Active);
    EXPECT_FALSE(item->Disabled->Active);
    item->Set_Enabled(false);
    EXPECT_TRUE(item->Disabled->Active);
    // No presentation has run, so Set_Enabled itself has drawn the picture on the hidden surface.
    EXPECT_EQ(Hidden_Pixel(5, 5), GREY) << "the disabled picture is drawn at once";
}

// ---- keys ----

TEST_F(GraphicMenuCase, ShortcutKeyNames) {
    // A code is the upper-case key code plus 0x0100 for shift, 0x0200 for ctrl and 0x0400 for alt:
    // ctrl-alt-shift-x is 0x0700 + 88. Modifiers are read in that order only, so shift-ctrl-a
    // names nothing. A space belongs to the name, so " b" is unknown. A semicolon separates names
    // only after a first comma: "a;b" gives nothing, while "a,ctrl-b;esc" gives three.
    struct Case {
        char const* keys;
        std::vector<unsigned> codes;
    } const cases[] = {
        {"a,ctrl-b;esc", {65, 0x0200 + 66, 27}},
        {" ", {}},
        {"a, b", {65}},
        {"a;b", {}},
        {"shift-ctrl-a", {}},
        {"ctrl-alt-shift-x", {0x0700 + 88}},
        {"backspace", {8}},
        {"1", {49}},
        {"ESC", {27}},
        {",,a,;,b", {65, 66}},
        {"alt-", {}},
        {"shift-Q", {0x0100 + 81}},
        {"!", {1}},
        {"\xE9", {}},
    };
    for (Case const& c : cases) {
        // The INI is filled in memory, because a value read from a file would lose the part after
        // a ";".
        INIClass ini;
        ini.Put_String("K", "ID", "3");
        ini.Put_String("K", "Keys", c.keys);
        std::unique_ptr<GraphicMenuItem> const item(GM_Read_Shortcut_Item("K", ini));
        auto* const shortcut = dynamic_cast<GraphicMenuShortcutItem*>(item.get());
        ASSERT_NE(shortcut, nullptr) << c.keys;
        std::vector<unsigned> codes;
        // Names that could not be read leave no entry, so the list may be shorter than the text
        // suggests, or empty.
        for (int i = 0; i < shortcut->Keys.Count(); ++i) codes.push_back(shortcut->Keys[i]);
        EXPECT_EQ(codes, c.codes) << '"' << c.keys << '"';
    }
    // In a file a ";" starts the line's comment, so only what comes before it is the value.
    std::unique_ptr<GraphicMenu> const menu =
        Menu("[Menu]\n0=K\n[K]\nType=Shortcut\nID=3\nKeys=a,ctrl-b;esc\n");
    ASSERT_NE(menu, nullptr);
    auto* const from_file = dynamic_cast<GraphicMenuShortcutItem*>(menu->Items[0]);
    ASSERT_NE(from_file, nullptr);
    ASSERT_EQ(from_file->Keys.Count(), 2);
    EXPECT_EQ(from_file->Keys[1], 0x0200u + 66);
    // Letter case does not matter: 0x0200 + 0x0400 for the modifiers and 90 for Z. A text that
    // names no key gives 0.
    EXPECT_EQ(GM_Build_Key("Ctrl-Alt-Z"), 0x0600u + 90);
    EXPECT_EQ(GM_Build_Key(""), 0u);
}

// ---- presentation ----

TEST_F(GraphicMenuCase, TheIntroPlaysThenTheMouseHighlightsAndAClickChooses) {
    std::unique_ptr<GraphicMenu> const menu = Menu(Three_Items());
    ASSERT_NE(menu, nullptr);
    GraphicMenuImageItem* const two = Image_Item(*menu, 2);
    std::vector<int> lit, pixel;
    // The callback runs before each step, so entry n shows the result of step n - 1. The mouse
    // reaches item 2 in step 1, and the highlight therefore appears from entry 2 on.
    int const result = Present(*menu, {Off(), Over(2), Over(2), Over(2), Over(2, CLICK)}, [&](size_t) {
        lit.push_back(two->Selected);
        pixel.push_back(Hidden_Pixel(250, 275));
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(record().theme_names, std::vector<std::string>{"GMTHEME"});
    EXPECT_EQ(record().played.size(), 1u);
    EXPECT_EQ(lit, (std::vector<int>{0, 0, 1, 1, 1}));
    // Entry 0 is taken at the first read of the mouse, so the items are already drawn by then.
    EXPECT_EQ(pixel[0], NORMAL) << "after the intro, the normal picture";
    // x 350 is right of the item column, which ends at 299, so the background shows there.
    EXPECT_EQ(Hidden_Pixel(350, 160), BACK);
    EXPECT_EQ(pixel[2], LIT) << "under the mouse, the highlighted one";
    // The mouse stays on the item for several passes, and the sound plays on the change to
    // highlighted, not on each pass.
    EXPECT_EQ(two->HighlightPlays, 1) << "its sound once";
    EXPECT_EQ(record().releases, 1);
    EXPECT_EQ(record().queued, std::vector<int>{-3});
}

TEST_F(GraphicMenuCase, EnterOverNoItemDoesNothingAndLeavingAnItemRemovesTheHighlight) {
    std::unique_ptr<GraphicMenu> const menu = Menu(Three_Items());
    ASSERT_NE(menu, nullptr);
    GraphicMenuImageItem* const one = Image_Item(*menu, 1);
    std::vector<int> lit, pixel;
    // Enter acts on the item under the mouse. In step 0 there is none and the menu goes on; in the
    // last step the mouse arrives and Enter is pressed in the same pass, and that is enough to
    // choose.
    int const result = Present(*menu, {Off(ENTER), Over(1), Off(), Off(), Over(1, ENTER)}, [&](size_t) {
        lit.push_back(one->Selected);
        pixel.push_back(Hidden_Pixel(250, 175));
    });
    EXPECT_EQ(result, 1) << "Enter over the item chooses it";
    EXPECT_EQ(lit, (std::vector<int>{0, 0, 1, 0, 0}));
    EXPECT_EQ(pixel[3], NORMAL) << "off the item, the normal picture again";
    EXPECT_EQ(one->HighlightPlays, 2) << "lit by the mouse, then again when Enter chose it";
}

TEST_F(GraphicMenuCase, ADisabledItemIsNeitherHighlightedNorChosenAndShowsItsDisabledPicture) {
    std::unique_ptr<GraphicMenu> const menu = Menu(Three_Items());
    ASSERT_NE(menu, nullptr);
    // Disabling goes by ID, so it covers the picture and the "c" shortcut that share 3.
    menu->Set_Item_Enabled(3, false);
    GraphicMenuImageItem* const three = Image_Item(*menu, 3);
    EXPECT_FALSE(three->Enabled);
    for (int i = 0; i < menu->Items.Count(); ++i) {
        if (menu->Items[i]->ID == 3) {
            EXPECT_FALSE(menu->Items[i]->Enabled) << "every item of the ID";
        }
    }
    std::vector<int> lit;
    int const result =
        Present(*menu, {Over(3), Over(3, CLICK), Over(3, ENTER), Off('C'), Over(3), Over(1, CLICK)},
                [&](size_t) { lit.push_back(three->Selected); });
    EXPECT_EQ(result, 1) << "only another item ends the menu";
    // Six steps give six calls: the click on item 1 ended the menu before the mouse was read
    // again.
    EXPECT_EQ(lit, (std::vector<int>(6, 0)));
    EXPECT_EQ(Hidden_Pixel(250, 375), GREY);
    EXPECT_EQ(three->HighlightPlays, 0);
}

TEST_F(GraphicMenuCase, AShortcutChoosesWithItsModifiersExactly) {
    std::unique_ptr<GraphicMenu> const menu = Menu(Three_Items());
    ASSERT_NE(menu, nullptr);
    struct Case {
        char const* what;
        std::vector<Step> steps;
        int result;
    } const cases[] = {
        {"b", {Off('B')}, 9},
        {"Ctrl+B does not match b", {Off('B', true)}, -1},
        {"Esc", {Off(VK_ESCAPE)}, 9},
        {"c over item 1", {Over(1, 'C')}, 3},
        {"an unnamed key", {Off('X')}, -1},
    };
    for (Case const& c : cases) {
        record().releases = 0;
        // A case that ends with -1 has run out of steps and left this flag set; the next menu
        // would then start with the application already closing.
        ReadyToQuit = 0;
        std::unique_ptr<GraphicMenu> const fresh = Menu(Three_Items());
        // In the fourth case the shortcut for 3 wins over the item under the mouse, which is 1.
        EXPECT_EQ(Present(*fresh, c.steps), c.result) << c.what;
        // The mouse is released once on each way out, with a choice or without.
        EXPECT_EQ(record().releases, 1) << c.what;
    }
}

TEST_F(GraphicMenuCase, ChoosingPlaysTheSelectMovieOnlyWhenItsFileExists) {
    for (bool present : {true, false}) {
        // The fields are emptied one by one because Record::clear() would also switch the
        // recording off.
        record().movies.clear();
        record().queued.clear();
        record().releases = 0;
        ReadyToQuit = 0;
        // The file is there in both rounds; only the name in the item differs, so the second round
        // asks for a movie that does not exist and still returns its choice.
        Put("GMSEL.VQA", "movie");
        std::unique_ptr<GraphicMenu> const menu =
            Menu(Three_Items(present ? "SelectVQ=GMSEL.VQA\n" : "SelectVQ=GMGONE.VQA\n"));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Present(*menu, {Over(2), Over(2, CLICK)}), 2);
        EXPECT_EQ(record().movies,
                  present ? std::vector<std::string>{"GMSEL.VQA"} : std::vector<std::string>{});
        EXPECT_EQ(record().releases, 1);
        EXPECT_EQ(record().queued, std::vector<int>{-3});
        // One background and three pictures for each of three items make 10; a movie left behind
        // would be the eleventh.
        EXPECT_EQ(menu->Engine.Anims.Count(), 10) << "the finished movie left the engine";
    }
}

TEST_F(GraphicMenuCase, OverlappingItemsTheLowerNumberWins) {
    // Entry 1 is written before entry 0, so the number and not the place in the file must decide.
    // The two rectangles share 25..49 both ways: 30,30 is in both and goes to A, while 60,30 is
    // only in B.
    std::unique_ptr<GraphicMenu> const menu = Menu("[Menu]\n1=B\n0=A\n[A]\nType=Image\nID=10\nActiveRect=0,0,"
                                                   "50,50\n[B]\nType=Image\nID=20\nActiveRect=25,25,50,50\n");
    ASSERT_NE(menu, nullptr);
    Step both;
    both.x = 30;
    both.y = 30;
    both.key = CLICK;
    Step second = both;
    second.x = 60;
    EXPECT_EQ(Present(*menu, {both}), 10);
    ReadyToQuit = 0;
    std::unique_ptr<GraphicMenu> const again =
        Menu("[Menu]\n1=B\n0=A\n[A]\nType=Image\nID=10\nActiveRect=0,0,50,50\n[B]\nType=Image\nID="
             "20\nActiveRect=25,25,50,50\n");
    EXPECT_EQ(Present(*again, {second}), 20);
}

TEST_F(GraphicMenuCase, ClosingTheApplicationEndsTheMenuWithoutAChoice) {
    std::unique_ptr<GraphicMenu> const menu = Menu(Three_Items());
    ASSERT_NE(menu, nullptr);
    // With each ID disabled, 9 for "b" and "esc" included, neither Esc nor a click can end the
    // menu, so the -1 can only come from closing.
    menu->Set_Item_Enabled(1, false);
    menu->Set_Item_Enabled(2, false);
    menu->Set_Item_Enabled(3, false);
    menu->Set_Item_Enabled(9, false);
    Step quit = Over(1, CLICK);
    // The closing flag is set in the same pass as the click is queued.
    quit.quit = true;
    EXPECT_EQ(Present(*menu, {Over(2), Off(VK_ESCAPE), quit}), -1);
    EXPECT_EQ(record().queued, std::vector<int>{-3}) << "the music fades as on a choice";
}

// ---- the end ----

TEST_F(GraphicMenuCase, DeletingTheMenuBlacksTheScreenAndFreesItsItems) {
    Put_Shape("GMSPIN.SHP", 8, 8);
    Put_Palette("GMSPIN.PAL");
    std::unique_ptr<GraphicMenu> menu =
        Menu(Three_Items("", "5=Spin\n") + "[Spin]\nType=Anim\nID=6\nImage=GMSPIN.SHP\nPalette=GMSPIN.PAL\n"
                                           "SelectSound=Pick\n");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Present(*menu, {Over(2, CLICK)}), 2);
    // The end of the presentation leaves the chosen item's highlighted picture on the hidden
    // surface; blacking is left to the destructor.
    EXPECT_EQ(Hidden_Pixel(250, 275), LIT);
    // The surfaces must still exist here, since the destructor draws on them; TearDown frees them
    // later.
    menu.reset();
    // The surfaces were filled with non-zero colours in SetUp, so a 0 at both far corners and on
    // the item means they were written over.
    for (Surface* s : {static_cast<Surface*>(AlternateSurface), static_cast<Surface*>(HiddenSurface),
                       static_cast<Surface*>(visible.get())})
        for (Point2D const& p : {Point2D{0, 0}, Point2D{250, 275}, Point2D{799, 599}})
            EXPECT_EQ(s->Get_Pixel(p), 0) << p.X << "," << p.Y;
}

} // namespace
