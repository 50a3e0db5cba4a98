#pragma once
// Weak references to objects and components. A reference to something destroyed
// (or never set) reads as empty; using an empty one throws MissingReference,
// which the engine's single dispatch point catches so the handler just ends.
#include <memory>
#include <stdexcept>
#include <string>

namespace ch {

struct MissingReference : std::runtime_error {
    MissingReference() : std::runtime_error("missing reference") {}
};

struct Liveness {
    bool alive = true;
};
using LifeToken = std::shared_ptr<Liveness>;

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? p->lifeToken() : nullptr) {}

    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return required(); }
    T& operator*() const { return *required(); }
    explicit operator bool() const { return get() != nullptr; }
    T* required() const {
        T* p = get();
        if (!p) throw MissingReference();
        return p;
    }

private:
    T* ptr_ = nullptr;
    LifeToken life_;
};

}  // namespace ch
