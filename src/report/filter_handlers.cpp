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
    param.setAsDate(core::DateTime());
    param.clear();
}

// A memo line as a CFOP code: a positive whole number within the integer range.
double cfopCode(const QString& line) {
    const long long code = core::textToInt(line);
    if (code < 1 || code > std::numeric_limits<int>::max())
        throw core::ConversionError(QStringLiteral("'%1' is not a valid CFOP code").arg(line));
    return static_cast<double>(code);
}

} // namespace

void TF_RConferenciaAnaliticaEntradas::FormShow(QObject* sender) {
    forms::TF_Print_Form5::FormShow(sender);
    UltimaNota = 0;
    ReadCompanies();
    SetCodigoEmpresa(0);
    const core::DateTime today = core::DateTime::today();
    cxDateEdit1->SetDate(today);
    cxDateEdit2->SetDate(today);
    cxEdtDataBase->setVisible(CheckBox1->isChecked());
}

void TF_RConferenciaAnaliticaEntradas::ReadCompanies() {
    Q_Empresa->close();
    Q_Empresa->open();
    DBLookupComboBox1->clear();
    for (Q_Empresa->first(); !Q_Empresa->eof(); Q_Empresa->next()) {
        DBLookupComboBox1->addItem(Q_Empresa->field(1).asString(), Q_Empresa->field(0).asFloat());
    }
}

double TF_RConferenciaAnaliticaEntradas::CodigoEmpresa() const {
    const QVariant key = DBLookupComboBox1->currentData();
    return key.isValid() ? key.toDouble() : 0.0;
}

bool TF_RConferenciaAnaliticaEntradas::SetCodigoEmpresa(double codigo) {
    const int index = DBLookupComboBox1->findData(codigo);
    DBLookupComboBox1->setCurrentIndex(index);
    return index >= 0;
}

void TF_RConferenciaAnaliticaEntradas::B_VisualizaClick(QObject* sender) {
    forms::TF_Print_Form5::B_VisualizaClick(sender);
    UltimaNota = 0;
    TotalValorContabil = 0;
    valida_data(cxDateEdit1->Text(), cxDateEdit2->Text());
    FiltraCFOP = 0;
    StageCfops([this] { FiltraCFOP = 1; });
    EmiteRelatorio(sender);
}

void TF_RConferenciaAnaliticaEntradas::B_ImprimeClick(QObject* sender) {
    B_VisualizaClick(sender);
}

void TF_RConferenciaAnaliticaEntradas::NumEdit2KeyDown(forms::TNumEdit&, int& key,
                                                       Qt::KeyboardModifiers) {
    if (key == kF3)
        sbFornecedor->click();
}

void TF_RConferenciaAnaliticaEntradas::NumEdit3KeyDown(forms::TNumEdit&, int& key,
                                                       Qt::KeyboardModifiers) {
    if (key == kF3)
        sbCategoria->click();
}

void TF_RConferenciaAnaliticaEntradas::NumEdit5KeyDown(forms::TNumEdit&, int& key,
                                                       Qt::KeyboardModifiers) {
    if (key == kF3)
        sbNota->click();
}

void TF_RConferenciaAnaliticaEntradas::MemoCfopKeyDown(QObject*, int key, Qt::KeyboardModifiers) {
    if (key == kF3)
        B_Cfop->click();
}

core::Variant TF_RConferenciaAnaliticaEntradas::Pesquisa(const QString& sql, int defaultOperator) {
    auto* dialog = qobject_cast<lookup::TF_PesquisaGlobal5*>(session::F_PesquisaGlobal5.data());
    if (!dialog)
        throw core::Error(QStringLiteral("F_PesquisaGlobal5 não está disponível."));
    return dialog->Open(sql, 1, 2, defaultOperator, lookup::pgWordSearch, QString());
}

void TF_RConferenciaAnaliticaEntradas::TakeFocus(QWidget* target) {
    QWidget* active = focusWidget();
    if (active == target)
        return;
    if (auto* edit = qobject_cast<forms::TNumEdit*>(active); edit && edit->hasFocus())
        edit->ReleaseFocus();
    target->setFocus(Qt::OtherFocusReason);
}

void TF_RConferenciaAnaliticaEntradas::sbFornecedorClick(QObject*) {
    TakeFocus(NumEdit2);
    const core::Variant chosen = Pesquisa(filtros::pesquisaFornecedor(), kContendo);
    if (!chosen.isMissing())
        NumEdit2->SetValue(chosen.toFloat());
    NumEdit2Exit(*NumEdit2);
}

void TF_RConferenciaAnaliticaEntradas::sbCategoriaClick(QObject*) {
    TakeFocus(NumEdit3);
    const core::Variant chosen = Pesquisa(filtros::pesquisaCategoria(), kContendo);
    if (!chosen.isMissing())
        NumEdit3->SetValue(chosen.toFloat());
    NumEdit3Exit(*NumEdit3);
}

void TF_RConferenciaAnaliticaEntradas::sbNotaClick(QObject*) {
    TakeFocus(NumEdit5);
    valida_data(cxDateEdit1->Text(), cxDateEdit2->Text());
    filtros::FiltroNotas filtro;
    filtro.codigoEmpresa = CodigoEmpresa();
    filtro.codigoFornecedor = NumEdit2->Value();
    filtro.codigoCategoria = NumEdit3->Value();
    filtro.dataInicial = cxDateEdit1->Date().value();
    filtro.dataFinal = cxDateEdit2->Date().value();
    const core::Variant chosen = Pesquisa(filtros::pesquisaNota(filtro), kContendo);
    if (!chosen.isMissing())
        NumEdit5->SetValue(chosen.toFloat());
    NumEdit5Exit(*NumEdit5);
}

