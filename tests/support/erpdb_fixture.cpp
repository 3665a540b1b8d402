/*
 * Creates an ERP database for a test, as a SQLite file or on a PostgreSQL server, and lets the
 * test fill, query and connect to it. The constructor picks the backend; afterwards a set
 * serverAdmin_ selects the server branch, and admin_ serves the SQLite one. exec, insert and seed
 * work through these administration handles, while run, text and errorOf take a db::Connection and
 * Oracle SQL that its driver translates. Passwords are kept in passwords_, from which params, and
 * so connect, takes them.
 */
#include "erpdb_fixture.h"

#include "erpdb/erpdb.h"
#include "erpdb/server.h"
#include "platform/core/variant.h"
#include "platform/db/connection.h"
#include "platform/db/driver.h"
#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "platform/db/translate.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdexcept>

namespace erpdb::test {

namespace {

// 29 upper-case letters and digits, as the deployment's passwords; the first is a letter, as
// an unquoted Oracle password needs.
QString randomPassword() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString password;
    // bounded(n) stays below n: indexes 0 to 25 give a letter for the first character, 0 to 35 any
    // character for the rest.
    for (int i = 0; i < 29; ++i)
        password += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(i == 0 ? 26 : 36)]);
    return password;
}

// Done and row are normal outcomes of a step, so they pass along with OK. The message is read from
// the connection, so call this before another SQLite call on it replaces the message.
void check(sqlite3* connection, int rc, const QString& what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(QStringLiteral("%1: %2")
                                     .arg(what, QString::fromUtf8(sqlite3_errmsg(connection)))
                                     .toStdString());
}

void runRaw(sqlite3* connection, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(connection, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocates the message, so it is copied and freed before the throw.
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(message + " in: " + sql.toStdString());
    }
}

} // namespace

// On SQLite this creates the file and keeps a second, administrative handle open on it. On
// PostgreSQL it creates a database of its own on the shared server. If no server can be had, it
// returns early with both administration handles unset.
ErpDatabase::ErpDatabase(testpg::Backend backend)
    : backend_(backend), path_(dir_.filePath(QStringLiteral("erp.db"))),
      userPassword_(randomPassword()), rolePassword_(randomPassword()) {
    installConnectionHook();
    CreateOptions options;
    options.rolePassword = rolePassword_;
    if (backend_ == testpg::Backend::PostgreSql) {
        testpg::ServerDatabase* server = testpg::ServerDatabase::get(&unavailable_);
        if (!server)
            return;
        // Replaces the random password: a login left by an earlier process is adopted, so every
        // process has to use the same one.
        userPassword_ = QString::fromLatin1(kServerLoginPassword);
        const QString name = server->createDatabase();
        // Registered before the database is filled, so the role is already noted if that step
        // throws.
        server->dropRoleAtEnd(serverRoleName(name));
        // From here on path_ is a connection string instead of a file path; params passes on
        // either form as the server name.
        path_ = QStringLiteral("dbname=") + name;
        options.userPassword = userPassword_;
        // Logins outlive the test processes that made them.
        options.adoptExistingLogin = true;
        createServerDatabase(path_, options);
        passwords_.insert(userName(), userPassword_);
        serverAdmin_ = openServerAdministration(path_);
        return;
    }
    options.userPassword = userPassword_;
    createDatabase(path_, options);
    passwords_.insert(userName(), userPassword_);
    check(admin_,
          sqlite3_open_v2(QFile::encodeName(path_).constData(), &admin_, SQLITE_OPEN_READWRITE,
                          nullptr),
          QStringLiteral("open"));
    // The connections under test use the same file, so a statement here waits up to five seconds
    // for their locks before it fails as busy.
    sqlite3_busy_timeout(admin_, 5000);
    // Test data need not survive a power cut.
    runRaw(admin_, QStringLiteral("PRAGMA synchronous = OFF; PRAGMA foreign_keys = ON"));
}

