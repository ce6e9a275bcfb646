// The synchronisation dumps of a small world of soldiers, vehicles and buildings: the full dump
// checked against the frame's CRC terms by scripts/sync_diff.py, the tool naming a changed unit,
// the per-slot dumps of the capture ring, the draws they take, the buffer sizing, the line formats
// and the [SyncBug] keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/display.h"
#include "files/crc.h"
#include "files/ini.h"
#include "files/straw.h"
#include "foundation/strtable.h"
#include "frontend/buildinfo.h"
#include "graphics/vanim.h"
#include "graphics/vanimtype.h"
#include "game/logic.h"
#include "harness/mono.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/drive.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "session/sync.h"
#include "session/sync_state.h"
#include "tests/engine/game/frame_world.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/engine/session/session_calls.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/memory_meter.h"
#include "tests/fixtures/temp_dir.h"
#include "objects/tracker.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace sync_dump_test {

// The macro must expand to a string literal, since the path is joined to it by literal
// concatenation when compiled.
std::string const Tool = TV2_SOURCE_DIR "/scripts/sync_diff.py";

// A map-layer object of a chosen kind and number, with no type.
class Thing : public ObjectClass {
public:
    // The fields set in the body belong to the base class, so they cannot go in the initialiser
    // list. The tests pass an id of -2 for an animation that the sums and the dumps must pass
    // over.
    Thing(RTTIType kind, int id, Coord at) : Kind(kind) {
        ID = id;
        Location = at;
        IsInLimbo = false;
    }
    // This and the two persistence methods below only satisfy the interface. A Thing cannot be
    // saved or loaded, so it suits tests that never write the world out.
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
    // The dumps learn an object's kind through this call, which is how one class can stand in a
    // layer as a light or as an animation.
    RTTIType Fetch_RTTI() const override { return Kind; }
    int Fetch_Object_Size() const override { return sizeof(*this); }

    RTTIType Kind;
};

// Splits at line feeds only. "a\n\nb" gives "a", "" and "b", a closing line feed adds no empty
// line, and a carriage return stays at the end of its line.
std::vector<std::string> Lines_Of(std::string const& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t const end = text.find('\n', at);
        // Without a further line feed the count is npos, so substr takes the rest of the text as
        // the last line.
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

// The whole line must match, blanks included. Text that ends in a carriage return or is only part
// of a line has to be looked for with find instead.
bool Has_Line(std::string const& text, std::string const& line) {
    for (std::string const& l : Lines_Of(text))
        if (l == line) return true;
    return false;
}

// The world each dump test starts from: two houses, one type each of vehicle, soldier and
// building, one player and a fixed random seed. Objects are placed by the helpers below, so a test
// knows each list's order and length.
class SyncWorld : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Seen.Reset();
        Seen.RealSync = true;
        tv2test::Make_Map(16, 16);
        // The vehicle type names the drive locomotor by class identifier, so its factory must be
        // registered before a vehicle is made. If this assertion fails, the test body is skipped
        // but TearDown still runs, which is why the pointers and cookies have initial values.
        ASSERT_EQ(Register_Track_Locomotors(&drive_cookie, &ship_cookie), S_OK);
        // Creating a type enters it in HouseTypes, so the order of the names fixes the indices:
        // Gold is 0 and Jade is 1.
        for (char const* name : {"Gold", "Jade"}) new HouseTypeClass(name);
        Gold = new HouseClass(HouseTypes[0]);
        Gold->ID = 0;
        Gold->IsHuman = true;
        Jade = new HouseClass(HouseTypes[1]);
        Jade->ID = 1;
        // The local house's number goes into the dump's file name, so this choice makes it SYNC0.
        PlayerPtr = Gold;
        // The session keeps a pointer to Ann, not a copy made here, and HouseIndex ties her to
        // Gold. The per-slot dump therefore prints "Ann" where the full dump prints "Gold".
        Char_To_Wide(Ann.Name, "Ann", NodeNameType::NAME_LENGTH);
        Ann.HouseIndex = 0;
        Session.Players.Add(&Ann);
        Tank = new UnitTypeClass("TTANK");
        Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
        Rifle = new InfantryTypeClass("TRIFLE");
        Power = new BuildingTypeClass("TPOWER");
        Scen->RandomNumber = Random2Class(0x5EED);
        // The ring is global and is printed in the dumps, so sums left by an earlier test must not
        // show through in the slots this test does not run.
        for (unsigned& entry : CRC) entry = 0;
        FPSCounter::TotalFramesElapsed = 0;
        FPSCounter::TotalTimeElapsed = 0;
    }
    void TearDown() override {
        // The environment belongs to the process and would otherwise make later tests write terms
        // too.
        unsetenv("TV2_NATIVE_CRC_TERMS");
        Session.Players.Clear();
        // The logic list and the layers hold plain pointers to the objects, so they are emptied
        // before anything in them is deleted.
        Logic.Clear();
        for (LayerClass& layer : DisplayClass::Layer) layer.Clear();
        // Things are owned by this vector alone. The loops after it empty the game's own lists,
        // from which each object takes itself out when deleted.
        for (Thing* thing : things) delete thing;
        while (Infantry.Count() > 0) delete Infantry[0];
        while (Units.Count() > 0) delete Units[0];
        while (Buildings.Count() > 0) delete Buildings[0];
        // The ring of captures outlives the test. Its buffers stay allocated, but with a count of
        // zero none of the old object records are left to be printed.
        for (SyncState& state : SyncStates) state.ObjectCount = 0;
        // The factories are withdrawn only after the vehicles that use their locomotors are gone.
        CoRevokeClassObject(drive_cookie);
        CoRevokeClassObject(ship_cookie);
        ExtraSyncInfo = false;
        Seen.Reset();
        Map.Free_Cells();
        FrameWorld::TearDown();
        Clear_Rules_World();
    }

    // The angle is 16 bits wide, with 0x10000 a full turn. The dumps print it rounded to eight
    // bits: 0x4000 gives 64, 0x0080 rounds up to 1, and 0xFF80 rounds up past the end and wraps to
    // 0.
    static void Face(TechnoClass* techno, int raw) {
        techno->PrimaryFacing.Set(DirType{static_cast<unsigned short>(raw), 0});
    }
    // A vehicle goes into the ground layer and the logic list, while soldiers and buildings go
    // into the layer only. The counts expected of the captures rest on this difference.
    UnitClass* Vehicle(HouseClass* house, int x, int y, int facing, int turret) {
        UnitClass* unit = new UnitClass(Tank, house);
        unit->Location = Coord(x, y, 0);
        Face(unit, facing);
        unit->SecondaryFacing.Set(DirType{static_cast<unsigned short>(turret), 0});
        DisplayClass::Layer[LAYER_GROUND].Add(unit);
        Logic.Add(unit);
        return unit;
    }
    InfantryClass* Soldier(HouseClass* house, int x, int y, int facing) {
        InfantryClass* soldier = new InfantryClass(Rifle, house);
        soldier->Location = Coord(x, y, 0);
        Face(soldier, facing);
        DisplayClass::Layer[LAYER_GROUND].Add(soldier);
        return soldier;
    }
    BuildingClass* Building(HouseClass* house, int x, int y) {
        BuildingClass* building = new BuildingClass(Power, house);
        building->Location = Coord(x, y, 0);
        DisplayClass::Layer[LAYER_GROUND].Add(building);
        return building;
    }
    // The fixture takes ownership here and deletes the object in TearDown, so a test must not
    // delete it itself.
    Thing* Layer_Thing(int layer, RTTIType kind, int id, Coord at) {
        Thing* thing = new Thing(kind, id, at);
        things.push_back(thing);
        DisplayClass::Layer[layer].Add(thing);
        return thing;
    }
    // Two houses' soldiers, vehicles and a building, one vehicle aiming at another and driving
    // to a cell, and a light in the top layer.
    void Populate() {
        // The order of creation sets the heap numbers that the tests use: Infantry[0] is Gold's
        // and Infantry[1] Jade's, Units[0] and Units[2] are Gold's and Units[1] is Jade's.
        Soldier(Gold, 1290, 2300, 0x4000);
        Soldier(Jade, 3001, 777, 0x8000);
        UnitClass* first = Vehicle(Gold, 2560, 2560, 0x2000, 0x6000);
        UnitClass* second = Vehicle(Jade, 5123, 4099, 0xC000, 0x0100);
        Vehicle(Gold, 700, 9000, 0xFF80, 0x0080);
        Building(Jade, 3840, 3840);
        first->Target = second;
        first->Destination = &Map[Cell(5, 7)];
        first->Speed = 1.0;
        Layer_Thing(LAYER_TOP, RTTI_LIGHT, 50, Coord(1000, 1000, 0));
    }
    // Frames 0 to `last` as the playback runs them: the CRC into the ring and the log.
    void Run_Frames(int last) {
        // Seeding again before each run makes a replay draw the same numbers, whatever a dump drew
        // in between, so an unchanged world gives the same sums.
        Scen->RandomNumber = Random2Class(0x5EED);
        // The loop counts with the game's global frame number, because Compute_Game_CRC reads it
        // rather than taking a parameter.
        for (Frame = 0; Frame <= last; Frame++) {
            Compute_Game_CRC();
            CRC[Frame & 255] = GameCRC;
            char line[32];
            std::snprintf(line, sizeof line, "crc %d %08x\n", Frame, GameCRC);
            // The log grows over all runs of a test. A second run adds its frames again instead of
            // replacing the first lines.
            log += line;
        }
        // The loop ends one past the last frame. Stepping back makes a following dump describe the
        // frame whose sum was computed last.
        Frame = last;
    }
    std::string Write(std::string const& name, std::string const& text) const {
        std::string const path = Tree.write_dir() + "/" + name;
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // complete before its path is handed to the tool. Binary mode keeps the line ends as they
        // are.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string Dump_Path() const { return Tree.write_dir() + "/SYNC0.TXT"; }
    // Each call draws one number from the scenario's generator, so two dumps in a row do not start
    // from the same random state. Only EXPECT checks fit here, since ASSERT would need a function
    // that returns nothing.
    std::string Full_Dump(EventClass* event = nullptr) {
        EXPECT_EQ(Print_CRCs(event), 0);
        return tv2test::read_file(Dump_Path());
    }
    // The interpreter and the script go in front of the caller's arguments. The tests rely on the
    // exit status: 0 when the inputs agree and 1 when a difference was found.
    tv2test::ChildResult Tool_Run(std::vector<std::string> args) const {
        args.insert(args.begin(), {"/usr/bin/python3", Tool});
        return tv2test::run_child(args);
    }

    tv2test::GameTree Tree;
    // The session's player list points at this object, so the list has to be cleared before the
    // fixture is destroyed.
    NodeNameType Ann;
    HouseClass* Gold = nullptr;
    HouseClass* Jade = nullptr;
    UnitTypeClass* Tank = nullptr;
    InfantryTypeClass* Rifle = nullptr;
    BuildingTypeClass* Power = nullptr;
    std::vector<Thing*> things;
    std::string log;
    // Zero until registration succeeds. TearDown hands both cookies back to withdraw the
    // factories.
    DWORD drive_cookie = 0;
    DWORD ship_cookie = 0;
};

