#pragma once

#include "recordset.h"

#include <QSet>
#include <QWidget>
#include <functional>

class QLabel;
class QTableView;

namespace corvane {

class RecordsetModel;

// The list control of the windows: a caption bar over a table bound to a
// record set. The selected row and the record set's current row follow each
// other both ways. Adding (an empty new-row line at the bottom), changing
// cells and deleting rows (Delete key, written at once) are switched on per
// list; a column can show a button in its cells.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const;
    // The grid's place in its window's array of grids, reported with cell buttons.
    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }
    // Where write failures are reported: the window's name for the error message.
    void setOwnerName(const QString& name) { m_ownerName = name; }

    void setRecordset(RecordsetPtr rs);
    Recordset* recordset() const { return m_rs.get(); }

    void setAllowAddNew(bool on);
    void setAllowUpdate(bool on);
    void setAllowDelete(bool on) { m_allowDelete = on; }
    bool allowAddNew() const;
    bool allowUpdate() const;
    bool allowDelete() const { return m_allowDelete; }

    void hideColumn(const QString& name);
    bool isColumnHidden(const QString& name) const;
    void setColumnReadOnly(int column, bool readOnly);
    bool isColumnReadOnly(int column) const;
    void setColumnButton(int column, bool on);
    bool hasColumnButton(int column) const { return m_buttonColumns.contains(column); }
    void setColumnWidthTwips(const QString& name, int twips);
    // The visible columns' captions, in the order they are shown.
    QStringList visibleColumns() const;

    // A column of the list's own, shown right after the column `after`: a
    // text made for each row when it is shown (what a search found there).
    // Setting another record set takes it away, as does an empty caption.
    void setExtraColumn(const QString& caption, std::function<QString(int position)> text,
                        const QString& after, int widthTwips);

    QTableView* view() const { return m_view; }
    RecordsetModel* model() const { return m_model; }

    // What a user does, callable from tests as from the mouse and keys.
    void selectRow(int row);
    void clickCellButton(int row, int column);
    void deleteSelectedRow();
    bool editCell(int row, int column, const QString& text);

signals:
    // A cell button was pressed: the grid's index and the column's position.
    void buttonClicked(int gridIndex, int column);
    // A row was double-clicked where its cell cannot be edited in place.
    void rowDoubleClicked(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followRecordset(int position);
    void placeExtraColumn();
    void followView();
    void reportWriteFailure(const QString& description);

    QLabel* m_caption;
    QTableView* m_view;
    RecordsetModel* m_model;
    RecordsetPtr m_rs;
    int m_index = 0;
    QString m_ownerName;
    bool m_allowDelete = false;
    QString m_extraAfter;
    int m_extraWidth = 0;
    bool m_syncing = false;
    QSet<int> m_buttonColumns;
    QSet<int> m_readOnly;
};

} // namespace corvane
