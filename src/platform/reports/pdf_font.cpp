/*
 * Embeds a TrueType font in a PDF with only the outlines its texts use. encode() turns text into
 * character codes and, through cidOf(), gives each new glyph the next free CID; used_ lists glyph
 * and character by CID and is the state everything else is built from. write() then emits the
 * font's objects: widths, code maps, the CID-to-glyph map and the subset font file. It must run
 * after the last encode(), because glyphs first used later would be absent from what it wrote.
 */
#include "pdf_font.h"

#include "pdf_file.h"

#include <QtEndian>
#include <algorithm>
#include <set>
#include <vector>

namespace reports::pdf {

namespace {

// Reads past the end give 0, so a short or absent table yields zeros instead of reading outside
// its bytes.
quint16 u16(const QByteArray& table, qsizetype at) {
    return at + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + at) : 0;
}

qint16 s16(const QByteArray& table, qsizetype at) {
    return static_cast<qint16>(u16(table, at));
}

quint32 u32(const QByteArray& table, qsizetype at) {
    return at + 4 <= table.size() ? qFromBigEndian<quint32>(table.constData() + at) : 0;
}

void put16(QByteArray& out, quint16 value) {
    out.append(static_cast<char>(value >> 8)).append(static_cast<char>(value & 0xFF));
}

void put32(QByteArray& out, quint32 value) {
    put16(out, static_cast<quint16>(value >> 16));
    put16(out, static_cast<quint16>(value & 0xFFFF));
}

// Sums the table as big-endian 32-bit words, letting the sum wrap. A last partial word is filled
// with zero bytes, matching the padding subset() adds between tables.
quint32 checksum(const QByteArray& table) {
    quint32 sum = 0;
    for (qsizetype at = 0; at < table.size(); at += 4) {
        quint32 word = 0;
        for (int i = 0; i < 4; ++i)
            word = (word << 8) | static_cast<quint8>(at + i < table.size() ? table[at + i] : 0);
        sum += word;
    }
    return sum;
}

// A PostScript name: letters, digits and hyphens only.
QByteArray postScriptName(const QRawFont& raw) {
    QString name = raw.familyName();
    const QString style = raw.styleName();
    if (!style.isEmpty() && style.compare(QLatin1String("Regular"), Qt::CaseInsensitive) != 0)
        name += QLatin1Char('-') + style;
    QByteArray out;
    for (const QChar c : name)
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-'))
            out += static_cast<char>(c.unicode());
    // A family name without any allowed character, such as one in another script, becomes "Font",
    // as the name may not be empty.
    return out.isEmpty() ? QByteArray("Font") : out;
}

// Codes 00-FE are one byte; FF starts a three-byte code for the glyphs after the 255th.
constexpr quint32 kOneByteCodes = 255;
constexpr char kCMapName[] = "Glyphs-OneByte-H";
constexpr char kCodeSpace[] =
    "2 begincodespacerange\n<00> <FE>\n<FF0000> <FFFFFF>\nendcodespacerange\n";

// Writes the low 16 bits as four digits: 0x1F gives "001F".
QByteArray hex4(quint32 value) {
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out(4, '0');
    for (int i = 3; i >= 0; --i, value >>= 4)
        out[i] = digits[value & 0xF];
    return out;
}

} // namespace

EmbeddedFont::EmbeddedFont(const QRawFont& raw, int index) : raw_(raw) {
    // A subset's name starts with six capitals of its own.
    QByteArray tag(6, 'A');
    // The index is written in base 26 with A as zero, from the right: 0 gives AAAAAA and 27 gives
    // AAAABB. Fonts with different indexes thus get different tags.
    for (int i = 5, n = index; i >= 0 && n > 0; --i, n /= 26)
        tag[i] = static_cast<char>('A' + n % 26);
    name_ = tag + '+' + postScriptName(raw);
    head_ = raw.fontTable("head");
    hhea_ = raw.fontTable("hhea");
    maxp_ = raw.fontTable("maxp");
    loca_ = raw.fontTable("loca");
    glyf_ = raw.fontTable("glyf");
    hmtx_ = raw.fontTable("hmtx");
    // The lower limit of 16, the least the format allows, also keeps later divisions from dividing
    // by zero when the table is absent.
    unitsPerEm_ = std::max<int>(16, u16(head_, 18));
    longLoca_ = s16(head_, 50) == 1;
    glyphCount_ = u16(maxp_, 4);
    metricsCount_ = u16(hhea_, 34);
    // Kept as fractions of the em, independent of the pixel size the font was loaded at.
    ascent_ = raw.ascent() / raw.pixelSize();
    descent_ = raw.descent() / raw.pixelSize();
    // -1 means the character has not been looked up yet; 0 would be a valid CID.
    latin_.fill(-1);
    // CID 0 is reserved for glyph 0, the missing-glyph shape, so characters the font lacks share
    // it.
    cids_.insert(0, 0);
    used_.push_back({0, 0});
}

