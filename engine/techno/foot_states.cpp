// What a moving object adds to the techno's special states: a parasite loosened by damage, the
// invulnerability field, capture, crashing, selling, its sensors, leaving the map and the depth
// its locomotor gives it.
#include <windows.h>

#include <cmath>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/parasite.h"
#include "combat/warhead.h"
#include "display/revent.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/surface.h"
#include "display/tactical.h"
#include "foundation/random.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "objects/mission.h"
#include "objects/tracker.h"
#include "originalglobals.h"
#include "rules/rules.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "triggers/tag.h"

// The tumble of a crashing object: sideways rate = r x scale x sideways + base, forwards rate =
// r x scale x forwards, r uniform in 0..2147483646.
double CrashTumbleFactors[3] = {0.15, 4.656612877414201e-10, 0.1};
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(CrashTumbleFactors, sizeof CrashTumbleFactors, 0)
#endif

bool FootActionLinePattern[16] = {true, true, true, true, true, false, false, false,
                                  true, true, true, true, true, false, false, false};
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(FootActionLinePattern, sizeof FootActionLinePattern, 0)
#endif

namespace foot_states {

// Starts the time in which leaving the victim kills the parasite; the infester holds it.
void Hold_Parasite(FootClass* infester, int delay) {
    if (infester == nullptr || infester->Parasite == nullptr) return;
    infester->Parasite->LethalExitTimer = delay;
}

void Loosen_Parasite(FootClass* infester, int delay) {
    if (infester == nullptr || infester->Parasite == nullptr) return;
    Hold_Parasite(infester, delay);
    infester->Parasite->ExitUnit();
}

} // namespace foot_states

using namespace foot_states;

#if TV2_EDITION_QM
ResultType FootClass::Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                  TechnoClass* source, bool ignore_defenses, bool unused,
                                  HouseClass* source_house) {
#else
ResultType FootClass::Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                  TechnoClass* source, bool ignore_defenses, bool unused) {
#endif
    if (warhead != nullptr && warhead->Sonic && InfestedBy != nullptr && InfestedBy->Parasite != nullptr) {
        InfestedBy->Parasite->ExitUnit();
        if (source != nullptr) source->Assign_Target(nullptr);
    }
    if (InfestedBy != nullptr && InfestedBy != source) {
        TechnoTypeClass const* const infester = InfestedBy->Techno_Type_Class();
        int const threshold = infester != nullptr ? infester->SuppressionThreshold : 0;
        if (damage > threshold) Hold_Parasite(InfestedBy, 2 * damage - threshold);
    }
    if (InfestedBy != nullptr && damage < 0) Loosen_Parasite(InfestedBy, 50);

#if TV2_EDITION_QM
    ResultType const result =
        TechnoClass::Take_Damage(damage, distance, warhead, source, ignore_defenses, unused, source_house);
#else
    ResultType const result =
        TechnoClass::Take_Damage(damage, distance, warhead, source, ignore_defenses, unused);
#endif
    if (result == RESULT_NONE || result == RESULT_GONE) return result;
    if (Team != nullptr) {
        Team->Took_Damage(this, result, source);
    } else if (source != nullptr && result != RESULT_DESTROYED) {
        MissionControlClass const* const control = Current_Mission_Control();
        if (control != nullptr && control->NoThreat && !control->Zombie) Enter_Idle_Mode(false, true);
    }
    return result;
}

bool FootClass::Captured(HouseClass* new_owner, bool) {
    TechnoTypeClass const* const type = Techno_Type_Class();
#if TV2_EDITION_QM
    bool const sensors = type != nullptr && type->SensorsSight != 0;
    if (sensors) RemoveSensorsAt(Get_Cell());
#endif
    bool const taken = TechnoClass::Captured(new_owner, true);
    if (taken) {
#if TV2_EDITION_QM
        if (new_owner != nullptr && new_owner->IsHuman && Team != nullptr) Team->Remove(this, -1, false);
#endif
        if (!In_Air()) CountedCell = Get_Cell();
    }
#if TV2_EDITION_QM
    if (sensors) AddSensorsAt(Get_Cell());
#else
    (void)type;
#endif
    return taken;
}

