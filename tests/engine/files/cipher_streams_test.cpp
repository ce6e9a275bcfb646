// Blowfish and public-key pipes and straws: block forms against OpenSSL's Blowfish, header
// blocks against python3's pow, round trips with the tests' own key pairs, and the key texts.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "files/blowpipe.h"
#include "files/blwstraw.h"
#include "files/ini.h"
#include "files/pkpipe.h"
#include "files/pkstraw.h"
#include "files/straw.h"
#include "tests/fixtures/key_pairs.h"
#include "tests/fixtures/stream_helpers.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// The generator starts from a fixed seed, and the standard fixes mt19937's sequence, so the same
// size and seed give the same bytes on every run and a failure can be repeated.
std::string Noise(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

// OpenSSL's Blowfish in code-book form, a last part block in the clear.
std::string Reference(const std::string& key, const std::string& data, int direction) {
    BF_KEY schedule;
    BF_set_key(&schedule, static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(key.data()));
    // Starting from a copy is what leaves the tail in the clear: the loop overwrites whole blocks
    // only. For 20 bytes it ciphers those at 0 and 8 and leaves bytes 16 to 19 as they came.
    std::string out = data;
    for (size_t at = 0; at + 8 <= data.size(); at += 8)
        BF_ecb_encrypt(reinterpret_cast<const unsigned char*>(data.data() + at),
                       reinterpret_cast<unsigned char*>(&out[at]), &schedule, direction);
    return out;
}

TEST(BlowfishStreamTest, PipeInPiecesEqualsWholeAndReportsBlocks) {
    const std::string key = Noise(56, 1), data = Noise(20, 2);
    RecordingPipe whole_sink, piece_sink;
    BlowPipe whole(ENCRYPT), pieces(ENCRYPT);
    whole.Key(key.data(), 56);
    pieces.Key(key.data(), 56);
    whole.Put_To(whole_sink);
    pieces.Put_To(piece_sink);
    whole.Put(data.data(), 20);
    whole.Flush();
    // Each count is what left the pipe, not what went in. 3 bytes are held; 9 more make 12, so 8
    // go out and 4 stay; 8 more make 12 again, so 8 go out and 4 stay. Flush then releases the
    // last 4 unciphered.
    EXPECT_EQ(pieces.Put(data.data(), 3), 0);
    EXPECT_EQ(pieces.Put(data.data() + 3, 9), 8);
    EXPECT_EQ(pieces.Put(data.data() + 12, 8), 8);
    EXPECT_EQ(pieces.Put(data.data(), 0), 0); // passes to the base; the gathered bytes stay
    EXPECT_EQ(pieces.Flush(), 4);
    EXPECT_EQ(piece_sink.data, whole_sink.data);
    EXPECT_EQ(piece_sink.data, Reference(key, data, BF_ENCRYPT));
}

TEST(BlowfishStreamTest, DecipheringPipeUndoesAndUnkeyedPassesThrough) {
    const std::string key = Noise(13, 3), data = Noise(1000, 4);
    RecordingPipe sink;
    BlowPipe pipe(DECRYPT);
    pipe.Key(key.data(), 13);
    pipe.Put_To(sink);
    const std::string sealed = Reference(key, data, BF_ENCRYPT);
    // 37 is four blocks and 5 bytes, so the block boundary falls at a shifting place in each call
    // and the pipe must carry part blocks over. The last call brings a single byte, since 27 * 37
    // = 999.
    for (size_t at = 0; at < sealed.size(); at += 37)
        pipe.Put(sealed.data() + at, static_cast<int>(std::min<size_t>(37, sealed.size() - at)));
    pipe.Flush();
    EXPECT_EQ(sink.data, data);

    // Without a key nothing is gathered: the 5 bytes, less than a block, go out at once, and Flush
    // has nothing left to report.
    RecordingPipe plain_sink;
    BlowPipe plain(ENCRYPT);
    plain.Put_To(plain_sink);
    EXPECT_EQ(plain.Put(data.data(), 5), 5);
    EXPECT_EQ(plain.Flush(), 0);
    EXPECT_EQ(plain_sink.data, data.substr(0, 5));
}

// Any 8 bytes are a valid Blowfish block in either direction, so random data can be deciphered
// without being ciphered first.
TEST(BlowfishStreamTest, StrawInPiecesEqualsWhole) {
    const std::string key = Noise(56, 5);
    const std::string data = Noise(13, 6);
    SourceStraw source(data);
    BlowStraw straw(DECRYPT);
    straw.Key(key.data(), 56);
    straw.Get_From(source);
    std::string got;
    std::vector<int> counts;
    char buffer[5];
    for (int n; (n = straw.Get(buffer, 5)) > 0;) {
        counts.push_back(n);
        got.append(buffer, static_cast<size_t>(n));
    }
    // The 13 bytes are one block and a clear tail of 5. The second request takes the last 3 bytes
    // of the block and the first 2 of the tail, so a request may span both; only the end of the
    // source shortens a count.
    EXPECT_EQ(counts, (std::vector<int>{5, 5, 3}));
    EXPECT_EQ(got, Reference(key, data, BF_DECRYPT));

    for (size_t length : {0u, 1u, 7u, 8u, 9u, 1000u}) {
        const std::string text = Noise(length, 7);
        SourceStraw whole_source(text), piece_source(text);
        BlowStraw whole(ENCRYPT), pieces(ENCRYPT);
        whole.Key(key.data(), 56);
        pieces.Key(key.data(), 56);
        whole.Get_From(whole_source);
        pieces.Get_From(piece_source);
        // The 8 spare bytes make the request larger than the source at each length, 0 included, so
        // the returned count alone sets the size of the result.
        std::string all(length + 8, '\0'), bits;
        all.resize(static_cast<size_t>(whole.Get(all.data(), static_cast<int>(length + 8))));
        for (int n; (n = pieces.Get(buffer, 3)) > 0;) bits.append(buffer, static_cast<size_t>(n));
        EXPECT_EQ(all, Reference(key, text, BF_ENCRYPT)) << length;
        EXPECT_EQ(bits, all) << length;
    }
}

// Both halves share one modulus: fast is built with the public exponent and slow with the private
// one. What slow seals, fast opens.
struct Keys {
    tv2test::KeyPair pair;
    PKey fast, slow;
    explicit Keys(int bits, unsigned seed) : pair(tv2test::make_key_pair(bits, seed)) {
        fast = PKey(pair.public_der.data(), pair.modulus_der.data());
        slow = PKey(pair.private_der.data(), pair.modulus_der.data());
    }
};

// Two plain blocks for the cipher key (B = 28), and the widest modulus a 256-byte DER integer
// holds (one block of 255 bytes).
const Keys& Two_Block() {
    // The pair is made on the first call and shared by all later tests, so the cost of making it
    // is paid once. It is const because a change would reach every other user.
    static const Keys keys(232, 28);
    return keys;
}
const Keys& Wide() {
    static const Keys keys(2047, 2047);
    return keys;
}

// Two straws seeded with the same number yield the same bytes, which lets Add_Header_Checks draw
// the sealer's cipher key again. The factor exceeds 64, so neighbouring seeds do not share any of
// their 64 values.
void Seed(RandomStraw& random, int seed) {
    for (int i = 0; i < 64; i++) random.Seed_Long(seed * 7919 + i);
}

// Blocks hold their lowest byte first, while hexadecimal text starts with the highest, so the walk
// runs from the end: bytes 34 12 become "1234". An empty block becomes "0" because Python's int()
// rejects empty text.
std::string Little_Endian_Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = bytes.size(); i-- > 0;) {
        hex += digits[(static_cast<unsigned char>(bytes[i]) >> 4) & 15];
        hex += digits[static_cast<unsigned char>(bytes[i]) & 15];
    }
    return hex.empty() ? "0" : hex;
}

