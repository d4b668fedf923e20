#include "services/register_services.h"

#include "core/global.h"
#include "platform/core/class_state.h"
#include "platform/core/registry.h"
#include "services/my_screenshot.h"

void register_services_components() {
    lk::on_class_state_reset("services", [] { reset_services_class_state(); });
    lk::Registry::instance().add<MyScreenShot>("MyScreenShot");
    Global::reflect_more([](lk::Reflector<Global>& r) { r.field("MyScreenShot", &Global::MyScreenShot); });
}

void reset_services_class_state() {
    MyScreenShot::reset_class_state();
}
