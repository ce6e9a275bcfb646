// Veinhole monsters and their vein fields: creation on a pit, the mouth's state machine, damage
// and death, the growth and shrink queues, the map-wide claim array and the vein system's save.
#include "map/vein.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "graphics/convert.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/ground_art.h"
#include "map/isotype.h"
#include "map/map.h"
#include "effects/particle.h"
#include "effects/psys.h"
#include "effects/ptype.h"
#include "map/overtype.h"
#include "map/terrtype.h"
#include "objects/objtype.h"
#include "objects/target.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/swizzle.h"

#if TV2_EDITION_QM
// The expansion's identifier is this project's own: its saves of monsters load only here.
GUID CLSID_VeinholeMonsterClass = {
    0x3D7A41C2, 0x5B0E, 0x4F61, {0x9A, 0x27, 0x6E, 0x13, 0xC8, 0x5D, 0x02, 0xB4}};
#else
GUID CLSID_VeinholeMonsterClass = {
    0x5192D06A, 0xC632, 0x11D2, {0xB9, 0x0B, 0x00, 0x60, 0x08, 0xC8, 0x09, 0xED}};
#endif
DynamicVectorClass<VeinholeMonsterClass*> VeinholeMonsters;
bool* GlobalGrowthState = nullptr;
DynamicVectorClass<VeinGasCloud> VeinGasClouds;
ShapeSet const* VeinholeMonsterClass::MonsterShape = nullptr;

signed char const VeinholeMonsterClass::_state_to_mouth_frame[STATE_COUNT][STAGE_COUNT] = {
    {1, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0},
    {4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 8, 9, 10, 11, 11, 11, 11, 11, 10, 9, 8, 1},
    {12, 11, 10, 9, 8, 1, 0, 0, 0, 0, 0, 0, 0},
};
int const VeinholeMonsterClass::_state_transition_stage[STATE_COUNT] = {-1, 4, -1, -1};
int const VeinholeMonsterClass::_state_loop_stage[STATE_COUNT] = {8, 4, 13, 6};
int const VeinholeMonsterClass::_state_entry_step[STATE_COUNT] = {0, -1, -1, -1};
int const VeinholeMonsterClass::_state_entry_stage[STATE_COUNT] = {-1, 3, 12, 5};

