// Point, vector and rectangle templates that positions and screen areas are passed by.
#pragma once

#include "foundation/fastmath.h"

template <class T> struct TPoint2D {
    T X;
    T Y;

    bool operator==(const TPoint2D& p) const { return X == p.X && Y == p.Y; }
    bool operator!=(const TPoint2D& p) const { return !(*this == p); }
    TPoint2D operator+(const TPoint2D& p) const { return {T(X + p.X), T(Y + p.Y)}; }
    TPoint2D operator-(const TPoint2D& p) const { return {T(X - p.X), T(Y - p.Y)}; }

    // The squares are formed in double so that large distances do not overflow.
    int Distance_To(const TPoint2D& p) const {
        double dx = double(p.X - X);
        double dy = double(p.Y - Y);
        return fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy));
    }
};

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

    T Dot_Product(const TPoint3D& p) const { return X * p.X + Y * p.Y + Z * p.Z; }
    TPoint3D Cross_Product(const TPoint3D& p) const {
        return {T(Y * p.Z - Z * p.Y), T(Z * p.X - X * p.Z), T(X * p.Y - Y * p.X)};
    }

    int Length() const {
        return fastmath::Trunc32(fastmath::sqrt(double(X) * X + double(Y) * Y + double(Z) * Z));
    }

    // The squares are 32-bit integers here, as they were; only short vectors are normalised.
    TPoint3D& Normalize() {
        int sum = int(unsigned(X) * unsigned(X) + unsigned(Y) * unsigned(Y) + unsigned(Z) * unsigned(Z));
        double l = fastmath::sqrt(double(sum));
        if (l != 0.0) {
            X = T(fastmath::Trunc32(X / l));
            Y = T(fastmath::Trunc32(Y / l));
            Z = T(fastmath::Trunc32(Z / l));
        }
        return *this;
    }
};

template <class T> struct TRect {
    T X;
    T Y;
    T Width;
    T Height;

    bool operator==(const TRect& r) const {
        return X == r.X && Y == r.Y && Width == r.Width && Height == r.Height;
    }
    bool operator!=(const TRect& r) const { return !(*this == r); }
    bool Is_Valid() const { return Width > 0 && Height > 0; }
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
};

typedef TPoint2D<int> Point2D;

// The screen rectangles of the tactical view, what of it is visible, and the sidebar.
extern TRect<int> TacticalRect;
extern TRect<int> VisibleRect;
extern TRect<int> SidebarRect;
typedef TPoint3D<float> Vector3;
