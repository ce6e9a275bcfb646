// The threat memory: a neuron's lists, identifier, kind and CRC; the brain's limit, and its save
// and load with neurons past the limit read and kept apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "files/crc.h"
#include "foundation/timer.h"
#include "game/register_classes.h"
#include "houses/neuron.h"
#include "objects/tracker.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "winerror.h"

namespace neuron_test {

// Checks NeuronClass and BrainClass around the global Frame, from which a new neuron takes its
// creation frame; the fixture puts the old value back after each case. Neurons reach a brain
// through Add_Neuron, which obeys the limit, through a direct add to its list, or through Load
// from a stream that an earlier Save filled. Loading leaves pointers to be settled by the shared
// Swizzler, so Process_Tables has to run before a loaded Brain pointer is compared, and the tables
// are reset after each case.
struct Memory : ::testing::Test {
    void SetUp() override { was = Frame; }
    void TearDown() override {
        Frame = was;
        Swizzler.Reset();
    }
    int was = 0;
};

// The lookup goes through the AbstractClass base pointer, and ID answers -1 for a pointer that is
// not in the list.
bool Listed(TrackerClass& list, NeuronClass* neuron) {
    return list.ID(static_cast<AbstractClass*>(neuron)) != -1;
}

TEST_F(Memory, ANeuronIsOnTheTeamAndTypeListsWhileItLives) {
    Frame = 100;
    // Made on the heap so that the case can end its life with delete and then look at both lists
    // again.
    NeuronClass* const neuron = new NeuronClass;
    EXPECT_EQ(neuron->FirstObject, nullptr);
    EXPECT_EQ(neuron->SecondObject, nullptr);
    EXPECT_EQ(neuron->Brain, nullptr);
    EXPECT_EQ(neuron->CreationFrame, 100);
    EXPECT_TRUE(Listed(PointerExpiredNotification::NotifyInvalidTeam, neuron));
    EXPECT_TRUE(Listed(PointerExpiredNotification::NotifyInvalidType, neuron));
    EXPECT_EQ(neuron->Fetch_RTTI(), RTTI_NEURON);
    // The number is pinned beside the name, so an entry slipped into the enumeration ahead of
    // RTTI_NEURON fails here.
    EXPECT_EQ(int(neuron->Fetch_RTTI()), 60);
    EXPECT_EQ(neuron->Fetch_Object_Size(), int(sizeof(NeuronClass)));
    CLSID id = {};
    EXPECT_EQ(neuron->GetClassID(&id), S_OK);
    EXPECT_EQ(std::memcmp(&id, &CLSID_NeuronClass, sizeof id), 0);
    EXPECT_EQ(neuron->GetClassID(nullptr), E_POINTER);
    delete neuron;
    EXPECT_FALSE(Listed(PointerExpiredNotification::NotifyInvalidTeam, neuron));
    EXPECT_FALSE(Listed(PointerExpiredNotification::NotifyInvalidType, neuron));
}

// Made at frame 100 and checksummed at 160: the abstract part, then an age of 60.
TEST_F(Memory, ANeuronsCRCAddsItsAgeAfterTheAbstractPart) {
    Frame = 100;
    NeuronClass neuron;
    neuron.ID = 321;
    Frame = 160;
    CRCEngine expected;
    // The sum depends on order: the ID 321, the flag false, then the age 160 - 100 = 60. Feeding
    // the same values in another order gives another result.
    expected(int(321));
    expected(false);
    expected(int(60));
    CRCEngine crc;
    neuron.Compute_CRC(crc);
    EXPECT_EQ(crc.Value(), expected.Value());
}

#if !TV2_EDITION_QM
TEST_F(Memory, TheBrainTakesNeuronsUpToItsLimit) {
    BrainClass brain;
    // A limit of 0 refuses even the first neuron. A refused neuron still belongs to the caller,
    // which is why the same one can be offered again after the next Init.
    brain.Init(7, 0);
    NeuronClass* const spare = new NeuronClass;
    EXPECT_FALSE(brain.Add_Neuron(spare));
    EXPECT_EQ(spare->Brain, nullptr) << "left untouched";
    EXPECT_EQ(brain.Neurons.Count(), 0);

    brain.Init(9, 2);
    EXPECT_EQ(brain.InitValue, 9);
    EXPECT_EQ(brain.Limit, 2);
    EXPECT_TRUE(brain.Add_Neuron(spare));
    EXPECT_EQ(spare->Brain, &brain);
    NeuronClass* const second = new NeuronClass;
    EXPECT_TRUE(brain.Add_Neuron(second));
    // This one may live on the stack because the full brain refuses it. An accepted neuron becomes
    // the brain's to delete.
    NeuronClass third;
    EXPECT_FALSE(brain.Add_Neuron(&third));
    EXPECT_EQ(brain.Neurons.Count(), 2);
    // Init again lets go of what it holds (the sanitizer sees them freed) and keeps the values.
    brain.Init(1, 5);
    EXPECT_EQ(brain.Neurons.Count(), 0);
    EXPECT_TRUE(brain.Add_Neuron(new NeuronClass));
    brain.Deinit();
    EXPECT_EQ(brain.Neurons.Count(), 0);
}
#endif

// Three neurons saved, loaded into a brain of limit 2: two held, the third read and kept apart,
// the stream in step; the brain deletes all three.
TEST_F(Memory, ABrainLoadsPastItsLimitInStep) {
    BrainClass saved;
    // Neurons.Add below goes straight to the list and sets no Brain, so the loop fills that field
    // by hand.
    saved.Limit = 3;
    for (int i = 0; i < 3; ++i) {
        NeuronClass* const neuron = new NeuronClass;
        // The IDs become 10, 11 and 12 and the frames 0, 5 and 10, so each record can be told
        // apart after loading.
        neuron->ID = 10 + i;
        neuron->CreationFrame = 5 * i;
        neuron->Brain = &saved;
        saved.Neurons.Add(neuron);
    }
    tv2test::MemoryStream out;
    ASSERT_EQ(saved.Save(&out), S_OK);
    std::vector<unsigned char> bytes = out.bytes();
    // The marker follows the last record. A loader that stopped at its limit of two would leave
    // the third record unread, and the next four bytes would not be these.
    uint32_t const marker = 0xC0DEFACE;
    bytes.insert(bytes.end(), reinterpret_cast<unsigned char const*>(&marker),
                 reinterpret_cast<unsigned char const*>(&marker) + 4);
    // A record is one pointer-sized value followed by the whole object. With the four-byte count
    // in front and the marker behind, three records make 4 + 3 * each + 4 bytes.
    size_t const each = sizeof(void*) + sizeof(NeuronClass);
    ASSERT_EQ(bytes.size(), 4 + 3 * each + 4);

    tv2test::MemoryStream in(bytes);
    BrainClass loaded;
    loaded.Limit = 2;
    ASSERT_EQ(loaded.Load(&in), S_OK);
    ASSERT_EQ(loaded.Neurons.Count(), 2);
    ASSERT_EQ(loaded.Unheld.Count(), 1);
    uint32_t after = 0;
    ULONG got = 0;
    ASSERT_EQ(in.Read(&after, 4, &got), S_OK);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(after, marker) << "the stream is in step";
    // Standard error is caught here only to keep it out of the test log; the text is not checked.
    testing::internal::CaptureStderr();
    Swizzler.Process_Tables();
    testing::internal::GetCapturedStderr();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(loaded.Neurons[i]->ID, 10 + i);
        EXPECT_EQ(loaded.Neurons[i]->CreationFrame, 5 * i);
        EXPECT_EQ(loaded.Neurons[i]->Brain, &loaded) << "held by the brain that loaded it";
    }
    EXPECT_EQ(loaded.Unheld[0]->ID, 12);
    EXPECT_EQ(loaded.Unheld[0]->Brain, nullptr) << "its saved brain answered by nobody";
}

