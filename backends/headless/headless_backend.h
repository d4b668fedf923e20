#pragma once
// The backend of tests and tools: the recording HeadlessPlatform on a virtual clock. A run that
// must draw (screenshots) hands it a drawing backend: captures then come from real pictures while
// every other service keeps recording.
#include <memory>
#include <string>

#include "backends/headless/headless_platform.h"
#include "platform/services/backend.h"

namespace lk {

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(std::string data_dir, std::string content_dir,
                    std::unique_ptr<Backend> drawing = nullptr);

    Platform& platform() override { return platform_; }
    HeadlessPlatform& headless() { return platform_; }

    bool begin_frame(World& world) override;
    // Draws only the frames a capture asked for: drawing every frame of a long replay in software
    // would cost far more than running it.
    bool end_frame(World& world) override;
    bool screenshot(World& world, const std::string& path, std::string& error) override;
    double seconds_now(double game_seconds) override;
    int frames_drawn() const override { return drawing_ ? drawing_->frames_drawn() : 0; }

private:
    HeadlessPlatform platform_;
    std::unique_ptr<Backend> drawing_;
};

}  // namespace lk
