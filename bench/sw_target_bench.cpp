// A computer house's super-weapon target by value over 3,000 technos of four houses (soldiers,
// vehicles and buildings, some cloaked), beside a plain loop that reads each techno's owner and the
// cell of its centre, the least the pick must look at (goal: at most 8 times).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "techno/techno.h"
#include "tests/engine/rules/rules_world.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

constexpr int TECHNOS = 3000;

// Fills the global rules, scenario, map and object lists on construction and empties them on
// destruction, so only one may exist at a time.
struct Battlefield {
    Battlefield() {
        bench::QuietStderr const quiet;
        Clear_Rules_World();
        Rule = new RulesClass;
        Scen = new ScenarioClass;
        // A fixed seed, so any rolls drawn from the scenario start from the same state in every
        // battlefield.
        Scen->RandomNumber = Random2Class(0x5EED);
        Session.Type = GAME_SKIRMISH;
        if (Map.Cells.Length() == 0) Map.One_Time();
        Map.Free_Cells();
        Map.Init_Clear();
        Map.LocalSize = TRect<int>(0, 0, 0, 0);
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 100, 100));
        Map.Set_Local_Dimensions(TRect<int>(4, 4, 80, 80));
        for (TypeList<int>* list : {&Rule->AIIonCannonConYardValue, &Rule->AIIonCannonWarFactoryValue,
                                    &Rule->AIIonCannonPowerValue, &Rule->AIIonCannonEngineerValue,
                                    &Rule->AIIonCannonHarvesterValue, &Rule->AIIonCannonAPCValue}) {
            // Cleared first so that each list holds exactly the three values 3, 5 and 7, whatever
            // the new rules put there.
            list->Clear();
            for (int v : {3, 5, 7}) list->Add(v);
        }
        for (char const* name : {"BENCHA", "BENCHB", "BENCHC", "BENCHD"})
            Houses_Made.push_back(new HouseClass(new HouseTypeClass(name)));
        Picker = Houses_Made[0];
        // The enemy is given as a house number, not a pointer: 1 is the second house made, the one
        // the reference loop compares owners with.
        Picker->Enemy = 1;
        InfantryTypeClass* soldier = new InfantryTypeClass("BSOLDIER");
        InfantryTypeClass* engineer = new InfantryTypeClass("BENGINEER");
        engineer->Engineer = true;
        UnitTypeClass* harvester = new UnitTypeClass("BHARV");
        harvester->Harvester = true;
        UnitTypeClass* apc = new UnitTypeClass("BAPC");
        apc->Passengers = 4;
        BuildingTypeClass* yard = BuildingTypeClass::Find_Or_Make("BYARD");
        yard->Factory = RTTI_BUILDINGTYPE;
        BuildingTypeClass* plant = BuildingTypeClass::Find_Or_Make("BPLANT");
        plant->PowerBonus = 100;
        // The standard fixes this generator's output for a given seed, and plain remainders are
        // used because the results of the library's distributions vary between implementations.
        std::mt19937 random(3000);
        for (int i = 0; i < TECHNOS; i++) {
            HouseClass* owner = Houses_Made[random() % 4];
            TechnoClass* techno = nullptr;
            // Of six equal draws one gives an engineer, two a soldier, one a vehicle and two a
            // building: about 500, 1,000, 500 and 1,000 of the 3,000. Vehicles and buildings are
            // then split evenly between their two types.
            switch (random() % 6) {
            case 0:
                techno = new InfantryClass(engineer, owner);
                break;
            case 1:
            case 2:
                techno = new InfantryClass(soldier, owner);
                break;
            case 3:
                techno = new UnitClass(random() % 2 ? harvester : apc, owner);
                break;
            default:
                techno = new BuildingClass(random() % 2 ? yard : plant, owner);
                break;
            }
            // Puts the techno at the centre of a cell from 20 to 179 on each axis: a draw of 0
            // gives 20 * 256 + 128 = 5248. The fields are written directly instead of going
            // through Unlimbo, so nothing checks the spot and several technos may share a cell.
            techno->Location =
                Coord(int(20 + random() % 160) * 256 + 128, int(20 + random() % 160) * 256 + 128, 0);
            techno->IsInLimbo = false;
            techno->IsAlive = true;
            // One in twenty, about 150 in all.
            if (random() % 20 == 0) techno->CloakState = 2;
        }
    }
    // Technos go before the houses because each one points to its owner. Both loops delete from
    // the end and rely on the destructors to shorten the lists, or they would not finish.
    ~Battlefield() {
        bench::QuietStderr const quiet;
        // The technos were put on the field by writing this flag, so they are taken off the same
        // way, all of them before the first is deleted.
        for (int i = 0; i < Technos.Count(); i++) Technos[i]->IsInLimbo = true;
        while (Technos.Count() > 0) delete Technos[Technos.Count() - 1];
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        delete Scen;
        Scen = nullptr;
        Map.Free_Cells();
        Clear_Rules_World();
    }

    std::vector<HouseClass*> Houses_Made;
    HouseClass* Picker = nullptr;
};

// Gives both editions one name for the pick; the choice is made at compile time, so it adds no
// branch to the measured call.
Cell Pick(HouseClass const* house) {
#if TV2_EDITION_QM
    return house->PickIonCannonTarget();
#else
    return house->Best_Super_Weapon_Target();
#endif
}

void sw_target_vs_owner_and_cell(benchmark::State& state) {
    // Made anew for each call of the benchmark and outside both lambdas, so building the 3,000
    // technos is not part of either pass.
    Battlefield field;
    HouseClass const* const enemy = field.Houses_Made[1];
    int sink = 0;
    bench::Side_By_Side(
        state, double(TECHNOS),
        [&] {
            Cell const cell = Pick(field.Picker);
            sink += cell.X;
            benchmark::DoNotOptimize(cell);
        },
        [&] {
            int sum = 0;
            for (int i = 0; i < Technos.Count(); i++) {
                TechnoClass const* const techno = Technos[i];
                Cell const cell = Cell_Of(techno->Center_Coord());
                // The owner test and both cell coordinates all feed the sum, so the compiler
                // cannot drop any of the reads being measured.
                sum += (techno->House == enemy ? 1 : 0) + cell.X + cell.Y;
            }
            sink += sum;
            benchmark::DoNotOptimize(sum);
        },
        "Mtechnos");
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(sw_target_vs_owner_and_cell);

} // namespace

BENCHMARK_MAIN();
