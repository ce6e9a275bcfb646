// Seeded trigger sections over every event number, data kind and action number of the edition:
// through a write and a read into a fresh world, through python's INI reader, and through a save.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "files/crc.h"
#include "objects/waypoint.h"
#include "save/swizzle.h"
#include "tests/engine/triggers/trigger_world.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// The literal counts expected from python further down must change together with this number.
constexpr int TYPES = 300;

// Text draws an index from 0 to 2, so a name added here is not used until that range grows as
// well.
char const* const COUNTRIES[] = {"DemoHouse", "DemoRival", "DemoThird"};

// Canonical lines: named houses, links to earlier types only, existing team types, and each
// event or action in the kind its needs code writes.
struct Generator {
    explicit Generator(unsigned seed) : random(seed) {}

    // Both bounds are included. All randomness of the generator comes through here, so within one
    // build a seed gives the same text each time.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    std::string Waypoint() { return Waypoint_To_Name(Pick(0, 701)); }
    // The text starts with a comma, so it is appended directly to a value and adds four fields.
    std::string Bounds() {
        std::string text;
        for (int i = 0; i < 4; i++) text += "," + std::to_string(Pick(-5, 300));
        return text;
    }

    // Writes number, kind and value. The needs code picks the kind: event 23 has code 12 and
    // becomes, say, "23,1,TEAM3", while code 43 takes both a count and a type name. Only TEAM0 to
    // TEAM4 are drawn, the five that the fixture makes beforehand.
    std::string Event(int number) {
        std::string const head = std::to_string(number);
        int const needs = Event_Needs(TEventType(number));
        if (needs == 12) return head + ",1,TEAM" + std::to_string(Pick(0, 4));
        if (needs == 43)
            return head + ",2," + std::to_string(Pick(-2, 9)) + ",TYPE" + std::to_string(Pick(0, 9));
        return head + ",0," + std::to_string(Pick(-100, 100000));
    }

    // Writes number, kind, value, four bounds and a last field that is a waypoint, a number or a
    // small index. The needs code alone does not settle the kind: code 43 puts a type name in the
    // value field in one edition and a plain number in the other. `self` is the index of the type
    // being written and limits which triggers it may name.
    std::string Action(int number, int self) {
        std::string const head = std::to_string(number);
        int const code = Action_Needs(TActionType(number));
        std::string const value = std::to_string(Pick(-1000, 1000));
        std::string const type_name = "TYPE" + std::to_string(Pick(0, 9));
        if (TV2_EDITION_QM && (code == 43 || code == 47))
            return head + ",9," + type_name + Bounds() + "," + value;
        if (TV2_EDITION_QM && code == 45) return head + ",10," + type_name + Bounds() + "," + Waypoint();
        if (TV2_EDITION_QM && code == 46)
            return head + ",11," + value + Bounds() + "," + std::to_string(Pick(0, 9));
        if (!TV2_EDITION_QM && code == 43)
            return head + ",9," + value + Bounds() + "," + std::to_string(Pick(0, 9));
        if (code == 40) return head + ",5,TEAM" + std::to_string(Pick(0, 4)) + Bounds() + "," + value;
        if (code == 12 || code == 34)
            return head + ",1,TEAM" + std::to_string(Pick(0, 4)) + Bounds() + "," + Waypoint();
        // Names of one or two characters are indices: the types named are those of three or more.
        if (code == 11 && self > 10)
            return head + ",2,T" + std::to_string(Pick(10, self - 1)) + Bounds() + "," + Waypoint();
        if (code == 1) return head + ",8,none" + Bounds() + "," + Waypoint();
        if (code == 3 || code == 38) return head + ",7,<none>" + Bounds() + "," + Waypoint();
        if (code == 4) return head + ",6,<none>" + Bounds() + "," + Waypoint();
        if (code == 39) {
            // About one text in four is the value -1 instead of a label.
            std::string const text = Pick(0, 3) == 0 ? "-1" : "Label" + std::to_string(Pick(0, 99));
            return head + ",4," + text + Bounds() + "," + Waypoint();
        }
        // Also taken for code 11 in types 0 to 10, which have no earlier name of three characters
        // to point at. Type 11 is the first that does, and it can only name T10.
        return head + ",0," + value + Bounds() + "," + Waypoint();
    }

