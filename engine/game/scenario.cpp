// The scenario record: construction and reset, trigger variables, waypoints, unique numbers, its
// CRC share and its saved image.
#include "game/scenario.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/display.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "files/crc.h"
#include "files/callback.h"
#include "files/hxini.h"
#include "foundation/debugline.h"
#include "map/cell.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/isotype.h"
#include "movies/movies.h"
#include "objects/waypoint.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "triggers/tag.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "winerror.h"

// Keeps the settings and state of one scenario from construction through INI reading and play to
// saving. The constructor and Reset supply defaults, Read_INI lays a map file over them with the
// present values mostly serving as fallbacks, and Write_INI puts them back. Trigger variables and
// waypoints are fixed tables addressed by index, where an empty name or CELL_NONE marks a free
// slot. Save writes the raw record followed by three lists; Load reads the same order into
// temporaries, checks them, and then changes the object. Pointers in the image mean nothing in
// another run, so Load rebuilds or swizzles those it handles.
ScenarioClass* Scen = nullptr;
CDTimerClass<SystemTimerClass> ScenUnusedTimer;

namespace {

// Stands in for a null text, so MissionTimerText and the results of Label_Text can be read without
// a null test.
WCHAR const EmptyText[1] = {0};

// A variable is named only by a text; an empty one names none, as an empty name marks a
// variable unused.
int Flag_From_Name(ScenarioClass::ScenarioFlagType const* flags, int count, char const* name) {
    // Without this test an empty name would match the first unused slot, whose Name is empty as
    // well.
    if (name == nullptr || name[0] == '\0') return -1;
    for (int i = 0; i < count; i++) {
        // The comparison minds upper and lower case, and the lowest index wins when two slots
        // carry the same name.
        if (std::strcmp(flags[i].Name, name) == 0) return i;
    }
    return -1;
}

// `count` is in characters, not bytes. The whole array is zeroed, so nothing of an older text
// stays behind the terminator.
void Clear_Text(WCHAR* text, size_t count) {
    for (size_t i = 0; i < count; i++) text[i] = 0;
}

// The texts a label names; an empty label names the empty text.
WCHAR const* Label_Text(char const* label) {
    // The label must not be null, since its first character is read at once.
    if (label[0] == '\0') return EmptyText;
    WCHAR const* text = StringTable::LoadString(label);
    return text != nullptr ? text : EmptyText;
}

} // namespace

// Reset runs first; the body then sets what Reset leaves alone, such as the scenario names, the
// briefing, the variables and the waypoints.
ScenarioClass::ScenarioClass()
    : Special(), NextScenario(), AltNextScenario(), RandomNumber(0), ElapsedTimer(), HoldTimer(), Waypoints(),
#if TV2_EDITION_QM
      StartX(0), StartY(0), Width(0), Height(0), NumberStartingPoints(0), HeaderWaypoints(),
      StartPositionHouses(), RandomStartCells(),
#endif
      MissionTimer(), MissionTimerText(EmptyText), MissionTimerLabel(), ShroudRegrowTimer(), FogRegrowTimer(),
      AmbientTimer(), FileName(), Description(), UIName(),
#if TV2_EDITION_QM
      SaveDescription(),
#endif
      BriefingText(), BriefingLabel(), GlobalFlags(), LocalFlags(), ViewCells(), AllowableUnits(),
      AllowableUnitMaximums(), DropshipCounts(), UnderParTitle(), UnderParMessage(), OverParTitle(),
      OverParMessage(), LSLoadMessage(), LSLoadBriefing(), LS640BkgdName(), LS800BkgdName(),
#if TV2_EDITION_QM
      LS800BkgdPal(),
#endif
      Unnamed() {
    Reset();
    IsReading = false;
    IsRandom = false;
    Special.Init();
    ScenarioNumber = 1;
    CampaignID = CAMPAIGN_NONE;
    NextScenario[0] = '\0';
    AltNextScenario[0] = '\0';
    Clear_All_Waypoints();
    Clear_Text(Description, DESCRIPTION_LENGTH);
#if TV2_EDITION_QM
    Clear_Text(SaveDescription, DESCRIPTION_LENGTH);
#endif
    FileName[0] = '\0';
    BriefingLabel[0] = '\0';
    UIName[0] = '\0';
    Clear_Text(BriefingText, BRIEFING_LENGTH);
    for (int i = 0; i < GLOBAL_COUNT; i++) {
        // Set_Global_To acts on a change alone, so a variable that is already false neither raises
        // VariablesChanged nor disturbs the tags.
        Set_Global_To(i, false);
        GlobalFlags[i].Name[0] = '\0';
    }
    for (int i = 0; i < LOCAL_COUNT; i++) {
        Set_Local_To(i, false);
        LocalFlags[i].Name[0] = '\0';
    }
    for (Cell& cell : ViewCells) cell = Cell(0, 0);
}

// Nothing here reads the bytes the object finds: whatever an image carries is copied in by Load.
ScenarioClass::ScenarioClass(NoInitClass const& noinit)
    : RandomNumber(noinit), ElapsedTimer(noinit), HoldTimer(noinit), MissionTimer(noinit),
      ShroudRegrowTimer(noinit), FogRegrowTimer(noinit), AmbientTimer(noinit) {
    // Rebuild_Unsaved reads the label's first character, so the label has to be ended before the
    // call. With it empty, MissionTimerText becomes the empty text and not a stray pointer.
    MissionTimerLabel[0] = '\0';
    Rebuild_Unsaved();
}

// Sets what cannot be taken from a saved image. MissionTimerText is a pointer of the saving run,
// so it is looked up again from the saved label; the hold timer counts on the system clock of that
// run, so it goes back to 0.
void ScenarioClass::Rebuild_Unsaved() {
    HoldTimer = 0;
    MissionTimerText = Label_Text(MissionTimerLabel);
}

