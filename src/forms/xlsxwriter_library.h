#pragma once
// libxlsxwriter, loaded when the first spreadsheet is written: a window or a batch report that
// never exports maps neither it nor what it pulls in (OpenSSL's libcrypto, minizip), which
// costs memory and start-up time. Code calls it only through the table that `xlsxwriter()`
// returns; xlsxwriter.h still gives the types. Adding a function: one line in the list.

#include <xlsxwriter.h>

namespace forms {

// The libxlsxwriter functions the product calls.
#define VAREK_XLSXWRITER_FUNCTIONS(X)                                                              \
    X(format_set_num_format)                                                                       \
    X(lxw_strerror)                                                                                \
    X(lxw_workbook_free)                                                                           \
    X(workbook_add_format)                                                                         \
    X(workbook_add_worksheet)                                                                      \
    X(workbook_close)                                                                              \
    X(workbook_new)                                                                                \
    X(worksheet_set_column)                                                                        \
    X(worksheet_write_datetime)                                                                    \
    X(worksheet_write_number)                                                                      \
    X(worksheet_write_string)

/// libxlsxwriter's functions, each member named and typed as the library declares it.
struct Xlsxwriter {
#define VAREK_XLSXWRITER_MEMBER(name) decltype(&::name) name = nullptr;
    VAREK_XLSXWRITER_FUNCTIONS(VAREK_XLSXWRITER_MEMBER)
#undef VAREK_XLSXWRITER_MEMBER
};

/// The soname loaded.
inline constexpr const char* kXlsxwriterSoname = "libxlsxwriter.so.4";

/// The process-wide table. The first call loads kXlsxwriterSoname, which then stays for the
/// life of the process. Raises what loadXlsxwriter raises, and the next call tries again.
const Xlsxwriter& xlsxwriter();

/// Loads `soname` and resolves every function of the table. Raises core::Error naming the
/// library (and the function) that could not be loaded, leaving nothing loaded then.
Xlsxwriter loadXlsxwriter(const char* soname);

} // namespace forms