// ---- The full dump against the frame's CRC ----

TEST_F(SyncWorld, TheFullDumpMatchesTheCrcTermsOfItsFrame) {
    Populate();
    // A skipped animation in a layer is in neither the terms nor the dump.
    Layer_Thing(LAYER_GROUND, RTTI_ANIM, -2, Coord(10, 10, 0));
    // The value is the number of the frame whose terms are wanted. It has to be set before the
    // frames run, because the terms are written while that frame's sum is computed.
    setenv("TV2_NATIVE_CRC_TERMS", "20", 1);
    Run_Frames(20);
    std::string const dump = Full_Dump();
    std::string const log_path = Write("crc.log", log);
    tv2test::ChildResult const run =
        Tool_Run({"check", Dump_Path(), Tree.write_dir() + "/CRCTERMS.TXT", log_path});
    EXPECT_EQ(run.status, 0) << run.output << dump;

    // One vehicle's facing moved by hand in the terms file is caught.
    std::string terms = tv2test::read_file(Tree.write_dir() + "/CRCTERMS.TXT");
    // The leading line feed ties the match to the start of a line, so the same words inside
    // another line are not taken.
    size_t const at = terms.find("\nunit 0 ");
    ASSERT_NE(at, std::string::npos) << terms;
    // Vehicle 0 faces 0x2000 and its turret 0x6000, which are 32 and 96 in eight bits. The search
    // starts at the vehicle's own line.
    size_t const facing = terms.find(" 32/96 ", at);
    ASSERT_NE(facing, std::string::npos) << terms;
    // The seven characters replaced include the blanks on both sides, and the new text is as long,
    // so nothing else in the file moves.
    terms.replace(facing, 7, " 33/96 ");
    std::string const broken = Write("CRCTERMS-broken.TXT", terms);
    tv2test::ChildResult const caught = Tool_Run({"check", Dump_Path(), broken, log_path});
    EXPECT_EQ(caught.status, 1) << caught.output;
    EXPECT_NE(caught.output.find("term unit 0"), std::string::npos) << caught.output;
}

