#pragma once
// The null window of headless runs: 1280 x 720, nothing shown. Tests make it
// report what a real one would: minimised or back, focus lost or regained,
// a gamepad's menu steps and presses.
#include "backends/headless/Layer.h"

#include "core/Window.h"

namespace ch {

class HeadlessWindow : public Window {
public:
    explicit HeadlessWindow(glm::ivec2 size = {1280, 720}) : size_(size) {}
    void poll(InputFrame& input) override {
        input.hidden = hidden_;
        input.focused = focused_;
        input.navStep = navStep_;
        input.navPress = navPress_;
        input.backDown = input.backDown || back_;
        navStep_ = glm::ivec2(0);
        navPress_ = back_ = false;
    }
    glm::ivec2 size() const override { return size_; }
    void present() override {}
    bool headless() const override { return true; }
    void waitEvents(double seconds) override {
        ++waits;
        waited += seconds;
    }

    // From the next poll on.
    void setHidden(bool on) { hidden_ = on; }
    void setFocused(bool on) { focused_ = on; }
    void nav(glm::ivec2 step) { navStep_ = step; }
    void navPress() { navPress_ = true; }
    void back() { back_ = true; }

    int waits = 0;        // waitEvents calls so far
    double waited = 0;    // and the seconds they allowed

private:
    glm::ivec2 size_;
    bool hidden_ = false, focused_ = true;
    glm::ivec2 navStep_{0};
    bool navPress_ = false, back_ = false;
};

}  // namespace ch
