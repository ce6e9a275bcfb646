// Saved images: written as they lie, read aside and copied in through the generated field maps.
#include "save/savemap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "objects/abstract.h"
#include "originalsave.h"
#include "save/swizzle.h"
#include "winerror.h"

namespace {

// Saves an object as its raw bytes and loads one through a checked side path. Load_Mapped reads an
// image into a buffer, Apply corrects it field by field from the map found by class or name, and
// only then is it copied over the object. The uncorrected image stays in LastImage, with
// LastObject and LastMap telling whose it is. Swizzle_Saved_Pointer, Saved_Pointer_Was_Set and
// Saved_Raw_Field answer from that image, so they must be called after an object's load and before
// the next one. SavedImageScope keeps the three across a nested load.
SavedMapTables const* Tables = &SavedMaps;
// Filled from Tables by the first Saved_Map call. The values point into the installed tables, so
// they are valid only until Install_Saved_Maps changes them.
std::map<std::string, SavedMapStruct const*> ByName;
// Holds null for a class without a map too, so a failed lookup is not repeated for every object of
// that class.
std::map<std::type_info const*, SavedMapStruct const*> ByType;
std::set<std::string> Reported;

// The image last loaded, kept for the pointer fields its class hands on afterwards.
std::vector<unsigned char> LastImage;
// Only compared by address, never dereferenced: the object may be gone by the time the next one is
// loaded.
void const* LastObject = nullptr;
SavedMapStruct const* LastMap = nullptr;

// The maps' names carry no spaces, while a demangled name may: "Holder<Foo *>" becomes
// "Holder<Foo*>". Only the space character is dropped.
std::string Without_Spaces(char const* text) {
    std::string out;
    for (char const* c = text; *c != '\0'; c++) {
        if (*c != ' ') out += *c;
    }
    return out;
}

// The key joins name and size, so a class refused at 64 bytes is reported once for 64 and once
// more if it also comes with 72.
void Report_Once(std::string const& name, int size) {
    if (!Reported.insert(name + "/" + std::to_string(size)).second) return;
    std::fprintf(stderr, "save: no field map for %s (%d bytes): not loaded\n", name.c_str(), size);
}

// The demangled text is allocated by __cxa_demangle and must be freed here, after it has been
// copied. If demangling fails, text is null, which free accepts, and the mangled name is used
// instead.
std::string Class_Name(std::type_info const& type) {
    char const* mangled = type.name();
    int status = 0;
    char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = Without_Spaces(status == 0 && text != nullptr ? text : mangled);
    std::free(text);
    return name;
}

std::string Class_Name(AbstractClass const* object) {
    return Class_Name(typeid(*object));
}

// `name` is filled only when the type is not cached yet. On a cache hit it stays empty, which is
// why the callers work the name out again before they report a failure.
SavedMapStruct const* Map_Of(std::type_info const& of, std::string& name) {
    std::type_info const* type = &of;
    auto found = ByType.find(type);
    if (found != ByType.end()) return found->second;
    name = Class_Name(of);
    SavedMapStruct const* map = Saved_Map(name.c_str());
    ByType[type] = map;
    return map;
}

// Reads a field as a signed number of its own width, so a one-byte FF gives -1. The copy through
// memcpy allows any alignment. Sizes other than 1, 2 and 8 are read as four bytes.
int64_t Load_Signed(unsigned char const* at, unsigned size) {
    switch (size) {
    case 1: {
        int8_t v;
        std::memcpy(&v, at, 1);
        return v;
    }
    case 2: {
        int16_t v;
        std::memcpy(&v, at, 2);
        return v;
    }
    case 8: {
        int64_t v;
        std::memcpy(&v, at, 8);
        return v;
    }
    default: {
        int32_t v;
        std::memcpy(&v, at, 4);
        return v;
    }
    }
}

// Writes the low byte first, at most eight bytes: -2 in a two-byte field becomes FE FF.
void Store_Signed(unsigned char* at, unsigned size, int64_t value) {
    const uint64_t bits = uint64_t(value);
    for (unsigned i = 0; i < size && i < 8; i++) at[i] = static_cast<unsigned char>(bits >> (8 * i));
}

// Applies the map to bytes that already hold the image; `own` holds the object's bytes from
// before, whose dispatch tables go back in.
void Apply(SavedMapStruct const& map, unsigned char* bytes, unsigned char const* own) {
    for (unsigned i = 0; i < map.Count; i++) {
        SavedFieldStruct const& field = Tables->Fields[map.First + i];
        // The sum is made in 64 bits so that it cannot wrap. A field that would reach past the
        // image is left alone.
        if (uint64_t(field.Offset) + field.Size > map.Size) continue;
        unsigned char* at = bytes + field.Offset;
        switch (field.Kind) {
        case SAVED_TABLE:
            // The saved table address belongs to the process that wrote the file; the object's
            // present one is put back over it.
            if (own != nullptr) std::memcpy(at, own + field.Offset, field.Size);
            break;
        case SAVED_POINTER:
        case SAVED_ZERO:
            // A pointer field is cleared here even if it was saved non-null; its old value
            // survives only in LastImage, from where Swizzle_Saved_Pointer takes it.
            std::memset(at, 0, field.Size);
            break;
        case SAVED_BOOL:
            // Goes byte by byte, so one entry can cover an array of bools: 0, 7, 1 becomes 0, 1,
            // 1. A bool holding another value would be undefined behaviour.
            for (unsigned k = 0; k < field.Size; k++) at[k] = at[k] != 0 ? 1 : 0;
            break;
        case SAVED_ENUM: {
            const int64_t value = Load_Signed(at, field.Size);
            // With Low 0 and High 5, a saved 9 and a saved -1 both become 0, while 5 stays.
            if (value < field.Low || value > field.High) Store_Signed(at, field.Size, field.Low);
            break;
        }
        case SAVED_TEXT:
            // A text that ended earlier is not changed in what it says; one that filled the whole
            // array loses its last character. The size test keeps Size - 1 from wrapping at 0.
            if (field.Size > 0) at[field.Size - 1] = '\0';
            break;
        default:
            break;
        }
    }
}

// One entry can cover an array of pointers, so an offset also has to fall on an element's start.
// With 8-byte pointers, a field at 16 of 24 bytes accepts 16, 24 and 32, but neither 20 nor 40.
bool Scan_Pointer_Field(SavedMapStruct const& map, unsigned offset) {
    for (unsigned i = 0; i < map.Count; i++) {
        SavedFieldStruct const& field = Tables->Fields[map.First + i];
        if (field.Kind != SAVED_POINTER) continue;
        if (offset >= field.Offset && offset + sizeof(void*) <= uint64_t(field.Offset) + field.Size &&
            (offset - field.Offset) % sizeof(void*) == 0) {
            return true;
        }
    }
    return false;
}

// Every pointer a load hands on asks whether its offset is a pointer field; the fields are
// scanned once per map and the answer kept per offset.
std::vector<std::vector<unsigned char>> PointerOffsets;

bool Is_Pointer_Field(SavedMapStruct const& map, unsigned offset) {
    uintptr_t const first = reinterpret_cast<uintptr_t>(Tables->Maps);
    uintptr_t const here = reinterpret_cast<uintptr_t>(&map);
    // The cache is indexed by the map's place in Tables->Maps, worked out from its address. A map
    // that is no element of that array has no index and is scanned directly.
    if (here < first || (here - first) % sizeof map != 0 || (here - first) / sizeof map >= Tables->MapCount)
        return Scan_Pointer_Field(map, offset);
    if (PointerOffsets.size() != Tables->MapCount) PointerOffsets.assign(Tables->MapCount, {});
    std::vector<unsigned char>& offsets = PointerOffsets[(here - first) / sizeof map];
    // Empty means not scanned yet. The extra byte in the size below keeps a scanned entry from
    // being empty, even for a map of size 0.
    if (offsets.empty()) {
        offsets.assign(size_t(map.Size) + 1, 0);
        for (unsigned i = 0; i < map.Count; i++) {
            SavedFieldStruct const& field = Tables->Fields[map.First + i];
            if (field.Kind != SAVED_POINTER) continue;
            uint64_t const end = uint64_t(field.Offset) + field.Size;
            for (uint64_t o = field.Offset; o + sizeof(void*) <= end && o < map.Size; o += sizeof(void*))
                offsets[size_t(o)] = 1;
        }
    }
    return offset < map.Size ? offsets[offset] != 0 : Scan_Pointer_Field(map, offset);
}

} // namespace

