#pragma once
// The product's version as the programs report it with --version.

#include <string>
#include <string_view>

namespace version {

/// The project version ("0.1").
const char* number();
/// The commit the programs were built from ("8fa2fb4c1d2e", with "-dirty" when the work tree
/// had changes); empty when not built from a git checkout.
const char* commit();

/// What `PROGRAM --version` prints: "PROGRAM VERSION" on the first line (the form help2man
/// reads), then "commit HASH" when known.
std::string text(std::string_view program);

} // namespace version
