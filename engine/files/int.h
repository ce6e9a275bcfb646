// The fixed-width number of the key code: PRECISION 32-bit units over the multi-precision library.
#pragma once

#include "files/mp.h"

template <int PRECISION> class Int {
public:
    static constexpr int Precision() { return PRECISION; }
    unsigned* Units() { return Value; }
    unsigned const* Units() const { return Value; }

    // Written by the operations, read by nobody in the program; kept for whoever debugs a key.
    static int Error;
    static bool Carry;
    static bool Borrow;
    static Int Remainder;

    unsigned Value[PRECISION];
};

// One copy per edition, defined with the key code (no inline template data, which an edition
// could not keep to itself).
template <> int Int<XMP_MAX_PRECISION>::Error;
template <> bool Int<XMP_MAX_PRECISION>::Carry;
template <> bool Int<XMP_MAX_PRECISION>::Borrow;
template <> Int<XMP_MAX_PRECISION> Int<XMP_MAX_PRECISION>::Remainder;

using BigInt = Int<XMP_MAX_PRECISION>;
