// Counted objects and the pointers that hold them.
#include "foundation/refcount.h"

#include <gtest/gtest.h>

namespace {

// The destructor writes through the flag given at construction, which lets a heap object report
// its own deletion; the default null suits an object on the stack.
struct Territory : ReferenceCounted {
    explicit Territory(bool* flag = nullptr) : destroyed(flag) {}
    ~Territory() override {
        if (destroyed != nullptr) *destroyed = true;
    }
    bool* destroyed;
};

TEST(RcPtr, CountsTakersAndNeverReleases) {
    Territory territory;
    EXPECT_EQ(territory.RefCount, 0);
    {
        rc_ptr<Territory> first(&territory);
        EXPECT_EQ(territory.RefCount, 1);
        rc_ptr<Territory> second(first);
        EXPECT_EQ(territory.RefCount, 2);
        // Assigning the object already held is neutral: the count stays at 2.
        second.Assign(&territory);
        EXPECT_EQ(territory.RefCount, 2);
        rc_ptr<Territory> third;
        third = second;
        EXPECT_EQ(territory.RefCount, 3);
        // Null empties this pointer only; the count it took stays at 3.
        third = static_cast<Territory*>(nullptr);
        EXPECT_EQ(third.Get(), nullptr);
        EXPECT_EQ(first.Get(), &territory);
    }
    // Letting go does not decrease the count: the object outlives its pointers.
    EXPECT_EQ(territory.RefCount, 3);
}

TEST(ReferenceCounted, ReleaseDeletesAtZero) {
    bool destroyed = false;
    Territory* territory = new Territory(&destroyed);
    // No pointer counted this object, so the two references are set by hand: 2 to 1, then 1 to 0.
    territory->RefCount = 2;
    territory->Release();
    EXPECT_FALSE(destroyed);
    territory->Release();
    EXPECT_TRUE(destroyed);
}

} // namespace
