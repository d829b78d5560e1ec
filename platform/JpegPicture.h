#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <string>

class QPainter;
class QRect;

// One JPEG picture, made for one preview and thrown away after it. Loading decodes every byte of
// the file, so a damaged or cut-off file is a failed load rather than a half-grey picture later.
class JpegPicture {
public:
    // Opens and decodes the whole file. When atLeast is not empty the picture is decoded with
    // libjpeg's DCT scaling at the smallest of the scales 1/8, 2/8, 4/8 and 8/8 whose result is
    // still at least atLeast in both dimensions (full size when the picture is smaller than that).
    // Returns false on any failure: missing or unreadable file, not a regular file, not a JPEG,
    // truncated or damaged data, implausible dimensions. Never throws; a failed load leaves a null
    // Image().
    bool Load(const QString& path, QSize atLeast = {});
    // The same for a path given as the bytes the system names the file with.
    bool LoadFile(const std::string& nativePath, QSize atLeast = {});

    // The same for a whole JPEG file already in memory (a picture stored in the program), at full
    // size.
    bool LoadFromBytes(const QByteArray& bytes);

    // Width and height from the file's frame header; valid once a load got that far, even when the
    // load then failed (empty otherwise).
    QSize AnnouncedSize() const { return Announced; }

    // The decoded picture (null after a failed load).
    const QImage& Image() const { return Decoded; }

    // Draws the picture stretched along both axes to fill target exactly, with a smoothing filter.
    // Draws nothing when no picture is loaded.
    void DrawStretched(QPainter& painter, const QRect& target) const;

    // Whether a picture of this announced size is worth decoding. Covers come from cameras and
    // scanners: up to MaxPixels pixels and MaxSide pixels along either side. Anything larger is
    // refused from its header alone, before any picture-sized memory is allocated.
    static constexpr qint64 MaxPixels = 100'000'000;
    static constexpr int MaxSide = 30'000;
    static bool PlausibleSize(int width, int height);

private:
    QImage Decoded;
    QSize Announced;
};
