// Particle system types: their keys, lookups by name and index and their checksum.
#include "effects/psystype.h"

#include <cstdio>
#include <strings.h>

#include "effects/ptype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "rules/bound.h"

// Keeps the particle system types in a shared list, ParticleSystemTypes, where a type's index
// serves as its handle. A type enters the list as it is constructed and leaves it in its
// destructor. From_Name turns a name into an index and makes the type if the list has none, so a
// system can be referred to before its own section is read. Read_INI then fills the type from the
// section named by its IDName, over the defaults the constructor set. It also resolves the held
// particle type to an index and the behaviour name to an enum value.
GUID CLSID_ParticleSystemTypeClass = {
    0x703E044A, 0x0FB1, 0x11D2, {0x81, 0x72, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_FIND_DEFINED(ParticleSystemTypeClass, ParticleSystemTypes)
TYPE_CLASS_COM_BASE_DEFINED(ParticleSystemTypeClass, ObjectTypeClass, ParticleSystemTypes,
                            RTTI_PARTICLESYSTEMTYPE, CLSID_ParticleSystemTypeClass)

bool ParticleSystemTypeClass::Create_And_Place(Cell const&, HouseClass*) const {
    return false;
}

// Makes no object and returns null whatever the house, so a caller going through the base class
// must handle null.
ObjectClass* ParticleSystemTypeClass::Create_One_Of(HouseClass*) const {
    return nullptr;
}

// Matches without regard to case; a null or unknown name gives PSYSTEM_BEHAVIOR_NONE.
ParticleSystemBehaviorType Particle_System_Behavior_From_Name(char const* name) {
    // The position in this table is cast straight to the enum, so the order must follow
    // ParticleSystemBehaviorType: "gas" matches entry 1 and returns the enum value 1. A new
    // behaviour needs its name at the matching place.
    static char const* const names[] = {"Smoke", "Gas", "Fire", "Spark", "Railgun"};
    if (name == nullptr) return PSYSTEM_BEHAVIOR_NONE;
    for (int i = 0; i < int(sizeof names / sizeof names[0]); ++i) {
        if (strcasecmp(name, names[i]) == 0) return ParticleSystemBehaviorType(i);
    }
    return PSYSTEM_BEHAVIOR_NONE;
}

// These values stand for any key a section leaves out, since Read_INI passes the current field as
// the default for most keys. HoldsWhat starts at -1, the index that means no type.
ParticleSystemTypeClass::ParticleSystemTypeClass(char const* name)
    : ObjectTypeClass(name), HoldsWhat(-1), Spawns(false), SpawnFrames(1), Slowdown(0.0f), ParticleCap(50),
      SpawnRadius(0), SpawnCutoff(0.0f), SpawnTranslucencyCutoff(0.0f), BehavesLike(PSYSTEM_BEHAVIOR_NONE),
      Lifetime(-1), SpawnDirection(0.0f, 0.0f, 0.0f), ParticlesPerCoord(0.1), SpiralDeltaPerCoord(0.1),
      SpiralRadius(25.0), PositionPerturbationCoefficient(0.0), MovementPerturbationCoefficient(0.0),
      VelocityPerturbationCoefficient(0.0), SpawnSparkPercentage(0.0), SparkSpawnFrames(0), LightSize(0),
      LaserColor(0, 0, 0), Laser(false), OneFrameLight(false) {
    Enter_Type_List(this, ParticleSystemTypes);
    JoinsLogicList = true;
}

// Only passes the marker to the base: unlike the constructor above, it sets no field here and does
// not enter the type in the list.
ParticleSystemTypeClass::ParticleSystemTypeClass(NoInitClass const& noinit) : ObjectTypeClass(noinit) {}

ParticleSystemTypeClass::~ParticleSystemTypeClass() {
    Leave_Type_List(this, ParticleSystemTypes, ParticleSystemTypeClass_Names);
}

int ParticleSystemTypeClass::From_Name(char const* name) {
    if (name == nullptr || name[0] == '\0' || strcasecmp(name, "<none>") == 0) return -1;
    int const found = ParticleSystemTypeClass_Names.Find(ParticleSystemTypes, name);
    if (found >= 0) return found;
    ParticleSystemTypeClass* type = new ParticleSystemTypeClass(name);
    return Entered_Index(type, ParticleSystemTypes);
}

// A pure lookup that never adds to the list, for callers that must not create a type by asking.
int ParticleSystemTypeClass::Index_Of(char const* name) {
    if (name == nullptr || name[0] == '\0') return -1;
    return ParticleSystemTypeClass_Names.Find(ParticleSystemTypes, name);
}

char const* ParticleSystemTypeClass::Name_From(int index) {
    if (index < 0 || index >= ParticleSystemTypes.Count()) return "<none>";
    return ParticleSystemTypes[index]->IDName;
}

// Starts from AbstractTypeClass, not the direct base ObjectTypeClass. The fields after Lifetime,
// such as the spiral, laser and light settings, do not enter the sum. The order of the calls is
// part of the result.
void ParticleSystemTypeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractTypeClass::Compute_CRC(crc);
    crc(HoldsWhat);
    crc(Spawns);
    crc(SpawnFrames);
    crc(Slowdown);
    crc(ParticleCap);
    crc(SpawnRadius);
    crc(SpawnCutoff);
    crc(SpawnTranslucencyCutoff);
    crc(int(BehavesLike));
    crc(Lifetime);
}

// Stops before touching its own fields when the base class refuses the section.
bool ParticleSystemTypeClass::Read_INI(HXINIClass& ini) {
    if (!ObjectTypeClass::Read_INI(ini)) return false;
    char const* section = IDName;
    char name[64];
    // An absent key looks up the empty name, which makes that type the first time.
    ini.Get_String(section, "HoldsWhat", "", name, sizeof name);
    HoldsWhat = ParticleTypeClass::From_Name(name);
    Spawns = ini.Get_Bool(section, "Spawns", Spawns);
    SpawnFrames = ini.Get_Int(section, "SpawnFrames", SpawnFrames);
    // A spark burst makes up to this many particles at once.
    ParticleCap = Bound_Int(ini, section, "ParticleCap", ini.Get_Int(section, "ParticleCap", ParticleCap), 0,
                            BOUND_MADE_AT_ONCE, "effects");
    SpawnRadius = ini.Get_Int(section, "SpawnRadius", SpawnRadius);
    Slowdown = float(ini.Get_Float(section, "Slowdown", Slowdown));
    SpawnCutoff = float(ini.Get_Float(section, "SpawnCutoff", SpawnCutoff));
    SpawnTranslucencyCutoff =
        float(ini.Get_Float(section, "SpawnTranslucencyCutoff", SpawnTranslucencyCutoff));
    Lifetime = ini.Get_Int(section, "Lifetime", Lifetime);
    ini.Get_String(section, "BehavesLike", "", name, sizeof name);
    // Unlike the numeric keys, the behaviour is not kept from an earlier read: it is set anew each
    // time, and an unrecognised name resets it to PSYSTEM_BEHAVIOR_NONE.
    BehavesLike = Particle_System_Behavior_From_Name(name);
    SpawnDirection = Read_Vector(ini, section, "SpawnDirection", SpawnDirection);
    ParticlesPerCoord = ini.Get_Float(section, "ParticlesPerCoord", ParticlesPerCoord);
    // A railgun's beads stand on whole leptons of its beam: a second bead per lepton stands on a
    // point already taken.
    if (!(ParticlesPerCoord >= 0.0 && ParticlesPerCoord <= 1.0)) {
        // The negated test above also catches a NaN, which fails both comparisons and ends up as 0
        // here. So 2.5 becomes 1, while -0.5 becomes 0.
        double const used = ParticlesPerCoord > 1.0 ? 1.0 : 0.0;
        std::fprintf(stderr, "effects: %s: [%s] ParticlesPerCoord %g is outside 0 to 1; %g is used\n",
                     Bound_File_Name(ini), section, ParticlesPerCoord, used);
        ParticlesPerCoord = used;
    }
    SpiralDeltaPerCoord = ini.Get_Float(section, "SpiralDeltaPerCoord", SpiralDeltaPerCoord);
    SpiralRadius = ini.Get_Float(section, "SpiralRadius", SpiralRadius);
    PositionPerturbationCoefficient =
        ini.Get_Float(section, "PositionPerturbationCoefficient", PositionPerturbationCoefficient);
    MovementPerturbationCoefficient =
        ini.Get_Float(section, "MovementPerturbationCoefficient", MovementPerturbationCoefficient);
    VelocityPerturbationCoefficient =
        ini.Get_Float(section, "VelocityPerturbationCoefficient", VelocityPerturbationCoefficient);
    Laser = ini.Get_Bool(section, "Laser", Laser);
    LaserColor = ini.Get_RGBClass(section, "LaserColor", LaserColor);
    SparkSpawnFrames = ini.Get_Int(section, "SparkSpawnFrames", SparkSpawnFrames);
    LightSize = ini.Get_Int(section, "LightSize", LightSize);
    OneFrameLight = ini.Get_Bool(section, "OneFrameLight", OneFrameLight);
    SpawnSparkPercentage = ini.Get_Float(section, "SpawnSparkPercentage", SpawnSparkPercentage);
    return true;
}
