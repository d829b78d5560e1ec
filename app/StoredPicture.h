#pragma once
// The main window's two stored pictures (background and header), kept in the program as runs of
// pixels: showing them at start-up costs little more than reading those runs, where a JPEG decode
// or an inflate of every pixel would cost as much as making all the window's controls.
// scripts/make-artwork.py writes them from the designed JPEGs (the layout is described there).
//
// Most of either picture is one colour (the background is black but for its film strips), so the
// picture is kept as the bands of columns that hold anything else: the window draws the commonest
// pixel by filling, or not at all where it is the window's own colour, and the bands as pictures.

#include <QImage>
#include <QRgb>
#include <QSize>
#include <QString>

#include <vector>

class QLabel;

struct StoredPictureBands {
    struct Band {
        int left = 0;  // the band's first column in the picture
        QImage
            pixels;  // its columns, the picture's height, the commonest pixel where nothing else is
    };
    QSize size;  // the whole picture's; empty when it is missing or damaged
    QRgb commonest = 0;
    std::vector<Band> bands;  // left to right
};

// The picture stored at resource (":/background.pixels"), as bands.
StoredPictureBands LoadStoredPictureBands(const QString& resource);

// The whole picture; a null image when it is missing or damaged.
QImage LoadStoredPicture(const QString& resource);

// Shows the picture stored at resource in label, at its own size from the top left corner (the
// label cuts off what does not fit); a label made smaller or larger later shows it scaled alike.
// On a screen of more than one device pixel a pixel the picture stored beside it at twice the size
// (":/background@2x.pixels") is shown, where there is one.
void ShowStoredPicture(QLabel* label, const QString& resource);
