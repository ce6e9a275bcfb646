// Voxel debris and meteors: the launch, the frame with its trail, bounces and damage, the expiry
// with its explosion, splash, spawns and sown resource, the drawing with a ground shadow, and the
// checksum and loading of a piece in flight.
#include "graphics/vanim.h"

#include <cmath>
#include <cstdlib>

#include "combat/combat.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/psys.h"
#include "files/crc.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/layer.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/lightconvert.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "graphics/vanimtype.h"
#include "graphics/voxdrsys.h"
#include "graphics/voxel.h"
#include "graphics/voxmat.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overlay.h"
#include "map/overtype.h"
#include "map/verdite.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "sound/voc.h"
#include "techno/techno.h"

// Carries a thrown voxel piece from launch to end. The constructor places the object, draws a
// random velocity and spin and hands them to the bounce state; AI then counts RemainingFrames
// down, steps the bounce and copies the new position into the object, and at zero calls Expire and
// deletes the piece. Launch and expiry take their numbers from the scenario's generator, so the
// order and count of those draws are part of the behaviour. A piece that loses its type, or whose
// loaded flight is unusable, is marked IsExpiring and goes without the effects of Expire.
GUID CLSID_VoxelAnimClass = {0x0E272DC1, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

// The default constructor adds a piece and the destructor takes it off; Init_Clear relies on the
// second to end its loop.
DynamicVectorClass<VoxelAnimClass*> VoxelAnims;

namespace {

// Given to the trailer, bounce, wake and splash anims; the expiry explosion passes its own value.
constexpr int ANIM_FLAGS = 0x600;
// Widened from a float, so it holds about 1.39999998. Writing 1.4 would be a different double and
// would alter the flights.
constexpr double BOUNCE_GRAVITY = double(1.4f);

// A raw draw for Remainder to bring into range. Without a scenario it is 0, which puts each random
// part of a launch at its low end.
int Draw() {
    return Scen != nullptr ? Scen->RandomNumber() : 0;
}

// Without a scenario the low bound is answered and nothing is drawn.
int Random_Between(int low, int high) {
    return Scen != nullptr ? Scen->RandomNumber(low, high) : low;
}

// |r| mod n, taken wide so that the smallest draw has an absolute value.
int Remainder(int r, int n) {
    // The signs of both arguments are dropped: r = -7 with n = 5 or -5 gives 2, so the answer lies
    // in 0 to |n| - 1. n must not be 0, which Launch_Modulus sees to.
    long long const a = r < 0 ? -(long long)r : r;
    long long const m = n < 0 ? -(long long)n : n;
    return int(a % m);
}

// Meteors ask for the last entry of the list and debris for the first; a list of one serves both.
// The null for an empty list is passed on to New_Anim_At, which skips it.
AnimTypeClass* Splash(bool last) {
    if (Rule == nullptr || Rule->SplashList.Count() == 0) return nullptr;
    return const_cast<AnimTypeClass*>(Rule->SplashList[last ? Rule->SplashList.Count() - 1 : 0]);
}

// Anim types the rules leave unset arrive here as null and make nothing, so callers need no test
// of their own.
void New_Anim_At(AnimTypeClass* type, Coord const& at, int delay, ShapeFlags_Type flags, int z_adjust) {
    if (type != nullptr) new AnimClass(type, at, delay, 1, flags, z_adjust);
}

// The bound lies inside the range of a 32-bit int (about 2.1e9), so a value that passes can be
// truncated to one.
bool Finite(float v) {
    return std::isfinite(v) && v > -1.0e9f && v < 1.0e9f;
}

// Resource sown on one cell: one of the resource's overlays, chosen by the cell's ramp. False
// when nothing was placed.
bool Seed_Cell(CellClass& cell) {
    int const verdite = Which_Verdite_Type(OverlayType(127));
    if (verdite < 0 || verdite >= Verdites.Count() || Verdites[verdite] == nullptr) return false;
    VerditeClass* type = Verdites[verdite];
    if (type->Image == nullptr) return false;
    // Summed in 64 bits, so that a large NumImages cannot wrap round and slip past the range check
    // below.
    long long index = type->Image->HeapID;
    int const ramp = cell.SlopeIndex;
    if (ramp > 0) {
        // Ramp overlays follow the flat ones in pairs. With NumImages 12, ramp 1 starts at offset
        // 12 and ramp 4 at 12 + 8 - 2 = 18; the draw picks within the pair.
        index += (long long)type->NumImages + 2LL * ramp - 2 + Random_Between(0, 1);
    } else {
        index += Random_Between(0, 11);
    }
    if (index < 0 || index >= OverlayTypes.Count() || OverlayTypes[int(index)] == nullptr) return false;
    new OverlayClass(OverlayTypes[int(index)], cell.CellID, HOUSE_NONE);
    type->Queue_Growth(cell.CellID);
    // Set after the overlay has been built, so the cell ends at 0 whatever building it wrote
    // there.
    cell.OverlayData = 0;
    Map.Radar_Background(cell.CellID);
    return true;
}

// Takes a rectangle counted from the same origin as TacticalRect and registers it relative to the
// view, hence the subtraction. An empty one is skipped, which is what Expire passes when no cell
// was sown.
void Redraw_Area(TRect<int> const& r) {
    if (TacticalMap == nullptr || r.Width <= 0 || r.Height <= 0) return;
    TacticalMap->Register_Dirty_Area(
        TRect<int>(r.X - TacticalRect.X, r.Y - TacticalRect.Y, r.Width, r.Height), false);
}

// An empty side is ignored, not joined; otherwise the zero rectangle Expire starts with would
// stretch the box to the corner at 0,0. (10,10,20,20) with (40,5,10,10) gives right edge 50 and
// bottom 30, so (10,5,40,25).
TRect<int> Joined(TRect<int> const& a, TRect<int> const& b) {
    if (a.Width <= 0 || a.Height <= 0) return b;
    if (b.Width <= 0 || b.Height <= 0) return a;
    int const x = a.X < b.X ? a.X : b.X, y = a.Y < b.Y ? a.Y : b.Y;
    int const r = a.X + a.Width > b.X + b.Width ? a.X + a.Width : b.X + b.Width;
    int const d = a.Y + a.Height > b.Y + b.Height ? a.Y + a.Height : b.Y + b.Height;
    return TRect<int>(x, y, r - x, d - y);
}

// A map lookup can answer the shared invalid cell, which must not be sown; it is recognised by its
// address before the cell is asked about growth.
bool Can_Seed(CellClass const& cell) {
    return &cell != &MapClass::Invalid_Cell() && cell.Can_Verdite_Germinate(nullptr);
}

} // namespace

// The launching constructor delegates here, so on both ways the controllers are initialised and
// the piece is listed exactly once.
VoxelAnimClass::VoxelAnimClass()
    : ObjectClass(), BounceClass(), Marker(-1), Type(nullptr), AttachedSystem(nullptr), OwnerHouse(nullptr),
      IsExpiring(false), StartSoundController{}, SecondSoundController{}, RemainingFrames(0),
      IsHidden(false) {
    StartSoundController.Init();
    SecondSoundController.Init();
    VoxelAnims.Add(this);
}

// Unlike the default constructor this neither lists the piece nor calls Init on the sound
// controllers.
VoxelAnimClass::VoxelAnimClass(NoInitClass const& noinit) : ObjectClass(noinit) {}

// For debris `coord` is the starting place; for a meteor it is the place aimed at, and the start
// is worked back from it. A null type asks for deletion before the piece is placed, so it stays in
// limbo.
VoxelAnimClass::VoxelAnimClass(VoxelAnimTypeClass const* type, Coord const& coord, HouseClass* owner)
    : VoxelAnimClass() {
    Type = type;
    OwnerHouse = owner;
    if (Type == nullptr) {
        Delete_Me();
        return;
    }
    RemainingFrames = Type->Duration;
    double const xy = Type->MaxXYVel;
    // A MaxXYVel of 15 gives modulus 30, a remainder of 0 to 29 and so a velocity part of -15 to
    // 14.
    int const xy_mod = Type->Launch_Modulus(2.0 * xy);
    // The angles are in radians. A range of 0 to 10 degrees is 0.1745, plus 1 is 1.1745, cut to
    // modulus 1: the remainder is 0 and the spin equals the minimum.
    int const spin_mod = Type->Launch_Modulus(Type->MaxAngularVelocity - Type->MinAngularVelocity + 1.0);
    Vector3 velocity;
    double spin = 0.0;
    Coord start;
    if (Type->IsMeteor) {
        // The draws go into locals first because C++ does not fix the order in which call
        // arguments are evaluated, and each part must get its own place in the generator's
        // sequence.
        int const r1 = Draw(), r2 = Draw(), r3 = Draw();
        velocity = Vector3(float(Remainder(r1, xy_mod) - xy), float(Remainder(r2, xy_mod) - xy),
                           float(Type->MinZVel));
        // Meteors always come in from the same half of the compass.
        if (velocity.X < -velocity.Y) {
            // Turning both signs is a half turn that keeps the speed: (-10, 4) becomes (10, -4),
            // and X + Y is never negative afterwards.
            velocity.X = -velocity.X;
            velocity.Y = -velocity.Y;
        }
        // Takes 0 to 19 frames off the flight. The sign is dropped after the remainder, where the
        // value is too small to overflow.
        int const shorter = r3 % 20;
        RemainingFrames -= shorter < 0 ? -shorter : shorter;
        spin = Remainder(Draw(), spin_mod) + Type->MinAngularVelocity;
        // Backs the start off by n frames of velocity, so the shortened count must be settled
        // first. With n = 30, an X velocity of 10 and a target X of 5000 the meteor starts at X
        // 4700.
        double const n = RemainingFrames;
        Coord const from(fastmath::Trunc32(coord.X - n * velocity.X),
                         fastmath::Trunc32(coord.Y - n * velocity.Y),
                         fastmath::Trunc32(coord.Z - n * velocity.Z));
        Unlimbo(from, DirType{0, 0});
        start = Center_Coord();
    } else {
        Unlimbo(coord, DirType{0, 0});
        // Read after Unlimbo has placed the object; the flight then begins 10 leptons above that
        // centre.
        start = Center_Coord();
        start.Z += 10;
        // MinZVel 3.5 and MaxZVel 5.0 give 2.5, cut to modulus 2, so the upward velocity is 3.5 or
        // 4.5.
        int const z_mod = Type->Launch_Modulus(Type->MaxZVel - Type->MinZVel + 1.0);
#if TV2_EDITION_QM
        // Both editions make four draws, so the generator moves on equally, but they deal them out
        // in opposite order. The same seed therefore throws a piece differently in each.
        int const r1 = Draw(), r2 = Draw(), r3 = Draw(), r4 = Draw();
        spin = Remainder(r1, spin_mod) + Type->MinAngularVelocity;
        velocity.Z = float(Remainder(r2, z_mod) + Type->MinZVel);
        velocity.Y = float(Remainder(r3, xy_mod) - xy);
        velocity.X = float(Remainder(r4, xy_mod) - xy);
#else
        int const r1 = Draw(), r2 = Draw(), r3 = Draw(), r4 = Draw();
        velocity.X = float(Remainder(r1, xy_mod) - xy);
        velocity.Y = float(Remainder(r2, xy_mod) - xy);
        velocity.Z = float(Remainder(r3, z_mod) + Type->MinZVel);
        spin = Remainder(r4, spin_mod) + Type->MinAngularVelocity;
#endif
    }
    BounceClass::Init(start, Type->Elasticity, BOUNCE_GRAVITY, 0.0, velocity, spin);
    // -1 stands for no sound. The sound starts at `coord`, for a meteor its target, and AI moves
    // it to the piece from then on.
    if (Type->StartSound != -1) {
        VocClass::PlayAt(Type->StartSound, coord, &StartSoundController);
    } else {
        StartSoundController.EndLooping();
    }
    SecondSoundController.End();
    // The piece keeps this system: the destructor asks for its deletion, and Detach clears the
    // link should the system go first.
    if (Type->AttachedSystem != nullptr) {
#if TV2_EDITION_QM
        AttachedSystem =
            new ParticleSystemClass(Type->AttachedSystem, coord, &Map[coord], this, COORD_NONE, nullptr);
#else
        AttachedSystem = new ParticleSystemClass(Type->AttachedSystem, coord, &Map[coord], this, COORD_NONE);
#endif
    }
}

// Other objects are told to drop their pointers first, while this one is still whole.
VoxelAnimClass::~VoxelAnimClass() {
    Detach_This_From_All(this, true);
    Leave_List(VoxelAnims, this);
    if (AttachedSystem != nullptr) {
        AttachedSystem->Delete_Me();
        AttachedSystem = nullptr;
    }
    // A piece that was never placed, such as one launched without a type, has nothing to take off
    // the map.
    if (GameActive && !IsInLimbo) {
        ObjectClass::Limbo();
        Map.Remove(this);
    }
    StartSoundController.End();
    SecondSoundController.End();
    StartSoundController.Release();
    SecondSoundController.Release();
}

HRESULT VoxelAnimClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_VoxelAnimClass);
}

