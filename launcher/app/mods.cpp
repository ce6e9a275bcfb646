// The mod zip importer (stored and deflated entries of a plain .zip, read through zlib) and the
// mod.ini reader. Archives are outside data: every size and offset is checked in 64 bits, every
// entry's CRC-32 is verified, and every file is written below the mod folder's own descriptor.
#include "launcher/app/mods.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "launcher/app/app_files.h"
#include "launcher/app/main.h"

namespace mods {

namespace {

// Turns the .zip files of the mods folder into mod folders and reads the title and description
// from a mod's mod.ini. import_zips lists the archives, skips those already unpacked or marked as
// refused, and unpacks the rest into a dot-named work folder that is renamed into place when
// complete. An unpacking finds the end record, reads the central directory and checks the claimed
// sizes before it writes its first byte. A failure blamed on the archive leaves a mark with its
// size and change time, while a failure of this machine leaves none.
constexpr std::uint64_t mib = 1024 * 1024;
constexpr std::uint64_t default_entry_mib = 1024;
constexpr std::uint64_t default_total_mib = 8192;
constexpr std::uint64_t default_folders = 16384;
// Size of the read and inflate buffers, so memory use does not grow with an entry's size.
constexpr std::size_t chunk = 65536;

constexpr std::uint32_t eocd_signature = 0x06054b50;
constexpr std::uint32_t central_signature = 0x02014b50;
constexpr std::uint32_t local_signature = 0x04034b50;
// A 32-bit size or offset of all ones means the real value sits in a ZIP64 extra field, which
// read_directory refuses.
constexpr std::uint32_t zip64_marker = 0xFFFFFFFF;

// read_directory fills this from the central directory, and locate_data then adds `data`, so
// `data` is still 0 between the two steps.
struct Entry {
    std::string name;
    std::uint32_t method = 0;
    std::uint32_t compressed = 0;
    std::uint32_t uncompressed = 0;
    std::uint32_t local_offset = 0;
    std::uint32_t crc = 0;
    std::uint64_t data = 0; // where the entry's bytes start, past its local header
};

// Builds the value byte by byte in little-endian order, so neither the host's byte order nor the
// alignment of `p` matters. The bytes 16 00 give 22.
std::uint32_t u16(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}
std::uint32_t u32(const unsigned char* p) {
    return u16(p) | u16(p + 2) << 16;
}

// The setting's whole number times `unit`; absent, zero or unreadable gives the fallback.
std::uint64_t limit_setting(const char* key, std::uint64_t fallback, std::uint64_t unit) {
    const std::string text = app_settings.get(key);
    char* end = nullptr;
    // strtoull reports overflow through errno but does not clear it on success, so an old ERANGE
    // would make a good number look bad.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // The last test keeps the product below from wrapping: with a unit of 1 MiB, a number above
    // 17592186044415 takes the fallback. Text after the digits is ignored, so "12abc" counts as
    // 12.
    if (text.empty() || end == text.c_str() || errno == ERANGE || value == 0 || value > (UINT64_MAX / unit))
        return fallback * unit;
    return value * unit;
}

// Failures of this machine rather than of the archive: the same archive may unpack at another start.
bool local_error(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
    case EROFS:
    case EACCES:
    case EPERM:
    case EMFILE:
    case ENFILE:
    case ENOMEM:
    case EBUSY:
    case ETXTBSY:
        return true;
    default:
        return false;
    }
}

std::string trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    // Text of blanks alone must leave here, because npos is no valid start for substr.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool is_dir(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the missing folders from the top down: "/a/b" tries "/a" and then "/a/b". The index starts
// at 1, so a leading slash is not taken for an empty name. On failure errno still holds mkdir's
// reason, which run reports.
bool make_dirs(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i != path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        if (part.empty() || is_dir(part)) continue;
        if (mkdir(part.c_str(), 0755) != 0) return false;
    }
    return true;
}

