// The foot root: construction and its lists, the saved record with the two destination lists
// and the locomotor, the synchronisation CRC, placement on and off the map with the nearby-foot
// counters, letting go of dying objects, and the answers every foot object gives alike.
#include "techno/foot.h"

#include <cstdio>
#include <set>
#include <string>

#include "display/mouse.h"
#include "files/crc.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "objbase.h"
#include "objidl.h"
#include "triggers/tag.h"
#include "units/atracker.h"
#include "units/infatype.h"
#include "winerror.h"

DynamicVectorClass<FootClass*> Feet;

namespace {

bool Is(void const* field, AbstractClass const* thing) {
    return field != nullptr && field == static_cast<void const*>(thing);
}

AbstractClass const* Thing_At(void const* place) {
    return static_cast<AbstractClass const*>(place);
}

// The counter of a cell beside the object; one byte that stops at its ends, so a lost lowering
// or raising cannot wrap it around.
void Adjust_Nearby(Cell const& centre, int step) {
    for (int facing = FACING_N; facing < FACING_COUNT; facing++) {
        CellClass& cell = Map[Adjacent_Cell(centre, FacingType(facing))];
        int const count = int(cell.NeighbourCount) + step;
        cell.NeighbourCount = static_cast<unsigned char>(count < 0 ? 0 : count > 255 ? 255 : count);
    }
}

int Vector_Length(int x, int y, int z = 0) {
    double const squares = double(x) * x + double(y) * y + double(z) * z;
    return fastmath::Trunc32(fastmath::sqrt(squares));
}

int Saved_Id(void const* thing) {
    return Thing_At(thing)->Fetch_ID();
}

// A saved foot object names its locomotor by class: only a locomotor class whose factory the
// engine registered may be built for it. The class last asked about tells a refused class from
// the null one that a foot object without a locomotor saves.
CLSID LocomotorAsked{};

bool Is_Locomotor_Load(REFCLSID clsid, REFIID iid) {
    LocomotorAsked = clsid;
    return iid == IID_ILocomotion && LocomotionClass::Is_Locomotor_Class(clsid) &&
           tv2port_class_registered(clsid);
}

HRESULT Save_List(IStream* stream, DynamicVectorClass<AbstractClass*> const& list) {
    TypeList<AbstractClass*> copy;
    for (int i = 0; i < list.Count(); i++) {
        if (!copy.Add(list[i])) return E_OUTOFMEMORY;
    }
    return copy.Save(stream);
}

// The old storage of a list whose fields the image replaced is freed; the list starts empty.
void Restart_List(DynamicVectorClass<AbstractClass*>& list, AbstractClass** storage_before) {
    delete[] storage_before;
    new (&list) DynamicVectorClass<AbstractClass*>();
}

HRESULT Load_List(IStream* stream, DynamicVectorClass<AbstractClass*>& list) {
    TypeList<AbstractClass*> saved;
    if (!saved.Load(stream)) return STG_E_READFAULT;
    for (int i = 0; i < saved.Count(); i++) list.Add(saved[i]);
    return S_OK;
}

// Until infantry types read their own capture flag, the rules' engineer is the one that captures
// buildings.
bool Captures_Buildings(FootClass const* foot) {
    return Rule != nullptr && Rule->Engineer != nullptr &&
           static_cast<void const*>(foot->Class_Of()) == static_cast<void const*>(Rule->Engineer);
}

} // namespace

FootClass::FootClass(HouseClass* house)
    : TechnoClass(house), WaypointPath(-1), WaypointOffset(0, 0), WaypointCell(0, 0), ThreatAvoidance(0.0),
      AnimationStep(0), MoveSoundPlaying(false), MoveSoundDelay(0), PathStartCell(0, 0), CountedCell(0, 0),
      LastFlightCell(0, 0),
#if TV2_EDITION_QM
      JumpjetCell(0, 0),
