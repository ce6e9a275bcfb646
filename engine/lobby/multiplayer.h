// Multiplayer game modes and their registry. The modes come from the modes file, read once at
// start-up; each mode is an object of a class derived from MultiplayerGameMode, and the lobby, the
// scenario's start and the game's end ask the session's current mode through its virtual slots.
#pragma once

#include <windows.h>

#include "foundation/coord.h"
#include "foundation/vector.h"
#include "foundation/wstring.h"
#include "session/session.h"

class HouseClass;
class HXINIClass;
class INIClass;
class MultiplayerTeam;
struct MPlayerScoreType;
class MultiMission;

class MultiplayerGameMode {
public:
    // Makes the mode object of one section's class; the registry holds one per section.
    class InitializerBase {
    public:
        virtual ~InitializerBase() = default;
        virtual MultiplayerGameMode* Create(char const* name, char const* description, char const* ini_name,
                                            char const* map_filter, bool ai_allowed, int number) const = 0;
    };
    template <class Mode> class Initializer : public InitializerBase {
    public:
        MultiplayerGameMode* Create(char const* name, char const* description, char const* ini_name,
                                    char const* map_filter, bool ai_allowed, int number) const override {
            return new Mode(name, description, ini_name, map_filter, ai_allowed, number);
        }
    };

    MultiplayerGameMode(char const* name, char const* description, char const* ini_name,
                        char const* map_filter, bool ai_allowed, int number);
    virtual ~MultiplayerGameMode();
    MultiplayerGameMode(MultiplayerGameMode const&) = delete;
    MultiplayerGameMode& operator=(MultiplayerGameMode const&) = delete;

    // The virtual slots in the game's order; the expansion has seven the base edition lacks.
    // True for the co-operative modes: computer players gang up on the humans.
    virtual bool IsCooperative() const;
    // True for a campaign: a network game's end shows no score screen, and a graceful leave sends
    // no closing notice.
    virtual bool IsCampaign() const;
    virtual bool CanSelectMode(WideWstring& reason);
    virtual bool AssignTeams();
    virtual bool CheckStartConditions(WideWstring& reason);
    virtual bool AssignTeamsAtStart();
    virtual bool IsCountryAllowed(int country);
    virtual void PrepareSlots();
    virtual void MarkLobbyDirty();
    virtual int DefaultCountry();
#if TV2_EDITION_QM
    virtual int ForcedTeam();
    virtual int TeamChoiceLimit();
    virtual bool CanAllyWith(int team);
    virtual void UpdateLobbyControls(HWND dialog);
#endif
    virtual bool IsAIAllowed();
    virtual bool IsSkirmishAllowed();
    // The session's first map this mode plays, -1 when none.
    virtual int FirstValidMapIndex();
    virtual void PopulateTeamDropdown(HWND combo, DynamicVectorClass<MultiplayerTeam*>& teams, int selected);
    virtual void DrawTeamDropdown(HWND list, DynamicVectorClass<MultiMission*>& maps, MultiMission* selected);
    virtual void PopulateTeamDropdownForPlayer(HWND combo, int player);
    virtual bool AcceptOptionList(int kind, DynamicVectorClass<int> const& values);
    virtual bool ApplyModeOptions(int kind, DynamicVectorClass<int> const& values, WCHAR const* first,
                                  WCHAR const* second);
    virtual bool RecordMissionScore(int map, int value, MPlayerScoreType const* scores);
    virtual bool SendModeOptions();
    virtual bool WriteModeOptions();
    virtual bool AddAIPlayers();
    virtual int RandomHumanCountryIndex();
    virtual int RandomAICountryIndex();
    virtual void ReadModeOptions(int kind, char const* text);
#if TV2_EDITION_QM
    virtual void RefreshLobbyDialog(HWND dialog);
#endif
    virtual bool UnfixAlliances();
    // The houses' start cells; the flag goes to the start list.
    virtual bool StartingPositionsToHouseBaseCells(bool official);
#if TV2_EDITION_QM
    virtual bool StartingPositionsToHouseBaseCells2(bool official);
#endif
    virtual bool AllyTeams();
    virtual bool OnGameStart();
    virtual void UpdateMapChoice();
    virtual void RefreshModeSelection();
    virtual int FixedPlayerCount();
    virtual void ResetSlotTeams();
    virtual void OnGameEnd(bool won);
    // The game ended and no further game of the run follows.
    virtual void FinishSession(bool ended);
    // Whether the run goes on with a further game.
    virtual bool OfferRematch();
    // Prepares the run's next game.
    virtual void SetupRematch();
    virtual void RebuildPlayerList();
    virtual bool HasCampaignData(DynamicVectorClass<int> const& values, int& out);
#if TV2_EDITION_QM
    virtual int AccomplishmentCode();
#endif
    virtual bool AreObserversAllowed();
    virtual void CreateMPTeams(DynamicVectorClass<MultiplayerTeam*>& teams);
    // A free start cell for the house, marked taken; taken holds one flag per start entry (16).
    virtual Cell& AssignStartingPositionsToHouse(Cell& result, int house,
                                                 DynamicVectorClass<Cell> const& cells, bool* taken);
    virtual bool SpawnBaseUnits(HouseClass* house, int& budget);
    virtual bool GenerateStartingUnits(HouseClass* house, int& budget);

