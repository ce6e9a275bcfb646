// The number and name fields of the trigger sections' lines, and the bounded appends that write
// them: one reading for the trigger types, their events and their actions.
#pragma once

#include <cstddef>

namespace trigger_line {

// A decimal number with an optional sign; no number reads as 0 and a number beyond the 32-bit
// range as its nearest end.
int Number(char const* text);
// The first `size` - 1 characters of a name field; "<none>" stands for the empty name that an
// empty field could not carry.
void Copy_Name(char* to, size_t size, char const* from);
// Appends to the text held in `size` bytes; false when it does not fit.
bool Appended(char* text, int size, char const* format, ...) __attribute__((format(printf, 3, 4)));

} // namespace trigger_line
