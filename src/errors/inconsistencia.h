#pragma once
// TF_ProcessarContabilizacaoInconsistencia: the accounting inconsistency list.

#include "forms/single_form.h"

#include <memory>

class QLabel;

namespace db {
class Query;
class QueryModel;
} // namespace db
namespace reports {
class DataPipeline;
class QueryRowSource;
class Report;
} // namespace reports

namespace errors {

/// Lists the rows of VAREK_FIS.INCONSISTENCIA_CONTABILIZACAO (recorded by the exception
/// window) in a grid with a row count in its footer, and prints them. Q_Inconsistencia opens
/// on "Data_Base" when the window is created; an error of that open leaves the constructor.
class TF_ProcessarContabilizacaoInconsistencia : public forms::TF_Single_Form5 {
    Q_OBJECT
public:
    /// The grid's columns, left to right.
    struct Column {
        const char* field;
        const char* title;
        int width; // 0: the rest of the grid
    };
    static const Column kColumns[6];

    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    /// The creation step, after the base's (run by its constructor): the company caption (the
    /// current company's name,
    /// "<Todas>" for a code that is not positive) and the period caption (the server's date
    /// " a " the server's date). Its errors go to the exception dispatch; the captions set
    /// before the failing step stay.
    void FormCreate(QObject* sender);
    /// Prints every row of Q_Inconsistencia, in its order, on the printer.
    void B_ImprimeClick(QObject* sender);
    /// Fills the report's company and period captions.
    void RelatorioBeforePrint();

    /// The text of the grid's footer under "Empresa" ("Total: 1.234").
    QString FooterText() const;

    QWidget* ToolButton1;
    forms::TSpeedButton* B_Imprime;
    /// The grid: its table (cxGrid1DBTableView1) over DS_Inconsistencia and the footer row.
    QWidget* cxGrid1;
    forms::TcxGridSite* cxGrid1DBTableView1;
    db::QueryModel* DS_Inconsistencia;
    db::Query* Q_Inconsistencia;
    std::unique_ptr<reports::Report> Relatorio;
    std::unique_ptr<reports::DataPipeline> Q_Relatorio;
    QString sEmpresaContabil;
    QString sPeriodoContabil;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildGrid();
    void ConfigureFields();
    void ConfigureColumns();
    void PlaceFooter();

    std::unique_ptr<reports::QueryRowSource> rows_;
    QWidget* footer_;
    QLabel* footerCount_;
};

} // namespace errors
