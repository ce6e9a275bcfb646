// Whole-file loaders, packed-block reading and the expansion's file cache.
#include "files/loaddata.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "files/hxfile.h"
#include "files/lcw.h"
#include "files/mixfile.h"
#include "files/shpref.h"

// Reads whole files or single packed blocks into memory, and in one edition keeps a tree of loaded
// files. Loads from an open FileClass end in Read_Whole or Unpack_Block. Loads by name ask the
// archive images or the tree first, and `allocated` tells the caller whether it got a block of its
// own to delete. The tree functions share FileCacheRoot and treat a node with a null Value as
// absent, so dropping a file empties its node and leaves the tree's links alone.
HMODULE LanguageResources = nullptr;

namespace {

void* Read_Whole(FileClass& file) {
    if (!file.Is_Available(0)) return nullptr;
    int size = file.Size();
    if (size < 0) size = 0;
    // An empty file still gets a one-byte block, so null can only mean that the file is not
    // available.
    char* block = new char[size > 0 ? size : 1];
    int got = file.Read(block, size);
    if (got < 0) got = 0;
    if (got < size) std::memset(block + got, 0, static_cast<size_t>(size - got));
    return block;
}

// Zeroes whatever a short read leaves, so a block cut off in the file is unpacked from zeros and
// not from old buffer contents.
int Read_Fully(FileClass& file, void* buffer, int count) {
    int got = file.Read(buffer, count);
    if (got < 0) got = 0;
    if (got < count) std::memset(static_cast<char*>(buffer) + got, 0, static_cast<size_t>(count - got));
    return got;
}

void Bad_Block(FileClass& file, char const* why) {
    char const* name = file.File_Name();
    std::fprintf(stderr, "files: packed block in %s refused: %s\n", name != nullptr ? name : "(unnamed)",
                 why);
}

unsigned Unpack_Block(FileClass& file, Buffer const& pack_buffer, Buffer const& dest_buffer, void* extra,
                      int extra_size) {
    unsigned char size_bytes[2];
    unsigned char header[8];
    if (file.Read(size_bytes, 2) != 2 || file.Read(header, 8) != 8) {
        Bad_Block(file, "the header is cut short");
        return 0;
    }
    // The total counts the header, the extra bytes and the packed data, but not its own two bytes.
    // With a total of 108 and 20 extra bytes, 108 - 8 - 20 leaves 80 packed bytes.
    int total = size_bytes[0] | (size_bytes[1] << 8);
    if (total < 8) {
        Bad_Block(file, "the total is below the header's size");
        return 0;
    }
    int packed = total - 8;
    int extra_count = header[6] | (header[7] << 8);
    if (extra_count != 0) {
        packed -= extra_count;
        if (packed < 0) {
            Bad_Block(file, "the extra bytes run past the total");
            return 0;
        }
        int kept = 0;
        if (extra != nullptr && extra_size > 0) {
            kept = extra_count < extra_size ? extra_count : extra_size;
            Read_Fully(file, extra, kept);
        }
        // The packed data start after all the extra bytes, so those the caller has no room for
        // must be skipped: of 768 with room for 256, the seek passes 512.
        if (kept < extra_count) file.Seek(extra_count - kept, SEEK_CURRENT);
        // In the pack buffer the packed bytes follow the header directly, so the copied header
        // must no longer announce extra bytes.
        header[6] = 0;
        header[7] = 0;
    }
    int room = pack_buffer.Get_Size();
    if (pack_buffer.Get_Buffer() == nullptr || dest_buffer.Get_Buffer() == nullptr || room < packed + 8 ||
        dest_buffer.Get_Size() <= 0) {
        Bad_Block(file, "the buffers are missing or too small");
        return 0;
    }
    // Sharing one block, the packed bytes go to its end so the unpacker can write from the front.
    unsigned char* place = static_cast<unsigned char*>(pack_buffer.Get_Buffer());
    // With room for 1000 bytes and 300 packed, the header goes to 692 and the data end exactly at
    // 1000.
    if (pack_buffer.Get_Buffer() == dest_buffer.Get_Buffer()) place += room - packed - 8;
    std::memcpy(place, header, 8);
    Read_Fully(file, place + 8, packed);
    if (place != pack_buffer.Get_Buffer() && header[0] != 3 && header[0] != 4) {
        // Stored data in one shared block overlap their copy, so they move here.
        uint32_t size = uint32_t(header[2]) | (uint32_t(header[3]) << 8) | (uint32_t(header[4]) << 16) |
                        (uint32_t(header[5]) << 24);
        if (size > uint32_t(packed) || size > uint32_t(dest_buffer.Get_Size())) {
            Bad_Block(file, "the stored data do not fit");
            return 0;
        }
        // Source and target can overlap, which memcpy does not allow: 600 stored bytes in a block
        // of 1000 lie at 400 to 999 and move to 0 to 599.
        std::memmove(dest_buffer.Get_Buffer(), place + 8, size);
        return static_cast<uint16_t>(size);
    }
    unsigned long unpacked = Uncompress_Data(place, packed + 8, dest_buffer.Get_Buffer(),
                                             static_cast<unsigned long>(dest_buffer.Get_Size()));
    // The cast keeps the low 16 bits of the size.
    return static_cast<uint16_t>(unpacked);
}

} // namespace

