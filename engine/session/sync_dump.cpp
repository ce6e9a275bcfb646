// The synchronisation dumps: the full dump of the live game ("SYNC%01d.TXT") and the per-slot
// dumps of the capture ring ("SYNC%01d_%03d.TXT"), the late-event report, and the file of the
// words one frame's CRC folded, which lets a dump be checked against its CRC.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/display.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/blight.h"
#include "effects/lightsrc.h"
#include "effects/particle.h"
#include "effects/psys.h"
#include "effects/psystype.h"
#include "effects/ptype.h"
#include "files/crc.h"
#include "foundation/cpu.h"
#include "foundation/facing.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "foundation/version.h"
#include "frontend/buildinfo.h"
#include "frontend/options.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "graphics/scheme.h"
#include "graphics/vanim.h"
#include "graphics/vanimtype.h"
#include "harness/mono.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "locomotion/loco.h"
#include "map/overtype.h"
#include "map/smudtype.h"
#include "map/tube.h"
#include "map/verdite.h"
#include "objects/factory.h"
#include "objects/objtype.h"
#include "objects/target.h"
#include "objects/waypoint.h"
#include "rules/techtype.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "session/sync.h"
#include "session/sync_state.h"
#include "triggers/script.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"
#include "triggers/trigger.h"
#include "triggers/taskforc.h"
#include "triggers/trigtype.h"
#include "triggers/teamtype.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "winport/crt/crt_files.h"
#if !TV2_EDITION_QM
#include "winport/native/debug_output.h"
#endif

