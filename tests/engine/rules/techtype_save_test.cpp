// The techno type's saved record and CRC: the CRC against a CRCEngine fed the rows of the table
// written here, the size estimate, the list records as python3's struct walks them, a trip through
// both layouts keeping every member and fixing every reference up, and cut or swollen records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "buildings/builtype.h"
#include "combat/weapon.h"
#include "effects/animtype.h"
#include "effects/psystype.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "graphics/vanimtype.h"
#include "locomotion/loco.h"
#include "save/swizzle.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "tests/engine/rules/record_stream.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/engine/rules/techno_values.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/techno_texts.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/original/original_save.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Techno = TechnoTypeClass;

// ---- the CRC's rows, in order: a value for each row to hold, and what the row feeds ----

struct CrcRow {
    // The macros below spell this from the member itself, so it is the member's exact name. The
    // order test compares it with the name at the same index in Crc_Rows.
    char const* name;
    // The number passed is the row's place in the table counted from 1. Most setters derive the
    // member's value from it, while the Locomotor row ignores it.
    std::function<void(Techno&, int)> set;
    // Feeds the engine in the width the row is expected to use: an int, a double, a single char, a
    // list's count or sixteen raw bytes.
    std::function<void(CRCEngine&, Techno const&)> feed;
};

// Row 2 gets 2 * 7 + 1 = 15. The cast back to the member's own type lets the same macro serve enum
// members, which would not take a plain int, and the feed widens the value to int again.
#define CRC_INT(m)                                                                                           \
    CrcRow {                                                                                                 \
#m, [](Techno & t, int n) { t.m = decltype(t.m)(n * 7 + 1); }, [](CRCEngine & c,                     \
                                                                          Techno const& t) { c(int(t.m)); }  \
    }
// A quarter is exact in binary, so a member narrower than double still gives back the same number
// when the feed widens it.
#define CRC_DOUBLE(m)                                                                                        \
    CrcRow {                                                                                                 \
#m, [](Techno & t, int n) { t.m = n + 0.25; },                                                       \
                                                    [](CRCEngine & c, Techno const& t) { c(double(t.m)); }   \
    }
// Even rows hold true and odd ones false, so flags in neighbouring rows differ: ImmuneToVeins at
// row 19 is false and VerditeHeal at row 20 is true.
#define CRC_BYTE(m)                                                                                          \
    CrcRow {                                                                                                 \
#m, [](Techno & t, int n) { t.m = n % 2 == 0; },                                                     \
                                                      [](CRCEngine & c, Techno const& t) { c(char(t.m)); }   \
    }
// The value is negative so that the sign bit takes part. Without the expansion rows
// GapRadiusInCells is row 85, holds -85 and feeds the byte 0xAB. The row number must stay at or
// below 128 to fit a signed char.
#define CRC_SBYTE(m)                                                                                         \
    CrcRow {                                                                                                 \
#m, [](Techno & t,                                                                                   \
               int n) { t.m = static_cast<signed char>(-n); }, [](CRCEngine & c,                             \
                                                                  Techno const& t) { c(char(t.m)); }         \
    }
// Adds between one and four empty entries and feeds only the count, never the entries. Without the
// expansion rows Prerequisite is row 50, so 50 % 4 = 2 and the loop adds three entries.
#define CRC_COUNT(m)                                                                                         \
    CrcRow {                                                                                                 \
#m,                                                                                               \
           [](Techno& t, int n) {                                                                                 \
               for (int i = 0; i <= n % 4; ++i) t.m.Add({});                                                 \
           },                                                                                                \
           [](CRCEngine& c, Techno const& t) { c(int(t.m.Count())); }          \
    }

