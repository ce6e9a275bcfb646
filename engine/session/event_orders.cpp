// The player's orders to one object (power, scatter, deploy, detonate, primary factory, repair,
// sell, rally point) and the animation a click leaves. The record comes from a recording or a
// peer: the object it names must exist, be of the kind the order needs and belong to the issuing
// house, or the order is dropped.
#include <cstring>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bomb.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/coord.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "input/planning.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/target.h"
#include "rules/rules.h"
#include "session/event.h"
#include "session/event_execute.h"
#include "techno/foot.h"
#include "techno/techno.h"

namespace {

// Only the issuing house's order makes its unit give up its plan.
bool Own_Order(EventClass const& event, TechnoClass const* techno) {
    return techno != nullptr && techno->House != nullptr && techno->House->ID == event.ID;
}

// The object the order names, handed to planning mode when it is the issuing house's, and
// refused with a line when the record names nothing or a thing of another kind.
TechnoClass* Order_Techno(EventClass const& event, EventTarget const& whom) {
    TechnoClass* const techno = whom.Kind != 0 ? whom.As_Target().As_Techno() : nullptr;
    if (Own_Order(event, techno)) Planning_Clear_Techno(techno, nullptr);
    if (techno == nullptr) Event_Refused(event, "names no unit or building");
    return techno;
}

BuildingClass* Order_Building(EventClass const& event, EventTarget const& whom) {
    BuildingClass* const building = whom.Kind != 0 ? whom.As_Target().As_Building() : nullptr;
    if (Own_Order(event, building)) Planning_Clear_Techno(building, nullptr);
    if (building == nullptr) Event_Refused(event, "names no building");
    return building;
}

EventTarget Whom_Of(EventClass const& event) {
    EventTarget whom;
    std::memcpy(&whom, &event.EventData.Target, sizeof whom);
    return whom;
}

// Only the issuing house's own objects take its orders.
bool Issuer_Owns(EventClass const& event, TechnoClass const* techno) {
    if (techno->House != nullptr && techno->House->ID == event.ID) return true;
    Event_Refused(event, "names an object of another house");
    return false;
}

bool On_The_Map(TechnoClass const* techno) {
    return techno->IsAlive && !techno->IsInLimbo;
}

// On a hill with flat ground under it, off any bridge: no order to stop or deploy reaches it.
bool Stands_Elevated(TechnoClass const* techno) {
    return !techno->OnBridge && Map[techno->Center_Coord()].SlopeIndex == 0 && techno->Is_On_Elevation();
}

bool Busy_Building_Or_Selling(TechnoClass const* techno) {
    int const mission = techno->Get_Mission();
    return mission == MISSION_CONSTRUCTION || mission == MISSION_SELLING;
}

} // namespace

void Execute_Power(EventClass const& event) {
    BuildingClass* const building = Order_Building(event, Whom_Of(event));
    if (building == nullptr || !On_The_Map(building)) return;
    if (building->Class == nullptr || building->Class->FirestormWall) return;
    if (!Issuer_Owns(event, building)) return;
    if (event.Type == EVENT_POWERON) {
        building->Turn_On();
    } else {
        building->Turn_Off();
    }
}

void Execute_Scatter(EventClass const& event) {
    TechnoClass* const techno = Order_Techno(event, Whom_Of(event));
    if (techno == nullptr || !techno->Is_Foot_Kind() || !On_The_Map(techno) || techno->IsTethered) return;
    if (!Issuer_Owns(event, techno)) return;
    static_cast<FootClass*>(techno)->IsScattering = true;
    techno->Scatter(COORD_NONE, true, false);
}

void Execute_Deploy(EventClass const& event) {
    TechnoClass* const techno = Order_Techno(event, Whom_Of(event));
    if (techno == nullptr || !On_The_Map(techno) || techno->IsTethered || techno->IsUnderEMP()) return;
    if (Stands_Elevated(techno) || Busy_Building_Or_Selling(techno)) return;
    if (techno->Fetch_RTTI() == RTTI_AIRCRAFT) return;
    if (!Issuer_Owns(event, techno)) return;
    // A vehicle still in its war factory's doorway cannot unpack there.
    Cell const cell = techno->Get_Cell();
    if (cell != CELL_NONE) {
        BuildingClass const* const here = Map[cell].Cell_Building();
        if (here != nullptr && here->Class != nullptr && here->Class->WeaponsFactory) return;
    }
    techno->Transmit_Message(RADIO_SIGN_OFF);
    techno->Assign_Destination(nullptr, true);
    techno->Assign_Target(nullptr);
    techno->QueueMission(MISSION_UNLOAD, false);
}

