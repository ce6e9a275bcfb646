// The recorders of the map selection's and the score dialog's outside calls.
#include "tests/engine/screens/mapsel_wraps.h"

#include <windows.h>

#include "mxaudio/audevent.h"
#include "sound/theme.h"

namespace mapseltest {

// Stands in for chosen functions through the linker's --wrap convention: a call to a mangled
// symbol lands in its __wrap_ twin, which notes it in the one shared Calls record and, the message
// box apart, passes it on to __real_. A song is noted in two steps, From_Name leaving its name
// behind for the next Play_Song to pick up. The record keeps growing until clear() is called on
// it.
Calls& calls() {
    static Calls record;
    return record;
}

namespace {

// Keeps the low byte of each character, so ASCII reads back unchanged; a null pointer gives an
// empty string.
std::string Narrow(WCHAR const* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) out.push_back(char(*text));
    return out;
}

// The theme last named, until it is played.
std::string& Named() {
    static std::string name;
    return name;
}

} // namespace
} // namespace mapseltest

extern "C" {
int __wrap__ZN12BKMessageBox7ProcessEPKDsS1_S1_S1_b(WCHAR const* message, WCHAR const* button1, WCHAR const*,
                                                    WCHAR const*, bool) {
    mapseltest::calls().boxes.push_back({mapseltest::Narrow(message), mapseltest::Narrow(button1)});
    // No box opens and 0 is the answer at once, so a test does not wait for a click.
    return 0;
}

ThemeType __real__ZNK10ThemeClass9From_NameEPKc(ThemeClass const* self, char const* name);
ThemeType __wrap__ZNK10ThemeClass9From_NameEPKc(ThemeClass const* self, char const* name) {
    // A later name replaces one that was not played. Null becomes an empty text, as a std::string
    // may not be assigned from a null pointer.
    mapseltest::Named() = name != nullptr ? name : "";
    return __real__ZNK10ThemeClass9From_NameEPKc(self, name);
}

int __real__ZN10ThemeClass9Play_SongEi(ThemeClass* self, int theme);
int __wrap__ZN10ThemeClass9Play_SongEi(ThemeClass* self, int theme) {
    mapseltest::calls().themes.push_back(mapseltest::Named());
    // Emptied so that a song started by number alone is noted as an empty text, not under an older
    // name.
    mapseltest::Named().clear();
    return __real__ZN10ThemeClass9Play_SongEi(self, theme);
}

AudioEvent* __real__ZN8VocClass10PlayGlobalEifiP15AudioController(int index, float volume, int pan,
                                                                  AudioController* controller);
AudioEvent* __wrap__ZN8VocClass10PlayGlobalEifiP15AudioController(int index, float volume, int pan,
                                                                  AudioController* controller) {
    mapseltest::calls().globals.push_back({index, volume, pan, controller});
    return __real__ZN8VocClass10PlayGlobalEifiP15AudioController(index, volume, pan, controller);
}

void __real__ZN15AudioController3EndEv(AudioController* self);
void __wrap__ZN15AudioController3EndEv(AudioController* self) {
    mapseltest::calls().ends++;
    __real__ZN15AudioController3EndEv(self);
}

void __real__ZN15AudioController7ReleaseEv(AudioController* self);
void __wrap__ZN15AudioController7ReleaseEv(AudioController* self) {
    mapseltest::calls().releases++;
    __real__ZN15AudioController7ReleaseEv(self);
}
}
