// The start-up's reading of the command line and the settings: the words WinMain passes on, the
// game's switches, the socket and bridged network, the default screen size and the low-disk
// question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/gamefiles.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/scenflags.h"
#include "game/startup.h"
#include "graphics/videomode.h"
#include "net/ipx.h"
#include "session/queue.h"
#include "session/session.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/string_file.h"
#include "winport/user32/input.h"

namespace {

// The string table is read from the file of the table's name with the extension "csf".
std::string String_File_Name() {
    std::string name = STRING_TABLE_FILE;
    // A table name without a dot makes rfind answer npos, and substr then keeps the whole name, so
    // the extension is added either way.
    return name.substr(0, name.rfind('.')) + ".csf";
}

// An accepted setting gives more than 0x4000, so this start value cannot be mistaken for a socket
// that was applied.
constexpr unsigned short START_SOCKET = 0x1234;
// The node part expected in a bridged address: the text gives just the network's four bytes.
unsigned char const BROADCAST[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Every global the command line and the settings touch, put back after each test.
class StartupSwitchTest : public testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        Reset();
        StringTable::Unload();
        FoundationFiles = nullptr;
        ConfigINI.Clear();
    }
    // Several values are the opposite of what a parse leaves, such as Debug_Map at true, Special
    // at 0 and RouterAllowed at 1. A start value equal to the result would let a switch that does
    // nothing pass.
    static void Reset() {
        Options = OptionsClass();
        Ipx.Set_Socket(START_SOCKET);
        Session.IsBridge = 0;
        Session.DestNet = IPXAddressClass();
        Session.MultiplayerDebug = 0;
        Session.StealthMode = 0;
        Session.RouterAllowed = 1;
        Session.MessagesProtected = 1;
        Session.RecordingFlag = 0;
        Special.Set_Word(0);
        HicolorFlag = true;
        WindowedMode = false;
        Debug_Quiet = false;
        Debug_Map = true;
        AudioAllowed = 1;
        RecordPlayRequest = 0;
        ExtraSyncInfo = false;
#if TV2_EDITION_QM
        Game::EnableMPSyncDebug = false;
#endif
        GameControlsShown = false;
        DemoAITakeover = false;
        RouterType = 0;
        Set_Packet_Loss_Percent(0);
        Set_Jabber_Option(0);
        Set_Str_Option(1);
    }

    // Parses the words as WinMain hands them over, with a program name first.
    static bool Parse(std::vector<std::string> words) {
        // argv points into the by-value copies of the words, which are writable and live until the
        // parser returns. Two words give a vector of four with the program name and the closing
        // null, and the count passed is 3.
        std::vector<char*> argv{const_cast<char*>("game.exe")};
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        return Parse_Command_Line(static_cast<int>(argv.size()) - 1, argv.data());
    }

    // The string table the texts of the command line come from, in the data folder.
    void Strings() {
        tv2test::CsfFile file;
        file.labels.push_back({"TXT_INVALID", {{u"Bad switch."}}});
        for (int i = 1; i <= 6; ++i) {
            std::string label = "TXT_OPTION_HELP_0" + std::to_string(i);
            file.labels.push_back({label, {{std::u16string(u"help line ") + char16_t(u'0' + i)}}});
        }
        std::vector<unsigned char> bytes = file.bytes();
        tree.data_file(String_File_Name(), std::string(bytes.begin(), bytes.end()));
        FoundationFiles = &GameFiles;
    }

    tv2test::GameTree tree{false, true};
};

TEST_F(StartupSwitchTest, CommandLineKeepsNineteenWordsAfterTheProgram) {
    std::string text = "  ";
    for (int i = 1; i <= 25; ++i) text += "w" + std::to_string(i) + "  ";
    // One slot more than the limit of 20 leaves room for the closing null. The program takes the
    // first slot, so w20 to w25 of the 25 words are dropped.
    char* argv[21] = {};
    argv[0] = const_cast<char*>("game.exe");
    int const argc = Split_Command_Line(text.data(), argv, 20);
    ASSERT_EQ(argc, 20);
    EXPECT_STREQ(argv[1], "w1");
    EXPECT_STREQ(argv[19], "w19");
    EXPECT_EQ(argv[20], nullptr);

    char empty[] = "";
    // An empty or null text still counts the program name, hence 1.
    EXPECT_EQ(Split_Command_Line(empty, argv, 20), 1);
    EXPECT_EQ(Split_Command_Line(nullptr, argv, 20), 1);
}

// A setting n from 1 to 16383 becomes socket 0x4000 + n: 1 gives 0x4001 and 16383, which is
// 0x3FFF, gives 0x7FFF. Other numbers leave the socket alone.
TEST_F(StartupSwitchTest, SettingsSocketTakesOneTo16383) {
    struct Case {
        int value;
        unsigned short socket;
    } const cases[] = {
        {16383, 0x7FFF}, {1, 0x4001}, {16384, START_SOCKET}, {0, START_SOCKET}, {-5, START_SOCKET}};
    for (Case const& c : cases) {
        Ipx.Set_Socket(START_SOCKET);
        Apply_Socket_Setting(c.value);
        EXPECT_EQ(Ipx.Get_Socket(), c.socket) << c.value;
    }
}

