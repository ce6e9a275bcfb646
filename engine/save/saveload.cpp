// Saving and loading whole games: the summary the load list reads from each save, and the whole
// game in one fixed order (the scenario, the world's single objects, every object vector with
// each object behind its class identifier, the bare pointer lists and the block of loose globals).
// A load re-creates every object through its factory; the swizzle manager repairs the pointers.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bomb.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/capturemanager.h"
#include "combat/empulse.h"
#include "combat/parasite.h"
#include "combat/radsite.h"
#include "combat/spawnmanager.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "combat/temporal.h"
#include "combat/warhead.h"
#include "combat/wave.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "display/tactical.h"
#include "display/mouse_save.h"
#include "effects/alphashp.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/blight.h"
#include "effects/ionstorm.h"
#include "effects/kamikaze.h"
#include "effects/lightsrc.h"
#include "effects/particle.h"
#include "effects/psys.h"
#include "effects/psystype.h"
#include "effects/ptype.h"
#include "enhancements/enhance.h"
#include "files/cstream.h"
#include "files/crc.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/point.h"
#include "frontend/shell.h"
#include "game/enviro.h"
#include "game/init.h"
#include "game/logic.h"
#include "game/mainloop.h"
#include "game/scenlife.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "game/vanquel.h"
#include "graphics/vanim.h"
#include "graphics/vanimtype.h"
#include "houses/aitrig.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "map/fog.h"
#include "map/overtype.h"
#include "map/smudtype.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "map/tube.h"
#include "map/vein.h"
#include "map/pqueue.h"
#include "map/verdite.h"
#include "locomotion/astar.h"
#include "objects/factory.h"
#include "objects/mission.h"
#include "objects/objtype.h"
#include "objects/tracker.h"
#include "objects/waypoint.h"
#include "originalsave.h"
#include "originalglobals.h"
#include "comip.h"
#include "rules/rules.h"
#include "objidl.h"
#include "save/saveload.h"
#include "save/saveversioninfo.h"
#include "stringapiset.h"
#include "winnls.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/theme.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "triggers/script.h"
#include "triggers/taction.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"
#include "triggers/taskforc.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "triggers/tevent.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/atracker.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "winerror.h"
#if TV2_EDITION_QM
#include "combat/disklaser.h"
#include "combat/slavemanager.h"
#include "units/airstrike.h"
#endif

TV2_ORIGINAL_NAME(GroundType, "GroundType");

namespace {

#if TV2_EDITION_QM
auto& TheKamikazes = KamikazeInstance;
auto& TheBombList = BombListInstance;
auto& ShownTimers = TimedSuperWeapons;
#else
auto& TheKamikazes = Kamikazes;
auto& TheBombList = BombList;
auto& ShownTimers = TimedSuperWeapons;
#endif

// Each saved object takes at least its class identifier, each saved pointer at least 4 bytes.
constexpr long long OBJECT_BYTES = 16;
constexpr long long POINTER_BYTES = 4;

template <class T> HRESULT Write(IStream* stream, T const* value, ULONG size) {
    return tv2port::typed_write(stream, value, size, nullptr);
}

// A read that gives fewer bytes than asked is a failure here: no value is half read.
template <class T> HRESULT Read(IStream* stream, T* value, ULONG size) {
    ULONG got = 0;
    HRESULT const result = tv2port::typed_read(stream, value, size, &got);
    if (FAILED(result)) return result;
    return got == size ? S_OK : STG_E_READFAULT;
}

// A count from the stream that the bytes left could hold, at `each` bytes per entry.
HRESULT Read_Count(IStream* stream, int& count, long long each, char const* what) {
    count = 0;
    HRESULT const result = Read(stream, &count, sizeof count);
    if (FAILED(result)) return result;
    long long const left = Stream_Bytes_Left(stream);
    if (count < 0 || (left >= 0 && (long long)count * each > left)) {
        std::fprintf(stderr, "save: %s count %d does not fit the %lld bytes left: not loaded\n", what, count,
                     left);
        count = 0;
        return E_FAIL;
    }
    return S_OK;
}

template <class T> HRESULT Save_Pointer_List(IStream* stream, DynamicVectorClass<T*> const& list) {
    int const count = list.Count();
    HRESULT result = Write(stream, &count, sizeof count);
    for (int i = 0; SUCCEEDED(result) && i < count; i++) {
        T* const pointer = list[i];
        result = Write(stream, &pointer, sizeof pointer);
    }
    return result;
}

// Appends what is read; every entry read is queued for the fix-up, also when a later read fails.
template <class T>
HRESULT Load_Pointer_List(IStream* stream, DynamicVectorClass<T*>& list, char const* what) {
    int count = 0;
    HRESULT result = Read_Count(stream, count, POINTER_BYTES, what);
    if (FAILED(result)) return result;
    int const first = list.Count();
    for (int i = 0; i < count; i++) {
        T* pointer = nullptr;
        result = Read(stream, &pointer, sizeof pointer);
        if (FAILED(result)) break;
        list.Add_Read(pointer);
    }
    for (int i = first; i < list.Count(); i++) Swizzler.Swizzle(reinterpret_cast<void**>(&list[i]));
    return result;
}

template <class T> HRESULT Load_Bare_List(IStream* stream, DynamicVectorClass<T*>& list, char const* what) {
    list.Clear();
    return Load_Pointer_List(stream, list, what);
}

template <class T> void Sort_By_ID(DynamicVectorClass<T*>& list) {
    std::stable_sort(list.Vector, list.Vector + list.Count(),
                     [](T const* a, T const* b) { return a->ID < b->ID; });
}

// The lists the constructors fill come back in the order of the vectors (all vehicles before all
// soldiers); the unique numbers give back the order of creation the saved game had.
// A listener list fills as the loaded things are made, vector by vector, where the running game
// appended each as it was made; the listeners a death reaches may draw from the generator, so
// they are told in that order again. The numbered ones take back their order of creation among
// the places they hold; the unnumbered types keep theirs.
void Restore_Listener_Order(TrackerClass& list) {
    std::vector<int> places;
    std::vector<AbstractClass*> numbered;
    for (int i = 0; i < list.Count(); i++) {
        if (list[i] == nullptr || list[i]->ID <= 0) continue;
        places.push_back(i);
        numbered.push_back(list[i]);
    }
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](AbstractClass const* a, AbstractClass const* b) { return a->ID < b->ID; });
    for (size_t i = 0; i < places.size(); i++) list[places[i]] = numbered[i];
    Object_List_Cut(&list, 0);
}

void Restore_Creation_Order() {
    Sort_By_ID(Objects);
    Sort_By_ID(Technos);
    Sort_By_ID(Feet);
    Sort_By_ID(TechnoTypes);
    for (TrackerClass* list :
         {&ObjectPtrTracker, &AbstractTypePtrTracker, &TagPtrTracker, &TriggerPtrTracker, &AnimPtrTracker,
          &FactoryPtrTracker, &EventActionPtrTracker, &WaypointPathPtrTracker, &TeamPtrTracker,
          &HousePtrTracker, &NeuronPtrTracker, &ParticlePtrTracker, &BulletPtrTracker})
        Restore_Listener_Order(*list);
    // The bullets' and the objects' orders are taken again once their fields are filed after the
    // load.
    BulletClass::Listening().Clear();
    Object_Fields_Unfiled();
}

