// The [MultiPlayer] family of the settings file: what a fresh file gives, the serial defaults'
// rule, the phone book's lines and order, the [SyncBug] keys, the lobby set-ups, and the whole
// family written and read back by another process and by python's INI reader.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "files/gamefiles.h"
#include "files/rawfile.h"
#include "files/straw.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/startup.h"
#include "lobby/multiplayer.h"
#include "map/map.h"
#include "session/session.h"
#include "tests/engine/session/settings_compare.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_strings.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/string_file.h"
#include "winport/core/paths.h"

namespace settings_test {

// Checks how a SessionClass takes its settings from the global ConfigINI and puts them back. A
// typical test puts keys into ConfigINI, has the session read them, and looks at the fields; the
// round-trip tests go on to write, reload ConfigINI from the file on disk, and read into a second
// session. ConfigINI, the rules and the string table are shared by the whole process, so each test
// must leave them cleared. Wide texts are narrowed before comparing, with a question mark for each
// unit outside ASCII.
std::string Narrow(WCHAR const* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) out += *text < 0x80 ? char(*text) : '?';
    return out;
}

class MultiplayerSettings : public testing::Test {
protected:
    // The order matters: Rule must exist before it can take the countries, and the session is made
    // once they are known. The list gives Alpha, Beta and Gamma the indices 0, 1 and 2, so a Side
    // of 2 is written as Gamma further down.
    void SetUp() override {
        ConfigINI.Clear();
        Clear_Rules_World();
        Rule = new RulesClass;
        RuleINI = new HXINIClass;
        RuleINI->Put_String("Countries", "1", "Alpha");
        RuleINI->Put_String("Countries", "2", "Beta");
        RuleINI->Put_String("Countries", "3", "Gamma");
        Rule->Do_HouseTypes(*RuleINI);
        session = std::make_unique<SessionClass>();
    }
    // The session goes first, while the rules it may refer to still exist. RuleINI is set to null
    // after its delete so that no stale pointer stays in the global.
    void TearDown() override {
        session.reset();
        ConfigINI.Clear();
        delete RuleINI;
        RuleINI = nullptr;
        Clear_Rules_World();
    }
    // Keeps the reader's messages for tests that check them; said holds those of the latest read
    // alone. googletest allows one capture of standard error at a time, so a test must not call
    // this inside a capture of its own.
    void Read() {
        testing::internal::CaptureStderr();
        session->Read_MultiPlayer_Settings();
        said = testing::internal::GetCapturedStderr();
    }
    // The settings file as the next run sees it.
    static void Reload() {
        // Clearing first drops the keys still in memory, so whatever a later read finds has come
        // from the disk.
        ConfigINI.Clear();
        RawFileClass file(SETTINGS_FILE);
        ConfigINI.Load(file, false, false);
    }
    std::string Written() const { return tv2test::read_file(tree.write_dir() + "/" + SETTINGS_FILE); }

    tv2test::GameTree tree{false, true};
    std::unique_ptr<SessionClass> session;
    std::string said;
};

TEST_F(MultiplayerSettings, AFreshFileGivesTheDefaults) {
    Read();
    // Handle keeps at most 19 characters, so the table's text is cut to the same length before the
    // comparison.
    EXPECT_EQ(std::string(session->Handle), Narrow(StringTable::LoadString("TXT_NONAME")).substr(0, 19));
    EXPECT_EQ(session->PrefColor, (ChoicePair{2, -1}));
    EXPECT_EQ(session->Side, (ChoicePair{0, -1}));
    EXPECT_EQ(session->House, (ChoicePair{0, -1}));
    // No game mode is registered: the number 1 names none and there is no first.
    EXPECT_EQ(session->GameMode, nullptr);
    EXPECT_EQ(session->PortBase, 1250);
    EXPECT_EQ(session->PhoneIndex, -1);
    EXPECT_EQ(session->LastNickSlot, -1);
    SerialSettingsType const& serial = session->SerialDefaults;
    EXPECT_EQ(serial.Port, 0);
    EXPECT_EQ(serial.IRQ, -1);
    EXPECT_EQ(serial.Baud, -1);
    EXPECT_EQ(serial.DialMethod, 0);
    EXPECT_EQ(serial.InitStringIndex, -1);
    // Index 3 is the place TXT_CUSTOM takes among the four call-waiting strings in a later test;
    // the text stored beside the index starts empty.
    EXPECT_EQ(serial.CallWaitStringIndex, 3);
    EXPECT_STREQ(serial.CallWaitString, "");
    EXPECT_STREQ(serial.ModemName, "");
    EXPECT_EQ(session->InitStrings.Count(), 0);
    EXPECT_EQ(session->PhoneBook.Count(), 0);
}

