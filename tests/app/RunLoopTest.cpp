// The desktop's run loop on a clock the test moves and a window the test
// plays: how fast frames come in front of the player and away, when long
// frames may step the tier down, what is up before the sound starts, and a
// signal ending a run, scripted or not, with what was written saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "TierRenderer.h"
#include "app/RunLoop.h"
#include "core/Engine.h"
#include "core/PrefStore.h"
#include "core/Scene.h"
#include "core/render/RenderQuality.h"
#include "engine/EngineHarness.h"

namespace ch::test {
namespace {

using Clock = FramePacer::Clock;

struct TestClock {
    Clock::time_point t{};
    FramePacer::Timing timing() {
        return {[this] { return t; }, [this](Clock::time_point until) { t = std::max(t, until); }};
    }
    void pass(double seconds) { t += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)); }
    double seconds() const { return std::chrono::duration<double>(t.time_since_epoch()).count(); }
};

// Each frame's work takes `work` seconds of the test's clock; with `vsync` a
// picture presented waits for the next refresh; minimised, waiting for news
// takes all the time allowed (none comes).
class PlayedWindow : public Window {
public:
    PlayedWindow(TestClock& clock, double work, bool vsync) : clock_(clock), work_(work), vsync_(vsync) {}
    void poll(InputFrame& input) override {
        input.hidden = hidden;
        input.focused = focused;
        input.exposed = exposed;
        ++polls;
        if (onPoll) onPoll();
        clock_.pass(work_);
    }
    glm::ivec2 size() const override { return {1280, 720}; }
    void present() override {
        if (onPresent) onPresent();
        if (vsync_) clock_.pass(1.0 / 60.0);
    }
    bool presentWaits() const override { return vsync_; }
    bool headless() const override { return true; }
    void waitEvents(double seconds) override { clock_.pass(seconds); }

    bool hidden = false, focused = true, exposed = false;
    int polls = 0;
    std::function<void()> onPoll, onPresent;

private:
    TestClock& clock_;
    double work_;
    bool vsync_;
};

struct PlayedRun {
    PlayedRun(RunOptions options, double work, bool vsync, std::unique_ptr<Renderer> renderer = nullptr) {
        auto w = std::make_unique<PlayedWindow>(clock, work, vsync);
        window = w.get();
        Backends backends;
        backends.window = std::move(w);
        backends.renderer = renderer ? std::move(renderer) : std::make_unique<HeadlessRenderer>(true);
        options.headless = true;
        loop = std::make_unique<RunLoop>(std::move(options), prefs, std::move(backends), stats, clock.timing());
    }
    // Until `seconds` of the test's clock have gone.
    int runFor(double seconds) {
        return loop->run([this, seconds] { return clock.seconds() >= seconds; });
    }

    TestClock clock;
    PrefStore prefs;
    RunStats stats;
    PlayedWindow* window = nullptr;
    std::unique_ptr<RunLoop> loop;
};

RunOptions fixtureRun() {
    RunOptions o;
    o.contentDir = fixtureContent();
    o.bootScene = "Empty";  // a picture that does not change: drawn again only now and then
    return o;
}

