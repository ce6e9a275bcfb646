// What every type class that the rules files create shares: the lookups by name over its global
// list, its kind and size, its class identifier and the shared save steps. A class declares them
// with TYPE_CLASS_DECLARED and defines them in its source file with the macros below.
#pragma once

#include <windows.h>

#include "foundation/typenames.h"
#include "foundation/standin.h"
#include "objects/abstype.h"
#include "objects/tracker.h"

#define TYPE_CLASS_DECLARED(CLASS)                                                                           \
public:                                                                                                      \
    static CLASS* Find_Or_Make(char const* name);                                                            \
    static int From_Name(char const* name);                                                                  \
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;                                             \
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;                                                \
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;                              \
    RTTIType Fetch_RTTI() const override;                                                                    \
    int Fetch_Object_Size() const override;                                                                  \
    int Fetch_Heap_ID() const override;

// A new type's unique number and its place at the end of its list.
template <class T> void Enter_Type_List(T* type, DynamicVectorClass<T*>& list) {
    type->Create_ID();
    list.Add(type);
}

// The place of a type that has just entered its list: its last, found without a search, which
// for each of tens of thousands of types would cost their number squared.
template <class T> int Entered_Index(T* type, DynamicVectorClass<T*>& list) {
    int const last = list.Count() - 1;
    return last >= 0 && list[last] == type ? last : list.ID(type);
}

// A dying type: every holder lets go of it, then it leaves its list, whose places move. Types
// deleted last made first find themselves at the list's end without a search.
template <class T> void Leave_Type_List(T* type, DynamicVectorClass<T*>& list, TypeNameIndex<T>& names) {
    Detach_This_From_All(type, true);
    int const last = list.Count() - 1;
    if (last >= 0 && list[last] == type) {
        list.Delete_Index(last);
    } else {
        list.Delete(type);
    }
    names.Forget();
}

// The class's name index and Find_Or_Make over LIST; a type leaving LIST calls
// CLASS##_Names.Forget().
#define TYPE_CLASS_FIND_DEFINED(CLASS, LIST)                                                                 \
    static TypeNameIndex<CLASS> CLASS##_Names;                                                               \
    CLASS* CLASS::Find_Or_Make(char const* name) {                                                           \
        return TFind_Or_Make(LIST, CLASS##_Names, name);                                                     \
    }

// The above and From_Name by identifier.
#define TYPE_CLASS_LOOKUPS_DEFINED(CLASS, LIST)                                                              \
    TYPE_CLASS_FIND_DEFINED(CLASS, LIST)                                                                     \
    int CLASS::From_Name(char const* name) {                                                                 \
        return TFrom_Name(LIST, CLASS##_Names, name);                                                        \
    }

// Kind, size, class identifier, heap index (the place in LIST) and the save steps of BASE. A loaded
// image may rename the type, so every name index builds itself again.
#define TYPE_CLASS_COM_BASE_DEFINED(CLASS, BASE, LIST, RTTI, CLASS_ID)                                       \
    HRESULT CLASS::GetClassID(CLSID* clsid) {                                                                \
        return Give_Class_ID(clsid, CLASS_ID);                                                               \
    }                                                                                                        \
    HRESULT CLASS::Load(IStream* stream) {                                                                   \
        ++TypeNamesGeneration;                                                                               \
        return BASE::Load(stream);                                                                           \
    }                                                                                                        \
    HRESULT CLASS::Save(IStream* stream, BOOL clear_dirty) {                                                 \
        return BASE::Save(stream, clear_dirty);                                                              \
    }                                                                                                        \
    RTTIType CLASS::Fetch_RTTI() const {                                                                     \
        return RTTI;                                                                                         \
    }                                                                                                        \
    int CLASS::Fetch_Object_Size() const {                                                                   \
        return int(sizeof(CLASS));                                                                           \
    }                                                                                                        \
    int CLASS::Fetch_Heap_ID() const {                                                                       \
        return LIST.ID(const_cast<CLASS*>(this));                                                            \
    }

#define TYPE_CLASS_COM_DEFINED(CLASS, LIST, RTTI, CLASS_ID)                                                  \
    TYPE_CLASS_COM_BASE_DEFINED(CLASS, AbstractTypeClass, LIST, RTTI, CLASS_ID)

// Both of the above.
#define TYPE_CLASS_DEFINED(CLASS, LIST, RTTI, CLASS_ID)                                                      \
    TYPE_CLASS_LOOKUPS_DEFINED(CLASS, LIST)                                                                  \
    TYPE_CLASS_COM_DEFINED(CLASS, LIST, RTTI, CLASS_ID)

// A type of things on the map (an ObjectTypeClass below BASE): the above, and the two makers of
// objects, which answer nothing until the objects of the class are built.
#define OBJECT_TYPE_CLASS_DECLARED(CLASS)                                                                    \
    TYPE_CLASS_DECLARED(CLASS)                                                                               \
    bool Create_And_Place(Cell const& cell, HouseClass* house) const override;                               \
    ObjectClass* Create_One_Of(HouseClass* house) const override;

#define OBJECT_TYPE_CLASS_DEFINED(CLASS, BASE, LIST, RTTI, CLASS_ID)                                         \
    TYPE_CLASS_LOOKUPS_DEFINED(CLASS, LIST)                                                                  \
    TYPE_CLASS_COM_BASE_DEFINED(CLASS, BASE, LIST, RTTI, CLASS_ID)                                           \
    bool CLASS::Create_And_Place(Cell const&, HouseClass*) const {                                           \
        NOT_CARRIED(#CLASS "::Create_And_Place");                                                            \
        return false;                                                                                        \
    }                                                                                                        \
    ObjectClass* CLASS::Create_One_Of(HouseClass*) const {                                                   \
        NOT_CARRIED(#CLASS "::Create_One_Of");                                                               \
        return nullptr;                                                                                      \
    }
