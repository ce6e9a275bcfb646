// Factories: the step length, the price of every step, holding without money, cancelling with
// refund, the queue and its refusal, taking over finished objects, and the saved record.
#include <gtest/gtest.h>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "files/crc.h"
#include "rules/rules.h"
#include "tests/engine/objects/radio_things.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/game_sound.h"
#include "units/airctype.h"
#include "units/unittype.h"

namespace {

// A type that makes test technos of a chosen build time.
template <class Base> class MakingType : public Base {
public:
    // The default of 540 frames over 54 steps gives a step length of 10 frames, which most of the
    // tests rely on.
    MakingType(char const* name, RTTIType made, int cost, int frames = 540)
        : Base(name), Made(made), Frames(frames) {
        // Cost belongs to a base that depends on the template parameter, so it is only found
        // through this->.
        this->Cost = cost;
    }
    // The new techno is given this type, which is how a test can tell from Techno_Type_Class which
    // order produced it.
    ObjectClass* Create_One_Of(HouseClass* house) const override { return new TestTechno(house, Made, this); }
    // With no build factors, no low power and no second factory, the object's build time.
    int Time_To_Build() const override { return Frames; }
    RTTIType Made;
    int Frames;
};
using Vehicle = MakingType<UnitTypeClass>;
using Structure = MakingType<BuildingTypeClass>;

class Production : public RadioWorld {
protected:
    void SetUp() override {
        // The base goes first because it provides Ours, whose balance is set below. TearDown runs
        // the other way round and leaves the base for last.
        RadioWorld::SetUp();
        Rule = new RulesClass;
        // A small limit lets two extra orders fill the queue.
        Rule->MaximumQueuedObjects = 2;
        Rule->ScoldSound = 17;
        Tank = new Vehicle("TANK", RTTI_UNIT, 1000);
        Depot = new Structure("DEPOT", RTTI_BUILDING, 1000);
        Ours->Balance = 5000;
    }
    void TearDown() override {
        delete Tank;
        delete Depot;
        delete Rule;
        Rule = nullptr;
        RadioWorld::TearDown();
    }

    // Runs frames until the factory has stepped once more (or gives up after a few hundred).
    void Step(FactoryClass& factory) {
        // Three things end the loop: a new stage, a factory on hold, or 300 frames, which is more
        // than the longest step of 255. Frame moves before each AI call because the step timer is
        // measured against it. On a factory held for lack of money the stage stays the same, so a
        // caller that loops until a given stage must keep the house solvent.
        const int stage = factory.Production.Stage;
        for (int i = 0; i < 300 && factory.Production.Stage == stage && !factory.Is_On_Hold(); i++) {
            Frame++;
            factory.AI();
        }
    }

