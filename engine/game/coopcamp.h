// The co-operative campaign: the list of campaigns two players play together, the pair's
// progress and totals, coopsave.ini that keeps them, and the options text told to the partner.
#pragma once

#include "files/hxini.h"
#include "foundation/defines.h"
#include "foundation/vector.h"
#include "foundation/wstring.h"

class HouseClass;
struct MPlayerScoreType;

// One campaign of the list; it owns every text and list it holds.
struct CoopCampEntry {
    enum { ALTERNATIVES = 3, MAP_NAME_SIZE = 260, NAME_LENGTH = 128 };
    typedef char MapChoices[ALTERNATIVES][MAP_NAME_SIZE];

    CoopCampEntry() = default;
    ~CoopCampEntry();
    CoopCampEntry(CoopCampEntry const&) = delete;
    CoopCampEntry& operator=(CoopCampEntry const&) = delete;

    int Index = 0;
    WCHAR* CampaignName = nullptr;
    signed char NumberOfCampaignMaps = 0;
    MapChoices* Maps = nullptr;
#if TV2_EDITION_QM
    // Per map, the countries the humans may take and those the computer players play.
    DynamicVectorClass<DynamicVectorClass<char*>*> CampaignPlayer;
    DynamicVectorClass<DynamicVectorClass<char*>*> CampaignEnemy;
#else
    DynamicVectorClass<char*> CampaignPlayer;
    DynamicVectorClass<char*> CampaignEnemy;
#endif
    char* CampaignAI = nullptr;
#if TV2_EDITION_QM
    Wstring CampaignLoadScreen;
    Wstring CampaignLoadScreenPallet;
#endif
};

// The list file itself with its campaigns.
class CoopCampListClass : public HXINIClass {
public:
    // The base edition reads the list here; the expansion's global list reads it on first use.
    CoopCampListClass();
    ~CoopCampListClass() override;

    bool Get_Count(int& count);
    bool Get_Record(int index, CoopCampEntry*& entry);
#if TV2_EDITION_QM
    bool Copy_Description_Names(DynamicVectorClass<WCHAR*>& names);
    // The campaign one of whose maps is a prefix of the name.
    bool Find_By_Map_Name(char const* name, CoopCampEntry*& entry);
#else
    bool Copy_Names(DynamicVectorClass<WCHAR*>& names);
#endif
    // Reads the list file (again): false when it cannot be loaded.
    bool Load_List();
    // Makes the campaigns of the INI already loaded into the list.
    bool Read_List();
    // A list names at most this many campaigns; the rest are left out.
    enum { MAX_CAMPAIGNS = 256 };
    bool Is_Loaded() const {
        return IsLoaded;
    }

private:
    // The expansion tries the file again while it could not be loaded.
    void Ensure_Loaded();
    void Free_Entries();

    int Count = 0;
    CoopCampEntry* Entries = nullptr;
    bool IsLoaded = false;
};

#if TV2_EDITION_QM
extern CoopCampListClass CoopCampList;
#endif

// The campaign two players play, as one of them sees it: the local player is player 1.
class CoopCampaignClass {
public:
    enum { NAME_LENGTH = 19, MAP_NAME_LENGTH = 259, OPTIONS_SIZE = 1024 };