void* Load_Alloc_Data(FileClass& file) {
    return Read_Whole(file);
}

unsigned Load_Uncompress(FileClass& file, Buffer const& pack_buffer, Buffer const& dest_buffer, void* extra,
                         int extra_size) {
    bool opened = false;
    if (!file.Is_Open()) {
        if (!file.Open(READ)) return 0;
        opened = true;
    }
    // A file the caller had open stays open, and after a good block it stands just behind it, so
    // consecutive blocks can be read by repeated calls.
    unsigned result = Unpack_Block(file, pack_buffer, dest_buffer, extra, extra_size);
    if (opened) file.Close();
    return result;
}

#if !TV2_EDITION_QM

void* Hires_Load(FileClass& file) {
    return Read_Whole(file);
}

void const* Load_Alloc_Data(char const* name, bool& allocated) {
    allocated = false;
    // Null also comes back for an entry whose archive has no image in memory, so the file is then
    // read through HXFileClass.
    if (void const* image = MixFileClass::Retrieve(name)) return image;
    if (name == nullptr) return nullptr;
    HXFileClass file(name);
    void* block = Read_Whole(file);
    allocated = block != nullptr;
    return block;
}

void const* Load_Alloc_Data(Wstring const& text, bool* allocated) {
    bool made = false;
    void const* result = Load_Alloc_Data(text.Is_Set() ? text.get() : nullptr, made);
    if (allocated != nullptr) *allocated = made;
    return result;
}

unsigned Load_Picture(FileClass& file, Buffer const& pack_buffer, Buffer const& dest_buffer, void* extra,
                      int extra_size, int) {
    // The division drops the remainder: 32000 bytes give 4, and anything below 8000 gives 0, as a
    // failed load does.
    return Load_Uncompress(file, pack_buffer, dest_buffer, extra, extra_size) / 8000;
}

#else

CacheNode* FileCacheRoot = nullptr;

// Larger keys go right, equal or smaller ones left, without rebalancing. Inserting 5, 3, 5 puts
// the second 5 to the right of 3, below the first. The node's links are reset, so it must not
// already be in a tree.
void CacheTree_Insert(CacheNode* node, CacheNode*& root) {
    node->Left = nullptr;
    node->Right = nullptr;
    CacheNode** slot = &root;
    while (*slot != nullptr) slot = (*slot)->Key < node->Key ? &(*slot)->Right : &(*slot)->Left;
    *slot = node;
}

CacheNode* CacheTree_Find(int32_t key, CacheNode* root) {
    // Equal keys sit to the left, so a forgotten node may hide a live one below it.
    while (root != nullptr) {
        if (root->Key == key && root->Value != nullptr) return root;
        // Must turn the same way as CacheTree_Insert on equal keys, or duplicates below an emptied
        // node would not be found.
        root = root->Key < key ? root->Right : root->Left;
    }
    return nullptr;
}

CacheNode* CacheTree_Clear(int32_t key, CacheNode* root) {
    CacheNode* node = CacheTree_Find(key, root);
    // The value is only forgotten here, not freed; whoever owns it must still delete it.
    if (node != nullptr) node->Value = nullptr;
    return node;
}

