// Stand-ins of the rules' readers whose owners come later; each answers as an absent key does.
#include "files/hxini.h"
#include "foundation/standin.h"
#include "rules/rules.h"

// The techno types' list readers come with the techno types: until then no name is one of them,
// so a list is never read and none is written.
TypeList<TechnoTypeClass*> HXINIClass::Get_TechnoType_List(char const*, char const*,
                                                           TypeList<TechnoTypeClass*> const& defvalue) const {
    STAND_IN("HXINIClass::Get_TechnoType_List");
    return defvalue;
}

bool HXINIClass::Put_TechnoType_List(char const*, char const*, TypeList<TechnoTypeClass*> const&) {
    STAND_IN("HXINIClass::Put_TechnoType_List");
    return false;
}
