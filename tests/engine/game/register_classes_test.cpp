// The start-up's COM registrations: the server entries in the registry, one factory per built
// persistent class in the table's order, objects made through them, and the shutdown's revocation.
// The table below is written out here, not read from the code's own: a row whose class is not
// built has no check and must stay unregistered; giving it its check is all a new class needs.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <type_traits>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "com/app.h"
#include "com/com.h"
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
#include "display/tactical.h"
#include "effects/alphashp.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/blight.h"
#include "effects/lightsrc.h"
#include "effects/particle.h"
#include "effects/psys.h"
#include "effects/psystype.h"
#include "effects/ptype.h"
#include "files/cstream.h"
#include "files/ini.h"
#include "files/ramfile.h"
#include "foundation/globals.h"
#include "objects/tracker.h"
#include "foundation/strtable.h"
#include "game/campaign.h"
#include "game/register_classes.h"
#include "game/startup.h"
#include "graphics/vanim.h"
#include "graphics/vanimtype.h"
#include "houses/aitrig.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "houses/neuron.h"
#include "houses/side.h"
#include "locomotion/drive.h"
#include "locomotion/droppod.h"
#include "locomotion/fly.h"
#include "locomotion/hover.h"
#include "locomotion/jumpjet.h"
#include "locomotion/loco.h"
#include "locomotion/mech.h"
#include "locomotion/rocket.h"
#include "locomotion/ship.h"
#include "locomotion/teleport.h"
#include "locomotion/tunnel.h"
#include "locomotion/walk.h"
#include "map/cell.h"
#include "map/fog.h"
#include "map/isotile.h"
#include "map/isotype.h"
#include "map/overlay.h"
#include "map/overtype.h"
#include "map/smudge.h"
#include "map/smudtype.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "map/tube.h"
#include "map/vein.h"
#include "map/verdite.h"
#include "objects/abstype.h"
#include "objects/factory.h"
#include "objects/waypoint.h"
#include "save/register.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/demo_data.h"
#include "tests/winport/original/exe_tables.h"
#include "triggers/script.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"
#include "triggers/taskforc.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#if TV2_EDITION_QM
#include "combat/disklaser.h"
#include "combat/slavemanager.h"
#include "units/airstrike.h"
#endif
#include "winport/original/original_data.h"
#include "winport/original/original_image.h"
#include "winreg.h"

namespace register_classes_test {

// A constant rather than a macro, so ordinary conditions can choose by edition while both branches
// are still compiled.
constexpr bool EXPANSION = TV2_EDITION_QM != 0;
// An interface no object here answers to, used to reach the path where a query fails.
constexpr GUID NO_SUCH_INTERFACE = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};

// The default value of HKEY_CLASSES_ROOT\path; "<none>" for a key without one, "<missing>" for no key.
std::string Default_Value(std::string const& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<missing>";
    char text[600] = {};
    DWORD size = sizeof text;
    DWORD type = 0;
    LSTATUS const status =
        RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    // Closed before the status is looked at, so the key is released on both ways out.
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return "<none>";
    EXPECT_EQ(type, DWORD(REG_SZ)) << path;
    EXPECT_EQ(size, std::strlen(text) + 1) << path << ": the terminator is stored";
    return text;
}

std::string const CLASS_TEXT = "{B45A4A81-86DA-11D1-B706-00A024DDAFD1}";
// Built from the constant above it. Both are initialised at run time in the order they stand, so
// this one must stay below.
std::string const CLASS_KEY = "CLSID\\" + CLASS_TEXT;

// Every key RegisterServer writes, with its default value.
std::vector<std::pair<std::string, std::string>> Server_Entries() {
    char module[260] = {};
    // The server entry names the running program, which is the test executable, so the expected
    // path is asked for and not written out.
    GetModuleFileNameA(nullptr, module, sizeof module);
    // Parents and their subkeys are both listed, because each carries its own default value.
    // "NotInsertable" matters by its presence alone and therefore has no value.
    return {{"BK.Palemoor.1", "Palemoor"},
            {"BK.Palemoor.1\\CLSID", CLASS_TEXT},
            {"BK.Palemoor", "Palemoor"},
            {"BK.Palemoor\\CurVer", "BK.Palemoor.1"},
            {"BK.Palemoor\\CLSID", CLASS_TEXT},
            {CLASS_KEY, "Palemoor"},
            {CLASS_KEY + "\\ProgID", "BK.Palemoor.1"},
            {CLASS_KEY + "\\VersionIndependentProgID", "BK.Palemoor"},
            {CLASS_KEY + "\\NotInsertable", "<none>"},
            {CLASS_KEY + "\\InprocServer32", module},
            {CLASS_KEY + "\\Typelib", "{B45A4A80-86DA-11D1-B706-00A024DDAFD1}"}};
}

TEST(ServerRegistration, WritesTheElevenEntriesOnceHoweverOftenAndUnregisteringRemovesThem) {
    // Removes what an earlier test may have left behind, so the entries found next are those of
    // this call. The result does not matter at this point.
    UnregisterServer();
    EXPECT_EQ(RegisterServer(), S_OK);
    for (auto const& [key, value] : Server_Entries()) EXPECT_EQ(Default_Value(key), value) << key;
    // A second registration must succeed on existing keys and leave the same values.
    EXPECT_EQ(RegisterServer(), S_OK);
    for (auto const& [key, value] : Server_Entries()) EXPECT_EQ(Default_Value(key), value) << key;

    EXPECT_EQ(UnregisterServer(), S_OK);
    for (auto const& [key, value] : Server_Entries()) EXPECT_EQ(Default_Value(key), "<missing>") << key;
    // Nothing left to delete is no failure.
    EXPECT_EQ(UnregisterServer(), S_OK);
}

TEST(ServerRegistration, SetRegKeyValueJoinsTheSubKeyAndStoresNothingForANullValue) {
    // A null value still creates the key but stores nothing in it, which Default_Value tells apart
    // from a missing key.
    EXPECT_TRUE(SetRegKeyValue("RegTestKey", nullptr, nullptr));
    EXPECT_EQ(Default_Value("RegTestKey"), "<none>");
    // The subkey is joined to the key with a backslash. Writing below the key must not give the
    // key itself a value.
    EXPECT_TRUE(SetRegKeyValue("RegTestKey", "Sub", "value"));
    EXPECT_EQ(Default_Value("RegTestKey\\Sub"), "value");
    EXPECT_EQ(Default_Value("RegTestKey"), "<none>");
    EXPECT_TRUE(SetRegKeyValue("RegTestKey", nullptr, "top"));
    EXPECT_EQ(Default_Value("RegTestKey"), "top");
    // The subkey goes first, because RegDeleteKeyA does not delete a key that still has subkeys.
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "RegTestKey\\Sub");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "RegTestKey");
}

// ---- The table of persistent classes, written out ----

struct Row;
using RowCheck = void (*)(Row const& row, CLSID const& id);

// In the base edition Edition_Rows drops the EXPANSION_ONLY rows, and the rows after them move up.
// UnitClass, number 47, is at index 46 in the expansion and, three rows fewer, at 43 in the base
// edition.
enum Editions { BOTH, EXPANSION_ONLY };

// Ties a name and an identifier to a C++ type. The type itself is held by the Check pointer, an
// instance of the Made template, so one loop can run a typed check for each row.
struct Row {
    int Number; // its place in the expansion's table (the application object is 0)
    char const* Name;
    // The registry form the base edition stores; null where only the executable gives it.
    char const* Stored;
    Editions In;
    // Makes and checks one object of the class; null for a class not built yet, which must stay
    // unregistered.
    RowCheck Check;
    // The class's global vector, for a class that keeps one.
    int (*Count)();
};

std::string Text_Of(CLSID const& id) {
    WCHAR wide[39] = {};
    // 38 characters of text with braces and hyphens, and the terminator, which the returned count
    // includes.
    EXPECT_EQ(StringFromGUID2(id, wide, 39), 39);
    std::string text;
    for (int i = 0; i < 38; ++i) text += char(wide[i]);
    return text;
}

// A table row whose identifier is not known holds all zeros. Such a row is never registered, even
// if its class is built.
bool Is_Null(CLSID const& id) {
    static constexpr CLSID none = {};
    return std::memcmp(&id, &none, sizeof id) == 0;
}

