// The edition swap, through a program linked from two test editions, and the shape of the real
// program's link.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <unistd.h>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

using tv2test::run_child;

namespace {

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::vector<std::string> lines_with(const std::string& text, const std::string& what) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(what) != std::string::npos) out.push_back(line);
    return out;
}

} // namespace

TEST(EditionSwap, FourRunsRestoreEveryGlobal) {
    tv2test::TempDir dir;
    auto r = run_child({ONE_GAME_TEST_PROGRAM, "--game=tv2", "--extra"},
                       {{"TV2_NATIVE_SETTINGS", dir.file("settings")}, {"ONE_GAME_TEST_SWAPS", "3"}});
    const std::string& out = r.output;
    EXPECT_EQ(r.status, 5) << out;

    const std::string pristine = "initialised=7 zeroed=0 pointer=ok constructed=built numbers=3 local=0";
    std::vector<std::string> start_lines;
    for (auto& l : lines_with(out, " start: "))
        if (l.rfind("test-edition: ", 0) == 0) start_lines.push_back(l);
    ASSERT_EQ(start_lines.size(), 4u) << out;
    const char* editions[] = {"tv2", "qm", "tv2", "qm"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(start_lines[i].find(std::string("test-edition: ") + editions[i] + " start: " + pristine),
                  std::string::npos)
            << start_lines[i];
        EXPECT_NE(start_lines[i].find(i == 0 ? "after_swap=0" : "after_swap=1"), std::string::npos);
        EXPECT_NE(start_lines[i].find("args=2 last=--extra"), std::string::npos);
    }
    EXPECT_NE(start_lines[0].find("toggle=Play Morvane"), std::string::npos);
    EXPECT_NE(start_lines[1].find("toggle=Play Tarvos 2"), std::string::npos);

    EXPECT_EQ(lines_with(out, "one-game: tv2 engine first start").size(), 1u) << out;
    EXPECT_EQ(lines_with(out, "one-game: qm engine first start").size(), 1u);
    EXPECT_EQ(lines_with(out, "one-game: tv2 engine reset").size(), 1u);
    EXPECT_EQ(lines_with(out, "one-game: qm engine reset").size(), 1u);
    EXPECT_EQ(count(out, "(after a swap: no start-up movies)"), 3);
    EXPECT_EQ(count(out, "one-game: swap: Morvane next"), 2);
    EXPECT_EQ(count(out, "one-game: swap: Tarvos 2 next"), 1);
    EXPECT_NE(out.find("one-game: Morvane ended (5)"), std::string::npos);

    // Each retirement runs that edition's handlers once, newest first; the last run's at exit.
    auto handler_lines = lines_with(out, "test-edition: tv2 ");
    std::vector<std::string> tv2_events;
    for (auto& l : handler_lines)
        if (l.find(" start: ") == std::string::npos) tv2_events.push_back(l.substr(l.find("tv2 ") + 4));
    const std::vector<std::string> retirement = {"atexit handler", "destroyed local", "destroyed second",
                                                 "destroyed first"};
    std::vector<std::string> twice = retirement;
    twice.insert(twice.end(), retirement.begin(), retirement.end());
    EXPECT_EQ(tv2_events, twice) << out;
    EXPECT_EQ(count(out, "test-edition: qm destroyed first"), 2);
    EXPECT_EQ(count(out, "test-edition: qm atexit handler"), 2);
    // Nothing of a retired edition runs after the last run ended.
    std::string tail = out.substr(out.find("one-game: Morvane ended"));
    EXPECT_EQ(tail.find("test-edition: tv2"), std::string::npos) << tail;

    // The settings file names the edition that ran last.
    EXPECT_NE(tv2test::read_file(dir.file("settings")).find("game=qm\n"), std::string::npos);
}

TEST(EditionSwap, NeverRestoresUnderARunningThread) {
    tv2test::TempDir dir;
    auto r = run_child({ONE_GAME_TEST_PROGRAM, "--game=tv2"}, {{"TV2_NATIVE_SETTINGS", dir.file("settings")},
                                                               {"ONE_GAME_TEST_SWAPS", "3"},
                                                               {"ONE_GAME_TEST_STUCK", "1"}});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("one-game: Tarvos 2 left 1 thread(s) running"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(
                  "one-game: Tarvos 2 still has 1 thread(s) running from its last run; not restarting it"),
              std::string::npos);
    EXPECT_EQ(r.output.find("one-game: tv2 engine reset"), std::string::npos);
    EXPECT_EQ(count(r.output, "test-edition: tv2 start:"), 1);
}

