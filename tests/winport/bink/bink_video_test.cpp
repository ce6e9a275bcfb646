// Bink video frames written block by block with the generated tables and decoded: every kind
// against the picture the writer means, the DCT kinds and the conversion against a python model,
// the two picture sets, the bad data that stops a frame, and the copy's cuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/bink_tables.h"
#include "tests/fixtures/bink_video_writer.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/bink/bink_tables.h"
#include "winport/bink/bink_video.h"
#include "winport/core/paths.h"

namespace {

using tv2port::BinkVideo;
using tv2test::BinkBlock;
using tv2test::BinkFramePlan;
using tv2test::BinkKind;
using tv2test::BinkPlanes;
using tv2test::BinkTreeShape;
namespace bink = tv2port::bink;

const tv2test::BinkTableSet& Set() {
    return tv2test::bink_table_set();
}

// A seeded generator, so every run builds the same frames and a failure can be repeated. The state
// moves on by a constant before it is mixed, so a seed of 0 works like any other. Copying the
// struct forks the sequence: the copy and the original go on to give the same numbers, which
// Frame_Of relies on for uniform rows.
struct Rng {
    uint64_t s;
    uint32_t next() {
        s += 0x9E3779B97F4A7C15ull;
        uint64_t x = s;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return uint32_t((x ^ (x >> 31)) >> 11);
    }
    // Both ends are included: range(-15, 15) picks among 31 values. `hi` must not be less than
    // `lo`; with hi = lo - 1 the remainder would be taken by 0.
    int range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }
    bool chance(int percent) { return range(0, 99) < percent; }
};

// The generated tables for the whole suite; the loader is left as the suite found it.
class BinkVideoTest : public testing::Test {
protected:
    // Loads the tables once into the process-wide store, where they stay after the temporary
    // folder is gone. The reset comes first because an earlier load, good or refused, would
    // otherwise stand. WithoutTablesNoDecoderIsMade also calls this to bring the tables back.
    static void SetUpTestSuite() {
        tv2test::TempDir dir;
        dir.write("BINKW32.DLL", tv2test::bink_library_image(Set(), tv2test::bink_layout_at(777)));
        const std::string saved = tv2port::data_dir();
        tv2port::set_data_dir(dir.path().c_str());
        bink::testing::reset_tables();
        ASSERT_TRUE(bink::load_tables());
        tv2port::set_data_dir(saved.c_str());
    }
    static void TearDownTestSuite() { bink::testing::reset_tables(); }
};

// Copies one picture set into the writer's form. The strides have to agree because the pixels are
// taken over as one flat array, and any difference would shift every row after the first.
BinkPlanes Snapshot(const BinkVideo& v, int set) {
    BinkPlanes planes = tv2test::bink_empty_planes(v.width, v.height);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(size_t(planes.stride[p]), size_t(v.planes[set][p].stride));
        planes.pixels[p] = v.planes[set][p].pixels;
    }
    return planes;
}

// Sizes round up to a multiple of 16, and the two chroma planes have half of that: a width of 20
// gives 32 and 16, a height of 37 gives 48 and 24.
int Padded(int size, int plane) {
    const int a = (size + 15) & ~15;
    return plane ? a / 2 : a;
}

// One block of a kind, its contents drawn from r; `uniform` keeps every value of a bundle the
// same (so the one-value forms code them).
BinkBlock Block_Of(BinkKind kind, Rng& r, int plane, int bx, int by, int width, int height, bool uniform) {
    BinkBlock b;
    b.kind = kind;
    const int pw = Padded(width, plane), ph = Padded(height, plane);
    // Keeps the copied block inside the range the decoder accepts. For a block at 0 the offset is
    // 0 to 15, at 8 it is -8 to 15, and from 16 on the full -15 to 15.
    auto offset = [&](int at, int size) {
        const int lo = std::max(-15, -at), hi = std::min(15, size + 8 - at);
        return r.range(lo, hi);
    };
    // Drawn ahead of the switch, for every kind. In a uniform row each block starts from the same
    // generator state, so they all get the same colour.
    const int colour = r.range(0, 255);
    switch (kind) {
    case BinkKind::fill:
        b.colour = uint8_t(colour);
        break;
    case BinkKind::pattern:
        b.colour = uint8_t(colour);
        b.colour1 = uint8_t(uniform ? colour : r.range(0, 255));
        for (uint8_t& row : b.rows) row = uint8_t(uniform ? 0x5A : r.range(0, 255));
        break;
    case BinkKind::raw:
        for (uint8_t& c : b.raw) c = uint8_t(uniform ? colour : r.range(0, 255));
        break;
    case BinkKind::run: {
        b.pattern = uniform ? 7 : r.range(0, 15);
        // Runs that fill 63 places leave the last one to last_colour; runs that fill 64 leave
        // nothing over. Both endings must be decoded.
        const int total = r.chance(50) ? 63 : 64;
        if (uniform) {
            // Equal lengths let the bundle be coded as one value: 63 runs of 1, or 4 runs of 16.
            const int length = total == 63 ? 1 : 16;
            for (int i = 0; i < total / length; ++i) b.runs.push_back({length, true, {uint8_t(colour)}});
        } else {
            // A run that would start at place 63 is the last colour instead.
            for (int i = 0; i < total && i < 63;) {
                tv2test::BinkRun run;
                run.length = std::min(r.range(1, 16), total - i);
                // Steps around a run that would end at 63 when 64 are wanted. From place 50 a
                // length of 13 becomes 14 and ends the block; from place 47 a length of 16 cannot
                // grow, so it becomes 15 and the next pass fills places 62 and 63.
                if (total == 64 && i + run.length == 63) run.length += run.length < 16 ? 1 : -1;
                run.one_colour = r.chance(50);
                for (int k = 0; k < (run.one_colour ? 1 : run.length); ++k)
                    run.colours.push_back(uint8_t(r.range(0, 255)));
                b.runs.push_back(run);
                i += run.length;
            }
        }
        b.last_colour = uint8_t(uniform ? colour : r.range(0, 255));
        break;
    }
    case BinkKind::motion:
    case BinkKind::residue:
    case BinkKind::inter:
        // A uniform row needs one dx that is legal in each column, and column 0 allows nothing
        // below 0. dy can use the wider range, since its limits depend only on the row and so come
        // out equal along it.
        b.dx = uniform ? r.range(0, 15) : offset(8 * bx, pw);
        b.dy = offset(8 * by, ph);
        if (kind == BinkKind::residue) {
            const int count = r.range(0, 10);
            int events = 0;
            for (int i = 0; i < count; ++i) {
                const int c = r.range(0, 63);
                const int value = r.chance(90) ? r.range(1, 31) : r.range(1, 255);
                // Each set bit of a value is a step of its own: 5 is 4 + 1 and takes two.
                const int steps = __builtin_popcount(unsigned(value));
                // A place already filled is left alone, so that `events` stays the true number of
                // steps in the block.
                if (events + steps > 100 || b.residue[c] != 0) continue;
                b.residue[c] = r.chance(50) ? -value : value;
                events += steps;
            }
        }
        if (kind == BinkKind::inter) {
            b.q = r.range(0, 15);
            // Mostly small, as a large DC soon wraps the sums; the rest cover the full range of
            // -1023 to 1023.
            b.dc = r.chance(80) ? r.range(-40, 40) : r.range(-1023, 1023);
            const int count = r.range(0, 16);
            for (int i = 0; i < count; ++i)
                b.coefficients[r.range(1, 63)] = r.chance(95) ? r.range(-64, 64) : r.range(-32767, 32767);
        }
        break;
    case BinkKind::intra: {
        b.q = r.range(0, 15);
        const int top = int(255LL * 8 * 2048 / Set().intra[b.q][0]);
        b.dc = r.chance(85) ? r.range(0, std::min(top, 2047)) : r.range(0, 2047);
        const int count = r.range(0, 16);
        for (int i = 0; i < count; ++i)
            b.coefficients[r.range(1, 63)] = r.chance(95) ? r.range(-64, 64) : r.range(-32767, 32767);
        break;
    }
    default:
        break;
    }
    return b;
}

