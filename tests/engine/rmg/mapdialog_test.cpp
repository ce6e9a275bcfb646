// The random map dialog driven through its procedure on a window whose controls answer the
// owner-drawn controls' messages, and the random map made without it with its preview cache.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/gamefiles.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "foundation/strtable.h"
#include "frontend/ownerdraw.h"
#include "frontend/windlg.h"
#include "frontend/progscrn.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/vanquel.h"
#include "graphics/dsurface.h"
#include "lobby/mappreview.h"
#include "map/map.h"
#include "rmg/mapdialog.h"
#include "rmg/mapgen.h"
#include "rmg/mapseed.h"
#include "tests/engine/rmg/demo_game.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"
#include "winport/core/paths.h"
#include "winport/original/resource_file.h"
#include "tests/fixtures/rmcache_listing.h"
#include "tests/fixtures/shape_files.h"
#include "winport/core/paths.h"

namespace mapdialog_cases {

// Used only to build the seed file's name in the load case, where it joins the process id, so that
// the two editions' runs or two runs at once do not share a file.
constexpr bool QM = TV2_EDITION_QM != 0;

// The seed file the wrapped load dialog loads; empty: the player cancels.
std::string LoadDialogChoice;
// The answer the wrapped Files_Present gives. The dialog asks while it handles ODM_CREATED, so a
// case has to set this before it sends that message.
bool FilesPresent = false;
// What the wrapped preview reader was asked for, and whether it reads.
std::vector<std::string> PreviewReads;
// While this is false the wrapped reader still records the name but refuses the read.
bool PreviewReads_Succeed = false;

} // namespace mapdialog_cases

extern "C" {
// The name follows the linker's wrap convention: calls to the mangled LoadOptionsClass::Load land
// here. C linkage keeps the name from being mangled a second time, and the object arrives as an
// ordinary first parameter. An empty choice returns false before anything is read, while a name
// goes through the real Load_File, so the settings do come from a file on disk.
bool __wrap__ZN16LoadOptionsClass4LoadEv(LoadOptionsClass* self) {
    if (mapdialog_cases::LoadDialogChoice.empty()) return false;
    return self->Load_File(mapdialog_cases::LoadDialogChoice.c_str());
}
bool __wrap__ZN16LoadOptionsClass13Files_PresentEv(LoadOptionsClass*) {
    return mapdialog_cases::FilesPresent;
}
// The name is recorded before the success test, so PreviewReads counts refused reads too. A
// successful read replaces Image with a tiny surface of its own. The old one is deleted first
// because the preview owns its image and would otherwise lose it.
bool __wrap__ZN15MapPreviewClass16Read_PCX_PreviewEPKc(MapPreviewClass* self, char const* name) {
    mapdialog_cases::PreviewReads.push_back(name);
    if (!mapdialog_cases::PreviewReads_Succeed) return false;
    delete self->Image;
    self->Image = new DSurface(4, 4, 1);
    return true;
}
}

namespace mapdialog_cases {

// One owner-drawn control: a list, a slider or a text.
struct Control {
    // The text and the value of each entry. The value is 0 from RMM_ADD_TEXT until
    // RMM_SET_ITEM_DATA gives it another.
    std::vector<std::pair<std::u16string, LPARAM>> items;
    // An index into items, or -1 when nothing is selected.
    int selected = -1;
    int position = 0;
    int low = 0;
    int high = 0;
    std::string text;
};
// Keyed by window, with the entry made at the first message a control gets. Adding entries does
// not move the others, so a reference taken through At stays good until TearDown clears the map.
std::map<HWND, Control> Controls;

// Copies unit by unit up to the terminator, so texts compare equal whatever type WCHAR is. A null
// pointer gives an empty string.
std::u16string Wide(WCHAR const* text) {
    std::u16string out;
    for (; text != nullptr && *text != 0; text++) out.push_back(char16_t(*text));
    return out;
}

// Plays a list, a slider and a text at once: each message touches only the fields it needs, so one
// window class serves all the dialog's controls. Messages outside the owner-drawn set go to the
// default procedure, which is what keeps enabling and disabling a control working.
LRESULT CALLBACK Control_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Control& c = Controls[window];
    // Worked out for every message, but a meaningful index only for those that carry one. A wparam
    // of -1 becomes index -1, which is not valid, so RMM_SELECT with it clears the selection.
    int const index = int(wparam);
    bool const valid = index >= 0 && index < int(c.items.size());
    switch (message) {
    case RMM_ADD_TEXT:
        c.items.push_back({Wide(reinterpret_cast<WCHAR const*>(lparam)), 0});
        return LRESULT(c.items.size() - 1);
    case RMM_FIND_TEXT:
        // Compares whole texts and answers with the first match, so a duplicate further down is
        // not found.
        for (size_t i = 0; i < c.items.size(); i++)
            if (c.items[i].first == Wide(reinterpret_cast<WCHAR const*>(lparam))) return LRESULT(i);
        return -1;
    case RMM_DELETE_ITEM:
        if (!valid) return -1;
        c.items.erase(c.items.begin() + index);
        // The selection is dropped only when it now lies past the end. With four items and item 3
        // selected, deleting any one leaves three items, and 3 >= 3 sets it to -1.
        if (c.selected >= int(c.items.size())) c.selected = -1;
        return LRESULT(c.items.size());
    case RMM_ITEM_COUNT:
        return LRESULT(c.items.size());
    case RMM_SELECTED:
        return c.selected;
    case RMM_SELECT:
        c.selected = valid ? index : -1;
        return c.selected;
    case RMM_ITEM_DATA:
        return valid ? c.items[size_t(index)].second : -1;
    case RMM_SET_ITEM_DATA:
        if (valid) c.items[size_t(index)].second = lparam;
        return valid ? 0 : -1;
    case RMM_SLIDER_POSITION:
        return c.position;
    case RMM_SLIDER_SET:
        c.position = int(lparam);
        return 0;
    case RMM_SLIDER_RANGE:
        // Both ends come packed in one value, the low end in the low word: the players' range of 2
        // to 8 arrives as 0x00080002.
        c.low = LOWORD(lparam);
        c.high = HIWORD(lparam);
        return 0;
    case RMM_SET_TEXT:
        // Narrow text, unlike the wide list entries. It is copied, so the sender's buffer may go
        // away after the call.
        c.text = reinterpret_cast<char const*>(lparam);
        return 1;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

// Creation and destruction are kept from the dialog's procedure. At WM_CREATE the window has
// neither its controls nor its user value, since SetUp adds both afterwards.
LRESULT CALLBACK Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CREATE || message == WM_DESTROY) return DefWindowProcA(window, message, wparam, lparam);
    return Map_Seed_Dialog_Proc(window, message, wparam, lparam);
}

