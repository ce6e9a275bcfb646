// Saved vehicles, aircraft, buildings, factories and the aircraft tracker's regions from outside:
// each load from mutated bytes must leave an object that can be used, re-indexed under the number
// it holds, and freed; a vehicle's techno and foot links and an aircraft's dock name only what the
// same load brought, an aircraft's landing face stays its own, flyers are filed only under the
// things the stream held, a vehicle's hold (and a carried vehicle's) is kept only as a chain of the
// load's foot objects, and a soldier's sequence and water state stay in their ranges and its fear
// can run down; a building's garrison seats the load's soldiers once each within its type's seats,
// and a bunker holds only a vehicle; a trigger type, an event and an action loaded apart keep their
// chains within their lists and can be written, hashed, tested and dispatched.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "effects/worldfx.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "locomotion/astar.h"
#include "objects/factory.h"
#include "objects/target.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "objects/tracker.h"
#include "triggers/script.h"
#include "triggers/tag.h"
#include "triggers/taskforc.h"
#include "triggers/teamtype.h"
#include "triggers/tagtype.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"
#include "units/aircraft.h"
#include "units/airstrike.h"
#include "units/atracker.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"

namespace {

void Check(TechnoClass& techno) {
    unsigned char flags[6];
    std::memcpy(&flags[0], &techno.IsAlive, 1);
    std::memcpy(&flags[1], &techno.IsInLogic, 1);
    std::memcpy(&flags[2], &techno.IsOnMap, 1);
    std::memcpy(&flags[3], &techno.IsSelected, 1);
    std::memcpy(&flags[4], &techno.IsFalling, 1);
    std::memcpy(&flags[5], &techno.OnBridge, 1);
    for (unsigned char flag : flags) {
        if (flag > 1) __builtin_trap();
    }
    if (techno.LastLayer < LAYER_NONE || techno.LastLayer >= LAYER_COUNT) __builtin_trap();
    if (techno.LineTrail != nullptr || techno.AmbientSoundController.Event != nullptr) __builtin_trap();
    if (xTargetClass(TargetClass(&techno)).As_Techno() == nullptr) __builtin_trap();
    CRCEngine crc;
    techno.Compute_CRC(crc);
    techno.Get_Cell();
    techno.GetHealthStatus();
    for (int i = 0; i < techno.Links.Length(); i++) techno.Radio_Link(i);
    techno.HasFreeLink();
    if (techno.Mission < MISSION_NONE || techno.Mission >= MISSION_COUNT) __builtin_trap();
    if (techno.MissionQueue < MISSION_NONE || techno.MissionQueue >= MISSION_COUNT) __builtin_trap();
    // The target lists start again and no planning token survives a load.
    if (techno.CurrentTargets.Count() != 0 || techno.AttackedTargets.Count() != 0) __builtin_trap();
    if (techno.CurrentTargetThreatValues.Count() != 0 || techno.PlanningToken != nullptr) __builtin_trap();
    // No type came with the load: whatever the saved disguise named is no look of a type, and
    // is gone.
    if (techno.Disguise != nullptr) __builtin_trap();
}

// A foot object's links and queues name nothing but the objects of the same load.
void Check(FootClass& foot, AbstractClass const* building, std::vector<AbstractClass const*> const& loaded) {
    auto known = [&](AbstractClass const* link) {
        return link == nullptr || link == &foot || link == building ||
               std::find(loaded.begin(), loaded.end(), link) != loaded.end();
    };
    for (int i = 0; i < foot.NavigationQueue.Count(); i++) {
        if (!known(foot.NavigationQueue[i])) __builtin_trap();
    }
    for (int i = 0; i < foot.PlannedRoute.Count(); i++) {
        if (!known(foot.PlannedRoute[i])) __builtin_trap();
    }
    if (!known(foot.Destination) || !known(foot.SuspendedDestination)) __builtin_trap();
    if (!known(foot.MegaDestination) || !known(foot.MegaTarget)) __builtin_trap();
    for (FacingType step : foot.Path) {
        if (int(step) < FACING_NONE || int(step) > FootClass::PATH_TUBE) __builtin_trap();
    }
    // No locomotor class is registered here: the object copes without one.
    if (foot.Has_Locomotor()) __builtin_trap();
    foot.In_Which_Layer();
    foot.Is_Moving_Here(Coord(0, 0, 0));
    foot.Force_New_Slope(1);
    // Letting go of the building clears every copy of it in the queues.
    foot.Detach(const_cast<AbstractClass*>(building), true);
    for (int i = 0; i < foot.NavigationQueue.Count(); i++) {
        if (foot.NavigationQueue[i] == building) __builtin_trap();
    }
    if (foot.Destination == building) __builtin_trap();
    // The loaded path can be walked, and a search from where the object stands ends cleanly.
    Follow_Path(foot.PathStartCell, FootClass::PATH_LENGTH, foot.Path);
    foot.Basic_Path(foot.Get_Cell(), 0, 0);
    for (FacingType step : foot.Path) {
        if (int(step) < FACING_NONE || int(step) > FootClass::PATH_TUBE) __builtin_trap();
    }
}

// The loaded tags' lists end, and the tags and their triggers can be sprung and hashed.
void Check_Tags() {
    for (int i = 0; i < Tags.Count(); i++) {
        TagClass* tag = Tags[i];
        int walked = 0;
        for (TriggerClass* at = tag->AttachedTrigger; at != nullptr; at = at->Next)
            if (++walked > Triggers.Count()) __builtin_trap();
        CRCEngine crc;
        tag->Compute_CRC(crc);
        tag->Is_To_Inherit();
        tag->Spring(13);
        tag->Spring(7, nullptr, CELL_NONE, true);
    }
    for (int i = 0; i < Triggers.Count(); i++) {
        CRCEngine crc;
        Triggers[i]->Compute_CRC(crc);
    }
    for (int i = 0; i < TagTypes.Count(); i++) {
        HXINIClass ini;
        TagTypes[i]->Write_INI(ini);
        TagTypes[i]->Attaches_To();
        TagTypes[i]->Is_Allow_Win();
        CRCEngine crc;
        TagTypes[i]->Compute_CRC(crc);
    }
}

// The loaded trigger records can be walked, hashed, written, tested and dispatched.
void Check_Triggers() {
    HXINIClass ini;
    CDTimerClass<FrameTimerClass> timer;
    for (int i = 0; i < TriggerTypes.Count(); i++) {
        TriggerTypeClass* type = TriggerTypes[i];
        if (std::memchr(type->Name, 0, sizeof type->Name) == nullptr) __builtin_trap();
        int walked = 0;
        for (TEventClass* at = type->FirstEvent; at != nullptr; at = at->Next) {
            if (++walked > Events.Count()) __builtin_trap();
            bool occurred = false;
            (*at)(at->Event, nullptr, nullptr, timer, occurred, nullptr);
        }
        walked = 0;
        for (TActionClass* at = type->FirstAction; at != nullptr; at = at->Next) {
            if (++walked > Actions.Count()) __builtin_trap();
            if (std::memchr(at->Text.Text, 0, sizeof at->Text.Text) == nullptr) __builtin_trap();
            (*at)(nullptr, nullptr, nullptr, CELL_NONE);
        }
        type->Attaches_To();
        type->Write_INI(ini);
        CRCEngine crc;
        type->Compute_CRC(crc);
    }
    for (int i = 0; i < Events.Count(); i++) {
        CRCEngine crc;
        Events[i]->Compute_CRC(crc);
    }
    for (int i = 0; i < Actions.Count(); i++) {
        CRCEngine crc;
        Actions[i]->Compute_CRC(crc);
        Actions[i]->Get_Text();
    }
}

void Check(FactoryClass& factory) {
    if (factory.Production.Stage < 0 || factory.Production.Stage > 54) __builtin_trap();
    if (factory.Production.Rate < 0 || factory.Production.Rate > 255) __builtin_trap();
    for (int i = 0; i < factory.QueuedObjects.Count(); i++) (void)factory.QueuedObjects[i];
    factory.Cost_Per_Tick();
    CRCEngine crc;
    factory.Compute_CRC(crc);
}

} // namespace

