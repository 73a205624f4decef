#pragma once

#include "rollcall.h"

#include <QTableView>

namespace corvane {

// The roll call's list. The status columns show option buttons, and a click
// anywhere in such a cell chooses it. From the keyboard: the arrow keys move
// between students; P, E and U choose "Present", "Absent - Excused" and
// "Absent - Unexcused", N none, and each moves on to the next student.
class RollCallView : public QTableView {
    Q_OBJECT
public:
    explicit RollCallView(QWidget* parent = nullptr);

    // The status a key chooses; nothing for other keys.
    static std::optional<RollStatus> statusOfKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace corvane
