// What the LCW and LZO block-stream fuzz targets share: unpacking outside data through both the
// straw and the pipe, and packing a seed stream.
#pragma once

#include <string>

#include "tests/fixtures/stream_helpers.h"
#include "tests/fuzz/fuzz_target.h"

template <class PipeType, class StrawType> void Unpack_Block_Stream(const uint8_t* data, size_t size) {
    MemoryStraw source(data, size);
    StrawType straw(DECOMPRESS, 8192);
    straw.Get_From(source);
    char buffer[1000];
    while (straw.Get(buffer, sizeof buffer) > 0) {
    }
    PipeType pipe(DECOMPRESS, 8192);
    NullPipe sink;
    pipe.Put_To(sink);
    pipe.Put(data, static_cast<int>(size));
    pipe.Flush();
}

template <class StrawType> std::vector<uint8_t> Pack_Block_Stream(const std::string& text) {
    MemoryStraw raw(text.data(), text.size());
    StrawType packer(COMPRESS, 8192);
    packer.Get_From(raw);
    std::vector<uint8_t> stream;
    uint8_t chunk[1000];
    for (int got; (got = packer.Get(chunk, sizeof chunk)) > 0;)
        stream.insert(stream.end(), chunk, chunk + got);
    return stream;
}
