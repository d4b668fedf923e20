#pragma once
// Where each node and component of a loaded scene was written: the file and the JSON pointer, so
// checks run on the built tree can name the spot an author has to edit. Kept as a flat table with
// each file named once, so a large scene costs a few bytes a spot and no hashing while it loads.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lk {

class Node;
class Component;

struct SourceSpot {
    std::string file;
    std::string json_path;  // JSON pointer; "" for the whole document
};

class SceneSources {
public:
    void note(const Node& n, SourceSpot at) { add(&n, std::move(at)); }
    void note(const Component& c, SourceSpot at) { add(&c, std::move(at)); }
    std::optional<SourceSpot> of(const Node& n) const { return find(&n); }
    std::optional<SourceSpot> of(const Component& c) const { return find(&c); }
    // Every file the scene was read from, in the order first read.
    const std::vector<std::string>& files() const { return files_; }

private:
    struct Entry {
        const void* key;
        std::uint32_t file;
        std::string json_path;
    };
    void add(const void* key, SourceSpot at) {
        // Spots arrive file by file: the last file named is nearly always the one again.
        if (files_.empty() || files_.back() != at.file) {
            auto it = std::find(files_.begin(), files_.end(), at.file);
            if (it == files_.end()) it = files_.insert(files_.end(), std::move(at.file));
            last_file_ = static_cast<std::uint32_t>(it - files_.begin());
        } else {
            last_file_ = static_cast<std::uint32_t>(files_.size() - 1);
        }
        entries_.push_back({key, last_file_, std::move(at.json_path)});
        sorted_ = false;
    }
    std::optional<SourceSpot> find(const void* key) const {
        if (!sorted_) {
            // A later note of the same key wins, as an assignment would.
            std::stable_sort(entries_.begin(), entries_.end(),
                             [](const Entry& a, const Entry& b) { return a.key < b.key; });
            sorted_ = true;
        }
        auto it = std::upper_bound(entries_.begin(), entries_.end(), key,
                                   [](const void* k, const Entry& e) { return k < e.key; });
        if (it == entries_.begin() || std::prev(it)->key != key) return std::nullopt;
        const Entry& e = *std::prev(it);
        return SourceSpot{files_[e.file], e.json_path};
    }

    std::vector<std::string> files_;
    std::uint32_t last_file_ = 0;
    mutable std::vector<Entry> entries_;
    mutable bool sorted_ = true;
};

}  // namespace lk
