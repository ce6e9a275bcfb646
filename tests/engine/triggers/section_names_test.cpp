// The sections of the trigger, tag and AI trigger types and the words of the AI trigger lines:
// the base edition's own, and in the expansion the texts its executable points at.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "houses/aitrig.h"
#include "tests/winport/original/exe_tables.h"
#include "triggers/tagtype.h"
#include "triggers/trigtype.h"
#include "winport/original/original_data.h"
#include "winport/original/original_image.h"

namespace {

// Ties one global string pointer to the row name it has in the address table. The text member
// holds the address of the global itself, so a test can read the current word through it and also
// put an old pointer back.
struct SectionName {
    char const* row;
    char const** text;
    char const* base;
};

std::vector<SectionName> Section_Names() {
    return {
        {"AITriggerTypeClass::INI_NAME", &AITriggerTypeClass::INI_NAME, "AITriggerTypes"},
        {"AITriggerTypeClass::INI_NAME_ENABLE", &AITriggerTypeClass::INI_NAME_ENABLE, "AITriggerTypesEnable"},
        {"TagTypeClass::INI_NAME", &TagTypeClass::INI_NAME, "Tags"},
        {"TriggerTypeClass::INI_NAME", &TriggerTypeClass::INI_NAME, "Triggers"},
        {"TriggerTypeClass::INI_ACTION_NAME", &TriggerTypeClass::INI_ACTION_NAME, "Actions"},
        {"TriggerTypeClass::INI_EVENT_NAME", &TriggerTypeClass::INI_EVENT_NAME, "Events"},
        {"NONE_STRING", &NONE_STRING, "<none>"},
        {"ALL_STRING", &ALL_STRING, "<all>"}};
}

// Reads the live globals, so it holds only while no earlier load has left other pointers in them.
TEST(SectionNames, TheBaseWordsUntilAnExecutableNamesOthers) {
    for (SectionName const& name : Section_Names()) EXPECT_STREQ(*name.text, name.base) << name.row;
}

TEST(SectionNames, TheExpansionTakesThemFromItsExecutable) {
    if (!TV2_EDITION_QM) GTEST_SKIP() << "the base game's names are its own";
    std::vector<SectionName> const names = Section_Names();
    // Keeps the pointers, not copies of the words, in the order of names, so that the last loop
    // can restore by index.
    std::vector<char const*> saved;
    for (SectionName const& name : names) saved.push_back(*name.text);
    tv2test::GameExe exe = tv2test::make_game_exe();
    ASSERT_NE(exe.pointers, 0u);
    tv2test::TestBuilds tables{tv2test::kEditionGame};
    tables.describe(0, exe, tv2test::kEditionGame == tv2build::Game::qm);
    tv2test::ExeOnDisk disk(exe.bytes);
    testing::internal::CaptureStderr();
    // The result is stored first because a failed ASSERT returns at once, which would leave the
    // stderr capture open.
    bool const loaded = tv2port::original_image_loaded();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(loaded);
    // Every name is a pointer row the edition's table lists; here each points at the generated
    // executable's first pointer, its greeting.
    std::vector<tv2_original_address> addresses;
    for (SectionName const& name : names) {
        bool listed = false;
        // The table ends at a row with a null name, so strcmp is never given that null.
        for (tv2_original_address const* a = tv2_original_addresses; a->name; ++a)
            listed = listed || std::strcmp(a->name, name.row) == 0;
        EXPECT_TRUE(listed) << name.row;
        addresses.push_back({name.row, exe.pointers});
    }
    addresses.push_back({nullptr, 0});
    std::vector<tv2_original_global> globals;
    for (tv2_original_global const* r = tv2port::original_globals(addresses.data()); r->native; ++r) {
        for (SectionName const& name : names) {
            // Matches by the address of the global, not by name. Only these eight rows are passed
            // on to the load.
            if (r->native != static_cast<void*>(name.text)) continue;
            EXPECT_EQ(r->kind, 1u) << name.row;
            EXPECT_EQ(r->length, 4u) << name.row;
            globals.push_back(*r);
        }
    }
    // A name without a row gives seven and a doubled one nine; either stops the test before
    // anything is loaded from this list.
    ASSERT_EQ(globals.size(), names.size());
    globals.push_back({});
    testing::internal::CaptureStderr();
    EXPECT_EQ(tv2port::load_original_data(globals.data(), nullptr), int(names.size()));
    testing::internal::GetCapturedStderr();
    for (SectionName const& name : names) EXPECT_STREQ(*name.text, "hello, world") << name.row;
    // The checks after the load are EXPECT, not ASSERT, so a mismatch still reaches this restore
    // and the base words return for other tests.
    for (size_t i = 0; i < names.size(); i++) *names[i].text = saved[i];
}

} // namespace
