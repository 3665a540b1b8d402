/*
 * Calls the session routines through a live data module on each backend and checks their results
 * under Brazilian formats. The routines are free functions that take no module, so the fixture
 * keeps one alive for them, along with a responder that collects messages. The module connects at
 * the first statement, which lets tests change the clock or the parameters beforehand. The helpers
 * stagedRows() and stageSession() read and write the staging tables directly, to check a routine
 * from the other side.
 */
#include "erp_fixture.h"
#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "session/data_module.h"
#include "session/routines.h"

#include <gtest/gtest.h>

namespace {

using session::TDataModule_Library;
using sessiontest::ErpFixture;

class Routines : public ::testing::TestWithParam<testpg::Backend> {
protected:
    // Brazilian formats are in force for the whole test, which is why expected rows read "1,5" and
    // "15/01/2026". The responder answers Ok and keeps the text, so tests can assert that nothing
    // was shown.
    Routines()
        : erp_(GetParam()), pt_(core::FormatSettings::brazilian()), module_(erp_.settings()),
          responders_([this] {
              ui::Responders responders;
              responders.message = [this](const ui::MessageRequest& request) {
                  shown_ << request.text;
                  return ui::Ok;
              };
              return responders;
          }()) {}

    // The module is already built when this runs, even if no server database could be made. That
    // works because building it does not connect.
    void SetUp() override { VAREK_SKIP_WITHOUT_SERVER(erp_.serverUnavailable()); }

    // Gives each row as number|date|text with empty places for nulls, so an integer 5102 reads
    // "5102||". Rows are joined by semicolons in sorted order, and no rows give an empty string.
    QString stagedRows(int chave) {
        db::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSqlText(QStringLiteral("SELECT NUMERO, DATA, CARACTER FROM VAREK.CLAUSULA_IN "
                                        "WHERE CHAVE = :chave ORDER BY NUMERO, DATA, CARACTER"));
        query.paramByName(QStringLiteral("chave")).setAsInteger(chave);
        query.open();
        QStringList rows;
        for (; !query.eof(); query.next()) {
            rows << QStringLiteral("%1|%2|%3")
                        .arg(query.field(0).asString(), query.field(1).asString(),
                             query.field(2).asString());
        }
        return rows.join(QLatin1Char(';'));
    }

    // Writes a session parameter as another program would stage it. The order goes into n_value,
    // which decides its place when the parameters are read.
    void stageSession(const QString& name, int order, const QString& value) {
        db::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.setSqlText(QStringLiteral("insert into varek.varek_session (name, n_value, c_value) "
                                        "values (:name, :n_value, :c_value)"));
        query.paramByName(QStringLiteral("name")).setAsString(name);
        query.paramByName(QStringLiteral("n_value")).setAsInteger(order);
        query.paramByName(QStringLiteral("c_value")).setAsString(value);
        query.execSql();
    }

