// "nxlinfo.ini": one section per persona (its name in lower case) and "_Default_" for the profile
// saved without a name, [Ask] for the automatic-login choices, [DefaultPersona] for the names.
#include "online/profile.h"

#include <cstdio>
#include <cstring>

#include "files/ini.h"
#include "files/rawfile.h"
#include "game/gametime.h"
#include "winuser_controls.h"
#include "foundation/strtable.h"

// Keeps the player's online profiles and login choices in one INI file and shows a profile in a
// dialog. No parsed file is held between calls: each reader loads it anew, and each writer loads
// the whole, changes its own keys and replaces the file, so that the other sections survive. A
// PlayerProfile comes from Load or Load_Default, is altered by setters that raise Changed only for
// a real difference, and is written by Save, which writes nothing until Changed is raised. Absent
// countries and colours read as -2, absent statistics as -1.
char const DefaultProfileSection[] = "_Default_";

namespace {

char const PROFILE_FILE[] = "nxlinfo.ini";
char const PROFILE_TEMPORARY[] = "nxlinfo.ini.NEW";

// A name holding a line end or a bracket would end or open a section of its own.
bool Profile_Section_Usable(Wstring const& name) {
    return !name.containsAny("\r\n[]");
}

// Creates the file empty when it is missing; false when it still cannot be read.
bool Profile_File_Ready(RawFileClass& file) {
    if (!file.Is_Available()) {
        if (file.Open(WRITE)) file.Close();
    }
    // Asked again after the attempt to create it, since the open may have failed.
    return file.Is_Available() != 0;
}

// With `create` false a missing file is left missing and the answer is false, so merely asking for
// a setting makes no file.
bool Profile_Read(INIClass& ini, bool create) {
    RawFileClass file(PROFILE_FILE);
    bool const ready = create ? Profile_File_Ready(file) : file.Is_Available() != 0;
    if (!ready) return false;
    ini.Load(file);
    file.Close();
    return true;
}

// Through a temporary file: a write that fails half-way leaves the old file whole.
bool Profile_Write(INIClass const& ini) {
    RawFileClass file(PROFILE_TEMPORARY);
    if (!file.Open(WRITE)) return false;
    // A save that reports nothing written counts as a failure, so an empty result never replaces
    // the old file.
    bool const written = ini.Save(file) > 0;
    // Closed before the move, because Windows may refuse to rename a file that is still open.
    file.Close();
    if (!written ||
        !MoveFileExA(PROFILE_TEMPORARY, PROFILE_FILE, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(PROFILE_TEMPORARY);
        std::fprintf(stderr, "online: %s could not be written\n", PROFILE_FILE);
        return false;
    }
    return true;
}

// A hand-edited file may hold a key twice; the one written must be the one read back, so every
// earlier copy goes first.
void Profile_Drop_Key(INIClass& ini, char const* section, char const* key) {
    // The count bounds the loop even if Clear should leave an entry behind: with five entries, two
    // of them copies of the key, two rounds remove both and the search then ends it, and it could
    // never run more than six.
    for (int left = ini.Entry_Count(section); left >= 0 && ini.Find_Entry(section, key) != nullptr; left--)
        ini.Clear(section, key);
}

bool Profile_Flag(char const* section, char const* key, bool absent) {
    INIClass ini;
    // An unreadable file answers false; `absent` applies only when the file was read and lacks the
    // key.
    if (!Profile_Read(ini, false)) return false;
    return ini.Get_Bool(section, key, absent);
}

void Profile_Put_Flag(char const* section, char const* key, bool value) {
    INIClass ini;
    // Without the present contents in hand, writing would lose every other section, so the setting
    // is dropped instead.
    if (!Profile_Read(ini, true)) return;
    Profile_Drop_Key(ini, section, key);
    ini.Put_Bool(section, key, value);
    Profile_Write(ini);
}

// The empty name stands both for an unreadable file and for a key that is not there.
Wstring Profile_Name(char const* key) {
    INIClass ini;
    Wstring name;
    if (!Profile_Read(ini, false)) return name;
    char buffer[INIClass::MAX_LINE_LENGTH];
    ini.Get_String("DefaultPersona", key, "", buffer, sizeof buffer);
    name = buffer;
    return name;
}

void Profile_Put_Name(char const* key, Wstring const& name) {
    // A line end would start a line of its own in the file.
    if (name.containsAny("\r\n")) return;
    INIClass ini;
    if (!Profile_Read(ini, true)) return;
    Profile_Drop_Key(ini, "DefaultPersona", key);
    ini.Put_String("DefaultPersona", key, name.text());
    Profile_Write(ini);
}

// The dialog's controls take 16-bit text by message 1202.
void Set_Control_Text(HWND dialog, int control, WCHAR const* text) {
    SendDlgItemMessageA(dialog, control, 1202, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : u""));
}

// Shows -1, the value of a statistic never received, as the "unknown" text rather than as a
// number.
void Set_Statistic(HWND dialog, int control, int value) {
    if (value == -1) {
        Set_Control_Text(dialog, control, StringTable::LoadString("GUI:UnknownStats"));
        return;
    }
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    WCHAR wide[16];
    int i = 0;
    // Digits and the minus sign are plain ASCII, so each widens by itself. The longest value,
    // -2147483648, takes 11 characters and fits both buffers with its terminator.
    for (; digits[i] != 0; i++) wide[i] = WCHAR(digits[i]);
    wide[i] = 0;
    Set_Control_Text(dialog, control, wide);
}

// Only a format with exactly one conversion, and that one a string, may take the name.
bool One_String_Conversion(WCHAR const* format) {
    int conversions = 0;
    bool string = false;
    for (WCHAR const* p = format; *p != 0; p++) {
        if (*p != u'%') continue;
        if (p[1] == u'%') {
            p++;
            continue;
        }
        conversions++;
        WCHAR const* q = p + 1;
        while (*q == u'-' || (*q >= u'0' && *q <= u'9') || *q == u'.') q++;
        // Overwritten by each conversion, which does no harm: the answer uses it only when there
        // was exactly one.
        string = *q == u's' || *q == u'S';
    }
    return conversions == 1 && string;
}

// Picks the entry by the number attached to it, not by its place, so the list may be in any order.
// When no entry carries the value, the box keeps the selection it had.
void Select_By_Data(HWND dialog, int control, int value) {
    HWND const box = GetDlgItem(dialog, control);
    if (box == nullptr) return;
    LRESULT const count = SendMessageA(box, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; i++) {
        if (int(SendMessageA(box, CB_GETITEMDATA, WPARAM(i), 0)) == value) {
            SendMessageA(box, CB_SETCURSEL, WPARAM(i), 0);
            return;
        }
    }
}

WideWstring Widened(Wstring const& text) {
    WideWstring wide;
    for (unsigned i = 0; i < text.length(); i++) {
        // The cast to unsigned char keeps a byte above 127 from being sign-extended: 0xE9 becomes
        // 0x00E9, not 0xFFE9.
        WCHAR const one[2] = {WCHAR((unsigned char)text[i]), 0};
        wide.cat(one);
    }
    return wide;
}

} // namespace

