// A vehicle on the tactical view: body, turret and barrel composed on the scratch surface and put
// on the screen in one blit, the shadow from its own cache, a shape vehicle's frames, and the
// looks only vehicles have (gathering, a carried flag, a hull cut at the water line).
#include <cstdio>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullettype.h"
#include "combat/spawnmanager.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/ionstorm.h"
#include "foundation/coord.h"
#include "foundation/globals.h"
#include "foundation/safediv.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/motlib.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "graphics/voxmat.h"
#include "houses/house.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/objtype.h"
#include "rules/rules.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace unit_draw {

constexpr float PI_16 = 3.14159265358979f / 16.0f;
enum { BODY_CACHE, TURRET_CACHE, BARREL_CACHE, SHADOW_CACHE };
constexpr unsigned CELL_DEPTH_SHADOWED = 0x10000;

int Step32(DirType dir) {
    return (((dir.Raw >> 10) + 1) >> 1) & 31;
}
int Step8(DirType dir) {
    return (((dir.Raw >> 12) + 1) >> 1) & 7;
}
int Sector(DirType dir) {
    return (dir.Raw >> 13) & 7;
}
float Model_Angle(int step) {
    return float(step - 8) * -PI_16;
}

ConvertClass* Scheme_Drawer(int index) {
    if (index < 0 || index >= ColorSchemes.Count() || ColorSchemes[index] == nullptr) return nullptr;
    return ColorSchemes[index]->Drawer;
}

// The cell across the bridge carries the deck too: the one north when the deck runs that way.
bool Over_Bridge_Deck(UnitClass const& unit) {
    CellClass& cell = Map[unit.Center_Coord()];
    if (&cell == &MapClass::Invalid_Cell()) return false;
    int const height = unit.Get_Height_AGL();
    if (height < (unit.OnBridge ? 0 : BRIDGE_LEPTON_HEIGHT)) return false;
    if ((cell.Flags & CellClass::FLAG_BRIDGE_HERE) == 0) return false;
    FacingType const across = (cell.Flags & CellClass::FLAG_EAST_WEST_BRIDGE) != 0 ? FACING_N : FACING_W;
    Cell const next = Adjacent_Cell(cell.CellID, across);
    if (!Map.Is_Valid(next)) return false;
    return (Map[next].Flags & CellClass::FLAG_BRIDGE_HERE) != 0;
}

int Level_Light() {
    if (Scen == nullptr) return 0;
    if (IonStormClass::Is_Ion_Storm_Active()) return Scen->IonLighting.Level;
#if TV2_EDITION_QM
    if (PsyDom::Active()) return Scen->DominatorLighting.Level;
#endif
    if (NukeFlash::IsFadingIn()) return Scen->NukeLighting.Level;
    return Scen->NormalLighting.Level;
}

ShapeSet const* Named_Shape(char const* name) {
    return ObjectTypeClass::Load_Cached_Shape(name, true);
}

ShapeSet const* GatherShapes = nullptr;
bool GatherLooked = false;

// A key whose fields would spill into a neighbour's is no key at all; said once.
int Refuse_Key(char const* what, int value) {
    static bool said = false;
    if (!said) {
        said = true;
        std::fprintf(stderr,
                     "units: a vehicle image key's %s %d is outside its field; drawn without the cache\n",
                     what, value);
    }
    return -1;
}

} // namespace unit_draw

using namespace unit_draw;

void (*Unit_Blit_Watch)(UnitClass const& unit, UnitBlitStruct const& blit) = nullptr;

void Forget_Unit_Draw_Shapes() {
    GatherLooked = false;
    GatherShapes = nullptr;
}

