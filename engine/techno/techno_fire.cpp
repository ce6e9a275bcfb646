// Whether a techno may fire a slot now, how long it waits after a shot, and the shot itself: the
// projectile, its launch from the muzzle, the muzzle flash, the report, recoil, rearming and ammo.
#include <algorithm>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/capturemanager.h"
#include "combat/disklaser.h"
#include "combat/parasite.h"
#include "combat/spawnmanager.h"
#include "combat/temporal.h"
#include "combat/trajectory.h"
#include "combat/warhead.h"
#include "combat/wave.h"
#include "combat/weapon.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/psys.h"
#include "effects/worldfx.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "triggers/tag.h"
#include "triggers/team.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

TechnoTypeClass const* Fire_Target_Type(AbstractClass const* target) {
    if (target == nullptr || !target->Is_Techno_Kind()) return nullptr;
    return static_cast<TechnoClass const*>(target)->Techno_Type_Class();
}

double Fire_Verses_Against(WarheadTypeClass const* warhead, TechnoTypeClass const* type) {
    if (warhead == nullptr || type == nullptr) return 0.0;
    int const armor = int(type->Armor);
    if (armor < 0 || armor >= ARMOR_COUNT) return 0.0;
    return warhead->Verses[armor];
}

// The weapon's lasting effect (fire, sparks, railgun trail, sonic wave) is still running.
bool Effect_Running(TechnoClass const* techno, WeaponTypeClass const* weapon) {
    if (weapon == nullptr) return false;
    return (weapon->UseFireParticles && techno->FireParticleSystem != nullptr) ||
           (weapon->IsRailgun && techno->RailgunParticleSystem != nullptr) ||
           (weapon->UseSparkParticles && techno->SparkParticleSystem != nullptr) ||
           (weapon->IsSonic && techno->Wave != nullptr);
}

double Gravity_For(BulletTypeClass const* projectile) {
    return projectile != nullptr && projectile->Floater ? Get_Floater_Gravity() : double(Rule->Gravity);
}

// A facing's angle for the muzzle frame: its 32-direction index less 8, in sixteenths of a half turn.
float Facing_Angle(DirType const& dir) {
    int const index = (((dir.Raw >> 10) + 1) >> 1) & 31;
    return float((index - 8) * (-3.14159265358979323846 / 16.0));
}

int Horizontal_Length(TPoint3D<int> const& v) {
    double const x = v.X;
    double const y = v.Y;
    return int(fastmath::sqrt(x * x + y * y));
}

// The spray offsets around the firer, built on the first shot that sprays.
[[maybe_unused]] Coord const& Spray_Offset(int index) {
    static Coord const offsets[8] = {
        Coord(256, 0, 0),  Coord(180, 180, 0),   Coord(0, 256, 0),  Coord(-180, 180, 0),
        Coord(-256, 0, 0), Coord(-180, -180, 0), Coord(0, -256, 0), Coord(180, -180, 0),
    };
    return offsets[index & 7];
}

ParticleSystemClass* New_System(ParticleSystemTypeClass const* type, Coord const& at, AbstractClass* target,
                                TechnoClass* owner, Coord const& end) {
#if TV2_EDITION_QM
    return new ParticleSystemClass(type, at, target, owner, end, owner->House);
#else
    return new ParticleSystemClass(type, at, target, owner, end);
#endif
}

// The turret's frame: the body's drawing matrix where a locomotor tilts it, moved out by the
// type's turret offset and turned to the turret's facing relative to the body.
Matrix3D Turret_Matrix(TechnoClass const* techno, TechnoTypeClass const* type) {
    Matrix3D matrix;
    matrix.Make_Identity();
    float angle = Facing_Angle(techno->Turret_Facing());
    if (techno->Is_Foot_Kind()) {
        FootClass const* const foot = static_cast<FootClass const*>(techno);
        if (foot->Has_Locomotor()) {
            matrix = foot->Locomotor->Draw_Matrix(nullptr);
            angle = Facing_Angle(techno->Turret_Facing()) - Facing_Angle(techno->PrimaryFacing.Current());
        }
    }
    matrix.Translate(float(type != nullptr ? type->TurretOffset : 0), 0.0f, 0.0f);
    matrix.Rotate_Z(angle);
    return matrix;
}

} // namespace

void RecoilData::Fire() {
    if (Travel == 0) return;
    State = COMPRESSING;
    FramesLeft = std::max(CompressFrames, 1);
    TravelPerFrame = float(Travel) / float(FramesLeft);
}

Coord Move_Coord(Coord const& coord, DirType const& dir, int distance) {
    double const a = dir.Radians();
    return Coord(int(coord.X + fastmath::cos(a) * distance), int(coord.Y - fastmath::sin(a) * distance),
                 coord.Z);
}

FireErrorType TechnoClass::GetFireErrorWithoutRange(AbstractClass* target, int weapon) const {
    return Can_Fire(target, weapon, false);
}

FireErrorType TechnoClass::Can_Fire(AbstractClass* target, int weapon, bool check_range) const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (target == nullptr || type == nullptr) return FIRE_ILLEGAL_TARGET;
#if TV2_EDITION_QM
    if (SlaveOwner != nullptr) return FIRE_ILLEGAL_TARGET;
#endif
    if (IsWarpingIn()) return FIRE_REARMING;
#if TV2_EDITION_QM
    if (LocomotorTarget != nullptr && target == LocomotorTarget) return FIRE_REARMING;
    if (IsBeingWarpedOut() || Deactivated || IsSinking) return FIRE_ILLEGAL_TARGET;
    if (target == DrainTarget || target == Transporter) return FIRE_ILLEGAL_TARGET;
