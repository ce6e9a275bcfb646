// The base plan: which building stands for a node, which node comes next, the building code's
// reports, the plan's scenario keys, its save form and its share of the CRC.
#include "houses/base.h"

#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "files/crc.h"
#include "display/mouse.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "winerror.h"

BaseClass::BaseClass()
    : Nodes(), PercentBuilt(0), PlacementCells(), DefenseCells(), Center(CELL_NONE), Area(0, 0, 0, 0),
      WallArea(0, 0, 0, 0), House(nullptr) {}

BaseClass::BaseClass(NoInitClass const&) : Nodes(), PlacementCells(), DefenseCells() {}

BuildingTypeClass const* BaseClass::Node_Type(int type) {
    return type >= 0 && type < BuildingTypes.Count() ? BuildingTypes[type] : nullptr;
}

BuildingClass* BaseClass::Get_Building(int index) const {
    if (index < 0 || index >= Nodes.Count()) return nullptr;
    BaseNodeClass const& node = Nodes[index];
    BuildingTypeClass const* const type = Node_Type(node.Type);
    if (node.Cell == CELL_NONE || type == nullptr) return nullptr;
    BuildingClass* const building = Map[node.Cell].Cell_Building();
    if (building == nullptr || building->House != House || building->Get_Cell() != node.Cell) return nullptr;
    if (building->Class == type) return building;

    // An upgrade node stands for the building only while the building carries more upgrades of
    // its type than the earlier upgrade nodes of that type on the same building take.
    if (type->PowersUpBuilding[0] == '\0') return nullptr;
    int carried = 0;
    for (BuildingTypeClass const* slot : building->Upgrades) carried += slot == type ? 1 : 0;
    Cell const at = building->Get_Cell();
    for (int i = 0; i < index; i++) {
        if (Nodes[i].Type == node.Type && Nodes[i].Cell == at) carried--;
    }
    return carried >= 1 ? building : nullptr;
}

bool BaseClass::Is_Built(int index) const {
    if (Get_Building(index) != nullptr) return true;
    if (index < 0 || index >= Nodes.Count()) return false;
    BaseNodeClass const& node = Nodes[index];
    BuildingTypeClass const* const type = Node_Type(node.Type);
    if (type == nullptr || !type->Wall) return false;
    CellClass const& cell = Map[node.Cell];
    int const overlay = cell.OverlayTypeIndex;
    if (type->ToOverlay != nullptr && overlay >= 0 && overlay < OverlayTypes.Count() &&
        OverlayTypes[overlay] == type->ToOverlay)
        return true;
    return cell.Cell_Building() != nullptr;
}

int BaseClass::Next_Buildable_Index(int type) {
    for (int i = 0; i < Nodes.Count(); i++) {
        BaseNodeClass& node = Nodes[i];
        if (type != -1) {
            if (node.Type == type && !Is_Built(i)) return i;
            continue;
        }
        if (Is_Built(i)) continue;
        if (Session.Type == GAME_NORMAL || !node.Placed) return i;
        // A lost building of a multiplayer game comes back only when its house allows it, on a
        // site chosen afresh.
        if (House != nullptr && House->Can_Rebuild_Node(node)) {
            node.Cell = CELL_NONE;
            return i;
        }
    }
    return -1;
}

BaseNodeClass* BaseClass::Next_Buildable(int type) {
    int const index = Next_Buildable_Index(type);
    return index >= 0 ? &Nodes[index] : nullptr;
}

BaseNodeClass* BaseClass::Get_Node(BuildingClass const* building) {
    if (building == nullptr || building->House != House || building->Class == nullptr) return nullptr;
    Cell const at = building->Get_Cell();
    for (int i = 0; i < Nodes.Count(); i++) {
        if (Node_Type(Nodes[i].Type) == building->Class && Nodes[i].Cell == at) return &Nodes[i];
    }
    return nullptr;
}

bool BaseClass::Is_Node(BuildingClass const* building) const {
    return const_cast<BaseClass*>(this)->Get_Node(building) != nullptr;
}

#if !TV2_EDITION_QM
BaseNodeClass* BaseClass::Get_Node(Cell const& cell) {
    for (int i = 0; i < Nodes.Count(); i++) {
        if (Nodes[i].Cell == cell) return &Nodes[i];
    }
    return nullptr;
}

