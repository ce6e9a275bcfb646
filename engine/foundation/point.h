// Point, vector and rectangle templates that positions and screen areas are passed by.
#pragma once

#include "foundation/fastmath.h"

// An aggregate without constructors, so it is filled by braces and a plain declaration leaves it
// unset. The T(...) casts in the operators bring the result back from int when T is a narrower
// type, which brace initialisation would otherwise reject.
template <class T> struct TPoint2D {
    T X;
    T Y;

    bool operator==(const TPoint2D& p) const { return X == p.X && Y == p.Y; }
    bool operator!=(const TPoint2D& p) const { return !(*this == p); }
    TPoint2D operator+(const TPoint2D& p) const { return {T(X + p.X), T(Y + p.Y)}; }
    TPoint2D operator-(const TPoint2D& p) const { return {T(X - p.X), T(Y - p.Y)}; }

    // The squares are formed in double so that large distances do not overflow.
    int Distance_To(const TPoint2D& p) const {
        // The subtraction itself happens before the conversion, so the difference of two int
        // coordinates must fit in an int.
        double dx = double(p.X - X);
        double dy = double(p.Y - Y);
        // The result is a whole number even when T is float; from (0, 0) to (3, 4) it is 5.
        return fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy));
    }
};

// Has constructors, unlike the 2D point, and the defaulted one leaves the coordinates unset in a
// plain declaration.
template <class T> struct TPoint3D {
    T X;
    T Y;
    T Z;

    TPoint3D() = default;
    constexpr TPoint3D(T x, T y, T z) : X(x), Y(y), Z(z) {}
    constexpr TPoint3D(const TPoint2D<T>& p, T z) : X(p.X), Y(p.Y), Z(z) {}

    bool operator==(const TPoint3D& p) const { return X == p.X && Y == p.Y && Z == p.Z; }
    bool operator!=(const TPoint3D& p) const { return !(*this == p); }
    TPoint3D operator+(const TPoint3D& p) const { return {T(X + p.X), T(Y + p.Y), T(Z + p.Z)}; }
    // Shifts in the plane and keeps the height.
    TPoint3D operator+(const TPoint2D<T>& p) const { return {T(X + p.X), T(Y + p.Y), Z}; }
    TPoint3D operator-(const TPoint3D& p) const { return {T(X - p.X), T(Y - p.Y), T(Z - p.Z)}; }
    TPoint3D operator-() const { return {T(-X), T(-Y), T(-Z)}; }
    TPoint3D& operator+=(const TPoint3D& p) {
        X += p.X;
        Y += p.Y;
        Z += p.Z;
        return *this;
    }
    TPoint3D& operator-=(const TPoint3D& p) {
        X -= p.X;
        Y -= p.Y;
        Z -= p.Z;
        return *this;
    }
    TPoint3D operator*(T n) const { return {T(X * n), T(Y * n), T(Z * n)}; }
    TPoint3D& operator*=(T n) {
        X *= n;
        Y *= n;
        Z *= n;
        return *this;
    }
    // Multiplies component by component; this is neither the dot nor the cross product.
    TPoint3D operator*(const TPoint3D& p) const { return {T(X * p.X), T(Y * p.Y), T(Z * p.Z)}; }

    // Division by zero gives the origin, and in place leaves the point alone.
    TPoint3D operator/(T n) const {
        if (n == 0) return {0, 0, 0};
        return {T(X / n), T(Y / n), T(Z / n)};
    }
    TPoint3D& operator/=(T n) {
        if (n != 0) {
            X /= n;
            Y /= n;
            Z /= n;
        }
        return *this;
    }

    // The sum is formed and returned in T, so with int coordinates it has to fit in an int.
    T Dot_Product(const TPoint3D& p) const { return X * p.X + Y * p.Y + Z * p.Z; }
    // The order of the operands matters: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping
    // them flips the sign.
    TPoint3D Cross_Product(const TPoint3D& p) const {
        return {T(Y * p.Z - Z * p.Y), T(Z * p.X - X * p.Z), T(X * p.Y - Y * p.X)};
    }

    // Widens to double before squaring, so large int coordinates do not overflow on the way to the
    // int result.
    int Length() const {
        return fastmath::Trunc32(fastmath::sqrt(double(X) * X + double(Y) * Y + double(Z) * Z));
    }

    // The squares are 32-bit integers here, as they were; only short vectors are normalised.
    TPoint3D& Normalize() {
        // With an integer T, unsigned arithmetic makes wrapping well defined and still squares
        // negatives correctly: -3 becomes 2^32 - 3, whose square wraps to 9.
        int sum = int(unsigned(X) * unsigned(X) + unsigned(Y) * unsigned(Y) + unsigned(Z) * unsigned(Z));
        double l = fastmath::sqrt(double(sum));
        // A zero vector is left as it is, which avoids dividing by zero.
        if (l != 0.0) {
            X = T(fastmath::Trunc32(X / l));
            Y = T(fastmath::Trunc32(Y / l));
            Z = T(fastmath::Trunc32(Z / l));
        }
        return *this;
    }
};