#if TV2_EDITION_QM
void FootClass::IronCurtain(int duration, HouseClass* house, bool force_shield) {
#else
void FootClass::IronCurtain(int duration) {
#endif
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type != nullptr && type->Organic) {
        int damage = type->Strength;
#if TV2_EDITION_QM
        Take_Damage(damage, 0, Rule->C4Warhead, nullptr, false, false, nullptr);
#else
        Take_Damage(damage, 0, Rule->C4Warhead, nullptr, false, false);
#endif
        return;
    }
    Loosen_Parasite(InfestedBy, 50);
    ParalysisTimer = 0;
#if TV2_EDITION_QM
    TechnoClass::IronCurtain(duration, house, force_shield);
#else
    TechnoClass::IronCurtain(duration);
#endif
}

bool FootClass::IsParalyzed() const {
    if (ParalysisTimer.StartedAt == -1) return ParalysisTimer.Delay != 0;
    return Frame - ParalysisTimer.StartedAt < ParalysisTimer.Delay;
}

bool FootClass::Crash(ObjectClass* source) {
    if (Get_Height_AGL() < 1) return false;
    TechnoClass* const killer =
        source != nullptr && source->Is_Techno_Kind() ? static_cast<TechnoClass*>(source) : nullptr;
    if (Strength >= 1) {
        if (source != nullptr && AttachedTag != nullptr)
            AttachedTag->Spring(38, this, CELL_NONE, false, killer);
        if (IsAlive && AttachedTag != nullptr) {
            AttachedTag->Spring(41, this);
            if (source != nullptr && IsAlive && AttachedTag != nullptr) {
                AttachedTag->Spring(41, this, CELL_NONE, false, killer);
            }
        }
#if TV2_EDITION_QM
        RegisterDestruction(killer);
#else
        Record_The_Kill(killer);
#endif
        if (!IsAlive) return true;
#if TV2_EDITION_QM
        if (!LocomotorImbued) Strength = 0;
#else
        Strength = 0;
#endif
    }
    IsCrashing = true;
    Transmit_Message(RADIO_SIGN_OFF);
    Stun();
    Kill_Cargo(killer);
    if (Fetch_RTTI() != RTTI_INFANTRY && !ScenarioInit && Scen != nullptr) {
        double const scale = CrashTumbleFactors[1];
        int const r1 = Scen->RandomNumber(0, 2147483646);
        RockRateSideways = float(r1 * scale * CrashTumbleFactors[0] + 0.1);
        if (Scen->RandomNumber(0, 1) == 0) RockRateSideways = -RockRateSideways;
        int const r3 = Scen->RandomNumber(0, 2147483646);
        RockRateForwards = float(r3 * scale * CrashTumbleFactors[2]);
    }
    Detach_This_From_All(this, false);
    return true;
}

// Sensing reaches the cells strictly inside the circle of `SensorsSight` cells.
static void Sense_Around(FootClass* foot, Cell cell, bool add) {
    TechnoTypeClass const* const type = foot->Techno_Type_Class();
    if (type == nullptr) return;
    int const r = type->SensorsSight;
    HousesType const house = foot->Owner();
    if (cell == CELL_NONE) {
        Coord const centre = foot->Center_Coord();
        cell = Cell(short(centre.X >> 8), short(centre.Y >> 8));
    }
    for (int dy = -r; dy < r; ++dy) {
        for (int dx = -r; dx < r; ++dx) {
            if (dx * dx + dy * dy >= r * r) continue;
            Cell const at(short(cell.X + dx), short(cell.Y + dy));
            if (!Map.Is_Valid(at)) continue;
            CellClass& here = Map[at];
            if (add) {
                here.Sensed_By(house);
            } else if (here.Is_Sensed(house)) {
                here.Unsensed_By(house);
            }
            for (ObjectClass* object = here.OccupierPtr; object != nullptr; object = object->NextObject) {
                if (object->Fetch_RTTI() != RTTI_BUILDING) continue;
                TechnoClass const* const building = static_cast<TechnoClass const*>(object);
                if (building->House != PlayerPtr &&
                    building->Visual_Character(false, nullptr) != VISUAL_SOLID) {
                    object->NeedsRedraw = true;
                }
            }
        }
    }
}

void FootClass::AddSensorsAt(Cell cell) {
    Sense_Around(this, cell, true);
}

