// Animation types: their art keys, their images per theater (with the base edition's demand
// loading), the end and middle frames derived from the image, the lookups, CRC and saving.
#include "effects/animtype.h"

#include <cstdio>
#include <cstring>

#include "combat/warhead.h"
#include "display/display.h"
#include "effects/ptype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "files/loaddata.h"
#include "foundation/globals.h"
#include "foundation/typenames.h"
#include "game/scenario.h"
#include "graphics/shape.h"
#include "map/ground_art.h"
#include "map/overtype.h"
#include "objects/tracker.h"
#include "rules/bound.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "sound/voc.h"
#include "originalsave.h"

// Holds the shared settings that animations of one kind read, and finds the artwork they draw
// with. A type enters AnimTypes when constructed, often because another type's key named it, and
// Read_INI later fills it in on top of its current values. Images arrive by two routes: ordinary
// types fetch them in Load_Image or Fetch_Theater_Image, while demand-loaded ones wait until
// Get_Image_Data is called. Load_Image also derives the frame limits from the picture, so it has
// to run before the End and LoopEnd keys are read. A change of theater goes through Init or
// Init_Theater, and a loaded game has its links swizzled and its ordinary images fetched afresh.
GUID CLSID_AnimTypeClass = {0xAE8B33DA, 0x061C, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_LOOKUPS_DEFINED(AnimTypeClass, AnimTypes)

namespace {

TheaterType Scenario_Theater() {
    // Without a scenario the answer is THEATER_NONE, so type loading can run before one exists.
    return Scen != nullptr ? Scen->Theater : THEATER_NONE;
}

// Steps per 900 frames become frames per step: 0 or less never steps. The division is unsigned,
// so more than 900 steps also give 0.
int Frames_Per_Step(int steps) {
    // Whole-number division drops the remainder: 300 steps give 3 frames per step, 450 give 2, and
    // 700 give 1, the same as 900. Testing for 1 or more first keeps zero out of the divisor and
    // negatives out of the unsigned cast.
    return steps >= 1 ? int(900u / unsigned(steps)) : 0;
}

// A type key: a name makes the type when none bears it; "none" or "<none>" clears the pointer.
template <class T>
void Read_Type_Key(HXINIClass const& ini, char const* section, char const* key, T*& field) {
    char buffer[128];
    // A missing key leaves the field as it was. Since an unknown name makes a type, a key may
    // refer to a type whose own section is read later, and reading an animation's keys can
    // lengthen AnimTypes.
    if (ini.Get_String(section, key, "", buffer, sizeof buffer) > 0) field = T::Find_Or_Make(buffer);
}

// Two different failures are kept apart: a missing key returns `current`, a name that matches no
// sound returns `unknown`. The caller decides through `unknown` whether a bad name keeps the old
// sound or clears it.
int Read_Sound_Key(HXINIClass const& ini, char const* section, char const* key, int current, int unknown) {
    char buffer[128];
    if (ini.Get_String(section, key, "", buffer, sizeof buffer) == 0) return current;
    int const sound = VocClass::FindIndex(buffer);
    return sound != -1 ? sound : unknown;
}

// Frames in the image, or 0 without a loaded one.
int Frames_Of(ShapeSet const* image) {
    if (image == nullptr) return 0;
    // The set itself can be present while its data is not, so both pointers are tested, and a
    // negative frame count is read as 0.
    ShapeSet const* data = image->GetData();
    return data != nullptr && data->Frames > 0 ? data->Frames : 0;
}

// Shared placeholder for positions outside the list; the game executable's data may fill it.
char const AnimTypeNameNone[] = "";

} // namespace

// End and LoopEnd start at 0, which Load_Image takes as "not set" and replaces with the image's
// frame count. Sounds start at -1, meaning none, and a Rate of 1 steps on every frame.
AnimTypeClass::AnimTypeClass(char const* name)
    : ObjectTypeClass(name), ArrayIndex(-1), MiddleFrameIndex(0),
#if TV2_EDITION_QM
      MiddleFrameWidth(-1), MiddleFrameHeight(-1), IsImageFound(false),
#endif
      Damage(0.0), Rate(1), Start(0), LoopStart(0), LoopEnd(0), End(0), LoopCount(0), Next(nullptr),
#if TV2_EDITION_QM
      SpawnsParticle(-1), NumParticles(0),
#endif
      DetailLevel(0), TranslucencyDetailLevel(0), RandomLoopDelay{0, 0}, RandomRate{0, 0}, Translucency(0),
      Spawns(nullptr), SpawnCount(0), StartSound(-1), StopSound(-1), BounceAnim(nullptr), ExpireAnim(nullptr),
      TrailerAnim(nullptr), TrailerSeperation(0), Elasticity(double(0.8f)), MinZVel(3.5), MaxZVel(3.5),
      MaxXYVel(15.0), Warhead(nullptr), DamageRadius(0), VerditeSpawnType(nullptr), VerditeSpreadRadius(0),
      YSortAdjust(0), YDrawOffset(0), ZAdjust(0),
#if TV2_EDITION_QM
      MakeInfantry(-1),
#endif
      RunningFrames(0), IsFlamingGuy(false), IsVeins(false), IsMeteor(false), VerditeChainReaction(false),
      IsVerdite(false), HideIfNoOre(false), Bouncer(false), Tiled(false), ShouldUseCellDrawer(true),
      UseNormalLight(false), DemandLoad(false), FreeAfterPlaying(false), IsAnimatedVerdite(false),
      AltPalette(false), Normalized(false), Layer(LAYER_AIR),
#if TV2_EDITION_QM
      DoubleThick(false),
#endif
      Flat(false), Translucent(false), Scorch(false), Flamer(false), Crater(false), ForceBigCraters(false),
      Sticky(false), PingPong(false), Reverse(false), Shadow(false), PsiWarning(false),
      ShouldFogRemove(true) {
    // These members belong to the base class, so they can't stand in the initialiser list and are
    // set here, after the base constructor has run.
    RadarInvisible = true;
    Selectable = false;
    LegalTarget = false;
    Insignificant = true;
    Immune = true;
    JoinsLogicList = true;
    EntersCellContent = false;
    HasFootprint = false;
    // A type that goes away is forgotten as a follow-up.
    AbstractTypePtrTracker.Add(this);
    // The type must be in the list before its index is asked for; until then ArrayIndex holds -1.
    Enter_Type_List(this, AnimTypes);
    ArrayIndex = Entered_Index(this, AnimTypes);
}

// Only passes the tag on to the base: this constructor itself neither enters AnimTypes nor
// registers with the tracker, unlike the one that takes a name.
AnimTypeClass::AnimTypeClass(NoInitClass const& noinit) : ObjectTypeClass(noinit) {}

AnimTypeClass::~AnimTypeClass() {
    // Load can register values kept for addresses inside this object. They are dropped for its
    // whole extent before the memory goes away, so that a later object at the same address doesn't
    // inherit them.
    tv2port_original_forget_kept_values(this, unsigned(sizeof(AnimTypeClass)));
    // A type already marked as having left is not taken out of the tracker a second time.
    if (!AbstractTypesLeaving::Has_Left(this)) AbstractTypePtrTracker.Delete(this);
    Leave_Type_List(this, AnimTypes, AnimTypeClass_Names);
}

HRESULT AnimTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_AnimTypeClass);
}

