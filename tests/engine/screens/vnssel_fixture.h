// The territory campaign screen's fixture: its map INI, click map, art and campaign, shared by
// the screen's suite and its window program.
#pragma once

#include <cstdint>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "graphics/bsurface.h"
#include "graphics/palette.h"
#include "graphics/pcx.h"
#include "tests/fixtures/online_test_server.h"
#include "tests/fixtures/palette_files.h"
#include "tests/fixtures/shape_files.h"

// Frame f is filled with colour first_colour + f; frames after the first leave a clear ring of
// `ring` pixels at their edges, as a territory's owner art leaves its outline to the highlight.
inline std::vector<uint8_t> VnsSel_Shape(int frames, int width, int height, int first_colour, int ring = 0) {
    std::vector<fixtures::ShapeFrame> list;
    for (int f = 0; f < frames; ++f) {
        fixtures::ShapeFrame frame;
        frame.width = width;
        frame.height = height;
        frame.pixels.assign(size_t(width) * size_t(height), uint8_t(first_colour + f));
        int const clear = f == 0 ? 0 : ring;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if (x < clear || y < clear || x >= width - clear || y >= height - clear)
                    frame.pixels[size_t(y) * size_t(width) + size_t(x)] = 0;
        list.push_back(frame);
    }
    return fixtures::make_shape_file(width, height, list);
}

// An 8-bit click map: `cell(x, y)` is the value of each pixel.
template <class Cell> inline std::vector<uint8_t> VnsSel_Click_Map(int width, int height, Cell cell) {
    BSurface map(width, height, 1);
    auto* pixels = static_cast<unsigned char*>(map.Lock(Point2D{0, 0}));
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels[size_t(y) * size_t(map.Stride()) + size_t(x)] = uint8_t(cell(x, y));
    map.Unlock();
    std::vector<uint8_t> palette = fixtures::palette_file(5);
    PaletteClass pal(palette.data());
    std::vector<uint8_t> block(size_t(width) * size_t(height) * 2 + 4096);
    RAMFileClass file(block.data(), int(block.size()));
    Write_PCX_File(file, map, &pal);
    block.resize(size_t(file.Size()));
    return block;
}

#if TV2_EDITION_QM
inline char const* const VNS_SEL_MAP_INI = "VNSMAPMD.INI";
#else
inline char const* const VNS_SEL_MAP_INI = "VNSMAP.INI";
#endif

// The screen fixture: a 240 by 160 map of twelve 60 by 53 cells (territory k in column k % 4,
// row k / 4), a side bar of 80 and a help bar of 20, so the map lies at (0, 10) of the 320 by 200
// screen; the back button at (250, 160), 60 by 30, in the side bar.
constexpr int VNS_CELL_W = 60, VNS_CELL_H = 53, VNS_RING = 3;
inline int VnsSel_Cell_Value(int x, int y) {
    int const column = x / VNS_CELL_W, row = y / VNS_CELL_H;
    return row < 3 ? row * 4 + column : 200;
}

inline std::string VnsSel_Screen_Ini() {
    std::ostringstream s;
    s << "[MAPS]\n2=WorldMap\n[WorldMap]\nSOV=WorldSov\nALL=WorldSov\n[WorldSov]\nArt_320=ArtSmall\n";
    for (int k = 0; k < 12; k++) s << "Territory" << (k < 10 ? "0" : "") << k << "=T" << k << "\n";
    s << "[ArtSmall]\nSize=240,160\nSideBarSize=80,200\nHelpBarSize=0,20\nTextRect=0,150,240,10\n"
         "TooltipRect=0,140,240,10\nTitleRect=0,0,240,10\nBackTextRect=250,170,60,10\n"
         "BackButtonRectangle=250,150,60,30\nBackButton=vnsbtn.shp\nBackButtonPalette=vnsbtn.pal\n"
         "BackButtonNormalFrame=0\nBackButtonDepressedFrame=1\nClickMap=vnsclick.pcx\nOverlayPrefix=vnster\n"
         "OverlayPalette=vnsover.pal\n";
    for (int k = 0; k < 12; k++)
        s << "[T" << k << "]\nOrigin_320=" << (k % 4) * VNS_CELL_W << "," << (k / 4) * VNS_CELL_H
          << "\nTarget_320=" << (k % 4) * VNS_CELL_W + 25 << "," << (k / 4) * VNS_CELL_H + 20 << "\n";
    // Each list names its category, outcome and emphasis: 1cOe.
    s << "[VoiceOvers]\nWinningThreshold=8\nMegaWinningThreshold=10\nLosingThreshold=3\nMegaLosingThreshold="
         "1\n";
    char const* categories[] = {"OldCycle", "History", "Status", "Territory"};
    char const* outcomes[] = {"Win", "Lose", "Draw"};
    for (int c = 0; c < 4; c++)
        for (int o = 0; o < 3; o++) {
            s << "SOV" << categories[c] << outcomes[o] << "=" << 1000 + c * 100 + o * 10 << "\n";
            s << "SOV" << categories[c] << outcomes[o] << "Emphasis=" << 1000 + c * 100 + o * 10 + 1 << "\n";
        }
    s << "SOVStartup=1900\nSOVTerritorySelect=1901\n";
    s << "[SOUNDS]\nMapEnter=SndEnter\nMapLeave=SndLeave\nMouseCancel=SndCancel\nConflictSelected=SndChosen\n"
         "Canceled=SndCanceled\nTargetZoom=SndZoom\nEmpty=\nTheme=VNSTHEME\nLate=SndLate\n";
    s << "[LAYOUTS]\n1=Targets\n[Targets]\nSOVZoomingTarget=vnszoom.shp,0,0\nSOVTargetPalette=vnsmark.pal\n"
         "SOVTarget=vnsmark.shp\nSOVTargetDividingFrame=2\n";
    return s.str();
}