// Each destructor takes its piece off the list, which is what brings the count to 0. Working from
// the end and reading the count afresh keeps the index valid.
void VoxelAnimClass::Init_Clear() {
    while (VoxelAnims.Count() > 0) delete VoxelAnims[VoxelAnims.Count() - 1];
}

LayerType VoxelAnimClass::In_Which_Layer() const {
    return LAYER_AIR;
}

ObjectTypeClass const* VoxelAnimClass::Class_Of() const {
    return Type;
}

// The single entry marks the end of the list, so the piece claims no cell. It is static because
// the caller gets a pointer to it.
Cell const* VoxelAnimClass::Occupy_List(bool) const {
    static Cell const none[] = {Cell(0x7FFF, 0x7FFF)};
    return none;
}

// Links are compared by raw address, which holds as long as the AbstractClass part lies at the
// start of the linked objects. Losing the type also marks the piece, so AI deletes it.
void VoxelAnimClass::Detach(AbstractClass const* thing, bool all) {
    ObjectClass::Detach(thing, all);
    if (thing == nullptr) return;
    if (static_cast<void const*>(AttachedSystem) == static_cast<void const*>(thing)) AttachedSystem = nullptr;
    if (static_cast<void const*>(OwnerHouse) == static_cast<void const*>(thing)) OwnerHouse = nullptr;
    if (static_cast<void const*>(Type) == static_cast<void const*>(thing)) {
        Type = nullptr;
        IsExpiring = true;
    }
}

