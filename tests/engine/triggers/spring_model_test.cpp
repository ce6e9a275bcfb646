// Seeded runs of 300 tags over 2,000 frames of scripted springs and variable changes, against the
// python model: the fired (tag, trigger, frame) triples, deleted tags, attach counts, tripped bits
// and timers. Also a save at frame 500 that plays on as the run that was not interrupted.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "map/cell.h"
#include "files/crc.h"
#include "foundation/random.h"
#include "save/swizzle.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/triggers/tag_world.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// Index k means the same thing everywhere below: chain k, tag type k, live tag k and the tag
// called k in the model's input.
constexpr int TAGS = 300;
constexpr int FRAMES = 2000;
constexpr int VARIABLES = 8;

// The events the chains draw from, with the data each takes.
int Data_For(std::mt19937& random, int event) {
    // Both ends are included, so pick(0, 9) == 0 is one chance in ten. The distribution is made
    // anew at each draw, which leaves the generator as the only state.
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    switch (event) {
    case 1:
        return pick(-1, 3);
    case 13:
        return pick(1, 20);
    case 51:
        return pick(0, 10);
    case 27:
    case 28:
    case 36:
        // These are the same eight variables the script sets and clears, so the data can name a
        // variable that changes during the run.
        return pick(0, VARIABLES - 1);
    case 47:
        return pick(0, 140);
    default:
        return 0;
    }
}

// One seeded world: the model's input text, and the same world made in the engine.
struct SeededRun {
    std::string Input;
    // Once Deleted[k] holds a frame, Live[k] points at a tag that is gone. It may still be
    // compared as an address but not followed.
    std::vector<TagClass*> Live;
    // From a live trigger to its tag's number and its place in that tag's chain. It is filled
    // while the triggers exist, because a trigger that fired may be gone by the time Play looks it
    // up.
    std::map<TriggerClass const*, std::pair<int, int>> Places;
    std::vector<Carrier*> Objects;
    std::vector<Cell> Cells;
    std::vector<std::string> Fired;
    // Empty until the first Play, then one entry per tag: -1 while it lives, or the frame at whose
    // end it was first missing from Tags.
    std::vector<int> Deleted;
    // Set decides which fields count. A variable change uses Global, Index and Value; a spring
    // uses Event, Object and CellIndex. CellIndex -1 springs the object's own tag, and Object -1
    // springs a cell's tag with no object.
    struct Step {
        int Frame;
        bool Set;
        bool Global;
        int Index;
        bool Value;
        int Event;
        int Object;
        int CellIndex;
    };
    // Kept in rising frame order, which Play depends on as it walks the script once with a single
    // index.
    std::vector<Step> Script;
};

// Make builds a world and its input text from one seed, Play drives the engine through the script,
// and Report puts the outcome into the lines that Model gets from the python side. Clear_Run has
// to come between two worlds, since tags and types live in global lists.
struct SpringModel : TagWorld {
    void SetUp() override {
        TagWorld::SetUp();
        tv2test::Make_Map(40, 40);
        // No mission timer runs: the walk springs no event 14.
        Scen->MissionTimer.StartedAt = -1;
        Scen->MissionTimer.Delay = 0;
    }
    void TearDown() override {
        // The cells let go of their tags before TagWorld takes its world down, and the cells
        // themselves are freed last.
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->Tag = nullptr;
        Map.TaggedCells.Clear();
        TagWorld::TearDown();
        Map.Free_Cells();
    }

