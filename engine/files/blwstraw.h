// A pull stream through Blowfish: whole 8-byte blocks each on their own, a last part block in the clear.
#pragma once

#include "files/blowfish.h"
#include "files/straw.h"

class BlowStraw : public Straw {
public:
    explicit BlowStraw(CryptControl control) : BF(nullptr), Counter(0), Control(control) {}
    ~BlowStraw() override;

    int Get(void* dest, int length) override;
    void Key(void const* key, int length);

private:
    BlowfishEngine* BF;
    char Block[8];
    int Counter;
    CryptControl Control;
};
