// Attached bombs and the bomb list: their making, their lists, their checksum and their saves.
#include "combat/bomb.h"

#include <climits>
#include <cmath>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/combat.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "foundation/safediv.h"
#include "foundation/standin.h"
#include "foundation/timer.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "sound/voc.h"
#include "techno/techno.h"
#include "winerror.h"

// The project's own: the Windows release keeps its identifier in the game data, so these saves do
// not mix with its.
GUID CLSID_BombClass = {0x61D83F0A, 0x9B47, 0x4E25, {0xA3, 0x78, 0x5F, 0x0C, 0xE2, 0x14, 0x9D, 0x86}};

#if TV2_EDITION_QM
BombListClass BombListInstance;
#define TheBombList BombListInstance
#else
BombListClass BombList;
#define TheBombList BombList
#endif

// The bomb lists itself, so a creator only fills in the links and frames. Without rules the sound
// is -1, which Update takes as no ticking.
BombClass::BombClass()
    : AbstractClass(), Owner(nullptr), OwnerHouse(nullptr), Target(nullptr), BombType(BOMB_TIMED),
      PlantingFrame(0), DetonationFrame(0), Audio(),
      TickingSound(Rule != nullptr ? Rule->BombTickingSound : -1), TickingStarted(0), Detonated(false) {
    Audio.Init();
    TheBombList.Bombs.Add(this);
}

// Unlike the default constructor, this one does not list the bomb; the bomb list's own Load brings
// the entries back.
BombClass::BombClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

BombClass::~BombClass() {
    Audio.Init();
    TheBombList.Bombs.Delete(this);
}

HRESULT BombClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_BombClass);
}

RTTIType BombClass::Fetch_RTTI() const {
    return RTTI_BOMB;
}

int BombClass::Fetch_Object_Size() const {
    return sizeof(BombClass);
}

// Object IDs go into the sum instead of pointers, since addresses differ from one machine or run
// to the next. A null link adds nothing.
void BombClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    auto id = [](void const* thing) { return static_cast<AbstractClass const*>(thing)->Fetch_ID(); };
    if (OwnerHouse != nullptr) crc(id(OwnerHouse));
    if (Owner != nullptr) crc(id(Owner));
    if (Target != nullptr) crc(id(Target));
    crc(Detonated);
}

// The comparison is strict: with a DetonationFrame of 1450 the answer is first true in frame 1451.
bool BombClass::Time_To_Explode() const {
    return BombType == BOMB_TIMED && !Detonated && DetonationFrame < Frame;
}

namespace bomb_steps {

// A bridge repair hut stands next to a low bridge when a train-bridge tile or a low-bridge overlay
// lies within two cells of it.
bool Low_Bridge_Near(Cell const& hut) {
    for (int dy = -2; dy <= 2; dy++) {
        for (int dx = -2; dx <= 2; dx++) {
            Cell const at(short(hut.X + dx), short(hut.Y + dy));
            // Cells off the map are skipped before the map is indexed; a hut near the edge has
            // such neighbours.
            if (!Map.In_Radar(at)) continue;
            CellClass const& cell = Map[at];
            int const tile = cell.IsoTileTypeIndex;
            // A negative first tile means there is no such set. Otherwise 16 tiles count: a set
            // starting at 500 covers 500 to 515.
            int const first = IsometricTileTypeClass::TrainBridgeSet;
            if (first >= 0 && tile >= first && tile < first + 16) return true;
            if (cell.OverlayTypeIndex >= 74 && cell.OverlayTypeIndex <= 101) return true;
        }
    }
    return false;
}

} // namespace bomb_steps

// Works once per bomb: the links are cut and Detonated is set before the damage is dealt, so a
// nested call caused by the explosion returns at the first line. A carrier in limbo gets no
// explosion, but the bridge step for a repair hut still runs.
void BombClass::Detonate() {
    if (Target == nullptr || Detonated) return;
    ObjectClass* const carrier = Target;
    bool const in_limbo = carrier->IsInLimbo;
    carrier->AttachedBomb = nullptr;
    carrier->IsBombVisible = false;
    Detonated = true;
    if (!in_limbo && Rule != nullptr) {
        Coord const at = carrier->Center_Coord();
        // Owner goes along with the damage, which is why the links are cleared only at the end. It
        // may be null if the planter has left the game.
        Explosion_Damage(at, Rule->IvanDamage, Owner, Rule->IvanWarhead, true, nullptr);
        LandType const land = LandType(Map[at].Land);
        if (AnimTypeClass* anim = Combat_Anim(Rule->IvanDamage, Rule->IvanWarhead, land, at))
            new AnimClass(anim, at, 0, 1, ShapeFlags_Type(0x2600), Get_Explosion_Z(at));
    }
    if (carrier->Fetch_RTTI() == RTTI_BUILDING) {
        BuildingClass* const hut = static_cast<BuildingClass*>(carrier);
        if (hut->Class != nullptr && hut->Class->BridgeRepairHut) {
            Coord const at = hut->Center_Coord();
            // A cell is 256 leptons wide, so an X of 2688 lies in cell column 10.
            Cell const cell(short(at.X / 256), short(at.Y / 256));
            if (bomb_steps::Low_Bridge_Near(cell)) {
                Map.DestroyWoodBridgeAt(cell);
            } else {
                Map.DestroyConcreteBridgeAt(cell);
            }
        }
    }
    // A null Target marks the bomb as spent; the next BombListClass::Update deletes it.
    Owner = nullptr;
    OwnerHouse = nullptr;
    Target = nullptr;
    Audio.End();
    TickingStarted = 0;
}

