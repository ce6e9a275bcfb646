// A crate picked up by whatever enters its cell: the kind drawn and fitted to the situation, the
// crate taken off the map, and the kind's effect on the picker, its house and its surroundings.
#include <cmath>
#include <cstdio>

#include "combat/combat.h"
#include "combat/warhead.h"
#include "display/display.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "objects/objtype.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "triggers/tag.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

// Resolves what happens when something enters a cell that may hold a crate. Goodie_Check runs in a
// fixed order: it confirms the overlay is a crate, springs any trigger, settles the kind, swaps
// kinds that do not suit the picker, takes the crate off the map and then applies the effect. The
// helpers above it draw random numbers, choose and place a crate's vehicle, and gather the technos
// that an area bonus reaches. Effects that cannot be delivered may fall back to money, which is
// why the payment comes after the switch. The rules object and the crate tables, indexed by kind,
// supply the amounts, sounds and animations.
int const EVENT_PICKUP_CRATE = 49;

// Both bounds can come up, as callers pass Count() - 1 for the last index. Without a scenario the
// answer is always the low bound.
int Draw(int low, int high) {
    return Scen != nullptr ? Scen->RandomNumber(low, high) : low;
}

// The base edition's trace of what a crate held.
void Trace(char const* format, Cell const& cell) {
    // The format strings use %d, so both coordinates are widened to int before they go through the
    // variable arguments.
    Debug_Line(format, int(cell.X), int(cell.Y));
}

// A negative sound index means that no sound is set, and nothing is played.
void Play_At(int sound, Coord const& where) {
    if (sound >= 0) VocClass::PlayAt(sound, where, nullptr);
}

bool Is_Player_House(HouseClass const* house) {
    return house != nullptr && house->Is_Player_Control();
}

// The ground-layer technos whose centres lie within the crate radius of the cell's centre.
DynamicVectorClass<TechnoClass*> Technos_Near(Coord const& centre) {
    DynamicVectorClass<TechnoClass*> found;
    // Without rules the radius is 0, and since no distance is below 0 the list comes back empty.
    int const radius = Rule != nullptr ? Rule->CrateRadius : 0;
    LayerClass const& ground = DisplayClass::Layer[LAYER_GROUND];
    for (int i = 0; i < ground.Count(); i++) {
        ObjectClass* object = ground[i];
        if (object == nullptr || !object->Is_Techno_Kind()) continue;
        Coord const at = object->Center_Coord();
        // The differences are taken as doubles because their squares can outgrow a 32-bit int:
        // 100000 leptons squared is 10,000,000,000.
        double const dx = double(at.X) - centre.X;
        double const dy = double(at.Y) - centre.Y;
        double const dz = double(at.Z) - centre.Z;
        // Height counts towards the distance, and the radius itself is outside: with a radius of
        // 512, a techno at 511.9 is taken and one at exactly 512 is not.
        if (int(std::sqrt(dx * dx + dy * dy + dz * dz)) < radius)
            found.Add(static_cast<TechnoClass*>(object));
    }
    return found;
}

bool Is_Trainable(TechnoClass const* techno) {
    TechnoTypeClass const* type = techno->Techno_Type_Class();
    return type != nullptr && type->Trainable;
}

// Moves up one rank per call. The else branches keep a rookie that has just become a veteran from
// going on to elite in the same call.
void Promote(VeterancyClass& veterancy) {
    if (veterancy.Is_Veteran()) {
        veterancy.Set_Elite(true);
    } else if (veterancy.Is_Rookie()) {
        veterancy.Set_Veteran(true);
    } else if (veterancy.Is_Dumbass()) {
        veterancy.Set_Dumbass(false);
    }
}

