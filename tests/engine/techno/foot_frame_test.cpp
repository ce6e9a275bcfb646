// What a foot object does each frame and in each cell it reaches: the nearby counters and its
// threat following it, the shimmer beside enemy sensors, stopping once a moving target is in reach,
// the cell, line and zone triggers, laser fences and fallen bridges, radiation, the walk and idle
// steps, the moving and sinking sounds, and a carrying locomotor handing the own one back.
#include <gtest/gtest.h>

#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/warhead.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "houses/house.h"
#include "map/cell.h"
#include "rules/rules.h"
#include "sound/voc.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/sound_events.h"
#include "tests/fixtures/tag_springs.h"
#include "tests/fixtures/test_feet.h"
#include "tests/fixtures/game_sound.h"
#include "triggers/tag.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace foot_frame_test {

struct Hit {
    int Damage;
    int Distance;
    WarheadTypeClass const* Warhead;
    TechnoClass const* Source;
    bool IgnoreDefenses;
    bool Second;
};

// A vehicle whose threat, range answers and damage the test sets or reads.
class Probe : public UnitClass {
public:
    using UnitClass::UnitClass;
    int Risk() const override { return RiskValue; }
    void Do_Shimmer() override { Shimmers++; }
    bool In_Range(Coord const& coord, int) const override {
        RangeAsked.push_back(coord);
        return InRange;
    }
    int Weapon_Range(int) const override { return Reach; }
    int What_Weapon_Should_I_Use(AbstractClass*) const override { return 0; }
    bool Is_On_Elevation() const override { return Elevated; }
    void Scatter(Coord const& threat, bool forced, bool nokidding) override {
        Scatters.push_back(threat);
        ScatterForced = forced;
        ScatterNoKidding = nokidding;
    }
#if TV2_EDITION_QM
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore_defenses, bool second, HouseClass*) override {
#else
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore_defenses, bool second) override {
#endif
        Hits.push_back(Hit{damage, distance, warhead, source, ignore_defenses, second});
        return RESULT_NONE;
    }

    int RiskValue = 0;
    int Shimmers = 0;
    bool InRange = false;
    int Reach = 0;
    mutable std::vector<Coord> RangeAsked;
    bool Elevated = false;
    std::vector<Coord> Scatters;
    bool ScatterForced = false;
    bool ScatterNoKidding = true;
    std::vector<Hit> Hits;
};

