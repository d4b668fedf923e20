#pragma once
// The functions the page's JavaScript libraries (backends/web/js/*.js) give the C++ side. Strings are
// zero-terminated UTF-8 and only read during the call; ids of textures and requests are > 0.
#include <cstdint>

extern "C" {

// --- drawing (library_gl.js)
// Makes the WebGL context on the page's canvas; false when the browser has none.
bool lk_gl_start();
// Sets the canvas's pixel size from its shown size and the device pixel ratio; writes it to w, h.
void lk_gl_fit(int* w, int* h);
// Starts a frame of w x h pixels: black everywhere, drawing clipped to the view rectangle.
void lk_gl_begin(int w, int h, int clip_x, int clip_y, int clip_w, int clip_h);
// Draws `count` vertices of triangles (x, y in canvas pixels, u, v, r, g, b, a each) with a texture
// (0: plain white).
void lk_gl_triangles(int texture, const float* vertices, int count);
// Ends the frame; a pending frame read (tests) happens here.
void lk_gl_end();
// An image of the content folder rasterised at w x h pixels (its own size when 0); 0 when unknown.
int lk_gl_image_texture(const char* path, int w, int h);
// Pictures asked for (lk_gl_image_texture) that the page is still decoding: until then their textures
// are see-through, and the page redraws (lk_web_redraw) as each comes in.
int lk_gl_pending();
// A white dot with a soft rim.
int lk_gl_soft_dot();
// The width in pixels of one line of text in the page's font of `px` pixels.
double lk_gl_text_width(const char* text, int px, bool bold);
// Laid-out lines of text (separated by newlines) in white on a clear block of w x h pixels: each line
// placed by its width for `align` (0 left, 1 centre, 2 right), `line_height` below the one before.
int lk_gl_lines_texture(const char* lines, const int* widths, int count, int px, bool bold, int align,
                        int line_height, int w, int h);
// A copy of a rectangle of the frame just drawn (top-left origin).
int lk_gl_capture(int x, int y, int w, int h);
void lk_gl_delete(int texture);
// The image's own size in pixels; false when the page has no such image.
bool lk_image_size(const char* path, float* w, float* h);

// --- sound (library_audio.js)
void lk_audio_play(int source, const char* clip, float volume, float pitch, bool loop);
void lk_audio_stop(int source);
void lk_audio_volume(int source, float volume);
bool lk_audio_playing(int source);
void lk_audio_pause(bool paused);

// --- the page (library_page.js)
void lk_page_log(int level, const char* line);
// Reads the page's settings: whether this is the package build, and whether the store for saves works.
bool lk_page_package_build();
bool lk_page_storage_ok();
void lk_page_open_url(const char* address);
void lk_page_cursor(const char* image, int hot_x, int hot_y);
void lk_page_dialog(int id, const char* title, const char* message, const char* buttons);
// A date (time false) or time picker starting at the value given; answers through lk_web_picked.
void lk_page_picker(int id, bool time, int year, int month, int day, int hour, int minute, int second);
void lk_page_fetch(int id, const char* url, int timeout_ms);
// Starts passing the canvas's pointer events and the back key (Escape) to the exports.
void lk_page_listen();
// Tells the page the game has drawn its first frame (the loading screen goes).
void lk_page_ready();
// Tells the page the game cannot run, with the reason shown to the player.
void lk_page_fail(const char* message);

// --- the host page's library (library_bridge.js)
void lk_bridge_SyncFiles();
void lk_bridge_gd_ad_fun();
void lk_bridge_gd_mid_ad_fun();
void lk_bridge_send_message_fun(const char* object, const char* name, const char* value);
void lk_bridge_gd_RV_ad_fun();
}
