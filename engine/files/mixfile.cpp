// Loading MIX archives, looking entries up by name and holding archive bodies in memory.
#include "files/mixfile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "files/callback.h"
#include "files/crc.h"
#include "files/hxfile.h"
#include "files/pkstraw.h"
#include "files/rndstraw.h"
#include "files/sha.h"
#include "files/shpref.h"
#include "files/straw.h"

namespace {

// The key block opens with the public-key cipher; it carries the Blowfish key of the rest.
class PKIndexCipher : public MixIndexCipherClass {
public:
    // The returned straw reads through `source`, which must outlive it; Read_Index deletes the
    // straw as soon as the index is in memory.
    Straw* Open_Index(Straw& source, PKey const* key) override {
        PKStraw* straw = new PKStraw(DECRYPT, CryptRandom);
        straw->Key(key);
        straw->Get_From(source);
        return straw;
    }
};

PKIndexCipher BuiltInCipher;

} // namespace

MixIndexCipherClass* MixIndexCipher = &BuiltInCipher;
::List<MixFileClass*> MixFileClass::List;

namespace {

// Longer names are cut here before hashing, so names that agree in their first 259 characters
// share an id.
constexpr int NAME_LIMIT = 259;
[[maybe_unused]] constexpr int DIGEST_BYTES = 20; // the base edition checks the digest

// The result is signed on purpose of the checks in Read_Index: bytes FF FF give -1, which is
// refused as an entry count.
int16_t Read16(unsigned char const* p) {
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

int32_t Read32(unsigned char const* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                                (uint32_t(p[3]) << 24));
}

// Returns a pointer into `path`, not a copy: "C:\GAME\MAIN.MIX" gives "MAIN.MIX", and a path
// ending in a separator gives an empty string.
char const* Bare_Name(char const* path) {
    char const* bare = path;
    for (char const* p = path; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\' || *p == ':') bare = p + 1;
    return bare;
}

void Refuse(char const* name, char const* why) {
    std::fprintf(stderr, "files: archive %s refused: %s\n", name != nullptr ? name : "(null)", why);
}

} // namespace

// `name` must not be null. Case is ignored but a directory part is not removed, so it changes the
// id.
int32_t MixFileClass::File_Id(char const* name) {
    char upper[NAME_LIMIT + 1];
    int length = 0;
    while (length < NAME_LIMIT && name[length] != '\0') {
        // The inner cast is needed because toupper is undefined for the negative values a plain
        // char can hold.
        upper[length] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[length])));
        ++length;
    }
    CRCEngine crc;
    return crc(upper, length);
}

MixFileClass::MixFileClass(char const* name, PKey const* key)
    : ArchiveName(nullptr), HasDigest(false), HasCipheredIndex(false), OwnsImage(false), EntryCount(0),
      BodySize(0), BodyStart(0), BodyOffset(0), Index(nullptr), Image(nullptr) {
    if (name == nullptr) return;
    if (!Read_Index(name, key)) {
        // A refused archive keeps its name but stays out of List, so no lookup reaches it. Index
        // is set to null because the destructor deletes it again.
        delete[] Index;
        Index = nullptr;
        EntryCount = 0;
        BodySize = 0;
        return;
    }
    // Lookups walk from the head, so an archive loaded earlier hides entries of the same id in
    // later ones.
    List.Add_Tail(this);
}

MixFileClass::~MixFileClass() {
    Release_Image();
    delete[] Index;
    delete[] ArchiveName;
}

