// The online service's replies and the profile file: the first byte picks what the rest is, a reply
// to a login, to a ladder request or to a cycle request, or the text of "nxlinfo.ini".
// Whatever the bytes: a login is taken only from a whole packet without "NACK" and names a port
// that fits 16 bits; a ladder record only at its exact size; the profile's numbers read from any
// file come back the same after it is saved and read again.
#include <cstring>
#include <fstream>
#include <string>

#include "online/client.h"
#include "online/profile.h"
#include "online/ventralis.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/online_test_server.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/core/paths.h"

namespace {

void Check(bool holds) {
    if (!holds) __builtin_trap();
}

tv2test::GameTree& Profile_Folder() {
    // Every save of the profile file is written through to its disk.
    static tv2test::GameTree* tree = [] {
        tv2test::prefer_memory_folders();
        return new tv2test::GameTree;
    }();
    return *tree;
}

void Write_Profile_File(uint8_t const* data, size_t size) {
    std::ofstream out(Profile_Folder().write_dir() + "/nxlinfo.ini", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(data), std::streamsize(size));
}

bool Same_Numbers(PlayerProfile const& a, PlayerProfile const& b) {
    return a.Locale == b.Locale && a.LocaleVerified == b.LocaleVerified && a.Country == b.Country &&
           a.Color == b.Color && a.Rank == b.Rank && a.Points == b.Points && a.Wins == b.Wins &&
           a.Losses == b.Losses && a.Disconnects == b.Disconnects;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Profile_Folder();
    if (size == 0) return 0;
    uint8_t const kind = data[0] % 4;
    char const* rest = reinterpret_cast<char const*>(data + 1);
    int const length = size - 1 > 0x7FFFFFFF ? 0x7FFFFFFF : int(size - 1);
    switch (kind) {
    case 0: {
        int port = -1;
        int const taken = Online_Login_Reply(rest, length, port);
        Check(taken == 0 || taken == 1);
        Check(port >= 0 && port <= 65535);
        if (taken == 1)
            Check(length >= 4 && (((unsigned char)rest[0] << 8) | (unsigned char)rest[1]) == length);
        break;
    }
    case 1: {
        Write_Profile_File(nullptr, 0);
        bool const taken = Online_Ladder_Reply(rest, length, Wstring("Ann"));
        Check(taken == (length == NXL::Ladder::SIZE));
        rc_ptr<PlayerProfile> p = PlayerProfile::Load(Wstring("ann"));
        if (!taken) Check(p->Wins == -1 && p->Rank == -1);
        break;
    }
    case 2: {
        rc_ptr<VNSState> state = VNSState::Create(rest, length);
        if (state) {
            rc_ptr<Ventralis::Campaign> campaign =
                Ventralis::Campaign::Create("Ann", Ventralis::CampaignProperties::Create(state));
            Check(bool(campaign));
        }
        break;
    }
    default: {
        Write_Profile_File(data + 1, size - 1);
        tv2port::paths_testing::forget_listings();
        rc_ptr<PlayerProfile> p = PlayerProfile::Load(Wstring("Ann"));
        rc_ptr<PlayerProfile> d = PlayerProfile::Load_Default();
        Check(d->Rank == -1 && d->Wins == -1 && !d->LocaleVerified);
        Check(p->LocaleSource == 0 || p->LocaleSource == 1 || p->LocaleSource == 3);
        NXL_Get_Auto_Login();
        NXL_Get_Add_Match_Buddies();
        Wstring const persona = NXL_Auto_Login_Persona();
        Check(!persona.containsAny("\r\n"));
        NXL_Last_Valid_Persona();
        p->Changed = true;
        Wstring const name("Ann");
        p->Save(&name);
        if (!p->Changed) {
            rc_ptr<PlayerProfile> again = PlayerProfile::Load(name);
            Check(Same_Numbers(*p, *again));
        }
        break;
    }
    }
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    auto with = [](uint8_t kind, tv2test::Bytes bytes) {
        bytes.insert(bytes.begin(), kind);
        return bytes;
    };
    tv2test::VnsCampaign campaign;
    std::string const ini = "[Ask]\r\nAutoLogin=no\r\n[DefaultPersona]\r\nAutoLogin=Ann\r\nLastValid=Bob\r\n"
                            "[ann]\r\nServer=Western\r\nLocale=1033\r\nLocaleVerified=yes\r\nCountry=49\r\n"
                            "Color=3\r\nRank=17\r\nPoints=1234\r\nWins=8\r\nLosses=5\r\nDisconnects=2\r\n"
                            "[_Default_]\r\nServer=Eastern\r\nLocale=1036\r\nCountry=-2\r\nColor=-2\r\n";
    return {
        with(0, tv2test::vns_record({tv2test::vns_u16("SPRT", 4321)})),
        with(0, tv2test::vns_record({tv2test::vns_u32("SPRT", 70000), tv2test::vns_text("NICK", "Ann")})),
        with(0, tv2test::vns_record({tv2test::vns_byte("NACK", 1)})),
        with(1, tv2test::vns_ladder(8, 5, 1234, 17, 2)),
        with(2, campaign.current()),
        with(2, campaign.previous()),
        with(3, tv2test::Bytes(ini.begin(), ini.end())),
    };
}

// A datagram's packet is at most 65,535 bytes; the profile file loads into the INI database, some
// tens of bytes a line beyond its text.
extern const FuzzBound tv2_fuzz_bound = {64, size_t{4} << 20};

FuzzGrowths tv2_fuzz_growths(int scale) {
    std::string sections = "\x03";
    while (sections.size() < fuzz_growth::base_bytes * size_t(scale))
        sections += "[p" + std::to_string(sections.size()) + "]\r\nLocale=1\r\n";
    std::string keys = "\x03[ann]\r\n";
    while (keys.size() < fuzz_growth::base_bytes * size_t(scale))
        keys += "K" + std::to_string(keys.size()) + "=1\r\n";
    std::vector<tv2test::VnsField> fields;
    for (int i = 0; i < 7000; i++) fields.push_back(tv2test::vns_byte("ZZZZ", 1));
    tv2test::Bytes login = tv2test::vns_record(fields);
    login.insert(login.begin(), 0);
    return {
        {"profile sections", fuzz_growth::text(sections)},
        {"profile keys", fuzz_growth::text(keys)},
        {"login fields", login},
    };
}
