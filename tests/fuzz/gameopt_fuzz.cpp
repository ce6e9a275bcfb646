// Options texts of any content from the host, a guest or a stranger, read by a guest and by the
// host: whatever arrives, the options, players and slots keep values in their ranges and every
// text its terminator.
#include <string>

#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/lobby_fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static char const* const senders[4] = {"Ann", "Bob", "Zed", ""};
    lobby_fuzz::Lobby((data[0] & 4) != 0);
    std::string const text(reinterpret_cast<char const*>(data + 1), size - 1);
    DecodePubGameopt(text.c_str(), senders[data[0] & 3]);
    lobby_fuzz::Check();
    // The same text again changes nothing that breaks.
    DecodePubGameopt(text.c_str(), senders[data[0] & 3]);
    lobby_fuzz::Check();
    lobby_fuzz::Leave();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    lobby_fuzz::Lobby(true);
    char encoded[GAMEOPT_BUFFER] = {};
    Net2EncodeGameopt(encoded);
    lobby_fuzz::Leave();
    FuzzSeeds seeds;
    for (std::string const& text :
         {std::string(encoded), std::string("A1"), std::string("K2"), std::string("O3Bob"),
          std::string("LAnn,Bob,Open,"), std::string("C0,0,1,600,4,5,6,7,8,9,10,11,0,1,2,-1,Ann,Bob"),
          std::string("W1,2,3,4,2,0,0,5,5,0,0,6,6")}) {
        std::vector<uint8_t> seed{0};
        seed.insert(seed.end(), text.begin(), text.end());
        seeds.push_back(seed);
    }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    lobby_fuzz::Lobby(true);
    char encoded[GAMEOPT_BUFFER] = {};
    Net2EncodeGameopt(encoded);
    lobby_fuzz::Leave();
    std::string const head(encoded, std::strchr(encoded, ':') + 1);
    return {{"counts: a player entry repeated to the limit",
             repeated_text(std::string(1, '\0') + head, "Ann,1,2,3,4,0,0,0,", n)},
            {"sizes: a description field to the limit",
             repeated_text(std::string(1, '\0') + "1,1,1,1,1,1,1,1,1,1,0,1,", "w", n)}};
}
