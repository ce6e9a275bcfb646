// Loading and saving the game's INI files with their [Digest] section, and the content id.
#include "files/hxini.h"

#include <cstdio>
#include <cstring>

#include "files/crc.h"
#include "files/pipe.h"
#include "files/sha.h"
#include "files/straw.h"
#include "files/wwfile.h"

namespace {

char const DIGEST_SECTION[] = "Digest";

} // namespace

// The digest covers the text exactly as INIClass::Save writes it, whatever sections it holds.
void HXINIClass::Calculate_Message_Digest() const {
    SHAPipe sha;
    INIClass::Save(sha);
    sha.Result(Digest);
    IsDigestValid = true;
}

int HXINIClass::Load(FileClass& file, bool withdigest, bool flag) {
    int result = Check_Digest(INIClass::Load(file, flag), withdigest);
    if (result == 2) {
        std::fprintf(stderr, "ini: %s: digest missing or does not match\n",
                     file.File_Name() != nullptr ? file.File_Name() : "?");
    }
    return result;
}

int HXINIClass::Load(Straw& straw, bool withdigest, bool flag) {
    return Check_Digest(INIClass::Load(straw, flag), withdigest);
}

int HXINIClass::Check_Digest(bool loaded, bool withdigest) {
    int result = loaded ? 1 : 0;
    IsDigestValid = false;
    if (!withdigest || result == 0) return result;

    unsigned char stored[DIGEST_SIZE];
    int length = Get_UUBlock(DIGEST_SECTION, stored, sizeof stored);
    if (length == 0) return 2;

    Clear(DIGEST_SECTION);
    Calculate_Message_Digest();
    if (length < DIGEST_SIZE || std::memcmp(stored, Digest, DIGEST_SIZE) != 0) return 2;
    return result;
}

int HXINIClass::Save(FileClass& file, bool withdigest) const {
    FilePipe pipe(file);
    return Save(pipe, withdigest);
}

int HXINIClass::Save(Pipe& pipe, bool withdigest) const {
    if (!withdigest) return INIClass::Save(pipe);

    // The stored form is const to callers; the section exists only while the text is written.
    HXINIClass& self = const_cast<HXINIClass&>(*this);
    self.Clear(DIGEST_SECTION);
    Calculate_Message_Digest();
    self.Put_UUBlock(DIGEST_SECTION, Digest, DIGEST_SIZE);
    int result = INIClass::Save(pipe);
    self.Clear(DIGEST_SECTION);
    return result;
}

int HXINIClass::Get_Unique_ID() const {
    if (!IsDigestValid) Calculate_Message_Digest();
    CRCEngine crc;
    return crc(Digest, DIGEST_SIZE);
}
