// A building hit: the techno's damage with the building's own exceptions, fires, sounds and
// retaliation, the release of what the killing hit ties to it; its survivors and crew, and the
// pointers it lets go when other objects die or it leaves the game.
#include "buildings/building.h"

#include "buildings/builtype.h"
#include "combat/bullettype.h"
#include "combat/capturemanager.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/lightsrc.h"
#include "effects/psys.h"
#include "foundation/fastmath.h"
#include "foundation/safediv.h"
#include "foundation/timer.h"
#include "objects/factory.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "sound/voc.h"
#include "units/infatype.h"

#if !TV2_EDITION_QM
// Docked units leave a building that has just been badly hit.
bool BuildingRunAwayOnDamage = true;
#endif

namespace building_damage_steps {

constexpr RadioMessageType RADIO_OVER_AND_OUT = RadioMessageType(3);
// The base game's name for it is "scram"; both leave the dock and stop entering.
constexpr RadioMessageType RADIO_GO_AWAY = RadioMessageType(23);
// Docked units this close to the centre die with the building.
constexpr int DIES_WITH_BUILDING = 256;

int Random(int low, int high) {
    return Scen != nullptr ? Scen->RandomNumber(low, high) : low;
}

// Centre to centre in three dimensions, truncated; a building's own distance takes off its size,
// which this test of docked units must not.
int Centre_Distance(ObjectClass const& a, ObjectClass const& b) {
    Coord const here = a.Center_Coord();
    Coord const there = b.Center_Coord();
    double const dx = double(here.X) - double(there.X);
    double const dy = double(here.Y) - double(there.Y);
    double const dz = double(here.Z) - double(there.Z);
    return fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
}

bool Damaged_Look(BuildingClass const& building) {
    return Rule != nullptr && building.Get_Health_Ratio() <= Rule->ConditionYellow;
}

// The fire for a roll of random(0, height + width + 5): rolls 1 to 5 the first kind, 6 to 8 the
// second, each looping 1 to 3 times, 9 the third once. The loops are drawn only for a fire the
// rules name.
void Start_Fire(BuildingClass& building, Cell const& cell) {
    BuildingTypeClass const* const type = building.Class;
    int const roll = Random(0, type->Height(false) + type->Width() + 5);
    int const entry = roll >= 1 && roll <= 5 ? 0 : roll >= 6 && roll <= 8 ? 1 : roll == 9 ? 2 : -1;
    if (entry < 0 || Rule == nullptr || entry >= Rule->OnFire.Count() || Rule->OnFire[entry] == nullptr)
        return;
    int const loops = entry < 2 ? Random(1, 3) : 1;
    Coord at(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
    if (Map.Is_Valid(cell)) at = Map[cell].Center_Coord();
    at = Coord_Scatter(at, 96, false);
    AnimClass* const fire = new AnimClass(const_cast<AnimTypeClass*>(Rule->OnFire[entry]), at, 0, loops);
    fire->Attach_To(&building);
}

// Docked units die with the building or are sent away; the test is on the centres in three
// dimensions.
void Release_Contacts(BuildingClass& building, DynamicVectorClass<TechnoClass*>& contacts) {
    bool const helipad = building.Class != nullptr && building.Class->Helipad;
    for (int i = 0; i < contacts.Count(); i++) {
        TechnoClass* const contact = contacts[i];
        if (contact == nullptr || !contact->IsAlive) continue;
        int const distance = Centre_Distance(building, *contact);
        if (distance < DIES_WITH_BUILDING || helipad) {
            TechnoTypeClass const* const type = contact->Techno_Type_Class();
            int damage = 10 * (type != nullptr ? type->Strength : 0);
            if (Rule != nullptr) contact->Take_Damage(damage, 0, Rule->C4Warhead, nullptr, true, true);
        } else {
            building.Transmit_Message(RADIO_GO_AWAY, contact);
            contact->EnterNearbyTarget = nullptr;
        }
    }
}

// The damaged look follows the health; every running slot is replayed in its new form.
void Update_Damaged_Look(BuildingClass& building) {
    building.Set_Anim_Damage_State(Damaged_Look(building));
}

// The slot's animation again, damaged or not by the health.
void Restart_Slot(BuildingClass& building, BAnimType slot) {
    BuildingAnimData const& data = building.Class->BuildingAnim[slot];
    bool const damaged = Damaged_Look(building);
    char const* const name = damaged ? data.DamagedName : data.Name;
    if (name[0] != '\0') building.PlayAnim(name, slot, damaged, false, 0);
}

} // namespace building_damage_steps

using building_damage_steps::Random;

#if TV2_EDITION_QM
ResultType BuildingClass::Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                      TechnoClass* source, bool forced, bool flag2,
                                      HouseClass* source_house) {
#else
ResultType BuildingClass::Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                      TechnoClass* source, bool forced, bool flag2) {
#endif
    BuildingTypeClass const* const type = Class;
#if TV2_EDITION_QM
    if (source == this && (type == nullptr || !type->DamageSelf)) return RESULT_NONE;
#else
    if (source == this) return RESULT_NONE;
#endif
    if (type == nullptr) return RESULT_NONE;
    int const frame_before = Shape_Number();

#if TV2_EDITION_QM
    bool const strange = IsStrange();
#else
    bool const strange = Considered_Vehicle();
#endif
    if (source != nullptr && !strange) {
        if (House != nullptr) {
            House->LastAttackFrame.Frame = Frame;
            House->LastAttackFrame.House = source->House != nullptr ? source->House->ID : -1;
        }
        Base_Is_Attacked(source);
    }

    DynamicVectorClass<TechnoClass*> contacts;
#if TV2_EDITION_QM
    for (int i = 0; i < Links.Length(); i++) {
        if (Links[i] != nullptr) contacts.Add(Links[i]);
    }
#else
    if (Radio_Link(0) != nullptr) contacts.Add(Radio_Link(0));
#endif

    ResultType result = RESULT_NONE;
    bool const shielded = (type->LaserFence && !forced) || (type->BridgeRepairHut && type->Immune);
    if (!shielded && Strength > 0) {
#if TV2_EDITION_QM
        result = TechnoClass::Take_Damage(damage, distance, warhead, source, forced, flag2, source_house);
#else
        result = TechnoClass::Take_Damage(damage, distance, warhead, source, forced, flag2);
#endif
        if (!IsAlive) return result;
        switch (result) {
        case RESULT_BELOW_HALF:
            if (DamageParticleSystem != nullptr) DamageParticleSystem->SpawnTimer *= 1.5f;
            [[fallthrough]];
        case RESULT_BELOW_RED: {
#if !TV2_EDITION_QM
            // The base game drives docked units off a building that has just been badly hit.
            if (BuildingRunAwayOnDamage && !type->Helipad) {
                for (int i = 0; i < contacts.Count(); i++) {
                    TechnoClass* const contact = contacts[i];
                    if (contact == nullptr || building_damage_steps::Centre_Distance(*this, *contact) > 511)
                        continue;
                    Transmit_Message(building_damage_steps::RADIO_GO_AWAY, contact);
                    contact->EnterNearbyTarget = nullptr;
                }
            }
#endif
            if (type->DamageSound == -1 && Rule != nullptr)
                VocClass::PlayAt(Rule->BuildingDamageSound, Location, nullptr);
            if (warhead != nullptr && warhead->Sparky) {
                Cell const at = Get_Cell();
                for (Cell const* offset = type->Occupy_List(false);
                     offset != nullptr && (offset->X != 0x7FFF || offset->Y != 0x7FFF); ++offset) {
                    building_damage_steps::Start_Fire(*this,
                                                      Cell(short(at.X + offset->X), short(at.Y + offset->Y)));
                }
            }
            break;
        }
        case RESULT_DESTROYED: {
#if TV2_EDITION_QM
            if (BunkerLink != nullptr) {
                contacts.Delete(BunkerLink);
                UnloadBunker();
            }
            if (CaptureManager != nullptr) CaptureManager->FreeAll();
            if (LocomotorTarget != nullptr) ReleaseLocomotor(true);
#else
            // A destroyed controller gives its units back here too.
            if (CaptureManager != nullptr) CaptureManager->FreeAll();
#endif
            building_damage_steps::Release_Contacts(*this, contacts);
#if TV2_EDITION_QM
            if (type->CanBeOccupied) Eject_Occupants(false, false);
#else
            if (type->CanBeOccupied) Eject_Occupants(false);
#endif
            if (LightSource != nullptr) LightSource->Disable(false);
            Do_Destruction(nullptr, source, forced, type->Occupy_List(false));
            if (CountdownTimer.Value() >= 1) {
                Delete_Me();
#if TV2_EDITION_QM
                AfterDestruction();
#else
                Leave_Rubble();
#endif
            }
            break;
        }
        case RESULT_GONE:
            return result;
        default:
            break;
        }
    }

    if (IsAlive && result != RESULT_NONE) {
        if (source != nullptr) {
            if (!type->Insignificant && !strange && House != nullptr) House->Attacked(this);
            LastDamagingHouse = source->House != nullptr ? source->House->ID : -1;
            WeaponDataStruct const* const primary = Get_Class_Weapon_Data(0);
            WeaponTypeClass const* const weapon = primary != nullptr ? primary->WeaponType : nullptr;
            bool const ally = House != nullptr && House->Is_Ally(source);
            if (Get_Mission() != MISSION_SELLING && !ally && weapon != nullptr &&
                weapon->Projectile != nullptr && !weapon->Projectile->AA &&
                (Target == nullptr || !IsCloseEnoughToAttack(Target))) {
                bool const human = House != nullptr && House->Is_Human_Player();
                if (source->Fetch_RTTI() != RTTI_AIRCRAFT &&
                    (!human || (Rule != nullptr && Rule->PlayerReturnFire))) {
                    Assign_Target(source);
                } else if (!SecondaryFacing.Is_Rotating()) {
#if TV2_EDITION_QM
                    bool const may_turn = IsPowerOnline();
#else
                    bool const may_turn = true;
#endif
                    if (may_turn && Scen != nullptr) {
                        DirType turn{};
                        turn.Raw = (unsigned short)((Scen->RandomNumber() & 0xFF) * 256);
                        SecondaryFacing.Set_Desired(turn);
                    }
                }
            }
        }
        building_damage_steps::Update_Damaged_Look(*this);
    }

    if (IsAlive && Shape_Number() != frame_before) {
        Mark_For_Redraw();
        building_damage_steps::Update_Damaged_Look(*this);
    }
    if (!IsAlive) return RESULT_DESTROYED;
    return result;
}

