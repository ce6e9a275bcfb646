// The side's map-selection file, the choice of the next mission from it, and the score dialog
// of a won mission, on generated files, a string table and templates of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/gamefiles.h"
#include "files/hxfile.h"
#include "files/ini.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/shell.h"
#include "frontend/windlg.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "mxaudio/audio.h"
#include "rules/rules.h"
#include "screens/mapchoice.h"
#include "screens/mapsel.h"
#include "screens/msfont.h"
#include "screens/stlscore.h"
#include "tests/engine/screens/mapsel_wraps.h"
#include "tests/engine/screens/screens_test.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/demo_dialogs.h"
#include "tests/fixtures/dialog_fixtures.h"
#include "tests/fixtures/string_file.h"

namespace {

using screentest::record;

// The bytes carry no terminating zero, so the file is exactly as long as the text.
std::vector<uint8_t> Bytes(std::string const& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Keeps the low byte of each character, which is enough for the plain ASCII of these tests. Null
// gives an empty string.
std::string Narrow(WCHAR const* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) out.push_back(char(*text));
    return out;
}

// A campaign of three stages on side "DemoSide", each leading to the next.
std::string const CAMPAIGN = "[DemoSide]\n1=StageOne\n2=StageTwo\n3=StageThree\n"
                             "[StageOne]\nScenario=DEMOC1.MAP\n1=StageTwo\n"
                             "[StageTwo]\nScenario=DEMOC2.MAP\n1=StageThree\n"
                             "[StageThree]\nScenario=DEMOC3.MAP\n";

// Sets the stage for each test: a string table, two sides, two house types and a scenario at
// DEMOC1.MAP, stage 0. The map-selection file is left to the test, which writes it before it calls
// Initialize or one of the selection functions.
class MapSel : public screentest::Stage {
public:
    void SetUp() override {
        Stage::SetUp();
        mapseltest::calls().clear();
        // The ranking labels are given their own names as text, so a test can tell from a
        // control's text which label was looked up.
        tv2test::CsfFile strings = tv2test::simple_csf({"MSG:UnableMapSelect", "TXT_OK", "DESC:One"});
        for (char const* label :
             {"RANK:UnderTitle", "RANK:UnderMessage", "RANK:OverTitle", "RANK:OverMessage"})
            strings.labels.push_back(
                {label, {tv2test::CsfValue(std::u16string(label, label + std::strlen(label)))}});
        std::vector<unsigned char> const csf = strings.bytes();
        Put("scores.csf", std::vector<uint8_t>(csf.begin(), csf.end()));
        saved_files = FoundationFiles;
        FoundationFiles = &GameFiles;
        // The table was put down as scores.csf but is asked for under the .str name, and the load
        // must still succeed. FoundationFiles has to be set first, since the file is found through
        // it.
        ASSERT_TRUE(StringTable::LoadFile("scores.str"));
        // Creation order matters: a house type's Side is an index, and DemoSide comes first and so
        // has index 0. Sideless points at 7, where no side exists.
        side = new SideClass("DemoSide");
        new SideClass("OtherSide");
        house_type = new HouseTypeClass("DemoHouse");
        house_type->Side = 0;
        auto* sideless = new HouseTypeClass("Sideless");
        sideless->Side = 7;
        // Made only if there is none yet, and TearDown here doesn't delete it.
        if (Rule == nullptr) Rule = new RulesClass;
        Scen = new ScenarioClass;
        Scen->PlayerHouseType = HouseTypes.ID(house_type);
        Scen->Set_Scenario_Name("DEMOC1.MAP");
        Scen->MapStageID = 0;
    }
    void TearDown() override {
        // The scenario goes first, then houses, house types and sides, so that nothing is deleted
        // while something that refers to it remains. Each loop counts on the destructor taking the
        // object out of its list.
        delete Scen;
        Scen = nullptr;
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        while (HouseTypes.Count() > 0) delete HouseTypes[HouseTypes.Count() - 1];
        while (Sides.Count() > 0) delete Sides[Sides.Count() - 1];
        StringTable::Unload();
        FoundationFiles = saved_files;
        AudioMainDevice = nullptr;
        mapseltest::calls().clear();
        Stage::TearDown();
    }
    // Asking for the name keeps the tests independent of the edition, whose files may be named
    // differently.
    void Put_File(std::string const& text) { Put(Map_Selection_File_Name(), Bytes(text)); }
    // A stage section "[S]" with one key, read alone.
    MapStage* Stage_With(std::string const& key_and_value) {
        // The stage belongs to choices, which the next call fills anew. Use one result up before
        // asking for another.
        Put_File("[DemoSide]\n1=S\n[S]\n" + key_and_value + "\n");
        EXPECT_TRUE(choices.Initialize(Wstring("DemoSide")));
        return choices.Find_Stage_By_ID(0);
    }

