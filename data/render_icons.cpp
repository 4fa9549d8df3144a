// Draws the desktop icons after the program's own 32x32 picture: PNG files of
// the given sizes and a scalable SVG with one rectangle per run of a colour.
//   render_icons PICTURE.xpm OUTPUT_FOLDER SIZE...
// writes OUTPUT_FOLDER/SIZExSIZE/pelarune.png and OUTPUT_FOLDER/scalable/pelarune.svg.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextStream>
#include <cstdio>

namespace {

// Whole multiples keep the pixels sharp; other sizes are drawn from the next
// whole multiple above them, smoothed down.
QImage Scaled(const QImage& picture, int size) {
    // The picture is known square here, so its width is the step of whole multiples. With a
    // 32-pixel picture, 64 is copied pixel for pixel; 48 is first blown up to 64, then smoothed
    // down; 16 goes to 32 (the picture itself), then is smoothed to 16.
    const int side = picture.width();
    if (size % side == 0) return picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const int above = (size / side + 1) * side;
    return picture.scaled(above, above, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString Svg(const QImage& picture) {
    QString svg;
    QTextStream out(&svg);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << picture.width() << "\" height=\""
        << picture.height() << "\" viewBox=\"0 0 " << picture.width() << ' ' << picture.height()
        << "\" shape-rendering=\"crispEdges\">\n";
    // Each row is scanned left to right; a run of equal pixels becomes one rectangle one unit
    // high. x jumps to the run's end, so every pixel lands in exactly one rectangle.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width();) {
            const QRgb colour = picture.pixel(x, y);
            int end = x + 1;
            while (end < picture.width() && picture.pixel(end, y) == colour) ++end;
            out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x << "\" height=\"1\" fill=\""
                << QColor(colour).name() << "\"/>\n";
            x = end;
        }
    }
    out << "</svg>\n";
    return svg;
}

bool Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // The flush makes a short write show up as a failure here, before the file is closed when it
    // goes out of scope.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 4) {
        std::fputs("usage: render_icons PICTURE.xpm OUTPUT_FOLDER SIZE...\n", stderr);
        return 2;
    }
    // Converting to ARGB32 makes pixel() return full colour values, so the SVG's run comparison
    // sees every difference.
    const QImage picture = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull() || picture.width() != picture.height()) {
        std::fprintf(stderr, "render_icons: cannot read a square picture from %s\n", argv[1]);
        return 1;
    }
    const QDir output(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i) {
        // A size that is not a number reads as 0 and is refused below, along with negative sizes.
        const int size = QString::fromLatin1(argv[i]).toInt();
        const QString path = output.filePath(QStringLiteral("%1x%1/pelarune.png").arg(size));
        // The size's folder is made first, since saving the PNG does not create it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (size <= 0 || !Scaled(picture, size).save(path, "PNG")) {
            std::fprintf(stderr, "render_icons: cannot write the %s pixel icon\n", argv[i]);
            return 1;
        }
    }
    // The SVG is drawn from the unscaled picture, one unit per pixel.
    if (!Write(output.filePath(QStringLiteral("scalable/pelarune.svg")), Svg(picture).toUtf8())) {
        std::fputs("render_icons: cannot write the scalable icon\n", stderr);
        return 1;
    }
    return 0;
}