    Vehicle* Tank = nullptr;
    Structure* Depot = nullptr;
};

TEST_F(Production, TheStepLengthFollowsTheBuildTime) {
    const struct {
        int frames, rate;
    } cases[] = {{540, 10}, {30, 1}, {20000, 255}, {53, 1}, {54, 1}, {107, 1}, {108, 2}, {0, 1}};
    FactoryClass factory;
    // With nothing in production the shortest step is the answer.
    EXPECT_EQ(factory.Build_Rate(), 1);
    for (auto const& c : cases) {
        // Set before the order, because the factory asks the type for its build time.
        Tank->Frames = c.frames;
        ASSERT_TRUE(factory.Set(*Tank, *Ours, true));
        EXPECT_EQ(factory.Build_Rate(), c.rate) << c.frames;
        // Empties the factory so that each case starts from the same state.
        factory.Abandon();
    }
    // A change of power takes effect from the next step.
    Tank->Frames = 540;
    ASSERT_TRUE(factory.Set(*Tank, *Ours));
    ASSERT_TRUE(factory.Start());
    Tank->Frames = 1080;
    // Only factories of the given house are recalculated, so this call leaves the rate alone.
    Recalc_House_Factories(Theirs);
    EXPECT_EQ(factory.Production.Rate, 10);
    Recalc_House_Factories(Ours);
    EXPECT_EQ(factory.Production.Rate, 20);
    // The running step keeps its old 10 frames; the new length of 1080 / 54 = 20 applies when the
    // timer is next set.
    EXPECT_EQ(factory.Production.Timer.Value(), 10);
    factory.Abandon();
}

TEST_F(Production, EveryStepPaysItsShare) {
    const std::vector<int> model = Model_Prices(1000);
    ASSERT_EQ(model.size(), 54u);
    // 1000 / 54 rounds down to 18. Paying 18 at every step would bring in only 972, so later
    // shares must be larger for the balance to end at 0.
    EXPECT_EQ(model[0], 18);

    FactoryClass factory;
    ASSERT_TRUE(factory.Set(*Tank, *Ours));
    EXPECT_EQ(factory.Balance, 1000);
    EXPECT_EQ(factory.Get_Object()->PurchasePrice, 1000);
    EXPECT_EQ(factory.Cost_Per_Tick(), 18);
    ASSERT_TRUE(factory.Start());
    std::vector<int> prices;
    int frames = 0;
    // The frame limit ends the test if production stalls.
    while (!factory.Has_Completed() && frames < 1000) {
        const int before = Ours->Balance;
        Frame++;
        frames++;
        factory.AI();
        // IsChanged marks the frames in which a step was made, so one price is recorded for each
        // step and none for the frames between.
        if (factory.Production.IsChanged) prices.push_back(before - Ours->Balance);
    }
    EXPECT_EQ(prices, model);
    // 54 steps of 10 frames each.
    EXPECT_EQ(frames, 540);
    EXPECT_EQ(Ours->Balance, 4000);
    EXPECT_EQ(factory.Balance, 0);
    EXPECT_EQ(factory.Production.Stage, 54);
    // A finished factory suspends itself and refuses to start until its object is taken away.
    EXPECT_TRUE(factory.IsSuspended);
    EXPECT_FALSE(factory.Start());

    // The pointer is fetched first because Completed clears it without destroying the object,
    // which then belongs to the caller and is deleted below.
    TechnoClass* made = factory.Get_Object();
    EXPECT_TRUE(factory.Completed());
    EXPECT_EQ(factory.Get_Object(), nullptr);
    EXPECT_EQ(factory.Production.Stage, 0);
    // Nothing is left to hand over, so a second call fails.
    EXPECT_FALSE(factory.Completed());
    delete made;
}

TEST_F(Production, WithoutMoneyTheStepWaits) {
    FactoryClass factory;
    ASSERT_TRUE(factory.Set(*Tank, *Ours));
    ASSERT_TRUE(factory.Start());
    Step(factory);
    ASSERT_EQ(factory.Production.Stage, 1);
    Ours->Balance = 0;
    // Returns early, because the unpaid step puts the factory on hold instead of raising the
    // stage.
    Step(factory);
    EXPECT_EQ(factory.Production.Stage, 1);
    EXPECT_TRUE(factory.Is_On_Hold());
    EXPECT_EQ(Ours->Balance, 0);
    // Retried one step length later.
    Ours->Balance = 100;
    // Ten frames are one step length, so exactly one retry falls due. It pays 18 of the 100 and
    // leaves 82.
    for (int i = 0; i < 10; i++) {
        Frame++;
        factory.AI();
    }
    EXPECT_EQ(factory.Production.Stage, 2);
    EXPECT_FALSE(factory.Is_On_Hold());
    EXPECT_EQ(Ours->Balance, 82);

    // Started without the money for a step, the factory runs and waits in its steps.
    FactoryClass poor;
    Theirs->Balance = 0;
    ASSERT_TRUE(poor.Set(*Tank, *Theirs));
    // False here means only that the first step could not be paid. The factory is running all the
    // same, so the result alone does not tell whether it was started.
    EXPECT_FALSE(poor.Start());
    EXPECT_FALSE(poor.IsSuspended);
    EXPECT_EQ(poor.Production.Rate, 10);
    factory.Abandon();
    poor.Abandon();
}

TEST_F(Production, AbandoningRefundsWhatWasPaid) {
    FactoryClass factory;
    ASSERT_TRUE(factory.Set(*Tank, *Ours));
    ASSERT_TRUE(factory.Start());
    while (factory.Production.Stage < 27) Step(factory);
    // The 27 steps have cost 506, which is 20 more than 27 times 18, because the shares rise along
    // the way. The refund has to return this sum, not a multiple of the first price.
    EXPECT_EQ(Ours->Balance, 5000 - 506);
    Ours->BuildUnit = 3;
    EXPECT_TRUE(factory.Abandon());
    EXPECT_EQ(Ours->Balance, 5000);
    EXPECT_EQ(factory.Get_Object(), nullptr);
    EXPECT_EQ(factory.Production.Stage, 0);
    EXPECT_EQ(factory.Balance, 0);
    EXPECT_TRUE(factory.IsSuspended);
    // A computer player forgets its pending choice of the kind.
    EXPECT_EQ(Ours->BuildUnit, -1);
    // An empty factory has nothing to cancel and reports that.
    EXPECT_FALSE(factory.Abandon());

    // A human player's choice stays.
    Ours->IsHuman = true;
    Ours->BuildUnit = 3;
    ASSERT_TRUE(factory.Set(*Tank, *Ours));
    // An order that was placed but never started can be cancelled too.
    EXPECT_TRUE(factory.Abandon());
    EXPECT_EQ(Ours->BuildUnit, 3);
}

TEST_F(Production, ChangesAreToldOnce) {
    FactoryClass factory;
    ASSERT_TRUE(factory.Set(*Tank, *Ours));
    ASSERT_TRUE(factory.Start());
    // Asking clears the mark, so a second question gets false until another step is made.
    EXPECT_TRUE(factory.Has_Changed());
    EXPECT_FALSE(factory.Has_Changed());
    Step(factory);
    EXPECT_TRUE(factory.Has_Changed());
    EXPECT_FALSE(factory.Has_Changed());
    factory.Abandon();
}

TEST_F(Production, ABuildingOrderReplacesTheBuildingInProduction) {
    // A different cost makes it visible that the factory's balance was taken from the new order.
    Structure other("DEPOT2", RTTI_BUILDING, 600);
    FactoryClass factory;
    ASSERT_TRUE(factory.Set(*Depot, *Ours));
    ASSERT_TRUE(factory.Start());
    while (factory.Production.Stage < 27) Step(factory);
    ASSERT_EQ(Ours->Balance, 5000 - 506);
    // No force flag is passed. A unit ordered in this state would join the queue, but a building
    // takes the place of the current one, whose 506 is refunded first.
    ASSERT_TRUE(factory.Set(other, *Ours));
    EXPECT_EQ(Ours->Balance, 5000);
    EXPECT_EQ(factory.Get_Object()->Techno_Type_Class(), &other);
    EXPECT_EQ(factory.Balance, 600);
    EXPECT_EQ(factory.QueuedObjects.Count(), 0);
    factory.Abandon();
}

TEST_F(Production, AFullQueueRefusesAndScoldsThePlayer) {
    FactoryClass factory;
    ASSERT_TRUE(factory.Set(*Tank, *Ours));
    ASSERT_TRUE(factory.Start());
    // The factory is busy, so these orders succeed by being queued and nothing more is charged for
    // them yet.
    EXPECT_TRUE(factory.Set(*Tank, *Ours));
    EXPECT_TRUE(factory.Set(*Tank, *Ours));
    EXPECT_EQ(factory.QueuedObjects.Count(), 2);
    // Total counts the object in production as well as the two queued entries.
    EXPECT_EQ(factory.Total(Tank), 3);
    EXPECT_TRUE(factory.Is_Queued(Tank));

    // A computer player is refused without a sound.
    EXPECT_FALSE(factory.Set(*Tank, *Ours));
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    // The sound is played only for the house the local player controls. Both settings are undone
    // right after the call.
    PlayerPtr = Ours;
    Ours->PlayerControl = true;
    EXPECT_FALSE(factory.Set(*Tank, *Ours));
    Ours->PlayerControl = false;
    PlayerPtr = nullptr;
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    // The sound number is the ScoldSound set up in the fixture.
    EXPECT_EQ(tv2test::HeardSounds[0], (tv2test::Global_Play(17, 1.0f, 0x2000)));

    // Takes out a single entry, not every order of the type: the total drops from 3 to 2.
    EXPECT_TRUE(factory.Remove_From_Queue(Tank));
    EXPECT_EQ(factory.Total(Tank), 2);
    // A type that was never queued cannot be removed.
    EXPECT_FALSE(factory.Remove_From_Queue(Depot));
    // Forced, an order replaces what is in production, refunding it, and leaves the queue.
    Step(factory);
    // One step of 18 is paid, so the refund below can be seen in the balance.
    ASSERT_EQ(Ours->Balance, 5000 - 18);
    EXPECT_TRUE(factory.Set(*Tank, *Ours, true));
    EXPECT_EQ(Ours->Balance, 5000);
    // The replacement starts again from stage 0 even though it is of the same type.
    EXPECT_EQ(factory.Production.Stage, 0);
    EXPECT_EQ(factory.QueuedObjects.Count(), 1);
    // While something is in production the queue waits.
    EXPECT_FALSE(factory.Resume_Queue());
    EXPECT_EQ(factory.QueuedObjects.Count(), 1);
    factory.Abandon();
}

TEST_F(Production, NothingToWorkOnNeverStarts) {
    FactoryClass factory;
    // Neither -1 nor 0 counts as a special item, and there is no object either.
    for (int item : {-1, 0}) {
        factory.SpecialItem = item;
        factory.IsSuspended = true;
        EXPECT_FALSE(factory.Start());
        EXPECT_TRUE(factory.IsSuspended);
        // Forced into the running state behind Start's back, to show that AI itself also refuses
        // to advance when there is nothing to make.
        factory.IsSuspended = false;
        factory.Production.Rate = 1;
        Frame += 5;
        factory.AI();
        EXPECT_EQ(factory.Production.Stage, 0);
    }
    // A special item charges through its steps without costing anything.
    factory.SpecialItem = 4;
    factory.IsSuspended = true;
    // No order was placed through Set, so the house has to be given by hand.
    factory.House = Ours;
    EXPECT_TRUE(factory.Start());
    // Without an object each step lasts one frame, so 60 frames are enough for all 54 steps.
    for (int i = 0; i < 60; i++) {
        Frame++;
        factory.AI();
    }
    EXPECT_TRUE(factory.Has_Completed());
    EXPECT_EQ(Ours->Balance, 5000);
    EXPECT_TRUE(factory.Completed());
    // Handing over the special item resets it to -1, the value for none.
    EXPECT_EQ(factory.Get_Special_Item(), -1);
}

TEST_F(Production, AFinishedObjectIsTakenOver) {
    // Owned by the other house, so the change of the factory's owner can be observed.
    TestTechno* made = Make(Theirs);
    FactoryClass factory;
    ASSERT_TRUE(factory.Set(*Tank, *Ours));
    // This form of Set takes an existing object instead of a type. It drops the current order,
    // adopts the object's owner as House and counts the work as done.
    factory.Set(*made);
    EXPECT_EQ(Ours->Balance, 5000);
    EXPECT_EQ(factory.Get_Object(), made);
    EXPECT_EQ(factory.House, Theirs);
    EXPECT_TRUE(factory.Has_Completed());
    EXPECT_FALSE(factory.Start());
    // A dying object leaves the factory.
    factory.Detach(made, false);
    EXPECT_EQ(factory.Get_Object(), nullptr);
}

TEST_F(Production, EveryFactoryIsListed) {
    // Measured against the earlier count, so factories that already exist do not matter.
    const int before = Factories.Count();
    {
        FactoryClass first;
        FactoryClass second;
        EXPECT_EQ(Factories.Count(), before + 2);
        // New factories are added at the end of the list.
        EXPECT_EQ(Factories[before + 1], &second);
        // The cast gives the tracker the address of the AbstractClass base, which need not equal
        // that of the factory.
        EXPECT_TRUE(ObjectPtrTracker.ID(static_cast<AbstractClass*>(&first)) != -1);
        EXPECT_EQ(first.Fetch_RTTI(), RTTI_FACTORY);
        CLSID clsid{};
        EXPECT_EQ(first.GetClassID(&clsid), S_OK);
        // Only the first and last parts of the identifier are compared, enough to notice a wrong
        // class or byte order.
        EXPECT_EQ(clsid.Data1, 0x34ECD9A8u);
        EXPECT_EQ(clsid.Data4[7], 0xB5);
    }
    EXPECT_EQ(Factories.Count(), before);
}

TEST_F(Production, TheCrcTakesTheFactorysFields) {
    FactoryClass factory;
    ASSERT_TRUE(factory.Set(*Tank, *Ours));
    ASSERT_TRUE(factory.Start());
    Step(factory);
    CRCEngine by_hand;
    // The qualified call bypasses the override and feeds the root's share alone. A virtual call
    // would feed the factory's fields twice.
    factory.AbstractClass::Compute_CRC(by_hand);
    by_hand(false);
    by_hand(true);
    // The order is part of the result. 982 is the balance left after one step, 1000 - 18. The
    // object and the house go in by their numbers, not by address, so the sum does not depend on
    // where they lie in memory.
    for (int value : {982, 0, factory.Get_Object()->Fetch_ID(), -1, Ours->Fetch_ID()}) by_hand(value);
    CRCEngine crc;
    factory.Compute_CRC(crc);
    EXPECT_EQ(crc.Value(), by_hand.Value());
    factory.Abandon();
}

} // namespace