namespace {

// Two kinds of dump are written here: one walks the live object lists, the other prints records
// captured earlier in a ring slot, and both share the header and the event report. The live
// sections restart the global GameCRC, fold one word per object into it and show the result on a
// debug page when there is one, so they overwrite whatever GameCRC held. The table section uses
// CRC engines of its own instead. A separate log writes the single words behind one frame's CRC,
// built from the same position, facing and kind sums as the live sections, so that the two can be
// compared.
int Local_House() {
    return PlayerPtr != nullptr ? PlayerPtr->ID : 0;
}

// A house or house type that is missing gives an empty string, so callers can pass the result
// straight to a %s.
char const* House_Type_ID(HouseClass const* house) {
    return house != nullptr && house->Class != nullptr ? house->Class->ID_Name() : "";
}

// The index is checked at both ends before the list is read, so a house with no valid scheme, for
// example -1, prints an empty colour.
char const* Scheme_Name(int index) {
    if (index < 0 || index >= ColorSchemes.Count() || ColorSchemes[index] == nullptr) return "";
    char const* name = ColorSchemes[index]->Name;
    return name != nullptr ? name : "";
}

// A null object gives a null type, which Type_Number turns into -1 and Type_ID into an empty
// string. The line writers chain the three and need no tests of their own.
ObjectTypeClass const* Type_Of(ObjectClass const* object) {
    return object != nullptr ? object->Class_Of() : nullptr;
}

int Type_Number(ObjectTypeClass const* type) {
    return type != nullptr ? type->Fetch_Heap_ID() : -1;
}

char const* Type_ID(ObjectTypeClass const* type) {
    return type != nullptr ? type->ID_Name() : "";
}

// A dump that cannot be opened writes nothing and answers the error, as the game's does.
std::FILE* Open_Dump(char const* name, int& error) {
#if !TV2_EDITION_QM
    DebugString("Writing sync data to file %s\n", name);
#endif
    std::FILE* file = tv2_fopen(name, "wt");
    if (file == nullptr) {
        // Read before the debug line below is printed, since a later system call may replace the
        // thread's last error.
        error = int(GetLastError());
#if !TV2_EDITION_QM
        DebugString("Error - failed to open sync file for writing. Error code %d - %s\n", error, "");
#endif
    }
    return file;
}

// Shared by both dumps. The live dump passes a null state, which leaves out the frame and slot
// lines and the star marker; everything else comes from the running game even when a captured slot
// is being dumped.
void Write_Header(std::FILE* file, SyncState const* state, int slot) {
    std::fprintf(file, "TV2 Sync\n");
    std::fprintf(file, "\nVersion %s\n", Version_Name());
    std::fprintf(file, "Internal Version %s\n", VerNum.Version_Name());
    char number[128];
    char by[128];
    char date[128];
    // Ends the string up front, so the line below prints an empty date if the call leaves the
    // buffer alone.
    date[0] = '\0';
    Build_Number_String(number, sizeof number);
    Build_By_String(by, sizeof by);
    Build_Date_String(date, sizeof date);
    std::fprintf(file, "Release Build: %s by %s - %s\r\n", number, by, date);
    int kind = 5;
    bool mmx = false;
    // Just the MMX answer is used from this call; the processor name printed below comes from
    // Get_CPU_Type_Name.
    Get_CPU_Type(kind, mmx, nullptr, 0);
#if TV2_EDITION_QM
    char const* vendor = "Not available";
#else
    // One byte longer than VendorID and filled with zeros, so the copy is terminated even when the
    // vendor text fills its whole field.
    char vendor[sizeof VendorID + 1] = {};
    std::memcpy(vendor, VendorID, sizeof VendorID);
#endif
    std::fprintf(file, "CPU %s, MMX %s, Vendor: %s\r\n", Get_CPU_Type_Name(), mmx ? "Yes" : "No", vendor);
    std::fprintf(file, "Frames: %d\n", Frame);
    unsigned const time = unsigned(FPSCounter::TotalTimeElapsed);
    // Whole-number division with a guard for a run that has not yet counted any time: 1000 frames
    // over 33 units of time print 30.
    std::fprintf(file, "Average FPS: %d\n",
                 time == 0 ? 0 : int(unsigned(FPSCounter::TotalFramesElapsed) / time));
    std::fprintf(file, "Max MaxAhead: %d\n", Session.MaxMaxAhead);
    std::fprintf(file, "Latency setting: %d\n", Session.LatencyFudge);
    std::fprintf(file, "Game speed setting: %d\n", Options.GameSpeed);
    std::fprintf(file, "FrameSendRate: %d\n", Session.FrameSendRate);
    if (state != nullptr) {
        std::fprintf(file, "\nFrame: %d\n", state->Frame);
        std::fprintf(file, "Slot: %d\n", slot);
    }
    // The transport reports no local addresses and the session keeps no network statistics yet:
    // both lists are empty.
    for (int i = 0; i < 256; i++) {
        std::fprintf(file, state != nullptr && i == slot ? "CRC[%d]=%x  *****\n" : "CRC[%d]=%x\n", i, CRC[i]);
    }
}

// Reads the event's raw bytes as frame information whatever its type is. The last three lines
// therefore carry meaning for events that hold such data; for other types they show the same bytes
// under that layout. A null event writes nothing.
void Write_Event(std::FILE* file, EventClass const* event) {
    if (event == nullptr) return;
    EventClass::FrameInfoData info;
    // Copying into a local structure avoids reading the raw bytes through a pointer of another
    // type or alignment.
    std::memcpy(&info, event->EventData.Raw, sizeof info);
    std::fprintf(file, "Offending event:\n");
    std::fprintf(file, "Type:         %d\n", int(event->Type));
    std::fprintf(file, "Frame:        %d\n", int(event->Frame));
    std::fprintf(file, "ID:           %x\n", unsigned(int(event->ID)));
    std::fprintf(file, "CRC:          %x\n", info.CRC);
    std::fprintf(file, "CommandCount: %d\n", int(info.CommandCount));
    std::fprintf(file, "Delay:        %d\n", int(info.Delay));
}

// ---- The full dump ----

#if TV2_EDITION_QM
struct TargetPart {
    char const* kind;
    int x;
    int y;
};

TargetPart Target_Part(AbstractClass const* target) {
    if (target == nullptr) return {"None", 0, 0};
    Coord const centre = target->Center_Coord();
    return {Name_From_RTTI(target->Fetch_RTTI()), centre.X, centre.Y};
}

#endif

// Scales the speed by 256 and cuts off the fraction, so 0.5 prints as 128.
int Full_Speed(FootClass const* foot) {
    return int(foot->Speed * 256.0);
}

// The word folded into the CRC for one object: packed position plus the 8-bit body facing.
// Object_Terms logs the same sum, so a change here has to be made there too or the two can no
// longer be compared.
unsigned Object_Word(TechnoClass const* techno) {
    return Sync_Packed_Position(techno) + Sync_Facing8(techno->PrimaryFacing);
}

void Write_House_Lines(std::FILE* file, MonoClass* page) {
#if TV2_EDITION_QM
    std::fprintf(file, "\n---Player Details---\n");
#endif
    for (int h = 0; h < Houses.Count(); h++) {
        HouseClass const* house = Houses[h];
        if (house == nullptr) continue;
        GameCRC = 0;
#if TV2_EDITION_QM
        // The game keeps no visionary switch or start-allies value of its own yet: the scenario's
        // allies stand for the second, the first is 0.
        std::fprintf(file,
                     "%s: IsHuman:%d  Color:%s  ID:%d  HouseType:%s  Edge:%d  Startallies:%d  Startspot:%d "
                     "Visionary:%d MapIsClear:%d\n",
                     Wide_To_Narrow(house->UINameText), int(house->IsHuman), Scheme_Name(house->ColorScheme),
                     house->ID, house->Class != nullptr ? house->Class->Full_Name() : "", house->Static.Edge,
                     house->Static.Allies, house->StartPosition, 0, int(house->IsMapRevealed));
#else
        std::fprintf(file, "%s: IsHuman:%d  Color:%s  ID:%d  HouseType:%s\n", house->IniName,
                     int(house->IsHuman), Scheme_Name(house->ColorScheme), house->ID,
                     House_Type_ID(house));
#endif
        if (page != nullptr) page->Printf("House %s:%x\n", House_Type_ID(house), GameCRC);
    }
}

#if TV2_EDITION_QM
// In this edition a target is shown by its centre, so two dumps can be compared without knowing
// object numbers.
void Write_Infantry_Line(std::FILE* file, InfantryClass const* infantry) {
    Coord const centre = infantry->Center_Coord();
    ObjectTypeClass const* type = Type_Of(infantry);
    TargetPart const tar = Target_Part(infantry->Target);
    TargetPart const nav = Target_Part(infantry->Destination);
    std::fprintf(
        file,
        "COORD:%d,%d  Facing:%d  Mission:%d  Type:%d(%s)  TarCom:%s(%d,%d)  Speed:%d  NavCom:%s(%d,%d)\n",
        centre.X, centre.Y, int(Sync_Facing8(infantry->PrimaryFacing)), infantry->Get_Mission(),
        Type_Number(type), Type_ID(type), tar.kind, tar.x, tar.y, Full_Speed(infantry), nav.kind, nav.x,
        nav.y);
}

// The track values come from the locomotor, which is used without a test, so a unit must have one
// when it is dumped.
void Write_Unit_Line(std::FILE* file, UnitClass const* unit) {
    Coord const centre = unit->Center_Coord();
    ObjectTypeClass const* type = Type_Of(unit);
    TargetPart const tar = Target_Part(unit->Target);
    TargetPart const nav = Target_Part(unit->Destination);
    std::fprintf(
        file,
        "COORD:%d,%d  Facing:%d  Facing2:%d  Mission:%d  Type:%d(%s)  TarCom:%s(%d,%d)  NavCom:%s(%d,%d)  "
        "TrkNum:%d  TrkInd:%d  SpdAcc:%d\n",
        centre.X, centre.Y, int(Sync_Facing8(unit->PrimaryFacing)), int(Sync_Facing8(unit->SecondaryFacing)),
        unit->Get_Mission(), Type_Number(type), Type_ID(type), tar.kind, tar.x, tar.y, nav.kind, nav.x, nav.y,
        unit->Locomotor->Get_Track_Number(), unit->Locomotor->Get_Track_Index(),
        unit->Locomotor->Get_Speed_Accum());
}

// Buildings and aircraft share this form, which has no speed, turret or destination.
void Write_Plain_Line(std::FILE* file, TechnoClass const* techno) {
    Coord const centre = techno->Center_Coord();
    ObjectTypeClass const* type = Type_Of(techno);
    TargetPart const tar = Target_Part(techno->Target);
    std::fprintf(file, "COORD:%d,%d  Facing:%d  Mission:%d  Type:%d(%s)  TarCom:%s(%d,%d)\n", centre.X,
                 centre.Y, int(Sync_Facing8(techno->PrimaryFacing)), techno->Get_Mission(), Type_Number(type),
                 Type_ID(type), tar.kind, tar.x, tar.y);
}
#else
// The mission goes through an unsigned char, so -1 prints as 255. The text matches the infantry
// line of the captured dump, so the two can be laid side by side; keep them in step.
void Write_Infantry_Line(std::FILE* file, InfantryClass const* infantry) {
    ObjectTypeClass const* type = Type_Of(infantry);
    AbstractClass const* tar = infantry->Target;
    AbstractClass const* nav = infantry->Destination;
    std::fprintf(file,
                 "COORD:%x   Facing:%d   Mission:%d   Type:%d(%s)   Tgt:%s(%d) Speed:%d NavCom:%s(%d)\n",
                 Sync_Packed_Position(infantry), int(Sync_Facing8(infantry->PrimaryFacing)),
                 int(static_cast<unsigned char>(infantry->Get_Mission())), Type_Number(type), Type_ID(type),
                 tar != nullptr ? Name_From_RTTI(tar->Fetch_RTTI()) : "", Sync_Target_Number(tar),
                 Full_Speed(infantry), nav != nullptr ? Name_From_RTTI(nav->Fetch_RTTI()) : "",
                 Sync_Target_Number(nav));
}

// Track number and index are cut to 16 bits with sign, so 65535 prints as -1. The text matches the
// unit line of the captured dump. The locomotor is used without a test and must exist.
void Write_Unit_Line(std::FILE* file, UnitClass const* unit) {
    ObjectTypeClass const* type = Type_Of(unit);
    AbstractClass const* tar = unit->Target;
    AbstractClass const* nav = unit->Destination;
    std::fprintf(file,
                 "COORD:%x   Facing:%d   Facing2:%d   Mission:%d   Type:%d(%s)   Tgt:%s(%d)  NavCom:%s(%d)   "
                 "TrkNum:%d TrkInd:%d SpdAc:%d\n",
                 Sync_Packed_Position(unit), int(Sync_Facing8(unit->PrimaryFacing)),
                 int(Sync_Facing8(unit->SecondaryFacing)),
                 int(static_cast<unsigned char>(unit->Get_Mission())), Type_Number(type), Type_ID(type),
                 tar != nullptr ? Name_From_RTTI(tar->Fetch_RTTI()) : "", Sync_Target_Number(tar),
                 nav != nullptr ? Name_From_RTTI(nav->Fetch_RTTI()) : "", Sync_Target_Number(nav),
                 int(short(unit->Locomotor->Get_Track_Number())),
                 int(short(unit->Locomotor->Get_Track_Index())), unit->Locomotor->Get_Speed_Accum());
}

// The object's own packed reference: its kind over the low 24 bits of its number; -1 for none.
unsigned Own_Target(TechnoClass const* techno) {
    // Kind 3 with number 5 gives 3000005 in hex. The mask keeps a negative or large number from
    // spilling into the kind byte.
    TargetClass const target(techno);
    if (target.Kind == RTTI_NONE) return 0xFFFFFFFFu;
    return (unsigned(target.Kind) << 24) | (unsigned(target.Value) & 0xFFFFFFu);
}

// Tgt here is the object's own packed reference, unlike the infantry and unit lines, where it
// names what the object is aiming at.
void Write_Plain_Line(std::FILE* file, TechnoClass const* techno) {
    ObjectTypeClass const* type = Type_Of(techno);
    std::fprintf(file, "COORD:%x   Facing:%d   Mission:%d   Type:%d(%s)   Tgt:%x\n",
                 Sync_Packed_Position(techno), int(Sync_Facing8(techno->PrimaryFacing)),
                 int(static_cast<unsigned char>(techno->Get_Mission())), Type_Number(type), Type_ID(type),
                 Own_Target(techno));
}
#endif

// Walks the whole list once per house and picks out that house's objects, so the output is grouped
// by house while objects keep their list order. The CRC restarts for each house and depends on
// that order. The line writer and the word function are passed in, because the kinds differ in
// what they print and fold.
template <class T>
void Write_Object_Pass(std::FILE* file, MonoClass* page, DynamicVectorClass<T*> const& list, char const* kind,
                       void (*line)(std::FILE*, T const*), unsigned (*word)(T const*)) {
    for (int h = 0; h < Houses.Count(); h++) {
        HouseClass const* house = Houses[h];
        if (house == nullptr) continue;
        GameCRC = 0;
#if TV2_EDITION_QM
        std::fprintf(file, "-------------------- %s (%d) %s -------------------\n", House_Type_ID(house),
                     house->ID, kind);
#else
        std::fprintf(file, "-------------------- %s %s -------------------\n", House_Type_ID(house), kind);
#endif
        for (int i = 0; i < list.Count(); i++) {
            T const* object = list[i];
            // Objects whose owner is not in the house list appear under no heading here; the map
            // and logic layers print them whatever their owner.
            if (object == nullptr || object->House != house) continue;
            Add_CRC(&GameCRC, word(object));
            line(file, object);
        }
        if (page != nullptr) page->Printf("%s %s:%x\n", House_Type_ID(house), kind, GameCRC);
    }
}

unsigned Infantry_Word(InfantryClass const* infantry) {
    return Object_Word(infantry);
}
// Units add the turret facing as well, just as Object_Terms does when its turret flag is set.
unsigned Unit_Word(UnitClass const* unit) {
    return Object_Word(unit) + Sync_Facing8(unit->SecondaryFacing);
}
unsigned Building_Word(BuildingClass const* building) {
    return Object_Word(building);
}
unsigned Aircraft_Word(AircraftClass const* aircraft) {
    return Object_Word(aircraft);
}
// The pass expects a function taking exactly a BuildingClass pointer. A function taking the base
// class does not convert to that pointer type, hence this thin wrapper and the one for aircraft.
void Building_Line(std::FILE* file, BuildingClass const* building) {
    Write_Plain_Line(file, building);
}
void Aircraft_Line(std::FILE* file, AircraftClass const* aircraft) {
    Write_Plain_Line(file, aircraft);
}

// Tells which animations the layer dumps, the tables and the CRC terms leave out. They share this
// one test so that they agree on what counts. The caller checks for null first.
bool Skipped(ObjectClass const* object) {
    return object->Fetch_RTTI() == RTTI_ANIM && object->Fetch_ID() == -2;
}

// The CRC is restarted once, before the first layer, so a single value covers all the layers in
// order.
void Write_Map_Layers(std::FILE* file, MonoClass* page) {
    GameCRC = 0;
    for (int i = 0; i < LAYER_COUNT; i++) {
        std::fprintf(file, ">>>> MAP LAYER %d <<<<\n", i);
        LayerClass const& layer = DisplayClass::Layer[i];
        // The printed number is the position in the layer. Skipped entries still use one up, so
        // gaps in the numbering are normal.
        for (int j = 0; j < layer.Count(); j++) {
            ObjectClass const* object = layer[j];
            if (object == nullptr || Skipped(object)) continue;
            RTTIType const kind = object->Fetch_RTTI();
            unsigned const packed = Sync_Packed_Position(object);
            // Position plus kind, the same sum that Layer_Terms logs for this object.
            Add_CRC(&GameCRC, packed + unsigned(kind));
            std::fprintf(file, "Object %d: %x ", j, packed);
            // Lights and waves are not asked for a type; a fixed 0 stands in its place and no ID
            // is printed.
            if (kind == RTTI_LIGHT || kind == RTTI_WAVE) {
                std::fprintf(file, "%s\t(Type:%d) ", Name_From_RTTI(kind), 0);
            } else {
                ObjectTypeClass const* type = Type_Of(object);
                std::fprintf(file, "%s\t(Type:%d(%s)) ", Name_From_RTTI(kind), Type_Number(type),
                             Type_ID(type));
            }
            HouseClass const* owner = object->Owner_HouseClass();
            if (owner == nullptr) {
                std::fprintf(file, "Owner: NONE\n");
            } else {
#if TV2_EDITION_QM
                std::fprintf(file, "Owner: %s(%d)\n", House_Type_ID(owner), owner->ID);
#else
                std::fprintf(file, "Owner: %s\n", House_Type_ID(owner));
#endif
            }
        }
    }
    if (page != nullptr) page->Printf("Map Layers:%x  \n", GameCRC);
}

// Each format returned must take a number and then a string, since the caller passes just those
// two. The names are padded to ten characters to keep the columns straight. A kind without a
// format gives null.
char const* Logic_Kind_Format(RTTIType kind) {
    switch (kind) {
    case RTTI_AIRCRAFT:
        return "Aircraft  (Type:%d(%s)) ";
    case RTTI_ANIM:
        return "Anim      (Type:%d(%s)) ";
    case RTTI_BUILDING:
        return "Building  (Type:%d(%s)) ";
    case RTTI_BULLET:
        return "Bullet    (Type:%d(%s)) ";
    case RTTI_INFANTRY:
        return "Infantry  (Type:%d(%s)) ";
    case RTTI_OVERLAY:
        return "Overlay   (Type:%d(%s)) ";
    case RTTI_SMUDGE:
        return "Smudge    (Type:%d(%s)) ";
    case RTTI_TERRAIN:
        return "Terrain   (Type:%d(%s)) ";
    case RTTI_UNIT:
        return "Unit      (Type:%d(%s)) ";
    default:
        return nullptr;
    }
}

// Folds the same sum as the map layers, but under a CRC of its own, so a fault in the order of the
// logic list shows apart from one in the display layers.
void Write_Logic_Layer(std::FILE* file, MonoClass* page) {
    GameCRC = 0;
    std::fprintf(file, ">>>> LOGIC LAYER <<<<\n");
    for (int j = 0; j < Logic.Count(); j++) {
        ObjectClass const* object = Logic[j];
        if (object == nullptr || Skipped(object)) continue;
        RTTIType const kind = object->Fetch_RTTI();
        unsigned const packed = Sync_Packed_Position(object);
        Add_CRC(&GameCRC, packed + unsigned(kind));
        std::fprintf(file, "Object %d: %x ", j, packed);
        // For a kind without a format the line goes straight from the position to the owner.
        if (char const* format = Logic_Kind_Format(kind)) {
            ObjectTypeClass const* type = Type_Of(object);
            std::fprintf(file, format, Type_Number(type), Type_ID(type));
        }
        HouseClass const* owner = object->Owner_HouseClass();
        if (owner == nullptr) {
            std::fprintf(file, "Owner: NONE\n");
        } else {
            std::fprintf(file, "Owner: %s\n", House_Type_ID(owner));
        }
    }
    if (page != nullptr) page->Printf("Logic:%x  \n", GameCRC);
}

// The flag picks the longer row of stars after the title, used for the house table alone.
void Table_Header(std::FILE* file, char const* title, bool houses) {
    std::fprintf(file, "\n\n*************** %s%s\n\n", title,
                 houses ? "*******************" : "**************");
    std::fprintf(file, "Index     CRC\n");
    std::fprintf(file, "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n");
}

// A list whose class has no CRC of its own yet uses the root's; one whose class is not built yet
// prints its header and no lines.
template <class T> void Table(std::FILE* file, char const* title, DynamicVectorClass<T*> const& list) {
    Table_Header(file, title, false);
    // Decided at compile time: for a class outside the AbstractClass family the loop is dropped,
    // so the class need not have a Compute_CRC at all.
    if constexpr (std::is_base_of_v<AbstractClass, T>) {
        // One engine runs through the whole table and is not restarted between elements, so each
        // value builds on those before it. When two dumps are compared, the first line that
        // differs points at the element to look at; the lines after it may differ just because of
        // it.
        CRCEngine engine;
        for (int i = 0; i < list.Count(); i++) {
            T const* element = list[i];
            if (element == nullptr) continue;
            // Skipped takes an ObjectClass, so the test is compiled just for lists of such
            // objects.
            if constexpr (std::is_base_of_v<ObjectClass, T>) {
                if (Skipped(element)) continue;
            }
            element->Compute_CRC(engine);
            // The number is the list index; null and skipped elements leave a gap.
            std::fprintf(file, "%05d      %08x\n", i, engine.Accumulator());
        }
    }
}

// Keeps the section and its place in the dump although there are no lines to print.
void Empty_Table(std::FILE* file, char const* title) {
    Table_Header(file, title, false);
}

// The order of the tables is part of the file's layout: moving one makes dumps from two builds
// hard to compare line by line.
void Write_Tables(std::FILE* file) {
    Table(file, "House Type CRCs", HouseTypes);
    // Houses repeat the loop of Table by hand because their header uses the longer row of stars.
    Table_Header(file, "House CRCs", true);
    {
        CRCEngine engine;
        for (int i = 0; i < Houses.Count(); i++) {
            if (Houses[i] == nullptr) continue;
            Houses[i]->Compute_CRC(engine);
            std::fprintf(file, "%05d      %08x\n", i, engine.Accumulator());
        }
    }
    Table(file, "Unit Type CRCs", UnitTypes);
    Table(file, "Unit CRCs", Units);
    Table(file, "Infantry Type CRCs", InfantryTypes);
    Table(file, "Infantry CRCs", Infantry);
    Table(file, "BuildingType CRCs", BuildingTypes);
    Table(file, "Building CRCs", Buildings);
    Table(file, "Aircraft Type CRCs", AircraftTypes);
    Table(file, "Aircraft CRCs", Aircraft);
    Table(file, "Anim CRCs", Anims);
    Table(file, "Anim Type CRCs", AnimTypes);
    Table(file, "Task Force CRCs", TaskForces);
    Table(file, "Team Type CRCs", TeamTypes);
    Table(file, "Team CRCs", Teams);
    Table(file, "Script Type CRCs", ScriptTypes);
    Table(file, "Script CRCs", Scripts);
    Table(file, "Tag Type CRCs", TagTypes);
    Table(file, "Tag CRCs", Tags);
    Table(file, "Trigger Type CRCs", TriggerTypes);
    Table(file, "Trigger CRCs", Triggers);
    Table(file, "Action CRCs", Actions);
    Table(file, "Event CRCs", Events);
    Table(file, "Factory CRCs", Factories);
    Table(file, "Voxel Anim Type CRCs", VoxelAnimTypes);
    Table(file, "Voxel Anim CRCs", VoxelAnims);
    Table(file, "Warhead CRCs", Warheads);
    Table(file, "Weapon CRCs", Weapons);
    Table(file, "Particle Type CRCs", ParticleTypes);
    Table(file, "Particle CRCs", Particles);
    Table(file, "Particle System CRCs", ParticleSystems);
    Table(file, "Particle System Type CRCs", ParticleSystemTypes);
    Table(file, "Bullet Type's", BulletTypes);
    Table(file, "Bullet CRCs", Bullets);
    Table(file, "Waypoint Path CRCs", WaypointPaths);
    Table(file, "Smudge Type CRCs", SmudgeTypes);
    Table(file, "Overlay Type CRCs", OverlayTypes);
    Table(file, "Light Source CRCs", LightSources);
    Table(file, "Building Light CRCs", BuildingLights);
    Table(file, "Tube CRCs", Tubes);
    Table(file, "Sides CRCs", Sides);
    Table(file, "Verdite CRCs", Verdites);
    Empty_Table(file, "Em Pulse CRCs");
}

// ---- The per-slot dump ----

char const* Entry_Name(SyncHouseEntry const& entry, char (&buffer)[21]) {
    // The terminator is set by hand, so the result does not depend on the stored name having one.
    // The text lives in the caller's buffer and must be used before that goes out of scope; the
    // name field has to fit in the buffer.
    std::memcpy(buffer, entry.Name, sizeof entry.Name);
    buffer[20] = '\0';
    return buffer;
}

// Prints records kept at capture time and looks up no live object. Null records write no lines
// whatever the count says.
void Write_Captured_Layer(std::FILE* file, SyncState const& state, SyncLayerEntry const* records, int count) {
    for (int j = 0; j < count && records != nullptr; j++) {
        SyncLayerEntry const& entry = records[j];
        std::fprintf(file, "Object %d: %x ", j, entry.Position);
        RTTIType const kind = RTTIType(entry.Kind);
        if (kind == RTTI_LIGHT || kind == RTTI_WAVE) {
            std::fprintf(file, "%s\t(Type:%d) ", Name_From_RTTI(kind), 0);
        } else {
            // The precision stops reading after 23 characters, so a stored ID that fills its field
            // without a terminator is not read beyond that.
            std::fprintf(file, "%s\t(Type:%d(%.23s)) ", Name_From_RTTI(kind), entry.TypeNumber, entry.TypeID);
        }
        // The owner is an index into the captured houses: -1 means none, and an index is checked
        // against the table's size before a name is read from it.
        if (entry.Owner == -1) {
            std::fprintf(file, "Owner: None\n");
        } else if (entry.Owner >= 0 && entry.Owner < SyncState::HOUSES) {
            char name[21];
            std::fprintf(file, "Owner: %s\n", Entry_Name(state.Houses[int(entry.Owner)], name));
        } else {
            // No house entry stands for this owner: its index is the name.
            std::fprintf(file, "Owner: %d\n", int(entry.Owner));
        }
    }
}

// The captured objects lie in one array, kind after kind. With 10 infantry, 4 units and 2 aircraft
// the kinds start at 0, 10, 14 and 16. The starts are right just as long as the capture stores the
// kinds in this order and its counts match.
void Write_Captured_Objects(std::FILE* file, SyncState const& state) {
    // One kind's stretch of the object array: its heading, first index and length.
    struct Pass {
        char const* kind;
        int first;
        int count;
    };
    int const units = state.InfantryCount;
    int const aircraft = units + state.UnitCount;
    int const buildings = aircraft + state.AircraftCount;
    Pass const passes[] = {{"Infantry", 0, state.InfantryCount},
                           {"Units", units, state.UnitCount},
                           {"Aircraft", aircraft, state.AircraftCount},
                           {"Buildings", buildings, state.BuildingCount}};
    // The pass number also chooses the line format in the switch below, so the table above and the
    // cases must keep the same order; the last pass, buildings, falls to the default.
    for (int p = 0; p < 4; p++) {
        Pass const& pass = passes[p];
        for (int h = 0; h < SyncState::HOUSES; h++) {
            SyncHouseEntry const& house = state.Houses[h];
            // An index of -1 marks a house entry that was not filled.
            if (house.HouseIndex == -1) continue;
            char name[21];
            std::fprintf(file, "-------------------- %s %s -------------------\n", Entry_Name(house, name),
                         pass.kind);
            // The null test sits in the loop condition, so the house headings are still printed
            // when no objects were captured.
            for (int i = pass.first; state.Objects != nullptr && i < pass.first + pass.count; i++) {
                SyncObjectEntry const& o = state.Objects[i];
                // Compared with the entry's place in the captured house table, not with its
                // HouseIndex.
                if (o.Owner != h) continue;
                switch (p) {
                case 0:
                    std::fprintf(
                        file,
                        "COORD:%x   Facing:%d   Mission:%d   Type:%d(%.23s)   Tgt:%.23s(%d) Speed:%d "
                        "NavCom:%.23s(%d)\n",
                        o.Position, int(o.Facing), int(o.Mission), o.TypeNumber, o.TypeID, o.TargetKind,
                        o.TargetNumber, int(o.Speed), o.NavKind, o.NavNumber);
                    break;
                case 1:
                    std::fprintf(
                        file,
                        "COORD:%x   Facing:%d   Facing2:%d   Mission:%d   Type:%d(%.23s)   Tgt:%.23s(%d)  "
                        "NavCom:%.23s(%d)   TrkNum:%d TrkInd:%d SpdAc:%d\n",
                        o.Position, int(o.Facing), int(o.TurretFacing), int(o.Mission), o.TypeNumber,
                        o.TypeID, o.TargetKind, o.TargetNumber, o.NavKind, o.NavNumber, int(o.TrackNumber),
                        int(o.TrackIndex), o.SpeedAccum);
                    break;
                case 2:
                    std::fprintf(file,
                                 "COORD:%x   Facing:%d   Mission:%d   Type:%d(%.23s)   Tgt:%.23s(%d)  "
                                 "NavCom:%.23s(%d)\n",
                                 o.Position, int(o.Facing), int(o.Mission), o.TypeNumber, o.TypeID,
                                 o.TargetKind, o.TargetNumber, o.NavKind, o.NavNumber);
                    break;
                default:
                    std::fprintf(file, "COORD:%x   Facing:%d   Mission:%d   Type:%d(%.23s)   Tgt:%.23s(%d)\n",
                                 o.Position, int(o.Facing), int(o.Mission), o.TypeNumber, o.TypeID,
                                 o.TargetKind, o.TargetNumber);
                    break;
                }
            }
        }
    }
}

// ---- The CRC terms ----

// Asked on every frame's CRC, so that a run may name the frame at any time.
int Terms_Frame() {
    char const* value = std::getenv("TV2_NATIVE_CRC_TERMS");
    // An empty value needs its own test: strtol would read it as 0 and stop at the terminator,
    // which the check below would accept as frame 0. The answer -1 means that no frame was asked
    // for, so 120 gives 120 while 120x gives -1.
    if (value == nullptr || *value == '\0') return -1;
    char* end = nullptr;
    long const parsed = std::strtol(value, &end, 10);
    // Anything but a whole frame number leaves the file unwritten.
    return *end == '\0' && parsed >= 0 && parsed <= 0x7FFFFFFF ? int(parsed) : -1;
}

// Writes one term in the column order the file's heading announces. Without an owner the ID is -1,
// and without an object the centre and packed position are 0. The extra text holds the part of the
// word that is not the position.
void Term_Line(std::FILE* file, char const* step, int index, AbstractClass const* owner_of,
               ObjectClass const* object, char const* extra, unsigned word) {
    HouseClass const* owner = owner_of != nullptr ? owner_of->Owner_HouseClass() : nullptr;
    Coord const centre = object != nullptr ? object->Center_Coord() : Coord(0, 0, 0);
    unsigned const packed = object != nullptr ? Sync_Packed_Position(object) : 0;
    std::fprintf(file, "%s %d %d %d %d %x %s %08x\n", step, index, owner != nullptr ? owner->ID : -1,
                 centre.X, centre.Y, packed, extra, word);
}

// Logs a whole list in list order, not grouped by house as the live dump does. With a packed
// position of 1000 hex, body facing 64 and turret facing 128, the extra text is 64/128 and the
// word 10c0. The list must hold no null entries, since each one is read without a test.
template <class T>
void Object_Terms(std::FILE* file, char const* step, DynamicVectorClass<T*> const& list, bool turret) {
    for (int i = 0; i < list.Count(); i++) {
        T const* object = list[i];
        unsigned const f1 = Sync_Facing8(object->PrimaryFacing);
        unsigned const f2 = Sync_Facing8(object->SecondaryFacing);
        char extra[16];
        if (turret) {
            std::snprintf(extra, sizeof extra, "%u/%u", f1, f2);
        } else {
            std::snprintf(extra, sizeof extra, "%u", f1);
        }
        Term_Line(file, step, i, object, object, extra,
                  Sync_Packed_Position(object) + f1 + (turret ? f2 : 0));
    }
}

// The extra column holds the kind's number, which added to the packed position gives the word.
// Null and skipped objects write no line but still count in the index.
void Layer_Terms(std::FILE* file, char const* step, DynamicVectorClass<ObjectClass*> const& layer) {
    for (int j = 0; j < layer.Count(); j++) {
        ObjectClass const* object = layer[j];
        if (object == nullptr || Skipped(object)) continue;
        char extra[16];
        std::snprintf(extra, sizeof extra, "%d", int(object->Fetch_RTTI()));
        Term_Line(file, step, j, object, object, extra,
                  Sync_Packed_Position(object) + unsigned(object->Fetch_RTTI()));
    }
}

} // namespace

