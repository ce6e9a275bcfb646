// Questions, pickers and scripted answers, and both forms of the first-run setup walked through
// scripted answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "launcher/app/app_files.h"
#include "launcher/app/dialogs.h"
#include "launcher/app/exe_check.h"
#include "launcher/app/import.h"
#include "launcher/app/settings.h"
#include "launcher/app/setup.h"
#include "tests/launcher/firstrun/first_run.h"

using tv2build::Game;
using tv2test::FirstRun;
using tv2test::read_file;
using tv2test::stderr_of;

namespace {

using tv2test::kExe;
using tv2test::kGame;
// The settings key for an executable chosen apart from the game folder. Each edition has its own
// key, so the tests must use this name and not a fixed one.
constexpr const char* kExeKey = kGame == Game::qm ? "qm_game_exe" : "game_exe";
// The order matters: a scripted answer is an index into this list, so "0" chooses a folder and "1"
// quits.
const std::vector<const char*> kFolderButtons = {"Choose Folder\u2026", "Quit"};

// The dialog lines of a log, in order, as "message -> choice".
std::vector<std::string> dialogs(const std::string& log) {
    std::vector<std::string> lines;
    const std::string head = "app: dialog \"";
    // Each search starts one character after the last match, so every dialog line is found once
    // and in log order.
    for (size_t at = log.find(head); at != std::string::npos; at = log.find(head, at + 1)) {
        const size_t end = log.find('\n', at);
        // Cuts off the head but keeps the closing quote, so an entry reads like: Some question" ->
        // Quit. The callers therefore compare starts or search inside an entry.
        lines.push_back(log.substr(at + head.size(), end - at - head.size()));
    }
    return lines;
}

// rfind with position 0 can match only at the beginning, which makes it a prefix test. An empty
// head matches any text.
bool starts(const std::string& text, const std::string& head) {
    return text.rfind(head, 0) == 0;
}

} // namespace

TEST_F(FirstRun, ScriptedAnswersSplitTable) {
    struct Case {
        const char* value;
        std::vector<std::string> answers; // then the empty answer for ever
    };
    // The bars separate answers, so n bars give n + 1 of them: "a||b" has two bars and gives "a",
    // an empty answer and "b". Empty parts are kept because they stand for a cancelled picker.
    const Case cases[] = {
        {"", {""}},
        {"0", {"0"}},
        {"0|/games/disc", {"0", "/games/disc"}},
        {"a|", {"a", ""}},
        {"a||b", {"a", "", "b"}},
        {"|", {"", ""}},
    };
    for (const Case& c : cases) {
        // answers() has to begin a new script for each row. Setting the variable alone would not
        // do it, as the change further down shows.
        answers(c.value);
        std::string answer = "untouched";
        for (const std::string& expected : c.answers) {
            ASSERT_TRUE(app::scripted_answer(answer));
            EXPECT_EQ(answer, expected) << c.value;
        }
        // A script that has run out still counts as a script: the call returns true with an empty
        // answer, so the code under test does not turn to a real dialog.
        ASSERT_TRUE(app::scripted_answer(answer));
        EXPECT_EQ(answer, "") << c.value;
        // Split once per run: a later change of the variable is not seen.
        setenv("TV2_NATIVE_SETUP_ANSWERS", "9|9", 1);
        ASSERT_TRUE(app::scripted_answer(answer));
        EXPECT_EQ(answer, "") << c.value;
    }
    // Unlike a changed value, a removed variable is noticed: the call returns false and leaves the
    // caller's text alone.
    unsetenv("TV2_NATIVE_SETUP_ANSWERS");
    std::string answer = "untouched";
    EXPECT_FALSE(app::scripted_answer(answer));
    EXPECT_EQ(answer, "untouched");
}

TEST_F(FirstRun, AskTakesScriptedAnswersTable) {
    struct Case {
        const char* answer;
        int result;
        const char* logged;
    };
    // The answer is read as a leading integer: spaces and a sign are accepted, "0junk" gives 0,
    // and "x" has no digits and also gives 0. An empty answer gives -1. A number beyond the
    // buttons is passed on, so 7 comes back as 7 and is logged as closed; callers have to expect
    // values that match no button.
    const Case cases[] = {
        {"1", 1, "Quit"},     {"7", 7, "(closed)"},    {"x", 0, "Choose Folder\u2026"},
        {"", -1, "(closed)"}, {" -1", -1, "(closed)"}, {"0junk", 0, "Choose Folder\u2026"},
        {"+1", 1, "Quit"},
    };
    for (const Case& c : cases) {
        answers(c.answer);
        // 99 appears in no row, so a call that never set the result would be noticed.
        int result = 99;
        const std::string log =
            stderr_of([&] { result = app::ask("Title", "line one\nline two", kFolderButtons, false); });
        EXPECT_EQ(result, c.result) << c.answer;
        // The line break in the message is logged as a space, which keeps each dialog on one log
        // line. dialogs() depends on that.
        EXPECT_EQ(log, std::string("app: dialog \"line one line two\" -> ") + c.logged + "\n") << c.answer;
    }
}