// Behind another window or minimised a few frames a second will do, with or
// without a display that paces presenting; in front the display or the
// target rate sets the pace, also while the picture stands still (no
// presenting then, so no vsync to wait on).
TEST(RunLoop, FramesAwayFromThePlayerAreThrottled) {
    const struct {
        const char* what;
        bool vsync, focused, hidden, exposed;
        double framesPerSecond;
    } cases[] = {
        {"in front, no vsync", false, true, false, false, 60},
        {"in front, vsync", true, true, false, false, 60},
        {"behind another window, no vsync", false, false, false, false, 20},
        {"behind another window, vsync", true, false, false, false, 20},
        // Another window dragged across it: a picture (presented) every frame.
        {"behind another window, vsync, repainted", true, false, false, true, 20},
        {"minimised", true, true, true, false, 1 / (0.25 + 0.002)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayedRun run(fixtureRun(), 0.002, c.vsync);
        run.window->focused = c.focused;
        run.window->hidden = c.hidden;
        run.window->exposed = c.exposed;
        EXPECT_EQ(run.runFor(10.0), 0);
        EXPECT_NEAR(run.window->polls / 10.0, c.framesPerSecond, c.framesPerSecond * 0.1);
    }
}

// The frames the loop itself slows (away, 50 ms each) must not read as a
// slow tier; nor may a run that holds its tier (the player's pick, or fixed
// 1/60 s steps that must repeat) ever step.
TEST(RunLoop, LongFramesStepTheTierDownOnlyWhileSeen) {
    const struct {
        const char* what;
        double work;
        bool focused, playersTier, fixedStep, steps;
    } cases[] = {
        {"in front, 40 ms frames", 0.040, true, false, false, true},
        {"in front, 10 ms frames", 0.010, true, false, false, false},
        {"behind another window", 0.002, false, false, false, false},
        {"the player's own tier, 40 ms frames", 0.040, true, true, false, false},
        {"fixed steps, 40 ms frames", 0.040, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.playersTier) requestTier(QualityTier::High);
        RunOptions o;
        o.contentDir = gameContent();
        o.bootScene = "TestTrack";  // exhaust and weather: a picture every frame
        if (c.fixedStep) o.frames = long(8.0 / c.work);
        auto renderer = std::make_unique<TierRenderer>();
        TierRenderer& drawn = *renderer;
        PlayedRun run(o, c.work, false, std::move(renderer));
        run.window->focused = c.focused;
        EXPECT_EQ(run.runFor(8.0), 0);
        requestTier(std::nullopt);
        EXPECT_EQ(drawn.steps > 0, c.steps) << drawn.steps << " steps";
    }
}

// Before the first frame the boot scene is up; the sound device opens (and
// the clips are made) only once the first picture is presented, and once:
// a game started minimised stays silent until it is shown.
TEST(RunLoop, TheSoundStartsAfterTheFirstPictureOfTheBootScene) {
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "started minimised, shown after a second" : "started in front");
        PlayedRun run(fixtureRun(), 0.002, false);
        std::vector<std::string> log;
        run.window->hidden = minimised;
        run.window->onPoll = [&] {
            if (run.clock.seconds() >= 1.0) run.window->hidden = false;
            log.push_back("poll in " + run.loop->engine().scene().name());
        };
        run.window->onPresent = [&] { log.push_back("picture"); };
        run.loop->startSound = [&] { log.push_back("sound"); };
        EXPECT_EQ(run.runFor(2.0), 0);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), "poll in Empty");
        const auto picture = std::find(log.begin(), log.end(), "picture");
        const auto sound = std::find(log.begin(), log.end(), "sound");
        ASSERT_NE(picture, log.end());
        EXPECT_EQ(sound - log.begin(), picture - log.begin() + 1) << "the sound started at entry " << sound - log.begin();
        EXPECT_EQ(std::count(log.begin(), log.end(), "sound"), 1);
        if (minimised) {
            EXPECT_GE(std::count(log.begin(), picture, "poll in Empty"), 3) << "no frame went by minimised";
        }
    }
}

// Remembers what reached the disk.
class KeptStorage : public PrefStorage {
public:
    explicit KeptStorage(std::map<std::string, PrefValue>& disk) : disk_(disk) {}
    std::map<std::string, PrefValue> loadAll() override { return disk_; }
    bool commit(const std::map<std::string, PrefValue>& changed, std::string&) override {
        for (const auto& [k, v] : changed) disk_[k] = v;
        return true;
    }

private:
    std::map<std::string, PrefValue>& disk_;
};

// A signal just after a change, before any frame could commit it: the run
// ends there, scripted or not, with the same exit status, and the change is
// on disk.
TEST(RunLoop, ASignalEndsScriptedAndFrameLoopRunsAlikeSavingFirst) {
    for (const bool scripted : {false, true}) {
        SCOPED_TRACE(scripted ? "scripted" : "frame loop");
        std::map<std::string, PrefValue> disk;
        PrefStore prefs(std::make_unique<KeptStorage>(disk));
        RunOptions o = fixtureRun();
        o.headless = true;
        if (scripted) {
            o.script = "signal.scenario";
            o.scriptText = "frames 3\nset pref Cash int 7\nframes 5184000\n";
        } else {
            prefs.setInt("Cash", 7);
        }
        Backends backends;
        backends.window = std::make_unique<HeadlessWindow>();
        backends.renderer = std::make_unique<HeadlessRenderer>();
        RunStats stats;
        TestClock clock;
        RunLoop loop(o, prefs, std::move(backends), stats, clock.timing());
        const Engine& engine = loop.engine();
        long framesAtSignal = -1;
        EXPECT_EQ(loop.run([&] {
            if (framesAtSignal < 0 && prefs.hasKey("Cash")) framesAtSignal = engine.frameCount;
            return framesAtSignal >= 0;
        }),
                  0);
        EXPECT_EQ(engine.frameCount, framesAtSignal) << "frames ran after the signal";
        ASSERT_TRUE(disk.count("Cash"));
        EXPECT_EQ(std::get<int32_t>(disk.at("Cash")), 7);
    }
}

}  // namespace
}  // namespace ch::test
