// Live tags: construction with one live trigger per trigger type of the chain, springing by the
// three persistences, the set-up lists, the timer resets, detaching, destruction, checksum, saves.
#include "triggers/tag.h"

#include <cstdio>
#include <unordered_map>

#include "display/mouse.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "game/logic.h"
#include "game/register_classes.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/object.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "triggers/tagtype.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"

DynamicVectorClass<TagClass*> Tags;

namespace tag_steps {

// The house of the country of the chain's first trigger type; both the set-up's count and the
// destruction's release take it, so a chain of two houses cannot leave one waiting for ever.
HouseClass* Allow_Win_House(TagTypeClass const* type) {
    if (type == nullptr || type->FirstTrigger == nullptr || type->FirstTrigger->House == nullptr) return nullptr;
    return House_From_HousesType(type->FirstTrigger->House->CountryIndex);
}

// Steps a walk index back after its list lost an entry; never below 0 once the list is empty.
void Step_Back(int& index, DynamicVectorClass<TagClass*> const& list) {
    index--;
    if (list.Count() == 0 && index < 0) index = 0;
}

// The first tag of each type in Tags: a map's thousands of tagged cells and objects would
// otherwise walk every tag each. Built again after a tag that was first goes or is loaded.
std::unordered_map<TagTypeClass const*, TagClass*> FirstOfType;
bool FirstStale = false;

void Forget_First(TagClass const* tag) {
    if (tag->Class == nullptr) return;
    auto const found = FirstOfType.find(tag->Class);
    if (found != FirstOfType.end() && found->second == tag) FirstStale = true;
}

} // namespace tag_steps

TagClass::TagClass(TagTypeClass* type)
    : AbstractClass(), Class(type), AttachedTrigger(nullptr), AttachCount(0), Position(CELL_NONE),
      IsToDelete(false), IsSpringing(false) {
    Create_ID();
    Tags.Add_Read(this);
    AbstractTypePtrTracker.Add_Read(this);
    TriggerPtrTracker.Add_Read(this);
    if (Class == nullptr) return;
    if (!tag_steps::FirstStale) tag_steps::FirstOfType.emplace(Class, this);
    // Each new trigger goes to the head: the list runs the reverse of the chain. Every spring asks
    // each, and each one's end is told to all the others: a chain beyond what a tag can use is cut.
    int made = 0;
    int steps = TriggerTypes.Count() + 1;
    for (TriggerTypeClass* at = Class->FirstTrigger; at != nullptr && steps-- > 0; at = at->Link) {
        if (made == TRIGGER_LIMIT) {
            std::fprintf(stderr, "triggers: tag type %s: its chain is longer than %d trigger types; the rest are not made live\n",
                         Class->IDName, TRIGGER_LIMIT);
            break;
        }
        Link(new TriggerClass(at));
        made++;
    }
}

TagClass::TagClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

TagClass::~TagClass() {
    tag_steps::Forget_First(this);
    Detach_This_From_All(this, true);
    if (GameActive && ScenarioActive && Class != nullptr) {
        int const attaches = Class->Attaches_To();
        if ((attaches & ATTACHES_LOGIC) != 0) tag_steps::Step_Back(LogicTriggerID, LogicTags);
        if ((attaches & ATTACHES_MAP) != 0) tag_steps::Step_Back(MapTriggerID, MapTags);
        if (Class->Is_Allow_Win()) {
            if (HouseClass* const house = tag_steps::Allow_Win_House(Class)) {
                if (house->WinHold > 0) house->WinHold--;
                house->BorrowedTime = 60;
            }
        }
    }
    int bound = Triggers.Count() + 1;
    for (TriggerClass* at = AttachedTrigger; at != nullptr && bound-- > 0; at = at->Next) at->Mark_To_Delete();
    Leave_List(ObjectsToDelete, static_cast<AbstractClass const*>(this));
    Leave_List(AbstractTypePtrTracker, static_cast<AbstractClass const*>(this));
    Leave_List(TriggerPtrTracker, static_cast<AbstractClass const*>(this));
    Leave_List(Tags, this);
}

HRESULT TagClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_TagClass);
}

RTTIType TagClass::Fetch_RTTI() const {
    return RTTI_TAG;
}

int TagClass::Fetch_Object_Size() const {
    return int(sizeof(TagClass));
}

