// The "orvapp-svg" library: Qt SVG behind the two functions the App library
// loads at its first drawing (core/presentation/svg_drawing.h).

#include <QByteArray>
#include <QPainter>
#include <QRectF>
#include <QSvgRenderer>

extern "C" Q_DECL_EXPORT bool orvappSvgIsValid(const QByteArray &svg)
{
    return QSvgRenderer(svg).isValid();
}

extern "C" Q_DECL_EXPORT void orvappSvgRender(const QByteArray &svg, QPainter &painter, const QRectF &bounds)
{
    QSvgRenderer renderer(svg);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    renderer.render(&painter, bounds);
}
