// Every house's starting army at a multiplayer scenario's start: its base unit and a random mix of
// vehicles and infantry worth one budget, the same for every house, the rest paid out as money.
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "game/init.h"
#include "game/multiscn.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "lobby/modes_shared.h"
#include "lobby/multiplayer.h"
#include "lobby/multiplayerteam.h"
#include "objects/mission.h"
#include "rules/rules.h"
#include "session/session.h"
#include "techno/techno.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

using namespace modes;

namespace {

// Budget types: allowed to start, within the level, ownable by one of the countries in the mask.
bool Budget_Type(TechnoTypeClass const* type, unsigned mask) {
    return type != nullptr && type->AllowedToStartInMultiplayer && (unsigned(type->Owner) & mask) != 0 &&
           type->TechLevel <= BuildLevel;
}

// The budget is the average raw cost of the types that may start, times the unit count asked for.
// Vehicles that serve as base units are left out of the average; a count below 1 gives no budget.
int Start_Budget() {
    int const count_wanted = Session.Options.UnitCount;
    if (count_wanted < 1) return 0;
    unsigned mask = 0;
    for (int i = 0; i < Houses.Count(); ++i) {
        HouseClass const* house = Houses[i];
        if (house == nullptr || house->Class == nullptr || Is_Passive(house)) continue;
        // The & 31 keeps the shift within the 32 bits of the mask.
        mask |= 1u << (house->Class->CountryIndex & 31);
    }
    int sum = 0;
    int count = 0;
    for (int i = 0; i < UnitTypes.Count(); ++i) {
        UnitTypeClass const* type = UnitTypes[i];
        if (Budget_Type(type, mask) && !In_Base_Units(type)) {
            sum += type->Raw_Cost();
            count++;
        }
    }
    for (int i = 0; i < InfantryTypes.Count(); ++i) {
        auto const* type = static_cast<TechnoTypeClass const*>(InfantryTypes[i]);
        if (Budget_Type(type, mask)) {
            sum += type->Raw_Cost();
            count++;
        }
    }
    // g keeps the division from dividing by zero when no type qualifies, and adding g / 2 rounds
    // the average: a sum of 2500 over 3 types gives 2501 / 3 = 833, so ten units are worth 8330.
    int const g = count > 1 ? count : 1;
    return count_wanted * ((sum + g / 2) / g);
}

} // namespace

bool MultiplayerGameMode::Create_Starting_Objects() {
    int const budget = Start_Budget();
    for (int i = 0; i < Houses.Count(); ++i) {
        HouseClass* house = Houses[i];
        if (house == nullptr || Is_Passive(house) || Is_Start_Observer(i)) continue;
        // A fresh copy per house: GenerateStartingUnits spends it down through the reference, and
        // the next house must start from the full budget again.
        int left = budget;
        if (!SpawnBaseUnits(house, left)) return false;
        if (!GenerateStartingUnits(house, left)) return false;
        if (left > 0) house->Refund_Money(left);
        // Starting objects are not counted as built.
        for (int kind = 0; kind < 4; ++kind) house->Statistics[kind].Clear_Unit_Total();
    }
    // This draw also advances the scenario's random sequence, so taking it out would change the
    // numbers drawn after it.
    int const last = Scen->RandomNumber(0, 65535);
    Debug_Line("Finished unit generation. Random number is %d\n", last);
    (void)last;
    return true;
}

bool MultiplayerGameMode::SpawnBaseUnits(HouseClass* house, int&) {
    if (!Session.Options.Bases) return true;
    UnitTypeClass const* type = house->Get_First_Ownable(Rule->BaseUnit);
    if (type == nullptr) return false;
    auto* unit = new UnitClass(const_cast<UnitTypeClass*>(type), house);
    Coord const at = Base_Coord(house);
    // Tries the exact base coordinate first, then a scan around the base cell. Once placed, the
    // unit must not be deleted here; an unplaced one is.
    if ((at != COORD_NONE && unit->Unlimbo(at, DirType{0, 0})) ||
        Scan_Place_Object(unit, Base_Cell(house), 1))
        return true;
    delete unit;
    return false;
}

bool MultiplayerGameMode::GenerateStartingUnits(HouseClass* house, int& budget) {
    int const start = budget;
    // Nothing to spend is a success, since a false here would make Create_Starting_Objects give
    // up.
    if (start < 1) return true;
    DynamicVectorClass<TechnoTypeClass const*> vehicles;
    DynamicVectorClass<TechnoTypeClass const*> infantry;
    for (int i = 0; i < UnitTypes.Count(); ++i) {
        UnitTypeClass const* type = UnitTypes[i];
        if (May_Start(type, house) && !In_Base_Units(type)) vehicles.Add(type);
    }
    for (int i = 0; i < InfantryTypes.Count(); ++i) {
        auto const* type = static_cast<TechnoTypeClass const*>(InfantryTypes[i]);
        if (May_Start(type, house)) infantry.Add(type);
    }
    if (vehicles.Count() == 0 && infantry.Count() == 0) return false;
    Cell const cell = Base_Cell(house);
    // The 20 failures are counted over the whole run, not in a row. Running out of them still
    // returns true, and the caller pays out what is left.
    for (int failures = 0; budget > 0 && failures < 20;) {
        // About two thirds vehicles by cost, then infantry; without infantry the vehicles go on.
        bool const vehicle =
            vehicles.Count() > 0 && (unsigned(budget) > unsigned(start) / 3 || infantry.Count() == 0);
        DynamicVectorClass<TechnoTypeClass const*> const& list = vehicle ? vehicles : infantry;
        TechnoTypeClass const* type = list[Scen->RandomNumber(0, list.Count() - 1)];
        ObjectClass* object = type->Create_One_Of(house);
        if (object == nullptr || !Scan_Place_Object(object, cell, 4)) {
            delete object;
            failures++;
            continue;
        }
        // The last purchase may overshoot: a type of cost 700 bought with 100 left makes the
        // budget -600, which ends the loop and leaves nothing to refund.
        budget -= type->Raw_Cost();
        auto* techno = static_cast<TechnoClass*>(object);
        if (Scen->Special.IsInitialVeteran) techno->Veterancy.Set_Elite(true);
        techno->Set_Mission(house->IsHuman ? MISSION_GUARD : MISSION_GUARD_AREA);
    }
    return true;
}