// The tokens are hexadecimal without a prefix, so 10 means 0x10. The first four make the network
// and further ones are passed over, as the text of eleven shows.
TEST_F(StartupSwitchTest, DestinationNetworkNeedsFourTokens) {
    struct Case {
        char const* text;
        bool bridged;
        unsigned char network[4];
    } const cases[] = {
        {"0.0.0.1", true, {0, 0, 0, 1}},
        {"a.b.c", false, {0, 0, 0, 0}},
        {"1.2.3.4.5.6.7.8.9.a.b", true, {1, 2, 3, 4}},
        {"ff.7f.10.2", true, {0xFF, 0x7F, 0x10, 0x02}},
        {"", false, {0, 0, 0, 0}},
    };
    for (Case const& c : cases) {
        Session.IsBridge = 0;
        Session.DestNet = IPXAddressClass();
        Parse_Destination_Network(c.text);
        EXPECT_EQ(Session.IsBridge, c.bridged ? 1 : 0) << c.text;
        // A text of fewer than four numbers leaves the address as it was.
        IPXAddressClass const expected = c.bridged ? IPXAddressClass(c.network, BROADCAST) : IPXAddressClass();
        EXPECT_TRUE(Session.DestNet == expected) << c.text;
    }

    // The switch form reads after its first eight characters.
    ASSERT_TRUE(Parse({"-destnet0.0.0.1"}));
    unsigned char const network[4] = {0, 0, 0, 1};
    EXPECT_EQ(Session.IsBridge, 1);
    EXPECT_TRUE(Session.DestNet == IPXAddressClass(network, BROADCAST));
}

// The mixed spellings show that case does not matter. The two parses share one state, since Reset
// runs only around the test: the second one overwrites the record request 1 with 2 and the router
// type 1 with 2.
TEST_F(StartupSwitchTest, SwitchesSetTheirGlobals) {
    ASSERT_TRUE(Parse({"-noaudio", "-Record", "-SPEEDCONTROL", "-DLINK1", "-NOROUTER", "-ATTRACT", "-WIN",
                       "-1024x768", "-MPDEBUG", "-JABBER", "-NOSTR", "-demoai"}));
    EXPECT_TRUE(DemoAITakeover);
    EXPECT_EQ(AudioAllowed, 0);
    EXPECT_EQ(RecordPlayRequest, 1);
    EXPECT_TRUE(GameControlsShown);
    EXPECT_EQ(RouterType, 1);
    EXPECT_EQ(Session.RouterAllowed, 0);
    EXPECT_EQ(Game::RecordingFlag, 4u);
    EXPECT_TRUE(WindowedMode);
    EXPECT_EQ(Options.ScreenWidth, 1024);
    EXPECT_EQ(Options.ScreenHeight, 768);
    EXPECT_TRUE(ExtraSyncInfo);
#if TV2_EDITION_QM
    // The expansion captures each frame's state for the per-slot dumps as the base does.
    EXPECT_TRUE(Game::EnableMPSyncDebug);
#endif
    EXPECT_EQ(Session.MultiplayerDebug, 1);
    EXPECT_EQ(JabberOption, 1);
    EXPECT_EQ(StrOption, 0);
    // Reset set it to true, so the parse itself cleared it.
    EXPECT_FALSE(Debug_Map);
    // The scenario options start from their defaults.
    EXPECT_NE(Special.Word() & (1u << 7), 0u);
    // Reset left the word at 0, so both bits come from the parse.
    EXPECT_NE(Special.Word() & (1u << 15), 0u);

    // Only the first of the last group applies to one argument.
    ASSERT_TRUE(Parse({"-STEALTH-MESSAGES", "-play", "-NETGEAR"}));
    EXPECT_EQ(Session.StealthMode, 1);
    // The argument holds both -STEALTH and -MESSAGES; the first applies, and protection keeps the
    // 1 from Reset.
    EXPECT_EQ(Session.MessagesProtected, 1);
    EXPECT_EQ(RecordPlayRequest, 2);
    EXPECT_EQ(RouterType, 2);
}

TEST_F(StartupSwitchTest, ScreenSizeAndDepthSwitches) {
    HicolorFlag = false;
    ASSERT_TRUE(Parse({"-480", "-16"}));
    // -480 stands for a height, unlike -800 below, and leaves the width at its default of -1.
    EXPECT_EQ(Options.ScreenWidth, -1);
    EXPECT_EQ(Options.ScreenHeight, 480);
    EXPECT_TRUE(HicolorFlag);

    // One number changes only the width.
    Options = OptionsClass();
    ASSERT_TRUE(Parse({"-800"}));
    EXPECT_EQ(Options.ScreenWidth, 800);
    EXPECT_EQ(Options.ScreenHeight, -1);
}

