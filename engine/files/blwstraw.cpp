// The Blowfish pull stream.
#include "files/blwstraw.h"

#include <algorithm>
#include <cstring>

// Pulls 8 bytes at a time from the source straw, ciphers them in place and hands them out in
// whatever sizes Get is asked for. Without a key, Get reads straight through. A short last read is
// passed on unciphered.
BlowStraw::~BlowStraw() {
    delete BF;
    BF = nullptr;
}

void BlowStraw::Key(void const* key, int length) {
    if (BF == nullptr) BF = new BlowfishEngine;
    BF->Submit_Key(key, length);
}

int BlowStraw::Get(void* dest, int length) {
    if (dest == nullptr || length < 1) return 0;
    if (BF == nullptr) return Straw::Get(dest, length);
    auto to = static_cast<char*>(dest);
    int total = 0;
    while (length > 0) {
        if (Counter > 0) {
            int take = std::min(length, Counter);
            std::memcpy(to, Block + (8 - Counter), static_cast<size_t>(take));
            Counter -= take;
            length -= take;
            to += take;
            total += take;
            if (length == 0) break;
        }
        int got = Straw::Get(Block, 8);
        if (got == 8) {
            if (Control == DECRYPT)
                BF->Decrypt(Block, 8, Block);
            else
                BF->Encrypt(Block, 8, Block);
        } else if (got > 0) {
            // Held bytes must end at the end of Block, as the copy above starts at 8 - Counter: 3
            // bytes move to offsets 5 to 7.
            std::memmove(Block + (8 - got), Block, static_cast<size_t>(got));
        } else {
            break;
        }
        Counter = got;
    }
    return total;
}