// A frame of one kind alone. Scaled blocks stand on every even column of the even rows, their
// content a kind drawn from `subs`.
BinkFramePlan Frame_Of(BinkKind kind, int width, int height, uint64_t seed, bool uniform = false,
                       std::vector<BinkKind> subs = {BinkKind::run, BinkKind::fill, BinkKind::pattern,
                                                     BinkKind::raw}) {
    BinkFramePlan plan;
    plan.width = width;
    plan.height = height;
    for (int p = 0; p < 3; ++p) {
        const int bw = tv2test::bink_blocks_across(width, p), bh = tv2test::bink_blocks_down(height, p);
        // One sequence per plane, so that the three planes differ and a decoder that mixed them up
        // would be noticed.
        Rng r{seed * 31 + uint64_t(p)};
        for (int by = 0; by < bh; ++by) {
            // The starting state for a whole row. With `uniform` each block works on a fresh copy
            // and comes out with the same values as its neighbours, while the next row gets
            // another state.
            Rng row{seed * 1000003 + uint64_t(p) * 7919 + uint64_t(by)};
            // Drawn once a row, because a uniform row of scaled blocks needs the same inner kind
            // throughout. It is drawn for the other kinds too, so `subs` must not be empty.
            const BinkKind sub = subs[size_t(r.range(0, int(subs.size()) - 1))];
            for (int bx = 0; bx < bw; ++bx) {
                Rng copy = row;
                Rng& from = uniform ? copy : r;
                if (kind == BinkKind::scaled) {
                    BinkBlock b;
                    // A scaled block covers 16 × 16 pixels, so the blocks to its right and below
                    // have no content of their own. They are still pushed as default blocks, which
                    // keeps block (bx, by) at index by × bw + bx.
                    if (!(by & 1) && !(bx & 1)) {
                        b = Block_Of(uniform ? sub : subs[size_t(from.range(0, int(subs.size()) - 1))], from,
                                     p, bx, by, width, height, uniform);
                        // Block_Of knows the block only by its inner kind; that kind moves to
                        // `sub` and the outer one becomes scaled.
                        b.sub = b.kind;
                        b.kind = BinkKind::scaled;
                    }
                    plan.planes[p].blocks.push_back(b);
                } else {
                    plan.planes[p].blocks.push_back(Block_Of(kind, from, p, bx, by, width, height, uniform));
                }
            }
        }
    }
    return plan;
}

// Trees of every form: listed or merged, on tables other than 0.
void Use_Trees(BinkFramePlan& plan, BinkTreeShape::Form form, uint64_t seed) {
    Rng r{seed};
    auto make = [&] {
        BinkTreeShape t;
        // Table 0 is left out because the coding that does not call this function already covers
        // it.
        t.vlc = r.range(1, 15);
        t.form = form;
        if (form == BinkTreeShape::listed) {
            std::vector<uint8_t> all(16);
            for (int i = 0; i < 16; ++i) all[size_t(i)] = uint8_t(i);
            // Shuffles all sixteen symbols and then keeps the first 1 to 8, so a listed tree names
            // no symbol twice.
            for (int i = 15; i > 0; --i) std::swap(all[size_t(i)], all[size_t(r.range(0, i))]);
            all.resize(size_t(r.range(1, 8)));
            t.first_symbols = all;
        } else {
            t.depth = r.range(0, 3);
            t.seed = r.next();
        }
        return t;
    };
    // Each tree is drawn separately, so reading a bundle with another bundle's tree gives wrong
    // values and does not pass by luck.
    for (BinkTreeShape& t : plan.trees) t = make();
    for (BinkTreeShape& t : plan.col_high) t = make();
}

// Turns an index into a plane's bytes into a column and a row: with a stride of 48, index 100 is
// (4, 2).
std::string Where(int p, size_t i, int stride) {
    return "plane " + std::to_string(p) + " at (" + std::to_string(i % size_t(stride)) + ", " +
           std::to_string(i / size_t(stride)) + ")";
}