    // The queries of the skirmish dialog and the loading screen: true but for battle.
    virtual bool Limits_Coop_Start_Spots() const {
        return true;
    }
    virtual bool Uses_Coop_Loading_Screen() const {
        return true;
    }
    // Runs when the skirmish dialog picks the mode.
    virtual void On_Mode_Selected() {}

    // The mode's INI, loaded from IniName on first use (left empty when the file is missing).
    HXINIClass* GetINI();
    // The [MultiplayerDialogSettings] of a mode INI, the current values as defaults.
    void Read_Mode_Settings(INIClass const& ini);
    // Whether the map entry is playable in this mode.
    bool IsMapAllowed(MultiMission const* map);
    // The team of that number, the teams made first when the mode has two or fewer; null when none.
    MultiplayerTeam* GetTeam(int number);
    // Every house's starting army: its base unit and units of one budget; false when a house's
    // slot failed (the houses after it get nothing).
    bool Create_Starting_Objects();
#if !TV2_EDITION_QM
    bool GenerateUnits() {
        return Create_Starting_Objects();
    }
#endif
#if !TV2_EDITION_QM
    // The team of the first player whose house that is; -1 when none.
    static int TeamOfHouse(int house);
#endif

    static int GetModeCount();
    // The mode of that number, null when none has it.
    static MultiplayerGameMode* Get(int number);

    bool ListFilled;
    DynamicVectorClass<MultiplayerTeam*> Teams;
    WideWstring Name;
    WideWstring Description;
    int ModeNumber;
    Wstring IniName;
    Wstring MapFilter;
    bool AIAllowed;
    HXINIClass* ModeINI;
#if TV2_EDITION_QM
    bool AlliesAllowed;
    bool ZonlineTournamentAllowed;
    bool ZonlineClanTournamentAllowed;
    bool MustAlly;
#else
    int ZonlineTournamentAllowed;
#endif

protected:
    // The start assignment's two flags for an observer, kept between games as the game keeps them.
    static bool ObserverTookCell;
    static bool ObserverCellHandedOn;
};

// The modes of the modes file's sections.
class MultiplayerBattle : public MultiplayerGameMode {
public:
    using MultiplayerGameMode::MultiplayerGameMode;
#if TV2_EDITION_QM
    bool IsCooperative() const override {
        return false;
    }
    bool IsCampaign() const override {
        return false;
    }
#endif
    bool IsSkirmishAllowed() override {
        return true;
    }
    bool Limits_Coop_Start_Spots() const override {
        return false;
    }
    bool Uses_Coop_Loading_Screen() const override {
        return false;
    }
};

// A battle that skirmish does not offer.
class MultiplayerManBattle : public MultiplayerGameMode {
public:
    using MultiplayerGameMode::MultiplayerGameMode;
};

class FreeForAll : public MultiplayerGameMode {
public:
    using MultiplayerGameMode::MultiplayerGameMode;
    bool CheckStartConditions(WideWstring& reason) override;
    bool AssignTeamsAtStart() override;
    void PopulateTeamDropdownForPlayer(HWND combo, int player) override;
    bool IsSkirmishAllowed() override { return true; }
};

// Team 1 the besieged defender, team 2 the attackers, team 0 no team.
class MultiplayerSiege : public MultiplayerGameMode {
public:
    using MultiplayerGameMode::MultiplayerGameMode;
    bool AssignTeams() override;
    bool CheckStartConditions(WideWstring& reason) override;
    bool IsAIAllowed() override { return false; }
    void CreateMPTeams(DynamicVectorClass<MultiplayerTeam*>& teams) override;
    bool SpawnBaseUnits(HouseClass* house, int& budget) override;
#if TV2_EDITION_QM
    bool StartingPositionsToHouseBaseCells2(bool official) override;
#else
    bool StartingPositionsToHouseBaseCells(bool official) override;
#endif
};

