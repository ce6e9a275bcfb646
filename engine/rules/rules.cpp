// The rules object.
#include "rules/rules.h"

RulesClass* Rule = nullptr;

// The rules hold no type references yet.
void RulesClass::Detach(AbstractClass const*, bool) {}
