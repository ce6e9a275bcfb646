// The [MultiPlayer] family of the settings file: the player's choices, the remembered lobby
// set-ups, the serial link's defaults, the modem strings and the phone book; and the session's
// summary for the log.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <strings.h>
#include <vector>

#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "foundation/strtable.h"
#include "game/startup.h"
#include "lobby/lobby.h"
#include "lobby/multiplayer.h"
#include "net/transport.h"
#include "rules/rules.h"
#include "session/session.h"
#include "winport/kernel32/comm.h"

namespace {

char const MULTIPLAYER[] = "MultiPlayer";
char const SERIAL_DEFAULTS[] = "SerialDefaults";
char const INIT_STRINGS[] = "InitStrings";
char const PHONE_BOOK[] = "PhoneBook";
char const SERIAL_DEVICES[] = "SerialDevices";

// Outside data is cut to what its field holds, and a list section to this many entries.
enum {
    // Each limit counts characters without the closing zero: 19 fits the 20 bytes of Handle, 15
    // the 16 of CallWaitString, and 40 gives the 41-byte blocks of the modem strings. A field that
    // grows needs its limit changed here too.
    HANDLE_LENGTH = 19,
    MODEM_NAME_CHARS = 62,
    INIT_STRING_CHARS = 40,
    PHONE_VALUE_CHARS = 1023,
    CALL_WAIT_CHARS = 15,
    PATH_CHARS = 255,
    LIST_ENTRIES = 100
};

// The port keys are the run's first reading only.
bool PortsRead = false;

// A text cut to its field ends without the blanks the settings reader would trim from it.
void Copy_Cut(char* target, char const* source, size_t chars) {
    // The source may be longer than the cut, but the target must hold chars + 1 bytes. The cut
    // comes before the trimming: "ATZ  X" cut to 5 characters is "ATZ  ", which is then stored as
    // "ATZ".
    size_t length = strnlen(source, chars);
    while (length > 0 && (unsigned char)source[length - 1] >= 1 && (unsigned char)source[length - 1] <= 32)
        --length;
    std::memcpy(target, source, length);
    target[length] = '\0';
}

// Changes the text in place. The cast is needed because toupper is undefined for the negative
// values a plain char may hold.
void Upper(char* text) {
    for (; *text != '\0'; ++text) *text = char(std::toupper((unsigned char)*text));
}

// Up to three comma-separated numbers; the ones the text lacks keep their values.
void Get_Int3(HXINIClass const& ini, char const* section, char const* key, int values[3]) {
    char text[128];
    // With nothing to read the caller's values stay, so the caller must fill all three with
    // defaults beforehand.
    if (ini.Get_String(section, key, "", text, sizeof text) == 0) return;
    char const* cursor = text;
    // Numbers are stored as they are met, and the first bad or missing one ends the reading.
    // "6,-2" over {1, -2, -2} sets the first two and returns at the missing comma, so the third
    // stays -2.
    for (int i = 0; i < 3; ++i) {
        errno = 0;
        char* end = nullptr;
        long const number = std::strtol(cursor, &end, 10);
        // Rejects a text without digits, a number strtol could not hold, and, where long is wider
        // than int, one outside the int range. The check precedes the store, so a bad number
        // leaves its place untouched.
        if (end == cursor || errno != 0 || number < -2147483647L - 1 || number > 2147483647L) return;
        values[i] = int(number);
        while (*end == ' ' || *end == '\t') ++end;
        if (*end != ',') return;
        cursor = end + 1;
    }
}

void Put_Int3(HXINIClass& ini, char const* section, char const* key, int const values[3]) {
    // Three numbers of at most 11 characters, two commas and the closing zero need 36 bytes, so
    // the text is not cut.
    char text[48];
    std::snprintf(text, sizeof text, "%d,%d,%d", values[0], values[1], values[2]);
    ini.Put_String(section, key, text);
}

// A file may name a key twice; a write replaces one of them, and the next reading could find the
// other: every copy goes before the key is written.
void Drop_Copies(HXINIClass& ini, char const* section, char const* key) {
    // The guard starts at the section's entry count and allows one pass more than that, so the
    // loop ends even if a Clear should leave the key findable.
    for (int guard = ini.Entry_Count(section); guard >= 0 && ini.Find_Entry(section, key) != nullptr; --guard)
        ini.Clear(section, key);
}

// Must run before the first Put of any listed key, since it removes the single good copy along
// with the duplicates.
void Drop_Copies(HXINIClass& ini, char const* section, std::initializer_list<char const*> keys) {
    for (char const* key : keys) Drop_Copies(ini, section, key);
}

// The same for a section the file names twice.
void Clear_Section(HXINIClass& ini, char const* section) {
    // Bounded like Drop_Copies, here by the number of sections. The whole section goes, so a list
    // that became shorter leaves no old entries behind the new ones.
    for (int guard = ini.Section_Count(); guard >= 0 && ini.Find_Section(section) != nullptr; --guard)
        ini.Clear(section);
}

// A file that names one of these sections twice is read from the copy a lookup finds; the
// others go, so that what is written next lands where the next run reads.
void Keep_Read_Copies(HXINIClass& ini) {
    // These are the sections Write_MultiPlayer_Settings writes into. [SerialDevices] is only read
    // here and is not in the list.
    for (char const* section :
         {MULTIPLAYER, "Skirmish", "LAN", "ZonlinePref", SERIAL_DEFAULTS, INIT_STRINGS, PHONE_BOOK}) {
        int const dropped = ini.Drop_Section_Copies(section);
        // The count returned leaves out the copy that stays, hence the + 1 in the message: two
        // dropped means the file named the section three times.
        if (dropped > 0)
            std::fprintf(stderr, "settings: %s names [%s] %d times; the copy read is kept\n", SETTINGS_FILE,
                         section, dropped + 1);
    }
}

// A number that no mode bears falls back to the first mode of the list. The result is null only
// when the list yields none, so a user of GameMode must still allow for null.
MultiplayerGameMode* Game_Mode_Or_First(int number) {
    MultiplayerGameMode* mode = MultiplayerGameMode::Get(number);
    if (mode != nullptr) return mode;
    DynamicVectorClass<MultiplayerGameMode*>& modes = Game_Modes();
    return modes.Count() > 0 ? modes[0] : nullptr;
}

// 8-bit text and the settings' wide text, one unit for one byte; a unit no byte holds reads "?".
void Narrow(WCHAR const* wide, char* narrow, int size) {
    // The size includes the closing zero, which is written even when the text is cut, so it must
    // be at least 1. Unit 0xE9 becomes byte 0xE9, while 0x20AC becomes "?".
    int i = 0;
    for (; i < size - 1 && wide[i] != 0; ++i) narrow[i] = wide[i] < 0x100 ? char(wide[i]) : '?';
    narrow[i] = '\0';
}

void Widen(char const* narrow, WCHAR* wide, int size) {
    int i = 0;
    // Going through unsigned char makes byte 0xE9 the unit 0x00E9 rather than a sign-extended
    // 0xFFE9, which Narrow would turn into "?" on the way back.
    for (; i < size - 1 && narrow[i] != '\0'; ++i) wide[i] = WCHAR((unsigned char)narrow[i]);
    wide[i] = 0;
}

// The next "|"-separated field; false when the text has no more.
bool Next_Field(char const*& cursor, char* field, size_t size) {
    // A null cursor means the last field was already handed out. An empty field still counts as
    // one: "A||5" gives "A", an empty field and "5", and only the fourth call returns false.
    if (cursor == nullptr) return false;
    char const* bar = std::strchr(cursor, '|');
    size_t const length = bar != nullptr ? size_t(bar - cursor) : std::strlen(cursor);
    // A field too long for its buffer is cut, yet the cursor moves past the whole of it, so the
    // fields after it keep their places.
    size_t const kept = length < size - 1 ? length : size - 1;
    std::memcpy(field, cursor, kept);
    field[kept] = '\0';
    cursor = bar != nullptr ? bar + 1 : nullptr;
    return true;
}

// An empty field, one that does not begin with a number, or one too large for strtol gives the
// default. Characters after the number are ignored, and base 16 reads "2F8" as 760.
int Field_Int(char const* field, int base, int defvalue) {
    errno = 0;
    char* end = nullptr;
    long const number = std::strtol(field, &end, base);
    if (end == field || errno != 0) return defvalue;
    return int(number);
}

} // namespace

