/*
 * Asks the platform for a screen capture and, when it arrives, puts it into the preview image and
 * scales the preview to the container's height. Captures end later than they are asked for, so
 * each request carries a sequence number and a reference that is tested before use. The factor is
 * left in Global::ss_scale for others to read.
 */
#include "outreach/my_screenshot.h"

#include "core/global.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/visuals.h"
#include "platform/services/platform.h"

void MyScreenShot::reflect(lk::Reflector<MyScreenShot>& r) {
    r.field("m_Texture", &MyScreenShot::m_Texture);
    r.field("m_ImageContainer", &MyScreenShot::m_ImageContainer);
    r.op("Capture", &MyScreenShot::Capture);
    r.op("OnCaptureEndDelegate", &MyScreenShot::OnCaptureEndDelegate);
    r.op("OnDiscardCallback", &MyScreenShot::OnDiscardCallback);
    r.op("OnSaveCallback", &MyScreenShot::OnSaveCallback);
}

void MyScreenShot::on_start() {
    Global = Global::find(world());
    m_ScreenshotManager = &world().platform().capture();
}

void MyScreenShot::Capture() {
    if (!has_world()) return;
    // Capture may be pressed before on_start has found the service.
    if (!m_ScreenshotManager) m_ScreenshotManager = &world().platform().capture();
    unsigned seq = ++requested_;
    ++pending_;
    lk::Ref<MyScreenShot> self(this);
    m_ScreenshotManager->capture([self, seq](const std::string& texture, int width, int height) {
        MyScreenShot* me = self.get();
        if (!me) return;
        // Counted down before the order test, so a dropped capture is not left pending. If request
        // 2 ends first, applied_ is 2; request 1 then lowers the count and returns because 1 < 2.
        --me->pending_;
        // A slower earlier capture must not replace a newer one already shown.
        if (seq < me->applied_) return;
        me->applied_ = seq;
        me->ended_ = {texture, width, height};
        me->OnCaptureEndDelegate();
    });
}

void MyScreenShot::OnCaptureEndDelegate() {
    if (ended_.texture.empty()) return;
    auto* preview = m_Texture ? m_Texture->get<lk::Image>() : nullptr;
    if (!preview) {
        lk::log::warning("MyScreenShot: m_Texture has no image");
        return;
    }
    preview->image = ended_.texture;
    auto* box = m_ImageContainer ? m_ImageContainer->get<lk::Image>() : nullptr;
    if (!box || box->size.y <= 0 || ended_.height <= 0) {
        lk::log::warning("MyScreenShot: no container height or capture height; the scale is kept");
        return;
    }
    // The container's own rectangle; its scale applies to the preview inside it as well.
    float factor = box->size.y / static_cast<float>(ended_.height);
    // A container 540 high and a capture 1080 high give 0.5.
    m_Texture->set_local_scale({factor, factor, factor});
    Global::ss_scale = factor;
}

void MyScreenShot::OnSaveCallback() {
    lk::log::warning("MyScreenShot: writing captures to files is not offered by this platform");
}
