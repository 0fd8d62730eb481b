/*
 * Shows the current map with its icons and names, and turns mouse input into events for the host.
 * Invoke passes each call to QuindoDispatch with the shared m_state, then brings the picture, the
 * flash timer and the screen into line with it. Layout keeps the scale and offset in that state,
 * and painting and hit tests both go through Centre, so they agree on where an icon is. Decoded
 * pictures, laid-out names and drawn sprites are cached for repaints. Event sinks may call back
 * in, so click handling copies an icon before firing.
 */
#include "platform/quindo/detail/MapWidget.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QTransform>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/win/ControlFactory.h"
#include "platform/win/detail/WndAccess.h"

namespace {

// One phase of the flash: the colour changes every 400 ms, a full cycle takes 800.
constexpr int kFlashMs = 400;
constexpr int kIconRadius = 9;
// Icons of a map without its picture are placed on a plan of this size.
constexpr int kPlanWidth = 1000;
constexpr int kPlanHeight = 700;
// Icon names stand on a dark plate, so they read on light and dark pictures alike.
const QColor kNamePlate(0, 0, 0, 170);
constexpr int kNameGap = 3;
constexpr int kPlatePad = 2;
// An icon's picture reaches this far past its box: the outline is two pixels
// wide on the box's edge, and smoothed.
constexpr int kSpritePad = 2;

// The input is UTF-8 and is read up to its first zero byte.
std::wstring Wide(const std::string& text)
{
    return QString::fromUtf8(text.c_str()).toStdWString();
}

BOOL CreateMap(CWnd* pWnd, const CREATESTRUCT&)
{
    kavo::win::SetCreatedWidget(pWnd, new CMapWidget);
    return TRUE;
}

// The plate of an icon's name: beside the icon on its right, or on its left
// where the right would run out of the control.
QRect NamePlate(const QPoint& centre, const QSize& text, int width)
{
    // With the centre at x = 100 and a text 60 wide, the plate is 64 wide and starts at 112. In a
    // control 150 wide it would end at 176, so it moves to 100 - 9 - 3 - 64 = 24. The max keeps
    // the start of a long name on screen.
    const int plateWidth = text.width() + 2 * kPlatePad;
    int left = centre.x() + kIconRadius + kNameGap;
    if (left + plateWidth > width)
        left = std::max(0, centre.x() - kIconRadius - kNameGap - plateWidth);
    return QRect(left, centre.y() - text.height() / 2, plateWidth, text.height());
}

} // namespace

void RegisterQuindoClass()
{
    AfxRegisterControlClass(kQuindoClassId, CreateMap);
}

CMapWidget::CMapWidget()
{
    setFrameStyle(QFrame::NoFrame);
    // Without tracking, Qt reports mouse moves only while a button is down, and the hover tips
    // would not appear.
    setMouseTracking(true);
    // A click gives the control the focus, so that its host sees the keys.
    setFocusPolicy(Qt::StrongFocus);
    m_flash.setInterval(kFlashMs);
    QObject::connect(&m_flash, &QTimer::timeout, this, [this] {
        m_flashOn = !m_flashOn;
        update();
    });
}

CMapWidget* CMapWidget::FromHandle(HWND hWnd)
{
    // Gives null for a handle whose widget is not a map, which callers use as their type check.
    return dynamic_cast<CMapWidget*>(kavo::win::WidgetOf(hWnd));
}

std::optional<CQuindoArg> CMapWidget::Invoke(int dispId, const CQuindoArgs& args)
{
    tagQuindoChange change;
    const std::optional<CQuindoArg> result = QuindoDispatch(m_state, dispId, args, change);
    // A call that QuindoDispatch gives no result for ends here, without touching the picture,
    // timer or screen.
    if (!result)
        return result;
    LoadPicture();
    // The timer runs only while something flashes. A running one is not started again, since that
    // would restart its interval and frequent calls could keep the colour from ever changing.
    if (m_state.flashes.empty())
        m_flash.stop();
    else if (!m_flash.isActive())
        m_flash.start();
    if (change.repaint)
        update();
    // Fired last, when the control already matches the new state. Each id is looked up afresh, as
    // a sink may call Invoke and change the maps between two events.
    for (int mapId : change.picturesNeeded) {
        const auto it = m_state.maps.find(mapId);
        if (it != m_state.maps.end())
            Fire(kQuindoEventPictureNeeded, {CQuindoArg::I4(mapId), CQuindoArg::Bstr(Wide(m_state.base)),
                                             CQuindoArg::Bstr(Wide(it->second.image))});
    }
    return result;
}

