// How a techno is hurt and dies, who is credited with the kill, and what it is worth: the damage
// after armour and immunities, the death with its sounds, debris, death weapon and cargo, and
// the houses' and killers' bookkeeping.
#include <algorithm>
#include <climits>
#include <cstdio>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bomb.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/capturemanager.h"
#include "combat/combat.h"
#include "combat/slavemanager.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "effects/anim.h"
#include "effects/psys.h"
#include "effects/psystype.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "foundation/standin.h"
#include "game/scenario.h"
#include "graphics/vanim.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "objects/mission.h"
#include "rules/rules.h"
#include "session/session.h"
#include "rules/techtype.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "triggers/tag.h"
#include "triggers/teamtype.h"
#include "units/infantry.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "units/infatype.h"

namespace techno_damage {

// A loaded tag pointer names whatever was saved at its address; only a tag is sprung.
TagClass* Live_Tag(TagClass* tag) {
    return tag != nullptr &&
                   static_cast<AbstractClass const*>(static_cast<void const*>(tag))->Fetch_RTTI() == RTTI_TAG
               ? tag
               : nullptr;
}

int Random(int low, int high) {
    return Scen != nullptr ? Scen->RandomNumber(low, high) : low;
}

// How many debris of a type with that maximum: the magnitude of a draw modulo one more than the
// maximum; a negative maximum from the data counts as 0, and the draw is made all the same.
int Debris_Draw(int most) {
    unsigned const raw = Scen != nullptr ? unsigned(Scen->RandomNumber()) : 0u;
    unsigned const magnitude = int(raw) < 0 ? 0u - raw : raw;
    return most > 0 ? int(magnitude % (unsigned(most) + 1u)) : 0;
}

// One entry of a sound list, picked for the ear only.
int Any_Of(TypeList<int> const& list) {
    return list[NonCriticalRandomNumber(0, list.Count() - 1)];
}

bool Dont_Score(TechnoTypeClass const* type) {
#if TV2_EDITION_QM
    return type->DontScore;
#else
    (void)type;
    return false;
#endif
}

bool Is_Unit_Kind(RTTIType kind) {
    return kind == RTTI_UNIT || kind == RTTI_INFANTRY || kind == RTTI_AIRCRAFT;
}

// The kill counts of the victim's owner and of the killer's, once the value is settled.
void Count_The_Kill(TechnoClass* victim, TechnoTypeClass const* type, HouseClass* killer_house) {
    HouseClass* const owner = victim->House;
    RTTIType const kind = victim->Fetch_RTTI();
    int const from = owner != nullptr ? owner->ID : -1;
    bool const counted_from = from >= 0 && from < HouseClass::KILL_COUNTS;
    // The tallies keep twenty houses of victims; a later house's losses go uncounted.
    if (!counted_from && owner != nullptr && killer_house != nullptr)
        std::fprintf(stderr, "house: a kill of house %d's object is not counted (only houses 0 to %d are)\n", from,
                     HouseClass::KILL_COUNTS - 1);
    if (Is_Unit_Kind(kind)) {
        if (owner != nullptr) owner->UnitsLost++;
        if (killer_house != nullptr && !Dont_Score(type)) {
            killer_house->Tracker_Kill(kind, type->Fetch_Heap_ID());
            if (counted_from) killer_house->UnitsKilled[from]++;
        }
    } else if (kind == RTTI_BUILDING) {
        if (type->Insignificant) return;
        if (static_cast<BuildingClass*>(victim)->LastDamagingHouse != -1 && owner != nullptr)
            owner->BuildingsLost++;
        if (killer_house != nullptr && !Dont_Score(type)) {
            killer_house->Tracker_Kill(kind, type->Fetch_Heap_ID());
            if (counted_from) killer_house->BuildingsKilled[from]++;
        }
    }
}

// The victim's worth to its killer: nothing to an ally, double for a veteran, triple for an elite.
int Kill_Worth(TechnoClass const* victim, HouseClass const* killer_house, int value) {
    if (killer_house != nullptr && killer_house->Is_Ally(victim)) return 0;
    if (victim->Veterancy.Is_Elite()) return value * 3;
    if (victim->Veterancy.Is_Veteran()) return value * 2;
    return value;
}

// The trigger events of a loss, each only while the techno is still alive after the one before.
void Spring_Loss_Events(TechnoClass* victim, bool has_killer) {
    auto spring = [victim](int event) {
        if (!victim->IsAlive) return;
        if (TagClass* tag = Live_Tag(victim->AttachedTag))
            tag->Spring(event, victim, CELL_NONE, false, nullptr);
    };
    if (has_killer) {
        spring(6);
        spring(4);
    }
    if (victim->Fetch_RTTI() != RTTI_UNIT) {
        if (has_killer) spring(7);
        spring(48);
        spring(29);
    }
}

// What a victim of that value teaches its killer; nothing for a free receiver or a zero ratio,
// which would otherwise divide by zero.
void Teach(TechnoClass* receiver, HouseClass* victim_owner, int value) {
    if (receiver == nullptr) return;
    TechnoTypeClass const* const type = receiver->Techno_Type_Class();
    if (type == nullptr) return;
    int const cost = type->Cost_Of(victim_owner);
    if (cost <= 0 || VeterancyClass::VeteranRatio <= 0.0) return;
    receiver->Veterancy.Made_A_Kill(cost, value);
}

// The bunker a vehicle sits in stands on its cell.
bool Bunker_Covers(TechnoClass const* techno) {
#if TV2_EDITION_QM
    CellClass const* cell = techno->Get_Cell_Ptr();
    return cell != nullptr && techno->BunkerLink != nullptr &&
           static_cast<TechnoClass*>(cell->Cell_Building()) == techno->BunkerLink;
#else
    (void)techno;
    return false;
#endif
}

} // namespace techno_damage

