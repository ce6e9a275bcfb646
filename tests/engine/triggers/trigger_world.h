// What the trigger suites share: a world of three countries with one house each, a scenario
// record, team types, and the INI text of the three trigger sections read and written.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/tag_springs.h"
#include "triggers/taction.h"
#include "triggers/teamtype.h"
#include "triggers/tevent.h"
#include "triggers/trigtype.h"

struct TriggerWorld : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        for (char const* name : {"DemoHouse", "DemoRival", "DemoThird"}) new HouseTypeClass(name);
        for (int i = 0; i < HouseTypes.Count(); i++) new HouseClass(HouseTypes[i]);
    }
    void TearDown() override {
        tag_springs::Delete_Made();
        TriggerTypeClass::Delete_All();
        while (TeamTypes.Count() > 0) delete TeamTypes[TeamTypes.Count() - 1];
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        delete Scen;
        Scen = nullptr;
        RulesWorld::TearDown();
    }

    // The text's three sections read; what the readers said in `said`.
    void Read(std::string const& text) {
        HXINIClass ini;
        Load_Rules_Text(ini, text);
        testing::internal::CaptureStderr();
        TriggerTypeClass::Read_All(ini);
        said = testing::internal::GetCapturedStderr();
    }

    // The three sections as the trigger types write them.
    static std::string Written() {
        HXINIClass ini;
        TriggerTypeClass::Write_All(ini);
        return Saved_Text(ini);
    }

    // The value of one entry of the written sections.
    static std::string Written_Line(char const* section, char const* key) {
        HXINIClass ini;
        TriggerTypeClass::Write_All(ini);
        char line[2048] = {};
        ini.Get_String(section, key, "", line, sizeof line);
        return line;
    }

    static std::vector<TEventClass const*> Chain(TriggerTypeClass const* type) {
        std::vector<TEventClass const*> chain;
        for (TEventClass const* at = type->FirstEvent; at != nullptr && chain.size() < 1000; at = at->Next)
            chain.push_back(at);
        return chain;
    }
    static std::vector<TActionClass const*> Action_Chain(TriggerTypeClass const* type) {
        std::vector<TActionClass const*> chain;
        for (TActionClass const* at = type->FirstAction; at != nullptr && chain.size() < 1000; at = at->Next)
            chain.push_back(at);
        return chain;
    }

    std::string said;
};