// Puts together a 32-bit value stored lowest byte first, whatever the alignment: bytes 10 27 00 00
// (hex) give 10000. The offset is not checked; the highest used here, 32, reads up to byte 35.
int NXL::Ladder::Word(int offset) const {
    return int(unsigned(Bytes[offset]) | unsigned(Bytes[offset + 1]) << 8 |
               unsigned(Bytes[offset + 2]) << 16 | unsigned(Bytes[offset + 3]) << 24);
}

PlayerProfile::PlayerProfile(Wstring const& server, int locale, bool locale_verified, int locale_source,
                             int country, int color, int rank, int points, int wins, int losses,
                             int disconnects)
    : Server(server), Locale(locale), LocaleVerified(locale_verified), LocaleSource(locale_source),
      Country(country), Color(color), Rank(rank), Points(points), Wins(wins), Losses(losses),
      Disconnects(disconnects) {}

// Never fails: without a readable file or the section, the profile carries the starting values.
// Statistics are not read from the default section and begin as unknown. Locale source 0 lets any
// later source of a higher number replace the locale.
rc_ptr<PlayerProfile> PlayerProfile::Load_Default() {
    INIClass ini;
    Wstring server;
    int locale = 0, country = -2, color = -2;
    if (Profile_Read(ini, true) && ini.Find_Section(DefaultProfileSection) != nullptr) {
        char buffer[INIClass::MAX_LINE_LENGTH];
        ini.Get_String(DefaultProfileSection, "Server", "", buffer, sizeof buffer);
        server = buffer;
        locale = ini.Get_Int(DefaultProfileSection, "Locale", 0);
        country = ini.Get_Int(DefaultProfileSection, "Country", -2);
        color = ini.Get_Int(DefaultProfileSection, "Color", -2);
    }
    return rc_ptr<PlayerProfile>(
        new PlayerProfile(server, locale, false, 0, country, color, -1, -1, -1, -1, -1));
}

