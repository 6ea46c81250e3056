#include "core/presentation/kit_icon.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>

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

void KitIcon::reload()
{
    m_svg.clear();
    const QString path = resolvedPath();
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            m_svg = file.readAll();
    }
    const bool valid = !m_svg.isEmpty() && QSvgRenderer(m_svg).isValid();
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
    QImage image(QSize(qCeil(width() * dpr), qCeil(height() * dpr)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer renderer(m_svg);
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        renderer.render(&p, QRectF(QPointF(0, 0), image.size()));
        if (m_color.alpha() > 0) {
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(image.rect(), m_color);
        }
    }
    image.setDevicePixelRatio(dpr);
    painter->drawImage(QRectF(0, 0, width(), height()), image);
}
