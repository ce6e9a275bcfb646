// A flying object for the fly, rocket and jumpjet locomotors: the step foot object with the
// landing questions of an aircraft it can be given, and a record of the damage, deletions and
// notices the locomotors hand it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/mouse.h"
#include "foundation/globals.h"
#include "locomotion/loco.h"
#include "save/swizzle.h"
#include "tests/engine/locomotion/step_foot.h"
#include "tests/fixtures/memory_stream.h"
#include "units/atracker.h"
#include "winerror.h"

namespace tv2test {

// The six landing questions with set answers, counted in and out like the aircraft's.
class FlyAnswers : public IFlyControl {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IFlyControl && iid != IID_IUnknown) return E_NOINTERFACE;
        *out = static_cast<IFlyControl*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++Count); }
    ULONG STDMETHODCALLTYPE Release() override { return ULONG(--Count); }
    int STDMETHODCALLTYPE Landing_Altitude() override { return Altitude; }
    int STDMETHODCALLTYPE Landing_Direction() override { return Direction; }
    bool STDMETHODCALLTYPE Is_Loaded() override { return Loaded; }
    bool STDMETHODCALLTYPE Is_Strafe() override { return Strafe; }
    bool STDMETHODCALLTYPE Is_Fighter() override { return Fighter; }
    bool STDMETHODCALLTYPE Is_Locked() override { return Locked; }

    int Count = 0;
    int Altitude = 0;
    int Direction = 0;
    bool Loaded = false;
    bool Strafe = false;
    bool Fighter = false;
    bool Locked = false;
};

class FlightFoot : public StepFoot {
public:
    struct Hit {
        int Damage;
        WarheadTypeClass const* Warhead;
    };

    explicit FlightFoot(RTTIType kind = RTTI_AIRCRAFT, HouseClass* house = nullptr) : StepFoot(house, kind) {
        Strength = 100;
    }
    // The locomotors file it in the display's layers; it leaves them with its life.
    ~FlightFoot() override { Map.Remove(this); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IFlyControl) {
            if (out == nullptr) return E_POINTER;
            *out = nullptr;
            if (!Answering) return E_NOINTERFACE;
            return Answers.QueryInterface(iid, out);
        }
        return StepFoot::QueryInterface(iid, out);
    }

#if TV2_EDITION_QM
    ResultType Take_Damage(int& damage, int, WarheadTypeClass const* warhead, TechnoClass*, bool, bool,
                           HouseClass*) override {
#else
    ResultType Take_Damage(int& damage, int, WarheadTypeClass const* warhead, TechnoClass*, bool,
                           bool) override {
#endif
        Hits.push_back({damage, warhead});
        Strength = std::max(Strength - damage, 0);
        return RESULT_NONE;
    }
    void Delete_Me() override {
        Deleted++;
    }
    bool Is_LZ_Clear(AbstractClass*) const override {
        return LZClear;
    }
    void RemoveSight(bool, bool, bool, HouseClass*) override {}
#if TV2_EDITION_QM
    void UpdateSight(bool, bool, bool, HouseClass*, int) override {}
#else
    void UpdateSight(bool, bool, bool, HouseClass*) override {}
#endif
    bool Should_Delete_Off_Map() override {
        return DeleteOffMap;
    }
    LONG STDMETHODCALLTYPE INoticeSink_Unknown(DWORD code, DWORD value) override {
        Notices.push_back(int(code));
        (void)value;
        return 0;
    }
    void Assign_Destination(AbstractClass* destination, bool) override {
        Destinations.push_back(destination);
    }

    FlyAnswers Answers;
    bool Answering = false;
    bool LZClear = true;
    bool DeleteOffMap = false;
    std::vector<Hit> Hits;
    std::vector<int> Notices;
    std::vector<AbstractClass*> Destinations;
    int Deleted = 0;
};

// A flight saved after every tenth of its first `saved` frames and loaded into a fresh locomotor
// goes on for a hundred frames as the unsaved flight did. `start` makes the locomotor and sets it
// going (from frame 100), `run` plays frames and `row` is one frame's state of the object and
// locomotor.
template <class Locomotor, class Start, class Run, class Row>
void Expect_Record_Gives_Same_Flight(Start start, Run run, Row row, int saved = 300) {
    std::vector<std::string> straight;
    {
        Frame = 100;
        Locomotor* loco = start();
        for (int i = 0; i < 400; ++i) {
            run(1);
            straight.push_back(row(*static_cast<FlightFoot*>(loco->DrivenObject), *loco));
        }
        AircraftTracker.Clear();
    }
    for (int at = 0; at < saved; at += 10) {
        Frame = 100;
        Locomotor* loco = start();
        FlightFoot* const foot = static_cast<FlightFoot*>(loco->DrivenObject);
        run(at);
        MemoryStream stream;
        ASSERT_EQ(loco->Save(&stream, FALSE), S_OK);
        stream.rewind();
        Locomotor* copy = new Locomotor;
        copy->AddRef();
        ASSERT_EQ(copy->Load(&stream), S_OK);
        Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(foot)), foot);
        Swizzler.Process_Tables();
        Swizzler.Registrations.Clear();
        ASSERT_EQ(copy->DrivenObject, foot);
        foot->Locomotor.Attach(static_cast<ILocomotion*>(copy));
        for (int i = 0; i < 100; ++i) {
            run(1);
            ASSERT_EQ(row(*foot, *copy), straight[size_t(at + i)]) << at << " " << i;
        }
        AircraftTracker.Clear();
    }
}

} // namespace tv2test
