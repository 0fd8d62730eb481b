// CDC: text output and measurement (TextOut, ExtTextOut, DrawText with the
// DT_ flags, text extents and metrics).

#include "platform/win/Dc.h"

#include "platform/win/detail/DcAccess.h"

#include <QFontMetrics>
#include <QRegularExpression>

using namespace kavo::win;

namespace {

// With no state or no selected font this gives a default QFont, the application's font, so
// GetTextExtent can still measure on a CDC without state.
QFont CurrentFont(const DcState* s)
{
    return s && s->attr.font ? s->attr.font->font : QFont();
}

// A negative count means the text runs to its terminating null; DrawText passes such a count
// through, while TextOut and GetTextExtent turn it into 0 first. Null text gives an empty string
// whatever the count.
QString Text(LPCTSTR text, int count)
{
    if (!text)
        return {};
    if (count < 0)
        return QString::fromWCharArray(text);
    return QString::fromWCharArray(text, count);
}

struct Line {
    QString text;
    // Counts in the stripped text, not in the source string; -1 means no underline.
    int underline = -1; // index of the character a prefix "&" underlines
};

// Strips "&" prefixes: "&&" is one "&", "&x" underlines x.
Line StripPrefix(const QString& text, bool prefix)
{
    Line line;
    if (!prefix) {
        line.text = text;
        return line;
    }
    // Each "&" followed by a character is skipped and that character copied, and only the first
    // "&x" sets the underline. "a&&b&c" becomes "a&bc" with underline 3: the pair yields one "&"
    // and leaves the index alone, then "c" lands at position 3.
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
            if (text[i] != QLatin1Char('&') && line.underline < 0)
                line.underline = static_cast<int>(line.text.size());
        } else if (text[i] == QLatin1Char('&')) {
            // A lone "&" at the very end has nothing to underline and is dropped.
            continue;
        }
        line.text += text[i];
    }
    return line;
}

QString Elide(const QFontMetrics& fm, const QString& text, int width, bool path)
{
    // An exact fit is not shortened. DrawText compares the result with its input to see whether
    // anything was cut.
    if (fm.horizontalAdvance(text) <= width)
        return text;
    const QString dots = QStringLiteral("...");
    if (path) {
        // Keep the last path part whole, cut the front part.
        int cut = static_cast<int>(std::max(text.lastIndexOf(QLatin1Char('\\')), text.lastIndexOf(QLatin1Char('/'))));
        // The tail starts at the separator itself, so "C:\dir\file.txt" may become
        // "C:\d...\file.txt". A separator at position 0 leaves no front part to cut, and such text
        // is shortened at its end instead.
        if (cut > 0) {
            QString tail = text.mid(cut);
            QString head = text.left(cut);
            while (!head.isEmpty() && fm.horizontalAdvance(head + dots + tail) > width)
                head.chop(1);
            // When even one front character does not fit, the code falls through and cuts the
            // whole text at its end.
            if (!head.isEmpty())
                return head + dots + tail;
        }
    }
    QString head = text;
    while (!head.isEmpty() && fm.horizontalAdvance(head + dots) > width)
        head.chop(1);
    // The dots are kept even if they alone are wider than the width, so the result is never empty.
    return head + dots;
}

// Greedy breaking at blanks; a word wider than the line stays whole.
QStringList Wrap(const QFontMetrics& fm, const QString& text, int width)
{
    QStringList lines;
    QString current;
    const QStringList words = text.split(QLatin1Char(' '));
    for (int i = 0; i < words.size(); ++i) {
        // Splitting at each blank gives empty words for runs of blanks, and joining them again
        // restores the run. The test on i tells the first word, which gets no blank before it,
        // from a word after an empty start, which keeps its leading blank.
        QString candidate = current.isEmpty() && i == 0 ? words[i] : current + QLatin1Char(' ') + words[i];
        // With two words of 30 pixels, a blank of 5 and a width of 50, the candidate measures 65,
        // so the second word starts a new line and the blank between them is dropped. An empty
        // current line is never flushed, which is how an overlong word stays whole.
        if (!current.isEmpty() && fm.horizontalAdvance(candidate) > width) {
            lines << current;
            current = words[i];
        } else {
            current = candidate;
        }
    }
    // The last line is added even when empty, so empty text still gives one line and takes up
    // height in DrawText.
    lines << current;
    return lines;
}

