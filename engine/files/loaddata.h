// Whole-file loading (from a cache or into a new block), packed blocks read from files, the
// expansion's file cache and resources of the language module.
#pragma once

#include <windows.h>

#include <cstdint>

#include "files/buff.h"
#include "foundation/wstring.h"

class FileClass;

// A new block of the file's size holding its bytes (zero past a short read); null when the file
// is not available. The caller owns the block (delete[] of char).
void* Load_Alloc_Data(FileClass& file);

// Reads one packed block (16-bit total, 8-byte header, extra bytes, packed data) and unpacks it
// into `dest_buffer`; at most `extra_size` extra bytes go to `extra`. Returns the unpacked size,
// 0 when the file cannot be opened or the block does not fit the buffers.
unsigned Load_Uncompress(FileClass& file, Buffer const& pack_buffer, Buffer const& dest_buffer,
                         void* extra = nullptr, int extra_size = 0);

#if !TV2_EDITION_QM
void* Hires_Load(FileClass& file);
// From a cached archive image (allocated false) or a new block (allocated true); null when the
// file does not exist.
void const* Load_Alloc_Data(char const* name, bool& allocated);
void const* Load_Alloc_Data(Wstring const& text, bool* allocated);
unsigned Load_Picture(FileClass& file, Buffer const& pack_buffer, Buffer const& dest_buffer, void* extra,
                      int extra_size, int plane_type);
#else
struct CacheNode {
    CacheNode* Left;
    CacheNode* Right;
    int32_t Key;
    void* Value;
};
extern CacheNode* FileCacheRoot;

void CacheTree_Insert(CacheNode* node, CacheNode*& root);
CacheNode* CacheTree_Find(int32_t key, CacheNode* root);
CacheNode* CacheTree_Clear(int32_t key, CacheNode* root);
void CacheTree_Destroy(CacheNode* root);
// Frees the whole-file blocks the cache holds and empties their nodes. Shape references leave
// their nodes empty when they go, so after SHPFreeAll every value left is such a block.
void CacheTree_Free_Blocks(CacheNode* root);

namespace FileSystem {
// One shared copy per name (a shape reference for shape files); null when the file is missing.
void* LoadFile(char const* name, bool as_shape);
void const* LoadWholeFileEx(char const* name, bool& allocated);
} // namespace FileSystem
extern "C" void const* FileSystem_LoadWholeFileEx(char const* name, bool* allocated);
void const* Load_Cached_Or_Allocated_File_Wstring(Wstring const& text, bool* allocated);
void Uncache_Shape(char const* name);
#endif

// The module holding the language resources; null until start-up loads it.
extern HMODULE LanguageResources;
void* Fetch_Resource(int id, char const* type);
