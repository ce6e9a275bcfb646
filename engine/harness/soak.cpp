// Soak runs: the digest lines two runs of the same missions must match, and the reports of each
// mission's triggers, timer, defeated houses and end around them. Nothing here draws from a
// generator or reads a clock, so a digest is the same in every run and every build.
#include "harness/soak.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/spawnmanager.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "foundation/safediv.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "techno/techno.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"
#include "winport/core/run_progress.h"

// Compares the running game with what it last saw and writes the differences, the digests and the
// object dumps to stderr. Soak drives it on each pass: it reads the settings once, notices a new
// mission, reports changes when the frame moved, and checks last whether the run is over. The
// reports work against the soak_ variables, so New_Mission has to set those before a report
// compares with them. Soak_Fold reduces objects, houses and the generator to two hashes that
// Soak_Digest prints. Soak_Reset forgets what was seen and read.
unsigned CustomSeed = 0;

namespace harness {

// Without digits `end` goes back to the start of the text, even when blanks or a sign were passed,
// so a caller can tell a missing number from a 0.
int Read_Number(char const* text, char const** end) {
    if (text == nullptr) {
        if (end != nullptr) *end = nullptr;
        return 0;
    }
    // As strtol reads base 10 in the C locale, by hand: the sanitizer's string checks measure the
    // whole rest of the text at every strtol, which made reading a long list quadratic.
    char const* at = text;
    while (*at == ' ' || (*at >= '\t' && *at <= '\r')) at++;
    // One sign is taken at most: "-5" is -5, while "--5" fails the digit test below and counts as
    // no number.
    bool const negative = *at == '-';
    if (*at == '+' || *at == '-') at++;
    if (*at < '0' || *at > '9') {
        if (end != nullptr) *end = text;
        return 0;
    }
    // The magnitude stops growing once past int's range, where the answer is its bound.
    long long value = 0;
    // Digits past the limit are still walked, so `end` lands behind the whole number. For
    // 99999999999 the value stops at 9999999999, which long long holds easily, and the result is
    // INT_MAX.
    for (; *at >= '0' && *at <= '9'; at++)
        if (value <= INT_MAX) value = value * 10 + (*at - '0');
    if (end != nullptr) *end = at;
    return Saturated_Int(negative ? -value : value);
}

namespace {

// Sizes of the fixed tables and texts. Triggers beyond 4096 entries are not followed, and houses
// at position 64 or later get no defeat line.
enum { SOAK_NAME = 260, TRIGGER_SLOTS = 4096, HOUSE_FLAGS = 64, END_TEXT = 324 };

// One trigger as a snapshot found it. After the snapshot Trigger serves as an address to compare
// and is not followed, because the object may be gone by then.
struct TriggerSeen {
    TriggerClass* Trigger;
    TriggerTypeClass* Type;
    // Bit k is set when event k had tripped.
    unsigned Mask;
};

SoakSettings settings;
// Keeps the environment from being read again. Check_End relies on that: it clears EndFrame after
// its report, and a second read would arm it anew.
bool settings_read = false;
char soak_scenario[SOAK_NAME] = {};
// Starts below the game's frame numbers, so the first pass counts as moved.
int soak_last_frame = -1;
int soak_missions = 0;
bool soak_timer = false;
// Indexed by the house's position in Houses, not by its number.
bool soak_house_done[HOUSE_FLAGS] = {};
#if TV2_EDITION_QM
// Fixed tables, so that an edition swap, which puts the globals back, leaves nothing behind.
struct Snapshot_List {
    TriggerSeen Entry[TRIGGER_SLOTS];
    int Count;
};
// The baseline of the previous comparison; soak_now is the scratch list that Report_Triggers fills
// and then copies here.
Snapshot_List soak_seen = {};
Snapshot_List soak_now = {};
#endif

bool Soak_Empty(char const* value) {
    return value == nullptr || *value == '\0';
}

char const* Soak_Scenario_Name() {
    return Scen != nullptr ? Scen->FileName : "";
}

bool Soak_Scenario_Loaded() {
    return Scen != nullptr && Scen->FileName[0] != '\0';
}

// An object without a type still yields a name, so it can be folded and printed like the others.
char const* Soak_Type_Name(TechnoClass const* techno) {
    TechnoTypeClass const* type = techno->Techno_Type_Class();
    return type != nullptr ? type->ID_Name() : "?";
}

int Owner_Number(TechnoClass const* techno) {
    if (techno->House == nullptr) return -1;
#if TV2_EDITION_QM
    return techno->House->Fetch_ID();
#else
    return techno->House->Fetch_Heap_ID();
#endif
}

#if TV2_EDITION_QM
// Empty slots are skipped, so the entries lie packed and Count covers exactly the filled ones;
// whatever lies behind Count is stale.
void Soak_Snapshot(Snapshot_List& into) {
    into.Count = 0;
    for (int i = 0; i < Triggers.Count() && into.Count < TRIGGER_SLOTS; i++) {
        TriggerClass* trigger = Triggers[i];
        if (trigger == nullptr) continue;
        unsigned mask = 0;
        for (int k = 0; k < 32; k++)
            if (trigger->Is_Event_Tripped(k)) mask |= 1u << k;
        into.Entry[into.Count++] = {trigger, trigger->Class, mask};
    }
}

// Both pointers must agree. A new trigger that took over the address of a deleted one but has
// another type is thus seen as one gone and one new.
TriggerSeen const* Soak_Match(Snapshot_List const& list, TriggerSeen const& entry) {
    for (int i = 0; i < list.Count; i++)
        if (list.Entry[i].Trigger == entry.Trigger && list.Entry[i].Type == entry.Type) return &list.Entry[i];
    return nullptr;
}

// Compares in both directions: the first loop finds triggers that vanished or whose mask changed,
// the second finds those that appeared.
void Report_Triggers(int frame) {
    Soak_Snapshot(soak_now);
    for (int i = 0; i < soak_seen.Count; i++) {
        TriggerSeen const& seen = soak_seen.Entry[i];
        TriggerSeen const* match = Soak_Match(soak_now, seen);
        if (match == nullptr) {
            std::fprintf(stderr, "soak-trigger %d gone %s %s\n", frame,
                         seen.Type != nullptr ? seen.Type->ID_Name() : "?",
                         seen.Type != nullptr ? seen.Type->Full_Name() : "?");
        } else if (match->Mask != seen.Mask) {
            // Prints the whole present mask and not the difference: a change from 1 to 3 prints 3.
            std::fprintf(stderr, "soak-trigger %d tripped %s %x\n", frame,
                         seen.Type != nullptr ? seen.Type->ID_Name() : "?", match->Mask);
        }
    }
    for (int i = 0; i < soak_now.Count; i++) {
        TriggerSeen const& entry = soak_now.Entry[i];
        if (Soak_Match(soak_seen, entry) == nullptr)
            std::fprintf(stderr, "soak-trigger %d new %s %s\n", frame,
                         entry.Type != nullptr ? entry.Type->ID_Name() : "?",
                         entry.Type != nullptr ? entry.Type->Full_Name() : "?");
    }
    // Copied last, since both loops above need the old baseline.
    soak_seen = soak_now;
}
#endif

// Starts the bookkeeping of a mission. Taking the snapshot here makes the triggers present at the
// start the baseline, so they are counted in this line and not reported as new.
void New_Mission(int loop) {
    std::snprintf(soak_scenario, sizeof soak_scenario, "%s", Soak_Scenario_Name());
    soak_missions++;
    int triggers = 0;
#if TV2_EDITION_QM
    Soak_Snapshot(soak_seen);
    triggers = soak_seen.Count;
#else
    triggers = Triggers.Count();
#endif
    std::fprintf(stderr, "soak-mission %s loop %d triggers %d types %d\n", soak_scenario, loop, triggers,
                 TriggerTypes.Count());
    // A timer that already runs, or a house already defeated, is therefore reported once for this
    // mission too.
    soak_timer = false;
    std::memset(soak_house_done, 0, sizeof soak_house_done);
}

// Prints at a change of state and stays silent while the timer merely counts.
void Report_Timer(int frame) {
    bool const running = Scen->MissionTimer.Is_Active();
    if (running == soak_timer) return;
    soak_timer = running;
    std::fprintf(stderr, "soak-timer %d %s %ld\n", frame, running ? "started" : "stopped",
                 long(Scen->MissionTimer.Value()));
}

// Gives each defeated house one line per mission; the flag holds back repeats on later frames.
void Report_Houses(int frame) {
    for (int i = 0; i < Houses.Count() && i < HOUSE_FLAGS; i++) {
        HouseClass const* house = Houses[i];
        if (house == nullptr || !house->IsDefeated || soak_house_done[i]) continue;
        soak_house_done[i] = true;
        std::fprintf(stderr, "soak-house %d %d:%s defeated\n", frame, i, house->IniName);
    }
}

// Ends the run in the mission numbered EndMission, counted from 1 by New_Mission. A win is tested
// before a loss, and both before the frame limit, so a mission won exactly on the limit is
// reported as won.
void Check_End() {
    if (settings.EndFrame < 0 || soak_missions != settings.EndMission) return;
    char const* outcome = nullptr;
    if (PlayerWins) {
        outcome = "won";
    } else if (PlayerLoses || (PlayerPtr != nullptr && PlayerPtr->IsDefeated)) {
        outcome = "lost";
    } else if (Frame >= settings.EndFrame) {
        outcome = "played";
    }
    if (outcome == nullptr) return;
    char text[END_TEXT];
    std::snprintf(text, sizeof text, "%s %s at frame %d", soak_scenario, outcome, Frame);
    std::fprintf(stderr, "soak-end %s\n", text);
    tv2port_progress("soak-end", text);
    // Disarms the check, so later passes do not repeat the report.
    settings.EndFrame = -1;
}

// Writes one object's line; `index` is its slot in Technos. The base build adds a second line when
// the object has a spawn manager.
void Dump_Techno(int frame, int index, TechnoClass const* techno) {
    Coord const at = techno->Center_Coord();
#if TV2_EDITION_QM
    std::fprintf(stderr, "soak-techno %d #%d %s h%d %d,%d,%d s%d m%d id%d\n", frame, index,
                 Soak_Type_Name(techno), Owner_Number(techno), at.X, at.Y, at.Z, techno->Strength,
                 techno->Get_Mission(), techno->Fetch_ID());
#else
    // Objects without a target print kind 0.
    int const kind = techno->Target != nullptr ? int(techno->Target->Fetch_RTTI()) : 0;
    std::fprintf(stderr, "soak-techno %d #%d %s h%d %d,%d,%d s%d m%d k%d q%d st%d t%ld\n", frame, index,
                 Soak_Type_Name(techno), Owner_Number(techno), at.X, at.Y, at.Z, techno->Strength,
                 techno->Get_Mission(), kind, int(techno->MissionQueue), techno->MissionStep,
                 long(techno->Mission_Timer_Value()));
    // The manager's pending target stands for its destination.
    SpawnManagerClass const* spawns = techno->SpawnManager;
    if (spawns == nullptr) return;
    char nodes[201] = {};
    size_t used = 0;
    for (int i = 0; i < spawns->SpawnNodes.Count(); i++) {
        SpawnManagerClass::SpawnControl const* node = spawns->SpawnNodes[i];
        if (node == nullptr) continue;
        char one[32];
        int const length =
            std::snprintf(one, sizeof one, " %d/%ld", int(node->Status), long(node->Timer.Value()));
        // An entry that would take the list past 200 characters ends it, which keeps the last byte
        // for the terminator. With 196 used, a five-character entry gives 201 and is left out.
        if (length <= 0 || used + size_t(length) > 200) break;
        std::memcpy(nodes + used, one, size_t(length));
        used += size_t(length);
    }
    nodes[used] = '\0';
    std::fprintf(stderr, "soak-spawn %d #%d status %d update %ld spawn %ld dest %d target %d nodes%s\n",
                 frame, index, int(spawns->Status), long(spawns->UpdateTimer.Value()),
                 long(spawns->SpawnTimer.Value()), spawns->NewTarget != nullptr ? 1 : 0,
                 spawns->Target != nullptr ? 1 : 0, nodes);
#endif
}

#if TV2_EDITION_QM
// The bit pattern lets two runs be compared exactly, where a rounded decimal could hide a small
// difference. The copy avoids reading a float through an unsigned pointer.
unsigned Float_Bits(float value) {
    unsigned bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Starts from the buildings: for each one whose type carries a super weapon it looks up the
// owner's super of the same type index and prints both together.
void Dump_Supers(int frame) {
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass const* building = Buildings[i];
        if (building == nullptr || building->Class == nullptr || building->House == nullptr) continue;
        int const kind = building->Class->SuperWeapon;
        if (kind == -1) continue;
        HouseClass const* owner = building->House;
        for (int s = 0; s < owner->Supers.Count(); s++) {
            SuperClass const* super = owner->Supers[s];
            if (super == nullptr || super->Type == nullptr || super->Type->Fetch_Heap_ID() != kind) continue;
            int const control = super->ChargeTimer.Value();
            // The product with the rounded reciprocal belongs to the printed result: a division by
            // 900 can round to other bits, and bits are what the line shows.
            float const minutes = float(control) * (1.0f / 900.0f);
            std::fprintf(
                stderr,
                "soak-super %d %s id%d m%d control %ld charge %08x limit %08x anims %d%d%d%d present %d "
                "ready %d suspended %d active %d custom %d recharge %d\n",
                frame, building->Class->ID_Name(), building->Fetch_ID(), building->Get_Mission(),
                long(control), Float_Bits(minutes), Float_Bits(building->Class->ChargedAnimTime),
                building->Anims[BANIM_SUPER_1] != nullptr ? 1 : 0,
                building->Anims[BANIM_SUPER_2] != nullptr ? 1 : 0,
                building->Anims[BANIM_SUPER_3] != nullptr ? 1 : 0,
                building->Anims[BANIM_SUPER_4] != nullptr ? 1 : 0, super->IsGranted ? 1 : 0,
                super->IsReady ? 1 : 0, super->IsOnHold ? 1 : 0, super->ChargeTimer.Is_Active() ? 1 : 0,
                super->RechargeOverride, super->Type->RechargeTime);
        }
    }
}
#endif

} // namespace

// The order of the words is part of the hash, so moving one changes each digest. An owner of -1
// folds as FFFFFFFF. The cast to unsigned char keeps name characters above 127 the same whether
// char is signed or not.
void Fold_Techno(Fnv& fold, char const* name, int owner, Coord const& at, int strength, int mission) {
    for (char const* c = name; *c != '\0'; c++) fold.Word(static_cast<unsigned char>(*c));
    fold.Word(uint32_t(owner));
    fold.Word(uint32_t(at.X));
    fold.Word(uint32_t(at.Y));
    fold.Word(uint32_t(at.Z));
    fold.Word(uint32_t(strength));
    fold.Word(uint32_t(mission));
}

// Starts a hash of its own, so a difference here points at the generator and not at the objects.
uint32_t Fold_Generator(Random2Class const& random) {
    Fnv rng;
    rng.Byte(random.Halted ? 1 : 0);
#if !TV2_EDITION_QM
    // The record's three filler bytes carry no meaning: zero keeps the fold reproducible.
    for (int i = 0; i < 3; i++) rng.Byte(0);
#endif
    rng.Word(uint32_t(random.Position));
    rng.Word(uint32_t(random.TapPosition));
    for (unsigned word : random.Table) rng.Word(word);
    return rng.Hash;
}

// Reads the state without changing it. Objects are folded in list order, so two runs with equal
// objects in different order give different hashes.
SoakFold Soak_Fold() {
    Fnv game;
    SoakFold fold{};
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass const* techno = Technos[i];
        if (techno == nullptr) continue;
        Fold_Techno(game, Soak_Type_Name(techno), Owner_Number(techno), techno->Center_Coord(),
                    techno->Strength, techno->Get_Mission());
        if (PlayerPtr != nullptr && techno->House == PlayerPtr) fold.Player++;
    }
    for (int i = 0; i < Houses.Count(); i++)
        if (Houses[i] != nullptr) game.Word(uint32_t(Houses[i]->Balance));
    fold.Hash = game.Hash;
    // Counts the list's slots, including empty ones that the loop above skipped.
    fold.Technos = Technos.Count();
    // Without a scenario this is the hash's starting value, 811c9dc5.
    fold.Rng = Scen != nullptr ? Fold_Generator(Scen->RandomNumber) : Fnv().Hash;
    return fold;
}

