#include "qt/qt_controls.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace dunmoral::linux_platform {

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    // Taken here, so that a click on a label is the label's and not the form's.
    event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        onClick)
        onClick();
}

namespace {

QWidget* CreateLabel(const ControlDesign& scaled, QWidget* parent) {
    auto* label = new ClickableLabel(parent);
    label->setTextFormat(Qt::PlainText);  // a contact string is shown as written, never as HTML
    if (scaled.link) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(palette);
        label->setCursor(Qt::PointingHandCursor);
    }
    return label;
}

QWidget* CreateEdit(const ControlDesign& scaled, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(scaled.readOnly);
    if (scaled.readOnly) {
        // The status line has the colour of the form; it can be selected but is no tab stop.
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        edit->setPalette(palette);
    }
    if (scaled.tabOrder < 0) edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

QWidget* CreateButton(const ControlDesign& scaled, QWidget* parent) {
    auto* button = new QPushButton(parent);
    // Enter presses the focused button; elsewhere in the window it presses the default one.
    button->setAutoDefault(true);
    button->setDefault(scaled.defaultButton);
    return button;
}

}  // namespace

QWidget* CreateControl(const ControlDesign& scaled, QWidget* parent) {
    QWidget* widget = nullptr;
    switch (scaled.kind) {
        case ControlKind::Label:
            widget = CreateLabel(scaled, parent);
            break;
        case ControlKind::Edit:
            widget = CreateEdit(scaled, parent);
            break;
        case ControlKind::Button:
            widget = CreateButton(scaled, parent);
            break;
        case ControlKind::GroupBox:
            widget = new QGroupBox(parent);
            break;
    }
    widget->setObjectName(
        QString::fromUtf8(scaled.name.data(), static_cast<qsizetype>(scaled.name.size())));
    widget->setGeometry(scaled.left, scaled.top, scaled.width, scaled.height);
    return widget;
}

void SetLabelText(QLabel& label, const ControlDesign& scaled, const QString& text) {
    label.setText(text);
    const QFontMetrics metrics(label.font());
    const Rect place = AutoSizedLabel(scaled, metrics.horizontalAdvance(text));
    label.setGeometry(place.left, place.top, place.width, std::max(place.height, metrics.height()));
}

}  // namespace dunmoral::linux_platform
