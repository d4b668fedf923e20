#pragma once
// The "Android" side-menu button opens the store page of the developer whose brand the application
// carries. Brands and their pages are build settings ("menus.brand1" .. "menus.brand3", each with
// ".developer_page"), tested in that order.
#include <string>

namespace lk {
struct Settings;
}

namespace menus {

// The first brand whose token (as written, or all lower case) is part of `application_id` gives its
// page; none: `fallback`.
std::string developer_page(const lk::Settings& settings, const std::string& application_id,
                           const std::string& fallback);

// The video site's watch page of `video_id` ("menus.video_site" is the host name); "" without a
// site or a video.
std::string video_watch_page(const lk::Settings& settings, const std::string& video_id);

}  // namespace menus