namespace {

// The loaded team records hold counts their arrays can index; their references are let go before
// they end, as what they name may be of any loaded kind.
void Check_Teams() {
    for (int i = 0; i < TaskForces.Count(); i++)
        if (TaskForces[i]->Count < 0 || TaskForces[i]->Count > TaskForceClass::MAX_MEMBERS) __builtin_trap();
    for (int i = 0; i < ScriptTypes.Count(); i++)
        if (ScriptTypes[i]->MissionCount < 0 || ScriptTypes[i]->MissionCount > ScriptTypeClass::MAX_MISSIONS)
            __builtin_trap();
    for (int i = 0; i < Scripts.Count(); i++) {
        TeamMissionClass const step = Scripts[i]->Get_Current_Mission();
        (void)step;
    }
}

void Clear_Teams() {
    while (Scripts.Count() > 0) delete Scripts[Scripts.Count() - 1];
    for (int i = 0; i < TeamTypes.Count(); i++) {
        TeamTypes[i]->House = nullptr;
        TeamTypes[i]->Tag = nullptr;
        TeamTypes[i]->Script = nullptr;
        TeamTypes[i]->TaskForce = nullptr;
    }
    while (TeamTypes.Count() > 0) delete TeamTypes[TeamTypes.Count() - 1];
    while (TaskForces.Count() > 0) delete TaskForces[TaskForces.Count() - 1];
    while (ScriptTypes.Count() > 0) delete ScriptTypes[ScriptTypes.Count() - 1];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    // Without a scenario every object is numbered 0, so a dead one may still be indexed.
    TargetIndex.Clear();
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 1, data + size));
    {
#if TV2_EDITION_QM
        // Declared first so that it is freed last, after the planes that may name it.
        AirstrikeClass strike;
#endif
        UnitClass unit;
        BuildingClass building;
        AircraftTrackerClass tracker;
        AircraftClass plane;
        UnitClass rider;
        InfantryClass soldier;
        if ((mode & 1) != 0) unit.Load(&stream);
        if ((mode & 2) != 0) building.Load(&stream);
        if ((mode & 8) != 0) tracker.Load(&stream);
        if ((mode & 16) != 0) plane.Load(&stream);
        if ((mode & 32) != 0) rider.Load(&stream);
        if ((mode & 64) != 0) soldier.Load(&stream);
#if TV2_EDITION_QM
        if ((mode & 4) != 0) strike.Load(&stream);
#endif
        Swizzler.Process_Tables();
        // The game's load ends with this pass, which keeps only pointers of their field's kind.
        BuildingClass::Post_Load_Game();
        InfantryClass::Post_Load_Game();
        UnitClass::Post_Load_Game();
        AircraftClass::Post_Load_Game();
        TechnoClass::Post_Load_Game();
#if TV2_EDITION_QM
        AirstrikeClass::Post_Load_Game();
        {
            // The plane list ends within the walk and names only the load's foot objects.
            std::vector<AbstractClass const*> const feet = {&unit, &plane, &rider, &soldier};
            int walked = 0;
            for (FootClass* at = strike.FirstPlane; at != nullptr; at = at->TeamNext) {
                if (++walked > 101) __builtin_trap();
                if (std::find(feet.begin(), feet.end(), at) == feet.end()) __builtin_trap();
            }
            if (strike.PlanesAlive < 0 || strike.PlanesAlive > 101) __builtin_trap();
            unsigned char flags[2];
            std::memcpy(&flags[0], &strike.IsInProgress, 1);
            std::memcpy(&flags[1], &strike.IsAttacking, 1);
            if (flags[0] > 1 || flags[1] > 1) __builtin_trap();
            strike.Can_Start_Mission(&unit);
            strike.InvalidatePointer(&plane);
            strike.InvalidatePointer(&rider);
            strike.InvalidatePointer(strike.Designator);
            strike.FirstPlane = nullptr;
            strike.Target = nullptr;
            strike.Designator = nullptr;
            for (TechnoClass* techno :
                 std::initializer_list<TechnoClass*>{&unit, &building, &plane, &rider, &soldier})
                if (techno->Airstrike == &strike) techno->Airstrike = nullptr;
        }
#endif
        Check(unit);
        Check(building);
        // A scheduled shot runs out whatever its loaded countdown, kind and weapon say.
        for (int frame = 0; frame < 3; frame++) {
#if TV2_EDITION_QM
            building.Run_Delayed_Fire();
#else
            building.Delayed_Fire_AI();
#endif
            if (building.DelayedFireWeapon != 0 && building.DelayedFireDelay <= 0) __builtin_trap();
        }
        LaserDrawClass::All_Clear();
        // The disc flags read as set or clear, so a loaded detector lowers at most what it raised.
        unsigned char discs[2];
        std::memcpy(&discs[0], &building.SensorDiscRaised, 1);
        std::memcpy(&discs[1], &building.DisguiseDiscRaised, 1);
        if (discs[0] > 1 || discs[1] > 1) __builtin_trap();
        // A garrison names the load's soldier, each once and within its type's seats; the charging
        // list names only soldiers; a bunker's partner is a vehicle, its state one of seven.
        int const seats = building.Class != nullptr ? std::max(0, building.Class->MaxNumberOccupants) : 0;
        if (building.Occupants.Count() > seats || building.Occupants.Count() > 1) __builtin_trap();
        for (int i = 0; i < building.Occupants.Count(); i++) {
            if (building.Occupants[i] != &soldier) __builtin_trap();
        }
        for (int i = 0; i < building.Overpowerers.Count(); i++) {
            if (building.Overpowerers[i] != &soldier) __builtin_trap();
        }
#if TV2_EDITION_QM
        building.GetOccupantCount();
#endif
        building.Update_Overpowerers();
        building.Rotate_Overpowerer(&soldier);
        building.CanBeOccupiedBy(&soldier);
        building.Overpowerers.Clear();
        building.Occupants.Clear();
#if TV2_EDITION_QM
        if (building.BunkerLink != nullptr && building.BunkerLink != &unit && building.BunkerLink != &rider)
            __builtin_trap();
        if (building.BunkerState < 0 || building.BunkerState > 6) __builtin_trap();
        building.UpdateBunker();
        building.BunkerLink = nullptr;
#endif
        // Without its type the building neither grows a field nor strings a fence.
        building.Cloaking_AI(true);
        building.Toggle_Laser_Fence_Post(true);
        building.Update_Laser_Fence_Connections(1);
        Check(plane);
        // No aircraft type came with the load, so whatever the saved type named is gone.
        if (plane.Class != nullptr) __builtin_trap();
        std::vector<AbstractClass const*> const loaded = {&unit, &plane, &rider, &soldier};
#if TV2_EDITION_QM
        void const* const held_strike = &strike;
#else
        void const* const held_strike = nullptr;
#endif
        // What a foot object's queues and destinations may name: any thing the stream held.
        std::vector<AbstractClass const*> held = loaded;
#if TV2_EDITION_QM
        held.push_back(&strike);
#endif
        Check(unit, &building, held);
        Check(soldier);
        Check(soldier, &building, held);
        if (soldier.Doing < DO_NONE || soldier.Doing >= DO_COUNT || unsigned(soldier.WetState) > 2u)
            __builtin_trap();
        for (int i = 0; i < 3; ++i) soldier.Fear_AI();
        if (plane.PreferredDock != nullptr && plane.PreferredDock != &building) __builtin_trap();
        void* face = nullptr;
        if (plane.QueryInterface(IID_IFlyControl, &face) != S_OK || face != static_cast<IFlyControl*>(&plane))
            __builtin_trap();
        static_cast<IFlyControl*>(face)->Is_Locked();
        static_cast<IFlyControl*>(face)->Landing_Altitude();
        static_cast<IFlyControl*>(face)->Landing_Direction();
        plane.In_Air();
        plane.Ready_To_Next_Mission();
        plane.PreferredDock = nullptr;
        // The vehicle's own links: never a bolt, a follower only among the things the stream held.
        if (unit.Bolt != nullptr) __builtin_trap();
        // (Its users trust it only as a vehicle, so any of them may stand there, the strike too.)
        if (unit.Follower != nullptr &&
            std::find(loaded.begin(), loaded.end(),
                      static_cast<AbstractClass const*>(static_cast<void const*>(unit.Follower))) ==
                loaded.end() &&
            static_cast<void*>(unit.Follower) != static_cast<void*>(&building) &&
            static_cast<void const*>(unit.Follower) != held_strike)
            __builtin_trap();
        // What it means to get into is one of the things the stream held, or none.
        if (unit.EnterTarget != nullptr && unit.EnterTarget != &building &&
            static_cast<void const*>(unit.EnterTarget) != held_strike &&
            std::find(loaded.begin(), loaded.end(), unit.EnterTarget) == loaded.end())
            __builtin_trap();
        // Each vehicle's hold, the carried vehicle's too: a broken chain is emptied; a kept one
        // runs through its count of foot objects of this load, never the holder itself, each once.
        for (UnitClass* holder : {&unit, &rider}) {
            if (holder->Keep_Sound_Cargo()) {
                ObjectClass* link = holder->Cargo.Attached_Object();
                std::vector<ObjectClass const*> walked;
                for (int i = 0; i < holder->Cargo.How_Many(); i++) {
                    if (link == nullptr || link == holder || !link->Is_Foot_Kind()) __builtin_trap();
                    if (std::find(loaded.begin(), loaded.end(), link) == loaded.end()) __builtin_trap();
                    if (std::find(walked.begin(), walked.end(), link) != walked.end()) __builtin_trap();
                    walked.push_back(link);
                    link = link->NextObject;
                }
            } else if (holder->Cargo.How_Many() != 0 || holder->Cargo.Attached_Object() != nullptr) {
                __builtin_trap();
            }
            // Whatever the hold kept, the walks over the passengers end.
            holder->TechnoClass::Pip_Count();
            holder->Cargo.GetTotalSize();
#if TV2_EDITION_QM
            holder->MarkPassengersAsExited();
#endif
        }
        for (UnitClass* holder : {&unit, &rider}) {
            holder->Cargo.FirstPassenger = nullptr;
            holder->Cargo.PassengerCount = 0;
        }
        // A filed flyer is one of the technos the stream held, or none.
        for (auto const& bin : tracker.Bins) {
            for (int i = 0; i < bin.Count(); i++) {
                if (bin[i] != nullptr && bin[i] != &building &&
                    std::find(loaded.begin(), loaded.end(), bin[i]) == loaded.end())
                    __builtin_trap();
            }
        }
    }
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    // Apart, so that no field of the map objects can be fixed up to the factory.
    if ((mode & 4) != 0) {
        FactoryClass factory;
        factory.Load(&stream);
        Swizzler.Process_Tables();
        // Its house and object could only be the factory itself.
        factory.Object = nullptr;
        factory.House = nullptr;
        Check(factory);
    }
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    // A trigger type, an event and an action apart, then a tag type, a tag and a live trigger:
    // their fields name only one another.
    if ((mode & 128) != 0) {
        (new TriggerTypeClass(nullptr))->Load(&stream);
        (new TEventClass)->Load(&stream);
        (new TActionClass)->Load(&stream);
        (new TagTypeClass(nullptr))->Load(&stream);
        (new TagClass)->Load(&stream);
        (new TriggerClass)->Load(&stream);
        // Then a task force, a script type, a team type and a running script.
        (new TaskForceClass(nullptr))->Load(&stream);
        (new ScriptTypeClass(nullptr))->Load(&stream);
        (new TeamTypeClass(nullptr))->Load(&stream);
        (new ScriptClass(nullptr))->Load(&stream);
        Swizzler.Process_Tables();
        TriggerTypeClass::Post_Load_Game();
        TeamTypeClass::Post_Load_Game();
        Check_Triggers();
        Check_Tags();
        Check_Teams();
        while (Tags.Count() > 0) delete Tags[Tags.Count() - 1];
        while (Triggers.Count() > 0) delete Triggers[Triggers.Count() - 1];
        for (TagTypeClass* type :
             std::vector<TagTypeClass*>(TagTypes.Vector, TagTypes.Vector + TagTypes.Count()))
            type->FirstTrigger = nullptr;
        Clear_Teams();
        while (TagTypes.Count() > 0) delete TagTypes[TagTypes.Count() - 1];
        Process_Deferred_Deletion();
        TriggerTypeClass::Delete_All();
    }
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    TargetIndex.Clear();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    {
        // A trigger type with its one event and its one action, which name each other in turn.
        TriggerTypeClass type("TSEED");
        TEventClass event;
        TActionClass action;
        event.Event = TEventType(13);
        event.Data = 30;
        action.Action = TActionType(11);
        action.Set_Text("Hello");
        type.FirstEvent = &event;
        type.FirstAction = &action;
        type.Link = &type;
        std::vector<uint8_t> seed{128};
        for (std::vector<uint8_t> const& bytes :
             {tv2test::saved_bytes(type), tv2test::saved_bytes(event), tv2test::saved_bytes(action)})
            seed.insert(seed.end(), bytes.begin(), bytes.end());
        seeds.push_back(seed);
        // The same with a tag type of that chain, its tag and the tag's live trigger.
        TagTypeClass tag_type("GSEED");
        tag_type.IsPersistant = PERSISTANT_PERSISTANT;
        tag_type.FirstTrigger = &type;
        type.Link = nullptr;
        TriggerClass* trigger = new TriggerClass(&type);
        TagClass* tag = new TagClass;
        tag->Class = &tag_type;
        tag->Link(trigger);
        for (std::vector<uint8_t> const& bytes :
             {tv2test::saved_bytes(tag_type), tv2test::saved_bytes(*tag), tv2test::saved_bytes(*trigger)})
            seed.insert(seed.end(), bytes.begin(), bytes.end());
        seeds.push_back(seed);
        tag->AttachedTrigger = nullptr;
        tag->Class = nullptr;
        delete tag;
        delete trigger;
        tag_type.FirstTrigger = nullptr;
        type.FirstEvent = nullptr;
        type.FirstAction = nullptr;
        type.Link = nullptr;
    }
    UnitClass unit;
    unit.Location = Coord(300, 700, 12);
    unit.Strength = 77;
    BuildingClass building;
    // The techno and foot fields that a saved vehicle carries: queues, links and the path.
    unit.NavigationQueue.Add(&building);
    unit.NavigationQueue.Add(&unit);
    unit.NavigationQueue.Add(&building);
    unit.PlannedRoute.Add(&building);
    unit.Destination = &building;
    unit.MegaTarget = &building;
    unit.EnterTarget = &building;
    unit.DockSlot = 2;
    unit.Path[0] = FacingType(2);
    unit.Path[1] = FacingType(FootClass::PATH_TUBE);
    unit.GroupNumber = 4;
    unit.Ammo = 3;
    unit.CurrentTargets.Add(&building);
    unit.CurrentTargetThreatValues.Add(9);
    unit.AttackedTargets.Add(&building);
    building.NextObject = &unit;
    building.IsOnMap = true;
    building.SetLinkCount(3);
    building.Links[1] = &unit;
    building.Set_Mission(MISSION_GUARD);
    FactoryClass factory;
    factory.Production.Stage = 12;
    factory.QueuedObjects.Add(nullptr);
    factory.QueuedObjects.Add(nullptr);
    std::vector<uint8_t> const unit_bytes = tv2test::saved_bytes(unit);
    std::vector<uint8_t> const building_bytes = tv2test::saved_bytes(building);
    std::vector<uint8_t> const factory_bytes = tv2test::saved_bytes(factory);
    building.Links[1] = nullptr;
    unit.NavigationQueue.Clear();
    unit.PlannedRoute.Clear();
    unit.CurrentTargets.Clear();
    unit.CurrentTargetThreatValues.Clear();
    unit.AttackedTargets.Clear();
    unit.Destination = nullptr;
    unit.MegaTarget = nullptr;
    unit.EnterTarget = nullptr;
    std::vector<uint8_t> one{1};
    one.insert(one.end(), unit_bytes.begin(), unit_bytes.end());
    seeds.push_back(one);
    // A vehicle disguised as the building beside it: an object, not the look of a type.
    unit.Disguise = reinterpret_cast<ObjectTypeClass*>(&building);
    unit.Disguised = true;
    std::vector<uint8_t> const disguised = tv2test::saved_bytes(unit);
    unit.Disguise = nullptr;
    unit.Disguised = false;
    std::vector<uint8_t> masked{3};
    masked.insert(masked.end(), disguised.begin(), disguised.end());
    masked.insert(masked.end(), building_bytes.begin(), building_bytes.end());
    seeds.push_back(masked);
    std::vector<uint8_t> two{2};
    two.insert(two.end(), building_bytes.begin(), building_bytes.end());
    seeds.push_back(two);
    std::vector<uint8_t> both{3};
    both.insert(both.end(), unit_bytes.begin(), unit_bytes.end());
    both.insert(both.end(), building_bytes.begin(), building_bytes.end());
    seeds.push_back(both);
    // A tower holding its own charged shot, and a supporter holding a beam to it.
    building.Target = &unit;
    building.DelayedFireWeapon = 1;
    building.DelayedFireDelay = 2;
    building.DelayedFireCharge = 2;
    std::vector<uint8_t> const charged = tv2test::saved_bytes(building);
    building.DelayedFireWeapon = 2;
    building.DelayedFireCoord = Coord(4000, 4100, 0);
    building.DelayedFireCharge = 0;
    std::vector<uint8_t> const beam = tv2test::saved_bytes(building);
    building.Target = nullptr;
    building.DelayedFireWeapon = 0;
    building.DelayedFireDelay = 0;
    building.DelayedFireCoord = Coord(0, 0, 0);
    std::vector<uint8_t> chain{3};
    chain.insert(chain.end(), unit_bytes.begin(), unit_bytes.end());
    chain.insert(chain.end(), charged.begin(), charged.end());
    seeds.push_back(chain);
    std::vector<uint8_t> supporter{2};
    supporter.insert(supporter.end(), beam.begin(), beam.end());
    seeds.push_back(supporter);
    // A fence post that tore its runs down, a section's lit frame, and a generator halfway through
    // growing its field with its sensor disc raised.
    for (int kind = 0; kind < 3; ++kind) {
        BuildingClass special;
        special.LaserFenceFrame = kind == 0 ? (1 | 4) : kind == 1 ? 2 : 0;
        special.CloakGeneratorState = kind == 2 ? 1 : 0;
        special.CloakGeneratorRadius = kind == 2 ? 7 : 0;
        special.SensorDiscRaised = kind == 2;
        special.DisguiseDiscRaised = kind == 2;
        std::vector<uint8_t> const special_bytes = tv2test::saved_bytes(special);
        std::vector<uint8_t> seed{2};
        seed.insert(seed.end(), special_bytes.begin(), special_bytes.end());
        seeds.push_back(seed);
    }
    // A garrison of the soldier, named twice, with him charging too; and a bunker holding the
    // vehicle, and one in a state it cannot be in.
    {
        InfantryClass soldier;
        soldier.Location = Coord(900, 900, 0);
        std::vector<uint8_t> const soldier_bytes = tv2test::saved_bytes(soldier);
        BuildingClass garrison;
        garrison.Occupants.Add(&soldier);
        garrison.Occupants.Add(&soldier);
        garrison.Overpowerers.Add(&soldier);
        garrison.FiringOccupantIndex = 1;
        std::vector<uint8_t> const garrison_bytes = tv2test::saved_bytes(garrison);
        garrison.Occupants.Clear();
        garrison.Overpowerers.Clear();
        std::vector<uint8_t> seed{2 | 64};
        seed.insert(seed.end(), garrison_bytes.begin(), garrison_bytes.end());
        seed.insert(seed.end(), soldier_bytes.begin(), soldier_bytes.end());
        seeds.push_back(seed);
#if TV2_EDITION_QM
        for (int state : {6, 9}) {
            BuildingClass bunker;
            bunker.BunkerState = state;
            bunker.BunkerLink = &unit;
            bunker.SetLinkCount(1);
            bunker.Links[0] = &unit;
            std::vector<uint8_t> const bunker_bytes = tv2test::saved_bytes(bunker);
            bunker.BunkerLink = nullptr;
            bunker.Links[0] = nullptr;
            std::vector<uint8_t> held{3};
            held.insert(held.end(), unit_bytes.begin(), unit_bytes.end());
            held.insert(held.end(), bunker_bytes.begin(), bunker_bytes.end());
            seeds.push_back(held);
        }
#endif
    }
    std::vector<uint8_t> four{4};
    four.insert(four.end(), factory_bytes.begin(), factory_bytes.end());
    seeds.push_back(four);
    AircraftClass plane;
    plane.Location = Coord(900, 400, 600);
    plane.PreferredDock = &building;
    plane.DropPassesLeft = 3;
    plane.IsLocked = true;
    std::vector<uint8_t> const plane_bytes = tv2test::saved_bytes(plane);
    plane.PreferredDock = nullptr;
    std::vector<uint8_t> flyer{18};
    flyer.insert(flyer.end(), building_bytes.begin(), building_bytes.end());
    flyer.insert(flyer.end(), plane_bytes.begin(), plane_bytes.end());
    seeds.push_back(flyer);
    // A plane whose saved type names the building, and one whose type names the vehicle.
    plane.Class = reinterpret_cast<AircraftTypeClass*>(&building);
    std::vector<uint8_t> const posing_as_building = tv2test::saved_bytes(plane);
    plane.Class = reinterpret_cast<AircraftTypeClass*>(&unit);
    std::vector<uint8_t> const posing_as_unit = tv2test::saved_bytes(plane);
    plane.Class = nullptr;
    std::vector<uint8_t> foreign{18};
    foreign.insert(foreign.end(), building_bytes.begin(), building_bytes.end());
    foreign.insert(foreign.end(), posing_as_building.begin(), posing_as_building.end());
    seeds.push_back(foreign);
    std::vector<uint8_t> vehicle_type{17};
    vehicle_type.insert(vehicle_type.end(), unit_bytes.begin(), unit_bytes.end());
    vehicle_type.insert(vehicle_type.end(), posing_as_unit.begin(), posing_as_unit.end());
    seeds.push_back(vehicle_type);
    AircraftTrackerClass tracker;
    tracker.Bins[0].Add(&unit);
    tracker.Bins[217].Add(&unit);
    tracker.Bins[217].Add(nullptr);
    tv2test::MemoryStream regions;
    tracker.Save(&regions);
    std::vector<uint8_t> nine{9};
    nine.insert(nine.end(), unit_bytes.begin(), unit_bytes.end());
    nine.insert(nine.end(), regions.bytes().begin(), regions.bytes().end());
    seeds.push_back(nine);
    // A frightened soldier lying down in the water, and one walking next to a building.
    {
        InfantryClass soldier;
        soldier.Location = Coord(600, 900, 0);
        soldier.Doing = DO_PRONE;
        soldier.Fear = 200;
        soldier.IsProne = true;
        soldier.WetState = 0;
        std::vector<uint8_t> prone{64};
        std::vector<uint8_t> const bytes = tv2test::saved_bytes(soldier);
        prone.insert(prone.end(), bytes.begin(), bytes.end());
        seeds.push_back(prone);
        soldier.Doing = DO_WALK;
        soldier.Fear = 51;
        soldier.IsProne = false;
        soldier.WetState = 1;
        soldier.Destination = &building;
        soldier.Path[0] = FacingType(3);
        std::vector<uint8_t> walking{66};
        std::vector<uint8_t> const walked = tv2test::saved_bytes(soldier);
        walking.insert(walking.end(), building_bytes.begin(), building_bytes.end());
        walking.insert(walking.end(), walked.begin(), walked.end());
        seeds.push_back(walking);
        soldier.Destination = nullptr;
    }
