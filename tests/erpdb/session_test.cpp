// The server side of a session: login, role, role check, packages, session tables, clock.
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "platform/db/session_state.h"
#include "sql_helpers.h"
#include "support/erpdb_fixture.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace erpdb::test {
namespace {

class Session : public testing::Test {
protected:
    ErpDatabase erp;
};

TEST_F(Session, LoginNeedsTheAccountsPassword) {
    EXPECT_NO_THROW(erp.connect(QString(), false));
    QStringList wrong = erp.params();
    wrong.last() = QStringLiteral("PASSWORD=nope");
    try {
        db::Connection::open(db::Session::defaultSession(), db::ConnectParams(wrong));
        FAIL() << "connected with a wrong password";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    }
    QStringList unknown = erp.params();
    unknown[1] = QStringLiteral("USER NAME=NOBODY");
    EXPECT_THROW(db::Connection::open(db::Session::defaultSession(), db::ConnectParams(unknown)),
                 db::DatabaseError);
}

TEST_F(Session, SetRoleChecksThePasswordKeptInTheDatabase) {
    auto connection = erp.connect(QString(), false);
    sqlite3* c = connection->sqlite();
    EXPECT_EQ(errorOf(c, QStringLiteral("SELECT ORA_SET_ROLE('VAREK_USER', 'WRONG')")),
              QStringLiteral("ORA-01979: missing or invalid password for role 'VAREK_USER'"));
    EXPECT_EQ(errorOf(c, QStringLiteral("SELECT ORA_SET_ROLE('DBA', 'X')")),
              QStringLiteral("ORA-01919: role 'DBA' does not exist"));
    EXPECT_EQ(
        errorOf(c,
                QStringLiteral("SELECT ORA_SET_ROLE('varek_user', '%1')").arg(erp.rolePassword())),
        QString());
    EXPECT_EQ(scalar(c, QStringLiteral("SELECT COUNT(*) FROM \"VAREK_FIS.EMPRESA\"")),
              QVariant(qint64(0)));
}

TEST_F(Session, RoleMustBeGrantedToTheUser) {
    erp.addUser(QStringLiteral("CARLOS"));
    erp.exec(QStringLiteral("DELETE FROM ERPDB_ROLE_GRANTS WHERE USERNAME = 'CARLOS'"));
    auto connection = erp.connect(QStringLiteral("CARLOS"), false);
    EXPECT_EQ(
        errorOf(connection->sqlite(),
                QStringLiteral("SELECT ORA_SET_ROLE('VAREK_USER', '%1')").arg(erp.rolePassword())),
        QStringLiteral("ORA-01924: role 'VAREK_USER' not granted or does not exist"));
}

TEST_F(Session, ErpObjectsAreRefusedWithoutTheRole) {
    auto connection = erp.connect(QString(), false);
    sqlite3* c = connection->sqlite();
    for (const char* sql :
         {"SELECT * FROM \"VAREK_MAT.NOTA_ENTRADA\"", "SELECT * FROM \"VAREK.EMPRESAS_PERMITIDAS\"",
          "INSERT INTO \"VAREK.CLAUSULA_IN\" (CHAVE, NUMERO) VALUES (1, 2)",
          "DELETE FROM \"VAREK_FIS.EMPRESA\""}) {
        EXPECT_FALSE(errorOf(c, QString::fromUtf8(sql)).isEmpty()) << sql;
        EXPECT_EQ(sqlite3_errcode(c), SQLITE_AUTH) << sql;
    }
    EXPECT_EQ(errorOf(c, QStringLiteral("SELECT VAREK__PKG_VAREK__GET_EMPRESA()")),
              QStringLiteral("ORA-01031: insufficient privileges"));
}

TEST_F(Session, AdministrationTablesAreRefusedEvenWithTheRole) {
    auto connection = erp.connect();
    sqlite3* c = connection->sqlite();
    EXPECT_FALSE(errorOf(c, QStringLiteral("SELECT * FROM ERPDB_SETTINGS")).isEmpty());
    EXPECT_FALSE(
        errorOf(c, QStringLiteral("UPDATE ERPDB_USERS SET PASSWORD_HASH = NULL")).isEmpty());
    EXPECT_EQ(errorOf(c, QStringLiteral("SELECT * FROM \"VAREK_FIS.EMPRESA\"")), QString());
}

TEST_F(Session, CurrentCompanyAndNlsSettingsArePackageStateOfTheSession) {
    auto first = erp.connect(QString(), true, 3);
    auto second = erp.connect(QString(), true, 1);
    EXPECT_EQ(scalar(first->sqlite(), QStringLiteral("SELECT VAREK__PKG_VAREK__GET_EMPRESA()")),
              QVariant(qint64(3)));
    EXPECT_EQ(scalar(second->sqlite(), QStringLiteral("SELECT VAREK__PKG_VAREK__GET_EMPRESA()")),
              QVariant(qint64(1)));
    EXPECT_EQ(
        errorOf(first->sqlite(), QStringLiteral("SELECT VAREK__PKG_VAREK__SET_EMPRESA('2,0')")),
        QString());
    EXPECT_EQ(scalar(first->sqlite(), QStringLiteral("SELECT VAREK__PKG_VAREK__GET_EMPRESA()")),
              QVariant(qint64(2)));
    EXPECT_EQ(
        errorOf(first->sqlite(), QStringLiteral("SELECT VAREK__PKG_VAREK__SET_EMPRESA('dois')")),
        QStringLiteral("ORA-06502: PL/SQL: numeric or value error"));
    const auto& state = db::sessionState(first->sqlite());
    EXPECT_EQ(state.nlsDateFormat, QStringLiteral("DD/MM/YYYY"));
    EXPECT_EQ(state.nlsNumericCharacters, QStringLiteral(",."));
    EXPECT_EQ(state.userName, QStringLiteral("VAREK"));
}

TEST_F(Session, StagedRowsArePrivateAndConvertTextWithTheNlsSettings) {
    auto mine = erp.connect();
    auto other = erp.connect();
    EXPECT_EQ(
        errorOf(mine->sqlite(),
                QStringLiteral(
                    "INSERT INTO \"VAREK.CLAUSULA_IN\" (CHAVE, NUMERO) VALUES (1, '1102,5');"
                    "INSERT INTO \"VAREK.CLAUSULA_IN\" (CHAVE, DATA) VALUES (2, '05/01/2026');"
                    "INSERT INTO \"VAREK.VAREK_SESSION\" (NAME, N_VALUE, C_VALUE) VALUES "
                    "('*BDE*LANGUAGE', 1, '3')")),
        QString());
    EXPECT_EQ(scalar(mine->sqlite(),
                     QStringLiteral("SELECT NUMERO FROM \"VAREK.CLAUSULA_IN\" WHERE CHAVE = 1")),
              QVariant(1102.5));
    EXPECT_EQ(scalar(mine->sqlite(),
                     QStringLiteral("SELECT DATA FROM \"VAREK.CLAUSULA_IN\" WHERE CHAVE = 2")),
              QVariant(QStringLiteral("2026-01-05 00:00:00")));
    EXPECT_EQ(scalar(other->sqlite(), QStringLiteral("SELECT COUNT(*) FROM \"VAREK.CLAUSULA_IN\"")),
              QVariant(qint64(0)));
    EXPECT_EQ(
        scalar(other->sqlite(), QStringLiteral("SELECT COUNT(*) FROM \"VAREK.VAREK_SESSION\"")),
        QVariant(qint64(0)));
    EXPECT_EQ(
        errorOf(mine->sqlite(),
                QStringLiteral(
                    "INSERT INTO \"VAREK.CLAUSULA_IN\" (CHAVE, DATA) VALUES (3, '31/02/2026')")),
        QStringLiteral("ORA-01861: literal does not match format string"));
    EXPECT_EQ(errorOf(mine->sqlite(),
                      QStringLiteral(
                          "INSERT INTO \"VAREK.CLAUSULA_IN\" (CHAVE, NUMERO) VALUES (3, 'abc')")),
              QStringLiteral("ORA-01722: invalid number"));
    EXPECT_EQ(scalar(mine->sqlite(),
                     QStringLiteral("SELECT COUNT(*) FROM \"VAREK.CLAUSULA_IN\" WHERE CHAVE = 3")),
              QVariant(qint64(0)));
}

TEST_F(Session, AllowedCompaniesDependOnTheUser) {
    erp.addUser(QStringLiteral("ANA"));
    for (int code : {1, 2, 3})
        erp.insert(QStringLiteral("VAREK_FIS.EMPRESA"),
                   {{QStringLiteral("CODIGO_EMPRESA"), code},
                    {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("E%1").arg(code)}});
    erp.exec(QStringLiteral(
        "INSERT INTO \"VAREK.USUARIO_EMPRESA\" VALUES ('VAREK', 1), ('VAREK', 2), ('ANA', 3)"));
    auto varek = erp.connect();
    auto ana = erp.connect(QStringLiteral("ANA"));
    EXPECT_EQ(scalar(varek->sqlite(),
                     QStringLiteral(
                         "SELECT GROUP_CONCAT(CODIGO_EMPRESA) FROM \"VAREK.EMPRESAS_PERMITIDAS\"")),
              QVariant(QStringLiteral("1,2")));
    EXPECT_EQ(scalar(ana->sqlite(),
                     QStringLiteral(
                         "SELECT GROUP_CONCAT(CODIGO_EMPRESA) FROM \"VAREK.EMPRESAS_PERMITIDAS\"")),
              QVariant(QStringLiteral("3")));
}

TEST_F(Session, ServerClockRunsWithTheDatabasesOffset) {
    erp.setClockOffset(-4 * 3600);
    auto connection = erp.connect();
    const QDateTime server = QDateTime::fromString(
        scalar(connection->sqlite(), QStringLiteral("SELECT ORA_SYSDATE()")).toString(),
        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(server.isValid());
    EXPECT_NEAR(server.secsTo(QDateTime::currentDateTime()), 4 * 3600, 5);
}

TEST_F(Session, MensagemErroTranslatesAndKeepsNull) {
    auto connection = erp.connect();
    EXPECT_EQ(scalar(connection->sqlite(),
                     QStringLiteral(
                         "SELECT VAREK__PKG_ERRO__MENSAGEM_ERRO('ORA-01722: invalid number')")),
              QVariant(QStringLiteral("Número inválido.")));
    EXPECT_FALSE(
        scalar(connection->sqlite(), QStringLiteral("SELECT VAREK__PKG_ERRO__MENSAGEM_ERRO(NULL)"))
            .isValid());
}

} // namespace
} // namespace erpdb::test
