// The server-side packages as SQLite functions of every connection. A package function
// FOO.BAR.BAZ is the function FOO__BAR__BAZ; its state lives in the session's package state.
#include "erpdb/erpdb.h"
#include "error_messages.h"
#include "internal.h"
#include "nls.h"
#include "passwords.h"
#include "platform/core/errors.h"
#include "platform/db/session_state.h"
#include "sqlite_util.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <sqlite3.h>

namespace erpdb::detail {

namespace {

// Keys into the connection's packageState. The company is a single value and the pending
// inconsistencies are a list of maps; both stay in memory and last until they are removed or the
// session state goes.
const QString kCompanyKey = QStringLiteral("VAREK.PKG_VAREK.EMPRESA");
const QString kPendingKey = QStringLiteral("VAREK_FIS.PKG_INCONSISTENCIA_CONTABIL.PENDENTES");
const QString kPostingMarker = QStringLiteral("CTB_ONLINE");

/// An error carrying its Oracle message, raised inside a function body.
struct OracleError {
    // The full text with its ORA- code. The struct is no std::exception, so invoke catches it
    // separately and passes the text on unchanged, where other exceptions get an ORA-06510 prefix.
    QString message;
};

using Body = std::function<void(sqlite3_context*, sqlite3*, int, sqlite3_value**)>;

sqlite3* connectionOf(sqlite3_context* context) {
    return sqlite3_context_db_handle(context);
}

void resultText(sqlite3_context* context, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, because utf8 is destroyed when this
    // function returns.
    sqlite3_result_text(context, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// Integers and doubles keep their SQLite storage class, so comparisons in SQL stay numeric; an
// invalid or null variant becomes NULL and any other type goes out as text.
void resultVariant(sqlite3_context* context, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        sqlite3_result_null(context);
    else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        sqlite3_result_int64(context, value.toLongLong());
    else if (value.typeId() == QMetaType::Double)
        sqlite3_result_double(context, value.toDouble());
    else
        resultText(context, value.toString());
}

QString textOf(sqlite3_value* value) {
    // The text call has to come before the byte count: it may convert the value to UTF-8, and the
    // count must be that of the converted text. An SQL NULL gives a null pointer and so a null
    // QString.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(value)) : QString();
}

// Called first by the VAREK functions, so a refused session neither reads nor changes package
// state. ORA_SET_ROLE does without it, since a session must be able to call it before it holds a
// role.
void requireRole(sqlite3* connection) {
    if (!hasRole(connection))
        throw OracleError{QStringLiteral("ORA-01031: insufficient privileges")};
}

// Runs a body, turning every failure into an SQLite function error with an Oracle text.
void invoke(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // The Body that define allocated for this function; SQLite owns it and hands it back here on
    // each call.
    const auto& body = *static_cast<const Body*>(sqlite3_user_data(context));
    // An exception must not unwind through SQLite's C frames, so it ends here and reaches the
    // statement as an error of the function.
    try {
        // Covers the whole run of the body, the statements it prepares included, and ends on a
        // throw as well as on a normal return.
        InternalScope internal;
        body(context, connectionOf(context), argc, argv);
    } catch (const OracleError& e) {
        const QByteArray utf8 = e.message.toUtf8();
        sqlite3_result_error(context, utf8.constData(), static_cast<int>(utf8.size()));
    } catch (const std::exception& e) {
        const QByteArray text =
            QStringLiteral("ORA-06510: PL/SQL: unhandled user-defined exception: %1")
                .arg(core::messageOf(e))
                .toUtf8();
        sqlite3_result_error(context, text.constData(), static_cast<int>(text.size()));
    }
}

// Hands a heap copy of the body to SQLite, which deletes it through the last argument when the
// function is replaced, the connection closes or the registration itself fails. No function is
// marked deterministic, as results depend on the session or the clock, so SQLite must not reuse an
// earlier result.
void define(sqlite3* connection, const char* name, int argc, Body body, int flags = 0) {
    const int rc = sqlite3_create_function_v2(connection, name, argc, SQLITE_UTF8 | flags,
                                              new Body(std::move(body)), invoke, nullptr, nullptr,
                                              [](void* p) { delete static_cast<Body*>(p); });
    if (rc != SQLITE_OK)
        sql::fail(connection, QStringLiteral("Cannot register %1").arg(QString::fromLatin1(name)));
}

// --- SYSDATE with the database's clock offset -------------------------------------------

void defineSysdate(sqlite3* connection, qint64 offsetSeconds) {
    // The offset is captured by value because the lambda outlives this call. The clock is read
    // anew at each evaluation: with an offset of -3600, a local time of 10:00:00 gives 09:00:00.
    define(connection, "ORA_SYSDATE", 0,
           [offsetSeconds](sqlite3_context* c, sqlite3*, int, sqlite3_value**) {
               resultText(c, QDateTime::currentDateTime()
                                 .addSecs(offsetSeconds)
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
           });
}

// --- SET ROLE ---------------------------------------------------------------------------

void setRole(sqlite3_context* c, sqlite3* connection, int, sqlite3_value** argv) {
    // The role name is matched without regard to case or outer blanks, while the password is taken
    // exactly as given.
    const QString role = textOf(argv[0]).trimmed().toUpper();
    const QString password = textOf(argv[1]);
    // An empty hash stands for a role that does not exist, which is why it is tested before the
    // grant and the password.
    const QString stored = rolePasswordHash(connection, role);
    if (stored.isEmpty())
        throw OracleError{QStringLiteral("ORA-01919: role '%1' does not exist").arg(role)};
    auto& state = db::sessionState(connection);
    // Both names are bound in upper case, so the grants have to be stored that way to match. The
    // costly password check comes only after this lookup has found a grant.
    sql::Statement granted(connection, QStringLiteral("SELECT 1 FROM ERPDB_ROLE_GRANTS "
                                                      "WHERE USERNAME = ?1 AND ROLE = ?2"));
    granted.bind(1, state.userName.toUpper()).bind(2, role);
    if (!granted.step())
        throw OracleError{
            QStringLiteral("ORA-01924: role '%1' not granted or does not exist").arg(role)};
    if (!passwords::verify(password, stored))
        throw OracleError{
            QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role)};
    // Replaces the whole set, so roles enabled earlier are dropped. It is reached only after the
    // three checks, and a failed call leaves the previous roles in force.
    state.roles = {role};
    sqlite3_result_null(c);
}

// --- VAREK.PKG_VAREK, VAREK.SET_NLS_PARAMETERS, VAREK.PKG_ERRO ------------------------------

void getEmpresa(sqlite3_context* c, sqlite3* connection, int, sqlite3_value**) {
    requireRole(connection);
    // A missing key gives an invalid QVariant, which goes out as NULL; a company never set and one
    // set to NULL therefore read alike.
    resultVariant(c, db::sessionState(connection).packageState.value(kCompanyKey));
}

void setEmpresa(sqlite3_context* c, sqlite3* connection, int, sqlite3_value** argv) {
    requireRole(connection);
    auto& state = db::sessionState(connection);
    // The storage class of the argument decides how it is read, so that the company is kept as a
    // number even when it arrives as text.
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        state.packageState.remove(kCompanyKey);
        break;
    case SQLITE_INTEGER:
        state.packageState.insert(kCompanyKey, QVariant(qint64(sqlite3_value_int64(argv[0]))));
        break;
    case SQLITE_FLOAT: {
        const double value = sqlite3_value_double(argv[0]);
        // A whole number that arrives as REAL is kept as an integer, so 3.0 is stored as 3 and
        // later compares and prints like one, while 2.5 stays a double.
        state.packageState.insert(kCompanyKey, value == qint64(value) ? QVariant(qint64(value))
                                                                      : QVariant(value));
        break;
    }
    default: {
        // Text is read with the session's decimal character, so the outcome depends on the NLS
        // settings in force at this call. A failed conversion throws before the insert and the
        // earlier company stays.
        const auto number = nls::toNumber(textOf(argv[0]), state.decimalCharacter());
        if (!number)
            throw OracleError{QStringLiteral("ORA-06502: PL/SQL: numeric or value error")};
        state.packageState.insert(kCompanyKey, *number);
    }
    }
    sqlite3_result_null(c);
}

void setNlsParameters(sqlite3_context* c, sqlite3* connection, int, sqlite3_value**) {
    requireRole(connection);
    // These settings steer later calls of ERPDB_NLS_DATE, ERPDB_NLS_NUMBER and SET_EMPRESA on this
    // connection. The first of the two numeric characters is the decimal one, so 1,5 means one and
    // a half from here on.
    auto& state = db::sessionState(connection);
    state.nlsDateFormat = QStringLiteral("DD/MM/YYYY");
    state.nlsNumericCharacters = QStringLiteral(",.");
    sqlite3_result_null(c);
}

void mensagemErroFunction(sqlite3_context* c, sqlite3* connection, int, sqlite3_value** argv) {
    requireRole(connection);
    // NULL in gives NULL out; without this test textOf would turn it into an empty message to
    // translate.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(c);
    else
        resultText(c, mensagemErro(textOf(argv[0])));
}

// --- Accounting posting and its inconsistencies ---------------------------------------------

QVariantList pending(sqlite3* connection) {
    // Returns a copy, empty when nothing is pending, so a caller must insert a changed list back
    // into the state.
    return db::sessionState(connection).packageState.value(kPendingKey).toList();
}

void gravaInconsistencia(sqlite3_context* c, sqlite3* connection, int, sqlite3_value**) {
    requireRole(connection);
    sql::Statement insert(
        connection,
        QStringLiteral("INSERT INTO \"VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO\" "
                       "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    // The list is only read here. It stays pending until ZERA_INCONSISTENCIA removes it, so a
    // second call before that sends the same rows again.
    for (const QVariant& item : pending(connection)) {
        const QVariantMap row = item.toMap();
        // The map keys must stay the same as those contabilizaNota writes; a key missing from the
        // map would be bound as an invalid value without any error.
        insert.bind(1, row.value(QStringLiteral("CODIGO_EMPRESA")))
            .bind(2, row.value(QStringLiteral("DATA")))
            .bind(3, row.value(QStringLiteral("CHAVE")))
            .bind(4, row.value(QStringLiteral("ESPECIE")))
            .bind(5, row.value(QStringLiteral("DOCUMENTO")))
            .bind(6, row.value(QStringLiteral("DESCRICAO_ERRO")));
        insert.run();
        // SQLite refuses new bindings on a statement that has not been reset, so the single
        // prepared insert is reset before the next row.
        insert.reset();
    }
    sqlite3_result_null(c);
}

void zeraInconsistencia(sqlite3_context* c, sqlite3* connection, int, sqlite3_value**) {
    requireRole(connection);
    // Forgets the pending list only; rows that GRAVA_INCONSISTENCIA has already inserted stay in
    // their table.
    db::sessionState(connection).packageState.remove(kPendingKey);
    sqlite3_result_null(c);
}

// The header of one entry note, read once and used for the checks, the pending rows and the error
// text. The variants carry the database's values over as they are, NULL included.
struct Note {
    qint64 key = 0;
    QVariant company, number, bookDate;
    QString situation;
};

// Posts a note's accounting entries, one per CFOP with its accounting value. A note whose
// CFOPs are missing or inactive, or that is cancelled, is refused: its inconsistencies stay
// pending in the package and the error carries the CTB_ONLINE marker.
void contabilizaNota(sqlite3_context* c, sqlite3* connection, int, sqlite3_value** argv) {
    requireRole(connection);
    Note note;
    // NULL, or text that does not begin with a number, reads as 0 and so ends in ORA-20001 unless
    // a note 0 exists.
    note.key = sqlite3_value_int64(argv[0]);
    sql::Statement read(connection,
                        QStringLiteral("SELECT CODIGO_EMPRESA, NOTA_ENTRADA, DATA_LIVRO, SITUACAO "
                                       "FROM \"VAREK_MAT.NOTA_ENTRADA\" "
                                       "WHERE SEQUENCIAL_NOTA_ENTRADA = ?1"));
    read.bind(1, note.key);
    if (!read.step())
        throw OracleError{
            QStringLiteral("ORA-20001: Nota de entrada %1 não encontrada.").arg(note.key)};
    note.company = read.value(0);
    note.number = read.value(1);
    note.bookDate = read.value(2);
    note.situation = read.text(3);

    // The checks gather their findings instead of stopping at the first, so one attempt shows all
    // that has to be corrected in the note.
    QStringList problems;
    if (note.situation == QLatin1String("C"))
        problems << QStringLiteral("Nota de entrada cancelada não pode ser contabilizada.");
    // The left join keeps a CFOP that has no row in the register, with its other columns NULL, so
    // it can be reported. DISTINCT reports a CFOP once however many tax lines use it.
    sql::Statement cfops(
        connection,
        QStringLiteral("SELECT DISTINCT T.CODIGO_NATUREZA_OPERACAO, O.ATIVO, O.OPERACAO "
                       "FROM \"VAREK_MAT.TRIBUTACAO_ENTRADA\" T "
                       "LEFT JOIN \"VAREK_MAT.NATUREZA_OPERACAO\" O "
                       "ON O.CODIGO_NATUREZA_OPERACAO = T.CODIGO_NATUREZA_OPERACAO "
                       "WHERE T.SEQUENCIAL_NOTA_ENTRADA = ?1 ORDER BY 1"));
    cfops.bind(1, note.key);
    bool anyLine = false;
    while (cfops.step()) {
        anyLine = true;
        // This test has to come first: a line without a CFOP joins to nothing either, and would
        // otherwise be reported as an unregistered CFOP with an empty code.
        if (cfops.isNull(0))
            problems << QStringLiteral("Tributação sem CFOP.");
        else if (cfops.isNull(1))
            problems << QStringLiteral("CFOP %1 não cadastrado.").arg(cfops.text(0));
        else if (cfops.integer(1) != 1 || cfops.text(2) != QLatin1String("E"))
            problems << QStringLiteral("CFOP %1 inativo ou não é de entrada.").arg(cfops.text(0));
    }
    // A note without tax lines yields no row above and would otherwise pass with nothing to post.
    if (!anyLine)
        problems << QStringLiteral("Nota de entrada sem tributação.");

    if (!problems.isEmpty()) {
        auto& state = db::sessionState(connection);
        // Extends the list already there, so several refused notes pile up until it is cleared. A
        // cancelled note without tax lines adds two rows.
        QVariantList list = state.packageState.value(kPendingKey).toList();
        for (const QString& problem : problems) {
            list.append(QVariantMap{{QStringLiteral("CODIGO_EMPRESA"), note.company},
                                    {QStringLiteral("DATA"), note.bookDate},
                                    {QStringLiteral("CHAVE"), note.key},
                                    {QStringLiteral("ESPECIE"), QStringLiteral("NOTA ENTRADA")},
                                    {QStringLiteral("DOCUMENTO"), note.number.toString()},
                                    {QStringLiteral("DESCRICAO_ERRO"), problem}});
        }
        // The state must be stored before the throw. It lives outside the database, so undoing the
        // failed statement does not lose it and GRAVA_INCONSISTENCIA can still write it
        // afterwards.
        state.packageState.insert(kPendingKey, list);
        throw OracleError{
            QStringLiteral("ORA-20100: %1 - Inconsistências na contabilização da nota "
                           "de entrada %2.")
                .arg(kPostingMarker, note.number.toString())};
    }
    // OR REPLACE lets a note be posted again: a row that meets an existing unique key takes its
    // place instead of failing.
    sql::Statement post(
        connection,
        QStringLiteral("INSERT OR REPLACE INTO \"VAREK_FIS.LANCAMENTO_CONTABIL\" "
                       "(SEQUENCIAL_NOTA_ENTRADA, CODIGO_NATUREZA_OPERACAO, DATA, VALOR) "
                       "SELECT SEQUENCIAL_NOTA, CFOP, DATA_SAIDA_ENTRADA, VALOR_CONTABIL "
                       "FROM \"VAREK_FIS.V_NOTA_ENTRADA_IMPOSTOS\" WHERE SEQUENCIAL_NOTA = ?1"));
    post.bind(1, note.key).run();
    sqlite3_result_null(c);
}

// --- Conversions for the session tables' triggers --------------------------------------------

void nlsDate(sqlite3_context* c, sqlite3* connection, int, sqlite3_value** argv) {
    // Only text needs converting; NULL and numbers pass through unchanged.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(c, argv[0]);
        return;
    }
    // The session's format decides the meaning: under DD/MM/YYYY, 03/04/2024 is the third of
    // April.
    const auto iso = nls::toIsoDate(textOf(argv[0]), db::sessionState(connection).nlsDateFormat);
    if (!iso)
        throw OracleError{QStringLiteral("ORA-01861: literal does not match format string")};
    resultText(c, *iso);
}

void nlsNumber(sqlite3_context* c, sqlite3* connection, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(c, argv[0]);
        return;
    }
    const auto number =
        nls::toNumber(textOf(argv[0]), db::sessionState(connection).decimalCharacter());
    // Unreadable text stops the statement here, so it is not stored in place of a number.
    if (!number)
        throw OracleError{QStringLiteral("ORA-01722: invalid number")};
    resultVariant(c, *number);
}

} // namespace

// Has to run for each connection, as SQLite functions belong to the connection they are registered
// on. SQLite checks the argument counts given here, which is why the bodies index argv without
// testing argc.
void registerPackages(sqlite3* connection, qint64 clockOffsetSeconds) {
    defineSysdate(connection, clockOffsetSeconds);
    define(connection, "ORA_SET_ROLE", 2, setRole);
    define(connection, "VAREK__PKG_VAREK__GET_EMPRESA", 0, getEmpresa);
    define(connection, "VAREK__PKG_VAREK__SET_EMPRESA", 1, setEmpresa);
    define(connection, "VAREK__SET_NLS_PARAMETERS", 0, setNlsParameters);
    define(connection, "VAREK__PKG_ERRO__MENSAGEM_ERRO", 1, mensagemErroFunction);
    define(connection, "VAREK_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA", 0,
           gravaInconsistencia);
    define(connection, "VAREK_FIS__PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA", 0,
           zeraInconsistencia);
    define(connection, "VAREK_FIS__PKG_CONTABILIZACAO__CONTABILIZA_NOTA", 1, contabilizaNota);
    // The two conversions are marked innocuous so that triggers may call them even on a connection
    // that restricts what its schema can run; the package functions are left without the mark.
    define(connection, "ERPDB_NLS_DATE", 1, nlsDate, SQLITE_INNOCUOUS);
    define(connection, "ERPDB_NLS_NUMBER", 1, nlsNumber, SQLITE_INNOCUOUS);
}

} // namespace erpdb::detail