#else
    if (IsBeingWarpedOut() || IsSinking) return FIRE_ILLEGAL_TARGET;
#endif
    if (IsWarpingSomethingOut() && Temporal != nullptr && Temporal->Target == target) return FIRE_REARMING;
#if TV2_EDITION_QM
    if (Is_Foot_Kind() && static_cast<FootClass const*>(this)->LocomotorImbued) return FIRE_ILLEGAL_TARGET;
#endif
    bool const techno_target = target->Is_Techno_Kind();
    TechnoClass* const victim = techno_target ? static_cast<TechnoClass*>(target) : nullptr;
    TechnoTypeClass const* const vtype = Fire_Target_Type(target);
    if (victim != nullptr) {
        if (victim->IsInLimbo) return FIRE_ILLEGAL_TARGET;
#if TV2_EDITION_QM
        if (vtype != nullptr && IsBerserk && vtype->BerserkFriendly) return FIRE_ILLEGAL_TARGET;
        if (vtype != nullptr && type->Natural && vtype->Unnatural) return FIRE_ILLEGAL_TARGET;
#endif
        if (victim->BeingChronoWarped) return FIRE_ILLEGAL_TARGET;
#if TV2_EDITION_QM
        if (House != nullptr && !House->IsHuman && victim->IsIronCurtained()) return FIRE_ILLEGAL_TARGET;
#endif
        if (victim->Visual_Character(true, House) == VISUAL_UNSEEN &&
            !Map[victim->Center_Coord()].Is_Sensed(Owner())) {
            if (Combat_Damage(-1) > 0) return FIRE_UNABLE;
            if (victim->House == nullptr || !victim->House->Is_Ally(House)) return FIRE_UNABLE;
        }
#if TV2_EDITION_QM
        if (vtype != nullptr && victim->IsTethered && vtype->BalloonHover && !victim->In_Air()) {
            return FIRE_ILLEGAL_TARGET;
        }
#endif
    }
    if (IsFalling) return FIRE_ILLEGAL_TARGET;
    if (IsUnderEMP()) {
        bool visceroid = false;
        if (What_Am_I() == RTTI_UNIT) {
            UnitTypeClass const* const utype = static_cast<UnitClass const*>(this)->Class;
            visceroid = utype != nullptr && (utype->SmallVisceroid || utype->LargeVisceroid);
        }
        if (!visceroid) return FIRE_UNABLE;
    }
    WeaponDataStruct const* const data = Get_Class_Weapon_Data(weapon);
    if (!Is_Weapon_Valid(data)) return FIRE_UNABLE;
    WeaponTypeClass const* const arm = data->WeaponType;
    WarheadTypeClass const* const warhead = arm->Warhead;
    BulletTypeClass const* const projectile = arm->Projectile;
#if TV2_EDITION_QM
    if (arm->DrainWeapon && victim != nullptr) {
        if (victim->DrainedBy != nullptr) return FIRE_ILLEGAL_TARGET;
        if (vtype == nullptr || !vtype->Drainable) return FIRE_ILLEGAL_TARGET;
    }
    if (victim != nullptr && victim->BunkerLink != nullptr && victim->What_Am_I() == RTTI_UNIT &&
        arm->Range < 384) {
        return FIRE_ILLEGAL_TARGET;
    }
    if (What_Am_I() == RTTI_UNIT && static_cast<UnitClass const*>(this)->Is_Deploy_Animating()) {
        return FIRE_ILLEGAL_TARGET;
    }
    if (warhead != nullptr) {
        if (warhead->Psychedelic && victim != nullptr &&
            ((vtype != nullptr && vtype->ImmuneToPsionics) || victim->BunkerLink != nullptr)) {
            return FIRE_ILLEGAL_TARGET;
        }
        if (warhead->IsLocomotor && victim != nullptr) {
            if (victim->What_Am_I() == RTTI_UNIT) {
                UnitClass const* const unit = static_cast<UnitClass const*>(victim);
                if (unit->Is_Deploy_Animating()) return FIRE_ILLEGAL_TARGET;
            }
            if (victim->Is_Foot_Kind() && vtype != nullptr && vtype->JumpJet) {
                FootClass* const foot = static_cast<FootClass*>(victim);
                if (foot->Has_Locomotor() && foot->Locomotor->Is_Moving_Now()) return FIRE_ILLEGAL_TARGET;
            }
            if (victim->What_Am_I() == RTTI_UNIT) {
                UnitClass const* const unit = static_cast<UnitClass const*>(victim);
                if (unit->Class != nullptr && unit->Class->IsSimpleDeployer &&
                    unit->Mission == MISSION_UNLOAD) {
                    return FIRE_ILLEGAL_TARGET;
                }
            }
            if (vtype != nullptr && vtype->Organic) return FIRE_ILLEGAL_TARGET;
        }
    }
    if (IsInOpenTopped) {
        if (!arm->FireInTransport) return FIRE_ILLEGAL_TARGET;
        if (Transporter != nullptr && Transporter->IsBeingWarpedOut()) return FIRE_ILLEGAL_TARGET;
        if (Transporter != nullptr && Transporter->Transporter != nullptr) return FIRE_ILLEGAL_TARGET;
    }
