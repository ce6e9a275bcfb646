// The root of every game thing: identity, COM faces, save image and CRC share.
#include "objects/abstract.h"

#include "com/com.h"
#include "files/crc.h"
#include "game/scenario.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "winerror.h"

AbstractClass::AbstractClass() : ID(-1), KindFlags(0), ReservedWord(0), RefCount(0), Dirty(false) {}

// The kind is the class's even before a load: a dying unloaded object is asked it.
AbstractClass::AbstractClass(NoInitClass const&) : KindFlags(0) {}

// A thing that goes before the pointer matching takes its announced address with it: no saved
// reference resolves to freed memory.
AbstractClass::~AbstractClass() {
    Swizzler.Forget(this, nullptr, 0);
    tv2port_original_forget_id(this);
}

HRESULT AbstractClass::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown) *out = static_cast<IPersistStream*>(this);
    if (iid == IID_IPersistStream) *out = static_cast<IPersistStream*>(this);
    if (iid == IID_IPersist) *out = static_cast<IPersist*>(this);
    if (iid == IID_IRTTITypeInfo) *out = static_cast<IRTTITypeInfo*>(this);
    if (*out == nullptr) return E_NOINTERFACE;
    static_cast<IUnknown*>(*out)->AddRef();
    return S_OK;
}

ULONG AbstractClass::AddRef() {
    return 1;
}

ULONG AbstractClass::Release() {
    return 1;
}

HRESULT AbstractClass::IsDirty() {
    return Dirty ? S_OK : S_FALSE;
}

HRESULT AbstractClass::Load(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    long old = 0;
    ULONG got = 0;
    HRESULT result = tv2port::typed_read(stream, &old, sizeof old, &got);
    if (FAILED(result)) return result;
    if (got != sizeof old) return STG_E_READFAULT;
    const int count = RefCount;
    // The kind is the class's, never the stream's: a foreign kind bit would let a cast follow it.
    const unsigned char kinds = KindFlags;
    result = Load_Image(stream, this, Fetch_Object_Size());
    RefCount = count;
    KindFlags = kinds;
    if (FAILED(result)) return result;
    // Announced once the image is whole: a cut image leaves no address to fix references to.
    Swizzler.Here_I_Am(old, this);
    // The word after the kind flags has no use: whatever the stream held, it is zero.
    ReservedWord = 0;
    return result;
}

HRESULT AbstractClass::Save(IStream* stream, BOOL clear_dirty) {
    if (stream == nullptr) return E_POINTER;
    AbstractClass const* self = this;
    HRESULT result = tv2port::typed_write(stream, &self, sizeof self, nullptr);
    if (FAILED(result)) return result;
    result = Save_Image(stream, this, Fetch_Object_Size());
    if (clear_dirty && SUCCEEDED(result)) Dirty = false;
    return result;
}

// The size of the image and a 32-bit address, as the Windows release counts it; nothing sizes
// a buffer from it.
HRESULT AbstractClass::GetSizeMax(ULARGE_INTEGER* size) {
    if (size == nullptr) return E_POINTER;
    size->QuadPart = ULONGLONG(Fetch_Object_Size()) + 4;
    return S_OK;
}

RTTIType AbstractClass::What_Am_I() const {
    return Fetch_RTTI();
}

int AbstractClass::Fetch_ID() const {
    return ID;
}

int AbstractClass::Create_ID() {
    ID = (Scen != nullptr) ? Scen->Get_Unique_ID() : 0;
    return ID;
}

LONG AbstractClass::INoticeSink_Unknown(DWORD, DWORD) {
    return 0;
}

void AbstractClass::INoticeSource_Unknown() {}

void AbstractClass::Init() {}

void AbstractClass::Detach(AbstractClass const*, bool) {}

void AbstractClass::Compute_CRC(CRCEngine& crc) const {
    crc(ID);
    crc(Dirty);
}

HousesType AbstractClass::Owner() const {
    return HOUSE_NONE;
}

HouseClass* AbstractClass::Owner_HouseClass() const {
    return nullptr;
}

int AbstractClass::Fetch_Heap_ID() const {
    return 0;
}

bool AbstractClass::Is_Inactive() const {
    return true;
}

Coord AbstractClass::Center_Coord() const {
    return Coord(0, 0, 0);
}

Coord AbstractClass::Destination_Coord(TechnoClass const*) const {
    return Center_Coord();
}

bool AbstractClass::On_Ground() const {
    return false;
}

bool AbstractClass::In_Air() const {
    return false;
}

Coord AbstractClass::As_Coord() const {
    return Center_Coord();
}

void AbstractClass::AI() {}

DirType AbstractClass::GetTargetDirection(AbstractClass const* other) const {
    if (other == nullptr) return DirType{0, 0};
    Coord const here = Center_Coord();
    Coord const there = other->Center_Coord();
    return DirType::From_Radians(
        fastmath::atan2(double(here.Y) - double(there.Y), double(there.X) - double(here.X)));
}
