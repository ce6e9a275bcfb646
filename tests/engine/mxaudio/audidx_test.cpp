// The sound bank: both index versions, lookups by name, the formats its flags describe, loose WAV
// files that replace samples of the bag, and indexes the bank refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mxaudio/audidx.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/ima_adpcm.h"
#include "tests/fixtures/memory_meter.h"
#include "tests/fixtures/sound_bank.h"
#include "tests/fixtures/wav_files.h"

namespace {

using tv2test::BankSample;
using Bytes = std::vector<uint8_t>;

// The length comes from the iterators, so zero bytes inside an index or a bag are kept.
std::string Text(Bytes const& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Byte i is i * 13 + seed, cut to eight bits: seed 1 gives 1, 14, 27 and so on. As 13 is odd, the
// pattern repeats only after 256 bytes, and another seed differs at every position, so data read
// from a wrong offset or sample does not compare equal.
Bytes Counting(size_t n, int seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 13 + size_t(seed));
    return b;
}

// Three samples stored out of order.
std::vector<BankSample> Three() {
    // The bag keeps this order, so zap lies at 0, boom at 300 and Ack at 300 + 1000 = 1300. The
    // bank's table is sorted without regard to case instead: Ack 0, boom 1, zap 2. The capital in
    // Ack is there for the lookups.
    std::vector<BankSample> s(3);
    s[0] = {"zap", Counting(300, 1), 11025, 0, 0};
    s[1] = {"boom", Counting(1000, 2), 22050, 5, 0};
    s[2] = {"Ack", Counting(512, 3), 22050, 8, 0};
    return s;
}

// Both files go in together because the offsets in the index are only right for the bag built with
// it.
void Install(tv2test::GameTree const& tree, tv2test::SoundBankFiles const& files) {
    tree.data_file("audio.idx", Text(files.idx));
    tree.data_file("audio.bag", Text(files.bag));
}

struct Row {
    std::string name;
    uint32_t offset, size, rate, flags, block;
    bool operator==(Row const& o) const {
        return name == o.name && offset == o.offset && size == o.size && rate == o.rate && flags == o.flags &&
               block == o.block;
    }
};

// Names are copied into strings, so the rows can still be compared after the bank is destroyed.
std::vector<Row> Table(AudioIDXData* bank) {
    std::vector<Row> rows;
    for (int i = 0; i < bank->count; ++i) {
        AudioIDXEntry const* e = bank->GetEntry(i);
        rows.push_back({e->name, e->offset, e->size, e->rate, e->flags, e->blockSize});
    }
    return rows;
}

// Joins the sample from pieces until a read gives nothing more. The buffer of 333 bytes is smaller
// than most samples here: boom's 1000 bytes need at least four reads, the last of them short. A
// sample that cannot be opened comes back as an empty vector.
Bytes Read_All(AudioIDXData* bank, int i) {
    Bytes out;
    if (!bank->OpenSample(i)) return out;
    uint8_t buffer[333];
    for (int n; (n = bank->ReadSample(buffer, sizeof buffer)) > 0;) out.insert(out.end(), buffer, buffer + n);
    return out;
}

TEST(SoundBank, BothVersionsGiveOneSortedTable) {
    tv2test::GameTree tree;
    std::vector<Row> tables[2];
    for (uint32_t version : {1u, 2u}) {
        std::vector<BankSample> samples = Three();
        // Only the version 2 table is expected to carry a block size, so Ack gets one there and
        // zero in version 1.
        samples[2].block_size = version == 1 ? 0 : 512;
        Install(tree, tv2test::sound_bank(samples, version));
        AudioIDXData* bank = AudioIDXData::Create("audio", nullptr);
        ASSERT_NE(bank, nullptr) << version;
        ASSERT_EQ(bank->count, 3);
        tables[version - 1] = Table(bank);
        // zap is last in the table but first in the bag, so this fails if sorting parts a name
        // from its offset.
        EXPECT_EQ(Read_All(bank, bank->FindSampleIndex("zap")), samples[0].data);
        bank->Destroy();
    }
    std::vector<Row> const expected = {
        {"Ack", 1300, 512, 22050, 8, 0}, {"boom", 300, 1000, 22050, 5, 0}, {"zap", 0, 300, 11025, 0, 0}};
    EXPECT_EQ(tables[0], expected);
    std::vector<Row> second = expected;
    second[0].block = 512;
    EXPECT_EQ(tables[1], second);
}

TEST(SoundBank, LookupsAndFormats) {
    tv2test::GameTree tree;
    Install(tree, tv2test::sound_bank(Three(), 2));
    // The extension is dropped: the files on disk are still audio.idx and audio.bag.
    AudioIDXData* bank = AudioIDXData::Create("audio.mix", nullptr);
    ASSERT_NE(bank, nullptr);
    // The results are positions in the sorted table, not the order in which the samples were
    // stored.
    EXPECT_EQ(bank->FindSampleIndex("BOOM"), 1);
    EXPECT_EQ(bank->FindSampleIndex("ack"), 0);
    EXPECT_EQ(bank->FindSampleIndex("Zap"), 2);
    EXPECT_EQ(bank->FindSampleIndex("bang"), -1);
    EXPECT_EQ(bank->FindSampleIndex(""), -1);
    // Valid indexes are 0 to 2, so -1 and 3 are the nearest bad ones on each side. They give a
    // fixed text and a size of zero, not a null pointer.
    EXPECT_STREQ(bank->GetSampleName(-1), "Invalid");
    EXPECT_STREQ(bank->GetSampleName(3), "Invalid");
    EXPECT_STREQ(bank->GetSampleName(1), "boom");
    EXPECT_EQ(bank->GetSampleSize(3), 0u);
    EXPECT_EQ(bank->GetSampleSize(-1), 0u);
    EXPECT_EQ(bank->GetSampleSize(1), 1000u);

    // In these cases 1 makes the sample stereo, 4 makes it 16-bit and 8 makes it compressed with
    // two bytes per sample. So 9 = 8 + 1 is compressed stereo, and 0 is plain 8-bit mono.
    struct Case {
        uint32_t flags;
        uint32_t compression;
        int channels, bytes;
    } const cases[] = {{8, 1, 1, 2}, {9, 1, 2, 2}, {5, 0, 2, 2}, {4, 0, 1, 2}, {1, 0, 2, 1}, {0, 0, 1, 1}};
    for (Case const& c : cases) {
        bank->GetEntry(0)->flags = c.flags;
        bank->GetEntry(0)->rate = 22050;
        AudioFormat f{};
        // A value no case would produce shows that the call does not write this field.
        f.bytesPerSecond = 77; // left as it was
        EXPECT_EQ(bank->GetSampleInformation(0, &f), &f);
        EXPECT_EQ(f.kind, 4u) << c.flags;
        EXPECT_EQ(f.rate, 22050) << c.flags;
        EXPECT_EQ(f.compression, c.compression) << c.flags;
        EXPECT_EQ(f.channels, c.channels) << c.flags;
        EXPECT_EQ(f.bytesPerSample, c.bytes) << c.flags;
        EXPECT_EQ(f.bytesPerSecond, 77) << c.flags;
    }
    AudioFormat stereo16{};
    stereo16.rate = 44100;
    stereo16.channels = 2;
    stereo16.bytesPerSample = 2;
    // Starting from all eight bits shows that the flags are rebuilt, not added to: stereo 1 +
    // 16-bit 4 = 5.
    bank->GetEntry(0)->flags = 0xFF;
    bank->SetSampleInformation(0, &stereo16);
    EXPECT_EQ(bank->GetEntry(0)->flags, 5u);
    EXPECT_EQ(bank->GetEntry(0)->rate, 44100u);
    // Nothing current: nothing read.
    bank->ClearCurrentSample();
    uint8_t b[4];
    EXPECT_EQ(bank->ReadSample(b, 4), 0);
    bank->Destroy();
}

TEST(SoundBank, LooseFilesReplaceSamplesOfTheBag) {
    tv2test::GameTree tree;
    Install(tree, tv2test::sound_bank(Three(), 2));
    Bytes const stereo = tv2test::pcm_wav(44100, 2, 16, 4000);
    tree.data_file("LOOSE/boom.wav", Text(stereo));
    std::vector<int16_t> const tone = tv2test::bank_tone(22050, 1, 441, 0.5, 2000);
    Bytes const ima = tv2test::ima_wav(tone, 1, 22050, 256);
    tree.data_file("LOOSE/Ack.wav", Text(ima));
    tree.data_file("LOOSE/zap.wav", "not a wav file at all");
    AudioIDXData* bank = AudioIDXData::Create("audio", "LOOSE\\");
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->useFolder, 1);
    EXPECT_STREQ(bank->folder, "LOOSE\\");

