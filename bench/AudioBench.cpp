// Audio costs: what asking for the clips at start costs the main thread (the
// budget is ~100 ms; the music is made on the worker), what each clip costs to
// make, and one device callback of a busy level (music, truck, one-shots).
#include <benchmark/benchmark.h>

#include <chrono>

#include "core/audio/AudioLibrary.h"
#include "core/audio/ClipSynth.h"
#include "core/audio/Mixer.h"

namespace {

// Main-thread cost of prepareAll plus asking for both musics, as the first scene does.
void BM_AudioStartOnMainThread(benchmark::State& state) {
    for (auto _ : state) {
        ch::AudioLibrary::prepareAll();
        benchmark::DoNotOptimize(ch::AudioLibrary::get("menu_music"));
        benchmark::DoNotOptimize(ch::AudioLibrary::get("level_music"));
    }
}
BENCHMARK(BM_AudioStartOnMainThread)->Unit(benchmark::kMillisecond)->Iterations(1);

// A clip's first use when the worker has not made it yet.
void BM_ClickFirstUse(benchmark::State& state) {
    ch::synth::Context ctx;
    for (auto _ : state) benchmark::DoNotOptimize(ch::synth::click(ctx));
}
BENCHMARK(BM_ClickFirstUse)->Unit(benchmark::kMicrosecond);

template <std::vector<float> (*Make)(const ch::synth::Context&)>
void BM_MakeClip(benchmark::State& state) {
    ch::synth::Context ctx;
    for (auto _ : state) benchmark::DoNotOptimize(Make(ctx));
}
BENCHMARK_TEMPLATE(BM_MakeClip, ch::synth::engine)->Name("BM_MakeClip/engine")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_MakeClip, ch::synth::skid)->Name("BM_MakeClip/skid")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_MakeClip, ch::synth::wind)->Name("BM_MakeClip/wind")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_MakeClip, ch::synth::finish)->Name("BM_MakeClip/finish")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_MakeClip, ch::synth::menuMusic)
    ->Name("BM_MakeClip/menu_music (worker thread)")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_TEMPLATE(BM_MakeClip, ch::synth::levelMusic)
    ->Name("BM_MakeClip/level_music (worker thread)")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// One 1024-frame callback with music, four truck loops (spatial, pitched) and
// eight one-shots going.
void BM_MixCallback(benchmark::State& state) {
    ch::Mixer m(ch::AudioLibrary::kSampleRate);
    auto play = [&](const char* clip, bool loop, bool spatial, float pitch) {
        ch::VoiceParams p;
        p.buffer = ch::AudioLibrary::wait(clip);
        p.loop = loop;
        p.spatial = spatial;
        p.pitch = pitch;
        p.position = ch::vec3(3, 0, 8);
        m.play(p);
    };
    play("level_music", true, false, 1.0f);
    for (const char* c : {"engine", "skid", "wind", "brake"}) play(c, true, true, 1.37f);
    for (int i = 0; i < 8; ++i) play("finish", true, false, 1.0f);
    std::vector<float> out(1024 * 2);
    for (auto _ : state) {
        m.mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixCallback)->Unit(benchmark::kMicrosecond);

}  // namespace
