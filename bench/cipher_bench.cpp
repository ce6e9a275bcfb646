// Blowfish in electronic code book: the port's cipher object against OpenSSL's on the same key
// and bytes; throughput in bytes enciphered per second. OpenSSL serves only as the yardstick.
#include <benchmark/benchmark.h>

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

#include <random>
#include <vector>

#include "winport/ole32/blowfish_object.h"

namespace {

// 64 KiB is 8,192 Blowfish blocks of 8 bytes with nothing left over. The OpenSSL loop relies on
// this, as it has no case for a partial block.
constexpr std::size_t data_size = 64 * 1024;

// The key is 56 bytes, or 448 bits, the longest that Blowfish takes. The fixed seed gives both
// ciphers the same key and data on each run.
struct Material {
    std::vector<unsigned char> key, data;
    Material() : key(56), data(data_size) {
        std::mt19937 rng(448);
        for (auto& b : key) b = static_cast<unsigned char>(rng());
        for (auto& b : data) b = static_cast<unsigned char>(rng());
    }
};

const Material& Bytes() {
    static const Material m;
    return m;
}

void Blowfish_Object_ECB(benchmark::State& state) {
    const Material& m = Bytes();
    IBlockCipher* cipher = nullptr;
    tv2port::create_blowfish_object(&tv2port::iid_block_cipher, reinterpret_cast<void**>(&cipher));
    // The key is set before the timed loop, so its expansion does not count towards the
    // throughput.
    cipher->Set_Key(static_cast<int>(m.key.size()), m.key.data());
    std::vector<unsigned char> out(m.data.size());
    for (auto _ : state) {
        cipher->Encrypt(static_cast<int>(m.data.size()), m.data.data(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    cipher->Release();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(m.data.size()));
}

void OpenSSL_BF_ECB(benchmark::State& state) {
    const Material& m = Bytes();
    BF_KEY key;
    BF_set_key(&key, static_cast<int>(m.key.size()), m.key.data());
    std::vector<unsigned char> out(m.data.size());
    for (auto _ : state) {
        // BF_ecb_encrypt handles one 8-byte block per call, so the buffer takes 8,192 calls.
        for (std::size_t at = 0; at < m.data.size(); at += 8)
            BF_ecb_encrypt(m.data.data() + at, out.data() + at, &key, BF_ENCRYPT);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(m.data.size()));
}

// Times key set-up by itself. Blowfish enciphers 521 blocks to fill its tables, about the work of
// 4 KB of data (521 x 8 = 4,168 bytes), so the cost of a new key outweighs that of a short
// message.
void Blowfish_Object_Set_Key(benchmark::State& state) {
    const Material& m = Bytes();
    IBlockCipher* cipher = nullptr;
    tv2port::create_blowfish_object(&tv2port::iid_block_cipher, reinterpret_cast<void**>(&cipher));
    for (auto _ : state) cipher->Set_Key(static_cast<int>(m.key.size()), m.key.data());
    cipher->Release();
}

} // namespace

// Goal: the object enciphers at least half as fast as OpenSSL's ECB.
BENCHMARK(Blowfish_Object_ECB);
BENCHMARK(OpenSSL_BF_ECB);
BENCHMARK(Blowfish_Object_Set_Key);
BENCHMARK_MAIN();
