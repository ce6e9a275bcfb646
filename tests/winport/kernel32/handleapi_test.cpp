// CloseHandle over the handle table.
#include <gtest/gtest.h>

#include "windows.h"
#include "winport/core/handles.h"

namespace {

// A minimal object for the handle table; CloseHandle is expected to accept it whatever its type.
struct Object : tv2port::HandleObject {
    Object() { type = tv2port::handle_type::thread; }
};

TEST(CloseHandle, ClosesAnyKindAndRefusesUnknownHandles) {
    HANDLE h = tv2port::handle_new(new Object);
    // Zeroed first, so the check below shows that a successful close leaves the last error alone.
    SetLastError(0);
    EXPECT_EQ(CloseHandle(h), TRUE);
    EXPECT_EQ(GetLastError(), 0u);
    // h is in the list because its first close ended it: closing twice must fail just like null.
    for (HANDLE bad : {h, static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
        SetLastError(0);
        EXPECT_EQ(CloseHandle(bad), FALSE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
}

} // namespace