// Gives the settings their defaults but leaves the waypoints, the trigger variables, the file
// name, the next scenarios and the briefing as they are. A caller that wants those gone must clear
// them itself, as the constructor does.
void ScenarioClass::Reset() {
    // Both home cells hold waypoint numbers, not cells. Load and Read_INI keep them from 0 to
    // WAYPOINT_COUNT - 1 because they index the waypoint table.
    HomeCell = HOME_WAYPOINT;
    AltHomeCell = HOME_WAYPOINT;
    // Get_Unique_ID counts up before it answers, so the first number handed out is FIRST_UNIQUE_ID
    // + 1.
    UniqueIDCounter = FIRST_UNIQUE_ID;
    Difficulty = DIFF_NORMAL;
    ComputerDifficulty = DIFF_NORMAL;
    ElapsedTimer = 0;
    // The elapsed time stands at 0 until something starts the timer; a successful Load does so
    // itself.
    ElapsedTimer.Stop();
    HoldTimer = 0;
    HoldTimer.Stop();
    HoldCount = 0;
    IsTimedHold = false;
#if TV2_EDITION_QM
    NumCoopHumanStartSpots = 4;
#endif
    MissionTimer = 0;
    MissionTimer.Stop();
    // Text and label are cleared together: a label left behind would bring the old text back at
    // the next Rebuild_Unsaved.
    MissionTimerText = EmptyText;
    MissionTimerLabel[0] = '\0';
    ShroudRegrowTimer = 0;
    FogRegrowTimer = 0;
    AmbientTimer = 0;
    Theater = THEATER_NONE;
    IntroMovie = VQ_NONE;
    BriefMovie = VQ_NONE;
    WinMovie = VQ_NONE;
    LoseMovie = VQ_NONE;
    ActionMovie = VQ_NONE;
    PostScoreMovie = VQ_NONE;
    PreMapSelectMovie = VQ_NONE;
    Theme = THEME_NONE;
    PlayerHouseType = 0;
    CarryOverMoney = 0.0;
    CarryOverCap = 0;
    Percent = 0;
    FreeRadar = false;
    TrainCrate = false;
    VerditeGrowthEnabled = true;
    VeinGrowthEnabled = true;
    IceGrowthEnabled = true;
    VariablesChanged = false;
    LightingChanged = false;
    EndOfGame = false;
    TimerInherit = false;
    SkipScore = false;
    OneTimeOnly = false;
    SkipMapSelect = false;
    TruckCrate = false;
    FillSilos = false;
    VerditeDeathToVisceroid = true;
    IgnoreGlobalAITriggers = false;
#if TV2_EDITION_QM
    PlayerSide = 0;
#else
    IsPlayerSide0 = true;
#endif
    MultiplayerOnly = false;
    CrateTaken = false;
    StartingDropships = 0;
    // The three lists run in parallel, one entry per allowable unit, so they are cleared together.
    // Read_INI pads the later two to match the first.
    AllowableUnits.Clear();
    AllowableUnitMaximums.Clear();
    DropshipCounts.Clear();
    // Ambient and colour values are whole hundredths, so 100 is written to the INI as 1.0. Ground
    // and Level are whole thousandths, so 100 there is 0.1.
    AmbientOriginal = 100;
    AmbientCurrent = 100;
    AmbientTarget = 100;
#if TV2_EDITION_QM
    NormalLighting = {100, 100, 100, 50, 8};
    IonAmbient = 87;
    IonLighting = {30, 40, 75, 0, 0};
#else
    NormalLighting = {100, 100, 100, 100, 16};
    IonAmbient = 100;
    IonLighting = {0, 0, 0, 100, 16};
#endif
    NukeAmbient = 200;
    NukeLighting = {175, 150, 125, 100, 100};
    NukeAmbientChangeRate = 1;
#if TV2_EDITION_QM
    DominatorAmbient = 150;
    DominatorLighting = {85, 20, 30, 0, 0};
    DominatorAmbientChangeRate = 1;
#endif
    InitTime = 10000;
    MapStageID = 0;
    InputLocked = false;
    ParTimeEasy = 3600;
    ParTimeMedium = 3600;
    ParTimeHard = 3600;
    UnderParTitle[0] = '\0';
    UnderParMessage[0] = '\0';
    OverParTitle[0] = '\0';
    OverParMessage[0] = '\0';
    LSLoadMessage[0] = '\0';
    LSLoadBriefing[0] = '\0';
    LS640BriefLocX = 0;
    LS640BriefLocY = 0;
    LS800BriefLocX = 0;
    LS800BriefLocY = 0;
    LS640BkgdName[0] = '\0';
    LS800BkgdName[0] = '\0';
#if TV2_EDITION_QM
    LS800BkgdPal[0] = '\0';
#endif
    // A skirmish takes its description from the string table, so Session.Type must be set before
    // Reset runs. Any other game keeps the description it has.
    if (Session.Type == GAME_SKIRMISH) {
        WCHAR const* text = Label_Text("GUI:SkirmishGame");
        size_t i = 0;
        // The test on i + 1 holds the last place free for the terminator, so a long text is cut to
        // DESCRIPTION_LENGTH - 1 characters.
        for (; i + 1 < DESCRIPTION_LENGTH && text[i] != 0; i++) Description[i] = text[i];
        Description[i] = 0;
    }
}

// Answers the value the variable had before the call. An index out of range changes nothing and
// answers false, which looks the same as an old value of false.
bool ScenarioClass::Set_Global_To(int index, bool value) {
    if (index < 0 || index >= GLOBAL_COUNT) return false;
    bool const old = GlobalFlags[index].Value;
    if (value != old) {
        // The new value is stored before the tags are told, so code reached from there that reads
        // the variable sees the new state. Setting the value it already has skips all of this and
        // restarts no tag timer.
        GlobalFlags[index].Value = value;
        VariablesChanged = true;
        TagClass::All_Timer_Global_Reset(index);
    }
    return old;
}

// A name that no slot carries changes nothing and answers true, where the index form answers false
// for a bad index. Ask Global_From_Name when it matters whether the variable exists.
bool ScenarioClass::Set_Global_To(char const* name, bool value) {
    int const index = Global_From_Name(name);
    if (index == -1) return true;
    return Set_Global_To(index, value);
}

// Works as Set_Global_To does, but on the scenario's own variables and the tag timers that depend
// on them.
bool ScenarioClass::Set_Local_To(int index, bool value) {
    if (index < 0 || index >= LOCAL_COUNT) return false;
    bool const old = LocalFlags[index].Value;
    if (value != old) {
        LocalFlags[index].Value = value;
        VariablesChanged = true;
        TagClass::All_Timer_Local_Reset(index);
    }
    return old;
}

bool ScenarioClass::Set_Local_To(char const* name, bool value) {
    int const index = Local_From_Name(name);
    if (index == -1) return true;
    return Set_Local_To(index, value);
}

int ScenarioClass::Global_From_Name(char const* name) const {
    return Flag_From_Name(GlobalFlags, GLOBAL_COUNT, name);
}

int ScenarioClass::Local_From_Name(char const* name) const {
    return Flag_From_Name(LocalFlags, LOCAL_COUNT, name);
}

// On false `value` is left untouched, so the caller must test the result or give `value` a default
// first.
bool ScenarioClass::Fetch_Global_Value(int index, bool& value) const {
    if (index < 0 || index >= GLOBAL_COUNT) return false;
    value = GlobalFlags[index].Value;
    return true;
}

bool ScenarioClass::Fetch_Global_Value(char const* name, bool& value) const {
    // An unknown name arrives as index -1 and fails the range test there, so it needs no test
    // here.
    return Fetch_Global_Value(Global_From_Name(name), value);
}

bool ScenarioClass::Fetch_Local_Value(int index, bool& value) const {
    if (index < 0 || index >= LOCAL_COUNT) return false;
    value = LocalFlags[index].Value;
    return true;
}

bool ScenarioClass::Fetch_Local_Value(char const* name, bool& value) const {
    return Fetch_Local_Value(Local_From_Name(name), value);
}

// Counts slots by name, not by value: a named variable that is false counts, and an unnamed one
// that is true does not.
int ScenarioClass::Used_Local_Count() const {
    int count = 0;
    for (ScenarioFlagType const& flag : LocalFlags) {
        if (flag.Name[0] != '\0') count++;
    }
    return count;
}

// A slot is free when its name is empty, whatever its value. Answers -1 when all are taken, which
// must not be used as an index.
int ScenarioClass::First_Unused_Local() const {
    for (int i = 0; i < LOCAL_COUNT; i++) {
        if (LocalFlags[i].Name[0] == '\0') return i;
    }
    return -1;
}

// The answer is the address of a cell reference, so a null test cannot reveal an unset waypoint.
// Ask Is_Valid_Waypoint first where the waypoint may be missing.
CellClass* ScenarioClass::Get_Waypoint_CellClass(int waypoint) const {
    return &Map[Get_Waypoint_Cell(waypoint)];
}

// A waypoint on a bridge stands on its deck.
Coord ScenarioClass::Get_Waypoint_Coord(int waypoint) const {
    CellClass const* cell = Get_Waypoint_CellClass(waypoint);
    Coord coord = cell->Center_Coord();
    // Either flag is enough, and the height is added once even when a cell carries both.
    if ((cell->Flags & (CellClass::FLAG_BRIDGE_OWNER | CellClass::FLAG_BRIDGE_HERE)) != 0) {
        coord.Z += BRIDGE_LEPTON_HEIGHT;
    }
    return coord;
}

void ScenarioClass::Clear_All_Waypoints() {
    for (Cell& cell : Waypoints) cell = CELL_NONE;
}

// The range test comes before the table is read, so callers may pass any number, such as -1 for no
// waypoint.
bool ScenarioClass::Is_Valid_Waypoint(int waypoint) const {
    if (waypoint < 0 || waypoint >= WAYPOINT_COUNT) return false;
    return Waypoints[waypoint] != CELL_NONE;
}

