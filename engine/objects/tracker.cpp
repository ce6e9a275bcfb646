// The listener lists, the walk that tells every holder of a dying thing to let go of it, and
// the deletion of things retired during the frame.
#include "objects/tracker.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <typeinfo>
#include <utility>

#include "buildings/building.h"
#include "combat/bomb.h"
#include "combat/bullet.h"
#include "combat/disklaser.h"
#include "combat/radbeam.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/psys.h"
#include "foundation/globals.h"
#include "game/logic.h"
#include "graphics/vanim.h"
#include "houses/house.h"
#include "input/command.h"
#include "objects/abstype.h"
#include "objects/holders.h"
#include "objects/object.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "techno/foot.h"
#include "triggers/tag.h"
#include "triggers/team.h"
#include "triggers/trigger.h"
#include "units/aircraft.h"
#include "units/infantry.h"
#include "units/unit.h"
#include "units/atracker.h"
#include "effects/kamikaze.h"

TrackerClass ObjectPtrTracker;
TrackerClass AbstractTypePtrTracker;
TrackerClass TagPtrTracker;
TrackerClass TriggerPtrTracker;
TrackerClass AnimPtrTracker;
TrackerClass FactoryPtrTracker;
TrackerClass EventActionPtrTracker;
TrackerClass WaypointPathPtrTracker;
TrackerClass TeamPtrTracker;
TrackerClass HousePtrTracker;
TrackerClass NeuronPtrTracker;
TrackerClass ObjectsToDelete;
TrackerClass ParticlePtrTracker;
TrackerClass BulletPtrTracker;

namespace PointerExpiredNotification {
TrackerClass& NotifyInvalidObject = ObjectPtrTracker;
TrackerClass& NotifyInvalidType = AbstractTypePtrTracker;
TrackerClass& NotifyInvalidTag = TagPtrTracker;
TrackerClass& NotifyInvalidAnim = AnimPtrTracker;
TrackerClass& NotifyInvalidFactory = FactoryPtrTracker;
TrackerClass& NotifyInvalidWaypoint = WaypointPathPtrTracker;
TrackerClass& NotifyInvalidTeam = TeamPtrTracker;
TrackerClass& NotifyInvalidHouse = HousePtrTracker;
} // namespace PointerExpiredNotification

bool ObjectsLeaving::Every_Object_Told = std::getenv("TV2_NATIVE_TELL_EVERY_OBJECT") != nullptr;

