// The map probe on the demo data's DEMO20 and the generated DEMO40: what a whole map reads as,
// that what it writes reads back the same in a python model of the file, and that its frames
// repeat.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/map_files.h"
#include "tests/fixtures/temp_dir.h"

namespace {

constexpr bool QM = TV2_EDITION_QM != 0;

// The data set of this edition, written once for the suite, with DEMO40.MAP loose beside it.
class MapProbe : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new tv2test::TempDir;
        tv2test::ChildResult made = tv2test::run_child({DEMODATA_PROGRAM, dir_->path()});
        ASSERT_EQ(made.status, 0) << made.output;
        data_ = dir_->file(QM ? "qm" : "tv2");
        dir_->write(std::string(QM ? "qm" : "tv2") + "/DEMO40.MAP", tv2test::demo40_map_text());
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    // The probe's "key=value" lines, in order (its log lines left out).
    static std::vector<std::string> Run(std::vector<std::string> args) {
        args.insert(args.begin(), {MAP_PROBE_PROGRAM, data_});
        // The probe ends holding the world it read, which the suite's leak check would report.
        tv2test::ChildResult run = tv2test::run_child(args, {{"ASAN_OPTIONS", "detect_leaks=0"}});
        EXPECT_EQ(run.status, 0) << run.output;
        std::vector<std::string> lines;
        std::istringstream in(run.output);
        for (std::string line; std::getline(in, line);) {
            for (char const* key : {"cells=", "in_view=", "zones=", "passability=", "resource=", "terrain=",
                                    "smudges=", "radar=", "frame=", "placement="}) {
                if (line.rfind(key, 0) == 0) lines.push_back(line);
            }
        }
        return lines;
    }

    static std::string Compare(std::string const& a, std::string const& b) {
        tv2test::ChildResult model = tv2test::run_child(
            {"/usr/bin/python3", std::string(TV2_SOURCE_DIR) + "/tests/engine/map/map_file_model.py",
             "compare", a, b});
        EXPECT_EQ(model.status, 0) << model.output;
        return model.output;
    }

    // The python model's lines for a map of this edition's data folder: COMMAND MAP [N], the
    // model's "lines" or "frames".
    static std::vector<std::string> Model(std::vector<std::string> const& args) {
        std::vector<std::string> command = {"/usr/bin/python3",
                                            std::string(TV2_SOURCE_DIR) +
                                                "/tests/engine/map/map_probe_model.py",
                                            args[0],
                                            data_,
                                            args[1],
                                            QM ? "qm" : "tv2"};
        command.insert(command.end(), args.begin() + 2, args.end());
        tv2test::ChildResult model = tv2test::run_child(command);
        EXPECT_EQ(model.status, 0) << model.output;
        std::vector<std::string> lines;
        std::istringstream in(model.output);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    static tv2test::TempDir* dir_;
    static std::string data_;
};

// What the pass after reading gives DEMO40's 6 x 6 field: each stage from the cell's resource
// neighbours (3 at a corner, 5 along an edge, 8 inside: stages 4, 7, 11).
// The stages the map finds for a square resource field of `size` cells from (left, top): 4 at
// the corners, 7 on the edges, 11 inside.
std::string Field_Stages(int left = 45, int top = 35, int size = 6) {
    std::string out;
    int const right = left + size - 1, bottom = top + size - 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            int const edges = (x == left || x == right) + (y == top || y == bottom);
            out += "data " + std::to_string(x) + " " + std::to_string(y) + " 0 -> " +
                   std::to_string(edges == 2   ? 4
                                  : edges == 1 ? 7
                                               : 11) +
                   "\n";
        }
    return out;
}