std::vector<CrcRow> Crc_Table() {
    // The order is part of what is tested, since the CRC depends on it, and a row's place also
    // decides the value its setter stores. An inserted row therefore shifts the values of all the
    // rows after it. The three rows under the edition switch are VoiceSelectEnslaved, DontScore
    // and DamageSelf.
    std::vector<CrcRow> rows = {
        CRC_DOUBLE(ThreatAvoidanceCoefficient),
        CRC_INT(SlowdownDistance),
        CRC_DOUBLE(DeaccelerationFactor),
        CRC_DOUBLE(AccelerationFactor),
        CRC_INT(CloakingSpeed),
        CRC_COUNT(DebrisTypes),
        CRC_COUNT(DebrisAnims),
        CRC_COUNT(Dock),
        CRC_COUNT(DebrisMaximums),
        CrcRow{"Locomotor", [](Techno& t, int) { t.Locomotor = LocomotionClass::CLSIDs::Drive; },
               [](CRCEngine& c, Techno const& t) { c(&t.Locomotor, 16); }},
        CRC_DOUBLE(VoxelHalfSizeY),
        CRC_DOUBLE(VoxelHalfSizeX),
        CRC_DOUBLE(Weight),
        CRC_DOUBLE(PhysicalSize),
        CRC_DOUBLE(Size),
        CRC_DOUBLE(SizeLimit),
        CRC_BYTE(HoverAttack),
        CRC_INT(VehicleTypeValue),
        CRC_BYTE(ImmuneToVeins),
        CRC_BYTE(VerditeHeal),
        CRC_BYTE(TargetLaser),
        CRC_DOUBLE(RollAngle),
        CRC_DOUBLE(PitchAngle),
        CRC_DOUBLE(PitchSpeed),
        CRC_INT(FlightLevel),
        CRC_INT(BuildLimit),
        CRC_INT(Category),
        CRC_DOUBLE(DeployTime),
        CRC_INT(FireAngle),
        CRC_INT(PipScale),
        CRC_COUNT(VoiceSelect),
#if TV2_EDITION_QM
        CRC_COUNT(VoiceSelectEnslaved),
#endif
        CRC_COUNT(VoiceMove),
        CRC_COUNT(VoiceAttack),
        CRC_COUNT(VoiceSpecialAttack),
        CRC_COUNT(VoiceDie),
        CRC_COUNT(VoiceFeedback),
        CRC_COUNT(MoveSound),
        CRC_COUNT(DieSound),
        CRC_COUNT(DamageParticleSystems),
        CRC_COUNT(DestroyParticleSystems),
        CRC_INT(MovementZone),
        CRC_INT(GuardRange),
        CRC_INT(MaxDebris),
        CRC_INT(MinDebris),
        CRC_INT(Passengers),
        CRC_INT(Sight),
        CRC_INT(Cost),
        CRC_INT(Soylent),
        CRC_INT(TechLevel),
        CRC_COUNT(Prerequisite),
        CRC_COUNT(PrerequisiteOverride),
        CRC_INT(ThreatPosed),
        CRC_INT(PointsValue),
        CRC_INT(Speed),
        CRC_INT(SpeedType),
        CRC_INT(Ammo),
        CRC_INT(AirRangeBonus),
        CRC_INT(Owner),
        CRC_INT(AIBasePlanningSide),
        CRC_INT(RotCount),
        CRC_INT(ROT),
        CRC_INT(TurretOffset),
        CRC_INT(Points),
        CRC_COUNT(Explosion),
        CRC_COUNT(DestroyAnim),
        CRC_INT(ShadowIndex),
        CRC_INT(Storage),
        CRC_BYTE(IsTrain),
        CRC_BYTE(IsDropship),
        CRC_BYTE(ToProtect),
        CRC_BYTE(Disableable),
        CRC_BYTE(IsBuildForbidden),
        CRC_BYTE(DoubleOwned),
        CRC_BYTE(Invisible),
        CRC_BYTE(RadarVisible),
        CRC_BYTE(HasDamagingPrimary),
        CRC_BYTE(Sensors),
        CRC_BYTE(Nominal),
#if TV2_EDITION_QM
        CRC_BYTE(DontScore),
        CRC_BYTE(DamageSelf),
#endif
        CRC_BYTE(Turret),
        CRC_BYTE(Repairable),
        CRC_BYTE(Crewed),
        CRC_BYTE(Remapable),
        CRC_BYTE(Cloakable),
        CRC_BYTE(GapGenerator),
        CRC_SBYTE(GapRadiusInCells),
        CRC_SBYTE(SuperGapRadiusInCells),
        CRC_BYTE(Teleporter),
        CRC_BYTE(SelfHealing),
        CRC_BYTE(Explodes),
        CRC_BYTE(NoAutoFire),
        CRC_BYTE(TurretSpins),
        CRC_BYTE(Normalized),
        CRC_BYTE(ManualReload),
        CRC_BYTE(VisibleLoad),
        CRC_BYTE(LightningRod),
        CRC_BYTE(DisableVoxelCache),
        CRC_BYTE(DisableShadowCache),
        CRC_BYTE(MobileFire),
        CRC_BYTE(OpportunityFire),
        CRC_BYTE(DistributedFire),
    };
    return rows;
}

