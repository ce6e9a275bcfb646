// The foundation's file source over the game's file classes: the game folders, and with them the
// registered archives.
#pragma once

#include "foundation/filesource.h"

class GameFileSource : public FileSourceClass {
public:
    bool Read_File(char const* name, bool folders_only, std::vector<unsigned char>& contents,
                   size_t max_size) override;
    bool Is_Available(char const* name, bool folders_only) override;
};

// Installed by the start-up before the string table is read.
extern GameFileSource GameFiles;
