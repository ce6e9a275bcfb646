// Replaces the maths tables with tables whose entries equal their index, so a result names the
// entry it was read from; the step is 1 so that an arctangent argument is its own quotient.
#pragma once

#include <cstring>

#include "foundation/fastmath.h"

class IndexTables {
public:
    IndexTables() {
        Save();
        for (int i = 0; i < 10244; ++i) sin_tab[i] = float(i);
        for (int i = 0; i < 4100; ++i) asin_tab[i] = float(i);
        for (int i = 0; i < 4100; ++i) tan_tab[i] = float(i);
        for (int i = 0; i < 4097; ++i) atan_tab[i] = float(i);
        atan_step = 1.0f;
        for (int i = 0; i < 16384; ++i) sqrt_tab[i] = unsigned(i);
    }
    ~IndexTables() {
        std::memcpy(sin_tab, saved_sin, sizeof sin_tab);
        std::memcpy(asin_tab, saved_asin, sizeof asin_tab);
        std::memcpy(tan_tab, saved_tan, sizeof tan_tab);
        std::memcpy(atan_tab, saved_atan, sizeof atan_tab);
        std::memcpy(sqrt_tab, saved_sqrt, sizeof sqrt_tab);
    }
    IndexTables(const IndexTables&) = delete;
    IndexTables& operator=(const IndexTables&) = delete;

private:
    void Save() {
        std::memcpy(saved_sin, sin_tab, sizeof sin_tab);
        std::memcpy(saved_asin, asin_tab, sizeof asin_tab);
        std::memcpy(saved_tan, tan_tab, sizeof tan_tab);
        std::memcpy(saved_atan, atan_tab, sizeof atan_tab);
        std::memcpy(saved_sqrt, sqrt_tab, sizeof sqrt_tab);
    }
    float saved_sin[10244];
    float saved_asin[4100];
    float saved_tan[4100];
    float saved_atan[4098];
    unsigned int saved_sqrt[16384];
};
