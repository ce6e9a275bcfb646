// What the combat suites share: a fresh rules world whose rules text the test writes, the types
// made and read as the rules reader makes and reads them, and the saved-record trip.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "foundation/globals.h"
#include "save/swizzle.h"
#include "tests/engine/combat/combat_values.h"
#include "tests/engine/rules/record_stream.h"
#include "tests/engine/rules/rules_test_support.h"
#include "winport/original/original_save.h"

struct CombatWorld : RulesWorld {
    void TearDown() override {
        Swizzler.Reset();
        tv2port_original_save_mode = 0;
        tv2port_original_write_mode = 0;
        tv2port::reset_original_save();
        RulesWorld::TearDown();
    }

    // The warheads of [Warheads] and the weapons of [WeaponTypes] are made in order, then every
    // weapon and every warhead (those the keys made too) reads its section; the log is kept.
    void Read_Rules(std::string const& text) {
        Load_Rules_Text(ini, text);
        testing::internal::CaptureStderr();
        Make_Listed<WarheadTypeClass>("Warheads");
        Make_Listed<WeaponTypeClass>("WeaponTypes");
        for (int i = 0; i < Weapons.Count(); ++i) Weapons[i]->Read_INI(ini);
        for (int i = 0; i < Warheads.Count(); ++i) Warheads[i]->Read_INI(ini);
        log = testing::internal::GetCapturedStderr();
    }

    template <class T> void Make_Listed(char const* section) {
        int const count = ini.Entry_Count(section);
        for (int i = 0; i < count; ++i) {
            char name[128];
            if (ini.Get_String(section, ini.Get_Entry(section, i), "", name, sizeof name) > 0)
                T::Find_Or_Make(name);
        }
    }

    static LONGLONG Saved_Value(void const* type, bool windows) {
        return windows ? LONGLONG(tv2port::pointer_id(type)) : LONGLONG(reinterpret_cast<uintptr_t>(type));
    }

    // Every type but the two of the trip announces the value it was saved under.
    static void Announce_And_Process(AbstractClass const* saved, AbstractClass const* loaded, bool windows) {
        for (int i = 0; i < AbstractTypes.Count(); ++i) {
            if (AbstractTypes[i] == saved || AbstractTypes[i] == loaded) continue;
            Swizzler.Here_I_Am(Saved_Value(AbstractTypes[i], windows), AbstractTypes[i]);
        }
        Swizzler.Process_Tables();
    }

    HXINIClass ini;
    std::string log;
};
