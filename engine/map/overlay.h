// An overlay object lives only while it places its type into a cell, by the rules of its kind
// (walls, resource, crates, veins, bridges, track); the map file carries the cells' overlays in
// two packed sections, read and written here.
#pragma once

#include "foundation/defines.h"
#include "foundation/vector.h"
#include "objects/object.h"

class INIClass;
class OverlayTypeClass;

extern GUID CLSID_OverlayClass;

class OverlayClass : public ObjectClass {
public:
    // Made on `cell` (CELL_NONE: left unplaced), it places itself at once for `house`.
    OverlayClass(OverlayTypeClass* type, Cell const& cell = CELL_NONE, HousesType house = HOUSE_NONE);
    OverlayClass(NoInitClass const& noinit);
    ~OverlayClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override { return RTTI_OVERLAY; }
    int Fetch_Object_Size() const override { return int(sizeof(OverlayClass)); }
    ObjectTypeClass const* Class_Of() const override;
#if TV2_EDITION_QM
    bool Unlimbo(Coord const& coord, DirType facing) override;
#endif
    // A cell draws its overlay; the object itself draws nothing.
    void Draw_It(Point2D const& pixel, TRect<int> const& clip) override;
    bool Mark(MarkType mark) override;

    // The packed "OverlayPack" and "OverlayDataPack" sections of a map file.
    static void Read_INI(INIClass const& ini);
    // After a saved game's pointers are fixed up: a class pointer that names no type of its kind
    // (whatever was saved at its address) becomes null.
    static void Post_Load_Game();
    static void Write_INI(INIClass& ini);
    // Rebuilds the veins of a map just read, so that their edges are derived, never stored.
    static void Post_Read_Vein_Fixups();

    OverlayTypeClass* Class;

    // The house the overlay being placed belongs to; HOUSE_NONE at all other times.
    static HousesType ToOwn;
    static char const* const INI_NAME;
};

TV2_ORIGINAL_NAME(OverlayClass, "OverlayClass");

extern DynamicVectorClass<OverlayClass*> Overlays;

// One packed overlay stream of 512 x 512 bytes, row after row, and its LCW block form. Reading
// stops at the decoded length; a cut or unsound block ends the stream, the rest reads as `fill`.
enum { OVERLAY_STREAM_SIZE = 512 * 512 };
void Read_Overlay_Stream(unsigned char const* packed, int length, unsigned char* stream, unsigned char fill);
// Packs a whole stream into `out` (room for Overlay_Pack_Room() bytes); the packed length.
int Write_Overlay_Stream(unsigned char const* stream, unsigned char* out, int room);
int Overlay_Pack_Room();
