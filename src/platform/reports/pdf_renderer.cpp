/*
 * Turns each page's display items into PDF operators gathered in one buffer, which addPage writes
 * as that page's content stream. Objects refer to each other by number, so numbers are reserved
 * early and the objects follow once their content is known: images and pages as they come, fonts
 * and the shared resource dictionary in finish, which must come after the last addPage. Colours,
 * line width and font are remembered as last written, and operators are emitted only on a change,
 * so these fields must match the graphics state in force. Vertical lines are held back until a
 * box, a picture or the page's end forces them out.
 */
#include "pdf_renderer.h"

#include "page.h"
#include "pdf_file.h"
#include "pdf_font.h"
#include "text_metrics.h"
#include "vertical_rules.h"

#include <QHash>
#include <QRawFont>
#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace reports {

namespace {

constexpr double pointsPerMm = 72.0 / 25.4;
// A page header worth a form; and how many of a page's first items are compared with the next.
constexpr std::size_t kSharedItems = 8;
// Caps the copy kept of each page, so a form holds at most 400 items.
constexpr std::size_t kRememberedItems = 400;

// Family, bold, italic: one embedded font each, whatever the sizes printed.
using FaceKey = std::tuple<QString, bool, bool>;

// The font program is written only at the end, but `id` is reserved on first use, and `resource`
// is the name by which content streams select it.
struct Face {
    int id = 0;
    QByteArray resource;
    std::unique_ptr<pdf::EmbeddedFont> font;
};

} // namespace

struct PdfRenderer::Private {
    explicit Private(QIODevice& out) : file(out) {}

    pdf::File file;
    int catalog = 0;
    int pageTree = 0;
    int resources = 0;
    int info = 0;
    QString title;
    std::vector<int> pages;
    std::map<FaceKey, Face> faces;
    // Points into `faces`: a std::map does not move its nodes when others are inserted.
    // `currentFace` relies on this too.
    std::vector<const Face*> faceOrder;
    // QImage::cacheKey() to object number and resource name, so an image printed on many pages is
    // embedded once.
    QHash<qint64, std::pair<int, QByteArray>> images;
    // The items the last page started with, and the form that draws the ones pages share.
    std::vector<DisplayItem> previous;
    std::vector<DisplayItem> formItems;
    // Vertical rules still undrawn where the form ends; a page that calls the form starts with a
    // copy of them.
    VerticalRules formRules;
    QByteArray formResource;
    std::vector<std::pair<int, QByteArray>> forms;

    // State of the page being written.
    QByteArray content;
    double pageHeight = 0;
    // Null makes the next text select its font again, whatever its size.
    const Face* currentFace = nullptr;
    int currentPixels = 0;
    QRgb fillColor = qRgb(0, 0, 0);
    QRgb strokeColor = qRgb(0, 0, 0);
    double lineWidth = 1.0;
    VerticalRules rules;
    QByteArray glyphs; // the text being written, kept for its capacity

    void x(double mm) { pdf::appendNumber(content, mm * pointsPerMm, 2); }
    // Items measure downwards from the top of the page, PDF upwards from the bottom. On a page 297
    // mm (841.89 pt) high, 10 mm from the top becomes 841.89 - 28.35 = 813.54.
    void y(double mm) { pdf::appendNumber(content, pageHeight - mm * pointsPerMm, 2); }
    void point(QPointF p) {
        x(p.x());
        content += ' ';
        y(p.y());
    }

    void color(QRgb& current, const QColor& wanted, const char* op) {
        // Alpha is masked off on both sides: qRgb() sets it to 255, so the initial black would
        // otherwise not match a black item and would be written needlessly.
        const QRgb rgb = wanted.rgb() & 0xFFFFFF;
        if (rgb == (current & 0xFFFFFF))
            return;
        current = rgb;
        pdf::appendNumber(content, qRed(rgb) / 255.0);
        content += ' ';
        pdf::appendNumber(content, qGreen(rgb) / 255.0);
        content += ' ';
        pdf::appendNumber(content, qBlue(rgb) / 255.0);
        content += op;
    }