// Takes the fields strictly in the order Format_Phone_Entry writes them, so the two must change
// together. The entry is reset first, so nothing of its earlier content survives a short line.
// "BOB|555|2F8|3|9600" sets the name, the number, port 0x2F8, IRQ 3 and 9600 baud; the rest keep
// the defaults below.
void Parse_Phone_Entry(char const* text, PhoneEntryClass& entry) {
    entry = PhoneEntryClass();
    SerialSettingsType& settings = entry.Settings;
    // These replace the record's own initial values, which name a real port and speed. Port 0
    // makes the entry use the session's serial defaults instead.
    settings.Port = 0;
    settings.IRQ = -1;
    settings.Baud = -1;
    settings.Compression = -1;
    settings.ErrorCorrection = 0;
    settings.DialMethod = 0;
    settings.InitStringIndex = -1;
    settings.CallWaitStringIndex = 3;
    char const* cursor = text;
    char field[PHONE_VALUE_CHARS + 1];
    // The name keeps at most 20 characters and its trailing blanks, whereas the number below goes
    // through Copy_Cut and loses them.
    if (Next_Field(cursor, field, sizeof field)) {
        Upper(field);
        Widen(field, entry.Name, PhoneEntryClass::NAME_LENGTH);
    }
    if (Next_Field(cursor, field, sizeof field)) {
        Upper(field);
        Copy_Cut(entry.Number, field, PhoneEntryClass::NUMBER_LENGTH - 1);
    }
    // The port is the one hexadecimal field, matching the %x it is written with.
    if (Next_Field(cursor, field, sizeof field)) settings.Port = Field_Int(field, 16, settings.Port);
    // The array's order is the order of the fields in the line. Each number's present value is its
    // own default, so a blank or bad field leaves it as set above.
    int* const numbers[] = {&settings.IRQ, &settings.Baud, &settings.Compression, &settings.ErrorCorrection};
    for (int* number : numbers)
        if (Next_Field(cursor, field, sizeof field)) *number = Field_Int(field, 10, *number);
    if (Next_Field(cursor, field, sizeof field)) settings.DialMethod = strcasecmp(field, "P") == 0 ? 1 : 0;
    if (Next_Field(cursor, field, sizeof field))
        settings.InitStringIndex = Field_Int(field, 10, settings.InitStringIndex);
    if (Next_Field(cursor, field, sizeof field))
        settings.CallWaitStringIndex = Field_Int(field, 10, settings.CallWaitStringIndex);
    if (Next_Field(cursor, field, sizeof field)) Copy_Cut(settings.CallWaitString, field, CALL_WAIT_CHARS);
}

