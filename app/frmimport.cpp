#include "frmimport.h"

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

frmImport::frmImport(Connection& conn, ImportKind kind, CsvTable table, const QString& fileName,
                     const QVector<int>& mapping, std::function<DateOrder()> askDateOrder,
                     QWidget* parent)
    : QDialog(parent), m_conn(conn), m_kind(kind), m_table(std::move(table)),
      m_askDateOrder(std::move(askDateOrder))
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(kind == ImportKind::Students ? QStringLiteral("Import Students")
                                                : QStringLiteral("Import Guardians"));
    auto* layout = new QVBoxLayout(this);
    const QString delimiter = m_table.delimiter == QLatin1Char('\t')  ? QStringLiteral("tabs")
                              : m_table.delimiter == QLatin1Char(';') ? QStringLiteral("semicolons")
                                                                      : QStringLiteral("commas");
    lblFile = new QLabel(QStringLiteral("%1: %2 lines, %3, separated by %4. Choose the field each "
                                        "column fills.")
                             .arg(fileName)
                             .arg(m_table.records.size())
                             .arg(m_table.encoding, delimiter),
                         this);
    lblFile->setWordWrap(true);
    layout->addWidget(lblFile);

    const int columns = int(m_table.header.size());
    const int shown = int(qMin<qsizetype>(kPreviewRows, m_table.records.size()));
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
        combo->setCurrentIndex(combo->findData(c < mapping.size() ? mapping[c] : -1));
        cboField << combo;
        grdPreview->setCellWidget(0, c, combo);
        auto* title = new QTableWidgetItem(m_table.header[c]);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        grdPreview->setItem(1, c, title);
        for (int r = 0; r < shown; ++r)
            grdPreview->setItem(r + 2, c, new QTableWidgetItem(m_table.records[r].fields.value(c)));
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { replan(); });
    }
    grdPreview->resizeColumnsToContents();
    layout->addWidget(grdPreview, 1);

    txtSummary = new QPlainTextEdit(this);
    txtSummary->setReadOnly(true);
    layout->addWidget(txtSummary);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdImport = new QPushButton(QStringLiteral("Import"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(cmdImport);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    connect(cmdImport, &QPushButton::clicked, this, [this] {
        Accepted = true;
        close();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    resize(900, 560);
    replan();
}

QVector<int> frmImport::mapping() const
{
    QVector<int> chosen;
    for (const QComboBox* combo : cboField)
        chosen << combo->currentData().toInt();
    return chosen;
}

void frmImport::replan()
{
    // A field chosen for two columns would be filled twice: the later column wins nothing.
    QVector<int> chosen = mapping();
    for (int c = 0; c < chosen.size(); ++c)
        for (int earlier = 0; earlier < c; ++earlier)
            if (chosen[c] >= 0 && chosen[earlier] == chosen[c])
                chosen[c] = -1;
    try {
        DateOrder order = m_answer.value_or(shortDateOrder());
        if (const auto decided = dateOrderOfFile(m_table, m_kind, chosen)) {
            order = *decided;
        } else if (!m_answer && datesAreAmbiguous(m_table, m_kind, chosen)) {
            m_answer = m_askDateOrder();
            order = *m_answer;
        }
        m_plan = planImport(m_conn, m_table, m_kind, chosen, order);
        txtSummary->setPlainText(importSummary(m_plan, false));
        cmdImport->setEnabled(m_plan.nothingRejected() && !m_plan.rows.isEmpty());
    } catch (const std::exception& e) {
        m_plan = ImportPlan();
        txtSummary->setPlainText(QString::fromUtf8(e.what()));
        cmdImport->setEnabled(false);
    }
}

} // namespace corvane
