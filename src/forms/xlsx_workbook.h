#pragma once
// A workbook file written with libxlsxwriter, replacing its target only once complete.

#include "platform/core/datetime.h"

#include <QString>
#include <memory>

namespace forms {

/// Sheets, cells and column widths of a new .xlsx file. The workbook is written into a
/// temporary file beside the target, and save() moves it over the target in one step, so a
/// failure at any point leaves an existing file as it was. Errors raise core::Error.
class XlsxWorkbook {
public:
    /// Prepares the temporary file; raises core::Error when the target's folder is not
    /// writable, or the target exists and is write-protected or not a regular file.
    explicit XlsxWorkbook(const QString& target);
    /// Drops the temporary file when save() did not run or failed.
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    /// Appends a sheet and returns its index; an empty name gives the default ("Sheet1",
    /// "Sheet2", ...).
    int addSheet(const QString& name = {});

    /// Cells by 0-based row and column. Empty text leaves the cell blank; text is always
    /// stored as text, never read as a formula.
    void writeText(int sheet, int row, int column, const QString& text);
    void writeNumber(int sheet, int row, int column, double value);
    /// A date cell shown as "dd/mm/yyyy", with " hh:mm:ss" when it has a time of day.
    void writeDateTime(int sheet, int row, int column, core::DateTime value);
    /// Width in characters of the default font.
    void setColumnWidth(int sheet, int column, double width);

    /// Writes the file and puts it in the target's place (keeping the target's permissions
    /// when it existed, else the umask's). Raises core::Error naming the file on failure.
    void save();

    /// Width of a column that was never set.
    static constexpr double defaultColumnWidth = 8.43;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace forms
