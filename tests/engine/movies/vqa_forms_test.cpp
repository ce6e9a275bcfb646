// The pointer forms of the VQA second decoders and of colour mode 4's first ones, form by form:
// which blocks each draws, fills or passes, and where the next form starts.
#include <gtest/gtest.h>

#include "tests/engine/movies/vqa_frame.h"
#include "tests/fixtures/vq_forms.h"

using tv2test::VqForms;
using namespace vqa;

namespace {

// Builds short pointer streams, decodes them with each decoder that shares a form letter, and
// compares the whole target, margins included, with a picture painted from a list of expected
// block outcomes. A case gives the stream and the outcomes of its leading blocks; run() lets
// pass_rest() append skips for the remaining blocks, decodes into one target and paints another.
// pass_rest() starts at the length of the outcome list, so that list must account for each block
// the stream has moved past. A form that consumes too much or too little shifts what follows and
// spoils the comparison.
struct Case {
    const char* what;
    VqForms forms;
    std::vector<Want> blocks; // the rest of the frame is passed and stays untouched
    unsigned bpr = 3, bpc = 2;
};

// Passes every block from `from` to the frame's end, row by row, in the decoder's form.
void pass_rest(VqForms& f, char form, size_t from, unsigned bpr, unsigned bpc) {
    const size_t total = size_t{bpr} * bpc;
    while (from < total) {
        // Blocks left in the current row, so that no single skip is asked to cross a row's end.
        // With bpr 3 and from 4, 4 % 3 is 1, n is 2, and from reaches 6, the end of a 3 by 2
        // frame. At a row's start n is the whole row.
        const unsigned n = unsigned(bpr - from % bpr);
        switch (form) {
        case 'a':
            // A 4A skip carries no count and passes one block, hence the loop; 4B and 1B take n in
            // a single call.
            for (unsigned i = 0; i < n; ++i) f.a4_skip();
            break;
        case 'b':
            f.b4_skip(n);
            break;
        case '1':
            f.c1_skip(n);
            break;
        default:
            // In form 0B the word 0x8000 passes one block, which the last cases of Form0B check by
            // themselves, so the row takes one word per block.
            for (unsigned i = 0; i < n; ++i) f.word(0x8000);
        }
        from += n;
    }
}

void run(const std::vector<Decoder>& decs, const std::vector<Case>& cases) {
    for (const Decoder& d : decs)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(d.name) + ": " + c.what);
            // A copy, because pass_rest() appends to the stream and the same case serves the next
            // decoder too.
            VqForms forms = c.forms;
            pass_rest(forms, d.form, c.blocks.size(), c.bpr, c.bpc);
            // With 300 entries the highest index used, 0x12B (299), is the last entry. It and
            // 0x105 (261) lie above 255, so a decoder that kept just the low byte of an index
            // would draw another entry.
            const std::vector<uint8_t> cb = test_codebook(d, 300);
            Target got(d, c.bpr, c.bpc), want(d, c.bpr, c.bpc);
            // The expected picture comes from the outcome list alone and not from the stream.
            // Blocks marked '_' and those past the list's end keep the fill byte 0xEE.
            paint(want, cb, c.blocks, test_table().data());
            const char* why = nullptr;
            EXPECT_TRUE(UnVQ_Decode(d.type, frame_of(cb, forms.bytes(), got, test_table().data()), &why))
                << (why ? why : "");
            // Comparing all the bytes also catches pixels written into the 8-pixel margin, or into
            // rows that an alternate-row decoder should leave out.
            EXPECT_EQ(got.bytes, want.bytes);
        }
}

} // namespace

TEST(VqaForms, Form4A) {
    // Transparent cases draw both entry 2 and entry 3 on purpose. Entry 2 has its clear pixels at
    // 5 and 6, in row 1 of a 4x4 block, which a decoder that draws rows 0 and 2 skips anyway;
    // entry 3 has its clear pixel at 0, which each decoder here reaches.
    std::vector<Case> cases = {
        {"code 0 draws the entry of the low 13 bits", VqForms().a4_draw(0x105).a4_draw(1), {E(0x105), E(1)}},
        {"code 1 draws transparently", VqForms().a4_trans(2).a4_trans(3), {T(2), T(3)}},
        {"code 2 passes one block", VqForms().a4_skip().a4_draw(1).a4_skip().a4_draw(4), {_, E(1), _, E(4)}},
    };
    // The operand 0x155 must be ignored along with the code: if the word took a block, entry 1
    // would land in block 1 instead of block 0.
    for (unsigned code = 3; code <= 7; ++code)
        cases.push_back({"codes 3 to 7 consume one word and leave the position",
                         VqForms().a4_none(code, 0x155).a4_draw(1).a4_none(code).a4_draw(4),
                         {E(1), E(4)}});
    run(decoders_of("a"), cases);
}

