#pragma once

// The look of the default skin: a calm dark theme. Every picture is drawn
// here from the descriptions; nothing is loaded.

#include "tools/skingen/SkinDescription.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

// The font a button's label is drawn with on a face of that size: 13 pixels
// or less as the face allows, smaller still until the label keeps clear of
// the face's edges.
QFont SkinLabelFont(const QString& label, const QRect& rect);
// The four pictures of a window, index by ESkinState.
QImage DrawSkinWindow(const tagSkinWindow& window, ESkinState state);
// The thumb of a slider in one state, its corners magenta (transparent).
QImage DrawSkinThumb(int width, int height, ESkinState state);
// One picture of a states set.
QImage DrawSkinStateSet(const tagSkinStateSet& set, ESkinState state);
// A single named picture by its style: panel, ground (flat and dark, with
// no edges, for a window that draws its own items on it), track, thumb,
// arrow-up, arrow-down, arrow-left, arrow-right, lamp-on, lamp-off,
// glyph:<name>, and led:<r,g,b>:<shown width>x<shown height>[:<glyph>], a
// state lamp in that colour (normal unlit, down lit, disable not available)
// drawn for the size it is shown at.
QImage DrawSkinPicture(const tagSkinPicture& picture);
// A whole window's background with its areas, to be cut into pieces.
QImage DrawSkinDesign(const tagSkinDesign& design);
