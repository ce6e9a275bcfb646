// The world effects' operations that later issues build: each says "not carried" once and then
// fails as the routine would. Constructors and destructors keep their lists right, so that no
// effect is ever left listed after it is gone.
#include "effects/alphashp.h"
#include "effects/blight.h"
#include "effects/ionblast.h"
#include "effects/ionstorm.h"
#include "effects/lightsrc.h"
#include "effects/linetrail.h"
#include "effects/particle.h"
#include "effects/psys.h"
#include "effects/psystype.h"
#include "effects/ptype.h"
#include "effects/spotlight.h"
#include "effects/worldfx.h"
#include "foundation/globals.h"
#include "foundation/standin.h"

IonBlastClass::IonBlastClass(Coord const& center) : Center(center), Age(0), IsQuiet(0) {
    NOT_CARRIED("IonBlastClass::IonBlastClass");
    IonBlasts.Add(this);
}

IonBlastClass::~IonBlastClass() {
    IonBlasts.Delete(this);
}

void IonBlastClass::AI() {
    NOT_CARRIED("IonBlastClass::AI");
}

void IonBlastClass::Draw_It() {
    NOT_CARRIED("IonBlastClass::Draw_It");
}

void IonBlastClass::Draw_All() {
    NOT_CARRIED("IonBlastClass::Draw_All");
}

void IonBlastClass::Clear_All() {
    NOT_CARRIED("IonBlastClass::Clear_All");
}

void Calculate_Index_To_Surface_LUT(int) {
    NOT_CARRIED("Calculate_Index_To_Surface_LUT");
}

Point2D Spiral_Index_To_Point(int) {
    NOT_CARRIED("Spiral_Index_To_Point");
    return Point2D{0, 0};
}

int Point_To_Spiral_Index(Point2D const&) {
    NOT_CARRIED("Point_To_Spiral_Index");
    return 0;
}

#if TV2_EDITION_QM
void ChronoScreenEffect::Start(int) {
    NOT_CARRIED("ChronoScreenEffect::Start");
}

void ChronoScreenEffect::Take_Snapshot() {
    NOT_CARRIED("ChronoScreenEffect::Take_Snapshot");
}

void ChronoScreenEffect::Draw_Swirl(bool) {
    NOT_CARRIED("ChronoScreenEffect::Draw_Swirl");
}

void ChronoScreenEffect::Draw_Swirl_565(unsigned short*, unsigned short const*, int, int, int, int, int) {
    NOT_CARRIED("ChronoScreenEffect::Draw_Swirl_565");
}

void ChronoScreenEffect::Free_Snapshot() {
    NOT_CARRIED("ChronoScreenEffect::Free_Snapshot");
}
#endif

void IonStormClass::Ion_Storm_Begin(int, int, Cell, HouseClass*) {
    NOT_CARRIED("IonStormClass::Ion_Storm_Begin");
}

void IonStormClass::Ion_Storm_Stop() {
    NOT_CARRIED("IonStormClass::Ion_Storm_Stop");
}

void IonStormClass::Set_Ion_Storm_Active(bool) {
    NOT_CARRIED("IonStormClass::Set_Ion_Storm_Active");
}

void IonStormClass::Lightning_Bolt(Cell) {
    NOT_CARRIED("IonStormClass::Lightning_Bolt");
}

void IonStormClass::Lightning_Strike(Coord) {
    NOT_CARRIED("IonStormClass::Lightning_Strike");
}

void IonStormClass::Set_Lighting(int, int, int, bool) {
    NOT_CARRIED("IonStormClass::Set_Lighting");
}

void IonStormClass::Update_Lighting() {
    NOT_CARRIED("IonStormClass::Update_Lighting");
}

void IonStormClass::Start_Nuke_Flash() {
    NOT_CARRIED("IonStormClass::Start_Nuke_Flash");
}

void IonStormClass::End_Nuke_Flash() {
    NOT_CARRIED("IonStormClass::End_Nuke_Flash");
}

#if TV2_EDITION_QM
bool LightningStorm::HasDeferment() {
    NOT_CARRIED("LightningStorm::HasDeferment");
    return Deferment > 0 || Active != 0;
}

void LightningStorm::PrintMessage() {
    NOT_CARRIED("LightningStorm::PrintMessage");
}

void PsyDom::Start(HouseClass*, Cell) {
    NOT_CARRIED("PsyDom::Start");
}

void PsyDom::Update() {
    NOT_CARRIED("PsyDom::Update");
}

void PsyDom::Fire() {
    NOT_CARRIED("PsyDom::Fire");
}
#endif