// The qualified call skips virtual dispatch, so a unit or building type passed here gives the
// techno type's CRC without whatever its own class would add.
unsigned Type_Crc(Techno const& type) {
    CRCEngine crc;
    type.TechnoTypeClass::Compute_CRC(crc);
    return unsigned(crc.Value());
}

// The expected CRC: what AbstractTypeClass feeds, then the table's rows and nothing else. A feed
// added to the techno type's CRC without a row here makes it differ from Type_Crc.
unsigned Table_Crc(Techno const& type) {
    CRCEngine crc;
    type.AbstractTypeClass::Compute_CRC(crc);
    // All rows go into the one engine that already holds the abstract type's part, because the CRC
    // runs on from one feed to the next.
    for (CrcRow const& row : Crc_Table()) row.feed(crc, type);
    return unsigned(crc.Value());
}

struct TechnoCrc : RulesWorld {};

TEST_F(TechnoCrc, TheCrcFeedsTheRowsOfTheTableInOrder) {
    std::vector<CrcRow> const table = Crc_Table();
    // The expansion adds three rows to the hundred shared ones. The count is asked for at run time
    // while the rows are chosen when compiling, so this also ties the two edition switches
    // together.
    ASSERT_EQ(table.size(), Expansion_Edition() ? 103u : 100u);
    std::span<TechnoMember const* const> const rows = TechnoTypeClass::Crc_Rows();
    // Both lists are indexed together below, so a difference in length has to stop the test here.
    ASSERT_EQ(rows.size(), table.size());
    // The names catch a misplaced row directly and say which one it is. The CRC comparisons alone
    // would only show that something differs.
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_STREQ(rows[i]->Name, table[i].name) << "row " << i + 1;

    UnitTypeClass type("CHECKED");
    EXPECT_EQ(Type_Crc(type), Table_Crc(type)) << "initial values";
    // Every row a value of its own, so that two rows changing places changes the CRC.
    for (size_t i = 0; i < table.size(); ++i) table[i].set(type, int(i) + 1);
    EXPECT_EQ(Type_Crc(type), Table_Crc(type));
    // Kept as the reference for the changes that follow: the first group must leave it as it is,
    // the last must move it.
    unsigned const full = Type_Crc(type);
    // A member outside the table leaves the CRC; one inside changes it.
    type.Strength += 1;
    // Weapons, the cameo name and the entries of a list are not fed. Prerequisite[0] exists
    // because that row's setter has added at least one entry, and changing it keeps the count.
    type.Weapon[0].WeaponType = WeaponTypeClass::Find_Or_Make("Gun");
    type.CameoName[0] = 'X';
    type.Prerequisite[0] += 5;
    EXPECT_EQ(Type_Crc(type), full);
    // Cost is fed as a whole int, so a step of one is enough to show. The table's CRC must follow
    // it to the same new value.
    type.Cost += 1;
    EXPECT_NE(Type_Crc(type), full);
    EXPECT_EQ(Type_Crc(type), Table_Crc(type));
}

