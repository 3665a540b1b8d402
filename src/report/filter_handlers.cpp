// The report window's filter handlers: defaults, lookups, exit checks, period check and CFOP
// staging.
#include "forms/date_edit.h"
#include "forms/numedit.h"
#include "lookup/pesquisa_global5.h"
#include "platform/core/errors.h"
#include "platform/core/formatting.h"
#include "platform/db/query.h"
#include "rconferencia_analitica_entradas.h"
#include "report/filter_statements.h"
#include "session/data_module.h"
#include "session/globals.h"
#include "session/routines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <limits>

namespace report {

namespace {

using ui::Icon;

constexpr int kF3 = Qt::Key_F3;
// Search operators of the lookup dialog.
constexpr int kIniciado = 1;
constexpr int kContendo = 3;

QString lookupText(const QString& table, const QString& column, const QString& key,
                   long double value) {
    return session::RetornaCampo(table, column, key, {}, core::Variant(static_cast<double>(value)))
        .toString();
}

// The date of a box for a check that must not fail on what is still being typed: Null for a
// blank or partly typed date.
void bindDateOrNull(db::Param& param, const forms::TDateEdit& edit) {
    try {
        if (const auto date = edit.Date()) {
            param.setAsDate(*date);
            return;
        }
    } catch (const core::ConversionError&) {
    }
    // Reached both for a blank box and after a conversion error, so both end as Null; a valid date
    // has already returned.
    param.setAsDate(core::DateTime());
    param.clear();
}

// A memo line as a CFOP code: a positive whole number within the integer range.
double cfopCode(const QString& line) {
    // "1102" gives 1102.0, while "0" and "2147483648" are refused by the range check. Holding the
    // number as long long lets the check see values above the int limit.
    const long long code = core::textToInt(line);
    if (code < 1 || code > std::numeric_limits<int>::max())
        throw core::ConversionError(QStringLiteral("'%1' is not a valid CFOP code").arg(line));
    return static_cast<double>(code);
}

} // namespace

// Puts the window in its starting state each time it is shown. The companies must be read before
// SetCodigoEmpresa, which can only select an entry already in the box.
void TF_RConferenciaAnaliticaEntradas::FormShow(QObject* sender) {
    forms::TF_Print_Form5::FormShow(sender);
    UltimaNota = 0;
    ReadCompanies();
    SetCodigoEmpresa(0);
    const core::DateTime today = core::DateTime::today();
    deDataInicial->SetDate(today);
    deDataFinal->SetDate(today);
    deDataCriacao->setVisible(chkFiltrarDataCriacao->isChecked());
}

// The box is emptied before it is refilled, so showing the window again does not duplicate
// entries. Column 1 is the visible text and column 0 the key that CodigoEmpresa returns.
void TF_RConferenciaAnaliticaEntradas::ReadCompanies() {
    Q_Empresa->close();
    Q_Empresa->open();
    cbEmpresa->clear();
    for (Q_Empresa->first(); !Q_Empresa->eof(); Q_Empresa->next()) {
        cbEmpresa->addItem(Q_Empresa->field(1).asString(), Q_Empresa->field(0).asFloat());
    }
}

double TF_RConferenciaAnaliticaEntradas::CodigoEmpresa() const {
    // With no entry selected currentData is invalid, and the result is 0, which the filters take
    // as all companies.
    const QVariant key = cbEmpresa->currentData();
    return key.isValid() ? key.toDouble() : 0.0;
}

bool TF_RConferenciaAnaliticaEntradas::SetCodigoEmpresa(double codigo) {
    // When no entry has this key, findData gives -1, which clears the selection, and the caller
    // gets false.
    const int index = cbEmpresa->findData(codigo);
    cbEmpresa->setCurrentIndex(index);
    return index >= 0;
}

// Checks the period and stages the memo's CFOPs before producing, so a bad date or memo line ends
// the run before EmiteRelatorio. UltimaNota and TotalValorContabil go back to 0 so that nothing
// carries over from an earlier run.
void TF_RConferenciaAnaliticaEntradas::B_VisualizaClick(QObject* sender) {
    forms::TF_Print_Form5::B_VisualizaClick(sender);
    UltimaNota = 0;
    TotalValorContabil = 0;
    valida_data(deDataInicial->Text(), deDataFinal->Text());
    FiltraCFOP = 0;
    // The callback runs after each insert, so FiltraCFOP becomes 1 only when at least one code was
    // staged; an empty memo leaves it 0. Filtros copies this flag, so it must be settled before
    // the filters are read.
    StageCfops([this] { FiltraCFOP = 1; });
    EmiteRelatorio(sender);
}

void TF_RConferenciaAnaliticaEntradas::B_ImprimeClick(QObject* sender) {
    B_VisualizaClick(sender);
}

void TF_RConferenciaAnaliticaEntradas::edFornecedorKeyDown(forms::TNumEdit&, int& key,
                                                           Qt::KeyboardModifiers) {
    // F3 clicks the search button, so keyboard and mouse go through the same handler; the three
    // key handlers below do likewise.
    if (key == kF3)
        sbFornecedor->click();
}

void TF_RConferenciaAnaliticaEntradas::edCategoriaKeyDown(forms::TNumEdit&, int& key,
                                                          Qt::KeyboardModifiers) {
    if (key == kF3)
        sbCategoria->click();
}

void TF_RConferenciaAnaliticaEntradas::edNotaKeyDown(forms::TNumEdit&, int& key,
                                                     Qt::KeyboardModifiers) {
    if (key == kF3)
        sbNota->click();
}

void TF_RConferenciaAnaliticaEntradas::MemoCfopKeyDown(QObject*, int key, Qt::KeyboardModifiers) {
    if (key == kF3)
        B_Cfop->click();
}

core::Variant TF_RConferenciaAnaliticaEntradas::Pesquisa(const QString& sql, int defaultOperator) {
    // The cast gives null both when no dialog is set and when the object is of another class, and
    // either case raises the error. The search buttons read a missing result as nothing chosen and
    // keep the present value.
    auto* dialog = qobject_cast<lookup::TF_PesquisaGlobal5*>(session::F_PesquisaGlobal5.data());
    if (!dialog)
        throw core::Error(QStringLiteral("F_PesquisaGlobal5 não está disponível."));
    return dialog->Open(sql, 1, 2, defaultOperator, lookup::pgWordSearch, QString());
}

void TF_RConferenciaAnaliticaEntradas::TakeFocus(QWidget* target) {
    // focusWidget names the window's focus child even while the window is inactive, hence the
    // extra hasFocus test before ReleaseFocus.
    QWidget* active = focusWidget();
    if (active == target)
        return;
    if (auto* edit = qobject_cast<forms::TNumEdit*>(active); edit && edit->hasFocus())
        edit->ReleaseFocus();
    target->setFocus(Qt::OtherFocusReason);
}

// Focus moves to the field before the search opens. The exit handler is called directly at the
// end, so the label is refreshed whether or not something was chosen; the category and note
// buttons follow the same pattern.
void TF_RConferenciaAnaliticaEntradas::sbFornecedorClick(QObject*) {
    TakeFocus(edFornecedor);
    const core::Variant chosen = Pesquisa(filtros::pesquisaFornecedor(), kContendo);
    if (!chosen.isMissing())
        edFornecedor->SetValue(chosen.toFloat());
    edFornecedorExit(*edFornecedor);
}

void TF_RConferenciaAnaliticaEntradas::sbCategoriaClick(QObject*) {
    TakeFocus(edCategoria);
    const core::Variant chosen = Pesquisa(filtros::pesquisaCategoria(), kContendo);
    if (!chosen.isMissing())
        edCategoria->SetValue(chosen.toFloat());
    edCategoriaExit(*edCategoria);
}

void TF_RConferenciaAnaliticaEntradas::sbNotaClick(QObject*) {
    TakeFocus(edNota);
    // The period check has to come first: it stops on a blank date, so the value() calls below
    // find a date in both boxes.
    valida_data(deDataInicial->Text(), deDataFinal->Text());
    filtros::FiltroNotas filtro;
    filtro.codigoEmpresa = CodigoEmpresa();
    filtro.codigoFornecedor = edFornecedor->Value();
    filtro.codigoCategoria = edCategoria->Value();
    filtro.dataInicial = deDataInicial->Date().value();
    filtro.dataFinal = deDataFinal->Date().value();
    const core::Variant chosen = Pesquisa(filtros::pesquisaNota(filtro), kContendo);
    if (!chosen.isMissing())
        edNota->SetValue(chosen.toFloat());
    edNotaExit(*edNota);
}

void TF_RConferenciaAnaliticaEntradas::B_CfopClick(QObject*) {
    // The empty callback leaves FiltraCFOP as it is. A bad memo line raises here, before the
    // dialog opens; a code chosen below is only added to the memo and is not staged until the next
    // StageCfops.
    StageCfops({});
    TakeFocus(MemoCfop);
    const core::Variant chosen = Pesquisa(filtros::pesquisaCfop(), kIniciado);
    if (!chosen.isMissing())
        MemoCfop->appendPlainText(chosen.toString());
}

void TF_RConferenciaAnaliticaEntradas::StageCfops(const std::function<void()>& staged) {
    // Every line is read before the list is touched, so a bad line leaves no part of the
    // memo staged.
    QList<double> codes;
    for (const QString& line : MemoCfop->toPlainText().split(QLatin1Char('\n'))) {
        if (!line.isEmpty())
            codes << cfopCode(line);
    }
    // Clearing first means the key holds only this memo's codes; with an empty memo it ends with
    // none.
    session::LimpaClausulaIn(kChaveCfop);
    for (const double code : codes) {
        session::InsereClausulaIn(kChaveCfop, core::Variant(code));
        if (staged)
            staged();
    }
}

void TF_RConferenciaAnaliticaEntradas::edFornecedorExit(forms::TNumEdit&) {
    const long double codigo = edFornecedor->Value();
    if (codigo == 0) {
        lbFornecedor->setText(QStringLiteral("< Todos >"));
    } else {
        lbFornecedor->setText(lookupText(QStringLiteral("VAREK_MAT.FORNECEDOR"),
                                         QStringLiteral("RAZAO_SOCIAL"),
                                         QStringLiteral("CODIGO_FORNECEDOR"), codigo));
        // A code not found among the suppliers is looked up among the customers, so the label can
        // show either.
        if (lbFornecedor->text().isEmpty())
            lbFornecedor->setText(lookupText(QStringLiteral("VAREK_FIN.CLIENTE"),
                                             QStringLiteral("RAZAO_SOCIAL"),
                                             QStringLiteral("CODIGO_CLIENTE"), codigo));
    }
    if (lbFornecedor->text().isEmpty()) {
        MessageDlg(QStringLiteral("Fornecedor não Cadastrado!"), Icon::Error, ui::Ok);
        edFornecedor->setFocus(Qt::OtherFocusReason);
    }
}

// Checks a category in stages: 0 means all and needs no lookup, an unknown code stops, and a
// category flagged 1 also needs a row from the permission query. The description is written last,
// so a refused category does not get its name shown.
void TF_RConferenciaAnaliticaEntradas::edCategoriaExit(forms::TNumEdit&) {
    const long double categoria = edCategoria->Value();
    if (categoria == 0) {
        lbCategoria->setText(QStringLiteral("< Todas >"));
        return;
    }
    const QString table = QStringLiteral("VAREK_MAT.CATEGORIA_NOTA_ENTRADA");
    const QString key = QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA");
    const QString flag =
        lookupText(table, QStringLiteral("UTILIZA_PERMISSAO_USUARIO"), key, categoria);
    if (flag.isEmpty()) {
        MessageDlg(QStringLiteral("Atenção! Categoria Incorreta ou não Cadastrada, verifique!"),
                   Icon::Warning, ui::Ok);
        edCategoria->setFocus(Qt::OtherFocusReason);
        core::abortSilently();
    }
    if (core::textToFloat(flag) == 1) {
        db::Query permissao;
        permissao.setDatabaseName(QString::fromLatin1(session::TDataModule_Library::kDatabaseName));
        permissao.setSql(filtros::permissaoCategoria());
        permissao.paramByName(QStringLiteral("sequencial_categoria_entrada"))
            .setAsFloat(static_cast<double>(core::textToFloat(edCategoria->text())));
        permissao.open();
        // Permission is the mere existence of a row; its contents are not read.
        if (permissao.isEmpty()) {
            MessageDlg(QStringLiteral("Usuário sem permissão para visualizar Entradas efetuadas "
                                      "na categoria selecionada: ") +
                           edCategoria->text(),
                       Icon::Warning, ui::Ok);
            core::abortSilently();
        }
    }
    lbCategoria->setText(lookupText(table, QStringLiteral("DESCRICAO"), key, categoria));
}

void TF_RConferenciaAnaliticaEntradas::edNotaExit(forms::TNumEdit&) {
    const long double nota = edNota->Value();
    db::Query check;
    check.setDatabaseName(QString::fromLatin1(session::TDataModule_Library::kDatabaseName));
    check.setSql(filtros::verificaNota());
    check.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(CodigoEmpresa());
    check.paramByName(QStringLiteral("codigo_fornecedor"))
        .setAsFloat(static_cast<double>(edFornecedor->Value()));
    check.paramByName(QStringLiteral("codigo_categoria"))
        .setAsFloat(static_cast<double>(edCategoria->Value()));
    check.paramByName(QStringLiteral("nota_entrada")).setAsFloat(static_cast<double>(nota));
    bindDateOrNull(check.paramByName(QStringLiteral("data_inicial")), *deDataInicial);
    bindDateOrNull(check.paramByName(QStringLiteral("data_final")), *deDataFinal);
    check.open();
    if (nota == 0) {
        lbNota->setText(QStringLiteral("< Todas >"));
        return;
    }
    if (check.isEmpty()) {
        MessageDlg(QStringLiteral("Nota fiscal não existe!"), Icon::Error, ui::Ok);
        edNota->setFocus(Qt::OtherFocusReason);
    }
    // The name is shown only when CONTADOR is exactly 1; a value of 2, or no row at all, clears
    // the label. The isEmpty test keeps the fields from being read without a row.
    if (!check.isEmpty() && check.fieldByName(QStringLiteral("CONTADOR")).asFloat() == 1)
        lbNota->setText(check.fieldByName(QStringLiteral("Fornecedor")).asString());
    else
        lbNota->clear();
}

void TF_RConferenciaAnaliticaEntradas::chkFiltrarDataCriacaoClick(QObject*) {
    deDataCriacao->setVisible(chkFiltrarDataCriacao->isChecked());
}

// Takes the boxes' texts rather than dates, so a blank box can be recognised and reported before
// anything is parsed. One blank date is enough to stop.
void TF_RConferenciaAnaliticaEntradas::valida_data(const core::Variant& data_inicial,
                                                   const core::Variant& data_final) {
    const QString blank = QString::fromLatin1(forms::TDateEdit::kBlankText);
    if (data_inicial.toString() == blank || data_final.toString() == blank) {
        MessageDlg(QStringLiteral("Data inicial ou data final deve ser preenchida!"), Icon::Error,
                   ui::Ok);
        core::abortSilently();
    }
    const core::DateTime inicio = core::DateTime::fromShortText(data_inicial.toString());
    const core::DateTime fim = core::DateTime::fromShortText(data_final.toString());
    // Equal dates pass, so a one-day period is valid; 02/05 to 01/05 of the same year stops.
    if (inicio > fim) {
        MessageDlg(QStringLiteral("A Data inicial não pode ser maior que a data final!"),
                   Icon::Error, ui::Ok);
        core::abortSilently();
    }
}

FilterValues TF_RConferenciaAnaliticaEntradas::Filtros() const {
    FilterValues v;
    v.codigoEmpresa = CodigoEmpresa();
    v.codigoFornecedor = static_cast<double>(edFornecedor->Value());
    v.notaEntrada = static_cast<double>(edNota->Value());
    v.categoriaEntrada = static_cast<double>(edCategoria->Value());
    v.dataInicial = deDataInicial->Date();
    v.dataFinal = deDataFinal->Date();
    v.filtrarDataCriacao = chkFiltrarDataCriacao->isChecked();
    // Unlike the period dates above, this one may fail to convert: with its filter off,
    // dataCriacao then stays empty and is bound as Null.
    try {
        v.dataCriacao = deDataCriacao->Date();
    } catch (const core::ConversionError&) {
        // Only a filter in use stops the run: the hidden box may keep a half-typed date.
        if (v.filtrarDataCriacao)
            throw;
    }
    v.incluiLivros = cbIncluirLivros->isChecked();
    v.filtraCfop = FiltraCFOP;
    return v;
}

void TF_RConferenciaAnaliticaEntradas::AtribuiFiltros(db::Query& query) const {
    // Filtros finishes before any parameter is bound, so a conversion error there leaves the
    // query's parameters untouched.
    bindFilterParams(query, Filtros());
}

} // namespace report