// Owns one descriptor and closes it on destruction; -1 means it holds none. Copying is deleted
// because two owners would close the same number twice, the second time perhaps after it was
// reused.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// One archive being unpacked; `why` holds the reason of a refusal, and `local` tells a failure of
// this machine (a full disk, a file-size limit, no memory) from a fault of the archive.
class Unzip {
public:
    explicit Unzip(const ZipLimits& limits) : limits_(limits) {}
    bool run(const std::string& archive, const std::string& destination);
    const std::string& why() const { return why_; }
    bool local() const { return local_; }

private:
    // Keeps the first reason, so a caller that fails because of an earlier failure cannot
    // overwrite the real cause. It returns false so that callers can write `return fail(...)`.
    bool fail(const std::string& reason, bool local = false) {
        if (why_.empty()) {
            why_ = reason;
            local_ = local;
        }
        return false;
    }
    // A failed call of the file system: the archive is blamed only when errno does not point here.
    bool fail_call(const std::string& reason, int error) {
        return fail(reason + ": " + std::strerror(error), local_error(error));
    }
    bool read_at(std::uint64_t offset, void* buffer, std::size_t size);
    bool find_end(std::uint64_t& cd_offset, std::uint64_t& cd_size, std::uint32_t& count);
    bool read_directory(std::uint64_t cd_offset, std::uint32_t count, std::vector<Entry>& entries);
    int open_folder(int base, const std::string& relative, bool create_last);
    bool folder_failure(const std::string& what, int error);
    bool locate_data(std::vector<Entry>& entries);
    bool extract(int root, const Entry& entry, const std::string& relative);
    bool copy_data(const Entry& entry, std::uint64_t data, int out);

    ZipLimits limits_;
    Fd archive_;
    // Archive length taken once from fstat in run; the offset checks rely on it, so it must be set
    // before the first read_at.
    std::uint64_t size_ = 0;
    // Sum of the recorded sizes of the files extracted so far, compared with the total limit
    // before the next file is created.
    std::uint64_t total_ = 0;
    // Counts folders really made, not folder entries: one that already exists adds nothing.
    std::uint64_t folders_ = 0;
    std::string why_;
    bool local_ = false;
};

