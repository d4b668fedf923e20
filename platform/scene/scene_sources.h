#pragma once
// Where each node and component of a loaded scene was written: the file and the JSON pointer, so
// checks run on the built tree can name the spot an author has to edit.
#include <string>
#include <unordered_map>

namespace lk {

class Node;
class Component;

struct SourceSpot {
    std::string file;
    std::string json_path;  // JSON pointer; "" for the whole document
};

class SceneSources {
public:
    void note(const Node& n, SourceSpot at) { spots_[&n] = std::move(at); }
    void note(const Component& c, SourceSpot at) { spots_[&c] = std::move(at); }
    const SourceSpot* of(const Node& n) const { return find(&n); }
    const SourceSpot* of(const Component& c) const { return find(&c); }

private:
    const SourceSpot* find(const void* key) const {
        auto it = spots_.find(key);
        return it == spots_.end() ? nullptr : &it->second;
    }
    std::unordered_map<const void*, SourceSpot> spots_;
};

}  // namespace lk