// Decodes the frame and checks the current set against what the writer means.
void Decode_As_Meant(BinkVideo& v, const BinkFramePlan& plan) {
    // Starts from the set about to be overwritten, not from a blank one, since bytes that no block
    // covers keep what they held. It has to be taken before the decode, which switches `cur`.
    BinkPlanes meant = Snapshot(v, v.cur ^ 1);
    tv2test::bink_render(Set(), plan, Snapshot(v, v.cur), meant);
    const std::vector<uint8_t> bytes = tv2test::bink_video_frame(Set(), plan);
    ASSERT_TRUE(tv2port::bink_video_decode(&v, bytes.data(), bytes.size()));
    for (int p = 0; p < 3; ++p) {
        // `cur` now names the set just written. The whole buffer is compared, margins included, so
        // a write outside the blocks shows up as well as a wrong pixel.
        const std::vector<uint8_t>& got = v.planes[v.cur][p].pixels;
        ASSERT_EQ(got.size(), meant.pixels[p].size());
        auto diff = std::mismatch(got.begin(), got.end(), meant.pixels[p].begin());
        ASSERT_TRUE(diff.first == got.end()) << Where(p, size_t(diff.first - got.begin()), meant.stride[p])
                                             << ": " << int(*diff.first) << " not " << int(*diff.second);
    }
}

// One way of writing the same kind of frame: `uniform` shapes the contents in Frame_Of, while the
// other settings change only how the writer codes them.
struct Coding {
    const char* name;
    bool uniform;
    bool one_value;
    bool repeats;
    int trees; // 0 in order on table 0, 1 listed, 2 merged
};

// The order matters: the largest size runs with the first entry alone.
const Coding codings[] = {
    {"trees of table 0, values one by one where they differ", false, true, true, 0},
    {"every value one by one, listed trees", false, false, false, 1},
    {"merged trees, no repeat symbols", false, true, false, 2},
    {"every bundle one value a row", true, true, true, 2},
    {"equal values still one by one", true, false, true, 1},
};

// Intra and inter are not here; the model checks them in DctBlocksAndResiduesAgreeWithTheModel.
const BinkKind simple_kinds[] = {BinkKind::skip,    BinkKind::scaled, BinkKind::motion,  BinkKind::run,
                                 BinkKind::residue, BinkKind::fill,   BinkKind::pattern, BinkKind::raw};

TEST_F(BinkVideoTest, EveryKindAloneDecodesToThePictureMeant) {
    struct Size {
        int width, height;
        bool every_coding;
    };
    for (const Size size :
         {Size{16, 16, true}, Size{40, 24, true}, Size{641, 37, true}, Size{640, 400, false}}) {
        for (BinkKind kind : simple_kinds) {
            for (const Coding& coding : codings) {
                // Compares addresses: `codings` is the address of its first element, so just that
                // entry passes for a size without every_coding.
                if (!size.every_coding && &coding != codings) continue;
                SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + ", kind " +
                             std::to_string(int(kind)) + ", " + coding.name);
                // A new decoder for each case, so both sets start from the same state and one case
                // cannot hide or cause a failure in the next.
                std::unique_ptr<BinkVideo> v = tv2port::bink_video_open(size.width, size.height);
                ASSERT_TRUE(v);
                // A first picture of raw blocks, which the second frame's kind copies and moves.
                BinkFramePlan first = Frame_Of(BinkKind::raw, size.width, size.height, 99);
                Decode_As_Meant(*v, first);
                // The seed comes from the kind, so a failing case has the same contents when it is
                // run alone.
                BinkFramePlan plan =
                    Frame_Of(kind, size.width, size.height, uint64_t(kind) * 13 + 5, coding.uniform);
                for (bool& one : plan.one_value) one = coding.one_value;
                plan.repeats = coding.repeats;
                if (coding.trees)
                    Use_Trees(plan, coding.trees == 1 ? BinkTreeShape::listed : BinkTreeShape::merged, 77);
                Decode_As_Meant(*v, plan);
                // Once more, so that each set has been the previous picture.
                Decode_As_Meant(
                    *v, Frame_Of(kind, size.width, size.height, uint64_t(kind) * 13 + 6, coding.uniform));
            }
        }
    }
}

TEST_F(BinkVideoTest, MotionReachesEveryOffsetThatStaysInRange) {
    // 32 x 32: the Y plane's last column starts at 24, so +15 reaches x = 39, the plane width + 7;
    // the chroma planes' last block reaches 23 = 16 + 7. Blocks an offset would take out of
    // range keep an offset of 0.
    for (int dx = -15; dx <= 15; ++dx) {
        for (int dy : {-15, -8, -1, 0, 1, 9, 15}) {
            std::unique_ptr<BinkVideo> v = tv2port::bink_video_open(32, 32);
            Decode_As_Meant(*v, Frame_Of(BinkKind::raw, 32, 32, 3));
            BinkFramePlan plan = Frame_Of(BinkKind::motion, 32, 32, 4);
            bool any = false;
            for (int p = 0; p < 3; ++p) {
                const int bw = tv2test::bink_blocks_across(32, p);
                for (size_t i = 0; i < plan.planes[p].blocks.size(); ++i) {
                    BinkBlock& b = plan.planes[p].blocks[i];
                    // Where the copied block starts in the previous picture. In this 32 × 32 frame
                    // the upper limit is not reached, so the blocks that fall back to 0 are those
                    // that would start left of column 0 or above row 0.
                    const int x = 8 * int(i % size_t(bw)) + dx, y = 8 * int(i / size_t(bw)) + dy;
                    const int pw = Padded(32, p);
                    b.dx = x < 0 || x > pw + 8 ? 0 : dx;
                    b.dy = y < 0 || y > pw + 8 ? 0 : dy;
                    // Set once some block keeps both offsets as they are. Without this check a
                    // pair could be replaced in every block and the loop would pass without
                    // testing it.
                    any = any || (b.dx == dx && b.dy == dy);
                }
            }
            ASSERT_TRUE(any);
            SCOPED_TRACE(std::to_string(dx) + ", " + std::to_string(dy));
            Decode_As_Meant(*v, plan);
        }
    }
}

