// Super weapon types: their defaults, their lookups and their saves.
#include "combat/suprtype.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "buildings/builtype.h"
#include "combat/weapon.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "objects/object.h"
#include "objects/objtype.h"
#include "sound/voc.h"
#include "save/savemap.h"
#include "save/swizzle.h"

// Builds each super weapon type with defaults, lists it in SuperWeaponTypes, fills it from its
// rules section or a saved game, and answers lookups by kind name and by cursor action. The rules
// reader layers over what is already held: a missing key leaves its field alone, so several rules
// files can be read in turn. Both the rules reader and the loader finish the picture the same way,
// checking SidebarImage first and then fetching SidebarIcon from it. The name tables are indexed
// by SuperWeaponType, so their order must follow that enum in both editions.
GUID CLSID_SuperWeaponTypeClass = {
    0x0CF2BCE7, 0x36E4, 0x11D2, {0xB8, 0xD8, 0x00, 0x60, 0x08, 0xC8, 0x09, 0xED}};

// Matched to a kind by position alone, not by spelling: slot 9 says GeneticMutator here and
// GeneticConverter in SpecialNames. An entry added or moved must sit at its enum number.
char const* const SuperWeaponReadySpeech[SPECIAL_COUNT] = {
    "EVA_NuclearMissileReady",
    "EVA_IronCurtainReady",
    "EVA_LightningStormReady",
    "EVA_RazezozazevoReady",
    "",
    "EVA_ReinforcementsReady",
    "EVA_ReinforcementsReady",
#if TV2_EDITION_QM
    "EVA_PsychicDominatorReady",
    "EVA_SpyPlaneReady",
    "EVA_GeneticMutatorReady",
    "EVA_ForceShieldReady",
    "EVA_PsychicRevealReady",
#endif
};

TYPE_CLASS_LOOKUPS_DEFINED(SuperWeaponTypeClass, SuperWeaponTypes)

namespace {

// The picture's name keeps the first 24 characters.
void Keep_Image(char (&image)[SuperWeaponTypeClass::SIDEBAR_IMAGE_SIZE], char const* name) {
    // Bounded to 24, so a 30-character name gives length 24 and the terminator lands on the last
    // byte, image[24]. The source need not be terminated within that range.
    size_t const length = strnlen(name, sizeof image - 1);
    std::memcpy(image, name, length);
    image[length] = '\0';
}

} // namespace

// HeapIndex takes the count before the type joins the list, which is the place it is about to get:
// with three types listed, the fourth gets 3. The default charge of 4500 frames is five minutes at
// the 900 frames a minute that Read_INI uses.
SuperWeaponTypeClass::SuperWeaponTypeClass(char const* name)
    : AbstractTypeClass(name), HeapIndex(SuperWeaponTypes.Count()),
      WeaponType(nullptr), Reserved{-1, -1, -1, -1}, RechargeTime(4500), Type(SPECIAL_NONE),
      SidebarIcon(nullptr), Action(ACTION_NONE),
#if TV2_EDITION_QM
      SpecialSound(-1), StartSound(-1),
#endif
      AuxBuilding(nullptr), SidebarImage(), UseChargeDrain(false), IsPowered(true),
      DisableableFromShell(false),
#if TV2_EDITION_QM
      FlashSidebarTabFrames(-1), AIDefendAgainst(false),
#endif
      PreClick(false), PostClick(false), PreDependent(SPECIAL_NONE), ShowTimer(false), ManualControl(false)
#if TV2_EDITION_QM
      ,
      Range(0.0f), LineMultiplier(0)
#endif
{
    // The picture is named after the type only where the name is a bare file name.
    if (ObjectTypeClass::Is_Bare_Stem(IDName)) Keep_Image(SidebarImage, IDName);
    Enter_Type_List(this, SuperWeaponTypes);
}

// Sets none of this class's fields and does not enter SuperWeaponTypes itself.
SuperWeaponTypeClass::SuperWeaponTypeClass(NoInitClass const& noinit) : AbstractTypeClass(noinit) {}

SuperWeaponTypeClass::~SuperWeaponTypeClass() {
    Leave_Type_List(this, SuperWeaponTypes, SuperWeaponTypeClass_Names);
}

HRESULT SuperWeaponTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_SuperWeaponTypeClass);
}

RTTIType SuperWeaponTypeClass::Fetch_RTTI() const {
    return RTTI_SUPERWEAPONTYPE;
}

int SuperWeaponTypeClass::Fetch_Object_Size() const {
    return int(sizeof(SuperWeaponTypeClass));
}

// Searches the list for the present position rather than returning HeapIndex, which is fixed at
// construction and can differ once the list changes.
int SuperWeaponTypeClass::Fetch_Heap_ID() const {
    return SuperWeaponTypes.ID(const_cast<SuperWeaponTypeClass*>(this));
}

