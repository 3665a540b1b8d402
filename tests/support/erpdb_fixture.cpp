#include "erpdb_fixture.h"

#include "erpdb/erpdb.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdexcept>

namespace erpdb::test {

namespace {

// 29 upper-case letters and digits, as the deployment's passwords; the first is a letter, as
// an unquoted Oracle password needs.
QString randomPassword() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString password;
    for (int i = 0; i < 29; ++i)
        password += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(i == 0 ? 26 : 36)]);
    return password;
}

void check(sqlite3* connection, int rc, const QString& what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(QStringLiteral("%1: %2")
                                     .arg(what, QString::fromUtf8(sqlite3_errmsg(connection)))
                                     .toStdString());
}

void runRaw(sqlite3* connection, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(connection, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(message + " in: " + sql.toStdString());
    }
}

} // namespace

ErpDatabase::ErpDatabase()
    : path_(dir_.filePath(QStringLiteral("erp.db"))), userPassword_(randomPassword()),
      rolePassword_(randomPassword()) {
    CreateOptions options;
    options.rolePassword = rolePassword_;
    options.userPassword = userPassword_;
    createDatabase(path_, options);
    passwords_.insert(userName(), userPassword_);
    check(admin_,
          sqlite3_open_v2(QFile::encodeName(path_).constData(), &admin_, SQLITE_OPEN_READWRITE,
                          nullptr),
          QStringLiteral("open"));
    sqlite3_busy_timeout(admin_, 5000);
    // Test data need not survive a power cut.
    runRaw(admin_, QStringLiteral("PRAGMA synchronous = OFF; PRAGMA foreign_keys = ON"));
    installConnectionHook();
}

ErpDatabase::~ErpDatabase() {
    sqlite3_close(admin_);
}

QStringList ErpDatabase::params(const QString& user) const {
    const QString name = user.isEmpty() ? userName() : user.toUpper();
    return {QStringLiteral("SERVER NAME=") + path_, QStringLiteral("USER NAME=") + name,
            QStringLiteral("PASSWORD=") + passwords_.value(name)};
}

QString ErpDatabase::addUser(const QString& name) {
    const QString password = randomPassword();
    setUser(admin_, name, password);
    passwords_.insert(name.toUpper(), password);
    return password;
}

void ErpDatabase::exec(const QString& sql) {
    runRaw(admin_, sql);
}

void ErpDatabase::insert(const QString& table, const QVariantMap& row) {
    QStringList columns;
    QStringList places;
    for (auto it = row.begin(); it != row.end(); ++it) {
        columns << QLatin1Char('"') + it.key().toUpper() + QLatin1Char('"');
        places << QStringLiteral("?%1").arg(places.size() + 1);
    }
    const QString sql =
        QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
            .arg(table.toUpper(), columns.join(QLatin1Char(',')), places.join(QLatin1Char(',')));
    sqlite3_stmt* stmt = nullptr;
    check(admin_, sqlite3_prepare_v2(admin_, sql.toUtf8().constData(), -1, &stmt, nullptr), sql);
    int index = 1;
    for (const QVariant& value : row) {
        QByteArray text;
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
            sqlite3_bind_blob(stmt, index, text.constData(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
            break;
        case QMetaType::QDate:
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
    sqlite3_finalize(stmt);
    check(admin_, rc, sql);
}

SeedCounts ErpDatabase::seed(const SeedOptions& options) {
    return erpdb::seed(admin_, options);
}

void ErpDatabase::setClockOffset(qint64 seconds) {
    setSetting(admin_, QString::fromLatin1(kClockOffsetSetting), QString::number(seconds));
}

std::unique_ptr<db::Connection> ErpDatabase::connect(const QString& user, bool prepare,
                                                     int company) {
    auto connection =
        db::Connection::open(db::Session::defaultSession(), db::ConnectParams(params(user)));
    if (prepare) {
        sqlite3* c = connection->sqlite();
        sqlite3_stmt* stmt = nullptr;
        check(c, sqlite3_prepare_v2(c, "SELECT ORA_SET_ROLE(?1, ?2)", -1, &stmt, nullptr),
              QStringLiteral("SET ROLE"));
        const QByteArray role = QByteArray(kRole);
        const QByteArray password = rolePassword_.toUtf8();
        sqlite3_bind_text(stmt, 1, role.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, password.constData(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        check(c, rc, QStringLiteral("SET ROLE"));
        runRaw(c,
               QStringLiteral(
                   "SELECT VAREK__SET_NLS_PARAMETERS(); SELECT VAREK__PKG_VAREK__SET_EMPRESA(%1)")
                   .arg(company));
    }
    return connection;
}

qint64 ErpDatabase::addFailingPostingNote() {
    exec(QStringLiteral(
        R"(INSERT OR IGNORE INTO "VAREK_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'EMPRESA TESTE', '11.222.333/0001-81');
INSERT OR IGNORE INTO "VAREK_MAT.CATEGORIA_NOTA_ENTRADA" (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) VALUES (1, 'COMPRA');
INSERT OR IGNORE INTO "VAREK_MAT.FORNECEDOR" (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC) VALUES (1, 'FORNECEDOR TESTE', '44.555.666/0001-72');
INSERT OR IGNORE INTO "VAREK_MAT.NATUREZA_OPERACAO" (CODIGO_NATUREZA_OPERACAO, NOME, OPERACAO, ATIVO) VALUES (1102, 'COMPRA PARA COMERCIALIZAÇÃO', 'E', 1);
INSERT OR IGNORE INTO "VAREK_MAT.NATUREZA_OPERACAO" (CODIGO_NATUREZA_OPERACAO, NOME, OPERACAO, ATIVO) VALUES (1111, 'COMPRA EM CONSIGNAÇÃO', 'E', 0);
INSERT OR IGNORE INTO "VAREK_FIS.TIPO_IMPOSTO" (CODIGO_TIPO_IMPOSTO, DESCRICAO) VALUES (1, 'ICMS');
INSERT OR IGNORE INTO "VAREK_FIS.TIPO_IMPOSTO" (CODIGO_TIPO_IMPOSTO, DESCRICAO) VALUES (2, 'IPI');)"));
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(
        admin_,
        "SELECT COALESCE(MAX(SEQUENCIAL_NOTA_ENTRADA), 0) + 1 FROM \"VAREK_MAT.NOTA_ENTRADA\"", -1,
        &stmt, nullptr);
    sqlite3_step(stmt);
    const qint64 key = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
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
