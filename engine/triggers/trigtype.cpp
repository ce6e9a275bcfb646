// Trigger types: construction and lists, the three scenario lines, lookups, queries, detaching,
// checksum and saves.
#include "triggers/trigtype.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/typenames.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"
#include "triggers/teamtype.h"
#include "triggers/trigger.h"
#include "triggers/trigline.h"
#include "originalglobals.h"

// Builds trigger types from three scenario sections, links them, writes them back and answers
// questions about their events and actions. Read_All finds or makes a type for an entry of the
// first section, Read_Lines fills it and hangs new events and actions on its two chains, and
// Cut_Loops then removes links that run in a circle; Write_All turns the same list and chains back
// into lines. A type owns its chains, and many walks are bounded by the length of the matching
// global list, so a chain that loops still ends. TriggerChainsLeaving tells destructors what is
// going: 1 for a chain, 2 more for Delete_All. After a load, Post_Load_Game repairs the pointers
// once they are fixed up.
char const* TriggerTypeClass::INI_NAME = "Triggers";
char const* TriggerTypeClass::INI_ACTION_NAME = "Actions";
char const* TriggerTypeClass::INI_EVENT_NAME = "Events";
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(TriggerTypeClass::INI_NAME, 4, 1)
TV2_ORIGINAL_GLOBAL(TriggerTypeClass::INI_ACTION_NAME, 4, 1)
TV2_ORIGINAL_GLOBAL(TriggerTypeClass::INI_EVENT_NAME, 4, 1)
#endif

static TypeNameIndex<TriggerTypeClass> TriggerTypeClass_Names;
// Serves From_Name, which matches identifiers and names alike. It must forget what it knows
// whenever a type joins or leaves the list or its Name changes, hence the Forget calls in the
// constructor, the destructor, Delete_All and Read_Lines.
static EitherNameIndex<TriggerTypeClass> TriggerTypeClass_Either;
std::unordered_map<TriggerTypeClass const*, int>* TriggerTypeClass::LinkOrder = nullptr;

namespace trigtype_steps {
using trigger_line::Number;

// Numbers the types in the order a whole section reads them. Cut_Loops only compares the numbers,
// so the count runs on from one section to the next instead of starting again.
int LinkReads = 0;

// A line is read into 512 characters, as the Windows release reads it.
constexpr int LINE_SIZE = 512;

// One kind of complaint over a whole section: the first in full, then how many more, so that a
// section of thousands of faulty lines says so in one line.
struct Complaints {
    // Counts every complaint, though only the first one's text is kept. With three added, Say
    // prints the first and "(and 2 more)".
    int Count = 0;
    char First[320] = {};

    void Add(char const* text) {
        if (Count++ == 0) std::snprintf(First, sizeof First, "%s", text);
    }
    void Say() const {
        if (Count == 1) std::fprintf(stderr, "triggers: %s\n", First);
        if (Count > 1) std::fprintf(stderr, "triggers: %s (and %d more)\n", First, Count - 1);
    }
};

// While a whole section is read (written), its complaints gather here; a single type says at once.
Complaints* HouseComplaints = nullptr;
// Points at a local of Write_All while that runs and is null otherwise, just as HouseComplaints
// does for Read_All. Both must be cleared before the local they point at goes out of scope.
Complaints* LineComplaints = nullptr;

// With no gatherer set, the text goes through a Complaints of its own and is printed before
// returning, so both cases share one format.
void Complain(Complaints* gathered, char const* text) {
    Complaints once;
    (gathered != nullptr ? *gathered : once).Add(text);
    if (gathered == nullptr) once.Say();
}

// The country of a [Triggers] house field: "<none>" the first country, otherwise the country of
// that identifier or name; null (with one line) for a name no country has.
HouseTypeClass* House_Field(char const* key, char const* field) {
    // An empty country list gives null here without a complaint, unlike an unknown name.
    if (field != nullptr && strcasecmp(field, "<none>") == 0)
        return HouseTypes.Count() > 0 ? HouseTypes[0] : nullptr;
    // From_Name gives a country number, not a place in HouseTypes, so the loop below looks for the
    // type whose CountryIndex matches. A missing field counts as unknown and is reported as an
    // empty name.
    int const index = field != nullptr ? HouseTypeClass::From_Name(field) : -1;
    if (index >= 0) {
        for (int i = 0; i < HouseTypes.Count(); i++)
            if (HouseTypes[i] != nullptr && int(HouseTypes[i]->CountryIndex) == index) return HouseTypes[i];
    }
    char text[256];
    std::snprintf(text, sizeof text, "[Triggers] %s: house \"%s\" names no country; the trigger has none",
                  key, field != nullptr ? field : "");
    Complain(HouseComplaints, text);
    return nullptr;
}

// Whether following links from `from` comes back to `to`; walks at most the list's length.
bool Reaches(TriggerTypeClass const* from, TriggerTypeClass const* to) {
    // A chain without a loop holds at most Count() types, so Count() + 1 steps cover it. The bound
    // also ends a walk caught in a loop that does not contain `to`. Starting at `to` itself
    // answers true, which catches a type linked to itself.
    int steps = TriggerTypes.Count() + 1;
    for (TriggerTypeClass const* at = from; at != nullptr && steps-- > 0; at = at->Link)
        if (at == to) return true;
    return false;
}

// Adds one line, whole; a line longer than a reader takes says so once.
void Put_Line(HXINIClass& ini, char const* section, char const* key, std::string const& line) {
    // One character of LINE_SIZE goes to the terminator, so 511 characters still fit and 512 bring
    // the complaint. The line is written in either case.
    if (int(line.size()) > LINE_SIZE - 1) {
        char text[256];
        std::snprintf(text, sizeof text, "[%s] %s: line of %zu characters written whole; readers take %d",
                      section, key, line.size(), LINE_SIZE - 1);
        Complain(LineComplaints, text);
    }
    ini.Put_String(section, key, line.c_str());
}

// Removes every event (action) of a chain without telling anyone: the chain's owner is the
// only holder.
template <class T> void Delete_Chain(T*& first, int bound) {
    // Raised by one for as long as the elements die. The type's destructor takes only 2 or more
    // for a full sweep, so this single step does not make it skip leaving the lists.
    ++TriggerChainsLeaving;
    T* at = first;
    // The owner's head is cleared before the first delete, so nothing reached from an element's
    // destructor can walk into a half-deleted chain through it.
    first = nullptr;
    while (at != nullptr && bound-- > 0) {
        // The next pointer has to be read before the delete, as the element's memory is gone
        // afterwards.
        T* const next = at->Next;
        delete at;
        at = next;
    }
    --TriggerChainsLeaving;
}

} // namespace trigtype_steps

