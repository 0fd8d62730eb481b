// kavo_skingen: draws the default skin from the descriptions in a folder
// (*.skin) into the program folder: every picture into "bmp", every window's
// ini file into "Interface", the start-up splash into "LoginWait", and the
// colours file "BackColorConfig.ini".
//
//   kavo_skingen <description folder> <program folder>

#include "tools/skingen/SkinArt.h"
#include "tools/skingen/SkinDescription.h"
#include "tools/skingen/SplashArt.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

// These three arrays are read with one shared index, so their order must stay the same. The names
// must also match those SkinWindowIni writes into the ini file: the first state is "up" for a
// window but "normal" for a thumb.
const char* const kStateNames[4] = {"up", "over", "down", "disable"};
const char* const kThumbNames[4] = {"normal", "over", "down", "disable"};
const ESkinState kStates[4] = {ESkinState::Normal, ESkinState::Over, ESkinState::Down, ESkinState::Disable};

// The format is given outright, so the ending of the name does not decide it.
bool Save(const QImage& image, const QDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    if (image.save(path, "BMP"))
        return true;
    std::fprintf(stderr, "kavo_skingen: cannot write %s\n", qPrintable(path));
    return false;
}

bool WriteText(const QString& path, const QString& text)
{
    QFile file(path);
    // Opened without QIODevice::Text, so the \r\n line ends from SkinWindowIni reach the file
    // unchanged on every platform.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    {
        std::fprintf(stderr, "kavo_skingen: cannot write %s\n", qPrintable(path));
        return false;
    }
    file.write(text.toUtf8());
    return true;
}

// Stops at the first failure and leaves the files already saved in place. A picture that has the
// name of an earlier one overwrites it.
bool Generate(const tagSkinDescription& d, const QDir& bmp, const QDir& ini)
{
    for (const tagSkinWindow& window : d.windows)
    {
        for (int i = 0; i < 4; ++i)
            if (!Save(DrawSkinWindow(window, kStates[i]), bmp,
                      QStringLiteral("%1_%2.bmp").arg(window.prefix, QLatin1String(kStateNames[i]))))
                return false;
        for (const tagSkinControl& c : window.controls)
            if (c.kind == QLatin1String("slider"))
                for (int i = 0; i < 4; ++i)
                    if (!Save(DrawSkinThumb(c.thumbWidth, c.thumbHeight, kStates[i]), bmp,
                              QStringLiteral("%1_%2.bmp").arg(c.thumbPrefix, QLatin1String(kThumbNames[i]))))
                        return false;
        if (!WriteText(ini.filePath(window.iniFile), SkinWindowIni(window)))
            return false;
    }
    // A states set lists its pictures as normal, down, over, disable.
    const ESkinState setStates[4] = {ESkinState::Normal, ESkinState::Down, ESkinState::Over, ESkinState::Disable};
    // Index i picks the name and the state together: setStates[1] is Down, while kStates[1] is
    // Over. A name "-" is skipped and does not count as a failure.
    for (const tagSkinStateSet& set : d.stateSets)
        for (int i = 0; i < 4; ++i)
            if (set.names[i] != QLatin1String("-") && !Save(DrawSkinStateSet(set, setStates[i]), bmp, set.names[i]))
                return false;
    for (const tagSkinDesign& design : d.designs)
    {
        // Drawn once for each design, so all its cuts come from the same pixels. The parser has
        // already checked that every cut lies inside.
        const QImage whole = DrawSkinDesign(design);
        for (const tagSkinCut& cut : design.cuts)
            if (!Save(whole.copy(cut.rect), bmp, cut.file))
                return false;
    }
    for (const tagSkinPicture& picture : d.pictures)
        if (!Save(DrawSkinPicture(picture), bmp, picture.file))
            return false;
    return true;
}

// The splash the program shows while it starts, when all five are there.
bool GenerateSplash(const QDir& dir)
{
    // The chain stops at the first picture that cannot be written, and the rest are not tried.
    return Save(DrawSplashPicture(true), dir, QStringLiteral("LoginWait_C.bmp")) &&
           Save(DrawSplashPicture(false), dir, QStringLiteral("LoginWait_E.bmp")) &&
           Save(DrawProgressPiece(QStringLiteral("left")), dir, QStringLiteral("Progress_Left.bmp")) &&
           Save(DrawProgressPiece(QStringLiteral("mid")), dir, QStringLiteral("Progress_Mid.bmp")) &&
           Save(DrawProgressPiece(QStringLiteral("right")), dir, QStringLiteral("Progress_Right.bmp"));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: kavo_skingen <description folder> <program folder>\n");
        return 2;
    }
    // Must be set before app is built, since Qt picks its platform plugin then; offscreen lets the
    // tool run without a display. The drawing of text needs app to exist.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const QDir program(QString::fromLocal8Bit(argv[2]));
    // mkpath also succeeds for a folder that is already there, so the tool can run again over its
    // earlier output.
    if (!program.mkpath(QStringLiteral("bmp")) || !program.mkpath(QStringLiteral("Interface")) ||
        !program.mkpath(QStringLiteral("LoginWait")))
    {
        std::fprintf(stderr, "kavo_skingen: cannot create the folders in %s\n", argv[2]);
        return 1;
    }
    const QDir bmp(program.filePath(QStringLiteral("bmp")));
    const QDir ini(program.filePath(QStringLiteral("Interface")));
    // Sorted by name, so when two descriptions write the same file, the same one wins on each run:
    // the later.
    for (const QString& name : source.entryList({QStringLiteral("*.skin")}, QDir::Files, QDir::Name))
    {
        QFile file(source.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
        {
            std::fprintf(stderr, "kavo_skingen: cannot read %s\n", qPrintable(file.fileName()));
            return 1;
        }
        // New for each file, because the parser only adds to it; a shared one would draw the items
        // of earlier files again.
        tagSkinDescription description;
        QString error;
        if (!ParseSkinDescription(QString::fromUtf8(file.readAll()), description, error))
        {
            std::fprintf(stderr, "kavo_skingen: %s: %s\n", qPrintable(name), qPrintable(error));
            return 1;
        }
        if (!Generate(description, bmp, ini))
            return 1;
    }
    if (!GenerateSplash(QDir(program.filePath(QStringLiteral("LoginWait")))))
        return 1;
    const QString colours = source.filePath(QStringLiteral("BackColorConfig.ini"));
    const QString target = program.filePath(QStringLiteral("BackColorConfig.ini"));
    // The colours file is optional: without it the run still succeeds, and a target from an
    // earlier run stays.
    if (QFile::exists(colours))
    {
        // QFile::copy does not overwrite, so an earlier copy has to go first. If it cannot be
        // removed, the copy below fails and reports it.
        QFile::remove(target);
        if (!QFile::copy(colours, target))
        {
            std::fprintf(stderr, "kavo_skingen: cannot write %s\n", qPrintable(target));
            return 1;
        }
    }
    return 0;
}