// At full field lengths the line takes 141 bytes with its closing zero, well within the 256 the
// settings writer gives it. A smaller buffer would have the line cut by snprintf.
void Format_Phone_Entry(PhoneEntryClass const& entry, char* buffer, int size) {
    char name[PhoneEntryClass::NAME_LENGTH];
    Narrow(entry.Name, name, int(sizeof name));
    SerialSettingsType const& settings = entry.Settings;
    std::snprintf(buffer, size_t(size), "%s|%s|%x|%d|%d|%d|%d|%s|%d|%d|%s", name, entry.Number,
                  unsigned(settings.Port), settings.IRQ, settings.Baud, settings.Compression,
                  settings.ErrorCorrection, settings.DialMethod == 1 ? "P" : "T", settings.InitStringIndex,
                  settings.CallWaitStringIndex, settings.CallWaitString);
}

void SessionOptionsClass::Read(HXINIClass const& ini, char const* section, int other_kind, int first_kind) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    // The rules preset most defaults, but they may not be loaded yet. The initial values of a
    // fresh record then stand in, which keeps this reader usable at any point of the start-up.
    RulesClass const* const rules = Rule;
    SessionOptionsClass const defaults;
    GameMode = ini.Get_Int(section, "GameMode", First_Game_Mode());
    ScenIndex = ini.Get_Int(section, "ScenIndex", 0);
    GameSpeed = ini.Get_Int(section, "GameSpeed", rules != nullptr ? rules->GameSpeed : defaults.GameSpeed);
    Credits = ini.Get_Int(section, "Credits", rules != nullptr ? rules->Money : defaults.Credits);
    UnitCount = ini.Get_Int(section, "UnitCount", rules != nullptr ? rules->UnitCount : defaults.UnitCount);
    ShortGame = ini.Get_Bool(section, "ShortGame", rules != nullptr ? rules->ShortGame : defaults.ShortGame);
    SuperWeaponsAllowed =
        ini.Get_Bool(section, "SuperWeaponsAllowed",
                     rules != nullptr ? rules->SuperWeaponsAllowed : defaults.SuperWeaponsAllowed);
    BuildOffAlly =
        ini.Get_Bool(section, "BuildOffAlly", rules != nullptr ? rules->BuildOffAlly : defaults.BuildOffAlly);
    MCVRepacks =
        ini.Get_Bool(section, "MCVRepacks", rules != nullptr ? rules->MCVRedeploys : defaults.MCVRepacks);
    CratesAppear =
        ini.Get_Bool(section, "CratesAppear", rules != nullptr ? rules->Crates : defaults.CratesAppear);
    for (int i = 0; i < SLOTS; ++i) {
        char key[16];
        // Keys count from 1 and the array from 0: "Slot01" fills Slots[0] and "Slot07" fills
        // Slots[6].
        std::snprintf(key, sizeof key, "Slot%02d", i + 1);
        // The row is filled before the key is read because Get_Int3 changes only the numbers it
        // finds. Without the key a seat has the kind the caller passed and -2, random, for both
        // side and colour.
        Slots[i][0] = i == 0 ? first_kind : other_kind;
        Slots[i][1] = -2;
        Slots[i][2] = -2;
        Get_Int3(ini, section, key, Slots[i]);
    }
}

