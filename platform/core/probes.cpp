#include <utility>
#include <vector>

#include "platform/core/probes.h"

namespace lk {

namespace {
struct Resolvers {
    struct Expect {
        std::string key;  // "" for unkeyed ones
        WorldExpectResolver fn;
    };
    std::vector<Expect> expect;
    std::vector<ItemResolver> items;
};

Resolvers& resolvers() {
    static Resolvers r;
    return r;
}

void add_expect(const std::string& key, WorldExpectResolver fn) {
    auto& list = resolvers().expect;
    if (!key.empty()) {
        for (auto& e : list)
            if (e.key == key) {
                e.fn = std::move(fn);
                return;
            }
    }
    list.push_back({key, std::move(fn)});
}
}  // namespace

void register_expect_resolver(ExpectResolver resolver) {
    register_expect_resolver("", std::move(resolver));
}

void register_expect_resolver(const std::string& key, ExpectResolver resolver) {
    if (!resolver) return;
    add_expect(key, [fn = std::move(resolver)](World&, const std::string& field) { return fn(field); });
}

void register_world_expect_resolver(const std::string& key, WorldExpectResolver resolver) {
    if (resolver) add_expect(key, std::move(resolver));
}

void register_item_resolver(ItemResolver resolver) {
    if (resolver) resolvers().items.push_back(std::move(resolver));
}

void clear_replay_resolvers() {
    resolvers() = Resolvers{};
}

std::optional<std::string> resolve_expect(World& world, const std::string& field) {
    for (auto& e : resolvers().expect)
        if (auto v = e.fn(world, field)) return v;
    return std::nullopt;
}

Node* resolve_item(World& world, int item) {
    for (auto& fn : resolvers().items)
        if (Node* n = fn(world, item)) return n;
    return nullptr;
}

bool has_item_resolver() {
    return !resolvers().items.empty();
}

}  // namespace lk
