// An input of the file-set fuzz targets: a few set-up bytes, then sections each led by its 4-byte
// little-endian length (cut at the input's end); an empty section stands for a missing file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

template <size_t SETUP, size_t COUNT> struct FuzzSections {
    uint8_t setup[SETUP] = {};
    std::vector<uint8_t> sections[COUNT];
};

template <size_t SETUP, size_t COUNT>
FuzzSections<SETUP, COUNT> Split_Fuzz_Sections(const uint8_t* data, size_t size) {
    FuzzSections<SETUP, COUNT> input;
    size_t at = 0;
    for (; at < SETUP && at < size; ++at) input.setup[at] = data[at];
    for (auto& section : input.sections) {
        uint32_t length = 0;
        for (int i = 0; i < 4 && at < size; ++i, ++at) length |= uint32_t(data[at]) << (8 * i);
        size_t const take = std::min<size_t>(length, size - at);
        section.assign(data + at, data + at + take);
        at += take;
    }
    return input;
}
