// The setup's and the import's check of a game executable against the supported builds.
#pragma once

#include <cstdint>
#include <string>

#include "winport/original/build_check.h"

namespace app {

// 0: the file cannot be read (digest empty, size 0); 1: a supported build; 2: a build the
// engine refuses, with the reason in exe_reason().
int check_exe(const std::string& path, std::string& digest, int64_t& size, tv2build::Game game);

// The reason of the last refusal of this edition; an acceptance leaves it as it was.
std::string& exe_reason();

} // namespace app