TEST_F(BinkVideoTest, RunBlocksOnEveryPatternTotalling63And64) {
    for (int total : {63, 64}) {
        // 128 pixels give 16 Y blocks across, so with i % 16 below the top row has each pattern
        // once, in order.
        std::unique_ptr<BinkVideo> v = tv2port::bink_video_open(128, 16);
        BinkFramePlan plan = Frame_Of(BinkKind::run, 128, 16, 11);
        Rng r{uint64_t(total)};
        for (int p = 0; p < 3; ++p) {
            for (size_t i = 0; i < plan.planes[p].blocks.size(); ++i) {
                BinkBlock& b = plan.planes[p].blocks[i];
                b.pattern = int(i % 16);
                b.runs.clear();
                for (int placed = 0; placed < total;) {
                    int length = std::min(r.range(1, 16), total - placed);
                    // The rule from Block_Of again: when 64 places are wanted, no run may stop at
                    // 63.
                    if (total == 64 && placed + length == 63) length += length < 16 ? 1 : -1;
                    b.runs.push_back(
                        {length, false, std::vector<uint8_t>(size_t(length), uint8_t(r.range(0, 255)))});
                    // Each pixel gets a colour of its own, so that one put in the wrong place by
                    // the pattern differs from what is expected.
                    for (uint8_t& c : b.runs.back().colours) c = uint8_t(r.range(0, 255));
                    placed += length;
                }
            }
        }
        SCOPED_TRACE(total);
        Decode_As_Meant(*v, plan);
        // The sixteen patterns of the 16 Y blocks: pattern p's entry 63 holds the last colour.
        if (total == 63) {
            for (int i = 0; i < 16; ++i) {
                const BinkBlock& b = plan.planes[0].blocks[size_t(i)];
                // Checked apart from the writer's picture, straight from the table: the entry is a
                // position in the block, row pos / 8 and column pos % 8, so 58 would be row 7,
                // column 2.
                const int pos = Set().patterns[i][63];
                EXPECT_EQ(v->planes[v->cur][0]
                              .pixels[size_t((pos / 8) * v->planes[v->cur][0].stride + 8 * i + pos % 8)],
                          b.last_colour);
            }
        }
    }
}

TEST_F(BinkVideoTest, RepeatSymbolsRepeatTheLastType) {
    // A row of 80 blocks: a type and then 4, 8, 12 and 32 more of it, each coded as one symbol.
    std::unique_ptr<BinkVideo> v = tv2port::bink_video_open(640, 16);
    Decode_As_Meant(*v, Frame_Of(BinkKind::raw, 640, 16, 8));
    BinkFramePlan plan = Frame_Of(BinkKind::fill, 640, 16, 9);
    const BinkKind order[] = {BinkKind::fill, BinkKind::pattern, BinkKind::raw, BinkKind::skip};
    // One block coded by its type plus a repeat: 1 + 4, 1 + 8, 1 + 12 and 1 + 32. Together they
    // set 60 of the 80 blocks, and the last 20 stay fill.
    const int counts[] = {5, 9, 13, 33};
    Rng r{5};
    size_t i = 0;
    for (int k = 0; k < 4; ++k)
        for (int n = 0; n < counts[k]; ++n, ++i)
            plan.planes[0].blocks[i] = Block_Of(order[k], r, 0, int(i), 0, 640, 16, false);
    plan.repeats = true;
    // Bundle 0 holds the block types. They have to be coded one by one here, because a row coded
    // as a single value would have no repeat symbols.
    plan.one_value[0] = false;
    Decode_As_Meant(*v, plan);
    // Repeats at a row's start repeat 0, the skip kind.
    BinkFramePlan skips = Frame_Of(BinkKind::skip, 640, 16, 10);
    skips.one_value[0] = false;
    Decode_As_Meant(*v, skips);
}

// One line for the model per DCT block, and the decoder's 64 pixels for it.
struct ModelCases {
    // The two lists move in step: line n of the script asks for what decoded[n] holds, and the
    // model answers one line for each.
    std::string script;
    std::vector<std::string> decoded;
};

// Single blanks between the numbers and none at the end, because the result is compared with the
// model's answer as text.
std::string Join(const int* values, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::to_string(values[i]);
    return s;
}

// Gathers the DCT and residue blocks of a frame just decoded, with what the decoder had to work
// from and what it produced. `before_prev` is a copy of the decoder taken before that frame, and
// its set v.cur ^ 1 is the picture the frame was predicted from.
void Add_Frame(ModelCases& cases, const BinkVideo& before_prev, const BinkFramePlan& plan,
               const BinkVideo& v) {
    const int prev_set = v.cur ^ 1;
    for (int p = 0; p < 3; ++p) {
        const int bw = tv2test::bink_blocks_across(plan.width, p),
                  bh = tv2test::bink_blocks_down(plan.height, p);
        const int stride = v.planes[v.cur][p].stride;
        for (int by = 0; by < bh; ++by) {
            for (int bx = 0; bx < bw; ++bx) {
                const BinkBlock& b = plan.planes[p].blocks[size_t(by) * size_t(bw) + size_t(bx)];
                const BinkKind kind = b.kind == BinkKind::scaled ? b.sub : b.kind;
                if (kind != BinkKind::intra && kind != BinkKind::inter && kind != BinkKind::residue) continue;
                // Only blocks in even rows and columns carry a scaled block's content.
                if (b.kind == BinkKind::scaled && ((by & 1) || (bx & 1))) continue;
                int prev[64], matrix[64], out[64], coefficients[63];
                for (int i = 0; i < 64; ++i) {
                    const size_t at = size_t((8 * by + b.dy + i / 8) * stride + 8 * bx + b.dx + i % 8);
                    prev[i] = before_prev.planes[prev_set][p].pixels[at];
                    matrix[i] = kind == BinkKind::inter ? Set().inter[b.q][i] : Set().intra[b.q][i];
                    // Scaling doubles each pixel both ways, so every second pixel of every second
                    // row gives back the 8 × 8 block that the model computes.
                    const int scale = b.kind == BinkKind::scaled ? 2 : 1;
                    out[i] =
                        v.planes[v.cur][p]
                            .pixels[size_t((8 * by + scale * (i / 8)) * stride + 8 * bx + scale * (i % 8))];
                }
                for (int c = 1; c < 64; ++c) coefficients[c - 1] = b.coefficients[c];
                std::string line;
                if (kind == BinkKind::residue) {
                    int residue[64];
                    for (int c = 0; c < 64; ++c) residue[c] = b.residue[c];
                    line = "R " + Join(residue, 64) + " " + Join(prev, 64);
                } else {
                    line = std::string(kind == BinkKind::intra ? "I " : "P ") + std::to_string(b.dc) + " " +
                           Join(coefficients, 63) + " " + Join(matrix, 64);
                    if (kind == BinkKind::inter) line += " " + Join(prev, 64);
                }
                cases.script += line + "\n";
                cases.decoded.push_back(Join(out, 64));
            }
        }
    }
}

