// The house's production lines: the primary factory and pending mark of each queue, orders that
// start, queue and drop production, and the delivery of what a line finished.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/slavemanager.h"
#include "combat/super.h"
#include "display/bkmous.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "game/helpers.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/map.h"
#include "objects/factory.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "techno/techno.h"
#if !TV2_EDITION_QM
#include "winport/native/debug_output.h"
#endif

#include <cstdio>

// Update_Factories adds an entry of house, kind and naval flag on each call, before it looks at
// the line, so a house with no factory in that queue leaves one too. The category is not recorded.
DynamicVectorClass<HouseFactoryUpdate> HouseFactoryUpdates;

namespace {

bool Is_Building_Kind(RTTIType kind) {
    return kind == RTTI_BUILDING || kind == RTTI_BUILDINGTYPE;
}

// The queue's slot: aircraft, infantry, land vehicles, ships, buildings; defences (category 5)
// take the ninth. -1 for a kind without a queue.
int Queue_Slot(RTTIType kind, bool naval, int category) {
    switch (kind) {
    case RTTI_AIRCRAFT:
    case RTTI_AIRCRAFTTYPE:
        return 0;
    case RTTI_INFANTRY:
    case RTTI_INFANTRYTYPE:
        return 1;
    case RTTI_UNIT:
    case RTTI_UNITTYPE:
        return naval ? 3 : 2;
    case RTTI_BUILDING:
    case RTTI_BUILDINGTYPE:
        // Category 5 has its own line, so a defence and another building can be in production
        // together; all other categories share slot 4.
        return category == 5 ? 8 : 4;
    default:
        return -1;
    }
}

// The local player's tab of the kind shows the change.
void Repaint_Sidebar_Tab(HouseClass const* house, RTTIType kind, int heap_index) {
    if (house != PlayerPtr) return;
    Map.Flag_Tab_To_Redraw(SidebarClass::Which_Tab(kind, heap_index));
}

void Refused(TechnoTypeClass const* type, char const* why) {
#if TV2_EDITION_QM
    (void)type;
    (void)why;
#else
    DebugString("Request to Begin_Production of '%s' was rejected. %s\n", type != nullptr ? type->IDName : "",
                why);
#endif
}

} // namespace

int HouseClass::Build_Category(RTTIType kind, int heap_index) const {
    // 0 is the answer for anything that is not a building and for an index out of range;
    // Abandon_Production relies on it to tell unit lines from building lines.
    if (!Is_Building_Kind(kind) || heap_index < 0 || heap_index >= BuildingTypes.Count()) return 0;
    BuildingTypeClass const* const type = BuildingTypes[heap_index];
    return type != nullptr ? int(type->BuildCat) : 0;
}

FactoryClass* HouseClass::Fetch_Factory(RTTIType kind, bool naval, int category) const {
    int const slot = Queue_Slot(kind, naval, category);
    // A kind without a queue gives -1, which must be caught before it is used as an index.
    return slot < 0 ? nullptr : Factories[slot];
}

void HouseClass::Set_Factory(FactoryClass* factory, RTTIType kind, bool naval, int category) {
    int const slot = Queue_Slot(kind, naval, category);
    if (slot >= 0) Factories[slot] = factory;
}

void Assign_Primary_Factory(HouseClass* house, RTTIType kind, bool naval, int category,
                            FactoryClass* factory) {
    if (house != nullptr) house->Set_Factory(factory, kind, naval, category);
}

void HouseClass::Assign_Production_Pending(RTTIType kind, bool naval, int category, bool value) {
    int const slot = Queue_Slot(kind, naval, category);
    if (slot < 0) return;
    ProductionPending[slot] = value;
    // The sidebar sends a soldier and a vehicle from one tab: marking one holds the other.
    if (slot == 1) ProductionPending[naval ? 3 : 2] = value;
}

void HouseClass::Set_Production_Pending(RTTIType kind, bool naval, int category) {
    Assign_Production_Pending(kind, naval, category, true);
}