PersistentType Persistence_From_Name(char const* name) {
    if (name != nullptr) {
        // Compares with the names that Name_From_Persistence gives for 0, 1 and 2, so the two
        // functions cannot drift apart. A value added to the enum needs this bound raised too.
        for (int i = 0; i < 3; i++)
            if (strcasecmp(name, Name_From_Persistence(PersistentType(i))) == 0) return PersistentType(i);
    }
    return PERSISTANT_VOLATILE;
}

char const* Name_From_Persistence(PersistentType persistence) {
    switch (persistence) {
    case PERSISTANT_SEMIPERSISTANT:
        return "Semi-persistant";
    case PERSISTANT_PERSISTANT:
        return "Persistent";
    default:
        return "Volatile";
    }
}

TriggerTypeClass::TriggerTypeClass(char const* name)
    : AbstractTypeClass(name), HeapIndex(-1), IsEasy(true), IsNormal(true), IsHard(true), IsEnabled(true),
      IsInherit(false), House(nullptr), Link(nullptr), FirstEvent(nullptr), FirstAction(nullptr) {
    // The type enters both trackers and the list before its index is worked out, since
    // Entered_Index looks at the list it has just joined.
    Create_ID();
    // A scenario makes thousands: the lists double as they grow.
    EventActionPtrTracker.Add_Read(this);
    AbstractTypePtrTracker.Add_Read(this);
    TriggerTypes.Add_Read(this);
    TriggerTypeClass_Either.Forget();
    HeapIndex = Entered_Index(this, TriggerTypes);
}

TriggerTypeClass::TriggerTypeClass(NoInitClass const& noinit) : AbstractTypeClass(noinit) {}

TriggerTypeClass::~TriggerTypeClass() {
    // Goes first, while Link and both chains are still whole: another type's Detach reads this
    // one's Link to close the gap it leaves.
    Detach_This_From_All(this, true);
    // Delete_All adds 2 and a single Delete_Chain adds 1, so 2 or more means the whole list is
    // being swept. Delete_All has by then emptied the list and taken the types out of the
    // trackers, and leaving them one by one would only cost a search for each type.
    bool const swept = TriggerChainsLeaving >= 2;
    if (!swept) {
        Leave_List(TriggerTypes, this);
        TriggerTypeClass_Names.Forget();
        TriggerTypeClass_Either.Forget();
    }
    // In a full sweep both heads are already null, so these two calls delete nothing and the
    // events and actions die in Delete_All instead.
    trigtype_steps::Delete_Chain(FirstAction, Actions.Count() + 1);
    trigtype_steps::Delete_Chain(FirstEvent, Events.Count() + 1);
    if (!swept) {
        Leave_List(AbstractTypePtrTracker, static_cast<AbstractClass const*>(this));
        Leave_List(EventActionPtrTracker, static_cast<AbstractClass const*>(this));
    }
}

