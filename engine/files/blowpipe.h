// A push stream through Blowfish: whole 8-byte blocks each on their own, a last part block in the clear.
#pragma once

#include "files/blowfish.h"
#include "files/pipe.h"

class BlowPipe : public Pipe {
public:
    explicit BlowPipe(CryptControl control) : BF(nullptr), Counter(0), Control(control) {}
    ~BlowPipe() override;

    int Flush() override;
    int Put(void const* source, int length) override;
    void Key(void const* key, int length);

private:
    void Process(void const* in, void* out);

    BlowfishEngine* BF;
    char Block[8];
    int Counter;
    CryptControl Control;
};
