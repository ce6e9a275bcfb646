// A whole battle frame: two houses of 250 vehicles, 200 soldiers and 50 aircraft each on a 128 x
// 128 map of the demo theater, each ordered to attack one of the other side's and run 300 frames.
// The logic is timed in its parts (the logic tick, the removals at the end of the frame, the CRC;
// a profiler splits the tick further) beside two references: a replay that moves the same objects
// along the same paths, turns them the same way and applies the same hits from records made
// during the run, without the decisions; and the same frame's work written plainly (threat scans
// at their rate, path searches, turning and stepping, cell occupants, shots in flight hitting as
// warhead meets armour, every listener told of what ends), whose ratio is the goal: at most 3
// times. The view is drawn at 800 x 600 and 1920 x 1080 beside a plain blitter that copies the
// same tiles and the same object frames to the same places: at most 3 times. A whole frame at
// 800 x 600 (logic and drawing) within 3.3 ms.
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
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/display.h"
#include "display/tactical.h"
#include "effects/anim.h"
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

// Each object as a plain record: where it stands, how fast the record saw it move and turn, its
// weapon and its warhead's verses against each armour, its armour, its target and its timers.
struct Fighter {
    int X, Y;
    int Speed;
    int Turn;
    int Facing;
    int Strength;
    int Range, Rof, Damage, Sight, BulletSpeed;
    double Verses[ARMOR_COUNT];
    int Armor;
    int Side;
    bool Flies;
    bool Blocks;
    int Target;
    int Reload = 0;
    int Scan = 0;
    int Waited = 0;
    // Did not step in its last turn: only a still vehicle holds its cell against a mover.
    bool Still = true;
    int Cell = -1;
    int Held = -1;
    std::vector<int> Path;
    size_t Step = 0;
    int PathGoal = -1;
};

// A shot in flight: it closes on its target's centre at its speed and hits on arrival; a target
// gone before then leaves it to fly on to where it last aimed.
struct Shot {
    int X, Y;
    int AimX, AimY;
    int Target;
    int Speed;
    int Damage;
    double const* Verses;
    bool Live;
};

// A threat scan of a soldier or vehicle without a live target, at most this often.
constexpr int SCAN_RATE = 15;

struct PlainCounts {
    double Searches = 0, Scans = 0, Shots = 0, Damage = 0, Visits = 0, Flying = 0, Waits = 0;
};

// The fighters as the battle starts; speeds come from the record of our run.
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
        f.BulletSpeed = weapon != nullptr ? std::max(1, weapon->Speed) : 1;
        for (int a = 0; a < ARMOR_COUNT; ++a)
            f.Verses[a] = weapon != nullptr && weapon->Warhead != nullptr ? weapon->Warhead->Verses[a] : 1.0;
        f.Armor = std::clamp(int(type->Armor), 0, ARMOR_COUNT - 1);
        f.Sight = std::max(1, type->Sight);
        f.Side = techno->House == Sides[0] ? 0 : 1;
        f.Flies = techno->What_Am_I() == RTTI_AIRCRAFT;
        f.Blocks = techno->What_Am_I() == RTTI_UNIT;
        f.Facing = techno->PrimaryFacing.Current().Raw;
        auto const found = index.find(techno->Target);
        f.Target = found != index.end() ? found->second : -1;
        out.push_back(std::move(f));
    }
    return out;
}

// The most each object moved and turned in one frame of the record, in leptons along either axis
// and in steps of the 16-bit facing.
void Speeds_From(Record const& record, std::vector<Fighter>& fighters) {
    std::vector<Coord> last(size_t(record.Objects), Coord(0, 0, 0));
    std::vector<unsigned short> facing(size_t(record.Objects), 0);
    std::vector<bool> seen(size_t(record.Objects), false);
    for (auto const& frame : record.Frames) {
        for (Step const& s : frame) {
            size_t const who = size_t(s.Who);
            if (who < fighters.size() && seen[who]) {
                Fighter& f = fighters[who];
                f.Speed = std::max({f.Speed, std::abs(s.At.X - last[who].X), std::abs(s.At.Y - last[who].Y)});
                f.Turn = std::max(f.Turn, std::abs(int(int16_t(uint16_t(s.Facing - facing[who])))));
            }
            last[who] = s.At;
            facing[who] = s.Facing;
            seen[who] = true;
        }
    }
    // A mover the record never saw turn still turns to go where its path leads.
    for (Fighter& f : fighters) f.Turn = std::max(f.Turn, 256);
}

