// The movie player's interface over the whole file in memory: the container, the timing on the
// game clock, the sound into the mixer's movie stream, the picture, and the frame and sound dumps.
#include "winport/bink/bink_player.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "winport/core/hold.h"
#include "winport/core/unimplemented.h"
#include "winport/dsound/mixer.h"
#include "windows.h"
#include "winport/user32/movie_state.h"

namespace {

// Plays a movie held whole in memory. BinkOpen checks the container and builds the frame index,
// decoders and sound stream; the caller then repeats BinkDoFrame, BinkCopyToBuffer, BinkNextFrame
// and BinkWait until BinkClose frees the record. Frames count from 1, and each is due at a time
// worked out from start_time on the game clock, which pausing and jumping shift. The settings
// below are shared by all movies, so the sound system has to be set before a movie is opened if it
// is to be heard.
std::string last_error;
// Kept between movies: a stream opened later starts at the value set last.
int32_t volume = 32768;
bool sound_system = false;
int32_t movies = 0;
int32_t full_movies = 0;
// -1 until the environment has been read, then 0 or 1 for the rest of the run.
int skip_state = -1;
bool dump_read = false;
std::string dump_prefix;

int skip_movies() {
    if (skip_state < 0) {
        const char* v = std::getenv("TV2_NATIVE_MOVIE_SKIP");
        skip_state = v && v[0] != '\0' && v[0] != '0' ? 1 : 0;
    }
    return skip_state;
}

double now() {
    return double(tv2port::game_clock_ns()) / 1e9;
}

// Seconds from the start until frame k is due: frame 1 at 0, frame 31 at 30/1 frames per second at
// 1.0. BinkOpen keeps rate_num at 1 or more, so the division is defined.
double elapsed(const BinkRecord& r, uint32_t k) {
    if (k < 2) return 0;
    return double(k - 1) * double(r.rate_den) / double(r.rate_num);
}

// Reads little-endian and checks no bounds; the caller must know that offset + 4 lies within the
// image.
uint32_t word_at(const std::vector<uint8_t>& image, uint64_t offset) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(image[size_t(offset) + size_t(i)]) << (8 * i);
    return v;
}

void poll_full(const BinkRecord& r) {
    if (r.full_screen) tv2port::note_movie_frame();
}

void count_full(int delta) {
    const bool before = full_movies > 0;
    full_movies += delta;
    // Tells the rest of the port only when the count leaves or returns to zero, so a second
    // full-screen movie changes nothing.
    if ((full_movies > 0) != before) tv2port::set_fullscreen_movies(full_movies > 0);
}

// Reads up to `size` bytes in reads of 16 MiB, appending to `out` as they arrive, so a header
// that claims more than the file holds costs only what the file holds.
uint64_t read_into(HANDLE file, std::vector<uint8_t>& out, uint64_t size) {
    constexpr uint64_t step = uint64_t(1) << 24;
    uint64_t done = 0;
    while (done < size) {
        const uint64_t want = std::min(size - done, step);
        const size_t at = out.size();
        out.resize(at + size_t(want));
        DWORD got = 0;
        const BOOL ok = ReadFile(file, out.data() + at, DWORD(want), &got, nullptr);
        // Cuts the buffer back to what arrived, so its size always equals the bytes read even
        // after a short or failed read.
        out.resize(at + std::min<uint64_t>(got, want));
        done += std::min<uint64_t>(got, want);
        if (!ok || got == 0) break;
    }
    return done;
}

