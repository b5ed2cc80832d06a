#pragma once
// Shared helpers of the skin engine: the list splitter every skin value goes through, and the
// shaping of a frameless window to the opaque pixels of its picture.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>
#include <vector>

class QWidget;

// The skin engine's two shared helpers: the list splitter every skin value goes through, and
// shaping a frameless window to its picture.
namespace myCommon {

// Splits text at a one-character delimiter. Empty items stay, items are not trimmed, an empty
// text or a delimiter that is not exactly one character gives an empty list.
QList<QByteArray> splitText(const QByteArray& text, const QByteArray& delimiter);

// Sizes window to the picture and cuts every run of the transparent colour out of it; the region
// is set once. The picture is converted to 32 bits per pixel on the way.
void shapeWindow(QWidget* window, QImage& bitmap);

} // namespace myCommon

namespace skin {

// The runs of the bottom-left pixel's colour (red, green and blue compared; the fourth byte
// ignored), one rectangle per run, found in one top-to-bottom pass. A run never spans rows.
// The image must be Format_RGB32 or Format_ARGB32 (see toShapeFormat).
std::vector<QRect> transparentRuns(const QImage& image);

// Converts a picture to the 32-bit layout transparentRuns reads (a no-op when already there).
void toShapeFormat(QImage& image);

// The window region: the rectangle (0, 0, width, height) without the given runs, made in one
// step (opaque pieces of each row as bands, equal rows joined). The runs must come in the order
// transparentRuns yields them (rows top to bottom, left to right in a row).
QRegion regionWithoutRuns(int width, int height, const std::vector<QRect>& runs);

// The same region straight from the picture: the runs are found in the one pass and turned into
// bands as they come, without a list of runs in between.
QRegion shapeRegion(const QImage& image);

} // namespace skin
