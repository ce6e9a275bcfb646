// The audio library's records: list order and walks, pools, fading levels on the audio clock,
// attribute sets, formats, samples and frames, and the service records with their status line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "mxaudio/audlib.h"
#include "mxaudio/audtimer.h"
#include "tests/engine/mxaudio/clock_hooks.h"
#include "tests/fixtures/fake_clock.h"

namespace {

// A listed record: the link first, then its own field.
struct Item {
    // This must stay the first member. Names casts a node's address straight to an Item, which
    // holds only while both share one address.
    ListNode node;
    char name;
};

// The key is set after ListNodeInit so that initialising the node cannot overwrite it.
Item Keyed(int pri, char name) {
    Item item{};
    ListNodeInit(&item.node);
    item.node.pri = pri;
    item.name = name;
    return item;
}

// Walks from the front and spells the list as a string. The walk ends on a null, although the
// links themselves form a ring through the head.
std::string Names(ListNode* head) {
    std::string names;
    for (ListNode* n = ListFirstItem(head); n != nullptr; n = ListNodeNext(n))
        names += reinterpret_cast<Item*>(n)->name;
    return names;
}

TEST(AudioLists, SortedInsertionsKeepTheirOrderAndTies) {
    ListNode head;
    ListInit(&head);
    Item a = Keyed(5, 'a'), b = Keyed(7, 'b'), c = Keyed(5, 'c');
    // a (5) goes in first, b (7) goes ahead of it, and c (5) goes after b but before its equal a.
    for (Item* item : {&a, &b, &c}) ListAddNode(&head, &item->node);
    // Descending, newest first among equals.
    EXPECT_EQ(Names(&head), "bca");

    ListNode up;
    // The result is 0 when the node lands at the front and 1 when e goes in behind d. Equal keys
    // put the newcomer first here as well, so f ends up before d.
    ListInit(&up);
    Item d = Keyed(5, 'd'), e = Keyed(7, 'e'), f = Keyed(5, 'f');
    EXPECT_EQ(ListAddNodeSortAscending(&up, &d.node), 0);
    EXPECT_EQ(ListAddNodeSortAscending(&up, &e.node), 1);
    EXPECT_EQ(ListAddNodeSortAscending(&up, &f.node), 0);
    EXPECT_EQ(Names(&up), "fde");
}

TEST(AudioLists, WalksCountsAndIndexes) {
    ListNode head;
    ListInit(&head);
    EXPECT_EQ(ListCountItems(&head), 0);
    EXPECT_EQ(ListGetItem(&head, 0), nullptr);
    EXPECT_EQ(ListFirstItem(&head), nullptr);
    EXPECT_EQ(ListFirstItem(nullptr), nullptr);
    // In an empty list the only node to step to is the head itself, which is not an item, so the
    // answer is null.
    EXPECT_EQ(ListNodeLoopNext(&head), nullptr);

    Item a = Keyed(0, 'a'), b = Keyed(0, 'b'), c = Keyed(0, 'c');
    ListNodeInsert(&head, &b.node);   // tail
    ListNodeAppend(&head, &a.node);   // front
    ListNodeAppend(&b.node, &c.node); // after b
    EXPECT_EQ(Names(&head), "abc");
    EXPECT_EQ(ListCountItems(&head), 3);
    EXPECT_EQ(ListGetItem(&head, 2), &c.node);
    EXPECT_EQ(ListGetItem(&head, 3), nullptr);
    EXPECT_EQ(ListGetItem(&head, -1), nullptr);
    EXPECT_EQ(ListNodeNext(&c.node), nullptr);
    EXPECT_EQ(ListNodePrev(&a.node), nullptr);
    // Round the ring, stepping over the head.
    EXPECT_EQ(ListNodeLoopNext(&c.node), &a.node);
    EXPECT_EQ(ListNodeLoopPrev(&a.node), &c.node);

    // A node alone in no list is its own neighbour; a removed node is alone.
    EXPECT_EQ(ListNodeRemove(&b.node), &b.node);
    EXPECT_EQ(b.node.next, &b.node);
    EXPECT_EQ(Names(&head), "ac");

    ListNode other;
    ListInit(&other);
    Item d = Keyed(0, 'd');
    ListNodeInsert(&other, &d.node);
    // The first list's items go behind those already in the second, which gives d, a, c, and the
    // first list is left empty.
    ListMerge(&head, &other);
    EXPECT_EQ(Names(&other), "dac");
    EXPECT_EQ(ListCountItems(&head), 0);
}

TEST(AudioLists, AMemberWhoseKeyMatchesItsAddressIsNoHead) {
    // A key equal to the low half of the node's own address must not end a walk there.
    ListNode head;
    ListInit(&head);
    Item a = Keyed(0, 'a'), b = Keyed(0, 'b');
    a.node.pri = int32_t(uint32_t(reinterpret_cast<uintptr_t>(&a.node)));
    ListNodeInsert(&head, &a.node);
    ListNodeInsert(&head, &b.node);
    // A walk that took a for the head would stop before counting anything and give 0.
    EXPECT_EQ(ListCountItems(&head), 2);
    EXPECT_EQ(Names(&head), "ab");
    EXPECT_EQ(ListNodeLoopNext(&b.node), &a.node);
}

TEST(AudioPools, ItemsComeInAddressOrderAndGoBackToTheFront) {
    // Ten bytes is deliberately not a multiple of the alignment, so the pool has to space its
    // items wider than asked.
    AudioMemoryPool* const pool = MemoryPoolCreate(3, 10);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(MemoryPoolCount(pool), 3);
    std::vector<unsigned char*> items;
    for (int i = 0; i < 3; ++i) {
        auto* const item = static_cast<unsigned char*>(MemoryPoolGetItem(pool));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(item) % alignof(std::max_align_t), 0u);
        // Filling all ten bytes shows that writing a whole item harms neither its neighbours nor
        // the pool's own list of free items.
        std::memset(item, 0xA5, 10);
        if (!items.empty()) {
            EXPECT_GT(item, items.back());
        }
        items.push_back(item);
    }
    EXPECT_EQ(MemoryPoolGetItem(pool), nullptr);
    EXPECT_EQ(MemoryPoolCount(pool), 0);
    // Returned items are handed out last in, first out: 1 and then 2 go back, so 2 comes out
    // before 1.
    MemoryPoolReturnItem(pool, items[1]);
    MemoryPoolReturnItem(pool, items[2]);
    EXPECT_EQ(MemoryPoolCount(pool), 2);
    EXPECT_EQ(MemoryPoolGetItem(pool), items[2]);
    EXPECT_EQ(MemoryPoolGetItem(pool), items[1]);
    MemoryPoolDestroy(pool);

