// Accounting posting and the inconsistency package, on the file and on a server.
#include "platform/db/connection.h"
#include "support/erpdb_fixture.h"

#include <gtest/gtest.h>

namespace erpdb::test {
namespace {

using testpg::Backend;

// Runs the accounting posting procedures as PL/SQL blocks over client connections and reads back
// the tables they write, once per backend. The fixture builds an ErpDatabase for each test; post()
// and errorOf() turn the outcome of a block into a text that is empty on success, and text()
// fetches a value to compare. What a failed posting finds stays pending in the package state of
// its session, so posting, recording, counting and zeroing go through one connection, in that
// order.
const QString kGrava =
    QStringLiteral("BEGIN VAREK_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;");
const QString kZera =
    QStringLiteral("BEGIN VAREK_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA; END;");
const QString kCount =
    QStringLiteral("SELECT COUNT(*) FROM VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO");

class Posting : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        erp_ = std::make_unique<ErpDatabase>(GetParam());
        // The fixture is built first and then asked for the reason, so a backend without its
        // server is skipped rather than reported as a failure.
        VAREK_SKIP_WITHOUT_SERVER(erp_->serverUnavailable());
    }
    ErpDatabase& erp() { return *erp_; }
    // The key is formatted straight into the block. It is the note's key, not the number printed
    // on the note.
    static QString post(db::Connection& c, qint64 note) {
        return ErpDatabase::errorOf(
            c, QStringLiteral("BEGIN VAREK_FIS.PKG_CONTABILIZACAO.CONTABILIZA_NOTA(%1); END;")
                   .arg(note));
    }
    static QString text(db::Connection& c, const QString& sql) { return ErpDatabase::text(c, sql); }

private:
    std::unique_ptr<ErpDatabase> erp_;
};

TEST_P(Posting, AFailedPostingLeavesPendingInconsistenciesUntilZeroed) {
    const qint64 note = erp().addFailingPostingNote();
    auto connection = erp().connect();
    db::Connection& c = *connection;
    const QString error = post(c, note);
    // The message names the note by its number, which lies 9000 above its key here: key 1 reads as
    // 9001.
    EXPECT_EQ(error, QStringLiteral("ORA-20100: CTB_ONLINE - Inconsistências na contabilização da "
                                    "nota de entrada %1.")
                         .arg(9000 + note));
    // The failed posting itself leaves no row in the table; a row appears once GRAVA runs in the
    // same session.
    EXPECT_EQ(text(c, kCount), QStringLiteral("0"));

    EXPECT_EQ(ErpDatabase::errorOf(c, kGrava), QString());
    EXPECT_EQ(text(c, kCount), QStringLiteral("1"));
    // CHAVE carries the key and DOCUMENTO the number, so key 1 gives "1|NOTA ENTRADA|9001|...".
    EXPECT_EQ(text(c, QStringLiteral("SELECT CHAVE || '|' || ESPECIE || '|' || DOCUMENTO || '|' || "
                                     "DESCRICAO_ERRO || '|' || TO_CHAR(DATA, 'YYYY-MM-DD') "
                                     "FROM VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO")),
              QStringLiteral("%1|NOTA ENTRADA|%2|CFOP 1111 inativo ou não é de entrada.|2026-01-10")
                  .arg(note)
                  .arg(9000 + note));

    // Another session sees none of it.
    auto other = erp().connect();
    EXPECT_EQ(text(*other, kCount), QStringLiteral("0"));

    // Zeroing clears the package state: recording again adds nothing.
    EXPECT_EQ(ErpDatabase::errorOf(c, kZera), QString());
    // The row recorded earlier goes first, so that a row counted after the next GRAVA could come
    // from nowhere but the package state.
    EXPECT_EQ(ErpDatabase::errorOf(
                  c, QStringLiteral("DELETE FROM VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO")),
              QString());
    EXPECT_EQ(ErpDatabase::errorOf(c, kGrava), QString());
    EXPECT_EQ(text(c, kCount), QStringLiteral("0"));
}

TEST_P(Posting, ASoundNoteIsPostedByCfop) {
    const qint64 note = erp().addFailingPostingNote();
    auto connection = erp().connect();
    // CFOP 1111 is what makes the fixture's note fail; moving the tax lines to 1102 before posting
    // removes the cause.
    ErpDatabase::run(*connection, QStringLiteral("UPDATE VAREK_MAT.TRIBUTACAO_ENTRADA SET "
                                                 "CODIGO_NATUREZA_OPERACAO = 1102"));
    EXPECT_EQ(post(*connection, note), QString());
    EXPECT_EQ(text(*connection, QStringLiteral("SELECT CODIGO_NATUREZA_OPERACAO || ':' || VALOR "
                                               "FROM VAREK_FIS.LANCAMENTO_CONTABIL")),
              QStringLiteral("1102:100"));
    // Recording after a sound posting succeeds and adds no row.
    EXPECT_EQ(ErpDatabase::errorOf(*connection, kGrava), QString());
    EXPECT_EQ(text(*connection, kCount), QStringLiteral("0"));
}

TEST_P(Posting, AMissingNoteIsAnApplicationError) {
    auto connection = erp().connect();
    // No note is added in this test, so the message can carry just the key that was passed in.
    EXPECT_EQ(post(*connection, 404),
              QStringLiteral("ORA-20001: Nota de entrada 404 não encontrada."));
}

INSTANTIATE_TEST_SUITE_P(Backends, Posting, testpg::backends(), testpg::backendName);

} // namespace
} // namespace erpdb::test