namespace {

// Whether the listener of the object list is to be told of the thing's end. The game's own
// vehicles, soldiers, flyers, buildings, animations and voxel pieces are told only when a field of
// theirs names the thing: on any other their Detach changes nothing, and thousands of deaths in a
// crowd, each walking every one of thousands, made the crowd's frame cost its number squared. A
// class made from one of them (a test's) and every other listener are told.
template <class... Kinds> bool Asked(AbstractClass const* listener, AbstractClass const* thing, bool all) {
    std::type_info const& kind = typeid(*listener);
    bool holds = true;
    (void)((&kind == &typeid(Kinds) &&
            (holds = static_cast<Kinds const*>(listener)->Detach_Changes(thing, all), true)) ||
           ...);
    return holds;
}

bool Must_Tell(AbstractClass const* listener, AbstractClass const* thing, bool all) {
    return Asked<UnitClass, InfantryClass, AircraftClass, BuildingClass, AnimClass, VoxelAnimClass>(
        listener, thing, all);
}

// Listeners may leave the list while they are told. The walk moves on only while the entry is
// still the listener just told, so the one that moves down into its place is told too.
void Tell(TrackerClass& list, AbstractClass const* thing, bool all) {
    for (int i = 0; i < list.Count();) {
        AbstractClass* listener = list[i];
        ++ObjectsLeaving::Entries_Visited;
        listener->Detach(thing, all);
        if (i < list.Count() && list[i] == listener) i++;
    }
}

// A live trigger is named only by the next link of the trigger before it and by the head of its
// tag's list: the other tags and triggers are not told of its end, or thousands of them dying
// together would each call on all the others. A listener of another kind (a loaded one) is told.
bool Holds_Trigger(AbstractClass const* listener, AbstractClass const* thing) {
    switch (listener->Fetch_RTTI()) {
    case RTTI_TRIGGER:
        return static_cast<TriggerClass const*>(listener)->Next == thing;
    case RTTI_TAG:
        return static_cast<TagClass const*>(listener)->AttachedTrigger == thing;
    default:
        return true;
    }
}

void Tell_Trigger_Holders(AbstractClass const* thing, bool all) {
    // Its holders were stepped past it when its group began to leave.
    if (ObjectsLeaving::Skipped_Trigger(thing)) return;
    TrackerClass& list = TriggerPtrTracker;
    for (int i = 0; i < list.Count();) {
        AbstractClass* listener = list[i];
        ++ObjectsLeaving::Entries_Visited;
        if (!Holds_Trigger(listener, thing)) {
            i++;
            continue;
        }
        listener->Detach(thing, all);
        if (i < list.Count() && list[i] == listener) i++;
    }
}

// No vehicle, soldier, flyer or building keeps a bullet: none is given one (a bullet stands on no
// cell, is no threat and no destination), so a bullet's end changes none of them, and walking
// thousands of them for every shot made a crowd's frame cost its number squared. A bullet a saved
// game made may be named by any loaded field: its end is told to all.
bool Reaches_Technos(AbstractClass const* thing) {
    return thing->Fetch_RTTI() != RTTI_BULLET || BulletClass::Was_Loaded(thing);
}

// Asking every listener whether it holds the thing is bound by memory, one listener after
// another scattered over the heap: the walk asks for the lines the questions will read ahead of
// them, first a listener's head, then, its kind known, the fields, then its radio's slots.
constexpr int AHEAD = 4;

FootClass const* As_Foot_Listener(TrackerClass const& list, int at) {
    if (at >= list.Count()) return nullptr;
    AbstractClass const* const listener = list[at];
    std::type_info const& kind = typeid(*listener);
    if (&kind != &typeid(UnitClass) && &kind != &typeid(InfantryClass) && &kind != &typeid(AircraftClass))
        return nullptr;
    return static_cast<FootClass const*>(listener);
}

void Ask_Ahead(TrackerClass const& list, int at, bool technos) {
    if (at + 3 * AHEAD < list.Count()) __builtin_prefetch(list[at + 3 * AHEAD]);
    // A bullet's end asks a vehicle, soldier or flyer nothing.
    if (!technos) return;
    if (FootClass const* const foot = As_Foot_Listener(list, at + 2 * AHEAD)) {
        auto const ask = [](auto const&... fields) {
            (__builtin_prefetch(static_cast<void const*>(&fields)), ...);
        };
        ask(foot->AttachedTag, foot->NextObject, foot->Links, foot->Cargo, foot->SpawnManager, foot->Temporal,
            foot->CaptureManager, foot->SpawnOwner, foot->TemporalTargetOf, foot->Target,
            foot->SuspendedTarget, foot->House, foot->Disguised, foot->DisguisedAsHouse,
            foot->FireParticleSystem, foot->SparkParticleSystem, foot->NaturalParticleSystem,
            foot->DamageParticleSystem, foot->RailgunParticleSystem, foot->RefinerySmokeParticleSystemA,
            foot->RefinerySmokeParticleSystemB, foot->DestructionParticleSystem, foot->Wave,
            foot->EnterNearbyTarget, foot->ArchiveTarget, foot->OldTeam, foot->BehindAnim,
            foot->CurrentTargets, foot->AttackedTargets, foot->InfestedBy, foot->Team, foot->TeamNext,
            foot->SuspendedDestination, foot->Destination, foot->MegaTarget, foot->MegaDestination,
            foot->NavigationQueue, foot->PlannedRoute);
#if TV2_EDITION_QM
        ask(foot->Parachute, foot->Airstrike, foot->OwnerBeforeControl, foot->ControllingHouse,
            foot->ManipulatedBy, foot->BunkerLink, foot->DrainTarget, foot->Transporter, foot->DrainedBy,
            foot->DrainAnim, foot->MindControlRingAnim, foot->DeployAnim, foot->DirectRockerLink,
            foot->LocomotorTarget, foot->LocomotorSource);
#endif
    }
    // An animation's answer reads its object's links and its own: the crowd's explosions are
    // asked as often as its technos.
    if (at + 2 * AHEAD < list.Count() && &typeid(*list[at + 2 * AHEAD]) == &typeid(AnimClass)) {
        AnimClass const* const anim = static_cast<AnimClass const*>(list[at + 2 * AHEAD]);
        __builtin_prefetch(&anim->NextObject);
        __builtin_prefetch(&anim->OwnerObject);
        __builtin_prefetch(&anim->AttachedBullet);
    }
    if (FootClass const* const foot = As_Foot_Listener(list, at + AHEAD)) {
        if (foot->Links.Length() > 0) __builtin_prefetch(&foot->Links[0]);
    }
}

// The object list as it stood when its listeners were last sorted by kind, and the places of
// those that are no vehicle, soldier, flyer or building: a bullet's end asks only these, and
// thousands of shots a frame each walking thousands of technos made a crowd's frame cost its
// number squared. Entries join the list at its end and leave it through Leave_List; what stayed
// the same from the start is kept, the rest sorted again.
std::vector<AbstractClass*> Sorted;
std::vector<int> Others;
int Cut = 0;

void Sort_By_Kind() {
    TrackerClass const& list = ObjectPtrTracker;
    int const count = list.Count();
    int same = std::min({Cut, count, int(Sorted.size())});
    // A list changed otherwise (a load's reordering, a suite's own) is sorted again whole.
    if (same > 0 && Sorted[size_t(same - 1)] != list[same - 1]) same = 0;
    if (same == count && size_t(count) == Sorted.size()) {
        Cut = count;
        return;
    }
    Sorted.resize(size_t(same));
    while (!Others.empty() && Others.back() >= same) Others.pop_back();
    for (int i = same; i < count; ++i) {
        AbstractClass* const listener = list[i];
        ++ObjectsLeaving::Entries_Visited;
        Sorted.push_back(listener);
        if (!listener->Is_Techno_Kind()) Others.push_back(i);
    }
    Cut = count;
}

// A bullet's end told to the listeners that are no technos, in the list's order, as the walk over
// all of them would: one that leaves while told lets the next take its place.
void Tell_Others(AbstractClass const* thing, bool all) {
    TrackerClass& list = ObjectPtrTracker;
    Sort_By_Kind();
    size_t next = 0;
    while (next < Others.size()) {
        int i = Others[next];
        if (i >= list.Count() || list[i] != Sorted[size_t(i)]) {
            Cut = 0;
            Sort_By_Kind();
            next = size_t(std::lower_bound(Others.begin(), Others.end(), i) - Others.begin());
            continue;
        }
        AbstractClass* const listener = list[i];
        ++ObjectsLeaving::Entries_Visited;
        // A techno made where one of them stood is still asked nothing.
        if (!listener->Is_Techno_Kind() && Must_Tell(listener, thing, all)) {
            listener->Detach(thing, all);
            Sort_By_Kind();
            if (i < list.Count() && list[i] == listener) i++;
        } else {
            i++;
        }
        next = size_t(std::lower_bound(Others.begin(), Others.end(), i) - Others.begin());
    }
}

} // namespace

void Object_List_Cut(void const* list, int at) {
    if (list == static_cast<void const*>(&ObjectPtrTracker)) Cut = std::min(Cut, at);
}

