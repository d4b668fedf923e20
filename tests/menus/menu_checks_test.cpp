// What check says about side-menu and popup content.
#include <gtest/gtest.h>

#include "app/register_components.h"
#include "platform/scene/content_check.h"

namespace {
// The component types are registered first because the scene names types such as Global and
// Property. Only texts with "argument" or "price" are kept, so other findings about this small
// scene do not change the count, and a wanted message must hold one of the two words to be seen.
std::vector<std::string> errors_of(const std::string& json) {
    lk::register_all_components();
    std::vector<std::string> out;
    for (auto& e : lk::check_scene_content_text(json, "menu.json", ""))
        if (e.text().find("argument") != std::string::npos || e.text().find("price") != std::string::npos)
            out.push_back(e.text());
    return out;
}
}  // namespace

TEST(MenuChecks, ButtonsNameRealNodesAndPaidHelpsHavePrices) {
    // Four things are wrong here: Area_Show has no Property, Video_Btn costs -5, "Left_menu/Sund"
    // names no node, and the close call on No has no argument. Book at 10 and the first Sound
    // entry are right and must stay quiet.
    const std::string scene =
        R"({"root": {"name": "Canvas", "components": [{"type": "Global", "Left_menu_mc": "Left_menu"}],
      "children": [
        {"name": "Left_menu", "children": [
          {"name": "Book", "components": [{"type": "Property", "val": 10}]},
          {"name": "Area_Show"},
          {"name": "Video_Btn", "components": [{"type": "Property", "val": -5}]},
          {"name": "Sound", "button": {"on_click": [
             {"target": "/", "component": "Global", "operation": "left_menu_fun", "argument": "Left_menu/Sound"},
             {"target": "/", "component": "Global", "operation": "left_menu_fun", "argument": "Left_menu/Sund"}]}}]},
        {"name": "Exit", "children": [{"name": "No", "button": {"on_click": [
             {"target": "/", "component": "Global", "operation": "ui_popup_close"}]}}]}]}})";
    auto errors = errors_of(scene);
    // The exact count catches an extra complaint about the right entries, which the search below
    // would miss.
    EXPECT_EQ(errors.size(), 4u);
    for (const char* want :
         {"/root/children/0/children/1: the paid button Area_Show needs a Property",
          "children/2/components/0/val: a price cannot be negative",
          "on_click/1/argument: left_menu_fun needs the path of a node from the root; 'Left_menu/Sund'",
          "children/1/children/0/button/on_click/0/argument: ui_popup_close needs the path"}) {
        bool found = false;
        for (auto& e : errors)
            found = found || e.find(want) != std::string::npos;
        EXPECT_TRUE(found) << want;
    }
}
