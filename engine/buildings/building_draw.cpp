// A building on the tactical view: the frame of its state, damage, gate and occupation, the layers
// of its first pass (image, bib, deploying and under-door art), the second pass (contacts seen
// through the door, the door, the voxel turret and barrel) and where it sits in the view.
#include "buildings/building_draw.h"

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/motlib.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "graphics/voxmat.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/factory.h"
#include "rules/rules.h"
#include "session/session.h"

namespace building_draw {

// Slots in the type's VoxelFrameCaches. The voxel lambda in Draw_Extras indexes the array with
// them, so their order must match the array's layout.
enum { BODY_CACHE, TURRET_CACHE, BARREL_CACHE };

// Rounds a facing to the nearest of 32 steps. The mask wraps the top half step back to 0: Raw 8192
// gives 4, while Raw 64512 gives (63 + 1) >> 1 = 32, which becomes 0.
int D32(DirType dir) {
    return (((dir.Raw >> 10) + 1) >> 1) & 31;
}

// Radians for a 32-step facing at 11.25 degrees a step, measured from step 8. Step 8 gives 0 and
// step 0 gives minus 90 degrees.
float Facing_Angle(int d32) {
    return float(d32 - 8) * (11.25f * 3.14159265358979f / 180.0f);
}

// A ratio exactly at the yellow threshold already counts as damaged, as it does in Shape_Number.
// Without rules loaded the threshold is one half.
bool Damaged_Look(BuildingClass const& building) {
    double const yellow = Rule != nullptr ? Rule->ConditionYellow : 0.5;
    return building.Get_Health_Ratio() <= yellow;
}

int Lift(BuildingClass const& building) {
    return Tactical::Z_Lepton_To_Pixel(building.Get_Height());
}

// The map's shared invalid cell is treated like no cell, so a building off the map gets light 0
// and not that cell's intensity.
int Cell_Light(BuildingClass const& building) {
    CellClass const* const cell = building.Get_Cell_Ptr();
    if (cell == nullptr || cell == &MapClass::Invalid_Cell()) return 0;
    return cell->Intensity;
}

int Frames_Of(ShapeSet const* shape) {
    SHPStruct const* const data = shape != nullptr ? shape->GetData() : nullptr;
    return data != nullptr ? data->Frames : 0;
}

// The door or gate timer runs or has run in either direction.
bool Timer_Moving(DelayTimerClass const& timer) {
    return timer.Is_Count_Up_Active() || timer.Is_Count_Down_Active() || timer.Is_Count_Up_Complete() ||
           timer.Is_Count_Down_Complete();
}

// The low bound is tested last, so it wins when the bounds cross. With zero stages, Clamp(0, 0,
// -1) goes to -1 and then back to 0, never to a negative frame.
int Clamp(int value, int low, int high) {
    if (value > high) value = high;
    if (value < low) value = low;
    return value;
}

int Tint_Of(BuildingClass const& building) {
#if TV2_EDITION_QM
    if (Rule == nullptr) return 0;
    int const mode = DSurface::Get_Primary_Color_Mode();
    // An index outside the 16 entries of ColorAdd packs to 0, which adds no tint.
    auto packed = [mode](int index) -> unsigned short {
        if (index < 0 || index >= 16) return 0;
        RGBClass const& c = Rule->ColorAdd[index];
        return Building_Pack_Color_Add(c.Red, c.Green, c.Blue, mode);
    };
    unsigned tint = 0;
    if (building.Airstrike != nullptr) tint = packed(Rule->LaserTargetColor);
    // The shield colour is ORed onto the laser colour, so a building with both shows a mix of
    // their bits.
    if (building.IsIronCurtained() && building.ForceShielded != 0) tint |= packed(Rule->ForceShieldColor);
    // The shroud test comes last because it cancels whatever tint was gathered above.
    CellClass const& cell = Map[building.Center_Coord()];
    if (&cell != &MapClass::Invalid_Cell() && cell.Is_Shrouded()) tint = 0;
    return int(tint);
#else
    (void)building;
    return 0;
#endif
}

// Builds a layer without a depth shape. Draw_It fills in those three fields for the main image.
// The values are positional, so they must follow the member order of BuildingLayer.
BuildingLayer Layer(BuildingLayer::KindType kind, ShapeSet const* shape, int frame, Point2D const& at,
                    TRect<int> const& clip, int z, ZGradientType gradient, bool depth, int light, int tint) {
    return BuildingLayer{kind,  shape, frame,   at, clip,         z, gradient, depth,
                         light, tint,  nullptr, 0,  Point2D{0, 0}};
}

// The product the factory is putting out: the contact in radio slot 0 while unloading.
bool Roof_Case(BuildingClass const& building) {
    if (building.Get_Mission() != MISSION_UNLOAD) return false;
    TechnoClass const* const contact = building.Radio_Link(0);
    if (contact == nullptr) return false;
    TechnoTypeClass const* const type = contact->Techno_Type_Class();
    return type != nullptr && (type->JumpJet || type->BalloonHover);
}

// Whether the voxel turret or barrel shows: not while the buildup runs, nor while it is sold back
// past its first frame. A gun that is all barrel stays up through both.
bool Turret_Shown(BuildingClass const& building, bool artillery) {
    BuildingTypeClass const* const type = building.Class;
    AnimControlType const& buildup = type->Anims[BSTATE_CONSTRUCTION];
    // The buildup's last frame. With Start 0 and Count 25 it is 24: an ordinary turret stays
    // hidden at stage 23 and appears at stage 24.
    int const last = buildup.Start + buildup.Count - 1;
    int const stage = building.Stage.Fetch_Stage();
    // A queued construction mission counts as well, so the turret doesn't flash up in the frames
    // before the mission takes effect.
    bool const building_up =
        building.Get_Mission() == MISSION_CONSTRUCTION || building.MissionQueue == MISSION_CONSTRUCTION;
    if (building.Get_Mission() == MISSION_SELLING)
        return artillery || (stage <= 0 && !(building_up && stage < last));
    if (building_up) return stage >= last || artillery;
    return true;
}

} // namespace building_draw