    void pen(const QColor& color, double points) {
        this->color(strokeColor, color, " RG\n");
        if (points != lineWidth) {
            lineWidth = points;
            pdf::appendNumber(content, points);
            content += " w\n";
        }
    }

    Face& faceOf(const Font& font) {
        // The size is not part of the key, so 8 pt and 12 pt text of one face share a subset. The
        // count before insertion gives the name: /F0 for the first face, /F1 for the next.
        const FaceKey key{font.family, font.bold, font.italic};
        auto found = faces.find(key);
        if (found == faces.end()) {
            Face face;
            face.id = file.reserve();
            face.resource = "/F" + QByteArray::number(static_cast<qsizetype>(faces.size()));
            face.font = std::make_unique<pdf::EmbeddedFont>(QRawFont::fromFont(qtFont(font)),
                                                            static_cast<int>(faces.size()));
            found = faces.emplace(key, std::move(face)).first;
            faceOrder.push_back(&found->second);
        }
        return found->second;
    }

    void text(const TextRun& run) {
        // Qt aligns a line without its trailing blanks, which print nothing.
        qsizetype length = run.text.size();
        while (length > 0 && run.text[length - 1] == QLatin1Char(' '))
            --length;
        if (length == 0)
            return;
        // Most texts are one plain line: they are encoded as they are, without a copy.
        const auto isBreak = [](QChar c) {
            return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t');
        };
        QString text = length == run.text.size() ? run.text : run.text.first(length);
        if (std::any_of(text.cbegin(), text.cend(), isBreak))
            std::replace_if(text.begin(), text.end(), isBreak, QLatin1Char(' '));
        Face& face = faceOf(run.font);
        // Sizes are rounded to tenths of a point, with 0.1 pt as the least: 9.96 gives 100,
        // printed as 10 pt. Keeping the integer makes the comparison with the last size exact.
        const int pixels = std::max(1, qRound(run.font.size * 10));
        const double points = pixels / 10.0;
        // Set before the clip's q, so the closing Q does not undo it and `fillColor` stays true.
        color(fillColor, run.font.color, " rg\n");
        glyphs.resize(0);
        // encode() gives the advance in ems: 2.5 ems at 10 pt are 25 pt, or 8.82 mm. It runs
        // before any text operator is written because both the clip and the alignment depend on
        // the width.
        const double width = face.font->encode(text, glyphs) * points / pointsPerMm;
        // A text that is not a fitted value stays inside its box, as the painter clips it.
        const bool clipped = !run.whole && width > run.rect.width();
        if (clipped) {
            content += "q ";
            rect(run.rect);
            content += "W n\n";
        }
        content += "BT ";
        if (&face != currentFace || pixels != currentPixels) {
            currentFace = &face;
            currentPixels = pixels;
            content += face.resource + ' ';
            pdf::appendNumber(content, points, 1);
            content += " Tf ";
        }
        // For a box from 50 to 90 mm and a text 25 mm wide, right alignment starts at 65 and
        // centring at 57.5. A centred text wider than its box starts left of it and overhangs both
        // sides equally.
        double left = run.rect.left();
        if (run.align == Align::Right)
            left = run.rect.right() - width;
        else if (run.align == Align::Center)
            left += (run.rect.width() - width) / 2;
        x(left);
        content += ' ';
        // Td places the baseline, not the top of the line, so the ascent is added: 0.9 em at 10 pt
        // puts it 3.175 mm below the top of the box.
        y(run.rect.top() + face.font->ascent() * points / pointsPerMm);
        content += " Td ";
        content += glyphs;
        content += " Tj ET\n";
        if (clipped) {
            // Restoring the state drops the font chosen inside it.
            content += "Q\n";
            currentFace = nullptr;
            currentPixels = 0;
        }
    }