// Stands for an object that wants to contain the new one. It lives on the stack and does no
// counting, so its counts are constants.
struct Outer : IUnknown {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

// The name a type made with a null name takes: its own address in hexadecimal.
std::string Unnamed(AbstractTypeClass const* type) {
    char text[16];
    // The cast keeps the low 32 bits of the address, padded to eight digits: an object at
    // 0x7F0012345678 is named "12345678".
    std::snprintf(text, sizeof text, "%08X", unsigned(reinterpret_cast<uintptr_t>(type)));
    return text;
}

// Whether a class with no counted references is destroyed by its owner rather than by Release.
template <class T> void Destroy(IUnknown* made, T* object) {
    // AddRef returns the new count. A counted object with one holder answers 2, while a class that
    // does not count answers 1 each time.
    ULONG const held = made->AddRef();
    made->Release();
    if (held == 2) {
        // Back at one reference after the pair of calls above, this release is the last one and
        // destroys the object.
        EXPECT_EQ(made->Release(), 0u);
    } else if constexpr (std::is_destructible_v<T>) {
        EXPECT_EQ(held, 1u);
        delete object;
    } else {
        // Reached when the class neither counts references nor has a destructor that can be
        // called, so the test could not get rid of the object.
        ADD_FAILURE() << "neither counted nor deletable";
    }
}

// What the factory of one row gives: an object of that class, answering the row's identifier,
// in its class's vector, with the factory's own count unchanged; no outer object, and nothing
// left behind for an interface the object lacks.
template <class T> void Made(Row const& row, CLSID const& id) {
    // The same lines run for each class of the table, so a failure has to name its row.
    SCOPED_TRACE(row.Name);
    // Classes without a vector have no count function. For them the checks of the list are left
    // out and the others still run.
    int const before = row.Count != nullptr ? row.Count() : 0;
    IUnknown* made = nullptr;
    ASSERT_EQ(CoCreateInstance(id, nullptr, 1, IID_IUnknown, reinterpret_cast<void**>(&made)), S_OK);
    ASSERT_NE(made, nullptr);
    // The cast goes by the object's real type, so it fails if the row's identifier leads to a
    // factory of another class.
    T* const object = dynamic_cast<T*>(made);
    ASSERT_NE(object, nullptr) << "an object of the row's class";
    if constexpr (std::is_base_of_v<IPersist, T>) {
        CLSID reported = {};
        // The object must report the identifier it was made with, because a saved object is found
        // again through it.
        EXPECT_EQ(object->GetClassID(&reported), S_OK);
        EXPECT_EQ(Text_Of(reported), Text_Of(id));
    }
    if (row.Count != nullptr) {
        EXPECT_EQ(row.Count(), before + 1) << "listed in its vector";
    }
    if constexpr (std::is_base_of_v<AbstractTypeClass, T>) {
        EXPECT_EQ(object->ID_Name(), Unnamed(object)) << "a type made with a null name";
    }

    IClassFactory* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(id, 1, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    // Valid only because the row's class is registered with this very factory type. The count is
    // read straight from the factory.
    auto* const own = static_cast<TClassFactory<T>*>(factory);
    EXPECT_EQ(own->RefCount, 2) << "the COM layer's reference and ours";
    factory->Release();
    // Reading the factory after our release is allowed because the COM layer's own reference keeps
    // it alive.
    EXPECT_EQ(own->RefCount, 1);

    Destroy(made, object);
    if (row.Count != nullptr) {
        EXPECT_EQ(row.Count(), before);
    }

    // Starts as a pointer that is not null, so the check below proves that the failing call
    // cleared it.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(id, nullptr, 1, NO_SUCH_INTERFACE, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    if (row.Count != nullptr) {
        // The factory has to make the object before it can ask it for an interface. When the
        // answer is no, the new object must be deleted again, and the count shows whether it was.
        EXPECT_EQ(row.Count(), before) << "the object was destroyed again";
    }

    Outer outer;
    none = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(id, &outer, 1, IID_IUnknown, &none), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(none, nullptr);
    if (row.Count != nullptr) {
        // An outer object is refused, and no entry may remain in the vector afterwards.
        EXPECT_EQ(row.Count(), before);
    }
}

// The vector is a template argument, so each instance is a plain function without parameters that
// fits the Count pointer of a row.
template <auto& vector> int Count_Of() {
    return vector.Count();
}

// Turns the single view into a count of 0 or 1 so that it fits the same check. That works only if
// no view exists beforehand, so the test that runs the rows sets TacticalMap aside.
int No_View() {
    return TacticalMap != nullptr ? 1 : 0;
}
int Bombs() {
#if TV2_EDITION_QM
    // The list of bombs hangs on a different object in each edition, hence a function of its own
    // instead of Count_Of.
    return BombListInstance.Bombs.Count();
#else
    return BombList.Bombs.Count();
#endif
}

#if TV2_EDITION_QM
// The base edition does not include the headers of these classes, so there the macros must drop
// their argument unread and give null. The rows concerned are left out by Edition_Rows in that
// edition.
#define EXPANSION_CHECK(T) Made<T>
#define EXPANSION_COUNT(vector) Count_Of<vector>
#else
#define EXPANSION_CHECK(T) nullptr
#define EXPANSION_COUNT(vector) nullptr
#endif

// The rows in registration order. A row whose class lands gets its check in place of the null.
Row const ROWS[] = {
    {1, "CStreamClass", "{B48FA168-646F-11D2-9B74-00104B972FE8}", BOTH, Made<CStreamClass>, nullptr},
    {2, "WaveClass", "{0E272DCD-9C0F-11D1-B709-00A024DDAFD1}", BOTH, Made<WaveClass>, Count_Of<Waves>},
    {3, "TerrainTypeClass", "{5AF2CE7B-0634-11D2-ACA4-006008055BB5}", BOTH, Made<TerrainTypeClass>,
     Count_Of<TerrainTypes>},
    {4, "TerrainClass", "{0E272DCE-9C0F-11D1-B709-00A024DDAFD1}", BOTH, Made<TerrainClass>,
     Count_Of<Terrains>},
    {5, "SuperWeaponTypeClass", "{0CF2BCE7-36E4-11D2-B8D8-006008C809ED}", BOTH, Made<SuperWeaponTypeClass>,
     Count_Of<SuperWeaponTypes>},
    {6, "SuperClass", "{D7F754C6-391C-11D2-9B64-00104B972FE8}", BOTH, Made<SuperClass>,
     Count_Of<SuperWeapons>},
    {7, "Tactical", "{CF56B38A-240D-11D2-817C-006008055BB5}", BOTH, Made<Tactical>, No_View},
    {8, "CellClass", "{C1BF99CE-1A8C-11D2-8175-006008055BB5}", BOTH, Made<CellClass>, nullptr},
    // A pulse made for a load is not listed until its load.
    {9, "EMPulseClass", "{B825CB22-200E-11D2-9FA9-0060089AD458}", BOTH, Made<EMPulseClass>, nullptr},
    {10, "LightSourceClass", "{6F9C48F0-1207-11D2-8174-006008055BB5}", BOTH, Made<LightSourceClass>,
     Count_Of<LightSources>},
    {11, "SideClass", "{C53DD372-151E-11D2-8175-006008055BB5}", BOTH, Made<SideClass>, Count_Of<Sides>},
    {12, "VerditeClass", "{C53DD373-151E-11D2-8175-006008055BB5}", BOTH, Made<VerditeClass>,
     Count_Of<Verdites>},
    {13, "TubeClass", "{0B4CA41C-B3A7-11D1-B457-006097C6A979}", BOTH, Made<TubeClass>, Count_Of<Tubes>},
    {14, "CampaignClass", "{FFDAC848-1517-11D2-8175-006008055BB5}", BOTH, Made<CampaignClass>,
     Count_Of<Campaigns>},
    {15, "BuildingLightClass", "{54822258-D8A8-11D1-B462-006097C6A979}", BOTH, Made<BuildingLightClass>,
     Count_Of<BuildingLights>},
    {16, "WaypointPathClass", "{F73125BA-1054-11D2-8172-006008055BB5}", BOTH, Made<WaypointPathClass>,
     Count_Of<WaypointPaths>},
    {17, "TemporalClass", nullptr, BOTH, Made<TemporalClass>, Count_Of<Temporals>},
    {18, "AirstrikeClass", nullptr, EXPANSION_ONLY, EXPANSION_CHECK(AirstrikeClass),
     EXPANSION_COUNT(Airstrikes)},
    {19, "SpawnManagerClass", nullptr, BOTH, Made<SpawnManagerClass>, Count_Of<SpawnManagers>},
    {20, "SlaveManagerClass", nullptr, EXPANSION_ONLY, EXPANSION_CHECK(SlaveManagerClass),
     EXPANSION_COUNT(SlaveManagers)},
    {21, "CaptureManagerClass", nullptr, BOTH, Made<CaptureManagerClass>, Count_Of<CaptureManagerArray>},
    {22, "DiskLaserClass", nullptr, EXPANSION_ONLY, EXPANSION_CHECK(DiskLaserClass),
     EXPANSION_COUNT(DiskLasers)},
    {23, "ParasiteClass", nullptr, BOTH, Made<ParasiteClass>, Count_Of<Parasites>},
    {24, "BombClass", nullptr, BOTH, Made<BombClass>, Bombs},
    {25, "RadSiteClass", nullptr, BOTH, Made<RadSiteClass>, Count_Of<RadSites>},
    {26, "TEventClass", "{4F0EC393-0A55-11D2-ACA7-006008055BB5}", BOTH, Made<TEventClass>, Count_Of<Events>},
    {27, "VoxelAnimTypeClass", "{2EBB6D66-0D4D-11D2-8172-006008055BB5}", BOTH, Made<VoxelAnimTypeClass>,
     Count_Of<VoxelAnimTypes>},
    {28, "VoxelAnimClass", "{0E272DC1-9C0F-11D1-B709-00A024DDAFD1}", BOTH, Made<VoxelAnimClass>,
     Count_Of<VoxelAnims>},
    {29, "TActionClass", "{4F0EC392-0A55-11D2-ACA7-006008055BB5}", BOTH, Made<TActionClass>,
     Count_Of<Actions>},
    {30, "TriggerClass", "{C02D1590-0A2A-11D2-ACA7-006008055BB5}", BOTH, Made<TriggerClass>,
     Count_Of<Triggers>},
    {31, "TriggerTypeClass", "{C02D1591-0A2A-11D2-ACA7-006008055BB5}", BOTH, Made<TriggerTypeClass>,
     Count_Of<TriggerTypes>},
    {32, "ScriptClass", "{42F3A646-0789-11D2-ACA5-006008055BB5}", BOTH, Made<ScriptClass>, Count_Of<Scripts>},
    {33, "ScriptTypeClass", "{42F3A647-0789-11D2-ACA5-006008055BB5}", BOTH, Made<ScriptTypeClass>,
     Count_Of<ScriptTypes>},
    {34, "TagClass", "{54F6E432-09ED-11D2-ACA5-006008055BB5}", BOTH, Made<TagClass>, Count_Of<Tags>},
    {35, "TagTypeClass", "{54F6E433-09ED-11D2-ACA5-006008055BB5}", BOTH, Made<TagTypeClass>,
     Count_Of<TagTypes>},
    {36, "TeamClass", "{0E272DCF-9C0F-11D1-B709-00A024DDAFD1}", BOTH, Made<TeamClass>, Count_Of<Teams>},
    {37, "TeamTypeClass", "{D1DBA64E-0778-11D2-ACA5-006008055BB5}", BOTH, Made<TeamTypeClass>,
     Count_Of<TeamTypes>},
    {38, "TaskForceClass", "{61DE341E-0774-11D2-ACA5-006008055BB5}", BOTH, Made<TaskForceClass>,
     Count_Of<TaskForces>},
    {39, "UnitTypeClass", "{DCBD42EA-0546-11D2-ACA4-006008055BB5}", BOTH, Made<UnitTypeClass>,
     Count_Of<UnitTypes>},
    {40, "BuildingTypeClass", "{AE8B33DB-061C-11D2-ACA4-006008055BB5}", BOTH, Made<BuildingTypeClass>,
     Count_Of<BuildingTypes>},
    {41, "AircraftTypeClass", "{AE8B33D9-061C-11D2-ACA4-006008055BB5}", BOTH, Made<AircraftTypeClass>,
     Count_Of<AircraftTypes>},
    {42, "InfantryTypeClass", "{AE8B33D8-061C-11D2-ACA4-006008055BB5}", BOTH, Made<InfantryTypeClass>,
     Count_Of<InfantryTypes>},
    {43, "BulletTypeClass", "{5AF2CE77-0634-11D2-ACA4-006008055BB5}", BOTH, Made<BulletTypeClass>,
     Count_Of<BulletTypes>},
    {44, "IsometricTileTypeClass", "{5AF2CE7A-0634-11D2-ACA4-006008055BB5}", BOTH,
     Made<IsometricTileTypeClass>, Count_Of<IsometricTileTypes>},
    {45, "OverlayTypeClass", "{5AF2CE79-0634-11D2-ACA4-006008055BB5}", BOTH, Made<OverlayTypeClass>,
     Count_Of<OverlayTypes>},
    {46, "SmudgeTypeClass", "{5AF2CE78-0634-11D2-ACA4-006008055BB5}", BOTH, Made<SmudgeTypeClass>,
     Count_Of<SmudgeTypes>},
    {47, "UnitClass", "{0E272DCA-9C0F-11D1-B709-00A024DDAFD1}", BOTH, Made<UnitClass>, Count_Of<Units>},
    {48, "BuildingClass", "{0E272DC6-9C0F-11D1-B709-00A024DDAFD1}", BOTH, Made<BuildingClass>,
     Count_Of<Buildings>},
    {49, "AircraftClass", "{0E272DC2-9C0F-11D1-B709-00A024DDAFD1}", BOTH, Made<AircraftClass>,
     Count_Of<Aircraft>},
    {50, "InfantryClass", "{0E272DC4-9C0F-11D1-B709-00A024DDAFD1}", BOTH, Made<InfantryClass>,
     Count_Of<Infantry>},
    {51, "AnimClass", "{0E272DC3-9C0F-11D1-B709-00A024DDAFD1}", BOTH, Made<AnimClass>, Count_Of<Anims>},
    {52, "AnimTypeClass", "{AE8B33DA-061C-11D2-ACA4-006008055BB5}", BOTH, Made<AnimTypeClass>,
     Count_Of<AnimTypes>},
    {53, "HouseTypeClass", "{1DD43928-046B-11D2-ACA4-006008055BB5}", BOTH, Made<HouseTypeClass>,
     Count_Of<HouseTypes>},
    {54, "HouseClass", "{D9D4A910-87C6-11D1-B707-00A024DDAFD1}", BOTH, Made<HouseClass>, Count_Of<Houses>},
    {55, "DriveLocomotionClass", "{4A582741-9839-11D1-B709-00A024DDAFD1}", BOTH, Made<DriveLocomotionClass>,
     nullptr},
    {56, "JumpjetLocomotionClass", "{92612C46-F71F-11D1-AC9F-006008055BB5}", BOTH,
     Made<JumpjetLocomotionClass>, nullptr},
    {57, "HoverLocomotionClass", "{4A582742-9839-11D1-B709-00A024DDAFD1}", BOTH, Made<HoverLocomotionClass>,
     nullptr},
    {58, "RocketLocomotionClass", nullptr, BOTH, Made<RocketLocomotionClass>, nullptr},
    {59, "TunnelLocomotionClass", "{4A582743-9839-11D1-B709-00A024DDAFD1}", BOTH, Made<TunnelLocomotionClass>,
     nullptr},
    {60, "WalkLocomotionClass", "{4A582744-9839-11D1-B709-00A024DDAFD1}", BOTH, Made<WalkLocomotionClass>,
     nullptr},
    {61, "DropPodLocomotionClass", "{4A582745-9839-11D1-B709-00A024DDAFD1}", BOTH,
     Made<DropPodLocomotionClass>, nullptr},
    {62, "FlyLocomotionClass", "{4A582746-9839-11D1-B709-00A024DDAFD1}", BOTH, Made<FlyLocomotionClass>,
     nullptr},
    {63, "TeleportLocomotionClass", "{4A582747-9839-11D1-B709-00A024DDAFD1}", BOTH,
     Made<TeleportLocomotionClass>, nullptr},
    {64, "MechLocomotionClass", "{55D141B8-DB94-11D1-AC98-006008055BB5}", BOTH, Made<MechLocomotionClass>,
     nullptr},
    {65, "ShipLocomotionClass", nullptr, BOTH, Made<ShipLocomotionClass>, nullptr},
    {66, "BulletClass", "{0E272DC9-9C0F-11D1-B709-00A024DDAFD1}", BOTH, Made<BulletClass>, Count_Of<Bullets>},
    {67, "FactoryClass", "{34ECD9A8-0AB0-11D2-ACA7-006008055BB5}", BOTH, Made<FactoryClass>,
     Count_Of<Factories>},
    {68, "WarheadTypeClass", "{A8C54DA4-0F7B-11D2-8172-006008055BB5}", BOTH, Made<WarheadTypeClass>,
     Count_Of<Warheads>},
    {69, "WeaponTypeClass", "{9FD219CA-0F7B-11D2-8172-006008055BB5}", BOTH, Made<WeaponTypeClass>,
     Count_Of<Weapons>},
    {70, "ParticleClass", "{0E272DCC-9C0F-11D1-B709-00A024DDAFD1}", BOTH, Made<ParticleClass>,
     Count_Of<Particles>},
    {71, "ParticleTypeClass", "{703E044B-0FB1-11D2-8172-006008055BB5}", BOTH, Made<ParticleTypeClass>,
     Count_Of<ParticleTypes>},
    {72, "ParticleSystemClass", "{0E272DC8-9C0F-11D1-B709-00A024DDAFD1}", BOTH, Made<ParticleSystemClass>,
     Count_Of<ParticleSystems>},
    {73, "ParticleSystemTypeClass", "{703E044A-0FB1-11D2-8172-006008055BB5}", BOTH,
     Made<ParticleSystemTypeClass>, Count_Of<ParticleSystemTypes>},
    {74, "AITriggerTypeClass", "{BA093524-4CF4-11D2-BC26-00104B8FB04D}", BOTH, Made<AITriggerTypeClass>,
     Count_Of<AITriggerTypes>},
    {75, "NeuronClass", "{241AB316-4CF5-11D2-BC26-00104B8FB04D}", BOTH, Made<NeuronClass>, nullptr},
    {76, "FoggedObjectClass", "{1C470B0E-69D7-11D2-B8F2-006008C809ED}", BOTH, Made<FoggedObjectClass>,
     Count_Of<FoggedObjectClass::FoggyObjects>},
    {77, "AlphaShapeClass", "{623C7584-74E7-11D2-B8F5-006008C809ED}", BOTH, Made<AlphaShapeClass>,
     Count_Of<AlphaShapes>},
};

// The rows of this edition, in order.
std::vector<Row const*> Edition_Rows() {
    std::vector<Row const*> rows;
    // Only pointers are collected. They stay valid because the table is static, and the order of
    // the table is kept.
    for (Row const& row : ROWS)
        if (row.In == BOTH || EXPANSION) rows.push_back(&row);
    return rows;
}

// The identifier the code's table gives the row.
CLSID Code_Id(int index) {
    CLSID id = {};
    // The index counts the rows of the running edition from 0, like Edition_Rows. It is not the
    // row's Number.
    Registered_Class_Row(index, nullptr, &id);
    return id;
}

// The names of the rows whose classes are not built, as the start-up line gives them.
std::string Unbuilt_Names() {
    // Each name brings its own leading space, so an empty result means that every class of the
    // edition is built.
    std::string names;
    for (Row const* row : Edition_Rows())
        if (row->Check == nullptr) names += std::string(" ") + row->Name;
    return names;
}

// The rows that register a factory: a class built, an identifier known.
std::vector<int> Registering_Rows() {
    // Whether a class is built is taken from the table written out above, and only the identifier
    // from the code. Registered::Built_Rows asks the code for both, so the two can disagree if the
    // code's table is wrong.
    std::vector<int> rows;
    std::vector<Row const*> const table = Edition_Rows();
    for (int i = 0; i < int(table.size()); ++i)
        if (table[i]->Check != nullptr && !Is_Null(Code_Id(i))) rows.push_back(i);
    return rows;
}

// What the test build records of the start-up's message box and of the shutdown's revocations.
struct Recorded {
    // Off by default, so the wrapped functions behave normally for tests that do not record.
    bool On = false;
    // Two entries for each box, the text and then the title.
    std::vector<std::u16string> Boxes;
    std::vector<UINT> Styles;
    // Cookies in the order they were revoked, which the shutdown test compares with the order of
    // registration.
    std::vector<DWORD> Revoked;
};
Recorded Calls;

std::u16string Wide(WCHAR const* text) {
    std::u16string out;
    // A null text gives an empty string, so a box without a title could be recorded as well.
    for (; text != nullptr && *text != 0; ++text) out += char16_t(*text);
    return out;
}

} // namespace register_classes_test

