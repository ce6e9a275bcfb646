// Integer arithmetic with defined answers where C++ has none: division by zero, and wide results
// that an int cannot hold.
#pragma once

#include <climits>

// Truncates toward zero; a divisor of 0 gives 0, and the one overflowing quotient wraps.
inline int Safe_Divide(int a, int b) {
    if (b == 0) return 0;
    if (b == -1) return int(0u - unsigned(a));
    return a / b;
}

// A wide result held within int's range: past it, the nearest bound.
inline int Saturated_Int(long long value) {
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
}

// The remainder that goes with Safe_Divide: a divisor of 0 leaves the dividend.
inline int Safe_Modulo(int a, int b) {
    if (b == 0) return a;
    if (b == -1) return 0;
    return a % b;
}
