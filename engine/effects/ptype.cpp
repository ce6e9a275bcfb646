// Particle types: their keys, lookups by name and index, checksum and saved record with its
// colour list.
#include "effects/ptype.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "combat/warhead.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"

// Registers particle types and fills them from the rules text. A type enters ParticleTypes as it
// is constructed, and other code then refers to it by its index there or by name. Reading a
// section can itself make further types, because the follow-up particle is resolved through
// From_Name, which makes a type for a name not yet listed. Save writes the base record and then
// the colours, and Load takes them back in that order, so the two must change together.
GUID CLSID_ParticleTypeClass = {0x703E044B, 0x0FB1, 0x11D2, {0x81, 0x72, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_FIND_DEFINED(ParticleTypeClass, ParticleTypes)

TypeList<RGBClass> Read_Color_List(HXINIClass const& ini, char const* section, char const* entry) {
    // "(10,20,30),(40,50,60)" arrives as the tokens "(10", "20", "30)", "(40" and so on, so the
    // first and third token of each colour need their bracket taken off before the number counts.
    char buffer[512];
    TypeList<RGBClass> list;
    if (ini.Get_String(section, entry, "", buffer, sizeof buffer) == 0) return list;
    char* rest = buffer;
    for (;;) {
        char* token = INI_Token(rest);
        if (token == nullptr) break;
        // The opening bracket is skipped whatever it is, the closing one dropped likewise.
        int const red = std::atoi(token + 1);
        token = INI_Token(rest);
        bool const complete = token != nullptr;
        int const green = complete ? std::atoi(token) : 0;
        token = INI_Token(rest);
        // A colour without its third token is dropped; going round again finds the text used up
        // and ends the loop.
        if (token == nullptr) continue;
        token[std::strlen(token) - 1] = '\0';
        int const blue = std::atoi(token);
        // Only the low eight bits of a component are kept, so 300 becomes 44 rather than 255.
        if (complete) list.Add(RGBClass(red & 0xFF, green & 0xFF, blue & 0xFF));
    }
    return list;
}

TPoint3D<float> Read_Vector(HXINIClass const& ini, char const* section, char const* entry,
                            TPoint3D<float> const& defvalue) {
    char buffer[512];
    if (ini.Get_String(section, entry, "", buffer, sizeof buffer) == 0) return defvalue;
    // Starting from the default lets a short text override only its leading parts: "1,2" over a
    // default of (0,0,1) gives (1,2,1). A token that is present but not a number reads as 0, not
    // as the default.
    TPoint3D<float> vector = defvalue;
    float* const parts[3] = {&vector.X, &vector.Y, &vector.Z};
    char* rest = buffer;
    for (float* part : parts) {
        char* token = INI_Token(rest);
        if (token == nullptr) break;
        *part = float(std::atof(token));
    }
    return vector;
}

bool ParticleTypeClass::Create_And_Place(Cell const&, HouseClass*) const {
    return false;
}

// No particle can be made through the type interface; a caller working on object types in general
// has to expect null here and false from Create_And_Place.
ObjectClass* ParticleTypeClass::Create_One_Of(HouseClass*) const {
    return nullptr;
}

ParticleBehaviorType Particle_Behavior_From_Name(char const* name) {
    // The position in this table is the enum value, "Smoke" at 1 being PARTICLE_BEHAVIOR_SMOKE, so
    // names and enumerators must keep the same order.
    static char const* const names[] = {
        "Gas",
        "Smoke",
        "Fire",
        "Spark",
        "Railgun",
#if TV2_EDITION_QM
        "Web",
        "WeakGas"
#endif
    };
    if (name == nullptr) return PARTICLE_BEHAVIOR_NONE;
    for (int i = 0; i < int(sizeof names / sizeof names[0]); ++i) {
        if (strcasecmp(name, names[i]) == 0) return ParticleBehaviorType(i);
    }
    return PARTICLE_BEHAVIOR_NONE;
}

ParticleTypeClass::ParticleTypeClass(char const* name)
    : ObjectTypeClass(name), NextParticleOffset(0, 0, 0), XVelocity(1), YVelocity(1), MinZVelocity(0),
      ZVelocityRange(1), ColorSpeed(0.0), ColorList(), StartColor1(0, 0, 0), StartColor2(0, 0, 0), MaxDC(0),
      MaxEC(1), Warhead(nullptr), Damage(0), StartFrame(0), NumLoopFrames(1), Translucency(0), WindEffect(0),
      Velocity(0.0f), Deacc(0.0f), Radius(0), DeleteOnStateLimit(false), EndStateAI(0), StartStateAI(0),
      StateAIAdvance(4), FinalDamageState(0), Translucent25State(255), Translucent50State(255),
      Normalized(false), NextParticle(-1), BehavesLike(PARTICLE_BEHAVIOR_NONE) {
    // A type makes no object of its own, so it takes no unique number.
    ParticleTypes.Add(this);
    // Pairs with the Delete in the destructor. The notices reach Detach, which is how Warhead is
    // cleared before it can dangle.
    PointerExpiredNotification::NotifyInvalidType.Add(this);
    JoinsLogicList = false;
}

// Unlike the named constructor, this body neither lists the type nor signs it up for expiry
// notices.
ParticleTypeClass::ParticleTypeClass(NoInitClass const& noinit) : ObjectTypeClass(noinit) {}

ParticleTypeClass::~ParticleTypeClass() {
    PointerExpiredNotification::NotifyInvalidType.Delete(this);
    Leave_Type_List(this, ParticleTypes, ParticleTypeClass_Names);
    ColorList.Clear();
}

int ParticleTypeClass::From_Name(char const* name) {
    if (name != nullptr && strcasecmp(name, "<none>") == 0) return -1;
    int const found = ParticleTypeClass_Names.Find(ParticleTypes, name != nullptr ? name : "");
    if (found >= 0) return found;
    ParticleTypeClass* type = new ParticleTypeClass(name != nullptr ? name : "");
    return Entered_Index(type, ParticleTypes);
}

char const* ParticleTypeClass::Name_From(int index) {
    if (index < 0 || index >= ParticleTypes.Count()) return nullptr;
    return ParticleTypes[index]->IDName;
}

HRESULT ParticleTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_ParticleTypeClass);
}

