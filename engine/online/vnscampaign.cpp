// One cycle of the territory campaign for one player: its disputed territories and the progress
// file "VNSHist.ini", which remembers per nickname the day last reviewed in each theater.
#include <cstdio>
#include <cstring>

#include "files/ini.h"
#include "files/rawfile.h"
#include "online/ventralis.h"

namespace {

// Builds the conflict list of a cycle and keeps each nickname's progress as a section of an INI
// file. Construction reads that section and accepts the days and the faction only if the saved
// campaign id matches the cycle. Later changes load the whole file, alter a few keys and save it
// through a temporary file, so other sections survive. A nickname unfit for a section name still
// gets a working campaign, but its progress lives in memory only.
char const HISTORY_READ_NAME[] = "VNSHist.INI";
char const HISTORY_WRITE_NAME[] = "VNSHist.ini";
char const HISTORY_TEMPORARY_NAME[] = "VNSHist.ini.NEW";

bool Theater_Valid(int theater) {
    return theater >= 0 && theater <= 3;
}

// Theater 2 gives "LastDayEU" and theater 0 gives "LastDayXX". Changing the country codes would
// orphan days already saved.
Wstring Last_Day_Key(int theater) {
    return Wstring("LastDay") + VNS_Country_Name(theater);
}

// A nickname holding a line end or a bracket would end or open a section of its own.
bool Section_Name_Usable(Wstring const& name) {
    return !name.containsAny("\r\n[]");
}

} // namespace

void Load_History_Out(INIClass& ini) {
    RawFileClass file(HISTORY_WRITE_NAME);
    if (!file.Is_Available()) {
        if (file.Open(WRITE)) file.Close();
    }
    // Asked again because creating the file may have failed; the caller's INI then simply gets
    // nothing loaded.
    if (file.Is_Available()) ini.Load(file);
    file.Close();
}

int VNS_Get_Campaign_ID(Wstring const& name) {
    RawFileClass file(HISTORY_READ_NAME);
    if (!file.Is_Available() || !Section_Name_Usable(name)) return -1;
    INIClass ini;
    ini.Load(file);
    return ini.Get_Int(name, "CampaignID", -1);
}

namespace Ventralis {

rc_ptr<Campaign> Campaign::Create(Wstring const& name, rc_ptr<CampaignProperties> const& properties) {
    // The constructor reads properties->State at once, so null has to be turned away here.
    if (!properties) return rc_ptr<Campaign>();
    return rc_ptr<Campaign>(new Campaign(name, properties));
}

Campaign::Campaign(Wstring const& name, rc_ptr<CampaignProperties> const& properties)
    : Properties(properties), History(History::Create(properties->State)), Conflicts(4), Name(name) {
    rc_ptr<VNSState> const& record = Properties->State;
    if (record) {
        rc_ptr<State> owners = History->Get_State(Properties->Get_Current_Tick());
        // Counts down, so the conflicts are listed from the highest territory index to the lowest.
        // The record's own count may exceed its list of territories, hence the second bound and
        // the null test.
        for (int i = int(record->NumTerritories) - 1; i >= 0; i--) {
            if (owners->Get_Territory_State(i) != 1 || i >= record->Territories.Count()) continue;
            if (record->Territories[i]) Conflicts.Add(Conflict::Create(record->Territories[i]));
        }
    }
    if (!Name_Usable()) return;
    RawFileClass file(HISTORY_READ_NAME);
    if (!file.Is_Available()) return;
    INIClass ini;
    ini.Load(file);
    int const id = ini.Get_Int(Name, "CampaignID", -1);
    CampaignID = id < 0 ? 0 : id;
    // Days and faction from another cycle would be misleading, so they keep their zero defaults.
    // With a saved id of 6 in cycle 7 the constructor stops here.
    if (unsigned(CampaignID) != Properties->Get_Cycle_ID()) return;
    for (int t = 0; t < 4; t++) {
        int const day = ini.Get_Int(Name, Last_Day_Key(t), 0);
        LastDay[t] = day < 0 ? 0 : day;
    }
    PlayerFaction = ini.Get_Int(Name, "PlayerFaction", 0);
}

bool Campaign::Name_Usable() const {
    if (Section_Name_Usable(Name)) return true;
    std::fprintf(stderr, "online: the nickname cannot name a section of %s; its progress is not kept\n",
                 HISTORY_WRITE_NAME);
    return false;
}

bool Campaign::Is_Different_Cycle() const {
    return unsigned(CampaignID) != Properties->Get_Cycle_ID();
}

// True when the theater has something not yet reviewed: with matching cycles, a last day of 5 at
// tick 6 is different, at tick 5 it is not. An invalid theater counts as different.
bool Campaign::Is_Different(int theater) const {
    if (!Theater_Valid(theater)) return true;
    return Is_Different_Cycle() || LastDay[theater] != Properties->Get_Current_Tick();
}

int Campaign::Get_Previous_Tick(int theater) const {
    return Theater_Valid(theater) ? LastDay[theater] : 0;
}

// The history file is replaced only after the new text has been fully written and closed, so a
// failed write leaves the old one in place. Saving nothing counts as failure too.
bool Campaign::Save(INIClass const& ini) const {
    RawFileClass file(HISTORY_TEMPORARY_NAME);
    if (!file.Open(WRITE)) return false;
    bool const written = ini.Save(file) > 0;
    file.Close();
    if (!written || !MoveFileExA(HISTORY_TEMPORARY_NAME, HISTORY_WRITE_NAME,
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(HISTORY_TEMPORARY_NAME);
        std::fprintf(stderr, "online: %s could not be written\n", HISTORY_WRITE_NAME);
        return false;
    }
    return true;
}

void Campaign::Write_INI(int theater) {
    if (!Theater_Valid(theater)) {
        std::fprintf(stderr, "online: theater %d has no progress; nothing written\n", theater);
        return;
    }
    // Memory is updated before the name is tested, so Is_Different answers correctly in this
    // session even for a nickname that cannot be saved.
    CampaignID = int(Properties->Get_Cycle_ID());
    LastDay[theater] = Properties->Get_Current_Tick();
    if (!Name_Usable()) return;
    INIClass ini;
    Load_History_Out(ini);
    ini.Put_Int(Name, "CampaignID", CampaignID);
    ini.Put_Int(Name, Last_Day_Key(theater), LastDay[theater]);
    Save(ini);
}

void Campaign::Reset_INI() {
    if (!Name_Usable()) return;
    INIClass ini;
    Load_History_Out(ini);
    // With id 0 in the file, a campaign built later for any nonzero cycle ignores the saved days.
    ini.Put_Int(Name, "CampaignID", 0);
    for (int t = 0; t < 4; t++) ini.Put_Int(Name, Last_Day_Key(t), 0);
    Save(ini);
}

void Campaign::Set_Faction(int side) {
    // Choosing the same side again skips rewriting the file.
    if (PlayerFaction == side) return;
    PlayerFaction = side;
    if (!Name_Usable()) return;
    INIClass ini;
    Load_History_Out(ini);
    ini.Put_Int(Name, "PlayerFaction", side);
    Save(ini);
}

ConflictCursor Campaign::Get_Conflict_Iterator(int territory_index) {
    ConflictCursor cursor(Conflicts);
    while (cursor && (*cursor)->Get_Territory_Index() != territory_index) ++cursor;
    return cursor;
}

} // namespace Ventralis
