#include "core/presentation/kit_icon.h"

#include "core/presentation/svg_drawing.h"
#include "core/utils/logging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSaveFile>

#include <cstring>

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

/// The text of one SVG file, and the name its drawings are kept under on disk
/// (empty while drawings are kept in memory only).
struct KitIconSvg {
    QByteArray text;
    QString diskName;
};

namespace {

/// Pictures larger than this (in device pixels) are not kept in memory:
/// they are pictures, not icons, shown once or twice.
constexpr qint64 kLargestCachedPicture = 96 * 96;

/// What a drawing on disk starts with, before its size and its pixels.
constexpr char kDrawingMagic[8] = {'O', 'R', 'V', 'P', 'I', 'C', '0', '1'};
constexpr qint64 kDrawingHeaderSize = sizeof(kDrawingMagic) + 2 * sizeof(quint32);

/// The drawings of one picture kept on disk, and written in one run: a
/// window resized by hand draws the picture at every width it passes.
constexpr int kMostDrawingsOnDisk = 8;
constexpr int kMostDrawingsWrittenPerRun = 4;

/// The name of the drawings of `text`: the renderer of another Qt version
/// may draw it otherwise.
QString diskNameOf(const QByteArray &text)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(text);
    hash.addData(QByteArrayView(qVersion()));
    hash.addData(QByteArrayView(kDrawingMagic, sizeof(kDrawingMagic)));
    return QString::fromLatin1(hash.result().toHex().left(32));
}

