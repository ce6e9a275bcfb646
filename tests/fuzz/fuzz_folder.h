// What the fuzz targets of file readers share: a folder that lasts the whole run, in memory
// where the host offers it, and a check that ends the run as a finding.
#pragma once

#include <cstdlib>

#include "tests/fixtures/temp_dir.h"

inline void fuzz_check(bool ok) {
    if (!ok) std::abort();
}

inline const tv2test::TempDir& fuzz_folder() {
    static bool memory = (tv2test::prefer_memory_folders(), true);
    (void)memory;
    static tv2test::TempDir dir;
    return dir;
}
