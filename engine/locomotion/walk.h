// The walk locomotor: soldiers step from infantry spot to infantry spot along their path,
// reserving the spot they head for, and may carry another locomotor while they walk.
#pragma once

#include "locomotion/loco.h"

class WalkLocomotionClass : public LocomotionClass, public IPiggyback {
public:
    // Makes the class known to the COM layer by its identifier.
    static HRESULT Register(DWORD* cookie);

    WalkLocomotionClass();
    ~WalkLocomotionClass() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // The image, then a flag byte and, when it is 1, the carried locomotor's class and record.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;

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
    bool STDMETHODCALLTYPE Is_Really_Moving_Now() override;
    void STDMETHODCALLTYPE Stop_Movement_Animation() override;
#if TV2_EDITION_QM
    void STDMETHODCALLTYPE Limbo() override;
#endif
    LayerType STDMETHODCALLTYPE In_Which_Layer() override;
    int Fetch_Object_Size() const override;

    HRESULT STDMETHODCALLTYPE Begin_Piggyback(ILocomotion* carried) override;
    HRESULT STDMETHODCALLTYPE End_Piggyback(ILocomotion** out) override;
    bool STDMETHODCALLTYPE Is_Ok_To_End() override;
    HRESULT STDMETHODCALLTYPE Piggyback_CLSID(GUID* out) override;
    bool STDMETHODCALLTYPE Is_Piggybacking() override;

    // Releases the spot held and reserves one near `coord`, or the one stood on for none; true
    // when a head-to point was set.
    bool Mark_Head_To(Coord const& coord);
    // One frame of walking; the retry comes from the step itself when it searches again at once.
    void Movement_AI(bool first_try);

    Coord DestinationCoord;
    Coord HeadToCoord;
    bool IsMoving;
    bool IsProcessing;
    bool IsReallyMoving;
    // One reference is held.
    ILocomotion* Piggybacker;
};

TV2_ORIGINAL_NAME(WalkLocomotionClass, "WalkLocomotionClass");
