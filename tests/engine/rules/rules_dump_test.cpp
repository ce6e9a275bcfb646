// The dump of the rules object after reading generated rules texts equals the independent python
// model's, line for line, for the demo texts, texts naming every key with odd spellings, a large
// text, many object types with the art archive they load from, and many techno types, whose CRCs
// agree between processes and follow their own keys.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/building_texts.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/object_texts.h"
#include "tests/fixtures/rules_texts.h"
#include "tests/fixtures/techno_texts.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// The word is wrapped in a string because comparing two character arrays with == would compare
// their addresses and not their text.
bool Expansion() {
    return std::string(TV2_EDITION_WORD) == "qm";
}

// The line break at the end of the text adds no empty last line, and an empty text gives no lines
// at all. The emptiness check on the model's output relies on that.
std::vector<std::string> Lines(std::string const& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs `program` with the two files, its standard error left out.
std::string Output_Of(std::vector<std::string> const& argv, tv2test::TempDir const& dir,
                      std::string const& name) {
    // With exec the program takes the place of the shell, so the status checked below is the
    // program's own.
    std::string command = "exec";
    // Each word stands in single quotes, which keeps spaces intact but means that no word may
    // itself contain a single quote.
    for (std::string const& word : argv) command += " '" + word + "'";
    command += " > '" + dir.file(name) + "' 2>/dev/null";
    tv2test::ChildResult run = tv2test::run_child({"/bin/sh", "-c", command});
    // This check does not stop the test, so after a failed run the caller goes on with whatever
    // the program had written up to then.
    EXPECT_EQ(run.status, 0) << command << "\n" << run.output;
    return tv2test::read_file(dir.file(name));
}

// With an archive, both read the types' art from it.
void Compare_With_Model(fixtures::RulesTexts const& texts, std::vector<uint8_t> const& archive = {}) {
    // The folder must outlast both programs, as it holds their inputs and their captured outputs.
    tv2test::TempDir dir;
    // The order is the one the dump program expects on its command line: RULES, then ART, then
    // MIX.
    std::vector<std::string> files = {dir.write("RULES.INI", texts.rules.text()),
                                      dir.write("ART.INI", texts.art.text())};
    // Without an archive the argument is left out altogether, and the dump then runs without
    // opening one.
    if (!archive.empty()) files.push_back(dir.write("ART.MIX", archive));
    std::vector<std::string> dump = {RULES_DUMP_PROGRAM};
    // The model takes the edition as an argument, whereas the dump program has its edition built
    // in.
    std::vector<std::string> model = {"/usr/bin/python3", RULES_MODEL, TV2_EDITION_WORD};
    dump.insert(dump.end(), files.begin(), files.end());
    model.insert(model.end(), files.begin(), files.end());
    std::vector<std::string> const dumped = Lines(Output_Of(dump, dir, "dump.txt"));
    std::vector<std::string> const modelled = Lines(Output_Of(model, dir, "model.txt"));
    // If both programs printed nothing the loop and the size check would pass, so an empty model
    // output has to end the comparison here.
    ASSERT_FALSE(modelled.empty());
    // The shared part is compared before the lengths, so that a missing or extra line is reported
    // at the place where the outputs first part. A bare difference in length would not show where
    // that is.
    size_t const common = std::min(dumped.size(), modelled.size());
    for (size_t i = 0; i < common; ++i) {
        ASSERT_EQ(dumped[i], modelled[i]) << "line " << i + 1;
    }
    // Catches the case where one output is the beginning of the other, which the loop cannot see.
    EXPECT_EQ(dumped.size(), modelled.size());
}

TEST(RulesDump, DemoTextsMatchTheModel) {
    Compare_With_Model(fixtures::rules_demo(Expansion()));
}

TEST(RulesDump, EveryKeyWithOddSpellingsMatchesTheModel) {
    // Each seed gives another generated text, and the trace names the seed so that a failure can
    // be repeated.
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Compare_With_Model(fixtures::rules_full(Expansion(), seed));
    }
}

