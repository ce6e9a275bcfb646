// Base64 block functions and stream filters. Whole groups of four alphabet characters (or three
// bytes) take a fast path; anything else goes group by group as the format describes.
#include "files/base64.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr unsigned char Pad = 0xFF;    // "=": the data ends
constexpr unsigned char Ignore = 0xFE; // not part of the alphabet: skipped

struct DecodeTable {
    unsigned char Value[256];
    // Value of the character placed first to last in a group; anything outside the alphabet sets
    // the top bit, so one test finds a group that needs the slow path.
    uint32_t Placed[4][256];
    constexpr DecodeTable() : Value{}, Placed{} {
        for (int i = 0; i < 256; ++i) Value[i] = Ignore;
        for (int i = 0; i < 64; ++i)
            Value[static_cast<unsigned char>(Alphabet[i])] = static_cast<unsigned char>(i);
        Value[static_cast<unsigned char>('=')] = Pad;
        for (int i = 0; i < 256; ++i)
            for (int k = 0; k < 4; ++k)
                Placed[k][i] = Value[i] < 64 ? uint32_t(Value[i]) << (18 - 6 * k) : 0x80000000u;
    }
};
constexpr DecodeTable Decoder;

// Two characters for each 12 bits.
struct PairTable {
    char Pair[4096][2];
    constexpr PairTable() : Pair{} {
        for (int i = 0; i < 4096; ++i) {
            Pair[i][0] = Alphabet[i >> 6];
            Pair[i][1] = Alphabet[i & 63];
        }
    }
};
constexpr PairTable Pairs;

// Three bytes into four characters.
inline void Encode_Whole(const unsigned char* in, char* out) {
    uint32_t v = uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
    std::memcpy(out, Pairs.Pair[v >> 12], 2);
    std::memcpy(out + 2, Pairs.Pair[v & 0xFFF], 2);
}

// One group of 1 to 3 bytes into 4 characters, padded.
void Encode_Group(const unsigned char* in, int count, char* out) {
    unsigned b0 = in[0], b1 = count > 1 ? in[1] : 0, b2 = count > 2 ? in[2] : 0;
    out[0] = Alphabet[b0 >> 2];
    out[1] = Alphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
    out[2] = count > 1 ? Alphabet[((b1 & 0x0F) << 2) | (b2 >> 6)] : '=';
    out[3] = count > 2 ? Alphabet[b2 & 0x3F] : '=';
}

// Four alphabet characters into three bytes; false (nothing written) for any other group.
inline bool Decode_Whole(const unsigned char* in, unsigned char* out) {
    uint32_t v = Decoder.Placed[0][in[0]] | Decoder.Placed[1][in[1]] | Decoder.Placed[2][in[2]] |
                 Decoder.Placed[3][in[3]];
    if (v & 0x80000000u) return false;
    out[0] = static_cast<unsigned char>(v >> 16);
    out[1] = static_cast<unsigned char>(v >> 8);
    out[2] = static_cast<unsigned char>(v);
    return true;
}