namespace {

// A house's buildings, each made on the map from a factory type of its own.
class WhoBuilds : public RadioWorld {
protected:
    void SetUp() override {
        RadioWorld::SetUp();
        Rule = new RulesClass;
        Yard = new BuildingTypeClass("YARD");
        // Factory names the kind of type a building produces, so it is compared with the type's
        // RTTI and not with that of the finished object.
        Yard->Factory = RTTI_UNITTYPE;
        Dock = new BuildingTypeClass("DOCK");
        Dock->Factory = RTTI_UNITTYPE;
        Dock->Naval = true;
        Pad = new BuildingTypeClass("PAD");
        Pad->Factory = RTTI_AIRCRAFTTYPE;
        Tank = new UnitTypeClass("TANK");
        Boat = new UnitTypeClass("BOAT");
        Boat->Naval = true;
        Plane = new AircraftTypeClass("PLANE");
        // All types share one owner bit, so ownership excludes none of them unless a test changes
        // it.
        for (TechnoTypeClass* type :
             std::initializer_list<TechnoTypeClass*>{Yard, Dock, Pad, Tank, Boat, Plane})
            type->Owner = 1;
    }
    void TearDown() override {
        // Buildings go before the types they were made from, and Rule goes after both.
        for (BuildingClass* building : Built) delete building;
        Built.clear();
        for (AbstractTypeClass* type :
             std::initializer_list<AbstractTypeClass*>{Yard, Dock, Pad, Tank, Boat, Plane})
            delete type;
        delete Rule;
        Rule = nullptr;
        RadioWorld::TearDown();
    }