#if TV2_EDITION_QM
    // An air strike flying the plane: a list that runs round to its head, one longer than the walk,
    // and one cut short.
    {
        AircraftClass flyer;
        AirstrikeClass flight;
        flight.Designator = &flyer;
        flight.Target = &flyer;
        flight.FirstPlane = &flyer;
        flight.IsInProgress = true;
        flight.IsAttacking = true;
        flyer.Airstrike = &flight;
        flyer.TeamNext = &flyer;
        for (int alive : {1, 5000}) {
            flight.PlanesAlive = alive;
            std::vector<uint8_t> flown{20};
            std::vector<uint8_t> const plane_bytes = tv2test::saved_bytes(flyer);
            std::vector<uint8_t> const strike_bytes = tv2test::saved_bytes(flight);
            flown.insert(flown.end(), plane_bytes.begin(), plane_bytes.end());
            flown.insert(flown.end(), strike_bytes.begin(), strike_bytes.end());
            seeds.push_back(flown);
            flown.resize(flown.size() - strike_bytes.size() / 2);
            seeds.push_back(flown);
        }
        flyer.Airstrike = nullptr;
        flyer.TeamNext = nullptr;
        flight.Designator = nullptr;
        flight.Target = nullptr;
        flight.FirstPlane = nullptr;
    }
