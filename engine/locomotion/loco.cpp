// The locomotor base: its COM faces and count, the do-nothing answers every locomotor inherits,
// the drawing matrices from the object's facing and slope, and the save record. Also the class
// and interface identifiers; the expansion's come from its executable, and both editions start
// with the base edition's values (the two only the executable gives are null).
#include "locomotion/loco.h"
#include "originalsave.h"

#include <initializer_list>

#include "com/com.h"
#include "display/tactical.h"
#include "graphics/voxmat.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "originalglobals.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "techno/foot.h"
#include "winerror.h"

#include <objbase.h>
#include <objidl.h>

// Gives a locomotor its COM identity, reference count and saved record, and answers the rest of
// the interface with defaults that a concrete class can override. Both links to the moved object
// are set in Link_To_Object and, after a load, handed to the fix-up; drawing, shadow and speed
// answers read the object through DrivenObject and use fixed values when it is null. Save writes
// an identity and then the image of the concrete object, and Load reads them in that order. The
// functions at the end store a locomotor carried by another: a flag byte, then its class and
// record through OLE, with nested loads sharing one depth count.
GUID IID_ILocomotion = {0x070F3290, 0x9841, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
GUID IID_IPiggyback = {0x92FEA800, 0xA184, 0x11D1, {0xB7, 0x0A, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
GUID IID_IFlyControl = {0x820F501C, 0x4F39, 0x11D2, {0x9B, 0x70, 0x00, 0x10, 0x4B, 0x97, 0x2F, 0xE8}};

#if TV2_EDITION_QM
// The identifiers are plain variables rather than constants because this edition's values replace
// the ones set above.
TV2_ORIGINAL_GLOBAL(IID_ILocomotion, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(IID_IPiggyback, sizeof(GUID), 0)
TV2_ORIGINAL_GLOBAL(IID_IFlyControl, sizeof(GUID), 0)
#endif

CLSID LocomotionClass::CLSIDs::Drive = {
    0x4A582741, 0x9839, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
CLSID LocomotionClass::CLSIDs::Jumpjet = {
    0x92612C46, 0xF71F, 0x11D1, {0xAC, 0x9F, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};
CLSID LocomotionClass::CLSIDs::Hover = {
    0x4A582742, 0x9839, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
CLSID LocomotionClass::CLSIDs::Rocket = {};
CLSID LocomotionClass::CLSIDs::Tunnel = {
    0x4A582743, 0x9839, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
CLSID LocomotionClass::CLSIDs::Walk = {
    0x4A582744, 0x9839, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
CLSID LocomotionClass::CLSIDs::Droppod = {
    0x4A582745, 0x9839, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
CLSID LocomotionClass::CLSIDs::Fly = {
    0x4A582746, 0x9839, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
CLSID LocomotionClass::CLSIDs::Teleport = {
    0x4A582747, 0x9839, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
CLSID LocomotionClass::CLSIDs::Mech = {
    0x55D141B8, 0xDB94, 0x11D1, {0xAC, 0x98, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};
CLSID LocomotionClass::CLSIDs::Ship = {};

// These two stand outside the edition test because they start null in both editions; the others
// already hold usable base values.
TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Rocket, sizeof(CLSID), 0)
TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Ship, sizeof(CLSID), 0)
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Drive, sizeof(CLSID), 0)
TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Jumpjet, sizeof(CLSID), 0)
TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Hover, sizeof(CLSID), 0)
TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Tunnel, sizeof(CLSID), 0)
TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Walk, sizeof(CLSID), 0)
TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Droppod, sizeof(CLSID), 0)
TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Fly, sizeof(CLSID), 0)
TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Teleport, sizeof(CLSID), 0)
TV2_ORIGINAL_GLOBAL(LocomotionClass::CLSIDs::Mech, sizeof(CLSID), 0)
#endif

bool LocomotionClass::Is_Locomotor_Class(CLSID const& clsid) {
    static constexpr CLSID none = {};
    // The null identifier must be refused before the search: Rocket and Ship may still be null,
    // and a null clsid would then match them.
    if (clsid == none) return false;
    for (CLSID const* known :
         {&CLSIDs::Drive, &CLSIDs::Jumpjet, &CLSIDs::Hover, &CLSIDs::Rocket, &CLSIDs::Tunnel, &CLSIDs::Walk,
          &CLSIDs::Droppod, &CLSIDs::Fly, &CLSIDs::Teleport, &CLSIDs::Mech, &CLSIDs::Ship}) {
        if (*known == clsid) return true;
    }
    return false;
}

namespace {

// The body facing in 32 steps, north 0.
int Facing_Step(FootClass const* object) {
    // With no object the raw facing counts as 0, so the step is north and the matrices can still
    // be built.
    unsigned const dir = object != nullptr ? object->PrimaryFacing.Current().Raw : 0;
    // Keeps the top six bits and rounds to the nearest of 32 steps: raw 0x4000 gives 16, then 17
    // >> 1 = 8. The mask wraps the last half step back to north: 0xFC00 gives 63, then 64 >> 1 =
    // 32, which becomes 0.
    return int(((dir >> 10) + 1) >> 1) & 31;
}

// The factor is minus pi/16, one 32nd of a turn, so higher steps turn the negative way. Step 8 is
// the unrotated pose, and step 0 gives +pi/2.
float Facing_Angle(int step) {
    return float(double(step - 8) * -0.19634954084936207);
}

} // namespace

// The count starts at 0, so whoever creates the object must take a reference before anyone
// releases one; a Release on a fresh object would reach -1 and not delete it.
LocomotionClass::LocomotionClass()
    : LinkObject(nullptr), DrivenObject(nullptr), Powered(true), Dirty(true), RefCount(0) {}

// The link is only dropped: the locomotor does not own the object it moves.
LocomotionClass::~LocomotionClass() {
    DrivenObject = nullptr;
}

HRESULT LocomotionClass::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // IUnknown and ILocomotion get the same pointer, so callers can compare IUnknown pointers to
    // tell whether two faces belong to one object.
    if (iid == IID_IUnknown || iid == IID_ILocomotion) {
        *out = static_cast<ILocomotion*>(this);
    } else if (iid == IID_IPersistStream || iid == IID_IPersist) {
        *out = static_cast<IPersistStream*>(this);
    } else {
        return E_NOINTERFACE;
    }
    // The reference taken here belongs to the caller, who must release it. The refusal above
    // returns before this point with a null pointer and no reference.
    AddRef();
    return S_OK;
}

ULONG LocomotionClass::AddRef() {
    COMRefCount++;
    return ULONG(__atomic_add_fetch(&RefCount, 1, __ATOMIC_SEQ_CST));
}

ULONG LocomotionClass::Release() {
    COMRefCount--;
    // The new count is kept in a local because the object, and RefCount with it, is gone after the
    // delete.
    LONG const left = __atomic_sub_fetch(&RefCount, 1, __ATOMIC_SEQ_CST);
    if (left == 0) delete this;
    return ULONG(left);
}

HRESULT LocomotionClass::IsDirty() {
    // Both answers are COM success codes, so a caller must compare with S_OK; SUCCEEDED would be
    // true either way.
    return Dirty ? S_OK : S_FALSE;
}

HRESULT LocomotionClass::Load(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    long saved = 0;
    ULONG got = 0;
    HRESULT result = tv2port::typed_read(stream, &saved, sizeof saved, &got);
    if (FAILED(result)) return result;
    // A stream can report success and still deliver fewer bytes at its end, so the length is
    // checked apart from the result.
    if (got != sizeof saved) return STG_E_READFAULT;
    // The image starts where the concrete object does.
    void* const image = dynamic_cast<void*>(this);
    // The image covers the whole object, the count included. The live count is set aside and put
    // back before the result is tested, so present holders stay counted on success and on failure.
    LONG const count = RefCount;
    // The run-time type and the virtual size describe the concrete class, so this one base method
    // also loads the fields of derived classes.
    result = Load_Interface_Image(stream, image, typeid(*this), Fetch_Object_Size(),
                                  tv2port::original_type_name<LocomotionClass>());
    RefCount = count;
    // A cut record leaves the locomotor as it was and nothing in the fix-up tables.
    if (FAILED(result)) return result;
    // The saved identity is read but not announced: only the game's own objects are fix-up
    // targets, so no saved pointer of another object can come to name a locomotor. The converter
    // still keeps it, so that a save writes the locomotor as the file had it.
    tv2port_original_note_id(saved, static_cast<IPersistStream*>(this));
    // The image's two links hold the moved object's saved identity, which the fix-up turns back
    // into the object.
    Swizzle_Saved(image, DrivenObject);
    Swizzle_Saved(image, LinkObject);
    return result;
}

HRESULT LocomotionClass::Save(IStream* stream, BOOL clear_dirty) {
    if (stream == nullptr) return E_POINTER;
    // The identity written is the address of the IPersistStream face, the same face Load notes the
    // saved identity for.
    void const* self = static_cast<IPersistStream const*>(this);
    HRESULT result = tv2port::typed_write(stream, &self, sizeof self, nullptr);
    if (FAILED(result)) return result;
    result = Save_Interface_Image(stream, dynamic_cast<void const*>(this), Fetch_Object_Size(),
                                  tv2port::original_type_name<LocomotionClass>());
    // The flag is cleared only when the caller asks for it and the image was written; after a
    // failed save the object still counts as dirty.
    if (clear_dirty && SUCCEEDED(result)) Dirty = false;
    return result;
}

HRESULT LocomotionClass::GetSizeMax(ULARGE_INTEGER* size) {
    if (size == nullptr) return E_POINTER;
    size->QuadPart = ULONGLONG(Fetch_Object_Size()) + 8;
    return S_OK;
}

// Sets both links together, and null unlinks. They are plain pointers with no reference taken.
HRESULT LocomotionClass::Link_To_Object(FootClass* object) {
    LinkObject = object;
    DrivenObject = object;
    return S_OK;
}

bool LocomotionClass::Is_Moving() {
    return false;
}

Coord LocomotionClass::Destination() {
    return Coord(0, 0, 0);
}

Coord LocomotionClass::Head_To_Coord() {
    // A locomotor that is not going anywhere heads for where its object already stands.
    return DrivenObject != nullptr ? DrivenObject->Center_Coord() : Coord(0, 0, 0);
}

MoveType LocomotionClass::Can_Enter_Cell(Cell) {
    return MOVE_OK;
}

bool LocomotionClass::Is_To_Have_Shadow() {
    return true;
}

Matrix3D LocomotionClass::Draw_Matrix(int* key) {
    Matrix3D matrix;
    matrix.Make_Identity();
    int const step = Facing_Step(DrivenObject);
    matrix.Rotate_Z(Facing_Angle(step));
    // The step fills the low five bits of the cache key: key 3 with step 8 gives 96 | 8 = 104. A
    // key of -1 is left as it is, and a null pointer means the caller wants no key.
    if (key != nullptr && *key != -1) *key = (*key << 5) | step;
    return matrix;
}

Matrix3D LocomotionClass::Shadow_Matrix(int* key) {
    int const ramp = DrivenObject != nullptr ? Map[DrivenObject->Center_Coord()].SlopeIndex : 0;
    Matrix3D matrix = Get_Slope_Matrix(ramp);
    int const step = Facing_Step(DrivenObject);
    matrix.Rotate_Z(Facing_Angle(step));
    // The slope sits above the five facing bits, and the old key moves up 11 to make room for
    // both: key 1, slope 2, step 8 gives 2048 + 64 + 8 = 2120. Slopes must stay below 64 or they
    // would run into the old key.
    if (key != nullptr && *key != -1) *key = ((*key << 11) + ramp * 32) | step;
    return matrix;
}

Point2D LocomotionClass::Draw_Point() {
    return Point2D{0, 0};
}

Point2D LocomotionClass::Shadow_Point() {
    // The shadow is offset by the object's height above ground, turned into pixels; on the ground
    // the height is 0.
    int const height = DrivenObject != nullptr ? DrivenObject->Get_Height_AGL() : 0;
    return Point2D{0, Tactical::Z_Lepton_To_Pixel(height)};
}

VisualType LocomotionClass::Visual_Character(bool) {
    return VISUAL_SOLID;
}

int LocomotionClass::Z_Adjust() {
    return 0;
}

ZGradientType LocomotionClass::Z_Gradient() {
    return ZGRADIENT_2;
}

bool LocomotionClass::Process() {
    return true;
}

void LocomotionClass::Move_To(Coord) {}

void LocomotionClass::Stop_Moving() {}

void LocomotionClass::Do_Turn(DirType) {}

void LocomotionClass::Unlimbo() {}

void LocomotionClass::Tilt_Pitch_AI() {}

bool LocomotionClass::Power_On() {
    Powered = true;
    return Is_Powered();
}

bool LocomotionClass::Power_Off() {
    Powered = false;
    return Is_Powered();
}

bool LocomotionClass::Is_Powered() {
    return Powered;
}

bool LocomotionClass::Is_Ion_Sensitive() {
    return false;
}

bool LocomotionClass::Push(DirType) {
    return false;
}

bool LocomotionClass::Shove(DirType) {
    return false;
}

void LocomotionClass::Force_Track(int, Coord) {}

void LocomotionClass::Force_Immediate_Destination(Coord) {}

void LocomotionClass::Force_New_Slope(int) {}

// Falls back on the virtual Is_Moving, and Is_Really_Moving_Now falls back on this one, so
// overriding Is_Moving alone changes all three answers.
bool LocomotionClass::Is_Moving_Now() {
    return Is_Moving();
}

int LocomotionClass::Apparent_Speed() {
    return DrivenObject != nullptr ? DrivenObject->Current_Speed() : 0;
}

int LocomotionClass::Drawing_Code() {
    return 0;
}

FireErrorType LocomotionClass::Can_Fire() {
    return FIRE_OK;
}

int LocomotionClass::Get_Status() {
    return 0;
}

void LocomotionClass::Acquire_Hunter_Seeker_Target() {}

bool LocomotionClass::Is_Surfacing() {
    return false;
}

void LocomotionClass::Mark_All_Occupation_Bits(int) {}

bool LocomotionClass::Is_Moving_Here(Coord) {
    return false;
}

bool LocomotionClass::Will_Jump_Tracks() {
    return false;
}

bool LocomotionClass::Is_Really_Moving_Now() {
    return Is_Moving_Now();
}

void LocomotionClass::Stop_Movement_Animation() {}

#if TV2_EDITION_QM
void LocomotionClass::Limbo() {}
#endif

void LocomotionClass::Lock() {}

void LocomotionClass::Unlock() {}

int LocomotionClass::Get_Track_Number() {
    return -1;
}

int LocomotionClass::Get_Track_Index() {
    return -1;
}

int LocomotionClass::Get_Speed_Accum() {
    return -1;
}

// A moving locomotor is asked to lift its own marks, which does nothing unless its class overrides
// Mark_All_Occupation_Bits. For one at rest, only the bit at the object's Location is cleared.
void Locomotor_Release_Occupation(FootClass* foot) {
    if (foot == nullptr || !foot->Locomotor) return;
    if (foot->Locomotor->Is_Moving()) {
        foot->Locomotor->Mark_All_Occupation_Bits(MARK_UP);
    } else {
        foot->Clear_Occupy_Bit(foot->Location);
    }
}

bool Locomotor_Is_Moving_Here(FootClass const* foot, Coord const& point) {
    return foot != nullptr && foot->Is_Moving_Here(point);
}

namespace {

// Carried locomotors inside carried locomotors are not made by the game; a saved chain of them
// is bounded so that no stream can nest the loads without end.
int CarriedDepth = 0;
constexpr int CARRIED_DEPTH_LIMIT = 4;

bool Is_Carried_Locomotor(REFCLSID clsid, REFIID iid) {
    // Three tests must pass: the ILocomotion interface is asked for, the class is in the locomotor
    // table, and it is registered.
    return iid == IID_ILocomotion && LocomotionClass::Is_Locomotor_Class(clsid) &&
           tv2port_class_registered(clsid);
}

HRESULT Load_Carried_Locomotor_In(IStream* stream, ILocomotion** out) {
    *out = nullptr;
    // Depths 0 to 3 pass, so four loads can be nested and a fifth fails before anything is read
    // from the stream.
    if (CarriedDepth >= CARRIED_DEPTH_LIMIT) return E_FAIL;
    SavedImageScope const keep;
    ++CarriedDepth;
    // The class check is in force only during this load. The former one is put back afterwards, so
    // a nested load returns to its outer load's check.
    TV2_LOAD_CLASS_CHECK const before = tv2port_set_load_class_check(&Is_Carried_Locomotor);
    HRESULT const result = OleLoadFromStream(stream, IID_ILocomotion, reinterpret_cast<void**>(out));
    tv2port_set_load_class_check(before);
    --CarriedDepth;
    // An object handed back along with a failure is released here, so callers get a null pointer
    // on every failure and have nothing to clean up.
    if (FAILED(result) && *out != nullptr) {
        (*out)->Release();
        *out = nullptr;
    }
    return result;
}

// The carried pointer must not be null; Save_Piggyback_Tail calls this only after testing it.
HRESULT Save_Carried_Locomotor_In(IStream* stream, ILocomotion* carried) {
    IPersistStream* persist = nullptr;
    HRESULT result = carried->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
    // A success code with a null pointer is also turned into an error, so the save below has a
    // real object to write.
    if (FAILED(result) || persist == nullptr) return FAILED(result) ? result : E_NOINTERFACE;
    result = OleSaveToStream(persist, stream);
    // Gives back the reference QueryInterface took, whether or not the write succeeded.
    persist->Release();
    return result;
}

} // namespace

HRESULT Load_Carried_Locomotor(IStream* stream, ILocomotion** out) {
    return Load_Carried_Locomotor_In(stream, out);
}

HRESULT Save_Carried_Locomotor(IStream* stream, ILocomotion* carried) {
    return Save_Carried_Locomotor_In(stream, carried);
}

// The old value of carried is overwritten without a release, so it must not hold a live reference
// on entry. After success with a carried locomotor, the caller owns the one reference.
HRESULT Load_Piggyback_Tail(IStream* stream, ILocomotion*& carried) {
    carried = nullptr;
    // Held as a byte because a stream may contain values other than 0 and 1, which a bool cannot
    // represent.
    unsigned char flag = 0;
    ULONG got = 0;
    HRESULT const read = tv2port::typed_read(stream, reinterpret_cast<bool*>(&flag), sizeof flag, &got);
    if (FAILED(read)) return read;
    if (got != sizeof flag) return STG_E_READFAULT;
    // Every value but 1 means nothing is carried: a flag of 0 or 2 returns success with carried
    // null and reads no further.
    if (flag != 1) return S_OK;
    ILocomotion* loaded = nullptr;
    HRESULT const result = Load_Carried_Locomotor(stream, &loaded);
    carried = loaded;
    return result;
}

HRESULT Save_Piggyback_Tail(IStream* stream, ILocomotion* carried) {
    bool const present = carried != nullptr;
    ULONG put = 0;
    HRESULT const wrote = tv2port::typed_write(stream, &present, sizeof present, &put);
    if (FAILED(wrote)) return wrote;
    if (put != sizeof present) return E_FAIL;
    // With nothing carried the tail is the single flag byte, which is where Load_Piggyback_Tail
    // stops reading too.
    if (!present) return S_OK;
    return Save_Carried_Locomotor(stream, carried);
}
