// Mind-control managers: their list, their nodes and their saves.
#include "combat/capturemanager.h"

#include <cstdio>
#include <new>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/temporal.h"
#include "effects/anim.h"
#include "effects/psys.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "triggers/tag.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "winerror.h"

// The project's own: the Windows release keeps its identifier in the game data, so these saves do
// not mix with its.
GUID CLSID_CaptureManagerClass = {
    0x9A4D2B78, 0x1C65, 0x4E3F, {0x86, 0xB1, 0x2A, 0x5E, 0x7C, 0x03, 0xD4, 0x9F}};

// Holds the managers built by the constructors that take or default an owner; the destructor takes
// each one out again, and Post_Load_Game walks the list to check loaded pointers.
DynamicVectorClass<CaptureManagerClass*> CaptureManagerArray;

#if TV2_EDITION_QM
// OverloadDamageDelay starts at 30, so the first thirty calls of HandleOverload on an unlimited
// controller only count down and the thirty-first is the first that can do damage.
CaptureManagerClass::CaptureManagerClass(TechnoClass* owner, int max_nodes, bool infinite)
    : AbstractClass(), ControlNodes(), MaxControlNodes(max_nodes), InfiniteMindControl(infinite),
      OverloadDeathSoundPlayed(false), OverloadFlashFrames(0), Owner(owner), OverloadDamageDelay(30) {
    ControlNodes.Set_Growth_Step(10);
    CaptureManagerArray.Add(this);
}

// Delegates, so that the entry in CaptureManagerArray is made once, by the full constructor.
CaptureManagerClass::CaptureManagerClass() : CaptureManagerClass(nullptr, 1, false) {}
#else
CaptureManagerClass::CaptureManagerClass(TechnoClass* owner)
    : AbstractClass(), ControlledUnit(nullptr), OriginalOwner(nullptr), Owner(owner) {
    CaptureManagerArray.Add(this);
}

CaptureManagerClass::CaptureManagerClass() : CaptureManagerClass(nullptr) {}
#endif

// Sets no field of its own and does not enter CaptureManagerArray; the node list gets noinit too,
// so its fields are not reset here.
CaptureManagerClass::CaptureManagerClass(NoInitClass const& noinit)
    : AbstractClass(noinit)
#if TV2_EDITION_QM
      ,
      ControlNodes(noinit)
#endif
{
}

// The manager owns its nodes but not the units in them. Only the nodes are freed here; handing
// units back to their former houses is FreeAll's work, which has to be done before this.
CaptureManagerClass::~CaptureManagerClass() {
#if TV2_EDITION_QM
    for (int i = ControlNodes.Count() - 1; i >= 0; i--) delete ControlNodes[i];
    ControlNodes.Clear();
#endif
    CaptureManagerArray.Delete(this);
}

HRESULT CaptureManagerClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_CaptureManagerClass);
}

RTTIType CaptureManagerClass::Fetch_RTTI() const {
    return RTTI_CAPTUREMANAGER;
}

int CaptureManagerClass::Fetch_Object_Size() const {
    return sizeof(CaptureManagerClass);
}

// Objects enter the sum by their ID, not by address, since addresses differ from run to run. Where
// the node list is built in, the nodes are left out and only the owner is added to the base
// class's part.
void CaptureManagerClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    auto id = [](void const* thing) { return static_cast<AbstractClass const*>(thing)->Fetch_ID(); };
#if !TV2_EDITION_QM
    if (ControlledUnit != nullptr) crc(id(ControlledUnit));
    if (OriginalOwner != nullptr) crc(id(OriginalOwner));
#endif
    if (Owner != nullptr) crc(id(Owner));
}

int CaptureManagerClass::GetControlledCount() const {
#if TV2_EDITION_QM
    return ControlNodes.Count();
#else
    return ControlledUnit != nullptr ? 1 : 0;
#endif
}

bool CaptureManagerClass::IsControllingSomething() const {
    return GetControlledCount() > 0;
}

