// Dialogs from templates: the template layouts against windres, dialog-unit rounding, classes and
// combo heights, cut-off templates, the port's own templates, the edition toggle and the exit
// drive, the resume commands, the modal loop and the dialog item functions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "launcher/engine_link.h"
#include "tests/fixtures/dialog_fixtures.h"
#include "tests/winport/user32/user32_fixture.h"
#include "windows.h"
#include "winport/core/hold.h"
#include "winport/core/run_progress.h"
#include "winport/original/original_resource.h"
#include "winport/user32/dialog_template.h"
#include "winport/user32/native_dialogs.h"
#include "winport/user32/toggle.h"

namespace {

using tv2port::window_of;
using tv2test::DialogResources;
using tv2test::TemplateField;
using tv2test::TemplateItem;
using tv2test::TemplateLayout;
using tv2test::write_template;

// Milestones are echoed to standard error only when asked, before the first one is reported.
[[maybe_unused]] const bool progress_echo = (setenv("TV2_NATIVE_PROGRESS_LOG", "1", 1), true);

constexpr UINT wm_command = 0x111;

// Carries a template's number in the pointer, as numbered resource names do. It must not be read
// as text.
LPCSTR id_name(unsigned id) {
    return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id));
}

// A field of a template is either a number or a text. This fills the number and leaves both forms
// of text empty.
TemplateField ordinal(uint16_t value) {
    return TemplateField{"", value, {}};
}
TemplateField text(const std::string& s) {
    return TemplateField{s, 0, {}};
}

// One line per window: what the builder made of a template, to compare two builds.
std::string describe(HWND dialog) {
    std::ostringstream out;
    tv2port::Window* d = window_of(dialog);
    // A creation that failed becomes a text as well, so comparing two descriptions shows which
    // side is missing instead of crashing.
    if (!d) return "no dialog";
    out << d->class_name << " \"" << d->text << "\" style " << std::hex << d->style << std::dec << " "
        << d->rect.left << "," << d->rect.top << "," << d->rect.right << "," << d->rect.bottom << "\n";
    // Children are listed in their order, so two dialogs with the same controls in another order
    // differ. Handles and the template's number are left out, since they differ between any two
    // builds.
    for (HWND c : d->children) {
        tv2port::Window* w = window_of(c);
        out << w->control_id << " " << w->class_name << " \"" << w->text << "\" " << std::hex << w->style
            << std::dec << " " << w->rect.left << "," << w->rect.top << "," << w->rect.right << ","
            << w->rect.bottom << " dropped " << w->dropped_height << (w->window_proc ? " proc" : " no proc")
            << (w->visible ? " shown" : " hidden") << "\n";
    }
    return out.str();
}

struct DialogLog {
    std::vector<tv2test::Delivered> seen;
};
// The recording procedure is a plain function without a place for state, so the log is one static
// object that SetUp empties.
DialogLog& dialog_log() {
    static DialogLog log;
    return log;
}

INT_PTR CALLBACK recording_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    dialog_log().seen.push_back({dialog, message, wparam, lparam});
    // Zero means that the message was not handled, so the dialog's default handling goes on as if
    // no procedure were there.
    return 0;
}

// Runs a test with templates held in memory: a test stores bytes in resources under a number and
// creates the dialog by that number. Much of what the dialogs use is state of the process, so both
// ends of a test put it back.
class DialogTest : public tv2test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        dialog_log().seen.clear();
        // What an earlier test left with the port's own templates is dropped before they are put
        // in place for this one.
        tv2port::native_dialogs::restart();
        tv2port::native_dialogs::install();
        main = top();
    }
    void TearDown() override {
        // The list is copied because destroying a dialog changes it. The copy is walked from its
        // end, so a dialog created later goes before the ones it may depend on.
        std::vector<HWND> list = tv2port::dialog_windows();
        for (auto it = list.rbegin(); it != list.rend(); ++it) DestroyWindow(*it);
        // Each of these calls undoes a setting that some test makes: the resume request, the
        // Enhancements page and the frame count.
        tv2port::request_resume(nullptr);
        tv2port_native_page(0);
        tv2port::native_dialogs::restart();
        tv2port_frame(0);
        WindowTest::TearDown();
    }

    // Looks the template up by number with main as the owner. The result is null when the template
    // is missing or cannot be read.
    HWND create(unsigned id, DLGPROC procedure = nullptr) {
        return CreateDialogParamA(nullptr, id_name(id), main, procedure, 0);
    }

    // Empties the queue, so a second call gives just what was posted since the first. Paint
    // messages are left out because tests count the commands that were posted.
    std::vector<MSG> queued() {
        std::vector<MSG> out;
        MSG m{};
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.message != WM_PAINT) out.push_back(m);
        return out;
    }

    // The lookup hands out pointers into these vectors, so an entry must not be replaced while a
    // pointer taken from it is still in use.
    DialogResources resources;
    HWND main = nullptr;
};

TemplateLayout one_item(bool extended, TemplateItem item, uint32_t style = 0) {
    TemplateLayout layout;
    layout.extended = extended;
    layout.style = style;
    layout.items = {std::move(item)};
    return layout;
}

