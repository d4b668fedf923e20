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

EMSCRIPTEN_KEEPALIVE void lk_web_touches(int fingers) {
    if (auto* b = WebBackend::current()) b->touches(fingers);
}

EMSCRIPTEN_KEEPALIVE void lk_web_answer(int id, int code, const char* body, const char* error) {
    if (auto* b = WebBackend::current()) b->answer(id, code, body ? body : "", error ? error : "");
}

EMSCRIPTEN_KEEPALIVE void lk_web_host_call(const char* method, const char* argument, int has_argument) {
    auto* b = WebBackend::current();
    if (!b) {
        lk::log::warning("host call ignored: the game is not running");
        return;
    }
    b->host_call({method ? method : "", argument ? argument : "", has_argument != 0});
}
}