void HouseClass::Clear_Production_Pending(RTTIType kind, bool naval, int category) {
    Assign_Production_Pending(kind, naval, category, false);
}

bool HouseClass::Is_Production_Pending(RTTIType kind, bool naval, int category) const {
    int const slot = Queue_Slot(kind, naval, category);
    return slot >= 0 && ProductionPending[slot];
}

int HouseClass::Begin_Production(RTTIType kind, int heap_index, bool naval, bool from_queue) {
    int const category = Build_Category(kind, heap_index);
    // The pending mark is dropped before any check, so a refused order does not leave the queue
    // marked. The return value is 0 for an accepted order and 3 for a refused one.
    Clear_Production_Pending(kind, naval, category);
    int const slot = Queue_Slot(kind, naval, category);
    TechnoTypeClass const* const type = Fetch_Techno_Type(kind, heap_index);
    if (slot < 0 || type == nullptr) return 3;

    bool hold = false;
    if (type->Who_Can_Build_Me(false, true, true, this) == nullptr) {
        // A new order is refused when the first query finds no builder. One coming from the queue
        // gets a second query with other terms and, if that finds a builder, goes ahead but is
        // started on hold.
        if (!from_queue || type->Who_Can_Build_Me(true, false, true, this) == nullptr) {
            Refused(type, "No-one can build.");
            return 3;
        }
        hold = true;
    }

    FactoryClass* factory = Factories[slot];
    if (factory == nullptr) factory = new FactoryClass;
    // The order abandons what the line held: the deleted object must not retire the line under us.
    FactoryHold const hold_line(factory);
    // A building line that is running refuses another order, so buildings do not stack up; a
    // suspended line passes, which lets the held building be resumed.
    if (Is_Building_Kind(kind) && factory->Production.Rate != 0 && !factory->IsSuspended) {
        Refused(type, "Cannot queue buildings.");
        return 3;
    }
    Assign_Primary_Factory(this, kind, naval, category, factory);

    TechnoClass const* const held = factory->Get_Object();
    // Ordering the type that the line holds suspended continues that object. Set is skipped, so
    // nothing new is created or queued.
    bool const resumed = factory->IsSuspended && held != nullptr && held->Techno_Type_Class() == type;
    if (!resumed) {
        if (!factory->Set(*type, *this, from_queue)) {
            Refused(type, "Factory was unable to create the requested object");
            // After a failure the line is retired only if it holds no object and has an empty
            // queue; otherwise its earlier work must go on.
            if (factory->Get_Object() == nullptr && factory->QueuedObjects.Count() == 0) {
#if !TV2_EDITION_QM
                DebugString("type=%d\n", int(kind));
                DebugString("Frame == %d\n", int(::Frame));
                DebugString("fptr->QueuedObjects.Count() == %d\n", factory->QueuedObjects.Count());
                DebugString("Object->RTTI == %d\n", -1);
                DebugString("Object->HeapID == %d\n", -1);
                DebugString("IsSuspended\t= %d\n", int(factory->IsSuspended));
#endif
                Retire_Factory(factory);
            }
            return 3;
        }
        // A non-empty queue after a fresh order means the line is already busy and the order waits
        // its turn, so only the sidebar is refreshed and the line is not started again.
        if (!from_queue && factory->QueuedObjects.Count() > 0) {
            Repaint_Sidebar_Tab(this, kind, heap_index);
            return 0;
        }
    }
    // No progress is credited for the network's delay: it would need a line that was running
    // before Start, and Set leaves every line it starts on hold.
    factory->Start(hold);
    // The sidebar's line acts for its seat alone; a network game's house that the computer plays
    // (-DEMOAI on every seat) must take the same steps on each seat, so it has none.
    bool const seats_computer = !IsHuman && (Session.Type == GAME_IPX || Session.Type == GAME_INTERNET);
    if (this == PlayerPtr && !seats_computer) Map.Factory_Link(factory, kind, heap_index);
    return 0;
}

