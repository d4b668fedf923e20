/*
 * Turns sound files into stereo float clips and mixes the playing ones into the buffer SDL asks
 * for. A play request opens the device if needed, fetches the clip from a cache or decodes it, and
 * stores a voice under its source id; SDL's audio thread then pulls samples through the callback
 * and drops voices that have ended. The voices and the pause flag are shared between the two
 * threads, so changes to them are made under the device lock, while the clip cache stays on the
 * caller's side and needs none.
 */
#include "backends/sdl/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/files/bounded_file.h"
#include "platform/log/log.h"

namespace lk::sdl {

namespace {

// Holds the device's lock for a scope, so the callback never sees a voice half changed.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID d) : d_(d) {
        // Id 0 means no device was opened, so no callback thread exists and there is nothing to
        // lock.
        if (d_) SDL_LockAudioDevice(d_);
    }
    ~DeviceLock() {
        if (d_) SDL_UnlockAudioDevice(d_);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID d_;
};

struct WavDeleter {
    void operator()(Uint8* p) const { SDL_FreeWAV(p); }
};

// Reads little-endian, as RIFF stores sizes. The cast to unsigned char keeps bytes above 127 from
// being sign-extended; the caller must make sure that at + 3 lies inside the string.
std::uint32_t read_u32(const std::string& bytes, std::size_t at) {
    return std::uint32_t{static_cast<unsigned char>(bytes[at])} |
           std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 8 |
           std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 16 |
           std::uint32_t{static_cast<unsigned char>(bytes[at + 3])} << 24;
}

void write_u32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}

}  // namespace

// Walks the chunks in place and lowers each size that runs past the end. In a 100-byte file, a
// chunk at 36 claiming a million bytes has 100 - 36 - 8 = 56 left, so 56 is written back and the
// walk ends at 100. Data that starts with neither tag is left untouched.
void cut_chunks_to_file(std::string& wav) {
    constexpr std::size_t kChunkHeader = 8, kRiffHeader = 12;
    std::size_t first = 0;
    if (wav.size() >= kRiffHeader && wav.compare(0, 4, "RIFF") == 0) {
        if (read_u32(wav, 4) > wav.size() - kChunkHeader)
            write_u32(wav, 4, static_cast<std::uint32_t>(wav.size() - kChunkHeader));
        first = kRiffHeader;
    } else if (wav.size() >= 4 && wav.compare(0, 4, "WAVE") == 0) {
        first = 4;  // SDL reads a file that lacks its RIFF header too
    } else {
        return;
    }
    for (std::size_t at = first; at + kChunkHeader <= wav.size();) {
        const std::size_t left = wav.size() - at - kChunkHeader;
        std::size_t length = read_u32(wav, at + 4);
        if (length > left) {
            length = left;
            write_u32(wav, at + 4, static_cast<std::uint32_t>(length));
        }
        at += kChunkHeader + length + (length & 1);  // chunks start on even bytes
    }
}

MixerAudio::MixerAudio(std::string content_dir, bool device)
    : content_dir_(std::move(content_dir)), want_device_(device) {
    // Without a device the mixer counts as open from the start, so play() accepts voices for a
    // hand-pulled mix().
    open_ = !device;
}

