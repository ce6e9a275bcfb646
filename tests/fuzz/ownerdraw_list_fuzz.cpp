// Sequences of list, combo and scroll-bar messages to the owner-drawn controls of a prepared
// dialog, with arbitrary integer parameters and arbitrary wide and narrow texts (the names of other
// players reach these lists). Every buffer is as large as the control says it must be; after each
// step every item of the emulated controls must still point at a node of its record.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "windows.h"
#include "winuser_controls.h"

#include "ownerdraw/combo.h"
#include "ownerdraw/listbox.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/ownerdraw.h"
#include "tests/fixtures/byte_writer.h"
#include "tests/fixtures/dialog_fixtures.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/user32/window.h"

namespace {

// One step: target, message, text length (16 bits), wParam, lParam (32 bits each), then the text's
// 16-bit characters.
constexpr size_t STEP = 12;

// Builds one step in the byte layout that LLVMFuzzerTestOneInput decodes. The message argument is
// an index into Messages, not a Windows message number; the target is 0 to 3 for the dialog's
// controls or 4 for the combo's drop window. A text over 0xFFFF characters would no longer match
// its 16-bit length. With u"ONE" the result is 12 + 3 * 2 = 18 bytes.
std::vector<uint8_t> Step(int target, int message, std::u16string const& text, int32_t wparam,
                          int32_t lparam) {
    std::vector<uint8_t> out;
    out.push_back(uint8_t(target));
    out.push_back(uint8_t(message));
    tv2test::put16(out, uint16_t(text.size()));
    tv2test::put32(out, uint32_t(wparam));
    tv2test::put32(out, uint32_t(lparam));
    for (char16_t c : text) tv2test::put16(out, uint16_t(c));
    return out;
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

// What a step sends; the kind says what its lParam points at.
enum Kind { PLAIN, WIDE_TEXT, NARROW_TEXT, WIDE_OUT, NARROW_OUT, CELL, INFO, SEL_ITEMS, RECT_OUT, TIP_OUT };
// Pairs a message with the way its lParam must be prepared. A kind that does not fit the message
// would hand the control a plain integer where it expects a pointer.
struct Message {
    UINT number;
    Kind kind;
};
// A step's second byte picks an entry modulo the table's 70 entries, so 108 picks entry 38,
// ODM_ADDCOLUMN. The seeds name entries by position: an entry inserted in the middle would shift
// them to other messages.
Message const Messages[] = {
    {1229, WIDE_TEXT},
    {1224, NARROW_TEXT},
    {1228, WIDE_TEXT},
    {1223, NARROW_TEXT},
    {1225, WIDE_TEXT},
    {1220, NARROW_TEXT},
    {1226, WIDE_TEXT},
    {1221, NARROW_TEXT},
    {1227, WIDE_TEXT},
    {1222, NARROW_TEXT},
    {ODM_GETTEXTW, WIDE_OUT},
    {ODM_GETITEMTEXTW, WIDE_OUT},
    {ODM_GETTEXTA, NARROW_OUT},
    {ODM_GETITEMTEXTA, NARROW_OUT},
    {LB_GETTEXTLEN, PLAIN},
    {LB_DELETESTRING, PLAIN},
    {LB_RESETCONTENT, PLAIN},
    {LB_SETSEL, PLAIN},
    {LB_SETCURSEL, PLAIN},
    {LB_GETSEL, PLAIN},
    {LB_GETSELCOUNT, PLAIN},
    {LB_GETSELITEMS, SEL_ITEMS},
    {LB_SETTOPINDEX, PLAIN},
    {LB_GETITEMRECT, RECT_OUT},
    {LB_SELITEMRANGE, PLAIN},
    {LB_GETITEMDATA, PLAIN},
    {LB_SETITEMDATA, PLAIN},
    {WM_LBUTTONDOWN, PLAIN},
    {WM_LBUTTONUP, PLAIN},
    {WM_LBUTTONDBLCLK, PLAIN},
    {WM_RBUTTONDOWN, PLAIN},
    {WM_MOUSEMOVE, PLAIN},
    {WM_PAINT, PLAIN},
    {WM_TIMER, PLAIN},
    {WM_VSCROLL, PLAIN},
    {WM_SETFONT, PLAIN},
    {ODM_INITCONTROL, PLAIN},
    {ODM_SETITEMCOLOR, PLAIN},
    {ODM_ADDCOLUMN, PLAIN},
    {ODM_REMOVECOLUMN, PLAIN},
    {ODM_SETCELL, CELL},
    {ODM_GETCELLTIP, TIP_OUT},
    {ODM_ITEMFROMPOINT, PLAIN},
    {ODM_SETPAINTDISABLED, PLAIN},
    {SBM_SETPOS, PLAIN},
    {SBM_SETRANGE, PLAIN},
    {SBM_SETSCROLLINFO, INFO},
    {SBM_GETPOS, PLAIN},
    {1218, WIDE_TEXT},
    {1212, NARROW_TEXT},
    {1217, WIDE_TEXT},
    {1211, NARROW_TEXT},
    {1214, WIDE_TEXT},
    {1210, NARROW_TEXT},
    {1219, WIDE_OUT},
    {1213, NARROW_OUT},
    {CB_SETCURSEL, PLAIN},
    {CB_GETCURSEL, PLAIN},
    {CB_SHOWDROPDOWN, PLAIN},
    {CB_SETITEMDATA, PLAIN},
    {CB_GETITEMDATA, PLAIN},
    {CB_SETTOPINDEX, PLAIN},
    {CB_GETTOPINDEX, PLAIN},
    {ODM_SETMAXDROPITEMS, PLAIN},
    {ODM_SETCOLORSWATCHES, PLAIN},
    {ODM_SETALTLOOK, PLAIN},
    {ODM_SETRETURNCAPTURE, PLAIN},
    {0x144 /* CB_DELETESTRING */, PLAIN},
    {1256, PLAIN},
    {ODM_ISTEXTWIDE, PLAIN},
};

// Compares addresses without following the word, so a stale or arbitrary value gives false instead
// of a bad read.
bool In_Items(OwnerDraw::WinData const& data, LRESULT word) {
    for (OwnerDraw::WinNode const* n = data.Items; n != nullptr; n = n->next)
        if (reinterpret_cast<LRESULT>(n) == word) return true;
    return false;
}

// Every item of the emulated control points at one of the record's nodes; an owned bar is the
// list's.
void Check(HWND window, UINT count_message, UINT data_message) {
    OwnerDraw::WinData const* data = OwnerDraw::Find_Data(window);
    if (data == nullptr) return;
    WNDPROC const standard = OwnerDraw::Find_Original_Proc(window);
    if (standard == nullptr) return;
    // Calls the original procedure directly, so the count and the item words come from the control
    // underneath and not from the owner-draw layer's own answers. A count of zero or a negative
    // error skips the loop.
    int const count = int(CallWindowProcA(standard, window, count_message, 0, 0));
    for (int i = 0; i < count; ++i) {
        LRESULT const word = CallWindowProcA(standard, window, data_message, WPARAM(i), 0);
        // An error such as -1 matches no node, so an index below the count that the control cannot
        // answer for aborts too.
        if (!In_Items(*data, word)) std::abort();
    }
    // Null and the value 1 are both kept from being looked up as a window. A real bar must link
    // back: its Buddy has to be this window.
    if (data->ScrollBar != nullptr && data->ScrollBar != reinterpret_cast<HWND>(1)) {
        OwnerDraw::WinData const* bar = OwnerDraw::Find_Data(data->ScrollBar);
        if (bar == nullptr || bar->Buddy != window) std::abort();
    }
}

// Prepares the controls during WM_INITDIALOG, when they already exist, so their records are in
// place before CreateDialogParamA returns and the first step is sent.
INT_PTR CALLBACK Fuzz_Dialog_Proc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return 0;
    OwnerDraw::PrepareDialogChildControls(dialog, 0);
    return 1;
}

// Reads four bytes, lowest first, at any alignment: 78 56 34 12 gives 0x12345678. Each byte is
// widened before its shift, so a top byte of 0x80 or more does not run into a sign bit.
uint32_t Read32(uint8_t const* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

// Each input gets a fresh dialog, up to 400 messages with a check after each, and a full reset of
// the shared window tables, so that one input's result does not depend on the inputs before it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#if TV2_EDITION_QM
    Game::PCXInitialized = true;
#else
    // Set before the dialog is created, because the preparation already runs inside that call.
    OwnerDraw::Masks_Ready = true;
#endif
    tv2test::DialogResources resources;
    tv2test::TemplateLayout layout;
    layout.style = 0x10000000;
    layout.cx = 300;
    layout.cy = 200;
    auto item = [](uint32_t style, int id, uint16_t klass, int16_t y) {
        return tv2test::TemplateItem{style,
                                     0,
                                     4,
                                     y,
                                     120,
                                     40,
                                     uint32_t(id),
                                     tv2test::TemplateField{"", klass, {}},
                                     tv2test::TemplateField{"", 0, {}},
                                     {}};
    };
    // The order here matches targets below: 300 and 301 are checked as lists and 302 as a combo.
    // The vertical positions keep the 40-unit high controls from overlapping.
    layout.items = {item(0x50000000, 300, 0x83, 4), item(0x50000008, 301, 0x83, 50),
                    item(0x50000003, 302, 0x85, 100), item(0x50000001, 303, 0x84, 140)};
    resources.dialogs[1] = tv2test::write_template(layout);
    HWND const dialog =
        CreateDialogParamA(nullptr, reinterpret_cast<LPCSTR>(uintptr_t{1}), nullptr, Fuzz_Dialog_Proc, 0);
    if (dialog == nullptr) return 0;
    HWND const targets[] = {GetDlgItem(dialog, 300), GetDlgItem(dialog, 301), GetDlgItem(dialog, 302),
                            GetDlgItem(dialog, 303)};
    size_t at = 0;
    int steps = 0;
    // A step needs its whole 12-byte head; a shorter rest is ignored. The limit of 400 bounds the
    // time one input can take.
    while (at + STEP <= size && steps++ < 400) {
        uint8_t const* p = data + at;
        // The stated length is cut to the characters really left, which keeps the reads below
        // inside the input. In a 20-byte input a first step claiming 100 characters gets (20 - 0 -
        // 12) / 2 = 4.
        size_t const length = std::min<size_t>(p[2] | size_t(p[3]) << 8, (size - at - STEP) / 2);
        // Widened through a signed type, so 0xFFFFFFFF arrives as -1 at pointer width and negative
        // indexes are covered.
        WPARAM wparam = WPARAM(intptr_t(int32_t(Read32(p + 4))));
        LPARAM lparam = LPARAM(intptr_t(int32_t(Read32(p + 8))));
        std::u16string wide(length, u'\0');
        for (size_t i = 0; i < length; ++i) wide[i] = char16_t(p[STEP + 2 * i] | p[STEP + 2 * i + 1] << 8);
        // Advances before the step can be skipped for want of a window; otherwise the same step
        // would be read again.
        at += STEP + 2 * length;
        // Each character keeps its low byte: U+4E2D becomes 0x2D, and U+4E00 becomes a zero that
        // ends the narrow text early.
        std::string narrow(wide.begin(), wide.end());
        int const which = p[0] % 5;
        // The drop window is looked up anew in each step, since earlier steps may have opened or
        // closed it.
        HWND window = which < 4 ? targets[which] : OwnerDraw::Combo_Drop_Window(targets[2]);
        if (window == nullptr) continue;
        Message const& m = Messages[p[1] % (sizeof Messages / sizeof Messages[0])];
        WNDPROC const standard = OwnerDraw::Find_Original_Proc(window);
        bool const combo = which == 2;
        // Asks the control for the item's length just before the buffer is made and adds one for
        // the terminator. An error counts as length 0, so the buffer still has one character.
        auto text_length = [&](WPARAM index) {
            LRESULT n = SendMessageA(window, combo ? 0x149u : UINT(LB_GETTEXTLEN), index, 0);
            return size_t(n > 0 ? n : 0) + 1;
        };
        // Only a list reads these two as an item index; elsewhere wParam is the buffer's size.
        bool const sized = (m.number == ODM_GETTEXTW || m.number == ODM_GETTEXTA) && which > 1;
        // These buffers are declared outside the switch because lparam points into them until the
        // message has been sent.
        std::vector<char16_t> wide_out;
        std::vector<char> narrow_out;
        std::vector<int> items;
        OwnerDraw::CellData cell;
        SCROLLINFO info{};
        RECT rect{};
        switch (m.kind) {
        case WIDE_TEXT:
            lparam = LPARAM(wide.c_str());
            break;
        case NARROW_TEXT:
            lparam = LPARAM(narrow.c_str());
            break;
        case WIDE_OUT:
            // With a size in wParam the buffer has 1 to 4096 characters, and wParam is then set to
            // that same number: -1 gives 4095 + 1 = 4096. Otherwise wParam stays the item index
            // and the control's own length decides.
            wide_out.assign(sized ? size_t(wparam % 4096) + 1 : text_length(wparam), u'\0');
            if (sized) wparam = WPARAM(wide_out.size());
            lparam = LPARAM(wide_out.data());
            break;
        case NARROW_OUT:
            narrow_out.assign(sized ? size_t(wparam % 4096) + 1 : text_length(wparam), '\0');
            if (sized) wparam = WPARAM(narrow_out.size());
            lparam = LPARAM(narrow_out.data());
            break;
        case CELL:
            // The unsigned cast keeps the kind within 0 to 4; a signed remainder could be
            // negative.
            cell.kind = int(uint32_t(lparam) % 5);
            // Text and tip share this step's string, which is gone when the step ends; a pointer
            // kept past that would dangle in later steps.
            cell.text = wide.c_str();
            cell.tip = wide.c_str();
            cell.value = int(int32_t(lparam) >> 8);
            cell.color = int(int32_t(lparam));
            // Must come last, because the kind, value and color are taken from the old lparam.
            lparam = LPARAM(&cell);
            break;
        case INFO:
            info.cbSize = sizeof info;
            info.nMax = int(int32_t(wparam));
            info.nPos = int(int32_t(Read32(p + 8)));
            lparam = LPARAM(&info);
            break;
        case SEL_ITEMS:
            // Holds 1 to 64 entries while the message is told 0 to 63, so data() has storage
            // behind it even for a count of zero.
            items.assign(size_t(wparam % 64) + 1, 0);
            lparam = LPARAM(items.data());
            // Sent here with the reduced count, since wparam still holds the raw value; the common
            // send below leaves this kind out.
            SendMessageA(window, m.number, wparam % 64, lparam);
            lparam = 0;
            break;
        case RECT_OUT:
            lparam = LPARAM(&rect);
            break;
        case TIP_OUT:
            // A tip is one of the texts given: never longer than an input.
            wide_out.assign(size / 2 + 2, u'\0');
            lparam = LPARAM(wide_out.data());
            break;
        default:
            break;
        }
        if (m.kind != SEL_ITEMS) SendMessageA(window, m.number, wparam, lparam);
        (void)standard;
        // Both lists and the combo are checked whatever the target was, because a message to one
        // window can change another, as a click in the drop window may change the combo.
        Check(targets[0], LB_GETCOUNT, LB_GETITEMDATA);
        Check(targets[1], LB_GETCOUNT, LB_GETITEMDATA);
        Check(targets[2], CB_GETCOUNT, CB_GETITEMDATA);
        // Empties the queue of posted messages, so that their effects fall between this step and
        // the next.
        MSG pending;
        while (PeekMessageA(&pending, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&pending);
    }
    // Closes an open drop window while its combo still exists.
    if (OwnerDraw::Combo_Drop_Window(targets[2]) != nullptr) SendMessageA(targets[2], CB_SHOWDROPDOWN, 0, 0);
    DestroyWindow(dialog);
    tv2port::restart_windows();
    // The tables are cleared only after the dialog is destroyed, so the windows can still find
    // their records while they go.
    OwnerDraw::Dialogs.clear();
    OwnerDraw::DialogProcs.clear();
    OwnerDraw::SubclassProcs.clear();
    OwnerDraw::Classes_Registered = false;
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    std::vector<uint8_t> rows;
    // Twelve rows, "PLAYER NAME A" to "PLAYER NAME L", give the later steps on target 0 items to
    // work on.
    for (int i = 0; i < 12; ++i) {
        auto s = Step(0, 0, u"PLAYER NAME " + std::u16string(1, char16_t('A' + i)), 0, 0);
        rows.insert(rows.end(), s.begin(), s.end());
    }
    seeds.push_back(rows);
    std::vector<uint8_t> mixed = rows;
    // The second argument is a position in Messages: 38 is ODM_ADDCOLUMN, 40 ODM_SETCELL. Mouse
    // steps pack the point as y << 16 | x, so 30 << 16 | 110 is x 110, y 30. Order matters: entry
    // 58, CB_SHOWDROPDOWN, comes before the click on target 4, which is skipped while there is no
    // drop window.
    for (auto const& s : {Step(0, 38, u"", 0, 0),
                          Step(0, 38, u"", 0, 60),
                          Step(0, 40, u"NAME", 60 | 2 << 16, 1),
                          Step(0, 41, u"", 62 | 5 << 16, 0),
                          Step(0, 2, u"\u4e2d\u6587", 2, 0),
                          Step(0, 15, u"", 3, 0),
                          Step(0, 22, u"", 9, 0),
                          Step(0, 27, u"", 1, 30 << 16 | 110),
                          Step(1, 0, u"ONE", 0, 0),
                          Step(1, 17, u"", 1, -1),
                          Step(1, 21, u"", 8, 0),
                          Step(2, 48, u"RED", 0, 0),
                          Step(2, 48, u"BLUE", 0, 0),
                          Step(2, 37, u"", 1, 0xFF),
                          Step(2, 58, u"", 1, 0),
                          Step(4, 27, u"", 0, 5 << 16 | 5),
                          Step(3, 45, u"", 0, 10),
                          Step(3, 27, u"", 1, 40 << 16 | 5),
                          Step(3, 33, u"", 0, 0),
                          Step(3, 28, u"", 0, 0),
                          Step(0, 10, u"", 1, 0),
                          Step(2, 54, u"", 1, 0)}) {
        mixed.insert(mixed.end(), s.begin(), s.end());
    }
    seeds.push_back(mixed);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    // The name has n / 2 characters, as each takes two bytes, and stops at 0xFFFF, the most the
    // length field can state.
    size_t const n = fuzz_growth::base_bytes * size_t(scale);
    FuzzGrowths growths;
    // One long name, as long as the input allows.
    std::u16string const name(std::min<size_t>(n / 2, 0xFFFF), u'W');
    growths.push_back({"one long name", Step(0, 0, name, 0, 0)});
    return growths;
}
