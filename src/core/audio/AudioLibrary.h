#pragma once
// The game's clips by name ("click", "engine", ...), all synthesised by the
// game itself. Effects take a few milliseconds and are made on first use (or
// ahead on the worker thread by prepareAll); the two musics take a good part
// of a second and are always made on the worker, so asking for one never holds
// up a frame: its buffer turns ready a moment later and plays from then.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/audio/Mixer.h"
#include "core/audio/SampleBuffer.h"

namespace ch {

class AudioLibrary {
public:
    static constexpr int kSampleRate = 44100;

    // Whether `name` is one of the game's clips (the scene loader rejects others).
    static bool has(std::string_view name);
    static const std::vector<std::string>& names();
    // Whether the clip is meant to loop seamlessly (engine, skid, wind, rain, dust, music).
    static bool loops(std::string_view name);
    // Music, the cue it steps back for (the finish jingle), or an effect.
    static VoiceRole role(std::string_view name);

    // The clip's buffer, shared by every voice playing it; nullptr for an unknown name.
    // Music may not be ready yet (see SampleBuffer::isReady).
    static std::shared_ptr<const SampleBuffer> get(std::string_view name);
    // Like get, but waits until the samples are in (tests, tools).
    static std::shared_ptr<const SampleBuffer> wait(std::string_view name);
    // Queues the clips the game opens with for the worker thread, effects
    // first, and returns at once (the desktop app calls it at start so no
    // first use costs a frame). The level music is made when a level asks.
    static void prepareAll();
    // Makes every clip now and keeps them all for the rest of the run, so a
    // recording sounds the same every time (--audio-out, tests).
    static void makeAndKeepAll();
    // Lets go of the songs no voice plays, bar the one asked for last. Called
    // from the game's thread as it pumps the audio.
    // True if it let one go.
    static bool releaseIdle();
};

}  // namespace ch