    void line(const LineRun& run) {
        pen(run.color, run.weight);
        point(run.from);
        content += " m ";
        point(run.to);
        content += " l S\n";
    }

    void flushRules() {
        rules.flush([this](const LineRun& rule) { line(rule); });
    }

    // Only adds the rectangle to the path; the caller ends it with a clip, fill or stroke
    // operator. PDF takes the lower left corner, hence the bottom edge.
    void rect(const QRectF& r) {
        x(r.left());
        content += ' ';
        y(r.bottom());
        content += ' ';
        pdf::appendNumber(content, r.width() * pointsPerMm, 2);
        content += ' ';
        pdf::appendNumber(content, r.height() * pointsPerMm, 2);
        content += " re ";
    }

    void box(const BoxRun& run) {
        // Rules that came before the box must be painted before it, or they would show on top of
        // its fill. This also has to precede pen(), since drawing them changes the stroke colour
        // and width.
        flushRules();
        const bool fill = run.fill.isValid() && run.fill.alpha() > 0;
        const bool stroke = run.penWidth > 0;
        if (!fill && !stroke)
            return;
        if (fill)
            color(fillColor, run.fill, " rg\n");
        if (stroke)
            pen(run.penColor, run.penWidth);
        rect(run.rect);
        content += fill && stroke ? "B\n" : fill ? "f\n" : "S\n";
    }

    void checkBox(const CheckBoxRun& run) {
        pen(run.color, 0.75);
        rect(run.rect);
        content += "S\n";
        if (!run.checked)
            return;
        const QRectF& r = run.rect;
        pen(run.color, 1.5);
        // The tick runs down to a low point and up to the right. In a box 4 mm square it goes from
        // (0.8, 2.2) through (1.68, 3.12) to (3.28, 1), measured from the top left corner.
        point({r.left() + r.width() * 0.2, r.top() + r.height() * 0.55});
        content += " m ";
        point({r.left() + r.width() * 0.42, r.top() + r.height() * 0.78});
        content += " l ";
        point({r.left() + r.width() * 0.82, r.top() + r.height() * 0.25});
        content += " l S\n";
    }