namespace {

[[noreturn]] void Holders_Differ(char const* list, AbstractClass const* thing, AbstractClass const* walked,
                                 AbstractClass const* indexed) {
    std::fprintf(stderr,
                 "holders check: the end of %p (kind %d) tells %p of the %s by the walk, %p by the index\n",
                 static_cast<void const*>(thing), int(thing->Fetch_RTTI()), static_cast<void const*>(walked),
                 list, static_cast<void const*>(indexed));
    std::abort();
}

// The object list's listeners by place, beside the list: an end is told to those whose tracked
// fields or listed entries name the thing, those asked of every end (a kind whose fields are not
// tracked, one handing ends on to its hold or managers) and the thing itself, in the list's
// order. Thousands of deaths a frame each asking tens of thousands of listeners made a battle's
// frame cost their product.
ListenerOrder& Object_Order() {
    // Listeners of static storage leave after a static order would have: it stays.
    static ListenerOrder* const order = new ListenerOrder;
    return *order;
}

// Whether the listeners' fields are filed: not while a load writes them.
bool Object_Fields_Filed = true;

// The size of a listener whose fields are all tracked, as its kind stands when it joins: another
// kind (one still being made among them) owns no field and is asked of every end.
size_t Tracked_Size(AbstractClass const* listener) {
    std::type_info const& kind = typeid(*listener);
    if (&kind == &typeid(UnitClass)) return sizeof(UnitClass);
    if (&kind == &typeid(InfantryClass)) return sizeof(InfantryClass);
    if (&kind == &typeid(AircraftClass)) return sizeof(AircraftClass);
    if (&kind == &typeid(BuildingClass)) return sizeof(BuildingClass);
    if (&kind == &typeid(AnimClass)) return sizeof(AnimClass);
    if (&kind == &typeid(VoxelAnimClass)) return sizeof(VoxelAnimClass);
    return 0;
}

void Join_Object_Order(ListenerOrder& order, AbstractClass const* listener) {
    size_t const size = Tracked_Size(listener);
    order.Join(listener, size);
    if (size == 0) order.Ask_Always(listener, true);
}

void Relist_Objects() {
    ListenerOrder& order = Object_Order();
    order.Clear();
    for (int i = 0; i < ObjectPtrTracker.Count(); ++i) Join_Object_Order(order, ObjectPtrTracker[i]);
}

// Brings the order up to the list: listeners join only at its end and each one leaving leaves
// the order, so the order knows a start of the list and the rest are new; a list changed any
// other way (a suite's own) is taken again whole. False when it was taken again.
bool Sync_Object_Order() {
    ListenerOrder& order = Object_Order();
    TrackerClass const& list = ObjectPtrTracker;
    size_t const known = order.Count();
    size_t const count = size_t(list.Count());
    // An empty list holds nothing a load left unfiled.
    if (count == 0) Object_Fields_Filed = true;
    if (known > count || (known > 0 && !order.Has(list[int(known) - 1]))) {
        Relist_Objects();
        return false;
    }
    for (size_t i = known; i < count; ++i) {
        if (order.Has(list[int(i)])) {
            Relist_Objects();
            return false;
        }
        Join_Object_Order(order, list[int(i)]);
    }
    return true;
}

// The listeners to be told of one end, in the list's order, as the walk over the whole list
// would reach them: taken from the index once, and again after a listener told whenever it may
// have given the thing to another (a field filed under it, a listener made one asked of every
// end) or the list changed unseen. Each listener is asked once, the thing itself among them. A
// bullet's end asks no vehicle, soldier, flyer or building (`technos` false). Asking the index
// again after each one told made a crowd's end cost its holders squared.
class Object_Holders {
public:
    Object_Holders(AbstractClass const* thing, bool all, bool technos)
        : Thing(thing), All(all), Technos(technos) {
        HolderIndex::Watch(thing);
        Take();
    }
    ~Object_Holders() { HolderIndex::Unwatch(); }
    Object_Holders(Object_Holders const&) = delete;
    Object_Holders& operator=(Object_Holders const&) = delete;

    // The next listener to tell, or null when none is left.
    AbstractClass* Next() {
        ListenerOrder const& order = Object_Order();
        for (;;) {
            if (!Sync_Object_Order()) {
                After = SIZE_MAX;
                if (Last != nullptr) order.Place_Of(Last, &After);
                Take();
            } else if (HolderIndex::Changes() != Seen) {
                Take();
            }
            if (At >= Turns.size()) return nullptr;
            auto const [place, start] = Turns[At++];
            if (!order.Is_At(start, place)) continue;
            AbstractClass* const listener = static_cast<AbstractClass*>(const_cast<void*>(start));
            After = place;
            Last = listener;
            if ((Technos || !listener->Is_Techno_Kind()) && Must_Tell(listener, Thing, All)) return listener;
        }
    }

private:
    void Take() {
        ListenerOrder const& order = Object_Order();
        void const* const self = order.Has(Thing) ? Thing : nullptr;
        Turns = order.Holders_After(Thing, After, self);
        At = 0;
        Seen = HolderIndex::Changes();
    }

