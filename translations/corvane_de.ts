<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AccountDocuments</name>
    <message>
        <source>Page %1 of %2</source>
        <translation type="unfinished">Seite %1 von %2</translation>
    </message>
</context>
<context>
    <name>FeeItemsPage</name>
    <message>
        <source>Once</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Per month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Per term</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PersonRequest</name>
    <message>
        <source>Data held about %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the Data Held about %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ZIP archive|*.zip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Everything held about %1 is in %2: a PDF to read, the same as JSON and CSV files, and the photo. Only you can open the file; give it to the person in a safe way.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::ColumnCaptions</name>
    <message>
        <source>First Name</source>
        <translation>Vorname</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>Nachname</translation>
    </message>
    <message>
        <source>Student Name</source>
        <translation>Schüler/in</translation>
    </message>
    <message>
        <source>Guardian Name</source>
        <translation>Erziehungsberechtigte/r</translation>
    </message>
    <message>
        <source>Relationship</source>
        <translation>Beziehung</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>Firma</translation>
    </message>
    <message>
        <source>Job Title</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Business Phone</source>
        <translation>Telefon geschäftlich</translation>
    </message>
    <message>
        <source>Home Phone</source>
        <translation>Telefon privat</translation>
    </message>
    <message>
        <source>Mobile Phone</source>
        <translation>Mobiltelefon</translation>
    </message>
    <message>
        <source>Fax Number</source>
        <translation>Faxnummer</translation>
    </message>
    <message>
        <source>E-mail Address</source>
        <translation>E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Web Page</source>
        <translation>Webseite</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>State/Province</source>
        <translation>Bundesland/Kanton</translation>
    </message>
    <message>
        <source>ZIP/Postal Code</source>
        <translation>Postleitzahl</translation>
    </message>
    <message>
        <source>Country/Region</source>
        <translation>Land/Region</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Attendance Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Income</source>
        <translation>Einnahme</translation>
    </message>
    <message>
        <source>Expenses</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Bezeichnung</translation>
    </message>
</context>
<context>
    <name>corvane::Form1</name>
    <message>
        <source>All Student</source>
        <translation>Alle Schüler</translation>
    </message>
    <message>
        <source>Allergies and Medication</source>
        <translation>Allergien und Medikamente</translation>
    </message>
    <message>
        <source>Emergency and Contact Information</source>
        <translation>Notfall- und Kontaktdaten</translation>
    </message>
    <message>
        <source>Guardian Information</source>
        <translation>Erziehungsberechtigte</translation>
    </message>
    <message>
        <source>Student Address Book</source>
        <translation>Adressbuch der Schüler</translation>
    </message>
    <message>
        <source>Student Attendance by Date</source>
        <translation>Anwesenheit nach Datum</translation>
    </message>
    <message>
        <source>Student Phone List</source>
        <translation>Telefonliste der Schüler</translation>
    </message>
    <message>
        <source>Student by Level</source>
        <translation>Schüler nach Stufe</translation>
    </message>
    <message>
        <source>Student by Room</source>
        <translation>Schüler nach Raum</translation>
    </message>
    <message>
        <source>Matched in</source>
        <translation>Gefunden in</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Search/Filter</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Bericht</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Stufen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>This register has no students yet.

To add one, click &quot;New&quot;.
To bring in a list from a spreadsheet, choose File ▸ Import Students…</source>
        <translation>Dieses Register enthält noch keine Schüler.

