// What the vehicle, flyer and air-strike suites share: saves and loads in either layout, the reset
// of the save machinery after a test, and a small clear map with a scenario in play.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/ini.h"
#include "foundation/globals.h"
#include "save/swizzle.h"
#include "winerror.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/memory_stream.h"
#include "winport/original/original_save.h"
#include "units/infatype.h"
#include "units/unit.h"

namespace tv2test {

using Bytes = std::vector<unsigned char>;

// A section as an INI object holds it, "key=value" lines in the order of its entries.
inline std::string Section_Lines(INIClass& ini, char const* section) {
    std::string out;
    int const count = ini.Entry_Count(section);
    for (int i = 0; i < count; ++i) {
        char const* key = ini.Get_Entry(section, i);
        char value[512];
        ini.Get_String(section, key, "", value, sizeof value);
        out += std::string(key) + "=" + value + "\n";
    }
    return out;
}

// Every sequence of a test soldier type has frames, so that any request can be played.
inline void Give_Every_Sequence_Frames(InfantryTypeClass& type) {
    for (int doing = 0; doing < DO_COUNT; ++doing) {
        DoInfoStruct& row = type.DoControls[doing];
        row.Frame = doing * 10;
        row.Count = 3;
        row.Jump = 0;
        row.Facing = -1;
    }
}

// The bytes `save(stream)` writes, in the Windows release's layout when `windows` is set.
template <class Save> Bytes Saved_In(bool windows, Save&& save) {
    tv2port_original_write_mode = windows ? 1 : 0;
    MemoryStream stream;
    EXPECT_EQ(save(static_cast<IStream*>(&stream)), S_OK);
    tv2port_original_write_mode = 0;
    return stream.bytes();
}

// What `load(stream)` answers for `bytes`, read in the Windows release's layout when `windows` is
// set.
template <class Load> HRESULT Loaded_In(Bytes const& bytes, bool windows, Load&& load) {
    tv2port_original_save_mode = windows ? 1 : 0;
    MemoryStream stream(bytes);
    HRESULT const result = load(static_cast<IStream*>(&stream));
    tv2port_original_save_mode = 0;
    return result;
}

// Leaves no fix-up queued and both layouts switched off.
inline void Reset_Saving() {
    Swizzler.Reset();
    tv2port_original_save_mode = 0;
    tv2port_original_write_mode = 0;
    tv2port::reset_original_save();
}

// The rules world with the save machinery reset after each test.
struct UnitsWorld : RulesWorld {
    void TearDown() override {
        Reset_Saving();
        RulesWorld::TearDown();
    }
};

// A clear 20 x 20 map with a scenario in play; the vehicles made on it go with it.
struct ClearMapInPlay {
    void Start() {
        Make_Map(20, 20);
        Clear_Land();
        scenario.Start();
    }
    void Stop() {
        for (int i = Units.Count() - 1; i >= 0; --i) delete Units[i];
        scenario.Stop();
    }
    ScenarioInPlay scenario;
};

} // namespace tv2test
