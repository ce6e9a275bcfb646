// A house's money: the resource store's sums, spending from credits and then from the buildings'
// stores (worked rows and a seeded python model), income from harvests and weed, the storage fill
// and its redraws, and whether a computer house can still make money.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/house_credits.h"
#include "houses/houstype.h"
#include "houses/storage.h"
#include "map/verdite.h"
#include "rules/rules.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "units/unittype.h"

namespace house_money_test {

// The house's income factor: its country's, a country of its own made for a house without one.
void Set_Income(HouseClass* house, double income) {
    // The factor belongs to the country, so houses sharing a country would share it too. `Class`
    // points to a const type, hence the cast. Narrowing to float loses nothing for the values used
    // here: 1.0 and 1.5 are exact, and the seeded rows pass a float widened to double.
    if (house->Class == nullptr) house->Class = new HouseTypeClass("MONEYLAND");
    const_cast<HouseTypeClass*>(house->Class)->IncomeMult = float(income);
}

// A building that notes each redraw mark it is given, in order.
struct MarkedBuilding : BuildingClass {
    using BuildingClass::BuildingClass;
    // The mark goes no further than the list: the base class's `Mark` is not called, so a building
    // that was never really placed on the map does no map work. `Marks` must be set before a
    // MARK_CHANGE arrives.
    bool Mark(MarkType mark) override {
        if (mark == MARK_CHANGE) Marks->push_back(this);
        return true;
    }
    // Owned by the test and shared by its buildings, so one list shows the order of marks across
    // buildings as well as how often each was marked.
    std::vector<BuildingClass const*>* Marks = nullptr;
};

StorageClass Store(float a, float b = 0.0f, float c = 0.0f, float d = 0.0f) {
    StorageClass store;
    store.Amounts[0] = a;
    store.Amounts[1] = b;
    store.Amounts[2] = c;
    store.Amounts[3] = d;
    return store;
}

// One house, one building type and four resource types. `Building` puts stores into the house, and
// `Made` remembers each building so that `TearDown` can free it even after a test has taken it out
// of the house's list.
struct HouseMoney : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        House = new HouseClass(nullptr);
        Plain = BuildingTypeClass::Find_Or_Make("MNSTORE");
        // The types have to land at indices 0 to 3: `Values` reaches them by index, and the four
        // slots of a store follow the same numbering.
        for (int i = 0; i < 4; ++i) new VerditeClass(("MNORE" + std::to_string(i)).c_str());
        Set_Income(House, 1.0);
    }
    void TearDown() override {
        // The lists are emptied before anything is deleted. `ConYards` may hold the address of
        // plain bytes (see `HouseEarning::Yard`), which must not be met as a building while the
        // house is taken down.
        House->Buildings.Clear();
        House->ConYards.Clear();
        for (BuildingClass* building : Made) {
            // `Building` sets the map flags by hand without placing anything, so a building marked
            // as on the map is put back in limbo before its destructor runs.
            building->IsInLimbo = true;
            delete building;
        }
        Made.clear();
        // The house goes after its buildings, because each of them was made with a pointer to it
        // as owner.
        delete House;
        while (Verdites.Count() > 0) delete Verdites[Verdites.Count() - 1];
        RulesWorld::TearDown();
    }

    // Types left out get the value 0, so each call sets all four afresh and nothing remains from
    // an earlier row.
    void Values(int v0, int v1 = 0, int v2 = 0, int v3 = 0) {
        Verdites[0]->Value = v0;
        Verdites[1]->Value = v1;
        Verdites[2]->Value = v2;
        Verdites[3]->Value = v3;
    }
    // A building of the house holding the store, kept in limbo unless `on_map`; the house's store
    // takes its share as the tracking of buildings on the map would give it.
    template <class T = BuildingClass>
    T* Building(StorageClass const& store, BuildingTypeClass* type = nullptr, bool on_map = false) {
        // `type` falls back to `Plain`, and `T` may be a subclass such as `MarkedBuilding` as long
        // as it keeps the constructor taking a type and a house.
        T* building = new T(type != nullptr ? type : Plain, House);
        building->VerditeStorage = store;
        building->IsInLimbo = !on_map;
        building->IsOnMap = on_map;
        // List order matters to the callers: spending empties the stores in the order in which the
        // buildings were added.
        House->Buildings.Add(building);
        // Keeps the house's total equal to the sum of its buildings' stores. Spending lowers both
        // sides, so a test that skipped this step would start with the two out of balance.
        House->OwnedVerdite += store;
        Made.push_back(building);
        return building;
    }

    HouseClass* House = nullptr;
    BuildingTypeClass* Plain = nullptr;
    std::vector<BuildingClass*> Made;
};

// ---- the store ----

