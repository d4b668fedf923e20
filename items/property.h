#pragma once
// A general record on a node: a few numbers, a text key and a snapshot of the node's layout taken on
// its first active frame. Other components give the slots their meaning.
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/math/vec.h"

class Global;

class Property : public lk::Component {
public:
    static inline lk::Ref<::Global> Global;
    static void reset_class_state() { Global = nullptr; }

    std::int32_t val = 0;
    std::int32_t pro = 0;
    std::int32_t pos = 0;
    std::int32_t row = 0;
    std::int32_t col = 0;
    std::int32_t have_box = 0;
    lk::Vec3 scale{0, 0, 0};
    lk::Vec3 position{0, 0, 0};
    lk::Vec3 rotation{0, 0, 0};
    std::int32_t sort_order = 0;
    std::string id;
    lk::Ref<lk::Node> clip_mc;
    float rot_val = 0;

    static void reflect(lk::Reflector<Property>& r);
    // Writes only the snapshot, so numbers a puzzle set before the first frame stay as they are.
    void on_start() override;
};
