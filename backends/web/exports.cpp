// The functions the page's JavaScript calls (kept by EMSCRIPTEN_KEEPALIVE). Each hands its event to the
// current backend, which passes it to the game at the next frame.
#include <emscripten/emscripten.h>

#include <string>

#include "backends/web/web_backend.h"
#include "platform/log/log.h"

using lk::web::WebBackend;

extern "C" {

EMSCRIPTEN_KEEPALIVE void lk_web_pointer(int kind, float x, float y, int button) {
    if (auto* b = WebBackend::current()) b->pointer(kind, x, y, button);
}

EMSCRIPTEN_KEEPALIVE void lk_web_back_key() {
    if (auto* b = WebBackend::current()) b->back_key();
}

EMSCRIPTEN_KEEPALIVE void lk_web_key(int key, int down) {
    if (auto* b = WebBackend::current()) b->key(key, down != 0);
}

EMSCRIPTEN_KEEPALIVE void lk_web_page_paused(int paused) {
    if (auto* b = WebBackend::current()) b->set_page_paused(paused != 0);
}

EMSCRIPTEN_KEEPALIVE void lk_web_touches(int fingers) {
    if (auto* b = WebBackend::current()) b->touches(fingers);
}

EMSCRIPTEN_KEEPALIVE void lk_web_picked(int id, int closing, int year, int month, int day, int hour,
                                        int minute, int second) {
    if (auto* b = WebBackend::current())
        b->picked(id, closing != 0, {year, month, day, hour, minute, second});
}

EMSCRIPTEN_KEEPALIVE void lk_web_answer(int id, int code, const char* body, const char* error) {
    if (auto* b = WebBackend::current()) b->answer(id, code, body ? body : "", error ? error : "");
}

// Name and argument come with their lengths in bytes: a NUL inside either is part of it, never its end.
EMSCRIPTEN_KEEPALIVE void lk_web_host_call(const char* method, int method_bytes, const char* argument,
                                           int argument_bytes, int has_argument) {
    auto* b = WebBackend::current();
    if (!b) {
        lk::log::warning("host call ignored: the game is not running");
        return;
    }
    auto whole = [](const char* p, int n) {
        return p && n > 0 ? std::string(p, static_cast<std::size_t>(n)) : "";
    };
    b->host_call({whole(method, method_bytes), whole(argument, argument_bytes), has_argument != 0});
}
}
