// The sound list. It stays empty until the sound INI is read, so every name is unknown.
#include "sound/voc.h"

#if TV2_EDITION_QM
DynamicVectorClass<VocEntry*> VocArray;
static DynamicVectorClass<VocEntry*>& Sound_List = VocArray;
#else
DynamicVectorClass<VocClass*> Vocs;
static DynamicVectorClass<VocClass*>& Sound_List = Vocs;
#endif

int VocClass::FindIndex(char const* name) {
    if (name == nullptr || Sound_List.Count() == 0) return -1;
    // Records carry their names once the sound INI is read.
    return -1;
}

char const* Voc_Name(int index) {
    if (index < 0 || index >= Sound_List.Count()) return "<none>";
    return "Invalid Voc";
}
