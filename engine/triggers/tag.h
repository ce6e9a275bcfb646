// Live tags, the handles by which objects, cells, houses, the map and the logic tick spring
// triggers; and teams, as far as their callers need them.
#pragma once

class FootClass;

#include "foundation/globals.h"
#include "objects/abstract.h"

class ObjectClass;
class TechnoClass;
enum ResultType : int;

class TagTypeClass;
class TriggerClass;

class TagClass : public AbstractClass {
public:
    // A live tag of the type with one live trigger per trigger type of its chain; the class
    // factory makes one of no type, which never springs.
    explicit TagClass(TagTypeClass* type = nullptr);
    TagClass(NoInitClass const& noinit);
    ~TagClass() override;

    // The live triggers one tag makes at most, from the head of its type's chain.
    enum { TRIGGER_LIMIT = 1000 };

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    void Detach(AbstractClass const* thing, bool all) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;

    // The first tag of the type in Tags, else a new one; null for no type.
    static TagClass* Find_Or_Make(TagTypeClass* type);
    // Every trigger's timed events linked to global (local) variable `index` start again.
    static void All_Timer_Global_Reset(int index);
    static void All_Timer_Local_Reset(int index);
    // Deletes every tag as a scenario is cleared.
    static void Init_All();
    // Puts every tag type's tag into MapTags, LogicTags and its house's list by where its chain
    // attaches, and counts the allow-win tags of each house.
    static void Enter_Lists();

    // Offers trigger event `event` to the tag's triggers; true when one of them fired.
    bool Spring(int event, ObjectClass* object = nullptr, Cell const& cell = CELL_NONE, bool forced = false,
                TechnoClass* source = nullptr);

    bool Is_Cross_Horizontal() const;
    bool Is_Cross_Vertical() const;
    bool Is_Enters_Zone() const;
    bool Is_Allow_Win() const;
    // Whether a live trigger's type passes the tag on to an object's survivors.
    bool Is_To_Inherit() const;
    bool Is_Trigger_Attached(TriggerClass const* trigger) const;
    bool Is_One_Of_A_Kind() const;
    // Puts a live trigger at the list's head; takes one out (false when absent).
    bool Link(TriggerClass* trigger);
    bool Unlink(TriggerClass* trigger);
    Cell Get_Position() const { return Position; }
    void Set_Position(Cell const& cell) { Position = cell; }
    void Timer_Global_Reset(int index);
    void Timer_Local_Reset(int index);
    void Mark_To_Delete();
    bool Is_Marked_To_Delete() const { return IsToDelete; }

    TagTypeClass* Class;
    TriggerClass* AttachedTrigger;
    // The cells and objects that carry the tag.
    int AttachCount;
    Cell Position;
    bool IsToDelete;
    bool IsSpringing;
};

TagClass* Find_Or_Make(TagTypeClass* type);
// The identifier of the tag's type, as an object's map line names it; "None" for no tag or type
// (or a loaded reference that names no tag).
char const* Tag_Type_Name(TagClass const* tag);

extern DynamicVectorClass<TagClass*> Tags;
extern GUID CLSID_TagClass;

TV2_ORIGINAL_NAME(TagClass, "TagClass");

#include "triggers/team.h"