namespace {

int const ANGER_FRAMES = 120;

int Max_Growth() {
    return Rule != nullptr ? Rule->MaxVeinholeGrowth : 0;
}

// The claim and ownership arrays' slot of a cell, or -1 outside them.
int Slot_Of(Cell const& cell) {
    int const index = Map_Cell_Index(cell);
    return (index >= 0 && index < Map_Cell_Count()) ? index : -1;
}

int Draw() {
    return Scen != nullptr ? Scen->RandomNumber() : 0;
}

int Draw(int low, int high) {
    return Scen != nullptr ? Scen->RandomNumber(low, high) : low;
}

bool Holds_Veins(CellClass const& cell) {
    return cell.OverlayTypeIndex == OVERLAY_VEINS;
}

bool Holds_Grown(CellClass const& cell) {
    return cell.OverlayTypeIndex == OVERLAY_VEINS && cell.OverlayData >= 48;
}

CellClass* Cell_At(int x, int y) {
    CellClass& cell = Map[Cell(short(x), short(y))];
    return &cell == &MapClass::Invalid_Cell() ? nullptr : &cell;
}

Coord Centre_Of(Cell const& cell) {
    Coord at(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
    at.Z = Map.Get_Height_GL(at);
    return at;
}

bool* New_Cell_Array() {
    int const count = Map_Cell_Count();
    bool* array = new (std::nothrow) bool[count > 0 ? count : 1];
    if (array != nullptr) std::memset(array, 0, size_t(count > 0 ? count : 1));
    return array;
}

int Growth_Key_Base() {
    int const r = Draw();
    return Frame / 50 + std::abs(r % 50) + 1;
}

FacingType const Orthogonals[4] = {FacingType(0), FacingType(2), FacingType(4), FacingType(6)};

} // namespace

// ---- Creation and removal ----

VeinholeMonsterClass::VeinholeMonsterClass()
    : ObjectClass(), NodeCount(0), GrowthQueue(nullptr), Nodes(nullptr), GrowthTimer(0), OwnedCells(nullptr),
      State(VEINSTATE_IDLE), NextState(VEINSTATE_IDLE), Stage(0),
#if TV2_EDITION_QM
      StageAdvanced(false),
#endif
      StageTimer(0), StageRate(0), StageStep(1), AngerTimer(0), Location(CELL_NONE), MouthFrame(0),
      IsDying(false), GasReleased(false), VeinCount(0) {
}

VeinholeMonsterClass::VeinholeMonsterClass(Cell const& cell) : VeinholeMonsterClass() {
    Location = cell;
    GrowthTimer = Rule != nullptr ? Rule->VeinholeGrowthRate : 0;
    Create_ID();
    if (!Can_Monster_Go_Here(cell)) return;
    VeinholeMonsters.Add(this);
    if (!ScenarioInit) {
        static signed char const slopes[9] = {11, 4, 12, 3, 0, 1, 10, 2, 9};
        static int const tiles[9] = {10, 3, 11, 2, -1, 0, 9, 1, 8};
        int const ramp = IsometricTileTypeClass::RampStart;
        for (int i = 0; i < 9; ++i) {
            CellClass* at = Cell_At(cell.X + i % 3 - 1, cell.Y + i / 3 - 1);
            if (at == nullptr) continue;
            at->Level = static_cast<signed char>(at->Level - 1);
            at->SubTileIndex = 0;
            at->SlopeIndex = static_cast<unsigned char>(slopes[i]);
            at->IsoTileTypeIndex = tiles[i] < 0 ? 0 : ramp + tiles[i];
        }
    }
    StageTimer = 4;
    StageRate = 4;
    StageStep = 0;
    Stage = -1;
    Allocate_Growth();
    if (GlobalGrowthState == nullptr) GlobalGrowthState = New_Cell_Array();
    Unlimbo(Centre_Of(cell), DirType{0, 0});
    // Terrain types stay out of the logic layer; the monster ticks there all the same.
    if (IsOnMap && !IsInLogic) Logic.Submit(this, false);
    ObjectTypeClass const* type = Class_Of();
    if (type != nullptr) Strength = type->Strength;
    TargetIndex.Add_Index(ID, this);
}

bool VeinholeMonsterClass::Allocate_Growth() {
    int const size = Max_Growth() > 0 ? Max_Growth() : 1;
    delete GrowthQueue;
    delete[] Nodes;
    delete[] OwnedCells;
    NodeCount = 0;
    GrowthQueue = new (std::nothrow) PriorityQueueClass<CellNode>(size);
    Nodes = new (std::nothrow) CellNode[size]();
    OwnedCells = New_Cell_Array();
    return GrowthQueue != nullptr && Nodes != nullptr && OwnedCells != nullptr;
}

VeinholeMonsterClass::~VeinholeMonsterClass() {
    if (Location != CELL_NONE) {
        for (int dx = -2; dx <= 2; ++dx) {
            for (int dy = -2; dy <= 2; ++dy) {
                CellClass* at = Cell_At(Location.X + dx, Location.Y + dy);
                if (at == nullptr) continue;
                int const slot = Slot_Of(at->CellID);
                if (slot >= 0) {
                    if (GlobalGrowthState != nullptr) GlobalGrowthState[slot] = false;
                    if (OwnedCells != nullptr) OwnedCells[slot] = false;
                }
                bool const veins = Holds_Veins(*at) || (at->OverlayTypeIndex >= 0 &&
                                                        at->OverlayTypeIndex < OverlayTypes.Count() &&
                                                        OverlayTypes[at->OverlayTypeIndex]->IsVeins);
                if (veins) {
                    Map.Radar_Background(at->CellID);
                    at->OverlayTypeIndex = OVERLAY_NONE;
                    at->OverlayData = 0;
                }
            }
        }
    }
    IsInLimbo = true;
    IsOnMap = false;
    if (Strength > 0) Detach_This_From_All(this, true);
    Clear_Growth();
    VeinholeMonsters.Delete(this);
    TargetIndex.Remove_Pair(ID, this);
}

HRESULT VeinholeMonsterClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_VeinholeMonsterClass);
}

HRESULT VeinholeMonsterClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

HRESULT VeinholeMonsterClass::Load(IStream* stream) {
    return ObjectClass::Load(stream);
}