int const CONTROL_IDS[] = {RMD_TIME,      RMD_PLAYERS,   RMD_SEED,    RMD_MAP_TYPE, RMD_SIZE,
                           RMD_THEATER,   RMD_RESOURCES, RMD_PREVIEW, RMD_CANCEL,   RMD_GENERATE,
                           RMD_RANDOMIZE, RMD_LOAD,      RMD_SAVE,    RMD_DELETE,   RMD_DONE};
// The controls that must be disabled while a map is being made. The seed text and the preview are
// the two of CONTROL_IDS left out.
int const LOCKED[] = {RMD_MAP_TYPE, RMD_TIME,      RMD_THEATER,  RMD_SIZE, RMD_RESOURCES,
                      RMD_PLAYERS,  RMD_RANDOMIZE, RMD_GENERATE, RMD_LOAD, RMD_SAVE,
                      RMD_DELETE,   RMD_DONE,      RMD_CANCEL};

HWND Dialog = nullptr;
// Zero means that no generation ran, which is how several cases tell a reused map from a new one.
int HookCalls = 0;
// Can only go from true to false, and stays true if the hook did not run at all. A case that
// checks it therefore has to check HookCalls as well.
bool LockedDuringHook = true;
// Runs in the middle of a generation, through RMGCallback or Upkeep, which is the only moment at
// which the locked state can be seen.
int Hook() {
    HookCalls++;
    for (int id : LOCKED)
        if (IsWindowEnabled(GetDlgItem(Dialog, id))) LockedDuringHook = false;
    return 0;
}

// The caller's upkeep, which the generation's hook runs.
bool Upkeep() {
    // Shares the counter with RMGCallback's hook, so a case that hands Upkeep to Do_Random_Map can
    // read 0 as nothing having been generated.
    Hook();
    return true;
}

// Handles what is already queued and returns without waiting. Send calls the procedure directly,
// so a message that the dialog posts to itself takes effect only once a case pumps.
void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

class RandomMapDialog : public rmgtest::DemoGame {
protected:
    // The cases drive windows of their own; the demo's template set (which serves the dialog's
    // template) stays out, so that the dialog's own run finds no template, as its cases expect.
    void Add_Data() override {
        // The file goes first, then the remembered listings and the template set, so that neither
        // can still answer for a file that is gone.
        std::filesystem::remove(std::filesystem::path(tree.data()) / tv2port::template_set_name);
        tv2port::paths_testing::forget_listings();
        tv2port::reset_template_set();
    }
    void SetUp() override {
        // A fatal failure inside Start_Game would only leave that function. The macro ends SetUp
        // too, so that Scen is not used without a game.
        ASSERT_NO_FATAL_FAILURE(Start_Game());
        Scen->IsReading = false;
        // Do_Random_Map_Dialog leaves MapGen_Call_Back in this pointer, so a case that wants the
        // hook after such a call has to set it again.
        RMGCallback = Hook;
        HookCalls = 0;
        LockedDuringHook = true;
        LoadDialogChoice.clear();
        FilesPresent = false;
        PreviewReads.clear();
        PreviewReads_Succeed = false;
        Debug_Map = false;
        // The starting settings are ones the dialog can show: values that are in its lists, and a
        // player count at the low end of the slider. Width and Height hold the size list's value,
        // 0 to 3, not a number of cells.
        MapSeedClass& s = RandomMapGen.Settings;
        s.Seed = 5;
        s.NumPlayers = 2;
        s.Width = s.Height = 0;
        s.MapType = 3;
        s.Theater = 0;
        s.Time = 1;
        s.Resources = 1;

        WNDCLASSA type{};
        type.lpfnWndProc = Dialog_Proc;
        type.lpszClassName = "RmgDialogTest";
        // Repeated for each case under the same class name. The result is not looked at, since the
        // windows need only that the class exists.
        RegisterClassA(&type);
        WNDCLASSA control{};
        control.lpfnWndProc = Control_Proc;
        control.lpszClassName = "RmgControlTest";
        RegisterClassA(&control);
        Dialog = CreateWindowExA(0, "RmgDialogTest", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_NE(Dialog, nullptr);
        for (int id : CONTROL_IDS) {
            // For a child window the menu parameter carries the control's id, which is what lets
            // GetDlgItem find it later.
            HWND const child = CreateWindowExA(0, "RmgControlTest", "", WS_CHILD, 0, 0, 10, 10, Dialog,
                                               reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
            ASSERT_NE(child, nullptr);
        }
        // The dialog writes its answer through this pointer into result_. It has to be in place
        // before any button that ends the dialog is pressed.
        tv2port_set_dialog_user(Dialog, reinterpret_cast<intptr_t>(&result_));
    }
    void TearDown() override {
        // The window goes first and its remaining messages are handled before Controls is cleared,
        // because a late message to a control would put an entry back into the map.
        DestroyWindow(Dialog);
        Pump();
        Controls.clear();
        Dialog = nullptr;
        // A preview and a settings record can be left in the global generator by a case. Setting
        // the pointers to null as well keeps the next case from seeing or freeing them again.
        delete RandomMapGen.Preview;
        RandomMapGen.Preview = nullptr;
        delete RandomMapGen.LastSettings;
        RandomMapGen.LastSettings = nullptr;
        Debug_Map = false;
        End_Game();
        tv2port::reset_template_set();
    }

    // An id without a control gives a null window, and so a fresh empty entry instead of an error.
    // A control made later, such as the progress one, is reached the same way.
    Control& At(int id) { return Controls[GetDlgItem(Dialog, id)]; }
    bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(Dialog, id)) != 0; }
    // Bypasses the queue, so the procedure's own return value comes back and its effects are
    // complete on return. GoogleTest allows one stderr capture at a time, so neither this nor
    // Press may be called inside a capture that a case has opened.
    INT_PTR Send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
        testing::internal::CaptureStderr();
        INT_PTR const result = Map_Seed_Dialog_Proc(Dialog, message, wparam, lparam);
        log_ += testing::internal::GetCapturedStderr();
        return result;
    }
    // The id alone in wparam means a notification code of 0, a plain button click.
    INT_PTR Press(int id) { return Send(WM_COMMAND, WPARAM(id), LPARAM(GetDlgItem(Dialog, id))); }
    // Changes only what the control would answer and sends nothing, so the dialog learns of it
    // when the case sends the notification. A value that no entry has leaves the selection as it
    // was.
    void Choose(int id, int value) {
        Control& c = At(id);
        for (size_t i = 0; i < c.items.size(); i++)
            if (c.items[i].second == value) c.selected = int(i);
    }
    std::string Write_File(char const* name) const { return tree.write_dir() + "/" + name; }

    // Filled by the dialog through the window's user value: 1 for Done, 2 for Cancel.
    int result_ = 0;
    std::string log_;
};