// Tells whether Detach with the same arguments would change the piece; a link added to one must be
// added to the other.
bool VoxelAnimClass::Detach_Changes(AbstractClass const* thing, bool all) const {
    if (ObjectClass::Detach_Changes(thing, all)) return true;
    void const* const gone = thing;
    return thing != nullptr &&
           (gone == static_cast<void const*>(AttachedSystem) ||
            gone == static_cast<void const*>(OwnerHouse) || gone == static_cast<void const*>(Type));
}

// Linked objects go in by ID, since addresses differ from run to run, and a null link adds
// nothing. The order of the calls is part of the result.
void VoxelAnimClass::Compute_CRC(CRCEngine& crc) const {
    ObjectClass::Compute_CRC(crc);
    crc(Marker);
    if (Type != nullptr) crc(Type->ID);
    if (AttachedSystem != nullptr) crc(AttachedSystem->ID);
    if (OwnerHouse != nullptr) crc(OwnerHouse->ID);
    crc(IsExpiring);
    crc(IsHidden);
    crc(RemainingFrames);
}

// The tests stand in order: a missing type, then the expiry mark, then the countdown. The mark
// leaves before Expire, so a piece ended by Detach or Load neither explodes nor sows.
void VoxelAnimClass::AI() {
    if (Type == nullptr) {
        Delete_Me();
        return;
    }
    if (Type->StartSound != -1) VocClass::UpdateAt(Center_Coord(), &StartSoundController);
    if (IsExpiring) {
        Delete_Me();
        return;
    }
    // Counted before the flight step: a count of 30 gives 29 frames of flight and the expiry in
    // the 30th, and a count of 1 expires without flying.
    if (RemainingFrames > 0) --RemainingFrames;
    if (RemainingFrames > 0) {
        if ((Frame & 1) == 0 && Type->TrailerAnim != nullptr) {
            // Taken before the bounce step, so the puff stays where the piece was. Adding 0.5
            // ahead of the truncation rounds heights above zero to the nearest unit.
            Coord const trail(fastmath::Trunc32(Position.X), fastmath::Trunc32(Position.Y),
                              fastmath::Trunc32(CELL_LEPTON_DIAG * Position.Z * 0.019245008972988385 + 0.5));
            New_Anim_At(Type->TrailerAnim, trail, 1, ShapeFlags_Type(ANIM_FLAGS), 0);
        }
        // For a meteor, adding Gravity again after the step cancels the pull on its vertical
        // velocity.
        StatusType const result = BounceClass::AI();
        // Meteors fall in a straight line.
        if (Type->IsMeteor) Velocity.Z = float(Velocity.Z + Gravity);
        // The bounce state has moved but the object has not: until Set_Coord below, Center_Coord
        // still answers the last frame's place, while `at` is the new one.
        Coord const at = Get_Bounce_Coord();
        if (result == BOUNCE_AT_REST) {
            // The piece still finishes this frame; the next one finds the count at 0 and runs
            // Expire.
            RemainingFrames = 0;
        } else if (result == BOUNCE_BOUNCED) {
            CellClass const& here = Map[Center_Coord()];
            if (&here != &MapClass::Invalid_Cell() && here.Land == LAND_WATER) {
                // Water gives no bounce anim and no bounce damage; the next frame ends the piece,
                // normally with a splash.
                RemainingFrames = 0;
            } else {
                New_Anim_At(Type->BounceAnim, Center_Coord(), 0, ShapeFlags_Type(ANIM_FLAGS), 0);
                CellClass const& cell = Map[at];
                ObjectClass* next = nullptr;
                for (ObjectClass* o = &cell != &MapClass::Invalid_Cell() ? cell.OccupierPtr : nullptr;
                     o != nullptr; o = next) {
                    // Read before the damage, which may take the occupant off the cell's list and
                    // break its link.
                    next = o->NextObject;
                    Coord const c = o->Center_Coord();
                    // The distance is the sum of the two offsets, height left out. Offsets of 60
                    // and 80 measure 140, so a DamageRadius of 100 leaves that object alone
                    // although it is 100 away in a straight line.
                    int const measure = std::abs(c.X - at.X) + std::abs(c.Y - at.Y);
                    if (measure > Type->DamageRadius) continue;
                    // The type keeps its damage: each hit gets a copy to wear down.
                    int damage = Type->Damage;
                    o->Take_Damage(damage, Tactical::Z_Lepton_To_Pixel(measure), Type->Warhead, nullptr,
                                   false, false);
                }
            }
        }
        Set_Coord(at);
        return;
    }
    Expire();
    Delete_Me();
}

