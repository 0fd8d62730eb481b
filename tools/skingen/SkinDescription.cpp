/*
 * Turns the text of a skin description into structs, and a parsed window into the text of its ini
 * file. ParseSkinDescription cuts the text into lines, has SplitSkinLine cut each line into
 * fields, and picks a branch by the first field. Controls, clear areas, pieces, areas and cuts do
 * not name their owner: they go to the last window, states set or design read, so the order of the
 * lines matters. Parsing stops at the first bad line.
 */
#include "tools/skingen/SkinDescription.h"

#include <map>

// Walks the line one character at a time; while quoted is set, blanks and '#' are plain text. A
// quote mark is dropped and does not end a field, so a"b c"d gives the single field ab cd.
QStringList SplitSkinLine(const QString& line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    // Set once a field has begun, even with no characters in it, so "" counts as an empty field
    // while a run of blanks adds none.
    bool any = false;
    for (QChar ch : line)
    {
        if (ch == QLatin1Char('"'))
        {
            quoted = !quoted;
            any = true;
        }
        else if (!quoted && ch == QLatin1Char('#'))
        {
            break;
        }
        else if (!quoted && ch.isSpace())
        {
            // A carriage return is a blank too, so lines ending in \r\n split the same way as
            // those ending in \n.
            if (any)
                fields << field;
            field.clear();
            any = false;
        }
        else
        {
            field += ch;
            any = true;
        }
    }
    if (any)
        fields << field;
    return fields;
}

// Sets rect only when all four numbers parse. Their order is not checked: 50,0,10,20 is accepted
// and gives an empty rectangle, so a caller that cannot use one must test for it.
bool ParseSkinBox(const QString& text, QRect& rect)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    int v[4];
    for (int i = 0; i < 4; ++i)
    {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    // The box's right and bottom lie one past the last pixel, while QRect keeps the last pixel
    // itself: "10,20,110,50" becomes right 109 and bottom 49, which is 100 wide and 30 high.
    rect = QRect(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
    return true;
}

namespace {

// Made for sizes: zero and negative numbers fail as well as text that is no number. value is
// overwritten even then.
bool ToInt(const QString& text, int& value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value > 0;
}

ESkinState StateOf(const QString& text)
{
    if (text == QLatin1String("over"))
        return ESkinState::Over;
    if (text == QLatin1String("down"))
        return ESkinState::Down;
    if (text == QLatin1String("disable"))
        return ESkinState::Disable;
    // The word "normal" has no test of its own; it ends up here with every word not matched above.
    return ESkinState::Normal;
}

}  // namespace

// Adds to out without clearing it first, so after an error out still holds the items from the
// lines before.
bool ParseSkinDescription(const QString& text, tagSkinDescription& out, QString& error)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Controls with no section line before them go here. A window line does not reset the name, so
    // the last section carries over into the next window.
    QString section = QStringLiteral("MainButtons");
    for (int n = 0; n < lines.size(); ++n)
    {
        const QStringList f = SplitSkinLine(lines[n]);
        if (f.isEmpty())
            continue;
        const QString& item = f[0];
        const auto fail = [&](const char* why) {
            error = QStringLiteral("line %1: %2").arg(n + 1).arg(QLatin1String(why));
            return false;
        };
        if (item == QLatin1String("window"))
        {
            tagSkinWindow window;
            // The field count is tested first, so f[3] and f[4] are read only when they exist. The
            // checks below rely on the same order.
            if (f.size() != 5 || !ToInt(f[3], window.width) || !ToInt(f[4], window.height))
                return fail("window <ini> <prefix> <width> <height>");
            window.iniFile = f[1];
            window.prefix = f[2];
            out.windows.push_back(window);
        }
        else if (item == QLatin1String("clear"))
        {
            QRect rect;
            if (out.windows.empty())
                return fail("a clear area before its window");
            if (f.size() != 2 || !ParseSkinBox(f[1], rect))
                return fail("clear <l,t,r,b>");
            out.windows.back().clearAreas.push_back(rect);
        }
        else if (item == QLatin1String("section"))
        {
            if (f.size() != 2)
                return fail("section <name>");
            section = f[1];
        }
        else if (item == QLatin1String("button") || item == QLatin1String("combo") ||
                 item == QLatin1String("static") || item == QLatin1String("slider"))
        {
            if (out.windows.empty())
                return fail("a control before its window");
            tagSkinControl control;
            control.kind = item;
            control.section = section;
            // Name and box are common to all four kinds; a combo needs nothing more and so has no
            // branch below.
            if (f.size() < 3 || !ParseSkinBox(f[2], control.rect))
                return fail("<kind> <name> <l,t,r,b> ...");
            control.name = f[1];
            if (item == QLatin1String("button"))
            {
                if (f.size() < 4)
                    return fail("button <name> <box> <label|@glyph|$caption> [tip]");
                control.label = f[3];
                control.tip = f.size() > 4 ? f[4] : QString();
            }
            else if (item == QLatin1String("static"))
            {
                if (f.size() != 5)
                    return fail("static <name> <box> <back r,g,b> <text r,g,b>");
                control.backColor = f[3];
                control.textColor = f[4];
            }
            else if (item == QLatin1String("slider"))
            {
                if (f.size() != 6 || !ToInt(f[4], control.thumbWidth) || !ToInt(f[5], control.thumbHeight))
                    return fail("slider <name> <box> <thumb prefix> <width> <height>");
                control.thumbPrefix = f[3];
            }
            out.windows.back().controls.push_back(control);
        }
        else if (item == QLatin1String("states"))
        {
            tagSkinStateSet set;
            if (f.size() != 7 || !ToInt(f[5], set.width) || !ToInt(f[6], set.height))
                return fail("states <normal> <down> <over> <disable> <width> <height>");
            // The line gives down before over, unlike ESkinState, so i is a position in the line
            // and not the value of a state.
            for (int i = 0; i < 4; ++i)
                set.names[i] = f[1 + i];
            out.stateSets.push_back(set);
        }
        else if (item == QLatin1String("piece"))
        {
            tagSkinPiece piece;
            if (out.stateSets.empty())
                return fail("a piece before its states");
            if (f.size() != 3 || !ParseSkinBox(f[1], piece.rect))
                return fail("piece <l,t,r,b> <label|@glyph>");
            piece.label = f[2];
            out.stateSets.back().pieces.push_back(piece);
        }
        else if (item == QLatin1String("picture"))
        {
            tagSkinPicture picture;
            if (f.size() < 5 || !ToInt(f[2], picture.width) || !ToInt(f[3], picture.height))
                return fail("picture <file> <width> <height> <style> [state]");
            picture.file = f[1];
            picture.style = f[4];
            picture.state = f.size() > 5 ? StateOf(f[5]) : ESkinState::Normal;
            out.pictures.push_back(picture);
        }
        else if (item == QLatin1String("design"))
        {
            tagSkinDesign design;
            if (f.size() != 3 || !ToInt(f[1], design.width) || !ToInt(f[2], design.height))
                return fail("design <width> <height>");
            out.designs.push_back(design);
        }
        else if (item == QLatin1String("area") || item == QLatin1String("cut"))
        {
            if (out.designs.empty())
                return fail("an area or cut before its design");
            tagSkinDesign& design = out.designs.back();
            QRect rect;
            // An area has its box in field 1, a cut in field 2 after its file name. An empty box
            // fails here: 5,5,5,9 has its left edge at 5 but its last column at 4.
            if (f.size() != 3 || !ParseSkinBox(f[item == QLatin1String("area") ? 1 : 2], rect) || rect.isEmpty())
                return fail("area <l,t,r,b> <style> or cut <file> <l,t,r,b>");
            // A cut past the design's edge would come out partly undrawn.
            if (!QRect(0, 0, design.width, design.height).contains(rect))
                return fail("outside its design");
            if (item == QLatin1String("area"))
                design.areas.push_back(tagSkinArea{rect, f[2]});
            else
                design.cuts.push_back(tagSkinCut{f[1], rect});
        }
        else
        {
            return fail("unknown item");
        }
    }
    return true;
}