TEST_F(DialogTest, FieldsOfPlainAndExtendedTemplates) {
    struct Case {
        const char* what;
        TemplateLayout layout;
        const char* class_name;
        const char* title;
        RECT rect;
        bool has_proc;
    };
    // The numbers are x 3, y 5, width 40 and height 12 in dialog units, then the id. A unit is 6/4
    // pixels across and 13/8 down, so the left edge is 18/4 = 4 and the top 65/8 = 8.
    TemplateItem button{0x50000000, 0, 3, 5, 40, 12, 7, ordinal(0x80), text("Go"), {}};
    TemplateItem wide = button;
    // Window text is 8 bits wide here, so the two units above 0xFF are each expected as a question
    // mark.
    wide.title = TemplateField{"", 0, {0x41, 0x101, 0x2022, 0x42}};
    TemplateItem left = button;
    // The edges are converted one by one: the left, -3, is -4.5 pixels and rounds toward zero to
    // -4, and the right, -3 + 6 = 3, gives 4. Converting the width alone would give 9 pixels and a
    // right edge of 5.
    left.x = -3;
    left.cx = 6;
    TemplateItem scroll = button;
    scroll.class_field = ordinal(0x84);
    TemplateItem unknown = button;
    // An ordinal that names no class still makes a control, with an empty class name and no
    // procedure, so the other items keep their places.
    unknown.class_field = ordinal(0x86);
    TemplateItem named = button;
    named.class_field = text("msctls_trackbar32");
    // A title given as a number is a resource reference and leaves the text empty.
    named.title = ordinal(0x1234);
    TemplateItem extra = button;
    // Five bytes are an odd count, so the reader must skip the data and then the padding in front
    // of the next item.
    extra.extra = {1, 2, 3, 4, 5};
    const Case cases[] = {
        {"plain with a font", one_item(false, button, 0x40), "Button", "Go", {4, 8, 64, 27}, true},
        {"extended with a font", one_item(true, button, 0x40), "Button", "Go", {4, 8, 64, 27}, true},
        {"plain without a font", one_item(false, button), "Button", "Go", {4, 8, 64, 27}, true},
        {"units above 8 bits", one_item(true, wide, 0x40), "Button", "A??B", {4, 8, 64, 27}, true},
        {"x -3 and 3 units", one_item(false, left), "Button", "Go", {-4, 8, 4, 27}, true},
        {"scroll bar ordinal", one_item(false, scroll), "ScrollBar", "Go", {4, 8, 64, 27}, false},
        {"ordinal beyond the classes", one_item(true, unknown), "", "Go", {4, 8, 64, 27}, false},
        {"class text, title ordinal", one_item(true, named), "msctls_trackbar32", "", {4, 8, 64, 27}, true},
        {"extra data skipped", one_item(false, extra), "Button", "Go", {4, 8, 64, 27}, true},
    };
    // Every case gets a number of its own, counting from 301.
    unsigned id = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemplateLayout layout = c.layout;
        // The face is set for all cases, but it is written only where the style asks for a font.
        layout.face = "Some Face";
        layout.title = text("Title");
        // The last item has no visible bit in its style, which is why it is expected to be hidden.
        layout.items.push_back(TemplateItem{0x40000000, 0, 0, 0, 8, 8, 99, ordinal(0x82), text("tail"), {}});
        resources.dialogs[++id] = write_template(layout);
        HWND d = create(id);
        ASSERT_NE(d, nullptr);
        tv2port::Window* w = window_of(d);
        EXPECT_EQ(w->text, "Title");
        EXPECT_EQ(w->class_name, "#32770");
        // Stops the test if an item is missing, as the lines after it index both children.
        ASSERT_EQ(w->children.size(), 2u);
        tv2port::Window* item = window_of(w->children[0]);
        EXPECT_EQ(item->class_name, c.class_name);
        EXPECT_EQ(item->text, c.title);
        EXPECT_EQ(item->control_id, 7);
        EXPECT_EQ(item->rect.left, c.rect.left);
        EXPECT_EQ(item->rect.top, c.rect.top);
        EXPECT_EQ(item->rect.right, c.rect.right);
        EXPECT_EQ(item->rect.bottom, c.rect.bottom);
        EXPECT_EQ(item->window_proc != nullptr, c.has_proc);
        // The item after it is found only when the one before was read to its exact end.
        tv2port::Window* tail = window_of(w->children[1]);
        EXPECT_EQ(tail->control_id, 99);
        EXPECT_EQ(tail->text, "tail");
        EXPECT_FALSE(tail->visible);
        DestroyWindow(d);
    }
}

TEST_F(DialogTest, FontFieldsOfBothForms) {
    for (bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended" : "plain");
        TemplateLayout layout;
        layout.extended = extended;
        layout.style = 0x40;
        layout.point_size = 9;
        layout.face = "Narrow";
        tv2port::DialogTemplate t;
        std::string error;
        const std::vector<uint8_t> bytes = write_template(layout);
        ASSERT_TRUE(tv2port::read_dialog_template(bytes.data(), bytes.size(), &t, &error)) << error;
        EXPECT_EQ(t.extended, extended);
        EXPECT_EQ(t.point_size, 9);
        EXPECT_EQ(t.face_name, "Narrow");
        // Without DS_SETFONT the same bytes hold no font.
        layout.style = 0;
        const std::vector<uint8_t> plain = write_template(layout);
        // The same structure is read into again while it still holds the size and face from above,
        // so the values below also show that a read clears what an earlier one left.
        ASSERT_TRUE(tv2port::read_dialog_template(plain.data(), plain.size(), &t, &error));
        EXPECT_EQ(t.point_size, 0);
        EXPECT_EQ(t.face_name, "");
    }
}

TEST_F(DialogTest, ComboBoxHeights) {
    struct Case {
        uint32_t style;
        int16_t cy;
        int height, dropped;
    };
    // At y 0 a height converts directly: 60 units are 60 x 13 / 8 = 97 pixels. A closed combo box
    // is 22 pixels high, and what the template gave beyond that is for the list.
    const Case cases[] = {
        {0x50000003, 60, 22, 97}, // drop-down list: the template height becomes the list's
        {0x50000002, 12, 22, 0},  // 19 pixels: not above 22, so no list height
        {0x50000001, 60, 97, 0},  // CBS_SIMPLE keeps its height
    };
    unsigned id = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        TemplateItem combo{c.style, 0, 10, 0, 50, c.cy, 5, ordinal(0x85), text(""), {}};
        resources.dialogs[++id] = write_template(one_item(false, combo));
        HWND d = create(id);
        tv2port::Window* w = window_of(window_of(d)->children[0]);
        EXPECT_EQ(w->rect.top, 0);
        EXPECT_EQ(w->rect.bottom - w->rect.top, c.height);
        EXPECT_EQ(w->dropped_height, c.dropped);
        DestroyWindow(d);
    }
}

