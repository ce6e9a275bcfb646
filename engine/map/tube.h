// Tunnel tubes: the underground path from a tunnel entrance, step by step, to its exit; the
// entrance cell holds the tube's place in Tubes, and the map's "Tubes" section keeps them all.
#pragma once

#include <vector>

#include "foundation/coord.h"
#include "objects/abstract.h"

class HXINIClass;

extern GUID CLSID_TubeClass;

class TubeClass : public AbstractClass {
public:
    enum { PATH_STEPS = 100 };

    // Listed in Tubes; an entrance on the map takes the tube's number.
    TubeClass(Cell const& cell, FacingType facing);
    TubeClass(NoInitClass const& noinit);
    // Unlisted; the entrance forgets the tube when it held its number.
    ~TubeClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType STDMETHODCALLTYPE What_Am_I() const override { return RTTI_TUBE; }
    RTTIType Fetch_RTTI() const override { return RTTI_TUBE; }
    int Fetch_Object_Size() const override { return int(sizeof(TubeClass)); }
    void Compute_CRC(CRCEngine& crc) const override;

    // One more step; the exit moves with it even when the path is full.
    void Add_Direction(FacingType facing);
    // False for a cell the path passes through, true for any other (the entrance included).
    bool Not_In_Tube(Cell const& cell) const;

    // After a map is loaded: the tubes whose entrance has a tunnel are numbered, the others go.
    static void Assign_Tubes();
    // Every tube, each entrance forgetting its number.
    static void Delete_All();
    static void Read_INI(HXINIClass const& ini);
    static void Write_INI(HXINIClass& ini);

    Cell EnterCell;
    Cell ExitCell;
    FacingType EntryFacing;
    // Facings 0 to 7; -1 ends the path.
    FacingType Path[PATH_STEPS];
    int PathLength;

private:
    // Deletes tubes already taken off Tubes, their entrances forgetting them.
    static void Delete_Unlisted(std::vector<TubeClass*> const& tubes);
};

TV2_ORIGINAL_NAME(TubeClass, "TubeClass");
