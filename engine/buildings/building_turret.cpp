// Where a building's shots start and which way its turret and barrel must point: muzzle offsets on
// the picture, voxel barrels, the shape turret's frame and the wall tower's turret image, and the
// shot (or prism support beam) that waits for the firing animation.
#include <cmath>
#include <cstdio>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullet.h"
#include "combat/trajectory.h"
#include "combat/weapon.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/worldfx.h"
#include "foundation/fastmath.h"
#include "foundation/matrix3d.h"
#include "houses/house.h"
#include "rules/rules.h"
#include "rules/techtype.h"

namespace building_turret_steps {

bool Given(Point2D const& offset) {
    return !(offset.X == 65535 && offset.Y == 65535);
}

TPoint2D<int> Leptons(Point2D const& pixel) {
    return Tactical::Pixel_To_Lepton(TPoint2D<int>{pixel.X, pixel.Y});
}

// The shape turret's pixel offset, in leptons.
TPoint2D<int> Turret_Offset(BuildingTypeClass const& type) {
    BuildingAnimData const& slot = type.BuildingAnim[BANIM_TURRET];
    return Leptons(Point2D{slot.X, slot.Y});
}

Coord Shifted(Coord coord, TPoint2D<int> const& by) {
    coord.X += by.X;
    coord.Y += by.Y;
    return coord;
}

} // namespace building_turret_steps

DirType BuildingClass::Aim_Direction(AbstractClass* target) const {
    using namespace building_turret_steps;
    TPoint2D<int> offset{0, 0};
    if (Class != nullptr) {
        BuildingAnimData const& slot = Class->BuildingAnim[BANIM_TURRET];
        if (Given(Class->PrimaryFirePixelOffset)) {
            offset = Leptons(Class->PrimaryFirePixelOffset);
        } else if (slot.X != 0 || slot.Y != 0) {
            offset = Turret_Offset(*Class);
        }
    }
    Coord const from = Shifted(Center_Coord(), offset);
    Coord const to = target != nullptr ? target->Center_Coord() : from;
    double const theta = fastmath::atan2(double(from.Y - to.Y), double(to.X - from.X));
    double const scale = -1.0 / (360.0 / 65534.0 * 3.141592653589793 / 180.0);
    return DirType{
        static_cast<unsigned short>(fastmath::Trunc32((theta - 1.5707963267948966) * scale) & 0xFFFF), 0};
}

DirType BuildingClass::Fire_Direction() const {
    if (Target == nullptr) {
        return DirType{static_cast<unsigned short>((SecondaryFacing.Current().Raw + 0x80) & 0xFF00), 0};
    }
    if (!Is_Turret_Equipped() || (Class != nullptr && Class->TurretAnimIsVoxel)) return Aim_Direction(Target);
    return DirType{static_cast<unsigned short>((SecondaryFacing.Current().Raw + 0x400) & 0xF800), 0};
}