void TF_RConferenciaAnaliticaEntradas::B_CfopClick(QObject*) {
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
    session::LimpaClausulaIn(kChaveCfop);
    for (const double code : codes) {
        session::InsereClausulaIn(kChaveCfop, core::Variant(code));
        if (staged)
            staged();
    }
}

void TF_RConferenciaAnaliticaEntradas::NumEdit2Exit(forms::TNumEdit&) {
    const long double codigo = NumEdit2->Value();
    if (codigo == 0) {
        Label9->setText(QStringLiteral("< Todos >"));
    } else {
        Label9->setText(lookupText(QStringLiteral("VAREK_MAT.FORNECEDOR"),
                                   QStringLiteral("RAZAO_SOCIAL"),
                                   QStringLiteral("CODIGO_FORNECEDOR"), codigo));
        if (Label9->text().isEmpty())
            Label9->setText(lookupText(QStringLiteral("VAREK_FIN.CLIENTE"),
                                       QStringLiteral("RAZAO_SOCIAL"),
                                       QStringLiteral("CODIGO_CLIENTE"), codigo));
    }
    if (Label9->text().isEmpty()) {
        MessageDlg(QStringLiteral("Fornecedor não Cadastrado!"), Icon::Error, ui::Ok);
        NumEdit2->setFocus(Qt::OtherFocusReason);
    }
}

void TF_RConferenciaAnaliticaEntradas::NumEdit3Exit(forms::TNumEdit&) {
    const long double categoria = NumEdit3->Value();
    if (categoria == 0) {
        Label10->setText(QStringLiteral("< Todas >"));
        return;
    }
    const QString table = QStringLiteral("VAREK_MAT.CATEGORIA_NOTA_ENTRADA");
    const QString key = QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA");
    const QString flag =
        lookupText(table, QStringLiteral("UTILIZA_PERMISSAO_USUARIO"), key, categoria);
    if (flag.isEmpty()) {
        MessageDlg(QStringLiteral("Atenção! Categoria Incorreta ou não Cadastrada, verifique!"),
                   Icon::Warning, ui::Ok);
        NumEdit3->setFocus(Qt::OtherFocusReason);
        core::abortSilently();
    }
    if (core::textToFloat(flag) == 1) {
        db::Query permissao;
        permissao.setDatabaseName(QString::fromLatin1(session::TDataModule_Library::kDatabaseName));
        permissao.setSql(filtros::permissaoCategoria());
        permissao.paramByName(QStringLiteral("sequencial_categoria_entrada"))
            .setAsFloat(static_cast<double>(core::textToFloat(NumEdit3->text())));
        permissao.open();
        if (permissao.isEmpty()) {
            MessageDlg(QStringLiteral("Usuário sem permissão para visualizar Entradas efetuadas "
                                      "na categoria selecionada: ") +
                           NumEdit3->text(),
                       Icon::Warning, ui::Ok);
            core::abortSilently();
        }
    }
    Label10->setText(lookupText(table, QStringLiteral("DESCRICAO"), key, categoria));
}

void TF_RConferenciaAnaliticaEntradas::NumEdit5Exit(forms::TNumEdit&) {
    const long double nota = NumEdit5->Value();
    db::Query check;
    check.setDatabaseName(QString::fromLatin1(session::TDataModule_Library::kDatabaseName));
    check.setSql(filtros::verificaNota());
    check.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(CodigoEmpresa());
    check.paramByName(QStringLiteral("codigo_fornecedor"))
        .setAsFloat(static_cast<double>(NumEdit2->Value()));
    check.paramByName(QStringLiteral("codigo_categoria"))
        .setAsFloat(static_cast<double>(NumEdit3->Value()));
    check.paramByName(QStringLiteral("nota_entrada")).setAsFloat(static_cast<double>(nota));
    bindDateOrNull(check.paramByName(QStringLiteral("data_inicial")), *cxDateEdit1);
    bindDateOrNull(check.paramByName(QStringLiteral("data_final")), *cxDateEdit2);
    check.open();
    if (nota == 0) {
        Label12->setText(QStringLiteral("< Todas >"));
        return;
    }
    if (check.isEmpty()) {
        MessageDlg(QStringLiteral("Nota fiscal não existe!"), Icon::Error, ui::Ok);
        NumEdit5->setFocus(Qt::OtherFocusReason);
    }
    if (!check.isEmpty() && check.fieldByName(QStringLiteral("CONTADOR")).asFloat() == 1)
        Label12->setText(check.fieldByName(QStringLiteral("Fornecedor")).asString());
    else
        Label12->clear();
}

void TF_RConferenciaAnaliticaEntradas::CheckBox1Click(QObject*) {
    cxEdtDataBase->setVisible(CheckBox1->isChecked());
}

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
    if (inicio > fim) {
        MessageDlg(QStringLiteral("A Data inicial não pode ser maior que a data final!"),
                   Icon::Error, ui::Ok);
        core::abortSilently();
    }
}

FilterValues TF_RConferenciaAnaliticaEntradas::Filtros() const {
    FilterValues v;
    v.codigoEmpresa = CodigoEmpresa();
    v.codigoFornecedor = static_cast<double>(NumEdit2->Value());
    v.notaEntrada = static_cast<double>(NumEdit5->Value());
    v.categoriaEntrada = static_cast<double>(NumEdit3->Value());
    v.dataInicial = cxDateEdit1->Date();
    v.dataFinal = cxDateEdit2->Date();
    v.filtrarDataCriacao = CheckBox1->isChecked();
    try {
        v.dataCriacao = cxEdtDataBase->Date();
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
    bindFilterParams(query, Filtros());
}

} // namespace report