// One modular power for python3 to work out on its own: a little-endian block, the exponent and
// modulus in hexadecimal, and the little-endian bytes wanted back.
struct PowCheck {
    std::string block, exponent_hex, modulus_hex, expected;
    // This is also a range check: to_bytes raises an error when the power needs more bytes than
    // this.
    int out_bytes;
};

// All of a test's checks in one python3 run, since starting it is the slow part.
void Check_With_Python(const std::vector<PowCheck>& checks) {
    // Each check travels as one argument, block:exponent:modulus:size. The fields are hexadecimal
    // or decimal digits, so the shell needs no quoting around them. The newline after the import
    // is required, since Python does not accept a for statement after a semicolon.
    std::string command = "python3 -c 'import sys\nfor c,e,n,b in (a.split(\":\") for a in sys.argv[1:]): "
                          "print(pow(int(c,16),int(e,16),int(n,16)).to_bytes(int(b),\"little\").hex())'";
    for (const PowCheck& c : checks)
        command += " " + Little_Endian_Hex(c.block) + ":" + c.exponent_hex + ":" + c.modulus_hex + ":" +
                   std::to_string(c.out_bytes);
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> lines;
    // A line holds at most 255 bytes as 510 digits and a newline. One that overran this buffer
    // would be split into two entries and upset the count below.
    char line[2048];
    while (fgets(line, sizeof line, p)) lines.emplace_back(line);
    pclose(p);
    // popen succeeds as soon as the shell starts, so a missing python3 or an error part way
    // through the checks shows up here, as too few lines.
    ASSERT_EQ(lines.size(), checks.size());
    for (size_t i = 0; i < checks.size(); i++) {
        std::string out;
        for (size_t at = 0; at + 1 < lines[i].size() && lines[i][at] != '\n'; at += 2)
            out += static_cast<char>(std::stoi(lines[i].substr(at, 2), nullptr, 16));
        EXPECT_EQ(out, checks[i].expected) << "header block " << i;
    }
}