// Low over water the piece ends in a splash and nothing else. Elsewhere the explosion comes first,
// then a meteor's spawns and ring of resource, or the one cell debris sows. Type must be set,
// which AI has tested.
void VoxelAnimClass::Expire() {
    Coord const here = Center_Coord();
    Coord const at = Get_Bounce_Coord();
    CellClass& cell = Map[here];
    bool const on_map = &cell != &MapClass::Invalid_Cell();
    // A piece that ends at bridge height over water is not low, so it explodes on the deck and
    // makes no splash.
    bool const low = here.Z < Map.Get_Height_GL(here) + BRIDGE_LEPTON_HEIGHT;
    if (on_map && cell.Land == LAND_WATER && low) {
        if (Type->IsMeteor) {
            New_Anim_At(Splash(true), Coord(here.X, here.Y, here.Z + 5), 0, ShapeFlags_Type(ANIM_FLAGS), 0);
        } else {
            New_Anim_At(Rule != nullptr ? Rule->Wake : nullptr, here, 0, ShapeFlags_Type(ANIM_FLAGS), 0);
            New_Anim_At(Splash(false), Coord(here.X, here.Y, here.Z + 10), 0, ShapeFlags_Type(ANIM_FLAGS), 0);
        }
        return;
    }
    // Damage and light hang on the anim: a type without ExpireAnim does neither here.
    if (Type->ExpireAnim != nullptr) {
        New_Anim_At(Type->ExpireAnim, at, 0, ShapeFlags_Type(0x2600), -30);
        Explosion_Damage(at, Type->Damage, nullptr, Type->Warhead, true, nullptr);
        Combat_Lighting(at, Type->Damage, Type->Warhead, false, 0);
    }
    if (Type->IsMeteor) {
#if TV2_EDITION_QM
        if (Type->Spawns != nullptr && Type->SpawnCount >= 1) {
            // The sum of two draws favours middle counts: a SpawnCount of 3 gives at most 6
            // pieces, with 3 likelier than 0 or 6. In this edition nothing is drawn when there is
            // no type to spawn.
            int const n = Random_Between(0, Type->SpawnCount) + Random_Between(0, Type->SpawnCount);
            for (int i = 0; i < n; ++i) new VoxelAnimClass(Type->Spawns, at, nullptr);
        }
        bool const sow = low && Type->IsVerdite;
#else
        // The draws are made whether or not there is a type to spawn.
        int const n = Random_Between(0, Type->SpawnCount) + Random_Between(0, Type->SpawnCount);
        if (Type->Spawns != nullptr) {
            // Spawned pieces have no owner, so they are drawn in the resource's or the plain voxel
            // colours.
            for (int i = 0; i < n; ++i) new VoxelAnimClass(Type->Spawns, at, nullptr);
        }
        bool const sow = low && Type->IsVerdite;
#endif
        if (sow) {
            // A cell is 256 leptons wide, so an X of 5000 lies in cell 19.
            Cell const centre(short(at.X / 256), short(at.Y / 256));
            TRect<int> area(0, 0, 0, 0);
            // The eight neighbours are sown and the centre is left out. Their rectangles are
            // joined, so the view gets one dirty area.
            for (int f = 0; f < 8; ++f) {
                CellClass& spot = Map[Adjacent_Cell(centre, FacingType(f))];
                if (!Can_Seed(spot) || !Seed_Cell(spot)) continue;
                TRect<int> const r = spot.Overlay_Render_Rect();
                area = Joined(area, r);
            }
            Redraw_Area(area);
        }
        return;
    }
#if TV2_EDITION_QM
    bool const sow = low && Type->IsVerdite;
#else
    // In this edition debris sows at whatever height it ends; the other asks for it to be low, as
    // both do for meteors.
    bool const sow = Type->IsVerdite;
#endif
    if (sow) {
        CellClass& spot = Map[at];
        if (Can_Seed(spot) && Seed_Cell(spot)) Redraw_Area(spot.Overlay_Render_Rect());
    }
}

