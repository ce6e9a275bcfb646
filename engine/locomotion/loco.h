// Locomotors: the COM faces through which a moving object is driven (ILocomotion), carries
// another locomotor (IPiggyback) and is asked about its landing (IFlyControl); the base of every
// locomotor class, with its reference count, power, link to the object and save record; and the
// class identifiers by which types name them.
#pragma once

#include <windows.h>

#include "foundation/coord.h"
#include "foundation/defines.h"
#include "foundation/matrix3d.h"
#include "foundation/point.h"
#include "foundation/vector.h"
#include "graphics/blit.h"
#include "originalsave.h"

class FootClass;

extern GUID IID_ILocomotion;
extern GUID IID_IPiggyback;
extern GUID IID_IFlyControl;

// The face a foot object moves through. The slots are the game's; the expansion adds Limbo.
struct ILocomotion : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Link_To_Object(FootClass* object) = 0;
    virtual bool STDMETHODCALLTYPE Is_Moving() = 0;
    virtual Coord STDMETHODCALLTYPE Destination() = 0;
    virtual Coord STDMETHODCALLTYPE Head_To_Coord() = 0;
    virtual MoveType STDMETHODCALLTYPE Can_Enter_Cell(Cell cell) = 0;
    virtual bool STDMETHODCALLTYPE Is_To_Have_Shadow() = 0;
    // `key` (may be null) extends the drawing cache's key; -1 asks for no caching and stays.
    virtual Matrix3D STDMETHODCALLTYPE Draw_Matrix(int* key) = 0;
    virtual Matrix3D STDMETHODCALLTYPE Shadow_Matrix(int* key) = 0;
    virtual Point2D STDMETHODCALLTYPE Draw_Point() = 0;
    virtual Point2D STDMETHODCALLTYPE Shadow_Point() = 0;
    virtual VisualType STDMETHODCALLTYPE Visual_Character(bool raw) = 0;
    virtual int STDMETHODCALLTYPE Z_Adjust() = 0;
    virtual ZGradientType STDMETHODCALLTYPE Z_Gradient() = 0;
    // One frame of movement, from the object's AI; the answer is not used.
    virtual bool STDMETHODCALLTYPE Process() = 0;
    virtual void STDMETHODCALLTYPE Move_To(Coord to) = 0;
    virtual void STDMETHODCALLTYPE Stop_Moving() = 0;
    virtual void STDMETHODCALLTYPE Do_Turn(DirType dir) = 0;
    virtual void STDMETHODCALLTYPE Unlimbo() = 0;
    virtual void STDMETHODCALLTYPE Tilt_Pitch_AI() = 0;
    virtual bool STDMETHODCALLTYPE Power_On() = 0;
    virtual bool STDMETHODCALLTYPE Power_Off() = 0;
    virtual bool STDMETHODCALLTYPE Is_Powered() = 0;
    virtual bool STDMETHODCALLTYPE Is_Ion_Sensitive() = 0;
    virtual bool STDMETHODCALLTYPE Push(DirType dir) = 0;
    virtual bool STDMETHODCALLTYPE Shove(DirType dir) = 0;
    virtual void STDMETHODCALLTYPE Force_Track(int track, Coord coord) = 0;
    virtual LayerType STDMETHODCALLTYPE In_Which_Layer() = 0;
    virtual void STDMETHODCALLTYPE Force_Immediate_Destination(Coord coord) = 0;
    virtual void STDMETHODCALLTYPE Force_New_Slope(int slope) = 0;
    virtual bool STDMETHODCALLTYPE Is_Moving_Now() = 0;
    virtual int STDMETHODCALLTYPE Apparent_Speed() = 0;
    virtual int STDMETHODCALLTYPE Drawing_Code() = 0;
    virtual FireErrorType STDMETHODCALLTYPE Can_Fire() = 0;
    virtual int STDMETHODCALLTYPE Get_Status() = 0;
    virtual void STDMETHODCALLTYPE Acquire_Hunter_Seeker_Target() = 0;
    virtual bool STDMETHODCALLTYPE Is_Surfacing() = 0;
    virtual void STDMETHODCALLTYPE Mark_All_Occupation_Bits(int mark) = 0;
    virtual bool STDMETHODCALLTYPE Is_Moving_Here(Coord to) = 0;
    virtual bool STDMETHODCALLTYPE Will_Jump_Tracks() = 0;
    virtual bool STDMETHODCALLTYPE Is_Really_Moving_Now() = 0;
    virtual void STDMETHODCALLTYPE Stop_Movement_Animation() = 0;
