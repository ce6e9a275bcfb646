// The order runner: its grammar, its lookups and the orders that act on the game. Every object
// an order remembers is found again in the techno list before it is used.
#include "harness/orders.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "combat/wave.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/ionstorm.h"
#include "effects/spotlight.h"
#include "foundation/globals.h"
#include "foundation/safediv.h"
#include "foundation/timer.h"
#include "game/helpers.h"
#include "game/init.h"
#include "game/scenario.h"
#include "harness/harness_state.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/command.h"
#include "input/uicmnds.h"
#include "map/cell.h"
#include "objects/objtype.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "session/event.h"
#include "session/session.h"
#include "session/queue.h"
#include "objects/target.h"
#include "techno/techno.h"
#include "units/infatype.h"

namespace harness {

// Splits a line of text into words and runs the order named by the first one on the live game,
// reporting on stderr. Run_Order serves the expansion build and RB_Run_Order the base build; both
// start with Order_Taken and then pick a handler by key and word count. Handlers look objects up
// in the game's lists, then queue missions, send events or call the objects directly. An empty or
// refused line answers 0 and a failed order -1. The variables below carry results from one order
// to later code, and pointers among them can outlive their objects.
TechnoClass* shoot_target = nullptr;
// A copy of the target's type name, so it can be read without touching the target.
char shoot_type[TYPE_TEXT] = {};
bool watching = false;
bool killed = false;
// Parallel to deploy_last: slot n holds a type name and the last object tracked for it. The first
// deploy_count slots are in use.
char deploy_type[TRACK_SLOTS][TYPE_TEXT] = {};
TechnoClass* deploy_last[TRACK_SLOTS] = {};
int deploy_count = 0;
TechnoClass* produced = nullptr;
TechnoClass* produced_from = nullptr;
TechnoClass* camo_unit = nullptr;
// Do_Camo sets the length of a run here and zeroes the counters that follow it.
int camo_frames = 0;
int camo_created = 0;
bool camo_kept[CAMO_PHASES] = {};
int camo_seen = 0;
int camo_green = 0;
int camo_blue = 0;
int camo_compared = 0;
int camo_diff_max = 0;
int camo_diff_frame = 0;
int noise_frames = 0;
int noise_total = 0;
int noise_max = 0;

// Forgets the remembered objects without deleting them, as they belong to the game.
void Reset_State() {
    shoot_target = nullptr;
    std::memset(shoot_type, 0, sizeof shoot_type);
    watching = killed = false;
    std::memset(deploy_type, 0, sizeof deploy_type);
    for (TechnoClass*& slot : deploy_last) slot = nullptr;
    deploy_count = 0;
    produced = produced_from = nullptr;
    camo_unit = nullptr;
    camo_frames = camo_created = 0;
    std::memset(camo_kept, 0, sizeof camo_kept);
    camo_seen = camo_green = camo_blue = camo_compared = camo_diff_max = camo_diff_frame = 0;
    noise_frames = noise_total = noise_max = 0;
}

char const PLAYBACK_REFUSAL[] = "refused: the game is a playback";

bool Refused_In_Playback(char const* line) {
    // The test is on bit value 2 of the flag. In a playback the keys listed below are refused, and
    // every other order still runs.
    if ((Game::RecordingFlag & 2) == 0 || line == nullptr) return false;
    OrderWords w;
    Split_Order(line, w);
    if (w.Count == 0) return false;
#if TV2_EDITION_QM
    char const* const acting[] = {"move", "select", "click"};
#else
    // The base edition's "select" only reports whether the object is selected.
    char const* const acting[] = {"goto"};
#endif
    for (char const* key : acting)
        if (Same_Word(w.Word[0], key)) return true;
    return false;
}

void Split_Order(char const* line, OrderWords& words) {
    // Clears words left from an earlier line, so unused entries do not carry old text.
    words = OrderWords();
    if (line == nullptr) return;
    int at = 0;
    auto more = [&] { return at < LINE_CHARS && line[at] != '\0'; };
    // Words beyond WORDS are dropped. Only the space separates, and a run of spaces counts as one:
    // "move  HTNK 2 0" gives four words.
    while (words.Count < WORDS) {
        while (more() && line[at] == ' ') at++;
        if (!more()) break;
        char* word = words.Word[words.Count++];
        int length = 0;
        for (; more() && line[at] != ' '; at++)
            if (length < WORD_CHARS) word[length++] = line[at];
        word[length] = '\0';
    }
}

// Text without leading digits gives 0 and trailing text is ignored: "abc" is 0, "12x" is 12 and
// "-3" is -3. Callers therefore cannot tell a wrong word from a real 0.
int Order_Number(char const* word) {
    errno = 0;
    return Saturated_Int(std::strtol(word, nullptr, 10));
}

char const* Order_Type_Name(TechnoClass const* techno) {
    TechnoTypeClass const* type = techno->Techno_Type_Class();
    // The "?" lets callers compare or print the name without a null test.
    return type != nullptr ? type->ID_Name() : "?";
}

int Heap_Of(HouseClass const* house) {
    return house != nullptr ? house->Fetch_Heap_ID() : -1;
}

// Compares addresses and does not read through the pointer, so it may be given one whose object
// has been deleted. A new object at the same address would also pass, which is why Tracked_Object
// checks house and type as well.
bool Is_Listed(TechnoClass const* techno) {
    if (techno == nullptr) return false;
    for (int i = 0; i < Technos.Count(); i++)
        if (Technos[i] == techno) return true;
    return false;
}

// Takes the first match in list order, with an exact strcmp on the name. A null house fits every
// house, so a caller that passes PlayerPtr has to check by itself that there is a player.
TechnoClass* First_Of(char const* type, HouseClass const* house) {
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* techno = Technos[i];
        if (techno->IsInLimbo || std::strcmp(Order_Type_Name(techno), type) != 0) continue;
        if (house == nullptr || techno->House == house) return techno;
    }
    return nullptr;
}

// Picks the undefeated, unallied, non-passive house with the most buildings. Starting from -1 lets
// a house with no buildings qualify, and the strict comparison keeps the first of equals: with 3,
// 5 and 5 buildings the second house is chosen.
HouseClass* Enemy_House() {
    HouseClass* kept = nullptr;
    int most = -1;
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass* house = Houses[i];
        if (house == nullptr || house == PlayerPtr || house->IsDefeated) continue;
        if (PlayerPtr != nullptr && PlayerPtr->Is_Ally(house)) continue;
        if (house->Class != nullptr && house->Class->MultiplayPassive) continue;
        if (house->Buildings.Count() > most) {
            most = house->Buildings.Count();
            kept = house;
        }
    }
    return kept;
}

// A type tracked before has its object replaced in the same slot. Once the slots are full a new
// type is dropped without a word, while known types can still be updated.
void Track(char const* type, TechnoClass* object) {
    int slot = 0;
    while (slot < deploy_count && std::strcmp(deploy_type[slot], type) != 0) slot++;
    if (slot >= TRACK_SLOTS) return;
    if (slot == deploy_count) {
        std::snprintf(deploy_type[slot], TYPE_TEXT, "%s", type);
        deploy_count++;
    }
    deploy_last[slot] = object;
}

// Sets gone when the type was tracked but its object is deleted, in limbo, no longer the player's
// or of another type. For a type not tracked gone is left alone, so the caller must start it as
// false.
TechnoClass* Tracked_Object(char const* type, bool& gone) {
    for (int slot = 0; slot < deploy_count && slot < TRACK_SLOTS; slot++) {
        if (std::strcmp(deploy_type[slot], type) != 0) continue;
        TechnoClass* object = deploy_last[slot];
        // Is_Listed has to come first: the tests after it read the object, which may no longer
        // exist.
        if (Is_Listed(object) && !object->IsInLimbo && PlayerPtr != nullptr && object->House == PlayerPtr &&
            std::strcmp(Order_Type_Name(object), type) == 0)
            return object;
        gone = true;
    }
    return nullptr;
}