TEST_F(FirstRun, PickersTakeScriptedAnswersOrFail) {
    // Both pickers draw from one sequence: a folder, an empty answer that cancels, then a file.
    // The fourth call finds nothing left and is cancelled too.
    answers("/games/disc||/games/game.exe");
    std::string log = stderr_of([] {
        EXPECT_EQ(app::pick_folder(""), "/games/disc");
        EXPECT_EQ(app::pick_folder("/start"), "");
        EXPECT_EQ(app::pick_exe(""), "/games/game.exe");
        EXPECT_EQ(app::pick_exe(""), ""); // the script ran out
    });
    EXPECT_EQ(log, "app: folder chosen: /games/disc\napp: folder chosen: (cancelled)\n"
                   "app: file chosen: /games/game.exe\napp: file chosen: (cancelled)\n");
    // Without a script this host has no dialog: the failure path answers with a cancel.
    unsetenv("TV2_NATIVE_SETUP_ANSWERS");
    log = stderr_of([] { EXPECT_EQ(app::pick_folder(""), ""); });
    EXPECT_TRUE(starts(log, "app: file dialog: ")) << log;
    // The failure line names the variable that imports a folder without a dialog, so a user on
    // such a system has a way forward.
    EXPECT_NE(log.find("TV2_NATIVE_IMPORT"), std::string::npos) << log;
    EXPECT_NE(log.find("app: folder chosen: (cancelled)\n"), std::string::npos) << log;
}

TEST(Picked, RecordsTheAnswerTable) {
    // The list ends with a null pointer. Only the first path is taken, even when more were chosen.
    const char* chosen[] = {"/a/b", "/c", nullptr};
    const char* none[] = {nullptr};
    struct Case {
        const char* const* files;
        const char* path;
        bool logged;
    };
    // An empty list means the user cancelled, and it passes quietly. A null list means the dialog
    // itself failed, and only that is logged. Both give an empty path.
    const Case cases[] = {{chosen, "/a/b", false}, {none, "", false}, {nullptr, "", true}};
    for (const Case& c : cases) {
        app::Pick pick;
        const std::string log = stderr_of([&] { app::picked(&pick, c.files, 0); });
        // picked has already run on this thread, so done is set and wait_pick below has nothing to
        // wait for.
        EXPECT_TRUE(pick.done.load());
        EXPECT_EQ(app::wait_pick(pick), c.path);
        EXPECT_EQ(starts(log, "app: file dialog: "), c.logged) << log;
    }
}

TEST(SizeText, GroupsTable) {
    struct Case {
        long long bytes;
        const char* text;
    };
    // Commas are set in groups of three from the right. 1000 is the first value to get one, and
    // 100000 shows that a full leading group gets no comma in front of it.
    const Case cases[] = {{0, "0 bytes"},
                          {999, "999 bytes"},
                          {1000, "1,000 bytes"},
                          {1234567, "1,234,567 bytes"},
                          {100000, "100,000 bytes"},
                          {4194304, "4,194,304 bytes"}};
    for (const Case& c : cases) EXPECT_EQ(app::size_text(c.bytes), c.text);
}

// The desktop form, with the settings file in the test's folder.
class DesktopSetup : public FirstRun {
protected:
    // The variable sends the settings to the test's own file. It is set in the constructor body,
    // after settings has been built but before any test calls load(), which is when the file is
    // read. The destructor clears it so that later tests do not inherit it.
    DesktopSetup() { setenv("TV2_NATIVE_SETTINGS", settings_file.c_str(), 1); }
    ~DesktopSetup() override { unsetenv("TV2_NATIVE_SETTINGS"); }
    // Runs the setup once and replaces log with what it wrote to stderr. The chosen folder and
    // executable are left in data_dir and exe for the test to look at. The test must have called
    // settings.load() first, since run does not load anything.
    bool run(bool force, std::string& log) {
        bool result = false;
        log = stderr_of([&] { result = app::setup(settings, force, data_dir, exe); });
        return result;
    }
    std::string settings_file = dir.file("settings");
    app::Settings settings;
    std::string data_dir, exe;
};