using namespace building_draw;

// Packs an added colour into 16 bits for the display's colour mode. Modes 1 and 2 OR further
// packings onto the first one and do not replace it. Red 1 with no green or blue gives 1024 in
// mode 0 and 3072 in modes 1 and 2.
unsigned short Building_Pack_Color_Add(unsigned char red, unsigned char green, unsigned char blue, int mode) {
    unsigned const r = red, g = green, b = blue;
    unsigned value = ((((r * 32) & 0x7E0) | (g / 2)) * 32) | b;
    if (mode == 1 || mode == 2) value |= ((((r & 31) * 32) | (g / 2)) * 64) | b;
    if (mode == 2) value |= ((((r & 31) * 64) | g) * 32) | b;
    return (unsigned short)value;
}

// The stock layer drawer. A cameo goes straight to the logical surface and is skipped when the
// surface, drawer or shape is absent. The other kinds go through Techno_Draw_Object, which also
// gets the depth fields and, in the expansion, the tint.
void Building_Draw_Layer_Default(BuildingClass const& building, BuildingLayer const& layer) {
    if (layer.Kind == BuildingLayer::CAMEO) {
        if (LogicalSurface != nullptr && NormalDrawer != nullptr && layer.Shape != nullptr)
            Draw_Shape(*LogicalSurface, *NormalDrawer, layer.Shape, layer.Frame, layer.At, layer.Clip,
                       ShapeFlags_Type(0xE00), nullptr, 0, ZGRADIENT_0, layer.Light);
        return;
    }
    DirType const none{0, 0};
    building.Techno_Draw_Object(layer.Shape, layer.Frame, layer.At, layer.Clip, none, 256, layer.ZAdjust,
                                layer.Gradient, layer.DepthWrite, layer.Light,
#if TV2_EDITION_QM
                                layer.Tint,
#endif
                                layer.ZShape, layer.ZFrame, layer.ZOffset, ShapeFlags_Type(0u));
}