    std::string Text() {
        // The three sections grow side by side under the same keys. A type without events or
        // actions still gets a line with count 0, so each section ends with TYPES entries.
        std::string triggers = "[Triggers]\n", events = "[Events]\n", actions = "[Actions]\n";
        // These counters run on across all types, so the numbers are handed out in turn and not
        // left to chance. Actions start at 1 because number 0 is not generated.
        int event = 0, action = 1;
        for (int t = 0; t < TYPES; t++) {
            std::string const key = "T" + std::to_string(t);
            // About one type in three gets a link. It points to a lower index, so links cannot
            // form a loop, and type 0 has none.
            std::string link = t > 0 && Pick(0, 2) == 0 ? "T" + std::to_string(Pick(0, t - 1)) : "<none>";
            triggers += key + "=" + COUNTRIES[Pick(0, 2)] + "," + link + ",Name " + std::to_string(t);
            for (int i = 0; i < 5; i++) triggers += "," + std::to_string(Pick(0, 1));
            triggers += "\n";
            int const event_count = Pick(0, 4);
            events += key + "=" + std::to_string(event_count);
            for (int i = 0; i < event_count; i++) {
                // Every number of the edition, and now and then one beyond.
                int const number = Pick(0, 9) == 0 ? TEVENT_COUNT + Pick(0, 20) : event++ % TEVENT_COUNT;
                events += "," + Event(number);
            }
            events += "\n";
            int const action_count = Pick(0, 4);
            actions += key + "=" + std::to_string(action_count);
            for (int i = 0; i < action_count; i++) {
                // One draw in ten goes beyond the edition and leaves the counter alone. Otherwise
                // counter 1 gives number 1, TACTION_COUNT - 1 gives the last number, and
                // TACTION_COUNT wraps back to 1.
                int const number =
                    Pick(0, 9) == 0 ? TACTION_COUNT + Pick(0, 20) : 1 + (action++ - 1) % (TACTION_COUNT - 1);
                actions += "," + Action(number, t);
            }
            actions += "\n";
        }
        // The test compares these with the edition's counts to know that each number occurred. The
        // action counter began at 1, so reaching TACTION_COUNT means TACTION_COUNT - 1 numbers
        // were given out, which is all of them without 0.
        covered_events = event;
        covered_actions = action;
        return triggers + events + actions;
    }

    std::mt19937 random;
    int covered_events = 0;
    int covered_actions = 0;
};

struct TriggerTrips : TriggerWorld {
    void SetUp() override {
        TriggerWorld::SetUp();
        // Made before any read, so that the team names in the sections find existing types.
        for (int i = 0; i < 5; i++) new TeamTypeClass(("TEAM" + std::to_string(i)).c_str());
    }
    void TearDown() override {
        // The save and load tests leave entries that refer to objects of this world, so both
        // tables are emptied before the objects go.
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        TriggerWorld::TearDown();
    }

    // Every type's record as text: its fields, then each event and action.
    static std::vector<std::string> Records(bool reverse_events) {
        std::vector<std::string> records;
        for (int i = 0; i < TriggerTypes.Count(); i++) {
            TriggerTypeClass const* type = TriggerTypes[i];
            std::ostringstream out;
            // Pointers are written as the names of what they point at, and null as "-". Addresses
            // change between worlds, names do not, so records can be compared across a load.
            out << type->IDName << "|" << (type->House ? type->House->IDName : "-") << "|"
                << (type->Link ? type->Link->IDName : "-") << "|" << type->Name << "|" << type->IsEnabled
                << type->IsEasy << type->IsNormal << type->IsHard << type->IsInherit;
            std::vector<std::string> events;
            for (TEventClass const* e : Chain(type)) {
                std::ostringstream one;
                one << e->Event << ":" << e->Data << ":" << (e->TeamType ? e->TeamType->IDName : "-");
#if TV2_EDITION_QM
                one << ":" << e->TypeName;
#endif
                events.push_back(one.str());
            }
            // One write and read turns the order of a type's events round. The flag turns it back
            // for the comparison; actions keep their order and need no such step.
            if (reverse_events) std::reverse(events.begin(), events.end());
            for (std::string const& e : events) out << "|E" << e;
            for (TActionClass const* a : Action_Chain(type)) {
                out << "|A" << a->Action << ":" << a->Value << ":" << a->Value2 << ":" << a->Waypoint << ":"
                    << a->Bounds[0] << "," << a->Bounds[1] << "," << a->Bounds[2] << "," << a->Bounds[3]
                    << ":" << (a->TeamType ? a->TeamType->IDName : "-") << ":"
                    << (a->TriggerType ? a->TriggerType->IDName : "-") << ":" << a->Text.Peek();
#if TV2_EDITION_QM
                out << ":" << a->TypeName;
#endif
            }
            records.push_back(out.str());
        }
        return records;
    }

