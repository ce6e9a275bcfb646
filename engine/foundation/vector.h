// The engine's vector templates: a fixed array over owned or borrowed storage, a growing vector
// with a count of used slots, a saveable list of types and a cursor that walks either.
#pragma once

#include "fatal.h"
#include "noinit.h"
#include "random.h"
#include "windef.h"
#include "objidl.h"
#include "originalsave.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>

template <class T> class VectorClass {
public:
    VectorClass(NoInitClass const&) {}
    VectorClass(int size = 0, T const* array = nullptr)
        : Vector(nullptr), VectorMax(size), IsValid(true), IsAllocated(false) {
        if (size == 0) return;
        if (array != nullptr) {
            Vector = Construct_In_Place(const_cast<T*>(array), size);
        } else {
            Vector = Allocate(size);
            IsAllocated = (Vector != nullptr);
            if (Vector == nullptr) VectorMax = 0;
        }
    }
    VectorClass(VectorClass const& vector)
        : Vector(nullptr), VectorMax(0), IsValid(true), IsAllocated(false) {
        *this = vector;
    }
    virtual ~VectorClass() { VectorClass::Clear(); }

    VectorClass& operator=(VectorClass const& vector) {
        if (this == &vector) return *this;
        Clear();
        VectorMax = vector.VectorMax;
        if (VectorMax != 0) {
            Vector = Allocate(VectorMax);
            if (Vector == nullptr) {
                VectorMax = 0;
                return *this;
            }
            IsAllocated = true;
            for (int i = 0; i < VectorMax; i++) Vector[i] = vector.Vector[i];
        } else {
            Vector = nullptr;
            IsAllocated = false;
        }
        return *this;
    }

    virtual bool operator==(VectorClass const& vector) const {
        if (VectorMax != vector.VectorMax) return false;
        for (int i = 0; i < VectorMax; i++) {
            if (!(Vector[i] == vector.Vector[i])) return false;
        }
        return true;
    }

    virtual bool Resize(int newsize, T const* array = nullptr) {
        if (newsize == 0) {
            Clear();
            return true;
        }
        IsValid = false;
        T* storage = nullptr;
        if (array != nullptr) {
            storage = Construct_In_Place(const_cast<T*>(array), newsize);
        } else {
            storage = Allocate(newsize);
        }
        IsValid = true;
        if (storage == nullptr) return false;
        if (Vector != nullptr) {
            int keep = (newsize < VectorMax) ? newsize : VectorMax;
            for (int i = 0; i < keep; i++) storage[i] = Vector[i];
            if (IsAllocated) delete[] Vector;
        }
        Vector = storage;
        VectorMax = newsize;
        IsAllocated = (array == nullptr);
        return true;
    }

    virtual void Clear() {
        if (IsAllocated) {
            delete[] Vector;
            Vector = nullptr;
        }
        IsAllocated = false;
        VectorMax = 0;
    }

    virtual int ID(T const* ptr) {
        if (!IsValid) return 0;
        unsigned distance = unsigned(reinterpret_cast<uintptr_t>(ptr) - reinterpret_cast<uintptr_t>(Vector));
        return int(distance / unsigned(sizeof(T)));
    }

    virtual int ID(T const& object) {
        if (!IsValid) return 0;
        for (int i = 0; i < VectorMax; i++) {
            if (Vector[i] == object) return i;
        }
        return -1;
    }

    virtual T GetItem(int index) const { return Vector[index]; }

    T& operator[](int index) { return Vector[index]; }
    T const& operator[](int index) const { return Vector[index]; }
    int Length() const { return VectorMax; }

    T* Vector;
    int VectorMax;
    bool IsValid;
    bool IsAllocated;

protected:
    // Negative sizes ask for the impossible and fail like exhausted memory.
    static T* Allocate(int size) {
        if (size < 0) return nullptr;
        return new (std::nothrow) T[size];
    }

    // Default-initialisation: class elements are built, scalar and pointer contents stay.
    static T* Construct_In_Place(T* array, int size) {
        if (size < 0) return nullptr;
        for (int i = 0; i < size; i++) ::new (static_cast<void*>(array + i)) T;
        return array;
    }
};