    // Makes the seed's world in the engine and writes it for the model.
    SeededRun Make(unsigned seed) {
        SeededRun run;
        Frame = 0;
        // Restarting the IDs gives two worlds of one seed the same numbering, so that the save
        // test can compare checksums across two separate calls.
        Scen->UniqueIDCounter = ScenarioClass::FIRST_UNIQUE_ID;
        // All the choices below come from this one stream, so adding, dropping or moving a draw
        // changes everything after it. A standard library may map the numbers differently, but the
        // model reads the finished text and not the seed.
        std::mt19937 random(seed);
        auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        int const events[] = {1, 2, 6, 7, 13, 27, 28, 33, 36, 47, 51};
        std::ostringstream in;
        in << "edition " << (TV2_EDITION_QM ? "qm" : "tv2") << "\nframes " << FRAMES << "\nhouses "
           << Houses.Count() << "\n";
        // The engine's own generator gets a start derived from the seed, 7920 for seed 1. Its
        // positions and whole table go into the input, so the model can draw the same numbers.
        Scen->RandomNumber = Random2Class(seed * 7919u + 1u);
        in << "random " << Scen->RandomNumber.Position << " " << Scen->RandomNumber.TapPosition;
        for (unsigned word : Scen->RandomNumber.Table) in << " " << word;
        in << "\n";

        int type_count = 0;
        std::vector<std::vector<TriggerTypeClass*>> chains;
        for (int k = 0; k < TAGS; k++) {
            std::vector<TriggerTypeClass*> chain;
            int const length = pick(1, 3);
            for (int t = 0; t < length; t++) {
                std::string const id = "S" + std::to_string(type_count);
                TriggerTypeClass* type = new TriggerTypeClass(id.c_str());
                int const house = pick(-1, 2);
                type->House = house >= 0 ? HouseTypes[house] : nullptr;
                int const actions = pick(0, 9) == 0 ? 0 : 1;
                if (actions > 0) {
                    type->FirstAction = new TActionClass;
                    type->FirstAction->Action = TActionType(92);
                }
                in << "trigger " << type_count << " " << house << " " << actions;
                // Points at the slot the next event goes into: first FirstEvent, then the Next of
                // the newest event. The list so keeps the order in which the events are written
                // for the model.
                TEventClass** tail = &type->FirstEvent;
                int const count = pick(1, 4);
                for (int e = 0; e < count; e++) {
                    TEventClass* event = new TEventClass;
                    // The bound is the last index of the eleven events above and has to follow
                    // that array. A trigger may draw the same event twice.
                    event->Event = TEventType(events[pick(0, 10)]);
                    event->Data = Data_For(random, event->Event);
                    in << " " << int(event->Event) << " " << event->Data;
                    *tail = event;
                    tail = &event->Next;
                }
                in << "\n";
                // Has to come before push_back, while back() is still the previous type of the
                // chain.
                if (!chain.empty()) chain.back()->Link = type;
                chain.push_back(type);
                type_count++;
            }
            chains.push_back(chain);
        }
        // Trigger types are numbered across all chains. With chain lengths 2, 3 and 1, the tag
        // types name triggers 0 1, then 2 3 4, then 5.
        int first_type = 0;
        for (int k = 0; k < TAGS; k++) {
            std::string const id = "G" + std::to_string(k);
            TagTypeClass* type = new TagTypeClass(id.c_str());
            type->IsPersistant = PersistentType(pick(0, 2));
            // Only the head is given; the rest of the chain is reached through the Link set above.
            type->FirstTrigger = chains[k][0];
            in << "tagtype " << k << " " << int(type->IsPersistant);
            for (size_t t = 0; t < chains[k].size(); t++) in << " " << first_type + int(t);
            in << "\n";
            first_type += int(chains[k].size());
        }
        for (int k = 0; k < TAGS; k++) {
            // TagTypes[k] is this seed's type k only because the list was empty when Make began.
            run.Live.push_back(new TagClass(TagTypes[k]));
            in << "tag " << k << " " << k << "\n";
        }
        Place_Triggers(run);
        TagClass::Enter_Lists();

        // Carriers: objects of every country, some carrying nothing, and cells of the map.
        for (int o = 0; o < 400; o++) {
            int const owner = pick(0, 2);
            // One object in five carries nothing. The script may still pick it, and Play then
            // passes over the step.
            int const held = pick(0, 4) == 0 ? -1 : pick(0, TAGS - 1);
            Carrier* carrier = new Carrier(owner);
            Carriers.push_back(carrier);
            if (held >= 0) carrier->Attach_Tag(run.Live[held]);
            run.Objects.push_back(carrier);
            in << "object " << o << " " << owner << " " << held << "\n";
        }
        // Both loops test the cap, so reaching 120 cells ends the outer loop as well as the inner
        // one.
        for (int y = 12; y < 28 && run.Cells.size() < 120; y++) {
            for (int x = 12; x < 28 && run.Cells.size() < 120; x++) {
                Cell const cell{short(x), short(y)};
                // An invalid cell is skipped without a draw, so the shape of the map also decides
                // what the rest of the seed's stream yields.
                if (!Map.Is_Valid(cell) || pick(0, 1) == 0) continue;
                int const held = pick(0, TAGS - 1);
                Map[cell].Attach_Tag(run.Live[held]);
                in << "cell " << run.Cells.size() << " " << held << "\n";
                run.Cells.push_back(cell);
            }
        }

        // The script: springs through objects and cells, and variable changes.
        int const spring_events[] = {1, 2, 6, 7, 33, 5, 13};
        for (int frame = 0; frame < FRAMES; frame++) {
            int const springs = pick(0, 3);
            for (int s = 0; s < springs; s++) {
                // Event 5 is in this list but in none of the chains' events, so some springs match
                // nothing a trigger waits for.
                int const event = spring_events[pick(0, 6)];
                if (pick(0, 2) > 0) {
                    int const object = pick(0, int(run.Objects.size()) - 1);
                    run.Script.push_back({frame, false, false, 0, false, event, object, -1});
                    in << "spring " << frame << " " << event << " object " << object << "\n";
                } else {
                    // The distribution needs low <= high, so at least one cell must have been
                    // tagged above.
                    int const cell = pick(0, int(run.Cells.size()) - 1);
                    int const object = pick(0, 1) == 0 ? -1 : pick(0, int(run.Objects.size()) - 1);
                    run.Script.push_back({frame, false, false, 0, false, event, object, cell});
                    in << "spring " << frame << " " << event << " cell " << cell << " " << object << "\n";
                }
            }
            // A change is scripted after the springs of its frame, so those springs still meet the
            // old value.
            if (pick(0, 9) == 0) {
                bool const global = pick(0, 1) == 0;
                int const index = pick(0, VARIABLES - 1);
                bool const value = pick(0, 1) == 1;
                run.Script.push_back({frame, true, global, index, value, 0, -1, -1});
                in << "set " << frame << " " << (global ? "global" : "local") << " " << index << " " << value
                   << "\n";
            }
        }
        run.Input = in.str();
        return run;
    }