void TriggerTypeClass::Delete_All() {
    // Gathers everything about to die so that one pass over each tracker can drop it all, instead
    // of a search for each object. The objects are only compared by address here.
    std::unordered_set<AbstractClass const*> dying;
    std::unordered_set<AbstractTypeClass const*> types;
    for (int i = 0; i < TriggerTypes.Count(); i++) {
        dying.insert(TriggerTypes[i]);
        types.insert(TriggerTypes[i]);
    }
    for (int i = 0; i < Events.Count(); i++) dying.insert(Events[i]);
    for (int i = 0; i < Actions.Count(); i++) dying.insert(Actions[i]);
    for (TrackerClass* tracker : {&AbstractTypePtrTracker, &EventActionPtrTracker}) {
        // Packs the survivors to the front in place, which keeps their order. The write place
        // never passes the read place, so no entry is overwritten before it has been looked at.
        int kept = 0;
        for (int i = 0; i < tracker->Count(); i++)
            if (dying.count((*tracker)[i]) == 0) (*tracker)[kept++] = (*tracker)[i];
        tracker->Set_Active(kept);
    }
    // A team type holds no trigger type, event or action: told of each end, as thousands of them
    // would be of thousands, it lets go of nothing. They sit out and take their places again.
    std::vector<AbstractClass*> const listeners(
        AbstractTypePtrTracker.Vector, AbstractTypePtrTracker.Vector + AbstractTypePtrTracker.Count());
    {
        int kept = 0;
        for (AbstractClass* listener : listeners)
            if (listener->Fetch_RTTI() != RTTI_TEAMTYPE) AbstractTypePtrTracker[kept++] = listener;
        AbstractTypePtrTracker.Set_Active(kept);
    }
    // The list is copied before it is emptied, because the deletes below need the pointers while
    // lookups during the sweep should already find no trigger types.
    std::vector<TriggerTypeClass*> doomed(TriggerTypes.Vector, TriggerTypes.Vector + TriggerTypes.Count());
    TriggerTypes.Set_Active(0);
    TriggerTypeClass_Names.Forget();
    TriggerTypeClass_Either.Forget();
    {
        // `types` is moved from here and must not be used further down.
        AbstractTypesLeaving const leaving(std::move(types));
        // Adding 2 rather than 1 sets this apart from a chain being deleted. It has to be taken
        // back after the last delete, or later destructors would leave dead types in the lists.
        TriggerChainsLeaving += 2;
        // An event or action outside every chain dies too.
        std::vector<TEventClass*> const events(Events.Vector, Events.Vector + Events.Count());
        std::vector<TActionClass*> const actions(Actions.Vector, Actions.Vector + Actions.Count());
        for (size_t i = doomed.size(); i-- > 0;) {
            // Both heads are cleared so that the type's destructor does not delete its chains.
            // Each event and action dies just once, from the copied lists below, whether or not a
            // chain held it.
            doomed[i]->FirstEvent = nullptr;
            doomed[i]->FirstAction = nullptr;
            delete doomed[i];
        }
        // The lists are emptied before their elements die. The copies made above keep the pointers
        // for the two delete loops.
        Events.Set_Active(0);
        Actions.Set_Active(0);
        for (TEventClass* event : events) delete event;
        for (TActionClass* action : actions) delete action;
        TriggerChainsLeaving -= 2;
    }
    // The listeners in their old order, less those that left while the types died, and any new
    // ones after them.
    std::unordered_set<AbstractClass const*> const now(
        AbstractTypePtrTracker.Vector, AbstractTypePtrTracker.Vector + AbstractTypePtrTracker.Count());
    std::unordered_set<AbstractClass const*> const before(listeners.begin(), listeners.end());
    // The team types were out of the tracker during the sweep, so `now` cannot vouch for them;
    // still being in TeamTypes does. With listeners A, team T and B before, B gone and N new, the
    // order becomes A, T, N.
    std::unordered_set<AbstractClass const*> const teams(TeamTypes.Vector,
                                                         TeamTypes.Vector + TeamTypes.Count());
    std::vector<AbstractClass*> order;
    order.reserve(listeners.size());
    for (AbstractClass* listener : listeners)
        if (now.count(listener) != 0 || teams.count(listener) != 0) order.push_back(listener);
    for (int i = 0; i < AbstractTypePtrTracker.Count(); i++)
        if (before.count(AbstractTypePtrTracker[i]) == 0) order.push_back(AbstractTypePtrTracker[i]);
    AbstractTypePtrTracker.Set_Active(0);
    for (AbstractClass* listener : order) AbstractTypePtrTracker.Add(listener);
}

