#include "settings/Sound3.h"

#include "platform/Object.h"
#include "platform/PrefStore.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/audio/AudioSource.h"

namespace ch {

static const Registration<Sound3> reg("Sound3", [](auto&) {});

// Only the exact value 1 mutes; anything else, absent included, plays.
void Sound3::update() {
    AudioSource* music = object().get<AudioSource>();
    if (!music) throw MissingReference();
    music->setVolume(Prefs::getInt("S") == 1 ? 0.0f : 1.0f);
}

}  // namespace ch
