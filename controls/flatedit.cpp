#include "flatedit.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <limits>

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
        // A text column has no length limit; the editor's own (32,767) would
        // cut a longer text without a word.
        m_line->setMaxLength(std::numeric_limits<int>::max());
        // A line edit keeps its own fixed height; the box's height is the layout's.
        m_line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_line->installEventFilter(this);
        layout->addWidget(m_line);
    }
    setFocusProxy(editor());
}

QString FlatEdit::editorText() const
{
    return m_multi ? m_multi->toPlainText() : m_line->text();
}

QString FlatEdit::text() const
{
    QString t = editorText();
    if (t == m_shown)
        t = m_given;
    else if (m_multi && m_given.contains(QLatin1String("\r\n")))
        t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // Never a null QString: an empty box stores the empty text.
    return t.isNull() ? QStringLiteral("") : t;
}

void FlatEdit::setText(const QString& text)
{
    if (m_multi) {
        m_multi->setPlainText(text);
    } else {
        m_line->setText(text);
        // setText leaves the cursor, and so the view, at the text's end.
        m_line->home(false);
    }
    m_given = text;
    m_shown = editorText();
}

bool FlatEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_line && event->type() == QEvent::FocusOut) {
        // Back to the start once the user has left the box; a menu or another
        // program taking the focus for a moment leaves the cursor where it is.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            m_line->home(false);
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* FlatEdit::editor() const
{
    return m_multi ? static_cast<QWidget*>(m_multi) : static_cast<QWidget*>(m_line);
}

void FlatEdit::setReadOnly(bool readOnly)
{
    if (m_multi)
        m_multi->setReadOnly(readOnly);
    else
        m_line->setReadOnly(readOnly);
}

} // namespace corvane