    MapChoice choices;
    SideClass* side = nullptr;
    HouseTypeClass* house_type = nullptr;
    FileSourceClass* saved_files = nullptr;
};

// ---- The file ----

TEST_F(MapSel, StagesStopAtTheFirstMissingSideKey) {
    // Side keys are read from 1 upwards and end at the first gap. With 3 missing, stage D is never
    // reached although its key and section are there.
    Put_File("[DemoSide]\n1=A\n2=B\n4=D\n[A]\nScenario=a.map\n[B]\nScenario=b.map\n[D]\nScenario=d.map\n");
    ASSERT_TRUE(choices.Initialize(Wstring("DemoSide")));
    ASSERT_EQ(choices.Stages.Count(), 2);
    EXPECT_STREQ(choices.Stages[0]->Name.text(), "A");
    EXPECT_STREQ(choices.Stages[1]->Scenario.text(), "b.map");
    EXPECT_EQ(choices.Find_Stage_By_Name(Wstring("D")), nullptr);
}

TEST_F(MapSel, SelectionsSkipGapsUpToKey255) {
    // The keys stand out of order in the file, yet the selections come out by number, because keys
    // 0 to 255 are tried in turn. 256 lies just past the end.
    MapStage* const stage = Stage_With("200=Far\n0=Zero\n5=Five\n256=Never");
    ASSERT_NE(stage, nullptr);
    ASSERT_EQ(stage->Selections.Count(), 3);
    struct Want {
        char const* name;
        int index;
    } const want[] = {{"Zero", 0}, {"Five", 5}, {"Far", 200}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(stage->Selections[i]->Name.text(), want[i].name);
        EXPECT_EQ(stage->Selections[i]->Index, want[i].index);
    }
    // The name lookup ignores case, as the next line shows, so null here means that key 256 wasn't
    // read and not that the spelling differs.
    EXPECT_EQ(stage->Find_Selection_By_Name("never"), nullptr);
    EXPECT_EQ(stage->Find_Selection_By_Name("fIVE"), stage->Selections[1]);
#if !TV2_EDITION_QM
    // 261 is 0x105, and its low byte 5 finds "Five". An index nobody uses gives an empty string.
    EXPECT_STREQ(stage->Find_Selection_By_Index(256 + 5).text(), "Five") << "the low 8 bits";
    EXPECT_STREQ(stage->Find_Selection_By_Index(7).text(), "");
#endif
}

// The first number of Targets is a count and the rest are pairs. "2,100,50" makes two points, the
// second left at (-1, -1) for want of numbers; a zero or negative count makes none. Empty fields
// are skipped, so ",,1,,7,8" reads as 1, 7, 8.
TEST_F(MapSel, CommaListsKeepDefaultsAndBounds) {
    struct Case {
        char const* targets;
        std::vector<Point2D> points;
    } const cases[] = {
        {"2,100,50", {{100, 50}, {-1, -1}}}, {"0,5,5", {}}, {"-5", {}}, {",,1,,7,8", {{7, 8}}}, {"", {}},
    };
    for (Case const& c : cases) {
        MapStage* const stage = Stage_With(std::string("Targets=") + c.targets);
        ASSERT_NE(stage, nullptr);
        std::vector<Point2D> got;
        for (int i = 0; i < stage->Targets.Count(); ++i) got.push_back(stage->Targets[i]);
        EXPECT_EQ(got, c.points) << c.targets;
    }
    // A count of 100000 is cut to 256. The one pair given fills the first point and all others
    // keep the default.
    MapStage* const big = Stage_With("Targets=100000,1,1");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Targets.Count(), 256);
    EXPECT_EQ(big->Targets[0], (Point2D{1, 1}));
    EXPECT_EQ(big->Targets[255], (Point2D{-1, -1}));

    // A stage has room for two overlays; the third name is dropped.
    MapStage* const overlays = Stage_With("Overlays=a,b,c");
    EXPECT_EQ(overlays->OverlayCount, 2);
    EXPECT_STREQ(overlays->Overlay1.text(), "a");
    EXPECT_STREQ(overlays->Overlay2.text(), "b");

