// The map tables the map tests start from.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "display/mouse.h"
#include "foundation/defines.h"
#include "foundation/globals.h"
#include "foundation/point.h"
#include "foundation/random.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "triggers/tag.h"

namespace tv2test {

// A fresh table holding a W x H map, as a scenario's reader leaves it.
inline void Make_Map(int width, int height) {
    if (Map.Cells.Length() == 0) Map.One_Time();
    Map.Free_Cells();
    Map.Init_Clear();
    // The visible rectangle of a program that has sized no map yet: a case's map never starts
    // from the view an earlier case left behind.
    Map.LocalSize = TRect<int>(0, 0, 0, 0);
    testing::internal::CaptureStderr(); // sizing says once what it cannot do yet
    Map.Set_Map_Dimensions(TRect<int>(0, 0, width, height));
    testing::internal::GetCapturedStderr();
}

// Clear land everywhere: every mover may enter any land and every building stand on it.
inline void Clear_Land() {
    for (GroundType& ground : Ground) {
        for (float& cost : ground.Cost) cost = 1.0f;
        ground.Build = true;
    }
}

// The draws made from `seed` to reach the scenario generator's state; -1 past a million.
inline int Draws_Since(unsigned seed) {
    Random2Class fresh(seed);
    for (int n = 0; n < 1000000; ++n) {
        if (fresh.Position == Scen->RandomNumber.Position &&
            std::memcmp(fresh.Table, Scen->RandomNumber.Table, sizeof fresh.Table) == 0) {
            return n;
        }
        fresh();
    }
    return -1;
}

// A tag of no type that the map can carry: a real tag that springs nothing.
class TestTag : public TagClass {
public:
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
    RTTIType Fetch_RTTI() const override { return RTTI_TAG; }
    int Fetch_Object_Size() const override { return sizeof(TestTag); }
};

// A scenario in play, as the map's objects need one: its generator seeded 0x1234, the game
// active, frame 0. Stop ends the scenario and puts back whether a game was active.
struct ScenarioInPlay {
    void Start() {
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(0x1234);
        was_active = GameActive;
        GameActive = true;
        ScenarioInit = 0;
        Frame = 0;
    }
    void Stop() {
        delete Scen;
        Scen = nullptr;
        GameActive = was_active;
    }
    bool was_active = false;
};

} // namespace tv2test
