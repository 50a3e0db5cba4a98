/*
 * Looks clips up by name across the listed files and hands the one found to a ClipPlayer, which
 * does the posing. Loading happens once, by whichever of created, onEnable or play comes first,
 * and fills sets_ in the order of `clips`. From then on update feeds the player game time each
 * frame.
 */
#include "core/anim/Animation.h"

#include <cstdio>
#include <set>

#include "core/LoadError.h"
#include "core/Object.h"
#include "core/Registry.h"
#include "core/Time.h"
#include "core/anim/AnimationLibrary.h"

namespace ch {

static const Registration<Animation> reg("Animation", [](auto& c) {
    c.field("clips", &Animation::clips)
        .names("animations", ".yaml")
        .field("clip", &Animation::clip).field("playAutomatically", &Animation::playAutomatically);
});

void Animation::load() {
    // loaded_ is set only once every file is in, so a file that throws leaves it false and the
    // next call starts again from an emptied list.
    if (loaded_) return;
    sets_.clear();
    for (const std::string& file : clips) sets_.push_back(AnimationLibrary::get(file));
    loaded_ = true;
    if (!clip.empty() && !has(clip))
        throw LoadError(AnimationLibrary::pathOf(clips.empty() ? clip : clips.front()) + ": the Animation on '" +
                        object().path() + "' plays \"" + clip + "\", which none of its clip files holds");
}

void Animation::created() { load(); }

void Animation::onEnable() {
    if (!playAutomatically) return;
    load();
    if (!clip.empty()) play(clip);
    else if (!sets_.empty() && !sets_.front()->clips.empty()) play(sets_.front()->clips.front().name);
}

bool Animation::has(const std::string& name) const {
    for (const auto& s : sets_)
        if (s->find(name)) return true;
    return false;
}

void Animation::play(const std::string& name) {
    load();
    // Files are searched in listed order, so when two hold a clip of the same name the earlier
    // file wins. The set goes along with the clip because the clip points into it.
    for (const auto& s : sets_) {
        if (const AnimationClip* c = s->find(name)) {
            player_.play(object(), *c, s);
            return;
        }
    }
    std::string files;
    for (const auto& f : clips) files += (files.empty() ? "" : ", ") + f;
    const std::string message = "the Animation on '" + object().path() + "' has no clip \"" + name +
                                "\" (files: " + (files.empty() ? "none" : files) + ")";
    // A content slip: say it once, and end the handler that asked.
    static std::set<std::string> reported;
    // The message itself is the key, so another object or another clip name is still reported; the
    // throw below happens every time.
    if (reported.insert(message).second) std::fprintf(stderr, "crudehaul: %s\n", message.c_str());
    throw UnknownAnimation(message);
}

void Animation::stop() { player_.stop(); }

bool Animation::isPlaying() const { return player_.playing(); }

bool Animation::isPlaying(const std::string& name) const {
    // The player keeps its clip after stopping or ending, so the name alone would not show that it
    // is still playing.
    return player_.playing() && player_.clip() && player_.clip()->name == name;
}

std::string Animation::current() const { return player_.clip() ? player_.clip()->name : std::string(); }

void Animation::update() { player_.advance(Time::deltaTime()); }

}  // namespace ch
