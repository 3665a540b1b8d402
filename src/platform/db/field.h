#pragma once
// A column of a query's result, read on the query's current row.

#include "platform/core/variant.h"

#include <QByteArray>
#include <QString>

namespace db {

class Query;

/// The kind of a result column, from the declared type or the expression's type.
enum class FieldType { Unknown, String, Float, DateTime, Blob };

class Field {
public:
    Field(Query& query, int index, QString name, FieldType type);

    /// The column name as the database returns it (unquoted names in upper case).
    const QString& fieldName() const { return name_; }
    /// The title shown for the column; the field name unless set.
    QString displayName() const { return displayName_.isEmpty() ? name_ : displayName_; }
    void setDisplayName(const QString& title) { displayName_ = title; }
    FieldType dataType() const { return type_; }
    int index() const { return index_; }
    /// Whether a grid shows the column.
    bool visible() const { return visible_; }
    void setVisible(bool on) { visible_ = on; }

    /// Raise DatabaseError when the query is closed or has no current row.
    bool isNull() const;
    /// Null: Variant::null(). Float columns hold a double, DateTime columns a core::DateTime,
    /// String columns text, Blob columns bytes.
    core::Variant asVariant() const;
    /// The value as text (Null gives empty text), numbers and dates under the global format
    /// settings.
    QString asString() const;
    /// Null reads 0; text that is not a number raises core::ConversionError.
    double asFloat() const;
    qint64 asInteger() const;
    core::DateTime asDateTime() const;
    QByteArray asBlob() const;
    /// What a grid shows: the text of the value.
    QString displayText() const { return asString(); }

    /// Changes the value on the current row while the query is in edit state (cached edits:
    /// the database never sees it).
    void setValue(const core::Variant& value);

private:
    Query& query_;
    int index_;
    QString name_;
    QString displayName_;
    FieldType type_;
    bool visible_ = true;
};

} // namespace db