// With modes registered, GameMode names one of them, and a number none has falls to the first.
TEST_F(MultiplayerSettings, GameModeNamesARegisteredModeOrTheFirst) {
    // The modes live on this test's stack and are registered by address, which is why the list is
    // cleared before the test returns.
    MultiplayerGameMode first("Standard", "Standard", "std.ini", "standard", true, 1);
    MultiplayerGameMode second("Siege", "Siege", "siege.ini", "siege", true, 4);
    Game_Modes().Add(&first);
    Game_Modes().Add(&second);
    // The registered numbers are 1 and 4. No line at all, the unknown 7 and the unreadable x each
    // end at the first mode, and the write stores the number of the mode chosen: a file that said
    // 7 says 1 afterwards.
    struct Row {
        char const* value;
        MultiplayerGameMode* mode;
        char const* written;
    } const rows[] = {{nullptr, &first, "1"}, {"4", &second, "4"}, {"7", &first, "1"}, {"x", &first, "1"}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.value != nullptr ? row.value : "(none)");
        ConfigINI.Clear();
        if (row.value != nullptr) ConfigINI.Put_String("MultiPlayer", "GameMode", row.value);
        Read();
        EXPECT_EQ(session->GameMode, row.mode);
        // The lobby set-up does not follow the chosen mode: it stays at the first mode's number,
        // 1, even in the row that selects mode 4.
        EXPECT_EQ(session->SkirmishOptions.GameMode, 1);
        session->Write_MultiPlayer_Settings();
        char text[16];
        ConfigINI.Get_String("MultiPlayer", "GameMode", "", text, sizeof text);
        EXPECT_STREQ(text, row.written);
    }
    // Has to come before first and second go out of scope, or the global list would keep pointers
    // to dead objects.
    Game_Modes().Clear();
}

// An IRQ or a speed of 0 voids the port as a whole: Port becomes 0 and both IRQ and Baud become
// -1, even where the other value was good. With IRQ 4 and 9600 the text 3F8h is read as
// hexadecimal 0x3F8. DialMethod is independent of this, and a small p is accepted as 1.
TEST_F(MultiplayerSettings, SerialDefaultsWithoutALineOrSpeedNameNoPort) {
    struct Row {
        char const* irq;
        char const* baud;
        int port, irq_read, baud_read;
    } const rows[] = {
        {"0", "9600", 0, -1, -1},
        {"4", "0", 0, -1, -1},
        {"4", "9600", 0x3F8, 4, 9600},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::string("IRQ=") + row.irq + " Baud=" + row.baud);
        ConfigINI.Clear();
        ConfigINI.Put_String("SerialDefaults", "Port", "3F8h");
        ConfigINI.Put_String("SerialDefaults", "IRQ", row.irq);
        ConfigINI.Put_String("SerialDefaults", "Baud", row.baud);
        ConfigINI.Put_String("SerialDefaults", "DialMethod", "p");
        Read();
        EXPECT_EQ(session->SerialDefaults.Port, row.port);
        EXPECT_EQ(session->SerialDefaults.IRQ, row.irq_read);
        EXPECT_EQ(session->SerialDefaults.Baud, row.baud_read);
        EXPECT_EQ(session->SerialDefaults.DialMethod, 1);
    }
}

// The settings name the host terminal of each serial port; a port the section leaves out (or a
// later read drops) opens nothing, and a path is only opened, never handed to a shell.
TEST_F(MultiplayerSettings, SerialDevicesNameTheTerminalEachPortOpens) {
    // A pseudo-terminal gives the test a real terminal device without serial hardware. O_NOCTTY
    // keeps it from becoming the process's controlling terminal, and the slave side can be opened
    // only after grantpt and unlockpt.
    int const master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    // Copied at once, because ptsname returns a buffer that its next call may overwrite.
    std::string const slave = ptsname(master);
    std::string const marker = tree.write_dir() + "/serial_devices_marker";
    // Run as a shell command, this would create the marker file; taken as a path, it names nothing
    // that exists. The open must therefore fail and the marker must stay absent, and both are
    // checked below.
    std::string const shell_like = "/dev/null; touch " + marker;
    // Removed so that the outcome rests on the section above and not on the environment the suite
    // was started from.
    unsetenv("TV2_NATIVE_COM2");
    unsetenv("TV2_NATIVE_COM4");
    ConfigINI.Put_String("SerialDevices", "COM2", slave.c_str());
    ConfigINI.Put_String("SerialDevices", "COM4", shell_like.c_str());
    Read();
    auto opens = [](char const* name) {
        HANDLE port = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (port == INVALID_HANDLE_VALUE) return false;
        CloseHandle(port);
        return true;
    };
    EXPECT_TRUE(opens("COM2"));
    // The device form of the name has to reach the same port as the bare one.
    EXPECT_TRUE(opens("\\\\.\\COM2"));
    EXPECT_FALSE(opens("COM3"));
    EXPECT_FALSE(opens("COM4"));
    EXPECT_NE(access(marker.c_str(), F_OK), 0);

    // With the section gone, the next read must forget the earlier COM2 entry, which shows that a
    // read replaces the port names instead of adding to them.
    ConfigINI.Clear();
    Read();
    EXPECT_FALSE(opens("COM2"));
    // Kept open until here because the slave goes away with its master: closed earlier, COM2 would
    // fail to open whatever the settings said.
    close(master);
}

