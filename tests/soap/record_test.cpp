/*
 * Checks how a Record is written as XML, what it accepts and in which order it frees what it owns.
 * Three record classes built by hand stand in for a service's types: trip derives from tripBase,
 * and both hold stop records. The tests fill a Record through its typed setters, then look at the
 * text from xmlOf, at the specified flags, or at the list from freeOrder.
 */
#include "platform/soap/record.h"

#include <QXmlStreamWriter>
#include <gtest/gtest.h>

using namespace soap;

namespace {

// Comes before the record classes because they use its value in their own initialisation, and
// namespace-scope objects in one file are initialised in order of definition.
const QString m = QStringLiteral("Test");

const RecordClass stop{m,
                       QStringLiteral("Stop"),
                       nullptr,
                       {{QStringLiteral("when"), FieldKind::DateTime, Required}},
                       false};

// The array is declared after the date on purpose of the free-order test: legs must still be freed
// before created.
const RecordClass tripBase{m,
                           QStringLiteral("TripBase"),
                           nullptr,
                           {{QStringLiteral("created"), FieldKind::DateTime, Required},
                            {QStringLiteral("legs"), FieldKind::RecordArray, Optional, &stop,
                             QStringLiteral("ArrayOfStop"), QStringLiteral("Stop")}},
                           false};

// Mixes optional, nillable and required fields of several kinds. The order of the fields matters,
// as freeOrder is expected to follow it within each group.
const RecordClass trip{m,
                       QStringLiteral("Trip"),
                       &tripBase,
                       {{QStringLiteral("code"), FieldKind::Text, Optional},
                        {QStringLiteral("weight"), FieldKind::Decimal, Nillable},
                        {QStringLiteral("stops"), FieldKind::RecordArray, Optional, &stop,
                         QStringLiteral("ArrayOfStop"), QStringLiteral("Stop")},
                        {QStringLiteral("start"), FieldKind::DateTime, Required},
                        {QStringLiteral("seats"), FieldKind::Int16, Optional},
                        {QStringLiteral("next"), FieldKind::Record, Optional, &stop}},
                       false};

// The writer's automatic formatting is off by default, so elements follow each other without white
// space and tests can match runs of tags.
QString xmlOf(const Record& r) {
    QString out;
    QXmlStreamWriter w(&out);
    r.write(w, QString(), r.type().name);
    return out;
}

std::unique_ptr<Record> stopAt(int day) {
    auto s = std::make_unique<Record>(stop);
    s->setDateTime(QStringLiteral("when"), std::make_unique<XSDateTime>(QDateTime(
                                               QDate(2024, 1, day), QTime(8, 0), Qt::UTC)));
    return s;
}

} // namespace

TEST(Record, OptionalFieldIsWrittenOnlyAfterItWasSet) {
    Record r(trip);
    EXPECT_FALSE(r.companion(QStringLiteral("Fcode_Specified")));
    EXPECT_FALSE(xmlOf(r).contains(QStringLiteral("code")));
    // Even a null string counts as set: the flag turns true and an empty element appears. Both
    // spellings of an empty element are accepted.
    r.setText(QStringLiteral("code"), QString());
    EXPECT_TRUE(r.companion(QStringLiteral("Fcode_Specified")));
    EXPECT_TRUE(xmlOf(r).contains(QStringLiteral("<code></code>")) ||
                xmlOf(r).contains(QStringLiteral("<code/>")))
        << xmlOf(r).toStdString();
}

