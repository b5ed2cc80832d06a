/*
 * Draws a SkinFace onto a new RGB32 canvas for the render command: a checkerboard first, then the
 * background and each control's picture cut to the window outline, then, with the cut lifted,
 * every control's outline and name tag on top, and for title-bar skins a note across the middle.
 * Controls are painted in vector order, so later ones cover earlier ones. The canvas takes the
 * background's size; without a background it grows to hold every control and at least 320 x 240.
 */
#include "SkinRender.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace skintool {

namespace {

constexpr int kSquare = 8;

void checkerboard(QPainter& p, const QRect& area)
{
    p.fillRect(area, QColor(255, 255, 255));
    for (int y = area.top(); y <= area.bottom(); y += kSquare)
        for (int x = area.left() + ((y / kSquare) % 2) * kSquare; x <= area.right(); x += 2 * kSquare)
            p.fillRect(QRect(x, y, kSquare, kSquare), QColor(204, 204, 204));
}

QColor outlineColor(const FaceControl& control)
{
    if (control.label == "Exit")
        return QColor(255, 0, 255);
    if (control.clickable)
        return QColor(230, 0, 0);
    if (control.label == "HTML")
        return QColor(0, 80, 255);
    if (control.label == "status")
        return QColor(0, 160, 0);
    return QColor(255, 140, 0);
}

// Fixed face and size without smoothing, so the same package renders the same pixels.
QFont labelFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void outline(QPainter& p, const FaceControl& control)
{
    const QColor color = outlineColor(control);
    QPen pen(color);
    pen.setWidth(1);
    pen.setStyle(control.visible ? Qt::SolidLine : Qt::DashLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A control with empty bounds still gets a 1 x 1 box at its corner, so it is outlined and
    // named rather than lost.
    const QRect r = control.bounds.isEmpty() ? QRect(control.bounds.topLeft(), QSize(1, 1)) : control.bounds;
    // A 1-pixel pen around a QRect reaches one pixel past its right and bottom edges; shrinking by
    // one keeps the box inside the bounds.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const QString name = QString::fromUtf8(control.label);
    const QFontMetrics metrics(p.font());
    const QRect tag(r.left(), r.top(), metrics.horizontalAdvance(name) + 4, metrics.height() + 1);
    p.fillRect(tag, color);
    p.setPen(Qt::white);
    p.drawText(tag, Qt::AlignCenter, name);
}

} // namespace

QImage renderFace(const SkinFace& face)
{
    QRect area = face.background.isNull() ? QRect() : face.background.rect();
    if (area.isNull()) {
        for (const FaceControl& control : face.controls)
            area = area.united(control.bounds);
        area = area.united(QRect(0, 0, 320, 240));
        // The canvas always starts at the origin so control coordinates are canvas pixels; a
        // control at (400, 50) sized 100 x 30 gives a 500 x 240 canvas.
        area.setTopLeft(QPoint(0, 0));
    }
    QImage canvas(area.size(), QImage::Format_RGB32);
    QPainter p(&canvas);
    checkerboard(p, canvas.rect());
    // Without a background nothing is cut away.
    const QRegion outlineRegion = face.background.isNull() ? QRegion(canvas.rect()) : face.opaque;
    p.setClipRegion(outlineRegion);
    if (!face.background.isNull())
        p.drawImage(0, 0, face.background);
    for (const FaceControl& control : face.controls)
        if (!control.picture.isNull() && control.visible && !control.bounds.isEmpty())
            p.drawImage(control.bounds, control.picture);
    // Outlines and tags are drawn unclipped, so controls outside the outline still show.
    p.setClipping(false);
    p.setFont(labelFont());
    for (const FaceControl& control : face.controls)
        outline(p, control);
    if (face.titleBar) {
        p.setPen(Qt::black);
        p.drawText(canvas.rect(), Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("Title-bar skin: a sizeable window around the browser; no face of its own."));
    }
    return canvas;
}

} // namespace skintool