// Sends all cases to the model in one run, so python starts once and not for each block.
void Expect_Model(const ModelCases& cases) {
    tv2test::TempDir dir;
    const std::string in = dir.write("script.txt", cases.script);
    const std::string out = dir.path() + "/answer.txt";
    const tv2test::ChildResult run = tv2test::run_child({"/usr/bin/python3", BINK_VIDEO_MODEL, in, out});
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream answer(out);
    size_t index = 0, wrong = 0;
    for (std::string line; std::getline(answer, line); ++index) {
        ASSERT_LT(index, cases.decoded.size());
        // Counts every difference but prints the first three, as each one is two lines of up to 64
        // numbers. The count is tested only after the lines are found to differ, so a matching
        // line leaves it alone.
        if (line != cases.decoded[index] && ++wrong <= 3)
            ADD_FAILURE() << "case " << index << ": decoded " << cases.decoded[index] << "\nmodel   " << line;
    }
    // Also catches an answer that ends early or was not written at all: the loop would then stop
    // short without a difference.
    EXPECT_EQ(index, cases.decoded.size());
    EXPECT_EQ(wrong, 0u);
}

// Each frame twice where the processor has wider instructions: the coefficient reader has a
// version for them and one for the base set.
TEST_F(BinkVideoTest, DctBlocksAndResiduesAgreeWithTheModel) {
    ModelCases cases;
    struct Frame {
        BinkKind kind;
        int width, height;
        std::vector<BinkKind> subs;
        bool uniform = false; // equal DC values in a row: groups of size 0
    };
    const Frame frames[] = {{BinkKind::intra, 16, 16, {}},
                            {BinkKind::intra, 640, 400, {}},
                            {BinkKind::inter, 16, 16, {}},
                            {BinkKind::inter, 640, 400, {}},
                            {BinkKind::residue, 16, 16, {}},
                            {BinkKind::residue, 320, 200, {}},
                            {BinkKind::scaled, 48, 32, {BinkKind::intra}},
                            {BinkKind::intra, 48, 32, {BinkKind::intra}, true},
                            {BinkKind::inter, 48, 32, {BinkKind::inter}, true}};
    struct Widest {
        // Puts the instruction choice back even when a fatal assertion leaves the test early; the
        // setting would otherwise carry over to later tests.
        ~Widest() { bink::testing::use_base_instructions(false); }
    } const widest_after;
    for (const bool base : {false, true})
        for (const Frame& f : frames) {
            bink::testing::use_base_instructions(base);
            std::unique_ptr<BinkVideo> v = tv2port::bink_video_open(f.width, f.height);
            BinkFramePlan first = Frame_Of(BinkKind::raw, f.width, f.height, 21);
            const std::vector<uint8_t> a = tv2test::bink_video_frame(Set(), first);
            ASSERT_TRUE(tv2port::bink_video_decode(v.get(), a.data(), a.size()));
            // A copy of the whole decoder, from which Add_Frame later reads the picture that the
            // second frame builds on.
            const BinkVideo before = *v;
            // An empty list means "no scaled blocks here", but Frame_Of draws from `subs` for each
            // row regardless and would divide by 0. The shorter call leaves it with its default
            // list.
            BinkFramePlan plan = f.subs.empty() ? Frame_Of(f.kind, f.width, f.height, 22)
                                                : Frame_Of(f.kind, f.width, f.height, 22, f.uniform, f.subs);
            const std::vector<uint8_t> b = tv2test::bink_video_frame(Set(), plan);
            ASSERT_TRUE(tv2port::bink_video_decode(v.get(), b.data(), b.size()));
            Add_Frame(cases, before, plan, *v);
        }
    // The 640 × 400 frames alone give 80 × 50 + 2 × 40 × 25 = 6,000 blocks each, so falling below
    // this means that Add_Frame passed over blocks it should have taken.
    EXPECT_GE(cases.decoded.size(), 2000u);
    Expect_Model(cases);
}

TEST_F(BinkVideoTest, TheTransformAndTheConversionAgreeWithTheModel) {
    // Seeded entries, small and large (their products wrap), straight through inverse_dct; then
    // seeded pixels through bink_video_copy_565.
    ModelCases cases;
    Rng r{1234};
    for (int n = 0; n < 300; ++n) {
        int32_t in[64] = {}, out[64];
        const int count = r.range(1, 64);
        // Positions may come up more than once, so `count` is the most entries that can be set and
        // not the exact number.
        for (int i = 0; i < count; ++i)
            in[r.range(0, 63)] = r.chance(70) ? r.range(-4000, 4000) : int32_t(r.next() * 977u);
        bink::inverse_dct(in, out);
        cases.script += "D " + Join(in, 64) + "\n";
        cases.decoded.push_back(Join(out, 64));
    }
    // Both sizes are multiples of 16, so the picture has no padding and any (x, y) drawn below is
    // a pixel that was decoded.
    std::unique_ptr<BinkVideo> v = tv2port::bink_video_open(64, 48);
    BinkFramePlan raw = Frame_Of(BinkKind::raw, 64, 48, 31);
    const std::vector<uint8_t> bytes = tv2test::bink_video_frame(Set(), raw);
    ASSERT_TRUE(tv2port::bink_video_decode(v.get(), bytes.data(), bytes.size()));
    std::vector<uint16_t> picture(64 * 48, 0);
    tv2port::bink_video_copy_565(v.get(), reinterpret_cast<uint8_t*>(picture.data()), 128, 48, 0, 0);
    for (int n = 0; n < 200; ++n) {
        const int x = r.range(0, 63), y = r.range(0, 47);
        const auto& set = v->planes[v->cur];
        // Each chroma pixel serves a 2 × 2 square of the picture: (5, 3) takes U and V from (2,
        // 1).
        const int yuv[3] = {set[0].pixels[size_t(y * set[0].stride + x)],
                            set[1].pixels[size_t((y / 2) * set[1].stride + x / 2)],
                            set[2].pixels[size_t((y / 2) * set[2].stride + x / 2)]};
        cases.script += "C " + Join(yuv, 3) + "\n";
        cases.decoded.push_back(std::to_string(picture[size_t(y * 64 + x)]));
    }
    Expect_Model(cases);
}