bool Unzip::read_at(std::uint64_t offset, void* buffer, std::size_t size) {
    // Compares by subtraction, since offset + size could wrap: with a file of 100 bytes, offset 90
    // and size 20 fails because 20 > 10.
    if (offset > size_ || size > size_ - offset) return false;
    unsigned char* at = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t n = pread(archive_.get(), at, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        // Zero here means the file ended before its recorded length, for instance because it was
        // cut short meanwhile, and counts as a failure.
        if (n <= 0) return false;
        at += n;
        offset += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool Unzip::find_end(std::uint64_t& cd_offset, std::uint64_t& cd_size, std::uint32_t& count) {
    // The end record has 22 fixed bytes, so a shorter file cannot hold one.
    if (size_ < 22) return fail("too short for a zip archive");
    // The record is followed by a comment of at most 65535 bytes, so it must start within the last
    // 65557 bytes and nothing before them needs reading.
    const std::uint64_t span = std::min<std::uint64_t>(size_, 22 + 65535);
    std::vector<unsigned char> tail(span);
    if (!read_at(size_ - span, tail.data(), tail.size())) return fail("cannot be read");
    // The last-placed signature wins; a comment may hold the bytes of an earlier one.
    for (std::uint64_t back = 22; back <= span; ++back) {
        const unsigned char* p = tail.data() + (span - back);
        if (u32(p) != eocd_signature) continue;
        count = u16(p + 10);
        cd_size = u32(p + 12);
        cd_offset = u32(p + 16);
        // Both values come from 32-bit fields, so their 64-bit sum cannot wrap.
        if (cd_offset + cd_size > size_) return fail("central directory lies outside the file");
        return true;
    }
    return fail("no end-of-central-directory record");
}

// Names that could leave the mod folder, or that the file system would read otherwise than they
// are written, refuse the whole archive.
bool safe_name(const std::string& name, std::string& why) {
    auto refuse = [&](const std::string& reason) {
        why = reason;
        return false;
    };
    if (name.empty()) return refuse("an entry has an empty name");
    // The bytes are unsigned here, so UTF-8 bytes from 0x80 up pass instead of counting as
    // negative and falling below 0x20.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return refuse("an entry name holds a control byte");
    if (name[0] == '/') return refuse("entry " + name + " is an absolute path");
    if (name.find(':') != std::string::npos) return refuse("entry " + name + " names a drive");
    // Every component but a folder entry's final empty one must be a plain name.
    for (size_t start = 0;;) {
        const size_t slash = name.find('/', start);
        const std::string part =
            name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "." || part == "..") return refuse("entry " + name + " has a . or .. component");
        if (part.empty()) return refuse("entry " + name + " has an empty component");
        // Stops after the last name, with or without a closing slash: "a/b/" checks "a" and "b"
        // and ends, while "a//b" reaches an empty part and is refused.
        if (slash == std::string::npos || slash + 1 == name.size()) break;
        start = slash + 1;
    }
    return true;
}

bool Unzip::read_directory(std::uint64_t cd_offset, std::uint32_t count, std::vector<Entry>& entries) {
    std::uint64_t at = cd_offset;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The fixed part of a central header is 46 bytes; name, extra field and comment follow it,
        // and their three lengths lead to the next header.
        unsigned char h[46];
        if (!read_at(at, h, sizeof h) || u32(h) != central_signature)
            return fail("central directory header " + std::to_string(i) + " is truncated or damaged");
        const std::uint32_t name_length = u16(h + 28), extra = u16(h + 30), comment = u16(h + 32);
        std::string name(name_length, '\0');
        if (name_length && !read_at(at + 46, name.data(), name_length))
            return fail("central directory header " + std::to_string(i) + " is truncated");
        // Moves on before the entry is judged, so the `continue` below still lands on the next
        // header. A name of 10 bytes with no extra field or comment moves it by 56.
        at += 46 + std::uint64_t(name_length) + extra + comment;
        Entry e;
        e.method = u16(h + 10);
        e.crc = u32(h + 16);
        e.compressed = u32(h + 20);
        e.uncompressed = u32(h + 24);
        e.local_offset = u32(h + 42);
        // Bit 0 of the general flags marks an encrypted entry.
        if (h[8] & 1) return fail("entry " + name + " is encrypted");
        if (e.compressed == zip64_marker || e.uncompressed == zip64_marker || e.local_offset == zip64_marker)
            return fail("entry " + name + " needs ZIP64");
        // Must come before safe_name, which splits at forward slashes: "..\\x" written with a
        // backslash would otherwise pass as one plain name.
        for (char& c : name)
            if (c == '\\') c = '/';
        // macOS archivers add this folder for file metadata. Leaving it out here also keeps it
        // from counting as a second top folder in run.
        if (name.rfind("__MACOSX/", 0) == 0) continue;
        std::string why;
        if (!safe_name(name, why)) return fail(why);
        e.name = std::move(name);
        entries.push_back(std::move(e));
    }
    return true;
}

