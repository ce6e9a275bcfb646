// The territory campaign's INI texts: the announcer's voice lists of both sides, queued and
// played, and the map's territories read at each screen width.
// Whatever the text, every name queued is one the announcer makes and the queue stays bounded.
#include <cstdio>
#include <cstring>
#include <string>

#include "files/ini.h"
#include "graphics/videomode.h"
#include "online/vnsterr.h"
#include "online/vnsvoice.h"
#include "tests/fixtures/stream_helpers.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// A trap ends the process at the failed check, so the fuzzer records the input as a crash.
void Check(bool holds) {
    if (!holds) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    INIClass ini;
    // The explicit size keeps zero bytes inside the text, where a plain C string would end.
    SourceStraw straw(std::string(reinterpret_cast<char const*>(data), size));
    ini.Load(straw, false);
    for (int side : {2, 3}) {
        Ventralis::QMVoices voices(side);
        voices.Init(ini, "VoiceOvers");
        // Both loops start at -1 and include the count itself, so each index is tried one step
        // outside its range at either end.
        for (int category = -1; category <= Ventralis::QMVoices::CATEGORIES; category++) {
            for (int outcome = -1; outcome <= Ventralis::QMVoices::OUTCOMES; outcome++)
                voices.Queue(category, outcome, true, (category + outcome) % 2 == 0, 0);
        }
        // Only row 0 passes true for the flag; rows -1 and STANDALONES lie just outside the table.
        for (int row = -1; row <= Ventralis::QMVoices::STANDALONES; row++) voices.Queue(row, row == 0, 0);
        Check(voices.Names.Count() <= Ventralis::QMVoices::QUEUE_LIMIT);
        Check(voices.KeptCount <= voices.Names.Count());
        // Both prefixes are exactly ten characters long, so the comparison covers the whole
        // prefix; one has a hyphen and the other an underscore.
        for (int i = 0; i < voices.Names.Count(); i++)
            Check(std::strncmp(voices.Names[i].get(), side == 3 ? "BKD-Soviet" : "BKD_Allied", 10) == 0);
        voices.Advance();
        voices.Cleanup();
    }
    int const saved = VideoModeWidth;
    // Keys carry the width, as in Target_800 and Target_1024, so each round can read different
    // entries of the same section.
    for (int width : {640, 800, 1024}) {
        VideoModeWidth = width;
        for (int index = 0; index < 32; index++) {
            char section[16];
            // Two digits are enough for 0 to 31; "Territory31" with its terminator takes 12 of the
            // 16 bytes.
            std::snprintf(section, sizeof section, "Territory%02d", index);
            rc_ptr<Ventralis::Territory> t =
                Ventralis::Territory::Create(index, ini, section, "terr", "Name:T");
            // A territory must come back with its index even when the text has no section for it.
            Check(t && t->Index == index);
        }
    }
    VideoModeWidth = saved;
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    // The lists include an empty item, a space before a number, -1, and 4294967296, which is one
    // more than 32 bits can hold.
    return fuzz_texts({"[VoiceOvers]\nSOVHistoryWin=3,,5, 7\nSOVHistoryWinEmphasis=9\nALLStatusLose=1,2\n"
                       "SOVStartup=11\nALLTerritorySelect=12,13\nSOVGameDraw=4294967296,-1\n",
                       "[Territory03]\nTarget_800=10,20\nOrigin_800=30,40\nTarget_1024=5,6\n"});
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    // One key whose value grows two characters at a time until the text has at least n bytes.
    std::string list = "[VoiceOvers]\nSOVHistoryWin=";
    while (list.size() < n) list += "1,";
    std::string keys = "[VoiceOvers]\n";
    // The number makes each key different, so the entries don't replace one another.
    for (size_t i = 0; keys.size() < n; i++) keys += "SOVKey" + std::to_string(i) + "=7\n";
    return {{"one long list", text(list)}, {"many keys", text(keys)}};
}
