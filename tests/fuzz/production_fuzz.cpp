// A house's production driven by a sequence of orders from the input: produce, suspend, abandon
// and place orders, frames of production, and its yards and factories sold, destroyed, captured
// and built again, on a house with two construction yards, a war factory and a barracks. No line
// may be used after it is freed, every line the house names is alive, and nothing is left over.
#include <cstdlib>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/drive.h"
#include "map/map.h"
#include "objects/factory.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fuzz/fuzz_target.h"
#include "units/aircraft.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

struct World;
World& The_World();

// The types every input plays with: what each building makes, and what can be ordered.
struct World {
    World() {
        Clear_Rules_World();
        Rule = new RulesClass;
        Map.One_Time();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 40, 40), false, 0, false);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 40, 40));
        for (GroundType& ground : Ground) {
            for (float& cost : ground.Cost) cost = 1.0f;
            ground.Build = true;
        }
        if (FAILED(Register_Track_Locomotors(&drive, &ship))) __builtin_trap();
        Rule->MaximumQueuedObjects = 5;
        Rule->PlacementDelay = 0.05;
        tank = new UnitTypeClass("PTANK");
        tank->Strength = 300;
        tank->Cost = 540;
        tank->Owner = -1;
        tank->Locomotor = LocomotionClass::CLSIDs::Drive;
        soldier = new InfantryTypeClass("PGI");
        soldier->Strength = 100;
        soldier->Cost = 100;
        soldier->Owner = -1;
        yard = Type("PYARD", RTTI_BUILDINGTYPE, 2000);
        yard->ConstructionYard = true;
        weap = Type("PWEAP", RTTI_UNITTYPE, 1500);
        weap->WeaponsFactory = true;
        barr = Type("PBARR", RTTI_INFANTRYTYPE, 500);
        power = Type("PPOWR", RTTI_NONE, 800);
        wall = Type("PGTWR", RTTI_NONE, 300);
        wall->BuildCat = BuildCat(5);
        buildings = {yard, weap, barr, power, wall};
        std::atexit([] {
            CoRevokeClassObject(The_World().drive);
            if (The_World().ship != 0) CoRevokeClassObject(The_World().ship);
            Map.Free_Cells();
            Clear_Rules_World();
        });
    }
    static BuildingTypeClass* Type(char const* id, RTTIType makes, int cost) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        type->Factory = makes;
        type->Strength = 500;
        type->Owner = -1;
        type->Cost = cost;
        return type;
    }
    DWORD drive = 0;
    DWORD ship = 0;
    UnitTypeClass* tank = nullptr;
    InfantryTypeClass* soldier = nullptr;
    BuildingTypeClass* yard = nullptr;
    BuildingTypeClass* weap = nullptr;
    BuildingTypeClass* barr = nullptr;
    BuildingTypeClass* power = nullptr;
    BuildingTypeClass* wall = nullptr;
    std::vector<BuildingTypeClass*> buildings;
};

World& The_World() {
    static World world;
    return world;
}

// A building of the house standing at the cell, as far as the owner's lists know.
BuildingClass* Stand(BuildingTypeClass* type, HouseClass* house, int x, int y) {
    BuildingClass* building = new BuildingClass(type, house);
    building->Location = Coord(x * 256 + 128, y * 256 + 128, 0);
    building->IsInLimbo = false;
    house->Buildings.Add(building);
    return building;
}

// Every line a house names is one of the living factories, and its object one of the living.
void Check_Lines(HouseClass const& house) {
    for (FactoryClass* line : house.Factories) {
        if (line == nullptr) continue;
        if (::Factories.ID(line) < 0) __builtin_trap();
        TechnoClass const* object = line->Get_Object();
        if (object != nullptr && Technos.ID(const_cast<TechnoClass*>(object)) < 0) __builtin_trap();
    }
}