// The redraw mark for a cell carrying flag 0x10 has to be set ahead of the base call, which goes
// on to render.
bool VoxelAnimClass::Render(TRect<int>& rect, bool force, bool unused) {
    CellClass const& cell = Map[Center_Coord()];
    if (&cell != &MapClass::Invalid_Cell() && (cell.Flags & 0x10) != 0) NeedsRedraw = true;
    return ObjectClass::Render(rect, force, unused);
}

// Reads the object's state only: nothing drawn feeds the logic.
void VoxelAnimClass::Draw_It(Point2D const& pixel, TRect<int> const& clip) {
    if (Type == nullptr || LogicalSurface == nullptr) return;
    Coord const here = Center_Coord();
#if !TV2_EDITION_QM
    if (!Debug_Map && Scen != nullptr && Scen->Special.IsFogOfWar && Map.Is_Fogged(here)) return;
#endif
    CellClass const& cell = Map[here];
    bool const on_map = &cell != &MapClass::Invalid_Cell();
    // Over a bridge the shadow belongs on the deck, so the ground is raised by the bridge height
    // plus 1. A piece flying under the deck keeps the real ground.
    int ground = Map.Get_Height_GL(here);
    if (on_map && cell.Is_Bridge_Here() && here.Z >= ground + BRIDGE_LEPTON_HEIGHT)
        ground += BRIDGE_LEPTON_HEIGHT + 1;
    // The ground point lies where the caller's point would for the same place at ground height.
    Point2D const shift = Tactical::Coord_To_Pixel_Absolute(Coord(here.X, here.Y, ground)) -
                          Tactical::Coord_To_Pixel_Absolute(here);
    Point2D const anchor{pixel.X + shift.X, pixel.Y + shift.Y};
    VoxelLibrary* model = Type->BodyVoxel.VoxelLibrary;
    // The model is null for a type that shares voxel data when its source was not found, or when
    // it comes from a saved game and the rules have not been read since.
    if (IsHidden || model == nullptr || model->LoadFailed) return;
    Matrix3D const orientation = Get_Matrix();

    // Shadow and body are rendered into the same work surface, so the shadow must be blitted
    // before the body is rendered.
    VoxelDrawSystem::Reset();
    VoxelDrawSystem::Prep_For_Shadow(model, Type->VoxelIndex, 0, VoxelCameraMatrix, orientation,
                                     VoxelShadowLightVector, nullptr, 0, 0);
    VoxelDrawSystem::RenderResult const shadow = VoxelDrawSystem::Render();
    if (VoxelDrawer != nullptr && shadow.Rect.Width > 0 && shadow.Rect.Height > 0) {
        Blitter* blitter = VoxelDrawer->Blitter_From_Flags(ShapeFlags_Type(0x2001));
        if (blitter != nullptr)
            Blit_Block(*LogicalSurface, *VoxelDrawer, VoxelDrawSystem::Get_Surface(), shadow.Rect,
                       Point2D{anchor.X + shadow.Offset.X, anchor.Y + shadow.Offset.Y}, clip, nullptr,
                       blitter, -Tactical::Z_Lepton_To_Pixel(ground) - 4, ZGRADIENT_0, 1000);
    }

    // The piece turns as it flies, so the light is worked out for the present orientation at each
    // drawing.
    VoxelDrawSystem::Precalculate_Light(model, 0, 0, orientation, VoxelLightSource);
    VoxelDrawSystem::Reset();
    VoxelDrawSystem::Prep_For_Object(model, Type->VoxelIndex, 0, VoxelCameraMatrix * orientation);
    VoxelDrawSystem::RenderResult const body = VoxelDrawSystem::Render();
    if (body.Rect.Width <= 0 || body.Rect.Height <= 0) return;

    // The owner's scheme comes first, then the resource's drawer, then the plain one, which keeps
    // level 1000 and not the cell's light. An owner whose scheme index is out of range leaves the
    // drawer null, and the piece shows just its shadow.
    ConvertClass* drawer = nullptr;
    int level = 1000;
    if (OwnerHouse != nullptr) {
        int const scheme = OwnerHouse->ColorScheme;
        if (scheme >= 0 && scheme < ColorSchemes.Count() && ColorSchemes[scheme] != nullptr)
            drawer = ColorSchemes[scheme]->Drawer;
        if (on_map) level = cell.Intensity;
    } else if (Type->IsVerdite) {
        drawer = VerditeDrawer;
        if (on_map) level = cell.Intensity;
    } else {
        drawer = VoxelDrawer;
    }
    if (drawer == nullptr) return;
    Blitter* blitter = drawer->Blitter_From_Flags(ShapeFlags_Type(Type->Translucent ? 0x2804 : 0x2800));
    if (blitter == nullptr) return;
    Blit_Block(*LogicalSurface, *drawer, VoxelDrawSystem::Get_Surface(), body.Rect,
               Point2D{pixel.X + body.Offset.X, pixel.Y + body.Offset.Y}, clip, nullptr, blitter,
               -Tactical::Z_Lepton_To_Pixel(here.Z) - 2, ZGRADIENT_0, level);
}

