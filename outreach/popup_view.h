#pragma once
// A page of buttons that open the platform's own dialog boxes and date and time pickers, reporting
// each answer in a label and the debug log. No answer changes the game.
#include <string>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/services/dialogs.h"

class PopupView : public lk::Component {
public:
    lk::Ref<lk::Node> txtLog;  // carries the TextLabel that shows the last report

    static void reflect(lk::Reflector<PopupView>& r);

    void DebugLog(const std::string& log);
    void OnDialogInfo();
    void OnDialogConfirm();
    void OnDialogConfirm1();
    void OnDialogNeutral();
    void OnDialogNeutral1();
    void OnDatePicker();
    void OnTimePicker();

private:
    // Runs `report` with the answer's text, if this view is still there when the answer comes.
    void ask(lk::DialogKind kind, const std::string& title, const std::string& message,
             std::vector<std::string> buttons, std::vector<std::string> reports);
    void pick(lk::Dialogs::Picker picker, const lk::DateTime& start);
};
