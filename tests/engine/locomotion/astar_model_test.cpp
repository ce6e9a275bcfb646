// The cell search and its smoothing against the python3 model beside this file on seeded grids:
// open ground, scattered blocks and costly cells, rooms, mazes of several widths and serpentines.
// networkx on the same grids says where a path exists and how short it can be.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "locomotion/astar.h"
#include "map/map.h"
#include "tests/engine/locomotion/grid_foot.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace astar_model_test {

using tv2test::Grid;
using tv2test::GridFoot;

// The grid of one seed: its kind is seed % 5.
Grid Seeded_Grid(unsigned seed) {
    // Unsigned multiplication wraps, so neighbouring seeds start the generator far apart. Numbers
    // are taken straight from mt19937 with a remainder, since the results of the standard
    // distributions differ between libraries; a seed therefore gives the same grid everywhere.
    std::mt19937 random(seed * 2654435761u + 17u);
    // Both ends are included: pick(1, 3) gives 1, 2 or 3. Adding, removing or reordering a call
    // shifts every later draw and so changes the grid of that seed.
    auto pick = [&](int lo, int hi) { return lo + int(random() % unsigned(hi - lo + 1)); };
    int const w = pick(12, 40), h = pick(12, 40);
    Grid grid(w, h);
    switch (seed % 5) {
    case 0:
        break;
    case 1: {
        // The share of blocked cells steps through 10, 20, 30 and 40 percent. Seed 11 gives 11 / 5
        // = 2, so 30 percent: rolls 0 to 29 block the cell and 30 to 35 give it one of the answers
        // 1 to 6.
        int const percent = 10 + int(seed / 5 % 4) * 10;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int const roll = pick(0, 99);
                if (roll < percent)
                    grid.Block(x, y, MOVE_NO);
                else if (roll < percent + 6)
                    grid.Block(x, y, MoveType(pick(1, 6)));
            }
        }
        break;
    }
    case 2: {
        int const room = pick(4, 8);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (x % room == room - 1 || y % room == room - 1) grid.Block(x, y);
            }
        }
        // One door in every wall piece between two rooms.
        for (int y = 0; y < h; y += room) {
            // The offset stops at room - 2, which keeps the door off the crossing of two walls. At
            // the lower edge the last room may be cut short, and the clamp to h - 1 keeps its door
            // on the grid.
            for (int x = room - 1; x < w; x += room)
                grid.Block(x, std::min(h - 1, y + pick(0, room - 2)), MOVE_OK);
        }
        for (int x = 0; x < w; x += room) {
            for (int y = room - 1; y < h; y += room)
                grid.Block(std::min(w - 1, x + pick(0, room - 2)), y, MOVE_OK);
        }
        break;
    }
    case 3: {
        // A maze carved on a coarse lattice, each passage `wide` cells across.
        int const wide = 1 + int(seed / 5 % 8);
        int const pitch = wide + 1;
        int const cw = std::max(1, (w - 1) / pitch), ch = std::max(1, (h - 1) / pitch);
        // The maze starts solid and passages are cut out of it, so whatever is not carved stays
        // wall, including the outer border.
        for (auto& answer : grid.Answers) answer = MOVE_NO;
        std::vector<char> seen(size_t(cw * ch), 0);
        std::vector<int> stack{0};
        seen[0] = 1;
        auto open_block = [&](int x0, int y0, int bw, int bh) {
            for (int y = y0; y < y0 + bh && y < h; ++y) {
                for (int x = x0; x < x0 + bw && x < w; ++x) grid.Block(x, y, MOVE_OK);
            }
        };
        open_block(1, 1, wide, wide);
        // Depth-first carving with backtracking: the stack holds the way back to the first block.
        // A block is entered only while unseen, so the passages form a tree with a single chain of
        // blocks between any two, and the loop ends once all have been visited.
        while (!stack.empty()) {
            int const at = stack.back();
            int const ax = at % cw, ay = at / cw;
            int options[4], count = 0;
            int const dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
            for (int d = 0; d < 4; ++d) {
                int const nx = ax + dx[d], ny = ay + dy[d];
                if (nx >= 0 && ny >= 0 && nx < cw && ny < ch && !seen[size_t(ny * cw + nx)])
                    options[count++] = d;
            }
            if (count == 0) {
                stack.pop_back();
                continue;
            }
            int const d = options[pick(0, count - 1)];
            int const nx = ax + dx[d], ny = ay + dy[d];
            seen[size_t(ny * cw + nx)] = 1;
            // The smaller coordinate is the left or upper block of the pair, so one rectangle
            // serves all four directions.
            int const x0 = 1 + std::min(ax, nx) * pitch, y0 = 1 + std::min(ay, ny) * pitch;
            // The long side covers both blocks and the wall between them. With wide = 4, pitch is
            // 5 and 2 * 5 - 1 = 9 = 4 + 1 + 4.
            open_block(x0, y0, dx[d] != 0 ? 2 * pitch - 1 : wide, dy[d] != 0 ? 2 * pitch - 1 : wide);
            stack.push_back(ny * cw + nx);
        }
        break;
    }
    default: {
        int const gap = pick(1, 3);
        bool far = true;
        // Each wall spans the height but for one cell, at the bottom and the top in turn, so a
        // path across must run the length of every corridor. With gap 2 the walls stand at x = 1,
        // 4, 7 and so on.
        for (int x = 1; x < w; x += gap + 1) {
            for (int y = 0; y < h; ++y) {
                if (far ? y != h - 1 : y != 0) grid.Block(x, y);
            }
            far = !far;
        }
        break;
    }
    }
    return grid;
}