TEST_F(MultiplayerSettings, AShortPhoneBookLineTakesTheDefaultsAndWritesThemBack) {
    // Two of the eleven fields are given, the name and the number; the other nine take the
    // defaults checked below. The name is also turned to capitals on reading.
    ConfigINI.Put_String("PhoneBook", "000", "home|555-0100");
    Read();
    ASSERT_EQ(session->PhoneBook.Count(), 1);
    PhoneEntryClass const& entry = *session->PhoneBook[0];
    EXPECT_EQ(Narrow(entry.Name), "HOME");
    EXPECT_STREQ(entry.Number, "555-0100");
    SerialSettingsType const& settings = entry.Settings;
    EXPECT_EQ(settings.Port, 0);
    EXPECT_EQ(settings.IRQ, -1);
    EXPECT_EQ(settings.Baud, -1);
    EXPECT_EQ(settings.Compression, -1);
    EXPECT_EQ(settings.ErrorCorrection, 0);
    EXPECT_EQ(settings.DialMethod, 0);
    EXPECT_EQ(settings.InitStringIndex, -1);
    EXPECT_EQ(settings.CallWaitStringIndex, 3);
    EXPECT_STREQ(settings.CallWaitString, "");

    session->Write_MultiPlayer_Settings();
    char line[256];
    ASSERT_GT(ConfigINI.Get_String("PhoneBook", "000", "", line, sizeof line), 0);
    // After name and number come port, IRQ, speed, compression, error correction, T for tone or P
    // for pulse, init-string index, call-waiting index and call-waiting text. The text is empty
    // here, so the line ends in a bar.
    EXPECT_STREQ(line, "HOME|555-0100|0|-1|-1|-1|0|T|-1|3|");

    // A full line, its port hexadecimal, and the texts cut to their fields.
    PhoneEntryClass full;
    Parse_Phone_Entry(
        "a-very-long-name-of-thirty|123456789012345678901234|2f8|3|9600|1|1|P|2|1|*70,abcdefghijklmno", full);
    // Name and number each keep 20 characters, the number losing its last four, and the
    // call-waiting text keeps 15. Formatting the entry then gives the shortened texts, with the
    // port as bare lower-case hexadecimal.
    EXPECT_EQ(Narrow(full.Name), "A-VERY-LONG-NAME-OF-");
    EXPECT_STREQ(full.Number, "12345678901234567890");
    EXPECT_EQ(full.Settings.Port, 0x2F8);
    EXPECT_EQ(full.Settings.DialMethod, 1);
    EXPECT_STREQ(full.Settings.CallWaitString, "*70,abcdefghijk");
    Format_Phone_Entry(full, line, int(sizeof line));
    EXPECT_STREQ(line, "A-VERY-LONG-NAME-OF-|12345678901234567890|2f8|3|9600|1|1|P|2|1|*70,abcdefghijk");
}

TEST_F(MultiplayerSettings, ThePhoneBookIsWrittenLastFirstAndReadInKeyOrder) {
    ConfigINI.Put_String("PhoneBook", "000", "first|1");
    ConfigINI.Put_String("PhoneBook", "001", "second|2");
    ConfigINI.Put_String("PhoneBook", "002", "third|3");
    Read();
    ASSERT_EQ(session->PhoneBook.Count(), 3);
    session->Write_MultiPlayer_Settings();
    std::string const text = Written();
    // The key is searched together with its name and number, so a position is found only if each
    // entry kept its own key.
    size_t const first = text.find("000=FIRST|1|");
    size_t const second = text.find("001=SECOND|2|");
    size_t const third = text.find("002=THIRD|3|");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    ASSERT_NE(third, std::string::npos) << text;
    // In the file the lines run 002, 001, 000, but each key still carries the entry's index.
    // Reading by key restores FIRST, SECOND, THIRD; reading by position would turn the book round
    // on each write.
    EXPECT_LT(third, second);
    EXPECT_LT(second, first);

    Reload();
    auto again = std::make_unique<SessionClass>();
    again->Read_MultiPlayer_Settings();
    ASSERT_EQ(again->PhoneBook.Count(), 3);
    EXPECT_EQ(Narrow(again->PhoneBook[0]->Name), "FIRST");
    EXPECT_EQ(Narrow(again->PhoneBook[1]->Name), "SECOND");
    EXPECT_EQ(Narrow(again->PhoneBook[2]->Name), "THIRD");
}

TEST_F(MultiplayerSettings, ListSectionsAreCutToAHundredEntries) {
    // Five more than the limit of 100, in both lists, so each has to be cut and each has to be
    // reported.
    for (int i = 0; i < 105; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "%03d", i);
        ConfigINI.Put_String("InitStrings", key, "atz0123456789012345678901234567890123456789xyz");
        ConfigINI.Put_String("PhoneBook", key, "name|1");
    }
    Read();
    EXPECT_EQ(session->InitStrings.Count(), 100);
    EXPECT_EQ(session->PhoneBook.Count(), 100);
    // Init strings are turned to capitals and keep 40 characters: the three letters and 37 of the
    // digits.
    EXPECT_STREQ(session->InitStrings[0], "ATZ0123456789012345678901234567890123456");
    // With strings present, the index becomes the first of them, where an empty section leaves it
    // at -1.
    EXPECT_EQ(session->SerialDefaults.InitStringIndex, 0);
    // The message gives the number found, 105, and not the number kept.
    EXPECT_NE(said.find("[InitStrings] holds 105 entries"), std::string::npos) << said;
    EXPECT_NE(said.find("[PhoneBook] holds 105 entries"), std::string::npos) << said;
}

