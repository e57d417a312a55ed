// Models of the window's controls. They carry the behaviour the program relies on, once for
// every platform: an equal text is not set again, an edit's change event runs inside the setter,
// Enter presses the default button only when it is enabled, a stopped timer does not tick.
// A backend mirrors each model to a native control through a ControlPeer and reports the user's
// input back by calling the model's input methods (UserTyped, Click, Tick, ...).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dunmoral {

using Event = std::function<void()>;

// The native side of a model; every method has a do-nothing default.
class ControlPeer {
  public:
    virtual ~ControlPeer() = default;
    virtual void TextChanged(const std::string& /*text*/) {}
    virtual void EnabledChanged(bool /*enabled*/) {}
    virtual void FocusRequested() {}
};

// A peer whose reactions are plain functions, set by the backend for each control it wires.
class FunctionPeer final : public ControlPeer {
  public:
    std::function<void(const std::string&)> onText;
    std::function<void(bool)> onEnabled;
    std::function<void()> onFocus;

    void TextChanged(const std::string& text) override {
        if (onText) onText(text);
    }
    void EnabledChanged(bool enabled) override {
        if (onEnabled) onEnabled(enabled);
    }
    void FocusRequested() override {
        if (onFocus) onFocus();
    }
};

class TForm;

class TControl {
  public:
    TControl() = default;
    // A control of a form, which finds it by its name (the name is a literal of the program).
    TControl(TForm& owner, std::string_view name);
    virtual ~TControl() = default;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;
    std::string_view Name() const { return name_; }
    const std::string& Text() const { return text_; }
    // Sets the text or caption; setting the current text again does nothing at all.
    void SetText(const std::string& text);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    void AttachPeer(ControlPeer* peer) { peer_ = peer; }

  protected:
    virtual void TextChangedEvent() {}
    ControlPeer* Peer() const { return peer_; }
    std::string text_;

  private:
    std::string_view name_;
    bool enabled_ = true;
    ControlPeer* peer_ = nullptr;
};

class TLabel : public TControl {
  public:
    using TControl::TControl;
    Event OnClick;
    void Click();  // input: the user clicked the label
};

class TGroupBox : public TControl {
  public:
    using TControl::TControl;
};

class TButton : public TControl {
  public:
    using TControl::TControl;
    Event OnClick;
    void Click();  // input: the user pressed the button; a disabled button does nothing
};

class TEdit : public TControl {
  public:
    using TControl::TControl;
    Event OnChange;  // runs inside SetText, before it returns, whenever the text changes
    // Input: the native edit now holds `text` after typing; the peer is not told again.
    void UserTyped(const std::string& text);

  protected:
    void TextChangedEvent() override;
};

class TTimer {
  public:
    int Interval() const { return interval_; }
    void SetInterval(int milliseconds) { interval_ = milliseconds; }
    bool Enabled() const { return enabled_; }
    // The peer starts or stops the native timer; it may throw when the system has no timer left.
    void SetEnabled(bool enabled);
    void AttachPeer(ControlPeer* peer) { peer_ = peer; }
    Event OnTimer;
    void Tick();  // input: an interval has passed; ignored while disabled

  private:
    int interval_ = 1000;
    bool enabled_ = false;
    ControlPeer* peer_ = nullptr;
};

// Hidden: no window at all, not even a taskbar entry (a wait for a moment other than the end,
// which a window of ours would disturb: it could take the very focus that is waited for).
enum class WindowState { Normal, Minimized, Maximized, Hidden };

// The form: its caption is the control's text.
class TForm : public TControl {
  public:
    WindowState State() const { return state_; }
    void SetState(WindowState state) { state_ = state; }
    // Asks for the input focus without bringing the window to the front.
    void SetFocus();
    void SetDefaultButton(TButton* button) { defaultButton_ = button; }
    // Input: Enter in the form presses the default button, but only when it is enabled.
    void PressEnter();
    Event OnActivate, OnClick, OnDblClick, OnDeactivate;
    // The form's control of that name; null for an unknown name.
    TControl* ControlByName(std::string_view name) const;

  private:
    friend class TControl;  // a control of the form adds itself as it is made
    std::vector<TControl*> controls_;
    WindowState state_ = WindowState::Normal;
    TButton* defaultButton_ = nullptr;
};

// The application object: its title is the taskbar text.
class TApplication : public TControl {
  public:
    Event OnDeactivate;  // input: another program's window has become the foreground window
    void Deactivate();
    // Runs an input handler; an exception it throws is reported and the message loop goes on.
    // Handlers never overlap: one that comes while another runs (a tick from a loop that the
    // platform runs inside a handler) runs right after it, in the order they came.
    void Dispatch(const Event& handler);
    std::function<void(const std::string& message)> OnException;

  private:
    void RunReported(const Event& handler);
    bool dispatching_ = false;
    std::deque<Event> deferred_;
};

}  // namespace dunmoral
