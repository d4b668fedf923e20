/*
 * Keeps one process-wide table of callbacks through which outside tools query the game's state.
 * Registration fills its three lists; the resolve functions walk theirs in order until a callback
 * answers, while state_digest runs its whole list and then walks the scene tree itself. Keys only
 * pick the entry to replace at registration; lookups never consult them.
 */
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/probes.h"
#include "platform/core/world.h"

namespace lk {

namespace {
struct Resolvers {
    struct Expect {
        std::string key;  // "" for unkeyed ones
        WorldExpectResolver fn;
    };
    std::vector<Expect> expect;
    std::vector<ItemResolver> items;
    std::vector<std::pair<std::string, StateDigest>> digests;
};

// Built on first use, so registering from another file's static initialiser still finds a live
// table.
Resolvers& resolvers() {
    static Resolvers r;
    return r;
}

// A replaced entry keeps its turn in the asking order. Unkeyed entries are appended every time, so
// registering one twice leaves both.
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
    // The wrapper drops the world, so both kinds of resolver share one list and one order.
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

// An empty string still counts as an answer and ends the search; only nullopt passes the field on.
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

void register_state_digest(const std::string& key, StateDigest digest) {
    if (!digest) return;
    for (auto& d : resolvers().digests)
        if (d.first == key) {
            d.second = std::move(digest);
            return;
        }
    resolvers().digests.emplace_back(key, std::move(digest));
}

namespace {
// A thousandth of a unit is a tenth of a pixel: finer would pin rounding, coarser would miss a drift.
void append(std::string& out, Vec3 v) {
    for (float c : {v.x, v.y, v.z}) {
        // For -0.0004 this gives -0.4, rounded to -0; that compares equal to 0, so the next line
        // swaps in a positive zero.
        double r = std::round(static_cast<double>(c) * 1000.0) / 1000.0;
        if (r == 0) r = 0;  // no "-0.000"
        char buf[32];
        std::snprintf(buf, sizeof buf, " %.3f", r);
        out += buf;
    }
}

// Writes the nodes below n, not n itself, each parent before its children. Inactive nodes are
// included, and reordering siblings changes the text.
void append_transforms(std::string& out, const Node& n) {
    for (const auto& c : n.children()) {
        out += c->path();
        out += c->active_self() ? " on" : " off";
        append(out, c->local_position());
        append(out, c->local_rotation());
        append(out, c->local_scale());
        out += '\n';
        append_transforms(out, *c);
    }
}
}  // namespace

StateDigestParts state_digest(World& world) {
    StateDigestParts out;
    for (auto& d : resolvers().digests) {
        auto parts = d.second(world);
        out.insert(out.end(), parts.begin(), parts.end());
    }
    std::string transforms;
    if (world.has_root()) append_transforms(transforms, world.root());
    // Added even without a root, with empty text, so the part is present in each digest.
    out.emplace_back("transforms", std::move(transforms));
    return out;
}

}  // namespace lk