TagClass* TagClass::Find_Or_Make(TagTypeClass* type) {
    using namespace tag_steps;
    if (type == nullptr) return nullptr;
    auto found = FirstOfType.find(type);
    // A tag whose type was changed in place no longer answers for it.
    if (FirstStale || (found != FirstOfType.end() && found->second->Class != type)) {
        FirstOfType.clear();
        for (int i = Tags.Count() - 1; i >= 0; i--)
            if (Tags[i] != nullptr && Tags[i]->Class != nullptr) FirstOfType[Tags[i]->Class] = Tags[i];
        FirstStale = false;
        found = FirstOfType.find(type);
    }
    if (found != FirstOfType.end()) return found->second;
    return new TagClass(type);
}

TagClass* Find_Or_Make(TagTypeClass* type) {
    return TagClass::Find_Or_Make(type);
}

char const* Tag_Type_Name(TagClass const* tag) {
    if (tag == nullptr || static_cast<AbstractClass const*>(tag)->Fetch_RTTI() != RTTI_TAG || tag->Class == nullptr)
        return "None";
    return tag->Class->IDName;
}

void TagClass::Enter_Lists() {
    for (int i = 0; i < TagTypes.Count(); i++) {
        TagTypeClass* const type = TagTypes[i];
        if (type == nullptr) continue;
        int const attaches = type->Attaches_To();
        if ((attaches & ATTACHES_MAP) != 0) MapTags.Add(Find_Or_Make(type));
        if ((attaches & ATTACHES_LOGIC) != 0) LogicTags.Add(Find_Or_Make(type));
        if ((attaches & ATTACHES_HOUSE) != 0) {
            TriggerTypeClass const* const first = type->FirstTrigger;
            HouseClass* const house =
                first != nullptr && first->House != nullptr ? House_From_HousesType(first->House->CountryIndex)
                                                            : nullptr;
            if (house != nullptr) house->Tags.Add(Find_Or_Make(type));
        }
    }
    for (int i = 0; i < TagTypes.Count(); i++) {
        TagTypeClass* const type = TagTypes[i];
        if (type == nullptr || !type->Is_Allow_Win()) continue;
        if (HouseClass* const house = tag_steps::Allow_Win_House(type)) house->WinHold++;
    }
}

bool TagClass::Spring(int event, ObjectClass* object, Cell const& where, bool forced, TechnoClass* source) {
    // Both editions refuse a tag without a type: the base edition would read the missing type's
    // persistence.
    if (Debug_Map || IsSpringing || IsToDelete || Class == nullptr) return false;
    IsSpringing = true;
    // The cell is kept: an action may move what the reference names.
    Cell const cell = where;
    PersistentType const persistence = Class->IsPersistant;
    bool const reset = persistence == PERSISTANT_PERSISTANT;
    bool result = false;
    bool detach = false;
    bool destroy = false;
    int bound = Triggers.Count() + 1;
    for (TriggerClass* at = AttachedTrigger; at != nullptr && bound-- > 0; at = at->Next) {
        if (!at->Should_Spring(TEventType(event), object, forced, reset, source)) continue;
        switch (persistence) {
        case PERSISTANT_PERSISTANT:
            at->Spring(object, cell);
            result = true;
            break;
        case PERSISTANT_SEMIPERSISTANT:
            if (AttachCount == 1) {
                at->Spring(object, cell);
                at->Mark_To_Delete();
                destroy = true;
                result = true;
            } else {
                detach = true;
            }
            break;
        case PERSISTANT_VOLATILE:
            at->Spring(object, cell);
            at->Mark_To_Delete();
            detach = true;
            destroy = true;
            result = true;
            break;
        default:
            break;
        }
    }
    IsSpringing = false;
    if (detach) {
        if (object != nullptr && static_cast<void const*>(object->AttachedTag) == this) object->Attach_Tag(nullptr);
        if (cell != CELL_NONE && Map.Is_Valid(cell) && Map[cell].Tag == this) Map[cell].Attach_Tag(nullptr);
    }
    if (destroy && !IsToDelete) {
        Detach_This_From_All(this, true);
        Mark_To_Delete();
    }
    return result;
}

bool TagClass::Is_Cross_Horizontal() const {
    return Class != nullptr && Class->Is_Cross_Horizontal();
}

bool TagClass::Is_Cross_Vertical() const {
    return Class != nullptr && Class->Is_Cross_Vertical();
}

bool TagClass::Is_Enters_Zone() const {
    return Class != nullptr && Class->Is_Enters_Zone();
}

bool TagClass::Is_Allow_Win() const {
    return Class != nullptr && Class->Is_Allow_Win();
}