using namespace techno_damage;

#if TV2_EDITION_QM
ResultType TechnoClass::Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                    TechnoClass* source, bool ignore_defenses, bool pass_flag,
                                    HouseClass* source_house) {
#else
ResultType TechnoClass::Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                    TechnoClass* source, bool ignore_defenses, bool pass_flag) {
#endif
    TechnoTypeClass const* const type = Techno_Type_Class();
    int const arriving = damage;
    bool const had_health = Strength > 0;
    bool const defended = !ignore_defenses && arriving >= 0;
    auto refuse = [&damage]() {
        damage = 0;
        return RESULT_NONE;
    };

    if (defended) {
#if TV2_EDITION_QM
        double const house_factor = House != nullptr ? House->GetArmorMultiplier(type) : 1.0;
#else
        double const house_factor = House != nullptr ? House->Armor_Multiplier(type) : 1.0;
#endif
        // A factor of 0 would divide the hit away into an undefined number; such a techno takes
        // the hit as it comes.
        double const factor = house_factor * ArmorMultiplier;
        // A factor of exactly 1 leaves every hit as it is; the division is skipped, not changed.
        if (factor > 0.0 && factor != 1.0) damage = int(double(damage) / factor);
        if (Veterancy.Veterancy >= 1 && Has_Ability(ABILITY_STRONGER) && Rule != nullptr &&
            Rule->VeteranArmor > 0.0)
            damage = int(double(damage) / Rule->VeteranArmor);
        if (arriving > 0 && damage < 1) damage = 1;
    }
    if (source != nullptr && type != nullptr && type->TypeImmune && source->Techno_Type_Class() == type &&
        source->House == House)
        return RESULT_NONE;

    if (defended && IsIronCurtained()) {
#if TV2_EDITION_QM
        Combat_Lighting(Center_Coord(), damage * 2, warhead, true, ForceShielded == 1 ? 6 : 1);
#else
        Combat_Lighting(Center_Coord(), damage * 2, warhead, true, 1);
#endif
        return refuse();
    }
    if (!ignore_defenses && IsBeingWarpedOut()) return refuse();

    if (type != nullptr && type->DamageReducesReadiness && type->Strength != 0) {
        double const loss = double(damage) / type->Strength * type->ReadinessReductionMultiplier * type->Ammo;
        int const left = int(double(Ammo) - loss);
        Ammo = left > 0 ? left : 0;
        StartReloading();
    }

#if TV2_EDITION_QM
    if (!ignore_defenses && BunkerLink != nullptr && warhead != nullptr) {
        if (Fetch_RTTI() == RTTI_BUILDING) {
            if (warhead->PenetratesBunker) return refuse();
        } else if (!warhead->PenetratesBunker && Bunker_Covers(this)) {
            return refuse();
        }
    }
#endif

    if (warhead != nullptr && type != nullptr) {
        if (warhead->Radiation && type->ImmuneToRadiation) return refuse();
#if !TV2_EDITION_QM
        if (warhead->PsychicDamage && type->ImmuneToPsionics) return refuse();
#endif
#if TV2_EDITION_QM
        if (warhead->PsychicDamage && type->ImmuneToPsionicWeapons) return refuse();
        if (warhead->Poison && type->ImmuneToPoison) return refuse();
        if (!warhead->AffectsAllies && source != nullptr && House != nullptr && House->Is_Ally(source->House))
            return refuse();

        if (warhead->Psychedelic) {
            if ((House != nullptr && House->Is_Ally(source_house)) || type->ImmuneToPsionics ||
                Fetch_RTTI() == RTTI_BUILDING)
                return RESULT_NONE;
            damage = Modify_Damage(damage, warhead, type->Armor, 0);
            GoBerserk(damage);
            return RESULT_DAMAGED;
        }
#endif
    }

#if TV2_EDITION_QM
    ResultType result =
        RadioClass::Take_Damage(damage, distance, warhead, source, ignore_defenses, pass_flag, source_house);
#else
    ResultType result =
        RadioClass::Take_Damage(damage, distance, warhead, source, ignore_defenses, pass_flag);
#endif

    if (source != nullptr && House != nullptr && type != nullptr && type->Strength != 0) {
        long long const share = static_cast<long long>(type->Raw_Cost()) * damage;
        // The narrow division where the product allows it: the same quotient, a quicker one.
        int const anger = share >= 0 && share <= INT_MAX && type->Strength > 0 ? int(share) / type->Strength
                                                                               : int(share / type->Strength);
        House->Add_Anger(anger, source->House);
    }

    if (result == RESULT_GONE) return RESULT_GONE;

    if (result == RESULT_DESTROYED && Fetch_RTTI() == RTTI_BUILDING && warhead != nullptr &&
        warhead->CausesDelayKill) {
        BuildingClass* building = static_cast<BuildingClass*>(this);
        BuildingTypeClass const* btype = static_cast<BuildingTypeClass const*>(building->Class_Of());
        if (btype != nullptr && btype->EligibleForDelayKill) {
            double const frames = warhead->DelayKillFrames;
            // No spread: the whole blast is its centre.
            int delay = warhead->DelayKillFrames;
            if (warhead->CellSpread != 0.0f) {
                delay = int(frames + distance * (frames * double(warhead->DelayKillAtMax) - frames) /
                                         (double(warhead->CellSpread) * 256.0));
            }
            if (!building->IsDelayKillPending || building->DelayKillTimer.Value() > delay) {
                building->DelayKillTimer = delay;
                building->IsDelayKillPending = true;
            }
            Strength = 1;
            return RESULT_GONE;
        }
    }

    if (result >= RESULT_DAMAGED && result <= RESULT_DESTROYED && Rule != nullptr)
        RadarFlashTimer = Rule->RadarCombatFlashTime;
#if TV2_EDITION_QM
    if (result >= RESULT_DAMAGED && result <= RESULT_BELOW_RED && type != nullptr && type->CanDisguise &&
        !type->PermaDisguise && IsDisguised()) {
        ClearDisguise();
        DisguiseDelayTimer = 2 * damage;
    }
#endif

    // Only a hit that took the last health is a death: one already at 0 has run its death, and
    // running it again would credit the kill, fire the death weapon and empty the cargo twice.
    if (Strength == 0 && had_health) result = RESULT_DESTROYED;

    switch (result) {
    case RESULT_NONE:
    case RESULT_BELOW_RED:
        break;
    case RESULT_BELOW_HALF:
        if (type != nullptr && type->VoiceFeedback.Count() > 0 && NonCriticalRandomNumber(0, 99) <= 29 &&
            House != nullptr && House->Is_Player_Control())
            VocClass::PlayAt(Any_Of(type->VoiceFeedback), Center_Coord(), nullptr);
        break;
    case RESULT_DESTROYED: {
#if TV2_EDITION_QM
        if (SlaveManager != nullptr) SlaveManager->Killed(source, nullptr);
        if (Is_Draining()) StopDraining();
        if (DrainedBy != nullptr) DrainedBy->StopDraining();
        if (CaptureManager != nullptr) CaptureManager->FreeAll();
#endif
        if (type != nullptr) {
            if (type->VoiceDie.Count() > 0 && House != nullptr && House->Is_Player_Control())
                VocClass::PlayAt(Any_Of(type->VoiceDie), Center_Coord(), nullptr);
            if (type->DieSound.Count() > 0) VocClass::PlayAt(Any_Of(type->DieSound), Center_Coord(), nullptr);
        }
        SendToEachLink(RADIO_SIGN_OFF);
        Stun();
        if (FireParticleSystem != nullptr) {
            FireParticleSystem->Delete_Me();
            FireParticleSystem = nullptr;
        }
        CellClass const* cell = Get_Cell_Ptr();
        bool const sinks = IsFalling && Get_Height_AGL() <= 10 && cell != nullptr && cell->Land == LAND_WATER;
        if (!sinks && type != nullptr) {
            if (type->MaxDebris >= 1) {
                int left = Random(type->MinDebris, type->MaxDebris - 1);
                if (type->DebrisTypes.Count() > 0 && left >= 1) {
                    // A missing maximum counts as 0; a whole pass without debris ends the walk,
                    // which data of only zero maximums could otherwise never finish.
                    int const kinds = type->DebrisTypes.Count();
                    int barren = 0;
                    for (int at = 0; left > 0 && barren < kinds; at = (at + 1) % kinds) {
                        int const most = at < type->DebrisMaximums.Count() ? type->DebrisMaximums[at] : 0;
                        int const drawn = Debris_Draw(most);
                        int const taken = drawn < left ? drawn : left;
                        if (drawn >= 1) {
                            int const made = taken > 1 ? taken : 1;
                            for (int n = 0; n < made; ++n)
                                new VoxelAnimClass(type->DebrisTypes[at], Center_Coord(), House);
                            barren = 0;
                        } else {
                            barren++;
                        }
                        left -= taken;
                    }
                } else if (left >= 1) {
                    TypeList<AnimTypeClass const*> const* anims = &type->DebrisAnims;
                    if (anims->Count() == 0 && Rule != nullptr) anims = &Rule->MetallicDebris;
                    Coord at = Center_Coord();
                    at.Z += 20;
                    for (int n = 0; n < left && anims->Count() > 0; n++) {
                        AnimTypeClass const* anim = (*anims)[Random(0, anims->Count() - 1)];
                        if (anim != nullptr)
                            new AnimClass(const_cast<AnimTypeClass*>(anim), at, 0, 1, ShapeFlags_Type(0x600),
                                          0, false);
                    }
                }
            }
            int const slot = CurrentWeaponNumber;
            WeaponTypeClass const* current = nullptr;
            if (slot >= 0 && slot < TechnoTypeClass::WEAPON_SLOTS)
                current =
                    (Veterancy.Is_Elite() ? type->GetEliteWeapon(slot) : type->GetWeapon(slot)).WeaponType;
            if (type->Explodes || Has_Ability(ABILITY_EXPLODES) || (current != nullptr && current->Suicide)) {
                Kill_Cargo(source);
                FireDeathWeapon(0);
            }
        }
        if (AttachedBomb != nullptr) AttachedBomb->Detonate();
        return RESULT_DESTROYED;
    }
    default:
        if (type != nullptr && type->DamageSound != -1) {
            VocClass::PlayAt(type->DamageSound, Center_Coord(), nullptr);
            VocClass::PlayAt(type->DamageSound, Center_Coord(), nullptr);
        }
        if (type != nullptr && type->ToProtect && source != nullptr && House != nullptr &&
            !House->Is_Human_Player())
            Base_Is_Attacked(source);
        break;
    }

    if (source != nullptr && House != nullptr && !House->Is_Ally(source)) HasBeenAttacked = true;
    Do_Shimmer();

    // The smoke only changes when there is one to remove or the hit may start one, so the health
    // ratio (the object layer's, from the type at hand) is worked out only then.
    bool const smoking = DamageParticleSystem != nullptr;
    bool const may_smoke = result == RESULT_BELOW_HALF || result == RESULT_BELOW_RED;
    if ((smoking || may_smoke) && type != nullptr) {
        double const yellow = Rule != nullptr ? Rule->ConditionYellow : 0.5;
        double const health = type->Strength != 0 ? double(Strength) / double(type->Strength) : 0.0;
        if (health > yellow) {
            if (smoking) DamageParticleSystem->Delete_Me();
        } else if (may_smoke && !smoking && Get_Height_AGL() >= -9) {
            DynamicVectorClass<ParticleSystemTypeClass const*> smokes;
            for (int i = 0; i < type->DamageParticleSystems.Count(); i++) {
                ParticleSystemTypeClass const* system = type->DamageParticleSystems[i];
                if (system != nullptr && system->BehavesLike == PSYSTEM_BEHAVIOR_SMOKE) smokes.Add(system);
            }
            if (smokes.Count() > 0) {
                ParticleSystemTypeClass const* system = smokes[Random(0, smokes.Count() - 1)];
                Coord at = Center_Coord();
                Coord const offset = type->GetParticleSysOffset();
                at.X += offset.X;
                at.Y += offset.Y;
                at.Z += offset.Z;
#if TV2_EDITION_QM
                DamageParticleSystem = new ParticleSystemClass(system, at, nullptr, this, COORD_NONE, House);
#else
                DamageParticleSystem = new ParticleSystemClass(system, at, nullptr, this, COORD_NONE);
#endif
            }
        }
    }

    if (arriving < 0) return result;

    if (Is_Allowed_To_Retaliate(source, warhead)) {
        if (source != nullptr) {
            int const sight = type != nullptr ? type->Sight : 0;
            if (In_Range(source, What_Weapon_Should_I_Use(source)) || House == nullptr ||
                !House->Is_Human_Player() || Distance(source) <= int((sight + 0.5) * 256))
                Override_Mission(MISSION_ATTACK, source, nullptr);
        }
        if (Is_Foot_Kind()) {
            FootClass* foot = static_cast<FootClass*>(this);
            if (Target == nullptr && foot->Destination == nullptr &&
                ((Rule != nullptr && Rule->PlayerScatter) || Has_Ability(ABILITY_SCATTER)))
                Scatter(COORD_NONE, true, false);
        }
    } else if (Is_Foot_Kind()) {
        FootClass* foot = static_cast<FootClass*>(this);
        // The tests of plain fields first: they end most hits before a mission or locomotor is asked.
        if (!IsTethered && Target == nullptr && foot->Destination == nullptr &&
            Fetch_RTTI() != RTTI_AIRCRAFT) {
            MissionControlClass const* control = Current_Mission_Control();
            bool const moving = foot->Has_Locomotor() && foot->Locomotor->Is_Moving();
            if (control != nullptr && control->Scatter && !moving &&
                (House == nullptr || !House->Is_Human_Player() || (Rule != nullptr && Rule->PlayerScatter) ||
                 Has_Ability(ABILITY_SCATTER)))
                Scatter(COORD_NONE, true, false);
        }
    }
    return result;
}