// The header's blocks must open to the 56 bytes the random straw gave, then zeros.
void Add_Header_Checks(std::vector<PowCheck>& checks, const std::string& stream, const Keys& keys, int seed) {
    int plain = keys.fast.Plain_Block_Size(), crypt = plain + 1;
    // This is 56 / plain rounded up. With plain = 28 it gives 55 / 28 + 1 = 2 blocks, a header of
    // 58 bytes; with plain = 255 it gives 1 block of 256 bytes.
    int blocks = 55 / plain + 1;
    RandomStraw same;
    Seed(same, seed);
    std::string expected(static_cast<size_t>(blocks * plain), '\0');
    // The replay matches only while the sealer takes the cipher key as the very first 56 bytes of
    // its random straw. Any earlier draw would break these checks.
    same.Get(expected.data(), 56);
    for (int b = 0; b < blocks; b++)
        checks.push_back({stream.substr(static_cast<size_t>(b * crypt), static_cast<size_t>(crypt)),
                          keys.pair.public_hex, keys.pair.modulus_hex,
                          expected.substr(static_cast<size_t>(b * plain), static_cast<size_t>(plain)),
                          plain});
}

// The parameter is the payload length in bytes.
class PublicKeyStreamTest : public ::testing::TestWithParam<int> {};

TEST_P(PublicKeyStreamTest, StrawsRoundTrip) {
    std::vector<PowCheck> checks;
    for (const Keys* keys : {&Two_Block(), &Wide()}) {
        const int length = GetParam();
        const std::string data = Noise(static_cast<size_t>(length), 11);
        RandomStraw random;
        Seed(random, length);
        SourceStraw source(data);
        PKStraw seal(ENCRYPT, random);
        seal.Key(&keys->slow);
        seal.Get_From(source);
        std::string stream;
        char buffer[100];
        for (int n; (n = seal.Get(buffer, 100)) > 0;) stream.append(buffer, static_cast<size_t>(n));
        // The payload keeps its length, as the cipher adds no padding. Even an empty source yields
        // a header here, unlike the pipe in the next test.
        ASSERT_EQ(static_cast<int>(stream.size()), seal.Encrypted_Key_Length() + length);
        Add_Header_Checks(checks, stream, *keys, length);

        // The opening straw gets an unseeded random source, since the cipher key has to come from
        // the header. Reads of 33 bytes divide neither the 58-byte nor the 256-byte header.
        SourceStraw sealed(stream);
        RandomStraw unused;
        PKStraw open(DECRYPT, unused);
        open.Key(&keys->fast);
        open.Get_From(sealed);
        std::string back;
        for (int n; (n = open.Get(buffer, 33)) > 0;) back.append(buffer, static_cast<size_t>(n));
        EXPECT_EQ(back, data) << keys->pair.bits << " bits, " << length << " bytes";
    }
    Check_With_Python(checks);
}

