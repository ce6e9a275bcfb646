// The resource-file reader and the data folder's template set.
#include "winport/original/resource_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "winport/core/paths.h"

namespace tv2port {

namespace {

// Data size, header size, the two smallest keys and the four fixed fields after them.
constexpr uint32_t smallest_header = 32;
// Far beyond any set of dialog templates: a larger file is not one.
constexpr std::size_t largest_template_set = std::size_t{16} << 20;

// Built from single bytes, so neither the host's byte order nor the alignment of `p` matters: 78
// 56 34 12 gives 0x12345678. The caller must have checked that four bytes are there.
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// One key inside the header [at, end); false when it does not end there.
bool read_key(const uint8_t* bytes, std::size_t& at, std::size_t end, ResourceFileKey& key) {
    // `at` moves past what was read, so the next key can start there. The text case appends to
    // `key.text`, so `key` must come in fresh.
    if (at + 2 > end) return false;
    // A first unit of 0xFFFF marks a numeric key, with the number in the next unit: FF FF 05 00
    // gives 5 and moves `at` by 4. Anything else is already the first character of a
    // zero-terminated text.
    if (le16(bytes + at) == 0xFFFF) {
        if (at + 4 > end) return false;
        key.is_number = true;
        key.number = le16(bytes + at + 2);
        at += 4;
        return true;
    }
    key.is_number = false;
    for (;;) {
        if (at + 2 > end) return false;
        const uint16_t unit = le16(bytes + at);
        at += 2;
        if (unit == 0) return true;
        key.text.push_back(static_cast<char16_t>(unit));
    }
}

std::string describe(const char* what, std::size_t at) {
    char text[96];
    std::snprintf(text, sizeof text, "%s at byte %zu", what, at);
    return text;
}

// Folds ASCII letters only; other units must match exactly.
char16_t upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

} // namespace

// Entries are collected in `found` and handed over only after the whole file has parsed, so a
// failure leaves `entries` empty. Each entry holds an offset into `bytes`, not a copy of the data.
bool read_resource_file(const uint8_t* bytes, std::size_t size, std::vector<ResourceFileEntry>& entries,
                        std::string& error) {
    entries.clear();
    std::vector<ResourceFileEntry> found;
    std::size_t at = 0;
    while (at < size) {
        if (size - at < 8) {
            error = describe("an entry overruns the file", at);
            return false;
        }
        const uint32_t data_size = le32(bytes + at);
        const uint32_t header_size = le32(bytes + at + 4);
        // Besides rejecting malformed headers, this minimum makes every pass move `at` forward, so
        // the loop ends.
        if (header_size < smallest_header) {
            char text[96];
            std::snprintf(text, sizeof text, "header size %u below %u at byte %zu", header_size,
                          smallest_header, at);
            error = text;
            return false;
        }
        // Compared with what is left rather than by adding to `at`, so a huge size cannot wrap
        // round. It also bounds `header_end` by `size`, which the subtraction in the data check
        // below relies on.
        if (header_size > size - at) {
            error = describe("an entry's header overruns the file", at);
            return false;
        }
        const std::size_t header_end = at + header_size;
        ResourceFileEntry entry;
        // The name starts where the type ended, so the two reads must stay in this order. With a
        // numeric type (4 bytes) and the name "AB" (6 bytes), `key - at` is 18, rounds up to 20,
        // and the header needs at least 36 bytes.
        std::size_t key = at + 8;
        // The keys and the fixed fields that follow them (16 bytes after 4-byte alignment).
        if (!read_key(bytes, key, header_end, entry.type) || !read_key(bytes, key, header_end, entry.name) ||
            ((key - at + 3) & ~std::size_t{3}) + 16 > header_size) {
            error = describe("an entry's names overrun its header", at);
            return false;
        }
        if (data_size > size - header_end) {
            char text[128];
            std::snprintf(text, sizeof text, "a resource of %u bytes at byte %zu has only %zu bytes after it",
                          data_size, header_end, size - header_end);
            error = text;
            return false;
        }
        entry.offset = header_end;
        entry.size = data_size;
        found.push_back(std::move(entry));
        const std::size_t next = header_end + data_size;
        // Entries start at multiples of 4 from the start of the file: a `next` of 45 becomes 48.
        // The outer `% 4` keeps an aligned 48 at 48 instead of skipping to 52.
        at = next + ((4 - next % 4) % 4);
        // The padding after the last entry may be left out.
        if (at > size) at = size;
    }
    entries = std::move(found);
    return true;
}

// A number and a text never match, even when the text spells the number. Texts are compared
// without regard to ASCII case, one byte of `id.text` to one 16-bit unit.
bool resource_key_matches(const ResourceFileKey& key, const ResourceId& id) {
    if (key.is_number != id.is_number) return false;
    if (key.is_number) return key.number == id.number;
    if (!id.text) return false;
    const std::size_t length = std::strlen(id.text);
    if (length != key.text.size()) return false;
    for (std::size_t i = 0; i < length; ++i) {
        // Through unsigned char, byte 0xE9 widens to 0x00E9; a signed char would widen to 0xFFE9
        // and miss.
        const auto mine = static_cast<unsigned char>(id.text[i]);
        if (upper(key.text[i]) != upper(static_cast<char16_t>(mine))) return false;
    }
    return true;
}

// Both members are emptied first and refilled together, because the entries' offsets are only
// valid for the bytes they were parsed from. After a failure the object is empty and `find`
// returns null.
bool ResourceFile::load(std::vector<uint8_t> bytes, std::string& error) {
    bytes_.clear();
    entries_.clear();
    std::vector<ResourceFileEntry> entries;
    if (!read_resource_file(bytes.data(), bytes.size(), entries, error)) return false;
    bytes_ = std::move(bytes);
    entries_ = std::move(entries);
    return true;
}

// The first match in file order wins. The result points into `bytes_`, so it lasts only until the
// next `load`; `*size` is left untouched when nothing is found.
const void* ResourceFile::find(const ResourceId& type, const ResourceId& name, DWORD* size) const {
    for (const ResourceFileEntry& entry : entries_) {
        // The empty entry at the start names no resource.
        if (entry.size == 0) continue;
        if (!resource_key_matches(entry.type, type) || !resource_key_matches(entry.name, name)) continue;
        if (size) *size = entry.size;
        return bytes_.data() + entry.offset;
    }
    return nullptr;
}

namespace {

// Guards both `set_read` and `template_set`.
std::mutex set_lock;
// Records that a read was tried, not that it succeeded.
bool set_read = false;
ResourceFile template_set;

void say(const char* reason) {
    std::fprintf(stderr, "dialogs: %s: %s\n", template_set_name, reason);
}

// The file's bytes, or false (with its line, when it is there but cannot be used).
bool read_set_file(std::vector<uint8_t>& bytes) {
    char path[4096];
    host_path(template_set_name, path, sizeof path);
    if (path[0] == '\0') {
        say("its path is too long");
        return false;
    }
    // Never blocks on a FIFO or a device, and follows no link at the last name into something else.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is an ordinary case and passes silently; other failures to open are
        // reported.
        if (errno != ENOENT && errno != ENOTDIR) say(std::strerror(errno));
        return false;
    }
    struct stat st {};
    // Asks the open descriptor rather than the path, so the checks apply to the very file that is
    // read below.
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        say("not a regular file: left alone");
        ok = false;
    } else if (ok && static_cast<unsigned long long>(st.st_size) > largest_template_set) {
        say("larger than 16 MiB: not a template set");
        ok = false;
    }
    if (ok) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        // A read may return fewer bytes than asked for, or be interrupted by a signal, so it goes
        // on until the buffer is full. End of file or an error stops it early, and the count check
        // below then rejects the partial content.
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        if (done != bytes.size()) {
            say("cannot be read whole");
            ok = false;
        }
    }
    ::close(fd);
    return ok;
}

} // namespace

// Reads the file on the first call and answers later ones from memory. The pointer returned
// outlives the lock and stays valid until `reset_template_set`.
const void* template_set_resource(const ResourceId& type, const ResourceId& name, DWORD* size) {
    std::lock_guard<std::mutex> hold(set_lock);
    if (!set_read) {
        // Set before the attempt, so a missing or unusable file is neither read nor reported again
        // on each lookup; the set just stays empty until a reset.
        set_read = true;
        std::vector<uint8_t> bytes;
        if (read_set_file(bytes)) {
            std::string error;
            if (!template_set.load(std::move(bytes), error)) say(error.c_str());
        }
    }
    return template_set.find(type, name, size);
}

// The next lookup reads the file afresh. Pointers handed out earlier by `template_set_resource`
// must no longer be in use.
void reset_template_set() {
    std::lock_guard<std::mutex> hold(set_lock);
    set_read = false;
    std::string ignored;
    // Zero bytes parse as a set with no entries, so this load succeeds and leaves no error to look
    // at.
    template_set.load({}, ignored);
}

} // namespace tv2port
