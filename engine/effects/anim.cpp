// Animation objects: construction, the per-frame stepping with loops, ping-pong, reverse play and
// follow-ups, the damage per step, the middle frame's marks, attaching to objects, saving, and the
// drawing of a frame with its translucency, drawer, tint, tiling, flatness and shadow.
#include "effects/anim.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "combat/combat.h"
#include "combat/warhead.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/animtype.h"
#include "effects/psys.h"
#include "effects/ptype.h"
#include "files/callback.h"
#include "files/crc.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "graphics/lightconvert.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "session/session.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overlay.h"
#include "map/overtype.h"
#include "map/smudtype.h"
#include "map/verdite.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "sound/voc.h"
#include "rules/techtype.h"
#include "techno/techno.h"
#include "units/infantry.h"
#include "units/infatype.h"

GUID CLSID_AnimClass = {0x0E272DC3, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

// The default constructor adds each new animation here, and the coordinate constructor does so
// through it. The destructor takes it out again, except for one whose ID is -2, which it looks for
// in MoveFlashes.
DynamicVectorClass<AnimClass*> Anims;

namespace {

// Draw flags for the animations spawned in this file and the default of the ShapeFlags field. The
// landing explosion in Land_Bounce passes 0x2600 instead.
constexpr int ANIM_FLAGS = 0x600;

// The low 8 bits of the loops the type asks for; 0 and 1 both play once.
unsigned char Loops_For(int count, int factor) {
    // The product is formed before the mask, in unsigned arithmetic so that it may wrap. Count 3
    // with factor 2 gives 6; count -1 gives 255, which End_Of_Pass treats as endless; 128 with
    // factor 2 is 256, masked to 0, and so plays once.
    unsigned const loops = unsigned(count) * unsigned(factor < 2 ? 1 : factor) & 0xFFu;
    return loops <= 1 ? 1 : static_cast<unsigned char>(loops);
}

// No other animation rides on the object.
bool Last_Attached(AnimClass const* self, ObjectClass const* object) {
    // Asked before an owner's Fire_Out, so that an object with several riders is put out when the
    // last of them goes. Cost is one walk of the whole list.
    for (int i = 0; i < Anims.Count(); ++i) {
        if (Anims[i] != self && Anims[i]->OwnerObject == object) return false;
    }
    return true;
}

// A sum of rules values as the game's 32-bit arithmetic wraps it, computed without overflow.
int Wrapped(long long a, long long b) {
    // The sum is exact in 64 bits and then cut to its low 32: 2147483647 + 1 comes back as
    // -2147483648.
    return int(static_cast<unsigned>(a + b));
}

int Random_Between(int low, int high) {
    // With no scenario there is no random source, and the low end stands in for the draw.
    return Scen != nullptr ? Scen->RandomNumber(low, high) : low;
}

// A thrown animation's launch: a modulus that truncates to 0 counts as 1, said once per type so
// that a bad rules value is seen without flooding the log.
int Launch_Modulus(double value, AnimTypeClass const* type) {
    // A velocity range of 0.8 truncates to 0 and would be a division by zero in Random_Remainder.
    // Negative values pass through, as Random_Remainder works with the magnitude.
    int const n = fastmath::Trunc32(value);
    if (n != 0) return n;
    static std::set<AnimTypeClass const*> told;
    if (told.insert(type).second)
        std::fprintf(stderr, "effects: %s: a launch speed range of 0 is taken as 1\n", type->IDName);
    return 1;
}

int Random_Remainder(int n) {
    // Taken in 64 bits so that the most negative int can be negated. The result lies in 0 to |n| -
    // 1: a draw of -7 with n = 5 gives 2. n must not be 0, which Launch_Modulus ensures for its
    // callers.
    long long const r = Scen != nullptr ? Scen->RandomNumber() : 0;
    return int((r < 0 ? -r : r) % (n < 0 ? -(long long)n : (long long)n));
}

// The float 1.4 widened to double; the rounding is part of the value, so writing 1.4 would change
// the flight paths slightly.
constexpr double BOUNCE_GRAVITY = 1.399999976158142;

AnimTypeClass* Splash(bool last) {
    // Null when the list is empty, so callers test the result before spawning.
    if (Rule == nullptr || Rule->SplashList.Count() == 0) return nullptr;
    return const_cast<AnimTypeClass*>(Rule->SplashList[last ? Rule->SplashList.Count() - 1 : 0]);
}

// A thrown animation comes down: a splash on water under the bridge height, otherwise its
// explosion, its spawns and, low enough, resource sown around the spot.
void Land_Bounce(AnimClass& anim) {
    // AI calls this after Bounce_AI has moved the object to its bounce position, and deletes the
    // animation right after. Water and solid ground are exclusive: a splash returns before any
    // damage, spawn or sowing.
    AnimTypeClass const* type = anim.Type;
    Coord const at = anim.Bounce.Get_Bounce_Coord();
    Coord const here = anim.Center_Coord();
    int const z = here.Z;
    // The height of a bridge deck over this ground. A piece at or above it counts as having hit
    // something over the water, so it explodes instead of splashing.
    int const g = Map.Get_Height_GL(here) + BRIDGE_LEPTON_HEIGHT;
    CellClass& cell = Map[here];
    if (&cell != &MapClass::Invalid_Cell() && cell.Land == LAND_WATER && z < g) {
        // Three leptons up, so the splash stands above the wake placed at the same spot.
        Coord const raised(here.X, here.Y, here.Z + 3);
        // A meteor takes the last entry of SplashList and leaves no wake; other debris takes the
        // first entry, with the wake if the rules name one.
        if (type->IsMeteor) {
            if (AnimTypeClass* splash = Splash(true))
                new AnimClass(splash, raised, 0, 1, ShapeFlags_Type(ANIM_FLAGS));
        } else {
            if (Rule != nullptr && Rule->Wake != nullptr)
                new AnimClass(Rule->Wake, here, 0, 1, ShapeFlags_Type(ANIM_FLAGS));
            if (AnimTypeClass* splash = Splash(false))
                new AnimClass(splash, raised, 0, 1, ShapeFlags_Type(ANIM_FLAGS));
        }
        return;
    }
    // The fraction is dropped, so a type with Damage 0.9 explodes with 0.
    int const damage = fastmath::Trunc32(type->Damage);
    // Damage and light depend on the type having an ExpireAnim; a type without one lands with
    // neither.
    if (type->ExpireAnim != nullptr) {
        // The -30 is a depth adjustment; being non-zero, it replaces the type's own ZAdjust in the
        // constructor.
        new AnimClass(type->ExpireAnim, at, 0, 1, ShapeFlags_Type(0x2600), -30);
        Explosion_Damage(at, damage, nullptr, type->Warhead, true, nullptr);
        Combat_Lighting(at, damage, type->Warhead, false, 0);
    }
    if (type->Spawns != nullptr && type->SpawnCount >= 1) {
        // Two draws are added, so SpawnCount 3 gives 0 to 6 pieces, with more ways to reach the
        // middle numbers than the ends.
        int const n = Random_Between(0, type->SpawnCount) + Random_Between(0, type->SpawnCount);
        for (int i = 0; i < n; ++i) new AnimClass(type->Spawns, at, 0, 1, ShapeFlags_Type(ANIM_FLAGS));
    }
    // The height test uses the object's centre, so a piece that ends at bridge height sows nothing
    // on the ground below.
    if (type->IsVerdite && z < g && type->VerditeSpawnType != nullptr) {
        int const radius = type->VerditeSpreadRadius;
        int const cx = at.X / 256, cy = at.Y / 256;
        for (int i = -radius; i <= radius; ++i) {
            for (int j = -radius; j <= radius; ++j) {
                // The distance is truncated before the comparison, which makes the disc generous.
                // Radius 2 keeps even its corners (2.83 becomes 2) and fills the 5 by 5 square;
                // radius 3 loses just the four corners (4.24 becomes 4).
                if (fastmath::Trunc32(fastmath::sqrt(double(i * i + j * j))) > radius) continue;
                Cell const c(short(cx + i), short(cy + j));
                CellClass& spot = Map[c];
                if (&spot == &MapClass::Invalid_Cell() || !spot.Can_Verdite_Germinate(nullptr)) continue;
                // One of four overlay types that follow each other in the list, starting at the
                // spawn type. Both random numbers are drawn before the range check, so a cell
                // rejected there uses up as many as one that is sown.
                int const index = type->VerditeSpawnType->HeapID + Random_Between(0, 3);
                int const data = Random_Between(0, 2);
                if (index < 0 || index >= OverlayTypes.Count()) continue;
                new OverlayClass(OverlayTypes[index], c, HOUSE_NONE);
                // Written after the overlay is made, so the drawn 0 to 2 is the value that stays
                // in the cell.
                spot.OverlayData = static_cast<unsigned char>(data);
                spot.Register_For_Redraw();
            }
        }
    }
}

} // namespace

// The common base of the coordinate constructor as well, so its defaults hold wherever that one
// sets nothing. DamageAccumulator begins at 1.0, which lets a type with any positive Damage hurt
// on its first step; LoopsLeft 1 is a single play.
AnimClass::AnimClass()
    : ObjectClass(), StageClass(), Type(nullptr), OwnerObject(nullptr), CustomDrawer(nullptr),
      CustomDrawerIndex(-1), PaletteName{}, Intensity(1000), ZAdjust(0), YSortAdjust(0),
      FlamingGuyTarget(COORD_NONE), FlamingGuySteps(0), IsBuildingAnim(false), ForceTranslucent(false),
      IsPaused(false), IsWatchingStage(false), WatchedStage(0),
#if TV2_EDITION_QM
      IsPlayingReversed(false),
#endif
      Bounce(), TranslucencyLevel(0), IsFinished(false), AttachedBullet(nullptr), OwnerHouse(nullptr),
      Delay(0), DamageAccumulator(1.0), ShapeFlags(ShapeFlags_Type(ANIM_FLAGS)), IsBouncing(false),
      LoopsLeft(1), UseCellDrawer(false), IsCellAnim(false), IsInert(false), IsFogged(false), IsDying(false),
      IsEnding(false), SkipFirstFrame(true), IsInvisible(false),
      IsDisabled(false), StartSoundController{}, StopSoundController{} {
    Timer = 0;
    Create_ID();
    StartSoundController.Init();
    StopSoundController.Init();
    Anims.Add(this);
}

// Order matters here: the type's open frame ends are settled before a reversed play reads LoopEnd,
// the object is placed before the bounce reads its centre, and Start comes last because its sound
// and marks use the final position.
AnimClass::AnimClass(AnimTypeClass* type, Coord const& coord, int delay, int loops, ShapeFlags_Type flags,
                     int z_adjust, bool reversed)
    : AnimClass() {
    Delay = delay;
    ShapeFlags = flags;
    Type = type;
    if (Type == nullptr) {
        // The delegated constructor has already put the object in Anims, so it is retired through
        // Delete_Me and not just abandoned. Type stays null, which the other methods check for.
        Delete_Me();
        return;
    }
    YSortAdjust = Type->YSortAdjust;
    Fix_Type_Ends();
    // Zero means "use the type's value", so a caller cannot ask for a plain 0 when the type has
    // its own adjustment.
    ZAdjust = z_adjust != 0 ? z_adjust : Type->ZAdjust;
    int const rate = Pick_Rate(false);
    Timer = rate;
    Rate = rate;
    Stage = 0;

    Location = coord;
    // Flying layers go to the rules' flight level, the others down to the ground. Both calls need
    // Location set first.
    if (Type->Layer == LAYER_AIR || Type->Layer == LAYER_TOP) {
        Set_Height(Rule != nullptr ? Rule->FlightLevel : 0);
    } else {
        Set_Height_AGL(0);
    }
#if TV2_EDITION_QM
    if (reversed) IsPlayingReversed = true;
    if (Type->Reverse || IsPlayingReversed) {
        // Played backwards from the last loop frame: with LoopEnd 10 the stage starts at 9, and
        // End_Of_Pass ends the pass once it reaches 0.
        Stage = Type->LoopEnd - 1;
        Step = -1;
    }
#else
    (void)reversed;
    if (Type->Reverse) {
        // In this edition a reverse play begins on LoopEnd itself, and End_Of_Pass closes the pass
        // at the type's Start.
        Stage = Type->LoopEnd;
        Step = -1;
    }
#endif
    if (Type->Bouncer || Type->IsMeteor) {
        // Thrown debris and meteors fly with the debris code.
        IsBouncing = true;
        double const xy = Type->MaxXYVel;
        if (Type->IsMeteor) {
            // With MaxXYVel 20 the modulus is 40, the draw 0 to 39 and the velocity component -20
            // to 19.
            int const r1 = Random_Remainder(Launch_Modulus(2.0 * xy, Type));
            int const r2 = Random_Remainder(Launch_Modulus(2.0 * xy, Type));
            int const r3 = Scen != nullptr ? Scen->RandomNumber() % 20 : 0;
            Vector3 velocity(float(r1 - xy), float(r2 - xy), float(Type->MinZVel));
            // Meteors always come in from the same half of the compass.
            if (velocity.X < -velocity.Y) {
                velocity.X = -velocity.X;
                velocity.Y = -velocity.Y;
            }
            // Between 51 and 70 steps of flight, since the magnitude of the draw is at most 19.
            int const steps = 70 - (r3 < 0 ? -r3 : r3);
            // The start is found by walking back from the target, so that `steps` moves at this
            // velocity end on coord. With MinZVel -30 and 60 steps the meteor begins 1800 leptons
            // above it. This relies on Bounce_AI keeping a meteor's path straight.
            Coord const from(fastmath::Trunc32(coord.X - double(steps) * velocity.X),
                             fastmath::Trunc32(coord.Y - double(steps) * velocity.Y),
                             fastmath::Trunc32(coord.Z - double(steps) * velocity.Z));
            Unlimbo(from, DirType{0, 0});
            // Center_Coord is read after Unlimbo, so the flight begins where the object was really
            // put.
            Bounce.Init(Center_Coord(), Type->Elasticity, BOUNCE_GRAVITY, 0.0, velocity, 0.0);
        } else {
            Unlimbo(coord, DirType{0, 0});
            // The + 1 makes the top speed reachable: from 10 to 15 the modulus is 6, the draw 0 to
            // 5 and the speed 10 to 15.
            int const zmod = Launch_Modulus(Type->MaxZVel - Type->MinZVel + 1.0, Type);
            int const xymod = Launch_Modulus(2.0 * xy, Type);
            // The draws are used for Z, then Y, then X. Reordering them would send debris
            // elsewhere for the same random sequence.
            int const r1 = Random_Remainder(zmod);
            int const r2 = Random_Remainder(xymod);
            int const r3 = Random_Remainder(xymod);
            Vector3 const velocity(float(r3 - xy), float(r2 - xy), float(r1 + Type->MinZVel));
            Coord start = Center_Coord();
            // Ten leptons up, so that the piece starts clear of the ground it is thrown from.
            start.Z += 10;
            Bounce.Init(start, Type->Elasticity, BOUNCE_GRAVITY, 0.0, velocity, 0.0);
        }
    } else {
        Unlimbo(coord, DirType{0, 0});
    }
    if (Rule != nullptr && Type == Rule->DropZoneAnim) {
        // Leptons to whole cells: 1536 gives a radius of 6, and anything below 256 gives 0.
        int const radius = Rule->DropZoneRadius / 256;
        Map.RevealArea2(&coord, radius, PlayerPtr, 0, false, false, false, false);
        Map.RevealArea2(&coord, radius, PlayerPtr, 0, false, false, false, true);
    }
    LoopsLeft = Loops_For(Type->LoopCount, loops);
    // With a delay, AI calls Start once the countdown runs out, so a waiting animation makes no
    // sound and leaves no marks yet.
    if (Delay == 0) Start();
}

// Unlike the default constructor it sets no defaults and does not add the object to Anims.
AnimClass::AnimClass(NoInitClass const& noinit) : ObjectClass(noinit), StageClass(noinit) {}

AnimClass::~AnimClass() {
    // Comes first, so that others can let go of this object while its fields are still whole.
    Detach_This_From_All(this, true);
    // Owner, cells and map layers are touched only while a game is active; the image, sounds and
    // lists below are released in either case.
    if (GameActive) {
        // After Delete_Me the owner is already null, as Attach_To clears it. This branch serves an
        // attached animation that is destroyed directly.
        if (OwnerObject != nullptr && Last_Attached(this, OwnerObject)) {
            OwnerObject->Fire_Out();
            OwnerObject->HasParachute = false;
        }
        if (Type != nullptr && Type->IsVeins) Map[Center_Coord()].Flags &= ~CellClass::FLAG_VEIN_ATTACK;
        if (!IsInLimbo) {
            ObjectClass::Limbo();
            Map.Remove(this);
        }
    }
    if (Type != nullptr) Type->Free_Image();
    StartSoundController.End();
    StopSoundController.End();
    StartSoundController.Release();
    StopSoundController.Release();
    // Such an animation is kept in MoveFlashes, and looking for it in Anims would leave a dangling
    // entry there.
    if (ID == -2) {
        Leave_List(MoveFlashes, this);
    } else {
        Leave_List(Anims, this);
    }
}

HRESULT AnimClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_AnimClass);
}

