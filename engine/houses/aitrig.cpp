// AI trigger types: construction, the global list and the class's kind; the rest comes with the
// computer players' triggers.
#include "houses/aitrig.h"

#include "foundation/globals.h"
#include "foundation/standin.h"
#include "objects/tracker.h"

AITriggerTypeClass::AITriggerTypeClass(char const* name) : AbstractTypeClass(name) {
    Create_ID();
    AITriggerTypes.Add(this);
}

AITriggerTypeClass::AITriggerTypeClass(NoInitClass const& noinit) : AbstractTypeClass(noinit) {}

AITriggerTypeClass::~AITriggerTypeClass() {
    Detach_This_From_All(this, true);
    AITriggerTypes.Delete(this);
}

HRESULT AITriggerTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_AITriggerTypeClass);
}

RTTIType AITriggerTypeClass::Fetch_RTTI() const {
    return RTTI_AITRIGGERTYPE;
}

int AITriggerTypeClass::Fetch_Object_Size() const {
    return int(sizeof(AITriggerTypeClass));
}

HRESULT AITriggerTypeClass::Load(IStream*) {
    NOT_CARRIED("AITriggerTypeClass::Load");
    return E_NOTIMPL;
}

HRESULT AITriggerTypeClass::Save(IStream*, BOOL) {
    NOT_CARRIED("AITriggerTypeClass::Save");
    return E_NOTIMPL;
}