// Every cache holds pointers into the old tables or answers drawn from them, so all are dropped
// with the change. The last image is forgotten too: pointer fields of an object loaded before this
// call can no longer be handed on.
void Install_Saved_Maps(SavedMapTables const* tables) {
    Tables = tables != nullptr ? tables : &SavedMaps;
    ByName.clear();
    ByType.clear();
    PointerOffsets.clear();
    Reported.clear();
    LastImage.clear();
    LastObject = nullptr;
    LastMap = nullptr;
}

// Should two maps share a name, the later one in the table wins.
SavedMapStruct const* Saved_Map(char const* name) {
    if (ByName.empty()) {
        for (unsigned i = 0; i < Tables->MapCount; i++) ByName[Tables->Maps[i].Name] = &Tables->Maps[i];
    }
    auto found = ByName.find(name);
    return found == ByName.end() ? nullptr : found->second;
}

SavedFieldStruct const* Saved_Fields(SavedMapStruct const* map) {
    // The 64-bit sum cannot wrap, so a map whose fields run past the table's end gives null.
    if (map == nullptr || map->First + uint64_t(map->Count) > Tables->FieldCount) return nullptr;
    return Tables->Fields + map->First;
}

HRESULT Save_Image(IStream* stream, AbstractClass const* object, int size) {
    if (stream == nullptr || object == nullptr) return E_POINTER;
    if (size < 0) return E_INVALIDARG;
    if (tv2port_original_write_mode > 0) {
        void const* table;
        // The object's first bytes hold its dispatch table pointer. It is copied out as raw bytes
        // and goes to the conversion along with the image.
        std::memcpy(&table, static_cast<void const*>(object), sizeof table);
        return tv2port_original_write(&tv2port::original_stream_write, stream, object, uint32_t(size),
                                      nullptr, 3, table, tv2port::original_type_name<void>());
    }
    // No written count is asked for: a failure shows only in the stream's result code.
    return stream->Write(object, ULONG(size), nullptr);
}

