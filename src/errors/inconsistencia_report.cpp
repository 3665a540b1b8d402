/*
 * Builds the printed list as a report object with header, detail and footer bands, placing each
 * item by fixed coordinates. Small helpers create the labels, rules and database texts, and one
 * function fills each band. buildRelatorio sets up the page, links the pipeline and calls those
 * functions. The item names matter outside this code, since the window finds the company and
 * period labels by name before printing.
 */
#include "inconsistencia_report.h"

#include "platform/reports/report.h"

namespace errors {

namespace {

using reports::Align;
using reports::Band;
using reports::BandKind;

// Positions and sizes in this layout are in millimetres, while font sizes are in points.
constexpr double kRuleWidth = 202.142;

// Heights of one line of text at the sizes used.
constexpr double kTitleHeight = 5.821;
constexpr double kLine9 = 3.969;
constexpr double kLine8 = 3.440;

// Sets only size, bold and italic; the family stays at the default of reports::Font.
reports::Font arial(double size, bool bold = false, bool italic = false) {
    reports::Font font;
    font.size = size;
    font.bold = bold;
    font.italic = italic;
    return font;
}

reports::Label& label(Band& band, const QString& name, const QString& text, double left, double top,
                      double width, double height, const reports::Font& font,
                      Align align = Align::Left) {
    auto& item = band.add<reports::Label>(name, QRectF(left, top, width, height), text);
    item.font = font;
    item.alignment = align;
    // A width of 0 asks for a label that sizes itself to its text, as the short fixed captions do.
    // The company and period labels pass a real width because their text is filled in later.
    item.autoSize = width <= 0;
    return item;
}

// The rectangle has no height, so the thickness comes only from the last argument, 0.75.
void rule(Band& band, const QString& name, double top) {
    band.add<reports::Line>(name, QRectF(0, top, kRuleWidth, 0),
                            reports::Line::Orientation::Horizontal, 0.75);
}

void dbText(Band& band, const QString& name, const QString& field, double left, double width,
            Align align = Align::Left) {
    // The item is held by reference so that the font and alignment are set on the one in the band,
    // not on a copy.
    auto& item = band.add<reports::DBText>(name, QRectF(left, 0, width, kLine8), field);
    item.font = arial(8);
    item.alignment = align;
}

void buildHeader(reports::Report& report) {
    Band& header = report.addBand(BandKind::Header, QStringLiteral("ppHeaderBand1"), 38.1);
    label(header, QStringLiteral("ppLabel1"),
          QStringLiteral("Relação Inconsistências Contabilização"), 99.748, 11.377, 97.102,
          kTitleHeight, arial(14, true), Align::Right);
    rule(header, QStringLiteral("ppLine1"), 18.256);
    const reports::Font caption = arial(9, false, true);
    label(header, QStringLiteral("ppLabel2"), QStringLiteral("Empresa:"), 0.794, 20.638, 0, kLine9,
          caption);
    // Starts empty and is filled before printing; pplbPeriodo below works the same way.
    label(header, QStringLiteral("pplbEmpresa"), {}, 15.610, 20.638, 113.242, kLine9, caption);
    label(header, QStringLiteral("ppLabel3"), QStringLiteral("Período:"), 2.117, 25.4, 0, kLine9,
          caption);
    label(header, QStringLiteral("pplbPeriodo"), {}, 15.610, 25.4, 67.733, kLine9, caption);
    rule(header, QStringLiteral("ppLine2"), 32.808);
    rule(header, QStringLiteral("ppLine3"), 37.306);

    // The titles fit between the two rules: they start at 33.338 and are 3.440 high, so they end
    // at 36.778, above the rule at 37.306. "Chave" starts at 40.217, well right of its field at
    // 30.956, because the values below it are right-aligned.
    const std::pair<const char*, double> titles[] = {{"Empresa", 0.794},    {"Data", 13.229},
                                                     {"Chave", 40.217},     {"Espécie", 49.477},
                                                     {"Documento", 86.519}, {"Descrição", 107.950}};
    // Numbering goes on from ppLabel3, so the six titles become ppLabel4 to ppLabel9 and the
    // footer continues with ppLabel10. Adding a title would make the names collide.
    int number = 4;
    for (const auto& [text, left] : titles)
        label(header, QStringLiteral("ppLabel%1").arg(number++), QString::fromUtf8(text), left,
              33.338, 0, kLine8, arial(8));
}

// Each field must end before the next begins: CHAVE runs from 30.956 to 48.419 and ESPECIE starts
// at 49.213. Widening one field means moving its neighbours and their titles in buildHeader.
void buildDetail(reports::Report& report) {
    Band& detail = report.addBand(BandKind::Detail, QStringLiteral("ppDetailBand1"), 3.704);
    // The band's height has to follow its content, because the memo below can grow past the
    // initial 3.704.
    detail.dynamic = true;
    dbText(detail, QStringLiteral("ppDBText1"), QStringLiteral("CODIGO_EMPRESA"), 0.529, 11.113,
           Align::Right);
    dbText(detail, QStringLiteral("ppDBText2"), QStringLiteral("DATA"), 13.229, 16.933);
    dbText(detail, QStringLiteral("ppDBText3"), QStringLiteral("CHAVE"), 30.956, 17.463,
           Align::Right);
    dbText(detail, QStringLiteral("ppDBText4"), QStringLiteral("ESPECIE"), 49.213, 35.983);
    dbText(detail, QStringLiteral("ppDBText5"), QStringLiteral("DOCUMENTO"), 86.519, 20.638);
    auto& memo =
        detail.add<reports::Memo>(QStringLiteral("ppDBMemo1"), QRectF(107.950, 0, 85.461, 3.704));
    memo.field = QStringLiteral("DESCRICAO_ERRO");
    memo.font = arial(8);
    memo.wordWrap = true;
    memo.stretch = true;
}

void buildFooter(reports::Report& report) {
    Band& footer = report.addBand(BandKind::Footer, QStringLiteral("ppFooterBand1"), 5.027);
    rule(footer, QStringLiteral("ppLine4"), 0);
    label(footer, QStringLiteral("ppLabel10"), QStringLiteral("Varek - Sistemas Corporativos - RB"),
          0, 0.529, 0, kLine9, arial(9));
    label(footer, QStringLiteral("ppLabel11"), QStringLiteral("Emissão:"), 138.377, 0.529, 0,
          kLine9, arial(9));
    auto& date = footer.add<reports::SystemVariable>(QStringLiteral("ppSystemVariable1"),
                                                     QRectF(153.723, 0.529, 16.404, kLine9),
                                                     reports::SystemVariable::Variable::PrintDate);
    date.font = arial(9);
    label(footer, QStringLiteral("ppLabel12"), QStringLiteral("Pag.:"), 178.859, 0.529, 0, kLine9,
          arial(9));
    // Ends at 194.998 + 1.852 = 196.850, the same right edge as the report title in the header.
    auto& page = footer.add<reports::SystemVariable>(QStringLiteral("ppSystemVariable2"),
                                                     QRectF(194.998, 0.529, 1.852, kLine9),
                                                     reports::SystemVariable::Variable::PageNumber);
    page.font = arial(9);
    page.alignment = Align::Right;
}

} // namespace

std::unique_ptr<reports::Report> buildRelatorio(reports::DataPipeline& pipeline) {
    auto report = std::make_unique<reports::Report>(QStringLiteral("Relatorio"));
    report->page.paperSize = QSizeF(210.079, 296.863);
    report->page.orientation = reports::Orientation::Portrait;
    // The order is left, top, right, bottom. On this page it leaves 197.379 across and 271.463
    // down for the bands.
    report->page.margins = QMarginsF(6.35, 6.35, 6.35, 19.05);
    report->page.documentName = QStringLiteral("Relação Inconsistências Contabilização");
    // The report keeps only a pointer, so the caller must keep the pipeline alive for as long as
    // the report reads from it.
    report->pipeline = &pipeline;
    buildHeader(*report);
    buildDetail(*report);
    buildFooter(*report);
    return report;
}

} // namespace errors