// Const for the animation, but it writes to the shared type: the first animation to ask settles
// the -1 marks for all others of that type. End must come before LoopEnd, which copies it.
void AnimClass::Fix_Type_Ends() const {
    if (Type == nullptr) return;
    if (Type->End == -1) {
        Type->Get_Image_Data();
        Type->End = Type->Image_Frame_Count();
    }
    if (Type->LoopEnd == -1) Type->LoopEnd = Type->End;
}

// A first play uses the random range if either end is non-zero and Max is not below Min; {4, 2} is
// ignored and the fixed Rate stands. A follow-up looks at Min first and then at Max. {0, 5} draws
// 0 to 5 either way.
int AnimClass::Pick_Rate(bool follow_up) const {
    RandomStruct const& range = Type->RandomRate;
    int rate = Type->Rate;
    if (!follow_up) {
        if ((range.Min != 0 || range.Max != 0) && range.Max >= range.Min)
            rate = Random_Between(range.Min, range.Max);
    } else if (range.Min != 0) {
        rate = Random_Between(range.Min, range.Max);
    } else if (range.Max != 0) {
        rate = Random_Between(0, range.Max);
    }
    // Applied last, so that a random rate is adjusted to the game speed like a fixed one.
    if (Type->Normalized) rate = Options.Normalize_Delay(rate);
    return rate;
}

