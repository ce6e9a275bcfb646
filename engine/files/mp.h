// Multi-precision integers of a fixed unit count: plain arrays of 32-bit units, least significant
// first, two's complement. The public-key cipher and the key reader compute with them.
#pragma once

#include <cstddef>

// Declares arithmetic in which the caller owns the arrays and states their length, `precision`, in
// each call; both operands of a call share that length. Decoders fill such arrays, the arithmetic
// and prime tests work on them, and encoders turn them back into bytes. Staged multiplication
// alone keeps state between calls: prepare a modulus, multiply as often as needed, then clear.
// xmp_exponent_mod does this itself and so replaces whatever was staged. Straw is used only by
// reference, so its name suffices here.
class Straw;

// The widest number the staged modular multiplication takes, in units (2,048 bits).
constexpr int XMP_MAX_PRECISION = 64;

unsigned short const* XMP_Fetch_Prime_Table();
int XMP_Fetch_Prime_Size();

int XMP_DER_Length_Encode(unsigned length, unsigned char* out);
// `to` needs room for 4 * precision bytes, and for one at least. The return value is the number
// used.
int XMP_Encode(unsigned char* to, unsigned const* from, int precision);
int XMP_Encode(unsigned char* to, unsigned tobytes, unsigned const* from, int precision);
// At XMP_MAX_PRECISION `out` can take 260 bytes: the tag, three length bytes and 256 bytes of
// value.
int XMP_DER_Encode(unsigned const* from, unsigned char* out, int precision);
// Reads at most `frombytes` bytes; a malformed or cut integer leaves `to` as it was. Returns the
// bytes the integer took, or 0 when it was refused.
int XMP_DER_Decode(unsigned* to, unsigned char const* from, int frombytes, int precision);
void XMP_Signed_Decode(unsigned* to, unsigned char const* from, int frombytes, int precision);
void XMP_Unsigned_Decode(unsigned* to, unsigned char const* from, int frombytes, int precision);
void XMP_Decode_ASCII(char const* text, unsigned* to, int precision);
void memrev(char* buffer, size_t length);

void XMP_Init(unsigned* n, unsigned value, int precision);
void XMP_Move(unsigned* to, unsigned const* from, int precision);
int XMP_Compare(unsigned const* a, unsigned const* b, int precision);
int XMP_Test_Eq_Int(unsigned const* n, int value, int precision);
int XMP_Significance(unsigned const* n, int precision);
int XMP_Count_Bits(unsigned const* n, int precision);
int XMP_Count_Bytes(unsigned const* n, int precision);
bool XMP_Is_Negative(unsigned const* n, int precision);
void XMP_Inc(unsigned* n, int precision);
void XMP_Dec(unsigned* n, int precision);
void XMP_Not(unsigned* n, int precision);
void XMP_Neg(unsigned* n, int precision);
void XMP_Abs(unsigned* n, int precision);
void XMP_Shift_Left_Bits(unsigned* n, int bits, int precision);
void XMP_Shift_Right_Bits(unsigned* n, int bits, int precision);
bool XMP_Rotate_Left(unsigned* n, bool carry, int precision);
// The carry or borrow returned can be passed to a further call to continue over higher units.
bool XMP_Add(unsigned* r, unsigned const* a, unsigned const* b, bool carry, int precision);
bool XMP_Add_Int(unsigned* r, unsigned const* a, unsigned value, bool carry, int precision);
bool XMP_Sub(unsigned* r, unsigned const* a, unsigned const* b, bool borrow, int precision);
bool XMP_Sub_Int(unsigned* r, unsigned const* a, unsigned short value, bool borrow, int precision);

// Products keep `precision` units, and overflow is dropped without notice: the return value is
// always 0.
int XMP_Unsigned_Mult(unsigned* prod, unsigned const* a, unsigned const* b, int precision);
int XMP_Unsigned_Mult_Int(unsigned* prod, unsigned const* a, short m, int precision);
int XMP_Signed_Mult_Int(unsigned* prod, unsigned const* a, short m, int precision);
int XMP_Signed_Mult(unsigned* prod, unsigned const* a, unsigned const* b, int precision);
// prod takes 2 * precision units and must be separate from both factors.
void XMP_Double_Mul(unsigned* prod, unsigned const* a, unsigned const* b, int precision);
void XMP_Hybrid_Mul(unsigned short* prod, unsigned short* a, unsigned short m, int digits);
unsigned short XMP_Unsigned_Div_Int(unsigned* quot, unsigned const* a, unsigned short d, int precision);
// Returns 0, or -1 for a zero divisor.
int XMP_Unsigned_Div(unsigned* rem, unsigned* quot, unsigned const* a, unsigned const* d, int precision);
int XMP_Signed_Div(unsigned* rem, unsigned* quot, unsigned const* a, unsigned const* d, int precision);
void XMP_Inverse_A_Mod_B(unsigned* r, unsigned const* a, unsigned const* b, int precision);
int XMP_Reciprocal(unsigned* quot, unsigned const* d, int precision);

// -1 (nothing staged) for a modulus of fewer than two significant units or a precision above
// XMP_MAX_PRECISION.
int XMP_Prepare_Modulus(unsigned const* m, int precision);
int XMP_Mod_Mult(unsigned* r, unsigned const* a, unsigned const* b, int precision);
unsigned short mp_quo_digit(unsigned short const* digit);
void XMP_Mod_Mult_Clear(int precision);
// Returns 0 on success, -1 for zero to the power zero, -2 for a modulus that is zero or too wide,
// -3 when the base and -4 when the exponent is not below the modulus.
int xmp_exponent_mod(unsigned* r, unsigned const* base, unsigned const* exponent, unsigned const* m,
                     int precision);

int XMP_Is_Small_Prime(unsigned const* n, int precision);
int XMP_Small_Divisors_Test(unsigned const* n, int precision);
int XMP_Fermat_Test(unsigned const* n, unsigned rounds, int precision);
int XMP_Rabin_Miller_Test(Straw& random, unsigned const* n, int rounds, int precision);
int XMP_Is_Prime(unsigned const* n, int precision);
// Both forms return the count reported by the straw's last draw, so a short supply shows only
// there.
int XMP_Randomize(unsigned* r, Straw& random, int bits, int precision);
int XMP_Randomize(unsigned* r, Straw& random, unsigned const* min, unsigned const* max, int precision);