QString SkinWindowIni(const tagSkinWindow& window)
{
    QString ini;
    ini += QStringLiteral("[MainSettings]\r\n");
    // These four names must match the files that Generate in main.cpp saves from the same prefix.
    ini += QStringLiteral("BackImage_Up=%1_up.bmp\r\n").arg(window.prefix);
    ini += QStringLiteral("BackImage_Over=%1_over.bmp\r\n").arg(window.prefix);
    ini += QStringLiteral("BackImage_Down=%1_down.bmp\r\n").arg(window.prefix);
    ini += QStringLiteral("BackImage_Disable=%1_disable.bmp\r\n").arg(window.prefix);
    ini += QStringLiteral("MainWindow_Size=%1,%2\r\n").arg(window.width).arg(window.height);
    // Controls grouped by section, in the order the sections first appear.
    std::vector<QString> order;
    // Collects the keys of each section, so controls whose sections alternate still end up under
    // one header. The map sorts by name, which is why order is kept beside it.
    std::map<QString, QString> bodies;
    for (const tagSkinControl& c : window.controls)
    {
        // This test must come before bodies[c.section] below, which creates the entry and would
        // make every section look already listed.
        if (!bodies.count(c.section))
            order.push_back(c.section);
        QString& body = bodies[c.section];
        const QRect& r = c.rect;
        body += QStringLiteral("%1_IsVisible=1\r\n").arg(c.name);
        // Adds back the 1 that ParseSkinBox took off: a right edge held as 109 is written as 110.
        body += QStringLiteral("%1_Position=%2,%3,%4,%5\r\n")
                    .arg(c.name)
                    .arg(r.left())
                    .arg(r.top())
                    .arg(r.right() + 1)
                    .arg(r.bottom() + 1);
        // Both arguments are filled in at once, so a "%1" inside the tip text stays as written.
        if (!c.tip.isEmpty())
            body += QStringLiteral("%1_TipText=%2\r\n").arg(c.name, c.tip);
        // A caption in the language of the program is the button's text, drawn
        // over the picture, never into it.
        if (c.label.startsWith(QLatin1Char('$')))
            body += QStringLiteral("%1_Caption=%2\r\n").arg(c.name, c.label.mid(1));
        if (!c.backColor.isEmpty())
            body += QStringLiteral("%1_BackColor=%2\r\n%1_TextColor=%3\r\n").arg(c.name, c.backColor, c.textColor);
        if (c.kind != QLatin1String("slider"))
            continue;
        // The thumb's pictures are named in section "Slider".
        if (!bodies.count(QStringLiteral("Slider")))
            order.push_back(QStringLiteral("Slider"));
        // With the prefix thumb, Over gives BackImage_Over=thumb_over.bmp. The lower-case endings
        // must match kThumbNames in main.cpp, under which the files are saved.
        for (const char* state : {"Normal", "Over", "Down", "Disable"})
            bodies[QStringLiteral("Slider")] += QStringLiteral("BackImage_%1=%2_%3.bmp\r\n")
                                                   .arg(QLatin1String(state), c.thumbPrefix,
                                                        QString::fromLatin1(state).toLower());
    }
    for (const QString& section : order)
        ini += QStringLiteral("[%1]\r\n").arg(section) + bodies[section];
    return ini;
}
