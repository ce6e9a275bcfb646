// Version records, protocol negotiation, the expansion marker and the movie option flags.
#include "foundation/filesource.h"
#include "foundation/version.h"
#include "foundation/vqopt.h"
#include "tests/fixtures/folder_files.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/core/unimplemented.h"

#include <gtest/gtest.h>

namespace {

using tv2test::FolderFiles;

// The packed number holds the major version in its upper 16 bits, so 0x10001 and 0x10006 both end
// in major version 1, whichever edition is built.
TEST(VersionClass, NumbersAndNamesPerEdition) {
    VersionClass version;
#if TV2_EDITION_QM
    EXPECT_STREQ(version.Version_Name(), "1.001");
    EXPECT_EQ(version.Version_Number(), 0x10001u);
#else
    EXPECT_STREQ(version.Version_Name(), "1.006");
    EXPECT_EQ(version.Version_Number(), 0x10006u);
#endif
    EXPECT_EQ(version.Major_Version(), 1);
}

// The product version comes from the program's version resource, asked for on the first call
// only; the emulated version functions have none, so the text stays "zzz".
TEST(ProductVersion, AsksTheVersionRecordsOnce) {
    // The counter belongs to the whole process, so only its growth is compared. A growth of
    // exactly one needs Version_Name() not to have been called earlier in the same process.
    unsigned before = tv2port::unimplemented_calls("GetFileVersionInfoSizeA");
    EXPECT_STREQ(Version_Name(), "zzz");
    EXPECT_EQ(tv2port::unimplemented_calls("GetFileVersionInfoSizeA"), before + 1);
    EXPECT_STREQ(Version_Name(), "zzz");
    EXPECT_EQ(tv2port::unimplemented_calls("GetFileVersionInfoSizeA"), before + 1);
}

TEST(LibraryVersion, OnlyTheCommonControlsLoad) {
    const struct {
        const char* library;
        unsigned version;
    } cases[] = {{"comctl32.dll", 0x50051u}, {"COMCTL32.DLL", 0x50051u}, {"shell32.dll", 0u}, {"", 0u}};
    for (auto c : cases) EXPECT_EQ(GetDllVersion(c.library), c.version) << c.library;
}

TEST(VersionClass, ProtocolOfAVersion) {
    VersionClass version;
    // The cases come in pairs, the lowest and highest version of each band: 0 to 4095 gives 2,
    // 4096 to 8191 gives 0, 8192 to 0xFFFF gives 1, and from 0x10000 on it is 2 again.
    const struct {
        unsigned version;
        int protocol;
    } cases[] = {{0, 2},    {4095, 2},   {4096, 0},    {8191, 0},
                 {8192, 1}, {0xFFFF, 1}, {0x10000, 2}, {0xFFFFFFFF, 2}};
    for (auto c : cases) EXPECT_EQ(version.Version_Protocol(c.version), c.protocol) << c.version;
}

TEST(VersionClass, ClippingNarrowsOrRefuses) {
    VersionClass version;
    version.Init_Clipping();
    EXPECT_EQ(version.Clip_Version(version.Min_Version(), version.Max_Version()), 0x20000u);
    // An offer wholly above the held range returns 0xFFFFFFFF and one wholly below it returns 0.
    // Neither moves the range, which stays at 0x20000 on both ends.
    EXPECT_EQ(version.Clip_Version(0x20001, 0x30000), 0xFFFFFFFFu);
    EXPECT_EQ(version.Clip_Version(0x10000, 0x1FFFF), 0u);
    EXPECT_EQ(version.MinClipVer, 0x20000u);
    EXPECT_EQ(version.MaxClipVer, 0x20000u);
    version.MinClipVer = 0x10000;
    version.MaxClipVer = 0x30000;
    // The overlap of 0x10000-0x30000 with 0x18000-0x28000 is kept and its upper end returned. The
    // wider offer that follows cannot widen the range again.
    EXPECT_EQ(version.Clip_Version(0x18000, 0x28000), 0x28000u);
    EXPECT_EQ(version.MinClipVer, 0x18000u);
    EXPECT_EQ(version.Clip_Version(0x10000, 0x40000), 0x28000u);
}

TEST(VersionClass, VersionTextAndExpansionMarker) {
    tv2test::TempDir dir;
    FolderFiles files(dir);
    FoundationFiles = &files;
    dir.write("VERSION.TXT", std::string("2.03 build 1234567890\r\n"));
    VersionClass version;
    // The text is cut to 15 characters, which drops the digits after 1234.
    version.Read_Text_String();
    EXPECT_STREQ(version.VersionText, "2.03 build 1234");
    dir.write("VERSION.TXT", std::string("1.5\r\r"));
    version.Read_Text_String();
    EXPECT_STREQ(version.VersionText, "1.5");
    EXPECT_FALSE(Expansion_Present());
    dir.write("EXPAND.DAT", std::string("x"));
    EXPECT_TRUE(Expansion_Present());
    // The global points at a local object, so it must be cleared before the test ends. Without a
    // source the text is emptied, not left at "1.5".
    FoundationFiles = nullptr;
    version.Read_Text_String();
    EXPECT_STREQ(version.VersionText, "");
    EXPECT_FALSE(Expansion_Present());
}

TEST(VQOptions, InitialiseSetToggle) {
    Initialize_Options();
    for (int i = 0; i < 18; i++) EXPECT_EQ(Get_Option(i), i == 6 ? 1 : 0) << i;
    EXPECT_EQ(Toggle_Option(3), 1);
    EXPECT_EQ(Get_Option(3), 1);
    EXPECT_EQ(Toggle_Option(3), 0);
    Set_Option(17);
    // Option 17 is bit 1 of byte 2, since 17 / 8 is 2 with 1 left over.
    EXPECT_EQ(VQOptions[2], 0x02);
    Clear_Option(17);
    EXPECT_EQ(VQOptions[2], 0);
    Set_Option(40); // outside the flags: ignored
    EXPECT_EQ(Get_Option(40), 0);
    EXPECT_EQ(Toggle_Option(-1), 0);
}

} // namespace
