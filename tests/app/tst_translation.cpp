// The program's texts go through Qt's translation: under a pseudo-translation
// (every text marked, about 40 % longer, with accents) a window shows no text
// that bypassed it and none that its control cuts off; the shipped languages
// load and turn the main window's texts.
#include "form1.h"
#include "language.h"
#include "scriptedinteraction.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

using namespace corvane;
using corvane::test::ScriptedInteraction;

namespace {

// "Save" becomes "⟦Šåvé~~⟧": marked at both ends, accented, and longer by
// about 40 %, as French or German often are.
class PseudoTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char* = nullptr,
                      int = -1) const override
    {
        static const QString plain = QStringLiteral("AEIOUYaeiouyCcNnSs");
        static const QString marked = QStringLiteral("ÅÉÎÖÜÝåéîöüýÇçÑñŠš");
        QString text = QString::fromUtf8(source);
        if (text.isEmpty())
            return text;
        for (QChar& c : text)
            if (const qsizetype at = plain.indexOf(c); at >= 0)
                c = marked[at];
        // A text made of lines grows line by line.
        QStringList lines = text.split(QLatin1Char('\n'));
        for (QString& line : lines)
            line += QString(int(line.size() * 0.4), QLatin1Char('~'));
        return QStringLiteral("⟦") + lines.join(QLatin1Char('\n')) + QStringLiteral("⟧");
    }
};

bool translated(const QString& text)
{
    return text.startsWith(QStringLiteral("⟦")) && text.endsWith(QStringLiteral("⟧"));
}

// Every text a person reads in a menu, its entries and their own menus.
void menuTexts(QMenu* menu, QStringList& out)
{
    out << menu->title();
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            menuTexts(a->menu(), out);
        else if (!a->property("corvane_own_name").toBool())
            out << a->text();
    }
}

} // namespace

class TestTranslation : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void mainWindowTextsAreTranslated();
    void mainWindowTextsFitTheirControls();
    void shippedLanguagesTurnTheMainWindow_data();
    void shippedLanguagesTurnTheMainWindow();

private:
    QTemporaryDir m_settings;
    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<ScriptedInteraction> m_ui;
};

void TestTranslation::init()
{
    qputenv("CORVANE_SETTINGS_FILE", (m_settings.path() + "/settings.ini").toUtf8());
    m_ui = std::make_unique<ScriptedInteraction>();
    m_translator = std::make_unique<PseudoTranslator>();
    QCoreApplication::installTranslator(m_translator.get());
}

void TestTranslation::cleanup()
{
    QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
    m_ui.reset();
}

void TestTranslation::mainWindowTextsAreTranslated()
{
    Form1 form;
    QStringList texts;
    for (QAction* a : form.MenuBar->actions())
        menuTexts(a->menu(), texts);
    menuTexts(form.mnuReport, texts);
    for (auto* b : form.findChildren<QAbstractButton*>())
        texts << b->text();
    for (auto* l : form.findChildren<QLabel*>())
        if (!l->text().isEmpty())
            texts << l->text();
    texts << form.SearchBox->placeholderText();
    QStringList bypassing;
    for (const QString& t : texts)
        if (!t.isEmpty() && !translated(t))
            bypassing << t;
    QVERIFY2(bypassing.isEmpty(), qPrintable(bypassing.join(QStringLiteral(" | "))));
    // The menus, their entries, the reports, the buttons and the hints.
    QVERIFY2(texts.size() > 45, qPrintable(QString::number(texts.size())));
}

void TestTranslation::mainWindowTextsFitTheirControls()
{
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QStringList clipped;
    for (auto* b : form.findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->text().isEmpty())
            continue;
        const QString text = QString(b->text()).remove(QLatin1Char('&'));
        // The label of a push button has the style's margins on either side.
        const int needed = b->fontMetrics().horizontalAdvance(text) + 8;
        if (needed > b->width())
            clipped << QStringLiteral("%1 (%2 px in %3)").arg(text).arg(needed).arg(b->width());
    }
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(" | "))));
}

void TestTranslation::shippedLanguagesTurnTheMainWindow_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("newButton");
    QTest::addColumn<QString>("fileMenu");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("French") << "fr"
                            << "Nouveau"
                            << "&Fichier" << false;
    QTest::newRow("German") << "de"
                            << "Neu"
                            << "&Datei" << false;
    QTest::newRow("Spanish") << "es"
                             << "Nuevo"
                             << "&Archivo" << false;
    QTest::newRow("Arabic") << "ar"
                            << "جديد"
                            << "&ملف" << true;
    QTest::newRow("English") << "en"
                             << "New"
                             << "&File" << false;
}

void TestTranslation::shippedLanguagesTurnTheMainWindow()
{
    QFETCH(QString, code);
    QFETCH(QString, newButton);
    QFETCH(QString, fileMenu);
    QFETCH(bool, rightToLeft);
    // Only the language's own translation this time.
    QCoreApplication::removeTranslator(m_translator.get());
    language::choose(code);
    QCOMPARE(language::effective(), code);
    const QList<QTranslator*> before = qApp->findChildren<QTranslator*>();
    language::apply(*qApp);
    QCOMPARE(QLocale().textDirection() == Qt::RightToLeft, rightToLeft);
    {
        Form1 form;
        QCOMPARE(form.PushButton1->text(), newButton);
        QCOMPARE(form.mnuFile->title(), fileMenu);
    }
    // Back to English for the next row.
    for (QTranslator* t : qApp->findChildren<QTranslator*>())
        if (!before.contains(t)) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    QLocale::setDefault(QLocale::c());
}

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
