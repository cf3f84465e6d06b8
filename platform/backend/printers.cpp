// The system's printers and the PDF printer through Qt's print support. A printer device draws with
// QPainter on a QPrinter, so lines, fills and text stay vectors in the output; raster operations other
// than copying cannot be kept on paper and draw as plain copies, except an image combined into the image
// the call before put in the same place (an icon's colours into its mask), which is combined here. A PDF job
// writes a temporary file beside the target and renames it over the target when the job ends, so no
// half-written file is left behind; a job given no file writes a new one and replaces none. The PDF engine
// keeps quiet about a write that fails, so the job hands it a file of ours that checks every write.
#include "platform/backend/printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <utility>

#include "platform/backend/file.h"
#include "platform/backend/fonts_p.h"
#include "platform/backend/raster_p.h"

namespace backend::printers {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, PrinterFactory> factories;
};

Registry& Registered() {
    static Registry registry;
    return registry;
}

std::vector<std::string> RegisteredNames() {
    Registry& registry = Registered();
    std::lock_guard lock(registry.mutex);
    std::vector<std::string> names;
    for (const auto& [name, factory] : registry.factories)
        names.push_back(name);
    return names;
}

PrinterFactory FactoryOf(const std::string& name) {
    Registry& registry = Registered();
    std::lock_guard lock(registry.mutex);
    auto it = registry.factories.find(name);
    return it == registry.factories.end() ? PrinterFactory() : it->second;
}

bool IsSystemPrinter(const std::string& name) {
    return QPrinterInfo::availablePrinterNames().contains(QString::fromStdString(name));
}

QColor ToQColor(Pixel p) {
    return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | p));
}

