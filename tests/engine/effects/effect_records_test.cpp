// The saved effect objects: light sources, alpha light images, building searchlights, particles
// and particle systems: their kinds and identifiers, their lists, the factory's empty objects,
// their checksums, what they let go of, and their records in both layouts, whole and cut.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/alphashp.h"
#include "effects/blight.h"
#include "effects/lightsrc.h"
#include "effects/particle.h"
#include "effects/psys.h"
#include "effects/psystype.h"
#include "effects/ptype.h"
#include "files/crc.h"
#include "objects/tracker.h"
#include "save/register.h"
#include "tests/engine/units/units_test_support.h"

namespace {

using tv2test::Bytes;

struct EffectRecords : tv2test::UnitsWorld {
    // The lists are emptied from the end, and the loops finish because a destructor takes its
    // object off its list. Systems go first, since a deleted system destroys the particles it
    // holds; the particle loop then takes those left. A test may therefore leave listed objects
    // from the factory behind.
    void TearDown() override {
        while (ParticleSystems.Count() > 0) delete ParticleSystems[ParticleSystems.Count() - 1];
        while (Particles.Count() > 0) delete Particles[Particles.Count() - 1];
        while (BuildingLights.Count() > 0) delete BuildingLights[BuildingLights.Count() - 1];
        while (AlphaShapes.Count() > 0) delete AlphaShapes[AlphaShapes.Count() - 1];
        while (LightSources.Count() > 0) delete LightSources[LightSources.Count() - 1];
        Process_Deferred_Deletion();
        UnitsWorld::TearDown();
    }

    // What a load of `bytes` gave for a pointer saved as `pointer`, in the layout of `windows`.
    static LONGLONG Old(bool windows, void const* pointer) {
        // Gives the number under which a saved pointer is announced to Swizzler: the address
        // itself for the native layout, an id made from it for the Windows one. The layout must be
        // the one the bytes were saved in, or the waiting pointers are not matched.
        return windows ? LONGLONG(tv2port::pointer_id(pointer))
                       : LONGLONG(reinterpret_cast<uintptr_t>(pointer));
    }

    // The object the class's factory makes for a load, as the saved game asks for it by identifier.
    template <class T> static T* Made_By_Factory() {
        TClassFactory<T>* factory = new TClassFactory<T>();
        // This reference is given back by Release below; the object made outlives the factory's
        // use.
        factory->AddRef();
        void* made = nullptr;
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, &made), S_OK);
        factory->Release();
        // The void pointer is first read as the interface it was handed out as, and then cast
        // through the base to T, so that the compiler can adjust the address at each stage. A
        // failed creation leaves made null, and null passes through the casts unchanged.
        return static_cast<T*>(static_cast<AbstractClass*>(static_cast<IPersistStream*>(made)));
    }
};

GUID Guid(unsigned a, unsigned short b, unsigned short c, std::vector<unsigned char> const& d) {
    GUID id{a, b, c, {}};
    std::memcpy(id.Data4, d.data(), 8);
    return id;
}