// A locomotor whose moving state the test sets, and which may carry another.
class FrameLocomotor : public tv2test::TestLocomotor, public IPiggyback {
public:
    ~FrameLocomotor() override {
        if (Carried != nullptr) Carried->Release();
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out != nullptr && iid == IID_IPiggyback && Carrier) {
            *out = static_cast<IPiggyback*>(this);
            AddRef();
            return S_OK;
        }
        return TestLocomotor::QueryInterface(iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return TestLocomotor::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return TestLocomotor::Release(); }
    bool STDMETHODCALLTYPE Process() override {
        Processed++;
        return true;
    }
    bool STDMETHODCALLTYPE Is_Moving_Now() override { return MovingNow; }
    HRESULT STDMETHODCALLTYPE Begin_Piggyback(ILocomotion* carried) override {
        Carried = carried;
        Carried->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE End_Piggyback(ILocomotion** out) override {
        *out = Carried;
        Carried = nullptr;
        return *out != nullptr ? S_OK : S_FALSE;
    }
    bool STDMETHODCALLTYPE Is_Ok_To_End() override { return MayEnd; }
    HRESULT STDMETHODCALLTYPE Piggyback_CLSID(GUID* out) override { return GetClassID(out); }
    bool STDMETHODCALLTYPE Is_Piggybacking() override { return Carried != nullptr; }
    int Fetch_Object_Size() const override { return sizeof(FrameLocomotor); }

    static FrameLocomotor* Give(FootClass* foot) {
        FrameLocomotor* locomotor = new FrameLocomotor;
        locomotor->AddRef();
        locomotor->Link_To_Object(foot);
        foot->Locomotor.Attach(locomotor);
        return locomotor;
    }

    bool MovingNow = false;
    bool Carrier = false;
    bool MayEnd = false;
    int Processed = 0;
    ILocomotion* Carried = nullptr;
};

TV2_TAG_SPRING_RECORDER()

// Cells are given from (64, 64) of a 100 x 100 map, well inside its valid cells and its local area.
struct FootFrame : Battlefield {
    void SetUp() override {
        Battlefield::SetUp();
        tv2test::Make_Map(100, 100);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 100, 100));
        Frame = 0;
        TagSprings.Clear();
        tv2test::HeardSounds.Clear();
    }
    void TearDown() override {
        for (CellClass* cell : Occupied) cell->OccupierPtr = nullptr;
        for (TagClass* tag : Tags) {
            while (MapTags.Delete(tag)) {
            }
        }
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->Tag = nullptr;
        tag_springs::Delete_Made();
        TagSprings.Clear();
        tv2test::HeardSounds.Clear();
        Frame = 0;
        Battlefield::TearDown();
    }
    static Cell C(int x, int y) { return Cell(short(64 + x), short(64 + y)); }
    CellClass& At(int x, int y) { return Map[C(x, y)]; }
    static Coord Centre(int x, int y, int z = 0) {
        return Coord((64 + x) * 256 + 128, (64 + y) * 256 + 128, z);
    }
    // A vehicle standing at the cell, not placed on the map.
    Probe* Stand(int x, int y, HouseClass* house = nullptr) {
        Probe* probe = new Probe(Tank, house != nullptr ? house : Own);
        probe->Location = Centre(x, y);
        return probe;
    }
    Probe* Put(int x, int y, HouseClass* house = nullptr, int risk = 0) {
        Probe* probe = new Probe(Tank, house != nullptr ? house : Own);
        probe->RiskValue = risk;
        EXPECT_TRUE(probe->Unlimbo(Centre(x, y), DirType{0, 0}));
        return probe;
    }
    // A real tag of a type waiting for the events, on the cell.
    TagClass* Tag_At(int x, int y, std::initializer_list<int> events = {1}) {
        char name[32];
        std::snprintf(name, sizeof name, "FFTAG%zu", Tags.size());
        TagClass* tag = tag_springs::Make(name, events);
        Tags.push_back(tag);
        At(x, y).Tag = tag;
        return tag;
    }
    std::vector<int> Events() const {
        std::vector<int> events;
        for (int i = 0; i < TagSprings.Count(); i++) events.push_back(TagSprings[i].Event);
        return events;
    }
    // The sound was asked to end: its event plays out and the controller lets go of it.
    static bool Ended(AudioEvent const* event, AudioController& controller) {
        return tv2test::SilentSoundEvents::Ending(event) && controller.GetEvent() == nullptr;
    }

    std::vector<TagClass*> Tags;
    std::vector<CellClass*> Occupied;
    tv2test::SilentSoundEvents Sounds;
};

TEST_F(FootFrame, TheCellThreatIsAddedRemovedAndRetaken) {
    Probe* probe = Stand(10, 10);
    probe->RiskValue = 7;
    int const region = Map.Cell_Region(C(10, 10));
    probe->Add_Cell_Threat(&At(10, 10));
    EXPECT_EQ(probe->CellThreatValue, 7);
    EXPECT_EQ(Enemy->Region_Threat_Value(region), 7);
    EXPECT_EQ(Own->Region_Threat_Value(region), 0) << "an owner is no threat to itself";
    // Update takes back what was added before taking Risk() again.
    probe->RiskValue = 3;
    probe->UpdateThreatInCell(&At(10, 10));
    EXPECT_EQ(Enemy->Region_Threat_Value(region), 3);
    probe->Remove_Cell_Threat(&At(10, 10));
    EXPECT_EQ(probe->CellThreatValue, 0);
    EXPECT_EQ(Enemy->Region_Threat_Value(region), 0);
    probe->Add_Cell_Threat(nullptr);
    EXPECT_EQ(probe->CellThreatValue, 0) << "no cell, nothing taken";
}