// The record's fields only: a whole copy would also take the other record's description pointer.
void Copy_Fields(MapSeedClass const& from, MapSeedClass& to) {
    to.Theater = from.Theater;
    to.MapType = from.MapType;
    to.Resources = from.Resources;
    to.Ruggedness = from.Ruggedness;
    to.Time = from.Time;
    to.WaterAmount = from.WaterAmount;
    to.NumPlayers = from.NumPlayers;
    to.Verdite = from.Verdite;
    to.VerditeLayout = from.VerditeLayout;
    to.Vegetation = from.Vegetation;
    to.UrbanPresence = from.UrbanPresence;
    to.Width = from.Width;
    to.Height = from.Height;
    to.Accessibility = from.Accessibility;
    to.RegionSize = from.RegionSize;
    to.Seed = from.Seed;
    std::memcpy(to.Description, from.Description, sizeof to.Description);
}
// Resets the settings in place, so references to the global record stay good.
void Defaults(MapSeedClass& s) {
    MapSeedClass const fresh;
    Copy_Fields(fresh, s);
}

// Goes through the same conversion as the controls' texts, so both sides of a comparison have one
// form.
std::u16string Label(char const* label) {
    return Wide(StringTable::LoadString(label));
}

TEST(RandomMapDigest, RotatesAndAddsOverTheSettingsOnly) {
    // python3: a = rol(a, 1) + w over the sixteen words, then 64 zero words.
    MapSeedClass& s = RandomMapGen.Settings;
    // This case has no fixture to restore the global settings, so it puts them back itself at the
    // end. The checks in between are all EXPECTs, so a failing one does not skip that step.
    MapSeedClass const keep = s;
    Defaults(s);
    // The digest is an array the caller owns, which is why each one goes into an array unique_ptr.
    std::unique_ptr<char[]> digest(CalcRandomMapDigest());
    EXPECT_STREQ(digest.get(), "00006BFF");
    s.Seed = 0;
    s.Verdite = 1;
    s.Fixup_Settings();
    digest.reset(CalcRandomMapDigest());
    EXPECT_STREQ(digest.get(), "00006D00");
    // Two descriptions, x and y, have to give the same digest as before either was written: the
    // text is no part of what is hashed.
    s.Description[0] = 'x';
    s.Description[1] = 0;
    std::unique_ptr<char[]> first(CalcRandomMapDigest());
    s.Description[0] = 'y';
    std::unique_ptr<char[]> second(CalcRandomMapDigest());
    EXPECT_STREQ(first.get(), second.get());
    EXPECT_STREQ(first.get(), "00006D00");
    // Sixty-four turns of a 32-bit value are two whole turns: a single high bit stays where it is.
    Defaults(s);
    s.Theater = s.MapType = s.Resources = s.Time = s.NumPlayers = 0;
    // The seed has to be the last of the sixteen words for this to hold. One place earlier it
    // would turn once more and the digest would be 00000001.
    s.Seed = int(0x80000000u);
    digest.reset(CalcRandomMapDigest());
    EXPECT_STREQ(digest.get(), "80000000");
    Copy_Fields(keep, s);
}

TEST_F(RandomMapDialog, OpeningDrawsAMissingSeedAndWaitsForAMap) {
    RandomMapGen.Settings.Seed = -1;
    RandomMapGen.SettingsChanged = false;
    // Set on purpose, so that the check below shows that opening the dialog clears it.
    MapSeedPreviewFlag = true;
    FilesPresent = true;
    // A copy of the generator yields the same next number without using up the scenario's own. It
    // has to be taken before the dialog opens and draws.
    Random2Class expected = Scen->RandomNumber;
    int const seed = expected(0, 65535);
    Send(ODM_CREATED);
    EXPECT_EQ(RandomMapGen.Settings.Seed, seed);
    // Drawing a seed counts as a change, while an opening with a seed already set leaves the flag
    // alone, as the second half checks.
    EXPECT_TRUE(RandomMapGen.SettingsChanged);
    EXPECT_FALSE(MapSeedPreviewFlag);
    EXPECT_TRUE(Enabled(RMD_GENERATE));
    EXPECT_TRUE(Enabled(RMD_LOAD));
    EXPECT_TRUE(Enabled(RMD_DELETE));
    // No map has been made yet, so there is nothing to accept or to save.
    EXPECT_FALSE(Enabled(RMD_DONE));
    EXPECT_FALSE(Enabled(RMD_SAVE));
    EXPECT_EQ(At(RMD_SEED).text, std::to_string(seed));

    // A chosen seed stays; no seed files and the editor's mode.
    RandomMapGen.SettingsChanged = false;
    FilesPresent = false;
    Debug_Map = true;
    Send(ODM_CREATED);
    EXPECT_EQ(RandomMapGen.Settings.Seed, seed);
    EXPECT_FALSE(RandomMapGen.SettingsChanged);
    EXPECT_FALSE(Enabled(RMD_GENERATE));
    EXPECT_FALSE(Enabled(RMD_LOAD));
    EXPECT_FALSE(Enabled(RMD_DELETE));
}