// A techno seen by sensors while cloaked flickers into view for a moment.
void TechnoClass::Do_Shimmer() {
    Do_Uncloak(false);
}

#if TV2_EDITION_QM
void TechnoClass::Destroy() {
    FreeAllCaptured();
}

void TechnoClass::RegisterDestruction(TechnoClass* killer) {
    TechnoTypeClass const* const type = Techno_Type_Class();
    int value = type != nullptr ? type->Cost_Of(House) : 0;
    Spring_Loss_Events(this, killer != nullptr);
    if (type == nullptr || Dont_Score(type)) return;

    HouseClass* const killer_house = killer != nullptr ? killer->House : nullptr;
    if (killer != nullptr) {
        value = Kill_Worth(this, killer_house, value);
        TechnoTypeClass const* const ktype = killer->Techno_Type_Class();
        TechnoClass* receiver = nullptr;
        TechnoTypeClass const* const ttype =
            killer->Transporter != nullptr ? killer->Transporter->Techno_Type_Class() : nullptr;
        TechnoTypeClass const* const stype =
            killer->SpawnOwner != nullptr ? killer->SpawnOwner->Techno_Type_Class() : nullptr;
        if (killer->IsInOpenTopped && ttype != nullptr && ttype->Trainable) {
            receiver = killer->Transporter;
        } else if (ktype != nullptr && ktype->Trainable) {
            receiver = killer;
        } else if (ktype != nullptr && ktype->MissileSpawn && stype != nullptr && stype->Trainable) {
            receiver = killer->SpawnOwner;
        } else if (killer->Fetch_RTTI() == RTTI_BUILDING && killer->CanOccupyFire()) {
            BuildingClass* building = static_cast<BuildingClass*>(killer);
            int const index = building->FiringOccupantIndex;
            if (index >= 0 && index < building->Occupants.Count()) receiver = building->Occupants[index];
        }
        Teach(receiver, House, value);
        if (House != nullptr && killer_house != nullptr) House->LastAttacker = killer_house->ID;
        if (killer_house != nullptr) killer_house->Points += value;
    }
    Count_The_Kill(this, type, killer_house);
}

