<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>AccountDocuments</name>
    <message>
        <source>Page %1 of %2</source>
        <translation type="unfinished">Page %1 sur %2</translation>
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
        <translation>Prénom</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Student Name</source>
        <translation>Élève</translation>
    </message>
    <message>
        <source>Guardian Name</source>
        <translation>Responsable</translation>
    </message>
    <message>
        <source>Relationship</source>
        <translation>Lien de parenté</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>Société</translation>
    </message>
    <message>
        <source>Job Title</source>
        <translation>Fonction</translation>
    </message>
    <message>
        <source>Business Phone</source>
        <translation>Tél. professionnel</translation>
    </message>
    <message>
        <source>Home Phone</source>
        <translation>Tél. domicile</translation>
    </message>
    <message>
        <source>Mobile Phone</source>
        <translation>Tél. portable</translation>
    </message>
    <message>
        <source>Fax Number</source>
        <translation>Fax</translation>
    </message>
    <message>
        <source>E-mail Address</source>
        <translation>Adresse e-mail</translation>
    </message>
    <message>
        <source>Web Page</source>
        <translation>Page Web</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ville</translation>
    </message>
    <message>
        <source>State/Province</source>
        <translation>Région/Province</translation>
    </message>
    <message>
        <source>ZIP/Postal Code</source>
        <translation>Code postal</translation>
    </message>
    <message>
        <source>Country/Region</source>
        <translation>Pays/Région</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Attendance Date</source>
        <translation>Date de présence</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Statut</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Libellé</translation>
    </message>
    <message>
        <source>Income</source>
        <translation>Recette</translation>
    </message>
    <message>
        <source>Expenses</source>
        <translation>Dépense</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Intitulé</translation>
    </message>
</context>
<context>
    <name>corvane::Form1</name>
    <message>
        <source>All Student</source>
        <translation>Tous les élèves</translation>
    </message>
    <message>
        <source>Allergies and Medication</source>
        <translation>Allergies et médicaments</translation>
    </message>
    <message>
        <source>Emergency and Contact Information</source>
        <translation>Urgences et coordonnées</translation>
    </message>
    <message>
        <source>Guardian Information</source>
        <translation>Responsables légaux</translation>
    </message>
    <message>
        <source>Student Address Book</source>
        <translation>Carnet d&apos;adresses des élèves</translation>
    </message>
    <message>
        <source>Student Attendance by Date</source>
        <translation>Présences par date</translation>
    </message>
    <message>
        <source>Student Phone List</source>
        <translation>Liste téléphonique des élèves</translation>
    </message>
    <message>
        <source>Student by Level</source>
        <translation>Élèves par niveau</translation>
    </message>
    <message>
        <source>Student by Room</source>
        <translation>Élèves par salle</translation>
    </message>
    <message>
        <source>Matched in</source>
        <translation>Trouvé dans</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nouveau</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Search/Filter</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Rapport</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Niveaux</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>This register has no students yet.

To add one, click &quot;New&quot;.
To bring in a list from a spreadsheet, choose File ▸ Import Students…</source>
        <translation>Ce registre ne compte encore aucun élève.

