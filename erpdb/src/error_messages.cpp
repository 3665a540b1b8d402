/*
 * Turns a raw database error into text a user can read. mensagemErro extracts the first Oracle
 * code and its message from the raw text, then either keeps that message or looks the code up in
 * the table from readableTexts. The table is built once, on first use, and is only read
 * afterwards.
 */
#include "error_messages.h"

#include <QHash>
#include <QRegularExpression>

namespace erpdb {

// Keys are plain numbers without the zeros of the written code, so ORA-00001 is found under 1. The
// reference stays valid because the table is static.
const QHash<int, QString>& readableTexts() {
    static const QHash<int, QString> texts{
        {1, QStringLiteral("Registro duplicado: já existe um registro com esta chave.")},
        {54, QStringLiteral("Registro bloqueado por outro usuário. Tente novamente.")},
        {904, QStringLiteral("Coluna inexistente no comando SQL.")},
        {933, QStringLiteral("Comando SQL encerrado incorretamente.")},
        {936, QStringLiteral("Expressão ausente no comando SQL.")},
        {942, QStringLiteral("Tabela ou visão inexistente ou sem permissão de acesso.")},
        {1017, QStringLiteral("Usuário ou senha inválidos. Acesso negado.")},
        {1031, QStringLiteral("Privilégios insuficientes para executar esta operação.")},
        {1034, QStringLiteral("Banco de dados indisponível.")},
        {1400, QStringLiteral("Campo obrigatório não informado.")},
        {1403, QStringLiteral("Nenhum registro encontrado.")},
        {1438, QStringLiteral("Valor maior que a precisão permitida para o campo.")},
        {1722, QStringLiteral("Número inválido.")},
        {1830, QStringLiteral("Data inválida: o texto é maior que o formato de data.")},
        {1840, QStringLiteral("Data inválida.")},
        {1841, QStringLiteral("Data inválida: o ano deve estar entre -4713 e 9999.")},
        {1843, QStringLiteral("Data inválida: mês inexistente.")},
        {1847, QStringLiteral("Data inválida: dia inexistente no mês.")},
        {1858, QStringLiteral("Data inválida: encontrada letra onde se esperava número.")},
        {1861, QStringLiteral("Data inválida: o texto não corresponde ao formato de data.")},
        {1919, QStringLiteral("Papel (role) inexistente.")},
        {1924, QStringLiteral("Papel (role) não concedido ao usuário.")},
        {1979, QStringLiteral("Senha do papel (role) inválida.")},
        {2290, QStringLiteral("Valor não permitido para o campo.")},
        {2291, QStringLiteral("Registro relacionado não encontrado.")},
        {2292, QStringLiteral("Existem registros dependentes; a exclusão não é permitida.")},
        {3113, QStringLiteral("A conexão com o banco de dados foi perdida.")},
        {3114, QStringLiteral("Sem conexão com o banco de dados.")},
        {6502, QStringLiteral("Valor numérico ou de texto inválido.")},
        {12154, QStringLiteral("Banco de dados não encontrado.")},
        {16000, QStringLiteral("O banco de dados está aberto somente para leitura; esta "
                               "operação precisa gravar nele.")},
    };
    return texts;
}

// "ORA-01400: cannot insert NULL" gives the table's text for 1400, and "ORA-20001: Saldo baixo"
// gives "Saldo baixo". The code may stand anywhere in the text, but it needs five digits and a
// colon; otherwise the text comes back trimmed. The message ends at the line break, so further
// lines of an error stack are dropped.
QString mensagemErro(const QString& raw) {
    static const QRegularExpression oracle(QStringLiteral(R"(ORA-(\d{5}):\s*([^\r\n]*))"));
    const auto match = oracle.match(raw);
    if (!match.hasMatch())
        return raw.trimmed();
    const int code = match.captured(1).toInt();
    const QString ownText = match.captured(2).trimmed();
    // Messages in this range are written by the application itself, so they are shown as they are
    // and the table is not consulted.
    if (code >= 20000 && code <= 20999)
        return ownText;
    // The message's own text is the fallback for a code without an entry; it may be empty.
    return readableTexts().value(code, ownText);
}

} // namespace erpdb
