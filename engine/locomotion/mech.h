// The mech locomotor: walking machines stride from cell centre to cell centre, turning their
// body before each stride and crushing what lies in their way.
#pragma once

#include "locomotion/loco.h"

class MechLocomotionClass : public LocomotionClass {
public:
    // Makes the class known to the COM layer by its identifier.
    static HRESULT Register(DWORD* cookie);

    MechLocomotionClass();
    ~MechLocomotionClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;

    bool STDMETHODCALLTYPE Is_Moving() override;
    Coord STDMETHODCALLTYPE Destination() override;
    Coord STDMETHODCALLTYPE Head_To_Coord() override;
    bool STDMETHODCALLTYPE Process() override;
    void STDMETHODCALLTYPE Move_To(Coord to) override;
    void STDMETHODCALLTYPE Stop_Moving() override;
    void STDMETHODCALLTYPE Do_Turn(DirType dir) override;
    void STDMETHODCALLTYPE Force_Immediate_Destination(Coord coord) override;
    bool STDMETHODCALLTYPE Is_Moving_Now() override;
    void STDMETHODCALLTYPE Mark_All_Occupation_Bits(int mark) override;
    bool STDMETHODCALLTYPE Is_Moving_Here(Coord to) override;
    LayerType STDMETHODCALLTYPE In_Which_Layer() override;
    int Fetch_Object_Size() const override;

    // Releases the cell headed for and claims the one at `coord`, or the one stood on for none;
    // true when a head-to point was set.
    bool Mark_Head_To(Coord const& coord);
    // One frame of striding; the retry comes from the step itself when it searches again at once.
    void Movement_AI(bool first_try);
    // A crusher stepping onto the first overlay type slows down and may tilt.
    void Crush_Check();

    Coord DestinationCoord;
    Coord HeadToCoord;
    bool IsMoving;
};

TV2_ORIGINAL_NAME(MechLocomotionClass, "MechLocomotionClass");