unsigned short Rules_Tint_Colour(int index) {
#if TV2_EDITION_QM
    if (Rule == nullptr || index < 0 || index >= int(sizeof Rule->ColorAdd / sizeof Rule->ColorAdd[0]))
        return 0;
    RGBClass const& colour = Rule->ColorAdd[index];
    unsigned const r = colour.Red, g = colour.Green, b = colour.Blue;
    switch (DSurface::Get_Primary_Color_Mode()) {
    case 0:
        return (unsigned short)(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    case 2:
        return (unsigned short)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    default:
        return 0;
    }
#else
    (void)index;
    return 0;
#endif
}

bool UnitClass::Render(TRect<int>& rect, bool force, bool) {
    if (IsHeldByLink) {
        TechnoClass* const contact = Radio_Link(0);
        if (contact != nullptr && contact->Fetch_RTTI() == RTTI_BUILDING) {
            BuildingClass* const building = static_cast<BuildingClass*>(contact);
            bool const unloading =
                building->Get_Mission() == MISSION_UNLOAD || building->MissionQueue == MISSION_UNLOAD;
            DelayTimerClass const& timer = building->UnloadTimer;
            bool const timed = timer.Is_Count_Up_Active() || timer.Is_Count_Down_Active() ||
                               timer.Is_Count_Up_Complete() || timer.Is_Count_Down_Complete();
            if (unloading && timed) return false;
        }
    }
    return ObjectClass::Render(rect, force, false);
}

UnitTypeClass const* UnitClass::Drawn_Type() const {
    UnitTypeClass const* type = Class;
    if (!IsClearlyVisibleTo(PlayerPtr)) {
        ObjectTypeClass const* const disguise = GetDisguise(true);
        if (disguise != nullptr && disguise->Fetch_RTTI() == RTTI_UNITTYPE)
            type = static_cast<UnitTypeClass const*>(disguise);
    }
#if TV2_EDITION_QM
    if (IsDeployed && type != nullptr && type->UnloadingClass != nullptr) type = type->UnloadingClass;
#endif
    return type;
}

// A disguise of another kind (a tree, a soldier) is drawn from its own image, whatever the
// vehicle's models.
ObjectTypeClass const* UnitClass::Other_Look() const {
    if (IsClearlyVisibleTo(PlayerPtr)) return nullptr;
    ObjectTypeClass const* const disguise = GetDisguise(true);
    if (disguise == nullptr || disguise->Fetch_RTTI() == RTTI_UNITTYPE) return nullptr;
    return disguise;
}

int UnitClass::Unit_Light() const {
    CellClass& cell = Map[Center_Coord()];
    if (&cell == &MapClass::Invalid_Cell()) return 1000;
    int light = cell.Intensity;
    if (Over_Bridge_Deck(*this)) {
        light += 4 * Level_Light();
    } else if ((cell.Flags & CELL_DEPTH_SHADOWED) != 0 && !In_Air()) {
        light -= 500;
    }
    if (Rule != nullptr) light += Rule->ExtraUnitLight;
    return light;
}

void UnitClass::Draw_It(Point2D const& pixel, TRect<int> const& clip) {
    if (!GatherLooked) {
        GatherLooked = true;
        GatherShapes = Named_Shape("OREGATH.SHP");
    }
    Point2D const point{pixel.X, pixel.Y - IonRippleOffset};
    Point2D body_point = point;
    if (IsOnCarryall) body_point.Y += 14;
    if (Visual_Character(false, nullptr) == VISUAL_UNSEEN) return;
#if TV2_EDITION_QM
    if (IsDeploying || IsUndeploying) return;
#endif
    if (TacticalMap != nullptr) TacticalMap->Add_To_Selectables(this, body_point);
    int const light = Unit_Light();

    if (Class != nullptr && Class->Harvester && IsHarvesting && GatherShapes != nullptr &&
        !(Locomotor && Locomotor->Is_Moving_Now()) && !IsWarpingSomethingOut() && !IsBeingWarpedOut() &&
        !IsWarpingIn() && TacticalMap != nullptr && LogicalSurface != nullptr && AnimDrawer != nullptr) {
        DirType const facing = PrimaryFacing.Current();
        DirType const rounded{(unsigned short)((facing.Raw + 4096) & ~0x1FFF), 0};
        Coord const spot = Move_Coord(Render_Coord(), rounded, 30);
        Point2D at{0, 0};
        TacticalMap->Coord_To_Pixel(spot, at);
        int const frame = (Frame + AnimationStep) % 15 + (7 - Step8(facing)) * 15;
        Draw_Shape(*LogicalSurface, *AnimDrawer, GatherShapes, frame, at, clip, ShapeFlags_Type(0x2A00),
                   nullptr, Get_Z_Adjust() - 2, ZGRADIENT_0, light);
    }

    UnitTypeClass* const own = Class;
    if (Class != nullptr && Class->Harvester && IsDumping && Class->UnloadingClass != nullptr)
        Class = Class->UnloadingClass;
    UnitTypeClass const* const drawn = Drawn_Type();
    ObjectTypeClass const* const look = Other_Look();
    if (TubeIndex == -1 && drawn != nullptr) {
        if (look == nullptr && drawn->Voxel) {
            if (drawn->BodyVoxel.VoxelLibrary != nullptr) {
#if TV2_EDITION_QM
                Unit_Draw_Voxel(body_point, clip, light, 0);
#else
                Unit_Draw_Voxel(body_point, clip, light);
#endif
            }
        } else {
#if TV2_EDITION_QM
            Unit_Draw_Shape(body_point, clip, light, 0);
#else
            Unit_Draw_Shape(body_point, clip, light);
#endif
        }
    }
    Class = own;

    if (FlagHouse != -1 && LogicalSurface != nullptr) {
        ShapeSet const* const flag = Named_Shape("FLAGFLY.SHP");
        HouseClass const* const house = FlagHouse < Houses.Count() ? Houses[FlagHouse] : nullptr;
        ConvertClass* const drawer = house != nullptr ? Scheme_Drawer(house->ColorScheme) : nullptr;
        if (flag != nullptr && drawer != nullptr)
            Draw_Shape(*LogicalSurface, *drawer, flag, Frame % 14, point, clip, ShapeFlags_Type(0xA00),
                       nullptr, 0, ZGRADIENT_0, light);
    }
    FootClass::Draw_It(point, clip);
    if (TargetLaserTimer.Value() > 0) Draw_Target_Laser();
}

// The body, turret and barrel through the frame's own drawers (the locomotor's point on top).
void UnitClass::Draw_Part(VoxelDataStruct const& voxel, int frame, int key, int cache, TRect<int> const& rect,
                          Matrix3D const& matrix, int light, unsigned flags) {
    UnitTypeClass const* const type = Drawn_Type();
    IndexClass<int, StaticBufferClass::Entry*>* const index =
        type != nullptr ? &const_cast<UnitTypeClass*>(type)->VoxelFrameCaches[cache] : nullptr;
    Point2D const centre{128, 128};
#if TV2_EDITION_QM
    Draw_A_VXL(voxel, frame, key, index, rect, centre, matrix, light, ShapeFlags_Type(flags), 0);
#else
    Draw_Voxel(voxel, frame, key, index, rect, centre, matrix, light, ShapeFlags_Type(flags));
#endif
}

#if TV2_EDITION_QM
bool UnitClass::Unit_Draw_Voxel(Point2D const& pixel, TRect<int> const& clip, int brightness,
                                unsigned short tint) {
#else
bool UnitClass::Unit_Draw_Voxel(Point2D const& pixel, TRect<int> const& clip, int brightness) {
    unsigned short tint = 0;
#endif
    UnitTypeClass const* const type = Drawn_Type();
    if (type == nullptr || UnitTypeClass::EightBitSurface == nullptr) return false;
    MotionLibrary const* const body_motion = type->BodyVoxel.MotionLibrary;
    int const body_frames = body_motion != nullptr && !body_motion->LoadFailed ? body_motion->FrameCount : 0;
    int const body_frame = Safe_Modulo(AnimationStep, body_frames);
#if TV2_EDITION_QM
    // A moving body carries its turret along; a still one lets the turret run its own motion.
    MotionLibrary const* const turret_motion = type->TurretVoxel.MotionLibrary;
    int const turret_frames =
        turret_motion != nullptr && !turret_motion->LoadFailed ? turret_motion->FrameCount : 0;
    int const turret_frame =
        body_frame != 0 || turret_frames <= 0 ? body_frame : int(unsigned(TurretAnimFrame) % unsigned(turret_frames));
#else
    int const turret_frame = body_frame;
#endif

    Surface* const saved = LogicalSurface;
    BSurface* const scratch = UnitTypeClass::EightBitSurface;
    LogicalSurface = scratch;
    TRect<int> const rect = scratch->Get_Rect();
    IsDrawingVoxel = true;
    UnitCompositeDirtyRect = TRect<int>(0, 0, 0, 0);

    int key = UseVoxelCache ? 0 : -1;
    Matrix3D body;
    body.Make_Identity();
    if (Locomotor) body = Locomotor->Draw_Matrix(&key);
    if (key != -1)
        key = body_frame > 31 ? Refuse_Key("body frame", body_frame) : (key << 5) | (body_frame & 31);
    Matrix3D const view = Get_Isometric_View_Matrix();

    VoxelDataStruct const* body_model = &type->BodyVoxel;
    if (type->NoSpawnAlt && SpawnManager != nullptr && SpawnManager->CountDockedSpawns() == 0) {
        body_model = &type->TurretVoxel;
        if (key != -1) key |= 0x10000;
    }
    Draw_Part(*body_model, body_frame, key, BODY_CACHE, rect, view * body, brightness, 0x2800);

    int const turret_offset = Class != nullptr ? Class->TurretOffset : type->TurretOffset;
    int turret_key = key;
    if (turret_key != -1) {
        turret_key &= turret_offset != 0 ? ~0x1F : ~0x3FF;
        turret_key |= Step32(SecondaryFacing.Current());
#if TV2_EDITION_QM
        if (turret_frame > 255)
            turret_key = Refuse_Key("turret frame", turret_frame);
        else
            turret_key |= (turret_frame & 0xFF) << 16;
#endif
    }

    float const body_angle = Model_Angle(Step32(PrimaryFacing.Current()));
    if (!type->Turret && !(Has_Turret_Weapons() && Has_Current_Turret())) {
        VoxelDataStruct const& barrel = type->BarrelVoxel;
        if (barrel.VoxelLibrary != nullptr && barrel.MotionLibrary != nullptr) {
            Matrix3D matrix = body;
            matrix.Rotate_Y(matrix.Get_Y_Rotation() + float(Step32(BarrelFacing.Current()) - 8) * PI_16);
            TPoint3D<int> const& flh = type->GetWeapon(0).FLH;
            matrix.Translate(float(flh.X * PIXELS_PER_LEPTON), 0.0f, float(flh.Z * PIXELS_PER_LEPTON));
            Draw_Part(barrel, body_frame, turret_key, BARREL_CACHE, rect, view * matrix, brightness, 0);
        }
    } else {
        VoxelDataStruct const* turret = &type->TurretVoxel;
        VoxelDataStruct const* barrel = &type->BarrelVoxel;
        bool multi = Has_Turret_Weapons();
#if TV2_EDITION_QM
        multi = multi && !type->IsGattling;
#endif
        if (multi) {
            int const number = Get_Current_Turret_Number();
            if (number >= 0 && number < ObjectTypeClass::CHARGER_SLOTS) {
                turret = &type->ChargerTurrets[number];
                barrel = &type->ChargerBarrels[number];
            }
            if (turret_key != -1) turret_key |= number << 24;
        }
        bool const has_barrel = barrel->VoxelLibrary != nullptr && barrel->MotionLibrary != nullptr;
        bool cached = false;
        if (turret_key != -1) {
            UnitTypeClass* const caches = const_cast<UnitTypeClass*>(type);
            cached = caches->VoxelFrameCaches[TURRET_CACHE][turret_key] != nullptr &&
                     (!has_barrel || caches->VoxelFrameCaches[BARREL_CACHE][turret_key] != nullptr);
        }
        Matrix3D turret_matrix = view * body;
        Matrix3D barrel_matrix = turret_matrix;
        if (!cached) {
            Matrix3D t = body;
            t.Translate_X(float(turret_offset * PIXELS_PER_LEPTON));
            t.Rotate_Z(Model_Angle(Step32(SecondaryFacing.Current())) - body_angle);
            Matrix3D b = t;
            float const x = b.Get_X_Val(), y = b.Get_Y_Val(), z = b.Get_Z_Val();
            b.Translate(-x, -y, -z);
            b.Rotate_Y(-Model_Angle(Step32(BarrelFacing.Current())));
            b.Translate(x, y, z);
            turret_matrix = view * t;
            barrel_matrix = view * b;
        }
        int const sector = Sector(SecondaryFacing.Current());
        bool const barrel_first = sector == 0 || sector >= 5;
        int const frame = multi ? body_frame : turret_frame;
        if (barrel_first && has_barrel)
            Draw_Part(*barrel, 0, turret_key, BARREL_CACHE, rect, barrel_matrix, brightness, 0x2800);
        Draw_Part(*turret, frame, turret_key, TURRET_CACHE, rect, turret_matrix, brightness, 0x2800);
        if (!barrel_first && has_barrel)
            Draw_Part(*barrel, 0, turret_key, BARREL_CACHE, rect, barrel_matrix, brightness, 0x2800);
    }

    TRect<int> blit_clip = clip;
    int const top = TacticalMap != nullptr ? TacticalMap->TacticalPos.Y : 0;
    if (SinkingOffset <= 0) {
        if (IsSinking)
            SinkingOffset =
                short(top + pixel.Y + UnitCompositeDirtyRect.Y + UnitCompositeDirtyRect.Height - 128);
    } else {
        blit_clip = Intersect(clip, TRect<int>(0, 0, TacticalRect.Width, SinkingOffset - top));
    }

    int light = Apparent_Brightness(brightness);
    if (IsIronCurtained()) {
        light = GetEffectTintIntensity(light);
#if TV2_EDITION_QM
        if (Rule != nullptr) tint |= Rules_Tint_Colour(Rule->IronCurtainColor);
#endif
    }
#if TV2_EDITION_QM
    if (IsBerserk && Rule != nullptr) tint |= Rules_Tint_Colour(Rule->BerserkColor);
    if (Deactivated) light /= 2;
#endif
    if (saved != nullptr && blit_clip.Width > 0 && blit_clip.Height > 0) {
#if TV2_EDITION_QM
        Unit_Blit_Voxel(*saved, pixel, blit_clip, light, tint);
#else
        (void)tint;
        Unit_Blit_Voxel(*saved, pixel, blit_clip, light);
#endif
    }
    LogicalSurface = saved;
    IsDrawingVoxel = false;
    TRect<int> const composed = UnitCompositeDirtyRect;

    if (!IsSinking && Locomotor) {
        int shadow_key = key == -1 ? -1 : (key >> 5) & 1023;
        bool const flat_mover =
            type->BalloonHover || type->SpeedType == SPEED_TRACK || type->SpeedType == SPEED_WHEEL;
        Point2D const loco_shadow = Locomotor->Shadow_Point();
        if (!flat_mover && shadow_key != -1) shadow_key = (shadow_key << 5) | ((loco_shadow.X & 31) ^ 16);
        Matrix3D const shadow_matrix = Locomotor->Shadow_Matrix(&shadow_key);
        Point2D at = pixel;
        if (type->HunterSeeker && TacticalMap != nullptr) {
            Coord ground = Center_Coord();
            ground.Z = Tactical::Get_Cell_Height(ground);
            TacticalMap->Coord_To_Pixel(ground, at);
            at = at + loco_shadow;
        }
        if (IsOnCarryall) {
            at.Y -= 14;
            if (!OnBridge && Get_Height_AGL() >= BRIDGE_LEPTON_HEIGHT && Over_Bridge_Deck(*this)) at.Y -= 60;
        }
        int const height = Get_Height_AGL();
        Surface* surface = nullptr;
        if (!In_Air()) {
            surface = scratch;
            if (flat_mover && shadow_key != -1)
                shadow_key = height > 0 ? -1 : int(unsigned(shadow_key) | 0x80000000u);
        }
        Draw_Voxel_Shadow(type->BodyVoxel, type->ShadowIndex, shadow_key,
                          &const_cast<UnitTypeClass*>(type)->VoxelFrameCaches[SHADOW_CACHE], clip, at,
                          view * shadow_matrix, true, surface, loco_shadow.X,
                          loco_shadow.Y + (height > 0 ? 1 : 0));
    }
    if (composed.Width > 0 && composed.Height > 0) scratch->Fill_Rect(composed, 0);
    UnitCompositeDirtyRect = TRect<int>(0, 0, 0, 0);
    return true;
}

#if TV2_EDITION_QM
void UnitClass::Unit_Blit_Voxel(Surface& target, Point2D const& pixel, TRect<int> const& clip, int brightness,
                                unsigned short tint) {
    if (Map.Is_Shrouded(Center_Coord())) tint = 0;
#else
void UnitClass::Unit_Blit_Voxel(Surface& target, Point2D const& pixel, TRect<int> const& clip,
                                int brightness) {
#endif
    TRect<int> const source = UnitCompositeDirtyRect;
    if (source.Width < 1 || source.Height < 1 || LogicalSurface == nullptr) return;
    UnitTypeClass const* const type = Drawn_Type();
    bool split = false;
    if (type != nullptr && type->TooBigToFitUnderBridge) {
        split = Is_Z_Fudge_Bridge() && !Get_Z_Fudge_Column();
        TechnoClass* const contact = Radio_Link(0);
        if (!split && Destination != nullptr && contact != nullptr &&
            contact->Fetch_RTTI() == RTTI_BUILDING) {
            BuildingTypeClass const* const factory = static_cast<BuildingClass*>(contact)->Class;
            split = factory != nullptr && factory->WeaponsFactory;
        }
    }
    unsigned flags = 0x2800;
    int warp = 0;
    switch (Visual_Character(false, nullptr)) {
    case VISUAL_HALF:
    case VISUAL_SHADOW:
        flags = 0x2804;
        break;
    case VISUAL_WARP:
        flags = CloakState != 0 ? 0x280C : 0x280A;
        warp = Get_Predator_Offset();
        break;
    case VISUAL_FAINT:
        flags = 0x2802;
        break;
    default:
        break;
    }
    if (IsBeingWarpedOut() || IsWarpingIn()) flags |= 4;
    if (House != nullptr && House->Is_Player_Control() && IsDisguised()) flags = GetDisguiseFlags(flags);
    ConvertClass* const drawer = Scheme_Drawer(GetRemapColour());
    if (drawer == nullptr) return;
    Blitter* const blitter = drawer->Blitter_From_Flags(ShapeFlags_Type(flags));
    if (blitter == nullptr) return;
    TRect<int> const dest(pixel.X + source.X - 128, pixel.Y + source.Y - 128, source.Width, source.Height);
    TRect<int> const whole = LogicalSurface->Get_Rect();
    auto blit = [&](TRect<int> const& to, TRect<int> const& from, int depth, ZGradientType gradient) {
#if TV2_EDITION_QM
        int const shown_tint = tint;
#else
        int const shown_tint = 0;
#endif
        if (Unit_Blit_Watch != nullptr)
            Unit_Blit_Watch(*this, UnitBlitStruct{to, from, depth, gradient, brightness, shown_tint});
        Bit_Blit(target, clip, to, *LogicalSurface, whole, from, *blitter, depth, gradient, brightness,
#if TV2_EDITION_QM
                 tint,
#endif
                 warp);
    };
    if (split && source.Height > 16) {
        int const upper = source.Height - 16;
        blit(TRect<int>(dest.X, dest.Y, dest.Width, upper),
             TRect<int>(source.X, source.Y, source.Width, upper), Get_Z_Adjust() - 5, ZGRADIENT_0);
        blit(TRect<int>(dest.X, dest.Y + upper, dest.Width, 16),
             TRect<int>(source.X, source.Y + upper, source.Width, 16), Get_Z_Adjust(), ZGRADIENT_2);
    } else {
        blit(dest, source, Get_Z_Adjust(), Get_Z_Gradient());
    }
}

int UnitClass::Shape_Frame() const {
    UnitTypeClass const* const type = Class;
    if (type == nullptr) return 0;
    int const f = type->Facings == 8 && !IsDisguised() ? (Step8(PrimaryFacing.Current()) + 1) & 7 : 0;
    if (FireAnimCounter >= 0) return type->StartFiringFrame + FireAnimCounter / 2 + f * type->FiringFrames;
    if ((Locomotor && Locomotor->Is_Moving()) || type->IdleRate != 0)
        return type->StartWalkFrame + f * type->WalkFrames + Safe_Modulo(AnimationStep, type->WalkFrames);
    if (DeathCounter >= 0) {
        int const stage = Safe_Divide(DeathCounter, type->DeathFrameRate);
        return type->StartDeathFrame + (stage < type->DeathFrames - 1 ? stage : type->DeathFrames - 1);
    }
    if (Occupies_Cells()) {
        if (type->StandingFrames == 0) return type->StartWalkFrame + f * type->WalkFrames;
        return type->StartStandFrame + type->StandingFrames * f;
    }
    return f;
}

#if TV2_EDITION_QM
void UnitClass::Unit_Draw_Shape(Point2D const& pixel, TRect<int> const& clip, int brightness, int tint) {
#else
void UnitClass::Unit_Draw_Shape(Point2D const& pixel, TRect<int> const& clip, int brightness) {
    int const tint = 0;
#endif
    ShapeSet const* const shape = Get_Image_Data();
    UnitTypeClass const* const type = Class;
    if (shape == nullptr || type == nullptr) return;
    int const frame = Shape_Frame();
    DirType const none{0, 0};
    // A tree has no turret to turn. Drawn in the object stage, the frames test the depth and write
    // none (a vehicle standing still would hide behind its own depth of the frame before).
    if (!type->Turret || Other_Look() != nullptr) {
        bool const low = type->TooBigToFitUnderBridge && Is_Z_Fudge_Bridge() && !Get_Z_Fudge_Column();
#if TV2_EDITION_QM
        Draw_Object(shape, frame, pixel, clip, none, 256, low ? -16 : 0, low ? ZGRADIENT_0 : Get_Z_Gradient(),
                    false, brightness, 0, nullptr, 0, Point2D{0, 0}, ShapeFlags_Type(0u));
#else
        Draw_Object(shape, frame, pixel, clip, none, 256, low ? -16 : 0, low ? ZGRADIENT_0 : Get_Z_Gradient(),
                    false, brightness, nullptr, 0, Point2D{0, 0}, ShapeFlags_Type(0u));
#endif
        return;
    }
    if (UnitTypeClass::EightBitSurface == nullptr) return;
    SHPStruct const* const data = shape->GetData();
    if (LogicalSurface != nullptr && NormalDrawer != nullptr && data != nullptr) {
        Point2D at = pixel;
        if (IsOnCarryall) at.Y -= 14;
        Draw_Shape(*LogicalSurface, *NormalDrawer, shape, frame + data->Frames / 2, at, clip,
                   ShapeFlags_Type(0x2E01), nullptr, Get_Z_Adjust() - 2, ZGRADIENT_0, 1000);
    }
    Surface* const saved = LogicalSurface;
    BSurface* const scratch = UnitTypeClass::EightBitSurface;
    LogicalSurface = scratch;
    TRect<int> const rect = scratch->Get_Rect();
    Point2D const centre{128, 128};
    IsDrawingVoxel = true;
    UnitCompositeDirtyRect = TRect<int>(0, 0, 0, 0);

    VoxelDataStruct const& barrel = type->BarrelVoxel;
    bool const has_barrel = barrel.VoxelLibrary != nullptr && barrel.MotionLibrary != nullptr;
    Matrix3D matrix;
    matrix.Make_Identity();
    if (has_barrel) {
        int ignored = -1;
        if (Locomotor) matrix = Locomotor->Draw_Matrix(&ignored);
        matrix.Translate_X(float(type->TurretOffset / 8));
        matrix.Rotate_Z(Model_Angle(Step32(SecondaryFacing.Current())) -
                        Model_Angle(Step32(PrimaryFacing.Current())));
        float const x = matrix.Get_X_Val(), y = matrix.Get_Y_Val(), z = matrix.Get_Z_Val();
        matrix.Translate(-x, -y, -z);
        TPoint3D<int> const& flh = type->GetWeapon(0).FLH;
        float const px = -float(flh.X / 8), pz = -float(flh.Z / 8);
        matrix.Translate(px, 0.0f, pz);
        DirType copy = BarrelFacing.Current();
        WeaponTypeClass const* const weapon = type->GetWeapon(0).WeaponType;
        if (weapon != nullptr && weapon->Projectile != nullptr && weapon->Projectile->Inviso) {
            int const a = copy.Raw >> 8;
            int const p = a >= 65 && a <= 128 ? (a - 64) / 3 : (64 - a) / 3;
            copy.Raw = (unsigned short)(16384 + 256 * p);
        }
        if (BarrelRecoil.State != RecoilData::INACTIVE) matrix.Translate_X(-BarrelRecoil.TravelSoFar);
        matrix.Rotate_Y(-Model_Angle(Step32(copy)));
        matrix.Translate(-px + x, y, -pz + z);
        matrix = Get_Isometric_View_Matrix() * matrix;
    }
    auto draw_frame = [&](int which) {
#if TV2_EDITION_QM
        Draw_Object(shape, which, centre, rect, none, 256, 0, Get_Z_Gradient(), false, brightness, tint,
                    nullptr, 0, Point2D{0, 0}, ShapeFlags_Type(0u));
#else
        Draw_Object(shape, which, centre, rect, none, 256, 0, Get_Z_Gradient(), false, brightness, nullptr, 0,
                    Point2D{0, 0}, ShapeFlags_Type(0u));
#endif
    };
    auto draw_barrel = [&]() {
#if TV2_EDITION_QM
        Draw_A_VXL(barrel, 0, -1, nullptr, rect, centre, matrix, brightness, ShapeFlags_Type(0x2820), 0);
#else
        Draw_Voxel(barrel, 0, -1, nullptr, rect, centre, matrix, brightness, ShapeFlags_Type(0x2820));
#endif
    };
    draw_frame(frame);
    int const sector = Sector(SecondaryFacing.Current());
    bool const barrel_first = sector == 0 || sector >= 5;
    if (barrel_first && has_barrel) draw_barrel();
    draw_frame(((Step32(SecondaryFacing.Current()) + 4) & 31) + 8 * type->WalkFrames);
    if (!barrel_first && has_barrel) draw_barrel();
    if (saved != nullptr) {
#if TV2_EDITION_QM
        Unit_Blit_Voxel(*saved, pixel, clip, Apparent_Brightness(brightness), (unsigned short)tint);
#else
        (void)tint;
        Unit_Blit_Voxel(*saved, pixel, clip, Apparent_Brightness(brightness));
#endif
    }
    TRect<int> const composed = UnitCompositeDirtyRect;
    if (composed.Width > 0 && composed.Height > 0) scratch->Fill_Rect(composed, 0);
    UnitCompositeDirtyRect = TRect<int>(0, 0, 0, 0);
    LogicalSurface = saved;
    IsDrawingVoxel = false;
}