    // Plays frames [from, to) of the run's script in the engine; the fired actions become lines.
    void Play(SeededRun& run, int from, int to) {
        // Only the first call fills this. A second call, as after loading, must keep the frames
        // already noted.
        if (run.Deleted.empty()) run.Deleted.assign(TAGS, -1);
        // The index starts over in each call, so steps before the first frame are skipped; a play
        // from 500 begins with the steps of frame 500.
        size_t step = 0;
        while (step < run.Script.size() && run.Script[step].Frame < from) step++;
        // The loop runs the engine's own frame counter, which is left at the end frame. Report and
        // CRCs afterwards see timers as they stand at that frame.
        for (Frame = from; Frame < to; Frame++) {
            for (; step < run.Script.size() && run.Script[step].Frame == Frame; step++) {
                SeededRun::Step const& s = run.Script[step];
                if (s.Set) {
                    if (s.Global) {
                        Scen->Set_Global_To(s.Index, s.Value);
                    } else {
                        Scen->Set_Local_To(s.Index, s.Value);
                    }
                } else if (s.CellIndex < 0) {
                    Carrier* carrier = run.Objects[size_t(s.Object)];
                    if (carrier->AttachedTag != nullptr) carrier->AttachedTag->Spring(s.Event, carrier);
                } else {
                    Cell const cell = run.Cells[size_t(s.CellIndex)];
                    ObjectClass* object = s.Object >= 0 ? run.Objects[size_t(s.Object)] : nullptr;
                    // The cell's tag is read at the moment of the step, since an earlier spring
                    // may have taken it away.
                    if (TagClass* tag = Map[cell].Tag) tag->Spring(s.Event, object, cell);
                }
            }
            Spring_Logic_Tags(*Scen);
            // Lowered only after the walk, so a flag raised by this frame's steps is still up
            // while the walk runs.
            Scen->VariablesChanged = false;
            // Tags marked during the frame go here, ahead of the check below, so a deletion is
            // noted in the frame it happened.
            Process_Deferred_Deletion();
            for (int k = 0; k < TAGS; k++)
                if (run.Deleted[size_t(k)] < 0 && Tags.ID(run.Live[size_t(k)]) < 0) run.Deleted[size_t(k)] = Frame;
        }
        for (FiredAction const& fired : FiredActions) {
            // The trigger's address serves only as a key, as the trigger may already be deleted.
            // One that Place_Triggers did not see makes at() throw.
            auto const place = run.Places.at(fired.Trigger);
            run.Fired.push_back("fired " + std::to_string(fired.Frame) + " " + std::to_string(place.first) + " " +
                                std::to_string(place.second));
        }
        FiredActions.clear();
    }

