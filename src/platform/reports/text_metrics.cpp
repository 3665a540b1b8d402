#include "text_metrics.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>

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

// Fonts must go before the application does, so the cache is emptied by a post routine. When
// this code lives in a plug-in that is unloaded first, the routine is withdrawn with it.
struct MetricsCache {
    QHash<FontKey, QFontMetricsF> fonts;
    MetricsCache() { qAddPostRoutine(clearMetricsCache); }
    ~MetricsCache() { qRemovePostRoutine(clearMetricsCache); }
    MetricsCache(const MetricsCache&) = delete;
    MetricsCache& operator=(const MetricsCache&) = delete;
};

QHash<FontKey, QFontMetricsF>& metricsCache() {
    static MetricsCache cache;
    return cache.fonts;
}

void clearMetricsCache() {
    metricsCache().clear();
}

const QFontMetricsF& metricsOf(const Font& font) {
    auto& cache = metricsCache();
    const FontKey key{font.family, qRound(font.size * 10), font.bold, font.italic};
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, QFontMetricsF(qtFont(font)));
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
    return metricsOf(font).horizontalAdvance(text) / unitsPerMm;
}

double lineHeight(const Font& font) {
    return metricsOf(font).lineSpacing() / unitsPerMm;
}

double ascent(const Font& font) {
    return metricsOf(font).ascent() / unitsPerMm;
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
