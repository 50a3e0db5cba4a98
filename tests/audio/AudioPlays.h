#pragma once
// Counts the clips the game starts while it lives, through the audio seam.
#include <map>
#include <string>

#include "core/audio/AudioSystem.h"

namespace ch::test {

struct AudioPlays {
    std::map<std::string, int> oneShots, sources;
    AudioPlays() {
        Audio::setPlayObserver([this](std::string_view clip, bool oneShot) {
            ++(oneShot ? oneShots : sources)[std::string(clip)];
        });
    }
    ~AudioPlays() { Audio::setPlayObserver({}); }
    AudioPlays(const AudioPlays&) = delete;
    AudioPlays& operator=(const AudioPlays&) = delete;
    int oneShot(const std::string& clip) const { return count(oneShots, clip); }
    int source(const std::string& clip) const { return count(sources, clip); }

private:
    static int count(const std::map<std::string, int>& m, const std::string& clip) {
        auto it = m.find(clip);
        return it == m.end() ? 0 : it->second;
    }
};

}  // namespace ch::test
