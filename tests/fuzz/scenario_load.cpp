// The scenario record's outside data: saved images of the record, the carry-over snapshot and a
// campaign (in the native or the Windows release's layout), and scenario, campaign list and
// mission texts. Whatever they hold, the record stays usable: terminated texts, difficulties and
// waypoint numbers inside their tables, a generator that draws.
#include <cstring>
#include <string>
#include <vector>

#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/campaign.h"
#include "game/enviro.h"
#include "game/scenario.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/scenario_texts.h"
#include "tests/fixtures/stream_helpers.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/original/original_save.h"

namespace {

// Bits of an input's first byte; the rest of the input follows it. READ_TEXTS is tested first and
// overrides the others, so 17 reads texts and loads no record. The three LOAD bits combine freely:
// 6 loads a snapshot and then a campaign.
enum : uint8_t {
    LOAD_RECORD = 1,
    LOAD_ENVIRONMENT = 2,
    LOAD_CAMPAIGN = 4,
    WINDOWS_LAYOUT = 8,
    READ_TEXTS = 16,
};

// Tests the fields before calling the methods that rely on them, so a bad value traps here instead
// of surfacing later as a stray access. The record is changed on the way, by Set_Global_To for
// one, so callers can't compare it with its earlier state afterwards.
void Check_Record(ScenarioClass& scen) {
    if (scen.Difficulty < DIFF_EASY || scen.Difficulty > DIFF_HARD) __builtin_trap();
    if (scen.ComputerDifficulty < DIFF_EASY || scen.ComputerDifficulty > DIFF_HARD) __builtin_trap();
    if (scen.HomeCell < 0 || scen.HomeCell >= ScenarioClass::WAYPOINT_COUNT) __builtin_trap();
    if (scen.AltHomeCell < 0 || scen.AltHomeCell >= ScenarioClass::WAYPOINT_COUNT) __builtin_trap();
    if (std::memchr(scen.NextScenario, 0, sizeof scen.NextScenario) == nullptr) __builtin_trap();
    if (std::memchr(scen.FileName, 0, sizeof scen.FileName) == nullptr) __builtin_trap();
    // Stricter than the memchr tests: the last element itself must be zero, so a text that ends
    // early but has a nonzero last element still traps.
    if (scen.Description[ScenarioClass::DESCRIPTION_LENGTH - 1] != 0) __builtin_trap();
    if (scen.BriefingText[ScenarioClass::BRIEFING_LENGTH - 1] != 0) __builtin_trap();
    for (auto const& flag : scen.LocalFlags) {
        if (std::memchr(flag.Name, 0, sizeof flag.Name) == nullptr) __builtin_trap();
    }
    if (scen.MissionTimerText == nullptr) __builtin_trap();
    scen.Get_Waypoint_CellClass(scen.HomeCell);
    for (int i = 0; i < 20; i++) scen.RandomNumber(0, 100);
    scen.Get_Unique_ID();
    scen.First_Unused_Waypoint_Name();
    scen.Set_Global_To(3, true);
    CRCEngine crc;
    scen.Compute_CRC(crc);
    // The results of writing and saving are dropped; what counts is that both run to their end on
    // whatever was loaded.
    HXINIClass ini;
    scen.Write_INI(ini, false);
    tv2test::MemoryStream out;
    scen.Save(&out);
}

void Check_Environment(EnvironmentClass const& environment) {
    for (bool const& flag : environment.GlobalFlags) {
        // The byte is copied out because a bool holding something other than 0 or 1 can't be
        // tested reliably as a bool: the compiler may assume it is one of the two.
        unsigned char byte;
        std::memcpy(&byte, &flag, 1);
        if (byte > 1) __builtin_trap();
    }
    if (environment.Difficulty < DIFF_EASY || environment.Difficulty > DIFF_HARD) __builtin_trap();
    environment.Restore();
}

void Check_Campaign(CampaignClass& campaign) {
    if (campaign.Description[CampaignClass::DESCRIPTION_SIZE - 1] != 0) __builtin_trap();
    if (std::memchr(campaign.Scenario, 0, sizeof campaign.Scenario) == nullptr) __builtin_trap();
    if (std::memchr(campaign.IDName, 0, sizeof campaign.IDName) == nullptr) __builtin_trap();
    CRCEngine crc;
    campaign.Compute_CRC(crc);
    // The lookup takes IDName as a C string, so it has to come after the terminator test above.
    CampaignClass::From_Name(campaign.IDName);
}

// Works on the global Scen, which the caller must have created. Text the INI loader refuses leaves
// the record as it was, and the caller checks it all the same.
void Read_Texts(std::string const& text) {
    HXINIClass ini;
    SourceStraw straw(text);
    if (!ini.Load(straw, false)) return;
    Scen->Read_INI(ini);
    Scen->Read_Waypoints(ini);
    Scen->Read_Global_INI(ini);
    // The same text is read under two scenario names; the first is the one the mission seed is
    // built for.
    for (char const* map : {"FERN01.MAP", "Basic"}) {
        Scen->Set_Scenario_Name(map);
        Read_Mission_Texts(*Scen, ini);
    }
    Read_Battle_INI(ini);
    for (int i = 0; i < Campaigns.Count(); i++) Check_Campaign(*Campaigns[i]);
}

template <class T> std::vector<uint8_t> Saved_Object(T& thing) {
    tv2test::MemoryStream stream;
    thing.Save(&stream, FALSE);
    return stream.bytes();
}

template <class T> std::vector<uint8_t> Saved_Record(T& thing) {
    tv2test::MemoryStream stream;
    thing.Save(&stream);
    return stream.bytes();
}

// The parts are joined with no lengths or separators, so they must stand in the order the loads
// consume them: record, snapshot, campaign.
std::vector<uint8_t> Seed(uint8_t mode, std::vector<std::vector<uint8_t>> const& parts) {
    std::vector<uint8_t> seed{mode};
    for (auto const& part : parts) seed.insert(seed.end(), part.begin(), part.end());
    return seed;
}

std::vector<uint8_t> Bytes_Of(std::string const& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t const mode = data[0];
    // Created on first need and kept for later inputs, hence the clearing before each one.
    if (Scen == nullptr) Scen = new ScenarioClass;
    Clear_Scenario();
    std::vector<unsigned char> const rest(data + 1, data + size);
    if ((mode & READ_TEXTS) != 0) {
        Read_Texts(std::string(rest.begin(), rest.end()));
        Check_Record(*Scen);
    } else {
        tv2test::MemoryStream stream(rest);
        // The layout switch covers just the three loads and is set back before the checks run.
        tv2port_original_save_mode = (mode & WINDOWS_LAYOUT) != 0 ? 1 : 0;
        {
            // This block ends the lives of the three locals before the layout state is reset and
            // Campaigns is emptied below.
            ScenarioClass scen;
            // Each load starts where the one before it stopped in the shared stream. Results are
            // ignored: a refused or skipped load still leaves an object that must pass its check.
            if ((mode & LOAD_RECORD) != 0) scen.Load(&stream);
            EnvironmentClass environment;
            if ((mode & LOAD_ENVIRONMENT) != 0) environment.Load(&stream);
            CampaignClass campaign("FUZZED");
            if ((mode & LOAD_CAMPAIGN) != 0) campaign.Load(&stream);
            tv2port_original_save_mode = 0;
            // Runs once the loads are done and before the checks, so that pointers recorded by any
            // of them are settled when the objects are used.
            Swizzler.Process_Tables();
            Check_Record(scen);
            Check_Environment(environment);
            Check_Campaign(campaign);
        }
        tv2port::reset_original_save();
    }
    while (Campaigns.Count() > 0) delete Campaigns[Campaigns.Count() - 1];
    // Entries left here could name objects that no longer exist, and the next input's pointers
    // might be matched against them.
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    std::string const record_text = tv2test::scenario_record_text(false);
    std::string const battles =
        tv2test::battle_list_text({{"ALL", {"CD=0", "Scenario=ALL01.MAP", "Description=GUI:AllCampaign"}},
                                   {"TEST", {"DebugOnly=yes", "Description=" + std::string(200, 'd')}}});
    seeds.push_back(Seed(READ_TEXTS, {Bytes_Of(record_text)}));
    seeds.push_back(Seed(READ_TEXTS, {Bytes_Of(battles)}));
    seeds.push_back(Seed(READ_TEXTS, {Bytes_Of(tv2test::mission_text("FERN01.MAP"))}));

    // One set of objects supplies the seeds for both layouts, its record filled from the same text
    // as the first seed.
    ScenarioClass scen;
    HXINIClass ini;
    SourceStraw straw(record_text);
    ini.Load(straw, false);
    scen.Read_INI(ini);
    scen.Read_Waypoints(ini);
    EnvironmentClass environment;
    environment.GlobalFlags[7] = true;
    environment.Money = 4500;
    CampaignClass campaign("ALL");
    std::strcpy(campaign.Scenario, "ALL01.MAP");
    campaign.Side = 1;
    std::vector<uint8_t> const record = Saved_Record(scen);
    std::vector<uint8_t> const snapshot = Saved_Record(environment);
    std::vector<uint8_t> const campaign_image = Saved_Object(campaign);
    seeds.push_back(Seed(LOAD_RECORD, {record}));
    seeds.push_back(Seed(LOAD_ENVIRONMENT, {snapshot}));
    seeds.push_back(Seed(LOAD_CAMPAIGN, {campaign_image}));
    // Mode 7 (1 + 2 + 4), with the parts in load order.
    seeds.push_back(Seed(LOAD_RECORD | LOAD_ENVIRONMENT | LOAD_CAMPAIGN, {record, snapshot, campaign_image}));

    // Stays set for these three saves alone; left on, it would also affect saves made later in the
    // process, such as the one in Check_Record.
    tv2port_original_write_mode = 1;
    std::vector<uint8_t> const windows_record = Saved_Record(scen);
    std::vector<uint8_t> const windows_snapshot = Saved_Record(environment);
    std::vector<uint8_t> const windows_campaign = Saved_Object(campaign);
    tv2port_original_write_mode = 0;
    tv2port::reset_original_save();
    seeds.push_back(Seed(WINDOWS_LAYOUT | LOAD_RECORD | LOAD_ENVIRONMENT | LOAD_CAMPAIGN,
                         {windows_record, windows_snapshot, windows_campaign}));
    return seeds;
}