    // A pool of no items is valid and simply has nothing to give, whereas a negative count is
    // refused with null.
    AudioMemoryPool* const empty = MemoryPoolCreate(0, 16);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(MemoryPoolGetItem(empty), nullptr);
    MemoryPoolDestroy(empty);
    EXPECT_EQ(MemoryPoolCreate(-1, 16), nullptr);
}

// A level on the fake clock, with the audio clock started.
class AudioLevels : public testing::Test {
protected:
    // The fake clock is a member and so already exists when SetUp runs. The audio clock therefore
    // starts on fake time, which moves only through Advance.
    void SetUp() override { InitAudioTimer(); }
    void Advance(uint64_t ms) { clock.advance_ms(ms); }
    tv2test::FakeClock clock;
    AudioLevel level{};
};

TEST_F(AudioLevels, ADefaultVolumeFadesOutInOneSecondAndAStallCountsOneDuration) {
    // Levels are 16.16 fixed point, so 0x4000 is stored as 0x40000000. The step is that range over
    // 1000 ms: 1,073,741,824 / 1000 gives 1,073,741 (0x10624D), and the dropped fraction explains
    // the remainders below.
    AudioLevelInit(&level, 0x4000);
    EXPECT_EQ(level.value, 0x40000000);
    EXPECT_EQ(level.step, 0x10624D);
    EXPECT_EQ(level.duration, 1000u);
    EXPECT_EQ(AudioLevelUpdate(&level), 0);
    AudioLevelMute(&level);
    Advance(500);
    EXPECT_EQ(AudioLevelUpdate(&level), 1);
    // 1,073,741,824 - 500 * 1,073,741 = 536,871,324.
    EXPECT_EQ(level.value, 536871324);
    EXPECT_EQ(uint32_t(level.value) >> 16, 0x2000u);
    // Mid-fade the level answers where it is going.
    EXPECT_EQ(AudioLevelGetVal(&level), 0u);
    EXPECT_TRUE(AudioLevelIsFading(&level));
    Advance(500);
    AudioLevelUpdate(&level);
    // After a full second 824 is still left from the rounded step. One more millisecond would
    // overshoot, so the level is held at its target of 0.
    EXPECT_EQ(level.value, 824);
    Advance(1);
    EXPECT_EQ(AudioLevelUpdate(&level), 1);
    EXPECT_EQ(level.value, 0);
    EXPECT_EQ(AudioLevelUpdate(&level), 0);

    // Back up after a stall of five seconds: one update moves one duration's worth.
    AudioLevelFull(&level);
    Advance(5000);
    AudioLevelUpdate(&level);
    // Only 1000 of the 5000 ms count. That is again 824 short of full volume, so the level still
    // reports a fade.
    EXPECT_EQ(level.value, 1000 * 0x10624D);
    EXPECT_TRUE(AudioLevelIsFading(&level));
}

