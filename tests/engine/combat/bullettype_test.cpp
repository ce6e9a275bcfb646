// Projectile types as the rules and the art sections their images name fill them: 100 generated
// types against the python model and between two processes, the CRC following its own type's
// keys, the lookups and set-up, and the saved record in both layouts, whole and cut.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "combat/bullettype.h"
#include "combat/weapon.h"
#include "effects/animtype.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "save/swizzle.h"
#include "tests/engine/rules/record_stream.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/original/original_save.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string Name_Of(AbstractTypeClass const* type) {
    return type != nullptr ? type->IDName : "<none>";
}

// Seventeen significant digits are enough to tell any two finite doubles apart, so comparing the
// text is as strict as comparing the values: 0.5 prints as "0.5", while 0.1 prints as
// "0.10000000000000001".
std::string Real(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Each call starts a fresh engine, so nothing fed in for one type carries over to the next. The
// test that changes one key relies on this to see a single CRC move.
unsigned Crc_Of(BulletTypeClass const& type) {
    CRCEngine crc;
    type.Compute_CRC(crc);
    return crc.Value();
}

// Every member in declared order, as the python model prints it.
std::string Dump(BulletTypeClass const& t) {
    std::ostringstream out;
    auto put = [&](char const* name, std::string const& value) {
        out << t.IDName << "." << name << "=" << value << "\n";
    };
    // Widening to long long makes flags and one-byte members print as numbers. A char-sized member
    // streamed directly would come out as a character.
    auto num = [&](char const* name, long long value) { put(name, std::to_string(value)); };
    put("ImageName", t.ImageName);
    num("Airburst", t.Airburst);
    num("Floater", t.Floater);
    num("SubjectToCliffs", t.SubjectToCliffs);
    num("SubjectToElevation", t.SubjectToElevation);
    num("SubjectToWalls", t.SubjectToWalls);
    num("VeryHigh", t.VeryHigh);
    num("Shadow", t.Shadow);
    num("Arcing", t.Arcing);
    num("Dropping", t.Dropping);
    num("Level", t.Level);
    num("Inviso", t.Inviso);
    num("Proximity", t.Proximity);
    num("Ranged", t.Ranged);
    num("Rotates", t.Rotates);
    num("Inaccurate", t.Inaccurate);
    num("FlakScatter", t.FlakScatter);
    num("AA", t.AA);
    num("AG", t.AG);
    num("Degenerates", t.Degenerates);
    num("Bouncy", t.Bouncy);
    num("AnimPalette", t.AnimPalette);
    num("FirersPalette", t.FirersPalette);
    num("Cluster", t.Cluster);
    put("AirburstWeapon", Name_Of(t.AirburstWeapon));
    put("ShrapnelWeapon", Name_Of(t.ShrapnelWeapon));
    num("ShrapnelCount", t.ShrapnelCount);
    num("DetonationAltitude", t.DetonationAltitude);
    num("Vertical", t.Vertical);
    put("Elasticity", Real(t.Elasticity));
    num("Acceleration", t.Acceleration);
    num("Color", t.Color);
    put("Trailer", Name_Of(t.Trailer));
    num("ROT", t.ROT);
    num("CourseLockDuration", t.CourseLockDuration);
    num("SpawnDelay", t.SpawnDelay);
    num("ScaledSpawnDelay", t.ScaledSpawnDelay);
    num("Scalable", t.Scalable);
    num("Arm", t.Arm);
    num("AnimLow", t.AnimLow);
    num("AnimHigh", t.AnimHigh);
    num("AnimRate", t.AnimRate);
    num("Flat", t.Flat);
    char crc[16];
    // The checksum goes last, in eight padded hex digits. It makes the 44th line of each type,
    // after 43 members, and the line count checked against the model depends on that total.
    std::snprintf(crc, sizeof crc, "%08X", Crc_Of(t));
    put("CRC", crc);
    return out.str();
}

std::vector<std::string> Dump_Lines(std::string const& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// Runs the python model with the given words and returns its output. A failed run is reported with
// EXPECT because ASSERT cannot be used in a function that returns a value; the caller then goes on
// with whatever text came back.
std::string Type_Model(std::vector<std::string> const& words) {
    std::vector<std::string> argv = {"/usr/bin/python3", BULLETTYPE_MODEL};
    argv.insert(argv.end(), words.begin(), words.end());
    tv2test::ChildResult const run = tv2test::run_child(argv);
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
}

// Fixture that fills the global type list from rules and art text and keeps what was printed on
// the way in `log`. Tests read through Read or Read_Generated, then compare single members or the
// whole dump.
struct BulletTypes_ : RulesWorld {
    void TearDown() override {
        // TearDown also runs when an ASSERT leaves a test early. The swizzler and the two save
        // modes are global, so without this clearing a half-finished trip would reach into the
        // next test.
        Swizzler.Reset();
        tv2port_original_save_mode = 0;
        tv2port_original_write_mode = 0;
        tv2port::reset_original_save();
        RulesWorld::TearDown();
    }

    // The types listed in [DProjectiles] are made in order and each reads its section.
    void Read(std::string const& rules, std::string const& art) {
        // The art text has to be in place before the Read_INI loop below, since a type takes its
        // art keys from ArtINI while it reads its rules section.
        Load_Rules_Text(ArtINI, art);
        Load_Rules_Text(ini, rules);
        // Capturing starts after both texts are loaded, so `log` holds only what making and
        // reading the types print. googletest allows one stderr capture at a time, so Read must
        // not be called inside another.
        testing::internal::CaptureStderr();
        int const count = ini.Entry_Count("DProjectiles");
        for (int i = 0; i < count; ++i) {
            char name[128];
            ini.Get_String("DProjectiles", ini.Get_Entry("DProjectiles", i), "", name, sizeof name);
            BulletTypeClass::Find_Or_Make(name);
        }
        // The loop goes over the type list, not the section's entries: a name listed twice is read
        // once. The count is asked again on each pass, so a type added during the reading is read
        // as well.
        for (int i = 0; i < BulletTypes.Count(); ++i) BulletTypes[i]->Read_INI(ini);
        log = testing::internal::GetCapturedStderr();
    }
    // Both texts come from the same seed so that the images named in the rules fit the art
    // sections. The changed type's name goes to the rules text only; the art stays the same.
    void Read_Generated(char const* seed, char const* changed = nullptr) {
        std::vector<std::string> words = {"rules", seed};
        if (changed != nullptr) words.push_back(changed);
        Read(Type_Model(words), Type_Model({"art", seed}));
    }
    std::string Dump_All() const {
        std::string text;
        for (int i = 0; i < BulletTypes.Count(); ++i) text += Dump(*BulletTypes[i]);
        return text;
    }
    BulletTypeClass& Type(char const* name) { return *BulletTypes[BulletTypeClass::From_Name(name)]; }

    HXINIClass ini;
    std::string log;
};

// The test starts its own executable twice, and the environment variable tells the child to take
// the short branch. The parent then compares the two dumps with each other and with the model.
TEST_F(BulletTypes_, AHundredGeneratedTypesEqualTheModelInTwoProcesses) {
    // Run as the child: read the files named and write the dump.
    if (char const* out = std::getenv("TV2_BULLETTYPE_DUMP")) {
        Read(tv2test::read_file(std::getenv("TV2_BULLETTYPE_RULES")),
             tv2test::read_file(std::getenv("TV2_BULLETTYPE_ART")));
        // The temporary stream is closed at the end of this statement, so the dump is completely
        // written before the child exits and the parent opens it.
        std::ofstream(out) << Dump_All();
        return;
    }
    std::string const rules = Type_Model({"rules", "85"});
    std::string const art = Type_Model({"art", "85"});
    tv2test::TempDir dir;
    std::string const rules_path = dir.write("rules.ini", rules);
    std::string const art_path = dir.write("art.ini", art);
    std::vector<std::string> dumps;
    for (char const* name : {"one.txt", "two.txt"}) {
        // The filter repeats this test's name as text. If the test is renamed without it, the
        // child matches no test and writes no dump.
        tv2test::ChildResult const run = tv2test::run_child(
            {"/proc/self/exe",
             "--gtest_filter=BulletTypes_.AHundredGeneratedTypesEqualTheModelInTwoProcesses"},
            {{"TV2_BULLETTYPE_DUMP", dir.file(name)},
             {"TV2_BULLETTYPE_RULES", rules_path},
             {"TV2_BULLETTYPE_ART", art_path}});
        ASSERT_EQ(run.status, 0) << run.output;
        dumps.push_back(tv2test::read_file(dir.file(name)));
    }
    // Equal dumps from separate processes show that no member or CRC hangs on something that
    // varies from run to run, such as an address.
    EXPECT_EQ(dumps[0], dumps[1]);
    std::vector<std::string> const engine = Dump_Lines(dumps[0]);
    std::vector<std::string> const model = Dump_Lines(Type_Model({"dump", "85"}));
    // The sizes are asserted first because the loop below indexes both lists. One hundred types of
    // 44 lines make 4400, so a member added to Dump needs the model and this number changed with
    // it.
    ASSERT_EQ(engine.size(), model.size());
    ASSERT_EQ(model.size(), 100u * 44u);
    for (size_t i = 0; i < model.size(); ++i) EXPECT_EQ(engine[i], model[i]) << i;
    // The generated texts reach the cases that matter.
    Read(rules, art);
    int rotates = 0, without_image = 0, trailers = 0;
    for (int i = 0; i < BulletTypes.Count(); ++i) {
        // Rotates is held inverted, so this counts the types whose art says Rotates=no. With a
        // count of zero, the comparison above would have passed without ever testing that key.
        rotates += BulletTypes[i]->Rotates;
        without_image += BulletTypes[i]->ImageName[0] == '\0';
        trailers += BulletTypes[i]->Trailer != nullptr;
    }
    EXPECT_GT(rotates, 0);
    EXPECT_GT(without_image, 0);
    EXPECT_GT(trailers, 0);
}

TEST_F(BulletTypes_, OneChangedKeyChangesOnlyThatTypesCrc) {
    Read_Generated("85");
    std::vector<unsigned> before;
    for (int i = 0; i < BulletTypes.Count(); ++i) before.push_back(Crc_Of(*BulletTypes[i]));
    // The second reading must start from an empty world. On types already made, a key missing from
    // the new text would mostly leave the earlier value standing, and the CRCs would not be those
    // of a first reading.
    Clear_Rules_World();
    Rule = new RulesClass;
    Read_Generated("85", "DPROJ042");
    ASSERT_EQ(size_t(BulletTypes.Count()), before.size());
    for (int i = 0; i < BulletTypes.Count(); ++i) {
        bool const changed = std::string(BulletTypes[i]->IDName) == "DPROJ042";
        // This checks both directions at once: it fails if DPROJ042 keeps its CRC and if another
        // type's CRC moves. Types are paired by index, so both readings must make them in the same
        // order.
        EXPECT_EQ(Crc_Of(*BulletTypes[i]) != before[size_t(i)], changed) << BulletTypes[i]->IDName;
    }
    std::vector<std::string> const model = Dump_Lines(Type_Model({"dump", "85", "DPROJ042"}));
    EXPECT_EQ(Dump_Lines(Dump_All()), model);
}

TEST_F(BulletTypes_, NoneNamesNoProjectileAndFromNameMakesWhatItMisses) {
    EXPECT_EQ(BulletTypeClass::Find_Or_Make("none"), nullptr);
    EXPECT_EQ(BulletTypeClass::Find_Or_Make("<NONE>"), nullptr);
    EXPECT_EQ(BulletTypeClass::From_Name("<none>"), -1);
    EXPECT_EQ(BulletTypes.Count(), 0);
    // The two lookups differ here: Find_Or_Make takes the bare word "none" as no projectile, while
    // From_Name refuses only the bracketed form and makes a type really called "none" at index 0.
    EXPECT_EQ(BulletTypeClass::From_Name("none"), 0);
    ASSERT_EQ(BulletTypes.Count(), 1);
    EXPECT_STREQ(BulletTypes[0]->IDName, "none");
    EXPECT_EQ(BulletTypeClass::From_Name("DFRESH"), 1);
    EXPECT_EQ(BulletTypeClass::From_Name("dfresh"), 1);
    EXPECT_EQ(BulletTypeClass::Find_Or_Make("DFRESH"), BulletTypes[1]);
    EXPECT_STREQ(BulletTypeClass::Name_From(1), "DFRESH");
    // With two types listed, 2 is the first index past the end; it and -1 both give null.
    EXPECT_EQ(BulletTypeClass::Name_From(2), nullptr);
    EXPECT_EQ(BulletTypeClass::Name_From(-1), nullptr);
}

TEST_F(BulletTypes_, AProjectileIsInsignificantAndNeverPlaced) {
    BulletTypeClass* type = BulletTypeClass::Find_Or_Make("DPLAIN");
    EXPECT_TRUE(type->RadarInvisible);
    EXPECT_FALSE(type->Selectable);
    EXPECT_FALSE(type->LegalTarget);
    EXPECT_TRUE(type->Insignificant);
    EXPECT_TRUE(type->Immune);
    EXPECT_TRUE(type->JoinsLogicList);
    EXPECT_FALSE(type->EntersCellContent);
    EXPECT_EQ(type->Fetch_RTTI(), RTTI_BULLETTYPE);
    EXPECT_EQ(int(RTTI_BULLETTYPE), 9);
    EXPECT_NE(AbstractTypePtrTracker.ID(type), -1);
    EXPECT_FALSE(type->Create_And_Place(Cell(3, 3), nullptr));
    EXPECT_EQ(type->Create_One_Of(nullptr), nullptr);
    type->SetScaledSpawnDelay(9);
    EXPECT_EQ(type->ScaledSpawnDelay, 9);
    // Off any map the ground is at 0: at or below it a point is lifted one lepton above it.
    EXPECT_EQ(type->Coord_Fixup(Coord(300, 300, -5)), Coord(300, 300, 1));
    // The height is set, not added to: -5 and 0 both come out as 1, and 40 is left alone.
    EXPECT_EQ(type->Coord_Fixup(Coord(300, 300, 0)), Coord(300, 300, 1));
    EXPECT_EQ(type->Coord_Fixup(Coord(300, 300, 40)), Coord(300, 300, 40));
    delete type;
    EXPECT_EQ(AbstractTypePtrTracker.ID(type), -1);
    EXPECT_EQ(BulletTypes.Count(), 0);
}

TEST_F(BulletTypes_, ArtKeysComeOnlyFromTheSectionTheRulesImageNames) {
    Read("[DProjectiles]\n0=DSHELL\n1=DBARE\n2=DBAD\n3=D..ODD\n[DSHELL]\nArcing=yes\nImage=DSHELLART\n"
         "[DBARE]\nROT=8\n[DBAD]\nImage=..\\DSHELLART\n[D..ODD]\nImage=C:DSHELLART\n",
         "[DSHELLART]\nRotates=no\nTrailer=DSMOKE\nSpawnDelay=5\nFlat=yes\nAnimLow=2\nAnimHigh=258\n"
         "[DBARE]\nRotates=no\nTrailer=DSMOKE\nSpawnDelay=7\nFlat=yes\nAnimLow=4\n"
         "[DBAD]\nSpawnDelay=9\n");
    BulletTypeClass& shell = Type("DSHELL");
    EXPECT_STREQ(shell.ImageName, "DSHELLART");
    EXPECT_TRUE(shell.Rotates) << "held inverted";
    EXPECT_STREQ(Name_Of(shell.Trailer).c_str(), "DSMOKE");
    EXPECT_EQ(shell.SpawnDelay, 5);
    EXPECT_TRUE(shell.Flat);
    EXPECT_EQ(shell.AnimLow, 2);
    // 258 does not fit in a byte, and 258 - 256 leaves 2.
    EXPECT_EQ(shell.AnimHigh, 2) << "one byte";
    // No Image key: no art section, whatever one of the type's own name says.
    BulletTypeClass& bare = Type("DBARE");
    EXPECT_STREQ(bare.ImageName, "");
    EXPECT_FALSE(bare.Rotates);
    EXPECT_EQ(bare.Trailer, nullptr);
    // This is the start value; the 7 in the art section [DBARE] would show here if the type's own
    // name were used for the lookup.
    EXPECT_EQ(bare.SpawnDelay, 3);
    EXPECT_FALSE(bare.Flat);
    EXPECT_EQ(bare.AnimLow, 0);
    // An image that is no bare file stem is refused once; the name before stands.
    BulletTypeClass& bad = Type("DBAD");
    // A refused Image differs from a missing one: the type's own name stays as the image, so the
    // art section [DBAD] is read and gives the delay of 9 below.
    EXPECT_STREQ(bad.ImageName, "DBAD");
    EXPECT_EQ(bad.SpawnDelay, 9);
    size_t const first = log.find("DBAD: Image");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("DBAD: Image", first + 1), std::string::npos) << log;
    // An identifier that is no file name is no image either.
    EXPECT_STREQ(Type("D..ODD").ImageName, "");
    EXPECT_NE(log.find("D..ODD: image \"D..ODD\" is not a file name"), std::string::npos) << log;
    // Nor is it for a type that has no section at all.
    BulletTypeClass* const sectionless = BulletTypeClass::Find_Or_Make("..\\DLOST");
    // Read_INI returns false for want of a section, yet the unusable image name taken from the
    // identifier has still been emptied.
    EXPECT_FALSE(sectionless->Read_INI(ini));
    EXPECT_STREQ(sectionless->ImageName, "");

    // A second reading changes only what it names, but a missing Image empties the name.
    Load_Rules_Text(ini, "[DSHELL]\nArcing=no\n");
    shell.Read_INI(ini);
    EXPECT_FALSE(shell.Arcing);
    EXPECT_STREQ(shell.ImageName, "");
    EXPECT_EQ(shell.SpawnDelay, 5);
    EXPECT_STREQ(Name_Of(shell.Trailer).c_str(), "DSMOKE");
}

// The two rates sit on either side of the limit: 127 passes silently, while 128 is reported but
// stored as given, not clamped.
TEST_F(BulletTypes_, ATurnRateOfHalfATurnIsKeptWithOneLine) {
    Read("[DProjectiles]\n0=DFAST\n1=DSLOW\n[DFAST]\nROT=128\n[DSLOW]\nROT=127\n", "\n");
    EXPECT_EQ(Type("DFAST").ROT, 128);
    EXPECT_EQ(Type("DSLOW").ROT, 127);
    EXPECT_NE(log.find("DFAST: ROT 128"), std::string::npos) << log;
    EXPECT_EQ(log.find("DSLOW"), std::string::npos) << log;
}

TEST_F(BulletTypes_, ATrailerGoingAwayIsForgotten) {
    Read("[DProjectiles]\n0=DROCKET\n[DROCKET]\nImage=DROCKET\n", "[DROCKET]\nTrailer=DSMOKE\n");
    BulletTypeClass& rocket = Type("DROCKET");
    ASSERT_NE(rocket.Trailer, nullptr);
    // Deleting the animation type must clear the member it was reached through; otherwise the
    // projectile would keep a dangling pointer.
    delete rocket.Trailer;
    EXPECT_EQ(rocket.Trailer, nullptr);
}

// Runs each record test in two layouts: the parameter is true for the Windows one and false for
// the native one.
struct BulletRecord : BulletTypes_, ::testing::WithParamInterface<bool> {
    // The manager keeps its announcements until a fix-up is asked, so one is, and every type
    // loaded before starts the next trip unannounced.
    static void Empty_Swizzler() {
        void* nothing = reinterpret_cast<void*>(uintptr_t(1));
        // The request refers to a local variable, so the tables have to be processed before this
        // function returns.
        Swizzler.Swizzle(&nothing);
        Swizzler.Process_Tables();
    }
    // The values the references are saved under, fixed before the save and the load.
    static std::vector<LONGLONG> Saved_Values(bool windows) {
        // The values are kept in the order of AbstractTypes, because Announce_And_Process pairs
        // them with the types by index. The Windows layout uses an id for each type, the native
        // one its address.
        std::vector<LONGLONG> values;
        for (int i = 0; i < AbstractTypes.Count(); ++i) {
            void const* type = AbstractTypes[i];
            values.push_back(windows ? LONGLONG(tv2port::pointer_id(type))
                                     : LONGLONG(reinterpret_cast<uintptr_t>(type)));
        }
        return values;
    }
    static void Announce_And_Process(std::vector<LONGLONG> const& values, AbstractTypeClass const* saved) {
        for (size_t i = 0; i < values.size(); ++i) {
            // The saved type is passed over, so the old object is not announced under the value
            // that its record carries. The bound is the number of values taken, which leaves out
            // types added to the list since.
            if (AbstractTypes[int(i)] != saved) Swizzler.Here_I_Am(values[i], AbstractTypes[int(i)]);
        }
        Swizzler.Process_Tables();
    }
};

TEST_P(BulletRecord, ATripKeepsEveryMemberAndTheReferences) {
    bool const windows = GetParam();
    Read_Generated("85");
    int pointers = 0;
    for (int n = 0; n < 12; ++n) {
        BulletTypeClass& saved = *BulletTypes[n];
        SCOPED_TRACE(saved.IDName);
        // Each trip gets a different number, 0 to 11. A fixed start value could match only one of
        // them, so a delay missing from the record would show in the dump.
        saved.SetScaledSpawnDelay(n);
        std::string const before = Dump(saved);
        testing::internal::CaptureStderr();
        std::vector<LONGLONG> const values = Saved_Values(windows);
        Bytes const bytes = Saved_Record(saved, windows);
        std::string const written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(written.find("no layout"), std::string::npos) << written;

        auto* loaded = new BulletTypeClass("LOADED");
        testing::internal::CaptureStderr();
        ASSERT_EQ(Loaded_Record(*loaded, bytes, windows), S_OK);
        std::string const read = testing::internal::GetCapturedStderr();
        EXPECT_EQ(read.find("no layout"), std::string::npos) << read;
        EXPECT_EQ(loaded->Trailer, nullptr) << "set only by the fix-ups";
        Announce_And_Process(values, &saved);
        // Each dump line begins with IDName, so this also proves that the name "LOADED" was
        // replaced by the saved one.
        EXPECT_EQ(Dump(*loaded), before);
        // The dump compares references by name only; these checks make sure that they point to the
        // very same objects.
        EXPECT_EQ(loaded->Trailer, saved.Trailer);
        EXPECT_EQ(loaded->AirburstWeapon, saved.AirburstWeapon);
        EXPECT_EQ(loaded->ShrapnelWeapon, saved.ShrapnelWeapon);
        pointers += (saved.Trailer != nullptr) + (saved.AirburstWeapon != nullptr) +
                    (saved.ShrapnelWeapon != nullptr);
        delete loaded;
        testing::internal::CaptureStderr();
        Empty_Swizzler();
        testing::internal::GetCapturedStderr();
        tv2port::reset_original_save();
    }
    // Without this count the pointer checks could pass on nulls alone.
    EXPECT_GT(pointers, 3) << "the references the fix-ups bring back";
}

TEST_P(BulletRecord, ARecordCutAtAnyByteLoadsWithoutFaultAndChangesNothing) {
    bool const windows = GetParam();
    Read("[DProjectiles]\n0=DSAVED\n[DSAVED]\nImage=DART\nROT=12\nArm=4\nAirburstWeapon=DFRAG\nElasticity=0."
         "5\n"
         "Inviso=yes\nAA=yes\n",
         "[DART]\nTrailer=DSMOKE\nSpawnDelay=6\nAnimRate=3\n");
    Bytes const bytes = Saved_Record(Type("DSAVED"), windows);
    ASSERT_GT(bytes.size(), 100u);
    auto* target = new BulletTypeClass("DTARGET");
    // 99 and 2.0 differ from the record's 12 and 0.5, so a load that stored members before finding
    // the cut would change the dump.
    target->ROT = 99;
    target->Elasticity = 2.0;
    std::string const fresh = Dump(*target);
    testing::internal::CaptureStderr();
    // The cuts run from no bytes to one byte short of the whole. The same target takes each of
    // them, so it must come through unchanged every time for the next comparison to hold.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        HRESULT const result =
            Loaded_Record(*target, Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)), windows);
        ASSERT_TRUE(FAILED(result)) << cut;
        ASSERT_EQ(Dump(*target), fresh) << cut;
        Empty_Swizzler();
        tv2port::reset_original_save();
    }
    testing::internal::GetCapturedStderr();
    // After all the failed loads the same object still takes the whole record.
    ASSERT_EQ(Loaded_Record(*target, bytes, windows), S_OK);
    EXPECT_EQ(target->ROT, 12);
    EXPECT_EQ(target->Elasticity, 0.5);
    testing::internal::CaptureStderr();
    Empty_Swizzler();
    testing::internal::GetCapturedStderr();
    delete target;
}

TEST_P(BulletRecord, ASavedImageThatIsNoFileNameIsDropped) {
    bool const windows = GetParam();
    auto* saved = new BulletTypeClass("DSAVED");
    // The name is written straight into the member because Read_INI would refuse it. That leaves
    // the load as the step that has to drop it, and it still reports S_OK.
    std::snprintf(saved->ImageName, sizeof saved->ImageName, "%s", "..\\DART");
    Bytes const bytes = Saved_Record(*saved, windows);
    auto* loaded = new BulletTypeClass("DLOADED");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Loaded_Record(*loaded, bytes, windows), S_OK);
    Empty_Swizzler();
    std::string const read = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(loaded->ImageName, "");
    EXPECT_NE(read.find("saved image \"..\\DART\" is not a file name"), std::string::npos) << read;
    delete loaded;
    delete saved;
}

// The last argument names the runs "Native" and "Windows" in place of bare indices; googletest
// needs these names to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Layouts, BulletRecord, ::testing::Values(false, true),
                         [](auto const& info) { return info.param ? "Windows" : "Native"; });

} // namespace