    // The CRC of every listed type, event and action, in list order.
    static std::vector<int> CRCs() {
        std::vector<int> crcs;
        // Each object gets an engine of its own, so one differing object changes one entry and not
        // all that follow.
        auto add = [&crcs](AbstractClass const* thing) {
            CRCEngine crc;
            thing->Compute_CRC(crc);
            crcs.push_back(crc.Value());
        };
        for (int i = 0; i < TriggerTypes.Count(); i++) add(TriggerTypes[i]);
        for (int i = 0; i < Events.Count(); i++) add(Events[i]);
        for (int i = 0; i < Actions.Count(); i++) add(Actions[i]);
        return crcs;
    }

    // Passes the text through the same INI reader and writer without making triggers, so that only
    // differences in content count and not those of layout.
    static std::string Canonical(std::string const& text) {
        HXINIClass ini;
        Load_Rules_Text(ini, text);
        return Saved_Text(ini);
    }
};

TEST_F(TriggerTrips, SeededSectionsComeBackThroughAWriteAndARead) {
    for (unsigned seed : {1u, 2u, 3u}) {
        Generator generator(seed);
        std::string const text = generator.Text();
        // Asserted first: without full coverage of the numbers, a successful trip would prove less
        // than it seems.
        ASSERT_GE(generator.covered_events, TEVENT_COUNT);
        ASSERT_GE(generator.covered_actions, TACTION_COUNT);
        Read(text);
        ASSERT_EQ(TriggerTypes.Count(), TYPES);
        // Only the stand-ins of the sound names say anything, once.
        std::string complaints;
        std::istringstream lines(said);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("standin: ", 0) != 0) complaints += line + "\n";
        EXPECT_EQ(complaints, "") << seed;
        std::vector<std::string> const first = Records(false);
        std::string const once = Written();
        // Deleting the types must take their events and actions along, as the two counts check.
        // Otherwise the second read would add to leftovers.
        TriggerTypeClass::Delete_All();
        ASSERT_EQ(Events.Count(), 0);
        ASSERT_EQ(Actions.Count(), 0);

        Read(once);
        EXPECT_EQ(Records(true), first) << seed;
        std::string const twice = Written();
        // The first trip reverses the events and the second restores them, so the text written
        // after two reads must equal the generated one with no correction.
        EXPECT_EQ(twice, Canonical(text)) << seed;
        // Still the five types from SetUp: neither read made up a team type.
        EXPECT_EQ(TeamTypes.Count(), 5) << seed;
        TriggerTypeClass::Delete_All();
    }
}

TEST_F(TriggerTrips, PythonFindsOneEntryPerTypeInEachSection) {
    Read(Generator(7).Text());
    std::string const written = Written();
    tv2test::TempDir dir;
    std::string const path = dir.path() + "/triggers.ini";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before python opens it.
    std::ofstream(path) << written;
    // Strict mode makes a repeated section or key an error, interpolation is off so a percent sign
    // stays plain text, and optionxform=str keeps the case of the keys. An error in the script
    // ends it with a nonzero status.
    std::string const command =
        "python3 -c \"import configparser,sys\n"
        "c=configparser.ConfigParser(interpolation=None,strict=True)\n"
        "c.optionxform=str\n"
        "c.read(sys.argv[1])\n"
        "print(' '.join(str(len(c[s])) for s in ('Triggers','Events','Actions')))\" " +
        path;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[128] = {};
    std::string out;
    while (std::fgets(line, sizeof line, pipe) != nullptr) out += line;
    // The output has been read to its end by now, so the child is not left waiting on a full pipe.
    // A nonzero status means that the parser refused the file.
    EXPECT_EQ(pclose(pipe), 0) << out;
    EXPECT_EQ(out, "300 300 300\n");
}