TEST_F(RandomMapDialog, TheListsCarryTheirValuesAndSelectTheCurrentOnes) {
    MapSeedClass& s = RandomMapGen.Settings;
    // Nearly all of these differ from what SetUp chose, so a list that ignored the current
    // settings would show the wrong entry.
    s.Time = 2;
    s.Width = s.Height = 3;
    s.MapType = 4;
    s.Theater = 1;
    s.Resources = 0;
    s.NumPlayers = 6;
    s.Seed = 4711;
    s.Set_Settings(Dialog);
    // The field selected is a position, not a value. The two differ for the map types, whose
    // values start at 1: type 4 is at position 3.
    struct Expect {
        int id;
        std::vector<char const*> labels;
        std::vector<int> values;
        int selected;
    } const lists[] = {
        {RMD_TIME,
         {"TXT_TIME_MORNING", "TXT_TIME_AFTERNOON", "TXT_TIME_DUSK", "TXT_TIME_NIGHT"},
         {0, 1, 2, 3},
         2},
        {RMD_SIZE,
         {"TXT_MAPSIZE_SMALL", "TXT_MAPSIZE_MEDIUM", "TXT_MAPSIZE_LARGE", "TXT_MAPSIZE_VERY_LARGE"},
         {0, 1, 2, 3},
         3},
        {RMD_MAP_TYPE,
         {"TXT_MAP_CONTINENT", "TXT_MAP_TEAM_CONTINENTS", "TXT_MAP_INLAND", "TXT_MAP_MOUNTAINOUS"},
         {1, 2, 3, 4},
         3},
        {RMD_THEATER, {Theaters[0].UIName, Theaters[1].UIName}, {0, 1}, 1},
        {RMD_RESOURCES,
         {"TXT_RESOURCE_LOW", "TXT_RESOURCE_MODERATE", "TXT_RESOURCE_HIGH", "TXT_RESOURCE_EXTREME"},
         {0, 1, 2, 3},
         0},
    };
    for (Expect const& e : lists) {
        Control const& c = At(e.id);
        ASSERT_EQ(c.items.size(), e.labels.size()) << e.id;
        for (size_t i = 0; i < c.items.size(); i++) {
            EXPECT_EQ(c.items[i].first, Label(e.labels[i])) << e.id << " item " << i;
            EXPECT_EQ(c.items[i].second, e.values[i]) << e.id << " item " << i;
        }
        EXPECT_EQ(c.selected, e.selected) << e.id;
    }
    EXPECT_EQ(At(RMD_SEED).text, "4711");
    EXPECT_EQ(At(RMD_PLAYERS).low, 2);
    EXPECT_EQ(At(RMD_PLAYERS).high, 8);
    EXPECT_EQ(At(RMD_PLAYERS).position, 6);

    // A second fill replaces the items rather than adding to them.
    s.Set_Settings(Dialog);
    // Four again and not eight, so the old entries were removed before the new ones were added.
    EXPECT_EQ(At(RMD_TIME).items.size(), 4u);

    // Read back unchanged: nothing is drawn.
    RandomMapGen.SettingsChanged = false;
    MapSeedClass const before = s;
    s.Get_Settings(Dialog);
    // The seed and the ruggedness are redrawn when a visible setting changes, so finding both as
    // they were shows that reading back saw no change.
    EXPECT_EQ(s.Seed, before.Seed);
    EXPECT_EQ(s.Ruggedness, before.Ruggedness);
    EXPECT_FALSE(RandomMapGen.SettingsChanged);
}

TEST_F(RandomMapDialog, AnArchipelagoHasNoEntryAndReadsBackAsNoChange) {
    MapSeedClass& s = RandomMapGen.Settings;
    // The list offers types 1 to 4, so 0 matches no entry and nothing gets selected.
    s.MapType = 0;
    s.Set_Settings(Dialog);
    EXPECT_EQ(At(RMD_MAP_TYPE).selected, -1);
    RandomMapGen.SettingsChanged = false;
    int const seed = s.Seed;
    // With nothing selected the control answers -1 for its selection and for its data. The reading
    // must leave the type at 0 instead of storing that or counting it as a change.
    s.Get_Settings(Dialog);
    EXPECT_EQ(s.MapType, 0);
    EXPECT_EQ(s.Seed, seed);
    EXPECT_FALSE(RandomMapGen.SettingsChanged);
}

TEST_F(RandomMapDialog, ASelectionChangeReadsTheSettingsAndWithdrawsTheMap) {
    Send(ODM_CREATED);
    // There has to be a finished map first, or its withdrawal could not be seen.
    Press(RMD_GENERATE);
    ASSERT_TRUE(Enabled(RMD_DONE));
    ASSERT_NE(RandomMapGen.Preview, nullptr);
    int const seed = RandomMapGen.Settings.Seed;

    // Another notification from a list changes nothing.
    Choose(RMD_TIME, 3);
    // The high word is the notification code, and 2 is not the selection change. The control
    // already answers with the new time, 3, so a setting still at 1 shows that the lists were not
    // read.
    Send(WM_COMMAND, MAKEWPARAM(RMD_TIME, 2), 0);
    EXPECT_EQ(RandomMapGen.Settings.Time, 1);
    EXPECT_TRUE(Enabled(RMD_DONE));

    Send(WM_COMMAND, MAKEWPARAM(RMD_TIME, RMM_SELECTION_CHANGED), 0);
    EXPECT_EQ(RandomMapGen.Settings.Time, 3);
    EXPECT_FALSE(Enabled(RMD_DONE));
    EXPECT_FALSE(Enabled(RMD_SAVE));
    EXPECT_EQ(RandomMapGen.Preview, nullptr);
    EXPECT_NE(RandomMapGen.Settings.Seed, seed) << "a change draws the hidden settings and the seed";
    // The flag is down again when the call returns: the change has been acted on, not left for the
    // next message.
    EXPECT_FALSE(RandomMapGen.SettingsChanged);

    // The slider's scroll.
    At(RMD_PLAYERS).position = 5;
    // A scroll names its control by window handle in lparam, where a list's notification has the
    // id in wparam.
    Send(RMM_SCROLL, 0, LPARAM(GetDlgItem(Dialog, RMD_PLAYERS)));
    EXPECT_EQ(RandomMapGen.Settings.NumPlayers, 5);

    // The size list sets both sides.
    Choose(RMD_SIZE, 2);
    Send(WM_COMMAND, MAKEWPARAM(RMD_SIZE, RMM_SELECTION_CHANGED), 0);
    // One list entry, 2, goes to both fields, so the dialog makes square choices only.
    EXPECT_EQ(RandomMapGen.Settings.Width, 2);
    EXPECT_EQ(RandomMapGen.Settings.Height, 2);
}

