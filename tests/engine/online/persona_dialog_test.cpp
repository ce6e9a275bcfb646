// The persona dialog filled from a profile, on a prepared owner-drawn fixture dialog: its combo
// boxes selected by text and by item data, the statistics' texts and the label.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "winuser_controls.h"

#include "foundation/strtable.h"
#include "online/profile.h"
#include "ownerdraw/ownerdraw.h"
#include "tests/engine/ownerdraw/dialog_opening.h"
#include "tests/fixtures/string_file.h"
#include "winport/core/paths.h"

namespace {
// Player profiles are poured into a dialog of five combo boxes and six text controls, and the
// controls are then read back for selection and text. The fixture loads a small string table,
// builds the dialog template, opens it and fills the boxes, in that order, so each test starts
// from the same items. Selections are read with window messages, while texts come from the
// owner-draw data kept for each control.
constexpr UINT ADD_NARROW = 1212;
} // namespace

class PersonaDialog : public ownerdraw_test::Opening {
protected:
    void SetUp() override {
        Opening::SetUp();
        StringTable::Unload();
        std::vector<unsigned char> const bytes =
            tv2test::simple_csf({"GUI:UnknownStats", "GUI:Default", "GUI:UserProfileLabel"}).bytes();
        tree.data_file("persona.csf", std::string(bytes.begin(), bytes.end()));
        // The string file has just been written, so remembered directory listings are dropped
        // before the loader looks for it.
        tv2port::paths_testing::forget_listings();
        // The name asked for ends in .str while the file written above is persona.csf; the load is
        // expected to succeed all the same.
        ASSERT_TRUE(StringTable::LoadFile("persona.str"));
        tv2test::TemplateLayout layout;
        layout.style = WS_VISIBLE;
        layout.cx = 300;
        layout.cy = 300;
        int16_t y = 4;
        for (int combo : {PROFILE_PERSONA, PROFILE_SERVER, PROFILE_LOCALE, PROFILE_COUNTRY, PROFILE_COLOR}) {
            layout.items.push_back(ownerdraw_test::Item(combo, 0x85, "", ownerdraw_test::CHILD | 3, 4, y));
            // The sum is computed as int, hence the cast back to the 16-bit coordinate. Controls
            // are stacked 14 units apart, at 4, 18, 32 and so on.
            y = int16_t(y + 14);
        }
        for (int text : {PROFILE_LABEL, PROFILE_RANK, PROFILE_POINTS, PROFILE_WINS, PROFILE_LOSSES,
                         PROFILE_DISCONNECTS}) {
            layout.items.push_back(ownerdraw_test::Item(text, 0x82, "", ownerdraw_test::CHILD, 4, y));
            y = int16_t(y + 14);
        }
        resources.dialogs[931] = tv2test::write_template(layout);
        dialog = Open(931);
        ASSERT_NE(dialog, nullptr);
        Add(PROFILE_PERSONA, {"Ann", "Bob"});
        Add(PROFILE_SERVER, {"Western", "Eastern"});
        // The numbers are item data, matched against the profile's value: locale 1036 finds
        // "French" at index 1. Persona and server get no data because they are chosen by their
        // text.
        Add(PROFILE_LOCALE, {"English", "French", "German"}, {1033, 1036, 1031});
        Add(PROFILE_COUNTRY, {"One", "Two"}, {1, 49});
        Add(PROFILE_COLOR, {"Red", "Blue"}, {0, 3});
    }
    void Add(int control, std::vector<char const*> const& items, std::vector<int> const& data = {}) {
        HWND const box = GetDlgItem(dialog, control);
        for (size_t i = 0; i < items.size(); i++) {
            SendMessageA(box, ADD_NARROW, 0, LPARAM(items[i]));
            // The index `i` addresses the item just added only while the box starts empty and
            // keeps the order of insertion. Items beyond the end of `data` get none.
            if (i < data.size()) SendMessageA(box, CB_SETITEMDATA, WPARAM(i), LPARAM(data[i]));
        }
    }
    // CB_GETCURSEL gives -1 when nothing is selected, which the tests use for a cleared box.
    int Selected(int control) const { return int(SendDlgItemMessageA(dialog, control, CB_GETCURSEL, 0, 0)); }
    // A control without owner-draw data or text reads as an empty string, so "" does not tell
    // those cases apart. Narrowing each character is enough for the ASCII texts used here.
    std::string Text(int control) const {
        OwnerDraw::WinData const* data = OwnerDraw::Find_Data(GetDlgItem(dialog, control));
        std::string out;
        if (data != nullptr && data->Text != nullptr)
            for (WCHAR const* p = data->Text; *p != 0; p++) out += char(*p);
        return out;
    }
    HWND dialog = nullptr;
};