namespace trigtype_steps {

// A loaded pointer names whatever was saved at its address: kept only for a thing of the kind.
template <class T> void Keep_Kind(T*& pointer, RTTIType kind) {
    // The kind is asked of the object itself through a virtual call, so the pointer must already
    // be fixed up to a live object or be null. An object of another kind makes the field null.
    if (pointer == nullptr) return;
    AbstractClass const* const thing = static_cast<AbstractClass const*>(pointer);
    if (thing->Fetch_RTTI() != kind) pointer = nullptr;
}

// Cuts a chain where it meets an element that another chain, or itself, already holds.
template <class T> void Own_Chain(T*& first, std::unordered_set<T const*>& owned) {
    // `at` points at the field that holds the element, first the head and then each Next, so one
    // assignment cuts at either place. With chains a, b, c and then d, b, the first keeps all
    // three and the second is cut after d. A chain a, b, a is cut after b, so the walk ends on
    // loops too.
    for (T** at = &first; *at != nullptr; at = &(*at)->Next) {
        if (!owned.insert(*at).second) {
            *at = nullptr;
            return;
        }
    }
}

} // namespace trigtype_steps

void TriggerTypeClass::Post_Load_Game() {
    using trigtype_steps::Keep_Kind;
    // The Next pointers are checked for all events and actions before any chain is walked.
    // Own_Chain follows Next without asking the kind, and one leading to another kind of object
    // would be read as an event or action.
    for (int i = 0; i < Events.Count(); i++) {
        TEventClass* const event = Events[i];
        Keep_Kind(event->Next, RTTI_EVENT);
        Keep_Kind(event->TeamType, RTTI_TEAMTYPE);
#if TV2_EDITION_QM
        Keep_Kind(event->EventHouse, RTTI_HOUSE);
#endif
    }
    for (int i = 0; i < Actions.Count(); i++) {
        TActionClass* const action = Actions[i];
        Keep_Kind(action->Next, RTTI_ACTION);
        Keep_Kind(action->TeamType, RTTI_TEAMTYPE);
        Keep_Kind(action->TriggerType, RTTI_TRIGGERTYPE);
        Keep_Kind(action->TagType, RTTI_TAGTYPE);
    }
    // Shared over all the types, so an element claimed by two chains stays with the type that
    // comes first in the list.
    std::unordered_set<TEventClass const*> events;
    std::unordered_set<TActionClass const*> actions;
    for (int i = 0; i < TriggerTypes.Count(); i++) {
        TriggerTypeClass* const type = TriggerTypes[i];
        Keep_Kind(type->House, RTTI_HOUSETYPE);
        Keep_Kind(type->Link, RTTI_TRIGGERTYPE);
        Keep_Kind(type->FirstEvent, RTTI_EVENT);
        Keep_Kind(type->FirstAction, RTTI_ACTION);
        trigtype_steps::Own_Chain(type->FirstEvent, events);
        trigtype_steps::Own_Chain(type->FirstAction, actions);
    }
    // An event or action outside every chain may still name one inside: it lets go.
    for (int i = 0; i < Events.Count(); i++)
        if (events.count(Events[i]) == 0) Events[i]->Next = nullptr;
    for (int i = 0; i < Actions.Count(); i++)
        if (actions.count(Actions[i]) == 0) Actions[i]->Next = nullptr;
    // With no reading order every type counts as 0, and Cut_Loops cuts at the type where its walk
    // comes round. For A to B to A, walked from A, it is A's link that goes.
    Cut_Loops({});
    for (int i = 0; i < TagTypes.Count(); i++) Keep_Kind(TagTypes[i]->FirstTrigger, RTTI_TRIGGERTYPE);
    for (int i = 0; i < Triggers.Count(); i++) {
        TriggerClass* const trigger = Triggers[i];
        Keep_Kind(trigger->Class, RTTI_TRIGGERTYPE);
        Keep_Kind(trigger->Next, RTTI_TRIGGER);
#if TV2_EDITION_QM
        Keep_Kind(trigger->House, RTTI_HOUSE);
#endif
    }
    std::unordered_set<TriggerClass const*> listed;
    for (int i = 0; i < Tags.Count(); i++) {
        TagClass* const tag = Tags[i];
        Keep_Kind(tag->Class, RTTI_TAGTYPE);
        Keep_Kind(tag->AttachedTrigger, RTTI_TRIGGER);
        // No tag is in the middle of springing just after a load, so a saved true must not stay
        // behind.
        tag->IsSpringing = false;
        // Each live trigger lies in one tag's list, which ends.
        trigtype_steps::Own_Chain(tag->AttachedTrigger, listed);
    }
    // A trigger in no tag's list may still point into one that is, so its Next is cleared as for
    // the loose events and actions above.
    for (int i = 0; i < Triggers.Count(); i++)
        if (listed.count(Triggers[i]) == 0) Triggers[i]->Next = nullptr;
}

HRESULT TriggerTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_TriggerTypeClass);
}

