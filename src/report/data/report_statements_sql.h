#pragma once
// Internal: the texts of sql/*.sql, compiled into the library.

namespace report::sql {

extern const char* const relatorio;
extern const char* const resumoCfop;
extern const char* const resumoGeral;

} // namespace report::sql
