// Records written in the Windows layout from several threads at once, while the tables are
// installed again: each stream holds the bytes worked out by hand, and one object one identity.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/fixtures/memory_stream.h"
#include "tests/winport/original/layout_types.h"
#include "winerror.h"
#include "winport/original/original_image.h"
#include "winport/original/original_save.h"

extern const tv2port::OriginalTables layout_tables_qm;

namespace {

using Bytes = std::vector<unsigned char>;

void put_word(Bytes& out, uint32_t word) {
    for (int i = 0; i < 4; i++) out.push_back(static_cast<unsigned char>(word >> (8 * i)));
}

// LayoutNested in the i686 layout: three {short, pointer} pairs of 8 bytes, then the char and
// its padding to 28.
Bytes nested_bytes(short x, uint32_t one, uint32_t first, uint32_t second, char tail) {
    Bytes out;
    for (const auto& [value, id] :
         {std::pair<short, uint32_t>{x, one}, {short(x + 1), first}, {short(x + 2), second}}) {
        put_word(out, static_cast<uint16_t>(value));
        put_word(out, id);
    }
    out.push_back(static_cast<unsigned char>(tail));
    out.insert(out.end(), 3, 0);
    return out;
}

class OriginalThreads : public ::testing::Test {
protected:
    void SetUp() override {
        tv2port::reset_original_save();
        tv2port::install_original_tables(&layout_tables_qm);
        tv2port::original_image_loaded();
    }
    void TearDown() override { tv2port::reset_original_save(); }
};

TEST_F(OriginalThreads, RecordsFromSeveralThreadsKeepTheirBytesAndIdentities) {
    constexpr int threads = 4, records = 300, known = 64;
    // Objects given their identities before: the first ones, in order.
    std::vector<LayoutPointers> targets(known);
    for (int i = 0; i < known; i++)
        ASSERT_EQ(tv2port::pointer_id(&targets[i]), 0x10000000u + 8u * uint32_t(i));
    // Objects each thread meets first, which take identities while the others write.
    std::vector<std::vector<LayoutPointers>> fresh(threads, std::vector<LayoutPointers>(records));

    std::atomic<bool> writing{true};
    std::vector<std::vector<tv2test::MemoryStream>> streams(threads);
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; t++) {
        streams[t].resize(records);
        writers.emplace_back([&, t] {
            for (int i = 0; i < records; i++) {
                LayoutNested record{{short(i), &targets[(i * 7 + t) % known]},
                                    {{short(i + 1), nullptr}, {short(i + 2), &fresh[t][i]}},
                                    char('a' + t)};
                uint32_t done = 0;
                EXPECT_EQ(tv2port_original_write(&tv2port::original_stream_write, &streams[t][i], &record,
                                                 sizeof record, &done, 3, nullptr,
                                                 tv2port::original_type_name<LayoutNested>()),
                          S_OK);
                EXPECT_EQ(done, sizeof record);
            }
        });
    }
    // The tables installed anew while the records are written: no writer loses its plan.
    std::thread installer([&] {
        while (writing.load()) tv2port::install_original_tables(&layout_tables_qm);
    });
    for (std::thread& writer : writers) writer.join();
    writing = false;
    installer.join();

    std::map<uint32_t, const void*> holders;
    for (int t = 0; t < threads; t++) {
        for (int i = 0; i < records; i++) {
            const Bytes& got = streams[t][i].bytes();
            ASSERT_EQ(got.size(), 28u);
            uint32_t fresh_id;
            std::memcpy(&fresh_id, &got[20], 4);
            EXPECT_GE(fresh_id, 0x10000000u + 8u * known) << "a new object takes no identity given before";
            EXPECT_EQ(got, nested_bytes(short(i), 0x10000000u + 8u * uint32_t((i * 7 + t) % known), 0,
                                        fresh_id, char('a' + t)))
                << "thread " << t << ", record " << i;
            EXPECT_TRUE(holders.emplace(fresh_id, &fresh[t][i]).second) << "one identity for two objects";
            EXPECT_EQ(tv2port::pointer_id(&fresh[t][i]), fresh_id);
        }
    }
}

} // namespace