// The type lists hold types no save carries (the campaigns, the theater's tiles, each without a
// number) among the numbered ones, and types made during play after them: their order is the
// project's own element after the music, each entry as the address it was saved under.
template <class T> HRESULT Save_List_Order(IStream* stream, DynamicVectorClass<T*> const& list) {
    int const count = list.Count();
    HRESULT result = Write(stream, &count, sizeof count);
    // Each as a pointer is written, and read back as the number an object's load announces
    // itself under: its address, or in the Windows layout its 32-bit identity.
    for (int i = 0; SUCCEEDED(result) && i < count; i++) {
        AbstractClass const* const entry = list[i];
        result = Write(stream, &entry, sizeof entry);
    }
    return result;
}

// Puts the list in the saved order: each saved address names the object loaded under it. The
// types no load made (the campaigns, the theater's tiles, made again with the theater) take the
// places of the saved addresses that name no loaded object, in their order; anything left over
// keeps its order behind the rest.
template <class T> HRESULT Load_List_Order(IStream* stream, DynamicVectorClass<T*>& list) {
    int count = 0;
    HRESULT result = Read_Count(stream, count, POINTER_BYTES, "list order");
    if (FAILED(result)) return result;
    std::vector<long long> saved(size_t(count), 0);
    for (int i = 0; i < count; i++) {
        long old = 0;
        result = Read(stream, &old, sizeof old);
        if (FAILED(result)) return result;
        saved[size_t(i)] = old;
    }
    std::unordered_map<long long, void const*> loaded;
    for (int i = 0; i < Swizzler.Registrations.Count(); i++)
        loaded.emplace(Swizzler.Registrations[i].OldID, Swizzler.Registrations[i].Pointer);
    std::unordered_map<void const*, int> rank;
    std::vector<int> free_places;
    for (int i = 0; i < count; i++) {
        auto const found = loaded.find(saved[size_t(i)]);
        if (found == loaded.end()) {
            free_places.push_back(i);
        } else {
            rank.emplace(found->second, i);
        }
    }
    size_t next = 0;
    std::unordered_map<void const*, int> key;
    for (int i = 0; i < list.Count(); i++) {
        void const* const object = static_cast<AbstractClass const*>(list[i]);
        auto const found = rank.find(object);
        if (found != rank.end()) {
            key[object] = found->second;
        } else if (next < free_places.size()) {
            // The type takes the saved identity of its place too: saved again, it is written as
            // the file had it.
            int const place = free_places[next++];
            key[object] = place;
            tv2port_original_note_free_id(saved[size_t(place)], const_cast<void*>(object));
        } else {
            key[object] = INT_MAX;
        }
    }
    std::stable_sort(list.Vector, list.Vector + list.Count(), [&](T const* a, T const* b) {
        return key[static_cast<AbstractClass const*>(a)] < key[static_cast<AbstractClass const*>(b)];
    });
    return S_OK;
}

HRESULT Save_List_Orders(IStream* stream) {
    HRESULT const result = Save_List_Order(stream, AbstractTypes);
    return FAILED(result) ? result : Save_List_Order(stream, ObjectTypeClass::ObjectTypes);
}

HRESULT Load_List_Orders(IStream* stream) {
    HRESULT const result = Load_List_Order(stream, AbstractTypes);
    return FAILED(result) ? result : Load_List_Order(stream, ObjectTypeClass::ObjectTypes);
}

// Which element failed, for the log: the order is only known by position.
bool Failed(char const* direction, int element, HRESULT result) {
    if (SUCCEEDED(result)) return false;
    std::fprintf(stderr, "save: %s element %d failed: %08x\n", direction, element, unsigned(result));
    return true;
}

bool Failed(char const* direction, int element, bool ok) {
    return Failed(direction, element, ok ? S_OK : E_FAIL);
}

#if TV2_EDITION_QM
int Player_Side() {
    return Scen->PlayerSide;
}
#else
int Player_Side() {
    return Scen->IsPlayerSide0 ? 0 : 1;
}
#endif

// Vectors 10 to 53 in the order of the stream.
template <class F> bool Each_Middle_Vector(F&& visit) {
    return visit(HouseTypes) && visit(Houses) && visit(Units) && visit(UnitTypes) && visit(InfantryTypes) &&
           visit(Infantry) && visit(BuildingTypes) && visit(Buildings) && visit(AircraftTypes) &&
           visit(Aircraft) && visit(Anims) && visit(TaskForces) && visit(TeamTypes) && visit(Teams) &&
           visit(ScriptTypes) && visit(Scripts) && visit(TagTypes) && visit(Tags) && visit(TriggerTypes) &&
           visit(Triggers) && visit(AITriggerTypes) && visit(Actions) && visit(Events) && visit(Factories) &&
           visit(VoxelAnimTypes) && visit(VoxelAnims) && visit(Warheads) && visit(Weapons) &&
           visit(ParticleTypes) && visit(Particles) && visit(ParticleSystemTypes) && visit(ParticleSystems) &&
           visit(BulletTypes) && visit(Bullets) && visit(WaypointPaths) && visit(SmudgeTypes) &&
           visit(OverlayTypes) && visit(LightSources) && visit(BuildingLights) && visit(Sides) &&
           visit(Verdites) && visit(EMPulseClass::EMPulses) && visit(SuperWeaponTypes) && visit(SuperWeapons);
}

// Vectors 56 to 60.
template <class F> bool Each_Terrain_Vector(F&& visit) {
    return visit(TerrainTypes) && visit(Terrains) && visit(FoggedObjectClass::FoggyObjects) &&
           visit(AlphaShapes) && visit(Waves);
}

// Vectors 63 to 69 with the expansion's three.
template <class F> bool Each_Manager_Vector(F&& visit) {
    return visit(CaptureManagerArray)
#if TV2_EDITION_QM
           && visit(DiskLasers)
#endif
           && visit(Parasites) && visit(Temporals)
#if TV2_EDITION_QM
           && visit(Airstrikes)
#endif
           && visit(SpawnManagers)
#if TV2_EDITION_QM
           && visit(SlaveManagers)
#endif
        ;
}

// What element 1 read of the synchronised state, put back once the objects' constructors have
// drawn and numbered: a load must leave the game where the save found it.
struct SyncState {
    bool Held = false;
    int Counter = 0;
    Random2Class Generator{0};

    void Hold() {
        if (Scen == nullptr) return;
        Counter = Scen->UniqueIDCounter;
        Generator = Scen->RandomNumber;
        Held = true;
    }
    ~SyncState() {
        if (!Held || Scen == nullptr) return;
        Scen->UniqueIDCounter = Counter;
        Scen->RandomNumber = Generator;
    }
};

// Element 73: each bomb lists itself as it is made, after element 72 has listed its saved
// address; the made entries go again, and the fix-up turns the saved ones into the same bombs.
HRESULT Load_Bombs(IStream* stream) {
    int const listed = TheBombList.Bombs.Count();
    HRESULT const result = Load_Vector(stream);
    while (TheBombList.Bombs.Count() > listed) TheBombList.Bombs.Delete_Index(TheBombList.Bombs.Count() - 1);
    return result;
}

