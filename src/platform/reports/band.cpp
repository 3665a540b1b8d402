/*
 * Builds the bands and groups of a report layout; a group named City owns bands named CityHeader
 * and CityFooter.
 */
#include "band.h"

namespace reports {

Band::Band(BandKind kind, QString name, double height)
    : height(height), kind_(kind), name_(std::move(name)) {}

// The band names read the member name_, which is declared before both bands and so is already set;
// the parameter has been moved from.
Group::Group(QString name, QString breakField)
    : breakField(std::move(breakField)), name_(std::move(name)),
      header_(BandKind::GroupHeader, name_ + QStringLiteral("Header")),
      footer_(BandKind::GroupFooter, name_ + QStringLiteral("Footer")) {}

} // namespace reports