// Open cells, in a seeded order, to start and end on.
std::vector<Cell> Open_Cells(Grid const& grid, unsigned seed) {
    std::vector<Cell> cells;
    for (int y = 0; y < grid.H; ++y) {
        for (int x = 0; x < grid.W; ++x) {
            // Costly cells are left out: a search may cross them but never starts or ends on one.
            if (grid.Answer(x, y) == MOVE_OK) cells.push_back(Cell(short(x), short(y)));
        }
    }
    std::mt19937 random(seed + 99u);
    // The shuffle is written out because the order std::shuffle gives is left to the library.
    for (size_t i = cells.size(); i > 1; --i) std::swap(cells[i - 1], cells[random() % i]);
    return cells;
}

// These words go into lines compared as whole text with the model's output, so changing one here
// breaks the match.
char const* Cause(AStarClass::FailType fail) {
    switch (fail) {
    case AStarClass::FAIL_SAME_CELL:
        return "same";
    case AStarClass::FAIL_STEP_LIMIT:
        return "limit";
    case AStarClass::FAIL_QUEUE_EMPTY:
        return "empty";
    case AStarClass::FAIL_TEN_THOUSAND:
        return "tenthousand";
    case AStarClass::FAIL_AT_START:
        return "atstart";
    default:
        return "other";
    }
}

