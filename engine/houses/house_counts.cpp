// A house's counts of what it owns, has on the map and has built, kept as its objects come and go,
// and what it may build from them: prerequisites, tech level, stolen technology and build limits.
#include <cstring>
#include <climits>
#include <cstdio>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "objects/factory.h"
#include "rules/rules.h"
#include "session/session.h"
#include "techno/techno.h"
#include "triggers/tag.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

// Gives -1 for a null house or one without a class, an index Count_Has_Bit answers with false, so
// such a house passes no Owner test. Names are compared exactly, case included, and the first
// country in the list that matches wins.
int House_Parent_Country_Index(HouseClass const* house) {
    if (house == nullptr || house->Class == nullptr) return -1;
    // A parent no country is named by leaves the country its own parent.
    for (int i = 0; i < HouseTypes.Count(); ++i) {
        HouseTypeClass const* country = HouseTypes[i];
        if (country != nullptr && std::strcmp(country->IDName, house->Class->ParentCountry) == 0)
            return int(country->CountryIndex);
    }
    return int(house->Class->CountryIndex);
}

namespace {

// The counters' order of kinds: buildings, units, infantry, aircraft; -1 for anything else.
int Count_Kind(RTTIType kind) {
    // An object's kind and its type's kind share a slot, so a count raised for an object is found
    // again from its type. The tracking methods write the offsets 1, 2 and 3 as plain numbers, so
    // this order cannot change without them.
    switch (kind) {
    case RTTI_BUILDING:
    case RTTI_BUILDINGTYPE:
        return 0;
    case RTTI_UNIT:
    case RTTI_UNITTYPE:
        return 1;
    case RTTI_INFANTRY:
    case RTTI_INFANTRYTYPE:
        return 2;
    case RTTI_AIRCRAFT:
    case RTTI_AIRCRAFTTYPE:
        return 3;
    default:
        return -1;
    }
}

// The type's heap index, which a type without one (below 0) lacks: its counts are never touched.
int Count_Index(ObjectTypeClass const* type) {
    int const index = type->Fetch_Heap_ID();
    if (index < 0) std::fprintf(stderr, "houses: type %s has no index to count it by\n", type->IDName);
    return index;
}

// A null type or one without an index reads as 0, so callers may pass an optional rules entry
// without testing it first.
int Count_Value(CounterClass const& counter, ObjectTypeClass const* type) {
    if (type == nullptr) return 0;
    int const index = Count_Index(type);
    return index < 0 ? 0 : counter.Value(index);
}

// Unlike Count_Value this does not test for null, so callers must have a type in hand. A type
// without an index is reported and left uncounted here and in Count_Down alike, which keeps the
// pair balanced.
void Count_Up(CounterClass& counter, ObjectTypeClass const* type) {
    int const index = Count_Index(type);
    if (index >= 0) counter.Increment(index);
}

void Count_Down(CounterClass& counter, ObjectTypeClass const* type) {
    int const index = Count_Index(type);
    if (index >= 0) counter.Decrement(index);
}

// Whether a house bit mask has the bit of a country index; a mask has bits for 0 to 31 only.
bool Count_Has_Bit(int mask, int index) {
    // A house without a class arrives here as -1. The false answer then refuses it a type with
    // required houses, but does not bar it from a type with forbidden ones.
    if (index < 0 || index > 31) {
        std::fprintf(stderr, "houses: country index %d has no house bit\n", index);
        return false;
    }
    // The mask is shifted as unsigned so that bit 31 reads like the others. With mask 5, index 2
    // shifts it to 1 and answers true, while index 1 shifts it to 2 and answers false.
    return ((unsigned(mask) >> unsigned(index)) & 1u) != 0;
}

// The house's own country, for the RequiredHouses and ForbiddenHouses masks. The Owner mask is
// tested against the parent country instead, so the two indexes must not be swapped.
int Own_Country_Index(HouseClass const& house) {
    return house.Class != nullptr ? int(house.Class->CountryIndex) : -1;
}

// Narrows to the four counted kinds before the cast, which is what makes the cast valid. A null
// result means the type is outside the counters altogether.
TechnoTypeClass const* Count_Techno_Type(ObjectTypeClass const* type) {
    if (type == nullptr || Count_Kind(type->Fetch_RTTI()) < 0) return nullptr;
    return static_cast<TechnoTypeClass const*>(type);
}

bool In_List(TypeList<BuildingTypeClass const*> const& list, BuildingTypeClass const* type) {
    for (int i = 0; i < list.Count(); ++i) {
        if (list[i] == type) return true;
    }
    return false;
}

// The super weapons the game may switch off are switched off, and the type grants one of them.
bool Super_Weapon_Barred(HouseClass const& house, BuildingTypeClass const* type) {
#if TV2_EDITION_QM
    if (Unsorted::SWAllowed) return false;
#else
    if (AllowDisableableSupers) return false;
#endif
    // A type that grants no super weapon, or an index beyond the house's own list, is not barred.
    // The range test must come before the list is read.
    if (type->SuperWeapon < 0 || type->SuperWeapon >= house.Supers.Count()) return false;
    SuperClass const* const weapon = house.Supers[type->SuperWeapon];
    return weapon != nullptr && weapon->Type != nullptr && weapon->Type->DisableableFromShell;
}

// The country, side and super-weapon tests of a building type the house may build now.
bool Buildable_By_Country(HouseClass const& house, BuildingTypeClass const* type, bool tech_exempt) {
    // Tests run from Owner through required and forbidden houses to the side, and the first
    // failure refuses. Prerequisites, tech level and build limits play no part here; those belong
    // to Can_Build.
    if (!Count_Has_Bit(type->Owner, House_Parent_Country_Index(&house))) return false;
    int const own = Own_Country_Index(house);
    // A mask of -1 means no restriction and has to be tested before its bits. All its bits are
    // set, so read as a plain mask, ForbiddenHouses at -1 would forbid countries 0 to 31.
    if (type->RequiredHouses != -1 && !Count_Has_Bit(type->RequiredHouses, own)) return false;
    if (type->ForbiddenHouses != -1 && Count_Has_Bit(type->ForbiddenHouses, own)) return false;
    int const side = house.Class != nullptr ? house.Class->Side : -1;
    if (type->AIBasePlanningSide != -1 && type->AIBasePlanningSide != side) return false;
    if (!Super_Weapon_Barred(house, type)) return true;
    // Reached only for a barred type. With tech_exempt set, a type listed in BuildTech is let
    // through all the same; without it the bar stands.
    return tech_exempt && Rule != nullptr && In_List(Rule->BuildTech, type);
}

// A building counted among the house's vehicles.
bool Counts_As_Unit(BuildingClass const* building) {
#if TV2_EDITION_QM
    // Tracking_Add and Tracking_Remove both ask this to choose between UnitCount and
    // BuildingCount, so a building must get the same answer at both ends or one total gains what
    // the other loses.
    BuildingTypeClass const* const type = building->Class;
    return building->IsStrange() ||
           (type != nullptr && type->UndeploysInto != nullptr && type->UndeploysInto->ResourceGatherer);
#else
    return building->Considered_Vehicle();
#endif
}

bool Skips_Ownership(TechnoTypeClass const* type) {
#if TV2_EDITION_QM
    // Types skipped here get no owned count, no house total and no bought statistic, though their
    // objects are still marked as tracked.
    return type->Insignificant || type->DontScore;
#else
    return type->Insignificant;
#endif
}

bool Skips_Presence(TechnoTypeClass const* type) {
#if TV2_EDITION_QM
    // Narrower than the ownership test: an Insignificant type that still scores is counted as
    // active on the map while its owned count stays at 0.
    return type->DontScore;
#else
    (void)type;
    return false;
#endif
}

// A soldier a sold or destroyed building let out as its crew of a Nominal type.
bool Released_Crew(TechnoClass const* techno, TechnoTypeClass const* type) {
    // The kind is tested first because the cast to infantry in the last term is valid for a
    // soldier only.
    return techno->Fetch_RTTI() == RTTI_INFANTRY && type->Nominal &&
           static_cast<InfantryClass const*>(techno)->IsTechnician;
}

// The house's vehicles that a thief of the type took over.
int Stolen_Vehicles(HouseClass const& house, InfantryTypeClass const* type) {
    // A soldier riding in a vehicle it took still fills a place under its type's build limit; both
    // limit tests add this number to the owned count. The early return spares other types the walk
    // over all units.
    if (!type->VehicleThief) return 0;
    int count = 0;
    for (int i = 0; i < Units.Count(); ++i) {
        UnitClass const* const unit = Units[i];
        if (unit != nullptr && unit->House == &house && unit->HijackerType == type->ArrayIndex) count++;
    }
    return count;
}

// An entry of a rules list names a building type; the counters are never grown past the types.
bool Building_Index(int index) {
    return index >= 0 && index < BuildingTypes.Count();
}

// The prerequisite entries of a type, each met or not.
bool Prerequisite_Group_Met(HouseClass const& house, TypeList<int> const& group) {
    // One active building out of the group is enough. For a group of types 4 and 9 with counts 0
    // and 2, entry 4 fails and entry 9 meets it; an empty group is not met.
    CounterClass const& active = house.Counters[HouseClass::COUNTER_ACTIVE];
    for (int i = 0; i < group.Count(); ++i) {
        if (Building_Index(group[i]) && active.Value(group[i]) > 0) return true;
    }
    return false;
}

bool Upgrade_Met(HouseClass const& house, BuildingTypeClass const* upgrade) {
    for (int i = house.Buildings.Count() - 1; i >= 0; --i) {
        BuildingClass const* const building = house.Buildings[i];
        // Buildings in limbo or not switched on are passed over, as are those being sold or with a
        // sale queued, so their upgrades do not meet a prerequisite.
        if (building == nullptr || building->IsInLimbo || !building->IsOn) continue;
        if (building->Get_Mission() == MISSION_SELLING || building->MissionQueue == MISSION_SELLING) continue;
        for (BuildingTypeClass const* slot : building->Upgrades) {
            if (slot == upgrade) return true;
        }
        return false;
    }
    return false;
}

bool Prerequisite_Met(HouseClass const& house, int entry) {
    // Entries -1 to -6 stand for groups from the rules, while 0 and above are indexes into
    // BuildingTypes. Without rules no entry is met, not even a plain building index.
    if (Rule == nullptr) return false;
    switch (entry) {
    case -1:
        return Prerequisite_Group_Met(house, Rule->PrerequisitePower);
    case -2:
        return Prerequisite_Group_Met(house, Rule->PrerequisiteFactory);
    case -3:
        return Prerequisite_Group_Met(house, Rule->PrerequisiteBarracks);
    case -4:
        return Prerequisite_Group_Met(house, Rule->PrerequisiteRadar);
    case -5:
        return Prerequisite_Group_Met(house, Rule->PrerequisiteTech);
    case -6:
        if (Prerequisite_Group_Met(house, Rule->PrerequisiteProc)) return true;
#if TV2_EDITION_QM
        // The slot after COUNTER_ACTIVE is the one for units, so here a vehicle on the map can
        // stand in for a building. If the rules name no alternate, the count reads 0 and the entry
        // is not met.
        return Count_Value(house.Counters[HouseClass::COUNTER_ACTIVE + 1], Rule->PrerequisiteProcAlternate) >
               0;
#else
        return false;
#endif
    default:
        break;
    }
    // Numbers below -6, past the end of the list or naming an empty slot count as unmet, so a bad
    // entry blocks the type that asks for it.
    if (entry < 0 || entry >= BuildingTypes.Count() || BuildingTypes[entry] == nullptr) return false;
    BuildingTypeClass const* const type = BuildingTypes[entry];
    // A type that names a building it powers up is looked for in the upgrade slots of standing
    // buildings, not in the active counter.
    if (type->PowersUpBuilding[0] != '\0') return Upgrade_Met(house, type);
    return house.Counters[HouseClass::COUNTER_ACTIVE].Value(entry) != 0;
}

} // namespace

