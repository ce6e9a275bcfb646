// DirectSound in memory and the software mixer that the host's audio device pulls, with the
// movie player's audio stream as a ring over one looping buffer.
#pragma once

#include <cstdint>

#include "dsound.h"

namespace tv2port {

struct AudioStream;

// Fills `frames` stereo frames at 44,100 Hz from every playing buffer.
void mix(int16_t* out, int frames);

// Null for a channel count outside 1-2 or a rate outside 4,000-192,000.
AudioStream* audio_stream_open(int rate, int channels);
void audio_stream_write(AudioStream* stream, const int16_t* samples, int frames);
void audio_stream_pause(AudioStream* stream, bool pause);
void audio_stream_volume(AudioStream* stream, int volume);
void audio_stream_close(AudioStream* stream);

// The DirectSound buffer behind a stream, for inspection.
IDirectSoundBuffer* audio_stream_buffer(AudioStream* stream);
uint64_t audio_stream_write_position(const AudioStream* stream);

} // namespace tv2port

// With TV2_NATIVE_AUDIO_FRAMES set: "audio-frame F S", S the sample frames handed to the device so
// far, silence included.
extern "C" void tv2port_log_frame_audio(int frame);
