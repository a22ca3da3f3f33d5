// Draws the application icon and writes it out in the two forms the program needs.
//
// The Windows icon that the resource script compiles in is written once by hand and committed;
// run from the top of the tree after changing the artwork:
//
//     cmake --build build --target velorin-make-icon
//     build/packaging/icon/velorin-make-icon ico res/Velorin.ico
//
// The desktop's PNGs are written at build time into the build folder, one per hicolor size:
//
//     velorin-make-icon hicolor <dir> <name>   writes <dir>/<N>x<N>/apps/<name>.png

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <vector>

#include "packaging/icon/IcoFile.h"
#include "packaging/icon/IconArt.h"

namespace {

// Largest first within each depth, the order resource editors list them in.
std::vector<IcoImage> WindowsIconImages() {
    std::vector<IcoImage> images;
    constexpr int kDibSizes[] = {48, 32, 24, 16};
    for (int size : kDibSizes)
        images.push_back({DrawIcon(size, IconStyle::Flat), IcoEncoding::Palette4});
    for (int size : kDibSizes)
        images.push_back({DrawIcon(size, IconStyle::Smooth), IcoEncoding::Palette8});
    images.push_back({DrawIcon(256, IconStyle::Smooth), IcoEncoding::Png});
    for (int size : kDibSizes)
        images.push_back({DrawIcon(size, IconStyle::Smooth), IcoEncoding::TrueColour});
    return images;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "velorin-make-icon: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

int WriteIco(const QString& path) {
    const std::optional<QByteArray> ico = BuildIcoFile(WindowsIconImages());
    if (!ico) {
        std::fprintf(stderr, "velorin-make-icon: an image cannot be stored in an icon file\n");
        return 1;
    }
    return WriteFile(path, *ico) ? 0 : 1;
}

int WriteHicolor(const QString& root, const QString& name) {
    constexpr int kHicolorSizes[] = {16, 24, 32, 48, 64, 128, 256};
    for (int size : kHicolorSizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        const QString path = QStringLiteral("%1/%2.png").arg(folder, name);
        if (!QDir().mkpath(folder) || !DrawIcon(size, IconStyle::Smooth).save(path, "PNG")) {
            std::fprintf(stderr, "velorin-make-icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (command == QLatin1String("ico") && argc == 3)
        return WriteIco(QString::fromLocal8Bit(argv[2]));
    if (command == QLatin1String("hicolor") && argc == 4)
        return WriteHicolor(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    std::fprintf(stderr, "usage: velorin-make-icon ico <file.ico>\n"
                         "       velorin-make-icon hicolor <dir> <name>\n");
    return 2;
}
