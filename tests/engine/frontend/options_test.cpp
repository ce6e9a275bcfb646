// The player's settings: what a stored value loads as, the levels applied, the socket and the
// bridged network, the hidden movie levels, the file written back in its order, a write that
// fails, and the movies unlocked and listed.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "game/startup.h"
#include "graphics/dsurface.h"
#include "mxaudio/audio.h"
#include "mxaudio/audlib.h"
#include "net/ipx.h"
#include "session/session.h"
#include "sound/theme.h"
#include "sound/vox.h"
#include "tests/fixtures/game_tree.h"

namespace options_test {

#if !TV2_EDITION_QM
// The base edition's settings say what they read through the debug output, which this switch
// turns on for the whole program.
int const debug_lines_on = setenv("TV2_NATIVE_DEBUG_LOG", "1", 0);
#endif

// Fixture for settings tests that work on the program's global objects: Options, ConfigINI, Ipx,
// Session and Theme. Those outlive a test, so SetUp and TearDown both put them into a known state,
// and a test that changes other globals has to restore them itself.
class Settings : public testing::Test {
protected:
    // The socket and the stretch switch are saved here because no neutral value for them is known
    // to the test. The INI and the record need no saving: clearing the one and assigning a fresh
    // OptionsClass to the other gives the defaults.
    void SetUp() override {
        ConfigINI.Clear();
        Options = OptionsClass();
        saved_socket = Ipx.Get_Socket();
        saved_stretch = DSurface::AllowStretchBlits;
        Session.IsBridge = 0;
        Session.DestNet = IPXAddressClass();
    }
    // Runs after a failed ASSERT as well, so the next test doesn't inherit a half-changed record,
    // socket or bridge. Theme's two flags are set to false rather than restored, since the tests
    // reach them through Options.Set and Set_Shuffle.
    void TearDown() override {
        ConfigINI.Clear();
        Options = OptionsClass();
        Ipx.Set_Socket(saved_socket);
        DSurface::AllowStretchBlits = saved_stretch;
        Session.IsBridge = 0;
        Session.DestNet = IPXAddressClass();
        Theme.IsRepeat = Theme.IsShuffle = false;
    }
    // Loads a settings INI that holds this one key. The record is rebuilt first, so a field the
    // loader leaves alone shows its default and not the result of an earlier call. Standard error
    // is captured and dropped because loading can print a line for the settings it reads.
    void Load(char const* section, char const* key, char const* value) {
        ConfigINI.Clear();
        Options = OptionsClass();
        ConfigINI.Put_String(section, key, value);
        testing::internal::CaptureStderr();
        Options.Load_Settings();
        testing::internal::GetCapturedStderr();
    }
    // The settings file as the next run reads it: a fresh INI and record from the bytes on disk.
    void Reload() {
        // Both the INI and the record are emptied before the file is read. Otherwise a key missing
        // from the file could still pass a comparison with the value left in memory by the save.
        ConfigINI.Clear();
        Options = OptionsClass();
        RawFileClass file(SETTINGS_FILE);
        ConfigINI.Load(file, false, false);
        testing::internal::CaptureStderr();
        Options.Load_Settings();
        testing::internal::GetCapturedStderr();
    }
    // Reads the file from the tree's write folder, past ConfigINI, so a test sees the bytes that
    // were stored and not what memory holds.
    std::string Written() const { return tv2test::read_file(tree.write_dir() + "/" + SETTINGS_FILE); }