// ---- Build permission ----

int HouseClass::Can_Build(ObjectTypeClass const* object_type, bool skip_prerequisites,
                          bool count_production) const {
    // Answers 1 for may build, 0 for refused and -1 for a positive build limit that is used up for
    // now. Permission is tested first, then the limit. Anything that is not a counted techno type,
    // null included, answers 1.
    TechnoTypeClass const* const type = Count_Techno_Type(object_type);
    if (type == nullptr) return 1;
    RTTIType const kind = type->Fetch_RTTI();

    // While this stays true every permission test below applies. Once false, through the caller,
    // an override or a secret lab, it skips tech level, stolen technology, countries and super
    // weapons as well as prerequisites, leaving just the build limit.
    bool held = !skip_prerequisites;
    // An active building of an overriding type lets the type past every prerequisite test.
    if (held) {
        for (int i = 0; i < type->PrerequisiteOverride.Count(); ++i) {
            int const entry = type->PrerequisiteOverride[i];
            if (Building_Index(entry) && Counters[COUNTER_ACTIVE].Value(entry) >= 1) {
                held = false;
                break;
            }
        }
    }
#if TV2_EDITION_QM
    if (held) {
        for (int i = 0; i < SecretLabs.Count(); ++i) {
            // A type offered by one of the house's secret labs is treated like an override:
            // permission is granted and only the limit still counts.
            if (SecretLabs[i] != nullptr && SecretLabs[i]->GetSecretProduction() == type) {
                held = false;
                break;
            }
        }
    }
#endif
    if (held) {
        // A level of -1 marks a type that cannot be built by normal means. It needs its own test
        // because -1 would pass the comparison with the game's tech level further down.
        if (type->TechLevel == -1) return 0;
        if (type->RequiresStolenAlliedTech && !LabInfiltrated[LAB_SIDE_0]) return 0;
        if (type->RequiresStolenSovietTech && !LabInfiltrated[LAB_SIDE_1]) return 0;
#if TV2_EDITION_QM
        if (type->RequiresStolenThirdTech && !LabInfiltrated[LAB_SIDE_2]) return 0;
#endif
        int const own = Own_Country_Index(*this);
        if (type->RequiredHouses != -1 && !Count_Has_Bit(type->RequiredHouses, own)) return 0;
        if (type->ForbiddenHouses != -1 && Count_Has_Bit(type->ForbiddenHouses, own)) return 0;
        if (kind == RTTI_BUILDINGTYPE) {
            BuildingTypeClass const* const building = static_cast<BuildingTypeClass const*>(type);
#if TV2_EDITION_QM
            // A barred super-weapon building is still allowed here if the rules list it in
            // BuildTech, the same exemption that Buildable_By_Country gives when tech_exempt is
            // set.
            if (Super_Weapon_Barred(*this, building) &&
                !(Rule != nullptr && In_List(Rule->BuildTech, building)))
                return 0;
#else
            if (Super_Weapon_Barred(*this, building)) return 0;
#endif
        }
        // The type's level may equal the game's but not exceed it: with the game at 5, a type of
        // level 5 passes and one of level 6 is refused.
        if (type->TechLevel > Static.TechLevel) return 0;
        // Only a human's house, or in a campaign the player's, is held to the prerequisites.
        bool const held_to_prerequisites = IsHuman || (Session.Type == GAME_NORMAL && PlayerControl);
        // This return also leaves out the build limit below, so for such a house a 1 from here
        // says nothing about limits; Is_Build_Limited answers that separately.
        if (!held_to_prerequisites) return 1;
        for (int i = 0; i < type->Prerequisite.Count(); ++i) {
            // Every entry of the list must be met, in contrast to the inside of a group, where one
            // building is enough.
            if (!Prerequisite_Met(*this, type->Prerequisite[i])) return 0;
        }
    }

    // A positive limit caps how many are owned at one time, so losses free a place. A limit of
    // zero or less caps the number ever built at its size: -3 allows three in all, and 0 allows
    // none.
    int const limit = type->BuildLimit;
    int const owned = Count_Value(Counters[COUNTER_OWNED + Count_Kind(kind)], type);
    int const built = Count_Value(Counters[COUNTER_BUILT + Count_Kind(kind)], type);
    if (kind == RTTI_INFANTRYTYPE) {
        // Widened before negation, since the lowest int has no positive counterpart. With limit
        // -3, built counts 0 to 2 go on and 3 is refused with 0 rather than -1, because no loss
        // can free a place.
        if (limit <= 0 && built >= -(long long)limit) return 0;
        int const n = owned + Stolen_Vehicles(*this, static_cast<InfantryTypeClass const*>(type));
        if (limit > 0 && n >= limit) {
            // With count_production set, a type exactly at its limit still answers 1 while a
            // factory of the house is producing it. With limit 1, one owned and one in production
            // the answer is 1; with two owned it is -1 whatever the factories do.
            if (!count_production || n != limit) return -1;
            return Factory_Producing_This(type) != nullptr ? 1 : -1;
        }
        return 1;
    }
    if (limit > 0) {
        // For the other kinds the production exception holds at or above the limit, not just when
        // the count equals it as for infantry.
        if (owned < limit) return 1;
        if (!count_production) return -1;
        return Factory_Producing_This(type) != nullptr ? 1 : -1;
    }
    return built < -(long long)limit ? 1 : 0;
}