bool TagClass::Is_To_Inherit() const {
    int bound = Triggers.Count() + 1;
    for (TriggerClass const* at = AttachedTrigger; at != nullptr && bound-- > 0; at = at->Next)
        if (at->Class != nullptr && at->Class->IsInherit) return true;
    return false;
}

bool TagClass::Is_Trigger_Attached(TriggerClass const* trigger) const {
    if (trigger == nullptr) return false;
    int bound = Triggers.Count() + 1;
    for (TriggerClass const* at = AttachedTrigger; at != nullptr && bound-- > 0; at = at->Next)
        if (at == trigger) return true;
    return false;
}

bool TagClass::Is_One_Of_A_Kind() const {
    for (int i = 0; i < Tags.Count(); i++)
        if (Tags[i] != this && Tags[i] != nullptr && Tags[i]->Class == Class) return false;
    return true;
}

bool TagClass::Link(TriggerClass* trigger) {
    if (trigger == nullptr || Is_Trigger_Attached(trigger)) return false;
    trigger->Next = AttachedTrigger;
    AttachedTrigger = trigger;
    return true;
}

bool TagClass::Unlink(TriggerClass* trigger) {
    if (trigger == nullptr) return false;
    int bound = Triggers.Count() + 1;
    for (TriggerClass** at = &AttachedTrigger; *at != nullptr && bound-- > 0; at = &(*at)->Next) {
        if (*at != trigger) continue;
        *at = trigger->Next;
        trigger->Next = nullptr;
        return true;
    }
    return false;
}

void TagClass::Timer_Global_Reset(int index) {
    if (AttachedTrigger != nullptr) AttachedTrigger->Reset_Global_Linked_Timed_Events(index);
}

void TagClass::Timer_Local_Reset(int index) {
    if (AttachedTrigger != nullptr) AttachedTrigger->Reset_Local_Linked_Timed_Events(index);
}

void TagClass::All_Timer_Global_Reset(int index) {
    for (int i = 0; i < Tags.Count(); i++)
        if (Tags[i] != nullptr) Tags[i]->Timer_Global_Reset(index);
}

void TagClass::All_Timer_Local_Reset(int index) {
    for (int i = 0; i < Tags.Count(); i++)
        if (Tags[i] != nullptr) Tags[i]->Timer_Local_Reset(index);
}

void TagClass::Init_All() {
    // From the newest: each leaves the lists it is on from their ends, where it stands, instead of
    // walking all the others (thousands of tags cost their number squared).
    while (Tags.Count() > 0) {
        int const last = Tags.Count() - 1;
        TagClass* const tag = Tags[last];
        delete tag;
        // A tag that failed to leave is taken off, so the loop ends.
        if (Tags.Count() > last && Tags[last] == tag) Tags.Delete_Index(last);
    }
    // The logic and map lists hold tags only, and each tag took itself off as it went: what is
    // left are the empty places a refused load read, which the next scenario's tags would follow.
    LogicTags.Clear();
    MapTags.Clear();
}

void TagClass::Mark_To_Delete() {
    if (IsToDelete) return;
    IsToDelete = true;
    ObjectsToDelete.Add(this);
}

void TagClass::Detach(AbstractClass const* thing, bool) {
    if (thing == nullptr) return;
    if (AttachedTrigger != nullptr && thing == static_cast<AbstractClass const*>(AttachedTrigger))
        AttachedTrigger = AttachedTrigger->Next;
    // Only a tag that loses its type here goes: one made without a type (a load's blank, before
    // its image arrives) is not retired by whatever else ends meanwhile.
    if (Class != nullptr && thing == static_cast<AbstractClass const*>(Class)) {
        tag_steps::Forget_First(this);
        Class = nullptr;
        Mark_To_Delete();
    }
}

void TagClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    if (Class != nullptr) crc(Class->Fetch_ID());
    if (AttachedTrigger != nullptr) crc(AttachedTrigger->Fetch_ID());
    crc(IsToDelete);
}

HRESULT TagClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = AbstractClass::Save(stream, clear_dirty);
    return FAILED(result) ? result : S_OK;
}

HRESULT TagClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    // A tag loaded in the middle of a spring would never spring again.
    IsSpringing = false;
    tag_steps::FirstStale = true;
    Swizzle_Saved(this, Class);
    Swizzle_Saved(this, AttachedTrigger);
    return scope.Keep(S_OK);
}