// The shape layers built in this file are drawn through this pointer, so another drawer can be put
// in its place. It is called without a null check and must always hold a function. Voxels and
// docked contacts do not pass through it.
void (*Building_Draw_Layer)(BuildingClass const& building,
                            BuildingLayer const& layer) = Building_Draw_Layer_Default;

// Picks the body frame in order of priority: stored fence or wall frame, buildup, garrison art,
// then gate or state art with its damage offset. An earlier case hides the later ones, so a
// building under construction shows no damage.
int BuildingClass::Shape_Number() const {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return 0;
    if (type->LaserFence) return LaserFenceFrame;
#if TV2_EDITION_QM
    // The expansion keeps no frame of its own for a firestorm wall.
    if (type->FirestormWall) return 0;
#else
    if (type->FirestormWall) return FirestormWallFrame;
#endif
    int s = Stage.Fetch_Stage();
    AnimControlType const& buildup = type->Anims[BSTATE_CONSTRUCTION];
    int const end = buildup.Start + buildup.Count - 1;
    if (BState == BSTATE_CONSTRUCTION) {
        // Gate buildup art runs backwards, and selling reverses the direction once more. With end
        // 24 and stage 3, an ordinary building shows 3 while built and 21 while sold; a gate shows
        // 21 and then 3.
        if (type->Gate) s = end - s;
        if (Get_Mission() == MISSION_SELLING) return end - s;
        return s;
    }
    double const ratio = Get_Health_Ratio();
    double const yellow = Rule != nullptr ? Rule->ConditionYellow : 0.5;
    double const red = Rule != nullptr ? Rule->ConditionRed : 0.25;
    if (type->CanBeOccupied) {
#if TV2_EDITION_QM
        // Garrison frames are 0 empty, 1 empty and damaged, 2 occupied, 3 occupied and damaged.
        // Yellow health counts as damage just for types with TechLevel 1 or more; the others wait
        // for red. At TechLevel -1, frame 3 falls back to 1.
        int const base = Occupants.Count() > 0 ? 2 : 0;
        bool const damaged = ratio <= red || (type->TechLevel >= 1 && ratio <= yellow);
        int const frame = base + (damaged ? 1 : 0);
        return frame == 3 && type->TechLevel == -1 ? 1 : frame;
#else
        // Red health is tested first, so a badly damaged building shows frame 1 even with
        // occupants inside.
        if (ratio <= red) return 1;
        return Occupants.Count() > 0 ? 2 : 0;
#endif
    }
    bool const damaged = ratio <= yellow;
    // The damaged closed gate sits after the opening frames and one more. With 8 GateStages it is
    // frame 9, the same offset Draw_It adds to a moving gate.
    if (type->Gate) return damaged ? type->GateStages + 1 : 0;
    if (!damaged) return s;
    // Idle art has its damaged frame directly after the current one. The other states keep a whole
    // damaged set further on, found below.
    if (BState == BSTATE_IDLE) return s + 1;
    // Finds where the furthest of these four animation ranges ends; the damaged set starts there.
    // Ranges of Start 0 Count 4 and Start 4 Count 6 give 10, so stage 3 draws frame 13.
    int most = 0;
    for (int entry : {1, 2, 4, 5}) {
        int const reach = type->Anims[entry].Start + type->Anims[entry].Count;
        if (reach > most) most = reach;
    }
    return s + most;
}

// Steps back half a cell, 128 of 256 leptons, on X and Y and keeps the height. Drawing, the cached
// render rectangle and the rubble placement all start from this point, so they shift together if
// it changes.
Coord BuildingClass::Render_Coord() const {
    return Coord(Location.X - 128, Location.Y - 128, Location.Z);
}

// Both shifts can apply: a gate with a voxel turret ends up 16 above the base value.
int BuildingClass::Sort_Y() const {
    int y = ObjectClass::Sort_Y();
    if (Class != nullptr && Class->TurretAnimIsVoxel) y += 32;
    if (Class != nullptr && Class->Gate) y -= 16;
    return y;
}

int BuildingClass::Get_Z_Adjust() const {
    int const turret =
        Class != nullptr && Class->TurretAnimIsVoxel ? Class->BuildingAnim[BANIM_TURRET].ZAdjust : 0;
    return turret - Lift(*this);
}