bool HouseClass::Is_Build_Limited(TechnoTypeClass const* type) const {
    // Unlike Can_Build this answers yes or no and adds what is queued. A null type counts as
    // limited, and a kind outside the four counted ones as unlimited.
    if (type == nullptr) return true;
    RTTIType const kind = type->Fetch_RTTI();
    int const count_kind = Count_Kind(kind);
    if (count_kind < 0) return false;
    FactoryClass const* const factory = Fetch_Factory(kind, type->Naval, 0);
    // Without a factory for this kind nothing is queued, and the limit is judged by the counters
    // alone.
    int const queued = factory != nullptr ? factory->Total(type) : 0;
    // Aircraft bound to an airport are limited by docks, and their BuildLimit is not looked at.
    // All pad aircraft types share the docks: with 4 docks, 3 aircraft active and 1 queued make 4,
    // so a further one is refused.
    if (kind == RTTI_AIRCRAFTTYPE && static_cast<AircraftTypeClass const*>(type)->AirportBound) {
        long long docked = 0;
        if (Rule != nullptr) {
            for (int i = 0; i < Rule->PadAircraft.Count(); ++i) {
                AircraftTypeClass const* const pad = Rule->PadAircraft[i];
                if (pad == nullptr) continue;
                docked += Count_Value(Counters[COUNTER_ACTIVE + 3], pad);
                if (factory != nullptr) docked += factory->Total(pad);
            }
        }
        return docked >= AirportDocks;
    }
    // Held in 64 bits so that negating the limit and adding the queue to the counts cannot
    // overflow.
    long long const limit = type->BuildLimit;
    long long const owned = Count_Value(Counters[COUNTER_OWNED + count_kind], type);
    long long const built = Count_Value(Counters[COUNTER_BUILT + count_kind], type);
    if (kind == RTTI_INFANTRYTYPE) {
        // Queued items count as built already: with limit -5, 3 built and 2 queued reach 5 and no
        // more may be ordered.
        if (limit <= 0 && queued + built >= -limit) return true;
        long long const n = owned + Stolen_Vehicles(*this, static_cast<InfantryTypeClass const*>(type));
        return limit > 0 && queued + n >= limit;
    }
    if (limit <= 0) return queued + built >= -limit;
    // The same sum against the number owned: with limit 2, one owned and one queued already fill
    // it, though Can_Build, which leaves the queue out, would still see a free place.
    return queued + owned >= limit;
}