TEST_F(HouseMoney, TheStoresSumsCutAsTheyGoAndItsOperationsKeepTheirBounds) {
    // Cut after each addition: 2, 2, 2, 2; a plain sum would give 4.
    EXPECT_EQ(Store(2.7f, 0.4f, 0.9f).Get_Total_Amount(), 2.0f);
    // Each 0.6 is cut to 0 before the next is added, so parts that make 2.4 together count as
    // nothing.
    EXPECT_EQ(Store(0.6f, 0.6f, 0.6f, 0.6f).Get_Total_Amount(), 0.0f);
    // 1.5 x 25 = 37.5 cut to 37, then 0.6 x 10 + 37 = 43; the empty type adds nothing.
    Values(25, 50, 10);
    EXPECT_EQ(Store(1.5f, 0.0f, 0.6f).Get_Total_Value(), 43);
    // Slot 0 would bring -4 x 25 = -100, but it is passed over and only slot 1's 1 x 50 remains.
    EXPECT_EQ(Store(-4.0f, 1.0f).Get_Total_Value(), 50) << "a negative amount adds nothing";
    // 43 x 1.5 + 500 = 564.5.
    House->OwnedVerdite = Store(1.5f, 0.0f, 0.6f);
    House->Balance = 500;
    Set_Income(House, 1.5);
    EXPECT_EQ(House->Available_Money(), 564);

    EXPECT_EQ(StorageClass().First_Used_Slot(), -1);
    // A negative amount does not count as used, while 0.1 does, even though it would be cut to 0
    // in the store's total.
    EXPECT_EQ(Store(0.0f, -1.0f, 0.1f).First_Used_Slot(), 2);

    StorageClass const a = Store(1.0f, 2.0f, 3.0f, 4.0f);
    StorageClass const b = Store(2.0f, 0.5f);
    StorageClass const difference = a - b;
    // The operators work slot by slot without a lower bound: 1 - 2 = -1 here. Only
    // `Decrease_Amount`, tested below, stops at 0. All the amounts used are exact in binary, so
    // plain equality is enough.
    EXPECT_EQ(difference.Amounts[0], -1.0f) << "a difference may go below 0";
    EXPECT_EQ(difference.Amounts[1], 1.5f);
    EXPECT_EQ((a + b).Amounts[0], 3.0f);
    StorageClass c = a;
    // `-=` changes `c` and also gives back the result, so both hold 2 - 0.5 = 1.5 in slot 1.
    // Adding `b` again then restores the amounts of `a`.
    StorageClass const returned = (c -= b);
    EXPECT_EQ(c.Amounts[1], 1.5f);
    EXPECT_EQ(returned.Amounts[1], 1.5f);
    c += b;
    EXPECT_EQ(c.Amounts[0], 1.0f);
    EXPECT_EQ(c.Amounts[3], 4.0f);

    StorageClass d = Store(2.0f);
    // The return value is what was really taken, not what was asked for: 5 asked of 2 held gives
    // 2, and asking again gives 0.
    EXPECT_EQ(d.Decrease_Amount(5.0f, 0), 2.0f) << "takes what is held";
    EXPECT_EQ(d.Amounts[0], 0.0f);
    EXPECT_EQ(d.Decrease_Amount(1.0f, 0), 0.0f);
    EXPECT_EQ(d.Amounts[0], 0.0f) << "never below 0";
    d.Increase_Amount(3.0f, 1);
    EXPECT_EQ(d.Decrease_Amount(-2.0f, 1), 0.0f) << "a negative amount takes nothing";
    EXPECT_EQ(d.Amounts[1], 3.0f);
    // Reading a slot that does not exist gives 0.
    EXPECT_EQ(d.Get_Amount(7), 0.0f);

    // Only four types can be stored: the others change nothing and say so.
    testing::internal::CaptureStderr();
    // Valid slots are 0 to 3, so 4 is the first number past the end and -1 the first before it.
    // Both calls must leave the 3.0 in slot 1 as the whole total.
    d.Increase_Amount(1.0f, 4);
    EXPECT_EQ(d.Decrease_Amount(1.0f, -1), 0.0f);
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(d.Get_Total_Amount(), 3.0f);
    EXPECT_NE(log.find("houses: an increase of resource type 4 ignored"), std::string::npos) << log;
    EXPECT_NE(log.find("houses: a decrease of resource type -1 ignored"), std::string::npos) << log;
}

// ---- spending ----

