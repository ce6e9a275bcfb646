// The jumpjet locomotor: a soldier or vehicle lifts off, climbs over what stands below, flies
// straight toward its landing point turning at a fixed rate, slows as it closes in, hovers or
// lands, and falls spinning when it is shot down. The expansion's can carry another locomotor.
#pragma once

#include "foundation/facing.h"
#include "locomotion/loco.h"

class JumpjetLocomotionClass : public LocomotionClass
#if TV2_EDITION_QM
    ,
                               public IPiggyback
#endif
{
public:
    enum StateType { GROUNDED, ASCENDING, HOVERING, CRUISING, DESCENDING, CRASHING, CRASHED };

    // Makes the class known to the COM layer by its identifier.
    static HRESULT Register(DWORD* cookie);

    JumpjetLocomotionClass();
    ~JumpjetLocomotionClass() override;

#if TV2_EDITION_QM
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // The image, then a flag byte and, when it is 1, the carried locomotor's class and record.
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
#endif
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // A state beyond the crashed one lands the object where it is.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;

    HRESULT STDMETHODCALLTYPE Link_To_Object(FootClass* object) override;
    bool STDMETHODCALLTYPE Is_Moving() override;
    Coord STDMETHODCALLTYPE Destination() override;
    Coord STDMETHODCALLTYPE Head_To_Coord() override;
#if TV2_EDITION_QM
    Matrix3D STDMETHODCALLTYPE Draw_Matrix(int* key) override;
#endif
    bool STDMETHODCALLTYPE Process() override;
    void STDMETHODCALLTYPE Move_To(Coord to) override;
    void STDMETHODCALLTYPE Stop_Moving() override;
    void STDMETHODCALLTYPE Do_Turn(DirType dir) override;
    bool STDMETHODCALLTYPE Is_Moving_Now() override;
    void STDMETHODCALLTYPE Mark_All_Occupation_Bits(int mark) override;
    LayerType STDMETHODCALLTYPE In_Which_Layer() override;
    int Fetch_Object_Size() const override;

#if TV2_EDITION_QM
    HRESULT STDMETHODCALLTYPE Begin_Piggyback(ILocomotion* carried) override;
    HRESULT STDMETHODCALLTYPE End_Piggyback(ILocomotion** out) override;
    bool STDMETHODCALLTYPE Is_Ok_To_End() override;
    HRESULT STDMETHODCALLTYPE Piggyback_CLSID(GUID* out) override;
    bool STDMETHODCALLTYPE Is_Piggybacking() override;
#endif

    void Movement_AI();
    // The height to fly at over the cell below and the one ahead.
    int Desired_Flight_Level();
    void Process_Grounded();
    void Process_Ascent();
    void Process_Hover();
    void Process_Cruise();
    void Process_Descent();
    void Process_Crashing();

    int TurnRate;
    int MaxSpeed;
    float ClimbRate;
    float CrashRate;
    int CruiseHeight;
    float Acceleration;
    float WobbleRate;
    int WobbleDeviation;
    bool NoWobbles;
    Coord HeadToCoord;
    bool IsMoving;
    int State;
    FacingClass TravelFacing;
    double CurrentSpeed;
    double TargetSpeed;
    int FlightHeight;
    double WobblePhase;
    bool IsOccupying;
#if TV2_EDITION_QM
    // Nothing in this class sets it.
    bool EndBlocked;
    // One reference is held.
    ILocomotion* Piggybacker;
#endif

private:
    // The height above ground, less a bridge deck the object is under or beside.
    int Height_Over_Ground() const;
    void Random_Side_Step();
    void Release_Own_Hold();
    bool Held_By_Other() const;
#if TV2_EDITION_QM
    // An airborne object stops occupying the ground; its placed-on-map flag stays as it was.
    void Lift_Marks();
    // A dropped object meets what lies below; answers whether the fall ends where it is.
    bool Dropped_Impact(bool struck);
#endif
};

TV2_ORIGINAL_NAME(JumpjetLocomotionClass, "JumpjetLocomotionClass");