TEST_P(PublicKeyStreamTest, PipesRoundTripAndCountOnlyWhatTheyCarry) {
    std::vector<PowCheck> checks;
    for (const Keys* keys : {&Two_Block(), &Wide()}) {
        const int length = GetParam();
        const std::string data = Noise(static_cast<size_t>(length), 12);
        RandomStraw random;
        Seed(random, length);
        RecordingPipe sealed;
        PKPipe seal(ENCRYPT, random);
        seal.Key(&keys->slow);
        seal.Put_To(sealed);
        // When sealing, the counts from Put and Flush include the header. When opening, further
        // down, they cover the payload alone, so the bytes of the header are reported as 0.
        int reported = seal.Put(data.data(), length);
        reported += seal.Flush();
        // The pipe writes its header only once data arrives, so a length of 0 leaves the sink
        // empty.
        const int header = length > 0 ? seal.Encrypted_Key_Length() : 0;
        EXPECT_EQ(reported, header + length);
        ASSERT_EQ(static_cast<int>(sealed.data.size()), header + length);
        if (length > 0) Add_Header_Checks(checks, sealed.data, *keys, length);

        RecordingPipe opened;
        RandomStraw unused;
        PKPipe open(DECRYPT, unused);
        open.Key(&keys->fast);
        open.Put_To(opened);
        int got = 0;
        // Pieces of 10 cut across the header: for the 58-byte one, the sixth Put brings its last 8
        // bytes together with the first 2 of the payload.
        for (size_t at = 0; at < sealed.data.size(); at += 10)
            got += open.Put(sealed.data.data() + at,
                            static_cast<int>(std::min<size_t>(10, sealed.data.size() - at)));
        got += open.Flush();
        EXPECT_EQ(got, length);
        EXPECT_EQ(opened.data, data) << keys->pair.bits << " bits, " << length << " bytes";
    }
    if (!checks.empty()) Check_With_Python(checks);
}

// The lengths lie around the 8-byte cipher block: nothing, a tail alone, exactly one block, a
// block with a 1-byte tail, and 125 whole blocks.
INSTANTIATE_TEST_SUITE_P(Lengths, PublicKeyStreamTest, ::testing::Values(0, 1, 7, 8, 9, 1000));

TEST(PublicKeyTest, SizesAndShortSources) {
    const Keys& two = Two_Block();
    EXPECT_EQ(two.fast.Plain_Block_Size(), 28);
    RandomStraw random;
    PKStraw straw(DECRYPT, random);
    EXPECT_EQ(straw.Encrypted_Key_Length(), 0);
    EXPECT_EQ(straw.Plain_Key_Length(), 0);
    straw.Key(&two.fast);
    EXPECT_EQ(straw.Plain_Key_Length(), 56);
    // The 56 key bytes fill two plain blocks of 28, and each grows by one byte when sealed: 2 * 29
    // = 58.
    EXPECT_EQ(straw.Encrypted_Key_Length(), 58);
    EXPECT_EQ(Wide().fast.BitPrecision, 2046);
    PKey wide = Wide().fast;
    PKPipe pipe(DECRYPT, random);
    pipe.Key(&wide);
    EXPECT_EQ(pipe.Plain_Key_Length(), 255);
    EXPECT_EQ(pipe.Encrypted_Key_Length(), 256);

    // A source that ends inside the header: nothing, and still waiting for the key.
    SourceStraw short_source(std::string(57, 'x'));
    // 57 bytes hold the first 29-byte block but leave the second one byte short.
    straw.Get_From(short_source);
    char buffer[10];
    EXPECT_EQ(straw.Get(buffer, 10), 0);
}

