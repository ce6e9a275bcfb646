// Reading the techno types' rules and art keys: a second reading changes only what it names, the
// computed steps (debris bounds, speeds, angles, weapon and turret slots, recoil, airstrikes,
// owners, abilities, prerequisites, palettes, cameos, zones), the locomotor and the file names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "buildings/builtype.h"
#include "combat/weapon.h"
#include "foundation/globals.h"
#include "graphics/scheme.h"
#include "houses/houstype.h"
#include "locomotion/loco.h"
#include "map/overtype.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "files/mixfile.h"
#include "files/shpref.h"
#include "save/swizzle.h"
#include "tests/engine/rules/record_stream.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/engine/rules/techno_values.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fixtures/techno_texts.h"
#include "winport/original/original_save.h"

namespace {

using Files = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// A shape file of one frame whose size tells it apart from the others.
std::vector<uint8_t> Shape(int width, int height) {
    // The one frame fills the whole shape. The suite's shapes are all 60 wide and differ in
    // height.
    return fixtures::make_shape_file(width, height,
                                     {fixtures::pattern_frame(0, 0, width, height, unsigned(width), false)});
}

// Fixture for reading one type at a time from short texts. The game folder exists before SetUp,
// and types, archives and folder are taken down in that order.
struct TechnoReading : RulesWorld {
    void TearDown() override {
        // The types go first, since their cameo pointers lead into the art of the archives closed
        // next.
        RulesWorld::TearDown();
        archives.clear();
#if TV2_EDITION_QM
        SHPFreeAll();
#endif
    }

    // The files, as an archive of the game folder, opened and cached: the base edition takes art
    // from cached archives only.
    void Archive(std::string const& name, Files const& files) {
        tv2test::MixBuilder builder;
        for (auto const& file : files) builder.add(file.first, file.second);
        std::vector<uint8_t> const bytes = builder.build();
        // The range constructor keeps null bytes in the archive. Data_File also drops the folder
        // listings, so the new archive can be opened by its bare name on the next line.
        Data_File(tree, name, std::string(bytes.begin(), bytes.end()));
        // The archive object is kept until TearDown because types go on holding pointers to the
        // art it supplies.
        archives.push_back(std::make_unique<MixFileClass>(name.c_str(), nullptr));
        EXPECT_TRUE(archives.back()->Cache());
    }

    // Reads `rules` as the type's section (and `art` as its art section, named by the type's ID).
    template <class Kind = UnitTypeClass>
    Kind* Read(char const* id, std::string const& rules, std::string const& art = "") {
        // An ID used before gives the existing type with its earlier values, so a test that wants
        // defaults needs a fresh ID.
        Kind* type = Kind::Find_Or_Make(id);
        Read_Again(*type, rules, art);
        return type;
    }
    void Read_Again(TechnoTypeClass& type, std::string const& rules, std::string const& art = "") {
        // Art given here replaces the whole art INI, and does so before the reading that draws on
        // it. With no art given, the INI stays as the test last left it, which lets a test load
        // art for another section name first.
        if (!art.empty()) Load_Rules_Text(ArtINI, "[" + std::string(type.IDName) + "]\r\n" + art);
        HXINIClass ini;
        Load_Rules_Text(ini, "[" + std::string(type.IDName) + "]\r\n" + rules);
        // True means the section was found. A type without a section in the text gives false, as
        // the building test shows.
        EXPECT_TRUE(type.Read_INI(ini));
    }