RTTIType TriggerTypeClass::Fetch_RTTI() const {
    return RTTI_TRIGGERTYPE;
}

int TriggerTypeClass::Fetch_Object_Size() const {
    return int(sizeof(TriggerTypeClass));
}

int TriggerTypeClass::Fetch_Heap_ID() const {
    return TriggerTypes.ID(const_cast<TriggerTypeClass*>(this));
}

void TriggerTypeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractTypeClass::Compute_CRC(crc);
    // Feeds the identifiers of the objects pointed at, not the addresses, which differ from one
    // run to another. A null pointer adds nothing to the checksum.
    if (House != nullptr) crc(House->Fetch_ID());
    if (Link != nullptr) crc(Link->Fetch_ID());
    if (FirstEvent != nullptr) crc(FirstEvent->Fetch_ID());
    if (FirstAction != nullptr) crc(FirstAction->Fetch_ID());
}

void TriggerTypeClass::Detach(AbstractClass const* thing, bool all) {
    if (thing == nullptr) return;
    if (Link != nullptr && thing == Link) {
        // Closes the gap: when B leaves A to B to C, A links to C. Should B link back to A, the
        // next line clears the link rather than leave A linked to itself. `thing` must still be
        // intact, as its own Link is read here.
        Link = Link->Link;
        if (Link == this) Link = nullptr;
    }
    if (House != nullptr && thing == House) House = nullptr;
    int bound = Actions.Count() + 1;
    // The elements are told before the heads are moved on below, and only a head is compared
    // there. An element further along is left to the Detach of the one before it.
    for (TActionClass* at = FirstAction; at != nullptr && bound-- > 0; at = at->Next) at->Detach(thing, all);
    bound = Events.Count() + 1;
    for (TEventClass* at = FirstEvent; at != nullptr && bound-- > 0; at = at->Next) at->Detach(thing, all);
    if (FirstAction != nullptr && thing == FirstAction) FirstAction = FirstAction->Next;
    if (FirstEvent != nullptr && thing == FirstEvent) FirstEvent = FirstEvent->Next;
}

HRESULT TriggerTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = AbstractTypeClass::Save(stream, clear_dirty);
    return FAILED(result) ? result : S_OK;
}

HRESULT TriggerTypeClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    ++TypeNamesGeneration;
    HRESULT const result = AbstractTypeClass::Load(stream);
    if (FAILED(result)) return result;
    // Looked up anew in the present list, in place of whatever the load left in the field.
    HeapIndex = Fetch_Heap_ID();
    // The four pointers still hold saved values here and are handed over to be fixed up, so they
    // must not be followed before that has happened. A failed load has already returned without
    // registering them.
    Swizzle_Saved(this, Link);
    Swizzle_Saved(this, FirstEvent);
    Swizzle_Saved(this, FirstAction);
    Swizzle_Saved(this, House);
    return scope.Keep(S_OK);
}

TriggerTypeClass* TriggerTypeClass::From_Name(char const* name) {
    int const at = TriggerTypeClass_Either.Find(TriggerTypes, name);
    return at >= 0 ? TriggerTypes[at] : nullptr;
}

TriggerTypeClass* TriggerTypeClass::Find_Or_Make(char const* name) {
    // The scenario's index keys a name by a checksum that pads a short name with its length
    // byte: one holding control characters may share its key with another, and written back one
    // line would stand for both. Such a name is refused.
    if (name != nullptr) {
        for (char const* at = name; *at != '\0'; ++at) {
            // Read as unsigned so that bytes above 0x7F, such as accented letters, are not taken
            // for negative numbers and refused. Only 0x01 to 0x1F and 0x7F fail the test.
            unsigned char const c = static_cast<unsigned char>(*at);
            if (c >= 0x20 && c != 0x7F) continue;
            std::fprintf(stderr, "triggers: a trigger name holding control characters is refused\n");
            return nullptr;
        }
    }
    return TFind_Or_Make(TriggerTypes, TriggerTypeClass_Names, name);
}

void TriggerTypeClass::Read_All(HXINIClass& ini) {
    int const count = ini.Entry_Count(TriggerTypeClass::INI_NAME);
    // A walk over the links at every link read would cost a long chain its length squared.
    std::unordered_map<TriggerTypeClass const*, int> order;
    // Its being set switches Read_Lines to taking links unchecked and noting their order. It
    // points at a local, so it is cleared again before the function ends.
    LinkOrder = &order;
    trigtype_steps::Complaints houses;
    trigtype_steps::HouseComplaints = &houses;
    for (int i = 0; i < count; i++) {
        char const* const key = ini.Get_Entry(TriggerTypeClass::INI_NAME, i);
        if (key == nullptr) continue;
        // The type may exist before its own entry is reached, because an earlier entry's link to
        // it has already made it. This call then returns that same type to be filled.
        TriggerTypeClass* const type = Find_Or_Make(key);
        if (type != nullptr) type->Read_Lines(ini, key);
    }
    LinkOrder = nullptr;
    trigtype_steps::HouseComplaints = nullptr;
    houses.Say();
    Cut_Loops(order);
}