    // Where each live trigger of the run's tags stands.
    static void Place_Triggers(SeededRun& run) {
        run.Places.clear();
        for (int k = 0; k < TAGS; k++) {
            // Make calls this before Deleted has any entries, hence the test for empty; later a
            // deleted tag must be passed over, as its pointer is stale.
            if (!run.Deleted.empty() && run.Deleted[size_t(k)] >= 0) continue;
            int place = 0;
            for (TriggerClass* at = run.Live[size_t(k)]->AttachedTrigger; at != nullptr; at = at->Next)
                run.Places[at] = {k, place++};
        }
    }

    // The engine's lines in the model's form.
    std::vector<std::string> Report(SeededRun& run) {
        // The order of the lines is part of the comparison: all fired lines, then a line for each
        // tag, then the triggers of the tags still alive.
        std::vector<std::string> lines = run.Fired;
        for (int k = 0; k < TAGS; k++) {
            int const gone = run.Deleted[size_t(k)];
            lines.push_back(gone >= 0 ? "tag " + std::to_string(k) + " deleted " + std::to_string(gone)
                                      : "tag " + std::to_string(k) + " alive " +
                                            std::to_string(run.Live[size_t(k)]->AttachCount));
        }
        for (int k = 0; k < TAGS; k++) {
            if (run.Deleted[size_t(k)] >= 0) continue;
            int place = 0;
            for (TriggerClass const* at = run.Live[size_t(k)]->AttachedTrigger; at != nullptr; at = at->Next)
                lines.push_back("trigger " + std::to_string(k) + " " + std::to_string(place++) + " " +
                                std::to_string(at->EventsTripped) + " " + std::to_string(at->Timer.Value()));
        }
        return lines;
    }

    // The checksums of every tag type, tag and live trigger, in list order.
    static std::vector<unsigned> CRCs() {
        std::vector<unsigned> crcs;
        auto add = [&crcs](auto const& list) {
            for (int i = 0; i < list.Count(); i++) {
                // Each thing gets a fresh engine, so the index of a differing checksum points at
                // one thing. With 300 tag types in the list, index 305 is Tags[5].
                CRCEngine crc;
                list[i]->Compute_CRC(crc);
                crcs.push_back(crc.Accumulator());
            }
        };
        add(TagTypes);
        add(Tags);
        add(Triggers);
        return crcs;
    }

