// tv2_map_probe_<edition> DATA MAP [--write OUT] [--frames N] [--placement] [--tiles]: reads a whole map file
// with the rules and theater of a data folder, in the scenario reader's order, and prints what it holds.
//   cells= in_view= zones= passability=C0,...,C7 resource= terrain= smudges= radar=SHA256
//   --write OUT  writes the map back in the writer's order
//   --frames N   runs the map's frame calls with growth and spreading on, printing draws= (the
//                scenario generator's draws so far) and cells_sha256= after frames 1, 100 and N
//   --placement  prints placement=TYPE,COUNT for every building type: the map cells where the type
//                may be placed, for no house
//   --tiles      prints tiles_sha256= over every cell's tile, sub-tile, level and ramp
// MAP is a file of the data folder or of its archives.
#include <dirent.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "buildings/builtype.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "files/mixfile.h"
#include "files/pipe.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/videomode.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overlay.h"
#include "map/smudge.h"
#include "map/terrain.h"
#include "game/scenflags.h"
#include "map/verdite.h"
#include "rules/rules.h"
#include "tests/engine/map/tile_digest.h"
#include "winport/core/paths.h"

// The probe exits holding the whole world it read; that is not a leak worth reporting.
extern "C" __attribute__((visibility("default"), used)) char const* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

constexpr bool QM = TV2_EDITION_QM != 0;

std::string Hex(unsigned char const* digest) {
    char text[2 * SHA256_DIGEST_LENGTH + 1];
    for (int i = 0; i < SHA256_DIGEST_LENGTH; ++i) std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
    return text;
}

// Counts the scenario generator's draws by following its table position (each frame draws far
// fewer than the table's 250 words).
struct DrawCounter {
    int last = 0;
    long total = 0;
    void Start() { last = Scen->RandomNumber.Position; }
    void Step() {
        int const now = Scen->RandomNumber.Position;
        total += (now - last + Random2Class::TABLE_SIZE) % Random2Class::TABLE_SIZE;
        last = now;
    }
};

bool Load_Ini(char const* name, HXINIClass& ini, bool digest) {
    HXFileClass file(name);
    if (!file.Is_Available()) return false;
    return ini.Load(file, digest) != 0;
}

std::string Cells_Sha256() {
    std::vector<unsigned char> bytes;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        int const tile = cell->IsoTileTypeIndex;
        int const overlay = cell->OverlayTypeIndex;
        for (int shift : {0, 8, 16, 24}) bytes.push_back(static_cast<unsigned char>(unsigned(tile) >> shift));
        for (int shift : {0, 8, 16, 24})
            bytes.push_back(static_cast<unsigned char>(unsigned(overlay) >> shift));
        bytes.push_back(cell->OverlayData);
        bytes.push_back(static_cast<unsigned char>(cell->Level));
    }
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(bytes.data(), bytes.size(), digest);
    return Hex(digest);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATA MAP [--write OUT] [--frames N] [--placement] [--tiles]\n",
                     argv[0]);
        return 2;
    }
    char const* out = nullptr;
    int frames = 0;
    bool placement = false;
    bool tiles = false;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--placement") == 0) {
            placement = true;
        } else if (std::strcmp(argv[i], "--tiles") == 0) {
            tiles = true;
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }

    tv2port::set_data_dir(argv[1]);
    std::vector<std::string> names;
    if (DIR* dir = opendir(argv[1])) {
        while (dirent* entry = readdir(dir)) {
            std::string const name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".MIX") == 0) names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::unique_ptr<MixFileClass>> archives;
    for (std::string const& name : names) {
        archives.push_back(std::make_unique<MixFileClass>(name.c_str(), nullptr));
        archives.back()->Cache();
    }

    BSurface visible(64, 64, 2);
    PrimaryColorMode = 2;
    VisibleSurface = &visible;

    HXINIClass rules;
    if (!Load_Ini(QM ? "RULESMD.INI" : "RULES.INI", rules, false)) {
        std::fprintf(stderr, "no rules in %s\n", argv[1]);
        return 1;
    }
    // The art names which types take theater art, as the resource overlays do.
    RulesClass::Load_Art_INI();
    Rule = new RulesClass;
    Rule->Initialize(rules);

    HXINIClass ini;
    if (!Load_Ini(argv[2], ini, false)) {
        std::fprintf(stderr, "no map %s\n", argv[2]);
        return 1;
    }
    Scen = new ScenarioClass;
    std::snprintf(Scen->FileName, sizeof Scen->FileName, "%s", argv[2]);
    Map.One_Time();
    Map.Init_Clear();
    GameActive = true;
    ScenarioInit = 1;
    NewINIFormat = 4;

    // The map steps of the scenario reader: the map, its overlays and trees, then the smudges,
    // then the pass over everything.
    if (!Map.Read_INI(ini)) {
        std::fprintf(stderr, "the map %s does not read\n", argv[2]);
        return 1;
    }
    OverlayClass::Read_INI(ini);
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Recalc_Attributes(-1);
    TerrainClass::Read_INI(ini);
    VerditeClass::Init_Verdite_Growth_System();
    VerditeClass::Init_Verdite_Spread_System();
    SmudgeClass::Read_INI(ini);