// The pixels of one plane's first block after decoding a frame of that block alone over `prev`.
TEST_F(BinkVideoTest, WorkedRows) {
    int32_t in[64] = {}, out[64];
    // 25600 is 100 × 256. With no other entry the block is flat, and (25600 + 127) >> 8 is 100 in
    // each place.
    in[0] = 25600;
    bink::inverse_dct(in, out);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(out[i], 100) << i;

    // A frame in which only the first Y block has content. The others are reset to default blocks,
    // so nothing but the worked block has to be followed by hand.
    auto frame_of = [](BinkBlock b) {
        BinkFramePlan plan = Frame_Of(BinkKind::skip, 16, 16, 1);
        for (auto& plane : plan.planes)
            for (BinkBlock& x : plane.blocks) x = BinkBlock{};
        plan.planes[0].blocks[0] = b;
        return plan;
    };
    std::unique_ptr<BinkVideo> v = tv2port::bink_video_open(16, 16);
    BinkBlock fill;
    fill.kind = BinkKind::fill;
    fill.colour = 250;
    Decode_As_Meant(*v, frame_of(fill));
    // Intra: 1200 × 0x20000 >> 11 = 76800, (76800 + 127) >> 8 = 300 everywhere, stored as 255.
    ASSERT_EQ(Set().intra[2][0], 0x20000);
    BinkBlock intra;
    intra.kind = BinkKind::intra;
    intra.q = 2;
    intra.dc = 1200;
    BinkFramePlan plan = frame_of(intra);
    // Decoded directly, not through Decode_As_Meant: the expected pixels are the ones worked out
    // by hand above.
    std::vector<uint8_t> bytes = tv2test::bink_video_frame(Set(), plan);
    ASSERT_TRUE(tv2port::bink_video_decode(v.get(), bytes.data(), bytes.size()));
    const int stride = v->planes[0][0].stride;
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(v->planes[v->cur][0].pixels[size_t((i / 8) * stride + i % 8)], 255) << i;
    // Inter: 80 × 0x10000 >> 11 = 2560, (2560 + 127) >> 8 = 10 added to a picture of 250 gives
    // 260, kept modulo 256 as 4.
    BinkBlock inter;
    inter.kind = BinkKind::inter;
    inter.dc = 80;
    // A new decoder, as the last picture now holds the block of 255, and the sum needs a flat 250
    // below it.
    v = tv2port::bink_video_open(16, 16);
    Decode_As_Meant(*v, frame_of(fill));
    bytes = tv2test::bink_video_frame(Set(), frame_of(inter));
    ASSERT_TRUE(tv2port::bink_video_decode(v.get(), bytes.data(), bytes.size()));
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(v->planes[v->cur][0].pixels[size_t((i / 8) * stride + i % 8)], 4) << i;

    // A residue of 5 at scan index 0 and 3 at 1 with a budget of 0: only the first step, +4 at
    // block position 0.
    v = tv2port::bink_video_open(16, 16);
    Decode_As_Meant(*v, frame_of(fill));
    BinkBlock residue;
    residue.kind = BinkKind::residue;
    residue.residue[0] = 5;
    residue.residue[1] = 3;
    residue.budget = 0;
    bytes = tv2test::bink_video_frame(Set(), frame_of(residue));
    ASSERT_TRUE(tv2port::bink_video_decode(v.get(), bytes.data(), bytes.size()));
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(v->planes[v->cur][0].pixels[size_t((i / 8) * stride + i % 8)], i == 0 ? 254 : 250) << i;
    // The same residue with its whole budget: 5 and 3 at positions 0 and 1.
    residue.budget = -1;
    v = tv2port::bink_video_open(16, 16);
    Decode_As_Meant(*v, frame_of(fill));
    Decode_As_Meant(*v, frame_of(residue));
    // Both on top of 250: 250 + 5 = 255 and 250 + 3 = 253, neither of which wraps.
    EXPECT_EQ(v->planes[v->cur][0].pixels[0], 255);
    EXPECT_EQ(v->planes[v->cur][0].pixels[1], 253);
}

TEST_F(BinkVideoTest, TheConversionsWorkedRows) {
    struct Row {
        int y, u, v;
        uint16_t pixel;
    };
    // Black gives 298 × 16 - 4640 = 128, and 128 >> 8 = 0. White gives 65390 >> 8 = 255. In the
    // third row c is 19498: red is (19498 + 409 × 112) >> 8 = 255, green is 2 >> 8 = 0, and blue
    // is -110 >> 8 = -1, held at 0. That packs to 0xF800.
    for (const Row row : {Row{16, 128, 128, 0x0000}, Row{235, 128, 128, 0xFFFF}, Row{81, 90, 240, 0xF800}}) {
        std::unique_ptr<BinkVideo> v = tv2port::bink_video_open(16, 16);
        BinkFramePlan plan = Frame_Of(BinkKind::fill, 16, 16, 1);
        for (int p = 0; p < 3; ++p)
            for (BinkBlock& b : plan.planes[p].blocks)
                b.colour = uint8_t(p == 0 ? row.y : p == 1 ? row.u : row.v);
        Decode_As_Meant(*v, plan);
        // Filled with a value that none of the rows expects, so a pixel the copy leaves out is
        // noticed.
        std::vector<uint16_t> picture(16 * 16, 0x1234);
        tv2port::bink_video_copy_565(v.get(), reinterpret_cast<uint8_t*>(picture.data()), 32, 16, 0, 0);
        for (uint16_t p : picture) ASSERT_EQ(p, row.pixel) << row.y << " " << row.u << " " << row.v;
    }
}

