// The step server's transport against real clients on a local socket: the path's limit, the
// stale file rule, line endings, lines past the buffer, clients that leave mid-line and replies.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "launcher/host/step_socket.h"
#include "tests/fixtures/temp_dir.h"

namespace step_socket_test {
namespace {

using tv2test::TempDir;

// The returned descriptor belongs to the caller, who closes it; -1 means nobody listens there. The
// longest path used here has 103 bytes, so it fits sun_path together with its ending zero.
int connect_to(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // Copies the path without a terminator; the zero after it comes from the braces that cleared
    // the struct.
    std::memcpy(a.sun_path, path.data(), path.size());
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// One write is expected to take the whole text, which holds for the short texts sent here. A
// failed ASSERT leaves just this helper, so the calling test goes on.
void send_all(int fd, const std::string& text) {
    ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
}

// What the server has sent so far, waiting a little for it.
std::string received(int fd) {
    std::string out;
    pollfd p{fd, POLLIN, 0};
    // The 200 ms limit starts afresh after each chunk. While the server keeps the connection open,
    // the loop ends with a quiet spell of that length; a closed connection ends it earlier through
    // a read of 0.
    while (poll(&p, 1, 200) > 0) {
        char chunk[256];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) break;
        out.append(chunk, size_t(n));
    }
    return out;
}

class StepSocket : public ::testing::Test {
protected:
    // The server's functions take no handle, so the listener, the client and the pending bytes
    // outlive a test. Resetting on both sides keeps them out of the next one.
    void SetUp() override { app::step_socket_reset(); }
    void TearDown() override { app::step_socket_reset(); }

    // Listens at a socket in the test's folder.
    std::string listen_here() {
        const std::string path = dir.file("step.sock");
        // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
        EXPECT_EQ(tv2port_step_listen(path.c_str()), 1);
        return path;
    }

    // Reads one line and leaves the raw return code in result. An empty string stands for an empty
    // line (0) as well as for a negative code, so a test that must tell them apart checks result.
    // The size must not exceed the 1024 bytes of the local buffer.
    std::string line(int size = 320, int no_wait = 0) {
        char buffer[1024];
        result = tv2port_step_getline_ex(buffer, size, no_wait);
        return result >= 0 ? std::string(buffer, size_t(result)) : std::string();
    }