TEST(EditionSwap, AutomatedRunLeavesTheSettingsAlone) {
    tv2test::TempDir dir;
    auto r = run_child(
        {ONE_GAME_TEST_PROGRAM, "--game=qm", "--run-to=menu"},
        {{"TV2_NATIVE_SETTINGS", tv2test::unset_env}, {"HOME", dir.path()}, {"ONE_GAME_TEST_SWAPS", "1"}});
    EXPECT_EQ(r.status, 5) << r.output;
    EXPECT_NE(r.output.find("one-game: starting Morvane (--game)"), std::string::npos);
    EXPECT_FALSE(tv2test::exists(dir.file("Library")));
}

// The partial link hides every symbol of an edition from the dynamic linker; the edition's own
// table, made at that link, still names its routines and virtual tables.
TEST(EditionSymbols, DiagnosticsNameTheEditionsOwnCode) {
    for (const char* ed : {"tv2", "qm"}) {
        tv2test::TempDir dir;
        auto r = run_child({ONE_GAME_TEST_PROGRAM, std::string("--game=") + ed},
                           {{"TV2_NATIVE_SETTINGS", dir.file("settings")}, {"ONE_GAME_TEST_NAMES", "1"}});
        std::string prefix = std::string("test-edition: ") + ed + " name ";
        const std::pair<const char*, const char*> expected[] = {
            {"routine", "_ZN12_GLOBAL__N_14stopEv+0"},
            {"inside", "_ZN12_GLOBAL__N_110print_nameEPKcPKv+1"},
            // An object points two words into its class's table.
            {"table", "_ZTVN12_GLOBAL__N_15ProbeE+16"},
            {"library", "getenv+0"},
            {"nothing", "(none)+0"},
        };
        for (const auto& [what, name] : expected)
            EXPECT_EQ(lines_with(r.output, prefix + what + ": " + name).size(), 1u)
                << ed << " " << what << "\n"
                << r.output;
    }
}

// The engine's own initialisers run at each engine start, traced by name in the base edition.
TEST(EditionSymbols, EngineInitialisersAreTracedByName) {
    struct Case {
        const char* edition;
        const char* closing;
        bool traced;
    };
    const Case cases[] = {
        {"tv2", "tv2-native: %lu static initialisers run after the original data", true},
        {"qm", "qm-native: %lu static initialisers run after the original data", false},
    };
    for (Case const& c : cases) {
        tv2test::TempDir dir;
        // An automated run with a data folder loads the globals and runs the initialisers.
        auto r = run_child({TV2_NATIVE_PROGRAM, std::string("--game=") + c.edition, "--run-to=winmain",
                            "--data-dir", dir.mkdir("game")},
                           {{"TV2_NATIVE_SETTINGS", dir.file("settings")},
                            {"TV2_NATIVE_INIT_TRACE", "1"},
                            {"TMPDIR", dir.path()}});
        EXPECT_NE(r.output.find("run-to: target winmain; stopped: target reached"), std::string::npos) << r.output;
        auto closing = lines_with(r.output, "static initialisers run after the original data");
        ASSERT_EQ(closing.size(), 1u) << r.output;
        unsigned long count = 0;
        ASSERT_EQ(std::sscanf(closing[0].c_str(), c.closing, &count), 1) << closing[0];
        EXPECT_GT(count, 0u);
        auto lines = lines_with(r.output, "tv2-native: initialiser ");
        if (!c.traced) {
            EXPECT_TRUE(lines.empty()) << r.output;
            continue;
        }
        ASSERT_EQ(lines.size(), count) << r.output;
        for (unsigned long i = 0; i < count; ++i) {
            std::string head = "tv2-native: initialiser " + std::to_string(i) + " ";
            ASSERT_EQ(lines[i].rfind(head, 0), 0u) << lines[i];
            // Each is the initialiser routine of one engine file, named from the edition's table.
            EXPECT_EQ(lines[i].substr(head.size()).rfind("_GLOBAL__sub_I_", 0), 0u) << lines[i];
        }
    }
}

