/*
 * Holds a record's values in one slot per field descriptor, base fields first, and writes them as
 * XML. Each setter goes through slotFor, which checks the field's name and kind, and then store,
 * which also marks the slot specified; companion and write read that mark later. Range and record
 * type checks run before store, so a rejected value leaves the slot as it was. The destructor and
 * freeOrder share one walk over the owned objects, visitOwned, so the reported order matches the
 * real one.
 */
#include "record.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>
#include <limits>
#include <stdexcept>

namespace soap {

namespace {

const QString xsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

[[noreturn]] void fail(const QString& message) {
    throw std::invalid_argument(message.toStdString());
}

QString scalarText(const Scalar& s) {
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>)
                return v;
            else if constexpr (std::is_same_v<T, bool>)
                return v ? QStringLiteral("true") : QStringLiteral("false");
            else
                return QString::number(v, 'g', std::is_same_v<T, double> ? 17 : 6);
        },
        s);
}

// Gives the inclusive bounds for setInteger, such as -128 to 127 for Int8 and 0 to 255 for UInt8.
// The default serves Int64, where the bounds are those of the parameter itself and reject nothing.
std::pair<qint64, qint64> rangeOf(FieldKind kind) {
    switch (kind) {
    case FieldKind::Int8:
        return {std::numeric_limits<qint8>::min(), std::numeric_limits<qint8>::max()};
    case FieldKind::Int16:
        return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    case FieldKind::Int32:
        return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    case FieldKind::UInt8:
        return {0, std::numeric_limits<quint8>::max()};
    default:
        return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    }
}

// A Scalar counts as a value even when it is an empty string or zero, so write does not treat it
// as nil. A slot never written, a null object pointer and an array without items are empty.
bool isEmpty(const FieldValue& v) {
    return std::visit(
        [](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return true;
            else if constexpr (std::is_same_v<T, Scalar>)
                return false;
            else if constexpr (std::is_same_v<T, std::vector<std::unique_ptr<Record>>> ||
                               std::is_same_v<T, std::vector<Scalar>>)
                return x.empty();
            else
                return x == nullptr;
        },
        v);
}

} // namespace

QString XSDateTime::xmlText() const {
    return value_.toString(Qt::ISODateWithMs);
}

// The text is kept as given, so "1.50" keeps its final zero. Digits are needed before the point
// and after it: ".5", "+5" and "1e3" throw.
XSDecimal::XSDecimal(const QString& text) : text_(text) {
    static const QRegularExpression decimal(QStringLiteral(R"(^-?\d+(\.\d+)?$)"));
    if (!decimal.match(text).hasMatch())
        fail(QStringLiteral("'%1' is not a valid decimal").arg(text));
}

// Slots hold the addresses of elements in the fields vectors of the type and its bases, so the
// type must outlive the record and those vectors must not change meanwhile.
Record::Record(const RecordClass& type) : type_(&type) {
    for (const FieldDesc* f : type.allFields())
        slots_.push_back(Slot{f, std::monostate{}, false});
}

Record::~Record() {
    // A non-null item means one element of a record array; null means the whole slot value.
    // Resetting an item leaves a null in the vector, so its size holds while visitOwned loops, and
    // the array is emptied by the later call for the field.
    visitOwned([](const QString&, FieldValue& value, std::unique_ptr<Record>* item) {
        if (item)
            item->reset();
        else if (auto* items = std::get_if<std::vector<std::unique_ptr<Record>>>(&value))
            items->clear();
        else
            value = std::monostate{};
    });
}

// Walks the owned objects in the order destruction frees them: per type level, most derived
// first, the record arrays (items, then the array) and then the object fields.
template <typename Visit> void Record::visitOwned(Visit&& visit) const {
    // The walk is const so that freeOrder can use it, yet the destructor's visitor changes the
    // values it is handed, hence the cast.
    auto& all = const_cast<std::vector<Slot>&>(slots_);
    for (const RecordClass* level = type_; level; level = level->base) {
        std::vector<Slot*> own;
        // Slots are matched to the level by descriptor address, not by name, so a name used in
        // both a type and its base is not visited twice.
        for (auto& s : all)
            for (const auto& f : level->fields)
                if (s.desc == &f)
                    own.push_back(&s);
        for (Slot* s : own) {
            auto* items = std::get_if<std::vector<std::unique_ptr<Record>>>(&s->value);
            if (!items || items->empty())
                continue;
            for (std::size_t i = 0; i < items->size(); ++i)
                if ((*items)[i])
                    visit(QStringLiteral("%1[%2]").arg(s->desc->name).arg(i), s->value,
                          &(*items)[i]);
            visit(s->desc->name, s->value, nullptr);
        }
        for (Slot* s : own)
            if (s->desc->holdsObject() && !isEmpty(s->value))
                visit(s->desc->name, s->value, nullptr);
    }
}

