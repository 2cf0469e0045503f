#include "session/session_grid_model.h"

#include <cstddef>
#include <utility>

namespace orvenda {

namespace {

constexpr int gridColumnCount = static_cast<int>(gridColumns.size());

}  // namespace

SessionGridModel::SessionGridModel(SessionTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
    titles_.resize(gridColumnCount);
}

void SessionGridModel::setColumnTitle(int column, const QString& title) {
    if (column < 0 || column >= gridColumnCount) {
        return;
    }
    titles_[column] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

bool SessionGridModel::appendMeteor(const MeteorRecord& record) {
    if (table_.isFull()) {
        return false;
    }
    const int row = table_.rowCount();
    beginInsertRows(QModelIndex(), row, row);
    table_.append(record);
    endInsertRows();
    return true;
}

bool SessionGridModel::appendMeteors(std::vector<MeteorRecord> records) {
    const std::size_t first = static_cast<std::size_t>(table_.rowCount());
    if (records.size() > static_cast<std::size_t>(SessionTable::maxRows) - first) {
        return false;
    }
    if (records.empty()) {
        return true;
    }
    const int last = static_cast<int>(first + records.size()) - 1;
    beginInsertRows(QModelIndex(), static_cast<int>(first), last);
    table_.appendAll(std::move(records));
    endInsertRows();
    return true;
}

void SessionGridModel::removeMeteor(int index) {
    if (index < 0 || index >= table_.rowCount()) {
        return;
    }
    beginRemoveRows(QModelIndex(), index, index);
    table_.removeRow(index);
    endRemoveRows();
}

void SessionGridModel::removeAllMeteors() {
    const int count = table_.rowCount();
    if (count == 0) {
        return;
    }
    beginRemoveRows(QModelIndex(), 0, count - 1);
    table_.removeAll();
    endRemoveRows();
}

int SessionGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.rowCount();
}

int SessionGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : gridColumnCount;
}

QVariant SessionGridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    // Numbers become text only here, for the cells being painted.
    return FieldText(table_.row(index.row()),
                     gridColumns[static_cast<std::size_t>(index.column())]);
}

QVariant SessionGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= gridColumnCount) {
            return {};
        }
        return titles_[section];
    }
    // Grid line numbers: table index k is line k + 1 (the title row is line 0).
    return section + 1;
}

}  // namespace orvenda