// Gives the CID of a character, looking up its glyph only the first time: low codes are remembered
// in the latin_ array, the others in the others_ hash. CIDs follow the order of first use, without
// gaps. Two characters drawn with the same glyph share a CID, and used_ then keeps the code of the
// first.
quint32 EmbeddedFont::cidOf(char32_t code) {
    if (code < latin_.size() && latin_[code] >= 0)
        return static_cast<quint32>(latin_[code]);
    if (code >= latin_.size()) {
        const auto found = others_.constFind(code);
        if (found != others_.cend())
            return *found;
    }
    QChar chars[2];
    int count = 0;
    if (QChar::requiresSurrogates(code)) {
        chars[0] = QChar(QChar::highSurrogate(code));
        chars[1] = QChar(QChar::lowSurrogate(code));
        count = 2;
    } else {
        chars[0] = QChar(static_cast<char16_t>(code));
        count = 1;
    }
    quint32 glyphs[2] = {0, 0};
    // On entry this is the room in glyphs, on return the number found.
    int glyphCount = 2;
    if (!raw_.glyphIndexesForChars(chars, count, glyphs, &glyphCount) || glyphCount < 1)
        glyphs[0] = 0;
    // An index beyond the font's glyph count falls back to glyph 0, so later table lookups stay
    // within the font.
    const quint32 glyph = static_cast<int>(glyphs[0]) < glyphCount_ ? glyphs[0] : 0;
    auto known = cids_.constFind(glyph);
    if (known == cids_.cend()) {
        // The new CID is the size of used_ before the append, which keeps used_[cid] the entry of
        // that very glyph.
        known = cids_.insert(glyph, static_cast<quint32>(used_.size()));
        used_.push_back({glyph, code});
    }
    const quint32 cid = *known;
    if (code < latin_.size())
        latin_[code] = static_cast<qint32>(cid);
    else
        others_.insert(code, cid);
    return cid;
}

// Appends the text as a PDF literal string in this font's codes and returns its width in ems, to
// be multiplied by the font size.
double EmbeddedFont::encode(const QString& text, QByteArray& out) {
    // Written in place: at most three escaped bytes per UTF-16 unit, and the brackets.
    const qsizetype start = out.size();
    // A unit needs at most three code bytes, each possibly preceded by a backslash, hence six,
    // plus two for the brackets. The surplus is cut off at the end.
    out.resize(start + 2 + text.size() * 6);
    char* next = out.data() + start;
    *next++ = '(';
    long advance = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        // A surrogate pair is one character and consumes two units; an unpaired surrogate is
        // looked up as it stands.
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        const quint32 cid = cidOf(code);
        char bytes[3];
        int length = 1;
        // CID 254 is the byte FE. CID 255 becomes FF 00 00, and CID 300, with 45 left over,
        // becomes FF 00 2D.
        if (cid < kOneByteCodes) {
            bytes[0] = static_cast<char>(cid);
        } else {
            const quint32 extra = cid - kOneByteCodes;
            bytes[0] = static_cast<char>(0xFF);
            bytes[1] = static_cast<char>(extra >> 8);
            bytes[2] = static_cast<char>(extra & 0xFF);
            length = 3;
        }
        for (int b = 0; b < length; ++b) {
            const char byte = bytes[b];
            // Brackets and backslashes would end or alter the string. A bare carriage return must
            // be escaped too, because readers take it as a line feed.
            if (byte == '(' || byte == ')' || byte == '\\') {
                *next++ = '\\';
                *next++ = byte;
            } else if (byte == '\r') {
                *next++ = '\\';
                *next++ = 'r';
            } else {
                *next++ = byte;
            }
        }
        // Advances are summed as whole font units and divided once at the end, so no rounding
        // builds up along the text.
        advance += advanceOf(used_[cid].glyph);
    }
    *next++ = ')';
    out.resize(next - out.constData());
    return static_cast<double>(advance) / unitsPerEm_;
}