#endif
      TubeCoord(0, 0, 0), Speed(0.0), SpeedMultiplier(1.0), PlannedRoute(), FollowTarget(nullptr),
      Destination(nullptr), SuspendedDestination(nullptr), NavigationQueue(), MegaMission(MISSION_NONE),
      MegaDestination(nullptr), MegaTarget(nullptr), AttackMoveEngaged(false), Team(nullptr),
      TeamNext(nullptr), PatrolCell(nullptr), Path{}, PathDelay(0), PathRetries(10), BaseDefenseDelayTimer(0),
      AirSightTimer(0), BlockageTimer(0), Locomotor(), TubeIndex(-1), TubeStep(0), WaypointIndex(0),
      ScanLimited(false), TeamJoined(false), Deploying(false), Firing(false), SeekNextTarget(false),
#if TV2_EDITION_QM
      EnteringBioReactor(false), EnteringBattleBunker(false), EnteringGarrison(false),
#endif
      InfestedBy(nullptr), ParasiteImmuneUntil(0), Parasite(nullptr), ParalysisTimer(0),
      SkipLocomotorMove(false),
#if TV2_EDITION_QM
      LocomotorImbued(false), LocomotorReleasePending(false),
#endif
      RotatingToTarget(false), NavigationQueueLoops(false), IdleEntered(false), IonRippleOffset(0),
      CrushingVehicle(false), OccupiesCells(true), BlockageWait(false), LeftTeam(false) {
    for (FacingType& step : Path) step = FACING_NONE;
    MoveSound.Init();
    Feet.Add(this);
    KindFlags |= KIND_FOOT;
    TeamPtrTracker.Add(this);
}

FootClass::FootClass(NoInitClass const& noinit)
    : TechnoClass(noinit), PlannedRoute(), NavigationQueue(), PathDelay(noinit),
      BaseDefenseDelayTimer(noinit), AirSightTimer(noinit), BlockageTimer(noinit), Locomotor(),
      ParalysisTimer(noinit) {
    KindFlags |= KIND_FOOT;
}

FootClass::~FootClass() {
    if (Team != nullptr && Scen != nullptr) Team->Remove(this, -1, false);
    Leave_List(Feet, static_cast<FootClass const*>(this));
    Leave_List(TeamPtrTracker, static_cast<AbstractClass const*>(this));
    if (Parasite != nullptr) NOT_CARRIED("FootClass::~FootClass parasite");
#if TV2_EDITION_QM
    if (JumpjetCell != CELL_NONE) {
        CellClass& cell = Map[JumpjetCell];
        if (cell.Jumpjet == this) cell.Jumpjet = nullptr;
    }
#endif
    MoveSound.End();
    MoveSound.Release();
    Locomotor.Release();
}

HRESULT FootClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT result = TechnoClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    result = Save_List(stream, PlannedRoute);
    if (FAILED(result)) return result;
    result = Save_List(stream, NavigationQueue);
    if (FAILED(result)) return result;
    IPersistStream* persist = nullptr;
    if (Locomotor) Locomotor->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
    if (persist == nullptr) {
        // A foot object without a locomotor saves the null class, which loads as none.
        CLSID const none{};
        return stream->Write(&none, sizeof none, nullptr);
    }
    result = OleSaveToStream(persist, stream);
    persist->Release();
    return FAILED(result) ? result : S_OK;
}

