// The public-key push stream.
#include "files/pkpipe.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Seals or opens a push stream by sending a random Blowfish key ahead, enciphered with the public
// key, and passing the data through the embedded Crypt pipe. Crypt sits between this pipe and the
// next, so Pipe::Put reaches the outside through it. Key starts a new header, and Put completes
// that header before any data moves. The block count rounds up: with 127-byte plain blocks, the
// 56-byte key takes 55 / 127 + 1 = 1 block.
int PK_Key_Blocks(PKey const* key) {
    if (key == nullptr) return 0;
    int plain = key->Plain_Block_Size();
    if (plain < 1) return 0;
    return (PKPipe::BLOWFISH_KEY_LENGTH - 1) / plain + 1;
}

void PK_Refuse_Key(PKey const* key, char const* holder) {
    std::fprintf(stderr, "files: %s refused a public key of %d bits, too short to carry a cipher key\n",
                 holder, key->BitPrecision + 1);
}

PKPipe::PKPipe(CryptControl control, RandomStraw& random)
    : IsGettingKey(true), Rand(&random), Crypt(control), Control(control), CipherKey(nullptr), KeyBuffer(),
      Counter(0), BytesLeft(0) {}

void PKPipe::Put_To(Pipe* pipe) {
    // The outside successor hangs on Crypt, while this pipe's own ChainTo is Crypt itself, so the
    // comparison has to look there.
    if (Crypt.ChainTo == pipe) return;
    Crypt.Put_To(pipe);
    Pipe::Put_To(&Crypt);
}

// The embedded cipher goes first among the members; take it out of the chain before then, so
// that the chain closes over this stream alone.
PKPipe::~PKPipe() {
    Pipe* next = Crypt.ChainTo;
    if (next != nullptr) next->ChainFrom = nullptr;
    Crypt.ChainTo = nullptr;
    Crypt.ChainFrom = nullptr;
    // Linked straight to the successor, this pipe lets the base destructor join its outer
    // neighbours.
    ChainTo = next;
    if (next != nullptr) next->ChainFrom = this;
}

void PKPipe::Key(PKey const* key) {
    if (key == nullptr) {
        Flush();
        IsGettingKey = false;
        CipherKey = nullptr;
        return;
    }
    // Set before Encrypted_Key_Length runs, since that reads CipherKey.
    CipherKey = key;
    IsGettingKey = true;
    if (Control == DECRYPT) Counter = BytesLeft = Encrypted_Key_Length();
    if (PK_Key_Blocks(key) == 0) PK_Refuse_Key(key, "sealed stream");
}

int PKPipe::Encrypted_Key_Length() const {
    return PK_Key_Blocks(CipherKey) * (CipherKey ? CipherKey->Crypt_Block_Size() : 0);
}

int PKPipe::Plain_Key_Length() const {
    return PK_Key_Blocks(CipherKey) * (CipherKey ? CipherKey->Plain_Block_Size() : 0);
}

int PKPipe::Put(void const* source, int length) {
    if (source == nullptr || length < 1 || CipherKey == nullptr) return Pipe::Put(source, length);
    // No header fits such a key: nothing leaves, rather than data in the clear.
    if (PK_Key_Blocks(CipherKey) == 0) return 0;
    auto from = static_cast<char const*>(source);
    int total = 0;
    if (IsGettingKey) {
        if (Control == ENCRYPT) {
            char plain[256] = {};
            Rand->Get(plain, BLOWFISH_KEY_LENGTH);
            // Whole blocks are enciphered, so the zeros behind the 56 key bytes go along: 127
            // bytes in, 128 out.
            int sealed = CipherKey->Encrypt(plain, Plain_Key_Length(), KeyBuffer);
            // The header passes through Crypt too, so it must go before Crypt gets the new key.
            total += Pipe::Put(KeyBuffer, sealed);
            Crypt.Key(plain, BLOWFISH_KEY_LENGTH);
            std::memset(plain, 0, sizeof plain);
            IsGettingKey = false;
        } else {
            int take = std::min(BytesLeft, length);
            // The header may come in pieces. With Counter 128, a first put of 50 leaves 78, and
            // the next piece lands at 128 - 78 = 50.
            std::memcpy(KeyBuffer + (Counter - BytesLeft), from, static_cast<size_t>(take));
            from += take;
            length -= take;
            BytesLeft -= take;
            if (BytesLeft == 0) {
                char plain[256] = {};
                CipherKey->Decrypt(KeyBuffer, Counter, plain);
                Crypt.Key(plain, BLOWFISH_KEY_LENGTH);
                std::memset(plain, 0, sizeof plain);
                IsGettingKey = false;
            }
        }
    }
    if (length > 0) total += Pipe::Put(from, length);
    return total;
}
