// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: LicenseRef-proprietary

#include "kit/kit_icon.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>

KitIcon::KitIcon(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setImplicitSize(24, 24);
    setAntialiasing(true);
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
    update();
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

void KitIcon::Picture::render(QPainter *painter, const QRectF &target)
{
    QMutexLocker lock(&m_mutex);
    m_renderer.render(painter, target);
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
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            svg.render(&p, QRectF(QPointF(0, 0), image.size()));
            if (color.alpha() > 0) {
                p.setCompositionMode(QPainter::CompositionMode_SourceIn);
                p.fillRect(image.rect(), color);
            }
        }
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
    update();
}

void KitIcon::paint(QPainter *painter)
{
    if (!m_valid || width() <= 0 || height() <= 0)
        return;
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels(qCeil(width() * dpr), qCeil(height() * dpr));
    const QRectF target(0, 0, width(), height());
    // Drawn pixel for pixel: the picture has the device's size, and nothing
    // scales it or shifts it by a fraction of a pixel.
    const QTransform &transform = painter->deviceTransform();
    const bool onePixelEach = transform.type() <= QTransform::TxTranslate && transform.dx() == qRound(transform.dx())
        && transform.dy() == qRound(transform.dy()) && qFuzzyCompare(width() * dpr, qreal(pixels.width()))
        && qFuzzyCompare(height() * dpr, qreal(pixels.height()))
        && qFuzzyCompare(dpr, painter->device()->devicePixelRatio());
    // A picture (not an icon) in its own colours is drawn straight into the
    // item, which keeps the result until its size changes: the same pixels
    // as through the cache, without a cached copy of its size.
    if (onePixelEach && m_color.alpha() == 0 && qint64(pixels.width()) * pixels.height() > kLargestCachedPicture) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        m_svg->render(painter, target);
        painter->restore();
        return;
    }
    QImage image = IconCache::instance().picture(m_path, *m_svg, pixels, m_color);
    image.setDevicePixelRatio(dpr);
    // Smoothing would change no pixel of a copy pixel for pixel, but it sends
    // the copy through the raster engine's filtered path, which starts a pool
    // of threads for it.
    if (onePixelEach && painter->testRenderHint(QPainter::SmoothPixmapTransform)) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->drawImage(target, image);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        return;
    }
    painter->drawImage(target, image);
}