    tv2test::GameTree tree{false, true};
    unsigned short saved_socket = 0;
    bool saved_stretch = false;
};

// Out-of-range numbers are pulled to the nearest end of the range, not rejected: a Difficulty of 9
// loads as 4 and a DetailLevel of -3 as 0. The two 16-bit fields behave differently and keep the
// low 16 bits, so 65545, which is 65536 + 9, loads as 9.
TEST_F(Settings, StoredValuesLoadWithinTheirRanges) {
    struct Row {
        char const* section;
        char const* key;
        char const* value;
        // A plain function pointer that reads one field. The lambdas in the table capture nothing,
        // so they convert to it, and since they read the global Options when called they see the
        // values of the load just done.
        int (*field)();
        int expected;
    };
    Row const rows[] = {
        {"Options", "Difficulty", "9", [] { return Options.Difficulty; }, 4},
        {"Options", "DetailLevel", "-3", [] { return Options.DetailLevel; }, 0},
#if TV2_EDITION_QM
        {"Options", "CampDifficulty", "5", [] { return Options.CampDifficulty; }, 2},
#endif
        {"Options", "GameSpeed", "12", [] { return Options.GameSpeed; }, 7},
        {"Options", "GameSpeed", "-1", [] { return Options.GameSpeed; }, 0},
        {"Options", "ScrollRate", "-1", [] { return Options.ScrollRate; }, 0},
        {"Options", "ScrollRate", "9", [] { return Options.ScrollRate; }, 6},
        {"Options", "ScrollMethod", "3", [] { return Options.ScrollMethod; }, 2},
        {"Audio", "SoundLatency", "65545", [] { return int(Options.SoundLatency); }, 9},
        {"Network", "Socket", "65548", [] { return int(Options.Socket); }, 12},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::string(row.key) + "=" + row.value);
        Load(row.section, row.key, row.value);
        EXPECT_EQ(row.field(), row.expected);
    }

    // The volumes are fractions from 0 to 1 and are held to that range on loading, so 1.5 becomes
    // 1 and -0.2 becomes 0.
    Load("Audio", "SoundVolume", "1.5");
    EXPECT_EQ(Options.SoundVolume, 1.0f);
    Load("Audio", "SoundVolume", "-0.2");
    EXPECT_EQ(Options.SoundVolume, 0.0f);

    // A stored "no" doesn't turn the high-resolution modes off: the field is true after the load
    // regardless.
    Load("Video", "AllowHiResModes", "no");
    EXPECT_TRUE(Options.AllowHiResModes);
    // A stored "yes" for StretchMovies counts only while DSurface allows stretching. The same text
    // is loaded under both states of the switch, so the switch alone accounts for the different
    // answers.
    DSurface::AllowStretchBlits = false;
    Load("Video", "StretchMovies", "yes");
    EXPECT_FALSE(Options.StretchMovies);
    DSurface::AllowStretchBlits = true;
    Load("Video", "StretchMovies", "yes");
    EXPECT_TRUE(Options.StretchMovies);

    // A missing key keeps the field, and the sidebar is on the right whatever the record held.
    ConfigINI.Clear();
    // ScrollRate is 5 here because the default is another value; if a missing key reset the field,
    // the check below would notice. Load can't be used, as it would rebuild the record and wipe
    // these two assignments.
    Options = OptionsClass();
    Options.ScrollRate = 5;
    Options.SidebarOnRight = false;
    testing::internal::CaptureStderr();
    Options.Load_Settings();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Options.ScrollRate, 5);
    EXPECT_TRUE(Options.SidebarOnRight);
}

