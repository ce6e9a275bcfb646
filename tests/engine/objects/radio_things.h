// The world of the mission, radio and factory suites: houses that are allies or enemies, technos
// of them, and a clean slate for every global these touch.
#pragma once

#include <gtest/gtest.h>

#include "houses/house.h"
#include "objects/factory.h"
#include "objects/radio.h"
#include "sound/voc.h"
#include "tests/engine/objects/test_things.h"

class RadioWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Reset_Object_World();
        Frame = 100;
        Houses.Clear();
        VocGlobalPlays.Clear();
        Ours = new HouseClass(nullptr);
        Theirs = new HouseClass(nullptr);
    }
    void TearDown() override {
        for (TestTechno* techno : Made) delete techno;
        Made.clear();
        delete Ours;
        delete Theirs;
        Houses.Clear();
        Frame = 0;
        Reset_Object_World();
    }

    TestTechno* Make(HouseClass* house, RTTIType kind = RTTI_UNIT) {
        TestTechno* techno = new TestTechno(house, kind);
        Made.push_back(techno);
        return techno;
    }

    HouseClass* Ours = nullptr;
    HouseClass* Theirs = nullptr;
    std::vector<TestTechno*> Made;
};
