// Arbitrary wide texts, carets, scrolls, rectangles and flags to the owner-draw edit line, the
// aligned print and the boxed text on a small surface, and arbitrary buffer sizes to the common
// procedure's text messages, each buffer exactly as large as its size says.
#include <cstdlib>
#include <cstring>
#include <vector>

#include <windows.h>

#include "files/ramfile.h"
#include "foundation/globals.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/ownerdraw.h"
#include "tests/fixtures/font_files.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// The input's head: 16 little-endian 32-bit fields, then the text's 16-bit characters.
constexpr size_t HEAD = 16 * 4;

std::vector<uint8_t> Input(std::vector<int> const& fields, std::u16string const& text) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < 16; ++i) tv2test::put32(out, uint32_t(i < fields.size() ? fields[i] : 0));
    for (char16_t c : text) tv2test::put16(out, uint16_t(c));
    return out;
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

LRESULT CALLBACK Plain(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcA(window, message, wparam, lparam);
}

HWND Make_Window() {
    WNDCLASSA type{};
    type.lpfnWndProc = Plain;
    type.lpszClassName = "OwnerDrawFuzz";
    RegisterClassA(&type);
    HWND const window =
        CreateWindowExA(0, "OwnerDrawFuzz", "", WS_POPUP, 0, 0, 40, 20, nullptr, nullptr, nullptr, nullptr);
    auto const previous = reinterpret_cast<WNDPROC>(
        tv2port_set_window_ptr(window, GWLP_WNDPROC, reinterpret_cast<intptr_t>(OwnerDraw::DefaultHandler)));
    OwnerDraw::DialogProcs.add(window, previous);
    OwnerDraw::SubclassProcs.add(window, Plain);
    OwnerDraw::Dialogs.add(window, OwnerDraw::WinData());
    // Gone before the leak check at exit, its record with it.
    static HWND const made = window;
    std::atexit([] { DestroyWindow(made); });
    return window;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static BitFont* const font = [] {
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        ODInitMasks();
        GameInFocus = true;
        auto* f = new BitFont(nullptr);
        std::vector<uint8_t> bytes = fixtures::font_file_solid();
        RAMFileClass file(bytes.data(), int(bytes.size()));
        if (!f->Load(file)) std::abort();
        BitText::Instance = new BitText;
        delete BitFont::Instance;
        BitFont::Instance = f;
        return f;
    }();
    static HWND const window = Make_Window();
    if (size < HEAD) return 0;
    int field[16];
    for (int i = 0; i < 16; ++i) std::memcpy(&field[i], data + 4 * i, 4);
    std::vector<unsigned short> text((size - HEAD) / 2 + 1, 0);
    if (!text.empty()) std::memcpy(text.data(), data + HEAD, (text.size() - 1) * 2);
    bool const null_text = field[15] & 1;
    unsigned short const* const t = null_text ? nullptr : text.data();

    BSurface surface(48, 24, 2);
    auto small = [](int v) { return v % 200; };
    // Typing counts and glows as the statics keep them: a count up to the longest text, a glow of
    // a few dozen characters.
    int const typed = int(unsigned(field[9]) % 4096);
    int const glow = int(unsigned(field[14]) % 64);
    TRect<int> rect{small(field[0]), small(field[1]), small(field[2]), small(field[3])};
    int scroll = field[5];
    OwnerDraw::Caret_Hidden = field[6] & 1;
    OwnerDraw::Draw_Edit_Text(&surface, rect, t, field[4], font, unsigned(field[7]), &scroll, field[8] & 1,
                              field[8] & 2, field[8] & 4, typed);
    TRect<int> const box{small(field[0]), small(field[1]), small(field[2]), small(field[3])};
    OD_Draw_Text(field[7], font, box, t, field[10], field[11] % 6, field[12] % 5, &surface, typed);
    LTRBStruct const ltrb{small(field[0]), small(field[1]), small(field[2]), small(field[3])};
    Draw_Text_In_Rect_Ex(&surface, t, ltrb, font, field[7], field[13], typed, glow, 0, 0);

    // The procedure's text messages into buffers of exactly the size they are told.
    SendMessageA(window, ODM_SETTEXTW, 0, LPARAM(t));
    size_t const cells = size_t(unsigned(field[10]) % 4096);
    std::vector<WCHAR> wide(cells);
    SendMessageA(window, ODM_GETTEXTW, WPARAM(cells), LPARAM(cells != 0 ? wide.data() : nullptr));
    std::vector<char> narrow(cells);
    SendMessageA(window, ODM_GETTEXTA, WPARAM(cells), LPARAM(cells != 0 ? narrow.data() : nullptr));
    if (cells != 0 && wide[cells - 1] != 0) std::abort();
    if (cells != 0 && narrow[cells - 1] != 0) std::abort();
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    return {
        Input({2, 2, 40, 10, 3, 10, 0, 0xFFFFFF, 1, 0, 0, 1, 1, 0, 0, 0}, u"Commander"),
        Input({0, 0, 30, 8, 12, 10, 1, 0x00FFFF, 7, 2, 5, 4, 3, 4, 1, 0}, std::u16string(300, u'A')),
        Input({-5, -3, 100, 40, -1, -9, 0, -1, 2, 0, 4, 2, 2, 0, 0, 1}, u"a\r\nb\tc"),
    };
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    std::vector<uint8_t> head =
        Input({0, 0, 48, 24, 1 << 30, 0, 0, 0xFFFFFF, 1, 0, 4095, 1, 1, 4, 0, 0}, u"");
    return {{"sizes: one long text", repeated(head, {'A', 0}, n)},
            {"sizes: one long line of breaks", repeated(head, {'\n', 0}, n)}};
}