QRect ToQRect(const Rect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

Qt::PenStyle ToQStyle(DashStyle dash) {
    switch (dash) {
    case DashStyle::Dash:
        return Qt::DashLine;
    case DashStyle::Dot:
    case DashStyle::Alternate:
        return Qt::DotLine;
    case DashStyle::DashDot:
        return Qt::DashDotLine;
    case DashStyle::DashDotDot:
        return Qt::DashDotDotLine;
    case DashStyle::User:
        return Qt::CustomDashLine;
    case DashStyle::Solid:
        break;
    }
    return Qt::SolidLine;
}

QPen ToQPen(const PenSpec& spec) {
    if (spec.null)
        return QPen(Qt::NoPen);
    QPen pen(ToQColor(spec.color));
    // A thin pen is one device pixel wide, as on screen; wider pens keep their width.
    pen.setWidth(std::max(spec.width, 1));
    pen.setStyle(ToQStyle(spec.dash));
    if (spec.dash == DashStyle::User && !spec.userDashes.empty()) {
        QList<qreal> pattern;
        for (int v : spec.userDashes)
            pattern.push_back(std::max(v, 1) / static_cast<qreal>(pen.width()));
        if (pattern.size() % 2 == 1)
            pattern.push_back(pattern.back());
        pen.setDashPattern(pattern);
    }
    pen.setCapStyle(spec.cap == LineCap::Round    ? Qt::RoundCap
                    : spec.cap == LineCap::Square ? Qt::SquareCap
                                                  : Qt::FlatCap);
    pen.setJoinStyle(spec.join == LineJoin::Round   ? Qt::RoundJoin
                     : spec.join == LineJoin::Bevel ? Qt::BevelJoin
                                                    : Qt::MiterJoin);
    return pen;
}

QBrush ToQBrush(const BrushSpec& spec) {
    switch (spec.kind) {
    case BrushKind::Null:
        return QBrush(Qt::NoBrush);
    case BrushKind::Solid:
        return QBrush(ToQColor(spec.color));
    case BrushKind::Hatch: {
        static const Qt::BrushStyle styles[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        Qt::BrushStyle style = spec.hatch >= 0 && spec.hatch < 6 ? styles[spec.hatch] : Qt::SolidPattern;
        return QBrush(ToQColor(spec.color), style);
    }
    case BrushKind::Pattern:
        if (spec.pattern && spec.pattern->width > 0 && spec.pattern->height > 0) {
            QImage image(spec.pattern->width, spec.pattern->height, QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    image.setPixel(
                        x, y, 0xFF000000u | spec.pattern->pixels[static_cast<size_t>(y * image.width() + x)]);
            return QBrush(image);
        }
        return QBrush(Qt::NoBrush);
    }
    return QBrush(Qt::NoBrush);
}

QImage ToQImage(const BlitSource& source, const Rect& sourceRect) {
    if (!source.pixels)
        return QImage();
    const PixelBuffer& buffer = *source.pixels;
    Rect r = sourceRect.Intersected(Rect{0, 0, buffer.width, buffer.height});
    if (r.Empty())
        return QImage();
    QImage image(r.right - r.left, r.bottom - r.top, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const std::uint32_t* row = buffer.Row(r.top + y);
        auto out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            out[x] = 0xFF000000u | row[r.left + x];
    }
    return image;
}

// The pixels src combined into dst by the source part of a ternary raster operation: exclusive or, and,
// or; any other operation copies src.
QImage Combined(const QImage& dst, const QImage& src, std::uint32_t rop3) {
    constexpr std::uint32_t SourceInvert = 0x00660046;
    constexpr std::uint32_t SourceAnd = 0x008800C6;
    constexpr std::uint32_t SourcePaint = 0x00EE0086;
    if (rop3 != SourceInvert && rop3 != SourceAnd && rop3 != SourcePaint)
        return src;
    QImage out = src.convertToFormat(QImage::Format_RGB32);
    const QImage under = dst.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto row = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        auto below = reinterpret_cast<const std::uint32_t*>(under.constScanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const std::uint32_t s = row[x] & 0xFFFFFF;
            const std::uint32_t d = below[x] & 0xFFFFFF;
            const std::uint32_t c = rop3 == SourceInvert ? (s ^ d) : rop3 == SourceAnd ? (s & d) : (s | d);
            row[x] = 0xFF000000u | c;
        }
    }
    return out;
}

// Where a PDF job given no file goes (under a name still free).
QString DefaultPdfFile() {
    return QDir::home().filePath(QStringLiteral("print.pdf"));
}

// The name itself when no file has it, else the first free of "name (2).ext", "name (3).ext" ...
QString UnusedName(const QString& wanted) {
    if (!QFileInfo::exists(wanted))
        return wanted;
    QFileInfo info(wanted);
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    const QString stem = info.dir().filePath(info.completeBaseName());
    for (int n = 2;; ++n) {
        QString name = stem + QStringLiteral(" (%1)").arg(n) + suffix;
        if (!QFileInfo::exists(name))
            return name;
    }
}

// The file a PDF job is written into. The engine drops a write the disk refuses (a full disk, a file
// system gone read-only) and goes on as if it had been made, and it stops writing altogether after one:
// every write reaches the disk through here, checked, and the first failure is kept for the job's end.
class JobFile final : public QIODevice {
public:
    // fd stays the caller's: the job's save flushes and closes it.
    explicit JobFile(int fd) : FFd(fd) { open(QIODevice::WriteOnly); }
    JobFile(const JobFile&) = delete;
    JobFile& operator=(const JobFile&) = delete;

    // Writes what is still held: whether every byte the engine wrote is in the file.
    bool Finish() {
        Flush();
        close();
        return FError == 0;
    }
    // The system error of the first write that failed; 0 while none has.
    int Error() const { return FError; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        if (FError != 0)
            return -1;
        FBuffer.append(data, static_cast<size_t>(length));
        if (FBuffer.size() >= kFlushBytes && !Flush())
            return -1;
        return length;
    }

private:
    // The engine writes a token at a time: the bytes go to the disk in blocks.
    static constexpr size_t kFlushBytes = size_t(1) << 16;

    bool Flush() {
        size_t at = 0;
        while (at < FBuffer.size() && FError == 0) {
            const ssize_t written = ::write(FFd, FBuffer.data() + at, FBuffer.size() - at);
            if (written > 0)
                at += static_cast<size_t>(written);
            else if (written < 0 && errno != EINTR)
                Fail(errno);
            else if (written == 0)
                Fail(EIO);
        }
        FBuffer.clear();
        return FError == 0;
    }
    void Fail(int error) {
        if (FError == 0)
            FError = error != 0 ? error : EIO;
    }

    int FFd;
    int FError = 0;
    std::string FBuffer;
};

// One job at a time on one printer. The page's layout is settled when the device is opened, so that it
// answers the device caps before a job starts. Each job prints through a paint device of its own, made
// when it starts: the print engines keep the state a failed job leaves (a PDF engine that could not write
// writes nothing ever after), which the next job must not inherit.
class QtPrinterDevice final : public PrinterDevice {
public:
    QtPrinterDevice(const std::string& name, const PageSetup& setup)
        : FName(QString::fromStdString(name)), FPdf(name == PdfPrinterName), FLandscape(setup.landscape) {
        if (FPdf) {
            // As on a printer of the system, the page is the printable area within the paper's edges
            // (a quarter inch here): what a program puts at the page's origin is not cut off when the
            // file goes to paper.
            FLayout = QPageLayout(QPageSize(QPageSize::A4), Orientation(), QMarginsF(6.35, 6.35, 6.35, 6.35),
                                  QPageLayout::Millimeter);
            FResolution = 600;
        } else {
            FPrinter = NewSystemPrinter();
            FLayout = FPrinter->pageLayout();
            FResolution = FPrinter->resolution();
        }
    }
    ~QtPrinterDevice() override {
        // A job started and never ended leaves neither its pages nor its file behind.
        if (FStarted)
            AbortDoc();
    }

    DeviceCaps Caps() const override {
        DeviceCaps caps;
        QRect page = FLayout.paintRectPixels(FResolution);
        QRect paper = FLayout.fullRectPixels(FResolution);
        caps.width = page.width();
        caps.height = page.height();
        caps.dpiX = caps.dpiY = FResolution;
        caps.bitsPerPixel = 24;
        caps.printer = true;
        caps.physicalWidth = paper.width();
        caps.physicalHeight = paper.height();
        caps.physicalOffsetX = page.left();
        caps.physicalOffsetY = page.top();
        return caps;
    }

    bool StartDoc(const std::u16string& title, const std::u16string& output) override {
        FErrno = 0;
        if (FStarted)
            return false;
        if (FPdf) {
            // Without a file chosen for it the job makes a new one: it never replaces a file unasked.
            FReplace = !output.empty();
            FTarget = FReplace ? QString::fromStdU16String(output) : UnusedName(DefaultPdfFile());
            // A file that cannot be made is told now, with its reason, before anything is drawn.
            if (!OpenPdfJob(QString::fromStdU16String(title)))
                return false;
        } else {
            FPrinter = NewSystemPrinter();
            FPrinter->setDocName(QString::fromStdU16String(title));
            if (!output.empty())
                FPrinter->setOutputFileName(QString::fromStdU16String(output));
        }
        FStarted = true;
        FPages = 0;
        return true;
    }

    bool StartPage() override {
        if (!FStarted || FInPage)
            return false;
        if (FPages == 0) {
            if (!FPainter.begin(JobDevice())) {
                FStarted = false;
                DropJobFile();
                return false;
            }
        } else if (!JobDevice()->newPage()) {
            return false;
        }
        ++FPages;
        FInPage = true;
        FLastImage.reset();
        ResetPainter();
        return true;
    }

    bool EndPage() override {
        if (!FInPage)
            return false;
        FInPage = false;
        return true;
    }

    bool EndDoc() override {
        FErrno = 0;
        if (!FStarted)
            return false;
        FStarted = false;
        FInPage = false;
        // A job without pages still makes one blank page, as a printer would feed one sheet.
        bool ok = (FPages > 0 || FPainter.begin(JobDevice())) && FPainter.end();
        if (!FPdf)
            return ok;
        ok = FinishJobFile() && ok;
        if (!ok) {
            DropJobFile();
            return false;
        }
        return PlaceOutput();
    }

    bool AbortDoc() override {
        if (!FStarted)
            return false;
        FStarted = false;
        FInPage = false;
        if (FPainter.isActive()) {
            if (FPrinter && !FPdf)
                FPrinter->abort();
            FPainter.end();
        }
        DropJobFile();
        return true;
    }

    void FillRegion(const DrawState& state, const Region& region, const BrushSpec& brush,
                    std::uint32_t) override {
        QPainter* p = Begin(state.clip);
        if (!p)
            return;
        QVector<QRect> rects;
        for (const Rect& r : region.Rects())
            rects.push_back(ToQRect(r));
        Fill(*p, rects, ToQBrush(brush));
    }

    void InvertRegion(const DrawState&, const Region&) override {
        // Inverting what is on paper cannot be done; feedback drawing never reaches a printer.
    }

    void Polyline(const DrawState& state, const PenSpec& pen, std::span<const Point> points) override {
        QPainter* p = Begin(state.clip);
        if (!p || points.empty())
            return;
        p->setPen(ToQPen(pen));
        QPolygon polygon;
        for (const Point& point : points)
            polygon << QPoint(point.x, point.y);
        p->drawPolyline(polygon);
    }

    void Polygons(const DrawState& state, const PenSpec& pen, const BrushSpec& brush,
                  std::span<const Point> points, std::span<const int> counts) override {
        QPainter* p = Begin(state.clip);
        if (!p)
            return;
        QPainterPath path;
        path.setFillRule(state.windingFill ? Qt::WindingFill : Qt::OddEvenFill);
        std::size_t at = 0;
        for (int count : counts) {
            QPolygonF polygon;
            for (int i = 0; i < count && at < points.size(); ++i, ++at)
                polygon << QPointF(points[at].x, points[at].y);
            if (!polygon.isEmpty()) {
                polygon << polygon.front();
                path.addPolygon(polygon);
            }
        }
        p->setPen(ToQPen(pen));
        p->setBrush(ToQBrush(brush));
        p->drawPath(path);
    }

    void Rectangle(const DrawState& state, const PenSpec& pen, const BrushSpec& brush,
                   const Rect& rect) override {
        QPainter* p = Begin(state.clip);
        if (!p)
            return;
        Fill(*p, {ToQRect(rect)}, ToQBrush(brush));
        if (!pen.null) {
            p->setPen(ToQPen(pen));
            p->setBrush(Qt::NoBrush);
            p->drawRect(QRectF(rect.left, rect.top, rect.right - rect.left - 1, rect.bottom - rect.top - 1));
        }
    }

    void RoundRect(const DrawState& state, const PenSpec& pen, const BrushSpec& brush, const Rect& rect,
                   int ellipseWidth, int ellipseHeight) override {
        QPainter* p = Begin(state.clip);
        if (!p)
            return;
        p->setPen(ToQPen(pen));
        p->setBrush(ToQBrush(brush));
        p->drawRoundedRect(
            QRectF(rect.left, rect.top, rect.right - rect.left - 1, rect.bottom - rect.top - 1),
            ellipseWidth / 2.0, ellipseHeight / 2.0);
    }

    void Ellipse(const DrawState& state, const PenSpec& pen, const BrushSpec& brush,
                 const Rect& rect) override {
        QPainter* p = Begin(state.clip);
        if (!p)
            return;
        p->setPen(ToQPen(pen));
        p->setBrush(ToQBrush(brush));
        p->drawEllipse(QRectF(rect.left, rect.top, rect.right - rect.left - 1, rect.bottom - rect.top - 1));
    }

    void Arc(const DrawState& state, const PenSpec& pen, const BrushSpec& brush, ArcKind kind,
             const Rect& rect, Point start, Point end, bool clockwise) override {
        QPainter* p = Begin(state.clip);
        if (!p)
            return;
        QRectF box(rect.left, rect.top, rect.right - rect.left - 1, rect.bottom - rect.top - 1);
        QPointF centre = box.center();
        auto angleOf = [&](Point point) {
            return std::atan2(-(point.y - centre.y()), point.x - centre.x()) * 180.0 / M_PI;
        };
        double from = angleOf(start);
        double to = angleOf(end);
        double span = clockwise ? from - to : to - from;
        while (span <= 0)
            span += 360;
        if (clockwise)
            span = -span;
        int a = static_cast<int>(std::lround(from * 16));
        int s = static_cast<int>(std::lround(span * 16));
        p->setPen(ToQPen(pen));
        p->setBrush(ToQBrush(brush));
        if (kind == ArcKind::Arc)
            p->drawArc(box, a, s);
        else if (kind == ArcKind::Pie)
            p->drawPie(box, a, s);
        else
            p->drawChord(box, a, s);
    }

    void SetPixel(const DrawState& state, Point point, Pixel color) override {
        QPainter* p = Begin(state.clip);
        if (!p)
            return;
        Fill(*p, {QRect(point.x, point.y, 1, 1)}, ToQColor(color));
    }

    void StretchBlt(const DrawState& state, const Rect& dest, const BlitSource& source,
                    const Rect& sourceRect, std::uint32_t rop3, const BrushSpec& brush) override {
        // Taken before Begin, which forgets it for every other drawing.
        std::optional<PlacedImage> under = std::exchange(FLastImage, std::nullopt);
        QPainter* p = Begin(state.clip);
        if (!p)
            return;
        QRect target = ToQRect(dest).normalized();
        if (!source.pixels) {
            Fill(*p, {target}, ToQBrush(brush));
            return;
        }
        QImage image = ToQImage(source, sourceRect);
        if (image.isNull())
            return;
        image = image.mirrored(dest.right < dest.left, dest.bottom < dest.top);
        if (under && under->target == target && under->image.size() == image.size())
            image = Combined(under->image, image, rop3);
        p->drawImage(target, image);
        FLastImage = PlacedImage{target, image};
    }

    void TransparentBlt(const DrawState& state, const Rect& dest, const BlitSource& source,
                        const Rect& sourceRect, Pixel transparent) override {
        QPainter* p = Begin(state.clip);
        if (!p)
            return;
        QImage image = ToQImage(source, sourceRect).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((row[x] & 0xFFFFFF) == (transparent & 0xFFFFFF))
                    row[x] = 0;
        }
        if (!image.isNull())
            p->drawImage(ToQRect(dest), image);
    }

    void AlphaBlend(const DrawState& state, const Rect& dest, const BlitSource& source,
                    const Rect& sourceRect, int constantAlpha, bool sourceAlpha) override {
        QPainter* p = Begin(state.clip);
        if (!p || !source.pixels)
            return;
        const PixelBuffer& buffer = *source.pixels;
        Rect r = sourceRect.Intersected(Rect{0, 0, buffer.width, buffer.height});
        if (!r.Empty()) {
            QImage image(r.right - r.left, r.bottom - r.top, QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < image.height(); ++y) {
                const std::uint32_t* row = buffer.Row(r.top + y);
                auto out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    out[x] = sourceAlpha ? row[r.left + x] : 0xFF000000u | row[r.left + x];
            }
            p->setOpacity(constantAlpha / 255.0);
            p->drawImage(ToQRect(dest), image);
            p->setOpacity(1.0);
        }
    }

    void TransformedBlt(const DrawState& state, const Affine& toDevice, const BlitSource& source,
                        const Rect& sourceRect, const BlitCombine& combine, const BrushSpec&) override {
        QPainter* p = Begin(state.clip);
        if (!p || !source.pixels)
            return;
        const PixelBuffer& buffer = *source.pixels;
        const Rect r = sourceRect.Intersected(Rect{0, 0, buffer.width, buffer.height});
        if (r.Empty())
            return;
        QImage image(r.right - r.left, r.bottom - r.top,
                     combine.blend ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            const std::uint32_t* row = buffer.Row(r.top + y);
            auto out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                out[x] =
                    combine.blend && combine.sourceAlpha ? row[r.left + x] : 0xFF000000u | row[r.left + x];
        }
        // The page takes the picture through the map on top of its own; raster operations other than a
        // copy have nothing to combine with on paper.
        p->save();
        p->setTransform(
            QTransform(toDevice.m11, toDevice.m12, toDevice.m21, toDevice.m22, toDevice.dx, toDevice.dy),
            true);
        if (combine.blend)
            p->setOpacity(std::clamp(combine.constantAlpha, 0, 255) / 255.0);
        p->drawImage(QPointF(r.left, r.top), image);
        p->restore();
    }

    void GradientRects(const DrawState& state, std::span<const GradientVertex> vertices,
                       std::span<const std::pair<int, int>> rects, bool vertical) override {
        QPainter* p = Begin(state.clip);
        if (!p)
            return;
        auto color = [](const GradientVertex& v) { return QColor(v.red >> 8, v.green >> 8, v.blue >> 8); };
        for (const auto& [a, b] : rects) {
            if (a < 0 || b < 0 || static_cast<std::size_t>(std::max(a, b)) >= vertices.size())
                continue;
            const GradientVertex& from = vertices[static_cast<std::size_t>(a)];
            const GradientVertex& to = vertices[static_cast<std::size_t>(b)];
            QRect box = QRect(QPoint(from.x, from.y), QPoint(to.x - 1, to.y - 1)).normalized();
            QLinearGradient gradient(from.x, from.y, vertical ? from.x : to.x, vertical ? to.y : from.y);
            gradient.setColorAt(0, color(from));
            gradient.setColorAt(1, color(to));
            p->fillRect(box, gradient);
        }
    }

    void GradientTriangles(const DrawState& state, std::span<const GradientVertex> vertices,
                           std::span<const std::array<int, 3>> triangles) override {
        // Paper has no pixels to mix colours in: each triangle is shaded into an image of its box, at the
        // page's resolution up to a bound (a larger box is shaded coarser and scaled up), and drawn
        // through the triangle's outline.
        QPainter* p = Begin(state.clip);
        if (!p)
            return;
        for (const auto& t : triangles) {
            if (std::any_of(t.begin(), t.end(),
                            [&](int i) { return i < 0 || static_cast<std::size_t>(i) >= vertices.size(); }))
                continue;
            const GradientVertex& a = vertices[static_cast<std::size_t>(t[0])];
            const GradientVertex& b = vertices[static_cast<std::size_t>(t[1])];
            const GradientVertex& c = vertices[static_cast<std::size_t>(t[2])];
            const int left = std::min({a.x, b.x, c.x});
            const int top = std::min({a.y, b.y, c.y});
            const double width = static_cast<double>(std::max({a.x, b.x, c.x})) - left;
            const double height = static_cast<double>(std::max({a.y, b.y, c.y})) - top;
            if (width <= 0 || height <= 0)
                continue;
            constexpr double MaxShadedPixels = 4'000'000;
            const double scale = std::min(1.0, std::sqrt(MaxShadedPixels / (width * height)));
            QImage image(std::max(1, static_cast<int>(std::ceil(width * scale))),
                         std::max(1, static_cast<int>(std::ceil(height * scale))), QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
                const double py = top + (y + 0.5) * height / image.height();
                for (int x = 0; x < image.width(); ++x)
                    row[x] =
                        0xFF000000u | TriangleColorAt(a, b, c, left + (x + 0.5) * width / image.width(), py);
            }
            QPainterPath outline;
            outline.addPolygon(QPolygonF({QPointF(a.x, a.y), QPointF(b.x, b.y), QPointF(c.x, c.y)}));
            outline.closeSubpath();
            p->save();
            p->setClipPath(outline, FClipped ? Qt::IntersectClip : Qt::ReplaceClip);
            p->drawImage(QRectF(left, top, width, height), image);
            p->restore();
        }
    }

    void Text(const DrawState& state, const TextRun& run) override {
        if (!run.font || !FInPage || !FPainter.isActive())
            return;
        QPainter* p = nullptr;
        if (run.hasClipRect && !StaysInside(run, run.clipRect)) {
            Region clip = state.clip ? state.clip->Intersected(run.clipRect) : Region(run.clipRect);
            p = Begin(&clip);
        } else {
            p = Begin(state.clip);
        }
        const Font& font = *run.font;
        const FontMetrics& m = font.metrics;
        if (run.hasOpaqueRect)
            Fill(*p, {ToQRect(run.opaqueRect)}, ToQColor(run.backgroundColor));
        // The run is laid out from its origin, turned with the font. An upright run is placed where it
        // goes, without moving the painter: each move would be written into the page.
        const int escapement = RequestOf(font).escapement;
        std::optional<TransformScope> turned;
        if (escapement != 0)
            turned.emplace(*p, run.origin, -escapement / 10.0);
        const QPoint at = escapement != 0 ? QPoint(0, 0) : QPoint(run.origin.x, run.origin.y);
        if (run.opaqueCell && run.width > 0)
            Fill(*p, {QRect(0, -m.ascent, run.width, m.height).translated(at)},
                 ToQColor(run.backgroundColor));
        QColor color = ToQColor(run.color);
        if (!run.underlinesOnly) {
            p->setPen(color);
            for (const QGlyphRun& glyphRun : GlyphRunsOf(run, at))
                p->drawGlyphRun(QPointF(0, 0), glyphRun);
            if (m.underlined)
                Fill(*p, {QRect(0, m.underlinePosition, run.width, m.underlineThickness).translated(at)},
                     color);
            if (m.struckOut)
                Fill(*p, {QRect(0, -m.strikeoutPosition, run.width, m.strikeoutThickness).translated(at)},
                     color);
        }
        for (const auto& [from, to] : run.prefixUnderlines)
            Fill(*p, {QRect(from, m.underlinePosition, to - from, m.underlineThickness).translated(at)},
                 color);
    }

    bool FloodFill(const DrawState&, Point, Pixel, bool, const BrushSpec&) override {
        // Paper cannot be read back, so there is nothing to flood.
        return false;
    }

    int LastErrno() const override { return FErrno; }

private:
    QPageLayout::Orientation Orientation() const {
        return FLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    }

    std::unique_ptr<QPrinter> NewSystemPrinter() const {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPrinterName(FName);
        printer->setPageOrientation(Orientation());
        return printer;
    }

    // The paint device of the job under way.
    QPagedPaintDevice* JobDevice() {
        if (FPdf)
            return FWriter.get();
        return FPrinter.get();
    }

    // Makes the job's temporary file and the PDF writer that fills it; the file is saved as every whole
    // file is (a link followed, the old file's mode and owner kept). Keeps the reason when the file cannot
    // be had: a target that is a folder, a file that may not be written, a folder that is missing.
    bool OpenPdfJob(const QString& title) {
        int error = 0;
        if (!OpenAtomicFile(QFile::encodeName(FTarget).toStdString(), FJob, &error)) {
            FErrno = error;
            return false;
        }
        FFile = std::make_unique<JobFile>(FJob.fd);
        FWriter = std::make_unique<QPdfWriter>(FFile.get());
        FWriter->setResolution(FResolution);
        FWriter->setPageLayout(FLayout);
        FWriter->setTitle(title);
        return true;
    }

    // Ends the job's file: whether all the engine wrote is in it. The reason is kept when not.
    bool FinishJobFile() {
        if (!FFile)
            return false;
        FWriter.reset();
        const bool ok = FFile->Finish();
        FErrno = FFile->Error();
        FFile.reset();
        return ok;
    }

    // Drops the PDF job's writer and its temporary file; a printer of the system keeps its job's device.
    void DropJobFile() {
        if (!FPdf)
            return;
        FWriter.reset();
        FFile.reset();
        AbandonAtomicFile(FJob);
    }

    // Puts the finished file in its place: over the chosen file at once, or under a name still free,
    // taken again should another program have made the one picked at the start meanwhile.
    bool PlaceOutput() {
        int error = 0;
        if (FReplace) {
            if (CommitAtomicFile(FJob, &error))
                return true;
            FErrno = error;
            return false;
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (CommitAtomicFileAsNew(FJob, &error))
                return true;
            if (error != EEXIST)
                break;
            FTarget = UnusedName(DefaultPdfFile());
            FJob.target = QFile::encodeName(FTarget).toStdString();
        }
        FErrno = error;
        AbandonAtomicFile(FJob);
        return false;
    }

    // The painter clipped for one call, or null outside a page. The painter keeps its state from call to
    // call, and the clip changes only when the call's clip differs from the last: each change of state
    // is written into the page, and a table of cells makes many calls with the same clip and pens.
    QPainter* Begin(const Region* clip) {
        FLastImage.reset();
        if (!FInPage || !FPainter.isActive())
            return nullptr;
        if (!clip) {
            if (FClipped)
                FPainter.setClipping(false);
            FClipped = false;
        } else if (!FClipped || !(FClip == *clip)) {
            FPainter.setClipRegion(ToQRegion(*clip));
            FClip = *clip;
            FClipped = true;
        }
        return &FPainter;
    }

    // Fills rects with the brush. The painter's own fillRect sets and puts back the pen and brush around
    // every fill, and each change is written into the page.
    static void Fill(QPainter& painter, const QVector<QRect>& rects, const QBrush& brush) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(brush);
        painter.drawRects(rects);
    }

    // Whether everything the run draws lies inside rect, so that clipping to it changes nothing: an
    // upright run whose cells, from ascent to descent, are inside. Leaving such a clip out spares the page
    // a change of clip for every cell's text.
    static bool StaysInside(const TextRun& run, const Rect& rect) {
        const FontMetrics& m = run.font->metrics;
        if (RequestOf(*run.font).escapement != 0 || m.italic || !run.yOffsets.empty())
            return false;
        int left = run.origin.x;
        int right = run.origin.x + run.width;
        for (int offset : run.offsets) {
            left = std::min(left, run.origin.x + offset);
            right = std::max(right, run.origin.x + offset);
        }
        return left >= rect.left && right <= rect.right && run.origin.y - m.ascent >= rect.top &&
               run.origin.y + m.descent <= rect.bottom;
    }

    // A page starts with the painter as a new one is: no clip, no turn, aliased as paper wants it.
    void ResetPainter() {
        FPainter.setRenderHint(QPainter::Antialiasing, false);
        FPainter.resetTransform();
        FPainter.setClipping(false);
        FClipped = false;
    }

    // Moves and turns the painter for a text run, and puts it back.
    class TransformScope {
    public:
        TransformScope(QPainter& painter, Point origin, double degrees) : FPainter(painter) {
            QTransform transform;
            transform.translate(origin.x, origin.y);
            if (degrees != 0)
                transform.rotate(degrees);
            FPainter.setTransform(transform);
        }
        ~TransformScope() { FPainter.resetTransform(); }
        TransformScope(const TransformScope&) = delete;
        TransformScope& operator=(const TransformScope&) = delete;

    private:
        QPainter& FPainter;
    };

    QString FName;
    bool FPdf;
    bool FLandscape;
    QPageLayout FLayout; // the page of every job
    int FResolution = 0;
    std::unique_ptr<QPrinter> FPrinter;  // a printer of the system's: its job's device
    std::unique_ptr<JobFile> FFile;      // the PDF job's temporary file
    std::unique_ptr<QPdfWriter> FWriter; // the PDF job's device, writing into FFile
    QPainter FPainter;
    bool FStarted = false;
    bool FInPage = false;
    int FPages = 0;
    QString FTarget;       // the PDF file the job makes
    bool FReplace = false; // the file was chosen for the job, and replaces one of that name
    Region FClip;          // the painter's clip, when FClipped
    bool FClipped = false;
    // The image the last call put on the page, while nothing else has been drawn since.
    struct PlacedImage {
        QRect target;
        QImage image; // unstretched, in the page's orientation
    };
    std::optional<PlacedImage> FLastImage;
    AtomicFile FJob; // the PDF job's save: its file is written until the job ends
    int FErrno = 0;  // the system error of the last call that failed
};

} // namespace

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(name.toStdString());
    names.push_back(PdfPrinterName);
    for (const std::string& name : RegisteredNames())
        names.push_back(name);
    return names;
}

int DefaultIndex() {
    QString name = QPrinterInfo::defaultPrinterName();
    QStringList system = QPrinterInfo::availablePrinterNames();
    int index = name.isEmpty() ? -1 : static_cast<int>(system.indexOf(name));
    // Without a default system printer the PDF printer is the default; it follows the system's.
    return index >= 0 ? index : static_cast<int>(system.size());
}

std::shared_ptr<PrinterDevice> Open(const std::string& name, const PageSetup& setup) {
    if (PrinterFactory factory = FactoryOf(name))
        return factory(setup);
    if (name == PdfPrinterName || IsSystemPrinter(name))
        return std::make_shared<QtPrinterDevice>(name, setup);
    return nullptr;
}

int LandscapeAngle(const std::string& name) {
    if (FactoryOf(name) || name == PdfPrinterName || IsSystemPrinter(name))
        return 90;
    return -1;
}

void Register(const std::string& name, PrinterFactory factory) {
    Registry& registry = Registered();
    std::lock_guard lock(registry.mutex);
    registry.factories[name] = std::move(factory);
}

void Unregister(const std::string& name) {
    Registry& registry = Registered();
    std::lock_guard lock(registry.mutex);
    registry.factories.erase(name);
}

} // namespace backend::printers