// 0.7 of 16,384 is 11,468.8 and of 255 is 178.5: the levels are truncated.
TEST_F(Settings, TheVolumesReachTheirLevels) {
    AudioAttribs* const levels[] = {AudioSoundAttribs, AudioVoiceAttribs, AudioScoreAttribs};
    int32_t saved[3];
    // These levels, SpeechVolume and Theme.Volume belong to the sound code and aren't covered by
    // TearDown, so the test saves them and puts them back at its end. It uses EXPECT throughout,
    // which lets a failed check carry on to that restoring step.
    for (int i = 0; i < 3; ++i) saved[i] = levels[i]->volume.target;
    int const speech = SpeechVolume, music = Theme.Volume;
    // The target holds the level in its upper 16 bits, so it is shifted down before it is compared
    // with a number on the 16,384 scale.
    auto level = [](AudioAttribs const* attribs) { return int(attribs->volume.target >> 16); };

    // One fraction for all three volumes shows that both scales come from the same field: Set
    // turns 0.7 into 11468 for the audio attributes and 178 for SpeechVolume and Theme.Volume.
    Options.SoundVolume = Options.VoiceVolume = Options.ScoreVolume = 0.7f;
    Options.IsScoreRepeat = true;
    testing::internal::CaptureStderr();
    Options.Set();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(level(AudioSoundAttribs), 11468);
    EXPECT_EQ(SpeechVolume, 178);
    EXPECT_EQ(level(AudioVoiceAttribs), 11468);
    EXPECT_EQ(level(AudioScoreAttribs), 11468);
    EXPECT_EQ(Theme.Volume, 178);
    EXPECT_TRUE(Theme.IsRepeat);

    // The setters hold their argument to 0 to 1 before storing and applying it. An input of 1.5
    // therefore gives a ScoreVolume of 1 and a Theme.Volume of 255, and -1 gives silence instead
    // of a negative level.
    Options.Set_Score_Volume(1.5f, true);
    EXPECT_EQ(Options.ScoreVolume, 1.0f);
    EXPECT_EQ(Theme.Volume, 255);
    Options.Set_Sound_Volume(-1.0f, false);
    EXPECT_EQ(Options.SoundVolume, 0.0f);
    EXPECT_EQ(level(AudioSoundAttribs), 0);
    Options.Set_Shuffle(true);
    EXPECT_TRUE(Options.IsScoreShuffle);
    EXPECT_TRUE(Theme.IsShuffle);

    // Normalize_Volume scales a level by SoundVolume and truncates toward zero: 100 x 0.5 is 50,
    // and -3 x 0.5 is -1.5, which becomes -1 and not -2.
    Options.SoundVolume = 0.5f;
    EXPECT_EQ(Options.Normalize_Volume(100), 50);
    EXPECT_EQ(Options.Normalize_Volume(-3), -1);

    for (int i = 0; i < 3; ++i) levels[i]->volume.target = saved[i];
    SpeechVolume = speech;
    Theme.Volume = music;
}

// How a stored socket number becomes the one in use: 12 is added to 0x4000 and gives 0x400C,
// 0xFFFF selects 0x8813, and 16385 and 0x8001 are refused, which leaves the current socket as it
// was.
TEST_F(Settings, TheSocketAndTheBridgedNetwork) {
    struct Row {
        unsigned short socket;
        unsigned short expected;
    } const rows[] = {{12, 0x400C}, {0xFFFF, 0x8813}, {16385, 0x1234}, {0x8001, 0x1234}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.socket);
        // Set again for each row to a number that none of the accepted rows produce, so a refused
        // socket shows up as 0x1234 still being there.
        Ipx.Set_Socket(0x1234);
        Options.Socket = row.socket;
        Options.Setup_Dest_Net();
        EXPECT_EQ(Ipx.Get_Socket(), row.expected);
    }

    // A destination needs four parts. With three, Setup_Dest_Net leaves the bridge off.
    std::strcpy(Options.DestNet, "1.2.3");
    Options.Setup_Dest_Net();
    EXPECT_EQ(Session.IsBridge, 0);

    // Four parts, read as hexadecimal bytes, form the network number and turn the bridge on. The
    // text names no node, so the node is filled with six 0xFF bytes, the IPX broadcast address,
    // which reaches the whole of that network.
    std::strcpy(Options.DestNet, "0A.0B.0C.0D");
    Options.Setup_Dest_Net();
    EXPECT_EQ(Session.IsBridge, 1);
    unsigned char net[4] = {};
    unsigned char node[6] = {};
    Session.DestNet.Get_Address(net, node);
    EXPECT_EQ(std::vector<unsigned char>(net, net + 4), (std::vector<unsigned char>{0x0A, 0x0B, 0x0C, 0x0D}));
    EXPECT_EQ(std::vector<unsigned char>(node, node + 6), std::vector<unsigned char>(6, 0xFF));

    // A stored destination longer than the record's 63 characters is cut, never overrun.
    Load("Network", "DestNet", std::string(100, '1').c_str());
    EXPECT_EQ(std::strlen(Options.DestNet), 63u);
}