RTTIType AnimTypeClass::Fetch_RTTI() const {
    return RTTI_ANIMTYPE;
}

int AnimTypeClass::Fetch_Object_Size() const {
    return int(sizeof(AnimTypeClass));
}

int AnimTypeClass::Fetch_Heap_ID() const {
    return ArrayIndex;
}

void AnimTypeClass::Detach(AbstractClass const* thing, bool all) {
    ObjectTypeClass::Detach(thing, all);
    if (Next == thing) Next = nullptr;
}

// Animation types can't be placed or built through the general type interface: this refuses and
// Create_One_Of gives null. Animations are made with AnimClass's constructor or New_Anim.
bool AnimTypeClass::Create_And_Place(Cell const&, HouseClass*) const {
    return false;
}

ObjectClass* AnimTypeClass::Create_One_Of(HouseClass*) const {
    return nullptr;
}

char const* AnimTypeClass::Name_From(int index) {
    // Accepts any index, including the -1 that stands for no animation, and an empty slot in the
    // list. The result is never null.
    if (index < 0 || index >= AnimTypes.Count() || AnimTypes[index] == nullptr) return AnimTypeNameNone;
    return AnimTypes[index]->IDName;
}

int AnimTypeClass::Image_Frame_Count() const {
    int const frames = Frames_Of(ImageData);
    // With shadows the picture frames are the first half of the file, so an image of 40 frames
    // counts as 20.
    return Shadow ? frames / 2 : frames;
}

