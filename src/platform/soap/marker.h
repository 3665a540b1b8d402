#pragma once
// Marker texts in the SOAP runtime's notation: [Keyword="value", Keyword="value"].

#include <QString>
#include <initializer_list>

namespace soap {

/// One setting of a marker.
struct MarkerSetting {
    QString keyword;
    QString value;
};

/// The marker text for the given settings, in order; empty when there are none.
QString marker(std::initializer_list<MarkerSetting> settings);

/// The value of `keyword` in a marker text, or an empty string when the marker lacks it.
QString markerValue(const QString& marker, const QString& keyword);

/// [ReturnName="name"]: the name of an operation's result element.
QString returnNameMarker(const QString& name);
/// [ArrayItemName="name"]: the element name of the items of an array.
QString itemNameMarker(const QString& name);

} // namespace soap
