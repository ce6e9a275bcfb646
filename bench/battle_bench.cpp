// A whole battle frame: two houses of 250 vehicles, 200 soldiers and 50 aircraft each on a 128 x
// 128 map of the demo theater, each ordered to attack one of the other side's and run 300 frames.
// The logic is timed in its parts (the logic tick, the removals at the end of the frame, the CRC;
// a profiler splits the tick further) beside two references: a replay that moves the same objects
// along the same paths, turns them the same way and applies the same hits from records made
// during the run, without the decisions; and the same frame's work written plainly (threat scans
// at their rate, path searches round still vehicles, turning and stepping, cell occupants, shots
// in flight landing as blasts that fall off to their edge and meet each armour, muzzle flashes
// and explosions living as long as ours did, every listener that may hold what ends told of it),
// whose ratio is the goal: at most 3 times. The view is drawn at 800 x 600 and 1920 x 1080 beside a plain
// blitter that copies the same tiles and the same object frames to the same places: at most 3 times. A whole
// frame at 800 x 600 (logic and drawing) within 3.3 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bench/battlefield.h"
#include "bench/side_by_side.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/display.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/particle.h"
#include "effects/psys.h"
#include "files/gamefiles.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/startup.h"
#include "graphics/dsurface.h"
#include "houses/house.h"
#include "map/cell.h"
#include "locomotion/astar.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/register.h"
#include "session/queue.h"
#include "session/session.h"
#include "techno/techno.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/demo_engine.h"
#include "tests/fixtures/game_tree.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "winport/core/paths.h"