void AnimTypeClass::Compute_CRC(CRCEngine& crc) const {
    // Chains to AbstractTypeClass directly and not to the immediate base ObjectTypeClass. The
    // checksum depends on the order of the calls as well as on the values, so moving, adding or
    // dropping a line changes the result for every type.
    AbstractTypeClass::Compute_CRC(crc);
    crc(int(Layer));
    crc(Normalized);
    crc(Flat);
    crc(Translucent);
    crc(Scorch);
    crc(Flamer);
    crc(Crater);
    crc(Sticky);
    crc(PingPong);
    crc(Reverse);
    crc(Shadow);
    crc(MiddleFrameIndex);
    crc(Damage);
    crc(VerditeChainReaction);
    crc(Rate);
    crc(Start);
    crc(LoopStart);
    crc(LoopEnd);
    crc(End);
    crc(StartSound);
    crc(StopSound);
#if TV2_EDITION_QM
    crc(NumParticles);
#endif
    crc(DetailLevel);
    crc(TranslucencyDetailLevel);
    crc(RandomLoopDelay.Min);
    crc(RandomLoopDelay.Max);
    crc(Translucency);
    crc(Tiled);
}

bool AnimTypeClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    // When the base class finds nothing to read, no field of this class is touched. Below, most
    // keys pass the current value as their default, so a second file that names only some keys
    // changes only those.
    if (!ObjectTypeClass::Read_INI(ini)) return false;
    char const* section = IDName;
    char buffer[128];

    // The second half of the file holds the shadows: the end frame follows at once.
    bool const shadow = ini.Get_Bool(section, "Shadow", Shadow);
    if (shadow != Shadow) {
        // An End of 40 becomes 20 when shadows are switched on and 40 again when they are switched
        // off. An End of 0 stays 0, leaving the count to Load_Image. LoopEnd is only ever lowered
        // here, so that it doesn't lie past the new End.
        End = shadow ? End / 2 : End * 2;
        if (LoopEnd > End) LoopEnd = End;
        // Has to be stored before Load_Image runs, which halves the frame count according to this
        // flag.
        Shadow = shadow;
    }
    if (ImageName[0] != '\0') {
        // These two flags choose which file is fetched, so they are read only while no image is
        // held.
        if (ImageData == nullptr) {
            Theater = ArtINI.Get_Bool(section, "Theater", Theater);
            NewTheater = ArtINI.Get_Bool(section, "NewTheater", NewTheater);
        }
        // Comes before the End and LoopEnd keys below: the image supplies values where none are
        // set, and a key that is present then overrides them.
        Load_Image(THEATER_NONE);
    }

    if (ini.Get_String(section, "Layer", "", buffer, sizeof buffer) > 0) Layer = Layer_From_Name(buffer);
    AltPalette = ArtINI.Get_Bool(section, "AltPalette", AltPalette);
#if TV2_EDITION_QM
    DoubleThick = ini.Get_Bool(section, "DoubleThick", DoubleThick);