char const* ScenarioClass::First_Unused_Waypoint_Name() const {
    for (int i = 0; i < WAYPOINT_COUNT; i++) {
        if (!Is_Valid_Waypoint(i)) return Waypoint_To_Name(i);
    }
    // With every waypoint set the answer is an empty text and not null.
    return "";
}

// Numbers rise by one per call, and after 2147483647 comes -2147483648, so a later number is not
// certain to be the larger one. The counter travels in the saved image, and a loaded game goes on
// from it.
int ScenarioClass::Get_Unique_ID() {
    // The counter wraps as the game's 32-bit counter did, without undefined behaviour.
    UniqueIDCounter = int(unsigned(UniqueIDCounter) + 1u);
    return UniqueIDCounter;
}

// Null leaves the present name alone; a longer name is cut to NAME_LENGTH - 1 characters.
// Read_Mission_Texts uses this name as its INI section, so it must be set before that call.
void ScenarioClass::Set_Scenario_Name(char const* name) {
    if (name == nullptr) return;
    size_t const length = strnlen(name, NAME_LENGTH - 1);
    std::memcpy(FileName, name, length);
    FileName[length] = '\0';
}

#if TV2_EDITION_QM
// Answers -1 for a position outside the table. An entry can itself be -1, so the two cases look
// alike to the caller.
int ScenarioClass::Start_Position_House(int position) const {
    if (position < 0 || position >= START_POSITION_COUNT) return -1;
    return StartPositionHouses[position];
}
#endif

#if TV2_EDITION_QM
// Every lab gets a prize of its own, drawn from what is left, or none gets one.
void ScenarioClass::Assign_Secret_Labs() {
    if (Rule == nullptr) return;
    std::vector<TechnoTypeClass const*> candidates;
    for (int i = 0; i < Rule->SecretInfantry.Count(); i++) candidates.push_back(Rule->SecretInfantry[i]);
    for (int i = 0; i < Rule->SecretUnits.Count(); i++) candidates.push_back(Rule->SecretUnits[i]);
    for (int i = 0; i < Rule->SecretBuildings.Count(); i++) candidates.push_back(Rule->SecretBuildings[i]);
    int const labs = SecretLabs.Count();
    int const total = int(candidates.size());
    // With fewer prizes than labs the method leaves before the first draw, so the random sequence
    // does not move either.
    if (labs == 0 || total == 0 || total < labs) return;
    // The pool holds candidate numbers, not types. Removing a drawn number makes each later draw
    // choose among what is left.
    std::vector<int> pool(static_cast<size_t>(total));
    for (int i = 0; i < total; i++) pool[size_t(i)] = i;
    for (int i = 0; i < labs; i++) {
        // Both bounds are included, hence size - 1. With five candidates the first draw is from 0
        // to 4. If it gives 2, the pool becomes 0, 1, 3, 4, and a second draw of 2 then picks
        // candidate 3.
        int const at = RandomNumber(0, int(pool.size()) - 1);
        int const number = pool[size_t(at)];
        pool.erase(pool.begin() + at);
        // A null lab still costs a draw and a prize, so the number of draws depends on the length
        // of the list alone.
        if (SecretLabs[i] != nullptr) SecretLabs[i]->SecretProduction = candidates[size_t(number)];
    }
}
#endif

// Feeds the state that peers compare. The sum depends on the order and number of the values, so a
// line added, dropped or moved here changes it and must be the same for every peer.
void ScenarioClass::Compute_CRC(CRCEngine& crc) const {
    crc(UIName);
    crc(int(IntroMovie));
    crc(int(BriefMovie));
    crc(int(WinMovie));
    crc(int(LoseMovie));
    crc(int(ActionMovie));
    crc(int(PostScoreMovie));
    crc(int(PreMapSelectMovie));
    crc(PlayerHouseType);
    crc(Percent);
    crc(int(Theme));
    crc(CarryOverMoney);
    crc(MultiplayerOnly);
    crc(TimerInherit);
    // The key's own scale divided by 100, as every peer computes it.
    crc(CarryOverCap / 100);
    crc(EndOfGame);
    crc(int(CampaignID));
    crc(SkipScore);
    crc(OneTimeOnly);
    crc(SkipMapSelect);
    crc(FillSilos);
    crc(IgnoreGlobalAITriggers);
    crc(TruckCrate);
    // Percent enters a second time, and the sum counts on both places.
    crc(Percent);
    crc(StartingDropships);
    // Timers go in by their current value. HoldTimer is not among them: it runs on the system
    // clock, which differs from machine to machine.
    crc(MissionTimer.Value());
    crc(ShroudRegrowTimer.Value());
    crc(FogRegrowTimer.Value());
    crc(ElapsedTimer.Value());
    crc(Difficulty);
    crc(ComputerDifficulty);
    crc(int(Theater));
    crc(NormalLighting.Ground);
    crc(NormalLighting.Level);
    crc(FreeRadar);
    crc(IonAmbient);
    crc(IonLighting.Red);
    crc(IonLighting.Green);
    crc(IonLighting.Blue);
    crc(IonLighting.Ground);
    crc(IonLighting.Level);
    crc(AmbientOriginal);
    crc(AmbientCurrent);
    crc(AmbientTarget);
}

// Writes the record as raw bytes and then the three lists, in the order Load expects. The elapsed
// timer is stopped for the write, so the image holds a finished count and not a start time of this
// run's clock. It is started again afterwards, also when the write failed.
HRESULT ScenarioClass::Save(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    bool const running = ElapsedTimer.Is_Active();
    if (running) ElapsedTimer.Stop();
    Debug_Line("Scenario Save: ElapsedTimer = %ld\n", long(ElapsedTimer.StartedAt));
    // The image follows the memory layout of the class, so adding, removing or moving a member
    // changes the saved format. The bytes of the three lists go out here too, but Load passes over
    // them.
    HRESULT result = tv2port::typed_write(stream, this, sizeof(*this), nullptr);
    // Each list is written only if everything before it succeeded, so `result` keeps the first
    // error.
    if (SUCCEEDED(result)) result = AllowableUnits.Save(stream);
    if (SUCCEEDED(result)) result = AllowableUnitMaximums.Save(stream);
    if (SUCCEEDED(result)) result = DropshipCounts.Save(stream);
    if (running) ElapsedTimer.Start();
    return result;
}

namespace {

// The byte ranges of the record that a load copies from the image: everything but the three
// lists, which keep their own tables and storage and are read after the image.
struct ImageSpan {
    // From is the first byte copied and To is one past the last, so a span's length is To - From.
    size_t From;
    size_t To;
};

// Measured on a live object, because offsetof is guaranteed just for standard-layout classes.
template <class T> size_t Offset_In(ScenarioClass const& scen, T const& member) {
    return size_t(reinterpret_cast<unsigned char const*>(&member) -
                  reinterpret_cast<unsigned char const*>(&scen));
}

// Forces a zero into the last place. A text that already ends earlier reads the same as before; an
// unended one loses its last character. `count` must be at least 1.
void Terminate(WCHAR* text, size_t count) {
    text[count - 1] = 0;
}

// Replaces a value outside the range instead of moving it to the nearest end: Bounded(7, 0, 2, 0)
// gives 0, not 2. Both ends count as inside.
int Bounded(int value, int low, int high, int otherwise) {
    return (value < low || value > high) ? otherwise : value;
}

} // namespace

