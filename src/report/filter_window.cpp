// The report window's controls: positions, sizes, tab order, labels and design values.
#include "forms/date_edit.h"
#include "forms/numedit.h"
#include "forms/text_fit.h"
#include "platform/core/dispatch.h"
#include "platform/db/query.h"
#include "rconferencia_analitica_entradas.h"
#include "report/data/report_bands.h"
#include "report/data/report_layout.h"
#include "report/filter_statements.h"
#include "session/data_module.h"
#include "session/routines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextDocument>
#include <algorithm>
#include <functional>

namespace report {

namespace {

constexpr int kEditHeight = 21;
const QColor kNavy(0, 0, 128);

// A label ending at `right` whose text stands on the line of the text in `box`: centred on the
// box's height (an edit box rounds half a pixel down, a combo box up), or on a memo's first
// line.
QLabel* caption(const QString& text, int right, const QWidget& box) {
    // The label shares the box's parent, so both use the same coordinates. The box must already
    // have its final geometry, since the label's position is computed from it once and does not
    // follow later moves.
    auto* label = new QLabel(text, box.parentWidget());
    label->adjustSize();
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    const int lineHeight = box.fontMetrics().height();
    // The extra pixel decides how an odd difference is halved: a 21-pixel box with a 16-pixel line
    // gives an offset of 3 for a line edit and 2 for other boxes.
    const int rounding = qobject_cast<const QLineEdit*>(&box) ? 1 : 0;
    int top = box.y() + (box.height() - lineHeight + rounding) / 2;
    // A memo is several lines high, so centring would put the label beside its middle; the frame
    // and the document margin lead to its first line instead.
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(&box))
        top = box.y() + memo->frameWidth() + qRound(memo->document()->documentMargin());
    label->setGeometry(right - label->width(), top, label->width(), lineHeight);
    return label;
}

// Creates the bold navy text beside a code field. The initial text is the one for code 0, and the
// minimum width leaves room for the longer names that replace it.
QLabel* resolvedName(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    QPalette navy = label->palette();
    navy.setColor(QPalette::WindowText, kNavy);
    label->setPalette(navy);
    label->setMinimumWidth(300);
    return label;
}

// Key-down of a control that has no event of its own, run under the dispatch.
class KeyDownFilter : public QObject {
public:
    using Handler = std::function<void(int key, Qt::KeyboardModifiers modifiers)>;
    // The control is the filter's parent, so the filter is deleted with it and the creator need
    // not keep a pointer.
    KeyDownFilter(QObject* target, Handler handler)
        : QObject(target), handler_(std::move(handler)) {
        target->installEventFilter(this);
    }

protected:
    // Returning false lets the key go on to the control after the handler has run, so the handler
    // can react to a key but cannot swallow it.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            core::dispatch([&] { handler_(key->key(), key->modifiers()); });
        }
        return false;
    }

private:
    Handler handler_;
};

// Shared setup of the three code boxes: whole numbers only, right-aligned. The thousands separator
// is display only; statements get their digits from the numeric value.
forms::TNumEdit* codeField(const QString& name, QWidget* parent) {
    auto* edit = new forms::TNumEdit(name, parent);
    edit->SetDecimals(0);
    edit->SetShowSeparator(true);
    edit->SetAlignment(forms::taRightJustify);
    return edit;
}

forms::TSpeedButton* lookupButton(const QString& name, QStyle::StandardPixmap picture,
                                  QWidget* parent) {
    // The key that opens the lookup from its box is named where the mouse finds the button.
    auto* button = new forms::TSpeedButton(name, {}, QStringLiteral("Pesquisar (F3)"), parent);
    // Tab reaches it after its box (Space clicks it); the mouse leaves the focus where it is.
    button->setFocusPolicy(Qt::TabFocus);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(parent->style()->standardIcon(picture));
    return button;
}

} // namespace