int Print_CRCs(EventClass* event) {
    char name[32];
    std::snprintf(name, sizeof name, "SYNC%01d.TXT", Local_House());
    MonoClass* page = MonoClass::Get_Page(4);
    // The debug page may be missing, so each use of it is guarded. It is cleared before the file
    // is opened, so a failed open still leaves it blank.
    if (page != nullptr) {
        page->Clear();
        page->Set_Cursor(0, 0);
    }
    int error = 0;
    std::FILE* file = Open_Dump(name, error);
    if (file == nullptr) return error;

    // The slot is read just together with a state, so the 0 has no effect here.
    Write_Header(file, nullptr, 0);
    Write_House_Lines(file, page);
    Write_Object_Pass<InfantryClass>(file, page, Infantry, "Infantry", Write_Infantry_Line, Infantry_Word);
    Write_Object_Pass<UnitClass>(file, page, Units, "Units", Write_Unit_Line, Unit_Word);
    Write_Object_Pass<BuildingClass>(file, page, Buildings, "Buildings", Building_Line, Building_Word);
    Write_Object_Pass<AircraftClass>(file, page, Aircraft, "Aircraft", Aircraft_Line, Aircraft_Word);
    Write_Map_Layers(file, page);
    Write_Logic_Layer(file, page);

    // Zero stands for the random value when no scenario is loaded.
    int const value = Scen != nullptr ? Scen->RandomNumber() : 0;
    // The page shows the number in hex and the file in decimal: ff on one is 255 in the other.
    if (page != nullptr) page->Printf("Random Number:%x  \n", value);
    std::fprintf(file, "\nRandom Number:%d\n", value);
    if (page != nullptr) page->Printf("My Frame:%d  \n", Frame);
    std::fprintf(file, "My Frame:%d\n", Frame);
    Write_Event(file, event);
    Write_Tables(file);
    // Closing flushes what is still buffered, so a late write error such as a full disk can show
    // up in this answer; 0 means the close succeeded.
    return std::fclose(file);
}

