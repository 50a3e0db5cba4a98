#include "game/settings/Sound3.h"

#include "core/Object.h"
#include "core/PrefStore.h"
#include "core/Ref.h"
#include "core/Registry.h"
#include "core/audio/AudioSource.h"

namespace ch {

static const Registration<Sound3> reg("Sound3", [](auto&) {});

// Only the exact value 1 mutes; anything else, absent included, plays.
void Sound3::update() {
    AudioSource* music = object().get<AudioSource>();
    if (!music) throw MissingReference();
    music->setVolume(Prefs::getInt("S") == 1 ? 0.0f : 1.0f);
}

}  // namespace ch
