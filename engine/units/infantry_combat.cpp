// A soldier hit, frightened and killed in its warhead's way; the iron curtain that kills it; the
// spy's lasting disguise; the thief that takes a vehicle by reaching it.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/warhead.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "triggers/tag.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#if TV2_EDITION_QM
#include "combat/slavemanager.h"
#endif

namespace {

// The death kinds a warhead's InfDeath names.
enum : int {
    DEATH_DIE1 = 1,
    DEATH_DIE2 = 2,
    DEATH_EXPLODE = 3,
    DEATH_FLAMING = 4,
    DEATH_FENCE = 5,
    DEATH_HEADPOP = 6,
    DEATH_NUKED = 7,
    DEATH_VIRUS = 8,
    DEATH_MUTATE = 9,
    DEATH_BRUTE = 10,
};

AnimClass* Death_Anim(AnimTypeClass const* type, Coord const& at, HouseClass* owner) {
    if (type == nullptr) return nullptr;
    AnimClass* anim = new AnimClass(const_cast<AnimTypeClass*>(type), at, 0, 1, ShapeFlags_Type(0x600));
    if (owner != nullptr) anim->Set_Owner(owner);
    return anim;
}

} // namespace

#if TV2_EDITION_QM
ResultType InfantryClass::Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                      TechnoClass* source, bool ignore_defenses, bool unused,
                                      HouseClass* source_house) {
#else
ResultType InfantryClass::Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                      TechnoClass* source, bool ignore_defenses, bool unused) {
    HouseClass* const source_house = nullptr;
#endif
    bool forced = ignore_defenses;
    // A prone soldier presents less of itself; a heal is never reduced and a hit never vanishes.
    if (IsProne && !forced && damage > 0 && warhead != nullptr) {
        damage = int(double(damage) * warhead->ProneDamage);
        if (damage < 1) damage = 1;
    }
#if TV2_EDITION_QM
    if (warhead != nullptr && warhead->InfDeath == DEATH_MUTATE && Get_Height_AGL() > 0) damage = 0;
    ResultType const result =
        FootClass::Take_Damage(damage, distance, warhead, source, ignore_defenses, unused, source_house);
#else
    ResultType const result =
        FootClass::Take_Damage(damage, distance, warhead, source, ignore_defenses, unused);
#endif
    if (result == RESULT_NONE || result == RESULT_GONE) return result;

    if (result != RESULT_DESTROYED) {
        if (Class != nullptr && Class->Engineer && House != nullptr && !House->Is_Human_Player() &&
            (Mission == MISSION_GUARD || Mission == MISSION_GUARD_AREA)) {
            QueueMission(MISSION_HUNT, false);
        }
        bool const fearless = (Class != nullptr && Class->Fearless) || Has_Ability(ABILITY_FEARLESS);
        bool calmed = false;
        if (source != nullptr) {
            Scatter(source->Center_Coord(), false, false);
            if (!IsAlive) return RESULT_GONE;
            if (Fear <= 99) {
                calmed = true;
                if (Class != nullptr && Class->Fraidycat) {
                    Fear = 300;
                } else if (!fearless) {
                    Fear = 100;
                }
            }
        }
        if (!calmed && !fearless) {
            double const ratio = Get_Health_Ratio();
            double const red = Rule != nullptr ? Rule->ConditionRed : 0.25;
            double const yellow = Rule != nullptr ? Rule->ConditionYellow : 0.5;
            int gain = ratio > red ? 25 : 50;
            if (ratio > yellow) gain >>= 1;
            Fear = std::min(Fear + gain, 300);
        }
        return result;
    }

#if TV2_EDITION_QM
    if (SlaveOwner != nullptr && SlaveOwner->SlaveManager != nullptr)
        SlaveOwner->SlaveManager->LostSlave(this);
    if (Transporter != nullptr) {
        if (UnitClass* carrier =
                Transporter->Fetch_RTTI() == RTTI_UNIT ? static_cast<UnitClass*>(Transporter) : nullptr) {
            UnitTypeClass const* carrier_type = carrier->Class;
            if (carrier_type != nullptr && carrier_type->Gunner) carrier->RemoveGunner(this);
        }
    }
#endif
    Death_Announcement(source);
    Stop_Driver();
    Stun();
    MissionQueue = MISSION_NONE;
    QueueMission(MISSION_GUARD, false);
    Commence();
    Kill_Cargo(source);
    if (!IsAlive) return RESULT_GONE;

    // Death animations belong to the killer's house, or to the house the damage was credited to.
    HouseClass* const owner = source != nullptr ? source->House : source_house;
    Coord const at = Center_Coord();
    bool const cyborg = Class != nullptr && Class->IsCyborg;
    AnimClass* shown = nullptr;
    bool removed = false;
    if (forced) {
        if (cyborg && IsFalling) New_Anim(Rule != nullptr ? Rule->InfantryExplode : nullptr, at);
        // Only a cyborg's forced kill skips its death sequence.
        if (!cyborg) forced = false;
    }

    int const height = Get_Height_AGL();
    if (height < 11 && IsFalling && Map[Get_Cell()].Land == LAND_WATER) {
        if (Rule != nullptr) {
            Death_Anim(Rule->Wake, at, owner);
            if (Rule->SplashList.Count() > 0)
                Death_Anim(Rule->SplashList[0], Coord(at.X, at.Y, at.Z + 3), owner);
        }
        removed = true;
    } else if ((cyborg && IsProne) || (Class != nullptr && Class->JumpJet)) {
        Death_Anim(Rule != nullptr ? Rule->InfantryExplode : nullptr, at, owner);
        removed = true;
    } else {
        int kind = Doing == DO_PARADROP ? DEATH_EXPLODE : (warhead != nullptr ? warhead->InfDeath : 0);
        if (source != nullptr && source->Fetch_RTTI() == RTTI_BUILDING) {
            BuildingTypeClass const* fence = static_cast<BuildingClass*>(source)->Class;
            if (fence != nullptr && fence->LaserFence) kind = DEATH_FENCE;
        }
        AnimTypeClass const* virus = Rule != nullptr ? Rule->InfantryVirus : nullptr;
#if !TV2_EDITION_QM
        (void)virus;
#endif
        if (Class != nullptr && Class->DeathAnims.Count() > 0) {
            AnimTypeClass const* anim =
                kind >= 0 && kind < Class->DeathAnims.Count() ? Class->DeathAnims[kind] : nullptr;
            if (anim == nullptr) anim = Class->DeathAnims[0];
            shown = Death_Anim(anim, at, owner);
            removed = true;
        } else if (Class != nullptr && Class->NotHuman) {
#if TV2_EDITION_QM
            if (kind == DEATH_VIRUS) Death_Anim(virus, at, owner);
#endif
            Do_Action(DO_DIE1, true, false);
        } else {
            switch (kind) {
            case DEATH_DIE1:
                Do_Action(DO_DIE1, true, false);
                break;
            case DEATH_DIE2:
                Do_Action(DO_DIE2, true, false);
                break;
            case DEATH_EXPLODE:
                shown = Death_Anim(Rule != nullptr ? Rule->InfantryExplode : nullptr, at, owner);
                removed = true;
                break;
            case DEATH_FLAMING:
                shown = Death_Anim(Rule != nullptr ? Rule->FlamingInfantry : nullptr, at, owner);
                removed = true;
                break;
            case DEATH_FENCE:
                shown = Death_Anim(AnimTypes.Count() > 1 ? AnimTypes[1] : nullptr, at, owner);
                removed = true;
                break;
            case DEATH_HEADPOP:
                shown = Death_Anim(Rule != nullptr ? Rule->InfantryHeadPop : nullptr, at, owner);
                removed = true;
                break;
            case DEATH_NUKED:
                shown = Death_Anim(Rule != nullptr ? Rule->InfantryNuked : nullptr, at, owner);
                removed = true;
                break;
#if TV2_EDITION_QM
            case DEATH_VIRUS:
                shown = Death_Anim(virus, at, owner);
                removed = true;
                break;
            case DEATH_MUTATE: {
                CellClass const& cell = Map[Get_Cell()];
                Clear_Occupy_Bit(Location);
                bool free_spot = false;
                for (int spot = 0; spot < 5 && !free_spot; ++spot) free_spot = cell.Is_Spot_Free(spot);
                bool const ground = OnBridge || (cell.Land != LAND_WATER && cell.Land != LAND_ROCK);
                if (free_spot && ground && cell.Cell_Building() == nullptr && Rule != nullptr &&
                    Rule->InfantryMutate != nullptr) {
                    shown = Death_Anim(Rule->InfantryMutate, at, owner);
                    removed = true;
                } else {
                    Set_Occupy_Bit(Location);
                    Do_Action(DO_DIE2, true, false);
                }
                break;
            }
            case DEATH_BRUTE:
                shown = Death_Anim(Rule != nullptr ? Rule->InfantryBrute : nullptr, at, owner);
                removed = true;
                break;
#endif
            default:
                // A kind without a way of its own still ends the soldier: a kill that left it
                // standing would be revived by its next frame.
                Do_Action(DO_DIE1, true, false);
                break;
            }
        }
        // A forced cyborg kill plays no death sequence: it is gone at once.
        if (!removed && forced) removed = true;
    }
    (void)shown;
    if (removed && IsAlive) {
        if (!(Class != nullptr && Class->Crashable && Crash(nullptr))) Delete_Me();
    }
    return result;
}