bool Is_Fighting_Vehicle(TechnoClass const* techno) {
    if (techno->Fetch_RTTI() != RTTI_UNIT) return false;
    char const* name = Order_Type_Name(techno);
    // Matches anywhere in the name, so "AMCV" is left out through "MCV".
    for (char const* worker : {"MCV", "HARV", "CMIN", "SMIN", "PCV"})
        if (std::strstr(name, worker) != nullptr) return false;
    return true;
}

// The four sides of a ring, 2r positions each: top (t, -r) and right (r, t) for t = -r .. r-1,
// then bottom (t + 1, r) and left (-r, t + 1), so each of the 8r cells comes once.
void Spawn_Ring_Offset(int ring, int index, int* dx, int* dy) {
    // Needs a ring of at least 1, since it divides by the ring size, and an index from 0 to 8 *
    // ring - 1. For ring 2 and index 5, side is 5 / 4 = 1 and t is 5 % 4 - 2 = -1, which gives the
    // offset (2, -1).
    int const side = index / (2 * ring);
    int const t = index % (2 * ring) - ring;
    switch (side) {
    case 0:
        *dx = t, *dy = -ring;
        break;
    case 1:
        *dx = ring, *dy = t;
        break;
    case 2:
        *dx = t + 1, *dy = ring;
        break;
    default:
        *dx = -ring, *dy = t + 1;
        break;
    }
}

// The command bar's beacon button: the display's mode, which a player who may place no beacon
// never enters.
bool Toggle_Beacon_Mode() {
    Command_Beacon();
    return Map.IsPlaceBeaconMode;
}

} // namespace harness

using namespace harness;

namespace {

bool Queue(TechnoClass* whom, MissionType mission, AbstractClass const* target, AbstractClass const* dest) {
    return Queue_Mission(TargetClass(whom), mission, TargetClass(target), TargetClass(dest));
}

bool Queue_To_Cell(TechnoClass* whom, MissionType mission, Cell const& cell) {
    return Queue_Mission(TargetClass(whom), mission, TargetClass(), TargetClass(cell));
}

// The order's words; false, the order answering 0, when the line has none or the playback refuses
// it (said on the log).
bool Order_Taken(char const* line, OrderWords& w) {
    // The words stay filled in even when the answer is false. Refused_In_Playback splits the line
    // again for itself.
    Split_Order(line, w);
    if (w.Count == 0) return false;
    if (Refused_In_Playback(line)) {
        std::fprintf(stderr, "harness-%s %s\n", w.Word[0], PLAYBACK_REFUSAL);
        return false;
    }
    return true;
}

// Vehicles and infantry alone; aircraft and buildings get no orders through the callers of this
// test.
bool Is_Foot_Kind(TechnoClass const* techno) {
    RTTIType const kind = techno->Fetch_RTTI();
    return kind == RTTI_UNIT || kind == RTTI_INFANTRY;
}

// Answers the n-th match in list order, counted from 0, where "*" stands for the player's fighting
// vehicles. The loop runs on after a hit so that count covers all matches. With three matches, n =
// 1 answers the second and count is 3; n = -1 finds nothing and just counts.
TechnoClass* Player_Techno(int n, char const* type, int* count) {
    TechnoClass* found = nullptr;
    int seen = 0;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* techno = Technos[i];
        if (techno->House != PlayerPtr || PlayerPtr == nullptr || techno->IsInLimbo) continue;
        bool const fits =
            Same_Word(type, "*") ? Is_Fighting_Vehicle(techno) : Same_Word(Order_Type_Name(techno), type);
        if (!fits) continue;
        if (seen == n) found = techno;
        seen++;
    }
    if (count != nullptr) *count = seen;
    return found;
}

// Accepts a null house, so the result of Enemy_House can be passed straight in.
BuildingClass* First_Building(HouseClass const* house) {
    if (house == nullptr) return nullptr;
    for (int i = 0; i < house->Buildings.Count(); i++)
        if (house->Buildings[i] != nullptr) return house->Buildings[i];
    return nullptr;
}

#if TV2_EDITION_QM
TechnoClass* Player_First_Techno() {
    for (int i = 0; i < Technos.Count(); i++)
        if (PlayerPtr != nullptr && Technos[i]->House == PlayerPtr && !Technos[i]->IsInLimbo)
            return Technos[i];
    return nullptr;
}
#endif

// The anchor a new object is placed around when no "near" names one.
TechnoClass* Spawn_Anchor() {
    if (PlayerPtr == nullptr) return nullptr;
    // The choice falls back in steps: the player's first building, then an object out of limbo
    // that shares the type of the first listed techno, then whatever the player owns first, even
    // in limbo. Null is left for a player who owns nothing.
    if (BuildingClass* building = First_Building(PlayerPtr)) return building;
    if (Technos.Count() > 0) {
        TechnoTypeClass const* first = Technos[0]->Techno_Type_Class();
        for (int i = 0; i < Technos.Count(); i++) {
            TechnoClass* techno = Technos[i];
            if (techno->House == PlayerPtr && !techno->IsInLimbo && techno->Techno_Type_Class() == first)
                return techno;
        }
    }
    for (int i = 0; i < Technos.Count(); i++)
        if (Technos[i]->House == PlayerPtr) return Technos[i];
    return nullptr;
}