TEST(VqaForms, Form4B) {
    // The counts follow from c5: code 1 draws 2 * (c5 + 1) blocks, so 0 gives 2 and 31 gives 64,
    // and code 2 draws 2 * c5 + 3, so 0 gives 3 and 1 gives 5. The long cases widen the row so
    // that a run stays inside it.
    const std::vector<Case> cases = {
        {"code 0 with low byte 0 consumes its word and leaves the position",
         VqForms().b4_skip(0).b4_draw(1),
         {E(1)}},
        {"code 0 passes its low byte of blocks, bits 8 to 12 unused",
         VqForms().b4_skip(2, 0x1F).b4_draw(1),
         {_, _, E(1)}},
        {"code 1 with c5 = 0 draws its entry twice",
         VqForms().b4_repeat(4, 0).b4_draw(1),
         {E(4), E(4), E(1)}},
        {"code 1 with c5 = 31 draws 64 blocks", VqForms().b4_repeat(5, 31).b4_draw(1),
         [] {
             // The 64 repeats fill the first row of a 64 by 2 frame and entry 1 opens the second.
             // pass_rest() then starts at 65 and appends one skip of 63.
             std::vector<Want> w(64, E(5));
             w.push_back(E(1));
             return w;
         }(),
         64, 2},
        {"code 2 with c5 = 0 draws three blocks from one word and two bytes",
         VqForms().b4_list(1, {4, 5}).b4_draw(6),
         {E(1), E(4), E(5), E(6)}},
        {"code 2 with c5 = 1 draws five",
         VqForms().b4_list(7, {4, 5, 6, 1}).b4_draw(8),
         {E(7), E(4), E(5), E(6), E(1), E(8)},
         6,
         2},
        {"code 3 draws the entry of the low 13 bits",
         VqForms().b4_draw(0x105).b4_draw(0x12B),
         {E(0x105), E(0x12B)}},
        {"code 4 draws transparently", VqForms().b4_trans(2).b4_trans(3), {T(2), T(3)}},
        {"code 5 with N = 0 consumes three bytes, the next word at an odd offset",
         VqForms().b4_run(1, 0).b4_draw(0x104),
         {E(0x104)}},
        {"code 6 with N = 0 consumes three bytes, the next word at an odd offset",
         VqForms().b4_trans_run(1, 0).b4_draw(0x104),
         {E(0x104)}},
        {"code 5 draws N times", VqForms().b4_run(4, 3).b4_draw(1), {E(4), E(4), E(4), E(1)}},
        {"code 6 draws N times transparently", VqForms().b4_trans_run(2, 2).b4_draw(5), {T(2), T(2), E(5)}},
        {"code 7 consumes one word and the next form draws the same block",
         VqForms().b4_none(0x1234).b4_draw(1).b4_none().b4_draw(4),
         {E(1), E(4)}},
    };
    run(decoders_of("b"), cases);
}

TEST(VqaForms, Form1B) {
    // Two of the three 1B decoders send fill colours below 0x8000 through the table, and paint()
    // does the same, so one outcome list serves all three. The n = 0 cases put a draw right after
    // the empty form, which shows how many words that form consumed.
    std::vector<Case> cases = {
        {"op 0 fills n blocks with its colour",
         VqForms().c1_fill(2, 0x1234).c1_fill(1, 0x0421),
         {F(0x1234), F(0x1234), F(0x0421)}},
        {"op 0 with a colour from 32,768 up writes it as it is", VqForms().c1_fill(1, 0x8421), {F(0x8421)}},
        {"op 0 with n = 0 consumes two words", VqForms().c1_fill(0, 0x1234).c1_entries({1}), {E(1)}},
        {"op 1 passes n blocks", VqForms().c1_skip(2).c1_entries({1}), {_, _, E(1)}},
        {"op 1 with n = 0 consumes one word", VqForms().c1_skip(0).c1_entries({1}), {E(1)}},
        {"op 2 draws entry k n times",
         VqForms().c1_run(3, 0x105).c1_entries({1}),
         {E(0x105), E(0x105), E(0x105), E(1)}},
        {"op 2 with n = 0 consumes two words", VqForms().c1_run(0, 7).c1_entries({1}), {E(1)}},
        {"op 3 draws entry k n times transparently",
         VqForms().c1_trans_run(2, 2).c1_entries({3}),
         {T(2), T(2), E(3)}},
        {"op 3 with n = 0 consumes two words", VqForms().c1_trans_run(0, 2).c1_entries({1}), {E(1)}},
        {"op 5 fills one block per colour word",
         VqForms().c1_fills({0x0011, 0x7C00, 0x8001}),
         {F(0x0011), F(0x7C00), F(0x8001)}},
        {"op 5 with n = 0 consumes one word", VqForms().c1_fills({}).c1_entries({1}), {E(1)}},
        {"op 6 draws one block per index word",
         VqForms().c1_entries({1, 0x105, 4}).c1_entries({5}),
         {E(1), E(0x105), E(4), E(5)}},
        {"op 6 with n = 0 consumes one word", VqForms().c1_entries({}).c1_entries({1}), {E(1)}},
        {"op 7 draws one transparent block per index word", VqForms().c1_trans_entries({2, 3}), {T(2), T(3)}},
        {"op 7 with n = 0 consumes one word", VqForms().c1_trans_entries({}).c1_entries({1}), {E(1)}},
    };
    // These ops take no block, unlike the words without a meaning in form 0B. The count 3 in the
    // first one must not move the position either.
    for (unsigned op : {4u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u})
        cases.push_back({"ops 4 and 8 to 15 consume one word and the next form draws the same block",
                         VqForms().c1_none(op, 3).c1_entries({1}).c1_none(op).c1_entries({4}),
                         {E(1), E(4)}});
    run(decoders_of("1"), cases);
}