TEST_F(MultiplayerSettings, SyncBugKeysAreReadOnlyWhilePlayingBack) {
    // Kind sits above bit 24 and the ID in the 24 bits below it. The value stored is 0x12123456,
    // which must come apart again as kind 18 and ID 0x123456.
    ConfigINI.Put_Int("SyncBug", "Target", int((18u << 24) | 0x123456u));
    ConfigINI.Put_String("SyncBug", "Cell", "0,0");
    ConfigINI.Put_Int("SyncBug", "Frame", 77);
    Read();
    // The largest int stands while the section is ignored, a frame no ordinary count reaches.
    EXPECT_EQ(session->SyncBugFrame, 2147483647);
    // From here the session counts as playing back, and the same keys that were passed over before
    // are taken.
    session->RecordingFlag = 2;
    Read();
    EXPECT_EQ(session->SyncBugFrame, 77);
    EXPECT_EQ(session->SyncBugTarget.Kind, 18);
    EXPECT_EQ(session->SyncBugTarget.ID, 0x123456);
    // A cell of 0,0 leaves the pointer null; it does not select the cell at that position.
    EXPECT_EQ(session->SyncBugCell, nullptr);
}

TEST_F(MultiplayerSettings, LobbySetupsTakeTheirSeatDefaults) {
    // Keys count seats from 1 and the array from 0, so Slot03 is Slots[2]. This line gives two of
    // three values and the third keeps its default of -2; the Skirmish line shows that blanks
    // after the commas do no harm.
    ConfigINI.Put_String("LAN", "Slot03", "4,1");
    ConfigINI.Put_String("Skirmish", "Slot02", "5, 2, 7");
    Read();
    SessionOptionsClass const& skirmish = session->SkirmishOptions;
    EXPECT_EQ(skirmish.Slots[0][0], 6);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        if (i != 1) {
            // The first skirmish seat defaults to 6 and the others to 1, while LAN and online
            // seats all default to 2. Seat 1 is left out here because the Skirmish line above sets
            // it.
            EXPECT_EQ(skirmish.Slots[i][0], i == 0 ? 6 : 1);
            EXPECT_EQ(skirmish.Slots[i][1], -2);
            EXPECT_EQ(skirmish.Slots[i][2], -2);
        }
        SessionOptionsClass const& lan = session->LANOptions;
        EXPECT_EQ(lan.Slots[i][0], i == 2 ? 4 : 2);
        EXPECT_EQ(lan.Slots[i][1], i == 2 ? 1 : -2);
        EXPECT_EQ(lan.Slots[i][2], -2);
        EXPECT_EQ(session->OnlineOptions.Slots[i][0], 2);
    }
    EXPECT_EQ(skirmish.Slots[1][0], 5);
    EXPECT_EQ(skirmish.Slots[1][1], 2);
    EXPECT_EQ(skirmish.Slots[1][2], 7);

    // Read after Write is equal, each field.
    SessionOptionsClass written;
    written.GameMode = 3;
    written.ScenIndex = 12;
    written.GameSpeed = 4;
    written.Credits = 25000;
    written.UnitCount = 7;
    written.ShortGame = false;
    written.CratesAppear = false;
    // The values run from -2 for the first seat's first number to 60 for the last seat's last,
    // none of them twice, so a swapped seat or column would show.
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 3; ++j) written.Slots[i][j] = 10 * i + j - 2;
    written.Write(ConfigINI, "Probe");
    SessionOptionsClass read;
    read.Read(ConfigINI, "Probe", 0, 0);
    EXPECT_TRUE(Same_Options(read, written));
}

TEST_F(MultiplayerSettings, LobbySetupsDefaultToTheRulesDialogSettings) {
    // The session already exists when these are set, so the defaults must be fetched at the time
    // of reading. Three names differ between the two sides: Money becomes Credits, MCVRedeploys
    // becomes MCVRepacks and Crates becomes CratesAppear.
    Rule->GameSpeed = 4;
    Rule->Money = 7777;
    Rule->UnitCount = 3;
    Rule->ShortGame = false;
    Rule->SuperWeaponsAllowed = false;
    Rule->BuildOffAlly = true;
    Rule->MCVRedeploys = false;
    Rule->Crates = false;
    // One key in one section: LAN must take 1234 while Skirmish, without the key, still falls back
    // to the rules' 7777.
    ConfigINI.Put_String("LAN", "Credits", "1234");
    Read();
    for (SessionOptionsClass const* record : {&session->SkirmishOptions, &session->LANOptions}) {
        EXPECT_EQ(record->GameSpeed, 4);
        EXPECT_EQ(record->UnitCount, 3);
        EXPECT_FALSE(record->ShortGame);
        EXPECT_FALSE(record->SuperWeaponsAllowed);
        EXPECT_TRUE(record->BuildOffAlly);
        EXPECT_FALSE(record->MCVRepacks);
        EXPECT_FALSE(record->CratesAppear);
        EXPECT_EQ(record->ScenIndex, 0);
        // No game mode is registered: the first mode's number is the [MultiPlayer] default.
        EXPECT_EQ(record->GameMode, 1);
    }
    EXPECT_EQ(session->SkirmishOptions.Credits, 7777);
    EXPECT_EQ(session->LANOptions.Credits, 1234);
}