TEST_F(SyncWorld, WithTheWindowOnPageFourHoldsTheHouseLinesRowByRow) {
    Populate();
    Mono_Window_Init(nullptr, nullptr, false);
    MonoClass* const page = MonoClass::Get_Page(4);
    ASSERT_NE(page, nullptr);
    // The cursor starts away from the corner on purpose: the house lines are expected from row 0,
    // so the dump has to place the cursor itself.
    page->Set_Cursor(7, 9);
    // Printing to the page is governed by this global switch, which is on only for the one dump.
    MonoClass::Enabled = true;
    Full_Dump();
    MonoClass::Enabled = false;
    int houses = 0;
    for (int h = 0; h < Houses.Count(); h++) houses += Houses[h] != nullptr;
    ASSERT_GT(houses, 1);
    for (int row = 0; row < houses; row++) {
        // The row is taken by length rather than as a terminated string. In the check for ":0 "
        // below, the closing blank rules out a longer number that merely begins with 0.
        std::string const text(page->Text[row], MonoClass::COLUMNS);
        EXPECT_EQ(text.rfind("House ", 0), 0u) << row << ": " << text;
        // Each house's sum starts from nothing.
        EXPECT_NE(text.find(":0 "), std::string::npos) << row << ": " << text;
    }
    // The row after the last house must hold something else, which shows that no house was printed
    // twice.
    EXPECT_NE(std::string(page->Text[houses], 6), "House ");
    Mono_Window_Shutdown();
}

TEST_F(SyncWorld, WithoutTheVariableOrOnAnotherFrameNoTermsAreWritten) {
    Populate();
    // The empty value stands for an unset variable. The others are a different frame, text that
    // does not start with a number, and a negative number; none may count as frame 20.
    for (char const* value : {"", "19", "x20", "-1"}) {
        if (*value == '\0') {
            unsetenv("TV2_NATIVE_CRC_TERMS");
        } else {
            setenv("TV2_NATIVE_CRC_TERMS", value, 1);
        }
        // Takes away a file from an earlier pass, so that the check below speaks for this value
        // alone. Removing a file that does not exist is no error.
        std::filesystem::remove(Tree.write_dir() + "/CRCTERMS.TXT");
        Frame = 20;
        Compute_Game_CRC();
        EXPECT_FALSE(std::filesystem::exists(Tree.write_dir() + "/CRCTERMS.TXT")) << value;
    }
}

TEST_F(SyncWorld, TheToolNamesTheUnitWhoseFacingChangedAndCallsEqualDumpsTheSame) {
    Populate();
    Run_Frames(3);
    Full_Dump();
    std::filesystem::rename(Dump_Path(), Tree.write_dir() + "/A.TXT");
    Full_Dump();
    std::filesystem::rename(Dump_Path(), Tree.write_dir() + "/B.TXT");
    // Played again: the time taken does not count.
    Run_Frames(3);
    // These totals alter only the average printed in the dump, so the two files really differ in
    // one line and the tool has to pass over it to report them equal.
    FPSCounter::TotalFramesElapsed = 1000;
    FPSCounter::TotalTimeElapsed = 7;
    Full_Dump();
    std::filesystem::rename(Dump_Path(), Tree.write_dir() + "/A2.TXT");
    tv2test::ChildResult const same = Tool_Run({Tree.write_dir() + "/A.TXT", Tree.write_dir() + "/A2.TXT"});
    EXPECT_EQ(same.status, 0) << same.output;
    EXPECT_NE(same.output.find("skipping Average FPS"), std::string::npos) << same.output;

    // The third vehicle (Gold's second) turns by one step of eight bits.
    Face(Units[2], 0xFF80 - 0x100);
    Run_Frames(3);
    Full_Dump();
    tv2test::ChildResult const differ = Tool_Run({Tree.write_dir() + "/A.TXT", Dump_Path()});
    EXPECT_EQ(differ.status, 1) << differ.output;
    std::string const house = TV2_EDITION_QM ? "Gold (0)" : "Gold (#0)";
    // The index counts within the house's own section. Units[2] is the second of Gold's vehicles
    // and so appears as index 1, not 2.
    EXPECT_NE(differ.output.find("first difference: section Units, house " + house + ", index 1"),
              std::string::npos)
        << differ.output;
    std::string const before = TV2_EDITION_QM ? "Facing:0  Facing2:1" : "Facing:0   Facing2:1";
    std::string const after = TV2_EDITION_QM ? "Facing:255  Facing2:1" : "Facing:255   Facing2:1";
    EXPECT_NE(differ.output.find(before), std::string::npos) << differ.output;
    EXPECT_NE(differ.output.find(after), std::string::npos) << differ.output;
}

// ---- Draws, captures and the ring ----

TEST_F(SyncWorld, TheFullDumpDrawsOnceAndThePerSlotDumpNever) {
    Populate();
    // A copy of the generator foretells the next draw without disturbing the scenario's own.
    Random2Class expected = Scen->RandomNumber;
    int const value = expected();
    std::string const dump = Full_Dump();
    EXPECT_TRUE(Has_Line(dump, "Random Number:" + std::to_string(value))) << dump;
    Random2Class next = expected;
    // After the dump both generators must give the same next number. This holds if the dump drew
    // exactly once, as the copy did; a second draw would leave them one step apart.
    EXPECT_EQ(Scen->RandomNumber(), next());

    Random2Class const untouched = Scen->RandomNumber;
    // No frame was run in this test, so this also shows that a slot without a fresh capture can
    // still be written.
    EXPECT_EQ(Write_Sync_File(7, nullptr), 0);
    Random2Class after = Scen->RandomNumber;
    Random2Class copy = untouched;
    EXPECT_EQ(after(), copy());
}

TEST_F(SyncWorld, TheCrcLinesAreTheSameWithAndWithoutTheCapture) {
    Populate();
    std::vector<unsigned> runs[2];
    for (int capture = 0; capture < 2; capture++) {
        // The first pass runs with the capture off and the second with it on, both from the same
        // seed, so a capture that drew a number or changed an object would split the two lists.
        ExtraSyncInfo = capture == 1;
#if TV2_EDITION_QM
        Game::EnableMPSyncDebug = capture == 1;
#endif
        Scen->RandomNumber = Random2Class(0x5EED);
        for (Frame = 0; Frame < 40; Frame++) {
            Compute_Game_CRC();
            runs[capture].push_back(GameCRC);
        }
    }
#if TV2_EDITION_QM
    Game::EnableMPSyncDebug = false;
#endif
    EXPECT_EQ(runs[0], runs[1]);
    // Frame 39 is the last of the loop and falls in slot 39. The three vehicles are those of
    // Populate.
    EXPECT_EQ(SyncStates[39 & 255].Frame, 39);
    EXPECT_EQ(SyncStates[39].UnitCount, 3);
}

