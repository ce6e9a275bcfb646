// The tunnel locomotor: a ground unit turns on the spot, digs itself in, travels below the
// ground in a straight line and surfaces at its destination, or at the nearest free cell.
#pragma once

#include "foundation/timer.h"
#include "locomotion/loco.h"

enum TunnelStateType : int {
    TUNNEL_IDLE,
    TUNNEL_PRE_DIG_IN,
    TUNNEL_DIGGING_IN,
    TUNNEL_DUG_IN,
    TUNNEL_DIGGING,
    TUNNEL_PRE_DIG_OUT,
    TUNNEL_DIGGING_OUT,
    TUNNEL_DUG_OUT,
};

class TunnelLocomotionClass : public LocomotionClass {
public:
    // The absolute height travelled at, below any ground.
    static constexpr int TUNNEL_Z = -256;

    static HRESULT Register(DWORD* cookie);

    TunnelLocomotionClass();
    ~TunnelLocomotionClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // A saved phase outside the states loads as idle; a running phase reads as over afterwards.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;

    bool STDMETHODCALLTYPE Is_Moving() override;
    Coord STDMETHODCALLTYPE Destination() override;
    MoveType STDMETHODCALLTYPE Can_Enter_Cell(Cell cell) override;
    bool STDMETHODCALLTYPE Is_To_Have_Shadow() override;
    Matrix3D STDMETHODCALLTYPE Draw_Matrix(int* key) override;
    VisualType STDMETHODCALLTYPE Visual_Character(bool raw) override;
    int STDMETHODCALLTYPE Z_Adjust() override;
    ZGradientType STDMETHODCALLTYPE Z_Gradient() override;
    bool STDMETHODCALLTYPE Process() override;
    void STDMETHODCALLTYPE Move_To(Coord to) override;
    void STDMETHODCALLTYPE Stop_Moving() override;
    void STDMETHODCALLTYPE Do_Turn(DirType dir) override;
    bool STDMETHODCALLTYPE Is_Moving_Now() override;
    FireErrorType STDMETHODCALLTYPE Can_Fire() override;
    bool STDMETHODCALLTYPE Is_Surfacing() override;
    LayerType STDMETHODCALLTYPE In_Which_Layer() override;
    int Fetch_Object_Size() const override;

    // The elapsed part of the running phase, 1.0 once it is over or when it has no length.
    double Phase_Fraction() const;
    bool Is_Phase_Over() const { return Phase_Fraction() == 1.0; }
    void Start_Phase(int frames);
    // Vertical leptons per frame while sinking or rising, never below 5.
    int Climb_Step() const;
    // A free cell to surface in around `cell`, first in its own zone; CELL_NONE when none.
    static Cell Surfacing_Cell(Cell const& cell, MZoneType fallback);

    void Process_Pre_Dig_In();
    void Process_Digging_In();
    void Process_Dug_In();
    void Process_Digging();
    void Process_Pre_Dig_Out();
    void Process_Digging_Out();
    void Process_Dug_Out();

    TunnelStateType State;
    Coord DestinationCoord;
    CDTimerClass<FrameTimerClass> PhaseTimer;
    int PhaseDuration;
    // Marks a dig-in past 40 % of its time; nothing reads it.
    bool IsDigInLate;
};

TV2_ORIGINAL_NAME(TunnelLocomotionClass, "TunnelLocomotionClass");
