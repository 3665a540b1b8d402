#pragma once
// A banded report layout: page set-up, bands, groups, output settings and its data pipeline.

#include "band.h"

#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace reports {

class DataPipeline;

enum class Orientation { Portrait, Landscape };

/// Paper and printer settings. Sizes are millimetres.
struct PageSetup {
    /// Paper size as a portrait sheet (A4 by default).
    QSizeF paperSize{210.0, 297.0};
    Orientation orientation = Orientation::Portrait;
    QMarginsF margins{6.35, 6.35, 6.35, 6.35};
    QString printerName = QStringLiteral("Default");
    /// Paper bin ("Default": the printer's choice; "Upper", "Lower", "Manual", ...).
    QString binName = QStringLiteral("Default");
    bool duplex = false;
    QString documentName = QStringLiteral("Report");

    /// The sheet as oriented.
    QSizeF pageSize() const;
    /// Width between the left and right margins.
    double printableWidth() const { return pageSize().width() - margins.left() - margins.right(); }
};

/// Where a production goes: the viewer's pages, a printer, or a PDF file.
enum class DeviceType { Screen, Printer, PdfFile };

/// The device names "Screen", "Printer" and "PDFFile".
QString deviceTypeName(DeviceType type);
/// Reads a device name (case-insensitive); raises core::Error for an unknown one.
DeviceType deviceTypeFromName(const QString& name);

class Report {
public:
    explicit Report(QString name = {});
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    const QString& name() const { return name_; }

    /// Creates the band of that kind (title, header, detail, footer or summary), or returns
    /// the existing one.
    Band& addBand(BandKind kind, const QString& name, double height);
    /// The band of that kind, or null when the report has none.
    Band* band(BandKind kind) const;

    /// Adds a group inside the groups added before.
    Group& addGroup(const QString& name, const QString& breakField);
    const std::vector<std::unique_ptr<Group>>& groups() const { return groups_; }

    /// The item of that name anywhere in this report's bands (not in subreports), or null.
    Item* findItem(const QString& name) const;
    template <class T> T* find(const QString& name) const {
        return dynamic_cast<T*>(findItem(name));
    }

    PageSetup page;
    DataPipeline* pipeline = nullptr;
    DeviceType deviceType = DeviceType::Screen;
    /// Output file of the PDF file device.
    QString textFileName;
    bool showPrintDialog = true;
    /// A viewer keeps the pages of a complete production and shows them again.
    bool cachePages = false;
    /// Runs once at the start of every production.
    std::function<void()> beforePrint;

    /// Every band in print order: title, header, group headers (outer first), detail, group
    /// footers (inner first), footer, summary.
    std::vector<Band*> allBands() const;

private:
    QString name_;
    std::unique_ptr<Band> title_, header_, detail_, footer_, summary_;
    std::vector<std::unique_ptr<Group>> groups_;
};

} // namespace reports