void write_dump(const BinkRecord& r, uint32_t frame) {
    char name[512];
    std::snprintf(name, sizeof(name), "%s-%02d-%04u.bmp", dump_prefix.c_str(), r.serial, frame);
    const uint32_t w = r.width, h = r.height;
    if (w == 0 || h == 0 || w > 4096 || h > 4096) return;
    std::vector<uint8_t> pixels(size_t(w) * h * 2, 0);
    tv2port::bink_video_copy_565(r.video.get(), pixels.data(), int(w * 2), int(h), 0, 0);
    FILE* f = std::fopen(name, "wb");
    if (!f) return;
    // BMP rows are padded to a multiple of four bytes: a width of 5 takes 15 bytes and is stored
    // as 16.
    const uint32_t row = (w * 3 + 3) & ~3u;
    uint8_t header[54] = {};
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) header[at + i] = uint8_t(v >> (8 * i));
    };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, row * h + 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    header[26] = 1;
    header[28] = 24;
    std::fwrite(header, 1, sizeof(header), f);
    std::vector<uint8_t> line(row, 0);
    // A positive height in the header means the bottom row comes first, so the rows are written
    // from last to first.
    for (uint32_t y = h; y-- > 0;) {
        for (uint32_t x = 0; x < w; ++x) {
            const uint16_t p =
                uint16_t(pixels[(size_t(y) * w + x) * 2] | pixels[(size_t(y) * w + x) * 2 + 1] << 8);
            // The order is blue, green, red. The low bits stay zero, so full white 0xFFFF comes
            // out as F8 FC F8.
            line[x * 3] = uint8_t((p << 3) & 0xF8);
            line[x * 3 + 1] = uint8_t((p >> 3) & 0xFC);
            line[x * 3 + 2] = uint8_t((p >> 8) & 0xF8);
        }
        std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fclose(f);
}

