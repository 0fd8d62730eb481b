#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QStaticText>
#include <QTimer>
#include <QFrame>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "platform/quindo/QuindoCtrl.h"
#include "platform/quindo/QuindoState.h"

// The widget of a map control: draws the current map's picture and icons,
// applies the methods and turns the mouse into events.
// A frame rather than a plain widget: the window layer leaves painting to
// widgets of their own kind.
class CMapWidget : public QFrame
{
public:
    CMapWidget();

    static CMapWidget* FromHandle(HWND hWnd);

    std::optional<CQuindoArg> Invoke(int dispId, const CQuindoArgs& args);
    void SetEventSink(QuindoEventSink sink) { m_events = std::move(sink); }
    const tagQuindoState& State() const { return m_state; }
    void RefuseFlashing(const std::string& id, bool refuse)
    {
        if (refuse)
            m_state.refused.insert(id);
        else
            m_state.refused.erase(id);
    }
    bool PictureShown() const { return !m_picture.isNull(); }

    void Fire(int eventId, const CQuindoArgs& args);
    // The icon of the current map with this id, null when it is not there or hidden.
    const tagQuindoIcon* IconOf(const std::string& id) const;
    QPoint Centre(const tagQuindoIcon& icon) const;
    void Click(const tagQuindoIcon& icon);
    void DoubleClick(const tagQuindoIcon* icon);
    void RightClick(const tagQuindoIcon& icon);
    std::string Hover(const tagQuindoIcon& icon);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void LoadPicture();
    QImage ReadPicture(const std::string& file);
    void Layout();
    const tagQuindoIcon* IconAt(const QPoint& at) const;
    // The picture of an icon's shape in that fill, with the selection's or the
    // plain outline: drawn once per look and copied onto the map at each paint.
    const QImage& IconSprite(EQuindoIcon family, QRgb fill, bool selected);
    // An icon's name laid out once per name and font, with the size of its
    // text, and the picture of a plate of that size: a map of thousands of
    // icons draws every name again at each paint (a flash, a scroll).
    struct tagNameText
    {
        QStaticText text;
        QSize size;
    };
    const tagNameText& NameText(const std::string& title, const QFont& font);
    const QImage& PlateSprite(const QSize& size);

    // What a picture file looked like when it could not be read: it is read
    // again only once it changed (a download brought it, say), not at every
    // icon update.
    struct tagFileStamp
    {
        bool exists = false;
        std::uintmax_t size = 0;
        std::int64_t modified = 0;
        bool operator==(const tagFileStamp&) const = default;
    };
    static tagFileStamp StampOf(const std::string& file);

    tagQuindoState m_state;
    QImage m_picture;
    std::string m_pictureFile;
    // The map's picture name and the folder the picture shown was read with.
    std::string m_pictureImage;
    std::string m_picturePath;
    std::optional<tagFileStamp> m_failedStamp;
    // The last picture decoded and its file's bytes: the window drops the maps
    // and shows the same map again at each showing, and a picture whose bytes
    // did not change is not decoded again.
    std::string m_readFile;
    QByteArray m_readBytes;
    QImage m_readPicture;
    QTimer m_flash;
    bool m_flashOn = false;
    std::string m_hovered;
    QuindoEventSink m_events;
    std::map<std::tuple<EQuindoIcon, QRgb, bool, qreal>, QImage> m_sprites;
    std::unordered_map<std::string, tagNameText> m_names;
    QFont m_namesFont;
    std::map<std::tuple<int, int, qreal>, QImage> m_plates;
};

void RegisterQuindoClass();