RTTIType ParticleTypeClass::Fetch_RTTI() const {
    return RTTI_PARTICLETYPE;
}

int ParticleTypeClass::Fetch_Object_Size() const {
    return int(sizeof(ParticleTypeClass));
}

int ParticleTypeClass::Fetch_Heap_ID() const {
    // The list holds non-const pointers, hence the cast; the type is only searched for.
    return ParticleTypes.ID(const_cast<ParticleTypeClass*>(this));
}

void ParticleTypeClass::Detach(AbstractClass const* thing, bool all) {
    ObjectTypeClass::Detach(thing, all);
    // The cast brings both sides to the same base pointer before they are compared.
    if (thing != nullptr && thing == static_cast<AbstractClass const*>(Warhead)) Warhead = nullptr;
}

void ParticleTypeClass::Compute_CRC(CRCEngine& crc) const {
    // Calls AbstractTypeClass directly and so passes over ObjectTypeClass's own share. The order
    // of the values below is part of the checksum.
    AbstractTypeClass::Compute_CRC(crc);
    crc(MaxDC);
    crc(MaxEC);
    crc(Damage);
    crc(StartFrame);
    crc(NumLoopFrames);
    crc(Translucency);
    crc(WindEffect);
    crc(Velocity);
    crc(Deacc);
    crc(Radius);
    crc(DeleteOnStateLimit);
    // The casts fix the type each value is fed in as, char for the state steps and int for the
    // translucency states; changing one can change the checksum.
    crc(static_cast<char>(EndStateAI));
    crc(static_cast<char>(StartStateAI));
    crc(static_cast<char>(StateAIAdvance));
    crc(int(Translucent25State));
    crc(int(Translucent50State));
    crc(Normalized);
    crc(NextParticle);
    crc(int(BehavesLike));
    crc(ColorSpeed);
}