TEST_F(RandomMapDialog, EachGenerateDrawsAgainAndLocksTheControlsMeanwhile) {
    Send(ODM_CREATED);
    Press(RMD_GENERATE);
    int const first = RandomMapGen.Settings.Seed;
    EXPECT_GT(HookCalls, 0);
    EXPECT_TRUE(LockedDuringHook);
    // The end of a generation enables all of them, Load and Delete included, though FilesPresent
    // is false here.
    for (int id : LOCKED) EXPECT_TRUE(Enabled(id)) << id;
    ASSERT_NE(RandomMapGen.LastSettings, nullptr);
    // LastSettings is a record of its own, holding the settings the map was made from. The second
    // Generate below has to bring it up to date.
    EXPECT_EQ(RandomMapGen.LastSettings->Seed, first);
    EXPECT_EQ(Wide(RandomMapGen.Settings.Description), Label("TXT_RANDOM_MAP_DESCRIPTION"));
    ASSERT_NE(RandomMapGen.Preview, nullptr);
    EXPECT_NE(RandomMapGen.Preview->Image, nullptr);
    Pump();

    Press(RMD_GENERATE);
    EXPECT_NE(RandomMapGen.Settings.Seed, first);
    EXPECT_EQ(RandomMapGen.LastSettings->Seed, RandomMapGen.Settings.Seed);
    EXPECT_EQ(RandomMapGen.LastSettings->Ruggedness, RandomMapGen.Settings.Ruggedness);
}

