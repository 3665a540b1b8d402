// CSV import: libcsv splits the fields; this file tracks lines, maps the header to the
// table's columns, converts each field by the column's declared type and writes all rows in
// one transaction through a table writer (SQLite file or server).
#include "erpdb/csv_import.h"

#include "nls.h"
#include "number_column.h"
#include "platform/core/errors.h"
#include "table_writer.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <csv.h>
#include <exception>
#include <optional>
#include <vector>

namespace erpdb {

namespace {

struct Column {
    QString name;
    QString type;                       // declared type, upper case
    int maxLength = 0;                  // VARCHAR2(n) / CHAR(n); 0 when unbounded
    std::optional<NumberColumn> number; // precision and scale of a NUMBER column
};

/// An error at a place of the file (line, and column when known).
struct ImportError {
    int line;
    int column; // 1-based field number, 0 for the whole row
    QString message;
};

std::vector<Column> tableColumns(TableWriter& writer, const QString& table) {
    std::vector<Column> columns;
    static const QRegularExpression length(QStringLiteral(R"(^(?:VAR)?CHAR2?\s*\(\s*(\d+))"));
    for (const ColumnType& c : writer.columns(table)) {
        Column column{c.name, c.type, 0, numberColumn(c.type)};
        const auto m = length.match(column.type);
        if (m.hasMatch())
            column.maxLength = m.captured(1).toInt();
        columns.push_back(column);
    }
    return columns;
}

// A value as an error message shows it: a long one cut, with its length, so that a wrong
// column of megabytes does not flood the terminal.
QString shown(const QString& text) {
    constexpr qsizetype kShown = 40;
    if (text.size() <= kShown)
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    return QStringLiteral("'%1…' (%2 characters)").arg(text.left(kShown)).arg(text.size());
}

// A day/month date whose year has fewer than four digits: Oracle's YYYY would read 26 as the
// year 26, which nobody means in an import.
bool shortYear(const QString& text) {
    static const QRegularExpression date(QStringLiteral(R"(^\s*\d{1,2}/\d{1,2}/(\d+)\b)"));
    const auto m = date.match(text);
    return m.hasMatch() && m.capturedLength(1) < 4;
}

// Oracle and the server count a text's characters, not its UTF-16 units.
qsizetype characters(const QString& text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return count;
}

// The value to bind for a field, by the column's declared type. Empty text is NULL.
QVariant convert(const Column& column, const QByteArray& raw) {
    // Other encodings are refused rather than stored with replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(raw);
    if (column.type != QLatin1String("BLOB")) {
        if (utf8.hasError())
            throw core::ConversionError(QStringLiteral("the value is not UTF-8 text"));
        // Oracle's text ends at no NUL; SQLite would keep one inside and readers would cut there.
        if (raw.contains('\0'))
            throw core::ConversionError(QStringLiteral("the value holds a NUL character"));
    }
    if (text.isEmpty())
        return {};
    if (column.type.startsWith(QLatin1String("DATE"))) {
        const auto iso = shortYear(text)
                             ? std::nullopt
                             : nls::toIsoDate(text, QStringLiteral("DD/MM/YYYY HH24:MI:SS"));
        if (!iso)
            throw core::ConversionError(
                QStringLiteral("%1 is not a valid date (dd/mm/yyyy, the year in four digits)")
                    .arg(shown(text)));
        return *iso;
    }
    if (column.type.startsWith(QLatin1String("NUMBER")) ||
        column.type.startsWith(QLatin1String("INT"))) {
        auto number = nls::toDecimalText(text, QLatin1Char('.'));
        if (!number)
            number = nls::toDecimalText(text, QLatin1Char(','));
        if (number && column.number)
            number = fitNumber(*number, *column.number);
        const auto value = number ? nls::numberValue(*number) : std::nullopt;
        if (!value)
            throw core::ConversionError(
                QStringLiteral("%1 is not a valid number").arg(shown(text)));
        return *value;
    }
    if (column.type == QLatin1String("BLOB")) {
        const auto decoded =
            QByteArray::fromBase64Encoding(raw, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw core::ConversionError(QStringLiteral("the value is not valid base64"));
        return *decoded;
    }
    if (column.maxLength > 0 && characters(text) > column.maxLength)
        throw core::ConversionError(QStringLiteral("value too long (%1 characters, at most %2)")
                                        .arg(characters(text))
                                        .arg(column.maxLength));
    return text;
}

class Importer {
public:
    Importer(TableWriter& writer, const QString& upperTable)
        : writer_(writer), table_(upperTable), columns_(tableColumns(writer, upperTable)) {}

    int rows() const { return rows_; }

    // Feeds the whole text through libcsv, one byte at a time so that every callback knows
    // the line it came from.
    void parse(const QByteArray& csv) {
        csv_parser parser;
        csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
        csv_set_space_func(&parser, [](unsigned char) { return 0; });
        qsizetype start = csv.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        for (qsizetype i = start; i < csv.size() && !error_; ++i) {
            const char byte = csv[i];
            const bool newline = byte == '\n' || byte == '\r';
            if (!inField_ && !(atRowStart_ && newline)) {
                inField_ = true;
                fieldLine_ = line_;
                if (atRowStart_)
                    rowLine_ = line_;
                atRowStart_ = false;
            }
            if (csv_parse(&parser, &byte, 1, onField, onRow, this) != 1 && !error_)
                error_ = ImportError{line_, static_cast<int>(fields_.size()) + 1,
                                     parseError(csv_error(&parser))};
            if (byte == '\n' || (byte == '\r' && (i + 1 >= csv.size() || csv[i + 1] != '\n')))
                ++line_;
        }
        if (!error_ && csv_fini(&parser, onField, onRow, this) != 0 && !error_)
            error_ = ImportError{fieldLine_, static_cast<int>(fields_.size()) + 1,
                                 QStringLiteral("a quoted field is not closed")};
        csv_free(&parser);
        if (!error_ && !header_)
            error_ = ImportError{1, 0, QStringLiteral("the file has no header row")};
    }

    const std::optional<ImportError>& error() const { return error_; }
    /// A failure of the database itself, which stopped the import at no fault of the file.
    const std::exception_ptr& fault() const { return fault_; }

    /// The place of a row the backend refused (line 0 when it cannot tell which row).
    ImportError placeOf(const RowError& e) const {
        const bool known = e.row() >= 0 && e.row() < static_cast<qint64>(rowLines_.size());
        return {known ? rowLines_[static_cast<std::size_t>(e.row())] : 0, 0, e.message()};
    }
    const QStringList& headerNames() const { return names_; }

private:
    static QString parseError(int code) {
        if (code == CSV_EPARSE)
            return QStringLiteral("a stray quote: expected a comma or the end of the line after "
                                  "a quoted field, and \"\" for a quote inside one");
        return QString::fromUtf8(csv_strerror(code));
    }

    static void onField(void* data, size_t length, void* self) {
        auto* importer = static_cast<Importer*>(self);
        importer->fields_.emplace_back(static_cast<const char*>(data),
                                       static_cast<qsizetype>(length));
        importer->fieldLines_.push_back(importer->fieldLine_);
        importer->inField_ = false;
    }

    static void onRow(int, void* self) {
        auto* importer = static_cast<Importer*>(self);
        if (!importer->error_) {
            try {
                importer->row();
            } catch (const ImportError& e) {
                importer->error_ = e;
            } catch (const WriteFault&) {
                importer->fault_ = std::current_exception();
                importer->error_ = ImportError{importer->rowLine_, 0, QString()};
            } catch (const std::exception& e) {
                importer->error_ = ImportError{importer->rowLine_, 0, core::messageOf(e)};
            }
        }
        importer->fields_.clear();
        importer->fieldLines_.clear();
        importer->inField_ = false;
        importer->atRowStart_ = true;
    }

    void row() {
        if (!header_) {
            header();
            return;
        }
        if (fields_.size() != header_->size())
            throw ImportError{rowLine_, 0,
                              QStringLiteral("expected %1 fields, found %2")
                                  .arg(header_->size())
                                  .arg(fields_.size())};
        std::vector<QVariant> values;
        values.reserve(fields_.size());
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const Column& column = columns_[(*header_)[i]];
            try {
                values.push_back(convert(column, fields_[i]));
            } catch (const core::Error& e) {
                throw ImportError{fieldLines_[i], static_cast<int>(i) + 1, e.message()};
            }
        }
        // A server writer may refuse an earlier row here, when a batch of rows goes out.
        rowLines_.push_back(rowLine_);
        try {
            writer_.add(target_, values);
        } catch (const RowError& e) {
            throw placeOf(e);
        }
        ++rows_;
    }

    void header() {
        std::vector<int> map;
        for (const QByteArray& field : fields_)
            names_ << QString::fromUtf8(field).trimmed().toUpper();
        QStringList seen;
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const QString& name = names_[static_cast<qsizetype>(i)];
            const auto found = std::find_if(columns_.begin(), columns_.end(),
                                            [&](const Column& c) { return c.name == name; });
            if (found == columns_.end())
                throw ImportError{
                    fieldLines_[i], static_cast<int>(i) + 1,
                    QStringLiteral("the table %1 has no column '%2'").arg(table_, name)};
            if (seen.contains(name))
                throw ImportError{fieldLines_[i], static_cast<int>(i) + 1,
                                  QStringLiteral("the column %1 is named twice").arg(name)};
            seen << name;
            map.push_back(static_cast<int>(found - columns_.begin()));
        }
        target_ = writer_.target(table_, names_);
        header_ = std::move(map);
    }

