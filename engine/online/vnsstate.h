// The territory campaign's state record as the campaign server sends it, parsed into the cycle's
// numbers, texts, territory records and owner history.
#pragma once

#include "foundation/refcount.h"
#include "foundation/vector.h"

struct GameOptionsType;

// Handles held in the campaign's vectors, which search by equality: the same object.
template <class T> bool operator==(rc_ptr<T> const& a, rc_ptr<T> const& b) {
    return a.Get() == b.Get();
}

// The campaign's objects die with their last handle: a state record and all it holds would
// otherwise stay for the whole run, one more each time a cycle is asked for.
class VNSCounted : public ReferenceCounted {
public:
    int Unknown_Virtual_4(int) override {
        Release();
        return 0;
    }
};

struct VNSTerritory : public VNSCounted {
    enum { RECORD_SIZE = 44 };

    static rc_ptr<VNSTerritory> Create();
    // Decodes one 44-byte record of the state's territory list.
    void Decode(unsigned char const* record);

    int VNS_Get_Tech_Level() const { return TechLevel; }
    int VNS_Get_Unit_Count() const { return UnitCount; }
    // A new record the caller owns.
    GameOptionsType* Get_Game_Options() const;
    // A new text the caller frees with delete[].
    char* To_String() const;

    int TerritoryIndex = 0;
    unsigned short Seed = 0;
    unsigned char UnitCount = 10;
    unsigned char TechLevel = 10;
    unsigned short StartingCredits = 10000;
    unsigned char Width = 1;
    unsigned char Height = 1;
    unsigned char NumPlayers = 2;
    int Veinholes = 0;
    unsigned char Biome = 1;
    unsigned char Theater = 0;
    unsigned char Time = 0;
    unsigned char CliffsMin = 0, CliffsMax = 100, CliffsDefault = 50;
    unsigned char AccessibilityMin = 0, AccessibilityMax = 100, AccessibilityDefault = 50;
    unsigned char HillsMin = 0, HillsMax = 100, HillsDefault = 50;
    unsigned char WaterMin = 0, WaterMax = 100, WaterDefault = 50;
    unsigned char VerditeAmountMin = 1, VerditeAmountMax = 100, VerditeAmountDefault = 50;
    unsigned char VerditeFieldsMin = 0, VerditeFieldsMax = 100, VerditeFieldsDefault = 50;
    unsigned char VegetationMin = 0, VegetationMax = 100, VegetationDefault = 50;
    unsigned char CitiesMin = 0, CitiesMax = 100, CitiesDefault = 50;
    unsigned int Flags = 0xFFFFFFFFu;
    unsigned int Reserved = 0xFFFFFFFFu;
};

class VNSState : public VNSCounted {
public:
    enum { PREVIOUS_CYCLE_TERRITORIES = 30, DUMP_SIZE = 100000 };

    // Parses a received record of `length` bytes; empty when the record is malformed (its stated
    // length passes the bytes, or a field runs past its end), with one log line.
    static rc_ptr<VNSState> Create(char const* buffer, int length);
    VNSState();
    ~VNSState() override;
    VNSState(VNSState const&) = delete;
    VNSState& operator=(VNSState const&) = delete;

    void Create_Territories(unsigned char const* data, int length);
    bool Create_History(unsigned char const* data, int length);
    bool Has_Owner_History() const { return OwnerHistory != nullptr; }
    bool Is_Previous_Cycle() const { return PreviousCycle; }
    // A new text the caller frees with delete[]; a dump that would not fit ends "(cut)\n".
    char* To_String() const;

    char* ShortDesc = nullptr;
    char* LongDesc = nullptr;
    char* WebURL = nullptr;
    unsigned char MapID = 0;
    unsigned int CycleID = 0;
    unsigned int CycleLength = 0;
    unsigned int NumTerritories = 0;
    unsigned int NumTicks = 0;
    unsigned int TickTime = 1000000;
    DynamicVectorClass<rc_ptr<VNSTerritory>> Territories;
    unsigned char** OwnerHistory = nullptr;
    bool PreviousCycle = false;

private:
    bool Parse(char const* buffer, int length);
};
