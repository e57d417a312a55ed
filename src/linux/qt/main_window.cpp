#include "qt/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "qt/qt_controls.h"
#include "qt/qt_text.h"

namespace dunmoral::linux_platform {

MainWindow::MainWindow(TApplication& application, TMainForm& form, IconNameSetter setIconName)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      application_(application),
      form_(form),
      setIconName_(std::move(setIconName)) {
    BuildForm();
    // The application loses the foreground to another program: Qt tells once the switch is
    // done, and the handler runs queued, when the new window is already the active one.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationInactive) return;
                QMetaObject::invokeMethod(
                    this, [this] { Dispatch([this] { application_.Deactivate(); }); },
                    Qt::QueuedConnection);
            });
}

MainWindow::~MainWindow() {
    for (const ControlDesign& design : MainFormControls())
        form_.ControlByName(design.name)->AttachPeer(nullptr);
    form_.AttachPeer(nullptr);
    form_.Timer.AttachPeer(nullptr);
    application_.AttachPeer(nullptr);
}

void MainWindow::BuildForm() {
    const int dpi = logicalDpiY();
    QFont font = QApplication::font();
    font.setPixelSize(ScaleToDpi(-MainFormDesign.fontHeight, dpi));
    setFont(font);
    // Fixed size: the window can be neither resized nor maximised.
    setFixedSize(ScaleToDpi(MainFormDesign.clientWidth, dpi),
                 ScaleToDpi(MainFormDesign.clientHeight, dpi));
    move(MainFormDesign.left, MainFormDesign.top);
    BuildControls(dpi);
    SetTabOrder();
    AttachForm();
    AttachTimer();
    SetTaskbarText(application_.Text());
}

void MainWindow::BuildControls(int dpi) {
    std::map<std::string_view, QWidget*> containers{{"", this}};
    for (const ControlDesign& design : MainFormControls()) {
        const ControlDesign scaled = PlacedDesign(design, dpi, Origin::Parent);
        QWidget* widget = CreateControl(scaled, containers.at(design.parent));
        if (design.kind == ControlKind::GroupBox) containers[design.name] = widget;
        AttachControl(scaled, widget);
    }
}

void MainWindow::AttachControl(const ControlDesign& scaled, QWidget* widget) {
    TControl& model = *form_.ControlByName(scaled.name);
    auto peer = std::make_unique<FunctionPeer>();
    peer->onEnabled = [widget](bool enabled) { widget->setEnabled(enabled); };
    if (auto* label = dynamic_cast<ClickableLabel*>(widget)) {
        peer->onText = [label, scaled](const std::string& text) {
            SetLabelText(*label, scaled, ToQString(text));
        };
        auto& labelModel = static_cast<TLabel&>(model);
        label->onClick = [this, &labelModel] { Dispatch([&labelModel] { labelModel.Click(); }); };
    } else if (auto* button = dynamic_cast<QPushButton*>(widget)) {
        peer->onText = [button](const std::string& text) { button->setText(ToQString(text)); };
        auto& buttonModel = static_cast<TButton&>(model);
        connect(button, &QPushButton::clicked, this,
                [this, &buttonModel] { Dispatch([&buttonModel] { buttonModel.Click(); }); });
    } else if (auto* edit = dynamic_cast<QLineEdit*>(widget)) {
        peer->onText = [edit](const std::string& text) { edit->setText(ToQString(text)); };
        auto& editModel = static_cast<TEdit&>(model);
        // textEdited comes from typing only, not from setText, so a set text is not echoed.
        connect(edit, &QLineEdit::textEdited, this, [this, &editModel](const QString& text) {
            Dispatch([&editModel, typed = ToUtf8(text)] { editModel.UserTyped(typed); });
        });
    } else if (auto* group = dynamic_cast<QGroupBox*>(widget)) {
        peer->onText = [group](const std::string& text) { group->setTitle(ToQString(text)); };
    }
    // The model was set up before the window existed: copy its state now.
    peer->onText(model.Text());
    widget->setEnabled(model.Enabled());
    model.AttachPeer(peer.get());
    peers_.push_back(std::move(peer));
}

void MainWindow::AttachForm() {
    auto peer = std::make_unique<FunctionPeer>();
    peer->onText = [this](const std::string& text) { setWindowTitle(LiteralWindowTitle(text)); };
    peer->onEnabled = [this](bool enabled) { setEnabled(enabled); };
    // Focus for the control that had it, without raising or activating the window.
    peer->onFocus = [this] {
        QWidget* target = focusWidget();
        (target ? target : this)->setFocus(Qt::OtherFocusReason);
    };
    peer->onText(form_.Text());
    setEnabled(form_.Enabled());
    form_.AttachPeer(peer.get());
    peers_.push_back(std::move(peer));

    auto taskbar = std::make_unique<FunctionPeer>();
    taskbar->onText = [this](const std::string& text) { SetTaskbarText(text); };
    application_.AttachPeer(taskbar.get());
    peers_.push_back(std::move(taskbar));
}

void MainWindow::AttachTimer() {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { Dispatch([this] { form_.Timer.Tick(); }); });
    auto peer = std::make_unique<FunctionPeer>();
    peer->onEnabled = [this](bool enabled) {
        if (enabled) {
            timer_.start(form_.Timer.Interval());
        } else {
            timer_.stop();
        }
    };
    peer->onEnabled(form_.Timer.Enabled());
    form_.Timer.AttachPeer(peer.get());
    peers_.push_back(std::move(peer));
}

void MainWindow::SetTabOrder() {
    std::vector<QWidget*> stops;
    for (const std::string_view name : TabOrder()) {
        stops.push_back(findChild<QWidget*>(
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
    }
    for (std::size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
    if (!stops.empty()) stops.front()->setFocus();
}

void MainWindow::SetTaskbarText(const std::string& text) {
    // Qt writes _NET_WM_ICON_NAME; WM_ICON_NAME is ours to set.
    setWindowIconText(LiteralWindowTitle(text));
    if (setIconName_) setIconName_(static_cast<WindowHandle>(winId()), text);
}

void MainWindow::ShowAsDesigned() {
    if (form_.State() == WindowState::Minimized) {
        keysHeld_ = true;
        setFocus(Qt::OtherFocusReason);  // no control of it, until the user picks one
        qApp->installEventFilter(this);
        showMinimized();  // iconic: only the taskbar entry
    } else {
        show();
    }
}

bool MainWindow::event(QEvent* event) {
    // The form has no other form to take the focus from, so it is activated once, at its first
    // focus; coming back from another program is the application's affair, not the form's.
    if (event->type() == QEvent::WindowActivate && !activatedOnce_) {
        activatedOnce_ = true;
        Dispatch([this] {
            if (form_.OnActivate) form_.OnActivate();
        });
    }
    return QWidget::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!keysHeld_ || !widget || widget->window() != this) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            keysHeld_ = true;
            return false;
        case QEvent::ShortcutOverride:  // taken as the widget's own: no mnemonic fires
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            event->accept();
            return true;
        default:
            return false;
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Dispatch([this] { form_.PressEnter(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    const bool secondOfDouble = std::exchange(doubleClicked_, false);
    if (event->button() != Qt::LeftButton || secondOfDouble) return;
    Dispatch([this] {
        if (form_.OnClick) form_.OnClick();
    });
}

void MainWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    doubleClicked_ = true;
    Dispatch([this] {
        if (form_.OnDblClick) form_.OnDblClick();
    });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the program, whatever it was doing; the form decides with
    // which code.
    Dispatch([this] { form_.CloseByUser(); });
    event->accept();
    QCoreApplication::quit();
}

}  // namespace dunmoral::linux_platform