// The house's working factories of the kind, as the buildings on the map count them in.
int HouseClass::Factory_Count(RTTIType kind, bool naval) const {
    // Factory_Counter is not const, hence the cast; the counter is only read here, and a kind
    // without one counts as 0.
    int const* const count = const_cast<HouseClass*>(this)->Factory_Counter(kind, naval);
    return count != nullptr ? *count : 0;
}

// The player's own hold: the line waits until the player orders the type again.
int HouseClass::Suspend_Production(RTTIType kind, int heap_index, bool naval) {
    // A building's queue follows its type's category: without the type there is no queue to hold.
    if (Is_Building_Kind(kind) && (heap_index < 0 || heap_index >= BuildingTypes.Count())) {
        std::fprintf(stderr, "house: hold of building type %d refused: no such type\n", heap_index);
        return 3;
    }
    int const slot = Queue_Slot(kind, naval, Build_Category(kind, heap_index));
    FactoryClass* const factory = slot >= 0 ? Factories[slot] : nullptr;
    if (factory == nullptr) return 3;
    // The argument true marks this as the player's own hold, in contrast to the Suspend(false)
    // that Update_Factories uses when a builder drops out.
    factory->Suspend(true);
    Repaint_Sidebar_Tab(this, kind, heap_index);
    return 0;
}

int HouseClass::Abandon_Production(RTTIType kind, int heap_index, bool naval, bool all) {
#if !TV2_EDITION_QM
    // In this edition an order drops a single item, whatever the caller asked for.
    all = false;
#endif
    int const category = Build_Category(kind, heap_index);
    int const slot = Queue_Slot(kind, naval, category);
    FactoryClass* const factory = slot >= 0 ? Factories[slot] : nullptr;
    if (factory == nullptr) return 3;
    FactoryHold const hold_line(factory);

    // Queued copies go before the object being built. With two more of the type queued, a single
    // cancel removes one copy and returns, leaving the current object in progress; with all set,
    // every copy goes and the current object is considered next.
    if (category == 0 && heap_index >= 0 && factory->QueuedObjects.Count() > 0) {
        TechnoTypeClass const* const type = Fetch_Techno_Type(kind, heap_index);
        bool removed = false;
        while (type != nullptr && factory->Remove_From_Queue(type)) {
            removed = true;
            if (!all) break;
        }
        if (removed) {
            Repaint_Sidebar_Tab(this, kind, heap_index);
            if (!all) return 0;
        }
    }

    TechnoClass const* const object = factory->Get_Object();
    // An index of -1 skips the type check and drops whatever the line holds. A building line with
    // no object skips it too, so that it can be cleaned up below.
    if (heap_index != -1 && !(category != 0 && object == nullptr)) {
#if TV2_EDITION_QM
        bool const compare = true;
#else
        bool const compare = category == 0;
#endif
        if (compare) {
            if (object == nullptr) return 0;
            TechnoTypeClass const* const type = object->Techno_Type_Class();
            // An order for another type changes nothing: if the line is building type 7 and the
            // cancel names type 4, the call returns 0 and type 7 carries on.
            if (type == nullptr || type->Fetch_Heap_ID() != heap_index) return 0;
        }
    }

    if (this == PlayerPtr) Map.Abandon_Production(kind, heap_index, factory);
    // The placement cursor is emptied before the factory abandons its object, because
    // PendingObject may point to that very building.
    if (this == PlayerPtr && Is_Building_Kind(kind)) {
        Map.PendingObject = nullptr;
        Map.PendingObjectType = nullptr;
        Map.PendingHouse = HousesType(-1);
        Map.Set_Cursor_Shape(nullptr);
    }
    factory->Abandon();
    // A line with orders left moves on to the next one; an empty line is retired, so Factories
    // does not keep idle lines.
    if (factory->QueuedObjects.Count() > 0) {
        factory->Resume_Queue();
    } else {
        Retire_Factory(factory);
    }
    return 0;
}

