// The small picture of a map that the lobby's dialogs and the random map dialog show, rendered
// from the loaded map's cells and start waypoints.
#pragma once

#include <windows.h>

#include "foundation/point.h"

class CellClass;
class DSurface;
class HXINIClass;
class Surface;
struct Cell;

class MapPreviewClass {
public:
    MapPreviewClass() = default;
    ~MapPreviewClass();
    MapPreviewClass(MapPreviewClass const&) = delete;
    MapPreviewClass& operator=(MapPreviewClass const&) = delete;

    // A new image from the cells inside the visible map: two pixels a cell, terrain and overlay
    // tints, and a red square at each valid start waypoint 0 to 7.
    void Create_Preview();
    // Draws the picture fitted into the dialog's control `area`, the rest of the control black;
    // the expansion numbers the scenario's start points on it.
    void Blit_Preview(HWND window, int area);
    // A picture file read as the picture; false when it does not read.
    bool Read_PCX_Preview(char const* name);

    // [Preview] Size and the packed pixels in [PreviewPack]; a picture is made for the call when
    // there is none. False when nothing was packed.
    bool Write_INI(HXINIClass& ini);
    // The picture those sections hold. False only when the packed pixels end early (the rows read
    // stay) or the stored size is beyond any map's picture.
    bool Read_INI(HXINIClass& ini);
    // The preview sections at the head of a map file, ahead of its [Map]; the expansion also takes
    // the map's start points into the scenario.
    bool Read_INI_Preview(char const* name);
    // The half-size picture as a block of its size, `count` 12-bit colours and an index a pixel
    // (the lobby sends it); the caller frees it with delete[]. Null without a picture.
    unsigned char* Create_Paletted_Preview(int count, int& size) const;
    // The picture a block of that form holds. A block whose length does not match its header, or
    // larger than 512 x 512 or 256 colours, leaves an empty picture and one line.
    void Create_Preview_Surface(unsigned char const* block, int length);
#if TV2_EDITION_QM
    // The loading screen's map box: the picture fitted in it, each owned start in its owner's
    // colour. Darkens the picture's own start squares for good.
    void DrawMap(Surface& target);
#endif

    // Bounds on a picture read from outside: the largest map's picture fits.
    static constexpr int MAX_SIDE = 512;
    static constexpr int MAX_COLOURS = 256;

    // A cell's preview column and row: its centre's map pixel divided by 60 and by 30.
    static Point2D Cell_To_Preview_Pixel(Cell const& cell);
    // The smallest and largest column and row over the map cells `shown` keeps; the smallest start
    // at 10000 and the largest at 0, so no cell leaves them crossed.
    struct Bounds {
        int MinX = 10000;
        int MinY = 10000;
        int MaxX = 0;
        int MaxY = 0;
    };
    static Bounds Preview_Bounds(bool (*shown)(CellClass const& cell));

    // Owned; none until a picture is made.
    DSurface* Image = nullptr;
};