    // Every trigger type, event, action, tag type, tag and live trigger saved, deleted and loaded;
    // the carriers, cells and the logic walk's list take the loaded tags as a game's load fixes them.
    void Save_And_Load(SeededRun& run) {
        // The old addresses are noted before anything is deleted; the swizzler later needs them as
        // keys to find the loaded tags.
        std::vector<TagClass*> carried;
        for (Carrier* carrier : run.Objects) carried.push_back(carrier->AttachedTag);
        std::vector<TagClass*> on_cells;
        for (Cell cell : run.Cells) on_cells.push_back(Map[cell].Tag);
        std::vector<TagClass*> const walked(LogicTags.Vector, LogicTags.Vector + LogicTags.Count());
        std::vector<TagClass*> const live = run.Live;

        tv2test::MemoryStream stream;
        // The counts are taken now because the lists are emptied below and the stream itself
        // records no counts.
        int const counts[] = {TriggerTypes.Count(), Events.Count(), Actions.Count(),
                              TagTypes.Count(),     Tags.Count(),   Triggers.Count()};
        // A failed ASSERT returns from this helper only; the test that called it goes on.
        for (int i = 0; i < counts[0]; i++) ASSERT_EQ(TriggerTypes[i]->Save(&stream, FALSE), S_OK);
        for (int i = 0; i < counts[1]; i++) ASSERT_EQ(Events[i]->Save(&stream, FALSE), S_OK);
        for (int i = 0; i < counts[2]; i++) ASSERT_EQ(Actions[i]->Save(&stream, FALSE), S_OK);
        for (int i = 0; i < counts[3]; i++) ASSERT_EQ(TagTypes[i]->Save(&stream, FALSE), S_OK);
        for (int i = 0; i < counts[4]; i++) ASSERT_EQ(Tags[i]->Save(&stream, FALSE), S_OK);
        for (int i = 0; i < counts[5]; i++) ASSERT_EQ(Triggers[i]->Save(&stream, FALSE), S_OK);

        tag_springs::Delete_Made();
        TriggerTypeClass::Delete_All();
        Process_Deferred_Deletion();
        // Proves that what is found after loading came out of the stream and did not simply
        // survive.
        ASSERT_EQ(TriggerTypes.Count() + Events.Count() + Actions.Count() + Tags.Count() + Triggers.Count(), 0);

        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        // House types are neither saved nor deleted here, so each is registered under its own
        // address and saved references lead back to it.
        for (int i = 0; i < HouseTypes.Count(); i++)
            Swizzler.Here_I_Am(LONGLONG(uintptr_t(HouseTypes[i])), HouseTypes[i]);
        tv2test::MemoryStream in(stream.bytes());
        // Records are read in the order they were written, list by list, since nothing in this
        // loop checks which class comes next.
        for (int i = 0; i < counts[0]; i++) ASSERT_EQ((new TriggerTypeClass(nullptr))->Load(&in), S_OK);
        for (int i = 0; i < counts[1]; i++) ASSERT_EQ((new TEventClass)->Load(&in), S_OK);
        for (int i = 0; i < counts[2]; i++) ASSERT_EQ((new TActionClass)->Load(&in), S_OK);
        for (int i = 0; i < counts[3]; i++) ASSERT_EQ((new TagTypeClass(nullptr))->Load(&in), S_OK);
        for (int i = 0; i < counts[4]; i++) ASSERT_EQ((new TagClass)->Load(&in), S_OK);
        for (int i = 0; i < counts[5]; i++) ASSERT_EQ((new TriggerClass)->Load(&in), S_OK);
        // A class that reads more or fewer bytes than it wrote shows up here.
        EXPECT_EQ(in.position(), stream.bytes().size());

        for (size_t i = 0; i < run.Objects.size(); i++) {
            // The old address goes back in only as a key. It must not be followed until
            // Process_Tables has replaced it.
            run.Objects[i]->AttachedTag = carried[i];
            if (carried[i] != nullptr) Swizzler.Swizzle(reinterpret_cast<void**>(&run.Objects[i]->AttachedTag));
        }
        for (size_t i = 0; i < run.Cells.size(); i++) {
            CellClass& cell = Map[run.Cells[i]];
            cell.Tag = on_cells[i];
            if (on_cells[i] != nullptr) {
                Map.TaggedCells.Add(run.Cells[i]);
                Swizzler.Swizzle(reinterpret_cast<void**>(&cell.Tag));
            }
        }
        LogicTags.Clear();
        // All tags are added before any slot is registered, because a growing list can move its
        // storage and leave the swizzler with addresses of old slots.
        for (TagClass* tag : walked) LogicTags.Add(tag);
        for (int i = 0; i < LogicTags.Count(); i++) Swizzler.Swizzle(reinterpret_cast<void**>(&LogicTags[i]));
        for (int k = 0; k < TAGS; k++) {
            if (run.Deleted[size_t(k)] >= 0) continue;
            Swizzler.Swizzle(reinterpret_cast<void**>(&run.Live[size_t(k)]));
        }
        // Runs after every load and every request, so that both sides of each match are known.
        // Place_Triggers then needs the new pointers in Live.
        Swizzler.Process_Tables();
        TriggerTypeClass::Post_Load_Game();
        Place_Triggers(run);
        (void)live;
    }