void SessionOptionsClass::Write(HXINIClass& ini, char const* section) const {
    // Each key written below has to stand in this list; a new one left out could be read back from
    // an old duplicate.
    Drop_Copies(ini, section,
                {"GameMode", "ScenIndex", "GameSpeed", "Credits", "UnitCount", "ShortGame",
                 "SuperWeaponsAllowed", "BuildOffAlly", "MCVRepacks", "CratesAppear", "Slot01", "Slot02",
                 "Slot03", "Slot04", "Slot05", "Slot06", "Slot07"});
    ini.Put_Int(section, "GameMode", GameMode);
    ini.Put_Int(section, "ScenIndex", ScenIndex);
    ini.Put_Int(section, "GameSpeed", GameSpeed);
    ini.Put_Int(section, "Credits", Credits);
    ini.Put_Int(section, "UnitCount", UnitCount);
    ini.Put_Bool(section, "ShortGame", ShortGame);
    ini.Put_Bool(section, "SuperWeaponsAllowed", SuperWeaponsAllowed);
    ini.Put_Bool(section, "BuildOffAlly", BuildOffAlly);
    ini.Put_Bool(section, "MCVRepacks", MCVRepacks);
    ini.Put_Bool(section, "CratesAppear", CratesAppear);
    for (int i = 0; i < SLOTS; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "Slot%02d", i + 1);
        Put_Int3(ini, section, key, Slots[i]);
    }
}

// Resets the count, countries and colours only; the difficulties keep their values. Country -1 is
// what marks a slot as not played.
void Clear_Slots(GameOptionsType* options) {
    if (options == nullptr) return;
    options->AIPlayers = 0;
    for (int i = 0; i < GameOptionsType::AI_SLOTS; ++i) {
        options->AICountries[i] = -1;
        options->AIColors[i] = -1;
    }
}

// Entries were made with new and strings with new[], so each list needs its own form of delete.
// Clearing the vectors afterwards lets the reader fill them again without holding freed pointers,
// and makes a second call harmless.
void SessionClass::Free_Serial_Lists() {
    for (int i = 0; i < PhoneBook.Count(); ++i) delete PhoneBook[i];
    PhoneBook.Clear();
    for (int i = 0; i < InitStrings.Count(); ++i) delete[] InitStrings[i];
    InitStrings.Clear();
}

SessionClass::~SessionClass() {
    Free_Serial_Lists();
    for (int i = 0; i < CallWaitStrings.Count(); ++i) delete[] CallWaitStrings[i];
    CallWaitStrings.Clear();
    // The lobby's three lists own their entries.
    for (int i = 0; i < LobbyPlayers.Count(); ++i) delete LobbyPlayers[i];
    for (int i = 0; i < GameList.Count(); ++i) delete GameList[i];
    for (int i = 0; i < ChatUsers.Count(); ++i) delete ChatUsers[i];
}

