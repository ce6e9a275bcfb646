// The missions: their names, and the rules record of each that says how objects on it behave.
#pragma once

#include "foundation/timer.h"
#include "objects/object.h"
#include "originalsave.h"

class HXINIClass;

class MissionControlClass;

// The mission layer of every acting object: what it does now, what it returns to after an
// override, what it starts next, and the timer that paces its handler.
class MissionClass : public ObjectClass {
public:
    MissionClass();
    MissionClass(NoInitClass const& noinit);
    ~MissionClass() override;

    void Compute_CRC(CRCEngine& crc) const override;
    // Runs the handler of the current mission once its timer has run out; the handler's answer
    // is the delay until the next call.
    void AI() override;
    // The current mission, or the queued one while there is none.
    int Get_Mission() const override;

    virtual void QueueMission(MissionType mission, bool start_now);
    virtual bool Commence();
    virtual void Set_Mission(MissionType mission);
    virtual void Override_Mission(MissionType mission, AbstractClass* target, AbstractClass* destination);
    virtual bool Restore_Mission();
    virtual bool Has_Suspended_Mission() const;
#if TV2_EDITION_QM
    virtual bool Ready_To_Next_Mission() const;
#else
    virtual bool Ready_To_Commence() const;
    bool Ready_To_Next_Mission() const {
        return Ready_To_Commence();
    }
#endif

    // Each answers the frames until its next call; here half a minute, doing nothing.
    virtual int Do_MISSION_SLEEP();
    virtual int Do_MISSION_HARMLESS();
    virtual int Do_MISSION_AMBUSH();
    virtual int Do_MISSION_ATTACK();
    virtual int Do_MISSION_CAPTURE();
    virtual int Do_MISSION_EATEN();
    virtual int Do_MISSION_GUARD();
    virtual int Do_MISSION_GUARD_AREA();
    virtual int Do_MISSION_HARVEST();
    virtual int Do_MISSION_HUNT();
    virtual int Do_MISSION_MOVE();
    virtual int Do_MISSION_RETREAT();
    virtual int Do_MISSION_RETURN();
    virtual int Do_MISSION_STOP();
    virtual int Do_MISSION_UNLOAD();
    virtual int Do_MISSION_ENTER();
    virtual int Do_MISSION_CONSTRUCTION();
    virtual int Do_MISSION_DECONSTRUCTION();
    virtual int Do_MISSION_REPAIR();
    virtual int Do_MISSION_MISSILE();
    virtual int Do_MISSION_OPEN();
    virtual int Do_MISSION_RESCUE();
    virtual int Do_MISSION_PATROL();
    virtual int Do_MISSION_PARADROP_APPROACH();
    virtual int Do_MISSION_PARADROP_OVERFLY();
    virtual int Do_MISSION_WAIT();
#if TV2_EDITION_QM
    virtual int Do_MISSION_SPYPLANE_APPROACH();
    virtual int Do_MISSION_SPYPLANE_OVERFLY();
#endif

    // Frames left on the mission timer; a stopped timer answers its stored delay.
    int Mission_Timer_Value() const;
#if !TV2_EDITION_QM
    int Timer_Value() const {
        return Mission_Timer_Value();
    }
#endif
    // The rules record of the current mission; without one, a record of its own with the
    // defaults of a mission that retaliates and scatters.
    MissionControlClass const* Current_Mission_Control() const;

    // True for none, else the mission's Recruitable flag. A value outside the missions counts
    // as none.
    static bool Is_Recruitable_Mission(MissionType mission);
    // The first mission whose name matches without regard to case; none for a null name or no
    // match.
    static MissionType Mission_From_Name(char const* name);
    // "<none>" for none and for any value outside the missions.
    static char const* Mission_Name(MissionType mission);

    MissionType Mission;
    MissionType SuspendedMission;
    MissionType MissionQueue;
    bool MissionDone;
    int MissionStep;
    int MissionStartFrame;
#if TV2_EDITION_QM
    int GattlingCounter;
#endif
    CDTimerClass<FrameTimerClass> MissionTimer;

protected:
    // A loaded image's missions outside the table become none.
    void Mend_Loaded_Missions();

private:
    // Every step that starts a mission afresh.
    void Start_Step();
};

TV2_ORIGINAL_NAME(MissionClass, "MissionClass");

class MissionControlClass {
public:
    MissionControlClass();

    char const* Name() const;
    // Reads the section named after the mission; false, changing nothing, when it is absent.
    bool Read_INI(HXINIClass& ini);

    // Rates in minutes, as frames of the game's 15 a second.
    int Normal_Delay() const;
    int AA_Delay() const;

    MissionType Mission;
    bool NoThreat;
    bool Zombie;
    bool Recruitable;
    bool Paralyzed;
    bool Retaliate;
    bool Scatter;
    double Rate;
    double AARate;
};

TV2_ORIGINAL_NAME(MissionControlClass, "MissionControlClass");
