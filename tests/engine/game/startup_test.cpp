// WinMain's early ends (another copy running, a command line that asks for no game) and what they
// leave behind, the archive key made from the key text, and the settings written back.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "files/base64.h"
#include "files/gamefiles.h"
#include "files/pk.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "frontend/winstub.h"
#include "game/startup.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/string_file.h"

namespace {

// The string table is read from the file of the table's name with the extension "csf".
std::string Entry_String_File() {
    std::string name = STRING_TABLE_FILE;
    return name.substr(0, name.rfind('.')) + ".csf";
}

char const APP_MUTEX[] = "29e3bb2a-2f36-11d3-a72c-0090272fa661";
char const AUTOPLAY_MUTEX[] = "01AF9993-3492-11d3-8F6F-0060089C05B1";

// True when a mutex of that name is held by somebody.
bool Held(char const* name) {
    HANDLE probe = CreateMutexA(nullptr, FALSE, name);
    bool const held = GetLastError() == ERROR_ALREADY_EXISTS;
    CloseHandle(probe);
    return held;
}

class EntryTest : public testing::Test {
protected:
    void TearDown() override {
        ConfigINI.Clear();
        StringTable::Unload();
        FoundationFiles = nullptr;
        Options = OptionsClass();
        Debug_Quiet = false;
    }
    int Run(char const* command_line) {
        std::string text = command_line;
        return WinMain(nullptr, nullptr, text.data(), SW_SHOWNORMAL);
    }

    tv2test::GameTree tree{false, true};
};

TEST_F(EntryTest, SecondCopyEndsBeforeTheSettings) {
    tree.data_file(SETTINGS_FILE, "[Video]\nScreenWidth=1024\nScreenHeight=768\n");
    HANDLE first = CreateMutexA(nullptr, FALSE, APP_MUTEX);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Run("-WIN"), 0);
    EXPECT_EQ(ConfigINI.Section_Count(), 0);
    EXPECT_EQ(Options.ScreenWidth, -1);
    EXPECT_EQ(MainWindow, nullptr);
    EXPECT_EQ(AppMutex, nullptr);
    // The autoplay hand-over comes after the check, so its mutex was never taken.
    EXPECT_FALSE(Held(AUTOPLAY_MUTEX));
    CloseHandle(first);
    EXPECT_FALSE(Held(APP_MUTEX));
}

TEST_F(EntryTest, RefusedCommandLineFreesBothMutexes) {
    tv2test::CsfFile strings;
    strings.labels.push_back({"TXT_INVALID", {{u"No such switch."}}});
    std::vector<unsigned char> const bytes = strings.bytes();
    tree.data_file(Entry_String_File(), std::string(bytes.begin(), bytes.end()));

    testing::internal::CaptureStdout();
    int const status = Run("-XQA");
    std::string const printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(printed, "No such switch.\n");
    EXPECT_EQ(AppMutex, nullptr);
    EXPECT_EQ(AutoPlayMutex, nullptr);
    // The next start (the other edition after a swap) is not taken for a second copy.
    EXPECT_FALSE(Held(APP_MUTEX));
    EXPECT_FALSE(Held(AUTOPLAY_MUTEX));
    EXPECT_EQ(MainWindow, nullptr);
}

// The built-in key text's key pair: the archive key block is sealed with the private exponent.
TEST_F(EntryTest, KeyTextMakesTheArchiveKey) {
    Init_Keys();
    EXPECT_EQ(FastKey.BitPrecision, 317); // the modulus has 318 bits

    char const modulus_text[] = "AigmYG1OShgRzQd+LpvMGpFdJBo2IOxfGg7ICnP9Il0MioUFOAa9CV2N";
    char const private_text[] = "AigRaevvfHuTiD+AKFIVuXCAnSMvsELaKhC7uZIjBzxmPbMHfcf1Vf+Z";
    unsigned char modulus[64] = {};
    unsigned char exponent[64] = {};
    ASSERT_EQ(Base64_Decode(modulus_text, sizeof modulus_text - 1, modulus, sizeof modulus), 42);
    ASSERT_EQ(Base64_Decode(private_text, sizeof private_text - 1, exponent, sizeof exponent), 42);
    PKey const sealing(exponent, modulus);
    ASSERT_EQ(sealing.BitPrecision, FastKey.BitPrecision);

    unsigned char plain[78];
    for (int i = 0; i < 78; ++i) plain[i] = static_cast<unsigned char>(i * 37 + 11);
    unsigned char sealed[160] = {};
    unsigned char opened[160] = {};
    int const length = sealing.Encrypt(plain, sizeof plain, sealed);
    ASSERT_GT(length, 0);
    ASSERT_EQ(FastKey.Decrypt(sealed, length, opened), static_cast<int>(sizeof plain));
    EXPECT_EQ(std::vector<unsigned char>(opened, opened + sizeof plain),
              std::vector<unsigned char>(plain, plain + sizeof plain));
}

TEST_F(EntryTest, SettingsAreReplacedWhole) {
    tree.write_file(SETTINGS_FILE, "[Old]\nGone=yes\n");
    ConfigINI.Put_Bool("Intro", "Play", false);
    ASSERT_TRUE(Save_Settings());
    std::string const written = tv2test::read_file(tree.write_dir() + "/" + SETTINGS_FILE);
    EXPECT_NE(written.find("[Intro]"), std::string::npos);
    EXPECT_NE(written.find("Play=no"), std::string::npos);
    EXPECT_EQ(written.find("Gone"), std::string::npos);
    EXPECT_FALSE(tv2test::exists(tree.write_dir() + "/" + SETTINGS_FILE + ".NEW"));
}

} // namespace