extern "C" {
int __real__Z16Wide_Message_BoxP6HWND__PKDsS2_j(HWND window, WCHAR const* text, WCHAR const* title,
                                                UINT style);
int __wrap__Z16Wide_Message_BoxP6HWND__PKDsS2_j(HWND window, WCHAR const* text, WCHAR const* title,
                                                UINT style) {
    using register_classes_test::Calls;
    if (!Calls.On) return __real__Z16Wide_Message_BoxP6HWND__PKDsS2_j(window, text, title, style);
    Calls.Boxes.push_back(register_classes_test::Wide(text));
    Calls.Boxes.push_back(register_classes_test::Wide(title));
    Calls.Styles.push_back(style);
    // Answers as if the box had been closed, so a test run never waits for a click.
    return IDOK;
}
HRESULT WINAPI __real_CoRevokeClassObject(DWORD cookie);
HRESULT WINAPI __wrap_CoRevokeClassObject(DWORD cookie) {
    // Only noted in passing: the real revocation runs whether or not calls are being recorded.
    if (register_classes_test::Calls.On) register_classes_test::Calls.Revoked.push_back(cookie);
    return __real_CoRevokeClassObject(cookie);
}
}

namespace register_classes_test {

// Registers as the start-up does and revokes as the shutdown does.
class Registered : public testing::Test {
protected:
    void SetUp() override {
        // RegisterClasses appends its cookies to this list. The tests count from 0, so leftovers
        // would shift each index.
        RegisteredClasses.Clear();
        testing::internal::CaptureStderr();
        // The log is captured around this call alone and kept, since several tests look for its
        // lines.
        result = RegisterClasses();
        log = testing::internal::GetCapturedStderr();
    }
    void TearDown() override {
        // Some tests have already revoked a few of these cookies. The results are ignored, so a
        // second attempt does no harm to the test.
        for (int i = 0; i < RegisteredClasses.Count(); ++i) CoRevokeClassObject(RegisteredClasses[i]);
        RegisteredClasses.Clear();
        // The application object is also announced as the active object under a cookie of its own.
        // It needs its own revocation, apart from the list of factories.
        RevokeActiveObject(dwRegisterPalemoor, nullptr);
        dwRegisterPalemoor = 0;
        UnregisterServer();
    }
    // The rows whose classes are built and whose identifier is known.
    std::vector<int> Built_Rows() const {
        std::vector<int> rows;
        static constexpr CLSID none = {};
        for (int i = 0; i < Registered_Class_Rows(); ++i) {
            CLSID id;
            // The return value says whether the class is built, and the identifier is filled in
            // through the last argument. Both conditions are needed before a factory is
            // registered.
            if (Registered_Class_Row(i, nullptr, &id) && std::memcmp(&id, &none, sizeof id) != 0)
                rows.push_back(i);
        }
        return rows;
    }