Um einen hinzuzufügen, klicken Sie auf „Neu“.
Um eine Liste aus einer Tabelle zu übernehmen, wählen Sie Datei ▸ Schüler importieren…</translation>
    </message>
    <message>
        <source>Master List</source>
        <translation>Hauptliste</translation>
    </message>
    <message>
        <source>&amp;Report</source>
        <translation>&amp;Bericht</translation>
    </message>
    <message>
        <source>Path/File access error: %1</source>
        <translation>Fehler beim Zugriff auf Pfad oder Datei: %1</translation>
    </message>
    <message>
        <source>File not found: %1</source>
        <translation>Datei nicht gefunden: %1</translation>
    </message>
    <message>
        <source>The template database could not be copied to %1.</source>
        <translation>Die Vorlagendatenbank konnte nicht nach %1 kopiert werden.</translation>
    </message>
    <message>
        <source>Show All</source>
        <translation>Alle zeigen</translation>
    </message>
    <message>
        <source>No student matches “%1”.</source>
        <translation>Kein Schüler passt zu „%1“.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this student information?</source>
        <translation>Möchten Sie die Angaben zu diesem Schüler wirklich löschen?</translation>
    </message>
    <message>
        <source>Please enter characters to filter by:</source>
        <translation>Geben Sie den Suchtext ein:</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Back Up Now…</source>
        <translation>Jetzt &amp;sichern…</translation>
    </message>
    <message>
        <source>&amp;Restore from Backup…</source>
        <translation>Aus Sicherung &amp;wiederherstellen…</translation>
    </message>
    <message>
        <source>Backup &amp;Settings…</source>
        <translation>Sicherungs&amp;einstellungen…</translation>
    </message>
    <message>
        <source>&amp;Import Students…</source>
        <translation>Schüler &amp;importieren…</translation>
    </message>
    <message>
        <source>Import &amp;Guardians…</source>
        <translation>&amp;Erziehungsberechtigte importieren…</translation>
    </message>
    <message>
        <source>&amp;Export List…</source>
        <translation>Liste e&amp;xportieren…</translation>
    </message>
    <message>
        <source>&amp;Connect to Server…</source>
        <translation>Mit Server &amp;verbinden…</translation>
    </message>
    <message>
        <source>Use &amp;Local File</source>
        <translation>&amp;Lokale Datei verwenden</translation>
    </message>
    <message>
        <source>&amp;Mail Settings…</source>
        <translation>&amp;Mail-Einstellungen…</translation>
    </message>
    <message>
        <source>&amp;Open Data Folder</source>
        <translation>Daten&amp;ordner öffnen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Recently &amp;Deleted…</source>
        <translation>Zuletzt &amp;gelöscht…</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>E&amp;xtras</translation>
    </message>
    <message>
        <source>&amp;Take Attendance…</source>
        <translation>&amp;Anwesenheit erfassen…</translation>
    </message>
    <message>
        <source>&amp;Fees…</source>
        <translation>&amp;Gebühren…</translation>
    </message>
    <message>
        <source>&amp;Invoices…</source>
        <translation>&amp;Rechnungen…</translation>
    </message>
    <message>
        <source>&amp;Accounts…</source>
        <translation>&amp;Konten…</translation>
    </message>
    <message>
        <source>&amp;Reminders…</source>
        <translation>&amp;Mahnungen…</translation>
    </message>
    <message>
        <source>Send &amp;Messages…</source>
        <translation>&amp;Nachrichten senden…</translation>
    </message>
    <message>
        <source>&amp;Erase Personal Data…</source>
        <translation>Personenbezogene Daten &amp;löschen…</translation>
    </message>
    <message>
        <source>Staff A&amp;ccess…</source>
        <translation>&amp;Zugriff des Personals…</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Sprache</translation>
    </message>
    <message>
        <source>As the System</source>
        <translation>Wie das System</translation>
    </message>
    <message>
        <source>&amp;About Corvane</source>
        <translation>&amp;Über Corvane</translation>
    </message>
    <message>
        <source>Search (Ctrl+F)</source>
        <translation>Suchen (Strg+F)</translation>
    </message>
    <message>
        <source>Connect to Server</source>
        <translation>Mit Server verbinden</translation>
    </message>
    <message>
        <source>the system&apos;s language</source>
        <translation>der Sprache des Systems</translation>
    </message>
    <message>
        <source>Corvane will speak %1 from its next start.</source>
        <translation>Corvane spricht ab dem nächsten Start %1.</translation>
    </message>
    <message>
        <source>The register: %1
(%2)%3</source>
        <translation>Das Register: %1
(%2)%3</translation>
    </message>
    <message>
        <source>The register: %1
Backups: %2%3</source>
        <translation>Das Register: %1
Sicherungen: %2%3</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Abgegangen</translation>
    </message>
    <message>
        <source>New &amp;School Year…</source>
        <translation>Neues &amp;Schuljahr…</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>Show Students Who &amp;Have Left</source>
        <translation>&amp;Abgegangene Schüler zeigen</translation>
    </message>
    <message>
        <source>&amp;Level and Room Reports For</source>
        <translation>Berichte nach &amp;Stufe und Raum für</translation>
    </message>
    <message>
        <source>%1 (this year)</source>
        <translation>%1 (dieses Jahr)</translation>
    </message>
    <message>
        <source>Left on %1</source>
        <translation>Abgegangen am %1</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Narrows the list to the students whose details hold every word typed</source>
        <translation>Beschränkt die Liste auf die Schüler, deren Angaben jedes eingegebene Wort enthalten</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
</context>
<context>
    <name>corvane::RenamableLabels</name>
    <message>
        <source>Would you like to rename this field?</source>
        <translation>Möchten Sie dieses Feld umbenennen?</translation>
    </message>
    <message>
        <source>The label captions could not be stored.</source>
        <translation>Die Feldbezeichnungen konnten nicht gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>corvane::StudentAttendanceTab</name>
    <message>
        <source>Attendance List</source>
        <translation>Anwesenheitsliste</translation>
    </message>
</context>
<context>
    <name>corvane::StudentFinancialTab</name>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Financial List</source>
        <translation>Finanzliste</translation>
    </message>
    <message>
        <source>Total Income:</source>
        <translation>Einnahmen gesamt:</translation>
    </message>
    <message>
        <source>Total Expenses:</source>
        <translation>Ausgaben gesamt:</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this financial?</source>
        <translation>Möchten Sie diesen Eintrag wirklich löschen?</translation>
    </message>
</context>
<context>
    <name>corvane::StudentGuardiansTab</name>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>&amp;View/Select Guardian</source>
        <translation>&amp;Erziehungsberechtigte anzeigen/wählen</translation>
    </message>
    <message>
        <source>Guardian List</source>
        <translation>Liste der Erziehungsberechtigten</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this guardian?</source>
        <translation>Möchten Sie diese erziehungsberechtigte Person wirklich entfernen?</translation>
    </message>
    <message>
        <source>Guardian is already on the list</source>
        <translation>Diese Person ist bereits in der Liste</translation>
    </message>
