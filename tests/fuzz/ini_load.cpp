// INI text from outside (settings, rules, maps, mods): every load mode, every typed getter on
// what loaded, and the digest check must stay inside their buffers; a plain load saved, loaded
// and saved again must give the same bytes.
#include <string>

#include "files/hxini.h"
#include "files/pipe.h"
#include "files/straw.h"
#include "tests/fixtures/ini_texts.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/text_straw.h"

namespace {

// Gathers in memory whatever Save writes. Put answers with the full length even when it appends
// nothing, so a null source never looks like a short write.
struct TextPipe : Pipe {
    std::string text;
    int Put(const void* source, int length) override {
        if (source != nullptr && length > 0) text.append(static_cast<const char*>(source), size_t(length));
        return length;
    }
};

// Saves without a digest argument and traps unless the count Save reports equals the bytes that
// reached the pipe.
std::string Save_Text(INIClass const& ini) {
    TextPipe pipe;
    int count = ini.Save(pipe);
    if (count != int(pipe.text.size())) __builtin_trap();
    return pipe.text;
}

// Looks up a fixed list of section names, so entries under other names are loaded but not read
// here. Most results are dropped: the calls matter for the memory they touch.
void Query_Everything(INIClass& ini) {
    char text[300];
    WCHAR wide[40];
    unsigned char block[64];
    // Walk what loaded through the public lookups, as a reader of the game's data does.
    char const* names[] = {"A", "Digest", "General", "UU", "U", "T", "Options", "Video", "Long"};
    for (char const* section : names) {
        ini.Get_TextBlock(section, text, sizeof text);
        // The block holds 64 bytes while the fuzz target stores up to 300 under "UU", so decoding
        // has to stop at the buffer's end.
        ini.Get_UUBlock(section, block, sizeof block);
        for (int i = 0; i < ini.Entry_Count(section); i++) {
            char const* entry = ini.Get_Entry(section, i);
            if (entry == nullptr) __builtin_trap();
            ini.Get_Int(section, entry, 0);
            ini.Get_Hex(section, entry, 0);
            ini.Get_Float(section, entry, 0);
            ini.Get_Bool(section, entry, false);
            ini.Get_Rect(section, entry, TRect<int>{1, 2, 3, 4});
            ini.Get_Point(section, entry, TPoint3D<float>{0, 0, 0});
            ini.Get_UnicodeString(section, entry, u"", wide, 39);
            ini.ReadStringtableEntry(section, entry, wide, 40);
            // The limit is 9 although the array holds 300, so long values get cut; a length above
            // 8 would leave no room for the terminator.
            int n = ini.Get_String(section, entry, "", text, 9);
            if (n > 8) __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a mode byte, data[0] would be read out of bounds and size - 1 would wrap.
    if (size == 0) return 0;
    // Only the low three bits count: 1 fills the database before the load, 2 and 4 are Load's two
    // flags. Mode 5 is thus a merge with the second flag set.
    uint8_t const mode = data[0];
    std::string const text(reinterpret_cast<const char*>(data + 1), size - 1);

    HXINIClass ini;
    if ((mode & 1) != 0) ini.Put_String("A", "before", "1");
    TextStraw straw(text);
    ini.Load(straw, (mode & 2) != 0, (mode & 4) != 0);
    Query_Everything(ini);
    Save_Text(ini);

    // Compares two saves, not a save with the input, because loading may drop layout that the
    // first save no longer shows.
    if ((mode & 7) == 0) {
        std::string const first = Save_Text(ini);
        INIClass again;
        TextStraw saved(first);
        again.Load(saved);
        if (Save_Text(again) != first) __builtin_trap();
    }

    // The block takes raw bytes by length, zeros included, while the text below ends at its first
    // zero byte. Both sections are in the list queried next.
    ini.Put_UUBlock("UU", text.data(), int(text.size() < 300 ? text.size() : 300));
    ini.Put_TextBlock("T", text.c_str());
    Query_Everything(ini);
    ini.Get_Unique_ID();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    std::vector<std::string> texts = fixtures::ini_edge_texts();
    texts.push_back(fixtures::kept_ini_text().source);
    texts.push_back(fixtures::small_rules_text());
    texts.push_back(fixtures::large_rules_text(20, 7));
    {
        HXINIClass digested;
        TextStraw straw(texts.back());
        digested.Load(straw);
        TextPipe pipe;
        digested.Save(pipe, true);
        texts.push_back(pipe.text);
    }
    FuzzSeeds seeds;
    for (size_t i = 0; i < texts.size(); i++) {
        // Mode 0 alone reaches the round trip; 5 reaches the merge.
        for (uint8_t mode : {0, 2, 4, 5}) {
            std::vector<uint8_t> seed{uint8_t(mode)};
            seed.insert(seed.end(), texts[i].begin(), texts[i].end());
            seeds.push_back(seed);
        }
    }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    auto in_mode = [](uint8_t mode, std::string text) {
        std::vector<uint8_t> input{mode};
        input.insert(input.end(), text.begin(), text.end());
        return input;
    };
    std::string entries = "[A]\n", sections, digest = "[Digest]\n";
    for (size_t i = 0; entries.size() < n; ++i)
        entries += "e" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    for (size_t i = 0; sections.size() < n; ++i) sections += "[S" + std::to_string(i) + "]\nk=v\n";
    for (size_t i = 1; digest.size() < n; ++i)
        digest += std::to_string(i) + "=QUJDREVGR0hJSktMTU5PUFFSU1RVVldY\n";
    std::string line = "[A]\nk=" + std::string(n, 'v') + "\n";
    // Names repeat after 5000 lines: e0=0 is later followed by e0=5000. Lines grow with the scale
    // while distinct entries stop at 5000.
    std::string replaced = "[A]\n";
    for (size_t i = 0; replaced.size() < n; ++i)
        replaced += "e" + std::to_string(i % 5000) + "=" + std::to_string(i) + "\n";
    return {
        {"counts: entries of one section", in_mode(0, entries)},
        {"counts: entries kept with their layout", in_mode(4, entries)},
        {"counts: entries merged into a loaded database", in_mode(1, entries)},
        {"counts: entries replaced in a merge", in_mode(1, replaced)},
        {"counts: sections", in_mode(0, sections)},
        {"sizes: one long line", in_mode(2, line)},
        {"counts: lines of a block", in_mode(0, digest)},
    };
}
