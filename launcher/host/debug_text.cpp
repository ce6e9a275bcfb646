// The host's own small font for SDL2, which has no debug text: each character is a 3x5 pattern
// drawn into an 8x8 cell in the renderer's colour and scale. Lower case is drawn as upper case.
#include <cctype>

#include "launcher/sdl3_adapter.h"

namespace {

// A character and its pattern, row after row in one 15-character string: 'T' is "###" followed by
// four times ".#.". A shorter string would be read past its end by the drawing loop.
struct Glyph {
    char c;
    const char* rows; // 5 rows of 3, '#' set
};

constexpr Glyph glyphs[] = {
    {'A', ".#.#.#####.##.#"}, {'B', "##.#.###.#.###."}, {'C', ".###..#..#...##"}, {'D', "##.#.##.##.###."},
    {'E', "####..##.#..###"}, {'F', "####..##.#..#.."}, {'G', ".###..#.##.#.##"}, {'H', "#.##.#####.##.#"},
    {'I', "###.#..#..#.###"}, {'J', "..#..#..##.#.#."}, {'K', "#.##.###.#.##.#"}, {'L', "#..#..#..#..###"},
    {'M', "#.########.##.#"}, {'N', "##.#.##.##.##.#"}, {'O', ".#.#.##.##.#.#."}, {'P', "##.#.###.#..#.."},
    {'Q', ".#.#.##.##.#.##"}, {'R', "##.#.###.#.##.#"}, {'S', ".###...#...###."}, {'T', "###.#..#..#..#."},
    {'U', "#.##.##.##.####"}, {'V', "#.##.##.##.#.#."}, {'W', "#.##.########.#"}, {'X', "#.##.#.#.#.##.#"},
    {'Y', "#.##.#.#..#..#."}, {'Z', "###..#.#.#..###"}, {'0', "####.##.##.####"}, {'1', ".#.##..#..#.###"},
    {'2', "##...#.#.#..###"}, {'3', "###..#.##..####"}, {'4', "#.##.####..#..#"}, {'5', "####..##...###."},
    {'6', ".###..####.####"}, {'7', "###..#.#..#..#."}, {'8', "####.#####.####"}, {'9', "####.####..###."},
    {'.', ".............#."}, {'-', "......###......"}, {'?', "###..#.#.....#."}, {',', "..........#.#.."},
    {'!', ".#..#..#.....#."}, {':', "....#.....#...."},
};

// Returns null for a character without a pattern, the space included. The cast to unsigned char is
// needed because toupper() is undefined for negative values.
const char* pattern(char c) {
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : glyphs)
        if (g.c == up) return g.rows;
    return nullptr;
}

} // namespace

bool SDL_RenderDebugText(SDL_Renderer* renderer, float x, float y, const char* text) {
    if (!renderer || !text) return false;
    for (int i = 0; text[i]; ++i) {
        const char* rows = pattern(text[i]);
        // An unknown character draws nothing but keeps its cell, since the position comes from the
        // index `i`. A line break is no exception: the text stays on one row.
        if (!rows) continue;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c) {
                if (rows[r * 3 + c] != '#') continue;
                // Dots are 2 wide and 1.4 high, so a glyph takes 6 by 7 of its 8 by 8 cell. With x
                // = 10, the middle column of the third character starts at 10 + 16 + 1 + 2 = 29.
                const SDL_FRect bit{x + 8.0f * i + 1 + 2.0f * c, y + 0.5f + 1.4f * r, 2.0f, 1.4f};
                SDL_RenderFillRectF(renderer, &bit);
            }
    }
    return true;
}