    // Starts at a value that is not success, so a SetUp that never reached the registration is
    // noticed.
    int result = -1;
    std::string log;
};

TEST_F(Registered, TheCipherIsThereSoNothingIsShownAndEveryBuiltClassGetsACookie) {
    EXPECT_EQ(result, 0);
    // The table's classes: 74 in the base edition, three more in the expansion.
    EXPECT_EQ(Registered_Class_Rows(), EXPANSION ? 77 : 74);
    // The extra cookie belongs to the application's factory, which is registered before the
    // table's classes.
    ASSERT_EQ(RegisteredClasses.Count(), 1 + int(Built_Rows().size()));
    for (int i = 1; i < RegisteredClasses.Count(); ++i)
        EXPECT_GT(RegisteredClasses[i], RegisteredClasses[i - 1]);
    // The server entries were written on the way.
    EXPECT_EQ(Default_Value("BK.Palemoor\\CurVer"), "BK.Palemoor.1");
    EXPECT_NE(dwRegisterPalemoor, 0u);
    // Every class of the table is built: no line names classes still to come.
    EXPECT_EQ(Unbuilt_Names(), "");
    EXPECT_EQ(log.find("startup: no factory yet"), std::string::npos) << log;
    // One line for the identifiers only the executable gives and our tables do not hold.
    size_t lines = 0;
    // Counts each occurrence of the prefix by searching again one character after the last hit.
    for (size_t at = log.find("startup: "); at != std::string::npos; at = log.find("startup: ", at + 1))
        ++lines;
    // Exactly one line is allowed. A second one would mean that another row was refused or left
    // without a factory.
    EXPECT_EQ(lines, 1u) << log;
    EXPECT_NE(log.find("did not give: RocketLocomotionClass ShipLocomotionClass\n"), std::string::npos)
        << log;
}

TEST_F(Registered, TheTableKeepsThePlacesOfTheWellKnownClasses) {
    char const* name = nullptr;
    CLSID id;
    Registered_Class_Row(0, &name, &id);
    EXPECT_STREQ(name, "CStreamClass");
    EXPECT_EQ(id, CLSID_CompressStream);
    // Row number 47 stands at index 46, and three rows fewer come before it in the base edition.
    int const unit = EXPANSION ? 46 : 43;
    Registered_Class_Row(unit, &name, &id);
    EXPECT_STREQ(name, "UnitClass");
    EXPECT_EQ(id, (GUID{0x0E272DCA, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}}));
    Registered_Class_Row(Registered_Class_Rows() - 1, &name, &id);
    EXPECT_STREQ(name, "AlphaShapeClass");
    // Index 17 is the first place where the editions differ: the expansion has its own class
    // there, and the base edition already has the next one.
    Registered_Class_Row(17, &name, nullptr);
    EXPECT_STREQ(name, EXPANSION ? "AirstrikeClass" : "SpawnManagerClass");
}