// Opens (making when missing) each folder of `relative` below `base`, never through a link;
// `create_last` false leaves the last name to the caller. Returns a descriptor or -1.
// Every folder made counts against the folder limit (ENOSPC when it is reached, `folders_` past it).
int Unzip::open_folder(int base, const std::string& relative, bool create_last) {
    // Works on a duplicate, because the walk closes each folder as it steps into the next and
    // `base` belongs to the caller.
    Fd current(fcntl(base, F_DUPFD_CLOEXEC, 0));
    size_t start = 0;
    while (current.get() >= 0) {
        const size_t slash = relative.find('/', start);
        // With `create_last` false and no slash left, `current` is the parent folder. For
        // "a/b.txt" that is "a"; for "b.txt" it is `base` itself.
        if (slash == std::string::npos && !create_last) break;
        const std::string part =
            relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty()) break;
        // Making first and accepting EEXIST avoids a separate existence check. EEXIST may also
        // stand for a file or a link, which openat then rejects through O_DIRECTORY and
        // O_NOFOLLOW.
        if (mkdirat(current.get(), part.c_str(), 0755) == 0) {
            if (++folders_ > limits_.folders) return -1;
        } else if (errno != EEXIST) {
            return -1;
        }
        const int next = openat(current.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // reset closes the previous folder, and that close may change errno, which the caller
        // needs if openat failed.
        const int error = errno;
        current.reset(next);
        errno = error;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    const int fd = current.get();
    if (fd < 0) return -1;
    // `current` closes its descriptor on return, so the caller gets a duplicate of its own and
    // must close it.
    return fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

bool Unzip::folder_failure(const std::string& what, int error) {
    // The count is tested before errno, because passing the limit is no failed system call and
    // errno does not describe it.
    if (folders_ > limits_.folders)
        return fail("the archive makes more folders than the limit (setting mod_zip_folder_limit)");
    return fail_call(what, error);
}

bool write_all(int fd, const unsigned char* data, std::size_t size) {
    // write may accept fewer bytes than asked, so the loop goes on from where it stopped. On
    // failure errno is left for the caller's message.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool Unzip::copy_data(const Entry& e, std::uint64_t data, int out) {
    std::vector<unsigned char> in(chunk), buffer(chunk);
    // This call returns zlib's starting value, 0. An empty entry keeps it and so passes the final
    // check only if its recorded CRC is 0.
    uLong crc = crc32(0, nullptr, 0);
    std::uint64_t produced = 0;
    if (e.uncompressed == 0) {
        // An empty file, whatever its method.
    } else if (e.method == 0) {
        if (e.compressed != e.uncompressed) return fail("stored entry " + e.name + " has two sizes");
        // Copies in pieces of at most 64 KiB: 150000 bytes go as 65536, 65536 and 18928.
        for (std::uint64_t done = 0; done < e.compressed;) {
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(chunk, e.compressed - done));
            if (!read_at(data + done, in.data(), n)) return fail("entry " + e.name + " cannot be read");
            if (!write_all(out, in.data(), n))
                return fail_call("entry " + e.name + " cannot be written", errno);
            crc = crc32(crc, in.data(), static_cast<uInt>(n));
            done += n;
        }
        produced = e.compressed;
    } else {
        z_stream z{};
        // Negative window bits select raw deflate with a 32 KiB window, which is how zip stores
        // it, without the zlib header and checksum.
        if (inflateInit2(&z, -15) != Z_OK) return fail("the inflater cannot start");
        std::uint64_t fed = 0;
        int status = Z_OK;
        while (status != Z_STREAM_END) {
            if (z.avail_in == 0) {
                if (fed == e.compressed) break;
                const std::size_t n =
                    static_cast<std::size_t>(std::min<std::uint64_t>(chunk, e.compressed - fed));
                if (!read_at(data + fed, in.data(), n)) break;
                fed += n;
                z.next_in = in.data();
                z.avail_in = static_cast<uInt>(n);
            }
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            status = inflate(&z, fed == e.compressed ? Z_FINISH : Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) break;
            const std::size_t n = buffer.size() - z.avail_out;
            if (status == Z_BUF_ERROR && n == 0 && z.avail_in != 0) break;
            produced += n;
            // Tested before the write, so a stream that yields more than its recorded size never
            // puts the excess on disk. The limits in extract look at the recorded size and depend
            // on this.
            if (produced > e.uncompressed) break;
            if (n && !write_all(out, buffer.data(), n)) {
                // Saved first because inflateEnd frees memory and could change errno before the
                // message is built.
                const int error = errno;
                inflateEnd(&z);
                return fail_call("entry " + e.name + " cannot be written", error);
            }
            crc = crc32(crc, buffer.data(), static_cast<uInt>(n));
            if (status == Z_BUF_ERROR && n == 0) break;
        }
        inflateEnd(&z);
        if (status != Z_STREAM_END || produced != e.uncompressed)
            return fail("entry " + e.name + " does not inflate to its recorded size");
    }
    if (produced != e.uncompressed) return fail("entry " + e.name + " does not match its recorded size");
    // The data is already on disk by now; a mismatch fails the whole run, and import_zips then
    // removes the work folder.
    if (static_cast<std::uint32_t>(crc) != e.crc) return fail("entry " + e.name + " fails its CRC-32 check");
    return true;
}

bool Unzip::extract(int root, const Entry& e, const std::string& relative) {
    // back() needs a non-empty string; run skips an entry whose name becomes empty once the shared
    // top folder is cut off.
    if (relative.back() == '/') {
        const int fd = open_folder(root, relative.substr(0, relative.size() - 1), true);
        if (fd < 0) return folder_failure("folder " + relative + " cannot be made", errno);
        ::close(fd);
        return true;
    }
    if (e.uncompressed > limits_.entry_bytes)
        return fail("entry " + e.name + " is larger than the limit (setting mod_zip_entry_limit_mb)");
    // The running sum is 64-bit and grows by less than 4 GiB per entry, with at most 65535
    // entries, so it cannot wrap.
    total_ += e.uncompressed;
    if (total_ > limits_.total_bytes)
        return fail("the archive unpacks to more than the limit (setting mod_zip_total_limit_mb)");
    const std::uint64_t data = e.data;
    const Fd parent(open_folder(root, relative, false));
    if (parent.get() < 0) return folder_failure("the folder of " + relative + " cannot be made", errno);
    const size_t slash = relative.rfind('/');
    const std::string leaf = slash == std::string::npos ? relative : relative.substr(slash + 1);
    // Opened relative to the parent's descriptor, so the path is not looked up again. O_NOFOLLOW
    // refuses a link as the last name, and O_TRUNC lets a later entry of the same name replace the
    // earlier file.
    const Fd out(
        openat(parent.get(), leaf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (out.get() < 0) return fail_call("file " + relative + " cannot be made", errno);
    return copy_data(e, data, out.get());
}

// Finds every file entry's data behind its local header and refuses, before anything is
// written, an archive that claims more than its data can honestly hold. Deflate makes at most
// 1032 bytes of one byte (a 258-byte match in two one-bit codes), and an honest archive holds
// each entry's data once; entries laid over one stream would unpack it again for each of them,
// so the bound is taken over the bytes the entries' data cover together.
bool Unzip::locate_data(std::vector<Entry>& entries) {
    constexpr std::uint64_t most_per_byte = 1032, most_per_stream = 258;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
    std::uint64_t claimed = 0, streams = 0;
    for (Entry& e : entries) {
        // Folder entries have no data to find, so their method and local header are not looked at.
        if (e.name.back() == '/') continue;
        if (e.method != 0 && e.method != 8)
            return fail("entry " + e.name + " uses compression method " + std::to_string(e.method));
        unsigned char local[30];
        if (!read_at(e.local_offset, local, sizeof local) || u32(local) != local_signature)
            return fail("the local header of " + e.name + " is missing or damaged");
        // The local header has its own name and extra lengths, and the extra field may differ from
        // the central one, so the start must be worked out from here. Offset 100 with a 9-byte
        // name and no extra field gives 139.
        e.data = std::uint64_t(e.local_offset) + 30 + u16(local + 26) + u16(local + 28);
        if (e.data > size_ || e.compressed > size_ - e.data)
            return fail("the data of " + e.name + " lies outside the file");
        if (e.uncompressed == 0) continue;
        claimed += e.uncompressed;
        ++streams;
        spans.emplace_back(e.data, e.data + e.compressed);
    }
    // Sorting by start lets one pass measure the union: 100-200 and 150-300 add 100 each, since
    // the second counts only from `reach` 200, giving 200 covered bytes and not 250.
    std::sort(spans.begin(), spans.end());
    std::uint64_t covered = 0, reach = 0;
    for (const auto& [start, end] : spans) {
        const std::uint64_t from = std::max(start, reach);
        if (end > from) covered += end - from;
        reach = std::max(reach, end);
    }
    // The extra 258 bytes per stream leave room for one more full match. One stream over 1000
    // bytes may claim up to 1000 * 1032 + 258 = 1032258 bytes.
    if (claimed > covered * most_per_byte + streams * most_per_stream)
        return fail("its entries claim " + std::to_string(claimed) + " bytes, more than the " +
                    std::to_string(covered) + " bytes of data they lie in can hold");
    return true;
}

bool Unzip::run(const std::string& archive, const std::string& destination) {
    // Never wait on a FIFO or device that is named like an archive.
    archive_.reset(open(archive.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (archive_.get() < 0 || fstat(archive_.get(), &st) != 0) return fail("cannot be opened");
    if (!S_ISREG(st.st_mode)) return fail("is not a file");
    size_ = static_cast<std::uint64_t>(st.st_size);
    std::uint64_t cd_offset = 0, cd_size = 0;
    std::uint32_t count = 0;
    if (!find_end(cd_offset, cd_size, count)) return false;
    std::vector<Entry> entries;
    if (!read_directory(cd_offset, count, entries)) return false;
    if (!locate_data(entries)) return false;

    // Finds a folder shared by all entries, so that its content lands directly in the mod folder.
    // "Pack/a.ini" and "Pack/b/c" give "Pack/" and unpack as "a.ini" and "b/c". A file at the top
    // level or a second top folder clears it, and names are then kept whole.
    std::string top;
    for (const Entry& e : entries) {
        const size_t slash = e.name.find('/');
        const std::string first = slash == std::string::npos ? std::string() : e.name.substr(0, slash + 1);
        if (first.empty() || (&e != &entries.front() && first != top)) {
            top.clear();
            break;
        }
        top = first;
    }
    if (!make_dirs(destination)) return fail_call("the mod folder cannot be made", errno);
    // Extraction goes through this descriptor from here on. O_NOFOLLOW refuses a link standing in
    // for the destination itself.
    const Fd root(open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (root.get() < 0) return fail_call("the mod folder cannot be opened", errno);
    for (const Entry& e : entries) {
        const std::string relative = e.name.substr(top.size());
        // The entry of the shared top folder itself has nothing left of its name, and its folder
        // is already open as `root`.
        if (relative.empty()) continue;
        if (!extract(root.get(), e, relative)) return false;
    }
    return true;
}

// Reads one archive and extracts it into `destination`, which it creates; `why` receives the
// reason of a refusal and `local` whether this machine rather than the archive failed.
bool unzip(const std::string& archive, const std::string& destination, const ZipLimits& limits,
           std::string& why, bool& local) {
    Unzip work(limits);
    bool done = false;
    try {
        done = work.run(archive, destination);
        why = work.why();
        local = work.local();
    } catch (const std::bad_alloc&) {
        // The exception skipped the two assignments above, so the reason is set here. `done` is
        // still false, and the archive is not marked.
        why = "out of memory";
        local = true;
    }
    return done;
}

// The mark of a refused archive: its size and change time, so that a replaced file is tried again.
std::string refusal_mark(const std::string& folder, const std::string& name) {
    return folder + "/." + name + ".refused";
}

// One line of size and change time to the nanosecond, such as "1234 1700000000.000000005". An
// empty result means stat failed; import_zips then neither compares nor writes a mark.
std::string file_stamp(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "";
    char text[96];
    std::snprintf(text, sizeof text, "%lld %lld.%09ld\n", static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec), static_cast<long>(st.st_mtim.tv_nsec));
    return text;
}

std::string read_small(const std::string& path) {
    const Fd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    // Larger than the 96-byte buffer of file_stamp, so a longer file is read with its surplus and
    // does not pass as equal.
    char text[128];
    if (fd.get() < 0) return "";
    const ssize_t n = ::read(fd.get(), text, sizeof text);
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : "";
}

void write_mark(const std::string& path, const std::string& text) {
    const Fd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    // A failed or short write is not reported: the mark then differs from the stamp, which costs
    // just another attempt at the next start.
    if (fd.get() >= 0) write_all(fd.get(), reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// Dot names are hidden files and the importer's own marks and work folders. The length of 5 asks
// for at least one character before ".zip", so the stem cannot be empty.
bool candidate(const char* name) {
    const size_t length = std::strlen(name);
    return name[0] != '.' && length >= 5 && strcasecmp(name + length - 4, ".zip") == 0;
}

} // namespace

ZipLimits zip_limits() {
    return {limit_setting("mod_zip_entry_limit_mb", default_entry_mib, mib),
            limit_setting("mod_zip_total_limit_mb", default_total_mib, mib),
            limit_setting("mod_zip_folder_limit", default_folders, 1)};
}

int import_zips(const std::string& mods_folder) {
    std::vector<std::string> archives;
    try {
        DIR* dir = opendir(mods_folder.c_str());
        if (!dir) return 0;
        // The names are collected before any unpacking, because the loop below creates and renames
        // entries in this same folder.
        while (dirent* entry = readdir(dir))
            if (candidate(entry->d_name)) archives.emplace_back(entry->d_name);
        closedir(dir);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const ZipLimits limits = zip_limits();
    int count = 0;
    for (const std::string& name : archives) {
        const std::string stem = name.substr(0, name.size() - 4);
        const std::string archive = mods_folder + "/" + name;
        const std::string target = mods_folder + "/" + stem;
        const std::string work = mods_folder + "/.importing-" + stem;
        // An existing mod folder counts as already imported, so a changed archive is not unpacked
        // over it until that folder is gone.
        if (is_dir(target)) continue;
        const std::string mark = refusal_mark(mods_folder, name);
        // Taken before unpacking: if the file is replaced meanwhile, the mark holds the old stamp
        // and the new file is still tried.
        const std::string stamp = file_stamp(archive);
        if (!stamp.empty() && read_small(mark) == stamp) {
            std::fprintf(stderr, "mods: %s was refused before: not tried again until the file changes\n",
                         name.c_str());
            continue;
        }
        // Clears what an interrupted run may have left, so its files do not mix with this
        // archive's.
        app::remove_tree(work);
        std::string why;
        bool local = false;
        bool done = unzip(archive, work, limits, why, local);
        // The work folder lies in the same mods folder, so a rename is enough and the mod appears
        // under its final name only once it is complete.
        if (done && std::rename(work.c_str(), target.c_str()) != 0) {
            why = std::string("the mod folder cannot be put in place: ") + std::strerror(errno);
            local = true;
            done = false;
        }
        if (done) {
            std::fprintf(stderr, "mods: %s unpacked into Mods/%s\n", name.c_str(), stem.c_str());
            // A mark may remain from an earlier refused file of the same name; it has no use after
            // a success.
            unlink(mark.c_str());
            ++count;
            continue;
        }
        app::remove_tree(work);
        if (local) {
            // Nothing is wrong with the archive: no mark, and it is tried again at the next start.
            std::fprintf(stderr, "mods: %s could not be unpacked here (%s): tried again at the next start\n",
                         name.c_str(), why.c_str());
            continue;
        }
        std::fprintf(stderr, "mods: %s: %s\n", name.c_str(), why.c_str());
        std::fprintf(stderr,
                     "mods: %s could not be unpacked (a .zip of stored or deflated files is needed)\n",
                     name.c_str());
        if (!stamp.empty()) write_mark(mark, stamp);
    }
    return count;
}

bool manifest(const std::string& mod_folder, std::string* title, std::string* description) {
    std::string path;
    if (DIR* dir = opendir(mod_folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (strcasecmp(entry->d_name, "mod.ini") == 0) {
                path = mod_folder + "/" + entry->d_name;
                break;
            }
        closedir(dir);
    }
    if (path.empty()) return false;
    // O_NONBLOCK keeps the open from waiting on a pipe of this name; the fstat below then turns
    // away what is not a regular file.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0) return false;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // On success `file` owns the descriptor and fclose closes it; after a failure it must still be
    // closed by hand.
    std::FILE* file = fdopen(fd, "r");
    if (!file) {
        ::close(fd);
        return false;
    }
    bool in_mod = false, found = false;
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, file)) {
        std::string line = trim(buffer);
        // A UTF-8 byte order mark would otherwise hide a "[Mod]" on the first line, since the line
        // would not begin with a bracket.
        if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) line = trim(line.substr(3));
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            // The whole trimmed line must match, in any case. Another section switches this off
            // again, so its Name and Description keys are not taken.
            in_mod = strcasecmp(line.c_str(), "[Mod]") == 0;
            continue;
        }
        const size_t equals = line.find('=');
        if (!in_mod || equals == std::string::npos) continue;
        const std::string key = trim(line.substr(0, equals));
        const std::string value = trim(line.substr(equals + 1));
        // An empty value neither counts as found nor clears the caller's string. Of several filled
        // Name lines, the last one wins.
        if (value.empty()) continue;
        if (strcasecmp(key.c_str(), "Name") == 0) {
            // Either pointer may be null when the caller does not want that value; the key still
            // counts as found.
            if (title) *title = value;
            found = true;
        } else if (strcasecmp(key.c_str(), "Description") == 0) {
            if (description) *description = value;
            found = true;
        }
    }
    std::fclose(file);
    return found;
}

} // namespace mods