    // Text3 is found though Text1 and Text2 are missing, so these keys, unlike the side's, may
    // have gaps. The text ends at the next comma.
    MapStage* const text = Stage_With("Text3=4,5,6,Hello there,more");
    ASSERT_EQ(text->Texts.Count(), 1);
    EXPECT_EQ(text->Texts[0]->Param1, 4);
    EXPECT_EQ(text->Texts[0]->Param3, 6);
    EXPECT_EQ(Narrow(text->Texts[0]->Text.text()), "Hello there");

    MapStage* const described = Stage_With("Description=DESC:One");
    EXPECT_EQ(Narrow(described->Description.text()), "DESC:One");

    Put_File("[DemoSide]\n1=S\nAnims=Screen\n[S]\n[Screen]\nTextRect=10,20\nPalette=MAP.PAL\n1=globe,3\n2="
             "\n3=x\n");
    ASSERT_TRUE(choices.Initialize(Wstring("DemoSide")));
    // Only x and y are given, so width and height keep their defaults of 640 and 400. Deinit
    // further down brings the whole default rectangle back.
    EXPECT_EQ(choices.TextRect, (TRect<int>{10, 20, 640, 400}));
    EXPECT_STREQ(choices.Palette.text(), "MAP.PAL");
    ASSERT_EQ(choices.Anims.Count(), 1) << "key 2 is empty, so key 3 is never read";
    EXPECT_EQ(choices.Anims[0]->Param1, 3);
    choices.Deinit();
    EXPECT_EQ(choices.TextRect, (TRect<int>{0, 0, 640, 400}));
    EXPECT_EQ(choices.Stages.Count(), 0);
}

// The volume is a percentage scaled to 255: 50 gives 127, rounded down, none gives 255 and 900 is
// held at 255. In "Lead" the empty first field is skipped, so 50 becomes the file name and the
// volume is the full default. Zero volume or an empty value drops the entry.
TEST_F(MapSel, SoundEntriesNeedADeviceAFileAndAVolume) {
    std::string const file =
        "[DemoSide]\n1=S\nSounds=Sfx\n[S]\n[Sfx]\nHalf=x.wav,50\nMute=x.wav,0\nFull=x.wav\n"
        "Lead=,50\nEmpty=\nLoud=x.wav,900\n";
    Put_File(file);
    // Without a device Initialize still succeeds but keeps no sounds, so the same file is read
    // twice, before and after a device appears.
    ASSERT_FALSE(AudioDeviceAvailable());
    ASSERT_TRUE(choices.Initialize(Wstring("DemoSide")));
    EXPECT_EQ(choices.Sounds.Count(), 0);
    EXPECT_EQ(choices.Find_Sound(Wstring("Full")), nullptr);

    // Only the device's presence is asked; nothing is played.
    static char device_stand_in[64];
    AudioMainDevice = reinterpret_cast<AudioDevice*>(device_stand_in);
    ASSERT_TRUE(choices.Initialize(Wstring("DemoSide")));
    struct Want {
        char const* name;
        int volume;
    } const want[] = {{"Half", 127}, {"Full", 255}, {"Lead", 255}, {"Loud", 255}};
    ASSERT_EQ(choices.Sounds.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(choices.Sounds[i]->Name.text(), want[i].name);
        EXPECT_EQ(choices.Sounds[i]->Volume, want[i].volume) << want[i].name;
    }
    EXPECT_EQ(choices.Find_Sound(Wstring("hALF")), choices.Sounds[0]);
    EXPECT_EQ(choices.Find_Sound(Wstring("Mute")), nullptr);
    // The list is still filled at this point. Find_Sound asks for the device itself and gives null
    // without one.
    AudioMainDevice = nullptr;
    EXPECT_EQ(choices.Find_Sound(Wstring("Half")), nullptr);
}