Pour en ajouter un, cliquez sur « Nouveau ».
Pour importer une liste depuis un tableur, choisissez Fichier ▸ Importer des élèves…</translation>
    </message>
    <message>
        <source>Master List</source>
        <translation>Liste principale</translation>
    </message>
    <message>
        <source>&amp;Report</source>
        <translation>&amp;Rapport</translation>
    </message>
    <message>
        <source>Path/File access error: %1</source>
        <translation>Erreur d&apos;accès au chemin ou au fichier : %1</translation>
    </message>
    <message>
        <source>File not found: %1</source>
        <translation>Fichier introuvable : %1</translation>
    </message>
    <message>
        <source>The template database could not be copied to %1.</source>
        <translation>La base modèle n&apos;a pas pu être copiée vers %1.</translation>
    </message>
    <message>
        <source>Show All</source>
        <translation>Tout afficher</translation>
    </message>
    <message>
        <source>No student matches “%1”.</source>
        <translation>Aucun élève ne correspond à « %1 ».</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this student information?</source>
        <translation>Voulez-vous vraiment supprimer les informations de cet élève ?</translation>
    </message>
    <message>
        <source>Please enter characters to filter by:</source>
        <translation>Saisissez le texte à rechercher :</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Back Up Now…</source>
        <translation>&amp;Sauvegarder maintenant…</translation>
    </message>
    <message>
        <source>&amp;Restore from Backup…</source>
        <translation>&amp;Restaurer une sauvegarde…</translation>
    </message>
    <message>
        <source>Backup &amp;Settings…</source>
        <translation>&amp;Paramètres de sauvegarde…</translation>
    </message>
    <message>
        <source>&amp;Import Students…</source>
        <translation>&amp;Importer des élèves…</translation>
    </message>
    <message>
        <source>Import &amp;Guardians…</source>
        <translation>Importer des &amp;responsables…</translation>
    </message>
    <message>
        <source>&amp;Export List…</source>
        <translation>&amp;Exporter la liste…</translation>
    </message>
    <message>
        <source>&amp;Connect to Server…</source>
        <translation>Se &amp;connecter à un serveur…</translation>
    </message>
    <message>
        <source>Use &amp;Local File</source>
        <translation>Utiliser le fichier &amp;local</translation>
    </message>
    <message>
        <source>&amp;Mail Settings…</source>
        <translation>Paramètres de &amp;messagerie…</translation>
    </message>
    <message>
        <source>&amp;Open Data Folder</source>
        <translation>&amp;Ouvrir le dossier des données</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Édition</translation>
    </message>
    <message>
        <source>Recently &amp;Deleted…</source>
        <translation>Récemment &amp;supprimés…</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Outils</translation>
    </message>
    <message>
        <source>&amp;Take Attendance…</source>
        <translation>&amp;Faire l&apos;appel…</translation>
    </message>
    <message>
        <source>&amp;Fees…</source>
        <translation>&amp;Frais de scolarité…</translation>
    </message>
    <message>
        <source>&amp;Invoices…</source>
        <translation>Fact&amp;ures…</translation>
    </message>
    <message>
        <source>&amp;Accounts…</source>
        <translation>&amp;Comptes…</translation>
    </message>
    <message>
        <source>&amp;Reminders…</source>
        <translation>&amp;Relances…</translation>
    </message>
    <message>
        <source>Send &amp;Messages…</source>
        <translation>Envoyer des &amp;messages…</translation>
    </message>
    <message>
        <source>&amp;Erase Personal Data…</source>
        <translation>&amp;Effacer les données personnelles…</translation>
    </message>
    <message>
        <source>Staff A&amp;ccess…</source>
        <translation>A&amp;ccès du personnel…</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Langue</translation>
    </message>
    <message>
        <source>As the System</source>
        <translation>Comme le système</translation>
    </message>
    <message>
        <source>&amp;About Corvane</source>
        <translation>À &amp;propos de Corvane</translation>
    </message>
    <message>
        <source>Search (Ctrl+F)</source>
        <translation>Rechercher (Ctrl+F)</translation>
    </message>
    <message>
        <source>Connect to Server</source>
        <translation>Se connecter à un serveur</translation>
    </message>
    <message>
        <source>the system&apos;s language</source>
        <translation>la langue du système</translation>
    </message>
    <message>
        <source>Corvane will speak %1 from its next start.</source>
        <translation>Corvane sera en %1 à son prochain démarrage.</translation>
    </message>
    <message>
        <source>The register: %1
(%2)%3</source>
        <translation>Le registre : %1
(%2)%3</translation>
    </message>
    <message>
        <source>The register: %1
Backups: %2%3</source>
        <translation>Le registre : %1
Sauvegardes : %2%3</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Parti</translation>
    </message>
    <message>
        <source>New &amp;School Year…</source>
        <translation>Nouvelle &amp;année scolaire…</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Affichage</translation>
    </message>
    <message>
        <source>Show Students Who &amp;Have Left</source>
        <translation>Afficher les élèves &amp;partis</translation>
    </message>
    <message>
        <source>&amp;Level and Room Reports For</source>
        <translation>Rapports par &amp;niveau et salle pour</translation>
    </message>
    <message>
        <source>%1 (this year)</source>
        <translation>%1 (cette année)</translation>
    </message>
    <message>
        <source>Left on %1</source>
        <translation>Parti le %1</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Narrows the list to the students whose details hold every word typed</source>
        <translation>Réduit la liste aux élèves dont les informations contiennent chaque mot saisi</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