bool AnimClass::Is_Playing_Reversed() const {
#if TV2_EDITION_QM
    return Type->Reverse || IsPlayingReversed;
#else
    return Type->Reverse;
#endif
}

// Runs at construction without delay, when AI has counted a delay down, and when End_Of_Pass
// switches to the next type. A random pause between loops also sets Delay, so sound, middle marks
// and chain reaction repeat after each such pause.
void AnimClass::Start() {
    Mark(MARK_CHANGE);
    if (Type == nullptr) return;
    if (!IsInert && Type->StartSound != -1) {
        VocClass::PlayAt(Type->StartSound, Center_Coord(), &StartSoundController);
    } else {
        // After a switch to a silent next type this cuts off the sound of the type before.
        StartSoundController.Stop();
    }
    StopSoundController.Stop();
    // A middle at frame 0 is handled here; AI's own test leaves index 0 out, so it does not happen
    // twice.
    if (Type->MiddleFrameIndex == 0) Middle();
    if (!IsInert && Type->VerditeChainReaction) Chain_Reaction();
}

// Uses up the verdite in the cell under the animation, throws a piece of debris one time in three,
// explodes, and then has the map work out the cell again. Does nothing where no verdite lies.
void AnimClass::Chain_Reaction() {
    Coord const centre = Center_Coord();
    CellClass& cell = Map[centre];
    int const verdite = cell.Verdite_Type_Here();
    if (verdite == -1) return;
    // One more than the stored stage: OverlayData 11 asks for a reduction of 12.
    cell.Reduce_Verdite(cell.OverlayData + 1);
    VerditeClass const* kind = verdite < Verdites.Count() ? Verdites[verdite] : nullptr;
    if (kind != nullptr && kind->Debris.Count() > 0 && Scen != nullptr) {
        int const r = Scen->RandomNumber();
        // The second random number is drawn only when the first passes, so the count of draws
        // depends on the outcome.
        if ((r < 0 ? -r : r) % 3 == 0) {
            AnimTypeClass const* debris = kind->Debris[Scen->RandomNumber(0, kind->Debris.Count() - 1)];
            Coord const at(centre.X, centre.Y, centre.Z + 10);
            AnimClass* piece =
                new AnimClass(const_cast<AnimTypeClass*>(debris), at, 0, 1, ShapeFlags_Type(ANIM_FLAGS));
            // The debris takes the colour of the verdite and the light of the cell it came from.
            piece->Set_Remap_And_Light(kind->Color, &cell);
        }
    }
    Explosion_Damage(Location, Rule != nullptr ? Rule->VerditeExplosionDamage : 0, nullptr,
                     Rule != nullptr ? Rule->C4Warhead : nullptr, false, nullptr);
    // Done after the reduction and the explosion, since both may have changed what the cell holds;
    // the zones follow the attributes.
    cell.Recalc_Attributes(-1);
    Map.Update_Cell_Zone(cell.CellID);
    Map.Update_Cell_Subzones(cell.CellID);
}

// The animation's effect at its middle frame: particles in the edition that has them, then a
// scorch or a crater sized by that frame. Start calls it for index 0, AI for later ones.
void AnimClass::Middle() {
    if (Type == nullptr) return;
    ShapeSet const* image = Type->Get_Image_Data();
    ShapeSet const* data = image != nullptr ? image->GetData() : nullptr;
    // The mark's size when the type has no image to measure.
    int width = 30, height = 30;
#if TV2_EDITION_QM
    if (data != nullptr) {
        // Measured once and kept in the type; -1 means not measured yet. Later animations of the
        // type reuse the numbers.
        if (Type->MiddleFrameWidth == -1 || Type->MiddleFrameHeight == -1) {
            TRect<int> const bounds = data->GetFrameBounds(Type->MiddleFrameIndex);
            Type->MiddleFrameWidth = bounds.Width;
            Type->MiddleFrameHeight = bounds.Height;
        }
        width = Type->MiddleFrameWidth;
        height = Type->MiddleFrameHeight;
    }
    // Comes before the height test below, so a high animation still gives off its particles.
    if (Type->SpawnsParticle >= 0 && Type->SpawnsParticle < ParticleTypes.Count() && GasSystem != nullptr) {
        ParticleTypeClass* kind = ParticleTypes[Type->SpawnsParticle];
        Coord const at = Center_Coord();
        for (int i = 0; i < Type->NumParticles; ++i) GasSystem->Spawn_Particle(kind, at);
    }
#else
    if (data != nullptr) {
        if (Type->MiddleFrameIndex >= 0 && Type->MiddleFrameIndex < data->Frames) {
            TRect<int> const bounds = data->GetFrameBounds(Type->MiddleFrameIndex);
            width = bounds.Width;
            height = bounds.Height;
        } else {
            // An index outside the image has no frame to measure, and the marks are asked for with
            // size 0.
            width = height = 0;
        }
    }
#endif
    Coord const centre = Center_Coord();
    // Ground marks need the animation within 29 leptons of the ground; an air burst leaves none.
    if (Get_Height_AGL() > 29) return;
    if (Type->Scorch) {
        // A type with Scorch alone scorches each time. With Scorch and Crater the draw is scaled
        // to between 0 and 1 and decides evenly; without a scenario the crater wins. No number is
        // drawn unless both are set.
        bool const scorch =
            !Type->Crater ||
            (Scen != nullptr && Scen->RandomNumber(0, 2147483646) * 4.656612877414201e-10 < 0.5);
        if (scorch) {
            SmudgeTypeClass::Scorch_The_Ground(centre, width, height, false);
            return;
        }
    }
    if (Type->Crater) {
        Map[centre].Reduce_Verdite(6);
        // Big craters ignore the frame's size and ask for 300 by 300.
        if (Type->ForceBigCraters) {
            SmudgeTypeClass::Crater_The_Ground(centre, 300, 300, true);
        } else {
            SmudgeTypeClass::Crater_The_Ground(centre, width, height, false);
        }
    }
}

#if !TV2_EDITION_QM
void AnimClass::Vein_Attack_AI() {
    // The overlay of grown veins, which a vein attack needs at its full 48 stages and off a ramp.
    constexpr int VEIN_OVERLAY = 126;
    CellClass& cell = Map[Center_Coord()];
    ObjectClass* const first = cell.OccupierPtr;
    // The first occupant, the overlay and the slope must all still suit an attack. If not, the
    // animation ends at its next AI pass, but any occupants may still be hurt in this one.
    if (first == nullptr || first->Get_Height_AGL() > 0 || cell.OverlayTypeIndex != VEIN_OVERLAY ||
        cell.OverlayData < 48 || cell.SlopeIndex != 0) {
        IsEnding = true;
    }
    // Damage falls on even frames only, half as often as the method runs.
    if (first == nullptr || Frame % 2 != 0 || Rule == nullptr) return;
    for (ObjectClass* object = first; object != nullptr;) {
        // The victim may leave the cell's list as it dies.
        ObjectClass* const next = object->NextObject;
        if (object->Is_Techno_Kind()) {
            TechnoClass* const techno = static_cast<TechnoClass*>(object);
            TechnoTypeClass const* const type = techno->Techno_Type_Class();
            // An object without type data counts as not immune. Those more than 5 leptons above
            // the ground are out of reach.
            if ((type == nullptr || !type->ImmuneToVeins) && !techno->Has_Ability(ABILITY_VEIN_PROOF) &&
                techno->Strength > 0 && techno->IsAlive && techno->Get_Height_AGL() <= 5) {
                // A local copy, so that whatever Take_Damage does to its argument leaves the rules
                // value alone.
                int damage = Rule->VeinDamage;
                techno->Take_Damage(damage, 0, Rule->VeinholeWarhead, nullptr, false);
            }
        }
        object = next;
    }
}
#endif

