/*
 * Provides a query window's toolbar and sorting by a clicked column title. The constructor adds
 * the buttons to the base form and connects only the search button. CliqueTitulo goes from the
 * grid through its model to the query, rewrites the end of the SQL text and opens the query again.
 */
#include "consult_form.h"

#include "form_parts.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/db/query_model.h"

#include <QApplication>
#include <QPrinter>

namespace forms {

namespace {

// Restores the cursor on every path out.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack, so a copy would restore once too often.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Doubles inner quotes as SQL requires: a"b becomes "a""b". Quoting also makes the name
// case-sensitive in Oracle, so it must be spelled as the database reports it.
QString quotedIdentifier(QString name) {
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent)
    : TF_Single_Form5(parent), PrintDialog1(std::make_unique<QPrinter>()) {
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    ToolButton1 = AddDivider(QStringLiteral("ToolButton1"), 8);
    B_Localiza = AddToolButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                               QStringLiteral("Localiza um registro"));
    b_detalhe = AddToolButton(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                              QStringLiteral("Exibir detalhes do item selecionado"));
    b_imprime = AddToolButton(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir os dados da consulta"));
    b_grafico = AddToolButton(QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                              QStringLiteral("Exibir o gráfico da consulta"));
    b_grafico->setVisible(false);

    B_Localiza->OnClick = [this](QObject* sender) {
        B_LocalizaClick(sender);
    };
}

TF_Consult_Form5::~TF_Consult_Form5() = default;

void TF_Consult_Form5::B_LocalizaClick(QObject*) {
    parts::releaseFocus(this);
}

void TF_Consult_Form5::CliqueTitulo(QTableView* grid, int column) {
    WaitCursor wait;
    auto* model = grid ? qobject_cast<db::QueryModel*>(grid->model()) : nullptr;
    db::Query* query = model ? model->query() : nullptr;
    const int fieldIndex = model ? model->fieldIndex(column) : -1;
    // Also covers a null grid and a model of another type. It throws before the SQL is touched.
    if (!query || fieldIndex < 0)
        throw core::Error(QStringLiteral("The grid shows no query column %1").arg(column));
    const QString fieldName = query->field(fieldIndex).fieldName();

    QStringList lines = query->sql();
    qsizetype marker = -1;
    // Searches from the end for the last marker line. On the first click there is none, so both
    // markers and the ORDER BY are appended. On later clicks everything from the order marker on
    // is cut and written again, so the text doesn't grow. Anything placed after that marker is
    // lost.
    for (qsizetype i = lines.size() - 1; i >= 0 && marker < 0; --i)
        if (lines.at(i).contains(QLatin1String(kOrderByMarker)))
            marker = i;
    if (marker >= 0)
        lines.erase(lines.begin() + marker, lines.end());
    else
        lines.append(QLatin1String(kWhereMarker));
    lines.append(QLatin1String(kOrderByMarker));
    lines.append(QStringLiteral("ORDER BY ") + quotedIdentifier(fieldName));
    query->setSql(lines);
    query->open();
}

} // namespace forms