namespace {

constexpr int MAP = 128;
constexpr int VEHICLES = 250;
constexpr int SOLDIERS = 200;
constexpr int AIRCRAFT = 50;
constexpr int FRAMES = 300;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

bench::Battlefield Field;
HouseClass* (&Sides)[2] = Field.Sides;
// The middle of the playable area: the armies stand about it.
int& MidX = Field.MidX;
int& MidY = Field.MidY;
using bench::Type_Named;

// The demo game on a screen as wide as the larger view, its map made 128 x 128 of clear ground.
bool Game() {
    return bench::Start_Battlefield(MAP, Field);
}

Coord Centre(int x, int y) {
    return Coord(x * 256 + 128, y * 256 + 128, 0);
}

// Both armies placed, their fronts 24 cells apart, and each techno ordered to attack one of the
// other side's: they close in, turn, aim and fire.
int Placed[2][3] = {};

void Deploy() {
    while (Technos.Count() > 0) delete Technos[0];
    while (Bullets.Count() > 0) delete Bullets[0];
    while (Anims.Count() > 0) delete Anims[0];
    Process_Deferred_Deletion();
    Scen->RandomNumber = Random2Class(0xBA77);
    Frame = 0;
    UnitTypeClass* tank = UnitTypes[Type_Named(UnitTypes, "DTANK")];
    InfantryTypeClass* soldier = InfantryTypes[Type_Named(InfantryTypes, "DGI")];
    AircraftTypeClass* heli = AircraftTypes[Type_Named(AircraftTypes, "DHELI")];
    std::vector<TechnoClass*> army[2];
    for (auto& side : Placed) side[0] = side[1] = side[2] = 0;
    auto const place = [&](TechnoClass* techno, int side, int kind, int x, int y) {
        if (!Map.In_Local_Radar(Cell(short(x), short(y)), true) ||
            !techno->Unlimbo(Centre(x, y),
                             DirType{static_cast<unsigned short>(side == 0 ? 16384 : 49152), 0})) {
            delete techno;
            return;
        }
        army[side].push_back(techno);
        Placed[side][kind]++;
    };
    for (int side = 0; side < 2; ++side) {
        HouseClass* house = Sides[side];
        int const front = side == 0 ? MidX - 12 : MidX + 12;
        int const back = side == 0 ? -1 : 1;
        for (int i = 0; i < VEHICLES; ++i)
            place(new UnitClass(tank, house), side, 0, front + back * (i / 50) * 2, MidY - 50 + (i % 50) * 2);
        for (int i = 0; i < SOLDIERS; ++i)
            place(new InfantryClass(soldier, house), side, 1, front + back * (10 + i / 100),
                  MidY - 50 + (i % 100));
        // Placed as a scenario places them: a flyer asks no cell of the player's shrouded ground.
        ++ScenarioInit;
        for (int i = 0; i < AIRCRAFT; ++i)
            place(new AircraftClass(heli, house), side, 2, front + back * 16, MidY - 49 + i * 2);
        --ScenarioInit;
    }
    for (int side = 0; side < 2; ++side) {
        std::vector<TechnoClass*> const& foes = army[1 - side];
        if (foes.empty()) continue;
        for (size_t i = 0; i < army[side].size(); ++i) {
            TechnoClass* techno = army[side][i];
            techno->Set_Mission(MISSION_ATTACK);
            techno->Assign_Target(foes[i % foes.size()]);
        }
    }
}

// What each techno did in one frame, as the reference replays it.
struct Step {
    int Who;
    Coord At;
    unsigned short Facing;
    int Strength;
};

struct Record {
    std::vector<std::vector<Step>> Frames;
    int Objects = 0;
};

// Numbers stand for the objects across frames; no techno is made during the battle, so an
// address names one techno throughout.
void Note_Frame(Record& record, std::unordered_map<TechnoClass const*, int>& known) {
    std::vector<Step> steps;
    steps.reserve(size_t(Technos.Count()));
    for (int i = 0; i < Technos.Count(); ++i) {
        TechnoClass const* techno = Technos[i];
        int const who = known.emplace(techno, int(known.size())).first->second;
        steps.push_back({who, techno->Center_Coord(), techno->PrimaryFacing.Current().Raw, techno->Strength});
    }
    record.Frames.push_back(std::move(steps));
    record.Objects = int(known.size());
}

struct Plain {
    int X, Y, Z;
    unsigned short Facing;
    int Strength;
    bool Alive;
};

// The reference: each object walks to where the record has it, turns towards it and takes the
// recorded hits, and the frame's checksum folds the same fields.
uint32_t Replay(Record const& record, std::vector<Plain>& objects) {
    objects.assign(size_t(record.Objects), Plain{0, 0, 0, 0, 0, true});
    for (Step const& s : record.Frames.front())
        objects[size_t(s.Who)] = Plain{s.At.X, s.At.Y, s.At.Z, s.Facing, s.Strength, true};
    uint32_t crc = 0;
    for (auto const& frame : record.Frames) {
        for (Plain& p : objects) p.Alive = false;
        for (Step const& s : frame) {
            Plain& p = objects[size_t(s.Who)];
            int const dx = s.At.X - p.X, dy = s.At.Y - p.Y;
            if (dx != 0 || dy != 0) {
                double const angle = std::atan2(double(-dy), double(dx));
                p.Facing = (unsigned short)(int(angle * 10430.378) + 16384);
            }
            p.X += dx;
            p.Y += dy;
            p.Z = s.At.Z;
            if (s.Strength < p.Strength) p.Strength = s.Strength;
            p.Alive = true;
        }
        for (Plain const& p : objects) {
            if (!p.Alive) continue;
            crc = (crc << 1 | crc >> 31) ^ uint32_t(p.X) ^ uint32_t(p.Y) * 31u ^ uint32_t(p.Facing) ^
                  uint32_t(p.Strength) * 7u;
        }
    }
    return crc;
}

// ---- The same frame's work written plainly. ----

// The cells the plain frames keep: the map's cell numbers run to twice its width, its diamond
// standing in a square of that side.
constexpr int GRID = 2 * MAP;

// Each object as a plain record: where it stands, how fast the record saw it move and turn, its
// weapon and its warhead's verses against each armour, its armour, its target and its timers.
struct Fighter {
    int X, Y;
    int Speed;
    int Turn;
    int Facing;
    int Strength;
    int Range, Rof, Damage, Sight;
    double Verses[ARMOR_COUNT];
    // The warhead's reach in leptons and the share of its damage left at its edge; the flashes'
    // lives in frames at the muzzle and where the shot lands (0: none).
    int Spread;
    double AtMax;
    int MuzzleLife, BlastLife;
    // The frames its shot flies, as ours did on average.
    int ShotLife;
    // What the firer's house makes of a weapon's damage, and what the target's house and type
    // divide a hit by.
    double Firepower;
    double Toughness;
    WeaponTypeClass const* Weapon;
    int Armor;
    int Side;
    bool Flies;
    bool Blocks;
    // A turret fires on the way; a soldier stands off farther.
    bool Turret;
    bool Soldier;
    // The cell it is driving to, chosen as it closes in (-1: none).
    int Dest = -1;
    int Target;
    int Reload = 0;
    int Scan = 0;
    int Waited = 0;
    // Frames until a mover whose last search found no way searches again.
    int Pause = 0;
    // Did not step in its last turn: only a still vehicle holds its cell against a mover.
    bool Still = true;
    int Cell = -1;
    std::vector<int> Path;
    size_t Step = 0;
    // How far its target may draw from the place it drives to before it chooses another.
    int Reset = INT32_MAX;
};

// A shot in flight: it closes on its target's centre, the rest of the way shared over the frames
// it has left, and lands when they are spent; a target gone before then leaves it to fly on to
// where it last aimed.
struct Shot {
    int X, Y;
    int AimX, AimY;
    int Target;
    int Left;
    int Damage;
    double const* Verses;
    int Spread;
    double AtMax;
    int BlastLife;
    int Side;
    int Name;
};

// An animation: a muzzle flash holds the object that fired, an explosion nothing; each lives a
// number of frames and is then told to the listeners.
struct Flash {
    int Life;
    int Holds;
    int Name;
};

// A threat scan of a soldier or vehicle without a live target, at most this often.
constexpr int SCAN_RATE = 15;

struct PlainCounts {
    double Searches = 0, Scans = 0, Shots = 0, Damage = 0, Visits = 0, Flying = 0, Waits = 0, Steps = 0;
    double Flashes = 0, NewFlashes = 0, Approaches = 0, Left = 0;
    // Seconds in the path searches.
    double Searching = 0;
    double Kind[3] = {0, 0, 0};
};

// The fighters as the battle starts; speeds come from the record of our run.
// How many of each animation our run made and the frames they lived in all, by type name.
struct Lives {
    double Made = 0, Frames = 0;
};

std::vector<Fighter> Fighters_Now() {
    std::vector<Fighter> out;
    std::unordered_map<AbstractClass const*, int> index;
    for (int i = 0; i < Technos.Count(); ++i) index.emplace(Technos[i], i);
    for (int i = 0; i < Technos.Count(); ++i) {
        TechnoClass const* techno = Technos[i];
        TechnoTypeClass const* type = techno->Techno_Type_Class();
        WeaponTypeClass const* weapon = type->Weapon[0].WeaponType;
        Coord const c = techno->Center_Coord();
        Fighter f{};
        f.X = c.X;
        f.Y = c.Y;
        f.Strength = techno->Strength;
        f.Range = weapon != nullptr ? weapon->Range : 0;
        f.Rof = weapon != nullptr ? std::max(1, weapon->ROF) : 1;
        f.Damage = weapon != nullptr ? weapon->Damage : 0;
        WarheadTypeClass const* warhead = weapon != nullptr ? weapon->Warhead : nullptr;
        for (int a = 0; a < ARMOR_COUNT; ++a) f.Verses[a] = warhead != nullptr ? warhead->Verses[a] : 1.0;
        f.Spread = warhead != nullptr ? int(warhead->CellSpread * 256.0) : 0;
        f.AtMax = warhead != nullptr ? warhead->PercentAtMax : 1.0;
        f.Weapon = weapon;
        f.Firepower =
            (techno->House != nullptr ? techno->House->FirepowerFactor : 1.0) * techno->FirepowerMultiplier;
#if TV2_EDITION_QM
        double const house_armor = techno->House != nullptr ? techno->House->GetArmorMultiplier(type) : 1.0;
#else
        double const house_armor = techno->House != nullptr ? techno->House->Armor_Multiplier(type) : 1.0;
#endif
        f.Toughness = house_armor * techno->ArmorMultiplier;
        f.Armor = std::clamp(int(type->Armor), 0, ARMOR_COUNT - 1);
        f.Sight = std::max(1, type->Sight);
        f.Side = techno->House == Sides[0] ? 0 : 1;
        f.Flies = techno->What_Am_I() == RTTI_AIRCRAFT;
        f.Blocks = techno->What_Am_I() == RTTI_UNIT;
        f.Turret = type->Turret;
        if (type->CanRecalcApproachTarget && Rule != nullptr)
            f.Reset = Rule->ApproachTargetResetMultiplier * (f.Range > 511 ? f.Range - 128 : f.Range);
        f.Soldier = techno->What_Am_I() == RTTI_INFANTRY;
        f.Facing = techno->PrimaryFacing.Current().Raw;
        auto const found = index.find(techno->Target);
        f.Target = found != index.end() ? found->second : -1;
        out.push_back(std::move(f));
    }
    return out;
}

// The flashes' lives as our run had them: its muzzle flash, and of the explosions its warhead may
// show the one our run made most of.
void Lives_From(std::unordered_map<std::string, Lives> const& lives,
                std::unordered_map<std::string, Lives> const& flights, std::vector<Fighter>& fighters) {
    // An animation that goes on as its next type (an explosion as smoke) lives on under that
    // name: those frames count to the first, when nothing made the next directly.
    auto const life = [&](AnimTypeClass const* type) {
        auto const seen = lives.find(type->ID_Name());
        if (seen == lives.end() || seen->second.Made <= 0) return 0;
        double frames = seen->second.Frames;
        int links = 0;
        for (AnimTypeClass const* next = type->Next; next != nullptr && next != type && links < 8;
             next = next->Next, ++links) {
            auto const later = lives.find(next->ID_Name());
            if (later == lives.end() || later->second.Made > 0) break;
            frames += later->second.Frames;
        }
        return std::max(1, int(std::lround(frames / seen->second.Made)));
    };
    for (Fighter& f : fighters) {
        WeaponTypeClass const* weapon = f.Weapon;
        if (weapon == nullptr) continue;
        if (weapon->Anim.Count() > 0) f.MuzzleLife = life(weapon->Anim[0]);
        f.ShotLife = 1;
        if (weapon->Projectile != nullptr) {
            auto const flew = flights.find(weapon->Projectile->ID_Name());
            if (flew != flights.end() && flew->second.Made > 0)
                f.ShotLife = std::max(1, int(std::lround(flew->second.Frames / flew->second.Made)));
        }
        WarheadTypeClass const* warhead = weapon->Warhead;
        if (warhead == nullptr) continue;
        double most = 0;
        for (int a = 0; a < warhead->AnimList.Count(); ++a) {
            auto const seen = lives.find(warhead->AnimList[a]->ID_Name());
            if (seen != lives.end() && seen->second.Made > most) {
                most = seen->second.Made;
                f.BlastLife = life(warhead->AnimList[a]);
            }
        }
    }
}

// How far each object moved in a frame of the record in which it moved, on average (so that its
// way takes as many frames as ours, which speed up and slow down), in leptons along the longer
// axis, and the most it turned in one, in steps of the 16-bit facing.
void Speeds_From(Record const& record, std::vector<Fighter>& fighters) {
    std::vector<double> moved(fighters.size(), 0.0), moving(fighters.size(), 0.0);
    std::vector<Coord> last(size_t(record.Objects), Coord(0, 0, 0));
    std::vector<unsigned short> facing(size_t(record.Objects), 0);
    std::vector<bool> seen(size_t(record.Objects), false);
    for (auto const& frame : record.Frames) {
        for (Step const& s : frame) {
            size_t const who = size_t(s.Who);
            if (who < fighters.size() && seen[who]) {
                Fighter& f = fighters[who];
                int const step = std::max(std::abs(s.At.X - last[who].X), std::abs(s.At.Y - last[who].Y));
                if (step > 0) {
                    moved[who] += step;
                    moving[who]++;
                }
                f.Turn = std::max(f.Turn, std::abs(int(int16_t(uint16_t(s.Facing - facing[who])))));
            }
            last[who] = s.At;
            facing[who] = s.Facing;
            seen[who] = true;
        }
    }
    for (size_t i = 0; i < fighters.size(); ++i)
        fighters[i].Speed = moving[i] > 0 ? std::max(1, int(std::lround(moved[i] / moving[i]))) : 0;
    // A mover the record never saw turn still turns to go where its path leads.
    for (Fighter& f : fighters) f.Turn = std::max(f.Turn, 256);
}

int Cell_Of(int x, int y) {
    return std::clamp(y >> 8, 0, GRID - 1) * GRID + std::clamp(x >> 8, 0, GRID - 1);
}

// The straight distance, as a weapon's reach is measured.
int Straight(int dx, int dy) {
    return int(std::sqrt(double(dx) * dx + double(dy) * dy));
}

int Octagonal(int dx, int dy) {
    dx = std::abs(dx);
    dy = std::abs(dy);
    return std::max(dx, dy) + std::min(dx, dy) / 2;
}

// A plain A* over the map's cells, eight neighbours, octile estimate, round the cells `held`
// names, to the nearest cell from whose centre the goal's centre lies within `reach` leptons; the
// path goes goal first. A search gives up after LIMIT cells, as ours keeps to a corridor.
constexpr int LIMIT = 2048;

struct PlainSearch {
    std::vector<int> Parent = std::vector<int>(size_t(GRID * GRID), -1);
    std::vector<int> Cost = std::vector<int>(size_t(GRID * GRID), 0);
    std::vector<int> Mark = std::vector<int>(size_t(GRID * GRID), 0);
    int Epoch = 0;
    std::vector<std::pair<int, int>> Heap;
    double Expanded = 0;