UnitTypeClass const* HouseClass::Get_First_Ownable(TypeList<UnitTypeClass const*> const& list) const {
    // List order is the order of preference, as the first type whose Owner mask holds the parent
    // country is returned. Null means that none fits, so callers must test the result.
    int const country = House_Parent_Country_Index(this);
    for (int i = 0; i < list.Count(); ++i) {
        if (list[i] != nullptr && Count_Has_Bit(list[i]->Owner, country)) return list[i];
    }
    return nullptr;
}

BuildingTypeClass const* HouseClass::Get_First_Ownable(TypeList<BuildingTypeClass const*> const& list) const {
#if TV2_EDITION_QM
    // This edition tests the owner bit alone; the country, side and super-weapon tests are left to
    // FirstBuildableFromArray.
    int const country = House_Parent_Country_Index(this);
    for (int i = 0; i < list.Count(); ++i) {
        if (list[i] != nullptr && Count_Has_Bit(list[i]->Owner, country)) return list[i];
    }
#else
    // The base game has no separate look-up of what is buildable now: this one tests it all.
    for (int i = 0; i < list.Count(); ++i) {
        if (list[i] != nullptr && Buildable_By_Country(*this, list[i], false)) return list[i];
    }
#endif
    return nullptr;
}

#if TV2_EDITION_QM
BuildingTypeClass const*
HouseClass::FirstBuildableFromArray(TypeList<BuildingTypeClass const*> const& list) const {
    // Passing true lets types listed in BuildTech past the super-weapon bar. The first entry that
    // passes is returned, or null if none does.
    for (int i = 0; i < list.Count(); ++i) {
        if (list[i] != nullptr && Buildable_By_Country(*this, list[i], true)) return list[i];
    }
    return nullptr;
}
#endif

