/*
 * Builds the import preview and reruns the dry run whenever the user changes a column's field or
 * the empty-cells choice. The constructor reads up to kPreviewRows records from the rewound reader
 * for the grid, with one field combo per header column, seeded from the mapping given. It then
 * calls replan once. replan collects the combos' choices, drops the second column of each clashing
 * pair, settles the date order and asks planImport for a fresh ImportPlan; every label, the
 * summary and the Import button are then set from that plan, or from the exception that stopped
 * it. Import sets Accepted and closes, and the caller reads plan() and mapping().
 */
#include "frmimport.h"

#include "formulaguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace corvane {

namespace {

// Enough rows to recognise the columns by.
constexpr int kPreviewRows = 8;

} // namespace

frmImport::frmImport(Connection& conn, ImportKind kind, std::unique_ptr<CsvReader> reader,
                     const QString& fileName, const QVector<int>& mapping,
                     std::function<DateOrder(const QString&)> askDateOrder, QWidget* parent)
    : QDialog(parent), m_conn(conn), m_kind(kind), m_reader(std::move(reader)),
      m_fileName(fileName), m_askDateOrder(std::move(askDateOrder))
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(kind == ImportKind::Students ? QStringLiteral("Import Students")
                                                : QStringLiteral("Import Guardians"));
    auto* layout = new QVBoxLayout(this);
    lblFile = new QLabel(this);
    lblFile->setWordWrap(true);
    layout->addWidget(lblFile);
    lblEncoding = new QLabel(this);
    lblEncoding->setWordWrap(true);
    lblEncoding->setStyleSheet(QStringLiteral("color: #a00000"));
    lblEncoding->hide();
    layout->addWidget(lblEncoding);

    QVector<CsvRecord> preview;
    m_reader->rewind();
    // Reading stops after kPreviewRows records or at the end of the file, so a short file gives
    // fewer preview rows.
    for (CsvRecord record; preview.size() < kPreviewRows && m_reader->next(record);)
        preview << record;
    const QStringList& header = m_reader->header();
    const int columns = int(header.size());
    const int shown = int(preview.size());
    // Row 0 holds the field combos, row 1 the file's header in bold, and rows 2 onward the preview
    // records; there is one grid column per header entry.
    grdPreview = new QTableWidget(shown + 2, columns, this);
    grdPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPreview->verticalHeader()->hide();
    grdPreview->horizontalHeader()->hide();
    const QVector<ImportField>& fields = importFields(kind);
    for (int c = 0; c < columns; ++c) {
        auto* combo = new QComboBox(grdPreview);
        combo->addItem(QStringLiteral("(leave out)"), -1);
        for (int f = 0; f < fields.size(); ++f)
            combo->addItem(fields[f].name, f);
        // Each combo's data is a field index, or -1 for leave out. Columns past the end of the
        // given mapping look up -1 and so start as leave out.
        combo->setCurrentIndex(combo->findData(c < mapping.size() ? mapping[c] : -1));
        cboField << combo;
        grdPreview->setCellWidget(0, c, combo);
        auto* title = new QTableWidgetItem(header[c]);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        grdPreview->setItem(1, c, title);
        // Each cell as it would be stored (without the quote an export put
        // before a formula).
        for (int r = 0; r < shown; ++r)
            grdPreview->setItem(r + 2, c,
                                new QTableWidgetItem(unguardedCsvText(preview[r].fields.value(c))));
        // Every change of field reruns the whole dry run, which reads the file again.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { replan(); });
    }
    grdPreview->resizeColumnsToContents();
    layout->addWidget(grdPreview, 1);
    lblShortYears = new QLabel(this);
    lblShortYears->setWordWrap(true);
    lblShortYears->hide();
    layout->addWidget(lblShortYears);
    lblClash = new QLabel(this);
    lblClash->setWordWrap(true);
    lblClash->setStyleSheet(QStringLiteral("color: #a00000"));
    lblClash->hide();
    layout->addWidget(lblClash);

    chkClearEmpty =
        new QCheckBox(QStringLiteral("When a cell is empty but a value is stored, clear it"), this);
    chkClearEmpty->setToolTip(
        QStringLiteral("Otherwise an empty cell leaves the stored value as it is."));
    layout->addWidget(chkClearEmpty);
    connect(chkClearEmpty, &QCheckBox::toggled, this, [this] { replan(); });

    txtSummary = new QPlainTextEdit(this);
    txtSummary->setReadOnly(true);
    layout->addWidget(txtSummary);

    auto* buttons = new QHBoxLayout;
    lblWhyNot = new QLabel(this);
    lblWhyNot->setWordWrap(true);
    lblWhyNot->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblWhyNot->hide();
    buttons->addWidget(lblWhyNot, 1);
    cmdImport = new QPushButton(QStringLiteral("Import"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(cmdImport);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    // Import does not call accept(): it sets Accepted and closes, so the caller checks Accepted
    // rather than the dialog's result.
    connect(cmdImport, &QPushButton::clicked, this, [this] {
        Accepted = true;
        close();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    resize(900, 560);
    // The first dry run happens inside the constructor, so a question about the date order can
    // come before the preview is shown.
    replan();
}

frmImport::~frmImport() = default;

// One entry per file column, in column order: a field index, or -1 for leave out.
QVector<int> frmImport::mapping() const
{
    QVector<int> chosen;
    for (const QComboBox* combo : cboField)
        chosen << combo->currentData().toInt();
    return chosen;
}

void frmImport::replan()
{
    // A field chosen for two columns would be filled twice: the dry run takes
    // the first, and the import waits until the user gives the other
    // another field.
    QVector<int> chosen = mapping();
    // In each clash, clash.second is the column set to -1 in the copy handed to the dry run;
    // describeClash's text becomes a sentence with a capital first letter and a full stop.
    const QVector<ColumnClash> clashes = columnClashes(chosen);
    QStringList clashLines;
    for (const ColumnClash& clash : clashes) {
        QString line = describeClash(m_kind, m_reader->header(), clash);
        line[0] = line[0].toUpper();
        clashLines << line + QLatin1Char('.');
        chosen[clash.second] = -1;
    }
    lblClash->setText(clashLines.join(QLatin1Char('\n')));
    lblClash->setVisible(!clashes.isEmpty());
    QString whyNot;
    try {
        // The order is settled in one of three ways. The file's own dates decide when they can.
        // Otherwise, if they are ambiguous and nothing has been kept yet, the user is asked once
        // and m_answer keeps the reply. Otherwise the earlier answer, or failing that the system's
        // short date order, stands.
        DateOrder order = m_answer.value_or(shortDateOrder());
        const FileDates dates = datesOfFile(*m_reader, m_kind, chosen);
        if (dates.order) {
            order = *dates.order;
        } else if (!m_answer && dates.ambiguous) {
            m_answer = m_askDateOrder(dates.example);
            order = *m_answer;
        }
        m_plan = planImport(m_conn, *m_reader, m_kind, chosen, order,
                            chkClearEmpty->isChecked() ? EmptyCells::Clear : EmptyCells::Keep);
        txtSummary->setPlainText(importSummary(m_plan, false, false));
        // Rejected lines come first as the reason Import is off, then clashes, then an empty plan;
        // an empty reason is what enables Import.
        const int rejected = int(m_plan.rejected.size());
        if (rejected == 1)
            whyNot = QStringLiteral("1 line is rejected: correct it in the file and import the "
                                    "file again, or choose other fields for the columns.");
        else if (rejected > 1)
            whyNot = QStringLiteral("%1 lines are rejected: correct them in the file and import "
                                    "the file again, or choose other fields for the columns.")
                         .arg(rejected);
        else if (!clashes.isEmpty())
            whyNot = clashes.size() == 1
                         ? QStringLiteral("Two columns fill one field: choose another field for "
                                          "one of them, or leave it out.")
                         : QStringLiteral("Columns fill the same field: choose another field for "
                                          "one of each pair, or leave it out.");
        else if (m_plan.rows.isEmpty())
            whyNot = QStringLiteral("No line of the file fills a field.");
    } catch (const std::exception& e) {
        // On failure the plan is emptied, so plan() holds nothing from an earlier choice, and the
        // exception text takes the summary's place.
        m_plan = ImportPlan();
        txtSummary->setPlainText(QString::fromUtf8(e.what()));
        whyNot = QStringLiteral("The file cannot be imported: the reason stands above.");
    }
    cmdImport->setEnabled(whyNot.isEmpty());
    lblWhyNot->setText(whyNot);
    lblWhyNot->setVisible(!whyNot.isEmpty());
    // The two-digit year note is read from m_plan, which is the empty plan after a failure, so the
    // note can come out empty.
    const QString years = shortYearNote(m_plan);
    lblShortYears->setText(years);
    lblShortYears->setVisible(!years.isEmpty());
    const QChar delimiter = m_reader->delimiter();
    // Any delimiter other than a tab or a semicolon is named as commas.
    const QString separator = delimiter == QLatin1Char('\t')  ? QStringLiteral("tabs")
                              : delimiter == QLatin1Char(';') ? QStringLiteral("semicolons")
                                                              : QStringLiteral("commas");
    // The line count follows m_plan.records: 1 gives "1 line" and 3 gives "3 lines".
    lblFile->setText(QStringLiteral("%1: %2, %3, separated by %4. Choose the field each column "
                                    "fills.")
                         .arg(m_fileName,
                              m_plan.records == 1 ? QStringLiteral("1 line")
                                                  : QStringLiteral("%1 lines").arg(m_plan.records),
                              m_reader->encoding(), separator));
    // otherEncoding counts lines holding control characters; the warning shows only when that
    // count is above zero.
    const int suspect = m_plan.otherEncoding;
    lblEncoding->setText(
        suspect == 0 ? QString()
                     : QStringLiteral("This file is probably not in %1: %2 control characters, "
                                      "which text in another encoding turns into. Save it as "
                                      "UTF-8 and import it again.")
                           .arg(m_reader->encoding(),
                                suspect == 1 ? QStringLiteral("1 line holds")
                                             : QStringLiteral("%1 lines hold").arg(suspect)));
    lblEncoding->setVisible(suspect > 0);
}

} // namespace corvane