#endif
    Flat = ini.Get_Bool(section, "Flat", Flat);
    Flamer = ini.Get_Bool(section, "Flamer", Flamer);
    Normalized = ini.Get_Bool(section, "Normalized", Normalized);
    Translucent = ini.Get_Bool(section, "Translucent", Translucent);
    Scorch = ini.Get_Bool(section, "Scorch", Scorch);
    Crater = ini.Get_Bool(section, "Crater", Crater);
    ForceBigCraters = ini.Get_Bool(section, "ForceBigCraters", ForceBigCraters);
    Sticky = ini.Get_Bool(section, "Sticky", Sticky);
    PingPong = ini.Get_Bool(section, "PingPong", PingPong);
    Reverse = ini.Get_Bool(section, "Reverse", Reverse);
    PsiWarning = ini.Get_Bool(section, "PsiWarning", PsiWarning);
    VerditeChainReaction = ini.Get_Bool(section, "VerditeChainReaction", VerditeChainReaction);
    // The text is fetched first only to see whether the key is there. Rate holds frames per step
    // while the key holds steps per 900 frames, so the current Rate can't serve as the key's
    // default.
    if (ini.Get_String(section, "Rate", "", buffer, sizeof buffer) > 0) {
        int const steps = ini.Get_Int(section, "Rate", 0);
        Rate = Frames_Per_Step(steps);
        // Kept as the division gives it, since rules may rely on a frozen animation.
        if (steps > 900) {
            std::fprintf(
                stderr, "effects: %s: Rate %d is above 900 steps per 900 frames: the animation never steps\n",
                IDName, steps);
        }
    }
    Damage = ini.Get_Float(section, "Damage", Damage);
    Start = ini.Get_Int(section, "Start", Start);
    End = ini.Get_Int(section, "End", End);
    LoopStart = ini.Get_Int(section, "LoopStart", LoopStart);
    LoopEnd = ini.Get_Int(section, "LoopEnd", LoopEnd);
    LoopCount = ini.Get_Int(section, "LoopCount", LoopCount);
    Read_Type_Key(ini, section, "Next", Next);
    DetailLevel = ini.Get_Int(section, "DetailLevel", DetailLevel);
    TranslucencyDetailLevel = ini.Get_Int(section, "TranslucencyDetailLevel", TranslucencyDetailLevel);
    // The point merely carries the pair, X as the minimum and Y as the maximum; with no key both
    // keep their values.
    TPoint2D<int> const delay =
        ini.Get_Point(section, "RandomLoopDelay", TPoint2D<int>{RandomLoopDelay.Min, RandomLoopDelay.Max});
    RandomLoopDelay = {delay.X, delay.Y};
    Translucency = ini.Get_Int(section, "Translucency", Translucency);
    IsVerdite = ini.Get_Bool(section, "IsVerdite", IsVerdite);
    HideIfNoOre = ini.Get_Bool(section, "HideIfNoOre", HideIfNoOre);
    YSortAdjust = ini.Get_Int(section, "YSortAdjust", YSortAdjust);
#if !TV2_EDITION_QM
    DemandLoad = ini.Get_Bool(section, "DemandLoad", DemandLoad);
    FreeAfterPlaying = ini.Get_Bool(section, "FreeAfterPlaying", FreeAfterPlaying);
#endif
    Elasticity = ini.Get_Float(section, "Elasticity", Elasticity);
    MaxXYVel = ini.Get_Float(section, "MaxXYVel", MaxXYVel);
    MinZVel = ini.Get_Float(section, "MinZVel", MinZVel);
#if TV2_EDITION_QM
    MakeInfantry = ini.Get_Int(section, "MakeInfantry", MakeInfantry);