TEST_F(TriggerTrips, SavedAndLoadedTheyGiveEqualChecksums) {
    Read(Generator(11).Text());
    std::vector<int> const before = CRCs();
    std::vector<std::string> const records = Records(false);
    tv2test::MemoryStream stream;
    // The counts are taken while the lists are full: Delete_All empties them, and the load loops
    // need to know how many objects of each kind the stream holds.
    int const types = TriggerTypes.Count(), events = Events.Count(), actions = Actions.Count();
    // Types, then events, then actions. The load below must follow the same order, since it
    // decides by position which class reads next.
    for (int i = 0; i < types; i++) ASSERT_EQ(TriggerTypes[i]->Save(&stream, FALSE), S_OK);
    for (int i = 0; i < events; i++) ASSERT_EQ(Events[i]->Save(&stream, FALSE), S_OK);
    for (int i = 0; i < actions; i++) ASSERT_EQ(Actions[i]->Save(&stream, FALSE), S_OK);
    TriggerTypeClass::Delete_All();

    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    // House types and team types are not in the stream but survive in memory. Each is registered
    // under its own address, the identity by which the loaded objects refer to it.
    for (int i = 0; i < HouseTypes.Count(); i++)
        Swizzler.Here_I_Am(LONGLONG(uintptr_t(HouseTypes[i])), HouseTypes[i]);
    for (int i = 0; i < TeamTypes.Count(); i++)
        Swizzler.Here_I_Am(LONGLONG(uintptr_t(TeamTypes[i])), TeamTypes[i]);
    tv2test::MemoryStream in(stream.bytes());
    for (int i = 0; i < types; i++) ASSERT_EQ((new TriggerTypeClass(nullptr))->Load(&in), S_OK) << i;
    for (int i = 0; i < events; i++) ASSERT_EQ((new TEventClass)->Load(&in), S_OK) << i;
    for (int i = 0; i < actions; i++) ASSERT_EQ((new TActionClass)->Load(&in), S_OK) << i;
    // The loads must use up exactly what the saves wrote; a field missing on one side would show
    // here.
    EXPECT_EQ(in.position(), stream.bytes().size());
    // Turns the saved identities into live pointers. It has to come before the checksums and
    // records, which follow those pointers.
    Swizzler.Process_Tables();
    EXPECT_EQ(CRCs(), before);
    EXPECT_EQ(Records(false), records);
    EXPECT_EQ(TriggerTypeClass::From_Name("T5")->HeapIndex, 5);

    // Detaching closes each chain of the loaded world.
    TriggerTypeClass* linking = nullptr;
    // Looks for a type with a link, an event and at least two actions, so that the deletions below
    // have something to unhook.
    for (int i = 0; i < TriggerTypes.Count() && linking == nullptr; i++)
        if (TriggerTypes[i]->Link != nullptr && TriggerTypes[i]->FirstEvent != nullptr &&
            TriggerTypes[i]->FirstAction != nullptr && TriggerTypes[i]->FirstAction->Next != nullptr)
            linking = TriggerTypes[i];
    ASSERT_NE(linking, nullptr);
    // Read before the deletion, since the link is gone afterwards. It may be null, which is then
    // the expected result.
    TriggerTypeClass* const after = linking->Link->Link;
    delete linking->Link;
    EXPECT_EQ(linking->Link, after);
    TEventClass* const second_event = linking->FirstEvent->Next;
    // Deleting the head of a chain must move the owner on to the next entry, here and for the
    // actions below.
    delete linking->FirstEvent;
    EXPECT_EQ(linking->FirstEvent, second_event);
    TActionClass* const second_action = linking->FirstAction->Next;
    delete linking->FirstAction;
    EXPECT_EQ(linking->FirstAction, second_action);
}