void CMapWidget::LoadPicture()
{
    // Most methods (an icon's state or visibility) change neither the map
    // shown nor its picture's folder: a picture in place stays without its
    // file name built again (a map of 5,000 icons takes 10,000 such calls).
    const tagQuindoMap* map = m_state.CurrentMap();
    if (!m_picture.isNull() && !m_state.pictureFailed && map && map->image == m_pictureImage &&
        m_state.picturePath == m_picturePath)
        return;
    // A picture marked as failed counts as no file, which clears the old image and leaves the
    // plain plan.
    const std::string file = m_state.pictureFailed ? std::string() : m_state.PictureFile();
    if (file == m_pictureFile && (!m_picture.isNull() || file.empty()))
        return;
    // Taken before the file is read: if the file changes during the read, the next stamp differs
    // and it is tried again.
    const tagFileStamp stamp = file.empty() ? tagFileStamp{} : StampOf(file);
    // A file that could not be read is not tried again until it appears, disappears, or changes
    // its size or time.
    if (file == m_pictureFile && m_failedStamp == stamp)
        return;
    m_pictureFile = file;
    m_picture = file.empty() ? QImage() : ReadPicture(file);
    // These two are the keys of the quick test at the top and must be set together with the
    // picture.
    m_pictureImage = map ? map->image : std::string();
    m_picturePath = m_state.picturePath;
    m_failedStamp = m_picture.isNull() && !file.empty() ? std::optional<tagFileStamp>(stamp) : std::nullopt;
    // The scale depends on the picture's size, so it is worked out again for the new one.
    Layout();
}

QImage CMapWidget::ReadPicture(const std::string& file)
{
    QFile in(QString::fromStdString(file));
    if (!in.open(QIODevice::ReadOnly))
        return QImage();
    QByteArray bytes = in.readAll();
    // The last decoded file is kept with its bytes. Comparing contents rather than times skips the
    // costly decode yet notices a file replaced under the same name.
    if (file == m_readFile && bytes == m_readBytes)
        return m_readPicture;
    QBuffer buffer(&bytes);
    // The buffer has no name, so the suffix is passed as a hint to the format.
    QImageReader reader(&buffer, QFileInfo(in.fileName()).suffix().toLatin1());
    QImage picture = reader.read();
    m_readFile = file;
    // The reader works on these bytes through the buffer, so they are moved away only after
    // read(). A failed decode keeps none.
    m_readBytes = picture.isNull() ? QByteArray() : std::move(bytes);
    m_readPicture = picture;
    return picture;
}

CMapWidget::tagFileStamp CMapWidget::StampOf(const std::string& file)
{
    // With an error code the file system calls report failure through it instead of throwing.
    std::error_code error;
    const std::filesystem::path path(file);
    tagFileStamp stamp;
    stamp.exists = std::filesystem::is_regular_file(path, error);
    if (!stamp.exists)
        return stamp;
    stamp.size = std::filesystem::file_size(path, error);
    stamp.modified = std::filesystem::last_write_time(path, error).time_since_epoch().count();
    return stamp;
}

void CMapWidget::Layout()
{
    const int pw = m_picture.isNull() ? kPlanWidth : m_picture.width();
    const int ph = m_picture.isNull() ? kPlanHeight : m_picture.height();
    // A control without a size yet keeps its old scale; resizeEvent comes back here once it has
    // one.
    if (pw <= 0 || ph <= 0 || width() <= 0 || height() <= 0)
        return;
    // The smaller ratio fits the whole picture and keeps its shape. The 1000 x 700 plan in a 500 x
    // 500 control gets scale 0.5 and is 350 high, so offsetY is 75 and offsetX 0.
    m_state.scale = std::min(static_cast<double>(width()) / pw, static_cast<double>(height()) / ph);
    m_state.offsetX = static_cast<int>((width() - pw * m_state.scale) / 2);
    m_state.offsetY = static_cast<int>((height() - ph * m_state.scale) / 2);
}

void CMapWidget::resizeEvent(QResizeEvent*)
{
    Layout();
}