bool BaseClass::Is_Placed(int index) const {
    return index >= 0 && index < Nodes.Count() && Nodes[index].Placed;
}
#else
BaseNodeClass* BaseClass::Find_Unplaced_Node(BuildingTypeClass const* type) {
    if (type == nullptr) return nullptr;
    for (int i = 0; i < Nodes.Count(); i++) {
        if (!Nodes[i].Placed && Node_Type(Nodes[i].Type) == type) return &Nodes[i];
    }
    return nullptr;
}
#endif

void BaseClass::Mark_Node_Placed(BuildingClass const* building) {
    if (building == nullptr || building->Class == nullptr) return;
    BaseNodeClass* node = building->House == House ? Get_Node(building) : nullptr;
#if TV2_EDITION_QM
    // A yard deployed from a vehicle stands wherever the vehicle stopped: it takes the first
    // unplaced node of its type.
    if (node == nullptr && building->Class->UndeploysInto != nullptr)
        node = Find_Unplaced_Node(building->Class);
#endif
    if (node == nullptr) return;
    node->Placed = true;
    node->PlacementFailures = 0;
}

int BaseClass::FailedToPlaceNode(BaseNodeClass* node) {
    if (node == nullptr) return 0;
    if (node->PlacementFailures < INT_MAX) node->PlacementFailures++;
    return node->PlacementFailures;
}

// ---- The scenario keys. ----

namespace {

// A decimal field as the game's reader takes it: leading blanks and a sign, digits up to the first
// other character, 0 for none; held to the int range.
int Decimal(char const* text) {
    long long const value = std::strtoll(text, nullptr, 10);
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : int(value);
}

// Splits the value at commas, runs of commas counting as one; at most `room` fields.
int Split_Fields(char* text, char** fields, int room) {
    int count = 0;
    char* at = text;
    while (count < room) {
        while (*at == ',') at++;
        if (*at == '\0') break;
        fields[count++] = at;
        while (*at != '\0' && *at != ',') at++;
        if (*at == '\0') break;
        *at++ = '\0';
    }
    return count;
}

// Blanks around a type name are no part of it.
char* Trimmed(char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) text++;
    size_t length = std::strlen(text);
    while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1]))) text[--length] = '\0';
    return text;
}

} // namespace

void BaseClass::Read_INI(HXINIClass const& ini, char const* section) {
    if (section == nullptr) return;
#if TV2_EDITION_QM
    ini.Reset();
#endif
    PercentBuilt = ini.Get_Int(section, "PercentBuilt", PercentBuilt);
    int count = ini.Get_Int(section, "NodeCount", 0);
    if (count < 0) count = 0;
    // A count beyond the section's keys names keys that cannot be there.
    int const entries = ini.Entry_Count(section);
    if (count > entries) {
        std::fprintf(stderr,
                     "houses: [%s] NodeCount %d is more than the section's %d keys; %d are looked up\n",
                     section, count, entries, entries);
        count = entries;
    }
    char first[96] = {};
    int skipped = 0;
    for (int i = 0; i < count; i++) {
        char key[16];
        std::snprintf(key, sizeof key, "%03d", i);
        char value[128] = {};
        ini.Get_String(section, key, "", value, sizeof value);
        char* fields[3] = {};
        bool const dash = value[0] == '-';
        if (Split_Fields(value, fields, 3) < 3) {
            if (skipped++ == 0)
                std::snprintf(first, sizeof first, "node %s %s", key,
                              ini.Find_Entry(section, key) == nullptr ? "is missing"
                                                                      : "has fewer than three fields");
            continue;
        }
        int const type = dash ? Decimal(fields[0]) : BuildingTypeClass::From_Name(Trimmed(fields[0]));
        Cell const cell(short(Decimal(fields[1])), short(Decimal(fields[2])));
        Nodes.Add_Read(BaseNodeClass(type, cell));
    }
    if (skipped == 1) std::fprintf(stderr, "houses: [%s] %s; skipped\n", section, first);
    if (skipped > 1)
        std::fprintf(stderr, "houses: [%s] %s; skipped (and %d more nodes)\n", section, first, skipped - 1);
}