TEST_F(MapSel, LookupsIgnoreCaseAndStayInTheirFile) {
    Put_File("[NoStages]\nAnims=X\n" + CAMPAIGN);
    // A side section without key 1 fails just like a side that has no section at all. Neither
    // failure stops choices from being initialized again.
    EXPECT_FALSE(choices.Initialize(Wstring("NoStages")));
    EXPECT_FALSE(choices.Initialize(Wstring("Nobody")));
    ASSERT_TRUE(choices.Initialize(Wstring("DemoSide")));
    EXPECT_EQ(choices.Find_Stage_By_Name(Wstring("STAGETWO")), choices.Stages[1]);
    EXPECT_EQ(choices.Find_Stage_By_Scenario(Wstring("democ3.map")), choices.Stages[2]);
    EXPECT_EQ(choices.Find_Stage_By_ID(2), choices.Stages[2]);
    EXPECT_EQ(choices.Find_Stage_By_ID(3), nullptr);
    EXPECT_EQ(choices.Get_Stage_ID(choices.Stages[1]), 1);
    // The second object reads the same file and so holds equal stages at other addresses.
    // Get_Stage_ID compares pointers, not names, and answers -1 for a stage of another MapChoice.
    MapChoice other;
    ASSERT_TRUE(other.Initialize(Wstring("DemoSide")));
    EXPECT_EQ(choices.Get_Stage_ID(other.Stages[1]), -1);
    EXPECT_EQ(choices.Get_Stage_ID(nullptr), -1);
}

// ---- The choice of the next mission ----

TEST_F(MapSel, TheLowestSelectionLeadsOnAndTheLoadingThemeStarts) {
    // Key 3 stands before key 1 in the file, so taking the first line would lead to stage Three.
    // The lowest number wins and leads to Two. The lower-case scenario name must still match
    // DEMOC1.MAP.
    Put_File("[DemoSide]\n1=One\n2=Two\n3=Three\n[One]\nScenario=democ1.map\nMapVQ=M.VQA\n3=Three\n1=Two\n"
             "[Two]\nScenario=DEMOC2.MAP\n[Three]\nScenario=DEMOC3.MAP\n");
#if TV2_EDITION_QM
    // Raised beforehand so that the checks below can see the selection clear it.
    ScenarioClass::WasGameSaved = true;
#else
    ScenarioSaveNameSet = true;
#endif
    record().on = true;
    char const* const next = Map_Selection(Scen);
    record().on = false;
#if !TV2_EDITION_QM
    // The recorder keeps the format strings without their arguments, hence the bare %s and %ld.
    EXPECT_EQ(record().debug_lines,
              (std::vector<std::string>{"MapSelect: Side %s\n", "MapSelect: Stage: %s\n", "Selected %s\n",
                                        "MapSelect: Scenario - %s, Stage - %ld\n"}));
#else
    EXPECT_TRUE(record().debug_lines.empty());
#endif
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next, "DEMOC2.MAP");
    EXPECT_STREQ(Scen->FileName, "DEMOC2.MAP");
    // Stage numbers count from 0, so stage Two, listed under side key 2, has number 1.
    EXPECT_EQ(Scen->MapStageID, 1);
#if TV2_EDITION_QM
    EXPECT_FALSE(ScenarioClass::WasGameSaved);
#else
    EXPECT_FALSE(ScenarioSaveNameSet);
#endif
    EXPECT_EQ(mapseltest::calls().themes, std::vector<std::string>{"LOADING"});
    EXPECT_TRUE(mapseltest::calls().boxes.empty());
    EXPECT_EQ(MSFont::Instance_Count(), 0) << "the font is gone with the selection";
}

// StageThree leads nowhere, and that isn't a failure: the same scenario comes back, the stage
// number stays and no message box appears.
TEST_F(MapSel, AStageWithoutSelectionsKeepsTheScenario) {
    Put_File(CAMPAIGN);
    Scen->Set_Scenario_Name("DEMOC3.MAP");
    Scen->MapStageID = 2;
    char const* const next = Map_Selection(Scen);
    EXPECT_STREQ(next, "DEMOC3.MAP");
    EXPECT_EQ(Scen->MapStageID, 2);
    EXPECT_EQ(mapseltest::calls().themes, std::vector<std::string>{"LOADING"});
    EXPECT_TRUE(mapseltest::calls().boxes.empty());
}

TEST_F(MapSel, AdvanceFindsTheStageByNumberAlone) {
    Put_File(CAMPAIGN);
    // No stage has this scenario, so only the number 1 can find StageTwo. Its selection leads to
    // StageThree, whose scenario matches the requested name without regard to case.
    Scen->Set_Scenario_Name("SOMEWHERE.MAP");
    Scen->MapStageID = 1;
    EXPECT_STREQ(Map_Select_Advance(Scen, "democ3.map"), "democ3.map");
    EXPECT_STREQ(Scen->FileName, "DEMOC3.MAP") << "the stage's own spelling";
    EXPECT_EQ(Scen->MapStageID, 2);
    EXPECT_TRUE(mapseltest::calls().boxes.empty());
}