void TechnoClass::Record_The_Kill(HouseClass* killer_house) {
    TechnoTypeClass const* const type = Techno_Type_Class();
    int value = type != nullptr ? type->Cost_Of(House) : 0;
    Spring_Loss_Events(this, killer_house != nullptr);
    if (type == nullptr || Dont_Score(type)) return;
    if (killer_house != nullptr) {
        if (killer_house->Is_Ally(this)) {
            value = 0;
        } else if (Veterancy.Is_Elite()) {
            value *= 3;
        } else if (Veterancy.Is_Veteran()) {
            value *= 2;
        }
        if (House != nullptr) House->LastAttacker = killer_house->ID;
        killer_house->Points += value;
    }
    Count_The_Kill(this, type, killer_house);
}
#else
void TechnoClass::Record_The_Kill(TechnoClass* killer) {
    TechnoTypeClass const* const type = Techno_Type_Class();
    int value = type != nullptr ? type->Cost_Of(House) : 0;
    Spring_Loss_Events(this, killer != nullptr);
    if (type == nullptr || Dont_Score(type)) return;

    HouseClass* const killer_house = killer != nullptr ? killer->House : nullptr;
    if (killer != nullptr) {
        value = Kill_Worth(this, killer_house, value);
        TechnoTypeClass const* const ktype = killer->Techno_Type_Class();
        if (ktype != nullptr && ktype->Trainable) Teach(killer, House, value);
        TechnoTypeClass const* const stype =
            killer->SpawnOwner != nullptr ? killer->SpawnOwner->Techno_Type_Class() : nullptr;
        if (ktype != nullptr && ktype->MissileSpawn && stype != nullptr && stype->Trainable)
            Teach(killer->SpawnOwner, House, value);
        if (House != nullptr && killer_house != nullptr) House->LastAttacker = killer_house->ID;
        if (killer_house != nullptr) killer_house->Points += value;
    }
    Count_The_Kill(this, type, killer_house);
}
#endif