    template <class Held> bool Find(int from, int to, int reach, std::vector<int>& path, Held const& held) {
        ++Epoch;
        path.clear();
        Heap.clear();
        int const cells = reach / 256;
        auto const estimate = [to, cells](int cell) {
            int const dx = std::abs(cell % GRID - to % GRID), dy = std::abs(cell / GRID - to / GRID);
            return std::max(0, 10 * std::max(dx, dy) + 4 * std::min(dx, dy) - 10 * cells);
        };
        auto const there = [to, reach](int cell) {
            return Straight((cell % GRID - to % GRID) * 256, (cell / GRID - to / GRID) * 256) <= reach;
        };
        int expanded = 0;
        auto const later = [](std::pair<int, int> const& a, std::pair<int, int> const& b) {
            return a.first > b.first;
        };
        Mark[size_t(from)] = Epoch;
        Cost[size_t(from)] = 0;
        Parent[size_t(from)] = -1;
        Heap.emplace_back(estimate(from), from);
        static int const DX[8] = {0, 1, 1, 1, 0, -1, -1, -1}, DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
        while (!Heap.empty()) {
            std::pop_heap(Heap.begin(), Heap.end(), later);
            auto const [priority, at] = Heap.back();
            Heap.pop_back();
            if (priority - estimate(at) > Cost[size_t(at)]) continue;
            if (there(at)) {
                for (int c = at; c != from; c = Parent[size_t(c)]) path.push_back(c);
                return true;
            }
            if (++expanded > LIMIT) return false;
            Expanded++;
            int const x = at % GRID, y = at / GRID;
            for (int f = 0; f < 8; ++f) {
                int const nx = x + DX[f], ny = y + DY[f];
                if (nx < 0 || ny < 0 || nx >= GRID || ny >= GRID) continue;
                int const next = ny * GRID + nx;
                int const g = Cost[size_t(at)] + ((f & 1) ? 14 : 10);
                if (Mark[size_t(next)] == Epoch && Cost[size_t(next)] <= g) continue;
                if (held(next)) continue;
                Mark[size_t(next)] = Epoch;
                Cost[size_t(next)] = g;
                Parent[size_t(next)] = at;
                Heap.emplace_back(g + estimate(next), next);
                std::push_heap(Heap.begin(), Heap.end(), later);
            }
        }
        return false;
    }
};

// Where a ground mover closing in on its target drives: a clear cell in reach on a ring about the
// target on its own side (or, for a vehicle, a clear neighbour of it in reach), tried at angles
// turning away from its own bearing, the ring drawn in a cell at a time when none is; -1 when
// none is.
int const RING_STEPS[] = {0, 1,  -1, 2,   -2, 3,   -3, 4,   -4, 5,   -5, 6,  -6,
                          8, -8, 16, -16, 24, -24, 32, -32, 48, -48, 64, -64};

int Approach_Cell(Fighter const& f, int who, Fighter const& foe, std::vector<std::vector<int>> const& cells,
                  std::vector<Fighter> const& fighters) {
    int const range = f.Range > 511 ? f.Range - 128 : f.Range;
    int distance = int(double(range) - (f.Soldier ? 281.6 : 179.2));
    if (distance <= 0) return -1;
    distance = std::max(distance, 255);
    double const bearing = std::atan2(double(f.Y - foe.Y), double(f.X - foe.X));
    auto const clear = [&](int x, int y) {
        if (x < 1 || y < 1 || x >= GRID - 1 || y >= GRID - 1) return false;
        for (int other : cells[size_t(y * GRID + x)])
            if (other != who && !fighters[size_t(other)].Flies) return false;
        return true;
    };
    auto const in_reach = [&](int x, int y) {
        return Straight(x * 256 + 128 - foe.X, y * 256 + 128 - foe.Y) <= f.Range;
    };
    for (; distance > 204; distance -= 256) {
        for (int step : RING_STEPS) {
            double const angle = bearing + double(step) * (2 * 3.141592653589793 / 256);
            int const x = int(foe.X + std::cos(angle) * distance) >> 8;
            int const y = int(foe.Y + std::sin(angle) * distance) >> 8;
            if (!in_reach(x, y)) continue;
            if (clear(x, y)) return y * GRID + x;
            if (f.Soldier) continue;
            for (int n = 0; n < 8; ++n) {
                static int const DX[8] = {0, 1, 1, 1, 0, -1, -1, -1}, DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
                if (in_reach(x + DX[n], y + DY[n]) && clear(x + DX[n], y + DY[n]))
                    return (y + DY[n]) * GRID + x + DX[n];
            }
        }
    }
    return -1;
}

// A mover that found the cell ahead held this many frames searches a way round.
constexpr int WAITS = 8;
// A mover that found no way waits this many frames before it searches again.
constexpr int PAUSE = 30;

// The battle's frames done plainly: timers; a threat scan over the cells in sight for whoever
// lost its target; a shot when in range and reloaded, with its muzzle flash, which flies and
// lands as the warhead's blast, falling off to its edge, meets each object's armour there, and
// leaves an explosion; else, for a ground mover, a place in reach chosen about its target (again
// when the target has drawn away from it), a path to it searched round the still vehicles (again
// when a still vehicle held the cell ahead a while), a turn towards the next step and the step,
// a flyer heading straight for its target; each cell's occupants kept as they move; flashes that
// live out their frames; every shot, flash and object that ends told twice (leaving and deleted)
// to every listener that may hold it (a shot to the shots and flashes), which lets go of it; and
// the frame's checksum over the same fields.
uint32_t Plain_Battle(std::vector<Fighter> fighters, PlainSearch& search, PlainCounts& counts) {
    std::vector<std::vector<int>> cells(size_t(GRID * GRID));
    auto const enter = [&](int who, int cell) {
        Fighter& f = fighters[size_t(who)];
        if (f.Cell == cell) return;
        if (f.Cell >= 0) {
            std::vector<int>& old = cells[size_t(f.Cell)];
            auto const at = std::find(old.begin(), old.end(), who);
            if (at != old.end()) {
                *at = old.back();
                old.pop_back();
            }
        }
        f.Cell = cell;
        if (cell >= 0) cells[size_t(cell)].push_back(who);
    };
    for (size_t i = 0; i < fighters.size(); ++i)
        if (fighters[i].Strength > 0) enter(int(i), Cell_Of(fighters[i].X, fighters[i].Y));
    // The shots and flashes in being, each list kept without gaps as ours is.
    std::vector<Shot> shots;
    std::vector<Flash> flashes;
    // Names of what may end: a fighter's index, or a shot's or a flash's number beyond a base.
    constexpr int SHOT = 1 << 24, FLASH = 2 << 24;
    int made = 0;
    auto const name = [&made](int base) { return base + (made++ & (SHOT - 1)); };
    auto const tell = [&](int gone, bool fighters_too) {
        for (int pass = 0; pass < 2; ++pass) {
            if (fighters_too) {
                for (Fighter& f : fighters) {
                    counts.Visits++;
                    if (f.Target == gone) f.Target = -1;
                }
            }
            for (Shot& b : shots) {
                counts.Visits++;
                if (b.Target == gone) b.Target = -1;
            }
            for (Flash& a : flashes) {
                counts.Visits++;
                if (a.Holds == gone) a.Holds = -1;
            }
        }
    };
    auto const flash = [&](int life, int holds) {
        if (life <= 0) return;
        counts.NewFlashes++;
        flashes.push_back(Flash{life, holds, name(FLASH)});
    };
    // A cell a ground mover may not step into now: one a vehicle that did not move holds.
    auto const held_for = [&](int who) {
        return [&, who](int cell) {
            for (int other : cells[size_t(cell)]) {
                Fighter const& o = fighters[size_t(other)];
                if (other != who && o.Blocks && !o.Flies && o.Still) return true;
            }
            return false;
        };
    };
    uint32_t crc = 0;
    for (int frame = 0; frame < FRAMES; ++frame) {
        for (size_t i = 0; i < fighters.size(); ++i) {
            Fighter& f = fighters[i];
            if (f.Strength <= 0) continue;
            f.Still = true;
            if (f.Reload > 0) f.Reload--;
            if (f.Scan > 0) f.Scan--;
            if ((f.Target < 0 || fighters[size_t(f.Target)].Strength <= 0) && f.Scan == 0) {
                f.Scan = SCAN_RATE;
                counts.Scans++;
                f.Target = -1;
                int best = INT32_MAX;
                int const cx = std::clamp(f.X >> 8, 0, GRID - 1), cy = std::clamp(f.Y >> 8, 0, GRID - 1);
                for (int y = std::max(0, cy - f.Sight); y <= std::min(GRID - 1, cy + f.Sight); ++y)
                    for (int x = std::max(0, cx - f.Sight); x <= std::min(GRID - 1, cx + f.Sight); ++x)
                        for (int other : cells[size_t(y * GRID + x)]) {
                            Fighter const& o = fighters[size_t(other)];
                            if (o.Side == f.Side || o.Strength <= 0) continue;
                            int const d = Octagonal(o.X - f.X, o.Y - f.Y);
                            if (d < best) {
                                best = d;
                                f.Target = other;
                            }
                        }
            }
            if (f.Target < 0 || fighters[size_t(f.Target)].Strength <= 0) continue;
            Fighter& foe = fighters[size_t(f.Target)];
            bool const in_range = Straight(foe.X - f.X, foe.Y - f.Y) <= f.Range;
            if (in_range) {
                if (f.Reload == 0 && f.Damage > 0) {
                    Shot const shot{f.X,
                                    f.Y,
                                    foe.X,
                                    foe.Y,
                                    f.Target,
                                    std::max(1, f.ShotLife),
                                    int(double(f.Damage) * f.Firepower),
                                    f.Verses,
                                    f.Spread,
                                    f.AtMax,
                                    f.BlastLife,
                                    f.Side,
                                    name(SHOT)};
                    shots.push_back(shot);
                    flash(f.MuzzleLife, int(i));
                    f.Reload = f.Rof;
                    counts.Shots++;
                    counts.Kind[f.Flies ? 2 : f.Blocks ? 0 : 1]++;
                }
                // In reach it stops, unless a turret lets it fire on its way to where it drives.
                if (!(f.Turret && f.Dest >= 0)) continue;
            }
            if (f.Speed == 0) continue;
            int goal_x = foe.X, goal_y = foe.Y;
            if (!f.Flies) {
                int const here = Cell_Of(f.X, f.Y);
                // Its place is chosen again once its target has drawn too far from it.
                bool const moved = f.Dest >= 0 && Straight((f.Dest % GRID) * 256 + 128 - foe.X,
                                                           (f.Dest / GRID) * 256 + 128 - foe.Y) > f.Reset;
                if (f.Pause > 0) f.Pause--;
                if (!in_range && (f.Dest < 0 || moved) && f.Pause == 0) {
                    counts.Approaches++;
                    f.Dest = Approach_Cell(f, int(i), foe, cells, fighters);
                    f.Path.clear();
                    f.Step = 0;
                    if (f.Dest < 0) f.Pause = PAUSE;
                }
                // A place taken since it was chosen is chosen again.
                if (f.Dest >= 0 && f.Dest != here && held_for(int(i))(f.Dest)) f.Dest = -1;
                if (f.Dest >= 0 && f.Dest != here && (f.Step >= f.Path.size() || f.Waited > WAITS) &&
                    f.Pause == 0) {
                    counts.Searches++;
                    auto const s0 = Clock::now();
                    bool const found = search.Find(here, f.Dest, 0, f.Path, held_for(int(i)));
                    counts.Searching += Seconds(s0, Clock::now());
                    if (!found || f.Path.empty()) {
                        f.Pause = PAUSE;
                        f.Dest = -1;
                    }
                    std::reverse(f.Path.begin(), f.Path.end());
                    f.Step = 0;
                    f.Waited = 0;
                }
                if (f.Dest < 0 || f.Step >= f.Path.size()) {
                    f.Dest = -1;
                    continue;
                }
                int const next = f.Path[f.Step];
                goal_x = (next % GRID) * 256 + 128;
                goal_y = (next / GRID) * 256 + 128;
            } else if (in_range) {
                continue;
            }
            int const ddx = goal_x - f.X, ddy = goal_y - f.Y;
            if (ddx != 0 || ddy != 0) {
                int const want = int(std::atan2(double(-ddy), double(ddx)) * 10430.378) + 16384;
                int const off = int(int16_t(uint16_t(want - f.Facing)));
                f.Facing = uint16_t(f.Facing + std::clamp(off, -f.Turn, f.Turn));
                // A ground mover turns in place until it faces within an eighth of its way.
                if (!f.Flies && std::abs(off) > f.Turn + 8192) continue;
            }
            int const dx = std::clamp(ddx, -f.Speed, f.Speed), dy = std::clamp(ddy, -f.Speed, f.Speed);
            int const to = Cell_Of(f.X + dx, f.Y + dy);
            if (!f.Flies && to != f.Cell && held_for(int(i))(to)) {
                f.Waited++;
                counts.Waits++;
                continue;
            }
            f.X += dx;
            f.Y += dy;
            f.Still = false;
            counts.Steps++;
            enter(int(i), to);
            if (!f.Flies && f.X == goal_x && f.Y == goal_y) f.Step++;
        }
        for (size_t s = 0; s < shots.size();) {
            counts.Flying++;
            Shot& flying = shots[s];
            if (flying.Target >= 0) {
                flying.AimX = fighters[size_t(flying.Target)].X;
                flying.AimY = fighters[size_t(flying.Target)].Y;
            }
            if (--flying.Left > 0) {
                flying.X += (flying.AimX - flying.X) / (flying.Left + 1);
                flying.Y += (flying.AimY - flying.Y) / (flying.Left + 1);
                ++s;
                continue;
            }
            Shot const b = flying;
            shots[s] = shots.back();
            shots.pop_back();
            // The blast: every ground object within its reach, the flyer it was aimed at alone.
            std::vector<int> hit;
            if (b.Target >= 0 && fighters[size_t(b.Target)].Flies) {
                hit.push_back(b.Target);
            } else {
                int const reach = (b.Spread + 255) / 256;
                int const cx = std::clamp(b.AimX >> 8, 0, GRID - 1),
                          cy = std::clamp(b.AimY >> 8, 0, GRID - 1);
                for (int y = std::max(0, cy - reach); y <= std::min(GRID - 1, cy + reach); ++y)
                    for (int x = std::max(0, cx - reach); x <= std::min(GRID - 1, cx + reach); ++x)
                        for (int other : cells[size_t(y * GRID + x)])
                            if (!fighters[size_t(other)].Flies) hit.push_back(other);
            }
            for (int other : hit) {
                Fighter& victim = fighters[size_t(other)];
                if (victim.Strength <= 0) continue;
                int const distance = other == b.Target ? 0 : Octagonal(victim.X - b.AimX, victim.Y - b.AimY);
                if (distance > b.Spread) continue;
                double const least = double(b.Damage) * b.AtMax;
                double line = double(b.Damage);
                if (least != line && b.Spread > 0)
                    line = (line - least) * double(b.Spread - distance) / double(b.Spread) + least;
                int damage = int(double(int(line)) * b.Verses[victim.Armor]);
                if (victim.Toughness != 0.0) damage = int(double(damage) / victim.Toughness);
                if (damage <= 0) continue;
                victim.Strength -= damage;
                counts.Damage += damage;
                if (victim.Strength <= 0) {
                    enter(other, -1);
                    tell(other, true);
                }
            }
            flash(b.BlastLife, -1);
            tell(b.Name, false);
        }
        for (size_t a = 0; a < flashes.size();) {
            counts.Flashes++;
            if (--flashes[a].Life > 0) {
                ++a;
                continue;
            }
            int const ended = flashes[a].Name;
            flashes[a] = flashes.back();
            flashes.pop_back();
            tell(ended, true);
        }
        for (Fighter const& f : fighters) {
            if (f.Strength <= 0) continue;
            crc = (crc << 1 | crc >> 31) ^ uint32_t(f.X) ^ uint32_t(f.Y) * 31u ^ uint32_t(f.Facing) ^
                  uint32_t(f.Strength) * 7u;
        }
    }
    for (Fighter const& f : fighters) counts.Left += f.Strength > 0;
    return crc;
}

struct Parts {
    double Logic = 0, Removals = 0, Crc = 0;
};

void BM_Battle_Logic(benchmark::State& state) {
    if (!Game()) {
        state.SkipWithError("the demo game did not start");
        return;
    }
    bench::QuietStderr quiet;
    // Ours and both references on one core, as bench::Side_By_Side runs its halves.
    bench::PinnedToCore const pinned;
    Parts parts;
    double reference = 0, visits = 0, same_work = 0;
    PlainCounts counts;
    PlainSearch search;
    int technos = 0, survivors = 0, bullets = 0, moved = 0;
    // What our frames did, beside what the plain frames did: bullets that were not in flight the
    // frame before (an address seen again after a deletion is missed), and strength lost.
    double new_bullets = 0, strength_lost = 0, in_flight = 0, searches = 0, cells = 0, steps = 0;
    std::unordered_set<void const*> flying, flew, shown, showed;
    std::unordered_map<std::string, Lives> lives, flights;
    // The list entries the ends of our frames' bullets and animations walk past, counted here: an
    // animation's end walks the whole object list, a bullet's all but its technos, each twice.
    double walked = 0;
    double anims = 0, new_anims = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Deploy();
        flew.clear();
        showed.clear();
        technos = Technos.Count();
        std::vector<Fighter> fighters = Fighters_Now();
        Record record;
        std::unordered_map<TechnoClass const*, int> known;
        Note_Frame(record, known);
        unsigned long long const visited = ObjectsLeaving::Entries_Visited;
        unsigned long long const asked = Search.Paths_Asked, expanded = Search.Cells_Expanded;
        state.ResumeTiming();
        for (int frame = 0; frame < FRAMES; ++frame) {
            auto const t0 = Clock::now();
            Logic.AI();
            auto const t1 = Clock::now();
            Process_Deferred_Deletion();
            Frame++;
            auto const t2 = Clock::now();
            Compute_Game_CRC();
            benchmark::DoNotOptimize(GameCRC);
            auto const t3 = Clock::now();
            parts.Logic += Seconds(t0, t1);
            parts.Removals += Seconds(t1, t2);
            parts.Crc += Seconds(t2, t3);
            bullets = std::max(bullets, Bullets.Count());
            in_flight += Bullets.Count();
            state.PauseTiming();
            flying.clear();
            for (int b = 0; b < Bullets.Count(); ++b) {
                flying.insert(Bullets[b]);
                flights[Bullets[b]->Class_Of()->ID_Name()].Frames++;
                if (flew.count(Bullets[b]) == 0) {
                    flights[Bullets[b]->Class_Of()->ID_Name()].Made++;
                    new_bullets++;
                }
            }
            double ended_bullets = 0, ended_anims = 0;
            for (void const* was : flew) ended_bullets += flying.count(was) == 0;
            std::swap(flying, flew);
            shown.clear();
            anims += Anims.Count();
            for (int a = 0; a < Anims.Count(); ++a) {
                shown.insert(Anims[a]);
                lives[Anims[a]->Class_Of()->ID_Name()].Frames++;
                if (showed.count(Anims[a]) == 0) {
                    new_anims++;
                    lives[Anims[a]->Class_Of()->ID_Name()].Made++;
                }
            }
            for (void const* was : showed) ended_anims += shown.count(was) == 0;
            std::swap(shown, showed);
            walked += 2 * (ended_anims * ObjectPtrTracker.Count() +
                           ended_bullets * double(ObjectPtrTracker.Count() - Technos.Count()));
            Note_Frame(record, known);
            state.ResumeTiming();
        }
        survivors = Technos.Count();
        visits += double(ObjectsLeaving::Entries_Visited - visited);
        searches += double(Search.Paths_Asked - asked);
        cells += double(Search.Cells_Expanded - expanded);
        moved = 0;
        for (size_t f = 1; f < record.Frames.size(); ++f) {
            std::unordered_map<int, Coord> before;
            for (Step const& was : record.Frames[f - 1]) before.emplace(was.Who, was.At);
            for (Step const& now : record.Frames[f]) {
                auto const was = before.find(now.Who);
                if (was != before.end() && (was->second.X != now.At.X || was->second.Y != now.At.Y)) steps++;
            }
        }
        for (Step const& first : record.Frames.front())
            for (Step const& last : record.Frames.back())
                if (last.Who == first.Who) {
                    if (last.At.X != first.At.X || last.At.Y != first.At.Y) moved++;
                    strength_lost += first.Strength - last.Strength;
                }
        state.PauseTiming();
        std::vector<Plain> plain;
        Replay(record, plain);
        auto const r0 = Clock::now();
        benchmark::DoNotOptimize(Replay(record, plain));
        reference += Seconds(r0, Clock::now());
        Speeds_From(record, fighters);
        Lives_From(lives, flights, fighters);
        PlainCounts untimed;
        benchmark::DoNotOptimize(Plain_Battle(fighters, search, untimed));
        auto const p0 = Clock::now();
        benchmark::DoNotOptimize(Plain_Battle(fighters, search, counts));
        same_work += Seconds(p0, Clock::now());
        state.ResumeTiming();
    }
    double const frames = double(FRAMES) * double(state.iterations());
    state.counters["ours_searches"] = searches / frames;
    state.counters["ours_expanded"] = cells / frames;
    state.counters["plain_expanded"] = (search.Expanded / 2) / frames;
    // The plain shots of vehicles, soldiers and flyers: ours are all the vehicles' shells.
    char const* const kinds[3] = {"plain_vehicle_shots", "plain_soldier_shots", "plain_flyer_shots"};
    for (int k = 0; k < 3; ++k) state.counters[kinds[k]] = counts.Kind[k] / frames;
    double const ours = parts.Logic + parts.Removals + parts.Crc;
    state.counters["logic_us"] = parts.Logic / frames * 1e6;
    state.counters["removals_us"] = parts.Removals / frames * 1e6;
    state.counters["crc_us"] = parts.Crc / frames * 1e6;
    state.counters["frame_us"] = ours / frames * 1e6;
    state.counters["ref_us"] = reference / frames * 1e6;
    state.counters["ratio"] = reference / ours;
    // Beside the same frame's work written plainly: its time, its ratio (reference over ours, the
    // goal at least 1/3) and what it did a frame.
    state.counters["same_work_us"] = same_work / frames * 1e6;
    state.counters["same_work_ratio"] = same_work / ours;
    state.counters["plain_searches"] = counts.Searches / frames;
    state.counters["plain_scans"] = counts.Scans / frames;
    state.counters["plain_shots"] = counts.Shots / frames;
    state.counters["plain_damage"] = counts.Damage / frames;
    state.counters["plain_in_flight"] = counts.Flying / frames;
    state.counters["plain_visits"] = counts.Visits / frames;
    state.counters["plain_waits"] = counts.Waits / frames;
    state.counters["ours_new_bullets"] = new_bullets / frames;
    state.counters["ours_damage"] = strength_lost / frames;
    state.counters["ours_in_flight"] = in_flight / frames;
    state.counters["ours_anims"] = anims / frames;
    state.counters["ours_new_anims"] = new_anims / frames;
    state.counters["plain_flashes"] = counts.Flashes / frames;
    state.counters["plain_new_flashes"] = counts.NewFlashes / frames;
    state.counters["plain_steps"] = counts.Steps / frames;
    state.counters["plain_approaches"] = counts.Approaches / frames;
    state.counters["plain_left"] = counts.Left / double(state.iterations());
    // Ours expands more cells a search than the plain one: the plain frame with its searches'
    // time scaled to as many cells as ours expanded, and our frame over that.
    double const plain_cells = search.Expanded / 2;
    double const searching = counts.Searching / frames * 1e6;
    double const scaled =
        same_work / frames * 1e6 + (plain_cells > 0 ? searching * (cells / plain_cells - 1) : 0);
    state.counters["plain_search_us"] = searching;
    state.counters["same_cells_us"] = scaled;
    state.counters["same_cells_ratio"] = scaled > 0 ? ours / frames * 1e6 / scaled : 0;
    state.counters["ours_steps"] = steps / frames;
    // The list entries the ends of the frame's bullets, animations and objects looked at: each
    // ended bullet is told to every listener as it leaves the map and again as it is deleted.
    state.counters["visits_per_frame"] = visits / frames;
    state.counters["ours_walked"] = walked / frames;
    state.counters["technos"] = technos;
    state.counters["left"] = survivors;
    state.counters["most_bullets"] = bullets;
    state.counters["moved"] = moved;
    state.counters["vehicles"] = Placed[0][0] + Placed[1][0];
    state.counters["soldiers"] = Placed[0][1] + Placed[1][1];
    state.counters["aircraft0"] = Placed[0][2];
    state.counters["aircraft1"] = Placed[1][2];
}
BENCHMARK(BM_Battle_Logic)->Unit(benchmark::kMillisecond)->Iterations(3);

