// Saved images of objects. An image is written as it lies in memory; a loaded image is outside
// input, so it is read aside and copied in through the class's field map, which the build
// generates from the declarations: dispatch tables stay the object's own, pointers come only
// through the swizzle manager, bools are 0 or 1, enumerations lie in their range, texts end
// within their arrays and embedded containers start empty.
#pragma once

#include <windows.h>

#include <typeinfo>
#include <vector>
#include "objects/holders.h"

class AbstractClass;

enum SavedFieldKind : unsigned char {
    SAVED_TABLE,   // a dispatch table: the object's own stays
    SAVED_POINTER, // null unless handed to the swizzle manager
    SAVED_BOOL,    // any non-zero byte is true
    SAVED_ENUM,    // a value outside [Low, High] becomes Low
    SAVED_TEXT,    // the array's last byte ends the text
    SAVED_ZERO,    // a container's count or ownership: the container starts empty
};

struct SavedFieldStruct {
    unsigned char Kind;
    unsigned Offset;
    unsigned Size;
    int Low;
    int High;
};

struct SavedMapStruct {
    char const* Name; // the class's name without spaces
    unsigned Size;
    unsigned First;
    unsigned Count;
};

struct SavedMapTables {
    SavedMapStruct const* Maps;
    unsigned MapCount;
    SavedFieldStruct const* Fields;
    unsigned FieldCount;
};

// The range of every enumeration that a saved class holds; the generated maps fail to build
// for an enumeration that names none.
template <class E> struct Saved_Range;
#define TV2_SAVED_RANGE(E, low, high)                                                                        \
    template <> struct Saved_Range<E> {                                                                      \
        static constexpr int Low = int(low);                                                                 \
        static constexpr int High = int(high);                                                               \
    }

// The edition's maps, generated at build time.
extern SavedMapTables const SavedMaps;
// Makes the loads use `tables` (null: the edition's own).
void Install_Saved_Maps(SavedMapTables const* tables);
// The map of a class by its name without spaces, or null.
SavedMapStruct const* Saved_Map(char const* name);
// The `Count` fields of a map that Saved_Map gave, in their order; null for none.
SavedFieldStruct const* Saved_Fields(SavedMapStruct const* map);

// Writes the object's image of `size` bytes, converted while a save in the Windows release's
// layout is written.
HRESULT Save_Image(IStream* stream, AbstractClass const* object, int size);
// Reads an image of `size` bytes and copies it into the object through its class's map. A
// class without a map, or whose map is of another size, is not loaded; a short read leaves the
// object as it was.
HRESULT Load_Image(IStream* stream, AbstractClass* object, int size);
// The same for a record that is no abstract object (the rules object): through the map of the
// class `name` (without spaces), with `type_text` naming its static type to the conversion.
HRESULT Load_Record_Image(IStream* stream, void* object, char const* name, unsigned size,
                          char const* type_text);

// The same for a COM object that is no abstract object (a locomotor): its image starts at
// `object`, its class is `type`, and its interface table keys the conversion, as `type_text`
// names the static type.
HRESULT Save_Interface_Image(IStream* stream, void const* object, int size, char const* type_text);
HRESULT Load_Interface_Image(IStream* stream, void* object, std::type_info const& type, int size,
                             char const* type_text);

// Checks a plain record that was read whole, through the map of its class's name.
bool Check_Saved_Record(char const* name, void* record, unsigned size);

// Hands the saved value of one pointer field of the object just loaded to the swizzle manager,
// which fills it in when the game is read. Any other field stays null.
void Swizzle_Saved_Pointer(void const* object, void** field);
// Whether one pointer field of the object just loaded was saved non-null, for a field that
// names something the object owns and builds again rather than a thing to fix up.
bool Saved_Pointer_Was_Set(void const* object, void* const* field);
template <class T> void Swizzle_Saved(void const* object, T*& field) {
    Swizzle_Saved_Pointer(object, reinterpret_cast<void**>(&field));
}
// A tracked field's bytes are fixed up unfiled: the load files the object list's fields again.
template <class T, bool Always> void Swizzle_Saved(void const* object, Tracked<T, Always>& field) {
    Swizzle_Saved(object, field.Raw());
}
// The saved bytes of one field of the object just loaded, before its map checked them, for a
// field whose own class checks it more finely than its type's range; false (and nothing
// copied) when the field lies outside that image.
bool Saved_Raw_Field(void const* object, void* field, unsigned size);

// Keeps the image of the object just loaded while the object reads another one (a foot object
// its locomotor), so its remaining fields can still be handed on afterwards.
class SavedImageScope {
public:
    SavedImageScope();
    ~SavedImageScope();
    SavedImageScope(SavedImageScope const&) = delete;
    SavedImageScope& operator=(SavedImageScope const&) = delete;

private:
    std::vector<unsigned char> Image;
    void const* Object;
    SavedMapStruct const* Map;
};
