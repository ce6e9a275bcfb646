// The Blowfish cipher object: published vectors, OpenSSL and nettle as oracles, the part-block
// tail, in-place work, unusable keys and the object's references.
#include <gtest/gtest.h>

#define OPENSSL_SUPPRESS_DEPRECATED
#include <nettle/blowfish.h>
#include <openssl/blowfish.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "blockcipher.h"
#include "winport/ole32/blowfish_object.h"
#include "winport/ole32/ole32.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr IID iunknown_iid = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// Differs from the IUnknown identifier in one bit of the first field, so a lookup that compares
// loosely would accept it.
constexpr IID iid_other = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Each pair of digits becomes one byte, so "4EF9" gives 4E and F9. The loop bound drops a lone
// last digit, and stoul throws on a pair that does not start with a number.
Bytes from_hex(const std::string& text) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return out;
}

// Owns one reference to a new cipher object.
struct Cipher {
    // ASSERT macros return from their function and cannot be used in a constructor, so a failed
    // creation is recorded and the test goes on.
    Cipher() {
        EXPECT_EQ(
            tv2port::create_blowfish_object(&tv2port::iid_block_cipher, reinterpret_cast<void**>(&object)),
            S_OK);
    }
    ~Cipher() {
        // A failed creation can leave the pointer null, so it is checked before the reference is
        // given back.
        if (object) object->Release();
    }
    // A copy would release the same single reference a second time.
    Cipher(const Cipher&) = delete;
    Cipher& operator=(const Cipher&) = delete;

    void key(const Bytes& k) { EXPECT_EQ(object->Set_Key(static_cast<int>(k.size()), k.data()), S_OK); }
    // The output has the size of the input whatever that is, as a part block neither grows nor
    // needs padding.
    Bytes encrypt(const Bytes& in) {
        Bytes out(in.size());
        EXPECT_EQ(object->Encrypt(static_cast<int>(in.size()), in.data(), out.data()), S_OK);
        return out;
    }
    Bytes decrypt(const Bytes& in) {
        Bytes out(in.size());
        EXPECT_EQ(object->Decrypt(static_cast<int>(in.size()), in.data(), out.data()), S_OK);
        return out;
    }

    IBlockCipher* object = nullptr;
};

// The generator is taken by reference, so successive calls continue one sequence. The fixed seeds
// of the tests make failures repeatable.
Bytes random_bytes(std::mt19937& generator, std::size_t count) {
    Bytes out(count);
    for (unsigned char& b : out) b = static_cast<unsigned char>(generator());
    return out;
}

