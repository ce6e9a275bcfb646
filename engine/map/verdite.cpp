// The harvestable resource types: [Verdites] and each type's keys, the overlay run its "Image"
// selects, its share of the CRC, and its save image with the debris list behind it.
#include "map/verdite.h"

#include <cstdlib>

#include "effects/animtype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "map/overtype.h"
#include "rules/typeclass.h"
#include "save/savemap.h"
#include "originalsave.h"
#include "save/swizzle.h"

// Keeps the list of resource types: the constructor appends a type to Verdites and the destructor
// takes it out. Process walks the rules section and passes each usable entry to Read_INI, which
// reads the keys over the values the type already has. The growth and spread systems are built in
// verdite_growth.cpp; the code here frees them, both when a type goes away and before a load
// writes over its pointers. Save writes the object's image and then the debris list, and Load has
// to read the two in that order before saved pointers are turned back into live ones.
GUID CLSID_VerditeClass = {0xC53DD373, 0x151E, 0x11D2, {0x81, 0x75, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

namespace {

// The lower bound is not tested, so callers pass an index of 0 or more. Past the end of the list
// the answer is null, and the type then has no image.
OverlayTypeClass* Overlay_At(int overlay) {
    return overlay < OverlayTypes.Count() ? OverlayTypes[overlay] : nullptr;
}

// A queue, its nodes and the cells' marks go together.
void Free_System(PriorityQueueClass<CellNode>*& queue, CellNode*& nodes, unsigned char*& state, int& count) {
    // The queue goes before the node array, because its entries are nodes of that array. Both
    // arrays may still be null when no cell was ever queued, and delete[] accepts that.
    if (queue != nullptr) Free_Verdite_Queue(queue);
    delete[] nodes;
    nodes = nullptr;
    delete[] state;
    state = nullptr;
    count = 0;
}

} // namespace

// HeapID takes the count before the type is added, so it equals the type's index at that moment:
// the first type gets 0. A null queue means the system is not started, and Queue_Spread and
// Queue_Growth then return at once.
VerditeClass::VerditeClass(char const* name)
    : AbstractTypeClass(name), HeapID(Verdites.Count()), Spread(0), SpreadPercentage(0.1), Growth(0),
      GrowthPercentage(0.1), Value(0), Power(0), Color(0), Debris(), Image(nullptr), NumFrames(0),
      NumImages(0), NumSlopes(0), SpreadNodeCount(0), SpreadQueue(nullptr), SpreadState(nullptr),
      SpreadNodes(nullptr), SpreadTimer(0), GrowthNodeCount(0), GrowthQueue(nullptr), GrowthState(nullptr),
      GrowthNodes(nullptr), GrowthTimer(0) {
    Verdites.Add(this);
}

// Leaves the plain members unset and does not add the type to Verdites.
VerditeClass::VerditeClass(NoInitClass const& noinit)
    : AbstractTypeClass(noinit), Debris(noinit), SpreadTimer(noinit), GrowthTimer(noinit) {}

VerditeClass::~VerditeClass() {
    tv2port_original_forget_kept_values(this, unsigned(sizeof(VerditeClass)));
    Detach_This_From_All(this, true);
    Verdites.Delete(this);
    Clear_Spread();
    Clear_Growth();
    Debris.Clear();
}

HRESULT VerditeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_VerditeClass);
}

RTTIType VerditeClass::Fetch_RTTI() const {
    return RTTI_VERDITE;
}

int VerditeClass::Fetch_Object_Size() const {
    return int(sizeof(VerditeClass));
}

int VerditeClass::Fetch_Heap_ID() const {
    return HeapID;
}

// The percentages, NumSlopes, the debris, the image and the queues are left out. Adding a field or
// changing the order changes the sum for the same rules.
void VerditeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractTypeClass::Compute_CRC(crc);
    crc(Spread);
    crc(Growth);
    crc(Value);
    crc(Power);
    crc(Color);
    crc(NumFrames);
    crc(NumImages);
}

// Runs from the end so that removing an entry does not shift the ones still to be looked at; a
// target listed twice is removed twice.
void VerditeClass::Detach(AbstractClass const* target, bool) {
    for (int i = Debris.Count() - 1; i >= 0; --i) {
        if (static_cast<AbstractClass const*>(Debris[i]) == target) Debris.Delete_Index(i);
    }
    if (static_cast<AbstractClass const*>(Image) == target) Image = nullptr;
}

// Each key is read with the present value as its default, so a missing key changes nothing and a
// second rules file can override a few keys alone. When the base class refuses the section, the
// fields here stay as they were.
bool VerditeClass::Read_INI(HXINIClass& ini) {
    if (!AbstractTypeClass::Read_INI(ini)) return false;
    char const* section = IDName;
    Spread = ini.Get_Int(section, "Spread", Spread);
    SpreadPercentage = ini.Get_Float(section, "SpreadPercentage", SpreadPercentage);
    Growth = ini.Get_Int(section, "Growth", Growth);
    GrowthPercentage = ini.Get_Float(section, "GrowthPercentage", GrowthPercentage);
    Value = ini.Get_Int(section, "Value", Value);
    Power = ini.Get_Int(section, "Power", Power);
    Color = ini.Get_Scheme_Index(section, "Color", Color);
    Debris = TGet_TypeList<AnimTypeClass const>(ini, section, "Debris", Debris);

    // Without the key, the image and its counts stay as they are.
    int const image = ini.Get_Int(section, "Image", -1);
    if (image != -1) {
        NumFrames = 12;
        NumImages = 12;
        // The key picks an overlay run, but not in numeric order: 2 gives the first run, 3 the
        // third, 4 the fourth, and other values, such as 1, the second. With 2 a new type keeps
        // the 0 slopes of its constructor.
        switch (image) {
        case 2:
            Image = Overlay_At(OVERLAY_VERDITE_FIRST);
            break;
        case 3:
            Image = Overlay_At(OVERLAY_VERDITE_THIRD);
            NumSlopes = 8;
            break;
        case 4:
            Image = Overlay_At(OVERLAY_VERDITE_FOURTH);
            NumSlopes = 8;
            break;
        default:
            Image = Overlay_At(OVERLAY_VERDITE_SECOND);
            NumSlopes = 8;
            break;
        }
    }
    return true;
}

