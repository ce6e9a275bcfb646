// Projectiles: their making, their lists, their links to what they fly at, and their saves.
#include "combat/bullet.h"

#include <new>

#include "combat/bullettype.h"
#include "foundation/globals.h"
#include "map/cell.h"
#include "com/com.h"
#include "display/mouse.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "winerror.h"

GUID CLSID_BulletClass = {0x0E272DC9, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

DynamicVectorClass<BulletClass*> BulletClass::ScalableBullets;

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
}

BulletClass::BulletClass(NoInitClass const& noinit) : ObjectClass(noinit), Fuse(noinit) {}

BulletClass::~BulletClass() {
    Detach_This_From_All(this, true);
    AnimPtrTracker.Delete(this);
    // A dying bullet must not stay among the scaled ones, whose count thins the trailers.
    ScalableBullets.Delete(this);
    if (GameActive) Limbo();
    NukeAnim = nullptr;
    Type = nullptr;
    Owner = nullptr;
    Bullets.Delete(this);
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
    SwizzleLoadScope scope;
    HRESULT const result = ObjectClass::Load(stream);
    if (FAILED(result)) return result;
    Fuse.Timer = 0;
    Fuse.ArmTimer = 0;
    Swizzle_Saved(this, const_cast<BulletTypeClass*&>(Type));
    Swizzle_Saved(this, Owner);
    Swizzle_Saved(this, const_cast<WarheadTypeClass*&>(Warhead));
    Swizzle_Saved(this, Target);
    Swizzle_Saved(this, const_cast<WeaponTypeClass*&>(WeaponType));
    // The fireball's end must reach this bullet again.
    bool const has_anim = Saved_Pointer_Was_Set(this, reinterpret_cast<void* const*>(&NukeAnim));
    if (has_anim && !was_tracked) AnimPtrTracker.Add(this);
    Swizzle_Saved(this, NukeAnim);
    return scope.Keep(S_OK);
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
    if (gone == static_cast<void const*>(Owner)) Owner = nullptr;
    if (gone == static_cast<void const*>(Type)) Type = nullptr;
    if (gone == static_cast<void const*>(WeaponType)) WeaponType = nullptr;
    if (gone == static_cast<void const*>(NukeAnim)) NukeAnim = nullptr;
    if (thing == Target) Target = Cell_Under(thing);
    if (all && thing->Fetch_RTTI() == RTTI_BULLET) {
        ScalableBullets.Delete(static_cast<BulletClass*>(const_cast<AbstractClass*>(thing)));
    }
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