// The cloak stage sets the look: below 1 the base class decides, 1 to 5 is faint, 6 to 10 is half,
// and beyond that it depends on who is looking. With raw unset the viewer is the local player;
// with raw set it is the given house, and a null house sees nothing.
VisualType BuildingClass::Visual_Character(bool raw, HouseClass const* house) const {
    int const stage = CloakStage.Fetch_Stage();
    if (stage < 1) return TechnoClass::Visual_Character(raw, house);
    if (stage <= 5) return VISUAL_FAINT;
    if (stage <= 10) return VISUAL_HALF;
    if (!raw) {
        if (House != nullptr && House == PlayerPtr) return VISUAL_SHADOW;
        if (Is_Sensed_By_Player() || MainWindow == nullptr) return VISUAL_SHADOW;
        // Outside the normal game type, a cloaked building shows as a shadow to an ally, but the
        // alliance must hold in both directions.
        if (Session.Type != GAME_NORMAL && PlayerPtr != nullptr && House != nullptr &&
            House->Is_Ally(PlayerPtr) && PlayerPtr->Is_Ally(House))
            return VISUAL_SHADOW;
    } else if (house != nullptr) {
        CellClass const* const cell = Get_Cell_Ptr();
        if (cell != nullptr && cell != &MapClass::Invalid_Cell() && cell->Is_Sensed(HousesType(house->ID)))
            return VISUAL_SHADOW;
    }
    return VISUAL_UNSEEN;
}

// The rectangle is cached against the render coordinate and the view position, and is recomputed
// when either changes. It is relative to the tactical view; Render adds the view's screen origin.
TRect<int> BuildingClass::Get_Render_Rect() const {
    Coord const at = Render_Coord();
    Point2D const view = TacticalMap != nullptr ? TacticalMap->TacticalPos : Point2D{0, 0};
    BuildingClass* const self = const_cast<BuildingClass*>(this);
    if (at == RenderRectCoord && view == RenderRectView) return RenderRect;
    Point2D pixel{0, 0};
    if (TacticalMap != nullptr) TacticalMap->Coord_To_Pixel(at, pixel);
    TRect<int> rect(0, 0, 0, 0);
    if (Class != nullptr) rect = Class->Get_Draw_Rect() + pixel;
    self->RenderRect = rect;
    self->RenderRectCoord = at;
    self->RenderRectView = view;
    return rect;
}

bool BuildingClass::Render(TRect<int>& clip, bool forced, bool extras) {
    // The editor, or a run without a window, skips these tests and draws regardless of limbo, map
    // state and redraw flag.
    if (!Debug_Map && MainWindow != nullptr) {
        if (IsInLimbo || !IsOnMap || (!forced && !NeedsRedraw)) return false;
    }
    // Cleared before the overlap test, so a building outside the clip also uses up its request.
    // Both passes come through here, so once the first has cleared the flag, the second needs
    // forced to be set unless something marks the building again.
    NeedsRedraw = false;
    // Narrows the caller's own rectangle, since clip is a reference.
    clip = Intersect(clip, TacticalRect);
    TRect<int> const box = Get_Render_Rect() + Point2D{TacticalRect.X, TacticalRect.Y};
    if (!box.Is_Overlapping(clip)) return false;
    Point2D point{0, 0};
    if (TacticalMap != nullptr) TacticalMap->Coord_To_Pixel(Render_Coord(), point);
    // The draw point must be relative to the clip's corner. With the view starting at X 100 and
    // the clip at X 130, the point moves left by 30.
    if (clip.X > TacticalRect.X) point.X -= clip.X - TacticalRect.X;
    if (clip.Y > TacticalRect.Y) point.Y -= clip.Y - TacticalRect.Y;
    if (!extras) {
        Draw_It(point, clip);
    } else if (!IsFogged) {
        Draw_Extras(point, clip);
    }
    return true;
}