// Owners by day as sent (0 disputed, 1 Allied, 2 Soviet, 3 none): territory k is Soviet on the
// days where (k + t) is even, Allied otherwise; on the last day 2, 5 and 7 are disputed.
inline std::vector<std::vector<int>> VnsSel_Rows(int days) {
    std::vector<std::vector<int>> rows;
    for (int t = 0; t < days; t++) {
        std::vector<int> row;
        for (int k = 0; k < 12; k++) {
            bool const disputed = t == days - 1 && (k == 2 || k == 5 || k == 7);
            row.push_back(disputed ? 0 : (k + t) % 2 == 0 ? 2 : 1);
        }
        rows.push_back(row);
    }
    return rows;
}

inline tv2test::Bytes VnsSel_Record(std::vector<std::vector<int>> const& rows) {
    tv2test::Bytes territories;
    for (int k = 0; k < int(rows[0].size()); k++) {
        tv2test::VnsWireTerritory w;
        w.seed = std::uint16_t(1000 + k);
        w.unit_count = std::uint8_t(k == 7 ? 7 : 10);
        w.tech_level = std::uint8_t(k == 7 ? 4 : 10);
        w.credits = std::uint16_t(k == 7 ? 5000 : 10000);
        // Territory 7: allies, MCV redeploy and super weapons; bases, crates and short game off;
        // harvester truce, fog and the bridges' bit set, which the choice overrides.
        w.flags = k == 7 ? (1u << 2) | (1u << 3) | (1u << 5) | (1u << 6) | (1u << 9) : 0x10u;
        tv2test::Bytes b = w.bytes();
        territories.insert(territories.end(), b.begin(), b.end());
    }
    return tv2test::vns_record(
        {tv2test::vns_u32("CRTK", std::uint32_t(rows.size() - 1)), tv2test::vns_u32("CYLN", 23),
         tv2test::vns_u32("CYID", 7), tv2test::vns_byte("CMID", 2), tv2test::vns_u32("TICC", 3600),
         tv2test::vns_text("SDSC", "VNS:Short"), tv2test::vns_text("LDSC", "VNS:Long"),
         tv2test::vns_text("WURL", "http://127.0.0.1/cycle"), tv2test::vns_raw("MPVC", territories),
         tv2test::vns_raw("HSVC", tv2test::vns_history(rows))});
}

// Colours far apart for the indexes the fixture's shapes use (6 bits a channel): the overlays'
// frames 0 to 3 white, red, blue and green, the button grey and orange, the marker yellow and the
// zoom magenta. (A generated palette gives neighbouring indexes nearly one colour.)
inline std::vector<uint8_t> VnsSel_Palette() {
    std::vector<uint8_t> palette(768, 0);
    struct Entry {
        int index, r, g, b;
    } const entries[] = {{10, 63, 63, 63}, {11, 63, 0, 0},  {12, 0, 0, 63},  {13, 0, 63, 0},
                         {20, 40, 40, 40}, {21, 63, 32, 0}, {30, 63, 63, 0}, {31, 63, 63, 0},
                         {32, 0, 63, 63},  {33, 0, 63, 63}, {40, 63, 0, 63}, {41, 63, 0, 63}};
    for (Entry const& e : entries) {
        palette[size_t(e.index) * 3] = uint8_t(e.r);
        palette[size_t(e.index) * 3 + 1] = uint8_t(e.g);
        palette[size_t(e.index) * 3 + 2] = uint8_t(e.b);
    }
    return palette;
}

// The screen's files: the map INI, the click map, the twelve territories' overlays (four frames
// of colours 10 to 13, the owners' three inside a clear ring), the back button, the marker, the zoom and
// their palettes.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> VnsSel_Files() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    std::string const ini = VnsSel_Screen_Ini();
    files.emplace_back(VNS_SEL_MAP_INI, std::vector<uint8_t>(ini.begin(), ini.end()));
    files.emplace_back("vnsclick.pcx", VnsSel_Click_Map(240, 160, VnsSel_Cell_Value));
    for (int k = 0; k < 12; k++)
        files.emplace_back("vnster" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".shp",
                           VnsSel_Shape(4, VNS_CELL_W, VNS_CELL_H, 10, VNS_RING));
    files.emplace_back("vnsbtn.shp", VnsSel_Shape(2, 60, 30, 20));
    files.emplace_back("vnsmark.shp", VnsSel_Shape(4, 10, 10, 30));
    files.emplace_back("vnszoom.shp", VnsSel_Shape(2, 20, 20, 40));
    for (char const* pal : {"vnsbtn.pal", "vnsover.pal", "vnsmark.pal"})
        files.emplace_back(pal, VnsSel_Palette());
    return files;
}

// The labels the screen shows; each text is its label.
inline std::vector<std::string> VnsSel_Labels() {
    std::vector<std::string> labels = {"VNS:ReviewingHistory",
                                       "VNS:ReviewingHistoryDay",
                                       "VNS:TerritorySelectToolTip",
                                       "VNS:TerritorySelDispToolTip",
                                       "VNS:AlliedHeldTooltip",
                                       "VNS:SovietHeldTooltip",
                                       "NXL:VNSTerritoryBack",
                                       "VNS:TerritoryPrefix",
                                       "VNS:TerritorySuffix",
                                       "VNS:Long",
                                       "GUI:PlayVNS",
                                       "TXT_BACK"};
    for (int k = 0; k < 12; k++)
        labels.push_back("VNS:WorldMap" + std::string(k < 10 ? "0" : "") + std::to_string(k));
    return labels;
}
