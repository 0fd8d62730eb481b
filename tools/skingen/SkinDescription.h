#pragma once

// The small description of one skinned window (or of a set of named pictures)
// that the skin generator draws from. One item per line, '#' starts a comment,
// fields are separated by blanks, a field in double quotes may hold blanks:
//
//   window <ini file> <picture prefix> <width> <height>
//   section <name>                        controls below go to this ini section
//   button <name> <l,t,r,b> <label|@glyph|$caption> ["tip text"]
//                                         $caption: a language key the button draws
//                                         over its picture
//   clear <l,t,r,b>                       a part of the window left in the see-through green
//   combo <name> <l,t,r,b>
//   static <name> <l,t,r,b> <back r,g,b> <text r,g,b>
//   slider <name> <l,t,r,b> <thumb prefix> <thumb width> <thumb height>
//   states <normal> <down> <over> <disable> <width> <height>
//                                         a name "-" leaves that picture out
//   piece <l,t,r,b> <label|@glyph>        a button drawn into the last states set
//   picture <file> <width> <height> <style> [normal|over|down|disable]
//   design <width> <height>               a whole window's background drawn once
//   area <l,t,r,b> <well|ground|strip|panel|cell> a part of the last design
//   cut <file> <l,t,r,b>                  a picture cut from the last design
//
// A design is cut into pieces that the window puts back together (and may
// stretch), so the pieces meet without seams.

#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

enum class ESkinState { Normal, Over, Down, Disable };

struct tagSkinControl
{
    QString kind;     // button, combo, static, slider
    QString section;
    QString name;
    QRect rect;       // from left,top,right,bottom
    QString label;    // text, "@glyph" or "$caption"
    QString tip;
    QString backColor;
    QString textColor;
    QString thumbPrefix;
    int thumbWidth = 0;
    int thumbHeight = 0;
};

struct tagSkinWindow
{
    QString iniFile;
    QString prefix;
    int width = 0;
    int height = 0;
    std::vector<tagSkinControl> controls;
    // Left in pure green, which a layered window shows through.
    std::vector<QRect> clearAreas;
};

struct tagSkinPiece
{
    QRect rect;
    QString label;
};

struct tagSkinStateSet
{
    QString names[4];  // normal, down, over, disable
    int width = 0;
    int height = 0;
    std::vector<tagSkinPiece> pieces;
};

struct tagSkinPicture
{
    QString file;
    int width = 0;
    int height = 0;
    QString style;
    ESkinState state = ESkinState::Normal;
};

struct tagSkinArea
{
    QRect rect;
    QString style;
};

struct tagSkinCut
{
    QString file;
    QRect rect;
};

struct tagSkinDesign
{
    int width = 0;
    int height = 0;
    std::vector<tagSkinArea> areas;
    std::vector<tagSkinCut> cuts;
};

struct tagSkinDescription
{
    std::vector<tagSkinWindow> windows;
    std::vector<tagSkinStateSet> stateSets;
    std::vector<tagSkinPicture> pictures;
    std::vector<tagSkinDesign> designs;
};

// Splits a line into fields (quotes kept together, '#' ends the line).
QStringList SplitSkinLine(const QString& line);
// "l,t,r,b" as a rectangle; false when it is not four numbers.
bool ParseSkinBox(const QString& text, QRect& rect);
// Parses one description; false with a message naming the line on an error.
bool ParseSkinDescription(const QString& text, tagSkinDescription& out, QString& error);
// The ini text of a window: MainSettings and every control's keys.
QString SkinWindowIni(const tagSkinWindow& window);
