// Name comparison and hashing for the type lookups: ASCII case folded, cut to the identifier's
// 24 characters.
#include "foundation/typenames.h"

namespace {

inline unsigned char Fold(char c) {
    unsigned char const u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

} // namespace

unsigned TypeNamesGeneration = 1;

bool Same_Type_Name(char const* id, char const* name) {
    if (id == nullptr || name == nullptr) return false;
    for (int i = 0; i < TYPE_NAME_LENGTH; ++i) {
        unsigned char const a = Fold(id[i]);
        if (a != Fold(name[i])) return false;
        if (a == 0) return true;
    }
    return true;
}

bool Is_None_Name(char const* name) {
    return name != nullptr && (Same_Type_Name("none", name) || Same_Type_Name("<none>", name));
}

// FNV-1a over the folded characters the comparison looks at.
unsigned Type_Name_Hash(char const* name) {
    unsigned hash = 2166136261u;
    for (int i = 0; i < TYPE_NAME_LENGTH && name[i] != 0; ++i) {
        hash ^= Fold(name[i]);
        hash *= 16777619u;
    }
    return hash;
}
