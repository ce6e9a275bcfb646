// Detaching a dying thing from every holder, chosen by its kind, and the deletion of retired
// things at the end of the frame. The logic layer's and the rules object's Detach are recorded
// through the linker's wrapping (tests/engine/objects/CMakeLists.txt).
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>

#include "combat/bullet.h"
#include "tests/engine/objects/test_things.h"
#include "tests/fixtures/memory_stream.h"

extern "C" void __real__ZN10LogicClass6DetachEPK13AbstractClassb(LogicClass* self, AbstractClass const* thing,
                                                                 bool all);

extern "C" void __wrap__ZN10LogicClass6DetachEPK13AbstractClassb(LogicClass* self, AbstractClass const* thing,
                                                                 bool all) {
    Told().push_back("Logic" + std::string(all ? "<=" : "<-") + std::to_string(thing->Fetch_ID()));
    __real__ZN10LogicClass6DetachEPK13AbstractClassb(self, thing, all);
}

extern "C" void __wrap__ZN10RulesClass6DetachEPK13AbstractClassb(RulesClass*, AbstractClass const* thing,
                                                                 bool all) {
    Told().push_back("Rule" + std::string(all ? "<=" : "<-") + std::to_string(thing->Fetch_ID()));
}

namespace {

// The rules object as the detaching sees it: an address whose Detach is recorded.
alignas(16) unsigned char RulesStandIn[64];

// A dying type that says who it is.
class NumberedType : public TestType {
public:
    explicit NumberedType(int id) : TestType("Dying") { ID = id; }
};

// A map object that counts its destruction and can be kept alive.
class CountedObject : public TestObject {
public:
    explicit CountedObject(int& deaths) : Deaths(deaths) {}
    ~CountedObject() override { Deaths++; }
    bool Is_Inactive() const override { return !KeepActive; }

    int& Deaths;
    bool KeepActive = false;
};

} // namespace

class Detaching : public ::testing::Test {
protected:
    void SetUp() override {
        Reset_Object_World();
        Rule = reinterpret_cast<RulesClass*>(RulesStandIn);
    }
    void TearDown() override { Reset_Object_World(); }

    // A listener on every list, named after it.
    void Listen_Everywhere() {
        static char const* const names[] = {"Object", "Type",    "Tag",  "Trigger", "Anim",  "Factory",
                                            "EvAct",  "Waypath", "Team", "House",   "Neuron"};
        TrackerClass* lists[] = {&ObjectPtrTracker,      &AbstractTypePtrTracker, &TagPtrTracker,
                                 &TriggerPtrTracker,     &AnimPtrTracker,         &FactoryPtrTracker,
                                 &EventActionPtrTracker, &WaypointPathPtrTracker, &TeamPtrTracker,
                                 &HousePtrTracker,       &NeuronPtrTracker};
        for (int i = 0; i < 11; i++) listeners.emplace_back(new RecordingListener(names[i], lists[i]));
    }

    std::vector<std::string> Detach_Kind(RTTIType kind, int id) {
        TestThing thing(kind);
        thing.ID = id;
        Told().clear();
        Detach_This_From_All(&thing, true);
        return Told();
    }

    std::vector<std::unique_ptr<RecordingListener>> listeners;
};

using Lines = std::vector<std::string>;

TEST_F(Detaching, AnAnimationTellsOnlyItsOwnList) {
    Listen_Everywhere();
    EXPECT_EQ(Detach_Kind(RTTI_ANIM, 4), (Lines{"Anim<=4"}));
}

TEST_F(Detaching, AHouseTellsItsListThenTheLogicLayer) {
    Listen_Everywhere();
    EXPECT_EQ(Detach_Kind(RTTI_HOUSE, 13), (Lines{"House<=13", "Logic<=13"}));
}

TEST_F(Detaching, ATypeTellsItsListThenTheRules) {
    Listen_Everywhere();
    NumberedType type(7);
    Told().clear();
    Detach_This_From_All(&type, false);
    EXPECT_EQ(Told(), (Lines{"Type<-7", "Rule<-7"}));
    Rule = nullptr;
    Told().clear();
    Detach_This_From_All(&type, true);
    EXPECT_EQ(Told(), (Lines{"Type<=7"})) << "no rules object yet";
}

TEST_F(Detaching, AMapObjectTellsTheObjectListeners) {
    Listen_Everywhere();
    TestObject object(RTTI_UNIT);
    object.ID = 21;
    Told().clear();
    Detach_This_From_All(&object, false);
    EXPECT_EQ(Told(), (Lines{"Object<-21", "Logic<-21"}));
}

