#pragma once
// Bands and groups of a report layout.

#include "items.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace reports {

enum class BandKind { Title, Header, Detail, Footer, Summary, GroupHeader, GroupFooter };

/// A horizontal strip of items. A dynamic band grows with stretching memos and subreports.
class Band {
public:
    Band(BandKind kind, QString name, double height = 0);
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandKind kind() const { return kind_; }
    const QString& name() const { return name_; }

    /// Adds an item built from the arguments; the band owns it.
    template <class T, class... Args> T& add(Args&&... args) {
        auto item = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *item;
        items_.push_back(std::move(item));
        return ref;
    }
    const std::vector<std::unique_ptr<Item>>& items() const { return items_; }

    double height;
    bool dynamic = false;
    bool visible = true;
    /// Runs just before the band prints; it may change items, visibility and open queries.
    std::function<void()> beforePrint;
    /// Runs after the band was laid out.
    std::function<void()> afterPrint;

private:
    BandKind kind_;
    QString name_;
    std::vector<std::unique_ptr<Item>> items_;
};

/// A group of consecutive rows with the same value of breakField. Groups nest in the order
/// they were added, outer first; a break of an outer group closes the inner ones too.
class Group {
public:
    Group(QString name, QString breakField);
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    const QString& name() const { return name_; }
    Band& header() { return header_; }
    Band& footer() { return footer_; }

    QString breakField;
    /// The whole group moves to the next page when it does not fit on this one but fits on one.
    bool keepTogether = false;
    /// The footer never starts a page on its own: when it does not fit below the group's last
    /// detail row, that row moves to the next page with it.
    bool keepFooterWithLastRow = false;

private:
    QString name_;
    Band header_;
    Band footer_;
};

} // namespace reports
