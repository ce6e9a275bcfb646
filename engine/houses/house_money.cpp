// A house's money: credits and stored resource spent in that order, income from harvests and
// weed, the fill level its storage buildings show, and whether a computer house can still earn.
#include <climits>
#include <cstdint>
#include <cstdio>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/house_credits.h"
#include "map/verdite.h"
#include "rules/rules.h"
#include "units/unittype.h"

namespace {

// What one unit of a resource type is worth to the house, in single precision as the game works.
float Money_Unit_Value(int type) {
    if (type < 0 || type >= Verdites.Count() || Verdites[type] == nullptr) return 0.0f;
    return float(Verdites[type]->Value);
}

int Money_Held(int64_t value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

// The fill level of the house's store as it is now; the base game divides in single precision.
int Money_Fill_Now(HouseClass const& house) {
    float const total = house.OwnedVerdite.Get_Total_Amount();
#if TV2_EDITION_QM
    return Storage_Fill_Level(double(total), house.Capacity);
#else
    if (house.Capacity == 0) return 0;
    return Storage_Fill_Level(double(total / float(house.Capacity)), 1);
#endif
}

// The price of a type for the house; a type the rules do not give costs more than any money.
int Money_Cost(TechnoTypeClass const* type, HouseClass* house) {
    return type != nullptr ? type->Cost_Of(house) : INT_MAX;
}

int Money_Active(HouseClass const& house, int kind, ObjectTypeClass const* type) {
    return type != nullptr ? house.Counters[HouseClass::COUNTER_ACTIVE + kind].Value(type->Fetch_Heap_ID())
                           : 0;
}

} // namespace

int HouseClass::Available_Money() const {
    float const stored = float(OwnedVerdite.Get_Total_Value()) * float(Income_Multiplier());
    return Storage_Whole(stored + float(Balance));
}

int HouseClass::Available_Storage() const {
    return Money_Held(int64_t(Capacity) - Storage_Whole(OwnedVerdite.Get_Total_Amount()));
}

double HouseClass::Verdite_Fraction() const {
    float const total = OwnedVerdite.Get_Total_Amount();
    if (Storage_Whole(total) == 0) return 0.0;
    // Resource held without any storage fills it.
    if (Capacity == 0) return 1.0;
    return double(total / float(Capacity));
}

double HouseClass::Weed_Fraction() const {
    float const total = OwnedWeed.Get_Total_Amount();
    if (total == 0.0f) return 0.0;
    int const capacity = Rule != nullptr ? Rule->WeedCapacity : 0;
    if (capacity <= 0) return 0.0;
    return double(total) / double(capacity);
}

void HouseClass::Give_Verdite(float amount, int type) {
    Points = Storage_Whole(amount * 5.0f + float(Points));
    float const income = Money_Unit_Value(type) * float(Income_Multiplier()) * amount;
    int const before = Balance;
    Balance = Storage_Whole(income + float(Balance));
    // Only what reached the credits counts as harvested: the cut fractions and a full purse don't.
    ScoreValue = Money_Held(int64_t(ScoreValue) + (int64_t(Balance) - before));
}

int House_Harvested_Credits(HouseClass const& house) {
    return house.ScoreValue;
}

int House_Initial_Credits(HouseClass const& house) {
    return house.Static.Credits;
}

void HouseClass::Harvested_Weed(int amount, int type) {
    if (amount < 1) return;
    if (type < 0 || type >= 4) {
        std::fprintf(stderr, "houses: weed of resource type %d ignored: a store holds types 0 to 3\n", type);
        return;
    }
    int const capacity = Rule != nullptr ? Rule->WeedCapacity : 0;
    for (int unit = 0; unit < amount; ++unit) {
        if (OwnedWeed.Get_Total_Amount() >= float(capacity)) break;
        OwnedWeed.Increase_Amount(1.0f, type);
    }
}

void HouseClass::Refund_Money(int amount) {
    Balance = Money_Held(int64_t(Balance) + amount);
}

void HouseClass::Spend_Money(int amount) {
    if (amount <= 0) return;
    int const old_amount = Storage_Whole(OwnedVerdite.Get_Total_Amount());
    int const old_capacity = Capacity;

    // Credits first; a balance below 0 covers nothing.
    int const credits = Balance > 0 ? Balance : 0;
    int spent = 0;
    int remainder = 0;
    if (credits >= amount) {
        Balance -= amount;
        spent = amount;
    } else {
        spent = credits;
        if (credits > 0) Balance = 0;
        remainder = amount - credits;
    }

    // Then the stored resource, a unit at a time, building by building, lowest type first.
    if (remainder > 0 && OwnedVerdite.Get_Total_Amount() > 0.0f) {
        float const income = float(Income_Multiplier());
        for (int i = 0; i < Buildings.Count() && remainder > 0; ++i) {
            BuildingClass* const building = Buildings[i];
            if (building == nullptr) continue;
            StorageClass& store = building->VerditeStorage;
            bool stuck = false;
            while (!stuck && remainder > 0 && store.Get_Total_Amount() > 0.0f) {
                int const type = store.First_Used_Slot();
                if (type < 0) break;
                while (store.Amounts[type] > 0.0f) {
                    float const held = store.Amounts[type];
                    float const taken = store.Decrease_Amount(1.0f, type);
                    // An amount too large for a unit to show in it cannot be spent a unit at a time.
                    if (store.Amounts[type] == held) {
                        std::fprintf(stderr, "houses: a building's store of %g is too large to spend from\n",
                                     double(held));
                        stuck = true;
                        break;
                    }
                    OwnedVerdite.Decrease_Amount(taken, type);
                    int const worth = Storage_Whole(Money_Unit_Value(type) * income * taken);
                    if (worth > remainder) {
                        Balance = Money_Held(int64_t(Balance) + (worth - remainder));
                        spent += remainder;
                        remainder = 0;
                        break;
                    }
                    if (worth == remainder) {
                        spent += worth;
                        remainder = 0;
                        break;
                    }
                    remainder -= worth;
                    spent += worth;
                }
            }
        }
    }

    Silo_Redraw_Check(old_amount, old_capacity);
    CreditsSpent = Money_Held(int64_t(CreditsSpent) + spent);
}

void HouseClass::Silo_Redraw_Check(int old_amount, int old_capacity) {
    if (Storage_Fill_Level(double(old_amount), old_capacity) == Money_Fill_Now(*this)) return;
    for (int i = 0; i < Buildings.Count(); ++i) {
        BuildingClass* const building = Buildings[i];
        if (building == nullptr || building->IsInLimbo || building->Class == nullptr) continue;
        if (building->Class->SiloDamage) building->Mark(MARK_CHANGE);
    }
}

#if TV2_EDITION_QM
BuildingClass* HouseClass::Emptiest_Silo() const {
#else
BuildingClass* HouseClass::Emptiest_Storage_Building() {
#endif
    BuildingClass* best = nullptr;
    float room = 0.0f;
    for (int i = 0; i < Buildings.Count(); ++i) {
        BuildingClass* const building = Buildings[i];
        if (building == nullptr || !building->IsOnMap || building->Class == nullptr) continue;
        int const storage = building->Class->Storage;
        if (storage <= 0) continue;
        float const free = float(storage) - building->VerditeStorage.Get_Total_Amount();
        if (best == nullptr || free > room) {
            best = building;
            room = free;
        }
    }
    return best;
}

#if TV2_EDITION_QM
bool HouseClass::Can_Make_Money() {
    if (Rule == nullptr) return false;
    int const money = Available_Money();
    bool const fallback =
        Money_Active(*this, 1, Get_First_Ownable(Rule->BaseUnit)) > 0 || ConYards.Count() > 0;
    if (ResourceDestinations > 0 && ResourceGatherers > 0) return true;

    BuildingTypeClass const* const refinery = FirstBuildableFromArray(Rule->BuildRefinery);
    UnitTypeClass const* const harvester = Get_First_Ownable(Rule->HarvesterUnit);
    int64_t const refinery_cost = Money_Cost(refinery, this);
    int64_t const harvester_cost = Money_Cost(harvester, this);
    int64_t const factory_cost = Money_Cost(FirstBuildableFromArray(Rule->BuildWeapons), this);

    if (refinery == nullptr && harvester != nullptr) {
        if (ResourceGatherers > 0) return true;
        if (WeaponsFactories > 0 && money >= harvester_cost) return true;
        return money >= factory_cost + harvester_cost && fallback;
    }
    if (refinery != nullptr && harvester == nullptr) {
        if (ResourceGatherers > 0) return true;
        return money >= refinery_cost && fallback;
    }
    if (refinery != nullptr && harvester != nullptr) {
        if (ResourceDestinations == 0) return money > refinery_cost && fallback;
        if (WeaponsFactories > 0 && money >= harvester_cost) return true;
        if (!fallback) return false;
        return money >= factory_cost + harvester_cost || money >= refinery_cost;
    }
    // The rules name neither a refinery to build nor a harvester to own.
    return false;
}
#else
bool HouseClass::Can_Make_Money() {
    if (Rule == nullptr) return false;
    int const money = Available_Money();
    TypeList<BuildingTypeClass const*> const& refineries = Rule->BuildRefinery;
    TypeList<UnitTypeClass const*> const& harvesters = Rule->HarvesterUnit;
    bool const refinery = (refineries.Count() > 0 && Money_Active(*this, 0, refineries[0]) > 0) ||
                          (refineries.Count() > 1 && Money_Active(*this, 0, refineries[1]) > 0);
    int64_t const refinery_cost = Money_Cost(Get_First_Ownable(refineries), this);
    int64_t const harvester_cost = Money_Cost(Get_First_Ownable(harvesters), this);

    if (harvesters.Count() > 0 && Money_Active(*this, 1, harvesters[0]) > 0)
        return refinery || money > refinery_cost;
    if (!refinery) return money > refinery_cost;
    if (harvesters.Count() > 1 && Money_Active(*this, 1, harvesters[1]) > 0) return true;

    if (money >= refinery_cost) return true;
    TypeList<BuildingTypeClass const*> const& factories = Rule->BuildWeapons;
    int64_t const factory_cost = Money_Cost(factories.Count() > 0 ? factories[0] : nullptr, this);
    if (money >= factory_cost + harvester_cost) return true;
    for (int i = 0; i < factories.Count(); ++i) {
        if (Money_Active(*this, 0, factories[i]) > 0) return money >= harvester_cost;
    }
    return false;
}
#endif