// The view over the middle of the battle after 150 frames, drawn whole each time.
void BM_Battle_Draw(benchmark::State& state) {
    if (!Game()) {
        state.SkipWithError("the demo game did not start");
        return;
    }
    bench::QuietStderr quiet;
    int const width = int(state.range(0));
    int const height = int(state.range(1));
    static bool fought = false;
    if (!fought) {
        Deploy();
        for (int frame = 0; frame < FRAMES / 2; ++frame) {
            Logic.AI();
            Process_Deferred_Deletion();
            Frame++;
        }
        fought = true;
    }
    // The game's surfaces at the view's size, the whole of it the tactical view.
    Allocate_Surfaces(TRect<int>(0, 0, width, height), TRect<int>(0, 0, width, height),
                      TRect<int>(0, 0, width, height), TRect<int>(0, 0, 1, height), true);
    LogicalSurface = HiddenSurface;
    Map.Set_View_Dimensions(TRect<int>(0, 0, width, height));
    if (TacticalMap != nullptr) TacticalMap->Set_Tactical_Position(Centre(MidX, MidY));
    TRect<int> const view = TacticalRect;
    // The reference's frames: a cell's tile and an object's picture, copied as the view has them.
    constexpr int TILE_W = 60, TILE_H = 30, PICTURE = 48;
    std::vector<uint16_t> tile(size_t(TILE_W * TILE_H), 0x1234);
    std::vector<uint16_t> picture(size_t(PICTURE * PICTURE), 0);
    for (int i = 0; i < PICTURE * PICTURE; ++i) picture[size_t(i)] = (i % 7 == 0) ? 0 : uint16_t(i);
    std::vector<uint16_t> target(size_t(view.Width) * size_t(view.Height));
    auto const blit = [&](uint16_t const* from, int w, int h, int x, int y, bool keyed) {
        for (int row = 0; row < h; ++row) {
            int const ty = y + row;
            if (ty < 0 || ty >= view.Height) continue;
            for (int col = 0; col < w; ++col) {
                int const tx = x + col;
                if (tx < 0 || tx >= view.Width) continue;
                uint16_t const pixel = from[row * w + col];
                if (!keyed || pixel != 0) target[size_t(ty) * size_t(view.Width) + size_t(tx)] = pixel;
            }
        }
    };
    std::vector<std::pair<int, int>> places;
    for (int i = 0; i < Technos.Count(); ++i) {
        Coord const c = Technos[i]->Center_Coord();
        int const sx = (c.X - c.Y) * 30 / 256, sy = (c.X + c.Y) * 15 / 256 - c.Z * 15 / 256;
        places.emplace_back(sx, sy);
    }
    int const origin_x = (MidX - MidY) * 30 - view.Width / 2;
    int const origin_y = (MidX + MidY) * 15 - view.Height / 2;
    int drawn_objects = 0;
    for (auto const& [sx, sy] : places) {
        int const x = sx - origin_x, y = sy - origin_y;
        if (x > -PICTURE && x < view.Width && y > -PICTURE && y < view.Height) drawn_objects++;
    }
    bench::Side_By_Side(
        state, double(view.Width) * view.Height,
        [] {
            Map.Flag_To_Redraw(2);
            Map.Render();
        },
        [&] {
            for (int y = -TILE_H; y < view.Height + TILE_H; y += TILE_H / 2) {
                int const shift = ((y / (TILE_H / 2)) & 1) * (TILE_W / 2);
                for (int x = -TILE_W + shift; x < view.Width + TILE_W; x += TILE_W)
                    blit(tile.data(), TILE_W, TILE_H, x, y, false);
            }
            for (auto const& [sx, sy] : places) {
                int const x = sx - origin_x - PICTURE / 2, y = sy - origin_y - PICTURE / 2;
                if (x > -PICTURE && x < view.Width && y > -PICTURE && y < view.Height)
                    blit(picture.data(), PICTURE, PICTURE, x, y, true);
            }
            benchmark::DoNotOptimize(target.data());
        },
        "Mpixels");
    state.counters["objects_in_view"] = drawn_objects;
    // Microseconds a drawing of the view, and the reference's.
    state.counters["draw_us"] = double(view.Width) * view.Height / state.counters["ours_Mpixels"];
    state.counters["ref_us"] = double(view.Width) * view.Height / state.counters["ref_Mpixels"];
    state.counters["view_w"] = view.Width;
    state.counters["view_h"] = view.Height;
}
BENCHMARK(BM_Battle_Draw)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
