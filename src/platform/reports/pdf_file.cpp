#include "pdf_file.h"

#include <QIODevice>
#include <QString>
#include <charconv>
#include <cmath>

namespace reports::pdf {

File::File(QIODevice& out) : out_(out) {
    // The second line marks the file as binary for transfer programs.
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

int File::reserve() {
    offsets_.push_back(-1);
    return static_cast<int>(offsets_.size()) - 1;
}

void File::object(int id, const QByteArray& body) {
    offsets_[static_cast<size_t>(id)] = written_;
    write(QByteArray::number(id) + " 0 obj\n" + body + "\nendobj\n");
}

void File::stream(int id, const QByteArray& entries, const QByteArray& data) {
    // qCompress writes a zlib stream after a four-byte length, which Flate does not want.
    const QByteArray packed = qCompress(data, 6).mid(4);
    offsets_[static_cast<size_t>(id)] = written_;
    write(QByteArray::number(id) + " 0 obj\n<<" + entries + " /Filter /FlateDecode /Length " +
          QByteArray::number(packed.size()) + ">>\nstream\n");
    write(packed);
    write("\nendstream\nendobj\n");
}

bool File::finish(int catalog, int info) {
    const qint64 xref = written_;
    QByteArray table = "xref\n0 " + QByteArray::number(static_cast<qsizetype>(offsets_.size())) +
                       "\n0000000000 65535 f \n";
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
    if (out_.write(bytes) != bytes.size())
        failed_ = true;
    written_ += bytes.size();
}

void appendNumber(QByteArray& out, double value, int decimals) {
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
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    return hex + '>';
}

} // namespace reports::pdf