    AbstractClass const* Thing;
    bool All;
    bool Technos;
    std::vector<std::pair<size_t, void const*>> Turns;
    size_t At = 0;
    size_t After = SIZE_MAX;
    AbstractClass const* Last = nullptr;
    unsigned long long Seen = 0;
};

// The walk over the whole list, as it was before the index, each listener told weighed against
// the one the index would have told.
void Tell_Objects_Checked(AbstractClass const* thing, bool all, bool technos) {
    TrackerClass& list = ObjectPtrTracker;
    Object_Holders holders(thing, all, technos);
    for (int i = 0; i < list.Count();) {
        AbstractClass* listener = list[i];
        if ((!technos && listener->Is_Techno_Kind()) || !Must_Tell(listener, thing, all)) {
            i++;
            continue;
        }
        AbstractClass const* const indexed = holders.Next();
        if (indexed != listener) Holders_Differ("objects", thing, listener, indexed);
        ++ObjectsLeaving::Entries_Visited;
        listener->Detach(thing, all);
        if (i < list.Count() && list[i] == listener) i++;
    }
    if (AbstractClass const* const extra = holders.Next()) Holders_Differ("objects", thing, nullptr, extra);
}

// The object list's listeners told of an object's end: those that may hold it, or all of them.
void Tell_Object_Listeners(AbstractClass const* thing, bool all) {
    if (ObjectsLeaving::Every_Object_Told) {
        Tell(ObjectPtrTracker, thing, all);
        return;
    }
    bool const technos = Reaches_Technos(thing);
    ListenerOrder const& order = Object_Order();
    Sync_Object_Order();
    // With most listeners asked of every end, the index saves nothing.
    if (!Object_Fields_Filed || 2 * order.Always_Count() > order.Count()) {
        if (!technos) {
            Tell_Others(thing, all);
            return;
        }
        TrackerClass& list = ObjectPtrTracker;
        for (int i = 0; i < list.Count();) {
            Ask_Ahead(list, i, technos);
            AbstractClass* listener = list[i];
            if (!Must_Tell(listener, thing, all)) {
                i++;
                continue;
            }
            ++ObjectsLeaving::Entries_Visited;
            listener->Detach(thing, all);
            if (i < list.Count() && list[i] == listener) i++;
        }
        return;
    }
    if (HolderIndex::Checked()) {
        Tell_Objects_Checked(thing, all, technos);
        return;
    }
    Object_Holders holders(thing, all, technos);
    while (AbstractClass* const listener = holders.Next()) {
        ++ObjectsLeaving::Entries_Visited;
        listener->Detach(thing, all);
    }
}

// The display and effect holders name classes of their own, each of which has this thing's
// class as its first base.
bool Is_Held(void const* holder, AbstractClass const* thing) {
    return holder != nullptr && holder == static_cast<void const*>(thing);
}

bool Is_Techno_In_Air_Kind(RTTIType kind) {
    return kind == RTTI_UNIT || kind == RTTI_AIRCRAFT || kind == RTTI_INFANTRY;
}

// A particle's Detach is the object's: it lets go of the thing only where one of these names it.
bool Particle_Holds(AbstractClass const* listener, AbstractClass const* thing) {
    ObjectClass const* const particle = static_cast<ObjectClass const*>(listener);
    if (particle->AttachedTag == thing || particle->NextObject == thing) return true;
#if TV2_EDITION_QM
    if (particle->Parachute == thing) return true;
#endif
    return false;
}

void Tell_Particles(AbstractClass const* thing, bool all) {
    for (int i = 0; i < ParticlePtrTracker.Count();) {
        AbstractClass* listener = ParticlePtrTracker[i];
        if (Particle_Holds(listener, thing)) {
            ++ObjectsLeaving::Entries_Visited;
            listener->Detach(thing, all);
        }
        if (i < ParticlePtrTracker.Count() && ParticlePtrTracker[i] == listener) i++;
    }
}

bool Bullet_Holds(AbstractClass const* listener, AbstractClass const* thing) {
    return static_cast<BulletClass const*>(listener)->Holds(thing);
}

void Tell_Every_Bullet(AbstractClass const* thing, bool all) {
    for (int i = 0; i < BulletPtrTracker.Count();) {
        AbstractClass* listener = BulletPtrTracker[i];
        if (Bullet_Holds(listener, thing)) {
            ++ObjectsLeaving::Entries_Visited;
            listener->Detach(thing, all);
        }
        if (i < BulletPtrTracker.Count() && BulletPtrTracker[i] == listener) i++;
    }
}

// The next bullet after the place `after` (SIZE_MAX: from the start) that the index finds holding
// the thing, or null; `place` receives its place.
AbstractClass* Next_Bullet_Holder(AbstractClass const* thing, size_t after, size_t& place) {
    ListenerOrder const& order = BulletClass::Listening();
    while (void const* const next = order.Next_Holder(thing, after, &place)) {
        AbstractClass* const listener = static_cast<AbstractClass*>(const_cast<void*>(next));
        if (Bullet_Holds(listener, thing)) return listener;
        after = place;
    }
    return nullptr;
}

// The walk over every bullet, each one told weighed against the one the index would have told.
void Tell_Bullets_Checked(AbstractClass const* thing, bool all) {
    size_t after = SIZE_MAX;
    for (int i = 0; i < BulletPtrTracker.Count();) {
        AbstractClass* listener = BulletPtrTracker[i];
        if (Bullet_Holds(listener, thing)) {
            size_t place = 0;
            AbstractClass const* const indexed = Next_Bullet_Holder(thing, after, place);
            if (indexed != listener) Holders_Differ("bullets", thing, listener, indexed);
            after = place;
            ++ObjectsLeaving::Entries_Visited;
            listener->Detach(thing, all);
        }
        if (i < BulletPtrTracker.Count() && BulletPtrTracker[i] == listener) i++;
    }
    size_t place = 0;
    if (AbstractClass const* const extra = Next_Bullet_Holder(thing, after, place))
        Holders_Differ("bullets", thing, nullptr, extra);
}

// Only the bullets whose filed fields name the thing are asked, in the list's order, as the walk
// over all of them would: asked again after each one told, the index finds one that took the
// thing up meanwhile. Of what a bullet holds only its owner and target may name a live object:
// its types, its fireball, its parachute and its tag end through lists of their own, never here,
// and a bullet enters no cell, so that no chain makes it the one before another. Thousands of
// bullets walked for each of thousands of ends a frame made a battle's frame cost their product.
void Tell_Bullets(AbstractClass const* thing, bool all) {
    ListenerOrder const& order = BulletClass::Listening();
    // A dying bullet leaves the scaled ones through every bullet's notice; with most bullets
    // asked of every end, the index saves nothing; a list the order does not match (a load under
    // way, a suite's own) is walked whole.
    if (ObjectsLeaving::Every_Object_Told || order.Count() != size_t(BulletPtrTracker.Count()) ||
        (BulletClass::ScalableBullets.Count() > 0 && thing->Fetch_RTTI() == RTTI_BULLET) ||
        2 * order.Always_Count() > order.Count()) {
        Tell_Every_Bullet(thing, all);
        return;
    }
    if (HolderIndex::Checked()) {
        Tell_Bullets_Checked(thing, all);
        return;
    }
    size_t after = SIZE_MAX;
    size_t place = 0;
    while (AbstractClass* const listener = Next_Bullet_Holder(thing, after, place)) {
        after = place;
        ++ObjectsLeaving::Entries_Visited;
        listener->Detach(thing, all);
    }
}

void Detach_Object(AbstractClass const* thing, RTTIType kind, bool all) {
    ObjectsLeaving::Tell_Objects(thing, all);
    Tell_Particles(thing, all);
    Tell_Bullets(thing, all);
#if TV2_EDITION_QM
    BombListInstance.PointerGotInvalid(thing);
    KamikazeInstance.Remove(thing);
    for (int i = DiskLasers.Count() - 1; i >= 0; i--) DiskLasers[i]->PointerGotInvalid(thing);
    RadBeam::Detach(thing);
#else
    BombList.PointerGotInvalid(thing);
    Kamikazes.Remove(thing);
#endif
    if (Is_Techno_In_Air_Kind(kind)) AircraftTracker.Detach(thing);
    // A house's pick for its engineers is the one object pointer a house holds.
    if (kind == RTTI_BUILDING)
        for (int i = 0; i < Houses.Count(); ++i)
            if (Houses[i] != nullptr) Houses[i]->Detach(thing, all);
    Detach_From_Command_List(thing);
    TeamClass::Detach_All(thing, all);
    if (TacticalMap != nullptr) TacticalMap->Detach(thing, true);
    Logic.Detach(thing, all);
}

} // namespace

void Object_Listener_Left(AbstractClass const* listener) {
    Object_Order().Leave(listener);
}

ListenerOrder const& Object_Listening() {
    Sync_Object_Order();
    return Object_Order();
}

void Object_Fields_Unfiled() {
    Object_Fields_Filed = false;
    Object_Order().Clear();
}