// Kinds and identifiers as the saved games and the checksum know them.
TEST_F(EffectRecords, EachClassHasItsKindIdentifierAndSizeAndTheFactoryMakesItListed) {
    // One row for a class: make gives a listed object and listed counts the list it belongs in.
    // The kind numbers and identifiers are written out, not taken from the engine's constants, so
    // a change to those shows up as a failure.
    struct Case {
        char const* what;
        std::function<AbstractClass*()> make;
        int rtti;
        GUID id;
        int size;
        std::function<int()> listed;
    };
    Case const cases[] = {
        {"light source", [] { return Made_By_Factory<LightSourceClass>(); }, 54,
         Guid(0x6F9C48F0, 0x1207, 0x11D2, {0x81, 0x74, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}),
         int(sizeof(LightSourceClass)), [] { return LightSources.Count(); }},
        {"alpha image", [] { return Made_By_Factory<AlphaShapeClass>(); }, 62,
         Guid(0x623C7584, 0x74E7, 0x11D2, {0xB8, 0xF5, 0x00, 0x60, 0x08, 0xC8, 0x09, 0xED}),
         int(sizeof(AlphaShapeClass)), [] { return AlphaShapes.Count(); }},
        {"searchlight", [] { return Made_By_Factory<BuildingLightClass>(); }, 19,
         Guid(0x54822258, 0xD8A8, 0x11D1, {0xB4, 0x62, 0x00, 0x60, 0x97, 0xC6, 0xA9, 0x79}),
         int(sizeof(BuildingLightClass)), [] { return BuildingLights.Count(); }},
        {"particle", [] { return Made_By_Factory<ParticleClass>(); }, 22,
         Guid(0x0E272DCC, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}),
         int(sizeof(ParticleClass)), [] { return Particles.Count(); }},
        {"particle system", [] { return Made_By_Factory<ParticleSystemClass>(); }, 24,
         Guid(0x0E272DC8, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}),
         int(sizeof(ParticleSystemClass)), [] { return ParticleSystems.Count(); }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        int const before = c.listed();
        AbstractClass* thing = c.make();
        ASSERT_NE(thing, nullptr);
        EXPECT_EQ(c.listed(), before + 1);
        EXPECT_EQ(int(thing->Fetch_RTTI()), c.rtti);
        EXPECT_EQ(thing->Fetch_Object_Size(), c.size);
        CLSID id{};
        EXPECT_EQ(thing->GetClassID(&id), S_OK);
        EXPECT_EQ(id, c.id);
        // A null target is refused with an error code instead of being written through.
        EXPECT_EQ(thing->GetClassID(nullptr), E_POINTER);
        delete thing;
        EXPECT_EQ(c.listed(), before);
    }
    // The particle and system types' identifiers, and their kinds.
    ParticleTypeClass ptype("DPT");
    ParticleSystemTypeClass stype("DPST");
    CLSID id{};
    ASSERT_EQ(ptype.GetClassID(&id), S_OK);
    // The two type identifiers differ only in the last digit of the first group, B for the
    // particle type and A for the system type, so they are easily swapped.
    EXPECT_EQ(id, Guid(0x703E044B, 0x0FB1, 0x11D2, {0x81, 0x72, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}));
    ASSERT_EQ(stype.GetClassID(&id), S_OK);
    EXPECT_EQ(id, Guid(0x703E044A, 0x0FB1, 0x11D2, {0x81, 0x72, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}));
    // A type's kind is one above that of its objects: 22 and 23 for particles, 24 and 25 for
    // systems.
    EXPECT_EQ(int(ptype.Fetch_RTTI()), 23);
    EXPECT_EQ(int(stype.Fetch_RTTI()), 25);
}

TEST_F(EffectRecords, TheEmptyObjectsStartAsTheirLoadsExpect) {
    LightSourceClass* light = Made_By_Factory<LightSourceClass>();
    EXPECT_EQ(light->Intensity, 0);
    EXPECT_EQ(light->Location, COORD_NONE);
    EXPECT_EQ(light->Visibility, 0);
    EXPECT_FALSE(light->IsActive);
    // The arguments are place, visibility, intensity and the red, green and blue tints, so this
    // light has visibility 512 and intensity 500.
    LightSourceClass lit(Coord(100, 200, 0), 512, 500, 10, 20, 30);
    EXPECT_EQ(lit.DetailLevel, 2);
    EXPECT_FALSE(lit.IsActive) << "the owner switches it on";

    BuildingLightClass* searchlight = Made_By_Factory<BuildingLightClass>();
    EXPECT_EQ(searchlight->Behavior, LIGHT_BEHAVIOR_NONE);
    EXPECT_EQ(searchlight->ArcStart, COORD_NONE);
    EXPECT_EQ(searchlight->Owner, nullptr);
    EXPECT_EQ(searchlight->In_Which_Layer(), LAYER_AIR);
    EXPECT_EQ(searchlight->Class_Of(), nullptr);
    // A name put in or taken out before Follow would shift it from entry 3.
    EXPECT_STREQ(LightBehaviorNames[0], "None (Invisible)");
    EXPECT_STREQ(LightBehaviorNames[3], "Follow");

    ParticleClass* particle = Made_By_Factory<ParticleClass>();
    EXPECT_EQ(particle->GasVelocity.Z, -1.0f);
    EXPECT_EQ(particle->TargetCoord, COORD_NONE);
    EXPECT_EQ(particle->In_Which_Layer(), LAYER_AIR);
    Cell const* cells = particle->Occupy_List();
    // The list ends at this cell value, so finding it in the first place means the list is empty.
    EXPECT_EQ(cells[0], Cell(0x7FFF, 0x7FFF)) << "particles occupy no cell";

    ParticleSystemClass* system = Made_By_Factory<ParticleSystemClass>();
    EXPECT_EQ(system->In_Which_Layer(), LAYER_GROUND);
    EXPECT_EQ(system->ParticleList.Count(), 0);
    // An empty list alone does not make a system inactive; it must also be marked for deletion, as
    // after Delete_Me.
    EXPECT_FALSE(system->Is_Inactive());
    system->Delete_Me();
    EXPECT_TRUE(system->Is_Inactive()) << "to be deleted with no particle left";
}