TEST_F(AudioLevels, AnUpdateAtRestLeavesTheChangedBit) {
    AudioLevelInit(&level, 100);
    // The bit is a message to whoever applies the level and is cleared there, as AudioAttribsUsed
    // does. An update that cleared it at rest would lose a change not yet acted on.
    level.flags = AUDIO_LEVEL_CHANGED;
    EXPECT_EQ(AudioLevelUpdate(&level), 0);
    EXPECT_EQ(level.flags, AUDIO_LEVEL_CHANGED);
    level.flags = 0;
    EXPECT_EQ(AudioLevelUpdate(&level), 0);
    EXPECT_EQ(level.flags, 0u);
}

TEST_F(AudioLevels, DurationsGiveTheirSteps) {
    AudioLevelInit(&level, 0x4000);
    AudioLevelSetDuration(&level, 1000, 0x4000);
    EXPECT_EQ(level.step, 0x10624D);
    AudioLevelSetDuration(&level, 500, 10);
    // The range is shifted to fixed point before dividing: 655,360 / 500 = 1310 per millisecond.
    // Dividing 10 by 500 first would give 0.
    EXPECT_EQ(level.step, (10 << 16) / 500);
    // Without a duration the level never moves unless forced.
    AudioLevelSetDuration(&level, 0, 0x4000);
    // A duration of 0 gives a step of 0 and no division by zero.
    EXPECT_EQ(level.step, 0);
    AudioLevelAdjust(&level, 0);
    Advance(2000);
    AudioLevelUpdate(&level);
    EXPECT_EQ(level.value, 0x40000000);
    AudioLevelForce(&level);
    AudioLevelUpdate(&level);
    EXPECT_EQ(level.value, 0);
}

TEST_F(AudioLevels, AForcedLevelFollowsEverySetUntilItIsAdjusted) {
    AudioLevelInit(&level, 0);
    // AudioLevelSet jumps to its value at the next update, with no time having to pass.
    // AudioLevelAdjust below returns the level to fading by steps.
    AudioLevelSet(&level, 0x1000);
    EXPECT_EQ(AudioLevelUpdate(&level), 1);
    EXPECT_EQ(level.value, 0x10000000);
    EXPECT_NE(level.flags & AUDIO_LEVEL_CHANGED, 0u);
    AudioLevelSet(&level, 0x3000);
    AudioLevelUpdate(&level);
    EXPECT_EQ(level.value, 0x30000000);
    AudioLevelAdjust(&level, 0x1000);
    Advance(100);
    AudioLevelUpdate(&level);
    EXPECT_EQ(level.value, 0x30000000 - 100 * 0x10624D);
}

TEST_F(AudioLevels, WaitingOnALevelAtRestReturnsAtOnce) {
    AudioLevelInit(&level, 0x4000);
    // The hook counts the calls made while waiting, so an unchanged count shows that the wait loop
    // was never entered.
    int const before = mxaudio_test::Call_Back_Count();
    AudioLevelWaitFade(&level);
    EXPECT_EQ(mxaudio_test::Call_Back_Count(), before);
}

