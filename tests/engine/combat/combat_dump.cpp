// tv2_combat_dump_<edition> RULES: reads RULES the way the rules reader makes and reads the combat
// types (the particle systems of [ParticleSystems], the warheads of [Warheads], the weapons the
// list [WeaponTypes] names in place of the techno types that would name them; every weapon reads
// its section, then every warhead), then prints the lists and every member and CRC of each warhead
// and weapon, one "ID.Member=value" line each, for comparison with combat_model.py.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "effects/psystype.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "tests/engine/combat/combat_values.h"
#include "tests/engine/rules/rules_world.h"

namespace {

bool Load(HXINIClass& ini, char const* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::stringstream text;
    text << file.rdbuf();
    std::string const bytes = text.str();
    BufferStraw straw(bytes.data(), int(bytes.size()));
    ini.Load(straw, false);
    return true;
}

template <class T> void Make_Listed(HXINIClass const& ini, char const* section) {
    int const count = ini.Entry_Count(section);
    for (int i = 0; i < count; ++i) {
        char name[128];
        if (ini.Get_String(section, ini.Get_Entry(section, i), "", name, sizeof name) > 0)
            T::Find_Or_Make(name);
    }
}

template <class T> void Put_List(char const* name, DynamicVectorClass<T*> const& list) {
    std::string text;
    for (int i = 0; i < list.Count(); ++i) text += (i ? "," : "") + std::string(list[i]->IDName);
    std::printf("%s=%s\n", name, text.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RULES\n", argv[0]);
        return 64;
    }
    HXINIClass ini;
    if (!Load(ini, argv[1])) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 66;
    }
    Make_Listed<ParticleSystemTypeClass>(ini, "ParticleSystems");
    Make_Listed<WarheadTypeClass>(ini, "Warheads");
    Make_Listed<WeaponTypeClass>(ini, "WeaponTypes");
    for (int i = 0; i < Weapons.Count(); ++i) Weapons[i]->Read_INI(ini);
    for (int i = 0; i < Warheads.Count(); ++i) Warheads[i]->Read_INI(ini);
    Put_List("Warheads", Warheads);
    Put_List("Weapons", Weapons);
    Put_List("BulletTypes", BulletTypes);
    Put_List("AnimTypes", AnimTypes);
    Put_List("ParticleSystemTypes", ParticleSystemTypes);
    for (int i = 0; i < Warheads.Count(); ++i)
        std::fputs(combat_values::Joined(combat_values::Warhead_Lines(*Warheads[i])).c_str(), stdout);
    for (int i = 0; i < Weapons.Count(); ++i)
        std::fputs(combat_values::Joined(combat_values::Weapon_Lines(*Weapons[i])).c_str(), stdout);
    std::fflush(stdout);
    Clear_Rules_World();
    return 0;
}
