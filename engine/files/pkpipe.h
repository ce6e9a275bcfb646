// A push stream sealed with a public key: a fresh Blowfish key goes ahead, enciphered with the
// key, and the data follows through Blowfish.
#pragma once

#include "files/blowpipe.h"
#include "files/pk.h"
#include "files/rndstraw.h"

class PKPipe : public Pipe {
public:
    PKPipe(CryptControl control, RandomStraw& random);
    ~PKPipe() override;

    void Put_To(Pipe* pipe) override;
    void Put_To(Pipe& pipe) { Put_To(&pipe); }
    int Put(void const* source, int length) override;

    void Key(PKey const* key);
    int Encrypted_Key_Length() const;
    int Plain_Key_Length() const;

    static constexpr int BLOWFISH_KEY_LENGTH = 56;

private:
    bool IsGettingKey;
    RandomStraw* Rand;
    BlowPipe Crypt;
    CryptControl Control;
    PKey const* CipherKey;
    char KeyBuffer[256];
    int Counter;
    int BytesLeft;
};

// How many plain blocks carry the Blowfish key; 0 for a key whose blocks hold no byte.
int PK_Key_Blocks(PKey const* key);
// Says once per holder that a key too short to carry a Blowfish key was refused.
void PK_Refuse_Key(PKey const* key, char const* holder);