// The font file with every glyph index kept, but only the outlines of the glyphs used (and of
// the parts composite glyphs are made of).
QByteArray EmbeddedFont::subset() const {
    // Short tables store half the offset in 16 bits, long ones the full offset in 32. Entry glyph
    // + 1 is where the outline ends, so an equal pair means an empty glyph.
    const auto offsetOf = [&](int glyph) -> qsizetype {
        return longLoca_ ? u32(loca_, glyph * 4) : qsizetype(u16(loca_, glyph * 2)) * 2;
    };
    std::set<quint32> keep;
    std::vector<quint32> pending;
    for (const Used& used : used_)
        pending.push_back(used.glyph);
    while (!pending.empty()) {
        const quint32 glyph = pending.back();
        pending.pop_back();
        // A glyph already kept is not opened again, so parts shared by several glyphs, or naming
        // each other, cannot loop forever.
        if (static_cast<int>(glyph) >= glyphCount_ || !keep.insert(glyph).second)
            continue;
        const qsizetype start = offsetOf(static_cast<int>(glyph));
        const qsizetype end = offsetOf(static_cast<int>(glyph) + 1);
        // A contour count of zero or more marks a simple glyph, which has no parts to follow.
        if (end <= start || s16(glyf_, start) >= 0)
            continue;
        // A composite glyph names its parts.
        qsizetype at = start + 10;
        quint16 flags = 0;
        do {
            // A part's record begins with two 16-bit values, flags and glyph index; a truncated
            // list ends here.
            if (at + 4 > end)
                break;
            flags = u16(glyf_, at);
            pending.push_back(u16(glyf_, at + 2));
            // Bit 0x1 says the two placement arguments are 16-bit instead of 8-bit, so they take 4
            // bytes rather than 2.
            at += 4 + ((flags & 0x1) ? 4 : 2);
            // An optional scale follows: one 2-byte number, two for separate axes, or four for a
            // matrix. Bit 0x20 announces another part.
            if (flags & 0x8)
                at += 2;
            else if (flags & 0x40)
                at += 4;
            else if (flags & 0x80)
                at += 8;
        } while (flags & 0x20);
    }

    QByteArray glyf;
    QByteArray loca;
    for (int glyph = 0; glyph < glyphCount_; ++glyph) {
        // Dropped glyphs get an offset too, equal to the next one, and so become empty. Glyph
        // indexes therefore stay valid in hmtx, in composite glyphs and in the CID-to-glyph map.
        put32(loca, static_cast<quint32>(glyf.size()));
        if (!keep.count(static_cast<quint32>(glyph)))
            continue;
        const qsizetype start = offsetOf(glyph);
        // Clamped to the table, so a wrong last offset cannot make the glyph reach past the data.
        const qsizetype end = std::min<qsizetype>(offsetOf(glyph + 1), glyf_.size());
        if (end > start) {
            glyf += glyf_.mid(start, end - start);
            while (glyf.size() % 4)
                glyf += '\0';
        }
    }
    // The extra last entry gives the final glyph its end.
    put32(loca, static_cast<quint32>(glyf.size()));

    QByteArray head = head_;
    // The rebuilt loca always has 32-bit offsets, so the header must say so whatever the source
    // font used. The old checksum adjustment belongs to the complete font and is cleared.
    if (head.size() >= 54) {
        head[8] = head[9] = head[10] = head[11] = 0; // checkSumAdjustment
        head[50] = 0;
        head[51] = 1; // long offsets
    }
    // The directory must be sorted by tag, so the order here matters. cvt, fpgm and prep are
    // carried along because the glyphs' hinting instructions depend on them.
    std::vector<std::pair<QByteArray, QByteArray>> tables{{"cvt ", raw_.fontTable("cvt ")},
                                                          {"fpgm", raw_.fontTable("fpgm")},
                                                          {"glyf", glyf},
                                                          {"head", head},
                                                          {"hhea", hhea_},
                                                          {"hmtx", hmtx_},
                                                          {"loca", loca},
                                                          {"maxp", maxp_},
                                                          {"prep", raw_.fontTable("prep")}};
    std::erase_if(tables, [](const auto& table) { return table.second.isEmpty(); });

    const auto count = static_cast<quint16>(tables.size());
    quint16 power = 1;
    quint16 log2 = 0;
    // Finds the largest power of two not above the count, for the directory's binary-search
    // fields. Nine tables give 8 and log 3, so the fields are 128, 3 and 144 - 128 = 16.
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray font;
    put32(font, 0x00010000);
    put16(font, count);
    put16(font, static_cast<quint16>(power * 16));
    put16(font, log2);
    put16(font, static_cast<quint16>(count * 16 - power * 16));
    // Data starts after the 12-byte header and a 16-byte entry per table: at 156 for nine tables.
    quint32 offset = 12 + 16u * count;
    for (const auto& [tag, data] : tables) {
        font += tag;
        put32(font, checksum(data));
        put32(font, offset);
        put32(font, static_cast<quint32>(data.size()));
        // The entry states the true size, but the next offset is rounded up to a multiple of four:
        // 10 bytes take up 12.
        offset += static_cast<quint32>((data.size() + 3) & ~qsizetype(3));
    }
    // Same order and padding as in the loop above, or the offsets would point at the wrong data.
    for (const auto& table : tables) {
        font += table.second;
        while (font.size() % 4)
            font += '\0';
    }
    return font;
}