TEST(VqaForms, Form0B) {
    // The decoder counts blocks separately from where it draws, and 0xC000 can make the two
    // differ. With n = 1 the count goes up and the position stays, so after two draws the count is
    // 3, the row ends, and its third block is left untouched. Colour 0 is another split: decoders
    // with Key::zero leave those pixels alone, while those with Key::zero_written store 0.
    std::vector<Case> cases = {
        {"a word below 0x8000 draws that entry", VqForms().z0_draw(0x105).z0_draw(1), {E(0x105), E(1)}},
        {"0xA000 with an index draws it n times", VqForms().z0_run(3, 4), {E(4), E(4), E(4)}},
        {"0xA000 with 0x8000 fills n blocks",
         VqForms().z0_fill_run(2, 0x44).z0_draw(1),
         {F(0x44), F(0x44), E(1)}},
        {"0xA000 with 0xC000 draws n times transparently",
         VqForms().z0_trans_run(2, 2).z0_trans(3),
         {T(2), T(2), T(3)}},
        {"0xA000 with n = 0 consumes two words at a row's start", VqForms().z0_run(0, 5).z0_draw(1), {E(1)}},
        {"0xA000 with n = 0 leaves count and row also at the next row's start",
         VqForms().z0_run(3, 1).z0_run(0, 5).z0_fill_run(0, 7).z0_trans_run(0, 3).z0_draw(4),
         {E(1), E(1), E(1), E(4)}},
        {"0xB3xx fills 3 blocks",
         VqForms().z0_short_fill(3, 0x44).z0_draw(1),
         {F(0x44), F(0x44), F(0x44), E(1)}},
        {"0xB0xx fills nothing and leaves the row", VqForms().z0_short_fill(0, 0x44).z0_draw(1), {E(1)}},
        {"0xC000 with n = 2 reads one word, high byte first",
         VqForms().z0_pairs(2, {0x41, 0x42}).z0_draw(1),
         {F(0x41), F(0x42), E(1)}},
        {"0xC000 with n = 5 counts 5 and fills 4 blocks",
         VqForms().z0_pairs(5, {0x41, 0x42, 0x43, 0x44}).z0_draw(1),
         {F(0x41), F(0x42), F(0x43), F(0x44), _, E(1)},
         5,
         2},
        {"0xC000 with n = 1 reads no word and does not move",
         VqForms().z0_pairs(1, {}).z0_draw(1).z0_draw(4),
         {E(1), E(4), _}},
        {"0xE000 draws the entry of the low 12 bits transparently",
         VqForms().z0_trans(2).z0_trans(3),
         {T(2), T(3)}},
        {"0xF000 fills one block", VqForms().z0_fill(0x44).z0_fill(0x45), {F(0x44), F(0x45)}},
        {"a fill of colour 0", VqForms().z0_fill(0).z0_short_fill(2, 0), {F(0), F(0), F(0)}},
    };
    // The first and last words of the ranges 0x8000 to 0x9FFF and 0xD000 to 0xDFFF.
    for (unsigned w : {0x8000u, 0x9FFFu, 0xD000u, 0xDFFFu})
        cases.push_back(
            {"a word without a meaning passes one block", VqForms().word(w).z0_draw(1), {_, E(1)}});
    run(decoders_of("0"), cases);
}

// In form 0B, a form that fills no block and reaches the count of a row's end does not start a
// new row a second time.
TEST(VqaForms, Form0BRowsStartWhenTheCountReachesTheirEnd) {
    for (const Decoder& d : decoders_of("0")) {
        SCOPED_TRACE(d.name);
        const std::vector<uint8_t> cb = test_codebook(d, 8);
        Target got(d, 2, 2), want(d, 2, 2);
        VqForms f;
        // Row 0 is full after entry 4, and the empty fill then meets the count at the row's end.
        // Entries 5 and 6 must still land in blocks 2 and 3; a second row start would carry them
        // away from there.
        f.z0_draw(1).z0_run(0, 1).z0_draw(4).z0_short_fill(0, 9).z0_draw(5).z0_draw(6);
        // No table is needed, since none of the 0B decoders looks colours up in one.
        paint(want, cb, {E(1), E(4), E(5), E(6)}, nullptr);
        EXPECT_TRUE(UnVQ_Decode(d.type, frame_of(cb, f.bytes(), got, nullptr)));
        EXPECT_EQ(got.bytes, want.bytes);
    }
}
