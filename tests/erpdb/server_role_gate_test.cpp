// The role's password on a server, tried as an account would try it with its own client: a
// plain libpq session of the account's login takes the group role with SET ROLE (the server
// asks no password for that) and then reaches no ERP relation, neither reading nor writing; the
// same session after the product's SET ROLE with the role's password reaches all of them.
#include "erpdb/server.h"
#include "platform/db/connection.h"
#include "support/erpdb_fixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace erpdb::test {
namespace {

// What the server answered one statement: its error's SQLSTATE and message, or the rows'
// first value and the rows affected.
struct Answer {
    bool ok = false;
    QString state;
    QString message;
    QString value;
    QString affected;
};

class Login {
public:
    Login(const QString& conninfo, const QString& user, const QString& password) : owned_(true) {
        const QByteArray info =
            (conninfo + QStringLiteral(" user='%1' password='%2'").arg(user, password)).toUtf8();
        conn_ = PQconnectdb(info.constData());
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
    }
    /// Statements on a connection owned elsewhere.
    explicit Login(PGconn* borrowed) : conn_(borrowed), owned_(false) {}
    ~Login() {
        if (owned_)
            PQfinish(conn_);
    }
    Login(const Login&) = delete;
    Login& operator=(const Login&) = delete;

    bool connected() const { return PQstatus(conn_) == CONNECTION_OK; }
    QString error() const { return QString::fromUtf8(PQerrorMessage(conn_)); }

    Answer run(const QString& sql) {
        PGresult* r = PQexec(conn_, sql.toUtf8().constData());
        Answer a;
        const ExecStatusType status = PQresultStatus(r);
        a.ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (const char* s = PQresultErrorField(r, PG_DIAG_SQLSTATE))
            a.state = QString::fromLatin1(s);
        if (const char* m = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY))
            a.message = QString::fromUtf8(m);
        if (status == PGRES_TUPLES_OK && PQntuples(r) > 0)
            a.value = QString::fromUtf8(PQgetvalue(r, 0, 0));
        a.affected = QString::fromLatin1(PQcmdTuples(r));
        PQclear(r);
        return a;
    }

    /// Every row's values joined by '|'.
    QStringList rows(const QString& sql) {
        PGresult* r = PQexec(conn_, sql.toUtf8().constData());
        QStringList rows;
        EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
        for (int i = 0; i < PQntuples(r); ++i) {
            QStringList values;
            for (int j = 0; j < PQnfields(r); ++j)
                values << QString::fromUtf8(PQgetvalue(r, i, j));
            rows << values.join(QLatin1Char('|'));
        }
        PQclear(r);
        return rows;
    }

private:
    PGconn* conn_ = nullptr;
    bool owned_;
};

// One ERP relation as the catalog names it: schema, name, whether it is a table's view (which
// takes writes) and its first column.
struct Relation {
    QString schema;
    QString name;
    bool updatable = false;
    QString column;
    QString sql() const { return QStringLiteral("\"%1\".\"%2\"").arg(schema, name); }
};

class RoleGate : public testing::Test {
protected:
    void SetUp() override {
        erp_ = std::make_unique<ErpDatabase>(testpg::Backend::PostgreSql);
        if (!erp_->serverUnavailable().isEmpty()) {
            if (testpg::serverRequired())
                FAIL() << "PostgreSQL server required: " << erp_->serverUnavailable().toStdString();
            GTEST_SKIP() << "no PostgreSQL server: " << erp_->serverUnavailable().toStdString();
        }
        SeedOptions options;
        options.notes = 40;
        erp_->seed(options);
        database_ = erp_->path().section(QLatin1Char('='), 1);
    }

    std::unique_ptr<Login> login() {
        auto l = std::make_unique<Login>(erp_->path(), erp_->userName(), kServerLoginPassword);
        EXPECT_TRUE(l->connected()) << l->error().toStdString();
        return l;
    }

    // The attack: the group role taken without its password.
    std::unique_ptr<Login> roleWithoutPassword() {
        auto l = login();
        const Answer set =
            l->run(QStringLiteral("SET ROLE \"%1\"").arg(erpdb::serverRoleName(database_)));
        EXPECT_TRUE(set.ok) << "the server lets a member take its role: "
                            << set.message.toStdString();
        return l;
    }