TEST_F(Registered, ABulletComesFromItsFactoryWithOneReferenceForTheCaller) {
    int const before = Bullets.Count();
    IUnknown* made = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_BulletClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&made)),
              S_OK);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Bullets.Count(), before + 1);
    // The caller holds the only reference, so one release destroys the bullet, and the bullet
    // takes itself out of its vector.
    EXPECT_EQ(made->Release(), 0u);
    EXPECT_EQ(Bullets.Count(), before);

    // An interface the bullet does not have: nothing is left behind.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(CLSID_BulletClass, nullptr, CLSCTX_INPROC_SERVER, NO_SUCH_INTERFACE, &none),
              E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(Bullets.Count(), before);

    // The application's factory hands out the one application object.
    IUnknown* app = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_Palemoor, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&app)),
              S_OK);
    // The object is not made anew: the pointer must be that of the global instance. The casts go
    // through IApplication to choose the IUnknown that belongs to that interface.
    EXPECT_EQ(app, static_cast<IUnknown*>(static_cast<IApplication*>(&ApplicationInstance)));
    app->Release();
}

TEST_F(Registered, NoClassIsAggregatableAndEveryBuiltOneIsFound) {
    struct Outer : IUnknown {
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
        ULONG STDMETHODCALLTYPE Release() override { return 1; }
    } outer;
    for (int row : Built_Rows()) {
        char const* name = nullptr;
        CLSID id;
        Registered_Class_Row(row, &name, &id);
        // Set to a value that is not null for each row, so each refusal has to clear it itself.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(CoCreateInstance(id, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown, &out),
                  CLASS_E_NOAGGREGATION)
            << name;
        EXPECT_EQ(out, nullptr) << name;
    }
    // The team made for a load is listed, of no type and house, and listens for what goes.
    void* out = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_TeamClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &out), S_OK);
    TeamClass* const team = dynamic_cast<TeamClass*>(static_cast<IUnknown*>(out));
    ASSERT_NE(team, nullptr);
    // A new team is added at the end of the vector, so its index is the last one.
    EXPECT_EQ(Teams.ID(team), Teams.Count() - 1);
    EXPECT_EQ(team->Class, nullptr);
    EXPECT_EQ(team->House, nullptr);
    EXPECT_EQ(team->Script, nullptr);
    EXPECT_EQ(team->Fetch_RTTI(), RTTI_TEAM);
    // The team must be entered in all four trackers, through which it hears of objects that go
    // away while it still points to them.
    EXPECT_GE(ObjectPtrTracker.ID(team), 0);
    EXPECT_GE(AbstractTypePtrTracker.ID(team), 0);
    EXPECT_GE(TagPtrTracker.ID(team), 0);
    EXPECT_GE(NeuronPtrTracker.ID(team), 0);
    // Deleted directly rather than released, and its destructor has to undo the entries. The later
    // searches use the pointer only as an address to compare.
    delete team;
    EXPECT_EQ(Teams.ID(team), -1);
    EXPECT_EQ(ObjectPtrTracker.ID(team), -1);
}

TEST_F(Registered, ALocomotorFromTheIdentifierItsTypeNames) {
    IUnknown* made = nullptr;
    ASSERT_EQ(CoCreateInstance(LocomotionClass::CLSIDs::Drive, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&made)),
              S_OK);
    CLSID id = {};
    IPersist* persist = nullptr;
    ASSERT_EQ(made->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist)), S_OK);
    EXPECT_EQ(persist->GetClassID(&id), S_OK);
    EXPECT_EQ(id, LocomotionClass::CLSIDs::Drive);
    // Released first, so that the release through the original pointer is the last one and can be
    // expected to return 0.
    persist->Release();
    EXPECT_EQ(made->Release(), 0u);
}

// Goes through the code's table and the one written out above side by side. It then checks the
// cookies, so that a row added, moved or registered under a wrong identifier shows up with its
// name.
TEST_F(Registered, TheTableHasEveryRowInOrderAndRegistersEachBuiltOneWithADistinctIdentifier) {
    std::vector<Row const*> const table = Edition_Rows();
    ASSERT_EQ(Registered_Class_Rows(), int(table.size()));
    EXPECT_EQ(table.size(), EXPANSION ? 77u : 74u);
    int stored = 0;
    std::vector<std::string> registered;
    for (int i = 0; i < int(table.size()); ++i) {
        Row const& row = *table[i];
        char const* name = nullptr;
        CLSID id = {};
        bool const built = Registered_Class_Row(i, &name, &id);
        EXPECT_STREQ(name, row.Name) << "row " << row.Number;
        EXPECT_EQ(built, row.Check != nullptr) << row.Name;
        // The expansion's identifiers are all the executable's.
        if (!EXPANSION && row.Stored != nullptr) {
            ++stored;
            EXPECT_EQ(Text_Of(id), row.Stored) << row.Name;
        }
        // A built class with an unknown identifier is listed but has no factory. In this set-up
        // that concerns the rocket and the ship locomotors.
        bool const registers = row.Check != nullptr && !Is_Null(id);
        EXPECT_EQ(tv2port_class_registered(id) != FALSE, registers) << row.Name;
        if (registers) registered.push_back(Text_Of(id));
    }
    if (!EXPANSION) {
        // Of the 74 rows of the base edition, 8 have no identifier written out in this table,
        // which leaves 66 to compare.
        EXPECT_EQ(stored, 66);
    }
    // Sorting brings equal identifiers next to each other, which is what adjacent_find looks for.
    std::sort(registered.begin(), registered.end());
    EXPECT_EQ(std::adjacent_find(registered.begin(), registered.end()), registered.end())
        << "two rows share one";

    // The expansion's own classes are not registered in the base edition.
    if (!EXPANSION) {
        for (char16_t const* text :
             {u"{6B1E93D4-2A7C-4E05-8F31-C45A0D97E26B}", u"{7C15E9D2-3A84-4F61-B05B-C82D46910E73}",
              u"{3C4E1D27-8A52-4F0B-936D-1B7AE045C219}"}) {
            CLSID id = {};
            ASSERT_EQ(CLSIDFromString(reinterpret_cast<LPCOLESTR>(text), &id), S_OK);
            EXPECT_FALSE(tv2port_class_registered(id));
        }
    }

    // One cookie for the application factory, then one per registered row, consecutive.
    std::vector<int> const rows = Registering_Rows();
    ASSERT_EQ(RegisteredClasses.Count(), 1 + int(rows.size()));
    // Length is the capacity. With 73 cookies in the base edition, (73 + 9) / 10 * 10 gives 80,
    // and the expansion's 76 give 80 too.
    EXPECT_EQ(RegisteredClasses.Length(), (RegisteredClasses.Count() + 9) / 10 * 10) << "grown ten at a time";
    for (int i = 1; i < RegisteredClasses.Count(); ++i)
        EXPECT_EQ(RegisteredClasses[i], RegisteredClasses[0] + DWORD(i));
    // Each cookie is that of its row: revoking it unregisters the row's class and no other.
    ASSERT_EQ(CoRevokeClassObject(RegisteredClasses[0]), S_OK);
    EXPECT_FALSE(tv2port_class_registered(CLSID_Palemoor));
    for (size_t k = 0; k < rows.size(); ++k) {
        CLSID const id = Code_Id(rows[k]);
        ASSERT_TRUE(tv2port_class_registered(id)) << table[rows[k]]->Name;
        // The offset of one skips the application's cookie. Checking the class before and after
        // each revocation shows that earlier ones did not touch it.
        ASSERT_EQ(CoRevokeClassObject(RegisteredClasses[int(k) + 1]), S_OK);
        EXPECT_FALSE(tv2port_class_registered(id)) << table[rows[k]]->Name;
    }
}

