// Animations on the map, as far as the logic tick walks the move flashes, the map objects hang
// parachutes on themselves, a cell's tile animation starts one and the map looks them up.
#pragma once

#include <cstring>

#include "foundation/vector.h"
#include "graphics/convert.h"
#include "objects/object.h"

class AnimTypeClass;

class AnimClass : public ObjectClass {
public:
    // Starts an animation of `type` at `coord`; it lists itself in Anims.
    AnimClass(AnimTypeClass* type, Coord const& coord, int delay = 0, int loops = 1,
              ShapeFlags_Type flags = ShapeFlags_Type(0x600), int z_adjust = 0, bool reversed = false);
    // Leaves Anims.
    ~AnimClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override { return RTTI_ANIM; }
    int Fetch_Object_Size() const override { return int(sizeof(AnimClass)); }

    AnimTypeClass* Type;
    int ZAdjust;
    int Delay;
    ShapeFlags_Type ShapeFlags;
    // 255 plays endlessly.
    unsigned char LoopsLeft;
    // Set by a cell for its tile animation: drawn with the cell's light, and removed with the map.
    bool UseCellDrawer;
    bool IsCellAnim;

    // Rides along with the object.
    void Attach_To(ObjectClass* object);
    // Plays to its end without starting again.
    void Stop_Looping();
    // Takes the object's colour and the light of its cell.
    void Set_Remap_And_Light(int remap, CellClass const* cell);
};

// A new animation of the type at the place; null when none can be made.
AnimClass* New_Anim(AnimTypeClass const* type, Coord const& coord);
// Every animation attached to the object plays out its last loop.
void Shorten_Attached_Anims(ObjectClass* object);

// What the stand-ins of attaching were asked ("attach" with the animation, "shorten" without),
// for the tests of their callers.
struct AnimAttachCall {
    char const* Call;
    AnimClass const* Anim;
    ObjectClass const* Object;

    bool operator==(AnimAttachCall const& other) const {
        return std::strcmp(Call, other.Call) == 0 && Anim == other.Anim && Object == other.Object;
    }
};
extern DynamicVectorClass<AnimAttachCall> AnimAttachCalls;

// Every animation on the map.
extern DynamicVectorClass<AnimClass*> Anims;
