// The rocket locomotor: a guided missile waits on its launcher, tilts its nose up, climbs while
// it speeds up, cruises toward its one target point, dives onto it and explodes at its nose.
#pragma once

#include "foundation/timer.h"
#include "locomotion/loco.h"

struct RocketStruct;

class RocketLocomotionClass : public LocomotionClass {
public:
    enum PhaseType { PHASE_IDLE, PHASE_PAUSE, PHASE_TILT, PHASE_CLIMB, PHASE_CRUISE, PHASE_DIVE, PHASE_RISE };

    // Makes the class known to the COM layer by its identifier, when the executable or a test gave
    // one; without it nothing is registered and E_FAIL is answered.
    static HRESULT Register(DWORD* cookie);

    RocketLocomotionClass();
    ~RocketLocomotionClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // A phase no missile has explodes it on its next frame; the trail timer starts afresh.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;

    bool STDMETHODCALLTYPE Is_Moving() override;
    Coord STDMETHODCALLTYPE Destination() override;
    Matrix3D STDMETHODCALLTYPE Draw_Matrix(int* key) override;
    bool STDMETHODCALLTYPE Process() override;
    void STDMETHODCALLTYPE Move_To(Coord to) override;
    void STDMETHODCALLTYPE Stop_Moving() override;
    bool STDMETHODCALLTYPE Is_Moving_Now() override;
    LayerType STDMETHODCALLTYPE In_Which_Layer() override;
    int Fetch_Object_Size() const override;

    // The flight values of the missile's kind; null without rules.
    RocketStruct const* Record() const;
    void Detonate();
    bool Reached_Target(RocketStruct const* record);
    float Pitch_To_Target();
    // Where the nose is at the present pitch and facing.
    Coord Nose(RocketStruct const* record) const;

    Coord DestinationCoord;
    CDTimerClass<FrameTimerClass> PhaseTimer;
    int PhaseDuration;
    CDTimerClass<FrameTimerClass> TrailTimer;
    int Phase;
    double CurrentSpeed;
#if TV2_EDITION_QM
    bool DisplayToggle;
    bool IsElite;
#endif
    float CurrentPitch;
    int CruiseDistance;
#if TV2_EDITION_QM
    // Frames in a row the flight step could not be taken off the map; it sits where the game's
    // record has padding, so the base edition's record keeps the game's size.
    int StuckFrames;
#endif

private:
    // The part of the phase done, 1.0 at its end.
    double Progress() const;
    void Start_Phase(int phase, int frames);
    void Puff(char const* name, int delay, int z_adjust);
};

TV2_ORIGINAL_NAME(RocketLocomotionClass, "RocketLocomotionClass");