HRESULT SuperWeaponTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractTypeClass::Save(stream, clear_dirty);
}

HRESULT SuperWeaponTypeClass::Load(IStream* stream) {
    // Counted before the base load, so the generation moves on even when that load fails.
    ++TypeNamesGeneration;
    SwizzleLoadScope scope;
    HRESULT const result = AbstractTypeClass::Load(stream);
    if (FAILED(result)) return result;
    // The picture is the loaded archives' business, fetched again by its name.
    SidebarIcon = nullptr;
    SidebarImage[SIDEBAR_IMAGE_SIZE - 1] = '\0';
    if (!ObjectTypeClass::Is_Bare_Stem(SidebarImage)) SidebarImage[0] = '\0';
    Fetch_Sidebar_Icon();
    // Both pointers still hold the values written by the saving session and must not be followed
    // until they are swizzled.
    Swizzle_Saved(this, WeaponType);
    Swizzle_Saved(this, AuxBuilding);
    return scope.Keep(S_OK);
}

namespace {

char const* const SpecialNames[SPECIAL_COUNT] = {
    "MultiMissile",     "IronCurtain",  "LightningStorm",   "RazezoZazevo", "ChronoWarp",
    "ParaDrop",         "AmerParaDrop",
#if TV2_EDITION_QM
    "PsychicDominator", "SpyPlane",     "GeneticConverter", "ForceShield",  "PsychicReveal",
#endif
};

#if TV2_EDITION_QM
// The expansion's refusing cursor over what a force shield cannot cover.
constexpr ActionType ACTION_FORCE_SHIELD_REFUSED = ActionType(70);
#endif

// An empty or unknown name keeps the kind read before.
SuperWeaponType Read_Kind(HXINIClass const& ini, char const* section, char const* key,
                          SuperWeaponType current) {
    char buffer[40];
    if (ini.Get_String(section, key, "", buffer, sizeof buffer) == 0) return current;
    SuperWeaponType const kind = SuperWeaponTypeClass::Special_From_Name(buffer);
    return kind != SPECIAL_NONE ? kind : current;
}

#if TV2_EDITION_QM
// A name VocClass does not know gives -1 and is ignored, so a misspelt sound leaves the earlier
// one playing.
int Read_Sound(HXINIClass const& ini, char const* section, char const* key, int current) {
    char buffer[128];
    if (ini.Get_String(section, key, "", buffer, sizeof buffer) == 0) return current;
    int const sound = VocClass::FindIndex(buffer);
    return sound != -1 ? sound : current;
}
#endif

// Differs from Read_Kind on an unknown name: the result is action 0, not the current action. Only
// a missing or empty entry keeps the current one.
ActionType Read_Action(HXINIClass const& ini, char const* section, ActionType current) {
    char buffer[128];
    if (ini.Get_String(section, "Action", "", buffer, sizeof buffer) == 0) return current;
    for (int i = 0; i < ACTION_COUNT; ++i) {
        // Gaps in ActionName are null and must be skipped, since strcasecmp cannot take null.
        if (ActionName[i] != nullptr && strcasecmp(ActionName[i], buffer) == 0) return ActionType(i);
    }
    return ActionType(0);
}

} // namespace

void SuperWeaponTypeClass::Fetch_Sidebar_Icon() {
    // Sized exactly for the longest name: 24 characters, the four of ".SHP" and the terminator
    // make 29, which is SIDEBAR_IMAGE_SIZE + 4.
    char name[SIDEBAR_IMAGE_SIZE + 4];
    std::snprintf(name, sizeof name, "%s.SHP", SidebarImage);
    SidebarIcon = ObjectTypeClass::Load_Cached_Shape(name, true);
    if (SidebarIcon == nullptr) SidebarIcon = ObjectTypeClass::Load_Cached_Shape("XXICON.SHP", true);
}

bool SuperWeaponTypeClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    // A base class failure returns before any field declared here is touched.
    if (!AbstractTypeClass::Read_INI(ini)) return false;
    char const* const section = IDName;

    WeaponType = TGet_Class(ini, section, "WeaponType", WeaponType);
    Action = Read_Action(ini, section, Action);
    IsPowered = ini.Get_Bool(section, "IsPowered", IsPowered);
    DisableableFromShell = ini.Get_Bool(section, "DisableableFromShell", DisableableFromShell);
#if TV2_EDITION_QM
    FlashSidebarTabFrames = ini.Get_Int(section, "FlashSidebarTabFrames", FlashSidebarTabFrames);
    AIDefendAgainst = ini.Get_Bool(section, "AIDefendAgainst", AIDefendAgainst);