FactoryClass* HouseClass::Factory_Producing_This(ObjectTypeClass const* type) const {
    if (type == nullptr) return nullptr;
    // Walks the global factory list rather than a list of the house, hence the owner test. A
    // factory holding no object is passed over, and types are compared by address. What merely
    // waits in a queue is not found.
    for (int i = 0; i < ::Factories.Count(); ++i) {
        FactoryClass* const factory = ::Factories[i];
        if (factory == nullptr || factory->House != this) continue;
        TechnoClass const* const object = factory->Get_Object();
        if (object != nullptr && static_cast<ObjectTypeClass const*>(object->Techno_Type_Class()) == type)
            return factory;
    }
    return nullptr;
}

// ---- Category queries: every techno of the house, in limbo or not ----

int HouseClass::Category_Quantity(CategoryType category) const {
    int count = 0;
    for (int i = 0; i < Technos.Count(); ++i) {
        TechnoClass const* const techno = Technos[i];
        // Reads the global list afresh on each call instead of a kept counter, so the answer needs
        // no upkeep but costs a walk over every techno in the game.
        if (techno == nullptr || techno->Owner_HouseClass() != this) continue;
        TechnoTypeClass const* const type = techno->Techno_Type_Class();
        if (type != nullptr && type->Category == category) count++;
    }
    return count;
}

int HouseClass::Category_Power(CategoryType category) const {
    // Summed in 64 bits and clamped to the int range at the end, so a very large army reads as
    // INT_MAX instead of wrapping to a negative power.
    long long power = 0;
    for (int i = 0; i < Technos.Count(); ++i) {
        TechnoClass const* const techno = Technos[i];
        if (techno == nullptr || techno->Owner_HouseClass() != this) continue;
        TechnoTypeClass const* const type = techno->Techno_Type_Class();
        if (type != nullptr && type->Category == category)
            power += (long long)type->ThreatPosed + type->Points;
    }
    if (power > INT_MAX) return INT_MAX;
    if (power < INT_MIN) return INT_MIN;
    return int(power);
}

int HouseClass::Apparent_Category_Quantity(CategoryType category) const {
    // The apparent figures are the true ones: both of these methods pass straight on to the exact
    // query.
    return Category_Quantity(category);
}

int HouseClass::Apparent_Category_Power(CategoryType category) const {
    return Category_Power(category);
}

int HouseClass::Units_Of(UnitTypeClass const* type) const {
    // Owned units, including those in limbo, since the owned counters do not follow an object's
    // moves on and off the map.
    return Count_Value(Counters[COUNTER_OWNED + 1], type);
}

int HouseClass::Buildings_Of(BuildingTypeClass const* type) const {
    return Count_Value(Counters[COUNTER_OWNED], type);
}