// Leaves the same spent state as Detonate, but without damage or bridge effects. Detonated is set
// so that neither Time_To_Explode nor a late Detonate acts on the bomb.
void BombClass::Disarm() {
    if (Target != nullptr) {
        Target->AttachedBomb = nullptr;
        Target->IsBombVisible = false;
    }
    Detonated = true;
    OwnerHouse = nullptr;
    Target = nullptr;
    Owner = nullptr;
    Audio.End();
    TickingStarted = 0;
}

// A timed bomb has six stages of two icons each, and the blink picks one of the pair. With a delay
// of 450 and a rate of 8, a bomb planted in frame 1000 is 160 frames old in frame 1160: stage 160
// / 75 = 2, phase 1160 % 16 = 8, blink 1, so icon 5. Icon 12 is kept for BOMB_DEATH.
int BombClass::Get_Current_Flicker_Frame() const {
    if (BombType == BOMB_DEATH) return 12;
    int const delay = Rule != nullptr ? Rule->IvanTimedDelay : 450;
    int const rate = Rule != nullptr ? Rule->IvanIconFlickerRate : 8;
    // A saved planting frame or a rules value may be anything: the sums are taken wide.
    long long const step = delay / 6;
    long long const age = static_cast<long long>(Frame) - PlantingFrame;
    // A delay shorter than 6 frames makes the step 0; the stage then stays 0 instead of dividing
    // by it.
    long long const stage = step != 0 ? age / step : 0;
    // A remainder by 0 is the frame itself.
    long long const period = 2LL * rate;
    long long const phase =
        period != 0 ? static_cast<long long>(Frame) % period : static_cast<long long>(Frame);
    int const blink = phase >= rate ? 1 : 0;
    long long const wide = 2 * stage + blink;
    // Past its time a bomb would reach stage 6 and icon 12 or more; the limit of 11 keeps it off
    // the other kind's icon. A planting frame in the future gives a negative value, which becomes
    // 0. The limits come before the narrowing to int.
    int const frame = wide > 11 ? 11 : wide < 0 ? 0 : int(wide);
    return frame < 0 ? 0 : frame;
}

HRESULT BombClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

HRESULT BombClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    // Sound state read from the stream belongs to the session that saved it. It is set up afresh,
    // and with TickingStarted at 0 the next Update starts the sound again.
    Audio.Init();
    TickingStarted = 0;
    // A kind from the stream is one of the two, or the bomb goes off by its timer.
    if (BombType != BOMB_TIMED && BombType != BOMB_DEATH) BombType = BOMB_TIMED;
    // Until the swizzler has replaced them, these links hold values from the saving session and
    // must not be followed. Post_Load_Game checks their kinds afterwards.
    Swizzle_Saved(this, OwnerHouse);
    Swizzle_Saved(this, Owner);
    Swizzle_Saved(this, Target);
    return scope.Keep(S_OK);
}

BombListClass::BombListClass() : Bombs(), Detectors(), VisibilityCountdown(0) {}

// The bombs themselves are not deleted, only their entries dropped. The next visibility pass is
// put off by 45 updates.
void BombListClass::Clear() {
    Bombs.Reset_Active();
    Detectors.Reset_Active();
    VisibilityCountdown = 45;
}

// A bomb made by the default constructor is already listed and does not need this call.
void BombListClass::Add_Bomb(BombClass* bomb) {
    Bombs.Add(bomb);
}

HRESULT BombListClass::Save(IStream* stream) {
    TypeList<BombClass*> bombs;
    TypeList<TechnoClass*> detectors;
    // Room for both copies is taken before anything is written, so running out of memory here
    // leaves the stream untouched.
    if (Bombs.Count() > 0 && !bombs.Resize(Bombs.Count())) return E_OUTOFMEMORY;
    if (Detectors.Count() > 0 && !detectors.Resize(Detectors.Count())) return E_OUTOFMEMORY;
    for (int i = 0; i < Bombs.Count(); i++) bombs.Add(Bombs[i]);
    for (int i = 0; i < Detectors.Count(); i++) detectors.Add(Detectors[i]);
    HRESULT const result = bombs.Save(stream);
    if (FAILED(result)) return result;
    return detectors.Save(stream);
}

