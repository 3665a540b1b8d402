// The erpdb program end to end: create, seed, import, sql.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What one finished run of the program left behind, with both streams kept apart so that tests can
// compare rows and messages separately.
struct Result {
    int exitCode;
    QString out;
    QString err;
};

// Runs the real erpdb binary, which must stand in the same directory as the test program. Each
// test works in its own temporary directory and creates its own database there.
class Tool : public testing::Test {
protected:
    // Used by create and by the calls after it alike: a database answers only to the role password
    // it was created with, so a test that passes another one to create must pass it to later calls
    // too.
    static constexpr char kRolePassword[] = "ROLEPASSWORD29CHARSABCDEFGHIJ";

    /// Runs erpdb; `traceLibraries` adds the loader's trace of every library it loads to
    /// standard error (LD_DEBUG=libs).
    Result erpdb(const QStringList& args,
                 const QString& rolePassword = QString::fromLatin1(kRolePassword),
                 bool traceLibraries = false) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (traceLibraries)
            env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
        // Inserted after the system environment is copied, so these values win over any the
        // developer's shell already has.
        env.insert(QStringLiteral("VAREK_ROLE_PASSWORD"), rolePassword);
        env.insert(QStringLiteral("VAREK_DB_USER"), QStringLiteral("VAREK"));
        env.insert(QStringLiteral("VAREK_DB_PASSWORD"), QStringLiteral("login-password"));
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/erpdb"), args);
        // On a timeout this records a failure and still goes on to build the result, so look at
        // this message before the assertions that follow it.
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }
    // With the default content, a null QByteArray, this only builds the path and creates nothing,
    // which is what create needs. An empty but non-null array would create an empty file.
    QString file(const QString& name, const QByteArray& content = {}) {
        const QString path = dir.filePath(name);
        if (!content.isNull()) {
            // The inner scope closes the file, so its content is written out before the caller
            // hands the path to another process.
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(content);
        }
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(Tool, CreatesSeedsImportsAndQueries) {
    // The steps below share this database and build on each other: the final count needs the
    // seeded notes, and the bound query needs the second import.
    const QString db = file(QStringLiteral("erp.db"));
    ASSERT_EQ(erpdb({QStringLiteral("create"), db}).exitCode, 0);
    const Result seeded =
        erpdb({QStringLiteral("seed"), db, QStringLiteral("--notes"), QStringLiteral("300"),
               QStringLiteral("--from"), QStringLiteral("01/02/2026"), QStringLiteral("--to"),
               QStringLiteral("28/02/2026")});
    ASSERT_EQ(seeded.exitCode, 0) << seeded.err.toStdString();
    EXPECT_TRUE(seeded.out.startsWith(QStringLiteral("Seeded 300 notes")))
        << seeded.out.toStdString();

    const QString bad = file(QStringLiteral("clientes.csv"),
                             "CODIGO_CLIENTE,RAZAO_SOCIAL\n900001,NOVO\n900002,\"ABC\n");
    const Result refused =
        erpdb({QStringLiteral("import"), db, QStringLiteral("VAREK_FIN.CLIENTE"), bad});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(
        refused.err.contains(QStringLiteral("clientes.csv, line 3, column 2 (RAZAO_SOCIAL)")))
        << refused.err.toStdString();
    // Uses key 900001 again, this time with a comma inside quotes. The query below expects a
    // single row for that key, with this text.
    const QString good =
        file(QStringLiteral("ok.csv"), "CODIGO_CLIENTE,RAZAO_SOCIAL\n900001,\"NOVO, CLIENTE\"\n");
    EXPECT_EQ(
        erpdb({QStringLiteral("import"), db, QStringLiteral("VAREK_FIN.CLIENTE"), good}).exitCode,
        0);

    // Two statements in one call print two blocks, each under its own header. The bind gives
    // :codigo a numeric value, and the name with a comma has to come out quoted again.
    const Result rows =
        erpdb({QStringLiteral("sql"), db, QStringLiteral("--csv"), QStringLiteral("--bind"),
               QStringLiteral("codigo=num:900001"),
               QStringLiteral(
                   "select razao_social from varek_fin.cliente where codigo_cliente = :codigo"),
               QStringLiteral("select count(*) n from varek_mat.nota_entrada")});
    EXPECT_EQ(rows.exitCode, 0) << rows.err.toStdString();
    EXPECT_EQ(rows.out, QStringLiteral("RAZAO_SOCIAL\n\"NOVO, CLIENTE\"\nN\n300\n"));
    const Result bare =
        erpdb({QStringLiteral("sql"), db, QStringLiteral("--csv"), QStringLiteral("--no-header"),
               QStringLiteral("select count(*) n from varek_mat.nota_entrada")});
    EXPECT_EQ(bare.out, QStringLiteral("300\n")) << bare.err.toStdString();

    // Rows staged in the session are seen by the statements after them.
    const QString script =
        file(QStringLiteral("script.sql"),
             "INSERT INTO VAREK.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1102)\n/\n"
             "select count(*) from varek.clausula_in where chave = 1\n/\n");
    // The INSERT must print nothing to standard output, since the whole output is compared with
    // the count of the second statement.
    const Result staged = erpdb({QStringLiteral("sql"), db, QStringLiteral("--csv"),
                                 QStringLiteral("--no-header"), QStringLiteral("--file"), script});
    EXPECT_EQ(staged.out, QStringLiteral("1\n")) << staged.err.toStdString();

    // The same kind of schema-qualified name works in the statements above. With --raw it must
    // fail, and the error still has to carry an Oracle code.
    const Result raw = erpdb({QStringLiteral("sql"), db, QStringLiteral("--raw"),
                              QStringLiteral("select * from varek_fis.empresa")});
    EXPECT_NE(raw.exitCode, 0);
    EXPECT_TRUE(raw.err.startsWith(QStringLiteral("ORA-"))) << raw.err.toStdString();

    // The statement reads no ERP table, so the refusal can only come from the role password.
    const Result wrongRole = erpdb(
        {QStringLiteral("sql"), db, QStringLiteral("select 1 from dual")}, QStringLiteral("WRONG"));
    EXPECT_NE(wrongRole.exitCode, 0);
    EXPECT_TRUE(wrongRole.err.contains(QStringLiteral("ORA-01979"))) << wrongRole.err.toStdString();
}

// A file name in another encoding is refused, never written under a look-alike name.
// On a file, no command maps the server's client library (libpq) nor what it pulls in
// (OpenSSL, Kerberos, LDAP, ...).
TEST_F(Tool, AFileNeverLoadsTheServerClientLibrary) {
    const QString db = file(QStringLiteral("erp.db"));
    // The order matters: seed and sql need the file that create makes.
    const QStringList commands[] = {
        {"create", db},
        {"seed", db, "--notes", "20", "--from", "01/02/2026", "--to", "28/02/2026"},
        {"sql", db, "SELECT COUNT(*) FROM VAREK_MAT.NOTA_ENTRADA"},
    };
    for (const QStringList& command : commands) {
        // The loader writes its trace to standard error, so that is where the library names are
        // searched.
        const Result result = erpdb(command, QString::fromLatin1(kRolePassword), true);
        EXPECT_EQ(result.exitCode, 0) << qPrintable(command.join(' '));
        // Shows that the trace is really there. Without it, the missing libpq.so below would prove
        // nothing.
        EXPECT_TRUE(result.err.contains(QLatin1String("libvdb.so"))) << "no loader trace";
        EXPECT_FALSE(result.err.contains(QLatin1String("libpq.so")))
            << qPrintable(command.join(' '));
    }
}

TEST_F(Tool, RefusesAFileNameThatIsNotUtf8) {
    // The shell's printf makes the raw byte: octal 363 is 0xF3, which in UTF-8 must be followed by
    // continuation bytes, and here an "r" follows. A QString argument could not carry such a byte,
    // as Qt encodes it on the way. The name is relative, so the working directory decides where a
    // file would appear.
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral("bash"),
                  {QStringLiteral("-c"),
                   QStringLiteral("exec \"$0\" create \"$(printf 'relat\\363rio.db')\""),
                   QCoreApplication::applicationDirPath() + QStringLiteral("/erpdb")});
    ASSERT_TRUE(process.waitForFinished(120000));
    // Exit code 2 is also what an unknown command gives, while a refusal by the database gives 1.
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().contains("not valid UTF-8"));
    // Hidden files are listed too, so a file left under any name in this directory is noticed.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A role password of any letter case works, and role-password changes it given the old one.