void HouseClass::Update_Factories(RTTIType kind, bool naval, int category) {
    HouseFactoryUpdates.Add({this, kind, naval});
    int const slot = Queue_Slot(kind, naval, category);
    FactoryClass* const factory = slot >= 0 ? Factories[slot] : nullptr;
    if (factory == nullptr) return;
    FactoryHold const hold_line(factory);
    // The walk runs backwards because deleting an entry shifts the later ones down; going forwards
    // would skip the entry after each deletion.
    for (int i = factory->QueuedObjects.Count() - 1; i >= 0; i--) {
        TechnoTypeClass const* const type = factory->QueuedObjects[i];
        if (type == nullptr || type->Who_Can_Build_Me(true, false, true, this) == nullptr)
            factory->QueuedObjects.Delete_Index(i);
    }
    if (TechnoClass const* const object = factory->Get_Object()) {
        TechnoTypeClass const* const type = object->Techno_Type_Class();
        // The object has three possible fates. With no builder under the wider query it is
        // abandoned and the queue moves on; with a builder there but none under the narrower query
        // it is suspended; otherwise a suspended line starts again.
        if (type == nullptr || type->Who_Can_Build_Me(true, false, true, this) == nullptr) {
            factory->Abandon();
            factory->Resume_Queue();
        } else if (type->Who_Can_Build_Me(true, true, true, this) == nullptr) {
            factory->Suspend(false);
            Repaint_Sidebar_Tab(this, kind, type->Fetch_Heap_ID());
        } else if (factory->IsSuspended && !factory->ManualHold) {
            factory->Start(false);
        }
        // The object is fetched again because Resume_Queue may have started the next order since
        // the first look.
        if (factory->Get_Object() != nullptr) return;
    }
    if (factory->QueuedObjects.Count() == 0) Retire_Factory(factory);
}

namespace {

// Whether the house has an active building of any type in the list.
bool Has_Active_Of(HouseClass const& house, TypeList<BuildingTypeClass const*> const& types) {
    for (int i = 0; i < types.Count(); i++) {
        BuildingTypeClass const* const type = types[i];
        if (type == nullptr) continue;
        int const index = type->Fetch_Heap_ID();
        // The count must be above zero for at least one type in the list. An empty list therefore
        // gives false, which Update_Production_Mode reads as a missing building.
        if (index >= 0 && house.Counters[HouseClass::COUNTER_ACTIVE + 0].Value(index) > 0) return true;
    }
    return false;
}

} // namespace

// A computer player short of money turns to what it can still afford to keep its base going;
// the draw is the scenario's, so every peer's game takes it in step.
void HouseClass::Update_Production_Mode(RTTIType kind) {
    // Only computer houses outside a normal game change mode; for the rest ProductionMode stays as
    // it is.
    if (Session.Type == GAME_NORMAL || IsHuman || Rule == nullptr) return;
    int const money = Available_Money();
    int const cutoff = Rule->AIAlternateProductionCreditCutoff;
    bool const building = Is_Building_Kind(kind);
    switch (ProductionMode) {
    case 0:
        // With a cutoff of 1000 and 500 in hand, a building request moves the mode from 0 to 2 and
        // any other kind moves it to 1. Exactly 1000 leaves it at 0.
        if (money < cutoff) ProductionMode = building ? 2 : 1;
        break;
    case 1:
        if (money >= cutoff) {
            ProductionMode = 0;
        } else if (building) {
            ProductionMode = 2;
        }
        break;
    case 2:
        if (money >= cutoff) {
            // Without an active barracks or weapons type from the rules, or with drain above
            // output, a non-building request goes to mode 1 at once. When the base has all of
            // these, it goes there on half of the draws.
            ProductionMode = 0;
        } else if (!Has_Active_Of(*this, Rule->BuildBarracks) || !Has_Active_Of(*this, Rule->BuildWeapons) ||
                   Power_Drain() > Power_Output()) {
            if (!building) ProductionMode = 1;
        } else {
            // The draw is taken before the kind is looked at, so building requests use up a random
            // number as well. Moving it inside the test would change the sequence for everything
            // that draws later.
            int const draw = Scen != nullptr ? Scen->RandomNumber(0, 1) : 1;
            if (!building && draw == 0) ProductionMode = 1;
        }
        break;
    case 3:
        // The comparison is strict here, unlike in the other modes: money equal to the cutoff
        // stays in mode 3.
        if (money > cutoff) ProductionMode = 0;
        break;
    default:
        break;
    }
}

