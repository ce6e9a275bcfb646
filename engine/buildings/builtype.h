// Building types, listed in [BuildingTypes].
#pragma once

#include "rules/techtype.h"
#include "rules/typeclass.h"

class INIClass;
class IsometricTileTypeClass;
class OverlayTypeClass;

class BuildingTypeClass : public TechnoTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(BuildingTypeClass)

public:
    BuildingTypeClass(char const* name);
    BuildingTypeClass(NoInitClass const& noinit);
    ~BuildingTypeClass() override;

    // Repairs what the building types of a loaded game cannot carry.
    static void Post_Load_Game();

    // The foundation in cells; without a bib row until the foundations and bibs are read.
    int Width() const { return FoundationWidth; }
    int Height(bool with_bib = false) const {
        (void)with_bib;
        return FoundationHeight;
    }

#if !TV2_EDITION_QM
    // Derives a defence's values from its primary weapon.
    void Calculate_Base_Defense_Values();
#endif

    // The tile the building turns into, set after the rules are read; null for none.
    IsometricTileTypeClass* ToTile;
    // One cell by one until the foundation key is read.
    int FoundationWidth;
    int FoundationHeight;
    // The kind of object the building produces ("Factory"); none for a building that makes
    // nothing.
    RTTIType Factory;
    // Until the building reader reads "CanC4", "FirestormWall" and the bib: C4 works, no wall of
    // fire, no bib.
    bool CanC4 = true;
    bool FirestormWall = false;
    // Until the building reader reads "Wall": no building is a wall.
    bool IsWall = false;
    ShapeSet const* BibShape = nullptr;

    // What the cells need of the type: how far behind it a tall building hides things, the cells
    // it adds to or takes from its cover ((65535, 65535) is an empty entry), the wall overlay it
    // stands for, and the kinds of wall, fence and gate it is.
    int OccupyHeight = 0;
    Point2D AddOccupy[8] = {{65535, 65535}, {65535, 65535}, {65535, 65535}, {65535, 65535},
                            {65535, 65535}, {65535, 65535}, {65535, 65535}, {65535, 65535}};
    Point2D RemoveOccupy[8] = {{65535, 65535}, {65535, 65535}, {65535, 65535}, {65535, 65535},
                               {65535, 65535}, {65535, 65535}, {65535, 65535}, {65535, 65535}};
    bool CanHideThings = false;
    bool Gate = false;
    // Until the building reader reads "InvisibleInGame": seen in game.
    bool InvisibleInGame = false;
    bool LaserFence = false;
    bool LaserFencePost = false;
    int ToOverlay = -1;
    // The building this one is placed onto as an upgrade ("PowersUpBuilding"); empty for none.
    char PowersUpBuilding[25] = {};
    // Reads the cover keys from the type's art section ("OccupyHeight" defaults to `height`).
    void Read_Cover_Art(INIClass const& art, char const* section, int height);
    // The techno type's keys, then the building's own: "Gate", "FirestormWall", "LaserFence" and
    // "LaserFencePost" from the rules, the cover keys and "ToOverlay" from the art of the image. A
    // key that is absent leaves its value as it was.
    bool Read_INI(HXINIClass& ini) override;
};

extern GUID CLSID_BuildingTypeClass;
TV2_ORIGINAL_NAME(BuildingTypeClass, "BuildingTypeClass");