void FootClass::RemoveSensorsAt(Cell cell) {
    Sense_Around(this, cell, false);
}

void FootClass::Death_Announcement(TechnoClass const*) const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (House == nullptr || !House->Is_Player_Control() || (type != nullptr && type->Spawned)) return;
    if (Submit_Radar_Event(RADAREVENT_UNIT_LOST, Get_Cell())) VoxClass::Play("EVA_UnitLost");
}

void FootClass::Sell_Back(int control) {
    if (control == 0) return;
    if (House != nullptr && House->Is_Player_Control()) {
        VoxClass::Play("EVA_UnitSold");
        VocClass::PlayGlobal(Rule->SellSound, 1.0f, 0x2000, nullptr);
    }
    if (House != nullptr) House->Refund_Money(Refund_Amount());
    Stun();
    Limbo();
    Delete_Me();
}

bool FootClass::Can_Demolish() const {
    RTTIType const kind = Fetch_RTTI();
    if (kind == RTTI_UNIT || kind == RTTI_AIRCRAFT) {
        TechnoClass* const contact = Radio_Link(0);
        if (contact != nullptr && contact->Fetch_RTTI() == RTTI_BUILDING) {
            BuildingTypeClass const* const type =
                static_cast<BuildingTypeClass const*>(static_cast<BuildingClass*>(contact)->Class_Of());
            if (type != nullptr && type->UnitRepair) {
                Coord const a = Center_Coord();
                Coord const b = contact->Center_Coord();
                double const dx = double(a.X) - b.X;
                double const dy = double(a.Y) - b.Y;
                double const dz = double(a.Z) - b.Z;
                if (int(fastmath::sqrt(dx * dx + dy * dy + dz * dz)) < 128) return true;
            }
        }
    }
    return TechnoClass::Can_Demolish();
}

bool FootClass::Is_Allowed_To_Leave_Map() const {
    if (!IsInsideMap) return false;
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type != nullptr && type->IsTrain) return true;
    if (IsScriptedFlight || Mission == MISSION_RETREAT) return true;
    return Team != nullptr && Team->Is_Leaving_Map();
}

bool FootClass::Should_Delete_Off_Map() {
    if (!IsInsideMap) return false;
    if (Team != nullptr && !Team->Is_Leaving_Map()) return false;
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr || !type->IsTrain) return true;
    return Destination == nullptr || !Map.In_Local_Radar(Destination->Center_Coord());
}

bool FootClass::Is_Recruitable(HouseClass const* house) const {
#if TV2_EDITION_QM
    if (house == nullptr) return false;
#endif
    if (house != nullptr && house != House) return false;
    if (IsInLimbo || Team != nullptr) return false;
    return MissionClass::Is_Recruitable_Mission(Mission) && RecruitableA;
}

bool FootClass::Is_Allowed_To_Recloak() const {
    if (!TechnoClass::Is_Allowed_To_Recloak()) return false;
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr || !type->CloakStop) return true;
    return !Locomotor || !Locomotor->Is_Moving_Now();
}

int FootClass::Get_Z_Adjust() const {
    int const loco = Locomotor ? Locomotor->Z_Adjust() : 0;
    TechnoTypeClass const* const type = Techno_Type_Class();
    int fudge = 0;
    if (type != nullptr) {
        fudge = type->ZFudgeColumn * Get_Z_Fudge_Column();
        fudge = std::max(fudge, type->ZFudgeTunnel * Get_Z_Fudge_Tunnel());
        fudge = std::max(fudge, type->ZFudgeCliff * Get_Z_Fudge_Cliff());
        fudge = std::max(fudge, Is_Z_Fudge_Bridge() ? type->ZFudgeBridge : 0);
    }
    return loco + TechnoClass::Get_Z_Adjust() + fudge;
}

ZGradientType FootClass::Get_Z_Gradient() const {
    return Locomotor ? Locomotor->Z_Gradient() : ZGradientType(2);
}

Coord FootClass::GetAttackCoordinates() const {
    if (Mission == MISSION_ATTACK) return TechnoClass::GetAttackCoordinates();
    if (FollowTarget != nullptr) return FollowTarget->As_Coord();
    if (Destination != nullptr) return Destination->As_Coord();
    return TechnoClass::GetAttackCoordinates();
}