// Every house gets the base units of all sides; bases are forced on.
class UnholyAlliance : public MultiplayerGameMode {
public:
    using MultiplayerGameMode::MultiplayerGameMode;
    bool AssignTeams() override;
    bool CheckStartConditions(WideWstring& reason) override;
    bool AssignTeamsAtStart() override;
    bool SpawnBaseUnits(HouseClass* house, int& budget) override;
};

// Exists, but no section of the modes file makes it.
class Megawealth : public MultiplayerGameMode {
public:
    using MultiplayerGameMode::MultiplayerGameMode;
    bool OnGameStart() override;
};

class CoopCampListClass;
class CoopCampaignClass;
class CampaignScoreClass;
struct CoopCampEntry;
struct NodeNameType;

// Two humans play a campaign's maps together against the computer: the map list lists campaigns,
// the side combos offer the campaign's countries, and the host's choices travel as "C0" and "C1".
class MPCooperative : public MultiplayerGameMode {
public:
    enum { POSITIONS = 8, C1_SIZE = 400 };

    MPCooperative(char const* name, char const* description, char const* ini_name, char const* map_filter,
                  bool ai_allowed, int number);
    ~MPCooperative() override;

    bool IsCooperative() const override { return true; }
    bool IsCampaign() const override { return true; }
    bool AssignTeams() override;
    bool CheckStartConditions(WideWstring& reason) override;
    bool AssignTeamsAtStart() override;
    bool IsCountryAllowed(int country) override;
    void PrepareSlots() override;
    void MarkLobbyDirty() override;
    int DefaultCountry() override;
#if TV2_EDITION_QM
    void UpdateLobbyControls(HWND dialog) override;
#endif
    bool IsAIAllowed() override {
        return false;
    }
    int FirstValidMapIndex() override;
    void DrawTeamDropdown(HWND list, DynamicVectorClass<MultiMission*>& maps,
                          MultiMission* selected) override;
    bool ApplyModeOptions(int index, DynamicVectorClass<int> const& variants, WCHAR const* first,
                          WCHAR const* second) override;
    bool RecordMissionScore(int map, int value, MPlayerScoreType const* scores) override;
    bool SendModeOptions() override;
    bool WriteModeOptions() override;
    bool AddAIPlayers() override;
#if !TV2_EDITION_QM
    int RandomHumanCountryIndex() override;
    int RandomAICountryIndex() override;
#endif
    void ReadModeOptions(int kind, char const* text) override;
    bool UnfixAlliances() override;
#if TV2_EDITION_QM
    bool StartingPositionsToHouseBaseCells2(bool official) override;
#else
    bool StartingPositionsToHouseBaseCells(bool official) override;
#endif
    bool AllyTeams() override;
    int FixedPlayerCount() override {
        return 2;
    }
    void ResetSlotTeams() override;
    void OnGameEnd(bool won) override;
    void FinishSession(bool ended) override;
    bool OfferRematch() override;
    void SetupRematch() override;
    void RebuildPlayerList() override;
    bool HasCampaignData(DynamicVectorClass<int> const& values, int& out) override;
#if TV2_EDITION_QM
    int AccomplishmentCode() override;
#endif
    bool AreObserversAllowed() override {
        return false;
    }
    Cell& AssignStartingPositionsToHouse(Cell& result, int house, DynamicVectorClass<Cell> const& cells,
                                         bool* taken) override;

    // The campaign whose first map is the session's chosen scenario (the later of two), -1 when none.
    int Find_Campaign_Index();
    void Refresh_Player_Sides(HWND window);
    void Fill_House_Combo(HWND window, int id);
    bool Recreate_Campaign();
#if TV2_EDITION_QM
    void Show_Coop_Controls(HWND window, bool show);
    // The start of house j while the scenario's table and the taken flags say which are free.
    int Pick_Start_Index(int house, DynamicVectorClass<Cell> const& cells, bool* taken);
#endif
    void Init_Coop_Player_Colors();
    // The computer-player settings for every map into the vectors and the "C1" text that tells them.
    void Build_AI_Settings(char (&text)[C1_SIZE]);

