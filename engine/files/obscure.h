// A one-way digest of a word, so that hidden command-line switches are never stored as text.
#pragma once

long Obfuscate(const char* string);
