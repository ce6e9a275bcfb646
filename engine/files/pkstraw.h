// A pull stream sealed with a public key: the same stream form as the public-key pipe.
#pragma once

#include "files/blwstraw.h"
#include "files/pk.h"
#include "files/rndstraw.h"

class PKStraw : public Straw {
public:
    PKStraw(CryptControl control, RandomStraw& random);
    ~PKStraw() override;

    void Get_From(Straw* straw) override;
    void Get_From(Straw& straw) { Get_From(&straw); }
    int Get(void* dest, int length) override;

    void Key(PKey const* key);
    int Encrypted_Key_Length() const;
    int Plain_Key_Length() const;

private:
    bool IsGettingKey;
    RandomStraw* Rand;
    BlowStraw Crypt;
    CryptControl Control;
    PKey const* CipherKey;
    char KeyBuffer[256];
    int Counter;
    int BytesLeft;
};
