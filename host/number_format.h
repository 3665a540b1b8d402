#pragma once
// One number convention per page: the library's format settings and the session's NLS numeric
// characters, set together from one locale.

#include <QLocale>

namespace db {
class Connection;
}

namespace host {

/// Sets the process-wide decimal and thousands separators from `locale` (Brazilian Portuguese
/// for the C/POSIX locale) and the session's NLS numeric characters to the same two, so that
/// numbers the database turns into text read like those the library formats.
void useOneNumberFormat(db::Connection& session, const QLocale& locale);

/// Gives a server session the NLS numeric characters its driver holds (a file's session reads
/// them from there already): after VAREK.SET_NLS_PARAMETERS ran on a new server session.
void applyNumericCharacters(db::Connection& session);

} // namespace host
