// A hundred generated warheads and a hundred weapons: two processes print the same members and
// CRCs, the python model prints them too, and one changed key changes only its own type's CRC.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// getline drops the newline and gives no extra entry after a final one, so "a\nb" and "a\nb\n"
// both become two lines, and empty text becomes none.
std::vector<std::string> Lines(std::string const& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The mode "ini" gives the rules text and "dump" the listing expected from it, so both calls must
// get the same seed and change to describe the same rules.
std::string Model(char const* mode, unsigned seed, std::string const& change = "") {
    std::vector<std::string> argv = {"/usr/bin/python3", COMBAT_MODEL, mode, TV2_EDITION_WORD,
                                     std::to_string(seed)};
    // An empty change adds no argument at all, rather than an empty one.
    if (!change.empty()) argv.push_back(change);
    tv2test::ChildResult const run = tv2test::run_child(argv);
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
}

// The dump program over the rules text, its standard error left out.
std::vector<std::string> Dumped(std::string const& rules, tv2test::TempDir const& dir,
                                std::string const& name) {
    std::string const path = dir.write(name + ".ini", rules);
    std::string const out = dir.file(name + ".txt");
    // The shell is there for the redirections, and exec puts the dump program in its place, so the
    // status checked below is the program's own. The paths stand in single quotes and must not
    // contain one.
    tv2test::ChildResult const run = tv2test::run_child(
        {"/bin/sh", "-c",
         std::string("exec '") + COMBAT_DUMP_PROGRAM + "' '" + path + "' > '" + out + "' 2>/dev/null"});
    EXPECT_EQ(run.status, 0) << run.output;
    return Lines(tv2test::read_file(out));
}

std::map<std::string, std::string> Crcs(std::vector<std::string> const& lines) {
    std::map<std::string, std::string> crcs;
    for (std::string const& line : lines) {
        // The five characters of ".CRC=" are skipped: "WH3.CRC=AB" becomes the key "WH3" with the
        // value "AB".
        size_t const at = line.find(".CRC=");
        if (at != std::string::npos) crcs[line.substr(0, at)] = line.substr(at + 5);
    }
    return crcs;
}

void Expect_Same(std::vector<std::string> const& dumped, std::vector<std::string> const& modelled) {
    // Without this, two empty listings would count as equal.
    ASSERT_FALSE(modelled.empty());
    // The shared lines are compared before the lengths, so that a missing or extra line is
    // reported at the first place the listings part, not just as a different total.
    size_t const common = std::min(dumped.size(), modelled.size());
    for (size_t i = 0; i < common; ++i) ASSERT_EQ(dumped[i], modelled[i]) << "line " << i + 1;
    EXPECT_EQ(dumped.size(), modelled.size());
}

TEST(CombatTypes, AHundredOfEachAgreeBetweenProcessesAndWithThePythonModel) {
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        tv2test::TempDir dir;
        std::string const rules = Model("ini", seed);
        std::vector<std::string> const first = Dumped(rules, dir, "first");
        std::vector<std::string> const second = Dumped(rules, dir, "second");
        EXPECT_EQ(first, second);
        Expect_Same(first, Lines(Model("dump", seed)));
        // The map holds a name once, so 200 entries mean 200 differently named types.
        EXPECT_GE(Crcs(first).size(), 200u);
    }
}

TEST(CombatTypes, OneChangedKeyChangesOnlyItsTypesCrc) {
    tv2test::TempDir dir;
    std::map<std::string, std::string> const before = Crcs(Dumped(Model("ini", 3), dir, "before"));
    for (char const* change : {"WH17.Verses=10%,20%,30%", "WH3.ShakeXhi=4321", "WP40.Damage=12345",
                               "WP7.ROF=77", "WP12.LaserDuration=-77"}) {
        SCOPED_TRACE(change);
        std::string const text = change;
        // "WH17.Verses=10%,20%,30%" gives "WH17", the same form of name that Crcs uses as its key.
        std::string const type = text.substr(0, text.find('.'));
        std::vector<std::string> const lines = Dumped(Model("ini", 3, change), dir, "after");
        Expect_Same(lines, Lines(Model("dump", 3, change)));
        std::map<std::string, std::string> const after = Crcs(lines);
        // A lost or added type stops the test here, before the lookups by name, as at() throws for
        // a name it lacks.
        ASSERT_EQ(after.size(), before.size());
        for (auto const& [name, crc] : before) {
            if (name == type) {
                EXPECT_NE(after.at(name), crc);
            } else {
                EXPECT_EQ(after.at(name), crc) << name;
            }
        }
    }
}

} // namespace
