// tv2_rules_dump_<edition> RULES [ART [MIX]] [--record FILE]: reads RULES as the main rules file
// (and ART as the art file, with the art files of the archive MIX) the way a scenario start does,
// then prints every value the rules object and the type lists hold, one "name=value" line each,
// and for each object type the art file it loaded, for comparison with rules_model.py; FILE
// receives the rules object's saved record.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>
#include <sstream>
#include <string>

#include "buildings/builtype.h"
#include "combat/bullettype.h"
#include "combat/suprtype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "effects/animtype.h"
#include "effects/psystype.h"
#include "effects/ptype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "files/straw.h"
#include "foundation/defines.h"
#include "foundation/globals.h"
#include "graphics/scheme.h"
#include "graphics/vanimtype.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "map/overtype.h"
#include "map/smudtype.h"
#include "map/terrtype.h"
#include "movies/movies.h"
#include "rules/rules.h"
#include "triggers/script.h"
#include "triggers/taskforc.h"
#include "triggers/teamtype.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "tests/engine/buildings/building_values.h"
#include "tests/engine/rules/rules_values.h"
#include "tests/engine/rules/techno_values.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/memory_stream.h"
#include "winport/core/paths.h"

namespace {

// The order of calls is the order of the output, and the comparison with the model goes by line
// position, so moving a call breaks it as surely as a wrong value does. The value is written as it
// stands, so a line break inside it would split the entry in two.
void Line(std::string const& name, std::string const& value) {
    std::fputs((name + "=" + value + "\n").c_str(), stdout);
}

// The members that a reader of this build sets, as "Section.Key=value".
void Dump_Members(RulesClass const& rules) {
    // Members() describes the members as table rows, so a key added to the table shows up here
    // without a change to this function.
    for (RulesMember const& row : RulesClass::Members()) {
        // Rows without a section, and rows that belong to the other edition, give no line at all
        // rather than an empty value.
        if (row.Section == nullptr || !row.In_Edition()) continue;
        // One row may yield several pairs, which is why its values come back as a sequence and not
        // as a single text.
        for (auto const& [name, value] : Row_Values(row, rules)) Line(name, value);
    }
}

// The file whose copy a type's image is: the names its theater rules can give without a theater,
// or the plain name a techno type loads.
std::string Image_File(ObjectTypeClass const& type) {
    // The match is by address: a name counts only when its cached copy is the very data the type
    // points to. A theater type with the image name ABCD tries ABCD.@, then AGCD.@, then ABCD.SHP,
    // and gives "?" when none fits. The caller passes only types with image data, so a null lookup
    // result cannot pass for a match.
    std::string name = std::string(type.ImageName) + (type.Theater ? ".@" : ".SHP");
    if (Cached_Art(name.c_str()) == type.ImageData) return name;
    // The index stays in range even for an empty image name, because the suffix alone is at least
    // two characters long.
    name[1] = 'G';
    if (Cached_Art(name.c_str()) == type.ImageData) return name;
    name = std::string(type.ImageName) + ".SHP";
    if (Cached_Art(name.c_str()) == type.ImageData) return name;
    return "?";
}

// The prefix must already end in its dot, as in "UnitTypes.VEH3.", because the member name is
// appended directly.
void Dump_Object(std::string const& prefix, ObjectTypeClass const& type) {
    Line(prefix + "Image", type.ImageName);
    Line(prefix + "AlphaImage", type.AlphaImageName);
    Line(prefix + "CrushSound", std::to_string(type.CrushSound));
    Line(prefix + "AmbientSound", std::to_string(type.AmbientSound));
    Line(prefix + "Crushable", Flag_Text(type.Crushable));
    Line(prefix + "Bombable", Flag_Text(type.Bombable));
    Line(prefix + "NoSpawnAlt", Flag_Text(type.NoSpawnAlt));
    Line(prefix + "AlternateArcticArt", Flag_Text(type.AlternateArcticArt));
    Line(prefix + "RadarInvisible", Flag_Text(type.RadarInvisible));
    Line(prefix + "Selectable", Flag_Text(type.Selectable));
    Line(prefix + "LegalTarget", Flag_Text(type.LegalTarget));
    // The cast prints the number of the armor value, so the model has to work with numbers here
    // and not with names.
    Line(prefix + "Armor", std::to_string(int(type.Armor)));
    Line(prefix + "Strength", std::to_string(type.Strength));
    Line(prefix + "Immune", Flag_Text(type.Immune));
    Line(prefix + "Insignificant", Flag_Text(type.Insignificant));
    Line(prefix + "HasRadialIndicator", Flag_Text(type.HasRadialIndicator));
    Line(prefix + "RadialColor", Colour_Text(type.RadialColor));
    Line(prefix + "IgnoresFirestorm", Flag_Text(type.IgnoresFirestorm));
    Line(prefix + "UseLineTrail", Flag_Text(type.UseLineTrail));
    Line(prefix + "LineTrailColor", Colour_Text(type.LineTrailColor));
    Line(prefix + "LineTrailColorDecrement", std::to_string(type.LineTrailColorDecrement));
    Line(prefix + "Theater", Flag_Text(type.Theater));
    Line(prefix + "NewTheater", Flag_Text(type.NewTheater));
    Line(prefix + "Voxel", Flag_Text(type.Voxel));
    Line(prefix + "ArcticArtApplied", Flag_Text(type.ArcticArtApplied));
    Line(prefix + "JoinsLogicList", Flag_Text(type.JoinsLogicList));
    Line(prefix + "EntersCellContent", Flag_Text(type.EntersCellContent));
    // The art lines appear only for data that was really loaded, so a type whose art was not found
    // differs from the model by a whole line.
    if (type.ImageData != nullptr) {
        // A building type names the file its image came from.
        bool const building = type.Fetch_RTTI() == RTTI_BUILDINGTYPE;
        // The type kind is checked before the cast, and ImageFile is read only when the object
        // really is a building type.
        Line(prefix + "Art",
             building ? static_cast<BuildingTypeClass const&>(type).ImageFile : Image_File(type));
    }
    // This test does not depend on the one for ImageData, so a type holding both a shape and a
    // body voxel prints two Art lines. The voxel's name is built from the image name and is not
    // looked up among the cached files.
    if (type.BodyVoxel.VoxelLibrary != nullptr) Line(prefix + "Art", std::string(type.ImageName) + ".VXL");
    if (type.AlphaImageData != nullptr) Line(prefix + "AlphaArt", std::string(type.AlphaImageName) + ".SHP");
    Line(prefix + "MaxDimension", std::to_string(type.MaxDimension));
}

// Every row of the member table, then the CRC the synchronisation dump lists.
void Dump_Techno(std::string const& prefix, TechnoTypeClass const& type) {
    for (TechnoMember const& row : TechnoTypeClass::Members()) {
        // A row with a hook is left out, since Techno_Row_Text is asked only for rows without one.
        if (row.Hook == nullptr) Line(prefix + row.Name, Techno_Row_Text(row, type));
    }
    // Counts the loaded turret models: each charger slot with a voxel library, plus the ordinary
    // turret if it has one. Three filled slots and an ordinary turret give 4, and empty slots add
    // nothing.
    int turrets = 0;
    for (VoxelDataStruct const& slot : type.ChargerTurrets) turrets += slot.VoxelLibrary != nullptr;
    Line(prefix + "TurretModels", std::to_string(turrets + (type.TurretVoxel.VoxelLibrary != nullptr)));
    // Each type gets a fresh engine, so its value cannot depend on the types dumped before it.
    CRCEngine crc;
    type.Compute_CRC(crc);
    char text[16];
    // Leading zeros keep the value at eight digits, which with the terminator takes 9 of the 16
    // bytes.
    std::snprintf(text, sizeof text, "%08X", unsigned(crc.Value()));
    Line(prefix + "CRC", text);
}

// The tables outside the rules object: the crate power-ups, the lands and the command bar.
void Dump_Tables() {
#if TV2_EDITION_QM
    // The two editions keep the same four crate tables under different names. Pointers to them let
    // one loop print both, with equal line names in either build.
    int const* weights = Powerups::Weights;
    int const* anims = Powerups::Anims;
    bool const* naval = Powerups::Naval;
    double const* arguments = Powerups::Arguments;
#else
    int const* weights = CrateShares;
    int const* anims = CrateAnims;
    bool const* naval = CrateWater;
    double const* arguments = CrateData;
#endif
    // The four tables and CrateNames run in parallel, so one index must mean the same crate kind
    // in each of them.
    for (int kind = 0; kind < CRATE_COUNT; ++kind) {
        // The value joins weight, animation, naval flag and argument in that fixed order,
        // separated by commas.
        Line(std::string("Powerups.") + CrateNames[kind],
             std::to_string(weights[kind]) + "," + std::to_string(anims[kind]) + "," +
                 Flag_Text(naval[kind]) + "," + Real_Text(arguments[kind]));
    }
    // Each land gives one line for each speed class and then its Buildable line, all under a
    // prefix such as "Ground.<land>.".
    for (int land = 0; land < LAND_COUNT; ++land) {
        std::string const prefix = std::string("Ground.") + LandName[land] + ".";
        for (int speed = 0; speed < SPEED_COUNT; ++speed) {
            Line(prefix + SpeedName[speed], Real_Text(Ground[land].Cost[speed]));
        }
        Line(prefix + "Buildable", Flag_Text(Ground[land].Build));
    }
    // Goes through the commands by their own number and prints where each one sits on the bar, so
    // the lines keep their order whatever the rules do to the layout.
    for (int command = 0; command < COMMAND_NAME_COUNT; ++command) {
        Line(std::string("CommandBar.") + CommandBarNames[command],
             std::to_string(TabClass::Get_Command_Position(command)));
    }
    Line("CommandBar.Count", std::to_string(TabClass::ButtonRows));
}

// Joins the names in list order, with a comma before every entry but the first. An empty list
// gives an empty text, so its line still appears with nothing after the equals sign.
template <class T> std::string Ids(DynamicVectorClass<T*> const& list) {
    std::string text;
    for (int i = 0; i < list.Count(); ++i) text += (i ? "," : "") + std::string(list[i]->IDName);
    return text;
}

// Prints the block of lines for each entry of one list. The branches are settled at compile time,
// because members such as Burst or IsCyborg exist only in some of the types and a plain if would
// not compile for the others.
template <class T> void Dump_Names(char const* name, DynamicVectorClass<T*> const& list) {
    for (int i = 0; i < list.Count(); ++i) {
        std::string const prefix = std::string(name) + "." + list[i]->IDName + ".";
        Line(prefix + "Name", list[i]->Name);
        Line(prefix + "UIName", list[i]->UIName);
        if constexpr (std::is_same_v<T, HouseTypeClass>) {
            Line(prefix + "Side", std::to_string(list[i]->Side));
        } else if constexpr (std::is_same_v<T, InfantryTypeClass>) {
            Line(prefix + "Cyborg", Flag_Text(list[i]->IsCyborg));
        } else if constexpr (std::is_same_v<T, WeaponTypeClass>) {
            WeaponTypeClass const* weapon = list[i];
            Line(prefix + "Damage", std::to_string(weapon->Damage));
            Line(prefix + "Burst", std::to_string(weapon->Burst));
            Line(prefix + "Speed", std::to_string(weapon->Speed));
            Line(prefix + "Range", std::to_string(weapon->Range));
            Line(prefix + "MinimumRange", std::to_string(weapon->MinimumRange));
            // A weapon may have no projectile, and the null pointer is printed as a word instead
            // of being followed.
            Line(prefix + "Projectile",
                 weapon->Projectile != nullptr ? weapon->Projectile->IDName : "<none>");
        } else if constexpr (std::is_same_v<T, BulletTypeClass>) {
            Line(prefix + "Arcing", Flag_Text(list[i]->Arcing));
            Line(prefix + "Floater", Flag_Text(list[i]->Floater));
            Line(prefix + "AA", Flag_Text(list[i]->AA));
        }
        // These last three tests are separate from the chain above, so the parts add up: an
        // infantry type that derives from both bases gets its Cyborg line, then the object lines,
        // then the techno lines ending in its CRC.
        if constexpr (std::is_base_of_v<ObjectTypeClass, T>) Dump_Object(prefix, *list[i]);
        if constexpr (std::is_same_v<T, BuildingTypeClass>) {
            for (auto const& [name, value] : tv2test::Building_Values(*list[i])) Line(prefix + name, value);
        }
        if constexpr (std::is_base_of_v<TechnoTypeClass, T>) Dump_Techno(prefix, *list[i]);
    }
}

// One table of lists drives both passes in main, first the identifier lines and then the details
// of each type. The order here fixes the order of the output, and the list's own name becomes the
// line prefix, so a renamed or moved list must be matched in the model.
#define EACH_LIST(DO)                                                                                        \
    DO(HouseTypes)                                                                                           \
    DO(OverlayTypes)                                                                                         \
    DO(SuperWeaponTypes)                                                                                     \
    DO(Warheads)                                                                                             \
    DO(SmudgeTypes)                                                                                          \
    DO(TerrainTypes)                                                                                         \
    DO(BuildingTypes)                                                                                        \
    DO(UnitTypes)                                                                                            \
    DO(AircraftTypes)                                                                                        \
    DO(InfantryTypes)                                                                                        \
    DO(AnimTypes)                                                                                            \
    DO(VoxelAnimTypes)                                                                                       \
    DO(ParticleTypes)                                                                                        \
    DO(ParticleSystemTypes)                                                                                  \
    DO(Weapons)                                                                                              \
    DO(BulletTypes)                                                                                          \
    DO(TeamTypes)                                                                                            \
    DO(TaskForces)                                                                                           \
    DO(ScriptTypes)

// Returns false only when the file cannot be opened. An empty file counts as read and loads zero
// bytes.
bool Load(HXINIClass& ini, char const* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::stringstream text;
    text << file.rdbuf();
    std::string const bytes = text.str();
    // The straw reads from the string's own buffer, so the string has to stay alive and unchanged
    // until the load is over.
    BufferStraw straw(bytes.data(), int(bytes.size()));
    ini.Load(straw, false);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    char const* record = nullptr;
    // The option is recognised only as the last two arguments. The least count of 4 leaves room
    // for the program name and RULES in front of it.
    if (argc >= 4 && std::string(argv[argc - 2]) == "--record") {
        record = argv[argc - 1];
        // Dropping the pair lets the checks below count positional arguments alone: RULES ART MIX
        // --record FILE starts at 6 and goes on as 4.
        argc -= 2;
    }
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s RULES [ART [MIX]] [--record FILE]\n", argv[0]);
        return 64;
    }
    std::string const rules_path = argv[1];
    size_t const slash = rules_path.rfind('/');
    // A path such as maps/RULES.INI gives the folder maps, and a bare file name gives the current
    // folder.
    std::string const folder = slash == std::string::npos ? "." : rules_path.substr(0, slash);
    // The language rules, when there are any, lie beside the main file.
    tv2port::set_data_dir(folder.c_str());