TEST_F(Detaching, OtherKindsTellTheirLists) {
    Listen_Everywhere();
    EXPECT_EQ(Detach_Kind(RTTI_TEAM, 34), (Lines{"Team<=34"}));
    EXPECT_EQ(Detach_Kind(RTTI_TRIGGER, 38), (Lines{"Trigger<=38"}));
    EXPECT_EQ(Detach_Kind(RTTI_TAG, 44), (Lines{"Tag<=44", "Logic<=44"}));
    EXPECT_EQ(Detach_Kind(RTTI_ACTION, 47), (Lines{"EvAct<=47"}));
    EXPECT_EQ(Detach_Kind(RTTI_EVENT, 48), (Lines{"EvAct<=48"}));
    EXPECT_EQ(Detach_Kind(RTTI_WAYPOINT, 51), (Lines{"Waypath<=51"}));
    EXPECT_EQ(Detach_Kind(RTTI_NEURON, 60), (Lines{"Neuron<=60"}));
    EXPECT_EQ(Detach_Kind(RTTI_FACTORY, 12), (Lines{"Factory<=12"}));
    EXPECT_EQ(Detach_Kind(RTTI_SIDE, 3), (Lines{}));
}

// A bullet's end passes over the vehicles, soldiers, flyers and buildings, none of which holds a
// bullet, and reaches the other object listeners in their order; any loaded field may name a
// bullet a saved game made, so its end reaches them all.
TEST_F(Detaching, ABulletsEndPassesTheTechnosUnlessASavedGameMadeTheBullet) {
    RecordingListener anim("anim", &ObjectPtrTracker), tank("tank", &ObjectPtrTracker),
        team("team", &ObjectPtrTracker);
    tank.KindFlags |= AbstractClass::KIND_TECHNO;
    BulletClass shot;
    shot.ID = 9;
    Told().clear();
    Detach_This_From_All(&shot, true);
    EXPECT_EQ(Told(), (Lines{"anim<=9", "team<=9", "Logic<=9"}));

    tv2test::MemoryStream saved;
    ASSERT_EQ(shot.Save(&saved, FALSE), S_OK);
    BulletClass loaded;
    tv2test::MemoryStream in(saved.bytes());
    ASSERT_EQ(loaded.Load(&in), S_OK);
    loaded.ID = 10;
    Told().clear();
    Detach_This_From_All(&loaded, true);
    EXPECT_EQ(Told(), (Lines{"anim<=10", "tank<=10", "team<=10", "Logic<=10"}));

    // A bullet made later at a loaded one's address is a new one again.
    loaded.~BulletClass();
    new (&loaded) BulletClass;
    loaded.ID = 11;
    Told().clear();
    Detach_This_From_All(&loaded, true);
    EXPECT_EQ(Told(), (Lines{"anim<=11", "team<=11", "Logic<=11"}));
}

namespace {

// A listener that, told, makes another at the list's end, as an explosion's end may.
class SpawningListener : public RecordingListener {
public:
    using RecordingListener::RecordingListener;
    void Detach(AbstractClass const* thing, bool all) override {
        RecordingListener::Detach(thing, all);
        if (!Spawned) Spawned = std::make_unique<RecordingListener>("spawned", &ObjectPtrTracker);
    }
    std::unique_ptr<RecordingListener> Spawned;
};

// One that leaves the object list as a dying object does, through Leave_List.
class LeavingListener : public RecordingListener {
public:
    explicit LeavingListener(char const* name, bool techno) : RecordingListener(name, &ObjectPtrTracker) {
        if (techno) KindFlags |= AbstractClass::KIND_TECHNO;
    }
    ~LeavingListener() override {
        Leave_List(ObjectPtrTracker, static_cast<AbstractClass const*>(this));
        List = nullptr;
    }
};

} // namespace

// Shot after shot, the listeners that are no technos are told once each, in the list's order,
// while the list changes under them: one leaves while told, one is made while another is told,
// one goes between shots, and a listener made at a freed techno's address and place is told.
TEST_F(Detaching, ShotAfterShotTheOthersAreToldOnceInTheListsOrderAsTheListChanges) {
    auto a = std::make_unique<RecordingListener>("a", &ObjectPtrTracker);
    RecordingListener t1("t1", &ObjectPtrTracker);
    RecordingListener b("b", &ObjectPtrTracker), c("c", &ObjectPtrTracker);
    SpawningListener d("d", &ObjectPtrTracker);
    t1.KindFlags |= AbstractClass::KIND_TECHNO;
    b.LeaveWhenTold = true;
    BulletClass shot;
    auto const fire = [&shot](int id) {
        shot.ID = id;
        Told().clear();
        Detach_This_From_All(&shot, true);
        return Told();
    };
    EXPECT_EQ(fire(1), (Lines{"a<=1", "b<=1", "c<=1", "d<=1", "spawned<=1", "Logic<=1"}));
    EXPECT_EQ(fire(2), (Lines{"a<=2", "c<=2", "d<=2", "spawned<=2", "Logic<=2"}));

    a.reset();
    alignas(LeavingListener) unsigned char place[sizeof(LeavingListener)];
    auto* tank = new (place) LeavingListener("tank", true);
    EXPECT_EQ(fire(3), (Lines{"c<=3", "d<=3", "spawned<=3", "Logic<=3"}));
    tank->~LeavingListener();
    auto* team = new (place) LeavingListener("team", false);
    ASSERT_EQ(ObjectPtrTracker[ObjectPtrTracker.Count() - 1], team);
    EXPECT_EQ(fire(4), (Lines{"c<=4", "d<=4", "spawned<=4", "team<=4", "Logic<=4"}));
    team->~LeavingListener();
    EXPECT_EQ(fire(5), (Lines{"c<=5", "d<=5", "spawned<=5", "Logic<=5"}));
}

