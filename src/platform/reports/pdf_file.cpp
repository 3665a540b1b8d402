/*
 * Writes the objects of a PDF file to a device one after another and closes with the table that
 * locates them. reserve() hands out numbers, so an object can refer to another that is written
 * later; object() and stream() record in offsets_ where each one starts. finish() comes last, as
 * its table needs all of these offsets. Write failures are remembered rather than thrown, and
 * finish() reports them. The helpers at the end format numbers and text strings for PDF.
 */
#include "pdf_file.h"

#include "platform/core/errors.h"

#include <QIODevice>
#include <QString>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <iterator>
#include <libdeflate.h>

namespace reports::pdf {

namespace {
// libdeflate's level 6 packs page contents as tightly as zlib's default level, several times
// faster.
constexpr int compressionLevel = 6;
} // namespace

void File::FreeCompressor::operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
}

File::File(QIODevice& out) : out_(out), compressor_(libdeflate_alloc_compressor(compressionLevel)) {
    if (!compressor_)
        throw core::Error(QStringLiteral("Not enough memory to compress a PDF file"));
    // The second line marks the file as binary for transfer programs.
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

File::~File() = default;

int File::reserve() {
    // The index in offsets_ is the object number, and -1 marks one not yet written. Entry 0 exists
    // from the start, so the first number given is 1.
    offsets_.push_back(-1);
    return static_cast<int>(offsets_.size()) - 1;
}

void File::object(int id, const QByteArray& body) {
    offsets_[static_cast<size_t>(id)] = written_;
    write(QByteArray::number(id) + " 0 obj\n" + body + "\nendobj\n");
}

void File::stream(int id, const QByteArray& entries, const QByteArray& data) {
    // The buffer is kept from stream to stream: pages are alike in size.
    const size_t bound = libdeflate_zlib_compress_bound(compressor_.get(), data.size());
    // The buffer only grows, and the bound covers the worst case, so the compressed data fits.
    if (packed_.size() < static_cast<qsizetype>(bound))
        packed_.resize(static_cast<qsizetype>(bound));
    const size_t size = libdeflate_zlib_compress(compressor_.get(), data.constData(), data.size(),
                                                 packed_.data(), bound);
    // Taken after compressing and just before the object's first byte, where the table must point.
    offsets_[static_cast<size_t>(id)] = written_;
    write(QByteArray::number(id) + " 0 obj\n<<" + entries + " /Filter /FlateDecode /Length " +
          QByteArray::number(static_cast<qsizetype>(size)) + ">>\nstream\n");
    // Wraps the packed bytes without copying them; the buffer stays untouched until the write
    // returns.
    write(QByteArray::fromRawData(packed_.constData(), static_cast<qsizetype>(size)));
    write("\nendstream\nendobj\n");
}

bool File::finish(int catalog, int info) {
    const qint64 xref = written_;
    QByteArray table = "xref\n0 " + QByteArray::number(static_cast<qsizetype>(offsets_.size())) +
                       "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, as readers find object n by position: ten digits, a
    // space, five digits, a space, the letter, a space and the line feed.
    for (size_t id = 1; id < offsets_.size(); ++id)
        table += QByteArray::number(std::max<qint64>(offsets_[id], 0)).rightJustified(10, '0') +
                 " 00000 n \n";
    table += "trailer\n<< /Size " + QByteArray::number(static_cast<qsizetype>(offsets_.size())) +
             " /Root " + QByteArray::number(catalog) + " 0 R /Info " + QByteArray::number(info) +
             " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    write(table);
    return !failed_;
}

void File::write(const QByteArray& bytes) {
    errno = 0;
    // Only the first failure keeps its error number; later ones would hide the cause.
    if (out_.write(bytes) != bytes.size() && !failed_) {
        failed_ = true;
        writeErrno_ = errno;
    }
    written_ += bytes.size();
}

void appendNumber(QByteArray& out, double value, int decimals) {
    // Page contents hold millions of numbers: the usual ones are written from a whole count of
    // their last decimal, which is exact below 1e15 and needs no floating-point formatting.
    static constexpr double scales[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    // PDF has no notation for infinity or NaN, so both become 0.
    if (!std::isfinite(value)) {
        out += '0';
        return;
    }
    if (decimals >= 0 && decimals < static_cast<int>(std::size(scales)) &&
        std::abs(value) * scales[decimals] < 1e15) {
        // With three decimals, -0.125 becomes -125 and 3.5 becomes 3500. Digits are then written
        // from the right end of the buffer.
        const long long units = std::llround(value * scales[decimals]);
        unsigned long long rest = static_cast<unsigned long long>(units < 0 ? -units : units);
        char buffer[24];
        char* const end = buffer + sizeof buffer;
        char* first = end;
        bool fraction = false;
        // Trailing zeros are skipped until a nonzero decimal appears: 3500 drops two zeros and
        // gives "3.5", while 12000 gives "12" without a point.
        for (int i = 0; i < decimals; ++i, rest /= 10)
            if (rest % 10 != 0 || fraction) {
                *--first = static_cast<char>('0' + rest % 10);
                fraction = true;
            }
        if (fraction)
            *--first = '.';
        do {
            *--first = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        // The sign comes from the rounded count, so -0.0001 at three decimals gives "0", not "-0".
        if (units < 0)
            *--first = '-';
        out.append(first, end - first);
        return;
    }
    // Takes the values too large, or with too many decimals, for the whole count above.
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, rounded == 0 ? 0.0 : rounded,
                      std::chars_format::fixed, decimals);
    if (error != std::errc()) {
        out += '0';
        return;
    }
    char* last = end;
    // Without decimals there is no point, and trimming would eat zeros of the whole part.
    if (decimals > 0) {
        while (last[-1] == '0')
            --last;
        if (last[-1] == '.')
            --last;
    }
    out.append(buffer, last - buffer);
}

QByteArray textString(const QString& text) {
    QByteArray hex = "<FEFF";
    // Each UTF-16 unit takes four digits, so "A" gives <FEFF0041> and a surrogate pair takes
    // eight.
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    return hex + '>';
}

} // namespace reports::pdf
