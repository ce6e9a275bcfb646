// Locomotor records in the Windows release's 32-bit layout, byte by byte against offsets worked out
// by hand from the i686 layout of the declarations, and read back to the same fields.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "locomotion/drive.h"
#include "locomotion/walk.h"
#include "objbase.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "winerror.h"
#include "winport/original/original_save.h"

namespace loco_layout32 {

using Bytes = std::vector<unsigned char>;

uint32_t Word(Bytes const& bytes, size_t at) {
    uint32_t w = 0;
    std::memcpy(&w, bytes.data() + at, 4);
    return w;
}

// Stands in for the moved object: only its address is saved and matched.
alignas(16) unsigned char OwnerBytes[64];
FootClass* const Owner = reinterpret_cast<FootClass*>(OwnerBytes);

class LocomotorLayout : public testing::Test {
protected:
    void SetUp() override {
        tv2port::reset_original_save();
        ASSERT_EQ(WalkLocomotionClass::Register(&Cookie), S_OK);
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
    }
    void TearDown() override {
        tv2port_original_write_mode = 0;
        tv2port_original_save_mode = 0;
        CoRevokeClassObject(Cookie);
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        tv2port::reset_original_save();
    }
    // The record in the Windows layout; the lines saying that no executable gives the Windows
    // tables are expected.
    template <class T> Bytes Save(T* locomotor) {
        tv2test::MemoryStream stream;
        ++tv2port_original_write_mode;
        testing::internal::CaptureStderr();
        EXPECT_EQ(locomotor->Save(&stream, FALSE), S_OK);
        std::string const log = testing::internal::GetCapturedStderr();
        --tv2port_original_write_mode;
        EXPECT_EQ(log.find("no layout for"), std::string::npos) << log;
        return stream.bytes();
    }
    // Reads the record back in the Windows layout and matches the owner's identity to it.
    template <class T> T* Load(Bytes const& bytes) {
        tv2test::MemoryStream stream(bytes);
        T* copy = new T;
        copy->AddRef();
        ++tv2port_original_save_mode;
        testing::internal::CaptureStderr();
        EXPECT_EQ(copy->Load(&stream), S_OK);
        testing::internal::GetCapturedStderr();
        --tv2port_original_save_mode;
        EXPECT_EQ(stream.position(), bytes.size()) << "the whole record was read";
        Swizzler.Here_I_Am(LONGLONG(tv2port::pointer_id(Owner)), Owner);
        Swizzler.Process_Tables();
        return copy;
    }
    DWORD Cookie = 0;
};

// i686: the base record is the two interface tables (0, 4), the linked and the driven object
// (8, 12), Powered 16, Dirty 17 and the reference count 20: 24 bytes. The walk locomotor's
// piggyback table follows at 24, the destination at 28, the head-to point at 40, the three flags
// at 52-54 and the carried locomotor at 56: 60 bytes.
TEST_F(LocomotorLayout, AWalkLocomotorMidStep) {
    auto* walk = new WalkLocomotionClass;
    walk->AddRef();
    walk->LinkObject = Owner;
    walk->DrivenObject = Owner;
    walk->Powered = true;
    walk->Dirty = false;
    walk->DestinationCoord = Coord(3008, 2624, 0);
    walk->HeadToCoord = Coord(2816, 2624, 0);
    walk->IsMoving = true;
    walk->IsProcessing = false;
    walk->IsReallyMoving = true;
    Bytes const bytes = Save(walk);
    uint32_t const owner = tv2port::pointer_id(Owner);
    uint32_t const self = tv2port::pointer_id(static_cast<IPersistStream*>(walk));
    ASSERT_EQ(bytes.size(), 4u + 60u + 1u);
    EXPECT_EQ(Word(bytes, 0), self);
    Bytes const image(bytes.begin() + 4, bytes.begin() + 64);
    for (size_t table : {0, 4, 24}) EXPECT_EQ(Word(image, table), 0u) << "no executable: no Windows tables";
    EXPECT_EQ(Word(image, 8), owner);
    EXPECT_EQ(Word(image, 12), owner);
    EXPECT_EQ(image[16], 1);
    EXPECT_EQ(image[17], 0);
    EXPECT_EQ(Word(image, 20), 1u);
    EXPECT_EQ(Word(image, 28), 3008u);
    EXPECT_EQ(Word(image, 32), 2624u);
    EXPECT_EQ(Word(image, 36), 0u);
    EXPECT_EQ(Word(image, 40), 2816u);
    EXPECT_EQ(Word(image, 44), 2624u);
    EXPECT_EQ(Word(image, 48), 0u);
    EXPECT_EQ(image[52], 1);
    EXPECT_EQ(image[53], 0);
    EXPECT_EQ(image[54], 1);
    EXPECT_EQ(Word(image, 56), 0u);
    EXPECT_EQ(bytes[64], 0) << "carries nothing";

    WalkLocomotionClass* back = Load<WalkLocomotionClass>(bytes);
    EXPECT_EQ(back->LinkObject, Owner);
    EXPECT_EQ(back->DrivenObject, Owner);
    EXPECT_TRUE(back->Powered);
    EXPECT_EQ(back->DestinationCoord, walk->DestinationCoord);
    EXPECT_EQ(back->HeadToCoord, walk->HeadToCoord);
    EXPECT_TRUE(back->IsMoving);
    EXPECT_FALSE(back->IsProcessing);
    EXPECT_TRUE(back->IsReallyMoving);
    EXPECT_EQ(back->Piggybacker, nullptr);
    EXPECT_EQ(back->RefCount, 1);
    EXPECT_EQ(back->Release(), 0u);
    EXPECT_EQ(walk->Release(), 0u);
}

// i686: after the base record and the piggyback table (24), the slopes 28 and 32, the slope timer
// 36-47 (its start, its empty clock padded to 4, its delay), the timer length 48, the destination
// 52, the head-to point 64, the speed count 76, the speed factor 80 (a double on its 8), the
// track number 88 and index 92, the six flags 96-101 and the carried locomotor 104: 108 bytes,
// 112 with the record's alignment. The carried walk locomotor follows with its class id.
TEST_F(LocomotorLayout, ADriveLocomotorOnItsTrackCarryingAWalkLocomotor) {
    auto* drive = new DriveLocomotionClass;
    drive->AddRef();
    drive->LinkObject = Owner;
    drive->DrivenObject = Owner;
    drive->Powered = true;
    drive->Dirty = true;
    drive->Slope = 3;
    drive->PreviousSlope = 2;
    drive->SlopeTimerLength = 9;
    drive->DestinationCoord = Coord(5000, 6000, 104);
    drive->HeadToCoord = Coord(4480, 5248, 0);
    drive->SpeedAccum = 17;
    drive->SpeedFactor = 0.75;
    drive->TrackNumber = 1;
    drive->TrackIndex = 5;
    drive->IsOnStartTrack = true;
    drive->IsDriving = true;
    drive->IsCrushing = false;
    drive->IsUnlocked = true;
    auto* carried = new WalkLocomotionClass;
    carried->AddRef();
    carried->DestinationCoord = Coord(1, 2, 3);
    ASSERT_EQ(drive->Begin_Piggyback(carried), S_OK);
    carried->Release();

    Bytes const bytes = Save(drive);
    uint32_t const owner = tv2port::pointer_id(Owner);
    ASSERT_EQ(bytes.size(), 4u + 112u + 1u + 16u + 4u + 60u + 1u);
    EXPECT_EQ(Word(bytes, 0), tv2port::pointer_id(static_cast<IPersistStream*>(drive)));
    Bytes const image(bytes.begin() + 4, bytes.begin() + 116);
    for (size_t table : {0, 4, 24}) EXPECT_EQ(Word(image, table), 0u);
    EXPECT_EQ(Word(image, 8), owner);
    EXPECT_EQ(Word(image, 12), owner);
    EXPECT_EQ(image[16], 1);
    EXPECT_EQ(image[17], 1);
    EXPECT_EQ(Word(image, 20), 1u);
    EXPECT_EQ(Word(image, 28), 3u);
    EXPECT_EQ(Word(image, 32), 2u);
    EXPECT_EQ(Word(image, 48), 9u);
    EXPECT_EQ(Word(image, 52), 5000u);
    EXPECT_EQ(Word(image, 56), 6000u);
    EXPECT_EQ(Word(image, 60), 104u);
    EXPECT_EQ(Word(image, 64), 4480u);
    EXPECT_EQ(Word(image, 68), 5248u);
    EXPECT_EQ(Word(image, 72), 0u);
    EXPECT_EQ(Word(image, 76), 17u);
    double factor = 0;
    std::memcpy(&factor, image.data() + 80, 8);
    EXPECT_EQ(factor, 0.75);
    EXPECT_EQ(Word(image, 88), 1u);
    EXPECT_EQ(Word(image, 92), 5u);
    EXPECT_EQ(image[96], 1);
    EXPECT_EQ(image[97], 0);
    EXPECT_EQ(image[98], 0);
    EXPECT_EQ(image[99], 1);
    EXPECT_EQ(image[100], 0);
    EXPECT_EQ(image[101], 1);
    EXPECT_EQ(Word(image, 104), tv2port::pointer_id(static_cast<ILocomotion*>(carried)))
        << "the carried locomotor by its identity";
    EXPECT_EQ(bytes[116], 1) << "carries one";
    CLSID saved{};
    std::memcpy(&saved, bytes.data() + 117, sizeof saved);
    EXPECT_EQ(saved, LocomotionClass::CLSIDs::Walk);
    Bytes const inner(bytes.begin() + 137, bytes.begin() + 197);
    EXPECT_EQ(Word(inner, 28), 1u);
    EXPECT_EQ(Word(inner, 32), 2u);
    EXPECT_EQ(Word(inner, 36), 3u);
    EXPECT_EQ(bytes[197], 0);

    DriveLocomotionClass* back = Load<DriveLocomotionClass>(bytes);
    EXPECT_EQ(back->LinkObject, Owner);
    EXPECT_EQ(back->DrivenObject, Owner);
    EXPECT_EQ(back->Slope, 3);
    EXPECT_EQ(back->PreviousSlope, 2);
    EXPECT_EQ(back->SlopeTimerLength, 9);
    EXPECT_EQ(back->DestinationCoord, drive->DestinationCoord);
    EXPECT_EQ(back->HeadToCoord, drive->HeadToCoord);
    EXPECT_EQ(back->SpeedAccum, 17);
    EXPECT_EQ(back->SpeedFactor, 0.75);
    EXPECT_EQ(back->TrackNumber, 1);
    EXPECT_EQ(back->TrackIndex, 5);
    EXPECT_TRUE(back->IsOnStartTrack);
    EXPECT_TRUE(back->IsDriving);
    EXPECT_FALSE(back->IsCrushing);
    EXPECT_TRUE(back->IsUnlocked);
    ASSERT_NE(back->Piggybacker, nullptr);
    auto* again = dynamic_cast<WalkLocomotionClass*>(back->Piggybacker);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->DestinationCoord, Coord(1, 2, 3));
    EXPECT_EQ(back->Release(), 0u);
    EXPECT_EQ(drive->Release(), 0u);
}

} // namespace loco_layout32