// 127 is normal brightness on both sides: the product over 127, capped at 255.
TEST_F(EffectRecords, TheBrightnessTableMultipliesAroundOneHundredAndTwentySeven) {
    AlphaShapeClass::BrightnessCalculated = false;
    // The table is static and may be filled already. Clearing the flag and spoiling the bytes with
    // 0xAA makes sure the values below come from this image's fill.
    std::memset(AlphaShapeClass::BrightnessTable, 0xAA, sizeof AlphaShapeClass::BrightnessTable);
    AlphaShapeClass* image = Made_By_Factory<AlphaShapeClass>();
    EXPECT_TRUE(AlphaShapeClass::BrightnessCalculated) << "the first image fills it";
    struct Case {
        int image, buffer, result;
    };
    // The quotient is cut down to a whole number, then capped: 100 * 100 / 127 = 78.7 gives 78,
    // and 128 * 254 / 127 = 256 gives 255. A 0 on either side gives 0.
    for (Case const& c : {Case{127, 127, 127}, Case{254, 127, 254}, Case{255, 255, 255}, Case{0, 200, 0},
                          Case{200, 0, 0}, Case{64, 127, 64}, Case{128, 254, 255}, Case{100, 100, 78}}) {
        // A row of 256 buffer levels belongs to one image level: image 254 over buffer 127 is at
        // 254 * 256 + 127 = 65151.
        EXPECT_EQ(AlphaShapeClass::BrightnessTable[c.image * 256 + c.buffer], c.result)
            << c.image << " over " << c.buffer;
    }
    delete image;
}

// An image's share is the base's, then its position and size; a searchlight's the object's,
// then its sweep and the ids of its target and owner.
TEST_F(EffectRecords, TheChecksumsTakeTheFieldsInTheirOrder) {
    AlphaShapeClass* image = Made_By_Factory<AlphaShapeClass>();
    // The four values differ, so two fields fed in the wrong order would change the checksum.
    image->PixelX = 11;
    image->PixelY = -12;
    image->Width = 30;
    image->Height = 40;
    CRCEngine expected;
    expected(image->ID);
    expected(image->Dirty);
    for (int value : {11, -12, 30, 40}) expected(value);
    CRCEngine got;
    image->Compute_CRC(got);
    EXPECT_EQ(got.Value(), expected.Value());

    LightSourceClass light(Coord(1, 2, 3), 4, 5, 6, 7, 8);
    CRCEngine base;
    base(light.ID);
    base(light.Dirty);
    CRCEngine light_crc;
    light.Compute_CRC(light_crc);
    EXPECT_EQ(light_crc.Value(), base.Value()) << "no field of the light enters it";

    BuildingLightClass* searchlight = Made_By_Factory<BuildingLightClass>();
    searchlight->Angle = 0.25;
    searchlight->ArcCenter = Coord(1, 2, 3);
    searchlight->ArcStart = Coord(4, 5, 6);
    searchlight->Velocity = -0.005;
    searchlight->IsSweepingUp = true;
    searchlight->Behavior = LIGHT_BEHAVIOR_CIRCLE;
    searchlight->Target = Made_By_Factory<ParticleClass>();
    searchlight->Target->ID = 77;
    CRCEngine object;
    // The qualified call feeds just the object's part, without the virtual dispatch that would run
    // the searchlight's own version.
    searchlight->ObjectClass::Compute_CRC(object);
    object(0.25);
    for (int value : {1, 2, 3, 4, 5, 6}) object(value);
    object(-0.005);
    object(true);
    object(2);
    // The target enters by its ID, not its address, which can differ from run to run. The owner is
    // null here and adds nothing, so this is the last value.
    object(77);
    CRCEngine sweep;
    searchlight->Compute_CRC(sweep);
    EXPECT_EQ(sweep.Value(), object.Value());
}

