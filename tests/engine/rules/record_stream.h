// A type's saved record, written and read back in our own layout or in the Windows release's.
#pragma once

#include <gtest/gtest.h>
#include <originalsave.h>

#include <cstdint>
#include <vector>

#include "tests/fixtures/memory_stream.h"

template <class T> std::vector<uint8_t> Saved_Record(T& type, bool windows = false) {
    tv2port_original_write_mode = windows ? 1 : 0;
    tv2test::MemoryStream stream;
    EXPECT_EQ(type.Save(&stream, FALSE), S_OK);
    tv2port_original_write_mode = 0;
    return stream.bytes();
}

template <class T> HRESULT Loaded_Record(T& into, std::vector<uint8_t> const& bytes, bool windows = false) {
    tv2port_original_save_mode = windows ? 1 : 0;
    tv2test::MemoryStream stream(bytes);
    HRESULT const result = into.Load(&stream);
    tv2port_original_save_mode = 0;
    return result;
}
