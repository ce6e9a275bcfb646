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
    explicit Base64Pipe(int control) : Control(control), Counter(0), CBuffer{}, PBuffer{} {}
    int Flush() override;
    int Put(const void* source, int length) override;

private:
    int Control;
    int Counter; // input bytes held back for the next group
    char CBuffer[4];
    char PBuffer[3];
};

class Base64Straw : public Straw {
public:
    enum CodeControl { ENCODE = 0, DECODE = 1 };
    explicit Base64Straw(int control) : Control(control), Counter(0), CBuffer{}, PBuffer{} {}
    int Get(void* buffer, int length) override;

private:
    int Control;
    int Counter; // converted bytes not yet delivered
    char CBuffer[4];
    char PBuffer[3];
};
