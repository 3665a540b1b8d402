#pragma once
// Test rows written once for both backends: statements in the file's spelling run on a server.

#include "support/pg_server.h"

#include <QString>

namespace erpdb::test {

class ErpDatabase;

/// `fileSql` (SQLite statements as the file stores names: "VAREK_MAT.NOTA_ENTRADA" in double
/// quotes, bare upper-case column names, dates as 'yyyy-MM-dd hh:mm:ss') in the server's
/// spelling: "VAREK_MAT"."NOTA_ENTRADA" and every bare name quoted in upper case, since the
/// server keeps the names as Oracle does. SQL key words and string literals stay as they are.
QString serverSpelling(const QString& fileSql);

/// Runs `fileSql` on the administration connection of `erp`, in the server's spelling when
/// `erp` lives on a server.
void execFileSql(ErpDatabase& erp, const QString& fileSql);

} // namespace erpdb::test