TEST_F(DialogTest, CutOffTemplatesOpenNoDialog) {
    TemplateLayout layout;
    layout.title = text("Cut");
    layout.items = {TemplateItem{0x50000000, 0, 1, 1, 10, 10, 1, ordinal(0x80), text("one"), {}},
                    TemplateItem{0x50000000, 0, 1, 1, 10, 10, 2, ordinal(0x80), text("two"), {}}};
    const std::vector<uint8_t> whole = write_template(layout);
    std::vector<uint8_t> counts_more = whole;
    // In the plain form the item count follows two 4-byte style fields, so its low byte is at 8.
    counts_more[8] = 3; // three items where two are
    std::vector<uint8_t> extra_beyond = whole;
    // The item ends with the 2-byte size of its extra data, whose low byte becomes 255 here.
    extra_beyond[whole.size() - 2] = 0xFF; // the last item's extra data runs past the end
    const std::vector<uint8_t> cases[] = {
        std::vector<uint8_t>(whole.begin(), whole.begin() + 10),
        std::vector<uint8_t>(whole.begin(), whole.end() - 3),
        counts_more,
        extra_beyond,
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        resources.dialogs[500] = bytes;
        testing::internal::CaptureStderr();
        // The two ways of creation report the same failure differently, null for a modeless dialog
        // and -1 for a modal one.
        EXPECT_EQ(create(500), nullptr);
        EXPECT_EQ(DialogBoxParamA(nullptr, id_name(500), main, nullptr, 0), -1);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("dialog template #500"), std::string::npos) << log;
        // Items that were read before the damage must not leave a half-built dialog behind.
        EXPECT_TRUE(tv2port::dialog_windows().empty());
    }
    // The indirect form is bounded by the block the lookup handed out.
    DWORD size = 0;
    // After the loop number 500 still holds the last case, the one whose extra data runs past the
    // end.
    const void* block = tv2port::original_resource(id_name(5), id_name(500), &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(tv2port::resource_block_size(block), size);
    // This call gets a bare pointer without a size. It can refuse the template because the lookup
    // remembers how long the block it handed out is.
    EXPECT_EQ(CreateDialogIndirectParamA(nullptr, static_cast<LPCDLGTEMPLATEA>(block), main, nullptr, 0),
              nullptr);
    resources.dialogs[500] = whole;
    // The undamaged bytes open under the same number, so the failures above came from the damage
    // alone.
    EXPECT_NE(create(500), nullptr);
}

TEST_F(DialogTest, MissingTemplate) {
    EXPECT_EQ(create(777), nullptr);
    EXPECT_EQ(DialogBoxParamA(nullptr, id_name(777), main, nullptr, 0), -1);
    // A null template is refused with -1, like a number that is not found.
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, nullptr, main, nullptr, 0), -1);
}

// The Enhancements page's items as the table gives them, for the .rc text.
struct PageItem {
    unsigned id;
    // The class as a template ordinal: 0x80 is a button, 0x82 a static text and 0x85 a combo box.
    unsigned atom;
    uint32_t style;
    int x, y, cx, cy;
};
// The order is part of the expectation, because the tests compare the page's items by index and
// its bytes as a whole.
std::vector<PageItem> page_items() {
    std::vector<PageItem> items = {{1684, 0x82, 0x50020001, 318, 1, 108, 10},
                                   {32638, 0x82, 0x50000000, 10, 10, 298, 10}};
    // Eleven rows, 21 units apart, each a label and a combo box. The box starts 2 units above its
    // label, and both ids are a base plus the row.
    for (int r = 0; r <= 10; ++r) {
        items.push_back({32544u + r, 0x82, 0x50000200, 25, 32 + 21 * r, 120, 10});
        items.push_back({32528u + r, 0x85, 0x50000213, 150, 30 + 21 * r, 120, 74});
    }
    const PageItem rest[] = {
        {32576, 0x82, 0x50000200, 25, 262, 280, 10},  {32624, 0x82, 0x50000200, 25, 275, 280, 10},
        {32514, 0x80, 0x5000000B, 317, 122, 108, 23}, {32512, 0x80, 0x5000000B, 317, 149, 108, 23},
        {32513, 0x80, 0x5000000B, 317, 176, 108, 23}, {32515, 0x80, 0x5000000B, 318, 257, 108, 23},
        {1685, 0x82, 0x50000200, 10, 282, 303, 12},   {1820, 0x82, 0x50000007, 339, 29, 61, 33}};
    items.insert(items.end(), std::begin(rest), std::end(rest));
    return items;
}

// Writes the table as resource script, lets windres compile it, and holds the port's own page
// against the result twice: as bytes, and as the dialog that is built from them.
TEST_F(DialogTest, EnhancementsPageMatchesWindres) {
    std::ostringstream rc;
    rc << "213 DIALOGEX 0, 0, 426, 295\nSTYLE 0x40000040\nFONT 8, \"MS Sans Serif\", 0, 0, 0\nBEGIN\n";
    for (const PageItem& i : page_items())
        rc << "    CONTROL \"\", " << i.id << ", 0x" << std::hex << i.atom << ", 0x" << i.style << std::dec
           << ", " << i.x << ", " << i.y << ", " << i.cx << ", " << i.cy << "\n";
    rc << "END\n";
    std::string error;
    const std::vector<uint8_t> oracle = tv2test::windres_dialog(rc.str(), 213, &error);
    ASSERT_FALSE(oracle.empty()) << error;

    // While the page is on, number 213 answers with the port's own template.
    tv2port_native_page(1);
    DWORD size = 0;
    const auto* page =
        static_cast<const uint8_t*>(tv2port::original_resource(id_name(5), id_name(213), &size));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(page, page + size), oracle);

    HWND ours = CreateDialogParamA(nullptr, id_name(213), main, nullptr, 0);
    // The compiled bytes go in under another number, because 213 is taken by the page while it is
    // on.
    resources.dialogs[901] = oracle;
    HWND theirs = create(901);
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(describe(ours), describe(theirs));
}