    TempDir dir;
    int result = 0;
};

// A path of n bytes below the test folder.
std::string path_of_length(const TempDir& dir, size_t n) {
    std::string path = dir.path() + "/";
    // Pads with a single long file name: a folder path of 30 bytes with its slash gets 73 letters
    // to reach 103. A folder path already longer than n comes back unpadded, which is why the
    // caller checks the size.
    if (path.size() < n) path += std::string(n - path.size(), 's');
    return path;
}

TEST_F(StepSocket, ListensOnAPathOf103BytesAndRefuses104WithoutMakingAnything) {
    const std::string fits = path_of_length(dir, 103);
    const std::string over = path_of_length(dir, 104);
    ASSERT_EQ(fits.size(), 103u) << "the test folder's own path is too long for the case";
    // The refused path goes first, so the listen that follows also shows that a refusal leaves the
    // server able to listen.
    EXPECT_EQ(tv2port_step_listen(over.c_str()), 0);
    EXPECT_FALSE(tv2test::exists(over));
    EXPECT_EQ(tv2port_step_listen(fits.c_str()), 1);
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link to a socket would not pass.
    ASSERT_EQ(lstat(fits.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // No accept is needed for this: the kernel completes a local connect as soon as the listener's
    // queue has room.
    const int c = connect_to(fits);
    EXPECT_GE(c, 0);
    if (c >= 0) close(c);
}

TEST_F(StepSocket, AStaleSocketIsReplacedAndAnyOtherFileIsLeftAlone) {
    const std::string path = dir.file("step.sock");
    ASSERT_EQ(tv2port_step_listen(path.c_str()), 1);
    app::step_socket_reset(); // the socket file stays behind, as after a crash
    EXPECT_EQ(tv2port_step_listen(path.c_str()), 1);
    EXPECT_STREQ(tv2port_step_listen_detail(), "");
    const int c = connect_to(path);
    EXPECT_GE(c, 0) << "the new socket answers";
    if (c >= 0) close(c);

    app::step_socket_reset();
    const std::string file = dir.write("kept.txt", "precious\n");
    EXPECT_EQ(tv2port_step_listen(file.c_str()), 0);
    EXPECT_STREQ(tv2port_step_listen_detail(), ": not a socket");
    // The unchanged content proves that the refused listen neither removed nor truncated the file.
    EXPECT_EQ(tv2test::read_file(file), "precious\n");
}

TEST_F(StepSocket, ReadsWithoutAListenerFail) {
    char buffer[8];
    // -1 means there is no listener in either mode; a listener without a client gives -2 under
    // no-wait instead.
    EXPECT_EQ(tv2port_step_getline_ex(buffer, sizeof buffer, 0), -1);
    EXPECT_EQ(tv2port_step_getline_ex(buffer, sizeof buffer, 1), -1);
}

TEST_F(StepSocket, LineEndingsLoseOneCarriageReturn) {
    const int c = connect_to(listen_here());
    // Four lines: "a" with one carriage return, "a" with two, an empty one and "last". One return
    // goes with each newline at most, so the second line keeps its other one and has length 2.
    send_all(c, "a\r\na\r\r\n\nlast\n");
    EXPECT_EQ(line(), "a");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(line(), "a\r");
    EXPECT_EQ(result, 2);
    EXPECT_EQ(line(), "");
    EXPECT_EQ(result, 0) << "an empty line is 0 and its newline is gone";
    EXPECT_EQ(line(), "last");
    close(c);
}

TEST_F(StepSocket, TwoLinesOfOneWriteComeFromOneRead) {
    const int c = connect_to(listen_here());
    send_all(c, "state\nobjects\n");
    EXPECT_EQ(line(), "state");
    // The second line is already pending: no read happens even with the peer gone quiet.
    EXPECT_EQ(line(), "objects");
    close(c);
}

TEST_F(StepSocket, ALineLongerThanTheBufferIsDroppedWholeAndTheNextLineIsKept) {
    const int c = connect_to(listen_here());
    // The limit is size - 1 characters after the carriage return is removed. With 320 bytes, 400 x
    // and 320 z are refused with -3, while 319 y fit, and 319 w fit too although they arrive as
    // 320 bytes before the newline.
    send_all(c, std::string(400, 'x') + "\nstate\n" + std::string(319, 'y') + "\n" + std::string(320, 'z') +
                    "\r\n" + std::string(319, 'w') + "\r\n");
    line();
    EXPECT_EQ(result, -3);
    EXPECT_EQ(line(), "state");
    EXPECT_EQ(line(), std::string(319, 'y')) << "319 characters fit a 320-byte buffer";
    line();
    EXPECT_EQ(result, -3);
    EXPECT_EQ(line(), std::string(319, 'w')) << "the carriage return does not count";
    close(c);
}

TEST_F(StepSocket, AVeryLongLineNeverHoldsMoreThanTheBufferAndOneRead) {
    const int c = connect_to(listen_here());
    // More than the socket buffers hold: the server must read while it drops.
    const std::string big(1 << 20, 'q');
    bool sent_all = false;
    // The write needs its own thread: it blocks once the socket buffers are full, and on the
    // test's thread the read that drains them would never start.
    std::thread writer([&] {
        size_t sent = 0;
        while (sent < big.size()) {
            // A write may take part of the data, so the loop continues from what was sent.
            const ssize_t n = write(c, big.data() + sent, big.size() - sent);
            if (n <= 0) return;
            sent += size_t(n);
        }
        sent_all = write(c, "\nquit\n", 6) == 6;
    });
    line();
    EXPECT_EQ(result, -3);
    EXPECT_EQ(line(), "quit");
    writer.join();
    // The flag is a plain bool and may be read here because join orders the writer's last store
    // before this line.
    EXPECT_TRUE(sent_all);
    close(c);
}

TEST_F(StepSocket, AZeroByteRefusesItsLine) {
    const int c = connect_to(listen_here());
    // The explicit 11 counts the zero byte and the newline. Without it the string would end at
    // "adv", and the server would see the valid line "advstate".
    send_all(c, std::string("adv\0ance 5\n", 11) + "state\n");
    line();
    EXPECT_EQ(result, -4);
    EXPECT_EQ(line(), "state");
    close(c);
}

TEST_F(StepSocket, AClientLeavingMidLineLosesItsPartialLineAndTheNextIsServed) {
    const std::string path = listen_here();
    const int first = connect_to(path);
    send_all(first, "state\nadv");
    EXPECT_EQ(line(), "state");
    close(first);
    // The reader sees the close, then waits in accept for the second client.
    const int second = connect_to(path);
    send_all(second, "advance 5\n");
    // Had the leftover "adv" been kept across clients, this line would read "advadvance 5".
    EXPECT_EQ(line(), "advance 5") << "nothing of the first client's partial line";
    close(second);
}

TEST_F(StepSocket, CompleteLinesOfAClientThatLeftAreStillRead) {
    const std::string path = listen_here();
    const int c = connect_to(path);
    send_all(c, "look 1 2\nadvance 3\npart");
    // Closing before the first read leaves the sent bytes readable, so the end of the stream must
    // not discard complete lines.
    close(c);
    EXPECT_EQ(line(), "look 1 2");
    EXPECT_EQ(line(), "advance 3");
    // "part" has no newline and is never delivered. Without no-wait this call would stay in accept
    // for another client.
    line(320, 1);
    EXPECT_EQ(result, -2) << "with no-wait and the client gone the reader gives up";
}

TEST_F(StepSocket, NoWaitWithoutAClientAnswersMinusTwo) {
    listen_here();
    line(320, 1);
    EXPECT_EQ(result, -2);
}

TEST_F(StepSocket, RepliesEndInOneNewline) {
    const int c = connect_to(listen_here());
    send_all(c, "state\n");
    // Reading a line first makes the server accept the client, so the replies have somewhere to
    // go.
    line();
    tv2port_step_reply(".");
    tv2port_step_reply("x\n");
    tv2port_step_reply("");
    // A newline is added just where the text lacks one: "." gains one, "x\n" stays as it is, and
    // the empty reply becomes a lone newline, five bytes in all.
    EXPECT_EQ(received(c), ".\nx\n\n");
    close(c);
}

TEST_F(StepSocket, AReplyToAClosedPeerRaisesNoSignal) {
    const int c = connect_to(listen_here());
    send_all(c, "state\n");
    line();
    close(c);
    // SIGPIPE's default would end the test program here.
    struct sigaction old {};
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    // An inherited "ignore" setting would hide a raised signal, so the default is forced for the
    // replies and the old action is put back afterwards.
    sigaction(SIGPIPE, &dfl, &old);
    for (int i = 0; i < 4; ++i) tv2port_step_reply(std::string(100000, 'r').c_str());
    sigaction(SIGPIPE, &old, nullptr);
    line(320, 1);
    EXPECT_EQ(result, -2) << "the next read notices the closed peer";
}

TEST_F(StepSocket, WholeFilesWriteAppendAndReadBack) {
    const std::string path = dir.file("record.txt");
    // The last argument chooses between writing afresh (0) and appending (1). The two writes of 12
    // and 5 bytes give the 17 checked below.
    EXPECT_EQ(tv2port_host_write_file(path.c_str(), "12 look 1 2\n", 12, 0), 1);
    EXPECT_EQ(tv2port_host_write_file(path.c_str(), "13 x\n", 5, 1), 1);
    int length = 0;
    char* data = tv2port_host_read_file(path.c_str(), &length);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(length, 17);
    // Comparing as a C string also relies on a zero after the 17 bytes, which the length does not
    // count.
    EXPECT_STREQ(data, "12 look 1 2\n13 x\n");
    // The returned block belongs to the caller and is released with free.
    std::free(data);
    EXPECT_EQ(tv2port_host_write_file(dir.file("no/such/folder").c_str(), "x", 1, 0), 0);
    EXPECT_EQ(tv2port_host_read_file(dir.file("missing").c_str(), &length), nullptr);
    // On failure the length carries the reason: -1 for a file that can't be opened, -2 for one
    // over the cap.
    EXPECT_EQ(length, -1);
    EXPECT_EQ(tv2port_host_read_file_ex(path.c_str(), &length, 16), nullptr);
    EXPECT_EQ(length, -2) << "over the cap";
    data = tv2port_host_read_file_ex(path.c_str(), &length, 17);
    EXPECT_NE(data, nullptr) << "a file of exactly the cap is read";
    std::free(data);
}

TEST_F(StepSocket, AFifoOrAFolderIsNotReadAndNeverWaitedOn) {
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int length = 0;
    // Nobody opens the other end, so an ordinary blocking open for reading would hang the test
    // here.
    EXPECT_EQ(tv2port_host_read_file(fifo.c_str(), &length), nullptr);
    // Linux lets a folder be opened for reading and fails just the read, so a successful open does
    // not prove there is a file to return.
    EXPECT_EQ(tv2port_host_read_file(dir.path().c_str(), &length), nullptr);
}

} // namespace
} // namespace step_socket_test
