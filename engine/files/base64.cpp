// Base64 block functions and stream filters.
#include "files/base64.h"

#include <cstring>

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr unsigned char Pad = 0xFF;    // "=": the data ends
constexpr unsigned char Ignore = 0xFE; // not part of the alphabet: skipped

struct DecodeTable {
    unsigned char Value[256];
    constexpr DecodeTable() : Value{} {
        for (int i = 0; i < 256; ++i) Value[i] = Ignore;
        for (int i = 0; i < 64; ++i)
            Value[static_cast<unsigned char>(Alphabet[i])] = static_cast<unsigned char>(i);
        Value[static_cast<unsigned char>('=')] = Pad;
    }
};
constexpr DecodeTable Decoder;

// One group of 1 to 3 bytes into 4 characters, padded.
void Encode_Group(const unsigned char* in, int count, char* out) {
    unsigned b0 = in[0], b1 = count > 1 ? in[1] : 0, b2 = count > 2 ? in[2] : 0;
    out[0] = Alphabet[b0 >> 2];
    out[1] = Alphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
    out[2] = count > 1 ? Alphabet[((b1 & 0x0F) << 2) | (b2 >> 6)] : '=';
    out[3] = count > 2 ? Alphabet[b2 & 0x3F] : '=';
}

} // namespace

int Base64_Encode(const void* source, int slen, void* dest, int dlen) {
    if (source == nullptr || dest == nullptr || slen == 0 || dlen == 0) return 0;
    char* out = static_cast<char*>(dest);
    if (slen < 1 || dlen < 4) {
        if (dlen >= 1) out[0] = 0;
        return 0;
    }
    const unsigned char* in = static_cast<const unsigned char*>(source);
    int written = 0;
    while (slen > 0 && dlen - written >= 4) {
        int count = slen < 3 ? slen : 3;
        Encode_Group(in, count, out + written);
        in += count;
        slen -= count;
        written += 4;
    }
    if (written < dlen) out[written] = 0;
    return written;
}

int Base64_Decode(const void* source, int slen, void* dest, int dlen) {
    if (source == nullptr || dest == nullptr || slen < 1 || dlen < 1) return 0;
    const unsigned char* in = static_cast<const unsigned char*>(source);
    unsigned char* out = static_cast<unsigned char*>(dest);
    int written = 0;
    bool finished = false;
    while (slen > 0 && written < dlen && !finished) {
        unsigned value = 0;
        int chars = 0;
        while (chars < 4 && slen > 0) {
            unsigned char code = Decoder.Value[*in++];
            --slen;
            if (code == Ignore) continue;
            if (code == Pad) {
                finished = true;
                break;
            }
            value = (value << 6) | code;
            ++chars;
        }
        if (chars == 0) break;
        value <<= 6 * (4 - chars);
        if (chars >= 2) out[written++] = static_cast<unsigned char>(value >> 16);
        if (chars >= 3 && written < dlen) out[written++] = static_cast<unsigned char>(value >> 8);
        if (chars == 4 && written < dlen) out[written++] = static_cast<unsigned char>(value);
    }
    return written;
}

int Base64Pipe::Put(const void* source, int length) {
    if (source == nullptr || length < 1) return Pipe::Put(source, length);
    const bool encoding = Control == ENCODE;
    const int in_size = encoding ? 3 : 4;
    char* held = encoding ? PBuffer : CBuffer;
    const char* in = static_cast<const char*>(source);
    int total = 0;

    auto convert_and_push = [&](const char* group) {
        if (encoding) {
            char coded[4];
            Encode_Group(reinterpret_cast<const unsigned char*>(group), 3, coded);
            return Pipe::Put(coded, 4);
        }
        char plain[3];
        int n = Base64_Decode(group, 4, plain, 3);
        return Pipe::Put(plain, n);
    };

    if (Counter > 0) {
        int take = in_size - Counter;
        if (take > length) take = length;
        std::memcpy(held + Counter, in, static_cast<size_t>(take));
        Counter += take;
        in += take;
        length -= take;
        if (Counter == in_size) {
            total += convert_and_push(held);
            Counter = 0;
        }
    }
    while (length >= in_size) {
        total += convert_and_push(in);
        in += in_size;
        length -= in_size;
    }
    if (length > 0) {
        std::memcpy(held, in, static_cast<size_t>(length));
        Counter = length;
    }
    return total;
}

int Base64Pipe::Flush() {
    int total = 0;
    if (Counter != 0) {
        if (Control == ENCODE) {
            char coded[4];
            Encode_Group(reinterpret_cast<const unsigned char*>(PBuffer), Counter, coded);
            total += Pipe::Put(coded, 4);
        } else {
            char plain[3];
            int n = Base64_Decode(CBuffer, Counter, plain, 3);
            total += Pipe::Put(plain, n);
        }
        Counter = 0;
    }
    return total + Pipe::Flush();
}

int Base64Straw::Get(void* buffer, int length) {
    const bool encoding = Control == ENCODE;
    char* out = static_cast<char*>(buffer);
    int total = 0;
    if (buffer == nullptr) return 0;
    while (length > 0) {
        if (Counter > 0) {
            const char* ready = encoding ? CBuffer : PBuffer;
            const int size = encoding ? 4 : 3;
            int n = Counter < length ? Counter : length;
            std::memcpy(out, ready + (size - Counter), static_cast<size_t>(n));
            Counter -= n;
            length -= n;
            out += n;
            total += n;
            if (length == 0) break;
        }
        if (encoding) {
            int got = Straw::Get(PBuffer, 3);
            if (got <= 0) break;
            Encode_Group(reinterpret_cast<const unsigned char*>(PBuffer), got, CBuffer);
            Counter = 4;
        } else {
            int got = Straw::Get(CBuffer, 4);
            if (got <= 0) break;
            int n = Base64_Decode(CBuffer, got, PBuffer, 3);
            if (n <= 0) break;
            // Keep the bytes at the end of the group so that delivery reads from (3 - Counter).
            if (n < 3) std::memmove(PBuffer + (3 - n), PBuffer, static_cast<size_t>(n));
            Counter = n;
        }
    }
    return total;
}
