#pragma once
// Text to DATE and NUMBER under a session's NLS settings, as Oracle's implicit conversion.

#include <QString>
#include <QVariant>
#include <optional>

namespace erpdb::nls {

/// The ISO storage text ("YYYY-MM-DD HH:MM:SS") of `text` read with an Oracle date format
/// (DD, MM, YYYY, YY, RR, HH24, HH, MI, SS and literal separators), or of text that is
/// already in ISO form. A time missing at the end counts as midnight. Nothing when the text
/// does not match or names an impossible date.
std::optional<QString> toIsoDate(const QString& text, const QString& format);

/// A number as written: its sign, integer digits and fraction digits.
struct DecimalText {
    bool negative = false;
    QString integer;
    QString fraction;
};

/// The digits of `text` written with `decimal` as the decimal character (an optional sign,
/// digits, at most one decimal character; blanks around are ignored). Nothing when it is not
/// a number.
std::optional<DecimalText> toDecimalText(const QString& text, QChar decimal);

/// The value to store: an integer when it has no fraction and fits, else a double; nothing
/// when a double cannot hold it.
std::optional<QVariant> numberValue(const DecimalText& number);

/// The number written in `text` with `decimal` as the decimal character (an optional sign,
/// digits, at most one decimal character; blanks around are ignored): an integer when it
/// has no fraction, else a double. Nothing when it is not a number.
std::optional<QVariant> toNumber(const QString& text, QChar decimal);

} // namespace erpdb::nls