    // The folder is declared before the archives, so it is destroyed after them.
    tv2test::GameTree tree;
    std::vector<std::unique_ptr<MixFileClass>> archives;
};

TEST_F(TechnoReading, ASecondReadingOfOnlyCostLeavesTheRest) {
    fixtures::TechnoTypeTexts const texts = fixtures::techno_types(Expansion_Edition(), 2, 5);
    // The art has to be in place before Initialize, which reads the types and their art keys in
    // one go.
    Load_Rules_Text(ArtINI, texts.texts.art);
    HXINIClass ini;
    Load_Rules_Text(ini, texts.texts.rules);
    testing::internal::CaptureStderr();
    Rule->Initialize(ini);
    testing::internal::GetCapturedStderr();
    // The derived members a reading always recomputes from what it reads; the weapons have read
    // their sections since, so the damaging primary may differ.
    std::set<std::string> const derived = {"BarrelRecoilControl",        "HasDamagingPrimary",
                                           "EliteAirstrikeTeam",         "EliteAirstrikeTeamType",
                                           "EliteAirstrikeRechargeTime", "Cost"};
    // One type of each of the four kinds is taken, so the rows they share are checked on every
    // class that reads them.
    for (TechnoTypeClass* type :
         {static_cast<TechnoTypeClass*>(UnitTypes[0]), static_cast<TechnoTypeClass*>(InfantryTypes[1]),
          static_cast<TechnoTypeClass*>(AircraftTypes[0]), static_cast<TechnoTypeClass*>(BuildingTypes[1])}) {
        SCOPED_TRACE(type->IDName);
        std::map<std::string, std::string> before = Techno_Values(*type);
        // No art is passed, so the generated art INI still stands and its keys are read again to
        // the same values.
        Read_Again(*type, "Cost=1000\r\n");
        std::map<std::string, std::string> after = Techno_Values(*type);
        // The new cost is checked here, before the derived names, Cost among them, are removed
        // from both maps.
        EXPECT_EQ(after["Cost"], "1000");
        for (std::string const& name : derived) before.erase(name), after.erase(name);
        // The loop runs over the old names, so a row absent from the second map compares as empty
        // text and fails unless it was empty before.
        for (auto const& [name, value] : before) EXPECT_EQ(after[name], value) << name;
    }
}

TEST_F(TechnoReading, DebrisBoundsSpeedsAnglesAndRanges) {
    struct Case {
        std::string keys;
        int min_debris, max_debris;
    };
    // A negative minimum becomes 0, and a maximum below the minimum is raised to it: 5 and 2 give
    // 5 and 5.
    for (Case const& c : {Case{"MinDebris=-3\r\n", 0, 0}, Case{"MinDebris=5\r\nMaxDebris=2\r\n", 5, 5},
                          Case{"MinDebris=1\r\nMaxDebris=4\r\n", 1, 4}}) {
        // The expected bounds go into the ID, giving D00, D55 and D14, so each case starts from a
        // fresh type.
        UnitTypeClass* type =
            Read(("D" + std::to_string(c.min_debris) + std::to_string(c.max_debris)).c_str(), c.keys);
        EXPECT_EQ(type->MinDebris, c.min_debris) << c.keys;
        EXPECT_EQ(type->MaxDebris, c.max_debris) << c.keys;
    }

    UnitTypeClass* type = Read("FAST", "Speed=50\r\n");
    // The speed is a percentage of 256, cut to 255: 50 gives 128 and 25 gives 64, while 100 would
    // give 256 and 150 would give 384, so both end at 255.
    EXPECT_EQ(type->Speed, 128);
    // The order of the list counts: "-1" expects 0 only because "0" was read just before it and -1
    // leaves the speed alone.
    for (auto [text, speed] : {std::pair{"150", 255}, {"0", 0}, {"-1", 0}, {"100", 255}, {"25", 64}}) {
        Read_Again(*type, std::string("Speed=") + text + "\r\n");
        EXPECT_EQ(type->Speed, speed) << text;
    }
    // A nonzero speed is set first, so that keeping it can be told from setting it to 0.
    Read_Again(*type, "Speed=50\r\n");
    Read_Again(*type, "Speed=-1\r\n");
    EXPECT_EQ(type->Speed, 128) << "-1 keeps the speed";

    Read_Again(*type, "PitchAngle=45\r\nGuardRange=2.5\r\n");
    // 45 degrees is stored in radians, a quarter of pi, and 2.5 cells at 256 to the cell are 640.
    EXPECT_EQ(type->PitchAngle, 0.7853981633974483);
    EXPECT_EQ(type->GuardRange, 640);
    // For these keys too, -1 means not given, and the values read before remain.
    Read_Again(*type, "PitchAngle=-1\r\nGuardRange=-1\r\n");
    EXPECT_EQ(type->PitchAngle, 0.7853981633974483);
    EXPECT_EQ(type->GuardRange, 640);
}

// The building's own keys: flags from the rules, cover and wall overlay from the art of its image,
// the cover height falling back to the image's "Height".
TEST_F(TechnoReading, BuildingKeysFromTheRulesAndTheArtOfTheImage) {
    // ROCKA takes index 0 so that GRWALL gets 1, which the cases expect. An overlay wrongly left
    // at the first entry would then show.
    OverlayTypeClass::Find_Or_Make("ROCKA");
    OverlayTypeClass::Find_Or_Make("GRWALL");
    ASSERT_EQ(OverlayTypeClass::From_Name("GRWALL"), 1);

    // What one building reads and what it should hold afterwards. The overlay is given by its
    // index, with -1 for no overlay.
    struct Case {
        char const* id;
        std::string rules, art;
        bool gate, firestorm, fence, post, hides;
        int occupy_height, to_overlay, guard_range;
        Point2D add0, remove7;
    };
    // Both coordinates of an occupancy entry that no key has set hold 65535.
    Point2D const none{65535, 65535};
    // An unknown overlay name makes the overlay type.
    Case const cases[] = {
        {"WALLA", "GuardRange=2.5\r\n", "ToOverlay=GRWALL\r\nCanHideThings=no\r\n", false, false, false,
         false, false, 2, 1, 640, none, none},
        {"GATEA", "Gate=yes\r\nFirestormWall=true\r\n", "ToOverlay=NOSUCH\r\n", true, true, false, false,
         true, 2, 2, 0, none, none},
        {"FENCA", "LaserFence=yes\r\nLaserFencePost=no\r\n", "", false, false, true, false, true, 2, -1, 0,
         none, none},
        {"POSTA", "LaserFencePost=yes\r\n", "Height=4\r\n", false, false, false, true, true, 4, -1, 0, none,
         none},
        {"TOWRA",
         "Strength=300\r\n",
         "Height=4\r\nOccupyHeight=6\r\nCanHideThings=yes\r\nAddOccupy1=1,2\r\nRemoveOccupy8=-1,0\r\n",
         false,
         false,
         false,
         false,
         true,
         6,
         -1,
         0,
         {1, 2},
         {-1, 0}},
    };
    auto overlay_index = [](BuildingTypeClass const* type) {
        return type->ToOverlay != nullptr ? type->ToOverlay->Fetch_Heap_ID() : -1;
    };
    // The order matters for the overlays: GATEA's unknown name makes the third type, index 2,
    // after the two made above. POSTA takes its cover height of 4 from Height, while TOWRA's
    // OccupyHeight of 6 wins over its Height of 4.
    for (Case const& c : cases) {
        // A case without art gets a harmless key instead. An empty text would leave the art INI
        // with the previous building's section and none for this one.
        BuildingTypeClass* type =
            Read<BuildingTypeClass>(c.id, c.rules, c.art.empty() ? "Foundation=1x1\r\n" : c.art);
        EXPECT_EQ(type->Gate, c.gate) << c.id;
        EXPECT_EQ(type->FirestormWall, c.firestorm) << c.id;
        EXPECT_EQ(type->LaserFence, c.fence) << c.id;
        EXPECT_EQ(type->LaserFencePost, c.post) << c.id;
        EXPECT_EQ(type->CanHideThings, c.hides) << c.id;
        EXPECT_EQ(type->OccupyHeight, c.occupy_height) << c.id;
        EXPECT_EQ(overlay_index(type), c.to_overlay) << c.id;
        EXPECT_EQ(type->GuardRange, c.guard_range) << c.id;
        // The keys count from 1 and the entries from 0: AddOccupy1=1,2 fills entry 0 with X 1 and
        // Y 2, and RemoveOccupy8 fills entry 7.
        EXPECT_EQ(type->AddOccupy[0].X, c.add0.X) << c.id;
        EXPECT_EQ(type->AddOccupy[0].Y, c.add0.Y) << c.id;
        EXPECT_EQ(type->RemoveOccupy[7].X, c.remove7.X) << c.id;
        EXPECT_EQ(type->RemoveOccupy[7].Y, c.remove7.Y) << c.id;
        // Neighbouring entries must stay unset, which would catch a key stored one place off.
        for (int i = 1; i < 8; ++i) EXPECT_EQ(type->AddOccupy[i].X, 65535) << c.id << i;
        for (int i = 0; i < 7; ++i) EXPECT_EQ(type->RemoveOccupy[i].Y, 65535) << c.id << i;
    }

    // A reading that names one key leaves the others as they were, but the occupancy changes
    // start afresh; the art is under the image.
    BuildingTypeClass* tower = BuildingTypeClass::Find_Or_Make("TOWRA");
    Read_Again(*tower, "Gate=yes\r\n", "Foundation=1x1\r\n");
    EXPECT_TRUE(tower->Gate);
    // The cover height was 6 from OccupyHeight. With that key gone from the art, the reading falls
    // back to the Height of 4 it still holds, and does not keep the 6.
    EXPECT_EQ(tower->OccupyHeight, 4) << "the Height read before";
    EXPECT_TRUE(tower->CanHideThings);
    EXPECT_EQ(tower->AddOccupy[0].X, 65535);
    // The art is loaded by hand because Read_Again would name its section after the type's own ID,
    // while this section belongs to the image.
    Load_Rules_Text(ArtINI, "[TOWRB]\r\nOccupyHeight=2\r\nToOverlay=GRWALL\r\n");
    HXINIClass ini;
    Load_Rules_Text(ini, "[TOWRA]\r\nImage=TOWRB\r\n");
    EXPECT_TRUE(tower->Read_INI(ini));
    EXPECT_EQ(tower->OccupyHeight, 2);
    EXPECT_EQ(overlay_index(tower), 1);

    // No section: nothing is read.
    BuildingTypeClass* bare = BuildingTypeClass::Find_Or_Make("BAREA");
    // The art offers a cover height of 3, yet the check below expects the initial 2: without a
    // rules section the art is not read either.
    Load_Rules_Text(ArtINI, "[BAREA]\r\nOccupyHeight=3\r\n");
    HXINIClass empty;
    Load_Rules_Text(empty, "[OTHER]\r\nGate=yes\r\n");
    EXPECT_FALSE(bare->Read_INI(empty));
    EXPECT_EQ(bare->OccupyHeight, 2);
}

TEST_F(TechnoReading, TurretsReadNumberedWeaponsAndOthersThePrimaryAndSecondary) {
    // A turret count makes the numbered keys count and Primary and Secondary be ignored. Weapon2
    // fills slot 1, and with a weapon count of 3 the fourth slot stays empty. An elite slot
    // without a key stays empty too and does not borrow the ordinary weapon.
    UnitTypeClass* type =
        Read("MULTI", "TurretCount=2\r\nWeaponCount=3\r\nPrimary=Gun\r\nSecondary=Gun\r\n"
                      "Weapon1=One\r\nWeapon2=Two\r\nWeapon3=Three\r\nEliteWeapon2=Better\r\n");
    EXPECT_EQ(Type_Text(type->Weapon[0].WeaponType), "One");
    EXPECT_EQ(Type_Text(type->Weapon[1].WeaponType), "Two");
    EXPECT_EQ(Type_Text(type->Weapon[2].WeaponType), "Three");
    EXPECT_EQ(type->Weapon[3].WeaponType, nullptr);
    EXPECT_EQ(type->EliteWeapon[0].WeaponType, nullptr);
    EXPECT_EQ(Type_Text(type->EliteWeapon[1].WeaponType), "Better");

    // A turret count without a weapon count reads no weapons at all, and there is no falling back
    // to Primary.
    UnitTypeClass* none = Read("NOCOUNT", "TurretCount=2\r\nPrimary=Gun\r\nWeapon1=One\r\n");
    for (int n = 0; n < TechnoTypeClass::WEAPON_SLOTS; ++n)
        EXPECT_EQ(none->Weapon[n].WeaponType, nullptr) << n;

    // Without a turret count the roles are reversed: Weapon1 is ignored, Primary fills slot 0 and
    // Secondary slot 1.
    UnitTypeClass* plain = Read("PLAIN", "Primary=Gun\r\nSecondary=Cannon\r\nElitePrimary=Laser\r\n"
                                         "Weapon1=One\r\n");
    EXPECT_EQ(Type_Text(plain->Weapon[0].WeaponType), "Gun");
    EXPECT_EQ(Type_Text(plain->Weapon[1].WeaponType), "Cannon");
    EXPECT_EQ(Type_Text(plain->EliteWeapon[0].WeaponType), "Laser");

    // The clearing key wins over a weapon named in the same section.
    UnitTypeClass* cleared = Read("CLEARED", "ClearAllWeapons=yes\r\nPrimary=Gun\r\n");
    EXPECT_EQ(cleared->Weapon[0].WeaponType, nullptr);
    // It also empties slots filled by an earlier reading, the elite ones included.
    Read_Again(*plain, "ClearAllWeapons=yes\r\n");
    EXPECT_EQ(plain->Weapon[0].WeaponType, nullptr);
    EXPECT_EQ(plain->Weapon[1].WeaponType, nullptr);
    EXPECT_EQ(plain->EliteWeapon[0].WeaponType, nullptr);
}

// Counts past the slots would address past them: they are cut to the slots, with one line each.
TEST_F(TechnoReading, CountsPastTheSlotsAreCutWithOneLine) {
    int const slots = TechnoTypeClass::WEAPON_SLOTS;
    std::string keys = "TurretCount=40\r\nWeaponCount=99\r\n";
    // Each weapon is named after its key's number, so the name in a slot shows which key filled
    // it.
    for (int i = 1; i <= 99; ++i) keys += "Weapon" + std::to_string(i) + "=W" + std::to_string(i) + "\r\n";
    // Only one capture of the error output can be open at a time, so each is closed before the
    // next begins.
    testing::internal::CaptureStderr();
    UnitTypeClass* type = Read("MANY", keys);
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(type->TurretCount, slots);
    EXPECT_EQ(type->WeaponCount, slots);
    EXPECT_EQ(Type_Text(type->Weapon[slots - 1].WeaponType), "W" + std::to_string(slots));
    // The weapon just past the last slot must not exist as a type, which shows that its key was
    // not even read.
    EXPECT_EQ(WeaponTypeClass::From_Name(("W" + std::to_string(slots + 1)).c_str()), -1);
    std::string const s = std::to_string(slots);
    EXPECT_NE(log.find("techno: MANY: TurretCount 40 is more than the " + s + " the type holds; " + s +
                       " are used"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("techno: MANY: WeaponCount 99 is more than the " + s), std::string::npos) << log;
#if TV2_EDITION_QM
    testing::internal::CaptureStderr();
    // The stages have a limit of their own, 6. Stage6 is the last that fits and lands in entry 5,
    // and the elite stages are numbered the same way.
    UnitTypeClass* gattling =
        Read("SPIN", "IsGattling=yes\r\nWeaponStages=9\r\nStage1=3\r\nStage6=30\r\nEliteStage6=20\r\n");
    std::string const stages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(gattling->WeaponStages, 6);
    EXPECT_EQ(gattling->Stage[0], 3);
    EXPECT_EQ(gattling->Stage[5], 30);
    EXPECT_EQ(gattling->EliteStage[5], 20);
    EXPECT_NE(stages.find("techno: SPIN: WeaponStages 9 is more than the 6 the type holds; 6 are used"),
              std::string::npos)
        << stages;
#endif
}

TEST_F(TechnoReading, RecoilFramesAreAtLeastOneAndTheBarrelFollowsTheTurret) {
    // Frame counts below one, here 0 and -2, become 1, while the 3 is kept as given.
    UnitTypeClass* type = Read("RECOIL", "TurretTravel=4\r\nTurretCompressFrames=0\r\nTurretHoldFrames=3\r\n"
                                         "TurretRecoverFrames=-2\r\n");
    TurretControl const& turret = type->TurretRecoilControl;
    EXPECT_EQ(turret.Travel, 4);
    EXPECT_EQ(turret.CompressFrames, 1);
    EXPECT_EQ(turret.HoldFrames, 3);
    EXPECT_EQ(turret.RecoverFrames, 1);
    // No barrel key was read, so the barrel takes the turret's values after they were raised to
    // the minimum.
    TurretControl const& barrel = type->BarrelRecoilControl;
    EXPECT_EQ(barrel.Travel, 4);
    EXPECT_EQ(barrel.CompressFrames, 1);
    EXPECT_EQ(barrel.HoldFrames, 3);
    EXPECT_EQ(barrel.RecoverFrames, 1);
    // The barrel's own keys win and obey the same minimum, so a hold of 0 becomes 1. The turret
    // keeps its values, as this text does not name them.
    Read_Again(*type, "BarrelTravel=9\r\nBarrelHoldFrames=0\r\n");
    EXPECT_EQ(type->BarrelRecoilControl.Travel, 9);
    EXPECT_EQ(type->BarrelRecoilControl.HoldFrames, 1);
    EXPECT_EQ(type->BarrelRecoilControl.CompressFrames, 1);
}

#if TV2_EDITION_QM
TEST_F(TechnoReading, TheEliteAirstrikeFollowsTheOrdinaryOneUnlessGiven) {
    UnitTypeClass* type = Read("CALLER", "AirstrikeTeam=2\r\nAirstrikeTeamType=Bomber\r\n"
                                         "AirstrikeRechargeTime=300\r\n");
    EXPECT_EQ(type->EliteAirstrikeTeam, 2);
    EXPECT_EQ(Type_Text(type->EliteAirstrikeTeamType), "Bomber");
    EXPECT_EQ(type->EliteAirstrikeRechargeTime, 300);
    Read_Again(*type, "EliteAirstrikeTeamType=Heavy\r\nEliteAirstrikeTeam=3\r\n");
    EXPECT_EQ(Type_Text(type->EliteAirstrikeTeamType), "Heavy");
    EXPECT_EQ(type->EliteAirstrikeTeam, 3);
    // The elite values given before are not kept. This text names no elite key, so they are taken
    // from the ordinary ones again: the new type Light, and the team of 2 from the first reading.
    Read_Again(*type, "AirstrikeTeamType=Light\r\n");
    EXPECT_EQ(Type_Text(type->EliteAirstrikeTeamType), "Light");
    EXPECT_EQ(type->EliteAirstrikeTeam, 2);
}
#endif

TEST_F(TechnoReading, OwnersAbilitiesAndPrerequisites) {
    // The order of creation sets the owner bits, Alpha bit 0 and Beta bit 1. The houses belong to
    // the rules world, which deletes them in TearDown.
    new HouseTypeClass("Alpha");
    new HouseTypeClass("Beta");
    BuildingTypeClass* plant = BuildingTypeClass::Find_Or_Make("PLANT");
    BuildingTypeClass::Find_Or_Make("OTHER");
    UnitTypeClass* type = Read("OWNED", "Owner=Beta,Nobody\r\nVeteranAbilities=STRONGER,SCATTER\r\n"
                                        "Prerequisite=POWER,RADAR,PLANT,NOSUCH\r\n");
    // The unknown house adds no bit, leaving only Beta's, 1 << 1 or 2.
    EXPECT_EQ(type->Owner, 1 << 1);
    EXPECT_TRUE(type->VeteranAbilities[ABILITY_STRONGER]);
    // Four names were given and three are kept, as NOSUCH is no building. POWER and RADAR stand
    // for groups and are stored as the negative numbers below, while a real building is stored by
    // its index.
    ASSERT_EQ(type->Prerequisite.Count(), 3);
    EXPECT_EQ(type->Prerequisite[0], -1);
    EXPECT_EQ(type->Prerequisite[1], -4);
    EXPECT_EQ(type->Prerequisite[2], BuildingTypes.ID(plant));

    // Unlike the owners, a new ability list replaces the old one, so STRONGER and SCATTER are
    // gone. Unknown words are skipped, and "sight" matches in lower case.
    Read_Again(*type, "Owner=\r\nVeteranAbilities=FASTER,NOWORD,sight\r\n");
    EXPECT_EQ(type->Owner, 1 << 1) << "an empty list keeps the owners";
    for (int ability = 0; ability < ABILITY_COUNT; ++ability)
        EXPECT_EQ(type->VeteranAbilities[ability], ability == 0 || ability == 5) << ability;
    // The text did not name the prerequisites, so all three stay.
    EXPECT_EQ(type->Prerequisite.Count(), 3);
}

TEST_F(TechnoReading, ZonesAndLocomotors) {
    UnitTypeClass* type = Read("DIGGER", "MovementZone=Subterannean\r\n");
    EXPECT_EQ(type->MovementZone, MZONE_SUBTERRANEAN);
    // The flag follows the zone both ways: it is set here and cleared again by the Normal zone
    // below.
    EXPECT_TRUE(type->IsSubterranean);
    Read_Again(*type, "MovementZone=Normal\r\n");
    EXPECT_FALSE(type->IsSubterranean);

    // No locomotor was given, so the type still has its default.
    EXPECT_EQ(std::memcmp(&type->Locomotor, &LocomotionClass::CLSIDs::Teleport, sizeof(CLSID)), 0);
    // Drive is set before the refusals so that a kept value differs from the default; a reader
    // that fell back to Teleport would fail below.
    Read_Again(*type, "Locomotor=" + Clsid_Text(LocomotionClass::CLSIDs::Drive) + "\r\n");
    EXPECT_EQ(std::memcmp(&type->Locomotor, &LocomotionClass::CLSIDs::Drive, sizeof(CLSID)), 0);
    // Another class's identifier, a malformed one and the empty identifier are refused.
    for (std::string text :
         {"{D9D4A910-87C6-11D1-B707-00A024DDAFD1}", "{not one}", "{00000000-0000-0000-0000-000000000000}"}) {
        testing::internal::CaptureStderr();
        Read_Again(*type, "Locomotor=" + text + "\r\n");
        std::string const log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::memcmp(&type->Locomotor, &LocomotionClass::CLSIDs::Drive, sizeof(CLSID)), 0) << text;
        // The whole log is compared, so each refusal writes exactly this one line.
        EXPECT_EQ(log, "techno: DIGGER: Locomotor " + text + " is no locomotor class; the old one is kept\n");
    }
}

TEST_F(TechnoReading, CameosFallBackToTheMissingIcon) {
    Archive("CAMEOS.MIX", Files{{"XXICON.SHP", Shape(60, 48)}, {"HAVE.SHP", Shape(60, 47)}});
    // NOPE is not in the archive. The type shows the missing icon but keeps the name it was given.
    UnitTypeClass* missing = Read("MISSING", "Cost=1\r\n", "Cameo=NOPE\r\n");
    EXPECT_EQ(missing->CameoData, Cached_Art("XXICON.SHP"));
    EXPECT_STREQ(missing->CameoName, "NOPE");
    // Here the alternate cameo names the missing icon itself, so it is loaded as an ordinary file
    // and not as a fallback.
    UnitTypeClass* have = Read("HAVE", "Cost=1\r\n", "Cameo=HAVE\r\nAltCameo=XXICON\r\n");
    EXPECT_EQ(have->CameoData, Cached_Art("HAVE.SHP"));
    EXPECT_EQ(have->AltCameoData, Cached_Art("XXICON.SHP"));
    // The unrelated art key gives the type an art section without cameos. The ordinary cameo then
    // falls back to the missing icon, but the alternate has no fallback and stays null.
    UnitTypeClass* without = Read("WITHOUT", "Cost=1\r\n", "Voxel=no\r\n");
    EXPECT_EQ(without->CameoData, Cached_Art("XXICON.SHP"));
    EXPECT_EQ(without->AltCameoData, nullptr);
}

// Art values name files of the game's folders: paths are refused with one line, the value kept.
TEST_F(TechnoReading, ArtValuesThatArePathsAreRefused) {
    Archive("CAMEOS.MIX", Files{{"XXICON.SHP", Shape(60, 48)}});
    for (std::string key : {"Cameo", "AltCameo", "Palette"}) {
        // These cover the parent folder, a drive, both kinds of slash and the bare dots. With
        // three keys this makes fifteen readings of the same type, so a name that slipped in once
        // would also fail the later rounds.
        for (std::string text : {"..\\SECRET", "C:ICON", "DIR/ICON", "DIR\\ICON", ".."}) {
            testing::internal::CaptureStderr();
            UnitTypeClass* type = Read("PATHS", "Cost=1\r\n", key + "=" + text + "\r\n");
            std::string const log = testing::internal::GetCapturedStderr();
            // An exact match also shows that falling back to the missing icon writes no line of
            // its own.
            EXPECT_EQ(log, "techno: PATHS: " + key + " \"" + text + "\" is not a file name; it is ignored\n");
            EXPECT_STREQ(type->CameoName, "");
            EXPECT_STREQ(type->AltCameoName, "");
            EXPECT_STREQ(type->PaletteName, "");
        }
    }
}

// The palette files the suite knows: "UNITAA.PAL" and "ROSEAA.PAL" for theater 0.
char const* Palette_Suffix(int theater) {
    return theater == 0 ? "AA" : "";
}

bool Palette_Loader(char const* name, unsigned char* bytes) {
    std::string const n = name;
    // The comparison minds case, while the types write "unit" and "rose" in lower case, so the
    // name has to arrive here in upper case for the palette to load.
    if (n != "UNITAA.PAL" && n != "ROSEAA.PAL") return false;
    // The 768 bytes are 256 colours of three parts each, and the remainder keeps every part
    // between 0 and 63.
    for (int k = 0; k < 768; ++k) bytes[k] = static_cast<unsigned char>(k % 64);
    return true;
}

// One colour scheme and the two palette files above, in place of the game's.
struct TechnoPalettes : TechnoReading {
    void SetUp() override {
        TechnoReading::SetUp();
        // Any earlier library is dropped first, so that Gold becomes its only scheme.
        SchemeLibrary_Destroy();
        // The hooks in force are saved before they are replaced, as they are global and other
        // suites use them.
        suffix = Scheme_Theater_Suffix;
        loader = Scheme_Palette_Loader;
        Scheme_Theater_Suffix = Palette_Suffix;
        Scheme_Palette_Loader = Palette_Loader;
        SchemeLibrary_Add("Gold", HSVClass(30, 200, 220));
        // The theater is set last, once the hooks and the scheme are in place. Theater 0 is the
        // one Palette_Suffix answers with "AA".
        Set_Scheme_Table_Theater(TheaterType(0));
    }
    void TearDown() override {
        // The hooks go back before the base class clears the world, so that reset runs with the
        // hooks it had before the test.
        Scheme_Theater_Suffix = suffix;
        Scheme_Palette_Loader = loader;
        SchemeLibrary_Destroy();
        TechnoReading::TearDown();
    }
    char const* (*suffix)(int) = nullptr;
    bool (*loader)(char const*, unsigned char*) = nullptr;
};

TEST_F(TechnoPalettes, TypesShareTheirPaletteAndASecondPaletteEndsTheProgram) {
    UnitTypeClass* first = Read("FIRST", "Cost=1\r\n", "Palette=unit\r\n");
    BuildingTypeClass* second = Read<BuildingTypeClass>("SECOND", "Cost=1\r\n", "Palette=UNIT\r\n");
    ASSERT_NE(first->PaletteSchemes, nullptr);
    // The names differ only in case and give the very same set of schemes, so the count below
    // stays at 1.
    EXPECT_EQ(second->PaletteSchemes, first->PaletteSchemes);
    EXPECT_STREQ(first->PaletteName, "unit");
    EXPECT_EQ(Palette_Scheme_Count(), 1);
    // The reading runs in a child process, so its exit ends neither this test nor the suite. The
    // text is searched for in the child's error output.
    EXPECT_EXIT(Read("THIRD", "Cost=1\r\n", "Palette=rose\r\n"), testing::ExitedWithCode(255),
                "techno: THIRD: the palette rose is a second extra palette beside unit");
}

// A loaded type fetches its cameos and palette again from the art INI as it stands: the image
// section's cameo, the type's own section's where the image names the missing icon, the missing
// icon where neither loads, and a palette set only for a palette named.
TEST_F(TechnoPalettes, ALoadedTypeFetchesItsArtAgain) {
    Archive("CAMEOS.MIX", Files{{"XXICON.SHP", Shape(60, 48)},
                                {"HAVE.SHP", Shape(60, 47)},
                                {"OWN.SHP", Shape(60, 46)},
                                {"ALT.SHP", Shape(60, 45)}});
    // The image is named apart from the type, so the two art sections can give different cameos in
    // the cases below.
    Load_Rules_Text(ArtINI, "[PICTURE]\r\nCameo=HAVE\r\nAltCameo=ALT\r\nPalette=unit\r\n");
    UnitTypeClass* type = Read("OWNID", "Image=PICTURE\r\n");
    ASSERT_EQ(type->CameoData, Cached_Art("HAVE.SHP"));
    ASSERT_NE(type->PaletteSchemes, nullptr);
    // The pointer is kept because a load that names the same palette must find the shared set
    // again and not build another.
    auto* const schemes = type->PaletteSchemes;
    tv2test::MemoryStream saved;
    // The type is saved once and every case loads this same record, so the differences come from
    // the art INI alone.
    ASSERT_EQ(type->Save(&saved, FALSE), S_OK);

    struct Case {
        char const* art;
        char const* cameo;
        char const* alt;
        bool palette;
    };
    // The third case names no cameo in the image section, which counts like naming the missing
    // icon: the type's own section is asked. The fourth names a file that does not load, and then
    // OWN is not tried and the missing icon is used.
    for (Case const& c : {
             Case{"[PICTURE]\r\nCameo=HAVE\r\nAltCameo=ALT\r\nPalette=unit\r\n", "HAVE.SHP", "ALT.SHP", true},
             Case{"[PICTURE]\r\nCameo=xxicon\r\n[OWNID]\r\nCameo=OWN\r\n", "OWN.SHP", nullptr, false},
             Case{"[PICTURE]\r\n[OWNID]\r\nCameo=OWN\r\n", "OWN.SHP", nullptr, false},
             Case{"[PICTURE]\r\nCameo=NOPE\r\nAltCameo=NOPE\r\n[OWNID]\r\nCameo=OWN\r\n", "XXICON.SHP",
                  nullptr, false},
             Case{"[PICTURE]\r\nCameo=XXICON\r\n[OWNID]\r\nCameo=NOPE\r\n", "XXICON.SHP", nullptr, false},
         }) {
        SCOPED_TRACE(c.art);
        Load_Rules_Text(ArtINI, c.art);
        // The previous save or load left the stream at its end.
        saved.rewind();
        ASSERT_EQ(type->Load(&saved), S_OK);
        // A single record is loaded with no surrounding save, so what the swizzler gathered is
        // dropped before the next case.
        Swizzler.Reset();
        EXPECT_EQ(type->CameoData, Cached_Art(c.cameo));
        EXPECT_EQ(type->AltCameoData, c.alt == nullptr ? nullptr : Cached_Art(c.alt));
        // A palette no longer named must be cleared, although the type had one when it was saved.
        EXPECT_EQ(type->PaletteSchemes, c.palette ? schemes : nullptr);
        EXPECT_STREQ(type->PaletteName, c.palette ? "unit" : "");
    }
}

// The 4-byte words in which `is` differs from `was`, as " @offset was>is" each.
std::string Differing_Words(std::vector<uint8_t> const& is, std::vector<uint8_t> const& was) {
    // Records of different length cannot be compared word by word, and the loop below would run
    // past the shorter one.
    if (is.size() != was.size())
        return "sizes " + std::to_string(is.size()) + " and " + std::to_string(was.size());
    std::string out;
    for (size_t at = 0; at + 4 <= is.size(); at += 4) {
        uint32_t a = 0, b = 0;
        std::memcpy(&a, is.data() + at, 4);
        std::memcpy(&b, was.data() + at, 4);
        // The old value comes first: a word at offset 8 that went from 0 to 7 gives " @8 0>7". The
        // last test relies on the leading space and on the one after the offset.
        if (a != b) out += " @" + std::to_string(at) + " " + std::to_string(b) + ">" + std::to_string(a);
    }
    return out;
}

// A type only named by another (no section of its own, so never read) is saved without cameos. Its
// load fetches them as any type's: its alternate cameo and the missing cameo's stand-in. Saved at
// once in the Windows layout, its record is the file's; once the game changes a cameo, that cameo
// is written.
TEST_F(TechnoPalettes, ATypeNeverReadIsSavedAgainAsItsFileUntilItsArtChanges) {
    Archive("CAMEOS.MIX",
            Files{{"XXICON.SHP", Shape(60, 48)}, {"HAVE.SHP", Shape(60, 47)}, {"ALT.SHP", Shape(60, 45)}});
    Load_Rules_Text(ArtINI, "[NAMED]\r\nAltCameo=ALT\r\n[READ]\r\nCameo=HAVE\r\n");
    // The type is made but not read, so both cameos are null when it is saved, which the checks
    // below confirm.
    UnitTypeClass* const never = UnitTypeClass::Find_Or_Make("NAMED");
    UnitTypeClass* const read = Read("READ", "Cost=1\r\n");
    ASSERT_EQ(never->CameoData, nullptr);
    ASSERT_EQ(never->AltCameoData, nullptr);
    ASSERT_EQ(read->CameoData, Cached_Art("HAVE.SHP"));
    // A destructor puts the save modes back, so they are restored even when a failed ASSERT leaves
    // the test early.
    struct Reset {
        ~Reset() {
            tv2port_original_save_mode = 0;
            tv2port_original_write_mode = 0;
            tv2port::reset_original_save();
        }
    } const reset;

    // The conversion names the classes the missing executable would give their tables.
    testing::internal::CaptureStderr();
    // Both records are taken before either type is loaded, while the unread type's cameos are
    // still null.
    std::vector<uint8_t> const never_file = Saved_Record(*never, true);
    std::vector<uint8_t> const read_file = Saved_Record(*read, true);
    ASSERT_EQ(Loaded_Record(*never, never_file, true), S_OK);
    ASSERT_EQ(Loaded_Record(*read, read_file, true), S_OK);
    Swizzler.Reset();
    // The load's steps are over.
    tv2port_original_hold_read_values(0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(never->CameoData, Cached_Art("XXICON.SHP"));
    EXPECT_EQ(never->AltCameoData, Cached_Art("ALT.SHP"));
    EXPECT_EQ(read->CameoData, Cached_Art("HAVE.SHP"));
    // The type now holds two cameos where its file has nulls, yet the nulls are written again. The
    // read type is the counterpart, whose file already had its cameo.
    EXPECT_EQ(Differing_Words(Saved_Record(*never, true), never_file), "");
    EXPECT_EQ(Differing_Words(Saved_Record(*read, true), read_file), "");

    // The game points the cameo elsewhere: the record differs from the file by that pointer alone,
    // the shape's identity in the place of the file's null.
    never->CameoData = static_cast<ShapeSet const*>(Cached_Art("HAVE.SHP"));
    std::string const changed = Differing_Words(Saved_Record(*never, true), never_file);
    // The expected text is the part after the offset. The offset itself is left open, as it
    // depends on the layout of the record.
    std::string const identity = " 0>" + std::to_string(tv2port::pointer_id(Cached_Art("HAVE.SHP")));
    // The search starts at 1 to pass the leading space. If nothing changed there is no second
    // space, and the test stops here before substr is given a position past the end.
    ASSERT_NE(changed.find(' ', 1), std::string::npos) << changed;
    // The rest of the text is compared to its end, so a second differing word would make it longer
    // and fail.
    EXPECT_EQ(changed.substr(changed.find(' ', 1)), identity) << "one word, " << changed;
}

} // namespace
