// The LCW packer as first written, with its exhaustive search of every earlier position: kept
// only as the reference the product's packer must match byte for byte.
#pragma once

#include <cstddef>

namespace tv2test {

ptrdiff_t reference_lcw_comp(const void* source, size_t length, void* dest, size_t capacity);

} // namespace tv2test
