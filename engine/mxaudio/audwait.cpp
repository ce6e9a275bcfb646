// Waiting for a level's or a streamer's fade, serving the game meanwhile. Apart from the
// records: it reaches into the game's background service, which a program of the library alone
// need not link.
#include "game/vanquel.h"
#include "mxaudio/audlib.h"
#include "mxaudio/audtimer.h"
#include "mxaudio/streamer.h"

void AudioLevelWaitFade(AudioLevel* level) {
    uint64_t const start = AudioGetTime();
    if (!AudioLevelIsFading(level)) return;
    for (;;) {
        if (AudioGetTime() >= start + level->duration) return;
        Call_Back();
        if (!AudioLevelIsFading(level)) return;
    }
}

void AudioStreamerWaitForFade(AudioStreamer* streamer) {
    uint64_t const start = AudioGetTime();
    if (!AudioStreamerIsPlaying(streamer)) return;
    AudioLevel* const volume = &streamer->channel->attribs.volume;
    for (;;) {
        if (!AudioLevelIsFading(volume)) return;
        if (AudioGetTime() >= start + volume->duration) return;
        Call_Back();
        if (!AudioStreamerIsPlaying(streamer)) return;
    }
}
