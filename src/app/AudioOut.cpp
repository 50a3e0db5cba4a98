#include "app/AudioOut.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "core/audio/Mixer.h"

namespace ch {

namespace {

void put16(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v & 0xff);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xff);
}
void put32(unsigned char* p, uint32_t v) {
    put16(p, v & 0xffff);
    put16(p + 2, v >> 16);
}

// The 44-byte RIFF header of 16-bit PCM.
void header(unsigned char* h, int rate, int channels, uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);
    put16(h + 22, static_cast<uint32_t>(channels));
    put32(h + 24, static_cast<uint32_t>(rate));
    put32(h + 28, static_cast<uint32_t>(rate * channels * 2));
    put16(h + 32, static_cast<uint32_t>(channels * 2));
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
}

}  // namespace

bool AudioOut::open(const std::string& path, Mixer& mixer, std::string& error) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    unsigned char h[44];
    header(h, mixer.sampleRate(), Mixer::kChannels, 0);
    if (std::fwrite(h, 1, sizeof h, file_) != sizeof h) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    mixer_ = &mixer;
    mixer.setOutputAttached(true);
    return true;
}

AudioOut::~AudioOut() {
    std::string ignored;
    close(ignored);
}

void AudioOut::frame(double realDt) {
    if (!file_ || !mixer_ || realDt <= 0) return;
    owed_ += realDt * mixer_->sampleRate();
    const int n = static_cast<int>(std::floor(owed_ + 1e-6));
    if (n <= 0) return;
    owed_ -= n;
    mix_.resize(static_cast<size_t>(n) * Mixer::kChannels);
    pcm_.resize(mix_.size());
    mixer_->mix(mix_.data(), n);
    for (size_t i = 0; i < mix_.size(); ++i)
        pcm_[i] = static_cast<int16_t>(std::lround(std::clamp(mix_[i], -1.0f, 1.0f) * 32767.0f));
    if (std::fwrite(pcm_.data(), sizeof(int16_t), pcm_.size(), file_) != pcm_.size()) failed_ = true;
    written_ += n;
}

bool AudioOut::close(std::string& error) {
    if (!file_) return true;
    if (mixer_) mixer_->setOutputAttached(false);
    unsigned char h[44];
    header(h, mixer_ ? mixer_->sampleRate() : 44100, Mixer::kChannels,
           static_cast<uint32_t>(written_ * Mixer::kChannels * 2));
    bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, file_) == sizeof h;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok) error = "cannot write " + path_ + ": " + std::strerror(errno);
    return ok;
}

}  // namespace ch