char const* const PUT = "writing";
char const* const GET = "reading";

} // namespace

HRESULT Save_Vector_Count(IStream* stream, int count) {
    return Write(stream, &count, sizeof count);
}

long long Stream_Bytes_Left(IStream* stream) {
    if (stream == nullptr) return -1;
    if (auto const* packed = dynamic_cast<CStreamClass const*>(stream)) return packed->Bytes_Left();
    LARGE_INTEGER none{};
    ULARGE_INTEGER at{};
    ULARGE_INTEGER end{};
    if (FAILED(stream->Seek(none, STREAM_SEEK_CUR, &at))) return -1;
    if (FAILED(stream->Seek(none, STREAM_SEEK_END, &end))) return -1;
    LARGE_INTEGER back{};
    back.QuadPart = LONGLONG(at.QuadPart);
    if (FAILED(stream->Seek(back, STREAM_SEEK_SET, nullptr))) return -1;
    return end.QuadPart > at.QuadPart ? (long long)(end.QuadPart - at.QuadPart) : 0;
}

HRESULT Load_Vector(IStream* stream) {
    int count = 0;
    HRESULT result = Read_Count(stream, count, OBJECT_BYTES, "vector");
    if (FAILED(result)) return result;
    for (int i = 0; i < count; i++) {
        IUnknown* object = nullptr;
        // The object lists itself when it is made; the reference handed back is the list's.
        result = OleLoadFromStream(stream, IID_IUnknown, reinterpret_cast<void**>(&object));
        if (FAILED(result)) return result;
    }
    return S_OK;
}

HRESULT Save_Misc_Values(IStream* stream) {
    HRESULT result = Write(stream, &GasSystem, sizeof GasSystem);
    if (SUCCEEDED(result)) result = Write(stream, &PlayerPtr, sizeof PlayerPtr);
    if (SUCCEEDED(result)) result = Write(stream, &Frame, sizeof Frame);
    if (SUCCEEDED(result)) result = Save_Pointer_List(stream, CurrentObject);
    if (SUCCEEDED(result)) result = Write(stream, Ground, sizeof Ground);
    if (FAILED(result)) return result;
    result = IonStormClass::Save(stream);
    if (SUCCEEDED(result)) result = Save_Pointer_List(stream, LogicTags);
    if (SUCCEEDED(result)) result = Save_Pointer_List(stream, MapTags);
    if (SUCCEEDED(result)) result = Write(stream, CrateWeightTable, sizeof(int) * CRATE_COUNT);
    if (SUCCEEDED(result)) result = Write(stream, CrateAnimTable, sizeof(int) * CRATE_COUNT);
    if (SUCCEEDED(result)) result = Write(stream, CrateArgumentTable, sizeof(double) * CRATE_COUNT);
    if (SUCCEEDED(result)) result = Write(stream, CrateNavalTable, sizeof(bool) * CRATE_COUNT);
    if (SUCCEEDED(result)) result = Write(stream, MissionControl, sizeof MissionControl);
    if (SUCCEEDED(result)) result = Write(stream, &UnlockInputFrame, sizeof UnlockInputFrame);
    return FAILED(result) ? result : S_OK;
}

HRESULT Load_Misc_Values(IStream* stream) {
    HRESULT result = Read(stream, &GasSystem, sizeof GasSystem);
    if (FAILED(result)) {
        GasSystem = nullptr;
        return result;
    }
    Swizzler.Swizzle(reinterpret_cast<void**>(&GasSystem));
    result = Read(stream, &PlayerPtr, sizeof PlayerPtr);
    if (FAILED(result)) {
        PlayerPtr = nullptr;
        return result;
    }
    Swizzler.Swizzle(reinterpret_cast<void**>(&PlayerPtr));
    int frame = 0;
    result = Read(stream, &frame, sizeof frame);
    if (FAILED(result)) return result;
    Frame = frame;
    result = Load_Pointer_List(stream, CurrentObject, "selection");
    if (FAILED(result)) return result;

    // The records are read aside and checked before they stand: a save is outside input.
    GroundType ground[LAND_COUNT];
    result = Read(stream, ground, sizeof ground);
    if (FAILED(result)) return result;
    if (!Check_Saved_Record("GroundType", ground, sizeof ground)) return E_FAIL;
    std::memcpy(Ground, ground, sizeof ground);

    result = IonStormClass::Load(stream);
    if (FAILED(result)) return result;
    result = Load_Pointer_List(stream, LogicTags, "logic tag");
    if (FAILED(result)) return result;
    result = Load_Pointer_List(stream, MapTags, "map tag");
    if (FAILED(result)) return result;

    int weights[CRATE_COUNT];
    int anims[CRATE_COUNT];
    double arguments[CRATE_COUNT];
    unsigned char naval[CRATE_COUNT];
    result = Read(stream, weights, sizeof weights);
    if (SUCCEEDED(result)) result = Read(stream, anims, sizeof anims);
    if (SUCCEEDED(result)) result = Read(stream, arguments, sizeof arguments);
    if (SUCCEEDED(result)) result = Read(stream, naval, sizeof naval);
    if (FAILED(result)) return result;
    for (int i = 0; i < CRATE_COUNT; i++) {
        if ((anims[i] != ANIM_NONE && (anims[i] < 0 || anims[i] >= AnimTypes.Count())) || naval[i] > 1) {
            std::fprintf(stderr, "save: crate table entry %d holds animation %d, water %d: not loaded\n", i,
                         anims[i], int(naval[i]));
            return E_FAIL;
        }
    }
    std::memcpy(CrateWeightTable, weights, sizeof weights);
    std::memcpy(CrateAnimTable, anims, sizeof anims);
    std::memcpy(CrateArgumentTable, arguments, sizeof arguments);
    for (int i = 0; i < CRATE_COUNT; i++) CrateNavalTable[i] = naval[i] != 0;

    static MissionControlClass missions[MISSION_COUNT];
    result = Read(stream, missions, sizeof missions);
    if (FAILED(result)) return result;
    if (!Check_Saved_Record("MissionControlClass", missions, sizeof missions)) return E_FAIL;
    std::memcpy(static_cast<void*>(MissionControl), static_cast<void const*>(missions), sizeof missions);

    int unlock = 0;
    result = Read(stream, &unlock, sizeof unlock);
    if (FAILED(result)) return result;
    UnlockInputFrame = unlock;
    return S_OK;
}

