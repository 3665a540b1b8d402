/*
 * Sets up the session that the error tests share and records what passes through it. The
 * constructor adds company 1 and names the database; connect() then opens a session, attaches it
 * under that name and starts the trace, so it has to run before any helper that touches the
 * session. From then on each statement lands in log_, which statements() searches, and message
 * boxes land in messages_ instead of on the screen. execOnSession() and addInconsistency() write
 * straight through SQLite, while inconsistencyRows() reads through the library's own query class.
 */
#include "errors_fixture.h"

#include "platform/db/query.h"

#include <sqlite3.h>

namespace {

// Called by SQLite as a statement starts, with &log_ as its context, so the list must exist for as
// long as the trace is on.
int traceStatement(unsigned, void* context, void* statement, void*) {
    auto* log = static_cast<QStringList*>(context);
    char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    *log << QString::fromUtf8(sql ? sql : "");
    // The expanded text belongs to the caller. It can be null, which is logged as an empty string,
    // and sqlite3_free accepts null.
    sqlite3_free(sql);
    return 0;
}

// The lambda keeps a reference to the list, so the list must outlive the responders; the fixture
// declares messages_ before responders_ for this reason.
ui::Responders recordingResponders(QStringList& messages) {
    ui::Responders responders;
    responders.message = [&messages](const ui::MessageRequest& request) {
        messages << request.text;
        return ui::Ok;
    };
    return responders;
}

} // namespace

ErrorsTest::ErrorsTest()
    : settings_(core::FormatSettings::brazilian()), responders_(recordingResponders(messages_)) {
    erp_.exec(QStringLiteral(R"(INSERT INTO "VAREK_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC)
                                VALUES (1, 'Empresa Teste', '11.222.333/0001-81');)"));
    database_.setDatabaseName(QStringLiteral("Data_Base"));
}

ErrorsTest::~ErrorsTest() {
    // Detached while the connection still exists, so database_ is not left pointing at a destroyed
    // one.
    database_.setHandle(nullptr);
    // connection_ is null if connect() was never called. The trace must stop here because log_,
    // declared last, is destroyed before the connection.
    if (connection_)
        sqlite3_trace_v2(connection_->sqlite(), 0, nullptr, nullptr);
}

void ErrorsTest::connect(int company, bool prepare) {
    // On a reconnect the assignment below destroys the old connection, so the database has to let
    // go of it first.
    database_.setHandle(nullptr);
    connection_ = erp_.connect({}, prepare, company);
    database_.setHandle(connection_.get());
    // Started after the session is open, so the statements that erp_.connect() ran while preparing
    // it are not in the log.
    sqlite3_trace_v2(connection_->sqlite(), SQLITE_TRACE_STMT, traceStatement, &log_);
}

void ErrorsTest::execOnSession(const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(connection_->sqlite(), sql.toUtf8().constData(), nullptr, nullptr, &error) !=
        SQLITE_OK) {
        ADD_FAILURE() << error;
        sqlite3_free(error);
    }
}

void ErrorsTest::addInconsistency(int company, const QDate& date, qint64 chave,
                                  const QString& especie, const QString& documento,
                                  const QString& descricao) {
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(connection_->sqlite(),
                       "INSERT INTO \"VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO\" (CODIGO_EMPRESA, "
                       "DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES (?1, ?2, ?3, ?4, "
                       "?5, ?6)",
                       -1, &insert, nullptr);
    // Dates are stored as text with a midnight time: 11 January 2026 becomes "2026-01-11
    // 00:00:00".
    const QByteArray day = (date.toString(Qt::ISODate) + QStringLiteral(" 00:00:00")).toUtf8();
    const QByteArray texts[] = {especie.toUtf8(), documento.toUtf8(), descricao.toUtf8()};
    sqlite3_bind_int(insert, 1, company);
    sqlite3_bind_text(insert, 2, day.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 3, chave);
    // Texts 0 to 2 go to parameters 4 to 6; SQLITE_TRANSIENT makes SQLite take its own copy of
    // each.
    for (int i = 0; i < 3; ++i)
        sqlite3_bind_text(insert, 4 + i, texts[i].constData(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(connection_->sqlite());
    sqlite3_finalize(insert);
}

// Runs on the traced session, so the count itself is added to the log.
int ErrorsTest::inconsistencyRows() {
    db::Query count;
    count.setDatabaseName(QStringLiteral("Data_Base"));
    count.setSqlText(
        QStringLiteral("select count(*) n from varek_fis.inconsistencia_contabilizacao"));
    count.open();
    return static_cast<int>(count.field(0).asInteger());
}

QStringList ErrorsTest::statements(const QString& needle) const {
    QStringList found;
    for (const QString& statement : log_)
        if (statement.contains(needle, Qt::CaseInsensitive))
            found << statement;
    return found;
}
