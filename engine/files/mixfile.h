// MIX archives: many named files in one, found by the id of the upper-cased name, read from an
// index kept in memory; the list of loaded archives is the search order of every file lookup.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "files/buff.h"
#include "foundation/listnode.h"

class PKey;
class Straw;

// The cipher stack that unseals an enciphered index: a straw that first pulls the key block
// from `source` with `key`, then deciphers what follows in whole 8-byte blocks. The archive
// reader deletes the straw. The public-key straw serves by default; with none, such archives
// are refused.
class MixIndexCipherClass {
public:
    virtual ~MixIndexCipherClass() {}
    virtual Straw* Open_Index(Straw& source, PKey const* key) = 0;
};
extern MixIndexCipherClass* MixIndexCipher;

class MixFileClass : public Node<MixFileClass*> {
public:
    struct SubBlock {
        int32_t Id;
        int32_t Start;
        int32_t Length;
    };

    MixFileClass(char const* name, PKey const* key);
    MixFileClass(MixFileClass const&) = delete;
    MixFileClass& operator=(MixFileClass const&) = delete;
    ~MixFileClass() override;

    static bool Offset(char const* name, void** image = nullptr, MixFileClass** archive = nullptr,
                       long* offset = nullptr, long* size = nullptr);
    static MixFileClass* Finder(char const* name);
    static bool Free(char const* name);
    static bool Cache(char const* name, Buffer const* buffer = nullptr);
    bool Cache(Buffer const* buffer = nullptr);
#if TV2_EDITION_QM
    // Drops the whole-file cache's tree; the cached data belong to their users.
    static void DestroyCache();
#else
    void Free();
    // An entry held in a cached image; a shape (by its name, or always for Retrieve_Shape) is
    // checked first, and one that needs mending is handed out as a mended copy of its own.
    static void const* Retrieve(char const* name);
    static void const* Retrieve_Shape(char const* name);
#endif

    // The id archive entries and cached files are keyed by.
    static int32_t File_Id(char const* name);

    char const* Archive_Name() const {
        return ArchiveName;
    }
    int Entry_Count() const {
        return EntryCount;
    }
    int Body_Size() const {
        return BodySize;
    }
    int Body_Start() const {
        return BodyStart;
    }
    // The body's position in the archive's own file, whatever holds that file.
    int Body_Offset() const {
        return BodyOffset;
    }
    bool Has_Digest() const {
        return HasDigest;
    }
    bool Has_Ciphered_Index() const {
        return HasCipheredIndex;
    }
    void const* Image_Of() const {
        return Image;
    }
    SubBlock const* Index_Of() const {
        return Index;
    }

    static ::List<MixFileClass*> List;

private:
    bool Read_Index(char const* name, PKey const* key);
    SubBlock const* Find(int32_t id) const;
    void Release_Image();
#if !TV2_EDITION_QM
    static void const* Retrieve(char const* name, bool shape);
#endif

    char* ArchiveName;
    bool HasDigest;
    bool HasCipheredIndex;
    bool OwnsImage;
    int EntryCount;
    int BodySize;
    int BodyStart;
    int BodyOffset;
    SubBlock* Index;
    unsigned char* Image;
#if !TV2_EDITION_QM
    // Mended copies of the image's shapes by entry start and length; they go with the image.
    std::map<std::pair<long, long>, std::unique_ptr<unsigned char[]>> Mended;
    long long MendedBytes = 0;
    // Entries whose shapes checked clean: the image does not change under them, and a scenario
    // start fetches the same shapes again.
    std::set<std::pair<long, long>> Clean;
#endif
};
