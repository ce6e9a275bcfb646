// A timed line of the message list in the real program's pictures under Xvfb: the demo with the
// test font as the game's font, the line added on frame 50 by the harness, seen in the picture
// of frame 60 and in every picture while it lives, gone from the first picture after its ticks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/font_files.h"
#include "tests/fixtures/temp_dir.h"

namespace message_picture_test {

#if TV2_EDITION_QM
tv2demo::Edition const EDITION = tv2demo::Edition::Expansion;
#else
tv2demo::Edition const EDITION = tv2demo::Edition::Base;
#endif

struct Picture {
    int width = 0, height = 0;
    std::vector<uint16_t> pixels;
    int At(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? -1
                                                           : pixels[size_t(y) * size_t(width) + size_t(x)];
    }
};

Picture Read_Picture(std::string const& path) {
    Picture picture;
    std::string const bytes = tv2test::read_file(path);
    if (bytes.size() < 16 || bytes.compare(0, 8, "TV2SHOT1") != 0) return picture;
    auto const u32 = [&](size_t at) {
        auto const* p = reinterpret_cast<unsigned char const*>(bytes.data() + at);
        return int(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    };
    int const width = u32(8), height = u32(12);
    size_t const count = size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0);
    if (count == 0 || 16 + 2 * count > bytes.size()) return picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(count);
    for (size_t i = 0; i < count; ++i)
        picture.pixels[i] = uint16_t(uint8_t(bytes[16 + 2 * i]) | uint8_t(bytes[17 + 2 * i]) << 8);
    return picture;
}

// "HHHH" in the test font: four solid 3 x 3 glyphs, 4 pixels apart, in one colour, inside the
// black box the line is drawn over (cut by the screen's edge at the top of the view).
bool Shows_Line(Picture const& picture) {
    for (int y = 0; y + 4 < picture.height; ++y) {
        for (int x = 0; x + 16 < picture.width; ++x) {
            int const ink = picture.At(x, y);
            if (ink <= 0) continue;
            bool match = true;
            for (int dy = -1; dy <= 3 && match; ++dy) {
                for (int dx = -1; dx <= 15 && match; ++dx) {
                    bool const inked = dy >= 0 && dy <= 2 && dx >= 0 && dx % 4 != 3;
                    int const pixel = picture.At(x + dx, y + dy);
                    match = inked ? pixel == ink : pixel == 0 || pixel == -1;
                }
            }
            if (match) return true;
        }
    }
    return false;
}

// The pixels around the line's place, for a failure's message.
std::string Region(Picture const& picture, int x0, int y0) {
    std::string out;
    char cell[8];
    for (int y = y0 - 2; y < y0 + 7; ++y) {
        for (int x = x0 - 2; x < x0 + 20; ++x) {
            std::snprintf(cell, sizeof cell, "%04x ", unsigned(picture.At(x, y)) & 0xFFFFu);
            out += cell;
        }
        out += "\n";
    }
    return out;
}

// "harness-message: frame F tick T listed 0|1" by frame, and the tick the line was added at.
struct Report {
    int added_frame = -1, added_tick = 0, x = 0, y = 0;
    std::map<int, std::pair<int, int>> frames;
};

Report Read_Report(std::string const& text) {
    Report report;
    size_t at = 0;
    while ((at = text.find("harness-message: frame ", at)) != std::string::npos) {
        std::string const line = text.substr(at, text.find('\n', at) - at);
        at += line.size();
        int frame = 0, tick = 0, lines = 0;
        int x = 0, y = 0;
        if (std::sscanf(line.c_str(), "harness-message: frame %d tick %d listed %d", &frame, &tick, &lines) ==
            3) {
            report.frames[frame] = {tick, lines};
        } else if (std::sscanf(line.c_str(), "harness-message: frame %d tick %d added at %d,%d", &frame,
                               &tick, &x, &y) == 4) {
            report.added_frame = frame;
            report.added_tick = tick;
            report.x = x;
            report.y = y;
        }
    }
    return report;
}

TEST(MessagePicture, ATimedLineShowsUntilItsTicksHavePassed) {
    for (char const* tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool"})
        ASSERT_EQ(access(tool, X_OK), 0) << tool << " is installed by scripts/common.sh";
    tv2test::TempDir tmp;
    tv2test::VirtualDisplay xvfb{"1024x768x24"};
    ASSERT_FALSE(xvfb.display.empty()) << "Xvfb could not start";
    std::string error;
    std::string const demo = tmp.file("demo");
    // The line is gone by frame 300 at the fastest pace, so the recording need not play on for
    // its usual 2,700 frames (45 s of paced frames) before the program ends.
    tv2demo::DemoOptions recording;
    recording.frames = 450;
    ASSERT_TRUE(tv2demo::Write_Demo_Data(demo, EDITION, recording, error)) << error;
    {
        std::vector<uint8_t> const font = fixtures::font_file_solid();
        std::ofstream out(demo + "/GAME.FNT", std::ios::binary);
        out.write(reinterpret_cast<char const*>(font.data()), std::streamsize(font.size()));
        ASSERT_TRUE(out.good());
    }
    ASSERT_EQ(std::system(("mkdir -p '" + tmp.file("write") + "'").c_str()), 0);
    // Every tenth frame from 60: the line lives 3.84 s, which the paced frames outlast.
    std::vector<int> shots;
    std::string shot_at;
    for (int frame = 60; frame <= 370; frame += 10) {
        shots.push_back(frame);
        shot_at += (shot_at.empty() ? "" : ",") + std::to_string(frame);
    }
    std::string const output = tmp.file("run.out");
    int const pid = tv2test::spawn_child({TV2_NATIVE_PROGRAM, "--game=" TV2_EDITION_WORD, "--data-dir", demo,
                                          "--write-dir=" + tmp.file("write"), "--run-seconds=600",
                                          "--run-to=menu-return", "--game-args=-ATTRACT -SPEEDCONTROL"},
                                         {{"DISPLAY", xvfb.display},
                                          {"SDL_VIDEODRIVER", "x11"},
                                          {"SDL_AUDIODRIVER", "dummy"},
                                          {"HOME", tmp.path()},
                                          {"TMPDIR", tmp.path()},
                                          {"TV2_NATIVE_SETTINGS", tmp.file("settings")},
                                          {"TV2_NATIVE_FRAME_SHOTS", tmp.file("shot")},
                                          {"TV2_NATIVE_FRAME_SHOT_AT", shot_at},
                                          {"TV2_NATIVE_MESSAGE_AT", "50"},
                                          // The line's pixels at the mode's own screen: zoom gestures
                                          // would render the expansion's 800 x 600 twice as large.
                                          {"TV2_NATIVE_ENHANCEMENTS", "zoomgestures=off"},
                                          {"ASAN_OPTIONS", "detect_leaks=0"}},
                                         output);
    ASSERT_GT(pid, 0);
    int status = -1;
    // A bound for a run that hangs, past the run's own limit: a loaded machine has taken three
    // minutes over it.
    bool const ended = tv2test::wait_child(pid, 900, &status);
    if (!ended) tv2test::stop_child(pid);
    std::string const text = tv2test::read_file(output);
    ASSERT_TRUE(ended) << text;
    ASSERT_EQ(status, 0) << text;

    Report const report = Read_Report(text);
    ASSERT_EQ(report.added_frame, 50) << text;
    int const expiry = report.added_tick + 240;
    // The first frame whose list has lost the line: its tick has passed the expiry, the frame
    // before had not.
    int gone = -1;
    for (auto const& [frame, state] : report.frames) {
        if (state.second == 0) {
            gone = frame;
            break;
        }
        // The tick is read after the frame's work, a little after the list was managed.
        EXPECT_LE(state.first, expiry + 2) << "frame " << frame << " still held the line";
    }
    ASSERT_GT(gone, 60) << text;
    EXPECT_GT(report.frames.at(gone).first, expiry);

    bool checked_gone = false;
    for (int const frame : shots) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        Picture const picture = Read_Picture(tmp.file("shot") + "." + std::to_string(frame) + ".shot");
        ASSERT_GT(picture.width, 0) << text;
        if (frame < gone) {
            EXPECT_TRUE(Shows_Line(picture)) << Region(picture, report.x, report.y);
        } else if (frame > gone) {
            EXPECT_FALSE(Shows_Line(picture));
            checked_gone = true;
            break;
        }
    }
    EXPECT_TRUE(checked_gone) << "no picture was taken after the line had gone";
}

} // namespace message_picture_test
