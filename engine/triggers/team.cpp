// Teams: what reinforcements ask of a team before the teams' own logic exists.
#include "triggers/tag.h"

#include "triggers/taskforc.h"
#include "triggers/teamtype.h"
#include "units/airctype.h"

bool TeamClass::Has_Air_Transport() const {
    TaskForceClass const* const force = Class != nullptr ? Class->TaskForce : nullptr;
    if (force == nullptr) return false;
    for (int i = 0; i < force->Count && i < TaskForceClass::MAX_MEMBERS; i++) {
        TechnoTypeClass const* const type = force->Members[i].Type;
        if (type != nullptr && type->What_Am_I() == RTTI_AIRCRAFTTYPE && type->Passengers > 0) return true;
    }
    return false;
}