TEST_F(MultiplayerSettings, TextsAreCutToTheirFields) {
    WCHAR long_name[40] = {};
    // Thirty letters, a to z and then a to d, of which the handle keeps the first 19, a to s.
    for (int i = 0; i < 30; ++i) long_name[i] = WCHAR('a' + i % 26);
    ConfigINI.Put_UnicodeString("MultiPlayer", "Handle", long_name);
    std::string const modem = std::string(60, 'm') + "   tail";
    ConfigINI.Put_String("SerialDefaults", "ModemName", modem.c_str());
    ConfigINI.Put_String("SerialDefaults", "CallWaitString", "*70,1234567890123456");
    Read();
    EXPECT_EQ(std::string(session->Handle), "abcdefghijklmnopqrs");
    // The cut ends in blanks, which the next reading would trim: they go at once.
    EXPECT_EQ(std::string(session->SerialDefaults.ModemName), std::string(60, 'm'));
    EXPECT_STREQ(session->SerialDefaults.CallWaitString, "*70,12345678901");

    // A handle of no characters is the unnamed player's.
    ConfigINI.Put_String("MultiPlayer", "Handle", "0,41,");
    Read();
    EXPECT_EQ(std::string(session->Handle), Narrow(StringTable::LoadString("TXT_NONAME")).substr(0, 19));
}

// Each label's value is its own name in this string table.
TEST_F(MultiplayerSettings, TheCallWaitingStringsAndTheUnnamedHandleComeFromTheStringTable) {
    ASSERT_TRUE(tv2test::load_game_strings(
        tree, tv2test::simple_csf(
                  {"TXT_CWAIT_STAR70", "TXT_CWAIT_70NUM", "TXT_CWAIT_1170", "TXT_CUSTOM", "TXT_NONAME"})));
    // Called by hand because this session belongs to the test. It must happen while the table is
    // loaded, since the strings are copied out of it.
    session->Load_Call_Wait_Strings();
    Read();
    StringTable::Unload();
    FoundationFiles = nullptr;
    ASSERT_EQ(session->CallWaitStrings.Count(), 4);
    // The copies outlive the table.
    EXPECT_EQ(Narrow(session->CallWaitStrings[0]), "TXT_CWAIT_STAR70");
    EXPECT_EQ(Narrow(session->CallWaitStrings[1]), "TXT_CWAIT_70NUM");
    EXPECT_EQ(Narrow(session->CallWaitStrings[2]), "TXT_CWAIT_1170");
    EXPECT_EQ(Narrow(session->CallWaitStrings[3]), "TXT_CUSTOM");
    EXPECT_STREQ(session->Handle, "TXT_NONAME");
}

// The game's session takes the strings whenever a string file loads, once per load.
TEST_F(MultiplayerSettings, EveryStringFileLoadedGivesTheGameItsCallWaitingStrings) {
    std::vector<unsigned char> const bytes =
        tv2test::simple_csf({"TXT_CWAIT_STAR70", "TXT_CWAIT_70NUM", "TXT_CWAIT_1170", "TXT_CUSTOM"}).bytes();
    tree.data_file("game.csf", std::string(bytes.begin(), bytes.end()));
    // The string file was added after the tree was set up, so directory listings remembered from
    // earlier would not show it.
    tv2port::paths_testing::forget_listings();
    FoundationFiles = &GameFiles;
    // Two rounds show that a load replaces the strings: if it added to them, the second count
    // would be 8 and not 4.
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(StringTable::LoadFile("game.str"));
        ASSERT_EQ(Session.CallWaitStrings.Count(), 4);
        EXPECT_EQ(Narrow(Session.CallWaitStrings[0]), "TXT_CWAIT_STAR70");
        EXPECT_EQ(Narrow(Session.CallWaitStrings[3]), "TXT_CUSTOM");
        StringTable::Unload();
    }
    FoundationFiles = nullptr;
}

// Clearing empties the count, the countries and the colours, with -1 for no choice. Every array is
// filled by its own formula first, so that one overwritten by mistake is noticed. Start locations
// and teams exist in one edition alone, hence the conditional parts.
TEST(ClearSlots, LeavesDifficultiesStartsAndTeams) {
    GameOptionsType options;
    options.AIPlayers = 3;
    for (int i = 0; i < GameOptionsType::AI_SLOTS; ++i) {
        options.AIDifficulties[i] = i;
        options.AICountries[i] = i + 1;
        options.AIColors[i] = 7 - i;
#if TV2_EDITION_QM
        options.AIStartLocations[i] = i + 2;
        options.AITeams[i] = i % 2;
#endif
    }
    Clear_Slots(&options);
    EXPECT_EQ(options.AIPlayers, 0);
    for (int i = 0; i < GameOptionsType::AI_SLOTS; ++i) {
        EXPECT_EQ(options.AICountries[i], -1);
        EXPECT_EQ(options.AIColors[i], -1);
        EXPECT_EQ(options.AIDifficulties[i], i);
#if TV2_EDITION_QM
        EXPECT_EQ(options.AIStartLocations[i], i + 2);
        EXPECT_EQ(options.AITeams[i], i % 2);
#endif
    }
}