TEST_F(SyncWorld, ThePerSlotDumpPrintsItsCaptureAndMarksOnlyItsOwnRingEntry) {
    Populate();
    ExtraSyncInfo = true;
#if TV2_EDITION_QM
    Game::EnableMPSyncDebug = true;
#endif
    // Half speed on a soldier: the captured byte reads -128; a vehicle at full speed stores 0.
    Infantry[0]->Speed = 0.5;
    // Speed is scaled by 256 and kept in one signed byte: 0.5 gives 128, which reads as -128, and
    // 1.0 gives 256, whose low byte is 0.
    Infantry[1]->Speed = 1.0;
    Run_Frames(100);
#if TV2_EDITION_QM
    Game::EnableMPSyncDebug = false;
#endif
    EXPECT_EQ(Write_Sync_File(100, nullptr), 0);
    std::string const dump = tv2test::read_file(Tree.write_dir() + "/SYNC0_100.TXT");
    EXPECT_TRUE(Has_Line(dump, "Frame: 100")) << dump;
    EXPECT_TRUE(Has_Line(dump, "Slot: 100")) << dump;
    char marked[64];
    // The ring entry is printed in hexadecimal without leading zeros, followed by the mark for the
    // slot being dumped.
    std::snprintf(marked, sizeof marked, "CRC[100]=%x  *****", CRC[100]);
    EXPECT_TRUE(Has_Line(dump, marked)) << dump;
    // The first and the last place of the stars are the same, so just one entry is marked.
    EXPECT_EQ(dump.find("*****"), dump.rfind("*****"));
    EXPECT_TRUE(Has_Line(dump, "Ann: IsHuman:1  Color:  ID:0  HouseType:Gold")) << dump;
    // Jade has no player and is neither neutral nor special: no name.
    EXPECT_TRUE(Has_Line(dump, ": IsHuman:0  Color:  ID:1  HouseType:Jade")) << dump;
    EXPECT_TRUE(Has_Line(dump, "--------------------  Buildings -------------------")) << dump;
    EXPECT_TRUE(Has_Line(dump, "-------------------- Ann Units -------------------")) << dump;
    // Gold's soldier: 1290 / 10 = 129 (0x81), 2300 / 10 = 230 (0xe6); facing 0x4000 is 64.
    EXPECT_TRUE(Has_Line(dump, "COORD:e60081   Facing:64   Mission:255   Type:0(TRIFLE)   Tgt:(0) Speed:-128 "
                               "NavCom:(0)"))
        << dump;
    // Jade's soldier stands at 3001, 777. Divided by ten with the remainder dropped, these are 300
    // (0x12c) and 77 (0x4d), with y in the upper half; the facing 0x8000 is 128.
    EXPECT_NE(dump.find("COORD:4d012c   Facing:128   Mission:255   Type:0(TRIFLE)   Tgt:(0) Speed:0 "),
              std::string::npos)
        << dump;
    // The vehicle at full speed: its speed byte is not printed in the vehicles' line, so it is
    // read from the capture.
    EXPECT_EQ(SyncStates[100].Objects[SyncStates[100].InfantryCount].Speed, 0);
    // Gold's first vehicle aims at Jade's (a techno: heap number 0) and drives to cell 5,7.
    EXPECT_NE(dump.find("Tgt:Unit(0)  NavCom:Cell(" + std::to_string(5 | (7 << 16)) + ")"), std::string::npos)
        << dump;
    // The light has no type; the vehicle in the ground layer names its house.
    EXPECT_NE(dump.find("Light\t(Type:0) Owner: None"), std::string::npos) << dump;
    // The owner is given by the player's name, Ann, although the house is Gold.
    EXPECT_NE(dump.find("Unit\t(Type:0(TTANK)) Owner: Ann\n"), std::string::npos) << dump;
}

TEST_F(SyncWorld, OutOfSyncWithExtraInfoWritesTheWholeRingOneFileASlot) {
    Populate();
    ExtraSyncInfo = true;
    // A second human house is needed as the sender of the frame report, because the local house is
    // not the one to disagree with itself.
    HouseClass* other = new HouseClass(HouseTypes[0]);
    other->IsHuman = true;
    EventClass info(other->ID, EVENT_FRAMEINFO);
    info.Frame = 5;
    // Any value that differs from the sum computed for frame 5 will do. The frames are run before
    // the event is queued, so the ring already holds the sum it is compared with.
    info.EventData.FrameInfo.CRC = 0x5EED;
    Run_Frames(5);
    DoList.Add(info);
    // The return of 0 is the out-of-sync outcome, and the files are written within this call.
    EXPECT_EQ(Execute_DoList(0, 0, nullptr, nullptr, nullptr), 0);
    // All 256 slots get a file, although only frames 0 to 5 were run.
    for (int slot = 0; slot < 256; slot++) {
        char name[32];
        std::snprintf(name, sizeof name, "/SYNC0_%03d.TXT", slot);
        std::string const dump = tv2test::read_file(Tree.write_dir() + name);
        ASSERT_FALSE(dump.empty()) << name;
        size_t const mark = dump.find("  *****");
        ASSERT_NE(mark, std::string::npos) << name;
        EXPECT_EQ(mark, dump.rfind("  *****")) << name;
        std::string const entry = "CRC[" + std::to_string(slot) + "]=";
        // Searching back from the mark, the slot's own entry must begin right after the nearest
        // line feed. This shows that the mark is on this slot's line and not merely somewhere in
        // the file.
        EXPECT_EQ(dump.rfind(entry, mark), dump.rfind('\n', mark) + 1) << name;
        EXPECT_NE(dump.find("ID:           " + std::to_string(other->ID)), std::string::npos) << name;
    }
}

TEST(SyncBuffer, TheBufferIsKeptWhileTheSlackFitsAndGrowsByWholeSteps) {
    struct Case {
        unsigned need;
        unsigned capacity;
        bool grew;
    };
    // A need fits while it leaves 1024 bytes of slack. 131072 - 1024 just fits, one byte more
    // grows the buffer by a 65536 step to 196608, and 200000 + 1024 passes that size too and ends
    // at 262144.
    for (Case const& c : {Case{131072 - 1024, 131072, false}, Case{131072 - 1023, 196608, true},
                          Case{0, 131072, false}, Case{200000, 262144, true},
                          // A frame needing 20 MiB gets the 16 MiB limit.
                          Case{20u << 20, 16u << 20, true}}) {
        SyncState state;
        EXPECT_EQ(state.BufferCapacity, 131072u);
        // The result tells whether the capacity grew, not whether memory was obtained: with a need
        // of 0 it is false, yet the buffer exists afterwards.
        EXPECT_EQ(state.Reserve(c.need), c.grew) << c.need;
        EXPECT_EQ(state.BufferCapacity, c.capacity) << c.need;
        EXPECT_NE(state.Buffer, nullptr);
    }
}