// DEMO20's two 5 x 5 fields of overlay 27, the rival's from (15, 12) and the player's from
// (17, 20), which the map's own text does not hold: the overlays row by row, then the stages.
std::string Demo20_Field() {
    std::string out;
    for (auto const& [left, top] : {std::pair{15, 12}, std::pair{17, 20}})
        for (int y = top; y < top + 5; ++y)
            for (int x = left; x < left + 5; ++x)
                out += "overlay " + std::to_string(x) + " " + std::to_string(y) + " 255 -> 27\n";
    return out + Field_Stages(15, 12, 5) + Field_Stages(17, 20, 5);
}

// The demo resource's "Value", as the data set's rules file holds it (the skirmish prices it above
// the rules texts' own): DEMO40's field is worth 4 x 5 + 16 x 8 + 16 x 12 = 340 of it.
int Resource_Value(std::string const& data) {
    std::istringstream in(tv2test::read_file(data + (QM ? "/RULESMD.INI" : "/RULES.INI")));
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') inside = line == "[DemoVerdite]";
        if (inside && line.rfind("Value=", 0) == 0) return std::stoi(line.substr(6));
    }
    return -1;
}

tv2test::TempDir* MapProbe::dir_ = nullptr;
std::string MapProbe::data_;

TEST_F(MapProbe, BothMapsReadAsTheirMakersLaidThemOut) {
    struct Case {
        char const* map;
        std::map<std::string, std::string> values;
    } const cases[] = {
        {"DEMO20.MAP",
         {{"cells", "780"},
          {"in_view", "403"},
          {"zones", "4"},
          {"passability", "391,0,0,0,9,0,3,377"},
          // Its two 5 x 5 fields: 2 x (4 x 5 + 12 x 8 + 9 x 12) = 448.
          {"resource", std::to_string(448 * Resource_Value(data_))},
          {"terrain", "0"},
          {"smudges", "0"}}},
        {"DEMO40.MAP",
         {{"cells", "3160"},
          {"in_view", "2343"},
          // Its three trees fill their cells: each is a zone of class 2 of its own.
          {"zones", "7"},
          {"passability", "2302,0,3,0,0,0,38,817"},
          {"resource", std::to_string(340 * Resource_Value(data_))},
          {"terrain", "3"},
          {"smudges", "1"}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.map);
        std::vector<std::string> const lines = Run({c.map});
        ASSERT_EQ(lines.size(), 8u);
        std::map<std::string, std::string> got;
        for (std::string const& line : lines)
            got[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        for (auto const& [key, value] : c.values) EXPECT_EQ(got[key], value) << key;
        EXPECT_EQ(got["radar"].size(), 64u);
        EXPECT_EQ(got["radar"].find_first_not_of("0123456789abcdef"), std::string::npos);
    }
}

// Every summary line but the radar's digest, from the model of the files the probe reads.
TEST_F(MapProbe, TheModelOfTheFilesPrintsTheSameLines) {
    for (char const* map : {"DEMO20.MAP", "DEMO40.MAP"}) {
        SCOPED_TRACE(map);
        std::vector<std::string> lines = Run({map});
        ASSERT_EQ(lines.size(), 8u);
        lines.pop_back();
        EXPECT_EQ(Model({"lines", map}), lines);
    }
}

TEST_F(MapProbe, AWrittenMapReadsBackTheSameAndWritesTheSameBytesAgain) {
    struct Case {
        char const* map;
        std::string changes; // what the python model finds changed from the file as made
    } const cases[] = {
        {"DEMO20.MAP", "cell 18 24 1 0 0 -> 17 0 0\n" + Demo20_Field()},
        {"DEMO40.MAP", Field_Stages()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.map);
        std::string const stem = std::string(c.map).substr(0, 6);
        std::string const first = dir_->file(stem + ".ONE"), second = dir_->file(stem + ".TWO");
        std::string const original = dir_->file(std::string(QM ? "qm/" : "tv2/") + c.map);
        std::vector<std::string> const read = Run({c.map, "--write", first});
        Run({first, "--write", second});
        EXPECT_EQ(tv2test::read_file(first), tv2test::read_file(second));
        // DEMO20 lies in an archive: the model reads the text the demo data made.
        std::string const source = std::string(c.map) == "DEMO20.MAP"
                                       ? dir_->write(stem + ".SRC", tv2test::demo20_map_sections())
                                       : original;
        EXPECT_EQ(Compare(source, first), c.changes);
        EXPECT_EQ(Run({first}), read) << "the written map reads as the first";
    }
}

// Frame 1 grows the field: the queue made as the map was read holds all 36 cells (the file's
// stages are 0), one draw sets a quota of 5, each of the 4 edge cells among them draws twice
// (queued to spread, put back to grow) and the spread pass draws once and finds no ground its
// theater lets the resource take. The next growth is 3000 x 0.3 frames on, so frames 100 and 600
// hold frame 1's cells.
TEST_F(MapProbe, SixHundredFramesOfGrowthRepeatAndAreTheModels) {
    std::vector<std::string> const first = Run({"DEMO40.MAP", "--frames", "600"});
    ASSERT_EQ(first.size(), 11u);
    EXPECT_EQ(first[8].rfind("frame=1 draws=10 cells_sha256=", 0), 0u) << first[8];
    for (size_t i : {9u, 10u})
        EXPECT_EQ(first[i].substr(first[i].find(" draws=")), first[8].substr(first[8].find(" draws=")));
    EXPECT_EQ(first[10].rfind("frame=600 ", 0), 0u);
    EXPECT_EQ(Run({"DEMO40.MAP", "--frames", "600"}), first);

    std::vector<std::string> expected = first;
    expected.erase(expected.begin() + 7); // the radar's digest is not modelled
    EXPECT_EQ(Model({"frames", "DEMO40.MAP", "600"}), expected);
}

// Every demo building type at every cell of DEMO40: the cells whose whole foundation is clear to
// build on, as the map model's clear-to-build rule counts them. The plateau's cliffs, the trees,
// the resource field and the edge of the playing area each refuse some.
TEST_F(MapProbe, BuildingPlacementOverDemo40IsTheModels) {
    std::vector<std::string> lines = Run({"DEMO40.MAP", "--placement"});
    ASSERT_EQ(lines.size(), 8u + 10u);
    std::vector<std::string> const placement(lines.begin() + 8, lines.end());
    std::vector<std::string> const names = {"DEMOYARD", "DEMOPOWR", "DEMOBARR", "DEMOWEAP", "DEMOREFN",
                                            "DEMOGUNT", "DEMOTOWR", "DEMOPRSM", "CABHUT",   "DEMOTECH"};
    std::map<std::string, int> counts;
    for (size_t i = 0; i < placement.size(); ++i) {
        std::string const& line = placement[i];
        ASSERT_EQ(line.rfind("placement=" + names[i] + ",", 0), 0u) << line;
        counts[names[i]] = std::stoi(line.substr(line.find(',') + 1));
    }
    EXPECT_EQ(Model({"placement", "DEMO40.MAP"}), placement);
    // Smaller footprints fit more often; the refinery's gap changes nothing on open ground.
    EXPECT_GT(counts["DEMOPOWR"], counts["DEMOYARD"]);
    EXPECT_EQ(counts["DEMOPOWR"], counts["DEMOBARR"]);
    EXPECT_EQ(counts["DEMOYARD"], counts["DEMOWEAP"]);
    EXPECT_GE(counts["DEMOREFN"], counts["DEMOYARD"]);
    EXPECT_GT(counts["DEMOYARD"], 0);
    // The one-cell towers and turret fit wherever one cell is clear, more often than any wider
    // footprint.
    EXPECT_EQ(counts["DEMOTOWR"], counts["DEMOPRSM"]);
    EXPECT_EQ(counts["DEMOGUNT"], counts["DEMOTOWR"]);
    EXPECT_GT(counts["DEMOTOWR"], counts["DEMOPOWR"]);
}

} // namespace