void HouseClass::Tally_Crate(int kind) {
    Statistics[STATS_CRATES].Increment_Unit_Total(kind);
}

#if TV2_EDITION_QM
int HouseClass::Active_Gatherers() const {
    // Kept up by Tracking_Active_Add and Tracking_Active_Remove, so it covers gatherers on the map
    // and not those merely owned.
    return ResourceGatherers;
}
#endif

// ---- Ownership: from an object's making to its end, and through capture ----

// The destroyed half of the statistics trackers, in their order of kinds; the tracker checks the
// type index.
void HouseClass::Tracker_Kill(RTTIType kind, int type_index) {
    // Trackers 0 to 3 hold the bought half in the same order: aircraft, infantry, units,
    // buildings. This differs from the counters' order, so Count_Kind must not be used to pick a
    // tracker. Type kinds give -1 and are ignored.
    int const tracker = kind == RTTI_AIRCRAFT   ? 4
                        : kind == RTTI_INFANTRY ? 5
                        : kind == RTTI_UNIT     ? 6
                        : kind == RTTI_BUILDING ? 7
                                                : -1;
    if (tracker >= 0) Statistics[tracker].Increment_Unit_Total(type_index);
}

void HouseClass::Tracking_Add(TechnoClass const* techno) {
    if (techno == nullptr) return;
    TechnoClass* const object = const_cast<TechnoClass*>(techno);
    // Read before the mark is set, since the infantry case needs to know whether this is a first
    // entry. The mark is set ahead of the skip test, so objects of uncounted types carry it too.
    bool const was_tracked = object->IsTrackedByHouse;
    object->IsTrackedByHouse = true;
    TechnoTypeClass const* const type = techno->Techno_Type_Class();
    if (type == nullptr || Skips_Ownership(type)) return;
    int const index = type->Fetch_Heap_ID();
    switch (techno->Fetch_RTTI()) {
    case RTTI_UNIT:
        UnitCount++;
        // Naval units that can carry passengers are left out of NavalUnitCount, though they do
        // count in UnitCount. Tracking_Remove must use the same condition.
        if (type->Naval && type->Passengers == 0) NavalUnitCount++;
        Count_Up(Counters[COUNTER_OWNED + 1], type);
        if (index >= 0) Statistics[2].Increment_Unit_Total(index);
        break;
    case RTTI_AIRCRAFT:
        AircraftCount++;
        Count_Up(Counters[COUNTER_OWNED + 3], type);
        if (index >= 0) Statistics[0].Increment_Unit_Total(index);
        break;
    case RTTI_BUILDING:
        // A building that counts as a vehicle moves only the house total. Its type count and
        // statistic stay with the buildings, so Buildings_Of still finds it.
        if (Counts_As_Unit(static_cast<BuildingClass const*>(techno))) {
            UnitCount++;
        } else {
            BuildingCount++;
        }
        Count_Up(Counters[COUNTER_OWNED], type);
        if (index >= 0) Statistics[3].Increment_Unit_Total(index);
        break;
    case RTTI_INFANTRY:
#if TV2_EDITION_QM
        // Counted once however often it is entered, and not while inside an absorbing building.
        if (!was_tracked && !object->IsAbsorbedCounted) InfantryCount++;
#else
        (void)was_tracked;
        InfantryCount++;
#endif
        Count_Up(Counters[COUNTER_OWNED + 2], type);
        if (index >= 0) Statistics[1].Increment_Unit_Total(index);
        break;
    default:
        break;
    }
}

void HouseClass::Tracking_Remove(TechnoClass const* techno) {
    if (techno == nullptr) return;
    TechnoClass* const object = const_cast<TechnoClass*>(techno);
    // Takes back the totals and owned counts of Tracking_Add, with the mark again read before it
    // is cleared. The statistics are left alone, because they are running totals of what was
    // gained, not of what is still held.
    bool const was_tracked = object->IsTrackedByHouse;
    object->IsTrackedByHouse = false;
    TechnoTypeClass const* const type = techno->Techno_Type_Class();
    if (type == nullptr || Skips_Ownership(type)) return;
    switch (techno->Fetch_RTTI()) {
    case RTTI_UNIT:
        UnitCount--;
        if (type->Naval && type->Passengers == 0) NavalUnitCount--;
        Count_Down(Counters[COUNTER_OWNED + 1], type);
        break;
    case RTTI_AIRCRAFT:
        AircraftCount--;
        Count_Down(Counters[COUNTER_OWNED + 3], type);
        break;
    case RTTI_BUILDING:
        if (Counts_As_Unit(static_cast<BuildingClass const*>(techno))) {
            UnitCount--;
        } else {
            BuildingCount--;
        }
        Count_Down(Counters[COUNTER_OWNED], type);
        break;
    case RTTI_INFANTRY:
#if TV2_EDITION_QM
        // A soldier marked as absorbed already left InfantryCount in Tracking_Absorb. With 10
        // soldiers and one absorbed the count is 9, and it stays 9 if that soldier is deleted
        // inside.
        if (was_tracked && !object->IsAbsorbedCounted) InfantryCount--;
#else
        (void)was_tracked;
        InfantryCount--;
#endif
        Count_Down(Counters[COUNTER_OWNED + 2], type);
        break;
    default:
        break;
    }
}