namespace {

// The entries of a listener's own list, noted under what they name.
template <class List> void Note_Entries(void const* listener, List const& list, int count) {
    for (int i = 0; i < count; ++i) Note_Listed(listener, list[i]);
}

void Refile_Techno(TechnoClass* techno) {
    techno->Cargo.FirstPassenger.Refile();
    for (auto* field : {&techno->Target, &techno->SuspendedTarget, &techno->ArchiveTarget})
        field->Refile();
    for (auto* field : {&techno->FireParticleSystem, &techno->SparkParticleSystem, &techno->NaturalParticleSystem,
                        &techno->DamageParticleSystem, &techno->RailgunParticleSystem,
                        &techno->RefinerySmokeParticleSystemA, &techno->RefinerySmokeParticleSystemB,
                        &techno->DestructionParticleSystem})
        field->Refile();
    techno->Temporal.Refile();
    techno->CaptureManager.Refile();
    techno->SpawnManager.Refile();
    techno->SpawnOwner.Refile();
    techno->Wave.Refile();
    techno->EnterNearbyTarget.Refile();
#if TV2_EDITION_QM
    techno->Airstrike.Refile();
    techno->DrainTarget.Refile();
    for (auto* field : {&techno->Transporter, &techno->DrainedBy, &techno->LocomotorSource, &techno->BunkerLink,
                        &techno->ManipulatedBy})
        field->Refile();
    techno->DirectRockerLink.Refile();
    techno->LocomotorTarget.Refile();
#endif
    Note_Entries(techno, techno->Links, techno->Links.Length());
    Note_Entries(techno, techno->CurrentTargets, techno->CurrentTargets.Count());
    Note_Entries(techno, techno->AttackedTargets, techno->AttackedTargets.Count());
    if (techno->Is_Foot_Kind()) {
        FootClass* const foot = static_cast<FootClass*>(techno);
        for (auto* field : {&foot->Destination, &foot->SuspendedDestination, &foot->MegaDestination, &foot->MegaTarget})
            field->Refile();
        foot->TeamNext.Refile();
        foot->InfestedBy.Refile();
        Note_Entries(foot, foot->PlannedRoute, foot->PlannedRoute.Count());
        Note_Entries(foot, foot->NavigationQueue, foot->NavigationQueue.Count());
    }
    switch (techno->Fetch_RTTI()) {
    case RTTI_UNIT: {
        UnitClass* const unit = static_cast<UnitClass*>(techno);
        unit->Follower.Refile();
        unit->EnterTarget.Refile();
        break;
    }
    case RTTI_AIRCRAFT:
        static_cast<AircraftClass*>(techno)->PreferredDock.Refile();
        break;
    case RTTI_BUILDING: {
        BuildingClass* const building = static_cast<BuildingClass*>(techno);
        building->C4Planter.Refile();
        building->Spotlight.Refile();
        Note_Entries(building, building->Overpowerers, building->Overpowerers.Count());
        Note_Entries(building, building->Occupants, building->Occupants.Count());
        break;
    }
    default:
        break;
    }
}

} // namespace

void Refile_Object_Listeners() {
    for (int i = 0; i < ObjectPtrTracker.Count(); ++i) {
        AbstractClass* const listener = ObjectPtrTracker[i];
        if (!listener->Is_Object_Kind()) continue;
        static_cast<ObjectClass*>(listener)->NextObject.Refile();
        if (listener->Is_Techno_Kind()) Refile_Techno(static_cast<TechnoClass*>(listener));
        switch (listener->Fetch_RTTI()) {
        case RTTI_ANIM: {
            AnimClass* const anim = static_cast<AnimClass*>(listener);
            anim->OwnerObject.Refile();
            anim->AttachedBullet.Refile();
            break;
        }
        case RTTI_VOXELANIM:
            static_cast<VoxelAnimClass*>(listener)->AttachedSystem.Refile();
            break;
        default:
            break;
        }
    }
    Relist_Objects();
    Object_Fields_Filed = true;
}

namespace {

AbstractClass const* Unseen = nullptr;

} // namespace

void Delete_Unseen(AbstractClass* thing) {
    AbstractClass const* const outer = Unseen;
    Unseen = thing;
    delete thing;
    Unseen = outer;
}

void Detach_This_From_All(AbstractClass const* thing, bool all) {
    if (thing == Unseen) return;
    const RTTIType kind = thing->Fetch_RTTI();

    if (Is_Held(Map.PendingObject, thing)) Map.PendingObject = nullptr;
    if (Is_Held(Map.PendingObjectType, thing)) {
        Map.PendingObjectType = nullptr;
        Map.Set_Cursor_Shape(nullptr);
    }

    if (kind == RTTI_PARTICLESYSTEM && Is_Held(GasSystem, thing)) {
        GasSystem = nullptr;
        if (thing->Is_Object_Kind()) Detach_Object(thing, kind, all);
        return;
    }
    if (kind == RTTI_HOUSE) {
        Tell(HousePtrTracker, thing, all);
        Logic.Detach(thing, all);
        return;
    }
    if (kind == RTTI_ANIM) {
        Tell(AnimPtrTracker, thing, all);
        return;
    }
    if (thing->Is_Object_Kind()) {
        Detach_Object(thing, kind, all);
        return;
    }
    if (dynamic_cast<AbstractTypeClass const*>(thing) != nullptr) {
        Tell(AbstractTypePtrTracker, thing, all);
        if (Rule != nullptr) Rule->Detach(thing, all);
        return;
    }
    switch (kind) {
    case RTTI_FACTORY:
        Tell(FactoryPtrTracker, thing, all);
        Map.Detach(thing, true);
        break;
    case RTTI_TEAM:
        Tell(TeamPtrTracker, thing, all);
        break;
    case RTTI_TRIGGER:
        Tell_Trigger_Holders(thing, all);
        break;
    case RTTI_TAG:
        Tell(TagPtrTracker, thing, all);
        Map.Detach(thing, true);
        Logic.Detach(thing, all);
        break;
    case RTTI_ACTION:
    case RTTI_EVENT:
        Tell(EventActionPtrTracker, thing, all);
        break;
    case RTTI_WAYPOINT:
        Tell(WaypointPathPtrTracker, thing, all);
        break;
    case RTTI_NEURON:
        Tell(NeuronPtrTracker, thing, all);
        break;
    default:
        break;
    }
}