namespace {

// Reads an image of the map's size aside, through the layout conversion while a save in the
// Windows release's layout is read, and copies it into the object through the map.
HRESULT Load_Mapped(IStream* stream, void* object, SavedMapStruct const* map, void const* table,
                    char const* type_text) {
    // One buffer for every object: a load reads thousands of images.
    static std::vector<unsigned char> image;
    // The static buffer serves one load at a time. It is finished with before Load_Mapped returns,
    // so an object may load another one afterwards, but two threads must not load at once.
    image.resize(map->Size);
    ULONG got = 0;
    HRESULT result;
    if (tv2port_original_save_mode > 0) {
        // The conversion may leave the fields the Windows layout lacks as they are: they start at 0.
        std::memset(image.data(), 0, image.size());
        result = tv2port_original_read(&tv2port::original_stream_read, stream, image.data(), map->Size, &got,
                                       3, table, type_text);
        // The bytes were read into the buffer but will live in the object, so the conversion is
        // given both addresses.
        if (SUCCEEDED(result)) tv2port_original_record_moved(image.data(), object, map->Size);
    } else {
        result = stream->Read(image.data(), map->Size, &got);
    }
    if (FAILED(result)) return result;
    // Both failure exits come before anything shared or the object is touched, so the object and
    // the last image stay as they were.
    if (got != map->Size) return STG_E_READFAULT;

    // The raw image is kept: it holds the saved pointer values, which only the class hands on.
    // The object's own bytes stand until the image is copied in.
    LastImage.assign(image.begin(), image.end());
    // This must run before the copy below, since it takes the dispatch tables from the object's
    // own bytes, which the copy overwrites.
    Apply(*map, image.data(), static_cast<unsigned char const*>(object));
    std::memcpy(object, image.data(), map->Size);
    LastObject = object;
    LastMap = map;
    return S_OK;
}

} // namespace

HRESULT Load_Image(IStream* stream, AbstractClass* object, int size) {
    if (stream == nullptr || object == nullptr) return E_POINTER;
    std::string name;
    SavedMapStruct const* map = Map_Of(typeid(*object), name);
    // The negative test comes first because the cast would turn -1 into 4294967295. Sizes must
    // match exactly; otherwise the stream is not read at all.
    if (map == nullptr || size < 0 || map->Size != unsigned(size)) {
        Report_Once(name.empty() ? Class_Name(object) : name, size);
        return E_FAIL;
    }
    void const* table;
    std::memcpy(&table, static_cast<void const*>(object), sizeof table);
    return Load_Mapped(stream, object, map, table, tv2port::original_type_name<void>());
}

// The class is named by the caller and no dispatch table is read from the object: the conversion
// gets null for it and goes by `type_text`.
HRESULT Load_Record_Image(IStream* stream, void* object, char const* name, unsigned size,
                          char const* type_text) {
    if (stream == nullptr || object == nullptr || name == nullptr) return E_POINTER;
    SavedMapStruct const* map = Saved_Map(name);
    if (map == nullptr || map->Size != size) {
        Report_Once(name, int(size));
        return E_FAIL;
    }
    return Load_Mapped(stream, object, map, nullptr, type_text);
}

