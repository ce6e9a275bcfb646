// The owner-drawn scroll bar's geometry and state area, shared with the lists that own a bar.
#pragma once

#include <cstdint>

namespace OwnerDraw {

// The meaning of a scroll bar record's `ControlState` words.
enum ScrollBarState {
    ScrollHeld = 0,
    ScrollDragging = 1,
    ScrollMax = 2,
    ScrollPos = 3,
    UpArrowDown = 4,
    DownArrowDown = 5,
    ReturnCapture = 6,
};

// The bar's layout for an inner height and a range maximum (0 counting as 100).
struct ScrollGeometry {
    int Inner;  // H
    int Track;  // z
    int Range;  // r
    int Thumb;  // R
    int Travel; // t
    int Thumb_Top(int position) const { return 22 + position * Travel / Range; }
    // The position that puts the thumb's middle at y.
    int Position_At(int y) const;
};
ScrollGeometry Scroll_Geometry(int inner_height, int maximum);

} // namespace OwnerDraw
