// Projectile types from outside: a rules text whose sections the types read (their art sections
// from the same text), and saved projectile types loaded from a stream. Whatever the input, the
// image name stays a bare stem inside its buffer and no pointer of the file survives the load.
#include <cstring>
#include <string>
#include <vector>

#include "combat/bullettype.h"
#include "combat/weapon.h"
#include "effects/animtype.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "objects/objtype.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// Each name must hold a zero byte somewhere in its own array. memchr is bounded by sizeof, so a
// name that fills the array is caught without reading past it.
void Check_Type(BulletTypeClass const& type) {
    if (std::memchr(type.IDName, 0, sizeof type.IDName) == nullptr) __builtin_trap();
    if (std::memchr(type.ImageName, 0, sizeof type.ImageName) == nullptr) __builtin_trap();
}

// Check_Type runs first, so the stem test only gets a string that ends inside its buffer.
void Check_Read(BulletTypeClass const& type) {
    Check_Type(type);
    if (!ObjectTypeClass::Is_Bare_Stem(type.ImageName)) __builtin_trap();
}

// Nothing announces an object while a record alone is loaded.
void Check_Loaded(BulletTypeClass const& type) {
    Check_Read(type);
    if (type.Trailer != nullptr || type.AirburstWeapon != nullptr || type.ShrapnelWeapon != nullptr)
        __builtin_trap();
}

// Each list is emptied from its end. The loops rely on a destructor taking its object out of the
// list; if Count() did not drop, they would never finish.
void Delete_Types() {
    while (BulletTypes.Count() > 0) delete BulletTypes[BulletTypes.Count() - 1];
    while (Weapons.Count() > 0) delete Weapons[Weapons.Count() - 1];
    while (AnimTypes.Count() > 0) delete AnimTypes[AnimTypes.Count() - 1];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Bit 4 selects the rules text and is tested first, so 5 takes that path too. Otherwise bit 1
    // decides whether a second record is read: 0 loads one, 1 loads two.
    uint8_t const mode = data[0];
    if (Rule == nullptr) Rule = new RulesClass;
    if ((mode & 4) != 0) {
        HXINIClass rules;
        BufferStraw straw(data + 1, int(size - 1));
        rules.Load(straw, false);
        // The same bytes are read again through a straw of their own, since the art sections sit
        // in the rules text. ArtINI outlives the call, so it is cleared both before this load and
        // at the end.
        BufferStraw art_straw(data + 1, int(size - 1));
        ArtINI.Clear();
        ArtINI.Load(art_straw, false);
        // Gives the read loop a type even when the text has no Projectiles list.
        BulletTypeClass::Find_Or_Make("FUZZSHOT");
        // A list names more projectiles; reading one may make weapons and animations.
        int const listed = rules.Entry_Count("Projectiles");
        for (int i = 0; i < listed && i < 64; ++i) {
            char name[128];
            rules.Get_String("Projectiles", rules.Get_Entry("Projectiles", i), "", name, sizeof name);
            BulletTypeClass::Find_Or_Make(name);
        }
        // Count() is asked again on each pass, so a type appended during a read is read as well.
        // The checks wait until all reads are done and see the final state.
        for (int i = 0; i < BulletTypes.Count(); ++i) BulletTypes[i]->Read_INI(rules);
        for (int i = 0; i < BulletTypes.Count(); ++i) Check_Read(*BulletTypes[i]);
        Delete_Types();
        ArtINI.Clear();
        return 0;
    }
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 1, data + size));
    {
        auto* type = new BulletTypeClass("FUZZTYPE");
        auto* second = new BulletTypeClass("FUZZNEXT");
        type->Load(&stream);
        // The results of Load are not looked at: the checks must hold after a failed or partial
        // load too. Without bit 1, the second type is checked as constructed.
        if ((mode & 1) != 0) second->Load(&stream);
        Check_Loaded(*type);
        Check_Loaded(*second);
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        Delete_Types();
    }
    return 0;
}

// The order matters: tv2_fuzz_growths takes the two-record seed by its index, 2.
FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    std::string const text = "[Projectiles]\r\n0=DBAD\r\n1=none\r\n[FUZZSHOT]\r\nImage=DSHELL\r\nArcing="
                             "yes\r\nROT=200\r\nAirburstWeapon=DFRAG\r\n"
                             "Elasticity=0.5\r\nColor=Gold\r\n[DSHELL]\r\nRotates=yes\r\nTrailer=DSMOKE\r\n"
                             "SpawnDelay=5\r\nAnimLow=300\r\nFlat=yes\r\n[DBAD]\r\nImage=..\\\\X\r\n";
    std::vector<uint8_t> read{4};
    read.insert(read.end(), text.begin(), text.end());
    seeds.push_back(read);

    if (Rule == nullptr) Rule = new RulesClass;
    // Trailer and AirburstWeapon are set so that the record is saved from a type with live
    // pointers, which Check_Loaded must find null after loading.
    auto* type = new BulletTypeClass("DSEED");
    type->Trailer = AnimTypeClass::Find_Or_Make("DSEEDTRAIL");
    type->AirburstWeapon = WeaponTypeClass::Find_Or_Make("DSEEDFRAG");
    type->ROT = 12;
    type->AnimRate = 3;
    std::vector<uint8_t> const bytes = tv2test::saved_bytes(*type);
    Delete_Types();
    std::vector<uint8_t> one{0};
    one.insert(one.end(), bytes.begin(), bytes.end());
    seeds.push_back(one);
    std::vector<uint8_t> two{1};
    two.insert(two.end(), bytes.begin(), bytes.end());
    two.insert(two.end(), bytes.begin(), bytes.end());
    seeds.push_back(two);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    std::vector<uint8_t> const record = tv2_fuzz_seeds()[2];
    std::vector<uint8_t> read{4};
    std::string const section = "[P]\r\nImage=Q\r\nTrailer=T\r\nAirburstWeapon=W\r\n";
    return {
        {"sizes: two records, then bytes to the limit", repeated(record, {0x5A}, base_bytes * size_t(scale))},
        {"sections: one projectile section after another",
         repeated(read, std::vector<uint8_t>(section.begin(), section.end()), base_bytes * size_t(scale))}};
}