// Q_Relatorio and ppReport1 are references into the object conferencia_ owns, so that object must
// be created before them and live as long as the window.
TF_RConferenciaAnaliticaEntradas::TF_RConferenciaAnaliticaEntradas(QWidget* parent,
                                                                   lang::Dispatcher* languages)
    : forms::TF_Print_Form5(parent, languages), conferencia_(std::make_unique<ConferenciaReport>()),
      Q_Empresa(new db::Query(this)), Q_Relatorio(conferencia_->Q_Relatorio),
      ppReport1(conferencia_->ppReport1), UltimaNota(runningValues().UltimaNota),
      TotalValorContabil(runningValues().TotalValorContabil) {
    setObjectName(QStringLiteral("F_RConferenciaAnaliticaEntradas"));
    setWindowTitle(QStringLiteral("Conferência Analítica das Entradas"));
    // Must come before BuildControls, which takes this width as the minimum when it widens the
    // window for a long option text.
    setFixedSize(541, 359);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    Q_Empresa->setDatabaseName(QString::fromLatin1(session::TDataModule_Library::kDatabaseName));
    // The statement is only set here; constructing the window does not open the company query.
    Q_Empresa->setSql(filtros::empresas());
    // The controls must exist before BindEvents, which dereferences their pointers, and before the
    // creation date is set below.
    BuildControls();
    BindEvents();
    BindReport();
    AddWorkingTexts();
    // FormCreate: the base's creation ran in its constructor.
    deDataCriacao->SetDate(session::DataHoraServidor());
}

TF_RConferenciaAnaliticaEntradas::~TF_RConferenciaAnaliticaEntradas() = default;

