#pragma once
// Internal: a TrueType font embedded in a PDF file as a subset of the glyphs it printed
// (a Type 0 font with Identity-H encoding, so a glyph is written by its index, and a ToUnicode
// map, so text extraction reads the characters back).

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <array>
#include <map>

namespace reports::pdf {

class File;

class EmbeddedFont {
public:
    /// `raw` is the face Qt chose for the report font; `index` makes the subset's name unique.
    EmbeddedFont(const QRawFont& raw, int index);

    /// Appends the glyph indices of `text` as a PDF string and returns its advance in ems.
    double encode(const QString& text, QByteArray& out);

    /// Ascent and descent in ems, as Qt places a line of this face.
    double ascent() const { return ascent_; }

    /// Writes the font's objects; `id` is the number reserved for the font dictionary.
    void write(File& file, int id) const;

private:
    quint32 glyphOf(char32_t code);
    QByteArray subset() const;
    QByteArray widths() const;
    QByteArray toUnicode() const;

    QRawFont raw_;
    QByteArray name_;
    QByteArray head_, hhea_, maxp_, loca_, glyf_, hmtx_;
    int unitsPerEm_ = 1000;
    int glyphCount_ = 0;
    int metricsCount_ = 0;
    bool longLoca_ = false;
    double ascent_ = 0;
    double descent_ = 0;
    std::array<qint32, 256> latin_;
    QHash<char32_t, quint32> others_;
    std::map<quint32, char32_t> used_;
};

} // namespace reports::pdf
