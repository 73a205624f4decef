#pragma once

#include <QPushButton>

namespace corvane {

// The push button of every window. Enter typed into a box or a list presses
// no button: none is ever a window's default, nor becomes one when the focus
// passes over it. A button that has the focus is pressed by Enter as by Space.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace corvane
