// The GDI table: handles to the records behind pens, brushes, fonts, bitmaps,
// regions, icons and cursors.

#include "platform/win/GdiObject.h"
#include "platform/win/detail/GdiObjects.h"

#include <QFontMetrics>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace kavo::win {

namespace {

struct Table {
    std::recursive_mutex lock;
    std::unordered_map<std::uint32_t, std::shared_ptr<GdiObjectData>> objects;
    // GDI handles count up from their own base, so a GDI handle is never
    // mistaken for a small number and a deleted one is not reused.
    std::uint32_t next = 0x00100000;
};

// Never destroyed: wrappers held by the table (stock objects) delete through
// it while static objects of other files are torn down at exit.
Table& TheTable()
{
    static Table* table = new Table;
    return *table;
}

QString Lower(const wchar_t* face)
{
    return QString::fromWCharArray(face).trimmed().toLower();
}

} // namespace

std::uint32_t AddGdiObject(std::shared_ptr<GdiObjectData> data)
{
    Table& t = TheTable();
    std::lock_guard guard(t.lock);
    std::uint32_t h = t.next++;
    t.objects.emplace(h, std::move(data));
    return h;
}

std::shared_ptr<GdiObjectData> FindGdiObject(std::uint32_t handle)
{
    Table& t = TheTable();
    std::lock_guard guard(t.lock);
    auto it = t.objects.find(handle);
    return it == t.objects.end() ? nullptr : it->second;
}

bool RemoveGdiObject(std::uint32_t handle)
{
    Table& t = TheTable();
    std::unique_ptr<CGdiObject> wrapper;
    {
        std::lock_guard guard(t.lock);
        auto it = t.objects.find(handle);
        if (it == t.objects.end() || it->second->stock)
            return false;
        // The record may live on in device contexts that selected it; its
        // wrapper goes with the handle (detached first, so it deletes nothing).
        wrapper = std::move(it->second->wrapper);
        t.objects.erase(it);
    }
    if (wrapper)
        wrapper->Detach();
    return true;
}

QImage IconData::Best(int size) const
{
    QImage best;
    int bestDiff = 0;
    for (const QImage& img : images) {
        int diff = std::abs(img.width() - size);
        if (best.isNull() || diff < bestDiff || (diff == bestDiff && img.width() > best.width())) {
            best = img;
            bestDiff = diff;
        }
    }
    return best;
}

// Windows face names become the installed families: fixed-pitch faces the
// monospaced font, every other face the sans font; CJK text falls back to
// the CJK font.
QFont FontFromLogFont(const LOGFONTW& lf)
{
    static const QStringList mono = {QStringLiteral("courier new"), QStringLiteral("courier"),
                                     QStringLiteral("fixedsys"),    QStringLiteral("consolas"),
                                     QStringLiteral("lucida console"), QStringLiteral("terminal")};
    const QString face = Lower(lf.lfFaceName);
    const bool fixed = mono.contains(face) || (lf.lfPitchAndFamily & 0x3) == FIXED_PITCH
        || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN;
    QFont font;
    font.setFamilies(fixed ? QStringList{QStringLiteral("DejaVu Sans Mono"), QStringLiteral("WenQuanYi Micro Hei Mono")}
                           : QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setStyleHint(fixed ? QFont::Monospace : QFont::SansSerif);
    font.setHintingPreference(QFont::PreferFullHinting);
    // The Windows faces the program names have no light cut: a weight under
    // normal draws as the regular face there, never as DejaVu's extra-light
    // one, whose hair strokes turn dark text mid grey.
    int weight = std::clamp<int>(lf.lfWeight, FW_NORMAL, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    font.setStyleStrategy(lf.lfQuality == NONANTIALIASED_QUALITY ? QFont::NoAntialias : QFont::PreferDefault);

    // Negative: the character height (em); positive: the cell height, which
    // includes the internal leading; 0: the default size.
    int height = lf.lfHeight;
    if (height == 0)
        height = -12;
    if (height < 0) {
        font.setPixelSize(-height);
    } else {
        font.setPixelSize(height);
        int cell = QFontMetrics(font).height();
        if (cell > height)
            font.setPixelSize(std::max(1, height * height / cell));
    }
    if (lf.lfWidth > 0) {
        int natural = QFontMetrics(font).averageCharWidth();
        if (natural > 0)
            font.setStretch(std::clamp(static_cast<int>(100L * lf.lfWidth / natural), 1, 4000));
    }
    return font;
}

HFONT DefaultGuiFont()
{
    return HFONT(GetStockObject(DEFAULT_GUI_FONT).Value());
}

} // namespace kavo::win
