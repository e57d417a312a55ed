#include "main_window.h"

#include <stdexcept>

#include "wide_text.h"
#include "window_system.h"

namespace dunmoral::win32 {
namespace {

// A wide window class: the caption, the taskbar entry and the controls carry any character.
constexpr UINT_PTR WaitTimerId = 1;
// Posted on deactivation, so that the capture runs after the switch has completed.
constexpr UINT DeactivatedMessage = WM_APP + 1;
// Single border, system menu and minimise only: the window cannot be resized or maximised.
constexpr DWORD WindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

void RegisterWindowClass(WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, L"DUNMORAL");  // from dunmoral.rc
    windowClass.hIconSm = static_cast<HICON>(
        LoadImageW(windowClass.hInstance, L"DUNMORAL", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                   GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = MainWindowClass;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error("The window class cannot be registered.");
}

std::string NativeText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return ToUtf8(text);
}

}  // namespace

MainWindow::MainWindow(TApplication& application, TMainForm& form, Win32Desktop& desktop)
    : application_(application), form_(form), desktop_(desktop) {
    RegisterWindowClass(&MainWindow::Procedure);
    const SIZE size = builder_.WindowSize(WindowStyle, 0);
    const HWND created = CreateWindowExW(
        0, MainWindowClass, ToWide(form_.Text()).c_str(), WindowStyle, MainFormDesign.left,
        MainFormDesign.top, size.cx, size.cy, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!created) throw std::runtime_error("The main window cannot be created.");
    owner_.Reset(created);
    try {
        controls_ = builder_.CreateControls(window_, form_);
        AttachPeers();
    } catch (...) {
        Detach();
        throw;
    }
}

MainWindow::~MainWindow() {
    Detach();
}

// The models forget their peers and the window forgets this object, before either goes.
void MainWindow::Detach() {
    for (const NativeControl& control : controls_) control.model->AttachPeer(nullptr);
    form_.AttachPeer(nullptr);
    application_.AttachPeer(nullptr);
    form_.Timer.AttachPeer(nullptr);
    if (window_) SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
}

void MainWindow::Show() {
    int show = SW_SHOWNORMAL;
    if (form_.State() == WindowState::Minimized) show = SW_SHOWMINNOACTIVE;
    if (form_.State() == WindowState::Maximized) show = SW_SHOWMAXIMIZED;
    ShowWindow(window_, show);
    UpdateWindow(window_);
}

FunctionPeer& MainWindow::NewPeer() {
    peers_.push_back(std::make_unique<FunctionPeer>());
    return *peers_.back();
}

// Each model gets a peer, and the native side takes the model's present state: ReadParam
// has run before the window existed.
void MainWindow::AttachPeers() {
    for (const NativeControl& control : controls_) {
        FunctionPeer& peer = NewPeer();
        const NativeControl* native = &control;
        peer.onText = [this, native](const std::string& text) {
            SetNativeText(native->window, text);
            if (native->place.kind == ControlKind::Label) builder_.PlaceLabel(*native, text);
        };
        peer.onEnabled = [this, native](bool enabled) {
            if (!enabled) MoveFocusFrom(native->window);
            EnableWindow(native->window, enabled);
        };
        control.model->AttachPeer(&peer);
        peer.TextChanged(control.model->Text());
        EnableWindow(control.window, control.model->Enabled());
    }
    FunctionPeer& formPeer = NewPeer();
    formPeer.onText = [this](const std::string& text) { SetNativeText(window_, text); };
    formPeer.onFocus = [this] { FocusForm(); };
    form_.AttachPeer(&formPeer);

    // The main window is the taskbar entry, so the application's title is its text too.
    FunctionPeer& applicationPeer = NewPeer();
    applicationPeer.onText = formPeer.onText;
    application_.AttachPeer(&applicationPeer);
    if (!application_.Text().empty()) SetNativeText(window_, application_.Text());

    FunctionPeer& timerPeer = NewPeer();
    timerPeer.onEnabled = [this](bool running) { SetTimerRunning(running); };
    form_.Timer.AttachPeer(&timerPeer);
    if (form_.Timer.Enabled()) SetTimerRunning(true);
}

void MainWindow::SetNativeText(HWND window, const std::string& text) {
    settingText_ = true;
    SetWindowTextW(window, ToWide(text).c_str());
    settingText_ = false;
}

void MainWindow::SetTimerRunning(bool running) {
    if (!running) {
        KillTimer(window_, WaitTimerId);
        return;
    }
    const UINT interval = static_cast<UINT>(form_.Timer.Interval());
    if (!SetTimer(window_, WaitTimerId, interval, nullptr))
        throw std::runtime_error("The system has no timer left for the wait.");
}

// Every input runs through the application, which reports an error and lets the loop go on.
void MainWindow::Run(const std::function<void()>& handler) {
    if (handler) application_.Dispatch(handler);
}

LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        self->owner_.Release();
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->HandleMessage(message, wParam, lParam);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            OnCommand(wParam, lParam);
            return 0;
        case WM_TIMER:
            // A tick that a loop inside a handler delivers runs after that handler (Dispatch).
            if (wParam == WaitTimerId) Run([this] { form_.Timer.Tick(); });
            return 0;
        case Win32Desktop::LoopTaskMessage:
            Win32Desktop::RunLoopTask(lParam);
            return 0;
        case WM_ACTIVATE:
            OnActivate(wParam);
            return 0;
        case WM_ACTIVATEAPP:
            if (!wParam) PostMessageA(window_, DeactivatedMessage, 0, 0);
            break;
        case DeactivatedMessage:
            Run([this] { application_.Deactivate(); });
            return 0;
        case WM_LBUTTONDOWN:
            mouseDown_ = true;
            return 0;
        case WM_LBUTTONUP:
            if (mouseDown_) Run(form_.OnClick);
            mouseDown_ = false;
            return 0;
        case WM_LBUTTONDBLCLK:
            mouseDown_ = true;
            Run(form_.OnDblClick);
            return 0;
        case WM_SETCURSOR:
            if (OnSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam))) return TRUE;
            break;
        case WM_CTLCOLORSTATIC:
            if (const NativeControl* control = ControlByWindow(reinterpret_cast<HWND>(lParam));
                control && control->place.link) {
                const HDC dc = reinterpret_cast<HDC>(wParam);
                SetTextColor(dc, RGB(0, 0, 255));
                SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
                return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
            }
            break;
        case WM_DESTROY:
            KillTimer(window_, WaitTimerId);
            // Closing the window ends the program; the form decides with which code.
            Run([this] { form_.CloseByUser(); });
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void MainWindow::OnCommand(WPARAM wParam, LPARAM) {
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (id == IDOK) {
        // Enter: a focused button is pressed itself, otherwise the form's default button,
        // which the model presses only when it is enabled.
        const NativeControl* focused = ControlByWindow(GetFocus());
        if (focused && focused->place.kind == ControlKind::Button) {
            auto* button = static_cast<TButton*>(focused->model);
            Run([button] { button->Click(); });
        } else {
            Run([this] { form_.PressEnter(); });
        }
        return;
    }
    const NativeControl* control = ControlById(id);
    if (!control) return;
    switch (control->place.kind) {
        case ControlKind::Button:
            if (code == BN_CLICKED) {
                auto* button = static_cast<TButton*>(control->model);
                Run([button] { button->Click(); });
            }
            break;
        case ControlKind::Label:
            if (code == STN_CLICKED) {
                auto* label = static_cast<TLabel*>(control->model);
                Run([label] { label->Click(); });
            }
            break;
        case ControlKind::Edit:
            if (code == EN_CHANGE && !settingText_) {
                auto* edit = static_cast<TEdit*>(control->model);
                const std::string typed = NativeText(control->window);
                Run([edit, typed] { edit->UserTyped(typed); });
            }
            break;
        case ControlKind::GroupBox:
            break;
    }
}