    // Members are built in this order: the database first, since the module takes its settings,
    // and shown_ before the responder that appends to it. Reordering them would use a member
    // before it exists.
    ErpFixture erp_;
    core::ScopedFormatSettings pt_;
    TDataModule_Library module_;
    QStringList shown_;
    ui::ScopedResponders responders_;
};

TEST_P(Routines, RetornaCampoReadsOneColumnByKeyOrNull) {
    const auto name = [](const QString& condition, const core::Variant& key) {
        return session::RetornaCampo(QStringLiteral("VAREK_FIS.EMPRESA"),
                                     QStringLiteral("RAZAO_SOCIAL"),
                                     QStringLiteral("CODIGO_EMPRESA"), condition, key);
    };
    EXPECT_EQ(name({}, core::Variant(2)).toString(), QStringLiteral("Sem Logotipo"));
    // A floating-point key must find the same row as the integer 2.
    EXPECT_EQ(name({}, core::Variant(2.0)).toString(), QStringLiteral("Sem Logotipo"));
    EXPECT_TRUE(name({}, core::Variant(99)).isNull());
    // The extra condition is combined with the key. Company 2 has no logo, so asking for one that
    // is not null leaves no row.
    EXPECT_TRUE(name(QStringLiteral("LOGOTIPO IS NOT NULL"), core::Variant(2)).isNull());
    EXPECT_EQ(name(QStringLiteral("LOGOTIPO IS NULL"), core::Variant(2)).toString(),
              QStringLiteral("Sem Logotipo"));
    // Here the row exists but the column is null. The result is the same null as for a missing
    // row, so callers cannot tell the two apart.
    EXPECT_TRUE(session::RetornaCampo(QStringLiteral("VAREK_FIS.EMPRESA"),
                                      QStringLiteral("LOGOTIPO"), QStringLiteral("CODIGO_EMPRESA"),
                                      {}, core::Variant(2))
                    .isNull());
}

TEST_P(Routines, DataHoraServidorFollowsTheServerClock) {
    erp_.setClockOffset(2 * 3600);
    // The offset holds only for connections opened after it was set. Closing makes the next call
    // open a new one.
    module_.Database1->close();
    // The difference is in days, so two hours are about 0.0833 and become 2.0 when multiplied by
    // 24. The tolerance of 0.01 hours is 36 seconds, room for the time between the two readings.
    const double hours = (session::DataHoraServidor().days() - core::DateTime::now().days()) * 24.0;
    EXPECT_NEAR(hours, 2.0, 0.01);
}

TEST_P(Routines, NomeEmpresaPorCodigo) {
    // The stored name is in mixed case; the routine gives it in capitals, accented letters
    // included.
    EXPECT_EQ(session::NomeEmpresaPorCodigo(1), QStringLiteral("AÇÚCAR E CAFÉ DO VALE LTDA"));
    EXPECT_EQ(session::NomeEmpresaPorCodigo(42), QString());
}

TEST_P(Routines, NomeEmpresaPorCodigoOfZeroOrLessRunsNoQuery) {
    for (const double code : {0.0, -5.0}) {
        EXPECT_EQ(session::NomeEmpresaPorCodigo(code), QStringLiteral("<Todas>"));
        // The connection opens on first use, so its still being closed proves that no query was
        // run.
        EXPECT_FALSE(module_.Database1->connected()) << code;
    }
}

// Company 1 has a 4 by 3 bitmap, company 2 a null and company 3 four bytes that are no image. The
// last two both give a null image, and the bad bytes must not raise a message.
TEST_P(Routines, LogotipoEmpresaGivesTheBitmapOrNothingSilently) {
    const struct {
        double company;
        bool hasLogo;
    } cases[] = {{1, true}, {2, false}, {3, false}};
    for (const auto& c : cases) {
        module_.SetEmpresa(c.company);
        const QImage logo = session::LogotipoEmpresa();
        EXPECT_EQ(!logo.isNull(), c.hasLogo) << c.company;
        if (c.hasLogo) {
            EXPECT_EQ(logo.size(), QSize(4, 3));
        }
    }
    EXPECT_TRUE(shown_.isEmpty());
}

TEST_P(Routines, LogotipoEmpresaSwallowsDatabaseErrors) {
    session::DeploymentSettings settings = erp_.settings();
    // The suffix turns the path into a file, or on the server a database name, that does not
    // exist.
    settings.serverName = erp_.path() + QStringLiteral(".missing");
    // Closed before the parameters change, so the routine has to connect with the new ones and
    // fails there.
    module_.Database1->close();
    module_.Database1->setParams(TDataModule_Library::designTimeParams(settings));
    EXPECT_TRUE(session::LogotipoEmpresa().isNull());
    EXPECT_TRUE(shown_.isEmpty());
}

TEST_P(Routines, InsereClausulaInStagesEachTypeInItsColumn) {
    const core::DateTime day = core::DateTime::fromDate(2026, 1, 15);
    const struct {
        core::Variant value;
        const char* row;
    } cases[] = {
        {core::Variant(5102), "5102||"},
        {core::Variant::fromSmallInt(-7), "-7||"},
        {core::Variant(1.5), "1,5||"},
        {core::Variant::fromCurrency(2.25), "2,25||"},
        {core::Variant::fromByte(200), "200||"},
        {core::Variant(day), "|15/01/2026|"},
        {core::Variant(QStringLiteral("texto")), "||texto"},
        {core::Variant::fromAnsiString(QStringLiteral("ansi")), "||ansi"},
    };
    for (const auto& c : cases) {
        // Every case uses key 7, so the row of the previous one is removed first and exactly one
        // is left to compare.
        session::LimpaClausulaIn(7);
        session::InsereClausulaIn(7, c.value);
        EXPECT_EQ(stagedRows(7), QString::fromLatin1(c.row)) << c.row;
    }
}

TEST_P(Routines, InsereClausulaInRefusesOtherTypesBeforeTouchingTheDatabase) {
    // A 64-bit integer is refused although the ordinary integer 5102 is accepted: the choice goes
    // by the variant's type and not by whether the value would fit.
    const core::Variant refused[] = {core::Variant(true), core::Variant(), core::Variant::null(),
                                     core::Variant(qint64(5)),
                                     core::Variant::fromBytes(QByteArray("x"))};
    for (const core::Variant& value : refused) {
        try {
            session::InsereClausulaIn(7, value);
            // ADD_FAILURE() records and goes on, so the remaining types are still tried.
            ADD_FAILURE() << "accepted type " << value.typeCode();
        } catch (const core::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Tipo de dado inválido!"));
        }
    }
    // Checked after all refusals: none of them may have opened the connection.
    EXPECT_FALSE(module_.Database1->connected());
}

TEST_P(Routines, LimpaClausulaInClearsOnlyItsKey) {
    session::InsereClausulaIn(1, core::Variant(10));
    session::InsereClausulaIn(1, core::Variant(20));
    session::InsereClausulaIn(2, core::Variant(30));
    session::LimpaClausulaIn(1);
    EXPECT_EQ(stagedRows(1), QString());
    EXPECT_EQ(stagedRows(2), QStringLiteral("30||"));
}

TEST_P(Routines, LeParametrosSessaoConsumesTheStagedParametersInOrder) {
    // Staged out of order on purpose: LANGUAGE has order 1 and must come first although it is
    // inserted second. The "*BDE*" prefix marks the rows to read and is cut from the names in the
    // result.
    stageSession(QStringLiteral("*BDE*USER NAME"), 2, QStringLiteral("VAREK"));
    stageSession(QStringLiteral("*BDE*LANGUAGE"), 1, QStringLiteral("3"));
    // Without the prefix this row must be neither returned nor deleted. Its order of 0 would put
    // it at the front if it were read by mistake.
    stageSession(QStringLiteral("OTHER"), 0, QStringLiteral("kept"));
    EXPECT_EQ(session::LeParametrosSessao(), QStringLiteral("LANGUAGE=3\nUSER NAME=VAREK\n"));
    // The first call removed the rows it returned, so a second finds nothing.
    EXPECT_EQ(session::LeParametrosSessao(), QString());
    EXPECT_EQ(session::RetornaCampo(QStringLiteral("varek.varek_session"),
                                    QStringLiteral("c_value"), QStringLiteral("name"), {},
                                    core::Variant(QStringLiteral("OTHER")))
                  .toString(),
              QStringLiteral("kept"));
}

TEST_P(Routines, EmpresaAtualIsAnInteger) {
    // Company 3 is not the default of 1, so the value read back must come from this call.
    module_.SetEmpresa(3);
    const core::Variant company = session::EmpresaAtual();
    EXPECT_EQ(company.type(), core::VarType::Integer);
    EXPECT_EQ(company.toInt(), 3);
}

// Repeats every Routines test for each backend listed, with the backend's name in the test name.
INSTANTIATE_TEST_SUITE_P(Backends, Routines, testpg::backends(), testpg::backendName);

} // namespace