// The object's image goes first. With the node list, a count follows and then two pointers for
// each node, house before unit, an order Load depends on. The link timer of a node is not written.
HRESULT CaptureManagerClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT result = AbstractClass::Save(stream, clear_dirty);
#if TV2_EDITION_QM
    if (FAILED(result)) return result;
    int count = ControlNodes.Count();
    result = tv2port::typed_write(stream, &count, sizeof count, nullptr);
    // The loop tests the result as well as the count, so the first failed write ends it and that
    // failure is what the caller gets.
    for (int i = 0; i < count && SUCCEEDED(result); i++) {
        // Both are saved as the abstract root they start with.
        AbstractClass* const house = reinterpret_cast<AbstractClass*>(ControlNodes[i]->OriginalOwner);
        AbstractClass* const unit = reinterpret_cast<AbstractClass*>(ControlNodes[i]->Unit);
        // What is written is the raw pointer value. It means nothing as an address in a later run
        // and serves there only as the key the swizzler replaces.
        result = tv2port::typed_write(stream, &house, sizeof house, nullptr);
        if (SUCCEEDED(result)) result = tv2port::typed_write(stream, &unit, sizeof unit, nullptr);
    }
#endif
    return result;
}

HRESULT CaptureManagerClass::Load(IStream* stream) {
#if TV2_EDITION_QM
    // The image replaces the list's fields; the nodes it held are freed once that happened.
    DynamicVectorClass<ControlNode*> before;
    // Copied out before the base class loads, because afterwards the list's own fields no longer
    // lead to these nodes.
    for (int i = 0; i < ControlNodes.Count(); i++) before.Add(ControlNodes[i]);
    // Null when the list did not allocate its storage itself; the delete[] below then does
    // nothing.
    ControlNode** const vector_before = ControlNodes.IsAllocated ? ControlNodes.Vector : nullptr;
#endif
    // Opened before the first pointer goes to the swizzler. Each early return leaves without Keep;
    // only the complete load reaches it on the last line.
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    Swizzle_Saved(this, Owner);
#if TV2_EDITION_QM
    for (int i = 0; i < before.Count(); i++) delete before[i];
    delete[] vector_before;
    // Built anew in place without running the destructor: the fields now hold the saved run's
    // values, and destroying the list would free a storage address that belongs to that run.
    new (&ControlNodes) DynamicVectorClass<ControlNode*>();
    ControlNodes.Set_Growth_Step(10);
    // A failed load holds no node, whose pointers would still be the stream's.
    auto fail = [this](HRESULT why) {
        for (int i = ControlNodes.Count() - 1; i >= 0; i--) delete ControlNodes[i];
        ControlNodes.Clear();
        return why;
    };
    int count = 0;
    ULONG got = 0;
    // A stream may report success and still deliver fewer bytes, so the byte count is compared
    // too. A negative count is refused with the same error.
    if (FAILED(tv2port::typed_read(stream, &count, sizeof count, &got)) || got != sizeof count || count < 0) {
        return fail(STG_E_READFAULT);
    }
    // A limited controller never held more than its maximum.
    if (!InfiniteMindControl && count > (MaxControlNodes > 0 ? MaxControlNodes : 0))
        return fail(STG_E_READFAULT);
    // A node is made only once its two pointers arrived, so a count beyond the stream makes none.
    for (int i = 0; i < count; i++) {
        AbstractClass* house = nullptr;
        AbstractClass* unit = nullptr;
        if (FAILED(tv2port::typed_read(stream, &house, sizeof house, &got)) || got != sizeof house) {
            return fail(STG_E_READFAULT);
        }
        if (FAILED(tv2port::typed_read(stream, &unit, sizeof unit, &got)) || got != sizeof unit) {
            return fail(STG_E_READFAULT);
        }
        // The two pointers are still the stream's values and must not be followed yet. The timer
        // starts at 0, so a loaded link shows only when one of its ends is selected.
        ControlNode* const node = new (std::nothrow)
            ControlNode{reinterpret_cast<TechnoClass*>(unit), reinterpret_cast<HouseClass*>(house),
                        CDTimerClass<FrameTimerClass>(0)};
        if (node == nullptr) return fail(E_OUTOFMEMORY);
        // A node the list did not take is unknown to fail, which frees only what the list holds,
        // so it is deleted here first.
        if (!ControlNodes.Add(node)) {
            delete node;
            return fail(E_OUTOFMEMORY);
        }
        // The swizzler gets the addresses of the fields inside the node. The list holds pointers
        // to nodes, so its growth moves the pointers and leaves these addresses valid.
        Swizzler.Swizzle(reinterpret_cast<void**>(&node->OriginalOwner));
        Swizzler.Swizzle(reinterpret_cast<void**>(&node->Unit));
    }
#else
    Swizzle_Saved(this, ControlledUnit);
    Swizzle_Saved(this, OriginalOwner);
#endif
    return scope.Keep(S_OK);
}