TEST_F(DesktopSetup, FolderQuestionsAndNotes) {
    const std::string lacks_one = install("lacks-one", true, true);
    unlink((lacks_one + "/tv2.mix").c_str());
    const std::string lacks_two = install("lacks-two", true, true);
    unlink((lacks_two + "/tv2.mix").c_str());
    unlink((lacks_two + "/theme.mix").c_str());
    const std::string lacks_md = install("lacks-md", true, false);
    const std::string first_question =
        "Choose the folder where Tarvos 2 is installed (it holds tv2.mix and game.exe).";
    struct Case {
        std::string stored; // data_dir before the setup
        std::string answers;
        std::vector<std::string> heads; // each question's start, as logged
    };
    // A blank line in a message shows as two spaces in the log, because each line break becomes
    // one space. In the base edition a folder without expansion files is complete, so the note
    // stays empty and the loop below expects acceptance instead of a second question.
    const std::string md_note = kGame == Game::qm
                                    ? lacks_md + " does not look like a Tarvos 2 installation: tv2md.mix, "
                                                 "langmd.mix, multimd.mix, thememd.mix are missing.  "
                                    : "";
    // "0|folder|1" presses Choose Folder, picks the folder and then quits at the question that
    // follows. "0|" opens the picker and cancels it, which ends the setup after one question. A
    // row with a stored folder needs only "1", since its note already appears in the first
    // question. Trailing slashes on a picked path do not show in the message.
    const Case cases[] = {
        {"",
         "0|" + lacks_one + "|1",
         {first_question,
          lacks_one + " does not look like a Tarvos 2 installation: tv2.mix is missing.  " + first_question}},
        {"",
         "0|" + lacks_two + "//|1",
         {first_question,
          lacks_two + " does not look like a Tarvos 2 installation: tv2.mix, theme.mix are missing.  " +
              first_question}},
        {dir.file("unplugged"),
         "1",
         {"The game folder chosen before is not available: " + dir.file("unplugged") +
          " (Is its drive connected?)  " + first_question}},
        {lacks_one,
         "1",
         {lacks_one + " no longer looks like a Tarvos 2 folder (missing tv2.mix).  " + first_question}},
        {"", "0|C:\\|1", {first_question, "C:\\ does not look like a Tarvos 2 installation: tv2.mix"}},
        {"", "0|", {first_question}},
        {"", "0|" + lacks_md + "|1", {first_question, md_note.empty() ? "" : md_note + first_question}},
    };
    for (const Case& c : cases) {
        std::ofstream(settings_file) << "data_dir=" << c.stored << "\n";
        // Starts from empty settings, so no value from the row before can remain next to what the
        // file holds.
        settings = {};
        settings.load();
        answers(c.answers);
        std::string log;
        // Kept to show that a setup that was not completed leaves the settings file unchanged,
        // byte for byte.
        const std::string before = read_file(settings_file);
        const bool accepted = run(false, log);
        const std::vector<std::string> asked = dialogs(log);
        if (c.heads.back().empty()) {
            // The folder is good for this edition: no second question, the executable is settled.
            EXPECT_TRUE(accepted) << c.answers << log;
            EXPECT_EQ(asked.size(), 1u) << log;
            continue;
        }
        EXPECT_FALSE(accepted) << c.answers;
        // The sizes must agree before the loop below uses one index for both lists.
        ASSERT_EQ(asked.size(), c.heads.size()) << log;
        for (size_t i = 0; i < asked.size(); ++i) EXPECT_TRUE(starts(asked[i], c.heads[i])) << asked[i];
        EXPECT_EQ(read_file(settings_file), before) << c.answers;
    }
}

