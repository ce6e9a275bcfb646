// Terrain object types, listed in [TerrainTypes]: trees, lamp posts, rocks, resource-spawning
// trees and veinholes, with their footprint, the infantry spots they fill and their animation.
#pragma once

#include "objects/objtype.h"
#include "rules/typeclass.h"

class TerrainTypeClass : public ObjectTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(TerrainTypeClass)

public:
    TerrainTypeClass(char const* name);
    TerrainTypeClass(NoInitClass const& noinit);
    ~TerrainTypeClass() override;

    void Compute_CRC(CRCEngine& crc) const override;
    bool Read_INI(HXINIClass& ini) override;
    // Raised to the ground where it lies below it.
    Coord Coord_Fixup(Coord const& coord) const override;
    // The footprint's cells; a type never read has only the end marker.
    Cell const* Occupy_List(bool placement = false) const override;

    // Loads every theater-specific type's image for the theater.
    static void Init(TheaterType theater);
    // The infantry spots the type fills in the current theater: the snow theater's bits there, the
    // temperate ones everywhere else.
    int Theater_Occupation_Bits() const;

    int ArrayIndex;
    int Foundation;
    RGBClass RadarColor;
    int AnimationRate;
    float AnimationProbability;
    int TemperateOccupationBits;
    int SnowOccupationBits;
    bool IsWaterBound;
    bool IsSpawnsVerdite;
    bool IsFlammable;
    bool IsAnimated;
    bool IsVeinhole;
    Cell const* OccupyList;
};

extern GUID CLSID_TerrainTypeClass;
TV2_ORIGINAL_NAME(TerrainTypeClass, "TerrainTypeClass");