TEST_F(DialogTest, PlainTemplateMatchesWindres) {
    // A plain template with a font, a title with a unit beyond 8 bits, texts and class ordinals.
    const std::string rc = "7 DIALOG 0-3, 3, 200, 120\nSTYLE 0x10000040\nCAPTION L\"Ti\\x0101tle\"\n"
                           "FONT 9, \"Face\"\nBEGIN\n"
                           "    CONTROL \"GUI:ExitGame\", 1006, 0x80, 0x50010000, 3, 5, 40, 12\n"
                           "    CONTROL \"\", 5, 0x85, 0x50000003, 0-3, 20, 60, 60\n"
                           "    CONTROL \"Line\", 6, 0x81, 0x58000000, 3, 40, 40, 12\n"
                           "END\n";
    std::string error;
    const std::vector<uint8_t> oracle = tv2test::windres_dialog(rc, 7, &error);
    ASSERT_FALSE(oracle.empty()) << error;
    TemplateLayout layout;
    // The ready-made layout has to state the style that windres ends up with, as the two
    // descriptions include it.
    layout.style = 0x10C00040; // windres adds WS_CAPTION for a caption
    layout.x = -3;
    layout.y = 3;
    layout.cx = 200;
    layout.cy = 120;
    // The title is given as units because one of them, 0x101, does not fit a char. It shows up as
    // the question mark in "Ti?tle".
    layout.title = TemplateField{"", 0, {'T', 'i', 0x101, 't', 'l', 'e'}};
    layout.point_size = 9;
    layout.face = "Face";
    layout.items = {TemplateItem{0x50010000, 0, 3, 5, 40, 12, 1006, ordinal(0x80), text("GUI:ExitGame"), {}},
                    TemplateItem{0x50000003, 0, -3, 20, 60, 60, 5, ordinal(0x85), text(""), {}},
                    TemplateItem{0x58000000, 0, 3, 40, 40, 12, 6, ordinal(0x81), text("Line"), {}}};
    resources.dialogs[7] = write_template(layout);
    resources.dialogs[8] = oracle;
    HWND ours = create(7);
    HWND theirs = create(8);
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(theirs, nullptr);
    const std::string expected = describe(ours);
    EXPECT_EQ(expected, describe(theirs));
    // The rectangle in pixels: left -3 x 6 / 4 = -4, top 3 x 13 / 8 = 4, right 197 x 6 / 4 = 295
    // and bottom 123 x 13 / 8 = 199. This pins the values, where comparing the two dialogs would
    // accept the same mistake in both.
    EXPECT_NE(expected.find("#32770 \"Ti?tle\" style 10c00040 -4,4,295,199"), std::string::npos) << expected;
    // The style 0x58000000 includes the disabled bit 0x08000000.
    tv2port::Window* edit = window_of(GetDlgItem(theirs, 6));
    EXPECT_FALSE(edit->enabled);
}

TEST_F(DialogTest, EnhancementsPageLayout) {
    tv2port_native_page(1);
    DWORD size = 0;
    const auto* page = static_cast<const uint8_t*>(tv2port::native_dialogs::resource(5, 213, &size));
    ASSERT_NE(page, nullptr);
    // Template fields are little-endian. Putting them together from bytes also avoids reading at
    // addresses that may not be aligned.
    auto u16 = [&](std::size_t at) { return static_cast<unsigned>(page[at] | (page[at + 1] << 8)); };
    // Version 1 followed by 0xFFFF marks the extended form of a template.
    EXPECT_EQ(std::vector<uint8_t>(page, page + 4), (std::vector<uint8_t>{0x01, 0x00, 0xFF, 0xFF}));
    // The extended header has the item count at 16, the width at 22 and the height at 24.
    EXPECT_EQ(u16(16), 32u);
    EXPECT_EQ(u16(22), 426u);
    EXPECT_EQ(u16(24), 295u);
    // The header ends after the face name; each item is 32 bytes from a 4-aligned start.
    const std::vector<PageItem> items = page_items();
    // The header takes 66 bytes up to the end of the face name and is padded to 68. With 32 items
    // the page is 68 + 32 x 32 = 1092 bytes.
    ASSERT_EQ(size, 68u + 32u * items.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
        const std::size_t at = 68 + 32 * k;
        EXPECT_EQ(at % 4, 0u);
        // Within an item the id stands at 20, after three 4-byte fields and four 2-byte ones.
        EXPECT_EQ(u16(at + 20), items[k].id) << k;
    }
    // The page answers to type 5 and number 213 together; a neighbour of either is not served.
    EXPECT_EQ(tv2port::native_dialogs::resource(5, 214, nullptr), nullptr);
    EXPECT_EQ(tv2port::native_dialogs::resource(4, 213, nullptr), nullptr);

    HWND d = CreateDialogParamA(nullptr, id_name(213), main, nullptr, 0);
    // Turning the page off after the creation must not touch the dialog that already exists.
    tv2port_native_page(0);
    tv2port::Window* w = window_of(d);
    // 426 x 6 / 4 is 639, and 295 x 13 / 8 is 479 after rounding down.
    EXPECT_EQ(w->rect.right, 639);
    EXPECT_EQ(w->rect.bottom, 479);
    EXPECT_FALSE(w->visible);
    struct Row {
        int r, top, dropped;
    };
    // The boxes are 74 units high in both rows, yet the lists differ by a pixel because the edges
    // are rounded separately. Row 0 runs from 30 to 104 units, 48 to 169 pixels, which is 121; row
    // 2 from 72 to 146, 117 to 237 pixels, which is 120.
    for (const Row& row : {Row{0, 48, 121}, Row{2, 117, 120}}) {
        tv2port::Window* list = window_of(GetDlgItem(d, 32528 + row.r));
        EXPECT_EQ(list->rect.top, row.top);
        EXPECT_EQ(list->rect.bottom - list->rect.top, 22);
        EXPECT_EQ(list->dropped_height, row.dropped);
        tv2port::Window* label = window_of(GetDlgItem(d, 32544 + row.r));
        // The label's y of 32 + 21 x row goes through the same conversion, with the division last.
        EXPECT_EQ(label->rect.top, (32 + 21 * row.r) * 13 / 8);
    }
}

// With the page off, number 213 is the game's own options template. The port serves a copy of it
// with one more button, and the game's bytes stay as they are.
TEST_F(DialogTest, OptionsTemplateGainsTheEnhancementsButton) {
    TemplateLayout layout;
    layout.extended = true;
    layout.style = 0x40000040;
    layout.items = {TemplateItem{0x50000000, 0, 1, 1, 10, 10, 1, ordinal(0x80), text("Back"), {}},
                    TemplateItem{0x50000000, 0, 1, 30, 10, 10, 2, ordinal(0x82), text("Label"), {}}};
    resources.dialogs[213] = write_template(layout);
    DWORD first_size = 0, second_size = 0;
    const void* first = tv2port::original_resource(id_name(5), id_name(213), &first_size);
    const void* second = tv2port::original_resource(id_name(5), id_name(213), &second_size);
    ASSERT_NE(first, nullptr);
    // The answer must be another block than the stored one, which shows that the game's bytes were
    // not handed out or changed in place.
    EXPECT_NE(first, resources.dialogs[213].data());
    // The copy is made once and kept, so a caller may hold the pointer from one lookup to the
    // next.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first_size, second_size);
    // The item count at 16 has to rise from 2 to 3, or a reader would stop before the new button.
    EXPECT_EQ(static_cast<const uint8_t*>(first)[16], 3);
    HWND d = CreateDialogParamA(nullptr, id_name(213), main, nullptr, 0);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(window_of(d)->children.size(), 3u);
    tv2port::Window* button = window_of(window_of(d)->children[2]);
    EXPECT_EQ(button->control_id, 32640);
    EXPECT_EQ(button->class_name, "Button");
    // 317 units across are 475 pixels, and 176 down are 286.
    EXPECT_EQ(button->rect.left, 317 * 6 / 4);
    EXPECT_EQ(button->rect.top, 176 * 13 / 8);
}