#endif
    Read_Type_Key(ini, section, "Spawns", Spawns);
    SpawnCount = ini.Get_Int(section, "SpawnCount", SpawnCount);
    IsMeteor = ini.Get_Bool(section, "IsMeteor", IsMeteor);
    IsVeins = ini.Get_Bool(section, "IsVeins", IsVeins);
    VerditeSpreadRadius = ini.Get_Int(section, "VerditeSpreadRadius", VerditeSpreadRadius);
    Read_Type_Key(ini, section, "VerditeSpawnType", VerditeSpawnType);
    IsAnimatedVerdite = ini.Get_Bool(section, "IsAnimatedVerdite", IsAnimatedVerdite);
    ShouldFogRemove = ini.Get_Bool(section, "ShouldFogRemove", ShouldFogRemove);
    IsFlamingGuy = ini.Get_Bool(section, "IsFlamingGuy", IsFlamingGuy);
    RunningFrames = ini.Get_Int(section, "RunningFrames", RunningFrames);
    YDrawOffset = ini.Get_Int(section, "YDrawOffset", YDrawOffset);
    ZAdjust = ini.Get_Int(section, "ZAdjust", ZAdjust);
    StartSound = Read_Sound_Key(ini, section, "StartSound", StartSound, StartSound);
    // "Report" is consulted only when "StartSound" has left no sound, and here an unknown name
    // gives -1.
    if (StartSound == -1) StartSound = Read_Sound_Key(ini, section, "Report", StartSound, -1);
    StopSound = Read_Sound_Key(ini, section, "StopSound", StopSound, StopSound);
    Read_Type_Key(ini, section, "BounceAnim", BounceAnim);
    Read_Type_Key(ini, section, "ExpireAnim", ExpireAnim);
    // A chain of these that comes back to this type never ends: each bounce would make another
    // bouncer, each end another animation of the same kind. The link that closes it is cut.
    auto const cut_loop = [&](char const* key, AnimTypeClass* AnimTypeClass::*link) {
        int steps = 0;
        // The step limit ends walks that circle without meeting this type, such as A to B to C and
        // back to B. A chain without repeats can't be longer than the list, so nothing is lost by
        // stopping there.
        for (AnimTypeClass const* at = this->*link; at != nullptr && steps <= AnimTypes.Count();
             at = at->*link, ++steps) {
            if (at != this) continue;
            std::fprintf(stderr, "effects: %s: [%s] %s leads back to %s; it is not used\n",
                         Bound_File_Name(ini), section, key, section);
            // Only this type's own link is cut. If A already leads to B and B is now read as
            // leading to A, B loses its link while A still leads to B.
            this->*link = nullptr;
            return;
        }
    };
    cut_loop("BounceAnim", &AnimTypeClass::BounceAnim);
    cut_loop("ExpireAnim", &AnimTypeClass::ExpireAnim);
    Read_Type_Key(ini, section, "TrailerAnim", TrailerAnim);
    TrailerSeperation = ini.Get_Int(section, "TrailerSeperation", TrailerSeperation);
    DamageRadius = ini.Get_Int(section, "DamageRadius", DamageRadius);
    Read_Type_Key(ini, section, "Warhead", Warhead);
    Bouncer = ini.Get_Bool(section, "Bouncer", Bouncer);
    Tiled = ini.Get_Bool(section, "Tiled", Tiled);
    ShouldUseCellDrawer = ini.Get_Bool(section, "ShouldUseCellDrawer", ShouldUseCellDrawer);
    UseNormalLight = ini.Get_Bool(section, "UseNormalLight", UseNormalLight);
#if TV2_EDITION_QM
    char particle[32];
    if (ini.Get_String(section, "SpawnsParticle", "", particle, sizeof particle) > 0) {
        // Only a type that exists: the particle types' own lookup would make one of the name.
        SpawnsParticle = -1;
        // The field was set to -1 just before, so an unknown name ends as no particle and not as
        // the previous one; a missing key keeps the previous one.
        for (int i = 0; i < ParticleTypes.Count(); ++i) {
            if (Same_Type_Name(ParticleTypes[i]->IDName, particle)) {
                SpawnsParticle = i;
                break;
            }
        }
    }
    NumParticles = ini.Get_Int(section, "NumParticles", NumParticles);
#endif

    // Larger rates give shorter delays: a pair in increasing order ends as one fixed delay.
    TPoint2D<int> const random = ini.Get_Point(section, "RandomRate", TPoint2D<int>{-1, -1});
    // A coordinate of -1 means that half was not given, and the earlier value stands.
    if (random.X != -1) RandomRate.Min = Frames_Per_Step(random.X);
    if (random.Y == -1) {
        if (RandomRate.Max < 0) RandomRate.Max = 0;
    } else {
        RandomRate.Max = Frames_Per_Step(random.Y);
    }
    // Keeps Min at or below Max for the random pick. "900,300" becomes the range 1 to 3, while
    // "300,900" becomes 3 and 1 and is levelled to 1 and 1.
    if (RandomRate.Min > RandomRate.Max) RandomRate.Min = RandomRate.Max;
    return true;
}

// Builds the file name from IDName, not from ImageName as Load_Image does. `shp_fallback` allows
// the plain .SHP file when the theater has none of its own; without it, a missing theater file
// leaves the type with no image.
void AnimTypeClass::Fetch_Theater_Image(TheaterType theater, bool shp_fallback) {
    char name[GROUND_ART_NAME_SIZE];
    Theater_Art_Name(name, IDName, theater);
    ShapeSet const* image = Cached_Shape(name, true);
    if (image == nullptr && shp_fallback) {
        std::snprintf(name, sizeof name, "%s.SHP", IDName);
        image = Cached_Shape(name, true);
    }
    // The last argument tells whether the type owns the image: false for shapes from the cache,
    // true for the one Get_Image_Data obtains with Owned_Shape.
    Replace_Image(ImageData, ImageAllocated, image, false);
}