void TechnoClass::Kill_Cargo(TechnoClass* killer) {
    while (Cargo.How_Many() > 0) {
        FootClass* passenger = Cargo.Detach_Object();
        if (passenger == nullptr) break;
        if (passenger->Team != nullptr) passenger->Team->Remove(passenger, -1, false);
#if TV2_EDITION_QM
        passenger->Kill_Cargo(passenger);
        passenger->RegisterDestruction(killer);
#else
        passenger->Record_The_Kill(killer);
#endif
        passenger->Delete_Me();
    }
}

int TechnoClass::FireDeathWeapon(int extra_damage) {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr) return 0;
    WeaponTypeClass const* weapon = type->DeathWeapon;
    int damage = 0;
    if (weapon == nullptr) {
        WeaponDataStruct const* turret = GetTurretWeapon();
        if (turret != nullptr) weapon = turret->WeaponType;
    }
    if (weapon != nullptr) {
        damage = int(weapon->Damage * double(type->DeathWeaponDamageModifier));
    } else if (Rule != nullptr && Rule->DeathWeapon != nullptr) {
        weapon = Rule->DeathWeapon;
        damage = int(type->Strength * 0.5);
    }
    if (weapon == nullptr) return 0;
    damage += extra_damage;
    if (weapon->Projectile != nullptr) {
        BulletClass* bullet =
            weapon->Projectile->Create_Bullet(this, this, damage, weapon->Warhead, 0, weapon->Bright);
        if (bullet != nullptr) {
            bullet->Set_Weapon_Type(weapon);
            bullet->Limbo();
            bullet->Detonate(Center_Coord());
            bullet->Delete_Me();
        }
    }
    return damage;
}

