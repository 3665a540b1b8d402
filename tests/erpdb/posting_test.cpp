// Accounting posting and the inconsistency package.
#include "platform/db/connection.h"
#include "sql_helpers.h"
#include "support/erpdb_fixture.h"

#include <gtest/gtest.h>

namespace erpdb::test {
namespace {

const QString kGrava =
    QStringLiteral("SELECT VAREK_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()");
const QString kZera =
    QStringLiteral("SELECT VAREK_FIS__PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA()");
const QString kCount =
    QStringLiteral("SELECT COUNT(*) FROM \"VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO\"");

QString post(sqlite3* c, qint64 note) {
    return errorOf(
        c, QStringLiteral("SELECT VAREK_FIS__PKG_CONTABILIZACAO__CONTABILIZA_NOTA(%1)").arg(note));
}

TEST(Posting, AFailedPostingLeavesPendingInconsistenciesUntilZeroed) {
    ErpDatabase erp;
    const qint64 note = erp.addFailingPostingNote();
    auto connection = erp.connect();
    sqlite3* c = connection->sqlite();
    const QString error = post(c, note);
    EXPECT_TRUE(error.contains(QStringLiteral("CTB_ONLINE"))) << error.toStdString();
    EXPECT_TRUE(error.startsWith(QStringLiteral("ORA-20100: "))) << error.toStdString();
    EXPECT_EQ(scalar(c, kCount), QVariant(qint64(0)));

    EXPECT_EQ(errorOf(c, kGrava), QString());
    EXPECT_EQ(scalar(c, kCount), QVariant(qint64(1)));
    EXPECT_EQ(
        scalar(c, QStringLiteral("SELECT CHAVE || '|' || ESPECIE || '|' || DOCUMENTO || '|' || "
                                 "DESCRICAO_ERRO || '|' || DATA "
                                 "FROM \"VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO\"")),
        QVariant(
            QStringLiteral(
                "%1|NOTA ENTRADA|%2|CFOP 1111 inativo ou não é de entrada.|2026-01-10 00:00:00")
                .arg(note)
                .arg(9000 + note)));

    // Another session sees none of it.
    auto other = erp.connect();
    EXPECT_EQ(scalar(other->sqlite(), kCount), QVariant(qint64(0)));

    // Zeroing clears the package state: recording again adds nothing.
    EXPECT_EQ(errorOf(c, kZera + QStringLiteral(
                                     "; DELETE FROM \"VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO\"")),
              QString());
    EXPECT_EQ(errorOf(c, kGrava), QString());
    EXPECT_EQ(scalar(c, kCount), QVariant(qint64(0)));
}

TEST(Posting, ASoundNoteIsPostedByCfop) {
    ErpDatabase erp;
    const qint64 note = erp.addFailingPostingNote();
    erp.exec(QStringLiteral(
        "UPDATE \"VAREK_MAT.TRIBUTACAO_ENTRADA\" SET CODIGO_NATUREZA_OPERACAO = 1102"));
    auto connection = erp.connect();
    EXPECT_EQ(post(connection->sqlite(), note), QString());
    EXPECT_EQ(scalar(erp.admin(), QStringLiteral("SELECT CODIGO_NATUREZA_OPERACAO || ':' || VALOR "
                                                 "FROM \"VAREK_FIS.LANCAMENTO_CONTABIL\""))
                  .toString(),
              QStringLiteral("1102:100"));
    EXPECT_EQ(errorOf(connection->sqlite(), kGrava), QString());
    EXPECT_EQ(scalar(connection->sqlite(), kCount), QVariant(qint64(0)));
}

TEST(Posting, AMissingNoteIsAnApplicationError) {
    ErpDatabase erp;
    auto connection = erp.connect();
    EXPECT_EQ(post(connection->sqlite(), 404),
              QStringLiteral("ORA-20001: Nota de entrada 404 não encontrada."));
}

} // namespace
} // namespace erpdb::test
