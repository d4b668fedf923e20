#pragma once
// PNG files written so that a failed write is seen with its reason: the picture library encodes into
// memory, and the file is written whole by the runtime's writer.
#include <SDL.h>

#include <string>

namespace lk::sdl {

// False with `error` set ("No space left on device", "the PNG could not be made: ...").
bool write_png_file(SDL_Surface& surface, const std::string& path, std::string& error);

}  // namespace lk::sdl
