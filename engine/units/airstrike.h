// The expansion's air-strike controller: the flight of planes that a designator calls onto the
// object its shot marked, turns onto a new mark and calls off.
#pragma once

#if TV2_EDITION_QM

#include "objects/abstract.h"
#include "foundation/vector.h"

class AircraftTypeClass;
class FootClass;
class ObjectClass;

extern GUID CLSID_AirstrikeClass;

class AirstrikeClass : public AbstractClass {
public:
    // Listed in Airstrikes, its values copied from the designator's type.
    explicit AirstrikeClass(TechnoClass* designator);
    // The class factory's empty controller: only the base part is set; listed.
    AirstrikeClass();
    // Touches nothing and is not listed: the load's constructor.
    AirstrikeClass(NoInitClass const& noinit);
    ~AirstrikeClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override { return RTTI_AIRSTRIKE; }
    int Fetch_Object_Size() const override { return int(sizeof(AirstrikeClass)); }
    // The base share only: no field of the controller enters the checksum.
    void Compute_CRC(CRCEngine& crc) const override;
    void AI() override {}

    bool Can_Start_Mission(ObjectClass* object) const;
    void StartMission(ObjectClass* object);
    void Launch_Strike(ObjectClass* object);
    void ResetTarget(ObjectClass* object);
    void ClearTarget();
    void InvalidatePointer(AbstractClass const* object);
    // Takes a plane off the list; the last one gone ends the strike. False when it is not found
    // within the walk.
    bool Unlink(FootClass* plane);
    // After a load's fix-ups: each controller keeps only links of their own kinds, a plane list cut
    // at a loop, a foreign link or the walk's end, and one without a designator is let go.
    static void Post_Load_Game();
    // The designator is gone: the flight is called off and every plane let go.
    void Release_Flight(bool sound);

    int AirstrikeTeam;
    int EliteAirstrikeTeam;
    int PlanesCreated;
    int PlanesAlive;
    // Zeroed by each launch; nothing else reads it.
    int PassCount;
    int Reserved;
    bool IsInProgress;
    bool IsAttacking;
    // The frame at which the last strike's last plane left the list.
    int EndFrame;
    int AirstrikeRechargeTime;
    int EliteAirstrikeRechargeTime;
    TechnoClass* Designator;
    ObjectClass* Target;
    AircraftTypeClass* AirstrikeTeamType;
    AircraftTypeClass* EliteAirstrikeTeamType;
    // Head of the planes linked through their team-member link, the last created first.
    FootClass* FirstPlane;
};

TV2_ORIGINAL_NAME(AirstrikeClass, "AirstrikeClass");

// Every controller in existence.
extern DynamicVectorClass<AirstrikeClass*> Airstrikes;

#endif