// One group of up to 4 characters as the stream filters cut them: the bytes it yields.
int Decode_Group(const char* in, int count, char* out) {
    if (count == 4 &&
        Decode_Whole(reinterpret_cast<const unsigned char*>(in), reinterpret_cast<unsigned char*>(out)))
        return 3;
    return Base64_Decode(in, count, out, 3);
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
    while (slen >= 3 && dlen - written >= 4) {
        Encode_Whole(in, out + written);
        in += 3;
        slen -= 3;
        written += 4;
    }
    if (slen > 0 && dlen - written >= 4) {
        Encode_Group(in, slen, out + written);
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
        if (slen >= 4 && dlen - written >= 3 && Decode_Whole(in, out + written)) {
            in += 4;
            slen -= 4;
            written += 3;
            continue;
        }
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
    char* held = encoding ? Plain : Coded;
    const char* in = static_cast<const char*>(source);
    int total = 0;

    // Converted groups gather here and go on a few KiB at a time.
    char out[4096];
    int ready = 0;
    auto convert = [&](const char* group) {
        if (encoding) {
            Encode_Whole(reinterpret_cast<const unsigned char*>(group), out + ready);
            ready += 4;
        } else {
            ready += Decode_Group(group, 4, out + ready);
        }
        if (ready > static_cast<int>(sizeof out) - 4) {
            total += Pipe::Put(out, ready);
            ready = 0;
        }
    };

    if (Counter > 0) {
        int take = in_size - Counter;
        if (take > length) take = length;
        std::memcpy(held + Counter, in, static_cast<size_t>(take));
        Counter += take;
        in += take;
        length -= take;
        if (Counter == in_size) {
            convert(held);
            Counter = 0;
        }
    }
    while (length >= in_size) {
        convert(in);
        in += in_size;
        length -= in_size;
    }
    if (ready > 0) total += Pipe::Put(out, ready);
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
            Encode_Group(reinterpret_cast<const unsigned char*>(Plain), Counter, Coded);
            total += Pipe::Put(Coded, 4);
        } else {
            int n = Base64_Decode(Coded, Counter, Plain, 3);
            total += Pipe::Put(Plain, n);
        }
        Counter = 0;
    }
    return total + Pipe::Flush();
}

int Base64Straw::Get(void* buffer, int length) {
    const bool encoding = Control == ENCODE;
    const int in_size = encoding ? 3 : 4;
    const int out_size = encoding ? 4 : 3;
    char* out = static_cast<char*>(buffer);
    int total = 0;
    if (buffer == nullptr) return 0;
    while (length > 0) {
        if (Counter > 0) {
            const char* ready = encoding ? Coded : Plain;
            int n = Counter < length ? Counter : length;
            std::memcpy(out, ready + (out_size - Counter), static_cast<size_t>(n));
            Counter -= n;
            length -= n;
            out += n;
            total += n;
            if (length == 0) break;
        }
        if (InputAt == InputCount) {
            // Pull the groups this call can use (as many as pulling them one by one would), at
            // most a buffer's worth.
            int groups = (length + out_size - 1) / out_size;
            if (groups > INPUT_SIZE / in_size) groups = INPUT_SIZE / in_size;
            InputCount = Straw::Get(Input, groups * in_size);
            InputAt = 0;
            if (InputCount <= 0) {
                InputCount = 0;
                break;
            }
        }
        // Whole groups convert straight into the caller's buffer while it has room for them.
        bool stopped = false;
        while (InputCount - InputAt >= in_size && length >= out_size) {
            const char* group = Input + InputAt;
            int n;
            if (encoding) {
                Encode_Whole(reinterpret_cast<const unsigned char*>(group), out);
                n = 4;
            } else {
                n = Decode_Group(group, 4, out);
            }
            InputAt += in_size;
            if (n <= 0) {
                stopped = true; // a group that yields nothing ends this call
                break;
            }
            out += n;
            length -= n;
            total += n;
        }
        if (stopped) break;
        if (length == 0 || InputAt == InputCount) continue;
        // A group for fewer bytes than it yields, or the short last group of the data.
        int count = InputCount - InputAt < in_size ? InputCount - InputAt : in_size;
        if (encoding) {
            std::memcpy(Plain, Input + InputAt, static_cast<size_t>(count));
            Encode_Group(reinterpret_cast<const unsigned char*>(Plain), count, Coded);
            Counter = 4;
        } else {
            std::memcpy(Coded, Input + InputAt, static_cast<size_t>(count));
            int n = Base64_Decode(Coded, count, Plain, 3);
            InputAt += count;
            if (n <= 0) break;
            // Keep the bytes at the end of the group so that delivery reads from (3 - Counter).
            if (n < 3) std::memmove(Plain + (3 - n), Plain, static_cast<size_t>(n));
            Counter = n;
            continue;
        }
        InputAt += count;
    }
    return total;
}