// Every key of the family, set away from its default.
void Fill(SessionClass& session) {
    std::strcpy(session.Handle, "Commander X");
    session.PrefColor = {5, -1};
    session.Side = {2, -2};
    session.PhoneIndex = 1;
    session.LimitResolution = 1;
    session.LastNickSlot = 3;
    SessionOptionsClass* const records[] = {&session.SkirmishOptions, &session.LANOptions,
                                            &session.OnlineOptions};
    int n = 0;
    // n runs 1, 2, 3 for Skirmish, LAN and online, so no two records are alike and a section
    // written from the wrong record shows. In the LAN record, Slots[3][1] is 2 * 100 + 3 * 10 + 1,
    // or 231. Each switch differs in one record from the other two.
    for (SessionOptionsClass* record : records) {
        ++n;
        record->GameMode = n;
        record->ScenIndex = 10 + n;
        record->GameSpeed = n + 1;
        record->Credits = 5000 * n;
        record->UnitCount = n + 4;
        record->ShortGame = n == 1;
        record->SuperWeaponsAllowed = n == 2;
        record->BuildOffAlly = n == 3;
        record->MCVRepacks = n != 1;
        record->CratesAppear = n != 2;
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 3; ++j) record->Slots[i][j] = n * 100 + i * 10 + j;
    }
    SerialSettingsType& serial = session.SerialDefaults;
    serial.Port = 0x2E8;
    serial.IRQ = 5;
    serial.Baud = 57600;
    serial.DialMethod = 1;
    serial.CallWaitStringIndex = 2;
    serial.Compression = 1;
    serial.ErrorCorrection = 1;
    std::strcpy(serial.CallWaitString, "*70,");
    std::strcpy(serial.ModemName, "Line Modem");
    for (char const* text : {"ATZ", "AT&F1"}) {
        // Room for the 40 characters an init string keeps and its terminator. The list receives
        // the pointer, so each string needs a block of its own.
        char* block = new char[41];
        std::strcpy(block, text);
        session.InitStrings.Add(block);
    }
    // One line with every field and one with two, so both given and defaulted values go through
    // the write.
    for (char const* line : {"HOME|555-0100|3f8|4|9600|1|0|P|1|2|*70", "WORK|555-0199"}) {
        auto* entry = new PhoneEntryClass;
        Parse_Phone_Entry(line, *entry);
        session.PhoneBook.Add(entry);
    }
}

// The keys of the family as they read back; empty when they are equal.
std::string Differences(SessionClass const& a, SessionClass const& b) {
    std::string out;
    auto check = [&](char const* name, bool equal) {
        if (equal) return;
        out.append(name);
        out.push_back(' ');
    };
    check("Handle", std::strcmp(a.Handle, b.Handle) == 0);
    check("Color", a.PrefColor == b.PrefColor);
    check("Side", a.Side == b.Side);
    check("House", a.House == b.House);
    check("PhoneIndex", a.PhoneIndex == b.PhoneIndex);
    check("NXLLimitResolution", a.LimitResolution == b.LimitResolution);
    check("LastNickSlot", a.LastNickSlot == b.LastNickSlot);
    check("Skirmish", Same_Options(a.SkirmishOptions, b.SkirmishOptions));
    check("LAN", Same_Options(a.LANOptions, b.LANOptions));
    check("ZonlinePref", Same_Options(a.OnlineOptions, b.OnlineOptions));
    check("SerialDefaults", Same_Serial(a.SerialDefaults, b.SerialDefaults));
    check("InitStrings", a.InitStrings.Count() == b.InitStrings.Count());
    // Stops at the shorter list; the count check above already reports unequal lengths, and
    // indexing past either end is avoided.
    for (int i = 0; i < a.InitStrings.Count() && i < b.InitStrings.Count(); ++i)
        check("InitStrings entry", std::strcmp(a.InitStrings[i], b.InitStrings[i]) == 0);
    check("PhoneBook", a.PhoneBook.Count() == b.PhoneBook.Count());
    for (int i = 0; i < a.PhoneBook.Count() && i < b.PhoneBook.Count(); ++i)
        check("PhoneBook entry", Same_Phone_Entry(*a.PhoneBook[i], *b.PhoneBook[i]));
    return out;
}

