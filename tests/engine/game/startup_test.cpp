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
#include "mxaudio/audio.h"
#include "mxaudio/audlib.h"
#include "sound/theme.h"
#include "sound/vox.h"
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

// The three volumes of the settings file reach the audio: effects and speech at 16,384 a full
// level, the speech and the music player at 255; above full is full, below silence is silence.
TEST_F(EntryTest, TheSettingsVolumesAreReadAndApplied) {
    AudioAttribs* const levels[] = {AudioSoundAttribs, AudioVoiceAttribs, AudioScoreAttribs};
    int32_t saved[3];
    for (int i = 0; i < 3; ++i) saved[i] = levels[i]->volume.target;
    int const speech = SpeechVolume, music = Theme.Volume;
    auto level = [](AudioAttribs const* attribs) { return int(attribs->volume.target >> 16); };

    ConfigINI.Put_String("Audio", "SoundVolume", "0.5");
    ConfigINI.Put_String("Audio", "VoiceVolume", "2.0");
    ConfigINI.Put_String("Audio", "ScoreVolume", "0.25");
    testing::internal::CaptureStderr();
    Options.Load_Settings();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Options.SoundVolume, 0.5f);
    EXPECT_EQ(Options.VoiceVolume, 1.0f);
    EXPECT_EQ(Options.ScoreVolume, 0.25f);
    EXPECT_EQ(level(AudioSoundAttribs), 8192);
    EXPECT_EQ(level(AudioVoiceAttribs), 16384);
    EXPECT_EQ(level(AudioScoreAttribs), 4096);
    EXPECT_EQ(SpeechVolume, 255);
    EXPECT_EQ(Theme.Volume, 63);

    // A scenario's start applies what the options hold; a negative volume is silence.
    Options.ScoreVolume = 0.5f;
    Options.SoundVolume = -0.5f;
    testing::internal::CaptureStderr();
    Options.Set();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(level(AudioScoreAttribs), 8192);
    EXPECT_EQ(Theme.Volume, 127);
    EXPECT_EQ(level(AudioSoundAttribs), 0);

    // Without the keys the defaults stay: the base edition's music at half, the expansion's 0.4.
    ConfigINI.Clear();
    Options = OptionsClass();
    testing::internal::CaptureStderr();
    Options.Load_Settings();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(level(AudioScoreAttribs), TV2_EDITION_QM ? 6553 : 8192);
    EXPECT_EQ(level(AudioSoundAttribs), 11468);

    for (int i = 0; i < 3; ++i) levels[i]->volume.target = saved[i];
    SpeechVolume = speech;
    Theme.Volume = music;
}

} // namespace