</context>
<context>
    <name>corvane::RenamableLabels</name>
    <message>
        <source>Would you like to rename this field?</source>
        <translation>Voulez-vous renommer ce champ ?</translation>
    </message>
    <message>
        <source>The label captions could not be stored.</source>
        <translation>Les noms des champs n&apos;ont pas pu être enregistrés.</translation>
    </message>
</context>
<context>
    <name>corvane::StudentAttendanceTab</name>
    <message>
        <source>Attendance List</source>
        <translation>Liste des présences</translation>
    </message>
</context>
<context>
    <name>corvane::StudentFinancialTab</name>
    <message>
        <source>New</source>
        <translation>Nouveau</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Financial List</source>
        <translation>Liste financière</translation>
    </message>
    <message>
        <source>Total Income:</source>
        <translation>Total des recettes :</translation>
    </message>
    <message>
        <source>Total Expenses:</source>
        <translation>Total des dépenses :</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this financial?</source>
        <translation>Voulez-vous vraiment supprimer cette écriture ?</translation>
    </message>
</context>
<context>
    <name>corvane::StudentGuardiansTab</name>
    <message>
        <source>New</source>
        <translation>Nouveau</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>&amp;View/Select Guardian</source>
        <translation>&amp;Voir/choisir un responsable</translation>
    </message>
    <message>
        <source>Guardian List</source>
        <translation>Liste des responsables</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this guardian?</source>
        <translation>Voulez-vous vraiment retirer ce responsable ?</translation>
    </message>
    <message>
        <source>Guardian is already on the list</source>
        <translation>Ce responsable est déjà dans la liste</translation>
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
        <translation type="unfinished">Élève</translation>
    </message>
    <message>
        <source>Level</source>
        <translation type="unfinished">Niveau</translation>
    </message>
    <message>
        <source>Room</source>
        <translation type="unfinished">Salle</translation>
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
        <translation type="unfinished">Libellé</translation>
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
        <translation type="unfinished">Niveaux</translation>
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
        <translation type="unfinished">Comptabilité</translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished">Rechercher</translation>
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
        <translation type="unfinished"></translation>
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
        <translation type="unfinished">Fermer</translation>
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
        <translation type="unfinished">Fermer</translation>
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
        <translation type="unfinished">Libellé</translation>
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
        <translation type="unfinished"></translation>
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
        <translation type="unfinished">Fermer</translation>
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
        <translation type="unfinished">Annuler</translation>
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
        <translation type="unfinished">Enregistrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">Annuler</translation>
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
        <translation type="unfinished">Niveau</translation>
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
        <translation type="unfinished">Fermer</translation>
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
        <translation type="unfinished">Fermer</translation>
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
        <translation>Présent</translation>
    </message>
    <message>
        <source>Absent - Excused</source>
        <translation>Absent - excusé</translation>
    </message>
    <message>
        <source>Absent - Unexcused</source>
        <translation>Absent - non excusé</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Statut</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>corvane::frmErasePersonalData</name>
    <message>
        <source>Erase Personal Data</source>
        <translation>Effacer les données personnelles</translation>
    </message>
    <message>
        <source>The personal data of students who have left, and of guardians linked to no one else, is erased: names become &quot;Former student &lt;ID&gt;&quot;, every other personal field, photo, attendance note, message and the history of their records goes. Attendance entries and every amount stay, so counts and totals do not change. A verified backup is made first.</source>
        <translation>Les données personnelles des élèves partis, et des responsables liés à personne d&apos;autre, sont effacées : les noms deviennent « Former student &lt;ID&gt; », tout autre champ personnel, photo, note de présence, message et l&apos;historique de leurs fiches disparaissent. Les présences et tous les montants restent, si bien que les décomptes et les totaux ne changent pas. Une sauvegarde vérifiée est faite d&apos;abord.</translation>
    </message>
    <message>
        <source>Students who left &amp;before:</source>
        <translation>Élèves partis &amp;avant le :</translation>
    </message>
    <message>
        <source>&amp;Show What Goes</source>
        <translation>&amp;Montrer ce qui part</translation>
    </message>
    <message>
        <source>Who</source>
        <translation>Qui</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Left on</source>
        <translation>Parti le</translation>
    </message>
    <message>
        <source>What goes</source>
        <translation>Ce qui part</translation>
    </message>
    <message>
        <source>&amp;Erase</source>
        <translation>&amp;Effacer</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Choose the day, then Show What Goes.</source>
        <translation>Choisissez le jour, puis Montrer ce qui part.</translation>
    </message>
    <message>
        <source>To erase, type the number of students:</source>
        <translation>Pour effacer, tapez le nombre d&apos;élèves :</translation>
    </message>
    <message>
        <source>Student</source>
        <translation>Élève</translation>
    </message>
    <message>
        <source>Guardian</source>
        <translation>Responsable</translation>
    </message>
    <message>
        <source>No student who left before %1 is left to erase.</source>
        <translation>Il ne reste aucun élève parti avant le %1 à effacer.</translation>
    </message>
    <message>
        <source>%1 students and %2 guardians: %3 photos, %4 attendance notes, %5 messages and %6 entries of the history of changes go. Their attendance entries and every amount stay.</source>
        <translation>%1 élèves et %2 responsables : %3 photos, %4 notes de présence, %5 messages et %6 entrées de l&apos;historique des modifications partent. Leurs présences et tous les montants restent.</translation>
    </message>
    <message>
        <source>To erase them, type the number of students, %1:</source>
        <translation>Pour les effacer, tapez le nombre d&apos;élèves, %1 :</translation>
    </message>
    <message>
        <source>The personal data of %1 students and %2 guardians is erased. The backup made first, %3, holds it still.</source>
        <translation>Les données personnelles de %1 élèves et %2 responsables sont effacées. La sauvegarde faite d&apos;abord, %3, les contient encore.</translation>
    </message>
    <message>
        <source>