// A saved image is outside input: it is read aside, checked field by field, and copied in only
// when the whole record and its lists were read.
HRESULT ScenarioClass::Load(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    // The running state is remembered so that a failed load can give the object back with its
    // timer going as before.
    bool const running = ElapsedTimer.Is_Active();
    if (running) ElapsedTimer.Stop();

    std::vector<unsigned char> image(sizeof(ScenarioClass));
    ULONG got = 0;
    HRESULT result = tv2port::typed_read(stream, reinterpret_cast<ScenarioClass*>(image.data()),
                                         ULONG(image.size()), &got);
    // A stream may report success and still deliver fewer bytes than asked for; a short record
    // counts as a read error.
    if (SUCCEEDED(result) && got != image.size()) result = STG_E_READFAULT;
    // The check runs on the bytes in the buffer, before any of them reaches the object.
    if (SUCCEEDED(result) && !Check_Saved_Record("ScenarioClass", image.data(), unsigned(image.size()))) {
        result = E_FAIL;
    }
    TypeList<TechnoTypeClass*> units;
    TypeList<int> maximums;
    TypeList<int> counts;
    // The lists are read in the order Save wrote them. The chain stops at the first failure, since
    // the stream position means nothing after it.
    if (SUCCEEDED(result) && !(units.Load(stream) && maximums.Load(stream) && counts.Load(stream))) {
        result = STG_E_READFAULT;
    }
    if (FAILED(result)) {
        std::fprintf(stderr, "engine: scenario load failed (0x%08X)\n", unsigned(result));
        // Up to this point the object has lost nothing but its running timer, so starting it
        // undoes the whole attempt.
        if (running) ElapsedTimer.Start();
        return result;
    }

    // Two spans cover the record before AllowableUnits and after DropshipCounts. This relies on
    // the three lists standing next to each other in the class, in that order. A member put
    // between them would be saved but not loaded.
    ImageSpan const spans[2] = {
        {0, Offset_In(*this, AllowableUnits)},
        {Offset_In(*this, DropshipCounts) + sizeof(DropshipCounts), sizeof(ScenarioClass)}};
    for (ImageSpan const& span : spans) {
        // This copies pointers of the saving run as well, such as MissionTimerText. It must not be
        // used until Rebuild_Unsaved has replaced it.
        std::memcpy(reinterpret_cast<unsigned char*>(this) + span.From, image.data() + span.From,
                    span.To - span.From);
    }

    // What the field map cannot know: wide texts end within their arrays, difficulties and
    // waypoint numbers stay inside their tables.
    Terminate(Description, DESCRIPTION_LENGTH);
#if TV2_EDITION_QM
    Terminate(SaveDescription, DESCRIPTION_LENGTH);
    // Anything below -1 becomes -1. There is no real upper limit here, so whoever indexes houses
    // with the value must test it against the house count.
    for (int& house : StartPositionHouses) house = Bounded(house, -1, 0x7FFFFFFF, -1);
    // A larger count would carry loops past the end of HeaderWaypoints. A negative one is left, as
    // a loop from 1 up to it does not run.
    if (NumberStartingPoints > START_POINT_COUNT) NumberStartingPoints = START_POINT_COUNT;
    PlayerSide = Bounded(PlayerSide, 0, 2, 0);
#endif
    Terminate(BriefingText, BRIEFING_LENGTH);
    Difficulty = Bounded(Difficulty, DIFF_EASY, DIFF_HARD, DIFF_NORMAL);
    ComputerDifficulty = Bounded(ComputerDifficulty, DIFF_EASY, DIFF_HARD, DIFF_NORMAL);
    HomeCell = Bounded(HomeCell, 0, WAYPOINT_COUNT - 1, HOME_WAYPOINT);
    AltHomeCell = Bounded(AltHomeCell, 0, WAYPOINT_COUNT - 1, HOME_WAYPOINT);
    // Both positions index the generator's table. If either is out of range both are reset,
    // because they belong TAP_DISTANCE apart and one corrected alone would break that spacing.
    if (RandomNumber.Position < 0 || RandomNumber.Position >= Random2Class::TABLE_SIZE ||
        RandomNumber.TapPosition < 0 || RandomNumber.TapPosition >= Random2Class::TABLE_SIZE) {
        RandomNumber.Position = 0;
        RandomNumber.TapPosition = Random2Class::TAP_DISTANCE;
    }

    AllowableUnits = units;
    AllowableUnitMaximums = maximums;
    DropshipCounts = counts;
    // The unit pointers are still addresses of the saving run. The list's own elements are handed
    // over, not those of `units`, which ends with this call.
    for (int i = 0; i < AllowableUnits.Count(); i++) Swizzle_Field(AllowableUnits[i]);
    // A hold timer saved stopped stays stopped: started, it would count wall-clock time into
    // the game that the saved one never had.
    CDTimerClass<SystemTimerClass> const hold = HoldTimer;
    // This overwrites HoldTimer, which is why the loaded one was copied aside first. A StartedAt
    // of -1 marks that copy as stopped.
    Rebuild_Unsaved();
    if (hold.StartedAt == -1) HoldTimer = hold;
    Debug_Line("Scenario Load: ElapsedTimer = %ld\n", long(ElapsedTimer.StartedAt));
    // Save stops the timer before writing, so the image arrives with it stopped. A loaded game has
    // to start it here or its elapsed time would stand still.
    if (!ElapsedTimer.Is_Active()) ElapsedTimer.Start();
    return S_OK;
}

