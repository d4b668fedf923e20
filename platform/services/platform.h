#pragma once
// Everything the game asks of the machine it runs on, one small interface per kind (one header each,
// beside this one). The desktop, web and headless backends each provide a Platform; the game never
// calls a library directly.
#include "platform/services/ad_networks.h"
#include "platform/services/audio_device.h"
#include "platform/services/device.h"
#include "platform/services/dialogs.h"
#include "platform/services/host_bridge.h"
#include "platform/services/http.h"
#include "platform/services/images.h"
#include "platform/services/push_service.h"
#include "platform/services/screen_capture.h"
#include "platform/services/storage.h"

namespace lk {

class Platform {
public:
    virtual ~Platform() = default;
    virtual Storage& storage() = 0;
    virtual AudioDevice& audio() = 0;
    virtual Dialogs& dialogs() = 0;
    virtual HostBridge& host() = 0;
    virtual Device& device() = 0;
    virtual ScreenCapture& capture() = 0;
    virtual Http& http() = 0;
    virtual Images& images() = 0;
    virtual AdNetworks& ads() = 0;
    virtual PushService& push() { return push_; }

private:
    PushStandIn push_;
};

}  // namespace lk
