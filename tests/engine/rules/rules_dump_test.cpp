// The dump of the rules object after reading generated rules texts equals the independent python
// model's, line for line, for the demo texts, texts naming every key with odd spellings, a large
// text, and many object types with the art archive they load from.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/object_texts.h"
#include "tests/fixtures/rules_texts.h"
#include "tests/fixtures/temp_dir.h"

namespace {

bool Expansion() {
    return std::string(TV2_EDITION_WORD) == "qm";
}

std::vector<std::string> Lines(std::string const& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs `program` with the two files, its standard error left out.
std::string Output_Of(std::vector<std::string> const& argv, tv2test::TempDir const& dir,
                      std::string const& name) {
    std::string command = "exec";
    for (std::string const& word : argv) command += " '" + word + "'";
    command += " > '" + dir.file(name) + "' 2>/dev/null";
    tv2test::ChildResult run = tv2test::run_child({"/bin/sh", "-c", command});
    EXPECT_EQ(run.status, 0) << command << "\n" << run.output;
    return tv2test::read_file(dir.file(name));
}

// With an archive, both read the types' art from it.
void Compare_With_Model(fixtures::RulesTexts const& texts, std::vector<uint8_t> const& archive = {}) {
    tv2test::TempDir dir;
    std::vector<std::string> files = {dir.write("RULES.INI", texts.rules.text()),
                                      dir.write("ART.INI", texts.art.text())};
    if (!archive.empty()) files.push_back(dir.write("ART.MIX", archive));
    std::vector<std::string> dump = {RULES_DUMP_PROGRAM};
    std::vector<std::string> model = {"/usr/bin/python3", RULES_MODEL, TV2_EDITION_WORD};
    dump.insert(dump.end(), files.begin(), files.end());
    model.insert(model.end(), files.begin(), files.end());
    std::vector<std::string> const dumped = Lines(Output_Of(dump, dir, "dump.txt"));
    std::vector<std::string> const modelled = Lines(Output_Of(model, dir, "model.txt"));
    ASSERT_FALSE(modelled.empty());
    size_t const common = std::min(dumped.size(), modelled.size());
    for (size_t i = 0; i < common; ++i) {
        ASSERT_EQ(dumped[i], modelled[i]) << "line " << i + 1;
    }
    EXPECT_EQ(dumped.size(), modelled.size());
}

TEST(RulesDump, DemoTextsMatchTheModel) {
    Compare_With_Model(fixtures::rules_demo(Expansion()));
}

TEST(RulesDump, EveryKeyWithOddSpellingsMatchesTheModel) {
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
        Compare_With_Model(types.texts, types.art_archive);
    }
}

} // namespace
