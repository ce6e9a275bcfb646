// Veins and the veinhole monsters that grow them: the monster on its pit, its per-frame state,
// the growth and shrink queues of its vein field, the per-cell claim array and the vein system's
// save stream.
#pragma once

#include "foundation/coord.h"
#include "foundation/defines.h"
#include "foundation/timer.h"
#include "foundation/vector.h"
#include "map/pqueue.h"
#include "objects/object.h"

class CellClass;
class TerrainTypeClass;

enum VeinholeStateType : int {
    VEINSTATE_IDLE = 0,
    VEINSTATE_RETRACTED = 1,
    VEINSTATE_ANGRY = 2,
    VEINSTATE_DYING = 3,
};

class VeinholeMonsterClass : public ObjectClass {
public:
    // Lists and places a monster on `cell` where one may go; elsewhere it stays unplaced.
    explicit VeinholeMonsterClass(Cell const& cell);
    ~VeinholeMonsterClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType STDMETHODCALLTYPE What_Am_I() const override { return RTTI_VEINHOLEMONSTER; }
    RTTIType Fetch_RTTI() const override { return RTTI_VEINHOLEMONSTER; }
    int Fetch_Object_Size() const override;
    void AI() override;
    LayerType In_Which_Layer() const override { return LAYER_NONE; }
    ObjectTypeClass const* Class_Of() const override;
#if TV2_EDITION_QM
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore_defenses, bool unused = false,
                           HouseClass* source_house = nullptr) override;
    TerrainTypeClass* GetTerrainType() const;
#else
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore_defenses, bool unused = false) override;
#endif

    // Draws the monster's mouth over its pit, unless it is dying.
    using ObjectClass::Draw_It;
    void Draw_It();
    // Every monster, the last listed first.
    static void Draw_All();

    static bool Can_Monster_Go_Here(Cell const& cell);
    static VeinholeMonsterClass* Get_Monster_At(Cell const& cell);
    // The monster whose field holds the cell, the last listed first.
    static VeinholeMonsterClass* Get_Vein_Owner_At(Cell const& cell);
    static void Update_All();
    static void Remove_Dead();
    static void Reset();
    // Loads the theater's "VEINHOLE" art into MonsterShape.
    static void Init(TheaterType theater);
    // Frees the claim array.
    static void Clear_Global_Data();
    // Builds every monster's queue and removes the vein cells that no monster claims.
    static void Init_Vein_Growth_System(bool rebuild);
    static void Deinit_Vein_Growth_System();
    // The vein system's stream; a load that fails part way deletes the monsters it read.
    static bool Save_All(IStream* stream);
    static bool Load_All(IStream* stream);

    void Destroy_Monster();
    void Grow();
    void Shrink();
    void Reduce_Veins_At(CellClass* cell);
    void Clear_Growth();
    void Build_Growth_Queue();
    void Build_Shrinking_Queue();
    bool Is_Dying() const {
        return IsDying;
    }

    // The monster's art for the current theater; null until loaded.
    static ShapeSet const* MonsterShape;

    static int const STATE_COUNT = 4;
    static int const STAGE_COUNT = 13;
    // Mouth frame + 1 by state and stage; the stages of a state's changes, repeats and entry.
    static signed char const _state_to_mouth_frame[STATE_COUNT][STAGE_COUNT];
    static int const _state_transition_stage[STATE_COUNT];
    static int const _state_loop_stage[STATE_COUNT];
    static int const _state_entry_step[STATE_COUNT];
    static int const _state_entry_stage[STATE_COUNT];

    int NodeCount;
    PriorityQueueClass<CellNode>* GrowthQueue;
    CellNode* Nodes;
    CDTimerClass<FrameTimerClass> GrowthTimer;
    bool* OwnedCells;
    VeinholeStateType State;
    VeinholeStateType NextState;
    int Stage;
#if TV2_EDITION_QM
    // Set in a pass whose stage timer fired; nothing reads it.
    bool StageAdvanced;
#endif
    CDTimerClass<FrameTimerClass> StageTimer;
    int StageRate;
    int StageStep;
    CDTimerClass<FrameTimerClass> AngerTimer;
    Cell Location;
    int MouthFrame;
    bool IsDying;
    bool GasReleased;
    int VeinCount;

private:
    // An unplaced monster for a load to fill.
    VeinholeMonsterClass();
    // What a loaded image needs beyond its fields: fresh arrays, the list, a growth step at once.
    bool Post_Load();
    bool Allocate_Growth();
    void Queue_Node(Cell const& cell, float priority);
    void Release_Gas();
};

TV2_ORIGINAL_NAME(VeinholeMonsterClass, "VeinholeMonsterClass");

extern GUID CLSID_VeinholeMonsterClass;
extern DynamicVectorClass<VeinholeMonsterClass*> VeinholeMonsters;
// One entry per map cell (Map_Cell_Index) while some monster claims the cell; null when freed.
extern bool* GlobalGrowthState;

// The gas clouds released while no particle system exists to take them: where and how fast.
struct VeinGasCloud {
    Coord Where;
    int VX, VY, VZ;
    bool operator==(VeinGasCloud const& other) const {
        return Where == other.Where && VX == other.VX && VY == other.VY && VZ == other.VZ;
    }
};
extern DynamicVectorClass<VeinGasCloud> VeinGasClouds;