// The movie levels are hidden in NetID: the numbers level + 1, each 16-bit unit complemented.
TEST_F(Settings, TheMovieLevelsRoundTripThroughTheirHiddenText) {
    // Levels count from zero and -1 means nothing unlocked. Adding one keeps the minus sign out of
    // the text: 2 and -1 are written as "3 0".
    Options.SovietMovieLevel = 2;
    Options.AlliedMovieLevel = -1;
    testing::internal::CaptureStderr();
    Options.Save_Settings();
    testing::internal::GetCapturedStderr();
    // The buffer has one unit more than the 15 asked for and starts as zeros, so it ends in a zero
    // when it is turned into a string below.
    WCHAR stored[16] = {};
    ConfigINI.Get_UnicodeString("Network", "NetID", u"", stored, 15);
    // The ~ operator works on an int and sets the upper bits too, so the mask cuts the result back
    // to 16 bits. '3' is 0x33 and becomes 0xFFCC, the space 0xFFDF and '0' 0xFFCF.
    std::u16string const expected = {char16_t(~u'3' & 0xFFFF), char16_t(~u' ' & 0xFFFF),
                                     char16_t(~u'0' & 0xFFFF)};
    EXPECT_EQ(std::u16string(stored), expected);
    Reload();
    EXPECT_EQ(Options.SovietMovieLevel, 2);
    EXPECT_EQ(Options.AlliedMovieLevel, -1);

    // Hides a text the way the save does and loads it into a fresh record, which lets the checks
    // below feed in level texts that a save wouldn't write. The cast through unsigned char stops a
    // character above 127 from being sign-extended before it is complemented.
    auto netid = [](char const* text) {
        std::u16string hidden;
        for (char const* c = text; *c != '\0'; ++c) hidden += char16_t(~char16_t((unsigned char)*c) & 0xFFFF);
        ConfigINI.Clear();
        ConfigINI.Put_UnicodeString("Network", "NetID", hidden.c_str());
        Options = OptionsClass();
        testing::internal::CaptureStderr();
        Options.Load_Settings();
        testing::internal::GetCapturedStderr();
    };
    // A level of 9: beyond the expansion's table of eight, within the base's twelve.
    netid("10 1");
    // "10 1" stands for levels 9 and 0. Where 9 is out of range it falls back to -1, not to the
    // highest level, and the second number is still read and kept.
    EXPECT_EQ(Options.SovietMovieLevel, TV2_EDITION_QM ? -1 : 9);
    EXPECT_EQ(Options.AlliedMovieLevel, 0);
    // Text without a number gives -1 for both sides, the same as nothing unlocked.
    netid("abc");
    EXPECT_EQ(Options.SovietMovieLevel, -1);
    EXPECT_EQ(Options.AlliedMovieLevel, -1);
    // With a single number the first side gets its level, 4 - 1 = 3, and the absent second one
    // stays at -1.
    netid("4");
    EXPECT_EQ(Options.SovietMovieLevel, 3);
    EXPECT_EQ(Options.AlliedMovieLevel, -1);
}

#if !TV2_EDITION_QM
// Two keys are stored and the rest are missing, so the log also pins the defaults, such as a
// Difficulty of 1 and a ScrollRate of 3. ScoreVolume is 0.5 by default, so its line doesn't come
// from the stored SoundVolume.
TEST_F(Settings, TheBaseEditionSaysWhatItReadInItsOrder) {
    ConfigINI.Put_String("Options", "GameSpeed", "2");
    ConfigINI.Put_String("Audio", "SoundVolume", "0.5");
    testing::internal::CaptureStderr();
    Options.Load_Settings();
    std::string const log = testing::internal::GetCapturedStderr();
    char const* const lines[] = {"--------- Loading ORB.INI settings ---------------\n",
                                 "GameSpeed = 2\n",
                                 "Difficulty = 1\n",
                                 "ScrollMethod = 0\n",
                                 "ScrollRate = 3\n",
                                 "AutoScroll is ON\n",
                                 "DetailLevel = 2\n",
                                 "SideBar on RIGHT\n",
                                 "Sidebar Text is ON\n",
                                 "ActionLines are ON\n",
                                 "ShowHidden is OFF\n",
                                 "ToolTips are ON\n",
                                 "Resolution = -1 X -1\n",
                                 "StretchMovies is OFF\n",
                                 "AllowHiRes is ON\n",
                                 "SoundVolume = 0.500000\n",
                                 "VoiceVolume = 1.000000\n",
                                 "ScoreVolume = 0.500000\n",
                                 "ScoreRepeat is OFF\n",
                                 "ScoreShuffle is OFF\n",
                                 "Emulated sound card latency default = 9\n",
                                 "--------- Complete -------------------------------\n"};
    // Each search starts where the previous match ended, which is what enforces the order: a line
    // printed too early isn't found any more. Other text between the lines is tolerated.
    size_t at = 0;
    for (char const* line : lines) {
        size_t const found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " after offset " << at << " in\n" << log;
        at = found + std::strlen(line);
    }
    testing::internal::CaptureStderr();
    Options.Save_Settings();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Saving game settings\n"), std::string::npos);
}
#endif

