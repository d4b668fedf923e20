/*
 * Stands in for the platform services by writing each request into a public list or counter and
 * answering from values a test has set. Answers are not given inside the call: they go as closures
 * into one queue owned by HeadlessPlatform, which the services reach through a raw pointer, and
 * deliver() runs them in the order they were asked. An answer's value is fixed when the request is
 * made, not when it is delivered. A service whose queue pointer is null still records, but apart
 * from image decoding it then answers nothing.
 */
#include "backends/headless/headless_platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/files/bounded_file.h"
#include "platform/render/picture_header.h"

namespace lk {

void HeadlessAudio::play(int source, const std::string& clip, float volume, float pitch, bool loop) {
    events.push_back({"play", source, clip, volume, pitch, loop});
    playing_[source] = true;
}
void HeadlessAudio::stop(int source) {
    events.push_back({"stop", source, "", 1, 1, false});
    playing_[source] = false;
}
void HeadlessAudio::set_volume(int source, float volume) {
    events.push_back({"volume", source, "", volume, 1, false});
}
bool HeadlessAudio::playing(int source) {
    // Looks up with find so that asking about an unknown source adds no entry. No clip ends by
    // itself here: a source counts as playing until stop(), looped or not.
    auto it = playing_.find(source);
    return it != playing_.end() && it->second;
}
std::vector<std::string> HeadlessAudio::played_clips() const {
    std::vector<std::string> out;
    for (auto& e : events)
        if (e.what == "play") out.push_back(e.clip);
    return out;
}

void HeadlessDialogs::show(DialogKind kind, const std::string& title, const std::string& message,
                           const std::vector<std::string>& buttons, std::function<void(int)> done) {
    shown.push_back({kind, title, message, buttons});
    // Copied now, so a test that changes the member after this call affects later dialogs only.
    int a = answer;
    if (queue && done) queue->push_back([done, a] { done(a); });
}

void HeadlessDialogs::pick(Picker picker, const DateTime& start, std::function<void(const DateTime&)> changed,
                           std::function<void(const DateTime&)> closed) {
    pickers.emplace_back(picker, start);
    DateTime v = picked;
    if (!queue) return;
    // Both callbacks run in one delivery, the change first, and both get the same value.
    queue->push_back([changed = std::move(changed), closed = std::move(closed), v] {
        if (changed) changed(v);
        if (closed) closed(v);
    });
}

int HeadlessHost::count(const std::string& call) const {
    int n = 0;
    for (auto& c : calls)
        n += c == call;
    return n;
}

void HeadlessCapture::capture(std::function<void(const std::string&, int, int)> done) {
    ++requests;
    // The counter makes each name unique: the first request brings "@capture/1", the second
    // "@capture/2".
    std::string name = "@capture/" + std::to_string(requests);
    int w = width, h = height;
    if (queue && done) queue->push_back([done, name, w, h] { done(name, w, h); });
}

void NotingCapture::capture(std::function<void(const std::string&, int, int)> done) {
    // The closure may run frames later and holds only this pointer, so the images must outlive the
    // pending capture. real_ is a reference to the platform's own pointer, so use_capture() takes
    // effect from the next request on.
    FileImages* images = &images_;
    (real_ ? *real_ : fake_).capture([images, done](const std::string& name, int w, int h) {
        // Noted before done runs, so the callback can already ask for the size by name. A picture
        // without a positive width and height is not noted.
        if (w > 0 && h > 0) images->remember(name, {static_cast<float>(w), static_cast<float>(h)});
        if (done) done(name, w, h);
    });
}

void HeadlessHttp::get(const Request& request, Done done) {
    const std::string& url = request.url;
    requested.push_back(url);
    Response r;
    auto it = responses.find(url);
    if (it != responses.end()) {
        r = it->second;
        // A body of exactly max_bytes passes; one byte more and the answer becomes a failure that
        // keeps the status but drops the body.
        if (r.body.size() > request.max_bytes) r = Response{false, r.status, "", "too large"};
    } else {
        r.error = "offline";
    }
    if (queue && done) queue->push_back([done, r] { done(r); });
}

void HeadlessAds::answer(const std::map<std::pair<std::string, AdFormat>, AdOutcome>& table,
                         const std::string& network, AdFormat format, AdOutcome fallback,
                         std::function<void(AdOutcome)> done) {
    // The key is network and format together, so one network can be told to load one format and
    // fail another.
    auto it = table.find({network, format});
    AdOutcome outcome = it != table.end() ? it->second : fallback;
    if (queue && done) queue->push_back([done = std::move(done), outcome] { done(outcome); });
}

void HeadlessAds::initialize(const std::string& network, std::function<void(bool)> done) {
    // A start has no format; the one stored is a filler, which count() needs to be given to find
    // these calls.
    calls.push_back({"initialize", network, AdFormat::interstitial, ""});
    auto it = initialize_answers.find(network);
    bool ready = it == initialize_answers.end() || it->second;
    if (queue && done) queue->push_back([done = std::move(done), ready] { done(ready); });
}

void HeadlessAds::hide(const std::string& network, AdFormat format) {
    calls.push_back({"hide", network, format, ""});
}

void HeadlessAds::load(const std::string& network, AdFormat format, const std::string& unit,
                       std::function<void(AdOutcome)> done) {
    calls.push_back({"load", network, format, unit});
    answer(load_answers, network, format, AdOutcome::loaded, std::move(done));
}

void HeadlessAds::show(const std::string& network, AdFormat format, const std::string& unit,
                       std::function<void(AdOutcome)> done) {
    calls.push_back({"show", network, format, unit});
    answer(show_answers, network, format, AdOutcome::completed, std::move(done));
}

std::vector<std::string> HeadlessAds::lines() const {
    std::vector<std::string> out;
    // A start is written without format and unit. A hide has an empty unit, so its line ends in a
    // space.
    for (auto& c : calls)
        out.push_back(c.what == "initialize"
                          ? c.what + " " + c.network
                          : c.what + " " + c.network + " " + to_string(c.format) + " " + c.unit);
    return out;
}

int HeadlessAds::count(const std::string& what, AdFormat format) const {
    int n = 0;
    for (auto& c : calls)
        n += c.what == what && c.format == format;
    return n;
}

Vec2 FileImages::size(const std::string& image) {
    auto it = cache_.find(image);
    if (it != cache_.end()) return it->second;
    std::filesystem::path p(image);
    if (p.is_relative() && !base_.empty()) p = std::filesystem::path(base_) / p;
    Vec2 out{};
    std::string why;
    if (FileHandle in = open_regular_file(p.string(), kPictureFileMaxBytes, why)) {
        std::string head(4096, '\0');
        // Cut to the bytes really read, so the header reader sees no padding: a 300-byte file
        // gives a 300-byte string.
        head.resize(std::fread(head.data(), 1, head.size(), in.get()));
        out = read_picture_header(head).size;
    }
    // Failures are kept too: a file that could not be read stays at zero size until remember() or
    // decode() stores another under that name.
    cache_[image] = out;
    return out;
}

void FileImages::decode(const std::string& name, std::string bytes, int max_side,
                        std::function<void(const Decoded&)> done) {
    Decoded d;
    PictureHeader header = read_picture_header(bytes);
    d.error = picture_refusal(header, max_side);
    if (d.error.empty()) {
        d.ok = true;
        d.size = header.size;
        // Only an accepted picture is stored; a refused one leaves any earlier size under this
        // name as it was.
        cache_[name] = d.size;
    }
    if (!done) return;
    auto answer = [done = std::move(done), d] { done(d); };
    // With no queue set, the callback runs before decode() returns.
    if (queue)
        queue->push_back(std::move(answer));
    else
        answer();
}

HeadlessPlatform::HeadlessPlatform(std::string data_dir, std::string content_dir)
    // Headless runs are tests and tools, thousands of saves on a shared disk: they wait for no disk.
    : images_(std::move(content_dir)),
      storage_(std::make_unique<FileStorage>(std::move(data_dir), FileStorage::DiskSync::none)) {
    // These pointers lead into this very object, another reason it must not be copied.
    dialogs_.queue = &queue_;
    images_.queue = &queue_;
    capture_.queue = &queue_;
    http_.queue = &queue_;
    ads_.queue = &queue_;
}

void HeadlessPlatform::deliver() {
    // Taken out first, because a callback may queue a new request. That one lands in the emptied
    // queue and waits for the next delivery, so a dialog opened from a dialog's answer is answered
    // one call later, and the loop always ends.
    auto pending = std::move(queue_);
    queue_.clear();
    for (auto& fn : pending)
        fn();
}

}  // namespace lk