// Can be called again during a run: the serial lists are emptied before they are refilled, and the
// port keys are skipped after the first time. Duplicate sections are dropped before the first key
// is looked up, so everything read comes from the same copy that later writes change.
void SessionClass::Read_MultiPlayer_Settings() {
    HXINIClass& ini = ConfigINI;
    // The rules' house types are set up before the "Side" key is read as a house type further
    // down. With no rules loaded the step is left out.
    if (Rule != nullptr && RuleINI != nullptr) Rule->Do_HouseTypes(*RuleINI);
    Free_Serial_Lists();
    Keep_Read_Copies(ini);

    // A later reading must not move the ports: the pool's default is drawn at random from 4096
    // upwards, so reading it again could give another number in the middle of a run.
    if (!PortsRead) {
        PortBase = ini.Get_Int(MULTIPLAYER, "PortBase", 1250);
        ForcePortBase = ini.Get_Int(MULTIPLAYER, "ForcePortBase", 0);
        FirewallHelper.PortPool =
            ini.Get_Int(MULTIPLAYER, "PortPool", 4096 + NonCriticalRandomNumber(0, 32768));
        FirewallHelper.Read_Settings();
        PortsRead = true;
    }
    SendDelay = ini.Get_Bool(MULTIPLAYER, "SendDelay", false) ? 1 : 0;
    PortNumberOverride = ini.Get_Int(MULTIPLAYER, "PortNumberOverride", 0);
    PhoneIndex = ini.Get_Int(MULTIPLAYER, "PhoneIndex", -1);
    CheckHeap = ini.Get_Int(MULTIPLAYER, "CheckHeap", 0);
    // Where a member is its own default, here and for the colour, side, taunt and scroll keys, a
    // missing key keeps what the session already has. Keys with a fixed default, such as
    // PhoneIndex, go back to it at each reading.
    LimitResolution = ini.Get_Bool(MULTIPLAYER, "NXLLimitResolution", LimitResolution != 0) ? 1 : 0;
    LastNickSlot = ini.Get_Int(MULTIPLAYER, "LastNickSlot", -1);
    WCHAR handle[HANDLE_LENGTH + 1] = {};
    ini.Get_UnicodeString(MULTIPLAYER, "Handle", StringTable::LoadString("TXT_NONAME"), handle,
                          HANDLE_LENGTH);
    // The reader is told of 19 units only; the twentieth is set to zero so that Narrow finds an
    // end even when the name fills the buffer.
    handle[HANDLE_LENGTH] = 0;
    Narrow(handle, Handle, int(sizeof Handle));
    // A value of no characters names nobody: the player is the unnamed one, as without the key.
    if (Handle[0] == '\0') {
        WCHAR const* text = StringTable::LoadString("TXT_NONAME");
        Narrow(text != nullptr ? text : u"", Handle, HANDLE_LENGTH + 1);
    }
    PrefColor.Value = ini.Get_Int(MULTIPLAYER, "Color", PrefColor.Value);
    PrefColor.Kind = ini.Get_Int(MULTIPLAYER, "ColorEx", PrefColor.Kind);
    Side.Value = ini.Get_HousesType(MULTIPLAYER, "Side", HousesType(Side.Value));
    Side.Kind = ini.Get_Int(MULTIPLAYER, "SideEx", Side.Kind);
    NXLTaunts = ini.Get_Bool(MULTIPLAYER, "NXLTaunts", NXLTaunts);
    LANTaunts = ini.Get_Bool(MULTIPLAYER, "LANTaunts", LANTaunts);
    NXLScrollText = ini.Get_Bool(MULTIPLAYER, "NXLScrollText", NXLScrollText);
    LANScrollText = ini.Get_Bool(MULTIPLAYER, "LANScrollText", LANScrollText);
    // Without the key mode 1 is asked for, and the first mode in the list serves if no mode has
    // that number.
    GameMode = Game_Mode_Or_First(ini.Get_Int(MULTIPLAYER, "GameMode", 1));
    // The side in use starts as the preferred one. A value of -2 is no usable index, so it becomes
    // 0, and the kind alone carries the wish for a random side: {-2, -2} gives {0, -2}, for which
    // Chosen_House still answers -2.
    House.Value = Side.Value == -2 ? 0 : Side.Value;
    House.Kind = Side.Kind;

    // The last two numbers are the default seat kinds, that of the first seat standing last. A
    // skirmish without slot keys gets kind 6 in Slot01 and kind 1 in the other six; the two
    // network set-ups get kind 2 throughout.
    SkirmishOptions.Read(ini, "Skirmish", 1, 6);
    LANOptions.Read(ini, "LAN", 2, 2);
    OnlineOptions.Read(ini, "ZonlinePref", 2, 2);

    SerialSettingsType& serial = SerialDefaults;
    char text[PHONE_VALUE_CHARS + 1];
    ini.Get_String(SERIAL_DEFAULTS, "ModemName", "", text, sizeof text);
    Copy_Cut(serial.ModemName, text, MODEM_NAME_CHARS);
    serial.Port = ini.Get_Int(SERIAL_DEFAULTS, "Port", 0);
    serial.IRQ = ini.Get_Int(SERIAL_DEFAULTS, "IRQ", -1);
    serial.Baud = ini.Get_Int(SERIAL_DEFAULTS, "Baud", -1);
    serial.Compression = ini.Get_Int(SERIAL_DEFAULTS, "Compression", 0);
    serial.ErrorCorrection = ini.Get_Int(SERIAL_DEFAULTS, "ErrorCorrection", 0);
    // The size of 2 leaves room for one letter and the closing zero. Anything but P in either case
    // means tone.
    ini.Get_String(SERIAL_DEFAULTS, "DialMethod", "T", text, 2);
    serial.DialMethod = strcasecmp(text, "P") == 0 ? 1 : 0;
    serial.InitStringIndex = ini.Get_Int(SERIAL_DEFAULTS, "InitStringIndex", -1);
    serial.CallWaitStringIndex = ini.Get_Int(SERIAL_DEFAULTS, "CallWaitStringIndex", 3);
    ini.Get_String(SERIAL_DEFAULTS, "CallWaitString", "", text, sizeof text);
    Copy_Cut(serial.CallWaitString, text, CALL_WAIT_CHARS);
    // An IRQ or speed of 0 makes the whole set unusable, so the port is dropped with it: port
    // 0x2F8 with IRQ 0 and 9600 baud ends as 0, -1, -1.
    if (serial.IRQ == 0 || serial.Baud == 0) {
        serial.Port = 0;
        serial.IRQ = -1;
        serial.Baud = -1;
    }

    int const strings = ini.Entry_Count(INIT_STRINGS);
    if (strings > LIST_ENTRIES)
        std::fprintf(stderr, "settings: [%s] holds %d entries; the first %d are read\n", INIT_STRINGS,
                     strings, int(LIST_ENTRIES));
    for (int i = 0; i < strings && i < LIST_ENTRIES; ++i) {
        char const* key = ini.Get_Entry(INIT_STRINGS, i);
        if (key == nullptr) continue;
        // An empty value is no string (and would not be written back).
        if (ini.Get_String(INIT_STRINGS, key, "", text, sizeof text) == 0) continue;
        char* block = new (std::nothrow) char[INIT_STRING_CHARS + 1];
        // Running out of memory costs this one string, not the reading. Skipped entries leave no
        // gap, so a string's place in the list can differ from the number in its key.
        if (block == nullptr) continue;
        Copy_Cut(block, text, INIT_STRING_CHARS);
        Upper(block);
        InitStrings.Add(block);
    }
    // The first string is selected whenever there is one, whatever index the section gave, and -1
    // marks an empty list. The index therefore always fits the list just read.
    serial.InitStringIndex = InitStrings.Count() > 0 ? 0 : -1;

    // The book is written last entry first; it is read in the order of its keys.
    int const entries = ini.Entry_Count(PHONE_BOOK);
    if (entries > LIST_ENTRIES)
        std::fprintf(stderr, "settings: [%s] holds %d entries; the first %d are read\n", PHONE_BOOK, entries,
                     int(LIST_ENTRIES));
    std::vector<char const*> keys;
    keys.reserve(size_t(entries > 0 ? entries : 0));
    for (int i = 0; i < entries; ++i)
        if (char const* key = ini.Get_Entry(PHONE_BOOK, i)) keys.push_back(key);
    // Keys are written as three digits with leading zeros, so text order is number order: a file
    // holding 002, 001, 000 gives 000, 001, 002 and each entry returns to its old place. The
    // stable sort keeps equal keys in file order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](char const* a, char const* b) { return std::strcmp(a, b) < 0; });
    // The limit applies after the sorting, so the entries kept are the first 100 by key and not by
    // place in the file.
    for (size_t i = 0; i < keys.size() && i < size_t(LIST_ENTRIES); ++i) {
        char const* key = keys[i];
        PhoneEntryClass* entry = new (std::nothrow) PhoneEntryClass;
        if (entry == nullptr) continue;
        // The text is not tested for being empty as the modem strings are: each key makes an
        // entry, and Parse_Phone_Entry supplies what the line lacks.
        ini.Get_String(PHONE_BOOK, key, "", text, sizeof text);
        Parse_Phone_Entry(text, *entry);
        PhoneBook.Add(entry);
    }

    // Which host terminal each serial port is; the path is only ever opened, never run.
    for (int port = 1; port <= 9; ++port) {
        // An array rather than a pointer, because its last character is overwritten to give COM1
        // to COM9. All nine ports are handed over at each reading, whether the section names them
        // or not.
        char key[] = "COM0";
        key[3] = char('0' + port);
        char path[PATH_CHARS + 1] = {};
        ini.Get_String(SERIAL_DEVICES, key, "", path, sizeof path);
        tv2port::serial_device_set(port, path);
    }

    // Bit 1 is set while a recording is played back; only then are the watch keys taken from the
    // settings.
    if (RecordingFlag & 2) Read_SyncBug_Settings(ini);
}