TEST_F(Memory, ABrainRefusesBadCountsAndKeepsWhatLoadedBeforeACut) {
    BrainClass brain;
    EXPECT_EQ(brain.Save(nullptr), E_POINTER);
    EXPECT_EQ(brain.Load(nullptr), E_POINTER);
    {
        // Four 0xFF bytes read as a signed count are -1.
        tv2test::MemoryStream in(std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0xFF});
        testing::internal::CaptureStderr();
        EXPECT_EQ(brain.Load(&in), E_FAIL);
        testing::internal::GetCapturedStderr();
    }
    {
        // Two billion neurons claimed, two there.
        BrainClass saved;
        for (int i = 0; i < 2; ++i) saved.Neurons.Add(new NeuronClass);
        tv2test::MemoryStream out;
        ASSERT_EQ(saved.Save(&out), S_OK);
        std::vector<unsigned char> bytes = out.bytes();
        // Low byte first, these four make 0x77359400, which is 2,000,000,000. Only the count is
        // changed; the two records behind it stay whole.
        bytes[0] = 0x00;
        bytes[1] = 0x94;
        bytes[2] = 0x35;
        bytes[3] = 0x77;
        tv2test::MemoryStream in(bytes);
        // The limit of 5 leaves room for both records, so the failure comes from the stream
        // running out and not from the limit.
        brain.Limit = 5;
        EXPECT_TRUE(FAILED(brain.Load(&in)));
        EXPECT_EQ(brain.Neurons.Count(), 2) << "what was read stays";
    }
    // Runs through each length short of a full save of one neuron, from an empty stream to one
    // byte missing. A record cut partway must not end up in the list.
    for (size_t cut = 0; cut < 4 + sizeof(void*) + sizeof(NeuronClass); ++cut) {
        BrainClass saved;
        saved.Neurons.Add(new NeuronClass);
        tv2test::MemoryStream out;
        ASSERT_EQ(saved.Save(&out), S_OK);
        std::vector<unsigned char> bytes = out.bytes();
        bytes.resize(cut);
        tv2test::MemoryStream in(bytes);
        BrainClass cutoff;
        // There is room for one neuron, so a count of 0 shows that the cut record was dropped and
        // not refused by the limit.
        cutoff.Limit = 1;
        EXPECT_TRUE(FAILED(cutoff.Load(&in))) << cut;
        EXPECT_EQ(cutoff.Neurons.Count(), 0) << cut;
        // TearDown resets the tables just once, after the loop, so each pass clears what its own
        // load may have left.
        Swizzler.Reset();
    }
}

} // namespace neuron_test
