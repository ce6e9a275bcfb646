// The C runtime's multibyte string functions that the engine calls.
#pragma once

#include <cstddef>

extern "C" {
// The bytes that the first `count` characters of `s` take (one byte a character in this code page).
size_t _mbsnbcnt(const unsigned char* s, size_t count);
}