namespace {

// A failed write keeps the old file; the game goes on with its settings in memory.
void Save_Or_Say() {
    if (!Save_Settings()) std::fprintf(stderr, "settings: could not write %s\n", SETTINGS_FILE);
}

} // namespace

// Changes the settings in memory first and saves once at the end. In [MultiPlayer] only the listed
// keys are replaced, so others such as PortBase or SendDelay stay as the file had them; the three
// serial sections are cleared and built anew.
void SessionClass::Write_MultiPlayer_Settings() {
    HXINIClass& ini = ConfigINI;
    Keep_Read_Copies(ini);
    Drop_Copies(ini, MULTIPLAYER,
                {"PhoneIndex", "NXLLimitResolution", "LastNickSlot", "Handle", "Color", "ColorEx", "Side",
                 "SideEx", "GameMode"});
    ini.Put_Int(MULTIPLAYER, "PhoneIndex", PhoneIndex);
    ini.Put_Bool(MULTIPLAYER, "NXLLimitResolution", LimitResolution != 0);
    ini.Put_Int(MULTIPLAYER, "LastNickSlot", LastNickSlot);
    WCHAR handle[sizeof Handle + 1] = {};
    Widen(Handle, handle, int(sizeof handle / sizeof handle[0]));
    ini.Put_UnicodeString(MULTIPLAYER, "Handle", handle);
    ini.Put_Int(MULTIPLAYER, "Color", PrefColor.Value);
    ini.Put_Int(MULTIPLAYER, "ColorEx", PrefColor.Kind);
    ini.Put_HousesType(MULTIPLAYER, "Side", HousesType(Side.Value));
    ini.Put_Int(MULTIPLAYER, "SideEx", Side.Kind);
    // With no mode chosen 0 is written. The next reading then takes mode 0, or the first mode if
    // none has that number.
    ini.Put_Int(MULTIPLAYER, "GameMode", GameMode != nullptr ? GameMode->ModeNumber : 0);

    SkirmishOptions.Write(ini, "Skirmish");
    LANOptions.Write(ini, "LAN");
    OnlineOptions.Write(ini, "ZonlinePref");

    SerialSettingsType const& serial = SerialDefaults;
    Clear_Section(ini, SERIAL_DEFAULTS);
    ini.Put_String(SERIAL_DEFAULTS, "CallWaitString", serial.CallWaitString);
    ini.Put_Int(SERIAL_DEFAULTS, "CallWaitStringIndex", serial.CallWaitStringIndex);
    ini.Put_Int(SERIAL_DEFAULTS, "InitStringIndex", serial.InitStringIndex);
    ini.Put_String(SERIAL_DEFAULTS, "DialMethod", serial.DialMethod == 1 ? "P" : "T");
    ini.Put_Int(SERIAL_DEFAULTS, "Baud", serial.Baud);
    ini.Put_Int(SERIAL_DEFAULTS, "IRQ", serial.IRQ);
    ini.Put_Int(SERIAL_DEFAULTS, "Port", serial.Port, 1);
    ini.Put_Int(SERIAL_DEFAULTS, "Compression", serial.Compression);
    ini.Put_Int(SERIAL_DEFAULTS, "ErrorCorrection", serial.ErrorCorrection);
    ini.Put_String(SERIAL_DEFAULTS, "ModemName", serial.ModemName);

    char key[16];
    // The strings are numbered afresh from 000, which closes gaps left by skipped entries. The
    // section has to be cleared first, or higher numbers from a longer list would come back.
    Clear_Section(ini, INIT_STRINGS);
    for (int i = 0; i < InitStrings.Count(); ++i) {
        std::snprintf(key, sizeof key, "%03d", i);
        ini.Put_String(INIT_STRINGS, key, InitStrings[i]);
    }
    Clear_Section(ini, PHONE_BOOK);
    char line[256];
    for (int i = PhoneBook.Count() - 1; i >= 0; --i) {
        std::snprintf(key, sizeof key, "%03d", i);
        Format_Phone_Entry(*PhoneBook[i], line, int(sizeof line));
        ini.Put_String(PHONE_BOOK, key, line);
    }
    Save_Or_Say();
}

