// What the tag suites share: the trigger world with scenario text read into trigger types and
// tag types, carriers with an owner, and the record of every action a live trigger performed
// (the action's call is wrapped at the link; its effect is not run while the record is on).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "game/logic.h"
#include "houses/house.h"
#include "objects/object.h"
#include "objects/tracker.h"
#include "tests/engine/triggers/trigger_world.h"
#include "tests/fixtures/tag_springs.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"
#include "triggers/trigger.h"

// One action a live trigger performed: the trigger, its type, the frame and what it was given.
struct FiredAction {
    TriggerClass const* Trigger;
    TriggerTypeClass const* Type;
    int Frame;
    ObjectClass const* Object;
    Cell Where;
};
// While true, actions are noted here instead of being performed.
extern bool RecordActions;
extern std::vector<FiredAction> FiredActions;
// What a noted action does besides being noted (a test effect), when set.
extern std::function<void(TriggerClass*)> DuringAction;

// An object that carries tags, owned by the country it is given.
class Carrier : public ObjectClass {
public:
    explicit Carrier(int owner = 0) : OwnerType(owner) { IsInLimbo = false; }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
    RTTIType Fetch_RTTI() const override { return RTTI_UNIT; }
    int Fetch_Object_Size() const override { return sizeof(*this); }
    HousesType Owner() const override { return HousesType(OwnerType); }
    HouseClass* Owner_HouseClass() const override { return House_From_HousesType(HousesType(OwnerType)); }
    int OwnerType;
};

struct TagWorld : TriggerWorld {
    void SetUp() override {
        TriggerWorld::SetUp();
        Frame = 0;
        GameActive = true;
        ScenarioActive = true;
        ScenarioInit = 0;
        Debug_Map = false;
        Scen->Difficulty = 0;
        LogicTags.Clear();
        MapTags.Clear();
        FiredActions.clear();
        RecordActions = true;
    }
    void TearDown() override {
        RecordActions = false;
        DuringAction = nullptr;
        FiredActions.clear();
        for (Carrier* carrier : Carriers) delete carrier;
        Carriers.clear();
        tag_springs::Delete_Made();
        Process_Deferred_Deletion();
        GameActive = false;
        ScenarioActive = false;
        Frame = 0;
        TriggerWorld::TearDown();
    }

    // Reads the trigger sections and [Tags] of the text.
    void Load(std::string const& text) {
        HXINIClass ini;
        Load_Rules_Text(ini, text);
        testing::internal::CaptureStderr();
        TriggerTypeClass::Read_All(ini);
        TagTypeClass::Read_All(ini);
        said = testing::internal::GetCapturedStderr();
    }

    Carrier* Carry(TagClass* tag, int owner = 0) {
        Carrier* carrier = new Carrier(owner);
        Carriers.push_back(carrier);
        carrier->Attach_Tag(tag);
        return carrier;
    }

    // The frames at which the trigger's type performed an action.
    static std::vector<int> Fired_Frames(TriggerTypeClass const* type) {
        std::vector<int> frames;
        for (FiredAction const& fired : FiredActions)
            if (fired.Type == type) frames.push_back(fired.Frame);
        return frames;
    }

    // Frames from the current one up to `last` with the logic walk each frame; `each` runs first.
    template <class Each> void Run_To(int last, Each each) {
        for (; Frame <= last; Frame++) {
            each(Frame);
            Spring_Logic_Tags(*Scen);
            Scen->VariablesChanged = false;
            Process_Deferred_Deletion();
        }
    }
    void Run_To(int last) {
        Run_To(last, [](int) {});
    }

    std::vector<Carrier*> Carriers;
};