namespace {

ObjectsLeaving* Leaving_Objects = nullptr;

// An animation's end may reach the object it rides on, which may die with it: the animations
// end first, while what they ride on is still whole.
bool Ends_First(AbstractClass const* thing) {
    return thing->Fetch_RTTI() == RTTI_ANIM;
}

// Deletes one thing the way the end of the frame does.
void Delete_Thing(AbstractClass* thing) {
    if (thing->Release() == 0) return;
    const RTTIType kind = thing->Fetch_RTTI();
    if (thing->Is_Object_Kind() &&
        (kind == RTTI_BUILDING || kind == RTTI_UNIT || kind == RTTI_INFANTRY || kind == RTTI_AIRCRAFT)) {
        static_cast<ObjectClass*>(thing)->IsAlive = true;
    }
    delete thing;
}

// A vehicle, soldier, flyer or building holds others, and its own end reaches what it holds.
bool Tells_Holder(AbstractClass const* thing) {
    return thing->Is_Techno_Kind();
}

// The dying things whose ends walk the object list's listeners (objects other than animations):
// from these many on, the listeners that stay are looked over once rather than asked by each end.
constexpr size_t FILED_ENDS = 4;

bool Ends_Through_Object_List(AbstractClass const* thing) {
    return thing->Is_Object_Kind() && thing->Fetch_RTTI() != RTTI_ANIM;
}

// Whether the listener is one of the kinds Must_Tell asks, and none of whose answers holds for
// every end: what it holds then lies in the fields its image and lists name.
bool Answers_By_Fields(AbstractClass const* listener) {
    std::type_info const& kind = typeid(*listener);
    if (&kind == &typeid(AnimClass) || &kind == &typeid(VoxelAnimClass)) return true;
    if (&kind != &typeid(UnitClass) && &kind != &typeid(InfantryClass) && &kind != &typeid(AircraftClass) &&
        &kind != &typeid(BuildingClass))
        return false;
    TechnoClass const* const techno = static_cast<TechnoClass const*>(listener);
    if (techno->Cargo.FirstPassenger != nullptr || techno->SpawnManager != nullptr ||
        techno->Temporal != nullptr || techno->CaptureManager != nullptr)
        return false;
#if TV2_EDITION_QM
    if (techno->Airstrike != nullptr) return false;
#endif
    if (listener->Is_Foot_Kind() && static_cast<FootClass const*>(listener)->InfestedBy != nullptr)
        return false;
    return true;
}

// The saved map of the holder's kind: a suite's class made from one keeps that kind's fields
// where the kind does.
SavedMapStruct const* Holder_Map(AbstractClass const* holder) {
    switch (holder->Fetch_RTTI()) {
    case RTTI_UNIT:
        return Saved_Map("UnitClass");
    case RTTI_INFANTRY:
        return Saved_Map("InfantryClass");
    case RTTI_AIRCRAFT:
        return Saved_Map("AircraftClass");
    case RTTI_BUILDING:
        return Saved_Map("BuildingClass");
    default:
        return nullptr;
    }
}

// Every pointer field of the holder, whatever it names, and the entries of its lists of others:
// nothing it holds is missed, and what names no listener costs a no-op notice. Only the fields
// the map lists as pointers are read: padding and plain values hold no pointer, and an
// uninitialised word could name a listener by chance. A kind without a map is read word by word.
void Held_By(AbstractClass const* holder, std::vector<void const*>& held) {
    unsigned char const* const bytes = reinterpret_cast<unsigned char const*>(holder);
    size_t const size = size_t(holder->Fetch_Object_Size());
    SavedMapStruct const* const map = Holder_Map(holder);
    SavedFieldStruct const* const fields = Saved_Fields(map);
    if (fields != nullptr && map->Size <= size) {
        for (unsigned i = 0; i < map->Count; i++) {
            SavedFieldStruct const& field = fields[i];
            if (field.Kind != SAVED_POINTER) continue;
            uint64_t const end = std::min<uint64_t>(uint64_t(field.Offset) + field.Size, map->Size);
            for (uint64_t at = field.Offset; at + sizeof(void*) <= end; at += sizeof(void*)) {
                void const* word = nullptr;
                std::memcpy(&word, bytes + at, sizeof word);
                if (word != nullptr) held.push_back(word);
            }
        }
    } else {
        for (size_t at = 0; at + sizeof(void*) <= size; at += alignof(void*)) {
            void const* word = nullptr;
            std::memcpy(&word, bytes + at, sizeof word);
            if (word != nullptr) held.push_back(word);
        }
    }
    auto const add = [&held](auto const& list, int count) {
        for (int i = 0; i < count; ++i) held.push_back(list[i]);
    };
    if (holder->Is_Techno_Kind()) {
        TechnoClass const* const techno = static_cast<TechnoClass const*>(holder);
        add(techno->Links, techno->Links.Length());
        add(techno->CurrentTargets, techno->CurrentTargets.Count());
        add(techno->AttackedTargets, techno->AttackedTargets.Count());
    }
    if (holder->Is_Foot_Kind()) {
        FootClass const* const foot = static_cast<FootClass const*>(holder);
        add(foot->PlannedRoute, foot->PlannedRoute.Count());
        add(foot->NavigationQueue, foot->NavigationQueue.Count());
    }
    if (holder->Fetch_RTTI() == RTTI_BUILDING) {
        BuildingClass const* const building = static_cast<BuildingClass const*>(holder);
        add(building->Overpowerers, building->Overpowerers.Count());
        add(building->Occupants, building->Occupants.Count());
    }
}

} // namespace

ObjectsLeaving::ObjectsLeaving(std::vector<AbstractClass*> const& dying)
    : Dying(dying.begin(), dying.end()), Outer(Leaving_Objects) {
    Leaving_Objects = this;
    Filed = !Every_Object_Told &&
            size_t(std::count_if(dying.begin(), dying.end(), Ends_Through_Object_List)) >= FILED_ENDS;
    // Where the listeners stand and what the dying holders hold, before any of them leaves.
    if (Filed || std::any_of(dying.begin(), dying.end(), Tells_Holder)) {
        Order.reserve(size_t(ObjectPtrTracker.Count()));
        Entries_Visited += unsigned(ObjectPtrTracker.Count());
        for (int i = 0; i < ObjectPtrTracker.Count(); ++i) {
            void const* const listener = ObjectPtrTracker[i];
            Order.emplace(listener, size_t(i));
            if (i == 0 || std::less<void const*>()(listener, Lowest)) Lowest = listener;
            if (i == 0 || std::less<void const*>()(Highest, listener)) Highest = listener;
        }
        NextPlace = size_t(ObjectPtrTracker.Count());
        for (AbstractClass* thing : dying) {
            if (Tells_Holder(thing)) Note_Held(thing);
        }
    }
    if (Filed) {
        std::less<void const*> const below;
        for (size_t i = 0; i < dying.size(); ++i) {
            void const* const thing = dying[i];
            if (i == 0 || below(thing, DyingLowest)) DyingLowest = thing;
            if (i == 0 || below(DyingHighest, thing)) DyingHighest = thing;
        }
        for (int i = 0; i < ObjectPtrTracker.Count(); ++i) {
            AbstractClass* const listener = ObjectPtrTracker[i];
            if (Dying.count(listener) == 0) Note_Staying(listener);
        }
    }
    if (std::any_of(dying.begin(), dying.end(),
                    [](AbstractClass const* thing) { return thing->Fetch_RTTI() == RTTI_TRIGGER; }))
        Skip_Dying_Triggers(dying);
    // The listener lists first: only the objects that stay are told.
    for (TrackerClass* list :
         {&ObjectPtrTracker, &AbstractTypePtrTracker, &TagPtrTracker, &ObjectsToDelete}) {
        if (!dying.empty()) Leave_List(*list, dying.front());
    }
}