rc_ptr<PlayerProfile> PlayerProfile::Load(Wstring const& name) {
    INIClass ini;
    // An unusable or unknown name yields the default profile, not null, so callers cannot tell
    // from the result that the persona had no section.
    if (!Profile_Read(ini, true) || !Profile_Section_Usable(name)) return Load_Default();
    Wstring const section = name.toLower();
    char const* s = section.text();
    if (ini.Find_Section(s) == nullptr) return Load_Default();
    char buffer[INIClass::MAX_LINE_LENGTH];
    ini.Get_String(s, "Server", "", buffer, sizeof buffer);
    bool const verified = ini.Get_Bool(s, "LocaleVerified", false);
    // The locale's source is not stored in the file but derived from the verified flag: 1 when
    // verified, else 3. SetLocale weighs later sources against it.
    return rc_ptr<PlayerProfile>(new PlayerProfile(
        Wstring(buffer), ini.Get_Int(s, "Locale", 0), verified, verified ? 1 : 3,
        ini.Get_Int(s, "Country", -2), ini.Get_Int(s, "Color", -2), ini.Get_Int(s, "Rank", -1),
        ini.Get_Int(s, "Points", -1), ini.Get_Int(s, "Wins", -1), ini.Get_Int(s, "Losses", -1),
        ini.Get_Int(s, "Disconnects", -1)));
}

// Each early return leaves Changed as it was, so a refused or failed save can be tried again later
// with the same values.
void PlayerProfile::Save(Wstring const* name) {
    NXLOptionsClass options;
    if (!options.Load()) options.Options = 0;
    if (!Changed) return;
    Wstring section;
    if (name != nullptr && name->length() != 0) {
        // A named profile that may not be saved is dropped rather than written to the default
        // section, which would overwrite the nameless profile.
        if (!options.Is_Bit1_Clear() || !Profile_Section_Usable(*name)) return;
        section = name->toLower();
    } else {
        section = DefaultProfileSection;
    }
    // A line end in the value would start a line of its own in the file.
    if (Server.containsAny("\r\n")) return;
    INIClass ini;
    if (!Profile_Read(ini, true)) return;
    char const* s = section.text();
    // Every key written below must be in this list, or an earlier copy in a hand-edited file could
    // be the one read back.
    for (char const* key : {"Server", "Locale", "LocaleVerified", "Country", "Color", "Rank", "Points",
                            "Wins", "Losses", "Disconnects"})
        Profile_Drop_Key(ini, s, key);
    ini.Put_String(s, "Server", Server.text());
    ini.Put_Int(s, "Locale", Locale);
    ini.Put_Bool(s, "LocaleVerified", LocaleVerified);
    ini.Put_Int(s, "Country", Country);
    ini.Put_Int(s, "Color", Color);
    ini.Put_Int(s, "Rank", Rank);
    ini.Put_Int(s, "Points", Points);
    ini.Put_Int(s, "Wins", Wins);
    ini.Put_Int(s, "Losses", Losses);
    ini.Put_Int(s, "Disconnects", Disconnects);
    if (Profile_Write(ini)) Changed = false;
}

// The text goes into Server, the field saved under "Server"; null counts as empty.
void PlayerProfile::SetName(Wstring const* name) {
    Wstring const value = name != nullptr ? *name : Wstring();
    if (Server == value) return;
    Server = value;
    Changed = true;
}

