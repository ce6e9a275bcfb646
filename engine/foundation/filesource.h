// Where the foundation reads the player's files from until the file classes take over: the
// string files, "VERSION.TXT" and the expansion marker.
#pragma once

#include <cstddef>
#include <vector>

class FileSourceClass {
public:
    virtual ~FileSourceClass() {}

    // The whole file, at most max_size bytes; false when it is not available or larger.
    // folders_only looks in the game folders and not inside archives.
    virtual bool Read_File(char const* name, bool folders_only, std::vector<unsigned char>& contents,
                           size_t max_size) = 0;
    virtual bool Is_Available(char const* name, bool folders_only) = 0;
};

// Null until the game's file system is installed; every read then finds nothing.
extern FileSourceClass* FoundationFiles;