TEST_F(MultiplayerSettings, WrittenSettingsReadBackInTheNextRun) {
    Fill(*session);
    // The reading runs the side through the rules' countries, and House follows Side.
    session->Write_MultiPlayer_Settings();
    // Changed after the write, so it alters what is expected and not what the file holds.
    session->House = {2, -2};
    // The init-string index follows the strings the section holds.
    session->SerialDefaults.InitStringIndex = 0;

    SessionClass const& expected = *session;
    // The child starts with a copy of this process's memory, so it can compare with expected
    // directly, and its reload leaves the parent's ConfigINI as it was. A failed expectation in
    // the child would not reach the parent; the verdict travels back as the exit status.
    tv2test::ForkResult const result = tv2test::run_forked([&expected] {
        Reload();
        auto next = std::make_unique<SessionClass>();
        testing::internal::CaptureStderr();
        next->Read_MultiPlayer_Settings();
        // The capture must end before the differences are printed, or the report would be
        // swallowed with the reader's messages.
        testing::internal::GetCapturedStderr();
        std::string const differences = Differences(expected, *next);
        if (!differences.empty()) std::fprintf(stderr, "differ: %s\n", differences.c_str());
        return differences.empty() ? 0 : 1;
    });
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 0);

    // python's own INI reader sees every section and key with the written value.
    std::string const script = R"PY(
import configparser, sys
ini = configparser.ConfigParser(interpolation=None, strict=False)
ini.optionxform = str
ini.read(sys.argv[1])
want = {
 'MultiPlayer': {'PhoneIndex': '1', 'NXLLimitResolution': 'yes', 'LastNickSlot': '3',
                 'Color': '5', 'ColorEx': '-1', 'Side': 'Gamma', 'SideEx': '-2', 'GameMode': '0'},
 'SerialDefaults': {'CallWaitString': '*70,', 'CallWaitStringIndex': '2', 'InitStringIndex': '-1',
                    'DialMethod': 'P', 'Baud': '57600', 'IRQ': '5', 'Port': '2E8h', 'Compression': '1',
                    'ErrorCorrection': '1', 'ModemName': 'Line Modem'},
 'InitStrings': {'000': 'ATZ', '001': 'AT&F1'},
 'PhoneBook': {'000': 'HOME|555-0100|3f8|4|9600|1|0|P|1|2|*70', '001': 'WORK|555-0199|0|-1|-1|-1|0|T|-1|3|'},
}
for n, name in enumerate(['Skirmish', 'LAN', 'ZonlinePref'], 1):
    keys = {'GameMode': str(n), 'ScenIndex': str(10 + n), 'GameSpeed': str(n + 1), 'Credits': str(5000 * n),
            'UnitCount': str(n + 4), 'ShortGame': 'yes' if n == 1 else 'no',
            'SuperWeaponsAllowed': 'yes' if n == 2 else 'no', 'BuildOffAlly': 'yes' if n == 3 else 'no',
            'MCVRepacks': 'yes' if n != 1 else 'no', 'CratesAppear': 'yes' if n != 2 else 'no'}
    for i in range(7):
        keys['Slot%02d' % (i + 1)] = ','.join(str(n * 100 + i * 10 + j) for j in range(3))
    want[name] = keys
bad = []
# The INI keeps wide text as the units' hexadecimal numbers.
handle = ini.get('MultiPlayer', 'Handle', fallback='')
text = ''.join(chr(int(unit, 16)) for unit in handle.split(',') if unit)
if text != 'Commander X':
    bad.append('[MultiPlayer] Handle reads %r' % text)
want['MultiPlayer']['Handle'] = handle
for section, keys in want.items():
    if not ini.has_section(section):
        bad.append('[%s] missing' % section)
        continue
    for key, value in keys.items():
        got = ini.get(section, key, fallback=None)
        if got != value:
            bad.append('[%s] %s = %r, not %r' % (section, key, got, value))
    extra = set(ini.options(section)) - set(keys)
    if extra:
        bad.append('[%s] extra keys %s' % (section, sorted(extra)))
print('\n'.join(bad))
sys.exit(1 if bad else 0)
)PY";
    // For each section it knows, the script compares the full set of keys and also complains about
    // extra ones. A new settings key therefore has to be added to the script as well as to the
    // session.
    std::string const script_path = tree.dir().file("check_settings.py");
    {
        std::FILE* file = std::fopen(script_path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(script.c_str(), file);
        // Closing flushes the text to disk, which has to happen before the interpreter opens the
        // script.
        std::fclose(file);
    }
    // The file under test is the one the parent wrote. Its GameMode is 0 because no mode is
    // registered, and its Side is the name Gamma, not an index.
    tv2test::ChildResult const check =
        tv2test::run_child({"/usr/bin/python3", script_path, tree.write_dir() + "/" + SETTINGS_FILE});
    EXPECT_EQ(check.status, 0) << check.output << "\n" << Written();
}

