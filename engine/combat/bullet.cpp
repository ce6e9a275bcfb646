// Projectiles: their making, their lists, their links to what they fly at, and their saves.
#include "combat/bullet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_set>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bomb.h"
#include "combat/bullettype.h"
#include "combat/capturemanager.h"
#include "combat/combat.h"
#include "combat/parasite.h"
#include "combat/radsite.h"
#include "combat/temporal.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "com/com.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/ionstorm.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/lightconvert.h"
#include "graphics/motlib.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "graphics/voxdrsys.h"
#include "graphics/vanim.h"
#include "graphics/voxel.h"
#include "graphics/voxmat.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "triggers/tag.h"
#include "units/airstrike.h"
#include "units/infantry.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "originalglobals.h"
#include "originalsave.h"
#include "sound/voc.h"
#include "winerror.h"

GUID CLSID_BulletClass = {0x0E272DC9, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

DynamicVectorClass<BulletClass*> BulletClass::ScalableBullets;

namespace {

std::unordered_set<void const*>& Loaded_Bullets() {
    static std::unordered_set<void const*> loaded;
    return loaded;
}

} // namespace

bool BulletClass::Was_Loaded(AbstractClass const* thing) {
    return !Loaded_Bullets().empty() && Loaded_Bullets().count(thing) != 0;
}

ListenerOrder& BulletClass::Listening() {
    // Bullets of static storage leave after a static order would have: it stays.
    static ListenerOrder* const order = new ListenerOrder;
    return *order;
}

void BulletClass::Relist() {
    ListenerOrder& order = Listening();
    order.Clear();
    for (int i = 0; i < BulletPtrTracker.Count(); ++i) {
        AbstractClass const* const listener = BulletPtrTracker[i];
        order.Join(listener, size_t(listener->Fetch_Object_Size()));
        if (listener->Fetch_RTTI() == RTTI_BULLET) {
            BulletClass* const bullet = static_cast<BulletClass*>(const_cast<AbstractClass*>(listener));
            bullet->Owner.Refile();
            bullet->Target.Refile();
        }
        // Another kind's fields are not filed. A bullet enters no cell, so only a saved one may
        // name a next object in a chain, which no filed field shows.
        if (listener->Fetch_RTTI() != RTTI_BULLET ||
            static_cast<ObjectClass const*>(listener)->NextObject != nullptr)
            order.Ask_Always(listener, true);
    }
}

BulletClass::BulletClass()
    : ObjectClass(), Type(nullptr), Owner(nullptr), SkipsDamageEstimate(false), Fuse(), IsBright(false),
      Velocity(0.0, 0.0, 0.0), ReservedCounter(0), ReservedFlag(true), IsCourseLocked(true),
      CourseLockCounter(0), Target(nullptr), Speed(0), ColorSchemeIndex(-1), FramesTracked(0),
      ClosingRate(0.0), Warhead(nullptr), AnimFrame(0), AnimRateCounter(0), WeaponType(nullptr),
      SourceCoord(0, 0, 0), TargetCoord(0, 0, 0), LastCell(-1, -1), DamageMultiplier(256), NukeAnim(nullptr),
      IsWaitingForNukeAnim(false) {
#if TV2_EDITION_QM
    for (unsigned char& byte : Reserved) byte = 0;
#endif
    Create_ID();
    Bullets.Add(this);
    Join_Own_List(BulletPtrTracker, this);
    int const last = BulletPtrTracker.Count() - 1;
    if (last >= 0 && BulletPtrTracker[last] == this)
        Listening().Join(static_cast<AbstractClass const*>(this), sizeof(BulletClass));
}

BulletClass::BulletClass(NoInitClass const& noinit) : ObjectClass(noinit), Fuse(noinit) {}

BulletClass::~BulletClass() {
    tv2port_original_forget_kept_values(this, unsigned(sizeof(BulletClass)));
    // Delete_Me told everyone already, before the deferred deletion came here.
    if (IsAlive) Detach_This_From_All(this, true);
    Loaded_Bullets().erase(this);
    AnimPtrTracker.Delete(this);
    // A dying bullet must not stay among the scaled ones, whose count thins the trailers.
    ScalableBullets.Delete(this);
    if (GameActive) Limbo();
    NukeAnim = nullptr;
    Type = nullptr;
    Owner = nullptr;
    Bullets.Delete(this);
    Listening().Leave(static_cast<AbstractClass const*>(this));
    // Back on the object list's end, where the object's own end finds it at once.
    if (Leave_Own_List(BulletPtrTracker, this)) ObjectPtrTracker.Add(this);
}

ULONG BulletClass::AddRef() {
    return ULONG(__atomic_add_fetch(&RefCount, 1, __ATOMIC_SEQ_CST));
}

ULONG BulletClass::Release() {
    int const left = __atomic_sub_fetch(&RefCount, 1, __ATOMIC_SEQ_CST);
    if (left == 0) delete this;
    return ULONG(left);
}

HRESULT BulletClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_BulletClass);
}

RTTIType BulletClass::Fetch_RTTI() const {
    return RTTI_BULLET;
}

int BulletClass::Fetch_Object_Size() const {
    return sizeof(BulletClass);
}

HRESULT BulletClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

HRESULT BulletClass::Load(IStream* stream) {
    bool const was_tracked = NukeAnim != nullptr;
    Loaded_Bullets().insert(this);
    // Until the fix-ups are done and the fields filed again, every bullet is asked.
    Listening().Clear();
    SwizzleLoadScope scope;
    HRESULT const result = ObjectClass::Load(stream);
    if (FAILED(result)) return result;
    // The fuse arms at once; until the flight sets it again, a save writes the file's timers.
    decltype(Fuse.Timer) const timer_read = Fuse.Timer;
    decltype(Fuse.ArmTimer) const arm_read = Fuse.ArmTimer;
    Fuse.Timer = 0;
    Fuse.ArmTimer = 0;
    tv2port_original_keep_read_value(&Fuse.Timer, &timer_read, sizeof timer_read);
    tv2port_original_keep_read_value(&Fuse.ArmTimer, &arm_read, sizeof arm_read);
    Swizzle_Saved(this, const_cast<BulletTypeClass*&>(Type));
    Swizzle_Saved(this, Owner.Raw());
    Swizzle_Saved(this, const_cast<WarheadTypeClass*&>(Warhead));
    Swizzle_Saved(this, Target.Raw());
    Swizzle_Saved(this, const_cast<WeaponTypeClass*&>(WeaponType));
    // The fireball's end must reach this bullet again.
    bool const has_anim = Saved_Pointer_Was_Set(this, reinterpret_cast<void* const*>(&NukeAnim));
    if (has_anim && !was_tracked) AnimPtrTracker.Add(this);
    Swizzle_Saved(this, NukeAnim);
    Bound_Loaded_Flight();
    return scope.Keep(S_OK);
}