TEST(Record, RequiredAndNillableFieldsAreAlwaysWritten) {
    Record r(trip);
    const QString xml = xmlOf(r);
    // Nothing was set, yet a nillable field counts as specified and goes out as nil. It has no
    // companion flag, so asking for one throws.
    EXPECT_TRUE(r.isSpecified(QStringLiteral("weight")));
    EXPECT_TRUE(xml.contains(QStringLiteral("nil=\"true\""))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<start")));
    // The field belongs to tripBase, so this also shows that inherited fields are written.
    EXPECT_TRUE(xml.contains(QStringLiteral("<created")));
    EXPECT_THROW(r.companion(QStringLiteral("Fweight_Specified")), std::invalid_argument);
}

TEST(Record, WritesValuesArraysAndNestedRecords) {
    Record r(trip);
    // The trailing zero must survive, which it would not if the text went through a floating-point
    // number.
    r.setDecimal(QStringLiteral("weight"), std::make_unique<XSDecimal>(QStringLiteral("1102.10")));
    std::vector<std::unique_ptr<Record>> stops;
    stops.push_back(stopAt(2));
    stops.push_back(stopAt(3));
    r.setItems(QStringLiteral("stops"), std::move(stops));
    r.setInteger(QStringLiteral("seats"), 4);
    const QString xml = xmlOf(r);
    EXPECT_TRUE(xml.contains(QStringLiteral("1102.10"))) << xml.toStdString();
    EXPECT_TRUE(
        xml.contains(QStringLiteral("<stops><Stop><when>2024-01-02T08:00:00.000Z</when></Stop>"
                                    "<Stop><when>2024-01-03T08:00:00.000Z</when></Stop></stops>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<seats>4</seats>")));
}

TEST(Record, RejectsValuesTheFieldCannotHold) {
    Record r(trip);
    // 40000 is above 32767, the largest 16-bit signed value. The refused call must also leave the
    // field unspecified.
    EXPECT_THROW(r.setInteger(QStringLiteral("seats"), 40000), std::out_of_range);
    EXPECT_FALSE(r.isSpecified(QStringLiteral("seats")));
    EXPECT_THROW(r.setText(QStringLiteral("seats"), QStringLiteral("4")), std::invalid_argument);
    EXPECT_THROW(r.setText(QStringLiteral("missing"), QStringLiteral("4")), std::invalid_argument);
    // The field is declared to hold a stop, so a record of another class is refused.
    EXPECT_THROW(r.setRecord(QStringLiteral("next"), std::make_unique<Record>(trip)),
                 std::invalid_argument);
    EXPECT_THROW(XSDecimal(QStringLiteral("1,5")), std::invalid_argument);
}

// The fields are set in a mixed order to show that freeing does not depend on it.
TEST(Record, FreesArraysThenObjectsThenTheBase) {
    auto r = std::make_unique<Record>(trip);
    r->setDateTime(QStringLiteral("created"),
                   std::make_unique<XSDateTime>(QDateTime::currentDateTime()));
    std::vector<std::unique_ptr<Record>> legs;
    legs.push_back(stopAt(1));
    r->setItems(QStringLiteral("legs"), std::move(legs));
    r->setRecord(QStringLiteral("next"), stopAt(9));
    r->setDecimal(QStringLiteral("weight"), std::make_unique<XSDecimal>(QStringLiteral("3")));
    std::vector<std::unique_ptr<Record>> stops;
    stops.push_back(stopAt(2));
    stops.push_back(stopAt(3));
    r->setItems(QStringLiteral("stops"), std::move(stops));
    r->setDateTime(QStringLiteral("start"),
                   std::make_unique<XSDateTime>(QDateTime::currentDateTime()));

    // Own fields go first: the array's items, the array, then weight, start and next as declared.
    // The base follows with the same rule, legs before created. The unset code and seats don't
    // appear.
    const std::vector<QString> expected = {
        QStringLiteral("stops[0]"), QStringLiteral("stops[1]"), QStringLiteral("stops"),
        QStringLiteral("weight"),   QStringLiteral("start"),    QStringLiteral("next"),
        QStringLiteral("legs[0]"),  QStringLiteral("legs"),     QStringLiteral("created")};
    EXPECT_EQ(r->freeOrder(), expected);
    r.reset(); // AddressSanitizer reports anything the record failed to free
}