bool Place_At(ObjectClass* object, Cell const& cell) {
    // A cell is 256 units wide and 128 is its middle, so cell (10, 20) becomes (2688, 5248). The
    // height is looked up from that point afterwards, which puts the object on the ground there.
    Coord centre(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
    centre.Z = Map.Get_Height_GL(centre);
    return object->Unlimbo(centre, DirType{0, 0});
}

// Rings from `first` to 12 around the base cell; false when none took the object.
bool Place_In_Rings(ObjectClass* object, Cell const& base, int first) {
    for (int ring = first; ring <= 12; ring++) {
        // Ring 0 is the base cell alone and is handled apart, because Spawn_Ring_Offset would
        // divide by zero for it.
        if (ring == 0) {
            if (Place_At(object, base)) return true;
            continue;
        }
        // The first cell that accepts the object ends the search, so nearer rings win. From ring 2
        // to 12 up to 616 cells are tried.
        for (int i = 0; i < 8 * ring; i++) {
            int dx = 0, dy = 0;
            Spawn_Ring_Offset(ring, i, &dx, &dy);
            if (Place_At(object, Cell(short(base.X + dx), short(base.Y + dy)))) return true;
        }
    }
    return false;
}

// Shared by both builds. With base_form set, "near" is not recognised, the report carries no
// address and the object is not tracked for a later deploy.
int Do_Spawn(OrderWords const& w, bool base_form) {
    char const* type_word = w.Word[1];
    int at = 2;
    bool enemy = false;
    char const* near = nullptr;
    if (at < w.Count && Same_Word(w.Word[at], "enemy")) enemy = true, at++;
    if (!base_form && at + 1 < w.Count && Same_Word(w.Word[at], "near")) near = w.Word[at + 1], at += 2;
    // Both offsets must be present: a single trailing word is ignored. In "spawn HTNK enemy 3 -1"
    // the word "enemy" moves at to 3, and 4 < 5 words makes dx 3 and dy -1.
    bool const offsets = at + 1 < w.Count;
    int const dx = offsets ? Order_Number(w.Word[at]) : 0;
    int const dy = offsets ? Order_Number(w.Word[at + 1]) : 0;

    ObjectTypeClass* type = ObjectTypeClass::From_Name(type_word);
    HouseClass* house = enemy ? Enemy_House() : PlayerPtr;
    if (type == nullptr || house == nullptr || PlayerPtr == nullptr) {
        std::fprintf(stderr, "harness-spawn: no type %s or no house\n", type_word);
        return -1;
    }
    TechnoClass* anchor = nullptr;
    if (near != nullptr) {
        anchor = Player_Techno(0, near, nullptr);
        if (anchor == nullptr) {
            std::fprintf(stderr, "harness-spawn: no %s of the player's to place %s near\n", near, type_word);
            return -1;
        }
    } else {
        anchor = Spawn_Anchor();
    }
    if (anchor == nullptr) return -1;
    ObjectClass* made = type->Create_One_Of(house);
    if (made == nullptr) return -1;
    Cell const anchor_cell = anchor->Get_Cell();
    Cell const base(short(anchor_cell.X + dx), short(anchor_cell.Y + dy));
    // Given offsets name a cell, so that cell is tried first. Without them the search begins two
    // cells out, which leaves the anchor's own cell and its neighbours free.
    if (!Place_In_Rings(made, base, offsets ? 0 : 2)) {
        std::fprintf(stderr, "harness-spawn: no room for %s\n", type_word);
        // An object that found no place is still this function's to delete.
        delete made;
        return -1;
    }
    // Read back from the object, since the ring search may have put it away from the cell asked
    // for.
    Cell const at_cell = Cell_Of(made->Center_Coord());
    if (base_form) {
        std::fprintf(stderr, "harness-spawn %s h%d @%d,%d\n", type_word, Heap_Of(house), at_cell.X,
                     at_cell.Y);
    } else {
        std::fprintf(stderr, "harness-spawn %s h%d @%d,%d &%p\n", type_word, Heap_Of(house), at_cell.X,
                     at_cell.Y, Address_Of(made));
        if (house == PlayerPtr && made->Is_Techno_Kind()) {
            TechnoClass* techno = static_cast<TechnoClass*>(made);
            // Makes a later "deploy" of this type act on the object just spawned. The name comes
            // from the object, because Tracked_Object compares it with the object's own name.
            Track(Order_Type_Name(techno), techno);
        }
    }
    return 1;
}

// Adds the two axis distances and ignores height: objects 256 apart in X and 512 in Y are 768
// apart.
int Distance(TechnoClass const* a, TechnoClass const* b) {
    Coord const p = a->Center_Coord(), q = b->Center_Coord();
    return std::abs(p.X - q.X) + std::abs(p.Y - q.Y);
}

// The nearest candidate of the pass: 0 the enemy house's, 1 not the player's, 2 any (or, for
// "enter" with "own" or "eaten", the player's own).
TechnoClass* Nearest(TechnoClass const* actor, char const* type, int pass, bool own_only) {
    HouseClass const* enemy = pass == 0 ? Enemy_House() : nullptr;
    // Without an enemy house pass 0 has no candidates, and the caller goes on to its next pass.
    if (pass == 0 && enemy == nullptr) return nullptr;
    TechnoClass* best = nullptr;
    int best_distance = 0;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* candidate = Technos[i];
        if (candidate == actor || candidate->IsInLimbo || !Same_Word(Order_Type_Name(candidate), type))
            continue;
        if (pass == 0 && candidate->House != enemy) continue;
        if (pass == 1 && candidate->House == PlayerPtr) continue;
        if (pass == 2 && own_only && (PlayerPtr == nullptr || candidate->House != PlayerPtr)) continue;
        int const distance = Distance(actor, candidate);
        // The strict comparison keeps the object listed first when two are equally near.
        if (best == nullptr || distance < best_distance) best = candidate, best_distance = distance;
    }
    return best;
}

#if TV2_EDITION_QM
TechnoClass* Choose_Target(TechnoClass const* actor, char const* type, bool fire, char const* fourth) {
    // "own" and "eaten" go straight to pass 2, limited to the player's objects. Fire tries the
    // enemy house, then whoever is not the player, then everyone. A plain enter stops after pass
    // 1, so it does not pick the player's own object.
    bool const own = !fire && (Same_Word(fourth, "eaten") || Same_Word(fourth, "own"));
    for (int pass = own ? 2 : 0; pass < 3; pass++) {
        if (pass == 2 && !fire && !own) break;
        if (TechnoClass* found = Nearest(actor, type, pass, own)) return found;
    }
    return nullptr;
}

int Do_Fire_Or_Enter(OrderWords const& w) {
    bool const fire = Same_Word(w.Word[0], "fire");
    // The empty string stands for an absent fourth word and leads to the last branch, a capture.
    char const* fourth = w.Count > 3 ? w.Word[3] : "";
    TechnoClass* actor = First_Of(w.Word[1], PlayerPtr);
    // The target is looked for only when there is an actor, so this one null test covers both
    // failures.
    TechnoClass* target = actor != nullptr ? Choose_Target(actor, w.Word[2], fire, fourth) : nullptr;
    if (target == nullptr) {
        std::fprintf(stderr, "harness-%s: no %s or no target %s\n", w.Word[0], w.Word[1], w.Word[2]);
        return -1;
    }
    if (fire) {
        Queue(actor, MISSION_ATTACK, target, nullptr);
    } else if (Same_Word(fourth, "enter") || Same_Word(fourth, "own")) {
        Queue(actor, MISSION_ENTER, target, target);
    } else if (Same_Word(fourth, "eaten")) {
        Queue(actor, MISSION_EATEN, nullptr, target);
    } else if (Same_Word(fourth, "hijack")) {
        // Here the object is passed as the destination without a target, while the plain capture
        // below passes it as both.
        Queue(actor, MISSION_CAPTURE, nullptr, target);
    } else {
        Queue(actor, MISSION_CAPTURE, target, target);
    }
    std::fprintf(stderr, "harness-%s %s &%p -> %s h%d &%p\n", w.Word[0], w.Word[1], Address_Of(actor),
                 w.Word[2], Heap_Of(target->House), Address_Of(target));
    return 1;
}

int Do_Shoot(OrderWords const& w) {
    char const* type = w.Word[1];
    TechnoClass* shooter = nullptr;
    TechnoClass* target = nullptr;
    // "*" looks for the first two vehicles of the player that share a type. A named type takes its
    // first and second object instead. In both cases the player's own object is the target.
    if (Same_Word(type, "*")) {
        for (int i = 0; i < Technos.Count() && target == nullptr; i++) {
            TechnoClass* first = Technos[i];
            if (PlayerPtr == nullptr || first->House != PlayerPtr || first->IsInLimbo ||
                first->Fetch_RTTI() != RTTI_UNIT)
                continue;
            for (int j = i + 1; j < Technos.Count(); j++) {
                TechnoClass* next = Technos[j];
                if (next->House == PlayerPtr && !next->IsInLimbo && next->Fetch_RTTI() == RTTI_UNIT &&
                    next->Techno_Type_Class() == first->Techno_Type_Class()) {
                    // Setting target also ends the outer loop, whose condition tests it.
                    shooter = first, target = next;
                    break;
                }
            }
        }
    } else {
        shooter = Player_Techno(0, type, nullptr);
        target = Player_Techno(1, type, nullptr);
    }
    if (shooter == nullptr || target == nullptr) {
        std::fprintf(stderr, "harness-shoot: no two units of type %s\n", type);
        return -1;
    }
    Queue(shooter, MISSION_ATTACK, target, nullptr);
    // Remembered together with its type name, so that later code can follow the target of this
    // shot.
    shoot_target = target;
    std::snprintf(shoot_type, sizeof shoot_type, "%s", Order_Type_Name(target));
    std::fprintf(stderr, "harness-shoot %s &%p &%p s%d\n", type, Address_Of(shooter), Address_Of(target),
                 target->Strength);
    return 1;
}