// Turns picture coordinates into control pixels: with scale 0.5 and offsets 0 and 75, an icon at
// (200, 100) lies at (100, 125).
QPoint CMapWidget::Centre(const tagQuindoIcon& icon) const
{
    return {static_cast<int>(m_state.offsetX + icon.x * m_state.scale),
            static_cast<int>(m_state.offsetY + icon.y * m_state.scale)};
}

// Finds only visible icons of the map being shown. The pointer leads into m_state and holds only
// until that map's icons change.
const tagQuindoIcon* CMapWidget::IconOf(const std::string& id) const
{
    const tagQuindoMap* map = m_state.CurrentMap();
    if (!map)
        return nullptr;
    for (const tagQuindoIcon& icon : map->icons)
        if (icon.id == id && m_state.IsVisible(icon))
            return &icon;
    return nullptr;
}

const tagQuindoIcon* CMapWidget::IconAt(const QPoint& at) const
{
    const tagQuindoMap* map = m_state.CurrentMap();
    if (!map)
        return nullptr;
    // Searched backwards because later icons are painted on top, so the click goes to the one the
    // user sees.
    for (auto it = map->icons.rbegin(); it != map->icons.rend(); ++it) {
        const QPoint d = Centre(*it) - at;
        // The distance is |dx| + |dy|, so the limit of 18 just takes in the corners of the icon's
        // box (9 + 9) and reaches 18 pixels straight out from the centre.
        if (m_state.IsVisible(*it) && d.manhattanLength() <= 2 * kIconRadius)
            return &*it;
    }
    return nullptr;
}

void CMapWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x34, 0x34, 0x34));
    const tagQuindoMap* map = m_state.CurrentMap();
    if (!map)
        return;
    const int pw = m_picture.isNull() ? kPlanWidth : m_picture.width();
    const int ph = m_picture.isNull() ? kPlanHeight : m_picture.height();
    const QRect area(m_state.offsetX, m_state.offsetY, static_cast<int>(pw * m_state.scale),
                     static_cast<int>(ph * m_state.scale));
    if (m_picture.isNull()) {
        p.fillRect(area, QColor(0x50, 0x50, 0x50));
        p.setPen(Qt::lightGray);
        p.drawText(area, Qt::AlignCenter, QString::fromUtf8(map->name.c_str()));
    } else {
        p.drawImage(area, m_picture);
    }
    p.setRenderHint(QPainter::Antialiasing);
    // Names first: an icon is never hidden under a neighbour's name.
    const QFont font = p.font();
    // Names of maps no longer shown go once they outnumber the map's own.
    if (m_names.size() > 2 * map->icons.size() + 256)
        m_names.clear();
    p.setPen(Qt::white);
    for (const tagQuindoIcon& icon : map->icons) {
        // Names of sub-maps are drawn even when device names are switched off.
        if (!m_state.IsVisible(icon) || (m_state.showDeviceName == 0 && icon.family != EQuindoIcon::SubMap))
            continue;
        const tagNameText& name = NameText(icon.title, font);
        const QRect plate = NamePlate(Centre(icon), name.size, width());
        p.drawImage(plate.topLeft(), PlateSprite(plate.size()));
        p.drawStaticText(plate.topLeft() + QPoint(kPlatePad, 0), name.text);
    }
    for (const tagQuindoIcon& icon : map->icons) {
        if (!m_state.IsVisible(icon))
            continue;
        const QPoint c = Centre(icon);
        QRgb fill = icon.family == EQuindoIcon::Camera     ? qRgb(0x2e, 0xa0, 0x43)
                    : icon.family == EQuindoIcon::AlarmDev ? qRgb(0xe0, 0x8a, 0x1e)
                                                           : qRgb(0x3a, 0x78, 0xd8);
        // The order sets the priority: offline grey replaces the family's colour, and the flash
        // replaces both, so an offline device that flashes goes between grey and red.
        if (m_state.IsOffline(icon))
            fill = qRgb(0x90, 0x90, 0x90);
        if (m_state.IsFlashing(icon) && m_flashOn)
            fill = qRgb(0xe0, 0x20, 0x20);
        // The sprite's centre is 9 + 2 = 11 pixels in from its corner, so this puts it on c.
        p.drawImage(QPoint(c.x() - kIconRadius - kSpritePad, c.y() - kIconRadius - kSpritePad),
                    IconSprite(icon.family, fill, icon.id == m_state.selected));
    }
}