bool MixFileClass::Read_Index(char const* name, PKey const* key) {
    HXFileClass file(name);
    char const* resolved = file.File_Name() != nullptr ? file.File_Name() : name;
    // The resolved name is kept because Cache opens the archive again by it.
    ArchiveName = new char[std::strlen(resolved) + 1];
    std::strcpy(ArchiveName, resolved);
    if (!file.Is_Available()) return false;

    long long total = file.Size();
    FileStraw fstraw(file);
    unsigned char head[6];
    if (fstraw.Get(head, 4) != 4) {
        Refuse(ArchiveName, "the header is cut short");
        return false;
    }
    Straw* source = &fstraw;
    Straw* unsealer = nullptr;
    // A nonzero first word is already the entry count, and two more bytes complete the plain
    // six-byte header. A zero word means that flags follow and that the count and body size come
    // after them.
    if (Read16(head) != 0) {
        if (fstraw.Get(head + 4, 2) != 2) {
            Refuse(ArchiveName, "the header is cut short");
            return false;
        }
    } else {
        // Bit 0 announces a digest and bit 1 an enciphered index, so a value of 3 means both.
        int flags = static_cast<uint16_t>(Read16(head + 2));
        HasDigest = (flags & 1) != 0;
        HasCipheredIndex = (flags & 2) != 0;
        if (HasCipheredIndex) {
            if (MixIndexCipher == nullptr) {
                Refuse(ArchiveName, "enciphered index not available");
                return false;
            }
            if (key == nullptr) {
                Refuse(ArchiveName, "no key for the enciphered index");
                return false;
            }
            unsealer = MixIndexCipher->Open_Index(fstraw, key);
            if (unsealer == nullptr) {
                Refuse(ArchiveName, "the index key block does not unseal");
                return false;
            }
            // From here on the header and entries are read through `source`, whether or not they
            // are enciphered.
            source = unsealer;
        }
        if (source->Get(head, 6) != 6) {
            delete unsealer;
            Refuse(ArchiveName, "the header is cut short");
            return false;
        }
    }

    int count = Read16(head);
    int body = Read32(head + 2);
    char const* fault = nullptr;
    // Checked before anything is allocated. Each entry takes 12 bytes, so 1000 entries need a file
    // of at least 12000.
    if (count < 0)
        fault = "the entry count is negative";
    else if (body < 0)
        fault = "the body size is negative";
    else if (12LL * count > total)
        fault = "the index is cut short";
    if (fault == nullptr) {
        EntryCount = count;
        BodySize = body;
        Index = new SubBlock[count > 0 ? count : 1];
        for (int i = 0; i < count && fault == nullptr; ++i) {
            unsigned char entry[12];
            if (source->Get(entry, 12) != 12) {
                fault = "the index is cut short";
                break;
            }
            Index[i] = {Read32(entry), Read32(entry + 4), Read32(entry + 8)};
        }
    }
    // Both outcomes pass here, so the straw is released once, whether the index was read or a
    // fault was found.
    delete unsealer;
    if (fault != nullptr) {
        Refuse(ArchiveName, fault);
        return false;
    }

    // The body begins where index reading stopped. Computing that from the count would miss the
    // padding of an enciphered index, which comes in whole 8-byte blocks: one entry makes 6 + 12 =
    // 18 bytes but takes 24.
    BodyOffset = file.Seek(0, SEEK_CURRENT);
    // BodyOffset counts within the archive's own file, BodyStart within the file that holds it.
    // For an archive whose window starts at 1000 and whose body is at 50, BodyStart is 1050.
    BodyStart = BodyOffset + file.Window_Start();
    if (static_cast<long long>(BodyOffset) + BodySize > total) {
        Refuse(ArchiveName, "the body runs past the end of the file");
        return false;
    }
    // An entry may run past the body (into the digest or past the file): it is read through a
    // window into the archive file, which ends where the file does.
    bool sorted = true;
    // Find searches by halves and needs ids in ascending signed order.
    for (int i = 1; i < EntryCount && sorted; ++i) sorted = Index[i - 1].Id <= Index[i].Id;
    if (!sorted) {
        // A stable sort keeps entries with equal ids in file order, so Find still returns the
        // first of them.
        std::stable_sort(Index, Index + EntryCount,
                         [](SubBlock const& a, SubBlock const& b) { return a.Id < b.Id; });
        std::fprintf(stderr, "files: archive %s: index out of order, sorted\n", ArchiveName);
    }
    return true;
}