void PlayerProfile::SetCountry(int country) {
    if (Country == country) return;
    Country = country;
    Changed = true;
}

void PlayerProfile::SetColor(int color) {
    if (Color == color) return;
    Color = color;
    Changed = true;
}

// The same locale again can only confirm: source 2 marks it verified. A different one replaces a
// known locale only if its source number is not lower than the present one. After loading an
// unverified locale (source 3), a different one from source 2 is refused; after a verified one
// (source 1) it is taken.
void PlayerProfile::SetLocale(int locale, int source) {
    if (locale == Locale) {
        if (source == 2 && !LocaleVerified) {
            LocaleVerified = true;
            Changed = true;
        }
        return;
    }
    // 0 stands for no locale and never displaces a known one.
    if (locale == 0) return;
    if (Locale != 0 && source < LocaleSource) return;
    // A locale from source 3 loses the verified mark; the other sources leave the mark as it
    // stands.
    if (source == 3) LocaleVerified = false;
    Locale = locale;
    LocaleSource = source;
    Changed = true;
}

// Without a record the old figures stay. Changed is only ever raised here, never lowered, so an
// equal record does not cancel an earlier unsaved change.
void PlayerProfile::UpdateStats(NXL::Ladder const* ladder) {
    if (ladder == nullptr) return;
    int const rank = ladder->Word(28), points = ladder->Word(16), wins = ladder->Word(8),
              losses = ladder->Word(12), disconnects = ladder->Word(32);
    if (rank != Rank || points != Points || wins != Wins || losses != Losses || disconnects != Disconnects)
        Changed = true;
    Rank = rank;
    Points = points;
    Wins = wins;
    Losses = losses;
    Disconnects = disconnects;
}

// Shows the figures as PopulateDialog shows a profile whose statistics are all -1, but needs no
// profile. The persona box is emptied only on request.
void NXL_Unknown_Stats_Text(HWND dialog, bool persona) {
    if (persona) {
        SendDlgItemMessageA(dialog, PROFILE_PERSONA, 1204, 0, reinterpret_cast<LPARAM>(""));
        InvalidateRect(GetDlgItem(dialog, PROFILE_PERSONA), nullptr, TRUE);
    }
    Set_Control_Text(dialog, PROFILE_LABEL, u"");
    WCHAR const* unknown = StringTable::LoadString("GUI:UnknownStats");
    for (int control : {PROFILE_RANK, PROFILE_POINTS, PROFILE_WINS, PROFILE_LOSSES, PROFILE_DISCONNECTS})
        Set_Control_Text(dialog, control, unknown);
}

