// The foot root: construction and its lists, the saved record with the two destination lists
// and the locomotor, the synchronisation CRC, placement on and off the map with the nearby-foot
// counters, letting go of dying objects, the answers every foot object gives alike, and its frame
// and the work it does in each cell it reaches.
#include "techno/foot.h"

#include <cstdio>
#include <set>
#include <string>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "originalsave.h"
#include "combat/capturemanager.h"
#include "combat/parasite.h"
#include "display/mouse.h"
#include "files/crc.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/random.h"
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
#include "sound/voc.h"
#include "triggers/tag.h"
#include "units/airstrike.h"
#include "units/atracker.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "winerror.h"

// Carries a foot object through its life: it joins the shared lists when built, is placed on and
// taken off the map, works once a frame and once for each cell reached, and leaves the lists when
// destroyed. The locomotor does the moving, so most methods test for one first and fall back to a
// plain answer. Unlimbo, the cell work and Limbo hand CountedCell along, so that what one raises
// in the neighbouring cells the next lowers. Save and Load must keep the same order: base record,
// planned route, navigation queue, locomotor. Many calls can kill the object, so IsAlive is tested
// again after them.
DynamicVectorClass<FootClass*> Feet;

namespace {

// Compares bare addresses, so a field of any class can be tested without reading what it points
// at. This relies on the AbstractClass part lying at the start of each object. A null field
// matches nothing, not even a null thing.
bool Foot_Field_Is(void const* field, AbstractClass const* thing) {
    return field != nullptr && field == static_cast<void const*>(thing);
}

// The address must be that of an object whose AbstractClass part comes first; there is no null
// test here, so callers make it.
AbstractClass const* Foot_Thing_At(void const* place) {
    return static_cast<AbstractClass const*>(place);
}

// The counter of a cell beside the object; one byte that stops at its ends, so a lost lowering
// or raising cannot wrap it around.
void Adjust_Nearby(Cell const& centre, int step) {
    // The centre cell itself is left out. The sum is formed as an int before it is cut to the
    // byte: 0 with step -1 gives -1 and stores 0, and 255 with step +1 gives 256 and stores 255.
    for (int facing = FACING_N; facing < FACING_COUNT; facing++) {
        CellClass& cell = Map[Adjacent_Cell(centre, FacingType(facing))];
        int const count = int(cell.NeighbourCount) + step;
        cell.NeighbourCount = static_cast<unsigned char>(count < 0 ? 0 : count > 255 ? 255 : count);
    }
}

// Each product is formed in double, so large coordinates cannot overflow an int. The root is cut,
// not rounded: (1, 1) has the length 1.41 and gives 1.
int Vector_Length(int x, int y, int z = 0) {
    double const squares = double(x) * x + double(y) * y + double(z) * z;
    return fastmath::Trunc32(fastmath::sqrt(squares));
}

int Saved_Id(void const* thing) {
    return Foot_Thing_At(thing)->Fetch_ID();
}

// A saved foot object names its locomotor by class: only a locomotor class whose factory the
// engine registered may be built for it. The class last asked about tells a refused class from
// the null one that a foot object without a locomotor saves.
CLSID LocomotorAsked{};

bool Is_Locomotor_Load(REFCLSID clsid, REFIID iid) {
    // Noted before the tests, so that a refused class is remembered too; Load reads it after a
    // failure.
    LocomotorAsked = clsid;
    return iid == IID_ILocomotion && LocomotionClass::Is_Locomotor_Class(clsid) &&
           tv2port_class_registered(clsid);
}

// The pointers go through a TypeList because Load_List reads the same form back. When the copy
// runs out of memory nothing of this list has reached the stream yet.
HRESULT Save_List(IStream* stream, DynamicVectorClass<AbstractClass*> const& list) {
    TypeList<AbstractClass*> copy;
    for (int i = 0; i < list.Count(); i++) {
        if (!copy.Add(list[i])) return E_OUTOFMEMORY;
    }
    return copy.Save(stream);
}

// The old storage of a list whose fields the image replaced is freed; the list starts empty.
void Restart_List(DynamicVectorClass<AbstractClass*>& list, AbstractClass** storage_before) {
    // The list is built anew in place and its destructor is not run: its pointer now comes from
    // the saved image, and freeing that would free an address this run never allocated. A null
    // storage_before is harmless to delete[].
    delete[] storage_before;
    new (&list) DynamicVectorClass<AbstractClass*>();
}

HRESULT Load_List(IStream* stream, DynamicVectorClass<AbstractClass*>& list) {
    TypeList<AbstractClass*> saved;
    if (!saved.Load(stream)) return STG_E_READFAULT;
    // The entries added here are still the saving run's addresses. Load passes them to
    // Swizzle_Field once both lists have been read, and nothing may follow them before that.
    for (int i = 0; i < saved.Count(); i++) list.Add(saved[i]);
    return S_OK;
}

// Until infantry types read their own capture flag, the rules' engineer is the one that captures
// buildings.
bool Captures_Buildings(FootClass const* foot) {
    // Type objects are compared by address, so it is the very type the rules name that counts.
    // Without rules or a named engineer nobody captures.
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
      CrushingVehicle(false), OccupiesCells(true), BlockageWait(false), LeftTeam(false), HeadToCell(0, 0),
      LastPathCell(0, 0), HasArrived(false), BridgeChanged(false), ShouldScold(false),
#if TV2_EDITION_QM
      TargetGivenUp(false),
#endif
      ChronoStartStage(0), ChronoDelay(0), IsScattering(false) {
    // The initialiser Path{} fills the steps with zero, which is not the end mark, so each step is
    // set to FACING_NONE to make the path empty.
    for (FacingType& step : Path) step = FACING_NONE;
    MoveSound.Init();
    Feet.Add(this);
    KindFlags |= KIND_FOOT;
    TeamPtrTracker.Add(this);
}

// For an object whose fields a load will fill: the plain fields are not set here, and unlike the
// other constructor this one joins neither Feet nor TeamPtrTracker. The kind flag is still raised.
FootClass::FootClass(NoInitClass const& noinit)
    : TechnoClass(noinit), PlannedRoute(), NavigationQueue(), PathDelay(noinit),
      BaseDefenseDelayTimer(noinit), AirSightTimer(noinit), BlockageTimer(noinit), Locomotor(),
      ParalysisTimer(noinit) {
    KindFlags |= KIND_FOOT;
}

FootClass::~FootClass() {
    tv2port_original_forget_kept_values(this, unsigned(sizeof(FootClass)));
    tv2port_original_forget_kept_id(&MoveSound.EventType);
    tv2port_original_forget_kept_id(&MoveSound.Event);
    // The team lets go first, while the object is still whole. Without a scenario the team is not
    // called at all.
    if (Team != nullptr && Scen != nullptr) Team->Remove(this, -1, false);
#if TV2_EDITION_QM
    // A plane of a strike leaves its list, which may end the strike.
    if (Airstrike != nullptr && Airstrike->Designator != this) Airstrike->Unlink(this);
#endif
    Leave_List(Feet, static_cast<FootClass const*>(this));
    Leave_List(TeamPtrTracker, static_cast<AbstractClass const*>(this));
    // The object owns its Parasite and deletes it; InfestedBy is a mere reference to another foot
    // object and is left alone.
    delete Parasite;
    Parasite = nullptr;
#if TV2_EDITION_QM
    if (JumpjetCell != CELL_NONE) {
        CellClass& cell = Map[JumpjetCell];
        // The cell is cleared only if it still names this object, since another may have taken the
        // place since.
        if (cell.Jumpjet == this) cell.Jumpjet = nullptr;
    }
#endif
    MoveSound.End();
    MoveSound.Release();
    Locomotor.Release();
}

// Writes the base record, the two lists and then the locomotor, and stops at the first failure.
// Load depends on this order, because nothing in between marks where one part ends.
HRESULT FootClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT result = TechnoClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    result = Save_List(stream, PlannedRoute);
    if (FAILED(result)) return result;
    result = Save_List(stream, NavigationQueue);
    if (FAILED(result)) return result;
    IPersistStream* persist = nullptr;
    // The pointer stays null both without a locomotor and with one that cannot be stored as a
    // stream; both cases save the null class below.
    if (Locomotor) Locomotor->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
    if (persist == nullptr) {
        // A foot object without a locomotor saves the null class, which loads as none.
        CLSID const none{};
        return tv2port::typed_write(stream, &none, sizeof none, nullptr);
    }
    // OleSaveToStream writes the class id ahead of the locomotor's own data, which is how
    // OleLoadFromStream knows what to build. The reference gained from QueryInterface is given
    // back whether or not the write succeeded.
    result = OleSaveToStream(persist, stream);
    persist->Release();
    return FAILED(result) ? result : S_OK;
}

// Reads the image over the live fields, then repairs what an image cannot carry: list storage,
// pointers, sound state and the locomotor. Fields that name other objects hold addresses of the
// saving run until the swizzler has fixed them, so they must not be followed here.
HRESULT FootClass::Load(IStream* stream) {
    Locomotor.Release();
    // The list storage is noted before the base load, because afterwards the fields hold the
    // image's values and the old arrays could no longer be found. Storage the list did not
    // allocate is noted as null and so not freed.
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
            // Out-of-range values become the end mark, so a step of -2 ends the path there, while
            // -1 and PATH_TUBE themselves are kept.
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
    // FollowTarget gets no fix-up, so it is dropped rather than left holding an address of the
    // saving run.
    FollowTarget = nullptr;
    // No sound survives a load; the file's sound state is written until the unit changes it.
    bool const playing_read = MoveSoundPlaying;
    int const delay_read = MoveSoundDelay;
    MoveSound.Init();
    // The two values were copied out above because the calls below still need them after this
    // reset.
    MoveSoundPlaying = false;
    MoveSoundDelay = 0;
    tv2port_original_keep_read_id(&MoveSound.EventType);
    tv2port_original_keep_read_id(&MoveSound.Event);
    tv2port_original_keep_read_value(&MoveSoundPlaying, &playing_read, sizeof playing_read);
    tv2port_original_keep_read_value(&MoveSoundDelay, &delay_read, sizeof delay_read);

    result = Load_List(stream, PlannedRoute);
    // The second list is read only if the first was, as a failed read leaves the stream at an
    // unknown place.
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
    // The variable outlives a single load, so it is cleared first; otherwise the class of an
    // earlier object could be taken for this one's if the read fails before the check is asked.
    LocomotorAsked = CLSID{};
    // The check holds for this one call, and the previous one is put back right after it, before
    // any return, so that other loads are not judged by the locomotor rule.
    TV2_LOAD_CLASS_CHECK const before = tv2port_set_load_class_check(&Is_Locomotor_Load);
    ILocomotion* loaded = nullptr;
    HRESULT const made = OleLoadFromStream(stream, IID_ILocomotion, reinterpret_cast<void**>(&loaded));
    tv2port_set_load_class_check(before);
    if (SUCCEEDED(made) && loaded != nullptr) {
        // Attach takes over the reference that the load returned, so there is no Release here.
        Locomotor.Attach(loaded);
        return S_OK;
    }
    // Only the null class stands for no locomotor. The record of any other is of a size only its
    // class knows, so what follows it in the stream cannot be found: the load stops here.
    if (made == REGDB_E_CLASSNOTREG && LocomotorAsked == CLSID{}) return S_OK;
    std::fprintf(stderr, "engine: foot object %d cannot read its locomotor (%08x)\n", ID, unsigned(made));
    // A load that reported success but gave no object must still fail, hence E_FAIL in place of
    // the success code.
    return FAILED(made) ? made : E_FAIL;
}

// The order and width of what is fed decide the result, so runs that are compared must feed the
// same fields in the same way. Linked objects go in by ID, since addresses differ from run to run,
// and an empty link adds nothing.
void FootClass::Compute_CRC(CRCEngine& crc) const {
    TechnoClass::Compute_CRC(crc);
    crc(ThreatAvoidance);
    // Only the low sixteen bits of the length are fed: a length of 40000 goes in as -25536.
    // Widening it would change the CRC.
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
    // An object already in limbo skips this block, so a second call does not lower the neighbour
    // counters twice. The base call below runs either way and gives the result.
    if (!IsInLimbo && type != nullptr) {
        Adjust_Nearby(CountedCell, -1);
        if (!ScenarioInit) Stop_Driver();
        if (Locomotor) {
            // The occupation bits are lifted while the object is still placed; the base Limbo at
            // the end takes it off the map.
            Locomotor->Mark_All_Occupation_Bits(MARK_UP);
#if TV2_EDITION_QM
            Locomotor->Limbo();
#endif
        }
        MoveSound.End();
        if (type->SensorsSight != 0) RemoveSensorsAt(CELL_NONE);
        // A last flight cell other than CELL_NONE is taken as the sign that the tracker holds this
        // object.
        if (GetLastFlightMapCoords() != CELL_NONE) AircraftTracker.Remove(this);
    }
    return TechnoClass::Limbo();
}

bool FootClass::Unlimbo(Coord const& coord, DirType facing) {
    // The base places the object first; if it refuses, no counter, sensor or locomotor has been
    // touched and there is nothing to undo.
    if (!TechnoClass::Unlimbo(coord, facing)) return false;
    if (Locomotor) {
        Locomotor->Unlimbo();
        Locomotor->Power_On();
    }
    Revealed(Owner_HouseClass());
    // Marking the first step as the end empties the whole path, so a route left from an earlier
    // stay on the map is not followed from the new place.
    Path[0] = FACING_NONE;
    // `CountedCell` names the cell whose neighbours count the object, so that Limbo lowers what
    // was raised: an airborne object keeps its old one and is counted around it again.
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (!In_Air()) {
        CountedCell = Get_Cell();
    } else if (type != nullptr && type->ConsideredAircraft) {
        // Not added for objects on the ground; those take the branch above.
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

// A change of looks needs no new entry in the cell, so it ends at once. Objects above or below the
// ground layer get the base marking and report success, but are not entered in the cell. Both
// directions use the current cell, so the position must not change between an up mark and its down
// mark.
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
    // Taken before the base call overwrites Location; afterwards the two would be equal.
    bool const moved = coord != Location;
    if (IsOnMap) {
        // The object is lifted from its old cell before the position changes and put down after
        // it. Moving first would make the lift look in the new cell and leave the old entry
        // behind.
        Mark(MARK_UP);
        TechnoClass::Set_Coord(coord);
        Mark(MARK_DOWN);
    } else {
        TechnoClass::Set_Coord(coord);
    }
#if TV2_EDITION_QM
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (moved && type != nullptr && type->OpenTopped && Cargo.How_Many() > 0) UpdatePassengerCoords();
#else
    (void)moved;
#endif
}

// Clears each link to the thing that is going away. With `all` false the thing still exists, so
// some links, such as the destination, may survive. A field added here also belongs in
// Detach_Changes, which foretells whether this call would alter anything.
void FootClass::Detach(AbstractClass const* thing, bool all) {
    TechnoClass::Detach(thing, all);
    if (thing == nullptr) return;
    if (Foot_Field_Is(Team, thing)) Team = nullptr;
    // A living infester is kept even when it is the thing named, as long as a scenario exists; the
    // call is then passed on to its parasite, which has links of its own.
    if (Foot_Field_Is(InfestedBy, thing) && (InfestedBy->Strength <= 0 || Scen == nullptr)) {
        InfestedBy = nullptr;
    } else if (InfestedBy != nullptr && InfestedBy->Strength > 0 && InfestedBy->Parasite != nullptr) {
        InfestedBy->Parasite->Detach(thing, all);
    }
    if (thing == this) InfestedBy = nullptr;
    // A link a saved game fixed up may name another kind of thing: the team chain ends there.
    if (all && Foot_Field_Is(TeamNext, thing))
        TeamNext = thing->Is_Foot_Kind() ? static_cast<FootClass const*>(thing)->TeamNext : nullptr;
    if (Foot_Field_Is(ArchiveTarget, thing)) Assign_Archive_Target(nullptr);
    if (Foot_Field_Is(SuspendedDestination, thing)) SuspendedDestination = nullptr;
    if (Foot_Field_Is(Destination, thing)) {
        // The destination is dropped if the thing goes for good or is no techno object. Otherwise
        // a techno object stays the destination as long as its cell is sensed by the owner.
        bool let_go = all || !thing->Is_Techno_Kind();
        if (!let_go) let_go = !Map[thing->Center_Coord()].Is_Sensed(Owner());
        // An engineer keeps its way to a live building it is capturing.
        if (Fetch_RTTI() == RTTI_INFANTRY && Mission == MISSION_CAPTURE &&
            thing->Fetch_RTTI() == RTTI_BUILDING) {
            ObjectClass const* building = static_cast<ObjectClass const*>(thing);
            bool const engineer = Captures_Buildings(this);
            if (engineer && building->Strength > 0 && building->IsOnMap) {
#if TV2_EDITION_QM
                // A building being sold is the exception: if the tests above already chose to let
                // go, the engineer gives it up.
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
    if (Foot_Field_Is(MegaTarget, thing)) {
        CellClass* const cell = &Map[thing->Center_Coord()];
        // The cell where the target stood takes its place as the destination, so the order still
        // has somewhere to go. The cell is looked up while the thing can still give its position.
        MegaDestination = cell;
        MegaTarget = nullptr;
    }
    if (Foot_Field_Is(MegaDestination, thing)) MegaDestination = nullptr;
    // Runs backwards because a deletion moves the later entries down. With A, B, A and A leaving,
    // index 2 goes first and then index 0; a forward walk would skip the entry after each
    // deletion.
    for (int i = NavigationQueue.Count() - 1; i >= 0; i--) {
        if (Foot_Field_Is(NavigationQueue[i], thing)) NavigationQueue.Delete_Index(i);
    }
    for (int i = PlannedRoute.Count() - 1; i >= 0; i--) {
        if (Foot_Field_Is(PlannedRoute[i], thing)) PlannedRoute.Delete_Index(i);
    }
}

// Answers whether Detach would have work to do, without changing anything. It may say true where
// Detach then alters nothing, as for any infested object, but a false where Detach would act would
// leave a dangling link.
bool FootClass::Detach_Changes(AbstractClass const* thing, bool all) const {
    if (TechnoClass::Detach_Changes(thing, all)) return true;
    if (thing == nullptr) return false;
    // What infests this one is asked in full through its own Detach.
    if (InfestedBy != nullptr || thing == this) return true;
    if (Foot_Field_Is(Team, thing) || (all && Foot_Field_Is(TeamNext, thing)) ||
        Foot_Field_Is(ArchiveTarget, thing) || Foot_Field_Is(SuspendedDestination, thing) ||
        Foot_Field_Is(Destination, thing) || Foot_Field_Is(MegaTarget, thing) ||
        Foot_Field_Is(MegaDestination, thing))
        return true;
    for (int i = 0; i < NavigationQueue.Count(); i++) {
        if (Foot_Field_Is(NavigationQueue[i], thing)) return true;
    }
    for (int i = 0; i < PlannedRoute.Count(); i++) {
        if (Foot_Field_Is(PlannedRoute[i], thing)) return true;
    }
    return false;
}

void FootClass::Detach_All(bool all) {
    TechnoClass* const contact = Radio_Link(0);
    if (all) {
        if (Team != nullptr && !ScenarioInit) Team->Remove(this, -1, false);
        Transmit_Message(RADIO_SIGN_OFF);
    } else if (contact != nullptr) {
        HouseClass const* house = Owner_HouseClass();
        // When the object does not leave for good, radio contact with an ally is kept. An object
        // without an owner has no allies and signs off.
        if (house == nullptr || !house->Is_Ally(contact)) Transmit_Message(RADIO_SIGN_OFF);
    }
    TechnoClass::Detach_All(all);
}

void FootClass::Delete_Me() {
    // Captured objects are freed, and the team is left, before the base call, while the object can
    // still answer them.
    if (CaptureManager != nullptr) CaptureManager->FreeAll();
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
    // Without a locomotor the object counts as standing on the ground, so Mark still enters it in
    // its cell. The const_cast is needed because the locomotor's interface has no const methods.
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

// From here to Movement_Stopped the bodies do nothing or answer false or 0: at this level a foot
// object has no gunner, fear or idle behaviour.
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

// Builds the locomotor and links it to this object. On failure the object is left with none, which
// the other methods here allow for, and the message appears once for each class, not once for each
// object.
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
    // The text of a class id is plain ASCII, so narrowing each character loses nothing; its 38
    // characters and the closing zero fit the buffer of 40.
    for (WCHAR const* c = text; *c != 0; c++) name += char(*c);
    if (said.insert(name).second)
        std::fprintf(stderr, "engine: no locomotor of class %s (%08x); its objects stay where they are\n",
                     name.c_str(), unsigned(made));
    return false;
}

void Make_Type_Locomotor(FootClass* foot, TechnoTypeClass const* type) {
    // A type with the null class has no locomotor to build, so it is passed over without the
    // failure message.
    if (foot != nullptr && type != nullptr && type->Locomotor != CLSID{})
        foot->Make_Locomotor(type->Locomotor);
}

namespace {

// A frame divisor from the rules or a type: 0 (or less) means never.
bool Every(int frames) {
    // The sign is tested first, which also keeps a zero from reaching the division. With 15 it
    // holds on frames 0, 15, 30 and so on, the same frames for each object that shares the
    // divisor.
    return frames > 0 && Frame % frames == 0;
}

// The tags of the cells along a crossing line the object stepped on: its row or its column across
// the playable area.
void Spring_Crossing_Line(FootClass* foot, Cell const& cell, bool horizontal) {
    TRect<int> const& area = Map.LocalSize;
    // For a row X runs over the playable area and Y stays that of the cell; for a column it is the
    // reverse. An area starting at 2 with a width of 50 covers 2 to 51.
    int const first = horizontal ? area.X : area.Y;
    int const count = horizontal ? area.Width : area.Height;
    for (int i = first; i < first + count; i++) {
        Cell const at = horizontal ? Cell(short(i), cell.Y) : Cell(cell.X, short(i));
        if (!Map.Is_Valid(at)) continue;
        TagClass* tag = Map[at].Tag;
        if (tag == nullptr) continue;
        // A tag on the line that does not wait for this kind of crossing is passed over. The test
        // is made for each cell, so a tag set on several of them is sprung for each.
        if (horizontal ? tag->Is_Cross_Horizontal() : tag->Is_Cross_Vertical())
            tag->Spring(horizontal ? 25 : 26, foot, at);
    }
}

} // namespace

void FootClass::Per_Cell_Process(PCPType why) {
    // The work of arriving in a cell is done at the end of a step. For other reasons only the
    // waypoint following and the base call at the bottom run.
    if (why == PCP_END) {
        IsScattering = false;
        TechnoTypeClass const* const type = Techno_Type_Class();
        Cell const cell = Get_Cell();
        CellClass& here = Map[cell];
        if (type != nullptr && type->SensorsSight != 0) {
            // Sensors come off the previously counted cell, so this must precede the update of
            // CountedCell below.
            RemoveSensorsAt(CountedCell);
            AddSensorsAt(CELL_NONE);
        }
        // Cell (0, 0), the constructor's value, means that nothing has been counted yet. The
        // threat and the old neighbours are settled while CountedCell still names the old cell;
        // setting it earlier would lower the wrong counters. The threat moves only when the region
        // changes.
        if (CountedCell != Cell(0, 0)) {
            if (Map.Cell_Region(CountedCell) != Map.Cell_Region(cell)) {
                Remove_Cell_Threat(&Map[CountedCell]);
                Add_Cell_Threat(&here);
            }
            Adjust_Nearby(CountedCell, -1);
            CountedCell = cell;
            Adjust_Nearby(CountedCell, +1);
        }
        if (CloakState == 2) {
            for (int facing = FACING_N; facing < FACING_COUNT; facing++) {
                Cell const next = Adjacent_Cell(cell, FacingType(facing));
                if (!Map.In_Local_Radar(next, true)) continue;
                TechnoClass const* techno = Map[next].Cell_Techno(Point2D{0, 0});
                if (techno == nullptr) continue;
                HouseClass const* const theirs = techno->Owner_HouseClass();
                // Allies do not reveal the object. A neighbour without an owner is not passed over
                // and can still do so. One detecting neighbour is enough, so the search ends at
                // the first.
                if (theirs != nullptr && theirs->Is_Ally(this)) continue;
                TechnoTypeClass const* const their_type = techno->Techno_Type_Class();
                if ((their_type != nullptr && their_type->Sensors) || techno->Has_Ability(ABILITY_SENSORS)) {
                    Do_Shimmer();
                    break;
                }
            }
        }
        if (Target != nullptr && Target->Is_Foot_Kind()) {
            FootClass* const foot = static_cast<FootClass*>(Target);
            int const weapon = What_Weapon_Should_I_Use(Target);
            bool in_range;
#if TV2_EDITION_QM
            if (type != nullptr && type->OpenTopped) {
                // An open-topped object measures the straight distance between the centres, height
                // included, and must be strictly inside the weapon's range. Others go by where the
                // target is likely to be.
                in_range = Vector_Length(foot->Center_Coord().X - Center_Coord().X,
                                         foot->Center_Coord().Y - Center_Coord().Y,
                                         foot->Center_Coord().Z - Center_Coord().Z) < Weapon_Range(weapon);
            } else {
                in_range = In_Range(foot->Likely_Coord(), weapon);
            }
#else
            in_range = In_Range(foot->Likely_Coord(), weapon);
#endif
            bool const chasing = Mission == MISSION_RESCUE || Mission == MISSION_GUARD_AREA ||
                                 Mission == MISSION_ATTACK || Mission == MISSION_HUNT;
            // A chaser stops once its weapon reaches: both the destination and the rest of the
            // path are dropped. With waypoints still planned it keeps moving.
            if (in_range && chasing && PlannedRoute.Count() == 0) {
                Assign_Destination(nullptr, true);
                Path[0] = FACING_NONE;
            }
        }
#if !TV2_EDITION_QM
        // A cloaked object springs no cell triggers.
        if (CloakState != 2)
#endif
        {
            bool const under_bridge =
                (here.Flags & (CellClass::FLAG_BRIDGE_HERE | CellClass::FLAG_BRIDGE_REMAINS)) != 0;
            // On a cell with a bridge or its remains the tag answers only to an object up on the
            // bridge; one passing below does not spring it.
            if (here.Tag != nullptr && (!under_bridge || OnBridge)) {
                TagClass* const tag = here.Tag;
                tag->Spring(1, this, cell);
#if TV2_EDITION_QM
                tag->Spring(59, this, cell);
#endif
                if (Fetch_RTTI() == RTTI_INFANTRY && type != nullptr &&
                    static_cast<InfantryTypeClass const*>(type)->Agent) {
                    tag->Spring(53, this, cell);
                    tag->Spring(54, this, cell);
                }
            }
            if ((here.Flags & CellClass::FLAG_HORIZONTAL_TAG_LINE) != 0)
                Spring_Crossing_Line(this, cell, true);
            if ((here.Flags & CellClass::FLAG_VERTICAL_TAG_LINE) != 0)
                Spring_Crossing_Line(this, cell, false);
            // The zone tags go by the cell the object is heading for, not the one it stands in. A
            // cell is 256 leptons wide, so an X of 1000 gives cell 3.
            Coord const going = Destination_Coord(nullptr);
            Cell const heading(short(going.X / 256), short(going.Y / 256));
            for (int i = 0; i < MapTags.Count(); i++) {
                TagClass* const tag = MapTags[i];
                if (tag == nullptr || !tag->Is_Enters_Zone()) continue;
                Cell const where = tag->Get_Position();
                if (!Map.Is_Valid(where) || !Map.Is_Valid(heading)) continue;
                if (Map.Is_Same_Cell_Zone(heading, where, Movement_Zone(), Is_Moving_Onto_Bridge(nullptr),
                                          Map[where].Is_Bridge_Here(), false))
                    tag->Spring(24, this, heading);
            }
        }
        BuildingClass* const fence = here.Cell_Building();
        if (fence != nullptr && fence->Class != nullptr && fence->Class->LaserFence &&
            fence->LaserFenceFrame <= 7) {
            RTTIType const kind = Fetch_RTTI();
            if ((kind == RTTI_UNIT || kind == RTTI_AIRCRAFT || kind == RTTI_INFANTRY) && Strength >= 1) {
                // The damage equals all the strength left. Testing for at least 1 beforehand keeps
                // an object that is already dead from being hit again.
                int damage = Strength;
                Take_Damage(damage, 0, Rule != nullptr ? Rule->C4Warhead : nullptr, fence, true, true);
            }
        }
        if (OnBridge && !Map[Center_Coord()].Is_Bridge_Here()) Fall_From_Height();
        // A trigger, the fence or the fall may have killed the object, and nothing below may work
        // on a dead one. This return also skips the base call.
        if (!IsAlive) return;
        if (!Map.In_Local_Radar(Get_Cell(), true) && Should_Delete_Off_Map()) {
            Delete_Me();
            // Delete_Me has given the object up, so neither the waypoint nor the base may touch it
            // after this.
            return;
        }
        HouseClass const* const owner = Owner_HouseClass();
        if (IsSelected && owner != nullptr && !owner->Is_Player_Control() && Map.Is_Shrouded(Center_Coord()))
            Unselect();
    }
    Follow_Dragged_Waypoint();
    TechnoClass::Per_Cell_Process(why);
}

namespace {

// The one step of the walk or idle animation an object may count this frame.
bool Step_Allowed(FootClass const& foot) {
#if TV2_EDITION_QM
    return !foot.IsBeingWarpedOut() && !foot.IsWarpingIn() && !foot.LocomotorImbued;
#else
    return !foot.IsBeingWarpedOut() && !foot.IsWarpingIn();
#endif
}

} // namespace

// The order matters: the base work, radiation, sight, the locomotor, then the sounds, which depend
// on whether the object moved. Each step that can kill is followed by a test of IsAlive.
void FootClass::AI() {
    TechnoClass::AI();
    if (!IsAlive) return;
    IdleEntered = false;
    TechnoTypeClass const* const type = Techno_Type_Class();

    if (Rule != nullptr && Every(Rule->RadApplicationDelay) && type != nullptr && !type->ImmuneToRadiation &&
        !In_Air() && !IsInLimbo) {
        int const level = Map[Center_Coord()].GetRadLevel();
        if (level >= 1) {
            // The product is cut to a whole number: level 10 with a factor of 0.25 gives 2.5 and
            // so 2 points of damage.
            int damage = fastmath::Trunc32(double(level) * Rule->RadLevelFactor);
            Take_Damage(damage, 0, Rule->RadSiteWarhead, nullptr, false, true);
            if (!IsAlive) return;
        }
    }

    // A balloon is counted inside the map from the first frame it floats over it.
    if (!IsInsideMap && type != nullptr && type->BalloonHover && Map.In_Local_Radar(Get_Cell(), true))
        IsInsideMap = true;

    // Only for flying, moving objects allied with the player, and no oftener than the timer
    // allows, so that sight is not worked out anew on each frame.
    if (Locomotor && Locomotor->Is_Moving_Now() && In_Air() && House != nullptr && PlayerPtr != nullptr &&
        House->Is_Ally(PlayerPtr) && AirSightTimer == 0) {
        // The height of the last reveal is that of the place it was made at.
        bool const same_height = Center_Coord().Z == LastSightCoord.Z;
        RemoveSight(false, false, false, nullptr);
#if TV2_EDITION_QM
        UpdateSight(false, false, false, nullptr, 0);
#else
        UpdateSight(false, false, false, nullptr);
#endif
        Coord const centre = Center_Coord();
        int const range = LastSightRange;
        // At an unchanged height the inner part was revealed before, so the reveal starts at the
        // range less 3: a range of 8 passes 5 and 11, while a new height passes 0 and 11.
        Map.RevealArea3(&centre, same_height ? range - 3 : 0, range + 3, false);
        LastSightCoord.Z = centre.Z;
        AirSightTimer = 15;
    }

#if TV2_EDITION_QM
    if (Frame % 16 == 0 && In_Air()) {
        Cell const cell = Get_Cell();
        if (TagClass* tag = Map.Is_Valid(cell) ? Map[cell].Tag : nullptr) tag->Spring(59, this, cell);
    }
#endif

    // Kept so that the sound code below can tell whether a step was counted in this frame.
    int const step_before = AnimationStep;
#if TV2_EDITION_QM
    bool const may_push = DirectRockerLink == nullptr || (type != nullptr && type->Pushy);
    // An object linked to a rocker does not run its locomotor unless its type is pushy, and the
    // same flag keeps its move sound from starting below.
    bool const drives = Locomotor && !IsSinking && !IsFalling && !IsInLimbo && may_push;
#else
    bool const may_push = true;
    bool const drives = Locomotor && !IsSinking && !IsFalling;
#endif
    if (drives) {
        Locomotor->Process();
        if (!IsAlive) return;
        // The locomotor is tested again because its own processing may have changed what the
        // object holds.
        bool const moving = Locomotor && Locomotor->Is_Moving_Now();
        int const walk = type != nullptr ? type->WalkRate : 0;
        int const idle = type != nullptr ? type->IdleRate : 0;
        bool hover_attack = false;
        if (Target != nullptr && type != nullptr && type->HoverAttack && Fetch_RTTI() == RTTI_UNIT) {
#if TV2_EDITION_QM
            UnitClass const* const unit = dynamic_cast<UnitClass const*>(this);
            hover_attack = unit != nullptr && !unit->Is_Deployed();
#else
            hover_attack = true;
#endif
        }
        // However many of the rates fall due on the same frame, the animation advances by one step
        // at most.
        bool counted = false;
        if ((moving && !IsWarpingIn()) || hover_attack) {
            if (Every(walk) && Step_Allowed(*this)) counted = true;
        }
        if (!counted && idle != 0 && !moving && Every(idle) && Step_Allowed(*this)) counted = true;
#if TV2_EDITION_QM
        if (!counted && type != nullptr && type->DeployToLand && Get_Height_AGL() >= 1 && Step_Allowed(*this))
            counted = true;
#endif
        if (counted) AnimationStep++;
    }

    // An idle step counts as movement here too, so it also starts and sustains the move sound.
    bool const moving = AnimationStep != step_before || (Locomotor && Locomotor->Is_Moving_Now());
    if (moving && !IsFalling && !IsCrashing && may_push) {
        if (!MoveSoundPlaying && type != nullptr && type->MoveSound.Count() > 0) {
            MoveSound.Stop();
            // The random number is made unsigned before the division, so a negative one cannot
            // give a negative index: with three sounds the pick is 0, 1 or 2.
            unsigned const pick = unsigned(NonCriticalRandomNumber()) % unsigned(type->MoveSound.Count());
            VocClass::PlayAt(type->MoveSound[int(pick)], Center_Coord(), &MoveSound);
            MoveSoundPlaying = true;
        }
        // The sound outlasts short halts. After the last moving frame the delay goes 3, 2, 1, 0
        // over three still frames, and the fourth ends the sound; a fall or crash ends it at once.
        MoveSoundDelay = 3;
    } else if (MoveSoundPlaying) {
        if (MoveSoundDelay == 0 || IsFalling || IsCrashing) {
            MoveSound.End();
            MoveSoundPlaying = false;
            MoveSoundDelay = 0;
        } else {
            MoveSoundDelay--;
        }
    }

    // Each Was flag holds the state of the frame before, so a voice or sound starts on the frame
    // the state changes and not on those after it.
    if (type != nullptr) {
        if (IsFalling && !WasFalling && type->VoiceFalling != -1 && DiesOnLanding)
            VocClass::PlayAt(type->VoiceFalling, Center_Coord(), nullptr);
        if (IsSinking && !WasSinking) {
            if (type->VoiceSinking != -1) VocClass::PlayAt(type->VoiceSinking, Center_Coord(), nullptr);
            int const sound =
                type->SinkingSound != -1 ? type->SinkingSound : (Rule != nullptr ? Rule->SinkingSound : -1);
            // This sound takes over the MoveSound handle, which is why the branches that end it
            // first check that no move sound is using the same handle.
            if (sound != -1) VocClass::PlayAt(sound, Center_Coord(), &MoveSound);
        } else if (!IsSinking && WasSinking && !MoveSoundPlaying) {
            MoveSound.End();
        }
        if (IsCrashing && !WasCrashing) {
            MoveSound.End();
            if (type->VoiceCrashing != -1 && House != nullptr && House->Is_Player_Control())
                VocClass::PlayAt(type->VoiceCrashing, Center_Coord(), nullptr);
            if (type->CrashingSound != -1) VocClass::PlayAt(type->CrashingSound, Center_Coord(), &MoveSound);
        } else if (!IsCrashing && WasCrashing && !MoveSoundPlaying) {
            MoveSound.End();
        }
    }
    // The flags are brought up to date after the comparisons above; doing it earlier would hide
    // each change of state.
    WasFalling = IsFalling;
    WasSinking = IsSinking;
    WasCrashing = IsCrashing;

    VocClass::UpdateAt(Center_Coord(), &MoveSound);

    // True on frames 63, 127 and so on. An object without a destination that stands at ground
    // height on an elevation, off any bridge and on a cell without a slope, is told to scatter.
    if ((Frame & 63) == 63 && Destination == nullptr && !OnBridge && Map[Get_Cell()].SlopeIndex == 0 &&
        Is_On_Elevation() && Get_Height_AGL() == 0)
        Scatter(Coord(0, 0, 0), true, false);

    if (Locomotor) {
        IPiggyback* piggy = nullptr;
        if (SUCCEEDED(Locomotor->QueryInterface(IID_IPiggyback, reinterpret_cast<void**>(&piggy))) &&
            piggy != nullptr) {
            if (piggy->Is_Ok_To_End()) {
                // The carried one's reference passes to the object, which lets go of the carrier;
                // a carrier that hands nothing back stays, so the object is never left without one.
                ILocomotion* carried = nullptr;
                if (SUCCEEDED(piggy->End_Piggyback(&carried)) && carried != nullptr)
                    Locomotor.Attach(carried);
            }
            // This reference is separate from the one Locomotor held, so the carrier lives until
            // here even after Attach has let it go.
            piggy->Release();
        }
    }

    IonRippleOffset = 0;
#if TV2_EDITION_QM
    if (!IsWarpingIn()) Enter_Object_Nearby();
#else
    Enter_Object_Nearby();
#endif
    // The parasite runs from its victim's frame. Both links are read only now, since the work
    // above may have changed them.
    if (InfestedBy != nullptr && InfestedBy->Parasite != nullptr) InfestedBy->Parasite->AI();
}