TEST_F(BinkVideoTest, TheTwoPictureSets) {
    std::unique_ptr<BinkVideo> v = tv2port::bink_video_open(20, 10);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->cur, 0);
    EXPECT_FALSE(v->has_frame);
    // Padded to 32 x 16: Y 48 x 32 bytes, U and V 32 x 24, Y at 0, U and V at 128.
    for (int s = 0; s < 2; ++s) {
        // Each plane has 16 bytes more than its padded width and 16 rows more than its padded
        // height: 32 + 16 = 48 here, and 16 + 16 = 32 for chroma.
        EXPECT_EQ(v->planes[s][0].stride, 48);
        EXPECT_EQ(v->planes[s][0].pixels.size(), 48u * 32u);
        EXPECT_EQ(v->planes[s][1].stride, 32);
        EXPECT_EQ(v->planes[s][2].pixels.size(), 32u * 24u);
        EXPECT_TRUE(std::all_of(v->planes[s][0].pixels.begin(), v->planes[s][0].pixels.end(),
                                [](uint8_t p) { return p == 0; }));
        // 128 is chroma without colour, since the conversion subtracts 128 from U and V.
        for (int p : {1, 2})
            EXPECT_TRUE(std::all_of(v->planes[s][p].pixels.begin(), v->planes[s][p].pixels.end(),
                                    [](uint8_t x) { return x == 128; }));
    }
    // A copy before any decode writes nothing.
    std::vector<uint16_t> picture(20 * 10, 0x1234);
    tv2port::bink_video_copy_565(v.get(), reinterpret_cast<uint8_t*>(picture.data()), 40, 10, 0, 0);
    EXPECT_TRUE(std::all_of(picture.begin(), picture.end(), [](uint16_t p) { return p == 0x1234; }));
    // The first picture goes into set 1 and is the one copied.
    BinkFramePlan raw = Frame_Of(BinkKind::raw, 20, 10, 2);
    Decode_As_Meant(*v, raw);
    EXPECT_EQ(v->cur, 1);
    EXPECT_TRUE(v->has_frame);
    tv2port::bink_video_copy_565(v.get(), reinterpret_cast<uint8_t*>(picture.data()), 40, 10, 0, 0);
    const auto& y = v->planes[1][0];
    const auto& u = v->planes[1][1];
    const auto& vv = v->planes[1][2];
    // The conversion written out a second time for one pixel. 4640 is 298 × 16 less 128: it takes
    // off the black level of 16 and leaves the half that rounds the later shift by 8.
    const int c = 298 * y.pixels[0] - 4640, du = u.pixels[0] - 128, dv = vv.pixels[0] - 128;
    auto lim = [](int x) { return x < 0 ? 0 : x > 255 ? 255 : x; };
    const int r = lim((c + 409 * dv) >> 8), g = lim((c - 100 * du - 208 * dv) >> 8),
              b = lim((c + 516 * du) >> 8);
    // Red keeps its top 5 bits, green its top 6 and blue its top 5. The values must already be
    // held to 0 to 255, or one colour would run into the next.
    EXPECT_EQ(picture[0], uint16_t(((r << 8) & 0xF800) | ((g >> 2) << 5) | (b >> 3)));
    // A skip frame copies set 1 into set 0.
    const std::vector<uint8_t> skips = tv2test::bink_video_frame(Set(), Frame_Of(BinkKind::skip, 20, 10, 3));
    ASSERT_TRUE(tv2port::bink_video_decode(v.get(), skips.data(), skips.size()));
    EXPECT_EQ(v->cur, 0);
    for (int p = 0; p < 3; ++p) {
        // A 20 × 10 picture has 3 × 2 blocks of Y and 2 × 1 of each chroma plane. Skip blocks copy
        // just that area, so the rest of the two sets is not compared.
        const int rows = (p ? 8 : 16), columns = (p ? 16 : 24); // the blocks' area of each plane
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < columns; ++col) {
                const size_t at = size_t(row * v->planes[0][p].stride + col);
                ASSERT_EQ(v->planes[0][p].pixels[at], v->planes[1][p].pixels[at])
                    << p << " " << row << " " << col;
            }
    }
    // Fewer than 4 bytes, or none: nothing changes.
    EXPECT_FALSE(tv2port::bink_video_decode(v.get(), skips.data(), 3));
    EXPECT_FALSE(tv2port::bink_video_decode(v.get(), nullptr, 100));
    EXPECT_FALSE(tv2port::bink_video_decode(nullptr, skips.data(), skips.size()));
    // None of the three refusals may switch the sets, or the next copy would show the older
    // picture.
    EXPECT_EQ(v->cur, 0);
}

TEST_F(BinkVideoTest, SizesOutsideOneTo4096GetNoDecoder) {
    EXPECT_FALSE(tv2port::bink_video_open(0, 10));
    EXPECT_FALSE(tv2port::bink_video_open(10, 0));
    EXPECT_FALSE(tv2port::bink_video_open(4097, 10));
    EXPECT_FALSE(tv2port::bink_video_open(10, -1));
    EXPECT_TRUE(tv2port::bink_video_open(1, 1));
    std::unique_ptr<BinkVideo> big = tv2port::bink_video_open(4096, 8);
    ASSERT_TRUE(big);
    // 4096 + 16, the widest row a decoder can have.
    EXPECT_EQ(big->planes[0][0].stride, 4112);
    tv2port::bink_video_close(std::move(big));
    // The pointer was moved into bink_video_close, so the caller is left with an empty one and
    // cannot use the decoder again.
    EXPECT_FALSE(big);
}

struct Bad {
    const char* name;
    BinkFramePlan plan;
};

std::vector<Bad> Bad_Frames() {
    std::vector<Bad> bad;
    BinkFramePlan x = Frame_Of(BinkKind::motion, 32, 16, 1);
    // One pixel left of the picture. Only the first block is bad, and the frame must be given up
    // all the same.
    x.planes[0].blocks[0].dx = -1;
    bad.push_back({"motion x = -1 in column 0", x});
    BinkFramePlan y = Frame_Of(BinkKind::motion, 32, 16, 1);
    y.planes[0].blocks[1].dy = -1;
    bad.push_back({"motion y = -1 in row 0", y});
    BinkFramePlan run = Frame_Of(BinkKind::run, 32, 16, 1);
    // 62 places, then a run of 3.
    run.planes[0].blocks[2].runs = {
        {16, true, {1}}, {16, true, {2}}, {16, true, {3}}, {14, true, {4}}, {3, true, {5}}};
    bad.push_back({"runs totalling 65", run});
    BinkFramePlan type = Frame_Of(BinkKind::fill, 32, 16, 1);
    // The writer puts 10 in the stream in place of the block's own type.
    type.planes[0].blocks[3].type_value = 10;
    bad.push_back({"a block type of 10", type});
    // Cut in half: the Y plane's second row of raw blocks refills its colours past the end.
    BinkFramePlan cut = Frame_Of(BinkKind::raw, 32, 16, 1);
    // The length is measured on the frame as first written. cut_bytes then shortens it each time
    // the writer is given this plan.
    cut.cut_bytes = tv2test::bink_video_frame(Set(), cut).size() / 2;
    bad.push_back({"a refill past the end", cut});
    return bad;
}