TEST(AudioLevelWait, AFadeThatNeverEndsIsWaitedForOneDurationOfTheRealClock) {
    // This test stays outside the fixture because the wait needs a clock that runs by itself. Fake
    // time would stand still during it.
    InitAudioTimer();
    AudioLevel level{};
    AudioLevelInit(&level, 0x4000);
    // A range of 0 over 100 ms gives a step of 0, so the fade to 0 can never finish and only the
    // time limit ends the wait.
    AudioLevelSetDuration(&level, 100, 0);
    AudioLevelAdjust(&level, 0);
    int const before = mxaudio_test::Call_Back_Count();
    auto const start = std::chrono::steady_clock::now();
    AudioLevelWaitFade(&level);
    auto const waited = std::chrono::steady_clock::now() - start;
    // The audio clock counts whole milliseconds: its first one may already have begun.
    EXPECT_GE(waited, std::chrono::milliseconds(99));
    // The upper limit is generous so that a heavily loaded machine does not fail the test.
    EXPECT_LE(waited, std::chrono::seconds(20)) << "the wait ends";
    EXPECT_GT(mxaudio_test::Call_Back_Count(), before);
}

TEST(AudioAttribs, ApplyCombinesVolumePitchAndPan) {
    tv2test::FakeClock clock;
    InitAudioTimer();
    // Volumes multiply as fractions of 0x4000, pitches as percentages, and pans add their offsets
    // from the centre. In the second case 0x2000 * 0x2000 / 0x4000 = 0x1000, 200 * 150 / 100 =
    // 300, and 0x3000 + 0x1800 = 0x4800 is held at 0x4000. The third pan would fall below 0 and
    // stays at 0.
    struct Case {
        int dst_volume, src_volume, volume;
        int dst_pitch, src_pitch, pitch;
        int dst_pan, src_pan, pan;
    } const cases[] = {
        {0x4000, 0x4000, 0x4000, 100, 100, 100, 0x2000, 0x2000, 0x2000},
        {0x2000, 0x2000, 0x1000, 200, 150, 300, 0x3000, 0x3800, 0x4000},
        {0x4000, 0, 0, 100, 50, 50, 0x1000, 0x0800, 0},
        // A centred source sets no pan: the destination's stays.
        {0x1000, 0x4000, 0x1000, 100, 100, 100, 0x1234, 0x2000, 0x1234},
    };
    for (Case const& c : cases) {
        AudioAttribs dst{}, src{};
        AudioAttribsInit(&dst);
        AudioAttribsInit(&src);
        AudioLevelInit(&dst.volume, c.dst_volume);
        AudioLevelInit(&src.volume, c.src_volume);
        AudioLevelInit(&dst.pitch, c.dst_pitch);
        AudioLevelInit(&src.pitch, c.src_pitch);
        AudioLevelInit(&dst.pan, c.dst_pan);
        AudioLevelInit(&src.pan, c.src_pan);
        AudioAttribsUsed(&dst);
        AudioAttribsApply(&dst, &src);
        EXPECT_EQ(uint32_t(dst.volume.value) >> 16, unsigned(c.volume)) << c.dst_volume;
        EXPECT_EQ(uint32_t(dst.pitch.value) >> 16, unsigned(c.pitch)) << c.dst_pitch;
        EXPECT_EQ(uint32_t(dst.pan.value) >> 16, unsigned(c.pan)) << c.dst_pan;
        // Apply must move the target along with the current value, or the next update would start
        // a fade back to the old pan.
        EXPECT_EQ(AudioLevelGetVal(&dst.pan), unsigned(c.pan)) << c.dst_pan;
    }
    AudioAttribs a{};
    AudioAttribsInit(&a);
    EXPECT_EQ(AudioAttribsCalcPitch(&a, 22050), 22050);
    AudioLevelInit(&a.pitch, 150);
    EXPECT_EQ(AudioAttribsCalcPitch(&a, 22050), 33075);
}