#if TV2_EDITION_QM
// A soldier absorbed into a building stays owned but leaves InfantryCount until it comes out;
// the mark keeps a soldier deleted inside from being taken off twice.
void HouseClass::Tracking_Absorb(TechnoClass* techno, BuildingClass const* building) {
    if (techno == nullptr || building == nullptr || techno->Fetch_RTTI() != RTTI_INFANTRY) return;
    // The absorbed mark makes a second call for the same soldier harmless. Buildings that do not
    // allow absorbing leave both the mark and the count as they were.
    if (!building->IsAbsorbAllowed() || techno->IsAbsorbedCounted) return;
    TechnoTypeClass const* const type = techno->Techno_Type_Class();
    // Set even for a soldier not yet tracked. Tracking_Add then sees the mark and leaves
    // InfantryCount alone until the soldier is released.
    techno->IsAbsorbedCounted = true;
    if (techno->IsTrackedByHouse && type != nullptr && !Skips_Ownership(type)) InfantryCount--;
}

// The counting step of Tracking_Add for a soldier let out again; owned counts and the bought
// tracker never saw it leave.
void HouseClass::Tracking_Release(TechnoClass* techno) {
    if (techno == nullptr || techno->Fetch_RTTI() != RTTI_INFANTRY) return;
    if (!techno->IsAbsorbedCounted) {
        // A soldier that was not absorbed needs nothing if the house already tracks it; otherwise
        // it is entered in full, owned count and statistic included.
        if (!techno->IsTrackedByHouse) Tracking_Add(techno);
        return;
    }
    techno->IsAbsorbedCounted = false;
    TechnoTypeClass const* const type = techno->Techno_Type_Class();
    // Repeats the conditions of Tracking_Absorb so that what was taken off is put back: a count of
    // 9 after absorbing one of 10 returns to 10.
    if (techno->IsTrackedByHouse && type != nullptr && !Skips_Ownership(type)) InfantryCount++;
}
#endif

// ---- Factories: a building that produces counts while it is on the map ----

int* HouseClass::Factory_Counter(RTTIType kind, bool naval) {
    // Hands out the address of the counter so that Active_Add and Active_Remove share one choice.
    // Naval matters for units alone, and null means the kind has no factory counter.
    switch (kind) {
    case RTTI_UNIT:
    case RTTI_UNITTYPE:
        return naval ? &NavalFactories : &UnitFactories;
    case RTTI_AIRCRAFT:
    case RTTI_AIRCRAFTTYPE:
        return &AircraftFactories;
    case RTTI_BUILDING:
    case RTTI_BUILDINGTYPE:
        return &BuildingFactories;
    case RTTI_INFANTRY:
    case RTTI_INFANTRYTYPE:
        return &InfantryFactories;
    default:
        return nullptr;
    }
}

void HouseClass::Active_Add(TechnoClass const* techno) {
    if (techno == nullptr || techno->Fetch_RTTI() != RTTI_BUILDING) return;
    BuildingTypeClass const* const type = static_cast<BuildingClass const*>(techno)->Class;
    if (type == nullptr) return;
    // The kind looked up is what the building produces, not the kind of the building itself. A
    // building that produces none of the four kinds gets a null counter and changes nothing.
    if (int* const count = Factory_Counter(type->Factory, type->Naval)) ++*count;
}

void HouseClass::Active_Remove(TechnoClass const* techno) {
    if (techno == nullptr || techno->Fetch_RTTI() != RTTI_BUILDING) return;
    BuildingTypeClass const* const type = static_cast<BuildingClass const*>(techno)->Class;
    if (type == nullptr) return;
    // Must be paired with one Active_Add for the same building, because nothing here stops the
    // counter from falling below zero.
    if (int* const count = Factory_Counter(type->Factory, type->Naval)) --*count;
}

// ---- Presence: from an object's arrival on the map to its leaving it ----