void TriggerTypeClass::Cut_Loops(std::unordered_map<TriggerTypeClass const*, int> const& order) {
    int const count = TriggerTypes.Count();
    // Maps each type to its place in the list, so following a link costs one lookup. Every type is
    // walked once, which keeps the whole check linear in their number.
    std::unordered_map<TriggerTypeClass const*, int> place;
    place.reserve(size_t(count));
    for (int i = 0; i < count; i++) place.emplace(TriggerTypes[i], i);
    // 0 not yet walked, 1 on the walk now, 2 walked.
    std::vector<unsigned char> state(size_t(count), 0);
    std::vector<int> walk;
    std::vector<std::pair<int, std::string>> cuts;
    for (int start = 0; start < count; start++) {
        walk.clear();
        int at = start;
        while (at >= 0 && state[size_t(at)] == 0) {
            state[size_t(at)] = 1;
            walk.push_back(at);
            TriggerTypeClass const* const next = TriggerTypes[at]->Link;
            auto const found = next != nullptr ? place.find(next) : place.end();
            // A null link, or one to a type outside the list, gives -1 and ends the walk.
            at = found != place.end() ? found->second : -1;
        }
        // State 1 means the walk has met itself. State 2 means it ran into a part examined on an
        // earlier walk, where any loop has been cut already.
        if (at >= 0 && state[size_t(at)] == 1) {
            // The walk came back to `at`: the loop runs from there to the walk's end.
            auto const read_at = [&order](int one) {
                auto const found = order.find(TriggerTypes[one]);
                return found != order.end() ? found->second : 0;
            };
            // Goes back from the walk's end to `at` and keeps the type read last, leaving out any
            // types that merely lead into the loop. With D to A, A to B, B to C and C to A, where
            // A, B and C were read as 1, 2 and 3, D is not considered and C's link is cut.
            int last = at;
            for (size_t i = walk.size(); i-- > 0;) {
                int const one = walk[i];
                if (read_at(one) > read_at(last)) last = one;
                if (one == at) break;
            }
            TriggerTypeClass* const cut = TriggerTypes[last];
            char text[256];
            std::snprintf(text, sizeof text,
                          "triggers: [Triggers] %s: link to %s would close a loop; the link is cut\n",
                          cut->IDName, cut->Link->IDName);
            // The message names both ends, so it is made before the link is cleared; it is kept
            // with its reading number for the sort below.
            cuts.emplace_back(read_at(last), text);
            cut->Link = nullptr;
        }
        for (int one : walk) state[size_t(one)] = 2;
    }
    // One line a loop, in the order the closing links were read, as a reading link by link says them.
    std::stable_sort(cuts.begin(), cuts.end(),
                     [](auto const& a, auto const& b) { return a.first < b.first; });
    for (auto const& [read, text] : cuts) std::fputs(text.c_str(), stderr);
}

bool TriggerTypeClass::Read_INI(HXINIClass& ini) {
    // Called outside Read_All, so the link is checked for a loop at once and a house complaint is
    // printed at once.
    return Read_Lines(ini, IDName);
}

