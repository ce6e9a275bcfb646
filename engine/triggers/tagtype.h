// Tag types: a persistence and the head of a chain of trigger types, read from and written to
// the scenario's [Tags].
#pragma once

#include "foundation/vector.h"
#include "objects/abstype.h"
#include "triggers/trigtype.h"

class HXINIClass;

class TagTypeClass : public AbstractTypeClass {
public:
    // The scenario section of the tags; the expansion's executable names its own.
    static char const* INI_NAME;

    TagTypeClass(char const* name);
    TagTypeClass(NoInitClass const& noinit);
    ~TagTypeClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    void Detach(AbstractClass const* thing, bool all) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;
    int Fetch_Heap_ID() const override;

    // Every entry of [Tags] in file order; entries with an empty value are skipped.
    static void Read_All(HXINIClass& ini);
    // [Tags] replaced by the tag types in list order.
    static void Write_All(HXINIClass& ini);
    // This type's [Tags] line; false when there is none.
    bool Read_INI(HXINIClass& ini) override;
    bool Write_INI(HXINIClass& ini) const override;

    // The first type whose identifier, else whose name, is the text (case ignored); null for none.
    static TagTypeClass* From_Name(char const* name);
    // The type of the identifier, made when missing; null for "<none>" and "none".
    static TagTypeClass* Find_Or_Make(char const* name);

    // Every tag goes, then every tag type in one pass (one by one, each would be told of every
    // other's end). The trigger types of their chains stay for TriggerTypeClass::Delete_All, which
    // ends a whole list of them in one pass too.
    static void Delete_All();

    // The attach bits of the chain's trigger types.
    int Attaches_To() const;
    bool Is_Allow_Win() const;
    bool Is_Cross_Horizontal() const;
    bool Is_Cross_Vertical() const;
    bool Is_Enters_Zone() const;
    bool Is_Linked(TriggerTypeClass const* type) const;
    // Puts the trigger type at the chain's head; false for null.
    bool Link(TriggerTypeClass* type);
    // Takes the trigger type out of the chain; false when it is not in it.
    bool Unlink(TriggerTypeClass* type);

    int HeapIndex;
    PersistentType IsPersistant;
    TriggerTypeClass* FirstTrigger;
};

extern DynamicVectorClass<TagTypeClass*> TagTypes;
extern GUID CLSID_TagTypeClass;

TV2_ORIGINAL_NAME(TagTypeClass, "TagTypeClass");
