// The theme selector's entries: display names with the theme paths as their data.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

namespace ovelle {

// A refill replaces all entries in one reset, which keeps opening the settings page cheap with
// thousands of themes (a QStandardItemModel pays for an item object per entry).
class ThemeListModel : public QAbstractListModel {
public:
    struct Entry {
        QString name;
        QString path;
    };

    using QAbstractListModel::QAbstractListModel;

    void set_entries(std::vector<Entry> entries);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<Entry> entries_;
};

}  // namespace ovelle
