#pragma once

// The pictures the resource script names, drawn as simple glyphs: a shape in
// a colour with an optional state badge, at 16x16 and 32x32.

#include <QImage>
#include <QString>
#include <vector>

enum class Shape { Recorder, Camera, Dome, Building, Folder, Star, Clock, Bell, Server, Map, Host, VideoLoss,
                   Plug, Motion, Cover, Check, Monitor, Magnifier, Channel, Face,
                   KeyedCard };
enum class Badge { None, Offline, Playing, Recording, PlayRec, Alarm, Armed, Disarmed, Ended, Pending };
enum class PictureKind { Icon, Cursor, Bitmap };

struct Picture {
    const char* file;
    PictureKind kind;
    Shape shape;
    unsigned colour;  // 0xRRGGBB
    Badge badge;
};

const std::vector<Picture>& Pictures();

// The glyph of a picture at the given square size, transparent around it.
// KeyedCard is an 8x8 picture on a magenta field (the region tests' card).
QImage DrawGlyph(const Picture& picture, int size);

