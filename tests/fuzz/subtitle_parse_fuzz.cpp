// Reads arbitrary bytes as the subtitle control file of a movie whose name the input's first bytes
// give, then plays its captions at a few times with the game's font: every input must read or fail
// cleanly and draw inside the text surface.
#include "files/ramfile.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "movies/subtitle.h"
#include "tests/fixtures/font_files.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/subtitle_files.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/core/paths.h"

#include <string>
#include <vector>

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

struct World {
    tv2test::GameTree tree{false, false};
    std::vector<uint8_t> font_bytes = fixtures::font_file_ranged(
        fixtures::FontShape{}, {{0, 65, 90}, {26, 97, 122}, {52, 32, 32}}, fixtures::font_letters());
    // The printer makes the game's font (no font file here) and owns it: the test font is loaded
    // into it.
    BitText printer;
    World() {
        RAMFileClass file(font_bytes.data(), int(font_bytes.size()));
        if (BitFont::Instance != nullptr) BitFont::Instance->Load(file);
        BitText::Instance = &printer;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    // The movie's name: up to 40 of the first bytes, as many as the first byte says.
    size_t const length = size == 0 ? 0 : data[0] % 41;
    std::string name;
    for (size_t i = 1; i <= length && i < size; i++) name += char(data[i] == 0 ? 'A' : data[i]);
    size_t const skip = std::min(size, length + 1);
    world.tree.data_file(SUBTITLE_FILE_NAME, std::string(reinterpret_cast<char const*>(data) + skip, size - skip));
    tv2port::paths_testing::forget_listings();
    MovieSubtitles* subtitles = Subtitles_Open(name.c_str());
    if (subtitles == nullptr) return 0;
    for (unsigned time : {0u, 60u, 3600u, 216000u, 0xFFFFFFFFu}) subtitles->Process(time);
    subtitles->Reset();
    subtitles->Process(0x7FFFFFFF);
    delete subtitles;
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    auto seed = [](std::string const& movie, std::string const& file) {
        std::string bytes(1, char(movie.size()));
        bytes += movie + file;
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    };
    return {
        seed("INTRO", fixtures::subtitle_file("; captions\nBeginMovie INTRO\n"
                                              "<Time=00:00:01:00, Duration=00:00:02:00, Text=\"Hello, world\">\n"
                                              "<Time=00:00:01:30 Position=3:right Color=255:0:0 Text=Ab>\n"
                                              "EndMovie\n")),
        seed("a", fixtures::subtitle_file("beginmovie A\r\n<Text=\"open>\r\n<=1>\r\n<Time>\r\n<Text=x>", false)),
        seed("OUTRO", fixtures::subtitle_file("BeginMovie INTRO\n<Text=i>\nEndMovie\nBeginMovieX OUTRO\n"
                                              "<Position=0x10:Center Time=100:00:00:50 Text=XXXX>\n")),
    };
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    size_t const n = fuzz_growth::base_bytes * size_t(scale);
    std::string many = "\x01" "ABeginMovie A\n";
    while (many.size() < n / 2) many += "<Time=00:00:00:01 Text=\"Wide text that wraps\">\n";
    std::string lines = "\x01" "ABeginMovie A\n";
    while (lines.size() < n / 2) lines += "<Text=" + std::string(3000, 'W') + ">\n";
    std::string sections = "\x01" "A";
    while (sections.size() < n / 2) sections += "BeginMovie B\n<Text=b>\nEndMovie\n";
    sections += "BeginMovie A\n<Text=a>\n";
    auto file = [](std::string const& text) {
        std::string bytes = text.substr(0, 2) + fixtures::subtitle_file(text.substr(2));
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    };
    return {
        {"counts: subtitles of one section", file(many)},
        {"sizes: lines past the line buffer", file(lines)},
        {"counts: sections before the movie's", file(sections)},
    };
}
