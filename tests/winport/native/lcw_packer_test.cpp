// The LCW packer against the exhaustive packer it replaced: byte for byte the same output over
// a seeded corpus of every kind of data the format meets, and every size edge it has.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/fixtures/codec_fixtures.h"
#include "tests/winport/native/lcw_reference.h"
#include "winport/native/lcw.h"

using tv2test::Bytes;

namespace {

struct Sample {
    std::string name;
    Bytes bytes;
};

// Few distinct values, so that most positions have many earlier candidates of equal length.
Bytes small_alphabet(size_t n, unsigned symbols, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<uint8_t>('a' + rng() % symbols);
    return out;
}

// Runs around the fill threshold of 65, broken by single other bytes.
Bytes runs(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < n) {
        out.insert(out.end(), 55 + rng() % 20, static_cast<uint8_t>(rng() % 3));
        out.push_back(static_cast<uint8_t>(rng()));
    }
    out.resize(n);
    return out;
}

// Short runs of three values: many earlier runs as long as the one being packed, or one longer.
Bytes short_runs(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < n) out.insert(out.end(), 1 + rng() % 12, static_cast<uint8_t>(rng() % 3));
    out.resize(n);
    return out;
}

// A short pattern repeated with rare changes: long matches whose ends differ by one byte.
Bytes periodic(size_t n, size_t period, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i % period);
    for (size_t k = 0; k < n / 97; ++k) out[rng() % n] = static_cast<uint8_t>(rng());
    return out;
}

// Sprite-like rows: transparent runs, a few colours, repeats of recent stretches.
Bytes shape_like(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < n) {
        unsigned pick = rng() % 3;
        if (pick == 0) {
            out.insert(out.end(), rng() % 40 + 1, static_cast<uint8_t>(rng() % 4));
        } else if (pick == 1 && out.size() > 64) {
            size_t from = out.size() - 64 + rng() % 32;
            size_t count = rng() % 24 + 3;
            for (size_t i = 0; i < count; ++i) out.push_back(out[from + i]);
        } else {
            for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(rng()));
        }
    }
    out.resize(n);
    return out;
}

// A stretch repeated from further back than a short copy reaches.
Bytes far_repeats(size_t n, uint32_t seed) {
    Bytes out = tv2test::random_bytes(n, seed);
    std::mt19937 rng(seed);
    for (size_t at = 5000; at + 100 < n; at += 700 + rng() % 3000) {
        size_t from = rng() % (at - 4200);
        for (size_t k = 0; k < 20 + rng() % 80; ++k) out[at + k] = out[from + k];
    }
    return out;
}

std::vector<Sample> corpus() {
    std::vector<Sample> samples;
    for (size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 10u, 63u, 64u, 65u, 66u, 67u, 129u, 130u})
        for (uint8_t v : {uint8_t(0), uint8_t(0x5A)})
            samples.push_back({"run of " + std::to_string(n), Bytes(n, v)});
    std::mt19937 sizes(2024);
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        size_t n = 1 + sizes() % 12000;
        samples.push_back({"random", tv2test::random_bytes(n, seed)});
        samples.push_back({"mixed", tv2test::mixed_data(n, seed)});
        samples.push_back({"two symbols", small_alphabet(n, 2, seed)});
        samples.push_back({"four symbols", small_alphabet(n, 4, seed)});
        samples.push_back({"runs", runs(n, seed)});
        samples.push_back({"short runs", short_runs(n, seed)});
        samples.push_back({"periodic", periodic(n, 1 + seed * 3, seed)});
        samples.push_back({"shapes", shape_like(n, seed)});
        samples.push_back({"far repeats", far_repeats(n + 6000, seed)});
    }
    for (size_t n : {8192u, 4096u, 4097u, 65535u, 65536u, 65537u})
        samples.push_back({"mixed block", tv2test::mixed_data(n, static_cast<uint32_t>(n))});
    samples.push_back({"shapes beyond 64 KiB", shape_like(70000, 5)});
    samples.push_back({"runs beyond 64 KiB", runs(140000, 6)});
    samples.push_back({"one value beyond 64 KiB", Bytes(200000, 7)});
    return samples;
}

} // namespace

TEST(LcwPacker, MatchesTheExhaustiveSearchByteForByte) {
    for (const Sample& s : corpus()) {
        size_t room = tv2port::lcw_comp_bound(s.bytes.size());
        Bytes expected(room), got(room);
        ptrdiff_t want = tv2test::reference_lcw_comp(s.bytes.data(), s.bytes.size(), expected.data(), room);
        ptrdiff_t n = tv2port::lcw_comp(s.bytes.data(), s.bytes.size(), got.data(), room);
        ASSERT_GT(want, 0) << s.name;
        ASSERT_EQ(n, want) << s.name << " of " << s.bytes.size();
        expected.resize(size_t(want));
        got.resize(size_t(n));
        ASSERT_TRUE(got == expected) << s.name << " of " << s.bytes.size();
        // The output also has to be a stream that unpacks to the source.
        Bytes out(s.bytes.size());
        EXPECT_EQ(tv2port::lcw_uncompress(got.data(), got.size(), out.data(), out.size()),
                  static_cast<ptrdiff_t>(s.bytes.size()))
            << s.name;
        EXPECT_TRUE(out == s.bytes) << s.name;
    }
}

TEST(LcwPacker, RefusesTheSameTooSmallOutputs) {
    Bytes source = tv2test::mixed_data(3000, 11);
    Bytes out(tv2port::lcw_comp_bound(source.size()));
    ptrdiff_t needed = tv2test::reference_lcw_comp(source.data(), source.size(), out.data(), out.size());
    ASSERT_GT(needed, 1);
    for (size_t room : {size_t(0), size_t(1), size_t(needed) / 2, size_t(needed) - 1})
        EXPECT_EQ(tv2port::lcw_comp(source.data(), source.size(), out.data(), room), -1) << room;
    EXPECT_EQ(tv2port::lcw_comp(source.data(), source.size(), out.data(), size_t(needed)), needed);
}
