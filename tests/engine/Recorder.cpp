#include "engine/Recorder.h"

#include "core/Registry.h"

namespace ch::test {

std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
}

Routine Recorder::ticker() {
    for (int i = 0; i < 3; ++i) {
        log().push_back(label + ".tick" + std::to_string(i));
        co_await waitSeconds(0.5);
    }
    co_await nextFrame();
    log().push_back(label + ".tickdone");
}

static const Registration<Recorder> reg("TestRecorder", [](auto& c) {
    c.field("label", &Recorder::label)
        .field("other", &Recorder::other)
        .field("logUpdates", &Recorder::logUpdates)
        .field("wakeOther", &Recorder::wakeOther)
        .handler("ping", &Recorder::ping)
        .invokes("ping")
        .handler("pingOther", &Recorder::pingOther)
        .handler("later", &Recorder::later);
});

}  // namespace ch::test
