// A shape file known by name; the graphics code loads its data when it is first drawn.
#pragma once

class SHPReference {
public:
    explicit SHPReference(char const* name);
    SHPReference(SHPReference const&) = delete;
    SHPReference& operator=(SHPReference const&) = delete;
    ~SHPReference();

    char const* Name() const { return FileName; }

private:
    char* FileName;
};