TEST_F(DesktopSetup, GoodFolderSettlesWithoutQuestions) {
    const std::string folder = install("disc", true, true, true);
    // The stored executable does not exist. The setup has to drop that entry and use the
    // executable in the folder, without asking anything.
    std::ofstream(settings_file) << "data_dir=" << folder << "\n"
                                 << kExeKey << "=" << dir.file("gone.exe") << "\n";
    settings.load();
    std::string log;
    EXPECT_TRUE(run(false, log)) << log;
    EXPECT_TRUE(dialogs(log).empty()) << log;
    EXPECT_EQ(data_dir, folder);
    // The path keeps the spelling found on disk, which is upper case in this installation.
    EXPECT_EQ(exe, folder + "/" + (kGame == Game::qm ? "GAMEMD.EXE" : "GAME.EXE"));
    // A second Settings object reads the file again, which proves that the changes were saved and
    // not just held in memory.
    app::Settings stored;
    stored.load();
    EXPECT_EQ(stored.get("data_dir"), folder);
    // The entry itself is gone, not merely set to an empty value.
    EXPECT_EQ(stored.values.count(kExeKey), 0u);
}

TEST_F(DesktopSetup, ForcedSetupAsksEvenWhenAllIsWell) {
    const std::string folder = install("disc", true, true);
    std::ofstream(settings_file) << "data_dir=" << folder << "\n";
    settings.load();
    // Two answers are enough: the folder's own executable is accepted, so no second question
    // follows the pick.
    answers("0|" + folder);
    std::string log;
    EXPECT_TRUE(run(true, log)) << log;
    ASSERT_EQ(dialogs(log).size(), 1u);
    EXPECT_NE(log.find("app: folder chosen: " + folder + "\n"), std::string::npos);
    EXPECT_EQ(exe, folder + "/" + kExe);
}

