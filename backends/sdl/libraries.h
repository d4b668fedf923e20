#pragma once
// The picture, font and HTTP libraries, opened when first needed rather than at start: a start drawn
// from cached rasters needs none of them, and each brings a dozen libraries of its own that cost a
// start more time and memory than anything it draws. Each opens once per process; when one cannot be
// opened that is said once at error level, and its calls fail as the library's own would (null, with
// SDL's error set).
#include <SDL.h>
#include <SDL_ttf.h>
#include <curl/curl.h>

#include <string_view>

namespace lk::sdl {

namespace img {
// Opens the library now (false when it cannot be); every call below opens it when needed anyway.
bool open();
SDL_Surface* load(SDL_RWops* rw, int free_source);
SDL_Surface* load_png(SDL_RWops* rw);
SDL_Surface* load_jpg(SDL_RWops* rw);
SDL_Surface* load_svg(SDL_RWops* rw);
SDL_Surface* load_sized_svg(SDL_RWops* rw, int width, int height);
int save_png(SDL_Surface* surface, SDL_RWops* rw, int free_destination);
}  // namespace img

namespace ttf {
// A font from the bytes of its file, which must outlive it.
TTF_Font* open_font(std::string_view bytes, int px);
void close_font(TTF_Font* font);
// The width and height of one line of text, as the font library's TTF_SizeUTF8 (0 on success).
int size_utf8(TTF_Font* font, const char* text, int* w, int* h);
int line_skip(TTF_Font* font);
SDL_Surface* render_line(TTF_Font* font, const char* text, SDL_Color color);
}  // namespace ttf

struct HttpLibrary {
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_url) url;
    decltype(&curl_url_set) url_set;
    decltype(&curl_url_get) url_get;
    decltype(&curl_url_cleanup) url_cleanup;
    decltype(&curl_free) free;
};
// libcurl, globally started; null when it cannot be opened.
const HttpLibrary* http_library();

}  // namespace lk::sdl