namespace capture_steps {

// Null gives null, so callers need to test only the type they get back.
TechnoTypeClass const* Type_Of(TechnoClass const* techno) {
    return techno != nullptr ? techno->Techno_Type_Class() : nullptr;
}

HouseClass* Capture_House_Of(TechnoClass const* techno) {
    return techno != nullptr ? techno->House : nullptr;
}

// The lines of the fate decision go to a debug output that prints nothing here; their labels are
// the project's own.
void Capture_Debug(char const*, ...) {}

#if TV2_EDITION_QM
// Indexed by the numbers DecideUnitFate works out: situations 0 to 3 and decisions 0 to 6.
// Decisions 4 and 6 share a label because both end in the hunt.
char const* const SituationLabels[4] = {"low money", "low power", "wounded", "normal"};
char const* const DecisionLabels[7] = {"none", "join team", "grind", "bio reactor", "hunt", "idle", "hunt"};

// An entry missing from a short list counts as 0.
int Entry(TypeList<int> const& list, int index) {
    return index >= 0 && index < list.Count() ? list[index] : 0;
}

// Said once for each rules object whose overload lists do not line up.
void Note_Short_Overload_Lists() {
    // Remembers the rules object by address. It is set only when a line is printed, so lists that
    // do line up are compared again on the next call.
    static RulesClass const* said_for = nullptr;
    if (Rule == nullptr || said_for == Rule) return;
    int const count = Rule->OverloadCount.Count();
    // With three counts, two damage entries are enough to cause the message. An empty count list
    // fails the last test and gets the other message.
    if (Rule->OverloadDamage.Count() >= count && Rule->OverloadFrames.Count() >= count && count > 0) return;
    said_for = Rule;
    if (count == 0) {
        std::fprintf(stderr, "combat: OverloadCount is empty; unlimited mind control does not overload\n");
    } else {
        std::fprintf(
            stderr, "combat: OverloadDamage or OverloadFrames is shorter than OverloadCount; missing entries "
                    "count as 0\n");
    }
}

// The type's own sound goes before the general one of the rules; a negative index means none, and
// when both are negative nothing is played.
void Play_Release_Sound(TechnoClass* unit) {
    TechnoTypeClass const* const type = Type_Of(unit);
    int sound = type != nullptr ? type->MindClearedSound : -1;
    if (sound < 0 && Rule != nullptr) sound = Rule->MindClearedSound;
    if (sound >= 0) VocClass::PlayAt(sound, unit->Center_Coord(), nullptr);
}

void Remove_Ring(TechnoClass* unit) {
    if (unit->MindControlRingAnim == nullptr) return;
    AnimClass* const ring = unit->MindControlRingAnim;
    // Cleared before the animation is deleted, so nothing that runs during the deletion finds the
    // unit still pointing at it.
    unit->MindControlRingAnim = nullptr;
    ring->Delete_Me();
}

// Places the ring above the unit's centre: by the building's height in levels for a building, by
// the type's own offset for the rest. The unit keeps the pointer, by which Remove_Ring finds the
// animation later.
void Add_Ring(TechnoClass* unit) {
    if (Rule == nullptr || Rule->ControlledAnimationType == nullptr) return;
    Coord at = unit->Center_Coord();
    bool const building = unit->Fetch_RTTI() == RTTI_BUILDING;
    if (building) {
        BuildingTypeClass const* const btype = static_cast<BuildingClass*>(unit)->Class;
        at.Z += (btype != nullptr ? btype->BuildingHeight : 0) * LEVEL_LEPTON_H;
    } else if (TechnoTypeClass const* type = Type_Of(unit)) {
        at.Z += type->MindControlRingOffset;
    }
    AnimClass* const ring =
        new AnimClass(Rule->ControlledAnimationType, at, 0, 1, ShapeFlags_Type(0x600), building ? -1024 : 0);
    ring->Attach_To(unit);
    unit->MindControlRingAnim = ring;
}

// The mission of a captured unit is kept while it deploys in place, is built or is sold.
bool Keeps_Its_Mission(TechnoClass const* unit) {
    if (unit->Mission == MISSION_CONSTRUCTION || unit->Mission == MISSION_SELLING) return true;
    // The kind is tested before the cast below, which holds only for an object whose class is a
    // UnitTypeClass.
    if (unit->Fetch_RTTI() != RTTI_UNIT) return false;
    UnitTypeClass const* const utype = static_cast<UnitTypeClass const*>(unit->Class_Of());
    return utype != nullptr && utype->IsSimpleDeployer && unit->Mission == MISSION_UNLOAD;
}

void Hunt(TechnoClass* unit) {
    Capture_Debug("AICapture: Naw, let's put him in hunt.\n");
    unit->QueueMission(MISSION_HUNT, false);
}
#endif

} // namespace capture_steps