// The generation's bar goes into the dialog: each report asks for a paint, whose handling draws the
// bar at the dialog's progress control on the alternate surface.
TEST_F(RandomMapDialog, AGenerationPaintsItsBarAtTheProgressControl) {
    fixtures::ShapeFrame frame;
    frame.width = 200;
    frame.height = 12;
    // Any index but 0 would do: the surface is filled with 0, so every drawn pixel can be told
    // from the background.
    frame.pixels.assign(200 * 12, 5);
    std::vector<uint8_t> const bar = fixtures::make_shape_file(200, 12, {frame});
    tree.data_file("PROGBAR2.SHP", std::string(bar.begin(), bar.end()));
    // The file was added after the game had started, so remembered listings could still lack it.
    tv2port::paths_testing::forget_listings();
    HWND const control = CreateWindowExA(
        0, "RmgControlTest", "", WS_CHILD, 20, 30, 220, 20, Dialog,
        reinterpret_cast<HMENU>(intptr_t(ProgressScreenClass::PROGRESS_CONTROL)), nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    // The game's start-up leaves the alternate surface to the display's set-up.
    std::unique_ptr<DSurface> alternate(new DSurface(640, 480, true));
    // The global only borrows the surface, which the unique_ptr owns. It is set back to null at
    // the end, before the owner goes out of scope and frees it.
    AlternateSurface = alternate.get();
    AlternateSurface->Fill(0);
    RECT where{};
    ASSERT_TRUE(OwnerDraw_GetRectangle(control, &where));
    // The bar starts three pixels in from the control's top left corner and has the size of the
    // shape's frame, 200 by 12.
    TRect<int> const window(int(where.left) + 3, int(where.top) + 3, 200, 12);
    // Counts the pixels in the bar's area that differ from the fill: 0 before the generation and
    // 200 * 12 = 2400 for a full bar.
    auto lit = [&] {
        int n = 0;
        for (int y = window.Y; y < window.Y + window.Height; ++y)
            for (int x = window.X; x < window.X + window.Width; ++x)
                n += AlternateSurface->Get_Pixel(Point2D{x, y}) != 0;
        return n;
    };
    ASSERT_EQ(lit(), 0);
    Send(ODM_CREATED);
    Press(RMD_GENERATE);
    EXPECT_FALSE(Progress.Has_Dialog()) << "the bar leaves the dialog at the end";
    // The last full report stays drawn; the closing report of 0 draws no part of the bar.
    EXPECT_EQ(lit(), 200 * 12);
    AlternateSurface = nullptr;
}

TEST_F(RandomMapDialog, ALoadedSeedFileIsGeneratedExactlyOnceThenDrawnAgain) {
    MapSeedClass& s = RandomMapGen.Settings;
    s.Seed = 1234;
    s.MapType = 3;
    s.Ruggedness = 42;
    s.WaterAmount = 0;
    s.NumPlayers = 4;
    std::string const name = std::string("dialog_") + (QM ? "qm" : "tv2") + std::to_string(getpid()) + ".sed";
    // Written while the record holds the values to be found again. The lines below then change
    // three of them, so that only a real load can bring back 1234, 42 and 4.
    s.Save(name.c_str());
    s.Seed = 99;
    s.Ruggedness = 7;
    s.NumPlayers = 2;
    Send(ODM_CREATED);

    // A cancelled load dialog leaves everything as it was.
    Press(RMD_LOAD);
    EXPECT_FALSE(MapSeedPreviewFlag);
    EXPECT_EQ(s.Seed, 99);

    // From here the wrapped dialog loads this file and no longer acts as cancelled.
    LoadDialogChoice = name;
    Press(RMD_LOAD);
    // The flag makes the next Generate use the settings as they are. It is used up by that one
    // run, so the Generate after it draws a new seed again.
    EXPECT_TRUE(MapSeedPreviewFlag);
    EXPECT_EQ(s.Seed, 1234);
    EXPECT_EQ(At(RMD_SEED).text, "1234");
    EXPECT_EQ(At(RMD_PLAYERS).position, 4);
    // The posted Generate.
    testing::internal::CaptureStderr();
    Pump();
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(MapSeedPreviewFlag);
    EXPECT_EQ(s.Seed, 1234);
    // Ruggedness is not shown in the dialog and would be drawn afresh by an ordinary Generate.
    // Finding 42 proves that the file's own map was made.
    EXPECT_EQ(s.Ruggedness, 42);
    ASSERT_NE(RandomMapGen.LastSettings, nullptr);
    EXPECT_EQ(RandomMapGen.LastSettings->Seed, 1234);
    EXPECT_TRUE(Enabled(RMD_DONE));
    TRect<int> const size = Map.MapSize;

    Press(RMD_GENERATE);
    EXPECT_NE(s.Seed, 1234);
    EXPECT_EQ(Map.MapSize, size) << "the visible settings stay";
    std::remove(Write_File(name.c_str()).c_str());
}

TEST_F(RandomMapDialog, RandomizeDrawsTheVisibleSettingsFromTheFreeGenerator) {
    Send(ODM_CREATED);
    Press(RMD_GENERATE);
    // Copied right before the button is pressed, so that numbers taken by the earlier Generate are
    // already behind it. The draws below must keep the dialog's order, since each one moves the
    // sequence on.
    Random2Class expected = NonCriticalRandomNumber;
    // The range has 101 values: 0 to 49 give theater 0 and 50 to 100 give theater 1.
    int const theater = expected(0, 100) > 49 ? 1 : 0;
    int const type = expected(1, 4);
    int const time = expected(0, 3);
    int const resources = expected(0, 3);
    int const size = expected(0, 3);
    Press(RMD_RANDOMIZE);
    MapSeedClass const& s = RandomMapGen.Settings;
    EXPECT_EQ(s.Theater, theater);
    EXPECT_EQ(s.MapType, type);
    EXPECT_EQ(s.Time, time);
    EXPECT_EQ(s.Resources, resources);
    EXPECT_EQ(s.Width, size);
    EXPECT_EQ(s.Height, size);
    EXPECT_EQ(RandomMapGen.Preview, nullptr);
    EXPECT_FALSE(Enabled(RMD_DONE));
    EXPECT_FALSE(Enabled(RMD_SAVE));
    EXPECT_EQ(At(RMD_SEED).text, std::to_string(s.Seed));
    // Looks up the value behind the selected position, so the list itself has to show the new
    // type.
    EXPECT_EQ(At(RMD_MAP_TYPE).items[size_t(At(RMD_MAP_TYPE).selected)].second, type);
}

TEST_F(RandomMapDialog, DoneKeepsAFinishedMapAndCancelEndsWithTwo) {
    Send(ODM_CREATED);
    Press(RMD_GENERATE);
    // Forgets the calls made by the Generate above, so that the count speaks for Done alone.
    HookCalls = 0;
    int const seed = RandomMapGen.Settings.Seed;
    EXPECT_EQ(Press(RMD_DONE), 1);
    EXPECT_EQ(result_, 1);
    EXPECT_EQ(HookCalls, 0) << "a map with a preview is not made again";
    EXPECT_EQ(RandomMapGen.Settings.Seed, seed);

    // Without a preview Done generates.
    delete RandomMapGen.Preview;
    RandomMapGen.Preview = nullptr;
    Press(RMD_DONE);
    EXPECT_GT(HookCalls, 0);

    result_ = 0;
    EXPECT_EQ(Press(RMD_CANCEL), 1);
    EXPECT_EQ(result_, 2);
    // The preview area is no button to the procedure: pressing it is left unhandled.
    EXPECT_EQ(Press(RMD_PREVIEW), 0);
}

TEST_F(RandomMapDialog, DoneInTheEditorWritesTheMapFile) {
    // The mode has to be set before the dialog opens. Generate is disabled in it, so Done itself
    // has to make the map.
    Debug_Map = true;
    Send(ODM_CREATED);
    // Removed first, so that the file found afterwards can only come from this Done.
    std::filesystem::remove(Write_File(RANDOM_MAP_EDITOR_FILE));
    EXPECT_EQ(Press(RMD_DONE), 1);
    EXPECT_EQ(result_, 1);
    EXPECT_EQ(RandomMapGen.Preview, nullptr) << "the editor's map is made without a preview";
    EXPECT_STREQ(Scen->FileName, "Random Map");
    std::ifstream written(Write_File(RANDOM_MAP_EDITOR_FILE));
    ASSERT_TRUE(written.good());
    std::string const text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[Map]"), std::string::npos);
    std::filesystem::remove(Write_File(RANDOM_MAP_EDITOR_FILE));
}

TEST_F(RandomMapDialog, WithoutATemplateTheDialogWritesOnlyAnEarlierPreview) {
    std::string const img = Write_File(RANDOM_MAP_PREVIEW_FILE);
    std::filesystem::remove(img);
    testing::internal::CaptureStderr();
    // With no dialog to run the answer is 0, neither Done's 1 nor Cancel's 2, and with no preview
    // at hand no picture is written.
    EXPECT_EQ(Do_Random_Map_Dialog(nullptr), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(img));
    EXPECT_EQ(RMGCallback, MapGen_Call_Back);

    // A Generate then Cancel, as the caller sees the dialog's end.
    RMGCallback = Hook;
    Send(ODM_CREATED);
    Press(RMD_GENERATE);
    Press(RMD_CANCEL);
    ASSERT_EQ(result_, 2);
    // Cancel leaves the preview to the caller. Writing the picture and freeing the preview is the
    // work of Do_Random_Map_Dialog, called next.
    ASSERT_NE(RandomMapGen.Preview, nullptr);
    testing::internal::CaptureStderr();
    Do_Random_Map_Dialog(nullptr);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(std::filesystem::exists(img));
    // The 16-bit preview goes out as three 8-bit planes, the writer's form for such a surface.
    std::ifstream picture(img, std::ios::binary);
    // The picture is a PCX, whose header takes 128 bytes. Byte 0 holds the format's mark, 10, byte
    // 3 the bits per pixel in a plane and byte 65 the number of planes.
    std::vector<unsigned char> header(128);
    picture.read(reinterpret_cast<char*>(header.data()), 128);
    ASSERT_EQ(picture.gcount(), 128);
    EXPECT_EQ(header[0], 10);
    EXPECT_EQ(header[3], 8);
    EXPECT_EQ(header[65], 3);
    EXPECT_EQ(RandomMapGen.Preview, nullptr);
    EXPECT_EQ(RandomMapGen.LastSettings, nullptr);
    EXPECT_EQ(RMGCallback, MapGen_Call_Back);
    std::filesystem::remove(img);
}

// What the lobby does after a 1: the settings saved as the session's seed file, read back the same.
TEST_F(RandomMapDialog, TheCallersSaveTheAcceptedSettings) {
    Send(ODM_CREATED);
    Press(RMD_GENERATE);
    ASSERT_EQ(Press(RMD_DONE), 1);
    MapSeedClass& s = RandomMapGen.Settings;
    int const seed = s.Seed;
    int const rugged = s.Ruggedness;
    s.Save(RANDOM_MAP_SEED_FILE);
    // A fresh record, so the values compared below can only come from the file.
    MapSeedClass read;
    ASSERT_TRUE(read.Load(RANDOM_MAP_SEED_FILE));
    EXPECT_EQ(read.Seed, seed);
    EXPECT_EQ(read.Ruggedness, rugged);
    std::remove(Write_File(RANDOM_MAP_SEED_FILE).c_str());
}

TEST_F(RandomMapDialog, DoRandomMapCachesByTheDigestTakenBeforeTheSeed) {
    std::string const folder = Write_File(RANDOM_MAP_CACHE_FOLDER);
    std::filesystem::remove_all(folder);
    MapSeedClass& s = RandomMapGen.Settings;
    s.Seed = 321;
    // Computed before the call, from the same settings the call will see. Afterwards the seed may
    // have been drawn and would give another name.
    std::unique_ptr<char[]> digest(CalcRandomMapDigest());
    std::string const cached = folder + "/" + digest.get() + ".mmp";
    testing::internal::CaptureStderr();
    Do_Random_Map(nullptr, nullptr);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(std::filesystem::exists(cached));
    EXPECT_TRUE(std::filesystem::exists(Write_File(RANDOM_MAP_PREVIEW_FILE)));
    EXPECT_EQ(RandomMapGen.Preview, nullptr);
    EXPECT_EQ(RandomMapGen.LastSettings, nullptr);
    // No file had that name yet, so the reader was not even asked.
    EXPECT_TRUE(PreviewReads.empty());

    // The same settings again: the cached preview is read and nothing is made.
    PreviewReads_Succeed = true;
    HookCalls = 0;
    // Removed so that finding it again shows that a cache hit writes the preview file too, not
    // only a generation.
    std::filesystem::remove(Write_File(RANDOM_MAP_PREVIEW_FILE));
    Do_Random_Map(nullptr, Upkeep);
    ASSERT_EQ(PreviewReads.size(), 1u);
    // The name handed to the reader is the game's own form, relative and with a backslash. The
    // file on disk is the one under the write folder.
    EXPECT_EQ(PreviewReads[0], std::string("rmcache\\") + digest.get() + ".mmp");
    EXPECT_EQ(HookCalls, 0);
    EXPECT_TRUE(std::filesystem::exists(Write_File(RANDOM_MAP_PREVIEW_FILE)));

    // A seed drawn by the call: the file is named before the draw, so it is never found again.
    s.Seed = -1;
    // This is the digest for a seed of -1, which the call replaces by a drawn one before it makes
    // the map.
    digest.reset(CalcRandomMapDigest());
    PreviewReads.clear();
    testing::internal::CaptureStderr();
    Do_Random_Map(nullptr, nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(s.Seed, -1);
    EXPECT_TRUE(PreviewReads.empty());
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + digest.get() + ".mmp"));
    HookCalls = 0;
    testing::internal::CaptureStderr();
    // The seed is now a real number, so the digest differs from the one the file was stored under.
    // The lookup misses and a map is made.
    Do_Random_Map(nullptr, Upkeep);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(PreviewReads.empty()) << "the settings now name another file";
    EXPECT_GT(HookCalls, 0);
    std::filesystem::remove_all(folder);
    std::filesystem::remove(Write_File(RANDOM_MAP_PREVIEW_FILE));
}