#if TV2_EDITION_QM
    Map.TotalValue = Map.Overpass(true);
#else
    Map.TotalValue = Map.Overpass();
#endif
    // The set-up after a scenario's data: zones and subzones of the cells as read.
    Map.Compute_Zone_Connections();
    Map.Zone_Reset();
    Map.Reset_All_Subzones();
    ScenarioInit = 0;

    int cells = 0, in_view = 0, smudges = 0;
    int classes[8] = {};
    std::vector<unsigned char> radar;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        ++cells;
        if (cell->Passability >= 0 && cell->Passability < 8) ++classes[cell->Passability];
        if (cell->SmudgeTypeIndex >= 0) ++smudges;
        RGBClass ground, object;
        cell->Cell_Color(ground, object);
        for (RGBClass const& c : {ground, object}) radar.insert(radar.end(), {c.Red, c.Green, c.Blue});
    }
    Map.Reset_Local_Iterator();
    while (Map.Local_Iterate() != nullptr) ++in_view;
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(radar.data(), radar.size(), digest);
    std::printf("cells=%d\nin_view=%d\nzones=%d\npassability=", cells, in_view, Map.ZoneCount);
    for (int i = 0; i < 8; ++i) std::printf(i < 7 ? "%d," : "%d\n", classes[i]);
    std::printf("resource=%d\nterrain=%d\nsmudges=%d\nradar=%s\n", Map.TotalValue, Terrains.Count(), smudges,
                Hex(digest).c_str());

    if (tiles) std::printf("tiles_sha256=%s\n", tv2test::Tile_Digest().c_str());

    if (placement) {
        for (int i = 0; i < BuildingTypes.Count(); ++i) {
            int accepted = 0;
            Map.Reset_Iterator();
            while (CellClass* cell = Map.Iterate())
                accepted += BuildingTypes[i]->Legal_Placement(cell->CellID, nullptr);
            std::printf("placement=%s,%d\n", BuildingTypes[i]->IDName, accepted);
        }
    }

    if (out != nullptr) {
        HXINIClass written;
        Map.Write_INI(written);
        OverlayClass::Write_INI(written);
        TerrainClass::Write_INI(written);
        SmudgeClass::Write_INI(written);
        std::vector<char> bytes(1 << 22);
        BufferPipe pipe(bytes.data(), int(bytes.size()));
        int const length = written.Save(pipe);
        FILE* file = std::fopen(out, "wb");
        if (file == nullptr || length <= 0 ||
            std::fwrite(bytes.data(), 1, size_t(length), file) != size_t(length)) {
            std::fprintf(stderr, "cannot write %s\n", out);
            if (file != nullptr) std::fclose(file);
            return 1;
        }
        std::fclose(file);
    }

    if (frames > 0) {
        Special.IsVerditeGrows = true;
        Special.IsVerditeSpreads = true;
        Scen->Special = Special;
        Scen->VerditeGrowthEnabled = true;
        DrawCounter draws;
        draws.Start();
        for (int frame = 1; frame <= frames; ++frame) {
            Map.Logic();
            VerditeClass::Verdite_Growth();
            VerditeClass::Verdite_Spread();
            for (int i = 0; i < Terrains.Count(); ++i) Terrains[i]->AI();
            ++Frame;
            draws.Step();
            if (frame == 1 || frame == 100 || frame == frames)
                std::printf("frame=%d draws=%ld cells_sha256=%s\n", frame, draws.total,
                            Cells_Sha256().c_str());
        }
    }
    return 0;
}