TEST_F(Registered, EveryRowsFactoryMakesAnObjectOfItsClass) {
    Tactical* const view = TacticalMap;
    // A view that exists would make the count start at 1, and the view made by the factory would
    // take its place. It is set aside and put back at the end.
    TacticalMap = nullptr;
    std::vector<Row const*> const table = Edition_Rows();
    // The identifier comes from the code's table and the expected type from this one, so a row
    // that pairs a name with another class's factory fails.
    for (int i : Registering_Rows()) table[i]->Check(*table[i], Code_Id(i));
    TacticalMap = view;
}

TEST_F(Registered, TheRowsWithArgumentsMakeWhatTheyName) {
    IUnknown* made = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_TubeClass, nullptr, 1, IID_IUnknown, reinterpret_cast<void**>(&made)),
              S_OK);
    auto* tube = dynamic_cast<TubeClass*>(made);
    ASSERT_NE(tube, nullptr);
    // Made without data, as a load needs it: the factory passes the empty cell and facing 0.
    EXPECT_EQ(tube->EnterCell, CELL_NONE);
    EXPECT_EQ(int(tube->EntryFacing), 0);
    delete tube;

    ASSERT_EQ(
        CoCreateInstance(CLSID_BuildingLightClass, nullptr, 1, IID_IUnknown, reinterpret_cast<void**>(&made)),
        S_OK);
    auto* light = dynamic_cast<BuildingLightClass*>(made);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->Owner, nullptr);
    delete light;

    ASSERT_EQ(CoCreateInstance(CLSID_IsometricTileTypeClass, nullptr, 1, IID_IUnknown,
                               reinterpret_cast<void**>(&made)),
              S_OK);
    auto* tile = dynamic_cast<IsometricTileTypeClass*>(made);
    ASSERT_NE(tile, nullptr);
    // Index and both construction values are 0, and the null name turns into the object's address
    // like that of other types.
    EXPECT_EQ(tile->ArrayIndex, 0);
    EXPECT_EQ(tile->ConstructionTag, 0);
    EXPECT_EQ(tile->ConstructionFlag, 0);
    EXPECT_EQ(tile->ID_Name(), Unnamed(tile));
    delete tile;

    // The view made for a load is the view in use, and goes with its deletion.
    Tactical* const view = TacticalMap;
    TacticalMap = nullptr;
    ASSERT_EQ(
        CoCreateInstance(CLSID_TacticalMapClass, nullptr, 1, IID_IUnknown, reinterpret_cast<void**>(&made)),
        S_OK);
    // The constructor installs the new object as the global view, so no further step is needed
    // after a load has made it.
    EXPECT_EQ(made, static_cast<IUnknown*>(TacticalMap));
    IPersistStream* persist = nullptr;
    ASSERT_EQ(made->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)), S_OK);
    EXPECT_EQ(persist, static_cast<IPersistStream*>(TacticalMap));
    ULARGE_INTEGER size = {};
    EXPECT_EQ(persist->GetSizeMax(&size), S_OK);
    // The saved size is the size of the object and 8 bytes more.
    EXPECT_EQ(size.QuadPart, 8u + ULONGLONG(Tactical::Fetch_Object_Size()));
    // Deleted through the interface pointer after a cast down to the class. The references taken
    // above are not released, because deletion ends the object whatever they are.
    delete static_cast<Tactical*>(persist);
    EXPECT_EQ(TacticalMap, nullptr);
    TacticalMap = view;
}

TEST_F(Registered, TheClassesNoFactoryMakesAreRefusedByTheCOMLayer) {
    char const* had = std::getenv("TV2_PORT_TRACE");
    // Copied into a string of its own, because changing the environment may make the pointer from
    // getenv useless.
    std::string const old = had != nullptr ? had : "";
    // The COM layer's line about an unknown class is looked for below, so tracing has to be on
    // before the calls.
    setenv("TV2_PORT_TRACE", "1", 1);
    // These classes have identifiers but no row in the table, so asking for them must fail and
    // clear the result.
    for (CLSID const* id :
         {&CLSID_VeinholeMonsterClass, &CLSID_OverlayClass, &CLSID_SmudgeClass, &CLSID_IsometricTileClass}) {
        EXPECT_FALSE(tv2port_class_registered(*id)) << Text_Of(*id);
        void* made = reinterpret_cast<void*>(1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(CoCreateInstance(*id, nullptr, 1, IID_IUnknown, &made), REGDB_E_CLASSNOTREG);
        std::string const out = testing::internal::GetCapturedStderr();
        EXPECT_EQ(made, nullptr);
        EXPECT_NE(out.find("CoCreateInstance " + Text_Of(*id) + ": class not registered"), std::string::npos)
            << out;
    }
    // Restored exactly: a variable that was not set before is removed, not left behind as an empty
    // one.
    if (had != nullptr)
        setenv("TV2_PORT_TRACE", old.c_str(), 1);
    else
        unsetenv("TV2_PORT_TRACE");
}

TEST_F(Registered, ARegisteredFactoryAnswersItselfAndLocksWithoutEverDeletingItself) {
    IClassFactory* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(CLSID_BulletClass, 1, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    auto* const own = static_cast<TClassFactory<BulletClass>*>(factory);
    EXPECT_EQ(own->RefCount, 2);
    void* again = nullptr;
    EXPECT_EQ(factory->QueryInterface(IID_IClassFactory, &again), S_OK);
    EXPECT_EQ(again, static_cast<IClassFactory*>(factory));
    // Each successful query adds a reference, so the count goes from 2 to 3 and then to 4. The
    // failing query below adds none.
    EXPECT_EQ(own->RefCount, 3);
    EXPECT_EQ(factory->QueryInterface(IID_IUnknown, &again), S_OK);
    EXPECT_EQ(own->RefCount, 4);
    EXPECT_EQ(factory->QueryInterface(NO_SUCH_INTERFACE, &again), E_NOINTERFACE);
    EXPECT_EQ(again, nullptr);
    // A null place for the result is answered with an error before anything is written to it.
    EXPECT_EQ(factory->QueryInterface(IID_IClassFactory, nullptr), E_POINTER);
    // Three releases give back the reference from CoGetClassObject and those of the two successful
    // queries.
    factory->Release();
    factory->Release();
    factory->Release();
    ASSERT_EQ(own->RefCount, 1) << "the COM layer's";

    // Locking uses the same count as the references, but unlocking to 0 does not delete, unlike a
    // release. The lock after it brings the count back to 1, so the revocation in TearDown finds
    // the COM layer's reference in place.
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(own->RefCount, 0) << "unlocked to nothing and still there";
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(own->RefCount, 1);

    // A null result place.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_INVALIDARG);
    // The factory keeps making bullets.
    IUnknown* made = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_BulletClass, nullptr, 1, IID_IUnknown, reinterpret_cast<void**>(&made)),
              S_OK);
    EXPECT_EQ(made->Release(), 0u);
}

