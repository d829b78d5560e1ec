#pragma once

#include <QSize>
#include <QString>

// Writes a photo-like cover: smooth gradients and soft shapes under fine grain, so that the JPEG
// holds about as many bytes per megapixel as a camera picture and decodes at a camera picture's
// speed (a flat picture would decode unrealistically fast). Returns false when it cannot write.
bool MakeCover(const QString& path, QSize size, bool progressive, int quality = 90);

// The kinds of file a cover may be, for the pictures at the loader's limits.
struct CoverKind {
    bool progressive = false;
    bool inks = false;        // four inks (CMYK, as Photoshop writes them) instead of RGB
    bool fullChroma = false;  // colour at full resolution (4:4:4) instead of 4:2:0
    bool manyScans = false;   // progressive in one scan per coefficient and component, as an
                              // attacker would write it (about 190 scans)
};
bool MakeCover(const QString& path, QSize size, const CoverKind& kind, int quality = 90);
