#pragma once

#include "letters.h"
#include "recipients.h"

#include <QDate>
#include <QDialog>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

namespace corvane {
class Connection;
}

namespace corvane::mailwindows {

class SendRun;

// Tools > Send Messages: a letter to the families of the students chosen
// (those the main list shows, a level, a room, the families in arrears, the
// absent of a day), merged for each family with its attachments, previewed
// family by family, then queued in the register and sent one by one with
// progress and Cancel. The outbox page lists every message with its state
// and the server's answer; an unsure one is sent again or marked as sent
// by the office.
class frmSendMessages : public QDialog {
    Q_OBJECT
public:
    enum class Choice { Shown, Level, Room, Arrears, Absent };

    frmSendMessages(std::shared_ptr<Connection> conn, const QList<qint64>& shownStudents,
                    QWidget* parent = nullptr);
    ~frmSendMessages() override;

    // The absent students of `day` (among `students` when not empty), with
    // the absence notice as the letter: what "Notify Families…" opens.
    void prepareAbsenceNotice(const QDate& day, const QList<qint64>& students = {});
    static QString noticeSubject();
    static QString noticeText();

    QTabWidget* Pages;
    // The letter's page.
    QComboBox* ChoiceCombo;
    QComboBox* GroupCombo; // a level or a room
    QDateEdit* DayEdit;    // the absent students' day
    QTreeWidget* FamilyList;
    QLabel* FamilyCount;
    QLineEdit* SubjectEdit;
    QComboBox* FieldCombo; // "Insert Field…"
    QPlainTextEdit* TextEdit;
    QListWidget* AttachmentList;
    QPushButton* AddReportButton;
    QPushButton* AddStatementButton;
    QPushButton* AddInvoiceButton;
    QPushButton* AddFileButton;
    QPushButton* RemoveAttachmentButton;
    // The preview's page.
    QLabel* PreviewFamily;
    QPushButton* PreviousButton;
    QPushButton* NextButton;
    QPlainTextEdit* PreviewText;
    // The outbox's page.
    QComboBox* OutboxFilter;
    QTableWidget* OutboxList;
    QPlainTextEdit* OutboxDetail;
    QPushButton* SendAgainButton;
    QPushButton* MarkSentButton;
    // Below the pages.
    QProgressBar* Progress;
    QLabel* StatusLabel;
    QPushButton* QueueButton; // "Queue and Send"
    QPushButton* SendQueuedButton;
    QPushButton* CancelButton;
    QPushButton* CloseButton;

    const mailing::RecipientList& recipients() const { return m_recipients; }
    // The letter as the window holds it now.
    mailing::Letter letter() const;
    int previewIndex() const { return m_previewIndex; }
    bool isSending() const;

    void chooseRecipients(Choice choice, const QString& group = QString(),
                          const QDate& day = QDate());
    void showPreview(int index);
    void insertField(const QString& name);
    void addReport(int reportIndex);
    void addStatement();
    void addInvoice();
    void addFile(const QString& path);
    // Queues the letter for every family listed and starts sending; false
    // when nothing was queued (a mistake said, or the question declined).
    bool QueueButton_Click();
    // Sends what the outbox holds queued; false when no run started.
    bool SendQueuedButton_Click();
    void CancelButton_Click();
    void SendAgainButton_Click();
    void MarkSentButton_Click();
    // Waits for a run started here to end (tests, and closing).
    void waitForRun();

public slots:
    void reject() override;

signals:
    void runEnded();

private:
    void buildLetterPage(QWidget* page);
    void buildPreviewPage(QWidget* page);
    void buildOutboxPage(QWidget* page);
    void fillGroups();
    void ChoiceCombo_Changed();
    void findRecipients();
    void showRecipients();
    void showAttachments();
    void fillOutbox();
    void showOutboxDetail();
    void runProgressed(int done, int total);
    void runFinished();
    void setSending(bool sending);

    std::shared_ptr<Connection> m_conn;
    QList<qint64> m_shownStudents;
    mailing::RecipientList m_recipients;
    QList<mailing::AttachmentChoice> m_attachments;
    QList<qint64> m_queuedHere; // this window's messages, by family in the list's order
    int m_previewIndex = -1;
    QWidget* m_lastTextField = nullptr;
    std::unique_ptr<SendRun> m_run;
    std::shared_ptr<void> m_writing;
};

} // namespace corvane::mailwindows