#if TV2_EDITION_QM
void InfantryClass::IronCurtain(int, HouseClass* house, bool) {
    int damage = Class != nullptr ? Class->Strength : Strength;
    Take_Damage(damage, 0, Rule != nullptr ? Rule->C4Warhead : nullptr, nullptr, true, false, house);
}
#else
void InfantryClass::IronCurtain(int) {
    int damage = Class != nullptr ? Class->Strength : Strength;
    Take_Damage(damage, 0, Rule != nullptr ? Rule->C4Warhead : nullptr, nullptr, true, false);
}
#endif

void InfantryClass::ClearDisguise() {
    if (Class == nullptr || !Class->PermaDisguise) {
        Disguised = false;
        return;
    }
    Disguised = true;
    DisguisedAsHouse = House;
    int const side = House != nullptr && House->Class != nullptr ? House->Class->Side : -1;
    if (Rule == nullptr) return;
#if TV2_EDITION_QM
    Disguise = side == 0 ? Rule->AlliedDisguise : side == 1 ? Rule->SovietDisguise : Rule->ThirdDisguise;
#else
    Disguise = side == 0 ? Rule->AlliedDisguise : Rule->SovietDisguise;
#endif
}

// Only another soldier can be copied; a disguised one passes on the disguise it wears.
void InfantryClass::DisguiseAs(AbstractClass* target) {
    if (target == nullptr || target->Fetch_RTTI() != RTTI_INFANTRY) return;
    InfantryClass* const model = static_cast<InfantryClass*>(target);
    FootClass::DisguiseAs(target);
    if (model->Disguised) {
        Disguise = model->Disguise;
        DisguisedAsHouse = model->DisguisedAsHouse;
    } else {
        Disguise = model->Class;
        DisguisedAsHouse = model->House;
    }
}