// The rows worked from the steps by hand: credits, the buildings' stores in list order, the
// types' values and the income factor, the amount; then the credits, the spent total and the
// stores after.
TEST_F(HouseMoney, SpendingTakesCreditsAndThenStoredResourceAUnitAtATimeGivingChange) {
    // `stores` and `after` run in parallel, one entry per building. `spent` can be below `amount`
    // when the house runs out: 5 credits + 25 + 2 x 10 = 50 of the 1000 asked. Change comes from
    // the last unit taken. For 40 with 10 credits and 1.5 units worth 25, 30 is still owed after
    // the credits and 5 after the whole unit; the half unit is worth 12.5, cut to 12, and 7 comes
    // back.
    struct Case {
        char const* what;
        int balance;
        std::vector<StorageClass> stores;
        int values[4];
        double income;
        int amount;
        int balance_after;
        int spent;
        std::vector<StorageClass> after;
    } const cases[] = {
        {"credits cover it", 500, {}, {25}, 1.0, 300, 200, 300, {}},
        {"credits fall short", 100, {}, {25}, 1.0, 300, 0, 100, {}},
        {"two units, 20 change", 0, {Store(2)}, {25}, 1.0, 30, 20, 30, {Store(0)}},
        {"a whole unit then half a unit", 10, {Store(1.5f)}, {25}, 1.0, 40, 7, 40, {Store(0)}},
        {"fractions cut to nothing",
         0,
         {Store(0.6f, 0.6f, 0.6f, 0.6f)},
         {25},
         1.0,
         30,
         0,
         0,
         {Store(0.6f, 0.6f, 0.6f, 0.6f)}},
        {"the first building's type 1 first",
         0,
         {Store(0, 1), Store(3)},
         {25, 50},
         1.0,
         120,
         5,
         120,
         {Store(0), Store(0)}},
        {"a unit worth 37 at income 1.5", 0, {Store(1)}, {25}, 1.5, 30, 7, 30, {Store(0)}},
        {"nothing for 0", 80, {Store(1)}, {25}, 1.0, 0, 80, 0, {Store(1)}},
        {"nothing for less", 80, {Store(1)}, {25}, 1.0, -30, 80, 0, {Store(1)}},
        {"all there is", 5, {Store(1, 0, 2)}, {25, 0, 10}, 1.0, 1000, 0, 50, {Store(0)}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Buildings of earlier rows live on in `Made` until `TearDown`, but once out of the
        // house's list they can no longer be spent from.
        House->Buildings.Clear();
        // Zeroed before the buildings are made, since each call of `Building` adds its store to
        // this total.
        House->OwnedVerdite = StorageClass();
        House->Balance = c.balance;
        // Starting from 1000 rather than 0 shows that spending is added to the count and does not
        // replace it.
        House->CreditsSpent = 1000;
        Values(c.values[0], c.values[1], c.values[2], c.values[3]);
        Set_Income(House, c.income);
        std::vector<BuildingClass*> buildings;
        for (StorageClass const& store : c.stores) buildings.push_back(Building(store));
        // Copied before the spend, because the house's own total is about to change and the check
        // at the end needs the starting point.
        StorageClass const owned = House->OwnedVerdite;

        House->Spend_Money(c.amount);
        EXPECT_EQ(House->Balance, c.balance_after);
        EXPECT_EQ(House->CreditsSpent, 1000 + c.spent);
        // Collects per type what the buildings lost, so that the house's total can be checked
        // against it. In the row spending 120, the first building gives 1 of type 1 and the second
        // 3 of type 0; the house must then be down by 3 and 1.
        StorageClass lost;
        for (size_t i = 0; i < buildings.size(); ++i) {
            for (int type = 0; type < 4; ++type) {
                EXPECT_EQ(buildings[i]->VerditeStorage.Amounts[type], c.after[i].Amounts[type])
                    << "building " << i << " type " << type;
                lost.Amounts[type] += c.stores[i].Amounts[type] - buildings[i]->VerditeStorage.Amounts[type];
            }
        }
        // A near-equal comparison, as the total and the summed losses may be rounded along
        // different routes.
        for (int type = 0; type < 4; ++type)
            EXPECT_FLOAT_EQ(House->OwnedVerdite.Amounts[type], owned.Amounts[type] - lost.Amounts[type]);
    }
}

// Twenty thousand seeded rows against the python model of the store's sums, the available money
// and spending, each value exact to the bit.
TEST_F(HouseMoney, SpendingFollowsTheModelOverTwentyThousandSeededRows) {
    // The model prints two lines for each row: the input, tagged R, and the expected results,
    // tagged =.
    tv2test::ChildResult const run = tv2test::run_child({"/usr/bin/python3", SPEND_MODEL, "2718", "20000"});
    // Without this stop, output from a failed run would be read as if it were rows.
    ASSERT_EQ(run.status, 0) << run.output;
    // Six buildings serve all the rows. Making new ones for each could mean up to 6 x 20000 =
    // 120000 objects kept until `TearDown`.
    std::vector<BuildingClass*> pool;
    for (int i = 0; i < 6; ++i) {
        pool.push_back(Building(StorageClass()));
    }
    std::istringstream lines(run.output);
    std::string input;
    std::string expect;
    int rows = 0;
    int wrong = 0;
    // Each call takes the next word, so the order of calls must follow the order of the line.
    // `strtod` also accepts hexadecimal floats, which stream extraction may not. A line that ends
    // early gives an empty word, which reads as 0.
    auto read_float = [](std::istringstream& in) {
        std::string word;
        in >> word;
        return float(std::strtod(word.c_str(), nullptr));
    };
    // Both lines must be there for a row to count. An input line without its answer ends the loop,
    // and the row count at the end shows the loss.
    while (std::getline(lines, input) && std::getline(lines, expect)) {
        std::istringstream in(input);
        std::string tag;
        // An input line holds the tag, balance, income, amount, four values and the number of
        // buildings, followed by four stored amounts for each building.
        int balance = 0, amount = 0, values[4] = {}, count = 0;
        in >> tag >> balance;
        float const income = read_float(in);
        in >> amount >> values[0] >> values[1] >> values[2] >> values[3] >> count;
        ASSERT_EQ(tag, "R") << input;
        // `count` indexes the pool below, so a larger number would run past its end.
        ASSERT_LE(count, 6) << input;
        Values(values[0], values[1], values[2], values[3]);
        Set_Income(House, double(income));
        // Only the first `count` buildings go back into the list. The others keep amounts from an
        // earlier row, but the house does not see them.
        House->Buildings.Clear();
        House->OwnedVerdite = StorageClass();
        for (int b = 0; b < count; ++b) {
            BuildingClass* building = pool[size_t(b)];
            for (float& stored : building->VerditeStorage.Amounts) stored = read_float(in);
            House->Buildings.Add(building);
            // Float addition depends on its order. Adding the stores one by one in list order,
            // from zero, gives a total that can be compared with the model bit for bit.
            House->OwnedVerdite += building->VerditeStorage;
        }
        House->Balance = balance;
        House->CreditsSpent = 0;
        // These three are read before the spend, which changes the credits and the stores they are
        // worked out from.
        int const available = House->Available_Money();
        float const total = House->OwnedVerdite.Get_Total_Amount();
        int const worth = House->OwnedVerdite.Get_Total_Value();
        House->Spend_Money(amount);

        // The answer line holds the tag, available money, total amount, worth, balance and spent
        // credits, then the house's four totals and four amounts for each building.
        std::istringstream want(expect);
        int want_available = 0, want_worth = 0, want_balance = 0, want_spent = 0;
        want >> tag >> want_available;
        float const want_total = read_float(want);
        want >> want_worth >> want_balance >> want_spent;
        bool same = tag == "=" && available == want_available && total == want_total && worth == want_worth &&
                    House->Balance == want_balance && House->CreditsSpent == want_spent;
        // After the first mismatch `&&` skips `read_float`, so the later words stay unread. That
        // does no harm, as the row has already failed.
        for (float const owned : House->OwnedVerdite.Amounts) same = same && owned == read_float(want);
        for (int b = 0; b < count; ++b) {
            for (float const stored : pool[size_t(b)]->VerditeStorage.Amounts)
                same = same && stored == read_float(want);
        }
        // `wrong` goes up for each row that differs, but only the first five are printed, so a
        // broad failure stays readable.
        if (!same && wrong++ < 5) {
            ADD_FAILURE() << "row " << rows << ": " << input << "\nmodel " << expect << "\nengine "
                          << available << " " << total << " " << worth << " " << House->Balance << " "
                          << House->CreditsSpent;
        }
        rows++;
    }
    // Guards against an empty or shortened output, which would otherwise pass with no wrong rows.
    EXPECT_EQ(rows, 20000);
    EXPECT_EQ(wrong, 0);
}

// ---- income ----

TEST_F(HouseMoney, HarvestsPayAtOnceAndWeedFillsItsOwnStoreUpToTheRulesCapacity) {
    Values(25);
    Set_Income(House, 1.5);
    House->Balance = 100;
    House->Points = 7;
    House->ScoreValue = 0;
    // 10 units x 25 x 1.5 = 375 credits, paid directly into the balance. The same 10 units bring
    // 50 points.
    House->Give_Verdite(10.0f, 0);
    EXPECT_EQ(House->Balance, 100 + 375);
    EXPECT_EQ(House->Points, 7 + 50);
    EXPECT_EQ(House_Harvested_Credits(*House), 375) << "the harvest's credits, not the purse before it";
    EXPECT_EQ(House->OwnedVerdite.Get_Total_Amount(), 0.0f) << "storage is not touched";
    // 0.3 x 37.5 = 11.25 and 1.5 points: each sum is cut.
    House->Give_Verdite(0.3f, 0);
    EXPECT_EQ(House->Balance, 486);
    EXPECT_EQ(House->Points, 58);
    EXPECT_EQ(House_Harvested_Credits(*House), 386) << "11 of the 11.25 reached the credits";
    // Sums beyond the int range are held at the largest int; only the 10 that fitted were paid.
    House->Balance = INT_MAX - 10;
    House->Give_Verdite(1000.0f, 0);
    EXPECT_EQ(House->Balance, INT_MAX);
    EXPECT_EQ(House_Harvested_Credits(*House), 396);
    House->Balance = INT_MAX - 10;
    House->Refund_Money(100);
    EXPECT_EQ(House->Balance, INT_MAX);
    House->Balance = 50;
    House->CreditsSpent = 9;
    House->Refund_Money(25);
    EXPECT_EQ(House->Balance, 75);
    EXPECT_EQ(House->CreditsSpent, 9) << "a refund is not spending undone";

    Rule->WeedCapacity = 20;
    // The capacity of 20 is one limit for all weed types together. With 15 held, 5 of the 30 fit;
    // after that type 1 gets nothing, although its own slot is empty.
    House->OwnedWeed = Store(15.0f);
    House->Harvested_Weed(30, 0);
    EXPECT_EQ(House->OwnedWeed.Amounts[0], 20.0f) << "5 fit, the rest is lost";
    House->Harvested_Weed(3, 1);
    EXPECT_EQ(House->OwnedWeed.Amounts[1], 0.0f) << "at capacity nothing is added";
    House->OwnedWeed = Store(2.0f);
    // Zero and negative amounts leave the store as it is, so a negative harvest cannot be used to
    // take weed away.
    House->Harvested_Weed(0, 1);
    House->Harvested_Weed(-4, 1);
    EXPECT_EQ(House->OwnedWeed.Get_Total_Amount(), 2.0f);
    House->Harvested_Weed(2, 3);
    EXPECT_EQ(House->OwnedWeed.Amounts[3], 2.0f);
    testing::internal::CaptureStderr();
    House->Harvested_Weed(2, 4);
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(House->OwnedWeed.Get_Total_Amount(), 4.0f);
    EXPECT_NE(log.find("houses: weed of resource type 4 ignored"), std::string::npos) << log;
}

TEST_F(HouseMoney, TheStoresFractionsAndTheRoomLeft) {
    // The expected values are divided as floats and then widened because the comparison is exact:
    // `double(30.0f / 100.0f)` is not the same number as the double 0.3.
    struct Case {
        StorageClass store;
        int capacity;
        double verdite;
    } const cases[] = {
        {Store(0), 100, 0.0},
        {Store(0.5f, 0.4f), 100, 0.0}, // cut to nothing
        {Store(30), 100, double(30.0f / 100.0f)},
        {Store(30), 0, 1.0}, // resource without storage fills it
        {Store(3), 0 + 8, double(3.0f / 8.0f)},
    };
    for (Case const& c : cases) {
        House->OwnedVerdite = c.store;
        House->Capacity = c.capacity;
        EXPECT_EQ(House->Verdite_Fraction(), c.verdite) << c.capacity;
    }
    House->OwnedVerdite = StorageClass();
    House->Capacity = 0;
    EXPECT_EQ(House->Available_Storage(), 0);
    House->Capacity = 50;
    // 10.5 is cut to 10, then 10 + 4.9 to 14, which leaves 50 - 14 = 36. A plain sum of 15.4 would
    // leave less room.
    House->OwnedVerdite = Store(10.5f, 4.9f);
    EXPECT_EQ(House->Available_Storage(), 36);

    Rule->WeedCapacity = 20;
    House->OwnedWeed = Store(0);
    EXPECT_EQ(House->Weed_Fraction(), 0.0);
    House->OwnedWeed = Store(5);
    EXPECT_EQ(House->Weed_Fraction(), 0.25);
    // 5 units of weed are still held here, yet no capacity reads as empty. `Verdite_Fraction` does
    // the opposite and reports 1.0 for resource without storage.
    Rule->WeedCapacity = 0;
    EXPECT_EQ(House->Weed_Fraction(), 0.0) << "no weed store";
}

// ---- fill level and silos ----

TEST_F(HouseMoney, TheFillLevelCountsQuartersToTheNearest) {
    // The level is amount x 4 / capacity, rounded to the nearest whole number. 12 of 100 gives
    // 0.48 and level 0, 13 gives 0.52 and level 1; 62 gives 2.48 and level 2, 63 gives 2.52 and
    // level 3. With no capacity the level is 0, even when something is held.
    struct Case {
        double amount;
        int capacity;
        int level;
    } const cases[] = {{30, 100, 1},  {20, 100, 1}, {12, 100, 0}, {13, 100, 1}, {88, 100, 4},
                       {100, 100, 4}, {50, 100, 2}, {62, 100, 2}, {63, 100, 3}, {5, 0, 0}};
    for (Case const& c : cases) EXPECT_EQ(Storage_Fill_Level(c.amount, c.capacity), c.level) << c.amount;
}

TEST_F(HouseMoney, ASpendThatChangesTheFillQuarterRedrawsEveryStorageBuildingOnTheMapOnce) {
    BuildingTypeClass* silo = BuildingTypeClass::Find_Or_Make("MNSILO");
    // Only this type is set up as a silo. `Plain` gets neither setting, so a building of that type
    // must stay unmarked even on the map.
    silo->SiloDamage = true;
    silo->Storage = 50;
    std::vector<BuildingClass const*> marks;
    auto Silo = [&](StorageClass const& store, BuildingTypeClass* type, bool on_map) {
        MarkedBuilding* building = Building<MarkedBuilding>(store, type, on_map);
        building->Marks = &marks;
        return building;
    };
    // The two silos that should be redrawn stand at both ends of the list, with one in limbo and
    // one of the plain type between them. This shows that the walk skips those two and still
    // reaches the end.
    MarkedBuilding* first = Silo(Store(25), silo, true);
    MarkedBuilding* in_limbo = Silo(Store(25), silo, false);
    MarkedBuilding* plain = Silo(Store(0), Plain, true);
    MarkedBuilding* last = Silo(Store(0), silo, true);
    (void)in_limbo;
    (void)plain;
    // With a unit worth 1 credit and no credits in hand, the amount spent equals the units taken
    // from the stores.
    Values(1);
    // Set by hand, since `Building` adds to the house's store but not to its capacity.
    House->Capacity = 100;
    House->Balance = 0;

    // 50 of 100 is 2 quarters; 30 and 20 are both 1, 15 is 1 too.
    House->Spend_Money(20);
    EXPECT_EQ(House->OwnedVerdite.Get_Total_Amount(), 30.0f);
    EXPECT_EQ(marks, (std::vector<BuildingClass const*>{first, last}));
    marks.clear();
    House->Spend_Money(10);
    EXPECT_TRUE(marks.empty()) << "30 to 20 stays in the first quarter";
    // The arguments are the earlier amount and capacity, compared with what the house has now. 20
    // of 100 is also the present state, so nothing is marked. An earlier capacity of 0 counts as
    // level 0 against level 1 now, and the silos are redrawn.
    House->Silo_Redraw_Check(20, 100);
    EXPECT_TRUE(marks.empty());
    House->Silo_Redraw_Check(20, 0);
    EXPECT_EQ(marks, (std::vector<BuildingClass const*>{first, last})) << "no capacity had no fill";
}

TEST_F(HouseMoney, TheEmptiestSiloIsTheOnMapStorageBuildingWithTheMostRoom) {
    BuildingTypeClass* silo = BuildingTypeClass::Find_Or_Make("MNSILO");
    silo->Storage = 50;
    BuildingTypeClass* big = BuildingTypeClass::Find_Or_Make("MNBIGSILO");
    big->Storage = 80;
#if TV2_EDITION_QM
    // The method has a different name in each edition; the lambda lets the same checks run for
    // both.
    auto Emptiest = [&] { return House->Emptiest_Silo(); };
#else
    auto Emptiest = [&] { return House->Emptiest_Storage_Building(); };
#endif
    EXPECT_EQ(Emptiest(), nullptr);
    Building(Store(0), Plain, true);
    Building(Store(0), big, false);
    EXPECT_EQ(Emptiest(), nullptr) << "no storage, or not on the map";
    // Both silos have 50 - 10 = 40 of room. A later building must have strictly more to replace an
    // earlier one.
    BuildingClass* a = Building(Store(10), silo, true);
    BuildingClass* b = Building(Store(10), silo, true);
    EXPECT_EQ(Emptiest(), a) << "equal room: the earlier";
    BuildingClass* c = Building(Store(35.5f), big, true);
    EXPECT_EQ(Emptiest(), c) << "80 - 35 = 45 beats 40";
    // The room is now 50 - 4 = 46, one more than the 45 of `c`, so an earlier building in the list
    // wins again.
    b->VerditeStorage = Store(4);
    EXPECT_EQ(Emptiest(), b);
}

// ---- whether the house can still make money ----

// A house of a country that owns every type made here.
struct HouseEarning : HouseMoney {
    void SetUp() override {
        HouseMoney::SetUp();
        Scen = new ScenarioClass;
        delete House;
        House = new HouseClass(new HouseTypeClass("MNLAND"));
        Refinery = BuildingTypeClass::Find_Or_Make("MNREFN");
        Refinery->Cost = 4000;
        SecondRefinery = BuildingTypeClass::Find_Or_Make("MNREFN2");
        // The second types cost something different from the first, so an answer worked out from
        // the wrong type would miss the money limits in the rows.
        SecondRefinery->Cost = 9000;
        Factory = BuildingTypeClass::Find_Or_Make("MNWEAP");
        Factory->Cost = 2000;
        Harvester = new UnitTypeClass("MNHARV");
        Harvester->Cost = 1400;
        SecondHarvester = new UnitTypeClass("MNHARV2");
        SecondHarvester->Cost = 700;
        BaseUnit = new UnitTypeClass("MNMCV");
        BaseUnit->Cost = 5000;
        // `Owner` is a set of bits, one for each country: index 3, for example, gives 1 << 3 = 8.
        // A type without the house's bit would not count as its own.
        int const owner = 1 << int(House->Class->CountryIndex);
        for (TechnoTypeClass* type : std::initializer_list<TechnoTypeClass*>{
                 Refinery, SecondRefinery, Factory, Harvester, SecondHarvester, BaseUnit})
            type->Owner = owner;
    }
    void TearDown() override {
        // The house is deleted while `Scen` still points to a live scenario; only then is the
        // scenario freed and the pointer reset for the next test.
        HouseMoney::TearDown();
        delete Scen;
        Scen = nullptr;
    }
    // `kind` picks the group of counters, 0 for buildings and 1 for units as used here. Within a
    // group, the type's heap number selects the count. No object is made.
    void Active(ObjectTypeClass const* type, int kind) {
        House->Counters[HouseClass::COUNTER_ACTIVE + kind].Increment(type->Fetch_Heap_ID());
    }

    BuildingTypeClass* Refinery = nullptr;
    BuildingTypeClass* SecondRefinery = nullptr;
    BuildingTypeClass* Factory = nullptr;
    UnitTypeClass* Harvester = nullptr;
    UnitTypeClass* SecondHarvester = nullptr;
    UnitTypeClass* BaseUnit = nullptr;
    // Only the address of these bytes goes into `ConYards`, as an entry that makes the list
    // non-empty. No building is ever constructed here, so nothing may read it as one.
    alignas(16) unsigned char Yard[16] = {};
};

#if TV2_EDITION_QM
// Refinery 4000, harvester 1400, weapons factory 2000; the fallback is a construction yard or an
// active base unit.
TEST_F(HouseEarning, AComputerHouseCanMakeMoneyWithRefineryAndHarvesterOrTheMoneyForThem) {
    // The limits differ by case. Without a refinery the money must exceed its cost, so 4000 fails
    // and 4001 passes; with no harvester type listed, 4000 is enough. With a refinery but no
    // factory, 2000 + 1400 = 3400 passes and 3399 fails. The rows that would have to buy a
    // refinery or factory also need the fallback, without which even 99999 is not enough.
    struct Case {
        char const* what;
        bool refinery_type, harvester_type;
        int refineries, harvesters, factories;
        bool yard, base_unit;
        int money;
        bool expect;
    } const cases[] = {
        {"refinery and harvester owned", true, true, 1, 1, 0, false, false, 0, true},
        {"no refinery type, a factory, money for a harvester", false, true, 0, 0, 1, false, false, 1400,
         true},
        {"no refinery type, a factory, one short, no fallback", false, true, 0, 0, 1, false, false, 1399,
         false},
        {"no refinery type, a harvester owned", false, true, 0, 1, 0, false, false, 0, true},
        {"no refinery type, no factory, money for both, a yard", false, true, 0, 0, 0, true, false, 3400,
         true},
        {"no refinery type, no factory, money for both, no fallback", false, true, 0, 0, 0, false, false,
         3400, false},
        {"no refinery owned, money equal to its cost", true, true, 0, 0, 0, true, false, 4000, false},
        {"no refinery owned, one more with a yard", true, true, 0, 0, 0, true, false, 4001, true},
        {"no refinery owned, one more with a base unit", true, true, 0, 0, 0, false, true, 4001, true},
        {"no refinery owned, one more, no fallback", true, true, 0, 0, 0, false, false, 4001, false},
        {"no harvester type, money equal to the refinery's cost, a yard", true, false, 0, 0, 0, true, false,
         4000, true},
        {"no harvester type, one short", true, false, 0, 0, 0, true, false, 3999, false},
        {"no harvester type, no fallback", true, false, 0, 0, 0, false, false, 9999, false},
        {"no harvester type, a harvester owned", true, false, 0, 1, 0, false, false, 0, true},
        {"a refinery, a factory, money for a harvester", true, true, 1, 0, 1, false, false, 1400, true},
        {"a refinery, no factory, money for factory and harvester", true, true, 1, 0, 0, true, false, 3400,
         true},
        {"a refinery, no factory, one short of both", true, true, 1, 0, 0, true, false, 3399, false},
        {"a refinery, no factory, money for a refinery", true, true, 1, 0, 0, true, false, 4000, true},
        {"a refinery, no fallback", true, true, 1, 0, 0, false, false, 99999, false},
        {"neither type, nothing owned", false, false, 0, 0, 0, true, false, 99999, false},
        {"neither type, both owned", false, false, 1, 1, 0, false, false, 0, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows differ in which types the rules list, so the lists are rebuilt each time. An
        // empty list is how a row says there is no such type.
        Rule->BuildRefinery.Clear();
        Rule->HarvesterUnit.Clear();
        Rule->BuildWeapons.Clear();
        Rule->BaseUnit.Clear();
        if (c.refinery_type) Rule->BuildRefinery.Add(Refinery);
        if (c.harvester_type) Rule->HarvesterUnit.Add(Harvester);
        Rule->BuildWeapons.Add(Factory);
        Rule->BaseUnit.Add(BaseUnit);
        // The totals are written directly into the house; no refinery, harvester or factory object
        // stands behind them.
        House->ResourceDestinations = c.refineries;
        House->ResourceGatherers = c.harvesters;
        House->WeaponsFactories = c.factories;
        House->ConYards.Clear();
        if (c.yard) House->ConYards.Add(reinterpret_cast<BuildingClass*>(Yard));
        // Clears the unit counts, so that a base unit from an earlier row cannot serve as the
        // fallback in this one.
        House->Counters[HouseClass::COUNTER_ACTIVE + 1].Clear();
        if (c.base_unit) Active(BaseUnit, 1);
        House->Balance = c.money;
        EXPECT_EQ(House->Can_Make_Money(), c.expect);
    }
}
#else
// The base game tests the first two refinery and harvester types it owns; refinery 4000,
// harvester 1400, weapons factory 2000.
TEST_F(HouseEarning, TheBaseGameTellsFromTheActiveTypesAndTheMoney) {
    // A null type means that none is active. Without a refinery the money must exceed 4000. With
    // one but no factory, 2000 + 1400 = 3400 is enough, and with a factory as well, the
    // harvester's 1400.
    struct Case {
        char const* what;
        BuildingTypeClass* refinery;
        UnitTypeClass* harvester;
        bool factory;
        int money;
        bool expect;
    };
    Case const cases[] = {
        {"the first harvester type with a refinery", Refinery, Harvester, false, 0, true},
        {"the first harvester type with the second refinery type", SecondRefinery, Harvester, false, 0, true},
        {"a harvester, no refinery, money equal to its cost", nullptr, Harvester, false, 4000, false},
        {"a harvester, no refinery, one more", nullptr, Harvester, false, 4001, true},
        {"nothing, money equal to the refinery's cost", nullptr, nullptr, false, 4000, false},
        {"nothing, one more", nullptr, nullptr, false, 4001, true},
        {"a refinery and the second harvester type", Refinery, SecondHarvester, false, 0, true},
        {"a refinery, money for another", Refinery, nullptr, false, 4000, true},
        {"a refinery, money for factory and harvester", Refinery, nullptr, false, 3400, true},
        {"a refinery, one short of both", Refinery, nullptr, false, 3399, false},
        {"a refinery and a factory, money for a harvester", Refinery, nullptr, true, 1400, true},
        {"a refinery and a factory, one short", Refinery, nullptr, true, 1399, false},
    };
    // The order matters: the first entry sets the price, so the limit is 4000 and not the second
    // refinery's 9000.
    Rule->BuildRefinery.Add(Refinery);
    Rule->BuildRefinery.Add(SecondRefinery);
    Rule->HarvesterUnit.Add(Harvester);
    Rule->HarvesterUnit.Add(SecondHarvester);
    Rule->BuildWeapons.Add(Factory);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // In this edition the rows are described through the counters of active types, so all of
        // them are reset before a row sets its own.
        for (CounterClass& counter : House->Counters) counter.Clear();
        if (c.refinery != nullptr) Active(c.refinery, 0);
        if (c.harvester != nullptr) Active(c.harvester, 1);
        if (c.factory) Active(Factory, 0);
        House->Balance = c.money;
        EXPECT_EQ(House->Can_Make_Money(), c.expect);
    }
}
#endif

} // namespace house_money_test