#endif
    if (victim != nullptr && victim->IsBeingWarpedOut() && (warhead == nullptr || !warhead->Temporal)) {
        return FIRE_ILLEGAL_TARGET;
    }
    if (arm->Spawner) {
        // Spawns launched from under a bridge would clip through its deck.
        if (Is_Z_Fudge_Bridge()) return FIRE_UNABLE;
        if (IsParalyzed()) return FIRE_UNABLE;
        if (SpawnManager != nullptr && SpawnManager->CountAliveSpawns() == 0) return FIRE_REARMING;
    }
#if TV2_EDITION_QM
    if (warhead != nullptr && warhead->Temporal && target->What_Am_I() == RTTI_AIRCRAFT && vtype != nullptr &&
        vtype->Spawned) {
        return FIRE_ILLEGAL_TARGET;
    }
#endif
    WeaponDataStruct const* const other = Get_Class_Weapon_Data(weapon == 0 ? 1 : 0);
    if (Is_Weapon_Valid(other) && Effect_Running(this, other->WeaponType)) return FIRE_UNABLE;
    bool const air = target->In_Air();
    bool const anti_air = projectile != nullptr && projectile->AA;
    if (air && !anti_air) {
#if TV2_EDITION_QM
        return LocomotorTarget != nullptr && target == LocomotorTarget ? FIRE_REARMING : FIRE_ILLEGAL_TARGET;
#else
        return FIRE_ILLEGAL_TARGET;
#endif
    }
#if TV2_EDITION_QM
    if (target->Is_Foot_Kind() && static_cast<ObjectClass*>(target)->In_Which_Layer() != LAYER_GROUND &&
        !anti_air) {
        return FIRE_ILLEGAL_TARGET;
    }
#endif
    if (victim != nullptr) {
        CellClass const& cell = Map[victim->Center_Coord()];
        bool const land = air || victim->OnBridge || (cell.Land != LAND_WATER && cell.Land != LAND_BEACH);
        if (!land) {
            if (SelectNavalTargeting(target) == -1) return FIRE_ILLEGAL_TARGET;
        } else if (victim->On_Ground() && type->LandTargeting == 1) {
            return FIRE_ILLEGAL_TARGET;
        }
    } else {
        if (!air && (projectile == nullptr || !projectile->AG)) return FIRE_ILLEGAL_TARGET;
        if (target->What_Am_I() == RTTI_CELL) {
            CellClass const* const cell = static_cast<CellClass const*>(target);
            if (cell->Land != LAND_WATER && cell->Land != LAND_BEACH && type->LandTargeting == 1) {
                return FIRE_ILLEGAL_TARGET;
            }
        }
    }
#if TV2_EDITION_QM
    if (arm->IsMagBeam && target->What_Am_I() != RTTI_BUILDING) {
        if (LocomotorTarget != nullptr && LocomotorTarget != target && Wave != nullptr) return FIRE_REARMING;
        if (LocomotorTarget != nullptr && LocomotorTarget == target) return FIRE_REARMING;
    }
#endif
    bool synced = false;
    if (What_Am_I() == RTTI_UNIT && weapon == 0) {
        UnitClass const* const unit = static_cast<UnitClass const*>(this);
        int n = CurrentBurstIndex;
        if (arm->Burst != 0) n %= arm->Burst;
        if (n >= 0 && n <= 1 && unit->Class != nullptr && unit->Class->FiringSyncFrame[n] != -1 &&
            unit->FireAnimCounter != -1) {
            if (unit->Class->FiringSyncFrame[n] != unit->FireAnimCounter) return FIRE_REARMING;
            synced = true;
        }
    }
    if (!synced && RearmTimer.Value() > 0) return FIRE_REARMING;
    if (Effect_Running(this, arm)) return FIRE_REARMING;
    if (Ammo == 0) return FIRE_NO_AMMO;
    if (arm->DecloakToFire) {
        bool const cloaked = What_Am_I() == RTTI_AIRCRAFT ? CloakState == 2 : CloakState != 0;
        if (cloaked) return FIRE_MUST_DECLOAK;
    }
    if (type->HunterSeeker) return FIRE_OUT_OF_RANGE;
    bool check_techno = victim != nullptr;
#if TV2_EDITION_QM
    if (warhead != nullptr && warhead->Parasite) {
        if (Is_Foot_Kind()) {
            FootClass const* const self = static_cast<FootClass const*>(this);
            FootClass* const prey = target->Is_Foot_Kind() ? static_cast<FootClass*>(target) : nullptr;
            if (self->Parasite != nullptr && !self->Parasite->CanInfect(prey)) return FIRE_ILLEGAL_TARGET;
        }
        if (target->Is_Foot_Kind() && static_cast<FootClass const*>(target)->ParasiteImmuneUntil > Frame) {
            return FIRE_ILLEGAL_TARGET;
        }
        if (victim != nullptr && victim->IsIronCurtained()) return FIRE_ILLEGAL_TARGET;
    }
