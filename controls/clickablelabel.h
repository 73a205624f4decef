#pragma once

#include <QLabel>

namespace corvane {

// A label that reports clicks, with its index in its window's label array.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    ClickableLabel(int index, const QString& text, QWidget* parent = nullptr);
    int index() const { return m_index; }

signals:
    void clicked(int index);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_index;
};

} // namespace corvane
