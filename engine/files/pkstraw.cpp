// The public-key pull stream.
#include "files/pkstraw.h"

#include <algorithm>
#include <cstring>

#include "files/pkpipe.h"

// Seals or opens a stream as its reader pulls bytes, fetching them from the source through the
// embedded Crypt straw. When deciphering, the first Get pulls the whole enciphered Blowfish key,
// recovers it and hands it to Crypt. When enciphering, Get makes a random key and gives out its
// sealed form from KeyBuffer ahead of the data, with Counter and BytesLeft tracking what is still
// owed.
PKStraw::PKStraw(CryptControl control, RandomStraw& random)
    : IsGettingKey(true), Rand(&random), Crypt(control), Control(control), CipherKey(nullptr), KeyBuffer(),
      Counter(0), BytesLeft(0) {}

void PKStraw::Get_From(Straw* straw) {
    if (Crypt.ChainTo == straw) return;
    Crypt.Get_From(straw);
    Straw::Get_From(&Crypt);
}

// The embedded cipher goes first among the members; take it out of the chain before then, so
// that the chain closes over this stream alone.
PKStraw::~PKStraw() {
    Straw* next = Crypt.ChainTo;
    if (next != nullptr) next->ChainFrom = nullptr;
    Crypt.ChainTo = nullptr;
    Crypt.ChainFrom = nullptr;
    ChainTo = next;
    if (next != nullptr) next->ChainFrom = this;
}

void PKStraw::Key(PKey const* key) {
    CipherKey = key;
    if (key != nullptr) IsGettingKey = true;
    // Drops whatever was left undelivered of a previous key's header.
    Counter = BytesLeft = 0;
    if (key != nullptr && PK_Key_Blocks(key) == 0) PK_Refuse_Key(key, "sealed stream");
}

int PKStraw::Encrypted_Key_Length() const {
    return PK_Key_Blocks(CipherKey) * (CipherKey ? CipherKey->Crypt_Block_Size() : 0);
}

int PKStraw::Plain_Key_Length() const {
    return PK_Key_Blocks(CipherKey) * (CipherKey ? CipherKey->Plain_Block_Size() : 0);
}

int PKStraw::Get(void* dest, int length) {
    if (dest == nullptr || length < 1 || CipherKey == nullptr) return Straw::Get(dest, length);
    // No header fits such a key: the stream yields nothing.
    if (PK_Key_Blocks(CipherKey) == 0) return 0;
    if (IsGettingKey) {
        if (Control == DECRYPT) {
            char sealed[256];
            int want = Encrypted_Key_Length();
            // Pulled before Crypt gets its key, as the header is not Blowfish data. On a short
            // read IsGettingKey stays set.
            if (Straw::Get(sealed, want) != want) return 0;
            CipherKey->Decrypt(sealed, want, KeyBuffer);
            Crypt.Key(KeyBuffer, PKPipe::BLOWFISH_KEY_LENGTH);
            std::memset(KeyBuffer, 0, sizeof KeyBuffer);
            IsGettingKey = false;
        } else {
            char plain[256] = {};
            Rand->Get(plain, PKPipe::BLOWFISH_KEY_LENGTH);
            Counter = BytesLeft = CipherKey->Encrypt(plain, Plain_Key_Length(), KeyBuffer);
            Crypt.Key(plain, PKPipe::BLOWFISH_KEY_LENGTH);
            std::memset(plain, 0, sizeof plain);
            IsGettingKey = false;
        }
    }
    // Deciphering leaves BytesLeft at 0, so it goes straight to the data here.
    if (BytesLeft < 1) return Straw::Get(dest, length);
    int n = std::min(length, BytesLeft);
    // With a 128-byte header, a Get of 100 returns header bytes only; the next Get of 100 takes
    // the last 28 and pulls 72 bytes of data behind them.
    std::memcpy(dest, KeyBuffer + (Counter - BytesLeft), static_cast<size_t>(n));
    BytesLeft -= n;
    if (length - n > 0) return n + Straw::Get(static_cast<char*>(dest) + n, length - n);
    return n;
}
