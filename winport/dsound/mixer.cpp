// DirectSound in memory: sound buffers mixed in software into one 44,100 Hz stereo 16-bit stream,
// silent playback on the game clock when no device opens, and the movie player's audio ring.
#include "winport/dsound/mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "winport/core/hold.h"
#include "winport/core/host.h"
#include "winport/core/ref_counted.h"
#include "winport/core/unimplemented.h"

namespace {

// Both the rate asked of the host and the divisor that turns each buffer's own rate into a step.
// The two must agree, or every sound would play at the wrong pitch.
constexpr int output_rate = 44100;

// The mixer reads one or two samples of 8 or 16 bits at the start of each block: a format whose
// block is shorter cannot be mixed, and its buffer plays silently. Any other format is kept.
bool mixable(const WAVEFORMATEX& f) {
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
    // Sixteen-bit stereo reads 4 bytes, so a block of 2 is refused. Six channels in 12-byte blocks
    // pass, and only the first two are heard. A passing format has a block of at least one byte,
    // so mix_buffer can divide by it.
    const unsigned read = (f.wBitsPerSample / 8u) * (f.nChannels > 1 ? 2u : 1u);
    return f.nBlockAlign >= read;
}

void report_unmixable(const WAVEFORMATEX& f) {
    if (mixable(f)) return;
    std::fprintf(stderr,
                 "tv2_port: a sound buffer of %u channels of %u bits in %u-byte blocks cannot be mixed: it "
                 "plays silently\n",
                 unsigned(f.nChannels), unsigned(f.wBitsPerSample), unsigned(f.nBlockAlign));
}

class SoundBuffer;

// Guards the buffer list, the flags below and the playback state of every buffer. It is not
// recursive: the helpers that run with it held, such as play_cursor and play_locked, must not call
// a public method that takes it again.
std::mutex mixer_mutex;
// Plain pointers without references. A buffer removes itself in its destructor, so being listed
// does not keep it alive.
std::vector<SoundBuffer*> buffers;
// Decides who moves the cursors. When true, mix_buffer advances `position` as the device asks for
// sound; when false, positions are worked out from the game clock.
bool g_mixer_active = false;
bool open_tried = false;
bool silent_reported = false;
// Sums are 32 bits wide so that many full-scale 16-bit sounds can add up before the final clamp.
// It is kept between calls and only ever grows.
std::vector<int32_t> accumulation;
// Updated by mix() outside the mutex, which relies on one thread at a time calling it.
int64_t log_frames = 0;
int log_peak = 0;
// Every sample frame handed to the device, silence included: where the device's output stands.
std::atomic<uint64_t> frames_handed{0};

// The audio thread may still ask for sound while the statics end at exit: the lists above end
// after this guard, which turns the mixing off first (on again when the statics are made anew).
bool mixing_allowed = false;
struct MixingGuard {
    MixingGuard() {
        std::lock_guard<std::mutex> guard(mixer_mutex);
        mixing_allowed = true;
    }
    ~MixingGuard() {
        std::lock_guard<std::mutex> guard(mixer_mutex);
        mixing_allowed = false;
    }
} mixing_guard;

// Holds until a creation description or SetFormat replaces it. The fields must agree with each
// other: 22050 frames of 4 bytes make 88200 bytes a second.
WAVEFORMATEX default_format() {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 2;
    f.nSamplesPerSec = 22050;
    f.nAvgBytesPerSec = 88200;
    f.nBlockAlign = 4;
    f.wBitsPerSample = 16;
    f.cbSize = 0;
    return f;
}

// Takes hundredths of a decibel: -2000 gives 0.1 and -602 about 0.5. Positive values do not
// amplify, and -10000 or less is full silence and not merely very quiet.
float gain(int v) {
    if (v >= 0) return 1.0f;
    if (v <= -10000) return 0.0f;
    return std::pow(10.0f, static_cast<float>(v) / 2000.0f);
}

// One sound, with its own copy of the sample bytes. It works in two ways: with a device, mix()
// reads the data and moves the position; without one, nothing is heard, but cursors and status
// follow the game clock, so a program waiting for a sound to end still sees it end.
class SoundBuffer final : public tv2port::RefCounted<IDirectSoundBuffer> {
public:
    SoundBuffer() = default;
    ~SoundBuffer() override {
        // Taking the mutex makes the destructor wait for a running mix(), which could otherwise
        // still be reading this buffer.
        std::lock_guard<std::mutex> guard(mixer_mutex);
        buffers.erase(std::remove(buffers.begin(), buffers.end(), this), buffers.end());
    }

