/*
 * Answers questions about a record type by following its base pointers, up to the type whose base
 * is null. The field pointers handed out point into the fields vectors and last only while those
 * stay unchanged.
 */
#include "record_class.h"

namespace soap {

QString FieldDesc::companionName() const {
    return isOptional() ? QStringLiteral("F%1_Specified").arg(name) : QString();
}

// Record arrays are not counted, since Record frees them in a separate, earlier step.
bool FieldDesc::holdsObject() const {
    return kind == FieldKind::DateTime || kind == FieldKind::Decimal || kind == FieldKind::Record;
}

std::vector<const FieldDesc*> RecordClass::allFields() const {
    std::vector<const FieldDesc*> out = base ? base->allFields() : std::vector<const FieldDesc*>{};
    for (const auto& f : fields)
        out.push_back(&f);
    return out;
}

const FieldDesc* RecordClass::field(const QString& fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName)
            return &f;
    return base ? base->field(fieldName) : nullptr;
}

bool RecordClass::derivesFrom(const RecordClass& other) const {
    // Types are compared by address, so equal names do not make two types related.
    for (const RecordClass* c = this; c; c = c->base)
        if (c == &other)
            return true;
    return false;
}

bool RecordClass::isSoapHeader() const {
    for (const RecordClass* c = this; c; c = c->base)
        if (c->soapHeader)
            return true;
    return false;
}

} // namespace soap