const QImage& CMapWidget::IconSprite(EQuindoIcon family, QRgb fill, bool selected)
{
    const qreal ratio = devicePixelRatioF();
    // A null image means the entry was just added and has yet to be drawn. The screen's pixel
    // ratio is part of the key, so a move to another screen gets sharp sprites of its own.
    QImage& sprite = m_sprites[{family, fill, selected, ratio}];
    if (!sprite.isNull())
        return sprite;
    const int side = 2 * (kIconRadius + kSpritePad);
    // The image is sized in device pixels, 33 x 33 at ratio 1.5. Once the ratio is set, the
    // painter below works in the logical 22 x 22.
    sprite = QImage(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
    sprite.setDevicePixelRatio(ratio);
    sprite.fill(Qt::transparent);
    QPainter p(&sprite);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(selected ? Qt::yellow : Qt::black, 2));
    p.setBrush(QColor(fill));
    const QRect box(kSpritePad, kSpritePad, 2 * kIconRadius, 2 * kIconRadius);
    // QRect::center() would round to 10 here, one pixel off the true middle at 11.
    const QPoint c = box.topLeft() + QPoint(kIconRadius, kIconRadius);
    if (family == EQuindoIcon::Camera) {
        p.drawEllipse(box);
    } else if (family == EQuindoIcon::AlarmDev) {
        const QPoint tri[3] = {{c.x(), box.top()}, {box.right(), box.bottom()}, {box.left(), box.bottom()}};
        p.drawPolygon(tri, 3);
    } else {
        p.drawRect(box);
    }
    return sprite;
}

const CMapWidget::tagNameText& CMapWidget::NameText(const std::string& title, const QFont& font)
{
    // Layouts and sizes were measured with the old font, so another font makes them all wrong.
    if (font != m_namesFont) {
        m_names.clear();
        m_namesFont = font;
    }
    auto [at, added] = m_names.try_emplace(title);
    if (added) {
        const QString text = QString::fromUtf8(title.c_str());
        const QFontMetrics metrics(font);
        at->second.text.setText(text);
        // Plain text has to be asked for, or Qt would take a title that looks like markup as rich
        // text.
        at->second.text.setTextFormat(Qt::PlainText);
        // Lays the text out now, so that painting with the same font need not.
        at->second.text.prepare(QTransform(), font);
        at->second.size = QSize(metrics.horizontalAdvance(text), metrics.height());
    }
    return at->second;
}

const QImage& CMapWidget::PlateSprite(const QSize& size)
{
    const qreal ratio = devicePixelRatioF();
    // Keyed by size and not by name, so names of equal size share one plate.
    QImage& plate = m_plates[{size.width(), size.height(), ratio}];
    if (!plate.isNull())
        return plate;
    plate = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
    plate.setDevicePixelRatio(ratio);
    plate.fill(Qt::transparent);
    QPainter p(&plate);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kNamePlate);
    p.drawRoundedRect(QRect(QPoint(0, 0), size), kPlatePad, kPlatePad);
    return plate;
}

void CMapWidget::Fire(int eventId, const CQuindoArgs& args)
{
    if (!m_events)
        return;
    // The copy keeps the function alive while it runs, even if the sink sets another sink or
    // destroys the control.
    const QuindoEventSink sink = m_events;
    sink(eventId, args);
}