void MainWindow::OnActivate(WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(window_, focus)) savedFocus_ = focus;
        return;
    }
    if (!HIWORD(wParam)) RestoreFocus();  // not while minimised
    // The form's activate event fires on its first activation only: the program has no other
    // form that the focus could come back from.
    if (!activatedOnce_) {
        activatedOnce_ = true;
        Run(form_.OnActivate);
    }
}

bool MainWindow::OnSetCursor(HWND over, WORD hitTest) {
    if (desktop_.Busy()) {
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        return true;
    }
    const NativeControl* control = ControlByWindow(over);
    if (control && control->place.link && hitTest == HTCLIENT) {
        SetCursor(LoadCursor(nullptr, IDC_HAND));
        return true;
    }
    return false;
}

// The form takes the focus only while it is the active window; otherwise the control that
// had it gets it back when the user returns. The form is never brought to the front.
void MainWindow::FocusForm() {
    if (GetActiveWindow() == window_) RestoreFocus();
}

void MainWindow::RestoreFocus() {
    HWND target = savedFocus_;
    if (!target || !IsWindow(target) || !IsWindowEnabled(target))
        target = GetNextDlgTabItem(window_, nullptr, FALSE);
    SetFocus(target ? target : window_);
}

// A control that loses its enabled state hands the keyboard focus on to the next tab stop.
void MainWindow::MoveFocusFrom(HWND disabled) {
    if (GetFocus() != disabled) return;
    const HWND next = GetNextDlgTabItem(window_, disabled, FALSE);
    SetFocus(next && next != disabled ? next : window_);
}

const NativeControl* MainWindow::ControlById(int id) const {
    for (const NativeControl& control : controls_) {
        if (control.id == id) return &control;
    }
    return nullptr;
}

const NativeControl* MainWindow::ControlByWindow(HWND window) const {
    if (!window) return nullptr;
    for (const NativeControl& control : controls_) {
        if (control.window == window) return &control;
    }
    return nullptr;
}

void RunMessageLoop(HWND dialogWindow, WindowWatch& watch, const std::function<void()>& checkNow) {
    MSG message{};
    for (;;) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return;
            if (dialogWindow && IsDialogMessageW(dialogWindow, &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Hook events came in while messages were retrieved: one check for all of them.
        if (watch.TakeChange()) {
            checkNow();
            continue;  // the check may have posted the quit
        }
        HANDLE process = watch.Process();
        const DWORD result = MsgWaitForMultipleObjectsEx(process ? 1 : 0, &process, INFINITE,
                                                         QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (process && result == WAIT_OBJECT_0) watch.ProcessEnded();
        if (result == WAIT_FAILED) WaitMessage();  // never spin on a broken wait
    }
}

}  // namespace dunmoral::win32