using namespace capture_steps;

#if TV2_EDITION_QM
// Only asks and changes nothing. The manager's house may be null when it has no owner, and a
// target without a house is then refused as its own.
bool CaptureManagerClass::CanCapture(TechnoClass* target) const {
    if (target == nullptr) return false;
    if (target->Owner_HouseClass() == Capture_House_Of(Owner)) return false;
    TechnoTypeClass const* const type = Type_Of(target);
    if (type != nullptr && type->ImmuneToPsionics) return false;
    if (target->Fetch_RTTI() == RTTI_UNIT && target->BunkerLink != nullptr) return false;
    if (target->IsMindControlled()) return false;
    if (target->ControllingHouse != nullptr) return false;
    if (target->IsIronCurtained()) return false;
    // A full controller refuses, except one with a maximum of 1, because CaptureUnit lets the held
    // unit go first. With a maximum of 3, three held units refuse a fourth; with a maximum of 1,
    // one held unit does not stand in the way.
    if (!InfiniteMindControl && ControlNodes.Count() >= MaxControlNodes && MaxControlNodes != 1) return false;
    return target->Mission != MISSION_CONSTRUCTION && target->Mission != MISSION_SELLING;
}

bool CaptureManagerClass::CaptureUnit(AbstractClass* object) {
    if (object == nullptr || !object->Is_Techno_Kind()) return false;
    TechnoClass* const target = static_cast<TechnoClass*>(object);
    if (!CanCapture(target)) return false;
    // Done after CanCapture, so a refused target costs nothing. From here on the held unit is free
    // even if the capture itself fails.
    if (MaxControlNodes == 1) {
        for (int i = ControlNodes.Count() - 1; i >= 0; i--) {
            // FreeUnit can take more than one node out, so the index is checked again before it is
            // used.
            if (i < ControlNodes.Count()) FreeUnit(ControlNodes[i]->Unit);
        }
    }
    // Read before Captured changes the house; this is the house FreeUnit gives the unit back to.
    HouseClass* const before = target->House;
    if (!target->Captured(Capture_House_Of(Owner), true)) return false;
    ControlNode* const node = new (std::nothrow)
        ControlNode{target, before,
                    CDTimerClass<FrameTimerClass>(Rule != nullptr ? Rule->MindControlAttackLineFrames : 15)};
    if (node == nullptr) return false;
    if (!ControlNodes.Add(node)) {
        delete node;
        return false;
    }
    target->MindControlledBy = Owner;
    // The halt comes before the fate decision, so that a mission chosen there is the later order
    // and is not replaced by the guard.
    if (!Keeps_Its_Mission(target)) target->Stop_And_Guard();
    DecideUnitFate(target);
    Add_Ring(target);
    return true;
}

// False only for a null unit; a unit this manager does not hold changes nothing and still gives
// true. The whole list is walked, so a unit entered twice loses both nodes.
bool CaptureManagerClass::FreeUnit(TechnoClass* unit) {
    if (unit == nullptr) return false;
    for (int i = ControlNodes.Count() - 1; i >= 0; i--) {
        if (i >= ControlNodes.Count() || ControlNodes[i]->Unit != unit) continue;
        ControlNode* const node = ControlNodes[i];
        Remove_Ring(unit);
        Play_Release_Sound(unit);
        // The unit changes house before its fate is decided, so the test for a human player there
        // looks at the house it returns to.
        unit->Captured(node->OriginalOwner, true);
        DecideUnitFate(unit);
        unit->MindControlledBy = nullptr;
        // The fate decision may have changed the list; the node is found again by its address.
        int const at = ControlNodes.ID(node);
        if (at >= 0) ControlNodes.Delete_Index(at);
        delete node;
    }
    return true;
}