TEST_F(Tool, RolePasswordsKeepTheirCaseAndCanBeChanged) {
    const QString db = file(QStringLiteral("erp.db"));
    ASSERT_EQ(erpdb({QStringLiteral("create"), db}, QStringLiteral("senha_Da_Role1")).exitCode, 0);
    // Reads no ERP table, so its outcome depends on the role password alone. It is run again after
    // each change.
    const QStringList query{QStringLiteral("sql"), db, QStringLiteral("--csv"),
                            QStringLiteral("--no-header"), QStringLiteral("select 1 from dual")};
    const Result first = erpdb(query, QStringLiteral("senha_Da_Role1"));
    EXPECT_EQ(first.out, QStringLiteral("1\n")) << first.err.toStdString();

    // A process of its own, because erpdb() has no way to pass the new password along with the
    // current one.
    const auto change = [&](const QString& current, const QString& next) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VAREK_ROLE_PASSWORD"), current);
        env.insert(QStringLiteral("VAREK_NEW_ROLE_PASSWORD"), next);
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/erpdb"),
                      {QStringLiteral("role-password"), db});
        EXPECT_TRUE(process.waitForFinished(120000));
        return Result{process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
                      QString::fromLocal8Bit(process.readAllStandardError())};
    };
    // The same letters in upper case must not pass as the current password.
    const Result wrongOld = change(QStringLiteral("SENHA_DA_ROLE1"), QStringLiteral("nova2"));
    EXPECT_EQ(wrongOld.exitCode, 1);
    EXPECT_TRUE(wrongOld.err.contains(QStringLiteral("is not the current password")))
        << wrongOld.err.toStdString();
    // The current password is right here, so it is the space in the new one that is rejected.
    const Result unsafe = change(QStringLiteral("senha_Da_Role1"), QStringLiteral("nova 2"));
    EXPECT_EQ(unsafe.exitCode, 1);
    EXPECT_TRUE(unsafe.err.contains(QStringLiteral("letters, digits and '_'")))
        << unsafe.err.toStdString();
    // The message may state the rule but must not repeat the password it rejects.
    EXPECT_FALSE(unsafe.err.contains(QStringLiteral("nova 2")));
    // Works only if both refused attempts left the old password in force. After it, the new one
    // opens the database and the old one no longer does.
    const Result changed = change(QStringLiteral("senha_Da_Role1"), QStringLiteral("nova2"));
    EXPECT_EQ(changed.exitCode, 0) << changed.err.toStdString();
    EXPECT_EQ(erpdb(query, QStringLiteral("nova2")).out, QStringLiteral("1\n"));
    EXPECT_NE(erpdb(query, QStringLiteral("senha_Da_Role1")).exitCode, 0);
}