    // Every relation of the ERP schemas, read from the catalog as any login reads it.
    std::vector<Relation> relations(Login& l) {
        std::vector<Relation> found;
        for (const QString& row : l.rows(QStringLiteral(
                 "SELECT n.nspname, c.relname, pg_relation_is_updatable(c.oid, false) > 0, "
                 "(SELECT a.attname FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attnum = 1) "
                 "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                 "WHERE n.nspname LIKE 'VAREK%' AND c.relkind IN ('r', 'v') ORDER BY 1, 2"))) {
            const QStringList v = row.split(QLatin1Char('|'));
            found.push_back({v[0], v[1], v[2] == QLatin1String("t"), v[3]});
        }
        return found;
    }

    // The administrator's count of each relation's rows.
    QStringList counts() {
        Login admin(erp_->serverAdmin()->postgres());
        QStringList all;
        for (const Relation& r : relations(admin))
            all << r.name + QLatin1Char('=') +
                       admin.run(QStringLiteral("SELECT count(*) FROM %1").arg(r.sql())).value;
        return all;
    }

    std::unique_ptr<ErpDatabase> erp_;
    QString database_;
};

void expectRefused(const Answer& a, const QString& statement) {
    EXPECT_FALSE(a.ok) << statement.toStdString() << " ran";
    EXPECT_EQ(a.state, QStringLiteral("42501"))
        << statement.toStdString() << ": " << a.message.toStdString();
}

TEST_F(RoleGate, TheRoleTakenWithoutItsPasswordReadsAndWritesNoErpRelation) {
    const QStringList before = counts();
    auto attacker = roleWithoutPassword();
    const std::vector<Relation> all = relations(*attacker);
    ASSERT_GE(all.size(), 15U) << "every table and view of the ERP schemas";
    int updatable = 0;
    for (const Relation& r : all) {
        SCOPED_TRACE(r.sql().toStdString());
        const Answer read = attacker->run(QStringLiteral("SELECT * FROM %1").arg(r.sql()));
        expectRefused(read, QStringLiteral("SELECT"));
        EXPECT_EQ(read.message, QStringLiteral("ORA-01031: insufficient privileges"));
        if (!r.updatable) {
            EXPECT_FALSE(attacker->run(QStringLiteral("DELETE FROM %1").arg(r.sql())).ok);
            continue;
        }
        ++updatable;
        expectRefused(attacker->run(QStringLiteral("SELECT 1 FROM %1 FOR UPDATE").arg(r.sql())),
                      QStringLiteral("SELECT FOR UPDATE"));
        // A row of defaults and NULLs is refused before the server checks a constraint.
        expectRefused(attacker->run(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(r.sql())),
                      QStringLiteral("INSERT"));
        expectRefused(
            attacker->run(QStringLiteral("UPDATE %1 SET \"%2\" = \"%2\"").arg(r.sql(), r.column)),
            QStringLiteral("UPDATE"));
        expectRefused(attacker->run(QStringLiteral("DELETE FROM %1").arg(r.sql())),
                      QStringLiteral("DELETE"));
        // The tables themselves are the owner's alone.
        expectRefused(attacker->run(QStringLiteral("SELECT * FROM \"erpdb_%1\".\"%2\"")
                                        .arg(r.schema.toLower(), r.name)),
                      QStringLiteral("SELECT from the storage"));
    }
    EXPECT_GE(updatable, 13);
    // A key that exists would be named by the key's error ("Key (...)=(1) already exists").
    expectRefused(attacker->run(QStringLiteral("INSERT INTO \"VAREK_FIS\".\"EMPRESA\" "
                                               "(\"CODIGO_EMPRESA\", \"RAZAO_SOCIAL\") "
                                               "VALUES (1, 'X')")),
                  QStringLiteral("INSERT of an existing key"));
    EXPECT_EQ(counts(), before) << "nothing written";
}

TEST_F(RoleGate, AFunctionOfTheAttackerSeesNoRowBeforeTheRefusal) {
    // Made by the login before it takes the role, which defines nothing. A sequence keeps its
    // value when the statement fails: it counts the rows the function saw.
    auto attacker = login();
    ASSERT_TRUE(attacker
                    ->run(QStringLiteral(
                        "CREATE TEMP SEQUENCE seen; GRANT ALL ON SEQUENCE pg_temp.seen TO PUBLIC; "
                        "CREATE FUNCTION pg_temp.leak(numeric) RETURNS boolean LANGUAGE plpgsql "
                        "COST 0.0001 AS $$ BEGIN PERFORM nextval('pg_temp.seen'); "
                        "RETURN true; END $$"))
                    .ok);
    ASSERT_TRUE(
        attacker->run(QStringLiteral("SET ROLE \"%1\"").arg(erpdb::serverRoleName(database_))).ok);
    for (const QString& statement : {
             QStringLiteral("SELECT * FROM \"VAREK_MAT\".\"NOTA_ENTRADA\" n WHERE "
                            "pg_temp.leak(n.\"VALOR_TOTAL\")"),
             QStringLiteral("SELECT * FROM \"VAREK_FIS\".\"EMPRESA\" e LEFT JOIN "
                            "\"VAREK_MAT\".\"NOTA_ENTRADA\" n ON pg_temp.leak(n.\"VALOR_TOTAL\")"),
             QStringLiteral(
                 "SELECT 1 WHERE EXISTS (SELECT FROM \"VAREK_MAT\".\"TRIBUTACAO_ENTRADA\" "
                 "t WHERE pg_temp.leak(t.\"BASE_CALCULO\"))"),
             QStringLiteral("SELECT 1 WHERE NOT EXISTS (SELECT FROM \"VAREK_MAT\".\"NOTA_ENTRADA\" "
                            "n WHERE pg_temp.leak(n.\"VALOR_TOTAL\"))"),
             QStringLiteral("SELECT * FROM \"VAREK_FIS\".\"V_NOTA_ENTRADA_IMPOSTOS\" v WHERE "
                            "pg_temp.leak(v.\"VALOR_ICMS\")"),
             QStringLiteral("UPDATE \"VAREK_MAT\".\"NOTA_ENTRADA\" n SET \"SITUACAO\" = 'C' "
                            "WHERE pg_temp.leak(n.\"VALOR_TOTAL\")"),
         }) {
        SCOPED_TRACE(statement.toStdString());
        expectRefused(attacker->run(statement), statement);
        EXPECT_EQ(attacker->run(QStringLiteral("SELECT is_called FROM pg_temp.seen")).value,
                  QStringLiteral("f"))
            << "the function saw a row";
    }
    // The same function does see the rows of a session that proved the password.
    ASSERT_TRUE(attacker
                    ->run(QStringLiteral("SELECT public.ora_set_role('VAREK_USER', '%1')")
                              .arg(erp_->rolePassword()))
                    .ok);
    ASSERT_TRUE(attacker
                    ->run(QStringLiteral("SELECT * FROM \"VAREK_MAT\".\"NOTA_ENTRADA\" n WHERE "
                                         "pg_temp.leak(n.\"VALOR_TOTAL\")"))
                    .ok);
    EXPECT_EQ(attacker->run(QStringLiteral("SELECT last_value FROM pg_temp.seen")).value,
              QStringLiteral("40"));
}

TEST_F(RoleGate, TheRolesPasswordOpensEveryRelationForThatSessionOnly) {
    auto account = login();
    const Answer wrong = account->run(
        QStringLiteral("SELECT public.ora_set_role('VAREK_USER', 'not_the_password')"));
    EXPECT_TRUE(wrong.message.startsWith(QStringLiteral("ORA-01979")))
        << wrong.message.toStdString();
    // A proof of the login's own making counts for nothing.
    ASSERT_TRUE(account->run(QStringLiteral("CREATE TEMP TABLE erpdb_role_proof ()")).ok);
    ASSERT_TRUE(
        account->run(QStringLiteral("SET ROLE \"%1\"").arg(erpdb::serverRoleName(database_))).ok);
    expectRefused(account->run(QStringLiteral("SELECT * FROM \"VAREK_MAT\".\"NOTA_ENTRADA\"")),
                  QStringLiteral("SELECT with a forged proof"));
    account.reset();

    auto proven = login();
    const Answer set = proven->run(
        QStringLiteral("SELECT public.ora_set_role('VAREK_USER', '%1')").arg(erp_->rolePassword()));
    ASSERT_TRUE(set.ok) << set.message.toStdString();
    for (const Relation& r : relations(*proven)) {
        SCOPED_TRACE(r.sql().toStdString());
        const Answer read = proven->run(QStringLiteral("SELECT count(*) FROM %1").arg(r.sql()));
        ASSERT_TRUE(read.ok) << read.message.toStdString();
        if (!r.updatable)
            continue;
        const Answer update =
            proven->run(QStringLiteral("UPDATE %1 SET \"%2\" = \"%2\"").arg(r.sql(), r.column));
        ASSERT_TRUE(update.ok) << update.message.toStdString();
        EXPECT_EQ(update.affected, read.value);
    }
    EXPECT_EQ(
        proven->run(QStringLiteral("SELECT count(*) FROM \"VAREK_MAT\".\"NOTA_ENTRADA\"")).value,
        QStringLiteral("40"));
    const QString supplier = QStringLiteral("\"VAREK_MAT\".\"FORNECEDOR\"");
    const Answer insert =
        proven->run(QStringLiteral("INSERT INTO %1 (\"CODIGO_FORNECEDOR\", \"RAZAO_SOCIAL\") "
                                   "VALUES (999999, 'NOVO')")
                        .arg(supplier));
    ASSERT_TRUE(insert.ok) << insert.message.toStdString();
    const Answer twice = proven->run(
        QStringLiteral("INSERT INTO %1 (\"CODIGO_FORNECEDOR\") VALUES (999999)").arg(supplier));
    EXPECT_EQ(twice.state, QStringLiteral("23505")) << "the table's key, through the view";
    const Answer remove = proven->run(
        QStringLiteral("DELETE FROM %1 WHERE \"CODIGO_FORNECEDOR\" = 999999").arg(supplier));
    ASSERT_TRUE(remove.ok) << remove.message.toStdString();
    EXPECT_EQ(remove.affected, QStringLiteral("1"));

    // Another session of the same login has proved nothing.
    expectRefused(
        roleWithoutPassword()->run(QStringLiteral("SELECT * FROM \"VAREK_MAT\".\"NOTA_ENTRADA\"")),
        QStringLiteral("SELECT in another session"));
}

} // namespace
} // namespace erpdb::test
