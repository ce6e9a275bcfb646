// Base64 (RFC 4648, no line breaks) for binary blocks kept in INI text, as block functions and
// as a pipe and a straw.
#pragma once

#include "files/pipe.h"
#include "files/straw.h"

int Base64_Encode(const void* source, int slen, void* dest, int dlen);
int Base64_Decode(const void* source, int slen, void* dest, int dlen);

class Base64Pipe : public Pipe {
public:
    enum CodeControl { ENCODE = 0, DECODE = 1 };
    explicit Base64Pipe(int control) : Control(control), Counter(0), Coded{}, Plain{} {}
    int Flush() override;
    int Put(const void* source, int length) override;

protected:
    int Control;
    int Counter; // input bytes held back for the next group
    char Coded[4];
    char Plain[3];
};

class Base64Straw : public Straw {
public:
    enum CodeControl { ENCODE = 0, DECODE = 1 };
    explicit Base64Straw(int control) : Control(control), Counter(0), Coded{}, Plain{} {}
    int Get(void* buffer, int length) override;

protected:
    int Control;
    int Counter; // converted bytes not yet delivered
    char Coded[4];
    char Plain[3];

private:
    // Input pulled for many groups at once and not converted yet: a decoding straw stops at a
    // group that yields nothing and goes on from the next one at the next call.
    static constexpr int INPUT_SIZE = 3072; // whole groups of 3 and of 4
    int InputAt = 0;
    int InputCount = 0;
    char Input[INPUT_SIZE];
};
