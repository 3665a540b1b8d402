/*
 * Checks the marker notation and the two registries that describe SOAP interfaces and record
 * types. Markers are bracketed lists of quoted settings; the type registry stores them with
 * external names. Both registries refuse details about something they can't find, and a repeated
 * registration replaces the earlier one.
 */
#include "platform/soap/invokable_registry.h"
#include "platform/soap/marker.h"
#include "platform/soap/type_registry.h"

#include <gtest/gtest.h>

using namespace soap;

TEST(Marker, WritesAndReadsSettingsInTheRuntimeNotation) {
    const QString m = marker({{QStringLiteral("Namespace"), QStringLiteral("urn:a")},
                              {QStringLiteral("ArrayItemName"), QStringLiteral("Item")}});
    EXPECT_EQ(m, QStringLiteral(R"([Namespace="urn:a", ArrayItemName="Item"])"));
    EXPECT_EQ(markerValue(m, QStringLiteral("ArrayItemName")), QStringLiteral("Item"));
    EXPECT_EQ(markerValue(m, QStringLiteral("Namespace")), QStringLiteral("urn:a"));
    // A setting that is absent reads as an empty string, not as an error, and a marker without
    // settings is itself empty.
    EXPECT_EQ(markerValue(m, QStringLiteral("ReturnName")), QString());
    EXPECT_EQ(marker({}), QString());
    EXPECT_EQ(returnNameMarker(QStringLiteral("XResult")),
              QStringLiteral(R"([ReturnName="XResult"])"));
}

TEST(InvokableRegistry, RegistrationsNeedTheInterfaceAndItsOperations) {
    InvokableRegistry registry;
    const InterfaceType type{QStringLiteral("M"),
                             QStringLiteral("IThing"),
                             {{QStringLiteral("Get"), {}, QStringLiteral("string")}}};
    // The interface is not registered yet, so there is no entry to attach the action to.
    EXPECT_THROW(registry.registerDefaultSOAPAction(type, QStringLiteral("a")), std::logic_error);
    registry.registerInterface(type, QStringLiteral("urn:x"), QStringLiteral("utf-8"));
    // Same type again: the count stays at one and the later namespace wins.
    registry.registerInterface(type, QStringLiteral("urn:y"), QStringLiteral("utf-8"));
    EXPECT_EQ(registry.size(), 1u);
    EXPECT_EQ(registry.entry(type)->ns, QStringLiteral("urn:y"));
    // Put is not among the type's operations, which list only Get.
    EXPECT_THROW(registry.registerMethodInfo(type, QStringLiteral("Put"), {}, 0), std::logic_error);
    // The placeholder is filled in per operation on reading, so Get yields urn:y#Get.
    registry.registerDefaultSOAPAction(type, QStringLiteral("urn:y#%operationName%"));
    EXPECT_EQ(registry.entry(type)->soapAction(QStringLiteral("Get")), QStringLiteral("urn:y#Get"));
    EXPECT_FALSE(registry.entry(type)->document);

    const RecordClass plain{QStringLiteral("M"), QStringLiteral("Login"), nullptr, {}, false};
    // The interface is registered by now, so a missing interface can't be what causes this throw.
    EXPECT_THROW(registry.registerHeaderClass(type, plain, QStringLiteral("Login"), {}),
                 std::logic_error);
}

TEST(TypeRegistry, ExternalNamesNeedAFieldOfTheType) {
    RemotableTypeRegistry registry;
    const RecordClass item{QStringLiteral("M"), QStringLiteral("Item"), nullptr, {}, false};
    const RecordClass list{QStringLiteral("M"),
                           QStringLiteral("List"),
                           nullptr,
                           {{QStringLiteral("Items"), FieldKind::RecordArray, Optional, &item}},
                           false};
    // The misspelt name matches no field of the class, so the registration is refused.
    EXPECT_THROW(registry.registerExternalPropName(list, QStringLiteral("Itens"), {}),
                 std::logic_error);
    registry.registerExternalPropName(list, QStringLiteral("Items"),
                                      itemNameMarker(QStringLiteral("I")));
    // Replaces the marker with item name I; one entry remains.
    registry.registerExternalPropName(list, QStringLiteral("Items"),
                                      itemNameMarker(QStringLiteral("Item")));
    ASSERT_EQ(registry.externalProps().size(), 1u);
    EXPECT_EQ(registry.externalPropName(list, QStringLiteral("Items")),
              QStringLiteral(R"([ArrayItemName="Item"])"));

    registry.registerXSClass(item, QStringLiteral("urn:x"));
    // No XML name was given, so the class name serves.
    EXPECT_EQ(registry.classEntry(item)->xmlName, QStringLiteral("Item"));
    EXPECT_EQ(registry.findClass(QStringLiteral("M"), QStringLiteral("Item")),
              registry.classEntry(item));
    // The lookup needs both names to match; Item alone is not enough.
    EXPECT_EQ(registry.findClass(QStringLiteral("Other"), QStringLiteral("Item")), nullptr);
}