#endif
    if (check_techno) {
#if TV2_EDITION_QM
        if (warhead != nullptr && warhead->MindControl && CaptureManager != nullptr &&
            !CaptureManager->CanCapture(victim)) {
            return FIRE_ILLEGAL_TARGET;
        }
#endif
        if (Fire_Verses_Against(warhead, vtype) == 0.0) return FIRE_ILLEGAL_TARGET;
#if TV2_EDITION_QM
        if (warhead != nullptr && warhead->BombDisarm && victim->AttachedBomb == nullptr)
            return FIRE_ILLEGAL_TARGET;
#endif
        if (warhead != nullptr && warhead->IvanBomb && victim->AttachedBomb != nullptr)
            return FIRE_ILLEGAL_TARGET;
        if (victim->IsSinking) return FIRE_ILLEGAL_TARGET;
        if (OnBridge != victim->OnBridge) {
            if (!In_Air() && Map[Center_Coord()].Is_Bridge_Here() &&
                Map[victim->Center_Coord()].Is_Bridge_Here()) {
                return FIRE_ILLEGAL_TARGET;
            }
            if (warhead != nullptr && warhead->Parasite &&
                std::abs(Center_Coord().Z - victim->Center_Coord().Z) > 2 * LEVEL_LEPTON_H) {
                return FIRE_ILLEGAL_TARGET;
            }
        }
    }
    if (type->Organic && IsParalyzed()) return FIRE_ILLEGAL_TARGET;
    if (check_range && !In_Range(target, weapon)) return FIRE_OUT_OF_RANGE;
    return FIRE_OK;
}

int TechnoClass::Rearm_Delay(int weapon) const {
    if (What_Am_I() == RTTI_BUILDING && Ammo > 1) return 1;
    WeaponDataStruct const* const data = Get_Class_Weapon_Data(weapon);
    if (!Is_Weapon_Valid(data)) return 1;
    WeaponTypeClass const* const arm = data->WeaponType;
    if (arm->IsSonic || (arm->UseSparkParticles && SparkParticleSystem != nullptr) ||
        (arm->UseFireParticles && FireParticleSystem != nullptr) ||
        (arm->IsRailgun && RailgunParticleSystem != nullptr)) {
        return arm->ROF;
    }
    Random2Class& random = Scen->RandomNumber;
    if (CurrentBurstIndex < arm->Burst) {
        if (What_Am_I() == RTTI_UNIT && CurrentBurstIndex >= 1 && CurrentBurstIndex <= 4) {
            UnitTypeClass const* const utype = static_cast<UnitClass const*>(this)->Class;
            if (utype != nullptr && utype->BurstDelay[CurrentBurstIndex - 1] != -1) {
                return utype->BurstDelay[CurrentBurstIndex - 1];
            }
        }
        return random(3, 5);
    }
    double const bias = House != nullptr ? House->ROFFactor : 1.0;
    int const jitter = random(0, 2);
    int d = int(double(arm->ROF) * bias + double(jitter));
    if (Has_Ability(ABILITY_ROF)) d = int(d * Rule->VeteranROF);
#if TV2_EDITION_QM
    if (CanOccupyFire()) {
        int const occupants = GetOccupantCount();
        if (occupants > 0) d /= occupants;
        if (Rule->OccupyROFMultiplier > 0.0f) d = int(float(d) / Rule->OccupyROFMultiplier);
    }
    if (What_Am_I() != RTTI_BUILDING && BunkerLink != nullptr && Rule->BunkerROFMultiplier != 0.0f) {
        d = int(float(d) / Rule->BunkerROFMultiplier);
    }
#else
    if (What_Am_I() == RTTI_BUILDING) {
        int const occupants = static_cast<BuildingClass const*>(this)->Occupants.Count();
        if (occupants > 0) d /= occupants;
    }
#endif
    return d;
}

bool TechnoClass::Is_Turret_Equipped() const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    return type != nullptr && type->Turret;
}

#if TV2_EDITION_QM
Coord TechnoClass::Fire_Coord(int weapon, TPoint3D<int> const& offset) const {
#else
Coord TechnoClass::Fire_Coord(int weapon) const {
    TPoint3D<int> const offset{0, 0, 0};
#endif
    TechnoTypeClass const* const type = Techno_Type_Class();
    TPoint3D<int> flh{0, 0, 0};
    if (weapon >= 0) {
        WeaponDataStruct const* const data = Get_Class_Weapon_Data(weapon);
        if (data != nullptr) flh = data->FLH;
#if TV2_EDITION_QM
    } else if (weapon >= -5 && type != nullptr) {
        flh = type->AlternateFLH[-weapon - 1];
#endif
    }
    flh.X += offset.X;
    flh.Y += offset.Y;
    flh.Z += offset.Z;
    Matrix3D matrix = Turret_Matrix(this, type);
    int const lateral = (CurrentBurstIndex & 1) != 0 ? -flh.Y : flh.Y;
    matrix.Translate(float(flh.X), float(lateral), float(flh.Z));
    Coord const render = Render_Coord();
    return Coord(render.X + int(matrix.Get_X_Val()), render.Y + int(-matrix.Get_Y_Val()),
                 render.Z + int(matrix.Get_Z_Val()));
}

Coord TechnoClass::Turret_Coord(int) const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    Matrix3D matrix = Turret_Matrix(this, type);
    Coord const render = Render_Coord();
    return Coord(render.X + int(matrix.Get_X_Val()), render.Y + int(-matrix.Get_Y_Val()),
                 render.Z + int(matrix.Get_Z_Val()));
}

Coord TechnoClass::Predict_Target_Coord() const {
    if (Target == nullptr) return COORD_NONE;
    Coord coord = Target->As_Coord();
    if (Target->What_Am_I() != RTTI_UNIT) return coord;
    FootClass* const unit = static_cast<FootClass*>(Target);
    if (!unit->Has_Locomotor() || !unit->Locomotor->Is_Moving()) return coord;
    WeaponDataStruct const* const data = GetTurretWeapon();
    if (!Is_Weapon_Valid(data)) return coord;
    int const distance = Distance(Target);
    int const speed = data->WeaponType->Get_Speed(distance);
    if (speed == 0) return coord;
    int const lead = int(double(distance) / (0.9 * double(speed)) * double(unit->Current_Speed()));
    return Move_Coord(coord, unit->PrimaryFacing.Current(), lead);
}