// On the server backend admin_ is still null, which sqlite3_close accepts as a no-op.
ErpDatabase::~ErpDatabase() {
    sqlite3_close(admin_);
}

QStringList ErpDatabase::params(const QString& user) const {
    // Keys in passwords_ are upper case, as addUser stores them, so a name may be given in any
    // case. An unknown user gets an empty password.
    const QString name = user.isEmpty() ? userName() : user.toUpper();
    return {QStringLiteral("SERVER NAME=") + path_, QStringLiteral("USER NAME=") + name,
            QStringLiteral("PASSWORD=") + passwords_.value(name)};
}

// Returns the password, which is also stored so that connect(name) works afterwards. Server users
// share the one constant password; SQLite users get a random one each.
QString ErpDatabase::addUser(const QString& name) {
    if (serverAdmin_) {
        setServerUser(*serverAdmin_, name, QString::fromLatin1(kServerLoginPassword), {true, true});
        passwords_.insert(name.toUpper(), QString::fromLatin1(kServerLoginPassword));
        return QString::fromLatin1(kServerLoginPassword);
    }
    const QString password = randomPassword();
    setUser(admin_, name, password);
    passwords_.insert(name.toUpper(), password);
    return password;
}

// Runs the text as it stands, without the Oracle translation that run applies, so it has to suit
// the backend in use.
void ErpDatabase::exec(const QString& sql) {
    if (serverAdmin_) {
        PGresult* r = PQexec(serverAdmin_->postgres(), sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(r);
        // The message belongs to the result, so it is copied before PQclear.
        const std::string error = PQresultErrorMessage(r);
        PQclear(r);
        // Statements that return rows are accepted too; their rows are dropped.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw std::runtime_error(error + " in: " + sql.toStdString());
        return;
    }
    runRaw(admin_, sql);
}

namespace {

// A row for the server: text parameters, bytea in hex, dates in ISO form.
void insertOnServer(pg_conn* conn, const QString& table, const QVariantMap& row,
                    bool keepExisting) {
    // Schema and table are quoted apart here: VAREK_MAT.FORNECEDOR becomes
    // "VAREK_MAT"."FORNECEDOR". On SQLite the same text, dot included, is a single table name.
    const qsizetype dot = table.indexOf(QLatin1Char('.'));
    QStringList columns;
    QStringList places;
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    // The pointers in values refer to the bytes held in texts, so texts has to stay alive and
    // unchanged until PQexecParams returns.
    texts.reserve(row.size());
    for (auto it = row.begin(); it != row.end(); ++it) {
        columns << QLatin1Char('"') + it.key().toUpper() + QLatin1Char('"');
        places << QStringLiteral("$%1").arg(places.size() + 1);
        const QVariant& value = it.value();
        // A null pointer is how libpq takes an SQL NULL. Nothing is added to texts, so the two
        // lists can differ in length.
        if (value.isNull() || !value.isValid()) {
            values.push_back(nullptr);
            continue;
        }
        switch (value.typeId()) {
        case QMetaType::QByteArray:
            // The bytes 0A FF are sent as \x0aff, the hex form PostgreSQL reads for bytea.
            texts.push_back("\\x" + value.toByteArray().toHex());
            break;
        case QMetaType::QDate:
            texts.push_back(value.toDate().toString(Qt::ISODate).toUtf8());
            break;
        case QMetaType::QDateTime:
            texts.push_back(
                value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8());
            break;
        default:
            texts.push_back(value.toString().toUtf8());
        }
        values.push_back(texts.back().constData());
    }
    const QString sql =
        QStringLiteral("INSERT INTO \"%1\".\"%2\" (%3) VALUES (%4)%5")
            .arg(table.left(dot).toUpper(), table.mid(dot + 1).toUpper(),
                 columns.join(QLatin1Char(',')), places.join(QLatin1Char(',')),
                 keepExisting ? QStringLiteral(" ON CONFLICT DO NOTHING") : QString());
    // Without parameter types the server infers each from its column, and without lengths each
    // value is read as zero-terminated text.
    PGresult* r = PQexecParams(conn, sql.toUtf8().constData(), static_cast<int>(values.size()),
                               nullptr, values.data(), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string error = PQresultErrorMessage(r);
    PQclear(r);
    if (!ok)
        throw std::runtime_error(error + " in: " + sql.toStdString());
}

// Translates one Oracle statement or block, runs every resulting statement in order and returns
// the first column of the first row as text. If several statements return rows, the last one that
// does wins; with no row at all the result is null.
core::Variant firstValue(db::Connection& connection, const QString& oracleSql) {
    db::Driver& driver = connection.driver();
    const db::Translation translation = driver.translate(oracleSql, {});
    core::Variant value = core::Variant::null();
    // A block may turn into several statements, so they run as one unit that takes effect whole or
    // not at all. A plain statement gets no unit here.
    if (translation.isBlock)
        driver.beginUnit();
    try {
        for (const db::TranslatedStatement& statement : translation.statements) {
            auto result = driver.createResult(statement.sql);
            result->exec(translation.paramNames, {}, statement.boundTexts);
            if (statement.returnsRows && result->next())
                value = result->value(0, db::FieldType::String);
        }
    } catch (...) {
        // Ends the unit before passing the error on, so the caller's connection isn't left inside
        // a half-done block.
        if (translation.isBlock)
            driver.rollbackUnit();
        throw;
    }
    if (translation.isBlock)
        driver.commitUnit();
    return value;
}

} // namespace

// Discards any value; a failure reaches the test as an exception.
void ErpDatabase::run(db::Connection& connection, const QString& oracleSql) {
    firstValue(connection, oracleSql);
}

// NULL, no row and an empty text all come back as an empty string, so a test can't tell them apart
// by this.
QString ErpDatabase::text(db::Connection& connection, const QString& oracleSql) {
    const core::Variant value = firstValue(connection, oracleSql);
    return value.isNull() ? QString() : value.toString();
}

// An empty string means that the statement succeeded. Only a DatabaseError is turned into text;
// other exceptions pass through.
QString ErpDatabase::errorOf(db::Connection& connection, const QString& oracleSql) {
    try {
        firstValue(connection, oracleSql);
    } catch (const db::DatabaseError& e) {
        return e.message();
    }
    return {};
}

void ErpDatabase::insert(const QString& table, const QVariantMap& row) {
    insertRow(table, row, false);
}

// Column names are the row's keys in upper case. With keepExisting, a row that collides with a
// unique key is skipped silently, while other constraint failures still throw.
void ErpDatabase::insertRow(const QString& table, const QVariantMap& row, bool keepExisting) {
    if (serverAdmin_) {
        insertOnServer(serverAdmin_->postgres(), table, row, keepExisting);
        return;
    }
    QStringList columns;
    QStringList places;
    for (auto it = row.begin(); it != row.end(); ++it) {
        columns << QLatin1Char('"') + it.key().toUpper() + QLatin1Char('"');
        // Numbered from one: the first column gets ?1, the second ?2. The map is sorted by key,
        // and the binding loop below walks it in the same order, so index and column agree.
        places << QStringLiteral("?%1").arg(places.size() + 1);
    }
    const QString sql =
        QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)%4")
            .arg(table.toUpper(), columns.join(QLatin1Char(',')), places.join(QLatin1Char(',')),
                 keepExisting ? QStringLiteral(" ON CONFLICT DO NOTHING") : QString());
    sqlite3_stmt* stmt = nullptr;
    check(admin_, sqlite3_prepare_v2(admin_, sql.toUtf8().constData(), -1, &stmt, nullptr), sql);
    int index = 1;
    for (const QVariant& value : row) {
        QByteArray text;
        // SQLite stores what it is given, so the variant's type decides between integer, real,
        // blob and text.
        switch (value.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            sqlite3_bind_null(stmt, index);
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
            sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray:
            text = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes; text is gone by the time the statement
            // is stepped.
            sqlite3_bind_blob(stmt, index, text.constData(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
            break;
        case QMetaType::QDate:
            // A date gets a midnight time, so 10 January 2026 is stored as 2026-01-10 00:00:00, in
            // the same form as a date with time, and both compare correctly as text.
            text = (value.toDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00")).toUtf8();
            sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
            break;
        case QMetaType::QDateTime:
            text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
            break;
        default:
            if (value.isNull()) {
                sqlite3_bind_null(stmt, index);
                break;
            }
            text = value.toString().toUtf8();
            sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        }
        ++index;
    }
    const int rc = sqlite3_step(stmt);
    // Finalized before the check, so that a throw does not leak the statement; the connection
    // still holds the error message of the failed step.
    sqlite3_finalize(stmt);
    check(admin_, rc, sql);
}

SeedCounts ErpDatabase::seed(const SeedOptions& options) {
    if (serverAdmin_)
        return erpdb::seed(serverAdmin_->postgres(), options);
    return erpdb::seed(admin_, options);
}

// The offset is kept as decimal text in the database's settings, so 3600 is stored as "3600".
void ErpDatabase::setClockOffset(qint64 seconds) {
    if (serverAdmin_) {
        setServerSetting(*serverAdmin_, QString::fromLatin1(kClockOffsetSetting),
                         QString::number(seconds));
        return;
    }
    setSetting(admin_, QString::fromLatin1(kClockOffsetSetting), QString::number(seconds));
}

// With prepare, the session enables the password-protected role, sets its NLS parameters and
// selects the company, in that order. Without it the connection is returned as opened and company
// is ignored.
std::unique_ptr<db::Connection> ErpDatabase::connect(const QString& user, bool prepare,
                                                     int company) {
    auto connection =
        db::Connection::open(db::Session::defaultSession(), db::ConnectParams(params(user)));
    if (prepare) {
        run(*connection, QStringLiteral("SET ROLE %1 IDENTIFIED BY %2")
                             .arg(QString::fromLatin1(kRole), rolePassword_));
        run(*connection, QStringLiteral("BEGIN VAREK.SET_NLS_PARAMETERS; END;"));
        run(*connection,
            QStringLiteral("BEGIN VAREK.PKG_VAREK.SET_EMPRESA(%1); END;").arg(company));
    }
    return connection;
}

// One above the highest key, or 1 for an empty table. Nothing is reserved: two calls without an
// insert between them return the same key.
qint64 ErpDatabase::nextNoteKey() {
    if (serverAdmin_) {
        PGresult* r = PQexec(serverAdmin_->postgres(),
                             "SELECT COALESCE(MAX(\"SEQUENCIAL_NOTA_ENTRADA\"), 0) + 1 FROM "
                             "\"VAREK_MAT\".\"NOTA_ENTRADA\"");
        // The value is converted before PQclear, because PQgetvalue points into the result.
        const qint64 key = PQntuples(r) == 1 ? QByteArray(PQgetvalue(r, 0, 0)).toLongLong() : 1;
        PQclear(r);
        return key;
    }
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(
        admin_,
        "SELECT COALESCE(MAX(SEQUENCIAL_NOTA_ENTRADA), 0) + 1 FROM \"VAREK_MAT.NOTA_ENTRADA\"", -1,
        &stmt, nullptr);
    sqlite3_step(stmt);
    const qint64 key = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return key;
}

// Adds an entry note with one tax line and returns the note's key. The master rows they refer to
// go in first, so that the references hold; rows already present keep their own values.
qint64 ErpDatabase::addFailingPostingNote() {
    // The master rows may be there already (a seeded database, an earlier note).
    insertRow(QStringLiteral("VAREK_FIS.EMPRESA"),
              {{QStringLiteral("CODIGO_EMPRESA"), 1},
               {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("EMPRESA TESTE")},
               {QStringLiteral("CGC"), QStringLiteral("11.222.333/0001-81")}},
              true);
    insertRow(QStringLiteral("VAREK_MAT.CATEGORIA_NOTA_ENTRADA"),
              {{QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), 1},
               {QStringLiteral("DESCRICAO"), QStringLiteral("COMPRA")}},
              true);
    insertRow(QStringLiteral("VAREK_MAT.FORNECEDOR"),
              {{QStringLiteral("CODIGO_FORNECEDOR"), 1},
               {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("FORNECEDOR TESTE")},
               {QStringLiteral("CGC"), QStringLiteral("44.555.666/0001-72")}},
              true);
    insertRow(QStringLiteral("VAREK_MAT.NATUREZA_OPERACAO"),
              {{QStringLiteral("CODIGO_NATUREZA_OPERACAO"), 1102},
               {QStringLiteral("NOME"), QStringLiteral("COMPRA PARA COMERCIALIZAÇÃO")},
               {QStringLiteral("OPERACAO"), QStringLiteral("E")},
               {QStringLiteral("ATIVO"), 1}},
              true);
    insertRow(QStringLiteral("VAREK_MAT.NATUREZA_OPERACAO"),
              {{QStringLiteral("CODIGO_NATUREZA_OPERACAO"), 1111},
               {QStringLiteral("NOME"), QStringLiteral("COMPRA EM CONSIGNAÇÃO")},
               {QStringLiteral("OPERACAO"), QStringLiteral("E")},
               {QStringLiteral("ATIVO"), 0}},
              true);
    insertRow(QStringLiteral("VAREK_FIS.TIPO_IMPOSTO"),
              {{QStringLiteral("CODIGO_TIPO_IMPOSTO"), 1},
               {QStringLiteral("DESCRICAO"), QStringLiteral("ICMS")}},
              true);
    insertRow(QStringLiteral("VAREK_FIS.TIPO_IMPOSTO"),
              {{QStringLiteral("CODIGO_TIPO_IMPOSTO"), 2},
               {QStringLiteral("DESCRICAO"), QStringLiteral("IPI")}},
              true);
    // Taken right before the insert that uses it. In an empty table the key is 1, which gives note
    // number 9001 and tax line key 100.
    const qint64 key = nextNoteKey();
    insert(QStringLiteral("VAREK_MAT.NOTA_ENTRADA"),
           {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), key},
            {QStringLiteral("NOTA_ENTRADA"), 9000 + key},
            {QStringLiteral("CODIGO_EMPRESA"), 1},
            {QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), 1},
            {QStringLiteral("CODIGO_FORNECEDOR"), 1},
            {QStringLiteral("DATA_CRIACAO"), QDate(2026, 1, 10)},
            {QStringLiteral("DATA_ENTRADA"), QDate(2026, 1, 10)},
            {QStringLiteral("DATA_LIVRO"), QDate(2026, 1, 10)},
            {QStringLiteral("VALOR_TOTAL"), 100.0}});
    // The tax line uses operation 1111, inserted above with ATIVO 0, rather than 1102, which has
    // ATIVO 1. The amounts agree with each other: 18 percent of 100.00 is 18.00.
    insert(QStringLiteral("VAREK_MAT.TRIBUTACAO_ENTRADA"),
           {{QStringLiteral("SEQUENCIAL_TRIBUTACAO"), key * 100},
            {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), key},
            {QStringLiteral("CODIGO_NATUREZA_OPERACAO"), 1111},
            {QStringLiteral("CODIGO_TIPO_IMPOSTO"), 1},
            {QStringLiteral("BASE_CALCULO"), 100.0},
            {QStringLiteral("ALIQUOTA"), 18.0},
            {QStringLiteral("IMPOSTO_CREDITADO"), 18.0}});
    return key;
}

} // namespace erpdb::test
