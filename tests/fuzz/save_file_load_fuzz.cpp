// Whole save files into Load_Game over the started demo game: a file as it stands (a compound
// file or the port's container), or a storage made here around CONTENTS bytes from the input.
// After each input the load succeeded or the running game is as it was.
#include <sys/stat.h>

#include "files/cstream.h"
#include "save/saveversioninfo.h"
#include "tests/fuzz/saved_contents_fuzz.h"

namespace {

using namespace saved_contents_fuzz;

char const FILE_NAME[] = "FUZZLOAD.SAV";
char const GOOD_NAME[] = "FUZZGOOD.SAV";

std::string Write_Path(char const* name) {
    char host[4096];
    tv2port::host_path_write(name, host, sizeof host);
    return host;
}

std::vector<uint8_t> File_Bytes(char const* name) {
    std::vector<uint8_t> bytes;
    if (std::FILE* file = std::fopen(Write_Path(name).c_str(), "rb")) {
        unsigned char chunk[65536];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
            bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(file);
    }
    return bytes;
}

void Put_File(char const* name, uint8_t const* data, size_t size) {
    if (std::FILE* file = std::fopen(Write_Path(name).c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
}

// A storage made by the storage layer: the running game's summary, and CONTENTS from the input,
// packed here (`pack`) or taken as packed.
void Put_Storage(uint8_t const* data, size_t size, bool pack) {
    IStorage* storage = nullptr;
    if (FAILED(StgCreateDocfile(u"FUZZLOAD.SAV", 0x1012, 0, &storage)) || storage == nullptr) return;
    SaveVersionInfo info;
    info.Set_Version(SAVE_FILE_VERSION);
    info.Set_Game_Type(int(Session.Type));
    info.Save(storage);
    IStream* contents = nullptr;
    if (SUCCEEDED(storage->CreateStream(u"CONTENTS", 0x1012, 0, 0, &contents)) && contents != nullptr) {
        if (pack) {
            auto* packed = new CStreamClass;
            packed->AddRef();
            packed->Link_Stream(contents);
            if (size > 0) packed->Write(data, ULONG(size), nullptr);
            packed->Unlink_Stream(nullptr);
            packed->Release();
        } else if (size > 0) {
            contents->Write(data, ULONG(size), nullptr);
        }
        contents->Release();
    }
    storage->Commit(0);
    storage->Release();
}

// The demo game saved once: the game every input starts from.
bool Good_Save() {
    static bool const saved = [] {
        if (!Engine()) return false;
        Quiet quiet;
        return Save_Game(GOOD_NAME, u"Fuzz", false);
    }();
    return saved;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Good_Save()) __builtin_trap();
    int const before = Object_CRCs();
    bool loaded = false;
    {
        Quiet quiet;
        std::remove(Write_Path(FILE_NAME).c_str());
        // The first byte says how the rest becomes a file.
        unsigned const mode = size > 0 ? data[0] % 3 : 0;
        uint8_t const* rest = size > 0 ? data + 1 : data;
        size_t const left = size > 0 ? size - 1 : 0;
        if (mode == 0) {
            Put_File(FILE_NAME, rest, left);
        } else {
            Put_Storage(rest, left, mode == 1);
        }
        loaded = Load_Game(FILE_NAME);
    }
    if (!loaded && Object_CRCs() != before) {
        std::fprintf(stderr, "a refused load changed the running game\n");
        __builtin_trap();
    }
    if (loaded) {
        // Back to the game the next input starts from.
        Quiet quiet;
        if (!Load_Game(GOOD_NAME)) __builtin_trap();
    }
    return 0;
}

// The demo game's save file as it stands, its CONTENTS unpacked and packed, and cut.
FuzzSeeds tv2_fuzz_seeds() {
    if (!Good_Save()) return {};
    FuzzSeeds seeds;
    std::vector<uint8_t> file = File_Bytes(GOOD_NAME);
    file.insert(file.begin(), 0);
    seeds.push_back(file);
    std::vector<uint8_t> unpacked;
    {
        tv2test::MemoryStream stream;
        Quiet quiet;
        if (Put_All(&stream, 0)) unpacked = stream.bytes();
    }
    unpacked.insert(unpacked.begin(), 1);
    seeds.push_back(unpacked);
    std::vector<uint8_t> cut = file;
    cut.resize(cut.size() / 2);
    seeds.push_back(cut);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    std::vector<uint8_t> bytes{1};
    size_t const n = base_bytes * size_t(scale);
    while (bytes.size() < n) bytes.push_back(0xA5);
    return {{"a long CONTENTS of one byte", bytes}};
}

const FuzzBound tv2_fuzz_bound = {64.0, size_t(512) << 20};
