/*
 * Rewrites fixture statements from the SQLite spelling into the one the PostgreSQL schema needs,
 * and runs them on whichever backend a test database uses. The rewriting is a single scan from
 * left to right that tells apart literals, quoted names, bare words and other characters. Each
 * case appends its piece to the output and moves the index past it. A file database gets its text
 * unchanged.
 */
#include "fixture_sql.h"

#include "erpdb_fixture.h"

#include <QSet>

namespace erpdb::test {

namespace {

// The key words the tests' fixture statements use; every other bare word is a name.
bool isKeyword(const QString& word) {
    static const QSet<QString> words = {
        QStringLiteral("ALL"),    QStringLiteral("AND"),    QStringLiteral("AS"),
        QStringLiteral("CREATE"), QStringLiteral("DELETE"), QStringLiteral("DISTINCT"),
        QStringLiteral("DROP"),   QStringLiteral("EXISTS"), QStringLiteral("FROM"),
        QStringLiteral("IF"),     QStringLiteral("IN"),     QStringLiteral("INSERT"),
        QStringLiteral("INTO"),   QStringLiteral("IS"),     QStringLiteral("NOT"),
        QStringLiteral("NULL"),   QStringLiteral("OR"),     QStringLiteral("SELECT"),
        QStringLiteral("SET"),    QStringLiteral("TABLE"),  QStringLiteral("TEMP"),
        QStringLiteral("UPDATE"), QStringLiteral("VALUES"), QStringLiteral("WHERE"),
    };
    // The lookup ignores case. A key word missing from the set comes out as a quoted name, so a
    // fixture that uses another one, such as ORDER, needs it added here.
    return words.contains(word.toUpper());
}

bool startsName(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

// Digits and $ may continue a name but not begin one.
bool inName(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

QString serverSpelling(const QString& fileSql) {
    QString out;
    out.reserve(fileSql.size() + fileSql.size() / 4);
    qsizetype i = 0;
    const qsizetype n = fileSql.size();
    while (i < n) {
        const QChar c = fileSql.at(i);
        if (c == QLatin1Char('\'')) {
            // A literal to its closing quote; '' is a quote inside it.
            qsizetype end = i + 1;
            while (end < n) {
                if (fileSql.at(end) == QLatin1Char('\'')) {
                    if (end + 1 < n && fileSql.at(end + 1) == QLatin1Char('\'')) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            // In an unclosed literal end stops at n: mid() cuts the length to what is left, and i
            // passes n, which ends the loop.
            out += fileSql.mid(i, end + 1 - i);
            i = end + 1;
        } else if (c == QLatin1Char('"')) {
            // Quoted names keep their case, unlike bare words. Without a closing quote the rest of
            // the text is the name.
            const qsizetype end = fileSql.indexOf(QLatin1Char('"'), i + 1);
            const QString name = fileSql.mid(i + 1, (end < 0 ? n : end) - i - 1);
            out += QLatin1Char('"') +
                   QString(name).replace(QLatin1Char('.'), QStringLiteral("\".\"")) +
                   QLatin1Char('"');
            i = end < 0 ? n : end + 1;
        } else if (startsName(c) && (i == 0 || !inName(fileSql.at(i - 1)))) {
            // The look at the previous character keeps a word from starting inside a number: in
            // 1e5 the e follows a digit and is copied as it is.
            qsizetype end = i;
            while (end < n && inName(fileSql.at(end)))
                ++end;
            const QString word = fileSql.mid(i, end - i);
            out += isKeyword(word) ? word : QLatin1Char('"') + word.toUpper() + QLatin1Char('"');
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

void execFileSql(ErpDatabase& erp, const QString& fileSql) {
    erp.exec(erp.backend() == testpg::Backend::PostgreSql ? serverSpelling(fileSql) : fileSql);
}

} // namespace erpdb::test