    int const boom = bank->FindSampleIndex("boom");
    Bytes const heard = Read_All(bank, boom);
    // The sound data ends the file, so its last 4000 bytes are what must be heard, without the
    // header.
    EXPECT_EQ(heard, Bytes(stereo.end() - 4000, stereo.end()));
    // Opening the loose file rewrites the entry: 5 for 16-bit stereo plus 2, a bit that the
    // entries served from the bag here do not have. The rate changes from 22050 to the file's
    // 44100.
    EXPECT_EQ(bank->GetEntry(boom)->flags, 7u);
    EXPECT_EQ(bank->GetEntry(boom)->rate, 44100u);

    int const ack = bank->FindSampleIndex("ack");
    Bytes const blocks = tv2test::ima_encode(tone, 1, 256);
    Bytes const ima_heard = Read_All(bank, ack);
    // Guards the subtraction below, which would otherwise step before the start of the vector.
    ASSERT_GE(ima.size(), blocks.size());
    EXPECT_EQ(ima_heard, Bytes(ima.end() - long(blocks.size()), ima.end()));
    // Again 8 + 2, and the block size now comes from the file, where the bag's entry had 0.
    EXPECT_EQ(bank->GetEntry(ack)->flags, 10u);
    EXPECT_EQ(bank->GetEntry(ack)->blockSize, 256u);
    AudioFormat f{};
    bank->GetSampleInformation(ack, &f);
    EXPECT_EQ(f.compression, 1u);
    EXPECT_EQ(f.blockSize, 256u);

