/*
 * Builds the SQL text that sets up an ERP database on PostgreSQL; it only produces strings, and
 * its callers execute them. createServerDatabase runs schemaSql, then storageSql, which works on
 * the objects the first one made, and later errorFunctionSql. prepareServerConnection runs
 * sessionSql on a connection to an ERP database. The embedded scripts are rewritten by pattern,
 * not parsed, so their layout and letter case matter. Role names arrive already quoted as
 * identifiers and are inserted as they are.
 */
#include "server_schema.h"

#include "embedded_sql.h"
#include "error_messages.h"
#include "platform/core/errors.h"

#include <QRegularExpression>
#include <algorithm>

namespace erpdb::server {

namespace {

// Oracle's column types in the server's spelling.
QString serverTypes(QString sql) {
    // Only whole upper-case words match: VARCHAR2(40) becomes varchar(40) with its length kept,
    // while a name such as DATE_X stays, because the underscore counts as a word character.
    static const QRegularExpression number(QStringLiteral("\\bNUMBER\\b"));
    static const QRegularExpression varchar(QStringLiteral("\\bVARCHAR2\\b"));
    static const QRegularExpression date(QStringLiteral("\\bDATE\\b"));
    static const QRegularExpression blob(QStringLiteral("\\bBLOB\\b"));
    return sql.replace(number, QStringLiteral("numeric"))
        .replace(varchar, QStringLiteral("varchar"))
        .replace(date, QStringLiteral("timestamp(0)"))
        .replace(blob, QStringLiteral("bytea"));
}

// Replaces every occurrence of `from`, and throws when there is none, so that an edited script
// stops the creation instead of passing through unadapted.
void replaceOnce(QString& sql, const QString& from, const QString& to) {
    if (!sql.contains(from))
        throw core::Error(QStringLiteral("schema.sql no longer holds \"%1\"").arg(from));
    sql.replace(from, to);
}

// Makes an SQL string literal, doubling inner quotes: O'Neil becomes 'O''Neil'.
QString quoted(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

} // namespace

QString schemaSql() {
    QString sql = QString::fromUtf8(embedded::schemaSql);
    static const QRegularExpression index(QStringLiteral("CREATE INDEX \"VAREK\\w*\\.(\\w+)\""));
    static const QRegularExpression object(QStringLiteral("\"(VAREK\\w*)\\.(\\w+)\""));
    static const QRegularExpression total(QStringLiteral("\\bTOTAL\\("));
    // Has to run before the general pattern below: that one would turn the index name into
    // "VAREK"."N", and PostgreSQL accepts no schema in the name of a new index.
    sql.replace(index, QStringLiteral("CREATE INDEX \"\\1\""));
    sql.replace(object, QStringLiteral("\"\\1\".\"\\2\""));
    // The parenthesis in the pattern spares a plain column named TOTAL. The aggregate must exist
    // before this script runs, since a view's functions are resolved when it is created.
    sql.replace(total, QStringLiteral("erpdb.total("));
    // The server wants every shown column grouped; the note's columns follow from its key.
    replaceOnce(sql,
                QStringLiteral("GROUP BY T.SEQUENCIAL_NOTA_ENTRADA, T.CODIGO_NATUREZA_OPERACAO"),
                QStringLiteral("GROUP BY T.SEQUENCIAL_NOTA_ENTRADA, T.CODIGO_NATUREZA_OPERACAO, "
                               "N.CODIGO_EMPRESA, N.DATA_LIVRO"));
    // The translation names columns as Oracle does, quoted in upper case; the server folds
    // schema.sql's unquoted names to lower case.
    sql += QStringLiteral(
        "\nDO $$\nDECLARE c record;\nBEGIN\n"
        "  FOR c IN SELECT n.nspname, r.relname, a.attname FROM pg_catalog.pg_attribute a\n"
        "      JOIN pg_catalog.pg_class r ON r.oid = a.attrelid\n"
        "      JOIN pg_catalog.pg_namespace n ON n.oid = r.relnamespace\n"
        "     WHERE n.nspname LIKE 'VAREK%' AND r.relkind IN ('r', 'v') AND a.attnum > 0\n"
        "       AND NOT a.attisdropped AND a.attname <> upper(a.attname)\n"
        "  LOOP\n"
        "    EXECUTE format('ALTER TABLE %I.%I RENAME COLUMN %I TO %I', c.nspname, c.relname,\n"
        "                   c.attname, upper(c.attname));\n"
        "  END LOOP;\nEND $$;\n");
    return serverTypes(sql);
}

// The same five schemas that createServerDatabase creates; storageSql pairs each with its storage
// schema, so the two lists must agree.
const QStringList& erpSchemas() {
    static const QStringList names{QStringLiteral("VAREK"), QStringLiteral("VAREK_MAT"),
                                   QStringLiteral("VAREK_FIS"), QStringLiteral("VAREK_FIN"),
                                   QStringLiteral("VAREK_PEC")};
    return names;
}

QString storageSchema(const QString& erpSchema) {
    return QStringLiteral("erpdb_") + erpSchema.toLower();
}

QString storageSql() {
    QStringList rows;
    for (const QString& schema : erpSchemas())
        rows << QStringLiteral("(%1, %2)").arg(quoted(schema), quoted(storageSchema(schema)));
    QString sql = QString::fromUtf8(embedded::serverStorageSql);
    replaceOnce(sql, QStringLiteral("@SCHEMAS@"), rows.join(QStringLiteral(", ")));
    return sql;
}

QString sessionSql(const QString& quotedRole) {
    const QString source = QString::fromUtf8(embedded::sessionTablesSql);
    // The lazy body ends at the first line that starts with ");", so the parentheses of a type
    // such as VARCHAR2(40) don't cut it short. The first group keeps its quotes, so "S.N" remains
    // a single identifier.
    static const QRegularExpression table(
        QStringLiteral("CREATE TEMP TABLE (\"[^\"]+\") \\((.*?)\\n\\);"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression index(
        QStringLiteral("CREATE INDEX temp\\.\"[^\"]+\" ON (\"[^\"]+\") \\(([^)]*)\\);"));
    QString sql;
    auto tables = table.globalMatch(source);
    if (!tables.hasNext())
        throw core::Error(QStringLiteral("session_tables.sql holds no temporary table"));
    // Takes the first word of each line as a column name, so every line of a table's body must
    // open with one; a constraint on its own line would be quoted as a column.
    static const QRegularExpression column(QStringLiteral("^(\\s+)(\\w+)\\b"),
                                           QRegularExpression::MultilineOption);
    static const QRegularExpression name(QStringLiteral("\\b(\\w+)\\b"));
    while (tables.hasNext()) {
        const auto m = tables.next();
        // Column names quoted in upper case, as the translation writes them.
        QString columns = m.captured(2);
        columns.replace(column, QStringLiteral("\\1\"\\2\""));
        // The login owns the table but reaches it only through the role, as on the file.
        sql += QStringLiteral("CREATE TEMP TABLE %1 (%2\n);\nREVOKE ALL ON pg_temp.%1 FROM "
                              "CURRENT_USER;\nGRANT ALL ON pg_temp.%1 TO %3;\n")
                   .arg(m.captured(1), serverTypes(columns), quotedRole);
    }
    // Creating an index takes ownership of the table, not privileges on it, so this still works
    // after the REVOKE above. The script's index names are dropped and the server picks its own.
    auto indexes = index.globalMatch(source);
    while (indexes.hasNext()) {
        const auto m = indexes.next();
        QString columns = m.captured(2);
        // Quotes every word in the list, so an index may list bare column names only: a DESC would
        // become a column.
        columns.replace(name, QStringLiteral("\"\\1\""));
        sql += QStringLiteral("CREATE INDEX ON pg_temp.%1 (%2);\n").arg(m.captured(1), columns);
    }
    // An ascending sequence starts at 1 by default, and START 0 is refused unless MINVALUE is
    // lowered too.
    sql += QStringLiteral("CREATE TEMP SEQUENCE erpdb_pending_note MINVALUE 0 START 0;\n"
                          "REVOKE ALL ON SEQUENCE pg_temp.erpdb_pending_note FROM CURRENT_USER;\n"
                          "GRANT ALL ON SEQUENCE pg_temp.erpdb_pending_note TO %1;\n")
               .arg(quotedRole);
    return sql;
}

// The generated function looks for "ORA-" and five digits. Without them it returns the trimmed
// input, or NULL if that is blank. Codes 20000 to 20999 return the message's own text; others
// return the text from readableTexts(), or their own when the code has none. The cast to int drops
// leading zeros, so ORA-00001 looks up key 1.
QString errorFunctionSql(const QString& quotedRole) {
    const auto& texts = readableTexts();
    QList<int> codes = texts.keys();
    // Sorting gives the same script for the same texts, whatever order the keys come in.
    std::sort(codes.begin(), codes.end());
    QString cases;
    for (int code : codes)
        cases += QStringLiteral("    WHEN %1 THEN %2\n").arg(code).arg(quoted(texts.value(code)));
    // At least one text is needed, as CASE without WHEN is a syntax error, and none may contain
    // $$, which would end the function's body. Both arguments go into one arg() call, so a "%2"
    // inside a text is not taken for a placeholder.
    return QStringLiteral(
               "CREATE FUNCTION public.varek__pkg_erro__mensagem_erro(raw text) RETURNS text\n"
               "LANGUAGE plpgsql IMMUTABLE AS $$\n"
               "DECLARE\n"
               "  m text[] := regexp_match(raw, 'ORA-(\\d{5}):\\s*([^\\r\\n]*)');\n"
               "  own text;\n"
               "  code int;\n"
               "BEGIN\n"
               "  IF m IS NULL THEN\n"
               "    RETURN nullif(regexp_replace(raw, '^\\s+|\\s+$', '', 'g'), '');\n"
               "  END IF;\n"
               "  code := m[1]::int;\n"
               "  own := nullif(regexp_replace(m[2], '^\\s+|\\s+$', '', 'g'), '');\n"
               "  IF code BETWEEN 20000 AND 20999 THEN\n"
               "    RETURN own;\n"
               "  END IF;\n"
               "  RETURN coalesce(CASE code\n%1  END, own);\n"
               "END $$;\n"
               "REVOKE ALL ON FUNCTION public.varek__pkg_erro__mensagem_erro(text) FROM PUBLIC;\n"
               "GRANT EXECUTE ON FUNCTION public.varek__pkg_erro__mensagem_erro(text) TO %2;\n")
        .arg(cases, quotedRole);
}

} // namespace erpdb::server
