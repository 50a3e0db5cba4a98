#pragma once
// Delayed calls by handler name and routines, both counted in game time and
// run oldest first once due. Dropped by a scene load or their owner's end.
#include <coroutine>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "core/Routine.h"

namespace ch {

class Component;
class Object;

class Scheduler {
public:
    ~Scheduler();
    void schedule(Component& c, std::string handler, double due);
    void startRoutine(Component& c, Routine r, double now);
    // Runs every entry due at `now` that existed before this call.
    void runDue(double now);
    // Drops the routines of components of `o` and its children (object off).
    void stopRoutinesOf(const Object& o);
    // Drops everything not owned by a persistent object (scene load).
    void dropSceneEntries();
    size_t pending() const { return entries_.size(); }

private:
    struct Entry {
        double due;
        uint64_t seq;
        Ref<Component> owner;
        std::string handler;                   // delayed call
        std::coroutine_handle<Routine::promise_type> routine;  // or routine
        long frame;                            // frame it was queued in
    };
    void push(Entry e);
    void destroy(Entry& e);
    std::vector<Entry> entries_;  // min-heap on (due, seq)
    uint64_t nextSeq_ = 0;
};

}  // namespace ch
