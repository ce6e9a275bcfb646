// Animations on the map: an explosion, smoke, fire, a splash or a building's effect that steps
// through its type's frames, loops, turns into its follow-up, rides along with an object, deals
// its damage, leaves its marks at its middle frame and draws itself.
#pragma once

#include "combat/bounce.h"
#include "effects/stage.h"
#include "foundation/vector.h"
#include "graphics/convert.h"
#include "objects/object.h"

class AnimTypeClass;
class BulletClass;
class ConvertClass;

class AnimClass : public ObjectClass, public StageClass {
public:
    // Starts an animation of `type` at `coord` after `delay` frames; it lists itself in Anims.
    // `loops` multiplies the type's loop count; `z_adjust` 0 takes the type's.
    AnimClass(AnimTypeClass* type, Coord const& coord, int delay = 0, int loops = 1,
              ShapeFlags_Type flags = ShapeFlags_Type(0x600), int z_adjust = 0, bool reversed = false);
    // An empty animation for a saved game to fill.
    AnimClass();
    AnimClass(NoInitClass const& noinit);
    ~AnimClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // Field-wise: the type, owner, bullet and house come through the swizzle manager, the stage
    // and loops are bounded by the type, and a failed load leaves the record as it was.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    void Detach(AbstractClass const* thing, bool all) override;
    bool Detach_Changes(AbstractClass const* thing, bool all) const;
    RTTIType Fetch_RTTI() const override { return RTTI_ANIM; }
    int Fetch_Object_Size() const override { return int(sizeof(AnimClass)); }
    void Compute_CRC(CRCEngine& crc) const override;
    Coord Center_Coord() const override;
    void AI() override;
    LayerType In_Which_Layer() const override;
    ObjectTypeClass const* Class_Of() const override;
    int Sort_Y() const override;
    bool Limbo() override;
#if TV2_EDITION_QM
    void Set_Occupy_Bit(Coord const& coord) override;
    void Clear_Occupy_Bit(Coord const& coord) override;
#endif
    void Delete_Me() override;
    bool Render(TRect<int>& rect, bool force, bool unused = false) override;
    Cell const* Occupy_List(bool placement = false) const override;
    void Draw_It(Point2D const& pixel, TRect<int> const& clip) override;
    bool Mark(MarkType mark) override;
    int Get_Height() const override;
    virtual int Bounce_AI();
    // The type's end frame.
    virtual int Stage_Count() const;

    // Sound and the effects of the first frame; at once, when the delay ran out, or when a
    // follow-up type takes over.
    void Start();
    // The scorch marks, craters and particles of the middle frame.
    void Middle();
    // Rides along with the object; null lets go.
    void Attach_To(ObjectClass* object);
    void Set_Attached_Bullet(BulletClass* bullet) {
        AttachedBullet = bullet;
    }
    void Set_Owner(HouseClass* house) {
        OwnerHouse = house;
    }
    void Disable() {
        IsDisabled = true;
    }
    void Enable() {
        IsDisabled = false;
    }
    // Plays to the end of its pass without looping again.
    void Stop_Looping() {
        LoopsLeft = 0;
    }
    // Takes the colour scheme's drawer and the cell's light.
    void Set_Remap_And_Light(int remap, CellClass const* cell);

    // A burning soldier's frame: it runs from cell centre to cell centre towards water, or
    // collapses.
    void Flaming_Guy_AI();
#if !TV2_EDITION_QM
    // A vein attack ends where nothing stands on living veins, and on even frames hurts what
    // stands there.
    void Vein_Attack_AI();
#endif
    // The next point to run to, or COORD_NONE.
    Coord Next_Flaming_Guy_Coord();
    bool Is_Valid_Flaming_Guy_Cell(Cell const& cell) const;

    // The area damage of an atomic blast at the cell.
    static void Do_Atom_Damage(HouseClass* house, Cell const& cell);
    // Animated resource cells take their resource's colour again after a saved game was loaded.
    static void Post_Load_Game();

    AnimTypeClass* Type;
    Tracked<ObjectClass> OwnerObject;
    ConvertClass* CustomDrawer;
    int CustomDrawerIndex;
    char PaletteName[32];
    int Intensity;
    int ZAdjust;
    int YSortAdjust;
    Coord FlamingGuyTarget;
    int FlamingGuySteps;
    bool IsBuildingAnim;
    bool ForceTranslucent;
    bool IsPaused;
    bool IsWatchingStage;
    int WatchedStage;
#if TV2_EDITION_QM
    bool IsPlayingReversed;
#endif
    BounceClass Bounce;
    signed char TranslucencyLevel;
    bool IsFinished;
    Tracked<BulletClass> AttachedBullet;
    HouseClass* OwnerHouse;
    int Delay;
    double DamageAccumulator;
    ShapeFlags_Type ShapeFlags;
    bool IsBouncing;
    // 255 plays endlessly.
    unsigned char LoopsLeft;
    // Set by a cell for its tile animation: drawn with the cell's light drawer.
    bool UseCellDrawer;
    bool IsCellAnim;
    bool IsInert;
    bool IsFogged;
    bool IsDying;
    bool IsEnding;
    bool SkipFirstFrame;
    bool IsInvisible;
    bool IsDisabled;
    AudioController StartSoundController;
    AudioController StopSoundController;

private:
    // A type end of -1 becomes the image's frame count, a loop end of -1 the end.
    void Fix_Type_Ends() const;
    // The type's rate, or a random one of its range, scaled to the game speed when it asks.
    int Pick_Rate(bool follow_up) const;
    void End_Of_Pass(int stage);
    bool Is_Playing_Reversed() const;
#if TV2_EDITION_QM
    // False when the infantryman could not be placed this time.
    bool Make_Infantry();
#endif
    // The start's resource chain reaction.
    void Chain_Reaction();
    void Flaming_Guy_Collapse();
    // The type's running frames per direction, 0 read as 1.
    int Running_Frames() const;
};

TV2_ORIGINAL_NAME(AnimClass, "AnimClass");

extern GUID CLSID_AnimClass;

// A new animation of the type at the place; null for no type.
AnimClass* New_Anim(AnimTypeClass const* type, Coord const& coord);
// Every animation attached to the object plays out its current pass without looping again.
void Shorten_Attached_Anims(ObjectClass* object);

// Every animation on the map.
extern DynamicVectorClass<AnimClass*> Anims;
