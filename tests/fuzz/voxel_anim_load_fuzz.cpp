// Voxel debris from outside: the rules' [VoxelAnims] sections read into their types, and saved
// voxel animation types and pieces in flight loaded from one stream. Whatever the input, no
// pointer of the file survives but one to a thing of its field's kind, a loaded flight is made of
// finite numbers, and every record is freed without fault.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "combat/warhead.h"
#include "effects/animtype.h"
#include "effects/psystype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "graphics/vanim.h"
#include "graphics/vanimtype.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// Each pointer must be null or be found in the list of its own kind, where ID gives a negative
// number for a stranger. These checks come before the CRC, which works on the type's fields.
void Check_Type(VoxelAnimTypeClass const& type) {
    if (std::memchr(type.IDName, 0, sizeof type.IDName) == nullptr) __builtin_trap();
    if (type.Spawns != nullptr && VoxelAnimTypes.ID(type.Spawns) < 0) __builtin_trap();
    if (type.BounceAnim != nullptr && AnimTypes.ID(type.BounceAnim) < 0) __builtin_trap();
    if (type.ExpireAnim != nullptr && AnimTypes.ID(type.ExpireAnim) < 0) __builtin_trap();
    if (type.TrailerAnim != nullptr && AnimTypes.ID(type.TrailerAnim) < 0) __builtin_trap();
    if (type.Warhead != nullptr && Warheads.ID(type.Warhead) < 0) __builtin_trap();
    if (type.AttachedSystem != nullptr && ParticleSystemTypes.ID(type.AttachedSystem) < 0) __builtin_trap();
    // The sum itself is not used; computing it exercises the type as loaded.
    CRCEngine crc;
    type.Compute_CRC(crc);
    // A launch range that truncates to 0 counts as 1: no division by it.
    if (type.Launch_Modulus(2.0 * type.MaxXYVel) == 0) __builtin_trap();
}

bool Finite(float v) {
    return std::isfinite(v);
}

// The only type the stream can announce is the one loaded before the piece.
void Check_Piece(VoxelAnimClass& piece, VoxelAnimTypeClass const* loaded) {
    // When no type was loaded, `loaded` is null and the piece's type must be null as well. Houses
    // and particle systems are not created on this path, so those two pointers have to be null in
    // every case.
    if ((piece.Type != nullptr && piece.Type != loaded) || piece.OwnerHouse != nullptr ||
        piece.AttachedSystem != nullptr)
        __builtin_trap();
    if (piece.RemainingFrames < 0) __builtin_trap();
    bool const finite = Finite(piece.Position.X) && Finite(piece.Position.Y) && Finite(piece.Position.Z) &&
                        Finite(piece.Velocity.X) && Finite(piece.Velocity.Y) && Finite(piece.Velocity.Z) &&
                        std::isfinite(piece.Elasticity) && std::isfinite(piece.Gravity) &&
                        Finite(piece.Orientation.X) && Finite(piece.Orientation.W) && Finite(piece.Spin.X) &&
                        Finite(piece.Spin.W);
    if (!finite) __builtin_trap();
    CRCEngine crc;
    piece.Compute_CRC(crc);
}