HRESULT BombListClass::Load(IStream* stream) {
    TypeList<BombClass*> bombs;
    TypeList<TechnoClass*> detectors;
    // Both lists are read in full before the members change, so a failed read leaves the present
    // entries as they were.
    if (!bombs.Load(stream) || !detectors.Load(stream)) return STG_E_READFAULT;
    // Entries already present hold live pointers; only those added from here on are saved values
    // that need swizzling.
    int const first_bomb = Bombs.Count();
    int const first_detector = Detectors.Count();
    for (int i = 0; i < bombs.Count(); i++) Bombs.Add(bombs[i]);
    for (int i = 0; i < detectors.Count(); i++) Detectors.Add(detectors[i]);
    // The swizzler is given the address of each slot, so this waits until every entry is in: a
    // later Add could grow the list and move its storage.
    for (int i = first_bomb; i < Bombs.Count(); i++) Swizzler.Swizzle(reinterpret_cast<void**>(&Bombs[i]));
    for (int i = first_detector; i < Detectors.Count(); i++) {
        Swizzler.Swizzle(reinterpret_cast<void**>(&Detectors[i]));
    }
    return S_OK;
}

// Only infantry can plant, and an object carries one bomb at a time; otherwise the call does
// nothing.
void BombListClass::Plant(TechnoClass* planter, ObjectClass* target) {
    if (planter == nullptr || planter->Fetch_RTTI() != RTTI_INFANTRY) return;
    if (target == nullptr || target->AttachedBomb != nullptr) return;
    BombClass* const bomb = new BombClass;
    bomb->Owner = planter;
    bomb->OwnerHouse = planter->House;
    bomb->Target = target;
    bomb->PlantingFrame = Frame;
    // Added in 64 bits and then limited to the int range, so a huge delay cannot wrap to a frame
    // in the past. Planted in frame 1000 with a delay of 450, the bomb is due at 1450.
    long long const when = static_cast<long long>(Frame) + (Rule != nullptr ? Rule->IvanTimedDelay : 450);
    bomb->DetonationFrame = Saturated_Int(when);
    bomb->BombType = BombClass::BOMB_TIMED;
    // The carrier's link back to its bomb; Detonate and Disarm clear it, after which the object
    // can be given another.
    target->AttachedBomb = bomb;
    // The bomb listed itself when it was made; its visibility is settled on the next frame.
    VisibilityCountdown = 1;
    // The sound is played only when the player controls the planter's house.
    if (Rule != nullptr && Rule->BombAttachSound >= 0 && planter->House != nullptr &&
        planter->House->Is_Player_Control())
        VocClass::PlayAt(Rule->BombAttachSound, target->Center_Coord(), nullptr);
}

namespace bomb_steps {

bool Seen_By(TechnoClass const* detector, ObjectClass const* carrier) {
    if (detector == nullptr || detector->House == nullptr || !detector->House->Is_Player_Control())
        return false;
    TechnoTypeClass const* const type = detector->Techno_Type_Class();
    if (type == nullptr) return false;
    Coord const p = detector->Center_Coord();
    Coord const q = carrier->Center_Coord();
    double const dx = double(p.X) - double(q.X);
    double const dy = double(p.Y) - double(q.Y);
    double const dz = double(p.Z) - double(q.Z);
    // The distance includes height and is cut to a whole number before the strict comparison. A
    // BombSight of 4 reaches 1024 leptons: 1023.9 is seen, 1024 is not, and a sight of 0 sees
    // nothing.
    return int(std::sqrt(dx * dx + dy * dy + dz * dz)) < type->BombSight * 256;
}

} // namespace bomb_steps

