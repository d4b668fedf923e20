#include "backends/sdl/audio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "backends/sdl/pitch.h"
#include "platform/log/log.h"

namespace lk::sdl {

MixerAudio::MixerAudio(std::string content_dir) : content_dir_(std::move(content_dir)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warning(std::string("no audio device, sound is off: ") + SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::warning(std::string("no audio device, sound is off: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    channel_count_ = Mix_AllocateChannels(16);
}

MixerAudio::~MixerAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    clips_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::clip(const std::string& name, float pitch) {
    if (!(pitch > 0) || !std::isfinite(pitch) || pitch < 0.25f || pitch > 4.0f) {
        if (!warned_pitch_)
            log::warning("audio: pitch " + std::to_string(pitch) + " is not supported, playing at pitch 1");
        warned_pitch_ = true;
        pitch = 1;
    }
    int hundredths = static_cast<int>(std::lround(pitch * 100));
    auto key = std::make_pair(name, hundredths);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second.chunk.get();
    if (hundredths != 100) {
        Mix_Chunk* base = clip(name, 1);
        if (!base) return nullptr;
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        if (format != AUDIO_S16SYS && format != AUDIO_F32SYS) {
            if (!warned_pitch_)
                log::warning("audio: pitch other than 1 is not supported by this device, playing at pitch 1");
            warned_pitch_ = true;
            return base;
        }
        Clip c;
        c.samples = change_pitch(base->abuf, base->alen,
                                 format == AUDIO_S16SYS ? SampleFormat::s16 : SampleFormat::f32, channels,
                                 static_cast<float>(hundredths) / 100);
        if (c.samples.empty()) return base;
        c.chunk.reset(Mix_QuickLoad_RAW(c.samples.data(), static_cast<Uint32>(c.samples.size())));
        if (!c.chunk) return base;
        return clips_.emplace(key, std::move(c)).first->second.chunk.get();
    }
    if (missing_.count(name)) return nullptr;
    std::filesystem::path p(name);
    if (p.is_relative() && !content_dir_.empty()) p = std::filesystem::path(content_dir_) / p;
    Clip c;
    c.chunk.reset(Mix_LoadWAV(p.string().c_str()));
    if (!c.chunk) {
        missing_.insert(name);
        log::warning("sound not found: " + name + " (" + Mix_GetError() + ")");
        return nullptr;
    }
    return clips_.emplace(key, std::move(c)).first->second.chunk.get();
}

int MixerAudio::channel_for(int source) {
    if (auto it = channels_.find(source); it != channels_.end()) return it->second;
    // Take back a channel whose source has finished; else grow the mixer by one.
    for (auto it = channels_.begin(); it != channels_.end(); ++it) {
        if (!Mix_Playing(it->second)) {
            int ch = it->second;
            channels_.erase(it);
            channels_[source] = ch;
            return ch;
        }
    }
    int ch = static_cast<int>(channels_.size());
    if (ch >= channel_count_) channel_count_ = Mix_AllocateChannels(ch + 8);
    channels_[source] = ch;
    return ch;
}

void MixerAudio::play(int source, const std::string& name, float volume, float pitch, bool loop) {
    if (!open_) return;
    Mix_Chunk* chunk = clip(name, pitch);
    if (!chunk) return;
    int ch = channel_for(source);
    Mix_HaltChannel(ch);  // play restarts a source that is already playing
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        log::warning("could not play " + name + ": " + Mix_GetError());
        return;
    }
    if (paused_) Mix_Pause(ch);
}

void MixerAudio::stop(int source) {
    if (!open_) return;
    if (auto it = channels_.find(source); it != channels_.end()) Mix_HaltChannel(it->second);
}

void MixerAudio::set_volume(int source, float volume) {
    if (!open_) return;
    if (auto it = channels_.find(source); it != channels_.end())
        Mix_Volume(it->second,
                   static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool MixerAudio::playing(int source) {
    if (!open_) return false;
    auto it = channels_.find(source);
    return it != channels_.end() && Mix_Playing(it->second);
}

void MixerAudio::set_paused(bool p) {
    paused_ = p;
    if (!open_) return;
    if (p)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace lk::sdl
