// Base64 text, zero-run packed lines and text lines from outside: decoding stays in its buffers.
#include <string>

#include "files/base64.h"
#include "files/readline.h"
#include "files/rle.h"
#include "tests/fixtures/stream_helpers.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int n = static_cast<int>(size);
    // Base64 shrinks its input and fits here, but a zero run can grow from two bytes to 255, so
    // the unpacking below can reach the size limit. The extra eight bytes keep the buffer
    // non-empty for an empty input.
    std::vector<uint8_t> out(size + 8);
    Base64_Decode(data, n, out.data(), static_cast<int>(out.size()));
    {
        MemoryStraw source(data, size);
        Base64Straw straw(Base64Straw::DECODE);
        straw.Get_From(source);
        // Seven is not a multiple of the three bytes a base64 group decodes to, so groups are
        // split across reads and the rest must be carried over.
        uint8_t chunk[7];
        while (straw.Get(chunk, sizeof chunk) > 0) {
        }
        // The same decoding again, but pushed instead of pulled; the flush handles a group left
        // incomplete at the end.
        Base64Pipe pipe(Base64Pipe::DECODE);
        NullPipe sink;
        pipe.Put_To(sink);
        pipe.Put(data, n);
        pipe.Flush();
    }
    RLEEngine rle;
    // Three full zero runs, 765 bytes, already exceed this fixed room.
    std::vector<uint8_t> room(512);
    rle.Decompress(data, out.data(), n, static_cast<int>(out.size()));
    rle.Line_Decompress(data, n, room.data(), static_cast<int>(room.size()));
    MemoryStraw lines(data, size);
    bool eof = false;
    char line[64];
    while (!eof) Read_Line(lines, line, sizeof line, eof);
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    std::string b64 = "YWJj\r\nZGVm YQ==";
    std::vector<uint8_t> rle = {9, 0, 1, 2, 0, 3, 3, 0, 255};
    // The last line has no newline, so only the end of the data finishes it.
    std::string text = "[Section]\r\nKey=Value\nlast";
    return {std::vector<uint8_t>(b64.begin(), b64.end()), rle,
            std::vector<uint8_t>(text.begin(), text.end())};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    return {
        {"sizes: a long base64 text", repeated_text("", "QUJD", n)},
        {"counts: zero runs", repeated({}, {0, 255}, n)},
        {"sizes: one line", repeated_text("", "x", n)},
        {"counts: lines", repeated_text("", "a\r\n", n)},
    };
}