template <class T> class DynamicVectorClass : public VectorClass<T> {
public:
    using VectorClass<T>::Vector;
    using VectorClass<T>::VectorMax;
    using VectorClass<T>::IsAllocated;

    DynamicVectorClass(NoInitClass const& noinit) : VectorClass<T>(noinit) {}
    DynamicVectorClass(unsigned size = 0, T const* array = nullptr)
        : VectorClass<T>(int(size), array), ActiveCount(0), GrowthStep(10) {}
    DynamicVectorClass(DynamicVectorClass const& vector)
        : VectorClass<T>(vector), ActiveCount(vector.ActiveCount), GrowthStep(vector.GrowthStep) {
        if (ActiveCount > VectorMax) ActiveCount = VectorMax;
    }
    virtual ~DynamicVectorClass() { VectorClass<T>::Clear(); }

    DynamicVectorClass& operator=(DynamicVectorClass const& vector) {
        if (this != &vector) VectorClass<T>::operator=(vector);
        ActiveCount = vector.ActiveCount;
        GrowthStep = vector.GrowthStep;
        // A copy that could not get its storage must not claim elements it lacks.
        if (ActiveCount > VectorMax) ActiveCount = VectorMax;
        return *this;
    }

    // The dynamic vector's own comparison never finds two equal; the slot comparison is the
    // inherited virtual one.
    bool operator==(DynamicVectorClass const&) const { return false; }
    bool operator!=(DynamicVectorClass const&) const { return true; }
    using VectorClass<T>::operator==;

    virtual bool Resize(int newsize, T const* array = nullptr) {
        if (!VectorClass<T>::Resize(newsize, array)) return false;
        if (VectorMax < ActiveCount) ActiveCount = VectorMax;
        return true;
    }

    virtual void Clear() {
        ActiveCount = 0;
        VectorClass<T>::Clear();
    }

    virtual int ID(T const* ptr) { return VectorClass<T>::ID(ptr); }

    virtual int ID(T const& object) {
        for (int i = 0; i < ActiveCount; i++) {
            if (Vector[i] == object) return i;
        }
        return -1;
    }

    int Count() const { return ActiveCount; }

    bool Add(T const& object) {
        if (!Make_Room()) return false;
        // Every slot holds a live element (a stale one after Delete_Index), so it is assigned
        // over rather than built again.
        Vector[ActiveCount] = object;
        ActiveCount++;
        return true;
    }

    // Adds an element read against a count from outside: storage doubles, so a long list reads
    // in linear time, yet it never runs ahead of the elements read by more than their number.
    // The step stays for later adds.
    bool Add_Read(T const& object) {
        if (ActiveCount >= VectorMax && (VectorMax == 0 || IsAllocated)) {
            const int grown = VectorMax < 10 ? 10 : VectorMax > INT_MAX / 2 ? INT_MAX : VectorMax * 2;
            if (!Resize(grown, nullptr)) return false;
        }
        return Add(object);
    }

    bool Add_Head(T const& object) { return Open_Gap_At(0, object); }

    bool Insert(int index, T const& object) {
        if (index < 0 || index > ActiveCount) return false;
        return Open_Gap_At(index, object);
    }

    bool Insert_After(int index, T const& object) {
        // Positions past the used part would move bytes outside it.
        if (index < -1 || index >= ActiveCount) return false;
        return Open_Gap_At(index + 1, object);
    }
    // For number elements the two orders cannot be told apart; only the first is offered.
    bool Insert_After(T const& object, int index) requires(!std::is_arithmetic_v<T>) {
        return Insert_After(index, object);
    }

    T* Uninitialized_Add() {
        if (ActiveCount >= VectorMax) {
            if (GrowthStep < 1) return nullptr;
            if (!Resize(Grown(), nullptr)) return nullptr;
        }
        return &Vector[ActiveCount++];
    }

    bool Delete(T const& object) {
        int index = ID(object);
        if (index == -1) return false;
        return Delete_Index(index);
    }

    bool Delete_Index(int index) {
        if (index < 0 || index >= ActiveCount) return false;
        ActiveCount--;
        for (int i = index; i < ActiveCount; i++) Vector[i] = Vector[i + 1];
        return true;
    }

    bool Delete_All() {
        int capacity = VectorMax;
        Clear();
        return Resize(capacity, nullptr);
    }

    int Set_Growth_Step(int step) { return GrowthStep = step; }
    int Growth_Step() { return GrowthStep; }
    void Set_Active(int count) { ActiveCount = count; }
    void Reset_Active() { ActiveCount = 0; }

    int ActiveCount;
    int GrowthStep;

protected:
    // The growth rule: a borrowed buffer or a step below one keeps a full vector full.
    bool Make_Room() {
        if (ActiveCount < VectorMax) return true;
        if (VectorMax != 0 && !IsAllocated) return false;
        if (GrowthStep < 1) return false;
        return Resize(Grown(), nullptr);
    }
    // The size a full vector grows to: by its step, and past a few thousand elements by a quarter
    // of itself at least, or the game's lists of tens of thousands of objects were copied whole
    // every few objects made.
    int Grown() const {
        constexpr int LARGE = 4096;
        int const step = VectorMax >= LARGE ? std::max(GrowthStep, VectorMax / 4) : GrowthStep;
        return VectorMax > INT_MAX - step ? INT_MAX : VectorMax + step;
    }

    // Elements are relocatable: the tail moves up as raw bytes, and the vacated slot is raw
    // storage for the new element. The slot past the used part is live (a stale element after
    // Delete_Index) and is about to be overwritten, so it is destroyed first.
    bool Open_Gap_At(int index, T const& object) {
        if (!Make_Room()) return false;
        Vector[ActiveCount].~T();
        std::memmove(static_cast<void*>(&Vector[index + 1]), static_cast<void const*>(&Vector[index]),
                     sizeof(T) * unsigned(ActiveCount - index));
        ::new (static_cast<void*>(&Vector[index])) T(object);
        ActiveCount++;
        return true;
    }
};