// Read from the written text itself, in its order.
std::vector<std::string> Keys_In_Order(std::string const& text) {
    // Goes through the text line by line, remembers the last section header and turns "key=value"
    // below it into "Section.key". Lines without an equals sign are skipped, and repeated keys are
    // kept, so a key written twice would break the comparison with the expected list.
    std::vector<std::string> keys;
    std::string section;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line break still counts. Its end is the end of the text, and start
        // then moves one past it, which ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[')
            section = line.substr(1, line.find(']') - 1);
        else if (line.find('=') != std::string::npos)
            keys.push_back(section + "." + line.substr(0, line.find('=')));
        start = end + 1;
    }
    return keys;
}

TEST_F(Settings, TheFileHoldsTheKeysInTheirOrderAndLoadsBackEqual) {
    // The values differ from the defaults where they can, for example a ScrollRate of 1 against 3
    // and a SoundLatency of 12 against 9. A key that was lost on the way would load as its default
    // and be noticed.
    Options.GameSpeed = 5;
    Options.Difficulty = 2;
    Options.ScrollRate = 1;
    Options.AutoScroll = false;
    Options.ToolTips = false;
    Options.ScreenWidth = 1024;
    Options.ScreenHeight = 768;
    // Quarters and halves are exact in binary, so the volumes can be compared with plain equality
    // after their trip through text.
    Options.SoundVolume = 0.25f;
    Options.VoiceVolume = 0.5f;
    Options.ScoreVolume = 0.75f;
    Options.IsScoreShuffle = true;
    Options.InGameMusic = false;
    Options.SoundLatency = 12;
    Options.Socket = 0x4010;
    Options.NetCard = 1;
    std::strcpy(Options.DestNet, "01.02.03.04");
    Options.SovietMovieLevel = 4;
    Options.AlliedMovieLevel = 7;
#if TV2_EDITION_QM
    Options.CampDifficulty = 1;
#endif
    testing::internal::CaptureStderr();
    Options.Save_Settings();
    testing::internal::GetCapturedStderr();
    // A copy by value, taken before Reload replaces the global record. The field comparisons at
    // the end measure against it.
    OptionsClass const saved = Options;

    std::vector<std::string> expected = {"Options.GameSpeed", "Options.Difficulty"};
#if TV2_EDITION_QM
    expected.push_back("Options.CampDifficulty");
#endif
    for (char const* key : {"Options.ScrollMethod", "Options.ScrollRate",       "Options.AutoScroll",
                            "Options.DetailLevel",  "Options.SidebarCameoText", "Options.UnitActionLines",
                            "Options.ShowHidden",   "Options.ToolTips",         "Video.ScreenWidth",
                            "Video.ScreenHeight",   "Video.StretchMovies",      "Audio.SoundVolume",
                            "Audio.VoiceVolume",    "Audio.ScoreVolume",        "Audio.IsScoreRepeat",
                            "Audio.IsScoreShuffle", "Audio.SoundLatency",       "Audio.InGameMusic",
                            "Network.Socket",       "Network.NetCard",          "Network.DestNet",
                            "Network.NetID"})
        expected.push_back(key);
    // Written into an empty INI: the switches that are only read (AllowHiResModes,
    // AllowModeToggle, AllowVRAMSidebar) are absent.
    EXPECT_EQ(Keys_In_Order(Written()), expected);
    // Python's reader of the format sees the same sections and keys in the same order.
    std::string const script = "import configparser,sys\n"
                               "c=configparser.ConfigParser(interpolation=None)\n"
                               "c.optionxform=str\n"
                               "c.read(sys.argv[1])\n"
                               "print(' '.join(s+'.'+k for s in c.sections() for k in c[s]))\n";
    // The script stands in double quotes for the shell, so its own strings use single quotes.
    // Error output is joined to normal output, so a missing Python or a parse error appears in the
    // failed comparison. By default this reader raises an error on a repeated section or key, and
    // optionxform=str stops it from turning keys to lower case.
    std::string const command =
        "python3 -c \"" + script + "\" '" + tree.write_dir() + "/" + SETTINGS_FILE + "' 2>&1";
    std::string read_back;
    // If the command can't be started, read_back stays empty and the comparison below fails, so
    // the check isn't skipped silently.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[512];
        while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) read_back += chunk;
        pclose(pipe);
    }
    std::string joined;
    // Joined with single spaces to match the script's print, which ends its one line with a line
    // break.
    for (std::string const& key : expected) joined += (joined.empty() ? "" : " ") + key;
    EXPECT_EQ(read_back, joined + "\n");

    Reload();