// 100 is 0x64 and gives 0x4064. 49152 plus 0x4000 would be 65536, which wraps to 0 in 16 bits, so
// such a number has to be refused and not added. A refused number does not make the parse fail.
TEST_F(StartupSwitchTest, SocketSwitchReadsAfterSevenCharacters) {
    struct Case {
        char const* argument;
        unsigned short socket;
    } const cases[] = {{"-SOCKET100", 0x4064},
                       {"-socket16384", START_SOCKET},
                       {"-SOCKET49152", START_SOCKET},
                       {"-SOCKET16383", 0x7FFF}};
    for (Case const& c : cases) {
        Ipx.Set_Socket(START_SOCKET);
        ASSERT_TRUE(Parse({c.argument}));
        EXPECT_EQ(Ipx.Get_Socket(), c.socket) << c.argument;
    }
}

TEST_F(StartupSwitchTest, PacketLossLastsUntilTheNextPlainSwitch) {
    ASSERT_TRUE(Parse({"-DROP=25"}));
    EXPECT_EQ(Get_Packet_Loss_Percent(), 25);
    // -SOCKET leaves the loss in place while -WIN puts it back to 0, so the place of -DROP among
    // the arguments matters.
    ASSERT_TRUE(Parse({"-DROP=25", "-SOCKET100"}));
    EXPECT_EQ(Get_Packet_Loss_Percent(), 25);
    ASSERT_TRUE(Parse({"-DROP=25", "-WIN"}));
    EXPECT_EQ(Get_Packet_Loss_Percent(), 0);
}

TEST_F(StartupSwitchTest, QuietSwitchTakesOnlyQ) {
    Strings();
    ASSERT_TRUE(Parse({"-X"}));
    EXPECT_FALSE(Debug_Quiet);
    ASSERT_TRUE(Parse({"-xqq"}));
    EXPECT_TRUE(Debug_Quiet);

    Debug_Quiet = false;
    testing::internal::CaptureStdout();
    // The letters after -X are taken one at a time: Q sets the flag before A is refused, so the
    // flag is true although the parse fails.
    bool const accepted = Parse({"-WIN", "-XQA", "-NOAUDIO"});
    std::string const printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(accepted);
    EXPECT_EQ(printed, "Bad switch.\n");
    // What came before stays; what came after is not read.
    EXPECT_TRUE(WindowedMode);
    EXPECT_TRUE(Debug_Quiet);
    EXPECT_EQ(AudioAllowed, 1);
}

TEST_F(StartupSwitchTest, HelpSwitchStopsReadingAndPrintsTheHelp) {
    Strings();
    for (char const* help : {"/?", "-?", "-h", "/H"}) {
        AudioAllowed = 1;
        testing::internal::CaptureStdout();
        bool const accepted = Parse({help, "-NOAUDIO"});
        std::string const printed = testing::internal::GetCapturedStdout();
        // Help gives the same false as a bad switch; the printed text tells them apart.
        EXPECT_FALSE(accepted) << help;
        EXPECT_EQ(AudioAllowed, 1) << help;
        EXPECT_EQ(printed, "help line 1\nhelp line 2\nhelp line 3\nhelp line 4\nhelp line 5\nhelp line 6\n")
            << help;
    }
}

TEST_F(StartupSwitchTest, SettingsScreenSizeNeedsBothHalves) {
    tree.data_file(SETTINGS_FILE, "[Video]\nScreenWidth=1024\n[Network]\nSocket=100\nDestNet=0a.0.0.1\n");
    Read_Settings();
    // The file names just a width, so the height stays at -1. The socket is read as decimal, 100
    // being 0x64, but the network as hexadecimal, 0a being 10.
    EXPECT_EQ(Options.ScreenWidth, 1024);
    EXPECT_EQ(Options.ScreenHeight, -1);
    EXPECT_EQ(Ipx.Get_Socket(), 0x4064);
    unsigned char const network[4] = {0x0A, 0, 0, 1};
    EXPECT_TRUE(Session.DestNet == IPXAddressClass(network, BROADCAST));

    // Half a size counts as none: both values are replaced, and the 1024 is lost.
    Default_Screen_Size(0x400000);
#if TV2_EDITION_QM
    EXPECT_EQ(Options.ScreenWidth, 800);
    EXPECT_EQ(Options.ScreenHeight, 600);
#else
    EXPECT_EQ(Options.ScreenWidth, 640);
    EXPECT_EQ(Options.ScreenHeight, 480);
#endif
    // A whole size from the settings stays.
    Options.ScreenWidth = 1024;
    Options.ScreenHeight = 768;
    Default_Screen_Size(0);
    EXPECT_EQ(Options.ScreenWidth, 1024);
    EXPECT_EQ(Options.ScreenHeight, 768);
}

TEST_F(StartupSwitchTest, LowDiskSpaceAsksBelow8192Kilobytes) {
    // The counter runs on from earlier tests, so the checks compare against its value at the
    // start.
    int const before = tv2port::message_box_count();
    EXPECT_TRUE(Disk_Space_Confirmed(8192));
    EXPECT_EQ(tv2port::message_box_count(), before);
    // Without anybody at the screen the question is answered for them, and counted.
    Disk_Space_Confirmed(8191);
    // 8192 itself is enough; the question begins one below it. The answer is not checked, just the
    // one box more.
    EXPECT_EQ(tv2port::message_box_count(), before + 1);
}

} // namespace
