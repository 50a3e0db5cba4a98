#include "platform/os/OpenAddress.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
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

// The address as it may be shown on one line of a message.
std::string printable(const std::string& address) {
    std::string out;
    for (unsigned char c : address) {
        if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out;
}

}  // namespace

bool isOpenableAddress(const std::string& address, std::string& error) {
    const std::string shown = "\"" + printable(address) + "\"";
    size_t sep = address.find("://");
    std::string scheme = sep == std::string::npos ? "" : address.substr(0, sep);
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https" && scheme != "market") {
        error = shown + ": not an http, https or market address";
        return false;
    }
    std::string rest = address.substr(sep + 3);
    bool needsHost = scheme != "market";
    if (rest.empty() || (needsHost && std::strchr("/?#", rest[0]))) {
        error = shown + ": nothing after the scheme";
        return false;
    }
    for (size_t i = 0; i < address.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(address[i]);
        if (c <= 0x20 || c >= 0x7f) {
            error = shown + ": blank, control or non-ASCII character at position " + std::to_string(i + 1);
            return false;
        }
    }
    return true;
}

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
        error = "cannot start xdg-open for \"" + printable(address) + "\": " + std::strerror(rc);
        return false;
    }

    // The opener may take its time (a browser starting); the frame must not wait, and
    // no zombie may stay behind, so a small thread of its own waits for it.
    std::thread([pid, shown = printable(address)] {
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