HRESULT Save_Interface_Image(IStream* stream, void const* object, int size, char const* type_text) {
    if (stream == nullptr || object == nullptr) return E_POINTER;
    if (size < 0) return E_INVALIDARG;
    if (tv2port_original_write_mode > 0) {
        void const* table;
        std::memcpy(&table, object, sizeof table);
        return tv2port_original_write(&tv2port::original_stream_write, stream, object, uint32_t(size),
                                      nullptr, 3, table, type_text);
    }
    return stream->Write(object, ULONG(size), nullptr);
}

// The caller passes the class because `object` is untyped here and typeid could not find it.
HRESULT Load_Interface_Image(IStream* stream, void* object, std::type_info const& type, int size,
                             char const* type_text) {
    if (stream == nullptr || object == nullptr) return E_POINTER;
    std::string name;
    SavedMapStruct const* map = Map_Of(type, name);
    if (map == nullptr || size < 0 || map->Size != unsigned(size)) {
        Report_Once(name.empty() ? Class_Name(type) : name, size);
        return E_FAIL;
    }
    void const* table;
    std::memcpy(&table, object, sizeof table);
    return Load_Mapped(stream, object, map, table, type_text);
}

bool Check_Saved_Record(char const* name, void* record, unsigned size) {
    SavedMapStruct const* map = Saved_Map(name);
    // The record may be an array: with a map of 12 bytes, 36 bytes are checked as three elements
    // at 0, 12 and 24. A remainder fails. The test for size 0 must precede the division.
    if (map == nullptr || map->Size == 0 || size % map->Size != 0) {
        Report_Once(name, int(size));
        return false;
    }
    for (unsigned at = 0; at < size; at += map->Size)
        Apply(*map, static_cast<unsigned char*>(record) + at, nullptr);
    return true;
}

// The field is nulled first, so every early return leaves it null. It must lie inside the object
// last loaded, at an offset its map calls a pointer.
void Swizzle_Saved_Pointer(void const* object, void** field) {
    if (field == nullptr) return;
    *field = nullptr;
    if (object == nullptr || object != LastObject || LastMap == nullptr) return;
    const auto from = reinterpret_cast<uintptr_t>(object);
    const auto at = reinterpret_cast<uintptr_t>(field);
    if (at < from || at - from + sizeof(void*) > LastImage.size()) return;
    const unsigned offset = unsigned(at - from);
    if (!Is_Pointer_Field(*LastMap, offset)) return;
    // The saved value has to be in the field before the manager is given the field's address.
    std::memcpy(field, LastImage.data() + offset, sizeof(void*));
    Swizzler.Swizzle(field);
}

// Makes the same checks as Swizzle_Saved_Pointer but only looks: the field is not changed and
// nothing goes to the manager.
bool Saved_Pointer_Was_Set(void const* object, void* const* field) {
    if (field == nullptr || object == nullptr || object != LastObject || LastMap == nullptr) return false;
    const auto from = reinterpret_cast<uintptr_t>(object);
    const auto at = reinterpret_cast<uintptr_t>(field);
    if (at < from || at - from + sizeof(void*) > LastImage.size()) return false;
    const unsigned offset = unsigned(at - from);
    if (!Is_Pointer_Field(*LastMap, offset)) return false;
    void* saved = nullptr;
    std::memcpy(&saved, LastImage.data() + offset, sizeof(void*));
    return saved != nullptr;
}

// Takes any range within the image, not just pointer fields, and gives the bytes as they were
// before Apply. On false the field keeps its value.
bool Saved_Raw_Field(void const* object, void* field, unsigned size) {
    if (field == nullptr || object == nullptr || object != LastObject || LastMap == nullptr) return false;
    const auto from = reinterpret_cast<uintptr_t>(object);
    const auto at = reinterpret_cast<uintptr_t>(field);
    if (at < from || at - from + size > LastImage.size()) return false;
    std::memcpy(field, LastImage.data() + (at - from), size);
    return true;
}

// Copies the image instead of moving it, so the outer object's fields can still be handed on
// inside the scope until the nested load replaces it.
SavedImageScope::SavedImageScope() : Image(LastImage), Object(LastObject), Map(LastMap) {}

// From here on the nested object's fields can no longer be handed on; that has to happen inside
// the scope. The swap leaves the nested image to be freed with this scope.
SavedImageScope::~SavedImageScope() {
    LastImage.swap(Image);
    LastObject = Object;
    LastMap = Map;
}
