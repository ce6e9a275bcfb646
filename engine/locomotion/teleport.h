// The teleport locomotor: an object vanishes from its cell and reappears at its arrival point in
// one frame, then stays frozen for a while; carried over another locomotor it runs the imposed
// warp of the chronosphere and of chrono reinforcements.
#pragma once

#include "foundation/timer.h"
#include "locomotion/loco.h"

class TeleportLocomotionClass : public LocomotionClass, public IPiggyback {
public:
    // The imposed warp's stages: beam-out, vanish, clear the arrival, appear, land, frozen, release.
    static constexpr int WARP_STAGE_LAST = 7;
    static constexpr int BEAM_OUT_FRAMES = 60;

    static HRESULT Register(DWORD* cookie);

    TeleportLocomotionClass();
    ~TeleportLocomotionClass() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // A saved stage outside the sequence fails the load; a frozen delay reads as over afterwards.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;

    bool STDMETHODCALLTYPE Is_Moving() override;
    Coord STDMETHODCALLTYPE Destination() override;
    bool STDMETHODCALLTYPE Process() override;
    void STDMETHODCALLTYPE Move_To(Coord to) override;
    void STDMETHODCALLTYPE Stop_Moving() override;
    void STDMETHODCALLTYPE Do_Turn(DirType dir) override;
    void STDMETHODCALLTYPE Mark_All_Occupation_Bits(int mark) override;
    LayerType STDMETHODCALLTYPE In_Which_Layer() override;
    int Fetch_Object_Size() const override;

    HRESULT STDMETHODCALLTYPE Begin_Piggyback(ILocomotion* carried) override;
    HRESULT STDMETHODCALLTYPE End_Piggyback(ILocomotion** out) override;
    bool STDMETHODCALLTYPE Is_Ok_To_End() override;
    HRESULT STDMETHODCALLTYPE Piggyback_CLSID(GUID* out) override;
    bool STDMETHODCALLTYPE Is_Piggybacking() override;

    // Once the frozen delay is over the object thaws and a running warp goes on a stage.
    virtual void Process_Delay();
    virtual bool Is_Stationary();

    // Chooses ArrivalCoord for `coord` and moves the object's occupation onto it; false when there
    // is no point to arrive at.
    bool Pick_Arrival(Coord const& coord);
    // The own-locomotor jump onto ArrivalCoord, with its frozen delay.
    void Jump();
    // The frozen delay after a jump of `distance` leptons.
    static int Jump_Delay(int distance);
    // Tests (claim false) or takes (claim true) the warp's arrival cell; a blocked test moves the
    // object's chrono-warp destination to a free cell nearby.
    bool Clear_Arrival(Coord const& coord, bool claim);
    // Water the object cannot float on sinks it; a cell it cannot stand in destroys it.
    void Check_Landing(Coord const& coord);

    Coord DestinationCoord;
    Coord ArrivalCoord;
    bool IsMoving;
    // Never set; Is_Ok_To_End asks that it stay clear.
    bool ReservedFlag1;
    // Cleared by Stop_Moving; never read.
    bool ReservedFlag2;
    // 0 when no imposed warp runs, else 1 to WARP_STAGE_LAST.
    int WarpStage;
    CDTimerClass<FrameTimerClass> WarpTimer;
    // One reference is held.
    ILocomotion* Piggybacker;
};

TV2_ORIGINAL_NAME(TeleportLocomotionClass, "TeleportLocomotionClass");