int Do_Select(OrderWords const& w) {
    char const* type = w.Word[1];
    // Runs before the words are judged, so an order that fails leaves nothing selected.
    Unselect_All();
    if (Same_Word(w.Word[2], "all")) {
        int count = 0;
        for (int i = 0; i < Technos.Count(); i++) {
            TechnoClass* techno = Technos[i];
            if (PlayerPtr == nullptr || techno->House != PlayerPtr || techno->IsInLimbo) continue;
            if (Same_Word(type, "*") ? !Is_Fighting_Vehicle(techno)
                                     : !Same_Word(Order_Type_Name(techno), type))
                continue;
            techno->Select();
            count++;
        }
        if (count == 0) {
            std::fprintf(stderr, "harness-select: no unit %d of type %s\n", 0, type);
            return -1;
        }
        std::fprintf(stderr, "harness-select %s all: %d\n", type, count);
        // "all" answers the number selected, while a numbered select answers 1.
        return count;
    }
    int const n = Order_Number(w.Word[2]);
    TechnoClass* techno = n >= 0 ? Player_Techno(n, type, nullptr) : nullptr;
    if (techno == nullptr) {
        std::fprintf(stderr, "harness-select: no unit %d of type %s\n", n, type);
        return -1;
    }
    techno->Select();
    std::fprintf(stderr, "harness-select %s %d &%p\n", type, n, Address_Of(techno));
    return 1;
}

int Do_Deploy_Or_Move(OrderWords const& w) {
    bool const move = Same_Word(w.Word[0], "move");
    // The order table asks for two words because deploy shares this handler; move needs two
    // offsets as well.
    if (move && w.Count < 4) return -1;
    char const* type = w.Word[1];
    bool gone = false;
    TechnoClass* object = move ? nullptr : Tracked_Object(type, gone);
    // A tracked object that is gone fails the order instead of letting another of the same type
    // take its place. A type that was not tracked falls through to the player's first one.
    if (!move && object == nullptr && gone) {
        std::fprintf(stderr, "harness-deploy: %s gone\n", type);
        return -1;
    }
    if (object == nullptr) object = Player_Techno(0, type, nullptr);
    if (object == nullptr) {
        std::fprintf(stderr, "harness-%s: no unit of type %s\n", w.Word[0], type);
        return -1;
    }
    if (move) {
        // Offsets count from the object's present cell: from (30, 40), "move HTNK 5 -2" leads to
        // (35, 38).
        Cell const from = object->Get_Cell();
        Queue_To_Cell(object, MISSION_MOVE,
                      Cell(short(from.X + Order_Number(w.Word[2])), short(from.Y + Order_Number(w.Word[3]))));
    } else {
        Queue(object, MISSION_UNLOAD, nullptr, nullptr);
        // Repeated deploys of the type then go to this same object.
        Track(type, object);
    }
    std::fprintf(stderr, "harness-%s %s &%p\n", w.Word[0], type, Address_Of(object));
    return 1;
}

// Sends each of the player's selected objects to the cell at the order's offset from the first of
// them, through `send`; answers how many were sent.
template <class Send> int Send_Own_Selected(OrderWords const& w, Send send) {
    // The destination is worked out once, from the first object that qualifies, and the rest are
    // sent to the same cell. If that one stands at (50, 60) and the offsets are 4 and -3, all go
    // to (54, 57). Selected objects of other houses are passed over and not counted.
    int count = 0;
    Cell destination;
    for (int i = 0; i < CurrentObject.Count(); i++) {
        ObjectClass* object = CurrentObject[i];
        if (object == nullptr || !object->Is_Techno_Kind()) continue;
        TechnoClass* techno = static_cast<TechnoClass*>(object);
        if (PlayerPtr == nullptr || techno->House != PlayerPtr) continue;
        if (count == 0) {
            Cell const first = techno->Get_Cell();
            destination =
                Cell(short(first.X + Order_Number(w.Word[1])), short(first.Y + Order_Number(w.Word[2])));
        }
        send(techno, destination);
        count++;
    }
    return count;
}

int Do_Go(OrderWords const& w) {
    int const count = Send_Own_Selected(
        w, [](TechnoClass* techno, Cell const& cell) { Queue_To_Cell(techno, MISSION_MOVE, cell); });
    std::fprintf(stderr, "harness-go %d units %s,%s\n", count, w.Word[1], w.Word[2]);
    // An empty selection counts as a failure, so it answers -1 and not 0.
    return count > 0 ? count : -1;
}

int Do_Produce(OrderWords const& w) {
    TechnoClass* factory = First_Of(w.Word[1], PlayerPtr);
    ObjectTypeClass* type = ObjectTypeClass::From_Name(w.Word[2]);
    // First_Of may find an object that is no building, or one of another house when there is no
    // player, so both are tested here.
    if (factory == nullptr || factory->Fetch_RTTI() != RTTI_BUILDING || type == nullptr ||
        PlayerPtr == nullptr) {
        std::fprintf(stderr, "harness-produce: no %s or no type %s\n", w.Word[1], w.Word[2]);
        return -1;
    }
    ObjectClass* made = type->Create_One_Of(PlayerPtr);
    if (made == nullptr || !made->Is_Techno_Kind()) {
        // Deleting null does nothing, so one branch serves both the failed creation and the wrong
        // kind.
        delete made;
        std::fprintf(stderr, "harness-produce: no %s or no type %s\n", w.Word[1], w.Word[2]);
        return -1;
    }
    TechnoClass* techno = static_cast<TechnoClass*>(made);
    // Stored before the exit is tried, so the pair is known whatever Exit_Object answers.
    produced = techno;
    produced_from = factory;
    int const exit = factory->Exit_Object(techno, CELL_NONE);
    std::fprintf(stderr, "harness-produce %s %s exit %d &%p\n", w.Word[1], w.Word[2], exit,
                 Address_Of(techno));
    // Exit code 2 also gets the object's current and queued mission on the log. Code 0 is the one
    // answer that counts as failure.
    if (exit == 2)
        std::fprintf(stderr, "harness-produce-missions %s m%d q%d\n", w.Word[2], int(techno->Mission),
                     int(techno->MissionQueue));
    return exit != 0 ? 1 : -1;
}

int Do_Sell(OrderWords const& w) {
    TechnoClass* building = First_Of(w.Word[1], PlayerPtr);
    // The player test is needed because First_Of with a null house would offer a building of some
    // other house.
    if (PlayerPtr == nullptr || building == nullptr || building->Fetch_RTTI() != RTTI_BUILDING) {
        std::fprintf(stderr, "harness-sell: no building of type %s\n", w.Word[1]);
        return -1;
    }
    building->Sell_Back(1);
    std::fprintf(stderr, "harness-sell %s &%p\n", w.Word[1], Address_Of(building));
    return 1;
}

int Do_Kill(OrderWords const& w) {
    // No house is given, so the victim is the first object of the type whoever owns it.
    TechnoClass* victim = First_Of(w.Word[1]);
    if (victim == nullptr) {
        std::fprintf(stderr, "harness-kill: no %s\n", w.Word[1]);
        return -1;
    }
    TechnoTypeClass const* type = victim->Techno_Type_Class();
    // Ten times the type's full strength, so present damage does not matter: a strength of 400
    // gives 4000. The long long product cannot overflow before it is brought back to int.
    long long const wanted = 10LL * (type != nullptr ? type->Strength : victim->Strength);
    int damage = Saturated_Int(wanted);
#if TV2_EDITION_QM
    ResultType const result = victim->Take_Damage(damage, 0, Rule->C4Warhead, nullptr, true, true, nullptr);
#else
    ResultType const result = victim->Take_Damage(damage, 0, Rule->C4Warhead, nullptr, true, true);
#endif
    std::fprintf(stderr, "harness-kill %s result %d\n", w.Word[1], int(result));
    return 1;
}

// Sends every vehicle and infantry object of the player that is out of limbo, and answers 0 when
// there is none.
int Do_Hunt() {
    int count = 0;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* techno = Technos[i];
        if (PlayerPtr == nullptr || techno->House != PlayerPtr || techno->IsInLimbo || !Is_Foot_Kind(techno))
            continue;
        Queue(techno, MISSION_HUNT, nullptr, nullptr);
        count++;
    }
    return count;
}

// Answers an empty cell when there is no enemy house or it has no building, so callers must test
// found before they use the cell.
Cell Enemy_Building_Cell(bool* found) {
    BuildingClass* building = First_Building(Enemy_House());
    *found = building != nullptr;
    return building != nullptr ? building->Get_Cell() : Cell();
}