// A particle going leaves its system's list at once; the owner going ends the system once its
// particles are gone; a system that goes destroys what it still holds, once each.
TEST_F(EffectRecords, SystemsLetGoOfDyingParticlesAndOwnersAndDestroyWhatTheyHold) {
    ParticleSystemClass* system = Made_By_Factory<ParticleSystemClass>();
    ParticleClass* first = Made_By_Factory<ParticleClass>();
    ParticleClass* second = Made_By_Factory<ParticleClass>();
    ParticleClass* third = Made_By_Factory<ParticleClass>();
    for (ParticleClass* p : {first, second, third}) {
        // Both directions of the link are set by hand: the particle names its system through
        // System, and the system holds its particles in ParticleList.
        p->System = system;
        system->ParticleList.Add(p);
    }
    delete second;
    ASSERT_EQ(system->ParticleList.Count(), 2);
    EXPECT_EQ(system->ParticleList[0], first);
    EXPECT_EQ(system->ParticleList[1], third);

    ParticleSystemClass* owner = Made_By_Factory<ParticleSystemClass>();
    system->Owner = owner;
    system->Target = owner;
    // Detach with the owner clears both fields that name it and marks the system. Two particles
    // are still held, so it is not yet inactive.
    system->Detach(owner, true);
    EXPECT_EQ(system->Owner, nullptr);
    EXPECT_EQ(system->Target, nullptr);
    EXPECT_TRUE(system->ToDelete);
    EXPECT_FALSE(system->Is_Inactive()) << "its particles play out first";

    int const particles = Particles.Count();
    delete system;
    // The first and third particles went with the system, and the second was deleted before the
    // count was taken: two fewer.
    EXPECT_EQ(Particles.Count(), particles - 2);
    // The particles are gone, so their addresses are only searched for; ID gives -1 for what is
    // not in the list.
    EXPECT_EQ(Particles.ID(first), -1);
    EXPECT_EQ(Particles.ID(third), -1);

    AlphaShapeClass* image = Made_By_Factory<AlphaShapeClass>();
    image->Owner = owner;
    delete owner;
    EXPECT_TRUE(image->IsOwnerGone) << "the owner going only marks the image";
}

// Runs the trip once for each layout; the parameter is true for the Windows one.
struct EffectImages : EffectRecords, ::testing::WithParamInterface<bool> {};

