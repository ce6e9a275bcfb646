// The techno's fire test against the python3 model beside this file: the model draws 10,000
// seeded firer and target states and answers each; the suite builds every state on a vehicle and
// its target and asks the engine.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "techno/techno.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/child_process.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace fire_model_test {

// The model's fields, in its order.
char const* const FIELDS[] = {
    "target",
    "slave",
    "warping_in",
    "magnet",
    "warped_out",
    "deactivated",
    "sinking",
    "transporter",
    "limbo",
    "berserk",
    "berserk_friendly",
    "natural",
    "unnatural",
    "chrono",
    "cloaked",
    "tethered",
    "balloon",
    "air",
    "falling",
    "emp",
    "slot",
    "second",
    "drain",
    "drained_by",
    "drainable",
    "bunker",
    "short",
    "deploying",
    "psychedelic",
    "immune",
    "open_topped",
    "fire_in_transport",
    "target_warped_out",
    "temporal",
    "aa",
    "water",
    "naval",
    "land_targeting",
    "rearming",
    "ammo0",
    "decloak",
    "cloak_state",
    "hunter",
    "verses0",
    "target_sinking",
    "check_range",
    "far",
};

// Makes the weapons for the test; the map, the houses and the Tank type come from Battlefield.
struct FireModel : Battlefield {
    // Each weapon gets a warhead and a projectile of its own, named after it: FIRST has FIRSTH and
    // FIRSTP. A flag set on one slot's warhead therefore cannot show up on the other's.
    WeaponTypeClass* Weapon(char const* name) {
        WeaponTypeClass* weapon = new WeaponTypeClass(name);
        weapon->Damage = 10;
        weapon->Warhead = new WarheadTypeClass((std::string(name) + "H").c_str());
        weapon->Projectile = new BulletTypeClass((std::string(name) + "P").c_str());
        return weapon;
    }
};

