#pragma once
// The title page: new game (with a warning when it would overwrite progress), resume, instructions.
#include "platform/core/component.h"
#include "platform/core/registry.h"

class Global;

class Title : public lk::Component {
public:
    static inline lk::Ref<::Global> Global;
    // The new-game warning has been passed, or is not needed.
    static inline bool alert_display = false;
    static void reset_class_state() {
        Global = nullptr;
        alert_display = false;
    }

    static void reflect(lk::Reflector<Title>& r);
    void on_start() override;
    void play_fun();
    void resume_fun();
    void inst_fun();
    void alert_cancel_fun();
    // Saves a screen capture under "SomeLevel"; not wired to anything in the game.
    void MouseDown();

private:
    lk::Node* at(const char* path) const;
    void show_play_screen();
};