std::vector<QString> Record::freeOrder() const {
    std::vector<QString> order;
    visitOwned([&](const QString& label, FieldValue&, std::unique_ptr<Record>*) {
        order.push_back(label);
    });
    return order;
}

const Record::Slot* Record::find(const QString& field) const {
    for (const auto& s : slots_)
        if (s.desc->name == field)
            return &s;
    return nullptr;
}

Record::Slot& Record::slotFor(const QString& field, std::initializer_list<FieldKind> kinds) {
    auto* slot = const_cast<Slot*>(find(field));
    if (!slot)
        fail(QStringLiteral("%1 has no field %2").arg(type_->name, field));
    for (FieldKind k : kinds)
        if (slot->desc->kind == k)
            return *slot;
    fail(QStringLiteral("field %1 of %2 does not hold that kind of value").arg(field, type_->name));
}

// Even a null pointer or an empty array marks the field specified: an optional date-time set to
// null is then written as an empty element instead of being left out.
void Record::store(Slot& slot, FieldValue value) {
    slot.value = std::move(value);
    slot.specified = true;
}

void Record::setText(const QString& field, const QString& value) {
    store(slotFor(field, {FieldKind::Text}), Scalar{value});
}

void Record::setInteger(const QString& field, qint64 value) {
    Slot& s = slotFor(field, {FieldKind::Int8, FieldKind::Int16, FieldKind::Int32, FieldKind::Int64,
                              FieldKind::UInt8});
    // The bounds follow the field's kind: 200 is stored in a UInt8 field but throws for an Int8
    // one, as 200 is above 127.
    const auto [low, high] = rangeOf(s.desc->kind);
    if (value < low || value > high)
        throw std::out_of_range(
            QStringLiteral("%1 does not fit field %2").arg(value).arg(field).toStdString());
    store(s, Scalar{value});
}

void Record::setBoolean(const QString& field, bool value) {
    store(slotFor(field, {FieldKind::Boolean}), Scalar{value});
}

void Record::setDouble(const QString& field, double value) {
    store(slotFor(field, {FieldKind::Double}), Scalar{value});
}

void Record::setEnumeration(const QString& field, const QString& member) {
    store(slotFor(field, {FieldKind::Enumeration}), Scalar{member});
}

void Record::setDateTime(const QString& field, std::unique_ptr<XSDateTime> value) {
    store(slotFor(field, {FieldKind::DateTime}), std::move(value));
}

void Record::setDecimal(const QString& field, std::unique_ptr<XSDecimal> value) {
    store(slotFor(field, {FieldKind::Decimal}), std::move(value));
}

void Record::setRecord(const QString& field, std::unique_ptr<Record> value) {
    Slot& s = slotFor(field, {FieldKind::Record});
    // A null record passes and empties the field. For any other, the descriptor's record type must
    // be set, as it is dereferenced untested.
    if (value && !value->type().derivesFrom(*s.desc->record))
        fail(QStringLiteral("field %1 of %2 takes a %3")
                 .arg(field, type_->name, s.desc->record->name));
    store(s, std::move(value));
}

void Record::setItems(const QString& field, std::vector<std::unique_ptr<Record>> items) {
    Slot& s = slotFor(field, {FieldKind::RecordArray});
    // Null items are refused because write calls through each item without a test. One bad item
    // rejects the whole array.
    for (const auto& item : items)
        if (!item || !item->type().derivesFrom(*s.desc->record))
            fail(QStringLiteral("the items of %1 of %2 are %3 records")
                     .arg(field, type_->name, s.desc->record->name));
    store(s, std::move(items));
}

void Record::setScalars(const QString& field, std::vector<Scalar> items) {
    store(slotFor(field, {FieldKind::ScalarArray}), std::move(items));
}

