// Reads just enough of a compound file's header and first directory entry to find the port's mark.
#include "winport/kernel32/compound_check.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Puts the bytes together lowest first, so the result is the same on any host byte order: 54 32 4E
// 50 becomes 0x504E3254.
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Repeats pread because one call may deliver less than asked. End of file counts as failure, so a
// truncated file is never judged by a half-filled buffer.
bool read_at(int fd, unsigned char* out, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = pread(fd, out + done, size - done, offset + static_cast<off_t>(done));
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

extern "C" int tv2port_port_written_compound(const char* path) {
    if (!path) return 0;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    unsigned char header[512];
    unsigned char entry[128];
    int result = 0;
    // The fields below mean something only after the signature has matched; 9 is the sector shift,
    // giving the 512-byte sectors (2^9) assumed next.
    if (read_at(fd, header, sizeof header, 0) &&
        std::memcmp(header, tv2port::compound_signature, sizeof tv2port::compound_signature) == 0 &&
        header[0x1E] == 9 && header[0x1F] == 0) {
        // 64-bit arithmetic: a sector number from the file may be anything.
        std::uint64_t offset = (static_cast<std::uint64_t>(le32(header + 0x30)) + 1) * 512;
        // The range check must precede the cast to the signed off_t.
        if (offset < static_cast<std::uint64_t>(INT64_MAX) &&
            read_at(fd, entry, sizeof entry, static_cast<off_t>(offset)) && entry[0x42] == 5 &&
            le32(entry + 0x60) == tv2port::compound_port_marker)
            result = 1;
    }
    close(fd);
    return result;
}