void TF_RConferenciaAnaliticaEntradas::BuildControls() {
    QWidget* area = ClientArea;
    // Positions are those of the window's client area, which starts above the toolbar.
    const int top = Panel_ToolBar->minimumHeight();
    // Converts a y measured from the top of the window into one inside ClientArea: with a 40-pixel
    // toolbar, the company box at 66 lands at 26.
    const auto place = [top](QWidget* widget, int left, int y, int width, int height) {
        widget->setGeometry(left, y - top, width, height);
    };
    // Right edge shared by the labels, 6 pixels left of the boxes, which start at 111.
    const int labelsRight = 105;

    cbEmpresa = new QComboBox(area);
    cbEmpresa->setObjectName(QStringLiteral("DBLookupComboBox1"));
    place(cbEmpresa, 111, 66, 340, kEditHeight);
    caption(QStringLiteral("Empresa"), labelsRight, *cbEmpresa);

    edFornecedor = codeField(QStringLiteral("NumEdit2"), area);
    place(edFornecedor, 111, 89, 76, kEditHeight);
    caption(QStringLiteral("Fornecedor"), labelsRight, *edFornecedor);
    sbFornecedor =
        lookupButton(QStringLiteral("sbFornecedor"), QStyle::SP_FileDialogContentsView, area);
    place(sbFornecedor, 190, 89, 23, 22);
    lbFornecedor = resolvedName(QStringLiteral("Label9"), QStringLiteral("< Todos >"), area);
    place(lbFornecedor, 223, 93, 300, 16);

    edCategoria = codeField(QStringLiteral("NumEdit3"), area);
    place(edCategoria, 111, 112, 76, kEditHeight);
    caption(QStringLiteral("Categoria"), labelsRight, *edCategoria);
    sbCategoria =
        lookupButton(QStringLiteral("sbCategoria"), QStyle::SP_FileDialogContentsView, area);
    place(sbCategoria, 190, 111, 23, 22);
    lbCategoria = resolvedName(QStringLiteral("Label10"), QStringLiteral("< Todas >"), area);
    place(lbCategoria, 223, 118, 300, 16);

    edNota = codeField(QStringLiteral("NumEdit5"), area);
    place(edNota, 111, 135, 76, kEditHeight);
    caption(QStringLiteral("Nota Fiscal"), labelsRight, *edNota);
    sbNota = lookupButton(QStringLiteral("sbNota"), QStyle::SP_FileDialogContentsView, area);
    place(sbNota, 190, 135, 23, 22);
    lbNota = resolvedName(QStringLiteral("Label12"), QStringLiteral("< Todas >"), area);
    place(lbNota, 223, 140, 300, 16);

    MemoCfop = new QPlainTextEdit(area);
    MemoCfop->setObjectName(QStringLiteral("MemoCfop"));
    MemoCfop->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without wrapping, each line on screen is one line of the CFOP list, which is read line by
    // line.
    MemoCfop->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on to the next control instead of typing a tab character into the list, so the
    // memo does not break the tab order set below.
    MemoCfop->setTabChangesFocus(true);
    place(MemoCfop, 111, 157, 76, 59);
    caption(QStringLiteral("CFOP"), labelsRight, *MemoCfop);
    B_Cfop = lookupButton(QStringLiteral("B_Cfop"), QStyle::SP_FileDialogListView, area);
    place(B_Cfop, 190, 158, 23, 21);

    deDataInicial = new forms::TDateEdit(QStringLiteral("cxDateEdit1"), area);
    place(deDataInicial, 111, 217, 96, kEditHeight);
    caption(QStringLiteral("Período"), labelsRight, *deDataInicial);
    deDataFinal = new forms::TDateEdit(QStringLiteral("cxDateEdit2"), area);
    place(deDataFinal, 228, 217, 96, kEditHeight);
    // The right edge of 0 is a placeholder: caption supplies only the width and the height on the
    // line, and the move below sets the final x.
    QLabel* between = caption(QStringLiteral(" a "), 0, *deDataFinal);
    // Centres the text in the gap between the start box, which ends at 111 + 96 = 207, and the end
    // box at 228. A 9-pixel label goes to 207 + 12 / 2 = 213.
    between->move(207 + (228 - 207 - between->width()) / 2, between->y());

    chkFiltrarDataCriacao = new QCheckBox(QStringLiteral("Filtrar Data Criação"), area);
    chkFiltrarDataCriacao->setObjectName(QStringLiteral("CheckBox1"));
    place(chkFiltrarDataCriacao, 111, 241, 113, 17);
    const int checkRight = forms::growToText(chkFiltrarDataCriacao);
    deDataCriacao = new forms::TDateEdit(QStringLiteral("cxEdtDataBase"), area);
    // The box lines up with the end date at 228 unless the check box text reaches further; with a
    // right edge of 230 it starts at 234, keeping a 4-pixel gap.
    place(deDataCriacao, std::max(228, checkRight + 4), 239, 96, kEditHeight);
    // Starts hidden because the creation date filter starts unchecked. A hidden widget is passed
    // over by Tab, so it can keep its place in the order below.
    deDataCriacao->setVisible(false);

    gbOpcaoImpressao = new QGroupBox(QStringLiteral("Opções de Impressão"), area);
    gbOpcaoImpressao->setObjectName(QStringLiteral("gbOpcaoImpressao"));
    // Bold title, plain option: fonts rather than style sheets, which would take the face from
    // the application instead of the window.
    QFont boldTitle = gbOpcaoImpressao->font();
    boldTitle.setBold(true);
    gbOpcaoImpressao->setFont(boldTitle);
    place(gbOpcaoImpressao, 110, 264, 390, 56);
    cbIncluirLivros = new QCheckBox(
        QStringLiteral("Exibir somente categoria com opção \"Incluir Escrituração ICMS e IPI\""),
        gbOpcaoImpressao);
    cbIncluirLivros->setObjectName(QStringLiteral("cbIncluirLivros"));
    QFont plain = font();
    // Child widgets inherit the group's bold font, so the weight is switched off explicitly on the
    // option's own font.
    plain.setBold(false);
    cbIncluirLivros->setFont(plain);
    // These coordinates are relative to the group box, so the toolbar offset applied by place does
    // not belong here.
    cbIncluirLivros->setGeometry(15, 22, 362, 17);
    cbIncluirLivros->setChecked(true);
    // The group and the window widen with the option's text, keeping their right margins.
    const int optionRight = forms::growToText(cbIncluirLivros);
    // The 13 is the design margin, 390 - (15 + 362). An option ending at 400 widens the group to
    // 413; a shorter text leaves it at 390.
    gbOpcaoImpressao->resize(std::max(gbOpcaoImpressao->width(), optionRight + 13),
                             gbOpcaoImpressao->height());
    const int groupRight = gbOpcaoImpressao->x() + gbOpcaoImpressao->width();
    // The 41 is the window's design margin, 541 - (110 + 390). With the group widened to 413 its
    // right edge is 523 and the window becomes 564 wide. The maximum keeps the window from
    // shrinking below its design width.
    setFixedSize(std::max(width(), groupRight + 41), height());

    // The filters in their order, each lookup button right after its box; Enter skips the
    // buttons (the base's rule), so it still goes from box to box.
    QWidget* order[] = {cbEmpresa,     edFornecedor,   sbFornecedor, edCategoria,
                        sbCategoria,   edNota,         sbNota,       MemoCfop,
                        B_Cfop,        deDataInicial,  deDataFinal,  chkFiltrarDataCriacao,
                        deDataCriacao, cbIncluirLivros};
    // Each call places one widget directly after the one before it, so the pairs must be set from
    // front to back; starting at 1 gives every widget a predecessor.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TF_RConferenciaAnaliticaEntradas::BindEvents() {
    // The key is passed by reference down to the handler, so a change the handler makes to it
    // reaches the edit. The memo's handler further down gets a copy instead.
    edFornecedor->OnKeyDown = [this](forms::TNumEdit& s, int& key, Qt::KeyboardModifiers m) {
        edFornecedorKeyDown(s, key, m);
    };
    edCategoria->OnKeyDown = [this](forms::TNumEdit& s, int& key, Qt::KeyboardModifiers m) {
        edCategoriaKeyDown(s, key, m);
    };
    edNota->OnKeyDown = [this](forms::TNumEdit& s, int& key, Qt::KeyboardModifiers m) {
        edNotaKeyDown(s, key, m);
    };
    // The exit handlers check a code when the focus leaves its box and show the resolved name
    // beside it, so they rely on the labels made in BuildControls.
    edFornecedor->OnExit = [this](forms::TNumEdit& s) {
        edFornecedorExit(s);
    };
    edCategoria->OnExit = [this](forms::TNumEdit& s) {
        edCategoriaExit(s);
    };
    edNota->OnExit = [this](forms::TNumEdit& s) {
        edNotaExit(s);
    };
    sbFornecedor->OnClick = [this](QObject* s) {
        sbFornecedorClick(s);
    };
    sbCategoria->OnClick = [this](QObject* s) {
        sbCategoriaClick(s);
    };
    sbNota->OnClick = [this](QObject* s) {
        sbNotaClick(s);
    };
    B_Cfop->OnClick = [this](QObject* s) {
        B_CfopClick(s);
    };
    // The report's rows and the report itself through the family's export dialog.
    B_Exportar->setVisible(true);
    B_Exportar->OnClick = [this](QObject* s) {
        // Export shares the preview button's path, including the period check and the CFOP
        // staging. The sender must be passed on unchanged, because EmiteRelatorio compares it with
        // B_Exportar to choose the export dialog over the preview.
        RunGuarded([this](QObject* sender) { B_VisualizaClick(sender); }, s);
    };
    // The clicked signal does not fire when code calls setChecked, so code that changes the check
    // box must update the date box itself. The signal's bool is ignored and the check box is
    // handed over as the sender.
    connect(chkFiltrarDataCriacao, &QCheckBox::clicked, this,
            core::guarded([this](bool) { chkFiltrarDataCriacaoClick(chkFiltrarDataCriacao); }));
    // The memo has no key event of its own to assign, so a filter forwards its key presses; the
    // memo owns the filter.
    new KeyDownFilter(MemoCfop, [this](int key, Qt::KeyboardModifiers modifiers) {
        MemoCfopKeyDown(MemoCfop, key, modifiers);
    });
}

} // namespace report