int Write_Sync_File(int slot, EventClass* event) {
    // Wraps any slot into the ring, so 300 becomes 44 and -1 becomes 255. This keeps the index in
    // range and the number in the file name at three digits.
    slot &= 255;
    char name[32];
    std::snprintf(name, sizeof name, "SYNC%01d_%03d.TXT", Local_House(), slot);
    int error = 0;
    std::FILE* file = Open_Dump(name, error);
    if (file == nullptr) return error;

    // The body below comes from this capture alone, while the header also prints live values such
    // as the current frame; the captured frame is the one printed beside the slot.
    SyncState const& state = SyncStates[slot];
    Write_Header(file, &state, slot);
    for (SyncHouseEntry const& house : state.Houses) {
        if (house.HouseIndex == -1) continue;
        char entry[21];
        std::fprintf(file, "%s: IsHuman:%d  Color:%.32s  ID:%d  HouseType:%.32s\n", Entry_Name(house, entry),
                     int(house.IsHuman), house.Color, house.HouseIndex, house.HouseType);
    }
    Write_Captured_Objects(file, state);
    // Each layer has its own start and count; a layer without records prints just its heading.
    for (int i = 0; i < SyncState::LAYERS; i++) {
        std::fprintf(file, ">>>> MAP LAYER %d <<<<\n", i);
        Write_Captured_Layer(file, state, state.LayerStarts[i], state.LayerCounts[i]);
    }
    std::fprintf(file, ">>>> LOGIC LAYER <<<<\n");
    Write_Captured_Layer(file, state, state.LogicStart, state.LogicCount);
    std::fprintf(file, "\nRandom Number:%d\n", int(state.RandomValue));
    Write_Event(file, event);
    return std::fclose(file);
}