void BuildingClass::Draw_It(Point2D const& at, TRect<int> const& clip) {
    ShapeSet const* image = Get_Image_Data();
    BuildingTypeClass const* const type = Class;
    if (image == nullptr || type == nullptr) return;
    int const mission = Get_Mission();
    // Attached animations are hidden as a sale plays the buildup back. This comes before the
    // InvisibleInGame return, so it also happens for types that draw no body.
    if (BState == BSTATE_CONSTRUCTION && mission == MISSION_SELLING) HideNthAnim(BANIM_ALL);
    if (type->InvisibleInGame) return;

    int z = type->NormalZAdjust;
    int const lift = Lift(*this);
    bool const roof = Roof_Case(*this);
    int const tint = Tint_Of(*this);
    int const light = Cell_Light(*this);
    int const bright = light + type->ExtraLight;
    bool const damaged = Damaged_Look(*this);

    DelayTimerClass const& gate = UnloadTimer;
    // A moving gate replaces the whole first pass: it draws one layer and returns, without bib or
    // depth shape.
    if (type->Gate && mission == MISSION_OPEN &&
        (gate.Is_Count_Up_Active() || gate.Is_Count_Down_Active() || gate.Is_Count_Up_Complete())) {
        int const stages = type->GateStages;
        // With 8 stages, opening at 50 percent gives frame 4, closing at 25 percent gives 8 - 2 =
        // 6, and fully open holds 7. Damage adds 9, so those become 13, 15 and 16.
        int f = int(gate.Percent_Complete() * stages);
        if (gate.Is_Count_Down_Active()) f = stages - f;
        if (gate.Is_Count_Up_Complete()) f = stages - 1;
        if (gate.Is_Count_Down_Complete()) f = 0;
        f = Clamp(f, 0, stages - 1);
        if (damaged) f += stages + 1;
        Building_Draw_Layer(*this, Layer(BuildingLayer::GATE, Get_Image_Data(), f, at, clip, z - lift,
                                         ZGradientType(2), true, light, tint));
        return;
    }

    BuildingLayer::KindType kind = BuildingLayer::IMAGE;
    if (mission == MISSION_UNLOAD) {
        // When the type lacks this art the ordinary image and its depth stay in use.
        ShapeSet const* const art = roof ? type->RoofDeployingAnim : type->DeployingAnim;
        if (art != nullptr) {
            image = art;
            kind = BuildingLayer::DEPLOYING;
#if TV2_EDITION_QM
            z = roof ? -40 : -20;
#else
            z = -20;
#endif
        }
    }

    Point2D z_offset{198, 446};
    if (mission != MISSION_CONSTRUCTION && mission != MISSION_SELLING)
        z_offset = z_offset + type->ZShapePointMove;
    // Shifts the depth shape by the footprint's far corner cell, so buildings of different sizes
    // line up with it. A 3 by 2 building uses the offset of (512, 256) leptons, converted to
    // pixels.
    Point2D const corner = Tactical::Coord_To_Pixel_Absolute(
        Point2D{(type->Width() - 1) * 256, (type->Height(false) - 1) * 256});
    z_offset = z_offset - corner;

    if (clip.Height >= 1) {
        int frame = Shape_Number();
        // Shape_Number knows nothing of the art chosen above, and deploying art may have fewer
        // frames than the body. The frame is capped at half the shape's count: at most 10 for a
        // shape of 20.
        int const half = Frames_Of(image) / 2;
        if (frame > half) frame = half;
        BuildingLayer layer =
            Layer(kind, image, frame, at, clip, z - lift, ZGradientType(2), true, bright, tint);
        // A wide building runs past the depth shape's reach.
        if (type->Width() <= 7) {
            layer.ZShape = BuildingTypeClass::BuildingZShape;
            layer.ZFrame = 0;
            layer.ZOffset = z_offset;
        }
        Building_Draw_Layer(*this, layer);
    }

    if (type->BibShape != nullptr && BState != BSTATE_CONSTRUCTION)
        Building_Draw_Layer(*this, Layer(BuildingLayer::BIB, type->BibShape, Shape_Number(), at, clip,
                                         -lift - 1, ZGRADIENT_0, true, bright, tint));

    if (mission == MISSION_UNLOAD) {
        ShapeSet const* const under = roof ? type->UnderRoofDoorAnim : type->UnderDoorAnim;
        if (under != nullptr)
            Building_Draw_Layer(*this, Layer(BuildingLayer::UNDER_DOOR, under, damaged ? 1 : 0, at, clip,
                                             -lift, ZGRADIENT_0, true, bright, tint));
    }
}

