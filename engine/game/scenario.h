// The record of the running scenario: its names and texts, its random generator and unique
// numbers, trigger variables, waypoints, timers, movies, lighting and one-bit options, with the
// scenario file's sections that fill it.
#pragma once

#include <windows.h>

#include "foundation/coord.h"
#include "foundation/defines.h"
#include "foundation/noinit.h"
#include "foundation/point.h"
#include "foundation/random.h"
#include "foundation/timer.h"
#include "foundation/vector.h"
#include "game/scenflags.h"
#include "originalsave.h"
#include "rules/techtype.h"

class CellClass;
class CRCEngine;
class HXINIClass;

class ScenarioClass {
public:
    enum : int {
#if TV2_EDITION_QM
        WAYPOINT_COUNT = 702,
        LOCAL_COUNT = 100,
        HOME_WAYPOINT = 699,
#else
        WAYPOINT_COUNT = 101,
        LOCAL_COUNT = 50,
        HOME_WAYPOINT = 98,
#endif
        GLOBAL_COUNT = 50,
        START_POINT_COUNT = 8,
        START_POSITION_COUNT = 16,
        NAME_LENGTH = 260,
        DESCRIPTION_LENGTH = 45,
        LABEL_LENGTH = 32,
        BRIEFING_LENGTH = 1024,
        RANK_LABEL_LENGTH = 31,
        PICTURE_NAME_LENGTH = 64,
        FLAG_NAME_LENGTH = 40,
        HOUSE_NAME_LENGTH = 20,
        FIRST_UNIQUE_ID = 1000000,
    };

    // One trigger variable; an empty name marks it unused.
    struct ScenarioFlagType {
        char Name[FLAG_NAME_LENGTH];
        bool Value;
    };

    // Red, green and blue in hundredths; ground and level in thousandths.
    struct LightingStruct {
        int Red;
        int Green;
        int Blue;
        int Ground;
        int Level;
    };

    ScenarioClass();
    // Leaves the bytes as they lie but for what an image cannot carry: the lists (empty), the
    // hold timer (ends at the next frame) and the mission timer's text.
    ScenarioClass(NoInitClass const& noinit);
    ScenarioClass(ScenarioClass const&) = delete;
    ScenarioClass& operator=(ScenarioClass const&) = delete;

    void Reset();

    // Variables: an index outside the table gives false and changes nothing; a name no variable
    // has gives true and changes nothing. The previous value is answered.
    bool Set_Global_To(int index, bool value);
    bool Set_Global_To(char const* name, bool value);
    bool Set_Local_To(int index, bool value);
    bool Set_Local_To(char const* name, bool value);
    int Global_From_Name(char const* name) const;
    int Local_From_Name(char const* name) const;
    bool Fetch_Global_Value(int index, bool& value) const;
    bool Fetch_Global_Value(char const* name, bool& value) const;
    bool Fetch_Local_Value(int index, bool& value) const;
    bool Fetch_Local_Value(char const* name, bool& value) const;
    int Used_Local_Count() const;
    int First_Unused_Local() const;

    bool Read_Global_INI(HXINIClass& ini);
    bool Read_Local_INI(HXINIClass& ini);
    bool Write_Local_INI(HXINIClass& ini) const;
    void Read_Waypoints(HXINIClass& ini);
    void Write_Waypoints(HXINIClass& ini) const;
#if TV2_EDITION_QM
    bool ReadStartPoints(HXINIClass& ini);
#endif
    bool Read_INI(HXINIClass& ini);
    bool Write_INI(HXINIClass& ini, bool multiplayer) const;

    // Waypoints: a number outside the table is no waypoint (CELL_NONE); the setters take only
    // numbers inside it.
    Cell Get_Waypoint_Cell(int waypoint) const {
        if (waypoint < 0 || waypoint >= WAYPOINT_COUNT) return CELL_NONE;
        return Waypoints[waypoint];
    }
    CellClass* Get_Waypoint_CellClass(int waypoint) const;
    Coord Get_Waypoint_Coord(int waypoint) const;
    void Set_Waypoint(int waypoint, Cell cell) {
        Waypoints[waypoint] = cell;
    }
    void Clear_Waypoint(int waypoint) {
        Waypoints[waypoint] = CELL_NONE;
    }
    void Clear_All_Waypoints();
    bool Is_Valid_Waypoint(int waypoint) const;
    // The name of the lowest unused waypoint, or an empty text; the text lives until the next call.
    char const* First_Unused_Waypoint_Name() const;

    int Get_Unique_ID();
    void Set_Scenario_Name(char const* name);

#if TV2_EDITION_QM
    int Start_Position_House(int position) const;
    void Assign_Secret_Labs();
#endif

    void Compute_CRC(CRCEngine& crc) const;
    HRESULT Save(IStream* stream);
    HRESULT Load(IStream* stream);

#if TV2_EDITION_QM
    // The once-per-mission autosave has been made (the base edition's ScenarioSaveNameSet).
    static bool WasGameSaved;
#endif