void AnimTypeClass::Load_Image(TheaterType theater) {
    // For a demand-loaded type nothing is fetched here; the function only derives the frame values
    // from an image that is already in place. Get_Image_Data relies on this when it calls back
    // after storing the image.
    if (!DemandLoad) {
        if (Theater) {
            Fetch_Normal_Image();
        } else {
            char name[GROUND_ART_NAME_SIZE];
            std::snprintf(name, sizeof name, "%s.SHP", ImageName[0] != '\0' ? ImageName : IDName);
            Theater_Name_Fixup(name, theater);
            ShapeSet const* image = Cached_Shape(name, true);
            // The theater's own file is preferred, and the generic name is tried only when that
            // one is absent.
            if (image == nullptr) {
                Generic_Theater_Name(name);
                image = Cached_Shape(name, true);
            }
            Replace_Image(ImageData, ImageAllocated, image, false);
        }
    }
#if TV2_EDITION_QM
    int frames = 0;
    // Without a countable image End and LoopEnd keep what they had, so a 0 is still open to be
    // filled by a later call.
    if (ImageData == nullptr || !ImageData->Count_Frames(frames)) return;
    if (frames < 0) frames = 0;
    IsImageFound = true;
#else
    ShapeSet const* data = ImageData != nullptr ? ImageData->GetData() : nullptr;
    if (data == nullptr) return;
    int const frames = Frames_Of(ImageData);
#endif
    // Only a 0 is replaced, so numbers from the rules survive, and so does -1, which AnimClass
    // resolves itself. A 40-frame image with shadows gives End 20, and LoopEnd then follows it.
    // Once filled, the values are not derived again when another theater's image takes over.
    if (End == 0) End = Shadow ? frames / 2 : frames;
    if (LoopEnd == 0) LoopEnd = End;
#if TV2_EDITION_QM
    MiddleFrameIndex = frames / 2;
    // Marks the size as not measured yet; the first draw fills it in.
    MiddleFrameWidth = -1;
    MiddleFrameHeight = -1;
#else
    // The first frame of the largest area: a later one must be strictly larger.
    int largest = 0;
    MiddleFrameIndex = 0;
    // Areas of 100, 400 and 400 choose frame 1. If no frame has an area, frame 0 stays chosen.
    for (int frame = 0; frame < frames; ++frame) {
        TRect<int> const bounds = data->GetFrameBounds(frame);
        int const area = bounds.Width * bounds.Height;
        if (area > largest) {
            largest = area;
            MiddleFrameIndex = frame;
        }
    }
#endif
}

void AnimTypeClass::Init(TheaterType theater) {
#if !TV2_EDITION_QM
    static TheaterType last = THEATER_NONE;
    if (Theater_Unchanged(last, theater)) {
        // In an unchanged theater the images held are still right, so only NewTheater types that
        // have none are tried again.
        for (int i = 0; i < AnimTypes.Count(); ++i) {
            AnimTypeClass* type = AnimTypes[i];
            if (type != nullptr && type->NewTheater && type->ImageData == nullptr) type->Load_Image(theater);
        }
        return;
    }
#endif
    for (int i = 0; i < AnimTypes.Count(); ++i) {
        AnimTypeClass* type = AnimTypes[i];
        if (type == nullptr) continue;
        // Demand-loaded types just lose their theater-dependent image here, and the next
        // Get_Image_Data fetches the one for the new theater. Types that depend on no theater keep
        // theirs.
        if (type->DemandLoad) {
            if (type->Theater || type->NewTheater)
                Replace_Image(type->ImageData, type->ImageAllocated, nullptr, false);
        } else if (type->Theater) {
            type->Fetch_Theater_Image(theater, true);
        } else if (type->NewTheater) {
            type->Load_Image(theater);
        }
    }
}

void AnimTypeClass::Init_Theater(TheaterType theater) {
    // Repeating the last theater is skipped, except under Debug_Map, where the image is fetched
    // every time.
    if (!Debug_Map && theater == LastTheater) return;
    if (Theater && !DemandLoad) {
        // Unlike Init, this asks for no .SHP fallback.
        Fetch_Theater_Image(theater, false);
    } else if (NewTheater) {
        Load_Image(theater);
    }
}