TEST_F(BinkVideoTest, BadDataStopsTheFrameAndTheFirstFourAreTraced) {
    const char* trace = std::getenv("TV2_PORT_TRACE");
    const std::string saved = trace ? trace : "";
    setenv("TV2_PORT_TRACE", "1", 1);
    // The count of traced frames belongs to the process and not to a decoder, so frames reported
    // by earlier tests have to be forgotten first.
    bink::testing::reset_reported();
    std::vector<Bad> bad = Bad_Frames();
    int traced = 0;
    // Two rounds of five frames make ten bad ones, of which four may be traced; the other six have
    // to stay silent.
    for (size_t round = 0; round < 2; ++round) {
        for (const Bad& b : bad) {
            SCOPED_TRACE(b.name);
            std::unique_ptr<BinkVideo> v = tv2port::bink_video_open(b.plan.width, b.plan.height);
            const std::vector<uint8_t> bytes = tv2test::bink_video_frame(Set(), b.plan);
            testing::internal::CaptureStderr();
            EXPECT_FALSE(tv2port::bink_video_decode(v.get(), bytes.data(), bytes.size()));
            const std::string said = testing::internal::GetCapturedStderr();
            // A frame that breaks off still counts as the current picture: the decode returns
            // false, yet the sets have switched.
            EXPECT_TRUE(v->has_frame);
            EXPECT_EQ(v->cur, 1);
            // The message ends with the frame's size in bits, so 100 bytes would give "of 800)".
            // The bit where the plane stopped is not compared.
            const std::string end = " of " + std::to_string(bytes.size() * 8) + ")\n";
            if (!said.empty()) {
                ++traced;
                // rfind with a position of 0 can only match at the start, so this asks whether the
                // text begins with the prefix.
                EXPECT_EQ(said.rfind("tv2_port: Bink video: bad frame data (plane stopped at bit ", 0), 0u)
                    << said;
                EXPECT_NE(said.find(end), std::string::npos) << said;
            }
            // The good frame after a bad one decodes.
            const std::vector<uint8_t> good =
                tv2test::bink_video_frame(Set(), Frame_Of(BinkKind::fill, b.plan.width, b.plan.height, 4));
            // Runs on the decoder that has just failed, so anything the bad frame left behind in
            // it would show here.
            EXPECT_TRUE(tv2port::bink_video_decode(v.get(), good.data(), good.size()));
        }
    }
    EXPECT_EQ(traced, 4);
    bink::testing::reset_reported();
    if (trace)
        setenv("TV2_PORT_TRACE", saved.c_str(), 1);
    else
        unsetenv("TV2_PORT_TRACE");
}

TEST_F(BinkVideoTest, TheCopyStaysInsideItsBuffer) {
    std::unique_ptr<BinkVideo> v = tv2port::bink_video_open(40, 20);
    Decode_As_Meant(*v, Frame_Of(BinkKind::raw, 40, 20, 6));
    // The full picture without gaps, 40 pixels a row. Each cut below has to agree with the
    // matching part of it.
    std::vector<uint16_t> whole(40 * 20);
    tv2port::bink_video_copy_565(v.get(), reinterpret_cast<uint8_t*>(whole.data()), 80, 20, 0, 0);
    struct Cut {
        int pitch_pixels, dest_height, x, y;
        int columns, rows; // what lands, from the destination's (x, y)
    };
    const Cut cuts[] = {
        {30, 20, 0, 0, 30, 20},  // a row narrower than the frame: 30 pixels a row
        {50, 20, 16, 0, 34, 20}, // x + width past the row: pitch / 2 - x
        {50, 12, 0, 5, 40, 7},   // rows cut at the destination's height
        {50, 30, 0, 0, 40, 20},  // rows cut at the frame's height
        {50, 20, -1, 0, 0, 0},   // a negative x: nothing
        {50, 20, 0, -1, 0, 0},   // a negative y: nothing
        {50, 20, 0, 20, 0, 0},   // y at the destination's height: nothing
        {50, 20, 50, 0, 0, 0},   // x at the row's end: nothing
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(std::to_string(c.pitch_pixels) + " " + std::to_string(c.dest_height) + " " +
                     std::to_string(c.x) + " " + std::to_string(c.y));
        const size_t pixels = size_t(c.pitch_pixels) * size_t(c.dest_height);
        // 64 more pixels than the copy is told about. A write past the last row lands in them and
        // is found, where it would otherwise corrupt the heap unnoticed.
        std::vector<uint16_t> dest(pixels + 64, 0xBEEF);
        tv2port::bink_video_copy_565(v.get(), reinterpret_cast<uint8_t*>(dest.data()), 2 * c.pitch_pixels,
                                     c.dest_height, c.x, c.y);
        for (size_t i = 0; i < dest.size(); ++i) {
            const int row = int(i / size_t(c.pitch_pixels)), col = int(i % size_t(c.pitch_pixels));
            // The extra pixels get row numbers too, so they have to be ruled out by index before
            // the rows and columns are looked at.
            const bool inside =
                i < pixels && row >= c.y && row < c.y + c.rows && col >= c.x && col < c.x + c.columns;
            if (inside)
                ASSERT_EQ(dest[i], whole[size_t((row - c.y) * 40 + col - c.x)]) << row << " " << col;
            else
                ASSERT_EQ(dest[i], 0xBEEF) << row << " " << col;
        }
    }
}

TEST_F(BinkVideoTest, WithoutTablesNoDecoderIsMade) {
    tv2test::TempDir dir;
    const std::string saved = tv2port::data_dir();
    tv2port::set_data_dir(dir.path().c_str());
    // Drops the tables the suite loaded, so that the next open has to search the empty folder.
    bink::testing::reset_tables();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(tv2port::bink_video_open(64, 64));
    // A second try gets no decoder either and adds nothing to stderr; the comparison below allows
    // exactly one message.
    EXPECT_FALSE(tv2port::bink_video_open(64, 64));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "tv2_port: Bink video: no BINKW32.DLL in " + dir.path() + ": movies play without video\n");
    tv2port::set_data_dir(saved.c_str());
    // The suite's tables are gone by now. They are loaded again for any test that runs after this
    // one, as the order can be shuffled.
    SetUpTestSuite();
}

} // namespace
