/*
 * Fills in, while the report prints, the values that its bands cannot take straight from a field.
 * The start of a production resets the running values; each detail row may then add its note's
 * total, and each CFOP footer reruns the rate query, whose rows the rate subreport collects into
 * two memos. The summary shows the total and reruns the summary query. Items are looked up by name
 * once, at binding, and the handlers keep references to them.
 */
#include "report_bands.h"

#include "platform/core/errors.h"
#include "platform/core/formatting.h"
#include "platform/reports/items.h"
#include "report_layout.h"
#include "summaries_ahead.h"

#include <memory>

namespace report {

RunningValues& runningValues() {
    static RunningValues values;
    return values;
}

QString cfopCaption(const QStringList& lines) {
    if (lines.isEmpty())
        return QStringLiteral("< Todos >");
    QString caption;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        caption = caption.trimmed().isEmpty() ? line : caption.trimmed() + QLatin1Char(',') + line;
    }
    return caption;
}

namespace {

// Throws at binding when the name is not found, so the handlers can hold references without null
// checks.
template <class T> T& item(reports::Report& report, const QString& name) {
    T* found = report.find<T>(name);
    if (!found)
        throw core::Error(QStringLiteral("Report item %1 not found").arg(name));
    return *found;
}

// A missing value (a tax line without a rate) prints as nothing.
QString numberText(const core::Variant& value) {
    return value.isMissing() ? QString() : core::numberText(value.toFloat(), 2);
}

// " Base: <base> Aliq.: <rate> Imp.: <tax>"; an empty rate leaves one blank between its
// neighbours.
QString rateLine(db::Query& q) {
    const QString rate = numberText(q.fieldByName(QStringLiteral("ALIQUOTA")).asVariant());
    return QStringLiteral(" Base: ") +
           numberText(q.fieldByName(QStringLiteral("BASE_CALCULO")).asVariant()) +
           QStringLiteral(" Aliq.:") + (rate.isEmpty() ? QString() : QLatin1Char(' ') + rate) +
           QStringLiteral(" Imp.: ") +
           numberText(q.fieldByName(QStringLiteral("VALOR_IMPOSTO")).asVariant());
}

} // namespace

void bindBandHandlers(ConferenciaReport& r, std::function<QImage()> logo) {
    reports::Report& rep = r.ppReport1;
    auto& image = item<reports::Image>(rep, QStringLiteral("ppImage1"));
    auto& creationCaption = item<reports::Label>(rep, QStringLiteral("ppLabel19"));
    auto& creationValue = item<reports::DBText>(rep, QStringLiteral("ppDBText11"));
    auto& cfopLabel = item<reports::Label>(rep, QStringLiteral("ppLbl_CFOP"));
    auto& totalLabel = item<reports::Label>(rep, QStringLiteral("ppLabel14"));
    auto& rates = item<reports::SubReport>(rep, QStringLiteral("ppSubReport1"));
    auto& byCfop = item<reports::SubReport>(rep, QStringLiteral("ppSubReport2"));
    reports::Report& rateChild = rates.child();
    auto& memoIcms = item<reports::Memo>(rateChild, QStringLiteral("MemoICMS"));
    auto& memoIpi = item<reports::Memo>(rateChild, QStringLiteral("MemoIPI"));
    // Shared by the start handler and the CFOP footer handler, whose copies of the pointer keep it
    // alive after this function returns.
    auto ahead =
        std::make_shared<SummariesAhead>(r.Q_Relatorio, r.Q_ResumoCFOP, r.Q_ResumoGeral, [&r] {
            bindFilterParams(r.Q_ResumoGeral, r.inputs.filters);
        });

    // ppReport1BeforePrint
    rep.beforePrint = [&r, &image, &creationCaption, &creationValue, ahead, logo] {
        ahead->restart();
        if (image.visible && image.tag == 0) {
            // Set before the fetch, so a failure also counts as the one try. While the image is
            // hidden the tag stays 0 and the try is kept for a later production.
            image.tag = 1;
            // A logo that cannot be fetched leaves the report without one; never retried.
            try {
                image.picture = logo();
            } catch (...) {
                image.picture = QImage();
            }
        }
        // Cleared here so that a second production, such as a print after a preview, does not add
        // to the first one's total.
        runningValues().TotalValorContabil = 0;
        const bool byCreation = r.inputs.filters.filtrarDataCriacao;
        creationCaption.visible = byCreation;
        creationValue.visible = byCreation;
        runningValues().UltimaNota = 0;
    };

    // ppHeaderBand1BeforePrint
    rep.band(reports::BandKind::Header)->beforePrint = [&r, &cfopLabel] {
        cfopLabel.text = cfopCaption(r.inputs.cfopLines);
    };

    // ppDetailBand1BeforePrint
    rep.band(reports::BandKind::Detail)->beforePrint = [&r] {
        RunningValues& v = runningValues();
        const double nota =
            r.Q_Relatorio.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).asFloat();
        // Rows of one note must be adjacent: notes 7, 7, 8 worth 100, 100, 50 total 150, but in
        // the order 7, 8, 7 note 7 would count twice.
        if (nota != v.UltimaNota) {
            v.TotalValorContabil +=
                r.Q_Relatorio.fieldByName(QStringLiteral("VALOR_TOTAL")).asFloat();
            v.UltimaNota = nota;
        }
    };

    // ppGroupFooterBand2BeforePrint
    rep.groups().at(1)->footer().beforePrint = [&r, &memoIcms, &memoIpi, ahead] {
        // The memos gather text row by row, so the previous CFOP's rates must go first.
        memoIcms.text.clear();
        memoIpi.text.clear();
        r.Q_ResumoCFOP.close();
        ahead->atFooter();
        bindResumoCfopParams(
            r.Q_ResumoCFOP,
            r.Q_Relatorio.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).asFloat(),
            r.Q_Relatorio.fieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).asString());
        // Opened with this footer's note and CFOP before the rate lines are built, because their
        // detail handler reads the query's current row.
        r.Q_ResumoCFOP.open();
    };

    // ppDetailBand2BeforePrint
    rateChild.band(reports::BandKind::Detail)->beforePrint = [&r, &memoIcms, &memoIpi] {
        db::Query& q = r.Q_ResumoCFOP;
        if (q.isEmpty())
            return;
        // Every rate of a tax gets its own line, in the statement's order (the memos stretch).
        reports::Memo& memo = q.fieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).asFloat() == 1
                                  ? memoIcms
                                  : memoIpi;
        // The break goes before each further line, so the memo has no empty last line to stretch
        // for.
        if (!memo.text.isEmpty())
            memo.text += QLatin1Char('\n');
        memo.text += rateLine(q);
    };

    // ppSummaryBand1BeforePrint
    rep.band(reports::BandKind::Summary)->beforePrint = [&r, &byCfop, &totalLabel] {
        r.Q_ResumoGeral.close();
        const FilterValues& filters = r.inputs.filters;
        bindFilterParams(r.Q_ResumoGeral, filters);
        r.Q_ResumoGeral.open();
        // A filter on a single note leaves out the summary by CFOP.
        byCfop.visible = filters.notaEntrada == 0;
        // Read only now, when the detail rows have added their notes.
        totalLabel.text = core::numberText(runningValues().TotalValorContabil, 2);
    };
}

} // namespace report
