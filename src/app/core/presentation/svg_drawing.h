#pragma once

#include <QByteArray>
#include <QRectF>

class QPainter;

/// SVG pictures read and drawn by Qt SVG, which is in a library of the
/// application's own ("orvapp-svg", see SideLibrary) loaded at the first call:
/// a start-up whose pictures were all drawn before (KitIcon keeps them on
/// disk) neither maps nor binds Qt SVG. Safe on any thread.
namespace SvgDrawing {

/// Whether `svg` is a picture Qt SVG can draw. False (and the reason logged
/// once) where the library cannot be loaded.
bool isValid(const QByteArray &svg);

/// Draws `svg` into `bounds` of `painter`, keeping its aspect ratio. Draws
/// nothing where the library cannot be loaded.
void render(const QByteArray &svg, QPainter &painter, const QRectF &bounds);

} // namespace SvgDrawing
