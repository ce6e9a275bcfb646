// Aircraft types, listed in [AircraftTypes]: landing, airport binding, fighters, carryalls, rotors
// and the trail an aircraft leaves.
#pragma once

#include "rules/techtype.h"
#include "rules/typeclass.h"

class AnimTypeClass;

class AircraftTypeClass : public TechnoTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(AircraftTypeClass)

public:
    AircraftTypeClass(char const* name);
    AircraftTypeClass(NoInitClass const& noinit);
    ~AircraftTypeClass() override;

    void Compute_CRC(CRCEngine& crc) const override;
    bool Read_INI(HXINIClass& ini) override;
    Coord Lepton_Dimensions() const override;
    // The aircraft's own cell: (0, 0) and the end marker.
    Cell const* Occupy_List(bool placement = false) const override;
    // Aircraft take neither waypoints nor attack-move orders.
    bool CanUseWaypoint() const override;
    bool CanAttackMove() const override;

    // Loads the rotor shapes every aircraft type shares, once per run.
    static void One_Time();

    int ArrayIndex;
    bool Carryall;
    AnimTypeClass* Trailer;
    int SpawnDelay;
    bool Rotors;
    bool CustomRotor;
    bool Landable;
#if TV2_EDITION_QM
    bool FlyBy;
    bool FlyBack;
#endif
    bool AirportBound;
    bool Fighter;

    static ShapeSet const* LRotorData;
    static ShapeSet const* RRotorData;
};

extern GUID CLSID_AircraftTypeClass;
TV2_ORIGINAL_NAME(AircraftTypeClass, "AircraftTypeClass");
