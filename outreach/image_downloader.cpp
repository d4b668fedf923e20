#include "outreach/image_downloader.h"

#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/visuals.h"
#include "platform/services/platform.h"

namespace image_downloader {

void fetch(lk::World& world, const std::string& url, lk::Image& target, const std::string& loading,
           const std::string& error, bool cache, Limits limits) {
    static unsigned fetches = 0;
    target.image = loading;
    lk::Http::Request request(url);
    request.max_bytes = limits.max_bytes;
    request.timeout_seconds = limits.timeout_seconds;
    // Each fetch gets its own name unless caching is asked for, so a new picture is never hidden by an
    // old one of the same address.
    std::string name = cache ? "@remote/" + url : "@remote/" + std::to_string(++fetches);
    lk::Ref<lk::Image> image(target);
    lk::Platform* platform = &world.platform();
    world.platform().http().get(
        request, [image, name, error, url, platform, limits](const lk::Http::Response& r) {
            lk::Image* shown = image.get();
            if (!shown) return;
            if (!r.ok) {
                lk::log::warning("image " + lk::redact_url(url) + " not loaded: " + r.error);
                shown->image = error;
                return;
            }
            // Decoding answers on a later frame; the image may be gone by then.
            platform->images().decode(
                name, r.body, limits.max_side, [image, name, error, url](const lk::Images::Decoded& d) {
                    lk::Image* still = image.get();
                    if (!still) return;
                    if (!d.ok) {
                        lk::log::warning("image " + lk::redact_url(url) + " refused: " + d.error);
                        still->image = error;
                        return;
                    }
                    still->image = name;
                });
        });
}

}  // namespace image_downloader