// The kinds of the unit that a crate of this house may hold; false when none may come, which
// would keep the game's own random draw going for ever.
bool May_Hold(UnitTypeClass const* type, HouseClass const* house, bool forced) {
    if (type == nullptr || !type->CrateGoodie) return false;
    // Types outside the BaseUnit list need only the CrateGoodie mark. Those on the list also need
    // a game with bases, and a human house unless the caller forces it.
    if (Rule == nullptr || !Rule->BaseUnit.Is_In_List(type)) return true;
    return Session.Options.Bases && (house->Is_Human_Player() || forced);
}

// The first source that answers wins: the rules' fixed type, then the forced type, then a
// harvester for a house that has a refinery but no harvester, then a random draw. A fixed type in
// the rules therefore overrides even the forced base unit. Null means that nothing qualifies, and
// the caller then pays money.
UnitTypeClass const* Crate_Unit_Type(HouseClass* house, UnitTypeClass const* forced) {
    if (Rule->UnitCrateType != nullptr) return Rule->UnitCrateType;
    if (forced != nullptr) return forced;
    TypeList<BuildingTypeClass const*> const& refinery = Rule->BuildRefinery;
    TypeList<UnitTypeClass const*> const& harvester = Rule->HarvesterUnit;
    bool has_refinery = false;
    // Only the first two entries of each list are looked at, so a refinery or harvester listed
    // later does not count here.
    for (int i = 0; i < 2 && i < refinery.Count(); i++) has_refinery |= house->Buildings_Of(refinery[i]) > 0;
    bool has_harvester = false;
    for (int i = 0; i < 2 && i < harvester.Count(); i++) has_harvester |= house->Units_Of(harvester[i]) > 0;
    // When the house can own none of the listed harvesters, this falls through to the random draw.
    if (has_refinery && !has_harvester) {
        if (UnitTypeClass const* first = house->Get_First_Ownable(harvester)) return first;
    }
    int qualifying = 0;
    for (int i = 0; i < UnitTypes.Count(); i++) qualifying += May_Hold(UnitTypes[i], house, false) ? 1 : 0;
    if (qualifying == 0) return nullptr;
    // Draws over all types and throws away those that do not qualify, so each qualifying type is
    // equally likely. The count above must use the same test with the same arguments, or this loop
    // could run with nothing to find.
    for (;;) {
        UnitTypeClass const* type = UnitTypes[Draw(0, UnitTypes.Count() - 1)];
        if (May_Hold(type, house, false)) return type;
    }
}

// Puts a crate's vehicle down on the crate or on the nearest cell it can stand on; false (and no
// vehicle) when neither takes it.
bool Place_Crate_Unit(ObjectClass* unit, UnitTypeClass const* type, Cell const& cell, Coord const& centre) {
    if (unit->Unlimbo(centre, DirType{0, 0})) return true;
    Cell const near = Map.Nearby_Location(cell, type->SpeedType, -1, MZoneType(0), false, Point2D{1, 1},
                                          false, false, false, false, CELL_NONE, false, false);
    // A cell is 256 leptons wide and 128 reaches its middle, so cell 10 gives 10 * 256 + 128 =
    // 2688.
    if (near != CELL_NONE && unit->Unlimbo(Coord(near.X * 256 + 128, near.Y * 256 + 128, 0), DirType{0, 0}))
        return true;
    // The unit is destroyed here when no place takes it, so the caller must not touch its pointer
    // after a false answer.
    delete unit;
    return false;
}

} // namespace