namespace {

struct Defender {
    FootClass* foot;
    int worth;
};

} // namespace

// The computer player calls soldiers and vehicles to a protected object under attack: the most
// worthwhile answer first, until the risk sent covers the attacker's.
void TechnoClass::Base_Is_Attacked(TechnoClass const* attacker) {
    if (attacker == nullptr || House == nullptr || Rule == nullptr) return;
    if (House->Is_Ally(attacker) || House->Is_Human_Player() || attacker->IsInLimbo) return;
    bool const single = Session.Type == GAME_NORMAL;
    if (single && Is_Weapon_Equipped()) return;
    RTTIType const kind = attacker->Fetch_RTTI();
    if (kind != RTTI_INFANTRY && kind != RTTI_UNIT) return;
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type != nullptr && type->Insignificant) return;
    FootClass* const foot_attacker = const_cast<FootClass*>(static_cast<FootClass const*>(attacker));
    if (foot_attacker->BaseDefenseDelayTimer.Value() > 0) return;
    int need = attacker->Risk() * Rule->ComputerBaseDefenseResponse;

    TeamClass::Suspend_Teams(Rule->SuspendPriority, House);

    AbstractClass* const target = const_cast<TechnoClass*>(attacker);
    constexpr int SLOTS = 6;
    Defender list[SLOTS];
    int count = 0;
    auto consider = [&](FootClass* foot, bool vehicle) {
        if (foot == nullptr || !foot->IsAlive || foot->House != House) return;
        if (foot->Team != nullptr && !foot->Team->Is_Base_Defense()) return;
        if (!foot->RecruitableA || !foot->RecruitableB || !foot->Is_Weapon_Equipped()) return;
        if (single) {
            MissionControlClass const* const control = foot->Current_Mission_Control();
            if (control == nullptr || !control->Recruitable) return;
        }
        if (foot->GetFireErrorWithoutRange(target, 0) == FIRE_ILLEGAL_TARGET) return;
        if (!foot->Is_In_Same_Zone_As(this)) return;
        if (vehicle) {
#if TV2_EDITION_QM
            TechnoTypeClass const* const ftype = foot->Techno_Type_Class();
            if ((ftype != nullptr && ftype->ResourceGatherer) || foot->BunkerLink != nullptr) return;
            if (SlaveOwner != nullptr) return;
#else
            // The base edition knows no gatherer flag, bunkers or slaves: its harvesters stay at work.
            UnitTypeClass const* const utype = static_cast<UnitClass*>(foot)->Class;
            if (utype != nullptr && utype->Harvester) return;
#endif
        }
        int worth = foot->Rescue_Mission(target);
        if (worth == 0) return;
        if (ArchiveTarget == this) worth *= vehicle ? 10 : 100;
        if (worth < 0) {
            need += worth;
            return;
        }
        if (count < SLOTS) {
            list[count++] = Defender{foot, worth};
            return;
        }
        int lowest = 0;
        for (int i = 1; i < SLOTS; i++)
            if (list[i].worth < list[lowest].worth) lowest = i;
        if (worth > list[lowest].worth) list[lowest] = Defender{foot, worth};
    };
    for (int i = 0; i < Infantry.Count() && need > 0; i++) consider(Infantry[i], false);
    for (int i = 0; i < Units.Count() && need > 0; i++) consider(Units[i], true);
    if (need <= 0) return;

    // Equal worths keep their listed order, so every machine sends the same defenders.
    std::stable_sort(list, list + count,
                     [](Defender const& a, Defender const& b) { return a.worth > b.worth; });
    int sent = 0;
    for (int i = 0; i < count; i++) {
        FootClass* const foot = list[i].foot;
        if (sent > need) break;
        int const risk = foot->Risk();
        bool const defence_team = foot->Team != nullptr && foot->Team->Is_Base_Defense();
        bool const rescue = Random(0, 99) <= 65;
        foot->QueueMission(rescue && !defence_team ? MISSION_RESCUE : MISSION_GUARD_AREA, false);
        foot->ArchiveTarget = this;
        foot->Assign_Target(target);
        sent += risk;
    }
    if (sent > need) foot_attacker->BaseDefenseDelayTimer = int(900.0 * Rule->BaseDefenseDelay);
}