TEST_F(PersonaDialog, StatisticsShowDigitsOrTheUnknownText) {
    // The last five arguments are rank, points, wins, losses and disconnects. -1 stands for an
    // unknown value and shows the placeholder text, while 0 is a real count and shows as "0".
    PlayerProfile p(Wstring("Eastern"), 1036, true, 1, 49, 3, -1, 1234, 0, 8, -1);
    p.PopulateDialog(dialog, Wstring("Bob"), true);
    EXPECT_EQ(Text(PROFILE_RANK), "GUI:UnknownStats");
    EXPECT_EQ(Text(PROFILE_POINTS), "1234");
    EXPECT_EQ(Text(PROFILE_WINS), "0");
    EXPECT_EQ(Text(PROFILE_LOSSES), "8");
    EXPECT_EQ(Text(PROFILE_DISCONNECTS), "GUI:UnknownStats");
    // By text: the persona and the server; by item data: locale, country and colour.
    EXPECT_EQ(Selected(PROFILE_PERSONA), 1);
    EXPECT_EQ(Selected(PROFILE_SERVER), 1);
    EXPECT_EQ(Selected(PROFILE_LOCALE), 1);
    EXPECT_EQ(Selected(PROFILE_COUNTRY), 1);
    EXPECT_EQ(Selected(PROFILE_COLOR), 1);
    // The label's text holds no conversion for the name: it stays empty.
    EXPECT_EQ(Text(PROFILE_LABEL), "");
}

TEST_F(PersonaDialog, ValuesMatchingNoItemLeaveTheSelection) {
    PlayerProfile first(Wstring("Western"), 1031, true, 1, 1, 0, 1, 2, 3, 4, 5);
    first.PopulateDialog(dialog, Wstring("Ann"), true);
    EXPECT_EQ(Selected(PROFILE_LOCALE), 2);
    EXPECT_EQ(Selected(PROFILE_COUNTRY), 0);
    EXPECT_EQ(Selected(PROFILE_COLOR), 0);
    // Locale 9999, country -2 and colour -2 are in no box, so the choices made by the first
    // profile stay: index 2 for 1031 and index 0 for the others.
    PlayerProfile second(Wstring("Nowhere"), 9999, true, 1, -2, -2, 1, 2, 3, 4, 5);
    second.PopulateDialog(dialog, Wstring("Ann"), false);
    EXPECT_EQ(Selected(PROFILE_LOCALE), 2);
    EXPECT_EQ(Selected(PROFILE_COUNTRY), 0);
    EXPECT_EQ(Selected(PROFILE_COLOR), 0);
    // A server not in the list clears that selection.
    EXPECT_EQ(Selected(PROFILE_SERVER), -1);
    // A persona not in the list becomes the box's text.
    PlayerProfile third(Wstring(""), 0, false, 0, -2, -2, -1, -1, -1, -1, -1);
    third.PopulateDialog(dialog, Wstring("Cy"), true);
    EXPECT_EQ(Text(PROFILE_PERSONA), "Cy");
}

TEST_F(PersonaDialog, UnknownStatisticsText) {
    PlayerProfile p(Wstring("Eastern"), 1036, true, 1, 49, 3, 17, 1234, 8, 5, 2);
    // Real numbers are filled in first, so the placeholder seen afterwards must have replaced
    // them.
    p.PopulateDialog(dialog, Wstring("Bob"), true);
    NXL_Unknown_Stats_Text(dialog, true);
    for (int control : {PROFILE_RANK, PROFILE_POINTS, PROFILE_WINS, PROFILE_LOSSES, PROFILE_DISCONNECTS})
        EXPECT_EQ(Text(control), "GUI:UnknownStats") << control;
    EXPECT_EQ(Text(PROFILE_LABEL), "");
    EXPECT_EQ(Text(PROFILE_PERSONA), "");
}
