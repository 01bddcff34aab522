// SPDX-License-Identifier: MIT
#include "targetimages.h"

#include <QImage>
#include <QPixmap>

// A QGuiApplication must exist first, since QPixmap needs one.
QIcon TargetImages::icon()
{
    QIcon icon;
    for (const Image &image : {Large, Small}) {
        // The QImage borrows the array without copying it; 32 pixels give a stride of 128 bytes.
        const QImage pixels(reinterpret_cast<const uchar *>(image.argb), image.size, image.size,
                            image.size * qsizetype(sizeof(quint32)), QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(pixels));
    }
    return icon;
}