#if TV2_EDITION_QM
    virtual void STDMETHODCALLTYPE Limbo() = 0;
#endif
    virtual void STDMETHODCALLTYPE Lock() = 0;
    virtual void STDMETHODCALLTYPE Unlock() = 0;
    virtual int STDMETHODCALLTYPE Get_Track_Number() = 0;
    virtual int STDMETHODCALLTYPE Get_Track_Index() = 0;
    virtual int STDMETHODCALLTYPE Get_Speed_Accum() = 0;

protected:
    ~ILocomotion() = default;
};

// A locomotor that carries another for a while (a teleport, a drop pod) and hands it back.
struct IPiggyback : public IUnknown {
    // E_POINTER for null, E_FAIL while one is carried; else keeps it with a reference of its own.
    virtual HRESULT STDMETHODCALLTYPE Begin_Piggyback(ILocomotion* carried) = 0;
    // The carried one and its reference pass to the caller; S_FALSE when nothing is carried.
    virtual HRESULT STDMETHODCALLTYPE End_Piggyback(ILocomotion** out) = 0;
    virtual bool STDMETHODCALLTYPE Is_Ok_To_End() = 0;
    // The carried locomotor's class, else the carrier's own.
    virtual HRESULT STDMETHODCALLTYPE Piggyback_CLSID(GUID* out) = 0;
    virtual bool STDMETHODCALLTYPE Is_Piggybacking() = 0;

protected:
    ~IPiggyback() = default;
};

// What the flying locomotor asks an aircraft about its landing.
struct IFlyControl : public IUnknown {
    virtual int STDMETHODCALLTYPE Landing_Altitude() = 0;
    // The eight-step facing to land in.
    virtual int STDMETHODCALLTYPE Landing_Direction() = 0;
    virtual bool STDMETHODCALLTYPE Is_Loaded() = 0;
    virtual bool STDMETHODCALLTYPE Is_Strafe() = 0;
    virtual bool STDMETHODCALLTYPE Is_Fighter() = 0;
    virtual bool STDMETHODCALLTYPE Is_Locked() = 0;

protected:
    ~IFlyControl() = default;
};

// The base of every locomotor: do-nothing answers, the COM count, power, the link to the moved
// object and the save record. The concrete classes answer their class identifier, size, layer
// and what they do differently.
class LocomotionClass : public IPersistStream, public ILocomotion {
public:
    // One identifier per locomotor class; the two that only the game executable gives are null
    // until it fills them.
    struct CLSIDs {
        static CLSID Drive;
        static CLSID Jumpjet;
        static CLSID Hover;
        static CLSID Rocket;
        static CLSID Tunnel;
        static CLSID Walk;
        static CLSID Droppod;
        static CLSID Fly;
        static CLSID Teleport;
        static CLSID Mech;
        static CLSID Ship;
    };

    // Whether `clsid` names one of the locomotor classes above; the null identifier never does.
    static bool Is_Locomotor_Class(CLSID const& clsid);

    LocomotionClass();
    LocomotionClass(LocomotionClass const&) = delete;
    LocomotionClass& operator=(LocomotionClass const&) = delete;

    // IUnknown and ILocomotion give the ILocomotion view; IPersistStream and IPersist the primary.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    // The last reference destroys the locomotor.
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override = 0;
    HRESULT STDMETHODCALLTYPE IsDirty() override;
    // The saved identity, then the image checked field by field; the live reference count stays.
    // The concrete classes call it first.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override = 0;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;
    virtual ~LocomotionClass() = 0;