#endif
    // A transport with a passenger aboard, and one whose hold runs round in a loop.
    {
        UnitClass transport;
        UnitClass rider;
        transport.Cargo.FirstPassenger = &rider;
        transport.Cargo.PassengerCount = 1;
        std::vector<uint8_t> carried{33};
        std::vector<uint8_t> const held = tv2test::saved_bytes(transport);
        std::vector<uint8_t> const aboard = tv2test::saved_bytes(rider);
        carried.insert(carried.end(), held.begin(), held.end());
        carried.insert(carried.end(), aboard.begin(), aboard.end());
        seeds.push_back(carried);
        transport.Cargo.PassengerCount = 3;
        rider.NextObject = &rider;
        std::vector<uint8_t> looped{33};
        std::vector<uint8_t> const held_loop = tv2test::saved_bytes(transport);
        std::vector<uint8_t> const aboard_loop = tv2test::saved_bytes(rider);
        looped.insert(looped.end(), held_loop.begin(), held_loop.end());
        looped.insert(looped.end(), aboard_loop.begin(), aboard_loop.end());
        seeds.push_back(looped);
        rider.NextObject = nullptr;
        transport.Cargo.FirstPassenger = nullptr;
        transport.Cargo.PassengerCount = 0;
    }
    // Cargo chains: a transport holding a vehicle and a soldier, and one holding a vehicle that
    // holds the soldier; the soldier's own bytes follow in each.
    {
        UnitClass transport;
        UnitClass carried;
        InfantryClass walker;
        transport.Cargo.FirstPassenger = &carried;
        transport.Cargo.PassengerCount = 2;
        carried.NextObject = &walker;
        std::vector<uint8_t> pair{97};
        for (std::vector<uint8_t> const& bytes :
             {tv2test::saved_bytes(transport), tv2test::saved_bytes(carried), tv2test::saved_bytes(walker)})
            pair.insert(pair.end(), bytes.begin(), bytes.end());
        seeds.push_back(pair);
        transport.Cargo.PassengerCount = 1;
        carried.NextObject = nullptr;
        carried.Cargo.FirstPassenger = &walker;
        carried.Cargo.PassengerCount = 1;
        std::vector<uint8_t> nested{97};
        for (std::vector<uint8_t> const& bytes :
             {tv2test::saved_bytes(transport), tv2test::saved_bytes(carried), tv2test::saved_bytes(walker)})
            nested.insert(nested.end(), bytes.begin(), bytes.end());
        seeds.push_back(nested);
        carried.Cargo.FirstPassenger = nullptr;
        carried.Cargo.PassengerCount = 0;
        transport.Cargo.FirstPassenger = nullptr;
        transport.Cargo.PassengerCount = 0;
    }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    // A saved slot or queue entry takes 8 bytes: as many as the bytes hold.
    const int entries = int(n / 8);
    std::vector<uint8_t> slots{2};
    {
        BuildingClass building;
        building.SetLinkCount(entries);
        std::vector<uint8_t> const bytes = tv2test::saved_bytes(building);
        slots.insert(slots.end(), bytes.begin(), bytes.end());
    }
    std::vector<uint8_t> queue{4};
    {
        FactoryClass factory;
        factory.QueuedObjects.Resize(entries);
        for (int i = 0; i < entries; ++i) factory.QueuedObjects.Add(nullptr);
        std::vector<uint8_t> const bytes = tv2test::saved_bytes(factory);
        queue.insert(queue.end(), bytes.begin(), bytes.end());
    }
    // One region of the tracker as long as the bytes hold.
    std::vector<uint8_t> flyers{8};
    {
        AircraftTrackerClass tracker;
        tracker.Bins[200].Resize(entries);
        for (int i = 0; i < entries; ++i) tracker.Bins[200].Add(nullptr);
        tv2test::MemoryStream regions;
        tracker.Save(&regions);
        flyers.insert(flyers.end(), regions.bytes().begin(), regions.bytes().end());
    }
    // The records have fixed parts: what follows them must stay unread.
    std::vector<uint8_t> all = tv2_fuzz_seeds()[2];
    return {{"counts: a building's contact slots as many as the bytes hold", slots},
            {"counts: a factory's queue as long as the bytes hold", queue},
            {"counts: a tracker region as long as the bytes hold", flyers},
            {"sizes: a unit and a building, then bytes to the limit", repeated(all, {0x5A}, n)}};
}
