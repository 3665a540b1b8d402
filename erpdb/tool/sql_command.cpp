#include "commands.h"
#include "common.h"

#include "platform/core/errors.h"

namespace erpdb::tool {

int sqlCommand(const QStringList&) {
    throw core::Error(QStringLiteral("not available yet"));
}

} // namespace erpdb::tool
