#pragma once
// The error every database failure raises: an Oracle-style message, code first.

#include "platform/core/errors.h"

namespace db {

/// A failure of the database or of the SQL translation. The message reads as Oracle's,
/// "ORA-nnnnn: text" (for example "ORA-00942: table or view does not exist"), so the
/// database-side message translation can read it.
class DatabaseError : public core::Error {
public:
    using core::Error::Error;
    /// The Oracle error number of the message (942 for "ORA-00942: ..."), 0 when none.
    int oracleCode() const;
};

} // namespace db