// One logic step, in an order that matters. Running figures and visibility come first, then thrown
// pieces, which return early. Pending ends, the skipped first pass and the delay follow. What
// remains is the frame step with its damage, middle marks and end of pass. IsAlive is asked again
// after calls that may delete the object.
void AnimClass::AI() {
    if (Type == nullptr) return;
    if (!IsInert && Type->StartSound != -1) VocClass::UpdateAt(Center_Coord(), &StartSoundController);
    if (Type->IsFlamingGuy) {
        // Both this and the base step may delete the figure, hence a check after each.
        Flaming_Guy_AI();
        if (!IsAlive) return;
        ObjectClass::AI();
        if (!IsAlive) return;
    }
    // Visibility is worked out anew on every pass. If several of these tests apply to one type,
    // the last one decides.
    if (Type->PsiWarning) IsInvisible = !Psychic_Detector_Covers_Cell(OwnerHouse, &Map[Center_Coord()]);
    if (Rule != nullptr && Type == Rule->Behind) IsInvisible = !Options.ShowHidden;
    if (Type->HideIfNoOre) {
        CellClass const& cell = Map[Center_Coord()];
        IsInvisible =
            &cell == &MapClass::Invalid_Cell() || cell.Verdite_Type_Here() == -1 || cell.OverlayData == 0;
    }
#if TV2_EDITION_QM
    // Repeated each pass, so the place for the coming infantryman stays reserved. Make_Infantry
    // lifts it before placing him.
    if (Type->MakeInfantry != -1) Set_Occupy_Bit(Location);
#endif
    // Checked before the frame advances, so the watch ends on the pass after the awaited stage was
    // reached.
    if (IsWatchingStage && WatchedStage == Stage) IsWatchingStage = false;
    // A thrown piece goes no further than this block: no trailer, no delay and no frame stepping.
    if (IsBouncing) {
        int const result = Bounce_AI();
        if (result == 1 || result == 2) {
            Land_Bounce(*this);
            // Bounce_AI may already have deleted a piece that came to rest; Delete_Me returns at
            // once for an object no longer alive.
            Delete_Me();
        }
        return;
    }
    if (IsAlive && !IsEnding && Type->TrailerAnim != nullptr) {
        int const every = Type->TrailerSeperation;
        // A separation of 4 leaves a trail on frames 0, 4, 8; 0 turns the trail off and must be
        // caught before the remainder. The count runs on the game's frame, so such animations
        // trail in step with each other.
        if (every == 1 || (every != 0 && Frame % every == 0)) {
            new AnimClass(Type->TrailerAnim, Center_Coord(), 1, 1, ShapeFlags_Type(ANIM_FLAGS));
        }
    }
    // A building on the spot ends the drop zone marker.
    if (Rule != nullptr && Type == Rule->DropZoneAnim && Map[Center_Coord()].Cell_Building() != nullptr)
        IsEnding = true;
    // Detach, Vein_Attack_AI and the verdite check only raise the flag; the deletion happens here,
    // on a later pass.
    if (IsEnding) {
        Delete_Me();
        return;
    }
    // The first pass does nothing further, so the opening frame is shown in full. A delay of 3
    // therefore starts on the fourth pass.
    if (SkipFirstFrame) {
        SkipFirstFrame = false;
        return;
    }
    if (Delay != 0) {
        if (--Delay == 0) Start();
        return;
    }
    if (!IsAlive) return;
#if !TV2_EDITION_QM
    if (Type->IsVeins) Vein_Attack_AI();
#endif
    if (Type->IsAnimatedVerdite) {
        Coord const base = Center_Coord();
        // The overlay belonging to this animation lies 384 leptons, one and a half cells, back in
        // X and Y. When that cell no longer holds an overlay with this type as its CellAnim, the
        // animation ends.
        CellClass const& cell = Map[Coord(base.X - 384, base.Y - 384, base.Z)];
        int const overlay = cell.OverlayTypeIndex;
        if (overlay < 0 || overlay >= OverlayTypes.Count() || OverlayTypes[overlay]->CellAnim != Type)
            IsEnding = true;
    }
    Fix_Type_Ends();
    Mark(MARK_CHANGE);
    // After the redraw mark, so a paused animation is still redrawn but keeps its frame.
    if (IsDisabled || IsPaused) return;
    if (!Graphic_Logic()) return;
    int const stage = Stage;

    if (Type->Damage > 0.0 && !IsBouncing) {
        bool const on_terrain = OwnerObject != nullptr && OwnerObject->Fetch_RTTI() == RTTI_TERRAIN;
        // Fractions are saved up until they make a whole point. With Damage 0.3 and a start of
        // 1.0, the first step reaches 1.3, deals 1 and keeps 0.3; the next point falls three steps
        // later, at 1.2. On terrain the build-up is five times as fast.
        DamageAccumulator += on_terrain ? 5.0 * Type->Damage : Type->Damage;
        if (DamageAccumulator >= 1.0 && !IsInert) {
            // Capped before the conversion, as a double beyond the int range cannot be converted.
            int const damage = DamageAccumulator >= 2147483647.0 ? 2147483647 : int(DamageAccumulator);
            DamageAccumulator -= damage;
            WarheadTypeClass const* warhead = nullptr;
            if (Rule != nullptr)
                warhead = std::strcmp(Type->IDName, "INVISO") == 0 ? Rule->C4Warhead : Rule->FlameDamage2;
            Explosion_Damage(Center_Coord(), damage, nullptr, warhead, true, nullptr);
            // The explosion can take this animation with it, and the rest must not run then.
            if (!IsAlive) return;
        }
    }
    // Stage counts from the type's Start: with Start 5 and a middle at 8 this is stage 3. The sum
    // is taken in 64 bits.
    if (Type->MiddleFrameIndex != 0 && (long long)Type->Start + stage == Type->MiddleFrameIndex &&
        !IsBouncing)
        Middle();
    End_Of_Pass(stage);
}

// Decides whether the pass is over and what comes next: another loop, the next type in the same
// object, an infantryman, or deletion. Returning early means the pass goes on.
void AnimClass::End_Of_Pass(int stage) {
    AnimTypeClass const* type = Type;
    int const loops = LoopsLeft;
    // Rules may hold any frame numbers: the differences are taken wide.
    long long const s = stage, start = type->Start, loop_end = type->LoopEnd, end = type->End;
    // All but the last pass stop at LoopEnd, the last one runs on to End. With Start 0, LoopEnd
    // 10, End 20 and three loops, the passes stop at stages 10, 10 and 20.
    long long limit;
    if (type->PingPong) {
        if (loops > 1) {
            if (s == start || s >= loop_end - start) {
                // Turning round is not the end of a pass: the loop count stays as it is.
                Step = -Step;
                return;
            }
            limit = loop_end - start;
        } else {
            if (s == 0 || s >= end) {
                Step = -Step;
                return;
            }
            limit = end;
        }
    } else {
        limit = loops > 1 ? loop_end - start : end;
    }
    if (s < limit) {
#if TV2_EDITION_QM
        bool const reversed = Is_Playing_Reversed();
        // A forward type with a shadow stops at LoopEnd even on its last pass, because the later
        // frames of its image are shadows. A reversed one stops at stage 0.
        if (type->Shadow && !reversed) {
            if (s < loop_end - start) return;
        } else if (reversed) {
            if (s > 0) return;
        } else {
            return;
        }
#else
        // Below the limit a pass can still be over: a shadowed type at LoopEnd, or a reversed one
        // back at its Start.
        bool ends = false;
        if (type->Shadow && s >= loop_end - start) ends = true;
        if (!ends && type->Reverse && s <= start) ends = true;
        if (!ends) return;
#endif
    }

    // 255 is endless and is not counted down. 0, as Shorten_Attached_Anims sets it, falls through
    // to the end.
    if (LoopsLeft != 0 && LoopsLeft != 255) --LoopsLeft;
    if (LoopsLeft != 0) {
        // Forward play goes back to LoopStart, made relative to Start: LoopStart 12 with Start 10
        // is stage 2. Reversed play goes back up to LoopEnd.
        Stage =
            Is_Playing_Reversed() ? type->LoopEnd : int(Wrapped(type->LoopStart, -(long long)type->Start));
        // While this delay runs Render draws nothing, and AI calls Start when it is over.
        if (type->RandomLoopDelay.Min != 0 || type->RandomLoopDelay.Max != 0)
            Delay = Random_Between(type->RandomLoopDelay.Min, type->RandomLoopDelay.Max);
        return;
    }
    if (type->Next != nullptr) {
        // The object lives on as the next type, keeping its place, owner and list entry.
        Type = type->Next;
        Fix_Type_Ends();
        IsEnding = false;
        // Taken without the minimum of Loops_For: a LoopCount of 0 still plays one pass, as the
        // loop test above ends on 0.
        LoopsLeft = static_cast<unsigned char>(Type->LoopCount & 0xFF);
        // Unlike a new animation, a follow-up must first build up a whole point before it does
        // damage.
        DamageAccumulator = 0.0;
        int const rate = Pick_Rate(true);
        Timer = rate;
        Rate = rate;
        Stage = Type->Start;
        Start();
        return;
    }
#if TV2_EDITION_QM
    // False means the infantryman could not be placed yet: the animation stays and tries again.
    if (type->MakeInfantry != -1 && !Make_Infantry()) return;
#endif
    IsFinished = true;
    Delete_Me();
}

