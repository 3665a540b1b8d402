/*
 * Lets the person choose a format and a path, then exports a dataset to a workbook or its report
 * to a PDF file. Execute builds the dialog on the stack, gives it pointers to the caller's dataset
 * and report, and blocks until it closes. The save click checks the path, picks the export by the
 * combo's index and leaves the work to a TF_Print_Form5 that the dialog owns and does not show.
 * The pointers must be set before that click, and the dialog does not own what they point to.
 */
#include "relatorio_exportar.h"

#include "platform/core/errors.h"
#include "print_form.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

namespace forms {

namespace {

const char* const kSemCaminho =
    "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!";

QLabel* rightLabel(const QString& name, const QString& caption, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent, lang::Dispatcher* languages)
    : TF_Consult_Form5(parent) {
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    resize(489, 168);

    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    b_detalhe->setVisible(false);
    b_imprime->setVisible(false);

    Label1 = rightLabel(QStringLiteral("Label1"), QStringLiteral("Formato"), ClientArea);
    cxComboFormaExportar = new QComboBox(ClientArea);
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    // The order matters: B_LocalizaClick tests the index, not the text. Index 0 is the workbook
    // and any other index goes to PDF, so a third entry would need its own branch there.
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    Label11 = rightLabel(QStringLiteral("Label11"), QStringLiteral("Caminho"), ClientArea);
    caminho = new QLineEdit(ClientArea);
    caminho->setObjectName(QStringLiteral("caminho"));
    caminho->setFixedWidth(331);
    b_arquivo = new TSpeedButton(QStringLiteral("b_arquivo"), QString(), QString(), ClientArea);
    b_arquivo->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b_arquivo->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    b_arquivo->setFixedSize(23, 22);
    b_arquivo->OnClick = [this](QObject* sender) {
        b_arquivoClick(sender);
    };
    SaveDialog1.defaultExtension = QStringLiteral("xlsx");

    auto* layout = new QGridLayout(ClientArea);
    layout->setContentsMargins(8, 12, 8, 8);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(cxComboFormaExportar, 0, 1, Qt::AlignLeft);
    layout->addWidget(Label11, 1, 0);
    layout->addWidget(caminho, 1, 1);
    layout->addWidget(b_arquivo, 1, 2);
    // Column 3 and row 2 hold no widget; they take the spare space and keep the controls packed at
    // the top left.
    layout->setColumnStretch(3, 1);
    layout->setRowStretch(2, 1);
    setTabOrder(cxComboFormaExportar, caminho);

    // With no parent, the unique_ptr is the form's only owner. The form serves for its export
    // routines, and its message boxes follow the language dispatcher passed here.
    F_Print_Form5 = std::make_unique<TF_Print_Form5>(nullptr, languages);
}

// Defined here, where print_form.h makes TF_Print_Form5 a complete type, which the unique_ptr
// needs to delete it.
TF_RelatorioExportar::~TF_RelatorioExportar() = default;

void TF_RelatorioExportar::Execute(db::Query& Q_Registro, reports::Report& ppRelatorio,
                                   int NumeroTotalColunas, lang::Dispatcher* languages) {
    TF_RelatorioExportar F_RelatorioExportar(QApplication::activeWindow(), languages);
    F_RelatorioExportar.Q_Registro = &Q_Registro;
    F_RelatorioExportar.ppRelatorio = &ppRelatorio;
    F_RelatorioExportar.NumeroTotalColunas = NumeroTotalColunas;
    F_RelatorioExportar.exec();
}

void TF_RelatorioExportar::FormShow(QObject* sender) {
    TF_Consult_Form5::FormShow(sender);
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::B_LocalizaClick(QObject* sender) {
    TF_Consult_Form5::B_LocalizaClick(sender);
    if (caminho->text().isEmpty()) {
        ui::information(QString::fromUtf8(kSemCaminho));
        caminho->setFocus();
        return;
    }
    if (cxComboFormaExportar->currentIndex() != 0) {
        // Each branch checks only the pointer it uses, so a workbook export works without a
        // report. Execute sets both, so these errors concern a dialog opened some other way.
        if (!ppRelatorio)
            throw core::Error(QStringLiteral("O diálogo de exportação não recebeu o relatório."));
        // The suffix is added before the overwrite question, so typing "rel" checks for and writes
        // "rel.pdf". Errors of this export travel on to the caller, while exportar_excel2 reports
        // its own in a message.
        F_Print_Form5->exportar_pdf(*ppRelatorio, caminho->text() + QStringLiteral(".pdf"));
    } else {
        if (!Q_Registro)
            throw core::Error(QStringLiteral("O diálogo de exportação não recebeu a consulta."));
        F_Print_Form5->exportar_excel2(*Q_Registro, caminho->text());
    }
}

void TF_RelatorioExportar::b_arquivoClick(QObject*) {
    const QString chosen = ui::saveFileName(SaveDialog1);
    // An empty name means that no file was chosen, and the path already in the field is kept.
    if (!chosen.isEmpty())
        caminho->setText(chosen);
}

} // namespace forms