TEST_F(Detaching, AListenerLeavingWhileToldStopsNoOne) {
    RecordingListener a("a", &ObjectPtrTracker), b("b", &ObjectPtrTracker), c("c", &ObjectPtrTracker),
        d("d", &ObjectPtrTracker);
    b.LeaveWhenTold = true;
    c.LeaveWhenTold = true;
    TestObject object;
    object.ID = 9;
    Told().clear();
    // The object itself listens too, last in the list: its own Detach is silent.
    Detach_This_From_All(&object, true);
    EXPECT_EQ(Told(), (Lines{"a<=9", "b<=9", "c<=9", "d<=9", "Logic<=9"}));
    EXPECT_EQ(ObjectPtrTracker.ID(&b), -1);
    EXPECT_EQ(ObjectPtrTracker.ID(&c), -1);
    EXPECT_EQ(ObjectPtrTracker.Count(), 3);
}

TEST_F(Detaching, PendingPlacementIsCleared) {
    TestObject building(RTTI_BUILDING);
    NumberedType type(5);
    Map.PendingObject = &building;
    Map.PendingObjectType = reinterpret_cast<ObjectTypeClass*>(&type);
    Detach_This_From_All(&type, true);
    EXPECT_EQ(Map.PendingObject, &building);
    EXPECT_EQ(Map.PendingObjectType, nullptr);
    Detach_This_From_All(&building, true);
    EXPECT_EQ(Map.PendingObject, nullptr);
}

TEST_F(Detaching, ADyingTagLeavesTheLogicLayersTags) {
    TestThing tag(RTTI_TAG);
    TestThing other(RTTI_TAG);
    auto* as_tag = reinterpret_cast<TagClass*>(&tag);
    LogicTags.Add(as_tag);
    LogicTags.Add(reinterpret_cast<TagClass*>(&other));
    LogicTags.Add(as_tag);
    Detach_This_From_All(&tag, true);
    ASSERT_EQ(LogicTags.Count(), 1);
    EXPECT_EQ(LogicTags[0], reinterpret_cast<TagClass*>(&other));
}

TEST_F(Detaching, TheEightOtherNamesAreTheSameLists) {
    using namespace PointerExpiredNotification;
    EXPECT_EQ(&NotifyInvalidObject, &ObjectPtrTracker);
    EXPECT_EQ(&NotifyInvalidType, &AbstractTypePtrTracker);
    EXPECT_EQ(&NotifyInvalidTag, &TagPtrTracker);
    EXPECT_EQ(&NotifyInvalidAnim, &AnimPtrTracker);
    EXPECT_EQ(&NotifyInvalidFactory, &FactoryPtrTracker);
    EXPECT_EQ(&NotifyInvalidWaypoint, &WaypointPathPtrTracker);
    EXPECT_EQ(&NotifyInvalidTeam, &TeamPtrTracker);
    EXPECT_EQ(&NotifyInvalidHouse, &HousePtrTracker);
}

TEST_F(Detaching, AThingListedTwiceIsFreedOnce) {
    int deaths = 0;
    auto* object = new CountedObject(deaths);
    ObjectsToDelete.Add(object);
    ObjectsToDelete.Add(object);
    Process_Deferred_Deletion();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(ObjectsToDelete.Count(), 0);
}

TEST_F(Detaching, AnActiveThingStaysListed) {
    int deaths = 0;
    auto* active = new CountedObject(deaths);
    auto* done = new CountedObject(deaths);
    active->KeepActive = true;
    ObjectsToDelete.Add(active);
    ObjectsToDelete.Add(done);
    Process_Deferred_Deletion();
    EXPECT_EQ(deaths, 1);
    ASSERT_EQ(ObjectsToDelete.Count(), 1);
    EXPECT_EQ(ObjectsToDelete[0], active);
    active->KeepActive = false;
    Process_Deferred_Deletion();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(ObjectsToDelete.Count(), 0);
}

TEST_F(Detaching, AFreedObjectLeavesEveryList) {
    int deaths = 0;
    RecordingListener listener("l", &ObjectPtrTracker);
    auto* object = new CountedObject(deaths);
    object->ID = 3;
    ObjectsToDelete.Add(object);
    Process_Deferred_Deletion();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(Objects.Count(), 0);
    EXPECT_EQ(ObjectPtrTracker.Count(), 1);
    EXPECT_EQ(AbstractTypePtrTracker.Count(), 0);
}
