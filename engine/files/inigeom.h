// The rectangle and point shapes that INI values read and write; members in the game's order.
#pragma once

template <class T> struct TPoint2D {
    T X;
    T Y;
};

template <class T> struct TPoint3D {
    T X;
    T Y;
    T Z;
};

template <class T> struct TRect {
    T X;
    T Y;
    T Width;
    T Height;
};