// Turns the four texts into settings; a text that is not given leaves its defaults, which switch
// that part off.
SoakSettings Read_Soak_Settings(char const* soak, char const* speed, char const* dump, char const* end) {
    SoakSettings read;
    if (soak != nullptr) {
        int const period = Read_Number(soak);
        // "200" gives 200, "0" or an empty text gives 500, and "-5" gives -1, which is off. A
        // period of 0 never leaves here, and Soak divides by it.
        read.Period = period == 0 ? 500 : period < 0 ? -1 : period;
    }
    if (!Soak_Empty(speed)) read.Speed = Read_Number(speed);
    if (!Soak_Empty(dump)) {
        // One number dumps a single frame, and "100-200" dumps frames 100 to 200. The default
        // range, -1 to -2, is empty and matches no frame.
        read.DumpFrom = read.DumpTo = Read_Number(dump);
        // The text walked once: a strchr from each mark measures the rest under the sanitizer.
        for (char const* c = dump; *c != '\0'; c++)
            if (*c == '-') read.DumpTo = Read_Number(c + 1);
    }
    if (!Soak_Empty(end)) {
        read.EndFrame = Read_Number(end);
        // "9000" ends in the first mission, "9000@2" in the second.
        read.EndMission = 1;
        for (char const* at = end; *at != '\0'; at++)
            if (*at == '@') read.EndMission = Read_Number(at + 1);
    }
    return read;
}