// Every member comes back; pointers only through the fix-ups of what was announced.
TEST_P(EffectImages, ATripKeepsEveryMember) {
    bool const windows = GetParam();
    // These originals stay alive through the load, so the new objects must lie at other addresses
    // and a pointer left as it was saved cannot pass for a fixed one.
    ParticleSystemTypeClass* stype = new ParticleSystemTypeClass("DSYS");
    ParticleTypeClass* ptype = new ParticleTypeClass("DPART");
    ParticleSystemClass* owner = Made_By_Factory<ParticleSystemClass>();

    LightSourceClass light(Coord(300, 400, 50), 700, 450, -20, 30, 1200);
    light.DetailLevel = 0;
    light.IsActive = false;
    // The second argument is COM's fClearDirty; FALSE asks Save to leave the dirty state as it is.
    Bytes const light_bytes =
        tv2test::Saved_In(windows, [&](IStream* stream) { return light.Save(stream, FALSE); });

    AlphaShapeClass* image = Made_By_Factory<AlphaShapeClass>();
    image->Owner = owner;
    image->PixelX = 120;
    image->PixelY = -33;
    image->Width = 60;
    image->Height = 48;
    image->IsOwnerGone = true;
    Bytes const image_bytes =
        tv2test::Saved_In(windows, [&](IStream* stream) { return image->Save(stream, FALSE); });

    BuildingLightClass* searchlight = Made_By_Factory<BuildingLightClass>();
    searchlight->Angle = -0.125;
    searchlight->ArcCenter = Coord(10, 20, 30);
    searchlight->ArcStart = Coord(40, 50, 60);
    // The double next below 0.05; a trip through float or a short decimal would give back another
    // value.
    searchlight->Velocity = 0.049999999999999996;
    searchlight->IsSweepingUp = true;
    searchlight->Behavior = LIGHT_BEHAVIOR_FOLLOW;
    searchlight->Target = owner;
    // Only the address of this unit matters: it is saved and later announced as something else.
    std::unique_ptr<UnitClass> techno = std::make_unique<UnitClass>();
    searchlight->Owner = techno.get();
    Bytes const searchlight_bytes =
        tv2test::Saved_In(windows, [&](IStream* stream) { return searchlight->Save(stream, FALSE); });

    ParticleClass* particle = Made_By_Factory<ParticleClass>();
    particle->Type = ptype;
    particle->Color = RGBClass(1, 2, 3);
    particle->ColorIndex = 4;
    particle->ColorFraction = 0.375;
    particle->Drift = TPoint3D<int>(-2, 2, -5);
    particle->GasVelocity = TPoint3D<float>(0.5f, -0.25f, -2.0f);
    particle->Velocity = 7.5f;
    particle->TargetCoord = Coord(9, 8, 7);
    particle->StartCoord = Coord(6, 5, 4);
    particle->Step = TPoint3D<int>(3, -3, 1);
    particle->Direction = TPoint3D<float>(0.6f, 0.8f, 0.0f);
    particle->Position = TPoint3D<float>(6.5f, 5.5f, 4.5f);
    particle->System = owner;
    // The highest value of an unsigned 16-bit number; read back as a signed one it would be -1.
    particle->Lifetime = 65535;
    particle->DamageCountdown = 12;
    particle->StateAdvance = -3;
    particle->State = 17;
    particle->Translucency = 50;
    particle->ToDelete = true;
    Bytes const particle_bytes =
        tv2test::Saved_In(windows, [&](IStream* stream) { return particle->Save(stream, FALSE); });

    ParticleSystemClass* system = Made_By_Factory<ParticleSystemClass>();
    system->Type = stype;
    system->OwnerOffset = TPoint3D<int>(-10, 20, 30);
    system->ParticleList.Add(particle);
    // A repeated entry must survive the trip, since the load does not sort the list out;
    // Post_Load_Game does that.
    system->ParticleList.Add(particle);
    system->TargetCoord = Coord(1000, 2000, 300);
    system->Owner = owner;
    system->Target = ptype;
    system->SpawnTimer = 3.5f;
    system->Lifetime = 99;
    system->SparkCountdown = 4;
    system->Flicker = 41;
    system->ToDelete = true;
#if TV2_EDITION_QM
    // No house is needed, because the test only has the address saved, fixed up and compared.
    system->OwnerHouse = reinterpret_cast<HouseClass*>(owner);
#endif
    Bytes const system_bytes =
        tv2test::Saved_In(windows, [&](IStream* stream) { return system->Save(stream, FALSE); });

    testing::internal::CaptureStderr();
    LightSourceClass* light_back = Made_By_Factory<LightSourceClass>();
    AlphaShapeClass* image_back = Made_By_Factory<AlphaShapeClass>();
    BuildingLightClass* searchlight_back = Made_By_Factory<BuildingLightClass>();
    ParticleClass* particle_back = Made_By_Factory<ParticleClass>();
    ParticleSystemClass* system_back = Made_By_Factory<ParticleSystemClass>();
    auto const load = [&](Bytes const& bytes, AbstractClass* into) {
        return tv2test::Loaded_In(bytes, windows, [&](IStream* stream) { return into->Load(stream); });
    };
    ASSERT_EQ(load(light_bytes, light_back), S_OK);
    ASSERT_EQ(load(image_bytes, image_back), S_OK);
    ASSERT_EQ(load(searchlight_bytes, searchlight_back), S_OK);
    // Loading the particle also announces it under its old address, which is how the system's list
    // entries are resolved without a Here_I_Am for it below.
    ASSERT_EQ(load(particle_bytes, particle_back), S_OK);
    ASSERT_EQ(load(system_bytes, system_back), S_OK);
    EXPECT_EQ(image_back->Owner, nullptr) << "no pointer before its fix-up";
    // The things pointed at are announced at new places, as a loaded game's are.
    ParticleSystemClass* new_owner = Made_By_Factory<ParticleSystemClass>();
    ParticleSystemTypeClass* new_stype = new ParticleSystemTypeClass("DSYS2");
    ParticleTypeClass* new_ptype = new ParticleTypeClass("DPART2");
    // Here_I_Am pairs an old number with a new object. The pairs must be in before Process_Tables,
    // which writes the new addresses into the fields that wait for them.
    Swizzler.Here_I_Am(Old(windows, owner), new_owner);
    Swizzler.Here_I_Am(Old(windows, stype), new_stype);
    Swizzler.Here_I_Am(Old(windows, ptype), new_ptype);
    // A techno's saved address names a type in the loaded game.
    Swizzler.Here_I_Am(Old(windows, techno.get()), new_stype);
    Swizzler.Process_Tables();
    testing::internal::GetCapturedStderr();

    EXPECT_EQ(light_back->Intensity, 450);
    EXPECT_EQ(light_back->TintRed, -20);
    EXPECT_EQ(light_back->TintGreen, 30);
    EXPECT_EQ(light_back->TintBlue, 1200);
    EXPECT_EQ(light_back->DetailLevel, 0);
    EXPECT_EQ(light_back->Location, Coord(300, 400, 50));
    EXPECT_EQ(light_back->Visibility, 700);
    EXPECT_FALSE(light_back->IsActive);

    // Compared after a cast to the field's type, since a base may lie at another address than the
    // object that has it.
    EXPECT_EQ(image_back->Owner, static_cast<ObjectClass*>(new_owner));
    EXPECT_EQ(image_back->PixelX, 120);
    EXPECT_EQ(image_back->PixelY, -33);
    EXPECT_EQ(image_back->Width, 60);
    EXPECT_EQ(image_back->Height, 48);
    EXPECT_EQ(image_back->Shape, nullptr) << "taken from the owner at the next draw";
    EXPECT_TRUE(image_back->IsOwnerGone);

    EXPECT_EQ(searchlight_back->Angle, -0.125);
    EXPECT_EQ(searchlight_back->ArcCenter, Coord(10, 20, 30));
    EXPECT_EQ(searchlight_back->ArcStart, Coord(40, 50, 60));
    EXPECT_EQ(searchlight_back->Velocity, 0.049999999999999996);
    EXPECT_TRUE(searchlight_back->IsSweepingUp);
    EXPECT_EQ(searchlight_back->Behavior, LIGHT_BEHAVIOR_FOLLOW);
    EXPECT_EQ(searchlight_back->Target, static_cast<ObjectClass*>(new_owner));
    // The fix-up goes by number and does not look at kinds, so a techno field now names a type.
    // Both sides are compared as plain addresses because the classes are unrelated, and the field
    // must not be used as a techno before Post_Load_Game has cleared it.
    EXPECT_EQ(static_cast<void*>(searchlight_back->Owner), static_cast<void*>(new_stype));
    // The unit is freed when techno leaves scope, before TearDown deletes this searchlight, so the
    // searchlight must not keep naming it.
    searchlight->Owner = nullptr;

    EXPECT_EQ(particle_back->Type, new_ptype);
    EXPECT_EQ(particle_back->Color, RGBClass(1, 2, 3));
    EXPECT_EQ(particle_back->ColorIndex, 4);
    EXPECT_EQ(particle_back->ColorFraction, 0.375);
    EXPECT_EQ(particle_back->Drift, TPoint3D<int>(-2, 2, -5));
    EXPECT_EQ(particle_back->GasVelocity, TPoint3D<float>(0.5f, -0.25f, -2.0f));
    EXPECT_EQ(particle_back->Velocity, 7.5f);
    EXPECT_EQ(particle_back->TargetCoord, Coord(9, 8, 7));
    EXPECT_EQ(particle_back->StartCoord, Coord(6, 5, 4));
    EXPECT_EQ(particle_back->Step, TPoint3D<int>(3, -3, 1));
    EXPECT_EQ(particle_back->Direction, TPoint3D<float>(0.6f, 0.8f, 0.0f));
    EXPECT_EQ(particle_back->Position, TPoint3D<float>(6.5f, 5.5f, 4.5f));
    EXPECT_EQ(particle_back->System, new_owner);
    EXPECT_EQ(particle_back->Lifetime, 65535);
    EXPECT_EQ(particle_back->DamageCountdown, 12);
    EXPECT_EQ(particle_back->StateAdvance, -3);
    EXPECT_EQ(particle_back->State, 17);
    EXPECT_EQ(particle_back->Translucency, 50);
    EXPECT_TRUE(particle_back->ToDelete);

    EXPECT_EQ(system_back->Type, new_stype);
    EXPECT_EQ(system_back->OwnerOffset, TPoint3D<int>(-10, 20, 30));
    EXPECT_EQ(system_back->TargetCoord, Coord(1000, 2000, 300));
    EXPECT_EQ(system_back->Owner, static_cast<AbstractClass*>(new_owner));
    EXPECT_EQ(system_back->Target, static_cast<AbstractClass*>(new_ptype));
    EXPECT_EQ(system_back->SpawnTimer, 3.5f);
    EXPECT_EQ(system_back->Lifetime, 99);
    EXPECT_EQ(system_back->SparkCountdown, 4);
    EXPECT_EQ(system_back->Flicker, 41);
    EXPECT_TRUE(system_back->ToDelete);
#if TV2_EDITION_QM
    EXPECT_EQ(static_cast<void*>(system_back->OwnerHouse), static_cast<void*>(new_owner));
#endif
    // The loaded particle announced itself: both entries name it, as saved.
    ASSERT_EQ(system_back->ParticleList.Count(), 2);
    EXPECT_EQ(system_back->ParticleList[0], particle_back);
    EXPECT_EQ(system_back->ParticleList[1], particle_back);

    // The end of the load keeps only things of the fields' kinds and a system's own particles.
    system_back->ParticleList.Clear();
    // The old system is still alive and its list names a particle of another system. With both
    // lists cleared, the entries added next are the only ones to judge in these two.
    system->ParticleList.Clear();
    particle_back->System = system_back;
    system_back->ParticleList.Add(particle_back);
    system_back->ParticleList.Add(particle_back);
    system_back->ParticleList.Add(particle);
    system_back->ParticleList.Add(reinterpret_cast<ParticleClass*>(new_owner));
    ParticleSystemClass::Post_Load_Game();
    // Of the four entries one stays: the repeat goes, particle goes because its System is owner,
    // and new_owner goes because it is a system and no particle.
    ASSERT_EQ(system_back->ParticleList.Count(), 1);
    EXPECT_EQ(system_back->ParticleList[0], particle_back);
    EXPECT_EQ(particle_back->Type, new_ptype);
    BuildingLightClass::Post_Load_Game();
    EXPECT_EQ(searchlight_back->Owner, nullptr) << "a type is no techno";
    EXPECT_EQ(searchlight_back->Target, static_cast<ObjectClass*>(new_owner));
    AlphaShapeClass::Post_Load_Game();
    EXPECT_EQ(image_back->Owner, static_cast<ObjectClass*>(new_owner));

    delete light_back;
}