TEST_F(FireModel, TheFireTestAnswersAsTheModelForSeededStates) {
    char const* const edition = TV2_EDITION_QM ? "qm" : "base";
    // The seed and the count are fixed, so each run compares the same 10,000 states and a failing
    // case number can be found again.
    auto model = tv2test::run_child({"/usr/bin/python3",
                                     std::string(TV2_SOURCE_DIR) + "/tests/engine/techno/fire_model.py",
                                     edition, "20261219", "10000"});
    ASSERT_EQ(model.status, 0) << model.output;
    Own->IsHuman = true;
    Enemy->IsHuman = true;
    // With this bonus and the air bonus at 0, the weapon's Range alone decides the distance: 1024
    // is four cells of 256.
    Rule->OpenToppedRangeBonus = 0;
    WeaponTypeClass* weapons[2] = {Weapon("FIRST"), Weapon("SECOND")};
    UnitTypeClass* prey = new UnitTypeClass("TPREY");
    Tank->AirRangeBonus = 0;
    for (int& frame : Tank->FiringSyncFrame) frame = -1;
    // One pair of units serves all the states. Each round therefore has to write every field the
    // model draws, or a value from the round before would leak into the next.
    UnitClass* firer = Place(25, 25);
    UnitClass* target = new UnitClass(prey, Enemy);
    ASSERT_TRUE(target->Unlimbo(Centre(26, 25), DirType{0, 0}));
    std::istringstream lines(model.output);
    std::string line;
    int cases = 0;
    std::map<int, int> answers;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::map<std::string, int> s;
        for (char const* name : FIELDS) fields >> s[name];
        std::string equals;
        int expected = -1;
        fields >> equals >> expected;
        // The "=" follows the last field. If the model and FIELDS differ in their number of
        // fields, this check stops the run before values are compared under the wrong names.
        ASSERT_EQ(equals, "=") << line;
        int const slot = s["slot"];
        WeaponTypeClass* weapon = weapons[slot];
        Tank->GetWeapon(0).WeaponType = weapons[0];
        // A state that asks for slot 1 without a second weapon puts the question to an empty slot.
        Tank->GetWeapon(1).WeaponType = s["second"] ? weapons[1] : nullptr;
        // Both weapons go back to plain values first, and the drawn flags are then set on the
        // asked slot's weapon alone. An engine that looked at the other slot would give a
        // different answer.
        for (WeaponTypeClass* w : weapons) {
            w->Range = 1024;
            w->DecloakToFire = false;
            w->Warhead->Temporal = false;
            w->Projectile->AA = false;
            for (double& v : w->Warhead->Verses) v = 1.0;
#if TV2_EDITION_QM
            w->DrainWeapon = false;
            w->FireInTransport = false;
            w->Warhead->Psychedelic = false;
#endif
        }
        weapon->Range = s["short"] ? 256 : 1024;
        weapon->DecloakToFire = s["decloak"];
        weapon->Warhead->Temporal = s["temporal"];
        weapon->Projectile->AA = s["aa"];
        for (double& v : weapon->Warhead->Verses) v = s["verses0"] ? 0.0 : 1.0;
        Tank->HunterSeeker = s["hunter"];
        Tank->NavalTargeting = s["naval"];
        Tank->LandTargeting = s["land_targeting"];
        firer->WarpingIn = s["warping_in"];
        firer->BeingWarpedOut = s["warped_out"];
        firer->IsSinking = s["sinking"];
        firer->IsFalling = s["falling"];
        firer->EmpRemaining = s["emp"] ? 10 : 0;
        firer->RearmTimer = s["rearming"] ? 30 : 0;
        firer->Ammo = s["ammo0"] ? 0 : -1;
        firer->CloakState = s["cloak_state"];
        target->IsInLimbo = s["limbo"];
        target->BeingChronoWarped = s["chrono"];
        target->CloakState = s["cloaked"] ? 2 : 0;
        target->BeingWarpedOut = s["target_warped_out"];
        target->IsSinking = s["target_sinking"];
        // The location is written directly, without taking the unit off the map. Near is one cell
        // from the firer and far is 20, well beyond a range of four; a height of 600 puts the
        // target in the air.
        target->Location = s["far"] ? Centre(45, 25, s["air"] ? 600 : 0) : Centre(26, 25, s["air"] ? 600 : 0);
        CellClass& under = Map[target->Location];
        under.Land = s["water"] ? LAND_WATER : LAND_CLEAR;
#if TV2_EDITION_QM
        weapon->DrainWeapon = s["drain"];
        weapon->FireInTransport = s["fire_in_transport"];
        weapon->Warhead->Psychedelic = s["psychedelic"];
        Tank->Natural = s["natural"];
        prey->BerserkFriendly = s["berserk_friendly"];
        prey->Unnatural = s["unnatural"];
        prey->BalloonHover = s["balloon"];
        prey->Drainable = s["drainable"];
        prey->ImmuneToPsionics = s["immune"];
        // The links point at the pair itself, so the state needs no third object.
        firer->SlaveOwner = s["slave"] ? target : nullptr;
        firer->LocomotorTarget = s["magnet"] ? target : nullptr;
        firer->Deactivated = s["deactivated"];
        firer->Transporter = s["transporter"] ? target : nullptr;
        firer->IsBerserk = s["berserk"];
        firer->IsInOpenTopped = s["open_topped"];
        firer->IsDeploying = s["deploying"];
        target->IsTethered = s["tethered"];
        target->DrainedBy = s["drained_by"] ? firer : nullptr;
        target->BunkerLink = s["bunker"] ? firer : nullptr;
#endif
        // Checks the built state before the question: if the height did not count as in the air,
        // the answer would belong to another state than the model's.
        ASSERT_EQ(target->In_Air(), s["air"] == 1) << line;
        int const got =
            int(firer->TechnoClass::Can_Fire(s["target"] ? target : nullptr, slot, s["check_range"]));
        EXPECT_EQ(got, expected) << "case " << cases << ": " << line;
        // The next state may put the target over the other cell, so the water is taken back here.
        under.Land = LAND_CLEAR;
        answers[expected]++;
        cases++;
    }
    // Without this a model that printed too few lines, or none, would pass.
    EXPECT_EQ(cases, 10000);
    // Leave the pair as the clean-up expects it.
    target->IsInLimbo = false;
    target->Location = Centre(26, 25);
#if TV2_EDITION_QM
    // The clean-up deletes the units one after the other, and a link left in place would point at
    // a unit already gone.
    firer->SlaveOwner = nullptr;
    firer->LocomotorTarget = nullptr;
    firer->Transporter = nullptr;
    target->DrainedBy = nullptr;
    target->BunkerLink = nullptr;
#endif
    // Shows how many states fell on each answer, so a draw that hardly reaches one of them can be
    // seen.
    std::string summary;
    for (auto const& [code, count] : answers)
        summary += " " + std::to_string(code) + ":" + std::to_string(count);
    std::printf("fire model: %d states, answers%s\n", cases, summary.c_str());
}

} // namespace fire_model_test
