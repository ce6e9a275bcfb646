// The Blowfish push stream.
#include "files/blowpipe.h"

#include <algorithm>
#include <cstring>

// Gathers pushed bytes into 8-byte blocks, ciphers each whole block and passes it down the pipe.
// Key creates the engine; until then Put hands data through unchanged. Block keeps the 0 to 7
// bytes left over between calls, and Flush sends those on unciphered.
BlowPipe::~BlowPipe() {
    delete BF;
    BF = nullptr;
}

void BlowPipe::Key(void const* key, int length) {
    if (BF == nullptr) BF = new BlowfishEngine;
    BF->Submit_Key(key, length);
}

void BlowPipe::Process(void const* in, void* out) {
    if (Control == DECRYPT)
        BF->Decrypt(in, 8, out);
    else
        BF->Encrypt(in, 8, out);
}

int BlowPipe::Put(void const* source, int length) {
    if (source == nullptr || length < 1 || BF == nullptr) return Pipe::Put(source, length);
    auto from = static_cast<char const*>(source);
    int total = 0;
    // With 5 bytes held and 10 arriving, 3 complete the block and the other 7 are held for the
    // next call.
    if (Counter != 0) {
        int take = std::min(8 - Counter, length);
        std::memcpy(Block + Counter, from, static_cast<size_t>(take));
        from += take;
        length -= take;
        Counter += take;
        if (Counter == 8) {
            Process(Block, Block);
            total += Pipe::Put(Block, 8);
            Counter = 0;
        }
    }
    while (length >= 8) {
        Process(from, Block);
        total += Pipe::Put(Block, 8);
        from += 8;
        length -= 8;
    }
    if (length > 0) {
        std::memcpy(Block, from, static_cast<size_t>(length));
        Counter = length;
    }
    return total;
}

int BlowPipe::Flush() {
    int total = 0;
    if (Counter > 0 && BF != nullptr) total += Pipe::Put(Block, Counter);
    Counter = 0;
    return total + Pipe::Flush();
}