int VeinholeMonsterClass::Fetch_Object_Size() const {
    return int(sizeof(VeinholeMonsterClass));
}

ObjectTypeClass const* VeinholeMonsterClass::Class_Of() const {
    return Rule != nullptr ? Rule->VeinholeTypeClass : nullptr;
}

#if TV2_EDITION_QM
TerrainTypeClass* VeinholeMonsterClass::GetTerrainType() const {
    return Rule != nullptr ? Rule->VeinholeTypeClass : nullptr;
}
#endif

bool VeinholeMonsterClass::Can_Monster_Go_Here(Cell const& cell) {
    if (Rule == nullptr || Rule->VeinholeTypeClass == nullptr) {
        static bool said = false;
        if (!said) {
            said = true;
            std::fprintf(stderr, "map: no VeinholeTypeClass terrain type, so no veinhole monster is made\n");
        }
        return false;
    }
    if (ScenarioInit > 0) return true;
    for (int i = 0; i < VeinholeMonsters.Count(); ++i) {
        Cell const& at = VeinholeMonsters[i]->Location;
        if (std::abs(at.X - cell.X) <= 2 && std::abs(at.Y - cell.Y) <= 2) return false;
    }
    CellClass* centre = Cell_At(cell.X, cell.Y);
    if (centre == nullptr || centre->Level < 1) return false;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            CellClass* at = Cell_At(cell.X + dx, cell.Y + dy);
            if (at == nullptr || at->SlopeIndex != 0 || at->Land != LAND_CLEAR || at->Level != centre->Level)
                return false;
        }
    }
    return true;
}

VeinholeMonsterClass* VeinholeMonsterClass::Get_Monster_At(Cell const& cell) {
    for (int i = VeinholeMonsters.Count() - 1; i >= 0; --i) {
        if (VeinholeMonsters[i]->Location == cell) return VeinholeMonsters[i];
    }
    return nullptr;
}

VeinholeMonsterClass* VeinholeMonsterClass::Get_Vein_Owner_At(Cell const& cell) {
    int const slot = Slot_Of(cell);
    if (slot < 0) return nullptr;
    for (int i = VeinholeMonsters.Count() - 1; i >= 0; --i) {
        VeinholeMonsterClass* monster = VeinholeMonsters[i];
        if (monster->OwnedCells != nullptr && monster->OwnedCells[slot]) return monster;
    }
    return nullptr;
}

void VeinholeMonsterClass::Update_All() {
    for (int i = VeinholeMonsters.Count() - 1; i >= 0; --i) {
        if (i < VeinholeMonsters.Count()) VeinholeMonsters[i]->AI();
    }
    Remove_Dead();
}

void VeinholeMonsterClass::Remove_Dead() {
    for (int i = VeinholeMonsters.Count() - 1; i >= 0; --i) {
        if (i >= VeinholeMonsters.Count()) continue;
        VeinholeMonsterClass* monster = VeinholeMonsters[i];
        if (monster->IsDying && (monster->GrowthQueue == nullptr || monster->GrowthQueue->Count == 0))
            delete monster;
    }
}

void VeinholeMonsterClass::Reset() {
    while (VeinholeMonsters.Count() > 0) delete VeinholeMonsters[VeinholeMonsters.Count() - 1];
    VeinholeMonsters.Clear();
}

// ---- The mouth ----

