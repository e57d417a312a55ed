// Native Qt controls for the designed controls of the form, placed at the screen's density.
#pragma once

#include <QLabel>
#include <functional>

#include "form_design.h"

class QWidget;

namespace dunmoral::linux_platform {

// A label that reports a left click (the designed link labels open their address).
class ClickableLabel final : public QLabel {
  public:
    using QLabel::QLabel;
    std::function<void()> onClick;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Creates the control's native widget as a child of `parent`, placed and set as designed.
QWidget* CreateControl(const ControlDesign& scaled, QWidget* parent);

// Sets a label's text and sizes it to the text, keeping the right edge of right-aligned ones.
void SetLabelText(QLabel& label, const ControlDesign& scaled, const QString& text);

}  // namespace dunmoral::linux_platform
