// The object layers: sorted insertion, the per-frame sorting pass and the save format.
#include "game/layer.h"

#include "objects/object.h"
#include "originalsave.h"
#include "save/swizzle.h"

// Keeps a list of object pointers in drawing or processing order and carries it through a save.
// Submit either appends or goes through Sorted_Add, while Sort repairs the order a little at a
// time as keys change. Save writes raw pointer values, which mean nothing after a restart until
// Load has registered each slot with the Swizzler.
bool LayerClass::Submit(ObjectClass const* object, bool sort) {
    if (sort) return Sorted_Add(object);
    return Add(const_cast<ObjectClass*>(object));
}

void LayerClass::Init() {
    Clear();
}

void LayerClass::One_Time() {}

bool LayerClass::Sorted_Add(ObjectClass const* object) {
    ObjectClass* const entry = const_cast<ObjectClass*>(object);
    // The newcomer's place in the order does not move during the walk: asked once, not per entry.
    int const y = object->Sort_Y();
    // With keys 10, 20, 20, 30 a newcomer of key 20 goes in at index 3, after its equals.
    for (int i = 0; i < Count(); i++) {
        if ((*this)[i]->Sort_Y() > y) return Insert(i, entry);
    }
    return Add(entry);
}

// One pass turns 30, 20, 10 into 20, 10, 30, so a second is needed to finish.
void LayerClass::Sort() {
    for (int i = 0; i + 1 < Count(); i++) {
        ObjectClass*& first = (*this)[i];
        ObjectClass*& second = (*this)[i + 1];
        if (*first > *second) {
            ObjectClass* const swap = first;
            first = second;
            second = swap;
        }
    }
}

HRESULT LayerClass::Save(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    int const count = Count();
    HRESULT result = tv2port::typed_write(stream, &count, sizeof count, nullptr);
    if (FAILED(result)) return result;
    for (int i = 0; i < count; i++) {
        ObjectClass* const entry = (*this)[i];
        result = tv2port::typed_write(stream, &entry, sizeof entry, nullptr);
        if (FAILED(result)) return result;
    }
    return S_OK;
}

HRESULT LayerClass::Load(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    int count = 0;
    ULONG got = 0;
    HRESULT result = tv2port::typed_read(stream, &count, sizeof count, &got);
    if (FAILED(result)) return result;
    // A missing or non-positive count is taken as an empty list, not as a failure.
    if (got != sizeof count || count <= 0) return S_OK;
    int const first = Count();
    for (int i = 0; i < count; i++) {
        ObjectClass* entry = nullptr;
        got = 0;
        result = tv2port::typed_read(stream, &entry, sizeof entry, &got);
        if (FAILED(result)) return result;
        // A stream that ends early holds no more entries than it gave.
        if (got != sizeof entry) break;
        if (!Add_Read(entry)) break;
    }
    // Registration waits until all entries are in, because adding may move the array and the
    // Swizzler is given the address of each slot.
    for (int i = first; i < Count(); i++) Swizzler.Swizzle(reinterpret_cast<void**>(&(*this)[i]));
    return S_OK;
}