// Touches just these four switches, so other choices changed in the session are not put into the
// settings by this call.
void SessionClass::Write_Chat_Settings() {
    HXINIClass& ini = ConfigINI;
    Drop_Copies(ini, MULTIPLAYER, {"NXLTaunts", "LANTaunts", "NXLScrollText", "LANScrollText"});
    ini.Put_Bool(MULTIPLAYER, "NXLTaunts", NXLTaunts);
    ini.Put_Bool(MULTIPLAYER, "LANTaunts", LANTaunts);
    ini.Put_Bool(MULTIPLAYER, "NXLScrollText", NXLScrollText);
    ini.Put_Bool(MULTIPLAYER, "LANScrollText", LANScrollText);
    Save_Or_Say();
}

// The order matters: the strings are loaded in it, and the default CallWaitStringIndex of 3 falls
// on the last label, TXT_CUSTOM.
char const* const SessionClass::CallWaitStringIDs[4] = {"TXT_CWAIT_STAR70", "TXT_CWAIT_70NUM",
                                                        "TXT_CWAIT_1170", "TXT_CUSTOM"};

namespace {

// The hook is a plain function without an object, so it reaches the session through the global
// one.
void Call_Wait_Strings_Loaded() {
    Session.Load_Call_Wait_Strings();
}

// The call-waiting strings follow every string file the game loads.
[[maybe_unused]] bool const CallWaitHookAdded = Add_StringTable_Loaded_Hook(Call_Wait_Strings_Loaded);

} // namespace