// Registers with the rocket and ship locomotors given identifiers, as the executable would.
class KnownIds : public testing::Test {
protected:
    // Two made-up identifiers that differ from each other only in their first field.
    static constexpr CLSID ROCKET = {
        0x5A3C9E11, 0x7B42, 0x4D06, {0x91, 0x2E, 0x4F, 0x60, 0x8A, 0x1B, 0xC3, 0x05}};
    static constexpr CLSID SHIP = {
        0x5A3C9E12, 0x7B42, 0x4D06, {0x91, 0x2E, 0x4F, 0x60, 0x8A, 0x1B, 0xC3, 0x05}};

    void SetUp() override {
        // The identifiers are globals shared by the whole test program, so the old values are
        // kept. The wave's is saved too, because some tests replace it before they start.
        rocket = LocomotionClass::CLSIDs::Rocket;
        ship = LocomotionClass::CLSIDs::Ship;
        wave = CLSID_WaveClass;
        LocomotionClass::CLSIDs::Rocket = ROCKET;
        LocomotionClass::CLSIDs::Ship = SHIP;
    }
    // Separate from SetUp, so that a test can change identifiers first. RegisterClasses reads them
    // when it is called.
    void Start() {
        RegisteredClasses.Clear();
        testing::internal::CaptureStderr();
        result = RegisterClasses();
        log = testing::internal::GetCapturedStderr();
    }
    void TearDown() override {
        for (int i = 0; i < RegisteredClasses.Count(); ++i) CoRevokeClassObject(RegisteredClasses[i]);
        RegisteredClasses.Clear();
        RevokeActiveObject(dwRegisterPalemoor, nullptr);
        dwRegisterPalemoor = 0;
        UnregisterServer();
        // Put back at the end, otherwise tests that run later would find two more classes
        // registered and other counts.
        LocomotionClass::CLSIDs::Rocket = rocket;
        LocomotionClass::CLSIDs::Ship = ship;
        CLSID_WaveClass = wave;
    }
    // The rows with a class, every identifier known.
    static int Built() {
        int built = 0;
        // The comparison adds 1 for a class that is built and 0 for one that is not.
        for (Row const* row : Edition_Rows()) built += row->Check != nullptr;
        return built;
    }

    CLSID rocket = {}, ship = {}, wave = {};
    int result = -1;
    std::string log;
};

TEST_F(KnownIds, EveryBuiltRowIsRegisteredAndNoneIsNamedUnknown) {
    Start();
    EXPECT_EQ(result, 0);
    // With both identifiers known no row is left out, so there is one cookie for each built class
    // and one for the application.
    ASSERT_EQ(RegisteredClasses.Count(), 1 + Built());
    // Every row built: 75 (base) or 78 (expansion) cookies in a list of 80.
    EXPECT_EQ(RegisteredClasses.Length(), (RegisteredClasses.Count() + 9) / 10 * 10);
    EXPECT_EQ(log.find("did not give"), std::string::npos) << log;
    for (CLSID const& id : {ROCKET, SHIP}) {
        IUnknown* made = nullptr;
        ASSERT_EQ(CoCreateInstance(id, nullptr, 1, IID_IUnknown, reinterpret_cast<void**>(&made)), S_OK);
        made->Release();
    }
    // The full check runs once more with the given identifier. The row supplies only the name and
    // the missing vector here, so its own check may be null.
    Row const rocket_row = {58, "RocketLocomotionClass", nullptr, BOTH, nullptr, nullptr};
    Made<RocketLocomotionClass>(rocket_row, ROCKET);
}

TEST_F(KnownIds, ASecondRowWithATakenIdentifierStaysUnregisteredAndSaysSo) {
    // The stream class has the first row and the wave the second, so the stream class has already
    // taken this identifier when the wave's turn comes.
    CLSID_WaveClass = CLSID_CompressStream;
    Start();
    EXPECT_EQ(result, 0);
    // One for the application and one for each built class, less the wave, gives just the number
    // of built classes.
    EXPECT_EQ(RegisteredClasses.Count(), Built()) << "the wave's row is left out";
    size_t lines = 0;
    for (size_t at = log.find("startup: no factory for "); at != std::string::npos;
         at = log.find("startup: no factory for ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
    EXPECT_NE(log.find("startup: no factory for WaveClass: its class identifier "
                       "{B48FA168-646F-11D2-9B74-00104B972FE8} is that of CStreamClass\n"),
              std::string::npos)
        << log;
    // The identifier still makes the first row's class.
    IUnknown* made = nullptr;
    ASSERT_EQ(
        CoCreateInstance(CLSID_CompressStream, nullptr, 1, IID_IUnknown, reinterpret_cast<void**>(&made)),
        S_OK);
    // Had the second row replaced the first, this would be a wave.
    EXPECT_NE(dynamic_cast<CStreamClass*>(made), nullptr);
    made->Release();
}

TEST_F(KnownIds, ARowWithTheApplicationsIdentifierLeavesTheApplicationFactoryInPlace) {
    // The application's factory is registered ahead of the table, so a row can clash with it as
    // well as with another row.
    CLSID_WaveClass = CLSID_Palemoor;
    Start();
    EXPECT_EQ(RegisteredClasses.Count(), Built());
    EXPECT_NE(log.find("startup: no factory for WaveClass: its class identifier "
                       "{B45A4A81-86DA-11D1-B706-00A024DDAFD1} is that of the application object\n"),
              std::string::npos)
        << log;
    IUnknown* app = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_Palemoor, nullptr, 1, IID_IUnknown, reinterpret_cast<void**>(&app)),
              S_OK);
    // Still the global instance, so the wave's row neither replaced nor revoked the application's
    // factory.
    EXPECT_EQ(app, static_cast<IUnknown*>(static_cast<IApplication*>(&ApplicationInstance)));
    app->Release();
}

// In a child: the start-up's registrations when the cipher object cannot be made.
TEST(RegisterClassesCipher, WithoutTheCipherEveryRegistrationStillHappensThenTheBoxAndStop) {
    // Runs in a forked process, because it unloads the string table and changes global identifiers
    // that other tests need. Checks cannot be reported from there, so each failure returns its own
    // number and the parent expects 0.
    tv2test::ForkResult const outcome = tv2test::run_forked([] {
        // Without the table, the box has to fall back on the fixed text compared below.
        StringTable::Unload();
        UnregisterServer();
        // No factory is registered under this identifier, so making the cipher object fails. The
        // replacement has to come before RegisterClasses, which tries to make it.
        CLSID_BlowfishObject = {0x0BAD0BAD, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
        RegisteredClasses.Clear();
        Calls = Recorded{};
        // Recording is switched on for the one call, and it also keeps a real box from opening in
        // the child.
        Calls.On = true;
        testing::internal::CaptureStderr();
        int const result = RegisterClasses();
        testing::internal::GetCapturedStderr();
        Calls.On = false;
        if (result == 0) return 1;
        // The missing cipher must not cut the registrations short: the count is the same as in a
        // normal start.
        if (RegisteredClasses.Count() != 1 + int(Registering_Rows().size())) return 2;
        if (!tv2port_class_registered(CLSID_Palemoor) || !tv2port_class_registered(CLSID_BulletClass))
            return 3;
        if (Default_Value("BK.Palemoor\\CurVer") != "BK.Palemoor.1") return 4;
        if (dwRegisterPalemoor == 0) return 5;
        if (Calls.Styles.size() != 1 || Calls.Styles[0] != 0x30) return 6;
        // Compared letter for letter, spelling included, as this is the text the string table
        // gives when it is not loaded. It is used for both the message and the title.
        std::u16string const fixed = u"***FATAL*** String Manager failed to initilaized properly";
        if (Calls.Boxes[0] != fixed || Calls.Boxes[1] != fixed) return 7;
        if (Calls.Boxes[0] != Wide(StringTable::LoadString("TXT_PREPARECOM_FAILED"))) return 8;
        return 0;
    });
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.status, 0);
}

TEST_F(KnownIds, WithTheCipherNothingIsShown) {
    // The counterpart of the test before it: the same recording, but with the cipher in place,
    // must stay empty.
    Calls = Recorded{};
    Calls.On = true;
    Start();
    Calls.On = false;
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Calls.Boxes.empty());
}