bool TechnoClass::Should_Use_High_Arc(int slot) const {
    WeaponDataStruct const* const data = Get_Class_Weapon_Data(slot);
    if (!Is_Weapon_Valid(data) || data->WeaponType->Lobber) return true;
    if (Target == nullptr) return false;
    Coord const here = Center_Coord();
    Coord const there = Target->Center_Coord();
    int const dz = there.Z - here.Z;
    if (dz < 1) return false;
    double const dx = there.X - here.X;
    double const dy = there.Y - here.Y;
    return int(fastmath::sqrt(dx * dx + dy * dy)) < dz;
}

DirType TechnoClass::Barrel_Pitch(AbstractClass* target) const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (target == nullptr)
        return DirType{static_cast<unsigned short>((type != nullptr ? type->FireAngle : 0) * 256), 0};
    int const slot = Has_Turret_Weapons() ? CurrentWeaponNumber : 0;
    WeaponDataStruct const* const data = Get_Class_Weapon_Data(slot);
    Coord const p = Predict_Target_Coord();
    Coord const t = Turret_Coord(slot);
    double const dx = p.X - t.X;
    double const dy = p.Y - t.Y;
    int const h = int(fastmath::sqrt(dx * dx + dy * dy));
    int const speed = Is_Weapon_Valid(data) ? data->WeaponType->Get_Speed(h) : 0;
    BulletTypeClass const* const projectile = Is_Weapon_Valid(data) ? data->WeaponType->Projectile : nullptr;
    DirType pitch{16383, 0};
    if (!Calculate_Projectile_Pitch(Should_Use_High_Arc(slot), speed, h, p.Z - t.Z, Gravity_For(projectile),
                                    pitch)) {
        return DirType{57344, 0};
    }
    return pitch;
}

int TechnoClass::Estimate_Damage(TechnoClass* target, WeaponTypeClass const* weapon) const {
    if (target == nullptr || weapon == nullptr || weapon->IsSonic || weapon->UseFireParticles) return 0;
    if (weapon->Damage < 1) return weapon->Damage;
    double const bias = House != nullptr ? House->FirepowerFactor : 1.0;
    int d = int(bias * FirepowerMultiplier * double(weapon->Damage));
    if (Has_Ability(ABILITY_FIREPOWER)) d = int(d * Rule->VeteranCombat);
    TechnoTypeClass const* const ttype = target->Techno_Type_Class();
#if TV2_EDITION_QM
    double const house_armor = target->House != nullptr ? target->House->GetArmorMultiplier(ttype) : 1.0;
#else
    double const house_armor = target->House != nullptr ? target->House->Armor_Multiplier(ttype) : 1.0;
#endif
    double const armor = house_armor * target->ArmorMultiplier;
    if (armor != 0.0) d = int(d / armor);
    if (target->Has_Ability(ABILITY_STRONGER) && Rule->VeteranArmor != 0.0) d = int(d / Rule->VeteranArmor);
    ArmorType const kind = ttype != nullptr ? ttype->Armor : ArmorType(0);
    return Modify_Damage(std::max(d, 1), weapon->Warhead, kind, 0);
}

#if TV2_EDITION_QM
void TechnoClass::StartDraining(BuildingClass* building) {
    if (building == nullptr || Map[Center_Coord()].Cell_Building() != building) return;
    building->DrainedBy = this;
    DrainTarget = building;
    if (building->House != nullptr) building->House->IsPowerRecalcNeeded = true;
    if (building->CaptureManager != nullptr) building->CaptureManager->FreeAll();
    if (Rule->DrainAnimationType != nullptr) {
        DrainAnim = new AnimClass(Rule->DrainAnimationType, Center_Coord(), 0, 1);
        DrainAnim->Attach_To(this);
    }
    if (Is_Foot_Kind()) {
        FootClass* const foot = static_cast<FootClass*>(this);
        if (foot->Team != nullptr) foot->Team->Remove(foot, -1, true);
    }
}
#endif

// The firer shows itself to the player whose object it shoots at; the spawner form always shows
// the band around it.
static void Reveal_Firer(TechnoClass* techno, AbstractClass* target, WeaponTypeClass const* weapon,
                         bool spawner) {
    Coord const centre = techno->Center_Coord();
    bool const known = techno->IsOwnedByPlayer || techno->IsDiscoveredByPlayer;
    bool const shrouded = Map.Is_Shrouded(centre);
    bool const player_aircraft = techno->What_Am_I() == RTTI_AIRCRAFT && techno->IsOwnedByPlayer;
    if (spawner) {
        if (target == nullptr || !target->Is_Object_Kind()) return;
        if (player_aircraft && shrouded) return;
        if (known && !shrouded) return;
        Map.RevealArea3(&centre, 0, 4, false);
        return;
    }
    if ((known && !shrouded) || player_aircraft) return;
    if (target == nullptr || !target->Is_Object_Kind()) return;
    HouseClass* const house = static_cast<ObjectClass*>(target)->Owner_HouseClass();
    if (house == nullptr || !house->Is_Player_Control() || !weapon->RevealOnFire) return;
    Map.RevealArea1(&centre, 3, house, 0, false, false, false, false);
    Map.RevealArea3(&centre, 0, 4, false);
}

