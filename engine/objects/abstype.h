// The root of every named type record read from the rules files: its identifier, full name and
// on-screen name label, read from and written to its INI section.
#pragma once

#include <unordered_set>

#include "foundation/vector.h"
#include "objects/abstract.h"

class HXINIClass;

class AbstractTypeClass : public AbstractClass {
public:
    enum { IDNAME_SIZE = 25, UINAME_SIZE = 32, FULLNAME_SIZE = 49 };

    // A null name gives the type the eight hexadecimal digits of its address as identifier.
    AbstractTypeClass(char const* name);
    AbstractTypeClass(NoInitClass const& noinit);
    virtual ~AbstractTypeClass();

    // The shared step, then the on-screen name looked up again in this run's string table.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override = 0;
    void Compute_CRC(CRCEngine& crc) const override;

    virtual void Init_Theater(TheaterType theater);
    virtual bool Read_INI(HXINIClass& ini);
    virtual bool Write_INI(HXINIClass& ini) const;

    // Names match without regard to case.
    bool operator==(char const* name) const;

    char const* ID_Name() const { return IDName; }
    char const* Full_Name() const { return Name; }

    char IDName[IDNAME_SIZE];
    char UIName[UINAME_SIZE];
    WCHAR const* UINameText;
    char Name[FULLNAME_SIZE];

protected:
    // UINameText for the current UIName: the string table's text, or the shared empty text.
    void Fetch_UI_Name_Text();
};

// Types about to die together leave AbstractTypes, ObjectTypes and TechnoTypes in one pass each,
// the others keeping their order; while the guard lives, their destructors need not search those
// lists for themselves, which for thousands of types would cost their number squared.
class AbstractTypesLeaving {
public:
    explicit AbstractTypesLeaving(std::unordered_set<AbstractTypeClass const*> dying);
    ~AbstractTypesLeaving();
    AbstractTypesLeaving(AbstractTypesLeaving const&) = delete;
    AbstractTypesLeaving& operator=(AbstractTypesLeaving const&) = delete;

    // Whether the type is one of those that already left.
    static bool Has_Left(AbstractTypeClass const* type);

private:
    template <class T> void Leave(DynamicVectorClass<T*>& list) const;

    std::unordered_set<AbstractTypeClass const*> Dying;
    AbstractTypesLeaving const* Outer;
};

TV2_ORIGINAL_NAME(AbstractTypeClass, "AbstractTypeClass");