HRESULT FootClass::Load(IStream* stream) {
    Locomotor.Release();
    AbstractClass** const route_before = PlannedRoute.IsAllocated ? PlannedRoute.Vector : nullptr;
    AbstractClass** const queue_before = NavigationQueue.IsAllocated ? NavigationQueue.Vector : nullptr;
    HRESULT result = TechnoClass::Load(stream);
    if (FAILED(result)) return result;
    Restart_List(PlannedRoute, route_before);
    Restart_List(NavigationQueue, queue_before);

    // A step is a facing, -1 or the tube step; the facing range alone would turn a tube into the
    // path's end.
    if (Saved_Raw_Field(this, Path, sizeof Path)) {
        for (FacingType& step : Path) {
            if (int(step) < FACING_NONE || int(step) > PATH_TUBE) step = FACING_NONE;
        }
    }
    Swizzle_Saved(this, Team);
    Swizzle_Saved(this, TeamNext);
    Swizzle_Saved(this, Destination);
    Swizzle_Saved(this, SuspendedDestination);
    Swizzle_Saved(this, MegaDestination);
    Swizzle_Saved(this, MegaTarget);
    Swizzle_Saved(this, PatrolCell);
    Swizzle_Saved(this, InfestedBy);
    Swizzle_Saved(this, Parasite);
    FollowTarget = nullptr;
    MoveSound.Init();
    MoveSoundPlaying = false;
    MoveSoundDelay = 0;

    result = Load_List(stream, PlannedRoute);
    if (SUCCEEDED(result)) result = Load_List(stream, NavigationQueue);
    if (FAILED(result)) {
        // What was read are the saving run's addresses, which nothing will fix up now.
        PlannedRoute.Clear();
        NavigationQueue.Clear();
        return result;
    }
    for (int i = 0; i < NavigationQueue.Count(); i++) Swizzle_Field(NavigationQueue[i]);
    for (int i = 0; i < PlannedRoute.Count(); i++) Swizzle_Field(PlannedRoute[i]);

    // The locomotor reads an image of its own; the concrete class still hands on its type.
    SavedImageScope const keep;
    LocomotorAsked = CLSID{};
    TV2_LOAD_CLASS_CHECK const before = tv2port_set_load_class_check(&Is_Locomotor_Load);
    ILocomotion* loaded = nullptr;
    HRESULT const made = OleLoadFromStream(stream, IID_ILocomotion, reinterpret_cast<void**>(&loaded));
    tv2port_set_load_class_check(before);
    if (SUCCEEDED(made) && loaded != nullptr) {
        Locomotor.Attach(loaded);
        return S_OK;
    }
    // Only the null class stands for no locomotor. The record of any other is of a size only its
    // class knows, so what follows it in the stream cannot be found: the load stops here.
    if (made == REGDB_E_CLASSNOTREG && LocomotorAsked == CLSID{}) return S_OK;
    std::fprintf(stderr, "engine: foot object %d cannot read its locomotor (%08x)\n", ID, unsigned(made));
    return FAILED(made) ? made : E_FAIL;
}

void FootClass::Compute_CRC(CRCEngine& crc) const {
    TechnoClass::Compute_CRC(crc);
    crc(ThreatAvoidance);
    crc(short(Vector_Length(PathStartCell.X, PathStartCell.Y)));
    crc(Vector_Length(TubeCoord.X, TubeCoord.Y, TubeCoord.Z));
    crc(Speed);
    crc(SpeedMultiplier);
    if (Destination != nullptr) crc(Saved_Id(Destination));
    if (SuspendedDestination != nullptr) crc(Saved_Id(SuspendedDestination));
    if (Team != nullptr) crc(Team->Fetch_ID());
    if (TeamNext != nullptr) crc(Saved_Id(TeamNext));
    crc(PathDelay.Value());
    crc(PathRetries);
    crc(BaseDefenseDelayTimer.Value());
    crc(char(TubeIndex));
    crc(char(TubeStep));
    crc(ScanLimited);
    crc(TeamJoined);
    crc(Deploying);
    crc(Firing);
    crc(RotatingToTarget);
    crc(NavigationQueueLoops);
    crc(IdleEntered);
    crc(char(IonRippleOffset));
}

bool FootClass::Limbo() {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (!IsInLimbo && type != nullptr) {
        Adjust_Nearby(CountedCell, -1);
        if (!ScenarioInit) Stop_Driver();
        if (Locomotor) {
            Locomotor->Mark_All_Occupation_Bits(MARK_UP);
#if TV2_EDITION_QM
            Locomotor->Limbo();
#endif
        }
        MoveSound.End();
        if (type->SensorsSight != 0) RemoveSensorsAt(CELL_NONE);
        if (GetLastFlightMapCoords() != CELL_NONE) AircraftTracker.Remove(this);
    }
    return TechnoClass::Limbo();
}

