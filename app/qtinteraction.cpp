/*
 * QtInteraction carries out the Interaction service with Qt's own dialogs. Each dialog belongs to
 * the active window, so it opens above it, and an empty title is replaced by the application
 * title. toQtFileFilter converts the bar-separated filter texts before they reach a file dialog.
 * showModal blocks through QDialog::exec, or for a plain widget through a local event loop that
 * HideWatcher ends.
 */
#include "qtinteraction.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

namespace corvane {

namespace {

// Ends a local event loop when the watched window is hidden or closed.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* w, QEventLoop* loop) : m_loop(loop) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
            m_loop->quit();
        // Returning false lets the hide or close still reach the window.
        return false;
    }

private:
    QEventLoop* m_loop;
};

} // namespace

QString toQtFileFilter(const QString& filter)
{
    QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Descriptions and patterns come in pairs. A trailing description without patterns is dropped,
    // and an empty filter gives an empty result: "Sheets|*.xlsx;*.csv;|All|*.*" becomes "Sheets
    // (*.xlsx *.csv);;All (*.*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        out << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

MsgResult QtInteraction::messageBox(const QString& text, const QString& title, MsgButtons buttons,
                                    MsgIcon icon)
{
    QMessageBox::StandardButtons standard = QMessageBox::Ok;
    if (buttons == MsgButtons::YesNo)
        standard = QMessageBox::Yes | QMessageBox::No;
    else if (buttons == MsgButtons::RetryCancel)
        standard = QMessageBox::Retry | QMessageBox::Cancel;
    QMessageBox box(icon == MsgIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                    title.isEmpty() ? applicationTitle() : title, text, standard,
                    QApplication::activeWindow());
    const int r = box.exec();
    // Any answer but Yes, such as closing the box, counts as No, and any answer but Retry counts
    // as Cancel. A box with only Ok always reports Ok.
    if (buttons == MsgButtons::YesNo)
        return r == QMessageBox::Yes ? MsgResult::Yes : MsgResult::No;
    if (buttons == MsgButtons::RetryCancel)
        return r == QMessageBox::Retry ? MsgResult::Retry : MsgResult::Cancel;
    return MsgResult::Ok;
}

QString QtInteraction::inputBox(const QString& prompt, const QString& title, const QString& preset)
{
    QInputDialog dlg(QApplication::activeWindow());
    dlg.setWindowTitle(title.isEmpty() ? applicationTitle() : title);
    dlg.setLabelText(prompt);
    dlg.setTextValue(preset);
    // A cancelled dialog gives an empty text, as accepting an empty field does.
    if (dlg.exec() != QDialog::Accepted)
        return QString();
    return dlg.textValue();
}

QString QtInteraction::openFileName(const QString& title, const QString& filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, QString(),
                                        toQtFileFilter(filter));
}

QString QtInteraction::saveFileName(const QString& title, const QString& filter,
                                    const QString& suggested)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, suggested,
                                        toQtFileFilter(filter));
}

void QtInteraction::showModal(QWidget* window, QWidget* owner)
{
    // setParent clears the window flags, so they are saved first and set again with Dialog added.
    // This keeps the window a separate window over its owner.
    if (owner && window->parentWidget() != owner) {
        const Qt::WindowFlags flags = window->windowFlags();
        window->setParent(owner);
        window->setWindowFlags(flags | Qt::Dialog);
    }
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->exec();
        return;
    }
    // A widget that is not a QDialog has no exec. It is made application-modal instead, and this
    // call waits until the widget is hidden or closed.
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(window, &loop);
    window->show();
    loop.exec();
}

void QtInteraction::showModeless(QWidget* window)
{
    window->show();
    // Raising and activating bring an already open window to the front.
    window->raise();
    window->activateWindow();
}

void QtInteraction::openUrl(const QString& url)
{
    QDesktopServices::openUrl(QUrl(url));
}

bool QtInteraction::openFolder(const QString& path)
{
    // False where no launcher (xdg-open or a desktop's own) can be started.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace corvane