// The bomb's planter sends the order; the object named is the one that carries the bomb.
void Execute_Detonate(EventClass const& event) {
    TechnoClass* const techno = Order_Techno(event, Whom_Of(event));
    if (techno == nullptr || techno->AttachedBomb == nullptr) return;
    BombClass* const bomb = techno->AttachedBomb;
    if (bomb->OwnerHouse == nullptr || bomb->OwnerHouse->ID != event.ID) {
        Event_Refused(event, "names a bomb of another house");
        return;
    }
    bomb->Detonate();
}

void Execute_Primary(EventClass const& event) {
    BuildingClass* const building = Order_Building(event, Whom_Of(event));
    if (building == nullptr || !building->IsAlive) return;
    if (!Issuer_Owns(event, building)) return;
    building->Toggle_Primary();
}

// A building switches its repair on or off; other objects do what their own repair does.
void Execute_Repair(EventClass const& event) {
    TechnoClass* const techno = Order_Techno(event, Whom_Of(event));
    if (techno == nullptr || !techno->IsAlive) return;
    if (!Issuer_Owns(event, techno)) return;
    techno->Repair(-1);
}

// A building is sold where it stands (one already being sold ignores the order); a vehicle or an
// aircraft only on a building's cell (a service depot's, a helipad's).
void Execute_Sell(EventClass const& event) {
    TechnoClass* const techno = Order_Techno(event, Whom_Of(event));
    if (techno == nullptr || !techno->IsAlive) return;
    if (!Issuer_Owns(event, techno)) return;
    RTTIType const kind = techno->Fetch_RTTI();
    if (kind == RTTI_BUILDING) {
        techno->Sell_Back(-1);
        return;
    }
    if ((kind == RTTI_UNIT || kind == RTTI_AIRCRAFT) &&
        Map[techno->Center_Coord()].Cell_Building() != nullptr)
        techno->Sell_Back(-1);
}

// The rally point, or the spot an undeployed object is to guard: a thing or a cell, none to clear.
void Execute_Archive(EventClass const& event) {
    EventClass::TwoTargets pair;
    std::memcpy(&pair, &event.EventData.Pair, sizeof pair);
    TechnoClass* const techno = Order_Techno(event, pair.First);
    if (techno == nullptr || !techno->IsAlive) return;
    AbstractClass* target = nullptr;
    if (pair.Second.Kind != 0) {
        target = pair.Second.As_Target().As_Abstract();
        if (target == nullptr) {
            Event_Refused(event, "names a target that is not in the game");
            return;
        }
        if (target->What_Am_I() == RTTI_CELL && !Map.Is_Valid(static_cast<CellClass*>(target)->CellID)) {
            Event_Refused(event, "names a cell off the map");
            return;
        }
    }
    if (!Issuer_Owns(event, techno)) return;
    techno->Assign_Archive_Target(target);
}

// The flash a click leaves: at the point clicked, on the ground or on the bridge deck there; an
// owner's flash is seen only by its owner.
void Execute_Animation(EventClass const& event) {
    EventClass::AnimData data;
    std::memcpy(&data, &event.EventData.Anim, sizeof data);
    Coord coord(data.X, data.Y, 0);
    if (!Map.Is_Valid(Cell(short(data.X / 256), short(data.Y / 256))) || data.X < 0 || data.Y < 0) {
        Event_Refused(event, "names a point off the map");
        return;
    }
    AnimTypeClass* type = nullptr;
    if (data.What == -1) {
        type = Rule != nullptr ? Rule->MoveFlash : nullptr;
    } else if (data.What >= 0 && data.What < AnimTypes.Count()) {
        type = AnimTypes[data.What];
    } else {
        Event_Refused(event, "names an animation outside its list");
        return;
    }
    HouseClass const* owner = nullptr;
    if (data.Owner != -1) {
        if (data.Owner < 0 || data.Owner >= Houses.Count() || Houses[data.Owner] == nullptr) {
            Event_Refused(event, "names an owner that is not in the game");
            return;
        }
        owner = Houses[data.Owner];
    }
    if (type == nullptr) return;
    coord.Z = Map.Get_Height_GL(coord);
    if (Map[coord].Is_Bridge_Here()) coord.Z += BRIDGE_LEPTON_HEIGHT;
    AnimClass* const anim = new AnimClass(type, coord, 0, 1, ShapeFlags_Type(0x600), 0);
    if (owner != nullptr && !owner->Is_Player_Control()) anim->IsInvisible = true;
}
