// Small concrete things for the object-root suites: a plain thing of any kind, a listener that
// records what it is told, a type record, and the reset of every global they touch.
#pragma once

#include <string>
#include <vector>

#include "foundation/globals.h"
#include "game/scenario.h"
#include "objects/abstype.h"
#include "objects/object.h"
#include "objects/tracker.h"
#include "winerror.h"

// A thing of a chosen kind, made as every concrete class makes itself.
class TestThing : public AbstractClass {
public:
    explicit TestThing(RTTIType kind = RTTI_ABSTRACT) : AbstractClass(), Kind(kind) { Create_ID(); }
    explicit TestThing(NoInitClass const& noinit) : AbstractClass(noinit) {}

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
        if (clsid == nullptr) return E_POINTER;
        *clsid = CLSID{};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override { return AbstractClass::Load(stream); }
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear) override {
        return AbstractClass::Save(stream, clear);
    }
    RTTIType Fetch_RTTI() const override { return Kind; }
    int Fetch_Object_Size() const override { return sizeof(TestThing); }

    RTTIType Kind;
};

// One line per Detach call, shared by every listener of a test: "name<-thing".
inline std::vector<std::string>& Told() {
    static std::vector<std::string> lines;
    return lines;
}

class RecordingListener : public TestThing {
public:
    RecordingListener(char const* name, TrackerClass* list = nullptr) : TestThing(), Name(name), List(list) {
        if (List != nullptr) List->Add(this);
    }
    ~RecordingListener() override {
        if (List != nullptr) List->Delete(this);
    }
    void Detach(AbstractClass const* thing, bool all) override {
        Told().push_back(Name + (all ? "<=" : "<-") + std::to_string(thing->Fetch_ID()));
        if (LeaveWhenTold && List != nullptr) {
            List->Delete(this);
            List = nullptr;
        }
    }

    std::string Name;
    TrackerClass* List;
    bool LeaveWhenTold = false;
};

// A type record of the test kind.
class TestType : public AbstractTypeClass {
public:
    explicit TestType(char const* name) : AbstractTypeClass(name) { Create_ID(); }
    explicit TestType(NoInitClass const& noinit) : AbstractTypeClass(noinit) {}
    ~TestType() override { Detach_This_From_All(this, true); }

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
        if (clsid == nullptr) return E_POINTER;
        *clsid = CLSID{};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override { return AbstractTypeClass::Load(stream); }
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear) override {
        return AbstractClass::Save(stream, clear);
    }
    RTTIType Fetch_RTTI() const override { return RTTI_WEAPONTYPE; }
    int Fetch_Object_Size() const override { return sizeof(TestType); }

    int Power = 0;
};

// A map object of a chosen kind.
class TestObject : public ObjectClass {
public:
    explicit TestObject(RTTIType kind = RTTI_UNIT) : ObjectClass(), Kind(kind) { Create_ID(); }

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
        if (clsid == nullptr) return E_POINTER;
        *clsid = CLSID{};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override { return AbstractClass::Load(stream); }
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear) override {
        return AbstractClass::Save(stream, clear);
    }
    RTTIType Fetch_RTTI() const override { return Kind; }
    int Fetch_Object_Size() const override { return sizeof(TestObject); }
    bool Is_Inactive() const override { return !IsAlive; }

    RTTIType Kind;
};

// No scenario, and every shared list empty.
inline void Reset_Object_World() {
    delete Scen;
    Scen = nullptr;
    Told().clear();
    for (TrackerClass* list :
         {&ObjectPtrTracker, &AbstractTypePtrTracker, &TagPtrTracker, &TriggerPtrTracker, &AnimPtrTracker,
          &FactoryPtrTracker, &EventActionPtrTracker, &WaypointPathPtrTracker, &TeamPtrTracker,
          &HousePtrTracker, &NeuronPtrTracker, &ObjectsToDelete}) {
        list->Clear();
    }
    Objects.Clear();
    AbstractTypes.Clear();
    LogicTags.Clear();
}
