#pragma once

// The data sheet grid's model: a view of the session table, nine columns, one
// row per meteor (model row k is table index k, grid line k + 1). It holds no
// data of its own; every change to the table's rows goes through it so that
// views follow in the same step.

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

#include "session/session_table.h"

namespace orvenda {

class SessionGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SessionGridModel(SessionTable& table, QObject* parent = nullptr);

    const SessionTable& table() const { return table_; }

    // The title of grid column 0..8 (shown as the grid's title row).
    void setColumnTitle(int column, const QString& title);

    // Appends one meteor; returns false and changes nothing when the table is full.
    bool appendMeteor(const MeteorRecord& record);
    // Appends all meteors or none (false when they would not fit).
    bool appendMeteors(std::vector<MeteorRecord> records);
    // Removes table index `index` (grid line index + 1); rows below move up.
    void removeMeteor(int index);
    void removeAllMeteors();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    SessionTable& table_;
    QStringList titles_;
};

}  // namespace orvenda
