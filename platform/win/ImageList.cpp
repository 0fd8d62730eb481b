// Image lists: records of the handle table holding one premultiplied ARGB
// picture per image, and the process's image drag shown in a frameless
// top-level widget that takes no input.

#include "platform/win/ImageList.h"

#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/HandleTable.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/detail/ImageListAccess.h"

#include <QPainter>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

using namespace kavo;
using namespace kavo::win;

IMPLEMENT_DYNAMIC(CImageList, CObject)

namespace {

// The record behind a handle. The handle table shares its ownership; owner is a plain back pointer
// that Detach and DeleteImageList clear, while wrapper belongs to the record and dies with it.
struct ImageListData {
    int cx = 0;
    int cy = 0;
    bool masked = false; // images keep transparent parts
    COLORREF bkColor = CLR_NONE;
    std::vector<QImage> images;
    CImageList* owner = nullptr;           // FromHandle's answer
    std::unique_ptr<CImageList> wrapper;   // FromHandle's answer when no object holds it
};

// The shared pointer keeps the record alive for the caller even if the handle is removed
// meanwhile. Callers must test for null.
std::shared_ptr<ImageListData> DataOf(HIMAGELIST h)
{
    return h ? CHandleTable::FindAs<ImageListData>(h.Value(), HandleKind::ImageList) : nullptr;
}

// A picture as the list keeps it: cx x cy, premultiplied; an unmasked list
// drops transparency, as its images have no mask to keep it in.
QImage Normalised(const ImageListData& list, QImage image)
{
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.width() != list.cx || image.height() != list.cy)
        image = image.scaled(list.cx, list.cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Painting over opaque black makes alpha 255 and leaves the premultiplied colour as it is:
    // alpha 128 with red 100 becomes alpha 255 with red 100.
    if (!list.masked) {
        QImage opaque(image.size(), QImage::Format_ARGB32_Premultiplied);
        opaque.fill(Qt::black);
        QPainter p(&opaque);
        p.drawImage(0, 0, image);
        p.end();
        image = opaque;
    }
    return image;
}

// The images a bitmap holds for the list: width / cx pieces from the left,
// with the transparency of the mask bitmap (white) or of the mask colour.
std::vector<QImage> ImagesFromBitmap(const ImageListData& list, CBitmap* pbmImage, CBitmap* pbmMask,
                                     std::optional<COLORREF> maskColour)
{
    const QImage* source = pbmImage ? BitmapImage(HBITMAP(*pbmImage)) : nullptr;
    if (!source || source->isNull())
        return {};
    // A working copy: scanLine detaches it before the first write, so the caller's bitmap keeps
    // its pixels.
    QImage argb = source->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (list.masked) {
        const QImage* maskSource = pbmMask ? BitmapImage(HBITMAP(*pbmMask)) : nullptr;
        const QImage mask = maskSource ? maskSource->convertToFormat(QImage::Format_RGB32) : QImage();
        const QRgb key = maskColour ? qRgb(GetRValue(*maskColour), GetGValue(*maskColour), GetBValue(*maskColour))
                                    : 0;
        for (int y = 0; y < argb.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
            const auto* maskLine =
                y < mask.height() ? reinterpret_cast<const QRgb*>(mask.constScanLine(y)) : nullptr;
            for (int x = 0; x < argb.width(); ++x) {
                // A mask colour takes precedence over a mask bitmap and matches fully opaque
                // pixels only: for RGB(255, 0, 255) the key is 0xFFFF00FF, so 0x80800080 stays.
                // Pixels outside a smaller mask bitmap stay too.
                const bool clear = maskColour ? (line[x] | 0xFF000000u) == key && qAlpha(line[x]) == 255
                                              : maskLine && x < mask.width() && (maskLine[x] | 0xFF000000u) == 0xFFFFFFFFu;
                if (clear)
                    line[x] = 0;
            }
        }
    }
    std::vector<QImage> images;
    // Whole pieces only: 70 pixels at cx 16 give 4 images and the last 6 columns are dropped; a
    // bitmap narrower than cx gives none. Where the bitmap is shorter than cy, copy fills the
    // missing rows with transparent pixels. Create refuses cx below 1, so the division holds.
    for (int i = 0; i < argb.width() / list.cx; ++i)
        images.push_back(Normalised(list, argb.copy(i * list.cx, 0, list.cx, list.cy)));
    return images;
}

QImage ImageFromIcon(const ImageListData& list, HICON hIcon)
{
    // The icon is asked for by the longer side; Normalised then brings it to exactly cx x cy,
    // stretching it if the list isn't square.
    const QImage icon = IconImage(hIcon, std::max(list.cx, list.cy));
    return icon.isNull() ? QImage() : Normalised(list, icon);
}

// ---- The image drag ----

class DragImageWidget : public QWidget
{
public:
    explicit DragImageWidget(const QImage& image)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
          m_image(image)
    {
        setObjectName(QStringLiteral("KavoDragImage"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(m_image.size());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Source mode writes the picture's alpha into the window instead of blending, so
        // transparent parts show the screen behind.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, m_image);
    }

private:
    QImage m_image;
};

// Lives from BeginDrag to EndDrag. The static drag calls change one part of it and then call
// Place, which alone moves, shows or hides the widget.
struct DragState {
    CImageList list; // the one image being dragged
    CPoint hotspot;
    CPoint position;  // relative to the lock origin
    QPoint origin;    // the lock window's upper left corner on the screen
    bool entered = false;
    bool shown = true;
    std::unique_ptr<DragImageWidget> widget;

    void Place()
    {
        if (!widget)
            return;
        // With origin (100, 50), position (30, 20) and hot spot (8, 8) the widget goes to (122,
        // 62), which puts the hot spot at (130, 70) on the screen.
        widget->move(origin + QPoint(position.x - hotspot.x, position.y - hotspot.y));
        widget->setVisible(entered && shown);
    }
};

// Never destroyed: a drag left running at exit must not outlive Qt.
std::unique_ptr<DragState>& Drag()
{
    static auto* drag = new std::unique_ptr<DragState>();
    return *drag;
}

QPoint LockOrigin(CWnd* pWndLock)
{
    // Without a window the origin is (0, 0), so drag positions count as screen positions.
    if (!pWndLock || !pWndLock->GetSafeHwnd())
        return {};
    CRect rc;
    pWndLock->GetWindowRect(&rc);
    return QPoint(rc.left, rc.top);
}

} // namespace

namespace kavo::win {

QImage ImageListImage(HIMAGELIST hImageList, int nImage)
{
    auto data = DataOf(hImageList);
    // An index out of range, or a handle without a record, gives a null image, which ExtractIcon
    // and BeginDrag take as failure.
    if (!data || nImage < 0 || nImage >= static_cast<int>(data->images.size()))
        return {};
    return data->images[static_cast<std::size_t>(nImage)];
}

} // namespace kavo::win

// Destroys the list it holds, also one that came through Attach; call Detach first to keep the
// handle alive.
CImageList::~CImageList()
{
    DeleteImageList();
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int, int)
{
    // Checked before the old list is dropped, so a refused size leaves the object as it was.
    if (cx <= 0 || cy <= 0)
        return FALSE;
    DeleteImageList();
    auto data = std::make_shared<ImageListData>();
    data->cx = cx;
    data->cy = cy;
    // ILC_COLORDDB (0xFE) cuts out the colour depth bits: 0x21 gives 0x20, which is ILC_COLOR32,
    // while ILC_COLOR24 gives 0x18 and needs ILC_MASK to be masked.
    data->masked = (nFlags & ILC_MASK) || (nFlags & ILC_COLORDDB) == ILC_COLOR32;
    data->owner = this;
    m_hImageList = HIMAGELIST(CHandleTable::Add(HandleKind::ImageList, data));
    return m_hImageList ? TRUE : FALSE;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    // Fetched before the handle is removed, so that the record is still there for the clean-up
    // below.
    auto data = DataOf(m_hImageList);
    CHandleTable::Remove(m_hImageList.Value());
    m_hImageList = {};
    if (!data)
        return FALSE;
    data->owner = nullptr;
    // The wrapper's destructor calls this method again; with its handle emptied that call returns
    // at once. If this object is the wrapper, it is destroyed when data goes, so no member may be
    // touched after that.
    if (data->wrapper)
        data->wrapper->m_hImageList = {};
    // The record goes with the last reference, a wrapper (perhaps this one) with it.
    return TRUE;
}

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    auto data = DataOf(hImageList);
    // An object that already holds a list is refused rather than dropping that list; Detach or
    // delete it first.
    if (!data || m_hImageList)
        return FALSE;
    // Pointers to the wrapper handed out earlier stay valid as objects but hold no list from here
    // on, so the list has one holder.
    if (data->wrapper && data->wrapper.get() != this)
        data->wrapper->m_hImageList = {};
    data->owner = this;
    m_hImageList = hImageList;
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    const HIMAGELIST h = m_hImageList;
    // Only the link to this object is cut. The record and its images stay in the handle table, and
    // whoever takes the returned handle must see to its deletion.
    if (auto data = DataOf(h); data && data->owner == this)
        data->owner = nullptr;
    m_hImageList = {};
    return h;
}

CImageList* CImageList::FromHandle(HIMAGELIST hImageList)
{
    auto data = DataOf(hImageList);
    if (!data)
        return nullptr;
    if (data->owner)
        return data->owner;
    if (!data->wrapper) {
        // Made on the first request and kept in the record, so callers must neither delete it nor
        // use it after the list is gone.
        data->wrapper = std::make_unique<CImageList>();
        data->wrapper->m_hImageList = hImageList;
    }
    return data->wrapper.get();
}

int CImageList::GetImageCount() const
{
    auto data = DataOf(m_hImageList);
    return data ? static_cast<int>(data->images.size()) : 0;
}

BOOL CImageList::GetIconSize(int* cx, int* cy) const
{
    auto data = DataOf(m_hImageList);
    if (!data || !cx || !cy)
        return FALSE;
    *cx = data->cx;
    *cy = data->cy;
    return TRUE;
}

COLORREF CImageList::SetBkColor(COLORREF cr)
{
    auto data = DataOf(m_hImageList);
    if (!data)
        return CLR_NONE;
    const COLORREF old = data->bkColor;
    // Only Draw reads this colour; the stored images keep their transparency, so a change takes
    // effect at the next drawing.
    data->bkColor = cr;
    return old;
}

COLORREF CImageList::GetBkColor() const
{
    auto data = DataOf(m_hImageList);
    return data ? data->bkColor : CLR_NONE;
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    auto data = DataOf(m_hImageList);
    if (!data)
        return -1;
    std::vector<QImage> images = ImagesFromBitmap(*data, pbmImage, pbmMask, std::nullopt);
    if (images.empty())
        return -1;
    // With 3 images in the list, a bitmap 64 wide at cx 16 fills indexes 3 to 6 and 3 is returned.
    const int first = static_cast<int>(data->images.size());
    data->images.insert(data->images.end(), images.begin(), images.end());
    return first;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    auto data = DataOf(m_hImageList);
    if (!data)
        return -1;
    // In an unmasked list the mask colour has no effect: the pixels that match it stay opaque.
    std::vector<QImage> images = ImagesFromBitmap(*data, pbmImage, nullptr, crMask);
    if (images.empty())
        return -1;
    const int first = static_cast<int>(data->images.size());
    data->images.insert(data->images.end(), images.begin(), images.end());
    return first;
}

int CImageList::Add(HICON hIcon)
{
    return Replace(-1, hIcon);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    auto data = DataOf(m_hImageList);
    if (!data || nImage < 0 || nImage >= static_cast<int>(data->images.size()))
        return FALSE;
    std::vector<QImage> images = ImagesFromBitmap(*data, pbmImage, pbmMask, std::nullopt);
    if (images.empty())
        return FALSE;
    // Only the leftmost piece of a wider bitmap is used; the other indexes don't move.
    data->images[static_cast<std::size_t>(nImage)] = images.front();
    return TRUE;
}

int CImageList::Replace(int nImage, HICON hIcon)
{
    auto data = DataOf(m_hImageList);
    // -1 passes even for an empty list, where index 0 is refused.
    if (!data || nImage < -1 || nImage >= static_cast<int>(data->images.size()))
        return -1;
    QImage image = ImageFromIcon(*data, hIcon);
    if (image.isNull())
        return -1;
    if (nImage == -1) {
        data->images.push_back(std::move(image));
        return static_cast<int>(data->images.size()) - 1;
    }
    data->images[static_cast<std::size_t>(nImage)] = std::move(image);
    return nImage;
}

BOOL CImageList::Remove(int nImage)
{
    auto data = DataOf(m_hImageList);
    if (!data || nImage < -1 || nImage >= static_cast<int>(data->images.size()))
        return FALSE;
    // Erasing one image moves the later ones down by one, so indexes kept elsewhere for them no
    // longer fit.
    if (nImage == -1)
        data->images.clear();
    else
        data->images.erase(data->images.begin() + nImage);
    return TRUE;
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    auto data = DataOf(m_hImageList);
    DcState* dc = pDC ? pDC->State() : nullptr;
    if (!data || !dc || nImage < 0 || nImage >= static_cast<int>(data->images.size()))
        return FALSE;
    // A shared copy that detaches when painted on, so the tint below doesn't reach the stored
    // image.
    QImage image = data->images[static_cast<std::size_t>(nImage)];
    // The mask style wins over a blend style. Only alpha 0 counts as transparent; faintly visible
    // pixels come out black like solid ones.
    if (nStyle & ILD_MASK) {
        QImage mask(image.size(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            auto* dst = reinterpret_cast<QRgb*>(mask.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                dst[x] = qAlpha(src[x]) == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
        image = mask;
    } else if (nStyle & (ILD_BLEND25 | ILD_BLEND50)) {
        const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
        QPainter p(&image);
        // SourceAtop keeps the picture's alpha, so the tint falls only where there is a picture.
        // At 0.5 an opaque channel of 100 under a highlight of 200 becomes 150. With both blend
        // bits set, 50 percent wins.
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.setOpacity((nStyle & ILD_BLEND50) ? 0.5 : 0.25);
        p.fillRect(image.rect(), QColor(GetRValue(hl), GetGValue(hl), GetBValue(hl)));
    }
    // An unmasked list needs no fill, as its opaque images cover the whole target.
    const bool fillBackground =
        !(nStyle & (ILD_TRANSPARENT | ILD_MASK)) && data->masked && data->bkColor != CLR_NONE;
    const COLORREF bk = data->bkColor;
    return dc->Draw([&](QPainter& p) {
        const QRect target(pt.x, pt.y, image.width(), image.height());
        if (fillBackground)
            p.fillRect(target, QColor(GetRValue(bk), GetGValue(bk), GetBValue(bk)));
        p.drawImage(target.topLeft(), image);
    }) ? TRUE : FALSE;
}

HICON CImageList::ExtractIcon(int nImage)
{
    const QImage image = ImageListImage(m_hImageList, nImage);
    return image.isNull() ? HICON() : CreateIconFromImages({image}, false, QPoint());
}

BOOL CImageList::BeginDrag(int nImage, CPoint ptHotSpot)
{
    // Taken before EndDrag, because this object may be the list GetDragImage returned, which
    // EndDrag destroys. Nothing below uses this object's members.
    const QImage image = ImageListImage(m_hImageList, nImage);
    if (image.isNull())
        return FALSE;
    EndDrag();
    auto drag = std::make_unique<DragState>();
    // Created at the image's own size and masked, so the picture can go into the record directly,
    // without Normalised, and keeps its alpha.
    drag->list.Create(image.width(), image.height(), ILC_COLOR32 | ILC_MASK, 1, 0);
    DataOf(drag->list.m_hImageList)->images.push_back(image);
    drag->hotspot = ptHotSpot;
    // The widget stays hidden until DragEnter sets entered.
    drag->widget = std::make_unique<DragImageWidget>(image);
    Drag() = std::move(drag);
    return TRUE;
}

BOOL CImageList::DragEnter(CWnd* pWndLock, CPoint point)
{
    DragState* drag = Drag().get();
    if (!drag)
        return FALSE;
    // The origin is read only here; if the lock window moves during the drag, DragMove still
    // counts from the old corner.
    drag->origin = LockOrigin(pWndLock);
    drag->position = point;
    drag->entered = true;
    drag->Place();
    return TRUE;
}

BOOL CImageList::DragMove(CPoint pt)
{
    DragState* drag = Drag().get();
    if (!drag)
        return FALSE;
    drag->position = pt;
    drag->Place();
    return TRUE;
}

BOOL CImageList::DragShowNolock(BOOL bShow)
{
    DragState* drag = Drag().get();
    if (!drag)
        return FALSE;
    // Kept apart from entered: after hiding, a DragLeave and a new DragEnter don't bring the
    // picture back until it is shown again here.
    drag->shown = bShow != FALSE;
    drag->Place();
    return TRUE;
}

BOOL CImageList::DragLeave(CWnd*)
{
    DragState* drag = Drag().get();
    if (!drag)
        return FALSE;
    // Only hides the picture; the drag and its image remain, and DragEnter can show it again.
    drag->entered = false;
    drag->Place();
    return TRUE;
}

void CImageList::EndDrag()
{
    // Destroys the widget and the dragged list, so a pointer from GetDragImage is dead afterwards.
    // Without a drag it does nothing.
    Drag().reset();
}

CImageList* CImageList::GetDragImage(LPPOINT lpPoint, LPPOINT lpPointHotSpot)
{
    DragState* drag = Drag().get();
    // Without a drag the two output points are left unwritten; with one, either pointer may be
    // null.
    if (!drag)
        return nullptr;
    if (lpPoint)
        *lpPoint = drag->position;
    if (lpPointHotSpot)
        *lpPointHotSpot = drag->hotspot;
    return &drag->list;
}