// The device opens with the first sound, so a start-up that plays none never waits for it.
bool MixerAudio::available() {
    // One attempt is made per mixer: after a failure open_ stays false and later sounds return
    // here without asking SDL again.
    if (!want_device_ || tried_) return open_;
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warning(std::string("no audio device, sound is off: ") + SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &MixerAudio::callback;
    want.userdata = this;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);  // SDL converts to what the card takes
    if (!device_) {
        log::warning(std::string("no audio device, sound is off: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    open_ = true;
    // SDL opens a device paused; the callback starts running only from here, so the rest of the
    // set-up is done first.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

MixerAudio::~MixerAudio() {
    if (!device_) return;
    // Closing comes before the members are destroyed, because the callback reads voices_ until
    // then.
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL counts in bytes and mix() in frames; one stereo frame is two floats, so 8192 bytes make 1024
// frames.
void MixerAudio::callback(void* self, Uint8* stream, int bytes) {
    static_cast<MixerAudio*>(self)->mix(reinterpret_cast<float*>(stream),
                                        bytes / static_cast<int>(2 * sizeof(float)));
}

void MixerAudio::mix(float* out, int frames) {
    // SDL does not promise a cleared buffer, and voices are added to what is there, so silence is
    // written first. A paused mixer returns just that and moves no voice, so each resumes where it
    // stopped.
    std::fill(out, out + 2 * static_cast<std::ptrdiff_t>(std::max(frames, 0)), 0.0f);
    if (paused_) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        const auto& f = v.clip->frames;
        const double length = static_cast<double>(f.size() / 2);
        // An empty clip is finished at once, which also keeps a looping one from reaching fmod
        // with a length of zero.
        bool done = length <= 0;
        for (int i = 0; i < frames && !done; ++i) {
            if (v.position >= length) {
                if (!v.loop) {
                    done = true;
                    break;
                }
                // The overshoot is kept so that a loop stays in time: with 100 frames, position
                // 101.5 becomes 1.5 and not 0.
                v.position = std::fmod(v.position, length);
            }
            // Linear interpolation between neighbouring frames; a loop's last frame leads to its first.
            auto a = static_cast<std::size_t>(v.position);
            std::size_t b = a + 1 < f.size() / 2 ? a + 1 : (v.loop ? 0 : a);
            // At position 2.25 the output is three quarters of frame 2 and one quarter of frame 3.
            // A one-shot's last frame has no successor and is blended with itself.
            float t = static_cast<float>(v.position - static_cast<double>(a));
            out[2 * i] += v.volume * (f[2 * a] + (f[2 * b] - f[2 * a]) * t);
            out[2 * i + 1] += v.volume * (f[2 * a + 1] + (f[2 * b + 1] - f[2 * a + 1]) * t);
            v.position += v.step;
        }
        // A one-shot that ends exactly with this buffer is removed now, so playing() does not
        // report it until the next mix.
        if (!done && !v.loop && v.position >= length) done = true;
        it = done ? voices_.erase(it) : std::next(it);
    }
    // Voices add up, so two loud ones can pass 1. The limit is applied to the finished sum, not
    // after each voice.
    for (int i = 0; i < 2 * frames; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Returns the cached clip or loads it, null on failure. Failed names are remembered too, so a
// missing sound costs one read and one warning however often it is played.
std::shared_ptr<const MixerAudio::Clip> MixerAudio::clip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    if (missing_.count(name)) return nullptr;
    std::filesystem::path p(name);
    if (p.is_relative() && !content_dir_.empty()) p = std::filesystem::path(content_dir_) / p;
    auto fail = [&](const std::string& why) -> std::shared_ptr<const Clip> {
        missing_.insert(name);
        log::warning("sound not found: " + name + " (" + why + ")");
        return nullptr;
    };
    // Only a regular file within the limit: a FIFO in the content folder would hold the frame for ever.
    std::string file, why;
    if (!read_bounded_file(p.string(), kSoundFileMaxBytes, file, why)) return fail(why);
    cut_chunks_to_file(file);
    SDL_AudioSpec format{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    // SDL reads straight from the string's memory, so file must stay alive until this returns. The
    // 1 makes SDL close the stream itself, on failure as well.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, &format, &raw,
                        &length))
        return fail(SDL_GetError());
    file = {};
    std::unique_ptr<Uint8, WavDeleter> wav(raw);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_F32SYS, 2, kRate) < 0)
        return fail(SDL_GetError());
    // Converted to stereo floats a small file can grow many times over.
    if (std::uint64_t{length} * static_cast<std::uint64_t>(std::max(cvt.len_mult, 1)) > kClipMaxBytes)
        return fail("longer than the " + size_text(kClipMaxBytes) + " a sound may take when played");
    // SDL converts in place, so the buffer needs room for the largest intermediate size. For
    // example, 1000 bytes of 16-bit mono at 44100 Hz end as 500 stereo float frames, 4000 bytes.
    std::vector<Uint8> buffer(static_cast<std::size_t>(length) *
                              static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::copy(raw, raw + length, buffer.begin());
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return fail(SDL_GetError());
    auto c = std::make_shared<Clip>();
    std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
    // Dividing and multiplying by 2 drops a trailing half frame, so mix() can always read a left
    // and a right sample: 1003 floats become 1002.
    c->frames.resize(bytes / sizeof(float) / 2 * 2);
    std::copy_n(buffer.data(), c->frames.size() * sizeof(float), reinterpret_cast<Uint8*>(c->frames.data()));
    // A float file may hold any bits: one NaN or infinity would poison every voice mixed with it, and a
    // huge sample overflows between neighbours, so samples are kept within what the device plays.
    for (float& f : c->frames)
        f = std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
    return clips_.emplace(name, std::move(c)).first->second;
}

float MixerAudio::checked_pitch(float pitch) {
    if (std::isfinite(pitch) && pitch >= 0.25f && pitch <= 4.0f) return pitch;
    if (!warned_pitch_)
        log::warning("audio: pitch " + std::to_string(pitch) + " is not supported, playing at pitch 1");
    warned_pitch_ = true;
    return 1;
}

// The file is loaded and decoded before the lock is taken, so the audio thread is never held up by
// disk work. A sound that cannot be loaded leaves whatever this source was playing untouched.
void MixerAudio::play(int source, const std::string& name, float volume, float pitch, bool loop) {
    if (!available()) return;
    auto c = clip(name);
    if (!c) return;
    Voice v;
    v.clip = std::move(c);
    v.step = checked_pitch(pitch);
    // NaN has to be caught first, because clamp would let it through.
    v.volume = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    v.loop = loop;
    DeviceLock lock(device_);
    voices_[source] = std::move(v);  // play restarts a source that is already playing
}

void MixerAudio::stop(int source) {
    DeviceLock lock(device_);
    voices_.erase(source);
}

void MixerAudio::set_volume(int source, float volume) {
    DeviceLock lock(device_);
    if (auto it = voices_.find(source); it != voices_.end())
        it->second.volume = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
}

// A voice exists until mix() drops it or stop() is called, so a paused sound still counts as
// playing.
bool MixerAudio::playing(int source) {
    DeviceLock lock(device_);
    return voices_.count(source) > 0;
}

void MixerAudio::set_paused(bool p) {
    DeviceLock lock(device_);
    paused_ = p;
}

}  // namespace lk::sdl
