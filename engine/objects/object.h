// Every thing that can stand on the map: position, strength, the limbo and on-map state, its
// place in the display and logic layers, damage, selection, screen rectangles and geometry.
#pragma once

#include "foundation/point.h"
#include "foundation/vector.h"
#include "mxaudio/audevent.h"
#include "objects/abstract.h"
#include "objects/holders.h"

class AnimClass;
class BombClass;
class BuildingClass;
class CellClass;
class LineTrail;
class ObjectTypeClass;
class TagClass;
class TechnoTypeClass;
class WarheadTypeClass;

typedef struct SHPStruct ShapeSet;

// 3 behaves as MARK_DOWN at this level.
enum MarkType : int {
    MARK_UP = 0,
    MARK_DOWN = 1,
    MARK_CHANGE = 2,
};

enum ResultType : int {
    RESULT_NONE = 0,
    RESULT_DAMAGED = 1,
    RESULT_BELOW_HALF = 2,
    RESULT_BELOW_RED = 3,
    RESULT_DESTROYED = 4,
    // The object stopped being alive during the call: the caller must not touch it again.
    RESULT_GONE = 5,
};

// The radio messages: the contact handshake's, and those a map object itself answers; the
// receivers define further ones.
enum RadioMessageType : int {
    RADIO_NONE = 0,
    RADIO_ROGER = 1,
    RADIO_HELLO = 2,
    RADIO_SIGN_OFF = 3,
    RADIO_REFUSED = 10,
    RADIO_REDRAW = 13,
    RADIO_NEED_REPAIR = 34,
};

class ObjectClass : public AbstractClass {
public:
    // In limbo, alive, at COORD_NONE, listed in Objects and the three listener lists.
    ObjectClass();
    ObjectClass(NoInitClass const& noinit);
    // Leaves every list it joined, the selection and the logic layer.
    virtual ~ObjectClass();

    // The root's step, then the pointers to fix up; the sound channels and the trail belong to
    // the saving run and are cleared.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override = 0;
    void Detach(AbstractClass const* thing, bool all) override;
    // Whether Detach(thing, all) changes this object: one of its own fields names the thing. The
    // kinds that add fields to Detach answer for them too; a class of another kind answers this
    // class's part only.
    bool Detach_Changes(AbstractClass const* thing, bool all) const;
    void Compute_CRC(CRCEngine& crc) const override;
    bool Is_Inactive() const override;
    Coord Center_Coord() const override;
    bool On_Ground() const override;
    bool In_Air() const override;
    // The sounds, then the fall and the landing.
    void AI() override;

    // The operations every map object answers, in the order of the game's dispatch table. The
    // answers here are those of a plain object; the concrete classes override them.
#if TV2_EDITION_QM
    // The parachute forgets a dying animation.
    virtual void AnimPointerExpired(AnimClass* anim);
#endif
    virtual bool Is_Players_Army() const;
    virtual VisualType Visual_Character(bool raw, HouseClass const* house) const;
    virtual ShapeSet const* Get_Image_Data() const;
    virtual ActionType What_Action(ObjectClass const* object, bool ignore_keys) const;
    virtual ActionType What_Action(Cell const& cell, bool fog_check, bool ignore_keys) const;
    virtual LayerType In_Which_Layer() const;
    // Not deep below the ground (a height above ground of at least -19).
#if TV2_EDITION_QM
    virtual bool Considered_Vehicle() const;
    virtual bool IsStrange() const;
#else
    virtual bool Not_Underground() const;
    virtual bool Considered_Vehicle() const;
#endif
    virtual TechnoTypeClass const* Techno_Type_Class() const;
    // The object's type; null at this level.
    virtual ObjectTypeClass const* Class_Of() const;
    virtual unsigned Get_Ownable() const;
    virtual char const* Full_Name() const;
    virtual bool Can_Repair() const;
    virtual bool Can_Demolish() const;
    virtual bool Can_Player_Fire() const;
    virtual bool Can_Player_Move() const;
    virtual Coord Target_Coord() const;
    virtual Coord Docking_Coord() const;
    virtual Coord Render_Coord() const;
#if TV2_EDITION_QM
    virtual Coord Fire_Coord(int weapon, TPoint3D<int> const& point) const;
#else
    virtual Coord Fire_Coord(int weapon) const;
#endif
    virtual Coord Exit_Coord() const;
    // The drawing order key: X + Y of the drawn position.
    virtual int Sort_Y() const;
    virtual bool Is_Moving_Onto_Bridge(TechnoClass const* techno) const;
    // The object takes up the cells it stands on (infantry keep their positions themselves).
    virtual bool Occupies_Cells() const { return true; }
    virtual bool IsDisguised() const;
    virtual bool IsDisguisedAs(HouseClass const* house) const;
    virtual ObjectTypeClass const* GetDisguise(bool as_player_sees) const;
    virtual HouseClass* GetDisguiseHouse(bool as_player_sees) const;

