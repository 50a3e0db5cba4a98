#pragma once
// A test component that writes what the engine did to it into one log.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Routine.h"

namespace ch::test {

std::vector<std::string>& log();

class Recorder : public Component {
public:
    std::string label = "?";
    Ref<Object> other;
    void created() override {
        log().push_back(label + ".created");
        if (wakeOther) other->setActive(true);
    }
    void start() override { log().push_back(label + ".start"); }
    void update() override {
        if (logUpdates) log().push_back(label + ".update");
    }
    void triggerEnter(const std::string& tag) override { log().push_back(label + ".enter:" + tag); }
    void ping() { log().push_back(label + ".ping"); }
    void pingOther() {
        other->setActive(false);  // throws when `other` is empty: the handler ends here
        log().push_back(label + ".pingOther");
    }
    void later() { invoke("ping", 1.0f); }
    Routine ticker();
    bool logUpdates = false;
    bool wakeOther = false;  // switch `other` on from the created step
};

}  // namespace ch::test
