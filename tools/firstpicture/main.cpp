// Time from exec to the first picture on the X screen, seen from outside the
// program: it starts COMMAND and reads the screen every millisecond until a
// pixel is not black. Run it on an X server whose root is black (Xvfb -br)
// and with nothing else on the screen.
//   crudehaul_firstpicture [--timeout S] -- COMMAND [ARGS...]
// Prints "first picture N.N ms after exec" and exits 0; 1 when nothing showed
// within the timeout or the command ended first; 2 for bad use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A few full-width rows across the screen: any window the size of a
// phone-shaped or larger picture crosses one of them, and a row is cheap to read.
bool anythingShows(Display* d, Window root, int w, int h) {
    for (int k = 1; k <= 7; ++k) {
        XImage* img = XGetImage(d, root, 0, h * k / 8, unsigned(w), 1, AllPlanes, ZPixmap);
        if (!img) continue;
        bool lit = false;
        for (int x = 0; x < w && !lit; ++x) lit = (XGetPixel(img, x, 0) & 0xffffff) != 0;
        XDestroyImage(img);
        if (lit) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    double timeout = 10;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc && std::sscanf(argv[i + 1], "%lf", &timeout) == 1 &&
            timeout > 0) {
            ++i;
            continue;
        }
        std::fprintf(stderr, "crudehaul_firstpicture: bad option '%s' (usage: [--timeout S] -- COMMAND [ARGS...])\n",
                     argv[i]);
        return 2;
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr, "crudehaul_firstpicture: no command (usage: [--timeout S] -- COMMAND [ARGS...])\n");
        return 2;
    }
    char** command = argv + i + 1;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "crudehaul_firstpicture: cannot open the X display (DISPLAY unset?)\n");
        return 2;
    }
    const Window root = DefaultRootWindow(d);
    const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
    if (anythingShows(d, root, w, h)) {
        std::fprintf(stderr, "crudehaul_firstpicture: the screen is not black before the start (run Xvfb with -br, "
                             "and nothing else on it)\n");
        return 2;
    }
    const double start = now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("crudehaul_firstpicture: fork");
        return 2;
    }
    if (child == 0) {
        execvp(command[0], command);
        std::fprintf(stderr, "crudehaul_firstpicture: cannot run %s: %s\n", command[0], std::strerror(errno));
        _exit(127);
    }
    int rc = 1;
    for (;;) {
        if (anythingShows(d, root, w, h)) {
            std::printf("first picture %.1f ms after exec\n", (now() - start) * 1000.0);
            rc = 0;
            break;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "crudehaul_firstpicture: %s ended before any picture showed\n", command[0]);
            return 1;
        }
        if (now() - start > timeout) {
            std::fprintf(stderr, "crudehaul_firstpicture: nothing showed within %g s\n", timeout);
            break;
        }
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(d);
    return rc;
}