// The key is an index, not a label. With four types, key 1 reads the type at index 1 again and
// ignores the name beside it, while key 7 makes a fifth type, at index 4. A key that is no number
// counts as 0.
bool VerditeClass::Process(HXINIClass& ini) {
    static char const SECTION[] = "Verdites";
    int const count = ini.Entry_Count(SECTION);
    for (int i = 0; i < count; ++i) {
        char const* key = ini.Get_Entry(SECTION, i);
        if (key == nullptr) continue;
        char name[24];
        if (ini.Get_String(SECTION, key, "", name, sizeof name) == 0) continue;
        // A negative key names no type that exists: it makes one, as a key past the count does.
        int const index = std::atoi(key);
        VerditeClass* type =
            (index >= 0 && index < Verdites.Count()) ? Verdites[index] : new VerditeClass(name);
        type->Read_INI(ini);
    }
    return true;
}

// The debris entries live outside the object, so they follow its image as a separate part.
HRESULT VerditeClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = AbstractClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    return Debris.Save(stream);
}

HRESULT VerditeClass::GetSizeMax(ULARGE_INTEGER* size) {
    HRESULT const result = AbstractClass::GetSizeMax(size);
    if (FAILED(result)) return result;
    // Must match what the debris list writes: three entries add 4 + 24 = 28 bytes.
    size->QuadPart += 4 + 8 * ULONGLONG(Debris.Count());
    return S_OK;
}

HRESULT VerditeClass::Load(IStream* stream) {
    // What the object owns is freed first, since the image read below overwrites the pointers to
    // it.
    Clear_Spread();
    Clear_Growth();
    Debris.Clear();
    SwizzleLoadScope scope;
    HRESULT const result = AbstractTypeClass::Load(stream);
    if (FAILED(result)) return result;
    // The field map emptied the list and the queues; the list follows the image. The arrays the
    // load's steps hand out where the file had none are written as none until they change.
    for (void* const* field :
         {reinterpret_cast<void* const*>(&SpreadState), reinterpret_cast<void* const*>(&SpreadNodes),
          reinterpret_cast<void* const*>(&GrowthState), reinterpret_cast<void* const*>(&GrowthNodes)}) {
        void* const none = nullptr;
        if (!Saved_Pointer_Was_Set(this, field)) tv2port_original_keep_read_value(field, &none, sizeof none);
    }
    // The pointers read from the file belong to the process that saved it, so they are dropped,
    // not freed. Queueing does nothing until the Init methods build new systems.
    SpreadQueue = GrowthQueue = nullptr;
    SpreadState = GrowthState = nullptr;
    SpreadNodes = GrowthNodes = nullptr;
    SpreadNodeCount = GrowthNodeCount = 0;
    // The passes' timers start again (the port's own queue stream sets them as saved); until
    // they change, a save writes the file's.
    decltype(SpreadTimer) const spread_read = SpreadTimer;
    decltype(GrowthTimer) const growth_read = GrowthTimer;
    SpreadTimer = 0;
    GrowthTimer = 0;
    tv2port_original_keep_read_value(&SpreadTimer, &spread_read, sizeof spread_read);
    tv2port_original_keep_read_value(&GrowthTimer, &growth_read, sizeof growth_read);
    if (!Debris.Load(stream)) return E_FAIL;
    // The entries hold saved pointer values, so the swizzler gets the address of each slot to put
    // the live pointer in. Null entries stay null.
    for (int i = 0; i < Debris.Count(); ++i) {
        if (Debris[i] != nullptr)
            Swizzler.Swizzle(reinterpret_cast<void**>(const_cast<AnimTypeClass**>(&Debris[i])));
    }
    Swizzle_Saved(this, Image);
    return scope.Keep(S_OK);
}

// May be called repeatedly; afterwards the type ignores spread requests until Init_Spread.
void VerditeClass::Clear_Spread() {
    Free_System(SpreadQueue, SpreadNodes, SpreadState, SpreadNodeCount);
}

void VerditeClass::Clear_Growth() {
    Free_System(GrowthQueue, GrowthNodes, GrowthState, GrowthNodeCount);
}

// Frees the growth queues and leaves the types themselves in the list.
void VerditeClass::Deinit_Verdite_Growth_System() {
    for (int i = 0; i < Verdites.Count(); ++i) Verdites[i]->Clear_Growth();
}

void VerditeClass::Deinit_Verdite_Spread_System() {
    for (int i = 0; i < Verdites.Count(); ++i) Verdites[i]->Clear_Spread();
}