#if TV2_EDITION_QM
// True means the animation is finished, also where there is nothing to make or nobody to own it;
// false means try again. Only the failed placing returns false.
bool AnimClass::Make_Infantry() {
    // The animation's own reservation would otherwise stand on the very spot the infantryman
    // needs. AI sets it again if a retry follows.
    Clear_Occupy_Bit(Location);
    if (Rule == nullptr || Type->MakeInfantry < 0 || Type->MakeInfantry >= Rule->AnimToInfantry.Count())
        return true;
    // Without a living owner he goes to the first house of the Civilian side. If there is none, a
    // defeated owner keeps him and a null one makes nothing.
    if (OwnerHouse == nullptr || OwnerHouse->IsDefeated) {
        int const civilian = SideClass::From_Name("Civilian");
        for (int i = 0; i < Houses.Count(); ++i) {
            HouseClass* house = Houses[i];
            if (house != nullptr && house->Class != nullptr && civilian != -1 &&
                house->Class->Side == civilian) {
                OwnerHouse = house;
                break;
            }
        }
    }
    if (OwnerHouse == nullptr) return true;
    InfantryTypeClass const* kind = Rule->AnimToInfantry[Type->MakeInfantry];
    ObjectClass* made = kind != nullptr ? kind->Create_One_Of(OwnerHouse) : nullptr;
    if (made == nullptr || !made->Unlimbo(Location, DirType::From_Dir256(96))) {
        // Left unplaced it would stay in the lists for good: it goes, and the next step tries again.
        if (made != nullptr) {
            std::fprintf(stderr, "effects: %s: the infantryman it makes cannot be placed: deleted\n",
                         Type->IDName);
            delete made;
        }
        // One stage back, so that the next step comes to the end of the pass again.
        --Stage;
        return false;
    }
    CellClass const& cell = Map[Center_Coord()];
    if (cell.Is_Bridge_Here() && Location.Z > cell.Center_Coord().Z) {
        // Taken up and put down around the change, so that he is marked on the deck and not on the
        // ground below.
        made->Mark(MARK_UP);
        made->OnBridge = true;
        made->Mark(MARK_DOWN);
    }
    if (!OwnerHouse->IsHuman) static_cast<InfantryClass*>(made)->QueueMission(MISSION_HUNT, false);
    return true;
}
#endif

// Moves a thrown piece by one step of its bounce, hurts what lies near a bounce, and returns the
// bounce result, by which AI decides on the landing.
int AnimClass::Bounce_AI() {
    int const result = Bounce.AI();
    // Meteors fall in a straight line.
    if (Type->IsMeteor) Bounce.Velocity.Z = float(Bounce.Velocity.Z + Bounce.Gravity);
    if (result == BounceClass::BOUNCE_AT_REST) Delete_Me();
    Coord const at = Bounce.Get_Bounce_Coord();
    if (result == BounceClass::BOUNCE_BOUNCED) {
        if (Type->BounceAnim != nullptr)
            new AnimClass(Type->BounceAnim, Center_Coord(), 0, 1, ShapeFlags_Type(ANIM_FLAGS));
        CellClass const& cell = Map[at];
        ObjectClass* next = nullptr;
        for (ObjectClass* o = &cell != &MapClass::Invalid_Cell() ? cell.OccupierPtr : nullptr; o != nullptr;
             o = next) {
            // Read before the damage, since an object that dies may leave the cell's list.
            next = o->NextObject;
            Coord const c = o->Center_Coord();
            // The sum of both distances, not the straight line: 100 and 60 leptons measure 160
            // against DamageRadius.
            int const measure = std::abs(c.X - at.X) + std::abs(c.Y - at.Y);
            if (measure > Type->DamageRadius) continue;
            // The type keeps its damage: the hit gets a copy to wear down.
            int damage = fastmath::Trunc32(Type->Damage);
            o->Take_Damage(damage, Tactical::Z_Lepton_To_Pixel(measure), Type->Warhead, nullptr, false,
                           false);
        }
    }
    // Last, so that the bounce animation above still appears where the piece was before this step.
    Set_Coord(at);
    return result;
}

namespace {

// Leptons moved per frame; a cell of 256 takes about 14 frames.
constexpr int FLAMING_GUY_STEP = 18;

// The 16-bit direction from the centre towards the point, as the running code measures it.
int Flaming_Guy_Dir(Coord const& from, Coord const& to) {
    // Y grows southwards, so its difference is turned round. North gives 0, east 16383, south
    // 32767 and west -16383; the factor is 32767 divided by pi.
    double const theta = fastmath::atan2(double(from.Y - to.Y), double(to.X - from.X));
    return fastmath::Trunc32((theta - 1.5707963267948966) * -10430.060040584269);
}

// The running frame group of the direction: octants counted clockwise from north, reversed.
int Flaming_Guy_Group(int dir) {
    // Direction 0 is octant 0 and group 7; east, 16383, is octant 2 and group 5. The + 1 before
    // the halving centres each octant on its compass point.
    unsigned const octant = (((unsigned(dir) >> 12) + 1) >> 1) % 8;
    return 7 - int(octant);
}

// True for the cell itself and for a bridge in the west or north neighbour.
bool Bridge_Around(Cell const& cell) {
    if (Map[cell].Is_Bridge_Here()) return true;
    if (Map[Adjacent_Cell(cell, FACING_W)].Is_Bridge_Here()) return true;
    return Map[Adjacent_Cell(cell, FACING_N)].Is_Bridge_Here();
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

} // namespace

// Never returns 0, because the caller divides by it. A negative count is passed on, and the caller
// takes its magnitude. The message comes once per type.
int AnimClass::Running_Frames() const {
    int const frames = Type != nullptr ? Type->RunningFrames : 1;
    if (frames != 0) return frames;
    static std::set<AnimTypeClass const*> told;
    if (told.insert(Type).second)
        std::fprintf(stderr, "effects: %s: RunningFrames of 0 is taken as 1\n", Type->IDName);
    return 1;
}

// Whether the figure may step into a cell. More than two levels above the ground of a bridge cell,
// only the deck's occupation matters; otherwise land kind, walls, occupation and climb are tested.
bool AnimClass::Is_Valid_Flaming_Guy_Cell(Cell const& where) const {
    CellClass const& cell = Map[where];
    if (&cell == &MapClass::Invalid_Cell()) return false;
    int const z = Center_Coord().Z;
    int const ground = LEVEL_LEPTON_H * cell.Level;
    if (cell.Is_Bridge_Here() && z - ground > 2 * LEVEL_LEPTON_H)
        return (cell.AltOccupationFlags & 0xE0) == 0;
    if (cell.Land == LAND_ROCK || cell.Land == LAND_WALL || cell.Land == LAND_TUNNEL) return false;
    int const overlay = cell.OverlayTypeIndex;
    if (overlay >= 0 && overlay < OverlayTypes.Count() && OverlayTypes[overlay] != nullptr &&
        OverlayTypes[overlay]->IsWall)
        return false;
    if ((cell.OccupationFlags & 0xE0) != 0) return false;
    // Limits climbing to two levels; a drop may be of any depth.
    return ground - z <= 2 * LEVEL_LEPTON_H;
}

// Picks the centre of a neighbouring cell to run to: towards the best water nearby, or else in a
// random direction. COORD_NONE means there is nowhere to go, and the callers let the figure
// collapse.
Coord AnimClass::Next_Flaming_Guy_Coord() {
    Coord const here = Center_Coord();
    int const cx = here.X / 256, cy = here.Y / 256;
    int best = 10000, bx = 0, by = 0;
    bool found = false;
    // A block of 10 by 10 cells, from 5 below to 4 above the figure's own in each axis.
    for (int i = cx - 5; i <= cx + 4; ++i) {
        for (int j = -5; j <= 4; ++j) {
            Cell const c(short(i), short(cy + j));
            CellClass const& cell = Map[c];
            if (&cell == &MapClass::Invalid_Cell() || !Map.In_Local_Radar(c, true)) continue;
            // Water under a bridge, or with one to its west or north, does not count.
            if (cell.Land != LAND_WATER || Bridge_Around(c)) continue;
            int score = 0;
            if (i != cx || j != 0) {
                score = fastmath::Trunc32(fastmath::sqrt(double((i - cx) * (i - cx) + j * j)));
                // Cells further along X or Y are favoured by 3: water 4 cells along X scores 1 and
                // beats water 2 cells the other way, which scores 2. On equal scores the cell
                // scanned first stays.
                if (j > 0 || i > cx) score -= 3;
            }
            if (score < best) {
                best = score;
                bx = i;
                by = cy + j;
                found = true;
            }
        }
    }
    if (found) {
        // One cell at most in each axis: the diagonal step first, then X alone, then Y alone.
        int const u = cx + Sign(bx - cx), w = cy + Sign(by - cy);
        Cell const tries[] = {Cell(short(u), short(w)), Cell(short(u), short(cy)), Cell(short(cx), short(w))};
        for (Cell const& c : tries) {
            if (Is_Valid_Flaming_Guy_Cell(c)) return Cell_Centre(c);
        }
    }
    // The eight neighbours in turn from a random facing. The number is drawn only if no step
    // towards water was possible.
    int const r = Random_Between(0, 7);
    Cell const centre{short(cx), short(cy)};
    for (int k = 0; k < 8; ++k) {
        Cell const c = Adjacent_Cell(centre, FacingType((r + k) % 8));
        if (Is_Valid_Flaming_Guy_Cell(c)) return Cell_Centre(c);
    }
    return COORD_NONE;
}

void AnimClass::Flaming_Guy_Collapse() {
    FlamingGuyTarget = COORD_NONE;
    IsDying = true;
    Timer = 1;
    Rate = 1;
    // The collapse begins behind the eight running groups: with 6 frames per direction at stage
    // 49. Timer and Rate of 1 let the stage advance again, which running holds still.
    Stage = 8 * Running_Frames() + 1;
}

// One step of the burning figure: pick a target, run towards it, choose the next on arrival,
// collapse, or fall off a bridge's end; then set the frame. While it runs, the frame comes from
// its direction and the game's frame, not from the stage timer.
void AnimClass::Flaming_Guy_AI() {
    if (!IsDying) {
        // The stage timer never steps while the figure runs.
        Timer = 0;
        Rate = 0;
    }
    // The ground under a point, raised to the deck where the figure runs on a bridge.
    auto const placed = [this](int x, int y) {
        Coord at(x, y, 0);
        int const ground = Map.Get_Height_GL(at);
        // The figure's present height decides: more than two levels above the ground at the new
        // point keeps it on the deck.
        at.Z = ground + 2 * LEVEL_LEPTON_H < Center_Coord().Z ? ground + BRIDGE_LEPTON_HEIGHT : ground;
        return at;
    };
    // Set when the figure does not move in this pass. A freshly chosen target is first run at on
    // the next one.
    bool frame_only = false;
    if (FlamingGuyTarget == COORD_NONE) {
        if (!IsDying && !IsFalling) {
            Coord const next = Next_Flaming_Guy_Coord();
            if (next == COORD_NONE) {
                Flaming_Guy_Collapse();
            } else {
                FlamingGuyTarget = next;
            }
        }
        frame_only = true;
    } else if (IsDying) {
        frame_only = true;
    }
    if (!frame_only) {
        Coord const here = Center_Coord();
        Coord const target = FlamingGuyTarget;
        double const dx = double(here.X) - target.X, dy = double(here.Y) - target.Y;
        int const d = fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy));
        if (d > FLAMING_GUY_STEP) {
            int const dir = Flaming_Guy_Dir(here, target);
            // Turns the 16-bit direction back into an angle: east, 16383, gives 0 and moves X up
            // by 18; north, 0, gives a quarter turn and moves Y down by 18.
            double const a = (short(dir) - 16383) * (-2.0 * 3.141592653589793 / 65534.0);
            Set_Coord(placed(fastmath::Trunc32(Location.X + FLAMING_GUY_STEP * fastmath::cos(a)),
                             fastmath::Trunc32(Location.Y - FLAMING_GUY_STEP * fastmath::sin(a))));
        } else if (IsFalling) {
            frame_only = true;
        } else {
            // Within one step of the target. The next cell is chosen before the figure is set
            // exactly on this one.
            Coord const next = Next_Flaming_Guy_Coord();
            CellClass const& cell = Map[target];
            bool const wet =
                &cell != &MapClass::Invalid_Cell() && (cell.Land == LAND_WATER || cell.Land == LAND_BEACH);
            // Height above ground keeps a figure on a bridge over water from counting as wet.
            int const above = here.Z - Map.Get_Height_GL(here);
            // The steps count the cells reached, so a figure that finds no water collapses at the
            // eighth arrival.
            if (next == COORD_NONE || FlamingGuySteps > 6 || (wet && above <= LEVEL_LEPTON_H)) {
                Flaming_Guy_Collapse();
                return;
            }
            ++FlamingGuySteps;
            Set_Coord(placed(target.X, target.Y));
            FlamingGuyTarget = next;
        }
        if (!frame_only && !IsFalling) {
            Coord const now = Center_Coord();
            Cell const cell(short(now.X / 256), short(now.Y / 256));
            // Still at deck height with no bridge around: the figure has run off the end. The base
            // step, which AI calls next, runs with IsFalling set.
            if (now.Z >= Map.Get_Height_GL(now) + BRIDGE_LEPTON_HEIGHT && !Bridge_Around(cell))
                IsFalling = true;
        }
    }
    int const frames = Running_Frames();
    if (IsDying) {
        // The whole file's frames: the shadow half included.
        ShapeSet const* image = Type->Get_Image_Data();
        ShapeSet const* data = image != nullptr ? image->GetData() : nullptr;
        int const count = data != nullptr && data->Frames > 0 ? data->Frames : 0;
        // Half of the frames are shadows: with 200 in the file, the figure goes at stage 99.
        // Without an image the limit is -1, and it goes at once.
        if (Stage >= count / 2 - 1) Delete_Me();
        return;
    }
    int const group = FlamingGuyTarget == COORD_NONE
                          ? 0
                          : Flaming_Guy_Group(Flaming_Guy_Dir(Center_Coord(), FlamingGuyTarget));
    long long const m = frames < 0 ? -(long long)frames : frames;
    // Each running frame lasts three game frames. With 6 frames, group 5 and game frame 100, this
    // is 30 + 33 % 6 = 33.
    Stage = int(group * (long long)frames + (long long)(unsigned(Frame) / 3u % unsigned(m)));
}