void CMapWidget::Click(const tagQuindoIcon& icon)
{
    // icon may point into m_state, which a sink can change through Invoke, so the events use a
    // copy.
    const tagQuindoIcon copy = icon;
    if (copy.family == EQuindoIcon::Camera) {
        Fire(kQuindoEventIconSelected, {CQuindoArg::I4(copy.type), CQuindoArg::Bstr(Wide(copy.id))});
    } else if (copy.family == EQuindoIcon::AlarmDev) {
        Fire(kQuindoEventAlarmDevSelected, {CQuindoArg::Str(copy.id), CQuindoArg::I2(
                                                static_cast<int16_t>(copy.type)), CQuindoArg::I4(0)});
    } else {
        // A sub-map icon's id is the number of the map it opens.
        const int mapId = std::atoi(copy.id.c_str());
        // Turns null if a sink destroys the control, which is checked after each step that can
        // fire events.
        QPointer<CMapWidget> alive(this);
        // The host checks the picture of the map switched to and keeps the
        // switch pending while it fetches a missing one.
        const auto map = m_state.maps.find(mapId);
        Fire(kQuindoEventMapSwitch, {CQuindoArg::I4(mapId), CQuindoArg::I4(kQuindoSwitchSelect), CQuindoArg::I4(0),
                                     CQuindoArg::Str(map == m_state.maps.end() ? std::string() : map->second.image),
                                     CQuindoArg::I4(0), CQuindoArg::I4(0)});
        if (!alive)
            return;
        // Goes through Invoke like a host's call, so the picture, the timer and any request for a
        // missing picture are handled the same way.
        Invoke(kQuindoShowMap, {CQuindoArg::I2(static_cast<int16_t>(mapId)), CQuindoArg::I2(0)});
        if (alive)
            Fire(kQuindoEventSubMapChanged, {CQuindoArg::I4(mapId), CQuindoArg::I4(1)});
    }
}

void CMapWidget::DoubleClick(const tagQuindoIcon* icon)
{
    // A null icon means the double click hit empty ground.
    if (!icon) {
        Fire(kQuindoEventFullView, {});
        return;
    }
    if (icon->family == EQuindoIcon::Camera) {
        const tagQuindoIcon copy = *icon;
        Fire(kQuindoEventOpenVideo, {CQuindoArg::I4(std::atoi(copy.id.c_str())), CQuindoArg::Bstr(Wide(copy.deviceId))});
    }
}

void CMapWidget::RightClick(const tagQuindoIcon& icon)
{
    if (icon.family != EQuindoIcon::Camera)
        return;
    const tagQuindoIcon copy = icon;
    Fire(kQuindoEventCameraMenu,
         {CQuindoArg::Str(copy.deviceId), CQuindoArg::I4(copy.type), CQuindoArg::I4(std::atoi(copy.id.c_str()))});
}

std::string CMapWidget::Hover(const tagQuindoIcon& icon)
{
    if (icon.family == EQuindoIcon::SubMap)
        return icon.title;
    // Filled with zeros so that a host that writes nothing leaves an empty text, and the icon's
    // title is shown instead.
    std::vector<char> buffer(kQuindoTipBytes, '\0');
    // The tip of a camera names its device and numeric channel id, that of an
    // alarm device its device and input number.
    const bool camera = icon.family == EQuindoIcon::Camera;
    const int kind = camera ? kQuindoTipCamera : kQuindoKindAlarmDev;
    const int number = camera ? std::atoi(icon.id.c_str()) : icon.number;
    Fire(kQuindoEventTipQuery, {CQuindoArg::Str(icon.deviceId), CQuindoArg::I4(kind), CQuindoArg::I4(number),
                                CQuindoArg::Buffer(buffer.data(), static_cast<int32_t>(buffer.size()))});
    // A host that forgot the zero still cannot make the control read past its buffer.
    buffer.back() = '\0';
    return buffer[0] ? std::string(buffer.data()) : icon.title;
}

void CMapWidget::mousePressEvent(QMouseEvent* event)
{
    const tagQuindoIcon* icon = IconAt(event->position().toPoint());
    if (!icon)
        return;
    if (event->button() == Qt::LeftButton)
        Click(*icon);
    else if (event->button() == Qt::RightButton)
        RightClick(*icon);
}

void CMapWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a normal press before the double click, so Click has already run and may have
    // switched the map; the icon is therefore looked up again.
    if (event->button() == Qt::LeftButton)
        DoubleClick(IconAt(event->position().toPoint()));
}

void CMapWidget::mouseMoveEvent(QMouseEvent* event)
{
    const tagQuindoIcon* icon = IconAt(event->position().toPoint());
    const std::string id = icon ? icon->id : std::string();
    // Moves within the same icon stop here, so the host is asked for a tip once on entry and not
    // for each pixel.
    if (id == m_hovered)
        return;
    m_hovered = id;
    if (!icon) {
        QToolTip::hideText();
        return;
    }
    const QString tip = QString::fromUtf8(Hover(*icon).c_str());
    QToolTip::showText(event->globalPosition().toPoint(), tip, this);
}