// The button is added to the extended form alone. A plain template and an extended header that
// breaks off early are both passed on untouched.
TEST_F(DialogTest, UnusableOptionsTemplatesAreServedAsTheyAre) {
    TemplateLayout plain;
    plain.items = {TemplateItem{0x50000000, 0, 1, 1, 10, 10, 1, ordinal(0x80), text("Back"), {}}};
    const std::vector<uint8_t> cases[] = {
        write_template(plain),
        std::vector<uint8_t>{0x01, 0x00, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& bytes : cases) {
        // Drops what was kept for the previous case, so the template stored next is examined
        // afresh.
        tv2port::native_dialogs::restart();
        resources.dialogs[213] = bytes;
        // Null here means that the port has nothing of its own to serve, and the lookup then goes
        // on to the stored bytes, which the pointer comparison shows.
        EXPECT_EQ(tv2port::native_dialogs::resource(5, 213, nullptr), nullptr);
        EXPECT_EQ(tv2port::original_resource(id_name(5), id_name(213), nullptr),
                  resources.dialogs[213].data());
    }
}

// A main menu as the game's template gives it: buttons of one class in one column, Exit Game last.
TemplateLayout main_menu(const char* exit_text = "GUI:ExitGame") {
    TemplateLayout layout;
    // The second button ends at 48 units and Exit Game begins at 80, which leaves a free slot
    // between them.
    layout.items = {TemplateItem{0x50000000, 0, 10, 10, 60, 18, 1001, text("Logging"), text("GUI:Play"), {}},
                    TemplateItem{0x50000000, 0, 10, 30, 60, 18, 1002, text("Logging"), text("GUI:Load"), {}},
                    TemplateItem{0x50000000, 0, 10, 80, 60, 18, 1006, text("Logging"), text(exit_text), {}}};
    return layout;
}

// The toggle's callback and the window procedures are plain functions, so what they report, and in
// which order, is gathered in one static list. A test that reads it clears it first.
std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}
void toggle_callback() {
    calls().push_back("clicked");
}

// Sets the menu's buttons to pixel tops (the last is Exit Game) as the game's layout would.
void place_buttons(HWND menu, const std::vector<int>& tops) {
    tv2port::Window* m = window_of(menu);
    // The count of children bounds the loop as well, so a menu that was created with fewer buttons
    // is not written past its end.
    for (std::size_t i = 0; i < tops.size() && i < m->children.size(); ++i) {
        tv2port::Window* w = window_of(m->children[i]);
        // The rectangles are written straight into the windows, so no message is sent and nothing
        // is logged or moved in response.
        w->rect = {20, tops[i], 120, tops[i] + 30};
    }
    // The toggle starts out exactly on Exit Game. A toggle that stays there was not moved, which
    // is what the tests look for where no slot is free.
    window_of(GetDlgItem(menu, tv2port::game_toggle_id))->rect = window_of(GetDlgItem(menu, 1006))->rect;
}

TEST_F(DialogTest, ToggleSlotAboveExitGame) {
    struct Case {
        std::vector<int> tops;
        bool blocker;
        RECT toggle;
        const char* log;
    };
    // Tops of 100 and 140 are 40 apart, so the slot is 40 above Exit Game: 220 - 40 = 180, ending
    // at 210. A pair at the same height gives no distance, and neither does a single button, so
    // the toggle stays at 220. One equal pair among others is passed over.
    const Case cases[] = {
        {{100, 140, 220},
         false,
         {20, 180, 120, 210},
         "port: game toggle \"Play Other\" at 20,180 100x30 in the main menu"},
        {{100, 140, 220},
         true,
         {20, 220, 120, 250},
         "the slot above Exit Game holds control 0x4D2; left in place"},
        {{220, 220}, false, {20, 220, 120, 250}, ""},
        {{100, 140, 140, 220}, false, {20, 180, 120, 210}, "at 20,180 100x30"},
        {{220}, false, {20, 220, 120, 250}, ""},
    };
    tv2port::set_game_toggle("Play Other", toggle_callback);
    for (const Case& c : cases) {
        // Makes one number of the case: three buttons with a blocker show as 3001.
        SCOPED_TRACE(c.tops.size() * 1000 + c.blocker);
        TemplateLayout layout;
        for (std::size_t i = 0; i < c.tops.size(); ++i) {
            // The last button is Exit Game, with the id and text by which a main menu is known.
            // The others count up from 1001.
            const bool last = i + 1 == c.tops.size();
            layout.items.push_back(TemplateItem{0x50000000,
                                                0,
                                                10,
                                                10,
                                                60,
                                                18,
                                                last ? 1006u : 1001u + unsigned(i),
                                                text("Logging"),
                                                text(last ? "GUI:ExitGame" : "GUI:Other"),
                                                {}});
        }
        if (c.blocker)
            layout.items.push_back(
                TemplateItem{0x50000000, 0, 0, 0, 8, 8, 1234, ordinal(0x82), text(""), {}});
        resources.dialogs[600] = write_template(layout);
        HWND menu = create(600);
        ASSERT_NE(menu, nullptr);
        // The menu is remembered when it is created, before it is shown or laid out.
        EXPECT_EQ(tv2port::toggle_state().menu, menu);
        // The layout must be in place before ShowWindow, since the toggle is moved when the menu
        // is shown.
        place_buttons(menu, c.tops);
        // From 200 to 205 the blocker lies inside the slot of 180 to 210. Its id, 1234, is the
        // 0x4D2 in the expected line.
        if (c.blocker) window_of(GetDlgItem(menu, 1234))->rect = {60, 200, 80, 205};
        testing::internal::CaptureStderr();
        ShowWindow(menu, 5);
        const std::string log = testing::internal::GetCapturedStderr();
        const RECT r = window_of(GetDlgItem(menu, tv2port::game_toggle_id))->rect;
        EXPECT_EQ(r.left, c.toggle.left);
        EXPECT_EQ(r.top, c.toggle.top);
        EXPECT_EQ(r.right, c.toggle.right);
        EXPECT_EQ(r.bottom, c.toggle.bottom);
        // An empty expectation is a claim too: where no slot can be worked out, nothing is said.
        if (*c.log)
            EXPECT_NE(log.find(c.log), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("game toggle"), std::string::npos) << log;
        DestroyWindow(menu);
    }
}

