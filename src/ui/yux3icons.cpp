// Writes the application icon as PNG files for the desktop:
//   <assets>/yux3.png and <assets>/icons/hicolor/<n>x<n>/apps/yux3.png
// The files are kept in the repository; run this after changing the icon.
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

#include "pictures.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: yux3-icons <assets folder>\n");
        return 2;
    }
    const QDir assets(QString::fromLocal8Bit(argv[1]));
    bool ok = yux3::ui::iconPicture(64).save(assets.filePath(QStringLiteral("yux3.png")), "PNG");
    for (int size : yux3::ui::kApplicationIconSizes) {
        const QString dir = QStringLiteral("icons/hicolor/%1x%1/apps").arg(size);
        ok = assets.mkpath(dir) && ok;
        ok = yux3::ui::iconPicture(size).save(assets.filePath(dir + QStringLiteral("/yux3.png")), "PNG") && ok;
    }
    if (!ok) {
        std::fprintf(stderr, "yux3-icons: could not write every file under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