TEST_F(FootFrame, ACellStepMovesTheNearbyCountsAndTheThreatAcrossRegions) {
    Probe* probe = Put(10, 10, Own, 5);
    int const old_region = Map.Cell_Region(C(10, 10));
    int const new_region = Map.Cell_Region(C(12, 10));
    ASSERT_EQ(old_region, 18 * 130 + 18 + 131);
    ASSERT_EQ(new_region, old_region + 1);
    EXPECT_EQ(Enemy->Region_Threat_Value(old_region), 5);
    EXPECT_EQ(At(9, 10).NeighbourCount, 1);

    // One cell east, inside the same region: only the counters move.
    probe->Location = Centre(11, 10);
    probe->FootClass::Per_Cell_Process(PCP_END);
    EXPECT_EQ(probe->CountedCell, C(11, 10));
    EXPECT_EQ(At(9, 10).NeighbourCount, 0);
    EXPECT_EQ(At(11, 10).NeighbourCount, 0) << "the object's own cell";
    EXPECT_EQ(At(10, 10).NeighbourCount, 1);
    EXPECT_EQ(At(12, 11).NeighbourCount, 1);
    EXPECT_EQ(Enemy->Region_Threat_Value(old_region), 5);

    // Into the next region the threat follows; the old one keeps the half a neighbour gets.
    probe->Location = Centre(12, 10);
    probe->FootClass::Per_Cell_Process(PCP_END);
    EXPECT_EQ(Enemy->Region_Threat_Value(old_region), 5 / 2);
    EXPECT_EQ(Enemy->Region_Threat_Value(new_region), 5);
    EXPECT_EQ(At(10, 10).NeighbourCount, 0);
    EXPECT_EQ(At(13, 9).NeighbourCount, 1);

    // A turn in place counts nothing.
    probe->Location = Centre(13, 10);
    probe->FootClass::Per_Cell_Process(PCP_TURN);
    EXPECT_EQ(probe->CountedCell, C(12, 10));
    EXPECT_EQ(At(13, 9).NeighbourCount, 1);
}

TEST_F(FootFrame, ACloakedObjectShimmersOnceBesideEnemySensors) {
    UnitTypeClass* sensing = new UnitTypeClass("TSENSE");
    sensing->Strength = 100;
    sensing->Sensors = true;
    Probe* probe = Put(10, 10);
    probe->CloakState = 2;
    UnitClass* first = new UnitClass(sensing, Enemy);
    ASSERT_TRUE(first->Unlimbo(Centre(11, 11), DirType{0, 0}));
    UnitClass* second = new UnitClass(sensing, Enemy);
    ASSERT_TRUE(second->Unlimbo(Centre(9, 9), DirType{0, 0}));
    probe->FootClass::Per_Cell_Process(PCP_END);
    EXPECT_EQ(probe->Shimmers, 1) << "two enemies with sensors, one shimmer";

    probe->CloakState = 1;
    probe->FootClass::Per_Cell_Process(PCP_END);
    EXPECT_EQ(probe->Shimmers, 1) << "only while cloaked";

    // Friendly sensors and enemies without them see nothing.
    probe->CloakState = 2;
    first->Limbo();
    second->Limbo();
    UnitClass* friendly = new UnitClass(sensing, Own);
    ASSERT_TRUE(friendly->Unlimbo(Centre(10, 11), DirType{0, 0}));
    UnitClass* blind = new UnitClass(Tank, Enemy);
    ASSERT_TRUE(blind->Unlimbo(Centre(11, 10), DirType{0, 0}));
    probe->FootClass::Per_Cell_Process(PCP_END);
    EXPECT_EQ(probe->Shimmers, 1);

    // A veteran with the sensors ability counts as a sensor.
    Tank->VeteranAbilities[ABILITY_SENSORS] = true;
    blind->Veterancy.Set_Veteran(true);
    probe->FootClass::Per_Cell_Process(PCP_END);
    EXPECT_EQ(probe->Shimmers, 2);
    Tank->VeteranAbilities[ABILITY_SENSORS] = false;
}

TEST_F(FootFrame, AMovingTargetInReachStopsTheChase) {
    struct Case {
        MissionType Mission;
        bool InRange;
        bool RouteLeft;
        bool Stops;
    };
    Case const cases[] = {
        {MISSION_ATTACK, true, false, true}, {MISSION_HUNT, true, false, true},
        {MISSION_RESCUE, true, false, true}, {MISSION_GUARD_AREA, true, false, true},
        {MISSION_MOVE, true, false, false},  {MISSION_ATTACK, false, false, false},
        {MISSION_ATTACK, true, true, false},
    };
    Probe* target = Stand(14, 10, Enemy);
    for (Case const& c : cases) {
        Probe* probe = Stand(10, 10);
        probe->Mission = c.Mission;
        probe->Target = target;
        probe->InRange = c.InRange;
        probe->Destination = &At(20, 10);
        probe->Path[0] = FACING_E;
        if (c.RouteLeft) probe->PlannedRoute.Add(&At(25, 10));
        probe->FootClass::Per_Cell_Process(PCP_END);
        EXPECT_EQ(probe->Destination == nullptr, c.Stops) << int(c.Mission) << " " << c.InRange;
        EXPECT_EQ(probe->Path[0] == FACING_NONE, c.Stops);
        ASSERT_FALSE(probe->RangeAsked.empty());
        EXPECT_EQ(probe->RangeAsked.back(), target->Likely_Coord());
        probe->PlannedRoute.Clear();
        probe->Target = nullptr;
    }

    // A cell target is no moving target: range is never asked.
    Probe* probe = Stand(10, 10);
    probe->Mission = MISSION_ATTACK;
    probe->Target = &At(12, 10);
    probe->InRange = true;
    probe->Destination = &At(20, 10);
    probe->FootClass::Per_Cell_Process(PCP_END);
    EXPECT_TRUE(probe->RangeAsked.empty());
    EXPECT_NE(probe->Destination, nullptr);
    probe->Target = nullptr;
}