bool TriggerTypeClass::Read_Lines(HXINIClass& ini, char const* key) {
    using namespace trigtype_steps;
#if TV2_EDITION_QM
    ini.Reset();
#endif
    // Without an entry in the first section nothing of the type is changed, and its events and
    // actions are not looked at either.
    if (ini.Find_Entry(TriggerTypeClass::INI_NAME, key) == nullptr) return false;
    char line[LINE_SIZE];
    ini.Get_String(TriggerTypeClass::INI_NAME, key, "", line, sizeof line);
    // INI_Token takes the fields off through `rest` one after another, so the calls below must
    // stay in the order of the line: house, link, name, disabled, easy, normal, hard, inherit.
    char* rest = line;
    House = House_Field(key, INI_Token(rest));

    char const* const link = INI_Token(rest);
    // Dropped first, so that an absent link, or one refused for closing a loop, leaves none
    // instead of the one from an earlier reading. If B already links to A, reading A with a link
    // to B leaves A unlinked.
    Link = nullptr;
    if (link != nullptr) {
        TriggerTypeClass* const next = Find_Or_Make(link);
        if (LinkOrder != nullptr) {
            // Within a whole section the loops are cut once it is read (Cut_Loops).
            Link = next;
        } else if (next != nullptr && Reaches(next, this)) {
            std::fprintf(stderr, "triggers: [Triggers] %s: link to %s would close a loop; the link is cut\n",
                         key, link);
        } else {
            Link = next;
        }
    }

    // Noted even for a type without a link. A type read twice keeps the later number, which
    // belongs to the link it now has.
    if (LinkOrder != nullptr) (*LinkOrder)[this] = LinkReads++;

    char const* const name = INI_Token(rest);
    // From_Name also finds types by Name, so its index must be dropped when the name changes; no
    // lookup runs between here and the copy below.
    TriggerTypeClass_Either.Forget();
    Name[0] = '\0';
    if (name != nullptr && strcasecmp(name, "<none>") != 0) {
        // Cut to FULLNAME_SIZE - 1 characters, which leaves room for the terminator.
        size_t const length = strnlen(name, FULLNAME_SIZE - 1);
        std::memcpy(Name, name, length);
        Name[length] = '\0';
    }
    char const* field = INI_Token(rest);
    // The file stores this switch the other way round: 0 means enabled, and Write_INI turns it
    // back. A line ending in 0,1,1,0,0 gives an enabled type for easy and normal but not hard.
    // Missing fields leave the type disabled and off at all three levels.
    IsEnabled = field != nullptr && Number(field) == 0;
    field = INI_Token(rest);
    IsEasy = field != nullptr && Number(field) != 0;
    field = INI_Token(rest);
    IsNormal = field != nullptr && Number(field) != 0;
    field = INI_Token(rest);
    IsHard = field != nullptr && Number(field) != 0;
    field = INI_Token(rest);
    if (field != nullptr && Number(field) != 0) IsInherit = true;

    if (ini.Find_Entry(TriggerTypeClass::INI_EVENT_NAME, key) != nullptr) {
        ini.Get_String(TriggerTypeClass::INI_EVENT_NAME, key, "", line, sizeof line);
        rest = line;
        int const count = Number(INI_Token(rest));
        // Ends at the stated count, at the end of the line or at the first event that cannot be
        // read, whichever comes first. Events read before a failure stay.
        for (int i = 0; i < count && rest != nullptr; i++) {
            TEventClass* const event = new TEventClass;
            if (!event->Read_INI(rest)) {
                delete event;
                break;
            }
            // Each event goes in at the head, so three events stand in the chain in the reverse of
            // their order on the line. The actions below are added at the end and keep theirs.
            event->Next = FirstEvent;
            FirstEvent = event;
        }
    }

    if (ini.Find_Entry(TriggerTypeClass::INI_ACTION_NAME, key) != nullptr) {
        ini.Get_String(TriggerTypeClass::INI_ACTION_NAME, key, "", line, sizeof line);
        rest = line;
        int const count = Number(INI_Token(rest));
        // A second reading replaces the chain; the old actions go rather than linger unlinked.
        Delete_Chain(FirstAction, Actions.Count() + 1);
        TActionClass* last = nullptr;
        for (int i = 0; i < count && rest != nullptr; i++) {
            TActionClass* const action = new TActionClass;
            if (!action->Read_INI(rest)) {
                delete action;
                break;
            }
            if (last == nullptr) {
                FirstAction = action;
            } else {
                last->Next = action;
            }
            last = action;
        }
    }
    return true;
}

void TriggerTypeClass::Write_All(HXINIClass& ini) {
    // The sections are emptied first, so entries of types that no longer exist do not survive the
    // writing.
    ini.Clear(TriggerTypeClass::INI_NAME);
    ini.Clear(TriggerTypeClass::INI_EVENT_NAME);
    ini.Clear(TriggerTypeClass::INI_ACTION_NAME);
    trigtype_steps::Complaints lines;
    trigtype_steps::LineComplaints = &lines;
    for (int i = 0; i < TriggerTypes.Count(); i++)
        if (TriggerTypes[i] != nullptr) TriggerTypes[i]->Write_INI(ini);
    trigtype_steps::LineComplaints = nullptr;
    lines.Say();
}

bool TriggerTypeClass::Write_INI(HXINIClass& ini) const {
    using namespace trigtype_steps;
    char text[LINE_SIZE + 64];
    std::snprintf(text, sizeof text, "%s,%s,%s,%d,%d,%d,%d,%d", House != nullptr ? House->IDName : "<none>",
                  Link != nullptr ? Link->IDName : "<none>", Name[0] != '\0' ? Name : "<none>",
                  IsEnabled ? 0 : 1, IsEasy ? 1 : 0, IsNormal ? 1 : 0, IsHard ? 1 : 0, IsInherit ? 1 : 0);
    Put_Line(ini, TriggerTypeClass::INI_NAME, IDName, text);

    char entry[160];
    int count = 0;
    std::string events;
    int bound = Events.Count() + 1;
    for (TEventClass const* at = FirstEvent; at != nullptr && bound-- > 0; at = at->Next) {
        // Cleared each time, so an entry that writes nothing does not repeat the one before it.
        entry[0] = '\0';
        at->Build_INI_Entry(entry, sizeof entry);
        events += ',';
        events += entry;
        count++;
    }
    // The count leads the line but is known only after the walk, so the entries are gathered
    // separately, each behind its own comma. Two events give "2,first,second" and an empty chain
    // gives "0".
    Put_Line(ini, TriggerTypeClass::INI_EVENT_NAME, IDName, std::to_string(count) + events);

    count = 0;
    std::string actions;
    bound = Actions.Count() + 1;
    for (TActionClass const* at = FirstAction; at != nullptr && bound-- > 0; at = at->Next) {
        entry[0] = '\0';
        at->Build_INI_Entry(entry, sizeof entry);
        actions += ',';
        actions += entry;
        count++;
    }
    Put_Line(ini, TriggerTypeClass::INI_ACTION_NAME, IDName, std::to_string(count) + actions);
    return true;
}

