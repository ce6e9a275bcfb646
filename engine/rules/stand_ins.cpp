// Stand-ins of the rules sections whose readers come later: each answers that its section is
// absent and changes nothing.
#include "foundation/standin.h"
#include "rules/rules.h"

bool RulesClass::General(HXINIClass const&) {
    STAND_IN("RulesClass::General");
    return false;
}

bool RulesClass::Audio_Visual_Rules(HXINIClass const&) {
    STAND_IN("RulesClass::Audio_Visual_Rules");
    return false;
}