SuperClass* Player_Super(char const* name) {
    if (PlayerPtr == nullptr) return nullptr;
    size_t const length = std::strlen(name);
    for (int i = 0; i < PlayerPtr->Supers.Count(); i++) {
        SuperClass* super = PlayerPtr->Supers[i];
        if (super != nullptr && super->Type != nullptr &&
            std::strncmp(super->Type->ID_Name(), name, length) == 0)
            return super;
    }
    return nullptr;
}

void Fire_Super(SuperClass* super, Cell const& cell) {
#if TV2_EDITION_QM
    super->Grant(true, false, false);
#else
    super->Enable(true, false, false);
#endif
    // The three calls follow one another whatever state the super weapon was in; its charge is not
    // tested first.
    super->Forced_Charge(false);
    super->Discharged(false, cell);
}

int Do_Super(OrderWords const& w) {
    SuperClass* super = Player_Super(w.Word[1]);
    // With "home" the weapon is aimed at the player's own first techno. Any other third word aims
    // it at the enemy's first building.
    if (Same_Word(w.Word[2], "home")) {
        TechnoClass* home = Player_First_Techno();
        if (super == nullptr || home == nullptr) {
            std::fprintf(stderr, "harness-super: the player has no %s or no techno\n", w.Word[1]);
            return -1;
        }
        Cell cell = home->Get_Cell();
        // Offsets need five words in all, as in "super NAME home 2 3"; with one number alone the
        // cell stays as it is.
        if (w.Count > 4)
            cell = Cell(short(cell.X + Order_Number(w.Word[3])), short(cell.Y + Order_Number(w.Word[4])));
        Fire_Super(super, cell);
        // Stays (0, 0) in the report when there is no tactical map to convert with.
        Point2D pixel{0, 0};
        if (TacticalMap != nullptr)
            TacticalMap->Coord_To_Pixel(Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0), pixel);
        std::fprintf(stderr, "harness-super %s @%d,%d px%d,%d\n", super->Type->ID_Name(), cell.X, cell.Y,
                     pixel.X, pixel.Y);
        return 1;
    }
    if (super == nullptr) {
        if (PlayerPtr != nullptr) std::fprintf(stderr, "harness-super: the player has no %s\n", w.Word[1]);
        return -1;
    }
    bool found = false;
    Cell const cell = Enemy_Building_Cell(&found);
    if (!found) return -1;
    Fire_Super(super, cell);
    std::fprintf(stderr, "harness-super %s @%d,%d\n", super->Type->ID_Name(), cell.X, cell.Y);
    return 1;
}

int Do_Storm(OrderWords const& w) {
    // Handled before the enemy lookup, because ending a storm needs no target cell. The state is
    // read before the stop, so the log tells whether a storm was running.
    if (Same_Word(w.Word[0], "stormend")) {
        bool const active = IonStormClass::Is_Ion_Storm_Active();
        if (active) IonStormClass::Ion_Storm_Stop();
        std::fprintf(stderr, "harness-stormend %s\n", active ? "active" : "none");
        return 1;
    }
    bool found = false;
    Cell const cell = Enemy_Building_Cell(&found);
    // Both a bolt and a new storm are centred on an enemy building and fail without one.
    if (!found) return -1;
    if (Same_Word(w.Word[0], "bolt")) {
        IonStormClass::Lightning_Bolt(cell);
        std::fprintf(stderr, "harness-bolt @%d,%d\n", cell.X, cell.Y);
        return 1;
    }
    IonStormClass::Ion_Storm_Begin(300, 0, cell, nullptr);
    // The state is asked again after the start, so a storm that did not begin shows as "not
    // active". The order answers 1 either way.
    std::fprintf(stderr, "harness-stormstart @%d,%d %s\n", cell.X, cell.Y,
                 IonStormClass::Is_Ion_Storm_Active() ? "active" : "not active");
    return 1;
}

int Do_Plan(OrderWords const& w) {
    // Differs from Do_Go in the call made: each object gets the move through
    // Player_Assign_Mission, with the map cell as its destination, and not through Queue_Mission.
    int const count = Send_Own_Selected(w, [](TechnoClass* techno, Cell const& cell) {
        techno->Player_Assign_Mission(MISSION_MOVE, nullptr, &Map[cell], nullptr);
    });
    std::fprintf(stderr, "harness-plan %d units %s,%s\n", count, w.Word[1], w.Word[2]);
    return count > 0 ? count : -1;
}

int Do_Click(OrderWords const& w) {
    TechnoClass* actor = First_Of(w.Word[1], PlayerPtr);
    TechnoClass* target = nullptr;
    int best = 0;
    // The actor test in the condition skips the search when there is no actor, which leaves target
    // null for the report below. Candidates may belong to any house.
    for (int i = 0; actor != nullptr && i < Technos.Count(); i++) {
        TechnoClass* candidate = Technos[i];
        if (candidate == actor || candidate->IsInLimbo || !Same_Word(Order_Type_Name(candidate), w.Word[2]))
            continue;
        int const distance = Distance(actor, candidate);
        if (target == nullptr || distance < best) target = candidate, best = distance;
    }
    if (target == nullptr) {
        std::fprintf(stderr, "harness-click: no %s or no %s\n", w.Word[1], w.Word[2]);
        return -1;
    }
    // The game chooses the action for this actor and target, and Active_Click_With may still turn
    // it down; the order then reports "refused" and answers -1.
    ActionType const action = actor->What_Action(target, true);
    bool const ok = actor->Active_Click_With(action, target, false);
    std::fprintf(stderr, "harness-click %s action %d -> %s %s\n", w.Word[1], int(action), w.Word[2],
                 ok ? "ok" : "refused");
    return ok ? 1 : -1;
}

int Do_Cmd(OrderWords const& w) {
    for (int i = 0; i < AllCommands.Count(); i++) {
        CommandClass const* command = AllCommands[i];
        // Commands are matched by unique name and the first match is executed.
        if (command != nullptr && Same_Word(command->Get_Unique_Name(), w.Word[1])) {
            command->Execute(0);
            std::fprintf(stderr, "harness-cmd %s\n", w.Word[1]);
            return 1;
        }
    }
    std::fprintf(stderr, "harness-cmd: no command %s\n", w.Word[1]);
    return -1;
}

int Do_Thief(OrderWords const& w) {
    for (int i = 0; i < InfantryTypes.Count(); i++) {
        InfantryTypeClass* type = InfantryTypes[i];
        if (type != nullptr && Same_Word(type->ID_Name(), w.Word[1])) {
            // Changes the type and not one soldier, so every infantry object of that type is
            // affected. Nothing here sets the flags back.
            type->Thief = true;
            type->VehicleThief = true;
            std::fprintf(stderr, "harness-thief %s\n", w.Word[1]);
            return 1;
        }
    }
    std::fprintf(stderr, "harness-thief: no infantry type %s\n", w.Word[1]);
    return -1;
}

int Do_Wave(OrderWords const& w) {
    if (PlayerPtr == nullptr) return -1;
    TechnoClass* source = nullptr;
    for (int i = 0; i < Technos.Count() && source == nullptr; i++)
        if (Technos[i]->House == PlayerPtr && !Technos[i]->IsInLimbo && Technos[i]->Fetch_RTTI() == RTTI_UNIT)
            source = Technos[i];
    TechnoClass* target = First_Building(PlayerPtr);
    // The player's first building is preferred as the target; the enemy's first object out of
    // limbo serves when the player has no building.
    if (target == nullptr) {
        HouseClass const* enemy = Enemy_House();
        for (int i = 0; enemy != nullptr && i < Technos.Count() && target == nullptr; i++)
            if (Technos[i]->House == enemy && !Technos[i]->IsInLimbo) target = Technos[i];
    }
    if (source == nullptr || target == nullptr) return -1;
    int const kind = Order_Number(w.Word[1]);
    // The source aims at the target before the wave is made between their two centres.
    source->Assign_Target(target);
    new WaveClass(source->Center_Coord(), target->Center_Coord(), source, WaveType(kind), target);
    std::fprintf(stderr, "harness-wave %d %s -> %s\n", kind, Order_Type_Name(source),
                 Order_Type_Name(target));
    return 1;
}

