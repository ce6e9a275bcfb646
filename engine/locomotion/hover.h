// The hover locomotor: a vehicle floats a fixed height over land and water, steers a travel
// facing of its own toward the next path point, speeds up and brakes smoothly and bobs.
#pragma once

#include "foundation/facing.h"
#include "foundation/vector.h"
#include "locomotion/loco.h"

class HoverLocomotionClass : public LocomotionClass {
public:
    // Makes the class known to the COM layer by its identifier.
    static HRESULT Register(DWORD* cookie);

    HoverLocomotionClass();
    ~HoverLocomotionClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;

    HRESULT STDMETHODCALLTYPE Link_To_Object(FootClass* object) override;
    bool STDMETHODCALLTYPE Is_Moving() override;
    Coord STDMETHODCALLTYPE Destination() override;
    Coord STDMETHODCALLTYPE Head_To_Coord() override;
    Matrix3D STDMETHODCALLTYPE Draw_Matrix(int* key) override;
    Matrix3D STDMETHODCALLTYPE Shadow_Matrix(int* key) override;
    bool STDMETHODCALLTYPE Process() override;
    void STDMETHODCALLTYPE Move_To(Coord to) override;
    void STDMETHODCALLTYPE Stop_Moving() override;
    void STDMETHODCALLTYPE Do_Turn(DirType dir) override;
    bool STDMETHODCALLTYPE Power_Off() override;
    bool STDMETHODCALLTYPE Is_Powered() override;
    bool STDMETHODCALLTYPE Is_Ion_Sensitive() override;
    bool STDMETHODCALLTYPE Push(DirType dir) override;
    bool STDMETHODCALLTYPE Shove(DirType dir) override;
    bool STDMETHODCALLTYPE Is_Moving_Now() override;
    void STDMETHODCALLTYPE Mark_All_Occupation_Bits(int mark) override;
    bool STDMETHODCALLTYPE Is_Moving_Here(Coord to) override;
    LayerType STDMETHODCALLTYPE In_Which_Layer() override;
    int Fetch_Object_Size() const override;

    // Floating and bobbing.
    void Gravity_AI();
    // Steering and the speed fraction.
    void Motion_AI();
    void Start();
    // Plans the path; the threshold goes to the path search.
    void Start_Of_Move(int threshold);
    // Takes the next step of the path: 0 taken or nothing to do, 7 stopped or handed over, else
    // the next cell's refusal.
    int While_Moving(bool retry);
    void Stop();
    void Stop_Driver();
    bool Reduce_Path_Length();
    // Both random draws are always made, in order.
    void Start_Spin();

    Coord DestinationCoord;
    Coord HeadToCoord;
    FacingClass TravelFacing;
    double TargetSpeed;
    double CurrentSpeed;
    double BoostFactor;
    double VerticalSpeed;
    bool IsSpinning;
    int SpinCount;
    bool IsPushed;
};

TV2_ORIGINAL_NAME(HoverLocomotionClass, "HoverLocomotionClass");