// Runs three passes: spent bombs are deleted, ticking sounds follow their carriers, and at
// intervals the visibility of each bomb is worked out again. The first pass also removes null
// entries, so the later ones read each bomb without a check.
void BombListClass::Update() {
    // Goes backwards because removing an entry moves the later ones down; going forwards would
    // skip one.
    for (int i = Bombs.Count() - 1; i >= 0; i--) {
        // Deleting a bomb can shorten the list, so the index is checked again before use.
        if (i >= Bombs.Count()) continue;
        BombClass* const bomb = Bombs[i];
        if (bomb == nullptr) {
            Bombs.Delete_Index(i);
        } else if (bomb->Target == nullptr) {
            // The destructor takes the bomb off the list.
            delete bomb;
            if (i < Bombs.Count() && Bombs[i] == bomb) Bombs.Delete_Index(i);
        }
    }
    for (int i = Bombs.Count() - 1; i >= 0; i--) {
        BombClass* const bomb = Bombs[i];
        if (bomb->TickingSound < 0 || bomb->Target == nullptr) continue;
        ObjectClass* const carrier = bomb->Target;
        if (carrier->IsInLimbo) {
            // Clearing TickingStarted as well lets the sound start again once the carrier comes
            // out of limbo, for instance when it leaves a transport.
            bomb->Audio.Stop();
            bomb->TickingStarted = 0;
        } else if (bomb->TickingStarted != 0) {
            // The playing sound is moved along with its carrier instead of being started again.
            VocClass::UpdateAt(carrier->Center_Coord(), &bomb->Audio);
        } else {
            VocClass::PlayAt(bomb->TickingSound, carrier->Center_Coord(), &bomb->Audio);
            bomb->TickingStarted = 1;
        }
    }
    // After a pass sets the count to 45, the next 45 calls return here and the 46th does the work.
    // The search over bombs and detectors is therefore not made every time.
    if (VisibilityCountdown >= 1) {
        VisibilityCountdown--;
        return;
    }
    VisibilityCountdown = 45;
    for (int i = Bombs.Count() - 1; i >= 0; i--) {
        BombClass* const bomb = Bombs[i];
        ObjectClass* const carrier = bomb->Target;
        if (carrier == nullptr) continue;
        // A bomb of a house the player controls is visible at once, and the loop over detectors
        // then ends before its first step.
        bool visible = bomb->OwnerHouse != nullptr && bomb->OwnerHouse->Is_Player_Control();
        for (int d = 0; d < Detectors.Count() && !visible; d++)
            visible = bomb_steps::Seen_By(Detectors[d], carrier);
        // A redraw is asked for only when the visibility changes.
        if (carrier->IsBombVisible != visible) {
            carrier->IsBombVisible = visible;
            carrier->NeedsRedraw = true;
        }
    }
}

void BombListClass::AddDetector(TechnoClass* techno) {
    // A techno already listed is not added twice, so the single Delete in RemoveDetector is enough
    // to undo this call.
    if (techno != nullptr && Detectors.ID(techno) < 0) Detectors.Add(techno);
}

void BombListClass::RemoveDetector(TechnoClass* techno) {
    if (techno != nullptr) Detectors.Delete(techno);
}

// Losing the planter only clears Owner: the bomb stays on its carrier and keeps its house, which
// visibility still depends on.
void BombListClass::PointerGotInvalid(AbstractClass const* thing) {
    if (thing == nullptr || Bombs.Count() == 0) return;
    // A bomb that goes away is taken off the list by its address; the bomb itself is not deleted
    // here.
    if (thing->Fetch_RTTI() == RTTI_BOMB)
        Bombs.Delete(static_cast<BombClass*>(const_cast<AbstractClass*>(thing)));
    void const* const gone = thing;
    for (int i = 0; i < Bombs.Count(); i++) {
        if (Bombs[i] != nullptr && static_cast<void const*>(Bombs[i]->Owner) == gone)
            Bombs[i]->Owner = nullptr;
    }
}

namespace bomb_steps {

// A loaded pointer may name a thing of any kind: it is asked as the abstract root every such
// thing starts with.
AbstractClass const* Root(void const* thing) {
    return static_cast<AbstractClass const*>(thing);
}

bool Is_Kind(void const* thing, RTTIType kind) {
    return thing != nullptr && Root(thing)->Fetch_RTTI() == kind;
}

} // namespace bomb_steps

// Must run after the swizzler has put real pointers in place, because it asks each thing for its
// kind through them. The bombs are sorted out first, so that the last loop reads links only from
// entries known to be bombs.
void BombListClass::Post_Load_Game() {
    using bomb_steps::Is_Kind;
    using bomb_steps::Root;
    for (int i = Bombs.Count() - 1; i >= 0; i--) {
        // Is_Kind is false for null, so null entries go as well.
        if (!Is_Kind(Bombs[i], RTTI_BOMB)) Bombs.Delete_Index(i);
    }
    for (int i = Detectors.Count() - 1; i >= 0; i--) {
        if (Detectors[i] == nullptr || !Root(Detectors[i])->Is_Techno_Kind()) Detectors.Delete_Index(i);
    }
    for (int i = 0; i < Bombs.Count(); i++) {
        BombClass* const bomb = Bombs[i];
        if (bomb->Owner != nullptr && !Root(bomb->Owner)->Is_Techno_Kind()) bomb->Owner = nullptr;
        // A bomb that loses its Target here counts as spent, and the next Update deletes it.
        if (bomb->Target != nullptr && !Root(bomb->Target)->Is_Object_Kind()) bomb->Target = nullptr;
        if (bomb->OwnerHouse != nullptr && !Is_Kind(bomb->OwnerHouse, RTTI_HOUSE)) bomb->OwnerHouse = nullptr;
    }
}