// Buildings in limbo are passed over, and the owner does not matter.
BuildingClass* First_Repair_Hut() {
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass* building = Buildings[i];
        if (!building->IsInLimbo && building->Class != nullptr && building->Class->BridgeRepairHut)
            return building;
    }
    return nullptr;
}

int Do_Blowhut() {
    BuildingClass* hut = First_Repair_Hut();
    if (hut == nullptr) {
        std::fprintf(stderr, "harness-blowhut: no bridge repair hut\n");
        return -1;
    }
    // Just arms the hut, with the charge flag set and the countdown at 0; no damage is dealt
    // within this order.
    hut->HasC4 = true;
    hut->CountdownTimer = 0;
    Cell const cell = hut->Get_Cell();
    std::fprintf(stderr, "harness-blowhut %s @%d,%d &%p\n", hut->Class->ID_Name(), cell.X, cell.Y,
                 Address_Of(hut));
    return 1;
}

int Do_Repairhut(OrderWords const& w) {
    BuildingClass* hut = First_Repair_Hut();
    if (hut == nullptr) {
        std::fprintf(stderr, "harness-repairhut: no bridge repair hut\n");
        return -1;
    }
    ObjectTypeClass* type = ObjectTypeClass::From_Name(w.Word[1]);
    if (type == nullptr || PlayerPtr == nullptr) return -1;
    ObjectClass* made = type->Create_One_Of(PlayerPtr);
    if (made == nullptr) return -1;
    Cell const at = hut->Get_Cell();
    // Each step tries the whole square from corner to corner, so cells refused for a smaller r are
    // tried again: r = 1 covers 9 cells and r = 2 covers 25. The first cell that accepts the
    // object ends the search.
    for (int r = 1; r <= 4; r++)
        for (int dy = -r; dy <= r; dy++)
            for (int dx = -r; dx <= r; dx++) {
                Cell const cell(short(at.X + dx), short(at.Y + dy));
                if (!Place_At(made, cell)) continue;
                if (made->Is_Techno_Kind())
                    Queue(static_cast<TechnoClass*>(made), MISSION_CAPTURE, nullptr, hut);
                std::fprintf(stderr, "harness-repairhut %s @%d,%d bridge %d\n", w.Word[1], cell.X, cell.Y,
                             Map.Can_Repair_Bridge(at) ? 1 : 0);
                return 1;
            }
    // Reached when no cell within four of the hut took the object, which was not placed and is
    // deleted.
    delete made;
    return -1;
}

int Do_Create(OrderWords const& w) {
    // This lookup answers an index into BuildingTypes, negative when the name is unknown. Word 2
    // of the order is not read; the object to build on is word 3.
    int const index = BuildingTypeClass::From_Name(w.Word[1]);
    TechnoClass* on = First_Of(w.Word[3], PlayerPtr);
    if (index < 0 || on == nullptr || PlayerPtr == nullptr) {
        std::fprintf(stderr, "harness-create: no %s or no type %s\n", w.Word[3], w.Word[1]);
        return -1;
    }
    ObjectClass* made = BuildingTypes[index]->Create_One_Of(PlayerPtr);
    if (made == nullptr) return -1;
    // The cast holds because the object was made by a building type.
    BuildingClass* building = static_cast<BuildingClass*>(made);
    Cell const cell = on->Get_Cell();
    Coord centre(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
    centre.Z = Map.Get_Height_GL(centre);
    // The building goes on the cell where the named object stands. The opening follows only once
    // it is placed; one that could not be placed is removed through Delete_Me.
    bool const placed = building->ForceCreate(centre, 0);
    if (placed) {
        building->Grand_Opening(false);
    } else {
        building->Delete_Me();
    }
    std::fprintf(stderr, "harness-create %s %s @%d,%d\n", w.Word[1], placed ? "ok" : "failed", cell.X,
                 cell.Y);
    return placed ? 1 : -1;
}

int Do_Centermap() {
    Map.Center_Map();
    std::fprintf(stderr, "harness-centermap %d selected\n", CurrentObject.Count());
    return 1;
}

int Do_Lights(OrderWords const& w) {
    // Without "add" the order just reports the number of lights. When the player has no object
    // nothing is added, and the count is still printed.
    if (w.Count > 1 && Same_Word(w.Word[1], "add") && PlayerPtr != nullptr) {
        TechnoClass* techno = Player_First_Techno();
        if (techno != nullptr) new SpotLightClass(techno->Center_Coord(), 63);
    }
    std::fprintf(stderr, "harness-lights %d\n", SpotLights.Count());
    return 1;
}

int Do_Banimhide(OrderWords const& w) {
    int const slot = Order_Number(w.Word[2]);
    // Guards the index into Anims below, since the number comes straight from the order's text.
    if (slot < 0 || slot >= BANIM_COUNT) return -1;
    bool const show = w.Count > 3 && Same_Word(w.Word[3], "show");
    int changed = 0;
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass* building = Buildings[i];
        if (!Same_Word(Order_Type_Name(building), w.Word[1]) || building->Anims[slot] == nullptr) continue;
        // Applies to all buildings of the type whoever owns them; "show" as the fourth word makes
        // the animation visible again. Buildings with that slot empty are not counted.
        building->Anims[slot]->IsInvisible = !show;
        changed++;
    }
    return changed > 0 ? changed : -1;
}

int Do_Timewarp(OrderWords const& w) {
    // Takes 60 frames when no number is given, and a negative number becomes 0.
    int frames = w.Count > 1 ? Order_Number(w.Word[1]) : 60;
    if (frames < 0) frames = 0;
    Start_Time_Warp(frames);
    std::fprintf(stderr, "harness-timewarp %d\n", frames);
    return 1;
}

int Do_Beaconmode() {
    bool const on = Toggle_Beacon_Mode();
    std::fprintf(stderr, "harness-beaconmode %s\n", on ? "on" : "off");
    return 1;
}

// Starts a run and does no measuring itself. The object may be of any house, and a negative frame
// count becomes 0.
int Do_Camo(OrderWords const& w) {
    TechnoClass* unit = First_Of(w.Word[1]);
    if (unit == nullptr) return -1;
    camo_unit = unit;
    int const frames = Order_Number(w.Word[2]);
    camo_frames = frames < 0 ? 0 : frames;
    // Results of an earlier run must go before a new one starts, or the two would be mixed.
    camo_seen = camo_green = camo_blue = camo_compared = camo_diff_max = camo_created = 0;
    std::memset(camo_kept, 0, sizeof camo_kept);
    camo_diff_frame = -1;
    return 1;
}

int Do_Noise(OrderWords const& w) {
    int const frames = Order_Number(w.Word[1]);
    // Both get the same number: "noise 30" sets each to 30 and answers 30.
    noise_frames = noise_total = frames < 0 ? 0 : frames;
    noise_max = 0;
    return noise_frames;
}

#endif

// Both builds' chat edit line.
int Do_Chat(OrderWords const& w) {
    // Any second word other than "open" closes the edit line. The state printed is read back from
    // the message list afterwards.
    if (Same_Word(w.Word[1], "open")) {
        Session.Messages.Add_Edit(Session.Color_Index_To_Scheme(Session.ColorIdx), 0x4046, u"", 0, -1);
    } else {
        Session.Messages.Remove_Edit();
    }
    std::fprintf(stderr, "harness-chat %s edit %d\n", w.Word[1], Session.Messages.IsEdit ? 1 : 0);
    return 1;
}

