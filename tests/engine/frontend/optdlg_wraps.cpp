// The option dialogs' suite puts fakes behind the display modes, the video mode, the render size,
// the network cards, the message box, the music, the beep, the cell drawers and the enhancement
// rows; each forwards to the real routine unless its fake is on.
#include "tests/engine/frontend/optdlg_fakes.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

class IPXInterfaceClass;
class ThemeClass;
class DisplayClass;
class AudioController;

namespace optdlg_fakes {
Fakes& fakes() {
    // Built on the first call and kept until exit, so every wrapper below reads and writes the
    // same instance. Switches, canned answers and logs left by one test stay there until something
    // resets them.
    static Fakes f;
    return f;
}
} // namespace optdlg_fakes

using optdlg_fakes::fakes;

extern "C" {
// The pairs follow the linker's --wrap convention: calls to the symbol land in __wrap_, and
// __real_ reaches the genuine routine. What follows the prefix must match the mangled name
// exactly, and extern "C" stops the compiler mangling it again. Non-static member functions take
// their object as an explicit first parameter.
int* __real__Z16EnumDisplayModesjjjjj(unsigned, unsigned, unsigned, unsigned, unsigned);
// Hands back a flat array of width, height pairs closed by a 0, 0 pair: modes 640x480 and 800x600
// give six ints, 640, 480, 800, 600, 0, 0. No filtering takes place; the maximum is only recorded,
// and the minimum and bit depth are ignored. The array comes from new[], and nothing here frees
// it.
int* __wrap__Z16EnumDisplayModesjjjjj(unsigned min_w, unsigned min_h, unsigned max_w, unsigned max_h,
                                      unsigned bits) {
    if (!fakes().modes_on) return __real__Z16EnumDisplayModesjjjjj(min_w, min_h, max_w, max_h, bits);
    fakes().asked_max = {int(max_w), int(max_h)};
    int* list = new int[fakes().modes.size() * 2 + 2];
    size_t i = 0;
    for (auto const& mode : fakes().modes) {
        list[i++] = mode.first;
        list[i++] = mode.second;
    }
    list[i++] = 0;
    list[i] = 0;
    return list;
}

bool __real__Z14Set_Video_ModeP6HWND__iii(HWND, int, int, int);
bool __wrap__Z14Set_Video_ModeP6HWND__iii(HWND window, int width, int height, int bits) {
    if (!fakes().video_on) return __real__Z14Set_Video_ModeP6HWND__iii(window, width, height, bits);
    // Logged before the result is chosen, so a refused mode change shows up in the calls too.
    fakes().calls.push_back("Set_Video_Mode(" + std::to_string(width) + "," + std::to_string(height) + ")");
    return !fakes().video_fails;
}

#if !TV2_EDITION_QM
void __real__Z14RB_Render_SizePiS_(int*, int*);
void __wrap__Z14RB_Render_SizePiS_(int* width, int* height) {
    // Only a scale of exactly 2 uses the fake. Both pointers are read and then overwritten, so
    // 800x600 comes back as 1432x1168.
    if (fakes().render_scale != 2) return __real__Z14RB_Render_SizePiS_(width, height);
    *width = 2 * *width - 168;
    *height = 2 * *height - 32;
}
#endif

bool __real__ZN17IPXInterfaceClass34Get_Network_Card_Address_As_StringEiPci(IPXInterfaceClass*, int, char*,
                                                                            int);
bool __wrap__ZN17IPXInterfaceClass34Get_Network_Card_Address_As_StringEiPci(IPXInterfaceClass* self, int card,
                                                                            char* buffer, int size) {
    if (!fakes().cards_on)
        return __real__ZN17IPXInterfaceClass34Get_Network_Card_Address_As_StringEiPci(self, card, buffer,
                                                                                      size);
    // The negative test must come first, since the cast would turn -1 into a huge index. On false
    // the buffer is left untouched.
    if (card < 0 || size_t(card) >= fakes().cards.size()) return false;
    // The size includes the terminator, so a longer address is cut to size - 1 characters.
    std::snprintf(buffer, size_t(size), "%s", fakes().cards[size_t(card)].c_str());
    return true;
}

int __real__ZN12BKMessageBox7ProcessEPKDsS1_S1_S1_b(char16_t const*, char16_t const*, char16_t const*,
                                                    char16_t const*, bool);
int __wrap__ZN12BKMessageBox7ProcessEPKDsS1_S1_S1_b(char16_t const* text, char16_t const* one,
                                                    char16_t const* two, char16_t const* three, bool keep) {
    if (!fakes().boxes_on)
        return __real__ZN12BKMessageBox7ProcessEPKDsS1_S1_S1_b(text, one, two, three, keep);
    // Only the text and the first button are kept, joined by a bar, as in "Sure?|OK". Null becomes
    // an empty string because a std::u16string can't be built from a null pointer.
    fakes().boxes.push_back(std::u16string(text != nullptr ? text : u"") + u"|" +
                            (one != nullptr ? one : u""));
    return 0;
}

void __real__ZN10ThemeClass10Queue_SongEi(ThemeClass*, int);
void __wrap__ZN10ThemeClass10Queue_SongEi(ThemeClass* self, int theme) {
    if (!fakes().music_on) return __real__ZN10ThemeClass10Queue_SongEi(self, theme);
    // Songs, stops, sounds, video modes and enhancement steps share one list, so a test can check
    // their order against each other.
    fakes().calls.push_back("Queue_Song(" + std::to_string(theme) + ")");
}

void __real__ZN10ThemeClass4StopEb(ThemeClass*, bool);
void __wrap__ZN10ThemeClass4StopEb(ThemeClass* self, bool fade) {
    if (!fakes().music_on) return __real__ZN10ThemeClass4StopEb(self, fade);
    fakes().calls.push_back(fade ? "Stop(true)" : "Stop(false)");
}

void* __real__ZN8VocClass10PlayGlobalEifiP15AudioController(int, float, int, AudioController*);
void* __wrap__ZN8VocClass10PlayGlobalEifiP15AudioController(int voc, float volume, int priority,
                                                            AudioController* controller) {
    // Sounds hang on the music switch, not one of their own. When faked, the caller gets a null
    // result.
    if (!fakes().music_on)
        return __real__ZN8VocClass10PlayGlobalEifiP15AudioController(voc, volume, priority, controller);
    fakes().calls.push_back("PlayGlobal(" + std::to_string(voc) + ")");
    return nullptr;
}

void __real__ZN12DisplayClass19Reinit_Cell_DrawersEv(DisplayClass*);
void __wrap__ZN12DisplayClass19Reinit_Cell_DrawersEv(DisplayClass* self) {
    if (!fakes().drawers_on) return __real__ZN12DisplayClass19Reinit_Cell_DrawersEv(self);
    ++fakes().cell_drawer_rebuilds;
}

bool __real__ZN9OwnerDraw21WS_Save_Dialog_ValuesEP6HWND__(HWND);
bool __wrap__ZN9OwnerDraw21WS_Save_Dialog_ValuesEP6HWND__(HWND dialog) {
    if (!fakes().enh_on) return __real__ZN9OwnerDraw21WS_Save_Dialog_ValuesEP6HWND__(dialog);
    fakes().calls.push_back("slide out");
    return fakes().slides;
}

#if !TV2_EDITION_QM
void __real__Z11DebugStringPKcz(char const* format, ...);
void __wrap__Z11DebugStringPKcz(char const* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    // The arguments are formatted here because a variadic list can't be passed on through "...".
    // Lines longer than 511 characters are cut.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (fakes().debug_on) fakes().debug_lines.emplace_back(line);
    // The real routine runs whether or not the line was captured. Passing the text through "%s"
    // keeps any percent sign in it from being read as a format again.
    __real__Z11DebugStringPKcz("%s", line);
}
#endif

// The enhancement rows: `rows` rows of three values, row 2 at its automatic value; the preset
// "Original" is all values 0 and "Enhanced" all values 1.
void __real_tv2_enh_begin();
void __wrap_tv2_enh_begin() {
    if (!fakes().enh_on) return __real_tv2_enh_begin();
    // Edits go to this working copy, and only accept writes them back. Calling begin again without
    // accept therefore drops them.
    fakes().pending = fakes().committed;
    fakes().calls.push_back("begin");
}
int __real_tv2_enh_rows();
int __wrap_tv2_enh_rows() {
    return fakes().enh_on ? int(fakes().committed.size()) : __real_tv2_enh_rows();
}
const char* __real_tv2_enh_label(int);
const char* __wrap_tv2_enh_label(int row) {
    if (!fakes().enh_on) return __real_tv2_enh_label(row);
    // The returned pointer stays good only until the next call, which overwrites the string.
    static std::string text;
    text = "Row " + std::to_string(row);
    return text.c_str();
}
const char* __real_tv2_enh_help(int);
const char* __wrap_tv2_enh_help(int row) {
    if (!fakes().enh_on) return __real_tv2_enh_help(row);
    // General help and row help have separate slots, so one of each can be held at once; two row
    // helps share a slot, and the later replaces the earlier.
    static std::string text[2];
    std::string& slot = text[row < 0 ? 0 : 1];
    slot = row < 0 ? "General help" : "Help of row " + std::to_string(row);
    return slot.c_str();
}
bool __real_tv2_enh_automatic(int);
bool __wrap_tv2_enh_automatic(int row) {
    return fakes().enh_on ? row == 2 : __real_tv2_enh_automatic(row);
}
int __real_tv2_enh_value_count(int);
int __wrap_tv2_enh_value_count(int row) {
    return fakes().enh_on ? 3 : __real_tv2_enh_value_count(row);
}
const char* __real_tv2_enh_value_name(int, int);
const char* __wrap_tv2_enh_value_name(int row, int value) {
    if (!fakes().enh_on) return __real_tv2_enh_value_name(row, value);
    static char const* const names[] = {"Off", "On", "Auto"};
    // The bounds match the count of three given above; any other value has an empty name.
    return value >= 0 && value < 3 ? names[value] : "";
}
int __real_tv2_enh_value_index(int);
int __wrap_tv2_enh_value_index(int row) {
    if (!fakes().enh_on) return __real_tv2_enh_value_index(row);
    // A row out of range reads as 0, which is also the index of "Off".
    return row >= 0 && size_t(row) < fakes().pending.size() ? fakes().pending[size_t(row)] : 0;
}
void __real_tv2_enh_set_value(int, int);
void __wrap_tv2_enh_set_value(int row, int value) {
    if (!fakes().enh_on) return __real_tv2_enh_set_value(row, value);
    // Rows out of range are ignored, but the value itself is stored unchecked.
    if (row >= 0 && size_t(row) < fakes().pending.size()) fakes().pending[size_t(row)] = value;
}
void __real_tv2_enh_set_preset(int);
void __wrap_tv2_enh_set_preset(int enhanced) {
    if (!fakes().enh_on) return __real_tv2_enh_set_preset(enhanced);
    // Overwrites every pending row, row 2 included, and leaves the committed values alone.
    for (int& value : fakes().pending) value = enhanced != 0 ? 1 : 0;
}
const char* __real_tv2_enh_preset();
const char* __wrap_tv2_enh_preset() {
    if (!fakes().enh_on) return __real_tv2_enh_preset();
    // Both flags start true and fall at the first value that differs: 0, 0, 0 gives "Original",
    // while 0, 1, 0 clears both and gives an empty name. With no rows both stay true, and
    // "Original" wins.
    bool all0 = true, all1 = true;
    for (int value : fakes().pending) {
        all0 = all0 && value == 0;
        all1 = all1 && value == 1;
    }
    return all0 ? "Original" : all1 ? "Enhanced" : "";
}
void __real_tv2_enh_accept();
void __wrap_tv2_enh_accept() {
    if (!fakes().enh_on) return __real_tv2_enh_accept();
    fakes().committed = fakes().pending;
    fakes().calls.push_back("accept");
}
}

extern "C" int __real__ZN9OwnerDraw26PrepareDialogChildControlsEP6HWND__l(HWND dialog, LPARAM parameter);
extern "C" int __wrap__ZN9OwnerDraw26PrepareDialogChildControlsEP6HWND__l(HWND dialog, LPARAM parameter) {
    // When this switch is on, the real preparation is skipped and the caller gets 0.
    if (optdlg_fakes::fakes().plain_controls) return 0;
    return __real__ZN9OwnerDraw26PrepareDialogChildControlsEP6HWND__l(dialog, parameter);
}
