/*
 * Answers small questions to the database and moves staged values in and out of it. The functions
 * share no state in this process; what links them lives on the server, namely the session's
 * current company and the rows of VAREK.CLAUSULA_IN and varek_session. InsereClausulaIn only adds
 * rows, so a caller that reuses a key runs LimpaClausulaIn first, or the old values stay in the
 * list. Values are bound as parameters, while RetornaCampo also puts its callers' names and
 * condition into the statement.
 */
#include "routines.h"

#include "platform/core/errors.h"
#include "platform/db/query.h"

namespace session {

namespace {

// A temporary query on the library's database; freed by its scope on every path.
class TempQuery : public db::Query {
public:
    explicit TempQuery(const QString& databaseName = QStringLiteral("Data_Base")) {
        setDatabaseName(databaseName);
    }
};

} // namespace

core::Variant RetornaCampo(const QString& Tabela, const QString& Campo, const QString& CampoChave,
                           const QString& Condicao, const core::Variant& Chave) {
    TempQuery query(QStringLiteral("data_base"));
    query.clearSql();
    // Table T, field F, key K and condition X = 2 give SELECT F FROM T WHERE K = :1 followed by
    // AND (X = 2). The parentheses keep an OR inside the condition from bypassing the key
    // comparison.
    query.addSql(QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM ") + Tabela +
                 QStringLiteral(" WHERE ") + CampoChave + QStringLiteral(" = :1"));
    if (!Condicao.isEmpty())
        query.addSql(QStringLiteral("AND (") + Condicao + QStringLiteral(")"));
    query.paramByName(QStringLiteral("1")).setAsString(Chave.toString());
    query.open();
    // A missing row returns Null here. A row whose field is empty goes through asVariant below, so
    // a caller cannot count on Null to mean that no row exists.
    if (query.isEmpty())
        return core::Variant::null();
    return query.field(0).asVariant();
}

core::DateTime DataHoraServidor() {
    TempQuery query;
    // The quotes keep the mixed case of the alias, which Oracle would otherwise fold to DATA.
    query.setSqlText(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    query.open();
    const core::DateTime now = query.fieldByName(QStringLiteral("Data")).asDateTime();
    query.close();
    return now;
}

core::Variant EmpresaAtual() {
    TempQuery query;
    query.setSqlText(QStringLiteral("select VAREK.PKG_VAREK.Get_Empresa EMPRESA from dual"));
    query.open();
    return core::Variant(
        static_cast<int>(query.fieldByName(QStringLiteral("EMPRESA")).asInteger()));
}

QString NomeEmpresaPorCodigo(double Codigo) {
    // Codes 0 and below stand for all companies, so a report header gets its text without a query.
    if (Codigo <= 0)
        return QStringLiteral("<Todas>");
    TempQuery query;
    query.setSqlText(QStringLiteral(
        "select RAZAO_SOCIAL NOME from VAREK_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    query.paramByName(QStringLiteral("empresa")).setAsFloat(Codigo);
    query.open();
    if (query.isEmpty())
        return {};
    // Every letter, accented ones included: the name prints in a Portuguese header.
    return query.fieldByName(QStringLiteral("NOME")).asString().toUpper();
}

QImage LogotipoEmpresa() {
    try {
        TempQuery query;
        query.addSql(QStringLiteral("SELECT LOGOTIPO FROM VAREK_FIS.EMPRESA"));
        // The server takes the company from its own session state, so the logo follows the last
        // SET_EMPRESA and needs no parameter.
        query.addSql(QStringLiteral(" WHERE CODIGO_EMPRESA = VAREK.PKG_VAREK.GET_EMPRESA"));
        query.open();
        if (query.isEmpty())
            return {};
        const db::Field& logo = query.fieldByName(QStringLiteral("LOGOTIPO"));
        if (logo.isNull())
            return {};
        QImage image;
        // Naming the format makes Qt decode the data as a bitmap; content of another kind fails to
        // load and gives the null image.
        if (!image.loadFromData(logo.asBlob(), "BMP"))
            return {};
        return image;
    } catch (...) {
        // A logo is decoration: the report prints without it.
        return {};
    }
}

void LimpaClausulaIn(int Chave) {
    TempQuery query;
    query.setSqlText(QStringLiteral("DELETE VAREK.CLAUSULA_IN WHERE CHAVE = :Chave"));
    query.paramByName(QStringLiteral("Chave")).setAsInteger(Chave);
    query.execSql();
}

void InsereClausulaIn(int Chave, const core::Variant& Valor) {
    QString column;
    // Chooses the column from the value's type before a query exists, so an unsupported type, Null
    // included, throws without reaching the database. An Integer 42 goes to NUMERO, and the pieces
    // join to INSERT INTO VAREK.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS ).
    switch (Valor.type()) {
    case core::VarType::SmallInt:
    case core::VarType::Integer:
    case core::VarType::Single:
    case core::VarType::Double:
    case core::VarType::Currency:
    case core::VarType::Byte:
        column = QStringLiteral("NUMERO ) ");
        break;
    case core::VarType::Date:
        column = QStringLiteral("DATA )");
        break;
    case core::VarType::String:
    case core::VarType::UString:
        column = QStringLiteral("CARACTER ) ");
        break;
    default:
        throw core::Error(QStringLiteral("Tipo de dado inválido!"));
    }
    TempQuery query;
    query.addSql(QStringLiteral("INSERT INTO VAREK.CLAUSULA_IN ( CHAVE , "));
    query.addSql(column);
    query.addSql(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    query.paramByName(QStringLiteral("CHAVE")).setAsInteger(Chave);
    // Bound as text for each of the three columns, so the server converts it to the column's type;
    // number and date text must therefore suit the session's NLS settings.
    query.paramByName(QStringLiteral("DADOS")).setAsString(Valor.toString());
    query.execSql();
}

QString LeParametrosSessao() {
    TempQuery query(QStringLiteral("data_base"));
    query.setSqlText(QStringLiteral(
        "select * from varek.varek_session where name like '*BDE*%' order by n_value"));
    query.open();
    // A line break inside a staged name or value would add a parameter of its own.
    const auto oneLine = [](QString staged) {
        // Works on its own copy of the text. Each character is replaced separately, so a CR LF
        // pair becomes two blanks.
        return staged.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
    };
    QString text;
    for (; !query.eof(); query.next()) {
        // A row named *BDE*USER NAME with the value X becomes the line USER NAME=X. The asterisks
        // in the SQL pattern are literal; only the percent sign is a wildcard there.
        const QString name =
            query.fieldByName(QStringLiteral("name")).asString().remove(QStringLiteral("*BDE*"));
        text += oneLine(name) + QLatin1Char('=') +
                oneLine(query.fieldByName(QStringLiteral("c_value")).asString()) +
                QLatin1Char('\n');
    }
    // The result set is closed before the same query object takes the DELETE. An error while
    // reading leaves the function before this point, so the staged rows are not deleted.
    query.close();
    query.setSqlText(QStringLiteral("delete varek.varek_session where name like '*BDE*%'"));
    query.execSql();
    return text;
}

} // namespace session