int BuildingClass::How_Many_Survivors() const {
    BuildingTypeClass const* const type = Class;
    if (NoSurvivors || type == nullptr || !type->Crewed || House == nullptr || Rule == nullptr) return 0;
    int const side = House->Class != nullptr ? House->Class->Side : -1;
    int divisor = 0;
#if TV2_EDITION_QM
    if (side == 0) {
        divisor = Rule->AlliedSurvivorDivisor;
    } else if (side == 1) {
        divisor = Rule->SovietSurvivorDivisor;
    } else if (side == 2) {
        divisor = Rule->ThirdSurvivorDivisor;
    } else {
        return 0;
    }
#else
    divisor = side == 1 ? Rule->SovietSurvivorDivisor : Rule->AlliedSurvivorDivisor;
#endif
    if (divisor == 0) return 0;
    if (WasCaptured) divisor *= 2;
    int const count = Safe_Divide(type->GetRefund(House, false), divisor);
    return count < 1 ? 1 : count > 5 ? 5 : count;
}

int BuildingClass::Shake_Strength() const {
    if (Class == nullptr || Rule == nullptr || Rule->ShakeScreen <= 0) return 0;
    int const strength = Class->Cost_Of(House) / Rule->ShakeScreen;
    return strength >= 1 ? strength : 0;
}