    // What a side combo offers: (label or country name, item data) in order; empty when it stays
    // hidden. Fill_House_Combo shows exactly these.
    struct SideChoice {
        int Country;
        char const* Label;
        bool operator==(SideChoice const& other) const { return Country == other.Country; }
    };
    bool Side_Choices(DynamicVectorClass<SideChoice>& choices);
    // The list and entry the lobby works with.
    CoopCampListClass* List();
    CoopCampEntry* Entry(int index);
    // The countries humans (or, with enemy, the computer) may take on the current map; null when
    // the entry or the map's list is missing.
    DynamicVectorClass<char*>* Countries(bool enemy);

#if !TV2_EDITION_QM
    CoopCampListClass* CampaignList = nullptr;
#endif
    CoopCampaignClass* Campaign = nullptr;
    bool LoadedFromSave = false;
    bool SaveEntryShown = false;
    int ChosenRow = 0;
    CampaignScoreClass* ScoreScreen = nullptr;
    int LocalPlayer = 0;
    DynamicVectorClass<NodeNameType*> CarriedPlayers;
    int CarriedSeed = 0;
    WCHAR CarriedGameName[22] = {};
    // The session's player addresses, ports and host, the build level and the lobby's options as
    // the map ended: the next map is played with them whatever the score screen's network did.
    struct CarriedTables {
        IPXAddressClass SeatLocalAddresses[8];
        int SeatPorts[8] = {};
        int LastHeard[8] = {};
        unsigned short PlayerPorts[8] = {};
        WCHAR HostName[NodeNameType::NAME_LENGTH] = {};
        int HostID = -1;
    } CarriedSession;
    int CarriedBuildLevel = 10;
    GameOptionsType CarriedOptions;
    DynamicVectorClass<int> AIHouses[POSITIONS];
    DynamicVectorClass<int> AIColors[POSITIONS];
    DynamicVectorClass<CoopCampaignClass*> Campaigns;
    // The campaign of each row of the map list.
    DynamicVectorClass<int> RowCampaigns;
    int CampaignIndex = 0;
    bool SidesDirty = true;
    int PlayerColors[POSITIONS] = {-2, -2, -2, -2, -2, -2, -2, -2};

private:
    void Reload_Campaigns();
    void Give_Names(CoopCampaignClass* campaign);
    void Clear_Settings();
    void Show_Description(HWND window);
    // The campaign the map list's selection names; the campaign count for the saved campaign's row.
    int Selected_Campaign_Row(int campaigns);
};

// The player count of a map file: its waypoints 0 to 7 that are set, else [RandomMap] NumPlayers.
int Map_Player_Count(char const* filename);

// The next map's frame pacing and latency, as the continuation sets them.
struct CoopPacing {
    int FrameRate;
    int MaxAhead;
    int FrameSendRate;
};
CoopPacing Coop_Frame_Pacing(int game_speed, int max_ahead, int frame_send_rate, bool list_filled);
// The latency class for the largest ping (0 when the times are not available) and the retry delta.
int Coop_Latency_Class(int max_ping, int& retry_delta);
// Each lobby player after the first becomes a broadcast address of the transport (its own address
// and port), the earlier ones forgotten.
class WinsockInterfaceClass;
void Coop_Register_Partners(WinsockInterfaceClass* transport);

#if TV2_EDITION_QM
// The expansion's initializers, one per section.
using MPBattleInit = MultiplayerGameMode::Initializer<MultiplayerBattle>;
using MPManBattleInit = MultiplayerGameMode::Initializer<MultiplayerManBattle>;
using MPSiegeInit = MultiplayerGameMode::Initializer<MultiplayerSiege>;
using MPUnholyAllianceInit = MultiplayerGameMode::Initializer<UnholyAlliance>;
using MPFreeForAllInit = MultiplayerGameMode::Initializer<FreeForAll>;
// The Cooperative section's: it makes the co-operative mode.
using MPMegawealthInit = MultiplayerGameMode::Initializer<MPCooperative>;
#endif

// The registry, in ascending order of ModeNumber.
DynamicVectorClass<MultiplayerGameMode*>& Game_Modes();
// Reads one section of the modes file into the registry; the second form from a modes file read.
void Read_Game_Modes(char const* section, MultiplayerGameMode::InitializerBase const& init);
void Read_Game_Modes(INIClass const& ini, char const* section,
                     MultiplayerGameMode::InitializerBase const& init);
// The modes file's name in this edition.
char const* Game_Modes_File_Name();
// Fills a combo box or the scenario dialog's owner-drawn list with the modes, selecting that number.
void Fill_Game_Mode_Combo(HWND combo, int selected);
void Fill_Game_Mode_List(HWND list, int selected);
// The first registered mode; null when none is.
MultiplayerGameMode* First_Game_Mode_Object();

#if TV2_EDITION_QM
// The team stored in the house.
int House_Team(int house);
// The online match's start points: humans first, then computer houses.
void Assign_Starting_Points(bool official);
Cell* Choose_Start_Position(Cell* out, int house, DynamicVectorClass<Cell> const& cells, bool* taken,
                            bool first_pass);
#endif

// Deletes every entry and empties the list.
struct NodeNameType;
void Clear_Vector(DynamicVectorClass<NodeNameType*>& list);

// Sends a game-options text of the host to every other player.
void Send_Host_Option(char const* text);
