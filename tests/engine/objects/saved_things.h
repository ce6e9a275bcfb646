// The saved things of the object-root suites: a plain thing of any kind, a type record and a
// map object. The build generates their field maps, both layouts, with the engine's own.
#pragma once

#include "files/saved_layouts.h"
#include "objects/abstype.h"
#include "objects/object.h"
#include "objects/tracker.h"
#include "techno/techno.h"
#include "winerror.h"

// The persistence every test class shares: no class identifier of its own, the root's steps.
template <class Base> class TestSaved : public Base {
public:
    using Base::Base;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
        if (clsid == nullptr) return E_POINTER;
        *clsid = CLSID{};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override { return Base::Load(stream); }
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear) override { return Base::Save(stream, clear); }
};

// A thing of a chosen kind, made as every concrete class makes itself.
class TestThing : public TestSaved<AbstractClass> {
public:
    explicit TestThing(RTTIType kind = RTTI_ABSTRACT) : Kind(kind) { Create_ID(); }
    explicit TestThing(NoInitClass const& noinit) : TestSaved(noinit) {}

    RTTIType Fetch_RTTI() const override { return Kind; }
    int Fetch_Object_Size() const override { return sizeof(TestThing); }

    RTTIType Kind;
};

// A type record of the test kind.
class TestType : public TestSaved<AbstractTypeClass> {
public:
    explicit TestType(char const* name) : TestSaved(name) { Create_ID(); }
    explicit TestType(NoInitClass const& noinit) : TestSaved(noinit) {}
    ~TestType() override { Detach_This_From_All(this, true); }

    RTTIType Fetch_RTTI() const override { return RTTI_WEAPONTYPE; }
    int Fetch_Object_Size() const override { return sizeof(TestType); }

    int Power = 0;
};

// A map object of a chosen kind.
class TestObject : public TestSaved<ObjectClass> {
public:
    explicit TestObject(RTTIType kind = RTTI_UNIT) : Kind(kind) { Create_ID(); }

    RTTIType Fetch_RTTI() const override { return Kind; }
    int Fetch_Object_Size() const override { return sizeof(TestObject); }
    bool Is_Inactive() const override { return !IsAlive; }

    RTTIType Kind;
};

// A techno of a chosen kind, house and type that counts the messages delivered to it.
class TestTechno : public TestSaved<TechnoClass> {
public:
    explicit TestTechno(HouseClass* house = nullptr, RTTIType kind = RTTI_UNIT,
                        TechnoTypeClass const* type = nullptr)
        : Kind(kind), Type(type) {
        House = house;
        Create_ID();
    }
    explicit TestTechno(NoInitClass const& noinit) : TestSaved(noinit) {}

    RTTIType Fetch_RTTI() const override { return Kind; }
    int Fetch_Object_Size() const override { return sizeof(TestTechno); }
    void Death_Announcement(TechnoClass const*) const override {}
    bool Is_Inactive() const override { return !IsAlive; }
    TechnoTypeClass const* Techno_Type_Class() const override { return Type; }
    int Receive_Message(ObjectClass* from, int message, long& param) override {
        Delivered++;
        return TechnoClass::Receive_Message(from, message, param);
    }

    RTTIType Kind;
    TechnoTypeClass const* Type;
    int Delivered = 0;
};

TV2_ORIGINAL_NAME(TestThing, "TestThing");
TV2_ORIGINAL_NAME(TestType, "TestType");
TV2_ORIGINAL_NAME(TestObject, "TestObject");
TV2_ORIGINAL_NAME(TestTechno, "TestTechno");

inline constexpr unsigned tv2_saved_test_things[] = {sizeof(TestThing), sizeof(TestType), sizeof(TestObject),
                                                     sizeof(TestTechno)};

// The native maps generated from these declarations for the edition, and its tables of the
// Windows release's layout.
#if TV2_EDITION_QM
extern const SavedMapTables objects_maps_qm;
#define OBJECTS_TEST_MAPS objects_maps_qm
#define OBJECTS_TEST_TABLES objects_tables_qm
#else
extern const SavedMapTables objects_maps_tv2;
#define OBJECTS_TEST_MAPS objects_maps_tv2
#define OBJECTS_TEST_TABLES objects_tables_tv2
#endif
