// Overlay types, listed in [OverlayTypes]: walls, the resource's stages, crates, veins, rocks,
// rubble, bridge pieces and track, numbered by their place in the list, which map files store.
#pragma once

#include "objects/objtype.h"
#include "rules/typeclass.h"

class AnimTypeClass;

// The number of an overlay type: its place in OverlayTypes; -1 is none.
typedef int OverlayType;
constexpr OverlayType OVERLAY_NONE = -1;

class OverlayTypeClass : public ObjectTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(OverlayTypeClass)

public:
    OverlayTypeClass(char const* name);
    OverlayTypeClass(NoInitClass const& noinit);
    ~OverlayTypeClass() override;

    void Compute_CRC(CRCEngine& crc) const override;
    bool Read_INI(HXINIClass& ini) override;
    Coord Coord_Fixup(Coord const& coord) const override;
    // One cell, its own: an overlay only marks the cell it lies on.
    Cell const* Occupy_List(bool placement = false) const override;
    // The image, loaded at first use for a demand-loaded type.
    ShapeSet const* Get_Image_Data() const override;
    // A frame of the image by itself, outside any cell, at `point` from the tactical view's origin.
    virtual void Draw_It(Point2D const& point, TRect<int> const& clip, int frame) const;

    // Loads or releases every type's theater image.
    static void Init(TheaterType theater);
    RGBClass Get_Radar_Color(int frame) const;

    int HeapID;
    LandType Land;
    AnimTypeClass* CellAnim;
    int DamageLevels;
    // The hit points of one wall stage; the object type's own strength reads the same key.
    int Strength;
    bool IsWall;
    bool IsVerdite;
    bool IsCrate;
    bool IsCrateTrigger;
    bool NoUseTileLandType;
    bool IsVeinholeMonster;
    bool IsVeins;
    bool DemandLoad;
    bool Explodes;
    bool ChainReaction;
    bool Overrides;
    bool DrawFlat;
    bool IsRubble;
    bool IsARock;
    RGBClass RadarColor;
};

extern GUID CLSID_OverlayTypeClass;
TV2_ORIGINAL_NAME(OverlayTypeClass, "OverlayTypeClass");

// The overlay numbers the engine treats specially; both editions' rules keep them.
enum : int {
    OVERLAY_RAIL_TRACK_NORTH = 24,
    OVERLAY_RAIL_TRACK_WEST = 25,
    OVERLAY_VERDITE_FIRST = 27,
    OVERLAY_VERDITE_SECOND = 102,
    OVERLAY_VEINS = 126,
    OVERLAY_VERDITE_THIRD = 127,
    OVERLAY_VERDITE_FOURTH = 147,
    OVERLAY_VEINHOLE = 167,
    OVERLAY_VEINHOLE_DUMMY = 178,
    OVERLAY_LIFTED = 239,
};

// The offset of an overlay's picture on its cell: 12 pixels up for walls, resource, crates and
// veins, one more for veins and for railroad land.
Point2D Overlay_Draw_Offset(OverlayType overlay);
// The resource type (its place in Verdites) an overlay is a stage of; -1 for none.
int Which_Verdite_Type(OverlayType overlay);