// What Oracle would not parse never reaches SQLite; a file others can read is named once.
TEST_F(Tool, SqlRefusesSqliteStatementsAndWarnsAboutAnOpenFile) {
    const QString db = file(QStringLiteral("erp.db"));
    ASSERT_EQ(erpdb({QStringLiteral("create"), db}).exitCode, 0);
    // Only a name: the file isn't created here, so if it exists after the loop, the ATTACH got
    // through.
    const QString other = dir.filePath(QStringLiteral("other.db"));
    for (const QString& statement :
         {QStringLiteral("PRAGMA journal_mode = DELETE"), QStringLiteral("VACUUM"),
          QStringLiteral("ATTACH DATABASE '%1' AS outro").arg(other),
          QStringLiteral("pragma writable_schema = 1")}) {
        const Result refused = erpdb({QStringLiteral("sql"), db, statement});
        EXPECT_EQ(refused.exitCode, 1) << statement.toStdString();
        EXPECT_EQ(refused.err, QStringLiteral("ORA-00900: invalid SQL statement\n"))
            << statement.toStdString();
    }
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_EQ(erpdb({QStringLiteral("sql"), db, QStringLiteral("--raw"),
                     QStringLiteral("PRAGMA journal_mode")})
                  .err,
              QStringLiteral("ORA-00900: invalid SQL statement\n"));

    // The state to compare with: a database just as create left it gives no warning.
    EXPECT_FALSE(erpdb({QStringLiteral("sql"), db, QStringLiteral("select 1 from dual")})
                     .err.contains(QStringLiteral("warning")));
    // Grants read and write to others but nothing to the group, so the warning has to come from
    // the bits for others.
    QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ReadOther | QFileDevice::WriteOther);
    const Result shared = erpdb({QStringLiteral("sql"), db, QStringLiteral("select 1 from dual")});
    EXPECT_EQ(shared.exitCode, 0);
    // A warning only: the statement still succeeds, and the text appears once in the run.
    EXPECT_EQ(shared.err.count(QStringLiteral("other users can read and write the database")), 1)
        << shared.err.toStdString();
}

// Seeding counts that would run for days are refused with their limit.
TEST_F(Tool, SeedRefusesACountOfNotesBeyondItsLimit) {
    const QString db = file(QStringLiteral("erp.db"));
    ASSERT_EQ(erpdb({QStringLiteral("create"), db}).exitCode, 0);
    // Far above the upper limit of ten million. The message has to give the allowed range, not
    // just reject the number.
    const Result huge = erpdb(
        {QStringLiteral("seed"), db, QStringLiteral("--notes"), QStringLiteral("1000000000000")});
    EXPECT_EQ(huge.exitCode, 1);
    EXPECT_TRUE(huge.err.contains(QStringLiteral("between 0 and 10,000,000")))
        << huge.err.toStdString();
}

TEST_F(Tool, ExplainsItsCommands) {
    // Help needs no database argument, goes to standard output and counts as success.
    for (const char* command : {"create", "seed", "import", "sql", "user", "role-password"}) {
        const Result help = erpdb({QString::fromLatin1(command), QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0) << command;
        EXPECT_TRUE(help.out.contains(QStringLiteral("Usage: "))) << command;
    }
    EXPECT_EQ(erpdb({QStringLiteral("frobnicate")}).exitCode, 2);
}

} // namespace