// The suffix names the layout in the test's name, Native for false and Windows for true.
INSTANTIATE_TEST_SUITE_P(Layouts, EffectImages, ::testing::Values(false, true),
                         [](auto const& info) { return info.param ? "Windows" : "Native"; });

// Cut at any byte before a record ends, a load fails, queues nothing to fix up and leaves no
// list holding what the cut left.
TEST_F(EffectRecords, ARecordCutAnywhereFailsCleanly) {
    ParticleSystemClass* owner = Made_By_Factory<ParticleSystemClass>();
    ParticleClass* held = Made_By_Factory<ParticleClass>();
    struct Case {
        char const* what;
        // Here saved gives the object whose record is cut, and empty a fresh one to load into.
        // Apart from the light source, the saved objects name another one, so a cut after the
        // pointer tests that no fix-up request stays behind.
        std::function<AbstractClass*()> saved;
        std::function<AbstractClass*()> empty;
    };
    Case const cases[] = {
        {"light source", [] { return new LightSourceClass(Coord(1, 2, 3), 4, 5, 6, 7, 8); },
         [] { return Made_By_Factory<LightSourceClass>(); }},
        {"alpha image",
         [&] {
             AlphaShapeClass* image = Made_By_Factory<AlphaShapeClass>();
             image->Owner = owner;
             return image;
         },
         [] { return Made_By_Factory<AlphaShapeClass>(); }},
        {"searchlight",
         [&] {
             BuildingLightClass* light = Made_By_Factory<BuildingLightClass>();
             light->Target = owner;
             return light;
         },
         [] { return Made_By_Factory<BuildingLightClass>(); }},
        {"particle",
         [&] {
             ParticleClass* particle = Made_By_Factory<ParticleClass>();
             particle->System = owner;
             return particle;
         },
         [] { return Made_By_Factory<ParticleClass>(); }},
        {"particle system",
         [&] {
             ParticleSystemClass* system = Made_By_Factory<ParticleSystemClass>();
             system->Owner = owner;
             system->ParticleList.Add(held);
             system->ParticleList.Add(held);
             return system;
         },
         [] { return Made_By_Factory<ParticleSystemClass>(); }},
    };
    testing::internal::CaptureStderr();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        AbstractClass* saved = c.saved();
        Bytes const bytes =
            tv2test::Saved_In(false, [&](IStream* stream) { return saved->Save(stream, FALSE); });
        // A system destroys the particles it holds when deleted; its list is cleared first so that
        // held, entered twice, stays alive.
        if (saved->Fetch_RTTI() == RTTI_PARTICLESYSTEM)
            static_cast<ParticleSystemClass*>(saved)->ParticleList.Clear();
        delete saved;
        // A record of n bytes is loaded with 0 to n - 1 of them; the full length is left out
        // because it would load.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            AbstractClass* loaded = c.empty();
            Bytes const part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
            ASSERT_TRUE(FAILED(tv2test::Loaded_In(part, false, [&](IStream* stream) {
                return loaded->Load(stream);
            }))) << cut;
            // A request left waiting could later write into a field of the object deleted below.
            EXPECT_EQ(Swizzler.Requests.Count(), 0) << cut;
            if (loaded->Fetch_RTTI() == RTTI_PARTICLESYSTEM) {
                EXPECT_EQ(static_cast<ParticleSystemClass*>(loaded)->ParticleList.Count(), 0) << cut;
            }
            delete loaded;
            // Keeps one cut from depending on what the failed load before it left in the saving
            // code.
            tv2test::Reset_Saving();
        }
    }
    // The capture spans the whole loop, and its text is dropped, since failed loads are what the
    // test asks for.
    testing::internal::GetCapturedStderr();
}

} // namespace