TEST_F(TriggerTrips, AfterALoadPointersKeepTheirKindAndChainsNeitherMeetNorLoop) {
    TriggerTypeClass* a = TriggerTypeClass::Find_Or_Make("AAA");
    TriggerTypeClass* b = TriggerTypeClass::Find_Or_Make("BBB");
    TEventClass* e1 = new TEventClass;
    TEventClass* e2 = new TEventClass;
    TActionClass* act = new TActionClass;
    // As a mutated save may fix them up: a chain into itself, two types on one chain, pointers
    // at things of other kinds, and links in a loop.
    a->FirstEvent = e1;
    e1->Next = e2;
    e2->Next = e1;
    b->FirstEvent = e2;
    a->FirstAction = reinterpret_cast<TActionClass*>(e1);
    act->Next = reinterpret_cast<TActionClass*>(a);
    // The casts only plant an address of the wrong class; nothing may use these pointers as their
    // declared type before Post_Load_Game has checked them.
    act->TriggerType = reinterpret_cast<TriggerTypeClass*>(HouseTypes[0]);
    a->House = reinterpret_cast<HouseTypeClass*>(b);
    a->Link = b;
    b->Link = a;
    testing::internal::CaptureStderr();
    TriggerTypeClass::Post_Load_Game();
    std::string const log = testing::internal::GetCapturedStderr();
    // The chain keeps both events and is cut at e2, the one that led back to e1.
    EXPECT_EQ(Chain(a).size(), 2u);
    EXPECT_EQ(e2->Next, nullptr);
    // e2 already belongs to the chain of a, so b loses it: an event may hang on one type only.
    EXPECT_EQ(b->FirstEvent, nullptr);
    EXPECT_EQ(a->FirstAction, nullptr);
    // act hangs on no type, since a->FirstAction pointed at an event. Its pointers are cleaned all
    // the same, so the check does not only follow the chains.
    EXPECT_EQ(act->Next, nullptr);
    EXPECT_EQ(act->TriggerType, nullptr);
    EXPECT_EQ(a->House, nullptr);
    // Exactly one of the two links is cut, which is enough to open the loop. Which one it is stays
    // open.
    EXPECT_TRUE((a->Link == nullptr) != (b->Link == nullptr));
    EXPECT_NE(log.find("would close a loop"), std::string::npos) << log;
}

TEST_F(TriggerTrips, ACutSaveLoadsNothing) {
    Read("[Triggers]\nT=DemoHouse,<none>,T,0,1,1,1,0\n[Events]\nT=1,13,0,30\n");
    tv2test::MemoryStream stream;
    ASSERT_EQ(TriggerTypes[0]->Save(&stream, FALSE), S_OK);
    ASSERT_EQ(Events[0]->Save(&stream, FALSE), S_OK);
    std::vector<unsigned char> bytes = stream.bytes();
    // The type comes first in the stream and stays whole. The three missing bytes are the end of
    // the event.
    bytes.resize(bytes.size() - 3);
    tv2test::MemoryStream in(bytes);
    Swizzler.Requests.Clear();
    TriggerTypeClass* type = new TriggerTypeClass(nullptr);
    EXPECT_EQ(type->Load(&in), S_OK);
    TEventClass* event = new TEventClass;
    EXPECT_TRUE(FAILED(event->Load(&in)));
    // The failed load leaves the event at TEVENT_NONE, not at the 13 that was saved.
    EXPECT_EQ(event->Event, TEVENT_NONE);
    CLSID id;
    // The object still answers for its class after the failure, and a null target is refused with
    // E_POINTER.
    EXPECT_EQ(event->GetClassID(&id), S_OK);
    EXPECT_EQ(std::memcmp(&id, &CLSID_EventClass, sizeof id), 0);
    EXPECT_EQ(event->GetClassID(nullptr), E_POINTER);
    EXPECT_EQ(type->Fetch_RTTI(), RTTI_TRIGGERTYPE);
    EXPECT_EQ(event->Fetch_RTTI(), RTTI_EVENT);
    EXPECT_EQ(TActionClass().Fetch_RTTI(), RTTI_ACTION);
}

} // namespace