void Clear_All() {
    while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
    while (::Factories.Count() > 0) delete ::Factories[::Factories.Count() - 1];
    while (Units.Count() > 0) delete Units[Units.Count() - 1];
    while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
    while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
    Process_Deferred_Deletion();
    // A placed unit points the radar at its factory's exit.
    RadarEventClass::Clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& world = The_World();
    Scen = new ScenarioClass;
    Scen->RandomNumber = Random2Class(0x1234);
    GameActive = true;
    ScenarioInit = 0;
    Frame = 1000;
    Session.Type = GAME_NORMAL;
    HouseClass* human = new HouseClass(HouseTypeClass::Find_Or_Make("Productionland"));
    human->IsHuman = true;
    HouseClass* other = new HouseClass(HouseTypeClass::Find_Or_Make("Rivalland"));
    human->Balance = 50000;
    other->Balance = 50000;
    PlayerPtr = human;
    Stand(world.yard, human, 10, 10);
    Stand(world.yard, human, 14, 10);
    Stand(world.weap, human, 10, 14);
    Stand(world.barr, human, 14, 14);

    std::vector<TechnoTypeClass*> orders = {world.tank, world.soldier};
    for (BuildingTypeClass* type : world.buildings) orders.push_back(type);

    for (size_t i = 0; i + 1 < size && i < 4096; i += 2) {
        uint8_t const op = data[i];
        uint8_t const arg = data[i + 1];
        HouseClass* house = (op & 0x80) != 0 ? other : human;
        TechnoTypeClass const* type = orders[arg % orders.size()];
        RTTIType const kind = type->Fetch_RTTI();
        int const index = (arg & 0x80) != 0 ? -1 : type->Fetch_Heap_ID();
        switch (op & 0x0F) {
        case 0:
        case 1:
            house->Begin_Production(kind, type->Fetch_Heap_ID(), false, (op & 0x10) != 0);
            break;
        case 2:
            house->Suspend_Production(kind, type->Fetch_Heap_ID(), false);
            break;
        case 3:
            house->Abandon_Production(kind, index, false, (op & 0x10) != 0);
            break;
        case 4:
            // A place order for a finished object: at a cell of the map, or out of its factory.
            house->Place_Object(kind, index, false,
                                (op & 0x10) != 0 ? CELL_NONE
                                                 : Cell(short(4 + arg % 30), short(20 + arg / 30 % 10)));
            break;
        case 5:
        case 6:
            // Frames of production.
            for (int f = 0; f <= arg % 64; f++) {
                Frame++;
                for (int n = 0; n < ::Factories.Count(); n++) ::Factories[n]->AI();
            }
            break;
        case 7:
            // Finished at once.
            if (FactoryClass* line =
                    house->Fetch_Factory(kind, false, house->Build_Category(kind, type->Fetch_Heap_ID()))) {
                if (line->Get_Object() != nullptr) line->Production.Stage = FactoryClass::STEP_COUNT;
            }
            break;
        case 8:
        case 9:
        case 10:
        case 11: {
            // One of the house's buildings sold (off the map, then deleted), destroyed (its
            // links let go, then deleted), or captured by the other house.
            if (house->Buildings.Count() == 0) break;
            BuildingClass* building = house->Buildings[arg % house->Buildings.Count()];
            if ((op & 0x0F) == 8) {
                building->Limbo();
                delete building;
            } else if ((op & 0x0F) == 9) {
                building->Detach_All(true);
                delete building;
            } else if ((op & 0x0F) == 10) {
                building->Captured(house == human ? other : human, false);
            } else {
                building->IsOn = !building->IsOn;
                house->Update_Factories(building->Class->Factory, false, 0);
            }
            break;
        }
        case 12:
            // A building of the kind stands again.
            Stand(world.buildings[arg % world.buildings.size()], house, 4 + arg % 30, 4 + arg / 30 % 10);
            house->Update_Factories(RTTI_BUILDING, false, 0);
            break;
        case 13:
            house->Balance = (arg & 1) != 0 ? 0 : 50000;
            break;
        default:
            for (int n = 0; n < ::Factories.Count(); n++) ::Factories[n]->Resume_Queue();
            break;
        }
        Check_Lines(*human);
        Check_Lines(*other);
    }

    Clear_All();
    delete human;
    delete other;
    PlayerPtr = nullptr;
    Clear_All();
    delete Scen;
    Scen = nullptr;
    GameActive = false;
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    The_World();
    // The orders' indices: 0 tank, 1 soldier, 2 yard, 3 war factory, 4 barracks, 5 power, 6 tower.
    return {
        // A second yard ordered and finished, then a power plant ordered while it waits.
        {0x00, 0x02, 0x07, 0x02, 0x00, 0x05, 0x05, 0x10},
        // A building in production, then one yard destroyed, then the other.
        {0x00, 0x05, 0x05, 0x20, 0x09, 0x00, 0x09, 0x00, 0x05, 0x01},
        // Vehicles and soldiers queued, held, abandoned and placed.
        {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x02, 0x00, 0x05,
         0x3F, 0x07, 0x00, 0x14, 0x00, 0x03, 0x80, 0x03, 0x01, 0x0E, 0x00},
        // Factories sold and captured while they build, and built again.
        {0x00, 0x00, 0x00, 0x05, 0x08, 0x02, 0x0A, 0x01, 0x0C, 0x03, 0x00, 0x00, 0x0B, 0x02, 0x0B, 0x02},
        // A finished yard placed on the map, then another order.
        {0x00, 0x02, 0x07, 0x02, 0x04, 0x02, 0x00, 0x03, 0x05, 0x10, 0x0D, 0x01, 0x05, 0x10},
    };
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::vector<uint8_t> orders;
    // Orders of every kind and abandons, repeated: the entry plays at most 2048 of them.
    uint8_t const cycle[] = {0x00, 0x00, 0x00, 0x02, 0x07, 0x02, 0x00, 0x05, 0x03, 0x80, 0x05, 0x01};
    for (size_t i = 0; orders.size() < n; i++) orders.push_back(cycle[i % sizeof cycle]);
    return {{"orders: produce, finish, replace and abandon, as many as the bytes hold", orders}};
}