    BuildingClass* Build(BuildingTypeClass* type) {
        BuildingClass* building = new BuildingClass(type, Ours);
        // Taken out of limbo by hand, because a factory in limbo is passed over in the search.
        building->IsInLimbo = false;
        // Added to the house's list directly; the order of the Build calls is therefore the order
        // in which factories are found.
        Ours->Buildings.Add(building);
        // Remembered so that TearDown can delete it.
        Built.push_back(building);
        return building;
    }

    BuildingTypeClass* Yard = nullptr;
    BuildingTypeClass* Dock = nullptr;
    BuildingTypeClass* Pad = nullptr;
    UnitTypeClass* Tank = nullptr;
    UnitTypeClass* Boat = nullptr;
    AircraftTypeClass* Plane = nullptr;
    std::vector<BuildingClass*> Built;
};

TEST_F(WhoBuilds, ThePrimaryFactoryElseTheLastOne) {
    BuildingClass* first = Build(Yard);
    BuildingClass* second = Build(Yard);
    // The pad comes last in the list but makes another kind, so it must not be chosen as the last
    // factory.
    Build(Pad);
    EXPECT_EQ(Tank->Who_Can_Build_Me(false, false, false, Ours), second);
    first->IsPrimaryFactory = true;
    EXPECT_EQ(Tank->Who_Can_Build_Me(false, false, false, Ours), first);
    EXPECT_EQ(Tank->Who_Can_Build_Me(false, false, false, Theirs), nullptr);
    // A null house is accepted and gives no factory.
    EXPECT_EQ(Tank->Who_Can_Build_Me(false, false, false, nullptr), nullptr);
}

TEST_F(WhoBuilds, SoldOffAndAwayFactoriesAreSkipped) {
    BuildingClass* first = Build(Yard);
    BuildingClass* second = Build(Yard);
    second->IsOn = false;
    // The two calls differ only in the second flag: when it is set, a factory that is switched off
    // does not count.
    EXPECT_EQ(Tank->Who_Can_Build_Me(false, true, true, Ours), first);
    EXPECT_EQ(Tank->Who_Can_Build_Me(false, false, true, Ours), second);
    second->Set_Mission(MISSION_SELLING);
    EXPECT_EQ(Tank->Who_Can_Build_Me(false, false, false, Ours), first);
    // The current mission is harmless again, so the next refusal can only come from the queued
    // one.
    second->Set_Mission(MISSION_GUARD);
    second->QueueMission(MISSION_SELLING, false);
    EXPECT_EQ(Tank->Who_Can_Build_Me(false, false, false, Ours), first);
    first->IsInLimbo = true;
    // The second yard is still waiting to be sold and the first is in limbo, so none is left.
    EXPECT_EQ(Tank->Who_Can_Build_Me(false, false, false, Ours), nullptr);
    // A factory of other owners, and one of another kind, are no factories of this type.
    first->IsInLimbo = false;
    // Owner is a set of bits: 2 lacks the bit the unit's type has, while 3 contains it.
    Yard->Owner = 2;
    EXPECT_EQ(Tank->Who_Can_Build_Me(false, false, false, Ours), nullptr);
    Yard->Owner = 3;
    EXPECT_EQ(Tank->Who_Can_Build_Me(false, false, false, Ours), first);
    Yard->Factory = RTTI_INFANTRYTYPE;
    EXPECT_EQ(Tank->Who_Can_Build_Me(false, false, false, Ours), nullptr);
}

TEST_F(WhoBuilds, ShipsOnlyAtNavalYards) {
    BuildingClass* yard = Build(Yard);
    BuildingClass* dock = Build(Dock);
    EXPECT_EQ(Boat->Who_Can_Build_Me(false, false, false, Ours), dock);
    // The dock was built later and also makes units, yet the land unit passes over it. The naval
    // flags of unit and factory have to agree.
    EXPECT_EQ(Tank->Who_Can_Build_Me(false, false, false, Ours), yard);
    yard->IsPrimaryFactory = true;
    // With both marked primary, the naval check has to come before the preference for the primary
    // factory.
    dock->IsPrimaryFactory = true;
    EXPECT_EQ(Boat->Who_Can_Build_Me(false, false, false, Ours), dock);
    EXPECT_EQ(Tank->Who_Can_Build_Me(false, false, false, Ours), yard);
}

TEST_F(WhoBuilds, AFullPadTakesNoMoreAircraft) {
    BuildingClass* empty = Build(Pad);
    BuildingClass* full = Build(Pad);
    TestTechno* parked = Make(Ours, RTTI_AIRCRAFT);
    // The pad has a single link slot here, so one contact fills it.
    full->Links[0] = parked;
    EXPECT_EQ(Plane->Who_Can_Build_Me(false, false, false, Ours), empty);
    // With the first flag set, occupied pads are accepted, and the last one built wins again.
    EXPECT_EQ(Plane->Who_Can_Build_Me(true, false, false, Ours), full);
    // A pad with a contact and a free slot still serves.
    full->SetLinkCount(2);
    EXPECT_EQ(Plane->Who_Can_Build_Me(false, false, false, Ours), full);
    // The link was set by hand on one side only, so it is cleared by hand before the fixture
    // deletes the pad.
    full->Links[0] = nullptr;
}

} // namespace

