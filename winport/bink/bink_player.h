// The movie player's interface under its C names: the whole file read at open, frames due by the
// game clock, the first track's sound into the mixer's movie stream, the picture through the video
// decoder into 16-bit buffers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "winport/bink/bink_audio.h"
#include "winport/bink/bink_video.h"

namespace tv2port {
struct AudioStream;
}

struct BinkRecord {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t frame_count = 0;
    uint32_t frame_num = 0;
    uint32_t last_frame_num = 0;
    uint32_t rate_num = 0;
    uint32_t rate_den = 0;
    bool frame_advanced = false;
    double start_time = 0;
    bool timing_started = false;
    double paused_at = 0;
    std::vector<uint8_t> file_image;
    std::vector<uint32_t> frame_offsets;
    uint32_t track_count = 0;
    std::unique_ptr<tv2port::BinkAudio> audio;
    tv2port::AudioStream* stream = nullptr;
    uint32_t last_audio_frame = 0;
    std::unique_ptr<std::vector<int16_t>> wav_samples;
    std::vector<uint8_t> key_frames;
    std::unique_ptr<tv2port::BinkVideo> video;
    uint32_t last_video_frame = 0;
    int32_t serial = 0;
    bool full_screen = false;
};

extern "C" {
BinkRecord* BinkOpen(const char* name, uint32_t flags);
void BinkClose(BinkRecord* record);
int BinkDoFrame(BinkRecord* record);
void BinkNextFrame(BinkRecord* record);
int BinkWait(BinkRecord* record);
int BinkGoto(BinkRecord* record, uint32_t frame, int32_t flags);
int BinkPause(BinkRecord* record, int pause);
void BinkSetVolume(BinkRecord* record, int32_t volume);
int BinkSetSoundSystem(void* opener, void* sound_object);
int BinkOpenDirectSound(uintptr_t parameter);
const char* BinkGetError();
int BinkDDSurfaceType(void* surface);
int BinkCopyToBuffer(BinkRecord* record, void* dest, int pitch, int dest_height, int x, int y,
                     uint32_t flags);
}

namespace tv2port::bink_player {
constexpr uint32_t open_from_handle = 0x00800000;
namespace testing {
// Forgets the skip switch, the dump prefix and the sound system, as at start-up, so a test sees its
// own environment; the movie count and the volume stay.
void reset();
} // namespace testing
} // namespace tv2port::bink_player
