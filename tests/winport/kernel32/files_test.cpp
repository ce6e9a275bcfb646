// Kernel32 files, folders and searches over a generated data/mod/write tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <csignal>
#include <dirent.h>
#include <functional>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/fixtures/child_process.h"
#include "tests/fixtures/compound_file.h"
#include "tests/fixtures/game_tree.h"
#include "windows.h"
#include "winport/core/paths.h"
#include "winport/kernel32/compound_check.h"

namespace {

using tv2test::GameTree;

// Makes the calls a Windows program would make and then checks the host's disk for what they
// really did. Every test starts with its own GameTree, whose write, mod and data folders are
// layered behind one set of names that ignore case. Small helpers open, read, write and list, so a
// test can compare the answer of a call with the files left behind. Where an error code matters,
// the last error is usually reset first, so that an old code cannot pass for a new one.
HANDLE open_read(const char* name) {
    return CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
}

// Reads seven bytes at a time, so longer contents also test that the file position advances: "mod
// rules" arrives as 7 bytes, then 2, then a read of 0 ends the loop. A failed read ends it too, so
// a bad handle gives an empty string.
std::string read_all(HANDLE h) {
    std::string out;
    char block[7];
    DWORD n = 0;
    while (ReadFile(h, block, sizeof block, &n, nullptr) && n > 0) out.append(block, n);
    return out;
}

// A short write counts as a failure, even when WriteFile itself reports success.
bool write_text(HANDLE h, const std::string& text) {
    DWORD n = 0;
    return WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr) && n == text.size();
}

// A folder's entries without "." and "..", sorted.
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    // A folder that cannot be opened gives the same empty list as an empty one.
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        closedir(d);
    }
    // readdir promises no order, and callers compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CreateFile, ReadsThroughTheLayers) {
    GameTree tree;
    tree.data_file("rules.ini", "data rules");
    // The mod's copy differs in case from the data file and must hide it; art.ini exists only in
    // data and is found there.
    tree.mod_file("RULES.INI", "mod rules");
    tree.data_file("art.ini", "data art");
    HANDLE h = open_read("C:\\Rules.ini");
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(read_all(h), "mod rules");
    // Starting at 99 shows that the read at the end of the file really stores 0.
    DWORD n = 99;
    char c;
    EXPECT_TRUE(ReadFile(h, &c, 1, &n, nullptr)) << "the end of a file is not an error";
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(CloseHandle(h));
    h = open_read("ART.INI");
    EXPECT_EQ(read_all(h), "data art");
    CloseHandle(h);
}

// One open that must fail, with the error it has to leave.
struct OpenFailure {
    const char* name;
    DWORD access;
    DWORD disposition;
    DWORD flags;
    DWORD error;
};