TEST(AudioAttribs, InitGivesTheDefaultsAndTheChangedBitsAreConsumed) {
    tv2test::FakeClock clock;
    InitAudioTimer();
    AudioAttribs a{};
    AudioAttribsInit(&a);
    EXPECT_EQ(AudioLevelGetVal(&a.volume), 0x4000u);
    EXPECT_EQ(AudioLevelGetVal(&a.pitch), 100u);
    EXPECT_EQ(AudioLevelGetVal(&a.pan), 0x2000u);
    // Pitch uses a range of 10 and not 0x4000, so its step is only 655 and it glides 10 percent
    // per second.
    EXPECT_EQ(a.pitch.step, (10 << 16) / 1000);
    EXPECT_EQ(a.pan.step, 0x10624D);
    // A fresh set counts as changed, so its first use applies the levels even though nobody has
    // touched them.
    EXPECT_EQ(AudioAttribsChanged(&a), 1);
    AudioAttribsUsed(&a);
    EXPECT_EQ(AudioAttribsChanged(&a), 0);
    AudioLevelAdjust(&a.pan, 0x3000);
    clock.advance_ms(10);
    AudioAttribsUpdate(&a);
    EXPECT_EQ(AudioAttribsChanged(&a), 1);
    EXPECT_EQ(a.pan.value, 0x20000000 + 10 * 0x10624D);
}

TEST(AudioFormats, BytesPerSecondBytesAndTimes) {
    AudioFormat f{};
    AudioFormatInit(&f);
    f.rate = 22050;
    f.channels = 2;
    f.bytesPerSample = 2;
    AudioFormatUpdate(&f);
    EXPECT_EQ(f.bytesPerSecond, 88200);
    EXPECT_EQ(AudioFormatBytes(&f, 1000), 88200);
    // 88,200 * 15 / 1000 is exactly 1323, which is not a whole number of 4-byte frames, so a
    // caller that needs whole frames has to round it.
    EXPECT_EQ(AudioFormatBytes(&f, 15), 1323);
    EXPECT_EQ(AudioFormatTime(&f, 1764000), 20000u);
    // Times are rounded down: one byte short of a second is 999 ms.
    EXPECT_EQ(AudioFormatTime(&f, 88199), 999u);

    AudioFormat ima{};
    ima.compression = 1;
    ima.rate = 22050;
    ima.channels = 1;
    ima.bytesPerSample = 2;
    AudioFormatUpdate(&ima);
    // IMA packs each 16-bit sample into 4 bits, a quarter of 44,100 bytes per second. Compression
    // 2 is given the same ratio.
    EXPECT_EQ(ima.bytesPerSecond, 11025);
    ima.compression = 2;
    AudioFormatUpdate(&ima);
    EXPECT_EQ(ima.bytesPerSecond, 11025);

    // A music ring of twenty seconds of 44.1 kHz 16-bit stereo: the product passes 2^31.
    AudioFormat cd{};
    cd.bytesPerSecond = 176400;
    // 176,400 * 20,000 = 3,528,000,000 does not fit in a signed 32-bit number before the division
    // by 1000. Results that are themselves too large are held at the maximum, and negative times
    // give 0.
    EXPECT_EQ(AudioFormatBytes(&cd, 20000), 3528000);
    EXPECT_EQ(AudioFormatBytes(&cd, 0x7FFFFFFF), 0x7FFFFFFF);
    EXPECT_EQ(AudioFormatBytes(&cd, -5), 0);

    AudioFormat none{};
    // A format with no byte rate gives a time of 0 where a plain division would divide by zero.
    EXPECT_EQ(AudioFormatTime(&none, 1000), 0u);
    EXPECT_EQ(AudioFormatBytes(&none, 1000), 0);
}

