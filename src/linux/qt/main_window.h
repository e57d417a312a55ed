// The form as a Qt window: a native peer for each widget model, built from the form's design.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main_form.h"
#include "modules/toolkit.h"
#include "widgets.h"

namespace dunmoral::linux_platform {

// A plain QWidget rather than a QDialog: a dialog started minimised comes back restored.
class MainWindow final : public QWidget {
  public:
    MainWindow(TApplication& application, TMainForm& form, IconNameSetter setIconName);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Shows the window, or only its taskbar entry when the form is minimised.
    void ShowAsDesigned();

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildForm();
    void BuildControls(int dpi);
    void AttachControl(const ControlDesign& scaled, QWidget* widget);
    void AttachForm();
    void AttachTimer();
    void SetTabOrder();
    void SetTaskbarText(const std::string& text);
    void Dispatch(const Event& handler) { application_.Dispatch(handler); }

    TApplication& application_;
    TMainForm& form_;
    IconNameSetter setIconName_;
    std::vector<std::unique_ptr<ControlPeer>> peers_;
    QTimer timer_;
    bool activatedOnce_ = false;
    // A batch wait's window that the compositor shows and focuses (it does not minimise) takes
    // no keystroke as a command until the user has clicked into it: keys typed for another
    // program would press its buttons.
    bool keysHeld_ = false;
    bool doubleClicked_ = false;
};

}  // namespace dunmoral::linux_platform