void InfantryClass::Berzerk() {
    IsBerzerk = true;
}

bool InfantryClass::Theft_AI() {
    if (Class == nullptr || !Class->Thief) return false;
    if (Destination == nullptr || Destination->Fetch_RTTI() != RTTI_UNIT) return false;
    UnitClass* vehicle = static_cast<UnitClass*>(Destination);
    if (!vehicle->IsAlive || vehicle->House == nullptr || House == nullptr || House->Is_Ally(vehicle->House))
        return false;

    Coord const approach = vehicle->Destination_Coord(this);
    Coord const centre = Center_Coord();
    int const distance = Distance(vehicle);
    if (std::abs(approach.Z - centre.Z) < LEVEL_LEPTON_H && distance < 128) {
        TagClass* const tag = vehicle->AttachedTag;
        if (tag != nullptr && tag->Fetch_RTTI() == RTTI_TAG) tag->Spring(1, vehicle, CELL_NONE, false, this);
        if (!vehicle->IsAlive) return false;
        vehicle->Transmit_Message(RADIO_SIGN_OFF);
        vehicle->Detach_All(false);
        vehicle->Captured(House, true);
        vehicle->HijackerType = Class->ArrayIndex;
        Delete_Me();
        return true;
    }

    // Still chasing: a new order only when the walk no longer leads to the vehicle.
    Coord const heading = Locomotor ? Locomotor->Destination() : COORD_NONE;
    bool on_course = false;
    if (heading != COORD_NONE) {
        if (distance < 512) {
            double const dx = double(heading.X) - double(vehicle->Center_Coord().X);
            double const dy = double(heading.Y) - double(vehicle->Center_Coord().Y);
            double const dz = double(heading.Z) - double(vehicle->Center_Coord().Z);
            on_course = dx * dx + dy * dy + dz * dz < 128.0 * 128.0;
        } else {
            on_course = (heading.X >> 8) == (approach.X >> 8) && (heading.Y >> 8) == (approach.Y >> 8);
        }
    }
    if (!on_course) Assign_Destination(vehicle, true);
    return false;
}