bool Record::isSpecified(const QString& field) const {
    const Slot* s = find(field);
    if (!s)
        fail(QStringLiteral("%1 has no field %2").arg(type_->name, field));
    return !s->desc->isOptional() || s->specified;
}

bool Record::companion(const QString& companionName) const {
    // Non-optional fields have an empty companion name; testing isOptional first keeps an empty
    // argument from matching one of them.
    for (const auto& s : slots_)
        if (s.desc->isOptional() && s.desc->companionName() == companionName)
            return s.specified;
    fail(QStringLiteral("%1 has no companion %2").arg(type_->name, companionName));
}

const FieldValue& Record::value(const QString& field) const {
    const Slot* s = find(field);
    if (!s)
        fail(QStringLiteral("%1 has no field %2").arg(type_->name, field));
    return s->value;
}

void Record::write(QXmlStreamWriter& w, const QString& ns, const QString& name) const {
    w.writeStartElement(ns, name);
    auto written = [](const Slot& s) {
        return !s.desc->isOptional() || s.specified;
    };
    // Attributes need their own pass before the child elements, because the stream writer accepts
    // them only while the start tag is open. An attribute that is unset or holds a null object is
    // left out, even when it is not optional.
    for (const auto& s : slots_) {
        if (!(s.desc->flags & Attribute) || !written(s))
            continue;
        if (const auto* scalar = std::get_if<Scalar>(&s.value))
            w.writeAttribute(s.desc->name, scalarText(*scalar));
        else if (const auto* dt = std::get_if<std::unique_ptr<XSDateTime>>(&s.value); dt && *dt)
            w.writeAttribute(s.desc->name, (*dt)->xmlText());
        else if (const auto* dec = std::get_if<std::unique_ptr<XSDecimal>>(&s.value); dec && *dec)
            w.writeAttribute(s.desc->name, (*dec)->xmlText());
    }
    for (const auto& s : slots_) {
        if ((s.desc->flags & Attribute) || !written(s))
            continue;
        const FieldDesc& f = *s.desc;
        const QString fieldNs = (f.flags & Unqualified) ? QString() : ns;
        // A required field that was never written also lands here and still yields an element.
        // Since empty values stop at this point, the visitor below can dereference its pointers
        // without testing them.
        if (isEmpty(s.value)) {
            w.writeStartElement(fieldNs, f.name);
            if (f.flags & Nillable)
                w.writeAttribute(xsiNamespace, QStringLiteral("nil"), QStringLiteral("true"));
            w.writeEndElement();
            continue;
        }
        const bool repeated = (f.flags & Unbounded) != 0;
        // With a field "rows" of record type "Row" and no item name, two items become two Row
        // elements inside one rows element. If the field is Unbounded there is no wrapper, the
        // items become two rows elements and itemName goes unused.
        const QString itemName = !f.itemName.isEmpty() ? f.itemName
                                 : f.record            ? f.record->name
                                                       : f.name;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, Scalar>) {
                    w.writeTextElement(fieldNs, f.name, scalarText(v));
                } else if constexpr (std::is_same_v<T, std::unique_ptr<XSDateTime>> ||
                                     std::is_same_v<T, std::unique_ptr<XSDecimal>>) {
                    w.writeTextElement(fieldNs, f.name, v->xmlText());
                } else if constexpr (std::is_same_v<T, std::unique_ptr<Record>>) {
                    // The nested record writes the fields of its own type, so a derived record
                    // held in a base-typed field writes its added fields too, under the field's
                    // name.
                    v->write(w, fieldNs, f.name);
                } else if constexpr (std::is_same_v<T, std::vector<std::unique_ptr<Record>>>) {
                    if (!repeated)
                        w.writeStartElement(fieldNs, f.name);
                    for (const auto& item : v)
                        item->write(w, fieldNs, repeated ? f.name : itemName);
                    if (!repeated)
                        w.writeEndElement();
                } else if constexpr (std::is_same_v<T, std::vector<Scalar>>) {
                    if (!repeated)
                        w.writeStartElement(fieldNs, f.name);
                    for (const auto& item : v)
                        w.writeTextElement(fieldNs, repeated ? f.name : itemName, scalarText(item));
                    if (!repeated)
                        w.writeEndElement();
                }
            },
            s.value);
    }
    w.writeEndElement();
}

} // namespace soap
