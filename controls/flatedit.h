#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace corvane {

// An edit box of a record window, single- or multi-line, bound through its
// tag to the column it shows. The editor fills the whole box. A one-line box
// too narrow for its text shows the text's start whenever the user is not
// typing in it. Text is never cut, and text given by setText() comes back from
// text() exactly as given while the user has not changed it: the editors
// would otherwise turn CR LF into LF and no-break spaces into spaces. A
// changed text keeps CR LF line ends when the given text had them.
class FlatEdit : public QWidget {
    Q_OBJECT
public:
    FlatEdit(const QString& tag, bool multiLine, QWidget* parent = nullptr);

    QString tag() const { return m_tag; }
    QString text() const;
    void setText(const QString& text);
    bool isMultiLine() const { return m_multi != nullptr; }
    QWidget* editor() const;
    // Shown, selectable and copyable, but not to be changed.
    void setReadOnly(bool readOnly);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString editorText() const;

    QString m_tag;
    QString m_given; // as setText() had it
    QString m_shown; // as the editor showed it then
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_multi = nullptr;
};

} // namespace corvane
