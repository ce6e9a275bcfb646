// The game's version number and text, and protocol negotiation between players.
#include "version.h"
#include "filesource.h"

#include <cstdio>
#include <cstring>
#include <vector>

VersionClass VerNum;

namespace {

struct VersionProtocolType {
    unsigned Version;
    int Protocol;
};
VersionProtocolType const VersionProtocol[] = {{4096, 0}, {8192, 1}, {65536, 2}};

#if TV2_EDITION_QM
unsigned short const MINOR_VERSION = 1;
#else
unsigned short const MINOR_VERSION = 6;
#endif

// The emulated version-information functions always fail, so the text stays as it starts.
char ProductVersion[512] = "zzz";

} // namespace

VersionClass::VersionClass()
    : VersionNumber(0), MajorVer(0), MinorVer(0), VersionName(), VersionText(), MinClipVer(0), MaxClipVer(0),
      IsVersionNumber(0), IsMajorVer(0), IsMinorVer(0), IsTextRead(0) {}

void VersionClass::Read_Text_String() {
    std::memset(VersionText, 0, sizeof(VersionText));
    std::vector<unsigned char> bytes;
    if (FoundationFiles == nullptr || !FoundationFiles->Read_File("VERSION.TXT", true, bytes, 1u << 20))
        return;
    size_t n = bytes.size() < sizeof(VersionText) - 1 ? bytes.size() : sizeof(VersionText) - 1;
    std::memcpy(VersionText, bytes.data(), n);
    size_t length = std::strlen(VersionText);
    while (length > 0 && VersionText[length - 1] == '\r') VersionText[--length] = '\0';
}

unsigned short VersionClass::Major_Version() {
    if (!IsTextRead) {
        Read_Text_String();
        IsTextRead = 1;
    }
    if (!IsMajorVer) {
        MajorVer = 1;
        IsMajorVer = 1;
    }
    return MajorVer;
}

unsigned short VersionClass::Minor_Version() {
    if (!IsTextRead) {
        Read_Text_String();
        IsTextRead = 1;
    }
    if (!IsMinorVer) {
        MinorVer = MINOR_VERSION;
        IsMinorVer = 1;
    }
    return MinorVer;
}

unsigned VersionClass::Version_Number() {
    if (!IsTextRead) {
        Read_Text_String();
        IsTextRead = 1;
    }
    if (!IsVersionNumber) {
        VersionNumber = unsigned(Major_Version()) * 65536u + Minor_Version();
        IsVersionNumber = 1;
    }
    return VersionNumber;
}

char* VersionClass::Version_Name() {
    if (!IsTextRead) {
        Read_Text_String();
        IsTextRead = 1;
    }
    unsigned minor = Minor_Version();
#if !TV2_EDITION_QM
    for (int i = 0; i < 3 && minor != 0 && (minor & 0xF) == 0; i++) minor >>= 4;
#endif
    std::snprintf(VersionName, sizeof(VersionName), "%d.%3.3d", int(Major_Version()), int(minor));
    return VersionName;
}

int VersionClass::Version_Protocol(unsigned version) {
    int protocol = 2;
    for (VersionProtocolType const& row : VersionProtocol) {
        if (row.Version <= version) protocol = row.Protocol;
    }
    return protocol;
}

void VersionClass::Init_Clipping() {
    MinClipVer = 0x20000u;
    MaxClipVer = 0x20000u;
}

unsigned VersionClass::Clip_Version(unsigned low, unsigned high) {
    if (low > MaxClipVer) return 0xFFFFFFFFu;
    if (high < MinClipVer) return 0;
    if (low > MinClipVer) MinClipVer = low;
    if (high < MaxClipVer) {
        MaxClipVer = high;
        return high;
    }
    return MaxClipVer;
}

char const* Version_Name() {
    return ProductVersion;
}

bool Expansion_Present() {
    return FoundationFiles != nullptr && FoundationFiles->Is_Available("EXPAND.DAT", false);
}