#if TV2_EDITION_QM
void InfantryClass::Order_Harvest() {
    if (Mission != MISSION_HARVEST) QueueMission(MISSION_HARVEST, false);
}

void InfantryClass::Order_Guard() {
    QueueMission(MISSION_GUARD, false);
}

bool InfantryClass::Is_Harvesting() const {
    return Mission == MISSION_HARVEST;
}

bool InfantryClass::Is_Load_Full() const {
    return Verdite_Load() == 1.0;
}

void InfantryClass::Deliver_Load(TechnoClass* master) {
    if (House == nullptr) return;
    double factor = House->OrePurifiers;
    if (!House->IsHuman && Session.Type != GAME_NORMAL && Rule != nullptr) {
        int const level = int(House->Difficulty);
        if (level >= 0 && level < Rule->AIVirtualPurifiers.Count()) factor += Rule->AIVirtualPurifiers[level];
    }
    double const bonus = Rule != nullptr ? double(Rule->PurifierBonus) : 0.0;
    bool given = false;
    for (int kind = 0; kind < 4; ++kind) {
        float const amount = VerditeStorage.Amounts[kind];
        if (amount <= 0.0f) continue;
        VerditeStorage.Amounts[kind] = 0.0f;
        House->Give_Verdite(amount, kind);
        double const extra = factor * bonus * amount;
        if (extra > 0.0) House->Give_Verdite(float(extra), kind);
        given = true;
    }
    if (given && master != nullptr) master->UpdateRefinerySmokeSystems();
}
#endif

#if TV2_EDITION_QM
// A slave shovels the resource under it a unit at a time until it carries all it can.
int InfantryClass::Do_MISSION_HARVEST() {
    CellClass& cell = Map[Get_Cell()];
    if (Class != nullptr && Class->Storage > 0 && cell.Is_Verdite_Land() && Verdite_Load() < 1.0) {
        if (Doing != DO_SHOVEL) Do_Action(DO_SHOVEL, false, false);
        int const kind = cell.Verdite_Type_Here();
        float const room = float(Class->Storage) - VerditeStorage.Get_Total_Amount();
        int const taken = cell.Reduce_Verdite(room < 1.0f ? int(room) : 1);
        if (kind >= 0 && kind < 4) VerditeStorage.Amounts[kind] += float(taken);
        return Class->HarvestRate;
    }
    Do_Action(DO_READY, false, false);
    QueueMission(MISSION_GUARD, false);
    return 1;
}
#endif
