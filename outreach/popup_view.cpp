/*
 * Each button operation hands fixed texts to ask or a start date to pick, and these two open the
 * platform's dialog or picker. The answer comes back through a callback that turns it into one
 * line of text for DebugLog, which writes the label, if there is one, and the log. The callbacks
 * hold a reference to the view that they check first, so an answer that arrives after the page has
 * gone is dropped.
 */
#include "outreach/popup_view.h"

#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/visuals.h"
#include "platform/services/platform.h"

void PopupView::reflect(lk::Reflector<PopupView>& r) {
    r.field("txtLog", &PopupView::txtLog);
    r.op("OnDialogInfo", &PopupView::OnDialogInfo);
    r.op("OnDialogConfirm", &PopupView::OnDialogConfirm);
    r.op("OnDialogConfirm1", &PopupView::OnDialogConfirm1);
    r.op("OnDialogNeutral", &PopupView::OnDialogNeutral);
    r.op("OnDialogNeutral1", &PopupView::OnDialogNeutral1);
    r.op("OnDatePicker", &PopupView::OnDatePicker);
    r.op("OnTimePicker", &PopupView::OnTimePicker);
}

void PopupView::DebugLog(const std::string& log) {
    if (txtLog)
        if (auto* label = txtLog->get<lk::TextLabel>()) label->text = log;
    lk::log::debug(log);
}

void PopupView::ask(lk::DialogKind kind, const std::string& title, const std::string& message,
                    std::vector<std::string> buttons, std::vector<std::string> reports) {
    lk::Ref<PopupView> self(this);
    // The answer is the index of the pressed button, and reports must follow the order of buttons.
    // With three reports, answer 2 logs the third, while -1 or 3 logs nothing.
    world().platform().dialogs().show(kind, title, message, buttons, [self, reports](int answer) {
        if (answer < 0 || static_cast<std::size_t>(answer) >= reports.size()) return;
        if (PopupView* v = self.get()) v->DebugLog(reports[static_cast<std::size_t>(answer)]);
    });
}

void PopupView::pick(lk::Dialogs::Picker picker, const lk::DateTime& start) {
    lk::Ref<PopupView> self(this);
    auto report = [self](const lk::DateTime& when) {
        if (PopupView* v = self.get()) v->DebugLog(when.text());
    };
    // The same function fills both callback slots, so whichever one the picker calls, the date it
    // passes is reported.
    world().platform().dialogs().pick(picker, start, report, report);
}

void PopupView::OnDialogInfo() {
    ask(lk::DialogKind::info, "Info popup", "Welcome To Native Popup", {"Ok"}, {"OK Button pressed"});
}

void PopupView::OnDialogConfirm() {
    ask(lk::DialogKind::confirm, "Confirm popup", "Do you wants about app?", {"Yes", "No"},
        {"Yes Button pressed", "No Button pressed"});
}

void PopupView::OnDialogConfirm1() {
    ask(lk::DialogKind::confirm, "Confirm popup", "Do you wants about app?", {"Yes", "No1"},
        {"Yes Button pressed", "No Button pressed"});
}

void PopupView::OnDialogNeutral() {
    ask(lk::DialogKind::three_way, "Like this game?", "Please rate to support future updates!",
        {"Rate app", "later", "No, thanks"},
        {"Rate Button pressed", "Later Button pressed", "No Button pressed"});
}

void PopupView::OnDialogNeutral1() {
    // The middle label is empty here, yet its report stays in the list so that the third label and
    // the third report share index 2.
    ask(lk::DialogKind::three_way, "Like this game?", "Please rate to support future updates!",
        {"Rate app", "", "No, thanks"}, {"Rate Button pressed", "Later Button pressed", "No Button pressed"});
}

void PopupView::OnDatePicker() {
    pick(lk::Dialogs::Picker::date, lk::DateTime{1992, 5, 10});
}

void PopupView::OnTimePicker() {
    lk::DateTime now = lk::DateTime::from_seconds(world().platform().device().local_time());
    pick(lk::Dialogs::Picker::time, now);
}
