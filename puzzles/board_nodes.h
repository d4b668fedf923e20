#pragma once
// Node helpers shared by the board puzzles: the record on a piece, its picture's sorting order, and
// where another node lies in a piece's own parent space.
#include <string>

#include "items/property.h"
#include "platform/core/node.h"
#include "platform/math/vec.h"

namespace puzzles {

// The piece "b" + i under `panel`, or null.
lk::Node* piece(const lk::Node& panel, int i);
Property* property_of(const lk::Node* n);
// The node's record, added when it has none.
Property& ensure_property(lk::Node& n);
// A box collider the size of the node's picture (1 x 1 without one), unless it has a collider.
void ensure_box(lk::Node& n);
// Puts the piece's picture at `order` and moves what it carries (its number, its glow) by as much,
// so a piece lifted above the others keeps its own marks on top of it.
void set_order(lk::Node* n, int order);
// The snapshot position of a record, or the node's own position when it has no record yet.
lk::Vec3 home_position(const lk::Node& n);
// Where `target` lies in the space of `mover`'s parent, so a local move of `mover` lands on it.
lk::Vec3 local_point_of(const lk::Node& target, const lk::Node& mover);
// Back to the record's snapshot position and scale, after stopping any move still under way (it would
// carry the piece off its reset place again).
void put_back(lk::Node& n, const Property& rec);
// True when `path` names no node below `panel`.
bool missing(const lk::Node& panel, const std::string& path);

}  // namespace puzzles
