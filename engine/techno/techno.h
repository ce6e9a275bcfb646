// Combat-capable objects: the house that owns them, their facings, the list of all of them and
// the two display timers every techno shares.
#pragma once

#include "foundation/facing.h"
#include "foundation/veterancy.h"
#include "foundation/timer.h"
#include "foundation/vector.h"
#include "objects/radio.h"

class HouseClass;

class TechnoClass : public RadioClass {
public:
    // Enters Technos; a null house is allowed, as the class factories make them.
    explicit TechnoClass(HouseClass* house = nullptr);
    TechnoClass(NoInitClass const& noinit);
    ~TechnoClass() override;

    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override = 0;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override = 0;
    HouseClass* Owner_HouseClass() const override;
    // The cells learn of the object whenever it goes on or comes off the map.
    bool Mark(MarkType mark) override;
#if TV2_EDITION_QM
    void Record_The_Kill(HouseClass* house) override;
    void RegisterDestruction(TechnoClass* source) override;
#else
    void Record_The_Kill(TechnoClass* source) override;
#endif

    // Production time of the object in frames.
    virtual int Time_To_Build() const;
    // Kills whatever the techno carries; nothing carries anything yet.
    void Kill_Cargo(TechnoClass* source);
    // Whether the player's sensors see the techno; no sensor exists yet.
    bool Is_Sensed_By_Player() const;
    // The techno belongs to the local player's house.
    bool Is_Owned_By_Player() const;
    // Veterancy, abilities and getting out of the way: what the cells ask before something lands.
    bool Is_Elite() const;
    bool Has_Ability(int ability) const;
    void Scatter(Coord const& threat, bool forced, bool nokidding) override;

    // How the techno looks to `house`: 0 as it is, 5 hidden.
    int Visual_Character(bool raw, HouseClass const* house) const;

    // 0 uncloaked, 1 cloaking, 2 cloaked, 3 uncloaking.
    int CloakState = 0;
    // The current weapon slot holds a weapon.
    bool Is_Weapon_Equipped() const;

    // What crates give a techno: the ability to cloak, factors on its armour and firepower (1.0
    // until upgraded) and its experience.
    bool IsCloakable = false;
    double ArmorMultiplier = 1.0;
    double FirepowerMultiplier = 1.0;
    VeterancyClass Veterancy;

    // Running while the lines from selected units to their targets are drawn.
    static CDTimerClass<FrameTimerClass> ActionLineTimer;
    // Running while the speaker's talk bubble shows.
    static CDTimerClass<SystemTimerClass> TalkBubbleTimer;

    // The techno's cell lies in the visible rectangle.
    bool IsInView = false;
    HouseClass* House = nullptr;
    // The body's facing, and the turret's.
    FacingClass PrimaryFacing;
    FacingClass SecondaryFacing;
    // What the factory charged for the object.
    int PurchasePrice = 0;
};

TV2_ORIGINAL_NAME(TechnoClass, "TechnoClass");

// The steps every concrete techno class shares: a new one numbers itself and enters TargetIndex,
// a dying one leaves it, a loaded one enters again under its saved number.
void Enter_Target_Index(TechnoClass* techno);
void Leave_Target_Index(TechnoClass const* techno);
HRESULT Load_Concrete_Techno(TechnoClass* techno, IStream* stream);

// A loaded pointer names whatever thing was saved at its address: the type only when the thing
// there is of the kind, else null.
template <class T> T* Loaded_Of_Kind(T* pointer, RTTIType kind) {
    if (pointer == nullptr) return nullptr;
    AbstractClass const* thing = static_cast<AbstractClass const*>(static_cast<void const*>(pointer));
    return thing->Fetch_RTTI() == kind ? pointer : nullptr;
}

// What every concrete techno class declares alike: the constructor from its type and house (both
// may be null, as the class factory makes them), its persistence and kind, and its type. A class
// declares them with CONCRETE_TECHNO_DECLARED and defines them with CONCRETE_TECHNO_DEFINED.
#define CONCRETE_TECHNO_DECLARED(CLASS, TYPE)                                                                \
public:                                                                                                      \
    explicit CLASS(TYPE* type = nullptr, HouseClass* house = nullptr);                                       \
    CLASS(NoInitClass const& noinit);                                                                        \
    ~CLASS() override;                                                                                       \
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;                                             \
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;                                                \
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;                              \
    RTTIType Fetch_RTTI() const override;                                                                    \
    int Fetch_Object_Size() const override;                                                                  \
    ObjectTypeClass const* Class_Of() const override;                                                        \
    TechnoTypeClass const* Techno_Type_Class() const override;                                               \
    TYPE* Class = nullptr;

// The new object takes its type's full strength and enters LIST and TargetIndex; a dying one
// leaves both and every holder; a loaded one is indexed under its saved number.
#define CONCRETE_TECHNO_DEFINED(CLASS, BASE, TYPE, TYPE_KIND, LIST, KIND, CLSID_NAME)                        \
    CLASS::CLASS(TYPE* type, HouseClass* house) : BASE(house), Class(type) {                                 \
        if (type != nullptr) Strength = type->Strength;                                                      \
        LIST.Add(this);                                                                                      \
        Enter_Target_Index(this);                                                                            \
    }                                                                                                        \
    CLASS::CLASS(NoInitClass const& noinit) : BASE(noinit) {}                                                \
    CLASS::~CLASS() {                                                                                        \
        Leave_Target_Index(this);                                                                            \
        LIST.Delete(this);                                                                                   \
        Detach_This_From_All(this, true);                                                                    \
    }                                                                                                        \
    HRESULT CLASS::GetClassID(CLSID* clsid) {                                                                \
        return Give_Class_ID(clsid, CLSID_NAME);                                                             \
    }                                                                                                        \
    HRESULT CLASS::Load(IStream* stream) {                                                                   \
        HRESULT const result = Load_Concrete_Techno(this, stream);                                           \
        if (SUCCEEDED(result)) Swizzle_Saved(this, Class);                                                   \
        return result;                                                                                       \
    }                                                                                                        \
    HRESULT CLASS::Save(IStream* stream, BOOL clear_dirty) {                                                 \
        return TechnoClass::Save(stream, clear_dirty);                                                       \
    }                                                                                                        \
    RTTIType CLASS::Fetch_RTTI() const {                                                                     \
        return KIND;                                                                                         \
    }                                                                                                        \
    int CLASS::Fetch_Object_Size() const {                                                                   \
        return sizeof(CLASS);                                                                                \
    }                                                                                                        \
    ObjectTypeClass const* CLASS::Class_Of() const {                                                         \
        return Loaded_Of_Kind(Class, TYPE_KIND);                                                             \
    }                                                                                                        \
    TechnoTypeClass const* CLASS::Techno_Type_Class() const {                                                \
        return Loaded_Of_Kind(Class, TYPE_KIND);                                                             \
    }

// The kills the stand-ins of the kill bookkeeping were told of, for the tests of their callers:
// "register" with the source techno or "record" with the house (the base edition's techno).
struct TechnoKillRecord {
    char const* Call;
    void const* Credited;

    bool operator==(TechnoKillRecord const& other) const {
        return Call == other.Call && Credited == other.Credited;
    }
};
extern DynamicVectorClass<TechnoKillRecord> TechnoKillRecords;
// What the stand-in of AbstractClass::BecomeUntargetable was called on, in order.
extern DynamicVectorClass<AbstractClass const*> UntargetableCalls;

// Every techno of the game.
extern DynamicVectorClass<TechnoClass*> Technos;
