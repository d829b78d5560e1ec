#include "platform/DrawnCover.h"

#include "platform/JpegPicture.h"

#include <QPainter>
#include <QRect>

QImage DrawnCover(CoverCache& covers, const std::string& path, QSize area, qreal pixelRatio)
{
    area = (QSizeF(area) * pixelRatio).toSize();
    const CoverCache::Key key = CoverCache::KeyOf(path, area);
    if (const CoverCache::Entry* cached = covers.Find(key))
        return cached->drawn;
    JpegPicture picture;
    QImage drawn;
    if (picture.LoadFile(path, area)) {
        drawn = QImage(area, QImage::Format_RGB32);
        QPainter painter(&drawn);
        picture.DrawStretched(painter, QRect(QPoint(0, 0), area));
        painter.end();
        drawn.setDevicePixelRatio(pixelRatio);
    }
    // A file that does not load is kept too (as a null picture): it is not decoded again on every
    // pass. One with no identity to key it by (it went away meanwhile) is drawn this once.
    covers.Store(key, drawn);
    return drawn;
}