void VeinholeMonsterClass::AI() {
    ObjectClass::AI();
    if (StageTimer.Value() == 0 && StageRate != 0) {
        Stage += StageStep;
#if TV2_EDITION_QM
        StageAdvanced = true;
#endif
        StageTimer = StageRate;
    } else {
#if TV2_EDITION_QM
        StageAdvanced = false;
#endif
    }
    bool const angry = AngerTimer.Value() > 0;
    switch (State) {
    case VEINSTATE_IDLE:
        if (angry) {
            if (NextState != VEINSTATE_DYING) NextState = VEINSTATE_ANGRY;
        } else if (NextState != VEINSTATE_DYING) {
            if (Map.Is_Something_Nearby(Location, 2)) {
                NextState = VEINSTATE_RETRACTED;
            } else if (Stage == _state_transition_stage[VEINSTATE_IDLE]) {
                int const r = Draw();
                if (double(std::abs(r % 10000)) * 0.0001 < 0.004) {
                    Stage = _state_loop_stage[VEINSTATE_IDLE] - 1;
                    StageStep = -1;
                }
            }
        }
        break;
    case VEINSTATE_RETRACTED:
        if (angry) {
            if (NextState != VEINSTATE_DYING) NextState = VEINSTATE_ANGRY;
            StageStep = 1;
            if (Stage < 0) Stage = 0;
        } else if (!Map.Is_Something_Nearby(Location, 2) && NextState == VEINSTATE_RETRACTED) {
            NextState = VEINSTATE_IDLE;
            StageStep = 1;
            if (Stage < 0) Stage = 0;
        }
        break;
    case VEINSTATE_ANGRY: {
        bool const open =
            Stage >= 0 && Stage < STAGE_COUNT && _state_to_mouth_frame[VEINSTATE_ANGRY][Stage] == 11;
        if (open) {
            if (!GasReleased) {
                Release_Gas();
                GasReleased = true;
            }
        } else {
            GasReleased = false;
        }
        if (angry || open) {
            if (Stage == _state_transition_stage[VEINSTATE_ANGRY] &&
                double(Draw(0, 0x7FFFFFFE)) / 2147483646.0 < 0.1) {
                Stage = _state_entry_stage[VEINSTATE_ANGRY];
                StageStep = -1;
            }
        } else {
            if (NextState != VEINSTATE_DYING) NextState = VEINSTATE_IDLE;
            StageStep = -1;
        }
        break;
    }
    case VEINSTATE_DYING:
        if (Stage == -1 && !IsDying) Destroy_Monster();
        break;
    }
    if (GrowthTimer.Value() == 0) {
        if (IsDying) {
            Shrink();
            GrowthTimer = Rule != nullptr ? Rule->VeinholeShrinkRate : 0;
        } else {
            Grow();
            GrowthTimer = Rule != nullptr ? Rule->VeinholeGrowthRate : 0;
        }
    }
    if (IsDying) return;
    if (Stage == _state_transition_stage[State]) {
        if (NextState != State) {
            State = NextState;
            StageStep = _state_entry_step[State];
            Stage = _state_entry_stage[State];
        } else {
            StageStep = 0;
        }
    } else if (Stage != -1) {
        if (Stage >= 0 && Stage < STAGE_COUNT) MouthFrame = _state_to_mouth_frame[State][Stage] - 1;
    } else {
        StageStep = 0;
    }
}

void VeinholeMonsterClass::Release_Gas() {
    Coord where = Centre_Of(Location);
    where.Z += 400;
    // The angle is drawn whether or not a particle system takes the cloud.
    double const angle = double(Draw(0, 0x7FFFFFFE)) / 2147483646.0 * 2.0 * 3.141592653589793;
    VeinGasCloud cloud{where, fastmath::Trunc32(8.0 * fastmath::cos(angle)),
                       fastmath::Trunc32(8.0 * fastmath::sin(angle)), 12};
    if (GasSystem != nullptr) {
        int const kind = ParticleTypeClass::From_Name("GasCloudM1");
        ParticleClass* puff = kind >= 0 && kind < ParticleTypes.Count()
                                  ? GasSystem->Spawn_Particle(ParticleTypes[kind], where)
                                  : nullptr;
        if (puff != nullptr) puff->Drift = TPoint3D<int>(cloud.VX, cloud.VY, cloud.VZ);
        return;
    }
    VeinGasClouds.Add(cloud);
}

#if TV2_EDITION_QM
ResultType VeinholeMonsterClass::Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                             TechnoClass* source, bool ignore_defenses, bool unused,
                                             HouseClass* source_house) {
    ResultType const result =
        ObjectClass::Take_Damage(damage, distance, warhead, source, ignore_defenses, unused, source_house);
#else
ResultType VeinholeMonsterClass::Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead,
                                             TechnoClass* source, bool ignore_defenses, bool unused) {
    ResultType const result =
        ObjectClass::Take_Damage(damage, distance, warhead, source, ignore_defenses, unused);
#endif
    if (result == RESULT_NONE || result == RESULT_GONE) return result;
    if (result == RESULT_DESTROYED) {
        NextState = VEINSTATE_DYING;
        Detach_This_From_All(this, false);
    } else {
        NextState = VEINSTATE_ANGRY;
        AngerTimer = ANGER_FRAMES;
    }
    return result;
}

