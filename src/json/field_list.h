#pragma once
// An unsorted list of mapping entries under text keys, in the order they were added. Keys may
// repeat and are matched without regard to case.

#include "dados_para_json.h"

#include <QString>
#include <memory>
#include <vector>

namespace jsonmap {

class FieldList {
public:
    void add(const QString& key, std::unique_ptr<TDeDadosParaJSON> entry);

    int count() const { return static_cast<int>(items_.size()); }
    QString key(int index) const { return items_.at(index).key; }
    const TDeDadosParaJSON& entry(int index) const { return *items_.at(index).entry; }
    /// The position of the first item with that key, or -1.
    int indexOf(const QString& key) const;
    /// The entry of the first item with that key; null when none.
    const TDeDadosParaJSON* find(const QString& key) const;

private:
    struct Item {
        QString key;
        std::unique_ptr<TDeDadosParaJSON> entry;
    };
    std::vector<Item> items_;
};

} // namespace jsonmap