namespace {

constexpr char BASIC[] = "Basic";
constexpr char HEADER[] = "Header";
constexpr char VARIABLES[] = "VariableNames";
constexpr char WAYPOINTS[] = "Waypoints";
constexpr char RANKING[] = "Ranking";
constexpr char LIGHTING[] = "Lighting";

// Waypoint cells are written as x + 1000 y.
constexpr int WAYPOINT_STRIDE = 1000;

// Without `defvalue` the buffer's present text is the default, so a missing key keeps it. The
// local array keeps the default and the result apart while both are in use. `size` must be from 1
// to 512, the length of that array.
void Read_Text(HXINIClass const& ini, char const* section, char const* entry, char* buffer, int size,
               char const* defvalue = nullptr) {
    char text[512];
    ini.Get_String(section, entry, defvalue != nullptr ? defvalue : buffer, text, size);
    std::memcpy(buffer, text, size_t(size));
    buffer[size - 1] = '\0';
}

// A light value in hundredths or thousandths, written as a real.
#if TV2_EDITION_QM
int Read_Light(HXINIClass const& ini, char const* entry, int value, double scale) {
    // The added 0.01 makes up for reals that fall just under a whole number. A light of 0.29 times
    // 100 can come out as 28.9999, which would be cut to 28; with the addition it gives 29.
    return fastmath::Trunc32(ini.Get_Float(LIGHTING, entry, value / scale) * scale + 0.01);
}
#else
// Here the product is cut as it comes, so the same file can give a value one lower than in the
// other edition.
int Read_Light(HXINIClass const& ini, char const* entry, int value, double scale) {
    return fastmath::Trunc32(ini.Get_Float(LIGHTING, entry, value / scale) * scale);
}
#endif

// `keys` must name ambient, red, green, blue, ground and level in that order, as the position
// decides both the field and its scale. A colour of 0.5 becomes 50, a ground value of 0.05 also
// becomes 50. Missing keys keep the present values.
void Read_Lighting(HXINIClass const& ini, int& ambient, ScenarioClass::LightingStruct& light,
                   char const* keys[6]) {
    ambient = Read_Light(ini, keys[0], ambient, 100.0);
    light.Red = Read_Light(ini, keys[1], light.Red, 100.0);
    light.Green = Read_Light(ini, keys[2], light.Green, 100.0);
    light.Blue = Read_Light(ini, keys[3], light.Blue, 100.0);
    light.Ground = Read_Light(ini, keys[4], light.Ground, 1000.0);
    light.Level = Read_Light(ini, keys[5], light.Level, 1000.0);
}

// The reverse of Read_Lighting; the scales and the order of the keys must match it, or a value
// would change on each trip through the file.
void Write_Lighting(HXINIClass& ini, int ambient, ScenarioClass::LightingStruct const& light,
                    char const* keys[6]) {
    ini.Put_Float(LIGHTING, keys[0], ambient / 100.0);
    ini.Put_Float(LIGHTING, keys[1], light.Red / 100.0);
    ini.Put_Float(LIGHTING, keys[2], light.Green / 100.0);
    ini.Put_Float(LIGHTING, keys[3], light.Blue / 100.0);
    ini.Put_Float(LIGHTING, keys[4], light.Ground / 1000.0);
    ini.Put_Float(LIGHTING, keys[5], light.Level / 1000.0);
}

char const* NormalKeys[6] = {"Ambient", "Red", "Green", "Blue", "Ground", "Level"};
char const* IonKeys[6] = {"IonAmbient", "IonRed", "IonGreen", "IonBlue", "IonGround", "IonLevel"};
#if TV2_EDITION_QM
char const* DominatorKeys[6] = {"DominatorAmbient", "DominatorRed",    "DominatorGreen",
                                "DominatorBlue",    "DominatorGround", "DominatorLevel"};
#endif

// A movie by name; a name the movie list lacks keeps the current value.
char const* const MovieKeys[7] = {"Intro", "Brief", "Win", "Lose", "Action", "PostScore", "PreMapSelect"};

// The variable index a key names, or -1 outside the table.
int Variable_Index(char const* key, int count) {
    if (key == nullptr) return -1;
    char* end = nullptr;
    long const index = std::strtol(key, &end, 10);
    // Text without a leading number leaves `end` at `key`. The range is tested while the number is
    // still a long: one too large for strtol comes back as its limit and fails here, before the
    // cast to int could change it. Text after the digits is ignored, so "12abc" is 12.
    if (end == key || index < 0 || index >= count) return -1;
    return int(index);
}

// Takes a length because a local variable's name ends at a comma and not at a terminator. Longer
// names are cut to fit the slot.
void Put_Name(ScenarioClass::ScenarioFlagType& flag, char const* name, size_t length) {
    if (length > ScenarioClass::FLAG_NAME_LENGTH - 1) length = ScenarioClass::FLAG_NAME_LENGTH - 1;
    std::memcpy(flag.Name, name, length);
    flag.Name[length] = '\0';
}

// Wide texts of the scenario files are plain 8-bit text, widened unit by unit.
void Widen(WCHAR* to, int count, char const* from) {
    int i = 0;
    // The cast to unsigned char keeps bytes above 127 from being sign-extended: 0xE9 becomes
    // 0x00E9 and not 0xFFE9.
    for (; i < count - 1 && from[i] != '\0'; i++) to[i] = WCHAR(static_cast<unsigned char>(from[i]));
    to[i] = 0;
}

// The reverse of Widen. Characters above 0xFF have no single byte and are written as a question
// mark, so such a text does not come back unchanged.
void Narrow(char* to, int size, WCHAR const* from) {
    int i = 0;
    for (; i < size - 1 && from[i] != 0; i++) to[i] = from[i] < 0x100 ? char(from[i]) : '?';
    to[i] = '\0';
}

// A null source gives an empty text. The rest of the array is zeroed too, so a shorter text leaves
// nothing of the longer one before it.
void Copy_Wide(WCHAR* to, int count, WCHAR const* from) {
    int i = 0;
    for (; i < count - 1 && from != nullptr && from[i] != 0; i++) to[i] = from[i];
    for (int j = i; j < count; j++) to[j] = 0;
}

} // namespace

// Takes names alone and leaves the values and the unlisted slots as they are, so what the
// variables hold survives the reading.
bool ScenarioClass::Read_Global_INI(HXINIClass& ini) {
    int const entries = ini.Entry_Count(VARIABLES);
    for (int i = 0; i < entries && i < GLOBAL_COUNT; i++) {
        char const* key = ini.Get_Entry(VARIABLES, i);
        int const index = Variable_Index(key, GLOBAL_COUNT);
        if (index == -1) continue;
        char name[FLAG_NAME_LENGTH];
        ini.Get_String(VARIABLES, key, "", name, sizeof name);
        Put_Name(GlobalFlags[index], name, std::strlen(name));
    }
    return true;
}

// Unlike the global variables, all local ones are emptied first, as names and values both belong
// to the map being read.
bool ScenarioClass::Read_Local_INI(HXINIClass& ini) {
    for (ScenarioFlagType& flag : LocalFlags) {
        flag.Name[0] = '\0';
        flag.Value = false;
    }
    int const entries = ini.Entry_Count(VARIABLES);
    // The limit here is on how many entries are looked at. The slot comes from the key, so the
    // entries may stand in any order and leave gaps.
    for (int i = 0; i < entries && i < LOCAL_COUNT; i++) {
        char const* key = ini.Get_Entry(VARIABLES, i);
        int const index = Variable_Index(key, LOCAL_COUNT);
        if (index == -1) continue;
        char text[INIClass::MAX_LINE_LENGTH];
        ini.Get_String(VARIABLES, key, "", text, sizeof text);
        char const* comma = std::strchr(text, ',');
        // An entry is a name and a value split at the first comma: "Gate open,1" names the slot
        // "Gate open" and sets it true. Without a comma the whole text is the name and the value
        // stays false.
        Put_Name(LocalFlags[index], text, comma != nullptr ? size_t(comma - text) : std::strlen(text));
        // Written straight into the slot and not through Set_Local_To, so reading a map neither
        // raises VariablesChanged nor resets tag timers.
        if (comma != nullptr) LocalFlags[index].Value = std::atoi(comma + 1) != 0;
    }
    return true;
}

bool ScenarioClass::Write_Local_INI(HXINIClass& ini) const {
    // Entries are added one by one below, so the section is emptied first or a variable that lost
    // its name would stay in the file.
    ini.Clear(VARIABLES);
    for (int i = 0; i < LOCAL_COUNT; i++) {
        if (LocalFlags[i].Name[0] == '\0') continue;
        char key[24];
        char value[FLAG_NAME_LENGTH + 8];
        std::snprintf(key, sizeof key, "%d", i);
        // The slot number is the key and the current value goes with the name, so Read_Local_INI
        // puts the variable back into the same slot.
        std::snprintf(value, sizeof value, "%s,%d", LocalFlags[i].Name, LocalFlags[i].Value ? 1 : 0);
        ini.Put_String(VARIABLES, key, value);
    }
    return true;
}

// Each slot is set or emptied, so no waypoint of an earlier map stays. The cells' waypoint flags
// are added but not cleared here.
void ScenarioClass::Read_Waypoints(HXINIClass& ini) {
    for (int i = 0; i < WAYPOINT_COUNT; i++) {
        char key[24];
        std::snprintf(key, sizeof key, "%d", i);
        int const value = ini.Get_Int(WAYPOINTS, key, 0);
        Waypoints[i] = CELL_NONE;
        // A missing key reads as 0, so cell 0, 0 cannot be a waypoint.
        if (value <= 0) continue;
        // A value of 45012 gives x = 12 and y = 45.
        int const x = value % WAYPOINT_STRIDE;
        int const y = value / WAYPOINT_STRIDE;
        // A cell the map cannot hold names no place.
        if (x >= MapClass::MAP_CELL_W || y >= MapClass::MAP_CELL_H) continue;
        Waypoints[i] = Cell(short(x), short(y));
        // A waypoint outside the valid map keeps its cell but marks nothing, as there is no cell
        // to carry the flag.
        if (Map.Is_Valid(Waypoints[i])) Map[Waypoints[i]].Flags |= CellClass::FLAG_WAYPOINT;
    }
}

