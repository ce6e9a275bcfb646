// The world of the mission, radio and factory suites: houses that are allies or enemies, technos
// of them, and a clean slate for every global these touch.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "houses/house.h"
#include "objects/factory.h"
#include "objects/radio.h"
#include "sound/voc.h"
#include "tests/engine/objects/test_things.h"
#include "tests/fixtures/game_sound.h"

class RadioWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Reset_Object_World();
        Frame = 100;
        Houses.Clear();
        tv2test::HeardSounds.Clear();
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

// Every step's price for a cost, from the python model of the step rule.
inline std::vector<int> Model_Prices(int cost) {
    const std::string command = std::string("python3 ") + FACTORY_MODEL + " " + std::to_string(cost);
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string text;
    char buffer[4096];
    while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    if (pipe != nullptr) {
        EXPECT_EQ(pclose(pipe), 0);
    }
    std::istringstream words(text);
    std::vector<int> prices;
    for (int price = 0; words >> price;) prices.push_back(price);
    return prices;
}