// Told one by one, each holder of a dying trigger steps to the one after it, and again while that
// one dies too, a trigger that would come back to itself stopping: each holder that stays takes
// the first trigger along its chain that stays, or none when the chain runs among the dying only.
// Their ends then reach no one; a listener of another kind (a loaded one) is told of each now.
void ObjectsLeaving::Skip_Dying_Triggers(std::vector<AbstractClass*> const& dying) {
    size_t const bound = Dying.size() + 1;
    auto const first_staying = [&](TriggerClass* at) {
        for (size_t steps = 0; at != nullptr && Dying.count(at) != 0; ++steps) {
            if (steps == bound) return static_cast<TriggerClass*>(nullptr);
            at = at->Next;
        }
        return at;
    };
    for (int i = 0; i < TriggerPtrTracker.Count(); ++i) {
        AbstractClass* const listener = TriggerPtrTracker[i];
        ++Entries_Visited;
        if (Dying.count(listener) != 0) continue;
        switch (listener->Fetch_RTTI()) {
        case RTTI_TRIGGER: {
            TriggerClass* const trigger = static_cast<TriggerClass*>(listener);
            trigger->Next = first_staying(trigger->Next);
            if (trigger->Next == trigger) trigger->Next = nullptr;
            break;
        }
        case RTTI_TAG: {
            TagClass* const tag = static_cast<TagClass*>(listener);
            tag->AttachedTrigger = first_staying(tag->AttachedTrigger);
            break;
        }
        default:
            for (AbstractClass const* thing : dying)
                if (thing->Fetch_RTTI() == RTTI_TRIGGER) listener->Detach(thing, true);
            break;
        }
    }
    SkipsTriggers = true;
}

ObjectsLeaving::~ObjectsLeaving() {
    Leaving_Objects = Outer;
}

unsigned long long ObjectsLeaving::Entries_Visited = 0;

bool ObjectsLeaving::Leaves_Together(AbstractClass const* thing) {
    switch (thing->Fetch_RTTI()) {
    case RTTI_ANIM:
    case RTTI_OVERLAY:
    case RTTI_SMUDGE:
    case RTTI_TERRAIN:
    case RTTI_ISOTILE:
    case RTTI_UNIT:
    case RTTI_INFANTRY:
    case RTTI_AIRCRAFT:
    case RTTI_BUILDING:
    // Triggers, retired in their thousands with their tags, sweep their lists once.
    case RTTI_TRIGGER:
        return true;
    default:
        return false;
    }
}

bool ObjectsLeaving::Swept(void const* list, AbstractClass const* thing,
                           void (*sweep)(void* list, std::unordered_set<AbstractClass const*> const& dying)) {
    for (ObjectsLeaving* at = Leaving_Objects; at != nullptr; at = at->Outer) {
        if (at->Dying.count(thing) == 0) continue;
        if (!at->SweptLists.insert(list).second) return true;
        sweep(const_cast<void*>(list), at->Dying);
        // Swept off the object list, they are no longer among the listeners an outer group asks.
        if (list != static_cast<void const*>(&ObjectPtrTracker)) return true;
        for (AbstractClass const* dying : at->Dying) Object_Listener_Left(dying);
        for (ObjectsLeaving* outer = at->Outer; outer != nullptr; outer = outer->Outer) {
            if (!outer->Filed) continue;
            for (AbstractClass const* dying : at->Dying)
                if (outer->Dying.count(dying) == 0) outer->Order.erase(dying);
        }
        return true;
    }
    return false;
}

void ObjectsLeaving::Gone(AbstractClass const* thing) {
    HolderIndex::Forget_Noted(thing);
    // Whatever is made at its address later is no listener they knew.
    for (ObjectsLeaving* at = Leaving_Objects; at != nullptr; at = at->Outer) {
        at->Dying.erase(thing);
        if (at->Order.empty()) continue;
        at->Order.erase(thing);
        at->Holders.erase(thing);
        at->Staying.erase(thing);
    }
}

void ObjectsLeaving::Unlisted(AbstractClass const* thing) {
    Object_Listener_Left(thing);
    for (ObjectsLeaving* at = Leaving_Objects; at != nullptr; at = at->Outer) {
        if (at->Filed && at->Dying.count(thing) == 0) at->Order.erase(thing);
    }
}

void ObjectsLeaving::Note_Staying(AbstractClass* listener) {
    if (!Answers_By_Fields(listener)) {
        if (StrangerSet.insert(listener).second) Strangers.push_back(listener);
        return;
    }
    std::vector<void const*>& held = Held;
    held.clear();
    Held_By(listener, held);
    ++Entries_Visited;
    std::less<void const*> const below;
    for (void const* thing : held) {
        if (below(thing, DyingLowest) || below(DyingHighest, thing)) continue;
        if (thing == listener || Dying.count(static_cast<AbstractClass const*>(thing)) == 0) continue;
        ++Entries_Visited;
        std::vector<AbstractClass*>& holders = Staying[thing];
        if (holders.empty() || holders.back() != listener) holders.push_back(listener);
    }
}

void ObjectsLeaving::Tell_Filed(AbstractClass const* thing, bool all) {
    struct Turn {
        size_t place;
        AbstractClass* listener;
        bool dying;
    };
    std::vector<Turn> turns;
    auto const place = [this](void const* listener) {
        auto const found = Order.find(listener);
        return found != Order.end() ? found->second : SIZE_MAX;
    };
    if (auto const found = Holders.find(thing); found != Holders.end()) {
        for (AbstractClass* holder : found->second) turns.push_back({place(holder), holder, true});
        Holders.erase(found);
    }
    // Those that left the list since are no longer listed.
    auto const listed_turn = [&](AbstractClass* listener) {
        auto const found = Order.find(listener);
        if (found != Order.end() && Dying.count(listener) == 0)
            turns.push_back({found->second, listener, false});
    };
    if (auto const found = Staying.find(thing); found != Staying.end()) {
        std::vector<AbstractClass*> const staying = std::move(found->second);
        Staying.erase(found);
        for (AbstractClass* listener : staying) listed_turn(listener);
    }
    for (AbstractClass* listener : Strangers) listed_turn(listener);
    Entries_Visited += turns.size();
    std::stable_sort(turns.begin(), turns.end(),
                     [](Turn const& a, Turn const& b) { return a.place < b.place; });
    turns.erase(std::unique(turns.begin(), turns.end(),
                            [](Turn const& a, Turn const& b) {
                                return a.place == b.place && a.listener == b.listener;
                            }),
                turns.end());
    for (Turn const& turn : turns) {
        AbstractClass* const listener = turn.listener;
        if (turn.dying) {
            // One that has ended is not told, nor the thing of its own end.
            if (listener == thing || Dying.count(listener) == 0) continue;
            listener->Detach(thing, all);
            Note_Held(listener);
            continue;
        }
        // One told before may have ended it or taken it off the list.
        if (Order.count(listener) == 0 || Dying.count(listener) != 0) continue;
        if (!Must_Tell(listener, thing, all)) continue;
        listener->Detach(thing, all);
        if (Order.count(listener) != 0) Note_Staying(listener);
    }
    // The listeners made since stand after all the others: each is asked, and given a place so
    // that the ends after this one find it filed.
    TrackerClass& list = ObjectPtrTracker;
    int first = list.Count();
    while (first > 0 && Order.count(list[first - 1]) == 0) --first;
    for (int i = first; i < list.Count();) {
        AbstractClass* const listener = list[i];
        ++Entries_Visited;
        if (Must_Tell(listener, thing, all)) {
            listener->Detach(thing, all);
            if (i >= list.Count() || list[i] != listener) continue;
        }
        i++;
    }
    for (int i = first; i < list.Count(); ++i) {
        AbstractClass* const listener = list[i];
        if (Order.count(listener) != 0 || Dying.count(listener) != 0) continue;
        Order.emplace(listener, NextPlace++);
        Note_Staying(listener);
    }
}