These backups from before hold it too; remove them when the retention period ends:
%1</source>
        <translation>

Ces sauvegardes antérieures les contiennent aussi ; supprimez-les à la fin de la durée de conservation :
%1</translation>
    </message>
    <message>
        <source> Remove it when the retention period ends.</source>
        <translation> Supprimez-la à la fin de la durée de conservation.</translation>
    </message>
</context>
<context>
    <name>corvane::frmFinancial</name>
    <message>
        <source>Add Financial</source>
        <translation>Ajouter une écriture</translation>
    </message>
    <message>
        <source>Save and New</source>
        <translation>Enregistrer et nouveau</translation>
    </message>
    <message>
        <source>Save and Exit</source>
        <translation>Enregistrer et fermer</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Libellé :</translation>
    </message>
    <message>
        <source>Income:</source>
        <translation>Recette :</translation>
    </message>
    <message>
        <source>Expenses:</source>
        <translation>Dépense :</translation>
    </message>
    <message>
        <source>You forgot to input description of financial.</source>
        <translation>Vous avez oublié de saisir le libellé de l&apos;écriture.</translation>
    </message>
    <message>
        <source>The entry could not be saved: it no longer exists.</source>
        <translation>L&apos;écriture n&apos;a pas pu être enregistrée : elle n&apos;existe plus.</translation>
    </message>
    <message>
        <source>The database connection is not open.</source>
        <translation>La connexion à la base de données n&apos;est pas ouverte.</translation>
    </message>