#if !TV2_EDITION_QM
// The base build's orders that differ from the expansion's.
int Base_Fire(OrderWords const& w) {
    TechnoClass* actor = First_Of(w.Word[1], PlayerPtr);
    // Uses pass 1 alone, so the target is the nearest object of the type that is not the player's.
    TechnoClass* target = actor != nullptr ? Nearest(actor, w.Word[2], 1, false) : nullptr;
    if (target == nullptr) {
        std::fprintf(stderr, "harness-fire: no %s or no target %s\n", w.Word[1], w.Word[2]);
        return -1;
    }
    Queue(actor, MISSION_ATTACK, target, nullptr);
    shoot_target = target;
    std::snprintf(shoot_type, sizeof shoot_type, "%s", Order_Type_Name(target));
    std::fprintf(stderr, "harness-fire %s -> %s s%d\n", w.Word[1], w.Word[2], target->Strength);
    return 1;
}

int Base_Train(OrderWords const& w) {
    ObjectTypeClass* type = ObjectTypeClass::From_Name(w.Word[1]);
    // A missing type becomes RTTI_NONE, which fails the kind test below, so type is known to be
    // non-null after it.
    RTTIType const kind = type != nullptr ? type->Fetch_RTTI() : RTTI_NONE;
    if (PlayerPtr == nullptr || (kind != RTTI_INFANTRYTYPE && kind != RTTI_UNITTYPE)) {
        std::fprintf(stderr, "harness-train: no type %s\n", w.Word[1]);
        return -1;
    }
    // With 128 events already waiting the order fails and adds nothing.
    if (OutList.Count >= 128) return -1;
    // The event names the kind of object to build and not the kind of its type: an infantry type
    // is sent as RTTI_INFANTRY, a unit type as RTTI_UNIT.
    EventClass event(PlayerPtr->ID, EVENT_PRODUCE, kind == RTTI_INFANTRYTYPE ? RTTI_INFANTRY : RTTI_UNIT,
                     type->Fetch_Heap_ID(), 0);
    Add_Outgoing_Event(event);
    std::fprintf(stderr, "harness-train %s\n", w.Word[1]);
    return 1;
}

// Needs a player and a super weapon with a type. Base_Super ensures both, as it finds weapons
// through PlayerPtr and drops those without a type.
void Special_Place(SuperClass const* super, Cell const& cell) {
    EventClass event(PlayerPtr->ID, EVENT_SPECIAL_PLACE, super->Type->Fetch_Heap_ID(), cell);
    Add_Outgoing_Event(event);
}

int Base_Super(OrderWords const& w) {
    // The weapon is chosen by its place in the player's list, the number that Base_Supers prints.
    // The words after it are "enemy", "home" with optional offsets, or a map cell.
    int const index = Order_Number(w.Word[1]);
    SuperClass* super = PlayerPtr != nullptr && index >= 0 && index < PlayerPtr->Supers.Count()
                            ? PlayerPtr->Supers[index]
                            : nullptr;
    if (super != nullptr && super->Type == nullptr) super = nullptr;
    char const* name = super != nullptr ? super->Type->ID_Name() : "";
    if (Same_Word(w.Word[2], "enemy")) {
        BuildingClass* target = super != nullptr ? First_Building(Enemy_House()) : nullptr;
        if (target == nullptr) {
            std::fprintf(stderr, "harness-super: no super weapon %d or no enemy building\n", index);
            return -1;
        }
        Cell const cell = target->Get_Cell();
        Special_Place(super, cell);
        // The building aimed at is remembered as after Base_Fire, and its present strength goes to
        // the log for comparison.
        shoot_target = target;
        std::snprintf(shoot_type, sizeof shoot_type, "%s", Order_Type_Name(target));
        std::fprintf(stderr, "harness-super %d %s @%d,%d -> %s s%d\n", index, name, cell.X, cell.Y,
                     Order_Type_Name(target), target->Strength);
        return 1;
    }
    if (Same_Word(w.Word[2], "home")) {
        TechnoClass* home = super != nullptr ? First_Building(PlayerPtr) : nullptr;
        if (home == nullptr) {
            std::fprintf(stderr, "harness-super: no super weapon %d or no home\n", index);
            return -1;
        }
        Cell cell = home->Get_Cell();
        // Offsets are used when both are given: with the home building at (20, 30), "super 0 home
        // 2 -1" aims at (22, 29).
        if (w.Count > 4)
            cell = Cell(short(cell.X + Order_Number(w.Word[3])), short(cell.Y + Order_Number(w.Word[4])));
        Special_Place(super, cell);
        std::fprintf(stderr, "harness-super %d %s @%d,%d home\n", index, name, cell.X, cell.Y);
        return 1;
    }
    // The remaining form gives a map cell outright, so "super 0 40 52" aims at (40, 52) and needs
    // all four words.
    if (super == nullptr || w.Count < 4) {
        std::fprintf(stderr, "harness-super: no super weapon %d\n", index);
        return -1;
    }
    Cell const cell(short(Order_Number(w.Word[2])), short(Order_Number(w.Word[3])));
    Special_Place(super, cell);
    std::fprintf(stderr, "harness-super %d %s @%d,%d\n", index, name, cell.X, cell.Y);
    return 1;
}

int Base_Select(OrderWords const& w) {
    TechnoClass* techno = First_Of(w.Word[1], PlayerPtr);
    bool const selected = techno != nullptr && PlayerPtr != nullptr && techno->IsSelected;
    std::fprintf(stderr, "harness-select %s %s\n", w.Word[1], selected ? "selected" : "not selected");
    return 1;
}

int Base_Count(OrderWords const& w) {
    int count = 0;
    // Asking for object -1 matches none, and the search is run for its count.
    Player_Techno(-1, w.Word[1], &count);
    std::fprintf(stderr, "harness-count %s %d\n", w.Word[1], count);
    return count;
}

int Base_Where(OrderWords const& w) {
    TechnoClass* techno = First_Of(w.Word[1], PlayerPtr);
    // First_Of skips objects in limbo, so one that has left the map is reported as "gone" too.
    if (techno == nullptr || PlayerPtr == nullptr) {
        std::fprintf(stderr, "harness-where %s gone\n", w.Word[1]);
        return -1;
    }
    Cell const cell = Cell_Of(techno->Center_Coord());
    std::fprintf(stderr, "harness-where %s @%d,%d s%d m%d\n", w.Word[1], cell.X, cell.Y, techno->Strength,
                 techno->Get_Mission());
    return 1;
}

int Base_Deploy(OrderWords const& w) {
    int count = 0;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* techno = Technos[i];
        TechnoTypeClass const* type = techno->Techno_Type_Class();
        if (PlayerPtr == nullptr || techno->House != PlayerPtr || techno->Fetch_RTTI() != RTTI_UNIT) continue;
        // Takes vehicles whose type has something to deploy into, so naming another type counts 0
        // and fails.
        if (type == nullptr || type->DeploysInto == nullptr || !Same_Word(Order_Type_Name(techno), w.Word[1]))
            continue;
        techno->QueueMission(MISSION_UNLOAD, false);
        count++;
    }
    std::fprintf(stderr, "harness-deploy %s %d\n", w.Word[1], count);
    // Every matching vehicle gets the mission, but the answer is 1 rather than their number, which
    // is on the log.
    return count > 0 ? 1 : -1;
}

int Base_Goto(OrderWords const& w) {
    // The numbers are a map cell and not offsets, and the whole of the named type is sent there.
    Cell const cell(short(Order_Number(w.Word[2])), short(Order_Number(w.Word[3])));
    int count = 0;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* techno = Technos[i];
        if (PlayerPtr == nullptr || techno->House != PlayerPtr || !Is_Foot_Kind(techno)) continue;
        if (!Same_Word(Order_Type_Name(techno), w.Word[1])) continue;
        Queue_To_Cell(techno, MISSION_MOVE, cell);
        count++;
    }
    std::fprintf(stderr, "harness-goto %s @%d,%d %d\n", w.Word[1], cell.X, cell.Y, count);
    return count > 0 ? 1 : -1;
}

