// The modes file and a mode's own INI from outside (the player's data or a mod): whatever they
// hold, the registry stays ordered by number, every mode has its name, INI name and map filter,
// and every mode answers each of its questions.
#include <cstring>
#include <string>
#include <vector>

#include "files/hxini.h"
#include "foundation/globals.h"
#include "lobby/lobby.h"
#include "lobby/multiplayer.h"
#include "lobby/multiplayerteam.h"
#include "session/session.h"
#include "tests/fixtures/stream_helpers.h"
#include "tests/fuzz/fuzz_sections.h"
#include "tests/fuzz/fuzz_target.h"

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

// The calls all fill the one registry, each section with the initializer of its own mode class.
// Numbers can therefore meet across sections: the first seed uses 1 under both Battle and
// Cooperative.
void Read_All(HXINIClass const& ini) {
    Read_Game_Modes(ini, "Battle", MultiplayerGameMode::Initializer<MultiplayerBattle>());
    Read_Game_Modes(ini, "ManBattle", MultiplayerGameMode::Initializer<MultiplayerManBattle>());
    Read_Game_Modes(ini, "Siege", MultiplayerGameMode::Initializer<MultiplayerSiege>());
    Read_Game_Modes(ini, "Unholy", MultiplayerGameMode::Initializer<UnholyAlliance>());
    Read_Game_Modes(ini, "FreeForAll", MultiplayerGameMode::Initializer<FreeForAll>());
    Read_Game_Modes(ini, "Cooperative", MultiplayerGameMode::Initializer<MPCooperative>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Section 0 is the modes file and section 1 the settings. An empty input still runs, with a
    // zero set-up byte and two empty texts.
    auto const input = Split_Fuzz_Sections<1, 2>(data, size);
    // Maps the byte into 1 to 8: 4 gives 5 players, while 8 wraps round to 1.
    Session.MaxPlayers = 1 + input.setup[0] % 8;
    HXINIClass modes;
    SourceStraw modes_text(std::string(input.sections[0].begin(), input.sections[0].end()));
    modes.Load(modes_text, false, false);
    HXINIClass settings;
    SourceStraw settings_text(std::string(input.sections[1].begin(), input.sections[1].end()));
    settings.Load(settings_text, false, false);

    // The registry outlives a run, so it is emptied before reading, or modes of an earlier input
    // would mix with this one's.
    Free_Game_Modes();
    Read_All(modes);
    DynamicVectorClass<MultiplayerGameMode*>& registry = Game_Modes();
    for (int i = 0; i < registry.Count(); ++i) {
        MultiplayerGameMode* mode = registry[i];
        if (mode == nullptr) __builtin_trap();
        // Equal neighbours pass, as numbers may repeat; only a step down is a finding.
        if (i > 0 && registry[i - 1]->ModeNumber > mode->ModeNumber) __builtin_trap();
        // Asked before the settings are read, so Read_All alone must have filled these three.
        if (mode->IniName.length() == 0 || mode->MapFilter.length() == 0 || mode->Name.length() == 0)
            __builtin_trap();
        // The look-up scans the registry: asked only of the first modes, or a long file would take
        // the run's time here.
        if (i < 16 && MultiplayerGameMode::Get(mode->ModeNumber) == nullptr) __builtin_trap();
        // Every mode reads the same settings text, and the checks below see the values it left.
        mode->Read_Mode_Settings(settings);
#if TV2_EDITION_QM
        // The first seed asks for exactly this contradiction, MustAlly=yes with AlliesAllowed=no;
        // reading must not leave both standing.
        if (mode->MustAlly && !mode->AlliesAllowed) __builtin_trap();
        int const forced = mode->ForcedTeam();
        if (forced != 0 && forced != -2) __builtin_trap();
        // The range runs past both ends of the valid teams: -3 to -1 and 4 to 5 must be refused, 0
        // to 3 accepted.
        for (int team = -3; team <= 5; ++team) {
            if (mode->CanAllyWith(team) != (team >= 0 && team <= 3)) __builtin_trap();
        }
#endif
        (void)mode->IsCooperative();
        (void)mode->IsCampaign();
        (void)mode->IsAIAllowed();
        (void)mode->IsSkirmishAllowed();
        (void)mode->DefaultCountry();
        (void)mode->FixedPlayerCount();
        (void)mode->AreObserversAllowed();
        // A mode may lack a team, so null passes; a team that is returned must carry the number
        // asked for.
        for (int team = -2; team <= 9; ++team) {
            MultiplayerTeam* found = mode->GetTeam(team);
            if (found != nullptr && found->TeamNumber != team) __builtin_trap();
        }
    }
    Free_Game_Modes();
    return 0;
}
#endif

namespace {

// Writes the layout Split_Fuzz_Sections takes apart: the set-up byte, then each text behind its
// little-endian length, so 300 bytes are led by 2C 01 00 00.
std::vector<uint8_t> Seed(uint8_t players, std::string const& modes, std::string const& settings) {
    std::vector<uint8_t> bytes{players};
    for (std::string const* text : {&modes, &settings}) {
        uint32_t const length = uint32_t(text->size());
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(length >> (8 * i)));
        bytes.insert(bytes.end(), text->begin(), text->end());
    }
    return bytes;
}

} // namespace

FuzzSeeds tv2_fuzz_seeds() {
    std::string const all = "[Battle]\n1=GUI:Battle,GUI:BattleDesc,BATTLE.INI,standard\n"
                            "[ManBattle]\n2=GUI:Man,GUI:ManDesc,MAN.INI,standard,false\n"
                            "[Siege]\n3 = GUI:Siege , GUI:SiegeDesc , SIEGE.INI , siege , FALSE\n"
                            "[Unholy]\n4=GUI:Unholy,GUI:UnholyDesc,UNHOLY.INI,standard\n"
                            "[FreeForAll]\n5=GUI:FFA,GUI:FFADesc,FFA.INI,standard,true\n"
                            "[Cooperative]\n1=GUI:Coop,GUI:CoopDesc,COOP.INI,coop\n";
    // After the well-formed file come a repeated key, surplus fields, a negative number and an
    // empty first field, then empty texts, then a key that is no number with nothing but commas.
    return {Seed(4, all, "[MultiplayerDialogSettings]\nMustAlly=yes\nAlliesAllowed=no\n"),
            Seed(8, "[Battle]\n2=A,B,C,D\n2=E,F,G,H,x,y,z\n-1=I,J,K,L\n9=,B,C,D\n",
                 "[MultiplayerDialogSettings]\n"
                 "ZonlineTournamentAllowed=0\nMustAlly=true\n"),
            Seed(1, "", ""), Seed(3, "[Siege]\nfoo=,,,,\n", "[Other]\nX=1\n")};
}

// The registry keeps one mode per entry: a few hundred bytes each at most beside its text.
extern const FuzzBound tv2_fuzz_bound = {48, size_t{32} << 20};

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::string many = "[Battle]\n";
    // Numbers cycle through 0 to 49, so the lines grow with the scale (about 17,600 at scale 1)
    // while the distinct numbers stay at fifty.
    for (size_t i = 0; many.size() < n; ++i) many += std::to_string(i % 50) + "=GUI:A,GUI:B,A.INI,standard\n";
    std::string wide = "[FreeForAll]\n1=" + std::string(n, 'x') + ",B,C,D\n";
    return {{"counts: mode entries as many as the bytes hold", Seed(8, many, "")},
            {"sizes: one field as long as the bytes", Seed(8, wide, "")}};
}