TEST(EditionSwap, RealProgramStartsTheChosenEdition) {
    tv2test::TempDir dir;
    // The interactive app with no game files: the setup is declined and the run ends with 0.
    auto r = run_child({TV2_NATIVE_PROGRAM, "--game=qm"}, {{"TV2_NATIVE_SETTINGS", dir.file("settings")},
                                                          {"HOME", dir.path()},
                                                          {"TV2_NATIVE_SETUP_ANSWERS", "1"},
                                                          {"TV2_NATIVE_IMPORT", tv2test::unset_env}});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("one-game: starting Morvane (--game)\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("one-game: engine 0: Morvane\n"), std::string::npos);
    auto spans = lines_with(r.output, "one-game: qm engine first start: data ");
    ASSERT_EQ(spans.size(), 1u) << r.output;
    unsigned long data = 0, bss = 0, common = 0, inits = 0;
    EXPECT_EQ(std::sscanf(
                  spans[0].c_str(),
                  "one-game: qm engine first start: data %lu + bss %lu + common %lu bytes, %lu initialisers",
                  &data, &bss, &common, &inits),
              4)
        << spans[0];
    EXPECT_GT(data, 0u);
    EXPECT_GT(bss, 0u);
    // The launcher remembers the edition; the engine entry adds the installation id it drew.
    const std::string settings = tv2test::read_file(dir.file("settings"));
    EXPECT_EQ(settings.rfind("# Tarvos 2 (native) settings: written by the app\ngame=qm\ninstall_id=", 0), 0u)
        << settings;
    EXPECT_EQ(settings.size(), 77u) << settings;
}

// Both editions' markers are in the program, and no edition initialiser sits in the program's
// own .init_array (the sanitizers' module constructors, which must run at load, may).
TEST(EditionSwap, ProgramLinkShape) {
    auto nm = run_child({"/usr/bin/nm", "-n", TV2_NATIVE_PROGRAM});
    ASSERT_EQ(nm.status, 0);
    std::map<std::string, unsigned long long> marker;
    std::vector<std::pair<unsigned long long, std::string>> symbols;
    std::istringstream in(nm.output);
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        std::string addr, type, name;
        if (!(l >> addr >> type >> name)) continue;
        unsigned long long a = std::stoull(addr, nullptr, 16);
        symbols.push_back({a, name});
        marker[name] = a;
    }
    for (const char* ed : {"tv2", "qm"})
        for (const char* m : {"text_begin", "text_end", "data_begin", "data_end", "bss_begin", "bss_end",
                              "common_begin", "common_end"})
            EXPECT_EQ(marker.count(std::string(ed) + "_" + m), 1u) << ed << "_" << m;

    auto sections = run_child({"/usr/bin/readelf", "-SW", TV2_NATIVE_PROGRAM});
    unsigned long long begin = 0, size = 0;
    for (const std::string& line : lines_with(sections.output, " .init_array ")) {
        std::istringstream l(line.substr(line.find(".init_array")));
        std::string name, type, addr, offset, bytes;
        if (l >> name >> type >> addr >> offset >> bytes && type == "INIT_ARRAY") {
            begin = std::stoull(addr, nullptr, 16);
            size = std::stoull(bytes, nullptr, 16);
        }
    }
    ASSERT_GT(size, 0u) << sections.output;
    EXPECT_NE(sections.output.find("__tv2e_init"), std::string::npos);
    EXPECT_NE(sections.output.find("__qme_init"), std::string::npos);

    auto relocs = run_child({"/usr/bin/readelf", "-rW", TV2_NATIVE_PROGRAM});
    std::istringstream rl(relocs.output);
    int entries = 0;
    for (std::string line; std::getline(rl, line);) {
        std::istringstream l(line);
        std::string offset, info, type, addend;
        if (!(l >> offset >> info >> type >> addend) || type != "R_X86_64_RELATIVE") continue;
        unsigned long long at = std::stoull(offset, nullptr, 16);
        if (at < begin || at >= begin + size) continue;
        ++entries;
        unsigned long long target = std::stoull(addend, nullptr, 16);
        for (const auto& [a, name] : symbols) {
            if (a != target || name.rfind("_GLOBAL__sub_I_", 0) != 0) continue;
            for (const char* ed : {"tv2", "qm"}) {
                bool inside = target >= marker[std::string(ed) + "_text_begin"] &&
                              target <= marker[std::string(ed) + "_text_end"];
                EXPECT_FALSE(inside) << name << " of " << ed << " runs at load";
            }
        }
    }
    EXPECT_GT(entries, 0);
}

// Test code may be compiled in another build than the one whose programs it runs (the shipped
// build links the sanitizer build's test objects): every program it names lies in the tree of the
// running test program, never in the tree that compiled it.
TEST(BuildTree, NamedProgramsAreThoseOfTheRunningProgramsTree) {
    std::string const root = tv2test::built("");
    ASSERT_FALSE(root.empty());
    ASSERT_EQ(root.back(), '/');
    EXPECT_EQ(access((root + "CMakeCache.txt").c_str(), F_OK), 0) << root;
    EXPECT_EQ(tv2test::self_dir().rfind(root, 0), 0u) << tv2test::self_dir() << " is not in " << root;
    for (std::string const& program : {std::string(TV2_NATIVE_PROGRAM), std::string(ONE_GAME_TEST_PROGRAM)}) {
        EXPECT_EQ(program.rfind(root, 0), 0u) << program << " is not in " << root;
        EXPECT_EQ(access(program.c_str(), X_OK), 0) << program;
    }
    // The same name gives the same text, which lives as long as the process.
    EXPECT_EQ(tv2test::built("tv2-native"), tv2test::built("tv2-native"));
}