// The right and bottom edges are exclusive: X = 10 with Width = 5 covers 10 to 14. Width and
// Height may be zero or negative, and Is_Valid tells such a rectangle from one with an area.
template <class T> struct TRect {
    T X;
    T Y;
    T Width;
    T Height;

    TRect() = default;
    constexpr TRect(T x, T y, T width, T height) : X(x), Y(y), Width(width), Height(height) {}
    constexpr TRect(const TPoint2D<T>& corner, T width, T height)
        : X(corner.X), Y(corner.Y), Width(width), Height(height) {}

    bool operator==(const TRect& r) const {
        return X == r.X && Y == r.Y && Width == r.Width && Height == r.Height;
    }
    bool operator!=(const TRect& r) const { return !(*this == r); }
    bool Is_Valid() const { return Width > 0 && Height > 0; }
    // An empty rectangle contains no point, as nothing is both at or past X and before X + 0.
    bool Is_Within(const TPoint2D<T>& p) const {
        return X <= p.X && p.X < X + Width && Y <= p.Y && p.Y < Y + Height;
    }
    TRect& operator+=(const TPoint2D<T>& p) {
        X += p.X;
        Y += p.Y;
        return *this;
    }
    TRect& operator-=(const TPoint2D<T>& p) {
        X -= p.X;
        Y -= p.Y;
        return *this;
    }
    TRect operator+(const TPoint2D<T>& p) const { return {T(X + p.X), T(Y + p.Y), Width, Height}; }
    TRect operator-(const TPoint2D<T>& p) const { return {T(X - p.X), T(Y - p.Y), Width, Height}; }
    // Moves a rectangle measured inside `window` into the window's own coordinates.
    TRect Bias_To(const TRect& window) const { return {T(X + window.X), T(Y + window.Y), Width, Height}; }
    // The area is narrowed to T, so it must fit there.
    T Size() const { return T(Width * Height); }
    TPoint2D<T> Top_Left() const { return {X, Y}; }
    // The right and bottom corners are the last cells inside, hence the - 1. With X = 10 and Width
    // = 5 this gives 14, a point that Is_Within accepts; X + Width would be outside.
    TPoint2D<T> Top_Right() const { return {T(X + Width - 1), Y}; }
    TPoint2D<T> Bottom_Left() const { return {X, T(Y + Height - 1)}; }
    TPoint2D<T> Bottom_Right() const { return {T(X + Width - 1), T(Y + Height - 1)}; }
    bool Is_Point_Within(const TPoint2D<T>& p) const { return Is_Within(p); }
    // The strict comparisons mean that rectangles which merely touch do not overlap: one covering
    // 0 to 9 and one starting at 10 give false. Emptiness is not tested here, as it is in
    // Intersect.
    bool Is_Overlapping(const TRect& r) const {
        return X < r.X + r.Width && r.X < X + Width && Y < r.Y + r.Height && r.Y < Y + Height;
    }
};

// The part two rectangles share, or the empty rectangle {0, 0, 0, 0} when either is empty or
// they do not meet.
template <class T> TRect<T> Intersect(const TRect<T>& a, const TRect<T>& b) {
    if (!a.Is_Valid() || !b.Is_Valid()) return {0, 0, 0, 0};
    // The shared part runs from the larger of the near edges to the smaller of the far ones. Spans
    // starting at 0 and 6, both 10 wide, give x0 = 6 and x1 = 10, so a width of 4.
    T x0 = a.X > b.X ? a.X : b.X;
    T y0 = a.Y > b.Y ? a.Y : b.Y;
    T ax1 = T(a.X + a.Width), bx1 = T(b.X + b.Width);
    T ay1 = T(a.Y + a.Height), by1 = T(b.Y + b.Height);
    T x1 = ax1 < bx1 ? ax1 : bx1;
    T y1 = ay1 < by1 ? ay1 : by1;
    // Equality counts as not meeting, since the far edges are exclusive.
    if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    return {x0, y0, T(x1 - x0), T(y1 - y0)};
}

typedef TPoint2D<int> Point2D;

// The screen rectangles of the tactical view, what of it is visible, and the sidebar.
extern TRect<int> TacticalRect;
extern TRect<int> VisibleRect;
extern TRect<int> SidebarRect;
// Length still returns an int for this float vector; quat.cpp uses its own float Length instead.
typedef TPoint3D<float> Vector3;