void BaseClass::Write_INI(HXINIClass& ini, char const* section) const {
    if (section == nullptr) return;
    ini.Put_Int(section, "PercentBuilt", PercentBuilt);
    ini.Put_Int(section, "NodeCount", Nodes.Count());
    for (int i = 0; i < Nodes.Count(); i++) {
        BaseNodeClass const& node = Nodes[i];
        char key[16];
        std::snprintf(key, sizeof key, "%03d", i);
        char value[96];
        // A type beyond the list (a crafted save) has no name to write: its number reads back as
        // an unknown name, that is a placeholder.
        BuildingTypeClass const* const type = Node_Type(node.Type);
        if (type != nullptr) {
            std::snprintf(value, sizeof value, "%s,%d,%d", type->IDName, int(node.Cell.X), int(node.Cell.Y));
        } else {
            std::snprintf(value, sizeof value, "%d,%d,%d", node.Type, int(node.Cell.X), int(node.Cell.Y));
        }
        ini.Put_String(section, key, value);
    }
}

// ---- The save form. ----

namespace {

template <class T> HRESULT Put(IStream* stream, T const& value) {
    return tv2port::typed_write(stream, &value, sizeof value, nullptr);
}

template <class T> HRESULT Get(IStream* stream, T& value) {
    ULONG got = 0;
    HRESULT const result = tv2port::typed_read(stream, &value, sizeof value, &got);
    if (FAILED(result)) return result;
    return got == sizeof value ? S_OK : STG_E_READFAULT;
}

void Load_Fault(char const* what, HRESULT result) {
    std::fprintf(stderr, "houses: base plan load failed in %s (0x%08X)\n", what, unsigned(result));
}

HRESULT Put_Cells(IStream* stream, DynamicVectorClass<Cell> const& cells) {
    HRESULT result = Put(stream, cells.Count());
    for (int i = 0; i < cells.Count() && SUCCEEDED(result); i++) result = Put(stream, cells[i]);
    return result;
}

// A count, refused when negative; its records arrive one by one and the storage grows only as
// they do, so a count beyond what the stream holds ends at its end.
HRESULT Get_Count(IStream* stream, int& count, char const* what) {
    HRESULT const result = Get(stream, count);
    if (FAILED(result)) {
        Load_Fault(what, result);
        return result;
    }
    if (count < 0) {
        Load_Fault(what, E_FAIL);
        return E_FAIL;
    }
    return S_OK;
}

// The running game grows a list by its step and keeps the storage as entries go: a loaded list
// takes the room the file says it had, so that the game saved again writes the same record. Room
// far beyond the count is no plan of a game and is not taken (a crafted file asking for tens of
// thousands of spare entries in every list of every house made each load cost megabytes). It is
// taken once the entries have arrived: a count of hundreds of millions with room just past it
// asked for gigabytes before the stream was found to end.
constexpr int SPARE_ROOM_TAKEN = 1024;
template <class T> void Take_Saved_Room(DynamicVectorClass<T>& list, int count, int room) {
    if (room > count && room - count <= SPARE_ROOM_TAKEN) list.Resize(room);
}

HRESULT Get_Cells(IStream* stream, DynamicVectorClass<Cell>& cells, char const* what, int room) {
    int count = 0;
    HRESULT result = Get_Count(stream, count, what);
    if (FAILED(result)) return result;
    for (int i = 0; i < count; i++) {
        Cell cell;
        if (FAILED(result = Get(stream, cell))) {
            Load_Fault(what, result);
            return result;
        }
        if (!cells.Add_Read(cell)) return E_OUTOFMEMORY;
    }
    Take_Saved_Room(cells, count, room);
    return S_OK;
}

} // namespace

HRESULT BaseClass::Save(IStream* stream) const {
    if (stream == nullptr) return E_POINTER;
    HRESULT result = tv2port::typed_write(stream, this, sizeof(BaseClass), nullptr);
    if (FAILED(result)) return result;
    if (FAILED(result = Put(stream, Nodes.Count()))) return result;
    for (int i = 0; i < Nodes.Count(); i++) {
        // Built field by field over zeros, so the padding goes out as zeros.
        alignas(BaseNodeClass) unsigned char bytes[sizeof(BaseNodeClass)] = {};
        BaseNodeClass const& node = Nodes[i];
        unsigned char const placed = node.Placed ? 1 : 0;
        std::memcpy(bytes + offsetof(BaseNodeClass, Type), &node.Type, sizeof node.Type);
        std::memcpy(bytes + offsetof(BaseNodeClass, Cell), &node.Cell, sizeof node.Cell);
        std::memcpy(bytes + offsetof(BaseNodeClass, Placed), &placed, 1);
        std::memcpy(bytes + offsetof(BaseNodeClass, PlacementFailures), &node.PlacementFailures,
                    sizeof node.PlacementFailures);
        result = tv2port::typed_write(stream, reinterpret_cast<BaseNodeClass const*>(bytes), sizeof bytes,
                                      nullptr);
        if (FAILED(result)) return result;
    }
    if (FAILED(result = Put_Cells(stream, PlacementCells))) return result;
    return Put_Cells(stream, DefenseCells);
}