    CoopCampaignClass();
    CoopCampaignClass(WCHAR const* player1, WCHAR const* player2);
    ~CoopCampaignClass();
    CoopCampaignClass(CoopCampaignClass const&) = delete;
    CoopCampaignClass& operator=(CoopCampaignClass const&) = delete;

#if TV2_EDITION_QM
    void Set_Players(WCHAR const* player1, WCHAR const* player2);
    bool Load_Campaign(int index);
    bool Set_Campaign_Info(int index, DynamicVectorClass<int> choices, char const* first_name,
                           char const* second_name);
    bool Get_Scores(DynamicVectorClass<MPlayerScoreType*>& scores, int& time);
    bool Send_Campaign_Options();
    // The options text the partner is told, into a buffer of `size` bytes; false when inactive.
    bool Campaign_Options(char* buffer, int size);
#else
    void Set_Names(WCHAR const* player1, WCHAR const* player2);
    bool Load_Campaign(int index);
    bool Set_Campaign_Info(CoopCampListClass& list, int index, DynamicVectorClass<int> choices,
                           char const* first_name, char const* second_name);
    bool Get_Player_Scores(DynamicVectorClass<MPlayerScoreType*>& scores, int& time);
    bool Send_Campaign_Options(CoopCampListClass& list);
    bool Campaign_Options(CoopCampListClass& list, char* buffer, int size);
#endif
    bool Next_Map();
    bool Add_Score(int map, int time, MPlayerScoreType player1, MPlayerScoreType player2);
    bool Save_Campaign();
    bool Load_Saved_Campaign();
    bool Has_Saved_Campaign();
    bool Clear_Saved_Campaign();
    bool Saved_Map_Is_Undefined(char* name);
    // The pair's section of a loaded coopsave.ini into the campaign, as Load_Saved_Campaign does.
    bool Read_Saved_Campaign(HXINIClass const& ini, CoopCampListClass& list);

    bool Get_Campaign_Type(int& type) const;
    bool Get_Map_Count(int& count) const;
    bool Get_Current_Map(int& map) const;
    bool Get_Player1(HousesType& house, int& color) const;
    bool Get_Player2(HousesType& house, int& color) const;
    // The map's name (not a copy); -1 is the current map.
    bool Get_Map(char const*& name, int map) const;

    char Name1[NAME_LENGTH + 1];
    HousesType House1;
    int Color1;
    char Name2[NAME_LENGTH + 1];
    HousesType House2;
    int Color2;
    int CurrentMap;
    char** Maps;
    int MapCount;
    int CampaignType;
    int Kills1, Kills2, Built1, Built2, Lost1, Lost2, Score1, Score2;
    int Time;
    bool Active;

private:
    void Clear_Totals();
    void Free_Maps();
    void Set_Maps(int count);
    // The pair's section of coopsave.ini: both encoded names, the local player's first.
    void Section_Name(char* buffer, int size) const;
    bool Campaign_Options_Of(CoopCampListClass& list, char* buffer, int size);
    bool Set_Campaign_Info_Of(CoopCampListClass& list, int index, DynamicVectorClass<int> const& choices,
                              char const* first_name, char const* second_name);
    bool Load_Campaign_Of(CoopCampListClass& list, int index);
    bool Save_Campaign_Of(CoopCampListClass& list);
    void Add_Totals(MPlayerScoreType const& one, MPlayerScoreType const& two);
    // Which of the two records belongs to player 1.
    bool Is_Player1(MPlayerScoreType const& record) const;
};

// The partner's options text, as the lobby receives it: the campaign, its progress, one choice
// per map up to the campaign's count and the packet's end, and the two names. The partner's
// player 2 is the local player 1, so the totals change sides. False when the text is not one.
bool Receive_Campaign_Options(CoopCampaignClass& campaign, char const* text, int length);

// The name text of coopsave.ini's sections and of the options text: letters and digits stay,
// every other byte becomes "=" and two hexadecimal digits. Both answer a static buffer.
char const* Quoted_Printable_Encode(char const* text);
char const* Quoted_Printable_Decode(char const* text);
#if TV2_EDITION_QM
// A country of the list file: -2 for "<random>", -1 for none.
int Coop_House_From_Name(char const* name);
#else
int Find_Country_Index(char const* name);
char Hex_Digit(int value);
int Hex_Value(char digit);
#endif
// A house's figures as the score screens show them: name, colours, kills, losses, what it built
// (what it has plus what it lost) and its points.
void Fill_Score_Record(MPlayerScoreType& record, HouseClass const& house);
// The first (or, with `second`, the second) human player's house's figures; untouched when none.
void Fill_Player_Score(MPlayerScoreType& record, bool second);

// The co-operative list file and the saved state's file.
extern char const COOP_CAMPAIGN_LIST[];
extern char const COOP_SAVE_FILE[];