// An order line needs a target or a place to go; the route's end is lifted onto a bridge there.
static bool Action_Line_Ends(FootClass const* foot, Coord& from, Coord& to, bool& to_target) {
    if (foot->Target != nullptr) {
        from = foot->Turret_Coord(0);
        to = foot->Predict_Target_Coord();
        to_target = true;
        return true;
    }
    AbstractClass const* const end = foot->PlannedRoute.Count() > 0
                                         ? foot->PlannedRoute[foot->PlannedRoute.Count() - 1]
                                         : foot->Destination.Get();
    if (end == nullptr) return false;
    from = foot->Center_Coord();
    to = end->Center_Coord();
    Cell const cell(short(to.X >> 8), short(to.Y >> 8));
    if (Map.In_Radar(cell) && Map[cell].Is_Bridge_Here()) to.Z = Map.Get_Height_GL(to) + BRIDGE_LEPTON_HEIGHT;
    to_target = false;
    return true;
}

void FootClass::Draw_Action_Line(bool force, int style) const {
    Coord from;
    Coord to;
    bool to_target = false;
    if (!Action_Line_Ends(this, from, to, to_target)) return;
    if (!force && ActionLineTimer.Value() < 1) return;
    int const index = to_target ? 8 : 3;
    RGBClass colour(0, 0, 0);
    if (NormalDrawer != nullptr && NormalDrawer->MidShadeTable != nullptr) {
        unsigned const pixel = NormalDrawer->BytesPerPixel == 2
                                   ? static_cast<unsigned short const*>(NormalDrawer->MidShadeTable)[index]
                                   : static_cast<unsigned char const*>(NormalDrawer->MidShadeTable)[index];
        colour = RGBClass((unsigned char)DSurface::Red_Of(pixel), (unsigned char)DSurface::Green_Of(pixel),
                          (unsigned char)DSurface::Blue_Of(pixel));
    }
    TechnoClass::Draw_Action_Line(from, to, colour, to_target ? 0 : (unsigned char)style, 0);
}

// The locomotor knows where the body really is: a bob, a tilt, a lift.
#if TV2_EDITION_QM
void FootClass::Draw_A_VXL(VoxelDataStruct const& voxel, int frame, int key,
                           IndexClass<int, StaticBufferClass::Entry*>* cache, TRect<int> const& clip,
                           Point2D const& at, Matrix3D const& matrix, int light, ShapeFlags_Type flags,
                           int tint) const {
    Point2D point = at;
    if (Locomotor) point = point + Locomotor->Draw_Point();
    Matrix3D const copy = matrix;
    TechnoClass::Draw_Voxel(voxel, frame, key, cache, clip, point, copy, light, flags, tint);
}
#else
void FootClass::Draw_Voxel(VoxelDataStruct const& voxel, int frame, int key,
                           IndexClass<int, StaticBufferClass::Entry*>* cache, TRect<int> const& clip,
                           Point2D const& at, Matrix3D const& matrix, int light,
                           ShapeFlags_Type flags) const {
    Point2D point = at;
    if (Locomotor) point = point + Locomotor->Draw_Point();
    Matrix3D const copy = matrix;
    TechnoClass::Draw_Voxel(voxel, frame, key, cache, clip, point, copy, light, flags);
}
#endif

RGBClass FootClass::Pulse_Colour(RGBClass const& colour, unsigned ticks) {
    RGBClass result = colour;
    if ((ticks & 0x200) != 0) return result;
    unsigned const ratio = ((ticks & 0x100) != 0 ? ~ticks : ticks) & 0xFF;
    result.Adjust(int(ratio), RGBClass(255, 255, 255));
    return result;
}

