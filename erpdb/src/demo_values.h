#pragma once
// Building blocks of the demo data: a seeded generator, tax numbers with valid check digits,
// names and company logos.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace erpdb::demo {

/// SplitMix64: small, fast and the same on every platform for a given seed.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    /// Uniform in [0, n).
    qint64 below(qint64 n) { return static_cast<qint64>(next() % static_cast<std::uint64_t>(n)); }
    /// Uniform in [low, high].
    qint64 between(qint64 low, qint64 high) { return low + below(high - low + 1); }
    /// True with the given percentage.
    bool percent(int p) { return below(100) < p; }
    /// Where the sequence stands, to replay it from there with restore().
    std::uint64_t state() const { return state_; }
    void restore(std::uint64_t state) { state_ = state; }

private:
    std::uint64_t state_;
};

/// A CNPJ "99.999.999/9999-99" with valid check digits for the given base number.
QString cnpj(std::uint64_t base, int branch = 1);
/// A CPF "999.999.999-99" with valid check digits.
QString cpf(std::uint64_t base);

/// A company, supplier or customer name made of the generator's picks.
QString companyName(Random& random);
QString personName(Random& random);

/// A Windows bitmap (BMP) logo drawn in the colours of `hue` (0-359).
QByteArray logoBitmap(int hue, int width = 240, int height = 90);

} // namespace erpdb::demo