// The dialog made from the demo's template set and run by its own loop: the buttons clicked as a
// player clicks them, one step a pass of the loop (the caller's upkeep runs once a pass).
struct Joint_Run {
    // Counts only the passes at which the random map dialog is the current one.
    int pass = 0;
    // Starts at the failing value, as do the two results below, so a run whose upkeep did not get
    // that far cannot pass.
    bool done_enabled_at_open = true;
    bool done_enabled_after_generate = false;
    bool made_preview = false;
    int end_with = RMD_DONE;
    // Keeps the ending button from being clicked again on later passes, while its messages are
    // still waiting to be handled.
    bool clicked_end = false;
};
Joint_Run joint;

// Posts the press and the release instead of calling the procedure: they are handled by the
// dialog's own loop once the upkeep has returned.
void Click(HWND dialog, int id) {
    constexpr WPARAM LEFT_BUTTON_HELD = 1;
    HWND const button = GetDlgItem(dialog, id);
    PostMessageA(button, WM_LBUTTONDOWN, LEFT_BUTTON_HELD, MAKELPARAM(4, 4));
    PostMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
}

// Generate at the first pass; the chosen end once Done is offered (Cancel after a bound of passes
// that is never reached when the dialog works).
bool Joint_Upkeep() {
    HWND const dialog = CurrentDialog;
    // Passes without a dialog, or with another one in front, are let through uncounted, so pass 1
    // is the random map dialog's first.
    if (dialog == nullptr || CurrentDialogResource != RMD_TEMPLATE) return true;
    bool const offered = IsWindowEnabled(GetDlgItem(dialog, RMD_DONE)) != 0;
    ++joint.pass;
    if (joint.pass == 1) {
        // Read before the click is posted, so this is the state the dialog opened with.
        joint.done_enabled_at_open = offered;
        Click(dialog, RMD_GENERATE);
    } else if (joint.clicked_end) {
        // Waiting for the loop to see the answer.
    } else if (offered || joint.pass == 5000) {
        // Looked at before the end is clicked, because the preview is freed by the time
        // Do_Random_Map_Dialog returns.
        joint.made_preview = RandomMapGen.Preview != nullptr;
        joint.done_enabled_after_generate = offered;
        joint.clicked_end = true;
        // If the bound is reached without an offer this clicks Cancel, so the loop ends and the
        // case fails on its checks instead of hanging.
        Click(dialog, offered ? joint.end_with : RMD_CANCEL);
    }
    return true;
}

class RandomMapDialogRun : public RandomMapDialog {
protected:
    // Leaves the demo's template set in the tree, so that Do_Random_Map_Dialog finds its template
    // here.
    void Add_Data() override {}
};