#if TV2_EDITION_QM
TEST_F(FootFrame, AnOpenToppedChaserMeasuresTheStraightDistance) {
    Tank->OpenTopped = true;
    // Three cells east: 768 leptons; the range must be more.
    Probe* target = Stand(13, 10, Enemy);
    for (int reach : {768, 769}) {
        Probe* probe = Stand(10, 10);
        probe->Mission = MISSION_ATTACK;
        probe->Target = target;
        probe->InRange = true;
        probe->Reach = reach;
        probe->Destination = &At(20, 10);
        probe->FootClass::Per_Cell_Process(PCP_END);
        EXPECT_EQ(probe->Destination == nullptr, reach == 769) << reach;
        EXPECT_TRUE(probe->RangeAsked.empty()) << "In_Range is not asked";
        probe->Target = nullptr;
    }
    Tank->OpenTopped = false;
}
#endif

TEST_F(FootFrame, ACellTagSpringsUnlessABridgeIsOverhead) {
    TagClass* tag = Tag_At(10, 10);
    Probe* probe = Stand(10, 10);
    probe->FootClass::Per_Cell_Process(PCP_END);
#if TV2_EDITION_QM
    std::vector<int> const entered{1, 59};
#else
    std::vector<int> const entered{1};
#endif
    EXPECT_EQ(Events(), entered);
    ASSERT_GT(TagSprings.Count(), 0);
    EXPECT_EQ(TagSprings[0], (TagSpringRecord{tag, 1, probe, C(10, 10)}));

    // Under a bridge deck only an object on the bridge springs it.
    for (unsigned flag : {unsigned(CellClass::FLAG_BRIDGE_HERE), unsigned(CellClass::FLAG_BRIDGE_REMAINS)}) {
        At(10, 10).Flags = At(10, 10).Flags | flag;
        TagSprings.Clear();
        probe->FootClass::Per_Cell_Process(PCP_END);
        EXPECT_EQ(Events(), std::vector<int>{}) << flag;
        At(10, 10).Flags = At(10, 10).Flags & ~flag;
    }
    At(10, 10).Flags = At(10, 10).Flags | CellClass::FLAG_BRIDGE_HERE;
    probe->OnBridge = true;
    TagSprings.Clear();
    probe->FootClass::Per_Cell_Process(PCP_END);
    EXPECT_EQ(Events(), entered);
    probe->OnBridge = false;
    At(10, 10).Flags = At(10, 10).Flags & ~CellClass::FLAG_BRIDGE_HERE;

    // A turn in place springs nothing.
    TagSprings.Clear();
    probe->FootClass::Per_Cell_Process(PCP_TURN);
    EXPECT_EQ(Events(), std::vector<int>{});

    // The base edition's cloaked objects spring no cell triggers.
    probe->CloakState = 2;
    probe->FootClass::Per_Cell_Process(PCP_END);
#if TV2_EDITION_QM
    EXPECT_EQ(Events(), entered);
#else
    EXPECT_EQ(Events(), std::vector<int>{});
#endif
    probe->CloakState = 0;

    // An agent soldier springs the two agent events after the cell's.
    InfantryTypeClass* agent_type = new InfantryTypeClass("TAGENT");
    agent_type->Agent = true;
    InfantryClass* agent = new InfantryClass(agent_type, Own);
    agent->Location = Centre(10, 10);
    TagSprings.Clear();
    agent->FootClass::Per_Cell_Process(PCP_END);
    std::vector<int> agent_events = entered;
    agent_events.push_back(53);
    agent_events.push_back(54);
    EXPECT_EQ(Events(), agent_events);
}