void HouseClass::Tracking_Active_Add(TechnoClass* techno, bool) {
    if (techno == nullptr) return;
    TechnoTypeClass const* const type = techno->Techno_Type_Class();
    if (type == nullptr) return;
    bool const counted = !Skips_Presence(type);
#if TV2_EDITION_QM
    // Gatherers and destinations are counted before and apart from the skip test, so a type that
    // does not score still counts here.
    if (type->ResourceGatherer) ResourceGatherers++;
    if (type->ResourceDestination) ResourceDestinations++;
#endif
    switch (techno->Fetch_RTTI()) {
    case RTTI_UNIT:
#if TV2_EDITION_QM
        // Slot 0 of ArmyValue holds infantry, 1 units and 2 aircraft. A unit that is considered an
        // aircraft or that spawns others adds its cost to slot 2 instead of slot 1.
        ArmyValue[type->ConsideredAircraft || type->Spawns != nullptr ? 2 : 1] += type->Cost_Of(this);
#endif
        if (counted) Count_Up(Counters[COUNTER_ACTIVE + 1], type);
        break;
    case RTTI_AIRCRAFT:
#if TV2_EDITION_QM
        ArmyValue[2] += type->Cost_Of(this);
#endif
        if (counted) Count_Up(Counters[COUNTER_ACTIVE + 3], type);
        break;
    case RTTI_BUILDING: {
        BuildingClass* const building = static_cast<BuildingClass*>(techno);
        if (counted) Count_Up(Counters[COUNTER_ACTIVE], type);
#if TV2_EDITION_QM
        // Naval yards are left out, so this total covers land weapons factories alone.
        if (building->Class != nullptr && building->Class->WeaponsFactory && !type->Naval) WeaponsFactories++;
#endif
        // The drain counts at once; the output waits for the next recount.
        Adjust_Drain(building->Power_Drain());
        // Storage room and the resource already inside arrive together, so a captured or replaced
        // building brings its contents to the new house's total.
        Capacity += type->Storage;
        OwnedVerdite += building->VerditeStorage;
        break;
    }
    case RTTI_INFANTRY:
#if TV2_EDITION_QM
        ArmyValue[type->ConsideredAircraft ? 2 : 0] += type->Cost_Of(this);
#endif
        // Crew let out of a building is left out of the active count. Tracking_Active_Remove
        // applies the same test, so a soldier's technician mark must not change while it is on the
        // map.
        if (counted && !Released_Crew(techno, type)) Count_Up(Counters[COUNTER_ACTIVE + 2], type);
        break;
    default:
        break;
    }
}

void HouseClass::Tracking_Active_Remove(TechnoClass* techno, bool) {
    if (techno == nullptr) return;
    TechnoTypeClass const* const type = techno->Techno_Type_Class();
    if (type == nullptr) return;
    bool const counted = !Skips_Presence(type);
#if TV2_EDITION_QM
    if (type->ResourceGatherer) ResourceGatherers--;
    if (type->ResourceDestination) ResourceDestinations--;
    Map.Notice_Object_Change(techno);
    if (techno->Fetch_RTTI() == RTTI_BUILDING) {
        BuildingClass* const building = static_cast<BuildingClass*>(techno);
        if (type->PowersUnit != nullptr && building->PoweredUnitRegistered) {
            // Cleared before the call, so the loss of this building is reported once and a
            // repeated removal does not report it again.
            building->PoweredUnitRegistered = false;
            LostPoweredCenter(type->PowersUnit);
        }
    }
#endif
    switch (techno->Fetch_RTTI()) {
    case RTTI_UNIT:
#if TV2_EDITION_QM
        ArmyValue[type->ConsideredAircraft || type->Spawns != nullptr ? 2 : 1] -= type->Cost_Of(this);
#endif
        if (counted) Count_Down(Counters[COUNTER_ACTIVE + 1], type);
        break;
    case RTTI_AIRCRAFT:
#if TV2_EDITION_QM
        ArmyValue[2] -= type->Cost_Of(this);
#endif
        if (counted) Count_Down(Counters[COUNTER_ACTIVE + 3], type);
        break;
    case RTTI_BUILDING: {
        BuildingClass* const building = static_cast<BuildingClass*>(techno);
        if (counted) Count_Down(Counters[COUNTER_ACTIVE], type);
#if TV2_EDITION_QM
        if (building->Class != nullptr && building->Class->WeaponsFactory && !type->Naval) WeaponsFactories--;
#endif
        // The drain is not taken off here as it was added on arrival; the flag asks for a full
        // recount of power instead.
        IsPowerRecalcNeeded = true;
        Capacity -= type->Storage;
        // The resource in the building leaves with it.
        OwnedVerdite -= building->VerditeStorage;
        break;
    }
    case RTTI_INFANTRY:
#if TV2_EDITION_QM
        ArmyValue[type->ConsideredAircraft ? 2 : 0] -= type->Cost_Of(this);
#endif
        // Mirrors the condition on arrival: lowering the count for crew that was never added would
        // hide a real soldier of that type.
        if (counted && !Released_Crew(techno, type)) Count_Down(Counters[COUNTER_ACTIVE + 2], type);
        break;
    default:
        break;
    }
}

// Counts the teams of this house made from exactly this team type, walking the global list each
// time, so no counter needs upkeep when teams form or disband.
int HouseClass::Owned_Team_Count(TeamTypeClass const* type) const {
    int count = 0;
    for (int i = 0; i < Teams.Count(); i++)
        if (Teams[i] != nullptr && Teams[i]->House == this && Teams[i]->Class == type) count++;
    return count;
}
