#pragma once

#include "recordset.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <functional>

namespace corvane {

// A table model over a record set. The view asks only for the rows it shows,
// so a list of 100,000 students costs nothing until it is scrolled. With adding
// switched on, an empty new-row line follows the last row.
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject* parent = nullptr);

    void setRecordset(RecordsetPtr rs);
    Recordset* recordset() const { return m_rs.get(); }

    void setAllowAddNew(bool on);
    void setAllowUpdate(bool on);
    bool allowAddNew() const { return m_allowAddNew; }
    bool allowUpdate() const { return m_allowUpdate; }
    void setColumnReadOnly(int column, bool readOnly);
    bool isNewRowLine(int row) const;

    // A column of the list's own after the record set's columns (at index
    // fieldCount()): read-only text made for each row position when shown.
    // The header shows each column under `caption(name)` rather than its
    // name: the words of the program's language for a register's column.
    void setColumnCaptions(std::function<QString(const QString& name)> caption);
    // The cells of column `name` show `shown(stored text)`: a value the
    // register keeps in English, shown in the program's language. Editing
    // and reading the value itself still see what is stored.
    void setShownText(const QString& name, std::function<QString(const QString& stored)> shown);
    // An empty caption takes it away.
    void setExtraColumn(const QString& caption, std::function<QString(int position)> text);
    bool hasExtraColumn() const { return bool(m_extraText); }
    int extraColumn() const; // its index; -1 when there is none

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The text a value shows in a list: a date as the short date, a number in
    // its plain form, null as nothing.
    static QString displayText(const QVariant& value);

signals:
    // A change typed into a cell could not be written.
    void writeFailed(const QString& description);

private:
    void resetAll();

    RecordsetPtr m_rs;
    QString m_extraCaption;
    std::function<QString(const QString&)> m_columnCaption;
    QHash<QString, std::function<QString(const QString&)>> m_shownText;
    std::function<QString(int)> m_extraText;
    bool m_allowAddNew = false;
    bool m_allowUpdate = false;
    QSet<int> m_readOnly;
};

} // namespace corvane
