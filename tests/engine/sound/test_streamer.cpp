// The link-time wraps behind the streamer model.
#include "tests/engine/sound/test_streamer.h"

#include <strings.h>

#include <windows.h>

#include <profileapi.h>

#include "mxaudio/audtimer.h"
#include "mxaudio/streamer.h"

namespace sound_test {

// Built on the first call, so code that runs during static initialisation can use it too. Callers
// get a reference to the one instance, which lets a test reset everything by assigning a fresh
// model.
StreamerModel& Model() {
    static StreamerModel model;
    return model;
}

// While false, the wraps in audio_test.cpp only count calls, and the speech and stream inits
// answer 1 without running the real ones.
bool ForwardAudioWraps = false;

} // namespace sound_test

using sound_test::Model;

extern "C" {
BOOL WINAPI __real_QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL WINAPI __real_QueryPerformanceCounter(LARGE_INTEGER* count);

// The model's milliseconds as a counter of 1 MHz, for the library's own clock readings.
BOOL WINAPI __wrap_QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    // Only the clock flag matters here, and the counter below tests the same one, so frequency and
    // count come from the same source. After flipping the flag, call InitAudioTimer again, as the
    // Heard fixture does.
    if (!Model().clock) return __real_QueryPerformanceFrequency(frequency);
    frequency->QuadPart = 1'000'000;
    return TRUE;
}
BOOL WINAPI __wrap_QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!Model().clock) return __real_QueryPerformanceCounter(count);
    // One 33 ms pass adds 33,000 counts, which is 0.033 s at 1 MHz.
    count->QuadPart = int64_t(Model().now) * 1000;
    return TRUE;
}

// The linker's wrap option binds these names to the real functions. Each must spell the mangled
// name exactly, so a changed parameter type needs a new name here and in its wrap.
uint64_t __real__Z12AudioGetTimev();
void __real__Z17AudioStreamerStopP13AudioStreamer(AudioStreamer* s);
void __real__Z18AudioStreamerPauseP13AudioStreamer(AudioStreamer* s);
void __real__Z19AudioStreamerResumeP13AudioStreamer(AudioStreamer* s);
void __real__Z20AudioStreamerFadeOutP13AudioStreamer(AudioStreamer* s);
int __real__Z20AudioStreamerPlayWAVP13AudioStreamerPKci(AudioStreamer* s, char const* name, int archive);
int __real__Z21AudioStreamerIsFadingPK13AudioStreamer(AudioStreamer const* s);
int __real__Z22AudioStreamerIsPlayingPK13AudioStreamer(AudioStreamer const* s);
void __real__Z24AudioStreamerWaitForFadeP13AudioStreamer(AudioStreamer* s);
uint64_t __real__Z25AudioStreamerEndTimeStampPK13AudioStreamer(AudioStreamer const* s);

uint64_t __wrap__Z12AudioGetTimev() {
    // Either flag selects the model's time: with clock alone, the streamers stay real but run on
    // simulated time.
    return Model().on || Model().clock ? Model().now : __real__Z12AudioGetTimev();
}
void __wrap__Z17AudioStreamerStopP13AudioStreamer(AudioStreamer* s) {
    if (!Model().on) return __real__Z17AudioStreamerStopP13AudioStreamer(s);
    sound_test::ModelStream& m = Model().Of(s);
    // Stopping an idle stream keeps the earlier stamp: stops at 500 and 800 leave 500.
    if (m.playing || m.fading) m.end = Model().now;
    m.playing = false;
    m.fading = false;
}
void __wrap__Z18AudioStreamerPauseP13AudioStreamer(AudioStreamer* s) {
    if (!Model().on) return __real__Z18AudioStreamerPauseP13AudioStreamer(s);
    ++Model().Of(s).pauses;
}
void __wrap__Z19AudioStreamerResumeP13AudioStreamer(AudioStreamer* s) {
    if (!Model().on) return __real__Z19AudioStreamerResumeP13AudioStreamer(s);
    // Held at zero, so a surplus resume cannot cancel a later pause.
    if (Model().Of(s).pauses > 0) --Model().Of(s).pauses;
}
void __wrap__Z20AudioStreamerFadeOutP13AudioStreamer(AudioStreamer* s) {
    if (!Model().on) return __real__Z20AudioStreamerFadeOutP13AudioStreamer(s);
    // The stream still counts as playing during the fade; fading a silent one does nothing.
    if (Model().Of(s).playing) Model().Of(s).fading = true;
}
int __wrap__Z20AudioStreamerPlayWAVP13AudioStreamerPKci(AudioStreamer* s, char const* name, int archive) {
    if (!Model().on) return __real__Z20AudioStreamerPlayWAVP13AudioStreamerPKci(s, name, archive);
    // Stops before the name is checked, so a refused play also ends the previous sound. The pause
    // count survives, so a paused stream stays silent until resumed.
    __wrap__Z17AudioStreamerStopP13AudioStreamer(s);
    Model().plays.emplace_back(s, name != nullptr ? name : "");
    if (name == nullptr) return 0;
    for (std::string const& f : Model().files) {
        // Names match regardless of case, and the archive argument plays no part in the model.
        if (strcasecmp(f.c_str(), name) != 0) continue;
        sound_test::ModelStream& m = Model().Of(s);
        m.playing = true;
        m.file = name;
        return 1;
    }
    return 0;
}
int __wrap__Z21AudioStreamerIsFadingPK13AudioStreamer(AudioStreamer const* s) {
    if (!Model().on) return __real__Z21AudioStreamerIsFadingPK13AudioStreamer(s);
    return Model().Of(s).fading;
}
int __wrap__Z22AudioStreamerIsPlayingPK13AudioStreamer(AudioStreamer const* s) {
    if (!Model().on) return __real__Z22AudioStreamerIsPlayingPK13AudioStreamer(s);
    return Model().Of(s).playing && Model().Of(s).pauses == 0;
}
void __wrap__Z24AudioStreamerWaitForFadeP13AudioStreamer(AudioStreamer* s) {
    if (!Model().on) return __real__Z24AudioStreamerWaitForFadeP13AudioStreamer(s);
    Model().Fade_Done(s);
}
uint64_t __wrap__Z25AudioStreamerEndTimeStampPK13AudioStreamer(AudioStreamer const* s) {
    if (!Model().on) return __real__Z25AudioStreamerEndTimeStampPK13AudioStreamer(s);
    return Model().Of(s).end;
}
} // extern "C"
