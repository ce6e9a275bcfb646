// Sides: their lookups, their share of the CRC and their save form.
#include "houses/side.h"

#include <cstdio>

#include "files/crc.h"
#include "foundation/globals.h"
#include "save/swizzle.h"
#include "winerror.h"

GUID CLSID_SideClass = {0xC53DD372, 0x151E, 0x11D2, {0x81, 0x75, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_LOOKUPS_DEFINED(SideClass, Sides)

SideClass::SideClass(char const* name) : AbstractTypeClass(name), Houses() {
    Enter_Type_List(this, Sides);
}

SideClass::SideClass(NoInitClass const& noinit) : AbstractTypeClass(noinit), Houses(noinit) {}

SideClass::~SideClass() {
    Leave_Type_List(this, Sides, SideClass_Names);
}

HRESULT SideClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_SideClass);
}

RTTIType SideClass::Fetch_RTTI() const {
    return RTTI_SIDE;
}

int SideClass::Fetch_Object_Size() const {
    return int(sizeof(SideClass));
}

int SideClass::Fetch_Heap_ID() const {
    return Sides.ID(const_cast<SideClass*>(this));
}

void SideClass::Compute_CRC(CRCEngine& crc) const {
    AbstractTypeClass::Compute_CRC(crc);
    crc(Houses.Count());
}

HRESULT SideClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = AbstractClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    Houses.Save(stream);
    return S_OK;
}

HRESULT SideClass::Load(IStream* stream) {
    Houses.Clear();
    ++TypeNamesGeneration;
    SwizzleLoadScope scope;
    HRESULT const result = AbstractTypeClass::Load(stream);
    if (FAILED(result)) return result;
    // The image gave the list its header, the growth step included: it starts again as new.
    Houses.Clear();
    Houses.Vector = nullptr;
    Houses.IsValid = true;
    Houses.GrowthStep = 10;
    // The count is checked before a list of that size is made: a side lists countries, of which
    // no game has thousands.
    int count = 0;
    ULONG got = 0;
    if (FAILED(tv2port::typed_read(stream, &count, sizeof count, &got)) || got != sizeof count) {
        std::fprintf(stderr, "houses: side %s: the country list ends before its count\n", IDName);
        return STG_E_READFAULT;
    }
    if (count < 0 || count > COUNTRIES_MAX) {
        std::fprintf(stderr, "houses: side %s: the country list claims %d entries\n", IDName, count);
        return STG_E_READFAULT;
    }
    for (int i = 0; i < count; ++i) {
        int country = 0;
        if (FAILED(tv2port::typed_read(stream, &country, sizeof country, &got)) || got != sizeof country) {
            std::fprintf(stderr, "houses: side %s: the country list ends after %d of %d entries\n", IDName, i,
                         count);
            Houses.Clear();
            return STG_E_READFAULT;
        }
        Houses.Add(country);
    }
    return scope.Keep(S_OK);
}
