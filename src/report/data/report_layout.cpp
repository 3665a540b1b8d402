/*
 * Builds the report object in the ConferenciaReport constructor: the queries get their SQL, then
 * one function per band places items at fixed millimetre positions, relative to the band. Two
 * tables drive the grid: kColumns gives the cells of the column heads and the detail rows, and
 * kRules the vertical rules of the header, the rows and the frame around the rate lines. Text
 * known only while printing is left to the handlers in report_bands.cpp, which find items such as
 * MemoICMS and ppLabel14 by name, so renaming one here breaks the binding there.
 */
#include "report_layout.h"

#include "report_statements.h"

#include <algorithm>
#include <iterator>

namespace report {
namespace {

using reports::Align;
using reports::Band;
using reports::BandKind;
using reports::DBCalc;
using reports::DBText;
using reports::Label;
using reports::Line;
using reports::Memo;
using reports::Report;

// The part after the semicolon is for negative values: a minus sign in the main table, parentheses
// in the summary by CFOP.
const QString kMoney = QStringLiteral("#,0.00;-#,0.00");
const QString kMoneyParens = QStringLiteral("#,0.00;(#,0.00)");
// The length of the full-width lines and also the last entry of kRules, so the right border meets
// them.
constexpr double kPageRight = 284.692;

// Sets no face: the family stays whatever reports::Font starts with.
reports::Font arial(double size, bool bold = false, bool italic = false) {
    reports::Font f;
    f.size = size;
    f.bold = bold;
    f.italic = italic;
    return f;
}

// Returns the placed item so that a caller can set more on it, as the header does with autoSize
// for the CFOP echo.
Label& label(Band& band, const QString& name, QRectF rect, const QString& text,
             const reports::Font& font, Align align = Align::Left) {
    Label& l = band.add<Label>(name, rect, text);
    l.font = font;
    l.alignment = align;
    return l;
}

void hline(Band& band, const QString& name, double left, double top, double width) {
    band.add<Line>(name, QRectF(left, top, width, 0), Line::Orientation::Horizontal);
}

// The column rules of the table, shared by the header, the detail rows and the rate lines.
const double kRules[] = {0,       10.319,  23.813,  64.558,  74.613,  94.192,  102.394,
                         117.475, 132.292, 146.315, 160.867, 176.477, 189.442, 202.671,
                         216.430, 228.071, 239.713, 251.090, 262.467, 273.844, kPageRight};

// The rules inside the ICMS and IPI column groups, where the rate lines print.
const double kRateAreaRules[] = {117.475, 132.292, 146.315, 176.477, 189.442, 202.671};

// Exact comparison of doubles works because both tables spell the same literals; a rule moved in
// kRules must be moved in kRateAreaRules too. The rule at 160.867 is left out of the second table
// on purpose of layout: it separates ICMS from IPI and runs through the rate lines' frame.
bool inRateArea(double x) {
    return std::find(std::begin(kRateAreaRules), std::end(kRateAreaRules), x) !=
           std::end(kRateAreaRules);
}

// Column rules; those inside the rate-line area are `rateAreaHeight` high (0: left out), so
// that no rule crosses a rate line.
void gridRules(Band& band, const QString& prefix, double height, double rateAreaHeight) {
    int n = 0;
    for (double x : kRules) {
        // Counted before the skip, so a number always means the same place in kRules: with the
        // inner rules left out, 8 to 10 and 12 to 14 are missing and the rule at 160.867 is still
        // number 11.
        ++n;
        const bool inside = inRateArea(x);
        if (inside && rateAreaHeight <= 0)
            continue;
        Line& l = band.add<Line>(prefix + QString::number(n),
                                 QRectF(x, 0, 0, inside ? rateAreaHeight : height),
                                 Line::Orientation::Vertical);
        // Outer rules grow with a band that stretches; inner ones keep their height, or they would
        // run down into the rate lines.
        l.stretchWithParent = !inside;
    }
}

// For bands without rate lines: inner and outer rules get the same height.
void gridRules(Band& band, const QString& prefix, double height) {
    gridRules(band, prefix, height, height);
}

// One column of the table, read twice: header() takes the head text, detail() the item name,
// field, format and alignment, and both the position. The group text is tested only for being
// empty, which marks a head that stands alone; the group captions themselves are separate labels
// in header().
struct Column {
    const char* group;
    const char* head;
    const char* item;
    const char* field;
    bool money;
    Align align;
    double left;
    double width;
};

// Each cell lies between two neighbouring rules: the first ICMS cell starts at 102.924, just right
// of the rule at 102.394, and ends at 117.212, just left of the one at 117.475. Moving a column
// therefore means moving its rules, its group caption and its total in the summary as well.
const Column kColumns[] = {
    {"", "NF", "ppDBText6", "NOTA_ENTRADA", false, Align::Right, 0.528, 9.525},
    {"", "Data", "ppDBText7", "DATA_LIVRO", false, Align::Left, 11.113, 12.435},
    {"", "Fornecedor", "ppDBText8", "RAZAO_SOCIAL", false, Align::Left, 24.341, 39.952},
    {"", "Categ.", "ppDBText14", "SEQUENCIAL_CATEGORIA_ENTRADA", false, Align::Right, 65.088,
     9.261},
    {"", "Valor Contábil", "ppDBText10", "VALOR_TOTAL", true, Align::Right, 75.141, 18.786},
    {"", "CFOP", "ppDBText9", "CODIGO_NATUREZA_OPERACAO", false, Align::Right, 94.722, 7.409},
    {"ICMS", "Base Calc.", "ppDBText18", "BASE_CALCULO_ICMS", true, Align::Right, 102.924, 14.288},
    {"ICMS", "ICMS", "ppDBText19", "ICMS_TRIBUTADO", true, Align::Right, 118.004, 14.023},
    {"ICMS", "Isentas", "ppDBText12", "ICMS_ISENTO", true, Align::Right, 132.821, 13.229},
    {"ICMS", "Outras", "ppDBText13", "ICMS_OUTRAS", true, Align::Right, 146.844, 13.758},
    {"IPI", "Base Calc.", "ppDBText20", "BASE_CALCULO_IPI", true, Align::Right, 161.396, 14.817},
    {"IPI", "IPI", "ppDBText21", "IPI_TRIBUTADO", true, Align::Right, 177.007, 12.171},
    {"IPI", "Isentas", "ppDBText15", "IPI_ISENTO", true, Align::Right, 189.971, 12.435},
    {"IPI", "Outras", "ppDBText16", "IPI_OUTRAS", true, Align::Right, 203.200, 12.965},
    {"PIS/COFINS", "PIS", "ppDBText23", "PIS", true, Align::Right, 216.959, 10.848},
    {"PIS/COFINS", "COFINS", "ppDBText24", "COFINS", true, Align::Right, 228.600, 10.848},
    {"Impostos Retidos", "ISSQN", "ppDBText17", "ISSQN", true, Align::Right, 240.242, 10.584},
    {"Impostos Retidos", "IRRF", "ppDBText22", "IRRF", true, Align::Right, 251.619, 10.584},
    {"Impostos Retidos", "CSLL", "ppDBText25", "CSLL", true, Align::Right, 262.996, 10.584},
    {"Impostos Retidos", "INSS", "ppDBText34", "INSS", true, Align::Right, 274.373, 9.789},
};

void header(Report& r) {
    Band& b = r.addBand(BandKind::Header, QStringLiteral("ppHeaderBand1"), 47.361);
    auto& logo =
        b.add<reports::Image>(QStringLiteral("ppImage1"), QRectF(0.265, 0, 41.804, 19.315));
    // The item starts without a picture; the before-print handler supplies the logo, which is
    // fitted into this box whatever its size.
    logo.stretch = true;
    logo.center = true;
    label(b, QStringLiteral("ppLabel1"), QRectF(186.002, 12.965, 97.631, 7.5),
          QStringLiteral("Conferência Analítica - Entradas"), arial(18, true), Align::Right);
    b.add<Line>(QStringLiteral("ppLine1"), QRectF(0, 20.902, kPageRight, 0),
                Line::Orientation::Horizontal);

    const reports::Font echo = arial(8, false, true);
    struct Echo {
        const char* caption;
        const char* captionItem;
        QRectF captionBox;
        const char* field;
        const char* valueItem;
        QRectF valueBox;
    };
    // Captions are right-aligned so that they end beside their values: in the left column they end
    // near 20.638 and the values start at 21.167. The before-print handler shows or hides
    // ppLabel19 and ppDBText11 as a pair, so both names must stay.
    const Echo echoes[] = {
        {"Empresa:",
         "ppLabel2",
         {8.531, 22.753, 12.107, 3.5},
         "DESC_EMPRESA",
         "ppDBText1",
         {21.167, 22.753, 69.321, 3.5}},
        {"CNPJ:",
         "ppLabel3",
         {12.424, 26.723, 8.213, 3.5},
         "CNPJ_EMPRESA",
         "ppDBText2",
         {21.167, 26.723, 49.742, 3.5}},
        {"Fornecedor:",
         "ppLabel4",
         {5.398, 30.691, 15.240, 3.5},
         "DESCRICAO_FORNECEDOR",
         "ppDBText3",
         {21.167, 30.691, 69.321, 3.5}},
        {"Categoria:",
         "ppLabel6",
         {92.001, 22.753, 13.039, 3.5},
         "CATEGORIA",
         "ppDBText4",
         {105.569, 22.753, 69.850, 3.5}},
        {"Período:",
         "ppLabel7",
         {94.329, 30.691, 10.710, 3.5},
         "PERIODO",
         "ppDBText5",
         {105.569, 30.691, 71.967, 3.5}},
        {"Data Criação:",
         "ppLabel19",
         {182.563, 30.691, 17.314, 3.5},
         "DATA_CRIACAO",
         "ppDBText11",
         {201.084, 30.691, 28.046, 3.5}},
    };
    for (const Echo& e : echoes) {
        // Item and field names are plain ASCII, but captions such as "Período" have accents and
        // must be read as UTF-8.
        label(b, QString::fromLatin1(e.captionItem), e.captionBox, QString::fromUtf8(e.caption),
              echo, Align::Right);
        DBText& v = b.add<DBText>(QString::fromLatin1(e.valueItem), e.valueBox,
                                  QString::fromLatin1(e.field));
        v.font = echo;
    }
    label(b, QStringLiteral("ppLabel5"), QRectF(11.906, 34.660, 8.731, 3.5),
          QStringLiteral("CFOP:"), echo, Align::Right);
    // Empty until the header's handler writes the CFOP caption; autoSize lets a long list run past
    // the 16.341 given here.
    label(b, QStringLiteral("ppLbl_CFOP"), QRectF(21.167, 34.660, 16.341, 3.5), {}, echo).autoSize =
        true;
    // The box drawn is smaller than the item, so that it stays clear of the caption beside it.
    b.add<reports::DBCheckBox>(QStringLiteral("myDBCheckBox1"), QRectF(177.271, 21.696, 6.35, 6.35),
                               QStringLiteral("INCLUIRLIVROSFISCAIS"))
        .glyphSize = 3.175;
    label(b, QStringLiteral("ppLabel39"), QRectF(182.298, 22.753, 98.298, 3.8),
          QStringLiteral("Exibir somente categoria com opção \"Incluir Escrituração ICMS e IPI\""),
          arial(9, false, true));
    b.add<Line>(QStringLiteral("ppLine2"), QRectF(0, 39.423, kPageRight, 0),
                Line::Orientation::Horizontal);

    const reports::Font head = arial(7, true);
    // Group captions span the columns under them: ICMS runs from 102.923 to 160.602, just short of
    // the rule at 160.867 where IPI begins.
    label(b, QStringLiteral("ppLabel20"), QRectF(102.923, 39.688, 57.679, 3.175),
          QStringLiteral("ICMS"), head, Align::Center);
    label(b, QStringLiteral("ppLabel21"), QRectF(161.396, 39.688, 54.769, 3.175),
          QStringLiteral("IPI"), head, Align::Center);
    label(b, QStringLiteral("ppLabel22"), QRectF(216.959, 39.688, 22.490, 3.175),
          QStringLiteral("PIS/COFINS"), head, Align::Center);
    label(b, QStringLiteral("ppLabel23"), QRectF(240.242, 39.688, 43.392, 3.175),
          QStringLiteral("Impostos Retidos"), head, Align::Center);
    // Divides the group captions from the heads below them; it starts at the first ICMS rule,
    // since the columns to its left have no group.
    hline(b, QStringLiteral("ppLine3"), 102.394, 43.391, 284.428 - 102.394);
    int n = 0;
    for (const Column& c : kColumns) {
        double left = c.left;
        double width = c.width;
        // These two heads are centred in a box of their own, while the detail cells keep the
        // table's position.
        if (QLatin1String(c.head) == QLatin1String("Data")) {
            left = 10.848;
            width = 12.700;
        } else if (QLatin1String(c.head) == QLatin1String("CSLL")) {
            left = 262.467;
        }
        const bool single = *c.group == '\0';
        // Here n still counts from zero: NF, Data and Fornecedor (0 to 2) sit at 42.069, and the
        // other single heads at 41.804. Grouped heads go to 43.656, below the line under the group
        // captions.
        const double top = !single ? 43.656 : (n < 3 ? 42.069 : 41.804);
        label(b, QStringLiteral("ppHead%1").arg(++n),
              QRectF(left, top, width, single ? 2.921 : 3.175), QString::fromUtf8(c.head), head,
              Align::Center);
    }
    // Rules between columns of the same group start below the group caption, or they would cut
    // through it. The rule at 117.475 starts at 43.392 and is 3.969 high; the one at 160.867,
    // between two groups, starts at 39.423 and is 7.938 high. The values must match kRules exactly
    // to be found.
    const QList<double> underGroupHeads{117.475, 132.292, 146.315, 176.477, 189.442,
                                        202.671, 228.071, 251.090, 262.467, 273.844};
    n = 0;
    for (double x : kRules) {
        const double top = underGroupHeads.contains(x) ? 43.392 : 39.423;
        b.add<Line>(QStringLiteral("ppHeadRule%1").arg(++n), QRectF(x, top, 0, 47.361 - top),
                    Line::Orientation::Vertical);
    }
    b.add<Line>(QStringLiteral("ppLine8"), QRectF(0, 47.361, kPageRight, 0),
                Line::Orientation::Horizontal);
}

void detail(Report& r) {
    Band& b = r.addBand(BandKind::Detail, QStringLiteral("ppDetailBand1"), 3.175);
    for (const Column& c : kColumns) {
        const bool supplier = QLatin1String(c.field) == QLatin1String("RAZAO_SOCIAL");
        DBText& t = b.add<DBText>(QString::fromLatin1(c.item),
                                  QRectF(c.left, 0, c.width, supplier ? 2.921 : 2.910),
                                  QString::fromLatin1(c.field));
        t.font = arial(supplier ? 5 : 7);
        t.alignment = c.align;
        if (c.money)
            t.displayFormat = kMoney;
        if (QLatin1String(c.field) == QLatin1String("DATA_LIVRO"))
            t.displayFormat = QStringLiteral("dd/mm/yyyy");
        // The tax columns leave a zero blank; the note's own columns always print.
        t.blankWhenZero = c.money && QLatin1String(c.field) != QLatin1String("VALOR_TOTAL");
    }
    // As high as the band, so the rules of successive rows join into unbroken lines.
    gridRules(b, QStringLiteral("ppDetailRule"), 3.175);
}

// Places the subreport that prints the tax rates below the last row of a CFOP. It has its own
// pipeline, so its rows advance apart from the main report's.
void rateLines(Band& footer, reports::DataPipeline& pipeline) {
    auto& sub = footer.add<reports::SubReport>(QStringLiteral("ppSubReport1"),
                                               QRectF(0, 0, 284.300, 4.498));
    Report& child = sub.child();
    child.pipeline = &pipeline;
    // The rate lines print in a frame under the ICMS and IPI columns: their inner rules end
    // at its top rule, and its bottom rule follows the memos as they stretch.
    Band& title = child.addBand(BandKind::Title, QStringLiteral("ppTitleBand1"), 2.117);
    // Inner rules stop at 0.265, where the frame's top line is drawn; the outer ones go through
    // the full 2.117.
    gridRules(title, QStringLiteral("ppTitleRule"), 2.117, 0.265);
    // Ends at 102.394 + 114.036 = 216.430, the rule that closes the IPI columns.
    hline(title, QStringLiteral("ppLine40"), 102.394, 0.265, 114.036);
    // This band has no items and no height: it exists for its before-print handler, which runs for
    // each rate and adds a line to a memo. Two ICMS rates and one IPI rate draw nothing here, but
    // leave two lines in MemoICMS and one in MemoIPI for the summary band below.
    Band& rows = child.addBand(BandKind::Detail, QStringLiteral("ppDetailBand2"), 0);
    rows.dynamic = true;
    Band& sum = child.addBand(BandKind::Summary, QStringLiteral("ppSummaryBand2"), 3.969);
    sum.dynamic = true;
    for (auto [name, left, width] :
         {std::tuple{"MemoICMS", 102.923, 56.886}, std::tuple{"MemoIPI", 161.396, 53.711}}) {
        // The memos stand in the summary band because their text is complete only after the last
        // rate row. They stretch to their lines, and the dynamic band takes its height from them.
        Memo& m = sum.add<Memo>(QString::fromLatin1(name), QRectF(left, 0.265, width, 3.175));
        m.font = arial(7, false, true);
        m.wordWrap = true;
        m.stretch = true;
    }
    // A height of 0 drops the six inner rules, so that the text of the memos runs freely across
    // the columns.
    gridRules(sum, QStringLiteral("ppSummaryRule"), 3.969, 0);
    // Moves down as the memos grow, and ends at 102.659 + 113.771 = 216.430, under the same rule
    // as the frame's top line.
    sum.add<Line>(QStringLiteral("ppLine41"), QRectF(102.659, 3.704, 113.771, 0),
                  Line::Orientation::Horizontal)
        .shiftWithParent = true;
}

void pageFooter(Report& r) {
    Band& b = r.addBand(BandKind::Footer, QStringLiteral("ppFooterBand1"), 5.027);
    const reports::Font f = arial(8);
    hline(b, QStringLiteral("ppLine9"), 0, 0, kPageRight);
    label(b, QStringLiteral("ppLabel8"), QRectF(1.058, 0.529, 26.374, 3.175),
          QStringLiteral("QUIBRELL Software"), f);
    label(b, QStringLiteral("ppLabel9"), QRectF(62.442, 0.529, 10.583, 3.175),
          QStringLiteral("Usuário:"), f, Align::Right);
    b.add<DBText>(QStringLiteral("ppDBText26"), QRectF(73.554, 0.529, 96.044, 3.175),
                  QStringLiteral("USUARIO"))
        .font = f;
    label(b, QStringLiteral("ppLabel10"), QRectF(182.298, 0.529, 11.642, 3.175),
          QStringLiteral("Emissão:"), f, Align::Right);
    auto& when = b.add<reports::SystemVariable>(QStringLiteral("ppSystemVariable1"),
                                                QRectF(194.469, 0.529, 21.960, 3.175),
                                                reports::SystemVariable::Variable::PrintDateTime);
    // Minutes are written "nn" because "mm" is the month in these formats.
    when.displayFormat = QStringLiteral("dd/mm/yyyy hh:nn");
    when.font = f;
    label(b, QStringLiteral("ppLabel11"), QRectF(269.611, 0.529, 9.525, 3.175),
          QStringLiteral("Página:"), f);
    b.add<reports::SystemVariable>(QStringLiteral("ppSystemVariable2"),
                                   QRectF(279.930, 0.529, 1.588, 3.175),
                                   reports::SystemVariable::Variable::PageNumber)
        .font = f;
}

void summaryByCfop(Band& band, reports::DataPipeline& pipeline) {
    auto& sub = band.add<reports::SubReport>(QStringLiteral("ppSubReport2"),
                                             QRectF(0, 9.790, 284.300, 5.027));
    Report& child = sub.child();
    child.pipeline = &pipeline;
    // The box's title and column heads are in the group header, so they print when a QUEBRA value
    // begins; keepTogether asks for the group not to be split between pages.
    reports::Group& g = child.addGroup(QStringLiteral("ppGroup3"), QStringLiteral("QUEBRA"));
    g.keepTogether = true;
    Band& head = g.header();
    head.height = 10.848;
    // As wide as the last entry of cellEdges, 197.644, so the heading box and the rows share their
    // right border.
    head.add<reports::Shape>(QStringLiteral("ppShape6"), QRectF(0, 0, 197.644, 10.848));
    label(head, QStringLiteral("ppLabel24"), QRectF(0, 0, 197.380, 3.4),
          QStringLiteral("RESUMO DE ENTRADA POR CFOP"), arial(8), Align::Center);
    hline(head, QStringLiteral("ppLine42"), 0, 3.440, 197.644);
    const reports::Font bold7 = arial(7, true);
    struct Head {
        const char* text;
        double left;
        double width;
    };
    const Head heads[] = {{"CFOP", 0.529, 22.225},        {"Valor Contábil", 24.077, 28.046},
                          {"Tributadas", 53.181, 27.781}, {"ICMS", 82.286, 27.252},
                          {"Isentas", 110.861, 27.781},   {"Outras", 139.965, 27.781},
                          {"IPI", 169.069, 28.046}};
    int n = 0;
    for (const Head& h : heads)
        label(head, QStringLiteral("ppResumoHead%1").arg(++n),
              QRectF(h.left, 5.821, h.width, 3.175), QString::fromUtf8(h.text), bold7,
              Align::Center);
    n = 0;
    // The same positions as the inner entries of cellEdges below; change both, or the heads' rules
    // no longer meet the cells. They start at 3.440, under the line below the title.
    for (double x : {23.283, 52.388, 81.492, 110.067, 139.171, 168.275})
        head.add<Line>(QStringLiteral("ppResumoRule%1").arg(++n),
                       QRectF(x, 3.440, 0, 10.848 - 3.440), Line::Orientation::Vertical);

    // The cells meet edge to edge under the heads' rules (drawn as designed they overlap by a
    // quarter millimetre and show double borders).
    Band& rows = child.addBand(BandKind::Detail, QStringLiteral("ppDetailBand3"), 4.233);
    const double cellEdges[] = {0, 23.283, 52.388, 81.492, 110.067, 139.171, 168.275, 197.644};
    // Eight edges make seven cells: the second starts at 23.283 and is 52.388 - 23.283 = 29.105
    // wide.
    for (std::size_t i = 0; i + 1 < std::size(cellEdges); ++i)
        rows.add<reports::Shape>(QStringLiteral("ppResumoCell%1").arg(i + 1),
                                 QRectF(cellEdges[i], 0, cellEdges[i + 1] - cellEdges[i], 4.233));
    // Placed apart from the loop below because a CFOP is a code: it takes no money format and no
    // total.
    DBText& cfop = rows.add<DBText>(QStringLiteral("ppDBText27"), QRectF(3.704, 0.794, 18.521, 3),
                                    QStringLiteral("CODIGO_NATUREZA_OPERACAO"));
    cfop.font = arial(7);
    cfop.alignment = Align::Right;
    // The row's value and its total have separate left positions, which differ only for OUTRAS:
    // 140.494 and 140.759.
    struct Value {
        const char* field;
        double left;
        double totalLeft;
    };
    const Value values[] = {{"VALOR_TOTAL", 24.606, 24.606}, {"TRIBUTADAS", 53.711, 53.711},
                            {"ICMS", 82.550, 82.550},        {"ISENTAS", 111.390, 111.390},
                            {"OUTRAS", 140.494, 140.759},    {"IPI", 169.069, 169.069}};
    Band& sum = child.addBand(BandKind::Summary, QStringLiteral("ppSummaryBand3"), 43.921);
    label(sum, QStringLiteral("ppLabel25"), QRectF(13.758, 0, 10, 3.4), QStringLiteral("Total"),
          arial(8, true));
    n = 0;
    for (const Value& v : values) {
        // Raised once per value, so a cell and its total share a number: ppResumoValor3 is
        // totalled by ppResumoTotal3.
        ++n;
        DBText& t =
            rows.add<DBText>(QStringLiteral("ppResumoValor%1").arg(n),
                             QRectF(v.left, 0.794, 26.723, 3), QString::fromLatin1(v.field));
        t.font = arial(7);
        t.alignment = Align::Right;
        t.displayFormat = kMoneyParens;
        DBCalc& c =
            sum.add<DBCalc>(QStringLiteral("ppResumoTotal%1").arg(n),
                            QRectF(v.totalLeft, 0.529, 26.723, 3), QString::fromLatin1(v.field));
        c.font = bold7;
        c.displayFormat = kMoneyParens;
    }
    // Reaches exactly to the end of the band, 11.113 + 32.808 = 43.921, so the two heights belong
    // together.
    sum.add<reports::Region>(QStringLiteral("ppRegion1"), QRectF(0, 11.113, 282.311, 32.808));
}

void summary(Report& r, reports::DataPipeline& resumoGeral) {
    Band& b = r.addBand(BandKind::Summary, QStringLiteral("ppSummaryBand1"), 15.081);
    // Lets the band grow beyond 15.081 with the subreport by CFOP, whose length depends on its
    // rows.
    b.dynamic = true;
    hline(b, QStringLiteral("ppLine10"), 0, 0, kPageRight);
    label(b, QStringLiteral("ppLabel13"), QRectF(45.244, 1.588, 14, 3.8), QStringLiteral("Totais:"),
          arial(9, true));
    // The text is a placeholder that the summary's handler replaces with the running total. A
    // DBCalc on VALOR_TOTAL would not do, since a note with two CFOP rows would be added twice.
    label(b, QStringLiteral("ppLabel14"), QRectF(75.141, 2.647, 18.786, 2.6),
          QStringLiteral("ppLabel14"), arial(6), Align::Right);
    struct Total {
        const char* item;
        const char* field;
        double left;
        double width;
    };
    // Each total ends where its column's cells end, within a thousandth: ppDBCalc5 at 160.867 +
    // 15.346 = 176.213, the same as 161.396 + 14.817 in kColumns. Right edges must be kept in step
    // when a column moves.
    const Total totals[] = {
        {"ppDBCalc1", "BASE_CALCULO_ICMS", 102.394, 14.817},
        {"ppDBCalc2", "ICMS_TRIBUTADO", 117.475, 14.552},
        {"ppDBCalc3", "ICMS_ISENTO", 132.292, 13.758},
        {"ppDBCalc4", "ICMS_OUTRAS", 146.315, 14.288},
        {"ppDBCalc5", "BASE_CALCULO_IPI", 160.867, 15.346},
        {"ppDBCalc6", "IPI_TRIBUTADO", 176.477, 12.700},
        {"ppDBCalc7", "IPI_ISENTO", 189.442, 12.965},
        {"ppDBCalc8", "IPI_OUTRAS", 197.581, 18.584},
        {"ppDBCalc11", "PIS", 216.959, 10.848},
        {"ppDBCalc12", "COFINS", 228.600, 10.848},
        {"ppDBCalc9", "ISSQN", 240.242, 10.583},
        {"ppDBCalc10", "IRRF", 251.619, 10.583},
        {"ppDBCalc14", "CSLL", 262.996, 10.583},
        {"ppDBCalc13", "INSS", 274.373, 9.790},
    };
    for (const Total& t : totals) {
        DBCalc& c = b.add<DBCalc>(QString::fromLatin1(t.item), QRectF(t.left, 2.646, t.width, 2.6),
                                  QString::fromLatin1(t.field));
        c.font = arial(6, true);
        c.displayFormat = kMoney;
        // ppDBCalc8 is the one total whose box starts left of its column's rule, at 197.581
        // against 202.671, and the one that sizes itself to its text.
        c.autoSize = QLatin1String(t.item) == QLatin1String("ppDBCalc8");
    }
    summaryByCfop(b, resumoGeral);
}

} // namespace

ConferenciaReport::ConferenciaReport() {
    // No query runs in this constructor. The before-print handlers bind and open Q_ResumoCFOP and
    // Q_ResumoGeral while the report prints.
    for (db::Query* q : {&Q_Relatorio, &Q_ResumoCFOP, &Q_ResumoGeral})
        q->setDatabaseName(QStringLiteral("Data_Base"));
    Q_Relatorio.setObjectName(QStringLiteral("Q_Relatorio"));
    // The report reads the detail rows once, in order: a month's rows are never all held.
    Q_Relatorio.setForwardOnly(true);
    Q_ResumoCFOP.setObjectName(QStringLiteral("Q_ResumoCFOP"));
    Q_ResumoGeral.setObjectName(QStringLiteral("Q_ResumoGeral"));
    Q_Relatorio.setSql(relatorioSql());
    Q_ResumoCFOP.setSql(resumoCfopSql());
    Q_ResumoGeral.setSql(resumoGeralSql());

    Report& r = ppReport1;
    r.page.orientation = reports::Orientation::Landscape;
    r.pipeline = &ppBDEPipeline1;
    r.deviceType = reports::DeviceType::Screen;
    r.cachePages = true;
    header(r);
    // The order of the two groups counts: the note is group 0 and the CFOP group 1, and
    // bindBandHandlers attaches the rate query to groups().at(1). Swapping them would run it at
    // the end of each note instead.
    r.addGroup(QStringLiteral("ppGroup1"), QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
    reports::Group& cfop =
        r.addGroup(QStringLiteral("ppGroup2"), QStringLiteral("CODIGO_NATUREZA_OPERACAO"));
    cfop.footer().height = 6.085;
    // The footer grows with the rate lines; 6.085 is only its starting height.
    cfop.footer().dynamic = true;
    // The rate lines never land alone at the top of a page, under another note's row.
    cfop.keepFooterWithLastRow = true;
    rateLines(cfop.footer(), ppBDEPipeline2);
    detail(r);
    pageFooter(r);
    summary(r, ppBDEPipeline3);
}

} // namespace report
