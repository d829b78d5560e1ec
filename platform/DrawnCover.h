#pragma once
// A movie's cover as the window shows it: the JPEG file stretched over the whole cover area,
// kept in a cache of the covers drawn lately.

#include "platform/CoverCache.h"

#include <QImage>
#include <QSize>

#include <string>

// The main window's cover area as its form lays it out: covers are decoded at the scale they are
// drawn at, so a check of the disc decodes them at this size.
inline const QSize CoverAreaSize(349, 497);

// The cover of the file at path (bytes, as the system names it) drawn into an area of the given
// size on a screen of the given device pixel ratio: decoded and drawn for the area's device pixels
// and tagged with the ratio, from covers as long as the file is the one it was drawn from, else
// read, drawn and kept there. A null picture when there is no such file or it does not load.
QImage DrawnCover(CoverCache& covers, const std::string& path, QSize area, qreal pixelRatio = 1);