int EmbeddedFont::advanceOf(quint32 glyph) const {
    // Glyphs past the last long metric share its advance.
    const quint32 last = static_cast<quint32>(std::max(metricsCount_, 1) - 1);
    // A long metric is 4 bytes, the advance first and then the side bearing, which is not needed
    // here.
    return u16(hmtx_, static_cast<qsizetype>(std::min(glyph, last)) * 4);
}

QByteArray EmbeddedFont::widths() const {
    // The codes run from 0 without a gap: one list of widths.
    QByteArray out = "[0 [";
    for (const Used& used : used_) {
        // PDF widths are thousandths of an em: an advance of 1024 at 2048 units per em gives 500.
        appendNumber(out, advanceOf(used.glyph) * 1000.0 / unitsPerEm_);
        out += ' ';
    }
    out += "]]";
    return out;
}

// Builds the CMap that turns the codes encode() writes back into CIDs. Both must follow the same
// rule, or text would show wrong glyphs.
QByteArray EmbeddedFont::encoding() const {
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                     "def\n/CMapName /";
    map += kCMapName;
    map += " def\n/CMapType 1 def\n";
    map += kCodeSpace;
    // A range may vary only in its last byte: one range per leading pair of a long code.
    std::vector<QByteArray> ranges{"<00> <FE> 0\n"};
    // CIDs 255 to 510 become the range <FF0000> <FF00FF> starting at 255; the next range is
    // <FF0100> <FF01FF> starting at 511.
    for (quint32 first = kOneByteCodes; first < used_.size(); first += 256) {
        const QByteArray lead = "FF" + hex4(first - kOneByteCodes).left(2);
        ranges.push_back('<' + lead + "00> <" + lead + "FF> " + QByteArray::number(first) + '\n');
    }
    // The CMap format allows at most 100 entries in a block.
    for (size_t from = 0; from < ranges.size(); from += 100) {
        const size_t to = std::min(ranges.size(), from + 100);
        map += QByteArray::number(static_cast<qsizetype>(to - from)) + " begincidrange\n";
        for (size_t i = from; i < to; ++i)
            map += ranges[i];
        map += "endcidrange\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
}

QByteArray EmbeddedFont::cidToGid() const {
    QByteArray map;
    map.reserve(static_cast<qsizetype>(used_.size() * 2));
    // The reader finds a CID's glyph at byte 2 * CID, so the entries follow used_ exactly.
    for (const Used& used : used_)
        put16(map, static_cast<quint16>(used.glyph));
    return map;
}

// Builds the map from codes to characters that lets a reader copy and search the text.
QByteArray EmbeddedFont::toUnicode() const {
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n";
    map += kCodeSpace;
    std::vector<quint32> cids;
    // Code 0 marks an entry without a character, as for the missing glyph, and gets no line.
    for (quint32 cid = 0; cid < used_.size(); ++cid)
        if (used_[cid].code != 0)
            cids.push_back(cid);
    for (size_t from = 0; from < cids.size(); from += 100) {
        const size_t to = std::min(cids.size(), from + 100);
        map += QByteArray::number(static_cast<qsizetype>(to - from)) + " beginbfchar\n";
        for (size_t i = from; i < to; ++i) {
            const quint32 cid = cids[i];
            map += '<';
            if (cid < kOneByteCodes)
                map += hex4(cid).right(2);
            else
                map += "FF" + hex4(cid - kOneByteCodes);
            map += "> <";
            const char32_t code = used_[cid].code;
            // Targets are UTF-16, so U+1F600 is written as D83DDE00.
            if (QChar::requiresSurrogates(code))
                map += hex4(QChar::highSurrogate(code)) + hex4(QChar::lowSurrogate(code));
            else
                map += hex4(code);
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
}

void EmbeddedFont::write(File& file, int id) const {
    // All numbers are reserved first because the objects refer to each other before they are
    // written.
    const int cidFont = file.reserve();
    const int descriptor = file.reserve();
    const int fontFile = file.reserve();
    const int unicode = file.reserve();
    const int cmap = file.reserve();
    const int gids = file.reserve();
    const QByteArray name = '/' + name_;
    file.object(id, "<< /Type /Font /Subtype /Type0 /BaseFont " + name + " /Encoding " +
                        QByteArray::number(cmap) + " 0 R /DescendantFonts [" +
                        QByteArray::number(cidFont) + " 0 R] /ToUnicode " +
                        QByteArray::number(unicode) + " 0 R >>");
    file.object(cidFont, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
                             " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                             "/Supplement 0 >> /FontDescriptor " +
                             QByteArray::number(descriptor) + " 0 R /CIDToGIDMap " +
                             QByteArray::number(gids) + " 0 R /DW 0 /W " + widths() + " >>");
    const auto em = [&](int units) {
        QByteArray out;
        appendNumber(out, units * 1000.0 / unitsPerEm_);
        return out;
    };
    QByteArray italicAngle;
    const QByteArray post = raw_.fontTable("post");
    // The angle is a signed 16.16 fixed-point number: 0xFFF40000 gives -12 degrees.
    appendNumber(italicAngle, static_cast<qint32>(u32(post, 4)) / 65536.0);
    QByteArray ascent, descent;
    appendNumber(ascent, ascent_ * 1000.0);
    // Qt measures the descent as a positive distance below the baseline, while PDF expects a
    // negative height.
    appendNumber(descent, -descent_ * 1000.0);
    const bool italic = raw_.style() != QFont::StyleNormal;
    // Flag 32 marks a nonsymbolic font and 64 an italic one, hence 96 for both. The ascent also
    // serves as the cap height, and the stem width is one of two fixed values chosen by weight.
    file.object(descriptor, "<< /Type /FontDescriptor /FontName " + name + " /Flags " +
                                QByteArray(italic ? "96" : "32") + " /FontBBox [" +
                                em(s16(head_, 36)) + ' ' + em(s16(head_, 38)) + ' ' +
                                em(s16(head_, 40)) + ' ' + em(s16(head_, 42)) + "] /ItalicAngle " +
                                italicAngle + " /Ascent " + ascent + " /Descent " + descent +
                                " /CapHeight " + ascent + " /StemV " +
                                QByteArray(raw_.weight() >= QFont::Bold ? "120" : "80") +
                                " /FontFile2 " + QByteArray::number(fontFile) + " 0 R >>");
    const QByteArray program = subset();
    // Length1 is the size of the font program before compression; the stream adds the compressed
    // length itself.
    file.stream(fontFile, " /Length1 " + QByteArray::number(program.size()), program);
    file.stream(unicode, QByteArray(), toUnicode());
    file.stream(cmap,
                QByteArray(" /Type /CMap /CMapName /") + kCMapName +
                    " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>",
                encoding());
    file.stream(gids, QByteArray(), cidToGid());
}

} // namespace reports::pdf