// Lists the player's objects with their strength, those in limbo included, and answers how many
// there were.
int Base_Health() {
    int count = 0;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* techno = Technos[i];
        if (PlayerPtr == nullptr || techno->House != PlayerPtr) continue;
        std::fprintf(stderr, "harness-health %s s%d\n", Order_Type_Name(techno), techno->Strength);
        count++;
    }
    return count;
}

int Base_Supers() {
    std::fprintf(stderr, "harness-supers");
    if (PlayerPtr != nullptr)
        for (int i = 0; i < PlayerPtr->Supers.Count(); i++) {
            SuperClass const* super = PlayerPtr->Supers[i];
            // A slot without a weapon or type prints as "?", so the numbers after it still match
            // the places in the list.
            std::fprintf(stderr, " %d:%s", i,
                         super != nullptr && super->Type != nullptr ? super->Type->ID_Name() : "?");
        }
    std::fprintf(stderr, "\n");
    return 1;
}

int Base_State() {
    int technos = 0;
    // Objects in limbo are left out here, unlike in Base_Health, so the two counts may differ.
    for (int i = 0; i < Technos.Count(); i++)
        if (PlayerPtr != nullptr && Technos[i]->House == PlayerPtr && !Technos[i]->IsInLimbo) technos++;
    // The "-" stays when there is no scenario or its mission timer is not running.
    char timer[16] = "-";
    if (Scen != nullptr && Scen->MissionTimer.Is_Active())
        std::snprintf(timer, sizeof timer, "%d", Scen->MissionTimer.Value());
    std::fprintf(stderr, "harness-state %s money %ld timer %s technos %d win %d lose %d\n",
                 Scen != nullptr ? Scen->FileName : "?",
                 long(PlayerPtr != nullptr ? PlayerPtr->Available_Money() : 0), timer, technos,
                 PlayerPtr != nullptr && PlayerPtr->IsToWin ? 1 : 0,
                 PlayerPtr != nullptr && PlayerPtr->IsToLose ? 1 : 0);
    return 1;
}
#endif

} // namespace

#if TV2_EDITION_QM
int Run_Order(char const* line) {
    OrderWords w;
    if (!Order_Taken(line, w)) return 0;
    char const* key = w.Word[0];
    int const report = Run_Report_Order(w);
    // The answer -2 means that the report orders do not know the key; whatever else they answer is
    // final.
    if (report != -2) return report;
    // The least count includes the key itself. Handlers read their words without testing the
    // count, so a row must ask for as many as its handler needs.
    struct Row {
        char const* key;
        int least;
        int (*run)(OrderWords const&);
    };
    static Row const rows[] = {
        {"shoot", 2, Do_Shoot},
        {"spawn", 2, [](OrderWords const& o) { return Do_Spawn(o, false); }},
        {"fire", 3, Do_Fire_Or_Enter},
        {"enter", 3, Do_Fire_Or_Enter},
        {"go", 3, Do_Go},
        {"stormstart", 1, Do_Storm},
        {"stormend", 1, Do_Storm},
        {"bolt", 2, Do_Storm},
        {"super", 3, Do_Super},
        {"hunt", 1, [](OrderWords const&) { return Do_Hunt(); }},
        {"select", 3, Do_Select},
        {"sell", 2, Do_Sell},
        {"kill", 2, Do_Kill},
        {"produce", 3, Do_Produce},
        {"deploy", 2, Do_Deploy_Or_Move},
        {"move", 2, Do_Deploy_Or_Move},
        {"plan", 3, Do_Plan},
        {"click", 3, Do_Click},
        {"cmd", 2, Do_Cmd},
        {"thief", 2, Do_Thief},
        {"wave", 2, Do_Wave},
        {"blowhut", 1, [](OrderWords const&) { return Do_Blowhut(); }},
        {"repairhut", 2, Do_Repairhut},
        {"create", 4, Do_Create},
        {"centermap", 1, [](OrderWords const&) { return Do_Centermap(); }},
        {"chat", 2, Do_Chat},
        {"lights", 1, Do_Lights},
        {"banimhide", 3, Do_Banimhide},
        {"timewarp", 1, Do_Timewarp},
        {"beaconmode", 1, [](OrderWords const&) { return Do_Beaconmode(); }},
        {"watch", 1, [](OrderWords const&) { return watching = true, 1; }},
        {"camo", 3, Do_Camo},
        {"noise", 2, Do_Noise},
    };
    // A known key with too few words matches no row and answers -1 like an unknown one: "super"
    // with one word after it has 2 where 3 are needed.
    for (Row const& row : rows)
        if (w.Count >= row.least && Same_Word(key, row.key)) return row.run(w);
    return -1;
}

// The frame number is used for the log alone; the order runs at once. A null line is printed as
// empty and answers 0.
extern "C" int qm_harness_run_order(int frame, char const* line) {
    int const result = Run_Order(line);
    std::fprintf(stderr, "harness-order %d %s: %d\n", frame, line != nullptr ? line : "", result);
    return result;
}
#else
// The base orders give their missions through the mission layer's queue: the object's own
// Assign_Mission is the empty one of ObjectClass here.
int RB_Hunt() {
    int count = 0;
    for (int i = 0; i < Technos.Count(); i++) {
        // Objects with no strength left are skipped along with those in limbo.
        TechnoClass* techno = Technos[i];
        if (PlayerPtr == nullptr || techno->House != PlayerPtr || techno->IsInLimbo || techno->Strength <= 0)
            continue;
        if (!Is_Foot_Kind(techno)) continue;
        TechnoTypeClass const* type = techno->Techno_Type_Class();
        // These two types are kept out of the hunt by name, and so is what can deploy into
        // something else, by the test that follows.
        if (Same_Word(Order_Type_Name(techno), "TANY") || Same_Word(Order_Type_Name(techno), "ENGINEER"))
            continue;
        if (type != nullptr && type->DeploysInto != nullptr) continue;
        techno->QueueMission(MISSION_HUNT, false);
        count++;
    }
    std::fprintf(stderr, "harness-hunt %d\n", count);
    return count;
}

// The tests run from top to bottom and the first fit answers. A known key with too few words goes
// on to the input orders, and if they do not take it the log calls it unknown.
int RB_Run_Order(char const* line) {
    OrderWords w;
    if (!Order_Taken(line, w)) return 0;
    char const* key = w.Word[0];
    if (Same_Word(key, "spawn") && w.Count >= 2) return Do_Spawn(w, true);
    if (Same_Word(key, "select") && w.Count >= 2) return Base_Select(w);
    if (Same_Word(key, "fire") && w.Count >= 3) return Base_Fire(w);
    if (Same_Word(key, "health")) return Base_Health();
    if (Same_Word(key, "draws")) {
        std::fprintf(stderr, "harness-draws ellipse %d aaline %d lasers %d\n", 0, 0, Laser_Draw_Count());
        return 1;
    }
    if (Same_Word(key, "count") && w.Count >= 2) return Base_Count(w);
    if (Same_Word(key, "supers")) return Base_Supers();
    if (Same_Word(key, "super") && w.Count >= 3) return Base_Super(w);
    if (Same_Word(key, "train") && w.Count >= 2) return Base_Train(w);
    if (Same_Word(key, "deploy") && w.Count >= 2) return Base_Deploy(w);
    if (Same_Word(key, "goto") && w.Count >= 4) return Base_Goto(w);
    if (Same_Word(key, "where") && w.Count >= 2) return Base_Where(w);
    if (Same_Word(key, "hunt")) return RB_Hunt();
    if (Same_Word(key, "state")) return Base_State();
    if (Same_Word(key, "chat") && w.Count >= 2) return Do_Chat(w);
    int const input = RB_Run_Input_Order(w);
    // As with the report orders of the other build, -2 stands for "not one of mine", so just that
    // answer goes on to the message below.
    if (input != -2) return input;
    std::fprintf(stderr, "harness: unknown order '%s'\n", key);
    return -1;
}
#endif