int Cell_Of(int x, int y) {
    return std::clamp(y >> 8, 0, MAP - 1) * MAP + std::clamp(x >> 8, 0, MAP - 1);
}

int Octagonal(int dx, int dy) {
    dx = std::abs(dx);
    dy = std::abs(dy);
    return std::max(dx, dy) + std::min(dx, dy) / 2;
}

// A plain A* over the map's cells, eight neighbours, octile estimate; the path goes goal first.
struct PlainSearch {
    std::vector<int> Parent = std::vector<int>(size_t(MAP * MAP), -1);
    std::vector<int> Cost = std::vector<int>(size_t(MAP * MAP), 0);
    std::vector<int> Mark = std::vector<int>(size_t(MAP * MAP), 0);
    std::vector<unsigned char> Blocked = std::vector<unsigned char>(size_t(MAP * MAP), 0);
    int Epoch = 0;
    std::vector<std::pair<int, int>> Heap;

    bool Find(int from, int to, std::vector<int>& path) {
        ++Epoch;
        path.clear();
        Heap.clear();
        auto const estimate = [to](int cell) {
            int const dx = std::abs(cell % MAP - to % MAP), dy = std::abs(cell / MAP - to / MAP);
            return 10 * std::max(dx, dy) + 4 * std::min(dx, dy);
        };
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
            if (at == to) {
                for (int c = to; c != from; c = Parent[size_t(c)]) path.push_back(c);
                return true;
            }
            if (priority - estimate(at) > Cost[size_t(at)]) continue;
            int const x = at % MAP, y = at / MAP;
            for (int f = 0; f < 8; ++f) {
                int const nx = x + DX[f], ny = y + DY[f];
                if (nx < 0 || ny < 0 || nx >= MAP || ny >= MAP) continue;
                int const next = ny * MAP + nx;
                if (Blocked[size_t(next)]) continue;
                int const g = Cost[size_t(at)] + ((f & 1) ? 14 : 10);
                if (Mark[size_t(next)] == Epoch && Cost[size_t(next)] <= g) continue;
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

// The battle's frames done plainly: timers; a threat scan over the cells in sight for whoever
// lost its target; a shot when in range and reloaded, which flies and hits as the warhead meets
// the armour; else a turn towards the next step and a step along a path searched when the old one
// is spent or its goal has moved, a ground mover waiting while a vehicle holds the cell ahead and
// searching again after a while; each cell's occupants kept as they move; every shot that ends
// and every object that dies told twice (leaving and deleted) to every listener, the fighters and
// the shots, which let go of it; and the frame's checksum over the same fields.
uint32_t Plain_Battle(std::vector<Fighter> fighters, PlainSearch& search, PlainCounts& counts) {
    std::vector<std::vector<int>> cells(size_t(MAP * MAP));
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
    std::vector<Shot> shots;
    std::vector<int> free_shots;
    int const shot_base = int(fighters.size());
    // Tells every listener that `gone` (a fighter's index or shot_base plus a shot's) is gone.
    auto const tell = [&](int gone) {
        for (int pass = 0; pass < 2; ++pass) {
            for (Fighter& f : fighters) {
                counts.Visits++;
                if (f.Target == gone) f.Target = -1;
            }
            for (Shot& b : shots) {
                counts.Visits++;
                if (b.Live && b.Target == gone) b.Target = -1;
            }
        }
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
                int const cx = std::clamp(f.X >> 8, 0, MAP - 1), cy = std::clamp(f.Y >> 8, 0, MAP - 1);
                for (int y = std::max(0, cy - f.Sight); y <= std::min(MAP - 1, cy + f.Sight); ++y)
                    for (int x = std::max(0, cx - f.Sight); x <= std::min(MAP - 1, cx + f.Sight); ++x)
                        for (int other : cells[size_t(y * MAP + x)]) {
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
            if (Octagonal(foe.X - f.X, foe.Y - f.Y) <= f.Range) {
                if (f.Reload == 0 && f.Damage > 0) {
                    Shot const shot{f.X,           f.Y,      foe.X,    foe.Y, f.Target,
                                    f.BulletSpeed, f.Damage, f.Verses, true};
                    if (free_shots.empty()) {
                        shots.push_back(shot);
                    } else {
                        shots[size_t(free_shots.back())] = shot;
                        free_shots.pop_back();
                    }
                    f.Reload = f.Rof;
                    counts.Shots++;
                }
                continue;
            }
            if (f.Speed == 0) continue;
            int goal_x = foe.X, goal_y = foe.Y;
            if (!f.Flies) {
                int const here = Cell_Of(f.X, f.Y), goal = Cell_Of(foe.X, foe.Y);
                bool const moved = f.PathGoal < 0 || std::max(std::abs(goal % MAP - f.PathGoal % MAP),
                                                              std::abs(goal / MAP - f.PathGoal / MAP)) > 2;
                if (f.Step >= f.Path.size() || moved || f.Waited > 8) {
                    counts.Searches++;
                    // After a long wait the search goes round the cell that held it.
                    bool const round = f.Waited > 8 && f.Held >= 0 && f.Held != goal;
                    if (round) search.Blocked[size_t(f.Held)] = 1;
                    search.Find(here, goal, f.Path);
                    if (round) search.Blocked[size_t(f.Held)] = 0;
                    std::reverse(f.Path.begin(), f.Path.end());
                    f.Step = 0;
                    f.PathGoal = goal;
                    f.Waited = 0;
                }
                if (f.Step >= f.Path.size()) continue;
                int const next = f.Path[f.Step];
                goal_x = (next % MAP) * 256 + 128;
                goal_y = (next / MAP) * 256 + 128;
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
            if (!f.Flies && to != f.Cell) {
                bool held = false;
                for (int other : cells[size_t(to)]) {
                    Fighter const& o = fighters[size_t(other)];
                    if (other != int(i) && o.Blocks && !o.Flies && o.Still) held = true;
                }
                if (held) {
                    f.Held = to;
                    f.Waited++;
                    counts.Waits++;
                    continue;
                }
            }
            f.X += dx;
            f.Y += dy;
            f.Still = false;
            enter(int(i), to);
            if (!f.Flies && f.X == goal_x && f.Y == goal_y) f.Step++;
        }
        for (size_t s = 0; s < shots.size(); ++s) {
            if (!shots[s].Live) continue;
            counts.Flying++;
            Shot& b = shots[s];
            if (b.Target >= 0) {
                b.AimX = fighters[size_t(b.Target)].X;
                b.AimY = fighters[size_t(b.Target)].Y;
            }
            int const dx = b.AimX - b.X, dy = b.AimY - b.Y;
            if (Octagonal(dx, dy) > b.Speed) {
                b.X += std::clamp(dx, -b.Speed, b.Speed);
                b.Y += std::clamp(dy, -b.Speed, b.Speed);
                continue;
            }
            b.Live = false;
            free_shots.push_back(int(s));
            if (b.Target >= 0) {
                Fighter& hit = fighters[size_t(b.Target)];
                if (hit.Strength > 0) {
                    int const damage = int(double(b.Damage) * b.Verses[hit.Armor]);
                    hit.Strength -= damage;
                    counts.Damage += damage;
                    if (hit.Strength <= 0) {
                        int const dead = b.Target;
                        enter(dead, -1);
                        tell(dead);
                    }
                }
            }
            tell(shot_base + int(s));
        }
        for (Fighter const& f : fighters) {
            if (f.Strength <= 0) continue;
            crc = (crc << 1 | crc >> 31) ^ uint32_t(f.X) ^ uint32_t(f.Y) * 31u ^ uint32_t(f.Facing) ^
                  uint32_t(f.Strength) * 7u;
        }
    }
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
    double new_bullets = 0, strength_lost = 0, in_flight = 0;
    std::unordered_set<void const*> flying, flew;
    for (auto _ : state) {
        state.PauseTiming();
        Deploy();
        flew.clear();
        technos = Technos.Count();
        std::vector<Fighter> fighters = Fighters_Now();
        Record record;
        std::unordered_map<TechnoClass const*, int> known;
        Note_Frame(record, known);
        unsigned long long const visited = ObjectsLeaving::Entries_Visited;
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
                new_bullets += flew.count(Bullets[b]) == 0;
            }
            std::swap(flying, flew);
            Note_Frame(record, known);
            state.ResumeTiming();
        }
        survivors = Technos.Count();
        visits += double(ObjectsLeaving::Entries_Visited - visited);
        moved = 0;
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
        PlainCounts untimed;
        benchmark::DoNotOptimize(Plain_Battle(fighters, search, untimed));
        auto const p0 = Clock::now();
        benchmark::DoNotOptimize(Plain_Battle(fighters, search, counts));
        same_work += Seconds(p0, Clock::now());
        state.ResumeTiming();
    }
    double const frames = double(FRAMES) * double(state.iterations());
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
    // The list entries the ends of the frame's bullets, animations and objects looked at: each
    // ended bullet is told to every listener as it leaves the map and again as it is deleted.
    state.counters["visits_per_frame"] = visits / frames;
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
