// The back-references from a thing to the fields naming it: the listeners holding a thing found
// in their list's order, as a walk over the whole list would find them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

#include "objects/holders.h"

namespace {

struct Thing {
    int id = 0;
};

// A listener: fields among other bytes.
struct Holder {
    long before[3] = {};
    Tracked<Thing> first;
    int between = 0;
    Tracked<Thing> second;
    Tracked<Thing> third;
};

class Holders : public ::testing::Test {
protected:
    void SetUp() override { HolderIndex::Clear(); }
    void TearDown() override { HolderIndex::Clear(); }

    // The listener list's order.
    ListenerOrder order;

    static std::vector<void const*> Of(std::initializer_list<Holder const*> holders) {
        return std::vector<void const*>(holders.begin(), holders.end());
    }
    static void Raw_Write(Tracked<Thing>& field, Thing* thing) {
        std::memcpy(static_cast<void*>(&field), &thing, sizeof thing);
    }
};

TEST_F(Holders, ATrackedFieldIsAPointerInSizeAndBytes) {
    static_assert(sizeof(Tracked<Thing>) == sizeof(Thing*));
    static_assert(alignof(Tracked<Thing>) == alignof(Thing*));
    static_assert(std::is_standard_layout_v<Tracked<Thing>>);
    static_assert(offsetof(Holder, second) - offsetof(Holder, first) == 2 * sizeof(void*));
    Thing thing;
    Tracked<Thing> field(&thing);
    Thing* raw = nullptr;
    std::memcpy(&raw, &field, sizeof raw);
    EXPECT_EQ(raw, &thing);
    EXPECT_EQ(field.Get(), &thing);
    Tracked<Thing> empty;
    std::memcpy(&raw, &empty, sizeof raw);
    EXPECT_EQ(raw, nullptr);
    // An image's bytes read back as the pointer they hold.
    Thing other;
    Raw_Write(empty, &other);
    EXPECT_EQ(static_cast<Thing*>(empty), &other);
    empty.Refile();
}

TEST_F(Holders, AFieldIsFiledUnderWhatItNamesNowAndOnlyOnce) {
    Thing a, b;
    Tracked<Thing> field;
    EXPECT_TRUE(HolderIndex::Filed(&a).empty());
    field = &a;
    EXPECT_EQ(HolderIndex::Filed(&a), std::vector<void const*>{&field});
    field = &a;
    EXPECT_EQ(HolderIndex::Filed(&a).size(), 1u);
    field = &b;
    EXPECT_TRUE(HolderIndex::Filed(&a).empty());
    EXPECT_EQ(HolderIndex::Filed(&b), std::vector<void const*>{&field});
    {
        Tracked<Thing> copy(field);
        Tracked<Thing> assigned;
        assigned = copy;
        EXPECT_EQ(HolderIndex::Filed(&b), (std::vector<void const*>{&field, &copy, &assigned}));
    }
    // The copies ended and took their entries with them.
    EXPECT_EQ(HolderIndex::Filed(&b), std::vector<void const*>{&field});
    field = nullptr;
    EXPECT_TRUE(HolderIndex::Filed(&b).empty());
    EXPECT_TRUE(HolderIndex::Filed(nullptr).empty());
}

TEST_F(Holders, HoldersComeInTheListsOrderNotInTheOrderOfTheirAddresses) {
    Thing x;
    Holder h[3];
    // The list: h[2], h[0], h[1].
    order.Join(&h[2], sizeof(Holder));
    order.Join(&h[0], sizeof(Holder));
    order.Join(&h[1], sizeof(Holder));
    h[0].third = &x;
    h[2].first = &x;
    h[2].second = &x;
    EXPECT_EQ(order.Holders(&x), Of({&h[2], &h[0]}));
    size_t place = 0;
    EXPECT_EQ(order.Owner(&h[0].third, &place), &h[0]);
    EXPECT_EQ(place, 1u);
    EXPECT_EQ(order.Owner(&h[1].between), &h[1]);
    // An address just past the last listener lies in none.
    EXPECT_EQ(order.Owner(reinterpret_cast<char const*>(&h[2]) + sizeof(Holder)), nullptr);
    // Reordered, as a load may list them.
    void const* const now[] = {&h[0], &h[1], &h[2]};
    order.Renumber(now, 3);
    EXPECT_EQ(order.Holders(&x), Of({&h[0], &h[2]}));
}

// Two lists (the objects', the bullets'), each of its own listeners: a field names a holder only
// to the list it lies in.
TEST_F(Holders, EachListFindsOnlyItsOwnListeners) {
    Thing x;
    Holder objects[2], bullets[2];
    ListenerOrder& object_list = order;
    ListenerOrder bullet_list;
    for (Holder& holder : objects) object_list.Join(&holder, sizeof(Holder));
    for (Holder& holder : bullets) bullet_list.Join(&holder, sizeof(Holder));
    objects[1].first = &x;
    bullets[0].third = &x;
    bullets[1].second = &x;
    EXPECT_EQ(object_list.Holders(&x), Of({&objects[1]}));
    EXPECT_EQ(bullet_list.Holders(&x), Of({&bullets[0], &bullets[1]}));
    bullet_list.Ask_Always(&bullets[0], true);
    Thing y;
    EXPECT_TRUE(object_list.Holders(&y).empty());
    EXPECT_EQ(bullet_list.Holders(&y), Of({&bullets[0]}));
}

// Beyond the fields naming a thing: a field asked of every end while set, a list's entry noted
// under its thing (never read again), the listener told of its own end; each with its place,
// those after a place only; and the count a telling watches for anything newly filed under the
// thing it tells.
struct Handing {
    long before = 0;
    Tracked<Thing, true> hold;
    Tracked<Thing> target;
};

TEST_F(Holders, HandingOnListedAndOwnEndsAreFoundAndNewFilingsUnderATellingAreCounted) {
    Thing x, y;
    Handing h[4];
    for (Handing& listener : h) order.Join(&listener, sizeof(Handing));
    using Turns = std::vector<std::pair<size_t, void const*>>;
    EXPECT_TRUE(order.Holders(&x).empty());
    // Set, the hold names its holder for every end, whatever it holds; cleared, for none.
    h[2].hold = &y;
    EXPECT_EQ(order.Holders(&x), (std::vector<void const*>{&h[2]}));
    EXPECT_EQ(order.Holders(&y), (std::vector<void const*>{&h[2]}));
    h[2].hold = nullptr;
    EXPECT_TRUE(order.Holders(&x).empty());
    // A noted entry is its listener's, at any address within it, whatever the bytes say.
    HolderIndex::Note(&h[3].before, &x);
    HolderIndex::Note(&h[3].before, &x);
    EXPECT_EQ(HolderIndex::Noted(&x).size(), 1u);
    h[0].target = &x;
    EXPECT_EQ(order.Holders(&x), (std::vector<void const*>{&h[0], &h[3]}));
    // After a place, with the listener told of its own end.
    EXPECT_EQ(order.Holders_After(&x, 0, &h[1]), (Turns{{1, &h[1]}, {3, &h[3]}}));
    EXPECT_EQ(order.Holders_After(&x, SIZE_MAX, &h[1]), (Turns{{0, &h[0]}, {1, &h[1]}, {3, &h[3]}}));
    EXPECT_EQ(order.Holders_After(&x, 3), Turns{});
    EXPECT_TRUE(order.Is_At(&h[3], 3));
    EXPECT_FALSE(order.Is_At(&h[3], 2));
    HolderIndex::Forget_Noted(&x);
    EXPECT_EQ(order.Holders(&x), (std::vector<void const*>{&h[0]}));
    // Repeated notes of one listener stay few.
    for (int i = 0; i < 1000; ++i) HolderIndex::Note(i % 2 == 0 ? &h[1] : static_cast<void const*>(&h[2]), &y);
    EXPECT_LE(HolderIndex::Noted(&y).size(), 20u);
    EXPECT_EQ(order.Holders(&y), (std::vector<void const*>{&h[1], &h[2]}));

    // Watching x: filings under x, notes of x, any hold set and a listener made one asked always
    // count; under another thing, a clearing and a filing already made do not.
    HolderIndex::Watch(&x);
    unsigned long long const start = HolderIndex::Changes();
    h[1].target = &y;
    h[0].target = &x;
    h[0].target = nullptr;
    h[3].hold = nullptr;
    EXPECT_EQ(HolderIndex::Changes(), start);
    h[1].target = &x;
    EXPECT_EQ(HolderIndex::Changes(), start + 1);
    HolderIndex::Note(&h[2], &x);
    EXPECT_EQ(HolderIndex::Changes(), start + 2);
    h[3].hold = &y;
    EXPECT_EQ(HolderIndex::Changes(), start + 3);
    order.Ask_Always(&h[2], true);
    EXPECT_EQ(HolderIndex::Changes(), start + 4);
    HolderIndex::Unwatch();
    h[0].target = &x;
    EXPECT_EQ(HolderIndex::Changes(), start + 4);
}

// The walk tells the holders one by one; what one told does may make another a holder.
TEST_F(Holders, ATakerAheadOfTheWalkIsReachedAndOneBehindItIsNot) {
    Thing x;
    Holder h[4];
    for (Holder& holder : h) order.Join(&holder, sizeof(Holder));
    h[0].first = &x;
    h[3].second = &x;
    size_t place = 0;
    EXPECT_EQ(order.Next_Holder(&x, SIZE_MAX, &place), &h[0]);
    EXPECT_EQ(place, 0u);
    // Told, h[0] lets go, and its answer makes h[2] name the thing.
    h[0].first = nullptr;
    h[2].third = &x;
    EXPECT_EQ(order.Next_Holder(&x, place, &place), &h[2]);
    EXPECT_EQ(place, 2u);
    // Told, h[2] lets go and h[0], behind the walk, takes the thing up again: the walk, past it,
    // would not ask it again.
    h[2].third = nullptr;
    h[0].second = &x;
    EXPECT_EQ(order.Next_Holder(&x, place, &place), &h[3]);
    EXPECT_EQ(place, 3u);
    EXPECT_EQ(order.Next_Holder(&x, place, &place), nullptr);
    // One asked of every end comes in its turn, holding the thing or not, and once it is no
    // longer asked of every end, only for what it holds.
    order.Ask_Always(&h[1], true);
    EXPECT_EQ(order.Holders(&x), Of({&h[0], &h[1], &h[3]}));
    Thing y;
    EXPECT_EQ(order.Holders(&y), Of({&h[1]}));
    EXPECT_EQ(order.Next_Holder(&x, 0, &place), &h[1]);
    EXPECT_EQ(place, 1u);
    order.Ask_Always(&h[1], false);
    EXPECT_EQ(order.Holders(&x), Of({&h[0], &h[3]}));
    // Asked of every end, it leaves the list: no longer asked.
    order.Ask_Always(&h[2], true);
    order.Leave(&h[2]);
    EXPECT_TRUE(order.Holders(&y).empty());
}

TEST_F(Holders, BytesWrittenPastTheFieldAreFoundOnlyOnceRefiledAndAnEndedListenerHoldsNothing) {
    Thing x, y;
    Holder h[2];
    for (Holder& holder : h) order.Join(&holder, sizeof(Holder));
    // A load's image: the bytes name x, the index knows nothing of them until the field is refiled.
    Raw_Write(h[1].first, &x);
    EXPECT_TRUE(order.Holders(&x).empty());
    h[1].first.Refile();
    EXPECT_EQ(order.Holders(&x), Of({&h[1]}));
    // Filed under x, its bytes now name y: no holder of x, and of y once refiled.
    Raw_Write(h[1].first, &y);
    EXPECT_TRUE(order.Holders(&x).empty());
    h[1].first.Refile();
    EXPECT_EQ(order.Holders(&y), Of({&h[1]}));
    EXPECT_FALSE(HolderIndex::Is_Filed(&h[1].first, &x));
    EXPECT_EQ(HolderIndex::Filed(&y), std::vector<void const*>{&h[1].first});
    // Bytes written without a refiling, then the same pointer written through the field: filed.
    Raw_Write(h[0].third, &x);
    h[0].third = &x;
    EXPECT_EQ(order.Holders(&x), Of({&h[0]}));
    h[0].third = nullptr;
    EXPECT_TRUE(HolderIndex::Filed(&x).empty());
    // A field of no listener, and a listener that left, hold nothing.
    Tracked<Thing> loose(&y);
    h[0].second = &y;
    EXPECT_EQ(order.Holders(&y), Of({&h[0], &h[1]}));
    order.Leave(&h[0]);
    EXPECT_EQ(order.Holders(&y), Of({&h[1]}));
    EXPECT_EQ(order.Next_Holder(&y, SIZE_MAX, nullptr), &h[1]);
}

// Against the walk itself: thousands of writes, raw writes, joins, leavings and reorderings over
// a list of listeners, after each of which every thing's holders are those the walk over the list,
// looking at every field, finds, in its order.
TEST_F(Holders, EveryThingsHoldersAreThoseTheWalkOverTheWholeListFinds) {
    constexpr int POOL = 48;
    constexpr int THINGS = 6;
    std::vector<std::unique_ptr<Holder>> pool;
    for (int i = 0; i < POOL; ++i) pool.push_back(std::make_unique<Holder>());
    Thing things[THINGS];
    std::vector<Holder*> list;
    std::mt19937 random(2027);
    auto const pick = [&](int count) { return int(random() % unsigned(count)); };
    auto const field_of = [&](Holder& holder, int which) -> Tracked<Thing>& {
        return which == 0 ? holder.first : which == 1 ? holder.second : holder.third;
    };
    std::vector<bool> always(POOL, false);
    auto const index_of = [&](Holder const* holder) {
        for (size_t i = 0; i < pool.size(); ++i)
            if (pool[i].get() == holder) return i;
        return pool.size();
    };
    auto const walk = [&](Thing const* thing) {
        std::vector<void const*> found;
        for (Holder* holder : list)
            if (always[index_of(holder)] || holder->first == thing || holder->second == thing ||
                holder->third == thing)
                found.push_back(holder);
        return found;
    };
    int refiled = 0, reordered = 0, left = 0, asked_always = 0;
    for (int step = 0; step < 6000; ++step) {
        Holder& holder = *pool[size_t(pick(POOL))];
        Tracked<Thing>& field = field_of(holder, pick(3));
        Thing* const thing = pick(4) == 0 ? nullptr : &things[pick(THINGS)];
        bool const listed = std::find(list.begin(), list.end(), &holder) != list.end();
        switch (pick(10)) {
        case 0:
            // A load's bytes and the refiling after it.
            Raw_Write(field, thing);
            field.Refile();
            ++refiled;
            break;
        case 1:
            if (listed) {
                order.Leave(&holder);
                list.erase(std::find(list.begin(), list.end(), &holder));
                ++left;
            } else {
                order.Join(&holder, sizeof(Holder));
                list.push_back(&holder);
            }
            // A listener joins asked of no end but its holdings'.
            always[index_of(&holder)] = false;
            break;
        case 3:
            if (listed && pick(4) == 0) {
                bool const ask = !always[index_of(&holder)];
                order.Ask_Always(&holder, ask);
                always[index_of(&holder)] = ask;
                asked_always += ask;
                break;
            }
            field = thing;
            break;
        case 2:
            if (pick(20) == 0) {
                std::shuffle(list.begin(), list.end(), random);
                std::vector<void const*> const now(list.begin(), list.end());
                order.Renumber(now.data(), now.size());
                ++reordered;
                break;
            }
            [[fallthrough]];
        default:
            field = thing;
            break;
        }
        for (Thing const& each : things) {
            std::vector<void const*> const expected = walk(&each);
            ASSERT_EQ(order.Holders(&each), expected) << "step " << step;
            // And one by one, as the ends are told (one listener given twice would never end).
            std::vector<void const*> one_by_one;
            size_t place = SIZE_MAX;
            while (one_by_one.size() <= list.size()) {
                void const* const holder = order.Next_Holder(&each, place, &place);
                if (holder == nullptr) break;
                one_by_one.push_back(holder);
            }
            ASSERT_EQ(one_by_one, expected) << "step " << step;
        }
    }
    // The run went through each kind of change.
    EXPECT_GT(refiled, 100);
    EXPECT_GT(reordered, 5);
    EXPECT_GT(left, 100);
    EXPECT_GT(asked_always, 20);
}

} // namespace
