// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/kit_icon.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QtMath>

KitIcon::KitIcon(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    setImplicitSize(24, 24);
}

QString KitIcon::iconPath(const QString &name)
{
    return QStringLiteral(":/qt/qml/OrvApp/assets/icons/") + name + QStringLiteral(".svg");
}

void KitIcon::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
    reload();
}

void KitIcon::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    reload();
}

void KitIcon::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    redraw();
}

QString KitIcon::resolvedPath() const
{
    if (!m_source.isEmpty()) {
        if (m_source.scheme() == QLatin1String("qrc"))
            return QLatin1Char(':') + m_source.path();
        return m_source.isLocalFile() ? m_source.toLocalFile() : m_source.toString();
    }
    return m_name.isEmpty() ? QString() : iconPath(m_name);
}

KitIcon::Picture::Picture(const QByteArray &svg)
    : m_renderer(svg)
{
    m_renderer.setAspectRatioMode(Qt::KeepAspectRatio);
}

bool KitIcon::Picture::isValid() const
{
    return m_renderer.isValid();
}

QImage KitIcon::Picture::image(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    {
        QMutexLocker lock(&m_mutex);
        m_renderer.render(&painter, QRectF(QPointF(0, 0), size));
    }
    if (color.alpha() > 0) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    painter.end();
    return image;
}

namespace {

/// Pictures larger than this (in device pixels) are not kept in the cache:
/// they are pictures, not icons, shown once or twice.
constexpr qint64 kLargestCachedPicture = 96 * 96;

/// The icons of the process, shared by every KitIcon: each file is read and
/// parsed once, and each picture drawn once per size and colour, however
/// many icons show it (a list draws the same few icons on every row).
/// Guarded: with a threaded render loop, windows paint on their own threads.
class IconCache {
public:
    static IconCache &instance()
    {
        static IconCache cache;
        return cache;
    }

    /// The picture at `path`, parsed; none when the renderer cannot draw it.
    std::shared_ptr<KitIcon::Picture> svg(const QString &path)
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_svgs.constFind(path);
        if (found != m_svgs.constEnd())
            return *found;
        std::shared_ptr<KitIcon::Picture> svg;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.readAll();
            if (!text.isEmpty()) {
                svg = std::make_shared<KitIcon::Picture>(text);
                if (!svg->isValid())
                    svg.reset();
            }
        }
        m_svgs.insert(path, svg);
        return svg;
    }

    /// `svg` drawn into `size` pixels, tinted with `color` unless transparent.
    QImage picture(const QString &path, KitIcon::Picture &svg, QSize size, QColor color)
    {
        const QString key = path + QLatin1Char('|') + QString::number(size.width()) + QLatin1Char('x')
            + QString::number(size.height()) + QLatin1Char('|')
            + (color.alpha() > 0 ? color.name(QColor::HexArgb) : QString());
        QMutexLocker lock(&m_mutex);
        const auto found = m_pictures.constFind(key);
        if (found != m_pictures.constEnd())
            return *found;
        const QImage image = svg.image(size, color);
        // Sizes and colours in use are few; a window resized many times
        // starts the pictures afresh instead of keeping every size.
        if (m_pictures.size() >= kMostPictures)
            m_pictures.clear();
        m_pictures.insert(key, image);
        return image;
    }

private:
    static constexpr qsizetype kMostPictures = 512;
    QMutex m_mutex;
    QHash<QString, std::shared_ptr<KitIcon::Picture>> m_svgs;
    QHash<QString, QImage> m_pictures;
};

} // namespace

void KitIcon::reload()
{
    m_path = resolvedPath();
    m_svg = m_path.isEmpty() ? nullptr : IconCache::instance().svg(m_path);
    const bool valid = m_svg != nullptr;
    if (valid != m_valid) {
        m_valid = valid;
        Q_EMIT validChanged();
    }
    redraw();
}

void KitIcon::redraw()
{
    m_imageDirty = true;
    update();
}

void KitIcon::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        redraw();
}

void KitIcon::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
        redraw();
}

QImage KitIcon::image(QSize pixels) const
{
    if (!m_valid || pixels.isEmpty())
        return {};
    // A picture (not an icon) in its own colours is drawn for this icon
    // alone: pictures are shown once or twice, in sizes of their own.
    if (m_color.alpha() == 0 && qint64(pixels.width()) * pixels.height() > kLargestCachedPicture)
        return m_svg->image(pixels, m_color);
    return IconCache::instance().picture(m_path, *m_svg, pixels, m_color);
}

QSGNode *KitIcon::updatePaintNode(QSGNode *node, UpdatePaintNodeData *)
{
    auto *imageNode = static_cast<QSGImageNode *>(node);
    if (!m_valid || width() <= 0 || height() <= 0 || !window()) {
        delete imageNode;
        return nullptr;
    }
    // Drawn at the device's size, so that the image is shown pixel for
    // pixel, neither scaled nor filtered where the item sits on whole pixels.
    const qreal dpr = window()->effectiveDevicePixelRatio();
    const QSize pixels(qCeil(width() * dpr), qCeil(height() * dpr));
    if (m_imageDirty || !imageNode) {
        m_imageDirty = false;
        delete imageNode;
        imageNode = nullptr;
        const QImage drawn = image(pixels);
        if (drawn.isNull())
            return nullptr;
        imageNode = window()->createImageNode();
        imageNode->setOwnsTexture(true);
        imageNode->setTexture(window()->createTextureFromImage(drawn));
    }
    // Shown at its own size, the image needs no filtering, which would send
    // it through the software renderer's scaling path (and the pool of
    // threads that path starts); scaled (a press, a transition), it does.
    const QRectF rect(QPointF(0, 0), QSizeF(pixels) / dpr);
    const QRectF shown = mapRectToScene(rect);
    const bool ownSize = qFuzzyCompare(shown.width(), rect.width()) && qFuzzyCompare(shown.height(), rect.height());
    imageNode->setFiltering(ownSize || !smooth() ? QSGTexture::Nearest : QSGTexture::Linear);
    imageNode->setRect(rect);
    return imageNode;
}