LRESULT CALLBACK caption_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // This message brings the caption as zero-terminated 16-bit units. Units above 0xFF are noted
    // as question marks.
    if (message == 1202) {
        std::string caption;
        for (const auto* unit = reinterpret_cast<const uint16_t*>(lparam); *unit; ++unit)
            caption += *unit <= 0xFF ? static_cast<char>(*unit) : '?';
        calls().push_back("caption " + caption);
    }
    // The message is passed on in any case, so the fixture's log stays complete.
    return tv2test::logging_proc(window, message, wparam, lparam);
}

// Leaves a mark when the dialog is initialized, so the test can see what comes after it.
INT_PTR CALLBACK init_marker(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) calls().push_back("init");
    return 0;
}

TEST_F(DialogTest, ToggleInTheMainMenuAndItsClick) {
    WNDCLASSA caption{};
    caption.lpfnWndProc = caption_proc;
    caption.lpszClassName = "Captioned";
    RegisterClassA(&caption);
    calls().clear();
    tv2port::set_game_toggle("Play Other", toggle_callback);
    TemplateLayout layout = main_menu();
    // The buttons have to share the class with the recording procedure, because the toggle takes
    // its class from them.
    for (auto& item : layout.items) item.class_field = text("Captioned");
    resources.dialogs[601] = write_template(layout);
    HWND menu = create(601, init_marker);
    ASSERT_NE(menu, nullptr);
    HWND toggle = GetDlgItem(menu, tv2port::game_toggle_id);
    tv2port::Window* t = window_of(toggle);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "Play Other");
    EXPECT_EQ(t->class_name, "Captioned");
    // The toggle is added behind the template's own items, so their positions among the children
    // stay the same.
    EXPECT_EQ(window_of(menu)->children.back(), toggle);
    // The caption follows WM_INITDIALOG, in which the game installs its procedures.
    EXPECT_EQ(calls(), (std::vector<std::string>{"init", "caption Play Other"}));
    calls().clear();
    // A set upper half is some notification other than a click, and must not count as one.
    SendMessageA(menu, wm_command, tv2port::game_toggle_id | (1u << 16), 0);
    EXPECT_TRUE(calls().empty());
    SendMessageA(menu, wm_command, tv2port::game_toggle_id, 0);
    // Two clicks reach the menu but the callback runs once: the first one settles the matter.
    SendMessageA(menu, wm_command, tv2port::game_toggle_id, 0);
    EXPECT_EQ(calls(), (std::vector<std::string>{"clicked"}));

    // Another text on 1006, or no label, gives no toggle.
    resources.dialogs[602] = write_template(main_menu("GUI:Quit"));
    HWND other = create(602);
    EXPECT_EQ(GetDlgItem(other, tv2port::game_toggle_id), nullptr);
    tv2port::set_game_toggle(nullptr, toggle_callback);
    // This is the template that had a toggle above, so its absence comes from the missing label.
    HWND unlabelled = create(601);
    EXPECT_EQ(GetDlgItem(unlabelled, tv2port::game_toggle_id), nullptr);
}

TEST_F(DialogTest, TheEngineEntrysToggleEndsTheRunForTheSwap) {
    // The entry keeps using the record after it has returned, as the click at the end writes to
    // it. It therefore has to outlive the call, and is set afresh for repeated runs.
    static EngineLink link{};
    link = EngineLink{};
    link.version = ENGINE_LINK_VERSION;
    link.edition = TV2_EDITION_QM ? 1 : 0;
    link.toggle_label = "Play Other";
    // A refused mix of options ends the entry right after it has taken over the record.
    std::string words[] = {"p", "--app", "--smoke-test"};
    char* argv[] = {words[0].data(), words[1].data(), words[2].data(), nullptr};
    testing::internal::CaptureStderr();
#if TV2_EDITION_QM
    EXPECT_EQ(tv2_engine_main_qm(3, argv, &link), 64);
#else
    EXPECT_EQ(tv2_engine_main_tv2(3, argv, &link), 64);
#endif
    resources.dialogs[601] = write_template(main_menu());
    HWND menu = create(601);
    ASSERT_NE(GetDlgItem(menu, tv2port::game_toggle_id), nullptr);
    // The click is expected to do three things in order, as the log shows: report itself, ask for
    // the swap through the record, and start the game's exit.
    SendMessageA(menu, wm_command, tv2port::game_toggle_id, 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("port: game toggle clicked\nengine: game toggle: ending this game for Play Other\n"
                       "port: game exit: Exit Game in the main menu\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(link.swap_requested, 1u);
    EXPECT_TRUE(tv2port::toggle_state().game_exit_pending);
    const std::vector<MSG> posted = queued();
    // The game is ended by pressing its own Exit Game button, so a single command for 1006 is
    // waiting in the menu's queue.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].hwnd, menu);
    EXPECT_EQ(posted[0].wParam, 1006u);
}

TEST_F(DialogTest, ToggleMenuIsLiveOnlyWhileItHoldsTheToggle) {
    calls().clear();
    tv2port::set_game_toggle("Play Other", toggle_callback);
    resources.dialogs[601] = write_template(main_menu());
    resources.dialogs[603] = write_template(
        one_item(false, TemplateItem{0x50000000, 0, 1, 1, 5, 5, 3, ordinal(0x80), text("x"), {}}));
    HWND menu = create(601);
    DestroyWindow(menu);
    // Without a toggle this dialog is no main menu, but it has the same handle as the destroyed
    // one. Remembering the handle alone would take it for the menu.
    HWND reused = create(603);
    ASSERT_EQ(reused, menu); // the handle table hands the lowest free slot out again
    EXPECT_EQ(tv2port::live_toggle_menu(), nullptr);
    SendMessageA(reused, wm_command, tv2port::game_toggle_id, 0);
    EXPECT_TRUE(calls().empty());
    // The answer 0 means that there was no menu to press.
    EXPECT_EQ(tv2port::request_game_exit(), 0);
}

TEST_F(DialogTest, GameExitDrive) {
    resources.dialogs[601] = write_template(main_menu());
    TemplateLayout question;
    // The controls 1456 and 1454 are what the question before leaving the game consists of here.
    question.items = {TemplateItem{0x50000000, 0, 1, 1, 5, 5, 1456, ordinal(0x82), text("Sure?"), {}},
                      TemplateItem{0x50000000, 0, 1, 9, 5, 5, 1454, ordinal(0x80), text("OK"), {}}};
    resources.dialogs[604] = write_template(question);
    tv2port::set_game_toggle("Play Other", toggle_callback);

    // Asked before a menu exists, the request answers 0 but stays in force: the menu and the
    // question are then answered as they are created.
    EXPECT_EQ(tv2port::request_game_exit(), 0);
    testing::internal::CaptureStderr();
    HWND menu = create(601);
    HWND box = create(604);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("port: game exit: Exit Game in the main menu\n"), std::string::npos);
    EXPECT_NE(log.find("port: game exit: OK in the question\n"), std::string::npos);
    std::vector<MSG> posted = queued();
    ASSERT_EQ(posted.size(), 2u);
    // The posts come in the order of creation, Exit Game to the menu first and OK to the question
    // second.
    EXPECT_EQ(posted[0].hwnd, menu);
    EXPECT_EQ(posted[0].message, wm_command);
    EXPECT_EQ(posted[0].wParam, 1006u);
    EXPECT_EQ(posted[1].hwnd, box);
    EXPECT_EQ(posted[1].wParam, 1454u);
    // Now a main menu exists, so the request presses it directly.
    EXPECT_EQ(tv2port::request_game_exit(), 1);
    posted = queued();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].hwnd, menu);
    EXPECT_EQ(posted[0].wParam, 1006u);
    // Once the game is ending, the toggle does nothing.
    calls().clear();
    // The request above marked the game as ending, so a click must not ask for a swap any more.
    SendMessageA(menu, wm_command, tv2port::game_toggle_id, 0);
    EXPECT_TRUE(calls().empty());
}

