#pragma once
// A fresh folder for one test's store files, removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ch::test {

class PrefTestDir {
public:
    PrefTestDir() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/crudehaul-prefs-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = buf.data();
    }
    ~PrefTestDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) out.push_back(e.path().filename().string());
        return out;
    }

private:
    std::filesystem::path dir_;
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// What a fresh process would find on disk at this moment: the store file and its
// WAL copied under another name (the running store keeps its file locked).
// Returns the copy's path; open it as any reader would.
inline std::string copyOnDisk(const std::string& path, const std::string& copy) {
    for (const char* suffix : {"", "-wal"}) {
        std::error_code ec;
        std::filesystem::remove(copy + suffix, ec);
        if (std::filesystem::exists(path + suffix)) writeBytes(copy + suffix, readBytes(path + suffix));
    }
    return copy;
}

}  // namespace ch::test
