// The game's INI object: the INI database with the SHA-1 digest that marks a changed file and
// the content id the engine compares rules data by.
#pragma once

#include "files/ini.h"

class HXINIClass : public INIClass {
public:
    static constexpr int DIGEST_SIZE = 20;

    HXINIClass() : IsDigestValid(false), Digest{} {}
    ~HXINIClass() override {}

    // 0 when the text did not load, 2 when the digest was asked for and is missing or wrong, else 1.
    int Load(FileClass& file, bool withdigest = false, bool flag = false);
    int Load(Straw& straw, bool withdigest = false, bool flag = false);
    int Save(FileClass& file, bool withdigest = false) const;
    int Save(Pipe& pipe, bool withdigest = false) const;

    void Calculate_Message_Digest() const;
    void Invalidate_Message_Digest() { IsDigestValid = false; }
    int Get_Unique_ID() const;

    bool Is_Digest_Valid() const { return IsDigestValid; }
    unsigned char const* Get_Digest() const { return Digest; }

private:
    int Check_Digest(bool loaded, bool withdigest);

    mutable bool IsDigestValid;
    mutable unsigned char Digest[DIGEST_SIZE];
};