HRESULT BaseClass::Load(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    Nodes.Clear();
    PlacementCells.Clear();
    DefenseCells.Clear();
    HRESULT result;
    int room[3] = {};
    {
        // The house that loads the plan hands on its own fields from its image afterwards.
        SavedImageScope keep;
        result = Load_Record_Image(stream, this, "BaseClass", sizeof(BaseClass),
                                   tv2port::original_type_name<BaseClass>());
        // The field map has emptied the lists' headers: their room comes from the image read.
        if (SUCCEEDED(result)) {
            Saved_Raw_Field(this, &Nodes.VectorMax, sizeof room[0]);
            Saved_Raw_Field(this, &PlacementCells.VectorMax, sizeof room[1]);
            Saved_Raw_Field(this, &DefenseCells.VectorMax, sizeof room[2]);
            room[0] = Nodes.VectorMax;
            room[1] = PlacementCells.VectorMax;
            room[2] = DefenseCells.VectorMax;
        }
        ::new (static_cast<void*>(&Nodes)) DynamicVectorClass<BaseNodeClass>();
        ::new (static_cast<void*>(&PlacementCells)) DynamicVectorClass<Cell>();
        ::new (static_cast<void*>(&DefenseCells)) DynamicVectorClass<Cell>();
        if (FAILED(result)) {
            Load_Fault("its image", result);
            House = nullptr;
            return result;
        }
        Swizzle_Saved(this, House);
    }

    int count = 0;
    if (FAILED(result = Get_Count(stream, count, "its nodes"))) {
        if (result == E_FAIL) Nodes.Clear();
        return result;
    }
    for (int i = 0; i < count; i++) {
        alignas(BaseNodeClass) unsigned char bytes[sizeof(BaseNodeClass)];
        ULONG got = 0;
        result = tv2port::typed_read(stream, reinterpret_cast<BaseNodeClass*>(bytes), sizeof bytes, &got);
        if (SUCCEEDED(result) && got != sizeof bytes) result = STG_E_READFAULT;
        if (FAILED(result)) {
            Load_Fault("its nodes", result);
            return result;
        }
        // Taken field by field: a saved flag byte may hold anything.
        BaseNodeClass node;
        std::memcpy(&node.Type, bytes + offsetof(BaseNodeClass, Type), sizeof node.Type);
        std::memcpy(&node.Cell, bytes + offsetof(BaseNodeClass, Cell), sizeof node.Cell);
        node.Placed = bytes[offsetof(BaseNodeClass, Placed)] != 0;
        std::memcpy(&node.PlacementFailures, bytes + offsetof(BaseNodeClass, PlacementFailures),
                    sizeof node.PlacementFailures);
        if (!Nodes.Add_Read(node)) return E_OUTOFMEMORY;
    }
    Take_Saved_Room(Nodes, count, room[0]);
    for (DynamicVectorClass<Cell>* cells : {&PlacementCells, &DefenseCells}) {
        bool const placement = cells == &PlacementCells;
        result = Get_Cells(stream, *cells, placement ? "its placement cells" : "its defence cells",
                           placement ? room[1] : room[2]);
        if (result == E_FAIL) {
            // A negative count is no save this program wrote: nothing of the plan is kept.
            Nodes.Clear();
            PlacementCells.Clear();
            DefenseCells.Clear();
        }
        if (FAILED(result)) return result;
    }
    return S_OK;
}

void BaseClass::Compute_CRC(CRCEngine& crc) const {
    crc(Nodes.Count());
    for (int i = 0; i < Nodes.Count(); i++) {
        crc(Nodes[i].Type);
        crc(Nodes[i].Cell.X);
        crc(Nodes[i].Cell.Y);
    }
}