// Runs both after a capture and after a release. Leaving the team, letting go of a temporal target
// and clearing the passengers' target apply to each unit; the roll below is only for units whose
// house no human plays.
void CaptureManagerClass::DecideUnitFate(TechnoClass* unit) {
    if (unit == nullptr) return;
    if (unit->Is_Foot_Kind()) {
        FootClass* const foot = static_cast<FootClass*>(unit);
        if (foot->Team != nullptr) foot->Team->Remove(foot, -1, false);
    }
    if (unit->Temporal != nullptr && unit->Temporal->Target != nullptr) unit->Temporal->LetGo();
    TechnoTypeClass const* const type = Type_Of(unit);
    if (type != nullptr && type->OpenTopped) unit->SetTargetForPassengers(nullptr);
    if (unit->House != nullptr && unit->House->Is_Human_Player()) return;
    // Money and power are judged for the controller's house, even on a release, when the unit
    // already belongs to another one.
    HouseClass* const house = Capture_House_Of(Owner);
    if (house == nullptr || Rule == nullptr || Scen == nullptr) return;

    // The first situation that fits wins: a house short of both money and power uses the low money
    // list, and a wounded unit counts as wounded only when neither is short.
    int situation = 3;
    TypeList<int> const* list = &Rule->AICaptureNormal;
    // A type strength of 0 would divide by zero, so such a unit, like one without a type, has a
    // health of 0.
    float const health =
        type != nullptr && type->Strength != 0 ? float(unit->Strength) / float(type->Strength) : 0.0f;
    if (house->Available_Money() < Rule->AICaptureLowMoneyMark) {
        situation = 0;
        list = &Rule->AICaptureLowMoney;
    } else if (house->Power_Fraction() < 1.0) {
        situation = 1;
        list = &Rule->AICaptureLowPower;
    } else if (health < Rule->AICaptureWoundedMark) {
        situation = 2;
        list = &Rule->AICaptureWounded;
    }
    // The entries are shares of 100 that are added up until they reach the roll. With 20, 30, 0,
    // 50 a roll of 45 passes 20 and stops at 50, which gives decision 2. An entry of 0 cannot be
    // chosen, as it adds nothing to the sum. If the entries reach only 80, a roll of 90 gives
    // decision 0 and the unit is left alone.
    int const roll = Scen->RandomNumber(1, 100);
    int decision = 0;
    int sum = 0;
    for (int i = 0; i < list->Count() && i < 6; i++) {
        sum += (*list)[i];
        if (sum >= roll) {
            decision = i + 1;
            break;
        }
    }
    if (decision == 0) return;
    Capture_Debug("AICapture: I think (%s) so I roll a %d and decide (%s) with a %s.\n",
                  SituationLabels[situation], roll, DecisionLabels[decision],
                  type != nullptr ? type->ID_Name() : "");
    switch (decision) {
    case 1: {
        TeamClass* const team =
            Owner != nullptr && Owner->Is_Foot_Kind() ? static_cast<FootClass*>(Owner)->Team : nullptr;
        // The house test keeps a released unit out of the controller's team: it is back with its
        // former owner by then and hunts instead.
        bool const joined = unit->House == house && team != nullptr && unit->Is_Foot_Kind() &&
                            team->AddMember(static_cast<FootClass*>(unit), false);
        if (!joined) Hunt(unit);
        break;
    }
    case 2:
        if (!unit->EnterGrinder()) Hunt(unit);
        break;
    case 3:
        if (!unit->EnterBioReactor()) Hunt(unit);
        break;
    // Leaves the unit with the mission it has.
    case 5:
        break;
    // Decisions 4 and 6 both come here.
    default:
        Hunt(unit);
        break;
    }
}