void VeinholeMonsterClass::Destroy_Monster() {
    CellClass* centre = Cell_At(Location.X, Location.Y);
    if (centre != nullptr) {
        centre->OverlayTypeIndex = OVERLAY_VEINS;
        centre->OverlayData = 0;
        centre->Recalc_Attributes(-1);
        for (int f = 0; f < 8; ++f) {
            CellClass& n = centre->Adjacent_Cell(FacingType(f));
            if (&n == &MapClass::Invalid_Cell()) continue;
            n.OverlayTypeIndex = (f % 2 == 0) ? OVERLAY_VEINS : OVERLAY_NONE;
            n.OverlayData = 0;
        }
    }
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            CellClass* at = Cell_At(Location.X + dx, Location.Y + dy);
            if (at == nullptr) continue;
            at->Place_Veins();
            at->Recalc_Attributes(-1);
        }
    }
    Build_Shrinking_Queue();
    Map.Update_Cell_Zone(Location);
    Map.Update_Cell_Subzones(Location);
    IsDying = true;
}

// ---- Growth ----

void VeinholeMonsterClass::Queue_Node(Cell const& cell, float priority) {
    if (Nodes == nullptr || GrowthQueue == nullptr || NodeCount >= Max_Growth()) return;
    CellNode& node = Nodes[NodeCount++];
    node.Position = cell;
    node.Priority = priority;
    GrowthQueue->Insert(node);
}

void VeinholeMonsterClass::Grow() {
    int const max = Max_Growth();
    if (GrowthQueue == nullptr || OwnedCells == nullptr || GlobalGrowthState == nullptr) return;
    if (NodeCount > max - 40 || VeinCount > max - 100) return;
    if (Scen == nullptr || !Scen->VeinGrowthEnabled) return;
    int const n = std::abs(Draw()) % 5;
    CellNode* node = GrowthQueue->Extract_Min();
    for (int taken = 0; node != nullptr; ++taken) {
        CellClass* c = Cell_At(node->Position.X, node->Position.Y);
        if (c != nullptr) {
            if (c->OverlayData <= 47) {
                c->Place_Veins();
                ++VeinCount;
            }
            int const slot = Slot_Of(c->CellID);
            if (Holds_Veins(*c) && slot >= 0) OwnedCells[slot] = true;
            if (c->OverlayData >= 48) {
                for (FacingType f : Orthogonals) {
                    CellClass& a = c->Adjacent_Cell(f);
                    if (&a == &MapClass::Invalid_Cell() || !Map.In_Local_Radar(a.CellID, true)) continue;
                    if (std::abs(a.Level - c->Level) > 1) continue;
                    int const aslot = Slot_Of(a.CellID);
                    if (aslot < 0) continue;
                    if (a.Can_Place_Veins() && !GlobalGrowthState[aslot] && NodeCount < max) {
                        Queue_Node(a.CellID, float(Growth_Key_Base()));
                        GlobalGrowthState[aslot] = true;
                    }
                    OwnedCells[aslot] = true;
                }
            }
        }
        if (taken == n) return;
        node = GrowthQueue->Extract_Min();
    }
}

void VeinholeMonsterClass::Shrink() {
    if (GrowthQueue == nullptr) return;
    int const n = std::abs(Draw()) % 4;
    for (int i = 0; i <= n; ++i) {
        CellNode* node = GrowthQueue->Extract_Min();
        if (node == nullptr) return;
        CellClass* cell = Cell_At(node->Position.X, node->Position.Y);
        if (cell != nullptr) Reduce_Veins_At(cell);
    }
}

