// The plain dialogs' background picture: one name for both editions until the executable's data
// is read, then the executable's own text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ownerdraw/ownerdraw.h"
#include "tests/winport/original/exe_tables.h"
#include "winport/original/original_data.h"
#include "winport/original/original_image.h"

namespace backname_test {

tv2_original_global const* Row(void const* native, tv2_original_address const* addresses) {
    for (tv2_original_global const* r = tv2port::original_globals(addresses); r->native; ++r)
        if (r->native == native) return r;
    return nullptr;
}

TEST(DialogBackName, TheExecutablesTextReplacesTheSharedName) {
    char const* const saved = OwnerDraw::Dialog_Back_Name;
    EXPECT_STREQ(OwnerDraw::Dialog_Back_Name, "dlgback.pcx");
    // Shipped: the row is there, a pointer to a text, its address not yet known.
    tv2_original_global const* shipped = Row(&OwnerDraw::Dialog_Back_Name, tv2_original_addresses);
    ASSERT_NE(shipped, nullptr);
    EXPECT_EQ(shipped->kind, 1u);
    EXPECT_EQ(shipped->length, 4u);
    EXPECT_EQ(shipped->address, 0u);

    tv2test::GameExe const exe = tv2test::make_game_exe();
    tv2test::TestBuilds tables{tv2test::kEditionGame};
    tables.describe(0, exe, tv2test::kEditionGame == tv2build::Game::qm);
    auto disk = std::make_unique<tv2test::ExeOnDisk>(exe.bytes);
    ::testing::internal::CaptureStderr();
    bool const loaded = tv2port::original_image_loaded();
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(loaded);
    // The generated executable's first pointer word points at its greeting.
    tv2_original_address const addresses[] = {{"OwnerDraw::Dialog_Back_Name", exe.pointers}, {nullptr, 0}};
    tv2_original_global globals[2] = {};
    globals[0] = *Row(&OwnerDraw::Dialog_Back_Name, addresses);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(tv2port::load_original_data(globals, nullptr), 1);
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(OwnerDraw::Dialog_Back_Name, nullptr);
    EXPECT_EQ(std::string(OwnerDraw::Dialog_Back_Name), "hello, world");
    OwnerDraw::Dialog_Back_Name = saved;
    disk.reset();
    tv2port::install_original_places(nullptr);
}

} // namespace backname_test
