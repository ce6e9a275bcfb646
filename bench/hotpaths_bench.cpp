// The engine's hot paths beside a reference library on the same bytes in the same run: each
// iteration times ours and then the reference, and the counters give both rates and their ratio.
// The SHA-1 reference uses the SHA extension when the processor has one; to compare with its
// plain path run with OPENSSL_ia32cap=":~0x20000000".
#include <benchmark/benchmark.h>

#include <cstring>
#include <ini.h>
#include <lzo/lzo1x.h>
#include <openssl/evp.h>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

#include "files/base64.h"
#include "files/crc.h"
#include "files/ini.h"
#include "files/lcw.h"
#include "files/lzo.h"
#include "files/pipe.h"
#include "files/sha.h"
#include "files/straw.h"
#include "tests/fixtures/ini_texts.h"
#include "winport/native/lcw.h"
#include "bench/side_by_side.h"

namespace {

using bench::Side_By_Side;

// The seed is fixed by the caller, so repeated runs get the same bytes; the cast keeps the low
// eight bits of each 32-bit draw.
std::vector<unsigned char> Random_Bytes(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<unsigned char> bytes(size);
    for (auto& b : bytes) b = static_cast<unsigned char>(rng());
    return bytes;
}

// Sprite-like bytes: runs of a few colours, repeats of recent stretches and some noise.
std::vector<unsigned char> Shape_Like(size_t size) {
    std::mt19937 rng(7);
    std::vector<unsigned char> out;
    while (out.size() < size) {
        // An even draw between run, repeat and noise. A repeat drawn while 64 bytes or fewer exist
        // falls through to noise, which keeps the subtraction below from wrapping.
        unsigned pick = rng() % 3;
        if (pick == 0) {
            // A run is 1 to 40 bytes long, its value 0 to 3.
            out.insert(out.end(), rng() % 40 + 1, static_cast<unsigned char>(rng() % 4));
        } else if (pick == 1 && out.size() > 64) {
            // The copy starts 33 to 64 bytes behind the end and takes 3 to 26 bytes. Even the
            // latest start with the longest copy ends 8 bytes short of the old end, so a repeat
            // reads only bytes that stood there before it began.
            size_t from = out.size() - 64 + rng() % 32;
            size_t count = rng() % 24 + 3;
            for (size_t i = 0; i < count; ++i) out.push_back(out[from + i]);
        } else {
            for (int i = 0; i < 8; ++i) out.push_back(static_cast<unsigned char>(rng()));
        }
    }
    // The last piece may overshoot by up to 39 bytes (a run of 40 begun one byte short), hence the
    // cut.
    out.resize(size);
    return out;
}

constexpr size_t MiB = 1 << 20;
constexpr int Block = 8192;

const std::vector<unsigned char>& Mebibyte() {
    // Built on the first call. The benchmarks fetch the reference before they enter Side_By_Side,
    // so generating the bytes stays out of the timed work.
    static const auto bytes = Random_Bytes(MiB, 1);
    return bytes;
}

// 32 whole blocks, 262,144 bytes. The LCW loops pass Block as the length without looking at what
// remains, so this size must stay a multiple of Block.
const std::vector<unsigned char>& Shapes() {
    static const auto bytes = Shape_Like(32 * Block);
    return bytes;
}

// Reports everything as taken and keeps nothing, so a pipe ending here is timed without the cost
// of storing its output.
struct Sink : Pipe {
    int Put(const void*, int length) override { return length; }
};

void CRC_Memory(benchmark::State& state) {
    const auto& data = Mebibyte();
    Side_By_Side(
        state, double(data.size()),
        [&] { benchmark::DoNotOptimize(CRC::Memory(data.data(), unsigned(data.size()), 0)); },
        [&] { benchmark::DoNotOptimize(crc32(0, data.data(), unsigned(data.size()))); });
}
BENCHMARK(CRC_Memory);

void CRC_Engine(benchmark::State& state) {
    const auto& data = Mebibyte();
    Side_By_Side(
        state, double(data.size()),
        [&] {
            // Made anew in each pass, so that a pass does not continue from the checksum of the
            // one before.
            CRCEngine crc;
            benchmark::DoNotOptimize(crc(data.data(), int(data.size())));
        },
        [&] { benchmark::DoNotOptimize(crc32(0, data.data(), unsigned(data.size()))); });
}
BENCHMARK(CRC_Engine);

void SHA1(benchmark::State& state) {
    const auto& data = Mebibyte();
    // Room for the largest digest EVP knows; SHA-1 fills the first 20 bytes. Both sides write
    // here.
    unsigned char digest[EVP_MAX_MD_SIZE];
    Side_By_Side(
        state, double(data.size()),
        [&] {
            SHAEngine sha;
            sha.Hash(data.data(), int(data.size()));
            benchmark::DoNotOptimize(sha.Result(digest));
        },
        [&] {
            // The one-shot call sets up, hashes and finishes, as the three lines of our side do.
            // The null arguments mean that the digest's length is not wanted and that the default
            // implementation is used.
            benchmark::DoNotOptimize(
                EVP_Digest(data.data(), data.size(), digest, nullptr, EVP_sha1(), nullptr));
        });
}
BENCHMARK(SHA1);

const std::string& Rules_Text() {
    // About 220 bytes a section: some 2 MB of rules-like text.
    static const std::string text = fixtures::large_rules_text(9500, 1);
    return text;
}

// inih calls this for each name and value pair; `user` is the long counter in INI_Load. The return
// must be nonzero, since inih takes zero as an error on that line.
int Count_Entry(void* user, const char*, const char*, const char*) {
    ++*static_cast<long*>(user);
    return 1;
}

// The two sides do unequal work: ours fills an INIClass, while the reference parses and only
// counts the entries, storing none.
void INI_Load(benchmark::State& state) {
    const std::string& text = Rules_Text();
    long entries = 0;
    Side_By_Side(
        state, double(text.size()),
        [&] {
            // Constructed and destroyed inside the timed call, so the ratio includes setting the
            // object up and tearing it down.
            INIClass ini;
            BufferStraw straw(text.data(), int(text.size()));
            benchmark::DoNotOptimize(ini.Load(straw));
        },
        [&] { benchmark::DoNotOptimize(ini_parse_string(text.c_str(), Count_Entry, &entries)); });
}
BENCHMARK(INI_Load)->Unit(benchmark::kMillisecond);

const std::vector<unsigned char>& Base64_Text() {
    static const std::vector<unsigned char> text = [] {
        const auto& data = Mebibyte();
        // One mebibyte is 349,525 groups of three and one byte over. That codes to 1,398,104
        // characters, plus the zero EVP_EncodeBlock appends; the bound gives 1,398,108. The 8
        // covers the partial group and the zero.
        std::vector<unsigned char> coded(data.size() / 3 * 4 + 8);
        // The returned length leaves out the closing zero, so the resize drops it. What remains is
        // a multiple of four without line breaks, as EVP_DecodeBlock requires.
        coded.resize(size_t(EVP_EncodeBlock(coded.data(), data.data(), int(data.size()))));
        return coded;
    }();
    return text;
}

void Base64_Encode_Block(benchmark::State& state) {
    const auto& data = Mebibyte();
    std::vector<unsigned char> out(data.size() / 3 * 4 + 8);
    Side_By_Side(
        state, double(data.size()),
        [&] {
            benchmark::DoNotOptimize(
                Base64_Encode(data.data(), int(data.size()), out.data(), int(out.size())));
        },
        [&] { benchmark::DoNotOptimize(EVP_EncodeBlock(out.data(), data.data(), int(data.size()))); });
}
BENCHMARK(Base64_Encode_Block);

void Base64_Decode_Block(benchmark::State& state) {
    const auto& text = Base64_Text();
    // Larger than needed, as four characters give three bytes. EVP_DecodeBlock also writes the
    // padding as zero bytes, so it yields 1,048,578 bytes here, two more than were encoded.
    std::vector<unsigned char> out(text.size());
    Side_By_Side(
        state, double(text.size()),
        [&] {
            benchmark::DoNotOptimize(
                Base64_Decode(text.data(), int(text.size()), out.data(), int(out.size())));
        },
        [&] { benchmark::DoNotOptimize(EVP_DecodeBlock(out.data(), text.data(), int(text.size()))); });
}
BENCHMARK(Base64_Decode_Block);

// The stream filters as the INI block code uses them: writes of a line's worth at a time.
void Base64_Pipe_Encode(benchmark::State& state) {
    const auto& data = Mebibyte();
    std::vector<unsigned char> out(data.size() / 3 * 4 + 8);
    Side_By_Side(
        state, double(data.size()),
        [&] {
            Base64Pipe pipe(Base64Pipe::ENCODE);
            Sink sink;
            // The sink must be linked before the first Put, or the output has nowhere to go.
            pipe.Put_To(sink);
            // 1,049 writes, the last of 576 bytes. As 1000 is not a multiple of three, writes end
            // inside a group, and the pipe has to carry the odd bytes into the next one.
            for (size_t at = 0; at < data.size(); at += 1000)
                pipe.Put(data.data() + at, int(std::min<size_t>(1000, data.size() - at)));
            // The input ends one byte into a group, so the final padded characters can come out
            // only with the flush.
            benchmark::DoNotOptimize(pipe.Flush());
        },
        [&] { benchmark::DoNotOptimize(EVP_EncodeBlock(out.data(), data.data(), int(data.size()))); });
}
BENCHMARK(Base64_Pipe_Encode);

void Base64_Pipe_Decode(benchmark::State& state) {
    const auto& text = Base64_Text();
    std::vector<unsigned char> out(text.size());
    Side_By_Side(
        state, double(text.size()),
        [&] {
            Base64Pipe pipe(Base64Pipe::DECODE);
            Sink sink;
            pipe.Put_To(sink);
            // Here 1000 is 250 whole groups of four, so no write splits a group; the last write
            // has 104 characters.
            for (size_t at = 0; at < text.size(); at += 1000)
                pipe.Put(text.data() + at, int(std::min<size_t>(1000, text.size() - at)));
            benchmark::DoNotOptimize(pipe.Flush());
        },
        [&] { benchmark::DoNotOptimize(EVP_DecodeBlock(out.data(), text.data(), int(text.size()))); });
}
BENCHMARK(Base64_Pipe_Decode);

void Base64_Straw_Encode(benchmark::State& state) {
    const auto& data = Mebibyte();
    std::vector<unsigned char> out(data.size() / 3 * 4 + 8);
    Side_By_Side(
        state, double(data.size()),
        [&] {
            BufferStraw source(data.data(), int(data.size()));
            Base64Straw straw(Base64Straw::ENCODE);
            straw.Get_From(source);
            // Output is pulled 1024 bytes at a time over the same start of `out`, until Get
            // returns 0. The full size of `out` is needed only by the reference.
            while (straw.Get(out.data(), 1024) > 0) {
            }
        },
        [&] { benchmark::DoNotOptimize(EVP_EncodeBlock(out.data(), data.data(), int(data.size()))); });
}
BENCHMARK(Base64_Straw_Encode);

void Base64_Straw_Decode(benchmark::State& state) {
    const auto& text = Base64_Text();
    std::vector<unsigned char> out(text.size());
    Side_By_Side(
        state, double(text.size()),
        [&] {
            BufferStraw source(text.data(), int(text.size()));
            Base64Straw straw(Base64Straw::DECODE);
            straw.Get_From(source);
            // 1024 is not a multiple of three, so requests end inside a decoded group and the
            // straw must keep the rest for the next Get.
            while (straw.Get(out.data(), 1024) > 0) {
            }
        },
        [&] { benchmark::DoNotOptimize(EVP_DecodeBlock(out.data(), text.data(), int(text.size()))); });
}
BENCHMARK(Base64_Straw_Decode);

// liblzo2 over the same bytes cut into the filters' blocks.
struct Lzo {
    std::vector<unsigned char> work = std::vector<unsigned char>(LZO1X_1_MEM_COMPRESS);
    // Twice the block is ample: LZO's worst case for 8192 incompressible bytes is 8192 + 512 + 64
    // + 3 = 8771.
    std::vector<unsigned char> out = std::vector<unsigned char>(2 * Block);
    // liblzo2 must be initialised before its other calls, so whoever compresses through this
    // struct's buffers has done so by constructing it.
    Lzo() { lzo_init(); }
    // Blocks are packed independently, each over the last one's output; only the work is wanted,
    // not the result.
    void Pack_All(const std::vector<unsigned char>& data) {
        for (size_t at = 0; at < data.size(); at += Block) {
            lzo_uint n = 0;
            lzo1x_1_compress(data.data() + at, std::min<size_t>(Block, data.size() - at), out.data(), &n,
                             work.data());
            benchmark::DoNotOptimize(n);
        }
    }
};

// The reference is a different format, LZO1X-1, so the ratio compares two compressors and not two
// implementations of one.
void LCW_Pack(benchmark::State& state) {
    const auto& data = Shapes();
    std::vector<unsigned char> out(tv2port::lcw_comp_bound(Block));
    Lzo lzo;
    Side_By_Side(
        state, double(data.size()),
        [&] {
            for (size_t at = 0; at < data.size(); at += Block)
                benchmark::DoNotOptimize(LCW_Comp(data.data() + at, out.data(), Block));
        },
        [&] { lzo.Pack_All(data); });
}
BENCHMARK(LCW_Pack)->Unit(benchmark::kMillisecond);

// Unpacking of the same blocks: each decoder gets its own packed form.
void LCW_Unpack(benchmark::State& state) {
    const auto& data = Shapes();
    std::vector<std::vector<unsigned char>> lcw, lzo;
    Lzo packer;
    for (size_t at = 0; at < data.size(); at += Block) {
        std::vector<unsigned char> packed(tv2port::lcw_comp_bound(Block));
        packed.resize(size_t(LCW_Comp(data.data() + at, packed.data(), Block)));
        lcw.push_back(packed);
        lzo_uint n = 0;
        lzo1x_1_compress(data.data() + at, Block, packer.out.data(), &n, packer.work.data());
        // Copied out because the next block overwrites packer.out.
        lzo.emplace_back(packer.out.begin(), packer.out.begin() + long(n));
    }
    std::vector<unsigned char> out(Block);
    Side_By_Side(
        state, double(data.size()),
        [&] {
            for (const auto& p : lcw)
                benchmark::DoNotOptimize(LCW_Uncompress(p.data(), int(p.size()), out.data(), Block));
        },
        [&] {
            for (const auto& p : lzo) {
                // In and out: the room on entry, the unpacked size on return. It has to be set
                // again for each block.
                lzo_uint n = Block;
                benchmark::DoNotOptimize(lzo1x_decompress_safe(p.data(), p.size(), out.data(), &n, nullptr));
            }
        });
}
BENCHMARK(LCW_Unpack);

std::vector<unsigned char> Lzo_Stream(const std::vector<unsigned char>& data) {
    std::vector<unsigned char> stream(data.size() * 2 + 64);
    BufferPipe buffer(stream.data(), int(stream.size()));
    LZOPipe pipe(COMPRESS);
    pipe.Put_To(buffer);
    // The lengths returned by Put and Flush are added up as the size of the packed stream, and the
    // buffer is cut to that sum.
    int n = pipe.Put(data.data(), int(data.size()));
    n += pipe.Flush();
    stream.resize(size_t(n));
    return stream;
}

void LZO_Pipe_Pack(benchmark::State& state) {
    const auto& data = Shapes();
    Lzo lzo;
    Sink sink;
    // One pipe serves all passes, so its construction is not timed; the flush ends each pass's
    // data before the next begins.
    LZOPipe pipe(COMPRESS);
    pipe.Put_To(sink);
    Side_By_Side(
        state, double(data.size()),
        [&] {
            pipe.Put(data.data(), int(data.size()));
            benchmark::DoNotOptimize(pipe.Flush());
        },
        [&] { lzo.Pack_All(data); });
}
BENCHMARK(LZO_Pipe_Pack);

// Reference: liblzo2's safe decoder over the packed bytes of each block of the same stream.
struct Lzo_Blocks {
    std::vector<unsigned char> stream;
    // Offsets rather than pointers, so they stay valid if the struct is copied or moved.
    std::vector<std::pair<size_t, size_t>> blocks; // offset and length of each block's packed bytes
    explicit Lzo_Blocks(const std::vector<unsigned char>& data) : stream(Lzo_Stream(data)) {
        for (size_t at = 0; at + 4 <= stream.size();) {
            // Each block has a four-byte header whose first two bytes are the packed length, low
            // byte first: 0x34 0x12 gives 4660, so the next header lies 4664 bytes on. The other
            // two bytes are skipped.
            size_t packed = stream[at] | size_t(stream[at + 1]) << 8;
            blocks.emplace_back(at + 4, packed);
            at += 4 + packed;
        }
    }
    // `out` needs room for one Block only, since each block is unpacked over the previous one.
    void Unpack_All(std::vector<unsigned char>& out) const {
        for (auto [at, n] : blocks) {
            lzo_uint got = Block;
            benchmark::DoNotOptimize(lzo1x_decompress_safe(stream.data() + at, n, out.data(), &got, nullptr));
        }
    }
};

void LZO_Pipe_Unpack(benchmark::State& state) {
    const auto& data = Shapes();
    Lzo_Blocks blocks(data);
    std::vector<unsigned char> out(Block);
    Sink sink;
    // Kept across passes without a flush, which relies on the stream ending with a whole block, so
    // that the next pass starts at a header.
    LZOPipe pipe(DECOMPRESS);
    pipe.Put_To(sink);
    Side_By_Side(
        state, double(data.size()),
        [&] { benchmark::DoNotOptimize(pipe.Put(blocks.stream.data(), int(blocks.stream.size()))); },
        [&] { blocks.Unpack_All(out); });
}
BENCHMARK(LZO_Pipe_Unpack);

void LZO_Straw_Unpack(benchmark::State& state) {
    const auto& data = Shapes();
    Lzo_Blocks blocks(data);
    std::vector<unsigned char> out(data.size());
    Side_By_Side(
        state, double(data.size()),
        [&] {
            BufferStraw source(blocks.stream.data(), int(blocks.stream.size()));
            LZOStraw straw(DECOMPRESS);
            straw.Get_From(source);
            // A single Get asks for the whole unpacked size, so the straw must cross all the
            // blocks within one call.
            benchmark::DoNotOptimize(straw.Get(out.data(), int(out.size())));
        },
        [&] { blocks.Unpack_All(out); });
}
BENCHMARK(LZO_Straw_Unpack);

} // namespace

BENCHMARK_MAIN();
