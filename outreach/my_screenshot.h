#pragma once
// Captures the screen when a zoom hotspot is pressed, shows the capture in a preview image fitted to
// a container's height, and leaves the fitting factor in Global::ss_scale for the zoom backdrop.
#include <string>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"

class Global;
namespace lk {
class ScreenCapture;
}

class MyScreenShot : public lk::Component {
public:
    lk::ScreenCapture* m_ScreenshotManager = nullptr;  // the platform's capture, found at start
    lk::Ref<lk::Node> m_Texture;                       // carries the Image that shows the capture
    lk::Ref<lk::Node> m_ImageContainer;  // carries the Image whose height the capture is fitted to
    static inline lk::Ref<::Global> Global;

    static void reflect(lk::Reflector<MyScreenShot>& r);
    static void reset_class_state() { Global = nullptr; }

    void on_start() override;
    void Capture();
    // Applies the capture that has just ended.
    void OnCaptureEndDelegate();
    void OnDiscardCallback() {}
    void OnSaveCallback();

    // Captures asked for and not yet ended.
    int pending_captures() const { return pending_; }

private:
    struct Ended {
        std::string texture;
        int width = 0, height = 0;
    };
    Ended ended_;
    int pending_ = 0;
    unsigned requested_ = 0;  // sequence of the newest request
    unsigned applied_ = 0;    // sequence of the newest capture shown
};
