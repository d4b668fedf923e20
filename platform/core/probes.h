#pragma once
// Probes: how tools outside the game (the replay runner, checks) read the game's state by name and find
// the node for an item, without the game depending on them. The game registers its probes at start-up.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lk {

class World;
class Node;

// The actual value of `field` as text ("obj_arr[12]" -> "true", "inv_arr" -> "0,0,0,0,0,12"), or
// nothing when this resolver does not know the field.
using ExpectResolver = std::function<std::optional<std::string>(const std::string& field)>;
// The same, for resolvers that read the live scene.
using WorldExpectResolver = std::function<std::optional<std::string>(World& world, const std::string& field)>;
// The node to press for an item's inventory icon, or null when there is none.
using ItemResolver = std::function<Node*(World& world, int item)>;
// Named parts of the game's state as text, for the walkthrough pins: one part per group of state.
using StateDigestParts = std::vector<std::pair<std::string, std::string>>;
using StateDigest = std::function<StateDigestParts(World& world)>;

// Resolvers are asked in registration order; the first answer wins. Registering under a key that is
// already present replaces that resolver, so start-up code may run more than once.
void register_expect_resolver(ExpectResolver resolver);
void register_expect_resolver(const std::string& key, ExpectResolver resolver);
void register_world_expect_resolver(const std::string& key, WorldExpectResolver resolver);
void register_item_resolver(ItemResolver resolver);
// Registering under a key already present replaces that digest.
void register_state_digest(const std::string& key, StateDigest digest);
// Forgets every resolver (tests start from a clean table).
void clear_replay_resolvers();

std::optional<std::string> resolve_expect(World& world, const std::string& field);
Node* resolve_item(World& world, int item);
bool has_item_resolver();
// Every registered digest's parts, then "transforms": each node's path, shown flag and local position,
// rotation and scale to a thousandth, in tree order.
StateDigestParts state_digest(World& world);

}  // namespace lk