TEST_F(DialogTest, ExitDriveWithoutALabelStillPressesTheMainMenu) {
    resources.dialogs[601] = write_template(main_menu());
    // An empty label gives no toggle. The exit must find the main menu by itself and not through
    // the toggle.
    tv2port::set_game_toggle("", nullptr);
    tv2port::request_game_exit();
    HWND menu = create(601);
    const std::vector<MSG> posted = queued();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].hwnd, menu);
    EXPECT_EQ(posted[0].wParam, 1006u);
}

TEST_F(DialogTest, ResumeCommandsOfTheTwoResumeDialogs) {
    resources.dialogs[226] = write_template(TemplateLayout{});
    resources.dialogs[256] = write_template(TemplateLayout{});
    resources.dialogs[257] = write_template(TemplateLayout{});
    // One request serves both dialogs, so it must not be used up by the first.
    tv2port::request_resume("CHECKPT.SAV");
    struct Case {
        unsigned id;
        WPARAM command;
    };
    // A command of 0 stands for a dialog that must get none, although a resume is requested.
    for (const Case& c : {Case{226, 1667}, Case{256, 1673}, Case{257, 0}}) {
        SCOPED_TRACE(c.id);
        const void* found = tv2port::original_resource(id_name(5), id_name(c.id), nullptr);
        // The creation gets a pointer and no number. The lookup remembered which number the block
        // was fetched under, and the window's template_id comes from there.
        HWND d = CreateDialogIndirectParamA(nullptr, static_cast<LPCDLGTEMPLATEA>(found), main, nullptr, 0);
        ASSERT_NE(d, nullptr);
        // Fetched by number, every template keeps it; only the two resume dialogs get a command.
        EXPECT_EQ(window_of(d)->template_id, c.id);
        const std::vector<MSG> posted = queued();
        if (c.command) {
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].hwnd, d);
            EXPECT_EQ(posted[0].wParam, c.command);
        } else {
            EXPECT_TRUE(posted.empty());
        }
    }
    // Null withdraws the request. The number is still recorded for the dialog, but no command is
    // posted.
    tv2port::request_resume(nullptr);
    const void* found = tv2port::original_resource(id_name(5), id_name(226), nullptr);
    HWND d = CreateDialogIndirectParamA(nullptr, static_cast<LPCDLGTEMPLATEA>(found), main, nullptr, 0);
    EXPECT_EQ(window_of(d)->template_id, 226u);
    EXPECT_TRUE(queued().empty());
}

constexpr UINT end_now = 0x8001;
// Shared with the procedure below, so it has to be set before the dialog is run.
INT_PTR end_value = 0;

INT_PTR CALLBACK ending_proc(HWND dialog, UINT message, WPARAM, LPARAM) {
    // The end is posted and not done at once, so that it happens inside the modal loop and not
    // while the dialog is still being created.
    if (message == WM_INITDIALOG) PostMessageA(dialog, end_now, 0, 0);
    if (message == end_now) EndDialog(dialog, end_value);
    return 0;
}

INT_PTR CALLBACK quitting_proc(HWND, UINT message, WPARAM, LPARAM) {
    // Asks for the end of the program while the dialog is open, without ending the dialog itself.
    if (message == WM_INITDIALOG) PostQuitMessage(-5);
    return 0;
}

TEST_F(DialogTest, ModalLoopReturnsTheEndDialogValue) {
    resources.dialogs[700] = write_template(TemplateLayout{});
    // -1 is also what a failed creation answers, and 0 what a quit does, so both have to pass
    // through as ordinary results.
    for (INT_PTR value : {INT_PTR{0}, INT_PTR{42}, INT_PTR{-7}, INT_PTR{-1}}) {
        end_value = value;
        EXPECT_EQ(DialogBoxParamA(nullptr, id_name(700), main, ending_proc, 0), value);
        EXPECT_TRUE(tv2port::dialog_windows().empty());
    }
    const std::vector<uint8_t>& bytes = resources.dialogs[700];
    end_value = -9;
    // The bytes come straight from the vector and not from a lookup, so the block has no recorded
    // size, and the dialog must open nevertheless.
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), main,
                                      ending_proc, 0),
              -9);
}

