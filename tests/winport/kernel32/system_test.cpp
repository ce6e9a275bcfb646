// The memory report, Windows version, computer name and pointer checks.
#include <gtest/gtest.h>

#include <cstring>

#include "windows.h"
#include "winport/kernel32/system_facts.h"

namespace {

TEST(MemoryStatus, PhysicalMemoryIsCappedForA32BitGame) {
    struct Case {
        uint64_t host;
        DWORD total, available;
    };
    // The host size is capped at 0x7FFFFFFF, and the available amount is half the capped total,
    // rounded down. 8 GiB gives 0x7FFFFFFF and 0x3FFFFFFF, while 1 GiB is below the cap and stays
    // 0x40000000, with 0x20000000 available.
    const Case cases[] = {
        {8ull << 30, 0x7FFFFFFF, 0x3FFFFFFF},
        {1ull << 30, 0x40000000, 0x20000000},
        {0x7FFFFFFF, 0x7FFFFFFF, 0x3FFFFFFF},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        MEMORYSTATUS status;
        // The fill makes a field that was not written stand out.
        std::memset(&status, 0xEE, sizeof status);
        tv2port::fill_memory_status(&status, c.host);
        // Eight fields of four bytes: the record keeps its 32-bit layout.
        EXPECT_EQ(status.dwLength, 32u);
        EXPECT_EQ(status.dwMemoryLoad, 10u);
        EXPECT_EQ(status.dwTotalPhys, c.total) << c.host;
        EXPECT_EQ(status.dwAvailPhys, c.available) << c.host;
        for (DWORD v :
             {status.dwTotalPageFile, status.dwAvailPageFile, status.dwTotalVirtual, status.dwAvailVirtual})
            EXPECT_EQ(v, 0x7FFFFFFFu);
    }
    MEMORYSTATUS live{};
    GlobalMemoryStatus(&live);
    EXPECT_EQ(live.dwLength, 32u);
    GlobalMemoryStatus(nullptr);
}

TEST(ComputerName, PartBeforeTheFirstDotAndTheSizeItNeeds) {
    char buffer[16];
    // Three bytes hold "box" but not its terminator. The failed call stores the needed size, 4, so
    // the same variable serves for the second try, which then stores the length without the
    // terminator, 3.
    DWORD size = 3;
    SetLastError(0);
    EXPECT_FALSE(tv2port::computer_name_from("box.example.org", buffer, &size));
    EXPECT_EQ(GetLastError(), 111u);
    EXPECT_EQ(size, 4u);
    EXPECT_TRUE(tv2port::computer_name_from("box.example.org", buffer, &size));
    EXPECT_STREQ(buffer, "box");
    EXPECT_EQ(size, 3u);

    for (const char* none : {static_cast<const char*>(nullptr), ""}) {
        size = sizeof buffer;
        EXPECT_TRUE(tv2port::computer_name_from(none, buffer, &size));
        EXPECT_STREQ(buffer, "TV2");
    }
    EXPECT_FALSE(tv2port::computer_name_from("box", buffer, nullptr));
    // A missing buffer fails even with a sufficient size, but the needed size is still reported.
    size = 8;
    EXPECT_FALSE(tv2port::computer_name_from("box", nullptr, &size));
    EXPECT_EQ(size, 4u);

    char host[300];
    size = sizeof host;
    ASSERT_TRUE(GetComputerNameA(host, &size));
    EXPECT_EQ(size, std::strlen(host));
    EXPECT_EQ(std::strchr(host, '.'), nullptr);
}

TEST(SystemFacts, VersionProtectionAndPointerChecks) {
    OSVERSIONINFOA info;
    // The record's size field also holds fill bytes, so the call must succeed without it being
    // set.
    std::memset(&info, 0x55, sizeof info);
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwMajorVersion, 5u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.dwBuildNumber, 2195u);
    EXPECT_EQ(info.dwPlatformId, 2u);
    EXPECT_EQ(info.szCSDVersion[0], '\0');

    DWORD old = 0;
    // `old` is both the memory named and the place for the answer. It is on the live stack, which
    // must stay writable after the call.
    EXPECT_TRUE(VirtualProtect(&old, 4, PAGE_READONLY, &old));
    EXPECT_EQ(old, 0x40u);
    EXPECT_TRUE(VirtualProtect(&old, 4, PAGE_READONLY, nullptr));

    // Null is bad even for a length of 0, and a real address passes with a length far beyond its
    // variable: the length plays no part.
    EXPECT_TRUE(IsBadReadPtr(nullptr, 0));
    EXPECT_FALSE(IsBadReadPtr(&old, 0x7FFFFFFF));
    EXPECT_TRUE(IsBadCodePtr(nullptr));
}

} // namespace