int AnimClass::Stage_Count() const {
    return Type != nullptr ? Type->End : 0;
}

// Moves the animation from one owner to another, or to none with null. Location is a world
// position when free and an offset from the owner's centre when attached, so it is converted at
// each change and the animation stays in place.
void AnimClass::Attach_To(ObjectClass* object) {
    if (OwnerObject != nullptr) {
        bool const on_map = IsOnMap && !IsInLimbo;
        // Removed before the owner changes and submitted after, because In_Which_Layer depends on
        // the owner.
        if (on_map) Map.Remove(this);
        if (Last_Attached(this, OwnerObject)) OwnerObject->Fire_Out();
        // Must come before the owner is cleared, as Center_Coord adds the owner's position.
        Location = Center_Coord();
        OwnerObject = nullptr;
        if (on_map) Map.Submit(this);
    }
    if (object == nullptr) return;
    Coord const centre = Center_Coord();
    Map.Remove(this);
    object->HasParachute = true;
    OwnerObject = object;
    Coord const base = object->Center_Coord();
    // An owner at X 1000 and an animation at 1100 leave an offset of 100.
    Location = Coord(centre.X - base.X, centre.Y - base.Y, centre.Z - base.Z);
    if (!IsInLimbo) Map.Submit(this);
}

// An unknown colour leaves the drawer as it was. Draw_It uses Intensity only together with
// CustomDrawer.
void AnimClass::Set_Remap_And_Light(int remap, CellClass const* cell) {
    if (remap >= 0 && remap < ColorSchemes.Count() && ColorSchemes[remap] != nullptr)
        CustomDrawer = ColorSchemes[remap]->Drawer;
    if (cell != nullptr) Intensity = cell->Intensity;
}

void AnimClass::Detach(AbstractClass const* thing, bool all) {
    ObjectClass::Detach(thing, all);
    if (thing == nullptr) return;
    if (OwnerObject != nullptr && OwnerObject == thing) {
        // Taken off the map while the owner is still set, so the layer asked for is the one it was
        // put in.
        Map.Remove(this);
#if TV2_EDITION_QM
        OwnerObject->AnimPointerExpired(this);
#endif
        OwnerObject = nullptr;
        // Losing the owner ends the animation at its next AI pass; losing its bullet, below,
        // deletes it at once.
        IsEnding = true;
        Mark(MARK_UP);
    }
    if (Type != nullptr && Type == thing) Type = nullptr;
    if (AttachedBullet != nullptr &&
        static_cast<void const*>(AttachedBullet) == static_cast<void const*>(thing)) {
        AttachedBullet = nullptr;
        Delete_Me();
    }
#if TV2_EDITION_QM
    if (OwnerHouse != nullptr && static_cast<void const*>(OwnerHouse) == static_cast<void const*>(thing)) {
        OwnerHouse = nullptr;
        Delete_Me();
    }
#endif
}

// Tells whether Detach would change anything for this object. It must name the same pointers as
// Detach; a field added there belongs here too.
bool AnimClass::Detach_Changes(AbstractClass const* thing, bool all) const {
    if (ObjectClass::Detach_Changes(thing, all)) return true;
    if (thing == nullptr) return false;
    void const* const gone = thing;
    if (OwnerObject == thing || Type == thing || gone == static_cast<void const*>(AttachedBullet))
        return true;
#if TV2_EDITION_QM
    if (gone == static_cast<void const*>(OwnerHouse)) return true;
#endif
    return false;
}

void AnimClass::Delete_Me() {
    // Makes a second call do nothing, which AI relies on after a bounce.
    if (!IsAlive) return;
#if TV2_EDITION_QM
    if (OwnerObject != nullptr) OwnerObject->AnimPointerExpired(this);
#endif
    // Comes before the stop sound: the owner is let go, and Center_Coord then gives a plain world
    // position.
    Attach_To(nullptr);
    StartSoundController.End();
    if (!IsInert && Type != nullptr && Type->StopSound != -1)
        VocClass::PlayAt(Type->StopSound, Center_Coord(), &StopSoundController);
    ObjectClass::Delete_Me();
}