</context>
<context>
    <name>corvane::frmGuardianInformation</name>
    <message>
        <source>May e-mail</source>
        <translation>Accepte les e-mails</translation>
    </message>
    <message>
        <source>Messages…</source>
        <translation>Messages…</translation>
    </message>
    <message>
        <source>Personal Data…</source>
        <translation>Données personnelles…</translation>
    </message>
    <message>
        <source>A guardian&apos;s messages are listed once the guardian is saved.</source>
        <translation>Les messages d&apos;un responsable s&apos;affichent une fois celui-ci enregistré.</translation>
    </message>
    <message>
        <source>The data held about a guardian can be saved once the guardian is saved.</source>
        <translation>Les données détenues sur un responsable peuvent être exportées une fois celui-ci enregistré.</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>Prénom</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>Société</translation>
    </message>
    <message>
        <source>Job Title</source>
        <translation>Fonction</translation>
    </message>
    <message>
        <source>Phone Numbers</source>
        <translation>Téléphones</translation>
    </message>
    <message>
        <source>Business Phone</source>
        <translation>Tél. professionnel</translation>
    </message>
    <message>
        <source>Home Phone</source>
        <translation>Tél. domicile</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Street</source>
        <translation>Rue</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ville</translation>
    </message>
    <message>
        <source>State/Province</source>
        <translation>Région/Province</translation>
    </message>
    <message>
        <source>Zip/Postal Code</source>
        <translation>Code postal</translation>
    </message>
    <message>
        <source>Country/Region</source>
        <translation>Pays/Région</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Web Page</source>
        <translation>Page Web</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Mobile Phone</source>
        <translation>Tél. portable</translation>
    </message>
    <message>
        <source>Fax Number</source>
        <translation>Fax</translation>
    </message>
    <message>
        <source>Guardian Information</source>
        <translation>Fiche responsable</translation>
    </message>
    <message>
        <source>Save and New</source>
        <translation>Enregistrer et nouveau</translation>
    </message>
    <message>
        <source>Save and Exit</source>
        <translation>Enregistrer et fermer</translation>
    </message>
    <message>
        <source>Add Photo</source>
        <translation>Ajouter photo</translation>
    </message>
    <message>
        <source>Select photo</source>
        <translation>Choisir une photo</translation>
    </message>
    <message>
        <source>Remove photo</source>
        <translation>Retirer la photo</translation>
    </message>
    <message>
        <source>Guardian is already on the list</source>
        <translation>Ce responsable est déjà dans la liste</translation>
    </message>
</context>
<context>
    <name>corvane::frmGuardianSelect</name>
    <message>
        <source>Select Guardian</source>
        <translation>Choisir un responsable</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nouveau</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Choisir</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exporter…</translation>
    </message>
    <message>
        <source>Guardian List</source>
        <translation>Liste des responsables</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this guardian information?</source>
        <translation>Voulez-vous vraiment supprimer la fiche de ce responsable ?</translation>
    </message>
    <message>
        <source>Export Guardians</source>
        <translation>Exporter les responsables</translation>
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
        <translation type="unfinished">Niveau</translation>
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
        <translation type="unfinished">Salle</translation>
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
        <translation type="unfinished">Enregistrer</translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">Fermer</translation>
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
        <translation type="unfinished">Fermer</translation>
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
        <translation>Choisir une date</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Choisir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>corvane::frmStaffAccess</name>
    <message>
        <source>No access</source>
        <translation>Aucun accès</translation>
    </message>
    <message>
        <source>Office</source>
        <translation>Secrétariat</translation>
    </message>
    <message>
        <source>Teacher</source>
        <translation>Enseignant</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>Comptabilité</translation>
    </message>
    <message>
        <source>Staff Access</source>
        <translation>Accès du personnel</translation>
    </message>
    <message>
        <source>Each member of staff logs in to the server with a login of their own. Give each one a role on this register; the server itself holds them to it, in Corvane and in any other program.
Office: everything. Teacher: students&apos; names, levels, rooms and photos, and the attendance. Accounts: money and contacts, nothing medical.
A new login is made on the server by its administrator. A change takes effect when that person next connects.</source>
        <translation>Chaque membre du personnel se connecte au serveur avec son propre identifiant. Donnez à chacun un rôle sur ce registre ; le serveur lui-même l&apos;y tient, dans Corvane comme dans tout autre programme.
