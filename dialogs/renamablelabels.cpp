/*
 * Builds one clickable label per entry of the default-caption map and keeps the captions the user
 * gives them in the settings store. A click asks for a new caption. A non-empty answer is shown at
 * once, announced through captionsChanged and stored by SaveLabelCaptions, which joins every label
 * into one string. LoadLabelCaptions splits that string again and puts each caption on the label
 * its index names, or restores the shown defaults when nothing is stored. Captions left as
 * designed are stored in English and shown translated.
 */
#include "renamablelabels.h"

#include "apperror.h"
#include "clickablelabel.h"
#include "interaction.h"

#include <QCoreApplication>
#include <QSettings>

namespace corvane {

const QString RenamableLabels::indexSeparator = QStringLiteral("***---***");
const QString RenamableLabels::entrySeparator = QStringLiteral("\\\\\\\\\\------/////");

RenamableLabels::RenamableLabels(QString windowName, QMap<int, QString> defaults, QWidget* parent,
                                 const char* context)
    : QObject(parent), m_windowName(std::move(windowName)), m_context(context),
      m_defaults(std::move(defaults))
{
    for (auto it = m_defaults.cbegin(); it != m_defaults.cend(); ++it) {
        // The labels are children of the parent widget, which places them; this object only keeps
        // pointers to them by index.
        auto* label = new ClickableLabel(it.key(), shownDefault(it.key()), parent);
        // Each label's name carries its index, for example Label1_3 for index 3.
        label->setObjectName(QStringLiteral("Label1_%1").arg(it.key()));
        connect(label, &ClickableLabel::clicked, this, &RenamableLabels::Label1_Click);
        m_labels.insert(it.key(), label);
    }
}

ClickableLabel* RenamableLabels::label(int index) const
{
    return m_labels.value(index);
}

QString RenamableLabels::shownDefault(int index) const
{
    const QString source = m_defaults.value(index);
    // Without a translation context, or for an empty caption, the English default is shown as it
    // is.
    if (!m_context || source.isEmpty())
        return source;
    return QCoreApplication::translate(m_context, source.toUtf8().constData());
}

QStringList RenamableLabels::LabelsIndex() const
{
    QStringList out;
    // QMap keeps its keys sorted, so lastKey is the highest index. Counting up from 0 gives the
    // existing indexes in ascending order, for example 0, 2, 5 for labels at 0, 2 and 5. Negative
    // indexes are left out.
    const int highest = m_labels.isEmpty() ? -1 : m_labels.lastKey();
    for (int i = 0; i <= highest; ++i)
        if (m_labels.contains(i))
            out << QString::number(i);
    return out;
}

void RenamableLabels::SaveLabelCaptions()
{
    ErrorTrap trap(m_windowName, QStringLiteral("SaveLabelCaptions"));
    QString value;
    trap.step([&] {
        for (const QString& index : LabelsIndex()) {
            if (index.isEmpty())
                continue;
            const int at = index.toInt();
            QString caption = m_labels.value(at)->text();
            // A caption not renamed is stored as designed, in English.
            if (caption == shownDefault(at))
                caption = m_defaults.value(at, caption);
            // With the default "Name" at index 2 not renamed, the entry is "Name", the index
            // separator, "2" and the entry separator. The whole string therefore ends with an
            // entry separator.
            value += caption + indexSeparator + index + entrySeparator;
        }
    });
    trap.step([&] {
        auto store = settingsStore();
        store->setValue(key(), value);
        // sync writes at once, so a storage failure shows up in status and is raised here as an
        // error.
        store->sync();
        if (store->status() != QSettings::NoError)
            throw AppError(tr("The label captions could not be stored."));
    });
}

void RenamableLabels::LoadLabelCaptions()
{
    ErrorTrap trap(m_windowName, QStringLiteral("LoadLabelCaptions"));
    QString value;
    trap.stepAt(100, [&] { value = settingsStore()->value(key(), QString()).toString(); });
    // When nothing is stored, or the entry is empty, every label goes back to its shown default.
    if (value.isEmpty()) {
        trap.stepAt(102, [&] {
            for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it)
                it.value()->setText(shownDefault(it.key()));
        });
        emit captionsChanged();
        return;
    }
    // The trailing entry separator leaves an empty last piece, which the empty check below skips.
    const QStringList pieces = value.split(entrySeparator);
    for (int position = 0; position < pieces.size(); ++position) {
        const QString& piece = pieces[position];
        if (position > count() || piece.isEmpty())
            continue;
        trap.stepAt(104, [&] {
            const QStringList parts = piece.split(indexSeparator);
            bool ok = false;
            // The index is the text after the first index separator. A piece without one, or an
            // index with surrounding blanks that toInt would accept, is refused as a type
            // mismatch.
            const int index = parts.size() > 1 ? parts[1].toInt(&ok) : -1;
            if (!ok || parts[1] != parts[1].trimmed())
                throw AppError(QStringLiteral("Type mismatch"));
            ClickableLabel* label = m_labels.value(index);
            // A stored index that has no label here is reported as an error.
            if (!label)
                throw AppError(
                    QStringLiteral("Control array element '%1' doesn't exist").arg(index));
            // A stored caption equal to the English default is shown translated, so it follows the
            // program's language. Any other caption is shown exactly as stored.
            label->setText(m_defaults.contains(index) && parts[0] == m_defaults.value(index)
                               ? shownDefault(index)
                               : parts[0]);
        });
    }
    emit captionsChanged();
}

void RenamableLabels::Label1_Click(int index)
{
    ErrorTrap trap(m_windowName, QStringLiteral("Label1_Click"));
    ClickableLabel* label = m_labels.value(index);
    if (!label)
        return;
    QString answer;
    trap.step([&] {
        answer = interaction().inputBox(tr("Would you like to rename this field?"), QString(),
                                        label->text());
    });
    // An empty answer leaves the caption as it was, so a label can never be renamed to nothing.
    if (answer.isEmpty())
        return;
    trap.step([&] {
        label->setText(answer);
        emit captionsChanged();
    });
    // Each rename stores all captions at once, so nothing is left to save when the window closes.
    trap.step([&] { SaveLabelCaptions(); });
}

} // namespace corvane
