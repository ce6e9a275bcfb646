// The territory campaign built over its state records: properties, owner histories, the player's
// progress per theater, the disputed territories with their battle descriptions, and the holders
// of the current and the previous cycle.
#pragma once

#include "foundation/vector.h"
#include "foundation/wstring.h"
#include "online/vnsstate.h"

// Turns a cycle's state record into something a player can browse. A Campaign reads the owners of
// the current tick through its History, wraps the disputed territories as Conflict objects and
// keeps the player's progress in an INI file. A Conflict describes its battle by asking the shared
// list of GameOption objects for texts. The functions at the end reach the campaigns and records
// of the two cycles by reference, so assigning through them replaces what is held.
class INIClass;

namespace Ventralis {

// Gives the rest of the campaign its view of one state record: the cycle's id, the current tick
// and the texts. Campaign compares the id and the tick with the saved progress.
class CampaignProperties : public VNSCounted {
public:
    static rc_ptr<CampaignProperties> Create(rc_ptr<VNSState> const& state);
    explicit CampaignProperties(rc_ptr<VNSState> const& state);

    unsigned int Get_Cycle_ID() const;
    int Get_Map_ID() const;
    int Get_Current_Tick() const;
    // A new text the caller frees with delete[].
    char* Get_Web_URL() const;
    int Get_Layout() const { return 1; }

    // May be null: the Campaign constructor tests it and then lists no conflicts.
    rc_ptr<VNSState> State;
    WideWstring ShortDescription;
    WideWstring LongDescription;
};

// The owners at one tick.
class State : public VNSCounted {
public:
    static rc_ptr<State> Create(rc_ptr<VNSState> const& state, int tick);
    static rc_ptr<State> Create();

    // 0 none or unknown, 1 disputed, 2 Allied, 3 Soviet.
    int Get_Territory_State(int index) const;
    int Owner_Of(int index) const { return Get_Territory_State(index); }
    int Count_Owned_Territories(int side) const;

    rc_ptr<VNSState> StateRecord;
    unsigned char const* Row = nullptr;
};

class History : public VNSCounted {
public:
    static rc_ptr<History> Create(rc_ptr<VNSState> const& state);

    // The class name has to be qualified, since inside History the plain name State means the
    // field below. The tick is handed on unchecked; Is_Tick_Valid is the separate test for it.
    rc_ptr<Ventralis::State> Get_State(int tick) const { return Ventralis::State::Create(State, tick); }
    bool Is_Tick_Valid(int tick) const;

    rc_ptr<VNSState> State;
};

// One kind of battle option, able to rank and word itself for a given territory. The same objects
// serve all territories through the shared list, so they hold settings only and receive the
// territory as an argument.
class GameOption : public VNSCounted {
public:
    explicit GameOption(unsigned int bits) : Bits(bits) {}
    // Process_Game_Options reads the result as a pass: 0 is shown in the first pass, 1 in the
    // second if there is room, and 2 not at all.
    virtual int Get_Display_Priority(rc_ptr<VNSTerritory> const& territory) = 0;
    // Returns the whole line so far, not just the option's own part. An option with nothing to add
    // must therefore return the prefix unchanged, or the earlier texts are lost.
    virtual WideWstring Get_String(rc_ptr<VNSTerritory> const& territory, WideWstring const& prefix) = 0;

    // Claimed once the option has been shown; a later option sharing a bit with it is then
    // skipped. FlagGameOption also uses it as the mask to test in the territory's flags.
    unsigned int Bits;

protected:
    // The prefix, the prefix and the own text joined by ", ", or the own text alone.
    static WideWstring Join(WideWstring const& prefix, WideWstring const& own);
};

// Shows a number that a VNSTerritory getter returns, set into a label. Get_String is defined in a
// source file, so a new T needs its own explicit instantiation there or the program will not link.
template <class T> class ValueGameOption : public GameOption {
public:
    typedef int (VNSTerritory::*Getter)() const;
    ValueGameOption(unsigned int bits, Getter getter, Wstring const& key, int priority)
        : GameOption(bits), Priority(priority), Get(getter), Key(key) {}
    int Get_Display_Priority(rc_ptr<VNSTerritory> const&) override { return Priority; }
    WideWstring Get_String(rc_ptr<VNSTerritory> const& territory, WideWstring const& prefix) override;

    int Priority;
    Getter Get;
    Wstring Key;
};

// T cannot be deduced from the nested Getter type, so callers must name it, as in Create<unsigned
// char>(...).
template <class T>
rc_ptr<GameOption> Create(unsigned int bits, typename ValueGameOption<T>::Getter getter, Wstring key,
                          int priority) {
    return rc_ptr<GameOption>(new ValueGameOption<T>(bits, getter, key, priority));
}

class FlagGameOption : public GameOption {
public:
    static rc_ptr<GameOption> Create(unsigned int bits, Wstring off_key, int off_priority, Wstring on_key,
                                     int on_priority);
    // The arguments come in pairs, off before on, while the fields below are declared in another
    // order. Swapped pairs would still compile.
    FlagGameOption(unsigned int bits, Wstring off_key, int off_priority, Wstring on_key, int on_priority);
    int Get_Display_Priority(rc_ptr<VNSTerritory> const& territory) override;
    WideWstring Get_String(rc_ptr<VNSTerritory> const& territory, WideWstring const& prefix) override;

