#pragma once

#include "rollcall.h"

#include <QAbstractTableModel>

namespace corvane {

// A roll call as a table: name, Student ID, level, room, one column per
// status (and none) showing which is chosen, and a note. The note column
// shows what was typed for the entry, then what the list itself remarks on
// the row (a student who has left the class, several entries); only the
// typed part is edited and saved, and only on a row chosen to have an entry.
class RollCallModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        NameColumn,
        NumberColumn,
        LevelColumn,
        RoomColumn,
        PresentColumn,
        ExcusedColumn,
        UnexcusedColumn,
        NoneColumn,
        NoteColumn,
        ColumnCount
    };

    explicit RollCallModel(QObject* parent = nullptr);

    // The status a column chooses; nothing for the other columns.
    static std::optional<RollStatus> statusOfColumn(int column);
    static int columnOfStatus(RollStatus status);

    const RollCall& roll() const { return m_roll; }
    void setRoll(RollCall roll);
    void setChoice(int row, RollStatus status);
    void setNote(int row, const QString& note);
    // Whether the row's note can be typed in now.
    bool takesNote(int row) const;
    int allPresent();
    // Saves through the roll call; see RollCall::save.
    void save(const std::shared_ptr<Connection>& conn);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A choice was made or saved, or another day or class is shown.
    void choicesChanged();

private:
    QString note(const RollRow& row) const;
    void rowsChanged(int first, int last);

    RollCall m_roll;
};

} // namespace corvane