// The type's starting values and the list; no draw from the generator and no place on the map.
ParticleClass::ParticleClass(ParticleTypeClass const* type, Coord const& start, Coord const& target,
                             ParticleSystemClass* system)
    : ParticleClass() {
    NOT_CARRIED("ParticleClass::ParticleClass");
    Type = const_cast<ParticleTypeClass*>(type);
    TargetCoord = target;
    StartCoord = start;
    System = system;
    if (type != nullptr) {
        Velocity = type->Velocity;
        StateAdvance = type->StateAIAdvance;
        State = type->StartStateAI;
        Translucency = static_cast<unsigned char>(type->Translucency);
        DamageCountdown = static_cast<unsigned short>(type->MaxDC);
    }
}

void ParticleClass::Draw_It(Point2D const&, TRect<int> const&) {
    NOT_CARRIED("ParticleClass::Draw_It");
}

int ParticleClass::Shape_Number() const {
    NOT_CARRIED("ParticleClass::Shape_Number");
    return 0;
}

void ParticleClass::Behavior_AI() {
    NOT_CARRIED("ParticleClass::Behavior_AI");
}

void ParticleClass::Motion_AI() {
    NOT_CARRIED("ParticleClass::Motion_AI");
}

void ParticleClass::Gas_Behavior_AI() {
    NOT_CARRIED("ParticleClass::Gas_Behavior_AI");
}

void ParticleClass::Smoke_Behavior_AI() {
    NOT_CARRIED("ParticleClass::Smoke_Behavior_AI");
}

void ParticleClass::Fire_Behavior_AI() {
    NOT_CARRIED("ParticleClass::Fire_Behavior_AI");
}

void ParticleClass::Spark_Behavior_AI() {
    NOT_CARRIED("ParticleClass::Spark_Behavior_AI");
}

void ParticleClass::Railgun_Behavior_AI() {
    NOT_CARRIED("ParticleClass::Railgun_Behavior_AI");
}

void ParticleClass::Smoke_Motion_AI() {
    NOT_CARRIED("ParticleClass::Smoke_Motion_AI");
}

void ParticleClass::Gas_Motion_AI() {
    NOT_CARRIED("ParticleClass::Gas_Motion_AI");
}

void ParticleClass::Fire_Motion_AI() {
    NOT_CARRIED("ParticleClass::Fire_Motion_AI");
}

// The type's starting values and the list; no place on the map and no aim taken.
#if TV2_EDITION_QM
ParticleSystemClass::ParticleSystemClass(ParticleSystemTypeClass const* type, Coord const& coord,
                                         AbstractClass* target, AbstractClass* owner,
                                         Coord const& target_coord, HouseClass* house)
#else
ParticleSystemClass::ParticleSystemClass(ParticleSystemTypeClass const* type, Coord const& coord,
                                         AbstractClass* target, AbstractClass* owner,
                                         Coord const& target_coord)
#endif
    : ParticleSystemClass() {
    NOT_CARRIED("ParticleSystemClass::ParticleSystemClass");
    Type = const_cast<ParticleSystemTypeClass*>(type);
    Location = coord;
    TargetCoord = target_coord;
    Owner = owner;
    Target = owner == nullptr ? target : nullptr;
    Flicker = 29;
#if TV2_EDITION_QM
    OwnerHouse = house;
#endif
    if (type != nullptr) {
        SpawnTimer = float(type->SpawnFrames);
        Lifetime = type->Lifetime;
        SparkCountdown = type->SparkSpawnFrames;
    }
}

void ParticleSystemClass::AI() {
    NOT_CARRIED("ParticleSystemClass::AI");
}

void ParticleSystemClass::Draw_It(Point2D const&, TRect<int> const&) {
    NOT_CARRIED("ParticleSystemClass::Draw_It");
}

ParticleClass* ParticleSystemClass::Spawn_Particle(ParticleTypeClass*, Coord const&) {
    NOT_CARRIED("ParticleSystemClass::Spawn_Particle");
    return nullptr;
}

ParticleClass* ParticleSystemClass::Spawn_Held_Particle(Coord const&, Coord const&) {
    NOT_CARRIED("ParticleSystemClass::Spawn_Held_Particle");
    return nullptr;
}

ParticleClass* ParticleSystemClass::Spawn_Held_Particle_Random(Coord const&, Coord const&, int) {
    NOT_CARRIED("ParticleSystemClass::Spawn_Held_Particle_Random");
    return nullptr;
}

void ParticleSystemClass::Smoke_AI() {
    NOT_CARRIED("ParticleSystemClass::Smoke_AI");
}

void ParticleSystemClass::Gas_AI() {
    NOT_CARRIED("ParticleSystemClass::Gas_AI");
}

void ParticleSystemClass::Fire_AI() {
    NOT_CARRIED("ParticleSystemClass::Fire_AI");
}

void ParticleSystemClass::Spark_AI() {
    NOT_CARRIED("ParticleSystemClass::Spark_AI");
}

void ParticleSystemClass::Railgun_AI() {
    NOT_CARRIED("ParticleSystemClass::Railgun_AI");
}