Secrétariat : tout. Enseignant : noms, niveaux, salles et photos des élèves, et les présences. Comptabilité : l&apos;argent et les coordonnées, rien de médical.
Un nouvel identifiant est créé sur le serveur par son administrateur. Un changement prend effet à la prochaine connexion de la personne.</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Identifiant</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>Rôle</translation>
    </message>
    <message>
        <source>Members of staff</source>
        <translation>Membres du personnel</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Appliquer</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Role of %1</source>
        <translation>Rôle de %1</translation>
    </message>
    <message>
        <source>The server has no other logins yet. Its administrator makes one for each member of staff (CREATE ROLE name LOGIN).</source>
        <translation>Le serveur n&apos;a pas encore d&apos;autres identifiants. Son administrateur en crée un pour chaque membre du personnel (CREATE ROLE nom LOGIN).</translation>
    </message>
    <message>
        <source>1 login changed. It takes its new role when it next connects.</source>
        <translation>1 identifiant modifié. Il prend son nouveau rôle à sa prochaine connexion.</translation>
    </message>
    <message>
        <source>%1 logins changed. Each takes its new role when it next connects.</source>
        <translation>%1 identifiants modifiés. Chacun prend son nouveau rôle à sa prochaine connexion.</translation>
    </message>
</context>
<context>
    <name>corvane::frmStudentHistory</name>
    <message>
        <source>(empty)</source>
        <translation>(vide)</translation>
    </message>
    <message>
        <source>(picture, %1 bytes)</source>
        <translation>(image, %1 octets)</translation>
    </message>
    <message>
        <source>Guardian link</source>
        <translation>Lien au responsable</translation>
    </message>
    <message>
        <source>Attendance</source>
        <translation>Présence</translation>
    </message>
    <message>
        <source>Financial entry</source>
        <translation>Écriture financière</translation>
    </message>
    <message>
        <source>added</source>
        <translation>ajouté</translation>
    </message>
    <message>
        <source>deleted</source>
        <translation>supprimé</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Photo</translation>
    </message>
    <message>
        <source>Student</source>
        <translation>Élève</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>When</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Modification</translation>
    </message>
    <message>
        <source>Old value</source>
        <translation>Ancienne valeur</translation>
    </message>
    <message>
        <source>New value</source>
        <translation>Nouvelle valeur</translation>
    </message>
    <message>
        <source>Made by</source>
        <translation>Par</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>School Year</source>
        <translation>Année scolaire</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Niveau</translation>
    </message>
    <message>
        <source>Room</source>
        <translation>Salle</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Modifications</translation>
    </message>
    <message>
        <source>Level and Room by Year</source>
        <translation>Niveau et salle par année</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>%1 has been changed again since. Put back &quot;%2&quot; all the same?</source>
        <translation>%1 a été modifié depuis. Rétablir « %2 » malgré tout ?</translation>
    </message>
    <message>
        <source>This row is already back.</source>
        <translation>Cette ligne est déjà rétablie.</translation>
    </message>
    <message>
        <source>The row this change was made to is no longer there.</source>
        <translation>La ligne concernée par cette modification n&apos;existe plus.</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>Prénom</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Web Page</source>
        <translation>Page Web</translation>
    </message>
    <message>
        <source>E-mail Address</source>
        <translation>Adresse e-mail</translation>
    </message>
    <message>
        <source>Home Phone</source>
        <translation>Tél. domicile</translation>
    </message>
    <message>
        <source>Mobile Phone</source>
        <translation>Tél. portable</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ville</translation>
    </message>
    <message>
        <source>State/Province</source>
        <translation>Région/Province</translation>
    </message>
    <message>
        <source>ZIP/Postal Code</source>
        <translation>Code postal</translation>
    </message>
    <message>
        <source>Country/Region</source>
        <translation>Pays/Région</translation>
    </message>
    <message>
        <source>Student ID</source>
        <translation>N° d&apos;élève</translation>
    </message>
    <message>
        <source>Date of Birth</source>
        <translation>Date de naissance</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Physician Name</source>
        <translation>Médecin</translation>
    </message>
    <message>
        <source>Physician Phone Number</source>
        <translation>Tél. du médecin</translation>
    </message>
    <message>
        <source>Insurance Carrier</source>
        <translation>Assurance</translation>
    </message>
    <message>
        <source>Insurance Number</source>
        <translation>N° d&apos;assuré</translation>
    </message>
    <message>
        <source>Allergies</source>
        <translation>Allergies</translation>
    </message>
    <message>
        <source>Medications</source>
        <translation>Traitements</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Libellé</translation>
    </message>
    <message>
        <source>Income</source>
        <translation>Recette</translation>
    </message>
    <message>
        <source>Expenses</source>
        <translation>Dépense</translation>
    </message>
    <message>
        <source>Attendance Date</source>
        <translation>Date de présence</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Statut</translation>
    </message>
    <message>
        <source>Corvane</source>
        <translation>Corvane</translation>
    </message>
    <message>
        <source>main list</source>
        <translation>liste principale</translation>
    </message>
    <message>
        <source>student window</source>
        <translation>fiche élève</translation>
    </message>
    <message>
        <source>guardian window</source>
        <translation>fiche responsable</translation>
    </message>
    <message>
        <source>history window</source>
        <translation>historique</translation>
    </message>
    <message>
        <source>levels window</source>
        <translation>niveaux</translation>
    </message>
    <message>
        <source>roll call</source>
        <translation>appel</translation>
    </message>
    <message>
        <source>accounts window</source>
        <translation>comptes</translation>
    </message>
    <message>
        <source>fees window</source>
        <translation>tarifs</translation>
    </message>
    <message>
        <source>invoices window</source>
        <translation>factures</translation>
    </message>
    <message>
        <source>reminders window</source>
        <translation>relances</translation>
    </message>
    <message>
        <source>student account window</source>
        <translation>compte de l&apos;élève</translation>
    </message>
    <message>
        <source>recently deleted window</source>
        <translation>éléments supprimés</translation>
    </message>
    <message>
        <source>import</source>
        <translation>import</translation>
    </message>
    <message>
        <source>new school year</source>
        <translation>nouvelle année scolaire</translation>
    </message>
    <message>
        <source>new school year undone</source>
        <translation>nouvelle année scolaire annulée</translation>
    </message>