    // ---- Placement ----
    virtual bool Limbo();
    virtual bool Unlimbo(Coord const& coord, DirType facing);
    virtual void Detach_All(bool all);
#if TV2_EDITION_QM
    virtual void RegisterDestruction(TechnoClass* source);
    virtual void Record_The_Kill(HouseClass* house);
#else
    virtual void Record_The_Kill(TechnoClass* source);
#endif
    virtual bool Paradrop(Coord const& coord);
    virtual void Fall_From_Height();
    virtual void Set_Occupy_Bit(Coord const& coord);
    virtual void Clear_Occupy_Bit(Coord const& coord);
    // Detached, in limbo, not alive, and listed to be freed at the end of the frame.
    virtual void Delete_Me();
    // A plain object neither shimmers nor lets anything out.
    virtual void Do_Shimmer() {}
#if TV2_EDITION_QM
    virtual int Exit_Object(TechnoClass* techno, Cell const& preferred);
#else
    virtual int Exit_Object(TechnoClass* techno);
#endif

    // ---- Drawing and selection ----
    // `rect` comes back clipped to the tactical rectangle.
    virtual bool Render(TRect<int>& rect, bool force, bool unused = false);
    virtual Cell const* Occupy_List(bool placement = false) const;
    virtual void Draw_Pre_Render(Point2D const& pixel, TRect<int> const& clip) const;
    virtual void Draw_Post_Render(Point2D const& pixel, TRect<int> const& clip) const;
    virtual void Draw_It(Point2D const& pixel, TRect<int> const& clip);
    virtual void Editor_Draw_It(Point2D const& pixel, TRect<int> const& clip);
    virtual void Hidden();
    virtual void Look(bool incremental, bool permanent);
    // True when the on-map state changed.
    virtual bool Mark(MarkType mark);
    virtual TRect<int> Get_Visual_Rect() const;
    virtual TRect<int> Get_Render_Rect() const;
    virtual void Draw_Radial_Indicator(unsigned sweep);
    virtual void Mark_For_Redraw();
    virtual bool CanBeSelected() const;
    virtual bool CanBeSelectedNow() const;
    virtual bool Active_Click_With(ActionType action, ObjectClass* object, bool ignore_keys);
    virtual bool Active_Click_With(ActionType action, Cell const& cell, Cell const& clicked,
                                   bool ignore_keys);
    virtual void Clicked_As_Target(int frames);
    virtual bool Select();
    // Leaves the selection.
    virtual void Unselect();
#if TV2_EDITION_QM
    virtual void IronCurtain(int duration, HouseClass* house, bool force_shield);
    virtual void StopAirstrikeTimer();
    virtual void StartAirstrikeTimer(int frames);
#else
    virtual void IronCurtain(int duration);
#endif
    virtual bool IsIronCurtained() const;

    // ---- Combat ----
    virtual bool In_Range(Coord const& coord, int weapon) const;
    virtual int Weapon_Range(int weapon) const;
    // `damage` comes back as the amount taken.
#if TV2_EDITION_QM
    virtual ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                   TechnoClass* source, bool ignore_defenses, bool unused = false,
                                   HouseClass* source_house = nullptr);
    virtual void Destroy();
#else
    virtual ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                   TechnoClass* source, bool ignore_defenses, bool unused = false);