    // The global RuleINI will point to this local object, so it must live as long as main itself.
    HXINIClass rules_ini;
    if (!Load(rules_ini, argv[1]) || (argc >= 3 && !Load(ArtINI, argv[2]))) {
        std::fprintf(stderr, "%s: cannot read the rules files\n", argv[0]);
        return 66;
    }
    // The base edition takes art from cached archives only.
    MixFileClass* art_archive = nullptr;
    // The archive has to be cached before Initialize runs, since the types look for their art
    // while the rules are read.
    if (argc == 4) {
        art_archive = new MixFileClass(argv[3], nullptr);
        if (!art_archive->Cache()) {
            std::fprintf(stderr, "%s: cannot read the archive %s\n", argv[0], argv[3]);
            return 66;
        }
    }
    RuleINI = &rules_ini;
    Rule = new RulesClass;
    Rule->Initialize(rules_ini);
    Rule->Do_Movies(ArtINI);

    if (record != nullptr) {
        tv2test::MemoryStream stream;
        Rule->Save(&stream);
        std::vector<unsigned char> const& bytes = stream.bytes();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the dump begins.
        std::ofstream(record, std::ios::binary)
            .write(reinterpret_cast<char const*>(bytes.data()), std::streamsize(bytes.size()));
    }
    Dump_Members(*Rule);
    Dump_Tables();
#define LIST_LINE(list) Line(#list, Ids(list));
    EACH_LIST(LIST_LINE)
    for (int i = 0; i < Sides.Count(); ++i) {
        // A side's houses are stored as numbers and printed as such, in the order the side holds
        // them.
        std::string text;
        for (int h = 0; h < Sides[i]->Houses.Count(); ++h)
            text += (h ? "," : "") + std::to_string(Sides[i]->Houses[h]);
        Line(std::string("Side.") + Sides[i]->IDName, text);
    }
    Line("Schemes", std::to_string(ColorSchemes.Count()));
    std::string movies;
    for (int i = 0; i < Movies.Count(); ++i) movies += (i ? "," : "") + std::string(Movies[i]);
    Line("Movies", movies);
#define NAME_LINES(list) Dump_Names(#list, list);
    EACH_LIST(NAME_LINES)
    std::fflush(stdout);
    // The types go first and the archive last, because image pointers may refer to art cached from
    // it. Without an archive the pointer is null and deleting it does nothing.
    Clear_Rules_World();
    delete art_archive;
    return 0;
}