void VeinholeMonsterClass::Reduce_Veins_At(CellClass* cell) {
    if (cell == nullptr || !Holds_Grown(*cell)) return;
    bool noted[4];
    for (int i = 0; i < 4; ++i) {
        CellClass const& a = cell->Adjacent_Cell(Orthogonals[i]);
        noted[i] = Holds_Veins(a) && (a.OverlayData < 48 || a.OverlayData > 51);
    }
    cell->Redraw_Veins();
    --VeinCount;
    for (int i = 0; i < 4; ++i) {
        CellClass& a = cell->Adjacent_Cell(Orthogonals[i]);
        if (&a == &MapClass::Invalid_Cell() || a.OverlayTypeIndex != OVERLAY_NONE) continue;
        int const slot = Slot_Of(a.CellID);
        if (slot >= 0) {
            if (OwnedCells != nullptr) OwnedCells[slot] = false;
            if (GlobalGrowthState != nullptr) GlobalGrowthState[slot] = false;
        }
        if (noted[i] && !IsDying && GrowthQueue != nullptr) {
            CellNode key{a.CellID, 0.0f};
            GrowthQueue->Remove_Matching(key);
        }
    }
    int const slot = Slot_Of(cell->CellID);
    if (slot < 0) return;
    if (cell->OverlayTypeIndex == OVERLAY_NONE) {
        if (OwnedCells != nullptr) OwnedCells[slot] = false;
        if (GlobalGrowthState != nullptr) GlobalGrowthState[slot] = false;
    } else if (!IsDying && NodeCount < Max_Growth()) {
        Queue_Node(cell->CellID, float(Growth_Key_Base()));
        if (OwnedCells != nullptr) OwnedCells[slot] = true;
        if (GlobalGrowthState != nullptr) GlobalGrowthState[slot] = true;
    }
}

void VeinholeMonsterClass::Build_Growth_Queue() {
    if (GrowthQueue == nullptr || OwnedCells == nullptr || GlobalGrowthState == nullptr) return;
    NodeCount = 0;
    VeinCount = 0;
    GrowthQueue->Clear();
    std::memset(OwnedCells, 0, size_t(Map_Cell_Count() > 0 ? Map_Cell_Count() : 1));
    DynamicVectorClass<Cell> list;
    list.Set_Growth_Step(5000);
    auto claim = [&](CellClass& cell) {
        int const slot = Slot_Of(cell.CellID);
        if (slot < 0) return false;
        GlobalGrowthState[slot] = true;
        OwnedCells[slot] = true;
        return true;
    };
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            CellClass* at = Cell_At(Location.X + dx, Location.Y + dy);
            if (at == nullptr || !Holds_Veins(*at)) continue;
            list.Add(at->CellID);
            if (!claim(*at)) continue;
            at->Flags |= unsigned(CellClass::FLAG_SPREAD_MARK);
            if ((at->OverlayData & 0xFC) == 48)
                ++VeinCount;
            else
                Queue_Node(at->CellID, 0.0f);
        }
    }
    while (list.Count() > 0) {
        Cell const c = list[list.Count() - 1];
        list.Delete_Index(list.Count() - 1);
        for (int f = 0; f < 8; ++f) {
            CellClass& a = Map[c].Adjacent_Cell(FacingType(f));
            if (&a == &MapClass::Invalid_Cell() || !Holds_Veins(a) || (a.Flags & CellClass::FLAG_SPREAD_MARK))
                continue;
            if ((a.OverlayData < 48 || a.OverlayData > 52) && a.Can_Place_Veins()) {
                if (NodeCount < Max_Growth()) {
                    Queue_Node(a.CellID, 0.0f);
                    if (a.OverlayData >= 48) list.Add(a.CellID);
                }
            } else {
                list.Add(a.CellID);
                ++VeinCount;
            }
            a.Flags |= unsigned(CellClass::FLAG_SPREAD_MARK);
            claim(a);
            ++VeinCount;
        }
    }
}

void VeinholeMonsterClass::Build_Shrinking_Queue() {
    if (GrowthQueue == nullptr) return;
    NodeCount = 0;
    GrowthQueue->Clear();
    VeinCount = 0;
    if (OwnedCells == nullptr) return;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        if (NodeCount >= Max_Growth()) break;
        if (!Holds_Grown(*cell)) continue;
        int const slot = Slot_Of(cell->CellID);
        if (slot < 0 || !OwnedCells[slot]) continue;
        int const dx = cell->CellID.X - Location.X;
        int const dy = cell->CellID.Y - Location.Y;
        double const distance = fastmath::sqrt(double(dx * dx + dy * dy));
        Queue_Node(cell->CellID, float(1000 - int(distance)));
        ++VeinCount;
    }
}