TEST_F(DialogTest, QuitInsideTheModalLoopIsQueuedAgain) {
    resources.dialogs[700] = write_template(TemplateLayout{});
    // The quit ends the loop and the dialog with the answer 0.
    EXPECT_EQ(DialogBoxParamA(nullptr, id_name(700), main, quitting_proc, 0), 0);
    EXPECT_TRUE(tv2port::dialog_windows().empty());
    MSG m{};
    bool quit_seen = false;
    // The modal loop has taken the quit message off the queue. If it were not put back, the
    // program's main loop would never learn of it.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            quit_seen = true;
            // The cast brings the exit code back to 32 bits, so that -5 compares as a negative
            // number.
            EXPECT_EQ(static_cast<int>(m.wParam), -5);
        }
    }
    EXPECT_TRUE(quit_seen);
}

TEST_F(DialogTest, EndDialogOnAModelessDialogHidesIt) {
    resources.dialogs[700] = write_template(TemplateLayout{});
    HWND d = create(700);
    ShowWindow(d, 5);
    EXPECT_TRUE(EndDialog(d, 3));
    // No loop is waiting that could destroy a modeless dialog, so it is hidden, stays valid and
    // keeps the result.
    EXPECT_FALSE(IsWindowVisible(d));
    EXPECT_TRUE(window_of(d) != nullptr);
    EXPECT_EQ(window_of(d)->dialog_result, 3);
    // The main window is no dialog, so the call fails.
    EXPECT_FALSE(EndDialog(main, 3));
}

TEST_F(DialogTest, ItemFunctions) {
    TemplateLayout layout;
    // The bit 0x10000 makes a control a tab stop. 11 does not have it, and 13 has it but is not
    // visible, so the tab order is 10 and 12.
    layout.items = {TemplateItem{0x50010000, 0, 1, 1, 5, 5, 10, ordinal(0x80), text("a"), {}},
                    TemplateItem{0x50000000, 0, 1, 1, 5, 5, 11, ordinal(0x81), text("b"), {}},
                    TemplateItem{0x50010000, 0, 1, 1, 5, 5, 12, ordinal(0x81), text("c"), {}},
                    TemplateItem{0x40010000, 0, 1, 1, 5, 5, 13, ordinal(0x80), text("hidden"), {}}};
    resources.dialogs[710] = write_template(layout);
    HWND d = create(710, recording_dialog_proc);
    HWND a = GetDlgItem(d, 10), b = GetDlgItem(d, 11), c = GetDlgItem(d, 12);
    ASSERT_NE(a, nullptr);
    // WM_INITDIALOG names the first control.
    ASSERT_FALSE(dialog_log().seen.empty());
    EXPECT_EQ(dialog_log().seen.front().message, static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(dialog_log().seen.front().wparam, reinterpret_cast<WPARAM>(a));

    EXPECT_EQ(GetNextDlgTabItem(d, a, FALSE), c);
    // From 12 the search passes the hidden 13 and wraps round to 10.
    EXPECT_EQ(GetNextDlgTabItem(d, c, FALSE), a);
    EXPECT_EQ(GetNextDlgTabItem(d, a, TRUE), c);
    // A starting window that is not in the dialog gives the first tab stop going forward and the
    // last going back.
    EXPECT_EQ(GetNextDlgTabItem(d, main, FALSE), a);
    EXPECT_EQ(GetNextDlgTabItem(d, main, TRUE), c);
    EnableWindow(c, FALSE);
    EXPECT_EQ(GetNextDlgTabItem(d, a, FALSE), a); // a lone tab stop returns itself

    dialog_log().seen.clear();
    EXPECT_TRUE(SetDlgItemTextA(d, 12, "new"));
    EXPECT_EQ(window_of(c)->text, "new");
    EXPECT_TRUE(dialog_log().seen.empty()); // no EN_CHANGE
    EXPECT_TRUE(SetDlgItemTextA(d, 12, nullptr));
    EXPECT_EQ(window_of(c)->text, "");
    EXPECT_FALSE(SetDlgItemTextA(d, 99, "x"));
    EXPECT_TRUE(CheckDlgButton(d, 10, 2));
    // Any check other than zero is read back as 1 from this button, so the 2 set before does not
    // come back.
    EXPECT_EQ(IsDlgButtonChecked(d, 10), 1u);
    // For an id without a control the item functions answer zero or false instead of failing
    // harder.
    EXPECT_EQ(IsDlgButtonChecked(d, 99), 0u);
    EXPECT_EQ(SendDlgItemMessageA(d, 11, WM_GETTEXTLENGTH, 0, 0), 1);
    EXPECT_EQ(SendDlgItemMessageA(d, 99, WM_GETTEXTLENGTH, 0, 0), 0);

    // Static because a lambda used as a plain callback cannot capture.
    static std::vector<HWND> walked;
    walked.clear();
    auto stop_at_second = [](HWND child, LPARAM) -> BOOL {
        walked.push_back(child);
        // The size is 1 after the first child and 2 after the second, so the walk ends there and c
        // is not visited.
        return walked.size() < 2;
    };
    // Stopping early still counts as success; a missing callback does not.
    EXPECT_TRUE(EnumChildWindows(d, stop_at_second, 0));
    EXPECT_EQ(walked, (std::vector<HWND>{a, b}));
    EXPECT_FALSE(EnumChildWindows(d, nullptr, 0));
}

TEST_F(DialogTest, MenuAndMenuReturnMilestones) {
    TemplateLayout layout;
    // Visible from the start, so creating the dialog already shows it and reports the milestone.
    layout.style = WS_VISIBLE;
    layout.items = {
        TemplateItem{0x50000000, 0, 1, 1, 5, 5, tv2port::menu_return_id, ordinal(0x80), text(""), {}}};
    resources.dialogs[720] = write_template(layout);
    testing::internal::CaptureStderr();
    HWND first = create(720);
    HWND second = create(720);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("progress: menu  dialog #720 shown (1 controls)"), std::string::npos) << log;
    // Looks for a second report behind the first. The milestone belongs to the run and is given
    // once, although two dialogs were shown.
    EXPECT_EQ(log.find("progress: menu  ", log.find("progress: menu  ") + 1), std::string::npos) << log;
    EXPECT_EQ(log.find("menu-return"), std::string::npos) << log;
    EXPECT_TRUE(IsWindowVisible(first) && IsWindowVisible(second));
    // Without a frame in between, the second dialog was not a return to the menu. After this
    // report the next one is.
    tv2port_frame(3);
    testing::internal::CaptureStderr();
    create(720);
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("progress: menu-return  dialog #720 shown (1 controls)"), std::string::npos) << log;
}

} // namespace