namespace {

using Bytes = std::vector<unsigned char>;

TEST_F(Production, TheQueueAndTheObjectSurviveALoad) {
    FactoryClass factory;
    ASSERT_TRUE(factory.Set(*Tank, *Ours));
    ASSERT_TRUE(factory.Start());
    Step(factory);
    // Two queued orders behind a started object put every kind of saved pointer into the record:
    // house, object and queue entries.
    ASSERT_TRUE(factory.Set(*Tank, *Ours));
    ASSERT_TRUE(factory.Set(*Tank, *Ours));
    tv2test::MemoryStream stream;
    ASSERT_EQ(factory.Save(&stream, FALSE), S_OK);
    const Bytes bytes = stream.bytes();

    FactoryClass loaded;
    tv2test::MemoryStream in(bytes);
    ASSERT_EQ(loaded.Load(&in), S_OK);
    // The load has to consume exactly what Save wrote, or whatever follows in the stream would be
    // read out of place.
    EXPECT_EQ(in.position(), bytes.size());
    // The things it points at were loaded too, under their old addresses.
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(Tank)), Tank);
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(Ours)), Ours);
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(factory.Get_Object())), factory.Get_Object());
    // Until this pass the loaded pointer fields are not usable. It replaces each saved address
    // with the one announced for it; here old and new are the same because the originals are still
    // alive.
    Swizzler.Process_Tables();
    EXPECT_EQ(loaded.House, Ours);
    EXPECT_EQ(loaded.Get_Object(), factory.Get_Object());
    ASSERT_EQ(loaded.QueuedObjects.Count(), 2);
    EXPECT_EQ(loaded.QueuedObjects[0], Tank);
    EXPECT_EQ(loaded.QueuedObjects[1], Tank);
    EXPECT_EQ(loaded.Production.Stage, 1);
    EXPECT_EQ(loaded.Production.Rate, 10);
    EXPECT_EQ(loaded.Balance, 982);
    // Both factories now refer to the same object. It is dropped from this one, so that only the
    // original disposes of it through Abandon.
    loaded.Object = nullptr;
    factory.Abandon();
}

