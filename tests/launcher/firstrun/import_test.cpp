// The game-file import: wanted names, the one-step replacement of GameData, its repair, and the
// checks of an imported copy.
#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <unistd.h>

#include "launcher/app/app_files.h"
#include "launcher/app/exe_check.h"
#include "launcher/app/import.h"
#include "launcher/hostos.h"
#include "tests/launcher/firstrun/first_run.h"

using tv2build::Game;
using tv2test::FirstRun;
using tv2test::inode_of;
using tv2test::read_file;
using tv2test::size_of;
using tv2test::stderr_of;

namespace {

using tv2test::kExe;
using tv2test::kGame;

// The folder each edition imports on its own: the expansion needs the base game's files too.
bool needs_expansion() {
    // The tests pass this as install's third argument, the switch for the expansion's files, so
    // one test body offers 14 files to the Game::qm build and 8 to the other build.
    return kGame == Game::qm;
}

// Gives the first summary line without its newline, or an empty text when no import finished, so
// comparing it with a full line also fails when the line is absent. A line without a newline is
// taken to the end of the log. Pass a log that covers a single import, since later summaries are
// not looked at.
std::string imported(const std::string& text) {
    size_t at = text.find("app: imported ");
    return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
}

// Writes size bytes of fill, with one 'X' at mark_at if that is given. mark_at must be below size,
// because the index is not checked. Two files written with the same size and fill differ in that
// one byte only, which is what the large-file test relies on. The stream is a temporary, so the
// file is closed before the next statement reads it.
void write_bytes(const std::string& path, size_t size, char fill, size_t mark_at = std::string::npos) {
    std::string bytes(size, fill);
    if (mark_at != std::string::npos) bytes[mark_at] = 'X';
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST(ImportWanted, NamesTable) {
    struct Case {
        const char* name;
        bool wanted;
    };
    // The numbered archives need digits directly before the extension and nothing else around the
    // stem: maps01.mix is wanted, while maps.mix has no digits, maps1x.mix has a letter after them
    // and xmaps01.mix has one in front. One digit is enough, as in expand2.mix. A bare extension
    // such as .ini has no stem and is refused. The names here are all lower case; folding of case
    // is covered by the copy test below.
    const Case cases[] = {
        {"game.exe", true},    {"gamemd.exe", true},     {"binkw32.dll", true},   {"tv2.mix", true},
        {"vns.mix", true},     {"thememd.mix", true},    {"maps01.mix", true},    {"mapsmd03.mix", true},
        {"movmd03.mix", true}, {"expandmd01.mix", true}, {"expand2.mix", true},   {"a.ini", true},
        {"x.csf", true},       {"m.map", true},          {"s.pkt", true},         {"p.mpr", true},
        {"k.mmx", true},       {"maps.mix", false},      {"mapsx1.mix", false},   {"maps1x.mix", false},
        {".ini", false},       {"readme.txt", false},    {"tv2.mix.bak", false},  {"movies.mix", false},
        {"game.ex", false},    {"ecache99.mix", true},   {"elocalmd7.mix", true}, {"xmaps01.mix", false},
    };
    for (const Case& c : cases) EXPECT_EQ(app::import_wanted(c.name), c.wanted) << c.name;
}

TEST_F(FirstRun, ImportCopiesWantedFilesInLowerCaseAndMarksTheCopy) {
    // The last argument gives the installed files upper-case names, so the lower-casing has
    // something to do.
    const std::string source = install("disc", true, true, true);
    // These three decoys must stay out of the copy: a name that only ends like a wanted one, an
    // archive without a number, and a folder that bears a wanted name.
    dir.write("disc/._tv2.mix", std::string("resource fork"));
    dir.write("disc/maps.mix", std::string("not numbered"));
    dir.mkdir("disc/maps02.mix");
    std::string log;
    std::string result;
    // The trailing slashes must be dropped: the summary expected below names the source without
    // them.
    log = stderr_of([&] { result = app::import_game_files(source + "///"); });
    ASSERT_EQ(result, "") << log;
    const std::string g = game_data();
    EXPECT_EQ(app::game_data_dir(), g);
    // Every wanted file arrives under its lower-case name with the source's bytes.
    long long expected_bytes = 0;
    // Counted while comparing, so the number expected in the summary comes from the same list of
    // 14 names.
    int files = 0;
    for (const char* name : {"binkw32.dll", "maps01.mix", "a.ini", "tv2.mix", "language.mix", "multi.mix",
                             "theme.mix", "tv2md.mix", "langmd.mix", "multimd.mix", "thememd.mix",
                             "mapsmd03.mix", "game.exe", "gamemd.exe"}) {
        std::string upper = name;
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF. Digits and dots pass unchanged, so maps01.mix becomes MAPS01.MIX.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(read_file(g + "/" + name), read_file(source + "/" + upper)) << name;
        expected_bytes += size_of(source + "/" + upper);
        ++files;
    }
    // The readme is looked for in both spellings, since a file taken over by mistake could arrive
    // under either one.
    for (const char* skipped : {"readme.txt", "._tv2.mix", "maps.mix", "maps02.mix", "README.TXT"})
        EXPECT_FALSE(tv2test::exists(g + "/" + skipped)) << skipped;
    // Comparing the whole line also catches a decoy that was copied, because it would raise the
    // count above 14 or the byte total above the sum of the wanted files.
    EXPECT_EQ(imported(log), "app: imported " + std::to_string(files) + " files (" +
                                 std::to_string(expected_bytes) + " bytes) from " + source + " into " + g);
    EXPECT_TRUE(hostos::excluded_from_backup(g));
    // A finished import leaves neither of its two work folders beside GameData; the repair test
    // below shows what they mean when they do remain.
    EXPECT_FALSE(tv2test::exists(g + ".importing"));
    EXPECT_FALSE(tv2test::exists(g + ".previous"));
}

TEST_F(FirstRun, SecondImportLinksWhatIsUnchanged) {
    const std::string source = install("disc", true, needs_expansion());
    ASSERT_EQ(app::import_game_files(source), "");
    const std::string g = game_data();
    // The inode tells a link from a copy: a hard link to the file imported before keeps its
    // number, while a fresh copy would be a different file with the same bytes.
    const ino_t before = inode_of(g + "/tv2.mix");
    const ino_t exe_before = inode_of(g + "/" + kExe);
    std::string result;
    const std::string log = stderr_of([&] { result = app::import_game_files(source); });
    ASSERT_EQ(result, "");
    // A base installation has 8 wanted files, and the expansion adds 6: four archives, one
    // numbered map archive and gamemd.exe.
    const int files = needs_expansion() ? 14 : 8;
    // The first number counts files that only the earlier copy holds, the second those the source
    // has unchanged. Here the source has everything, so the first is 0.
    EXPECT_NE(log.find("app: import keeps 0 file(s) imported before and " + std::to_string(files) +
                       " the same as the folder's\n"),
              std::string::npos)
        << log;
    // Linked files count as imported but add no bytes, hence 14 or 8 files with 0 bytes.
    EXPECT_EQ(imported(log),
              "app: imported " + std::to_string(files) + " files (0 bytes) from " + source + " into " + g);
    EXPECT_EQ(inode_of(g + "/tv2.mix"), before);
    EXPECT_EQ(inode_of(g + "/" + kExe), exe_before);
}

TEST_F(FirstRun, ChangedSmallFileIsCopiedAgain) {
    const std::string source = install("disc", true, needs_expansion());
    ASSERT_EQ(app::import_game_files(source), "");
    // The new text is 16 bytes long. The summary must then say "(16 bytes)", which also proves
    // that no other file was copied again.
    dir.write("disc/a.ini", std::string("[Changed]\nkey=1\n"));
    std::string result;
    const std::string log = stderr_of([&] { result = app::import_game_files(source); });
    ASSERT_EQ(result, "");
    EXPECT_EQ(read_file(game_data() + "/a.ini"), "[Changed]\nkey=1\n");
    EXPECT_NE(imported(log).find("(" + std::to_string(size_of(source + "/a.ini")) + " bytes)"),
              std::string::npos)
        << log;
}

TEST_F(FirstRun, LargeFileOfTheSameSizeIsJudgedByItsEnds) {
    // 16 MiB and 4096 bytes, 16781312 in all. At this size a file with an unchanged length and
    // unchanged ends passes as the same file, without its middle being read for differences.
    constexpr size_t size = (16u << 20) + 4096;
    struct Case {
        const char* what;
        size_t change_at; // the byte that differs in the new copy
        bool copied;
    };
    // Offset size / 2 is 8390656, more than 7 MiB from either end, so that change goes unnoticed
    // and the earlier file is linked. Offset 100 lies in the first MiB and size - 10 in the last,
    // so those changes lead to a copy.
    const Case cases[] = {
        {"middle changed", size / 2, false},
        {"first MiB changed", 100, true},
        {"last MiB changed", size - 10, true},
    };
    for (const Case& c : cases) {
        // Each row has its own source folder, but GameData stays from row to row. The third row's
        // first import therefore has to replace the file that the second row left with an 'X' at
        // offset 100.
        const std::string source =
            install(std::string("big-") + std::to_string(c.change_at), true, needs_expansion());
        write_bytes(source + "/movies01.mix", size, 'm');
        ASSERT_EQ(app::import_game_files(source), "") << c.what;
        // Taken after the import of the uniform file, so each row starts from a copy that matches
        // its source.
        const ino_t before = inode_of(game_data() + "/movies01.mix");
        // The length stays the same, so only a comparison of contents can tell the two versions
        // apart.
        write_bytes(source + "/movies01.mix", size, 'm', c.change_at);
        std::string result;
        const std::string log = stderr_of([&] { result = app::import_game_files(source); });
        ASSERT_EQ(result, "") << c.what;
        EXPECT_EQ(inode_of(game_data() + "/movies01.mix") != before, c.copied) << c.what;
        EXPECT_NE(imported(log).find(c.copied ? "(" + std::to_string(size) + " bytes)" : "(0 bytes)"),
                  std::string::npos)
            << c.what << ": " << log;
        // For the middle change the copy and the source must differ afterwards. This pins down
        // that the old bytes were kept, not just that the log said 0 bytes.
        EXPECT_EQ(read_file(game_data() + "/movies01.mix") == read_file(source + "/movies01.mix"), c.copied)
            << c.what;
    }
}

TEST_F(FirstRun, FailuresLeaveTheCopyAsItWas) {
    const std::string g = game_data();
    // install writes lower-case names here, so the extra TV2.MIX makes two names that fold to one
    // target. This needs a file system that tells case apart.
    const std::string clash = install("clash", true, true);
    dir.write("clash/TV2.MIX", std::string("other spelling"));
    // The folder gets the expansion's own files, while the four base archives are links to a real
    // file elsewhere. Links are not accepted as game files, so all four are reported missing. Both
    // editions need these four, which gives the same message in either build.
    const std::string linked = install("linked", false, true);
    dir.write("elsewhere/tv2.mix", tv2test::install_contents("tv2.mix", 1));
    for (const char* name : {"tv2.mix", "language.mix", "multi.mix", "theme.mix"})
        ASSERT_EQ(symlink(dir.file("elsewhere/tv2.mix").c_str(), (linked + "/" + name).c_str()), 0);
    const std::string no_bink = install("nobink", true, true);
    unlink((no_bink + "/binkw32.dll").c_str());

    struct Case {
        std::string source;
        std::string error;
        // Whether the "import from ... failed" line is expected. A folder that cannot be read, or
        // one among the app's own folders, is answered with the error alone.
        bool logged;
    };
    // Without an imported copy: what the folder lacks is not made up by an earlier import.
    const Case first[] = {
        {clash, "two files are named tv2.mix apart from case", true},
        {linked, "missing tv2.mix, language.mix, multi.mix, theme.mix", true},
        {no_bink, "missing BINKW32.DLL", true},
        {dir.file("absent"), "the folder cannot be read (No such file or directory)", false},
    };
    for (const Case& c : first) {
        std::string result;
        const std::string log = stderr_of([&] { result = app::import_game_files(c.source); });
        EXPECT_EQ(result, c.error) << c.source;
        // The line is built from the same error text that was returned, so the log and the caller
        // cannot drift apart.
        EXPECT_EQ(log.find("app: import from " + c.source + " failed: " + c.error + "\n") !=
                      std::string::npos,
                  c.logged)
            << log;
        EXPECT_FALSE(tv2test::exists(g)) << c.source;
        EXPECT_FALSE(c.logged && tv2test::exists(g + ".importing")) << c.source;
    }

    const std::string good = install("good", true, needs_expansion());
    ASSERT_EQ(app::import_game_files(good), "");
    const ino_t before = inode_of(g + "/tv2.mix");
    // The staging folder and Mods must really exist, so that the choices below are refused for
    // where they are and not for being unreadable. The path through Mods/.. also needs Mods in
    // order to resolve.
    app::make_dirs(g + ".importing");
    app::make_dirs(settings_dir() + "/Mods");
    // A complete installation whose only flaw is this edition's executable, so the failure must
    // come from the executable check.
    const std::string refused = install("refused", true, true);
    dir.write(std::string("refused/") + kExe, refused_exe.bytes);
    // The app's own folders are recognised however they are spelled: with a trailing slash, as the
    // staging folder, as the settings folder that holds GameData, or through "..", where
    // Mods/../GameData ends at GameData itself.
    const Case later[] = {
        {clash, "two files are named tv2.mix apart from case", true},
        {g, "choose a folder outside the app's own files", false},
        {g + "/", "choose a folder outside the app's own files", false},
        {g + ".importing", "choose a folder outside the app's own files", false},
        {settings_dir(), "choose a folder outside the app's own files", false},
        {settings_dir() + "/Mods/../GameData", "choose a folder outside the app's own files", false},
    };
    for (const Case& c : later) {
        std::string result;
        const std::string log = stderr_of([&] { result = app::import_game_files(c.source); });
        EXPECT_EQ(result, c.error) << c.source;
        EXPECT_EQ(log.find(" failed: ") != std::string::npos, c.logged) << log;
        // The same inode and the same bytes together show that a failed import neither replaced
        // nor rewrote the file.
        EXPECT_EQ(inode_of(g + "/tv2.mix"), before) << c.source;
        EXPECT_EQ(read_file(g + "/tv2.mix"), tv2test::install_contents("tv2.mix", 1));
    }
    // A refused executable is named with the check's reason and the advice.
    std::string result = app::import_game_files(refused);
    // rfind with position 0 tests for a prefix. The reason inside the parentheses is left out,
    // because it depends on what the check found.
    EXPECT_EQ(result.rfind(std::string(kExe) + " is a build the native game cannot read (", 0), 0u) << result;
    EXPECT_NE(result.find(app::exe_advice(kGame, "")), std::string::npos) << result;
    EXPECT_EQ(inode_of(g + "/tv2.mix"), before);
    EXPECT_EQ(read_file(g + "/" + kExe), read_file(good + "/" + kExe));
}

TEST_F(FirstRun, FolderBesideTheSettingsFolderIsNotInsideIt) {
    // "TV2Native2" shares the settings folder's name as a text prefix but is another folder.
    const std::string beside = settings_dir() + "2";
    app::make_dirs(beside);
    const std::string source = install("disc", true, needs_expansion());
    // Copying "source/." takes the folder's contents instead of the folder itself, so the game
    // files land directly in the sibling folder. The single quotes keep paths with spaces whole
    // for the shell.
    std::string command = "cp -a '" + source + "/.' '" + beside + "/'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(app::import_game_files(beside), "");
}

TEST_F(FirstRun, InterruptedImportStatesAreRepaired) {
    const std::string source = install("disc", true, needs_expansion());
    const std::string g = game_data();
    const std::string staging = g + ".importing";
    const std::string previous = g + ".previous";

    // An import builds the staging folder, renames GameData to .previous, renames staging to
    // GameData and then drops .previous. Each row recreates what is on disk when that sequence is
    // cut at one point.
    struct Case {
        const char* what;
        bool g_present, staging_present, previous_present;
    };
    const Case cases[] = {
        {"building: G complete, staging present", true, true, false},
        {"between the renames: G absent, staging and previous present", false, true, true},
        {"between the renames: G absent, previous present", false, false, true},
        {"after the commit: G new, previous old", true, false, true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(app::import_game_files(source), "") << c.what;
        // Only the copy holds this file: every repair must keep it, and the import carries it over.
        std::ofstream(g + "/old.map") << "kept";
        // With both folders wanted, .previous is a copy; otherwise GameData itself is renamed,
        // which is also what makes it absent. A row without GameData must therefore ask for
        // .previous, or GameData would still be there.
        if (c.previous_present && c.g_present) {
            ASSERT_EQ(std::system(("cp -a '" + g + "' '" + previous + "'").c_str()), 0);
        } else if (c.previous_present) {
            ASSERT_EQ(std::rename(g.c_str(), previous.c_str()), 0);
        }
        // The half-written tv2.mix stands for an unfinished build. If a repair ever promoted the
        // staging folder, the contents check below would find these four bytes.
        if (c.staging_present) {
            app::make_dirs(staging);
            std::ofstream(staging + "/tv2.mix") << "half";
        }
        // recover_import alone must bring .previous back as GameData, before any new import is
        // asked for.
        if (!c.g_present) {
            app::recover_import();
            ASSERT_TRUE(app::is_dir(g)) << c.what;
            EXPECT_EQ(read_file(g + "/old.map"), "kept") << c.what;
            EXPECT_FALSE(tv2test::exists(previous)) << c.what;
            // Back to the cut-off state: the import itself repairs before it commits.
            ASSERT_EQ(std::rename(g.c_str(), previous.c_str()), 0);
        }
        std::string result;
        const std::string log = stderr_of([&] { result = app::import_game_files(source); });
        ASSERT_EQ(result, "") << c.what << ": " << log;
        EXPECT_EQ(read_file(g + "/tv2.mix"), tv2test::install_contents("tv2.mix", 1)) << c.what;
        EXPECT_EQ(read_file(g + "/old.map"), "kept") << c.what;
        // old.map is the one file the source does not have, so exactly 1 is carried over from the
        // earlier copy.
        EXPECT_NE(log.find("app: import keeps 1 file(s) imported before"), std::string::npos)
            << c.what << log;
        EXPECT_FALSE(tv2test::exists(staging)) << c.what;
        EXPECT_FALSE(tv2test::exists(previous)) << c.what;
        // Removed so that the next row's opening import starts from a copy holding only the
        // source's files. remove_tree takes a single file as well as a folder.
        app::remove_tree(g + "/old.map");
    }
}

TEST_F(FirstRun, BothGamesMergeInOneFolder) {
    const std::string base = install("base", true, false);
    const std::string expansion = install("expansion", false, true);
    const std::string g = game_data();
    if (kGame == Game::qm) {
        // The expansion alone cannot start from the base files only.
        EXPECT_EQ(app::import_game_files(base), "missing tv2md.mix, langmd.mix, multimd.mix, thememd.mix");
        // The refusal comes before GameData is created, so no partial copy is left behind.
        EXPECT_FALSE(tv2test::exists(g));
        // What the base edition's import leaves behind.
        app::make_dirs(g);
        // The star stands outside the quotes so that the shell expands it, while the paths stay
        // quoted.
        ASSERT_EQ(std::system(("cp '" + base + "'/* '" + g + "/'").c_str()), 0);
        // cp takes every file, but an import leaves the readme out.
        unlink((g + "/readme.txt").c_str());
        EXPECT_TRUE(app::other_game_ready());
        ASSERT_EQ(app::import_game_files(expansion), "");
    } else {
        ASSERT_EQ(app::import_game_files(base), "");
        EXPECT_FALSE(app::other_game_ready()); // no gamemd.exe yet
        std::string result;
        const std::string log = stderr_of([&] { result = app::import_game_files(expansion); });
        ASSERT_EQ(result, "");
        // The base import left 8 files. Five of them are not in the expansion folder and are
        // carried over; the other three exist in both. The expansion folder alone lacks base
        // archives, so this import works only because the earlier copy supplies them.
        EXPECT_NE(log.find("app: import keeps 5 file(s) imported before and"), std::string::npos) << log;
        EXPECT_TRUE(app::other_game_ready());
    }
    // Both checks run in either build: the merged folder has to serve both games, whichever
    // edition did the import.
    EXPECT_EQ(app::imported_problem(g, Game::tv2), "");
    EXPECT_EQ(app::imported_problem(g, Game::qm), "");
    EXPECT_EQ(read_file(g + "/game.exe"), read_file(base + "/game.exe"));
    EXPECT_EQ(read_file(g + "/gamemd.exe"), read_file(expansion + "/gamemd.exe"));
}

TEST_F(FirstRun, MissingArchivesAndProblemsTable) {
    struct Case {
        std::vector<const char*> drop;
        Game game;
        const char* missing;
    };
    // Missing names come out in a fixed order, not in the order of removal: dropping theme, tv2
    // and langmd reports tv2, theme, langmd. Game::qm needs the base archives and its own, while
    // Game::tv2 ignores missing expansion archives.
    const Case cases[] = {
        {{}, Game::tv2, ""},
        {{}, Game::qm, ""},
        {{"tv2md.mix", "thememd.mix"}, Game::tv2, ""},
        {{"tv2md.mix", "thememd.mix"}, Game::qm, "tv2md.mix, thememd.mix"},
        {{"theme.mix", "tv2.mix", "langmd.mix"}, Game::qm, "tv2.mix, theme.mix, langmd.mix"},
        {{"multi.mix"}, Game::tv2, "multi.mix"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new folder for each row (t0, t1 and so on) keeps one row's removed files from
        // affecting the next. The names are upper case, so missing_mix has to match them
        // regardless of case.
        const std::string folder = install("t" + std::to_string(n++), true, true, true);
        for (const char* name : c.drop) {
            std::string upper = name;
            for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            // The assertion stops the test if a name in the table does not exist, since such a row
            // would otherwise test nothing.
            ASSERT_EQ(unlink((folder + "/" + upper).c_str()), 0);
        }
        EXPECT_EQ(app::missing_mix(folder, c.game), c.missing);
    }
    EXPECT_EQ(app::imported_problem("", Game::tv2), "no game files have been imported");
    EXPECT_EQ(app::imported_problem(dir.file("absent"), Game::qm), "no game files have been imported");
    EXPECT_EQ(app::imported_problem(dir.write("plain", std::string("x")), Game::qm),
              "no game files have been imported");

    // The imported copy is lower case: an upper-case BINKW32.DLL is not looked for.
    const std::string upper = install("upper", true, true, true);
    EXPECT_EQ(app::imported_problem(upper, Game::tv2), "missing BINKW32.DLL");
    const std::string no_exe = install("noexe", true, true);
    unlink((no_exe + "/gamemd.exe").c_str());
    // The same folder is refused for one game and accepted for the other, because only the
    // executable of the game asked about is checked.
    EXPECT_EQ(app::imported_problem(no_exe, Game::qm), "missing gamemd.exe");
    EXPECT_EQ(app::imported_problem(no_exe, Game::tv2), "");
}

TEST_F(FirstRun, RefusedExecutableAdviceTable) {
    // All other files are in place, so the two replaced executables are the only thing left to
    // complain about.
    const std::string folder = install("refused", true, true);
    dir.write("refused/game.exe", refused_exe.bytes);
    dir.write("refused/gamemd.exe", refused_exe.bytes);
    const std::string digest = tv2test::openssl_sha256(refused_exe.bytes.data(), refused_exe.bytes.size());
    const std::string qm_advice =
        "If this gamemd.exe came from a Morvane CD (version 1.000), install the official "
        "1.001 patch on that installation first, then choose it again.";
    const std::string tv2_advice =
        "If this game.exe came from a Tarvos 2 CD (version 1.000 or 1.001), install the "
        "official 1.006 patch on that installation first, then choose it again.";
    const std::string disc_advice =
        "This is the Tarvos 2 CD release before the official patch. Install the official "
        "1.006 patch on that installation first, then choose it again.";
    std::string problem = app::imported_problem(folder, Game::qm);
    // exe_reason takes no argument and tells about the check that ran last, so it has to be read
    // right after the call it belongs to.
    EXPECT_EQ(problem,
              "gamemd.exe is a build the native game cannot read (" + app::exe_reason() + "). " + qm_advice);
    EXPECT_FALSE(app::exe_reason().empty());
    problem = app::imported_problem(folder, Game::tv2);
    EXPECT_EQ(problem,
              "game.exe is a build the native game cannot read (" + app::exe_reason() + "). " + tv2_advice);

    // The unpatched disc release is named by its digest.
    tv2build::GameBuilds tables = tv2build::builds(Game::tv2);
    // The table stores only a pointer into digest, so digest must live for as long as this table
    // is in use.
    tables.disc_unpatched_sha256 = digest.c_str();
    tv2build::install_builds(Game::tv2, &tables);
    problem = app::imported_problem(folder, Game::tv2);
    EXPECT_EQ(problem,
              "game.exe is a build the native game cannot read (" + app::exe_reason() + "). " + disc_advice);
    // Puts the fixture's own builds back before tables and digest go out of scope, so that nothing
    // refers to them afterwards.
    tv2_builds.install();
}

TEST_F(FirstRun, CopyAndRemoveStayInsideTheirPaths) {
    // A failed copy leaves the old target whole and no temporary file behind.
    const std::string target = dir.write("t/target.mix", std::string("old contents"));
    EXPECT_FALSE(app::copy_file(dir.file("absent"), target));
    EXPECT_FALSE(app::copy_file(dir.file("t"), target)); // a folder is not copied
    EXPECT_EQ(read_file(target), "old contents");
    const std::string from = dir.write("from.mix", std::string(3 << 20, 'q'));
    EXPECT_TRUE(app::copy_file(from, target));
    EXPECT_EQ(read_file(target), std::string(3 << 20, 'q'));
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    int entries = 0;
    // Names that start with a dot are not counted, which leaves out "." and "..". The one entry
    // expected is target.mix.
    if (DIR* d = opendir(dir.file("t").c_str())) {
        while (dirent* e = readdir(d)) entries += e->d_name[0] != '.';
        closedir(d);
    }
    EXPECT_EQ(entries, 1);

    // same_file follows links to regular files and compares bytes of small files.
    const std::string a = dir.write("a.ini", std::string("same"));
    const std::string b = dir.write("b.ini", std::string("same"));
    const std::string c = dir.write("c.ini", std::string("diff"));
    ASSERT_EQ(symlink(a.c_str(), dir.file("link.ini").c_str()), 0);
    EXPECT_TRUE(app::same_file(a, b));
    EXPECT_FALSE(app::same_file(a, c));
    EXPECT_TRUE(app::same_file(dir.file("link.ini"), b));
    EXPECT_FALSE(app::same_file(a, dir.file("absent")));

    // remove_tree removes a link, never what it points at.
    const std::string outside = dir.write("outside/keep.mix", std::string("keep"));
    dir.write("tree/sub/x.ini", std::string("x"));
    // One link leads to a folder and one to a file. A removal that descended through the folder
    // link would delete keep.mix, which is read again below.
    ASSERT_EQ(symlink(dir.file("outside").c_str(), dir.file("tree/sub/out").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), dir.file("tree/keep.mix").c_str()), 0);
    EXPECT_TRUE(app::remove_tree(dir.file("tree")));
    EXPECT_FALSE(tv2test::exists(dir.file("tree")));
    EXPECT_EQ(read_file(outside), "keep");
    // Removing what does not exist counts as success, so a caller can clear a path without looking
    // first.
    EXPECT_TRUE(app::remove_tree(dir.file("tree"))); // already gone
    EXPECT_TRUE(app::make_dirs(dir.file("m/n/o")));
    // from.mix is a regular file, so no folder can be made below it.
    EXPECT_FALSE(app::make_dirs(dir.file("from.mix/sub")));
}
