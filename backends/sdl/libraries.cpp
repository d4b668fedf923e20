/*
 * Loads SDL_image, SDL_ttf and libcurl at run time and reaches them through tables of function
 * pointers, whose signatures come from the libraries' own headers by decltype. The three accessors
 * share one shape: a static table, a ready pointer and a once_flag, so the first caller does the
 * opening and later callers get the same outcome. A table is handed out only after all its symbols
 * were found and the library's own start-up call succeeded. The img and ttf wrappers turn a
 * missing library into the failure value of the call they stand for, while HTTP callers receive
 * the table itself.
 */
#include "backends/sdl/libraries.h"

#include <SDL_image.h>
#include <dlfcn.h>

#include <climits>
#include <cstring>
#include <mutex>
#include <string>

#include "backends/sdl/sdl_handles.h"
#include "platform/log/log.h"

namespace lk::sdl {

namespace {

// Copies the symbol's bits into the typed pointer instead of casting, since dlsym returns an
// object pointer and these are functions. An unknown name leaves `out` null and returns false,
// which ends the && chain in the caller.
template <class F>
bool bind(void* lib, const char* name, F& out) {
    void* symbol = dlsym(lib, name);
    static_assert(sizeof symbol == sizeof out);
    std::memcpy(&out, &symbol, sizeof out);
    return symbol != nullptr;
}

// Opens the library by its ABI name (or, in a development install, its plain name) and fills `table`
// with `fill`; false, said once, when either fails.
template <class Table, class Fill>
bool open_library(const char* what, const char* soname, const char* plain, Table& table, Fill fill) {
    // RTLD_NOW resolves the library's own symbols here, so an unusable one fails now and not in
    // the middle of a later call. No dlclose follows, so pointers put in the table stay valid
    // until the process ends.
    void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!lib) lib = dlopen(plain, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        // This describes the latest failure, so the reason logged is that of the plain name. It
        // may be null, which must not be appended to a string.
        const char* why = dlerror();
        log::error(std::string("the ") + what + " library could not be opened: " + (why ? why : soname));
        return false;
    }
    // False means either a symbol was not found or the library's start-up call failed; the log
    // line covers both.
    if (!fill(lib, table)) {
        log::error(std::string("the ") + what + " library " + soname + " could not be started");
        return false;
    }
    return true;
}

struct ImageLibrary {
    decltype(&IMG_Load_RW) load;
    decltype(&IMG_LoadPNG_RW) load_png;
    decltype(&IMG_LoadJPG_RW) load_jpg;
    decltype(&IMG_LoadSVG_RW) load_svg;
    decltype(&IMG_LoadSizedSVG_RW) load_sized_svg;
    decltype(&IMG_SavePNG_RW) save_png;
};

const ImageLibrary* images() {
    static ImageLibrary table{};
    // The table can be left half filled by a failed open, so callers go by this pointer and never
    // by the table's contents.
    static const ImageLibrary* ready = nullptr;
    static std::once_flag once;
    // Concurrent first callers wait here until the opening is over. A failure returns normally and
    // so uses up the flag: it is not tried again.
    std::call_once(once, [] {
        bool ok = open_library(
            "picture", "libSDL2_image-2.0.so.0", "libSDL2_image.so", table, [](void* l, ImageLibrary& t) {
                decltype(&IMG_Init) init = nullptr;
                // The start-up function is bound first but called last, once the table is
                // complete. IMG_Init returns a mask of the formats it has ready, so the PNG bit is
                // tested; JPEG support is not demanded here.
                return bind(l, "IMG_Init", init) && bind(l, "IMG_Load_RW", t.load) &&
                       bind(l, "IMG_LoadPNG_RW", t.load_png) && bind(l, "IMG_LoadJPG_RW", t.load_jpg) &&
                       bind(l, "IMG_LoadSVG_RW", t.load_svg) &&
                       bind(l, "IMG_LoadSizedSVG_RW", t.load_sized_svg) &&
                       bind(l, "IMG_SavePNG_RW", t.save_png) && (init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
            });
        if (ok) ready = &table;
    });
    // Set outside the once block, on each failed call, because SDL keeps one error per thread and
    // another call may have replaced it since.
    if (!ready) SDL_SetError("the picture library is missing");
    return ready;
}

struct FontLibrary {
    decltype(&TTF_OpenFontRW) open_font_rw;
    decltype(&TTF_CloseFont) close_font;
    decltype(&TTF_SizeUTF8) size_utf8;
    decltype(&TTF_FontLineSkip) line_skip;
    decltype(&TTF_RenderUTF8_Blended) render_line;
};

const FontLibrary* fonts() {
    static FontLibrary table{};
    static const FontLibrary* ready = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        bool ok = open_library(
            "font", "libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so", table, [](void* l, FontLibrary& t) {
                decltype(&TTF_Init) init = nullptr;
                // TTF_Init returns 0 for success, unlike the mask IMG_Init gives.
                return bind(l, "TTF_Init", init) && bind(l, "TTF_OpenFontRW", t.open_font_rw) &&
                       bind(l, "TTF_CloseFont", t.close_font) && bind(l, "TTF_SizeUTF8", t.size_utf8) &&
                       bind(l, "TTF_FontLineSkip", t.line_skip) &&
                       bind(l, "TTF_RenderUTF8_Blended", t.render_line) && init() == 0;
            });
        if (ok) ready = &table;
    });
    if (!ready) SDL_SetError("the font library is missing");
    return ready;
}

}  // namespace