namespace {

// The placement the player sent comes back to the cursor so that another cell can be chosen.
void Restore_Placement() {
    Map.PendingObject = Map.LastPlacedObject;
    Map.PendingObjectType = Map.LastPlacedType;
    Map.PendingHouse = Map.LastPlacedHouse;
    // The cursor takes its shape from the cells the object occupies, so the object must be put
    // back first.
    if (Map.PendingObject != nullptr) Map.Set_Cursor_Shape(Map.PendingObject->Occupy_List(true));
    if (MouseCursor != nullptr && TacticalMap != nullptr) {
        // The mouse point is the drawing surface's, which is what the view reads its cells by.
        Map.Set_Cursor_Pos(TacticalMap->Pixel_To_Cell(MouseCursor->Get_Mouse_Point()));
    }
    Map.Set_Copy_Cursor_Shape(nullptr);
    // Clearing the remembered object keeps the same placement from being brought back a second
    // time.
    Map.LastPlacedObject = nullptr;
}

} // namespace

bool HouseClass::Place_Object(RTTIType kind, int heap_index, bool naval, Cell const& cell) {
    int const category = Build_Category(kind, heap_index);
    FactoryClass* const factory = Fetch_Factory(kind, naval, category);
    // Nothing is delivered until the line has finished; an early or repeated order returns false
    // and leaves the line untouched.
    if (factory == nullptr || !factory->Has_Completed()) return false;
    FactoryHold const hold_line(factory);
    TechnoClass* const object = factory->Get_Object();
    if (object == nullptr) return false;

    // Without a cell the object leaves through its factory; with one it is set down on the map
    // there. Both forms of an empty cell are accepted.
    if (cell == CELL_NONE || (cell.X == -1 && cell.Y == -1)) {
        BuildingClass* builder = object->Who_Can_Build_Me(false, true);
        if (builder == nullptr && object->Fetch_RTTI() == RTTI_AIRCRAFT)
            builder = object->Who_Can_Build_Me(true, true);
        if (builder == nullptr) return false;
#if TV2_EDITION_QM
        int const result = builder->Exit_Object(object, CELL_NONE);
#else
        int const result = builder->Exit_Object(object);
#endif
        // Delivery succeeded on a result of 2, or on 1 when the builder has an active factory.
        // Other results fall through to the failure branch.
        if (result == 2 || (result == 1 && builder->ActiveFactory != nullptr)) {
            bool const local = Session.Type == GAME_NORMAL ? (IsHuman || PlayerControl) : this == PlayerPtr;
            Coord const centre = builder->Center_Coord();
            // A cell spans 256 coordinate units, so a centre at X 2688 lies in cell 10.
            Cell const at(short(centre.X / 256), short(centre.Y / 256));
            // The voice plays only if the radar event was accepted, so a rejected event stays
            // silent.
            if (local && Submit_Radar_Event(RADAREVENT_UNIT_READY, at)) VoxClass::Play("EVA_UnitReady");
            // Completed must come before Abandon_Production, which would otherwise treat the
            // delivered object as unfinished work still held by the line.
            factory->Completed();
            Abandon_Production(kind, heap_index, naval, false);
        } else {
            // A building that could not leave stays in the line to be tried again, while any other
            // object is dropped with its production.
            if (object->Fetch_RTTI() == RTTI_BUILDING) return false;
#if !TV2_EDITION_QM
            DebugString("Failed to exit object from factory - refunding money\n");
#endif
            Abandon_Production(kind, heap_index, naval, false);
            return false;
        }
    } else {
        BuildingClass* const builder = object->Who_Can_Build_Me(false, false);
        if (builder == nullptr) return false;
        // Radio contact opens before the object is set down. Both the failure path and the success
        // path have to close it with a sign-off.
        builder->Transmit_Message(RADIO_HELLO, object);
        // Adding 128 aims at the middle of the cell: X 10 becomes 10 * 256 + 128 = 2688.
        if (!object->Unlimbo(Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0), DirType{0, 0})) {
            if (this == PlayerPtr) {
                VoxClass::Play("EVA_CannotDeployHere");
                if (!Debug_Map) Restore_Placement();
            }
            builder->Transmit_Message(RADIO_SIGN_OFF, object);
            // The line keeps its finished object after a failed placement, so the player can try
            // another cell.
            return false;
        }
        if (object->Fetch_RTTI() == RTTI_BUILDING) {
            BuildingTypeClass const* const type = static_cast<BuildingClass*>(object)->Class;
#if TV2_EDITION_QM
            if (SlaveManagerClass* const slaves = static_cast<BuildingClass*>(object)->SlaveManager)
                slaves->Deploy2();
#endif
            // A firestorm wall is tested first, so a type that also names an overlay is laid only
            // as a firestorm wall.
            if (type != nullptr && type->FirestormWall) {
                Map.Place_Firestorm_Wall(cell, this, type);
            } else if (type != nullptr && type->ToOverlay != nullptr) {
                Map.Place_Wall(cell, this, type);
            }
        }
        factory->Completed();
        object->Transmit_Message(RadioMessageType(12), builder);
        Abandon_Production(kind, heap_index, naval, false);
        if (this == PlayerPtr) {
            // Placing a wall may have used up the object, so only one that is still alive is
            // revealed.
            if (object->IsAlive) object->Revealed(this);
            if (Rule != nullptr) VocClass::PlayGlobal(Rule->BuildingSlam, 1.0f, 0x2000, nullptr);
            Map.Set_Cursor_Shape(nullptr);
            Map.PendingObject = nullptr;
            Map.PendingObjectType = nullptr;
            Map.PendingHouse = HousesType(-1);
        }
        builder->Transmit_Message(RADIO_SIGN_OFF, object);
    }

    // Both ways of delivery meet here, and failures have returned by now, so the object is
    // recorded once and only when it is really out.
    Just_Built(object);
    BuildingClass const* const maker = object->Who_Can_Build_Me(false, true);
    if (maker != nullptr && maker->Class != nullptr && maker->Class->CreateUnitSound != -1)
        VocClass::PlayAt(maker->Class->CreateUnitSound, object->Location, nullptr);
    return true;
}