TEST_F(MapSel, FailuresShowTheBox) {
    // In the file column an empty string stands for the whole CAMPAIGN and null for an empty file.
    // House type 1 is Sideless, the second one made in SetUp.
    struct Case {
        char const* what;
        char const* file;
        int house_type; // -1: the demo house
        unsigned short stage;
        bool advance;
        char const* name_after;
        unsigned short stage_after;
    } const cases[] = {
        {"successor no selection reaches", "", -1, 0, true, "", 0},
        {"an empty file", nullptr, -1, 0, true, "DEMOC1.MAP", 0},
        {"stage number past the stages", "", -1, 9, true, "DEMOC1.MAP", 9},
        {"house type without a side", "", 1, 0, false, "DEMOC1.MAP", 0},
        {"house type without a side, advancing", "", 1, 0, true, "DEMOC1.MAP", 0},
        {"scenario of no stage", "[DemoSide]\n1=X\n[X]\nScenario=OTHER.MAP\n", -1, 0, false, "DEMOC1.MAP", 0},
    };
    for (Case const& c : cases) {
        // The record is emptied for each case, so that exactly one box can be demanded of every
        // failure.
        mapseltest::calls().clear();
        if (c.file != nullptr) Put_File(*c.file != '\0' ? c.file : CAMPAIGN);
        if (c.file == nullptr) Put_File("");
        Scen->Set_Scenario_Name("DEMOC1.MAP");
        Scen->MapStageID = c.stage;
        Scen->PlayerHouseType = c.house_type < 0 ? HouseTypes.ID(house_type) : c.house_type;
        char const* const answer = c.advance ? Map_Select_Advance(Scen, "DEMOC3.MAP") : Map_Selection(Scen);
        EXPECT_EQ(answer, nullptr) << c.what;
        // Only the unreachable successor leaves the scenario without a name: StageOne leads to
        // StageTwo, never to DEMOC3.MAP. All other failures keep the old name, and none of them
        // moves the stage number.
        EXPECT_STREQ(Scen->FileName, c.name_after) << c.what;
        EXPECT_EQ(Scen->MapStageID, c.stage_after) << c.what;
        ASSERT_EQ(mapseltest::calls().boxes.size(), 1u) << c.what;
        EXPECT_EQ(mapseltest::calls().boxes[0], (std::vector<std::string>{"MSG:UnableMapSelect", "TXT_OK"}))
            << c.what;
    }
}

// ---- The score dialog ----

std::vector<uint8_t> Score_Template() {
    // Builds the dialog the score tests run on: six static texts (class 0x82) in rows ten units
    // apart, then one button (class 0x80) below them. The ids must be the ones the dialog
    // procedure fills and Present reads.
    tv2test::TemplateLayout layout;
    layout.style = WS_POPUP;
    layout.title.text = "Score";
    int16_t y = 0;
    for (unsigned id : {1777u, 1778u, 1779u, 1780u, 1782u, 1835u}) {
        tv2test::TemplateItem item;
        item.id = id;
        item.y = y;
        item.cx = 90;
        item.cy = 8;
        item.class_field.ordinal = 0x82;
        layout.items.push_back(item);
        y = int16_t(y + 10);
    }
    tv2test::TemplateItem button;
    button.id = 1059;
    button.y = y;
    button.cx = 40;
    button.cy = 12;
    button.class_field.ordinal = 0x80;
    button.title.text = "Go";
    layout.items.push_back(button);
    return tv2test::write_template(layout);
}

std::string Control_Text(HWND dialog, int id) {
    // The buffer starts zeroed and its length of 128 goes along with the message, so a control
    // that doesn't answer reads as an empty text.
    WCHAR text[128] = {};
    SendDlgItemMessageA(dialog, id, 1203, 128, reinterpret_cast<LPARAM>(text));
    return Narrow(text);
}