bool Put_All(IStream* stream, int) {
    if (stream == nullptr || Scen == nullptr || Rule == nullptr) return false;
    auto vector = [&](auto& list) { return SUCCEEDED(Save_Vector(stream, list)); };
    // The elements the Windows game left unchecked end the save here: a game saved without its
    // scenario or rules would not load.
    if (Failed(PUT, 1, Scen->Save(stream))) return false;
    if (Failed(PUT, 2, Environment.Save(stream))) return false;
    if (Failed(PUT, 3, Rule->Save(stream))) return false;
    if (Failed(PUT, 4, vector(AnimTypes))) return false;
    if (Failed(PUT, 5, Map.Save(stream))) return false;
    if (Failed(PUT, 6, vector(Tubes))) return false;
    if (Failed(PUT, 7, Save_Misc_Values(stream))) return false;
    if (Failed(PUT, 8, Logic.Save(stream))) return false;
    if (Failed(PUT, 9, TacticalMap != nullptr && SUCCEEDED(Save_Vector_Element(stream, TacticalMap))))
        return false;
    if (Failed(PUT, 10, Each_Middle_Vector(vector))) return false;
    if (Failed(PUT, 54, Save_Pointer_List(stream, ShownTimers))) return false;
#if TV2_EDITION_QM
    if (Failed(PUT, 55, Save_Pointer_List(stream, SecretLabs))) return false;
#endif
    if (Failed(PUT, 56, Each_Terrain_Vector(vector))) return false;
    if (Failed(PUT, 61, VeinholeMonsterClass::Save_All(stream))) return false;
    if (Failed(PUT, 62, RadarEventClass::Save(stream))) return false;
    if (Failed(PUT, 63, Each_Manager_Vector(vector))) return false;
    if (Failed(PUT, 70, AircraftTracker.Save(stream))) return false;
    if (Failed(PUT, 71, TheKamikazes.Save(stream))) return false;
    if (Failed(PUT, 72, TheBombList.Save(stream))) return false;
    if (Failed(PUT, 73, vector(TheBombList.Bombs))) return false;
    if (Failed(PUT, 74, vector(RadSites))) return false;
    if (Session.Type == GAME_SKIRMISH) {
        Debug_Line("Writing Skirmish Session.Options\n");
        if (!Session.Options.Save(stream)) {
            Debug_Line("\t***** FAILED!\n");
            return false;
        }
    }
    if (Failed(PUT, 76, Voc_Static_Save(stream))) return false;
    if (Failed(PUT, 77, Speech_Save(stream))) return false;
    if (Failed(PUT, 78, Theme.Save(stream))) return false;
    return !Failed(PUT, 79, Save_List_Orders(stream));
}

bool Get_All(IStream* stream, bool) {
    if (stream == nullptr || Scen == nullptr || Rule == nullptr) return false;
    Clear_Scenario();
    SyncState sync;
    if (Failed(GET, 1, Scen->Load(stream))) return false;
    sync.Hold();
#if TV2_EDITION_QM
    IgnoreInput = Scen->InputLocked;
#endif
    // A record of another game reads as a side whose archives are not there: say so, as the
    // record's own checks do.
    if (!Prep_For_Side(Player_Side())) {
        std::fprintf(stderr, "save: the saved side %d has no archives\n", Player_Side());
        return !Failed(GET, 1, false);
    }

    TRect<int> const title = Get_Title_Screen_Area();
    int const height = VisibleRect.Height;
    Allocate_Surfaces(VisibleRect, TRect<int>(0, 0, title.Width, height),
                      TRect<int>(0, 0, title.Width, height),
                      TRect<int>(0, 0, SidebarWidth, RB_Sidebar_Height(height)), false);
#if TV2_EDITION_QM
    Qm_Map_Zoom_Load();
#else
    RB_Map_Zoom_Load();
#endif
    Map.Set_View_Dimensions(title);

    if (Failed(GET, 2, Environment.Load(stream))) return false;
    Init_Theater(Scen->Theater);
    if (Failed(GET, 3, Rule->Load(stream))) return false;
    if (Failed(GET, 4, Load_Vector(stream))) return false;
    if (Failed(GET, 5, Map.Load(stream))) return false;
    if (Failed(GET, 6, Load_Vector(stream))) return false;
    if (Failed(GET, 7, Load_Misc_Values(stream))) return false;
    Map.Reset_All_Subzones();
    if (Failed(GET, 8, Logic.Load(stream))) return false;

    delete TacticalMap;
    TacticalMap = nullptr;
    IUnknown* view = nullptr;
    if (Failed(GET, 9, OleLoadFromStream(stream, IID_IUnknown, reinterpret_cast<void**>(&view))))
        return false;

    int element = 10;
    auto vector = [&](auto&) { return !Failed(GET, element++, Load_Vector(stream)); };
    if (!Each_Middle_Vector(vector)) return false;
    if (Failed(GET, 54, Load_Bare_List(stream, ShownTimers, "timer"))) return false;
#if TV2_EDITION_QM
    if (Failed(GET, 55, Load_Bare_List(stream, SecretLabs, "secret lab"))) return false;
#endif
    element = 56;
    if (!Each_Terrain_Vector(vector)) return false;
    if (Failed(GET, 61, VeinholeMonsterClass::Load_All(stream))) return false;
    if (Failed(GET, 62, RadarEventClass::Load(stream))) return false;
    element = 63;
    if (!Each_Manager_Vector(vector)) return false;
    AircraftTracker.Clear();
    if (Failed(GET, 70, AircraftTracker.Load(stream))) return false;
    TheKamikazes.Clear();
    if (Failed(GET, 71, TheKamikazes.Load(stream))) return false;
    TheBombList.Clear();
    if (Failed(GET, 72, TheBombList.Load(stream))) return false;
    if (Failed(GET, 73, Load_Bombs(stream))) return false;
    if (Failed(GET, 74, Load_Vector(stream))) return false;
    if (Session.Type == GAME_SKIRMISH) {
        Debug_Line("Reading Skirmish Session.Options\n");
        if (!Session.Options.Load(stream)) {
            Debug_Line("\t***** FAILED!\n");
            return !Failed(GET, 75, false);
        }
    }
    if (Failed(GET, 76, Static_Sounds_Load(stream))) return false;
    if (Failed(GET, 77, Speech_Load(stream))) return false;
    if (Failed(GET, 78, Theme.Load(stream))) return false;
    if (Failed(GET, 79, Load_List_Orders(stream))) return false;
    // The sidebar's strips came with the map, before the types they name.
    if (Failed(GET, 5, Map.Strips_Fit_Types())) return false;

    Restore_Creation_Order();
    Map.Flag_To_Redraw(2);
#if TV2_EDITION_QM
    if (Session.Type == GAME_NORMAL) ScenarioClass::WasGameSaved = true;
#else
    if (Session.Type == GAME_NORMAL) ScenarioSaveNameSet = true;
#endif
    return true;
}