bool HouseClass::Manual_Place(BuildingClass* builder, BuildingClass* building) {
    // An existing placement is never overwritten: while PendingObjectType is set, the call is
    // refused.
    if (this != PlayerPtr || Map.PendingObjectType != nullptr || builder == nullptr || building == nullptr)
        return false;
    // The selection and the other cursor modes are cleared first, so that the next click can only
    // mean placing this building.
    Unselect_All();
    Map.Repair_Mode_Control(0);
    Map.Sell_Mode_Control(0);
    Map.IsPowerMode = false;
    Map.IsPlaceBeaconMode = false;
#if TV2_EDITION_QM
    CurrentSWType = -1;
#else
    CurrentSuperWeaponType = -1;
#endif
    Map.PendingObject = building;
    Map.PendingObjectType = building->Class;
    Map.PendingHouse = HousesType(ID);
    Map.Set_Cursor_Shape(building->Occupy_List(true));
    // The cursor starts at the builder's own cell, so the placement begins where the building
    // comes from.
    Map.Set_Cursor_Pos(builder->Get_Cell());
    builder->Mark(MARK_CHANGE);
    return true;
}

void HouseClass::Just_Built(TechnoClass* techno) {
    if (techno == nullptr) return;
    IsJustBuilt = true;
    TechnoTypeClass const* const type = techno->Techno_Type_Class();
    // An object without a type records -1 as the last one built and raises no counter.
    int const index = type != nullptr ? type->Fetch_Heap_ID() : -1;
    int counter = -1;
    int fallback = -1;
    switch (techno->Fetch_RTTI()) {
    case RTTI_BUILDING:
        JustBuiltBuilding = index;
        counter = COUNTER_BUILT + 0;
        break;
    case RTTI_UNIT:
        JustBuiltUnit = index;
        counter = COUNTER_BUILT + 1;
        fallback = Rule != nullptr ? Rule->CreateUnitSound : -1;
        break;
    case RTTI_INFANTRY:
        JustBuiltInfantry = index;
        counter = COUNTER_BUILT + 2;
        // The rules supply a sound for units, infantry and aircraft; buildings keep the fallback
        // of -1 and are heard only if their type has its own.
        fallback = Rule != nullptr ? Rule->CreateInfantrySound : -1;
        break;
    case RTTI_AIRCRAFT:
        JustBuiltAircraft = index;
        counter = COUNTER_BUILT + 3;
        fallback = Rule != nullptr ? Rule->CreateAircraftSound : -1;
        break;
    default:
        break;
    }
#if TV2_EDITION_QM
    // Types marked DontScore are left out of the built counters, but the fields for the last one
    // built above are still updated.
    bool const counts = type != nullptr && !type->DontScore;
#else
    bool const counts = true;
#endif
    if (counter >= 0 && index >= 0 && counts) Counters[counter].Increment(index);
    // The type's own sound wins over the one for its kind, and -1 in both means silence.
    int const sound = type != nullptr && type->CreateSound != -1 ? type->CreateSound : fallback;
    if (sound != -1) VocClass::PlayAt(sound, techno->Location, nullptr);
    // The recalculation is only requested here, not run during delivery.
    IsRecalcNeeded = true;
}

