#pragma once
// The font of a report item.

#include <QColor>
#include <QString>

namespace reports {

/// Family, size in points, style and colour of a printed text.
struct Font {
    QString family = QStringLiteral("Arial");
    double size = 8.0;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;

    friend bool operator==(const Font&, const Font&) = default;
};

} // namespace reports
