// A one-way digest of a word, so that hidden command-line switches are never stored as text.
#pragma once

#include <cstdint>

int32_t Obfuscate(const char* string);
