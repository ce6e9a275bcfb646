// Starts a program and stops it the moment it maps a top-level window with the given title, so
// that a short-lived window can be inspected by other X clients. The watch is selected on the
// root window before the program starts: polling from outside can miss a window that lives for a
// few frames on a busy machine.
//
//   window_watch TITLE REPORT PROGRAM [ARGS...]
//
// Once the window is mapped and the program stopped, REPORT is written with "pid <pid> window
// <id>\n"; the caller inspects the window, sends SIGCONT and waits for this program, which ends
// with the program's exit status (128 + signal when it was killed). Without a window, REPORT gets
// "no window\n" when the program ends.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool titled(Display* display, Window window, const char* title) {
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name) return false;
    const bool same = std::strcmp(name, title) == 0;
    XFree(name);
    return same;
}

bool write_report(const char* path, const std::string& text) {
    // Written under another name and renamed, so the caller never reads half a line.
    const std::string temporary = std::string(path) + ".part";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) return false;
    const bool written = std::fputs(text.c_str(), file) >= 0;
    return std::fclose(file) == 0 && written && std::rename(temporary.c_str(), path) == 0;
}

bool viewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

bool stopped(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    FILE* file = std::fopen(path, "r");
    if (!file) return false;
    char state = 0;
    // The state follows the command name, which ends with the last ")".
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    const char* end = read ? std::strrchr(line, ')') : nullptr;
    if (end && end[1] == ' ') state = end[2];
    return state == 'T' || state == 't';
}

// A renderer can make the window again right after it first appears; the window counts once the
// stopped program's last requests have reached the server and it is still there.
bool survives_stop(Display* display, pid_t pid, Window window) {
    for (int i = 0; i < 100 && !stopped(pid); ++i) usleep(10000);
    usleep(100000);
    XSync(display, False);
    return viewable(display, window);
}

// A window can be gone by the time it is asked about; that is not this program's failure.
int ignore_error(Display*, XErrorEvent*) {
    return 0;
}

int exit_status(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: window_watch TITLE REPORT PROGRAM [ARGS...]\n");
        return 2;
    }
    const char* title = argv[1];
    const char* report = argv[2];
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_watch: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignore_error);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        close(ConnectionNumber(display));
        execvp(argv[3], argv + 3);
        std::perror(argv[3]);
        _exit(127);
    }

    bool found = false;
    int status = 0;
    for (;;) {
        while (!found && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            Window window = 0;
            if (event.type == CreateNotify) {
                // The title may come after the window is made: watch its properties too.
                XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask);
            } else if (event.type == MapNotify) {
                window = event.xmap.window;
            } else if (event.type == PropertyNotify && event.xproperty.atom == XA_WM_NAME) {
                window = event.xproperty.window;
            }
            if (window && viewable(display, window) && titled(display, window, title)) {
                kill(pid, SIGSTOP);
                if (survives_stop(display, pid, window))
                    found = write_report(report, "pid " + std::to_string(pid) + " window " +
                                                     std::to_string(window) + "\n");
                if (!found) kill(pid, SIGCONT);
            }
        }
        const pid_t ended = waitpid(pid, &status, found ? 0 : WNOHANG);
        if (ended == pid) break;
        pollfd watch{ConnectionNumber(display), POLLIN, 0};
        poll(&watch, 1, 20);
    }
    if (!found) write_report(report, "no window\n");
    XCloseDisplay(display);
    return exit_status(status);
}
