// The scenario suites' shared set-up: a fresh record as `Scen`, the fixture's movies listed, a
// single-player session, the tag stand-ins' counts cleared.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "movies/movies.h"
#include "session/session.h"
#include "tests/engine/files/ini_test.h"
#include "tests/fixtures/scenario_texts.h"
#include "triggers/tag.h"

// A thing of the game with no saved image of its own, of the kind `Kind`.
template <class Base, RTTIType Kind> class UnsavedThing : public Base {
public:
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
    RTTIType Fetch_RTTI() const override { return Kind; }
    int Fetch_Object_Size() const override { return sizeof(*this); }
};

// A wide text of the record as narrow characters.
inline std::string Narrow_Text(WCHAR const* text) {
    std::string out;
    for (; *text != 0; text++) out += char(*text);
    return out;
}

class ScenarioSuite : public ::testing::Test {
protected:
    void SetUp() override {
        Frame = 0;
        Session.Type = GAME_NORMAL;
        Debug_Map = false;
        Clear_Movies();
        for (std::string const& name : tv2test::scenario_movie_names()) Movies.Add(strdup(name.c_str()));
        delete Scen;
        Scen = new ScenarioClass;
        TagGlobalResetCalls = 0;
        TagLocalResetCalls = 0;
    }
    void TearDown() override {
        delete Scen;
        Scen = nullptr;
        Clear_Movies();
        Session.Type = GAME_NORMAL;
        Frame = 0;
    }

    // Reads the record's sections and the waypoints of a scenario text into Scen, as the
    // scenario file's reader does.
    static void Read_Text(std::string const& text) {
        HXINIClass ini;
        ASSERT_TRUE(Load_Text(ini, text));
        EXPECT_TRUE(Scen->Read_INI(ini));
        Scen->Read_Waypoints(ini);
    }

    static std::string Fixture() { return tv2test::scenario_record_text(TV2_EDITION_QM != 0); }

private:
    static void Clear_Movies() {
        for (int i = 0; i < Movies.Count(); i++) free(const_cast<char*>(Movies[i]));
        Movies.Clear();
    }
};
