// Table-driven square roots and trigonometry. The game logic's numbers depend on the exact
// lookup rules, so nothing here may fall back to the standard library.
#pragma once

#include <cstdint>

// The lookup tables. They hold the engine's own values until the copy from the player's game
// executable overwrites them; the arrays are as large as that copy.
extern float sin_tab[10244]; // 10241 read: one turn in 8192 steps and a further quarter
extern float asin_tab[4100]; // 4097 read
extern float tan_tab[4100];  // 4097 read
extern float atan_tab[4098]; // 4097 read, then the step
extern float& atan_step;     // atan_tab[4097]
extern unsigned int sqrt_tab[16384];

// Set by whoever copies the tables from the game executable; read once per engine start to say
// when the computed tables are in use.
extern bool FastMath_Tables_Copied;
void FastMath_Report_Tables();

namespace fastmath {

double sqrt(double x);
double sin(double x);
double cos(double x);
double tan(double x);
double asin(double x);
double acos(double x);
double atan(double x);
double atan2(double y, double x);

float sqrtf(float x);
float sinf(float x);
float cosf(float x);
float tanf(float x);
float asinf(float x);
float acosf(float x);
float atanf(float x);
float atan2f(float y, float x);

// A double truncated toward zero as the processor does it: NaN and values outside the signed
// 32-bit range give the integer indefinite 0x80000000 instead of undefined behaviour. Inline:
// the picture and pick code call it per pixel row.
inline int Trunc32(double x) {
    if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
    return static_cast<int>(x);
}

} // namespace fastmath
