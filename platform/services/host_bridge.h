#pragma once
// The host page's library: the five calls the game makes.
#include <string>

namespace lk {

class HostBridge {
public:
    virtual ~HostBridge() = default;
    virtual void SyncFiles() = 0;
    virtual void gd_ad_fun() = 0;
    virtual void gd_mid_ad_fun() = 0;
    virtual void send_message_fun(const std::string& object, const std::string& name,
                                  const std::string& value) = 0;
    virtual void gd_RV_ad_fun() = 0;
};

}  // namespace lk