    HRESULT STDMETHODCALLTYPE Link_To_Object(FootClass* object) override;
    bool STDMETHODCALLTYPE Is_Moving() override;
    Coord STDMETHODCALLTYPE Destination() override;
    Coord STDMETHODCALLTYPE Head_To_Coord() override;
    MoveType STDMETHODCALLTYPE Can_Enter_Cell(Cell cell) override;
    bool STDMETHODCALLTYPE Is_To_Have_Shadow() override;
    Matrix3D STDMETHODCALLTYPE Draw_Matrix(int* key) override;
    Matrix3D STDMETHODCALLTYPE Shadow_Matrix(int* key) override;
    Point2D STDMETHODCALLTYPE Draw_Point() override;
    Point2D STDMETHODCALLTYPE Shadow_Point() override;
    VisualType STDMETHODCALLTYPE Visual_Character(bool raw) override;
    int STDMETHODCALLTYPE Z_Adjust() override;
    ZGradientType STDMETHODCALLTYPE Z_Gradient() override;
    bool STDMETHODCALLTYPE Process() override;
    void STDMETHODCALLTYPE Move_To(Coord to) override;
    void STDMETHODCALLTYPE Stop_Moving() override;
    void STDMETHODCALLTYPE Do_Turn(DirType dir) override;
    void STDMETHODCALLTYPE Unlimbo() override;
    void STDMETHODCALLTYPE Tilt_Pitch_AI() override;
    bool STDMETHODCALLTYPE Power_On() override;
    bool STDMETHODCALLTYPE Power_Off() override;
    bool STDMETHODCALLTYPE Is_Powered() override;
    bool STDMETHODCALLTYPE Is_Ion_Sensitive() override;
    bool STDMETHODCALLTYPE Push(DirType dir) override;
    bool STDMETHODCALLTYPE Shove(DirType dir) override;
    void STDMETHODCALLTYPE Force_Track(int track, Coord coord) override;
    void STDMETHODCALLTYPE Force_Immediate_Destination(Coord coord) override;
    void STDMETHODCALLTYPE Force_New_Slope(int slope) override;
    bool STDMETHODCALLTYPE Is_Moving_Now() override;
    int STDMETHODCALLTYPE Apparent_Speed() override;
    int STDMETHODCALLTYPE Drawing_Code() override;
    FireErrorType STDMETHODCALLTYPE Can_Fire() override;
    int STDMETHODCALLTYPE Get_Status() override;
    void STDMETHODCALLTYPE Acquire_Hunter_Seeker_Target() override;
    bool STDMETHODCALLTYPE Is_Surfacing() override;
    void STDMETHODCALLTYPE Mark_All_Occupation_Bits(int mark) override;
    bool STDMETHODCALLTYPE Is_Moving_Here(Coord to) override;
    bool STDMETHODCALLTYPE Will_Jump_Tracks() override;
    bool STDMETHODCALLTYPE Is_Really_Moving_Now() override;
    void STDMETHODCALLTYPE Stop_Movement_Animation() override;
#if TV2_EDITION_QM
    void STDMETHODCALLTYPE Limbo() override;
#endif
    void STDMETHODCALLTYPE Lock() override;
    void STDMETHODCALLTYPE Unlock() override;
    int STDMETHODCALLTYPE Get_Track_Number() override;
    int STDMETHODCALLTYPE Get_Track_Index() override;
    int STDMETHODCALLTYPE Get_Speed_Accum() override;
    // The bytes of the concrete object, which its save image holds.
    virtual int Fetch_Object_Size() const = 0;

    // Both null or both the moved object; only Link_To_Object writes them.
    FootClass* LinkObject;
    FootClass* DrivenObject;
    bool Powered;
    bool Dirty;
    // Changed only by atomic steps.
    LONG RefCount;
};

TV2_ORIGINAL_NAME(LocomotionClass, "LocomotionClass");

// The foot object's locomotor lets go of the cells it holds: all of them while it moves, else the
// one under the object; nothing without a locomotor.
void Locomotor_Release_Occupation(FootClass* foot);
// Whether the foot object's locomotor is moving onto the point; false without a locomotor.
bool Locomotor_Is_Moving_Here(FootClass const* foot, Coord const& point);

// A carried locomotor's class and record after its carrier's, a bounded chain of registered
// locomotor classes only; a failure leaves `out` null.
HRESULT Load_Carried_Locomotor(IStream* stream, ILocomotion** out);
HRESULT Save_Carried_Locomotor(IStream* stream, ILocomotion* carried);
// A piggybacking locomotor's record ends with a flag byte (only 1 says a locomotor follows) and
// then the carried locomotor. The load sets `carried` to what it read or null (the image's pointer
// is a stale value of the saving run); a flag byte that cannot be read is a cut record, not
// "nothing carried".
HRESULT Load_Piggyback_Tail(IStream* stream, ILocomotion*& carried);
HRESULT Save_Piggyback_Tail(IStream* stream, ILocomotion* carried);

// A piggybacking locomotor answers for IPiggyback besides what every locomotor answers.
template <class Locomotor> HRESULT Query_Piggyback(Locomotor* self, REFIID iid, void** out) {
    HRESULT const result = self->LocomotionClass::QueryInterface(iid, out);
    if (result != E_NOINTERFACE || iid != IID_IPiggyback) return result;
    *out = static_cast<IPiggyback*>(self);
    self->AddRef();
    return S_OK;
}
