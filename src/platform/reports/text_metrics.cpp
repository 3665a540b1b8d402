#include "text_metrics.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>
#include <array>

namespace reports {

namespace {

// Millimetres a paragraph must stay below its width to count as fitting without line breaking.
constexpr double fitTolerance = 0.01;

struct FontKey {
    QString family;
    int pixels;
    bool bold;
    bool italic;
    friend bool operator==(const FontKey&, const FontKey&) = default;
};

size_t qHash(const FontKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.family, key.pixels, key.bold, key.italic);
}

void clearMetricsCache();

// Characters that no font forms ligatures with or kerns (kerning is off): a text made only of
// them is as wide as its characters' advances added up, exactly as shaping measures it.
bool isPlainChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || c == u' ' || c == u'.' || c == u',' || c == u'-' ||
           c == u'/' || c == u':' || c == u'(' || c == u')' || c == u'%';
}

// A face's metrics and the widths measured with it. Shaping a text costs far more than hashing
// it, and a report prints the same dates, codes and amounts again and again.
struct FontMetrics {
    explicit FontMetrics(const QFont& font) : metrics(font) { advances.fill(-1); }
    QFontMetricsF metrics;
    QHash<QString, double> widths;
    std::array<qreal, 128> advances; // of the plain characters, in font units; -1 until measured

    // The width of a text of plain characters, in font units; -1 for any other text.
    qreal plainWidth(const QString& text) {
        qreal width = 0;
        for (const QChar c : text) {
            if (!isPlainChar(c.unicode()))
                return -1;
            qreal& advance = advances[c.unicode()];
            if (advance < 0)
                advance = metrics.horizontalAdvance(QString(c));
            width += advance;
        }
        return width;
    }
};

// Bounds the widths kept per face; a long report's unique amounts would otherwise pile up.
constexpr qsizetype maxCachedWidths = 20000;

// Fonts must go before the application does, so the cache is emptied by a post routine. When
// this code lives in a plug-in that is unloaded first, the routine is withdrawn with it.
struct MetricsCache {
    QHash<FontKey, FontMetrics> fonts;
    MetricsCache() { qAddPostRoutine(clearMetricsCache); }
    ~MetricsCache() { qRemovePostRoutine(clearMetricsCache); }
    MetricsCache(const MetricsCache&) = delete;
    MetricsCache& operator=(const MetricsCache&) = delete;
};

QHash<FontKey, FontMetrics>& metricsCache() {
    static MetricsCache cache;
    return cache.fonts;
}

void clearMetricsCache() {
    metricsCache().clear();
}

FontMetrics& metricsOf(const Font& font) {
    auto& cache = metricsCache();
    const FontKey key{font.family, qRound(font.size * 10), font.bold, font.italic};
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, FontMetrics(qtFont(font)));
    return *it;
}

} // namespace

QFont qtFont(const Font& font) {
    QFont f(font.family);
    f.setPixelSize(std::max(1, qRound(font.size * 10)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

double textWidth(const QString& text, const Font& font) {
    FontMetrics& face = metricsOf(font);
    if (const qreal plain = face.plainWidth(text); plain >= 0)
        return plain / unitsPerMm;
    const auto found = face.widths.constFind(text);
    if (found != face.widths.cend())
        return *found;
    if (face.widths.size() >= maxCachedWidths)
        face.widths.clear();
    const double width = face.metrics.horizontalAdvance(text) / unitsPerMm;
    face.widths.insert(text, width);
    return width;
}

double lineHeight(const Font& font) {
    return metricsOf(font).metrics.lineSpacing() / unitsPerMm;
}

double ascent(const Font& font) {
    return metricsOf(font).metrics.ascent() / unitsPerMm;
}

QStringList wrapText(const QString& text, double width, const Font& font, bool wordWrap) {
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList paragraphs = normalized.split(QLatin1Char('\n'));
    if (!wordWrap)
        return paragraphs;

    QStringList lines;
    const QFont qfont = qtFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    for (const QString& paragraph : paragraphs) {
        // A paragraph that fits needs no line breaking, which costs far more than measuring.
        if (paragraph.isEmpty() || textWidth(paragraph, font) < width - fitTolerance) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, qfont);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width * unitsPerMm);
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            while (piece.endsWith(QLatin1Char(' ')) &&
                   line.textStart() + line.textLength() < paragraph.size())
                piece.chop(1);
            lines << piece;
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace reports