MixFileClass::SubBlock const* MixFileClass::Find(int32_t id) const {
    SubBlock const* end = Index + EntryCount;
    SubBlock const* hit = std::lower_bound(static_cast<SubBlock const*>(Index), end, id,
                                           [](SubBlock const& entry, int32_t key) { return entry.Id < key; });
    // The search stops at the first id not below the wanted one, which need not be equal: among
    // 10, 20 and 30, looking for 25 stops at 30 and must give null.
    return hit != end && hit->Id == id ? hit : nullptr;
}

// The first archive that lists the id answers, even if it has no image and a later one does. On
// false the outputs are left untouched.
bool MixFileClass::Offset(char const* name, void** image, MixFileClass** archive, long* offset, long* size) {
    if (name == nullptr) return false;
    int32_t id = File_Id(name);
    for (MixFileClass* mix = List.First_Valid(); mix != nullptr; mix = mix->Next_Valid()) {
        SubBlock const* entry = mix->Find(id);
        if (entry == nullptr) continue;
        // Start and length are unsigned in the index; an entry that leaves the body is never
        // served from the image, only through a window bounded by the archive file.
        const long start = static_cast<long>(static_cast<uint32_t>(entry->Start));
        const long length = static_cast<long>(static_cast<uint32_t>(entry->Length));
        const bool in_image = mix->Image != nullptr && start + length <= mix->BodySize;
        if (archive != nullptr) *archive = mix;
        if (size != nullptr) *size = length;
        if (image != nullptr) *image = in_image ? mix->Image + start : nullptr;
        // The offset has two meanings, told apart by `image`. An entry starting at 100 with
        // BodyStart 1050 gives 100 when served from the image, and 1150, a position in the holding
        // file, when not.
        if (offset != nullptr) *offset = in_image ? start : start + mix->BodyStart;
        return true;
    }
    return false;
}

// `name` must be a bare file name, since it is compared with the archive's name stripped of its
// path; case does not matter.
MixFileClass* MixFileClass::Finder(char const* name) {
    if (name == nullptr) return nullptr;
    for (MixFileClass* mix = List.First_Valid(); mix != nullptr; mix = mix->Next_Valid())
        if (strcasecmp(Bare_Name(mix->ArchiveName), name) == 0) return mix;
    return nullptr;
}

void MixFileClass::Release_Image() {
#if !TV2_EDITION_QM
    // What was learned about the shapes holds only for this image, so it goes too. Pointers to
    // mended copies end here, even when the image itself is a borrowed buffer.
    Mended.clear();
    MendedBytes = 0;
    Clean.clear();
#endif
    // A borrowed buffer stays with its owner. Resetting both fields makes a second call harmless.
    if (OwnsImage) delete[] Image;
    Image = nullptr;
    OwnsImage = false;
}

bool MixFileClass::Free(char const* name) {
    MixFileClass* mix = Finder(name);
    if (mix == nullptr) return false;
    // The archive stays in List with its index, so its entries can still be found and are then
    // read from the file.
    mix->Release_Image();
    return true;
}

bool MixFileClass::Cache(char const* name, Buffer const* buffer) {
#if TV2_EDITION_QM
    (void)name;
    (void)buffer;
    // This edition holds no archive bodies in memory and reports success, so Offset gives file
    // positions.
    return true;
#else
    MixFileClass* mix = Finder(name);
    return mix != nullptr && mix->Cache(buffer);
#endif
}