void CaptureManagerClass::HandleOverload() {
    if (!InfiniteMindControl || Rule == nullptr) return;
    // Stands before the delay's early return, so the flash runs out while the next damage is still
    // being waited for.
    if (OverloadFlashFrames > 0) OverloadFlashFrames--;
    if (OverloadDamageDelay > 0) {
        OverloadDamageDelay--;
        return;
    }
    Note_Short_Overload_Lists();
    TypeList<int> const& counts = Rule->OverloadCount;
    if (counts.Count() == 0) return;
    int const held = ControlNodes.Count();
    // The level is the first entry that is not below the number held. With counts 3, 5, 7, three
    // units give level 0, four give 1, six give 2, and nine, beyond the list, stay at the last
    // level 2. A list with one entry gives level 0 for any number.
    int level = 0;
    if (held > counts[0]) {
        int const last = counts.Count() - 1 > 0 ? counts.Count() - 1 : 0;
        level = last;
        for (int i = 1; i <= last; i++) {
            if (counts[i] >= held) {
                level = i;
                break;
            }
        }
    }
    // Set anew even when the level does no damage. An entry of 0 makes the next call judge the
    // load again at once.
    OverloadDamageDelay = Entry(Rule->OverloadFrames, level);
    int damage = Entry(Rule->OverloadDamage, level);
    // A level without damage arms the sound again, so it is played once for each spell of overload
    // and not with each hit.
    if (damage < 1) {
        OverloadDeathSoundPlayed = false;
        return;
    }
    if (Owner == nullptr) return;
    OverloadFlashFrames = 10;
    Owner->Take_Damage(damage, 0, Rule->C4Warhead, nullptr, false, false, nullptr);
    if (!OverloadDeathSoundPlayed) {
        if (Rule->MasterMindOverloadDeathSound >= 0)
            VocClass::PlayAt(Rule->MasterMindOverloadDeathSound, Owner->Center_Coord(), nullptr);
        OverloadDeathSoundPlayed = true;
    }
    Coord const at = Owner->Center_Coord();
    for (int i = 0; i < 5; i++) {
        // Both numbers are drawn before the spark system is tested, so each round takes the same
        // two from the scenario's generator whether or not sparks are made.
        int const dx = Scen->RandomNumber(-200, 200);
        int const dy = Scen->RandomNumber(-200, 200);
        if (Rule->DefaultSparkSystem != nullptr) {
            Coord const spark(at.X + dx, at.Y + dy, at.Z + 100);
            new ParticleSystemClass(Rule->DefaultSparkSystem, spark, nullptr, Owner, spark, nullptr);
        }
    }
    // The damage above may have killed the owner, so it is checked before it is rocked. Level 0
    // does not rock, level 1 does so at 0.015 and higher levels at twice that, to either side by a
    // roll.
    if (level != 0 && Owner->IsAlive && Owner->Strength > 0) {
        float rate = level == 1 ? 0.015f : 0.03f;
        if (Scen->RandomNumber(0, 100) < 50) rate = -rate;
        Owner->RockRateSideways = rate;
    }
}

// One reason is enough: a selected owner, a selected transporter around it, a selected unit, or a
// link whose timer still runs.
bool CaptureManagerClass::NeedsToDrawLinks() const {
    if (Owner == nullptr) return false;
    if (Owner->IsSelected) return true;
    if (Owner->Transporter != nullptr && Owner->Transporter->IsSelected) return true;
    for (int i = 0; i < ControlNodes.Count(); i++) {
        ControlNode const* const node = ControlNodes[i];
        if (node->Unit != nullptr && node->Unit->IsSelected) return true;
        if (node->LinkDrawTimer.Value() > 0) return true;
    }
    return false;
}

void CaptureManagerClass::DrawLinks() {
    if (Owner == nullptr) return;
    RGBClass const colour = Owner->House != nullptr ? Owner->House->LaserColor : RGBClass(255, 255, 255);
    for (int i = ControlNodes.Count() - 1; i >= 0; i--) {
        ControlNode const* const node = ControlNodes[i];
        TechnoClass const* const unit = node->Unit;
        if (unit == nullptr) continue;
        if (node->LinkDrawTimer.Value() <= 0 && !Owner->IsSelected && !unit->IsSelected) continue;
        // Spreads the links over five start points: nodes 0 to 4 use -1 to -5, and node 5 begins
        // again at -1.
        Coord const from = Owner->Fire_Coord(-1 - (i % 5), TPoint3D<int>{0, 0, 0});
        Coord to = unit->Center_Coord();
        TechnoTypeClass const* const type = Type_Of(unit);
        if (type != nullptr) to.Z += type->LeptonMindControlOffset;
        Owner->Draw_A_Link_To(from, to, colour);
    }
}