// Adds the dialog's template, the scenario's ranking labels and a message-delivering loop to the
// map-selection set-up. Present then runs the whole score screen and closes it from within.
class ScoreDialog : public MapSel {
public:
    void SetUp() override {
        MapSel::SetUp();
        // The template must be in place before Present, because the screen creates its dialog from
        // this resource.
        resources.dialogs[SCORE_DIALOG] = Score_Template();
        // The suite's world plays no frames: its dialogs' loops only call back, as while the game
        // shows a blocking dialog.
        ++BlockingDialogDepth;
        // The dialog's loop delivers its queued messages, its closing slide its paint among them.
        record().delivers = true;
        std::strcpy(Scen->UnderParTitle, "RANK:UnderTitle");
        std::strcpy(Scen->UnderParMessage, "RANK:UnderMessage");
        std::strcpy(Scen->OverParTitle, "RANK:OverTitle");
        std::strcpy(Scen->OverParMessage, "RANK:OverMessage");
    }
    void TearDown() override {
        // The hook goes first, so no frame run during the rest of the teardown can call into a
        // finished test. The depth is lowered last and balances SetUp.
        record().after_call_back = nullptr;
        record().delivers = false;
        MapSel::TearDown();
        --BlockingDialogDepth;
    }
    struct Shown {
        std::vector<std::string> texts;
        bool clicked = false;
    };
    // Presents the screen; at its first frame reads the texts and presses the button.
    Shown Present(int ticks) {
        // Stopped again after the value is set, so that the timer stands at exactly these ticks
        // while the dialog is up.
        Scen->ElapsedTimer.Stop();
        Scen->ElapsedTimer = ticks;
        Scen->ElapsedTimer.Stop();
        Shown shown;
        record().after_call_back = [&]() {
            HWND const dialog = CurrentDialog;
            // The hook runs on every call back. It waits until the dialog exists and does nothing
            // more once the button is pressed, so the texts are read just once.
            if (dialog == nullptr || shown.clicked) return;
            for (int id : {1777, 1778, 1779, 1780, 1782}) shown.texts.push_back(Control_Text(dialog, id));
            // Set before the click is sent, since the click may lead to another call back before
            // SendMessageA returns.
            shown.clicked = true;
            SendMessageA(GetDlgItem(dialog, SCORE_CONTINUE), 0xF5 /* BM_CLICK */, 0, 0);
        };
        STLScoreScreen::Present();
        // The hook holds a reference to the local result, so it must be gone before this function
        // returns.
        record().after_call_back = nullptr;
        return shown;
    }
    tv2test::DialogResources resources;
};

TEST_F(ScoreDialog, TimesAndRankingAgainstThePar) {
    // One tick is 16 ms, so sixtieths are ticks times 0.96, rounded down: 75062 gives 72059 and
    // 75063 gives 72060, which is 1201 seconds. Over par is judged in whole seconds, for 72059 is
    // past the par of 72000 and still counts as under. Equal times are under par as well.
    struct Case {
        int difficulty;
        int par;
        int ticks;
        char const* par_text;
        char const* elapsed_text;
        bool over;
    } const cases[] = {
        {0, 72000, 75062, "00:20:00", "00:20:00", false}, // 72059 sixtieths
        {1, 72000, 75063, "00:20:00", "00:20:01", true},  // 72060
        {2, 72000, 75000, "00:20:00", "00:20:00", false}, // 72000: 16 ms ticks, not sixtieths
        {0, 216000, 225000, "01:00:00", "01:00:00", false},
        {3, 72000, 62, "00:00:00", "00:00:00", false}, // 59 sixtieths
        {3, 72000, 63, "00:00:00", "00:00:01", true},  // 60
    };
    for (Case const& c : cases) {
        Scen->Difficulty = c.difficulty;
        // All three par times are equal, so the difficulties 0 to 2 give the same par. Difficulty
        // 3 uses none of them and is measured against zero.
        Scen->ParTimeEasy = Scen->ParTimeMedium = Scen->ParTimeHard = c.par;
        Shown const shown = Present(c.ticks);
        ASSERT_TRUE(shown.clicked) << c.ticks;
        ASSERT_EQ(shown.texts.size(), 5u);
        EXPECT_EQ(shown.texts[0], c.par_text) << c.ticks;
        EXPECT_EQ(shown.texts[1], c.elapsed_text) << c.ticks;
        EXPECT_EQ(shown.texts[2], c.over ? "RANK:OverTitle" : "RANK:UnderTitle") << c.ticks;
        EXPECT_EQ(shown.texts[3], c.over ? "RANK:OverMessage" : "RANK:UnderMessage") << c.ticks;
    }
    EXPECT_EQ(Score_Ticks_To_Sixtieths(75000), 72000);
}

