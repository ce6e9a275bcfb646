// The map object through which a whole tile type is laid into the map's cells at once, and taken
// off them again.
#pragma once

#include "foundation/vector.h"
#include "map/isotype.h"
#include "objects/object.h"

extern GUID CLSID_IsometricTileClass;

class IsometricTileClass : public ObjectClass {
public:
    // At a cell other than CELL_NONE the tile is laid at once (see Mark).
    IsometricTileClass(IsometricTileType type, Cell const& cell);
    IsometricTileClass(NoInitClass const& noinit);
    ~IsometricTileClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override { return RTTI_ISOTILE; }
    int Fetch_Object_Size() const override { return int(sizeof(IsometricTileClass)); }
    ObjectTypeClass const* Class_Of() const override { return Class; }
    bool Limbo() override;
    bool Unlimbo(Coord const& coord, DirType facing) override;
    void Draw_It(Point2D const& pixel, TRect<int> const& clip) override;
    // Down writes the tile into its cells; a laid object is spent: unlisted, back in limbo and
    // freed at the end of the frame. Up takes the tile's pieces off the cells that still show them.
    bool Mark(MarkType mark) override;
    // After a saved game's pointers are fixed up: a class pointer that names no type of its kind
    // (whatever was saved at its address) becomes null.
    static void Post_Load_Game();

    IsometricTileTypeClass* Class;
};

// The tile objects that are in existence and not spent.
extern DynamicVectorClass<IsometricTileClass*> IsometricTiles;
