// Smudge objects, which only carry a scorch mark or crater onto the cells it covers, and the map
// file's [Smudge] section.
#pragma once

#include "foundation/coord.h"
#include "objects/object.h"

class INIClass;
class SmudgeTypeClass;

class SmudgeClass : public ObjectClass {
public:
    // Placed at once unless the coordinate is COORD_NONE; placing it writes the smudge into the
    // cells and deletes the object.
    SmudgeClass(SmudgeTypeClass const* type, Coord const& coord, HousesType house = HOUSE_NONE);
    SmudgeClass(NoInitClass const& noinit);
    ~SmudgeClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType STDMETHODCALLTYPE What_Am_I() const override { return RTTI_SMUDGE; }
    RTTIType Fetch_RTTI() const override { return RTTI_SMUDGE; }
    int Fetch_Object_Size() const override { return int(sizeof(SmudgeClass)); }
    ObjectTypeClass const* Class_Of() const override;
    // The cells draw smudges.
    void Draw_It(Point2D const&, TRect<int> const&) override {}
    bool Mark(MarkType mark) override;

    // One line per smudge: "type,x,y,piece", keys counted from 0; only origins (piece 0) are read.
    static void Read_INI(INIClass const& ini);
    // After a saved game's pointers are fixed up: a class pointer that names no type of its kind
    // (whatever was saved at its address) becomes null.
    static void Post_Load_Game();
    static void Write_INI(INIClass& ini);
    static char const* const INI_NAME;

    SmudgeTypeClass* Class;
};

extern GUID CLSID_SmudgeClass;
TV2_ORIGINAL_NAME(SmudgeClass, "SmudgeClass");

extern DynamicVectorClass<SmudgeClass*> Smudges;