    // A refused loose file falls back to the bag silently; so does a missing one.
    int const zap = bank->FindSampleIndex("zap");
    EXPECT_EQ(Read_All(bank, zap), Counting(300, 1));
    EXPECT_EQ(bank->GetEntry(zap)->flags, 0u);
    EXPECT_EQ(bank->looseFile, nullptr);
    bank->Destroy();

    // A name that is not a bare name never names a file outside the loose folder.
    std::vector<BankSample> climbing = {{"..\\boom", Counting(50, 9), 22050, 0, 0}};
    Install(tree, tv2test::sound_bank(climbing, 2));
    // Its only use is to make the INNER folder exist, so that useFolder is 1.
    tree.data_file("LOOSE/INNER/keep.txt", "x");
    AudioIDXData* inner = AudioIDXData::Create("audio", "LOOSE\\INNER");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->useFolder, 1);
    EXPECT_EQ(Read_All(inner, 0), Counting(50, 9));
    EXPECT_EQ(inner->GetEntry(0)->flags, 0u);
    inner->Destroy();
    // The index still holds only the climbing name, so boom has to be put back before the next
    // bank looks for it.
    Install(tree, tv2test::sound_bank(Three(), 2));

    // A folder that is not there is not used.
    AudioIDXData* without = AudioIDXData::Create("audio", "NOWHERE");
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->useFolder, 0);
    EXPECT_STREQ(without->folder, "NOWHERE\\");
    EXPECT_EQ(Read_All(without, without->FindSampleIndex("boom")), Counting(1000, 2));
    without->Destroy();
}