bool AnimClass::Limbo() {
    if (Type != nullptr && Type->IsVeins) Map[Center_Coord()].Flags &= ~CellClass::FLAG_VEIN_ATTACK;
    // If the base refuses, the animation stays in its map layer.
    if (!ObjectClass::Limbo()) return false;
    Map.Remove(this);
    return true;
}

#if TV2_EDITION_QM
namespace {

// The infantry spot of the coordinate on the level its height reaches.
void Spot_Bit(Coord const& coord, bool set, bool need_bridge) {
    CellClass& cell = Map[coord];
    if (&cell == &MapClass::Invalid_Cell()) return;
    int const spot = CellClass::Spot_Index(coord);
    // Keeps the shift below within eight bits.
    if (spot < 0 || spot > 7) return;
    // Setting a deck bit needs a bridge there; clearing does not, so a spot reserved on a bridge
    // is still freed after the bridge is gone.
    bool const upper =
        coord.Z >= Map.Get_Height_GL(coord) + BRIDGE_LEPTON_HEIGHT && (!need_bridge || cell.Is_Bridge_Here());
    unsigned const bit = 1u << spot;
    if (upper) {
        cell.AltOccupationFlags = set ? (cell.AltOccupationFlags | bit) : (cell.AltOccupationFlags & ~bit);
    } else {
        cell.OccupationFlags = set ? (cell.OccupationFlags | bit) : (cell.OccupationFlags & ~bit);
    }
}

} // namespace

void AnimClass::Set_Occupy_Bit(Coord const& coord) {
    Spot_Bit(coord, true, true);
}

void AnimClass::Clear_Occupy_Bit(Coord const& coord) {
    Spot_Bit(coord, false, false);
}
#endif

// While attached, Location is only the offset, so code that needs the place in the world must ask
// here.
Coord AnimClass::Center_Coord() const {
    if (OwnerObject == nullptr) return Location;
    Coord const base = OwnerObject->Center_Coord();
    return Coord(Location.X + base.X, Location.Y + base.Y, Location.Z + base.Z);
}

int AnimClass::Get_Height() const {
    return OwnerObject != nullptr ? Location.Z + OwnerObject->Get_Height() : Location.Z;
}

int AnimClass::Sort_Y() const {
    return ObjectClass::Sort_Y() + YSortAdjust;
}

// An attached animation sorts with the ground objects, whatever layer its type names.
LayerType AnimClass::In_Which_Layer() const {
    if (OwnerObject != nullptr) return LAYER_GROUND;
    return Type != nullptr ? Type->Layer : LAYER_AIR;
}

ObjectTypeClass const* AnimClass::Class_Of() const {
    return Type;
}

Cell const* AnimClass::Occupy_List(bool) const {
    // Just the end marker: an animation occupies no cells.
    static Cell const none[] = {Cell(0x7FFF, 0x7FFF)};
    return none;
}

bool AnimClass::Mark(MarkType mark) {
    return ObjectClass::Mark(mark);
}

bool AnimClass::Render(TRect<int>& rect, bool force, bool unused) {
    // A waiting animation is not drawn, neither before its start nor between loops with a pause.
    if (Delay != 0) return false;
    return ObjectClass::Render(rect, force, unused);
}

// The sum depends on the order of these calls. The owner goes in by its ID, since an address
// differs from one run to the next.
void AnimClass::Compute_CRC(CRCEngine& crc) const {
    ObjectClass::Compute_CRC(crc);
    if (OwnerObject != nullptr) crc(OwnerObject->ID);
    crc(Intensity);
    crc(ZAdjust);
    crc(YSortAdjust);
    crc(Delay);
    crc(DamageAccumulator);
    crc(int(ShapeFlags));
    crc(IsBouncing);
    crc(int(LoopsLeft));
    crc(UseCellDrawer);
    crc(IsCellAnim);
    crc(IsEnding);
    crc(SkipFirstFrame);
    crc(IsDisabled);
}

HRESULT AnimClass::Save(IStream* stream, BOOL clear_dirty) {
    // A drawer's address means nothing in a later run, so its colour scheme's index is saved and
    // Load looks it up again. -1 stands for no scheme; where several share the drawer, the highest
    // index is kept.
    CustomDrawerIndex = -1;
    if (CustomDrawer != nullptr) {
        for (int i = ColorSchemes.Count() - 1; i >= 0; --i) {
            if (ColorSchemes[i] != nullptr &&
                static_cast<ConvertClass*>(ColorSchemes[i]->Drawer) == CustomDrawer) {
                CustomDrawerIndex = i;
                break;
            }
        }
    }
    return ObjectClass::Save(stream, clear_dirty);
}

HRESULT AnimClass::Load(IStream* stream) {
    HRESULT const result = ObjectClass::Load(stream);
    if (FAILED(result)) return result;
    // The saved sound state belongs to the earlier run, so the controllers start afresh.
    StartSoundController.Init();
    StopSoundController.Init();
    // The saved addresses are handed over for translation; Post_Load_Game then checks the kind of
    // what they became.
    Swizzle_Saved(this, Type);
    Swizzle_Saved(this, OwnerObject);
    Swizzle_Saved(this, AttachedBullet);
    Swizzle_Saved(this, OwnerHouse);
    CustomDrawer = nullptr;
    // Ends the name whatever the file held, before it is read as a string below.
    PaletteName[sizeof PaletteName - 1] = '\0';
    // Counters from the file that the logic counts down or steps by: kept where play can reach.
    if (Delay < 0) Delay = 0;
    if (Rate < 0) Rate = 0;
    // Any other step keeps only its direction: 5 and 0 become 1, -3 becomes -1.
    if (Step != 1 && Step != -1) Step = Step < 0 ? -1 : 1;
    // Written as a negated range so that a NaN, which fails every comparison, is reset as well.
    if (!(DamageAccumulator >= 0.0 && DamageAccumulator <= 1e9)) DamageAccumulator = 0.0;
    if (CustomDrawerIndex >= 0 && CustomDrawerIndex < ColorSchemes.Count()) {
        if (ColorSchemes[CustomDrawerIndex] != nullptr)
            CustomDrawer = ColorSchemes[CustomDrawerIndex]->Drawer;
    } else if (CustomDrawerIndex < 0 && PaletteName[0] != '\0') {
        DynamicVectorClass<ColorScheme*>* schemes = ColorScheme::GeneratePalette(PaletteName);
        if (schemes != nullptr && schemes->Count() > 0 && (*schemes)[0] != nullptr)
            CustomDrawer = (*schemes)[0]->Drawer;
    }
    return S_OK;
}