void FootClass::Draw_Action_Line() const {
    Coord from;
    Coord to;
    bool to_target = false;
    if (!Action_Line_Ends(this, from, to, to_target) || LogicalSurface == nullptr || TacticalMap == nullptr)
        return;
    Point2D a{0, 0};
    Point2D b{0, 0};
    TacticalMap->Coord_To_Pixel(from, a);
    TacticalMap->Coord_To_Pixel(to, b);
    a.Y += TacticalRect.Y;
    b.Y += TacticalRect.Y;
    int const scheme = House != nullptr ? House->ColorScheme : -1;
    RGBClass colour(255, 255, 255);
    if (scheme >= 0 && scheme < ColorSchemes.Count() && ColorSchemes[scheme] != nullptr) {
        colour = RGBClass(ColorSchemes[scheme]->BaseColor);
    }
    unsigned const plain = DSurface::Pack(colour.Red, colour.Green, colour.Blue);
    for (Point2D const& end : {a, b}) {
        TRect<int> const square = Intersect(TRect<int>(end.X - 2, end.Y - 2, 3, 3), TacticalRect);
        if (square.Width > 0 && square.Height > 0) LogicalSurface->Fill_Rect(square, int(plain));
    }
    if (!Line_In_Bounds(a, b, TacticalRect)) return;
    unsigned const ticks = GetTickCount();
    RGBClass const shade = Pulse_Colour(colour, ticks);
    LogicalSurface->Draw_Masked_Dashed_Line(a, b, DSurface::Pack(shade.Red, shade.Green, shade.Blue),
                                            FootActionLinePattern, int((0u - ticks) >> 5 & 15u), false);
}

void FootClass::Draw_Voxel_Shadow(VoxelDataStruct const& voxel, int section, int key,
                                  IndexClass<int, StaticBufferClass::Entry*>* cache, TRect<int> const& clip,
                                  Point2D const& at, Matrix3D const& matrix, bool render_missing,
                                  Surface* shadow, int shadow_x, int shadow_y) const {
    if (!Locomotor || Locomotor->Is_To_Have_Shadow() != 1) return;
    Point2D const point = at + Locomotor->Shadow_Point();
    Techno_Draw_Voxel_Shadow(voxel, section, key, cache, clip, point, matrix, render_missing, shadow,
                             shadow_x, shadow_y);
}

// An enemy in disguise shows its disguise's image unless the player's house senses disguises where
// it stands; whatever the player cannot see clearly shows what the player takes it for.
ShapeSet const* FootClass::Get_Image_Data() const {
    bool const ally = House != nullptr && PlayerPtr != nullptr && House->Is_Ally(PlayerPtr);
    if (!ally && IsDisguised()) {
        CellClass const* const cell = Get_Cell_Ptr();
        bool const sensed =
            PlayerPtr != nullptr && cell != nullptr && cell->Is_Disguise_Sensed(HousesType(PlayerPtr->ID));
        if (!sensed) {
            ObjectTypeClass const* const disguise = GetDisguise(false);
            return disguise != nullptr ? disguise->Get_Image_Data() : nullptr;
        }
    }
    if (IsClearlyVisibleTo(PlayerPtr)) return ObjectClass::Get_Image_Data();
    ObjectTypeClass const* const seen = GetDisguise(true);
    return seen != nullptr ? seen->Get_Image_Data() : nullptr;
}

// The concrete classes draw themselves.
void FootClass::Draw_It(Point2D const&, TRect<int> const&) {}

#if TV2_EDITION_QM
void FootClass::Draw_Object(ShapeSet const* shapes, int frame, Point2D const& at, TRect<int> const& window,
                            DirType rotation, int scale, int height, ZGradientType gradient, bool depth_write,
                            int light, int tint, ShapeSet const* z_shapes, int z_frame, Point2D z_offset,
                            ShapeFlags_Type remove) const {
    Point2D point = at;
    if (Locomotor) point = point + Locomotor->Draw_Point();
    Techno_Draw_Object(shapes, frame, point, window, rotation, scale, height, gradient, depth_write, light,
                       tint, z_shapes, z_frame, z_offset, remove);
}
#else
void FootClass::Draw_Object(ShapeSet const* shapes, int frame, Point2D const& at, TRect<int> const& window,
                            DirType rotation, int scale, int height, ZGradientType gradient, bool depth_write,
                            int light, ShapeSet const* z_shapes, int z_frame, Point2D z_offset,
                            ShapeFlags_Type remove) const {
    Point2D point = at;
    if (Locomotor) point = point + Locomotor->Draw_Point();
    Techno_Draw_Object(shapes, frame, point, window, rotation, scale, height, gradient, depth_write, light,
                       z_shapes, z_frame, z_offset, remove);
}
#endif