// The total adds up all four kinds of statistics over both player-controlled houses: 3 + 2 + 1 =
// 6. The rival's five must stay out, though it has the same house type.
TEST_F(ScoreDialog, OnlyThePlayersHousesKillsCount) {
    auto* first = new HouseClass(house_type);
    auto* second = new HouseClass(house_type);
    auto* rival = new HouseClass(house_type);
    first->PlayerControl = second->PlayerControl = true;
    for (HouseClass* house : {first, second, rival})
        for (int kind = 4; kind < 8; ++kind) house->Statistics[kind].Populate_Unit_Count(4);
    for (int i = 0; i < 3; ++i) first->Statistics[6].Increment_Unit_Total(0);  // vehicles
    for (int i = 0; i < 2; ++i) second->Statistics[7].Increment_Unit_Total(1); // buildings
    second->Statistics[4].Increment_Unit_Total(2);                             // an aircraft
    for (int i = 0; i < 5; ++i) rival->Statistics[5].Increment_Unit_Total(0);
    Shown const shown = Present(0);
    ASSERT_EQ(shown.texts.size(), 5u);
    EXPECT_EQ(shown.texts[4], "6");
    EXPECT_EQ(mapseltest::calls().themes, std::vector<std::string>{"SCORE"});
}

TEST_F(ScoreDialog, TheButtonEndsTheDialogAndTheSoundFinishes) {
    Shown const shown = Present(100);
    EXPECT_TRUE(shown.clicked);
    // The sound may be ended more than once, but it must be released exactly once, after which the
    // flag is down.
    EXPECT_GE(mapseltest::calls().ends, 1) << "the sound plays out";
    EXPECT_EQ(mapseltest::calls().releases, 1);
    EXPECT_FALSE(ScoreAudioOn);
}

// The animated picture's stand-in: notes what the dialog sends it.
std::vector<std::vector<long long>> Probed;
LRESULT CALLBACK Probe_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Only messages from 1235 to 1240 are noted; the rest, such as those of window creation, pass
    // by unrecorded.
    if (message >= 1235 && message <= 1240) Probed.push_back({message, (long long)wparam, (long long)lparam});
    return DefWindowProcA(window, message, wparam, lparam);
}

TEST_F(ScoreDialog, AnimationAndSoundMessages) {
    // Both windows use the probe's class. The test calls Score_Dialog_Proc directly with the
    // parent as its dialog, and the child's id lets the procedure find the picture.
    WNDCLASSA type{};
    type.lpfnWndProc = Probe_Proc;
    type.lpszClassName = "ScoreAnimProbe";
    RegisterClassA(&type);
    HWND const dialog = CreateWindowExA(0, "ScoreAnimProbe", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                        nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    HWND const picture =
        CreateWindowExA(0, "ScoreAnimProbe", "", WS_CHILD, 0, 0, 10, 10, dialog,
                        reinterpret_cast<HMENU>(intptr_t(SCORE_ANIMATION)), nullptr, nullptr);
    ASSERT_NE(picture, nullptr);
    Probed.clear();
    // Frame 0 comes after a full pass: the loop goes on from 29. Any other frame is left.
    EXPECT_EQ(Score_Dialog_Proc(dialog, SCORE_ANIM_STEPPED, 0, 0), 0);
    EXPECT_EQ(Score_Dialog_Proc(dialog, SCORE_ANIM_STEPPED, 12, 0), 0);
    // One entry for two calls: frame 12 sent nothing.
    EXPECT_EQ(Probed, (std::vector<std::vector<long long>>{{1237, 0, 29}}));

    Probed.clear();
    // An arbitrary index that must turn up unchanged in the recorded call, together with full
    // volume and the shared ScoreAudio controller.
    Rule->ScoreAnimSound = 17;
    EXPECT_EQ(Score_Dialog_Proc(dialog, SCORE_TRANSITION_DONE, 0, 0), 0);
    ASSERT_EQ(mapseltest::calls().globals.size(), 1u);
    EXPECT_EQ(mapseltest::calls().globals[0].index, 17);
    EXPECT_FLOAT_EQ(mapseltest::calls().globals[0].volume, 1.0f);
    EXPECT_EQ(mapseltest::calls().globals[0].pan, 0x2000);
    EXPECT_EQ(mapseltest::calls().globals[0].controller, &ScoreAudio);
    EXPECT_EQ(Probed, (std::vector<std::vector<long long>>{{1235, 0, 0}})) << "the animation starts";

    // The flag is raised by hand as if a sound were playing. The first WM_DESTROY releases it and
    // the second must find nothing left to do, so the count stays at 1.
    ScoreAudioOn = true;
    mapseltest::calls().releases = 0;
    EXPECT_EQ(Score_Dialog_Proc(dialog, WM_DESTROY, 0, 0), 0);
    EXPECT_EQ(Score_Dialog_Proc(dialog, WM_DESTROY, 0, 0), 0);
    EXPECT_EQ(mapseltest::calls().releases, 1);
    DestroyWindow(dialog);
}

} // namespace