// Returns the image, fetching it first for a demand-loaded type that holds none. The method is
// const for its callers but stores the result through `self`, so later calls return at once. If
// neither file name is found the result is null, and the next call tries again.
ShapeSet const* AnimTypeClass::Get_Image_Data() const {
    if (ImageData != nullptr || !DemandLoad) return ImageData;
    AnimTypeClass* self = const_cast<AnimTypeClass*>(this);
    TheaterType const theater = Scenario_Theater();
    std::fprintf(stderr, "effects: Demand loading image for %s\n", IDName);
    char name[GROUND_ART_NAME_SIZE];
    if (Theater) {
        Theater_Art_Name(name, IDName, theater);
    } else {
        std::snprintf(name, sizeof name, "%s.SHP", ImageName[0] != '\0' ? ImageName : IDName);
        if (NewTheater) Theater_Name_Fixup(name, theater);
    }
    ShapeSet const* image = Owned_Shape(name);
    if (image == nullptr) {
        Generic_Theater_Name(name);
        image = Owned_Shape(name);
    }
    Replace_Image(self->ImageData, self->ImageAllocated, image, image != nullptr);
    // Fetches nothing, as DemandLoad is set; it fills the end and middle frames, which could not
    // be known before the image was there.
    self->Load_Image(theater);
    return ImageData;
}

void AnimTypeClass::Free_Image() {
    // DemandLoad is required because only such a type gets its image back by itself, at the next
    // Get_Image_Data. Pointers handed out earlier must not be used after this; the derived frame
    // numbers stay.
    if (!DemandLoad || !FreeAfterPlaying || ImageData == nullptr) return;
    std::fprintf(stderr, "effects: Freeing loaded image for %s\n", IDName);
    Replace_Image(ImageData, ImageAllocated, nullptr, false);
}

HRESULT AnimTypeClass::Load(IStream* stream) {
    // Raised before anything is read, so it changes even when the load then fails.
    ++TypeNamesGeneration;
    HRESULT const result = ObjectTypeClass::Load(stream);
    if (FAILED(result)) return result;
    if (Voxel) Fetch_Voxel_Image();
    // A read rate is 0 to 900; a save from elsewhere may hold any number.
    if (Rate < 0) Rate = 0;
    // The fields hold pointer values from the saving run until the swizzle manager replaces them.
    // This must follow the base load, which reads them, and a new pointer to another object needs
    // its own line here.
    Swizzle_Saved(this, Next);
    Swizzle_Saved(this, ExpireAnim);
    Swizzle_Saved(this, TrailerAnim);
    Swizzle_Saved(this, BounceAnim);
    Swizzle_Saved(this, Spawns);
    Swizzle_Saved(this, Warhead);
    Swizzle_Saved(this, VerditeSpawnType);
    if (!DemandLoad) {
        // The saved image pointer belongs to the saving run: every type fetches its own again.
        if (Theater) {
            // This branch doesn't pass through Load_Image, so the end and middle frames stay as
            // saved.
            Fetch_Theater_Image(Scenario_Theater(), false);
        } else {
#if TV2_EDITION_QM
            // Taken before Load_Image, which resets both sizes to -1.
            int const middle_read[] = {MiddleFrameWidth, MiddleFrameHeight};
#endif
            Load_Image(Scenario_Theater());
#if TV2_EDITION_QM
            // The image leaves the middle frame's size to its first draw: the file's stands until then.
            tv2port_original_keep_read_value(&MiddleFrameWidth, &middle_read[0], sizeof middle_read[0]);
            tv2port_original_keep_read_value(&MiddleFrameHeight, &middle_read[1], sizeof middle_read[1]);
#endif
        }
    }
    return S_OK;
}

HRESULT AnimTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    return ObjectTypeClass::Save(stream, clear_dirty);
}

int Anim_From_Name(char const* name) {
    // The words for "none" are caught before the lookup, so they are never taken for a type's
    // name; like a null name they give -1.
    if (name == nullptr || Is_None_Name(name)) return -1;
    return AnimTypeClass::From_Name(name);
}