// The order matters: docked contacts first, then the door over them, then the turret or barrel.
// The voxel branches return early, so anything meant for every building must come before them.
void BuildingClass::Draw_Extras(Point2D const& at, TRect<int> const& clip) {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return;
    int const mission = Get_Mission();
    DelayTimerClass const& door = UnloadTimer;

    if (mission == MISSION_UNLOAD && Timer_Moving(door) && IsTethered) {
#if !TV2_EDITION_QM
        bool const fog_hides =
            MainWindow != nullptr && !Debug_Map && Scen != nullptr && Scen->Special.IsFogOfWar;
#endif
        for (int i = 0; i < Links.Length(); ++i) {
            TechnoClass* const contact = Radio_Link(i);
            if (contact == nullptr || contact->IsInLimbo || contact->Fetch_RTTI() == RTTI_BUILDING) continue;
#if !TV2_EDITION_QM
            // Fog hides a contact only if both its centre and its destination are fogged, so one
            // crossing the edge stays visible.
            if (fog_hides && Map.Is_Fogged(contact->Center_Coord()) &&
                Map.Is_Fogged(contact->Destination_Coord(nullptr)))
                continue;
#endif
            Point2D pixel{0, 0};
            if (TacticalMap != nullptr) TacticalMap->Coord_To_Pixel(contact->Render_Coord(), pixel);
            contact->Draw_It(pixel, clip);
        }
    }

    int const tint = Tint_Of(*this);
    int const light = Cell_Light(*this);
    int const lift = Lift(*this);
    bool const damaged = Damaged_Look(*this);

    if (mission == MISSION_UNLOAD && type->DoorAnim != nullptr && Timer_Moving(door)) {
        int const stages = type->DoorStages;
        // With 5 door stages, 40 percent gives frame 2 while opening and 5 - 2 = 3 while closing.
        // A result of 5 is clamped to 4. Damaged art, where the type has it, is a second set
        // following the first.
        int f = int(door.Percent_Complete() * stages);
        if (door.Is_Count_Down_Active()) f = stages - f;
        if (door.Is_Count_Down_Complete()) f = 0;
        f = Clamp(f, 0, stages - 1);
        if (damaged && type->DamagedDoor) f += stages;
        Building_Draw_Layer(*this, Layer(BuildingLayer::DOOR, type->DoorAnim, f, at, clip, -5 - lift,
                                         ZGRADIENT_0, false, light, 0));
        if (door.Is_Count_Down_Active() && f == 0) Mark_For_Redraw();
    }

    Point2D const point{at.X + type->BuildingAnim[BANIM_TURRET].X, at.Y + type->BuildingAnim[BANIM_TURRET].Y};
    // Rendered voxel frames are cached on the type, so buildings of one type share them and
    // drawing has to write through a const pointer.
    BuildingTypeClass* const caches = const_cast<BuildingTypeClass*>(type);
    Matrix3D const view = Get_Isometric_View_Matrix();
    int const turret_d32 = D32(SecondaryFacing.Current());
    int const barrel_d32 = D32(BarrelFacing.Current());
    auto voxel = [&](VoxelDataStruct const& model, int frame, int key, int cache, Matrix3D const& matrix) {
#if TV2_EDITION_QM
        Draw_Voxel(model, frame, key, &caches->VoxelFrameCaches[cache], clip, point, view * matrix, light,
                   ShapeFlags_Type(0u), tint);
#else
        (void)tint;
        Draw_Voxel(model, frame, key, &caches->VoxelFrameCaches[cache], clip, point, view * matrix, light,
                   ShapeFlags_Type(0u));
#endif
    };

    if (type->TurretAnimIsVoxel) {
        if (!Turret_Shown(*this, type->Artillary)) return;
        // A key of -1 stands for no caching and is carried through to the draw calls below.
        int const k = UseVoxelCache ? turret_d32 : -1;
#if TV2_EDITION_QM
        unsigned const counter = unsigned(TurretAnimFrame);
#else
        unsigned const counter = 0;
#endif
        MotionLibrary const* const turret_motion = type->TurretVoxel.MotionLibrary;
        MotionLibrary const* const barrel_motion = type->BarrelVoxel.MotionLibrary;
        // The frame count is checked first because a modulo by zero would crash.
        int const ft = turret_motion != nullptr && turret_motion->FrameCount > 0
                           ? int(counter % turret_motion->FrameCount)
                           : 0;
        int const fb = barrel_motion != nullptr && barrel_motion->FrameCount > 0
                           ? int(counter % barrel_motion->FrameCount)
                           : 0;
        bool const has_barrel = type->BarrelVoxel.VoxelLibrary != nullptr && barrel_motion != nullptr;
        if (type->TurretVoxel.VoxelLibrary != nullptr) {
            Matrix3D t;
            t.Make_Identity();
            t.Rotate_Z(-Facing_Angle(turret_d32));
            t.Translate_X(float(type->TurretOffset / 8));
            // The barrel copies the turret's matrix before either recoil is applied, so each
            // recoil moves its own part alone.
            Matrix3D b = t;
            float const vx = t.Get_X_Val(), vy = t.Get_Y_Val(), vz = t.Get_Z_Val();
            b.Translate(-vx, -vy, -vz);
            // Packs the motion frame above the facing: frame 3 at facing 12 gives 3 * 65536 + 12 =
            // 196620.
            int key = k == -1 ? -1 : (ft % 256) * 65536 + k;
            if (TurretRecoil.State != RecoilData::INACTIVE) {
                t.Translate_X(-TurretRecoil.TravelSoFar);
                // The recoil distance is not part of the key, so a cached picture would show the
                // wrong position. Either recoil turns caching off for both parts.
                key = -1;
            }
            if (BarrelRecoil.State != RecoilData::INACTIVE) {
                b.Translate_X(-BarrelRecoil.TravelSoFar);
                key = -1;
            }
            b.Rotate_Y(Facing_Angle(barrel_d32));
            b.Translate(vx, vy, vz);
            // Splits the circle into eight sectors to decide which part covers the other. Raw
            // 40960 is sector 5, so the barrel is drawn first and the turret over it; Raw 16384 is
            // sector 2, where the barrel goes on top.
            int const sector = (SecondaryFacing.Current().Raw / 8192) & 7;
            bool const barrel_first = sector >= 5 || sector == 0;
            if (barrel_first && has_barrel) voxel(type->BarrelVoxel, 0, key, BARREL_CACHE, b);
            voxel(type->TurretVoxel, ft, key, TURRET_CACHE, t);
            if (!barrel_first && has_barrel) voxel(type->BarrelVoxel, 0, key, BARREL_CACHE, b);
        } else if (has_barrel) {
            Matrix3D m;
            m.Make_Identity();
            m.Rotate_Z(-Facing_Angle(turret_d32));
            m.Rotate_Y(Facing_Angle(barrel_d32));
            int const key = k == -1 ? -1 : (fb % 256) * 65536 + k;
            voxel(type->BarrelVoxel, fb, key, BARREL_CACHE, m);
        }
        return;
    }

    if (type->BarrelAnimIsVoxel) {
        if (!Turret_Shown(*this, false)) return;
        Matrix3D const b = Get_Barrel_Matrix();
        // Rotates the facing by four steps so one comparison splits the circle. Facings 4 to 20
        // give 0 to 16 and draw the turret under the barrel; 21 to 31 and 0 to 3 give 17 to 31 and
        // draw it over.
        int const r = (turret_d32 - 4 + 32) % 32;
        AnimClass* const turret = Anims[BANIM_TURRET];
        auto draw_turret = [turret]() {
            if (turret == nullptr) return;
            // The turret animation is kept invisible and shown just for this call, so it appears
            // at the right point in the barrel's drawing order. The flag must be set again
            // afterwards.
            turret->IsInvisible = false;
            TRect<int> whole = TacticalRect;
            turret->Render(whole, true, false);
            turret->IsInvisible = true;
        };
        if (r <= 16) draw_turret();
        voxel(type->BarrelVoxel, 0, -1, BODY_CACHE, b);
        if (r >= 17) draw_turret();
    }
}