bool TechnoClass::Is_Allowed_To_Retaliate(ObjectClass* attacker, WarheadTypeClass const* warhead) {
    (void)warhead;
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (attacker == nullptr || type == nullptr || !type->CanRetaliate) return false;
#if TV2_EDITION_QM
    if (SlaveOwner != nullptr || SlaveManager != nullptr) return false;
    if (DrainTarget != nullptr && (House == nullptr || !House->Is_Human_Player())) return false;
#endif
    if (CaptureManager != nullptr && CaptureManager->CannotControlAnyMore()) return false;
#if TV2_EDITION_QM
    if (SpawnManager != nullptr) return false;
#endif
    bool const human = House != nullptr && House->Is_Human_Player();
    if (human && Target != nullptr) return false;
    MissionControlClass const* const control = Current_Mission_Control();
    if (control != nullptr && !control->Retaliate) return false;
    if (House != nullptr && House->Is_Ally(attacker)) return false;
    if (attacker->IsDisguisedAs(House)) return false;
    if (Combat_Damage(-1) < 1) return false;
    int const slot = What_Weapon_Should_I_Use(attacker);
    WeaponDataStruct const* const data = Get_Class_Weapon_Data(slot);
    if (!Is_Weapon_Valid(data)) return false;
    FireErrorType const error = GetFireErrorWithoutRange(attacker, slot);
    if (error == FIRE_ILLEGAL_TARGET || error == FIRE_UNABLE) return false;
    if (human) {
        if (attacker->What_Am_I() == RTTI_BUILDING && What_Am_I() == RTTI_INFANTRY) {
            InfantryTypeClass const* const itype = static_cast<InfantryClass const*>(this)->Class;
            if ((itype != nullptr && itype->C4) || Has_Ability(ABILITY_C4)) return false;
        }
        if (What_Am_I() == RTTI_UNIT && type->DeploysInto != nullptr && type->DeploysInto->Artillary)
            return false;
        if ((Rule == nullptr || !Rule->PlayerReturnFire) && What_Am_I() != RTTI_BUILDING &&
            Mission != MISSION_GUARD && Mission != MISSION_GUARD_AREA && Mission != MISSION_PATROL)
            return false;
    }
    // The suicide teams' members never turn round.
    if (Is_Foot_Kind()) {
        TeamClass const* const team = static_cast<FootClass const*>(this)->Team;
        if (team != nullptr && team->Class != nullptr && team->Class->Suicide) return false;
    }
    if (!human && Target != nullptr && Target->Is_Techno_Kind()) {
        double const theirs = attacker->Is_Techno_Kind()
                                  ? Target_Threat(static_cast<TechnoClass const*>(attacker), COORD_NONE)
                                  : 0.0;
        if (Target_Threat(static_cast<TechnoClass const*>(Target), COORD_NONE) > theirs) return false;
    }
    if (Is_Foot_Kind() && static_cast<FootClass const*>(this)->InfestedBy == attacker) return false;
#if TV2_EDITION_QM
    WarheadTypeClass const* const own = data->WeaponType->Warhead;
    if (own == nullptr) return true;
    TechnoTypeClass const* const theirs = attacker->Techno_Type_Class();
    int const armor = theirs != nullptr ? int(theirs->Armor) : 0;
    return armor >= 0 && armor < ARMOR_COUNT && own->Verses[armor] > 0.01;
#else
    return true;
#endif
}

