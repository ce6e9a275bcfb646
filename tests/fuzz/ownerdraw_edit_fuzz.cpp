// Key, character and text-message sequences with any parameters, texts and buffer sizes to the
// owner-drawn entry fields of a prepared dialog: a single-line and a multi-line field that replace
// their Edits, and an Edit that stays one. After each step a field's caret lies within its text,
// and its text within its limit.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "windows.h"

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

// Writes one step in the layout the target reads back: 12 bytes, then two for each character, so
// ten characters make 32 bytes. The length field has 16 bits, so a text may hold at most 65535
// characters.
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
enum Kind { PLAIN, WIDE_TEXT, NARROW_TEXT, WIDE_OUT, NARROW_OUT, REFUSED };
// One row of the table that the second byte of a step picks from.
struct Message {
    UINT number;
    Kind kind;
};
// The seeds name a message by its place here, counted from 0: 1 is WM_KEYDOWN, 5 ODM_SETTEXTW, 12
// EM_LIMITTEXT. A row put in anywhere but at the end changes what the seeds send.
Message const Messages[] = {
    {WM_CHAR, PLAIN},
    {WM_KEYDOWN, PLAIN},
    {WM_KEYUP, PLAIN},
    {ODM_INSERTCHAR, PLAIN},
    {WM_IME_CHAR, PLAIN},
    {ODM_SETTEXTW, WIDE_TEXT},
    {ODM_SETTEXTA, NARROW_TEXT},
    {ODM_GETTEXTW, WIDE_OUT},
    {ODM_GETTEXTA, NARROW_OUT},
    {WM_SETTEXT, NARROW_TEXT},
    {WM_GETTEXT, NARROW_OUT},
    {WM_GETTEXTLENGTH, PLAIN},
    {0xC5 /* EM_LIMITTEXT */, PLAIN},
    {0xB1 /* EM_SETSEL */, PLAIN},
    {ODM_SETUSERVALUE, PLAIN},
    {ODM_SETEXTRADATA, REFUSED},
    {WM_SETFOCUS, PLAIN},
    {WM_KILLFOCUS, PLAIN},
    {WM_TIMER, PLAIN},
    {WM_PAINT, PLAIN},
    {WM_LBUTTONDOWN, PLAIN},
    {WM_MOUSEMOVE, PLAIN},
    {ODM_INITCONTROL, PLAIN},
    {ODM_PRESENTED, PLAIN},
    {1200, PLAIN},
};

// The keys the fields act on, so that most key steps reach them.
WPARAM const Keys[] = {VK_BACK,  VK_DELETE, VK_HOME, VK_END,   VK_LEFT,
                       VK_RIGHT, VK_RETURN, VK_TAB,  VK_SHIFT, 'A'};

// The most characters a field may hold when it has no limit of its own or a larger one.
constexpr int MOST_CHARACTERS = 2047;

// Aborts when a field's caret or text is out of range; a window without owner-draw data has
// nothing to check. The caret may equal the length, which is the place behind the last character.
// TextLimit 8 allows 8 characters, while 0 or 5000 allows 2047.
void Check(HWND field) {
    OwnerDraw::WinData const* data = OwnerDraw::Find_Data(field);
    if (data == nullptr) return;
    int const length = data->WideText != nullptr ? int(data->WideText->length()) : 0;
    int const room = data->TextLimit > 0 ? std::min(data->TextLimit, MOST_CHARACTERS) : MOST_CHARACTERS;
    if (data->Caret < 0 || data->Caret > length || length > room) std::abort();
}

// Prepares the child controls while the dialog is being created. The 1 lets the dialog manager set
// the first focus, and the 0 leaves other messages to the default handling.
INT_PTR CALLBACK Fuzz_Dialog_Proc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return 0;
    OwnerDraw::PrepareDialogChildControls(dialog, 0);
    return 1;
}