// Runs at close, once all the sound has been gathered in memory. The name is the same for every
// movie, so a later one replaces the file.
void write_wav(const BinkRecord& r) {
    const char* name = std::getenv("TV2_NATIVE_BINK_WAV");
    if (!name || !r.wav_samples || r.wav_samples->empty() || !r.audio) return;
    FILE* f = std::fopen(name, "wb");
    if (!f) return;
    const uint32_t c = uint32_t(r.audio->output_channels), rate = uint32_t(r.audio->sample_rate);
    const uint32_t data = uint32_t(r.wav_samples->size() * 2);
    uint8_t h[44] = {};
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) h[at + i] = uint8_t(v >> (8 * i));
    };
    auto put16 = [&](int at, uint32_t v) {
        h[at] = uint8_t(v);
        h[at + 1] = uint8_t(v >> 8);
    };
    std::memcpy(h, "RIFF", 4);
    put32(4, data + 36);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, c);
    put32(24, rate);
    put32(28, rate * c * 2);
    put16(32, c * 2);
    put16(34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(40, data);
    std::fwrite(h, 1, sizeof(h), f);
    std::vector<uint8_t> bytes(r.wav_samples->size() * 2);
    for (size_t i = 0; i < r.wav_samples->size(); ++i) {
        const uint16_t s = uint16_t((*r.wav_samples)[i]);
        bytes[2 * i] = uint8_t(s);
        bytes[2 * i + 1] = uint8_t(s >> 8);
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The span [start, end) of frame k (1-based) when it lies within the file.
bool frame_span(const BinkRecord& r, uint32_t k, uint64_t& start, uint64_t& end) {
    start = r.frame_offsets[k - 1];
    end = r.frame_offsets[k];
    return end <= r.file_image.size();
}

void do_audio(BinkRecord& r) {
    if (!(r.stream || r.wav_samples) || !r.audio || r.frame_num < 1 || r.frame_num > r.frame_count ||
        r.frame_num == r.last_audio_frame)
        return;
    // After a jump the saved tail belongs to another place in the movie, so the decoder is told
    // not to blend with it.
    if (r.frame_num != r.last_audio_frame + 1) r.audio->first = true;
    // Marked before the checks below, so a frame that fails them is not tried again on the next
    // call.
    r.last_audio_frame = r.frame_num;
    uint64_t start, end;
    if (!frame_span(r, r.frame_num, start, end) || start + 4 > end) return;
    // A frame begins with the first track's packet: a four-byte length, then that many bytes. The
    // length is tested against the end of the frame before anything is decoded.
    const uint64_t p = word_at(r.file_image, start);
    if (start + 4 + p > end) return;
    std::vector<int16_t> samples;
    r.audio->packet(r.file_image.data() + start + 4, size_t(p), samples);
    if (samples.empty()) return;
    const int channels = r.audio->output_channels;
    if (r.stream)
        tv2port::audio_stream_write(r.stream, samples.data(), int(samples.size() / size_t(channels)));
    if (r.wav_samples) r.wav_samples->insert(r.wav_samples->end(), samples.begin(), samples.end());
}

void do_video(BinkRecord& r) {
    if (!r.video || r.frame_num < 1 || r.frame_num > r.frame_count || r.frame_num == r.last_video_frame)
        return;
    if (!dump_read) {
        dump_read = true;
        const char* v = std::getenv("TV2_NATIVE_BINK_DUMP");
        dump_prefix = v ? v : "";
    }
    uint32_t from = r.frame_num;
    // Pictures build on earlier ones, so anything but the next frame restarts from the nearest key
    // frame at or before the target. With frame 10 shown, 50 asked for and key frames at 1 and 40,
    // frames 40 to 50 are decoded; with no key frame marked, it starts from 1.
    if (from != 1 && from != r.last_video_frame + 1) {
        from = 1;
        for (uint32_t k = r.frame_num; k >= 2; --k)
            if (r.key_frames[k - 1]) {
                from = k;
                break;
            }
    }
    for (uint32_t a = from; a <= r.frame_num; ++a) {
        uint64_t start, end;
        if (!frame_span(r, a, start, end) || start > end) break;
        bool fits = true;
        // Steps over the sound of every track to reach the picture data. The sums are 64-bit, so a
        // huge length cannot wrap round and pass the test against end.
        for (uint32_t t = 0; t < r.track_count; ++t) {
            if (start + 4 > end) {
                fits = false;
                break;
            }
            start += 4 + uint64_t(word_at(r.file_image, start));
        }
        if (!fits || start > end) break;
        tv2port::bink_video_decode(r.video.get(), r.file_image.data() + start, size_t(end - start));
        if (!dump_prefix.empty() && (a == 1 || a % 30 == 0)) write_dump(r, a);
    }
    r.last_video_frame = r.frame_num;
}

} // namespace

extern "C" {

BinkRecord* BinkOpen(const char* name, uint32_t flags) {
    if (tv2port::skip_startup_movies()) {
        last_error = "skipped (start-up movie after a game swap)";
        return nullptr;
    }
    // With this flag the name argument is really an open file handle. It is read from its current
    // position and stays the caller's to close.
    const bool from_handle = (flags & tv2port::bink_player::open_from_handle) != 0;
    HANDLE file = from_handle
                      ? reinterpret_cast<HANDLE>(const_cast<char*>(name))
                      : CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (!from_handle && (file == INVALID_HANDLE_VALUE || file == nullptr)) {
        last_error = "file not found";
        return nullptr;
    }
    std::vector<uint8_t> image;
    bool is_bink = read_into(file, image, 44) == 44 && std::memcmp(image.data(), "BIK", 3) == 0;
    uint32_t n = 0;
    if (is_bink) {
        // The word at 4 is the file size less 8. As 44 bytes are already read, n - 36 remain, and
        // the lower limit of 36 keeps that from going below zero.
        n = word_at(image, 4);
        is_bink = n >= 36 && n <= 0x7FFFFFF8u;
    }
    if (is_bink) is_bink = read_into(file, image, uint64_t(n) - 36) == uint64_t(n) - 36;
    if (!from_handle) CloseHandle(file);
    if (!is_bink) {
        last_error = "not a Bink file";
        tv2port::trace("BinkOpen: not a Bink file");
        return nullptr;
    }
    auto r = std::make_unique<BinkRecord>();
    const uint64_t size = uint64_t(n) + 8;
    const char revision = char(image[3]);
    r->width = word_at(image, 20);
    r->height = word_at(image, 24);
    r->frame_count = word_at(image, 8);
    r->frame_num = 1;
    const uint32_t num = word_at(image, 28), den = word_at(image, 32);
    // Forces a denominator of at least 1 and a rate of at least one frame per second, so 1/2 is
    // played as 2/2.
    r->rate_den = den > 1 ? den : 1;
    r->rate_num = num > r->rate_den ? num : r->rate_den;
    const uint32_t tracks = word_at(image, 40);
    r->file_image = std::move(image);
    const bool accepted = tracks <= 256 && 44 + 12 * uint64_t(tracks) <= size;
    r->track_count = accepted ? tracks : 0;
    uint32_t rate = 0, audio_flags = 0;
    if (accepted && tracks > 0) {
        // The track table is three runs of one word per track. This is the first word of the
        // second run, so only the first track is played: the rate in the low half, the decoder's
        // flags in the high half.
        const uint32_t w = word_at(r->file_image, 44 + 4 * uint64_t(tracks));
        rate = w & 0xFFFF;
        audio_flags = w >> 16;
    }
    const uint64_t index = 44 + (accepted ? 12 : 4) * uint64_t(tracks);
    const uint64_t frames = r->frame_count;
    // An index that does not fit leaves a record with no frames: it opens, but nothing in it is
    // decoded.
    if (index + 4 * frames + 4 > size) {
        r->frame_count = 0;
    } else {
        // One entry more than there are frames, since a frame's end is the start of the next.
        r->frame_offsets.resize(size_t(frames + 1));
        r->key_frames.resize(size_t(frames + 1));
        for (uint64_t i = 0; i <= frames; ++i) {
            const uint32_t w = word_at(r->file_image, index + 4 * i);
            // The lowest bit marks a key frame and the rest is the offset: 0x1235 is a key frame
            // at 0x1234.
            r->frame_offsets[size_t(i)] = w & ~1u;
            r->key_frames[size_t(i)] = uint8_t(w & 1);
        }
    }
    if (r->track_count != 0 && rate != 0 && r->frame_count != 0) {
        r->audio = std::make_unique<tv2port::BinkAudio>();
        r->audio->init(int(rate), audio_flags, revision == 'b');
        // Without a stream the decoder still exists, but do_audio uses it only when the sound is
        // being collected for the WAV file.
        if (sound_system && !skip_movies()) {
            r->stream = tv2port::audio_stream_open(int(rate), r->audio->output_channels);
            if (r->stream) tv2port::audio_stream_volume(r->stream, volume);
        }
        if (std::getenv("TV2_NATIVE_BINK_WAV")) r->wav_samples = std::make_unique<std::vector<int16_t>>();
    }
    r->serial = ++movies;
    // Skipped movies need no picture unless frames are being dumped. The limit keeps a huge size
    // from turning negative as an int.
    if (r->frame_count != 0 && (!skip_movies() || std::getenv("TV2_NATIVE_BINK_DUMP")))
        r->video = tv2port::bink_video_open(int(std::min<uint32_t>(r->width, 0x7FFFFFFF)),
                                            int(std::min<uint32_t>(r->height, 0x7FFFFFFF)));
    // Only a movie with sound and at least 400 wide counts as full-screen; BinkClose takes it off
    // the count again.
    if (r->track_count != 0 && r->width >= 400) {
        r->full_screen = true;
        count_full(1);
        tv2port::note_movie_frame();
    }
    tv2port::trace("BinkOpen: '%c' %dx%d, %u frames at %u/%u fps, %u audio tracks (%u Hz, flags 0x%X)%s",
                   revision, int(r->width), int(r->height), r->frame_count, r->rate_num, r->rate_den,
                   r->track_count, rate, audio_flags, r->stream ? ", sound" : "");
    // The caller owns the record from here until BinkClose.
    return r.release();
}

void BinkClose(BinkRecord* record) {
    if (!record) return;
    std::unique_ptr<BinkRecord> r(record);
    if (r->full_screen) count_full(-1);
    if (r->stream) tv2port::audio_stream_close(r->stream);
    r->stream = nullptr;
    write_wav(*r);
    tv2port::bink_video_close(std::move(r->video));
}

int BinkDoFrame(BinkRecord* record) {
    if (!record) return 0;
    BinkRecord& r = *record;
    poll_full(r);
    // The clock starts with the first frame shown, not at open, so time spent between the two does
    // not make the movie run late.
    if (!r.timing_started) {
        r.start_time = now() - elapsed(r, r.frame_num);
        r.timing_started = true;
    }
    do_audio(r);
    do_video(r);
    return 0;
}

void BinkNextFrame(BinkRecord* record) {
    if (!record) return;
    record->last_frame_num = record->frame_num;
    // May go past the last frame; the decoding steps then do nothing and the last picture stays.
    ++record->frame_num;
    record->frame_advanced = true;
}

// Returns 1 while the current frame is not yet due and 0 once it is.
int BinkWait(BinkRecord* record) {
    if (!record) return 0;
    BinkRecord& r = *record;
    poll_full(r);
    // When skipping, the clock is ignored: each advance gives a single wait and the next call says
    // the frame is due.
    if (skip_movies()) {
        if (r.frame_advanced) {
            r.frame_advanced = false;
            return 1;
        }
        return 0;
    }
    if (r.paused_at != 0) return 1;
    if (!r.timing_started) return 0;
    return now() - r.start_time < elapsed(r, r.frame_num) ? 1 : 0;
}

int BinkGoto(BinkRecord* record, uint32_t frame, int32_t) {
    if (!record) return 0;
    BinkRecord& r = *record;
    r.last_frame_num = r.frame_num;
    r.frame_num = frame < 2 ? 1 : frame;
    const double t = now();
    r.start_time = t - elapsed(r, r.frame_num);
    r.timing_started = true;
    // Restarts the pause at the jump, so that resuming adds only the time after it. Paused at 10,
    // sent at 15 to a frame due after 4 s, start_time is 11; resuming at 20 makes it 16, and the
    // frame is due at once.
    if (r.paused_at != 0) r.paused_at = t;
    return 0;
}

int BinkPause(BinkRecord* record, int pause) {
    if (!record) return 0;
    BinkRecord& r = *record;
    if (pause && r.paused_at == 0) {
        r.paused_at = now();
        if (r.stream) tv2port::audio_stream_pause(r.stream, true);
    } else if (!pause && r.paused_at != 0) {
        // Moves the start by the length of the pause: started at 2, paused at 10 and resumed at
        // 13, the movie now counts from 5.
        r.start_time += now() - r.paused_at;
        r.paused_at = 0;
        if (r.stream) tv2port::audio_stream_pause(r.stream, false);
    }
    return r.paused_at != 0 ? 1 : 0;
}

// The record may be null; the value then only serves movies opened later.
void BinkSetVolume(BinkRecord* record, int32_t value) {
    volume = value;
    if (record && record->stream) tv2port::audio_stream_volume(record->stream, value);
}

int BinkSetSoundSystem(void*, void* sound_object) {
    sound_system = sound_object != nullptr;
    return 1;
}

int BinkOpenDirectSound(uintptr_t) {
    return 1;
}

// The text is that of the last failed open, as success does not clear it. The pointer is good
// until another failure changes the string.
const char* BinkGetError() {
    return last_error.c_str();
}

// Whatever the surface, the answer is the one type for which BinkCopyToBuffer delivers the
// picture.
int BinkDDSurfaceType(void*) {
    return 10;
}

int BinkCopyToBuffer(BinkRecord* record, void* dest, int pitch, int dest_height, int x, int y,
                     uint32_t flags) {
    if (!record) return 0;
    const BinkRecord& r = *record;
    const uint32_t t = flags & 15;
    if (t == 15) return 0;
    // Bytes per pixel by surface type: 0 takes 1, types 1 and 2 take 3, types 3 to 6 take 4, the
    // others 2.
    const int bpp = t == 0 ? 1 : t <= 2 ? 3 : t <= 6 ? 4 : 2;
    if (!dest || pitch <= 0) return 0;
    auto* out = static_cast<uint8_t*>(dest);
    if (r.video && t == 10 && r.last_video_frame != 0) {
        tv2port::bink_video_copy_565(r.video.get(), out, pitch, dest_height, x, y);
        return 0;
    }
    if (r.height == 0 || x < 0 || y < 0 || y >= dest_height) return 0;
    // With no picture to give, or another surface type, the movie's rectangle is cleared instead,
    // clipped to the buffer: a pitch of 1280 at 2 bytes with x = 600 leaves 40 columns of a
    // 320-wide movie.
    const int64_t columns = std::min<int64_t>(int64_t(r.width), int64_t(pitch / bpp) - x);
    if (columns <= 0) return 0;
    const int64_t rows = std::min<int64_t>(int64_t(dest_height) - y, int64_t(r.height));
    for (int64_t i = 0; i < rows; ++i)
        std::memset(out + (int64_t(y) + i) * pitch + int64_t(x) * bpp, 0, size_t(columns * bpp));
    return 0;
}

} // extern "C"

namespace tv2port::bink_player::testing {
// Open full-screen movies stay counted, so closing them later still balances.
void reset() {
    skip_state = -1;
    dump_read = false;
    dump_prefix.clear();
    sound_system = false;
}
} // namespace tv2port::bink_player::testing
