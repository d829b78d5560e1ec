#pragma once
// The main window's two stored pictures (background and header), kept in the program as runs of
// pixels: showing them at start-up costs little more than filling the picture's memory, where a
// JPEG decode or an inflate of every pixel would cost as much as making all the window's controls.
// scripts/make-artwork.py writes them from the designed JPEGs (the layout is described there).

#include <QImage>
#include <QString>

// The picture stored at resource (":/background.pixels"); a null image when it is missing or
// damaged.
QImage LoadStoredPicture(const QString& resource);
