/*
 * One function-local static, built on first use, backs both the getter and setter.
 */
#include "printer_output.h"

namespace ui {

namespace {

QString& pdfFile() {
    static QString file;
    return file;
}

} // namespace

QString printerPdfFile() {
    return pdfFile();
}

void setPrinterPdfFile(const QString& file) {
    pdfFile() = file;
}

} // namespace ui