TEST(SyncBuffer, AtTheLimitItGrowsNoFurther) {
    SyncState state;
    EXPECT_TRUE(state.Reserve(20u << 20));
    // False here comes with a buffer smaller than the need, so a caller must compare the capacity
    // itself before it writes.
    EXPECT_FALSE(state.Reserve(30u << 20));
    EXPECT_EQ(state.BufferCapacity, 16u << 20);
}

// A capture that does not fit the largest buffer keeps the records that fit and says where it was
// cut; only the frame's own record gets a buffer.
TEST_F(SyncWorld, ACaptureBeyondTheLimitIsCutWithOneLine) {
    unsigned const saved = SyncBufferLimit;
    // With the limit equal to the starting capacity no growth is possible. The setting is global,
    // so it is put back as soon as the capture is done.
    SyncBufferLimit = 131072;
    // 1300 records of 104 bytes need 135200 bytes, more than the 131072 allowed.
    for (int i = 0; i < 1300; i++) Soldier(Gold, 100 + i, 200, 0);
    int buffers = 0;
    for (SyncState const& state : SyncStates) buffers += state.Buffer != nullptr;
    SyncState& state = SyncStates[77];
    // The ring is shared by all tests, so this slot may already own a buffer. The final count
    // expects one more only if it did not.
    bool const had = state.Buffer != nullptr;
    Frame = 77;
    testing::internal::CaptureStderr();
    Capture_Sync_State(77, 5);
    std::string const said = testing::internal::GetCapturedStderr();
    SyncBufferLimit = saved;
    EXPECT_EQ(state.BufferCapacity, 131072u);
    // 131072 / 104 gives 1260 records, so 40 soldiers are dropped. The 32 bytes left over are too
    // few for a 40-byte layer entry, which is why the layer and logic counts below are zero.
    int const fit = int(131072 / sizeof(SyncObjectEntry));
    EXPECT_EQ(state.InfantryCount, fit);
    EXPECT_EQ(state.ObjectCount, fit);
    EXPECT_EQ(state.LayerCounts[LAYER_GROUND], 0);
    EXPECT_EQ(state.LogicCount, 0);
    EXPECT_NE(said.find("sync: the capture of frame 77 was cut at 128 KiB"), std::string::npos) << said;
    int after = 0;
    for (SyncState const& other : SyncStates) after += other.Buffer != nullptr;
    EXPECT_EQ(after, buffers + (had ? 0 : 1));
}

TEST_F(SyncWorld, TheNeedCountsEveryListAndASteadyGameAllocatesNothingAFrame) {
    Populate();
    // Six technos at 104 bytes, and the ground layer's six, the top layer's light and the
    // logic layer's three vehicles at 40.
    EXPECT_EQ(Sync_State_Needed(), 6u * 104 + 10u * 40);
    ExtraSyncInfo = true;
#if TV2_EDITION_QM
    Game::EnableMPSyncDebug = true;
#endif
    // Every slot's buffer is made in the first lap.
    for (Frame = 0; Frame < 256; Frame++) Compute_Game_CRC();
    tv2test::MemoryMeter meter;
    // The frame number runs on from 256, which falls in slot 0 again, so these frames reuse the
    // buffers of the first lap. A peak of 0 covers the computing of the sum as well as the
    // capture.
    for (; Frame < 600; Frame++) Compute_Game_CRC();
    EXPECT_EQ(meter.peak(), 0u);
#if TV2_EDITION_QM
    Game::EnableMPSyncDebug = false;
#endif
}

// ---- Formats ----