TEST_F(FootFrame, ACrossingLineSpringsTheTagsAlongItThatWatchIt) {
    // The playable area of the 100 x 100 map runs from (2, 2) for 96 x 92 cells: in the test's cells
    // the row ends at x = 33 and the column at y = 29.
    TagClass* west = Tag_At(0, 10, {25});
    Tag_At(20, 10, {26});
    TagClass* east = Tag_At(33, 10, {25});
    Tag_At(34, 10, {25});
    TagClass* north = Tag_At(5, 0, {26});
    Tag_At(5, 30, {26});
    At(5, 10).Flags = At(5, 10).Flags | CellClass::FLAG_HORIZONTAL_TAG_LINE;
    Probe* probe = Stand(5, 10);
    probe->FootClass::Per_Cell_Process(PCP_END);
    ASSERT_EQ(TagSprings.Count(), 2);
    EXPECT_EQ(TagSprings[0], (TagSpringRecord{west, 25, probe, C(0, 10)}));
    EXPECT_EQ(TagSprings[1], (TagSpringRecord{east, 25, probe, C(33, 10)}));

    At(5, 10).Flags =
        (At(5, 10).Flags & ~CellClass::FLAG_HORIZONTAL_TAG_LINE) | CellClass::FLAG_VERTICAL_TAG_LINE;
    TagSprings.Clear();
    probe->FootClass::Per_Cell_Process(PCP_END);
    ASSERT_EQ(TagSprings.Count(), 1);
    EXPECT_EQ(TagSprings[0], (TagSpringRecord{north, 26, probe, C(5, 0)}));
    At(5, 10).Flags = At(5, 10).Flags & ~CellClass::FLAG_VERTICAL_TAG_LINE;
}

TEST_F(FootFrame, AnEntersZoneTagSpringsAtTheDestinationOfAnObjectInItsZone) {
    TagClass* zone_tag = tag_springs::Make("FFZONE", {24});
    Tags.push_back(zone_tag);
    zone_tag->Position = C(30, 30);
    TagClass* other = tag_springs::Make("FFOTHER", {1});
    Tags.push_back(other);
    other->Position = C(30, 30);
    MapTags.Add(other);
    MapTags.Add(zone_tag);
    Tank->MovementZone = MZONE_NONE;
    Probe* probe = Stand(5, 5);
    probe->FootClass::Per_Cell_Process(PCP_END);
    // Without a locomotor the object heads for its own cell.
    ASSERT_EQ(TagSprings.Count(), 1);
    EXPECT_EQ(TagSprings[0], (TagSpringRecord{zone_tag, 24, probe, C(5, 5)}));
    Tank->MovementZone = MZONE_NORMAL;

    // A wall of rock down x = 16 parts the zones: only a tag on the object's side springs.
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
        record.Level = 0;
        record.Passability =
            (unsigned char)(cell->CellID.X == 64 + 16 ? PASSABILITY_ROCK : PASSABILITY_CLEAR);
    }
    Map.Compute_Zone_Connections();
    Map.Zone_Reset();
    Map.Reset_All_Subzones();
    TagSprings.Clear();
    probe->FootClass::Per_Cell_Process(PCP_END);
    EXPECT_EQ(TagSprings.Count(), 0) << "the tag stands beyond the wall";
    zone_tag->Position = C(10, 30);
    probe->FootClass::Per_Cell_Process(PCP_END);
    ASSERT_EQ(TagSprings.Count(), 1);
    EXPECT_EQ(TagSprings[0], (TagSpringRecord{zone_tag, 24, probe, C(5, 5)}));
}

TEST_F(FootFrame, ALaserFenceTakesTheWholeStrengthAndABrokenBridgeDrops) {
    BuildingTypeClass* fence_type = new BuildingTypeClass("TFENCE");
    fence_type->LaserFence = true;
    BuildingClass* fence = new BuildingClass(fence_type, Enemy);
    fence->Location = Centre(10, 10);
    At(10, 10).OccupierPtr = fence;
    Occupied.push_back(&At(10, 10));
    Rule->C4Warhead = new WarheadTypeClass("TC4");
    Probe* probe = Stand(10, 10);
    probe->Strength = 123;
    for (int frame : {7, 8}) {
        fence->LaserFenceFrame = frame;
        probe->Hits.clear();
        probe->FootClass::Per_Cell_Process(PCP_END);
        if (frame <= 7) {
            ASSERT_EQ(probe->Hits.size(), 1u);
            Hit const& hit = probe->Hits[0];
            EXPECT_EQ(hit.Damage, 123);
            EXPECT_EQ(hit.Distance, 0);
            EXPECT_EQ(hit.Warhead, Rule->C4Warhead);
            EXPECT_EQ(hit.Source, fence);
            EXPECT_TRUE(hit.IgnoreDefenses);
            EXPECT_TRUE(hit.Second);
        } else {
            EXPECT_TRUE(probe->Hits.empty()) << "a fence frame past 7 is down";
        }
    }
    At(10, 10).OccupierPtr = nullptr;

    // On a bridge whose cell no longer carries one, the object falls.
    probe->OnBridge = true;
    probe->FootClass::Per_Cell_Process(PCP_END);
    EXPECT_TRUE(probe->IsFalling);
    EXPECT_FALSE(probe->OnBridge);
}

