// Terrain objects on the map: trees, lamp posts, rocks, resource-spawning trees and veinholes,
// as placed from and written to a map file's [Terrain] section.
#pragma once

#include "effects/stage.h"
#include "objects/object.h"

class HXINIClass;
class INIClass;
class TerrainTypeClass;

class TerrainClass : public ObjectClass, public StageClass {
public:
    // A cell other than CELL_NONE places the object there at once.
    TerrainClass(TerrainTypeClass const* type, Cell const& cell);
    TerrainClass();
    TerrainClass(NoInitClass const& noinit);
    ~TerrainClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    void Detach(AbstractClass const* thing, bool all) override;
    RTTIType STDMETHODCALLTYPE What_Am_I() const override { return RTTI_TERRAIN; }
    RTTIType Fetch_RTTI() const override { return RTTI_TERRAIN; }
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;
    void AI() override;
    ObjectTypeClass const* Class_Of() const override;
    bool Limbo() override;
    bool Unlimbo(Coord const& coord, DirType facing) override;
    void Set_Occupy_Bit(Coord const& coord) override;
    void Clear_Occupy_Bit(Coord const& coord) override;
    bool Render(TRect<int>& window, bool force, bool unused = false) override;
    void Draw_It(Point2D const& point, TRect<int> const& window) override;
    void Editor_Draw_It(Point2D const& point, TRect<int> const& window) override;
    bool Mark(MarkType mark) override;
    TRect<int> Get_Render_Rect() const override;
#if TV2_EDITION_QM
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore_defenses, bool unused = false,
                           HouseClass* source_house = nullptr) override;
#else
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore_defenses, bool unused = false) override;
#endif
    MoveType Can_Enter_Cell(CellClass const* cell, FacingType facing, int level, CellClass const* from,
                            bool check) const override;

    bool Catch_Fire() override;
    void Fire_Out() override;
    void Start_To_Crumble();

    // The map file's [Terrain] section: key y * 1000 + x (y * 128 + x before format 4), the
    // type's name as value.
    static void Read_INI(INIClass const& ini);
    // After a saved game's pointers are fixed up: a class pointer that names no type of its kind
    // (whatever was saved at its address) becomes null.
    static void Post_Load_Game();
    static void Write_INI(INIClass& ini);
    static char const* const INI_NAME;

    TerrainTypeClass* Class;
    bool IsOnFire;
    bool IsCrumbling;
    // Always 0; the check sums count them.
    int Unused[2];
    // The render coordinate in absolute map pixels.
    Point2D RenderPixel;

private:
    // Frame and shadow of a draw: `editor` chooses the editor's frames and flags.
    void Draw_Frames(Point2D const& point, TRect<int> const& window, bool editor) const;
    void Compute_Render_Pixel();
};

extern GUID CLSID_TerrainClass;
TV2_ORIGINAL_NAME(TerrainClass, "TerrainClass");

extern DynamicVectorClass<TerrainClass*> Terrains;

// The cell of a map section's cell key in the file's format: (key mod 128, key / 128) before
// format 4 (NewINIFormat), (key mod 1000, key / 1000) from it on.
Cell Cell_From_Key(int key);
