// The display chain's saved records: the layers' plain fields and a zone connection, as the save
// stream holds them in both layouts.
#pragma once

#include "foundation/coord.h"
#include "foundation/point.h"
#include "originalsave.h"

class ObjectClass;
class ObjectTypeClass;

// The plain fields of the layers. The three pointers become 4-byte ids in the Windows layout.
struct MouseSavedFields {
    int ShakeX, ShakeY, IsToRedraw;
    TRect<int> MapSize, LocalSize;
    int MaxLevel, TotalValue, RedrawCounter;
    CellStruct ZoneCell, ZoneOffset;
    int ProximityCheck, ShroudCheck;
    CellStruct CopyCell, CopyOffset;
    int LastPlacedHouse, IsFollowing, PendingHouse;
    ObjectClass* FollowObject;
    ObjectClass* PendingObject;
    ObjectTypeClass* PendingObjectType;
    int IsRepairMode, IsSellMode, IsPowerMode, IsWaypointMode, IsPlaceBeaconMode;
    int PendingTargetIndex, IsRubberBand, IsTentative;
    Point2D BandPressPoint, BandLastPoint;
    int IsSidebarRedrawPending;
    // The tab layer's one byte, padded so that the stream has no bytes the fields do not set.
    unsigned char IsThumbOpen, TabPad[3];
    int EdgeAccel, CoastLatched;
    Point2D RightPressPoint;
    int RightDragMoved, IsEdgeScroll, IsMapCaptured;
    int IsSmall, CurrentShape, DefaultShape, ShapeFrame;
};

// A saved zone connection: two cells, the active flag widened to 32 bits, the tunnel flag; the
// same 16 bytes as the connection itself, without its padding.
struct SavedZoneConnection {
    CellStruct From;
    CellStruct To;
    int Active;
    int IsTunnel;
};
static_assert(sizeof(SavedZoneConnection) == 16, "a saved zone connection is 16 bytes");

class MouseClass;
// Once a load's own steps have redrawn: the redraw flags and counter they set are written as the
// file had them until a frame draws (a Windows-layout save only).
void Keep_Loaded_Redraw_State(MouseClass& map);

TV2_ORIGINAL_NAME(MouseSavedFields, "MouseSavedFields");
TV2_ORIGINAL_NAME(SavedZoneConnection, "SavedZoneConnection");
TV2_ORIGINAL_NAME(CellStruct, "CellStruct");
struct CellZoneStruct;
TV2_ORIGINAL_NAME(CellZoneStruct, "CellZoneStruct");