DirType BuildingClass::Barrel_Pitch(AbstractClass* target) const {
    using namespace building_turret_steps;
    WeaponDataStruct const* const primary = Get_Class_Weapon_Data(0);
    WeaponTypeClass const* const weapon = primary != nullptr ? primary->WeaponType : nullptr;
    if (weapon != nullptr && weapon->IsLaser) {
        if (target == nullptr) return BarrelFacing.Current();
        Coord const to = Predict_Target_Coord();
        Coord from = Render_Coord();
        if (Class != nullptr) from = Shifted(from, Turret_Offset(*Class));
        from.Z += primary->FLH.Z;
        if (to.Z == from.Z) return DirType{16384, 0};
        double const dx = double(to.X - from.X);
        double const dy = double(to.Y - from.Y);
        double const dz = double(to.Z - from.Z);
        double const h = fastmath::sqrt(dx * dx + dy * dy);
        int const d = int(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
        double ratio = d != 0 ? h / double(d) : 1.0;
        if (ratio > 1.0) ratio = 1.0;
        int const n = int(std::asin(ratio) * 16384.0 * 0.6366197723675814);
        if (to.Z > from.Z) return DirType{static_cast<unsigned short>(n & 0xFFFF), 0};
        return DirType{static_cast<unsigned short>((32768 - n) & 0xFFFF), 0};
    }
    if (Class != nullptr && Class->EMPulseCannon && target != nullptr) {
        double const gravity = Rule != nullptr ? double(Rule->Gravity) : 0.0;
        int speed = Calculate_Projectile_Speed(Distance(target), gravity);
        Coord const from = Turret_Coord(0);
        Coord const to = target->Center_Coord();
        double const dx = double(to.X - from.X);
        double const dy = double(to.Y - from.Y);
        int const horizontal = int(std::sqrt(dx * dx + dy * dy));
        bool const high = Should_Use_High_Arc(0);
        DirType pitch{16384, 0};
        if (!Calculate_Projectile_Pitch(high, speed, horizontal, to.Z - from.Z, gravity, pitch)) {
            speed = speed * 10 / 8;
            Calculate_Projectile_Pitch(high, speed, horizontal, to.Z - from.Z, gravity, pitch);
        }
        return pitch;
    }
    return TechnoClass::Barrel_Pitch(target);
}

Coord BuildingClass::Voxel_Fire_Coord(int which, bool advance) {
    using namespace building_turret_steps;
    if (Class == nullptr) return Render_Coord();
    int n = CurrentBurstIndex;
    if (advance) {
        if (n != 0) {
            n = n - 1;
        } else {
            WeaponDataStruct const* const data = Get_Class_Weapon_Data(which);
            int const burst = data != nullptr && data->WeaponType != nullptr ? data->WeaponType->Burst : 1;
            n = burst - 1;
        }
    }
    TPoint3D<int> const& end = Class->VoxelBarrelOffsetToBarrelEnd;
    // Double barrels take turns; any further barrel fires from the centre line.
    int side = 0;
    if (n == 1) side = -end.Y;
    if (n == 0) side = end.Y;
    Vector3 const p = Get_Barrel_Matrix() * Vector3(float(end.X), float(side), float(end.Z));
    Coord at = Render_Coord();
    at.X += int(p.X);
    at.Y += int(-p.Y);
    at.Z += int(p.Z);
    return Shifted(at, Turret_Offset(*Class));
}

#if TV2_EDITION_QM
Coord BuildingClass::Fire_Coord(int weapon, TPoint3D<int> const&) const {
#else
Coord BuildingClass::Fire_Coord(int weapon) const {
#endif
    using namespace building_turret_steps;
    BuildingTypeClass const* const type = Class;
#if TV2_EDITION_QM
    auto techno_fire = [this, weapon]() { return TechnoClass::Fire_Coord(weapon, TPoint3D<int>{0, 0, 0}); };
#else
    auto techno_fire = [this, weapon]() { return TechnoClass::Fire_Coord(weapon); };
#endif
    if (type == nullptr) return techno_fire();
#if TV2_EDITION_QM
    int const occupants = GetOccupantCount();
#else
    int const occupants = Occupants.Count();
#endif
    if (type->CanBeOccupied && occupants > 0) {
        int const slot =
            FiringOccupantIndex >= 0 && FiringOccupantIndex < BuildingTypeClass::MUZZLE_FLASH_COUNT
                ? FiringOccupantIndex
                : 0;
        return Shifted(Render_Coord(), Leptons(type->MuzzleFlash[slot]));
    }
    if (!Given(type->PrimaryFirePixelOffset)) {
        if (type->BarrelAnimIsVoxel) return const_cast<BuildingClass*>(this)->Voxel_Fire_Coord(weapon, true);
        Coord const at = techno_fire();
        return type->TurretAnimIsVoxel ? Shifted(at, Turret_Offset(*type)) : at;
    }
    TPoint2D<int> const offset = Leptons(type->PrimaryFirePixelOffset);
    if (type->PrimaryFireDualOffset) return Shifted(techno_fire(), offset);
    return Shifted(Render_Coord(), offset);
}

Coord BuildingClass::Turret_Coord(int which) const {
    using namespace building_turret_steps;
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return TechnoClass::Turret_Coord(which);
#if TV2_EDITION_QM
    int const occupants = GetOccupantCount();
#else
    int const occupants = Occupants.Count();
#endif
    if (type->CanBeOccupied && occupants > 0) {
        int const slot =
            FiringOccupantIndex >= 0 && FiringOccupantIndex < BuildingTypeClass::MUZZLE_FLASH_COUNT
                ? FiringOccupantIndex
                : 0;
        return Shifted(Render_Coord(), Leptons(type->MuzzleFlash[slot]));
    }
    if (!Given(type->PrimaryFirePixelOffset)) {
        if (type->BarrelAnimIsVoxel) return const_cast<BuildingClass*>(this)->Voxel_Fire_Coord(which, false);
        Coord const at = TechnoClass::Turret_Coord(which);
        return type->TurretAnimIsVoxel ? Shifted(at, Turret_Offset(*type)) : at;
    }
    return Shifted(Render_Coord(), Leptons(type->PrimaryFirePixelOffset));
}

int BuildingClass::Set_Turret_Frame() {
    if (!Is_Turret_Equipped() || Anims[BANIM_TURRET] == nullptr) return 0;
    int const facing = int(SecondaryFacing.Current().Raw);
    int const index = (((facing >> 10) + 1) >> 1) & 31;
    int const frame = (28 - index + 32) % 32;
    Anims[BANIM_TURRET]->Set_Stage(frame);
    Anims[BANIM_TURRET]->Step = 0;
    return frame;
}

void BuildingClass::Set_Turret_Index(int index) {
    if (Class == nullptr || index == TurretIndex || Class->TurretAnimIsVoxel) return;
    End_Anim(BANIM_TURRET);
    if (index == -1) return;
    char name[sizeof Class->ImageName + 3];
    std::snprintf(name, sizeof name, "%s_%c", Class->ImageName, char('B' + index));
    PlayAnim(name, BANIM_TURRET, false, false, 0);
    TurretIndex = index;
}

void BuildingClass::Start_Delayed_Fire(int kind, Coord const& payload) {
    if (Class == nullptr) return;
    DelayedFireDelay = Class->DelayedFireDelay;
    DelayedFireWeapon = kind;
    DelayedFireCoord = payload;
    bool const damaged = Rule != nullptr && Get_Health_Ratio() <= Rule->ConditionYellow;
    BuildingAnimData const& special = Class->BuildingAnim[BANIM_SPECIAL_1];
    char const* const name = damaged ? special.DamagedName : special.Name;
#if TV2_EDITION_QM
    End_Anim(BANIM_ACTIVE_1);
#else
    // The charging animation plays from its start.
    End_Anim(BANIM_SPECIAL_1);
#endif
    if (name[0] != '\0') PlayAnim(name, BANIM_SPECIAL_1, damaged, false, 0);
}

#if TV2_EDITION_QM
void BuildingClass::Run_Delayed_Fire() {
#else
void BuildingClass::Delayed_Fire_AI() {
#endif
    if (DelayedFireWeapon == 0) return;
    // Counted down by one and fired at 0; a loaded countdown may be anything.
    if (DelayedFireDelay > 1) {
        DelayedFireDelay--;
        return;
    }
    DelayedFireDelay = 0;
    if (DelayedFireWeapon == 2) {
#if TV2_EDITION_QM
        FireLaser(DelayedFireCoord);
#else
        Fire_Prism_Support(DelayedFireCoord);
#endif
    } else if (DelayedFireWeapon == 1 && Target != nullptr) {
        int const weapon = DelayedFireCoord.X;
        bool const slot = weapon >= 0 && weapon < TechnoTypeClass::WEAPON_SLOTS;
        if (slot && Can_Fire(Target, weapon, true) == FIRE_OK) {
            BulletClass* const bullet = Fire_At(Target, weapon);
            if (bullet != nullptr && DelayedFireCharge != 0) {
                unsigned const modifier = Rule != nullptr ? unsigned(Rule->PrismSupportModifier) : 0u;
                bullet->DamageMultiplier =
                    int((unsigned(DelayedFireCharge) * modifier * 256u + 25600u) / 100u);
                DelayedFireCharge = 0;
            }
        }
    }
    DelayedFireWeapon = 0;
}

#if TV2_EDITION_QM
void BuildingClass::FireLaser(Coord const& to) {
    Coord const from = Fire_Coord(0, TPoint3D<int>{0, 0, 0});
#else
void BuildingClass::Fire_Prism_Support(Coord const& to) {
    Coord const from = Fire_Coord(0);
#endif
    RGBClass const black{0, 0, 0};
    RGBClass const inner = House != nullptr ? House->LaserColor : black;
    int const duration = Rule != nullptr ? Rule->PrismSupportDuration : 0;
    LaserDrawClass* const laser =
        new LaserDrawClass(from, to, 0, true, inner, black, black, duration, false, true, 1.0f, 0.0f);
    laser->Thickness = 3;
    laser->IsHouseColor = true;
    RearmTimer = Rule != nullptr ? Rule->PrismSupportDelay : 0;
    DelayedFireCharge = 0;
}
