/*
 * Carries out what the game asks of the desktop, with every service working on one shared
 * DesktopState. Dialog answers and early picture refusals are queued in its deliveries, so a
 * caller's callback does not run inside the call that asked. Decoded pictures take a longer way,
 * through a job whose completion puts the texture in the cache and then answers. Paths that need a
 * display or a renderer check for it first and fall back to a logged line, a default or an error.
 */
#include "backends/sdl/services.h"

#include <algorithm>
#include <cctype>

#include "backends/sdl/textures.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/picture_header.h"

namespace lk::sdl {

namespace {

// SDL allocates the path and hands over ownership, so it is copied and then released with
// SDL_free. When SDL has no folder to offer, the working directory serves.
std::string pref_path() {
    char* p = SDL_GetPrefPath("Latchkey", "latchkey");
    if (!p) return ".";
    std::string out(p);
    SDL_free(p);
    return out;
}

}  // namespace

void DesktopDialogs::show(DialogKind kind, const std::string& title, const std::string& message,
                          const std::vector<std::string>& given, std::function<void(int)> answer) {
    auto labels = buttons_for(kind, given);
    // The last button is the cancel answer: closing the box or Escape gives it.
    int cancel = static_cast<int>(labels.size()) - 1;
    // Starting from cancel means a dialog that is not shown, fails or closes without a button
    // still gives an answer. With three labels that answer is 2.
    int result = cancel;
    if (state_.offscreen) {
        log::warning("dialog \"" + title + "\" not shown: no display; answered " + std::to_string(cancel));
    } else {
        std::vector<SDL_MessageBoxButtonData> buttons;
        for (int i = 0; i < static_cast<int>(labels.size()); ++i) {
            Uint32 flags = 0;
            if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
            if (i == cancel) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            // The button data borrows its text from labels, which must stay unchanged until the
            // message box returns. The id is the label's index, so the pressed id is already the
            // answer.
            buttons.push_back({flags, i, labels[static_cast<std::size_t>(i)].c_str()});
        }
        SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                state_.window,
                                title.c_str(),
                                message.c_str(),
                                static_cast<int>(buttons.size()),
                                buttons.data(),
                                nullptr};
        int pressed = -1;
        if (SDL_ShowMessageBox(&data, &pressed) != 0) {
            log::warning("dialog \"" + title + "\" could not be shown (" + SDL_GetError() + "); answered " +
                         std::to_string(cancel));
        } else if (pressed >= 0 && pressed <= cancel) {
            result = pressed;
        }
    }
    // Only the index and the moved callback are captured, as the title, message and labels are
    // gone by the time this runs.
    if (answer) state_.deliveries.push_back([answer = std::move(answer), result] { answer(result); });
}

void DesktopDialogs::pick(Picker picker, const DateTime& start, std::function<void(const DateTime&)> changed,
                          std::function<void(const DateTime&)> closed) {
    picker_.open(picker, start, std::move(changed), std::move(closed));
}

void DesktopImages::decode(const std::string& name, std::string bytes, int max_side,
                           std::function<void(const Decoded&)> done) {
    // Moves done into the queue, so decode has to return straight after calling it.
    auto refuse = [&](std::string why) {
        Decoded d;
        d.error = std::move(why);
        if (done) state_.deliveries.push_back([done = std::move(done), d] { done(d); });
    };
    if (!state_.textures) return refuse("no renderer to show pictures");
    // A refusal the header gives needs no decoder.
    if (std::string why = picture_refusal(read_picture_header(bytes), max_side); !why.empty())
        return refuse(std::move(why));
    PictureBudget b = budget;
    b.max_side = max_side;
    // The callback keeps this, so the job must not outlive the service. The renderer is tested
    // again inside because the texture cache may have gone while the picture was being decoded.
    jobs_.submit(std::move(bytes), b, [this, name, done = std::move(done)](DecodedPicture p) {
        Decoded d;
        if (!p.pixels) {
            d.error = std::move(p.error);
        } else if (!state_.textures) {
            d.error = "no renderer to show pictures";
        } else {
            // The size is read before put takes the pixels away. The texture is in the cache
            // before done runs, so the callback can already draw the picture by name.
            d.size = {static_cast<float>(p.pixels->w), static_cast<float>(p.pixels->h)};
            state_.textures->put(name, std::move(p.pixels));
            d.ok = true;
        }
        if (done) done(d);
    });
}

bool DesktopDevice::url_allowed(const std::string& address) {
    auto colon = address.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = address.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    bool web = (scheme == "http" || scheme == "https") && address.compare(colon, 3, "://") == 0 &&
               address.size() > colon + 3;
    return web || (scheme == "mailto" && address.size() > colon + 1);
}

void DesktopDevice::open_url(const std::string& address) {
    if (!url_allowed(address)) {
        log::warning("not opening \"" + address + "\": only http, https and mailto addresses are opened");
        return;
    }
    if (state_.offscreen) {
        log::debug("open url (no display): " + address);
        return;
    }
    if (SDL_OpenURL(address.c_str()) != 0) log::warning("could not open " + address + ": " + SDL_GetError());
}

void DesktopDevice::set_cursor(const std::string& image, Vec2 hot_spot) {
    if (image.empty() || !state_.textures) {
        // The default cursor is put up before the old one is freed, so SDL is never left showing a
        // freed cursor.
        SDL_SetCursor(SDL_GetDefaultCursor());
        cursor_.reset();
        return;
    }
    SurfacePtr s = state_.textures->load_surface(image);
    if (!s) {
        log::warning("cursor image not found: " + image);
        return;
    }
    // SDL refuses a hot spot outside the image, so it is pulled to the nearest edge: (40, -3) on a
    // 32 by 32 image becomes (31, 0).
    int hx = std::clamp(static_cast<int>(hot_spot.x), 0, s->w - 1);
    int hy = std::clamp(static_cast<int>(hot_spot.y), 0, s->h - 1);
    CursorPtr c(SDL_CreateColorCursor(s.get(), hx, hy));
    if (!c) {
        if (!state_.offscreen) log::warning("could not make a cursor of " + image + ": " + SDL_GetError());
        return;
    }
    SDL_SetCursor(c.get());
    cursor_ = std::move(c);  // the old cursor is freed only once it is no longer shown
}

// Gives the size of the letterboxed area in drawable pixels, which can be smaller than the
// window's whole surface.
Vec2 DesktopDevice::screen_size() {
    Viewport v = letterbox(state_.drawable_size());
    return {v.w, v.h};
}

void DesktopCapture::capture(std::function<void(const std::string&, int, int)> done) {
    state_.captures.request(std::move(done));
}

Vec2 DesktopImages::size(const std::string& image) {
    if (image.empty() || !state_.textures) return {};
    return state_.textures->natural_size(image);
}

DesktopPlatform::DesktopPlatform(DesktopState& state, std::string data_dir, HouseAdSettings ads)
    : storage_(std::make_unique<FileStorage>(data_dir.empty() ? pref_path() : std::move(data_dir))),
      audio_(state.content_dir),
      dialogs_(state),
      device_(state),
      capture_(state),
      images_(state),
      ads_(state, std::move(ads)) {
    // These are plain pointers into this object's own members, so the platform must stay where it
    // is for as long as the state's overlays are used.
    state.overlays = {&ads_, &dialogs_.picker()};
}

}  // namespace lk::sdl