    std::vector<std::string> Model(std::string const& input) {
        tv2test::TempDir dir;
        std::string const in = dir.write("run.txt", input);
        std::string const out = dir.path() + "/model.txt";
        // The child reads the first path and writes the second. Both lie in the temporary
        // directory, so the answer must be read before dir goes out of scope.
        tv2test::ChildResult const result = tv2test::run_child({"/usr/bin/python3", SPRING_MODEL, in, out});
        EXPECT_EQ(result.status, 0) << result.output;
        std::ifstream model(out);
        std::vector<std::string> lines;
        for (std::string line; std::getline(model, line);) lines.push_back(line);
        return lines;
    }


    // The next seed starts from nothing.
    void Clear_Run() {
        for (Carrier* carrier : Carriers) delete carrier;
        Carriers.clear();
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->Tag = nullptr;
        Map.TaggedCells.Clear();
        FiredActions.clear();
        LogicTags.Clear();
        tag_springs::Delete_Made();
        TriggerTypeClass::Delete_All();
        Process_Deferred_Deletion();
        // The scenario object is kept between seeds and Make does not touch the flags, so a
        // variable left set would leak into the next run.
        for (int i = 0; i < ScenarioClass::GLOBAL_COUNT; i++) Scen->GlobalFlags[i].Value = false;
        for (int i = 0; i < ScenarioClass::LOCAL_COUNT; i++) Scen->LocalFlags[i].Value = false;
    }
};

TEST_F(SpringModel, SeededRunsEqualThePythonModel) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        SeededRun run = Make(seed);
        Play(run, 0, FRAMES);
        std::vector<std::string> const ours = Report(run);
        std::vector<std::string> const theirs = Model(run.Input);
        // The shared part is compared first, so a failure names the first differing line and not
        // just two unequal sizes.
        for (size_t i = 0; i < ours.size() && i < theirs.size(); i++) ASSERT_EQ(ours[i], theirs[i]) << "line " << i;
        ASSERT_EQ(ours.size(), theirs.size());
        // The run did what it is there for: tags fired, went and stayed.
        int fired = 0, gone = 0;
        for (std::string const& line : ours) {
            fired += line.rfind("fired", 0) == 0;
            gone += line.find("deleted") != std::string::npos;
        }
        EXPECT_GT(fired, 100);
        EXPECT_GT(gone, 20);
        EXPECT_LT(gone, TAGS);
        Clear_Run();
    }
}

TEST_F(SpringModel, ARunSavedAtFrame500PlaysOnAsTheRunThatWentOn) {
    SeededRun whole = Make(5);
    Play(whole, 0, FRAMES);
    std::vector<std::string> const uninterrupted = Report(whole);
    // Taken before Clear_Run, while the lists still hold the finished run.
    std::vector<unsigned> const crcs = CRCs();
    Clear_Run();

    SeededRun saved = Make(5);
    // Stops before the steps of frame 500, which the second Play then begins with, so no step is
    // played twice or lost.
    Play(saved, 0, 500);
    std::vector<unsigned> const before = CRCs();
    Save_And_Load(saved);
    EXPECT_EQ(CRCs(), before) << "the loaded things check as they were saved";
    Play(saved, 500, FRAMES);
    // Fired lines of both halves are gathered in the same run, so the report covers all 2,000
    // frames.
    EXPECT_EQ(Report(saved), uninterrupted);
    EXPECT_EQ(CRCs(), crcs);
    Clear_Run();
}

} // namespace
