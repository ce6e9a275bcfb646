// The root of everything the game saves, synchronises or points at: its COM faces, its unique
// number, its save image, its share of the synchronisation CRC and the hook that lets go of a
// dying thing.
#pragma once

#include <windows.h>

#include "foundation/coord.h"
#include "foundation/defines.h"
#include "foundation/noinit.h"
#include "originalsave.h"

class CRCEngine;
class HouseClass;
class TechnoClass;

extern GUID IID_IRTTITypeInfo;

// The answer of every class's GetClassID: its identifier, or E_POINTER without a place for it.
inline HRESULT Give_Class_ID(CLSID* clsid, GUID const& id) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = id;
    return S_OK;
}

// The run-time kind of a thing, the face that the packed targets and the save code ask for.
struct IRTTITypeInfo : public IUnknown {
    virtual RTTIType STDMETHODCALLTYPE What_Am_I() const = 0;
    virtual int STDMETHODCALLTYPE Fetch_ID() const = 0;
    virtual int STDMETHODCALLTYPE Create_ID() = 0;

protected:
    ~IRTTITypeInfo() = default;
};

// What a locomotor tells the object it moves; non-zero when the notice was handled.
struct INoticeSink {
    virtual LONG STDMETHODCALLTYPE INoticeSink_Unknown(DWORD code, DWORD value) = 0;

protected:
    ~INoticeSink() = default;
};

struct INoticeSource {
    virtual void STDMETHODCALLTYPE INoticeSource_Unknown() = 0;

protected:
    ~INoticeSource() = default;
};

class AbstractClass : public IPersistStream, public IRTTITypeInfo, public INoticeSink, public INoticeSource {
public:
    // The bits of KindFlags, which answer kind questions without a virtual call.
    enum : unsigned char {
        KIND_TECHNO = 0x01,
        KIND_OBJECT = 0x02,
        KIND_FOOT = 0x04,
    };

    AbstractClass();
    AbstractClass(NoInitClass const& noinit);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override = 0;

    HRESULT STDMETHODCALLTYPE IsDirty() override;
    // The shared first step of every class's Load: the old address, then the image, checked
    // field by field; the dispatch tables and RefCount stay those of this object.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override = 0;
    // The whole writing step: the object's own address, then its image.
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override = 0;
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;

    virtual ~AbstractClass();

    RTTIType STDMETHODCALLTYPE What_Am_I() const override;
    int STDMETHODCALLTYPE Fetch_ID() const override;
    int STDMETHODCALLTYPE Create_ID() override;

    LONG STDMETHODCALLTYPE INoticeSink_Unknown(DWORD code, DWORD value) override;
    void STDMETHODCALLTYPE INoticeSource_Unknown() override;

    virtual void Init();
    virtual void Detach(AbstractClass const* thing, bool all);
    virtual RTTIType Fetch_RTTI() const = 0;
    virtual int Fetch_Object_Size() const = 0;
    virtual void Compute_CRC(CRCEngine& crc) const;
    virtual HousesType Owner() const;
    virtual HouseClass* Owner_HouseClass() const;
    virtual int Fetch_Heap_ID() const;
    virtual bool Is_Inactive() const;
    virtual Coord Center_Coord() const;
    virtual Coord Destination_Coord(TechnoClass const* techno) const;
    virtual bool On_Ground() const;
    virtual bool In_Air() const;
    virtual Coord As_Coord() const;
    virtual void AI();

    // Toward the other's centre: 0 north, growing clockwise; 0 for none.
    DirType GetTargetDirection(AbstractClass const* other) const;
    // Every techno and team that targets this object or cell forgets it.
    void BecomeUntargetable();

    bool Is_Techno_Kind() const { return (KindFlags & KIND_TECHNO) != 0; }
    bool Is_Object_Kind() const { return (KindFlags & KIND_OBJECT) != 0; }
    bool Is_Foot_Kind() const { return (KindFlags & KIND_FOOT) != 0; }

    // -1 until Create_ID runs; 0 when it ran without a scenario.
    int ID;
    unsigned char KindFlags;
    // Zeroed by the new-object constructor; nothing reads it, and a load keeps it as saved.
    int ReservedWord;
    // Counted only by the classes that override AddRef and Release.
    int RefCount;
    bool Dirty;
};

TV2_ORIGINAL_NAME(AbstractClass, "AbstractClass");