void Soak_Reset() {
    settings = SoakSettings();
    settings_read = false;
    std::memset(soak_scenario, 0, sizeof soak_scenario);
    soak_last_frame = -1;
    soak_missions = 0;
    soak_timer = false;
    std::memset(soak_house_done, 0, sizeof soak_house_done);
#if TV2_EDITION_QM
    // Clearing the counts is enough, as readers stop there.
    soak_seen.Count = soak_now.Count = 0;
#endif
}

} // namespace harness

using namespace harness;

// Prints either the digest line or the object lines, not both; Soak calls it twice on a frame that
// needs both. Credits read -1 without a player.
void Soak_Digest(int frame, bool dump) {
    if (!dump) {
        SoakFold const fold = Soak_Fold();
        int const credits = PlayerPtr != nullptr ? PlayerPtr->Balance : -1;
#if TV2_EDITION_QM
        std::fprintf(stderr, "soak-digest %d %08x technos %d player %d credits %d rng %08x uid %d\n", frame,
                     fold.Hash, fold.Technos, fold.Player, credits, fold.Rng,
                     Scen != nullptr ? Scen->UniqueIDCounter : -1);
#else
        Point2D const view =
            TacticalMap != nullptr ? TacticalMap->Get_Relative_Tactical_Position() : Point2D{0, 0};
        std::fprintf(stderr, "soak-digest %d %08x technos %d player %d credits %d rng %08x view %d,%d\n",
                     frame, fold.Hash, fold.Technos, fold.Player, credits, fold.Rng, view.X, view.Y);
#endif
        return;
    }
    for (int i = 0; i < Technos.Count(); i++)
        if (Technos[i] != nullptr) Dump_Techno(frame, i, Technos[i]);
#if TV2_EDITION_QM
    Dump_Supers(frame);
#endif
}

