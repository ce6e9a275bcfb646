// The player's settings file and key file from outside (an older build's, edited by hand,
// damaged): whatever they hold, the settings load with every field in its range, as a recording's
// check of the record wants it, and the key file binds only commands of the list.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "frontend/options.h"
#include "game/selgame.h"
#include "game/startup.h"
#include "input/command.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/core/paths.h"

namespace {

#if TV2_EDITION_QM
char const KEYS[] = "KEYBOARDMD.INI";
#else
char const KEYS[] = "KEYBOARD.INI";
#endif

struct World {
    tv2test::GameTree* tree = nullptr;
    World() {
        fuzz_folder();
        tree = new tv2test::GameTree(false, false);
        Init_Commands();
    }
    ~World() { Free_Commands(); }
};

// The input is the settings file, then after a line of its own "[[keys]]" the key file.
constexpr char SPLIT[] = "\n[[keys]]\n";

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    std::string const input(reinterpret_cast<char const*>(data), size);
    size_t const split = input.find(SPLIT);
    std::string settings = input.substr(0, split);
    std::string const keys =
        split == std::string::npos ? std::string() : input.substr(split + std::strlen(SPLIT));

    ConfigINI.Clear();
    RAMFileClass file(settings.data(), int(settings.size()));
    ConfigINI.Load(file, false, false);
    Options = OptionsClass();
    Options.Load_Settings();
    char const* unsound = Unsound_Setting(reinterpret_cast<unsigned char const*>(&Options));
    if (unsound != nullptr) std::fprintf(stderr, "settings fuzz: %s out of its range\n", unsound);
    fuzz_check(unsound == nullptr);
    fuzz_check(std::memchr(Options.DestNet, 0, sizeof Options.DestNet) != nullptr);

    world.tree->data_file(KEYS, keys);
    tv2port::paths_testing::forget_listings();
    Init_Hotkeys();
    for (int i = 0; i < HotkeyCommands.Count(); ++i) {
        CommandClass const* bound = HotkeyCommands.Fetch_By_Position(i);
        bool listed = false;
        for (int c = 0; c < AllCommands.Count() && !listed; ++c) listed = AllCommands[c] == bound;
        fuzz_check(listed);
    }
    ConfigINI.Clear();
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    return fuzz_texts({
        "[Options]\nGameSpeed=12\nDifficulty=9\nDetailLevel=-3\nScrollRate=-1\nScrollMethod=7\n"
        "[Video]\nScreenWidth=1024\nScreenHeight=768\nStretchMovies=yes\nAllowHiResModes=no\n"
        "[Audio]\nSoundVolume=1.5\nVoiceVolume=-0.2\nScoreVolume=nan\nSoundLatency=70000\n"
        "[Network]\nSocket=12\nDestNet=0A.0B.0C.0D\nNetID=ffcc,ffdf,ffcf,\n\n[[keys]]\n[Hotkey]\nFollow=70\n",
        "[Video]\nScreenWidth=12345\nScreenHeight=3\n[Network]\nNetID=zz,,ffff,ffce\nDestNet=1.2.3\n",
        "[Options]\nCampDifficulty=5\n[Audio]\nSoundVolume=inf\nVoiceVolume=1e40\nScoreVolume=50%\n",
        "",
    });
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::vector<uint8_t> sections;
    for (int i = 0; sections.size() < n; i++) {
        std::string const line = "[Options" + std::to_string(i) + "]\nGameSpeed=" + std::to_string(i) + "\n";
        sections.insert(sections.end(), line.begin(), line.end());
    }
    std::vector<uint8_t> netid = text("[Network]\nNetID=");
    netid = repeated(netid, text("ffcf,"), n);
    return {
        {"sections: as many sections as the bytes hold", sections},
        {"NetID: one hidden text as long as the bytes hold", netid},
        {"keys: the settings, then a key file of one binding again and again",
         repeated(text("[Options]\nGameSpeed=3\n\n[[keys]]\n[Hotkey]\n"), text("Follow=70\n"), n)},
    };
}

// The INI texts and the bindings stay within a few times the input.
extern const FuzzBound tv2_fuzz_bound = {16.0, size_t{64} << 20};