// False only when no house of the Civilian type exists; a unit under no control still gives true.
// The node changed is in the manager of the unit's controller, which need not be this one. The
// unit itself keeps its present house, and the change shows when it is freed.
bool CaptureManagerClass::SetOriginalOwnerToCivilian(TechnoClass* unit) {
    HouseClass* civilian = nullptr;
    for (int i = 0; i < Houses.Count() && civilian == nullptr; i++) {
        HouseClass* const house = Houses[i];
        if (house != nullptr && house->Class != nullptr && *house->Class == "Civilian") civilian = house;
    }
    if (civilian == nullptr) return false;
    if (unit == nullptr || unit->MindControlledBy == nullptr) return true;
    CaptureManagerClass* const manager = unit->MindControlledBy->CaptureManager;
    if (manager == nullptr) return true;
    for (int i = 0; i < manager->ControlNodes.Count(); i++) {
        if (manager->ControlNodes[i]->Unit == unit) manager->ControlNodes[i]->OriginalOwner = civilian;
    }
    return true;
}

void CaptureManagerClass::FreeAll() {
    for (int i = ControlNodes.Count() - 1; i >= 0; i--) {
        // One FreeUnit call may remove several nodes, which can leave the index beyond the end.
        if (i >= ControlNodes.Count()) continue;
        ControlNode* const node = ControlNodes[i];
        if (node->Unit != nullptr) {
            FreeUnit(node->Unit);
        } else {
            // FreeUnit turns a null unit away and would leave this node in the list, so it is
            // taken out directly.
            ControlNodes.Delete_Index(i);
            delete node;
        }
    }
}

// Addresses are only compared and nothing is called on the object, which may be on its way out. A
// node whose unit goes is dropped without a release, as there is no one left to hand back; walking
// down keeps the removals from skipping a node.
void CaptureManagerClass::Detach_Target(AbstractClass const* object) {
    if (object == nullptr) return;
    void const* const gone = object;
    for (int i = ControlNodes.Count() - 1; i >= 0; i--) {
        if (gone == static_cast<void const*>(ControlNodes[i]->Unit)) {
            delete ControlNodes[i];
            ControlNodes.Delete_Index(i);
        }
    }
    if (gone == static_cast<void const*>(Owner)) Owner = nullptr;
}

// The flash is reported even when the result is false. Only a number above the maximum counts as
// overload: with a maximum of 3, three units do not and four do.
bool CaptureManagerClass::IsOverloading(bool& flashing) const {
    flashing = OverloadFlashFrames > 0;
    return InfiniteMindControl && ControlNodes.Count() > MaxControlNodes;
}

// For a maximum of 1 this is true with one unit held, though CanCapture still accepts a target in
// exchange for it.
bool CaptureManagerClass::CannotControlAnyMore() const {
    return !InfiniteMindControl && ControlNodes.Count() >= MaxControlNodes;
}

// Null means either that the unit is not held here or that its former house is unknown.
HouseClass* CaptureManagerClass::GetOriginalOwner(TechnoClass const* unit) const {
    for (int i = 0; i < ControlNodes.Count(); i++) {
        if (ControlNodes[i]->Unit == unit) return ControlNodes[i]->OriginalOwner;
    }
    return nullptr;
}
#else
bool CaptureManagerClass::Can_Capture(TechnoClass* target) const {
    if (target == nullptr) return false;
    if (target->Owner_HouseClass() == Capture_House_Of(Owner)) return false;
    TechnoTypeClass const* const type = Type_Of(target);
    if (type != nullptr && type->ImmuneToPsionics) return false;
    if (target->MindControlledBy != nullptr) return false;
    return !target->IsIronCurtained();
}

bool CaptureManagerClass::Capture(TechnoClass* target) {
    // The held unit goes free first, so that a failed capture still leaves it free.
    FreeAll();
    // Tested after the release, so the unit this manager held until now no longer counts as
    // controlled and may pass the test again.
    if (target == nullptr || !target->Is_Techno_Kind() || !Can_Capture(target)) return false;
    HouseClass* const before = target->House;
    if (!target->Captured(Capture_House_Of(Owner), true)) return false;
    ControlledUnit = target;
    OriginalOwner = before;
    target->MindControlledBy = Owner;
    if (target->Is_Foot_Kind()) {
        FootClass* const foot = static_cast<FootClass*>(target);
        if (foot->Team != nullptr) foot->Team->Remove(foot, -1, false);
    }
    target->Assign_Destination(nullptr, true);
    target->Assign_Target(nullptr);
    target->Assign_Archive_Target(nullptr);
    target->QueueMission(MISSION_GUARD, true);
    if (target->Temporal != nullptr && target->Temporal->Target != nullptr) target->Temporal->LetGo();
    return true;
}