int Object_CRCs() {
    CRCEngine crc;
    // The play-time clock counts wall-clock ticks, which two runs of one game never share: the
    // checksum takes it as 0.
    TTimerClass<SystemTimerClass> const elapsed = Scen->ElapsedTimer;
    Scen->ElapsedTimer.StartedAt = -1;
    Scen->ElapsedTimer.Accumulated = 0;
    Scen->Compute_CRC(crc);
    Scen->ElapsedTimer = elapsed;
    auto add = [&](auto const& list) {
        for (int i = 0; i < list.Count(); i++) list[i]->Compute_CRC(crc);
        return true;
    };
    add(HouseTypes), add(Houses), add(UnitTypes), add(Units), add(InfantryTypes), add(Infantry);
    add(BuildingTypes), add(Buildings), add(AircraftTypes), add(Aircraft), add(AITriggerTypes), add(Anims);
    add(AnimTypes), add(TaskForces), add(TeamTypes), add(Teams), add(ScriptTypes), add(Scripts);
    add(TagTypes), add(Tags), add(TriggerTypes), add(Triggers), add(Actions), add(Events), add(Factories);
    add(VoxelAnimTypes), add(VoxelAnims), add(Warheads), add(Weapons), add(ParticleTypes), add(Particles);
    add(ParticleSystems), add(ParticleSystemTypes), add(BulletTypes), add(Bullets), add(WaypointPaths);
    add(SmudgeTypes), add(OverlayTypes), add(LightSources), add(BuildingLights), add(Tubes), add(Sides);
    add(Verdites), add(SuperWeaponTypes), add(SuperWeapons), add(TerrainTypes), add(Terrains);
    if (PlayerPtr != nullptr) crc(int(Houses.ID(PlayerPtr)));
    crc(int(Frame));
    crc(int(CurrentObject.Count()));
    return crc.Value();
}

namespace {

constexpr int NAME_UNITS = 64;

// A save name in 16 bits; false for a name that does not fit with its terminator, which is
// refused rather than cut to the name of another file.
bool Wide_Name(char const* file_name, WCHAR (&wide)[NAME_UNITS]) {
    wide[0] = 0;
    if (file_name == nullptr) return false;
    int n = 0;
    while (file_name[n] != 0) {
        if (++n >= NAME_UNITS) return false;
    }
    int const made = n ? MultiByteToWideChar(CP_ACP, 0, file_name, n, wide, NAME_UNITS - 1) : 0;
    if (made != n) return false;
    wide[n] = 0;
    return true;
}

} // namespace

bool Get_Savefile_Info(char const* file_name, SaveVersionInfo* info) {
    if (info == nullptr) return false;
    WCHAR wide[NAME_UNITS];
    if (!Wide_Name(file_name, wide)) return false;
    IStorage* storage = nullptr;
    HRESULT const opened =
        StgOpenStorage(wide, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, &storage);
    if (FAILED(opened) || storage == nullptr) return false;
    HRESULT const result = info->Load(storage);
    storage->Release();
    return SUCCEEDED(result);
}

// ---- Save files ----

// The internal version the summary carries: the base edition's own; the expansion's comes with
// the executable's global tables and keeps this value until the executable is identified.
int ExpectedGameVersion = 166092;
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(ExpectedGameVersion, sizeof ExpectedGameVersion, 0)
#endif

namespace {

constexpr DWORD STORAGE_CREATE = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD STORAGE_READ = STGM_SHARE_DENY_WRITE;
constexpr DWORD CONTENTS_READ = STGM_SHARE_EXCLUSIVE;

WCHAR const CONTENTS[] = u"CONTENTS";

// A 16-bit text for a debug line: each unit outside 8 bits as '?'.
std::string Narrow_For_Log(WCHAR const* text) {
    std::string out;
    for (int i = 0; text != nullptr && text[i] != 0 && i < 512; i++)
        out += text[i] < 256 ? char(text[i]) : '?';
    return out;
}

template <class T> void Let_Go(T*& pointer) {
    if (pointer != nullptr) pointer->Release();
    pointer = nullptr;
}

// The compressing stream as its link; a missing factory or interface ends the program, as the
// save code cannot go on without it.
ILinkStream* Make_Link() {
    ILinkStream* link = nullptr;
    HRESULT const result =
        CoCreateInstance(CLSID_CompressStream, nullptr, 7, IID_ILinkStream, reinterpret_cast<void**>(&link));
    if (FAILED(result) || link == nullptr) _com_raise_error(FAILED(result) ? result : E_POINTER);
    return link;
}

// Whether the compressing stream can be made at all: a game whose start-up registered no factory
// for it (a test world, or a peer's save order before start-up ends) saves and loads nothing rather
// than ending the program.
bool Link_Available() {
    ILinkStream* link = nullptr;
    HRESULT const result =
        CoCreateInstance(CLSID_CompressStream, nullptr, 7, IID_ILinkStream, reinterpret_cast<void**>(&link));
    if (FAILED(result) || link == nullptr) return false;
    link->Release();
    return true;
}

IStream* Stream_Of(ILinkStream* link) {
    IStream* stream = nullptr;
    HRESULT const result = link->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream));
    if (FAILED(result) || stream == nullptr) _com_raise_error(FAILED(result) ? result : E_POINTER);
    return stream;
}

