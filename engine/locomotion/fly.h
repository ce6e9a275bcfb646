// The fly locomotor: an aircraft flies along its body facing at its flight level, ramps its speed
// toward the destination, centres itself over its landing cell, lands and takes off, tumbles and
// falls without power and crashes when it dies. It asks the aircraft through IFlyControl.
#pragma once

#include "locomotion/loco.h"

class FlyLocomotionClass : public LocomotionClass {
public:
    // Makes the class known to the COM layer by its identifier.
    static HRESULT Register(DWORD* cookie);

    FlyLocomotionClass();
    ~FlyLocomotionClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // The flight state is checked: two flags at once, a negative fall or an unknown height lands
    // the aircraft where it is.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;

    HRESULT STDMETHODCALLTYPE Link_To_Object(FootClass* object) override;
    bool STDMETHODCALLTYPE Is_Moving() override;
    Coord STDMETHODCALLTYPE Destination() override;
    Matrix3D STDMETHODCALLTYPE Draw_Matrix(int* key) override;
    Matrix3D STDMETHODCALLTYPE Shadow_Matrix(int* key) override;
    Point2D STDMETHODCALLTYPE Draw_Point() override;
    Point2D STDMETHODCALLTYPE Shadow_Point() override;
    bool STDMETHODCALLTYPE Process() override;
    void STDMETHODCALLTYPE Move_To(Coord to) override;
    void STDMETHODCALLTYPE Stop_Moving() override;
    void STDMETHODCALLTYPE Do_Turn(DirType dir) override;
    bool STDMETHODCALLTYPE Power_Off() override;
    bool STDMETHODCALLTYPE Is_Powered() override;
    bool STDMETHODCALLTYPE Is_Ion_Sensitive() override;
    LayerType STDMETHODCALLTYPE In_Which_Layer() override;
    bool STDMETHODCALLTYPE Is_Moving_Now() override;
    int STDMETHODCALLTYPE Apparent_Speed() override;
    int STDMETHODCALLTYPE Get_Status() override;
    void STDMETHODCALLTYPE Acquire_Hunter_Seeker_Target() override;
    int Fetch_Object_Size() const override;

    void Rotation_AI();
    void Movement_AI();
    // Moves the point along the direction by the apparent speed: 0 no step, 1 on the map, 2 off.
    int Physics(Coord& coord, DirType dir);
    // Steers toward the point and slows for a landing; answers the distance to the aim point.
    int Nearing_Target(bool in_flight, Coord const& target);
    bool Is_Locked_To_Straight_Flight();
    bool Edge_Of_World_AI();
    bool Landing_Takeoff_AI();
    void Land();
    void Take_Off();
    bool Process_Take_Off();
    bool Process_Landing();
    bool Needs_To_Land();

    bool IsAirportBound;
    Coord DestinationCoord;
    Coord ReservedCoord;
    bool IsMoving;
    int FlightLevel;
    double TargetSpeed;
    double CurrentSpeed;
    bool IsTakingOff;
    bool IsLanding;
    bool LandingEffectsPlayed;
    bool IsTumbling;
    int SpinRate;
    int FallSpeed;
    bool StayAloft;
};

TV2_ORIGINAL_NAME(FlyLocomotionClass, "FlyLocomotionClass");
