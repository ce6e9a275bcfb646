// The kamikaze tracker: its list of missiles and the cells they strike, the 30-frame re-ordering
// and its saves.
#include "effects/kamikaze.h"

#include <new>

#include "combat/records.h"
#include "display/mouse.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/techtype.h"
#include "save/swizzle.h"
#include "techno/techno.h"
#include "units/aircraft.h"
#include "winerror.h"

#if TV2_EDITION_QM
#define KAMIKAZE Kamikaze
Kamikaze KamikazeInstance;
#else
#define KAMIKAZE KamikazeClass
KamikazeClass Kamikazes;
#endif

namespace {

AbstractClass* As_Abstract(AircraftClass* aircraft) {
    return static_cast<AbstractClass*>(static_cast<FootClass*>(aircraft));
}

// The cell straight ahead of the aircraft's body.
CellClass* Cell_Ahead(AircraftClass const* aircraft) {
    unsigned const raw = aircraft->PrimaryFacing.Current().Raw;
    FacingType const facing = FacingType((((raw >> 12) + 1) >> 1) & 7);
    return &Map[aircraft->Get_Cell()].Adjacent_Cell(facing);
}

} // namespace

KAMIKAZE::KAMIKAZE() : UpdateTimer(100), Nodes() {
    Nodes.Set_Growth_Step(10);
}

KAMIKAZE::~KAMIKAZE() {
    for (int i = Nodes.Count() - 1; i >= 0; --i) delete Nodes[i];
    Nodes.Clear();
}

void KAMIKAZE::Clear() {
    for (int i = Nodes.Count() - 1; i >= 0; --i) delete Nodes[i];
    Nodes.Reset_Active();
    UpdateTimer = 1;
}

void KAMIKAZE::Add(AircraftClass* aircraft, AbstractClass* target) {
    if (aircraft == nullptr) return;
    TechnoTypeClass const* const type = aircraft->Techno_Type_Class();
    // Only a missile flies into its cell; anything else comes down.
    if (type == nullptr || !type->MissileSpawn) {
        aircraft->Crash(nullptr);
        return;
    }
    KamikazeControl* const node = new (std::nothrow) KamikazeControl{aircraft, nullptr};
    if (node == nullptr) return;
    node->Target = target != nullptr ? static_cast<AbstractClass*>(&Map[target->Center_Coord()])
                                     : static_cast<AbstractClass*>(Cell_Ahead(aircraft));
    aircraft->IsKamikaze = true;
    aircraft->Ammo = 1;
    if (!Nodes.Add(node)) delete node;
}

void KAMIKAZE::Update() {
    if (UpdateTimer.Value() != 0) return;
    UpdateTimer = 30;
    // Entries without an aircraft go in one pass, the others keeping their order: a loaded list
    // may hold many of them, and deleting each in turn would move the rest every time.
    int kept = 0;
    for (int i = 0; i < Nodes.Count(); ++i) {
        KamikazeControl* const node = Nodes[i];
        node->Target = Loaded_Of_Kind(node->Target, RTTI_CELL);
        node->Aircraft = Loaded_Of_Kind(node->Aircraft, RTTI_AIRCRAFT);
        if (node->Aircraft == nullptr) {
            delete node;
            continue;
        }
        Nodes[kept++] = node;
    }
    Nodes.Set_Active(kept);
    for (int i = 0; i < Nodes.Count(); ++i) {
        KamikazeControl* const node = Nodes[i];
        AircraftClass* const aircraft = node->Aircraft;
        aircraft->Ammo = 1;
        AbstractClass* const target =
            node->Target != nullptr ? node->Target : static_cast<AbstractClass*>(Cell_Ahead(aircraft));
        aircraft->Assign_Target(target);
        aircraft->QueueMission(MISSION_ATTACK, false);
    }
}

void KAMIKAZE::Remove(AbstractClass const* thing) {
    if (thing == nullptr) return;
    for (int i = Nodes.Count() - 1; i >= 0; --i) {
        KamikazeControl* const node = Nodes[i];
        if (node->Aircraft != nullptr && As_Abstract(node->Aircraft) == thing) {
            delete node;
            Nodes.Delete_Index(i);
            return;
        }
        if (node->Target == thing) {
            CellClass* const cell = &Map[thing->Center_Coord()];
            if (node->Aircraft != nullptr) {
                node->Aircraft->Assign_Target(cell);
                node->Aircraft->QueueMission(MISSION_ATTACK, false);
            }
            node->Target = cell;
            return;
        }
    }
}

HRESULT KAMIKAZE::Save(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    return Save_Records(stream, Nodes);
}

// A stream error adds no entry; a saved pointer that names no aircraft or no cell is dropped at
// the next re-ordering, once the fix-up ran.
HRESULT KAMIKAZE::Load(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    DynamicVectorClass<KamikazeControl*> read;
    HRESULT const result = Load_Records(stream, read);
    if (FAILED(result)) return result;
    for (int i = 0; i < read.Count(); ++i) {
        KamikazeControl* const node = read[i];
        Swizzler.Swizzle(reinterpret_cast<void**>(&node->Aircraft));
        Swizzler.Swizzle(reinterpret_cast<void**>(&node->Target));
        if (!Nodes.Add_Read(node)) delete node;
    }
    read.Clear();
    return result;
}