bool ParticleTypeClass::Read_INI(HXINIClass& ini) {
    if (!ObjectTypeClass::Read_INI(ini)) return false;
    char const* section = IDName;
    // The list read, empty when the key is missing, replaces the type's with a copy it owns.
    TypeList<RGBClass> const colors = Read_Color_List(ini, section, "ColorList");
    // Emptied first, so reading a section again replaces the colours instead of appending them a
    // second time.
    ColorList.Clear();
    for (int i = 0; i < colors.Count(); ++i) ColorList.Add(colors[i]);
    // Most keys pass the present value as their default, so a missing key keeps what the
    // constructor or an earlier read set, and a later rules text can override single keys.
    MaxDC = ini.Get_Int(section, "MaxDC", MaxDC);
    MaxEC = ini.Get_Int(section, "MaxEC", MaxEC);
    Damage = ini.Get_Int(section, "Damage", Damage);
    char name[128];
    if (ini.Get_String(section, "Warhead", "", name, sizeof name) > 0)
        Warhead = WarheadTypeClass::Find_Or_Make(name);
    StartFrame = ini.Get_Int(section, "StartFrame", StartFrame);
    NumLoopFrames = ini.Get_Int(section, "NumLoopFrames", NumLoopFrames);
    Translucency = ini.Get_Int(section, "Translucency", Translucency);
    WindEffect = ini.Get_Int(section, "WindEffect", WindEffect);
    Velocity = float(ini.Get_Float(section, "Velocity", Velocity));
    Deacc = float(ini.Get_Float(section, "Deacc", Deacc));
    Radius = ini.Get_Int(section, "Radius", Radius);
    DeleteOnStateLimit = ini.Get_Bool(section, "DeleteOnStateLimit", DeleteOnStateLimit);
    // Has to come before FinalDamageState, which takes this value as its default: EndStateAI 20
    // with no FinalDamageState gives 20 for both. The three state values are narrowed to a signed
    // char, so 200 would become -56.
    EndStateAI = static_cast<signed char>(ini.Get_Int(section, "EndStateAI", EndStateAI));
    StartStateAI = static_cast<signed char>(ini.Get_Int(section, "StartStateAI", StartStateAI));
    StateAIAdvance = static_cast<signed char>(ini.Get_Int(section, "StateAIAdvance", StateAIAdvance));
    // Narrowed to an unsigned char: -1 becomes 255, the constructor's default, and 256 becomes 0.
    Translucent50State =
        static_cast<unsigned char>(ini.Get_Int(section, "Translucent50State", Translucent50State));
    Translucent25State =
        static_cast<unsigned char>(ini.Get_Int(section, "Translucent25State", Translucent25State));
    Normalized = ini.Get_Bool(section, "Normalized", Normalized);
    ColorSpeed = ini.Get_Float(section, "ColorSpeed", ColorSpeed);
    XVelocity = ini.Get_Int(section, "XVelocity", XVelocity);
    YVelocity = ini.Get_Int(section, "YVelocity", YVelocity);
    MinZVelocity = ini.Get_Int(section, "MinZVelocity", MinZVelocity);
    ZVelocityRange = ini.Get_Int(section, "ZVelocityRange", ZVelocityRange);
    NextParticleOffset = ini.Get_Offset(section, "NextParticleOffset", NextParticleOffset);
    StartColor1 = ini.Get_RGBClass(section, "StartColor1", StartColor1);
    StartColor2 = ini.Get_RGBClass(section, "StartColor2", StartColor2);
    // The last damage state defaults to the section's own last state, not to the one before.
    FinalDamageState = static_cast<signed char>(ini.Get_Int(section, "FinalDamageState", EndStateAI));
    char next[32];
    if (ini.Get_String(section, "NextParticle", "", next, sizeof next) > 0) NextParticle = From_Name(next);
    char behavior[32];
    ini.Get_String(section, "BehavesLike", "", behavior, sizeof behavior);
    // The present behaviour is not offered as a default, so each read sets it afresh, and a name
    // outside the table gives none.
    BehavesLike = Particle_Behavior_From_Name(behavior);
    return true;
}

HRESULT ParticleTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT result = ObjectTypeClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    // The colours lie outside the object, so they follow the base record as a count and three
    // bytes each: two colours take 4 + 6 bytes.
    int const count = ColorList.Count();
    result = tv2port::typed_write(stream, &count, sizeof count, nullptr);
    if (FAILED(result)) return result;
    for (int i = 0; i < count; ++i) {
        RGBClass const& color = ColorList[i];
        // Spelling out red, green, blue keeps the record independent of how RGBClass lays out its
        // members.
        unsigned char const bytes[3] = {color.Red, color.Green, color.Blue};
        result = tv2port::typed_write(stream, bytes, sizeof bytes, nullptr);
        if (FAILED(result)) return result;
    }
    return S_OK;
}

HRESULT ParticleTypeClass::Load(IStream* stream) {
    ++TypeNamesGeneration;
    // The image read next holds the saving run's list storage, which is none of this run's.
    ColorList.Clear();
    SwizzleLoadScope scope;
    HRESULT result = ObjectTypeClass::Load(stream);
    if (FAILED(result)) return result;
    // Cleared again so that the colours below are added to an empty list, whatever the base load
    // left in it.
    ColorList.Clear();
    // Comes after the base load, which brings in the saved pointer value; that address belongs to
    // the saving run and must be exchanged for this run's warhead. NextParticle is an index and
    // needs no such step.
    Swizzle_Saved(this, Warhead);
    int count = 0;
    ULONG got = 0;
    result = tv2port::typed_read(stream, &count, sizeof count, &got);
    if (FAILED(result)) return result;
    // A stream can report success and still deliver fewer bytes than asked, so the byte count is
    // tested beside the result.
    if (got != sizeof count || count < 0) return STG_E_READFAULT;
    // Each colour is read before it is added, and the list doubles: a count larger than the record
    // holds ends at the record's end, in time linear in what was read.
    for (int i = 0; i < count; ++i) {
        unsigned char bytes[3] = {};
        got = 0;
        result = tv2port::typed_read(stream, bytes, sizeof bytes, &got);
        if (FAILED(result) || got != sizeof bytes) {
            // A failed load leaves no half-read list behind.
            ColorList.Clear();
            return FAILED(result) ? result : STG_E_READFAULT;
        }
        if (!ColorList.Add_Read(RGBClass(bytes[0], bytes[1], bytes[2]))) {
            ColorList.Clear();
            return E_OUTOFMEMORY;
        }
    }
    Fetch_Normal_Image();
    // Reached only when the whole record was read; the failing returns above leave without calling
    // Keep.
    return scope.Keep(S_OK);
}
