// Stand-ins of the techno objects until their subsystem is built: an empty list and no selection.
#include "foundation/standin.h"
#include "techno/select.h"
#include "rules/techtype.h"
#include "techno/techno.h"

DynamicVectorClass<TechnoClass*> Technos;

// Nothing can be selected yet.
TechnoClass* Best_Selected_Object(Cell const*, ObjectClass*) {
    STAND_IN("Best_Selected_Object");
    return nullptr;
}

TechnoClass::TechnoClass() : RadioClass() {
    KindFlags |= KIND_TECHNO;
}

TechnoClass::TechnoClass(NoInitClass const& noinit) : RadioClass(noinit) {}

// The type's production time.
int TechnoClass::Time_To_Build() const {
    STAND_IN("TechnoClass::Time_To_Build");
    TechnoTypeClass const* const type = Techno_Type_Class();
    return type != nullptr ? type->Time_To_Build() : 0;
}

HouseClass* TechnoClass::Owner_HouseClass() const {
    return House;
}