#if TV2_EDITION_QM
// ---- Powered control centres ----

namespace {

// The house's vehicles of the type out of limbo, switched on or off from the last made to the
// first; the local player hears of it when any was.
void Switch_Powered_Units(HouseClass& house, UnitTypeClass const* type, bool on) {
    bool any = false;
    for (int i = Technos.Count() - 1; i >= 0; i--) {
        TechnoClass* const techno = Technos[i];
        if (techno == nullptr || techno->House != &house || techno->IsInLimbo) continue;
        // The types are compared purely as addresses, cast to void because the two pointers are of
        // different classes.
        if (static_cast<void const*>(techno->Techno_Type_Class()) != static_cast<void const*>(type)) continue;
        if (on) {
            techno->Reactivate();
        } else {
            techno->Deactivate();
        }
        any = true;
    }
    // The voice is heard only if at least one unit was switched, and not while a scenario is being
    // set up.
    if (any && GameActive && house.Is_Player_Control() && ScenarioInit == 0)
        VoxClass::Play(on ? "EVA_RobotTanksBackOnline" : "EVA_RobotTanksOffline");
}

} // namespace

void HouseClass::DeactivateUnitsOfType(UnitTypeClass const* type) {
    Switch_Powered_Units(*this, type, false);
}

void HouseClass::ReactivateUnitsOfType(UnitTypeClass const* type) {
    Switch_Powered_Units(*this, type, true);
}

void HouseClass::PoweredCenterOnline(UnitTypeClass const* type) {
    // The count before the change decides: going from 0 to 1 switches the units on, while a second
    // centre only raises the count. A null type is counted too, but switches nothing.
    int const before = PoweredCenters++;
    if (type != nullptr && before == 0) ReactivateUnitsOfType(type);
}

void HouseClass::LostPoweredCenter(UnitTypeClass const* type) {
    // The mirror of gaining one: going from 2 to 1 leaves the units running, and only losing the
    // last centre switches them off.
    int const before = PoweredCenters--;
    if (type != nullptr && before == 1) DeactivateUnitsOfType(type);
}

bool HouseClass::GainedPoweredCenter(TechnoTypeClass const*) const {
    // The type is ignored, because one counter serves all powered centres of the house.
    return PoweredCenters > 0;
}
#endif
