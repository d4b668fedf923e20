/*
 * Feeds the containers' item lists to Global and runs the clue book for the open view. on_start
 * splits the inner texts into Global::inner_arr. zoom_book_checker then picks the look of the book
 * button, and zoom_book_open and zoom_book_close swap the view with its page. They find nodes by
 * names built from Global's current view numbers, so those numbers must not change while a page is
 * open.
 */
#include "rooms/container_zoom.h"

#include "core/global.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/visuals.h"
#include "rooms/scene_util.h"

using rooms::child_of;
using rooms::set_active;

void Container_Zoom::reflect(lk::Reflector<Container_Zoom>& r) {
    r.field("inner1", &Container_Zoom::inner1);
    r.field("inner2", &Container_Zoom::inner2);
    r.field("inner3", &Container_Zoom::inner3);
    r.field("inner4", &Container_Zoom::inner4);
    r.field("inner5", &Container_Zoom::inner5);
    r.field("inner6", &Container_Zoom::inner6);
    r.field("inner7", &Container_Zoom::inner7);
    r.field("inner8", &Container_Zoom::inner8);
    r.field("inner9", &Container_Zoom::inner9);
    r.field("inner10", &Container_Zoom::inner10);
    r.field("Zoom_Book", &Container_Zoom::Zoom_Book);
    r.field("Book_Btn", &Container_Zoom::Book_Btn);
    r.field("Zoom_Book_mc", &Container_Zoom::Zoom_Book_mc);
    r.op("zoom_book_checker", &Container_Zoom::zoom_book_checker);
    r.op("zoom_book_open", &Container_Zoom::zoom_book_open);
    r.op("zoom_book_close", &Container_Zoom::zoom_book_close);
}

// k must be 1 to 10; it is not checked here. The reference points at the field itself.
const std::string& Container_Zoom::inner_text(int k) const {
    const std::string* all[] = {&inner1, &inner2, &inner3, &inner4, &inner5,
                                &inner6, &inner7, &inner8, &inner9, &inner10};
    return *all[k - 1];
}

void Container_Zoom::on_start() {
    Global = Global::find(world());
    for (int k = 1; k <= 10; ++k) {
        const std::string& text = inner_text(k);
        if (text.empty()) continue;
        // Replaced rather than appended to, so a scene started again in the same run holds one copy.
        auto& list = Global::inner_arr[static_cast<std::size_t>(k)];
        list.clear();
        std::size_t start = 0;
        // "5,12,13" becomes three entries, and a text without a comma becomes one. Empty parts are
        // kept, so a trailing comma adds an empty last entry, and spaces are not trimmed.
        for (;;) {
            std::size_t comma = text.find(',', start);
            list.push_back(
                text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
}

lk::Node* Container_Zoom::current_page() const {
    lk::Node* page = child_of(Zoom_Book_mc.get(), "book" + std::to_string(Global::current_zoom));
    // A page node without children counts as no page, which gives the button its crossed-out look.
    return page && page->child_count() > 0 ? page : nullptr;
}

namespace {
void set_icon_alpha(lk::Node* icon, float a) {
    if (!icon) return;
    // The icon may be drawn by an Image or a Sprite, so whichever is present is faded.
    if (auto* img = icon->get<lk::Image>()) img->set_alpha(a);
    if (auto* spr = icon->get<lk::Sprite>()) spr->set_alpha(a);
}
}  // namespace

void Container_Zoom::zoom_book_checker() {
    if (!Global) Global = Global::find(world());
    if (!Global) return;
    lk::Node* btn = Book_Btn.get();
    lk::Node* icon = child_of(btn, "i_con");
    lk::Node* coin = child_of(btn, "coin");
    lk::Node* no_hint = child_of(btn, "no_hint");
    const std::int32_t z = Global::current_zoom;
    if (!current_page()) {
        set_active(Zoom_Book_mc.get(), false);
        set_active(icon, false);
        set_active(coin, false);
        set_active(no_hint, true);
        page_offered_ = false;
        return;
    }
    bool ok = false;
    // The view number indexes Zoom_Book directly, so the bounds are tested before the condition is
    // read.
    if (z >= 0 && static_cast<std::size_t>(z) < Zoom_Book.size()) {
        ok = Global->conditions_checker(Zoom_Book[static_cast<std::size_t>(z)]);
    } else {
        // A page without its condition is kept back rather than given away.
        lk::log::warning("Container_Zoom: Zoom_Book has no condition for view " + std::to_string(z));
    }
    if (!ok) set_active(Zoom_Book_mc.get(), false);
    // Set ahead of the early return below, so the icon is faded to 0.3 for a failed condition in
    // the unlocked case as well.
    set_icon_alpha(icon, ok ? 1.0f : 0.3f);
    page_offered_ = ok;
    // An unlocked book shows the icon whether or not the condition holds. Otherwise the coin
    // stands for a page on offer, and the faded icon for one that is held back.
    if (Global::book_arr[z] || Global::book_activated) {
        set_active(icon, true);
        set_active(coin, false);
        set_active(no_hint, false);
        return;
    }
    set_active(no_hint, false);
    set_active(icon, !ok);
    set_active(coin, ok);
}

void Container_Zoom::zoom_book_open() {
    lk::Node* page = current_page();
    if (!page) return;
    // Views are looked up under Global's zoom container when it is set, else under this node;
    // closing makes the same choice.
    lk::Node* container = Global && Global->zoom_container ? Global->zoom_container.get() : &node();
    Global::book_open = true;
    page->set_active(true);
    set_active(child_of(Zoom_Book_mc.get(), "Book_close"), true);
    // An open inner view is tested first, so only that one is hidden and the zoom view's own
    // active state is left alone.
    if (Global::inner_open && Global::current_inner_num != 0)
        set_active(child_of(container, "inner" + std::to_string(Global::current_inner_num)), false);
    else if (Global::zoom)
        set_active(child_of(container, "zoom" + std::to_string(Global::current_zoom)), false);
    set_active(Zoom_Book_mc.get(), true);
}

void Container_Zoom::zoom_book_close() {
    lk::Node* container = Global && Global->zoom_container ? Global->zoom_container.get() : &node();
    // Unlike the opening, this does not ask for a page with children. Even when no page node is
    // found, the book is hidden and book_open cleared below.
    if (lk::Node* page = child_of(Zoom_Book_mc.get(), "book" + std::to_string(Global::current_zoom))) {
        page->set_active(false);
        set_active(child_of(Zoom_Book_mc.get(), "Book_close"), false);
        // The same test as the opening, so the view it hid is the one that comes back.
        if (Global::inner_open && Global::current_inner_num != 0)
            set_active(child_of(container, "inner" + std::to_string(Global::current_inner_num)), true);
        else if (Global::zoom)
            set_active(child_of(container, "zoom" + std::to_string(Global::current_zoom)), true);
    }
    set_active(Zoom_Book_mc.get(), false);
    Global::book_open = false;
}
