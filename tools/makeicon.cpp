// SPDX-License-Identifier: MIT
// Build tool: turns the two target images into the program's icon files.
//
//   makeicon XPM32 XPM16 ICO PNG32 PNG16 CPP
//
// reads the 32 x 32 and 16 x 16 target images, writes a Windows icon holding both
// at 4 bits per pixel with a 1-bit transparency mask, each image as PNG, and both
// as ARGB32 pixels in a C++ source (window/targetimages.h): the window makes its
// icon from those without reading a file, so Qt loads no image-format plugin.

#include <QColor>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QList>
#include <QTextStream>

#include <cstdlib>

namespace {

// Reads the two target images, collects the opaque colours of each into a palette, and writes one
// icon file plus two PNG files. The icon is built in memory from the inside out: each image
// becomes a DIB, then the DIBs are joined behind a directory that gives their sizes and offsets.
// main checks both images before any encoding, because the encoder relies on each palette fitting
// in 4-bit indices.
constexpr int PaletteSize = 16;
constexpr int BitsPerPixel = 4;

struct IconImage
{
    QImage image;
    QList<QRgb> palette; // the opaque colours in the order they appear
};

IconImage loadImage(const QString &path)
{
    // An image that cannot be read stays null through the conversion, with no pixels to loop over;
    // main tests for it.
    IconImage icon{QImage(path).convertToFormat(QImage::Format_ARGB32), {}};
    for (int y = 0; y < icon.image.height(); ++y)
        for (int x = 0; x < icon.image.width(); ++x) {
            const QRgb pixel = icon.image.pixel(x, y);
            // Any alpha below 255 counts as transparent, so such a colour takes no palette place.
            // The palette may grow past PaletteSize here; main refuses it afterwards.
            if (qAlpha(pixel) == 255 && !icon.palette.contains(pixel))
                icon.palette.append(pixel);
        }
    return icon;
}

int rowBytes(int width, int bitsPerPixel)
{
    // Rounds a row up to whole 32-bit words, as a DIB requires: 16 pixels at 1 bit give 47 / 32 *
    // 4 = 4 bytes, not 2.
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// A DIB as an icon file stores it: header (height doubled for the mask), palette,
// colour bits, then the AND mask, rows from the bottom up.
QByteArray iconDib(const IconImage &icon)
{
    const QImage &image = icon.image;
    const int colourRow = rowBytes(image.width(), BitsPerPixel);
    const int maskRow = rowBytes(image.width(), 1);
    QByteArray colourBits(colourRow * image.height(), '\0');
    QByteArray maskBits(maskRow * image.height(), '\0');
    for (int y = 0; y < image.height(); ++y) {
        const int row = image.height() - 1 - y;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) != 255) {
                maskBits[row * maskRow + x / 8] = char(maskBits[row * maskRow + x / 8] | (0x80 >> (x % 8)));
                continue; // transparent pixels keep colour index 0
            }
            const auto index = char(icon.palette.indexOf(pixel));
            char &byte = colourBits[row * colourRow + x / 2];
            byte = char(byte | (x % 2 == 0 ? index << 4 : index));
        }
    }

    QByteArray dib;
    QDataStream out(&dib, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(40) << qint32(image.width()) << qint32(2 * image.height()) << quint16(1) << quint16(BitsPerPixel)
        << quint32(0) << quint32(colourBits.size() + maskBits.size()) << qint32(0) << qint32(0) << quint32(PaletteSize)
        << quint32(0);
    for (int i = 0; i < PaletteSize; ++i) {
        const QRgb colour = i < icon.palette.size() ? icon.palette[i] : qRgb(0, 0, 0);
        out << quint8(qBlue(colour)) << quint8(qGreen(colour)) << quint8(qRed(colour)) << quint8(0);
    }
    out.writeRawData(colourBits.constData(), int(colourBits.size()));
    out.writeRawData(maskBits.constData(), int(maskBits.size()));
    return dib;
}

QByteArray iconFile(const QList<IconImage> &icons)
{
    QList<QByteArray> dibs;
    for (const IconImage &icon : icons)
        dibs.append(iconDib(icon));

    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(icons.size());
    quint32 offset = 6 + 16 * quint32(icons.size());
    for (qsizetype i = 0; i < icons.size(); ++i) {
        const QImage &image = icons[i].image;
        out << quint8(image.width()) << quint8(image.height()) << quint8(PaletteSize) << quint8(0) << quint16(1)
            << quint16(BitsPerPixel) << quint32(dibs[i].size()) << offset;
        offset += quint32(dibs[i].size());
    }
    for (const QByteArray &dib : dibs)
        out.writeRawData(dib.constData(), int(dib.size()));
    return file;
}

// Defines TargetImages::Large and TargetImages::Small, declared in targetimages.h.
QByteArray pixelSource(const QList<IconImage> &icons)
{
    const char *const names[] = {"Large", "Small"};
    QByteArray source = "// Made by makeicon from the two target images at build time.\n"
                        "#include \"targetimages.h\"\n\nnamespace {\n";
    for (qsizetype i = 0; i < icons.size(); ++i) {
        const QImage &image = icons[i].image;
        source += "const quint32 " + QByteArray(names[i]) + "Pixels[] = {";
        for (int y = 0; y < image.height(); ++y) {
            source += "\n   ";
            for (int x = 0; x < image.width(); ++x)
                source += " 0x" + QByteArray::number(image.pixel(x, y), 16).rightJustified(8, '0') + ',';
        }
        source += "\n};\n";
    }
    source += "} // namespace\n\n";
    for (qsizetype i = 0; i < icons.size(); ++i)
        source += "const TargetImages::Image TargetImages::" + QByteArray(names[i]) + "{"
            + QByteArray::number(icons[i].image.width()) + ", " + names[i] + "Pixels};\n";
    return source;
}

bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

} // namespace

int main(int argc, char *argv[])
{
    QTextStream err(stderr);
    if (argc != 7) {
        err << "usage: makeicon XPM32 XPM16 ICO PNG32 PNG16 CPP\n";
        return EXIT_FAILURE;
    }
    const QList<IconImage> icons{loadImage(QString::fromLocal8Bit(argv[1])),
                                 loadImage(QString::fromLocal8Bit(argv[2]))};
    for (const IconImage &icon : icons)
        if (icon.image.isNull() || icon.palette.size() > PaletteSize) {
            err << "makeicon: a target image is missing or has more than 16 colours\n";
            return EXIT_FAILURE;
        }

    if (!writeFile(QString::fromLocal8Bit(argv[3]), iconFile(icons))
        || !icons[0].image.save(QString::fromLocal8Bit(argv[4]), "PNG")
        || !icons[1].image.save(QString::fromLocal8Bit(argv[5]), "PNG")
        || !writeFile(QString::fromLocal8Bit(argv[6]), pixelSource(icons))) {
        err << "makeicon: cannot write the icon files\n";
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
