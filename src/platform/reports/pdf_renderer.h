#pragma once
// Writes page display lists as a PDF file directly: one text object per text run, each font
// embedded once as a subset of the glyphs printed, compressed page contents. It draws what the
// QPainter renderer draws, at the same positions, without going through a paint engine.

#include <QString>
#include <memory>

class QIODevice;

namespace reports {

struct Page;

class PdfRenderer {
public:
    /// Starts a PDF document on `out`, which must be open for writing.
    PdfRenderer(QIODevice& out, const QString& title);
    ~PdfRenderer();
    PdfRenderer(const PdfRenderer&) = delete;
    PdfRenderer& operator=(const PdfRenderer&) = delete;

    /// Appends a page; runs are drawn exactly where, and in the font, the page gives them.
    void addPage(const Page& page);
    /// Writes the fonts, the page tree and the trailer. Returns false when the device refused
    /// any write.
    bool finish();
    /// The system's error number of the first write the device refused (0 when it gave none).
    int writeError() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace reports