// The engine answers every case first, while the same grids and cases are gathered as text. The
// model then runs once over that text, and its lines are matched to the engine's by their order.
TEST(AStarModel, TheEngineSearchesAsTheModelOnSeededGrids) {
    tv2test::Fresh_Grid_Map();
    tv2test::TempDir dir;
    std::string const path = dir.path() + "/cases";
    std::ostringstream cases;
    std::vector<std::string> engine;
    std::vector<int> capacities;
    for (unsigned seed = 0; seed < 200; ++seed) {
        Grid const grid = Seeded_Grid(seed);
        GridFoot foot(grid);
        cases << "grid " << grid.W << " " << grid.H << "\n";
        for (int y = 0; y < grid.H; ++y) {
            for (int x = 0; x < grid.W; ++x) cases << int(grid.Answer(x, y));
            cases << "\n";
        }
        std::vector<Cell> const open = Open_Cells(grid, seed);
        if (open.size() < 2) continue;
        for (int c = 0; c < 3; ++c) {
            // The remainder lets a grid with few open cells still give three pairs. The two
            // indices are neighbours modulo at least 2, so start and end differ: with 3 cells the
            // pairs are 0-1, 2-0 and 1-2.
            Cell const a = open[size_t(2 * c) % open.size()], b = open[size_t(2 * c + 1) % open.size()];
            // The third case has a short buffer to exercise cut paths; the second has a step limit
            // on every seventh seed.
            int const capacity = c == 2 ? 12 : 4000;
            int const max_steps = c == 1 && seed % 7 == 0 ? 40 : -1;
            cases << "case " << a.X << " " << a.Y << " " << b.X << " " << b.Y << " " << capacity << " "
                  << max_steps << "\n";
            std::vector<FacingType> buffer(size_t(capacity), FACING_NONE);
            // Search is shared by all cases, and the expansion count is part of the compared line,
            // so each case starts from a cleared state.
            Search.Clear();
            Search.Avoidance = AVOID_NONE;
            PathStruct* found = Search.Find_Path_Regular(GridFoot::At(a.X, a.Y), GridFoot::At(b.X, b.Y),
                                                         &foot, buffer.data(), capacity, max_steps, false);
            std::string line;
            if (found == nullptr) {
                line =
                    std::string("null ") + Cause(Search.LastFail) + " " + std::to_string(Search.Expansions);
            } else {
                line = "path " + std::to_string(found->Length) + " " + std::to_string(found->Cost) + " " +
                       std::to_string(Search.Expansions) + " ";
                // Length is one more than the number of facings printed: a Length of 5 gives four
                // facings, with spaces only between them.
                for (int i = 0; i < found->Length - 1; ++i)
                    line += std::to_string(int(found->Facings[i])) + (i + 2 < found->Length ? " " : "");
            }
            engine.push_back(line);
            capacities.push_back(capacity);
        }
    }
    std::FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::string const text = cases.str();
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    auto model = tv2test::run_child(
        {"/usr/bin/python3", std::string(TV2_SOURCE_DIR) + "/tests/engine/locomotion/astar_model.py", path});
    ASSERT_EQ(model.status, 0) << model.output;
    std::istringstream lines(model.output);
    std::string line;
    size_t next = 0;
    int reachable = 0, optimal = 0, found_paths = 0;
    double worst = 1.0;
    std::string last_engine;
    while (std::getline(lines, line)) {
        if (line.rfind("graph ", 0) == 0) {
            int has = 0, shortest = 0;
            std::sscanf(line.c_str(), "graph %d %d", &has, &shortest);
            // Only the uncut, unlimited searches say whether a path exists.
            bool const plain =
                last_engine.rfind("null limit", 0) != 0 && last_engine.rfind("null same", 0) != 0;
            // A graph line speaks of the case line before it, whose index is next - 1. Before any
            // case line last_engine is empty, so got is false and that index is not used.
            bool const got = last_engine.rfind("path ", 0) == 0;
            if (plain) {
                EXPECT_EQ(got, has == 1) << "case " << next << ": " << last_engine;
            }
            if (got && has == 1) {
                int length = 0;
                std::sscanf(last_engine.c_str(), "path %d", &length);
                reachable++;
                // A path that fills its buffer may have been cut, so its length proves nothing.
                // With capacity 12 only lengths up to 11 are measured.
                if (capacities[next - 1] > length) {
                    found_paths++;
                    EXPECT_GE(length - 1, shortest) << "case " << next;
                    if (length - 1 == shortest) optimal++;
                    worst = std::max(worst, double(length - 1) / std::max(1, shortest));
                }
            }
            continue;
        }
        ASSERT_LT(next, engine.size());
        EXPECT_EQ(engine[next], line) << "case " << next;
        last_engine = engine[next];
        next++;
    }
    // The check inside the loop catches surplus model lines; this one catches missing ones.
    EXPECT_EQ(next, engine.size());
    std::printf(
        "astar model: %zu cases, %d reachable; of %d whole short paths %d are shortest, worst ratio %.3f\n",
        engine.size(), reachable, found_paths, optimal, worst);
    Map.Free_Cells();
}

} // namespace astar_model_test
