#pragma once
// The main window's two stored pictures (background and header), kept in the program as
// zlib-compressed pixels: showing them at start-up costs an inflate instead of a JPEG decode.
// scripts/make-artwork.py writes them from the designed JPEGs.

#include <QImage>
#include <QString>

// The picture stored at resource (":/background.pixels"); a null image when it is missing or
// damaged.
QImage LoadStoredPicture(const QString& resource);