bool FootClass::Unlimbo(Coord const& coord, DirType facing) {
    if (!TechnoClass::Unlimbo(coord, facing)) return false;
    if (Locomotor) {
        Locomotor->Unlimbo();
        Locomotor->Power_On();
    }
    Revealed(Owner_HouseClass());
    Path[0] = FACING_NONE;
    // `CountedCell` names the cell whose neighbours count the object, so that Limbo lowers what
    // was raised: an airborne object keeps its old one and is counted around it again.
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (!In_Air()) {
        CountedCell = Get_Cell();
    } else if (type != nullptr && type->ConsideredAircraft) {
        AircraftTracker.Add(this);
    }
    // Limbo lowers only for an object with a type.
    if (type != nullptr) Adjust_Nearby(CountedCell, +1);
    if (type != nullptr) {
        ThreatAvoidance = type->ThreatAvoidanceCoefficient;
        if (type->SensorsSight != 0) AddSensorsAt(CELL_NONE);
    }
    return true;
}

bool FootClass::Mark(MarkType mark) {
    if (mark == MARK_CHANGE) return true;
    if (!TechnoClass::Mark(mark)) return false;
    if (In_Which_Layer() != LAYER_GROUND) return true;
    if (mark == MARK_UP) {
        Map.Pick_Up(Get_Cell(), this);
    } else {
        Map.Place_Down(Get_Cell(), this);
    }
    return true;
}

void FootClass::Set_Coord(Coord const& coord) {
    bool const moved = coord != Location;
    if (IsOnMap) {
        Mark(MARK_UP);
        TechnoClass::Set_Coord(coord);
        Mark(MARK_DOWN);
    } else {
        TechnoClass::Set_Coord(coord);
    }
#if TV2_EDITION_QM
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (moved && type != nullptr && type->OpenTopped && Cargo.How_Many() > 0)
        NOT_CARRIED("TechnoClass::UpdatePassengerCoords");
#else
    (void)moved;
#endif
}

void FootClass::Detach(AbstractClass const* thing, bool all) {
    TechnoClass::Detach(thing, all);
    if (thing == nullptr) return;
    if (Is(Team, thing)) Team = nullptr;
    if (Is(InfestedBy, thing) && (InfestedBy->Strength <= 0 || Scen == nullptr)) {
        InfestedBy = nullptr;
    } else if (InfestedBy != nullptr && InfestedBy->Strength > 0 && InfestedBy->Parasite != nullptr) {
        NOT_CARRIED("ParasiteClass::Detach");
    }
    if (thing == this) InfestedBy = nullptr;
    // A link a saved game fixed up may name another kind of thing: the team chain ends there.
    if (all && Is(TeamNext, thing))
        TeamNext = thing->Is_Foot_Kind() ? static_cast<FootClass const*>(thing)->TeamNext : nullptr;
    if (Is(ArchiveTarget, thing)) Assign_Archive_Target(nullptr);
    if (Is(SuspendedDestination, thing)) SuspendedDestination = nullptr;
    if (Is(Destination, thing)) {
        bool let_go = all || !thing->Is_Techno_Kind();
        if (!let_go) let_go = !Map[thing->Center_Coord()].Is_Sensed(Owner());
        // An engineer keeps its way to a live building it is capturing.
        if (Fetch_RTTI() == RTTI_INFANTRY && Mission == MISSION_CAPTURE &&
            thing->Fetch_RTTI() == RTTI_BUILDING) {
            ObjectClass const* building = static_cast<ObjectClass const*>(thing);
            bool const engineer = Captures_Buildings(this);
            if (engineer && building->Strength > 0 && building->IsOnMap) {
#if TV2_EDITION_QM
                if (!(building->Get_Mission() == MISSION_SELLING && let_go)) let_go = false;
#else
                let_go = false;
#endif
            }
        }
        if (let_go) {
            FollowTarget = nullptr;
            Destination = nullptr;
        }
    }
    if (Is(MegaTarget, thing)) {
        CellClass* const cell = &Map[thing->Center_Coord()];
        MegaDestination = cell;
        MegaTarget = nullptr;
    }
    if (Is(MegaDestination, thing)) MegaDestination = nullptr;
    for (int i = NavigationQueue.Count() - 1; i >= 0; i--) {
        if (Is(NavigationQueue[i], thing)) NavigationQueue.Delete_Index(i);
    }
    for (int i = PlannedRoute.Count() - 1; i >= 0; i--) {
        if (Is(PlannedRoute[i], thing)) PlannedRoute.Delete_Index(i);
    }
}

