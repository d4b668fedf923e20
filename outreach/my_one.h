#pragma once
// Switches the push-notification service on when the game starts and asks for the permissions
// notifications need on Android. The game never handles a notification itself.
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

class MyOne : public lk::Component {
public:
    // The push service's application identifier; the build's setting "push.app_id" replaces it.
    static inline std::string appId = "5eb5a37e-b458-11e3-ac11-000c2940e62c";

    static void reflect(lk::Reflector<MyOne>& r);
    static void reset_class_state();

    void on_start() override;
    void Initialize();
};