QString ExpandTabs(const QString& text, const QFontMetrics& fm)
{
    if (!text.contains(QLatin1Char('\t')))
        return text;
    const int stop = 8 * fm.averageCharWidth();
    QString out;
    for (QChar c : text) {
        if (c != QLatin1Char('\t')) {
            out += c;
            continue;
        }
        int w = fm.horizontalAdvance(out);
        // The target is the next stop strictly to the right. With an average width of 7 a stop is
        // 56 pixels: text 60 wide goes on to 112, and so does text exactly 56 wide. Blanks are
        // added until the target is reached, so the text may pass it by part of a blank.
        int target = (w / stop + 1) * stop;
        while (fm.horizontalAdvance(out) < target)
            out += QLatin1Char(' ');
    }
    return out;
}

void DrawLine(QPainter& p, const DcState* s, const QFontMetrics& fm, const Line& line, int x, int top)
{
    // The background covers just the text's own width and the font height, so external leading
    // between lines stays unpainted. It must be filled before the text is drawn over it.
    const int width = fm.horizontalAdvance(line.text);
    if (s->attr.bkMode == OPAQUE)
        p.fillRect(QRect(x, top, width, fm.height()), ToQColor(s->attr.bkColor));
    p.setPen(ToQColor(s->attr.textColor));
    // QPainter places text by its baseline while callers pass the top of the line, hence the added
    // ascent.
    p.drawText(QPoint(x, top + fm.ascent()), line.text);
    if (line.underline >= 0 && line.underline < line.text.size()) {
        int ux = x + fm.horizontalAdvance(line.text.left(line.underline));
        int uw = fm.horizontalAdvance(line.text.at(line.underline));
        int uy = top + fm.ascent() + 1;
        p.fillRect(QRect(ux, uy, uw, 1), ToQColor(s->attr.textColor));
    }
}

} // namespace

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return DrawText(str.GetString(), str.GetLength(), lpRect, nFormat);
}