TEST_F(DesktopSetup, ExecutableQuestionsTable) {
    const std::string refused_path = dir.write("elsewhere/refused.exe", refused_exe.bytes);
    const std::vector<unsigned char>& good = kGame == Game::qm ? gamemd_exe.bytes : game_exe.bytes;
    const std::string good_path = dir.write("backup/good.exe", good);
    const std::string digest = tv2test::openssl_sha256(refused_exe.bytes.data(), refused_exe.bytes.size());
    // A refused file is described by its size and the first 16 of the digest's 64 hex digits. The
    // reason after the colon is not part of the comparison.
    const std::string refused_text = "(" + app::size_text(static_cast<long long>(refused_exe.bytes.size())) +
                                     ", SHA-256 " + digest.substr(0, 16) + "\u2026: ";
    const std::string advice = app::exe_advice(kGame, digest);
    // This sentence must be in every question about the executable, whatever went wrong before it.
    // The list of supported builds comes from the same function the setup's text is checked
    // against.
    const std::string second = "The native game reads its tables and dialogs from " +
                               tv2build::supported_sentence(kGame) + ". Any other build is refused";
    struct Case {
        const char* what;
        bool folder_exe_refused; // else the folder has no executable
        std::string answers;
        bool accepted;
        std::vector<std::string> heads;
    };
    // The third row uses three questions, each answered with "0" and a path: the first path cannot
    // be read, the second is refused and the third is accepted. Questions two and three each begin
    // with what was wrong with the pick before, and a fourth is not needed. In the last row a
    // cancelled picker ends the setup.
    const Case cases[] = {
        {"none, then quit", false, "1", false, {"There is no game.exe in "}},
        {"refused, then quit",
         true,
         "1",
         false,
         {"The game.exe in this folder is a build of Tarvos 2 the native game cannot read " + refused_text}},
        {"none, unreadable pick, refused pick, good pick",
         false,
         "0|" + dir.file("nothing.exe") + "|0|" + refused_path + "|0|" + good_path,
         true,
         {"There is no game.exe in ", dir.file("nothing.exe") + " cannot be read.  " + second,
          refused_path + " is not a supported game.exe either " + refused_text}},
        {"refused, cancelled pick", true, "0|", false, {"The game.exe in this folder"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new folder for each row, complete except for this edition's executable, so that the
        // folder question never comes up.
        const std::string folder = install("f" + std::to_string(n++), true, true);
        unlink((folder + "/" + kExe).c_str());
        // dir.write takes a path relative to the test folder, so the root and its slash are cut
        // off: with a root of /tmp/x, the folder /tmp/x/f1 becomes f1.
        if (c.folder_exe_refused)
            dir.write(folder.substr(dir.path().size() + 1) + "/" + kExe, refused_exe.bytes);
        std::ofstream(settings_file) << "data_dir=" << folder << "\n";
        const std::string before = read_file(settings_file);
        settings = {};
        settings.load();
        answers(c.answers);
        std::string log;
        EXPECT_EQ(run(false, log), c.accepted) << c.what << log;
        const std::vector<std::string> asked = dialogs(log);
        ASSERT_EQ(asked.size(), c.heads.size()) << c.what << log;
        for (size_t i = 0; i < asked.size(); ++i) {
            EXPECT_TRUE(starts(asked[i], c.heads[i])) << c.what << ": " << asked[i];
            EXPECT_NE(asked[i].find(second), std::string::npos) << asked[i];
        }
        // The advice belongs to the folder's own executable, so it is looked for in the first
        // question and only when that file was refused.
        if (c.folder_exe_refused) {
            EXPECT_NE(asked[0].find(advice), std::string::npos) << asked[0];
        }
        app::Settings stored;
        stored.load();
        if (c.accepted) {
            // The game folder and the executable may lie apart: data_dir stays the installation
            // while exe points to the picked file, and both are stored.
            EXPECT_EQ(exe, good_path);
            EXPECT_EQ(stored.get(kExeKey), good_path);
            EXPECT_EQ(stored.get("data_dir"), folder);
        } else {
            // Giving up saves nothing, not even the part that was already settled.
            EXPECT_EQ(read_file(settings_file), before) << c.what;
        }
    }
}

TEST_F(DesktopSetup, StoredExecutableRefusedLaterFallsBackToTheFolders) {
    const std::string folder = install("disc", true, true);
    const std::string picked = dir.write("backup/picked.exe", refused_exe.bytes); // replaced by another build
    // Both entries are present, but the stored executable no longer passes the check. The folder's
    // own one is good, so the setup goes on without a question.
    std::ofstream(settings_file) << "data_dir=" << folder << "\n" << kExeKey << "=" << picked << "\n";
    settings.load();
    std::string log;
    EXPECT_TRUE(run(false, log)) << log;
    EXPECT_EQ(exe, folder + "/" + kExe);
    app::Settings stored;
    stored.load();
    // The refused entry is removed from the file, so the next start does not try it again.
    EXPECT_EQ(stored.values.count(kExeKey), 0u);
    // With the folder's own executable refused as well, the question explains that one.
    dir.write("disc/" + std::string(kExe), refused_exe.bytes);
    // The stored file is now four bytes long and the folder's executable has another size. The
    // size in the question therefore tells which of the two is being described.
    dir.write("backup/picked.exe", std::string("tiny"));
    std::ofstream(settings_file) << "data_dir=" << folder << "\n" << kExeKey << "=" << picked << "\n";
    settings = {};
    settings.load();
    answers("1");
    EXPECT_FALSE(run(false, log));
    ASSERT_EQ(dialogs(log).size(), 1u);
    EXPECT_TRUE(
        starts(dialogs(log)[0], "The game.exe in this folder is a build of Tarvos 2 the native game cannot "
                                "read (" +
                                    app::size_text(static_cast<long long>(refused_exe.bytes.size()))))
        << log;
}

// The form that imports the game files.
class ImportedSetup : public FirstRun {
protected:
    // Works like the desktop form's run, but calls the importing setup, which takes no settings
    // object. The results are left in data_dir and exe.
    bool run(bool force, std::string& log) {
        bool result = false;
        log = stderr_of([&] { result = app::setup_imported(nullptr, force, data_dir, exe); });
        return result;
    }
    std::string data_dir, exe;
};

TEST_F(ImportedSetup, CompleteCopyReturnsAtOnce) {
    ASSERT_EQ(app::import_game_files(install("disc", true, true)), "");
    std::string log;
    EXPECT_TRUE(run(false, log));
    // Nothing at all is logged when the copy is complete, so an ordinary start stays silent.
    EXPECT_EQ(log, "");
    EXPECT_EQ(data_dir, game_data());
    EXPECT_EQ(exe, game_data() + "/" + kExe);
}

TEST_F(ImportedSetup, ScriptedFolderIsImported) {
    const std::string folder = install("disc", true, true);
    answers("0|" + folder);
    std::string log;
    EXPECT_TRUE(run(false, log)) << log;
    // The reason for asking is logged before the question, in the words of imported_problem.
    EXPECT_NE(log.find("app: game files: no game files have been imported\n"), std::string::npos) << log;
    ASSERT_EQ(dialogs(log).size(), 1u);
    EXPECT_TRUE(starts(dialogs(log)[0], "Tarvos 2 and Morvane need your game files once."));
    // All 14 files are taken in either edition, since the folder holds both games and the import
    // does not limit itself to its own.
    EXPECT_NE(log.find("app: imported 14 files"), std::string::npos) << log;
    EXPECT_EQ(exe, game_data() + "/" + kExe);
}

TEST_F(ImportedSetup, CancelAndFailureBringTheQuestionBack) {
    const std::string partial = install("partial", true, false);
    unlink((partial + "/binkw32.dll").c_str());
    // The answers are: choose, cancel the picker, choose again, pick the incomplete folder, and
    // decline. Unlike the desktop form, a cancelled picker does not end the setup here but brings
    // the question back, which makes three questions in all.
    answers("0||0|" + partial + "|1");
    std::string log;
    EXPECT_FALSE(run(false, log));
    const std::vector<std::string> asked = dialogs(log);
    ASSERT_EQ(asked.size(), 3u) << log;
    EXPECT_TRUE(starts(asked[1], "The import did not work: no game files have been imported.  Tarvos 2 and"))
        << asked[1];
    // The folder lacks both the expansion archives and binkw32.dll. The Game::qm build names the
    // archives, which shows that they are checked before the library.
    const std::string failure =
        kGame == Game::qm ? "missing tv2md.mix, langmd.mix, multimd.mix, thememd.mix" : "missing BINKW32.DLL";
    EXPECT_TRUE(starts(asked[2], "The import did not work: " + failure + ".  ")) << asked[2];
    EXPECT_NE(asked[2].find("\" -> Not Now"), std::string::npos) << asked[2];
}

TEST_F(ImportedSetup, ForcedSetupAsksFirst) {
    ASSERT_EQ(app::import_game_files(install("disc", true, true)), "");
    answers("1");
    std::string log;
    // Declining a forced setup returns false even though a complete copy is there.
    EXPECT_FALSE(run(true, log));
    EXPECT_NE(log.find("app: game files: import requested\n"), std::string::npos) << log;
    // A cancelled pick keeps the complete copy, which then settles the setup.
    answers("0|");
    EXPECT_TRUE(run(true, log)) << log;
    // One question only: after the cancelled picker the setup finds the copy complete and does not
    // ask again.
    ASSERT_EQ(dialogs(log).size(), 1u) << log;
    EXPECT_EQ(exe, game_data() + "/" + kExe);
}

TEST_F(ImportedSetup, ImportVariableIsReadBeforeAnyQuestion) {
    install("Documents/disc", true, true);
    // Relative to the parent of the game write folder (HOME/Documents).
    const std::string documents = home.path() + "/Documents";
    app::make_dirs(documents);
    // install writes below the test folder, but the variable is resolved against the home folder,
    // so the installation is copied there.
    ASSERT_EQ(std::system(("cp -a '" + dir.file("Documents/disc") + "' '" + documents + "/'").c_str()), 0);
    setenv("TV2_NATIVE_IMPORT", "disc", 1);
    std::string log;
    EXPECT_TRUE(run(false, log)) << log;
    EXPECT_TRUE(dialogs(log).empty()) << log;
    // The full path in the summary shows which folder the relative name "disc" was resolved to.
    EXPECT_NE(log.find("from " + documents + "/disc into"), std::string::npos) << log;
    // A failing import is logged and the questions follow.
    app::remove_tree(game_data());
    // GameData was removed just before, so the failed import leaves nothing to start from and the
    // question has to follow.
    setenv("TV2_NATIVE_IMPORT", "/nowhere/at/all", 1);
    answers("1");
    EXPECT_FALSE(run(false, log));
    EXPECT_NE(
        log.find("app: TV2_NATIVE_IMPORT failed: the folder cannot be read (No such file or directory)\n"),
        std::string::npos)
        << log;
    EXPECT_EQ(dialogs(log).size(), 1u);
}

TEST_F(ImportedSetup, ExpansionAsksForItsOwnFilesOnce) {
    // The base game's files alone, as the base edition's import leaves them.
    const std::string base = install("base", true, false);
    app::make_dirs(game_data());
    ASSERT_EQ(std::system(("cp '" + base + "'/* '" + game_data() + "/'").c_str()), 0);
    // Only the Game::qm build uses this answer; the base edition finds its files complete and asks
    // nothing.
    answers("1");
    std::string log;
    const bool ready = run(false, log);
    if (kGame == Game::qm) {
        EXPECT_FALSE(ready);
        ASSERT_EQ(dialogs(log).size(), 1u) << log;
        // When the base files are already there, the question speaks of the expansion's files
        // only, instead of the general text used when nothing has been imported.
        EXPECT_TRUE(starts(dialogs(log)[0], "Morvane needs its own files once.")) << log;
    } else {
        EXPECT_TRUE(ready) << log;
    }
}
