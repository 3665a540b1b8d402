#pragma once
// TF_Consult_Form5: the consultation window of the form family.

#include "single_form.h"

#include <memory>

class QPrinter;

namespace forms {

/// A single form with search, details, print and chart buttons, and ordering of a grid by a
/// click on a column title. b_detalhe, b_imprime and b_grafico (hidden) do nothing here;
/// descendants bind them.
class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    /// The marker lines of an orderable statement.
    static constexpr char kWhereMarker[] = "/* Clausula WHERE */";
    static constexpr char kOrderByMarker[] = "/* Clausula ORDER BY */";

    explicit TF_Consult_Form5(QWidget* parent = nullptr);
    ~TF_Consult_Form5() override;

    /// Sets the window's active control to none, so the focused control's exit handling runs
    /// here (a numeric edit's range check may end the search with the silent abort).
    /// Descendants call it first.
    virtual void B_LocalizaClick(QObject* sender);

    /// Orders the grid's query (a db::Query shown through a db::QueryModel) by the field of a
    /// column, ascending: removes the last ORDER BY marker line and every line after it (or,
    /// without one, appends the WHERE marker line), appends the ORDER BY marker line and
    /// `ORDER BY "FIELD"`, and opens the query. The wait cursor shows meanwhile. Connect it to
    /// the grid's title clicks under core::guarded.
    void CliqueTitulo(QTableView* grid, int column);

    QWidget* ToolButton1;
    TSpeedButton* B_Localiza;
    TSpeedButton* b_detalhe;
    TSpeedButton* b_imprime;
    TSpeedButton* b_grafico;
    /// The print set-up of descendants (ui::printSetupDialog).
    std::unique_ptr<QPrinter> PrintDialog1;
};

} // namespace forms