TEST(RulesDump, LargeTextMatchesTheModel) {
    Compare_With_Model(fixtures::rules_large(Expansion(), 1, 7));
}

TEST(RulesDump, ObjectTypesAndTheirArtMatchTheModel) {
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        fixtures::ObjectTypeTexts const types = fixtures::object_types(Expansion(), 200, seed);
        // The texts and the archive come from the same generated value, so they must be passed on
        // together.
        Compare_With_Model(types.texts, types.art_archive);
    }
}

TEST(RulesDump, TechnoTypesMatchTheModel) {
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        fixtures::TechnoTypeTexts const types = fixtures::techno_types(Expansion(), 100, seed);
        // The dump has a CRC line for each techno type, so a match here means that the model
        // arrives at the same CRCs too.
        Compare_With_Model(types.texts, types.art_archive);
    }
}

TEST(RulesDump, BuildingTypesMatchTheModel) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        fixtures::TechnoTypeTexts const types = fixtures::building_types(Expansion(), 60, seed);
        Compare_With_Model(types.texts, types.art_archive);
    }
}

// Each type's CRC line of the dump, by type.
std::map<std::string, std::string> Type_Crcs(std::vector<std::string> const& lines) {
    // From "UnitTypes.VEH3.CRC=0012ABCD" the key is "UnitTypes.VEH3" and the value "0012ABCD". The
    // 5 skips the length of ".CRC=", and lines without that text are passed over.
    std::map<std::string, std::string> crcs;
    for (std::string const& line : lines) {
        size_t const at = line.find(".CRC=");
        if (at != std::string::npos) crcs[line.substr(0, at)] = line.substr(at + 5);
    }
    return crcs;
}

// The three inputs are written under the same names on each call, so only the output name tells
// the runs in one folder apart.
std::vector<std::string> Dumped(fixtures::TechnoTypeTexts const& types, tv2test::TempDir const& dir,
                                std::string const& name) {
    std::vector<std::string> const files = {dir.write("RULES.INI", types.texts.rules.text()),
                                            dir.write("ART.INI", types.texts.art.text()),
                                            dir.write("ART.MIX", types.art_archive)};
    std::vector<std::string> dump = {RULES_DUMP_PROGRAM};
    dump.insert(dump.end(), files.begin(), files.end());
    return Lines(Output_Of(dump, dir, name));
}

// The CRCs two machines compare: equal in two processes, and one key changes only its type's.
TEST(RulesDump, TechnoTypeCrcsAgreeBetweenProcessesAndFollowTheirOwnKeys) {
    fixtures::TechnoTypeTexts const types = fixtures::techno_types(Expansion(), 10, 4);
    tv2test::TempDir dir;
    std::map<std::string, std::string> const first = Type_Crcs(Dumped(types, dir, "first.txt"));
    std::map<std::string, std::string> const second = Type_Crcs(Dumped(types, dir, "second.txt"));
    // Two empty maps would also be equal, so a floor on the number of types has to come before the
    // comparison.
    ASSERT_GE(first.size(), 40u);
    // A CRC that took in an address or uninitialised memory could differ between two runs of the
    // same input, and this comparison is there to show it.
    EXPECT_EQ(first, second);
    // As a set keeps one copy of each value, two types sharing a CRC would make it smaller than
    // the map.
    std::set<std::string> distinct;
    for (auto const& [type, crc] : first) distinct.insert(crc);
    EXPECT_EQ(distinct.size(), first.size()) << "every type has a name of its own";

    struct Change {
        char const* type;
        char const* key;
        char const* value;
    };
    for (Change const& change :
         {Change{"UnitTypes.VEH3", "Cost", "123457"}, Change{"BuildingTypes.BLD1", "ROT", "173"},
          Change{"InfantryTypes.INF0", "TechLevel", "77"}}) {
        SCOPED_TRACE(change.type);
        // Each change starts from a new copy of the original texts, so the changes do not pile up
        // and the first run stays the right reference.
        fixtures::TechnoTypeTexts changed = types;
        std::string const type = change.type;
        // The dump names a type with its list, but the rules section carries the identifier alone:
        // "UnitTypes.VEH3" becomes "VEH3".
        std::string const id = type.substr(type.find('.') + 1);
        // The key replaces the one the text has, whatever its spelling.
        for (auto& section : changed.texts.rules.sections) {
            if (section.name != id) continue;
            for (auto& entry : section.entries) {
                // Only the spelling is altered here. Once it matches, the call to set below meets
                // the existing entry instead of adding a second spelling of the same key.
                if (strcasecmp(entry.first.c_str(), change.key) == 0) entry.first = change.key;
            }
        }
        changed.texts.rules.set(id, change.key, change.value);
        std::vector<std::string> const lines = Dumped(changed, dir, "changed.txt");
        // Shows that the new value reached the type, for example as "UnitTypes.VEH3.Cost=123457".
        // Otherwise an unchanged CRC could simply mean that the key was never read.
        EXPECT_NE(std::find(lines.begin(), lines.end(), type + "." + change.key + "=" + change.value),
                  lines.end());
        std::map<std::string, std::string> const after = Type_Crcs(lines);
        ASSERT_EQ(after.size(), first.size());
        // Goes through the types of the first run, so one that vanished is noticed, and a change
        // that leaks into another type's CRC fails under that type's name.
        for (auto const& [name, crc] : first) {
            if (name == type) {
                EXPECT_NE(after.at(name), crc);
            } else {
                EXPECT_EQ(after.at(name), crc) << name;
            }
        }
    }
}