TEST_F(TechnoCrc, PrerequisitesFeedTheirCountAndTheGapRadiusItsSignedByte) {
    UnitTypeClass type("GAPPED");
    // Two entries feed the count 2. Turning the 3 into a 7 leaves that count alone, and only the
    // third entry changes what is fed.
    type.Prerequisite.Add(-1);
    type.Prerequisite.Add(3);
    unsigned const two = Type_Crc(type);
    type.Prerequisite[1] = 7;
    EXPECT_EQ(Type_Crc(type), two) << "same count";
    type.Prerequisite.Add(4);
    EXPECT_NE(Type_Crc(type), two);

    // As signed bytes 1 and -1 are 0x01 and 0xFF, so a row that dropped the sign would give both
    // the same CRC.
    type.GapRadiusInCells = 1;
    unsigned const one = Type_Crc(type);
    type.GapRadiusInCells = -1;
    unsigned const minus_one = Type_Crc(type);
    EXPECT_NE(one, minus_one);
    // The byte 0xFF where 0x01 was: feeding 1 and then replacing it by 0xFF by hand agrees.
    EXPECT_EQ(minus_one, Table_Crc(type));
    // The row is looked up by name, not by number, because its place differs between the editions.
    TechnoMember const* gap = nullptr;
    for (TechnoMember const* row : TechnoTypeClass::Crc_Rows()) {
        if (std::strcmp(row->Name, "GapRadiusInCells") == 0) gap = row;
    }
    ASSERT_NE(gap, nullptr);
    CRCEngine byte;
    // Feeding this one row into a fresh engine leaves out the abstract type and the other rows, so
    // the result can be compared with a single char fed by hand.
    gap->Ops->Feed(gap->At(type), byte);
    CRCEngine expected;
    expected(char(0xFF));
    EXPECT_EQ(byte.Value(), expected.Value());
}

// ---- the record ----

struct TechnoRecord : RulesWorld {
    // The fix-up tables, both mode words and the save layout's state are global and outlive a
    // test. They are put back before the rules world is torn down, so that the next test starts
    // from the native layout with nothing waiting.
    void TearDown() override {
        Swizzler.Reset();
        tv2port_original_save_mode = 0;
        tv2port_original_write_mode = 0;
        tv2port::reset_original_save();
        RulesWorld::TearDown();
    }
    // Reads generated techno types of every kind, with their weapons, animations and lists.
    void Read_Types(unsigned seed) {
        // The trip test picks types by index up to AircraftTypes[2], so the generated texts must
        // yield at least three aircraft types.
        fixtures::TechnoTypeTexts const texts = fixtures::techno_types(Expansion_Edition(), 3, seed);
        Load_Rules_Text(ArtINI, texts.texts.art);
        HXINIClass ini;
        Load_Rules_Text(ini, texts.texts.rules);
        // What the rules reader prints is captured and dropped. GoogleTest allows one stderr
        // capture at a time, so a test must call Read_Types before it starts a capture of its own.
        testing::internal::CaptureStderr();
        Rule->Initialize(ini);
        testing::internal::GetCapturedStderr();
    }
    // Every list of the type holding entries, the references among them to real types.
    static void Fill_Lists(TechnoTypeClass& type) {
        // Entries are added to whatever the lists already hold, so on a type read from rules the
        // ones added here come last.
        BuildingTypeClass* dock = BuildingTypeClass::Find_Or_Make("DOCKYARD");
        AnimTypeClass* boom = AnimTypeClass::Find_Or_Make("BOOM");
        ParticleSystemTypeClass* smoke = ParticleSystemTypeClass::Find_Or_Make("SMOKESYS");
        VoxelAnimTypeClass* chunk = VoxelAnimTypeClass::Find_Or_Make("CHUNK");
        type.Dock.Add(dock);
        // The null goes after the real dock on purpose. The trip test finds the real one at
        // Count() - 2 and the null at Count() - 1.
        type.Dock.Add(nullptr);
        type.DebrisTypes.Add(chunk);
        // The same animation twice checks that equal entries are saved and fixed up one by one and
        // not merged.
        type.DebrisAnims.Add(boom);
        type.DebrisAnims.Add(boom);
        type.Explosion.Add(boom);
        type.DestroyAnim.Add(boom);
        type.DamageParticleSystems.Add(smoke);
        type.DestroyParticleSystems.Add(smoke);
        type.DestroyParticleSystems.Add(smoke);
        // Numbers the integer lists from 1. List 1 gets 10 and 11, list 2 gets 20, 21 and 22, list
        // 3 gets 30, so neighbours differ in length as well as content and a list read into the
        // wrong member shows.
        int n = 1;
        for (TechnoMember const* row : TechnoTypeClass::Saved_Lists()) {
            // Reference lists were filled above, and the cast below holds only for lists of ints.
            if (row->Kind() == TECHNO_TYPE_LIST) continue;
            auto& list = *static_cast<TypeList<int>*>(row->At(type));
            for (int i = 0; i < n % 3 + 1; ++i) list.Add(n * 10 + i);
            ++n;
        }
        type.DeathWeapon = WeaponTypeClass::Find_Or_Make("LastGasp");
        // The last slot is used so that a loop over the weapons that ends too early is noticed.
        type.Weapon[TechnoTypeClass::WEAPON_SLOTS - 1].WeaponType = WeaponTypeClass::Find_Or_Make("Last");
        // Shares one weapon with DeathWeapon, so two members of the record wait for the same saved
        // value.
        type.EliteWeapon[3].WeaponType = type.DeathWeapon;
        type.DeploysInto = dock;
        type.UnloadingClass = UnitTypeClass::Find_Or_Make("UNLOADER");
    }
    // The number that stands for a type in a record: an id handed out by the save layer in the
    // Windows layout, where a reference takes four bytes, and the plain address in the native one.
    static LONGLONG Saved_Value(void const* type, bool windows) {
        return windows ? LONGLONG(tv2port::pointer_id(type)) : LONGLONG(reinterpret_cast<uintptr_t>(type));
    }
    Bytes Save(TechnoTypeClass& type, bool windows = false) { return Saved_Record(type, windows); }
    HRESULT Load(TechnoTypeClass& into, Bytes const& bytes, bool windows = false) {
        return Loaded_Record(into, bytes, windows);
    }
    // Every type but the two of the trip announces the value it was saved under.
    void Announce_And_Process(TechnoTypeClass const* saved, TechnoTypeClass const* loaded, bool windows) {
        for (int i = 0; i < AbstractTypes.Count(); ++i) {
            // The record opens with the saved type's own value, which now belongs to the loaded
            // object, so announcing the original under it would give one value two owners. The
            // loaded type had no part in the save and has no value to announce.
            if (AbstractTypes[i] == saved || AbstractTypes[i] == loaded) continue;
            Swizzler.Here_I_Am(Saved_Value(AbstractTypes[i], windows), AbstractTypes[i]);
        }
        // Runs once all announcements are in, because this is the step that sets the waiting
        // references.
        Swizzler.Process_Tables();
    }
};

