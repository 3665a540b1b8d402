/*
 * Keeps a queue of summary queries running ahead of the report's footers. At each footer, atFooter
 * looks for that footer's key in the queue, has topUp refill it when it is short, and takes the
 * key off. topUp walks the main query's rows, fetching more as needed, and sends the general
 * summary once they run out. restart must come before each production, because queue and scan
 * position belong to a single run.
 */
#include "summaries_ahead.h"

#include "platform/db/query.h"
#include "report_statements.h"

namespace report {

namespace {

const QString kNota = QStringLiteral("SEQUENCIAL_NOTA_ENTRADA");
const QString kCfop = QStringLiteral("CODIGO_NATUREZA_OPERACAO");

} // namespace

SummariesAhead::SummariesAhead(db::Query& relatorio, db::Query& resumoCfop, db::Query& resumoGeral,
                               std::function<void()> bindResumoGeral)
    : relatorio_(relatorio), resumoCfop_(resumoCfop), resumoGeral_(resumoGeral),
      bindResumoGeral_(std::move(bindResumoGeral)) {}

void SummariesAhead::restart() {
    sent_.clear();
    scanRow_ = 0;
    resumoGeralSent_ = false;
    idle_ = false;
}

SummariesAhead::Key SummariesAhead::keyAt(int row) const {
    // As the footer reads them from the current row (Field::asFloat, Field::asString).
    const core::Variant& nota = relatorio_.value(row, notaColumn_);
    return Key{nota.isMissing() ? 0.0 : nota.toDouble(),
               relatorio_.value(row, cfopColumn_).toString()};
}

void SummariesAhead::atFooter() {
    if (idle_)
        return;
    notaColumn_ = relatorio_.fieldByName(kNota).index();
    cfopColumn_ = relatorio_.fieldByName(kCfop).index();
    const int current = relatorio_.recNo() - 1;
    const Key here = keyAt(current);
    // Keys queued before this footer's are dropped; if none matches, the queue empties and the
    // scan restarts here.
    while (!sent_.empty() && !(sent_.front() == here))
        sent_.pop_front();
    if (sent_.empty()) {
        // Nothing sent reaches this footer (the first one, or the rows went another way): send
        // from here on, this footer's own first, since running anything else drops what was
        // sent.
        scanRow_ = current;
        fresh_ = true;
        topUp();
    } else if (static_cast<int>(sent_.size()) <= kLow) {
        // The queue still counts this footer: at 96 it is filled to 192, then loses one, leaving
        // 191.
        topUp();
    }
    if (!sent_.empty())
        sent_.pop_front();
}

void SummariesAhead::topUp() {
    while (static_cast<int>(sent_.size()) < kHigh) {
        if (scanRow_ >= relatorio_.fetchedRowCount() && relatorio_.fetchMore(kHigh) == 0) {
            if (!resumoGeralSent_) {
                resumoGeralSent_ = true;
                bindResumoGeral_();
                resumoGeral_.sendAhead();
            }
            return;
        }
        const Key next = keyAt(scanRow_++);
        // Consecutive rows with one key share a footer, so A, A, B sends two. fresh_ lets the
        // first scanned row through even when it equals the last_ of an earlier scan.
        if (next == last_ && !fresh_)
            continue;
        last_ = next;
        fresh_ = false;
        bindResumoCfopParams(resumoCfop_, next.nota, next.cfop);
        if (!resumoCfop_.sendAhead()) {
            idle_ = true;
            return;
        }
        sent_.push_back(next);
    }
}

} // namespace report
