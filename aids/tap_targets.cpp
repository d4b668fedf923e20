#include "aids/tap_targets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/global.h"
#include "items/click_fun.h"
#include "items/door_script.h"
#include "items/inventory_script.h"
#include "items/object_collect.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/input/button.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "rooms/bgmove.h"
#include "rooms/zoom_touch.h"

namespace aids {

namespace {

// Rows of the reading order: things whose points lie closer than this in height share a row.
constexpr float kRowHeight = 0.9f;

bool shown(const lk::Node* n) {
    return n && n->active_in_hierarchy();
}

// A point of the box where a press reaches this collider first: the centre, else a point nearer
// its corners (something small may lie on its middle).
bool reachable_point(lk::World& world, lk::BoxCollider& c, lk::Vec2 half, lk::Vec2& out) {
    const lk::Vec2 centre = c.world_center();
    const lk::Vec2 offsets[] = {{0, 0}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}};
    for (lk::Vec2 o : offsets) {
        lk::Vec2 p{centre.x + o.x * half.x, centre.y + o.y * half.y};
        if (world.physics().collider_at(p) == &c) {
            out = p;
            return true;
        }
    }
    return false;
}

}  // namespace

lk::Vec2 box_half_size(const lk::BoxCollider& c) {
    lk::Vec2 k[4];
    c.world_corners(k);
    float x0 = k[0].x, x1 = k[0].x, y0 = k[0].y, y1 = k[0].y;
    for (auto& p : k) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {(x1 - x0) / 2, (y1 - y0) / 2};
}

namespace {

enum class Page { title, popup, room, close_up };

struct Scan {
    lk::World& world;
    int held_item;
    Page page;
    bool side_menu = false;  // scanning the side menu
    std::vector<TapTarget> out;
    lk::Node* cover = nullptr;  // the last panel shown over the title page

    // What a tap on this node would do now, if anything.
    bool classify(lk::Node& n, TapKind& kind) const {
        if (auto* a = n.get<Bgmove>()) return kind = TapKind::arrow, a->takes_tap();
        if (auto* z = n.get<Zoom_Touch>()) return kind = TapKind::hotspot, z->takes_tap();
        if (auto* o = n.get<Object_Collect>()) return kind = TapKind::item, o->takes_tap();
        if (auto* d = n.get<Door_script>()) return kind = TapKind::door, d->takes_tap();
        if (n.get<Click_fun>()) return kind = TapKind::button, Click_fun::takes_tap();
        if (auto* b = n.get<lk::Button>())
            // The side menu's buttons all go through one handler that waits while input is off.
            return kind = TapKind::button, b->interactable && (!side_menu || Global::mouse_enabled);
        if (n.tag == "Finish")
            return kind = TapKind::target, held_item != 0 && Inventory_Script::drop_fits(n, held_item);
        // Any other box on the title page is a panel that keeps presses from what it covers.
        if (page == Page::title) return false;
        return kind = TapKind::piece, page == Page::close_up && Global::mouse_enabled;
    }

    void visit(lk::Node& n) {
        if (!n.active_in_hierarchy()) return;
        if (auto* c = n.get<lk::BoxCollider>(); c && c->is_active_and_enabled()) add(n, *c);
        for (auto& child : n.children())
            visit(*child);
    }

    void add(lk::Node& n, lk::BoxCollider& c) {
        TapKind kind;
        if (!classify(n, kind)) {
            if (page == Page::title && !n.get<lk::Button>() && !n.get<Click_fun>()) cover = &n;
            return;
        }
        TapTarget t{&n, kind, {}, box_half_size(c)};
        // A drop is found by overlap, not by the point query: a target needs no free point.
        if (kind == TapKind::target)
            t.point = c.world_center();
        else if (!reachable_point(world, c, t.half, t.point))
            return;
        out.push_back(t);
    }
};

void reading_order(std::vector<TapTarget>& v) {
    std::stable_sort(v.begin(), v.end(), [](const TapTarget& a, const TapTarget& b) {
        float ra = std::floor(-a.point.y / kRowHeight), rb = std::floor(-b.point.y / kRowHeight);
        if (ra != rb) return ra < rb;
        return a.point.x < b.point.x;
    });
}

}  // namespace

