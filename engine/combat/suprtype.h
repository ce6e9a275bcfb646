// Super weapon types, listed in [SuperWeaponTypes]: the effect each fires, its charge time, the
// cursor that aims it, its sidebar picture and the flags the computer players and sidebar read.
#pragma once

#include "foundation/defines.h"
#include "rules/typeclass.h"

class BuildingTypeClass;
class ObjectClass;
class WeaponTypeClass;

typedef struct SHPStruct ShapeSet;

// The built-in effects; the numbers index the ready speech and, for two kinds, the types' list.
enum SuperWeaponType : int {
    SPECIAL_NONE = -1,
    SPECIAL_MULTI_MISSILE = 0,
    SPECIAL_IRON_CURTAIN = 1,
    SPECIAL_LIGHTNING_STORM = 2,
    SPECIAL_RAZEZO_ZAZEVO = 3,
    SPECIAL_CHRONO_WARP = 4,
    SPECIAL_PARA_DROP = 5,
    SPECIAL_AMER_PARA_DROP = 6,
#if TV2_EDITION_QM
    SPECIAL_PSYCHIC_DOMINATOR = 7,
    SPECIAL_SPY_PLANE = 8,
    SPECIAL_GENETIC_CONVERTER = 9,
    SPECIAL_FORCE_SHIELD = 10,
    SPECIAL_PSYCHIC_REVEAL = 11,
    SPECIAL_COUNT = 12,
#else
    SPECIAL_COUNT = 7,
#endif
};

class SuperWeaponTypeClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(SuperWeaponTypeClass)

public:
    // Takes the next place in SuperWeaponTypes and its name as the sidebar picture.
    SuperWeaponTypeClass(char const* name);
    SuperWeaponTypeClass(NoInitClass const& noinit);
    ~SuperWeaponTypeClass() override;

    void Compute_CRC(CRCEngine& crc) const override;
    bool Read_INI(HXINIClass& ini) override;
    // The cursor over a cell with an object under it.
    virtual ActionType What_Action(Cell const& cell, ObjectClass* object) const;

    static SuperWeaponType Special_From_Name(char const* name);
    // The first type aimed with the action; null for none.
    static SuperWeaponTypeClass* From_Action(ActionType action);

    static constexpr int SIDEBAR_IMAGE_SIZE = 25;
    // The picture named by SidebarImage, else the stand-in picture every archive set carries.
    void Fetch_Sidebar_Icon();

    // The type's place in SuperWeaponTypes at construction.
    int HeapIndex;
    WeaponTypeClass* WeaponType;
    // Not read from the rules; only the checksum takes them.
    int Reserved[4];
    // In frames.
    int RechargeTime;
    SuperWeaponType Type;
    ShapeSet const* SidebarIcon;
    ActionType Action;
#if TV2_EDITION_QM
    int SpecialSound;
    int StartSound;
#endif
    BuildingTypeClass* AuxBuilding;
    char SidebarImage[SIDEBAR_IMAGE_SIZE];
    bool UseChargeDrain;
    bool IsPowered;
    bool DisableableFromShell;
#if TV2_EDITION_QM
    int FlashSidebarTabFrames;
    bool AIDefendAgainst;
#endif
    bool PreClick;
    bool PostClick;
    SuperWeaponType PreDependent;
    bool ShowTimer;
    bool ManualControl;
#if TV2_EDITION_QM
    float Range;
    int LineMultiplier;
#endif
};

TV2_ORIGINAL_NAME(SuperWeaponTypeClass, "SuperWeaponTypeClass");

extern GUID CLSID_SuperWeaponTypeClass;

// The speech each kind plays when it becomes ready; empty for none.
extern char const* const SuperWeaponReadySpeech[SPECIAL_COUNT];
