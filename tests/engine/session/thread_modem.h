// A modem played by a thread at the far end of a pseudo-terminal, in real time: the game opens
// the near end as "COM2".
#pragma once

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace serial_test {

// The modem: "OK" to each command but the "AT" lines it is told to ignore, the dial reply to
// "ATD...", and, when it is to ring, a ring every half second until "ATA". The "AT" lines are
// ignored by the detection they belong to (the count of "ATE1" heard so far: 0 before the first),
// since a line the port sends just before it closes may never reach the modem.
class ThreadModem {
public:
    int IgnoreAtFrom = INT_MAX;
    int IgnoreAtTo = INT_MAX;
    std::string DialReply = "\r\nCONNECT 19200\r\n";
    std::string AnswerReply = "\r\nCONNECT 19200\r\n";
    bool Rings = false;
    // A loop-back plug instead: every byte goes straight back.
    bool Echo = false;

    bool Open() {
        Master = posix_openpt(O_RDWR | O_NOCTTY);
        if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0) return false;
        char const* name = ptsname(Master);
        if (name == nullptr) return false;
        Path = name;
        return true;
    }
    void Start() {
        Runner = std::thread([this] { Run(); });
    }
    ~ThreadModem() {
        Stop = true;
        if (Runner.joinable()) Runner.join();
        if (Master >= 0) ::close(Master);
    }
    // Every command line heard, in order.
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> hold(Lock);
        return Heard;
    }
    int Count(std::string const& line) {
        int n = 0;
        for (std::string const& heard : Lines()) n += heard == line ? 1 : 0;
        return n;
    }
    std::string Path;

private:
    void Say(std::string const& text) { (void)::write(Master, text.data(), text.size()); }
    void Answer(std::string const& line) {
        bool const ignored_before = LastIgnored;
        LastIgnored = false;
        if (line == "ATE1") Detections++;
        if (line == "AT") {
            if (Detections >= IgnoreAtFrom && Detections <= IgnoreAtTo) {
                LastIgnored = true;
                return;
            }
        } else if (line.empty()) {
            // The line end sent after an unanswered command gets no answer either.
            if (ignored_before) {
                LastIgnored = true;
                return;
            }
        } else if (line.rfind("ATD", 0) == 0) {
            Say(DialReply);
            return;
        } else if (line == "ATA") {
            Answered = true;
            Say(AnswerReply);
            return;
        }
        Say("\r\nOK\r\n");
    }
    void Run() {
        std::string pending;
        auto last_ring = std::chrono::steady_clock::now();
        while (!Stop) {
            pollfd ready{Master, POLLIN, 0};
            poll(&ready, 1, 20);
            char bytes[256];
            ssize_t const got = (ready.revents & POLLIN) != 0 ? ::read(Master, bytes, sizeof bytes) : 0;
            if (got < 0) {
                // Nobody holds the other end just now (the port is being opened again).
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            if (Echo) {
                if (got > 0) (void)::write(Master, bytes, size_t(got));
                continue;
            }
            pending.append(bytes, size_t(got));
            for (size_t end; (end = pending.find('\r')) != std::string::npos;) {
                // A modem ignores the zero bytes that may come with a line end.
                std::string line;
                for (char c : pending.substr(0, end))
                    if (c != '\0') line += c;
                pending.erase(0, end + 1);
                {
                    std::lock_guard<std::mutex> hold(Lock);
                    Heard.push_back(line);
                }
                Answer(line);
            }
            auto const now = std::chrono::steady_clock::now();
            if (Rings && !Answered && now - last_ring > std::chrono::milliseconds(500)) {
                Say("\r\nRING\r\n");
                last_ring = now;
            }
        }
    }
    int Master = -1;
    std::thread Runner;
    std::atomic<bool> Stop{false};
    std::mutex Lock;
    std::vector<std::string> Heard;
    int Detections = 0;
    bool LastIgnored = false;
    bool Answered = false;
};

} // namespace serial_test
