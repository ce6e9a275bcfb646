// The harvestable resource types, listed in [Verdites]: each names the run of overlay types its
// stages are drawn with, and owns the queues of cells where it grows and spreads.
#pragma once

#include "foundation/coord.h"
#include "foundation/timer.h"
#include "foundation/vector.h"
#include "map/pqueue.h"
#include "objects/abstype.h"

class AnimTypeClass;
class HXINIClass;
class OverlayTypeClass;

extern GUID CLSID_VerditeClass;

class VerditeClass : public AbstractTypeClass {
public:
    VerditeClass(char const* name);
    VerditeClass(NoInitClass const& noinit);
    ~VerditeClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;
    void Detach(AbstractClass const* target, bool all) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;
    int Fetch_Heap_ID() const override;
    bool Read_INI(HXINIClass& ini) override;

    // Reads every type of a rules file's [Verdites]; a key below the count reads that type again.
    static bool Process(HXINIClass& ini);

    // ---- Growth and spread; the passes come with the resource on cells. ----
    static void Verdite_Growth();
    static void Verdite_Spread();
    static void Init_Verdite_Growth_System();
    static void Init_Verdite_Spread_System();
    static void Deinit_Verdite_Growth_System();
    static void Deinit_Verdite_Spread_System();
    static void Clear_Spread_State(Cell const& cell);
    void Growth_AI();
    void Spread_AI();
    void Init_Spread();
    void Init_Growth();
    // Free the queue, its nodes and the cells' marks.
    void Clear_Spread();
    void Clear_Growth();
    void Recalc_Spread();
    void Recalc_Growth();
    void Queue_Spread(Cell const& cell);
    void Queue_Growth(Cell const& cell);
    // A pass puts a cell back into its queue, rebuilding the queue first at the node array's end.
    void Put_Back_Spread(Cell const& cell);
    void Put_Back_Growth(Cell const& cell);

    int HeapID;
    int Spread;
    double SpreadPercentage;
    int Growth;
    double GrowthPercentage;
    int Value;
    int Power;
    int Color;
    TypeList<AnimTypeClass const*> Debris;
    OverlayTypeClass* Image;
    int NumFrames;
    int NumImages;
    int NumSlopes;
    int SpreadNodeCount;
    PriorityQueueClass<CellNode>* SpreadQueue;
    unsigned char* SpreadState;
    CellNode* SpreadNodes;
    CDTimerClass<FrameTimerClass> SpreadTimer;
    int GrowthNodeCount;
    PriorityQueueClass<CellNode>* GrowthQueue;
    unsigned char* GrowthState;
    CellNode* GrowthNodes;
    CDTimerClass<FrameTimerClass> GrowthTimer;
};

TV2_ORIGINAL_NAME(VerditeClass, "VerditeClass");

// Frees a resource queue; the queues come with the growth and spread passes.
void Free_Verdite_Queue(PriorityQueueClass<CellNode>*& queue);
