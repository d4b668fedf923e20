#pragma once
// Content rules of the platform's own components: the images and sounds they name exist on disk.
namespace lk {
void register_asset_rules();
}  // namespace lk
