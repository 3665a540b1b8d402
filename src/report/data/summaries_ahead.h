#pragma once
// On a server, the summaries a production will open are sent ahead while the report lays out
// the rows before them: Q_ResumoCFOP for the notes and CFOPs of the rows to come, and
// Q_ResumoGeral once the last of those is on its way. Each still runs once, when its band
// opens it; the band only no longer waits for a round trip of its own. Over an embedded file
// nothing is sent.

#include <QString>
#include <deque>
#include <functional>

namespace db {
class Query;
}

namespace report {

class SummariesAhead {
public:
    /// `bindResumoGeral` binds Q_ResumoGeral as the summary band will.
    SummariesAhead(db::Query& relatorio, db::Query& resumoCfop, db::Query& resumoGeral,
                   std::function<void()> bindResumoGeral);

    /// A production starts: nothing of an earlier one is counted on.
    void restart();
    /// Before Q_ResumoCFOP opens for the note and CFOP of Q_Relatorio's current row: keeps the
    /// footers after it on their way. Leaves Q_ResumoCFOP's parameters bound to some later
    /// footer's; the caller binds its own. Raises db::DatabaseError as reading or sending does.
    void atFooter();

    /// Footers kept on their way: topped up to kHigh once no more than kLow remain.
    static constexpr int kLow = 96;
    static constexpr int kHigh = 192;

private:
    struct Key {
        double nota = 0;
        QString cfop;
        bool operator==(const Key&) const = default;
    };
    Key keyAt(int row) const;
    /// Sends the footers of the rows after the scanned ones until kHigh are on their way.
    void topUp();

    db::Query& relatorio_;
    db::Query& resumoCfop_;
    db::Query& resumoGeral_;
    std::function<void()> bindResumoGeral_;
    /// The footers sent and not yet reached, in the order the rows will reach them.
    std::deque<Key> sent_;
    /// Q_Relatorio's columns of the note key and the CFOP, found at each footer.
    int notaColumn_ = 0;
    int cfopColumn_ = 0;
    /// The next row of Q_Relatorio (0-based) to look at, and the key of the one before it.
    int scanRow_ = 0;
    Key last_;
    /// The scan starts over: its first row is a footer of its own whatever came before.
    bool fresh_ = false;
    bool resumoGeralSent_ = false;
    /// The backend sends nothing ahead: stop looking.
    bool idle_ = false;
};

} // namespace report
