// The WAV header reader. The file is outside data: every size is held to what the file holds,
// and only the formats the library can play (one or two channels, 8 or 16-bit PCM, IMA ADPCM
// with whole blocks) are accepted.
#include "mxaudio/audwave.h"

#include <cstdio>
#include <cstring>

#include "files/wwfile.h"

namespace {

constexpr int WAVE_FORMAT_PCM = 1;
constexpr int WAVE_FORMAT_IMA_ADPCM = 0x11;
constexpr int WAVE_RATE_MAX = 192000;
// The format record's fields the reader uses end before byte 18; a shorter chunk reads as if
// padded with zeros to 18.
constexpr int FMT_RECORD_BYTES = 18;

uint32_t Word32(unsigned char const* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

unsigned Word16(unsigned char const* p) {
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

// The bytes the file holds after its position.
int64_t Bytes_Left(FileClass* file) {
    int const position = file->Seek(0, SEEK_CURRENT);
    int const size = file->Size();
    if (position < 0 || size < position) return 0;
    return int64_t(size) - position;
}

int Refuse(FileClass* file, char const* why) {
    std::fprintf(stderr, "audio: %s is not a WAV file that plays: %s\n", file->File_Name(), why);
    return 0;
}

bool Still_Open(FileClass* file) {
#if TV2_EDITION_QM
    return file->Is_Open() != 0;
#else
    (void)file;
    return true;
#endif
}

} // namespace

int AudioFormatReadWaveFile(FileClass* file, AudioFormat* format, int* dataSizeOut) {
    if (dataSizeOut != nullptr) *dataSizeOut = 0;
    if (file == nullptr) return 0;
    unsigned char header[12];
    file->Seek(0, SEEK_START);
    if (file->Read(header, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        return Refuse(file, "no RIFF WAVE header");
    if (!Still_Open(file)) return 0;

    unsigned char fmt[FMT_RECORD_BYTES];
    bool have_fmt = false;
    for (;;) {
        unsigned char chunk[8];
        if (file->Read(chunk, 8) != 8) return Refuse(file, "it ends before its data chunk");
        uint32_t const size = Word32(chunk + 4);
        int64_t const left = Bytes_Left(file);
        if (std::memcmp(chunk, "data", 4) == 0) {
            int const data = int(int64_t(size) < left ? int64_t(size) : left);
            if (dataSizeOut != nullptr) *dataSizeOut = data;
            break;
        }
        if (int64_t(size) > left) return Refuse(file, "a chunk runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            std::memset(fmt, 0, sizeof fmt);
            int const take = size < FMT_RECORD_BYTES ? int(size) : FMT_RECORD_BYTES;
            if (file->Read(fmt, take) != take) return Refuse(file, "its format chunk is cut short");
            if (int(size) > take) file->Seek(int(size) - take, SEEK_CURRENT);
            have_fmt = true;
        } else {
            file->Seek(int(size), SEEK_CURRENT);
        }
        if (!Still_Open(file)) return 0;
    }
    if (!have_fmt) return Refuse(file, "its data chunk comes before its format chunk");

    unsigned const tag = Word16(fmt);
    int const channels = int(Word16(fmt + 2));
    uint32_t const rate = Word32(fmt + 4);
    unsigned const block_align = Word16(fmt + 12);
    unsigned const bits = Word16(fmt + 14);
    if (tag != WAVE_FORMAT_PCM && tag != WAVE_FORMAT_IMA_ADPCM)
        return Refuse(file, "its encoding is neither PCM nor IMA ADPCM");
    if (channels != 1 && channels != 2) return Refuse(file, "it has other than one or two channels");
    if (rate == 0 || rate > WAVE_RATE_MAX) return Refuse(file, "its sample rate is out of range");
    if (tag == WAVE_FORMAT_PCM && bits != 8 && bits != 16)
        return Refuse(file, "its PCM samples are neither 8 nor 16 bits");
    if (tag == WAVE_FORMAT_IMA_ADPCM && block_align < 4u * unsigned(channels))
        return Refuse(file, "its IMA ADPCM blocks are too small");

    // A compressed sound's bytes a second are a quarter of its samples': at 1 Hz mono that is 0,
    // which the streams divide by.
    int64_t const sample_bytes = tag == WAVE_FORMAT_PCM ? int64_t(bits / 8) : 2;
    int64_t const per_second = int64_t(channels) * rate * sample_bytes >> (tag == WAVE_FORMAT_PCM ? 0 : 2);
    if (per_second <= 0) return Refuse(file, "its sample rate is out of range");

    if (tag == WAVE_FORMAT_PCM) {
        format->compression = 0;
        format->bytesPerSample = int32_t(bits / 8);
    } else {
        format->compression = 1;
        format->bytesPerSample = 2;
        format->blockSize = block_align;
    }
    format->channels = channels;
    format->rate = int32_t(rate);
    format->kind = 4;
    format->bytesPerSecond = format->channels * format->rate * format->bytesPerSample;
    if (format->compression == 1) format->bytesPerSecond >>= 2;
    return 1;
}