TEST(SoundBank, UnreadableEntriesAndRefusedIndexes) {
    tv2test::GameTree tree;
    std::vector<BankSample> samples = Three();
    samples.push_back({"empty", {}, 22050, 0, 0});
    // Sixteen characters with no end: the name keeps fifteen.
    samples.push_back({"sixteencharacter", Counting(10, 4), 22050, 0, 0});
    tv2test::SoundBankFiles files = tv2test::sound_bank(samples, 2);
    // The last entry's data passes the bag's end; one more claims over 2 GiB.
    files.bag.resize(files.bag.size() - 4);
    Install(tree, files);
    AudioIDXData* bank = AudioIDXData::Create("audio", nullptr);
    ASSERT_NE(bank, nullptr);
    EXPECT_FALSE(bank->OpenSample(bank->FindSampleIndex("empty")));
    int const long_name = bank->FindSampleIndex("sixteencharacte");
    ASSERT_GE(long_name, 0);
    EXPECT_FALSE(bank->OpenSample(long_name));
    uint8_t b[16];
    EXPECT_EQ(bank->ReadSample(b, 16), 0);
    // One more than the largest signed 32-bit value. Offset 0 leaves the size as the only reason
    // to refuse.
    bank->GetEntry(long_name)->size = 0x80000000u;
    bank->GetEntry(long_name)->offset = 0;
    EXPECT_FALSE(bank->OpenSample(long_name));
    // The failed opens before this one do not spoil the bank for a good entry.
    EXPECT_TRUE(bank->OpenSample(bank->FindSampleIndex("zap")));
    bank->Destroy();

    struct Refused {
        char const* name;
        Bytes idx;
    };
    // The version is at byte 4 and the count at byte 8, low byte first, so FF FF FF 7F reads as
    // 0x7FFFFFFF.
    Bytes huge(60, 0);
    huge[4] = 2;
    huge[8] = 0xFF, huge[9] = 0xFF, huge[10] = 0xFF, huge[11] = 0x7F;
    Bytes short_table = tv2test::sound_bank(Three(), 1).idx;
    short_table.resize(short_table.size() - 1);
    Refused const refused[] = {
        {"a count of 0x7FFFFFFF in 60 bytes", huge},
        {"a header of 11 bytes", Bytes(11, 0)},
        {"a table one byte short", short_table},
    };
    for (Refused const& r : refused) {
        // The bag from Install stays in place, so a refusal is due to the index alone.
        tree.data_file("audio.idx", Text(r.idx));
        tv2test::MemoryMeter meter;
        EXPECT_EQ(AudioIDXData::Create("audio", nullptr), nullptr) << r.name;
        // Staying under 1 MiB shows that the count is held against the file's size before memory
        // is taken for it.
        EXPECT_LT(meter.peak(), 1u << 20) << r.name;
    }
    // No entries at all: a bank that finds nothing.
    Bytes none(12, 0);
    // The count reads as 0x800000F0, negative as a signed number, and is treated as zero entries.
    none[8] = 0xF0, none[11] = 0x80; // negative
    tree.data_file("audio.idx", Text(none));
    AudioIDXData* empty = AudioIDXData::Create("audio", nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->count, 0);
    EXPECT_EQ(empty->FindSampleIndex("zap"), -1);
    empty->Destroy();
    // Either file missing: no bank.
    EXPECT_EQ(AudioIDXData::Create("other", nullptr), nullptr);
    // A good index without a bag; the name tried above has neither file.
    tree.data_file("solo.idx", Text(tv2test::sound_bank(Three(), 2).idx));
    EXPECT_EQ(AudioIDXData::Create("solo", nullptr), nullptr);
}

} // namespace
