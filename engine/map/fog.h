// The fog of war's records of objects the player saw last: remembered images of buildings,
// overlays, smudges and terrain objects, drawn in screen order while their cells lie under fog.
#pragma once

#include "foundation/index.h"
#include "foundation/vector.h"
#include "objects/abstract.h"

class BuildingClass;
class CellClass;
class HouseClass;
class ObjectTypeClass;
class TerrainClass;

// The number of a smudge type: its place in SmudgeTypes; -1 is none.
enum SmudgeType : int { SMUDGE_NONE = -1 };

class FoggedObjectClass : public AbstractClass {
public:
    // What one image draws: a shape of a type, its frame, flat or not, and its depth adjust.
    struct DrawRecord {
        ObjectTypeClass* Type;
        int Frame;
        bool IsFlat;
        int ZAdjust;

        bool operator==(DrawRecord const& other) const {
            return Type == other.Type && Frame == other.Frame && IsFlat == other.IsFlat &&
                   ZAdjust == other.ZAdjust;
        }
    };
    static_assert(sizeof(void*) != 8 || sizeof(DrawRecord) == 24, "the saved record is 24 bytes");

    FoggedObjectClass();
    FoggedObjectClass(NoInitClass const& noinit);
    FoggedObjectClass(Coord const& coord, int overlay, int data);
    FoggedObjectClass(Coord const& coord, SmudgeType smudge, int frame);
    FoggedObjectClass(BuildingClass* building, bool visible);
    FoggedObjectClass(TerrainClass* terrain);
    ~FoggedObjectClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType STDMETHODCALLTYPE What_Am_I() const override { return RTTI_FOGGEDOBJECT; }
    RTTIType Fetch_RTTI() const override { return RTTI_FOGGEDOBJECT; }
    // The native image's size (152 bytes in the Windows release's layout).
    int Fetch_Object_Size() const override { return int(sizeof(FoggedObjectClass)); }
    void Compute_CRC(CRCEngine& crc) const override;
    virtual Cell Get_Cell() const;

    // The first record's type, null without records or when it names no object type.
    ObjectTypeClass* Get_Head_Record_Object_Type() const;
    // A building image's foundation, ended by (0x7FFF, 0x7FFF); null for any other.
    Cell const* Get_Head_Record_Occupy_List() const;
    // The drawing order key: lower on the screen first, then further right, then the larger kind.
    int Index_Key() const;

    static void Draw_Fogged_Objects(TRect<int> const& clip);

    // Every image in the order made; the index in drawing order.
    static DynamicVectorClass<FoggedObjectClass*> FoggyObjects;
    static IndexClass<int, FoggedObjectClass*> FoggedObjectIndex;

    int Overlay;
    HouseClass* Owner;
    int OverlayData;
    RTTIType Kind;
    Coord Location;
    TRect<int> Bounds;
    int Level;
    int Smudge;
    int SmudgeFrame;
    DynamicVectorClass<DrawRecord> DrawRecords;
    bool Visible;

private:
    void Defaults();
    void Draw(TRect<int> const& clip) const;
};

// Draw records are saved as their own type, converted in a save of the Windows layout.
TV2_ORIGINAL_NAME(FoggedObjectClass::DrawRecord, "FoggedObjectClass::DrawRecord");

extern GUID CLSID_FoggedObjectClass;

// The key factor of the images' drawing order key.
#if TV2_EDITION_QM
constexpr int FOGGED_KEY_FACTOR = 74;
#else
constexpr int FOGGED_KEY_FACTOR = 71;
#endif
// The key of an image of `kind` on the cell.
int Fogged_Object_Key(Cell const& cell, RTTIType kind);

// Marks the cells under every image as holding remembered images.
void Update_Fogged_Objects();
