// SPDX-License-Identifier: MIT
#ifndef TARGETIMAGES_H
#define TARGETIMAGES_H

#include <QIcon>

// The window's icon: the two target images of target32.xpm and target16.xpm,
// which the build turns into pixels in the program (tools/makeicon). Made
// from those, the icon needs no image file read and no image-format plugin
// looked for or loaded as the program starts.
namespace TargetImages {

// A square image, size x size pixels, row by row from the top, each pixel
// 0xAARRGGBB; the pixels outside the target's disc are transparent.
struct Image
{
    int size;
    const quint32 *argb;
};

extern const Image Large; // 32 x 32
extern const Image Small; // 16 x 16

// Both images, the large one first.
QIcon icon();

} // namespace TargetImages

#endif