// Compares one field of the reloaded record with the copy and puts the field's name into the
// failure message.
#define SAME(field) EXPECT_EQ(Options.field, saved.field) << #field
    SAME(GameSpeed);
    SAME(Difficulty);
#if TV2_EDITION_QM
    SAME(CampDifficulty);
#endif
    SAME(ScrollMethod);
    SAME(ScrollRate);
    SAME(AutoScroll);
    SAME(DetailLevel);
    // This field has no key in the file. It agrees because loading sets the sidebar to the right
    // in any case.
    SAME(SidebarOnRight);
    SAME(SidebarCameoText);
    SAME(UnitActionLines);
    SAME(ShowHidden);
    SAME(ToolTips);
    SAME(ScreenWidth);
    SAME(ScreenHeight);
    SAME(StretchMovies);
    SAME(AllowVRAMSidebar);
    SAME(SoundVolume);
    SAME(VoiceVolume);
    SAME(ScoreVolume);
    SAME(IsScoreRepeat);
    SAME(InGameMusic);
    SAME(IsScoreShuffle);
    SAME(SoundLatency);
    SAME(Socket);
    SAME(SovietMovieLevel);
    SAME(AlliedMovieLevel);
    SAME(NetCard);
#undef SAME
    // DestNet is a character array, so == would compare two addresses. The text itself has to be
    // compared.
    EXPECT_STREQ(Options.DestNet, saved.DestNet);
    // The copy was taken after the save, so a save that altered the record would have altered the
    // copy too. These literal values rule that out.
    EXPECT_EQ(Options.SoundVolume, 0.25f);
    EXPECT_EQ(Options.AlliedMovieLevel, 7);
}

// The old file stays byte for byte when the new one cannot be written, and the game says so.
TEST_F(Settings, AFailedWriteKeepsTheOldFile) {
    // A file with a single key, far shorter than a real save, so a partial or complete overwrite
    // would change its bytes.
    std::string const old = "[Options]\nGameSpeed=2\n";
    tree.write_file(SETTINGS_FILE, old);
    // A folder in the temporary file's place: nothing can be created there.
    std::string const blocker = tree.write_dir() + "/" + SETTINGS_FILE + ".NEW";
    ASSERT_TRUE(std::filesystem::create_directory(blocker));
    testing::internal::CaptureStderr();
    Options.Save_Settings();
    std::string const log = testing::internal::GetCapturedStderr();
    // Removed before the checks, so the folder is gone even when one of them fails.
    std::filesystem::remove(blocker);
    EXPECT_EQ(Written(), old);
    EXPECT_NE(log.find(std::string("settings: could not write ") + SETTINGS_FILE + ": "), std::string::npos)
        << log;
}

