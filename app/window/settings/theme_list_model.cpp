/*
 * Serves the theme names and paths from one vector, which set_entries() swaps as a whole.
 */
#include "app/window/settings/theme_list_model.h"

namespace ovelle {

void ThemeListModel::set_entries(std::vector<Entry> entries) {
    // The swap has to stay between these two calls, so that attached views drop their old indexes.
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

int ThemeListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: entries have no children.
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant ThemeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Entry& entry = entries_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return entry.name;
        case Qt::UserRole:
            return entry.path;
        default:
            return {};
    }
}

}  // namespace ovelle
