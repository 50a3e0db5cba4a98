/*
 * Encodes the picture to PNG in memory, then stores the bytes in one of two ways. An existing path
 * that is not a regular file is written directly; otherwise the bytes go to a temporary file that
 * is renamed over the target. Encoding comes first, so a picture that cannot be encoded touches no
 * file.
 */
#include "backends/stb/PngFile.h"

#include <fcntl.h>
#include <stb/stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ch {

namespace {

// Appends instead of assigning, so the result is whole however many pieces the encoder hands over.
void collect(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// 0, or the errno of the write or close that failed. The descriptor is closed.
int writeAndClose(int fd, const std::vector<uint8_t>& bytes) {
    int err = 0;
    for (size_t done = 0; done < bytes.size() && !err;) {
        // write may take fewer bytes than asked: if 60 of 100 are taken, the next call starts at
        // byte 60 and asks for 40. An interrupted call is repeated, and a return of 0 becomes EIO
        // so that the loop ends.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += size_t(n);
        else if (n < 0 && errno == EINTR) continue;
        else err = n < 0 ? errno : EIO;
    }
    // A close error counts only when the writes succeeded, so the first cause is the one reported.
    if (::close(fd) != 0 && !err) err = errno;
    return err;
}

}  // namespace

bool writePngFile(const std::string& path, int width, int height, const uint8_t* rgba, int strideBytes,
                  std::string& error) {
    auto fail = [&](const std::string& why) {
        error = path + ": cannot write the screenshot: " + why;
        return false;
    };
    std::vector<uint8_t> png;
    if (!stbi_write_png_to_func(collect, &png, width, height, 4, rgba, strideBytes) || png.empty())
        return fail("the picture could not be encoded");

    struct stat st {};
    // stat follows symbolic links, so a link to a device takes this branch too.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return fail("it is a folder");
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return fail(std::strerror(errno));
        const int err = writeAndClose(fd, png);
        return err ? fail(std::strerror(err)) : true;
    }
    // Beside the file a symbolic link names, so the link stays a link.
    std::error_code ec;
    std::string target = path;
    if (std::filesystem::is_symlink(path, ec)) {
        const auto real = std::filesystem::weakly_canonical(path, ec);
        if (!ec) target = real.string();
    }
    // The temporary file shares the target's folder because rename cannot cross file systems; the
    // process id keeps two running games from writing the same one.
    const std::string tmp = target + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return fail(std::strerror(errno));
    if (const int err = writeAndClose(fd, png)) {
        ::unlink(tmp.c_str());
        return fail(std::strerror(err));
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        // Saved before unlink, which may change errno.
        const int err = errno;
        ::unlink(tmp.c_str());
        return fail(std::strerror(err));
    }
    return true;
}

}  // namespace ch