// Fills only the controls and leaves the profile as it is. `persona` decides whether the persona
// box is set too; the label, server and figures are filled either way.
void PlayerProfile::PopulateDialog(HWND dialog, Wstring const& name, bool persona) const {
    if (persona) {
        HWND const box = GetDlgItem(dialog, PROFILE_PERSONA);
        LRESULT found = -1;
        // The box's answer to 1230 decides the width of the text sent to it: 0 leads to narrow
        // text by 1209 and 1204, anything else to 16-bit text by 1215 and 1202. An empty name
        // takes the second way as well, to reach the default entry.
        if (name.length() != 0 && SendMessageA(box, 1230, 0, 0) == 0) {
            found = SendMessageA(box, 1209, WPARAM(-1), reinterpret_cast<LPARAM>(name.text()));
            // Selecting -1 clears the box, so the name of a persona not in the list has to be set
            // after this, not before.
            SendMessageA(box, CB_SETCURSEL, WPARAM(found), 0);
            if (found == -1) SendMessageA(box, 1204, 0, reinterpret_cast<LPARAM>(name.text()));
        } else {
            WideWstring sought = Widened(name);
            if (name.length() != 0)
                found = SendMessageA(box, 1215, WPARAM(-1), reinterpret_cast<LPARAM>(sought.text()));
            // A persona missing from the list falls back to the entry for the default, and
            // `sought` then holds that text for the last resort below.
            if (name.length() == 0 || found == -1) {
                sought = StringTable::LoadString("GUI:Default");
                found = SendMessageA(box, 1215, WPARAM(-1), reinterpret_cast<LPARAM>(sought.text()));
            }
            SendMessageA(box, CB_SETCURSEL, WPARAM(found), 0);
            if (found == -1) SendMessageA(box, 1202, 0, reinterpret_cast<LPARAM>(sought.text()));
        }
    }
    HWND const server = GetDlgItem(dialog, PROFILE_SERVER);
    if (server != nullptr) {
        LRESULT const at = SendMessageA(server, 1209, WPARAM(-1), reinterpret_cast<LPARAM>(Server.text()));
        // A server not in the list gives -1, which leaves the box with nothing selected.
        SendMessageA(server, CB_SETCURSEL, WPARAM(at), 0);
    }
    Select_By_Data(dialog, PROFILE_LOCALE, Locale);
    Select_By_Data(dialog, PROFILE_COUNTRY, Country);
    Select_By_Data(dialog, PROFILE_COLOR, Color);
    Set_Statistic(dialog, PROFILE_RANK, Rank);
    Set_Statistic(dialog, PROFILE_POINTS, Points);
    Set_Statistic(dialog, PROFILE_WINS, Wins);
    Set_Statistic(dialog, PROFILE_LOSSES, Losses);
    Set_Statistic(dialog, PROFILE_DISCONNECTS, Disconnects);
    WCHAR const* format = StringTable::LoadString("GUI:UserProfileLabel");
    // The format comes from the string table, so it is checked before use; the loop below relies
    // on its single conversion ending in s or S.
    if (name.length() == 0 || format == nullptr || !One_String_Conversion(format)) {
        Set_Control_Text(dialog, PROFILE_LABEL, u"");
        return;
    }
    // The one conversion takes the name; the text is built here so a wide format meets a narrow name.
    WideWstring label;
    WideWstring const wide = Widened(name);
    for (WCHAR const* p = format; *p != 0; p++) {
        if (*p == u'%' && p[1] == u'%') {
            label.cat(u"%");
            p++;
            continue;
        }
        // Skips flags and width, so "%-10s" inserts the name unpadded. The scan for the s cannot
        // run past the end, since the format was checked above.
        if (*p == u'%') {
            while (*p != u's' && *p != u'S') p++;
            label.cat(wide);
            continue;
        }
        WCHAR const one[2] = {*p, 0};
        label.cat(one);
    }
    Set_Control_Text(dialog, PROFILE_LABEL, label.text());
}

// On unless the file says otherwise; a file that cannot be read answers false.
bool NXL_Get_Auto_Login() {
    return Profile_Flag("Ask", "AutoLogin", true);
}

void NXL_Set_Auto_Login(bool value) {
    Profile_Put_Flag("Ask", "AutoLogin", value);
}

bool NXL_Get_Add_Match_Buddies() {
    return Profile_Flag("Ask", "AddMatchBuddies", true);
}

void NXL_Set_Add_Match_Buddies(bool value) {
    Profile_Put_Flag("Ask", "AddMatchBuddies", value);
}

// Shares the key "AutoLogin" with the flag above but lies in another section, so the name and the
// choice do not overwrite each other.
Wstring NXL_Auto_Login_Persona() {
    return Profile_Name("AutoLogin");
}

void NXL_Set_Auto_Login_Persona(Wstring const& name) {
    Profile_Put_Name("AutoLogin", name);
}

Wstring NXL_Last_Valid_Persona() {
    return Profile_Name("LastValid");
}

// A name with a line end is silently not stored, and the earlier one stays.
void NXL_Set_Last_Valid_Persona(Wstring const& name) {
    Profile_Put_Name("LastValid", name);
}

int Online_Login_Kind = 0;
int Online_Session_State = 0;
int Online_Session_Return = 0;

// Folds the session state into three kinds: 0 and 5 give 0, 2 gives 2, and any other value, an
// unexpected one included, gives 1.
int Online_Session_Kind() {
    switch (Online_Session_State) {
    case 0:
    case 5:
        return 0;
    case 2:
        return 2;
    default:
        return 1;
    }
}