void FootClass::Detach_All(bool all) {
    TechnoClass* const contact = Radio_Link(0);
    if (all) {
        if (Team != nullptr && !ScenarioInit) Team->Remove(this, -1, false);
        Transmit_Message(RADIO_SIGN_OFF);
    } else if (contact != nullptr) {
        HouseClass const* house = Owner_HouseClass();
        if (house == nullptr || !house->Is_Ally(contact)) Transmit_Message(RADIO_SIGN_OFF);
    }
    TechnoClass::Detach_All(all);
}

void FootClass::Delete_Me() {
    if (CaptureManager != nullptr) NOT_CARRIED("CaptureManagerClass::FreeAll");
#if TV2_EDITION_QM
    if (LocomotorTarget != nullptr) ReleaseLocomotor(true);
#endif
    if (Team != nullptr) Team->Remove(this, -1, false);
    TechnoClass::Delete_Me();
}

bool FootClass::Is_In_Team() const {
    return Team != nullptr;
}

bool FootClass::Occupies_Cells() const {
    return OccupiesCells;
}

Cell FootClass::GetLastFlightMapCoords() const {
    return LastFlightCell;
}

void FootClass::SetLastFlightMapCoords(Cell const& cell) {
    LastFlightCell = cell;
}

void FootClass::Set_Follow_Target(AbstractClass* target) {
    FollowTarget = target;
}

LayerType FootClass::In_Which_Layer() const {
    if (!Locomotor) return LAYER_GROUND;
    return const_cast<FootClass*>(this)->Locomotor->In_Which_Layer();
}

bool FootClass::In_Air() const {
    return TechnoClass::In_Air();
}

MZoneType FootClass::Movement_Zone() const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    return type != nullptr ? type->MovementZone : MZONE_NORMAL;
}

void FootClass::Force_New_Slope(int slope) {
    if (Locomotor) Locomotor->Force_New_Slope(slope);
}

bool FootClass::Is_Moving_Here(Coord const& coord) const {
    return Locomotor && const_cast<FootClass*>(this)->Locomotor->Is_Moving_Here(coord);
}

void FootClass::ReceiveGunner(FootClass*) {}

void FootClass::RemoveGunner(FootClass*) {}

bool FootClass::Deploy_To_Fire() const {
    return false;
}

bool FootClass::JumpJet_To_Walk() {
    return false;
}

void FootClass::Berzerk() {}

void FootClass::Start_Fear() {}

void FootClass::Stop_Fear() {}

void FootClass::Do_Idle(int) {}

int FootClass::Offload_Verdite_Bail() {
    return 0;
}

void FootClass::Overrun_Square(Cell const&, bool) {}

void FootClass::Fixup_Path(PathStruct*) {}

void FootClass::Stop_Movement_Animation() {}

void FootClass::Movement_Stopped() {}

bool FootClass::Make_Locomotor(CLSID const& clsid) {
    // Servers of every kind may serve, as the game asks.
    HRESULT const made = Locomotor.CreateInstance(clsid, nullptr, CLSCTX_ALL, IID_ILocomotion);
    if (SUCCEEDED(made) && Locomotor) {
        Locomotor->Link_To_Object(this);
        return true;
    }
    Locomotor.Release();
    static std::set<std::string> said;
    WCHAR text[40] = {};
    StringFromGUID2(clsid, text, 40);
    std::string name;
    for (WCHAR const* c = text; *c != 0; c++) name += char(*c);
    if (said.insert(name).second)
        std::fprintf(stderr, "engine: no locomotor of class %s (%08x); its objects stay where they are\n",
                     name.c_str(), unsigned(made));
    return false;
}

void Make_Type_Locomotor(FootClass* foot, TechnoTypeClass const* type) {
    if (foot != nullptr && type != nullptr && type->Locomotor != CLSID{})
        foot->Make_Locomotor(type->Locomotor);
}