TEST(CreateFile, Failures) {
    GameTree tree;
    // saved.ini makes CREATE_NEW collide, and the Maps folder gives an open without the backup
    // flag something to refuse. A missing file and a missing folder above it have different codes.
    tree.write_file("saved.ini", "w");
    tree.dir().mkdir("data/Maps");
    const OpenFailure cases[] = {
        {"", GENERIC_READ, OPEN_EXISTING, 0, ERROR_PATH_NOT_FOUND},
        {"NOPE.INI", GENERIC_READ, OPEN_EXISTING, 0, ERROR_FILE_NOT_FOUND},
        {"NOFOLDER\\X.INI", GENERIC_READ, OPEN_EXISTING, 0, ERROR_PATH_NOT_FOUND},
        {"MAPS", GENERIC_READ, OPEN_EXISTING, 0, ERROR_ACCESS_DENIED},
        {"SAVED.INI", GENERIC_WRITE, CREATE_NEW, 0, ERROR_FILE_EXISTS},
        {"nowhere.ini", GENERIC_WRITE, TRUNCATE_EXISTING, 0, ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_EQ(CreateFileA(c.name, c.access, 0, nullptr, c.disposition, c.flags, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
    SetLastError(0);
    EXPECT_EQ(CreateFileA(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_PATH_NOT_FOUND});
    // The same folder that was refused as "MAPS" opens once FILE_FLAG_BACKUP_SEMANTICS is given.
    HANDLE folder =
        CreateFileA("maps", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    EXPECT_NE(folder, INVALID_HANDLE_VALUE);
    CloseHandle(folder);
}

// Each failed open traces exactly one line; the trace ends its own lines.
TEST(CreateFile, TracesOneLinePerFailure) {
    GameTree tree;
    const char* had = std::getenv("TV2_PORT_TRACE");
    // The old value is copied because setenv may invalidate the pointer that getenv returned.
    std::string old = had ? had : "";
    setenv("TV2_PORT_TRACE", "1", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(open_read("NOPE.INI"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(open_read("GONE.INI"), INVALID_HANDLE_VALUE);
    std::string out = testing::internal::GetCapturedStderr();
    // The environment is put back before the ASSERT below, which would leave the test early and
    // keep tracing on for later ones.
    if (had)
        setenv("TV2_PORT_TRACE", old.c_str(), 1);
    else
        unsetenv("TV2_PORT_TRACE");
    std::vector<std::string> lines;
    // Splits at line ends and keeps empty pieces: "a\nb\n" gives two lines, but a doubled line end
    // would give a third and fail the count.
    for (std::size_t at = 0; at < out.size();) {
        std::size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        lines.push_back(out.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 2u) << out;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(lines[0].rfind("tv2_port: CreateFileA NOPE.INI -> ", 0), 0u) << out;
    EXPECT_EQ(lines[0].substr(lines[0].size() - 8), " missing") << out;
    EXPECT_EQ(lines[1].rfind("tv2_port: CreateFileA GONE.INI -> ", 0), 0u) << out;
}

TEST(CreateFile, WritesLandInTheWriteFolder) {
    GameTree tree;
    std::string data_file = tree.data_file("Saves/slot.sav", "original");
    tree.data_file("options.ini", "keep=1\n");

    // Opening a data file for update copies it up: the data file stays and nothing is lost.
    HANDLE h = CreateFileA("OPTIONS.INI", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(read_all(h), "keep=1\n");
    // Reading to the end left the position there, so this write appends to the copied text.
    EXPECT_TRUE(write_text(h, "more=2\n"));
    CloseHandle(h);
    EXPECT_EQ(tv2test::read_file(tree.write_dir() + "/options.ini"), "keep=1\nmore=2\n");
    EXPECT_EQ(tv2test::read_file(tree.data() + "/options.ini"), "keep=1\n");

    // The name is given in lower case, but the new file takes the data folder's spelling, Saves.
    h = CreateFileA("saves\\slot.sav", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(write_text(h, "new"));
    CloseHandle(h);
    EXPECT_EQ(tv2test::read_file(tree.write_dir() + "/Saves/slot.sav"), "new");
    EXPECT_EQ(tv2test::read_file(data_file), "original");
    h = open_read("SAVES\\SLOT.SAV");
    EXPECT_EQ(read_all(h), "new") << "the write folder now hides the data file";
    CloseHandle(h);

    // OPEN_ALWAYS creates the missing file even though only read access is asked for.
    h = CreateFileA("fresh.ini", GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_TRUE(tv2test::exists(tree.write_dir() + "/fresh.ini"));
}

TEST(CreateFile, EscapesStayInsideOrAreRefused) {
    GameTree tree;
    tv2test::TempDir outside;
    std::string victim = outside.write("victim.txt", "safe");
    // One name climbs with "..", the other is an absolute host path. Both opens succeed, but land
    // on victim.txt in the write folder, and the real victim keeps its text.
    for (std::string name : {std::string("..\\..\\victim.txt"), victim}) {
        SCOPED_TRACE(name);
        HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(write_text(h, "owned"));
        CloseHandle(h);
        EXPECT_EQ(tv2test::read_file(tree.write_dir() + "/victim.txt"), "owned");
        EXPECT_EQ(tv2test::read_file(victim), "safe");
    }

    tree.install(true, false); // no write folder: an outside host path cannot be written at all
    SetLastError(0);
    EXPECT_EQ(CreateFileA(victim.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
    EXPECT_FALSE(DeleteFileA(victim.c_str()));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
    EXPECT_FALSE(CopyFileA(victim.c_str(), victim.c_str(), FALSE));
    // A missing host path is read below the data folder, where its folders do not exist.
    EXPECT_FALSE(CreateDirectoryA((outside.path() + "/newdir").c_str(), nullptr));
    EXPECT_EQ(tv2test::read_file(victim), "safe");
    EXPECT_FALSE(tv2test::exists(outside.path() + "/newdir"));
    // Reading a host path is still allowed.
    HANDLE h = open_read(victim.c_str());
    EXPECT_EQ(read_all(h), "safe");
    CloseHandle(h);
}

TEST(FileHandle, PointerSizeAndTimes) {
    GameTree tree;
    tree.write_file("f.bin", "0123456789");
    HANDLE h = CreateFileA("F.BIN", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);

    SetLastError(0);
    // INVALID_SET_FILE_POINTER could also be the low half of a real position, so the error code is
    // what proves the failure.
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NEGATIVE_SEEK});
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), 10u);
    // From the end at 10, four back is 6. Every byte of the file is the digit of its own offset,
    // so the next read must give '6'.
    EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_CURRENT), 6u);
    char c = 0;
    DWORD n = 0;
    EXPECT_TRUE(ReadFile(h, &c, 1, &n, nullptr));
    EXPECT_EQ(c, '6');
    // A high part moves beyond 4 GiB; the high half of the position comes back through it.
    LONG high = 1;
    // The target is 1 * 2^32 + 2 = 4294967298, far past the end. The low half is returned and the
    // high half comes back in the variable.
    EXPECT_EQ(SetFilePointer(h, 2, &high, FILE_BEGIN), 2u);
    EXPECT_EQ(high, 1);
    DWORD size_high = 7;
    // Moving the position past the end does not grow the file.
    EXPECT_EQ(GetFileSize(h, &size_high), 10u);
    EXPECT_EQ(size_high, 0u);

    // 2020-01-02 03:04:05.123456789 UTC as a FILETIME: kept to the microsecond.
    const std::uint64_t ticks = 1577934245ull * 10000000ull + 1234567ull + 116444736000000000ull;
    FILETIME when{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &when));
    FILETIME created{}, accessed{}, written{};
    EXPECT_TRUE(GetFileTime(h, &created, &accessed, &written));
    std::uint64_t got = static_cast<std::uint64_t>(written.dwHighDateTime) << 32 | written.dwLowDateTime;
    // Microseconds are ten units each, so the fraction 1234567 is cut to 1234560, which is 7 less.
    EXPECT_EQ(got, ticks - 7);

    BY_HANDLE_FILE_INFORMATION info{};
    EXPECT_TRUE(GetFileInformationByHandle(h, &info));
    EXPECT_EQ(info.dwFileAttributes, DWORD{FILE_ATTRIBUTE_NORMAL});
    EXPECT_EQ(info.nFileSizeLow, 10u);
    EXPECT_EQ(info.nNumberOfLinks, 1u);
    EXPECT_EQ(info.ftLastWriteTime.dwLowDateTime, written.dwLowDateTime);
    CloseHandle(h);

    // Taking away the host's write permission is what shows up as the read-only attribute, added
    // to the normal one.
    chmod((tree.write_dir() + "/f.bin").c_str(), 0444);
    h = open_read("f.bin");
    EXPECT_TRUE(GetFileInformationByHandle(h, &info));
    EXPECT_EQ(info.dwFileAttributes, DWORD{FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_READONLY});
    CloseHandle(h);
}

TEST(FileHandle, WrongHandlesGiveError6) {
    GameTree tree;
    tree.data_file("a.txt", "a");
    WIN32_FIND_DATAA fd;
    // A live handle of another kind: the file calls below have to check the type as well as
    // whether the handle exists.
    HANDLE search = FindFirstFileA("*.txt", &fd);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    HANDLE file = open_read("a.txt");
    char buffer[4];
    DWORD n = 5;
    FILETIME t;
    BY_HANDLE_FILE_INFORMATION info;
    // The four values are a search handle, a number that was not handed out, INVALID_HANDLE_VALUE
    // and null. All get the same error, which is reset before each call so that one call's code
    // cannot hide another's silence.
    for (HANDLE h :
         {search, reinterpret_cast<HANDLE>(0x1234), INVALID_HANDLE_VALUE, static_cast<HANDLE>(nullptr)}) {
        SetLastError(0);
        EXPECT_FALSE(ReadFile(h, buffer, 1, &n, nullptr));
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
        SetLastError(0);
        EXPECT_FALSE(WriteFile(h, buffer, 1, &n, nullptr));
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
        SetLastError(0);
        EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
        SetLastError(0);
        EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
        SetLastError(0);
        EXPECT_FALSE(GetFileTime(h, &t, &t, &t));
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
        SetLastError(0);
        EXPECT_FALSE(SetFileTime(h, nullptr, &t, &t));
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
        SetLastError(0);
        EXPECT_FALSE(GetFileInformationByHandle(h, &info));
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    }
    SetLastError(0);
    // The reverse mix-up: a file handle passed to a search call.
    EXPECT_FALSE(FindNextFileA(file, &fd));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    EXPECT_TRUE(FindClose(search));
    // FindClose on a closed search fails without touching the last error, so 77 stays. CloseHandle
    // on a closed file, below, does set an error.
    SetLastError(77);
    EXPECT_FALSE(FindClose(search)) << "already closed";
    EXPECT_EQ(GetLastError(), 77u);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
}

TEST(DeleteFile, OnlyWriteFolderFilesAndNeverForeignCompoundFiles) {
    GameTree tree;
    // Written empty first to get the host path; the lines below fill the same files with compound
    // contents.
    std::string foreign = tree.write_file("SAVES/Windows.sav", "");
    std::string ours = tree.write_file("SAVES/port.sav", "");
    // Three compound files: one with a different marker, one with the port's marker, and one with
    // that marker but 1000 as the second argument. Only the middle one is recognised and may be
    // deleted.
    tree.dir().write("write/SAVES/Windows.sav", tv2test::compound_file(0x12345678));
    tree.dir().write("write/SAVES/port.sav", tv2test::compound_file(tv2port::compound_port_marker));
    tree.dir().write("write/SAVES/far.sav", tv2test::compound_file(tv2port::compound_port_marker, 1000));
    std::string plain = tree.write_file("scratch.tmp", "x");
    std::string data_only = tree.data_file("keep.ini", "k");

    EXPECT_TRUE(tv2port_port_written_compound(ours.c_str()));
    EXPECT_FALSE(tv2port_port_written_compound(foreign.c_str()));
    EXPECT_FALSE(tv2port_port_written_compound((tree.write_dir() + "/SAVES/far.sav").c_str()));
    // A plain file is not recognised either, yet it can be deleted below: the refusal concerns
    // compound files only.
    EXPECT_FALSE(tv2port_port_written_compound(plain.c_str()));
    EXPECT_FALSE(tv2port_port_written_compound("/no/such/file"));

    SetLastError(0);
    EXPECT_FALSE(DeleteFileA("saves\\windows.sav"));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
    EXPECT_TRUE(tv2test::exists(foreign));
    EXPECT_FALSE(DeleteFileA("saves\\far.sav"));
    EXPECT_TRUE(DeleteFileA("saves\\port.sav"));
    EXPECT_FALSE(tv2test::exists(ours));
    EXPECT_TRUE(DeleteFileA("SCRATCH.TMP"));
    EXPECT_FALSE(tv2test::exists(plain));
    SetLastError(0);
    // Deletion looks only in the write folder, so a file that exists just in data counts as not
    // found and stays.
    EXPECT_FALSE(DeleteFileA("keep.ini"));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
    EXPECT_TRUE(tv2test::exists(data_only));
}

TEST(CopyFile, CopiesAndReportsEveryFailure) {
    GameTree tree;
    tree.data_file("big.bin", std::string(200000, 'b'));
    tree.write_file("exists.bin", "e");
    tree.dir().mkdir("data/Folder");
    // The folder "copy" does not exist yet and is made on the way.
    EXPECT_TRUE(CopyFileA("BIG.BIN", "copy\\big.bin", TRUE));
    EXPECT_EQ(tv2test::read_file(tree.write_dir() + "/copy/big.bin"), std::string(200000, 'b'));

    SetLastError(0);
    // TRUE forbids replacing, and the target is found although its case differs.
    EXPECT_FALSE(CopyFileA("big.bin", "EXISTS.BIN", TRUE));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_EXISTS});
    EXPECT_EQ(tv2test::read_file(tree.write_dir() + "/exists.bin"), "e");
    SetLastError(0);
    EXPECT_FALSE(CopyFileA("nope.bin", "x.bin", FALSE));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
    // Onto itself: the source would be truncated before it was read.
    SetLastError(0);
    EXPECT_FALSE(CopyFileA("exists.bin", "EXISTS.BIN", FALSE));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
    EXPECT_EQ(tv2test::read_file(tree.write_dir() + "/exists.bin"), "e");

    // A copy cut short is a failure and leaves no partial file behind.
    EXPECT_FALSE(CopyFileA("folder", "unreadable.bin", FALSE));
    EXPECT_FALSE(tv2test::exists(tree.write_dir() + "/unreadable.bin"));
    // A target that is a link out of the write folder is refused, the device behind it untouched.
    ASSERT_EQ(symlink("/dev/full", (tree.write_dir() + "/full.bin").c_str()), 0);
    SetLastError(0);
    EXPECT_FALSE(CopyFileA("big.bin", "full.bin", FALSE));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
}

TEST(CopyFile, AFailedCopyKeepsTheTarget) {
    GameTree tree;
    tree.data_file("big.bin", std::string(200000, 'b'));
    tree.dir().mkdir("data/Folder");
    std::string keep = tree.write_file("Saves/keep.sav", "precious");

    // A failed read.
    SetLastError(0);
    // The source is a folder again, but now the target already exists and must keep its contents.
    EXPECT_FALSE(CopyFileA("folder", "saves\\keep.sav", FALSE));
    EXPECT_EQ(tv2test::read_file(keep), "precious");

    // A full disk, as a file-size limit in a child process: the write fails part-way.
    tv2test::ForkResult r = tv2test::run_forked([] {
        // Passing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write return an error that CopyFileA has to handle.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        getrlimit(RLIMIT_FSIZE, &limit);
        // Half of the 200000-byte source, so the copy gets under way before it fails.
        limit.rlim_cur = 100000;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        SetLastError(0);
        // Different exit codes tell an unset limit (2), a copy that wrongly succeeded (3) and a
        // wrong error (4) apart.
        if (CopyFileA("big.bin", "SAVES\\KEEP.SAV", FALSE)) return 3;
        return GetLastError() == 31 ? 0 : 4;
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(tv2test::read_file(keep), "precious");
    EXPECT_EQ(names_in(tree.write_dir() + "/Saves"), (std::vector<std::string>{"keep.sav"}))
        << "no partial copy is left";

    // A copy that succeeds replaces the target whole.
    EXPECT_TRUE(CopyFileA("big.bin", "saves\\keep.sav", FALSE));
    EXPECT_EQ(tv2test::read_file(keep), std::string(200000, 'b'));
    // The list also shows that a successful copy leaves no helper file beside the target.
    EXPECT_EQ(names_in(tree.write_dir() + "/Saves"), (std::vector<std::string>{"keep.sav"}));
}

// Writes, deletions, copies and new folders through a link that leaves the write folder.
TEST(Confinement, LinksOutOfTheWriteFolderAreNeverFollowed) {
    GameTree tree;
    tv2test::TempDir outside;
    // Plants the links used below: out_file and out_dir lead out of the tree, and to_data leads to
    // the data folder.
    tv2test::plant_links(tree, outside);
    std::string rules = tree.data_file("rules.ini", "data rules");
    tree.data_file("source.ini", "source");
    struct Case {
        const char* what;
        std::function<bool()> call;
        DWORD error;
    };
    // If an open does get through, this writes "owned", so that a followed link shows up in the
    // files checked after the call.
    auto create = [](const char* name, DWORD access, DWORD disposition) {
        HANDLE h = CreateFileA(name, access, 0, nullptr, disposition, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        write_text(h, "owned");
        CloseHandle(h);
        return true;
    };
    // Covers existing and new targets under the different dispositions. The data folder counts as
    // outside too, because only the write folder may be changed.
    const Case cases[] = {
        {"create over a linked file", [&] { return create("out_file", GENERIC_WRITE, CREATE_ALWAYS); },
         ERROR_ACCESS_DENIED},
        {"open a linked file for update",
         [&] { return create("OUT_FILE", GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS); }, ERROR_ACCESS_DENIED},
        {"truncate a linked file", [&] { return create("out_file", GENERIC_WRITE, TRUNCATE_EXISTING); },
         ERROR_ACCESS_DENIED},
        {"create in a linked folder",
         [&] { return create("out_dir\\new.sav", GENERIC_WRITE, CREATE_ALWAYS); }, ERROR_ACCESS_DENIED},
        {"create new in a linked folder",
         [&] { return create("out_dir\\new.sav", GENERIC_WRITE, CREATE_NEW); }, ERROR_ACCESS_DENIED},
        {"overwrite in a linked folder",
         [&] { return create("out_dir\\victim.txt", GENERIC_WRITE, OPEN_ALWAYS); }, ERROR_ACCESS_DENIED},
        {"overwrite a data file through a link",
         [&] { return create("to_data\\rules.ini", GENERIC_WRITE, CREATE_ALWAYS); }, ERROR_ACCESS_DENIED},
        {"delete in a linked folder", [&] { return DeleteFileA("out_dir\\victim.txt") != FALSE; },
         ERROR_ACCESS_DENIED},
        {"delete a data file through a link", [&] { return DeleteFileA("to_data\\rules.ini") != FALSE; },
         ERROR_ACCESS_DENIED},
        {"make a folder in a linked folder",
         [&] { return CreateDirectoryA("out_dir\\newdir", nullptr) != FALSE; }, ERROR_ACCESS_DENIED},
        {"make folders below a linked folder",
         [&] { return CreateDirectoryA("out_dir\\a\\b", nullptr) != FALSE; }, ERROR_ACCESS_DENIED},
        {"copy over a linked file", [&] { return CopyFileA("source.ini", "out_file", FALSE) != FALSE; },
         ERROR_ACCESS_DENIED},
        {"copy into a linked folder",
         [&] { return CopyFileA("source.ini", "out_dir\\copy.ini", FALSE) != FALSE; }, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_FALSE(c.call());
        EXPECT_EQ(GetLastError(), c.error);
        // Anything created through a link, such as new.sav, newdir or copy.ini, would appear in
        // this list; the two reads after it catch overwritten contents.
        EXPECT_EQ(names_in(outside.path()), (std::vector<std::string>{"victim.txt"}));
        EXPECT_EQ(tv2test::read_file(outside.file("victim.txt")), "safe");
        EXPECT_EQ(tv2test::read_file(rules), "data rules");
    }
    // Deleting the link itself is a deletion inside the write folder.
    EXPECT_TRUE(DeleteFileA("out_file"));
    EXPECT_FALSE(tv2test::exists(tree.write_dir() + "/out_file"));
    EXPECT_EQ(tv2test::read_file(outside.file("victim.txt")), "safe");
}

TEST(Confinement, LinksInsideTheWriteFolderKeepWorking) {
    GameTree tree;
    tv2test::TempDir outside;
    tv2test::plant_links(tree, outside);
    tree.data_file("source.ini", "source");
    const std::string saves = tree.write_dir() + "/Saves";

    // in_dir leads to Saves inside the write folder, so the file has to appear there.
    HANDLE h = CreateFileA("in_dir\\a.sav", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(write_text(h, "a"));
    CloseHandle(h);
    EXPECT_EQ(tv2test::read_file(saves + "/a.sav"), "a");

    h = CreateFileA("IN_FILE", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(write_text(h, "through the link"));
    CloseHandle(h);
    EXPECT_EQ(tv2test::read_file(saves + "/b.sav"), "through the link");

    // Copying onto a link replaces what it points to, b.sav, and leaves the link in place.
    EXPECT_TRUE(CopyFileA("source.ini", "in_file", FALSE));
    EXPECT_EQ(tv2test::read_file(saves + "/b.sav"), "source");
    struct stat st;
    // lstat describes the link itself, where stat would follow it and report b.sav.
    ASSERT_EQ(lstat((tree.write_dir() + "/in_file").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the copy went where the link leads";

    EXPECT_TRUE(CreateDirectoryA("in_dir\\sub", nullptr));
    EXPECT_TRUE(tv2test::exists(saves + "/sub"));
    EXPECT_TRUE(DeleteFileA("in_dir\\a.sav"));
    EXPECT_FALSE(tv2test::exists(saves + "/a.sav"));
    EXPECT_EQ(names_in(outside.path()), (std::vector<std::string>{"victim.txt"}));
}

TEST(Confinement, APathTooLongForItsBufferFailsWith206) {
    GameTree tree;
    const tv2test::LongestPath longest = tv2test::longest_write_path(tree);
    const std::string& folders = longest.folders;
    const std::string& keep = longest.keep;
    tree.data_file("source.ini", "source");
    // Cut to 1,023 bytes, each of these names would be keep.sav.
    const std::string bak = folders + "\\keep.sav.bak";
    const char* name = bak.c_str();
    struct Case {
        const char* what;
        std::function<bool()> call;
    };
    // Closes the handle at once, because only whether the open succeeded matters.
    auto open_with = [&](DWORD access, DWORD disposition) {
        HANDLE h = CreateFileA(name, access, 0, nullptr, disposition, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        CloseHandle(h);
        return true;
    };
    WIN32_FIND_DATAA found;
    const Case cases[] = {
        {"create", [&] { return open_with(GENERIC_WRITE, CREATE_ALWAYS); }},
        {"update", [&] { return open_with(GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS); }},
        {"read", [&] { return open_with(GENERIC_READ, OPEN_EXISTING); }},
        {"delete", [&] { return DeleteFileA(name) != FALSE; }},
        {"copy to", [&] { return CopyFileA("source.ini", name, FALSE) != FALSE; }},
        {"copy from", [&] { return CopyFileA(name, "copy.ini", FALSE) != FALSE; }},
        {"new folder", [&] { return CreateDirectoryA(name, nullptr) != FALSE; }},
        {"search", [&] { return FindFirstFileA(name, &found) != INVALID_HANDLE_VALUE; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        // A cut name would make the read and the search succeed, and the other calls would hit
        // keep.sav, which is read again after each case.
        EXPECT_FALSE(c.call());
        EXPECT_EQ(GetLastError(), DWORD{ERROR_FILENAME_EXCED_RANGE});
        EXPECT_EQ(tv2test::read_file(keep), "keep");
    }
    // The copy from the overlong name must fail before it creates its target.
    EXPECT_FALSE(tv2test::exists(tree.write_dir() + "/copy.ini"));
}

TEST(CreateDirectory, MakesWriteFolders) {
    GameTree tree;
    tree.dir().mkdir("data/Maps");
    // The folder exists in data, but only the write folder counts here, so the call succeeds. The
    // new folder takes the data spelling, Maps, and the second call then collides with it.
    EXPECT_TRUE(CreateDirectoryA("MAPS", nullptr));
    EXPECT_TRUE(tv2test::exists(tree.write_dir() + "/Maps"));
    SetLastError(0);
    EXPECT_FALSE(CreateDirectoryA("maps", nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
    EXPECT_TRUE(CreateDirectoryA("a\\b\\c", nullptr)) << "the folders above are made by the mapping";
}

// Collects what a search lists, with sizes. last_error receives the code that ended it, whether
// the first call failed or the entries ran out.
std::map<std::string, DWORD> find_all(const char* pattern, DWORD* last_error) {
    std::map<std::string, DWORD> names; // name -> size
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(pattern, &fd);
    if (h == INVALID_HANDLE_VALUE) {
        *last_error = GetLastError();
        return names;
    }
    // FindFirstFileA has already filled in the first entry, so it is stored before the next one is
    // asked for.
    do {
        EXPECT_EQ(names.count(fd.cFileName), 0u) << fd.cFileName << " listed twice";
        names[fd.cFileName] = fd.nFileSizeLow;
    } while (FindNextFileA(h, &fd));
    *last_error = GetLastError();
    // Closed only after the last error was saved, so the close cannot disturb it.
    FindClose(h);
    return names;
}

TEST(FindFile, MergesTheLayers) {
    GameTree tree;
    // rules.ini and art.ini each exist in two layers with different case, so a merge that compared
    // exact names would list them twice.
    tree.data_file("rules.ini", "data");
    tree.mod_file("RULES.INI", "mod rules");
    tree.data_file("art.ini", "art");
    tree.write_file("Art.ini", "write art");
    tree.data_file("README", "no dot");
    tree.data_file("Maps/a.map", "a");
    tree.write_file("MAPS/b.map", "bb");
    tree.mod_file("maps/c.MAP", "ccc");

    DWORD error = 0;
    auto all = find_all("C:\\*.*", &error);
    EXPECT_EQ(error, DWORD{ERROR_NO_MORE_FILES});
    EXPECT_EQ(all.count("RULES.INI"), 1u);
    EXPECT_EQ(all["RULES.INI"], 9u) << "the mod's file, its case and size";
    EXPECT_EQ(all.count("rules.ini"), 0u);
    // The write folder's "write art" is 9 bytes long, against 3 for the data file it hides.
    EXPECT_EQ(all["Art.ini"], 9u);
    EXPECT_EQ(all.count("art.ini"), 0u);
    EXPECT_EQ(all.count("README"), 1u) << "*.* matches names without a dot";
    EXPECT_EQ(all.count("."), 1u);
    EXPECT_EQ(all.count(".."), 1u);

    auto maps = find_all("maps\\*.map", &error);
    // The folder is spelled Maps, MAPS and maps in the three layers but is searched as one; the
    // pattern ignores case too, so c.MAP matches.
    EXPECT_EQ(maps, (std::map<std::string, DWORD>{{"a.map", 1}, {"b.map", 2}, {"c.MAP", 3}}));
    // "?" stands for one character, so this finds RULES.INI alone.
    auto one = find_all("R?LES.*", &error);
    EXPECT_EQ(one.size(), 1u);

    SetLastError(0);
    EXPECT_TRUE(find_all("*.xyz", &error).empty());
    EXPECT_EQ(error, DWORD{ERROR_FILE_NOT_FOUND});
    // A missing folder gives the same code as no match, unlike CreateFileA, which answers path not
    // found.
    EXPECT_TRUE(find_all("nofolder\\*.*", &error).empty());
    EXPECT_EQ(error, DWORD{ERROR_FILE_NOT_FOUND});
}

TEST(CurrentDirectory, IsTheDataFolderAndStaysInside) {
    GameTree tree;
    std::string data = tree.data();
    // Without enough room the answer is the size needed, counting the ending null; with room,
    // below, it is the length without it.
    EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), data.size() + 1);
    char small[4] = "abc";
    EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), data.size() + 1);
    // A buffer that is too small is left untouched.
    EXPECT_STREQ(small, "abc");
    std::vector<char> buffer(data.size() + 1);
    EXPECT_EQ(GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data()), data.size());
    EXPECT_EQ(std::string(buffer.data()), data);

    tree.dir().mkdir("data/Movies");
    tv2test::TempDir outside;
    // A missing folder, the host's root and two host folders outside the tree: all are refused and
    // leave the current folder unchanged.
    for (std::string bad : {std::string("nope"), std::string("/"), outside.path(), std::string("/etc")}) {
        SCOPED_TRACE(bad);
        SetLastError(0);
        EXPECT_FALSE(SetCurrentDirectoryA(bad.c_str()));
        EXPECT_EQ(GetLastError(), DWORD{ERROR_PATH_NOT_FOUND});
        EXPECT_STREQ(tv2port::data_dir(), data.c_str());
    }
    EXPECT_TRUE(SetCurrentDirectoryA("C:\\"));
    EXPECT_STREQ(tv2port::data_dir(), data.c_str());
    // The climb stops at the data folder and the name ignores case. This comes last because it
    // moves data_dir itself.
    EXPECT_TRUE(SetCurrentDirectoryA("..\\..\\MOVIES"));
    EXPECT_EQ(std::string(tv2port::data_dir()), data + "/Movies");
}

TEST(Volume, DrivesAndNames) {
    GameTree tree;
    char buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    // The list needs 5 characters: "C:\", its null and a closing null. The answer 4 leaves out the
    // closing one, and the short buffer stays as it was.
    EXPECT_EQ(GetLogicalDriveStringsA(4, buffer), 4u);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(GetLogicalDriveStringsA(5, buffer), 4u);
    // The explicit length keeps the embedded nulls in the comparison.
    EXPECT_EQ(std::string(buffer, 5), std::string("C:\\\0\0", 5));
    EXPECT_EQ(GetDriveTypeA("C:\\"), UINT{DRIVE_FIXED});

    std::fill(std::begin(buffer), std::end(buffer), 'x');
    // A short buffer gets a cut name: 3 characters and the null fill the 4 bytes.
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 4), 3u);
    EXPECT_STREQ(buffer, "C:\\");
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 0), 0u);
    char full[32];
    EXPECT_EQ(GetModuleFileNameA(nullptr, full, sizeof full), 11u);
    EXPECT_STREQ(full, "C:\\game.exe");

    DWORD spc = 0, bps = 0, free_clusters = 0, total = 0;
    ASSERT_TRUE(GetDiskFreeSpaceA(nullptr, &spc, &bps, &free_clusters, &total));
    EXPECT_EQ(spc, 64u);
    EXPECT_EQ(bps, 512u);
    EXPECT_LE(free_clusters, total);
    // With clusters of 64 * 512 = 32768 bytes, a cap of 65535 clusters reports at most 2147450880
    // bytes, just under 2 GiB, however large the disk is.
    EXPECT_LE(total, 65535u);

    // The 64-bit query: what the program may use, the whole size and all that is free.
    ULARGE_INTEGER available{}, size{}, all_free{};
    ASSERT_TRUE(GetDiskFreeSpaceExA(nullptr, &available, &size, &all_free));
    EXPECT_GT(size.QuadPart, 0u);
    EXPECT_LE(available.QuadPart, all_free.QuadPart);
    EXPECT_LE(all_free.QuadPart, size.QuadPart);
    // Every output may be null; the call still succeeds.
    EXPECT_TRUE(GetDiskFreeSpaceExA(nullptr, nullptr, nullptr, nullptr));
    SetLastError(0);
    EXPECT_FALSE(GetDiskFreeSpaceExA("NO_SUCH_FOLDER\\DEEPER", &available, &size, &all_free));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_PATH_NOT_FOUND});

    // There is room only for the ending null, so the label has to come back empty.
    char label[1] = {'x'};
    char fs[64];
    DWORD serial = 0, component = 0, flags = 0;
    // Set to 5 so that the 0 below shows that a successful call clears the last error.
    SetLastError(5);
    ASSERT_TRUE(
        GetVolumeInformationA(nullptr, label, sizeof label, &serial, &component, &flags, fs, sizeof fs));
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(label[0], 0);
    EXPECT_EQ(component, 255u);
    EXPECT_EQ(flags, 3u);
    EXPECT_GT(std::string(fs).size(), 0u);
}

} // namespace