void CacheTree_Destroy(CacheNode* root) {
    // Iterative, so a degenerate tree of many equal keys cannot exhaust the stack.
    while (root != nullptr) {
        // Lifts the left child above its parent until the top node has no left child and can be
        // deleted. For 5 with 3 on its left, 3 comes up with 5 on its right, then 3 goes and 5
        // follows. Values are not freed.
        if (root->Left != nullptr) {
            CacheNode* left = root->Left;
            root->Left = left->Right;
            left->Right = root;
            root = left;
        } else {
            CacheNode* right = root->Right;
            delete root;
            root = right;
        }
    }
}

void CacheTree_Free_Blocks(CacheNode* root) {
    std::vector<CacheNode*> pending;
    if (root != nullptr) pending.push_back(root);
    while (!pending.empty()) {
        CacheNode* const node = pending.back();
        pending.pop_back();
        // Fits only the char blocks of Read_Whole; an SHPReference still held in a node must not
        // get here.
        delete[] static_cast<char*>(node->Value);
        node->Value = nullptr;
        for (CacheNode* child : {node->Left, node->Right})
            if (child != nullptr) pending.push_back(child);
    }
}

void MixFileClass::DestroyCache() {
    CacheTree_Destroy(FileCacheRoot);
    // Without the reset the next lookup would walk deleted nodes.
    FileCacheRoot = nullptr;
}

namespace {

bool Names_Shape(char const* name) {
    char upper[260];
    int length = 0;
    while (length < 259 && name[length] != '\0') {
        char c = name[length];
        upper[length++] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    upper[length] = '\0';
    // The extension counts anywhere in the name, so "tank.shp.bak" is taken for a shape too.
    return std::strstr(upper, ".SHP") != nullptr;
}

} // namespace

void* FileSystem::LoadFile(char const* name, bool as_shape) {
    if (name == nullptr) return nullptr;
    int32_t key = MixFileClass::File_Id(name);
    // The key does not include `as_shape`, so a cached name returns whatever kind of value it was
    // first loaded as.
    if (CacheNode* node = CacheTree_Find(key, FileCacheRoot)) return node->Value;
    HXFileClass file(name);
    if (!file.Is_Available()) return nullptr;
    // An emptied node is not reused: loading a dropped file again adds a second node with the same
    // key.
    CacheNode* node = new CacheNode{nullptr, nullptr, key, nullptr};
    CacheTree_Insert(node, FileCacheRoot);
    if (as_shape || Names_Shape(name))
        node->Value = new SHPReference(name);
    else
        node->Value = Read_Whole(file);
    return node->Value;
}

void const* FileSystem::LoadWholeFileEx(char const* name, bool& allocated) {
    allocated = false;
    // Passing false does not rule out a shape reference, since LoadFile also goes by the name. A
    // cached result stays shared and must not be deleted by the caller.
    if (void* cached = LoadFile(name, false)) return cached;
    if (name == nullptr) return nullptr;
    HXFileClass file(name);
    void* block = Read_Whole(file);
    allocated = block != nullptr;
    return block;
}

extern "C" void const* FileSystem_LoadWholeFileEx(char const* name, bool* allocated) {
    bool made = false;
    void const* result = FileSystem::LoadWholeFileEx(name, made);
    if (allocated != nullptr) *allocated = made;
    return result;
}

void const* Load_Cached_Or_Allocated_File_Wstring(Wstring const& text, bool* allocated) {
    return FileSystem_LoadWholeFileEx(text.Is_Set() ? text.get() : nullptr, allocated);
}

void Uncache_Shape(char const* name) {
    if (name == nullptr) return;
    CacheTree_Clear(MixFileClass::File_Id(name), FileCacheRoot);
}

#endif

void* Fetch_Resource(int id, char const* type) {
    // Integer resource ids are 16 bits wide, so the mask keeps the value from being taken for a
    // string pointer.
    HRSRC found = FindResourceA(LanguageResources, MAKEINTRESOURCEA(id & 0xFFFF), type);
    if (found == nullptr) return nullptr;
    HGLOBAL loaded = LoadResource(LanguageResources, found);
    if (loaded == nullptr) return nullptr;
    // The pointer leads into the loaded module's own data: it is not to be freed and lasts only as
    // long as the module.
    return LockResource(loaded);
}