int TriggerTypeClass::Attaches_To() const {
    int bits = 0;
    int steps = TriggerTypes.Count() + 1;
    // The bits of all linked types are joined with OR, and the order of types or elements makes no
    // difference. The step bound ends the walk even if the links run in a circle.
    for (TriggerTypeClass const* type = this; type != nullptr && steps-- > 0; type = type->Link) {
        int bound = Events.Count() + 1;
        for (TEventClass const* at = type->FirstEvent; at != nullptr && bound-- > 0; at = at->Next)
            bits |= ::Attaches_To(at->Event);
        bound = Actions.Count() + 1;
        for (TActionClass const* at = type->FirstAction; at != nullptr && bound-- > 0; at = at->Next)
            bits |= ::Attaches_To(at->Action);
    }
    return bits;
}

namespace trigtype_steps {

template <class Test> bool Any_Event(TEventClass const* first, Test test) {
    // The bound is one more than the number of events there are, so it never cuts a sound chain
    // short. An empty chain answers false.
    int bound = Events.Count() + 1;
    for (TEventClass const* at = first; at != nullptr && bound-- > 0; at = at->Next)
        if (test(*at)) return true;
    return false;
}

} // namespace trigtype_steps

bool TriggerTypeClass::Is_Cross_Horizontal() const {
    return trigtype_steps::Any_Event(FirstEvent, [](TEventClass const& e) { return e.Event == 25; });
}

bool TriggerTypeClass::Is_Cross_Vertical() const {
    return trigtype_steps::Any_Event(FirstEvent, [](TEventClass const& e) { return e.Event == 26; });
}

bool TriggerTypeClass::Is_Enters_Zone() const {
    return trigtype_steps::Any_Event(FirstEvent, [](TEventClass const& e) { return e.Event == 24; });
}

bool TriggerTypeClass::Is_Allow_Win() const {
    int bound = Actions.Count() + 1;
    for (TActionClass const* at = FirstAction; at != nullptr && bound-- > 0; at = at->Next)
        if (at->Action == 15) return true;
    return false;
}

bool TriggerTypeClass::Is_Linked_To_Global(int index) const {
    // Both event numbers count, and Data must match as well; one event has to meet both
    // conditions.
    return trigtype_steps::Any_Event(FirstEvent, [index](TEventClass const& e) {
        return (e.Event == 27 || e.Event == 28) && e.Data == index;
    });
}

bool TriggerTypeClass::Is_Linked_To_Local(int index) const {
    return trigtype_steps::Any_Event(FirstEvent, [index](TEventClass const& e) {
        return (e.Event == 36 || e.Event == 37) && e.Data == index;
    });
}

#if !TV2_EDITION_QM
namespace trigtype_steps {

template <class T> bool Unlink_And_Delete(T*& first, T const* target, int bound) {
    if (target == nullptr) return false;
    // `at` is the field that holds the element, so the head and a later element are unlinked in
    // the same way.
    for (T** at = &first; *at != nullptr && bound-- > 0; at = &(*at)->Next) {
        if (*at != target) continue;
        T* const found = *at;
        *at = found->Next;
        // Cleared before the delete, so the dying element no longer leads to the rest of the
        // chain, which lives on.
        found->Next = nullptr;
        ++TriggerChainsLeaving;
        delete found;
        --TriggerChainsLeaving;
        return true;
    }
    return false;
}

} // namespace trigtype_steps

bool TriggerTypeClass::Delete_Event(TEventClass const* event) {
    // The target is only compared by address until it is found in this chain, so one owned by
    // another type is left alone. After true the caller's pointer is dead and must be dropped.
    return trigtype_steps::Unlink_And_Delete(FirstEvent, event, Events.Count() + 1);
}

bool TriggerTypeClass::Delete_Action(TActionClass const* action) {
    return trigtype_steps::Unlink_And_Delete(FirstAction, action, Actions.Count() + 1);
}
#endif
