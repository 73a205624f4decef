#pragma once

#include "yearstep.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace corvane {

// The list of moves to a new year as a table the office can change: what
// happens to each student (moves up, leaves, stays), why a student stays,
// and the new level and room. A model over the plan itself, so that a whole
// school shows at once.
class YearMovesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Student, Level, Room, Outcome, Reason, NewLevel, NewRoom, ColumnCount };

    explicit YearMovesModel(QObject* parent = nullptr);

    void setPlan(years::YearStepPlan plan);
    const years::YearStepPlan& plan() const { return m_plan; }

    // "Moves up", "Leaves", "Stays"
    static QString outcomeText(years::YearMove::Outcome outcome);
    static QStringList outcomeTexts();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void movesChanged();
    // The office kept a student back (or moved one it had kept back): the
    // mark to repeat is kept with the student, for the next list too.
    void repeatsMarked(qint64 student, bool repeats);

private:
    years::YearStepPlan m_plan;
};

} // namespace corvane