// Lays the text out in fixed steps: expand tabs, split into lines, strip prefixes, wrap, shorten,
// measure. Prefixes go before wrapping so that a "&" that is not shown takes no width. DT_CALCRECT
// and drawing share these steps, so a measured rectangle matches what is drawn with the same
// flags.
int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    if (!m_state || !lpRect || !lpszString)
        return 0;
    const QFont font = CurrentFont(m_state);
    const QFontMetrics fm(font);
    QString text = Text(lpszString, nCount);
    if (nFormat & DT_EXPANDTABS)
        text = ExpandTabs(text, fm);
    const int width = lpRect->right - lpRect->left;
    const int lineHeight = fm.height() + ((nFormat & DT_EXTERNALLEADING) ? std::max(0, fm.leading()) : 0);
    const bool prefix = !(nFormat & DT_NOPREFIX);

    QStringList raw;
    if (nFormat & DT_SINGLELINE) {
        // Line breaks do not break here: "a\r\nb" becomes "a b".
        raw << QString(text).remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    } else {
        // "\r\n" is folded first, or the pair would count as two breaks and add an empty line.
        // After that a single "\r" or "\n" also ends a line.
        raw = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QRegularExpression("[\r\n]"));
    }
    std::vector<Line> lines;
    for (const QString& r : raw) {
        Line stripped = StripPrefix(r, prefix);
        if ((nFormat & DT_WORDBREAK) && !(nFormat & DT_SINGLELINE)) {
            QStringList wrapped = Wrap(fm, stripped.text, width);
            for (int i = 0; i < wrapped.size(); ++i)
                lines.push_back(Line{wrapped[i], i == 0 ? stripped.underline : -1});
        } else {
            lines.push_back(stripped);
        }
    }
    if (nFormat & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
        for (Line& l : lines) {
            QString elided = Elide(fm, l.text, width, (nFormat & DT_PATH_ELLIPSIS) != 0);
            // A shortened line loses its underline, since cutting the middle of a path moves the
            // characters behind the cut and the old index could point at another one.
            if (elided != l.text)
                l = Line{elided, -1};
        }

    int widest = 0;
    for (const Line& l : lines)
        widest = std::max(widest, fm.horizontalAdvance(l.text));
    const int total = lineHeight * static_cast<int>(lines.size());

    // Measuring rewrites right and bottom, leaves left and top alone and returns before anything
    // is drawn. Three lines of 16 pixels give bottom = top + 48.
    if (nFormat & DT_CALCRECT) {
        lpRect->right = ((nFormat & DT_WORDBREAK) && !(nFormat & DT_SINGLELINE) && widest < width)
            ? lpRect->left + std::max(widest, 0)
            : lpRect->left + widest;
        lpRect->bottom = lpRect->top + total;
        return total;
    }

    int top = lpRect->top;
    // Vertical placement applies to single-line text; other text starts at the top. In a rectangle
    // 40 high with a line height of 16, DT_VCENTER moves the line down by 12 and DT_BOTTOM by 24.
    if (nFormat & DT_SINGLELINE) {
        if (nFormat & DT_VCENTER)
            top = lpRect->top + (lpRect->bottom - lpRect->top - lineHeight) / 2;
        else if (nFormat & DT_BOTTOM)
            top = lpRect->bottom - lineHeight;
    }
    // A RECT excludes its right and bottom edges, but a QRect built from two corners includes
    // both, hence the -1. A RECT from 0 to 10 becomes corners 0 and 9, ten pixels wide.
    const QRect clip(QPoint(lpRect->left, lpRect->top), QPoint(lpRect->right - 1, lpRect->bottom - 1));
    const bool hidePrefix = (nFormat & DT_HIDEPREFIX) != 0;
    m_state->Draw([&](QPainter& p) {
        p.setFont(font);
        // Intersecting keeps a clip already set on the painter in force; the rectangle can only
        // narrow it.
        if (!(nFormat & DT_NOCLIP))
            p.setClipRect(clip, Qt::IntersectClip);
        int y = top;
        // Taken by value so that DT_HIDEPREFIX can clear the underline on the copy. The "&" itself
        // was removed earlier, as that depends on DT_NOPREFIX alone.
        for (Line l : lines) {
            if (hidePrefix)
                l.underline = -1;
            int w = fm.horizontalAdvance(l.text);
            int x = lpRect->left;
            if (nFormat & DT_CENTER)
                x = lpRect->left + (width - w) / 2;
            else if (nFormat & DT_RIGHT)
                x = lpRect->right - w;
            DrawLine(p, m_state, fm, l, x, y);
            y += lineHeight;
        }
    });
    // The distance from the rectangle's top to the bottom of the last line: for the vertically
    // centred line above, 12 + 16 = 28.
    return (top - lpRect->top) + total;
}

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    return TextOut(x, y, str.GetString(), str.GetLength());
}

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount)
{
    // A negative count becomes 0 and draws no text. Passed on unchanged, -1 would come back as -1
    // in ExtTextOut and mean "up to the terminating null".
    return ExtTextOut(x, y, 0, nullptr, lpszString, nCount < 0 ? 0 : static_cast<UINT>(nCount), nullptr);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, const int* lpDxWidths)
{
    return ExtTextOut(x, y, nOptions, lpRect, str.GetString(), static_cast<UINT>(str.GetLength()), lpDxWidths);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                     const int* lpDxWidths)
{
    if (!m_state)
        return FALSE;
    const QFont font = CurrentFont(m_state);
    const QFontMetrics fm(font);
    const QString text = Text(lpszString, static_cast<int>(nCount));
    int width = 0;
    // The caller's widths replace the font's, one for each character of the text, so the array
    // must hold at least that many.
    if (lpDxWidths)
        for (int i = 0; i < text.size(); ++i)
            width += lpDxWidths[i];
    else
        width = fm.horizontalAdvance(text);

    const UINT align = m_state->attr.textAlign;
    QPoint origin = (align & TA_UPDATECP) ? m_state->attr.position : QPoint(x, y);
    int left = origin.x();
    // TA_CENTER includes the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so the wider
    // value is compared in full and tested first. With x = 100 and a width of 40, centred text
    // starts at 80 and right-aligned text at 60.
    if ((align & TA_CENTER) == TA_CENTER)
        left -= width / 2;
    else if (align & TA_RIGHT)
        left -= width;
    int top = origin.y();
    if ((align & TA_BASELINE) == TA_BASELINE)
        top -= fm.ascent();
    else if (align & TA_BOTTOM)
        top -= fm.height();
    // The current position moves past the text: right for left-aligned text, left for
    // right-aligned text, not at all for centred text. Drawing uses left and top, worked out above
    // from the old position.
    if (align & TA_UPDATECP)
        m_state->attr.position.rx() += ((align & TA_CENTER) == TA_CENTER) ? 0 : (align & TA_RIGHT) ? -width : width;

    return m_state->Draw([&](QPainter& p) {
        // The rectangle is handled before the test for empty text, so a call with ETO_OPAQUE and
        // no text still fills it.
        if (lpRect) {
            QRect r(QPoint(lpRect->left, lpRect->top), QPoint(lpRect->right - 1, lpRect->bottom - 1));
            if (nOptions & ETO_OPAQUE)
                p.fillRect(r, ToQColor(m_state->attr.bkColor));
            if (nOptions & ETO_CLIPPED)
                p.setClipRect(r, Qt::IntersectClip);
        }
        if (text.isEmpty())
            return;
        p.setFont(font);
        if (m_state->attr.bkMode == OPAQUE)
            p.fillRect(QRect(left, top, width, fm.height()), ToQColor(m_state->attr.bkColor));
        p.setPen(ToQColor(m_state->attr.textColor));
        // Without given widths the string is drawn in one piece and Qt spaces it; with them each
        // character is placed on its own.
        if (!lpDxWidths) {
            p.drawText(QPoint(left, top + fm.ascent()), text);
            return;
        }
        int cx = left;
        for (int i = 0; i < text.size(); ++i) {
            p.drawText(QPoint(cx, top + fm.ascent()), QString(text.at(i)));
            cx += lpDxWidths[i];
        }
    }) ? TRUE : FALSE;
}