int TechnoClass::Value() const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    int value = (type != nullptr ? type->Points : 0) + Risk();
    HouseClass const* const owner = House;
    bool scan = false;
    if (owner != nullptr && Rule != nullptr) {
        int const diff = int(owner->Difficulty);
        if (diff >= 0 && diff < DIFF_COUNT) scan = Rule->Diff[diff].ContentScan;
        if (owner->Static.IQ >= Rule->ContentScan) scan = true;
    }
    if (scan) {
        for (FootClass* passenger = Cargo.Attached_Object(); passenger != nullptr;
             passenger = passenger->NextObject != nullptr && passenger->NextObject->Is_Foot_Kind()
                             ? static_cast<FootClass*>(passenger->NextObject)
                             : nullptr)
            value += passenger->Value();
    }
    return value;
}

int TechnoClass::Risk() const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr) return 0;
    if (Fetch_RTTI() == RTTI_BUILDING) {
        BuildingClass const* building = static_cast<BuildingClass const*>(this);
        if (building->Occupants.Count() > 0 && Rule != nullptr)
            return Rule->ThreatPerOccupant * building->Occupants.Count();
#if TV2_EDITION_QM
        if (BunkerLink != nullptr) {
            TechnoTypeClass const* inside = BunkerLink->Techno_Type_Class();
            if (inside != nullptr) return inside->ThreatPosed;
        }
#endif
    }
    return type->ThreatPosed;
}

int TechnoClass::Refund_Amount() const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    return type != nullptr ? type->GetRefund(House, false) : 0;
}

int TechnoClass::How_Many_Survivors() const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    return type != nullptr && type->Crewed ? 1 : 0;
}

InfantryTypeClass const* TechnoClass::Crew_Type() const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr || !type->Crewed || Rule == nullptr) return nullptr;
    int const side = House != nullptr && House->Class != nullptr ? House->Class->Side : -1;
    if (side == -1) return Rule->Technician;
    InfantryTypeClass const* crew = Rule->Technician;
    switch (side) {
    case 0:
        crew = Rule->AlliedCrew;
        break;
    case 1:
        crew = Rule->SovietCrew;
        break;
#if TV2_EDITION_QM
    case 2:
        crew = Rule->ThirdCrew;
        break;
#endif
    default:
        break;
    }
    if (Is_Weapon_Equipped() && Random(0, 99) <= 14) return Rule->Technician;
    return crew;
}