// Each loop ends only because deleting an object takes it out of its list. Pieces go before the
// types they point to, and voxel types before the animations, particle systems and warheads they
// refer to.
void Free_Types() {
    while (VoxelAnims.Count() > 0) delete VoxelAnims[VoxelAnims.Count() - 1];
    while (VoxelAnimTypes.Count() > 0) delete VoxelAnimTypes[VoxelAnimTypes.Count() - 1];
    while (AnimTypes.Count() > 0) delete AnimTypes[AnimTypes.Count() - 1];
    while (ParticleSystemTypes.Count() > 0) delete ParticleSystemTypes[ParticleSystemTypes.Count() - 1];
    while (Warheads.Count() > 0) delete Warheads[Warheads.Count() - 1];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte chooses the mode, so an empty input has nothing to run.
    if (size == 0) return 0;
    // Bit 1 loads a type, bit 2 loads a piece and bit 4 reads the rest as rules text. 3 loads both
    // records; 7 is still rules text, because bit 4 is tested first.
    uint8_t const mode = data[0];
    // Created once and kept for later inputs; Free_Types doesn't touch it.
    if (Rule == nullptr) Rule = new RulesClass;
    if ((mode & 4) != 0) {
        // The rest is a rules file: every type its [VoxelAnims] lists reads its section.
        HXINIClass ini;
        // Skips the mode byte; an input of that byte alone gives an empty text.
        BufferStraw straw(data + 1, int(size - 1));
        ini.Load(straw, false);
        int const count = ini.Entry_Count("VoxelAnims");
        // At most 64 listed names become types, however long the list in the text is.
        for (int i = 0; i < count && i < 64; ++i) {
            char name[128];
            ini.Get_String("VoxelAnims", ini.Get_Entry("VoxelAnims", i), "", name, sizeof name);
            VoxelAnimTypeClass::Find_Or_Make(name);
        }
        // Makes sure at least one type reads the file, even if the list is empty or absent.
        VoxelAnimTypeClass::Find_Or_Make("FUZZVXA");
        // The count is read again on each pass, so a type added to the list while another reads
        // its section gets its turn too. The checks wait for a second loop, when all types have
        // been read.
        for (int i = 0; i < VoxelAnimTypes.Count(); ++i) VoxelAnimTypes[i]->Read_INI(ini);
        for (int i = 0; i < VoxelAnimTypes.Count(); ++i) Check_Type(*VoxelAnimTypes[i]);
        Free_Types();
        return 0;
    }
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 1, data + size));
    {
        // Both objects exist in every mode, even if only one is loaded. They are freed through the
        // global lists by Free_Types, not deleted here.
        VoxelAnimTypeClass* type = new VoxelAnimTypeClass("FUZZTYPE");
        VoxelAnimClass* piece = new VoxelAnimClass();
        // The type is read first because a stream with both records holds them in that order, and
        // the piece's pointer can then match a type already announced.
        if ((mode & 1) != 0) type->Load(&stream);
        if ((mode & 2) != 0) piece->Load(&stream);
        // The order matters: pointers are settled here, the pass below drops those of the wrong
        // kind, and only then do the checks look at them.
        Swizzler.Process_Tables();
        // The game's load ends with this pass, which keeps only pointers to things of their
        // field's kind.
        VoxelAnimClass::Post_Load_Game();
        if ((mode & 1) != 0) Check_Type(*type);
        // A type that wasn't loaded is passed as null, so the piece may not point to it.
        if ((mode & 2) != 0) Check_Piece(*piece, (mode & 1) != 0 ? type : nullptr);
        Free_Types();
    }
    // The objects these entries refer to have just been freed; left in place, the entries would
    // reach into the next input.
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    // The first type has minimums above their maximums (3 over 0, 9 over 2) and spawns the second;
    // the second names a source that has no section here.
    std::string const rules =
        "[VoxelAnims]\r\n0=FUZZVXA\r\n1=FUZZVXB\r\n[FUZZVXA]\r\nDuration=40\r\n"
        "Elasticity=0.6\r\nMinAngularVelocity=3\r\nMaxAngularVelocity=0\r\nMaxXYVel=0.2\r\n"
        "MinZVel=9\r\nMaxZVel=2\r\nIsMeteor=yes\r\nSpawns=FUZZVXB\r\nSpawnCount=2\r\n"
        "BounceAnim=DPUFF\r\nExpireAnim=DBOOM\r\nTrailerAnim=DSMOKE\r\nWarhead=DWH\r\n"
        "AttachedSystem=DSYS\r\nIsVerdite=yes\r\nStartSound=NOSUCH\r\n[FUZZVXB]\r\n"
        "ShareBodyData=yes\r\nShareSource=NOSUCHTANK\r\nSpawns=none\r\n";
    std::vector<uint8_t> text{4};
    text.insert(text.end(), rules.begin(), rules.end());
    seeds.push_back(text);

    if (Rule == nullptr) Rule = new RulesClass;
    VoxelAnimTypeClass* type = new VoxelAnimTypeClass("DSEED");
    // The type spawns itself, so loading must turn the saved pointer into the address of the
    // object being loaded.
    type->Spawns = type;
    type->ExpireAnim = AnimTypeClass::Find_Or_Make("DSEEDBOOM");
    type->Duration = 45;
    // Both records are saved while the type and the piece are alive; Free_Types then removes them
    // and the animation type made for them.
    std::vector<uint8_t> const type_bytes = tv2test::saved_bytes(*type);
    VoxelAnimClass* piece = new VoxelAnimClass();
    // This link gives the piece-only seed a pointer to a type its stream never announces, while
    // the seed with both records can resolve it.
    piece->Type = type;
    piece->RemainingFrames = 12;
    piece->Position = Vector3(300.0f, 400.0f, 25.0f);
    piece->Velocity = Vector3(1.5f, -2.0f, 4.0f);
    piece->Orientation = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
    piece->Spin = Quaternion(0.0f, 0.0f, 0.1f, 0.99f);
    piece->Elasticity = 0.8;
    piece->Gravity = 1.4;
    std::vector<uint8_t> const piece_bytes = tv2test::saved_bytes(*piece);
    Free_Types();

    // The leading bytes are the modes: 1 for the type alone, 3 for type and piece, 2 for the piece
    // alone.
    std::vector<uint8_t> one{1};
    one.insert(one.end(), type_bytes.begin(), type_bytes.end());
    seeds.push_back(one);
    std::vector<uint8_t> both{3};
    both.insert(both.end(), type_bytes.begin(), type_bytes.end());
    both.insert(both.end(), piece_bytes.begin(), piece_bytes.end());
    seeds.push_back(both);
    std::vector<uint8_t> second{2};
    second.insert(second.end(), piece_bytes.begin(), piece_bytes.end());
    seeds.push_back(second);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    // Takes the third seed, the one with mode 3 and both records, so the order in which the seeds
    // are pushed matters here.
    std::vector<uint8_t> both = tv2_fuzz_seeds()[2];
    std::vector<uint8_t> rules{4};
    std::string const list = "[VoxelAnims]\r\n";
    rules.insert(rules.end(), list.begin(), list.end());
    // The same key on every line, so the list grows in text but not in distinct names.
    std::string const entry = "9=FUZZVXA\r\n";
    // This text has no [VoxelAnims] list; the section is read because the target always makes
    // FUZZVXA. The type also names itself as its spawn.
    std::string const section = "[FUZZVXA]\r\nSpawns=FUZZVXA\r\nBounceAnim=DPUFF\r\n";
    return {
        {"sizes: both records, then bytes to the limit", repeated(both, {0x5A}, base_bytes * size_t(scale))},
        {"entries: one list entry after another",
         repeated(rules, std::vector<uint8_t>(entry.begin(), entry.end()), base_bytes * size_t(scale))},
        {"sections: one section after another",
         repeated(std::vector<uint8_t>{4}, std::vector<uint8_t>(section.begin(), section.end()),
                  base_bytes * size_t(scale))}};
}
