// Building types from outside: rules and art sections read into the types the rules list, and
// saved building-type records loaded from a stream. Whatever they hold, the foundation names a
// row of the tables and the lists point at it, the docks and the bounded arrays stay within their
// slots, the names end within their arrays, and a record's references are null unless announced.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "buildings/builtype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/building_texts.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

template <class E> void Check_Range(E value, int first, int last) {
    if (int(value) < first || int(value) > last) __builtin_trap();
}

void Check_Text(char const* text, size_t size) {
    if (std::memchr(text, 0, size) == nullptr) __builtin_trap();
}

void Check_Flag(bool const& flag) {
    unsigned char byte;
    std::memcpy(&byte, &flag, 1);
    if (byte > 1) __builtin_trap();
}

void Check_Building(BuildingTypeClass const& type, size_t size) {
    Check_Range(type.Foundation, 0, BSIZE_COUNT - 1);
    if (type.Occupy_List() != BuildingTypeClass::OccupyLists[type.Foundation]) __builtin_trap();
    int const docks = type.DockingOffsets.Length();
    if (docks < 0 || docks > BuildingTypeClass::DOCK_LIMIT || size_t(docks) * 12 > size) __builtin_trap();
    Check_Range(type.NumberOfDocks, 0, BuildingTypeClass::DOCK_LIMIT);
    Check_Range(type.BuildCat, 0, BUILDCAT_COUNT - 1);
    Check_Text(type.Buildup, sizeof type.Buildup);
    Check_Text(type.ImageFile, sizeof type.ImageFile);
    Check_Text(type.VoxelBarrelFile, sizeof type.VoxelBarrelFile);
    for (BuildingAnimData const& slot : type.BuildingAnim) {
        Check_Text(slot.Name, sizeof slot.Name);
        Check_Text(slot.DamagedName, sizeof slot.DamagedName);
        Check_Text(slot.GarrisonedName, sizeof slot.GarrisonedName);
        Check_Flag(slot.Powered);
    }
    for (bool const* flag : {&type.Bib, &type.Refinery, &type.Gate, &type.Wall, &type.ConstructionYard})
        Check_Flag(*flag);
    // Nothing of an earlier run's art.
    for (ShapeSet const* shape : {type.BuildupData, type.BibShape, type.DeployingAnim, type.UnderDoorAnim})
        if (shape != nullptr) __builtin_trap();
    CRCEngine crc;
    type.Compute_CRC(crc);
}

void Load_Text(HXINIClass& ini, std::string const& text) {
    ini.Clear();
    if (text.empty()) return;
    BufferStraw straw(text.data(), int(text.size()));
    ini.Load(straw, false);
}

// A type saved and loaded again keeps its foundation and docks.
void Round_Trip(BuildingTypeClass& type) {
    tv2test::MemoryStream out;
    if (type.Save(&out, FALSE) != S_OK) __builtin_trap();
    BuildingTypeClass again("FuzzedAgain");
    tv2test::MemoryStream in(out.bytes());
    if (again.Load(&in) != S_OK) __builtin_trap();
    if (again.Foundation != type.Foundation || again.DockingOffsets.Length() != type.DockingOffsets.Length())
        __builtin_trap();
    Swizzler.Requests.Clear();
}

void Read_Texts(std::string const& input) {
    size_t const cut = input.find('\0');
    Rule = new RulesClass;
    HXINIClass rules;
    Load_Text(rules, input.substr(0, cut));
    Load_Text(ArtINI, cut == std::string::npos ? std::string() : input.substr(cut + 1));
    RuleINI = &rules;
    Rule->Initialize(rules);
    for (int i = 0; i < BuildingTypes.Count(); ++i) {
        Check_Building(*BuildingTypes[i], input.size());
        if (i < 8) Round_Trip(*BuildingTypes[i]);
    }
    Clear_Rules_World();
}

void Read_Record(uint8_t const* data, size_t size) {
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    {
        BuildingTypeClass type("FuzzedBuilding");
        type.DockingOffsets.Resize(2);
        HRESULT const result = type.Load(&stream);
        Swizzler.Process_Tables();
        if (FAILED(result)) {
            if (type.DockingOffsets.Length() != 0) __builtin_trap();
        } else {
            Check_Building(type, size);
            // Nothing announced itself: every type the record names is null.
            for (void const* pointer :
                 {static_cast<void const*>(type.ToOverlay), static_cast<void const*>(type.FreeUnit),
                  static_cast<void const*>(type.ToTile)}) {
                if (pointer != nullptr && pointer != &type) __builtin_trap();
            }
        }
        tv2test::MemoryStream out;
        type.Save(&out, FALSE);
    }
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
}

} // namespace

// The first byte picks texts (odd) or a record (even); the rest is the rules text, then after a
// NUL the art text, or the record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if ((data[0] & 1) != 0) {
        Read_Texts(std::string(reinterpret_cast<char const*>(data + 1), size - 1));
    } else {
        Read_Record(data + 1, size - 1);
    }
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    for (bool expansion : {false, true}) {
        fixtures::TechnoTypeTexts const texts = fixtures::building_types(expansion, 4, expansion ? 2 : 1);
        std::string const body = texts.texts.rules.text() + '\0' + texts.texts.art.text();
        std::vector<uint8_t> seed{1};
        seed.insert(seed.end(), body.begin(), body.end());
        seeds.push_back(seed);
    }
    // Records of a type with docks, one of them as the texts leave it.
    BuildingTypeClass plain("Plain");
    plain.DockingOffsets.Resize(3);
    for (int i = 0; i < 3; ++i) plain.DockingOffsets[i] = TPoint3D<int>(i, -i, 2 * i);
    plain.Foundation = BSIZE_33_REFINERY;
    std::vector<uint8_t> record{0};
    std::vector<uint8_t> const bytes = tv2test::saved_bytes(plain);
    record.insert(record.end(), bytes.begin(), bytes.end());
    seeds.push_back(record);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    // A fresh type's record ends with a zero dock count.
    std::vector<uint8_t> head{0};
    BuildingTypeClass grown("Grown");
    std::vector<uint8_t> const saved = tv2test::saved_bytes(grown);
    head.insert(head.end(), saved.begin(), saved.end() - 4);
    auto docks = [&](uint32_t claimed) {
        std::vector<uint8_t> bytes = head;
        put32(bytes, claimed);
        while (bytes.size() < n) put32(bytes, uint32_t(bytes.size()));
        return bytes;
    };
    // One type naming more docks, muzzle flashes, damage fires and upgrades than it has slots.
    std::string body = "[BuildingTypes]\n1=GROWN\n[GROWN]\nNumberOfDocks=99999\n";
    for (size_t i = 0; body.size() < n / 2; ++i) {
        std::string const k = std::to_string(i);
        body += "DockingOffset" + k + "=" + k + "," + k + "," + k + "\nMuzzleFlash" + k + "=" + k + "," + k +
                "\n";
    }
    std::string art = "[GROWN]\n";
    for (size_t i = 0; art.size() < n / 2; ++i) {
        std::string const k = std::to_string(i);
        art += "DamageFireOffset" + k + "=" + k + "," + k + "\nPowerUp" + k + "AnimX=" + k + "\n";
    }
    std::vector<uint8_t> texts{1};
    texts.insert(texts.end(), body.begin(), body.end());
    texts.push_back(0);
    texts.insert(texts.end(), art.begin(), art.end());
    return {{"counts: a dock count far past the record", docks(0x7FFFFFFF)},
            {"counts: a dock count past the radio slots", docks(65)},
            {"counts: numbered keys past every array", texts}};
}
