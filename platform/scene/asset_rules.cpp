#include "platform/scene/asset_rules.h"

#include <climits>
#include <filesystem>

#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"
#include "platform/files/bounded_file.h"
#include "platform/render/picture_header.h"
#include "platform/render/raster_size.h"
#include "platform/render/visuals.h"
#include "platform/scene/content_check.h"
#include "platform/scene/draw_budget.h"

namespace lk {

namespace {

// A content picture larger than this is not read to be checked.
constexpr std::size_t kMaxPictureFileBytes = std::size_t{64} << 20;

// Captures are made at run time, so their names never name a file.
bool names_a_file(const std::string& path) {
    return !path.empty() && path.rfind("@capture/", 0) != 0;
}

void need_file(const Component& c, const char* field, const std::string& path, ContentCheck& check) {
    if (names_a_file(path) && !check.content_file_exists(path))
        check.error(c, field, "no file \"" + path + "\" in the content folder");
}

// A picture the renderer would refuse, by what its header says: not a format it reads, no size it can
// read before decoding, a bitmap past the raster limit; and a sprite drawn at its picture's own size
// past the draw budget. Only with a content folder.
void need_picture(const Component& c, const std::string& path, bool own_size, ContentCheck& check) {
    if (!names_a_file(path) || check.content_dir().empty() || !check.content_file_exists(path)) return;
    std::filesystem::path p(path);
    if (p.is_relative()) p = std::filesystem::path(check.content_dir()) / p;
    std::string bytes, error;
    if (!read_bounded_file(p.string(), kMaxPictureFileBytes, bytes, error)) {
        check.error(c, "image", "\"" + path + "\" cannot be read: " + error);
        return;
    }
    PictureHeader header = read_picture_header(bytes);
    // Any size of SVG is drawn from a raster within the limit; a bitmap is held at its own size.
    int limit = header.format == PictureFormat::svg ? INT_MAX : kMaxRaster;
    if (std::string why = picture_refusal(header, limit); !why.empty()) {
        check.error(c, "image", "\"" + path + "\": " + why);
        return;
    }
    if (!own_size) return;
    Vec2 units{header.size.x / kPixelsPerUnit, header.size.y / kPixelsPerUnit};
    if (std::string why = past_draw_budget(c.node(), units); !why.empty())
        check.error(c, "image", "at its picture's own size, " + why);
}

}  // namespace

void register_asset_rules() {
    auto& r = Registry::instance();
    r.add_content_rule<Sprite>("image on disk", [](const Sprite& s, ContentCheck& check) {
        need_file(s, "image", s.image, check);
        need_picture(s, s.image, s.size.x <= 0 && s.size.y <= 0, check);
    });
    r.add_content_rule<Image>("image on disk", [](const Image& s, ContentCheck& check) {
        need_file(s, "image", s.image, check);
        need_picture(s, s.image, false, check);
    });
    r.add_content_rule<AudioSource>("clip on disk", [](const AudioSource& s, ContentCheck& check) {
        need_file(s, "clip", s.clip, check);
    });
}

}  // namespace lk
