// The scenario suites' shared set-up: a fresh record as `Scen`, the fixture's movies listed, a
// single-player session, and tags whose timed events tell when a variable's change restarted them.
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
#include "tests/fixtures/tag_springs.h"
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
    }
    void TearDown() override {
        tag_springs::Delete_Made();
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

    // The live trigger of a tag whose type waits for global (local) variable `index` to be set and
    // for 1 second of elapsed time: a change of that variable restarts its timer at the frame then.
    static TriggerClass* Watching(bool global, int index) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%d", global ? "WATCHG" : "WATCHL", index);
        return tag_springs::Make_One(name, {{global ? 27 : 36, index}, {13, 1}})->AttachedTrigger;
    }
    // Frames move on; the watchers started since are those a change restarted.
    static bool Restarted(TriggerClass const* trigger) { return trigger->Timer.StartedAt == Frame; }

    static std::string Fixture() { return tv2test::scenario_record_text(TV2_EDITION_QM != 0); }

private:
    static void Clear_Movies() {
        for (int i = 0; i < Movies.Count(); i++) free(const_cast<char*>(Movies[i]));
        Movies.Clear();
    }
};