HRESULT VoxelAnimClass::Save(IStream* stream, BOOL clear_dirty) {
    return ObjectClass::Save(stream, clear_dirty);
}

HRESULT VoxelAnimClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    HRESULT const result = ObjectClass::Load(stream);
    if (FAILED(result)) return result;
    // Done after the base load, so both controllers start afresh whatever the file brought in.
    StartSoundController.Init();
    SecondSoundController.Init();
    // Until they are relinked these pointers hold values from the saved game and must not be
    // followed, so the checks below read plain numbers alone.
    Swizzle_Saved(this, const_cast<VoxelAnimTypeClass*&>(Type));
    Swizzle_Saved(this, AttachedSystem);
    Swizzle_Saved(this, OwnerHouse);
    // A flight the file cannot describe in finite numbers ends on the next frame, at rest.
    bool sound = Finite(Position.X) && Finite(Position.Y) && Finite(Position.Z) && Finite(Velocity.X) &&
                 Finite(Velocity.Y) && Finite(Velocity.Z) && std::isfinite(Elasticity) &&
                 std::isfinite(Gravity) && std::isfinite(MaxSpeed) && std::fabs(Elasticity) < 1.0e6 &&
                 std::fabs(Gravity) < 1.0e6 && std::fabs(MaxSpeed) < 1.0e9;
    // `sound` here means whole, and has nothing to do with audio.
    for (int i = 0; i < 4; ++i) sound = sound && Finite(Orientation[i]) && Finite(Spin[i]);
    if (!sound) {
        // Position is taken from the object's own Location, and the quaternion (0, 0, 0, 1) is no
        // rotation, so the piece can still be drawn before AI deletes it.
        BounceClass::operator=(BounceClass());
        Position = Vector3(float(Location.X), float(Location.Y), float(Location.Z));
        Orientation = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
        Spin = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
        IsExpiring = true;
    }
    if (RemainingFrames < 0) RemainingFrames = 0;
    return scope.Keep(S_OK);
}