TEST_F(RandomMapDialogRun, DoneIsOfferedOnceAGenerateEndsAndDoneAndCancelAnswerOneAndTwo) {
    for (int const end_with : {RMD_DONE, RMD_CANCEL}) {
        // The record is global and the case runs twice, so the second run must not start with the
        // first one's passes and click.
        joint = Joint_Run{};
        joint.end_with = end_with;
        testing::internal::CaptureStderr();
        int const result = Do_Random_Map_Dialog(Joint_Upkeep);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, end_with == RMD_DONE ? 1 : 2) << end_with;
        EXPECT_FALSE(joint.done_enabled_at_open) << end_with;
        EXPECT_TRUE(joint.made_preview) << end_with;
        EXPECT_TRUE(joint.done_enabled_after_generate) << end_with;
        EXPECT_EQ(DialogStackCount, 0) << end_with;
    }
}

// The clean-up over an emulated listing, where every time and deletion is as the case says.
class CacheCleanUp : public testing::Test {
protected:
    // The listing is a member of the fixture, so the pointer to it has to be withdrawn before the
    // fixture goes.
    void TearDown() override { tv2test::Set_Cache_Listing(nullptr); }
    // Each time is a low and a high part. The low parts are 1, 2 and 3 even when the high part is
    // 0, and the cases expect such a time to count as not set, so the high part decides.
    static tv2test::CacheEntry Entry(int n, unsigned access_high, unsigned create_high, unsigned write_high) {
        tv2test::CacheEntry e;
        e.name = "f" + std::to_string(n) + ".mmp";
        e.access = {1, access_high};
        e.creation = {2, create_high};
        e.write = {3, write_high};
        return e;
    }
    tv2test::CacheListing listing;
};

TEST_F(CacheCleanUp, SeventyOneLoseTheEarliestByTheFirstTimeThatIsSet) {
    // Each row puts one early file among 71, one above the limit, so exactly one goes. In the
    // first row file 30 has an access time of 5, while the others have 100 to 170.
    struct Case {
        char const* what;
        int oldest;
        unsigned access, creation, write;
    } const cases[] = {
        {"last access", 30, 5, 1, 1},
        {"creation when no access time", 12, 0, 5, 1},
        {"last write when neither", 64, 0, 0, 5},
    };
    for (Case const& c : cases) {
        // Also empties the deletions recorded for the previous row.
        listing = {};
        for (int i = 0; i < 71; i++) listing.entries.push_back(Entry(i, 100 + i, 100 + i, 100 + i));
        listing.entries[size_t(c.oldest)] = Entry(c.oldest, c.access, c.creation, c.write);
        tv2test::Set_Cache_Listing(&listing);
        Clean_Up_RMCache();
        ASSERT_EQ(listing.deleted.size(), 1u) << c.what;
        EXPECT_EQ(listing.deleted[0], "rmcache\\f" + std::to_string(c.oldest) + ".mmp") << c.what;
        EXPECT_EQ(listing.pattern, "rmcache\\*.mmp");
    }
}

TEST_F(CacheCleanUp, SeventyOrFewerAndTimelessFilesStay) {
    // Exactly at the limit, so nothing is to be deleted although every file has a time.
    for (int i = 0; i < 70; i++) listing.entries.push_back(Entry(i, 100, 100, 100));
    tv2test::Set_Cache_Listing(&listing);
    Clean_Up_RMCache();
    EXPECT_TRUE(listing.deleted.empty());

    // Seventy-five, seventy-one of them without any time: the four with a time go.
    listing = {};
    // Five above the limit, but only files 71 to 74 can be ranked. The clean-up deletes those four
    // and stops, leaving 71 files.
    for (int i = 0; i < 75; i++) listing.entries.push_back(Entry(i, i < 71 ? 0 : 50, 0, 0));
    tv2test::Set_Cache_Listing(&listing);
    Clean_Up_RMCache();
    EXPECT_EQ(listing.deleted.size(), 4u);
    listing = {};
    for (int i = 0; i < 75; i++) listing.entries.push_back(Entry(i, 0, 0, 0));
    tv2test::Set_Cache_Listing(&listing);
    Clean_Up_RMCache();
    EXPECT_TRUE(listing.deleted.empty());
}

TEST_F(CacheCleanUp, ThreeAboveTheLimitGoOldestFirstAndTiesKeepTheEarlierRecord) {
    // Seventy-three files need three deletions. Files 40 and 41 share time 7 and go in listing
    // order. File 3 stands before them in the listing but has time 9, so it goes last.
    for (int i = 0; i < 73; i++) listing.entries.push_back(Entry(i, 100, 100, 100));
    listing.entries[40] = Entry(40, 7, 0, 0);
    listing.entries[41] = Entry(41, 7, 0, 0);
    listing.entries[3] = Entry(3, 9, 0, 0);
    tv2test::Set_Cache_Listing(&listing);
    Clean_Up_RMCache();
    EXPECT_EQ(listing.deleted,
              (std::vector<std::string>{"rmcache\\f40.mmp", "rmcache\\f41.mmp", "rmcache\\f3.mmp"}));
}

TEST_F(CacheCleanUp, AFailedDeletionStopsWithEveryRecordFreed) {
    for (int i = 0; i < 72; i++) listing.entries.push_back(Entry(i, 100 + i, 0, 0));
    // File 0 has the earliest time, 100, and so is tried first. Two files are over the limit, yet
    // file 1 is not tried after the failure: one failed deletion and none done.
    listing.entries[0].deletes = false;
    tv2test::Set_Cache_Listing(&listing);
    Clean_Up_RMCache();
    EXPECT_TRUE(listing.deleted.empty());
    EXPECT_EQ(listing.failed, 1);
    EXPECT_EQ(listing.open, 0);
    // The sanitizer's leak check covers the records.
}

TEST_F(CacheCleanUp, ANameThatWouldLeaveTheFolderIsNotDeleted) {
    for (int i = 0; i < 71; i++) listing.entries.push_back(Entry(i, 100, 100, 100));
    listing.entries[5] = Entry(5, 1, 0, 0);
    // Joined to the folder, this name would reach a file beside it. The entry has the earliest
    // time and is the one due to go, and no other file is deleted in its place.
    listing.entries[5].name = "..\\RandMap.Sed";
    tv2test::Set_Cache_Listing(&listing);
    Clean_Up_RMCache();
    EXPECT_TRUE(listing.deleted.empty());
}

} // namespace mapdialog_cases
