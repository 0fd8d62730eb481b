// kavo_imggen: draws the program's icons, cursors and bitmaps into a folder,
// where the resource compiler finds the files the script names. Glyphs hold
// no text, so no application object (and no font) is needed.
//
//   kavo_imggen <output folder>

#include "tools/imggen/Glyphs.h"
#include "tools/imggen/IcoWriter.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kavo_imggen <output folder>\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "kavo_imggen: cannot create %s\n", argv[1]);
        return 1;
    }
    for (const Picture& pic : Pictures()) {
        QString path = dir.filePath(QString::fromLatin1(pic.file));
        bool ok = false;
        switch (pic.kind) {
        case PictureKind::Icon:
            ok = WriteIconFile(path, {DrawGlyph(pic, 16), DrawGlyph(pic, 32)});
            break;
        case PictureKind::Cursor:
            ok = WriteCursorFile(path, DrawGlyph(pic, 32), QPoint(12, 12));
            break;
        case PictureKind::Bitmap:
            ok = DrawGlyph(pic, 0).save(path, "BMP");
            break;
        }
        if (!ok) {
            std::fprintf(stderr, "kavo_imggen: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