#endif
    virtual void Scatter(Coord const& threat, bool forced, bool nokidding);
    virtual bool Catch_Fire();
    virtual void Fire_Out();
    virtual int Value() const;
    virtual int Get_Mission() const;
    virtual void Assign_Mission(MissionType mission);
    virtual void Per_Cell_Process(PCPType why);
    virtual BuildingClass* Who_Can_Build_Me(bool ignore_docking, bool require_on) const;
    virtual int Receive_Message(ObjectClass* from, int message, long& parameter);
    virtual bool Revealed(HouseClass* house);
    virtual void Repair(int control);
    virtual void Sell_Back(int control);
    virtual void Set_Waypoint_Path(int path, char index);
    // One cell toward the facing (taken modulo 8) when the cell lets the object in.
    virtual void Move(int facing);
    // 0 when the object may move into the cell.
    virtual MoveType Can_Enter_Cell(CellClass const* cell, FacingType facing, int level, CellClass const* from,
                                    bool check) const;
    virtual MoveType Can_Reach(CellClass const* to, FacingType facing, int& level, bool& onto_bridge,
                               CellClass const* from) const;
    virtual void Set_Coord(Coord const& coord);
    virtual Cell Get_Cell() const;
    virtual CellClass* Get_Cell_Ptr() const;
    virtual Cell Get_Target_Cell() const;
    virtual CellClass* Get_Target_Cell_Ptr() const;
    virtual int Get_Height_AGL() const;
    virtual void Set_Height_AGL(int height);
    virtual int Get_Height() const;
    virtual bool IsBeingWarpedOut() const;
    virtual bool IsWarpingIn() const;
    virtual bool IsWarpingSomethingOut() const;
    virtual bool IsNotWarping() const;
    virtual int GetRemapColour() const;

    // ---- Plain operations ----
    bool Is_Type_Named(char const* name) const;
    bool Attach_Tag(TagClass* tag);
    void Set_Ambient_Sound(int sound);
    void Clear_Line_Trail();

    // ---- Strength and damage ----
    double Get_Health_Ratio() const;
    void Set_Health_Ratio(double ratio);
    bool Is_Red_HP() const;
    bool Is_Yellow_HP() const;
    bool Is_Green_HP() const;
    // 0 red, 1 yellow, 2 green; no strength left also answers 2.
    int GetHealthStatus() const;
#if !TV2_EDITION_QM
    bool Is_Red_Health() const { return Is_Red_HP(); }
    bool Is_Yellow_Health() const { return Is_Yellow_HP(); }
    bool Is_Green_Health() const { return Is_Green_HP(); }
    int Health_Status() const { return GetHealthStatus(); }
#endif

    // ---- Geometry ----
    void Set_Height(int z);
    int Get_Cell_Height() const;

    // The root of a null other is 0 for each.
    int Distance(AbstractClass const* other) const;
    int Planar_Distance(AbstractClass const* other) const;
    // dx² + dy², wrapping in 32 bits: for comparisons only.
    int Relative_Distance(AbstractClass const* other) const;
    int Relative_Distance(Coord const& coord) const;
#if !TV2_EDITION_QM
    DirType Direction(AbstractClass const* other) const { return GetTargetDirection(other); }
#endif

    // Compare the drawing order keys, signed.
    bool operator<(ObjectClass const& other) const { return Sort_Y() < other.Sort_Y(); }
    bool operator>(ObjectClass const& other) const { return Sort_Y() > other.Sort_Y(); }

    int FallRate;
    Tracked<ObjectClass> NextObject;
    TagClass* AttachedTag;
    BombClass* AttachedBomb;
    AudioController AmbientSoundController;
    AudioController CustomSoundController;
    int CustomSound;
    bool IsBombVisible;
    int Strength;
    int PredictedStrength;
    bool IsOnMap;
    bool NeedsRedraw;
    bool IsInLimbo;
#if TV2_EDITION_QM
    bool IsInOpenTopped;
#endif
    bool IsSelected;
    bool HasParachute;
#if TV2_EDITION_QM
    AnimClass* Parachute;
#endif
    bool OnBridge;
    bool IsFalling;
    bool WasFalling;
    bool DiesOnLanding;
    bool IsAlive;
    LayerType LastLayer;
    bool IsInLogic;
    bool IsOnScreen;
    Coord Location;
    ::LineTrail* LineTrail;
};

TV2_ORIGINAL_NAME(ObjectClass, "ObjectClass");

// After a saved game's pointers are fixed up, an object's links keep only things of their kind (the
// next object an object, the tag a tag); no loaded thing is a bomb, so a loaded bomb link goes.
void Keep_Loaded_Links(ObjectClass& object);

// The selection slot the object being deselected is known to hold (-1: unknown, searched).
extern int SelectionLeaveSlot;

// The bounding rectangle (leptons) of the objects' X and Y; (0, 0, 0, 0) for none.
TRect<int> Vector_Rect(DynamicVectorClass<ObjectClass*> const& list);
// The average position, by integer division; (0, 0, 0) for none.
Coord Vector_Center(DynamicVectorClass<ObjectClass*> const& list);
// Walked from the last to the first, the first met of equal distances wins; null for none.
ObjectClass* Vector_Closest_Object(DynamicVectorClass<ObjectClass*> const& list, Coord const& coord);
