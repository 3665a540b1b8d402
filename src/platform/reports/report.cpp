/*
 * Keeps the parts of a report layout and finds them again: one slot for each page-level band kind,
 * and a list of groups whose order is their nesting. allBands() turns slots and groups into print
 * order, and findItem() searches in that order. The report owns its bands and groups and does not
 * replace them, so references handed out stay valid as long as the report lives.
 */
#include "report.h"

#include "platform/core/errors.h"

namespace reports {

// The default 210 by 297 sheet becomes 297 by 210 in landscape, which leaves a printable width of
// 297 - 6.35 - 6.35 = 284.3.
QSizeF PageSetup::pageSize() const {
    return orientation == Orientation::Portrait ? paperSize : paperSize.transposed();
}

QString deviceTypeName(DeviceType type) {
    switch (type) {
    case DeviceType::Screen:
        return QStringLiteral("Screen");
    case DeviceType::Printer:
        return QStringLiteral("Printer");
    case DeviceType::PdfFile:
        return QStringLiteral("PDFFile");
    }
    return {};
}

// Compares against deviceTypeName(), so both directions share one set of names; "pdffile" gives
// PdfFile.
DeviceType deviceTypeFromName(const QString& name) {
    for (auto type : {DeviceType::Screen, DeviceType::Printer, DeviceType::PdfFile})
        if (name.compare(deviceTypeName(type), Qt::CaseInsensitive) == 0)
            return type;
    throw core::Error(QStringLiteral("Unknown report device \"%1\"").arg(name));
}

Report::Report(QString name) : name_(std::move(name)) {}

Report::~Report() = default;

Band& Report::addBand(BandKind kind, const QString& name, double height) {
    std::unique_ptr<Band>* slot = nullptr;
    switch (kind) {
    case BandKind::Title:
        slot = &title_;
        break;
    case BandKind::Header:
        slot = &header_;
        break;
    case BandKind::Detail:
        slot = &detail_;
        break;
    case BandKind::Footer:
        slot = &footer_;
        break;
    case BandKind::Summary:
        slot = &summary_;
        break;
    case BandKind::GroupHeader:
    case BandKind::GroupFooter:
        throw core::Error(QStringLiteral("Group bands belong to their group (%1)").arg(name));
    }
    // A second call for the same kind changes nothing: the band keeps its first name and height,
    // and the new arguments are ignored.
    if (!*slot)
        *slot = std::make_unique<Band>(kind, name, height);
    return **slot;
}

Band* Report::band(BandKind kind) const {
    switch (kind) {
    case BandKind::Title:
        return title_.get();
    case BandKind::Header:
        return header_.get();
    case BandKind::Detail:
        return detail_.get();
    case BandKind::Footer:
        return footer_.get();
    case BandKind::Summary:
        return summary_.get();
    case BandKind::GroupHeader:
    case BandKind::GroupFooter:
        break;
    }
    return nullptr;
}

Group& Report::addGroup(const QString& name, const QString& breakField) {
    // The vector holds pointers, so a Group reference returned earlier survives when the vector
    // grows.
    groups_.push_back(std::make_unique<Group>(name, breakField));
    return *groups_.back();
}

std::vector<Band*> Report::allBands() const {
    std::vector<Band*> bands;
    auto add = [&](Band* band) {
        if (band)
            bands.push_back(band);
    };
    add(title_.get());
    add(header_.get());
    for (const auto& group : groups_)
        add(&group->header());
    add(detail_.get());
    // Footers close in reverse. With groups A and B added in that order, the bands run A header, B
    // header, detail, B footer, A footer.
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it)
        add(&(*it)->footer());
    add(footer_.get());
    add(summary_.get());
    return bands;
}

Item* Report::findItem(const QString& name) const {
    for (Band* band : allBands())
        for (const auto& item : band->items())
            if (item->name().compare(name, Qt::CaseInsensitive) == 0)
                return item.get();
    return nullptr;
}

} // namespace reports