/// `svg` drawn into `size` pixels, tinted with `color` unless transparent.
QImage draw(const QByteArray &svg, QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    SvgDrawing::render(svg, p, QRectF(QPointF(0, 0), image.size()));
    if (color.alpha() > 0) {
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    return image;
}

/// The drawing of `size` pixels kept in `path`; a null image when there is
/// none, or when what is there is not one of `size` (cut short, another
/// size, another format): the caller draws the picture again.
QImage readDrawing(const QString &path, QSize size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const qint64 pixelBytes = image.sizeInBytes();
    if (image.isNull() || file.size() != kDrawingHeaderSize + pixelBytes)
        return {};
    char header[kDrawingHeaderSize];
    if (file.read(header, kDrawingHeaderSize) != kDrawingHeaderSize
        || std::memcmp(header, kDrawingMagic, sizeof(kDrawingMagic)) != 0)
        return {};
    quint32 width = 0;
    quint32 height = 0;
    std::memcpy(&width, header + sizeof(kDrawingMagic), sizeof(width));
    std::memcpy(&height, header + sizeof(kDrawingMagic) + sizeof(width), sizeof(height));
    if (width != quint32(size.width()) || height != quint32(size.height()))
        return {};
    if (file.read(reinterpret_cast<char *>(image.bits()), pixelBytes) != pixelBytes)
        return {};
    return image;
}

/// Keeps `image` in `path`, whole or not at all.
bool writeDrawing(const QString &path, const QImage &image)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const quint32 width = quint32(image.width());
    const quint32 height = quint32(image.height());
    file.write(kDrawingMagic, sizeof(kDrawingMagic));
    file.write(reinterpret_cast<const char *>(&width), sizeof(width));
    file.write(reinterpret_cast<const char *>(&height), sizeof(height));
    file.write(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    return file.commit();
}

/// The icons of the process, shared by every KitIcon: each file is read and
/// parsed once, and each picture drawn once per size and colour, however
/// many icons show it (a list draws the same few icons on every row). With a
/// picture folder, drawings are also kept on disk for the next run, and a
/// file drawn in an earlier run is not parsed again to know it is a picture.
/// Guarded: with a threaded render loop, windows paint on their own threads.
class IconCache {
public:
    static IconCache &instance()
    {
        static IconCache cache;
        return cache;
    }

    void setFolder(const QString &folder)
    {
        QMutexLocker lock(&m_mutex);
        m_folder = folder;
        m_svgs.clear();
        m_pictures.clear();
        m_written.clear();
    }

    /// The SVG at `path`, when it is a picture the renderer can draw.
    std::shared_ptr<const KitIconSvg> svg(const QString &path)
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_svgs.constFind(path);
        if (found != m_svgs.constEnd())
            return *found;
        std::shared_ptr<const KitIconSvg> svg;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            QByteArray text = file.readAll();
            if (!text.isEmpty()) {
                // Named only where drawings are kept on disk. The folder of
                // its drawings is made once the text has been read as a picture.
                QString name = m_folder.isEmpty() ? QString() : diskNameOf(text);
                const QString drawings = name.isEmpty() ? QString() : m_folder + QLatin1Char('/') + name;
                const bool drawnBefore = !drawings.isEmpty() && QFileInfo(drawings).isDir();
                if (drawnBefore || SvgDrawing::isValid(text)) {
                    if (!drawings.isEmpty() && !drawnBefore && !QDir().mkpath(drawings))
                        qCWarning(lcUi).noquote() << "Could not create the picture folder" << drawings;
                    svg = std::make_shared<const KitIconSvg>(KitIconSvg{std::move(text), std::move(name)});
                }
            }
        }
        m_svgs.insert(path, svg);
        return svg;
    }

    /// `svg` drawn into `size` pixels, tinted with `color` unless
    /// transparent. Kept in memory when `keep` says so.
    QImage picture(const QString &path, const KitIconSvg &svg, QSize size, QColor color, bool keep)
    {
        const QString tint = color.alpha() > 0 ? color.name(QColor::HexArgb).mid(1) : QStringLiteral("own");
        const QString variant = QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height())
            + QLatin1Char('-') + tint;
        const QString key = path + QLatin1Char('|') + variant;
        QMutexLocker lock(&m_mutex);
        const auto found = m_pictures.constFind(key);
        if (found != m_pictures.constEnd())
            return *found;
        const QString folder = m_folder.isEmpty() ? QString() : m_folder + QLatin1Char('/') + svg.diskName;
        const QString file = folder.isEmpty() ? QString() : folder + QLatin1Char('/') + variant + QStringLiteral(".argb");
        QImage image = file.isEmpty() ? QImage() : readDrawing(file, size);
        if (image.isNull()) {
            image = draw(svg.text, size, color);
            if (!file.isEmpty() && m_written.value(svg.diskName) < kMostDrawingsWrittenPerRun) {
                ++m_written[svg.diskName];
                if (writeDrawing(file, image))
                    forgetOldDrawings(folder);
                else
                    qCWarning(lcUi).noquote() << "Could not keep the drawing" << file;
            }
        }
        if (keep) {
            // Sizes and colours in use are few; a window resized many times
            // starts the pictures afresh instead of keeping every size.
            if (m_pictures.size() >= kMostPictures)
                m_pictures.clear();
            m_pictures.insert(key, image);
        }
        return image;
    }

private:
    /// Removes all but the newest drawings in `folder`.
    static void forgetOldDrawings(const QString &folder)
    {
        const QFileInfoList drawings = QDir(folder).entryInfoList(QDir::Files, QDir::Time);
        for (qsizetype i = kMostDrawingsOnDisk; i < drawings.size(); ++i)
            QFile::remove(drawings.at(i).filePath());
    }

    static constexpr qsizetype kMostPictures = 512;
    QMutex m_mutex;
    QString m_folder;
    QHash<QString, std::shared_ptr<const KitIconSvg>> m_svgs;
    QHash<QString, QImage> m_pictures;
    QHash<QString, int> m_written; // drawings written this run, per picture
};

} // namespace

void KitIcon::setPictureFolder(const QString &folder)
{
    IconCache::instance().setFolder(folder);
}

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
    // A picture (not an icon) in its own colours is not kept in memory: the
    // item keeps what it drew until its size changes.
    const bool keep = !(m_color.alpha() == 0 && qint64(pixels.width()) * pixels.height() > kLargestCachedPicture);
    QImage image = IconCache::instance().picture(m_path, *m_svg, pixels, m_color, keep);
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
