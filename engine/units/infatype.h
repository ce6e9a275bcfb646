// Infantry types, listed in [InfantryTypes]: the soldier-only keys, the sequence table the soldier
// plays, its voices, bodies and death animations.
#pragma once

#include "rules/techtype.h"
#include "rules/typeclass.h"

class AnimTypeClass;

// The pip colour that stands for a soldier, by the keywords of "Pip" and "OccupyPip".
enum PipEnum : int {
    PIP_EMPTY,
    PIP_GREEN,
    PIP_YELLOW,
    PIP_WHITE,
    PIP_RED,
    PIP_BLUE,
    PIP_PERSON_EMPTY,
    PIP_PERSON_GREEN,
    PIP_PERSON_YELLOW,
    PIP_PERSON_WHITE,
    PIP_PERSON_RED,
    PIP_PERSON_BLUE,
    PIP_PERSON_PURPLE,
    PIP_ENUM_COUNT
};

// The soldier's sequences, numbered as the rows of the sequence table; the art's sequence keys
// are their names ("Ready", "Guard", ...).
enum DoType : int {
    DO_NONE = -1,
    DO_READY,
    DO_GUARD,
    DO_PRONE,
    DO_WALK,
    DO_FIRE_UP,
    DO_DOWN,
    DO_CRAWL,
    DO_UP,
    DO_FIRE_PRONE,
    DO_IDLE1,
    DO_IDLE2,
    DO_DIE1,
    DO_DIE2,
    DO_DIE3,
    DO_DIE4,
    DO_DIE5,
    DO_TREAD,
    DO_SWIM,
    DO_WET_IDLE1,
    DO_WET_IDLE2,
    DO_WET_DIE1,
    DO_WET_DIE2,
    DO_WET_ATTACK,
    DO_HOVER,
    DO_FLY,
    DO_TUMBLE,
    DO_FIRE_FLY,
    DO_DEPLOY,
    DO_DEPLOYED,
    DO_DEPLOYED_FIRE,
    DO_DEPLOYED_IDLE,
    DO_UNDEPLOY,
    DO_CHEER,
    DO_PARADROP,
    DO_AIR_DEATH_START,
    DO_AIR_DEATH_FALLING,
    DO_AIR_DEATH_FINISH,
    DO_PANIC,
#if TV2_EDITION_QM
    DO_SHOVEL,
    DO_CARRY,
    DO_SECONDARY_FIRE,
    DO_SECONDARY_PRONE,
#endif
    DO_COUNT
};

// One row of the sequence table, saved as its raw integers.
struct DoInfoStruct {
    int Frame;
    int Count;
    int Jump;
    // The compass facing the sequence forces, -1 for none.
    int Facing;
#if TV2_EDITION_QM
    enum { SOUND_SLOTS = 2 };
    struct SoundStruct {
        int SoundFrame;
        int Sound;
    };
    int SoundCount;
    SoundStruct Sounds[SOUND_SLOTS];
#endif
};

class InfantryTypeClass : public TechnoTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(InfantryTypeClass)

public:
    InfantryTypeClass(char const* name);
    InfantryTypeClass(NoInitClass const& noinit);
    ~InfantryTypeClass() override;

    void Compute_CRC(CRCEngine& crc) const override;
    // The techno keys, then "Cyborg": a cyborg survives its first kill.
    bool Read_INI(HXINIClass& ini) override;
    // Raised to the ground where it lies below it, never lowered.
    Coord Coord_Fixup(Coord const& coord) const override;
    Coord Lepton_Dimensions() const override;
    // The soldier's own cell: (0, 0) and the end marker.
    Cell const* Occupy_List(bool placement = false) const override;
    bool CanUseWaypoint() const override;
    bool CanAttackMove() const override;
    int Repair_Cost() const override;
    int Repair_Step() const override;

    // The sequence table from the art section that "Sequence" names.
    void Read_Sequence_INI();

    int ArrayIndex;
    PipEnum Pip;
#if TV2_EDITION_QM
    PipEnum OccupyPip;
    WeaponDataStruct OccupyWeapon;
    WeaponDataStruct EliteOccupyWeapon;
#endif
    // One row per DoType, owned.
    DoInfoStruct* DoControls;
    int FireUp;
    int FireProne;
#if TV2_EDITION_QM
    int SecondaryFire;
    int SecondaryProne;
#endif
    TypeList<AnimTypeClass const*> DeadBodies;
    TypeList<AnimTypeClass const*> DeathAnims;
    TypeList<int> VoiceComment;
    int EnterWaterSound;
    int LeaveWaterSound;
    bool Cyborg;
    bool NotHuman;
    bool Ivan;
    int DetectionDistance;
    bool Occupier;
    bool Assaulter;
#if TV2_EDITION_QM
    int HarvestRate;
#endif
    bool Fearless;
    bool Crawls;
    bool Infiltrate;
    bool Fraidycat;
    bool VerditeProof;
    bool Civilian;
    bool C4;
    bool Engineer;
    bool Agent;
    bool Thief;
    bool VehicleThief;
    bool Doggie;
    bool Deployer;
#if TV2_EDITION_QM
    bool DeployedCrushable;
    bool UseOwnName;
    bool JumpJetTurn;
#endif
};

// The art keys of the sequence rows, by DoType.
extern char const* const DoTypeNames[DO_COUNT];
// One sequence value, "frame,count,jump,facing": what it names replaces the row's members.
void Read_Sequence_Row(char const* value, DoInfoStruct& row);
#if TV2_EDITION_QM
// One "frame sound ..." value: the sounds `find` knows fill the row's free pairs.
void Read_Sequence_Sounds(char const* value, DoInfoStruct& row, int (*find)(char const* name));
#endif
// Whether `count` rows are ones a reading could have given (`sounds` known sound indices).
bool Sequence_Table_Is_Sound(DoInfoStruct const* table, int count, int sounds);

extern GUID CLSID_InfantryTypeClass;
TV2_ORIGINAL_NAME(InfantryTypeClass, "InfantryTypeClass");
TV2_ORIGINAL_NAME(DoInfoStruct, "DoInfoStruct");
