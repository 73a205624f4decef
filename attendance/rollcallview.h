#pragma once

#include "rollcall.h"

#include <QTableView>

namespace corvane {

// The roll call's list. The status columns show option buttons, and a click
// anywhere in such a cell chooses it. From the keyboard: the arrow keys move
// between students; P, E and U choose "Present", "Absent - Excused" and
// "Absent - Unexcused", N none, and each moves on to the next student. In a
// note that can be typed in, keys type (as do a double click and F2).
class RollCallView : public QTableView {
    Q_OBJECT
public:
    explicit RollCallView(QWidget* parent = nullptr);

    // The status a key chooses; nothing for other keys.
    static std::optional<RollStatus> statusOfKey(int key, Qt::KeyboardModifiers modifiers);

    // What an empty list says in its middle, so that it is never blank
    // without a reason.
    QString emptyText() const { return m_emptyText; }
    void setEmptyText(const QString& text);

    // A note still being typed is taken into the list, as when its cell is left.
    void finishEditing();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_emptyText;
};

} // namespace corvane
