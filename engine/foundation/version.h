// The game's version number and text, the network protocol negotiation between players, and
// the presence of the expansion marker.
#pragma once

class VersionClass {
public:
    VersionClass();
    virtual ~VersionClass() {}

    unsigned Version_Number();
    unsigned short Major_Version();
    unsigned short Minor_Version();
    char* Version_Name();
    int Version_Protocol(unsigned version);
    void Init_Clipping();
    unsigned Clip_Version(unsigned low, unsigned high);
    unsigned Min_Version() { return 0x20000u; }
    unsigned Max_Version() { return 0x20000u; }
    void Read_Text_String();

    unsigned VersionNumber;
    unsigned short MajorVer;
    unsigned short MinorVer;
    char VersionName[30];
    char VersionText[16];
    unsigned MinClipVer;
    unsigned MaxClipVer;
    unsigned IsVersionNumber : 1;
    unsigned IsMajorVer : 1;
    unsigned IsMinorVer : 1;
    unsigned IsTextRead : 1;
};

extern VersionClass VerNum;

// The product version of the program's version resource, asked for once.
char const* Version_Name();
// A library's version as major * 65536 + minor; 0 when it or its version function is missing.
unsigned GetDllVersion(char const* library);
bool Expansion_Present();