    QByteArray imageResource(const QImage& image) {
        const auto found = images.constFind(image.cacheKey());
        if (found != images.cend())
            return found->second;
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        QByteArray pixels;
        pixels.reserve(static_cast<qsizetype>(rgb.width()) * rgb.height() * 3);
        // QImage pads its rows to multiples of four bytes, while PDF expects them without a gap,
        // so only the used bytes are taken: 15 of 16 for a row of five pixels.
        for (int row = 0; row < rgb.height(); ++row)
            pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(row)),
                          static_cast<qsizetype>(rgb.width()) * 3);
        const QByteArray size = " /Width " + QByteArray::number(rgb.width()) + " /Height " +
                                QByteArray::number(rgb.height()) + " /BitsPerComponent 8";
        QByteArray mask;
        if (image.hasAlphaChannel()) {
            const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
            QByteArray levels;
            for (int row = 0; row < alpha.height(); ++row)
                levels.append(reinterpret_cast<const char*>(alpha.constScanLine(row)),
                              alpha.width());
            // Transparency goes into a grey image of its own, whose number the colour image's
            // dictionary names as its soft mask.
            const int maskId = file.reserve();
            file.stream(maskId, " /Type /XObject /Subtype /Image /ColorSpace /DeviceGray" + size,
                        levels);
            mask = " /SMask " + QByteArray::number(maskId) + " 0 R";
        }
        const int id = file.reserve();
        file.stream(id, " /Type /XObject /Subtype /Image /ColorSpace /DeviceRGB" + size + mask,
                    pixels);
        const QByteArray resource = "/Im" + QByteArray::number(images.size());
        images.insert(image.cacheKey(), {id, resource});
        return resource;
    }

    void picture(const ImageRun& run) {
        flushRules();
        if (run.image.isNull())
            return;
        const QByteArray resource = imageResource(run.image);
        content += "q ";
        // An image fills the unit square in PDF; the matrix scales it to the box's size and moves
        // its lower left corner into place. The surrounding q and Q confine the matrix to this
        // picture.
        pdf::appendNumber(content, run.rect.width() * pointsPerMm, 2);
        content += " 0 0 ";
        pdf::appendNumber(content, run.rect.height() * pointsPerMm, 2);
        content += ' ';
        x(run.rect.left());
        content += ' ';
        y(run.rect.bottom());
        content += " cm " + resource + " Do Q\n";
    }

    void draw(const DisplayItem& item) {
        // A line with equal x at both ends is handed to `rules` instead of being written, so text
        // or a horizontal line that follows it can reach the content first.
        if (const auto* text = std::get_if<TextRun>(&item))
            this->text(*text);
        else if (const auto* line = std::get_if<LineRun>(&item))
            line->from.x() == line->to.x() ? rules.add(*line) : this->line(*line);
        else if (const auto* box = std::get_if<BoxRun>(&item))
            this->box(*box);
        else if (const auto* image = std::get_if<ImageRun>(&item))
            picture(*image);
        else if (const auto* check = std::get_if<CheckBoxRun>(&item))
            checkBox(*check);
    }

    // Matches the fields to the state a page or form starts in. A stale value would suppress an
    // operator that the new stream needs.
    void resetState() {
        currentFace = nullptr;
        currentPixels = 0;
        fillColor = strokeColor = qRgb(0, 0, 0);
        lineWidth = 1.0;
    }

    // Draws the first `count` items of `page` into a new form; the page's content so far is
    // only the line join, which the form inherits. Vertical rules still open at its end stay
    // open on the page, so they join the rules below as before.
    void makeForm(const Page& page, std::size_t count) {
        const QByteArray start = content;
        content.clear();
        for (std::size_t i = 0; i < count; ++i)
            draw(page.items[i]);
        // Held rules are moved out, not drawn, so the form's stream lacks them and the pages that
        // call it have to supply them.
        formRules = rules;
        rules = VerticalRules();
        const int id = file.reserve();
        // A form is clipped to its box and shares the page's coordinates, so the box is the whole
        // page.
        QByteArray box = "[0 0 ";
        pdf::appendNumber(box, page.size.width() * pointsPerMm, 2);
        box += ' ';
        pdf::appendNumber(box, pageHeight, 2);
        box += ']';
        file.stream(id,
                    " /Type /XObject /Subtype /Form /BBox " + box + " /Resources " +
                        QByteArray::number(resources) + " 0 R",
                    content);
        formResource = "/Fm" + QByteArray::number(static_cast<qsizetype>(forms.size()));
        forms.emplace_back(id, formResource);
        formItems.assign(page.items.begin(),
                         page.items.begin() + static_cast<std::ptrdiff_t>(count));
        // The form's state ends with it: the page goes on from the state it had.
        content = start;
        resetState();
    }
};

PdfRenderer::PdfRenderer(QIODevice& out, const QString& title) : d(std::make_unique<Private>(out)) {
    // Pages name the page tree and the resources before either is written, so their numbers must
    // exist from the start.
    d->catalog = d->file.reserve();
    d->pageTree = d->file.reserve();
    d->resources = d->file.reserve();
    d->info = d->file.reserve();
    d->title = title;
}

// Defined here because unique_ptr needs the complete Private to delete it, and the header only
// declares it.
PdfRenderer::~PdfRenderer() = default;