TEST_F(TechnoRecord, EmptyListsWriteTheirCountsAndAddEightyBytesToTheEstimate) {
    UnitTypeClass type("EMPTY");
    ULARGE_INTEGER base{}, size{};
    ASSERT_EQ(type.ObjectTypeClass::GetSizeMax(&base), S_OK);
    ASSERT_EQ(type.GetSizeMax(&size), S_OK);
    // Each empty list costs its four-byte count: twenty lists make 80 bytes with the expansion,
    // eighteen make 72 without. Subtracting the object type's estimate leaves the lists alone.
    EXPECT_EQ(size.QuadPart - base.QuadPart, Expansion_Edition() ? 80u : 72u);
    Bytes const bytes = Save(type);
    // In the native layout a record is the saved address, then the object's raw image, then the
    // lists.
    size_t const image = sizeof(void*) + sizeof(UnitTypeClass);
    ASSERT_EQ(bytes.size(), image + (Expansion_Edition() ? 80u : 72u));
    // With no entries, the bytes after the image are nothing but zero counts.
    for (size_t at = image; at < bytes.size(); ++at) EXPECT_EQ(bytes[at], 0) << at;

    Fill_Lists(type);
    unsigned lists = 0;
    for (TechnoMember const* row : TechnoTypeClass::Saved_Lists()) {
        bool const references = row->Kind() == TECHNO_TYPE_LIST;
        // A list takes its count plus eight bytes for a reference or four for an int. Dock with
        // two entries takes 4 + 2 * 8 = 20 bytes, and the first integer list with 10 and 11 takes
        // 4 + 2 * 4 = 12.
        lists += 4 + unsigned(row->Ops->Count(row->At(type))) * (references ? 8 : 4);
    }
    ASSERT_EQ(type.GetSizeMax(&size), S_OK);
    EXPECT_EQ(size.QuadPart - base.QuadPart, lists);
    EXPECT_EQ(Save(type).size(), image + lists);
    EXPECT_EQ(type.GetSizeMax(nullptr), E_POINTER);
}

