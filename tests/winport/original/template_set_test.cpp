// The data folder's template set DEMODLG.RES: served as the game executable's resources while no
// executable is laid out, refused whole (one line, nothing served) when it is not a resource
// file, and set aside for the identified executable's own resources.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fixtures/dialog_templates.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/winport/original/exe_tables.h"
#include "winport/core/paths.h"
#include "winport/original/original_image.h"
#include "winport/original/original_resource.h"
#include "winport/original/resource_file.h"

namespace {

// Carries a resource number in the pointer itself, as Win32 does for numbered types and names. The
// result must not be read as text.
const char* id(uintptr_t n) {
    return reinterpret_cast<const char*>(n);
}

// The width is the one field that differs between calls, so two templates made here can be told
// apart by their bytes.
std::vector<uint8_t> Dialog_Bytes(int16_t cx) {
    tv2test::TemplateLayout layout;
    layout.style = 0x40;
    layout.cx = cx;
    layout.cy = 40;
    return tv2test::write_template(layout);
}

// The order is relied on: ServesItsResourcesByTypeAndName picks the expected bytes by index, 0 for
// dialog 206, 1 for dialog 213 and 2 for the named resource.
std::vector<tv2test::ResourceEntry> Set_Entries() {
    std::vector<tv2test::ResourceEntry> entries;
    for (uint16_t number : {206, 213}) {
        tv2test::ResourceEntry entry;
        entry.type = 5;
        entry.name = number;
        entry.bytes = Dialog_Bytes(int16_t(number / 2));
        entries.push_back(entry);
    }
    tv2test::ResourceEntry named;
    named.type_text = "DATA";
    named.name_text = "Notes";
    // Three bytes do not fill a 4-byte unit, so the written file ends in one byte of padding,
    // which a test below cuts off.
    named.bytes = {1, 2, 3};
    entries.push_back(named);
    return entries;
}

class TemplateSet : public ::testing::Test {
protected:
    void SetUp() override {
        // With the variable set, an executable could be found and its resources would answer in
        // place of the template set.
        unsetenv(tv2test::exe_variable());
        tv2port::set_data_dir(data.path().c_str());
        // The lookup state outlives a test, so it is dropped after the folder changes; the next
        // lookup then starts from this folder.
        tv2port::reset_original_image();
    }
    void TearDown() override {
        tv2port::reset_original_image();
        tv2port::set_data_dir(nullptr);
    }
    // Puts the file in place and answers what the first lookup logged.
    std::string Install(const std::vector<uint8_t>& bytes) {
        data.write("DEMODLG.RES", bytes);
        return Lookup_Log();
    }
    // Makes the next lookup a first one by resetting, performs it with standard error captured,
    // and keeps the template set's lines. An empty result means that the file was taken, or found
    // absent, without a word.
    static std::string Lookup_Log() {
        tv2port::reset_original_image();
        ::testing::internal::CaptureStderr();
        tv2port::original_resource(id(5), id(206), nullptr);
        std::string const log = ::testing::internal::GetCapturedStderr();
        // Only the template set's own lines.
        std::string lines;
        size_t at = 0;
        while ((at = log.find("dialogs: ", at)) != std::string::npos) {
            size_t const end = log.find('\n', at);
            lines += log.substr(at, end - at + 1);
            // The search goes on from the line's end, so a second mention of the prefix within a
            // line is not counted as another line.
            at = end;
        }
        return lines;
    }
    tv2test::TempDir data;
};

TEST_F(TemplateSet, ServesItsResourcesByTypeAndName) {
    std::vector<tv2test::ResourceEntry> const entries = Set_Entries();
    EXPECT_EQ(Install(tv2test::write_resource_file(entries)), "");
    // If an executable were loaded, the lookups below would test its resources and not the file's.
    ASSERT_FALSE(tv2port::original_image_loaded());
    struct Case {
        const char* what;
        const char* type;
        const char* name;
        int entry; // -1 for none
    } const cases[] = {
        {"dialog 206", id(5), id(206), 0},        {"dialog \"#213\"", id(5), "#213", 1},
        {"a named resource", "DATA", "Notes", 2}, {"a name in other letters", "data", "NOTES", 2},
        {"a missing dialog", id(5), id(207), -1}, {"another type", id(6), id(206), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DWORD size = 0;
        const auto* found = static_cast<const uint8_t*>(tv2port::original_resource(c.type, c.name, &size));
        if (c.entry < 0) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        // The vector is built with the size the lookup reported, so a wrong size fails here as
        // well as wrong bytes.
        EXPECT_EQ(std::vector<uint8_t>(found, found + size), entries[size_t(c.entry)].bytes);
    }
    // A file written by a resource compiler's other habits: no padding after the last resource.
    std::vector<uint8_t> bytes = tv2test::write_resource_file({entries[2]});
    bytes.resize(bytes.size() - 1);
    EXPECT_EQ(Install(bytes), "");
    EXPECT_NE(tv2port::original_resource("DATA", "Notes", nullptr), nullptr);
}

TEST_F(TemplateSet, ABadFileIsRefusedWithOneLineAndServesNothing) {
    std::vector<uint8_t> const good = tv2test::write_resource_file(Set_Entries());
    // The first entry after the empty one starts at 32.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* line;
    };
    std::vector<Case> cases;
    // An entry starts with two 4-byte sizes, the resource's at 32 and the header's at 36. Cut at
    // 40, both can be read but the header they describe is not all there; cut at 36, the second
    // size is missing too.
    cases.push_back({"cut inside a header", std::vector<uint8_t>(good.begin(), good.begin() + 40),
                     "dialogs: DEMODLG.RES: an entry's header overruns the file at byte 32\n"});
    cases.push_back({"cut before a header", std::vector<uint8_t>(good.begin(), good.begin() + 36),
                     "dialogs: DEMODLG.RES: an entry overruns the file at byte 32\n"});
    std::vector<uint8_t> small_header = good;
    tv2test::put32(small_header, 36, 16);
    cases.push_back(
        {"a header of 16 bytes", small_header, "dialogs: DEMODLG.RES: header size 16 below 32 at byte 32\n"});
    std::vector<uint8_t> long_resource = good;
    // The resource claims the length of the whole file, which cannot fit behind the headers. The
    // expected line is null because its text goes on with figures, so the loop checks its start.
    tv2test::put32(long_resource, 32, uint32_t(good.size()));
    cases.push_back({"a resource longer than the file", long_resource, nullptr});
    std::vector<uint8_t> long_name = good;
    // The name's text runs to the end of its header.
    tv2test::put32(long_name, 36, 32);
    // With the header shortened to 32 bytes it ends at 64. The twelve units from 40 to 62 all
    // become letters, so no terminating zero is met before that end.
    for (size_t at = 40; at < 64; at += 2) tv2test::put16(long_name, at, 'N');
    cases.push_back({"a name without its end", long_name,
                     "dialogs: DEMODLG.RES: an entry's names overrun its header at byte 32\n"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string const log = Install(c.bytes);
        if (c.line != nullptr) {
            EXPECT_EQ(log, c.line);
        } else {
            EXPECT_EQ(log.rfind("dialogs: DEMODLG.RES: a resource of ", 0), 0u) << log;
            // The first line break is also the last character, so exactly one line was logged.
            EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
        }
        // Both dialogs must be gone, even where the damage is in the first entry and the second is
        // whole: a file is served complete or not at all.
        EXPECT_EQ(tv2port::original_resource(id(5), id(206), nullptr), nullptr);
        EXPECT_EQ(tv2port::original_resource(id(5), id(213), nullptr), nullptr);
        // Read once per run: the refusal is not logged again.
        ::testing::internal::CaptureStderr();
        // No reset comes before this lookup, so it uses what the first one found out.
        tv2port::original_resource(id(5), id(206), nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStderr().find("dialogs: "), std::string::npos);
    }
}

TEST_F(TemplateSet, AFolderInItsPlaceIsLeftAlone) {
    ASSERT_EQ(mkdir(data.file("DEMODLG.RES").c_str(), 0755), 0);
    EXPECT_EQ(Lookup_Log(), "dialogs: DEMODLG.RES: not a regular file: left alone\n");
    EXPECT_EQ(tv2port::original_resource(id(5), id(206), nullptr), nullptr);
}

TEST_F(TemplateSet, WithoutTheFileNothingIsSaid) {
    EXPECT_EQ(Lookup_Log(), "");
    EXPECT_EQ(tv2port::original_resource(id(5), id(206), nullptr), nullptr);
}

// Both sources hold a dialog 213 with different bytes, and 206 is in the template set alone, so
// the two lookups show which source answers and that there is no falling back to the other.
TEST_F(TemplateSet, AnIdentifiedExecutablesResourcesAreServedInstead) {
    tv2test::GameExe const exe = tv2test::make_game_exe();
    tv2test::TestBuilds tables{tv2test::kEditionGame};
    tables.describe(0, exe, tv2test::kEditionGame == tv2build::Game::qm);
    data.write("DEMODLG.RES", tv2test::write_resource_file(Set_Entries()));
    tv2test::ExeOnDisk disk(exe.bytes);
    ::testing::internal::CaptureStderr();
    // Loading logs lines of its own, which the capture around this call keeps out of the test's
    // output.
    ASSERT_TRUE(tv2port::original_image_loaded());
    ::testing::internal::GetCapturedStderr();
    DWORD size = 0;
    const auto* found = static_cast<const uint8_t*>(tv2port::original_resource(id(5), id(213), &size));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(found, found + size), exe.resources[0].data);
    // The executable has no 206, and the template set is not asked.
    EXPECT_EQ(tv2port::original_resource(id(5), id(206), nullptr), nullptr);
}

} // namespace
