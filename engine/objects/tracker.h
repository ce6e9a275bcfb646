// The listener lists through which every holder of a pointer lets go of a dying thing, the
// detaching walk over them, and the list of things freed at the end of the frame.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/vector.h"

class AbstractClass;

typedef DynamicVectorClass<AbstractClass*> TrackerClass;

extern TrackerClass ObjectPtrTracker;
extern TrackerClass AbstractTypePtrTracker;
extern TrackerClass TagPtrTracker;
extern TrackerClass TriggerPtrTracker;
extern TrackerClass AnimPtrTracker;
extern TrackerClass FactoryPtrTracker;
extern TrackerClass EventActionPtrTracker;
extern TrackerClass WaypointPathPtrTracker;
extern TrackerClass TeamPtrTracker;
extern TrackerClass HousePtrTracker;
extern TrackerClass NeuronPtrTracker;
extern TrackerClass ObjectsToDelete;
// Particles listen for the ends of objects apart from the others: of what an object's end reaches
// (a tag, the next object in a cell, a parachute) a particle can hold only what its own fields
// name, so only those whose fields name the thing are told, after the object list.
extern TrackerClass ParticlePtrTracker;
// Bullets too: one is told of an object's end only where what it holds names the thing (its
// links, owner, types, target), after the particles.
extern TrackerClass BulletPtrTracker;

// The same lists under their second names.
namespace PointerExpiredNotification {
extern TrackerClass& NotifyInvalidObject;
extern TrackerClass& NotifyInvalidType;
extern TrackerClass& NotifyInvalidTag;
extern TrackerClass& NotifyInvalidAnim;
extern TrackerClass& NotifyInvalidFactory;
extern TrackerClass& NotifyInvalidWaypoint;
extern TrackerClass& NotifyInvalidTeam;
extern TrackerClass& NotifyInvalidHouse;
} // namespace PointerExpiredNotification

// Tells every holder, chosen by the kind of the thing, to let go of it. The thing is not null.
void Detach_This_From_All(AbstractClass const* thing, bool all = true);
// Frees every listed thing that reports itself inactive.
void Process_Deferred_Deletion();
// Deletes a thing that nothing but its maker has seen (an object made for a map line and refused
// before it was placed): no holder can name it, so none is told.
void Delete_Unseen(AbstractClass* thing);

// Objects that die together (overlays, smudges, terrain, laid tiles, vehicles, soldiers, flyers
// and buildings, and animations, which end first): each list they are on drops them all in one
// pass, at the first of them to leave it, and the objects that stay are told of each end. A dying
// vehicle, soldier, flyer or building is told only of the ends of what it holds, when and in the
// order it would have been told one by one. One by one, thousands of them would each walk the
// others, and the lists would move under each: their number squared.
class ObjectsLeaving {
public:
    explicit ObjectsLeaving(std::vector<AbstractClass*> const& dying);
    ~ObjectsLeaving();
    ObjectsLeaving(ObjectsLeaving const&) = delete;
    ObjectsLeaving& operator=(ObjectsLeaving const&) = delete;

    // Whether a destructor may leave its objects together with others of this kind.
    static bool Leaves_Together(AbstractClass const* thing);
    // Called as the thing leaves `list`: true when its group swept the list of them all (now, or
    // at an earlier one's leaving), so that the thing is no longer on it.
    static bool Swept(void const* list, AbstractClass const* thing,
                      void (*sweep)(void* list, std::unordered_set<AbstractClass const*> const& dying));
    // The thing's end is over: an object made later at its address is no longer one of them.
    static void Gone(AbstractClass const* thing);
    // The thing left the object list on its own, not with its group: it is asked nothing more.
    static void Unlisted(AbstractClass const* thing);
    // Whether the thing is one of those still to be deleted.
    static bool Is_Dying(AbstractClass const* thing);
    // Whether the thing is a trigger of a group whose holders were stepped past it.
    static bool Skipped_Trigger(AbstractClass const* thing);
    // Tells the listeners of the object list that the thing ends, and with them, in the list's
    // order, the dying objects that hold it.
    static void Tell_Objects(AbstractClass const* thing, bool all);
    // The list entries looked at by leavings and sweeps since the start: the work of a deletion,
    // which tests weigh against the number of things it ended.
    static unsigned long long Entries_Visited;
    // Every listener of the object list is told of every object's end, not only those that may
    // hold it (TV2_NATIVE_TELL_EVERY_OBJECT set): the same game, slower, against which the checks
    // weigh the holders' telling.
    static bool Every_Object_Told;

private:
    // Files under each thing it names the dying object that holds it.
    void Note_Held(AbstractClass* holder);
    // Steps the triggers and tags that stay past the dying triggers they hold.
    void Skip_Dying_Triggers(std::vector<AbstractClass*> const& dying);
    // Files the listener that stays under each dying thing it may name, or among those asked of
    // every end.
    void Note_Staying(AbstractClass* listener);
    // Tells the thing's end to those filed under it and those asked of every end, and asks the
    // listeners made since, all in the list's order.
    void Tell_Filed(AbstractClass const* thing, bool all);

