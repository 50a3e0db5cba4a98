/*
 * Keeps delayed handler calls and suspended coroutines in one heap, ordered by due time and then
 * by queueing order. A routine runs to its first suspension when started, then goes back into the
 * heap with a new due time after each resume until it finishes or fails. The scheduler owns the
 * coroutine frames, so code that takes an entry out must requeue or destroy it.
 */
#include "core/Scheduler.h"

#include <algorithm>

#include "core/Component.h"
#include "core/Engine.h"
#include "core/Object.h"
#include "core/Registry.h"
#include "core/Time.h"

namespace ch {

namespace {
// Standard heaps keep the largest element in front, so the reversed comparison brings the earliest
// due there. With equal due times, seq 3 runs before seq 5.
bool later(const auto& a, const auto& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
}  // namespace

Scheduler::~Scheduler() {
    for (auto& e : entries_) destroy(e);
}

void Scheduler::push(Entry e) {
    entries_.push_back(std::move(e));
    std::push_heap(entries_.begin(), entries_.end(), [](auto& a, auto& b) { return later(a, b); });
}

void Scheduler::destroy(Entry& e) {
    if (e.routine) e.routine.destroy();
    e.routine = {};
}

void Scheduler::schedule(Component& c, std::string handler, double due) {
    push(Entry{due, nextSeq_++, Ref<Component>(&c), std::move(handler), {}, Time::frameCount()});
}

void Scheduler::startRoutine(Component& c, Routine r, double now) {
    auto h = r.release();
    if (!h) return;
    // A routine runs its first stretch at once, like a call.
    Engine::current().guarded(c, "routine", [&] { h.resume(); });
    if (h.done() || h.promise().error) {
        h.destroy();
        return;
    }
    // A negative wait means the next frame: the entry is due at once, but runDue passes over
    // routines queued in the current frame.
    const double wait = h.promise().waitSeconds;
    push(Entry{wait < 0 ? now : now + wait, nextSeq_++, Ref<Component>(&c), {}, h, Time::frameCount()});
}

void Scheduler::runDue(double now) {
    const uint64_t limit = nextSeq_;
    const long frame = Time::frameCount();
    auto cmp = [](auto& a, auto& b) { return later(a, b); };
    std::vector<Entry> deferred;
    while (!entries_.empty() && entries_.front().due <= now + 1e-9) {
        std::pop_heap(entries_.begin(), entries_.end(), cmp);
        Entry e = std::move(entries_.back());
        entries_.pop_back();
        // Entries made while running this batch, or routines that waited a
        // frame and were queued this very frame, wait for the next one.
        if (e.seq >= limit || (e.routine && e.frame == frame)) {
            // Held outside the heap until the loop ends, since an entry that is still due would be
            // popped again at once.
            deferred.push_back(std::move(e));
            continue;
        }
        Component* c = e.owner.get();
        if (!c) {
            destroy(e);
            continue;
        }
        Engine& engine = Engine::current();
        if (!e.routine) {
            engine.callHandler(*c, e.handler);
            continue;
        }
        // Applies to routines only; delayed calls have gone to callHandler above without this
        // test.
        if (!c->object().activeInHierarchy()) {
            destroy(e);
            continue;
        }
        engine.guarded(*c, "routine", [&] { e.routine.resume(); });
        if (e.routine.done() || e.routine.promise().error) {
            destroy(e);
            continue;
        }
        const double wait = e.routine.promise().waitSeconds;
        e.due = wait < 0 ? now : now + wait;
        e.seq = nextSeq_++;
        e.frame = frame;
        deferred.push_back(std::move(e));
    }
    for (auto& e : deferred) push(std::move(e));
}

// Stopped routines are ended here; their entries go when they come due.
void Scheduler::stopRoutinesOf(const Object& o) {
    for (auto& e : entries_) {
        if (!e.routine) continue;
        Component* c = e.owner.get();
        if (!c) continue;
        for (const Object* p = c->owner(); p; p = p->parent())
            if (p == &o) {
                destroy(e);
                // Without its handle the entry looks like a delayed call; the null owner makes
                // runDue drop it instead of calling an empty handler.
                e.owner = nullptr;
                break;
            }
    }
}

void Scheduler::dropSceneEntries() {
    const Scene* keep = &Engine::current().persistent();
    std::vector<Entry> kept;
    for (auto& e : entries_) {
        Component* c = e.owner.get();
        if (c && c->object().scene() == keep) {
            kept.push_back(std::move(e));
        } else {
            destroy(e);
        }
    }
    entries_ = std::move(kept);
    // Taking entries out of the middle can break the heap order, so it is rebuilt.
    std::make_heap(entries_.begin(), entries_.end(), [](auto& a, auto& b) { return later(a, b); });
}

}  // namespace ch
