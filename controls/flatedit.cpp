#include "flatedit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace corvane {

FlatEdit::FlatEdit(const QString& tag, bool multiLine, QWidget* parent)
    : QWidget(parent), m_tag(tag)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (multiLine) {
        m_multi = new QPlainTextEdit(this);
        m_multi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_multi->setTabChangesFocus(true);
        layout->addWidget(m_multi);
    } else {
        m_line = new QLineEdit(this);
        layout->addWidget(m_line);
    }
    setFocusProxy(editor());
}

QString FlatEdit::text() const
{
    // Never a null QString: an empty box stores the empty text.
    QString t = m_multi ? m_multi->toPlainText() : m_line->text();
    return t.isNull() ? QStringLiteral("") : t;
}

void FlatEdit::setText(const QString& text)
{
    if (m_multi)
        m_multi->setPlainText(text);
    else
        m_line->setText(text);
}

QWidget* FlatEdit::editor() const
{
    return m_multi ? static_cast<QWidget*>(m_multi) : static_cast<QWidget*>(m_line);
}

} // namespace corvane