TEST(PublicKeyTest, BlockEqualToModulusOpensAsOne) {
    const Keys& keys = Two_Block();
    int plain = keys.fast.Plain_Block_Size();
    std::string block(static_cast<size_t>(plain + 1), '\0');
    // The 232-bit modulus fills exactly the 29 bytes of a sealed block, so the block's number is
    // the modulus itself.
    std::memcpy(block.data(), keys.fast.Modulus.Value, static_cast<size_t>(plain + 1));
    // The filler shows that all 28 bytes get written, the zeros above the leading 1 included.
    std::string out(static_cast<size_t>(plain), '\x55');
    EXPECT_EQ(keys.fast.Decrypt(block.data(), plain + 1, out.data()), plain);
    std::string one(static_cast<size_t>(plain), '\0');
    one[0] = 1;
    EXPECT_EQ(out, one);
    // A block one byte short is refused in both directions with a count of 0.
    EXPECT_EQ(keys.fast.Encrypt(block.data(), plain - 1, out.data()), 0);
    EXPECT_EQ(keys.fast.Decrypt(block.data(), plain, out.data()), 0);
}

TEST(PublicKeyTest, KeyTooShortForAHeaderYieldsNothing) {
    PKey tiny;
    tiny.Modulus.Value[0] = 0x1FF; // 9 bits: no byte fits a block
    tiny.Exponent.Value[0] = 3;
    tiny.BitPrecision = 8;
    RandomStraw random;
    SourceStraw source("secret data");
    PKStraw straw(ENCRYPT, random);
    straw.Key(&tiny);
    straw.Get_From(source);
    char buffer[32];
    EXPECT_EQ(straw.Get(buffer, 32), 0);
    RecordingPipe sink;
    PKPipe pipe(ENCRYPT, random);
    pipe.Key(&tiny);
    pipe.Put_To(sink);
    // With no room for a header, the payload is withheld altogether. It does not pass through in
    // the clear as it does in a BlowPipe without a key.
    EXPECT_EQ(pipe.Put("secret", 6), 0);
    EXPECT_TRUE(sink.data.empty());
}

#if !TV2_EDITION_QM
TEST(PublicKeyTest, GeneratedPairSealsAndOpens) {
    RandomStraw random;
    Seed(random, 99);
    PKey fast, slow;
    PKey::Generate(random, 64, fast, slow);
    // The 64 here is the length of the numbers in words, not the size of the primes.
    // XMP_Test_Eq_Int answers 1 for equal, while XMP_Compare answers 0.
    EXPECT_EQ(XMP_Test_Eq_Int(fast.Exponent.Value, 65537, 64), 1);
    EXPECT_EQ(XMP_Compare(fast.Modulus.Value, slow.Modulus.Value, 64), 0);
    // Safe primes of 64 bits make a modulus of 127 or 128 bits.
    EXPECT_GE(fast.BitPrecision, 126);
    const std::string data = Noise(15, 3);
    std::string sealed(16, '\0'), opened(15, '\0');
    // This must stop the test on a mismatch, because the two buffers above are sized for a block
    // of exactly 15 bytes plain and 16 sealed.
    ASSERT_EQ(fast.Plain_Block_Size(), 15);
    EXPECT_EQ(slow.Encrypt(data.data(), 15, sealed.data()), 16);
    EXPECT_EQ(fast.Decrypt(sealed.data(), 16, opened.data()), 15);
    EXPECT_EQ(opened, data);
}
#else
TEST(PublicKeyTest, ExpansionMakesNoKeyAndSaysWhichRoutineWasReached) {
    // The variable is set only around the call, so later tests in the same process do not see it.
    setenv("TV2_NATIVE_TRAP_CONTINUE", "1", 1);
    RandomStraw random;
    PKey fast, slow;
    testing::internal::CaptureStderr();
    PKey::Generate(random, 64, fast, slow);
    std::string said = testing::internal::GetCapturedStderr();
    unsetenv("TV2_NATIVE_TRAP_CONTINUE");
    EXPECT_NE(said.find("tv2-native: unrecovered Generate_Prime(Straw&, int, Int<64> const*) reached"),
              std::string::npos);
    // A significance of 0 means the number is still zero, so neither key was partly filled.
    EXPECT_EQ(XMP_Significance(fast.Modulus.Value, 64), 0);
    EXPECT_EQ(XMP_Significance(slow.Exponent.Value, 64), 0);
}
#endif

