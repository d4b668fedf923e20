/*
 * Passes the game's service calls to the page's JavaScript and shapes what comes back. Sound,
 * cursor and host calls go straight through. Dialogs, pickers and fetches take an id from the
 * shared WebState, store their callbacks under it and only then call the page, so that an answer
 * carrying the id finds them. Quitting and captures only leave a mark in that state.
 */
#include "backends/web/services.h"

#include <algorithm>
#include <cmath>

#include "backends/web/js_calls.h"
#include "backends/web/textures.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"

namespace lk::web {

// ---------------------------------------------------------------- sound

std::string WebAudio::shipped_clip(const std::string& clip) {
    auto dot = clip.rfind('.');
    auto slash = clip.rfind('/');
    // A dot before the last slash belongs to a folder, so "a.b/c" has no extension and comes back
    // unchanged.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return clip;
    std::string ext = clip.substr(dot);
    for (auto& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only the extension is compared in lower case; the rest keeps its case, so "a/B.WAV" becomes
    // "a/B.ogg".
    return ext == ".wav" ? clip.substr(0, dot) + ".ogg" : clip;
}

void WebAudio::play(int source, const std::string& clip, float volume, float pitch, bool loop) {
    // Written as a negated range so that NaN, which fails both comparisons, also falls back to
    // pitch 1.
    if (!(pitch >= 0.25f && pitch <= 4.0f)) {
        if (!warned_pitch_)
            log::warning("audio: pitch " + std::to_string(pitch) + " is not supported, playing at pitch 1");
        warned_pitch_ = true;
        pitch = 1;
    }
    lk_audio_play(source, shipped_clip(clip).c_str(), std::clamp(volume, 0.0f, 1.0f), pitch, loop);
}

void WebAudio::stop(int source) {
    lk_audio_stop(source);
}

void WebAudio::set_volume(int source, float volume) {
    lk_audio_volume(source, std::clamp(volume, 0.0f, 1.0f));
}

bool WebAudio::playing(int source) {
    return lk_audio_playing(source);
}

void WebAudio::set_paused(bool paused) {
    paused_ = paused;
    lk_audio_pause(paused);
}

// ---------------------------------------------------------------- dialogs

void WebDialogs::show(DialogKind kind, const std::string& title, const std::string& message,
                      const std::vector<std::string>& given, std::function<void(int)> answer) {
    auto labels = buttons_for(kind, given);
    // Labels travel as one text split at the unit separator, which no label holds.
    std::string joined;
    for (auto& l : labels) {
        if (!joined.empty()) joined += '\x1f';
        // A separator inside a label would split it into two buttons, so it is sent as a space.
        for (char c : l)
            joined += c == '\x1f' ? ' ' : c;
    }
    // With three labels this is 2: presses 0 to 2 pass through, while -1 or 3 gives 2.
    int last = static_cast<int>(labels.size()) - 1;
    int id = state_.next_id++;
    state_.waiting[id] = [answer = std::move(answer), last](int pressed, const std::string&,
                                                            const std::string&) {
        // Closing the box without a button (Escape) gives the last, cancelling answer.
        int result = pressed >= 0 && pressed <= last ? pressed : last;
        if (answer) answer(result);
    };
    lk_page_dialog(id, title.c_str(), message.c_str(), joined.c_str());
}

void WebDialogs::pick(Picker picker, const DateTime& start, std::function<void(const DateTime&)> changed,
                      std::function<void(const DateTime&)> closed) {
    // An invalid start opens the picker at 1 January 2000.
    DateTime v = start.valid() ? start : DateTime{2000, 1, 1};
    int id = state_.next_id++;
    state_.pickers[id] = {std::move(changed), std::move(closed)};
    lk_page_picker(id, picker == Picker::time, v.year, v.month, v.day, v.hour, v.minute, v.second);
}

// ---------------------------------------------------------------- device

void WebDevice::open_url(const std::string& address) {
    if (address.empty()) return;
    lk_page_open_url(address.c_str());
}

void WebDevice::quit() {
    // Only raises a flag, so the caller carries on after this returns.
    state_.quit = true;
}

void WebDevice::set_cursor(const std::string& image, Vec2 hot_spot) {
    // An unknown image has size (0,0) and leaves the cursor as it was; an empty name skips the
    // check and still reaches the page.
    if (!image.empty() && state_.textures && state_.textures->natural_size(image) == Vec2{}) {
        log::warning("cursor image not found: " + image);
        return;
    }
    lk_page_cursor(image.c_str(), static_cast<int>(hot_spot.x), static_cast<int>(hot_spot.y));
}

Vec2 WebDevice::screen_size() {
    // The size of the letterboxed view, not of the whole canvas, to match the area the painter
    // draws into.
    Viewport v = letterbox(state_.canvas);
    return {v.w, v.h};
}

void WebCapture::capture(std::function<void(const std::string&, int, int)> done) {
    state_.captures.request(std::move(done));
}

Vec2 WebImages::size(const std::string& image) {
    if (image.empty() || !state_.textures) return {};
    return state_.textures->natural_size(image);
}

// ---------------------------------------------------------------- host page

void WebHost::SyncFiles() {
    lk_bridge_SyncFiles();
}
void WebHost::gd_ad_fun() {
    lk_bridge_gd_ad_fun();
}
void WebHost::gd_mid_ad_fun() {
    lk_bridge_gd_mid_ad_fun();
}
void WebHost::send_message_fun(const std::string& object, const std::string& name, const std::string& value) {
    lk_bridge_send_message_fun(object.c_str(), name.c_str(), value.c_str());
}
void WebHost::gd_RV_ad_fun() {
    lk_bridge_gd_RV_ad_fun();
}

// ---------------------------------------------------------------- http

void FetchHttp::get(const Request& request, Done done) {
    int id = state_.next_id++;
    // Copied because the callback runs later, when the request it came from may be gone.
    std::size_t max_bytes = request.max_bytes;
    state_.waiting[id] = [done = std::move(done), max_bytes](int status, const std::string& body,
                                                             const std::string& error) {
        Response r;
        r.status = status > 0 ? status : 0;
        // A body over the limit is dropped whole, not cut, though the status is still reported;
        // one of exactly max_bytes passes.
        if (body.size() > max_bytes) {
            r.error = "too large";
        } else {
            r.ok = error.empty() && status >= 200 && status < 300;
            // An HTTP error keeps its body: services read error answers too.
            r.body = error.empty() ? body : std::string();
            // The page's own error text wins over the status; a 404 without one reads "HTTP 404".
            r.error = r.ok ? "" : !error.empty() ? error : "HTTP " + std::to_string(status);
        }
        if (done) done(r);
    };
    // Bounded before the conversion to int: the hour's limit gives 3,600,000 ms, which fits, and a
    // zero, negative or NaN timeout becomes 1 ms.
    double seconds = request.timeout_seconds > 0 ? std::min(request.timeout_seconds, 3600.0) : 0.001;
    lk_page_fetch(id, request.url.c_str(), static_cast<int>(seconds * 1000));
}

// The services given `state` share that one object, and those shown here keep a reference, so it
// must outlive the platform.
WebPlatform::WebPlatform(WebState& state, std::string data_dir)
    : storage_(std::move(data_dir)),
      dialogs_(state),
      device_(state),
      capture_(state),
      http_(state),
      images_(state),
      ads_(state.deliveries, "the web page") {}

}  // namespace lk::web