InfantryTypeClass const* BuildingClass::Crew_Type() const {
    if (!WasCaptured && Scen != nullptr) {
        int const roll = Scen->RandomNumber(0, 99);
        if (roll <= 24 && Class != nullptr && Class->Factory == RTTI_BUILDINGTYPE && Rule != nullptr)
            return Rule->Engineer;
    }
    return TechnoClass::Crew_Type();
}

void BuildingClass::Detach(AbstractClass const* thing, bool all) {
    TechnoClass::Detach(thing, all);
    if (thing == nullptr) return;
    if (C4Planter == thing) C4Planter = nullptr;
    if (ActiveFactory == thing) ActiveFactory = nullptr;
    if (static_cast<void const*>(Spotlight) == static_cast<void const*>(thing)) Spotlight = nullptr;
    if (static_cast<void const*>(LightSource) == static_cast<void const*>(thing)) LightSource = nullptr;

    if (Class != nullptr && IsAlive) {
        if (thing == Anims[BANIM_PRODUCTION]) building_damage_steps::Restart_Slot(*this, BANIM_IDLE);
#if TV2_EDITION_QM
        if (Class->Grinding && thing == Anims[BANIM_SPECIAL_1])
            building_damage_steps::Restart_Slot(*this, BANIM_ACTIVE_1);
#endif
    }

    if (thing->Fetch_RTTI() == RTTI_ANIM) {
        for (AnimClass*& fire : DamageFires) {
            if (fire == thing) {
                fire = nullptr;
                return;
            }
        }
        AnimClass* const anim = static_cast<AnimClass*>(const_cast<AbstractClass*>(thing));
        // An animation that no slot holds leaves the bookkeeping unchanged.
        Detach_Anim(anim);
        for (AnimClass*& slot : Anims) {
            if (slot == anim) slot = nullptr;
        }
        return;
    }

    if (Class == thing) Class = nullptr;
    for (BuildingTypeClass*& upgrade : Upgrades) {
        if (upgrade == thing) upgrade = nullptr;
    }
    for (int i = Overpowerers.Count() - 1; i >= 0; i--) {
        if (static_cast<void const*>(Overpowerers[i]) == static_cast<void const*>(thing))
            Overpowerers.Delete_Index(i);
    }
    // Outside a scenario's loading the garrison lets its soldiers go itself.
    if (ScenarioInit) {
        for (int i = Occupants.Count() - 1; i >= 0; i--) {
            if (static_cast<void const*>(Occupants[i]) == static_cast<void const*>(thing))
                Occupants.Delete_Index(i);
        }
    }
}

