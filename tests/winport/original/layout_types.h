// Shapes for the field-map generator's tests: every kind of field a saved class may hold.
#pragma once

#include <cstdint>

#include "originalsave.h"

struct LayoutPlain {
    char c;
    int i;
    short s;
    double d;
    bool b;
};

struct LayoutPointers {
    int a;
    int* p;
    char c;
    void* q[3];
    long l;
    unsigned long ul;
    long arr[2];
};

struct LayoutBits {
    unsigned a : 3;
    unsigned b : 5;
    unsigned char c : 2;
    unsigned d : 20;
    unsigned long long w : 40;
};

struct LayoutInner {
    short x;
    LayoutPointers* back;
};

struct LayoutNested {
    LayoutInner one;
    LayoutInner many[2];
    char tail;
};

class LayoutBase {
public:
    virtual ~LayoutBase() {}
    int base_value = 0;
};

class LayoutSecond {
public:
    virtual void Second() {}
    short second_value = 0;
};

template <class T> class LayoutVec {
public:
    virtual ~LayoutVec() {}
    T* items = nullptr;
    int count = 0;
};

// In the 32-bit Windows layout this takes 72 bytes: virtual tables at 0, 8 and 16, base_value at
// 4, second_value at 12, items at 20, count at 24, plain from 32 to 63 and signed_value at 64.
// LayoutSecond and LayoutVec are laid out as parts of this class, so neither has a name line or a
// size below.
class LayoutDerived : public LayoutBase, public LayoutSecond {
public:
    LayoutVec<LayoutInner*> vec;
    LayoutPlain plain{};
    long signed_value = 0;
};

TV2_ORIGINAL_NAME(LayoutPlain, "LayoutPlain");
TV2_ORIGINAL_NAME(LayoutPointers, "LayoutPointers");
TV2_ORIGINAL_NAME(LayoutBits, "LayoutBits");
TV2_ORIGINAL_NAME(LayoutInner, "LayoutInner");
TV2_ORIGINAL_NAME(LayoutNested, "LayoutNested");
TV2_ORIGINAL_NAME(LayoutBase, "LayoutBase");
TV2_ORIGINAL_NAME(LayoutDerived, "LayoutDerived");

// The sizes stand in the order of the name lines above, from LayoutPlain to LayoutDerived.
inline constexpr unsigned layout_type_sizes[] = {
    sizeof(LayoutPlain), sizeof(LayoutPointers), sizeof(LayoutBits),    sizeof(LayoutInner),
    sizeof(LayoutNested), sizeof(LayoutBase),    sizeof(LayoutDerived),
};