void PdfRenderer::addPage(const Page& page) {
    Private& p = *d;
    p.content.clear();
    p.pageHeight = page.size.height() * pointsPerMm;
    // Graphics state starts afresh on every page: black, 1 pt, bevelled joins as Qt's pen.
    p.resetState();
    p.content += "2 j\n";
    // Items a page starts with, as the page before did (the page header), are drawn once in a
    // form that every such page calls.
    std::size_t shared = 0;
    while (shared < page.items.size() && shared < p.previous.size() &&
           page.items[shared] == p.previous[shared])
        ++shared;
    std::size_t from = 0;
    // If page 2 starts with the same 12 items as page 1, they become a form. If page 3 shares 15
    // with page 2, it calls that form and draws from item 12 on. If page 4 shares only 10 with
    // page 3, a new form of 10 is made. The size test comes first, as it keeps std::equal from
    // reading past the page's items.
    if (shared >= kSharedItems) {
        if (shared < p.formItems.size() || p.formItems.empty() ||
            !std::equal(p.formItems.begin(), p.formItems.end(), page.items.begin()))
            p.makeForm(page, shared);
        from = p.formItems.size();
        p.content += p.formResource + " Do\n";
        // Rules the form left open continue here and can join the pieces further down the page.
        p.rules = p.formRules;
    }
    // Copied, since the caller's page need not outlive this call.
    p.previous.assign(page.items.begin(),
                      page.items.begin() + static_cast<std::ptrdiff_t>(
                                               std::min(page.items.size(), kRememberedItems)));
    for (std::size_t i = from; i < page.items.size(); ++i)
        p.draw(page.items[i]);
    // Has to run before the stream is written, or rules still held would be missing from the page.
    p.flushRules();

    const int contents = p.file.reserve();
    p.file.stream(contents, QByteArray(), p.content);
    const int id = p.file.reserve();
    QByteArray box = "[0 0 ";
    pdf::appendNumber(box, page.size.width() * pointsPerMm, 2);
    box += ' ';
    pdf::appendNumber(box, p.pageHeight, 2);
    box += ']';
    p.file.object(id, "<< /Type /Page /Parent " + QByteArray::number(p.pageTree) +
                          " 0 R /MediaBox " + box + " /Resources " +
                          QByteArray::number(p.resources) + " 0 R /Contents " +
                          QByteArray::number(contents) + " 0 R >>");
    p.pages.push_back(id);
}

bool PdfRenderer::finish() {
    Private& p = *d;
    QByteArray fonts;
    // Fonts wait until now because any page could still have added glyphs to their subsets.
    for (const Face* face : p.faceOrder) {
        face->font->write(p.file, face->id);
        fonts += face->resource + ' ' + QByteArray::number(face->id) + " 0 R ";
    }
    // Images and forms share one XObject dictionary; the prefixes /Im and /Fm keep their names
    // apart. The hash's order does not matter, as entries are looked up by name.
    QByteArray pictures;
    for (const auto& [id, resource] : p.images)
        pictures += resource + ' ' + QByteArray::number(id) + " 0 R ";
    for (const auto& [id, resource] : p.forms)
        pictures += resource + ' ' + QByteArray::number(id) + " 0 R ";
    // Pages and forms all refer to this one dictionary, so it must list every face, image and form
    // used in the document.
    p.file.object(p.resources, "<< /ProcSet [/PDF /Text /ImageC] /Font << " + fonts +
                                   ">> /XObject << " + pictures + ">> >>");
    QByteArray kids;
    for (const int page : p.pages)
        kids += QByteArray::number(page) + " 0 R ";
    p.file.object(p.pageTree, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                  QByteArray::number(static_cast<qsizetype>(p.pages.size())) +
                                  " >>");
    p.file.object(p.catalog,
                  "<< /Type /Catalog /Pages " + QByteArray::number(p.pageTree) + " 0 R >>");
    const QByteArray title = pdf::textString(p.title);
    p.file.object(p.info, "<< /Title " + title + " /Creator " + title + " >>");
    return p.file.finish(p.catalog, p.info);
}

int PdfRenderer::writeError() const {
    return d->file.writeError();
}

} // namespace reports