#if TV2_EDITION_QM
namespace {

// A cell centre's place in the map previews: map pixels, 60 across and 30 down to a unit.
Point2D Preview_Point(CellClass const& cell) {
    Coord const centre = cell.Center_Coord();
    int px = 0;
    int py = 0;
    Tactical::Lepton_To_Map_Pixel(centre.X, centre.Y, px, py);
    return Point2D{px / 60, py / 30};
}

// The preview frame of the playable area and the preview places of the start waypoints.
void Write_Header(HXINIClass& ini, ScenarioClass const& scen) {
    // The frame starts inside out, with the minimum above the maximum, so that the first cells met
    // pull both ends into place.
    int min_x = 10000;
    int min_y = 10000;
    int max_x = 0;
    int max_y = 0;
    // The map keeps the iterator's position between calls; without the reset the walk could begin
    // where an earlier one left off and miss cells.
    Map.Reset_Local_Iterator();
    while (CellClass const* cell = Map.Local_Iterate()) {
        Point2D const point = Preview_Point(*cell);
        if (point.X < min_x) min_x = point.X;
        if (point.Y < min_y) min_y = point.Y;
        if (point.X > max_x) max_x = point.X;
        if (point.Y > max_y) max_y = point.Y;
    }
    ini.Put_Int(HEADER, "StartX", min_x);
    ini.Put_Int(HEADER, "StartY", min_y);
    ini.Put_Int(HEADER, "Width", max_x - min_x);
    ini.Put_Int(HEADER, "Height", max_y - min_y);
    int count = 0;
    for (int i = 0; i < ScenarioClass::START_POINT_COUNT; i++) {
        if (scen.Is_Valid_Waypoint(i)) count++;
    }
    ini.Put_Int(HEADER, "NumberStartingPoints", count);
    ini.Put_Int(HEADER, "NumCoopHumanStartSpots", scen.NumCoopHumanStartSpots);
    for (int i = 1; i <= ScenarioClass::START_POINT_COUNT; i++) {
        char key[24];
        std::snprintf(key, sizeof key, "Waypoint%d", i);
        // `count` tells how many start waypoints are set and is used here as a limit, so they must
        // fill the numbers from 0 without a gap. The keys count from 1: with three set, Waypoint1
        // to Waypoint3 hold waypoints 0 to 2, and the rest are written as 0, 0.
        Point2D const point = i <= count ? Preview_Point(*scen.Get_Waypoint_CellClass(i - 1)) : Point2D{0, 0};
        ini.Put_Point(HEADER, key, point);
    }
}

} // namespace
#endif

// The section is emptied first, so removed waypoints leave the file. Cell 12, 45 is written as
// 45012, which Read_Waypoints takes apart again.
void ScenarioClass::Write_Waypoints(HXINIClass& ini) const {
    ini.Clear(WAYPOINTS);
    for (int i = 0; i < WAYPOINT_COUNT; i++) {
        if (!Is_Valid_Waypoint(i)) continue;
        char key[24];
        std::snprintf(key, sizeof key, "%d", i);
        ini.Put_Int(WAYPOINTS, key, Waypoints[i].X + WAYPOINT_STRIDE * Waypoints[i].Y);
    }
}

#if TV2_EDITION_QM
// Read_Header falls back on the present values, so these are set to -1 beforehand. A field still
// at -1 afterwards was not given by the file. NumCoopHumanStartSpots is not reset and keeps its
// earlier value when the key is missing.
bool ScenarioClass::ReadStartPoints(HXINIClass& ini) {
    StartX = -1;
    StartY = -1;
    Width = -1;
    Height = -1;
    NumberStartingPoints = -1;
    for (Point2D& point : HeaderWaypoints) point = {0, 0};
    Read_Header(ini);
    return true;
}

// The start points are read up to the record's eight; a larger count is taken as eight.
void ScenarioClass::Read_Header(HXINIClass& ini) {
    StartX = ini.Get_Int(HEADER, "StartX", StartX);
    StartY = ini.Get_Int(HEADER, "StartY", StartY);
    Width = ini.Get_Int(HEADER, "Width", Width);
    Height = ini.Get_Int(HEADER, "Height", Height);
    NumberStartingPoints = ini.Get_Int(HEADER, "NumberStartingPoints", NumberStartingPoints);
    if (NumberStartingPoints > START_POINT_COUNT) NumberStartingPoints = START_POINT_COUNT;
    NumCoopHumanStartSpots = ini.Get_Int(HEADER, "NumCoopHumanStartSpots", NumCoopHumanStartSpots);
    // The keys count from 1 and the array from 0. A count of 0 or -1 reads no point at all.
    for (int i = 1; i <= NumberStartingPoints; i++) {
        char key[24];
        std::snprintf(key, sizeof key, "Waypoint%d", i);
        HeaderWaypoints[i - 1] = ini.Get_Point(HEADER, key, HeaderWaypoints[i - 1]);
    }
}
#endif

// Most keys fall back on the value the object holds, so a fresh scenario needs Reset beforehand or
// settings of the last one would show through. Waypoints are not read here; Read_Waypoints is a
// separate call.
bool ScenarioClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    Special.Read_INI(ini);
#if TV2_EDITION_QM
    Read_Header(ini);
#endif
    Read_Text(ini, BASIC, "NextScenario", NextScenario, sizeof NextScenario);
    Read_Text(ini, BASIC, "AltNextScenario", AltNextScenario, sizeof AltNextScenario);

    VQType* const movies[7] = {&IntroMovie,  &BriefMovie,     &WinMovie,         &LoseMovie,
                               &ActionMovie, &PostScoreMovie, &PreMapSelectMovie};
    // The pointers stand in the order of MovieKeys, and the position alone ties a key to its
    // field. A change to one list must be made in the other and in Write_INI.
    for (int i = 0; i < 7; i++) *movies[i] = ini.Get_VQType(BASIC, MovieKeys[i], *movies[i]);

    MultiplayerOnly = ini.Get_Bool(BASIC, "MultiplayerOnly", MultiplayerOnly);
    TimerInherit = ini.Get_Bool(BASIC, "TimerInherit", TimerInherit);
    EndOfGame = ini.Get_Bool(BASIC, "EndOfGame", EndOfGame);
    Theme = ini.Get_ThemeType(BASIC, "Theme", Theme);
    NewINIFormat = ini.Get_Int(BASIC, "NewINIFormat", 0);

    CarryOverMoney = ini.Get_Float(BASIC, "CarryOverMoney", CarryOverMoney);
    // Limits the upper end alone: 1.5 becomes 1.0, while a value below 0 passes as it is.
    if (CarryOverMoney > 1.0) CarryOverMoney = 1.0;
    CarryOverCap = ini.Get_Int(BASIC, "CarryOverCap", CarryOverCap);

    SkipScore = ini.Get_Bool(BASIC, "SkipScore", SkipScore);
    OneTimeOnly = ini.Get_Bool(BASIC, "OneTimeOnly", OneTimeOnly);
    SkipMapSelect = ini.Get_Bool(BASIC, "SkipMapSelect", SkipMapSelect);
    TruckCrate = ini.Get_Bool(BASIC, "TruckCrate", TruckCrate);
    TrainCrate = ini.Get_Bool(BASIC, "TrainCrate", TrainCrate);
    FillSilos = ini.Get_Bool(BASIC, "FillSilos", FillSilos);
    IgnoreGlobalAITriggers = ini.Get_Bool(BASIC, "IgnoreGlobalAITriggers", IgnoreGlobalAITriggers);
    Percent = ini.Get_Int(BASIC, "Percent", Percent);
    StartingDropships = ini.Get_Int(BASIC, "StartingDropships", StartingDropships);
    AllowableUnits = ini.Get_TechnoType_List(BASIC, "AllowableUnits", AllowableUnits);
    AllowableUnitMaximums = ini.Get_IntList(BASIC, "AllowableUnitMaximums", AllowableUnitMaximums);

    VerditeGrowthEnabled = ini.Get_Bool(BASIC, "VerditeGrowthEnabled", VerditeGrowthEnabled);
    VeinGrowthEnabled = ini.Get_Bool(BASIC, "VeinGrowthEnabled", VeinGrowthEnabled);
    IceGrowthEnabled = ini.Get_Bool(BASIC, "IceGrowthEnabled", IceGrowthEnabled);
    VerditeDeathToVisceroid = ini.Get_Bool(BASIC, "VerditeDeathToVisceroid", VerditeDeathToVisceroid);
    FreeRadar = ini.Get_Bool(BASIC, "FreeRadar", FreeRadar);
    // The home waypoints index the waypoint table when the mission starts.
    HomeCell = Bounded(ini.Get_Int(BASIC, "HomeCell", HomeCell), 0, WAYPOINT_COUNT - 1, HomeCell);
    // A number outside the waypoint table is dropped in favour of the present one, where Load
    // falls back on HOME_WAYPOINT.
    AltHomeCell = Bounded(ini.Get_Int(BASIC, "AltHomeCell", AltHomeCell), 0, WAYPOINT_COUNT - 1, AltHomeCell);

    while (AllowableUnitMaximums.Count() < AllowableUnits.Count()) AllowableUnitMaximums.Add(-1);
    // The maximums are now at least as many as the units: three units with a single maximum of 5
    // have become 5, -1, -1. One count of 0 is added for each maximum, so one index serves all
    // three lists.
    DropshipCounts.Clear();
    for (int i = 0; i < AllowableUnitMaximums.Count(); i++) DropshipCounts.Add(0);

    Read_Local_INI(ini);
    Call_Back();

