// The rectangle operations the drawing code passes its areas with, and the division helper whose
// zero divisor answers 0.
#include <gtest/gtest.h>

#include <climits>

#include "foundation/point.h"
#include "foundation/safediv.h"

namespace {

TEST(Rectangles, Operations) {
    const TRect<int> r(10, 20, 5, 4);
    EXPECT_EQ(TRect<int>(Point2D{10, 20}, 5, 4), r);
    EXPECT_EQ((r + Point2D{1, -2}), (TRect<int>{11, 18, 5, 4}));
    EXPECT_EQ((r - Point2D{1, -2}), (TRect<int>{9, 22, 5, 4}));
    // Only the position of the other rectangle is added: 10 + 3 and 20 + 4. Its size of 100 x 100
    // plays no part.
    EXPECT_EQ(r.Bias_To({3, 4, 100, 100}), (TRect<int>{13, 24, 5, 4}));
    EXPECT_EQ(r.Size(), 20);
    // Corners are the last pixels inside, so right is 10 + 5 - 1 = 14 and bottom is 20 + 4 - 1 =
    // 23. Column 15 is already outside.
    EXPECT_EQ(r.Top_Right(), (Point2D{14, 20}));
    EXPECT_EQ(r.Bottom_Left(), (Point2D{10, 23}));
    EXPECT_EQ(r.Bottom_Right(), (Point2D{14, 23}));
    EXPECT_TRUE(r.Is_Point_Within({14, 23}));
    EXPECT_FALSE(r.Is_Point_Within({15, 23}));
    EXPECT_FALSE((TRect<int>{0, 0, 0, 5}).Is_Valid());
    EXPECT_FALSE((TRect<int>{0, 0, 5, -1}).Is_Valid());
}

TEST(Rectangles, OverlapAndIntersection) {
    struct Case {
        TRect<int> a, b;
        bool overlap;
        // All zeros when no area is shared, also in the case where an empty rectangle counts as
        // overlapping.
        TRect<int> common;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, true, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, false, {0, 0, 0, 0}}, // touching edges share no pixel
        {{0, 0, 10, 10}, {9, 9, 5, 5}, true, {9, 9, 1, 1}},
        {{-5, -5, 100, 100}, {0, 0, 20, 20}, true, {0, 0, 20, 20}},
        // The overlap test compares edges only: an empty rectangle inside another counts.
        {{0, 0, 10, 10}, {3, 3, 0, 4}, true, {0, 0, 0, 0}},
        {{2, 2, 3, 3}, {-10, 3, 100, 1}, true, {2, 3, 3, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Is_Overlapping(c.b), c.overlap);
        // Both operations must give the same answer with the arguments swapped.
        EXPECT_EQ(c.b.Is_Overlapping(c.a), c.overlap);
        EXPECT_EQ(Intersect(c.a, c.b), c.common);
        EXPECT_EQ(Intersect(c.b, c.a), c.common);
    }
}

TEST(SafeDivision, ZeroDivisorsAnswerZero) {
    struct Case {
        // Quotients are cut towards zero and the remainder takes the sign of a: -7 by 2 gives -3
        // and -1. For a zero divisor the remainder is a itself, so quotient x b + remainder still
        // equals a. INT_MIN by -1 does not fit in an int and is undefined in plain C++; the
        // helpers answer INT_MIN and 0.
        int a, b, quotient, remainder;
    } cases[] = {
        {7, 2, 3, 1},   {-7, 2, -3, -1},           {7, -2, -3, 1}, {7, 0, 0, 7}, {0, 0, 0, 0},
        {-9, 0, 0, -9}, {INT_MIN, -1, INT_MIN, 0}, {5, -1, -5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Safe_Divide(c.a, c.b), c.quotient) << c.a << "/" << c.b;
        EXPECT_EQ(Safe_Modulo(c.a, c.b), c.remainder) << c.a << "%" << c.b;
    }
}

} // namespace
