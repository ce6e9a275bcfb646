// Attached bombs: a bomb planted on an object, and the list of bombs and of the technos that see
// them.
#pragma once

#include "foundation/vector.h"
#include "mxaudio/audevent.h"
#include "objects/abstract.h"

class ObjectClass;
class TechnoClass;

class BombClass : public AbstractClass {
public:
    enum : int {
        BOMB_TIMED = 0,
        // Reaches a bomb only through saved data; never goes off by its timer.
        BOMB_DEATH = 1,
    };

    // Listed with the bombs.
    BombClass();
    BombClass(NoInitClass const& noinit);
    ~BombClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;

    void Detonate();
    // The bomb will not go off.
    void Disarm();
    bool Time_To_Explode() const;
    int Get_Current_Flicker_Frame() const;
    int Get_Bomb_Type() const { return BombType; }

    // The planter; cleared when it leaves the game.
    TechnoClass* Owner;
    HouseClass* OwnerHouse;
    // The carrier; null once spent.
    ObjectClass* Target;
    int BombType;
    int PlantingFrame;
    int DetonationFrame;
    AudioController Audio;
    int TickingSound;
    int TickingStarted;
    // Exploded or disarmed.
    bool Detonated;
};

TV2_ORIGINAL_NAME(BombClass, "BombClass");

extern GUID CLSID_BombClass;

class BombListClass {
public:
    BombListClass();

    // The bombs, then the detectors, as counts and pointers.
    HRESULT Load(IStream* stream);
    HRESULT Save(IStream* stream);
    void Plant(TechnoClass* planter, ObjectClass* target);
    // Counts the bombs down and sets off those whose time has come.
    void Update();
    void AddDetector(TechnoClass* techno);
    void RemoveDetector(TechnoClass* techno);
    // Drops the bombs and detectors that refer to the thing.
    void PointerGotInvalid(AbstractClass const* thing);
    // Empties both lists, keeping their room.
    void Clear();
    // After a load: entries and bomb links of another kind are dropped.
    void Post_Load_Game();
    void Add_Bomb(BombClass* bomb);

    DynamicVectorClass<BombClass*> Bombs;
    DynamicVectorClass<TechnoClass*> Detectors;
    int VisibilityCountdown;
};

#if TV2_EDITION_QM
extern BombListClass BombListInstance;
#else
extern BombListClass BombList;
#endif