CSize CDC::GetTextExtent(const CString& str) const
{
    return GetTextExtent(str.GetString(), str.GetLength());
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    const QFontMetrics fm(CurrentFont(m_state));
    // Even empty text reports the font's height. Tabs and "&" are measured as they stand, unlike
    // in DrawText.
    return CSize(fm.horizontalAdvance(Text(lpszString, std::max(0, nCount))), fm.height());
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const
{
    if (!m_state || !tm)
        return FALSE;
    const QFont font = CurrentFont(m_state);
    const QFontMetrics fm(font);
    *tm = TEXTMETRIC{};
    tm->tmHeight = fm.height();
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    // The part of the height beyond the font's pixel size: a height of 19 at pixel size 16 gives
    // 3. A QFont sized in points has no positive pixel size, and the result is then 0.
    tm->tmInternalLeading = std::max(0, fm.height() - (font.pixelSize() > 0 ? font.pixelSize() : fm.height()));
    tm->tmExternalLeading = std::max(0, fm.leading());
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    // A weight below FW_NORMAL, such as the 0 that leaves the weight open, is reported as
    // FW_NORMAL.
    tm->tmWeight = m_state->attr.font ? std::max<LONG>(m_state->attr.font->logFont.lfWeight, FW_NORMAL) : FW_NORMAL;
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = font.italic() ? 1 : 0;
    tm->tmUnderlined = font.underline() ? 1 : 0;
    tm->tmStruckOut = font.strikeOut() ? 1 : 0;
    tm->tmPitchAndFamily = font.fixedPitch() ? FF_MODERN : (FF_SWISS | 0x06); // TMPF_VECTOR | TMPF_TRUETYPE
    // Taken from the LOGFONT, as a QFont carries no character set.
    tm->tmCharSet = m_state->attr.font ? m_state->attr.font->logFont.lfCharSet : DEFAULT_CHARSET;
    return TRUE;
}

int CDC::GetTextFace(int nCount, LPTSTR lpszFacename) const
{
    if (!m_state || !m_state->attr.font || !lpszFacename || nCount <= 0)
        return 0;
    const wchar_t* face = m_state->attr.font->logFont.lfFaceName;
    int n = 0;
    // nCount includes the terminating null, so at most nCount - 1 characters are copied. "Arial"
    // with nCount 4 gives "Ari" and returns 3; with nCount 1 it gives an empty string and 0.
    while (face[n] && n < nCount - 1) {
        lpszFacename[n] = face[n];
        ++n;
    }
    lpszFacename[n] = 0;
    return n;
}
