// Tag types, as far as a map file's [CellTags] and the trigger actions name them.
#pragma once

class TagTypeClass {
public:
    // The type of the name; null for none.
    static TagTypeClass* From_Name(char const* name);
    // The type of the name, made when missing; null for "<none>" and "none".
    static TagTypeClass* Find_Or_Make(char const* name);
    char const* ID_Name() const;
    int Fetch_ID() const;
};
