// Mind-control managers: their list, their nodes and their saves.
#include "combat/capturemanager.h"

#include <new>

#include "files/crc.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "winerror.h"

// The project's own: the Windows release keeps its identifier in the game data, so these saves do
// not mix with its.
GUID CLSID_CaptureManagerClass = {
    0x9A4D2B78, 0x1C65, 0x4E3F, {0x86, 0xB1, 0x2A, 0x5E, 0x7C, 0x03, 0xD4, 0x9F}};

DynamicVectorClass<CaptureManagerClass*> CaptureManagerArray;

#if TV2_EDITION_QM
CaptureManagerClass::CaptureManagerClass(TechnoClass* owner, int max_nodes, bool infinite)
    : AbstractClass(), ControlNodes(), MaxControlNodes(max_nodes), InfiniteMindControl(infinite),
      OverloadDeathSoundPlayed(false), OverloadFlashFrames(0), Owner(owner), OverloadDamageDelay(30) {
    ControlNodes.Set_Growth_Step(10);
    CaptureManagerArray.Add(this);
}

CaptureManagerClass::CaptureManagerClass() : CaptureManagerClass(nullptr, 1, false) {}
#else
CaptureManagerClass::CaptureManagerClass(TechnoClass* owner)
    : AbstractClass(), ControlledUnit(nullptr), OriginalOwner(nullptr), Owner(owner) {
    CaptureManagerArray.Add(this);
}

CaptureManagerClass::CaptureManagerClass() : CaptureManagerClass(nullptr) {}
#endif

CaptureManagerClass::CaptureManagerClass(NoInitClass const& noinit)
    : AbstractClass(noinit)
#if TV2_EDITION_QM
      ,
      ControlNodes(noinit)
#endif
{
}

CaptureManagerClass::~CaptureManagerClass() {
#if TV2_EDITION_QM
    for (int i = ControlNodes.Count() - 1; i >= 0; i--) delete ControlNodes[i];
    ControlNodes.Clear();
#endif
    CaptureManagerArray.Delete(this);
}

HRESULT CaptureManagerClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_CaptureManagerClass);
}

RTTIType CaptureManagerClass::Fetch_RTTI() const {
    return RTTI_CAPTUREMANAGER;
}

int CaptureManagerClass::Fetch_Object_Size() const {
    return sizeof(CaptureManagerClass);
}

void CaptureManagerClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    auto id = [](void const* thing) { return static_cast<AbstractClass const*>(thing)->Fetch_ID(); };
#if !TV2_EDITION_QM
    if (ControlledUnit != nullptr) crc(id(ControlledUnit));
    if (OriginalOwner != nullptr) crc(id(OriginalOwner));
#endif
    if (Owner != nullptr) crc(id(Owner));
}

int CaptureManagerClass::GetControlledCount() const {
#if TV2_EDITION_QM
    return ControlNodes.Count();
#else
    return ControlledUnit != nullptr ? 1 : 0;
#endif
}

bool CaptureManagerClass::IsControllingSomething() const {
    return GetControlledCount() > 0;
}

HRESULT CaptureManagerClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT result = AbstractClass::Save(stream, clear_dirty);
#if TV2_EDITION_QM
    if (FAILED(result)) return result;
    int count = ControlNodes.Count();
    result = tv2port::typed_write(stream, &count, sizeof count, nullptr);
    for (int i = 0; i < count && SUCCEEDED(result); i++) {
        // Both are saved as the abstract root they start with.
        AbstractClass* const house = reinterpret_cast<AbstractClass*>(ControlNodes[i]->OriginalOwner);
        AbstractClass* const unit = reinterpret_cast<AbstractClass*>(ControlNodes[i]->Unit);
        result = tv2port::typed_write(stream, &house, sizeof house, nullptr);
        if (SUCCEEDED(result)) result = tv2port::typed_write(stream, &unit, sizeof unit, nullptr);
    }
#endif
    return result;
}

HRESULT CaptureManagerClass::Load(IStream* stream) {
#if TV2_EDITION_QM
    // The image replaces the list's fields; the nodes it held are freed once that happened.
    DynamicVectorClass<ControlNode*> before;
    for (int i = 0; i < ControlNodes.Count(); i++) before.Add(ControlNodes[i]);
    ControlNode** const vector_before = ControlNodes.IsAllocated ? ControlNodes.Vector : nullptr;
#endif
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    Swizzle_Saved(this, Owner);
#if TV2_EDITION_QM
    for (int i = 0; i < before.Count(); i++) delete before[i];
    delete[] vector_before;
    new (&ControlNodes) DynamicVectorClass<ControlNode*>();
    ControlNodes.Set_Growth_Step(10);
    // A failed load holds no node, whose pointers would still be the stream's.
    auto fail = [this](HRESULT why) {
        for (int i = ControlNodes.Count() - 1; i >= 0; i--) delete ControlNodes[i];
        ControlNodes.Clear();
        return why;
    };
    int count = 0;
    ULONG got = 0;
    if (FAILED(tv2port::typed_read(stream, &count, sizeof count, &got)) || got != sizeof count || count < 0) {
        return fail(STG_E_READFAULT);
    }
    // A node is made only once its two pointers arrived, so a count beyond the stream makes none.
    for (int i = 0; i < count; i++) {
        AbstractClass* house = nullptr;
        AbstractClass* unit = nullptr;
        if (FAILED(tv2port::typed_read(stream, &house, sizeof house, &got)) || got != sizeof house) {
            return fail(STG_E_READFAULT);
        }
        if (FAILED(tv2port::typed_read(stream, &unit, sizeof unit, &got)) || got != sizeof unit) {
            return fail(STG_E_READFAULT);
        }
        ControlNode* const node = new (std::nothrow)
            ControlNode{reinterpret_cast<TechnoClass*>(unit), reinterpret_cast<HouseClass*>(house),
                        CDTimerClass<FrameTimerClass>(0)};
        if (node == nullptr) return fail(E_OUTOFMEMORY);
        if (!ControlNodes.Add(node)) {
            delete node;
            return fail(E_OUTOFMEMORY);
        }
        Swizzler.Swizzle(reinterpret_cast<void**>(&node->OriginalOwner));
        Swizzler.Swizzle(reinterpret_cast<void**>(&node->Unit));
    }
#else
    Swizzle_Saved(this, ControlledUnit);
    Swizzle_Saved(this, OriginalOwner);
#endif
    return scope.Keep(S_OK);
}
