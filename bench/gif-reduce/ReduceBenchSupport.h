#pragma once
// What the colour reduction benchmark shares: the test picture, the files the peer programs read,
// and the quality measure.
#include <QImage>

#include <string>

namespace reduce_bench {

// 1920 x 1080, deterministic: smooth gradients, sensor-like noise and flat and shaded shapes.
const QImage& photo();
// Folder for the peers' files (made once, under the build folder).
const std::string& workDir();
// The picture as binary PPM (fast for ImageMagick to read).
const std::string& photoPpm();
// The picture as a true-colour GIF for gifsicle: 16 x 16 tiles, each a frame with a local table
// of its own colours.
const std::string& photoTilesGif();

// Peak signal-to-noise ratio over red, green and blue, in dB.
double psnr(const QImage& a, const QImage& b);
// Every frame of a GIF drawn onto its logical screen in order (transparent pixels left alone).
QImage composeGif(const std::string& path);

// Runs a shell command; false when it fails.
bool run(const std::string& command);

} // namespace reduce_bench
