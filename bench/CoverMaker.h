#pragma once

#include <QSize>
#include <QString>

// Writes a photo-like cover: smooth gradients and soft shapes under fine grain, so that the JPEG
// holds about as many bytes per megapixel as a camera picture and decodes at a camera picture's
// speed (a flat picture would decode unrealistically fast). Returns false when it cannot write.
bool MakeCover(const QString& path, QSize size, bool progressive, int quality = 90);