    HRESULT STDMETHODCALLTYPE GetCaps(LPDSBCAPS caps) override {
        if (caps) {
            caps->dwFlags = flags;
            caps->dwBufferBytes = static_cast<DWORD>(data.size());
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCurrentPosition(DWORD* play, DWORD* write) override {
        std::lock_guard<std::mutex> guard(mixer_mutex);
        const uint32_t p = play_cursor();
        if (play) *play = p;
        if (write) *write = write_cursor(p);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFormat(LPWAVEFORMATEX out, DWORD size, DWORD* written) override {
        if (out) {
            std::lock_guard<std::mutex> guard(mixer_mutex);
            std::memcpy(out, &format, std::min<size_t>(size, sizeof(WAVEFORMATEX)));
        }
        // Always the full size, even if less was copied, so a caller can pass a null pointer first
        // to learn how much room it needs.
        if (written) *written = sizeof(WAVEFORMATEX);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetVolume(LONG* out) override {
        std::lock_guard<std::mutex> guard(mixer_mutex);
        if (out) *out = volume;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPan(LONG* out) override {
        std::lock_guard<std::mutex> guard(mixer_mutex);
        if (out) *out = pan;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFrequency(DWORD* out) override {
        std::lock_guard<std::mutex> guard(mixer_mutex);
        if (out) *out = frequency;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetStatus(DWORD* out) override {
        std::lock_guard<std::mutex> guard(mixer_mutex);
        DWORD status = 0;
        if (playing) {
            if (looping) {
                status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;
            } else {
                // Without a device, nothing else notices that a one-shot sound is over, so this
                // query is where it gets marked as stopped. Looping buffers skip the check because
                // they never run out.
                const uint64_t at = g_mixer_active ? position : clock_position();
                if (at >= data.size()) {
                    // Keeps the cursor at the end, as the mixer leaves a buffer it ran out of.
                    position = static_cast<uint32_t>(data.size());
                    playing = false;
                } else {
                    status = DSBSTATUS_PLAYING;
                }
            }
        }
        if (out) *out = status;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Initialize(IDirectSound*, LPCDSBUFFERDESC) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Lock(DWORD offset, DWORD bytes, LPVOID* first, DWORD* first_bytes,
                                   LPVOID* second, DWORD* second_bytes, DWORD lock_flags) override;
    HRESULT STDMETHODCALLTYPE Play(DWORD, DWORD, DWORD play_flags) override {
        std::lock_guard<std::mutex> guard(mixer_mutex);
        play_locked(play_flags);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetCurrentPosition(DWORD at) override {
        std::lock_guard<std::mutex> guard(mixer_mutex);
        position = at;
        fraction = 0;
        start_ns = static_cast<int64_t>(tv2port::game_clock_ns());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFormat(LPCWAVEFORMATEX f) override {
        if (!f) return E_INVALIDARG;
        {
            std::lock_guard<std::mutex> guard(mixer_mutex);
            std::memcpy(&format, f, sizeof(WAVEFORMATEX));
            // A new format also resets the playback rate, discarding an earlier SetFrequency.
            frequency = format.nSamplesPerSec;
        }
        // A buffer without data, such as the primary one, is never mixed, so its format needs no
        // warning.
        if (!data.empty()) report_unmixable(*f);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetVolume(LONG v) override {
        std::lock_guard<std::mutex> guard(mixer_mutex);
        volume = v;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetPan(LONG p) override {
        std::lock_guard<std::mutex> guard(mixer_mutex);
        pan = p;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFrequency(DWORD f) override {
        std::lock_guard<std::mutex> guard(mixer_mutex);
        // Zero means going back to the rate of the format.
        frequency = f ? f : format.nSamplesPerSec;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Stop() override {
        std::lock_guard<std::mutex> guard(mixer_mutex);
        stop_locked();
        return S_OK;
    }
    // Lock gives out pointers straight into `data`, so there is nothing to copy back here.
    HRESULT STDMETHODCALLTYPE Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Restore() override { return S_OK; }

    // mixer_mutex held.
    uint64_t clock_position() const {
        const uint64_t size = data.size();
        const int64_t elapsed_us = (static_cast<int64_t>(tv2port::game_clock_ns()) - start_ns) / 1000;
        const uint64_t align = format.nBlockAlign;
        unsigned __int128 bytes =
            elapsed_us > 0 ? static_cast<unsigned __int128>(elapsed_us) * frequency * align / 1000000 : 0;
        // Rounds down to a whole block, so that a cursor never points into the middle of a sample
        // frame.
        if (align) bytes -= bytes % align;
        if (looping) return static_cast<uint64_t>(bytes % size);
        return bytes > size ? size : static_cast<uint64_t>(bytes);
    }
    uint32_t play_cursor() const {
        const uint64_t size = data.size();
        if (size == 0) return 0;
        if (g_mixer_active) return static_cast<uint32_t>(std::min<uint64_t>(position, size));
        if (playing) return static_cast<uint32_t>(clock_position());
        return looping ? static_cast<uint32_t>(position % size)
                       : static_cast<uint32_t>(std::min<uint64_t>(position, size));
    }
    // Reports a spot 64 blocks past the play cursor, wrapping at the end: with 4-byte blocks and
    // 1000 bytes of data, a play cursor of 900 gives (900 + 256) % 1000 = 156.
    uint32_t write_cursor(uint32_t play) const {
        const uint64_t size = data.size();
        if (size == 0) return 0;
        return static_cast<uint32_t>((play + 64ull * format.nBlockAlign) % size);
    }
    void play_locked(DWORD play_flags) {
        if (g_mixer_active) {
            // A sound that ran to its end starts over. One that was stopped midway resumes where
            // it was, and one still playing goes on undisturbed with only its loop flag updated.
            if (!playing && position >= data.size()) position = 0;
        } else {
            if (!silent_reported) {
                silent_reported = true;
                tv2port::unimplemented("DirectSound output (no host audio device: buffers play silently)");
            }
            if (!playing) {
                const int64_t now = static_cast<int64_t>(tv2port::game_clock_ns());
                const uint64_t per_second = static_cast<uint64_t>(frequency) * format.nBlockAlign;
                // Sets the start back by the time the current position is worth, the inverse of
                // clock_position. Position 44100 at 88200 bytes a second puts it half a second in
                // the past, so the clock yields 44100 again at once. A zero byte rate would divide
                // by zero, hence the fallback to now.
                start_ns = per_second ? now - static_cast<int64_t>(static_cast<uint64_t>(position) * 1000000 /
                                                                   per_second * 1000)
                                      : now;
            }
        }
        playing = true;
        looping = (play_flags & DSBPLAY_LOOPING) != 0;
    }
    void stop_locked() {
        // Must come before `playing` is cleared: in silent playback play_cursor consults the clock
        // only while the buffer plays, and would otherwise return the old position and lose the
        // progress.
        position = play_cursor();
        playing = false;
    }

    DWORD flags = 0;
    uint32_t frequency = 22050;
    // A byte offset into `data`. While silent playback runs it is not kept up to date; play_cursor
    // gives the real place.
    uint32_t position = 0;
    // The part of a sample frame already passed, in 65536ths. Keeping it between mix calls
    // prevents small jumps in resampled sound at the block borders.
    uint16_t fraction = 0;
    int volume = 0;
    int pan = 0;
    bool playing = false;
    bool looping = false;
    WAVEFORMATEX format = default_format();
    // Empty for a primary buffer. Lock, the cursors and the mixer each test for that before using
    // the size as a divisor.
    std::vector<uint8_t> data;
    // Game clock time at which byte 0 would have played. It has meaning only in silent playback.
    int64_t start_ns = 0;
};

HRESULT SoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* first, DWORD* first_bytes, LPVOID* second,
                          DWORD* second_bytes, DWORD lock_flags) {
    const uint64_t size = data.size();
    auto set_second = [&](void* p, DWORD n) {
        if (second) *second = p;
        if (second_bytes) *second_bytes = n;
    };
    if (size == 0) {
        if (first) *first = nullptr;
        if (first_bytes) *first_bytes = 0;
        set_second(nullptr, 0);
        return S_OK;
    }
    uint64_t start = offset;
    if (lock_flags & DSBLOCK_FROMWRITECURSOR) {
        std::lock_guard<std::mutex> guard(mixer_mutex);
        start = play_cursor();
    }
    uint64_t count = (lock_flags & DSBLOCK_ENTIREBUFFER) ? size : bytes;
    // Limited to one full round, so the second span can never run into the first.
    if (count > size) count = size;
    const uint64_t h = start % size;
    // A range passing the end is split in two. With 1000 bytes, offset 900 and a count of 200, the
    // first span is the last 100 bytes and the second is 100 bytes from the start of the data.
    const uint64_t first_count = std::min(count, size - h);
    if (first) *first = data.data() + h;
    if (first_bytes) *first_bytes = static_cast<DWORD>(first_count);
    if (first_count < count)
        set_second(data.data(), static_cast<DWORD>(count - first_count));
    else
        set_second(nullptr, 0);
    return S_OK;
}

void attach(SoundBuffer* buffer) {
    std::lock_guard<std::mutex> guard(mixer_mutex);
    buffers.push_back(buffer);
}

// Opens the device once for the whole process. If the first attempt fails, later calls return at
// once and playback stays silent.
void open_mixer() {
    {
        std::lock_guard<std::mutex> guard(mixer_mutex);
        if (open_tried) return;
        open_tried = true;
    }
    const tv2port::Host* h = tv2port::host();
    // Called with the mutex released, since the host may ask for sound before open_audio returns,
    // and mix() takes the same mutex.
    if (h && h->open_audio && h->open_audio(output_rate, tv2port::mix)) {
        std::lock_guard<std::mutex> guard(mixer_mutex);
        g_mixer_active = true;
        return;
    }
    std::fprintf(stderr, "tv2_port: no audio device opened: DirectSound buffers play silently\n");
}

class DirectSound final : public tv2port::RefCounted<IDirectSound> {
public:
    HRESULT STDMETHODCALLTYPE CreateSoundBuffer(LPCDSBUFFERDESC desc, IDirectSoundBuffer** out,
                                                IUnknown*) override {
        if (!desc || !out) return E_INVALIDARG;
        auto* b = new SoundBuffer();
        // attach() locks the mutex itself, so it has to run before the guard below. The buffer is
        // already in the list while it is being set up, which does no harm because mix_buffer
        // passes over a buffer that is not playing.
        attach(b);
        std::lock_guard<std::mutex> guard(mixer_mutex);
        b->flags = desc->dwFlags;
        if (desc->lpwfxFormat) {
            std::memcpy(&b->format, desc->lpwfxFormat, sizeof(WAVEFORMATEX));
            b->frequency = b->format.nSamplesPerSec;
        }
        if (!(desc->dwFlags & DSBCAPS_PRIMARYBUFFER)) {
            b->data.assign(desc->dwBufferBytes, 0);
            if (!b->data.empty()) report_unmixable(b->format);
        }
        *out = b;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCaps(LPDSCAPS caps) override {
        if (!caps) return E_INVALIDARG;
        const DWORD size = caps->dwSize;
        std::memset(caps, 0, size ? size : sizeof(DSCAPS));
        caps->dwSize = size;
        caps->dwFlags =
            DSCAPS_SECONDARYMONO | DSCAPS_SECONDARYSTEREO | DSCAPS_SECONDARY8BIT | DSCAPS_SECONDARY16BIT;
        caps->dwMinSecondarySampleRate = 100;
        caps->dwMaxSecondarySampleRate = 100000;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DuplicateSoundBuffer(IDirectSoundBuffer* source,
                                                   IDirectSoundBuffer** out) override {
        if (!source || !out) return E_INVALIDARG;
        // The copy gets its own samples, so later writes to one buffer are not heard in the other.
        // `playing` is not carried over: the duplicate starts out stopped, with the source's
        // position and settings.
        auto* copy = new SoundBuffer();
        {
            std::lock_guard<std::mutex> guard(mixer_mutex);
            const auto& s = static_cast<const SoundBuffer&>(*source);
            copy->flags = s.flags;
            copy->frequency = s.frequency;
            copy->position = s.position;
            copy->fraction = s.fraction;
            copy->volume = s.volume;
            copy->pan = s.pan;
            copy->looping = s.looping;
            copy->format = s.format;
            copy->start_ns = s.start_ns;
            copy->data = s.data;
        }
        // Outside the block above, because attach() takes the mutex that the block holds.
        attach(copy);
        *out = copy;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Compact() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetSpeakerConfig(DWORD* out) override {
        if (out) *out = DSSPEAKER_STEREO;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSpeakerConfig(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Initialize(GUID*) override { return S_OK; }
};

// Mixes one buffer into the accumulators; mixer_mutex held.
void mix_buffer(SoundBuffer& b, int32_t* acc, int frames) {
    const WAVEFORMATEX& f = b.format;
    if (!b.playing || b.data.empty() || !mixable(f)) return;
    // Counts whole blocks only; a partial block at the end is never read.
    const uint64_t count = b.data.size() / f.nBlockAlign;
    if (count == 0) return;
    const float master = gain(b.volume);
    float left = 1.0f, right = 1.0f;
    // Panning only dims the opposite side: a pan of 2000 leaves the right at full level and brings
    // the left down to a tenth.
    if (b.pan > 0) left = gain(-b.pan);
    if (b.pan < 0) right = gain(b.pan);
    // Levels become whole numbers where 256 is full volume, so a gain of 0.1 turns into 25. The
    // shift by 8 in the loop takes the factor out again.
    const int lm = static_cast<int>(256.0f * master * left);
    const int rm = static_cast<int>(256.0f * master * right);
    const uint64_t rate = b.frequency ? b.frequency : f.nSamplesPerSec;
    // Source frames per output frame, in 65536ths. A 22050 Hz sound gets 32768, half a frame, so
    // each of its frames is used twice.
    const uint64_t step = rate * 65536 / output_rate;
    uint64_t frame = b.position / f.nBlockAlign;
    uint64_t fraction = b.fraction;
    const bool eight = f.wBitsPerSample == 8;
    const bool stereo = f.nChannels > 1;
    const uint8_t* base = b.data.data();
    for (int i = 0; i < frames; ++i) {
        if (frame >= count) {
            if (b.looping) {
                frame %= count;
            } else {
                b.playing = false;
                // A step larger than one frame may have jumped past the end. Setting the position
                // to the end exactly lets play_locked recognise a finished sound and start it
                // over.
                frame = count;
                break;
            }
        }
        const uint8_t* p = base + frame * f.nBlockAlign;
        int l, r;
        if (eight) {
            // Eight-bit samples are unsigned with silence at 128: 128 maps to 0, 0 to -32768 and
            // 255 to 32512. A mono sample feeds both sides.
            l = p[0] * 256 - 32768;
            r = stereo ? p[1] * 256 - 32768 : l;
        } else {
            l = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
            r = stereo ? static_cast<int16_t>(static_cast<uint16_t>(p[2] | (p[3] << 8))) : l;
        }
        acc[2 * i] += (l * lm) >> 8;
        acc[2 * i + 1] += (r * rm) >> 8;
        fraction += step;
        // The whole frames gathered in the upper bits move the position, and only the remainder is
        // kept for the next step.
        frame += fraction >> 16;
        fraction &= 0xFFFF;
    }
    // The last step may have left the frame at or past the end without another pass to wrap it,
    // and the saved position has to lie within the data for cursor queries.
    if (b.looping) frame %= count;
    b.position = static_cast<uint32_t>(frame * f.nBlockAlign);
    b.fraction = static_cast<uint16_t>(fraction);
}

bool audio_log_on() {
    static const bool on = std::getenv("TV2_NATIVE_AUDIO_LOG") != nullptr;
    return on;
}

} // namespace

namespace tv2port {

// The buffer is held through its interface: a field of this file's own type would tie a named
// type to the anonymous namespace.
struct AudioStream {
    // The stream holds this reference until audio_stream_close releases it.
    IDirectSoundBuffer* buffer = nullptr;
    // Byte offset in the ring where the next write begins, always on a block border.
    uint64_t write_position = 0;
    bool started = false;
};

// The callback through which the device pulls sound: it fills `frames` stereo pairs, with silence
// if no buffer plays. It holds the mutex during the whole mix, so other threads cannot change or
// destroy a buffer halfway through.
void mix(int16_t* out, int frames) {
    if (!out || frames < 1) return;
    frames_handed.fetch_add(static_cast<uint64_t>(frames), std::memory_order_relaxed);
    const size_t n = 2 * static_cast<size_t>(frames);
    int peak = 0;
    {
        std::lock_guard<std::mutex> guard(mixer_mutex);
        if (!mixing_allowed) {
            std::fill(out, out + n, int16_t{0});
            return;
        }
        if (accumulation.size() < n) accumulation.resize(n);
        std::fill(accumulation.begin(), accumulation.begin() + static_cast<ptrdiff_t>(n), 0);
        for (SoundBuffer* b : buffers) mix_buffer(*b, accumulation.data(), frames);
        for (size_t i = 0; i < n; ++i) {
            // Clamping comes after all buffers are added: two sounds at 30000 sum to 60000 and are
            // cut to 32767. Without it the cast to 16 bits would wrap into loud noise.
            const int32_t v = std::clamp<int32_t>(accumulation[i], -32768, 32767);
            out[i] = static_cast<int16_t>(v);
            peak = std::max(peak, v < 0 ? -v : v);
        }
    }
    if (!audio_log_on()) return;
    log_peak = std::max(log_peak, peak);
    log_frames += frames;
    // Two seconds of output between log lines at 44100 frames a second.
    if (log_frames < 88200) return;
    int playing = 0, all = 0;
    {
        std::lock_guard<std::mutex> guard(mixer_mutex);
        if (!mixing_allowed) return;
        all = static_cast<int>(buffers.size());
        for (const SoundBuffer* b : buffers) playing += b->playing ? 1 : 0;
    }
    std::fprintf(stderr, "audio: mixed %ld frames, %d of %d buffers playing, peak %d\n",
                 static_cast<long>(log_frames), playing, all, log_peak);
    log_frames = 0;
    log_peak = 0;
}

AudioStream* audio_stream_open(int rate, int channels) {
    if (channels < 1 || channels > 2 || rate < 4000 || rate > 192000) {
        std::fprintf(stderr, "audio: stream refused: %d Hz, %d channels\n", rate, channels);
        return nullptr;
    }
    open_mixer();
    auto* b = new SoundBuffer();
    const uint64_t align = 2ull * static_cast<uint64_t>(channels);
    b->format.wFormatTag = WAVE_FORMAT_PCM;
    b->format.nChannels = static_cast<WORD>(channels);
    b->format.nSamplesPerSec = static_cast<DWORD>(rate);
    b->format.nAvgBytesPerSec = static_cast<DWORD>(static_cast<uint64_t>(rate) * align);
    b->format.nBlockAlign = static_cast<WORD>(align);
    b->format.wBitsPerSample = 16;
    b->format.cbSize = 0;
    b->frequency = static_cast<uint32_t>(rate);
    // A ring of eight seconds: 44100 Hz stereo takes 44100 * 4 * 8 = 1411200 bytes. The limits
    // checked above keep the size moderate and never zero.
    b->data.assign(static_cast<size_t>(static_cast<uint64_t>(rate) * align * 8), 0);
    // Listed only once fully set up, so the fields above can be filled in without the mutex.
    attach(b);
    auto* s = new AudioStream();
    s->buffer = b;
    return s;
}

void audio_stream_write(AudioStream* stream, const int16_t* samples, int frames) {
    if (!stream || !samples || frames < 1) return;
    SoundBuffer& b = *static_cast<SoundBuffer*>(stream->buffer);
    bool first = false;
    {
        std::lock_guard<std::mutex> guard(mixer_mutex);
        const uint64_t size = b.data.size();
        const uint64_t a = b.format.nBlockAlign;
        const uint64_t rate = b.format.nSamplesPerSec;
        const uint64_t p = b.play_cursor();
        if (stream->started) {
            const uint64_t q = p - p % a;
            // How far the writer is ahead of the player around the ring. More than half the ring
            // is taken to mean that it has fallen behind: with 1411200 bytes, a cursor at 20000
            // and a write position of 10000, the lead comes out as 1401200. Writing then resumes a
            // twentieth of a second past the cursor, at 28820.
            const uint64_t d = (size - q + stream->write_position) % size;
            if (d > size / 2) stream->write_position = (q + a * (rate / 20)) % size;
        }
        // One call writes at most half the ring and drops the rest. A longer write would make its
        // own lead look like falling behind at the next call.
        const uint64_t n = std::min<uint64_t>(a * static_cast<uint64_t>(frames), size / 2);
        const auto* src = reinterpret_cast<const uint8_t*>(samples);
        uint64_t at = stream->write_position;
        for (uint64_t done = 0; done < n;) {
            const uint64_t chunk = std::min(n - done, size - at);
            std::memcpy(b.data.data() + at, src + done, chunk);
            done += chunk;
            at = (at + chunk) % size;
        }
        stream->write_position = at;
        // Blanks the half second after the new data, so that a late writer causes silence and not
        // a replay of sound from the previous round.
        uint64_t clear = std::min<uint64_t>((rate / 2) * a, size);
        for (uint64_t c = at; clear > 0;) {
            const uint64_t chunk = std::min(clear, size - c);
            std::memset(b.data.data() + c, 0, chunk);
            clear -= chunk;
            c = (c + chunk) % size;
        }
        first = !stream->started;
    }
    if (first) {
        stream->started = true;
        // Started only after the first samples are in place, and after the mutex is released,
        // because Play takes it. The ring loops for good, with later writes landing ahead of the
        // cursor.
        b.Play(0, 0, DSBPLAY_LOOPING);
    }
}

void audio_stream_pause(AudioStream* stream, bool pause) {
    // Pausing before the first write has no effect: that write starts playback by itself. Later
    // on, Stop saves the cursor and Play carries on from it.
    if (!stream || !stream->started) return;
    if (pause)
        stream->buffer->Stop();
    else
        stream->buffer->Play(0, 0, DSBPLAY_LOOPING);
}

void audio_stream_volume(AudioStream* stream, int level) {
    if (!stream) return;
    int v;
    if (level < 1)
        v = -10000;
    else if (level >= 32768)
        v = 0;
    else
        v = static_cast<int>(std::trunc(2000.0 * std::log10(level / 32768.0)));
    stream->buffer->SetVolume(v);
}

void audio_stream_close(AudioStream* stream) {
    if (!stream) return;
    stream->buffer->Stop();
    // If this was the last reference, the buffer's destructor also takes it off the mixer's list.
    // Anyone who kept the pointer from audio_stream_buffer needs a reference of their own to go on
    // using it.
    stream->buffer->Release();
    delete stream;
}

IDirectSoundBuffer* audio_stream_buffer(AudioStream* stream) {
    // Adds no reference, so the pointer is only lent and the caller must not release it.
    return stream ? stream->buffer : nullptr;
}
uint64_t audio_stream_write_position(const AudioStream* stream) {
    return stream ? stream->write_position : 0;
}

} // namespace tv2port

extern "C" HRESULT WINAPI DirectSoundCreate(GUID*, LPDIRECTSOUND* out, IUnknown*) {
    // The device opens at the first call here or in audio_stream_open, whichever comes first.
    // Failure to open it does not fail the creation, because buffers can also run silently.
    open_mixer();
    if (!out) return E_INVALIDARG;
    *out = new DirectSound();
    return S_OK;
}

// TV2_NATIVE_AUDIO_FRAMES=1: with each frame's checksum line, the sample frames handed to the
// device so far, so that a recording of the output can be read at the game's frames whatever the
// pace of the device's thread.
extern "C" void tv2port_log_frame_audio(int frame) {
    static const bool on = std::getenv("TV2_NATIVE_AUDIO_FRAMES") != nullptr;
    if (!on) return;
    std::fprintf(stderr, "audio-frame %d %llu\n", frame,
                 static_cast<unsigned long long>(frames_handed.load(std::memory_order_relaxed)));
}
