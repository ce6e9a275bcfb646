// Shape references: for now each holds the name of its shape file.
#include "files/shpref.h"

#include <cstring>

SHPReference::SHPReference(char const* name) : FileName(nullptr) {
    if (name == nullptr) name = "";
    FileName = new char[std::strlen(name) + 1];
    std::strcpy(FileName, name);
}

SHPReference::~SHPReference() {
    delete[] FileName;
}