TEST_F(SyncWorld, TheFormatCases) {
    Populate();
    // A house with nothing of its own.
    HouseClass* empty = new HouseClass(HouseTypes[1]);
    // An animation that is skipped leaves a gap in the full dump's layer indices.
    Layer_Thing(LAYER_AIR, RTTI_ANIM, 12, Coord(100, 200, 0));
    Layer_Thing(LAYER_AIR, RTTI_ANIM, -2, Coord(100, 300, 0));
    Layer_Thing(LAYER_AIR, RTTI_ANIM, 13, Coord(100, 400, 0));
    // Full speed prints 256 in the full dump.
    Infantry[0]->Speed = 1.0;
    // The sender -1 shows how the number is printed: as 32 bits in hexadecimal, hence the eight
    // f's expected below.
    EventClass info(-1, EVENT_FRAMEINFO);
    info.Frame = 9;
    info.EventData.FrameInfo.CRC = 0xABCDEF12;
    info.EventData.FrameInfo.CommandCount = 3;
    info.EventData.FrameInfo.Delay = 2;
    std::string const dump = Full_Dump(&info);

    EXPECT_TRUE(Has_Line(dump, "ID:           ffffffff")) << dump;
    EXPECT_TRUE(Has_Line(dump, "CRC:          abcdef12")) << dump;
    EXPECT_TRUE(Has_Line(dump, "CommandCount: 3")) << dump;
    EXPECT_TRUE(Has_Line(dump, "Delay:        2")) << dump;
    EXPECT_TRUE(Has_Line(dump, "Average FPS: 0")) << dump;
    // The build record is empty here: number 0, no name and no date. The line ends in a carriage
    // return, so it is searched for with find and not with Has_Line.
    EXPECT_NE(dump.find("Release Build: 0 by  - \r\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("CPU "), std::string::npos) << dump;
    // The skipped animation's index 1 is used up: 0 and 2 are printed.
    size_t const air = dump.find(">>>> MAP LAYER " + std::to_string(LAYER_AIR) + " <<<<");
    ASSERT_NE(air, std::string::npos);
    // Cuts out this one layer's section. Starting four characters on skips the layer's own ">>>>"
    // and finds the next one; with none left, the section would run to the end of the text.
    std::string const layer = dump.substr(air, dump.find(">>>>", air + 4) - air);
    // The animation at 100, 200 prints as 20 (0x14) over 10 (0xa), which is 14000a. The one at
    // 100, 400 has y 40 (0x28) and so gives 28000a.
    EXPECT_NE(layer.find("Object 0: 14000a "), std::string::npos) << layer;
    EXPECT_NE(layer.find("Object 2: 28000a "), std::string::npos) << layer;
    EXPECT_EQ(layer.find("Object 1: "), std::string::npos) << layer;
    // 43 tables, each with its header; the house table's has 19 stars.
    size_t tables = 0;
    for (size_t at = dump.find("Index     CRC\n"); at != std::string::npos;
         at = dump.find("Index     CRC\n", at + 1))
        tables++;
    EXPECT_EQ(tables, 43u);
    EXPECT_NE(dump.find("\n\n*************** House CRCs*******************\n\n"), std::string::npos);
    EXPECT_NE(dump.find("\n\n*************** House Type CRCs**************\n\n"), std::string::npos);
    EXPECT_NE(dump.find("*************** Em Pulse CRCs**************\n\nIndex     CRC\n"
                        "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n"),
              std::string::npos);

#if TV2_EDITION_QM
    EXPECT_TRUE(Has_Line(dump, "---Player Details---")) << dump;
    // Number 2 is the third house, the one without objects. Its type is also Jade, so only the
    // number tells the two apart in this edition.
    EXPECT_TRUE(Has_Line(dump, "-------------------- Jade (2) Units -------------------")) << dump;
    EXPECT_TRUE(Has_Line(dump, "-------------------- Jade (2) Infantry -------------------")) << dump;
    // Centres; full speed prints 256; the target's and the destination's centres.
    EXPECT_NE(dump.find("COORD:1290,2300  Facing:64  Mission:"), std::string::npos) << dump;
    Coord const goal = Map[Cell(5, 7)].Center_Coord();
    Coord const aim = Units[1]->Center_Coord();
    EXPECT_NE(dump.find("TarCom:Unit(" + std::to_string(aim.X) + "," + std::to_string(aim.Y) +
                        ")  NavCom:Cell(" + std::to_string(goal.X) + "," + std::to_string(goal.Y) + ")"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("Speed:0  NavCom:None(0,0)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Owner: Gold(0)"), std::string::npos) << dump;
#else
    EXPECT_FALSE(Has_Line(dump, "---Player Details---")) << dump;
    EXPECT_TRUE(Has_Line(dump, "-------------------- Jade Units -------------------")) << dump;
    EXPECT_TRUE(Has_Line(dump, "-------------------- Jade Infantry -------------------")) << dump;
    EXPECT_NE(dump.find("COORD:e60081   Facing:64   Mission:"), std::string::npos) << dump;
    // The building's own reference: the object kind over its number.
    char own[64];
    // The kind fills the top eight bits and the object's number the lower 24, so a number is cut
    // to 0xFFFFFF before the two are joined.
    std::snprintf(own, sizeof own, "Tgt:%x\n",
                  (unsigned(RTTI_ABSTRACT) << 24) | (unsigned(Buildings[0]->ID) & 0xFFFFFF));
    EXPECT_NE(dump.find(own), std::string::npos) << dump;
    EXPECT_NE(dump.find("Owner: Gold\n"), std::string::npos) << dump;
#endif
    EXPECT_NE(dump.find("Speed:256"), std::string::npos) << dump;
    // The house without objects has a header in each pass all the same.
    size_t headers = 0;
    for (size_t at = dump.find(" Aircraft ----"); at != std::string::npos;
         at = dump.find(" Aircraft ----", at + 1))
        headers++;
    // One header for each of Gold, Jade and the empty house, although none of them owns an
    // aircraft.
    EXPECT_EQ(headers, 3u) << dump;
    (void)empty;
}

// Two debris pieces in flight fill their table. The lines were worked out with python's
// zlib.crc32 over each piece's bytes in checksum order (identifier, dirty flag, strength, the
// object flags, position, marker, type, owner, expiring, hidden, frames left): the first line
// covers the first piece's 40 bytes, the second both pieces' 88.
TEST_F(SyncWorld, TheVoxelAnimTableListsEveryPieceInFlight) {
    VoxelAnimTypeClass* kind = VoxelAnimTypeClass::Find_Or_Make("TDEBRIS");
    kind->ID = 0x33;
    // Sets each value that goes into the sum, so the expected lines do not hang on what the
    // constructor leaves. A piece enters the table when it is made, which is why the result for
    // the first one can be dropped.
    auto const piece = [](int id, bool dirty, int strength, bool on_map, bool redraw, bool limbo, Coord at,
                          int marker, bool expiring, bool hidden, int frames) {
        VoxelAnimClass* made = new VoxelAnimClass();
        made->ID = id;
        made->Dirty = dirty;
        made->Strength = strength;
        made->IsOnMap = on_map;
        made->NeedsRedraw = redraw;
        made->IsSelected = false;
        made->IsInLimbo = limbo;
        made->HasParachute = false;
        made->OnBridge = false;
        made->IsFalling = false;
        made->DiesOnLanding = false;
        made->IsAlive = true;
        made->Location = at;
        made->Marker = marker;
        made->IsExpiring = expiring;
        made->IsHidden = hidden;
        made->RemainingFrames = frames;
        return made;
    };
    piece(0x101, false, 77, true, false, false, Coord(1000, 2000, 30), -1, false, false, 40);
    // A piece feeds 4 bytes of identifier, 1 dirty flag, 4 of strength, 9 object flags, 12 of
    // position, 4 of marker, 2 flags and 4 of frames, 40 in all. This one also has a type and an
    // owner at 4 bytes each, so it adds 48 and brings the total to 88.
    VoxelAnimClass* second = piece(0x102, true, 5, false, true, true, Coord(256, 512, 0), 7, true, true, 3);
    second->Type = kind;
    second->OwnerHouse = Jade;
    std::string const dump = Full_Dump();
    // The pieces are cleared away before the checks, because a failing ASSERT leaves the test at
    // once.
    VoxelAnimClass::Init_Clear();

    std::string const header = "*************** Voxel Anim CRCs**************\n\nIndex     CRC\n"
                               "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n";
    size_t const at = dump.find(header);
    ASSERT_NE(at, std::string::npos) << dump;
    size_t const body = at + header.size();
    // The sum runs on from row to row, so a change in the first piece alters each line after it as
    // well. Comparing up to the blank line also proves that there are no further rows.
    EXPECT_EQ(dump.substr(body, dump.find("\n\n", body) - body), "00000      f500cf76\n"
                                                                 "00001      53c84f23")
        << dump;
}

TEST_F(SyncWorld, TheTriggerTablesListTypesEventsAndActions) {
    TriggerTypeClass* type = TriggerTypeClass::Find_Or_Make("TRIG1");
    type->ID = 0x41;
    TEventClass* event = new TEventClass;
    event->ID = 0x42;
    event->Event = TEventType(13);
    event->Data = 30;
    TActionClass* action = new TActionClass;
    action->ID = 0x43;
    action->Action = TActionType(28);
    action->Value = 5;
    type->FirstEvent = event;
    type->FirstAction = action;
    std::string const dump = Full_Dump();
    // The terms in the order the classes feed them, computed here.
    CRCEngine type_crc;
    type_crc(0x41);
    type_crc(false);
    type_crc("TRIG1");
    type_crc("TRIG1");
    type_crc("");
    // The type feeds only the numbers of its first event and first action. Their contents show up
    // in the event and action tables instead.
    type_crc(0x42);
    type_crc(0x43);
    CRCEngine event_crc;
    event_crc(0x42);
    event_crc(false);
    event_crc(13);
    event_crc(30);
    CRCEngine action_crc;
    action_crc(0x43);
    action_crc(false);
    action_crc(28);
    action_crc(5);
    // The expected sums come from literals and the dump is already read, so the objects can go
    // before the checks that may end the test early.
    TriggerTypeClass::Delete_All();
    for (auto const& table : {std::pair<char const*, uint32_t>{"Trigger Type CRCs", type_crc.Accumulator()},
                              {"Event CRCs", event_crc.Accumulator()},
                              {"Action CRCs", action_crc.Accumulator()}}) {
        std::string const header = std::string("*************** ") + table.first +
                                   "**************\n\nIndex     CRC\n"
                                   "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n";
        size_t const at = dump.find(header);
        ASSERT_NE(at, std::string::npos) << table.first;
        size_t const body = at + header.size();
        char line[32];
        // Five digits of index, six blanks and the sum padded to eight digits. The whole table is
        // compared with this one line, so a second row would fail.
        std::snprintf(line, sizeof line, "00000      %08x", table.second);
        EXPECT_EQ(dump.substr(body, dump.find("\n\n", body) - body), line) << table.first;
    }
}

TEST_F(SyncWorld, TheTagTablesListTagTypesTagsAndLiveTriggers) {
    TriggerTypeClass* type = TriggerTypeClass::Find_Or_Make("TRIG2");
    type->ID = 0x51;
    TagTypeClass* tag_type = new TagTypeClass("TAG2");
    tag_type->ID = 0x52;
    tag_type->IsPersistant = PERSISTANT_PERSISTANT;
    tag_type->FirstTrigger = type;
    TagClass* tag = new TagClass(tag_type);
    tag->ID = 0x53;
    // Making the tag has already made a trigger for the tag type's first trigger type. It gets a
    // known number here because that number is a term of both the tag's sum and its own.
    TriggerClass* trigger = tag->AttachedTrigger;
    ASSERT_NE(trigger, nullptr);
    trigger->ID = 0x54;
    trigger->EventsTripped = 6;
    std::string const dump = Full_Dump();
    // The tag type's last term is its persistence, 2. The number of its first trigger type, 0x51,
    // is not among the terms and appears only in the live trigger's sum.
    CRCEngine tag_type_crc;
    tag_type_crc(0x52);
    tag_type_crc(false);
    tag_type_crc("TAG2");
    tag_type_crc("TAG2");
    tag_type_crc("");
    tag_type_crc(2);
    CRCEngine tag_crc;
    tag_crc(0x53);
    tag_crc(false);
    tag_crc(0x52);
    tag_crc(0x54);
    tag_crc(false);
    CRCEngine trigger_crc;
    trigger_crc(0x54);
    trigger_crc(false);
    trigger_crc(0x51);
    trigger_crc(false);
    trigger_crc(true);
    trigger_crc(0);
    trigger_crc(6);
    // What refers to something goes before what it refers to: the tag first, then whatever its
    // deletion put off, then the tag type and finally the trigger types.
    delete tag;
    Process_Deferred_Deletion();
    delete tag_type;
    TriggerTypeClass::Delete_All();
    for (auto const& table : {std::pair<char const*, uint32_t>{"Tag Type CRCs", tag_type_crc.Accumulator()},
                              {"Tag CRCs", tag_crc.Accumulator()},
                              {"Trigger CRCs", trigger_crc.Accumulator()}}) {
        std::string const header = std::string("*************** ") + table.first +
                                   "**************\n\nIndex     CRC\n"
                                   "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n";
        size_t const at = dump.find(header);
        ASSERT_NE(at, std::string::npos) << table.first;
        size_t const body = at + header.size();
        char line[32];
        std::snprintf(line, sizeof line, "00000      %08x", table.second);
        EXPECT_EQ(dump.substr(body, dump.find("\n\n", body) - body), line) << table.first;
    }
}

TEST_F(SyncWorld, TheLocalHouseIndexNamesTheFile) {
    // Two houses exist already, so indices 2 to 10 make eleven. House 10 shows that the file name
    // takes the number without padding, while the slot after it is always filled to three digits.
    for (int i = 2; i <= 10; i++) new HouseClass(HouseTypes[0]);
    PlayerPtr = Houses[10];
    PlayerPtr->ID = 10;
    EXPECT_EQ(Print_CRCs(nullptr), 0);
    EXPECT_EQ(Write_Sync_File(3, nullptr), 0);
    EXPECT_TRUE(std::filesystem::exists(Tree.write_dir() + "/SYNC10.TXT"));
    EXPECT_TRUE(std::filesystem::exists(Tree.write_dir() + "/SYNC10_003.TXT"));
}

TEST_F(SyncWorld, AnOwnerPastTheEighthHouseIsNamedByItsIndex) {
    for (int i = 2; i <= 9; i++) new HouseClass(HouseTypes[0]);
    Layer_Thing(LAYER_GROUND, RTTI_LIGHT, 1, Coord(0, 0, 0));
    // House 9 lies beyond the eight houses a capture records, so no name is stored for it and the
    // dump prints the bare number.
    Vehicle(Houses[9], 512, 512, 0, 0);
    ExtraSyncInfo = true;
#if TV2_EDITION_QM
    Game::EnableMPSyncDebug = true;
#endif
    Frame = 4;
    Compute_Game_CRC();
#if TV2_EDITION_QM
    Game::EnableMPSyncDebug = false;
#endif
    EXPECT_EQ(Write_Sync_File(4, nullptr), 0);
    std::string const dump = tv2test::read_file(Tree.write_dir() + "/SYNC0_004.TXT");
    EXPECT_NE(dump.find("Unit\t(Type:0(TTANK)) Owner: 9\n"), std::string::npos) << dump;
    // Eight house entries only.
    EXPECT_EQ(SyncStates[4].Houses[7].HouseIndex, 7);
}

TEST(BuildTexts, TheBuildRecordsTexts) {
    char buffer[128];
    // With an empty build time the function must leave the caller's buffer alone, which only text
    // already in it can show.
    std::strcpy(buffer, "kept");
    FILETIME const saved = BuildFileTime;
    BuildFileTime = {};
    EXPECT_STREQ(Build_Date_String(buffer, sizeof buffer), "kept");
    // 2000-01-01 00:00:00 and 2024-02-29 13:14:15, as 100 ns since 1601 (python's datetime).
    struct Case {
        unsigned long long ticks;
        char const* text;
    };
    for (Case const& c : {Case{125911584000000000ull, "01/01/2000 - 00:00:00"},
                          Case{133536860550000000ull, "02/29/2024 - 13:14:15"}}) {
        // The 64-bit count is split into the two halves of a FILETIME. The cast to DWORD keeps the
        // low 32 bits.
        BuildFileTime.dwLowDateTime = DWORD(c.ticks);
        BuildFileTime.dwHighDateTime = DWORD(c.ticks >> 32);
        EXPECT_STREQ(Build_Date_String(buffer, sizeof buffer), c.text);
    }
    BuildFileTime = saved;
    EXPECT_STREQ(Build_Number_String(buffer, sizeof buffer), "0");
    // Fills the name to its last byte without a terminator, so the function has to stop by itself
    // after 32 characters.
    std::memset(BuildByName, 'b', sizeof BuildByName);
    EXPECT_EQ(std::string(Build_By_String(buffer, sizeof buffer)), std::string(BuildByName, 32));
    // The name is global and appears in the dump's build line, so it is emptied again for the
    // other tests.
    BuildByName[0] = '\0';
}

TEST(DebugPage, PrintfWritesAtTheCursorOnlyWhileTheWindowIsOn) {
    MonoClass page;
    page.Set_Cursor(3, 1);
    // The switch is off, so neither the text nor the cursor may change; the printing below still
    // starts at column 3 of row 1.
    page.Printf("House %s:%x\n", "Gold", 0);
    EXPECT_EQ(std::string(page.Text[1], 3), "   ");
    EXPECT_EQ(std::string(page.Text[1] + 3, 6), "      ");
    MonoClass::Enabled = true;
    page.Printf("House %s:%x\nLogic:%x", "Gold", 0, 0xBEEF);
    MonoClass::Enabled = false;
    // Nothing wraps: the line feed prints a blank and the rest goes on along the same row, while
    // the cursor moves to the next row's start.
    EXPECT_EQ(std::string(page.Text[1] + 3, 23), "House Gold:0 Logic:beef");
    EXPECT_EQ(std::string(page.Text[2], 10), "          ");
    EXPECT_EQ(page.CursorX, 10);
    EXPECT_EQ(page.CursorY, 2);
    // The cursor is stored as given, even when it lies off the page; it is not clamped.
    page.Set_Cursor(200, -4);
    EXPECT_EQ(page.CursorX, 200);
    EXPECT_EQ(page.CursorY, -4);
}

// ---- The [SyncBug] keys ----

TEST_F(SyncWorld, TheSyncBugKeys) {
    struct Case {
        char const* text;
        int frame;
        int type;
        int id;
        int kind;
        bool cell;
        int print;
    };
    // An overlong value must be treated as an unknown type, giving 0.
    std::string const long_type = "[SyncBug]\nType=" + std::string(100, 'U') + "\n";
    // A cell the made map holds.
    Cell on_map = CELL_NONE;
    // Not every pair of small numbers is a cell of the map, so the first valid one on the diagonal
    // is looked up rather than assumed.
    for (int i = 1; i < 64 && on_map == CELL_NONE; i++)
        if (Map.Is_Valid(Cell(short(i), short(i)))) on_map = Cell(short(i), short(i));
    ASSERT_FALSE(on_map == CELL_NONE);
    // 301989893 is 18 * 16777216 + 5, so the target splits into kind 18 and number 5.
    std::string const named =
        "[SyncBug]\nFrame=12\nType=building\nTarget=301989893\nCell=" + std::to_string(on_map.X) + "," +
        std::to_string(on_map.Y) + "\nPrintCRC=100\n";
    // The case that sets every key comes early, so the later ones also show that a key left out
    // goes back to its default. Type names match in any case of letters, and a cell that is 0,0,
    // off the map, incomplete or followed by other text gives none.
    for (Case const& c : {
             Case{"", 2147483647, 0, 0xFFFFFF, 0xFF, false, 2147483647},
             Case{named.c_str(), 12, RTTI_BUILDING, 5, 18, true, 100},
             Case{"[SyncBug]\nType=Infantry\nCell=0,0\nPrintCRC=-7\n", 2147483647, RTTI_INFANTRY, 0xFFFFFF,
                  0xFF, false, -7},
             Case{"[SyncBug]\nType=UNIT\nCell=300,2\n", 2147483647, RTTI_UNIT, 0xFFFFFF, 0xFF, false,
                  2147483647},
             Case{"[SyncBug]\nType=aircraft\nCell=-1,5\n", 2147483647, RTTI_AIRCRAFT, 0xFFFFFF, 0xFF, false,
                  2147483647},
             Case{"[SyncBug]\nType=Anim\nCell=7\n", 2147483647, RTTI_ANIM, 0xFFFFFF, 0xFF, false, 2147483647},
             Case{"[SyncBug]\nType=BULLET\nCell=2,3x\n", 2147483647, RTTI_BULLET, 0xFFFFFF, 0xFF, false,
                  2147483647},
             Case{long_type.c_str(), 2147483647, 0, 0xFFFFFF, 0xFF, false, 2147483647},
         }) {
        INIClass ini;
        std::string const text = c.text;
        // A straw of no length would read without a bound: the fresh file is left empty.
        if (!text.empty()) {
            // The straw reads from the string's own memory, so the copy made above has to live
            // until the load is done.
            BufferStraw straw(text.data(), int(text.size()));
            ini.Load(straw, false);
        }
        Session.Read_SyncBug_Settings(ini);
        EXPECT_EQ(Session.SyncBugFrame, c.frame) << c.text;
        EXPECT_EQ(Session.SyncBugType, c.type) << c.text;
        EXPECT_EQ(Session.SyncBugTarget.ID, c.id) << c.text;
        EXPECT_EQ(Session.SyncBugTarget.Kind, c.kind) << c.text;
        EXPECT_EQ(Session.SyncBugCell != nullptr, c.cell) << c.text;
        if (c.cell) {
            EXPECT_EQ(Session.SyncBugCell, &Map[on_map]) << c.text;
        }
        EXPECT_EQ(Session.SyncBugPrintCRC, c.print) << c.text;
    }
    // The session is shared by all tests, and the cell pointer leads into the map that TearDown
    // frees, so neither may be left set.
    Session.SyncBugPrintCRC = 2147483647;
    Session.SyncBugCell = nullptr;
}

} // namespace sync_dump_test