BulletClass* TechnoClass::Fire_At(AbstractClass* target, int weapon) {
    WeaponDataStruct const* const data = Get_Class_Weapon_Data(weapon);
    if (!Is_Weapon_Valid(data) || target == nullptr) return nullptr;
    if (Debug_Map) return nullptr;
    if (target->Is_Object_Kind() && static_cast<ObjectClass*>(target)->IsInLimbo) return nullptr;
    WeaponTypeClass* const arm = data->WeaponType;
    TechnoTypeClass const* const type = Techno_Type_Class();
    BulletTypeClass const* const projectile = arm->Projectile;
    WarheadTypeClass const* const warhead = arm->Warhead;
    if (arm->Suicide) {
        int damage = type != nullptr ? type->Strength : 0;
        Take_Damage(damage, 0, Rule->C4Warhead, nullptr, true);
        return nullptr;
    }
    if (Effect_Running(this, arm)) return nullptr;
    if (arm->Spawner) {
        if (SpawnManager != nullptr) SpawnManager->SetTarget(target);
        Reveal_Firer(this, target, arm, true);
        return nullptr;
    }
#if TV2_EDITION_QM
    if (arm->DrainWeapon) {
        TechnoTypeClass const* const ttype = Fire_Target_Type(target);
        if (ttype != nullptr && ttype->Drainable && target->What_Am_I() == RTTI_BUILDING) {
            StartDraining(static_cast<BuildingClass*>(target));
            Assign_Target(nullptr);
        }
        return nullptr;
    }
#endif

    AbstractClass* aim_target = target;
    Coord aim =
        target->Is_Object_Kind() ? static_cast<ObjectClass*>(target)->Target_Coord() : target->As_Coord();
#if TV2_EDITION_QM
    if (type != nullptr && type->SprayAttack) {
        if (CurrentBurstIndex == 0) {
            SprayIndex = Scen->RandomNumber(0, 7);
        } else {
            SprayIndex = (SprayIndex + (arm->Burst != 0 ? 8 / arm->Burst : 0)) % 8;
        }
        Coord const& offset = Spray_Offset(SprayIndex);
        aim = Coord(Location.X + offset.X, Location.Y + offset.Y, Location.Z + offset.Z);
        aim_target = &Map[aim];
    } else if (arm->AreaFire) {
        aim_target = &Map[Location];
        aim = aim_target->Center_Coord();
    }
    Coord const muzzle = Fire_Coord(weapon, TPoint3D<int>{0, 0, 0});
#else
    Coord const muzzle = Fire_Coord(weapon);
#endif

    int damage = 0;
    if (!arm->IsSonic && !arm->UseFireParticles) {
        damage = arm->Damage;
        if (damage >= 1) {
            double const bias = House != nullptr ? House->FirepowerFactor : 1.0;
            damage = int(double(damage) * bias * FirepowerMultiplier);
            if (Has_Ability(ABILITY_FIREPOWER)) damage = int(damage * Rule->VeteranCombat);
        }
#if TV2_EDITION_QM
        if (CanOccupyFire()) damage = int(float(damage) * Rule->OccupyDamageMultiplier);
        if (What_Am_I() != RTTI_BUILDING && BunkerLink != nullptr) {
            damage = int(float(damage) * Rule->BunkerDamageMultiplier);
        }
        if (IsInOpenTopped) damage = int(float(damage) * Rule->OpenToppedDamageMultiplier);
#endif
    }

#if TV2_EDITION_QM
    if (arm->DiskLaser) {
        DiskLaserClass* const disk = new DiskLaserClass;
        CurrentBurstIndex++;
        RearmDelay = Rearm_Delay(weapon);
        RearmTimer = RearmDelay;
        if (arm->Burst != 0) CurrentBurstIndex %= arm->Burst;
        disk->Fire(this, target->Is_Techno_Kind() ? static_cast<TechnoClass*>(target) : nullptr, arm, damage);
        return nullptr;
    }
#endif

    double const hx = double(aim.X - muzzle.X);
    double const hy = double(aim.Y - muzzle.Y);
    int speed = arm->Get_Speed(int(fastmath::sqrt(hx * hx + hy * hy)));
    BulletClass* bullet = projectile != nullptr ? projectile->Create_Bullet(aim_target, this, damage, warhead,
                                                                            speed, arm->Bright)
                                                : nullptr;
    if (bullet != nullptr) {
        bullet->Set_Weapon_Type(arm);
        bullet->Limbo();
        if (Is_Foot_Kind()) {
            FootClass* const foot = static_cast<FootClass*>(this);
            if (foot->Has_Locomotor() && foot->Locomotor->Is_Moving() &&
                (type == nullptr || !type->JumpJet)) {
                bullet->SkipsDamageEstimate = true;
            }
        }
        if (!bullet->SkipsDamageEstimate && !projectile->Inaccurate && Target != nullptr &&
            Target->Is_Techno_Kind()) {
            TechnoClass* const assigned = static_cast<TechnoClass*>(Target);
            assigned->PredictedStrength -= Estimate_Damage(assigned, arm);
        }
        Coord const predicted = Predict_Target_Coord();
        TPoint3D<int> offset{0, 0, 0};
        if (predicted != COORD_NONE)
            offset = {predicted.X - muzzle.X, predicted.Y - muzzle.Y, predicted.Z - muzzle.Z};
        if (projectile->Inaccurate && projectile->Arcing) {
            Random2Class& random = Scen->RandomNumber;
            int distance;
            auto direction = [&random]() {
                double const turn = double(random(0, 2147483646)) / 2147483646.0;
                return DirType::From_Radians(turn * 6.283185307179586);
            };
            DirType dir;
            if (!projectile->FlakScatter || projectile->Inviso) {
                distance = random(Rule->BallisticScatter / 2, Rule->BallisticScatter);
                dir = direction();
            } else {
                int const range = Weapon_Range(weapon);
                int const length = int(fastmath::sqrt(
                    double(offset.X) * offset.X + double(offset.Y) * offset.Y + double(offset.Z) * offset.Z));
                int const scatter = random(0, Rule->BallisticScatter);
                distance = range != 0 ? length * scatter / range : 0;
                dir = direction();
            }
            Coord const moved = Move_Coord(Coord(offset.X, offset.Y, offset.Z), dir, distance);
            offset = {moved.X, moved.Y, moved.Z};
        }
        Coord from = muzzle;
        DirType heading;
        if (projectile->ROT != 0 || projectile->Dropping) {
            heading = Fire_Direction();
            if (projectile->Dropping) from = Center_Coord();
        } else {
            heading = DirType::From_Radians(fastmath::atan2(double(-offset.Y), double(offset.X)));
        }
        int const length = int(fastmath::sqrt(double(offset.X) * offset.X + double(offset.Y) * offset.Y +
                                              double(offset.Z) * offset.Z));
        if (length / 2 < speed) speed = length / 2;
        if (projectile->ROT > 0 || projectile->Vertical) {
            bullet->Speed = arm->Speed;
            if (type == nullptr || type->RadialFireSegments < 1) speed = 1;
        }
        if (type != nullptr && type->RadialFireSegments >= 1) {
            int const n = type->RadialFireSegments;
            double const angle = PrimaryFacing.Current().Radians() +
                                 (3.141592653589793 / n) * RadialFireIndex - 1.5707963267948966;
            heading = DirType::From_Radians(angle);
            if (++RadialFireIndex >= n) RadialFireIndex = 0;
        }
        double const yaw = heading.Radians();
        TVelocity3D<double> velocity(double(speed) * fastmath::cos(yaw), -double(speed) * fastmath::sin(yaw),
                                     0.0);
        DirType pitch{16383, 0};
        bool launched = true;
        int const horizontal = Horizontal_Length(offset);
        if (projectile->Arcing) {
            if (!Calculate_Projectile_Pitch(Should_Use_High_Arc(weapon), speed, horizontal, offset.Z,
                                            Gravity_For(projectile), pitch)) {
                bullet->Release();
                bullet = nullptr;
                launched = false;
            }
        } else if (projectile->Voxel) {
            pitch.Raw = target->Center_Coord().Z < Center_Coord().Z ? 32768 : 16384;
        } else {
            int adjustment = 0;
            int dz = offset.Z;
            // Only a steep shot aims at a building's own height.
            if (std::abs(dz) > 200) {
                adjustment = 20;
                if (target->What_Am_I() == RTTI_BUILDING) {
                    BuildingTypeClass const* const btype = static_cast<BuildingClass*>(target)->Class;
                    dz = (btype != nullptr ? btype->BuildingHeight : 0) * 200 - Turret_Coord(weapon).Z;
                    if (std::abs(dz) < 20) adjustment = 0;
                }
            }
            float h = float(horizontal);
            if (h < 0.05f) h = 0.05f;
            float angle = float(fastmath::atan2(double(std::abs(dz) - adjustment), double(h)));
            if (dz < 0) angle = -angle;
            pitch = DirType{static_cast<unsigned short>(DirType::From_Radians(angle).Raw & 0xFFFF), 0};
        }
        if (launched) {
            velocity.Set_Pitch(pitch);
            if (!bullet->Unlimbo(from, velocity)) {
                bullet->Release();
                bullet = nullptr;
                launched = false;
            }
        }
        if (launched) {
#if TV2_EDITION_QM
            if (CanOccupyFire() && What_Am_I() == RTTI_BUILDING) {
                BuildingClass* const building = static_cast<BuildingClass*>(this);
                int const count = building->Occupants.Count();
                if (count > 0) building->FiringOccupantIndex = (building->FiringOccupantIndex + 1) % count;
            }
#endif
            if (target->Is_Object_Kind() && static_cast<ObjectClass*>(target)->OnBridge &&
                projectile->Inviso) {
                bullet->OnBridge = true;
            }
            if (Is_Turret_Equipped() && type != nullptr && type->TurretRecoil) {
                TurretRecoil.Fire();
                BarrelRecoil.Fire();
            }
            if (arm->UseFireParticles && FireParticleSystem == nullptr) {
                FireParticleSystem =
                    New_System(arm->AttachedParticleSystem, muzzle, target, this, COORD_NONE);
            }
            if (arm->UseSparkParticles && SparkParticleSystem == nullptr) {
                SparkParticleSystem =
                    New_System(arm->AttachedParticleSystem, muzzle, target, this, COORD_NONE);
            }
            if (arm->IsRailgun && RailgunParticleSystem == nullptr) {
                Coord start = muzzle;
                Coord const end = Railgun_Beam_Damage(start, target, arm);
                RailgunParticleSystem = New_System(arm->AttachedParticleSystem, muzzle, nullptr, this, end);
            }
            CurrentBurstIndex++;
            int delay = Rearm_Delay(weapon);
#if TV2_EDITION_QM
            if (IsBerserk) delay /= 2;
#endif
            RearmDelay = delay;
            RearmTimer = delay;
            if (arm->Burst != 0) CurrentBurstIndex %= arm->Burst;
            AnimTypeClass* muzzle_anim = nullptr;
            int const anims = arm->Anim.Count();
            if (anims == 8) {
                int const octant = (((Fire_Direction().Raw >> 12) + 1) >> 1) & 7;
                muzzle_anim = const_cast<AnimTypeClass*>(arm->Anim[octant == 7 ? 0 : octant + 1]);
            } else if (anims >= 1) {
                muzzle_anim = const_cast<AnimTypeClass*>(arm->Anim[0]);
            }
#if TV2_EDITION_QM
            if (CanOccupyFire()) muzzle_anim = arm->OccupantAnim;
            if (muzzle_anim == nullptr && IsInOpenTopped) muzzle_anim = arm->OpenToppedAnim;
            bool const gattling = type != nullptr && type->IsGattling;
#else
            bool const gattling = false;
#endif
            if (arm->Report.Count() > 0 && !gattling) {
                VocClass::PlayAt(arm->Report[RandomValue % arm->Report.Count()], muzzle, nullptr);
            }
            if (muzzle_anim != nullptr) {
                if (What_Am_I() == RTTI_BUILDING) {
                    int z = std::min(0, -((muzzle.Y - Render_Coord().Y) / 4));
                    if (static_cast<BuildingClass*>(this)->Occupants.Count() > 0) z = -200;
                    new AnimClass(muzzle_anim, muzzle, 0, 1, ShapeFlags_Type(0x600), z);
                } else {
                    AnimClass* const anim = new AnimClass(muzzle_anim, muzzle, 0, 1, ShapeFlags_Type(0x600));
                    anim->Attach_To(this);
                }
            }
            if (arm->IsSonic) {
                Wave = new WaveClass(aim, muzzle, this, WAVE_SONIC,
                                     target->Is_Techno_Kind() ? static_cast<TechnoClass*>(target) : nullptr);
            }
            if (type != nullptr && type->TargetLaser && House != nullptr && House->Is_Player_Control()) {
                TargetLaserTimer = 15;
            }
            if (arm->IsLaser) {
                if (What_Am_I() == RTTI_BUILDING) {
                    WeaponDataStruct const* const turret = GetTurretWeapon();
                    LaserDrawClass* const laser = CreateLaser(
                        target, weapon, Is_Weapon_Valid(turret) ? turret->WeaponType : arm, COORD_NONE);
                    BuildingClass* const building = static_cast<BuildingClass*>(this);
                    if (laser != nullptr && building->Class != nullptr &&
                        building->Class == Rule->PrismType) {
                        // The prism supports charging it come with the building's prism logic.
                        laser->Thickness = 3;
                    }
                } else {
                    LaserDrawClass* const laser = CreateLaser(target, weapon, arm, COORD_NONE);
                    if (laser != nullptr && arm->IsHouseColor) laser->Thickness = 2;
                }
            } else if (arm->IsElectricBolt) {
                if (target->Is_Object_Kind()) FireEBolt(static_cast<ObjectClass*>(target));
            } else if (arm->IsRadBeam) {
                if (target->Is_Object_Kind()) {
                    CreateRadBeam(static_cast<ObjectClass*>(target),
                                  warhead != nullptr && warhead->Temporal ? 1 : 0);
                }
            } else if (arm->IsRadEruption) {
                CreateRadBeams(warhead != nullptr ? int(warhead->CellSpread) : 0);
#if TV2_EDITION_QM
            } else if (arm->IsMagBeam) {
                if (Wave == nullptr) {
                    Wave =
                        new WaveClass(aim, muzzle, this, WAVE_MAGNETIC,
                                      target->Is_Techno_Kind() ? static_cast<TechnoClass*>(target) : nullptr);
                }
#endif
            }
            Reduce_Ammunition();
            Mark(MARK_CHANGE);
            Reveal_Firer(this, target, arm, false);
#if TV2_EDITION_QM
            LastFireFrame = Frame;
#endif
        }
    }

    if (arm->LimboLaunch) {
        if (type != nullptr && type->ReselectIfLimboed && IsSelected && House != nullptr &&
            House->Is_Player_Control() && target->What_Am_I() == RTTI_INFANTRY) {
#if TV2_EDITION_QM
            ParasiteOut = true;
#endif
        }
        if (type != nullptr && type->RejoinTeamIfLimboed && Is_Foot_Kind() &&
            target->What_Am_I() == RTTI_INFANTRY) {
            FootClass* const foot = static_cast<FootClass*>(this);
            if (foot->Team != nullptr) OldTeam = foot->Team;
        }
        Limbo();
#if TV2_EDITION_QM
        if (warhead != nullptr && warhead->Parasite) {
            if (target->Is_Foot_Kind()) static_cast<FootClass*>(target)->ParasiteImmuneUntil = Frame + 20;
            if (bullet != nullptr) {
                bullet->Limbo();
                bullet->Construct(projectile, target, this, damage, warhead, arm->Speed, arm->Bright);
                bullet->Unlimbo(muzzle, bullet->Velocity);
            }
        }
#endif
    }
    if (type != nullptr && type->DistributedFire &&
        !(Mission == MISSION_ATTACK && What_Am_I() != RTTI_BUILDING)) {
        AttackedTargets.Add(target);
        Note_Listed(this, target);
        Assign_Target(nullptr);
    }
    if (arm->FireOnce) {
        if (Is_Foot_Kind()) {
            FootClass* const foot = static_cast<FootClass*>(this);
            // One shot settles the team's target: its script may go on to the next step.
            if (foot->Team != nullptr) {
                foot->Team->Assign_Mission_Target(nullptr);
                foot->Team->IsNextMission = true;
            }
        }
        Assign_Target(nullptr);
    }
    return bullet;
}
