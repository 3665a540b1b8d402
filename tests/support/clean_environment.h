#pragma once
// The environment every test program starts from, whatever the shell that runs it holds.

class QString;

namespace testsupport {

/// Removes every VAREK_* variable the product reads (the deployment's database, logins and
/// secrets; the test run's own VAREK_SOURCE_DIR, VAREK_BIN_DIR, VAREK_REQUIRE_POSTGRES and
/// VAREK_UPDATE_GOLDEN stay) and the locale variables, sets a C locale, and points the user's
/// data and configuration folders (where the demo database and settings live) into
/// `privateFolder`. Tests set what they need.
void cleanEnvironment(const QString& privateFolder);

} // namespace testsupport