void VeinholeMonsterClass::Clear_Growth() {
    if (GrowthQueue != nullptr) GrowthQueue->Clear();
    delete GrowthQueue;
    GrowthQueue = nullptr;
    delete[] Nodes;
    Nodes = nullptr;
    delete[] OwnedCells;
    OwnedCells = nullptr;
    NodeCount = 0;
}

void VeinholeMonsterClass::Clear_Global_Data() {
    delete[] GlobalGrowthState;
    GlobalGrowthState = nullptr;
}

void VeinholeMonsterClass::Init_Vein_Growth_System(bool rebuild) {
    if (rebuild) {
        for (int i = VeinholeMonsters.Count() - 1; i >= 0; --i) VeinholeMonsters[i]->Clear_Growth();
        Clear_Global_Data();
        for (int i = VeinholeMonsters.Count() - 1; i >= 0; --i) VeinholeMonsters[i]->Allocate_Growth();
    }
    int const count = Map_Cell_Count();
    if (GlobalGrowthState == nullptr) GlobalGrowthState = New_Cell_Array();
    if (GlobalGrowthState == nullptr) return;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Flags &= ~unsigned(CellClass::FLAG_SPREAD_MARK);
    std::memset(GlobalGrowthState, 0, size_t(count > 0 ? count : 1));
    for (int i = VeinholeMonsters.Count() - 1; i >= 0; --i) {
        if (VeinholeMonsters[i]->Is_Dying())
            VeinholeMonsters[i]->Build_Shrinking_Queue();
        else
            VeinholeMonsters[i]->Build_Growth_Queue();
    }
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        int const index = Slot_Of(cell->CellID);
        bool const claimed = index >= 0 && GlobalGrowthState[index];
        if (cell->OverlayTypeIndex == OVERLAY_VEINS && !claimed) cell->OverlayTypeIndex = OVERLAY_NONE;
        cell->Flags &= ~unsigned(CellClass::FLAG_SPREAD_MARK);
    }
}

void VeinholeMonsterClass::Deinit_Vein_Growth_System() {
    for (int i = 0; i < VeinholeMonsters.Count(); ++i) VeinholeMonsters[i]->Clear_Growth();
    Clear_Global_Data();
}

// ---- The save stream ----

namespace {

template <class T> bool Put(IStream* stream, T const* data, ULONG size) {
    ULONG put = 0;
    return SUCCEEDED(tv2port::typed_write(stream, data, size, &put)) && put == size;
}

template <class T> bool Get(IStream* stream, T* data, ULONG size) {
    ULONG got = 0;
    return SUCCEEDED(tv2port::typed_read(stream, data, size, &got)) && got == size;
}

void Refuse(char const* why) {
    std::fprintf(stderr, "map: the saved vein system is refused: %s\n", why);
}

} // namespace

bool VeinholeMonsterClass::Save_All(IStream* stream) {
    if (stream == nullptr) return false;
    int const cells = Map_Cell_Count();
    int const count = VeinholeMonsters.Count();
    if (!Put(stream, &count, sizeof count)) return false;
    bool* none = nullptr;
    if (GlobalGrowthState == nullptr) none = New_Cell_Array();
    bool const* global = GlobalGrowthState != nullptr ? GlobalGrowthState : none;
    bool const wrote = global != nullptr && Put(stream, global, ULONG(cells));
    delete[] none;
    if (!wrote) return false;
    for (int i = 0; i < count; ++i) {
        VeinholeMonsterClass* monster = VeinholeMonsters[i];
        if (monster->GrowthQueue == nullptr || monster->Nodes == nullptr || monster->OwnedCells == nullptr) {
            if (!monster->Allocate_Growth()) return false;
        }
        if (FAILED(monster->Save(stream, FALSE))) return false;
        if (!Put(stream, monster->OwnedCells, ULONG(cells))) return false;
        if (!Put(stream, monster->Nodes, ULONG(sizeof(CellNode) * size_t(Max_Growth())))) return false;
        monster->GrowthQueue->Save(stream, monster->Nodes);
    }
    return true;
}

bool VeinholeMonsterClass::Post_Load() {
    GrowthTimer = 0;
    VeinholeMonsters.Add(this);
    int const nodes = NodeCount;
    if (!Allocate_Growth()) return false;
    // The saved count holds only for as many nodes as the arrays have.
    NodeCount = (nodes >= 0 && nodes <= Max_Growth()) ? nodes : Max_Growth();
    if (GlobalGrowthState == nullptr) GlobalGrowthState = New_Cell_Array();
    return GlobalGrowthState != nullptr;
}