// False comes back in two cases: the picker did not survive the trigger it sprang, or a crate
// vehicle was put down. Every other path gives true, including a cell that holds no crate.
bool CellClass::Goodie_Check(FootClass* object) {
    if (object == nullptr || OverlayTypeIndex < 0 || OverlayTypeIndex >= OverlayTypes.Count()) return true;
    OverlayTypeClass const* const overlay = OverlayTypes[OverlayTypeIndex];
    if (overlay == nullptr || !overlay->IsCrate || Rule == nullptr) return true;
    bool const network = Session.Type != GAME_NORMAL;
    HouseClass* const house = object->Owner_HouseClass();
    // A passive multiplayer house leaves the crate where it is: this returns before the trigger,
    // the draw and the removal.
    if (network && house != nullptr && house->Class != nullptr && house->Class->MultiplayPassive) return true;

    if (overlay->IsCrateTrigger) {
        if (object->AttachedTag != nullptr) {
            Debug_Line("Springing trigger on crate at %d,%d\n", int(CellID.X), int(CellID.Y));
            object->AttachedTag->Spring(EVENT_PICKUP_CRATE, object, CELL_NONE);
            // The trigger's deletion only marks the object, so its memory is still ours to read.
            if (!object->IsAlive) return false;
        }
        // Set whether or not the picker carried a tag, but only once the picker has come through
        // the trigger alive.
        if (Scen != nullptr) Scen->CrateTaken = true;
    }

    CrateType kind = CRATE_MONEY;
    // Overlay data below CRATE_COUNT names the kind directly; any other value asks for a weighted
    // draw.
    if (OverlayData < CRATE_COUNT) {
        kind = CrateType(OverlayData);
    } else {
        int total = 0;
        for (int i = 0; i < CRATE_COUNT; i++) total += CrateWeightTable[i];
        // The first kind whose running total reaches the pick wins. With weights 50, 20 and 30, a
        // pick of 60 passes 50 and stops at 70, the second kind. The pick starts at 1 so that a
        // kind of weight 0 can never win.
        int const pick = Draw(1, total);
        int running = 0;
        for (int i = 0; i < CRATE_COUNT; i++) {
            running += CrateWeightTable[i];
            if (running >= pick) {
                kind = CrateType(i);
                break;
            }
        }
    }

    UnitTypeClass const* forced = nullptr;
    bool const on_water = Land == LAND_WATER;
    bool const on_shore = on_water || Land == LAND_BEACH;
    if (network && house != nullptr) {
        UnitTypeClass const* base = house->Get_First_Ownable(Rule->BaseUnit);
        // A house with no buildings, at least 1501 in money and none of its base unit gets that
        // unit instead of what was drawn. This comes before the switch, so the unit cap and the
        // shore test below can still turn it into money.
        if (house->Buildings.Count() == 0 && house->Available_Money() >= 1501 && base != nullptr &&
            house->Units_Of(base) == 0 && Session.Options.Bases) {
            kind = CRATE_UNIT;
            forced = base;
        }
        // Outside solo play, a kind the picker or its house could not use becomes money, such as
        // armor for an object whose multiplier is no longer 1.0.
        switch (kind) {
        case CRATE_UNIT:
            if (house->UnitCount >= 51 || on_shore) kind = CRATE_MONEY;
            break;
        case CRATE_CLOAK:
            if (object->IsCloakable) kind = CRATE_MONEY;
            break;
        case CRATE_SQUAD:
            if (house->InfantryCount > 100 || on_shore) kind = CRATE_MONEY;
            break;
        case CRATE_ARMOR:
            if (object->ArmorMultiplier != 1.0) kind = CRATE_MONEY;
            break;
        case CRATE_SPEED:
            if (object->SpeedMultiplier != 1.0 || object->Fetch_RTTI() == RTTI_AIRCRAFT) kind = CRATE_MONEY;
            break;
        case CRATE_FIREPOWER:
            if (object->FirepowerMultiplier != 1.0 || !object->Is_Weapon_Equipped()) kind = CRATE_MONEY;
            break;
        case CRATE_VETERAN:
            if (!Is_Trainable(object) || object->Veterancy.Is_Elite()) kind = CRATE_MONEY;
            break;
        default:
            break;
        }
        if (on_water && !CrateNavalTable[kind]) kind = CRATE_MONEY;
        if (Session.Type == GAME_INTERNET) house->Tally_Crate(kind);
    }

    int solo_money = 0;
    // In solo play, overlay data of 0 leaves the kind to the rules, chosen by which crate image
    // lies on the cell. Only this path sets the fixed solo amount.
    if (!network && OverlayData == 0) {
        if (overlay == Rule->CrateImg) kind = Rule->SilverCrate;
        if (overlay == Rule->WoodCrateImg) kind = Rule->WoodCrate;
        if (overlay == Rule->WaterCrateImg) kind = Rule->WaterCrate;
        solo_money = Rule->SoloCrateMoney;
    }

    Cell const cell = CellID;
    // The kind and the overlay were read above, before the crate goes. The effects below work from
    // the copied cell and its centre.
    Map.Remove_Crate(cell);
    if (network && Session.Options.Crates) Map.Place_Random_Crate();

    if (kind == CRATE_SQUAD) kind = CRATE_MONEY;
    // The kinds past the resource have no effect of their own, only their animation.
    if (int(kind) > int(CRATE_POD) || int(kind) < 0) return true;

    Coord centre(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
    centre.Z = Map.Get_Height_GL(centre);
    double const argument = CrateArgumentTable[kind];
    bool const players = Is_Player_House(house);

    bool pay_money = kind == CRATE_MONEY;
    switch (kind) {
    case CRATE_UNIT: {
        Trace("Crate at %d,%d contains a unit\n", cell);
        UnitTypeClass const* type = house != nullptr ? Crate_Unit_Type(house, forced) : nullptr;
        ObjectClass* unit = type != nullptr ? type->Create_One_Of(house) : nullptr;
        if (unit == nullptr) {
            // Money replaces the vehicle when no type was found or no place took it, but not when
            // a type was found and its creation gave nothing.
            if (type == nullptr) pay_money = true;
            break;
        }
        if (!Place_Crate_Unit(unit, type, cell, centre)) {
            pay_money = true;
            break;
        }
        if (players) Play_At(Rule->CrateUnitSound, centre);
        // Leaves at once, so a delivered vehicle skips both the payment and the crate animation.
        return false;
    }
    case CRATE_HEAL_BASE: {
        Trace("Crate at %d,%d contains base healing\n", cell);
        if (players) Play_At(Rule->HealCrateSound, centre);
        DynamicVectorClass<ObjectClass*> owned;
        // The house's objects are gathered first, so a change to Logic during Take_Damage cannot
        // disturb the loop that heals them.
        for (int i = 0; i < Logic.Count(); i++) {
            if (Logic[i] != nullptr && house != nullptr && Logic[i]->Owner_HouseClass() == house)
                owned.Add(Logic[i]);
        }
        for (int i = 0; i < owned.Count(); i++) {
            ObjectTypeClass const* type = owned[i]->Class_Of();
            // The damage is current strength less full strength, so it is negative for a hurt
            // object: 100 of 400 gives -300. An object at full strength, or without a type, gives
            // 0.
            int damage = owned[i]->Strength - (type != nullptr ? type->Strength : owned[i]->Strength);
            owned[i]->Take_Damage(damage, 0, Rule->C4Warhead, nullptr, true, true);
        }
        break;
    }
    case CRATE_CLOAK: {
        Trace("Crate at %d,%d contains cloaking device\n", cell);
        DynamicVectorClass<TechnoClass*> const near = Technos_Near(centre);
        for (int i = 0; i < near.Count(); i++) {
            if (near[i]->IsOnMap) near[i]->IsCloakable = true;
        }
        break;
    }
    case CRATE_EXPLOSION: {
        Trace("Crate at %d,%d contains explosives\n", cell);
        int damage = int(argument);
        object->Take_Damage(damage, 0, Rule->C4Warhead, nullptr, true, false);
        // After the direct hit on the picker come five blasts, each up to 512 leptons, or two
        // cells, from the centre.
        for (int i = 0; i < 5; i++) {
            int const spread = Draw(0, 512);
            Coord const at = Coord_Scatter(centre, spread, false);
            Explosion_Damage(at, int(argument), nullptr, Rule->C4Warhead, true, nullptr);
            if (AnimTypeClass* anim = Combat_Anim(int(argument), Rule->C4Warhead, LAND_CLEAR, &at)) {
                new AnimClass(anim, at, 0, 1, ShapeFlags_Type(0x2600), Get_Explosion_Z(at));
            }
            Combat_Lighting(at, int(argument), Rule->C4Warhead);
        }
        break;
    }
    case CRATE_NAPALM: {
        Trace("Crate at %d,%d contains napalm\n", cell);
        // The picker's position is read before it takes damage, and the fire is centred halfway
        // between it and the crate.
        Coord const from = object->Center_Coord();
        Coord const middle((from.X + centre.X) / 2, (from.Y + centre.Y) / 2, (from.Z + centre.Z) / 2);
        if (AnimTypes.Count() > 0) new AnimClass(AnimTypes[0], middle, 0, 1, ShapeFlags_Type(0x600), 0);
        int damage = int(argument);
        object->Take_Damage(damage, 0, Rule->FlameDamage, nullptr, true, false);
        Explosion_Damage(middle, int(argument), nullptr, Rule->FlameDamage, true, nullptr);
        break;
    }
    case CRATE_DARKNESS:
        Trace("Crate at %d,%d contains 'shroud'\n", cell);
#if TV2_EDITION_QM
        Map.Reshroud(house);
#else
        if (players) Map.Reshroud(house);
#endif
        break;
    case CRATE_REVEAL:
        Trace("Crate at %d,%d contains 'reveal'\n", cell);
#if !TV2_EDITION_QM
        if (!players) break;
#endif
        Map.Reveal(house);
        Play_At(Rule->CrateRevealSound, centre);
        break;
    case CRATE_ARMOR:
    case CRATE_FIREPOWER: {
        bool const armour = kind == CRATE_ARMOR;
        Trace(armour ? "Crate at %d,%d contains armor\n" : "Crate at %d,%d contains firepower\n", cell);
        bool player_upgraded = false;
        DynamicVectorClass<TechnoClass*> const near = Technos_Near(centre);
        for (int i = 0; i < near.Count(); i++) {
            double& factor = armour ? near[i]->ArmorMultiplier : near[i]->FirepowerMultiplier;
            // A techno whose factor has already moved from 1.0 is passed over, so these bonuses
            // never stack. The upgrade voice plays only if at least one of the player's own
            // technos gained.
            if (factor != 1.0) continue;
            factor *= argument;
            player_upgraded |= near[i]->Is_Owned_By_Player();
        }
        if (player_upgraded) VoxClass::Play(armour ? "EVA_UnitArmorUpgraded" : "EVA_UnitFirePowerUpgraded");
        if (players) Play_At(armour ? Rule->CrateArmourSound : Rule->CrateFireSound, centre);
        break;
    }
    case CRATE_SPEED: {
        Trace("Crate at %d,%d contains speed\n", cell);
        bool player_upgraded = false;
        DynamicVectorClass<TechnoClass*> const near = Technos_Near(centre);
        for (int i = 0; i < near.Count(); i++) {
            // The type test must come before the cast, as only foot kinds have the speed
            // multiplier. Aircraft are left out here, just as they are when the kind is fitted to
            // the picker.
            if (!near[i]->Is_Foot_Kind() || near[i]->Fetch_RTTI() == RTTI_AIRCRAFT) continue;
            FootClass* foot = static_cast<FootClass*>(near[i]);
            if (foot->SpeedMultiplier != 1.0) continue;
            foot->SpeedMultiplier *= argument;
            player_upgraded |= foot->House != nullptr && foot->House->PlayerControl;
        }
        if (player_upgraded) VoxClass::Play("EVA_UnitSpeedUpgraded");
        if (players) Play_At(Rule->CrateSpeedSound, centre);
        break;
    }
    case CRATE_ICBM: {
        Trace("Crate at %d,%d contains ICBM\n", cell);
        int const granted = house != nullptr ? house->Grant_Crate_Missile() : -1;
        // A negative answer means that no missile was granted. The entry is added only when the
        // picker itself belongs to the player.
        if (granted >= 0 && object->Is_Owned_By_Player()) Map.Add(RTTI_SPECIAL, granted);
        break;
    }
    case CRATE_VETERAN: {
        Trace("Crate at %d,%d contains veterancy(TM)\n", cell);
        // Fractions round up, so 1.5 gives two promotions, enough to take a rookie through veteran
        // to elite.
        int const promotions = argument > 0.0 ? int(std::ceil(argument)) : 0;
        DynamicVectorClass<TechnoClass*> const near = Technos_Near(centre);
        for (int i = 0; i < near.Count(); i++) {
            if (!near[i]->IsOnMap || !Is_Trainable(near[i])) continue;
            for (int step = 0; step < promotions; step++) Promote(near[i]->Veterancy);
        }
        if (players) Play_At(Rule->CratePromoteSound, centre);
        break;
    }
    case CRATE_GAS: {
        Trace("Crate at %d,%d contains poison gas\n", cell);
        int const index = WarheadTypeClass::From_Name("GAS");
        WarheadTypeClass const* gas = index >= 0 ? Warheads[index] : nullptr;
        Explosion_Damage(centre, int(argument), nullptr, gas, false, nullptr);
        for (int facing = 0; facing < FACING_COUNT; facing++) {
            // The leading :: is needed because the member Adjacent_Cell hides the free function
            // inside this class. Each neighbour gets its own ground height, so the gas follows
            // uneven land.
            Cell const next = ::Adjacent_Cell(cell, FacingType(facing));
            Coord at(next.X * 256 + 128, next.Y * 256 + 128, 0);
            at.Z = Map.Get_Height_GL(at);
            Explosion_Damage(at, int(argument), nullptr, gas, false, nullptr);
        }
        break;
    }
    case CRATE_VERDITE: {
        Trace("Crate at %d,%d contains verdite\n", cell);
        int type = Draw(0, Verdites.Count() - 1);
        // Type 1 is replaced by type 0, which doubles the chance of 0: with four types it comes up
        // on two draws in four.
        if (type == 1) type = 0;
        Place_Verdite(type, 1);
        // Adds 10 to 20 further patches, up to 768 leptons, or three cells, out. Draws may land on
        // the same cell again, so fewer cells may be covered.
        int const more = Draw(10, 20);
        for (int i = 0; i < more; i++) {
            int const spread = Draw(0, 768);
            Map[Coord_Scatter(centre, spread, true)].Place_Verdite(type, 1);
        }
        break;
    }
    default:
        break;
    }

    if (pay_money) {
        // The kind is set again because a failed vehicle also ends up here, and the animation
        // below must be the one for money.
        kind = CRATE_MONEY;
        Trace("Crate at %d,%d contains money\n", cell);
        // Looked up afresh, since the argument read earlier belongs to the kind the crate had
        // before any fallback. A low of 500 would pay 500 to 1400.
        int const low = int(CrateArgumentTable[CRATE_MONEY]);
        int const amount = solo_money != 0 ? solo_money : Draw(low, low + 900);
        // In solo play a crate taken by any player-controlled house pays the player's own house;
        // otherwise the picker's house is paid.
        HouseClass* payee = (players && !network && PlayerPtr != nullptr) ? PlayerPtr : house;
        if (payee != nullptr) payee->Refund_Money(amount);
        if (players) Play_At(Rule->CrateMoneySound, centre);
    }

    // A negative index means that the kind has no animation. Otherwise it plays 200 leptons above
    // the ground at the cell's centre.
    int const anim = CrateAnimTable[kind];
    if (anim >= 0 && anim < AnimTypes.Count()) {
        new AnimClass(AnimTypes[anim], Coord(centre.X, centre.Y, centre.Z + 200), 0, 1,
                      ShapeFlags_Type(0x600), 0);
    }
    return true;
}