// A string file loaded again (another language) replaces the four strings instead of adding four more.
void SessionClass::Load_Call_Wait_Strings() {
    for (int i = 0; i < CallWaitStrings.Count(); ++i) delete[] CallWaitStrings[i];
    CallWaitStrings.Clear();
    for (char const* label : CallWaitStringIDs) {
        WCHAR const* text = StringTable::LoadString(label);
        // A label without text still gets an entry, an empty string, so the strings after it keep
        // their index.
        if (text == nullptr) text = u"";
        size_t length = 0;
        while (text[length] != 0) ++length;
        WCHAR* copy = new (std::nothrow) WCHAR[length + 1];
        if (copy == nullptr) continue;
        // The count is in bytes and includes the closing zero. The copy belongs to the session and
        // is released with delete[], here on the next load or in the destructor.
        std::memcpy(copy, text, (length + 1) * sizeof(WCHAR));
        CallWaitStrings.Add(copy);
    }
}

namespace {

// Prints eight hexadecimal digits for the network, a colon and twelve for the node, each byte with
// its leading zero: network bytes 1, 2, 3, 4 give "01020304:".
void Put_Address(std::FILE* file, IPXAddressClass const& address) {
    unsigned char network[4] = {};
    unsigned char node[6] = {};
    address.Get_Address(network, node);
    for (unsigned char byte : network) std::fprintf(file, "%02X", byte);
    std::fprintf(file, ":");
    for (unsigned char byte : node) std::fprintf(file, "%02X", byte);
}

} // namespace

// Writes one "name = value" line per setting and returns 1 in every case, even without a file. It
// is not a pure read: an index outside the map list is set to 0 in the session's options as well.
int SessionClass::Log_To_File(std::FILE* file) {
    if (file == nullptr) return 1;
    // A map list that does not hold the index describes no map: the first entry is taken.
    if (Options.ScenarioIndex < 0 || (Scenarios.Count() > 0 && Options.ScenarioIndex >= Scenarios.Count())) {
        std::fprintf(file, "BOGUS scenario index!?!\n");
        Options.ScenarioIndex = 0;
    }
    char description[GameOptionsType::DESCRIPTION_LENGTH + 1] = {};
    // The index is tested again because an empty map list lets any index from 0 up through the
    // check above; the description then stays blank.
    if (Options.ScenarioIndex < Scenarios.Count() && Scenarios[Options.ScenarioIndex] != nullptr)
        Narrow(Scenarios[Options.ScenarioIndex]->Description, description, int(sizeof description));
    std::fprintf(file, "Scenario = %s\n", description);
    std::fprintf(file, "Handle = %s\n", Handle);
    // NumPlayers and the list are kept apart and may differ, so the loop stops at the smaller. A
    // null entry still gets its numbered line, with no address on it.
    for (int i = 0; i < NumPlayers && i < Players.Count(); ++i) {
        std::fprintf(file, "Player Addr[%d] = ", i);
        if (Players[i] != nullptr) Put_Address(file, Players[i]->Address);
        std::fprintf(file, "\n");
    }
    std::fprintf(file, "\n");
    std::fprintf(file, "Address = ");
    Put_Address(file, GameHostAddress);
    std::fprintf(file, "\n\n");
    std::fprintf(file, "MaxAhead = %d\n", MaxAhead);
    std::fprintf(file, "LoadGame = %d\n", LoadGame);
    // Only the value is printed, not its kind, so a preference for a random colour cannot be told
    // from a chosen one here.
    std::fprintf(file, "PrefColor = %d\n", PrefColor.Value);
    std::fprintf(file, "ColorIdx = %d\n", ColorIdx);
    std::fprintf(file, "House = %d\n", House.Value);
    std::fprintf(file, "NumPlayers = %d\n", NumPlayers);
    std::fprintf(file, "Options.Bases = %d\n", int(Options.Bases));
    std::fprintf(file, "Options.Credits = %d\n", Options.Credits);
    std::fprintf(file, "Options.BridgeDestruction = %d\n", int(Options.BridgeDestruction));
    std::fprintf(file, "Options.Goodies = %d\n", int(Options.Crates));
    std::fprintf(file, "Options.Ghosts = %d\n", int(Options.Ghosts));
    std::fprintf(file, "Options.UnitCount = %d\n", Options.UnitCount);
    std::fprintf(file, "Options.AIPlayers = %d\n", Options.AIPlayers);
    std::fprintf(file, "Options.AIDifficulty = %d\n", Options.AIDifficulty);
    std::fprintf(file, "Vistan = %d\n", Vistan);
    // Only the two network types have a name; a skirmish, a campaign and the serial games all
    // print as unknown.
    if (Type == GAME_IPX)
        std::fprintf(file, "Type = IPX\n");
    else if (Type == GAME_INTERNET)
        std::fprintf(file, "Type = INTERNET\n");
    else
        std::fprintf(file, "Type = !!Unknown!!\n");
    return 1;
}
