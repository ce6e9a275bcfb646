// The drop-pod locomotor: an object falls from the sky along a slant onto its landing point,
// carrying its own locomotor, which it gets back once it is down.
#pragma once

#include "locomotion/loco.h"

class DropPodLocomotionClass : public LocomotionClass, public IPiggyback {
public:
    static HRESULT Register(DWORD* cookie);

    DropPodLocomotionClass();
    ~DropPodLocomotionClass() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // The image, then a flag byte and, when it is 1, the carried locomotor's class and record.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;

    // A pod always falls; it cannot be stopped.
    bool STDMETHODCALLTYPE Is_Moving() override;
    Coord STDMETHODCALLTYPE Destination() override;
    bool STDMETHODCALLTYPE Process() override;
    // Only the first order counts: it sets the landing point and the start up in the sky.
    void STDMETHODCALLTYPE Move_To(Coord to) override;
    void STDMETHODCALLTYPE Stop_Moving() override;
    int STDMETHODCALLTYPE Drawing_Code() override;
    LayerType STDMETHODCALLTYPE In_Which_Layer() override;
    int Fetch_Object_Size() const override;

    HRESULT STDMETHODCALLTYPE Begin_Piggyback(ILocomotion* carried) override;
    HRESULT STDMETHODCALLTYPE End_Piggyback(ILocomotion** out) override;
    bool STDMETHODCALLTYPE Is_Ok_To_End() override;
    HRESULT STDMETHODCALLTYPE Piggyback_CLSID(GUID* out) override;
    bool STDMETHODCALLTYPE Is_Piggybacking() override;

    // The horizontal leptons from the landing point to the start, DropPodHeight / tan(angle);
    // 0 for an angle whose tangent is 0, so the pod drops straight down.
    static double Slant_Offset();
    // Hands the object its own locomotor back and puts it down; a failure blows up the point
    // and the object is deleted.
    void Land();

    bool IsReversed;
    Coord DestinationCoord;
    // One reference is held.
    ILocomotion* Piggybacker;
};

TV2_ORIGINAL_NAME(DropPodLocomotionClass, "DropPodLocomotionClass");
