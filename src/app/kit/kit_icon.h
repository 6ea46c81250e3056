// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QMutex>
#include <QImage>
#include <QQuickItem>
#include <QSvgRenderer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

/// An SVG icon drawn in one colour. `name` picks one of the kit's icons
/// (assets/icons/<name>.svg); `source` any other SVG. A transparent colour
/// keeps the picture's own colours. Tinting happens here, not in a shader,
/// so the software renderer draws it too. The icon is drawn once per size
/// and colour into an image that the scene shows as it is (one copy of its
/// pixels, shared with every icon that shows the same image).
class KitIcon : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool valid READ isValid NOTIFY validChanged)

public:
    explicit KitIcon(QQuickItem *parent = nullptr);

    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);
    [[nodiscard]] QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    [[nodiscard]] bool isValid() const { return m_valid; }

    /// The icon as the scene shows it, `pixels` device pixels large: its
    /// picture fitted in, tinted unless the colour is transparent; a null
    /// image while the file is no picture.
    [[nodiscard]] QImage image(QSize pixels) const;

    /// The resource path of a kit icon.
    static QString iconPath(const QString &name);

    /// One SVG file, parsed once and drawn by every icon that shows it (from
    /// any window's render thread: one drawing at a time).
    class Picture {
    public:
        explicit Picture(const QByteArray &svg);
        [[nodiscard]] bool isValid() const;
        /// Drawn into an image of `size` pixels, its aspect ratio kept, and
        /// tinted whole with `color` unless that is transparent.
        [[nodiscard]] QImage image(QSize size, QColor color);

    private:
        QMutex m_mutex;
        QSvgRenderer m_renderer;
    };

Q_SIGNALS:
    void nameChanged();
    void sourceChanged();
    void colorChanged();
    void validChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    QString resolvedPath() const;
    void reload();
    /// The image changed (picture, colour, size): drawn again at the next frame.
    void redraw();

    QString m_name;
    QUrl m_source;
    QColor m_color = Qt::black;
    QString m_path;
    std::shared_ptr<Picture> m_svg; // shared with every icon of the same file

    bool m_valid = false;
    bool m_imageDirty = true;
};