void AnimClass::Do_Atom_Damage(HouseClass*, Cell const& cell) {
    // The cell's centre in leptons: cell 10 gives 2688. Height is 0.
    Coord const at(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
    Explosion_Damage(at, Rule != nullptr ? Rule->AtomDamage : 0, nullptr,
                     Rule != nullptr ? Rule->NukeWarhead : nullptr, false, nullptr);
    if (Session.Type == GAME_NORMAL) Set_Palette(GamePalette, 30, Call_Back);
}

// For use once the saved pointers have been translated: the later steps follow Type and
// OwnerObject.
void AnimClass::Post_Load_Game() {
    for (int i = 0; i < Anims.Count(); ++i) {
        AnimClass* anim = Anims[i];
        if (anim == nullptr) continue;
        // A saved pointer names whatever was saved at its address: only a thing of the field's
        // kind is kept.
        anim->Type = Loaded_Of_Kind(anim->Type, RTTI_ANIMTYPE);
        anim->AttachedBullet = Loaded_Of_Kind(anim->AttachedBullet, RTTI_BULLET);
        anim->OwnerHouse = Loaded_Of_Kind(anim->OwnerHouse, RTTI_HOUSE);
        void const* const owner = anim->OwnerObject;
        if (owner != nullptr && !static_cast<AbstractClass const*>(owner)->Is_Object_Kind())
            anim->OwnerObject = nullptr;
        // An animation rides on the one it follows; a saved chain of riders that comes back to
        // itself has no place to stand, and its centre would be asked of itself for ever.
        ObjectClass const* rider = anim->OwnerObject;
        for (int steps = 0; rider != nullptr && rider->Fetch_RTTI() == RTTI_ANIM; ++steps) {
            // The step limit also stops a ring further up the chain that does not contain this
            // animation.
            if (rider == anim || steps > Anims.Count()) {
                anim->OwnerObject = nullptr;
                break;
            }
            rider = static_cast<AnimClass const*>(rider)->OwnerObject;
        }
        if (!anim->IsAlive) continue;
        // A saved animation whose type the game no longer has cannot play: it goes.
        if (anim->Type == nullptr) {
            anim->Delete_Me();
            continue;
        }
        // The stage stays within the frames its type can reach.
        AnimTypeClass const* type = anim->Type;
        // The range covers forward and reversed play, with one stage to spare at each side: Start
        // 0, LoopEnd 20 and End 40 allow -1 to 41.
        long long low = 0, high = type->End > type->LoopEnd ? type->End : type->LoopEnd;
        if (type->Start < low) low = type->Start;
        if (type->LoopEnd - 1LL < low) low = type->LoopEnd - 1LL;
        if (anim->Stage < low - 1) anim->Stage = int(low - 1);
        if (anim->Stage > high + 1) anim->Stage = int(high + 1);
        if (!type->IsAnimatedVerdite) continue;
        int const verdite = Map[anim->Center_Coord()].Verdite_Type_Here();
        if (verdite < 0 || verdite >= Verdites.Count() || Verdites[verdite] == nullptr) continue;
        // The drawer is taken anew from the verdite now under the animation, replacing what Load
        // found.
        int const scheme = Verdites[verdite]->Color;
        if (scheme >= 0 && scheme < ColorSchemes.Count() && ColorSchemes[scheme] != nullptr)
            anim->CustomDrawer = ColorSchemes[scheme]->Drawer;
    }
}

AnimClass* New_Anim(AnimTypeClass const* type, Coord const& coord) {
    if (type == nullptr) return nullptr;
    return new AnimClass(const_cast<AnimTypeClass*>(type), coord, 0, 1, ShapeFlags_Type(ANIM_FLAGS));
}

void Shorten_Attached_Anims(ObjectClass* object) {
    if (object == nullptr) return;
    for (int i = 0; i < Anims.Count(); ++i) {
        // Does not cut the animations off: each plays its current pass to the end and then
        // finishes, endless ones included.
        if (Anims[i]->OwnerObject == object) Anims[i]->LoopsLeft = 0;
    }
}

#if TV2_EDITION_QM
namespace {

// The building's tints: the airstrike's laser mark and the force shield. Buildings keep neither
// state yet, so no animation is tinted.
unsigned short Building_Tint(AnimClass const&) {
    return 0;
}

} // namespace
#endif

// Reads the frame counter and the object's state only: nothing drawn feeds the logic.
void AnimClass::Draw_It(Point2D const& pixel, TRect<int> const& clip) {
    AnimTypeClass const* type = Type;
    if (type == nullptr) return;
    // Below the minimum frame rate, types with a DetailLevel above 1 are left out.
    if ((long long)FPSCounter::CurrentFrameRate < (long long)Detail::GetMinFrameRate() &&
        type->DetailLevel > 1)
        return;
    if (IsInvisible || type->DetailLevel > Options.DetailLevel || (IsFogged && type->ShouldFogRemove)) return;
    ShapeSet const* shape = type->Get_Image_Data();
    if (shape == nullptr || LogicalSurface == nullptr) return;
    // Stage is relative to the type's Start; summed in 64 bits and checked before it is used as a
    // frame number.
    long long const shown = (long long)type->Start + Stage;
    if (shown < 0 || shown > 0x7FFF) return;
    int const frame = int(shown);
    // Translucency bits are added to the animation's own flags, so a forced 0x4 and a 0x2 from
    // below combine to 0x6.
    int flags = int(ShapeFlags);
    if (ForceTranslucent) {
#if TV2_EDITION_QM
        flags |= type->DoubleThick ? 0x6 : 0x4;
#else
        flags |= 0x4;
#endif
    }

    if (type->TranslucencyDetailLevel <= Options.DetailLevel) {
        if (type->Translucent) {
            if (TranslucencyLevel > 14) return;
            // Fades in fifths of End: with End 20, stages 5 to 8 add 0x2, 9 to 12 add 0x4, and 13
            // onwards 0x6.
            double const stage = Stage, end = type->End;
            if (stage > 0.6 * end) {
                flags |= 0x6;
            } else if (stage > 0.4 * end) {
                flags |= 0x4;
            } else if (stage > 0.2 * end) {
                flags |= 0x2;
            }
        } else if (type->Translucency >= 1) {
            if (TranslucencyLevel > 14) return;
            // Exactly 75, 50 and 25 have an effect; other percentages draw opaque.
            if (type->Translucency == 75) {
                flags |= 0x6;
            } else if (type->Translucency == 50) {
                flags |= 0x4;
            } else if (type->Translucency == 25) {
                flags |= 0x2;
            }
        } else if (TranslucencyLevel > 15) {
            // For types with no translucency of their own: levels 1 to 5 add 0x2, 6 to 15 add 0x4,
            // and above that nothing is drawn.
            return;
        } else if (TranslucencyLevel >= 6) {
            flags |= 0x4;
        } else if (TranslucencyLevel >= 1) {
            flags |= 0x2;
        }
    }

    CellClass& cell = Map[Render_Coord()];
    ConvertClass* drawer = nullptr;
    int brightness = 1000;
    // The first match decides drawer and light: veins in the player's colour, then the cell's
    // drawer, then the animation's own, and last the type's palette.
    if (type->IsVeins) {
        int const scheme = PlayerPtr != nullptr ? PlayerPtr->ColorScheme : 0;
        if (scheme >= 0 && scheme < ColorSchemes.Count() && ColorSchemes[scheme] != nullptr)
            drawer = ColorSchemes[scheme]->Drawer;
        brightness = cell.TintedIntensity;
    } else if (UseCellDrawer) {
        // A cell's drawer is made when first needed.
        if (cell.Drawer == nullptr) cell.Init_Drawer(nullptr, 65536, 0, 1000, 1000, 1000);
        drawer = cell.Drawer;
        brightness = cell.TintedIntensity;
    } else if (CustomDrawer != nullptr) {
        drawer = CustomDrawer;
        brightness = Intensity;
    } else {
        if (type->AltPalette) {
            if (ColorSchemes.Count() > 0 && ColorSchemes[0] != nullptr) drawer = ColorSchemes[0]->Drawer;
        } else {
            drawer = AnimDrawer;
        }
        brightness = cell.Intensity;
    }
    if (type->UseNormalLight) brightness = 1000;
    if (drawer == nullptr) return;

    Surface& surface = *LogicalSurface;
    int const height = Tactical::Z_Lepton_To_Pixel(Get_Height_AGL());
    if (IsBouncing) {
        // An extra draw for thrown pieces, moved down the screen by the height so that it lies on
        // the ground below; the piece itself is drawn further on.
        Draw_Shape(surface, *drawer, shape, frame, Point2D{pixel.X, pixel.Y + type->YDrawOffset + height},
                   clip, ShapeFlags_Type(0x2601), nullptr, type->YDrawOffset - height, ZGRADIENT_0, 1000);
    }
    if ((flags & 0x1) == 0) flags |= 0x800;
#if TV2_EDITION_QM
    unsigned short const tint = IsBuildingAnim ? Building_Tint(*this) : 0;
// Adds the tint to the draw calls in the edition whose Draw_Shape takes one, and nothing in the
// other.
#define TV2_ANIM_TINT , tint
#else
#define TV2_ANIM_TINT
#endif
    ShapeFlags_Type const drawn = ShapeFlags_Type(flags | 0x2000);
    // A column of the same frame stacked upwards to the top of the view, starting half a frame
    // above the point. With height 40 and a point at 100, it draws at 80, 40, 0 and -40. Clipped
    // to the whole tactical view, not to the given area.
    if (type->Tiled) {
        TRect<int> const bounds = shape->GetFrameBounds(0);
        int const step = bounds.Height;
        int y = pixel.Y - step / 2;
        int depth = ZAdjust + type->YDrawOffset - height - 50;
        ConvertClass* column = AnimDrawer != nullptr ? AnimDrawer : drawer;
        // A frame without height would never climb past the top.
        for (int drawn_count = 0; drawn_count < 4096; ++drawn_count) {
            Draw_Shape(surface, *column, shape, frame, Point2D{pixel.X, y + type->YDrawOffset}, TacticalRect,
                       drawn, nullptr, depth, ZGRADIENT_2, brightness TV2_ANIM_TINT);
            if (y < 0 || step <= 0) break;
            y -= step;
            depth -= step + step / 2;
        }
    } else if (type->Flat) {
        // Lies on the ground: one step nearer in depth than an upright animation and without its
        // depth gradient.
        Draw_Shape(surface, *drawer, shape, frame, Point2D{pixel.X, pixel.Y + type->YDrawOffset}, clip, drawn,
                   nullptr, type->YDrawOffset + ZAdjust - height - 3, ZGRADIENT_0, brightness TV2_ANIM_TINT);
    } else {
        Draw_Shape(surface, *drawer, shape, frame, Point2D{pixel.X, pixel.Y + type->YDrawOffset}, clip, drawn,
                   nullptr, type->YDrawOffset + ZAdjust - height - 2, ZGRADIENT_2, brightness TV2_ANIM_TINT);
        if (type->Shadow) {
            ShapeSet const* data = shape->GetData();
            int const frames = data != nullptr ? data->Frames : 0;
            // The second half of the image holds the shadows: with 40 frames, frame 7 has its
            // shadow at 27. The translucency bits are taken out, and neither the type's Y offset
            // nor the cell's light applies.
            Draw_Shape(surface, *drawer, shape, frame + frames / 2, pixel, clip,
                       ShapeFlags_Type((flags & ~0x6) | 0x601), nullptr, -2 - height, ZGRADIENT_0, 1000);
        }
    }
#undef TV2_ANIM_TINT
}