</context>
<context>
    <name>corvane::frmStudentInformation</name>
    <message>
        <source>Messages…</source>
        <translation>Messages…</translation>
    </message>
    <message>
        <source>Personal Data…</source>
        <translation>Données personnelles…</translation>
    </message>
    <message>
        <source>Left on</source>
        <translation>Parti le</translation>
    </message>
    <message>
        <source>A student is billed once it is saved.</source>
        <translation>Un élève est facturé une fois enregistré.</translation>
    </message>
    <message>
        <source>A student&apos;s messages are listed once the student is saved.</source>
        <translation>Les messages d&apos;un élève s&apos;affichent une fois l&apos;élève enregistré.</translation>
    </message>
    <message>
        <source>The data held about a student can be saved once the student is saved.</source>
        <translation>Les données détenues sur un élève peuvent être exportées une fois l&apos;élève enregistré.</translation>
    </message>
    <message>
        <source>First Name</source>
        <translation>Prénom</translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Web page</source>
        <translation>Page Web</translation>
    </message>
    <message>
        <source>Email address</source>
        <translation>Adresse e-mail</translation>
    </message>
    <message>
        <source>Phone Numbers</source>
        <translation>Téléphones</translation>
    </message>
    <message>
        <source>Home phone</source>
        <translation>Tél. domicile</translation>
    </message>
    <message>
        <source>Mobile Phone</source>
        <translation>Tél. portable</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Street</source>
        <translation>Rue</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ville</translation>
    </message>
    <message>
        <source>State/Province</source>
        <translation>Région/Province</translation>
    </message>
    <message>
        <source>Zip/Postal Code</source>
        <translation>Code postal</translation>
    </message>
    <message>
        <source>Country/Region</source>
        <translation>Pays/Région</translation>
    </message>
    <message>
        <source>Student ID</source>
        <translation>N° d&apos;élève</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Niveau</translation>
    </message>
    <message>
        <source>Room</source>
        <translation>Salle</translation>
    </message>
    <message>
        <source>Date of Birth</source>
        <translation>Date de naissance</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Medical Information</source>
        <translation>Informations médicales</translation>
    </message>
    <message>
        <source>Physician Name</source>
        <translation>Médecin</translation>
    </message>
    <message>
        <source>Physician Phone Number</source>
        <translation>Tél. du médecin</translation>
    </message>
    <message>
        <source>Insurance Carrier</source>
        <translation>Assurance</translation>
    </message>
    <message>
        <source>Insurance Number</source>
        <translation>N° d&apos;assuré</translation>
    </message>
    <message>
        <source>Allergies</source>
        <translation>Allergies</translation>
    </message>
    <message>
        <source>Medications</source>
        <translation>Traitements</translation>
    </message>
    <message>
        <source>Student Information</source>
        <translation>Fiche élève</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Save and New</source>
        <translation>Enregistrer et nouveau</translation>
    </message>
    <message>
        <source>Save and Exit</source>
        <translation>Enregistrer et fermer</translation>
    </message>
    <message>
        <source>Cancel Change</source>
        <translation>Annuler les modifications</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>Account…</source>
        <translation>Compte…</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Guardian Information</source>
        <translation>Responsables</translation>
    </message>
    <message>
        <source>Financial</source>
        <translation>Finances</translation>
    </message>
    <message>
        <source>Attendance</source>
        <translation>Présences</translation>
    </message>
    <message>
        <source>Add Photo</source>
        <translation>Ajouter photo</translation>
    </message>
    <message>
        <source>Select photo</source>
        <translation>Choisir une photo</translation>
    </message>
    <message>
        <source>Remove photo</source>
        <translation>Retirer la photo</translation>
    </message>
    <message>
        <source>Error #1505: The changes you made were not successful because they would create duplicate values in the &apos;Student ID&apos; field.</source>
        <translation>Erreur n° 1505 : vos modifications n&apos;ont pas été enregistrées car elles créeraient des doublons dans le champ « N° d&apos;élève ».</translation>
    </message>
    <message>
        <source>Please change the data in the &apos;Student ID&apos; field and try again.</source>
        <translation>Modifiez le champ « N° d&apos;élève » et réessayez.</translation>
    </message>
    <message>
        <source>Please email %1 with a screenshot of this message if you have any questions.</source>
        <translation>Pour toute question, écrivez à %1 en joignant une capture de ce message.</translation>
    </message>
    <message>
        <source>The history of a student starts when it is first saved.</source>
        <translation>L&apos;historique d&apos;un élève commence à son premier enregistrement.</translation>
    </message>
    <message>
        <source>Please save the student information first</source>
        <translation>Enregistrez d&apos;abord la fiche de l&apos;élève</translation>
    </message>
