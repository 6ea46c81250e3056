/*
 * Forwards SVG checks and drawing to two functions resolved from a side library on first use. If
 * resolving them throws a runtime_error, every picture counts as invalid and drawing does nothing.
 */
#include "core/presentation/svg_drawing.h"

#include "core/utils/logging.h"
#include "core/utils/side_library.h"

#include <stdexcept>

namespace {

struct SvgFunctions {
    bool (*isValid)(const QByteArray &) = nullptr;
    void (*render)(const QByteArray &, QPainter &, const QRectF &) = nullptr;
};

const SvgFunctions &functions()
{
    // A static local is initialised once, even when threads arrive together, so a failed load is
    // logged once and not retried.
    static const SvgFunctions loaded = [] {
        SvgFunctions f;
        try {
            const QString file = QStringLiteral(ORVAPP_SVG_LIBRARY_FILE);
            f.isValid = reinterpret_cast<decltype(f.isValid)>(SideLibrary::resolve(file, "orvappSvgIsValid"));
            f.render = reinterpret_cast<decltype(f.render)>(SideLibrary::resolve(file, "orvappSvgRender"));
        } catch (const std::runtime_error &e) {
            qCWarning(lcUi).noquote() << "Pictures cannot be drawn: the SVG library" << e.what();
            // Clears isValid as well when only the lookup of render threw, so no picture is
            // accepted that cannot be drawn.
            f = {};
        }
        return f;
    }();
    return loaded;
}

} // namespace

bool SvgDrawing::isValid(const QByteArray &svg)
{
    const SvgFunctions &f = functions();
    return f.isValid && f.isValid(svg);
}

void SvgDrawing::render(const QByteArray &svg, QPainter &painter, const QRectF &bounds)
{
    if (const SvgFunctions &f = functions(); f.render)
        f.render(svg, painter, bounds);
}
