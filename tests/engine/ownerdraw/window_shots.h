// What the suites of the owner-drawn window programs share: the program run under a private X
// server, its cell and shot lines read, each shot read back and compared with what the screen
// surface held, and its cells checked against their golden hashes.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/golden_image.h"
#include "tests/fixtures/shot_pixels.h"
#include "tests/fixtures/temp_dir.h"

namespace windowshots {

struct Cell {
    int x = 0, y = 0, w = 0, h = 0;
};

inline fixtures::Frame Region(std::vector<uint16_t> const& px, int width, Cell const& c) {
    return fixtures::Frame::from_rows(px.data() + size_t(c.y) * size_t(width) + size_t(c.x), c.w, c.h, 2,
                                      width * 2);
}

struct Run {
    bool ok = false;
    std::string output;
    std::map<std::string, Cell> cells;
    // Each shot's picture path and where the game's screen lies in it.
    std::map<std::string, std::string> shots;
    // The shown pixels of each shot, in 5-6-5.
    std::map<std::string, std::vector<uint16_t>> shown;
};

// Runs `program` with `artifacts` as its folder under Xvfb and reads its "cell" and "shot" lines;
// `ok` only when every tool is there and the program ended well (failures are reported).
inline Run Run_Program(std::string const& program, std::string const& artifacts, int width, int height) {
    Run run;
    for (char const* tool : {"/usr/bin/Xvfb", "/usr/bin/import", "/usr/bin/xdotool"})
        if (access(tool, X_OK) != 0) {
            ADD_FAILURE() << tool << " is installed by scripts/common.sh (xvfb, imagemagick, xdotool)";
            return run;
        }
    if (std::system(("mkdir -p '" + artifacts + "'").c_str()) != 0) {
        ADD_FAILURE() << "no folder " << artifacts;
        return run;
    }
    tv2test::VirtualDisplay xvfb("1024x768x24");
    if (xvfb.display.empty()) {
        ADD_FAILURE() << "Xvfb could not start";
        return run;
    }
    tv2test::ChildResult const child = tv2test::run_child({"/usr/bin/timeout", "120", program, artifacts},
                                                          {{"DISPLAY", xvfb.display},
                                                           {"SDL_VIDEODRIVER", "x11"},
                                                           {"SDL_AUDIODRIVER", "dummy"},
                                                           {"ASAN_OPTIONS", "detect_leaks=0"}});
    run.output = child.output;
    if (child.status != 0) {
        ADD_FAILURE() << "the X server or the program failed (124: timed out):\n" << child.output;
        return run;
    }
    std::istringstream lines(child.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string word, name;
        in >> word;
        if (word == "cell") {
            Cell c;
            in >> name >> c.x >> c.y >> c.w >> c.h;
            run.cells[name] = c;
        } else if (word == "shot") {
            std::string path;
            double x = 0, y = 0, w = 0, h = 0;
            in >> name >> path >> x >> y >> w >> h;
            EXPECT_EQ(w, double(width)) << "shown at 1:1";
            EXPECT_EQ(h, double(height));
            run.shots[name] = path + " " + std::to_string(int(x)) + " " + std::to_string(int(y));
        }
    }
    run.ok = true;
    return run;
}

// Reads every shot back, checks that it shows what the screen surface held (the dump the program
// wrote as `prefix`-screen-EDITION-SHOT.raw) and that each cell `wanted` for it matches its golden
// hash, entry `prefix`-EDITION-SHOT-CELL.
inline void Check_Shots(Run& run, std::string const& artifacts, std::string const& prefix, int width,
                        int height, fixtures::GoldenTable& golden,
                        std::function<bool(std::string const& shot, std::string const& cell)> const& wanted) {
    tv2test::TempDir dir;
    for (auto const& [name, where] : run.shots) {
        std::istringstream in(where);
        std::string path;
        int x = 0, y = 0;
        in >> path >> x >> y;
        std::string error;
        run.shown[name] = tv2test::shot_pixels_565(path, dir.file("shot.rgb"), x, y, width, height, &error);
        EXPECT_EQ(error, "");
        std::vector<uint16_t> const screen = tv2test::read_pixel_dump(artifacts + "/" + prefix + "-screen-" +
                                                                      TV2_EDITION_WORD + "-" + name + ".raw");
        ASSERT_EQ(screen.size(), run.shown[name].size());
        size_t differ = 0;
        for (size_t i = 0; i < screen.size(); ++i) differ += screen[i] != run.shown[name][i];
        EXPECT_EQ(differ, 0u) << name << ": the window shows the screen surface; shot " << path;
        for (auto const& [cell, c] : run.cells) {
            if (!wanted(name, cell)) continue;
            fixtures::Frame const oracle = Region(screen, width, c);
            std::string const entry = prefix + "-" + TV2_EDITION_WORD + "-" + name + "-" + cell;
            auto result = golden.check(entry, Region(run.shown[name], width, c), &oracle);
            EXPECT_TRUE(result.ok) << result.message << "; the shot is kept: " << path;
        }
    }
}

} // namespace windowshots
