/*
 * Text and enabled state set by the program go out to the attached peer, while the user's input
 * comes in through methods that run the event handlers; a missing peer or handler is skipped.
 * TApplication::Dispatch runs handlers one at a time and queues those that arrive meanwhile.
 */
#include "widgets.h"

#include <exception>
#include <utility>

namespace dunmoral {

TControl::TControl(TForm& owner, std::string_view name) : name_(name) {
    // The form stores the bare address and does not own the control, which must stay alive as long
    // as ControlByName may be called.
    owner.controls_.push_back(this);
}

TControl* TForm::ControlByName(std::string_view name) const {
    for (TControl* control : controls_)
        if (control->Name() == name) return control;
    return nullptr;
}

void TControl::SetText(const std::string& text) {
    if (text == text_) return;
    // Stored before the peer and the change event run, so a handler that sets the same text again
    // returns at the test above.
    text_ = text;
    if (peer_) peer_->TextChanged(text_);
    TextChangedEvent();
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (peer_) peer_->EnabledChanged(enabled_);
}

void TLabel::Click() {
    if (OnClick) OnClick();
}

void TButton::Click() {
    if (Enabled() && OnClick) OnClick();
}

void TEdit::UserTyped(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    TextChangedEvent();
}

void TEdit::TextChangedEvent() {
    if (OnChange) OnChange();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    if (peer_) peer_->EnabledChanged(enabled);  // may throw: the state then stays unchanged
    enabled_ = enabled;
}

void TTimer::Tick() {
    if (enabled_ && OnTimer) OnTimer();
}

void TForm::SetFocus() {
    if (Peer()) Peer()->FocusRequested();
}

void TForm::PressEnter() {
    if (defaultButton_) defaultButton_->Click();
}

void TApplication::Deactivate() {
    if (OnDeactivate) OnDeactivate();
}

void TApplication::Dispatch(const Event& handler) {
    if (dispatching_) {
        deferred_.push_back(handler);
        return;
    }
    // Reset however the handlers end, so that an error that escapes cannot stop later input.
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(dispatching_);
    RunReported(handler);
    while (!deferred_.empty()) {
        // Taken off the queue before it runs; a handler that it dispatches in turn joins the end
        // and is run by this same loop.
        const Event next = std::move(deferred_.front());
        deferred_.pop_front();
        RunReported(next);
    }
}

void TApplication::RunReported(const Event& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        if (OnException) OnException(error.what());
    }
}

}  // namespace dunmoral