#endif
    PreClick = ini.Get_Bool(section, "PreClick", PreClick);
    PostClick = ini.Get_Bool(section, "PostClick", PostClick);
    ShowTimer = ini.Get_Bool(section, "ShowTimer", ShowTimer);
#if TV2_EDITION_QM
    SpecialSound = Read_Sound(ini, section, "SpecialSound", SpecialSound);
    StartSound = Read_Sound(ini, section, "StartSound", StartSound);
    Range = float(ini.Get_Float(section, "Range", Range));
    LineMultiplier = ini.Get_Int(section, "LineMultiplier", LineMultiplier);
#endif
    Type = Read_Kind(ini, section, "Type", Type);
    PreDependent = Read_Kind(ini, section, "PreDependent", PreDependent);
    AuxBuilding = TGet_Class(ini, section, "AuxBuilding", AuxBuilding);
    UseChargeDrain = ini.Get_Bool(section, "UseChargeDrain", UseChargeDrain);
    ManualControl = ini.Get_Bool(section, "ManualControl", ManualControl);
    // Minutes; a written 0 keeps the time read before, which map rules lean on.
    float const minutes = float(ini.Get_Float(section, "RechargeTime", 0.0));
    // A time past the frame counter's range is no time at all and keeps the earlier one.
    float const frames = minutes * 900.0f;
    // The range test comes before the cast because converting an out-of-range float to int is
    // undefined; it also turns away NaN, which fails both comparisons. Fractions of a frame are
    // cut: 0.5 minutes gives 450, and 0.0025 gives 2.25, stored as 2.
    if (minutes != 0.0f && frames > -2147483648.0f && frames < 2147483648.0f) RechargeTime = int(frames);

    char image[256];
    ini.Get_String(section, "SidebarImage", SidebarImage, image, sizeof image);
    // Cut to 24 characters before the test, so the name judged is exactly the one Keep_Image would
    // store. A refused name leaves the old picture name, and the fetch below runs either way.
    image[SIDEBAR_IMAGE_SIZE - 1] = '\0';
    if (image[0] == '\0' || ObjectTypeClass::Is_Bare_Stem(image)) {
        Keep_Image(SidebarImage, image);
    } else {
        std::fprintf(stderr, "combat: %s: SidebarImage \"%s\" is not a file name; %s is kept\n", IDName,
                     image, SidebarImage);
    }
    Fetch_Sidebar_Icon();
    return true;
}

// The result depends on the order of these calls, so machines comparing checksums must feed the
// same fields in the same order. The pointers stay out, as addresses differ from one run to the
// next.
void SuperWeaponTypeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractTypeClass::Compute_CRC(crc);
    crc(HeapIndex);
    crc(int(Action));
    for (int value : Reserved) crc(value);
    crc(IsPowered);
    crc(DisableableFromShell);
    crc(PreClick);
    crc(PostClick);
    crc(int(PreDependent));
    crc(ShowTimer);
    crc(RechargeTime);
    crc(int(Type));
    crc(UseChargeDrain);
    crc(ManualControl);
}

ActionType SuperWeaponTypeClass::What_Action(Cell const& cell, ObjectClass* object) const {
    (void)cell;
#if TV2_EDITION_QM
    // The shield may be aimed only at a building whose house counts PlayerPtr as an ally. Bare
    // ground, a unit or an unallied building leaves owner null or fails the test, and the refusing
    // cursor is returned instead of Action.
    if (Type == SPECIAL_FORCE_SHIELD) {
        HouseClass const* const owner =
            object != nullptr && object->What_Am_I() == RTTI_BUILDING ? object->Owner_HouseClass() : nullptr;
        if (owner == nullptr || !owner->Is_Ally(PlayerPtr)) return ACTION_FORCE_SHIELD_REFUSED;
    }
#else
    (void)object;
#endif
    return Action;
}

// Ignores case and returns the matching slot as the kind, so "ironcurtain" gives 1,
// SPECIAL_IRON_CURTAIN. Null and unknown names both give SPECIAL_NONE, which Read_Kind takes as a
// sign to keep its current value.
SuperWeaponType SuperWeaponTypeClass::Special_From_Name(char const* name) {
    if (name == nullptr) return SPECIAL_NONE;
    for (int i = 0; i < SPECIAL_COUNT; ++i) {
        if (strcasecmp(SpecialNames[i], name) == 0) return SuperWeaponType(i);
    }
    return SPECIAL_NONE;
}

// List order decides between types sharing an action. ACTION_NONE is matched like any other value,
// so it finds the first type still holding that default.
SuperWeaponTypeClass* SuperWeaponTypeClass::From_Action(ActionType action) {
    for (int i = 0; i < SuperWeaponTypes.Count(); ++i) {
        if (SuperWeaponTypes[i]->Action == action) return SuperWeaponTypes[i];
    }
    return nullptr;
}