TEST(BlowfishObject, PublishedEightByteKeyVectors) {
    struct Case {
        const char *key, *plain, *cipher;
    };
    const Case cases[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
        {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
        {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
        {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
        {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
        {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
        {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
        {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
        {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
        {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
        {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
        {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
        {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
        {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
        {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
        {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
        {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
        {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
        {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
        {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
        {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
        {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
        {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
        {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
        {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
        {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.plain);
        // Each vector gets a new object, so no key schedule from an earlier case can influence it.
        Cipher cipher;
        cipher.key(from_hex(c.key));
        EXPECT_EQ(cipher.encrypt(from_hex(c.plain)), from_hex(c.cipher));
        // Deciphering starts from the published text and not from the result above, so an error
        // made alike in both directions cannot cancel out.
        EXPECT_EQ(cipher.decrypt(from_hex(c.cipher)), from_hex(c.plain));
    }
}

TEST(BlowfishObject, PublishedVariableKeyLengthVectors) {
    const Bytes key = from_hex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677");
    const Bytes plain = from_hex("FEDCBA9876543210");
    const char* const ciphers[] = {
        "F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05", "B39E44481BDB1E6E",
        "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82", "15750E7A4F4EC577", "122BA70B3AB64AE0",
        "3A833C9AFFC537F6", "9409DA87A90F6BF2", "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F",
        "93142887EE3BE15C", "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
        "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080",
    };
    // The key is the first n bytes of the 24, and its ciphertext stands at n - 1: the table begins
    // with the one-byte key F0.
    for (std::size_t n = 1; n <= key.size(); n++) {
        SCOPED_TRACE(n);
        Cipher cipher;
        cipher.key(Bytes(key.begin(), key.begin() + static_cast<long>(n)));
        EXPECT_EQ(cipher.encrypt(plain), from_hex(ciphers[n - 1]));
    }
}

TEST(BlowfishObject, RandomKeysAgreeWithOpenSsl) {
    std::mt19937 generator(1217);
    // Each length up to the 56-byte limit is tried, including those that are not a multiple of 4,
    // where the repeated key bytes do not line up with the 32-bit words they are mixed into.
    for (int length = 1; length <= 56; length++) {
        SCOPED_TRACE(length);
        const Bytes key = random_bytes(generator, static_cast<std::size_t>(length));
        const Bytes plain = random_bytes(generator, 8 * 6);
        BF_KEY oracle;
        BF_set_key(&oracle, length, key.data());
        Bytes expected(plain.size());
        // OpenSSL's call handles one 8-byte block. Agreement over six of them also shows that the
        // object enciphers blocks independently, with no chaining.
        for (std::size_t at = 0; at < plain.size(); at += 8)
            BF_ecb_encrypt(plain.data() + at, expected.data() + at, &oracle, BF_ENCRYPT);
        Cipher cipher;
        cipher.key(key);
        EXPECT_EQ(cipher.encrypt(plain), expected);
        // Takes the oracle's ciphertext as input, so decryption is checked without relying on the
        // object's own encryption.
        EXPECT_EQ(cipher.decrypt(expected), plain);
    }
}

TEST(BlowfishObject, RandomKeysAgreeWithNettle) {
    std::mt19937 generator(2026);
    // Nettle's own limits bound the lengths tried here.
    for (int length = BLOWFISH_MIN_KEY_SIZE; length <= BLOWFISH_MAX_KEY_SIZE; length++) {
        SCOPED_TRACE(length);
        const Bytes key = random_bytes(generator, static_cast<std::size_t>(length));
        const Bytes plain = random_bytes(generator, 8 * 5);
        blowfish_ctx oracle;
        blowfish_set_key(&oracle, static_cast<std::size_t>(length), key.data()); // a weak key still keys
        Bytes expected(plain.size());
        // Nettle takes the destination before the source, and a length that must be a multiple of
        // 8, here 40.
        blowfish_encrypt(&oracle, plain.size(), expected.data(), plain.data());
        Cipher cipher;
        cipher.key(key);
        EXPECT_EQ(cipher.encrypt(plain), expected);
        Bytes back(plain.size());
        blowfish_decrypt(&oracle, expected.size(), back.data(), expected.data());
        // Checks the oracle against itself, so that a wrong use of the library is not mistaken for
        // an error in the cipher object.
        EXPECT_EQ(back, plain);
    }
}

TEST(BlowfishObject, PartBlockTailIsCopiedUnchanged) {
    std::mt19937 generator(13);
    const Bytes key = random_bytes(generator, 16);
    BF_KEY oracle;
    BF_set_key(&oracle, 16, key.data());
    Cipher cipher;
    cipher.key(key);
    // 1, 5 and 7 hold no whole block, 13 and 15 hold one and 23 holds two, so the tail is met both
    // alone and after enciphered data.
    for (std::size_t length : {1u, 5u, 7u, 13u, 15u, 23u}) {
        SCOPED_TRACE(length);
        const Bytes plain = random_bytes(generator, length);
        // Starting from a copy of the plain text leaves the tail in place. For 13 bytes the loop
        // replaces bytes 0 to 7, and 8 to 12 stay.
        Bytes expected = plain;
        for (std::size_t at = 0; at + 8 <= length; at += 8)
            BF_ecb_encrypt(plain.data() + at, expected.data() + at, &oracle, BF_ENCRYPT);
        const Bytes enciphered = cipher.encrypt(plain);
        EXPECT_EQ(enciphered, expected);
        // Integer division rounds down to whole blocks: 23 / 8 * 8 = 16, which leaves a tail of 7
        // bytes.
        const std::size_t whole = length / 8 * 8;
        EXPECT_TRUE(std::equal(plain.begin() + static_cast<long>(whole), plain.end(),
                               enciphered.begin() + static_cast<long>(whole)));
        EXPECT_EQ(cipher.decrypt(enciphered), plain);
    }
}

TEST(BlowfishObject, WorksInPlaceWithANullOrTheSameOutput) {
    std::mt19937 generator(5);
    const Bytes key = random_bytes(generator, 24);
    // 29 bytes are three blocks and a tail of 5, so working in place is checked for the part block
    // too.
    const Bytes plain = random_bytes(generator, 29);
    Cipher cipher;
    cipher.key(key);
    const Bytes expected = cipher.encrypt(plain);
    Bytes buffer = plain;
    // A null output means the result replaces the input. The decryption below names the same
    // buffer as both, which has to work alike.
    EXPECT_EQ(cipher.object->Encrypt(static_cast<int>(buffer.size()), buffer.data(), nullptr), S_OK);
    EXPECT_EQ(buffer, expected);
    EXPECT_EQ(cipher.object->Decrypt(static_cast<int>(buffer.size()), buffer.data(), buffer.data()), S_OK);
    EXPECT_EQ(buffer, plain);
}

TEST(BlowfishObject, KeysLongerThan56BytesActAsTheirFirst56) {
    std::mt19937 generator(56);
    const Bytes long_key = random_bytes(generator, 80);
    const Bytes plain = random_bytes(generator, 32);
    Cipher full, cut;
    full.key(long_key);
    cut.key(Bytes(long_key.begin(), long_key.begin() + 56));
    EXPECT_EQ(full.encrypt(plain), cut.encrypt(plain));
    BF_KEY oracle;
    // Comparing the two objects alone would also pass if both used too little of the key. OpenSSL,
    // given exactly 56 bytes, settles how many count.
    BF_set_key(&oracle, 56, long_key.data());
    Bytes expected(8);
    BF_ecb_encrypt(plain.data(), expected.data(), &oracle, BF_ENCRYPT);
    const Bytes enciphered = full.encrypt(plain);
    EXPECT_EQ(Bytes(enciphered.begin(), enciphered.begin() + 8), expected);
}

TEST(BlowfishObject, UnusableKeysLeaveItCopying) {
    // 18 bytes are two blocks and a tail of 2, so copying is checked for whole blocks as well as
    // for the tail.
    const Bytes plain = from_hex("00112233445566778899AABBCCDDEEFF0102");
    const Bytes key = from_hex("0123456789ABCDEF");
    // Length -1 without a null key marks the case that calls no Set_Key at all. The null key comes
    // with the usable length 8, so the pointer alone makes it unusable.
    struct Case {
        const char* name;
        int length;
        bool null_key;
    };
    const Case cases[] = {{"never keyed", -1, false},
                          {"length 0", 0, false},
                          {"negative length", -4, false},
                          {"null key", 8, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cipher cipher;
        if (c.length != -1 || c.null_key) {
            cipher.key(key); // a usable key first: the unusable one must undo it
            EXPECT_NE(cipher.encrypt(plain), plain);
            // An unusable key is not reported: the call still returns S_OK, and callers can notice
            // it by the data coming back unchanged.
            EXPECT_EQ(cipher.object->Set_Key(c.length, c.null_key ? nullptr : key.data()), S_OK);
        }
        EXPECT_EQ(cipher.encrypt(plain), plain);
        EXPECT_EQ(cipher.decrypt(plain), plain);
        // Copying must also hold in place, where it amounts to leaving the buffer alone.
        Bytes buffer = plain;
        EXPECT_EQ(cipher.object->Encrypt(static_cast<int>(buffer.size()), buffer.data(), nullptr), S_OK);
        EXPECT_EQ(buffer, plain);
    }
}

TEST(BlowfishObject, NewKeyReplacesTheOldCompletely) {
    std::mt19937 generator(77);
    // The second key is shorter, 11 bytes after 20, so bytes or subkeys left over from the first
    // would change the result.
    const Bytes first = random_bytes(generator, 20), second = random_bytes(generator, 11);
    const Bytes plain = random_bytes(generator, 16);
    Cipher rekeyed, fresh;
    rekeyed.key(first);
    rekeyed.key(second);
    fresh.key(second);
    EXPECT_EQ(rekeyed.encrypt(plain), fresh.encrypt(plain));
}

TEST(BlowfishObject, ZeroOrNullInputDoesNothing) {
    Cipher cipher;
    cipher.key(from_hex("0123456789ABCDEF"));
    // The 9s are a marker: they must survive all three calls, so none of them may write to the
    // output.
    unsigned char out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    const unsigned char in[8] = {};
    EXPECT_EQ(cipher.object->Encrypt(0, in, out), S_OK);
    EXPECT_EQ(cipher.object->Encrypt(8, nullptr, out), S_OK);
    // A negative length is treated like zero and also returns S_OK.
    EXPECT_EQ(cipher.object->Decrypt(-8, in, out), S_OK);
    for (unsigned char b : out) EXPECT_EQ(b, 9);
}

TEST(BlowfishObject, SizesAndInterfaces) {
    Cipher cipher;
    int value = 0;
    EXPECT_EQ(cipher.object->get_Max_Key_Length(&value), S_OK);
    EXPECT_EQ(value, 56);
    EXPECT_EQ(cipher.object->get_Block_Size(&value), S_OK);
    EXPECT_EQ(value, 8);

    // The pointer starts at a nonzero value so that its clearing on failure can be seen.
    void* face = reinterpret_cast<void*>(1);
    EXPECT_EQ(cipher.object->QueryInterface(iid_other, &face), E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
    EXPECT_EQ(cipher.object->QueryInterface(iunknown_iid, &face), S_OK);
    EXPECT_EQ(face, static_cast<void*>(cipher.object));
    // A successful query adds a reference to the one the Cipher holds. Releasing it returns the
    // count left, 1, and the object lives on for the destructor.
    EXPECT_EQ(static_cast<IUnknown*>(face)->Release(), 1u);

    face = reinterpret_cast<void*>(1);
    EXPECT_EQ(tv2port::create_blowfish_object(&iid_other, &face), E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
    // With nowhere to store the object, creation fails with E_POINTER, even though the identifier
    // is one it supports.
    EXPECT_EQ(tv2port::create_blowfish_object(&iunknown_iid, nullptr), E_POINTER);
}

TEST(BlowfishObject, IdentifiersMatchInBothHalves) {
    using tv2port::GUIDPort;
    // A copy at another address shows that identifiers are compared by value and not by pointer.
    GUIDPort near = tv2port::iid_block_cipher;
    EXPECT_TRUE(tv2port::same_guid(&near, tv2port::iid_block_cipher));
    // These are the first and last bytes of each 8-byte half. A comparison that looked at one
    // half, or stopped short in either, would miss one of the changes.
    for (int byte : {0, 7, 8, 15}) {
        GUIDPort other = tv2port::iid_block_cipher;
        reinterpret_cast<unsigned char*>(&other)[byte] ^= 1;
        EXPECT_FALSE(tv2port::same_guid(&other, tv2port::iid_block_cipher)) << byte;
        void* face = reinterpret_cast<void*>(1);
        Cipher cipher;
        EXPECT_EQ(cipher.object->QueryInterface(other, &face), E_NOINTERFACE) << byte;
    }
    // A null identifier matches nothing and must not be read.
    EXPECT_FALSE(tv2port::same_guid(nullptr, tv2port::iid_block_cipher));
}

TEST(BlowfishObject, LivesUntilItsLastReleaseGoes) {
    IBlockCipher* object = nullptr;
    // The object is asked for by its IUnknown identifier but used as IBlockCipher. That relies on
    // both interfaces sharing one pointer, which the query below confirms.
    ASSERT_EQ(tv2port::create_blowfish_object(&iunknown_iid, reinterpret_cast<void**>(&object)), S_OK);
    IBlockCipher* again = nullptr;
    ASSERT_EQ(object->QueryInterface(tv2port::iid_block_cipher, reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(again, object);
    // Creation gave one reference and the query a second, so this leaves 1, held through `again`.
    EXPECT_EQ(object->Release(), 1u);
    // Still alive: the sanitizer reports any use after the object is gone.
    int size = 0;
    EXPECT_EQ(again->get_Block_Size(&size), S_OK);
    // `object` and `again` are the same address, so the old pointer stays usable while the other
    // reference lasts. The count goes 1, 2, 1 and then 0, where the object ends.
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(again->Release(), 0u);
}

} // namespace