</context>
<context>
    <name>corvane::YearMovesModel</name>
    <message>
        <source>Moves up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leaves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stays</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Student</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level</source>
        <translation type="unfinished">Stufe</translation>
    </message>
    <message>
        <source>Room</source>
        <translation type="unfinished">Raum</translation>
    </message>
    <message>
        <source>Next Year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Why</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Room</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::accountprint</name>
    <message>
        <source>Arrears</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arrears on %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No family owes anything.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total owed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Family</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Balance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Oldest Due</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Days Overdue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last Payment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2 to %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtotal for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished">Beschreibung</translation>
    </message>
    <message>
        <source>Qty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unit price</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invoice %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invoice %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invoice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invoice number:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Family:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Term:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date issued:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Due date:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CANCELLED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled by:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Credit note %1 of %2 for %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reason:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This invoice is cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Credited</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draft invoice to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DRAFT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A draft is not owed: the invoice is given its number when it is issued.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Credit note %1 for invoice %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reversal of payment no. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Payment no. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no payment %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receipt for payment no. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reversal of a payment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receipt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reversal no.:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reverses:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Payment no. %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Payment no.:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amount:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Method:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reference:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This payment was reversed on %1 (reversal no. %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This payment was reversed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invoices opened again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invoices settled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amount applied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left as credit:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Balance after this reversal:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Balance after this payment:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (in credit)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total overdue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Due</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Days overdue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amount open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reminder to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reminders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reminder to %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No family is due a reminder on %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Payment reminder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Second reminder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Final reminder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Statement for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Statement for %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Statement of account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Closing balance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charges</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Credits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The account is in credit by %1, which settles the next invoice.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::accountprint::ReminderSettings</name>
    <message>
        <source>Dear {family},

According to our records the invoices below are now past their due date. If you have paid them in the last few days, thank you, and please disregard this letter. Otherwise we would be grateful for payment of {total} at your earliest convenience.

{invoices}

Kind regards,
The school office</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dear {family},

We wrote to you recently about the invoices below, which are still unpaid. Please pay the {total} owed within the next 14 days, or contact the office if you would like to arrange payment in instalments.

{invoices}

Yours sincerely,
The school office</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dear {family},

Despite our earlier reminders, {total} remains unpaid on the invoices below. This is our final reminder: unless the amount is paid within 7 days, or you contact us to agree on how it will be paid, we will have to take further steps.

{invoices}

Yours sincerely,
The school office</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The first reminder cannot be sent before the due date.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reminder %1 must come later than reminder %2: it is set to %3 days after the due date, reminder %2 to %4.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::accountwindows::BalancesModel</name>
    <message>
        <source>Family</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Balance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Oldest Unpaid Due</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Days Overdue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last Payment</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::accountwindows::DiscountsPage</name>
    <message>
        <source>Discount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sibling rule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One student</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Percentage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixed amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Second child, % off:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Third and later, % off:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Student:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On the fees ticked
(none ticked: all):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Student %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>second child %1, third and later %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All fees</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove this discount? Invoices issued already keep their lines.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::accountwindows::FeeItemsPage</name>
    <message>
        <source>Fee</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Levels</source>
        <translation type="unfinished">Stufen</translation>
    </message>
    <message>
        <source>Charged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All levels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The levels ticked:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amount:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charged to:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Charged:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tick the levels the fee is charged to, or choose all levels.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove the fee &quot;%1&quot;? Invoices issued already keep their lines.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::accountwindows::TermsPage</name>
    <message>
        <source>Term</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ends</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Due</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starts:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ends:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Due:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove the term &quot;%1&quot;?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::accountwindows::frmAccounts</name>
    <message>
        <source>Accounts</source>
        <translation type="unfinished">Buchhaltung</translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished">Suchen</translation>
    </message>
    <message>
        <source>Invoice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Issued</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Due</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished">Status</translation>
    </message>
    <message>
        <source>Total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Method</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record Payment…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reverse Payment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receipt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Statement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arrears</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">Schließen</translation>
    </message>
    <message>
        <source>Choose a family to see its invoices and payments.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 in credit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: owes %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reversal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reversed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reverse the payment of %1 made on %2? It stays on the account with its reversal beside it, and what it settled is open again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::accountwindows::frmFees</name>
    <message>
        <source>Fees</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fee Items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Terms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discounts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">Schließen</translation>
    </message>
</context>
<context>
    <name>corvane::accountwindows::frmInvoices</name>
    <message>
        <source>Invoices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dry Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Issue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Propose Payers…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Family / Student</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished">Beschreibung</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Family</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished">Status</translation>
    </message>
    <message>
        <source>Cancel Invoice…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview Invoice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">Schließen</translation>
    </message>
    <message>
        <source>Term:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Issued for this term:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Give every student without a payer the family of their guardians? Students who share a guardian are billed together.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every student with guardians has a payer already.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 student was given the family of their guardians.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 students were given the family of their guardians.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;Dry Run&quot; lists the term&apos;s invoices before they are issued.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left out (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dry run: %1 invoices, total %2; %3 students left out. Nothing is written until &quot;Issue&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Issue %1 invoices for %2, dated %3, total %4?

Each gets its number now, and an issued invoice is never changed: only a credit note cancels it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 invoice was issued: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 invoices were issued, numbered %2 to %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invoice %1 keeps its number and is cancelled by a credit note for its whole total.

The reason, printed on the credit note:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel Invoice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Credit note %1 cancels invoice %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::accountwindows::frmRecordPayment</name>
    <message>
        <source>Record Payment – %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bank transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cheque</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The oldest open invoice first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, due %2, open %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">Abbrechen</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amount:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Method:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reference:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settles:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::accountwindows::frmReminderLetters</name>
    <message>
        <source>Reminder Letters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In the text, {family} is the family&apos;s name, {total} what it owes on the overdue invoices, {invoices} the list of them and {date} the letter&apos;s date.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished">Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">Abbrechen</translation>
    </message>
    <message>
        <source>The letters could not be stored.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::accountwindows::frmReminders</name>
    <message>
        <source>Reminders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dry Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Letters…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Family / Invoice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level</source>
        <translation type="unfinished">Stufe</translation>
    </message>
    <message>
        <source>Due</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Days Overdue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reminders Before</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Letters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record as Sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">Schließen</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level %1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>After the due date:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;Dry Run&quot; lists the reminders due on the date, writing nothing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No family is due for a reminder on %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 families are due for a reminder on %2, for %3 invoices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>these %1 families</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record the reminders to %1 as sent on %2? Each invoice then counts its reminder, and the next run gives it the next level only.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::accountwindows::frmStudentAccount</name>
    <message>
        <source>Account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bill This Family</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Student Pays</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Family of the Guardians</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">Schließen</translation>
    </message>
    <message>
        <source>Another family:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No one is billed for this student: it is left out of invoices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Billed to: %1, the student itself.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Billed to: the family %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Balance: %1 in credit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Balance: %1 owed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::frmAttendanceStatus</name>
    <message>
        <source>Present</source>
        <translation>Anwesend</translation>
    </message>
    <message>
        <source>Absent - Excused</source>
        <translation>Abwesend - entschuldigt</translation>
    </message>
    <message>
        <source>Absent - Unexcused</source>
        <translation>Abwesend - unentschuldigt</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>corvane::frmErasePersonalData</name>
    <message>
        <source>Erase Personal Data</source>
        <translation>Personenbezogene Daten löschen</translation>
    </message>
    <message>
        <source>The personal data of students who have left, and of guardians linked to no one else, is erased: names become &quot;Former student &lt;ID&gt;&quot;, every other personal field, photo, attendance note, message and the history of their records goes. Attendance entries and every amount stay, so counts and totals do not change. A verified backup is made first.</source>
        <translation>Die personenbezogenen Daten abgegangener Schüler und der Erziehungsberechtigten, die mit niemandem sonst verbunden sind, werden gelöscht: Namen werden zu „Former student &lt;ID&gt;“, jedes andere persönliche Feld, Foto, jede Anwesenheitsnotiz, Nachricht und der Verlauf ihrer Datensätze entfallen. Anwesenheitseinträge und alle Beträge bleiben, sodass Zählungen und Summen sich nicht ändern. Zuerst wird eine geprüfte Sicherung angelegt.</translation>
    </message>
    <message>
        <source>Students who left &amp;before:</source>
        <translation>Schüler, abgegangen &amp;vor dem:</translation>
    </message>
    <message>
        <source>&amp;Show What Goes</source>
        <translation>&amp;Zeigen, was entfällt</translation>
    </message>
    <message>
        <source>Who</source>
        <translation>Wer</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Left on</source>
        <translation>Abgegangen am</translation>
    </message>
    <message>
        <source>What goes</source>
        <translation>Was entfällt</translation>
    </message>
    <message>
        <source>&amp;Erase</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Choose the day, then Show What Goes.</source>
        <translation>Wählen Sie den Tag, dann „Zeigen, was entfällt“.</translation>
    </message>
    <message>
        <source>To erase, type the number of students:</source>
        <translation>Zum Löschen die Anzahl der Schüler eingeben:</translation>
    </message>
    <message>
        <source>Student</source>
        <translation>Schüler</translation>
    </message>
    <message>
        <source>Guardian</source>
        <translation>Erziehungsberechtigte(r)</translation>
    </message>
    <message>
        <source>No student who left before %1 is left to erase.</source>
        <translation>Kein vor dem %1 abgegangener Schüler ist noch zu löschen.</translation>
    </message>
    <message>
        <source>%1 students and %2 guardians: %3 photos, %4 attendance notes, %5 messages and %6 entries of the history of changes go. Their attendance entries and every amount stay.</source>
        <translation>%1 Schüler und %2 Erziehungsberechtigte: %3 Fotos, %4 Anwesenheitsnotizen, %5 Nachrichten und %6 Einträge im Änderungsverlauf entfallen. Ihre Anwesenheitseinträge und alle Beträge bleiben.</translation>
    </message>
    <message>
        <source>To erase them, type the number of students, %1:</source>
        <translation>Zum Löschen die Anzahl der Schüler eingeben, %1:</translation>
    </message>
    <message>
        <source>The personal data of %1 students and %2 guardians is erased. The backup made first, %3, holds it still.</source>
        <translation>Die personenbezogenen Daten von %1 Schülern und %2 Erziehungsberechtigten sind gelöscht. Die zuerst angelegte Sicherung, %3, enthält sie noch.</translation>
    </message>
    <message>
        <source>

These backups from before hold it too; remove them when the retention period ends:
%1</source>
        <translation>

Diese früheren Sicherungen enthalten sie ebenfalls; entfernen Sie sie, wenn die Aufbewahrungsfrist endet:
%1</translation>
    </message>
    <message>
        <source> Remove it when the retention period ends.</source>
        <translation> Entfernen Sie sie, wenn die Aufbewahrungsfrist endet.</translation>
    </message>
</context>
<context>
    <name>corvane::frmFinancial</name>
    <message>
        <source>Add Financial</source>
        <translation>Finanzeintrag hinzufügen</translation>
    </message>
    <message>
        <source>Save and New</source>
        <translation>Speichern und neu</translation>
    </message>
    <message>
        <source>Save and Exit</source>
        <translation>Speichern und schließen</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <source>Income:</source>
        <translation>Einnahme:</translation>
    </message>
    <message>
        <source>Expenses:</source>
        <translation>Ausgabe:</translation>
    </message>
    <message>
        <source>You forgot to input description of financial.</source>
        <translation>Sie haben die Beschreibung des Eintrags vergessen.</translation>
    </message>
    <message>
        <source>The entry could not be saved: it no longer exists.</source>
        <translation>Der Eintrag konnte nicht gespeichert werden: Er existiert nicht mehr.</translation>
    </message>
    <message>
        <source>The database connection is not open.</source>
        <translation>Die Verbindung zur Datenbank ist nicht geöffnet.</translation>
    </message>
</context>
<context>
    <name>corvane::frmGuardianInformation</name>
    <message>
        <source>May e-mail</source>
        <translation>E-Mails erlaubt</translation>
    </message>
    <message>
        <source>Messages…</source>
        <translation>Nachrichten…</translation>
    </message>
    <message>
        <source>Personal Data…</source>
        <translation>Persönliche Daten…</translation>
    </message>
    <message>
        <source>A guardian&apos;s messages are listed once the guardian is saved.</source>
        <translation>Die Nachrichten einer erziehungsberechtigten Person werden angezeigt, sobald sie gespeichert ist.</translation>
    </message>
    <message>
        <source>The data held about a guardian can be saved once the guardian is saved.</source>
        <translation>Die gespeicherten Daten einer erziehungsberechtigten Person können gesichert werden, sobald sie gespeichert ist.</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>Vorname</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>Nachname</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>Firma</translation>
    </message>
    <message>
        <source>Job Title</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Phone Numbers</source>
        <translation>Telefonnummern</translation>
    </message>
    <message>
        <source>Business Phone</source>
        <translation>Telefon geschäftlich</translation>
    </message>
    <message>
        <source>Home Phone</source>
        <translation>Telefon privat</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Street</source>
        <translation>Straße</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>State/Province</source>
        <translation>Bundesland/Kanton</translation>
    </message>
    <message>
        <source>Zip/Postal Code</source>
        <translation>Postleitzahl</translation>
    </message>
    <message>
        <source>Country/Region</source>
        <translation>Land/Region</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Web Page</source>
        <translation>Webseite</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Mobile Phone</source>
        <translation>Mobiltelefon</translation>
    </message>
    <message>
        <source>Fax Number</source>
        <translation>Faxnummer</translation>
    </message>
    <message>
        <source>Guardian Information</source>
        <translation>Erziehungsberechtigte Person</translation>
    </message>
    <message>
        <source>Save and New</source>
        <translation>Speichern und neu</translation>
    </message>
    <message>
        <source>Save and Exit</source>
        <translation>Speichern und schließen</translation>
    </message>
    <message>
        <source>Add Photo</source>
        <translation>Foto hinzufügen</translation>
    </message>
    <message>
        <source>Select photo</source>
        <translation>Foto auswählen</translation>
    </message>
    <message>
        <source>Remove photo</source>
        <translation>Foto entfernen</translation>
    </message>
    <message>
        <source>Guardian is already on the list</source>
        <translation>Diese Person ist bereits in der Liste</translation>
    </message>
</context>
<context>
    <name>corvane::frmGuardianSelect</name>
    <message>
        <source>Select Guardian</source>
        <translation>Erziehungsberechtigte wählen</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportieren…</translation>
    </message>
    <message>
        <source>Guardian List</source>
        <translation>Liste der Erziehungsberechtigten</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this guardian information?</source>
        <translation>Möchten Sie die Angaben zu dieser Person wirklich löschen?</translation>
    </message>
    <message>
        <source>Export Guardians</source>
        <translation>Erziehungsberechtigte exportieren</translation>
    </message>
</context>
<context>
    <name>corvane::frmLevelOrder</name>
    <message>
        <source>Level Order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tick the levels in the school&apos;s order, from the first to the last, and choose where each one&apos;s students go next year.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level</source>
        <translation type="unfinished">Stufe</translation>
    </message>
    <message>
        <source>In Order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next Year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Room</source>
        <translation type="unfinished">Raum</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished">Speichern</translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">Schließen</translation>
    </message>
    <message>
        <source>(stays)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leaves the school</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::frmNewSchoolYear</name>
    <message>
        <source>New School Year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level Order…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List the Moves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to the New Year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo the Year Step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">Schließen</translation>
    </message>
    <message>
        <source>This year:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New year:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2 to %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the new year&apos;s name and days, then List the Moves.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 students: %2 move up, %3 leave (their &quot;Left on&quot; date is %4), %5 stay where they are. Nothing has changed yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back to %1, as it was before the move to %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are no students to move.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the school from %1 to %2 as listed? A backup of the register is made first, and the move can be undone while nothing has changed since.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The school is in %1: %2 students moved up, %3 left and %4 stayed where they were.

A backup made first: %5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The move to %1 cannot be undone, because the register has changed since:

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo the move to %1? Every student goes back to the level and room of %2, and those who left with it are at the school again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The school is back in %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::frmRollCall</name>
    <message>
        <source>&amp;Notify Families…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The class shown has no students to write about.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::frmSelectDate</name>
    <message>
        <source>Select Date</source>
        <translation>Datum wählen</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>corvane::frmStaffAccess</name>
    <message>
        <source>No access</source>
        <translation>Kein Zugriff</translation>
    </message>
    <message>
        <source>Office</source>
        <translation>Sekretariat</translation>
    </message>
    <message>
        <source>Teacher</source>
        <translation>Lehrkraft</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>Buchhaltung</translation>
    </message>
    <message>
        <source>Staff Access</source>
        <translation>Zugriff des Personals</translation>
    </message>
    <message>
        <source>Each member of staff logs in to the server with a login of their own. Give each one a role on this register; the server itself holds them to it, in Corvane and in any other program.
Office: everything. Teacher: students&apos; names, levels, rooms and photos, and the attendance. Accounts: money and contacts, nothing medical.
A new login is made on the server by its administrator. A change takes effect when that person next connects.</source>
        <translation>Jedes Mitglied des Personals meldet sich mit einer eigenen Anmeldung am Server an. Geben Sie jedem eine Rolle in diesem Register; der Server selbst hält sie ein, in Corvane wie in jedem anderen Programm.
Sekretariat: alles. Lehrkraft: Namen, Stufen, Räume und Fotos der Schüler sowie die Anwesenheit. Buchhaltung: Geld und Kontaktdaten, nichts Medizinisches.
Eine neue Anmeldung legt der Administrator des Servers an. Eine Änderung gilt ab der nächsten Verbindung der Person.</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmeldung</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>Rolle</translation>
    </message>
    <message>
        <source>Members of staff</source>
        <translation>Personal</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>Ü&amp;bernehmen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Role of %1</source>
        <translation>Rolle von %1</translation>
    </message>
    <message>
        <source>The server has no other logins yet. Its administrator makes one for each member of staff (CREATE ROLE name LOGIN).</source>
        <translation>Der Server hat noch keine weiteren Anmeldungen. Sein Administrator legt für jedes Mitglied des Personals eine an (CREATE ROLE name LOGIN).</translation>
    </message>
    <message>
        <source>1 login changed. It takes its new role when it next connects.</source>
        <translation>1 Anmeldung geändert. Sie erhält ihre neue Rolle bei der nächsten Verbindung.</translation>
    </message>
    <message>
        <source>%1 logins changed. Each takes its new role when it next connects.</source>
        <translation>%1 Anmeldungen geändert. Jede erhält ihre neue Rolle bei der nächsten Verbindung.</translation>
    </message>
</context>
<context>
    <name>corvane::frmStudentHistory</name>
    <message>
        <source>(empty)</source>
        <translation>(leer)</translation>
    </message>
    <message>
        <source>(picture, %1 bytes)</source>
        <translation>(Bild, %1 Byte)</translation>
    </message>
    <message>
        <source>Guardian link</source>
        <translation>Verknüpfung mit Erziehungsberechtigten</translation>
    </message>
    <message>
        <source>Attendance</source>
        <translation>Anwesenheit</translation>
    </message>
    <message>
        <source>Financial entry</source>
        <translation>Finanzeintrag</translation>
    </message>
    <message>
        <source>added</source>
        <translation>hinzugefügt</translation>
    </message>
    <message>
        <source>deleted</source>
        <translation>gelöscht</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Foto</translation>
    </message>
    <message>
        <source>Student</source>
        <translation>Schüler/in</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>When</source>
        <translation>Wann</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Änderung</translation>
    </message>
    <message>
        <source>Old value</source>
        <translation>Alter Wert</translation>
    </message>
    <message>
        <source>New value</source>
        <translation>Neuer Wert</translation>
    </message>
    <message>
        <source>Made by</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>School Year</source>
        <translation>Schuljahr</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Stufe</translation>
    </message>
    <message>
        <source>Room</source>
        <translation>Raum</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Änderungen</translation>
    </message>
    <message>
        <source>Level and Room by Year</source>
        <translation>Stufe und Raum je Schuljahr</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>%1 has been changed again since. Put back &quot;%2&quot; all the same?</source>
        <translation>%1 wurde seitdem erneut geändert. „%2“ trotzdem wiederherstellen?</translation>
    </message>
    <message>
        <source>This row is already back.</source>
        <translation>Diese Zeile ist bereits wiederhergestellt.</translation>
    </message>
    <message>
        <source>The row this change was made to is no longer there.</source>
        <translation>Die Zeile, die geändert wurde, gibt es nicht mehr.</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>Vorname</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>Nachname</translation>
    </message>
    <message>
        <source>Web Page</source>
        <translation>Webseite</translation>
    </message>
    <message>
        <source>E-mail Address</source>
        <translation>E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Home Phone</source>
        <translation>Telefon privat</translation>
    </message>
    <message>
        <source>Mobile Phone</source>
        <translation>Mobiltelefon</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>State/Province</source>
        <translation>Bundesland/Kanton</translation>
    </message>
    <message>
        <source>ZIP/Postal Code</source>
        <translation>Postleitzahl</translation>
    </message>
    <message>
        <source>Country/Region</source>
        <translation>Land/Region</translation>
    </message>
    <message>
        <source>Student ID</source>
        <translation>Schülernummer</translation>
    </message>
    <message>
        <source>Date of Birth</source>
        <translation>Geburtsdatum</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Physician Name</source>
        <translation>Arzt/Ärztin</translation>
    </message>
    <message>
        <source>Physician Phone Number</source>
        <translation>Telefon Arztpraxis</translation>
    </message>
    <message>
        <source>Insurance Carrier</source>
        <translation>Krankenkasse</translation>
    </message>
    <message>
        <source>Insurance Number</source>
        <translation>Versichertennummer</translation>
    </message>
    <message>
        <source>Allergies</source>
        <translation>Allergien</translation>
    </message>
    <message>
        <source>Medications</source>
        <translation>Medikamente</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Income</source>
        <translation>Einnahme</translation>
    </message>
    <message>
        <source>Expenses</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Attendance Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Corvane</source>
        <translation>Corvane</translation>
    </message>
    <message>
        <source>main list</source>
        <translation>Hauptliste</translation>
    </message>
    <message>
        <source>student window</source>
        <translation>Schülerfenster</translation>
    </message>
    <message>
        <source>guardian window</source>
        <translation>Fenster Erziehungsberechtigte</translation>
    </message>
    <message>
        <source>history window</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>levels window</source>
        <translation>Stufen</translation>
    </message>
    <message>
        <source>roll call</source>
        <translation>Anwesenheitskontrolle</translation>
    </message>
    <message>
        <source>accounts window</source>
        <translation>Konten</translation>
    </message>
    <message>
        <source>fees window</source>
        <translation>Gebühren</translation>
    </message>
    <message>
        <source>invoices window</source>
        <translation>Rechnungen</translation>
    </message>
    <message>
        <source>reminders window</source>
        <translation>Mahnungen</translation>
    </message>
    <message>
        <source>student account window</source>
        <translation>Schülerkonto</translation>
    </message>
    <message>
        <source>recently deleted window</source>
        <translation>Zuletzt gelöscht</translation>
    </message>
    <message>
        <source>import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>new school year</source>
        <translation>neues Schuljahr</translation>
    </message>
    <message>
        <source>new school year undone</source>
        <translation>neues Schuljahr rückgängig gemacht</translation>
    </message>
</context>
<context>
    <name>corvane::frmStudentInformation</name>
    <message>
        <source>Messages…</source>
        <translation>Nachrichten…</translation>
    </message>
    <message>
        <source>Personal Data…</source>
        <translation>Persönliche Daten…</translation>
    </message>
    <message>
        <source>Left on</source>
        <translation>Abgang am</translation>
    </message>
    <message>
        <source>A student is billed once it is saved.</source>
        <translation>Ein Schüler wird abgerechnet, sobald er gespeichert ist.</translation>
    </message>
    <message>
        <source>A student&apos;s messages are listed once the student is saved.</source>
        <translation>Die Nachrichten eines Schülers werden angezeigt, sobald er gespeichert ist.</translation>
    </message>
    <message>
        <source>The data held about a student can be saved once the student is saved.</source>
        <translation>Die gespeicherten Daten eines Schülers können gesichert werden, sobald er gespeichert ist.</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>Vorname</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>Nachname</translation>
    </message>
    <message>
        <source>Web page</source>
        <translation>Webseite</translation>
    </message>
    <message>
        <source>Email address</source>
        <translation>E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Phone Numbers</source>
        <translation>Telefonnummern</translation>
    </message>
    <message>
        <source>Home phone</source>
        <translation>Telefon privat</translation>
    </message>
    <message>
        <source>Mobile Phone</source>
        <translation>Mobiltelefon</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Street</source>
        <translation>Straße</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>State/Province</source>
        <translation>Bundesland/Kanton</translation>
    </message>
    <message>
        <source>Zip/Postal Code</source>
        <translation>Postleitzahl</translation>
    </message>
    <message>
        <source>Country/Region</source>
        <translation>Land/Region</translation>
    </message>
    <message>
        <source>Student ID</source>
        <translation>Schülernummer</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Stufe</translation>
    </message>
    <message>
        <source>Room</source>
        <translation>Raum</translation>
    </message>
    <message>
        <source>Date of Birth</source>
        <translation>Geburtsdatum</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Medical Information</source>
        <translation>Medizinische Angaben</translation>
    </message>
    <message>
        <source>Physician Name</source>
        <translation>Arzt/Ärztin</translation>
    </message>
    <message>
        <source>Physician Phone Number</source>
        <translation>Telefon Arztpraxis</translation>
    </message>
    <message>
        <source>Insurance Carrier</source>
        <translation>Krankenkasse</translation>
    </message>
    <message>
        <source>Insurance Number</source>
        <translation>Versichertennummer</translation>
    </message>
    <message>
        <source>Allergies</source>
        <translation>Allergien</translation>
    </message>
    <message>
        <source>Medications</source>
        <translation>Medikamente</translation>
    </message>
    <message>
        <source>Student Information</source>
        <translation>Schülerdaten</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save and New</source>
        <translation>Speichern und neu</translation>
    </message>
    <message>
        <source>Save and Exit</source>
        <translation>Speichern und schließen</translation>
    </message>
    <message>
        <source>Cancel Change</source>
        <translation>Änderung verwerfen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Account…</source>
        <translation>Konto…</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Guardian Information</source>
        <translation>Erziehungsberechtigte</translation>
    </message>
    <message>
        <source>Financial</source>
        <translation>Finanzen</translation>
    </message>
    <message>
        <source>Attendance</source>
        <translation>Anwesenheit</translation>
    </message>
    <message>
        <source>Add Photo</source>
        <translation>Foto hinzufügen</translation>
    </message>
    <message>
        <source>Select photo</source>
        <translation>Foto auswählen</translation>
    </message>
    <message>
        <source>Remove photo</source>
        <translation>Foto entfernen</translation>
    </message>
    <message>
        <source>Error #1505: The changes you made were not successful because they would create duplicate values in the &apos;Student ID&apos; field.</source>
        <translation>Fehler Nr. 1505: Ihre Änderungen wurden nicht gespeichert, weil sie doppelte Werte im Feld „Schülernummer“ erzeugen würden.</translation>
    </message>
    <message>
        <source>Please change the data in the &apos;Student ID&apos; field and try again.</source>
        <translation>Bitte ändern Sie das Feld „Schülernummer“ und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Please email %1 with a screenshot of this message if you have any questions.</source>
        <translation>Bei Fragen schreiben Sie bitte an %1 und legen ein Bildschirmfoto dieser Meldung bei.</translation>
    </message>
    <message>
        <source>The history of a student starts when it is first saved.</source>
        <translation>Der Verlauf eines Schülers beginnt mit dem ersten Speichern.</translation>
    </message>
    <message>
        <source>Please save the student information first</source>
        <translation>Bitte speichern Sie zuerst die Schülerdaten</translation>
    </message>
</context>
<context>
    <name>corvane::frmStudentLevels</name>
    <message>
        <source>Student Levels</source>
        <translation>Klassenstufen</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Stufen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>corvane::mail</name>
    <message>
        <source>The password command could not be started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password command did not finish within a minute.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password command failed (exit status %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password command printed nothing.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::mail::MailSecret</name>
    <message>
        <source>No password is known for %1 on %2: enter it in Mail Settings.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::mail::MailSettings</name>
    <message>
        <source>No mail server is set.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The mail server&apos;s port must be between 1 and 65535.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The mail server %1 is not on this computer: choose STARTTLS or TLS.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sender&apos;s address &quot;%1&quot; is not an e-mail address.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::mail::SmtpSender</name>
    <message>
        <source>The mail library could not be started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection ended after the whole message was handed over and before the server answered (%1): it may have been sent.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::mailing</name>
    <message>
        <source>The message has no subject.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In the subject: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In the text: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report %1 cannot be attached: only the reports that list students (1, 2, 7, 8 and 9) are made per family.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A brace is not closed: &quot;%1&quot;. Write {{ for a brace itself.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The field {%1} is not known. The fields are: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The first name of the first child the message is about</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The names of the children the message is about</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name of the guardian the message goes to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The letter&apos;s date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The family&apos;s balance in the accounts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The school&apos;s name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> and </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No e-mail address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a valid e-mail address: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>May not be e-mailed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::mailwindows</name>
    <message>
        <source>Queued</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Being handed over</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recipient</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subject</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server&apos;s Answer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::mailwindows::frmMailSettings</name>
    <message>
        <source>Mail Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>smtp.example.org</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STARTTLS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TLS from the start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None (a server on this computer only)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the sender&apos;s name stands for it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> messages a minute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>as fast as the server takes them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password command (OAuth2 token):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a command that prints an access token</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send Test Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What the server answers to the test message shows here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished">Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">Abbrechen</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Security:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sender name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sender address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>School name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pace:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No user: the server is not logged in to.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No password is stored for this user yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A password is kept for this run only: no keyring answered. Type one only to change it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A password is stored; type one only to change it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The mail server %1 is not on this computer. Without security the password and every family&apos;s letter would cross the network as plain text.

Use STARTTLS instead?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type the password command, or choose a password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No keyring answered on this desktop: the password is kept until Corvane ends. Enter it here again after the next start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corvane test message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This message was sent from Corvane&apos;s Mail Settings to check the mail account. Nothing needs to be done with it.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending to %1…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server accepted the test message.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The test message was not accepted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1

The server answered:
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::mailwindows::frmMessageLog</name>
    <message>
        <source>Messages about %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Messages to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">Schließen</translation>
    </message>
    <message>
        <source>No message has been queued yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n message(s), newest first.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Queued: %1
State: %2
Sent: %3
To: %4
Subject: %5
Attachments: %6
Server&apos;s answer: %7

%8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::mailwindows::frmSendMessages</name>
    <message>
        <source>Send Messages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Queue and Send</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send Queued</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">Abbrechen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">Schließen</translation>
    </message>
    <message>
        <source>The students the main list shows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A room</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The families in arrears</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The students absent on a day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Family</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address</source>
        <translation type="unfinished">Adresse</translation>
    </message>
    <message>
        <source>Children</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished">Status</translation>
    </message>
    <message>
        <source>Insert Field…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Statement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Invoice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add File…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To the families of:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subject:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attachments:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attach a File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt; Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next &gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All messages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send Again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mark as Sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Absence on {Date}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dear {Guardian},

the roll call of {Date} marked {Children} absent. If you have not told us the reason yet, please answer this message.

Kind regards,
{School}
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No guardian linked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No guardian to write to.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n message(s) to send</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; %n guardian(s) left out</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Report: %1, of the family&apos;s students</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The family&apos;s statement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The family&apos;s latest invoice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No family to write to.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Family %1 of %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From: %1 &lt;%2&gt;
To: %3 &lt;%4&gt;
Subject: %5
Attachments: %6

%7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Queue %n message(s) and send them now?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>

%n guardian(s) listed under &quot;Left out&quot; get none.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Preparing %n message(s)…</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing was queued.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n message(s) queued.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>No message is queued.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>

Enter the password now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>

The messages stay queued.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending message %1 of %2…</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n sent</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n refused by the server</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n still queued</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unsure: see the Outbox</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n being sent from another desk</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Cancelled: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> &quot;Send Queued&quot; sends the rest.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Sending stopped: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopping after the message being handed over…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To: %1
Subject: %2
Attachments: %3
Server&apos;s answer: %4

%5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This message may have reached the family already. Send it again with the next run? Its Message-ID stays the same, so a mail program can tell the repeat.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The message was decided meanwhile.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::privacy</name>
    <message>
        <source>student</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>guardian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(a picture or file, %1 bytes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2 %3): data held on %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data held about %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Everything this register holds about the %1 with ID %2 on %3. The same is in data.json and in the csv folder of this archive, for a program to read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane::reports::ReportPreview</name>
    <message>
        <source>First</source>
        <translation>Erste</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Vorige</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Nächste</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Letzte</translation>
    </message>
    <message>
        <source>Fit Width</source>
        <translation>Seitenbreite</translation>
    </message>
    <message>
        <source>Whole Page</source>
        <translation>Ganze Seite</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Drucken…</translation>
    </message>
    <message>
        <source>Export PDF…</source>
        <translation>Als PDF exportieren…</translation>
    </message>
    <message>
        <source>Export Rows…</source>
        <translation>Zeilen exportieren…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
    <message>
        <source>The printer could not be started.</source>
        <translation>Der Drucker konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Als PDF exportieren</translation>
    </message>
    <message>
        <source>PDF Files|*.pdf</source>
        <translation>PDF-Dateien|*.pdf</translation>
    </message>
    <message>
        <source>Export Rows</source>
        <translation>Zeilen exportieren</translation>
    </message>
</context>
</TS>