void CaptureManagerClass::Draw_Link() {
    if (Owner == nullptr || ControlledUnit == nullptr) return;
    RGBClass const colour = Owner->House != nullptr ? Owner->House->LaserColor : RGBClass(255, 255, 255);
    Coord to = ControlledUnit->Center_Coord();
    to.Z += 70;
    Owner->Draw_Link_Line(Owner->Fire_Coord(0), to, colour);
}

// Both fields are copied and cleared before the unit is touched, so a call that comes back to this
// manager during Captured finds it empty and frees nothing twice.
void CaptureManagerClass::FreeAll() {
    TechnoClass* const unit = ControlledUnit;
    HouseClass* const house = OriginalOwner;
    ControlledUnit = nullptr;
    OriginalOwner = nullptr;
    if (unit == nullptr) return;
    unit->MindControlledBy = nullptr;
    unit->Captured(house, true);
}

void CaptureManagerClass::Detach_Target(AbstractClass const* object) {
    if (object == nullptr) return;
    void const* const gone = object;
    if (gone == static_cast<void const*>(ControlledUnit)) {
        ControlledUnit = nullptr;
        OriginalOwner = nullptr;
    }
    // When only the house goes, the unit stays under control with no former owner on record.
    if (gone == static_cast<void const*>(OriginalOwner)) OriginalOwner = nullptr;
    if (gone == static_cast<void const*>(Owner)) Owner = nullptr;
}

bool CaptureManagerClass::IsOverloading(bool& flashing) const {
    // Written even though overload does not exist here, so the caller's variable is not left
    // unset.
    flashing = false;
    return false;
}

bool CaptureManagerClass::CannotControlAnyMore() const {
    return ControlledUnit != nullptr;
}

HouseClass* CaptureManagerClass::GetOriginalOwner(TechnoClass const* unit) const {
    // The null test matters when nothing is held: a null unit would otherwise equal the empty
    // ControlledUnit.
    return unit != nullptr && unit == ControlledUnit ? OriginalOwner : nullptr;
}
#endif

namespace capture_steps {

// A loaded pointer may name a thing of any kind: it is asked as the abstract root every such
// thing starts with.
AbstractClass const* Root(void const* thing) {
    return static_cast<AbstractClass const*>(thing);
}

bool Is_House(void const* thing) {
    return thing != nullptr && Root(thing)->Fetch_RTTI() == RTTI_HOUSE;
}

bool Capture_Is_Techno(void const* thing) {
    return thing != nullptr && Root(thing)->Is_Techno_Kind();
}

} // namespace capture_steps

// Must run once the saved pointers have been replaced by real ones, since it calls Fetch_RTTI and
// Is_Techno_Kind through them. A pointer to the wrong kind of thing would otherwise be used later
// as a unit or a house.
void CaptureManagerClass::Post_Load_Game() {
    for (int m = 0; m < CaptureManagerArray.Count(); m++) {
        CaptureManagerClass* const manager = CaptureManagerArray[m];
        if (manager->Owner != nullptr && !Capture_Is_Techno(manager->Owner)) manager->Owner = nullptr;
#if TV2_EDITION_QM
        for (int i = manager->ControlNodes.Count() - 1; i >= 0; i--) {
            ControlNode* const node = manager->ControlNodes[i];
            // A wrong house costs only the pointer, and the node stays.
            if (node->OriginalOwner != nullptr && !Is_House(node->OriginalOwner))
                node->OriginalOwner = nullptr;
            // A null unit fails this test too, so a node without a unit is removed here along with
            // one that names something else.
            if (!Capture_Is_Techno(node->Unit)) {
                manager->ControlNodes.Delete_Index(i);
                delete node;
            }
        }
#else
        if (manager->ControlledUnit != nullptr && !Capture_Is_Techno(manager->ControlledUnit))
            manager->ControlledUnit = nullptr;
        if (manager->OriginalOwner != nullptr && !Is_House(manager->OriginalOwner))
            manager->OriginalOwner = nullptr;
#endif
    }
}
