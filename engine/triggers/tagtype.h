// Tag types, as far as a map file's [CellTags] names them.
#pragma once

class TagTypeClass {
public:
    // The type of the name; null for none.
    static TagTypeClass* From_Name(char const* name);
};