    TableWriter& writer_;
    QString table_;
    std::vector<Column> columns_;
    std::optional<std::vector<int>> header_;
    QStringList names_;
    int target_ = -1;
    std::vector<int> rowLines_; // the line each written row starts at
    std::vector<QByteArray> fields_;
    std::vector<int> fieldLines_;
    std::optional<ImportError> error_;
    std::exception_ptr fault_;
    int line_ = 1;
    int fieldLine_ = 1;
    int rowLine_ = 1;
    bool inField_ = false;
    bool atRowStart_ = true;
    int rows_ = 0;
};

QString describe(const QString& source, const ImportError& e, const QStringList& header) {
    QString place = source;
    if (e.line > 0)
        place += QStringLiteral(", line %1").arg(e.line);
    if (e.column > 0) {
        place += QStringLiteral(", column %1").arg(e.column);
        if (e.column <= header.size())
            place += QStringLiteral(" (%1)").arg(header[e.column - 1]);
    }
    return place + QStringLiteral(": ") + e.message;
}

int importThrough(TableWriter& writer, const QString& table, const QByteArray& csv,
                  const QString& sourceName) {
    const QString upper = table.trimmed().toUpper().remove(QLatin1Char('"'));
    if (!writer.isErpTable(upper))
        throw core::Error(QStringLiteral("%1: the table %2 does not exist in the ERP schema.")
                              .arg(sourceName, upper));
    writer.begin();
    Importer importer(writer, upper);
    importer.parse(csv);
    if (importer.fault())
        std::rethrow_exception(importer.fault());
    if (const auto& e = importer.error())
        throw core::Error(describe(sourceName, *e, importer.headerNames()));
    try {
        writer.commit();
    } catch (const RowError& e) {
        throw core::Error(describe(sourceName, importer.placeOf(e), importer.headerNames()));
    }
    return importer.rows();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw core::Error(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return file.readAll();
}

} // namespace

int importCsv(sqlite3* connection, const QString& table, const QByteArray& csv,
              const QString& sourceName) {
    return importThrough(*sqliteTableWriter(connection), table, csv, sourceName);
}

int importCsv(pg_conn* server, const QString& table, const QByteArray& csv,
              const QString& sourceName) {
    return importThrough(*serverTableWriter(server), table, csv, sourceName);
}

int importCsvFile(sqlite3* connection, const QString& table, const QString& path) {
    return importCsv(connection, table, readFile(path), path);
}

int importCsvFile(pg_conn* server, const QString& table, const QString& path) {
    return importCsv(server, table, readFile(path), path);
}

} // namespace erpdb
