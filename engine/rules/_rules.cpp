// The rules files the engine keeps loaded: the main rules file start-up chose, the art file and
// the computer players' file.
#include "files/hxini.h"
#include "rules/rules.h"

HXINIClass* RuleINI = nullptr;
HXINIClass ArtINI;
HXINIClass AIINI;
