/*
 * Turns an ad format into its lower-case word, or "?" for unlisted values.
 */
#include "core/AdCreative.h"

namespace ch {

const char* formatName(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Video: return "video";
    }
    return "?";
}

}  // namespace ch
