#pragma once
// On the zoom container: the scene's description of the containers (items whose icon opens an inner
// view), and the clue book's button and page for the view that is open.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"

class Global;

class Container_Zoom : public lk::Component {
public:
    static inline lk::Ref<::Global> Global;
    // Container k: "item,clue,clue..."; empty = no container k.
    std::string inner1, inner2, inner3, inner4, inner5, inner6, inner7, inner8, inner9, inner10;
    // By view number: the condition under which the view's clue page is offered.
    std::vector<std::string> Zoom_Book;
    lk::Ref<lk::Node> Book_Btn;      // children "i_con", "coin", "no_hint"; carries a button
    lk::Ref<lk::Node> Zoom_Book_mc;  // children "book" + view number, "Book_close"

    static void reflect(lk::Reflector<Container_Zoom>& r);
    static void reset_class_state() { Global = nullptr; }

    void on_start() override;
    // Sets up the book button for the view just opened.
    void zoom_book_checker();
    // Whether the button, as the last check set it up, offers a page (else it is drawn greyed or
    // crossed out, and a press on it is refused).
    bool page_offered() const { return page_offered_; }
    void zoom_book_open();
    void zoom_book_close();

private:
    bool page_offered_ = true;
    // The page of the current view, when it exists and has content.
    lk::Node* current_page() const;
    const std::string& inner_text(int k) const;
};