// Chains the three pivot offsets with the turn and the pitch between them. Swapping any two steps
// would swing the barrel about another point. The view matrix is not included; the voxel lambda
// multiplies it in.
Matrix3D BuildingClass::Get_Barrel_Matrix() const {
    Matrix3D m;
    m.Make_Identity();
    if (Class == nullptr) return m;
    auto move = [&m](TPoint3D<int> const& by) { m.Translate(float(by.X), float(by.Y), float(by.Z)); };
    move(Class->VoxelBarrelOffsetToBuildingPivotPoint);
    m.Rotate_Z(-Facing_Angle(D32(SecondaryFacing.Current())));
    move(Class->VoxelBarrelOffsetToRotatePivotPoint);
    m.Rotate_Y(Facing_Angle(D32(BarrelFacing.Current())));
    move(Class->VoxelBarrelOffsetToPitchPivotPoint);
    float const scale = float(Class->BarrelScale);
    m.Scale(scale, scale, scale);
    return m;
}

// Draws the image as two bands that meet at y0, half the shape's height above the draw point, the
// upper with a depth value 2 lower. Neither band writes depth.
void BuildingClass::Editor_Draw_It(Point2D const& at, TRect<int> const& clip) {
    ShapeSet const* image = Get_Image_Data();
    BuildingTypeClass const* const type = Class;
    if (image == nullptr || type == nullptr || type->InvisibleInGame) return;
    int const mission = Get_Mission();
    if (type->Gate && mission == MISSION_OPEN && !UnloadTimer.Is_Count_Down_Complete()) return;
    if (mission == MISSION_UNLOAD && type->DeployingAnim != nullptr) {
        // The product comes from the active factory here, not from radio slot 0 as in Roof_Case.
        TechnoClass const* const product = ActiveFactory != nullptr ? ActiveFactory->Get_Object() : nullptr;
        TechnoTypeClass const* const made = product != nullptr ? product->Techno_Type_Class() : nullptr;
        bool const roof = made != nullptr && made->JumpJet && type->RoofDeployingAnim != nullptr;
        image = roof ? type->RoofDeployingAnim : type->DeployingAnim;
    }
    SHPStruct const* const data = image->GetData();
    int const h = data != nullptr ? data->Height : 0;
    int const y0 = at.Y - h / 2;
    int const lift = Lift(*this);
    int const light = Cell_Light(*this);
    int const frame = Shape_Number();

    TRect<int> top = clip;
    if (top.Height > y0) top.Height = y0;
    if (top.Height >= 1)
        Building_Draw_Layer(*this, Layer(BuildingLayer::EDITOR_TOP, image, frame, at, top, -2 - lift,
                                         ZGradientType(2), false, light, 0));

    // The lower band has its own origin, so the point is moved up by y0. With clip height 400,
    // draw point 200 and shape height 120, y0 is 140: the upper band is 140 high and the lower
    // starts at 140 with its point at 60.
    TRect<int> bottom(clip.X, clip.Y + y0, clip.Width, h);
    Point2D point{at.X, at.Y - y0};
    int const clip_bottom = clip.Y + clip.Height;
    if (bottom.Y + bottom.Height > clip_bottom) bottom.Height = clip_bottom - bottom.Y;
    // When the image starts above the clip, the hidden rows come off both height and point. With
    // draw point 20 and height 120, y0 is -40, so the band shrinks to 80 and the point goes from
    // 60 to 20.
    if (bottom.Y < clip.Y) {
        point.Y -= clip.Y - bottom.Y;
        bottom.Height -= clip.Y - bottom.Y;
        bottom.Y = clip.Y;
    }
    if (bottom.Height >= 1)
        Building_Draw_Layer(*this, Layer(BuildingLayer::EDITOR_BOTTOM, image, frame, point, bottom, -lift,
                                         ZGRADIENT_0, false, light, 0));
}