// A building key of the rules or of the art changes only its type's CRC; two processes agree.
TEST(RulesDump, BuildingTypeCrcsAgreeBetweenProcessesAndFollowTheirOwnKeys) {
    fixtures::TechnoTypeTexts const types = fixtures::building_types(Expansion(), 12, 5);
    tv2test::TempDir dir;
    std::map<std::string, std::string> const first = Type_Crcs(Dumped(types, dir, "first.txt"));
    std::map<std::string, std::string> const second = Type_Crcs(Dumped(types, dir, "second.txt"));
    ASSERT_GE(first.size(), 12u);
    EXPECT_EQ(first, second);

    // The expected line is kept apart from the value because the dump may write it differently:
    // "yes" comes back as true, and the foundation 4x4 as a number.
    struct Change {
        char const* type;
        bool art;
        char const* key;
        char const* value;
        char const* line;
    };
    for (Change const& change : {Change{"BLD3", false, "Adjacent", "17", "Adjacent=17"},
                                 Change{"BLD7", false, "LeaveRubble", "yes", "LeaveRubble=true"},
                                 Change{"BLD5", true, "Foundation", "4x4", "Foundation=18"}}) {
        SCOPED_TRACE(change.type);
        fixtures::TechnoTypeTexts changed = types;
        // A reference into the copy, so the edit below lands in the texts that are dumped and
        // leaves the originals alone.
        fixtures::RulesIni& ini = change.art ? changed.texts.art : changed.texts.rules;
        for (auto& section : ini.sections) {
            if (section.name != change.type) continue;
            for (auto& entry : section.entries) {
                if (strcasecmp(entry.first.c_str(), change.key) == 0) entry.first = change.key;
            }
        }
        ini.set(change.type, change.key, change.value);
        std::vector<std::string> const lines = Dumped(changed, dir, "changed.txt");
        // Here the table holds the bare identifier, which is the section name, and the list prefix
        // is added only for looking up dump lines.
        std::string const type = std::string("BuildingTypes.") + change.type;
        EXPECT_NE(std::find(lines.begin(), lines.end(), type + "." + change.line), lines.end());
        std::map<std::string, std::string> const after = Type_Crcs(lines);
        ASSERT_EQ(after.size(), first.size());
        for (auto const& [name, crc] : first) {
            if (name == type) {
                EXPECT_NE(after.at(name), crc);
            } else {
                EXPECT_EQ(after.at(name), crc) << name;
            }
        }
    }
}

} // namespace