std::vector<TapTarget> tap_targets(lk::World& world, int held_item) {
    Global* g = Global::find(world);
    if (!g || Global::menu_open) return {};
    lk::Node* canvas = g->Canvas ? g->Canvas.get() : &world.root();
    lk::Node* title = canvas->find_child("Title");
    lk::Node* view = Global::zoom || Global::inner_open
                         ? g->zoom_container.get()
                         : canvas->find_child("Bg" + std::to_string(Global::current_bg));

    Scan scan{world, held_item, Page::room, false, {}};
    if (shown(title)) {
        scan.page = Page::title;
        scan.visit(*title);
        // Only the buttons of the panel on top: those it covers are not the page the player reads.
        if (lk::Node* cover = scan.cover)
            std::erase_if(scan.out, [&](const TapTarget& t) { return !t.node->is_descendant_of(*cover); });
    } else if (!shown(view) || Global::popup_shown()) {
        // A popup covers the play screen: its own buttons are all there is (what it covers is out
        // of reach under its shield).
        scan.page = Page::popup;
        for (auto& child : canvas->children())
            if (child.get() != g->Left_menu_mc.get() && child->name() != "inventory") scan.visit(*child);
    } else {
        scan.page = view == g->zoom_container.get() ? Page::close_up : Page::room;
        scan.visit(*view);
        for (const char* arrow : {"inventory/left_arw", "inventory/right_arw"})
            if (lk::Node* a = canvas->find(arrow)) scan.visit(*a);
    }
    reading_order(scan.out);
    if (scan.page == Page::popup || scan.page == Page::title) return scan.out;

    // The bar's items, newest first, as the bar shows them; then the side menu from the top.
    std::vector<TapTarget> icons;
    if (lk::Node* boxes = g->Boxes.get(); shown(boxes)) {
        for (auto& slot : boxes->children())
            for (auto& icon : slot->children()) {
                auto* c = icon->get<lk::BoxCollider>();
                if (!icon->get<Inventory_Script>() || icon->name() == "0" || !c ||
                    !c->is_active_and_enabled())
                    continue;
                if (!icon->active_in_hierarchy()) continue;
                TapTarget t{icon.get(), TapKind::icon, {}, box_half_size(*c)};
                if (reachable_point(world, *c, t.half, t.point)) icons.push_back(t);
            }
    }
    Scan menu{world, held_item, scan.page, true, {}};
    if (lk::Node* m = g->Left_menu_mc.get()) menu.visit(*m);
    auto top_down = [](const TapTarget& a, const TapTarget& b) { return a.point.y > b.point.y; };
    std::stable_sort(icons.begin(), icons.end(), top_down);
    std::stable_sort(menu.out.begin(), menu.out.end(), top_down);
    scan.out.insert(scan.out.end(), icons.begin(), icons.end());
    scan.out.insert(scan.out.end(), menu.out.begin(), menu.out.end());
    return scan.out;
}

bool shows_marker(TapKind kind) {
    switch (kind) {
        case TapKind::arrow:
        case TapKind::hotspot:
        case TapKind::item:
        case TapKind::door:
        case TapKind::target:
            return true;
        default:
            return false;
    }
}

const char* kind_name(TapKind kind) {
    switch (kind) {
        case TapKind::arrow:
            return "arrow";
        case TapKind::hotspot:
            return "hotspot";
        case TapKind::item:
            return "item";
        case TapKind::door:
            return "door";
        case TapKind::target:
            return "target";
        case TapKind::button:
            return "button";
        case TapKind::piece:
            return "piece";
        case TapKind::icon:
            return "icon";
    }
    return "?";
}

}  // namespace aids
