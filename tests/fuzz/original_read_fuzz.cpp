// Saved games of the Windows release: typed reads through the save-layout conversion and the
// compressed object stream must fail cleanly on any bytes, never touch memory beyond the value.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/cstream.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"
#include "winerror.h"
#include "winport/original/original_save.h"

namespace {

const char* const type_texts[] = {
    "[T = CStreamClass::BlockHeader]",
    "[T = RGBClass]",
    "[T = _FILETIME]",
    "[T = IUnknown]",
    "[T = NoSuchType]",
    nullptr,
};

// Byte 0: 0 to 5 a typed read of that kind, 6 and up the compressed stream; bytes 1-2 the size;
// byte 3 the type; the rest is the stream.
void run(const uint8_t* data, size_t size) {
    if (size < 4) return;
    const unsigned kind = data[0];
    const uint32_t wanted = (uint32_t(data[1]) | uint32_t(data[2]) << 8) % 1024;
    const char* type = type_texts[data[3] % (sizeof type_texts / sizeof type_texts[0])];
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 4, data + size));
    tv2port_original_save_mode = 1;
    if (kind < 6) {
        // A read of one 8-byte field by its Windows size fills the 8 native bytes.
        std::vector<unsigned char> dest(wanted < 8 ? 8 : wanted);
        uint32_t got = 0;
        tv2port_original_read(&tv2port::original_stream_read, &stream, dest.data(), wanted, &got, kind,
                              nullptr, type);
        if (got > dest.size()) std::abort();
    } else {
        auto* reader = new CStreamClass;
        reader->AddRef();
        reader->Link_Stream(&stream);
        std::vector<unsigned char> out(wanted + 1);
        for (int i = 0; i < 4; i++) {
            ULONG got = 0;
            if (reader->Read(out.data(), wanted, &got) != S_OK) break;
        }
        reader->Release();
    }
    tv2port_original_save_mode = 0;
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    run(data, size);
    return 0;
}
#endif

namespace {

// `head`, then `length` bytes of text written through the compressing object stream.
std::vector<uint8_t> packed_stream(std::vector<uint8_t> head, size_t length) {
    tv2test::MemoryStream target;
    auto* writer = new CStreamClass;
    writer->AddRef();
    writer->Link_Stream(&target);
    std::vector<unsigned char> text(length);
    for (size_t i = 0; i < text.size(); i++) text[i] = uint8_t(i % 13 == 0 ? i * 7 : 'a' + i % 3);
    writer->Write(text.data(), ULONG(text.size()), nullptr);
    writer->Unlink_Stream(nullptr);
    writer->Release();
    head.insert(head.end(), target.bytes().begin(), target.bytes().end());
    return head;
}

} // namespace

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    // Typed reads of each kind.
    for (uint8_t kind : {0, 1, 2, 3, 4}) {
        for (uint8_t type : {0, 1, 2, 4}) {
            seeds.push_back({kind, 8, 0, type, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        }
    }
    // A compressed stream of two blocks, read in pieces of 40,000 bytes.
    seeds.push_back(packed_stream({6, 0x40, 0x9C, 0}, 70011));
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    const std::vector<uint8_t> blocks = packed_stream({6, 0xFF, 0x03, 0}, n * 4);
    std::vector<uint8_t> claimed = {6, 0xFF, 0x03, 0};
    put32(claimed, 0xFFFFFFF0);
    put32(claimed, 0xFFFFFFF0);
    return {{"counts: blocks of the packed stream", blocks},
            {"sizes: a block claiming the largest sizes", repeated(claimed, {0x11, 0, 0}, n)},
            {"sizes: a typed read of a long stream", repeated({0, 0xFF, 0x03, 1}, {7}, n)}};
}