    std::unordered_set<AbstractClass const*> Dying;
    std::unordered_set<void const*> SweptLists;
    // Where each listener of the object list stood when they began to leave, and the dying
    // holders of each listed thing: kept only when holders are among the dying.
    std::unordered_map<void const*, size_t> Order;
    std::unordered_map<void const*, std::vector<AbstractClass*>> Holders;
    // The lowest and highest address among the listeners, and the words of the holder looked at.
    void const* Lowest = nullptr;
    void const* Highest = nullptr;
    std::vector<void const*> Held;
    // With enough objects among the dying, the listeners that stay are looked over once: under
    // each dying thing those whose fields may name it, and apart those of a kind asked of every
    // end, so that each end asks only them rather than every listener. Listeners made since are
    // given places after all the others as the ends meet them.
    std::unordered_map<void const*, std::vector<AbstractClass*>> Staying;
    std::vector<AbstractClass*> Strangers;
    std::unordered_set<void const*> StrangerSet;
    void const* DyingLowest = nullptr;
    void const* DyingHighest = nullptr;
    size_t NextPlace = 0;
    bool Filed = false;
    ObjectsLeaving* Outer;
    bool SkipsTriggers = false;
};

// The lowest place of the object list an entry left since its listeners were last sorted by kind:
// an object made later at a freed one's address may stand where that one stood.
void Object_List_Cut(void const* list, int at);
// The listener left the object list (every way off it calls this, `ObjectsLeaving::Unlisted`
// among them): the index of its holders forgets it.
void Object_Listener_Left(AbstractClass const* listener);
// A load writes the listeners' fields unfiled: until `Refile_Object_Listeners`, every end of an
// object walks the whole list.
void Object_Fields_Unfiled();
// Files every tracked field and listed entry of the object list's listeners again, in the list's
// order as it stands after a load.
void Refile_Object_Listeners();
// The object list's listeners by place, brought up to the list.
class ListenerOrder;
ListenerOrder const& Object_Listening();

// Takes a dying thing off one of its lists: with its group in one sweep, or alone, from the end,
// where the newest and the first to die of a list emptied from its end are found at once.
template <class T> void Leave_List(DynamicVectorClass<T*>& list, T const* thing) {
    auto const sweep = [](void* whole, std::unordered_set<AbstractClass const*> const& dying) {
        auto& vector = *static_cast<DynamicVectorClass<T*>*>(whole);
        int kept = 0;
        ObjectsLeaving::Entries_Visited += unsigned(vector.Count());
        for (int i = 0; i < vector.Count(); ++i) {
            if (dying.count(static_cast<AbstractClass const*>(vector[i])) == 0) vector[kept++] = vector[i];
        }
        vector.Set_Active(kept);
        Object_List_Cut(whole, 0);
    };
    if (ObjectsLeaving::Swept(&list, static_cast<AbstractClass const*>(thing), sweep)) return;
    for (int i = list.Count() - 1; i >= 0; --i) {
        ++ObjectsLeaving::Entries_Visited;
        if (list[i] == thing) {
            Object_List_Cut(&list, i);
            list.Delete_Index(i);
            if (static_cast<void const*>(&list) == static_cast<void const*>(&ObjectPtrTracker))
                ObjectsLeaving::Unlisted(static_cast<AbstractClass const*>(thing));
            return;
        }
    }
}

// A kind with a listener list of its own: a new object is the object list's newest entry and moves
// to the kind's list; a dying one leaves it from its end, true when it was on it.
inline void Join_Own_List(TrackerClass& own, AbstractClass* thing) {
    int const last = ObjectPtrTracker.Count() - 1;
    if (last < 0 || ObjectPtrTracker[last] != thing) return;
    Object_List_Cut(&ObjectPtrTracker, last);
    ObjectPtrTracker.Delete_Index(last);
    Object_Listener_Left(thing);
    own.Add(thing);
}
inline bool Leave_Own_List(TrackerClass& own, AbstractClass const* thing) {
    int const before = own.Count();
    Leave_List(own, thing);
    return own.Count() < before;
}

// Deletes those of the things that may leave together, together; the others stay as they are.
void Delete_Together(std::vector<AbstractClass*> const& things);