bool VeinholeMonsterClass::Load_All(IStream* stream) {
    Reset();
    if (stream == nullptr) return false;
    int const cells = Map_Cell_Count();
    int count = 0;
    if (!Get(stream, &count, sizeof count)) return false;
    if (count < 0) {
        Refuse("a negative monster count");
        return false;
    }
    bool* global = New_Cell_Array();
    if (global == nullptr || !Get(stream, global, ULONG(cells))) {
        delete[] global;
        return false;
    }
    for (int i = 0; i < cells; ++i) global[i] = reinterpret_cast<unsigned char const*>(global)[i] != 0;
    Clear_Global_Data();
    GlobalGrowthState = global;
    for (int i = 0; i < count; ++i) {
        VeinholeMonsterClass* monster = new VeinholeMonsterClass();
        bool good = SUCCEEDED(monster->Load(stream));
        if (good) {
            // Fields the loaded image cannot be trusted with.
            monster->GrowthQueue = nullptr;
            monster->Nodes = nullptr;
            monster->OwnedCells = nullptr;
            good = monster->Post_Load();
        }
        if (good) good = Get(stream, monster->OwnedCells, ULONG(cells));
        if (good) {
            unsigned char* bytes = reinterpret_cast<unsigned char*>(monster->OwnedCells);
            for (int c = 0; c < cells; ++c) monster->OwnedCells[c] = bytes[c] != 0;
            good = Get(stream, monster->Nodes, ULONG(sizeof(CellNode) * size_t(Max_Growth())));
        }
        if (good && !monster->GrowthQueue->Load(stream, monster->Nodes)) {
            Refuse("a growth queue of another size or out of its nodes");
            good = false;
        }
        if (!good) {
            // A partial load leaves no monster behind, and no pointer fix-up queued into one.
            monster->Location = CELL_NONE;
            Swizzler.Forget(monster, monster, sizeof(VeinholeMonsterClass));
            delete monster;
            while (VeinholeMonsters.Count() > 0) {
                VeinholeMonsterClass* other = VeinholeMonsters[VeinholeMonsters.Count() - 1];
                other->Location = CELL_NONE;
                Swizzler.Forget(other, other, sizeof(VeinholeMonsterClass));
                delete other;
            }
            return false;
        }
        TargetIndex.Add_Index(monster->ID, monster);
    }
    return true;
}

// ---- Drawing ----

void VeinholeMonsterClass::Init(TheaterType theater) {
    char name[GROUND_ART_NAME_SIZE];
    Theater_Art_Name(name, "VEINHOLE", theater);
    // The expansion's file cache and the base's archives keep the art; nothing here owns it.
    MonsterShape = Cached_Shape(name, false);
}

void VeinholeMonsterClass::Draw_It() {
    if (IsDying || MonsterShape == nullptr || LogicalSurface == nullptr || TacticalMap == nullptr) return;
    ConvertClass* drawer = Player_Scheme_Drawer();
    if (drawer == nullptr) return;
    Coord const centre(Location.X * 256 + 128, Location.Y * 256 + 128, 0);
    CellClass const& cell = Map[centre];
    // Remembered buildings over the pit keep it closed.
    int const frame = (cell.Flags & CellClass::FLAG_FOGGED) ? 0 : MouthFrame;
    Point2D at{0, 0};
    TacticalMap->Coord_To_Pixel(centre, at);
    int const lift = 15 * cell.Level;
    TacticalMap->Add_To_Selectables(this, Point2D{at.X, at.Y - lift + TacticalRect.Y});
    Draw_Shape(*LogicalSurface, *drawer, MonsterShape, frame, Point2D{at.X, at.Y - lift - 58}, TacticalRect,
               ShapeFlags_Type(0x2E00), nullptr, -17 - lift, ZGRADIENT_0, cell.TintedIntensity);
}

void VeinholeMonsterClass::Draw_All() {
    for (int i = VeinholeMonsters.Count() - 1; i >= 0; --i) VeinholeMonsters[i]->Draw_It();
}
