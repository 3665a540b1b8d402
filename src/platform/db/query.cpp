/*
 * Runs translated statements and presents their rows as a dataset that can be moved through and
 * edited in memory. Opening translates the text, runs it and reads one row; later rows are pulled
 * from the cursor as navigation asks for them. Row numbers count from the start of the result even
 * after a forward-only query has dropped rows from the front, and going back to a dropped row runs
 * the query again. An edit works on a copy of the current row, which is stored back on posting and
 * changes nothing in the database. Changing the text, the database or the session closes the query
 * first.
 */
#include "query.h"

#include "connection.h"
#include "database.h"
#include "driver.h"
#include "errors.h"
#include "translate.h"

#include <algorithm>

namespace db {

/// The result a query reads its rows from, held while rows remain.
class Cursor {
public:
    explicit Cursor(std::unique_ptr<Result> result) : result_(std::move(result)) {}
    Result& result() const { return *result_; }
    bool step() { return result_->next(); }
    bool done() const { return result_->atEnd(); }

private:
    std::unique_ptr<Result> result_;
};

namespace {

[[noreturn]] void notOpen() {
    throw DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

} // namespace

// Null and untyped parameters are both reported as Null. Names are upper-cased, so the spelling in
// the SQL does not matter.
QMap<QString, BindType> Query::bindTypes() const {
    QMap<QString, BindType> types;
    for (const Param& p : params_) {
        BindType t = BindType::Null;
        if (!p.isNull()) {
            switch (p.dataType()) {
            case Param::Type::Float:
            case Param::Type::Integer:
                t = BindType::Number;
                break;
            case Param::Type::String:
                t = BindType::Text;
                break;
            case Param::Type::Date:
            case Param::Type::DateTime:
                t = BindType::Date;
                break;
            case Param::Type::Unknown:
                break;
            }
        }
        types.insert(p.name().toUpper(), t);
    }
    return types;
}

Query::Query(QObject* parent) : QObject(parent) {}

Query::~Query() {
    close();
}

void Query::setDatabaseName(const QString& name) {
    close();
    databaseName_ = name;
}

void Query::setSessionName(const QString& name) {
    close();
    sessionName_ = name;
}

void Query::setSql(const QStringList& lines) {
    close();
    sql_ = lines;
    rebuildParams();
}

void Query::setSqlText(const QString& text) {
    QStringList lines = text.split(u'\n');
    // Text that ends in a newline splits into one empty line too many: "a\nb\n" gives a, b and "".
    // Dropping it lets sqlText() return the same text, since it ends each line with a newline.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    setSql(lines);
}

void Query::addSql(const QString& line) {
    QStringList lines = sql_;
    lines << line;
    setSql(lines);
}

void Query::clearSql() {
    setSql({});
}

QString Query::sqlText() const {
    QString text;
    for (const QString& line : sql_)
        text += line + u'\n';
    return text;
}

// Parameters that are still in the text keep their values, matched without regard to case. The new
// list replaces the old one only at the end, because findParam() searches the old one. References
// obtained from paramByName() do not survive this.
void Query::rebuildParams() {
    std::vector<Param> fresh;
    for (const QString& name : parameterNames(sqlText())) {
        Param p(name);
        if (const Param* old = findParam(name))
            p = Param(*old);
        fresh.push_back(p);
    }
    params_ = std::move(fresh);
}

Param* Query::findParam(const QString& name) {
    for (Param& p : params_)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

Param& Query::paramByName(const QString& name) {
    if (Param* p = findParam(name))
        return *p;
    throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

Database& Query::database() {
    return openDatabase(sessionName_, databaseName_);
}

// Translates and starts the query without touching the dataset's own state, so open() and rewind()
// can fail here and leave the query as it was. The translation goes back to the caller for its
// column names and types.
std::unique_ptr<Cursor> Query::execute(Database& db, Translation& translation) {
    Driver& driver = db.handle()->driver();
    translation = driver.translate(sqlText(), bindTypes());
    if (translation.statements.empty() || !translation.statements.back().returnsRows)
        throw DatabaseError(
            QStringLiteral("ORA-24374: define not done before fetch or execute and fetch"));
    const TranslatedStatement& last = translation.statements.back();
    auto cursor = std::make_unique<Cursor>(driver.createResult(last.sql));
    if (forwardOnly_)
        cursor->result().readInBatches();
    cursor->result().exec(translation.paramNames, params_, last.boundTexts);
    if (cursor->result().columnCount() == 0)
        throw DatabaseError(
            QStringLiteral("ORA-24374: define not done before fetch or execute and fetch"));
    return cursor;
}

// Hands the query to the driver without opening the dataset. Anything but a single statement that
// returns rows yields false, and nothing is sent.
bool Query::sendAhead() {
    Driver& driver = database().handle()->driver();
    const Translation translation = driver.translate(sqlText(), bindTypes());
    if (translation.statements.size() != 1 || !translation.statements.back().returnsRows)
        return false;
    const TranslatedStatement& statement = translation.statements.back();
    return driver.sendAhead(statement.sql, translation.paramNames, params_, statement.boundTexts);
}

void Query::open() {
    if (active())
        return;
    Database& db = database();
    Translation translation;
    auto cursor = execute(db, translation);
    Result& result = cursor->result();
    const int columns = result.columnCount();
    // The first step happens before any member is changed, so an error on the first row leaves the
    // query closed.
    const bool hasRow = cursor->step();

    fields_.clear();
    rows_.clear();
    released_ = 0;
    // Names and types from the translation are used only if they cover all columns. When the
    // translation could not name them, as with a table in an attached schema, the result is asked
    // instead.
    const bool named = translation.columnNames.size() == columns;
    for (int i = 0; i < columns; ++i) {
        FieldType type = named ? translation.columnTypes[i] : FieldType::Unknown;
        if (type == FieldType::Unknown)
            type = result.columnType(i);
        const QString name = named ? translation.columnNames[i] : result.columnName(i);
        fields_.push_back(std::make_unique<Field>(*this, i, name, type));
    }
    cursor_ = std::move(cursor);
    database_ = &db;
    db.attach(this);
    state_ = State::Browse;
    // The fields must exist by now, because fetchRow() reads each value by its field's index and
    // type.
    if (hasRow)
        fetchRow();
    current_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    emit opened();
    if (!rows_.empty())
        emit rowsFetched(0, 0);
    if (afterOpen_)
        afterOpen_(*this);
}

void Query::setForwardOnly(bool on) {
    close();
    forwardOnly_ = on;
}

// Runs the query again and keeps the existing fields, hence the check on the column count. The old
// cursor and rows are replaced only after the new run has reached its first row or its end, so a
// failure leaves them in place.
void Query::rewind() {
    // Only a forward-only query lets rows go: it reads them again from the first.
    Translation translation;
    auto cursor = execute(*database_, translation);
    if (cursor->result().columnCount() != fieldCount())
        throw DatabaseError(QStringLiteral("The columns of the dataset changed while reading it"));
    const bool hasRow = cursor->step();
    cursor_ = std::move(cursor);
    rows_.clear();
    released_ = 0;
    if (hasRow)
        fetchRow();
}

void Query::releaseConsumed() {
    // The row before the current one stays: the report steps back one row at a group break.
    const int keepFrom = std::min(current_ - 1, fetchedRowCount());
    if (!forwardOnly_ || keepFrom <= released_)
        return;
    // With the current row at 5 and nothing released yet, keepFrom is 4: rows 0 to 3 go, and row 4
    // becomes the first one held.
    rows_.erase(rows_.begin(), rows_.begin() + (keepFrom - released_));
    released_ = keepFrom;
}

// Takes a row number counted from the start of the result. With 4 rows released, row 5 is found at
// index 1; released rows and rows not yet read are both refused.
std::vector<core::Variant>& Query::rowAt(int row) {
    if (row < released_ || row >= fetchedRowCount())
        throw DatabaseError(QStringLiteral("Record not found"));
    return rows_[static_cast<std::size_t>(row - released_)];
}

const std::vector<core::Variant>& Query::rowAt(int row) const {
    return const_cast<Query*>(this)->rowAt(row);
}

bool Query::fetchRow() {
    // The cursor already stands on a row when this is called.
    const Result& result = cursor_->result();
    std::vector<core::Variant> row;
    row.reserve(fields_.size());
    for (const auto& f : fields_)
        row.push_back(result.value(f->index(), f->dataType()));
    rows_.push_back(std::move(row));
    return true;
}

bool Query::allFetched() const {
    return !cursor_ || cursor_->done();
}

// Reads up to count further rows and returns how many came; fewer than asked means the result has
// ended. The current row does not move.
int Query::fetchMore(int count) {
    if (!active() || !cursor_)
        return 0;
    const int first = fetchedRowCount();
    int read = 0;
    auto announce = [&] {
        if (read > 0)
            emit rowsFetched(first, first + read - 1);
    };
    try {
        // The count is tested before stepping, since a step moves the cursor on and the row it
        // reached would otherwise be skipped.
        while (read < count && cursor_->step()) {
            fetchRow();
            ++read;
        }
    } catch (...) {
        // The rows read before the failure stay readable.
        announce();
        throw;
    }
    announce();
    return read;
}

// Discards an edit that was not posted. The signal comes last, so its receivers see a query that
// is already inactive.
void Query::close() {
    if (!active())
        return;
    cursor_.reset();
    fields_.clear();
    rows_.clear();
    released_ = 0;
    editBuffer_.clear();
    state_ = State::Inactive;
    current_ = -1;
    eof_ = bof_ = true;
    if (database_)
        database_->detach(this);
    database_ = nullptr;
    emit closed();
}

void Query::setActive(bool on) {
    if (on)
        open();
    else
        close();
}

// Runs all statements of the translation and adds up the rows they affected. A block runs as a
// unit, so an error in any statement undoes the earlier ones. After an error rowsAffected_ keeps
// its former value.
void Query::execSql() {
    close();
    Database& db = database();
    Driver& driver = db.handle()->driver();
    const Translation translation = driver.translate(sqlText(), bindTypes());
    const bool unit = translation.isBlock;
    if (unit)
        driver.beginUnit();
    int changed = 0;
    try {
        for (const TranslatedStatement& st : translation.statements) {
            const std::unique_ptr<Result> result = driver.createResult(st.sql);
            result->exec(translation.paramNames, params_, st.boundTexts);
            // Calls and SET ROLE are printed as SELECT statements, so their rows are read to the
            // end and dropped.
            while (result->next()) {
            }
            changed += result->rowsAffected();
        }
    } catch (...) {
        if (unit)
            driver.rollbackUnit();
        throw;
    }
    if (unit)
        driver.commitUnit();
    rowsAffected_ = changed;
}

void Query::requireActive() const {
    if (!active())
        notOpen();
}

bool Query::isEmpty() const {
    return !active() || fetchedRowCount() == 0;
}

void Query::first() {
    requireActive();
    // Navigation posts a pending edit first, so moving away from a row keeps its changes; only
    // cancel() and close() drop them.
    post();
    if (released_ > 0)
        rewind();
    current_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
}

void Query::next() {
    requireActive();
    post();
    bof_ = false;
    // A row is fetched only if none is waiting. At the end the current row stays on the last one
    // and just eof_ is set.
    if (current_ + 1 < fetchedRowCount() || fetchMore(1) == 1) {
        ++current_;
        eof_ = false;
        releaseConsumed();
    } else {
        eof_ = true;
    }
}

void Query::prior() {
    requireActive();
    post();
    eof_ = false;
    if (current_ > 0) {
        if (current_ - 1 < released_) {
            // The wanted row has been released. Record numbers start at 1, so the index of the
            // current row is the record number of the one before it: from index 4 this goes to
            // record 4, index 3.
            setRecNo(current_);
            return;
        }
        --current_;
        bof_ = false;
    } else {
        bof_ = true;
    }
}

void Query::last() {
    requireActive();
    post();
    while (fetchMore(1024) > 0) {
        // Moving along with every batch lets a forward-only query release rows on the way instead
        // of holding the whole result.
        current_ = fetchedRowCount() - 1;
        releaseConsumed();
    }
    current_ = fetchedRowCount() - 1;
    eof_ = true;
    bof_ = rows_.empty();
}

// Returns the signed number of rows actually moved. From index 2 of 4 rows, a distance of 5 moves
// one row, then meets the end and returns 1.
int Query::moveBy(int distance) {
    int moved = 0;
    while (distance > 0 && !eof_) {
        const int before = current_;
        next();
        if (current_ != before)
            ++moved;
        --distance;
    }
    while (distance < 0 && !bof_) {
        const int before = current_;
        prior();
        if (current_ != before)
            --moved;
        ++distance;
    }
    return moved;
}

int Query::recNo() const {
    return active() && current_ >= 0 ? current_ + 1 : 0;
}

// Takes a record number starting at 1. Going back to a released row runs the query again; going
// forward reads in batches until the row is there or the result ends, in which case the position
// is unchanged.
void Query::setRecNo(int recNo) {
    requireActive();
    post();
    if (recNo >= 1 && recNo - 1 < released_)
        rewind();
    while (recNo > fetchedRowCount() && fetchMore(256) > 0) {
    }
    if (recNo < 1 || recNo > fetchedRowCount())
        throw DatabaseError(QStringLiteral("Record not found"));
    current_ = recNo - 1;
    bof_ = eof_ = false;
    releaseConsumed();
}

void Query::gotoBookmark(Bookmark bookmark) {
    setRecNo(bookmark + 1);
}

Field* Query::findField(const QString& name) {
    for (auto& f : fields_)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field& Query::fieldByName(const QString& name) {
    if (Field* f = findField(name))
        return *f;
    throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

const core::Variant& Query::currentValue(int column) const {
    requireActive();
    if (current_ < 0)
        throw DatabaseError(QStringLiteral("No current record"));
    // During an edit, reads see the working copy, so values already set are visible before they
    // are posted.
    if (state_ == State::Edit)
        return editBuffer_.at(column);
    return rowAt(current_).at(column);
}

void Query::setCurrentValue(int column, const core::Variant& value) {
    if (state_ != State::Edit)
        throw DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    editBuffer_.at(column) = value;
}

void Query::edit() {
    requireActive();
    if (state_ == State::Edit)
        return;
    if (current_ < 0)
        throw DatabaseError(QStringLiteral("No current record"));
    // Rows of a forward-only query may be released and read again from the database, which would
    // lose an edit.
    if (forwardOnly_)
        throw DatabaseError(QStringLiteral("A forward-only dataset cannot be edited"));
    editBuffer_ = rowAt(current_);
    state_ = State::Edit;
}

void Query::post() {
    if (state_ != State::Edit)
        return;
    // Stored under the current row number, so this has to happen before current_ changes.
    rowAt(current_) = std::move(editBuffer_);
    editBuffer_.clear();
    state_ = State::Browse;
    emit rowChanged(current_);
}

void Query::cancel() {
    if (state_ != State::Edit)
        return;
    editBuffer_.clear();
    state_ = State::Browse;
}

const core::Variant& Query::value(int row, int column) const {
    // Only the row being edited is read from the working copy; other rows come from those held.
    if (state_ == State::Edit && row == current_)
        return editBuffer_.at(column);
    return rowAt(row).at(column);
}

} // namespace db