// A file that names a key twice reads back what was written, not the copy the write left.
TEST_F(MultiplayerSettings, AKeyNamedTwiceIsWrittenOnce) {
    std::string const text = "[MultiPlayer]\nColor=3\nColor=2\nLANTaunts=no\nLANTaunts=no\n"
                             "[LAN]\nCredits=100\nCredits=200\n";
    BufferStraw straw(text.data(), int(text.size()));
    ConfigINI.Load(straw, false);
    Read();
    // The new values differ from both copies in the file, 3 and 2 for the colour, 100 and 200 for
    // the credits, so reading either leftover would fail the test.
    session->PrefColor.Value = 6;
    session->LANTaunts = true;
    session->LANOptions.Credits = 300;
    session->Write_MultiPlayer_Settings();
    // The chat switches have a write of their own; the call above does not store LANTaunts.
    session->Write_Chat_Settings();
    Reload();
    auto next = std::make_unique<SessionClass>();
    next->Read_MultiPlayer_Settings();
    EXPECT_EQ(next->PrefColor.Value, 6);
    EXPECT_TRUE(next->LANTaunts);
    EXPECT_EQ(next->LANOptions.Credits, 300);
}

// A file that names a section twice is read from one copy, whole, and the next run reads back
// what was written: the write leaves that section once, whatever sections it adds on the way.
TEST_F(MultiplayerSettings, ASectionNamedTwiceReadsBackWhatWasWritten) {
    // Which copy a lookup finds depends on how many other names the file holds, so the same two
    // copies are tried behind ever more sections of other names, and with [MultiPlayer] twice.
    std::vector<std::string> texts;
    // Twelve files, with 0 to 11 other sections in front. In those with 0, 3, 6 and 9,
    // [MultiPlayer] also appears twice, once at each end.
    for (int others = 0; others < 12; ++others) {
        std::string text;
        for (int i = 0; i < others; ++i) text += "[Other" + std::to_string(i) + "]\nKey=1\n";
        text += "[LAN]\nCredits=100\nSlot02=4,1,2\nSlot07=3,5,6\n[LAN]\nCredits=200\nSlot02=6,3,4\nSlot07=1,"
                "2,2\n";
        if (others % 3 == 0) text = "[MultiPlayer]\nColor=3\n" + text + "[MultiPlayer]\nColor=5\n";
        texts.push_back(text);
    }
    for (std::string const& text : texts) {
        SCOPED_TRACE(text);
        ConfigINI.Clear();
        BufferStraw straw(text.data(), int(text.size()));
        ConfigINI.Load(straw, false);
        // A fresh session for each text, so that no value can carry over from the previous round.
        session = std::make_unique<SessionClass>();
        Read();
        SessionOptionsClass& lan = session->LANOptions;
        // One copy or the other, never a mix of the two.
        bool const first = lan.Credits == 100;
        EXPECT_TRUE(first || lan.Credits == 200) << lan.Credits;
        EXPECT_EQ(lan.Slots[1][0], first ? 4 : 6);
        EXPECT_EQ(lan.Slots[6][0], first ? 3 : 1);
        EXPECT_EQ(lan.Slots[6][1], first ? 5 : 2);
        lan.Credits = 300;
        // Every seat differs from both copies in the file, so a seat left over from either one
        // cannot pass for the written one.
        int const kinds[7][3] = {{1, 0, 0},   {4, 2, 3}, {5, -2, -2}, {6, 1, 1},
                                 {7, -2, -2}, {2, 4, 5}, {3, 6, 7}};
        for (int i = 0; i < 7; ++i)
            for (int k = 0; k < 3; ++k) lan.Slots[i][k] = kinds[i][k];
        session->PrefColor.Value = 6;
        session->Write_MultiPlayer_Settings();
        std::string const written = Written();
        for (char const* header : {"[LAN]", "[MultiPlayer]"}) {
            size_t copies = 0;
            // Each search starts one character past the last hit, so every header in the text is
            // counted once.
            for (size_t at = written.find(header); at != std::string::npos; at = written.find(header, at + 1))
                ++copies;
            EXPECT_EQ(copies, 1u) << header << " in\n" << written;
        }
        Reload();
        auto next = std::make_unique<SessionClass>();
        next->Read_MultiPlayer_Settings();
        EXPECT_EQ(next->LANOptions.Credits, 300);
        EXPECT_EQ(next->PrefColor.Value, 6);
        for (int i = 0; i < 7; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(next->LANOptions.Slots[i][k], kinds[i][k]) << "slot " << i + 1;
    }
}

TEST_F(MultiplayerSettings, ChatSwitchesAreWrittenAlone) {
    session->LANTaunts = false;
    session->NXLScrollText = false;
    session->Write_Chat_Settings();
    Reload();
    // Each fallback is the opposite of the expected answer, so a key that was not written fails
    // the check instead of passing by default.
    EXPECT_FALSE(ConfigINI.Get_Bool("MultiPlayer", "LANTaunts", true));
    EXPECT_TRUE(ConfigINI.Get_Bool("MultiPlayer", "NXLTaunts", false));
    EXPECT_FALSE(ConfigINI.Get_Bool("MultiPlayer", "NXLScrollText", true));
    EXPECT_TRUE(ConfigINI.Get_Bool("MultiPlayer", "LANScrollText", false));
    // The two taunt and two scroll switches and nothing else: neither the colour nor the handle is
    // added to the section by this write.
    EXPECT_EQ(ConfigINI.Entry_Count("MultiPlayer"), 4);
    Read();
    EXPECT_FALSE(session->LANTaunts);
    EXPECT_FALSE(session->NXLScrollText);
}

} // namespace settings_test
