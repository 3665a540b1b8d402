/*
 * Keeps entries in insertion order and finds them by a linear scan that ignores case, so of
 * several items under one key only the first is found.
 */
#include "field_list.h"

namespace jsonmap {

void FieldList::add(const QString& key, std::unique_ptr<TDeDadosParaJSON> entry) {
    items_.push_back(Item{key, std::move(entry)});
}

int FieldList::indexOf(const QString& key) const {
    for (int i = 0; i < count(); ++i)
        if (items_[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const TDeDadosParaJSON* FieldList::find(const QString& key) const {
    const int i = indexOf(key);
    return i < 0 ? nullptr : items_[i].entry.get();
}

} // namespace jsonmap