TEST_F(FootFrame, AnotherPlayersObjectUnderTheShroudIsUnselected) {
    // Nothing of the fresh map is mapped yet: every coordinate is shrouded.
    ASSERT_TRUE(Map.Is_Shrouded(Centre(10, 10)));
    Probe* ours = Stand(10, 10);
    Probe* theirs = Stand(12, 10, Enemy);
    ours->IsSelected = true;
    theirs->IsSelected = true;
    ours->FootClass::Per_Cell_Process(PCP_END);
    theirs->FootClass::Per_Cell_Process(PCP_END);
    EXPECT_TRUE(ours->IsSelected);
    EXPECT_FALSE(theirs->IsSelected);

    // Once the cell is mapped it stays selected.
    theirs->IsSelected = true;
    At(12, 10).VisFlags = At(12, 10).VisFlags | CellClass::VIS_MAPPED;
    ASSERT_FALSE(Map.Is_Shrouded(Centre(12, 10)));
    theirs->FootClass::Per_Cell_Process(PCP_END);
    EXPECT_TRUE(theirs->IsSelected);
    theirs->IsSelected = false;
    ours->IsSelected = false;
}

TEST_F(FootFrame, RadiationDamageIsTheTruncatedLevelTimesTheFactor) {
    Rule->RadApplicationDelay = 5;
    Rule->RadLevelMax = 500;
    Rule->RadSiteWarhead = new WarheadTypeClass("TRADSITE");
    // Only an object on the map takes it.
    Probe* probe = Put(10, 10);
    struct Case {
        double Level;
        double Factor;
        int Frame;
        int Damage; // -1: no damage taken
    };
    Case const cases[] = {
        {3.0, 0.2, 10, 0},
        {10.0, 0.25, 10, 2},
        {0.0, 1.0, 10, -1},
        {10.0, 0.25, 11, -1},
    };
    for (Case const& c : cases) {
        At(10, 10).RadLevel = c.Level;
        Rule->RadLevelFactor = c.Factor;
        Frame = c.Frame;
        probe->Hits.clear();
        probe->FootClass::AI();
        if (c.Damage < 0) {
            EXPECT_TRUE(probe->Hits.empty()) << c.Level << " at frame " << c.Frame;
            continue;
        }
        ASSERT_EQ(probe->Hits.size(), 1u) << c.Level;
        EXPECT_EQ(probe->Hits[0].Damage, c.Damage);
        EXPECT_EQ(probe->Hits[0].Warhead, Rule->RadSiteWarhead);
        EXPECT_EQ(probe->Hits[0].Source, nullptr);
        EXPECT_FALSE(probe->Hits[0].IgnoreDefenses);
        EXPECT_TRUE(probe->Hits[0].Second);
    }
    // Immune types, and a delay of 0, never take any.
    At(10, 10).RadLevel = 10.0;
    Frame = 10;
    Tank->ImmuneToRadiation = true;
    probe->Hits.clear();
    probe->FootClass::AI();
    EXPECT_TRUE(probe->Hits.empty());
    Tank->ImmuneToRadiation = false;
    Rule->RadApplicationDelay = 0;
    probe->FootClass::AI();
    EXPECT_TRUE(probe->Hits.empty());
    At(10, 10).RadLevel = 0.0;
}

TEST_F(FootFrame, TheMovingSoundPlaysOnForThreeFramesThenEnds) {
    Tank->MoveSound.Add(42);
    Probe* probe = Put(10, 10);
    tv2test::HeardSounds.Clear();
    FrameLocomotor* loco = FrameLocomotor::Give(probe);
    loco->MovingNow = true;
    Frame = 1;
    probe->FootClass::AI();
    EXPECT_TRUE(probe->MoveSoundPlaying);
    EXPECT_EQ(probe->MoveSoundDelay, 3);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0], (tv2test::Place_Play(42, Centre(10, 10))));
    AudioEvent* const moving = Sounds.Bind(probe->MoveSound);
    probe->FootClass::AI();
    EXPECT_EQ(tv2test::HeardSounds.Count(), 1) << "a playing sound is not started again";

    loco->MovingNow = false;
    for (int frame = 0; frame < 3; frame++) {
        probe->FootClass::AI();
        EXPECT_TRUE(probe->MoveSoundPlaying) << frame;
        EXPECT_FALSE(tv2test::SilentSoundEvents::Ending(moving)) << frame;
        EXPECT_EQ(probe->MoveSound.GetEvent(), moving) << frame;
    }
    probe->FootClass::AI();
    EXPECT_FALSE(probe->MoveSoundPlaying);
    EXPECT_TRUE(Ended(moving, probe->MoveSound));

    // A fall ends it at once.
    loco->MovingNow = true;
    probe->FootClass::AI();
    ASSERT_TRUE(probe->MoveSoundPlaying);
    AudioEvent* const again = Sounds.Bind(probe->MoveSound);
    loco->MovingNow = false;
    // High enough not to land this frame.
    probe->Location.Z = 5000;
    probe->IsFalling = true;
    probe->FootClass::AI();
    EXPECT_FALSE(probe->MoveSoundPlaying);
    EXPECT_TRUE(Ended(again, probe->MoveSound));
    Tank->MoveSound.Clear();
}

