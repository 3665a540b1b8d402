/*
 * Produces made-up but plausible values for demo data: formatted tax numbers, names and logo
 * images. The names are drawn from a Random that the caller owns and passes by reference, so each
 * call moves that generator on and the result depends on the calls before it. The tax numbers and
 * logos use no generator and depend on their arguments alone. Both tax number formats share one
 * modulo 11 check digit routine and differ in its weights.
 */
#include "demo_values.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <array>
#include <span>

namespace erpdb::demo {

// The state only steps by a fixed odd constant, and the shifts and multiplications scramble a copy
// of it. The state is therefore all that restore() needs to replay a sequence, and it passes
// through all 2^64 values before repeating.
std::uint64_t Random::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

namespace {

// One function over a span, not a template per array size: GCC's identical-code folding
// merged the two instantiations and then warned about the smaller array.
int checkDigit(std::span<const int> digits, int firstWeight, int wrapAt) {
    // Weights fall by one per digit down to 2, then restart at wrapAt: twelve digits starting at 5
    // with wrapAt 9 get 5 4 3 2 9 8 7 6 5 4 3 2.
    int sum = 0;
    int weight = firstWeight;
    for (const int digit : digits) {
        sum += digit * weight;
        weight = weight == 2 ? wrapAt : weight - 1;
    }
    const int rest = sum % 11;
    // A remainder of 0 or 1 would give 11 or 10, which do not fit in one digit, so both become 0.
    return rest < 2 ? 0 : 11 - rest;
}

} // namespace

// Uses the last eight digits of the base and the last four of the branch, padded with zeros; the
// branch must not be negative. For base 12345678 and branch 1 the weighted sums are 222 and 237,
// with remainders 2 and 6, so the check digits are 9 and 5: "12.345.678/0001-95".
QString cnpj(std::uint64_t base, int branch) {
    std::array<int, 14> d{};
    std::uint64_t b = base % 100000000ULL;
    for (int i = 7; i >= 0; --i, b /= 10)
        d[i] = static_cast<int>(b % 10);
    int br = branch % 10000;
    for (int i = 11; i >= 8; --i, br /= 10)
        d[i] = br % 10;
    d[12] = checkDigit(std::span(d).first(12), 5, 9);
    // Covers the first check digit as well, so d[12] must be set before this call.
    d[13] = checkDigit(std::span(d).first(13), 6, 9);
    QString s;
    for (int x : d)
        s += QChar(u'0' + x);
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(s.mid(0, 2), s.mid(2, 3), s.mid(5, 3), s.mid(8, 4), s.mid(12, 2));
}

// Works on the last nine digits of the base. The weights start at 10 and then 11 and reach 2
// exactly at the last digit, so the wrap value is never applied. Base 123456789 gives sums 210 and
// 255, remainders 1 and 2, and so "123.456.789-09".
QString cpf(std::uint64_t base) {
    std::array<int, 11> d{};
    std::uint64_t b = base % 1000000000ULL;
    for (int i = 8; i >= 0; --i, b /= 10)
        d[i] = static_cast<int>(b % 10);
    d[9] = checkDigit(std::span(d).first(9), 10, 10);
    d[10] = checkDigit(std::span(d).first(10), 11, 11);
    QString s;
    for (int x : d)
        s += QChar(u'0' + x);
    return QStringLiteral("%1.%2.%3-%4").arg(s.mid(0, 3), s.mid(3, 3), s.mid(6, 3), s.mid(9, 2));
}

// Takes three draws per call. The lists allow 10 × 12 × 4 = 480 names, so larger data sets will
// contain repeats. Changing a list's length changes the picks for a given seed.
QString companyName(Random& random) {
    static const QStringList first{QStringLiteral("AGRO"),          QStringLiteral("COMERCIAL"),
                                   QStringLiteral("DISTRIBUIDORA"), QStringLiteral("INDÚSTRIA"),
                                   QStringLiteral("FRIGORÍFICO"),   QStringLiteral("TRANSPORTES"),
                                   QStringLiteral("METALÚRGICA"),   QStringLiteral("COOPERATIVA"),
                                   QStringLiteral("ATACADO"),       QStringLiteral("LATICÍNIOS")};
    static const QStringList second{
        QStringLiteral("SÃO JOÃO"),   QStringLiteral("BOA VISTA"),  QStringLiteral("PARANÁ"),
        QStringLiteral("SERRA AZUL"), QStringLiteral("TRÊS RIOS"),  QStringLiteral("PANTANAL"),
        QStringLiteral("CERRADO"),    QStringLiteral("VALE VERDE"), QStringLiteral("ITAPUÃ"),
        QStringLiteral("NOVA ERA"),   QStringLiteral("ARAGUAIA"),   QStringLiteral("BANDEIRANTES")};
    static const QStringList kind{QStringLiteral("LTDA"), QStringLiteral("S/A"),
                                  QStringLiteral("EIRELI"), QStringLiteral("ME")};
    return QStringLiteral("%1 %2 %3")
        .arg(first[random.below(first.size())], second[random.below(second.size())],
             kind[random.below(kind.size())]);
}

// Takes two draws per call and can give 72 different names.
QString personName(Random& random) {
    static const QStringList given{
        QStringLiteral("JOSÉ"),      QStringLiteral("MARIA"),     QStringLiteral("ANTÔNIO"),
        QStringLiteral("FRANCISCA"), QStringLiteral("JOÃO"),      QStringLiteral("ANA"),
        QStringLiteral("LUIZ"),      QStringLiteral("SEBASTIÃO"), QStringLiteral("LÚCIA")};
    static const QStringList family{QStringLiteral("DA SILVA"),  QStringLiteral("DOS SANTOS"),
                                    QStringLiteral("PEREIRA"),   QStringLiteral("ALVES"),
                                    QStringLiteral("FERREIRA"),  QStringLiteral("RODRIGUES"),
                                    QStringLiteral("GONÇALVES"), QStringLiteral("CONCEIÇÃO")};
    return QStringLiteral("%1 %2").arg(given[random.below(given.size())],
                                       family[random.below(family.size())]);
}

// The geometry scales with the size, but the width must exceed the height by more than 20 for the
// bars to have room. Equal arguments draw the same picture.
QByteArray logoBitmap(int hue, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor main = QColor::fromHsv(hue % 360, 200, 170);
    const QColor light = QColor::fromHsv(hue % 360, 90, 235);
    painter.fillRect(0, height - height / 6, width, height / 6, main);
    painter.setBrush(light);
    painter.setPen(QPen(main, 3));
    painter.drawEllipse(QPoint(height / 2, height / 2 - 4), height / 3, height / 3);
    painter.setBrush(main);
    painter.setPen(Qt::NoPen);
    // The top drops by 5 and the height shrinks by 5 at each step, so the bars share a bottom
    // edge. At 240 × 90 they start at x = 100, 132, 165 and 197, and all end at y = 63.
    for (int i = 0; i < 4; ++i)
        painter.drawRect(height + 10 + i * (width - height - 20) / 4, height / 5 + i * 5,
                         (width - height - 20) / 5, height / 2 - i * 5);
    // Painting has to be finished before the image is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

} // namespace erpdb::demo