namespace img {
bool open() {
    return images() != nullptr;
}
SDL_Surface* load(SDL_RWops* rw, int free_source) {
    if (const ImageLibrary* l = images()) return l->load(rw, free_source);
    // With free_source set, the stream is handed over whatever the outcome, so it must be closed
    // here too or it would leak.
    if (free_source && rw) SDL_RWclose(rw);
    return nullptr;
}
// The format loaders take no free_source: the stream stays the caller's to close, whether or not
// the picture loads.
SDL_Surface* load_png(SDL_RWops* rw) {
    const ImageLibrary* l = images();
    return l ? l->load_png(rw) : nullptr;
}
SDL_Surface* load_jpg(SDL_RWops* rw) {
    const ImageLibrary* l = images();
    return l ? l->load_jpg(rw) : nullptr;
}
SDL_Surface* load_svg(SDL_RWops* rw) {
    const ImageLibrary* l = images();
    return l ? l->load_svg(rw) : nullptr;
}
SDL_Surface* load_sized_svg(SDL_RWops* rw, int width, int height) {
    const ImageLibrary* l = images();
    return l ? l->load_sized_svg(rw, width, height) : nullptr;
}
int save_png(SDL_Surface* surface, SDL_RWops* rw, int free_destination) {
    const ImageLibrary* l = images();
    if (l) return l->save_png(surface, rw, free_destination);
    if (free_destination) SDL_RWclose(rw);
    return -1;
}
}  // namespace img

namespace ttf {
TTF_Font* open_font(std::string_view bytes, int px) {
    const FontLibrary* l = fonts();
    // SDL takes the length as an int, so a larger size would be cut by the cast below.
    if (!l || bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 passes the stream to the font library, which closes it with the font, or at once if
    // the opening fails.
    return rw ? l->open_font_rw(rw, 1, px) : nullptr;
}
void close_font(TTF_Font* font) {
    // A font exists only once the library was opened.
    if (font) fonts()->close_font(font);
}
// A null font gives -1 and leaves w and h unwritten, so check the result before using them.
int size_utf8(TTF_Font* font, const char* text, int* w, int* h) {
    return font ? fonts()->size_utf8(font, text, w, h) : -1;
}
int line_skip(TTF_Font* font) {
    return font ? fonts()->line_skip(font) : 0;
}
SDL_Surface* render_line(TTF_Font* font, const char* text, SDL_Color color) {
    return font ? fonts()->render_line(font, text, color) : nullptr;
}
}  // namespace ttf

// Goes through the wrapper so that a font is closed by the same loaded library that opened it.
void SdlDeleter::operator()(TTF_Font* p) const {
    ttf::close_font(p);
}

const HttpLibrary* http_library() {
    static HttpLibrary table{};
    static const HttpLibrary* ready = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        bool ok = open_library("HTTP", "libcurl.so.4", "libcurl.so", table, [](void* l, HttpLibrary& t) {
            decltype(&curl_global_init) init = nullptr;
            // As above, the global start comes last, after all lookups, and runs once under the
            // flag. Failure leaves `ready` null and sets no SDL error, so null is the only sign a
            // caller gets.
            return bind(l, "curl_global_init", init) && bind(l, "curl_multi_init", t.multi_init) &&
                   bind(l, "curl_multi_cleanup", t.multi_cleanup) &&
                   bind(l, "curl_multi_add_handle", t.multi_add_handle) &&
                   bind(l, "curl_multi_remove_handle", t.multi_remove_handle) &&
                   bind(l, "curl_multi_perform", t.multi_perform) &&
                   bind(l, "curl_multi_info_read", t.multi_info_read) &&
                   bind(l, "curl_easy_init", t.easy_init) && bind(l, "curl_easy_cleanup", t.easy_cleanup) &&
                   bind(l, "curl_easy_setopt", t.easy_setopt) &&
                   bind(l, "curl_easy_getinfo", t.easy_getinfo) &&
                   bind(l, "curl_easy_strerror", t.easy_strerror) && bind(l, "curl_url", t.url) &&
                   bind(l, "curl_url_set", t.url_set) && bind(l, "curl_url_get", t.url_get) &&
                   bind(l, "curl_url_cleanup", t.url_cleanup) && bind(l, "curl_free", t.free) &&
                   init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        });
        if (ok) ready = &table;
    });
    return ready;
}

}  // namespace lk::sdl
