// libpq loaded at run time: a library or function that cannot be had is a clear Oracle-style
// error naming it, never a crash.
#include "platform/db/errors.h"
#include "platform/db/libpq.h"

#include <gtest/gtest.h>

namespace {

TEST(Libpq, AMissingLibraryOrFunctionIsNamedInAnOracleError) {
    const struct {
        const char* soname;
        const char* says;
    } cases[] = {
        {"libpq-absent.so.5", "ORA-06520: error loading external library libpq-absent.so.5, "
                              "the PostgreSQL client library"},
        // A library that loads but is not libpq: its first missing function is named.
        {"libc.so.6", "ORA-06521: error mapping function PQcancel of libc.so.6"},
    };
    for (const auto& c : cases) {
        try {
            db::loadLibpq(c.soname);
            ADD_FAILURE() << c.soname << " loaded as libpq";
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.says)))
                << qPrintable(e.message());
        }
    }
}

TEST(Libpq, TheProcessTableIsLoadedOnceAndCallsLibpq) {
    const db::Libpq& table = db::libpq();
    EXPECT_EQ(&db::libpq(), &table);
    PQconninfoOption* options = table.PQconninfoParse("host=example dbname=erp", nullptr);
    ASSERT_NE(options, nullptr);
    QString dbname;
    for (const PQconninfoOption* o = options; o->keyword; ++o)
        if (QByteArray(o->keyword) == "dbname" && o->val)
            dbname = QString::fromUtf8(o->val);
    table.PQconninfoFree(options);
    EXPECT_EQ(dbname, QStringLiteral("erp"));
}

} // namespace
