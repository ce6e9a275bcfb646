// Projectiles between the shot and the blast: shells, rockets, missiles, bombs and instant hits,
// and what the techno types' range check asks of ballistic flight.
#pragma once

#include "combat/trajectory.h"

#include "combat/fuse.h"
#include "foundation/matrix3d.h"
#include "foundation/vector.h"
#include "graphics/convert.h"
#include "foundation/velocity.h"
#include "objects/holders.h"
#include "objects/object.h"

struct VoxelDataStruct;

class AnimClass;
class BulletTypeClass;
class TechnoClass;
class WarheadTypeClass;
class WeaponTypeClass;

class BulletClass : public ObjectClass {
public:
    // Numbers itself and joins Bullets.
    BulletClass();
    BulletClass(NoInitClass const& noinit);
    // Lets go of everything it is listed in; taken off the map while a game runs.
    ~BulletClass() override;

    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // The fuse arms at once after a load.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    void Detach(AbstractClass const* thing, bool all) override;
    // Whether the end of `thing` changes anything this bullet holds.
    bool Holds(AbstractClass const* thing) const;
    // Whether the thing is a bullet a saved game made: any loaded pointer field may name it.
    static bool Was_Loaded(AbstractClass const* thing);
    // The bullet list's listeners in its order, through whose filed fields an object's end asks
    // only the bullets that hold it.
    static ListenerOrder& Listening();
    // The order taken again from the list as it stands, its bullets' fields filed again (after a
    // load wrote and reordered them). Until then a list the order does not match is walked whole.
    static void Relist();
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void AI() override;
    LayerType In_Which_Layer() const override;
    ObjectTypeClass const* Class_Of() const override;
    // A projectile occupies no cells.
    Cell const* Occupy_List(bool placement = false) const override;
    void Draw_It(Point2D const& pixel, TRect<int> const& clip) override;
    bool Mark(MarkType mark) override;
    virtual int Shape_Number() const;
    virtual void Assign_Target(AbstractClass* target);
    virtual bool Unlimbo(Coord const& from, TVelocity3D<double> const& velocity);
    using ObjectClass::Unlimbo;

#if TV2_EDITION_QM
    void Construct(BulletTypeClass const* type, AbstractClass* target, TechnoClass* owner, int damage,
                   WarheadTypeClass const* warhead, int speed, bool bright);
#else
    void Set_Bullet_Data(BulletTypeClass const* type, AbstractClass* target, TechnoClass* owner, int damage,
                         WarheadTypeClass const* warhead, int speed, bool bright);
#endif
    void Set_Weapon_Type(WeaponTypeClass const* weapon) {
        WeaponType = weapon;
    }
    WeaponTypeClass const* Get_Weapon_Type() const {
        return WeaponType;
    }
    bool Is_Forced_To_Explode(Coord& out) const;
    bool Is_Homing() const;
    // The target becomes the cell under it.
    void LoseTarget();
    void InitScalable();
    // Every section placed by the matrix (and its motion's frame 0), rendered and blitted at the
    // point through the type's colour scheme.
    void Draw_Voxel(VoxelDataStruct const& voxel, Matrix3D const& matrix, Point2D const& pixel,
                    TRect<int> const& clip, int frame, ShapeFlags_Type flags, int z) const;
    void Bullet_Explodes(bool forced);
    void Detonate(Coord const& coord);
    // Fragments at the occupiers around the blast, then at random cells nearby.
    void Shrapnel();
    // The payload weapon falls on the target's cell from the firing projectile's height.
    void NukeMaker();
    // Adds to the cell's radiation site, or starts one there.
    static void ApplyRadiationToCell(Cell const& cell, int spread, int level);
    // After a load: pointers of the wrong kind go, and a bullet without its type is deleted.
    static void Post_Load_Game();

private:
    void Bound_Loaded_Flight();

public:
    BulletTypeClass const* Type;
    // The two fields that may name a live object (the others name types, an animation or a tag,
    // whose ends take lists of their own): filed, so that an object's end finds its holders.
    Tracked<TechnoClass> Owner;
    // The firer's own business; the flight never reads it.
    bool SkipsDamageEstimate;
    FuseClass Fuse;
    bool IsBright;
#if TV2_EDITION_QM
    // Never touched by the flight.
    unsigned char Reserved[8];
#endif
    TVelocity3D<double> Velocity;
    int ReservedCounter;
    bool ReservedFlag;
    // While set a homing projectile does not turn.
    bool IsCourseLocked;
    int CourseLockCounter;
    Tracked<AbstractClass> Target;
    int Speed;
    int ColorSchemeIndex;
    int FramesTracked;
    double ClosingRate;
    WarheadTypeClass const* Warhead;
    unsigned char AnimFrame;
    unsigned char AnimRateCounter;
    WeaponTypeClass const* WeaponType;
    Coord SourceCoord;
    Coord TargetCoord;
    Cell LastCell;
    // In 1/256: 256 applies the whole damage.
    int DamageMultiplier;
    AnimClass* NukeAnim;
    bool IsWaitingForNukeAnim;

    // The live bullets of scalable types.
    static DynamicVectorClass<BulletClass*> ScalableBullets;
};

TV2_ORIGINAL_NAME(BulletClass, "BulletClass");

extern GUID CLSID_BulletClass;

// The heading of a velocity as a direction, not wrapped to 16 bits, and the nearest of 32 facings.
int Bullet_Heading(TVelocity3D<double> const& velocity);
int Bullet_Facing(TVelocity3D<double> const& velocity);
// The view matrix of a voxel projectile turned to its heading and tilted to its climb.
Matrix3D Bullet_Voxel_Matrix(TVelocity3D<double> const& velocity);

// Half the rules' [AudioVisual] Gravity.
double Get_Floater_Gravity();