// The resource types' growth and spread queues and their timers. A save's game does not carry
// them: a load builds the queues again from the cells, every node at the front, and starts the
// passes at once, so the loaded game would grow other cells than the saved one. They go beside
// the game in a stream of their own, which a file without it simply lacks.
namespace queues {

constexpr uint32_t MARK = 0x51524456; // "VDRQ"
constexpr uint32_t VERSION = 1;

struct Writer {
    std::vector<unsigned char>& Bytes;
    template <class T> void Put(T const& value) {
        size_t const at = Bytes.size();
        Bytes.resize(at + sizeof value);
        std::memcpy(Bytes.data() + at, &value, sizeof value);
    }
};

struct Reader {
    unsigned char const* Data;
    size_t Size;
    size_t At = 0;
    bool Good = true;
    template <class T> T Get() {
        T value{};
        if (!Good || Size - At < sizeof value) {
            Good = false;
            return value;
        }
        std::memcpy(&value, Data + At, sizeof value);
        At += sizeof value;
        return value;
    }
};

void Put_Timer(Writer& out, CDTimerClass<FrameTimerClass> const& timer) {
    out.Put(int32_t(timer.StartedAt == -1 ? 0 : 1));
    out.Put(int32_t(timer.Value()));
}

void Put_Queue(Writer& out, PriorityQueueClass<CellNode> const* queue, CellNode const* nodes,
               unsigned char const* state, int count) {
    int const cells = Map_Cell_Count();
    bool const whole = queue != nullptr && count >= 0 && count <= cells && (count == 0 || nodes != nullptr);
    out.Put(int32_t(whole ? 1 : 0));
    if (!whole) return;
    out.Put(int32_t(count));
    for (int i = 0; i < count; i++) {
        out.Put(int32_t(nodes[i].Position.X));
        out.Put(int32_t(nodes[i].Position.Y));
        out.Put(nodes[i].Priority);
    }
    out.Put(int32_t(queue->Count));
    for (int i = 1; i <= queue->Count; i++) out.Put(int32_t(queue->Heap[i] - nodes));
    int marked = 0;
    for (int i = 0; state != nullptr && i < cells; i++) marked += state[i] != 0;
    out.Put(int32_t(marked));
    for (int i = 0; state != nullptr && i < cells; i++)
        if (state[i] != 0) out.Put(int32_t(i));
}

// One queue read back whole, or false with nothing changed.
bool Get_Queue(Reader& in, PriorityQueueClass<CellNode>*& queue, CellNode*& nodes, unsigned char*& state,
               int& count) {
    int const cells = Map_Cell_Count();
    if (in.Get<int32_t>() == 0) return in.Good;
    int const n = in.Get<int32_t>();
    if (!in.Good || n < 0 || n > cells) return false;
    std::vector<CellNode> read_nodes(static_cast<size_t>(cells > 0 ? cells : 1));
    for (int i = 0; i < n; i++) {
        int const x = in.Get<int32_t>();
        int const y = in.Get<int32_t>();
        read_nodes[size_t(i)].Position = Cell(short(x), short(y));
        read_nodes[size_t(i)].Priority = in.Get<float>();
        if (!in.Good || x != short(x) || y != short(y)) return false;
    }
    int const heap = in.Get<int32_t>();
    if (!in.Good || heap < 0 || heap > n || heap + 1 >= cells) return false;
    std::vector<int> order(static_cast<size_t>(heap));
    for (int& index : order) {
        index = in.Get<int32_t>();
        if (!in.Good || index < 0 || index >= n) return false;
    }
    int const marked = in.Get<int32_t>();
    if (!in.Good || marked < 0 || marked > cells) return false;
    std::vector<int> marks(static_cast<size_t>(marked));
    for (int& index : marks) {
        index = in.Get<int32_t>();
        if (!in.Good || index < 0 || index >= cells) return false;
    }
    auto* made_queue = new PriorityQueueClass<CellNode>(cells);
    auto* made_nodes = new CellNode[size_t(cells > 0 ? cells : 1)]();
    auto* made_state = new unsigned char[size_t(cells > 0 ? cells : 1)]();
    std::copy(read_nodes.begin(), read_nodes.begin() + n, made_nodes);
    for (int i = 0; i < heap; i++) made_queue->Heap[i + 1] = &made_nodes[order[size_t(i)]];
    made_queue->Count = heap;
    for (int index : marks) made_state[index] = 1;
    Free_Verdite_Queue(queue);
    delete[] nodes;
    delete[] state;
    queue = made_queue;
    nodes = made_nodes;
    state = made_state;
    count = n;
    return true;
}

void Get_Timer(Reader& in, CDTimerClass<FrameTimerClass>& timer) {
    bool const running = in.Get<int32_t>() != 0;
    int const value = in.Get<int32_t>();
    if (!in.Good) return;
    timer = value;
    if (!running) timer.Stop();
}

std::vector<unsigned char> Save() {
    std::vector<unsigned char> bytes;
    Writer out{bytes};
    out.Put(MARK);
    out.Put(VERSION);
    out.Put(int32_t(Map_Cell_Count()));
    out.Put(int32_t(Verdites.Count()));
    for (int i = 0; i < Verdites.Count(); i++) {
        VerditeClass const* type = Verdites[i];
        out.Put(int32_t(type->HeapID));
        Put_Timer(out, type->SpreadTimer);
        Put_Timer(out, type->GrowthTimer);
        Put_Queue(out, type->SpreadQueue, type->SpreadNodes, type->SpreadState, type->SpreadNodeCount);
        Put_Queue(out, type->GrowthQueue, type->GrowthNodes, type->GrowthState, type->GrowthNodeCount);
    }
    return bytes;
}

// Puts the saved queues over the ones the load built; a type the bytes do not name, or bytes that
// do not fit the loaded map, keep what the load built.
void Load(unsigned char const* data, size_t size, char const* file_name) {
    Reader in{data, size};
    if (in.Get<uint32_t>() != MARK || in.Get<uint32_t>() != VERSION ||
        in.Get<int32_t>() != Map_Cell_Count()) {
        std::fprintf(stderr, "save: %s: the resource queues do not fit this map: built again\n", file_name);
        return;
    }
    int const types = in.Get<int32_t>();
    if (!in.Good || types < 0 || types > Verdites.Count()) {
        std::fprintf(stderr, "save: %s: the resource queues name %d types: built again\n", file_name, types);
        return;
    }
    for (int t = 0; t < types && in.Good; t++) {
        int const heap = in.Get<int32_t>();
        VerditeClass* type = nullptr;
        for (int i = 0; i < Verdites.Count(); i++)
            if (Verdites[i]->HeapID == heap) type = Verdites[i];
        CDTimerClass<FrameTimerClass> spread =
            type != nullptr ? type->SpreadTimer : CDTimerClass<FrameTimerClass>();
        CDTimerClass<FrameTimerClass> growth =
            type != nullptr ? type->GrowthTimer : CDTimerClass<FrameTimerClass>();
        Get_Timer(in, spread);
        Get_Timer(in, growth);
        PriorityQueueClass<CellNode>* queue[2] = {nullptr, nullptr};
        CellNode* nodes[2] = {nullptr, nullptr};
        unsigned char* state[2] = {nullptr, nullptr};
        int count[2] = {0, 0};
        bool const whole = Get_Queue(in, queue[0], nodes[0], state[0], count[0]) &&
                           Get_Queue(in, queue[1], nodes[1], state[1], count[1]);
        if (whole && type != nullptr) {
            type->SpreadTimer = spread;
            type->GrowthTimer = growth;
            if (queue[0] != nullptr) {
                type->Clear_Spread();
                type->SpreadQueue = queue[0];
                type->SpreadNodes = nodes[0];
                type->SpreadState = state[0];
                type->SpreadNodeCount = count[0];
                queue[0] = nullptr, nodes[0] = nullptr, state[0] = nullptr;
            }
            if (queue[1] != nullptr) {
                type->Clear_Growth();
                type->GrowthQueue = queue[1];
                type->GrowthNodes = nodes[1];
                type->GrowthState = state[1];
                type->GrowthNodeCount = count[1];
                queue[1] = nullptr, nodes[1] = nullptr, state[1] = nullptr;
            }
        } else if (!whole) {
            std::fprintf(stderr, "save: %s: the resource queues are damaged: built again\n", file_name);
        }
        for (int i = 0; i < 2; i++) {
            Free_Verdite_Queue(queue[i]);
            delete[] nodes[i];
            delete[] state[i];
        }
        if (!whole) return;
    }
}

} // namespace queues

WCHAR const QUEUES[] = u"Resource Queues";