namespace {

// The demo data's campaign: its side's file leads from the first mission to the third, which
// ends the campaign, and each mission has its par times and its ranking labels.
TEST_F(MapSel, TheDemoCampaignLeadsFromMissionToMission) {
    tv2demo::Edition const edition = TV2_EDITION_QM ? tv2demo::Edition::Expansion : tv2demo::Edition::Base;
    tv2demo::DemoData data(edition, tv2demo::DemoOptions{});
    for (tv2demo::DemoContributor const& contributor : tv2demo::Demo_Contributors()) {
        std::string const name = contributor.name;
        // Only the two parts this campaign needs are built, in the order in which the contributors
        // are listed.
        if (name != "game flow" && name != "campaign") continue;
        data.begin_contributor(name, contributor.placeholder);
        contributor.contribute(data);
    }
    std::string const local = data.md("LOCAL", ".MIX");
    std::string const maps = TV2_EDITION_QM ? "MAPSMD01.MIX" : "MAPS01.MIX";
    // The demo's own map-selection file goes under the name the engine asks for, so Map_Selection
    // reads it as it reads the generated ones.
    Put_File(data.ini(local, data.md("MAPSEL", ".INI")).text(true));
    struct Step {
        char const* map;
        char const* next;
        int stage;
        bool ends;
    } const steps[] = {
        {"DEMOC1.MAP", "DEMOC2.MAP", 1, false},
        {"DEMOC2.MAP", "DEMOC3.MAP", 2, false},
        {"DEMOC3.MAP", "DEMOC3.MAP", 2, true},
    };
    Scen->MapStageID = 0;
    // The steps depend on their order: MapStageID is set to 0 once and then carried from mission
    // to mission by Map_Selection itself.
    for (Step const& step : steps) {
        Scen->Set_Scenario_Name(step.map);
        EXPECT_STREQ(Map_Selection(Scen), step.next);
        EXPECT_EQ(Scen->MapStageID, step.stage) << step.map;
        // The mission is written out as a loose file so that it can be loaded through the engine's
        // file and INI classes, as a check on the text that the demo data produces.
        Put(step.map, Bytes(data.ini(maps, step.map, true).text(true)));
        HXFileClass file(step.map);
        INIClass ini;
        ASSERT_TRUE(ini.Load(file, false)) << step.map;
        // The last mission leads back to itself, so this flag is what marks the end of the
        // campaign. It must be off in the first two.
        EXPECT_EQ(ini.Get_Bool("Basic", "EndOfGame", false), step.ends) << step.map;
        char text[64] = {};
        ini.Get_String("Ranking", "ParTimeMedium", "", text, sizeof text);
        EXPECT_NE(text[0], '\0') << step.map;
        ini.Get_String("Events", "DEMOWIN1", "", text, sizeof text);
        EXPECT_STREQ(text, "1,13,0,60") << step.map;
    }
    EXPECT_TRUE(mapseltest::calls().boxes.empty());
    // A second resource set, holding the demo's template instead of the small one built above. It
    // must live until the dialog has been created.
    tv2test::DialogResources resources;
    resources.dialogs[SCORE_DIALOG] = tv2demo::Score_Dialog_Template();
    // The demo's template holds every control the dialog fills.
    HWND const dialog = CreateDialogParamA(
        nullptr, MAKEINTRESOURCEA(SCORE_DIALOG), nullptr,
        [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; }, 0);
    ASSERT_NE(dialog, nullptr);
    // The five texts the score tests read, one further text and the button: the same ids as in
    // Score_Template.
    for (int id : {1777, 1778, 1779, 1780, 1782, 1835, 1059})
        EXPECT_NE(GetDlgItem(dialog, id), nullptr) << id;
    DestroyWindow(dialog);
}

} // namespace
