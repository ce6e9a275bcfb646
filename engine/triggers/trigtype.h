// Trigger types: the scripted rules of a scenario (a house, a chain of events, a chain of actions
// and their switches), read from and written to [Triggers], [Events] and [Actions].
#pragma once

#include <unordered_map>

#include "foundation/vector.h"
#include "objects/abstype.h"
#include "triggers/taction.h"
#include "triggers/tevent.h"

class HouseTypeClass;
class HXINIClass;

enum PersistentType : int {
    PERSISTANT_VOLATILE = 0,
    PERSISTANT_SEMIPERSISTANT = 1,
    PERSISTANT_PERSISTANT = 2,
};

// "Volatile", "Semi-persistant" and "Persistent"; a name that is none of them (case ignored) is
// volatile.
PersistentType Persistence_From_Name(char const* name);
char const* Name_From_Persistence(PersistentType persistence);

class TriggerTypeClass : public AbstractTypeClass {
public:
    // The scenario sections of the triggers, their events and their actions; the expansion's
    // executable names its own.
    static char const* INI_NAME;
    static char const* INI_ACTION_NAME;
    static char const* INI_EVENT_NAME;

    TriggerTypeClass(char const* name);
    TriggerTypeClass(NoInitClass const& noinit);
    ~TriggerTypeClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    void Detach(AbstractClass const* thing, bool all) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;
    int Fetch_Heap_ID() const override;

    // Every entry of [Triggers], in file order.
    static void Read_All(HXINIClass& ini);
    // This type's three lines; false when [Triggers] has none for it.
    bool Read_INI(HXINIClass& ini) override;
    // The three sections replaced by the trigger types in list order.
    static void Write_All(HXINIClass& ini);
    bool Write_INI(HXINIClass& ini) const override;

    // The first type whose identifier, else whose name, is the text (case ignored); null for none.
    static TriggerTypeClass* From_Name(char const* name);
    // The type of the identifier, made when missing; null for "<none>" and "none".
    static TriggerTypeClass* Find_Or_Make(char const* name);
    // Every trigger type, with its events and actions, dies in one pass each over their lists.
    static void Delete_All();
    // After a game's pointers are fixed up (trigger types, events, actions, tag types, tags and
    // live triggers): each loaded pointer names a thing of its field's kind
    // or nothing, every event and action lies in at most one chain, and no chain or link loops.
    static void Post_Load_Game();

    // The attach bits of this type and the types linked after it.
    int Attaches_To() const;
    bool Is_Cross_Horizontal() const;
    bool Is_Cross_Vertical() const;
    bool Is_Enters_Zone() const;
    bool Is_Allow_Win() const;
    bool Is_Linked_To_Global(int index) const;
    bool Is_Linked_To_Local(int index) const;
#if !TV2_EDITION_QM
    // Unlinks the event (action) from the chain and deletes it; false when it is not in it.
    bool Delete_Event(TEventClass const* event);
    bool Delete_Action(TActionClass const* action);
#endif

    int HeapIndex;
    bool IsEasy;
    bool IsNormal;
    bool IsHard;
    bool IsEnabled;
    bool IsInherit;
    HouseTypeClass* House;
    TriggerTypeClass* Link;
    TEventClass* FirstEvent;
    TActionClass* FirstAction;

private:
    // Reads the lines of the entry `key` (the identifier as the file spells it).
    bool Read_Lines(HXINIClass& ini, char const* key);
    // Cuts, in each loop of links, the link read last, with one line each; `order` gives the
    // order in which the links were read (0 for one read before).
    static void Cut_Loops(std::unordered_map<TriggerTypeClass const*, int> const& order);
    // While the whole section is read, links are checked for loops once at its end.
    static std::unordered_map<TriggerTypeClass const*, int>* LinkOrder;
};

extern GUID CLSID_TriggerTypeClass;

TV2_ORIGINAL_NAME(TriggerTypeClass, "TriggerTypeClass");
