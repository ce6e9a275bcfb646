// Smudge types, listed in [SmudgeTypes]: scorch marks and craters over a rectangle of cells,
// numbered by their place in the list, which cells and map files store.
#pragma once

#include "objects/objtype.h"
#include "rules/typeclass.h"

class SmudgeTypeClass : public ObjectTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(SmudgeTypeClass)

public:
    SmudgeTypeClass(char const* name);
    SmudgeTypeClass(NoInitClass const& noinit);
    ~SmudgeTypeClass() override;

    void Compute_CRC(CRCEngine& crc) const override;
    bool Read_INI(HXINIClass& ini) override;
    // The smudge as seen from one covered cell: `piece` tells where the origin lies.
    virtual void Draw_It(Point2D const& point, TRect<int> const& clip, int piece, int height,
                         Cell const& cell) const;

    // Reloads the images of theater-specific types.
    static void Init(TheaterType theater);
    bool Can_Place_Here(Cell const& cell, bool ignore_buildings) const;
    // Writes the smudge into the covered cells without any test.
    void Place(Cell const& cell) const;
    // A random fitting burn mark or crater for an explosion of that pixel size.
    static void Scorch_The_Ground(Coord const& coord, int width, int height, bool large_only);
    static void Crater_The_Ground(Coord const& coord, int width, int height, bool large_only);

    int HeapID;
    int Width;
    int Height;
    bool IsCrater;
    bool IsBurn;
};

extern GUID CLSID_SmudgeTypeClass;
TV2_ORIGINAL_NAME(SmudgeTypeClass, "SmudgeTypeClass");