// In a child: the program's end revokes every registration in list order and keeps a locked factory.
TEST(RegisterClassesShutdown, ProgEndRevokesEveryCookieInOrderAndLeavesALockedFactoryAlive) {
    tv2test::ForkResult const outcome = tv2test::run_forked(
        [] {
            RegisteredClasses.Clear();
            testing::internal::CaptureStderr();
            RegisterClasses();
            testing::internal::GetCapturedStderr();
            std::vector<DWORD> cookies;
            // Copied before the shutdown, which empties the list.
            for (int i = 0; i < RegisteredClasses.Count(); ++i) cookies.push_back(RegisteredClasses[i]);
            IClassFactory* factory = nullptr;
            if (CoGetClassObject(CLSID_BulletClass, 1, nullptr, IID_IClassFactory,
                                 reinterpret_cast<void**>(&factory)) != S_OK)
                return 1;
            // The lock takes over from our own reference, released next. The count is then 2: one
            // for the COM layer and one for the lock.
            factory->LockServer(TRUE);
            factory->Release();
            auto* const own = static_cast<TClassFactory<BulletClass>*>(factory);
            if (own->RefCount != 2) return 2;

            Calls = Recorded{};
            Calls.On = true;
            testing::internal::CaptureStderr();
            Prog_End();
            testing::internal::GetCapturedStderr();
            Calls.On = false;
            // Comparing the whole vectors checks the order and also that no cookie was left out or
            // revoked twice.
            if (Calls.Revoked != cookies) return 3;
            // A length of 0 shows that the list's storage was given back, not only its entries
            // dropped.
            if (RegisteredClasses.Count() != 0 || RegisteredClasses.Length() != 0) return 4;
            if (tv2port_class_registered(CLSID_Palemoor)) return 5;
            std::vector<Row const*> const table = Edition_Rows();
            for (int i = 0; i < int(table.size()); ++i)
                if (tv2port_class_registered(Code_Id(i))) return 6;
            // The revocation dropped the COM layer's reference, and the lock alone keeps the
            // factory alive. Without the lock, this read would touch a deleted object.
            if (own->RefCount != 1) return 7;
            // Unlocking brings the count to 0 but deletes nothing. Taking one reference and
            // releasing it reaches 0 a second time through Release, which does delete.
            factory->LockServer(FALSE);
            // Its last reference deletes it.
            factory->AddRef();
            factory->Release();
            return 0;
        },
        20000);
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.status, 0);
}

TEST_F(Registered, EveryLocomotorTheDemoRulesNameIsMadeThroughTheTable) {
    tv2demo::DemoFiles files;
    std::string error;
    // The rules are generated in memory, so the test needs no game files on disk.
    ASSERT_TRUE(tv2demo::Build_Demo_Data(EXPANSION ? tv2demo::Edition::Expansion : tv2demo::Edition::Base,
                                         tv2demo::DemoOptions{}, tv2demo::Demo_Contributors(), files, error))
        << error;
    auto const found = files.find(EXPANSION ? "RULESMD.INI" : "RULES.INI");
    ASSERT_NE(found, files.end());
    // Copied because the entry found is constant. The copy must outlive the file object, which is
    // given its address.
    std::vector<uint8_t> bytes = found->second;
    RAMFileClass file(bytes.data(), int(bytes.size()));
    INIClass rules;
    ASSERT_TRUE(rules.Load(file));
    int vehicles = 0;
    for (char const* list : {"VehicleTypes", "InfantryTypes", "AircraftTypes"}) {
        for (int i = 0; i < rules.Entry_Count(list); ++i) {
            char type[64] = {};
            rules.Get_String(list, rules.Get_Entry(list, i), "", type, sizeof type);
            SCOPED_TRACE(type);
            // A type without the key keeps its class's default locomotor.
            if (rules.Find_Entry(type, "Locomotor") == nullptr) continue;
            // The default is the null identifier, so a value that cannot be read as one is caught
            // by the next line.
            CLSID const id = rules.Get_CLSID(type, "Locomotor", CLSID{});
            ASSERT_FALSE(Is_Null(id));
            EXPECT_TRUE(tv2port_class_registered(id)) << Text_Of(id);
            IUnknown* made = nullptr;
            // The factory is asked for the locomotion interface. It may be kept as an IUnknown
            // pointer because every COM interface begins with those methods, and only Release is
            // needed.
            ASSERT_EQ(CoCreateInstance(id, nullptr, 1, IID_ILocomotion, reinterpret_cast<void**>(&made)),
                      S_OK);
            EXPECT_EQ(made->Release(), 0u);
            if (std::strcmp(list, "VehicleTypes") == 0) ++vehicles;
        }
    }
    // Guards against passing with nothing checked, for example if the lists were empty or the key
    // had another name.
    EXPECT_GE(vehicles, 2);
}

// The identifiers only the executable gives are its rows: unknown places leave the engine's
// values, and a place in a generated executable copies its identifier in.
TEST(RegisterClassesExecutable, AnIdentifierOnlyTheExecutableHoldsIsCopiedFromIt) {
    // The expansion's every class identifier, the base edition's few without a value of its own.
    GUID& id = EXPANSION ? CLSID_WaveClass : CLSID_BombClass;
    // Must be the name of the very variable chosen above, because the loader's table finds a place
    // by name.
    char const* const name = EXPANSION ? "CLSID_WaveClass" : "CLSID_BombClass";
    GUID const kept = id;
    // Walks the table to its end, marked by a null variable. The row is returned as a copy, and an
    // empty row with a null variable means there was none.
    auto const row_of = [](void const* native, tv2_original_address const* addresses) {
        for (tv2_original_global const* r = tv2port::original_globals(addresses); r->native; ++r)
            if (r->native == native) return *r;
        return tv2_original_global{};
    };
    tv2_original_global const shipped = row_of(&id, tv2_original_addresses);
    ASSERT_EQ(shipped.native, static_cast<void*>(&id)) << name << " has a row";
    // The length of one class identifier in bytes.
    EXPECT_EQ(shipped.length, 16u);
    EXPECT_EQ(shipped.address, 0u) << "its place is not known yet";
    if (EXPANSION) {
        EXPECT_EQ(row_of(&CLSID_Palemoor, tv2_original_addresses).native,
                  static_cast<void*>(&CLSID_Palemoor));
        EXPECT_EQ(row_of(&LIBID_Palemoor, tv2_original_addresses).native,
                  static_cast<void*>(&LIBID_Palemoor));
    } else {
        // The identifiers the base edition holds are its own.
        EXPECT_EQ(row_of(&CLSID_WaveClass, tv2_original_addresses).native, nullptr);
        EXPECT_EQ(row_of(&CLSID_Palemoor, tv2_original_addresses).native, nullptr);
    }

    GUID const given = {0x13572468, 0x2468, 0x1357, {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07, 0x18}};
    tv2test::GameExeOptions options;
    uint32_t words[4];
    // Copied byte for byte into four words, since the generated executable takes its data as
    // words.
    std::memcpy(words, &given, sizeof words);
    options.data_words.assign(words, words + 4);
    options.data_raw_size = 0x600;
    tv2test::GameExe const exe = tv2test::make_game_exe(options);
    ASSERT_NE(exe.words, 0u);
    // Describes the generated executable as a known build of this edition, so that the loader
    // accepts it.
    tv2test::TestBuilds tables{tv2test::kEditionGame};
    tables.describe(0, exe, tv2test::kEditionGame == tv2build::Game::qm);
    {
        // Keeps the generated executable on disk until the block ends, so the loading steps belong
        // inside it.
        tv2test::ExeOnDisk const disk(exe.bytes);
        testing::internal::CaptureStderr();
        bool const loaded = tv2port::original_image_loaded();
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(loaded);
        // The shipped table leaves the value alone.
        testing::internal::CaptureStderr();
        // In the shipped table the address for this identifier is 0, which the loader passes over.
        // The value from before must still be there.
        tv2port::load_original_data(tv2port::original_globals(), tv2_original_storage);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(Text_Of(id), Text_Of(kept));
        tv2_original_address const addresses[] = {{name, exe.words}, {nullptr, 0}};
        // A table of one row with the place filled in, closed by an empty row that ends the
        // loader's walk.
        tv2_original_global globals[2] = {row_of(&id, addresses), {}};
        testing::internal::CaptureStderr();
        // Returns the number of values copied, so 1 means that the one row was used.
        EXPECT_EQ(tv2port::load_original_data(globals, nullptr), 1);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(Text_Of(id), "{13572468-2468-1357-A1B2-C3D4E5F60718}");
    }
    tv2port::install_original_places(nullptr);
    // The copied value would otherwise stay in the global, and later tests would register the
    // class under it.
    id = kept;
}

} // namespace register_classes_test
