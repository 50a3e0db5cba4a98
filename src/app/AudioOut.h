#pragma once
// --audio-out FILE.wav: what the mixer would send to the speakers, written to
// a 16-bit stereo WAV file, a frame's worth of samples after every frame (a
// fixed 1/60 s in headless runs), so a run's sound can be measured and heard.
#include "app/Layer.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ch {

class Mixer;

class AudioOut {
public:
    // Opens the file and takes the mixer's output for itself (no device
    // pulls it meanwhile). False with a one-line reason.
    bool open(const std::string& path, Mixer& mixer, std::string& error);
    ~AudioOut();
    // Mixes and writes the samples of `realDt` seconds.
    void frame(double realDt);
    // Fills in the header's sizes; the file is complete from here on.
    bool close(std::string& error);

    long framesWritten() const { return written_; }

private:
    Mixer* mixer_ = nullptr;
    std::FILE* file_ = nullptr;
    std::string path_;
    double owed_ = 0;  // samples due but not yet mixed (parts of one)
    long written_ = 0;
    std::vector<float> mix_;
    std::vector<int16_t> pcm_;
    bool failed_ = false;
};

}  // namespace ch