TEST_F(TechnoRecord, PythonWalksTheListRecords) {
    UnitTypeClass type("WALKED");
    Fill_Lists(type);
    tv2test::TempDir dir;
    Bytes const bytes = Save(type);
    std::string const record = dir.write("record.bin", bytes);
    tv2test::ChildResult const walk =
        tv2test::run_child({"/usr/bin/python3", TECHNO_RECORD_WALKER, TV2_EDITION_WORD, record,
                            std::to_string(sizeof(void*) + sizeof(UnitTypeClass))});
    // A failed child stops the test with its output shown, as there would be nothing useful to
    // compare.
    ASSERT_EQ(walk.status, 0) << walk.output;
    std::string expected;
    // Builds the text the walker has to print: a line for each list in saved order, with the name,
    // an equals sign and the entries parted by commas. References are in bare hex, so the null in
    // Dock shows as 0, and ints are in decimal.
    for (TechnoMember const* row : TechnoTypeClass::Saved_Lists()) {
        expected += std::string(row->Name) + "=";
        int const count = row->Ops->Count(row->At(type));
        for (int i = 0; i < count; ++i) {
            char text[32];
            if (row->Kind() == TECHNO_TYPE_LIST) {
                std::snprintf(
                    text, sizeof text, "%llx",
                    (unsigned long long)reinterpret_cast<uintptr_t>(row->Ops->Type_At(row->At(type), i)));
            } else {
                std::snprintf(text, sizeof text, "%d",
                              (*static_cast<TypeList<int> const*>(row->At(type)))[i]);
            }
            expected += (i > 0 ? "," : "") + std::string(text);
        }
        expected += "\n";
    }
    EXPECT_EQ(walk.output, expected);
}

// The parameter picks the layout: false for the native one, true for the Windows one.
struct TechnoRecordLayouts : TechnoRecord, ::testing::WithParamInterface<bool> {};

