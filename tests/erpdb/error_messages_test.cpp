/*
 * Checks how erpdb::mensagemErro turns a raw database error into text for a user, one pair of raw
 * and expected text per case. Some ORA codes get a Portuguese sentence, even when another line
 * precedes them. The ORA-20100 case keeps its own message and loses the ORA-06512 line after it;
 * ORA-12899 loses just its prefix, and text without a code is trimmed.
 */
#include "error_messages.h"

#include <gtest/gtest.h>

namespace {

struct MessageCase {
    const char* raw;
    const char* expected;
};

class MensagemErro : public testing::TestWithParam<MessageCase> {};

TEST_P(MensagemErro, GivesTheReadableText) {
    EXPECT_EQ(erpdb::mensagemErro(QString::fromUtf8(GetParam().raw)).toStdString(),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MensagemErro,
    testing::Values(
        MessageCase{"ORA-00942: table or view does not exist",
                    "Tabela ou visão inexistente ou sem permissão de acesso."},
        MessageCase{"General SQL error.\nORA-01722: invalid number", "Número inválido."},
        MessageCase{"ORA-01017: invalid username/password; logon denied",
                    "Usuário ou senha inválidos. Acesso negado."},
        MessageCase{"ORA-20100: CTB_ONLINE - Inconsistências na nota 12.\nORA-06512: at line 1",
                    "CTB_ONLINE - Inconsistências na nota 12."},
        MessageCase{"ORA-12899: value too large for column", "value too large for column"},
        MessageCase{"  Tipo de dado inválido!  ", "Tipo de dado inválido!"}, MessageCase{"", ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

} // namespace
