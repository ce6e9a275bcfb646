// The WAV header reader: files built byte by byte (every chunk order, size and format the reader
// must accept or refuse) and files written by sox as an independent oracle.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "mxaudio/audwave.h"
#include "tests/fixtures/byte_writer.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/wav_files.h"

namespace {

using tv2test::WavChunk;
using Bytes = std::vector<uint8_t>;

// The pattern runs 1, 8, 15, 22 and so on modulo 256. As 7 is odd, no value repeats within 256
// bytes, so a reader that stops one byte off the data's start is seen by the bytes that follow: 8,
// 15, 22, 29 instead.
Bytes Data_Bytes(size_t n) {
    Bytes data(n);
    for (size_t i = 0; i < n; ++i) data[i] = uint8_t(i * 7 + 1);
    return data;
}

// The -1 defaults lie outside what the reader is expected to give, so a data size it leaves
// unwritten shows as -1 and is not mistaken for the 0 expected of many refused files.
struct HeaderRead {
    int result = -1;
    int data_size = -1;
    AudioFormat format{};
    int position = -1;
    Bytes next; // the first bytes after the position
};

// Runs the reader over an in-memory file and records where it stopped. The bytes come in by value,
// and the file works on this copy, which outlives it as the parameter is destroyed after the
// locals. An empty vector is passed as a null buffer of size 0.
HeaderRead Read_Header(Bytes bytes) {
    HeaderRead r;
    RAMFileClass file(bytes.empty() ? nullptr : bytes.data(), int(bytes.size()));
    file.Open(READ);
    // Fields the reader does not name keep what the caller left in them.
    r.format.blockSize = 0xB10C;
    r.result = AudioFormatReadWaveFile(&file, &r.format, &r.data_size);
    // Taken before the read below, which moves the position on.
    r.position = file.Seek(0, SEEK_CURRENT);
    r.next.resize(4);
    // Shrinks to the count really read, so data of fewer than four bytes at the end of the file
    // leaves a shorter vector and no made-up zeros.
    r.next.resize(size_t(file.Read(r.next.data(), 4)));
    return r;
}

Bytes Fmt(unsigned tag, unsigned channels, uint32_t rate, unsigned block_align, unsigned bits) {
    return tv2test::wav_format_record(tag, channels, rate, block_align, bits);
}

TEST(WaveHeaders, AcceptedFilesFillTheFormatAndStopAtTheData) {
    struct Case {
        char const* name;
        Bytes file;
        // Expected to be 0 for the PCM files and 1 for format tag 0x11, so it is not the tag
        // itself.
        uint32_t compression;
        // For PCM the last is rate * channels * bytes per sample: 22050 * 2 * 2 = 88200. IMA ADPCM
        // counts 2 bytes per sample but plays half a byte of code for each, so 22050 mono gives
        // 11025.
        int rate, channels, bytes_per_sample, bytes_per_second;
        // The PCM rows expect 0xB10C, the mark Read_Header leaves in the field, which shows that
        // the reader sets a block size for ADPCM alone.
        uint32_t block_size;
        int data_size;
    } const cases[] = {
        {"stereo 16-bit with a LIST chunk", tv2test::pcm_wav(22050, 2, 16, 400, true), 0, 22050, 2, 2, 88200,
         0xB10C, 400},
        {"IMA ADPCM mono",
         tv2test::wav_file(
             {{"fmt ", Fmt(0x11, 1, 22050, 512, 4)}, {"fact", {1, 2, 3, 4}}, {"data", Data_Bytes(1024)}}),
         1, 22050, 1, 2, 11025, 512, 1024},
        {"8-bit mono", tv2test::pcm_wav(11025, 1, 8, 100), 0, 11025, 1, 1, 11025, 0xB10C, 100},
        {"a format chunk of 16 bytes",
         tv2test::wav_file(
             {{"fmt ", tv2test::wav_format_record(1, 1, 8000, 2, 16, 16)}, {"data", Data_Bytes(10)}}),
         0, 8000, 1, 2, 16000, 0xB10C, 10},
        {"an odd chunk skipped without a pad byte",
         tv2test::wav_file({{"junk", {9, 9, 9}}, {"fmt ", Fmt(1, 2, 44100, 4, 16)}, {"data", Data_Bytes(8)}}),
         0, 44100, 2, 2, 176400, 0xB10C, 8},
        {"the last of two format chunks",
         tv2test::wav_file(
             {{"fmt ", Fmt(1, 1, 8000, 1, 8)}, {"fmt ", Fmt(1, 2, 32000, 4, 16)}, {"data", Data_Bytes(8)}}),
         0, 32000, 2, 2, 128000, 0xB10C, 8},
        {"a data chunk claiming more than the file holds",
         tv2test::wav_file({{"fmt ", Fmt(1, 1, 22050, 2, 16)}, {"data", Data_Bytes(4000), 1'000'000}}), 0,
         22050, 1, 2, 44100, 0xB10C, 4000},
        {"a data chunk claiming 4 GiB",
         tv2test::wav_file({{"fmt ", Fmt(1, 1, 22050, 2, 16)}, {"data", Data_Bytes(16), 0xFFFFFFFF}}), 0,
         22050, 1, 2, 44100, 0xB10C, 16},
        {"the highest rate", tv2test::pcm_wav(192000, 2, 16, 4), 0, 192000, 2, 2, 768000, 0xB10C, 4},
    };
    for (Case const& c : cases) {
        HeaderRead const r = Read_Header(c.file);
        // Ends the test at a refused file, as the format checks below would then compare fields
        // that mean nothing.
        ASSERT_EQ(r.result, 1) << c.name;
        EXPECT_EQ(r.format.kind, 4u) << c.name;
        EXPECT_EQ(r.format.compression, c.compression) << c.name;
        EXPECT_EQ(r.format.rate, c.rate) << c.name;
        EXPECT_EQ(r.format.channels, c.channels) << c.name;
        EXPECT_EQ(r.format.bytesPerSample, c.bytes_per_sample) << c.name;
        EXPECT_EQ(r.format.bytesPerSecond, c.bytes_per_second) << c.name;
        EXPECT_EQ(r.format.blockSize, c.block_size) << c.name;
        // A claim larger than the file is cut to the bytes that are there: 1,000,000 becomes 4000.
        // The claim of 0xFFFFFFFF would be -1 as a signed int, so it also checks that the size is
        // compared as unsigned.
        EXPECT_EQ(r.data_size, c.data_size) << c.name;
        // At the first data byte: the data chunk is the file's last.
        EXPECT_EQ(r.position, int(c.file.size()) - c.data_size) << c.name;
        Bytes const first = Data_Bytes(4);
        // This holds when a case's data begins with the Data_Bytes pattern, also for the files
        // from pcm_wav. The minimum keeps the end iterator in step with a data chunk shorter than
        // four bytes.
        EXPECT_EQ(r.next, Bytes(first.begin(), first.begin() + std::min<int>(4, c.data_size))) << c.name;
    }
}

// The reported size tells how far the reader came. It is 64 where the data chunk was reached and
// the format was then turned down, even with the data placed before the format, and 0 where the
// walk over the chunks ended earlier.
TEST(WaveHeaders, RefusedFiles) {
    Bytes const data = Data_Bytes(64);
    // With no data the file ends in the 8-byte header of its data chunk, so taking off 5 bytes
    // leaves 3 of them.
    Bytes cut = tv2test::pcm_wav(22050, 1, 16, 0);
    cut.resize(cut.size() - 5); // within the data chunk's header
    Bytes cut_fmt = tv2test::wav_file({{"fmt ", Fmt(1, 1, 8000, 2, 16)}});
    // The chunk's header still claims the full record, now four bytes more than the file holds.
    cut_fmt.resize(cut_fmt.size() - 4);
    struct Case {
        char const* name;
        Bytes file;
        int data_size; // what the reader reports on refusing
    } const cases[] = {
        {"data before the format", tv2test::wav_file({{"data", data}, {"fmt ", Fmt(1, 1, 22050, 2, 16)}}),
         64},
        {"format tag 3", tv2test::wav_file({{"fmt ", Fmt(3, 1, 22050, 4, 32)}, {"data", data}}), 64},
        {"extensible format", tv2test::wav_file({{"fmt ", Fmt(0xFFFE, 2, 22050, 4, 16)}, {"data", data}}),
         64},
        {"not RIFF", tv2test::wav_file({{"fmt ", Fmt(1, 1, 22050, 2, 16)}, {"data", data}}, "RIFX"), 0},
        {"not WAVE", tv2test::wav_file({{"fmt ", Fmt(1, 1, 22050, 2, 16)}, {"data", data}}, "RIFF", "AVI "),
         0},
        {"shorter than its header", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V'}, 0},
        {"empty", Bytes{}, 0},
        {"no data chunk", tv2test::wav_file({{"fmt ", Fmt(1, 1, 22050, 2, 16)}, {"LIST", {1, 2}}}), 0},
        {"cut within a chunk header", cut, 0},
        {"a format chunk cut short", cut_fmt, 0},
        // What the library cannot play, or what would size its buffers from nothing.
        {"3 channels", tv2test::wav_file({{"fmt ", Fmt(1, 3, 22050, 6, 16)}, {"data", data}}), 64},
        {"no channels", tv2test::wav_file({{"fmt ", Fmt(1, 0, 22050, 2, 16)}, {"data", data}}), 64},
        {"24-bit PCM", tv2test::wav_file({{"fmt ", Fmt(1, 2, 22050, 6, 24)}, {"data", data}}), 64},
        {"4-bit PCM", tv2test::wav_file({{"fmt ", Fmt(1, 1, 22050, 1, 4)}, {"data", data}}), 64},
        {"rate 0", tv2test::wav_file({{"fmt ", Fmt(1, 1, 0, 2, 16)}, {"data", data}}), 64},
        // Mono IMA ADPCM at 1 Hz would play at 0 bytes a second.
        {"IMA ADPCM at 1 Hz", tv2test::wav_file({{"fmt ", Fmt(0x11, 1, 1, 512, 4)}, {"data", data}}), 64},
        {"rate above 192000", tv2test::wav_file({{"fmt ", Fmt(1, 1, 192001, 2, 16)}, {"data", data}}), 64},
        {"stereo IMA blocks of 6", tv2test::wav_file({{"fmt ", Fmt(0x11, 2, 22050, 6, 4)}, {"data", data}}),
         64},
        {"a format chunk of 0xFFFFFFF0 bytes",
         tv2test::wav_file({{"fmt ", Fmt(1, 1, 22050, 2, 16), 0xFFFFFFF0}, {"data", data}}), 0},
        {"a chunk running past the end", tv2test::wav_file({{"LIST", {1, 2, 3}, 0x7FFFFFF0}, {"data", data}}),
         0},
    };
    for (Case const& c : cases) {
        HeaderRead const r = Read_Header(c.file);
        EXPECT_EQ(r.result, 0) << c.name;
        EXPECT_EQ(r.data_size, c.data_size) << c.name;
    }
    // Stereo IMA blocks of 8 are the smallest whole blocks.
    EXPECT_EQ(Read_Header(tv2test::wav_file({{"fmt ", Fmt(0x11, 2, 22050, 8, 4)}, {"data", data}})).result,
              1);

    AudioFormat format{};
    // Starts at a value other than 0, so the check below proves that the size is written even when
    // there is no file.
    int size = 5;
    EXPECT_EQ(AudioFormatReadWaveFile(nullptr, &format, &size), 0);
    EXPECT_EQ(size, 0);
    // The data size is optional.
    Bytes ok = tv2test::pcm_wav(22050, 1, 16, 8);
    RAMFileClass file(ok.data(), int(ok.size()));
    file.Open(READ);
    EXPECT_EQ(AudioFormatReadWaveFile(&file, &format, nullptr), 1);
}

// A file that reports itself closed once its first chunk header has been read.
class ClosingFile : public FileClass {
public:
    // The inner file reads straight from the caller's vector, which must outlive this object and
    // keep its size. It is opened here because the Open overrides below do nothing.
    explicit ClosingFile(Bytes& bytes) : inner(bytes.data(), int(bytes.size())) { inner.Open(READ); }
    char const* File_Name() const override { return "closing.wav"; }
    char const* Set_Name(char const*) override { return File_Name(); }
    int Create() override { return 0; }
    int Delete() override { return 0; }
    int Is_Available(int) override { return 1; }
    // True while the count is 0 or 1, and false from the second Read on: the first takes the RIFF
    // header, the second the first chunk's header.
    int Is_Open() const override { return reads < 2; }
    int Open(char const*, int) override { return 0; }
    int Open(int) override { return 0; }
    int Read(void* buffer, int size) override {
        // Counts calls and not bytes, so the test depends on the reader taking each of those
        // headers in a single Read.
        ++reads;
        return inner.Read(buffer, size);
    }
    // Seek and Read go on serving the bytes after Is_Open has turned false, so a reader that does
    // not ask can still reach the data.
    int Seek(int pos, int dir) override { return inner.Seek(pos, dir); }
    int Size() override { return inner.Size(); }
    int Write(void const*, int) override { return 0; }
    void Close() override {}
    void Error(int, int, char const*) override {}

private:
    RAMFileClass inner;
    int reads = 0;
};

TEST(WaveHeaders, OnlyTheExpansionChecksThatTheFileIsStillOpen) {
    Bytes bytes = tv2test::pcm_wav(22050, 1, 16, 8, true);
    ClosingFile file(bytes);
    AudioFormat format{};
    int size = -1;
    // Where TV2_EDITION_QM is set, the reader notices the closed file, refuses it and reports size
    // 0. Otherwise it carries on and finds the 8 data bytes.
    EXPECT_EQ(AudioFormatReadWaveFile(&file, &format, &size), TV2_EDITION_QM ? 0 : 1);
    EXPECT_EQ(size, TV2_EDITION_QM ? 0 : 8);
}

// sox's own files: what sox says of them is what the reader must find.
TEST(WaveHeaders, FilesWrittenBySox) {
    tv2test::TempDir dir;
    struct Case {
        char const* encoding;
        int rate, channels, bits;
        // For ima-adpcm the last two are 1 and 2: the codes take 4 bits in the file, but a sample
        // counts as 16-bit.
        uint32_t compression;
        int bytes_per_sample;
    } const cases[] = {
        {"signed-integer", 22050, 2, 16, 0, 2},  {"signed-integer", 44100, 1, 16, 0, 2},
        {"unsigned-integer", 11025, 1, 8, 0, 1}, {"unsigned-integer", 8000, 2, 8, 0, 1},
        {"ima-adpcm", 22050, 1, 4, 1, 2},        {"ima-adpcm", 44100, 2, 4, 1, 2},
    };
    for (Case const& c : cases) {
        std::string const path = dir.file(std::string(c.encoding) + std::to_string(c.rate) + "_" +
                                          std::to_string(c.channels) + ".wav");
        // The null input with synth makes a quarter of a second of sine, so no sound file is
        // needed. A missing sox gives a nonzero status and fails the test at the check below.
        tv2test::ChildResult const made = tv2test::run_child(
            {"/usr/bin/env", "sox", "-n", "-r", std::to_string(c.rate), "-c", std::to_string(c.channels),
             "-b", std::to_string(c.bits), "-e", c.encoding, path, "synth", "0.25", "sine", "440"});
        ASSERT_EQ(made.status, 0) << made.output;
        // The length is asked of soxi and not worked out from the time, as 22050 * 0.25 is 5512.5
        // and the rounding is sox's own.
        tv2test::ChildResult const samples = tv2test::run_child({"/usr/bin/env", "soxi", "-s", path});
        ASSERT_EQ(samples.status, 0) << samples.output;
        long const frames = std::stol(samples.output);

        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // 44 bytes is the smallest usual PCM header: 12 for RIFF and WAVE, 24 for the format chunk
        // and 8 for the data chunk's header. Anything more means that sox wrote sound.
        ASSERT_GT(bytes.size(), 44u) << path;
        HeaderRead const r = Read_Header(bytes);
        ASSERT_EQ(r.result, 1) << path;
        EXPECT_EQ(r.format.rate, c.rate) << path;
        EXPECT_EQ(r.format.channels, c.channels) << path;
        EXPECT_EQ(r.format.compression, c.compression) << path;
        EXPECT_EQ(r.format.bytesPerSample, c.bytes_per_sample) << path;
        EXPECT_EQ(r.format.bytesPerSecond,
                  c.compression ? c.rate * c.channels / 2 : c.rate * c.channels * c.bits / 8)
            << path;
        // sox ends the file with its data chunk: the rest of the file is the data.
        EXPECT_EQ(r.position + r.data_size, int(bytes.size())) << path;
        if (c.compression == 0) {
            EXPECT_EQ(r.data_size, frames * c.channels * c.bits / 8) << path;
        } else {
            // Whole blocks of 4-bit codes after a header sample per channel.
            unsigned const block = r.format.blockSize;
            // Guards the arithmetic below: a smaller block would wrap the unsigned subtraction,
            // and a block of 0 would be a division by zero.
            ASSERT_GE(block, 4u * unsigned(c.channels)) << path;
            // Every channel spends 4 bytes on a header that holds its first sample, and the other
            // bytes carry two codes each. A mono block of 512 gives (512 - 4) * 2 + 1 = 1017
            // frames, and so does a stereo block of 1024.
            long const per_block = long(block - 4 * c.channels) * 2 / c.channels + 1;
            // The frames are rounded up to whole blocks: 5513 frames at 1017 a block need (5513 +
            // 1016) / 1017 = 6, the last one partly filled. The left side rounds down, so a cut
            // last block would not match.
            EXPECT_EQ(long(r.data_size / block), (frames + per_block - 1) / per_block) << path;
        }
    }
}

} // namespace
