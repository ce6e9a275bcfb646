// The sound bank's index and its reads of one sample at a time, from the bag or a loose WAV file.
#include "mxaudio/audidx.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "files/hxfile.h"
#include "files/rawfile.h"
#include "mxaudio/audwave.h"

// Loads a sound bank's index into memory and streams the data of one current sample at a time.
// Create reads and sorts the entries and keeps the bag file open; FindSampleIndex then turns a
// name into an index that the other calls take. OpenSample picks the source, bag or loose WAV, and
// sets the file and the byte count that ReadSample works down. Opening another sample drops the
// one before, so two samples of one bank cannot be read in turns.
AudioIDXData* AudioIDXData::Instance = nullptr;

namespace {

constexpr int IDX_HEADER_BYTES = 12;
constexpr int IDX_V1_ENTRY_BYTES = 32;
constexpr int IDX_ENTRY_BYTES = 36;

uint32_t Le32(uint8_t const* p) {
    // Built byte by byte, so neither the alignment of the buffer nor the machine's byte order
    // matters. The bytes 22 56 00 00 (hex) give 0x5622, which is 22050.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// An entry from its stored bytes; the name's last byte is read as its end, so a name never runs
// into the fields after it.
void Entry_From_Bytes(AudioIDXEntry* entry, uint8_t const* bytes, bool with_block) {
    std::memcpy(entry->name, bytes, sizeof entry->name);
    entry->name[sizeof entry->name - 1] = 0;
    entry->offset = Le32(bytes + 16);
    entry->size = Le32(bytes + 20);
    entry->rate = Le32(bytes + 24);
    entry->flags = Le32(bytes + 28);
    // A version 1 entry ends after 32 bytes; reading a block size from it would take the next
    // entry's name, or run past the buffer on the last one.
    entry->blockSize = with_block ? Le32(bytes + 32) : 0;
}

// The path with its extension (from the last '.') replaced.
bool With_Extension(char* out, size_t size, char const* name, char const* extension) {
    char const* const dot = std::strrchr(name, '.');
    size_t const stem = dot != nullptr ? size_t(dot - name) : std::strlen(name);
    // The 1 is for the terminator, so a result of 259 characters just fits a buffer of 260. On
    // failure nothing is written to the output.
    if (stem + std::strlen(extension) + 1 > size) return false;
    std::memcpy(out, name, stem);
    std::strcpy(out + stem, extension);
    return true;
}

bool Is_Directory(char const* path) {
    WIN32_FIND_DATAA data{};
    HANDLE const find = FindFirstFileA(path, &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool found = false;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) found = true;
    } while (!found && FindNextFileA(find, &data));
    FindClose(find);
    return found;
}

// A sample's name names a file in the loose folder only when it is a bare name.
bool Bare_Name(char const* name) {
    // Without these tests the path built in OpenSample could lead out of the loose folder.
    if (name[0] == 0 || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    return std::strpbrk(name, "\\/:") == nullptr;
}

// Works on a half-built bank too, because calloc leaves the pointers null until they are filled.
// The bank and its entries come from calloc, so they go back through free and not delete.
void Free_Bank(AudioIDXData* bank) {
    if (bank->bagFile != nullptr) {
        bank->bagFile->Close();
        delete bank->bagFile;
    }
    if (bank->looseFile != nullptr) {
        bank->looseFile->Close();
        delete bank->looseFile;
    }
    std::free(bank->entries);
    std::free(bank);
}

} // namespace

AudioIDXData* AudioIDXData::Create(char const* name, char const* folder) {
    if (name == nullptr) return nullptr;
    auto* const bank = static_cast<AudioIDXData*>(std::calloc(1, sizeof(AudioIDXData)));
    if (bank == nullptr) return nullptr;
    char path[260];
    HXFileClass* index = nullptr;
    // Every failure after the allocation leaves through here, which releases the index file and
    // the bank. A null reason prints nothing; it is used for missing files and for a name too
    // long, when the path is not yet written.
    auto fail = [&](char const* why) -> AudioIDXData* {
        if (why != nullptr) std::fprintf(stderr, "audio: sound bank %s: %s\n", path, why);
        if (index != nullptr) {
            index->Close();
            delete index;
        }
        Free_Bank(bank);
        return nullptr;
    };
    if (!With_Extension(path, sizeof path, name, ".idx")) return fail(nullptr);
    index = new HXFileClass(path);
    if (!index->Is_Available()) return fail(nullptr);
    char bag_path[260];
    // The result needs no check: the new extension is as long as the one it replaces.
    With_Extension(bag_path, sizeof bag_path, path, ".bag");
    bank->bagFile = new HXFileClass(bag_path);
    if (!bank->bagFile->Is_Available()) return fail(nullptr);
    if (!index->Open(READ) || !bank->bagFile->Open(READ)) return fail("it does not open");
    uint8_t header[IDX_HEADER_BYTES];
    if (index->Read(header, IDX_HEADER_BYTES) != IDX_HEADER_BYTES) return fail("its header is short");
    uint32_t const version = Le32(header + 4);
    int32_t const count = int32_t(Le32(header + 8));
    bank->count = count;
    if (count >= 1) {
        // Any version other than 1 is read in the 36-byte form.
        bool const short_form = version == 1;
        int64_t const stored = short_form ? IDX_V1_ENTRY_BYTES : IDX_ENTRY_BYTES;
        // Checked before anything is allocated: a count the file cannot hold asks for gigabytes.
        int64_t const room = int64_t(index->Size()) - IDX_HEADER_BYTES;
        // The product is taken in 64 bits, as a large count times 36 would overflow an int. For
        // example, 1000 long entries need 36000 bytes after the header.
        if (int64_t(count) * stored > room) return fail("it names more entries than it holds");
        bank->entries = static_cast<AudioIDXEntry*>(std::calloc(size_t(count), sizeof(AudioIDXEntry)));
        if (bank->entries == nullptr) return fail("no memory for its entries");
        auto* const raw = static_cast<uint8_t*>(std::malloc(size_t(int64_t(count) * stored)));
        if (raw == nullptr) return fail("no memory for its entries");
        bool whole = true;
        if (short_form) {
            for (int i = 0; i < count && whole; ++i)
                whole = index->Read(raw + size_t(i) * IDX_V1_ENTRY_BYTES, IDX_V1_ENTRY_BYTES) ==
                        IDX_V1_ENTRY_BYTES;
        } else {
            whole = index->Read(raw, int(int64_t(count) * stored)) == int(int64_t(count) * stored);
        }
        if (whole)
            for (int i = 0; i < count; ++i)
                Entry_From_Bytes(&bank->entries[i], raw + size_t(i) * size_t(stored), !short_form);
        // Freed before the check below, because the failure exit does not know of this buffer.
        std::free(raw);
        if (!whole) return fail("its entry table is short");
        // Stable: two entries of one name stay in the file's order.
        std::stable_sort(
            bank->entries, bank->entries + count,
            [](AudioIDXEntry const& a, AudioIDXEntry const& b) { return strcasecmp(a.name, b.name) < 0; });
    } else {
        // A zero count, or one that turns negative as a signed number, gives a valid but empty
        // bank in which no name is found.
        bank->count = 0;
    }
    bank->bagSize = bank->bagFile->Size();
    bank->useFolder = 0;
    if (folder != nullptr) {
        std::snprintf(bank->folder, sizeof bank->folder, "%s", folder);
        size_t length = std::strlen(bank->folder);
        // The directory search does not accept a trailing backslash, so it is taken off for the
        // test and put back after: "wav\" is tested as "wav" and stored as "wav\".
        if (length > 0 && bank->folder[length - 1] == '\\') bank->folder[--length] = 0;
        if (length > 0 && Is_Directory(bank->folder)) bank->useFolder = 1;
        if ((length == 0 || bank->folder[length - 1] != '\\') && length + 1 < sizeof bank->folder)
            std::strcat(bank->folder, "\\");
    }
    index->Close();
    delete index;
    return bank;
}

void AudioIDXData::Destroy() {
    if (Instance == this) Instance = nullptr;
    Free_Bank(this);
}

// A binary search that relies on Create having sorted with the same case-blind comparison;
// changing one without the other loses names. Among entries of equal name it returns whichever the
// halving meets first.
int AudioIDXData::FindSampleIndex(char const* name) const {
    if (name == nullptr) return -1;
    int low = 0;
    int high = count - 1;
    while (low <= high) {
        int const mid = low + (high - low) / 2;
        int const order = strcasecmp(name, entries[mid].name);
        if (order == 0) return mid;
        if (order < 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return -1;
}

char const* AudioIDXData::GetSampleName(int i) const {
    return i < 0 || i >= count ? "Invalid" : entries[i].name;
}

uint32_t AudioIDXData::GetSampleSize(int i) const {
    return i < 0 || i >= count ? 0 : entries[i].size;
}

AudioFormat* AudioIDXData::GetSampleInformation(int i, AudioFormat* format) const {
    // The index is not checked here, nor in SetSampleInformation or OpenSample, so the -1 of a
    // failed search must not be passed on.
    AudioIDXEntry const& e = entries[i];
    format->kind = 4;
    format->rate = int32_t(e.rate);
    // The stereo bit has the value 1, so adding it gives 1 or 2 channels directly.
    format->channels = 1 + int32_t(e.flags & AUDIO_IDX_STEREO);
    format->blockSize = e.blockSize;
    if (e.flags & AUDIO_IDX_IMA) {
        format->compression = 1;
        format->bytesPerSample = 2;
    } else {
        format->compression = 0;
        format->bytesPerSample = (e.flags & AUDIO_IDX_16BIT) ? 2 : 1;
    }
    return format;
}

void AudioIDXData::SetSampleInformation(int i, AudioFormat const* format) {
    entries[i].rate = uint32_t(format->rate);
    // The flags are replaced as a whole, which also clears the IMA and loose marks.
    entries[i].flags = (format->channels == 2 ? uint32_t(AUDIO_IDX_STEREO) : 0u) |
                       (format->bytesPerSample == 2 ? uint32_t(AUDIO_IDX_16BIT) : 0u);
}

bool AudioIDXData::OpenSample(int i) {
    ClearCurrentSample();
    if (bagFile == nullptr) return false;
    AudioIDXEntry& e = entries[i];
    currentFile = bagFile;
    remaining = int32_t(e.size);
    // A size past the signed range, or data past the bag's end, reads nothing.
    bool readable = e.size != 0 && e.size <= 0x7FFFFFFFu && e.offset <= 0x7FFFFFFFu &&
                    uint64_t(e.offset) + e.size <= uint64_t(uint32_t(bagSize));
    if (readable) {
        readable = bagFile->Seek(int(e.offset), SEEK_START) == int(e.offset);
    } else {
        remaining = 0;
    }
    if (useFolder == 1 && Bare_Name(e.name)) {
        // Large enough for the longest case: 259 characters of folder, 15 of name, 4 of extension
        // and the terminator make 279 of 280 bytes.
        char path[sizeof folder + sizeof e.name + 4];
        std::snprintf(path, sizeof path, "%s%s.wav", folder, e.name);
        looseFile = new RawFileClass(path);
        AudioFormat format{};
        int data_size = 0;
        if (looseFile->Is_Available() && looseFile->Open(READ) &&
            AudioFormatReadWaveFile(looseFile, &format, &data_size)) {
            uint32_t flags = AUDIO_IDX_LOOSE | (format.channels == 2 ? uint32_t(AUDIO_IDX_STEREO) : 0u);
            if (format.compression == 1) {
                // IMA ADPCM decodes to 16 bits in blocks of the file's alignment.
                flags |= AUDIO_IDX_IMA;
                e.blockSize = format.blockSize;
            } else if (format.bytesPerSample == 2) {
                flags |= AUDIO_IDX_16BIT;
            }
            // The entry itself is changed, so GetSampleInformation describes the loose data from
            // now on, while offset and size still describe the bag's. Ask for the format after
            // opening.
            e.flags = flags;
            e.rate = uint32_t(format.rate);
            remaining = data_size;
            currentFile = looseFile;
            return true;
        }
        // A missing or unreadable WAV falls back to the bag, whose position was already set above.
        looseFile->Close();
        delete looseFile;
        looseFile = nullptr;
    }
    return readable;
}

void AudioIDXData::ClearCurrentSample() {
    currentFile = nullptr;
    // Only a loose file is closed; the bag stays open for the life of the bank.
    if (looseFile != nullptr) {
        looseFile->Close();
        delete looseFile;
        looseFile = nullptr;
    }
}

int AudioIDXData::ReadSample(void* buffer, int n) {
    if (currentFile == nullptr) return 0;
    // Stops the read at the sample's end, since in the bag other data may follow. With 100 bytes
    // left, a request for 4096 reads 100 and the next returns 0.
    if (n > remaining) n = remaining;
    if (n < 1) return 0;
    int got = currentFile->Read(buffer, n);
    if (got < 0) got = 0;
    remaining -= got;
    return got;
}
