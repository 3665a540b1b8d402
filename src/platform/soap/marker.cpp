/*
 * Builds marker texts from keyword and value pairs and reads single values back out of them.
 */
#include "marker.h"

#include <QRegularExpression>

namespace soap {

QString marker(std::initializer_list<MarkerSetting> settings) {
    QStringList parts;
    for (const auto& s : settings)
        parts << QStringLiteral("%1=\"%2\"").arg(s.keyword, s.value);
    if (parts.isEmpty())
        return {};
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString markerValue(const QString& marker, const QString& keyword) {
    // The backslash before the last quote stops the raw string literal from ending early; to the
    // regular expression it is a plain quote. Capture 1 is the keyword, capture 2 the value.
    static const QRegularExpression setting(QStringLiteral(R"((\w+)="([^"]*)\")"));
    auto it = setting.globalMatch(marker);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(1) == keyword)
            return m.captured(2);
    }
    return {};
}

QString returnNameMarker(const QString& name) {
    return marker({{QStringLiteral("ReturnName"), name}});
}

QString itemNameMarker(const QString& name) {
    return marker({{QStringLiteral("ArrayItemName"), name}});
}

} // namespace soap
