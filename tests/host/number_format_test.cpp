// One number convention per page: the library's separators and the session's NLS numeric
// characters come from one locale.
#include "number_format.h"
#include "platform/core/format_settings.h"
#include "platform/core/formatting.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "support/erpdb_fixture.h"

#include <gtest/gtest.h>

namespace {

// One locale with the exact texts expected under it: amount as the library formats it, cfop as the
// database writes it.
struct LocaleCase {
    const char* locale;
    const char* amount;
    const char* cfop;
};

// GoogleTest finds this overload by argument-dependent lookup and names a failing case by its
// locale.
void PrintTo(const LocaleCase& c, std::ostream* os) {
    *os << c.locale;
}

class OneNumberFormat : public testing::TestWithParam<LocaleCase> {};

TEST_P(OneNumberFormat, LibraryAndDatabaseWriteNumbersAlike) {
    // Format settings are shared state, so each case puts them back for the next one.
    const core::ScopedFormatSettings restore(core::formatSettings());
    erpdb::test::ErpDatabase erp;
    const auto connection = erp.connect();
    db::Database database;
    database.setDatabaseName(QStringLiteral("Data_Base"));
    database.setHandle(connection.get());

    host::useOneNumberFormat(*connection, QLocale(QString::fromLatin1(GetParam().locale)));

    // The mask's comma and point stand for the current separators: 26948.83 becomes 26.948,83
    // under pt_BR and 26,948.83 under en_US.
    EXPECT_EQ(core::FormatFloat(QStringLiteral("#,0.00;-#,0.00"), 26948.83),
              QString::fromLatin1(GetParam().amount));
    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    // TRIM turns the number into text inside the database, so the decimal character is the
    // session's own.
    query.setSqlText(QStringLiteral("SELECT TRIM(1102.1) CFOP FROM DUAL"));
    query.open();
    EXPECT_EQ(query.fieldByName(QStringLiteral("CFOP")).asString(),
              QString::fromLatin1(GetParam().cfop));
    database.close();
}

// The "C" case expects the same texts as pt_BR, not a decimal point.
INSTANTIATE_TEST_SUITE_P(Locales, OneNumberFormat,
                         testing::Values(LocaleCase{"C", "26.948,83", "1102,1"},
                                         LocaleCase{"pt_BR", "26.948,83", "1102,1"},
                                         LocaleCase{"en_US", "26,948.83", "1102.1"},
                                         LocaleCase{"de_DE", "26.948,83", "1102,1"}));

} // namespace