TEST(IniKeyTest, PublicHalfInTheDatabasePrivateHalfOnlyInItsFile) {
    const Keys& keys = Wide();
    tv2test::TempDir dir;
    const std::string secret = dir.path() + "/private.ini";
    INIClass ini;
    ASSERT_TRUE(ini.Put_PKey(keys.slow, secret.c_str()));
    EXPECT_NE(ini.Find_Section("PublicKey"), nullptr);
    EXPECT_EQ(ini.Find_Section("PrivateKey"), nullptr);
    PKey fast = ini.Get_PKey(true);
    EXPECT_EQ(XMP_Compare(fast.Modulus.Value, keys.fast.Modulus.Value, 64), 0);
    EXPECT_EQ(XMP_Test_Eq_Int(fast.Exponent.Value, 65537, 64), 1);
    EXPECT_EQ(fast.BitPrecision, 2046);

    struct stat st {};
    // lstat examines the entry itself, so a link at this path could not pass with the mode of its
    // target.
    ASSERT_EQ(lstat(secret.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    INIClass loaded;
    std::ifstream in(secret);
    std::stringstream text;
    text << in.rdbuf();
    std::string body = text.str();
    BufferStraw straw(body.data(), static_cast<int>(body.size()));
    ASSERT_TRUE(loaded.Load(straw));
    // Only the private file was loaded into this database, so the matching modulus shows that the
    // file is enough by itself to rebuild the slow key.
    PKey slow = loaded.Get_PKey(false);
    EXPECT_EQ(XMP_Compare(slow.Modulus.Value, keys.slow.Modulus.Value, 64), 0);
    EXPECT_EQ(XMP_Compare(slow.Exponent.Value, keys.slow.Exponent.Value, 64), 0);
    // The written blocks are the DER integers the fixtures made.
    unsigned char block[512];
    EXPECT_EQ(loaded.Get_UUBlock("PrivateKey", block, sizeof block),
              static_cast<int>(keys.pair.private_der.size()));
    EXPECT_EQ(std::vector<uint8_t>(block, block + keys.pair.private_der.size()), keys.pair.private_der);

    // A link in the way is replaced, never followed.
    const std::string target = dir.path() + "/elsewhere";
    { std::ofstream(target) << "keep"; }
    const std::string link = dir.path() + "/linked.ini";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    // Writing through the link would destroy the "keep" in its target, which is read back below.
    ASSERT_TRUE(ini.Put_PKey(keys.slow, link.c_str()));
    std::ifstream kept(target);
    std::string word;
    kept >> word;
    EXPECT_EQ(word, "keep");
    // A directory that does not exist makes the call report failure.
    EXPECT_FALSE(ini.Put_PKey(keys.slow, (dir.path() + "/missing/dir.ini").c_str()));
}

TEST(IniClassIdTest, RoundTripLowerCaseAndBadText) {
    const GUID id = {0x6625DB62, 0x4CB9, 0x52A8, {0xF0, 0xB2, 0x94, 0xD6, 0x50, 0xAF, 0xCC, 0xB5}};
    // Every byte differs from the id above, so a result mixed from both would match neither.
    const GUID fallback = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    INIClass ini;
    ASSERT_TRUE(ini.Put_CLSID("Types", "Cipher", id));
    char text[64];
    ini.Get_String("Types", "Cipher", "", text, sizeof text);
    // The first three fields print as numbers and the last eight bytes in memory order, split
    // after the second: F0B2, then 94D650AFCCB5. The letters are written in upper case, yet lower
    // case is read back as well.
    EXPECT_STREQ(text, "{6625DB62-4CB9-52A8-F0B2-94D650AFCCB5}");
    GUID back = ini.Get_CLSID("Types", "Cipher", fallback);
    EXPECT_EQ(std::memcmp(&back, &id, sizeof id), 0);
    ini.Put_String("Types", "Lower", "{6625db62-4cb9-52a8-f0b2-94d650afccb5}");
    back = ini.Get_CLSID("Types", "Lower", fallback);
    EXPECT_EQ(std::memcmp(&back, &id, sizeof id), 0);
    ini.Put_String("Types", "None", "none");
    // Text that is no identifier and an entry that does not exist both give the caller's fallback,
    // unchanged.
    for (const char* entry : {"None", "Missing"}) {
        back = ini.Get_CLSID("Types", entry, fallback);
        EXPECT_EQ(std::memcmp(&back, &fallback, sizeof id), 0) << entry;
    }
}

} // namespace