TEST_F(Production, ALoadedStageAndRateStayInTheirRanges) {
    FactoryClass factory;
    // Put into the fields directly, since normal production cannot reach these values.
    factory.Production.Stage = 9999;
    factory.Production.Rate = -3;
    tv2test::MemoryStream stream;
    ASSERT_EQ(factory.Save(&stream, FALSE), S_OK);
    FactoryClass loaded;
    tv2test::MemoryStream in(stream.bytes());
    ASSERT_EQ(loaded.Load(&in), S_OK);
    EXPECT_EQ(loaded.Production.Stage, 54);
    // A loaded rate may be as low as 0, although Build_Rate never gives less than 1.
    EXPECT_EQ(loaded.Production.Rate, 0);
    factory.Production.Stage = -4;
    factory.Production.Rate = 70000;
    tv2test::MemoryStream again;
    ASSERT_EQ(factory.Save(&again, FALSE), S_OK);
    tv2test::MemoryStream in2(again.bytes());
    // Loads into the same factory again, so the second record has to overwrite the values of the
    // first.
    ASSERT_EQ(loaded.Load(&in2), S_OK);
    EXPECT_EQ(loaded.Production.Stage, 0);
    EXPECT_EQ(loaded.Production.Rate, 255);
}

TEST_F(Production, ACutStreamLoadsWithoutFault) {
    FactoryClass factory;
    ASSERT_TRUE(factory.Set(*Tank, *Ours));
    ASSERT_TRUE(factory.Start());
    ASSERT_TRUE(factory.Set(*Tank, *Ours));
    tv2test::MemoryStream stream;
    ASSERT_EQ(factory.Save(&stream, FALSE), S_OK);
    const Bytes bytes = stream.bytes();
    // Each cut load's factory is freed before the fix-up pass: the pass writes no field of it.
    for (size_t length = 0; length < bytes.size(); length++) {
        auto* loaded = new FactoryClass;
        tv2test::MemoryStream in(Bytes(bytes.begin(), bytes.begin() + long(length)));
        EXPECT_NE(loaded->Load(&in), S_OK) << length;
        // The record holds one queued order, so a damaged load must never show more than that.
        EXPECT_LE(loaded->QueuedObjects.Count(), 1);
        // A failed load has to leave no request behind: the factory is deleted next, and a later
        // pass would write into its freed fields.
        EXPECT_EQ(Swizzler.Requests.Count(), 0) << length;
        EXPECT_EQ(Swizzler.Registrations.Count(), 0) << length;
        delete loaded;
    }
    // Both tables are empty by now, so the pass has to cope with having nothing to do.
    Swizzler.Process_Tables();
    factory.Abandon();
}

// A whole record announces the factory; freed before the fix-up pass, it takes the announcement
// with it, and a field that named it is left null instead of pointing into freed memory.
TEST_F(Production, AFactoryFreedBeforeTheFixUpIsNoTarget) {
    FactoryClass factory;
    tv2test::MemoryStream stream;
    ASSERT_EQ(factory.Save(&stream, FALSE), S_OK);
    auto* loaded = new FactoryClass;
    tv2test::MemoryStream in(stream.bytes());
    ASSERT_EQ(loaded->Load(&in), S_OK);
    // Loading the whole record announces the factory under its saved address, and that is the only
    // announcement.
    ASSERT_EQ(Swizzler.Registrations.Count(), 1);
    delete loaded;
    EXPECT_EQ(Swizzler.Registrations.Count(), 0);
    // Holds the address under which the record was saved, as a field of another loaded object
    // would.
    void* field = &factory;
    Swizzler.Swizzle(&field);
    // Whatever the pass prints about the unresolved address is captured and dropped, to keep it
    // out of the test output.
    testing::internal::CaptureStderr();
    Swizzler.Process_Tables();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(field, nullptr);
}

} // namespace