</context>
<context>
    <name>corvane::frmStudentLevels</name>
    <message>
        <source>Student Levels</source>
        <translation>Niveaux</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Niveaux</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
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
        <translation type="unfinished">Enregistrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">Annuler</translation>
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
        <translation type="unfinished">Fermer</translation>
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
        <translation type="unfinished">Annuler</translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">Fermer</translation>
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
        <translation type="unfinished"></translation>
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
        <translation>Première</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Précédente</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Suivante</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Dernière</translation>
    </message>
    <message>
        <source>Fit Width</source>
        <translation>Pleine largeur</translation>
    </message>
    <message>
        <source>Whole Page</source>
        <translation>Page entière</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Imprimer…</translation>
    </message>
    <message>
        <source>Export PDF…</source>
        <translation>Exporter en PDF…</translation>
    </message>
    <message>
        <source>Export Rows…</source>
        <translation>Exporter les lignes…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Page %1 sur %2</translation>
    </message>
    <message>
        <source>The printer could not be started.</source>
        <translation>L&apos;imprimante n&apos;a pas pu être démarrée.</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Exporter en PDF</translation>
    </message>
    <message>
        <source>PDF Files|*.pdf</source>
        <translation>Fichiers PDF|*.pdf</translation>
    </message>
    <message>
        <source>Export Rows</source>
        <translation>Exporter les lignes</translation>
    </message>
</context>
</TS>