void Dump_Packet_Too_Late_Stuff(EventClass* event) {
#if TV2_EDITION_QM
    (void)event;
#else
    if (event == nullptr) return;
    DebugString("Packet received too late!\n");
    DebugString("--------- Event data: -------------------\n");
    DebugString("Type:       %s\n",
                event->Type < EVENT_COUNT ? EventClass::EventNames[event->Type] : "UNKNOWN");
    DebugString("Frame:      %d\n", int(event->Frame));
    DebugString("ID:         %d\n", int(event->ID));
    DebugString("MaxAhead=%d\n", Session.MaxAhead);
    DebugString("Frame=%d\n", Frame);
    DebugString("FrameSendRate=%d\n", Session.FrameSendRate);
#endif
}

void RB_Log_CRC_Terms(int frame, unsigned random_value) {
    // Leaves before touching the file on every frame but the named one. Opening it for writing
    // replaces an earlier file.
    if (frame != Terms_Frame()) return;
    std::FILE* file = tv2_fopen("CRCTERMS.TXT", "wt");
    if (file == nullptr) {
        // A file that cannot be opened is reported and skipped; the game goes on.
        std::fprintf(stderr, "session: CRCTERMS.TXT cannot be written for frame %d\n", frame);
        return;
    }
    std::fprintf(file, "# frame %d: step index owner centre-x centre-y packed facings|flag|kind word\n",
                 frame);
    // The calls follow the order in which the frame's CRC folds its words. Changing that order, or
    // adding a list that is not folded, would stop the file from reproducing the CRC.
    Object_Terms(file, "infantry", Infantry, false);
    Object_Terms(file, "unit", Units, true);
    Object_Terms(file, "building", Buildings, false);
#if TV2_EDITION_QM
    for (int h = 0; h < Houses.Count(); h++) {
        HouseClass const* house = Houses[h];
        if (house == nullptr) continue;
        // The reveal flag is the whole word here, so it is printed both as the extra column and as
        // the word.
        unsigned const flag = house->IsMapRevealed ? 1u : 0u;
        std::fprintf(file, "house %d %d 0 0 0 %u %08x\n", h, house->ID, flag, flag);
    }
#endif
    for (int i = 0; i < LAYER_COUNT; i++) {
        char step[24];
        std::snprintf(step, sizeof step, "layer%d", i);
        Layer_Terms(file, step, DisplayClass::Layer[i]);
    }
    Layer_Terms(file, "logic", Logic);
    // The value is the one passed in, not a new draw, and it is written last because it is folded
    // last. The dash fills the extra column so the number of columns stays the same.
    if (Scen != nullptr) std::fprintf(file, "random 0 -1 0 0 0 - %08x\n", random_value);
    std::fclose(file);
}
