#pragma once
// What a running game needs of the machine besides its services: events in, pictures out, a pace and
// a clock. Each backend (headless, desktop, web) provides one; app/backend_factory.cpp picks it, so
// the game session never knows which it runs on.
#include <string>

#include "platform/services/platform.h"

namespace lk {

class World;

class Backend {
public:
    virtual ~Backend() = default;
    virtual Platform& platform() = 0;

    // Start of a frame: answers that became due (dialogs, captures, requests) and window or page
    // events into world.input(). False once the player closed the game: the frame does not run.
    virtual bool begin_frame(World& world) = 0;
    // End of a frame: draws it where this backend draws. False once the game asked to quit.
    virtual bool end_frame(World& world) = 0;
    // The current frame as a PNG file; false with `error` set when this backend cannot draw.
    virtual bool screenshot(World& world, const std::string& path, std::string& error) = 0;

    // Frames drawn and shown so far (0 where nothing is drawn).
    virtual int frames_drawn() const { return 0; }

    // Paces a real-time loop; nothing where the caller sets the pace (tools, the browser).
    virtual void wait_for_next_frame() {}
    // Seconds on this backend's clock; a backend with no clock of its own answers the game's time.
    virtual double seconds_now(double game_seconds) { return game_seconds; }
};

}  // namespace lk