bool BuildingClass::Detach_Changes(AbstractClass const* thing, bool all) const {
    if (TechnoClass::Detach_Changes(thing, all)) return true;
    if (thing == nullptr) return false;
    void const* const gone = thing;
    // An animation's end goes through the building's bookkeeping of them.
    if (thing->Fetch_RTTI() == RTTI_ANIM) return true;
    if (C4Planter == thing || ActiveFactory == thing || gone == static_cast<void const*>(Spotlight) ||
        gone == static_cast<void const*>(LightSource) || Class == thing)
        return true;
    for (AnimClass* const slot : Anims) {
        if (slot == thing) return true;
    }
    for (BuildingTypeClass* const upgrade : Upgrades) {
        if (upgrade == thing) return true;
    }
    for (int i = 0; i < Overpowerers.Count(); i++) {
        if (static_cast<void const*>(Overpowerers[i]) == gone) return true;
    }
    for (int i = 0; i < Occupants.Count(); i++) {
        if (static_cast<void const*>(Occupants[i]) == gone) return true;
    }
    return false;
}

void BuildingClass::Detach_All(bool all) {
    if (all) {
        // A controller leaving the game gives its units back.
        if (CaptureManager != nullptr) CaptureManager->FreeAll();
        if (ActiveFactory != nullptr) {
            FactoryClass* const factory = ActiveFactory;
            ActiveFactory = nullptr;
            factory->Abandon();
            delete factory;
        }
        if (House != nullptr && Class != nullptr && Class->Factory != RTTI_NONE) {
            // A yard serves the buildings' and the defences' lines. Each line is fetched from the
            // house as it is reached: abandoning one deletes it, and may delete others with the
            // objects they held.
            RTTIType const kind = Class->Factory;
            int const categories[] = {0, 5};
            int const lines = kind == RTTI_BUILDINGTYPE ? 2 : 1;
            for (int i = 0; i < lines; i++) {
                Abandon_Orphaned_Production(House->Fetch_Factory(kind, Class->Naval, categories[i]));
                if (House == nullptr) break;
            }
        }
        for (int i = 0; i < Links.Length(); i++) {
            if (Links[i] != nullptr) Transmit_Message(building_damage_steps::RADIO_OVER_AND_OUT, Links[i]);
        }
    } else {
        for (int i = 0; i < Links.Length(); i++) {
            TechnoClass* const contact = Links[i];
            if (contact != nullptr && (House == nullptr || !House->Is_Ally(contact)))
                Transmit_Message(building_damage_steps::RADIO_OVER_AND_OUT, contact);
        }
    }
    TechnoClass::Detach_All(all);
}
