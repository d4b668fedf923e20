#include "core/global.h"
#include "core/save_file.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/services/platform.h"

namespace {
// The save file's base name comes from the scene; it must name a file inside the data folder.
bool safe_file_name(const std::string& n) {
    if (n.empty() || n == "." || n == "..") return false;
    for (char c : n)
        if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
    return true;
}
}  // namespace

std::string Global::save_path() const {
    std::string name = game_name;
    if (!safe_file_name(name)) {
        lk::log::error("game_name \"" + name + "\" is not a plain file name; saving as Escape");
        name = "Escape";
    }
    std::string dir = world().platform().storage().data_dir();
    return dir + "/" + name + ".txt";
}

void Global::SaveGame() {
    const SaveData& d = state_.saved;

    std::string path = save_path();
    auto& storage = world().platform().storage();
    std::string before = storage.last_write_error();
    std::string why;
    // Written beside the old file and renamed over it, so a failure leaves the old file whole.
    if (!storage.write_atomic(path, save_file::encode(d), why)) {
        // Every change saves: a full disk would say the same thing at each one.
        if (why != before) lk::log::error("could not write the save file " + path + ": " + why);
        return;
    }
    if (!before.empty()) lk::log::warning("the save file " + path + " is written again");
    if (world().settings().is_web()) world().platform().host().SyncFiles();
}

void Global::LoadGame() {
    auto& storage = world().platform().storage();
    std::string path = save_path();
    if (!storage.exists(path)) {
        lk::log::debug("There is no save data!");
        return;
    }
    std::string bytes;
    SaveData d;
    std::string why;
    // A real save is a few KB: a huge file is refused before it is read, so it cannot cost memory.
    if (!storage.read(path, static_cast<std::size_t>(save_file::kMaxFileBytes), bytes, why)) {
        if (why.empty()) why = "it cannot be read";
    } else if (!save_file::decode(bytes, d, why)) {
        why = "it is damaged: " + why;
    }
    if (!why.empty()) {
        // Keep the unreadable file for inspection instead of overwriting it at the next save.
        std::string kept = path + ".bad";
        storage.remove(kept);
        if (storage.rename(path, kept))
            lk::log::error("save file " + path + " not loaded (" + why + "); kept as " + kept +
                           ", starting a new game");
        else
            lk::log::error("save file " + path + " not loaded (" + why + "); starting a new game");
        return;
    }
    state_.saved = std::move(d);
}

void Global::ResetData() {
    auto& storage = world().platform().storage();
    std::string path = save_path();
    if (!storage.exists(path)) return;
    if (!storage.remove(path)) lk::log::error("could not delete the save file " + path);
    obj_eff_arr1.clear();
    hit_arr.clear();
    obj_arr.clear();
    seen_arr.clear();
    code_arr.clear();
    door_arr.clear();
    inv_arr = IntArrayList::zeros(5);
    resume = false;
    progress_count = 0;
    lk::log::debug("Data reset complete!");
}