// Runs after the links have been relinked. A link to an object of another kind would be used
// through the wrong class, so it becomes null, which the rest of the code takes as unset.
void VoxelAnimClass::Post_Load_Game() {
    for (int i = 0; i < VoxelAnimTypes.Count(); ++i) {
        VoxelAnimTypeClass* type = VoxelAnimTypes[i];
        if (type == nullptr) continue;
        type->Spawns = Loaded_Of_Kind(type->Spawns, RTTI_VOXELANIMTYPE);
        type->BounceAnim = Loaded_Of_Kind(type->BounceAnim, RTTI_ANIMTYPE);
        type->ExpireAnim = Loaded_Of_Kind(type->ExpireAnim, RTTI_ANIMTYPE);
        type->TrailerAnim = Loaded_Of_Kind(type->TrailerAnim, RTTI_ANIMTYPE);
        type->Warhead = Loaded_Of_Kind(type->Warhead, RTTI_WARHEADTYPE);
        type->AttachedSystem = Loaded_Of_Kind(type->AttachedSystem, RTTI_PARTICLESYSTEMTYPE);
    }
    for (int i = 0; i < VoxelAnims.Count(); ++i) {
        VoxelAnimClass* piece = VoxelAnims[i];
        if (piece == nullptr) continue;
        piece->Type = Loaded_Of_Kind(piece->Type, RTTI_VOXELANIMTYPE);
        piece->AttachedSystem = Loaded_Of_Kind(piece->AttachedSystem, RTTI_PARTICLESYSTEM);
        piece->OwnerHouse = Loaded_Of_Kind(piece->OwnerHouse, RTTI_HOUSE);
        // The same end as in Detach: AI deletes the piece without effects.
        if (piece->Type == nullptr && piece->IsAlive) piece->IsExpiring = true;
    }
}