TEST_F(FootFrame, SinkingAndFallingPlayTheirSoundsOnce) {
    Tank->VoiceSinking = 11;
    Tank->SinkingSound = -1;
    Rule->SinkingSound = 12;
    Tank->VoiceFalling = 13;
    Probe* probe = Stand(10, 10);
    probe->IsSinking = true;
    probe->FootClass::AI();
    probe->FootClass::AI();
    ASSERT_EQ(tv2test::HeardSounds.Count(), 2) << "only as sinking starts";
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 11);
    EXPECT_EQ(tv2test::HeardSounds[1].Sound, 12) << "the rules' sound for a type without one";

    // A fall only voices itself when a lost bridge caused it; high enough not to land at once.
    tv2test::HeardSounds.Clear();
    probe->Location.Z = 5000;
    probe->IsFalling = true;
    probe->FootClass::AI();
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    probe->IsFalling = false;
    probe->FootClass::AI();
    probe->IsFalling = true;
    probe->DiesOnLanding = true;
    probe->FootClass::AI();
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 13);
    Tank->VoiceSinking = Tank->VoiceFalling = -1;

    // A crash ends the moving sound, voices itself only to its own player and plays its sound.
    Tank->VoiceCrashing = 14;
    Tank->CrashingSound = 15;
    for (HouseClass* house : {Own, Enemy}) {
        Probe* crasher = Stand(12, 12, house);
        tv2test::HeardSounds.Clear();
        AudioEvent* const moving = Sounds.Bind(crasher->MoveSound);
        crasher->IsCrashing = true;
        crasher->FootClass::AI();
        crasher->FootClass::AI();
        std::vector<int> played;
        for (int i = 0; i < tv2test::HeardSounds.Count(); i++)
            played.push_back(tv2test::HeardSounds[i].Sound);
        std::vector<int> const expected = house == Own ? std::vector<int>{14, 15} : std::vector<int>{15};
        EXPECT_EQ(played, expected);
        // The crash's sound takes the moving sound's controller.
        EXPECT_TRUE(tv2test::SilentSoundEvents::Ending(moving)) << "as the crash starts";
        EXPECT_NE(crasher->MoveSound.GetEvent(), moving);
        ASSERT_NE(crasher->MoveSound.GetEvent(), nullptr);
        EXPECT_STREQ(AudioEventName(crasher->MoveSound.GetEvent()), "Sound15");
    }
    Tank->VoiceCrashing = Tank->CrashingSound = -1;
}

TEST_F(FootFrame, WalkAndIdleStepsCountOncePerFrameByTheirRates) {
    Tank->WalkRate = 3;
    Tank->IdleRate = 2;
    Probe* probe = Put(10, 10);
    FrameLocomotor* loco = FrameLocomotor::Give(probe);
    struct Case {
        bool Moving;
        int Frame;
        int Steps;
    };
    // Moving: the walk rate only (6 divides by both, counted once); standing: the idle rate.
    Case const cases[] = {{true, 6, 1},  {true, 3, 1},  {true, 4, 0},
                          {false, 4, 1}, {false, 3, 0}, {false, 6, 1}};
    for (Case const& c : cases) {
        loco->MovingNow = c.Moving;
        Frame = c.Frame;
        int const before = probe->AnimationStep;
        probe->FootClass::AI();
        EXPECT_EQ(probe->AnimationStep - before, c.Steps) << c.Moving << " at frame " << c.Frame;
    }
    EXPECT_EQ(loco->Processed, 6);
    // Rates of 0 never count.
    Tank->WalkRate = 0;
    Tank->IdleRate = 0;
    for (bool moving : {true, false}) {
        loco->MovingNow = moving;
        int const before = probe->AnimationStep;
        probe->FootClass::AI();
        EXPECT_EQ(probe->AnimationStep, before);
    }
    // A sinking object is not driven.
    probe->IsSinking = true;
    probe->FootClass::AI();
    EXPECT_EQ(loco->Processed, 8);
}