    int OffPriority;
    int OnPriority;
    Wstring OnKey;
    Wstring OffKey;
};

class MapSizeGameOption : public GameOption {
public:
    static rc_ptr<GameOption> Create(unsigned int bits);
    explicit MapSizeGameOption(unsigned int bits) : GameOption(bits) {}
    int Get_Display_Priority(rc_ptr<VNSTerritory> const& territory) override;
    WideWstring Get_String(rc_ptr<VNSTerritory> const& territory, WideWstring const& prefix) override;
};

class NumberOfPlayersGameOption : public GameOption {
public:
    explicit NumberOfPlayersGameOption(unsigned int bits) : GameOption(bits) {}
    int Get_Display_Priority(rc_ptr<VNSTerritory> const&) override { return 0; }
    WideWstring Get_String(rc_ptr<VNSTerritory> const& territory, WideWstring const& prefix) override;
};

// Sorts a number into classes by four thresholds and shows the label for the class. Class 4, the
// gap between T1 and T2, has priority 2 and so is left out of the line.
class RangedGameOption : public GameOption {
public:
    RangedGameOption(unsigned int bits, Wstring const& prefix, unsigned t0, unsigned t1, unsigned t2,
                     unsigned t3)
        : GameOption(bits), KeyPrefix(prefix), T0(t0), T1(t1), T2(t2), T3(t3) {}
    int Get_Display_Priority(rc_ptr<VNSTerritory> const& territory) override {
        return Get_Range_Class(territory) == 4 ? 2 : 0;
    }
    WideWstring Get_String(rc_ptr<VNSTerritory> const& territory, WideWstring const& prefix) override;
    virtual int Get_Range_Class(rc_ptr<VNSTerritory> const& territory) = 0;
    // Needs T0 <= T1 < T2 <= T3 to reach the classes as meant, because the tests run in a fixed
    // order and the first match wins.
    int In_Range_Of(unsigned int value) const;

    // The class number is appended to this to form the label's key, so class 3 looks up the prefix
    // followed by "3".
    Wstring KeyPrefix;
    unsigned int T0, T1, T2, T3;
};

// Shared by all conflicts and filled on first use by Process_Game_Options. The order of its
// entries is the order of the texts within a pass.
extern DynamicVectorClass<rc_ptr<GameOption>> VNSGameOptionList;

class Conflict : public VNSCounted {
public:
    static rc_ptr<Conflict> Create(rc_ptr<VNSTerritory> const& territory);
    explicit Conflict(rc_ptr<VNSTerritory> const& territory) : Territory(territory) {}

    // Compares identity: two separate territory records with equal contents are different
    // conflicts.
    bool operator==(Conflict const& other) const { return Territory.Get() == other.Territory.Get(); }
    bool Is_Territory_Set() const { return bool(Territory); }
    // Returns 0 without a territory, which is also a possible index; Is_Territory_Set tells the
    // two apart.
    int Get_Territory_Index() const { return Territory ? Territory->TerritoryIndex : 0; }
    static void Init_Game_Options();
    static void Deinit_Game_Options();
    WideWstring Process_Game_Options() const;
    WideWstring Describe_Options() const { return Process_Game_Options(); }

    rc_ptr<VNSTerritory> Territory;
};

// Tests false once it has run past the last conflict, so check it before dereferencing.
typedef VectorCursor<rc_ptr<Conflict>> ConflictCursor;

// One player's view of one cycle. The constructor lists the conflicts and reads the saved
// progress; Write_INI, Reset_INI and Set_Faction each load the history file afresh, change their
// own keys and write it back, which keeps the sections of other nicknames.
class Campaign : public VNSCounted {
public:
    static rc_ptr<Campaign> Create(Wstring const& name, rc_ptr<CampaignProperties> const& properties);
    Campaign(Wstring const& name, rc_ptr<CampaignProperties> const& properties);