namespace {

// Far beyond any map (512 cells) yet far from overflowing a sum of two.
constexpr int LOADED_COORD_LIMIT = 1 << 20;
constexpr double LOADED_SPEED_LIMIT = 65536.0;

int Bounded(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

void Bound(Coord& coord) {
    coord.X = Bounded(coord.X, -LOADED_COORD_LIMIT, LOADED_COORD_LIMIT);
    coord.Y = Bounded(coord.Y, -LOADED_COORD_LIMIT, LOADED_COORD_LIMIT);
    coord.Z = Bounded(coord.Z, -LOADED_COORD_LIMIT, LOADED_COORD_LIMIT);
}

void Bound(double& value, double limit) {
    if (!(value >= -limit && value <= limit)) value = 0.0;
}

} // namespace

// A saved bullet is outside data: positions, speeds and rates stay where flight arithmetic holds.
void BulletClass::Bound_Loaded_Flight() {
    Bound(Location);
    Bound(SourceCoord);
    Bound(TargetCoord);
    Bound(Fuse.Location);
    Bound(Velocity.X, LOADED_SPEED_LIMIT);
    Bound(Velocity.Y, LOADED_SPEED_LIMIT);
    Bound(Velocity.Z, LOADED_SPEED_LIMIT);
    Bound(ClosingRate, 1e12);
    Speed = Bounded(Speed, 0, int(LOADED_SPEED_LIMIT));
    DamageMultiplier = Bounded(DamageMultiplier, 0, 1 << 16);
    Strength = Bounded(Strength, -(1 << 20), 1 << 20);
    CourseLockCounter = Bounded(CourseLockCounter, 0, 0x7FFFFFF);
    FramesTracked = Bounded(FramesTracked, 0, 60);
    // A dropping bullet falls by this each frame.
    FallRate = Bounded(FallRate, -LOADED_COORD_LIMIT, LOADED_COORD_LIMIT);
}

void BulletClass::Post_Load_Game() {
    for (int i = Bullets.Count() - 1; i >= 0; --i) {
        BulletClass* bullet = Bullets[i];
        if (bullet == nullptr) continue;
        // A saved pointer names whatever was saved at its address: only a thing of the field's kind
        // is kept.
        bullet->Type = Loaded_Of_Kind(bullet->Type, RTTI_BULLETTYPE);
        bullet->Warhead = Loaded_Of_Kind(bullet->Warhead, RTTI_WARHEADTYPE);
        bullet->WeaponType = Loaded_Of_Kind(bullet->WeaponType, RTTI_WEAPONTYPE);
        bullet->NukeAnim = Loaded_Of_Kind(bullet->NukeAnim, RTTI_ANIM);
        if (bullet->Owner != nullptr && !static_cast<AbstractClass const*>(bullet->Owner)->Is_Techno_Kind())
            bullet->Owner = nullptr;
        if (bullet->NukeAnim == nullptr && bullet->IsWaitingForNukeAnim) AnimPtrTracker.Delete(bullet);
        // A bullet whose type the game no longer has cannot fly: it goes.
        if (bullet->Type == nullptr && bullet->IsAlive) bullet->Delete_Me();
        // The image and the fix-ups wrote the fields' bytes unfiled.
        bullet->Owner.Refile();
        bullet->Target.Refile();
    }
    Relist();
}

ObjectTypeClass const* BulletClass::Class_Of() const {
    return Type;
}

Cell const* BulletClass::Occupy_List(bool) const {
    static Cell const list[] = {Cell(32767, 32767)};
    return list;
}

bool BulletClass::Mark(MarkType mark) {
    return ObjectClass::Mark(mark);
}

void BulletClass::Assign_Target(AbstractClass* target) {
    Target = target;
}

// The cell under a departing target, or none: while the scenario is set up, for a flyer, and for
// a target off the map (whose cell would be the map's spare one, shared by every stray lookup).
static AbstractClass* Cell_Under(AbstractClass const* thing) {
    if (ScenarioInit || thing->In_Air()) return nullptr;
    Coord const center = thing->Center_Coord();
    Cell const cell(short(center.X >> 8), short(center.Y >> 8));
    if (cell == Cell(0, 0) || !Map.Is_Valid(cell)) return nullptr;
    return &Map[cell];
}

void BulletClass::Detach(AbstractClass const* thing, bool all) {
    ObjectClass::Detach(thing, all);
    if (thing == nullptr) return;
    void const* const gone = thing;
    if (gone == static_cast<void const*>(Owner.Get())) Owner = nullptr;
    if (gone == static_cast<void const*>(Type)) Type = nullptr;
    if (gone == static_cast<void const*>(WeaponType)) WeaponType = nullptr;
    if (gone == static_cast<void const*>(NukeAnim)) NukeAnim = nullptr;
    if (thing == Target) Target = Cell_Under(thing);
    // Every dying object passes by every bullet: the kind is asked only while scaled bullets live.
    if (all && ScalableBullets.Count() > 0 && thing->Fetch_RTTI() == RTTI_BULLET) {
        ScalableBullets.Delete(static_cast<BulletClass*>(const_cast<AbstractClass*>(thing)));
    }
}

bool BulletClass::Holds(AbstractClass const* thing) const {
    if (thing == nullptr) return false;
    void const* const gone = thing;
    if (AttachedTag == thing || NextObject == thing || Target == thing) return true;
#if TV2_EDITION_QM
    if (Parachute == thing) return true;
#endif
    if (gone == static_cast<void const*>(Owner.Get()) || gone == static_cast<void const*>(Type) ||
        gone == static_cast<void const*>(WeaponType) || gone == static_cast<void const*>(NukeAnim))
        return true;
    // A dying bullet leaves the scaled ones through any bullet's notice.
    return ScalableBullets.Count() > 0 && thing->Fetch_RTTI() == RTTI_BULLET;
}

void BulletClass::LoseTarget() {
    if (Target != nullptr) Target = Cell_Under(Target);
}

BulletClass* BulletTypeClass::Create_Bullet(AbstractClass* target, TechnoClass* owner, int damage,
                                            WarheadTypeClass const* warhead, int speed, bool bright) const {
    void* made = nullptr;
    if (FAILED(
            CoCreateInstance(CLSID_BulletClass, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistStream, &made)) ||
        made == nullptr) {
        return nullptr;
    }
    BulletClass* const bullet = static_cast<BulletClass*>(static_cast<IPersistStream*>(made));
#if TV2_EDITION_QM
    bullet->Construct(this, target, owner, damage, warhead, speed, bright);
#else
    bullet->Set_Bullet_Data(this, target, owner, damage, warhead, speed, bright);
#endif
    return bullet;
}

double Get_Floater_Gravity() {
    return Rule != nullptr ? Rule->Gravity / 2.0 : 0.0;
}

// ---- Flight ----

int Bullet_Heading(TVelocity3D<double> const& velocity) {
    return fastmath::Trunc32((fastmath::atan2(-velocity.Y, velocity.X) - 1.5707963267948966) *
                             -10430.060040584269);
}

int Bullet_Facing(TVelocity3D<double> const& velocity) {
    unsigned const dir = unsigned(Bullet_Heading(velocity));
    return int((((dir >> 10) + 1) >> 1) & 31);
}

namespace {

double Length_Of(Coord const& a, Coord const& b) {
    double const dx = double(a.X) - b.X, dy = double(a.Y) - b.Y, dz = double(a.Z) - b.Z;
    return fastmath::sqrt(dx * dx + dy * dy + dz * dz);
}

int Distance_Of(Coord const& a, Coord const& b) {
    return fastmath::Trunc32(Length_Of(a, b));
}

// Scales to a length, a zero vector first pointing east so that it has a direction.
void Scale_To(TVelocity3D<double>& velocity, double length) {
    velocity.Nonzero_Check();
    double const now = velocity.Magnitude();
    if (now != 0.0) velocity *= length / now;
}

// A remainder by 0 keeps the dividend, as the engine's integer division does.
int Remainder(int value, int by) {
    if (by == 0) return value;
    if (by == -1) return 0;
    return value % by;
}

HouseClass* House_Of(TechnoClass const* techno) {
    return techno != nullptr ? techno->House : nullptr;
}

bool Allied_To(TechnoClass const* owner, ObjectClass const* object) {
    HouseClass const* house = House_Of(owner);
    return house != nullptr && object != nullptr && house->Is_Ally(object);
}

bool Is_JumpJet(TechnoClass const* techno) {
    if (techno == nullptr) return false;
    TechnoTypeClass const* type = techno->Techno_Type_Class();
    return type != nullptr && type->JumpJet;
}

// The explosion's animations start at the point with the Z adjust blasts use.
void Play_At(AnimTypeClass const* type, Coord const& at) {
    if (type == nullptr) return;
    new AnimClass(const_cast<AnimTypeClass*>(type), at, 0, 1, ShapeFlags_Type(0x2600), Get_Explosion_Z(at));
}

} // namespace

#if TV2_EDITION_QM
void BulletClass::Construct(BulletTypeClass const* type, AbstractClass* target, TechnoClass* owner,
                            int damage, WarheadTypeClass const* warhead, int speed, bool bright) {
#else
void BulletClass::Set_Bullet_Data(BulletTypeClass const* type, AbstractClass* target, TechnoClass* owner,
                                  int damage, WarheadTypeClass const* warhead, int speed, bool bright) {
#endif
    Type = type;
    Owner = owner;
    Target = target;
    Speed = speed;
    Warhead = warhead;
    IsBright = bright;
    Strength = damage;
    AnimFrame = 0;
    AnimRateCounter = type != nullptr ? type->AnimRate : 0;
    HouseClass const* house = House_Of(owner);
    ColorSchemeIndex = house != nullptr && type != nullptr && type->FirersPalette ? house->ColorScheme : -1;
    DamageMultiplier = 256;
    NukeAnim = nullptr;
    IsWaitingForNukeAnim = false;
}

bool BulletClass::Is_Homing() const {
    return Type != nullptr && Type->ROT > 0;
}

LayerType BulletClass::In_Which_Layer() const {
    return Type != nullptr && Type->Flat ? LAYER_SURFACE : LAYER_AIR;
}

void BulletClass::InitScalable() {
    ScalableBullets.Add(this);
    if (Type == nullptr) return;
    int const extra = ScalableBullets.Count() - 5;
    const_cast<BulletTypeClass*>(Type)->SetScaledSpawnDelay(Type->SpawnDelay + (extra > 0 ? extra : 0) / 3);
}

bool BulletClass::Unlimbo(Coord const& from, TVelocity3D<double> const& velocity) {
    // The aim point comes from the target; without one there is nowhere to fly.
    Coord const aim_at = Target != nullptr ? Target->As_Coord() : COORD_NONE;
    if (Type == nullptr || aim_at == COORD_NONE) {
        std::fprintf(stderr, "combat: a bullet launched without a target or a type is dropped\n");
        if (IsAlive) Delete_Me();
        return false;
    }
    if (!ObjectClass::Unlimbo(from, DirType{0, 0})) return false;
    Velocity = velocity;
    SourceCoord = from;
    LastCell = Cell_Of(from);
    Map.Remove(this);
    TargetCoord = aim_at;
    Coord aim = aim_at;

    if (Type->FlakScatter && Type->Inviso && Scen != nullptr) {
        float const dx = float(from.X - aim.X), dy = float(from.Y - aim.Y), dz = float(from.Z - aim.Z);
        float const d = float(fastmath::sqrt(double(dx * dx + dy * dy + dz * dz)));
        int const scatter_max = Rule != nullptr ? 2 * Rule->BallisticScatter : 0;
        int const r = Scen->RandomNumber(0, scatter_max);
        int const range = WeaponType != nullptr ? WeaponType->Range : 0;
        int const distance = range != 0 ? int(fastmath::Trunc32(d) * (long long)r / range) : 0;
        int const turn = Scen->RandomNumber(0, 2147483646);
        auto const dir = static_cast<unsigned short>(int(turn / 2147483647.0 * 65536.0) & 0xFFFF);
        double const angle = (0x3FFF - int(dir)) * (2 * 3.141592653589793) / 65534.0;
        aim.X += fastmath::Trunc32(fastmath::cos(angle) * distance);
        aim.Y -= fastmath::Trunc32(fastmath::sin(angle) * distance);
    }

    if (Type->Inviso) {
        Coord const crossing = Map.Firestorm_On_Path(from, aim, House_Of(Owner));
        if (crossing == COORD_NONE) {
            // The first obstacle is looked up and passed over: the hit lands at the aim point.
            CellClass const* obstacle = TrajectoryHelper::FindFirstObstacle(from, aim, Type, House_Of(Owner));
            if (obstacle != nullptr) Set_Coord(obstacle->Center_Coord());
            Set_Coord(aim);
            Speed = 0;
            Scale_To(Velocity, 0.0);
        } else {
            Coord at = crossing;
            at.Z = Map.Get_Height_GL(at);
            Set_Coord(at);
#if !TV2_EDITION_QM
            BuildingClass* wall = Map[at].Cell_Building();
            if (wall != nullptr) wall->Crossing_Firestorm(Location, false);
            Delete_Me();
#endif
        }
    }

    bool const to_aircraft = Target->Fetch_RTTI() == RTTI_AIRCRAFT;
    Fuse.Arm_Fuse(Location, aim, to_aircraft ? 0 : Type->Arm, 0x7FFFFFFF);
    if (Is_Homing()) Scale_To(Velocity, 1.0);
    if (IsAlive && !IsInLimbo) Map.Submit(this);
    return true;
}

bool BulletClass::Is_Forced_To_Explode(Coord& out) const {
    out = Location;
    if (Type == nullptr) return false;
    int const height = Location.Z - Map.Get_Height_GL(Location);
    if (Type->SubjectToCliffs || Type->SubjectToWalls) {
        if (TrajectoryHelper::GetObstacle(&Map[Cell_Of(SourceCoord)], &Map[Cell_Of(TargetCoord)],
                                          &Map[LastCell], Location, Type, House_Of(Owner)) != nullptr) {
            return true;
        }
    }
    if (height <= -4 * LEVEL_LEPTON_H) return true;
    if (Type->FlakScatter && Target != nullptr && Location.Z < Target->As_Coord().Z && height < 0)
        return true;
#if TV2_EDITION_QM
    if (Type->Level && Map[Location].Is_Tile_Not_Water()) return true;
#else
    if (Type->Level && Map[Location].On_Ground()) return true;
#endif
    if (Type->AA && Target != nullptr && Target->In_Air() && Distance(Target) <= 128) return true;
    return false;
}

void BulletClass::AI() {
    ObjectClass::AI();
    if (!IsAlive || IsInLimbo) return;
    // A loaded bullet whose type went missing has no flight to fly.
    if (Type == nullptr) {
        Delete_Me();
        return;
    }

    if (IsWaitingForNukeAnim) {
        if (NukeAnim != nullptr) return;
        AnimPtrTracker.Delete(this);
        IsWaitingForNukeAnim = false;
        Bullet_Explodes(false);
        Delete_Me();
        return;
    }

    bool explode = Type->Dropping && !IsFalling;
    bool direct = false;

    if (Type->AnimLow != 0 || Type->AnimHigh != 0) {
        if (--AnimRateCounter == 0) {
            AnimRateCounter = Type->AnimRate;
            if (++AnimFrame > Type->AnimHigh) AnimFrame = Type->AnimLow;
        }
    }

    if (Type->Trailer != nullptr) {
        int const delay = Type->ScaledSpawnDelay != 0 ? Type->ScaledSpawnDelay : Type->SpawnDelay;
        if (Remainder(Frame, delay) == 0) {
            new AnimClass(Type->Trailer, Location, 1, 1, ShapeFlags_Type(0x600), 0);
        }
    }

    Coord const old = Location;
    Coord next = old;

    if (!Is_Homing()) {
        TVelocity3D<double> moved = Velocity;
        if (!Type->Vertical) {
            double const gravity =
                Type->Floater ? Get_Floater_Gravity() : (Rule != nullptr ? Rule->Gravity : 0);
            next = Coord(fastmath::Trunc32(old.X + Velocity.X), fastmath::Trunc32(old.Y + Velocity.Y),
                         fastmath::Trunc32(old.Z + Velocity.Z - gravity));
            moved.Z = Velocity.Z - gravity;
        } else {
            int const speed = fastmath::Trunc32(Velocity.Magnitude());
            if (speed < Speed) Scale_To(Velocity, double(speed + Type->Acceleration));
            moved = Velocity;
            next = Coord(old.X + fastmath::Trunc32(Velocity.X), old.Y + fastmath::Trunc32(Velocity.Y),
                         old.Z + fastmath::Trunc32(Velocity.Z));
        }
        int ground = Map.Get_Height_GL(next);
        int const deck = ground + BRIDGE_LEPTON_HEIGHT;
        bool const bridge = Map[next].Is_Bridge_Here() || Map[old].Is_Bridge_Here();

        if (Type->Vertical) {
            if (next.Z > Type->DetonationAltitude || next.Z - ground < 0) {
                explode = true;
            } else if (bridge && ((old.Z < deck) != (next.Z < deck))) {
                explode = true;
            }
        } else {
            bool from_below = false;
            bool from_above = false;
            if (bridge) {
                from_below = old.Z < deck;
                if (next.Z < deck) {
                    from_above = !from_below;
                    from_below = false;
                }
            }
            bool impact = from_above || from_below;
            if (!impact) {
                bool blocks = false;
                CellClass const& cell = Map[next];
                if (next.Z >= ground && next.Z - 150 < ground) {
                    BuildingClass* building = cell.Cell_Building();
                    if (building != nullptr) {
                        bool const open_fence = building->Class != nullptr && building->Class->LaserFence &&
                                                building->LaserFenceFrame >= 8;
                        blocks = static_cast<TechnoClass*>(building) != Owner && !open_fence &&
                                 !building->Considered_Vehicle() && !Allied_To(Owner, building);
                    } else {
                        blocks = cell.Has_Wall_Or_Gate(-1, FacingType(-1));
                    }
                }
                impact = next.Z < ground || blocks;
            }
            if (impact) {
                if (Owner != nullptr) {
                    if (from_above) {
                        next.Z = deck;
                        explode = true;
                    } else if (from_below) {
                        next.Z = deck - 20;
                        explode = true;
                    }
                } else {
                    if (from_above) {
                        next.Z = deck;
                    } else if (from_below) {
                        next.Z = deck - 20;
                    } else if (next.Z > ground - 100) {
                        next.Z = ground;
                    }
                    explode = true;
                }
            }
            int const height = next.Z - ground;
            if (height < 2 * LEVEL_LEPTON_H) {
                if (Cell_Of(next) == Cell_Of(TargetCoord)) {
                    explode = true;
                    direct = true;
                } else {
                    BuildingClass const* here = Map[next].Cell_Building();
                    if (here != nullptr && here == Map[TargetCoord].Cell_Building()) {
                        explode = true;
                        direct = true;
                    }
                }
            }
        }

        TechnoClass* passing = Map[next].Cell_Techno(Point2D{0, 0}, false, nullptr);
        if (passing != nullptr && passing != Owner && !Allied_To(Owner, passing) &&
            Distance_Of(passing->Center_Coord(), next) <= 127) {
            explode = true;
            if (!Type->Inaccurate) next = passing->Center_Coord();
        }

        if (!Map.In_Radar(next)) {
            Mark(MARK_CHANGE);
            Delete_Me();
            return;
        }
        if (!Type->Vertical) Velocity = moved;
        ground = Map.Get_Height_GL(next);
        if (Velocity.Magnitude() < 10 && next.Z - ground < 10) explode = true;
    } else {
        double speed = Velocity.Magnitude();
        if (IsCourseLocked) {
            if (Type->CourseLockDuration == 0) {
                if (Speed > 39 || speed + 0.5 >= Speed) IsCourseLocked = false;
            } else {
                if (CourseLockCounter < Type->CourseLockDuration) ++CourseLockCounter;
                if (CourseLockCounter >= Type->CourseLockDuration) IsCourseLocked = false;
            }
        }
        int accel = Type->Acceleration;
        if (IsCourseLocked && Type->CourseLockDuration == 0) accel = (Frame % 2 == 0) ? 1 : 0;
        if (speed < Speed) {
            double const want = speed + accel;
            Scale_To(Velocity, want < Speed ? want : double(Speed));
        } else if (speed > Speed) {
            double const want = speed - accel / 2;
            Scale_To(Velocity, want > 0 ? want : 0.0);
        }

        Coord aim = COORD_NONE;
        if (Target != nullptr) {
            aim = Target->Is_Object_Kind() ? static_cast<ObjectClass*>(Target.Get())->Target_Coord()
                                           : Target->As_Coord();
        }
        double const variation = Rule != nullptr ? Rule->MissileROTVar : 0.0;
        double const phase = double((ID + Frame) % 15) / 15.0 * (2 * 3.141592653589793);
        int rot = fastmath::Trunc32(Type->ROT * (1.0 + variation + variation * fastmath::sin(phase)));
        // The bullet's centre is its position: one distance serves the boost and the closing rate.
        int const old_distance = fastmath::Trunc32(Length_Of(old, aim));
        if (old_distance < 256) rot = fastmath::Trunc32(rot * 1.5);
        rot &= 0xFF;
        DirType const turn{static_cast<unsigned short>(IsCourseLocked ? 0 : (rot * 256) & 0xFFFF), 0};

        bool const to_aircraft = Target != nullptr && Target->Fetch_RTTI() == RTTI_AIRCRAFT;
        int const left = Projectile_Motion(next, Velocity, aim, turn, to_aircraft, Type->Airburst,
                                           Type->VeryHigh, Type->Level);
        int const ground = Map.Get_Height_GL(next);
        int const height = next.Z - ground;
        if (Velocity.Magnitude() / 2 >= left || height < 1) {
            explode = true;
            if (height > 0 && !Type->Airburst && aim != COORD_NONE) next = aim;
        }
        if (aim == COORD_NONE && Rule != nullptr && height >= Rule->MissileSafetyAltitude) explode = true;
        if (!IsCourseLocked) {
            int const delta = old_distance - fastmath::Trunc32(Length_Of(next, aim));
            if (FramesTracked < 60) {
                ++FramesTracked;
                ClosingRate += delta;
            } else {
                ClosingRate = ClosingRate * 59.0 / 60.0 + delta;
                if (ClosingRate >= 0 && ClosingRate < 60 && !Type->Airburst && !Type->VeryHigh)
                    explode = true;
            }
        }
        if (!explode && (Map[next].Is_Bridge_Here() || Map[old].Is_Bridge_Here())) {
            int const deck = ground + BRIDGE_LEPTON_HEIGHT;
            if ((old.Z < deck) != (next.Z < deck)) {
                next.Z = deck;
                explode = true;
            }
        }
    }

    Mark(MARK_CHANGE);
    Set_Coord(next);

#if !TV2_EDITION_QM
    BuildingClass* wall = Map[Location].Cell_Building();
    if (wall != nullptr && wall->Class != nullptr && wall->Class->FirestormWall && wall->House != nullptr &&
        wall->House->IsFirestormActive && (Owner == nullptr || wall->House != Owner->House) &&
        !Type->IgnoresFirestorm) {
        wall->Crossing_Firestorm(Location, false);
        Delete_Me();
        return;
    }
#endif

    Coord here;
    bool const forced = explode || Is_Forced_To_Explode(here);
    if (forced) {
        int const ground = Map.Get_Height_GL(Location);
        if (Location.Z < ground) Location.Z = ground;
    }
    int fuse = FUSE_WAIT;
    if (Is_Homing() || Type->Ranged) fuse = Fuse.Fuse_Checkup(Location);
    if (fuse == FUSE_IGNITE_PASSED && Is_JumpJet(Owner)) fuse = FUSE_IGNITE;

    if (!forced && (Type->Dropping || fuse == FUSE_WAIT)) {
        if (Type->Degenerates && Strength > 5) --Strength;
    } else {
        if (Target != nullptr && (direct || fuse == FUSE_IGNITE) && !Type->Airburst && !Type->Inaccurate) {
            Coord const target_at = Target->As_Coord();
            Coord probe = Location;
            probe.Z = (probe.Z + target_at.Z) / 2;
            int const d = Distance_Of(probe, target_at);
            int const speed = fastmath::Trunc32(Velocity.Magnitude());
            int const reach = 2 * speed > 128 ? 2 * speed : 128;
            if (fuse == FUSE_IGNITE || (direct ? d / 3 : d) <= reach) Set_Coord(Target->Center_Coord());
        }
        if (Warhead != nullptr && std::strcmp(Warhead->ID_Name(), "NUKE") == 0) {
            int const ground = Map.Get_Height_GL(Location);
            if (Location.Z < ground) Location.Z = ground;
            IonStormClass::Start_Nuke_Flash();
            Submit_Radar_Event(RADAREVENT_SUPERWEAPON_LAUNCHED, Cell_Of(Location));
            int const fireball = AnimTypeClass::From_Name("NUKEBALL");
            if (fireball >= 0) {
                NukeAnim = new AnimClass(AnimTypes[fireball], Location, 0, 1, ShapeFlags_Type(0x2600),
                                         Get_Explosion_Z(Location));
                IsWaitingForNukeAnim = true;
                AnimPtrTracker.Add(this);
                LastCell = Cell_Of(Location);
                return;
            }
        }
        Bullet_Explodes(forced);
        Delete_Me();
    }
    LastCell = Cell_Of(Location);
}

// ---- Detonation ----

void BulletClass::Bullet_Explodes(bool forced) {
    if (Type == nullptr) return;
    Coord point = Location;
    if (!Type->Inaccurate) {
        if (Target != nullptr && !Type->Airburst && Distance_Of(Target->Center_Coord(), point) <= 31) {
            point = Target->Center_Coord();
        }
        if ((Warhead == nullptr || !Warhead->EMEffect) && !Type->Airburst) {
            if (!forced && !Type->Arcing && !Is_Homing() && Fuse.Location != COORD_NONE)
                point = Fuse.Location;
            bool in_air = false;
            if (Target != nullptr && Target->In_Air()) {
                in_air = !Target->Is_Object_Kind() ||
                         static_cast<ObjectClass*>(Target.Get())->In_Which_Layer() != LAYER_GROUND;
            }
            if (in_air) {
                if (Distance(Target) <= 127) point = static_cast<ObjectClass*>(Target.Get())->Target_Coord();
            } else if (Target != nullptr && Distance(Target) <= 41) {
                point = Target->As_Coord();
                if (Target->Fetch_RTTI() == RTTI_BUILDING) {
                    BuildingClass const* building = static_cast<BuildingClass const*>(Target.Get());
                    if (building->Class != nullptr && building->Class->TargetCoordOffset != COORD_NONE)
                        point = building->Target_Coord();
                }
            }
        }
    }
    if (Type->Airburst) {
        Detonate(point);
        return;
    }
    for (int i = 1; i <= Type->Cluster; ++i) {
        Detonate(point);
        if (!IsAlive) break;
        int const spread = Scen != nullptr ? Scen->RandomNumber(256, 512) : 256;
        point = Coord_Scatter(point, spread, false);
    }
}

// A fragment made as Create_Bullet makes a bullet; null when the weapon names no projectile.
static BulletClass* Make_Fragment(WeaponTypeClass const* weapon, AbstractClass* target, TechnoClass* owner,
                                  int speed, bool bright) {
    if (weapon == nullptr || weapon->Projectile == nullptr) return nullptr;
    BulletClass* fragment =
        weapon->Projectile->Create_Bullet(target, owner, weapon->Damage, weapon->Warhead, speed, bright);
    if (fragment != nullptr) fragment->Set_Weapon_Type(weapon);
    return fragment;
}

// Whether the projectile's shrapnel comes back to it through the shrapnel of its shrapnel: each
// fragment would burst again, without end. Such a type bursts no shrapnel, said once.
static bool Shrapnel_Loops(BulletTypeClass const* type) {
    static DynamicVectorClass<BulletTypeClass const*> said;
    int steps = 0;
    for (WeaponTypeClass const* weapon = type->ShrapnelWeapon;
         weapon != nullptr && steps <= BulletTypes.Count(); ++steps) {
        BulletTypeClass const* const next = weapon->Projectile;
        if (next == nullptr) return false;
        if (next == type) {
            if (said.ID(type) < 0) {
                said.Add(type);
                std::fprintf(stderr, "combat: [%s] ShrapnelWeapon leads back to %s; it bursts no shrapnel\n",
                             type->IDName, type->IDName);
            }
            return true;
        }
        weapon = next->ShrapnelWeapon;
    }
    return false;
}

void BulletClass::Shrapnel() {
    if (Type == nullptr || Type->ShrapnelWeapon == nullptr) return;
    if (Shrapnel_Loops(Type)) return;
    int count = Type->ShrapnelCount;
    if (count < 0) {
        if (Owner != nullptr) {
            count = -(count + Distance_Of(Owner->Center_Coord(), Location) / 256);
            if (count < 1) return;
        } else {
            count = 3;
        }
    }
    CellClass& cell = Map[Location];
    if (cell.OccupierPtr == nullptr || cell.OccupierPtr->Fetch_RTTI() == RTTI_BUILDING) return;
    WeaponTypeClass const* weapon = Type->ShrapnelWeapon;
    Cell const centre = Cell_Of(Location);
    auto const fire = [&](AbstractClass* at) {
        BulletClass* fragment = Make_Fragment(weapon, at, Owner, weapon->Speed, weapon->Bright);
        if (fragment == nullptr) return;
        TVelocity3D<double> velocity(0.0, 0.0, 0.0);
        Coord const to = at->Center_Coord();
        double const angle =
            DirType::From_Radians(fastmath::atan2(double(Location.Y - to.Y), double(to.X - Location.X)))
                .Radians();
        velocity.X = fastmath::cos(angle) * 100.0;
        velocity.Y = -fastmath::sin(angle) * 100.0;
        Scale_To(velocity, double(weapon->Speed));
        velocity.Set_Pitch(DirType{0x2000, 0});
        if (!fragment->Unlimbo(Location, velocity)) fragment->Delete_Me();
    };
    int fired = 0;
    HouseClass* const house = House_Of(Owner);
    if (weapon->Range >= 256 && Owner != nullptr) {
        int const rings = weapon->Range / 256;
        int offset = 0;
        for (int ring = 1; ring <= rings && ring < 12 && fired < count; ++ring) {
            int const first = MapClass::RadiusCount[ring - 1];
            int const last = MapClass::RadiusCount[ring];
            for (offset = first; offset < last && fired < count; ++offset) {
                Cell const at(short(centre.X + MapClass::RadiusOffset[offset].X),
                              short(centre.Y + MapClass::RadiusOffset[offset].Y));
                ObjectClass* occupier = Map[at].OccupierPtr;
                if (occupier == nullptr || occupier == Owner) continue;
                if (house != nullptr && house->Is_Ally(occupier)) continue;
                fire(occupier);
                ++fired;
            }
        }
    }
    for (; fired < count; ++fired) {
        int const dx = Scen != nullptr ? Scen->RandomNumber(-2, 2) : 0;
        int const dy = Scen != nullptr ? Scen->RandomNumber(-2, 2) : 0;
        fire(&Map[Cell(short(centre.X + dx), short(centre.Y + dy))]);
    }
}

void BulletClass::NukeMaker() {
    int const index = WeaponTypeClass::From_Name("NukePayload");
    if (index < 0 || WeaponType == nullptr || WeaponType->Projectile == nullptr) {
        static bool said;
        if (!said) {
            said = true;
            std::fprintf(stderr,
                         "combat: no weapon \"NukePayload\"; the nuclear warhead carries no payload\n");
        }
        return;
    }
    WeaponTypeClass const* payload = Weapons[index];
    if (payload->Projectile == nullptr || Target == nullptr) return;
    BulletClass* bullet = payload->Projectile->Create_Bullet(Target, Owner, payload->Damage, payload->Warhead,
                                                             payload->Speed, true);
    if (bullet == nullptr) return;
    bullet->Set_Weapon_Type(payload);
    Coord const centre = Map[Target->Center_Coord()].Center_Coord();
    Coord const start(centre.X, centre.Y, centre.Z + WeaponType->Projectile->DetonationAltitude);
    double const a = 0x3FFF * (2 * 3.141592653589793) / 65534.0;
    TVelocity3D<double> const down(-fastmath::cos(a) * fastmath::cos(a), -fastmath::cos(a) * fastmath::sin(a),
                                   -fastmath::sin(a));
    if (!bullet->Unlimbo(start, down)) bullet->Delete_Me();
}

void BulletClass::ApplyRadiationToCell(Cell const& cell, int spread, int level) {
    CellClass& here = Map[cell];
    RadSiteClass* site = here.Get_Rad_Site();
    if (site != nullptr) {
        site->Add(level);
        return;
    }
    site = new RadSiteClass;
    site->SetBaseCell(&cell);
    site->SetSpread(spread);
    site->SetRadLevel(level);
    site->Activate();
    here.Set_Rad_Site(site);
}

#if TV2_EDITION_QM
// The damage that turns into a direct rocker's push is divided by a constant of the executable;
// until read, the area rocker's hundred.
float DirectRockingDivisor = 100.0f;
TV2_ORIGINAL_GLOBAL(DirectRockingDivisor, sizeof DirectRockingDivisor, 0)

// The locomotor warhead's hit: the firer lets go of what it held and lifts the target instead,
// unless the target is leaving a war factory, is not a ground vehicle or aircraft, is protected,
// already held, or too big for the shot.
static void Imbue_Locomotor(BulletClass& bullet, WarheadTypeClass const& warhead) {
    TechnoClass* const owner = bullet.Owner;
    AbstractClass* const target = bullet.Target;
    if (owner == nullptr || static_cast<AbstractClass*>(owner->LocomotorTarget) == target) return;
    if (owner->LocomotorSource != nullptr) return;
    if (owner->Is_Foot_Kind() && static_cast<FootClass*>(owner)->LocomotorImbued) return;
    bool exempt = false;
    if (target != nullptr && target->Fetch_RTTI() == RTTI_UNIT) {
        TechnoClass* const vehicle = static_cast<TechnoClass*>(target);
        TechnoClass* const dock = vehicle->Radio_Link(0);
        if (dock != nullptr && dock->Fetch_RTTI() == RTTI_BUILDING) {
            BuildingClass* const factory = static_cast<BuildingClass*>(dock);
            CellClass* const cell = vehicle->Get_Cell_Ptr();
            exempt = factory->Class != nullptr && factory->Class->WeaponsFactory && cell != nullptr &&
                     cell->Cell_Building() == factory;
        }
    }
    if (owner->LocomotorTarget != nullptr) owner->ReleaseLocomotor(false);
    if (exempt || target == nullptr || !target->Is_Foot_Kind()) return;
    FootClass* const victim = static_cast<FootClass*>(target);
    if (victim->In_Which_Layer() != LAYER_GROUND || victim->IsIronCurtained()) return;
    RTTIType const kind = victim->Fetch_RTTI();
    if (kind != RTTI_UNIT && kind != RTTI_AIRCRAFT) return;
    if (victim->LocomotorImbued || victim->LocomotorSource != nullptr) return;
    TechnoTypeClass const* const type = victim->Techno_Type_Class();
    if (type == nullptr || !(type->Size < double(bullet.Strength))) return;
    owner->ImbueLocomotor(victim, warhead.Locomotor);
}

// The direct rocker's hit throws the vehicle away from the firer, as hard as the damage says, and
// ties the two together as pusher and pushed.
static void Rock_Target(BulletClass& bullet) {
    TechnoClass* const owner = bullet.Owner;
    FootClass* const victim = static_cast<FootClass*>(bullet.Target.Get());
    if (owner == nullptr || victim->IsIronCurtained() || Rule == nullptr) return;
    int const applied = int((static_cast<long long>(bullet.Strength) * bullet.DamageMultiplier) >> 8);
    float const force =
        std::min(float(applied) * Rule->DirectRockingCoefficient / DirectRockingDivisor, 4.0f);
    Coord const from = victim->Location;
    Coord const to = owner->Location;
    float vx = float(to.X - from.X), vy = float(to.Y - from.Y), vz = float(to.Z - from.Z);
    float const length = float(fastmath::sqrt(double(vx) * vx + double(vy) * vy + double(vz) * vz));
    if (length != 0.0f) {
        vx /= length;
        vy /= length;
        vz /= length;
    }
    Coord const push(from.X + int(vx * 10.0f), from.Y + int(vy * 10.0f), from.Z + int(vz * 10.0f));
    victim->Rock(push, force, true);
    victim->DirectRockerLink = owner->Is_Foot_Kind() ? static_cast<FootClass*>(owner) : nullptr;
    owner->DirectRockerLink = victim;
}
#endif

void BulletClass::Detonate(Coord const& at) {
    if (Type == nullptr) return;
    WarheadTypeClass const* warhead = Warhead;
    if (warhead != nullptr) {
        if (warhead->ShakeXlo != 0 || warhead->ShakeXhi != 0)
            Map.ShakeX = NonCriticalRandomNumber(warhead->ShakeXlo, warhead->ShakeXhi);
        if (warhead->ShakeYlo != 0 || warhead->ShakeYhi != 0)
            Map.ShakeY = NonCriticalRandomNumber(warhead->ShakeYlo, warhead->ShakeYhi);
    }
    if (WeaponType != nullptr && WeaponType->RadLevel > 0) {
        float const spread = WeaponType->Warhead != nullptr ? WeaponType->Warhead->CellSpread : 0.0f;
        ApplyRadiationToCell(Cell_Of(at), int(spread), WeaponType->RadLevel);
    }
    bool nullified = false;
    bool hit = false;
    TechnoClass* const target_techno =
        Target != nullptr && Target->Is_Techno_Kind() ? static_cast<TechnoClass*>(Target.Get()) : nullptr;
    bool special = true;
    if (warhead == nullptr) {
        special = false;
    } else if (warhead->MindControl) {
        if (Owner != nullptr && Owner->CaptureManager != nullptr) {
            if (Target != nullptr && Target->Is_Object_Kind()) {
                ObjectClass* const victim = static_cast<ObjectClass*>(Target.Get());
                if (victim->IsAlive && victim->AttachedTag != nullptr) {
                    victim->AttachedTag->Spring(6, victim, CELL_NONE, false, Owner);
                    // The first event's actions may have taken the tag away.
                    if (victim->AttachedTag != nullptr)
                        victim->AttachedTag->Spring(44, victim, CELL_NONE, false, Owner);
                }
            }
#if TV2_EDITION_QM
            bool const captured = Owner->CaptureManager->CaptureUnit(Target);
#else
            bool const captured = Owner->CaptureManager->Capture(target_techno);
#endif
            if (captured && Rule != nullptr && Rule->KaldorMindControlSound != -1) {
                HouseClass const* const victim_house =
                    target_techno != nullptr ? target_techno->House : nullptr;
                bool const heard = (victim_house != nullptr && victim_house->Is_Player_Control()) ||
                                   (Owner->House != nullptr && Owner->House->Is_Player_Control());
                if (heard) VocClass::PlayAt(Rule->KaldorMindControlSound, Target->Center_Coord(), nullptr);
            }
        }
    } else if (warhead->IvanBomb) {
#if TV2_EDITION_QM
        BombListInstance.Plant(Owner, target_techno);
#else
        BombList.Plant(Owner, target_techno);
#endif
    } else if (warhead->ElectricAssault) {
        if (Target != nullptr && Target->Fetch_RTTI() == RTTI_BUILDING && Owner != nullptr &&
            Owner->Fetch_RTTI() == RTTI_INFANTRY) {
            static_cast<BuildingClass*>(Target.Get())
                ->Rotate_Overpowerer(static_cast<InfantryClass*>(Owner.Get()));
        }
    } else if (warhead->Parasite) {
        if (Owner != nullptr && Owner->Is_Foot_Kind()) {
            FootClass* owner = static_cast<FootClass*>(Owner.Get());
            FootClass* victim =
                Target != nullptr && Target->Is_Foot_Kind() ? static_cast<FootClass*>(Target.Get()) : nullptr;
            if (owner->Parasite != nullptr) owner->Parasite->TryInfect(victim);
        }
    } else if (warhead->Temporal) {
        if (Owner != nullptr && Target != nullptr) {
            TechnoClass* subject = target_techno;
            bool left_alone = false;
#if TV2_EDITION_QM
            // Only what stands on the ground can be erased; a vehicle in a tank bunker takes the
            // bunker with it.
            if (subject != nullptr && subject->Is_Foot_Kind() && subject->In_Which_Layer() != LAYER_GROUND)
                left_alone = true;
            if (!left_alone && subject != nullptr && subject->Fetch_RTTI() == RTTI_UNIT &&
                subject->BunkerLink != nullptr) {
                subject = subject->BunkerLink;
                Owner->Assign_Target(subject);
            }
#endif
            if (!left_alone && Owner->Temporal != nullptr) Owner->Temporal->Fire(subject);
        }
#if TV2_EDITION_QM
    } else if (warhead->IsLocomotor) {
        Imbue_Locomotor(*this, *warhead);
    } else if (warhead->Airstrike) {
        if (Owner != nullptr && Owner->Airstrike != nullptr && target_techno != nullptr &&
            Owner->Airstrike->Can_Start_Mission(target_techno)) {
            Owner->Airstrike->StartMission(target_techno);
        }
    } else if (warhead->DirectRocker && Target != nullptr && Target->Fetch_RTTI() == RTTI_UNIT) {
        Rock_Target(*this);
#endif
    } else if (warhead->BombDisarm) {
        if (Target != nullptr && Target->Is_Object_Kind()) {
            BombClass* bomb = static_cast<ObjectClass*>(Target.Get())->AttachedBomb;
            if (bomb != nullptr) bomb->Disarm();
        }
    } else if (warhead->MakesDisguise) {
        if (Owner != nullptr) Owner->DisguiseAs(Target);
    } else if (warhead->NukeMaker) {
        NukeMaker();
    } else {
        special = false;
    }
    if (!special) {
        if (Type->ShrapnelWeapon != nullptr) Shrapnel();
        int const result =
            Explosion_Damage(at, int((static_cast<long long>(Strength) * DamageMultiplier) >> 8), Owner,
                             warhead, true, House_Of(Owner));
        if (!IsAlive) return;
        nullified = result == EXPLOSION_NULLIFIED;
        hit = result == EXPLOSION_DAMAGED;
    }

    Coord point = at;
    if (Type->Inviso) point = Coord_Scatter(point, 32, false);

    LandType land = LAND_NONE;
    int const ground = Map.Get_Height_GL(Location);
    if (Location.Z - ground < 2 * LEVEL_LEPTON_H) {
        CellClass const& cell = Map[Location];
        land = LandType(cell.Land);
        if (land == LAND_WATER && hit && cell.OccupierPtr != nullptr &&
            cell.OccupierPtr->Fetch_RTTI() == RTTI_UNIT) {
            TechnoTypeClass const* type = static_cast<TechnoClass*>(cell.OccupierPtr)->Techno_Type_Class();
            if (type != nullptr && type->Naval && !type->Underwater) land = LAND_NONE;
        }
    }
    AnimTypeClass* anim = Combat_Anim(Strength, warhead, land, &Location);
    if (IsBright && !nullified) {
        unsigned const mask = warhead == nullptr ? 0u
                                                 : unsigned(warhead->CLDisableRed) * 2 +
                                                       unsigned(warhead->CLDisableGreen) * 4 +
                                                       unsigned(warhead->CLDisableBlue) * 8;
        Combat_Lighting(point, Strength, warhead, true, mask);
    }
    if (nullified) {
        if (Rule != nullptr) Play_At(Rule->WeaponNullifyAnim, point);
        return;
    }
    Play_At(anim, point);

#if TV2_EDITION_QM
    if (warhead != nullptr && warhead->MaxDebris >= 1 && Scen != nullptr) {
        int left = Scen->RandomNumber(warhead->MinDebris, warhead->MaxDebris - 1);
        if (warhead->DebrisTypes.Count() > 0) {
            int index = 0;
            bool made_this_pass = false;
            while (left > 0) {
                int const maximum =
                    index < warhead->DebrisMaximums.Count() ? warhead->DebrisMaximums[index] : 0;
                int draw = Scen->RandomNumber();
                if (draw < 0) draw = -draw;
                int const k = Remainder(draw, maximum + 1);
                int const take = k < left ? k : left;
                if (k >= 1) {
                    made_this_pass = true;
                    for (int n = 0; n < take; ++n)
                        new VoxelAnimClass(warhead->DebrisTypes[index], Center_Coord(), nullptr);
                }
                left -= take;
                if (++index >= warhead->DebrisTypes.Count()) {
                    index = 0;
                    if (!made_this_pass) break;
                    made_this_pass = false;
                }
            }
        } else if (Rule != nullptr && Rule->MetallicDebris.Count() > 0) {
            for (; left > 0; --left) {
                int const pick = Scen->RandomNumber(0, Rule->MetallicDebris.Count() - 1);
                Coord const raised(Location.X, Location.Y, Location.Z + 20);
                new AnimClass(const_cast<AnimTypeClass*>(Rule->MetallicDebris[pick]), raised, 0, 1,
                              ShapeFlags_Type(0x600), 0);
            }
        }
    }
#endif

    if (Type->Airburst && Type->AirburstWeapon != nullptr) {
        WeaponTypeClass const* weapon = Type->AirburstWeapon;
        Cell const centre = Cell_Of(Location);
        for (int i = 0; i <= 8; ++i) {
            Cell const cell = i < 8 ? Adjacent_Cell(centre, FacingType(i)) : centre;
            BulletClass* fragment = Make_Fragment(weapon, &Map[cell], Owner, 50, false);
            if (fragment == nullptr) continue;
            int const heading = (Scen != nullptr ? Scen->RandomNumber(0, 32) : 0) * 256;
            double const a = (0x3FFF - (heading & 0xFFFF)) * (2 * 3.141592653589793) / 65534.0;
            double const b = (0x3FFF + 0x8000) * (2 * 3.141592653589793) / 65534.0;
            double const length = weapon->Speed / 10;
            TVelocity3D<double> const velocity(fastmath::cos(a) * fastmath::cos(b) * length,
                                               fastmath::sin(a) * fastmath::cos(b) * length,
                                               fastmath::sin(b) * length);
            if (!fragment->Unlimbo(Location, velocity)) fragment->Delete_Me();
        }
    }
}

// ---- Drawing ----

int BulletClass::Shape_Number() const {
    if (Type != nullptr && (Type->AnimLow != 0 || Type->AnimHigh != 0)) return AnimFrame;
    // The member is held inverted: set, the frame does not follow the heading.
    if (Type == nullptr || Type->Rotates) return 0;
    return (28 - Bullet_Facing(Velocity)) & 31;
}

void BulletClass::Draw_It(Point2D const& pixel, TRect<int> const& clip) {
    if (Type == nullptr || LogicalSurface == nullptr) return;
#if !TV2_EDITION_QM
    if (Scen != nullptr && Scen->Special.IsFogOfWar && Map.Is_Fogged(Location)) return;
#endif
    if (Type->Inviso || IsWaitingForNukeAnim) return;
    if (Type->Voxel) {
        Draw_Voxel(Type->BodyVoxel, Bullet_Voxel_Matrix(Velocity), pixel, clip, 0, ShapeFlags_Type(0x800),
                   1000);
        return;
    }
    ShapeSet const* shape = Get_Image_Data();
    if (shape == nullptr) return;
    Surface& surface = *LogicalSurface;
    int ground = Map.Get_Height_GL(Location);
    int height = Location.Z - ground;
    if (!OnBridge && Map[Location].Is_Bridge_Here() && height >= BRIDGE_LEPTON_HEIGHT) {
        ground += BRIDGE_LEPTON_HEIGHT;
        height -= BRIDGE_LEPTON_HEIGHT;
    }
    int const frame = Shape_Number();
    if (height > 0 && Type->Shadow && NormalDrawer != nullptr) {
        Draw_Shape(surface, *NormalDrawer, shape, frame,
                   Point2D{pixel.X, pixel.Y + Tactical::Z_Lepton_To_Pixel(height)}, clip,
                   ShapeFlags_Type(0x2601), nullptr, -Tactical::Z_Lepton_To_Pixel(ground) - 10);
    }
    ConvertClass* drawer = NormalDrawer;
    if (Type->AnimPalette) {
        drawer = AnimDrawer;
    } else if (Type->FirersPalette) {
        int scheme = ColorSchemeIndex;
        if (scheme == -1 && PlayerPtr != nullptr) scheme = PlayerPtr->ColorScheme;
        drawer = scheme >= 0 && scheme < ColorSchemes.Count() && ColorSchemes[scheme] != nullptr
                     ? ColorSchemes[scheme]->Drawer
                     : nullptr;
    }
    if (drawer == nullptr) return;
    Draw_Shape(surface, *drawer, shape, frame, pixel, clip, ShapeFlags_Type(0x2E00), nullptr,
               -Tactical::Z_Lepton_To_Pixel(Get_Height()) - 30);
}

Matrix3D Bullet_Voxel_Matrix(TVelocity3D<double> const& velocity) {
    double const eleventh = 0.19634954084936207; // 11.25 degrees, one of 32 facings
    double const horizontal = fastmath::sqrt(velocity.X * velocity.X + velocity.Y * velocity.Y);
    unsigned const climb = unsigned(fastmath::Trunc32(
        (fastmath::atan2(velocity.Z, horizontal) - 1.5707963267948966) * -10430.060040584269));
    int const pitch = int((((climb >> 10) + 1) >> 1) & 31);
    Matrix3D turn;
    turn.Make_Identity();
    turn.Rotate_Z(float(-(Bullet_Facing(velocity) - 8) * eleventh));
    turn.Rotate_Y(float((pitch - 8) * eleventh));
    return Get_Isometric_View_Matrix() * turn;
}

void BulletClass::Draw_Voxel(VoxelDataStruct const& voxel, Matrix3D const& matrix, Point2D const& pixel,
                             TRect<int> const& clip, int frame, ShapeFlags_Type flags, int z) const {
    VoxelLibrary* library = voxel.VoxelLibrary;
    if (Type == nullptr || library == nullptr || library->LoadFailed || LogicalSurface == nullptr) return;
    int const scheme = Type->Color;
    if (scheme < 0 || scheme >= ColorSchemes.Count() || ColorSchemes[scheme] == nullptr ||
        ColorSchemes[scheme]->Drawer == nullptr)
        return;
    ConvertClass& drawer = *ColorSchemes[scheme]->Drawer;
    MotionLibrary const* motion = voxel.MotionLibrary;
    if (motion != nullptr && motion->LoadFailed) motion = nullptr;
    VoxelDrawSystem::Reset();
    for (unsigned section = 0; section < library->SectionCount; ++section) {
        Matrix3D placed = matrix;
        Matrix3D const* moved = motion != nullptr ? motion->Get_Matrix(int(section), 0) : nullptr;
        if (moved != nullptr) placed = matrix * *moved;
        placed = VoxelCameraMatrix * placed;
        VoxelDrawSystem::Precalculate_Light(library, int(section), frame, placed, VoxelLightSource);
        VoxelDrawSystem::Prep_For_Object(library, int(section), frame, placed);
    }
    VoxelDrawSystem::RenderResult const rendered = VoxelDrawSystem::Render();
    if (rendered.Rect.Width <= 0 || rendered.Rect.Height <= 0) return;
    unsigned const chosen =
        (unsigned(flags) & ~unsigned(SHAPE_FLAG_REMAP)) | (Type->Flat ? unsigned(SHAPE_FLAG_ZREAD) : 0u);
    Blitter* blitter = drawer.Blitter_From_Flags(ShapeFlags_Type(chosen));
    if (blitter == nullptr) return;
    Blit_Block(*LogicalSurface, drawer, VoxelDrawSystem::Get_Surface(), rendered.Rect,
               Point2D{pixel.X + rendered.Offset.X, pixel.Y + rendered.Offset.Y}, clip, nullptr, blitter, z,
               Type->Flat ? ZGRADIENT_0 : ZGRADIENT_2);
}
