// One end of a null-modem cable made of a pseudo-terminal: the case holds the master side, raw and
// non-blocking, and hands the slave's name to the program that plays that end.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>

#include <string>

namespace nettest {

struct Cable_End {
    int Master = -1;
    std::string Slave;
    bool Open() {
        Master = posix_openpt(O_RDWR | O_NOCTTY);
        if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0) return false;
        Slave = ptsname(Master);
        termios mode{};
        if (tcgetattr(Master, &mode) == 0) {
            cfmakeraw(&mode);
            tcsetattr(Master, TCSANOW, &mode);
        }
        fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
        return true;
    }
};

} // namespace nettest
