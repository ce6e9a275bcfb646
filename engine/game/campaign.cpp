// Campaigns and the campaign list files.
#include "game/campaign.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "files/crc.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "foundation/typenames.h"
#include "objects/tracker.h"
#include "originalglobals.h"
#include "winerror.h"

#if TV2_EDITION_QM
// The expansion's own identifier is in its executable; until that is copied this one, the
// project's, stands for it, so saves made with it do not load where the executable's is used.
GUID CLSID_CampaignClass = {0x621A2E54, 0x6213, 0x4AC5, {0x99, 0xC6, 0x8D, 0xE3, 0xA0, 0xC3, 0xAD, 0xBB}};
TV2_ORIGINAL_GLOBAL(CLSID_CampaignClass, sizeof CLSID_CampaignClass, 0)
#else
GUID CLSID_CampaignClass = {0xFFDAC848, 0x1517, 0x11D2, {0x81, 0x75, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};
#endif

namespace {

#if TV2_EDITION_QM
constexpr char LIST_PATTERN[] = "BATTLEMD*.INI";
constexpr char LIST_NAME[] = "BATTLEMD.INI";
#else
constexpr char LIST_PATTERN[] = "BATTLE*.INI";
constexpr char LIST_NAME[] = "BATTLE.INI";
#endif

constexpr char DEBUG_SUFFIX[] = " - for debug/testing";
constexpr int DEBUG_TEXT_SIZE = 1024;

// A list file may name many thousands of campaigns: each is found by name in constant time.
// Identifiers are compared cut to their 24 characters, so that the campaign a long [Battles]
// value made is found again by it.
TypeNameIndex<CampaignClass> Campaign_Names;
static_assert(AbstractTypeClass::IDNAME_SIZE - 1 == TYPE_NAME_LENGTH);

void Campaign_Copy_Wide(WCHAR* to, int count, WCHAR const* from) {
    int i = 0;
    for (; i < count - 1 && from != nullptr && from[i] != 0; i++) to[i] = from[i];
    for (int j = i; j < count; j++) to[j] = 0;
}

// The list files the search finds, short names where there are any, in the order of their names
// (the host's search has none of its own, and every machine must number campaigns alike).
std::vector<std::string> Find_List_Files() {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(LIST_PATTERN, &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    constexpr DWORD SKIPPED =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_TEMPORARY;
    do {
        if ((data.dwFileAttributes & SKIPPED) != 0) continue;
        data.cFileName[sizeof data.cFileName - 1] = '\0';
        data.cAlternateFileName[sizeof data.cAlternateFileName - 1] = '\0';
        names.emplace_back(data.cAlternateFileName[0] != '\0' ? data.cAlternateFileName : data.cFileName);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    std::stable_sort(names.begin(), names.end(), [](std::string const& a, std::string const& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    return names;
}

void Read_List_File(char const* name) {
    HXFileClass file(name);
    HXINIClass ini;
    if (ini.Load(file, false) == 0) {
        std::fprintf(stderr, "campaign: %s did not load\n", name);
        return;
    }
    Read_Battle_INI(ini);
    file.Close();
    std::fprintf(stderr, "campaign: %s read (%d campaigns known)\n", name, Campaigns.Count());
}

} // namespace

CampaignClass::CampaignClass(char const* name)
    : AbstractTypeClass(name), Side(-1), Scenario(), FinalMovie(VQ_NONE), Description() {
    Campaigns.Add(this);
}

CampaignClass::CampaignClass(NoInitClass const& noinit) : AbstractTypeClass(noinit) {}

CampaignClass::~CampaignClass() {
    Detach_This_From_All(this, true);
    // A list of campaigns is emptied from its end: the last one is taken without a search.
    int const last = Campaigns.Count() - 1;
    if (last >= 0 && Campaigns[last] == this) {
        Campaigns.Delete_Index(last);
    } else {
        Campaigns.Delete(this);
    }
    Campaign_Names.Forget();
}

HRESULT CampaignClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_CampaignClass);
}

// The image is outside input: its texts end within their arrays.
HRESULT CampaignClass::Load(IStream* stream) {
    // The image renames the campaign.
    ++TypeNamesGeneration;
    HRESULT result = AbstractTypeClass::Load(stream);
    if (FAILED(result)) return result;
    Description[DESCRIPTION_SIZE - 1] = 0;
    return result;
}

HRESULT CampaignClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

void CampaignClass::Compute_CRC(CRCEngine& crc) const {
    AbstractTypeClass::Compute_CRC(crc);
    crc(Side);
    crc(Scenario);
    crc(int(FinalMovie));
}

bool CampaignClass::Read_INI(HXINIClass& ini) {
    if (!AbstractTypeClass::Read_INI(ini)) return false;
    char const* const section = IDName;
    Side = ini.Get_Int(section, "CD", Side);

    FinalMovie = ini.Get_VQType(section, "FinalMovie", FinalMovie);

    char scenario[SCENARIO_SIZE];
    ini.Get_String(section, "Scenario", Scenario, scenario, sizeof scenario);
    std::memcpy(Scenario, scenario, sizeof Scenario);
    Scenario[SCENARIO_SIZE - 1] = '\0';
    for (char* c = Scenario; *c != '\0'; c++) {
        if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
    }

    if (ini.Get_Bool(section, "DebugOnly", false)) {
        std::vector<char> text(DEBUG_TEXT_SIZE + sizeof DEBUG_SUFFIX);
        ini.Get_String(section, "Description", "", text.data(), DEBUG_TEXT_SIZE);
        std::strcat(text.data(), DEBUG_SUFFIX);
        int i = 0;
        for (; i < DESCRIPTION_SIZE - 1 && text[i] != '\0'; i++)
            Description[i] = WCHAR(static_cast<unsigned char>(text[i]));
        for (int j = i; j < DESCRIPTION_SIZE; j++) Description[j] = 0;
    } else if (ini.Find_Entry(section, "Description") != nullptr) {
        char label[1024];
        ini.Get_String(section, "Description", "", label, sizeof label);
        Campaign_Copy_Wide(Description, DESCRIPTION_SIZE, StringTable::LoadString(label));
    }
    return true;
}

CampaignType CampaignClass::From_Name(char const* name) {
    int const index = Campaign_Names.Find(Campaigns, name);
    return index >= 0 ? CampaignType(index) : CAMPAIGN_NONE;
}

namespace {

// The lists grow by a fixed step: room is made ahead for a file's campaigns, at least doubling,
// so that one long list or many short files cost their campaigns once.
template <class T> void Make_Room_For(DynamicVectorClass<T*>& list, int more) {
    int const wanted = list.Count() + more;
    if (more <= 0 || wanted <= list.Length()) return;
    list.Resize(std::max(wanted, 2 * list.Length()));
}

} // namespace

void Read_Battle_INI(HXINIClass& ini) {
    static constexpr char BATTLES[] = "Battles";
    int const count = ini.Entry_Count(BATTLES);
    Make_Room_For(Campaigns, count);
    Make_Room_For(AbstractTypes, count);
    for (int i = 0; i < count; i++) {
        char const* key = ini.Get_Entry(BATTLES, i);
        if (key == nullptr) continue;
        char name[CampaignClass::LIST_NAME_SIZE];
        ini.Get_String(BATTLES, key, "", name, sizeof name);
        if (name[0] == '\0') continue;
        CampaignType const index = CampaignClass::From_Name(name);
        CampaignClass* campaign = index != CAMPAIGN_NONE ? Campaigns[index] : new CampaignClass(name);
        campaign->Read_INI(ini);
    }
}

void Init_Campaigns() {
    bool read_list_name = false;
    for (std::string const& name : Find_List_Files()) {
        Read_List_File(name.c_str());
        if (strcasecmp(name.c_str(), LIST_NAME) == 0) read_list_name = true;
    }
    if (!read_list_name) Read_List_File(LIST_NAME);
}