bool MixFileClass::Cache(Buffer const* buffer) {
#if TV2_EDITION_QM
    (void)buffer;
    return true;
#else
    // An archive already in memory keeps its image, and a buffer passed now is ignored.
    if (Image != nullptr) return true;
    if (!Is_Valid()) return false;
    if (buffer != nullptr && buffer->Get_Buffer() == nullptr) {
        OwnsImage = false;
        return false;
    }
    // A buffer large enough is borrowed and must outlive the image. One with a known but too small
    // size is passed over: for a body of 5000 bytes and a buffer of 4000, a block of 5000 is
    // allocated.
    if (buffer != nullptr && buffer->Get_Size() >= BodySize) {
        Image = static_cast<unsigned char*>(buffer->Get_Buffer());
        OwnsImage = false;
    } else if (buffer != nullptr && buffer->Get_Size() == 0) {
        std::fprintf(stderr, "files: archive %s not cached: the buffer's room is not known\n", ArchiveName);
        return false;
    } else {
        Image = new unsigned char[BodySize > 0 ? BodySize : 1];
        OwnsImage = true;
        Call_Back();
    }

    // Read from the body's place in the archive's own file, so an archive served from another
    // archive's image or through a window reads the same bytes.
    HXFileClass file(ArchiveName);
    // The conditions run in order, so nothing is read unless the seek landed on the body.
    bool good = file.Open(READ) && file.Seek(BodyOffset, SEEK_START) == BodyOffset &&
                file.Read(Image, BodySize) == BodySize;
    char const* fault = good ? nullptr : "the body is cut short";
    if (good && HasDigest) {
        unsigned char stored[DIGEST_BYTES];
        unsigned char computed[DIGEST_BYTES];
        SHAEngine sha;
        sha.Hash(Image, BodySize);
        sha.Result(computed);
        // The stored digest lies directly behind the body, where the read above left the file.
        if (file.Read(stored, DIGEST_BYTES) != DIGEST_BYTES)
            fault = "the digest is cut short";
        else if (std::memcmp(stored, computed, DIGEST_BYTES) != 0)
            fault = "the digest does not match the body";
    }
    file.Close();
    if (fault != nullptr) {
        std::fprintf(stderr, "files: archive %s not cached: %s\n", ArchiveName, fault);
        // Without this, Offset would serve entries from an incomplete or mismatched image.
        Release_Image();
        return false;
    }
    return true;
#endif
}

#if !TV2_EDITION_QM
void MixFileClass::Free() {
    Release_Image();
}

void const* MixFileClass::Retrieve(char const* name) {
    return Retrieve(name, Is_Shape_File_Name(name));
}

void const* MixFileClass::Retrieve_Shape(char const* name) {
    return Retrieve(name, true);
}

void const* MixFileClass::Retrieve(char const* name, bool shape) {
    void* image = nullptr;
    MixFileClass* mix = nullptr;
    long start = 0;
    long size = 0;
    if (!Offset(name, &image, &mix, &start, &size)) return nullptr;
    // An image pointer from Offset means the whole entry lies inside the body, so `size` bytes can
    // be read from it. Entries that are not shapes go out unchecked.
    if (image == nullptr || !shape) return image;
    // Shapes are drawn straight from what this hands out, so each is checked against its
    // entry's size; the image keeps the archive's bytes, so a later read of the entry, or
    // another entry over the same bytes, finds what the archive holds.
    auto const key = std::make_pair(start, size);
    auto const found = mix->Mended.find(key);
    if (found != mix->Mended.end()) return found->second.get();
    if (mix->Clean.count(key) != 0) return image;
    if (Check_Shape_Data(image, size_t(size), name, false) == ShapeCheck::CLEAN) {
        mix->Clean.insert(key);
        return image;
    }
    // Honest archives hold each shape's bytes once: copies beyond the body's size come only from
    // entries laid over each other.
    if (mix->MendedBytes + size > (long long)mix->BodySize + (16LL << 20)) {
        std::fprintf(stderr,
                     "files: shape %s refused: archive %s has more damaged shapes than its body holds\n",
                     name, mix->ArchiveName);
        return nullptr;
    }
    std::unique_ptr<unsigned char[]> copy(new (std::nothrow) unsigned char[size_t(size > 0 ? size : 1)]);
    if (copy == nullptr) return nullptr;
    std::memcpy(copy.get(), image, size_t(size));
    // Works on the copy and may change it. On failure the copy is freed and nothing is recorded,
    // so the next request tries again.
    if (!Validate_Shape_Data(copy.get(), size_t(size), name)) return nullptr;
    mix->MendedBytes += size;
    // The map owns the copy, and later insertions do not move it, so the pointer holds until
    // Release_Image.
    return mix->Mended.emplace(key, std::move(copy)).first->second.get();
}
#endif
