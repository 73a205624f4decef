#pragma once

#include "settingsstore.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace corvane {

class ClickableLabel;

// A window's array of field labels that the user renames by clicking them.
// The captions are stored in one settings entry per window, under the key
// "<window name>Label", as caption, "***---***", index and "\\\\\------/////"
// for every label in ascending order. Nothing is escaped.
class RenamableLabels : public QObject {
    Q_OBJECT
public:
    static const QString indexSeparator; // "***---***"
    static const QString entrySeparator; // five backslashes, six hyphens, five slashes

    // `defaults` maps each label index to its designed caption, in English.
    // With a translation `context` a label not renamed shows its caption in
    // the program's language, and is stored in English, so that it follows a
    // change of language; a caption the user typed is kept as typed.
    RenamableLabels(QString windowName, QMap<int, QString> defaults, QWidget* parent,
                    const char* context = nullptr);

    ClickableLabel* label(int index) const;
    int count() const { return int(m_labels.size()); }
    QString key() const { return m_windowName + QStringLiteral("Label"); }

    QStringList LabelsIndex() const;
    void SaveLabelCaptions();
    void LoadLabelCaptions();
    void Label1_Click(int index);

    // The caption label `index` shows while the user has not renamed it.
    QString shownDefault(int index) const;

signals:
    // The labels show other captions: loaded, or one renamed.
    void captionsChanged();

private:
    QString m_windowName;
    const char* m_context = nullptr;
    QMap<int, QString> m_defaults;
    QMap<int, ClickableLabel*> m_labels;
};

} // namespace corvane