// Puts the value together byte by byte, lowest first, because a step can start at an address that
// is not a multiple of four.
uint32_t Read32(uint8_t const* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#if TV2_EDITION_QM
    Game::PCXInitialized = true;
#else
    OwnerDraw::Masks_Ready = true;
#endif
    tv2test::DialogResources resources;
    tv2test::TemplateLayout layout;
    layout.style = 0x10000000;
    layout.cx = 300;
    layout.cy = 200;
    auto item = [](uint32_t style, int id, int16_t y) {
        return tv2test::TemplateItem{style,
                                     0,
                                     4,
                                     y,
                                     120,
                                     16,
                                     uint32_t(id),
                                     tv2test::TemplateField{"", 0x81, {}},
                                     tv2test::TemplateField{"", 0, {}},
                                     {}};
    };
    // The two items differ in the style bit that makes an Edit multi-line. Their ids, 300 and 301,
    // are the ones looked up below.
    layout.items = {item(0x50010000, 300, 4), item(0x50010004, 301, 30)};
    resources.dialogs[1] = tv2test::write_template(layout);
    // Resource 1 is the template stored just above. WM_INITDIALOG arrives during this call, so
    // both template fields are prepared when it returns.
    HWND const dialog =
        CreateDialogParamA(nullptr, reinterpret_cast<LPCSTR>(uintptr_t{1}), nullptr, Fuzz_Dialog_Proc, 0);
    if (dialog == nullptr) return 0;
    // Created after the dialog was prepared, so this Edit needs its own InitializeCtrl call.
    HWND const plain = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 4, 60, 120, 16,
                                       dialog, reinterpret_cast<HMENU>(intptr_t{302}), nullptr, nullptr);
    if (plain != nullptr) OwnerDraw::InitializeCtrl(plain, 0);
    // The handles are looked up only now because preparing the dialog replaces the template's
    // Edits.
    HWND const targets[] = {GetDlgItem(dialog, 300), GetDlgItem(dialog, 301), plain};
    // Refused-character lists live as long as the fields that point at them.
    std::vector<std::u16string> refused;
    // The fields hold raw pointers into these strings, and growing the vector would move them. The
    // room is reserved once, and a step that would need more is skipped further down.
    refused.reserve(512);
    size_t at = 0;
    int steps = 0;
    // At most 500 steps run, and a rest shorter than one 12-byte header is ignored.
    while (at + STEP <= size && steps++ < 500) {
        uint8_t const* p = data + at;
        // The claimed length is cut to the characters the input still holds: with 15 bytes behind
        // the header, a claim of 1000 becomes 7.
        size_t const length = std::min<size_t>(p[2] | size_t(p[3]) << 8, (size - at - STEP) / 2);
        // Going through int32_t keeps the sign on a 64-bit build, so 0xFFFFFFFF arrives as -1 in
        // both parameters.
        WPARAM wparam = WPARAM(intptr_t(int32_t(Read32(p + 4))));
        LPARAM lparam = LPARAM(intptr_t(int32_t(Read32(p + 8))));
        std::u16string wide(length, u'\0');
        for (size_t i = 0; i < length; ++i) wide[i] = char16_t(p[STEP + 2 * i] | p[STEP + 2 * i + 1] << 8);
        // Moves on before any `continue` below, so a skipped step cannot hold the loop in place.
        at += STEP + 2 * length;
        // Each character keeps its low byte only: 0x4E2D becomes 0x2D.
        std::string narrow(wide.begin(), wide.end());
        HWND const window = targets[p[0] % 3];
        if (window == nullptr) continue;
        Message const& m = Messages[p[1] % (sizeof Messages / sizeof Messages[0])];
        // For key messages wParam is an index into Keys, 0 for VK_BACK and 4 for VK_LEFT, unless
        // the top bit of the target byte is set. Target 0x80 is window 2 (128 % 3) and sends its
        // key unchanged. The unsigned cast keeps a negative wParam from giving a negative index.
        if ((m.number == WM_KEYDOWN || m.number == WM_KEYUP) && (p[0] & 0x80) == 0)
            wparam = Keys[uint32_t(wparam) % (sizeof Keys / sizeof Keys[0])];
        std::vector<char16_t> wide_out;
        std::vector<char> narrow_out;
        switch (m.kind) {
        case WIDE_TEXT:
            lparam = LPARAM(wide.c_str());
            break;
        case NARROW_TEXT:
            lparam = LPARAM(narrow.c_str());
            break;
        case WIDE_OUT:
            // Any size up to 4096 cells, the buffer exactly that large.
            wide_out.assign(size_t(uint32_t(wparam) % 4097) + 1, u'\0');
            wparam = WPARAM(uint32_t(wparam) % 4097);
            lparam = LPARAM(wide_out.data());
            break;
        case NARROW_OUT:
            // The extra cell gives a size of 0 real storage too: a wParam of 4097 is sent as 0
            // with one cell behind it.
            narrow_out.assign(size_t(uint32_t(wparam) % 4097) + 1, '\0');
            wparam = WPARAM(uint32_t(wparam) % 4097);
            lparam = LPARAM(narrow_out.data());
            break;
        case REFUSED:
            if (refused.size() == refused.capacity()) continue;
            refused.push_back(wide);
            lparam = LPARAM(refused.back().c_str());
            break;
        default:
            break;
        }
        // The texts and output buffers last only for this step, so their pointers are good during
        // the send and no longer; the refused lists are the exception.
        SendMessageA(window, m.number, wparam, lparam);
        // All three windows are checked, not just the receiver, since a message to one can reach
        // the others, as with focus.
        for (HWND t : targets) Check(t);
        MSG pending;
        // Handles what the step left in the queue. The bound of 1000 ends the loop even if each
        // message posts another.
        for (int i = 0; i < 1000 && PeekMessageA(&pending, nullptr, 0, 0, PM_REMOVE); ++i)
            DispatchMessageA(&pending);
        for (HWND t : targets) Check(t);
    }
    // The fields forget the lists before they go.
    for (HWND t : targets)
        if (t != nullptr) SendMessageA(t, ODM_SETEXTRADATA, 0, 0);
    // The windows go first, while the tables their procedures use are still filled. Then the
    // window system and the owner-draw tables are emptied, and the cleared flag lets the next
    // input register its classes again.
    DestroyWindow(dialog);
    tv2port::restart_windows();
    OwnerDraw::Dialogs.clear();
    OwnerDraw::DialogProcs.clear();
    OwnerDraw::SubclassProcs.clear();
    OwnerDraw::Classes_Registered = false;
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    std::vector<uint8_t> typed;
    // Nine characters, each its own WM_CHAR step to the single-line field, the last two beyond
    // ASCII.
    for (char16_t c : std::u16string(u"PLAYER \u00e9\u4e2d")) {
        auto s = Step(0, 0, u"", int32_t(c), 1);
        typed.insert(typed.end(), s.begin(), s.end());
    }
    seeds.push_back(typed);
    std::vector<uint8_t> mixed;
    // The order carries meaning: the limit of 8 comes before a text of ten characters, and the
    // refused list "XY" before the 'X' that it names. Later steps go to the multi-line field and
    // the plain Edit, and target 0x80 sends key 0x2E unmapped.
    for (auto const& s : {Step(0, 12, u"", 8, 0),     Step(0, 5, u"ABCDEFGHIJ", 0, 0),
                          Step(0, 1, u"", 0, 1),      Step(0, 1, u"", 4, 1),
                          Step(0, 15, u"XY", 0, 0),   Step(0, 0, u"", 'X', 1),
                          Step(0, 3, u"", 'Z', 0),    Step(1, 6, u"two\r\nlines", 0, 0),
                          Step(1, 0, u"", '\r', 1),   Step(1, 7, u"", 5, 0),
                          Step(1, 8, u"", 3, 0),      Step(0, 14, u"", 1, 0),
                          Step(0, 0, u"", 0x263A, 1), Step(2, 9, u"edit", 0, 0),
                          Step(2, 0, u"", '\t', 1),   Step(2, 10, u"", 2, 0),
                          Step(2, 23, u"", 0, 0),     Step(0, 12, u"", 0, 0),
                          Step(0, 19, u"", 0, 0),     Step(0x80, 1, u"", 0x2E, 0)}) {
        mixed.insert(mixed.end(), s.begin(), s.end());
    }
    seeds.push_back(mixed);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    size_t const n = fuzz_growth::base_bytes * size_t(scale);
    FuzzGrowths growths;
    // One long text set at once, as long as the input allows.
    std::u16string const text(std::min<size_t>(n / 2, 0xFFFF), u'W');
    // The text is cut to 65535 characters because the step's length field has 16 bits.
    growths.push_back({"one long text", Step(0, 5, text, 0, 0)});
    // Many characters typed one by one.
    std::vector<uint8_t> typed;
    // Each step is 12 bytes and the target runs 500 of them, so it reads the first 6000 bytes of a
    // larger input.
    while (typed.size() + STEP <= n) {
        auto s = Step(0, 0, u"", 'k', 1);
        typed.insert(typed.end(), s.begin(), s.end());
    }
    growths.push_back({"many typed characters", typed});
    return growths;
}