TEST_P(TechnoRecordLayouts, ATripKeepsEveryMemberAndFixesEveryReferenceUp) {
    bool const windows = GetParam();
    Read_Types(3);
    std::vector<TechnoTypeClass*> const kinds = {UnitTypes[0], InfantryTypes[1], AircraftTypes[2],
                                                 BuildingTypes[0]};
    // Taken by reference into the vector, because the class name below is found from the element's
    // address. A copy would make that subtraction meaningless.
    for (TechnoTypeClass* const& saved : kinds) {
        SCOPED_TRACE(saved->IDName);
        Fill_Lists(*saved);
        // Values and CRC are taken after the lists are filled and before the save, so they
        // describe exactly what the record holds.
        std::map<std::string, std::string> const before = Techno_Values(*saved);
        unsigned const crc = Type_Crc(*saved);
        testing::internal::CaptureStderr();
        Bytes const bytes = Save(*saved, windows);
        // The image in the layout's size after the saved address, every list entry in its width.
        static char const* const names[] = {"UnitTypeClass", "InfantryTypeClass", "AircraftTypeClass",
                                            "BuildingTypeClass"};
        OriginalLayout const* layout = tv2port::layout(names[&saved - kinds.data()]);
        ASSERT_NE(layout, nullptr);
        // The leading value is four bytes in the Windows layout and a full pointer in the native
        // one, followed by the object's size in that layout.
        size_t size = windows ? 4 + layout->i686_size : sizeof(void*) + layout->native_size;
        for (TechnoMember const* row : TechnoTypeClass::Saved_Lists()) {
            bool const references = row->Kind() == TECHNO_TYPE_LIST;
            // Only references change width between the layouts. Two Dock entries take 20 bytes
            // natively and 12 in the Windows layout, while int lists take the same in both.
            size += 4 + size_t(row->Ops->Count(row->At(*saved))) * (references && !windows ? 8 : 4);
        }
        // A building type ends with its docking offsets, three 32-bit integers each.
        if (saved->Fetch_RTTI() == RTTI_BUILDINGTYPE)
            size += 4 + 12 * size_t(static_cast<BuildingTypeClass*>(saved)->DockingOffsets.Length());
        // A soldier type ends with its voices, bodies and death animations and its sequence block.
        if (saved->Fetch_RTTI() == RTTI_INFANTRYTYPE) {
            InfantryTypeClass const* soldier = static_cast<InfantryTypeClass*>(saved);
            size_t const reference = windows ? 4 : 8;
            // Three counted lists, of which only the bodies and death animations hold references,
            // then the sequence block, which has a fixed DO_COUNT entries and so no count.
            size += 4 + 4 * size_t(soldier->VoiceComment.Count()) + 4 +
                    reference * size_t(soldier->DeadBodies.Count()) + 4 +
                    reference * size_t(soldier->DeathAnims.Count()) + sizeof(DoInfoStruct) * DO_COUNT;
        }
        EXPECT_EQ(bytes.size(), size);
        std::unique_ptr<TechnoTypeClass> loaded;
        // The target must be of the saved type's own class, since the image is that class's whole
        // object.
        switch (saved->Fetch_RTTI()) {
        case RTTI_UNITTYPE:
            loaded = std::make_unique<UnitTypeClass>("LOADED");
            break;
        case RTTI_INFANTRYTYPE:
            loaded = std::make_unique<InfantryTypeClass>("LOADED");
            break;
        case RTTI_AIRCRAFTTYPE:
            loaded = std::make_unique<AircraftTypeClass>("LOADED");
            break;
        default:
            loaded = std::make_unique<BuildingTypeClass>("LOADED");
            break;
        }
        // What the loaded type held must not survive, neither its lists nor its pointers.
        loaded->VoiceSelect.Add(99);
        loaded->Explosion.Add(AnimTypeClass::Find_Or_Make("STALE"));
        ASSERT_EQ(Load(*loaded, bytes, windows), S_OK);
        // Before the fix-ups, no reference of the record is set.
        EXPECT_EQ(loaded->DeathWeapon, nullptr);
        // This is the real dock and not the null after it, so finding null here shows that the
        // reference is still waiting.
        EXPECT_EQ(loaded->Dock[loaded->Dock.Count() - 2], nullptr);
        EXPECT_EQ(loaded->Weapon[TechnoTypeClass::WEAPON_SLOTS - 1].WeaponType, nullptr);
        Announce_And_Process(saved, loaded.get(), windows);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(Techno_Values(*loaded), before);
        for (TechnoMember const* row : TechnoTypeClass::Saved_Lists()) {
            if (row->Kind() != TECHNO_TYPE_LIST) continue;
            int const count = row->Ops->Count(row->At(*saved));
            // The counts must agree before both lists are read by the same index.
            ASSERT_EQ(row->Ops->Count(row->At(*loaded)), count) << row->Name;
            for (int i = 0; i < count; ++i) {
                // Compares the pointers themselves: an entry must lead to the very type the
                // original refers to, not to another of the same name.
                EXPECT_EQ(row->Ops->Type_At(row->At(*loaded), i), row->Ops->Type_At(row->At(*saved), i))
                    << row->Name << " " << i;
            }
        }
        // The null entry has to stay null through the fix-up and keep its place in the list.
        EXPECT_EQ(loaded->Dock[loaded->Dock.Count() - 1], nullptr);
        EXPECT_EQ(loaded->DeathWeapon, saved->DeathWeapon);
        EXPECT_EQ(loaded->EliteWeapon[3].WeaponType, saved->DeathWeapon);
        EXPECT_EQ(loaded->DeploysInto, saved->DeploysInto);
        EXPECT_EQ(loaded->UnloadingClass, saved->UnloadingClass);
        for (int n = 0; n < TechnoTypeClass::WEAPON_SLOTS; ++n) {
            EXPECT_EQ(loaded->Weapon[n].WeaponType, saved->Weapon[n].WeaponType) << n;
            EXPECT_EQ(loaded->EliteWeapon[n].WeaponType, saved->EliteWeapon[n].WeaponType) << n;
        }
        EXPECT_EQ(Type_Crc(*loaded), crc);
        // The loaded type is let go and both save states are cleared before the next kind, so no
        // value from this trip can answer a reference in the next.
        loaded.reset();
        Swizzler.Reset();
        tv2port::reset_original_save();
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TechnoRecordLayouts, ::testing::Values(false, true),
                         [](auto const& info) { return info.param ? "Windows" : "Native"; });

// Cut anywhere, or with a count raised past the stream or below zero, a record is refused: no
// list keeps anything, and nothing of it waits in the pointer fix-up.
TEST_F(TechnoRecord, CutAndSwollenRecordsAreRefused) {
    UnitTypeClass type("CUT");
    Fill_Lists(type);
    Bytes const bytes = Save(type);
    size_t const image = sizeof(void*) + sizeof(UnitTypeClass);
    // The assertions sit in a lambda, so a failed one leaves only the lambda and the remaining
    // cuts and counts are still tried.
    auto expect_refused = [&](TechnoTypeClass const& loaded, HRESULT result, std::string const& what) {
        ASSERT_TRUE(FAILED(result)) << what;
        for (TechnoMember const* row : TechnoTypeClass::Saved_Lists())
            ASSERT_EQ(row->Ops->Count(row->At(loaded)), 0) << what << " " << row->Name;
        ASSERT_EQ(Swizzler.Requests.Count(), 0) << what;
        ASSERT_EQ(Swizzler.Registrations.Count(), 0) << what;
    };
    testing::internal::CaptureStderr();
    // Tries each shorter length from zero up to one byte less than the whole, so cuts fall inside
    // the image, inside counts and inside entries.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        UnitTypeClass loaded("TARGET");
        // Gives the target an entry of its own, which must be gone too after a refused load.
        loaded.VoiceMove.Add(5);
        HRESULT const result = Load(loaded, Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)));
        expect_refused(loaded, result, "cut " + std::to_string(cut) + (cut < image ? " in the image" : ""));
    }
    // A count raised by one reads the next list's count and the first half of its first element
    // as one more element, then that element's second half as the next count. Saved type pointers
    // are heap addresses: where their high half is zero (a heap low in memory) the record falls
    // back in step and reads whole. Saved pointers of a fixed value with a high half of its own
    // keep what the raised count leads to the same on every machine.
    Bytes fixed = bytes;
    {
        // Walks the lists as a reader would, from the end of the image: a count, then entries of
        // the kind's width.
        size_t at = image;
        for (TechnoMember const* row : TechnoTypeClass::Saved_Lists()) {
            int count = 0;
            // Copied out byte by byte because nothing in the record promises alignment for an int
            // or a pointer.
            std::memcpy(&count, fixed.data() + at, 4);
            at += 4;
            bool const references = row->Kind() == TECHNO_TYPE_LIST;
            for (int i = 0; i < count; ++i, at += references ? sizeof(void*) : 4) {
                if (!references) continue;
                uint64_t pointer = 0;
                std::memcpy(&pointer, fixed.data() + at, sizeof(void*));
                // Nulls stay null. The first entry of a list becomes 0x5A5A5A5A00000010 and the
                // second 0x5A5A5A5A00000020, so both halves of each replaced pointer are non-zero.
                if (pointer != 0) pointer = 0x5A5A5A5A00000010ull + uint64_t(i) * 16;
                std::memcpy(fixed.data() + at, &pointer, sizeof(void*));
            }
        }
    }
    size_t at = image;
    for (TechnoMember const* row : TechnoTypeClass::Saved_Lists()) {
        int count = 0;
        std::memcpy(&count, bytes.data() + at, 4);
        // The largest int, one entry too many, a small negative and the lowest int. The largest
        // times four no longer fits 32 bits, so a length worked out in that width would wrap.
        for (int raised : {0x7FFFFFFF, count + 1, -5, int(0x80000000u)}) {
            // Starts again from the repaired copy, so only this one count is wrong in the record.
            Bytes swollen = fixed;
            std::memcpy(swollen.data() + at, &raised, 4);
            UnitTypeClass loaded("TARGET");
            expect_refused(loaded, Load(loaded, swollen),
                           std::string(row->Name) + " " + std::to_string(raised));
        }
        // Steps on by the true count, not the raised one. Both copies have the same counts, so the
        // offset is right for either.
        at += 4 + size_t(count) * (row->Kind() == TECHNO_TYPE_LIST ? sizeof(void*) : 4);
    }
    // Ending exactly at the record's end shows that the walk hit real counts and that the raised
    // values were not written into entries.
    EXPECT_EQ(at, bytes.size());
    // The whole record still loads.
    UnitTypeClass loaded("TARGET");
    // Shows that the refusals above come from the damage and not from the record itself.
    EXPECT_EQ(Load(loaded, bytes), S_OK);
    // A load that succeeds leaves its references waiting for the fix-up, so they are dropped while
    // the loaded type still exists.
    Swizzler.Reset();
    testing::internal::GetCapturedStderr();
}

} // namespace