// The running game kept in memory while a load may still fail, in the project's own layout.
class KeptGame : public IStream {
public:
    std::vector<unsigned char> Bytes;
    size_t Position = 0;
    std::vector<unsigned char> Queues;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IStream || iid == IID_ISequentialStream) {
            *out = static_cast<IStream*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on its owner's stack: the links' counts do not decide its life.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override {
        size_t const left = Bytes.size() - std::min(Position, Bytes.size());
        size_t const n = std::min<size_t>(count, left);
        if (n > 0) std::memcpy(buffer, Bytes.data() + Position, n);
        Position += n;
        if (read != nullptr) *read = ULONG(n);
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Write(void const* data, ULONG count, ULONG* written) override {
        if (Position > Bytes.size()) Bytes.resize(Position);
        size_t const over = std::min<size_t>(count, Bytes.size() - Position);
        auto const* from = static_cast<unsigned char const*>(data);
        if (over > 0) std::memcpy(Bytes.data() + Position, from, over);
        Bytes.insert(Bytes.end(), from + over, from + count);
        Position += count;
        if (written != nullptr) *written = count;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* at) override {
        long long const base = origin == STREAM_SEEK_SET   ? 0
                               : origin == STREAM_SEEK_CUR ? (long long)Position
                               : origin == STREAM_SEEK_END ? (long long)Bytes.size()
                                                           : -1;
        if (base < 0) return STG_E_INVALIDFUNCTION;
        long long const to = base + move.QuadPart;
        if (to < 0) return STG_E_INVALIDFUNCTION;
        Position = size_t(to);
        if (at != nullptr) at->QuadPart = Position;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

    // Put_All through a compressing stream, as a file holds the game.
    bool Keep() {
        Bytes.clear();
        Position = 0;
        ILinkStream* link = Make_Link();
        bool ok = SUCCEEDED(link->Link_Stream(static_cast<IStream*>(this)));
        IStream* stream = Stream_Of(link);
        if (ok) ok = Put_All(stream, 0);
        if (FAILED(link->Unlink_Stream(nullptr))) ok = false;
        Let_Go(stream);
        Let_Go(link);
        Position = 0;
        Queues = queues::Save();
        return ok;
    }
    bool Read_Back() {
        Position = 0;
        ILinkStream* link = Make_Link();
        link->Link_Stream(static_cast<IStream*>(this));
        IStream* stream = Stream_Of(link);
        bool const ok = Get_All(stream, false);
        link->Unlink_Stream(nullptr);
        Let_Go(stream);
        Let_Go(link);
        return ok;
    }
};

// The scenario record as it stood before a load with no game running: the start the program
// was asked for, which a refused file leaves as it was. Copied as a load copies an image, the
// three lists apart.
class KeptScenario {
public:
    explicit KeptScenario(ScenarioClass const& scen)
        : Image(sizeof(ScenarioClass)), Units(scen.AllowableUnits), Maximums(scen.AllowableUnitMaximums),
          Counts(scen.DropshipCounts) {
        std::memcpy(Image.data(), reinterpret_cast<unsigned char const*>(&scen), Image.size());
    }
    void Put_Back(ScenarioClass& scen) const {
        auto* const bytes = reinterpret_cast<unsigned char*>(&scen);
        size_t const lists = size_t(reinterpret_cast<unsigned char*>(&scen.AllowableUnits) - bytes);
        size_t const after = size_t(reinterpret_cast<unsigned char*>(&scen.DropshipCounts) - bytes) +
                             sizeof(scen.DropshipCounts);
        std::memcpy(bytes, Image.data(), lists);
        std::memcpy(bytes + after, Image.data() + after, Image.size() - after);
        scen.AllowableUnits = Units;
        scen.AllowableUnitMaximums = Maximums;
        scen.DropshipCounts = Counts;
    }

private:
    std::vector<unsigned char> Image;
    TypeList<TechnoTypeClass*> Units;
    TypeList<int> Maximums;
    TypeList<int> Counts;
};

// A loaded house's list of its super weapons starts empty (its field map empties embedded lists):
// each house takes its own back, in the order of the loaded weapons.
void Return_Supers_To_Houses() {
    for (int i = 0; i < SuperWeapons.Count(); i++) {
        HouseClass* const house = SuperWeapons[i]->House;
        if (house != nullptr && house->Supers.ID(SuperWeapons[i]) < 0) house->Supers.Add(SuperWeapons[i]);
    }
}

// Super weapons of a load that failed which no house took outlive the clearing of the game.
void Drop_Orphan_Supers() {
    for (int i = SuperWeapons.Count() - 1; i >= 0; i--) {
        SuperClass* const weapon = SuperWeapons[i];
        if (weapon->House == nullptr || Houses.ID(weapon->House) < 0 || weapon->House->Supers.ID(weapon) < 0)
            delete weapon;
    }
}

// The matching of the pointers read; false when some field found no object and the switch that
// lets such a game go on is not raised.
bool Match_Pointers() {
    Swizzler.Reset();
    Return_Supers_To_Houses();
    return Swizzler.Unmatched_Count() == 0 || std::getenv("TV2_NATIVE_SWIZZLE_CONTINUE") != nullptr;
}

bool& Mission_Saved_Mark() {
#if TV2_EDITION_QM
    return ScenarioClass::WasGameSaved;
#else
    return ScenarioSaveNameSet;
#endif
}

// Steps the loaded game takes before it goes on, whether the file's game or the kept one.
void After_Load(char const* file_name) {
    Post_Load_Game();
    Map.TabClass::Init_IO();
    Map.TabClass::Activate(1);
    Map.SidebarClass::Reposition_Sidebar();
    VerditeClass::Init_Verdite_Growth_System();
    VerditeClass::Init_Verdite_Spread_System();
    Map.Complete_Radar_Refresh();
    ScenarioActive = true;
    TacticalActive = true;
#if TV2_EDITION_QM
    Toggle_Display_Mode(true);
#endif
    Free_Interface_Art();
    Keep_Loaded_Redraw_State(Map);
    Debug_Line("LOADING GAME [%s] - Complete\n\n", file_name);
}

} // namespace

namespace {

bool Write_Queues(IStorage* storage) {
    std::vector<unsigned char> const bytes = queues::Save();
    IStream* stream = nullptr;
    if (FAILED(storage->CreateStream(QUEUES, STORAGE_CREATE, 0, 0, &stream)) || stream == nullptr)
        return false;
    ULONG put = 0;
    HRESULT const result = stream->Write(bytes.data(), ULONG(bytes.size()), &put);
    stream->Release();
    return SUCCEEDED(result) && put == bytes.size();
}

// The whole queue stream of a file, or nothing when it has none; at most what a map can need.
std::vector<unsigned char> Read_Queues(IStorage* storage) {
    std::vector<unsigned char> bytes;
    IStream* stream = nullptr;
    if (FAILED(storage->OpenStream(QUEUES, nullptr, CONTENTS_READ, 0, &stream)) || stream == nullptr)
        return bytes;
    size_t const most = size_t(64) << 20;
    unsigned char chunk[65536];
    for (;;) {
        ULONG got = 0;
        if (FAILED(stream->Read(chunk, sizeof chunk, &got)) || got == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() > most) {
            bytes.clear();
            break;
        }
    }
    stream->Release();
    return bytes;
}

} // namespace

bool Save_Game(char const* file_name, WCHAR const* description, bool) {
    Debug_Line("\nSAVING GAME [%s - %s]\n", file_name != nullptr ? file_name : "",
               Narrow_For_Log(description).c_str());
    WCHAR wide[NAME_UNITS];
    if (!Wide_Name(file_name, wide)) {
        std::fprintf(stderr, "save: %s: the name does not fit %d characters: not saved\n",
                     file_name != nullptr ? file_name : "(none)", NAME_UNITS - 1);
        return false;
    }
    if (!Link_Available()) {
        std::fprintf(stderr, "save: %s: no compressing stream is registered: not saved\n", file_name);
        return false;
    }
    IStorage* storage = nullptr;
    if (FAILED(StgCreateDocfile(wide, STORAGE_CREATE, 0, &storage)) || storage == nullptr) {
        std::fprintf(stderr, "save: %s: the storage could not be made: not saved\n", file_name);
        return false;
    }

    SaveVersionInfo info;
    info.Set_Internal_Version(ExpectedGameVersion);
    info.Set_Scenario_Description(description != nullptr ? description : u"");
    info.Set_Version(SAVE_FILE_VERSION);
    HouseTypeClass const* const house = PlayerPtr != nullptr ? PlayerPtr->Class : nullptr;
    info.Set_Player_House(house != nullptr && house->UINameText != nullptr ? house->UINameText : u"");
    info.Set_Campaign_Number(Scen != nullptr ? int(Scen->CampaignID) : -1);
    info.Set_Scenario_Number(Scen != nullptr ? Scen->ScenarioNumber : 0);
    info.Set_Executable_Name("ORB.EXE");
    info.Set_Game_Type(int(Session.Type));
    FILETIME now{};
    CoFileTimeNow(&now);
    info.Set_Last_Time(now);
    info.Set_Start_Time(now);
    info.Set_Play_Time(now);
    info.Save(storage);

    bool result = false;
    IStream* contents = nullptr;
    ILinkStream* link = nullptr;
    IStream* stream = nullptr;
    if (SUCCEEDED(storage->CreateStream(CONTENTS, STORAGE_CREATE, 0, 0, &contents)) && contents != nullptr) {
        link = Make_Link();
        if (FAILED(link->Link_Stream(contents))) {
            Debug_Line("\t***** FAILED!\n");
        } else {
            stream = Stream_Of(link);
            result = Put_All(stream, 0);
            if (FAILED(link->Unlink_Stream(nullptr))) {
                result = false;
            } else {
                Let_Go(contents);
                if (result) result = Write_Queues(storage);
                if (result && FAILED(storage->Commit(0))) result = false;
                if (result) Debug_Line("SAVING GAME [%s] - Complete\n\n", file_name);
            }
        }
    } else {
        contents = nullptr;
    }
    // Nothing of a failed save reaches the disk: an older file of the name stays as it was.
    if (!result) {
        storage->Revert();
        std::fprintf(stderr, "save: %s: not saved\n", file_name);
    }
    Let_Go(stream);
    Let_Go(link);
    Let_Go(contents);
    Let_Go(storage);
    return result;
}

bool Load_Game(char const* file_name) {
    Debug_Line("\nLOADING GAME [%s]\n", file_name != nullptr ? file_name : "");
    if (!Link_Available()) {
        std::fprintf(stderr, "save: %s: no compressing stream is registered: not loaded\n",
                     file_name != nullptr ? file_name : "(none)");
        return false;
    }
    SaveVersionInfo info;
    if (!Get_Savefile_Info(file_name, &info)) {
        std::fprintf(stderr, "save: %s: no save summary: not loaded\n",
                     file_name != nullptr ? file_name : "(none)");
        return false;
    }
    // A file the Windows release wrote carries that release's own numbering.
    if (tv2port_original_release_mode == 0 && info.Get_Version() != SAVE_FILE_VERSION) {
        std::fprintf(stderr, "save: %s: saved in version %d of the save files, this game reads version %d: not loaded\n",
                     file_name, info.Get_Version(), SAVE_FILE_VERSION);
        return false;
    }
    // The summary is outside input: a game type the session has no place for loads nothing.
    if (info.Get_Game_Type() < GAME_NORMAL || info.Get_Game_Type() > GAME_SKIRMISH) {
        std::fprintf(stderr, "save: %s: game type %d in the summary: not loaded\n", file_name,
                     info.Get_Game_Type());
        return false;
    }
    // A refused load leaves the running game as it was: it is kept in memory before the file's
    // storage is opened (no layout switch is raised yet), and read back if the file fails.
    KeptGame kept;
    // The load dialog has cleared the running mark by now: a game with houses is running too.
    bool const running = ScenarioActive || Houses.Count() > 0;
    bool const keeping = running && Scen != nullptr && Rule != nullptr && kept.Keep();
    std::optional<KeptScenario> const start =
        !keeping && Scen != nullptr ? std::optional<KeptScenario>(std::in_place, *Scen) : std::nullopt;

    WCHAR wide[NAME_UNITS];
    Wide_Name(file_name, wide);
    IStorage* storage = nullptr;
    if (FAILED(StgOpenStorage(wide, nullptr, STORAGE_READ, nullptr, 0, &storage)) || storage == nullptr) {
        std::fprintf(stderr, "save: %s: the storage could not be opened: not loaded\n", file_name);
        return false;
    }
    IStream* contents = nullptr;
    if (FAILED(storage->OpenStream(CONTENTS, nullptr, CONTENTS_READ, 0, &contents)) || contents == nullptr) {
        std::fprintf(stderr, "save: %s: no CONTENTS stream: not loaded\n", file_name);
        Let_Go(storage);
        return false;
    }
    GameType const type_before = Session.Type;
    // A campaign game read whole marks its mission as saved; a refused one leaves the mark.
    bool const saved_mark = Mission_Saved_Mark();
    Session.Type = GameType(info.Get_Game_Type());
    Swizzler.Reset();

    ILinkStream* link = Make_Link();
    link->Link_Stream(contents);
    IStream* stream = Stream_Of(link);
    Progress.Initialize(100.0, 0, nullptr);
    bool loaded = Get_All(stream, false);
    link->Unlink_Stream(nullptr);
    if (loaded && !Match_Pointers()) {
        std::fprintf(stderr, "save: %s: %d saved pointers name no object: not loaded\n", file_name,
                     Swizzler.Unmatched_Count());
        loaded = false;
    } else if (!loaded) {
        Swizzler.Reset();
        Return_Supers_To_Houses();
    }
    std::vector<unsigned char> const file_queues =
        loaded ? Read_Queues(storage) : std::vector<unsigned char>();
    // Read in the Windows release's layout: the steps below may keep what they set anew as read.
    bool const windows_layout = tv2port_original_save_mode > 0;
    Let_Go(stream);
    Let_Go(link);
    Let_Go(contents);
    Let_Go(storage);

    if (!loaded && keeping) {
        std::fprintf(stderr, "save: %s: not loaded: the running game goes on\n", file_name);
        Session.Type = type_before;
        Swizzler.Reset();
        if (!kept.Read_Back() || !Match_Pointers())
            std::fprintf(stderr, "save: the running game could not be read back\n");
        Drop_Orphan_Supers();
        Mission_Saved_Mark() = saved_mark;
    }
    if (!loaded && start.has_value()) {
        // No game to go on with: what the file made goes, and the scenario is the one asked for.
        std::fprintf(stderr, "save: %s: not loaded: the scenario stays as it was\n", file_name);
        Session.Type = type_before;
        Swizzler.Reset();
        Clear_Scenario();
        Drop_Orphan_Supers();
        start->Put_Back(*Scen);
        Mission_Saved_Mark() = saved_mark;
        tv2port_original_hold_read_values(-1);
        return false;
    }
    if (loaded && windows_layout) tv2port_original_hold_read_values(1);
    After_Load(file_name);
    if (loaded && !file_queues.empty()) queues::Load(file_queues.data(), file_queues.size(), file_name);
    tv2port_original_hold_read_values(loaded && windows_layout ? 0 : -1);
    if (!loaded && keeping) queues::Load(kept.Queues.data(), kept.Queues.size(), "the running game");
    return loaded;
}
