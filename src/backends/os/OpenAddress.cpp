#include "backends/os/OpenAddress.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

extern char** environ;

namespace ch {

namespace {

std::mutex failureMutex;
std::string lastFailure;  // for the player, taken by the main thread

}  // namespace

bool openAddressExternally(const std::string& address, std::string& error) {
    if (!isOpenableAddress(address, error)) return false;

    // The opener starts with a clean signal state whatever the game ignores or blocks.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string program = "xdg-open";
    std::string arg = address;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        error = "cannot start xdg-open for \"" + printableAddress(address) + "\": " + std::strerror(rc);
        return false;
    }

    // The opener may take its time (a browser starting); the frame must not wait, and
    // no zombie may stay behind, so a small thread of its own waits for it.
    std::thread([pid, shown = printableAddress(address)] {
        int status = 0;
        pid_t r;
        do {
            r = waitpid(pid, &status, 0);
        } while (r == -1 && errno == EINTR);
        if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "crudehaul: xdg-open could not open \"%s\" (exit status %d)\n", shown.c_str(),
                         WEXITSTATUS(status));
            // xdg-open's 3: no program for the address.
            std::lock_guard lock(failureMutex);
            lastFailure = WEXITSTATUS(status) == 3 ? "Could not open the link: no web browser or store app found"
                                                   : "Could not open the link";
        }
    }).detach();
    return true;
}

std::string takeOpenFailure() {
    std::lock_guard lock(failureMutex);
    return std::exchange(lastFailure, std::string());
}

}  // namespace ch
