#pragma once
// The null window of headless runs: 1280 x 720, no events, nothing shown.
#include "platform/Window.h"

namespace ch {

class HeadlessWindow : public Window {
public:
    explicit HeadlessWindow(glm::ivec2 size = {1280, 720}) : size_(size) {}
    void poll(InputFrame& input) override { (void)input; }
    glm::ivec2 size() const override { return size_; }
    void present() override {}
    bool headless() const override { return true; }

private:
    glm::ivec2 size_;
};

}  // namespace ch