#if TV2_EDITION_QM
    ParTimeEasy = ini.ReadTime(RANKING, "ParTimeEasy", ParTimeEasy);
    ParTimeMedium = ini.ReadTime(RANKING, "ParTimeMedium", ParTimeMedium);
    ParTimeHard = ini.ReadTime(RANKING, "ParTimeHard", ParTimeHard);
#else
    ParTimeEasy = ini.Get_Time(RANKING, "ParTimeEasy", ParTimeEasy);
    ParTimeMedium = ini.Get_Time(RANKING, "ParTimeMedium", ParTimeMedium);
    ParTimeHard = ini.Get_Time(RANKING, "ParTimeHard", ParTimeHard);
#endif
    // The ranking texts have default labels of their own, so a missing key replaces what was
    // there, unlike the names read from the Basic section.
    Read_Text(ini, RANKING, "UnderParTitle", UnderParTitle, sizeof UnderParTitle, "GUI:NoUnderParTitle");
    Read_Text(ini, RANKING, "UnderParMessage", UnderParMessage, sizeof UnderParMessage,
              "GUI:NoUnderParMessage");
    Read_Text(ini, RANKING, "OverParTitle", OverParTitle, sizeof OverParTitle, "GUI:NoOverParTitle");
    Read_Text(ini, RANKING, "OverParMessage", OverParMessage, sizeof OverParMessage, "GUI:NoOverParMessage");

    // The normal light has to be read first: the lines below copy its ambient value, and in one
    // edition the ion light starts from it.
    Read_Lighting(ini, AmbientOriginal, NormalLighting, NormalKeys);
    // Current and target both start at the value just read, so the light has no change under way
    // when the map begins.
    AmbientCurrent = AmbientOriginal;
    AmbientTarget = AmbientOriginal;
#if !TV2_EDITION_QM
    // The storm's light defaults to the normal light just read.
    IonAmbient = AmbientOriginal;
    IonLighting = NormalLighting;
#endif
    Read_Lighting(ini, IonAmbient, IonLighting, IonKeys);
    // Cut to a whole number, so 1.5 reads as 1 and 0.5 as 0.
    NukeAmbientChangeRate =
        fastmath::Trunc32(ini.Get_Float(LIGHTING, "NukeAmbientChangeRate", NukeAmbientChangeRate));
#if TV2_EDITION_QM
    Read_Lighting(ini, DominatorAmbient, DominatorLighting, DominatorKeys);
    // This rate is held in thousandths, so a file value of 0.25 is stored as 250.
    DominatorAmbientChangeRate =
        Read_Light(ini, "DominatorAmbientChangeRate", DominatorAmbientChangeRate, 1000.0);
#endif

    Session.Update_Progress(55);
    Call_Back();
    Read_Player(ini);
    Session.Update_Progress(58);
    Call_Back();
    if (Debug_Map) IsometricTileTypeClass::Init_Drawers();
    Session.Update_Progress(60);
    Call_Back();
    return true;
}

// A campaign mission names its player's house; a multiplayer game makes a house for each player.
void ScenarioClass::Read_Player(HXINIClass& ini) {
    if (Session.Type != GAME_NORMAL) {
        Assign_Houses();
    } else {
        char name[HOUSE_NAME_LENGTH];
        ini.Get_String(BASIC, "Player", "", name, sizeof name);
        int index = HouseClass::FindIndexByName(name);
        // A missing or unknown name gives the first house, so the houses must have been made
        // before this runs.
        if (index == -1) index = 0;
        // With no houses at all the player pointer becomes null, and the code below then leaves
        // the house type and the flags alone.
        PlayerPtr = index < Houses.Count() ? Houses[index] : nullptr;
        if (PlayerPtr != nullptr && PlayerPtr->Class != nullptr) {
            PlayerHouseType = HouseTypes.ID(const_cast<HouseTypeClass*>(PlayerPtr->Class));
        }
    }
    // Both kinds of game meet here, so whichever way PlayerPtr was set, that house is marked as
    // run by a person.
    if (PlayerPtr != nullptr) {
        PlayerPtr->IsHuman = true;
        PlayerPtr->PlayerControl = true;
    }
}

