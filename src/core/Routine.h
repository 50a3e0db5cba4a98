/*
 * Wraps a coroutine handle in a move-only owner that destroys the coroutine with itself. An
 * awaiter stores the delay in the promise and suspends; whoever resumes the handle reads it there.
 */
#pragma once
// Step-wise routines (C++20 coroutines) that wait a frame or some seconds of
// game time:   Routine typeOut() { for (...) { ...; co_await waitSeconds(0.05f); } }
#include <coroutine>
#include <exception>
#include <utility>

namespace ch {

class Routine {
public:
    struct promise_type {
        double waitSeconds = 0;  // < 0: wait one frame
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // The body does not start until the first resume.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Staying suspended at the end keeps the promise, and an exception stored in it, readable
        // until the handle is destroyed.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }
    // The caller must now destroy the handle.
    Handle release() { return std::exchange(h_, {}); }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

struct WaitAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waitSeconds = seconds; }
    void await_resume() const noexcept {}
};
inline WaitAwaiter nextFrame() { return {-1.0}; }
// Negative values mean one frame, so -0.5 becomes 0 seconds.
inline WaitAwaiter waitSeconds(double s) { return {s < 0 ? 0 : s}; }

}  // namespace ch
