// Arbitrary pack files, a map archive's pack file, map files and loose maps through the map list:
// every entry keeps its texts inside their fields and its players in 1 to 8, and a loose header
// read alone changes only what its outputs hold.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/mixfile.h"
#include "game/init.h"
#include "session/session.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/fuzz_sections.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/core/paths.h"

namespace {

// Each section becomes a four-byte length, lowest byte first, then its bytes: 300 characters start
// with 2C 01 00 00. An empty section still writes four zero bytes, so the ones after it keep their
// positions.
std::vector<uint8_t> Input(std::vector<std::string> const& sections) {
    std::vector<uint8_t> bytes;
    for (std::string const& s : sections) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(s.size() >> (8 * i)));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    return bytes;
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

#if TV2_EDITION_QM
char const MAIN_PACK[] = "MISSIONSMD.PKT";
char const ARCHIVE[] = "USER.QMO";
char const LOOSE_ONE[] = "ONE.QMM";
char const LOOSE_TWO[] = "TWO.QMM";
#else
char const MAIN_PACK[] = "MISSIONS.PKT";
char const ARCHIVE[] = "USER.MMX";
char const LOOSE_ONE[] = "ONE.MPR";
char const LOOSE_TWO[] = "TWO.MPR";
#endif

// The input's sections: the main pack file, another pack file, the archive's pack file (packed
// into the archive here), two map files the pack files may name, and two loose maps.
char const* const FILES[] = {MAIN_PACK,   "EXTRA.PKT", "USER.PKT", "ALPHA.MAP",
                             "BRAVO.MAP", LOOSE_ONE,   LOOSE_TWO};
// Seven sections. The order of FILES decides which section fills which file, so the seeds and
// growth inputs must list their strings in the same order.
constexpr int SECTIONS = sizeof FILES / sizeof FILES[0];

// The scan stops at size, so a field without a terminator is never read past its end; length then
// equals size and the check fails.
void Check_Wide(WCHAR const* text, int size) {
    int length = 0;
    while (length < size && text[length] != 0) ++length;
    fuzz_check(length < size);
}

void Check_Entry(MultiMission const& m) {
    Check_Wide(m.Description, MultiMission::DESCRIPTION_LENGTH);
    fuzz_check(strnlen(m.Filename, sizeof m.Filename) < sizeof m.Filename);
    fuzz_check(strnlen(m.Digest, sizeof m.Digest) < sizeof m.Digest);
    // Together the three comparisons hold both numbers within 1 to 8.
    fuzz_check(m.MinPlayers >= 1 && m.MaxPlayers <= 8 && m.MinPlayers <= m.MaxPlayers);
    for (int i = 0; i < m.GameModes.Count(); ++i) {
        char const* mode = m.GameModes[i].text();
        size_t const length = std::strlen(mode);
        // The length test comes first, so an empty mode fails before mode[length - 1] could index
        // below zero.
        fuzz_check(length > 0 && length < 256 && mode[0] != ' ' && mode[length - 1] != ' ');
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The tree and session outlive the call and serve every input, so each run has to clear the
    // files and lists that the previous one left.
    static tv2test::GameTree tree{false, false};
    static SessionClass* session = new SessionClass;
    auto const input = Split_Fuzz_Sections<0, SECTIONS>(data, size);
    for (int i = 0; i < SECTIONS; ++i) {
        std::string const path = tree.data() + "/" + FILES[i];
        // Removal comes before the empty test: an empty section means no file at all, not a
        // leftover from the last input. Section 2 is only ever written inside the archive.
        std::remove(path.c_str());
        if (i == 2) continue;
        std::string const bytes(input.sections[i].begin(), input.sections[i].end());
        if (!bytes.empty()) tree.data_file(FILES[i], bytes);
    }
    std::remove((tree.data() + "/" + ARCHIVE).c_str());
    if (!input.sections[2].empty()) {
        tv2test::MixBuilder builder;
        builder.add("USER.PKT", input.sections[2]);
        tv2test::MixBytes const archive = builder.build();
        tree.data_file(ARCHIVE, std::string(archive.begin(), archive.end()));
    }
    // The files have just changed under unchanged names, so listings from an earlier run must go
    // before anything is looked up.
    tv2port::paths_testing::forget_listings();

    session->Read_Scenario_Descriptions();
    for (int i = 0; i < session->Scenarios.Count(); ++i) Check_Entry(*session->Scenarios[i]);
    session->Free_Scenario_Descriptions();
    // Going from the end keeps the lower indices valid even if the list shrinks. Clearing it
    // afterwards stops the next run from deleting the same pointers again.
    for (int i = ScenarioMixFiles.Count() - 1; i >= 0; --i) delete ScenarioMixFiles[i];
    ScenarioMixFiles.Clear();

    // A header read alone: the outputs stay terminated and the players sane or as they were.
    WCHAR description[64];
    // With 63 filled units and a final zero, an untouched buffer passes at length 63, while
    // overwriting the last unit without a terminator fails.
    for (WCHAR& unit : description) unit = 'x';
    description[63] = 0;
    char digest[MultiMission::DIGEST_LENGTH] = "No Digest";
    char modes[256] = "";
    bool official = false;
    // 2 and 4 already satisfy the check below, so a header that sets neither passes.
    int low = 2;
    int high = 4;
    // The file is absent when section 5 is empty, and the outputs must still hold then.
    Read_Map_Header(LOOSE_ONE, description, digest, modes, &official, &low, &high);
    Check_Wide(description, 64);
    fuzz_check(strnlen(digest, sizeof digest) < sizeof digest);
    fuzz_check(strnlen(modes, sizeof modes) < sizeof modes);
    fuzz_check(low >= 1 && high <= 8 && low <= high);
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    std::string const map =
        "[Basic]\nName=Hills\nMinPlayers=2\nMaxPlayers=6\nGameMode=standard, siege\nOfficial=yes\n"
        "[Map]\nSize=0,0,50,50\n" +
        std::string(2000, ';') + "\n[Digest]\n1=HillsDigest\n";
    // Key 2 names no map, ALPHA's modes carry stray spaces that Check_Entry refuses, and BRAVO
    // asks for 9 players, above the limit of 8.
    std::string const pack =
        "[MultiMaps]\n1=ALPHA\n2=\n3=BRAVO\n[ALPHA]\nDescriptionText=Alpha\nMinPlayers=2\n"
        "MaxPlayers=2\nGameMode= a , b \n[BRAVO]\nDescription=MSG:None\nMinPlayers=9\n";
    std::string const digest = "[Map]\n" + std::string(200, ';') + "\n[Digest]\n1=AlphaDigest\n";
    FuzzSeeds seeds;
    seeds.push_back(Input({pack, "[MultiMaps]\n1=BRAVO\n", pack, digest, "", map, ""}));
    seeds.push_back(
        Input({"", "", "[MultiMaps]\n1=" + std::string(80, 'A') + "\n", "", "", "[Basic]\n", "[Digest]"}));
    // A repeated [Basic], an unrelated section and a 60-character digest, beside an ordinary
    // second loose map.
    seeds.push_back(
        Input({"", "", "", "", "", "[Basic]\n[Basic]\n[X]\n[Digest]\n1=" + std::string(60, 'd'), map}));
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::string many = "[MultiMaps]\n";
    for (size_t i = 0; many.size() < n / 2; ++i) {
        // Keys keep rising while names repeat after 50, so entry 50 is "50=M0", the same map as
        // entry 0.
        many += std::to_string(i) + "=M" + std::to_string(i % 50) + "\n";
    }
    std::string far(n / 2, ';');
    return {{"counts: a pack file of many maps", Input({many, "", "", "", "", "", ""})},
            {"sizes: a loose map whose [Basic] lies far in",
             Input({"", "", "", "", "", far + "\n[Basic]\n[X]\n", ""})}};
}
