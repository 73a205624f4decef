#include "guardianstab.h"

#include "apperror.h"
#include "datagrid.h"
#include "moddatabase.h"
#include "studentcontext.h"
#include "twips.h"

#include <QPushButton>

namespace corvane {

StudentGuardiansTab::StudentGuardiansTab(StudentContext& student, QWidget* parent)
    : QWidget(parent), m_student(student) {
    PushButton5 = new QPushButton(QStringLiteral("New"), this);
    twips::place(PushButton5, 0, 0, 1875, 405);
    PushButton6 = new QPushButton(QStringLiteral("Edit"), this);
    twips::place(PushButton6, 1980, 0, 1875, 405);
    PushButton7 = new QPushButton(QStringLiteral("Delete"), this);
    twips::place(PushButton7, 3960, 0, 1875, 405);
    PushButton8 = new QPushButton(QStringLiteral("&View/Select Guardian"), this);
    twips::place(PushButton8, 8580, 0, 2895, 405);
    DataGrid1 = new DataGrid(this);
    DataGrid1->setIndex(1);
    DataGrid1->setOwnerName(QStringLiteral("frmStudentInformation"));
    DataGrid1->setCaption(QStringLiteral("Guardian List"));
    twips::place(DataGrid1, 0, 480, 11475, 5835);

    connect(PushButton5, &QPushButton::clicked, this, &StudentGuardiansTab::PushButton5_Click);
    connect(PushButton6, &QPushButton::clicked, this, &StudentGuardiansTab::PushButton6_Click);
    connect(PushButton7, &QPushButton::clicked, this, &StudentGuardiansTab::PushButton7_Click);
    connect(PushButton8, &QPushButton::clicked, this, &StudentGuardiansTab::PushButton8_Click);
}

void StudentGuardiansTab::FillGuardian() {
    QString& id = m_student.selectedId();
    if (id.isEmpty())
        id = QStringLiteral("0");
    GuardianRows = SelectRecords(QStringLiteral("[Students and Guardians Extended]"), DbConnection,
                                 QStringLiteral("WHERE StudentID = ") + checkedId(id),
                                 QStringLiteral("*"), adUseClient, adOpenStatic, adLockOptimistic);
    DataGrid1->setRecordset(GuardianRows);
    DataGrid1->setAllowAddNew(true);
    DataGrid1->setAllowUpdate(true);
    DataGrid1->setAllowDelete(true);
    DataGrid1->hideColumn(QStringLiteral("Student Name"));
    DataGrid1->hideColumn(QStringLiteral("StudentID"));
    DataGrid1->hideColumn(QStringLiteral("GuardianID"));
    for (int c = 5; c < GuardianRows->fieldCount(); ++c)
        DataGrid1->setColumnReadOnly(c, true);
    if (GuardianRows->recordCount() > 0)
        GuardianRows->moveFirst();
}

// The button handlers land with the guardian windows.
void StudentGuardiansTab::PushButton5_Click() {}
void StudentGuardiansTab::PushButton6_Click() {}
void StudentGuardiansTab::PushButton7_Click() {}
void StudentGuardiansTab::PushButton8_Click() {}

} // namespace corvane