TEST(AudioSamples, FramesAddUpInPlayingOrder) {
    // This sample owns its memory and is released with AudioSampleDestroy. The framed one below
    // lives on the stack over buffers of the test's own, so it only gets AudioSampleDeinit.
    AudioSample* const sample = AudioCreateSample(100);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->bytes, 100);
    ASSERT_NE(sample->data, nullptr);
    std::memset(sample->data, 1, 100);
    EXPECT_EQ(AudioSampleFirstFrame(sample), nullptr);
    EXPECT_EQ(sample->format, nullptr);
    AudioSampleDestroy(sample);

    AudioSample framed{};
    AudioSampleInit(&framed);
    EXPECT_EQ(framed.data, nullptr);
    unsigned char first[30], second[12];
    AudioFrame a{}, b{};
    AudioFrameInit(&a, first, 30);
    AudioFrameInit(&b, second, 12);
    EXPECT_EQ(a.sample, nullptr);
    AudioSampleAddFrame(&framed, &a);
    AudioSampleAddFrame(&framed, &b);
    // Adding a frame also adds its length to the sample: 30 + 12 = 42.
    EXPECT_EQ(framed.bytes, 42);
    EXPECT_EQ(AudioSampleFirstFrame(&framed), &a);
    // The cast relies on the list node being the first member of AudioFrame.
    EXPECT_EQ(reinterpret_cast<AudioFrame*>(ListNodeNext(&a.node)), &b);
    EXPECT_EQ(b.sample, &framed);
    AudioFrameDeinit(&b);
    EXPECT_EQ(b.sample, nullptr);
    AudioSampleDeinit(&framed);

    AudioControl control{{7, 9}};
    AudioControlInit(&control);
    EXPECT_EQ(control.words[0], 0u);
    EXPECT_EQ(control.words[1], 0u);
}

TEST(AudioServiceRecords, ServicesAreTimedAndTheStatusLineSpins) {
    tv2test::FakeClock clock(0);
    InitAudioTimer();
    AudioServiceInfo info{};
    // Init must leave a reset interval that was set beforehand alone, and the next checks prove
    // it.
    info.resetInterval = 1234;
    AudioServiceInfoInit(&info);
    EXPECT_EQ(info.resetInterval, 1234u);
    EXPECT_EQ(info.peakPeriod, 5000u);
    AudioServiceSetInterval(&info, 33);
    EXPECT_EQ(info.mustServiceInterval, 33u);
    // Setting the interval also sets the reset limit to ten times as much.
    EXPECT_EQ(info.resetInterval, 330u);
    EXPECT_EQ(AudioServiceNeeded(&info, 32), 0);
    EXPECT_EQ(AudioServiceNeeded(&info, 33), 1);
    // The service at 40 ms comes 40 ms after the start, past the interval of 33, and counts as
    // late. The one at 70 ms comes after 30 ms and is on time.
    AudioServicePerform(&info, 40);
    AudioServicePerform(&info, 70);
    EXPECT_EQ(info.lastElapsed, 30u);
    EXPECT_EQ(info.maxElapsed, 40u);
    EXPECT_EQ(info.lateCount, 1);
    EXPECT_EQ(info.serviceCount, 2);
    clock.advance_ms(70);
    char line[128];
    AudioServiceInfoDump(&info, line, sizeof line);
    EXPECT_STREQ(line, "00033ms (0030,0040,0040,~ 1) / \n");
    // With no time passed and no service in between, a second dump gives the same line, spinner
    // included.
    AudioServiceInfoDump(&info, line, sizeof line);
    EXPECT_STREQ(line, "00033ms (0030,0040,0040,~ 1) / \n");
    // Past its period the peak starts again from the interval.
    clock.advance_ms(5000);
    AudioServicePerform(&info, 5070);
    AudioServiceInfoDump(&info, line, sizeof line);
    EXPECT_STREQ(line, "00033ms (5000,0033,5000,~ 2) - \n");
    // A cut line stays terminated.
    char small[8];
    // Eight bytes hold seven characters and the terminator.
    AudioServiceInfoDump(&info, small, sizeof small);
    EXPECT_STREQ(small, "00033ms");

    // The largest elapsed time is cleared once it is above the reset interval.
    AudioServiceInfo reset{};
    AudioServiceInfoInit(&reset);
    AudioServiceSetInterval(&reset, 10);
    AudioServicePerform(&reset, 200);
    EXPECT_EQ(reset.maxElapsed, 200u);
    // The limit is 10 * 10 = 100. The 200 stays readable until this next service, which clears it
    // and then records its own 5 ms.
    AudioServicePerform(&reset, 205);
    EXPECT_EQ(reset.maxElapsed, 5u);
}

} // namespace