    bool Is_Different_Cycle() const;
    bool Is_Different(int theater) const;
    int Get_Previous_Tick(int theater) const;
    void Write_INI(int theater);
    void Save_Progress(int theater) { Write_INI(theater); }
    void Reset_INI();
    void Reset_Progress() { Reset_INI(); }
    void Set_Faction(int side);
    ConflictCursor Get_Conflict_Iterator(int territory_index);

    rc_ptr<CampaignProperties> Properties;
    rc_ptr<Ventralis::History> History;
    DynamicVectorClass<rc_ptr<Conflict>> Conflicts;
    // The cycle the saved progress belongs to, 0 when none was read. It is the player's side of
    // the comparison with Properties->Get_Cycle_ID().
    int CampaignID = 0;
    // The tick last reviewed, indexed by theater 0 to 3. It stays 0 when the saved progress is
    // from another cycle.
    int LastDay[4] = {};
    int PlayerFaction = 0;
    Wstring Name;

private:
    // A nickname that cannot name an INI section keeps no progress.
    bool Name_Usable() const;
    bool Save(INIClass const& ini) const;
};

} // namespace Ventralis

// Loads "VNSHist.ini", creating it empty when missing.
void Load_History_Out(INIClass& ini);
// Returns -1 for a missing file, an unusable name or an absent entry, whereas Campaign turns a
// negative id into 0.
int VNS_Get_Campaign_ID(Wstring const& name);

Wstring const& VNS_Faction_Name(int n);
Wstring const& VNS_Country_Name(int n);
inline Wstring const& Faction_Name(int n) {
    return VNS_Faction_Name(n);
}
inline Wstring const& Faction_Code(int n) {
    return VNS_Country_Name(n);
}

// The player's online nickname, which names the campaigns made here.
extern Wstring g_NickName;

// The holders of the current and the previous cycle.
extern rc_ptr<VNSState> g_VNSNewState;
extern rc_ptr<VNSState> g_VNSResumedState;
extern rc_ptr<Ventralis::Campaign> g_VNSNewCampaign;
extern rc_ptr<Ventralis::Campaign> g_VNSResumedCampaign;

// A slot that owns what it holds and frees it at program end.
class VNSPointer {
public:
    ~VNSPointer() { delete[] Pointer; }
    // Takes ownership. The pointer must be null or come from new[], and must not be the one
    // already held, since that is freed first.
    void Set(char* pointer) {
        delete[] Pointer;
        Pointer = pointer;
    }
    char* Pointer = nullptr;
};
extern VNSPointer g_VNSUnusedPointer1;
extern VNSPointer g_VNSUnusedPointer2;
char* VNS_Get_Unused_Pointer1();
void VNS_Set_Unused_Pointer1(char* pointer);
char* VNS_Get_Unused_Pointer2();
void VNS_Set_Unused_Pointer2(char* pointer);

rc_ptr<Ventralis::Campaign>& VNS_Get_New_Campaign();
rc_ptr<Ventralis::Campaign>& VNS_Get_Resumed_Campaign();
rc_ptr<VNSState>& VNS_Get_New_State();
rc_ptr<VNSState>& VNS_Get_Resumed_State();
inline rc_ptr<Ventralis::Campaign>& Current_VNS_Campaign() {
    return VNS_Get_New_Campaign();
}
inline rc_ptr<Ventralis::Campaign>& Previous_VNS_Campaign() {
    return VNS_Get_Resumed_Campaign();
}
inline rc_ptr<VNSState>& Current_VNS_State() {
    return VNS_Get_New_State();
}
inline rc_ptr<VNSState>& Previous_VNS_State() {
    return VNS_Get_Resumed_State();
}
void VNS_Start_New_Campaign(rc_ptr<VNSState> const& state);
void VNS_Resume_Campaign(rc_ptr<VNSState> const& state);
inline void VNS_Store_Current(rc_ptr<VNSState> const& state) {
    VNS_Start_New_Campaign(state);
}
inline void VNS_Store_Previous(rc_ptr<VNSState> const& state) {
    VNS_Resume_Campaign(state);
}

// Asks the campaign server that TV2_NATIVE_ONLINE_SERVER names (host:port) for the current and the
// previous cycle and hands them to the holders; true when the current one arrived.
bool Request_VNS_Cycle();
// The same with the server named; null or empty is no server.
bool VNS_Request_Cycle_From(char const* server);