TEST_F(FootFrame, AnAirborneFriendRefreshesItsSightEveryFifteenFrames) {
    Probe* probe = Put(10, 10);
    FrameLocomotor* loco = FrameLocomotor::Give(probe);
    loco->MovingNow = true;
    probe->Location.Z = 2000;
    Frame = 100;
    probe->FootClass::AI();
    EXPECT_EQ(probe->AirSightTimer.Value(), 15);
    EXPECT_EQ(probe->LastSightCoord.Z, 2000) << "the height goes with the sight";
    Frame = 105;
    probe->FootClass::AI();
    EXPECT_EQ(probe->AirSightTimer.Value(), 10) << "not restarted while it runs";
    Frame = 115;
    probe->FootClass::AI();
    EXPECT_EQ(probe->AirSightTimer.Value(), 15);

    // An enemy's sight is not the player's to refresh, nor is one standing still.
    Probe* enemy = Put(20, 20, Enemy);
    FrameLocomotor* enemy_loco = FrameLocomotor::Give(enemy);
    enemy_loco->MovingNow = true;
    enemy->Location.Z = 2000;
    enemy->FootClass::AI();
    EXPECT_EQ(enemy->AirSightTimer.Value(), 0);
    loco->MovingNow = false;
    Frame = 130;
    probe->FootClass::AI();
    EXPECT_EQ(probe->AirSightTimer.Value(), 0);
}

TEST_F(FootFrame, AnIdleObjectOnAnElevationScattersEverySixtyFourFrames) {
    Probe* probe = Put(10, 10);
    struct Case {
        int Frame;
        bool Elevated;
        bool Heading;
        int Slope;
        bool Scatters;
    };
    Case const cases[] = {
        {63, true, false, 0, true},  {127, true, false, 0, true},  {64, true, false, 0, false},
        {62, true, false, 0, false}, {63, false, false, 0, false}, {63, true, true, 0, false},
        {63, true, false, 3, false},
    };
    for (Case const& c : cases) {
        Frame = c.Frame;
        probe->Elevated = c.Elevated;
        probe->Destination = c.Heading ? &At(20, 20) : nullptr;
        At(10, 10).SlopeIndex = static_cast<unsigned char>(c.Slope);
        probe->Scatters.clear();
        probe->FootClass::AI();
        ASSERT_EQ(probe->Scatters.size(), c.Scatters ? 1u : 0u)
            << c.Frame << " " << c.Elevated << c.Heading << c.Slope;
        if (c.Scatters) {
            EXPECT_EQ(probe->Scatters[0], Coord(0, 0, 0));
            EXPECT_TRUE(probe->ScatterForced);
            EXPECT_FALSE(probe->ScatterNoKidding);
        }
    }
    At(10, 10).SlopeIndex = 0;
    probe->Destination = nullptr;
}

TEST_F(FootFrame, ACarrierThatMayEndHandsTheOwnLocomotorBack) {
    Probe* probe = Stand(10, 10);
    tv2test::TestLocomotor* own = tv2test::TestLocomotor::Give(probe);
    FrameLocomotor* carrier = new FrameLocomotor;
    carrier->Carrier = true;
    carrier->AddRef();
    carrier->Begin_Piggyback(own);
    // The object's reference passes to the carrier, which holds its own to the old one.
    probe->Locomotor.Attach(carrier);
    ASSERT_EQ(own->RefCount, 1);
    probe->FootClass::AI();
    EXPECT_EQ(probe->Locomotor.Get(), static_cast<ILocomotion*>(carrier)) << "not yet";
    carrier->MayEnd = true;
    probe->FootClass::AI();
    EXPECT_EQ(probe->Locomotor.Get(), static_cast<ILocomotion*>(own));
    EXPECT_EQ(own->RefCount, 1);

    // A carrier that may end yet carries nothing is kept: the object is never left without one.
    FrameLocomotor* empty = new FrameLocomotor;
    empty->Carrier = true;
    empty->MayEnd = true;
    empty->AddRef();
    probe->Locomotor.Attach(empty);
    probe->FootClass::AI();
    EXPECT_EQ(probe->Locomotor.Get(), static_cast<ILocomotion*>(empty));
    EXPECT_EQ(empty->RefCount, 1);
}

} // namespace foot_frame_test
