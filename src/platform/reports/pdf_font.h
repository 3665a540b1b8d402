#pragma once
// Internal: a TrueType font embedded in a PDF file as a subset of the glyphs it printed
// (a Type 0 font and a ToUnicode map, so text extraction reads the characters back). Glyphs are
// numbered in the order they are first printed: the first 255 are written with one byte each,
// any further ones with three (0xFF and two bytes), through an embedded CMap.

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <array>
#include <vector>

namespace reports::pdf {

class File;

class EmbeddedFont {
public:
    /// `raw` is the face Qt chose for the report font; `index` makes the subset's name unique.
    EmbeddedFont(const QRawFont& raw, int index);

    /// Appends the codes of `text`'s glyphs as a PDF string and returns its advance in ems.
    double encode(const QString& text, QByteArray& out);

    /// Ascent and descent in ems, as Qt places a line of this face.
    double ascent() const { return ascent_; }

    /// Writes the font's objects; `id` is the number reserved for the font dictionary.
    void write(File& file, int id) const;

private:
    struct Used {
        quint32 glyph;
        char32_t code; // the first character printed with it, 0 for none
    };

    quint32 cidOf(char32_t code);
    /// Advance width in font units.
    int advanceOf(quint32 glyph) const;
    QByteArray subset() const;
    QByteArray widths() const;
    QByteArray encoding() const;
    QByteArray cidToGid() const;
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
    // Character to code (CID), for the characters printed so far.
    std::array<qint32, 256> latin_;
    QHash<char32_t, quint32> others_;
    // Glyph to code, and the glyphs by code.
    QHash<quint32, quint32> cids_;
    std::vector<Used> used_;
};

} // namespace reports::pdf
