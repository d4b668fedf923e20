#include "platform/scene/asset_rules.h"

#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"
#include "platform/render/visuals.h"
#include "platform/scene/content_check.h"

namespace lk {

namespace {

// Captures are made at run time, so their names never name a file.
bool names_a_file(const std::string& path) {
    return !path.empty() && path.rfind("@capture/", 0) != 0;
}

void need_file(const Component& c, const char* field, const std::string& path, ContentCheck& check) {
    if (names_a_file(path) && !check.content_file_exists(path))
        check.error(c, field, "no file \"" + path + "\" in the content folder");
}

}  // namespace

void register_asset_rules() {
    auto& r = Registry::instance();
    r.add_content_rule<Sprite>(
        "image on disk", [](const Sprite& s, ContentCheck& check) { need_file(s, "image", s.image, check); });
    r.add_content_rule<Image>(
        "image on disk", [](const Image& s, ContentCheck& check) { need_file(s, "image", s.image, check); });
    r.add_content_rule<AudioSource>("clip on disk", [](const AudioSource& s, ContentCheck& check) {
        need_file(s, "clip", s.clip, check);
    });
}

}  // namespace lk