TEST_F(Settings, MoviesUnlockUpwardAndListInTheirOrder) {
    // Names match regardless of case, and the level is the movie's place counted from zero: the
    // third Soviet movie gives 2. Unlocking the first one afterwards doesn't lower it, and an
    // unknown name or a null pointer changes nothing.
    Options.Unlock_Movie("s03_f00e");
    EXPECT_EQ(Options.SovietMovieLevel, 2);
    Options.Unlock_Movie("S01_F00e");
    EXPECT_EQ(Options.SovietMovieLevel, 2);
    Options.Unlock_Movie("NOTAMOVIE");
    Options.Unlock_Movie(nullptr);
    EXPECT_EQ(Options.SovietMovieLevel, 2);
    EXPECT_EQ(Options.AlliedMovieLevel, -1);

    Options.SovietMovieLevel = 1;
    // Entry 0 is the intro, then come the Soviet movies up to their level, then the Allied ones.
    // With levels 1 and -1 that makes 1 + 2 + 0 = 3 entries, so index 3 is null; raising the
    // Allied level to 0 puts its first movie there.
    EXPECT_STREQ(Options.Movie_Entry(0), "A00_F00E");
    EXPECT_STREQ(Options.Movie_Entry(1), "S01_F00e");
    EXPECT_STREQ(Options.Movie_Entry(2), "S02_F00e");
    EXPECT_EQ(Options.Movie_Entry(3), nullptr);
    Options.AlliedMovieLevel = 0;
    EXPECT_STREQ(Options.Movie_Entry(3), "A01_F00e");
}

// A list window that records the rows it is handed and their item data.
struct ListRecord {
    // The two vectors run in parallel: data[i] belongs to rows[i], and List_Proc grows them
    // together.
    std::vector<std::u16string> rows;
    std::vector<LPARAM> data;
};
// A window procedure gets no pointer of the test's own, so the record is reached through this
// global. It doesn't own the record and has to point at a live one while the list is being filled.
ListRecord* Record = nullptr;

LRESULT CALLBACK List_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Adds a row and answers with its index, as a list box does, so that the caller can attach
    // item data to the right row. The data starts as 0, which lets the test recognise a row that
    // never received any.
    if (message == 1229) {
        Record->rows.emplace_back(lparam != 0 ? reinterpret_cast<char16_t const*>(lparam) : u"");
        Record->data.push_back(0);
        return LRESULT(Record->rows.size() - 1);
    }
    if (message == LB_SETITEMDATA) {
        // An index outside the recorded rows is ignored, so it can't write beyond the vector.
        if (wparam < Record->data.size()) Record->data[wparam] = lparam;
        return 0;
    }
    // Other messages need the default handling. Window creation itself depends on it, since a zero
    // answer to WM_NCCREATE makes CreateWindowExA fail.
    return DefWindowProcA(window, message, wparam, lparam);
}

TEST_F(Settings, TheMovieListGetsTheIntroAndEachSideUpToItsLevel) {
    WNDCLASSA type{};
    type.lpfnWndProc = List_Proc;
    type.lpszClassName = "OptionsTestList";
    RegisterClassA(&type);
    HWND const list =
        CreateWindowExA(0, "OptionsTestList", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    ListRecord record;
    // Set just for the filling and cleared right after it, because the record is a local variable
    // of this test.
    Record = &record;
    Options.SovietMovieLevel = 1;
    Options.AlliedMovieLevel = 0;
    Options.Fill_Movie_List(list);
    Record = nullptr;
    DestroyWindow(list);
    // One intro, two Soviet movies for level 1 and one Allied movie for level 0. This is an ASSERT
    // because the loop below indexes four rows.
    ASSERT_EQ(record.rows.size(), 4u);
    char const* const names[] = {"A00_F00E", "S01_F00e", "S02_F00e", "A01_F00e"};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(record.data[i], 0);
        // The item data is a pointer to the movie's entry, and the list hands it back for the row.
        // It is read here after the window is gone, so the entry must not belong to the window.
        EXPECT_STREQ(reinterpret_cast<MovieUnlockableInfo const*>(record.data[i])->Name, names[i]);
    }
}

} // namespace options_test