void ObjectsLeaving::Note_Held(AbstractClass* holder) {
    // One that was no listener would not have been told one by one either.
    if (Order.count(holder) == 0) return;
    std::vector<void const*>& held = Held;
    held.clear();
    Held_By(holder, held);
    // The holder looked over, and each listed thing it names filed. Most words of an image name
    // no listener: those outside the listeners' addresses are not looked up.
    ++Entries_Visited;
    std::less<void const*> const below;
    for (void const* thing : held) {
        if (below(thing, Lowest) || below(Highest, thing)) continue;
        if (thing == holder || Order.count(thing) == 0) continue;
        ++Entries_Visited;
        std::vector<AbstractClass*>& holders = Holders[thing];
        if (holders.empty() || holders.back() != holder) holders.push_back(holder);
    }
}

void ObjectsLeaving::Tell_Objects(AbstractClass const* thing, bool all) {
    for (ObjectsLeaving* filed = Leaving_Objects; filed != nullptr; filed = filed->Outer) {
        if (filed->Dying.count(thing) == 0) continue;
        if (filed->Filed) {
            filed->Tell_Filed(thing, all);
            return;
        }
        break;
    }
    ObjectsLeaving* at = Leaving_Objects;
    std::vector<AbstractClass*> held;
    for (; at != nullptr; at = at->Outer) {
        auto const found = at->Holders.find(thing);
        if (found == at->Holders.end()) continue;
        held = std::move(found->second);
        at->Holders.erase(found);
        break;
    }
    if (held.empty()) {
        Tell_Object_Listeners(thing, all);
        return;
    }
    // Those made since they began to leave stand after all the others.
    constexpr size_t after_all = SIZE_MAX;
    auto const place = [at](void const* listener) {
        auto const found = at->Order.find(listener);
        return found != at->Order.end() ? found->second : after_all;
    };
    // Their places as they stand now: one that ends while others are told keeps its turn.
    std::vector<std::pair<size_t, AbstractClass*>> turns;
    turns.reserve(held.size());
    for (AbstractClass* holder : held) turns.emplace_back(place(holder), holder);
    std::stable_sort(turns.begin(), turns.end(),
                     [](auto const& a, auto const& b) { return a.first < b.first; });
    turns.erase(std::unique(turns.begin(), turns.end()), turns.end());
    size_t next = 0;
    auto const tell_held = [&](size_t before) {
        for (; next < turns.size() && (turns[next].first < before || before == after_all); ++next) {
            AbstractClass* const holder = turns[next].second;
            // One that has ended is not told, nor the thing of its own end.
            if (holder == thing || at->Dying.count(holder) == 0) continue;
            ++Entries_Visited;
            holder->Detach(thing, all);
            at->Note_Held(holder);
        }
    };
    for (int i = 0; i < ObjectPtrTracker.Count();) {
        AbstractClass* const listener = ObjectPtrTracker[i];
        tell_held(place(listener));
        // A holder told may have changed the list: the entry is looked at again.
        if (i >= ObjectPtrTracker.Count() || ObjectPtrTracker[i] != listener) continue;
        if (!Every_Object_Told) Ask_Ahead(ObjectPtrTracker, i, true);
        if (!Every_Object_Told && !Must_Tell(listener, thing, all)) {
            i++;
            continue;
        }
        ++Entries_Visited;
        listener->Detach(thing, all);
        if (i < ObjectPtrTracker.Count() && ObjectPtrTracker[i] == listener) i++;
    }
    tell_held(after_all);
}

bool ObjectsLeaving::Skipped_Trigger(AbstractClass const* thing) {
    for (ObjectsLeaving* at = Leaving_Objects; at != nullptr; at = at->Outer) {
        if (at->Dying.count(thing) != 0) return at->SkipsTriggers;
    }
    return false;
}

bool ObjectsLeaving::Is_Dying(AbstractClass const* thing) {
    for (ObjectsLeaving* at = Leaving_Objects; at != nullptr; at = at->Outer) {
        if (at->Dying.count(thing) != 0) return true;
    }
    return false;
}

void Delete_Together(std::vector<AbstractClass*> const& things) {
    std::vector<AbstractClass*> together;
    std::vector<AbstractClass*> after;
    std::unordered_set<AbstractClass const*> seen;
    for (AbstractClass* thing : things) {
        if (!ObjectsLeaving::Leaves_Together(thing) || !seen.insert(thing).second) continue;
        (Ends_First(thing) ? together : after).push_back(thing);
    }
    together.insert(together.end(), after.begin(), after.end());
    if (together.empty()) return;
    ObjectsLeaving const leaving(together);
    for (AbstractClass* thing : together) {
        // One of them may have ended another already.
        if (ObjectsLeaving::Is_Dying(thing)) Delete_Thing(thing);
    }
}

void Process_Deferred_Deletion() {
    // Things retired while others end are taken in the next round.
    for (;;) {
        std::vector<AbstractClass*> inactive;
        for (int i = 0; i < ObjectsToDelete.Count(); ++i) {
            if (ObjectsToDelete[i]->Is_Inactive()) inactive.push_back(ObjectsToDelete[i]);
        }
        if (inactive.empty()) return;
        Delete_Together(inactive);
        // The others as the list has them, one by one, each taking all its entries off first. The
        // triggers their ends retire go together in the next round: nothing but their own tag's
        // chain names them, which no other end here reaches.
        int i = 0;
        while (i < ObjectsToDelete.Count()) {
            AbstractClass* thing = ObjectsToDelete[i];
            if (!thing->Is_Inactive() || thing->Fetch_RTTI() == RTTI_TRIGGER) {
                i++;
                continue;
            }
            while (ObjectsToDelete.Delete(thing)) {
            }
            Delete_Thing(thing);
        }
    }
}
