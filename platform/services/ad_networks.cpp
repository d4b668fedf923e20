/*
 * Maps the ad enums to text spelled like their enumerators; the results are string literals, so
 * callers never free them.
 */
#include "platform/services/ad_networks.h"

namespace lk {

const char* to_string(AdFormat format) {
    switch (format) {
        case AdFormat::interstitial:
            return "interstitial";
        case AdFormat::rewarded:
            return "rewarded";
        case AdFormat::rewarded_interstitial:
            return "rewarded_interstitial";
        case AdFormat::app_open:
            return "app_open";
        case AdFormat::banner:
            return "banner";
    }
    // Reached only by a value matching no enumerator; without a default case, compilers can warn
    // about an unhandled format.
    return "?";
}

const char* to_string(AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::loaded:
            return "loaded";
        case AdOutcome::completed:
            return "completed";
        case AdOutcome::skipped:
            return "skipped";
        case AdOutcome::failed:
            return "failed";
    }
    return "?";
}

}  // namespace lk
