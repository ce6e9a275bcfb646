// Voxel debris and meteors in flight: a voxel model thrown into the air that spins, bounces, may
// trail smoke, hurts what it lands on and ends in an explosion, a splash or sown resource.
#pragma once

#include "combat/bounce.h"
#include "foundation/vector.h"
#include "objects/object.h"

class HouseClass;
class ParticleSystemClass;
class VoxelAnimTypeClass;

class VoxelAnimClass : public ObjectClass, public BounceClass {
public:
    // Launches a piece of `type` from `coord`; the owner (may be null) gives its colours.
    VoxelAnimClass(VoxelAnimTypeClass const* type, Coord const& coord, HouseClass* owner);
    // An empty piece for a saved game to fill; listed.
    VoxelAnimClass();
    VoxelAnimClass(NoInitClass const& noinit);
    ~VoxelAnimClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // Field-wise; the bounce state from the file is checked and a piece whose state cannot fly
    // expires on its next frame.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    void Detach(AbstractClass const* thing, bool all) override;
    bool Detach_Changes(AbstractClass const* thing, bool all) const;
    RTTIType Fetch_RTTI() const override { return RTTI_VOXELANIM; }
    int Fetch_Object_Size() const override { return int(sizeof(VoxelAnimClass)); }
    void Compute_CRC(CRCEngine& crc) const override;
    void AI() override;
    LayerType In_Which_Layer() const override;
    ObjectTypeClass const* Class_Of() const override;
    bool Render(TRect<int>& rect, bool force, bool unused = false) override;
    Cell const* Occupy_List(bool placement = false) const override;
    void Draw_It(Point2D const& pixel, TRect<int> const& clip) override;

    // Deletes every piece.
    static void Init_Clear();
    // Loaded links of the pieces and their types keep only things of their kind.
    static void Post_Load_Game();

    // Part of the checksum; nothing else reads it.
    int Marker;
    VoxelAnimTypeClass const* Type;
    Tracked<ParticleSystemClass> AttachedSystem;
    HouseClass* OwnerHouse;
    bool IsExpiring;
    AudioController StartSoundController;
    AudioController SecondSoundController;
    int RemainingFrames;
    bool IsHidden;

private:
    void Expire();
};

TV2_ORIGINAL_NAME(VoxelAnimClass, "VoxelAnimClass");

extern GUID CLSID_VoxelAnimClass;

// Every voxel animation in flight.
extern DynamicVectorClass<VoxelAnimClass*> VoxelAnims;