template <class T> class TypeList : public DynamicVectorClass<T> {
public:
    using DynamicVectorClass<T>::Vector;
    using DynamicVectorClass<T>::VectorMax;
    using DynamicVectorClass<T>::IsValid;
    using DynamicVectorClass<T>::IsAllocated;
    using DynamicVectorClass<T>::ActiveCount;
    using DynamicVectorClass<T>::GrowthStep;

    TypeList() : DynamicVectorClass<T>() {}
    TypeList(NoInitClass const& noinit) : DynamicVectorClass<T>(noinit) {}
    TypeList(TypeList const& list) : DynamicVectorClass<T>(list) {}
    virtual ~TypeList() { VectorClass<T>::Clear(); }

    TypeList& operator=(TypeList const& list) {
        DynamicVectorClass<T>::operator=(list);
        return *this;
    }

    bool Is_In_List(T const& item) const {
        for (int i = 0; i < ActiveCount; i++) {
            if (Vector[i] == item) return true;
        }
        return false;
    }

    // An empty list has nothing to pick; the caller gets a default element rather than a
    // division by zero.
    T Pick(int index) const {
        if (ActiveCount <= 0) return T();
        return Vector[unsigned(index) % unsigned(ActiveCount)];
    }

    T& Random_Pick(Random2Class& random) const {
        if (ActiveCount <= 0) Fatal("TypeList::Random_Pick: empty list\n");
        return Vector[random(0, ActiveCount - 1)];
    }

    // The count, then each item by its static type, through the save-layout conversion while a
    // save in the Windows release's layout is written. The result is that of the last write.
    HRESULT Save(IStream* stream) const {
        static_assert(std::is_trivially_copyable_v<T>, "a type list saves its elements as bytes");
        int count = ActiveCount;
        HRESULT result = tv2port::typed_write(stream, &count, sizeof(count), nullptr);
        for (int i = 0; i < ActiveCount; i++)
            result = tv2port::typed_write(stream, &Vector[i], sizeof(T), nullptr);
        return result;
    }

    // A negative count or a stream that ends before its count is a failed load; the list is
    // then left empty. The old storage is released first. The storage is reserved for the count
    // rounded up to the growth step, but only as elements actually arrive: a first part of at
    // most FIRST_ROOM elements, then doubling, so a count beyond what the stream holds cannot
    // make a large allocation and a long list is not copied again every ten elements. (A save
    // stream cannot say how many bytes it has left: the compressing stream answers for its
    // packed bytes.)
    bool Load(IStream* stream) {
        static_assert(std::is_trivially_copyable_v<T>, "a type list loads its elements as bytes");
        this->Clear();
        Vector = nullptr;
        VectorMax = 0;
        IsValid = true;
        IsAllocated = false;
        ActiveCount = 0;
        GrowthStep = 10;

        int count = 0;
        if (!Read_Item(stream, &count, sizeof(count))) return Load_Failed("no count");
        if (count < 0) return Load_Failed("negative count");
        long long const whole = (static_cast<long long>(count) + GrowthStep - 1) / GrowthStep * GrowthStep;
        for (int i = 0; i < count; i++) {
            alignas(T) unsigned char bytes[sizeof(T)];
            if (!Read_Item(stream, reinterpret_cast<T*>(bytes), sizeof(T)))
                return Load_Failed("stream ends before its count");
            if (ActiveCount == VectorMax) {
                long long const next = VectorMax == 0 ? FIRST_ROOM : 2LL * VectorMax;
                if (!this->Resize(int(next < whole ? next : whole), nullptr))
                    return Load_Failed("no memory for the list");
            }
            std::memcpy(static_cast<void*>(&Vector[ActiveCount]), bytes, sizeof(T));
            ActiveCount++;
        }
        return true;
    }

    // The first part of a loaded list's storage, in elements.
    static constexpr int FIRST_ROOM = 1024;

private:
    template <class U> static bool Read_Item(IStream* stream, U* buffer, ULONG size) {
        ULONG got = 0;
        HRESULT result = tv2port::typed_read(stream, static_cast<U*>(buffer), size, &got);
        return result >= 0 && got == size;
    }

    bool Load_Failed(char const* why) {
        std::fprintf(stderr, "engine: type list load failed: %s\n", why);
        this->Clear();
        return false;
    }
};

template <class T> class VectorCursor {
public:
    VectorCursor(VectorClass<T>& vector) : Vector(&vector), Index(0) {}
    virtual ~VectorCursor() {}

    virtual operator bool() const { return unsigned(Index) < unsigned(Count()); }
    virtual VectorCursor& operator++() {
        Index++;
        return *this;
    }
    virtual VectorCursor& operator--() {
        Index--;
        return *this;
    }

    void Reset() { Index = 0; }
    T Cur() const { return (*Vector)[Index]; }
    T& Cur_Ref() { return (*Vector)[Index]; }
    T& operator*() { return (*Vector)[Index]; }
    T* operator->() { return &(*Vector)[Index]; }

    VectorClass<T>* Vector;
    int Index;

private:
    int Count() const {
        if (auto dynamic = dynamic_cast<DynamicVectorClass<T> const*>(Vector)) return dynamic->Count();
        return Vector->Length();
    }
};
