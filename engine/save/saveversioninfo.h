// The summary a save file carries beside the game: what the load list shows without unpacking
// the game, kept as summary properties and once more as one small stream per value.
#pragma once

#include <windows.h>

#include "objidl.h"
#include "originalsave.h"

class SaveVersionInfo {
public:
    // Property ids: the standard summary ids the values stand in for, then the program's own.
    enum {
        ID_SCENARIO_DESCRIPTION = 2,
        ID_PLAYER_HOUSE = 3,
        ID_PLAYER_NAME = 4,
        ID_PLAYER_NAME2 = 8,
        ID_VERSION = 9,
        ID_PLAY_TIME = 10,
        ID_START_TIME = 12,
        ID_LAST_TIME = 13,
        ID_INTERNAL_VERSION = 16,
        ID_EXECUTABLE_NAME = 18,
        ID_SCENARIO_NUMBER = 100,
        ID_CAMPAIGN = 101,
        ID_GAME_TYPE = 102,
    };

    static constexpr int DESCRIPTION_SIZE = 128;
    static constexpr int HOUSE_SIZE = 64;
    static constexpr int UNKNOWN_SIZE = 260;
    static constexpr int PLAYER_NAME_SIZE = 64;
    static constexpr int EXECUTABLE_SIZE = 260;
    // A text as the property set and the streams carry it, with its terminator: the longest an
    // 8-bit text keeps on either path, and the most a stream text may take before its zero.
    static constexpr int CARRIED_TEXT = 128;

    SaveVersionInfo();

    void Set_Internal_Version(int version) { InternalVersion = version; }
    int Get_Internal_Version() const { return InternalVersion; }
    void Set_Version(int version) { Version = version; }
    int Get_Version() const { return Version; }
    void Set_Scenario_Description(WCHAR const* text);
    WCHAR const* Get_Scenario_Description() const { return ScenarioDescription; }
    void Set_Player_House(WCHAR const* text);
    WCHAR const* Get_Player_House() const { return PlayerHouse; }
    void Set_Campaign_Number(int number) { CampaignNumber = number; }
    int Get_Campaign_Number() const { return CampaignNumber; }
    void Set_Scenario_Number(int number) { ScenarioNumber = number; }
    int Get_Scenario_Number() const { return ScenarioNumber; }
    void Set_Unknown_String(char const* text);
    char const* Get_Unknown_String() const { return UnknownString; }
    void Set_Player_Name(char const* text);
    char const* Get_Player_Name() const { return PlayerName; }
    void Set_Executable_Name(char const* text);
    char const* Get_Executable_Name() const { return ExecutableName; }
    void Set_Start_Time(FILETIME const& time) { StartTime = time; }
    FILETIME Get_Start_Time() const { return StartTime; }
    void Set_Play_Time(FILETIME const& time) { PlayTime = time; }
    FILETIME Get_Play_Time() const { return PlayTime; }
    void Set_Last_Time(FILETIME const& time) { LastTime = time; }
    FILETIME Get_Last_Time() const { return LastTime; }
    void Set_Game_Type(int type) { GameType = type; }
    int Get_Game_Type() const { return GameType; }

    // 0, the first failure, or E_POINTER for no storage.
    HRESULT Save(IStorage* storage);
    // 0, the first failure (the fields read before it keep their new values), or E_POINTER.
    HRESULT Load(IStorage* storage);

    static HRESULT Save_String_Set(IPropertySetStorage* sets, int id, WCHAR const* text);
    static HRESULT Save_String_Set(IPropertySetStorage* sets, int id, char const* text);
    static HRESULT Save_Int_Set(IPropertySetStorage* sets, int id, int value);
    static HRESULT Save_Time_Set(IPropertySetStorage* sets, int id, FILETIME const& time);
    static HRESULT Save_String(IStorage* storage, int id, WCHAR const* text);
    static HRESULT Save_String(IStorage* storage, int id, char const* text);
    static HRESULT Save_Int(IStorage* storage, int id, int value);
    static HRESULT Save_Time(IStorage* storage, int id, FILETIME const& time);

    // The text loaders take the capacity of their field, terminator included.
    static HRESULT Load_String_Set(IPropertySetStorage* sets, int id, WCHAR* text, int capacity);
    static HRESULT Load_String_Set(IPropertySetStorage* sets, int id, char* text, int capacity);
    static HRESULT Load_Int_Set(IPropertySetStorage* sets, int id, int* value);
    static HRESULT Load_Time_Set(IPropertySetStorage* sets, int id, FILETIME* time);
    static HRESULT Load_String(IStorage* storage, int id, WCHAR* text, int capacity);
    static HRESULT Load_String(IStorage* storage, int id, char* text, int capacity);
    static HRESULT Load_Int(IStorage* storage, int id, int* value);
    static HRESULT Load_Time(IStorage* storage, int id, FILETIME* time);

    // The stream that holds property `id`, or null for an id the summary does not have.
    static WCHAR const* Stream_Name_From_ID(int id);

private:
    int InternalVersion;
    int Version;
    WCHAR ScenarioDescription[DESCRIPTION_SIZE];
    WCHAR PlayerHouse[HOUSE_SIZE];
    int CampaignNumber;
    int ScenarioNumber;
    char UnknownString[UNKNOWN_SIZE];
    char PlayerName[PLAYER_NAME_SIZE];
    char ExecutableName[EXECUTABLE_SIZE];
    FILETIME StartTime;
    FILETIME PlayTime;
    FILETIME LastTime;
    int GameType;
};

using SavegameInformation = SaveVersionInfo;

TV2_ORIGINAL_NAME(_FILETIME, "_FILETIME");