    SpecialClass Special;
    char NextScenario[NAME_LENGTH];
    char AltNextScenario[NAME_LENGTH];
    int HomeCell;
    int AltHomeCell;
    int UniqueIDCounter;
    Random2Class RandomNumber;
    int Difficulty;
    int ComputerDifficulty;
    TTimerClass<SystemTimerClass> ElapsedTimer;
    CDTimerClass<SystemTimerClass> HoldTimer;
    int HoldCount;
    bool IsTimedHold;
    Cell Waypoints[WAYPOINT_COUNT];
#if TV2_EDITION_QM
    int StartX;
    int StartY;
    int Width;
    int Height;
    int NumberStartingPoints;
    Point2D HeaderWaypoints[START_POINT_COUNT];
    int StartPositionHouses[START_POSITION_COUNT];
    Cell RandomStartCells[START_POINT_COUNT];
    int NumCoopHumanStartSpots;
#endif
    CDTimerClass<FrameTimerClass> MissionTimer;
    WCHAR const* MissionTimerText;
    char MissionTimerLabel[LABEL_LENGTH];
    CDTimerClass<FrameTimerClass> ShroudRegrowTimer;
    CDTimerClass<FrameTimerClass> FogRegrowTimer;
    CDTimerClass<FrameTimerClass> AmbientTimer;
    int ScenarioNumber;
    TheaterType Theater;
    char FileName[NAME_LENGTH];
    WCHAR Description[DESCRIPTION_LENGTH];
    char UIName[LABEL_LENGTH];
#if TV2_EDITION_QM
    WCHAR SaveDescription[DESCRIPTION_LENGTH];
#endif
    VQType IntroMovie;
    VQType BriefMovie;
    VQType WinMovie;
    VQType LoseMovie;
    VQType ActionMovie;
    VQType PostScoreMovie;
    VQType PreMapSelectMovie;
    WCHAR BriefingText[BRIEFING_LENGTH];
    char BriefingLabel[LABEL_LENGTH];
    ThemeType Theme;
    int PlayerHouseType;
    double CarryOverMoney;
    int CarryOverCap;
    int Percent;
    ScenarioFlagType GlobalFlags[GLOBAL_COUNT];
    ScenarioFlagType LocalFlags[LOCAL_COUNT];
    Cell ViewCells[4];
    bool FreeRadar;
    bool TrainCrate;
    bool VerditeGrowthEnabled;
    bool VeinGrowthEnabled;
    bool IceGrowthEnabled;
    bool VariablesChanged;
    bool LightingChanged;
    bool EndOfGame;
    bool TimerInherit;
    bool SkipScore;
    bool OneTimeOnly;
    bool SkipMapSelect;
    bool TruckCrate;
    bool FillSilos;
    bool VerditeDeathToVisceroid;
    bool IgnoreGlobalAITriggers;
#if TV2_EDITION_QM
    int PlayerSide;
#else
    bool IsPlayerSide0;
#endif
    bool MultiplayerOnly;
    bool IsRandom;
    bool CrateTaken;
    CampaignType CampaignID;
    int StartingDropships;
    TypeList<TechnoTypeClass*> AllowableUnits;
    TypeList<int> AllowableUnitMaximums;
    TypeList<int> DropshipCounts;
    int AmbientOriginal;
    int AmbientCurrent;
    int AmbientTarget;
    LightingStruct NormalLighting;
    int IonAmbient;
    LightingStruct IonLighting;
    int NukeAmbient;
    LightingStruct NukeLighting;
    int NukeAmbientChangeRate;
#if TV2_EDITION_QM
    int DominatorAmbient;
    LightingStruct DominatorLighting;
    int DominatorAmbientChangeRate;
#endif
    bool IsReading;
    int InitTime;
    unsigned short MapStageID;
    bool InputLocked;
    int ParTimeEasy;
    int ParTimeMedium;
    int ParTimeHard;
    char UnderParTitle[RANK_LABEL_LENGTH];
    char UnderParMessage[RANK_LABEL_LENGTH];
    char OverParTitle[RANK_LABEL_LENGTH];
    char OverParMessage[RANK_LABEL_LENGTH];
    char LSLoadMessage[RANK_LABEL_LENGTH];
    char LSLoadBriefing[RANK_LABEL_LENGTH];
    int LS640BriefLocX;
    int LS640BriefLocY;
    int LS800BriefLocX;
    int LS800BriefLocY;
    char LS640BkgdName[PICTURE_NAME_LENGTH];
    char LS800BkgdName[PICTURE_NAME_LENGTH];
#if TV2_EDITION_QM
    char LS800BkgdPal[PICTURE_NAME_LENGTH];
#endif
    // The Windows release's record holds this many bytes more than the members above, which
    // nothing reads; they keep the saved image at the release's size.
    unsigned char Unnamed[56];

private:
    void Rebuild_Unsaved();
    void Read_Player(HXINIClass& ini);
#if TV2_EDITION_QM
    void Read_Header(HXINIClass& ini);
#endif
};

TV2_ORIGINAL_NAME(ScenarioClass, "ScenarioClass");

// The one scenario record, made by the game's start-up; null before.
extern ScenarioClass* Scen;
// Started with the engine, read by nothing.
extern CDTimerClass<SystemTimerClass> ScenUnusedTimer;

// Clears the scenario before one is read or a game is loaded; the first thing made afterwards
// gets 1,000,001.
void Clear_Scenario();

// Makes the houses of a multiplayer game, one for each player, and sets PlayerPtr to the local
// player's.
void Assign_Houses();
// A multiplayer game's repairs once its map is read; true for an official map.
void Multiplayer_Last_Minute_Fixups(bool official);

// The texts a campaign mission takes from the mission list's section of its file name: its name,
// briefing, save description and loading-screen layout. Each key is read only when present.
void Read_Mission_Texts(ScenarioClass& scen, HXINIClass const& missions);

// The side of the session's first player's house type: the side a multiplayer game's loading
// screen and interface art follow. An observer or a player without a house type gives side 0.
int First_Player_Side();
