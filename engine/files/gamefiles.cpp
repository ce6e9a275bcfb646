// Reading the foundation's files through the file classes.
#include "files/gamefiles.h"

#include "files/cdfile.h"
#include "files/hxfile.h"

// Reads a named file whole into a byte vector, or tells whether it can be found, through a file
// object that lives only for the call. Both methods refuse a null or empty name, then choose by
// folders_only between CDFileClass and HXFileClass, which also finds entries of the loaded
// archives.
GameFileSource GameFiles;

namespace {

bool Read_Whole(FileClass& file, std::vector<unsigned char>& contents, size_t max_size) {
    if (!file.Is_Available()) return false;
    int const size = file.Size();
    // Checked before the vector is resized, so an oversized file leaves contents untouched.
    if (size < 0 || static_cast<size_t>(size) > max_size) return false;
    contents.assign(static_cast<size_t>(size), 0);
    if (!file.Open(READ)) return false;
    int const read = size > 0 ? file.Read(contents.data(), size) : 0;
    file.Close();
    // A short read fails, though contents have already been overwritten by then.
    return read == size;
}

} // namespace

bool GameFileSource::Read_File(char const* name, bool folders_only, std::vector<unsigned char>& contents,
                               size_t max_size) {
    if (name == nullptr || *name == '\0') return false;
    if (folders_only) {
        CDFileClass file(name);
        return Read_Whole(file, contents, max_size);
    }
    HXFileClass file(name);
    return Read_Whole(file, contents, max_size);
}

bool GameFileSource::Is_Available(char const* name, bool folders_only) {
    if (name == nullptr || *name == '\0') return false;
    if (folders_only) {
        CDFileClass file(name);
        return file.Is_Available() != 0;
    }
    HXFileClass file(name);
    return file.Is_Available() != 0;
}
