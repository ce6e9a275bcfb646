// The INI values that need the COM functions or the public-key cipher: class identifiers as
// braced text and keys as binary blocks of DER integers.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <windows.h>

#include "files/ini.h"
#include "files/pipe.h"
#include "files/pk.h"

namespace {

// Moves class identifiers and a public-key cipher's key between INI entries and memory.
// Identifiers pass through 16-bit text to the COM conversions and back. A key is stored as two
// binary blocks, the modulus in the public section and the exponent in the private one, and both
// go through the same kind of 512-byte buffer in turn. Saving an exponent builds a second INI in
// memory, renders it to text, and only then writes the file.
constexpr char public_section[] = "PublicKey";
constexpr char private_section[] = "PrivateKey";
constexpr int key_block = 512;

struct TextPipe : Pipe {
    std::string text;
    int Put(void const* source, int length) override {
        if (source != nullptr && length > 0)
            text.append(static_cast<char const*>(source), static_cast<size_t>(length));
        return length;
    }
};

// Written beside the target under a fresh name and renamed over it, so a failed write leaves
// the old file whole; the name of a link is never followed.
bool Write_Private(char const* path, std::string const& text) {
    std::string temporary = std::string(path) + ".tmpXXXXXX";
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; attempt++) {
        temporary = std::string(path) + ".tmp" + std::to_string(getpid()) + "." + std::to_string(attempt);
        // O_EXCL refuses any name that already exists, a link included, and mode 0600 leaves the
        // file to its owner alone.
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // A name already taken tries the next number, up to 100 of them; any other error ends the
        // search at once.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        std::fprintf(stderr, "files: %s: the private key cannot be written (%s)\n", path,
                     std::strerror(errno));
        return false;
    }
    size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0)
            ok = false;
        else
            done += static_cast<size_t>(wrote);
    }
    // The data must reach the disk before the rename makes it the file that readers find.
    ok = ok && fsync(fd) == 0;
    // close stands first so that the descriptor is released even when an earlier step failed.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), path) == 0;
    if (!ok) {
        std::fprintf(stderr, "files: %s: the private key cannot be written (%s)\n", path,
                     std::strerror(errno));
        unlink(temporary.c_str());
    }
    return ok;
}

} // namespace

GUID INIClass::Get_CLSID(char const* section, char const* entry, GUID defvalue) const {
    char text[128];
    Get_String(section, entry, "", text, sizeof text);
    if (text[0] == '\0') return defvalue;
    WCHAR wide[128];
    int count = MultiByteToWideChar(0, 1, text, -1, wide, 128);
    if (count <= 0) return defvalue;
    wide[127] = 0;
    GUID clsid;
    if (CLSIDFromString(wide, &clsid) != S_OK) return defvalue;
    return clsid;
}

bool INIClass::Put_CLSID(char const* section, char const* entry, GUID const& clsid) {
    LPOLESTR wide = nullptr;
    if (StringFromCLSID(clsid, &wide) != S_OK || wide == nullptr) return false;
    char text[128];
    int count = WideCharToMultiByte(0, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    SysFreeString(wide);
    if (count <= 0) {
        GetLastError();
        return false;
    }
    text[sizeof text - 1] = '\0';
    return Put_String(section, entry, text);
}

PKey INIClass::Get_PKey(bool fast) const {
    PKey key;
    unsigned char buffer[key_block] = {};
    int length;
    // The fast key needs no private section: its fixed exponent is encoded as DER so that both
    // cases meet in the same decoding.
    if (fast) {
        BigInt exponent{};
        XMP_Init(exponent.Value, PKey::Fast_Exponent(), exponent.Precision());
        length = XMP_DER_Encode(exponent.Value, buffer, exponent.Precision());
    } else {
        length = Get_UUBlock(private_section, buffer, sizeof buffer);
    }
    key.Decode_Exponent(buffer, length);
    // Cleared between the two reads, so no exponent byte lies behind a shorter modulus.
    std::memset(buffer, 0, sizeof buffer);
    length = Get_UUBlock(public_section, buffer, sizeof buffer);
    key.Decode_Modulus(buffer, length);
    return key;
}

bool INIClass::Put_PKey(PKey const& key, char const* private_file) {
    unsigned char buffer[key_block];
    int length = key.Encode_Modulus(buffer);
    Put_UUBlock(public_section, buffer, length);
    // Without a file name only the public half is kept, in this INI.
    if (private_file == nullptr) return true;

    INIClass secret;
    secret.Put_UUBlock(public_section, buffer, length);
    // The buffer is reused here, so both public blocks must be stored before this step.
    length = key.Encode_Exponent(buffer);
    secret.Put_UUBlock(private_section, buffer, length);
    std::memset(buffer, 0, sizeof buffer);
    TextPipe text;
    secret.Save(text);
    bool written = Write_Private(private_file, text.text);
    std::fill(text.text.begin(), text.text.end(), '\0');
    return written;
}