// Basic is emptied first, so a key not written below is gone from that section. With `multiplayer`
// set, the campaign's own entries are left out: player house, movies, carried money, home cells
// and the like. The waypoints are not included and need Write_Waypoints.
bool ScenarioClass::Write_INI(HXINIClass& ini, bool multiplayer) const {
    ini.Clear(BASIC);
    if (BriefingLabel[0] != '\0') ini.Put_String(BASIC, "Briefing", BriefingLabel);
    if (UIName[0] != '\0') ini.Put_String(BASIC, "UIName", UIName);
#if TV2_EDITION_QM
    Write_Header(ini, *this);
#endif
    Special.Write_INI(ini);

    ini.Put_String(BASIC, "NextScenario", NextScenario);
    ini.Put_String(BASIC, "AltNextScenario", AltNextScenario);
    // One byte per wide character is enough, because Narrow writes each as a single byte.
    char name[DESCRIPTION_LENGTH];
    Narrow(name, sizeof name, Description);
    ini.Put_String(BASIC, "Name", name);
    ini.Put_Int(BASIC, "NewINIFormat", 4);
    // Written in credits, as the reader takes it.
    ini.Put_Int(BASIC, "CarryOverCap", CarryOverCap);
    ini.Put_Bool(BASIC, "EndOfGame", EndOfGame);
    ini.Put_Bool(BASIC, "SkipScore", SkipScore);
    ini.Put_Bool(BASIC, "OneTimeOnly", OneTimeOnly);
    ini.Put_Bool(BASIC, "SkipMapSelect", SkipMapSelect);
    ini.Put_Bool(BASIC, "Official", true);
    ini.Put_Bool(BASIC, "IgnoreGlobalAITriggers", IgnoreGlobalAITriggers);
    ini.Put_Bool(BASIC, "TruckCrate", TruckCrate);
    ini.Put_Bool(BASIC, "TrainCrate", TrainCrate);
    ini.Put_Int(BASIC, "Percent", Percent);
    ini.Put_TechnoType_List(BASIC, "AllowableUnits", AllowableUnits);
    ini.Put_IntList(BASIC, "AllowableUnitMaximums", AllowableUnitMaximums);
    ini.Put_ThemeType(BASIC, "Theme", Theme);

    if (!multiplayer) {
        if (PlayerPtr != nullptr && PlayerPtr->Class != nullptr)
            ini.Put_String(BASIC, "Player", PlayerPtr->Class->IDName);
        VQType const movies[7] = {IntroMovie,  BriefMovie,     WinMovie,         LoseMovie,
                                  ActionMovie, PostScoreMovie, PreMapSelectMovie};
        // The array above follows MovieKeys as the one in Read_INI does, so each movie returns to
        // the field it came from.
        for (int i = 0; i < 7; i++) ini.Put_VQType(BASIC, MovieKeys[i], movies[i]);
        ini.Put_Float(BASIC, "CarryOverMoney", CarryOverMoney);
        ini.Put_Bool(BASIC, "TimerInherit", TimerInherit);
        ini.Put_Bool(BASIC, "FillSilos", FillSilos);
        ini.Put_Int(BASIC, "StartingDropships", StartingDropships);
        ini.Put_Int(BASIC, "HomeCell", HomeCell);
        ini.Put_Int(BASIC, "AltHomeCell", AltHomeCell);
    }

    ini.Put_Int(BASIC, "MultiplayerOnly", MultiplayerOnly ? 1 : 0);
    ini.Put_Bool(BASIC, "VerditeGrowthEnabled", VerditeGrowthEnabled);
    ini.Put_Bool(BASIC, "VeinGrowthEnabled", VeinGrowthEnabled);
    ini.Put_Bool(BASIC, "IceGrowthEnabled", IceGrowthEnabled);
    ini.Put_Bool(BASIC, "VerditeDeathToVisceroid", VerditeDeathToVisceroid);
    ini.Put_Bool(BASIC, "FreeRadar", FreeRadar);
    ini.Put_Int(BASIC, "InitTime", InitTime);

    Write_Local_INI(ini);

#if TV2_EDITION_QM
    ini.WriteTime(RANKING, "ParTimeEasy", ParTimeEasy);
    ini.WriteTime(RANKING, "ParTimeMedium", ParTimeMedium);
    ini.WriteTime(RANKING, "ParTimeHard", ParTimeHard);
#else
    ini.Put_Time(RANKING, "ParTimeEasy", ParTimeEasy);
    ini.Put_Time(RANKING, "ParTimeMedium", ParTimeMedium);
    ini.Put_Time(RANKING, "ParTimeHard", ParTimeHard);
#endif
    ini.Put_String(RANKING, "UnderParTitle", UnderParTitle);
    ini.Put_String(RANKING, "UnderParMessage", UnderParMessage);
    ini.Put_String(RANKING, "OverParTitle", OverParTitle);
    ini.Put_String(RANKING, "OverParMessage", OverParMessage);

    ini.Clear(LIGHTING);
    // The original ambient value is written and not the current one, so a light change under way
    // does not become the map's normal light.
    Write_Lighting(ini, AmbientOriginal, NormalLighting, NormalKeys);
    Write_Lighting(ini, IonAmbient, IonLighting, IonKeys);
#if TV2_EDITION_QM
    Write_Lighting(ini, DominatorAmbient, DominatorLighting, DominatorKeys);
    // Divided by the same 1000 that Read_INI multiplies by, so a stored 250 is written as 0.25.
    ini.Put_Float(LIGHTING, "DominatorAmbientChangeRate", DominatorAmbientChangeRate / 1000.0);
#endif
    return true;
}

// Takes texts and loading screen settings from the section named after the scenario file, so
// FileName must be set first. A missing key leaves its field alone. Name is read before UIName, so
// where both are given, the text of UIName ends up as the description.
void Read_Mission_Texts(ScenarioClass& scen, HXINIClass const& missions) {
    char const* const section = scen.FileName;
    // Asks whether the key is there at all. An empty default alone could not tell a missing key,
    // which keeps the field, from an empty one, which clears it.
    auto has = [&](char const* key) { return missions.Find_Entry(section, key) != nullptr; };
    if (has("Name")) {
        char name[ScenarioClass::DESCRIPTION_LENGTH];
        missions.Get_String(section, "Name", "", name, sizeof name);
        Widen(scen.Description, ScenarioClass::DESCRIPTION_LENGTH, name);
    }
    if (has("Briefing")) {
        Read_Text(missions, section, "Briefing", scen.BriefingLabel, ScenarioClass::LABEL_LENGTH, "");
        // The old briefing is cleared before the label is looked at, so an empty Briefing entry
        // leaves no text of an earlier mission.
        Copy_Wide(scen.BriefingText, ScenarioClass::BRIEFING_LENGTH, nullptr);
        if (scen.BriefingLabel[0] != '\0') {
            Copy_Wide(scen.BriefingText, ScenarioClass::BRIEFING_LENGTH, Label_Text(scen.BriefingLabel));
        }
    }
    if (has("UIName")) {
        Read_Text(missions, section, "UIName", scen.UIName, ScenarioClass::LABEL_LENGTH, "");
        if (scen.UIName[0] != '\0') {
            Copy_Wide(scen.Description, ScenarioClass::DESCRIPTION_LENGTH, Label_Text(scen.UIName));
#if TV2_EDITION_QM
            char label[ScenarioClass::LABEL_LENGTH + 8];
            // The label for the saved game's title is the UIName with "Sav" added. The 8 spare
            // places hold those three letters and the terminator even when the UIName is at its
            // full length.
            std::snprintf(label, sizeof label, "%sSav", scen.UIName);
            WCHAR const* text = Label_Text(label);
            static constexpr char MISSING[] = "MISSING:";
            // A label the string table lacks is recognised by a text beginning with "MISSING:".
            // The loop clears the flag at the first difference and stops at the text's end, so it
            // does not read past a short one. An empty text differs at once and counts as found.
            bool missing = true;
            for (int i = 0; MISSING[i] != '\0'; i++) {
                if (text[i] != WCHAR(MISSING[i])) missing = false;
                if (text[i] == 0) break;
            }
            // Without a title of its own the saved game takes the description, which is why that
            // was filled in first.
            Copy_Wide(scen.SaveDescription, ScenarioClass::DESCRIPTION_LENGTH,
                      missing ? scen.Description : text);
#endif
        }
    }
    if (has("LSLoadMessage")) {
        Read_Text(missions, section, "LSLoadMessage", scen.LSLoadMessage, ScenarioClass::RANK_LABEL_LENGTH,
                  "");
    }
    if (has("LSLoadBriefing")) {
        Read_Text(missions, section, "LSLoadBriefing", scen.LSLoadBriefing, ScenarioClass::RANK_LABEL_LENGTH,
                  "");
    }
    // Numbers need no test for the key, as the present value is the default and a missing key
    // gives it back.
    scen.LS640BriefLocX = missions.Get_Int(section, "LS640BriefLocX", scen.LS640BriefLocX);
    scen.LS640BriefLocY = missions.Get_Int(section, "LS640BriefLocY", scen.LS640BriefLocY);
    scen.LS800BriefLocX = missions.Get_Int(section, "LS800BriefLocX", scen.LS800BriefLocX);
    scen.LS800BriefLocY = missions.Get_Int(section, "LS800BriefLocY", scen.LS800BriefLocY);
    if (has("LS640BkgdName")) {
        Read_Text(missions, section, "LS640BkgdName", scen.LS640BkgdName, ScenarioClass::PICTURE_NAME_LENGTH,
                  "");
    }
    if (has("LS800BkgdName")) {
        Read_Text(missions, section, "LS800BkgdName", scen.LS800BkgdName, ScenarioClass::PICTURE_NAME_LENGTH,
                  "");
    }
#if TV2_EDITION_QM
    if (has("LS800BkgdPal")) {
        Read_Text(missions, section, "LS800BkgdPal", scen.LS800BkgdPal, ScenarioClass::PICTURE_NAME_LENGTH,
                  "");
    }
#endif
}