void Soak(int loop) {
    if (!settings_read) {
        settings_read = true;
        settings =
            Read_Soak_Settings(std::getenv("TV2_NATIVE_SOAK"), std::getenv("TV2_NATIVE_SOAK_SPEED"),
                               std::getenv("TV2_NATIVE_SOAK_DUMP"), std::getenv("TV2_NATIVE_SOAK_END"));
    }
    // Comes before the period test, so a chosen speed holds even with the digests off.
    if (settings.Speed >= 0) {
        // Without the shown controls the single-player loop puts the speed back every frame.
        GameControlsShown = true;
        Options.GameSpeed = settings.Speed;
    }
    if (settings.Period < 0 || !Soak_Scenario_Loaded()) return;
    // Taken before soak_last_frame is updated below; the main loop can pass several times on one
    // frame.
    bool const moved = Frame != soak_last_frame;
    // A frame number that went back means the same mission began again, which the name alone would
    // not show. The stored name is empty at first, so the first loaded scenario counts as new.
    if (Frame < soak_last_frame || std::strncmp(Soak_Scenario_Name(), soak_scenario, SOAK_NAME) != 0) {
        New_Mission(loop);
    } else if (moved) {
#if TV2_EDITION_QM
        Report_Triggers(Frame);
#endif
    }
    if (moved) {
        Report_Timer(Frame);
        Report_Houses(Frame);
        // The period is at least 1 here, since negative ones have returned above.
        if (Frame % settings.Period == 0) Soak_Digest(Frame, false);
        if (Frame >= settings.DumpFrom && Frame <= settings.DumpTo) Soak_Digest(Frame, true);
    }
    soak_last_frame = Frame;
    // Runs even when the frame stood still, so a win or loss flagged between frames is caught.
    Check_End();
}

#if TV2_EDITION_QM
void Soak_Seed() {
    char const* const value = std::getenv("TV2_NATIVE_SOAK_SEED");
    // An empty text reads as 0, which leaves no seed fixed.
    if (value != nullptr) CustomSeed = unsigned(Read_Number(value));
}
#else
void RB_Soak_Seed() {
    char const* const value = std::getenv("TV2_NATIVE_SOAK_SEED");
    // An empty text keeps the present seed. "-1" becomes 4294967295, and numbers above 2147483647
    // are clamped to it before the conversion.
    if (value != nullptr && *value != '\0') CustomSeed = unsigned(Read_Number(value));
}

void RB_Harness_Soak(int loop) {
    Soak(loop);
}
#endif
